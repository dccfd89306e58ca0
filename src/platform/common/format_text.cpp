// FormatTo: one pass over the format; a conversion is '%', an optional '-', a width of
// decimal digits, an optional 'l', then the conversion letter. An unknown letter is
// written as it stands, '%' included, so no format can read an argument it did not name.
#include "platform/common/format_text.h"

#include <cstdint>
#include <cstring>

namespace vyn::platform {
namespace {

struct Conversion {
  bool left = false;  // '-': the field is padded on the right
  unsigned width = 0;
  bool is_long = false;
};

void Pad(FormatSink& sink, size_t count) {
  static const char kBlanks[] = "                ";
  while (count > 0) {
    const size_t n = count < sizeof kBlanks - 1 ? count : sizeof kBlanks - 1;
    sink.write(sink, kBlanks, n, false);
    count -= n;
  }
}

void WriteField(FormatSink& sink, const Conversion& c, const char* text, size_t length) {
  const size_t pad = c.width > length ? c.width - length : 0;
  if (!c.left) Pad(sink, pad);
  sink.write(sink, text, length, false);
  if (c.left) Pad(sink, pad);
}

void WriteNumber(FormatSink& sink, const Conversion& c, unsigned long magnitude, bool negative) {
  char digits[24];
  size_t at = sizeof digits;
  do {
    digits[--at] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) digits[--at] = '-';
  WriteField(sink, c, digits + at, sizeof digits - at);
}

// Reads the argument of `letter` and writes it; false for a letter that is no conversion.
bool Convert(FormatSink& sink, const Conversion& c, char letter, va_list& args) {
  switch (letter) {
    case 's': {
      const char* text = va_arg(args, const char*);
      if (text == nullptr) text = "(null)";
      WriteField(sink, c, text, strlen(text));
      return true;
    }
    case 'c': {
      const char character = static_cast<char>(va_arg(args, int));
      WriteField(sink, c, &character, 1);
      return true;
    }
    case 'd': {
      const long value = c.is_long ? va_arg(args, long) : va_arg(args, int);
      const unsigned long magnitude =
          value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
      WriteNumber(sink, c, magnitude, value < 0);
      return true;
    }
    case 'u':
      WriteNumber(sink, c, c.is_long ? va_arg(args, unsigned long) : va_arg(args, unsigned), false);
      return true;
    default:
      return false;
  }
}

struct BufferSink {
  FormatSink sink;
  char* buffer;
  size_t size;
  size_t length;  // of the whole text, also past the buffer
};

void WriteToBuffer(FormatSink& sink, const char* bytes, size_t count, bool) {
  BufferSink& b = reinterpret_cast<BufferSink&>(sink);
  for (size_t i = 0; i < count; ++i, ++b.length) {
    if (b.length + 1 < b.size) b.buffer[b.length] = bytes[i];
  }
}

}  // namespace

void FormatTo(FormatSink& sink, const char* format, va_list args) {
  va_list own;
  va_copy(own, args);
  const char* p = format;
  while (*p != '\0') {
    const char* literal = p;
    while (*p != '\0' && *p != '%') ++p;
    if (p > literal) sink.write(sink, literal, static_cast<size_t>(p - literal), true);
    if (*p == '\0') break;
    const char* start = p++;
    if (*p == '%') {
      sink.write(sink, p++, 1, true);
      continue;
    }
    Conversion c;
    if (*p == '-') c.left = true, ++p;
    while (*p >= '0' && *p <= '9') c.width = c.width * 10 + static_cast<unsigned>(*p++ - '0');
    if (*p == 'l') c.is_long = true, ++p;
    if (*p == '\0' || !Convert(sink, c, *p, own)) {
      // Not a conversion: the text stands as written.
      p = *p == '\0' ? p : p + 1;
      sink.write(sink, start, static_cast<size_t>(p - start), true);
      continue;
    }
    ++p;
  }
  va_end(own);
}

size_t FormatInto(char* buffer, size_t size, const char* format, ...) {
  BufferSink b{{WriteToBuffer}, buffer, size, 0};
  va_list args;
  va_start(args, format);
  FormatTo(b.sink, format, args);
  va_end(args);
  if (size > 0) buffer[b.length < size ? b.length : size - 1] = '\0';
  return b.length;
}

}  // namespace vyn::platform
