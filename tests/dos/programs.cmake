# DOS programs of the tests, built by the DOS sub-build: the harness's runner and the probes
# that the DOSBox tests run.
vyn_add_dos_program(RUNNER ${VYN_SOURCE_DIR}/tests/dos/runner.cpp
  ${VYN_SOURCE_DIR}/tests/dos/typed_keys.cpp)
vyn_add_dos_program(HELLO ${VYN_SOURCE_DIR}/tests/dos/hello.cpp)
vyn_add_dos_program(PROBE ${VYN_SOURCE_DIR}/tests/dos/probe.cpp)
vyn_add_dos_program(HELPERS ${VYN_SOURCE_DIR}/tests/dos/helpers.cpp)
vyn_add_dos_program(DECODE ${VYN_SOURCE_DIR}/tests/dos/decode.cpp LIBRARIES vyn_dos_core)
vyn_add_dos_program(FILES ${VYN_SOURCE_DIR}/tests/dos/files_probe.cpp)
vyn_add_dos_program(DIRTY ${VYN_SOURCE_DIR}/tests/dos/dirty_exit.cpp)
# HELLO.EXE on an entry whose processor check finds no 386 even on one, so that DOSBox (a 386
# or later) can take the refusal path.
add_library(vyn_dos_crt0_sees_no_386 OBJECT ${VYN_DOS_DIR}/crt0.S)
target_compile_definitions(vyn_dos_crt0_sees_no_386 PRIVATE VYN_CPU_CHECK_SETS_NOTHING)
vyn_add_dos_program(NO386 ${VYN_SOURCE_DIR}/tests/dos/hello.cpp ENTRY vyn_dos_crt0_sees_no_386)
vyn_add_dos_program(KEEPS ${VYN_SOURCE_DIR}/tests/dos/exec_keeps.cpp
  ${VYN_SOURCE_DIR}/tests/dos/exec_check.S)
# Resident programs that make a small or failing machine for the installer's whole runs.
vyn_add_dos_program(LEAVEMEM ${VYN_SOURCE_DIR}/tests/dos/leave_memory.cpp)
vyn_add_dos_program(FAILREAD ${VYN_SOURCE_DIR}/tests/dos/fail_read.cpp
  ${VYN_SOURCE_DIR}/tests/dos/read_fault.S)
