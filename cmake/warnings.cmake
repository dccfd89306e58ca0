# The warnings of every build, the host build and each stub's sub-build alike; errors with
# VYN_WERROR.
option(VYN_WERROR "Treat warnings as errors" OFF)
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
if(VYN_WERROR)
  add_compile_options(-Werror)
endif()
# GCC 12 at -O3 reports overlapping copies inside libstdc++'s string concatenation that
# cannot happen (its bug 105329); the release build would fail on every `"x" + s + "y"`.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()
