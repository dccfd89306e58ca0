# The DOS stub, vyn_add_stub with the dos16 toolchain and src/platform/dos: sets VYN_DOS_STUB
# (the .EXE), VYN_DOS_STUB_TARGET and VYN_DOS_PROGRAM_DIR (where the .EXE files land); with
# the tests, the DOS test programs of tests/dos/programs.cmake are built beside it. Without
# clang++, ld.lld and objcopy the DOS build is left out with a note.
option(VYN_DOS "Build the real-mode DOS stub" ON)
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

set(_vyn_dos_tests "")
set(_vyn_dos_test_programs "")
if(VYN_TESTS)
  set(_vyn_dos_tests ${PROJECT_SOURCE_DIR}/tests/dos/programs.cmake)
  set(_vyn_dos_test_programs HELLO RUNNER PROBE HELPERS DECODE FILES DIRTY NO386 KEEPS LEAVEMEM
                             FAILREAD)
  list(TRANSFORM _vyn_dos_test_programs REPLACE "(.+)" "bin/\\1.EXE")
endif()
vyn_add_stub(vyn_dos DIRECTORY dos
  PLATFORM ${PROJECT_SOURCE_DIR}/src/platform/dos
  TOOLCHAIN ${PROJECT_SOURCE_DIR}/cmake/toolchains/dos16.cmake
  OUTPUT bin/VYNSETUP.EXE
  TEST_PROGRAMS ${_vyn_dos_tests}
  BYPRODUCTS ${_vyn_dos_test_programs})
set(VYN_DOS_STUB ${vyn_dos_FILE})
set(VYN_DOS_STUB_TARGET vyn_dos)
set(VYN_DOS_PROGRAM_DIR ${vyn_dos_BINARY_DIR}/bin)
