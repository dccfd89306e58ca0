# The Windows stub, for vyn_add_stub with the mingw-w64 toolchain: the core and the Windows
# platform linked as bin/vynsetup-windows.exe, with no C runtime (the toolchain's link rule,
# set here since CMake's own rules for Windows replace a toolchain's) and the flat memory
# model of POSIX.
vyn_stub_languages(CXX)
set(CMAKE_CXX_LINK_EXECUTABLE ${VYN_WINDOWS_LINK_EXECUTABLE})
set(CMAKE_CXX_STANDARD_LIBRARIES "")

set(_vyn_windows ${VYN_SOURCE_DIR}/src/platform/windows)
add_executable(vynsetup ${VYN_INSTALLER_MAIN_SOURCES} ${VYN_DECODER_SOURCES}
  ${VYN_STARTUP_SOURCES} ${VYN_EXTRACT_SOURCES} ${VYN_VARIABLES_SOURCES} ${VYN_SCRIPT_SOURCES}
  ${VYN_PLATFORM_SHARED_SOURCES} ${VYN_PLATFORM_WINDOWS_SOURCES})
target_include_directories(vynsetup PRIVATE ${VYN_SOURCE_DIR}/src)
target_compile_definitions(vynsetup PRIVATE
  "VYN_PLATFORM_MEMORY_MODEL=\"platform/posix/memory_model.h\"")
# No loop in the C library may turn into a call to the function it implements.
set_source_files_properties(${VYN_SOURCE_DIR}/src/platform/common/c_library.cpp PROPERTIES COMPILE_OPTIONS
  "-ffreestanding")
set_target_properties(vynsetup PROPERTIES OUTPUT_NAME vynsetup-windows SUFFIX .exe
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
# The link map: where each object's code and data lie in the image (the damage campaign
# reads from it which bytes the seal checker needs before it has checked them).
target_link_options(vynsetup PRIVATE -Wl,-Map=${CMAKE_BINARY_DIR}/bin/vynsetup-windows.map)
