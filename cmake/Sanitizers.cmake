if(ONDREL_SANITIZE AND ONDREL_TSAN)
    message(FATAL_ERROR "ONDREL_SANITIZE and ONDREL_TSAN cannot be combined")
endif()

if(ONDREL_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        # The plug-in modules need the runtime too: use the shared one everywhere, found by rpath.
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libclang_rt.asan-x86_64.so
                        OUTPUT_VARIABLE ONDREL_ASAN_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
        get_filename_component(ONDREL_ASAN_RUNTIME_DIR "${ONDREL_ASAN_RUNTIME}" DIRECTORY)
        add_link_options(-shared-libsan "-Wl,-rpath,${ONDREL_ASAN_RUNTIME_DIR}")
    endif()
endif()

if(ONDREL_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

if(ONDREL_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "ONDREL_FUZZ needs clang")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
