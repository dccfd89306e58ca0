// The %-formats of the installer's texts, formatted without the C library: %s, %c, %d,
// %u, %ld, %lu and %%, with a '-' flag and a field width ("%-13s", "%6lu", "%9d"). The
// text goes to a sink piece by piece, each piece marked as coming from the format itself
// or from an argument, so that a DOS console can turn the format's line ends into CR LF
// and leave the bytes of an argument as they are.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace vyn::platform {

struct FormatSink {
  // Receives `count` bytes; `from_format` is true for literal text of the format.
  void (*write)(FormatSink& sink, const char* bytes, size_t count, bool from_format);
};

void FormatTo(FormatSink& sink, const char* format, va_list args);

// Formats into `buffer`, cut to `size` - 1 bytes and always terminated (size > 0); returns
// the length the whole text has.
size_t FormatInto(char* buffer, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

}  // namespace vyn::platform
