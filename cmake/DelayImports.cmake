# Delay-loaded imports for MinGW builds: a later start of the program, which only hands over to the
# running copy, then never loads these DLLs. Each import library becomes a delay library through
# a .def file listing its exports; the MinGW runtime provides the delay-load helper.
find_program(ZELVORA_DLLTOOL NAMES ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32-dlltool dlltool REQUIRED)

function(zelvora_delay_import_libs out)
    set(libs "")
    foreach(dll ${ARGN})
        find_library(import_${dll} NAMES lib${dll}.a ${dll} REQUIRED)
        set(def "${CMAKE_BINARY_DIR}/delay/${dll}.def")
        set(lib "${CMAKE_BINARY_DIR}/delay/lib${dll}_delay.a")
        add_custom_command(
            OUTPUT "${lib}"
            COMMAND "${CMAKE_COMMAND}" "-DNM=${CMAKE_NM}" "-DIMPORT_LIB=${import_${dll}}"
                    "-DDLL=${dll}" "-DDEF=${def}" -P "${PROJECT_SOURCE_DIR}/cmake/WriteDef.cmake"
            COMMAND "${ZELVORA_DLLTOOL}" --input-def "${def}" --output-delaylib "${lib}"
            DEPENDS "${import_${dll}}" "${PROJECT_SOURCE_DIR}/cmake/WriteDef.cmake"
            COMMENT "Delay-load library for ${dll}.dll"
            VERBATIM)
        list(APPEND libs "${lib}")
    endforeach()
    add_custom_target(zelvora_delay_libs DEPENDS ${libs})
    set(${out} ${libs} PARENT_SCOPE)
endfunction()
