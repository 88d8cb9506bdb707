# Debian's JUCE stays the framework, but the modules that a patch of ours changes are built from a
# copy made here at configure time, with these patches applied to it:
#
# - juce-vst3-client.patch makes the VST3 client read its channel mappings without copying them (a
#   copy allocates on every block) and process a host's call longer than the announced maximum in
#   pieces of that size (the client's buffers hold no more).
# - juce-x11-windowing.patch makes the Linux windowing ask about windows it does not own (the focus
#   window, the host's windows, our own once the host has destroyed its parent) under an X error
#   trap, so that no error of ours reaches a host's handler (GTK hosts exit on any). On the
#   hosting side, a resize that JUCE's embedding component answers later is dropped when the
#   component is gone by then, as when a host closes an editor that has just resized.
# - juce-linux-repaint.patch makes the Linux repaint leave the clear of each region out when the
#   window's component is opaque: it paints every pixel there anyway, and the analyser's 30
#   repaints a second of a large plot made the clear a good part of the editor's cost.
#
# Both the plug-in client and JUCE's VST3 hosting include juce_VST3Common.h; the whole of each
# copied module is redirected, so every translation unit of the one library compiles the patched
# files and all sides agree on their classes.
#
# Configuring stops with an error when a patch no longer applies, as after a JUCE update.

set(ONDREL_JUCE_PATCHES
    "${CMAKE_CURRENT_LIST_DIR}/juce-vst3-client.patch"
    "${CMAKE_CURRENT_LIST_DIR}/juce-x11-windowing.patch"
    "${CMAKE_CURRENT_LIST_DIR}/juce-linux-repaint.patch")
set(ONDREL_PATCHED_JUCE_MODULES_DIR "${CMAKE_BINARY_DIR}/juce-patched/modules")
set(_ondrel_patched_modules juce_audio_processors juce_audio_plugin_client juce_gui_basics juce_gui_extra)

find_program(ONDREL_PATCH_PROGRAM patch REQUIRED)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ONDREL_JUCE_PATCHES})

# The copy is made again only when a patch or the files it changes are no longer what it was
# made from, so that a plain reconfigure rebuilds nothing.
set(_ondrel_stamp "JUCE ${JUCE_VERSION} in ${JUCE_MODULES_DIR}, modules ${_ondrel_patched_modules}")
set(_ondrel_patched_files)
foreach(_patch IN LISTS ONDREL_JUCE_PATCHES)
    file(STRINGS "${_patch}" _files REGEX "^\\+\\+\\+ b/")
    list(TRANSFORM _files REPLACE "^\\+\\+\\+ b/([^\t]*).*$" "\\1")
    file(SHA256 "${_patch}" _hash)
    get_filename_component(_name "${_patch}" NAME)
    string(APPEND _ondrel_stamp ", patch ${_name} ${_hash}")
    foreach(_file IN LISTS _files)
        if(NOT EXISTS "${JUCE_MODULES_DIR}/${_file}")
            message(FATAL_ERROR "JUCE patch ${_patch}: ${JUCE_MODULES_DIR}/${_file} does not exist")
        endif()
        string(REGEX REPLACE "/.*$" "" _module "${_file}")
        if(NOT _module IN_LIST _ondrel_patched_modules)
            message(FATAL_ERROR "JUCE patch ${_patch} changes ${_file}, outside the copied modules "
                                "(${_ondrel_patched_modules}): add its module to the list")
        endif()
        file(SHA256 "${JUCE_MODULES_DIR}/${_file}" _hash)
        string(APPEND _ondrel_stamp ", ${_file} ${_hash}")
    endforeach()
    list(APPEND _ondrel_patched_files ${_files})
endforeach()

set(_ondrel_stamp_file "${ONDREL_PATCHED_JUCE_MODULES_DIR}/../stamp")
set(_ondrel_old_stamp "")
if(EXISTS "${_ondrel_stamp_file}")
    file(READ "${_ondrel_stamp_file}" _ondrel_old_stamp)
endif()

if(NOT _ondrel_old_stamp STREQUAL _ondrel_stamp)
    set(_staging "${CMAKE_BINARY_DIR}/juce-patched/staging")
    file(REMOVE_RECURSE "${_staging}" "${ONDREL_PATCHED_JUCE_MODULES_DIR}" "${_ondrel_stamp_file}")
    foreach(_module IN LISTS _ondrel_patched_modules)
        file(COPY "${JUCE_MODULES_DIR}/${_module}" DESTINATION "${_staging}")
    endforeach()

    foreach(_patch IN LISTS ONDREL_JUCE_PATCHES)
        execute_process(
            COMMAND "${ONDREL_PATCH_PROGRAM}" -p1 --forward --batch --fuzz=0 --no-backup-if-mismatch
                    --reject-file=- -i "${_patch}"
            WORKING_DIRECTORY "${_staging}"
            RESULT_VARIABLE _result
            OUTPUT_VARIABLE _output
            ERROR_VARIABLE _output)
        if(NOT _result EQUAL 0)
            file(REMOVE_RECURSE "${_staging}")
            message(FATAL_ERROR
                "The JUCE patch ${_patch} no longer applies to JUCE ${JUCE_VERSION} in "
                "${JUCE_MODULES_DIR}. Rework it against this JUCE (see the list at the top of "
                "cmake/PatchedJuce.cmake for what each patch must keep doing).\n${_output}")
        endif()
    endforeach()

    # A copy keeps the times of Debian's files, which may be older than objects built from an
    # earlier, patched copy: every file of a new copy counts as changed.
    file(GLOB_RECURSE _copied "${_staging}/*")
    file(TOUCH_NOCREATE ${_copied})

    file(RENAME "${_staging}" "${ONDREL_PATCHED_JUCE_MODULES_DIR}")
    file(WRITE "${_ondrel_stamp_file}" "${_ondrel_stamp}")
    message(STATUS "JUCE patch applied: ${_ondrel_patched_files}")
endif()

# Every JUCE target that names a file of a copied module now names the copy.
set(_ondrel_targets juce_vst3_headers juce_lilv_headers juce_ara_headers juce_audio_plugin_client_utils)
foreach(_module IN LISTS _ondrel_patched_modules)
    list(APPEND _ondrel_targets ${_module})
endforeach()
foreach(_kind AU AUv3 AAX LV2 Standalone Unity VST VST3)
    list(APPEND _ondrel_targets juce_audio_plugin_client_${_kind})
endforeach()

foreach(_target IN LISTS _ondrel_targets)
    if(NOT TARGET ${_target})
        continue()
    endif()
    foreach(_property INTERFACE_SOURCES INTERFACE_INCLUDE_DIRECTORIES INTERFACE_JUCE_MODULE_SOURCES
                      INTERFACE_JUCE_MODULE_HEADERS INTERFACE_JUCE_MODULE_PATH)
        get_target_property(_values ${_target} ${_property})
        if(NOT _values)
            continue()
        endif()
        set(_redirected)
        foreach(_value IN LISTS _values)
            foreach(_module IN LISTS _ondrel_patched_modules)
                string(REPLACE "${JUCE_MODULES_DIR}/${_module}" "${ONDREL_PATCHED_JUCE_MODULES_DIR}/${_module}" _value "${_value}")
            endforeach()
            # A module's own include folder is the folder that holds the modules.
            if(_value STREQUAL JUCE_MODULES_DIR AND _target IN_LIST _ondrel_patched_modules)
                set(_value "${ONDREL_PATCHED_JUCE_MODULES_DIR}")
            endif()
            list(APPEND _redirected "${_value}")
        endforeach()
        set_property(TARGET ${_target} PROPERTY ${_property} "${_redirected}")
    endforeach()
endforeach()
