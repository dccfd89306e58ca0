# The DOS stub, for vyn_add_stub with the dos16 toolchain: the core and the DOS platform in
# one library (vyn_dos_core, which DOS test programs link too), linked on the DOS runtime
# (src/platform/dos_runtime/dos_program.cmake) into bin/VYNSETUP.EXE.
vyn_stub_languages(CXX ASM)
include(${VYN_SOURCE_DIR}/src/platform/dos_runtime/dos_program.cmake)

add_library(vyn_dos_core STATIC ${VYN_DECODER_SOURCES} ${VYN_STARTUP_SOURCES}
  ${VYN_EXTRACT_SOURCES} ${VYN_VARIABLES_SOURCES} ${VYN_SCRIPT_SOURCES}
  ${VYN_PLATFORM_SHARED_SOURCES} ${VYN_PLATFORM_DOS_SOURCES})
target_include_directories(vyn_dos_core PUBLIC ${VYN_SOURCE_DIR}/src)
target_compile_definitions(vyn_dos_core PUBLIC
  "VYN_PLATFORM_MEMORY_MODEL=\"platform/dos/memory_model.h\"")
# Loops that copy or fill the far input buffer must stay loops: clang cannot lower a memory
# intrinsic in the far address space.
set_source_files_properties(${VYN_SOURCE_DIR}/src/package/package_reader.cpp
  ${VYN_SOURCE_DIR}/src/platform/dos/memory.cpp PROPERTIES COMPILE_OPTIONS "-fno-builtin")
# The deflate decoder but its hot loop (deflate_huffman_block.cpp) is built for size: its
# refills and table builds are calls, not inlined copies.
set_source_files_properties(${VYN_SOURCE_DIR}/src/codec/decode/deflate_decoder.cpp
  PROPERTIES COMPILE_OPTIONS "-Os")
# The LZMA decoder too: one bit-decode and one bit-tree function, each a call.
set_source_files_properties(${VYN_SOURCE_DIR}/src/codec/decode/lzma_decoder.cpp
  PROPERTIES COMPILE_OPTIONS "-Os")
vyn_add_dos_program(VYNSETUP ${VYN_INSTALLER_MAIN_SOURCES} LIBRARIES vyn_dos_core)
# Every layer but the codec built for the least size (-Oz): they run once a file or once a
# block (the package reader too: a block's stored bytes are read straight into the input
# buffer). The decoders, the checksum and the models keep -Os.
set(_vyn_dos_least_size ${VYN_STARTUP_SOURCES} ${VYN_EXTRACT_SOURCES} ${VYN_VARIABLES_SOURCES}
  ${VYN_SCRIPT_SOURCES} ${VYN_PLATFORM_SHARED_SOURCES} ${VYN_PLATFORM_DOS_SOURCES}
  ${VYN_INSTALLER_MAIN_SOURCES})
set_property(SOURCE ${_vyn_dos_least_size} APPEND PROPERTY COMPILE_OPTIONS -Oz)
