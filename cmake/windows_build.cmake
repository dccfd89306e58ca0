# The Windows stub, vyn_add_stub with the mingw-w64 toolchain and src/platform/windows: sets
# VYN_WINDOWS_STUB (the .exe) and VYN_WINDOWS_STUB_TARGET. Without x86_64-w64-mingw32-g++
# (Debian package mingw-w64) the Windows stub is left out with a note.
option(VYN_WINDOWS "Build the Windows installer stub" ON)
if(NOT VYN_WINDOWS)
  return()
endif()
find_program(VYN_MINGW_CXX_FOUND x86_64-w64-mingw32-g++)
if(NOT VYN_MINGW_CXX_FOUND)
  message(STATUS "Windows stub left out: it needs x86_64-w64-mingw32-g++ (Debian package mingw-w64)")
  return()
endif()

vyn_add_stub(vyn_windows DIRECTORY windows
  PLATFORM ${PROJECT_SOURCE_DIR}/src/platform/windows
  TOOLCHAIN ${PROJECT_SOURCE_DIR}/cmake/toolchains/mingw-w64.cmake
  BUILD_TYPE MinSizeRel
  OUTPUT bin/vynsetup-windows.exe)
set(VYN_WINDOWS_STUB ${vyn_windows_FILE})
set(VYN_WINDOWS_STUB_TARGET vyn_windows)
