# The Windows installer stub: mingw-w64's x86_64 g++ with its headers, no C or C++ runtime
# linked (src/platform/windows brings the entry and the few library functions the code
# calls), KERNEL32 alone, and libgcc for the stack probe of large frames. A console
# program for Windows Vista and later (subsystem 6.0: the block pipeline's SRW locks and
# condition variables are Vista's), without base relocations, stripped. No link time in the
# header: the same sources give the same stub.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# No -fdata-sections: with it mingw stores zero-filled statics in the file.
set(CMAKE_CXX_FLAGS_INIT "-D_WIN32_WINNT=0x0600 -fno-exceptions -fno-rtti \
-fno-asynchronous-unwind-tables -fno-unwind-tables -fno-threadsafe-statics -ffunction-sections \
-fno-stack-protector")
foreach(config DEBUG RELEASE RELWITHDEBINFO MINSIZEREL)
  set(CMAKE_CXX_FLAGS_${config}_INIT "-Os")
endforeach()
# CMake's Windows rules replace a toolchain's link rule: the stub sets this one after
# project() (src/platform/windows/stub.cmake).
set(VYN_WINDOWS_LINK_EXECUTABLE
    "<CMAKE_CXX_COMPILER> <FLAGS> <CMAKE_CXX_LINK_FLAGS> <LINK_FLAGS> -static -nostdlib -nostartfiles -Wl,-e,vyn_windows_entry -Wl,--subsystem,console:6.0 -Wl,--gc-sections -Wl,--disable-reloc-section -Wl,--disable-dynamicbase -Wl,--no-insert-timestamp -s <OBJECTS> -o <TARGET> <LINK_LIBRARIES> -lkernel32 -lgcc")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
