# Toolchain for real-mode DOS programs (386 or later, small model): clang++ -m16 compiles with
# the 32-bit libstdc++ headers of g++-multilib (header-only parts: <cstdint>, <array>,
# <algorithm>), ld.lld links with src/platform/dos_runtime/dos.ld, objcopy turns the ELF into the .EXE
# (vyn_add_dos_program in src/platform/dos_runtime/dos_program.cmake). No host library is ever linked.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)

find_program(VYN_DOS_CXX NAMES clang++ clang++-14 REQUIRED)
find_program(VYN_DOS_CC NAMES clang clang-14 REQUIRED)
find_program(VYN_DOS_LINKER NAMES ld.lld ld.lld-14 REQUIRED)
find_program(VYN_DOS_OBJCOPY NAMES llvm-objcopy llvm-objcopy-14 objcopy REQUIRED)
set(CMAKE_CXX_COMPILER ${VYN_DOS_CXX})
set(CMAKE_ASM_COMPILER ${VYN_DOS_CC})
set(CMAKE_LINKER ${VYN_DOS_LINKER})
set(CMAKE_OBJCOPY ${VYN_DOS_OBJCOPY})

# Checks compile only: there is no runnable host-style executable for this target.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# -march=i386: i686 would emit cmov. No -ffreestanding here: it implies -fno-builtin, which
# turns every small fixed memcpy into a call; only the C library file itself is freestanding.
# -mstack-alignment=4: the i386 ABI's 16-byte frames serve SSE data, which a 386 has none of;
# kept at 4, no function pads and realigns its frame (about 2 KB of the installer's code).
set(VYN_DOS_FLAGS "-m16 -march=i386 -Os -mstack-alignment=4 -fno-pic -fno-pie -fno-exceptions \
-fno-rtti -fno-stack-protector -fno-asynchronous-unwind-tables -fno-unwind-tables \
-fno-threadsafe-statics -ffunction-sections -fdata-sections")
set(CMAKE_CXX_FLAGS_INIT "${VYN_DOS_FLAGS}")
set(CMAKE_ASM_FLAGS_INIT "-m16 -march=i386")
# -Os for every build type: the INT 21h wrappers need all six general registers, which -O0
# does not leave free, and the code must stay small.
foreach(config DEBUG RELEASE RELWITHDEBINFO MINSIZEREL)
  set(CMAKE_CXX_FLAGS_${config}_INIT "")
endforeach()

set(CMAKE_CXX_LINK_EXECUTABLE
    "<CMAKE_LINKER> -m elf_i386 --gc-sections --no-check-sections <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES>")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
