# The small static Linux stub: clang++ with libstdc++'s headers over musl's C library,
# no exceptions, no RTTI, no C++ runtime library linked (its few needs are met by
# src/platform/posix/cxx_runtime.cpp), musl's start files and libc.a, stripped.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(VYN_MUSL_LIB /usr/lib/x86_64-linux-musl CACHE PATH "musl's libc.a and start files")
set(VYN_MUSL_INCLUDE /usr/include/x86_64-linux-musl CACHE PATH "musl's headers")

# The newest libstdc++ headers on the machine.
file(GLOB _vyn_cxx_dirs LIST_DIRECTORIES true /usr/include/c++/[0-9]*)
list(SORT _vyn_cxx_dirs COMPARE NATURAL ORDER DESCENDING)
list(GET _vyn_cxx_dirs 0 _vyn_cxx)
get_filename_component(_vyn_cxx_version ${_vyn_cxx} NAME)
execute_process(COMMAND clang -print-resource-dir OUTPUT_VARIABLE _vyn_resource
                OUTPUT_STRIP_TRAILING_WHITESPACE)

set(_vyn_flags "-nostdinc -isystem ${_vyn_cxx} -isystem /usr/include/x86_64-linux-gnu/c++/${_vyn_cxx_version} -isystem ${_vyn_resource}/include -isystem ${VYN_MUSL_INCLUDE} -include ${CMAKE_CURRENT_LIST_DIR}/musl_glibcxx_shim.h -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-threadsafe-statics -ffunction-sections -fdata-sections -fno-stack-protector")
set(CMAKE_CXX_FLAGS_INIT "${_vyn_flags}")
set(CMAKE_C_FLAGS_INIT "-nostdinc -isystem ${_vyn_resource}/include -isystem ${VYN_MUSL_INCLUDE}")
set(CMAKE_CXX_LINK_EXECUTABLE
    "<CMAKE_CXX_COMPILER> <FLAGS> <CMAKE_CXX_LINK_FLAGS> <LINK_FLAGS> -Wno-unused-command-line-argument -static -nostdlib -fuse-ld=lld -Wl,--gc-sections -Wl,--icf=safe -s ${VYN_MUSL_LIB}/crt1.o ${VYN_MUSL_LIB}/crti.o <OBJECTS> -o <TARGET> <LINK_LIBRARIES> ${VYN_MUSL_LIB}/libc.a ${VYN_MUSL_LIB}/crtn.o")
