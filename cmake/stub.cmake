# vyn_add_stub(NAME PLATFORM <folder> TOOLCHAIN <file> OUTPUT <path>
#              [DIRECTORY <dir>] [BUILD_TYPE <type>] [TEST_PROGRAMS <file>] [BYPRODUCTS <path>...])
# The one way to build an installer stub: the target NAME, a sub-build of cmake/stub in
# CMAKE_BINARY_DIR/DIRECTORY (NAME when not given) with the toolchain file TOOLCHAIN, which
# links the installer's core with the platform of the folder PLATFORM as that folder's
# stub.cmake says. OUTPUT (and any BYPRODUCTS) are paths inside the sub-build; TEST_PROGRAMS
# is a file of test programs the same toolchain builds there. Sets NAME_FILE (the stub) and
# NAME_BINARY_DIR. The sub-build is given no job count of its own, and ExternalProject's
# own build command: under Make it joins the parent's job server; under Ninja it is
# `cmake --build`, which takes CMAKE_BUILD_PARALLEL_LEVEL from the environment the parent
# runs in, or else Ninja's default (Ninja 1.11 has no job server, so a `-j N` given to the
# parent alone does not reach it).
include(ExternalProject)

function(vyn_add_stub name)
  cmake_parse_arguments(PARSE_ARGV 1 arg ""
    "PLATFORM;TOOLCHAIN;OUTPUT;DIRECTORY;BUILD_TYPE;TEST_PROGRAMS" "BYPRODUCTS")
  if(NOT arg_DIRECTORY)
    set(arg_DIRECTORY ${name})
  endif()
  set(binary_dir ${CMAKE_BINARY_DIR}/${arg_DIRECTORY})
  set(stub_file ${binary_dir}/${arg_OUTPUT})
  list(TRANSFORM arg_BYPRODUCTS PREPEND ${binary_dir}/)
  ExternalProject_Add(${name}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/cmake/stub
    BINARY_DIR ${binary_dir}
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${arg_TOOLCHAIN}
      -DCMAKE_BUILD_TYPE=${arg_BUILD_TYPE}
      -DVYN_STUB_PLATFORM_DIR=${arg_PLATFORM}
      -DVYN_STUB_TEST_PROGRAMS=${arg_TEST_PROGRAMS}
      -DVYN_WERROR=${VYN_WERROR}
    BUILD_ALWAYS TRUE
    BUILD_BYPRODUCTS ${stub_file} ${arg_BYPRODUCTS}
    INSTALL_COMMAND "")
  set(${name}_FILE ${stub_file} PARENT_SCOPE)
  set(${name}_BINARY_DIR ${binary_dir} PARENT_SCOPE)
endfunction()
