# The DOS runtime as object libraries (crt0, the entry, and the seal checker it calls; then
# start-up, INT 21h layer, C library
# and compiler helpers) and vyn_add_dos_program(NAME SOURCES...), which links NAME.EXE from the
# sources, the runtime and any libraries given with LIBRARIES (ENTRY: another object library
# in crt0's place, for a test build of the entry). Included by the DOS sub-build.
set(VYN_DOS_DIR ${CMAKE_CURRENT_LIST_DIR})
set(VYN_DOS_LINKER_SCRIPT ${VYN_DOS_DIR}/dos.ld)
set(VYN_DOS_STACK_SIZE 16384 CACHE STRING "Stack bytes of every DOS program")

add_library(vyn_dos_crt0 OBJECT ${VYN_DOS_DIR}/crt0.S)
add_library(vyn_dos_runtime OBJECT
  ${VYN_DOS_DIR}/seal_check.S
  ${VYN_DOS_DIR}/startup.cpp
  ${VYN_DOS_DIR}/program.cpp
  ${VYN_DOS_DIR}/starting_place.cpp
  ${VYN_DOS_DIR}/int21.cpp
  ${VYN_DOS_DIR}/exec.S
  ${VYN_SOURCE_DIR}/src/platform/common/c_library.cpp
  ${VYN_DOS_DIR}/compiler_helpers.cpp
)
target_include_directories(vyn_dos_runtime PUBLIC ${VYN_SOURCE_DIR}/src)
# No loop in these two may turn into a call to the function it implements.
set_source_files_properties(${VYN_SOURCE_DIR}/src/platform/common/c_library.cpp
  ${VYN_DOS_DIR}/compiler_helpers.cpp
  PROPERTIES COMPILE_OPTIONS "-ffreestanding")

function(vyn_add_dos_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "ENTRY" "LIBRARIES")
  if(NOT arg_ENTRY)
    set(arg_ENTRY vyn_dos_crt0)
  endif()
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${arg_ENTRY} vyn_dos_runtime ${arg_LIBRARIES})
  target_link_options(${name} PRIVATE -T ${VYN_DOS_LINKER_SCRIPT}
    --defsym=__stack_request=${VYN_DOS_STACK_SIZE} -Map=$<TARGET_FILE_DIR:${name}>/${name}.map)
  set_target_properties(${name} PROPERTIES SUFFIX .elf LINK_DEPENDS ${VYN_DOS_LINKER_SCRIPT}
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/elf)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} -O binary $<TARGET_FILE:${name}> ${CMAKE_BINARY_DIR}/bin/${name}.EXE
    BYPRODUCTS ${CMAKE_BINARY_DIR}/bin/${name}.EXE
    COMMENT "MZ image ${name}.EXE")
endfunction()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
