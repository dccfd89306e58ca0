// libstdc++'s configuration is glibc's: the two names it expects from the C library
// and does not find in musl's headers.
#pragma once
#include <locale.h>
typedef locale_t __locale_t;
#define __GLIBC_PREREQ(major, minor) 0
