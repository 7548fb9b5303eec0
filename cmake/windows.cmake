# The 32-bit Windows build (cmake/mingw-i686.cmake): the plug-in as the real
# host loads it (lumoria2.dll: the ten exports and nothing else, the C++
# runtime linked in), the stand-in host as standin.dll with its import
# library, and the Windows test host, which loads lumoria2.dll with
# LoadLibrary and runs the end-to-end tests through its exports.
#
# Debian has none of the stand-in's picture and font libraries for Windows,
# so this stand-in decodes no photo files (scenes are pictures handed to it),
# writes no PNG, draws no text and has neither video (FFmpeg) nor a real
# window (SDL2); each of these says so where it is asked for. The plug-in's
# JPEG export is left out the same way.

set(LUMORIA2_WINDOWS_DEFINES LUMORIA2_HAVE_JPEG=0 STANDIN_HAVE_PHOTO_LIBS=0 STANDIN_HAVE_FREETYPE=0
  STANDIN_HAVE_FFMPEG=0 _USE_MATH_DEFINES NOMINMAX WIN32_LEAN_AND_MEAN)

file(GLOB COMMON_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/common/*.cpp)
add_library(lumoria2_common OBJECT ${COMMON_SOURCES})
target_include_directories(lumoria2_common PUBLIC ${CMAKE_SOURCE_DIR}/common)
target_compile_options(lumoria2_common PRIVATE ${LUMORIA2_WARNINGS})
target_compile_definitions(lumoria2_common PUBLIC ${LUMORIA2_WINDOWS_DEFINES})

# The stand-in host. It exports every function, as on Linux, so that the
# plug-in links against its import library and the tests reach its controls.
file(GLOB_RECURSE STANDIN_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/standin/*.cpp)
add_library(standin SHARED ${STANDIN_SOURCES} $<TARGET_OBJECTS:lumoria2_common>)
set_target_properties(standin PROPERTIES PREFIX "")
target_include_directories(standin PUBLIC ${CMAKE_SOURCE_DIR}/host ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/common)
target_compile_options(standin PRIVATE ${LUMORIA2_WARNINGS})
target_compile_definitions(standin PUBLIC ${LUMORIA2_WINDOWS_DEFINES}
  PRIVATE STANDIN_RESOURCE_DIR="${CMAKE_SOURCE_DIR}/resources")
target_link_options(standin PRIVATE -Wl,--export-all-symbols)
include(${CMAKE_SOURCE_DIR}/cmake/log_texts.cmake)
lumoria2_log_texts(standin)

# The plug-in: C linkage, plain names (no @N), exactly the exports of its
# definition file; the C++ runtime inside, as a real host brings none.
file(GLOB_RECURSE LUMORIA2_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/lumoria2/*.cpp ${CMAKE_SOURCE_DIR}/src/gui/*.cpp ${CMAKE_SOURCE_DIR}/src/splpath/*.cpp)
add_library(lumoria2_core OBJECT ${LUMORIA2_SOURCES})
target_include_directories(lumoria2_core PUBLIC ${CMAKE_SOURCE_DIR}/host ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(lumoria2_core PUBLIC lumoria2_common)
target_compile_options(lumoria2_core PRIVATE ${LUMORIA2_WARNINGS} -msse2 -mfpmath=sse)
set(LUMORIA2_DEF ${CMAKE_SOURCE_DIR}/src/lumoria2/entry/lumoria2.def)
add_library(lumoria2 SHARED $<TARGET_OBJECTS:lumoria2_core> $<TARGET_OBJECTS:lumoria2_common> ${LUMORIA2_DEF})
set_target_properties(lumoria2 PROPERTIES PREFIX "")
target_link_libraries(lumoria2 PRIVATE standin)
target_link_options(lumoria2 PRIVATE -Wl,--no-undefined -Wl,--kill-at -static)

# GoogleTest from Debian's sources of it, built for Windows.
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

enable_testing()
add_subdirectory(tests/windows)
