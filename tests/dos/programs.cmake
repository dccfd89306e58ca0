# DOS programs of the tests, built by the DOS sub-build: the harness's runner and the probes
# that the DOSBox tests run.
vyn_add_dos_program(RUNNER ${VYN_SOURCE_DIR}/tests/dos/runner.cpp)
vyn_add_dos_program(HELLO ${VYN_SOURCE_DIR}/tests/dos/hello.cpp)
vyn_add_dos_program(PROBE ${VYN_SOURCE_DIR}/tests/dos/probe.cpp)
vyn_add_dos_program(HELPERS ${VYN_SOURCE_DIR}/tests/dos/helpers.cpp)
vyn_add_dos_program(DECODE ${VYN_SOURCE_DIR}/tests/dos/decode.cpp LIBRARIES vyn_dos_core)
vyn_add_dos_program(FILES ${VYN_SOURCE_DIR}/tests/dos/files_probe.cpp)
# Resident programs that make a small or failing machine for the installer's whole runs.
vyn_add_dos_program(LEAVEMEM ${VYN_SOURCE_DIR}/tests/dos/leave_memory.cpp)
vyn_add_dos_program(FAILREAD ${VYN_SOURCE_DIR}/tests/dos/fail_read.cpp
  ${VYN_SOURCE_DIR}/tests/dos/read_fault.S)
