# The Linux installer stub. With VYN_SMALL_STUB (the default where clang and musl are
# installed) it is a sub-build of this source tree with the musl toolchain: static,
# stripped, no C++ runtime, a few tens of KB. Without it (the sanitizer build) it is the
# hosted `vynsetup` target of this build. Either way VYN_LINUX_STUB names the file and
# VYN_LINUX_STUB_TARGET the target that makes it.
find_program(VYN_CLANGXX clang++)
set(_vyn_small_default OFF)
if(VYN_CLANGXX AND EXISTS /usr/lib/x86_64-linux-musl/libc.a AND NOT VYN_SANITIZE)
  set(_vyn_small_default ON)
endif()
option(VYN_SMALL_STUB "Build the Linux stub statically with musl (clang)" ${_vyn_small_default})

if(VYN_SMALL_STUB)
  include(ExternalProject)
  set(_vyn_stub_dir ${CMAKE_BINARY_DIR}/linux-stub)
  ExternalProject_Add(linux_stub
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${_vyn_stub_dir}
    CMAKE_ARGS -G Ninja
               -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/linux-musl.cmake
               -DCMAKE_BUILD_TYPE=MinSizeRel -DVYN_STUB_ONLY=ON -DVYN_WERROR=${VYN_WERROR}
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${_vyn_stub_dir} --target vynsetup
    BUILD_BYPRODUCTS ${_vyn_stub_dir}/src/installer/vynsetup
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD ON)
  set(VYN_LINUX_STUB ${_vyn_stub_dir}/src/installer/vynsetup)
  set(VYN_LINUX_STUB_TARGET linux_stub)
  set_target_properties(vynsetup PROPERTIES EXCLUDE_FROM_ALL ON)
  install(PROGRAMS ${VYN_LINUX_STUB} DESTINATION ${CMAKE_INSTALL_BINDIR})
else()
  set(VYN_LINUX_STUB $<TARGET_FILE:vynsetup>)
  set(VYN_LINUX_STUB_TARGET vynsetup)
  install(TARGETS vynsetup RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
