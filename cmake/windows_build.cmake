# The Windows installer stub, built as a sub-build of cmake/windows with the mingw-w64
# toolchain. Sets VYN_WINDOWS_STUB (the .exe) and VYN_WINDOWS_STUB_TARGET (the target that
# makes it) when x86_64-w64-mingw32-g++ is here; without it the stub is left out with a note.
option(VYN_WINDOWS "Build the Windows installer stub" ON)
if(NOT VYN_WINDOWS)
  return()
endif()
find_program(VYN_MINGW_CXX_FOUND x86_64-w64-mingw32-g++)
if(NOT VYN_MINGW_CXX_FOUND)
  message(STATUS "Windows stub left out: it needs x86_64-w64-mingw32-g++ (Debian package mingw-w64)")
  return()
endif()

include(ExternalProject)
set(VYN_WINDOWS_BINARY_DIR ${CMAKE_BINARY_DIR}/windows)
set(VYN_WINDOWS_STUB ${VYN_WINDOWS_BINARY_DIR}/bin/vynsetup-windows.exe)
set(VYN_WINDOWS_STUB_TARGET vyn_windows)
ExternalProject_Add(vyn_windows
  SOURCE_DIR ${PROJECT_SOURCE_DIR}/cmake/windows
  BINARY_DIR ${VYN_WINDOWS_BINARY_DIR}
  CMAKE_ARGS -G Ninja
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/mingw-w64.cmake
    -DCMAKE_BUILD_TYPE=MinSizeRel -DVYN_WERROR=${VYN_WERROR}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR>
  BUILD_ALWAYS TRUE
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${VYN_WINDOWS_STUB}
  USES_TERMINAL_BUILD ON)
