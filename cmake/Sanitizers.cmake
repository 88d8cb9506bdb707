if(ONDREL_SANITIZE AND ONDREL_TSAN)
    message(FATAL_ERROR "ONDREL_SANITIZE and ONDREL_TSAN cannot be combined")
endif()

if(ONDREL_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

if(ONDREL_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()
