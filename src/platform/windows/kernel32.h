// KERNEL32, the only library the Windows installer links: its declarations from the
// mingw-w64 headers, trimmed to what the platform calls. windows.h names a few of its
// functions after the ANSI or wide form with macros; those that would rename the
// platform's own functions (CreateFile) are undone here, and the platform always calls
// the ANSI forms by their full names.
#pragma once

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#undef CreateFile
#undef CreateDirectory
