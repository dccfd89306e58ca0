# The Linux installer stub. With VYN_SMALL_STUB (the default where clang and musl are
# installed) it is vyn_add_stub with the musl toolchain and src/platform/posix: static,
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
  vyn_add_stub(linux_stub DIRECTORY linux-stub
    PLATFORM ${PROJECT_SOURCE_DIR}/src/platform/posix
    TOOLCHAIN ${PROJECT_SOURCE_DIR}/cmake/toolchains/linux-musl.cmake
    BUILD_TYPE MinSizeRel
    OUTPUT installer/vynsetup)
  set(VYN_LINUX_STUB ${linux_stub_FILE})
  set(VYN_LINUX_STUB_TARGET linux_stub)
  set_target_properties(vynsetup PROPERTIES EXCLUDE_FROM_ALL ON)
  install(PROGRAMS ${VYN_LINUX_STUB} DESTINATION ${CMAKE_INSTALL_BINDIR})
else()
  set(VYN_LINUX_STUB $<TARGET_FILE:vynsetup>)
  set(VYN_LINUX_STUB_TARGET vynsetup)
  install(TARGETS vynsetup RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
