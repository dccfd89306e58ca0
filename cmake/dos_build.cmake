# The real-mode DOS programs, built as a sub-build of cmake/dos with the dos16 toolchain. Sets
# VYN_DOS_PROGRAM_DIR (where the .EXE files land) and the target vyn_dos when the tools are
# here; without clang++, ld.lld and objcopy the DOS build is left out with a note.
option(VYN_DOS "Build the real-mode DOS programs" ON)
if(NOT VYN_DOS)
  return()
endif()
find_program(VYN_DOS_CXX_FOUND NAMES clang++ clang++-14)
find_program(VYN_DOS_LINKER_FOUND NAMES ld.lld ld.lld-14)
find_program(VYN_DOS_OBJCOPY_FOUND NAMES llvm-objcopy llvm-objcopy-14 objcopy)
if(NOT VYN_DOS_CXX_FOUND OR NOT VYN_DOS_LINKER_FOUND OR NOT VYN_DOS_OBJCOPY_FOUND)
  message(STATUS "DOS build left out: it needs clang++, ld.lld and objcopy")
  return()
endif()

include(ExternalProject)
set(VYN_DOS_STUB ${CMAKE_BINARY_DIR}/dos/bin/VYNSETUP.EXE)
set(VYN_DOS_STUB_TARGET vyn_dos)
set(VYN_DOS_BINARY_DIR ${CMAKE_BINARY_DIR}/dos)
set(VYN_DOS_PROGRAM_DIR ${VYN_DOS_BINARY_DIR}/bin)
set(VYN_DOS_PROGRAMS VYNSETUP.EXE HELLO.EXE RUNNER.EXE PROBE.EXE HELPERS.EXE DECODE.EXE FILES.EXE
  DIRTY.EXE NO386.EXE KEEPS.EXE LEAVEMEM.EXE FAILREAD.EXE)
list(TRANSFORM VYN_DOS_PROGRAMS PREPEND ${VYN_DOS_PROGRAM_DIR}/ OUTPUT_VARIABLE VYN_DOS_OUTPUTS)
ExternalProject_Add(vyn_dos
  SOURCE_DIR ${PROJECT_SOURCE_DIR}/cmake/dos
  BINARY_DIR ${VYN_DOS_BINARY_DIR}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/dos16.cmake
    -DVYN_WERROR=${VYN_WERROR}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --parallel 4
  BUILD_ALWAYS TRUE
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${VYN_DOS_OUTPUTS}
)
