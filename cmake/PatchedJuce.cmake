# Debian's JUCE stays the framework, but the modules that a patch of ours changes are built from a
# copy made here at configure time, with juce-vst3-client.patch applied to it. The patch makes the
# VST3 client read its channel mappings without copying them (a copy allocates on every block) and
# process a host's call longer than the announced maximum in pieces of that size (the client's
# buffers hold no more).
#
# Both the plug-in client and JUCE's VST3 hosting include juce_VST3Common.h; the whole of each
# copied module is redirected, so every translation unit of the one library compiles the patched
# file and the two sides agree on its classes.
#
# Configuring stops with an error when the patch no longer applies, as after a JUCE update.

set(ONDREL_JUCE_PATCH "${CMAKE_CURRENT_LIST_DIR}/juce-vst3-client.patch")
set(ONDREL_PATCHED_JUCE_MODULES_DIR "${CMAKE_BINARY_DIR}/juce-patched/modules")
set(_ondrel_patched_modules juce_audio_processors juce_audio_plugin_client)

find_program(ONDREL_PATCH_PROGRAM patch REQUIRED)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ONDREL_JUCE_PATCH}")

# The copy is made again only when the patch or the files it changes are no longer what it was
# made from, so that a plain reconfigure rebuilds nothing.
file(STRINGS "${ONDREL_JUCE_PATCH}" _ondrel_patched_files REGEX "^\\+\\+\\+ b/")
list(TRANSFORM _ondrel_patched_files REPLACE "^\\+\\+\\+ b/([^\t]*).*$" "\\1")
file(SHA256 "${ONDREL_JUCE_PATCH}" _ondrel_stamp)
string(PREPEND _ondrel_stamp "JUCE ${JUCE_VERSION} in ${JUCE_MODULES_DIR}, patch ")
foreach(_file IN LISTS _ondrel_patched_files)
    if(NOT EXISTS "${JUCE_MODULES_DIR}/${_file}")
        message(FATAL_ERROR "JUCE patch: ${JUCE_MODULES_DIR}/${_file} does not exist")
    endif()
    file(SHA256 "${JUCE_MODULES_DIR}/${_file}" _hash)
    string(APPEND _ondrel_stamp ", ${_file} ${_hash}")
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

    execute_process(
        COMMAND "${ONDREL_PATCH_PROGRAM}" -p1 --forward --batch --fuzz=0 --no-backup-if-mismatch
                --reject-file=- -i "${ONDREL_JUCE_PATCH}"
        WORKING_DIRECTORY "${_staging}"
        RESULT_VARIABLE _result
        OUTPUT_VARIABLE _output
        ERROR_VARIABLE _output)
    if(NOT _result EQUAL 0)
        message(FATAL_ERROR
            "The JUCE patch ${ONDREL_JUCE_PATCH} no longer applies to JUCE ${JUCE_VERSION} in "
            "${JUCE_MODULES_DIR}. Rework it against this JUCE (the VST3 client must still read "
            "its channel mappings by reference and split long host calls).\n${_output}")
    endif()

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
