# Builds the icon generator for the build machine and runs it to draw the program's
# pictures into ${ZELVORA_ICON_DIR}. Use from the CMakeLists that adds the program:
#
#   include(${PROJECT_SOURCE_DIR}/cmake/Icons.cmake)
#   add_dependencies(zelvora zelvora_icons)
#   # Resource compilers report no dependency on ICON files, so declare it:
#   set_property(SOURCE Zelvora/zelvora.rc APPEND PROPERTY OBJECT_DEPENDS ${ZELVORA_ICON_FILES})
#   target_include_directories(zelvora PRIVATE ${ZELVORA_ICON_DIR})
#
# and name the pictures in the .rc by file name only (`1 ICON "app.ico"`,
# `300 RCDATA "pictures.strip"`): windres and
# rc.exe look for them in the include directories.
#
# Sets:
#   ZELVORA_ICON_DIR    folder holding the pictures
#   ZELVORA_ICON_FILES  full paths of pictures.strip (the image list's pictures at every size),
#                       tray.strip (the tray's idle picture at every size), tray0.ico,
#                       tray1.ico, app.ico
# Defines:
#   zelvora_icons       custom target producing ZELVORA_ICON_FILES

set(ZELVORA_ICON_DIR "${CMAKE_BINARY_DIR}/icons")
set(_zelvora_icongen_dir "${CMAKE_CURRENT_LIST_DIR}/../tools/icongen")
get_filename_component(_zelvora_icongen_dir "${_zelvora_icongen_dir}" ABSOLUTE)
set(_zelvora_icongen_sources
    "${_zelvora_icongen_dir}/icongen.cpp"
    "${_zelvora_icongen_dir}/Canvas.h"
    "${_zelvora_icongen_dir}/IcoWriter.h"
    "${_zelvora_icongen_dir}/Pictures.h"
    "${_zelvora_icongen_dir}/PngWriter.h"
    "${_zelvora_icongen_dir}/Sdf.h"
    "${_zelvora_icongen_dir}/StripWriter.h")

set(ZELVORA_ICON_FILES "${ZELVORA_ICON_DIR}/pictures.strip" "${ZELVORA_ICON_DIR}/tray.strip")
foreach(_zelvora_icon_name tray0 tray1 app)
    list(APPEND ZELVORA_ICON_FILES "${ZELVORA_ICON_DIR}/${_zelvora_icon_name}.ico")
endforeach()

if(CMAKE_CROSSCOMPILING)
    # The target compiler makes Windows programs; the generator must run here.
    find_program(ZELVORA_HOST_CXX NAMES c++ g++ clang++
                 DOC "C++20 compiler for programs that run on the build machine")
    if(NOT ZELVORA_HOST_CXX)
        message(FATAL_ERROR "No C++ compiler for the build machine (c++, g++ or clang++) "
                            "was found; set ZELVORA_HOST_CXX to one.")
    endif()
    set(_zelvora_icongen "${CMAKE_BINARY_DIR}/host/icongen${CMAKE_HOST_EXECUTABLE_SUFFIX}")
    add_custom_command(
        OUTPUT "${_zelvora_icongen}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/host"
        COMMAND "${ZELVORA_HOST_CXX}" -std=c++20 -O2 -Wall -Wextra -Werror
                -o "${_zelvora_icongen}" "${_zelvora_icongen_dir}/icongen.cpp" -lz
        DEPENDS ${_zelvora_icongen_sources}
        COMMENT "Building the icon generator for the build machine"
        VERBATIM)
    set(_zelvora_icongen_command "${_zelvora_icongen}")
    set(_zelvora_icongen_depends "${_zelvora_icongen}")
else()
    add_executable(zelvora_icongen ${_zelvora_icongen_sources})
    # The strips are stored deflated.
    find_package(ZLIB REQUIRED)
    target_link_libraries(zelvora_icongen PRIVATE ZLIB::ZLIB)
    target_compile_features(zelvora_icongen PRIVATE cxx_std_20)
    set_target_properties(zelvora_icongen PROPERTIES CXX_EXTENSIONS OFF
                          RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/host")
    if(MSVC)
        target_compile_options(zelvora_icongen PRIVATE /W3 /utf-8)
    else()
        # Optimised even in debug builds: it samples every edge pixel 256 times.
        target_compile_options(zelvora_icongen PRIVATE -O2 -Wall -Wextra -Werror)
    endif()
    # A target name in COMMAND and DEPENDS stands for its file and rebuild.
    set(_zelvora_icongen_command zelvora_icongen)
    set(_zelvora_icongen_depends zelvora_icongen)
endif()

add_custom_command(
    OUTPUT ${ZELVORA_ICON_FILES}
    COMMAND ${_zelvora_icongen_command} "${ZELVORA_ICON_DIR}"
    DEPENDS ${_zelvora_icongen_depends}
    COMMENT "Drawing the program's icons into ${ZELVORA_ICON_DIR}"
    VERBATIM)
add_custom_target(zelvora_icons DEPENDS ${ZELVORA_ICON_FILES})
