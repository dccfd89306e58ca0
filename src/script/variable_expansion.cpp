// ExpandVariables works from a private copy of the line and writes the result back into
// the line's buffer, never past it: "cd %iddir%\BIN" with IDDIR=\APP gives "cd \APP\BIN";
// "%X%Y%" with X absent and Y=1 gives "%X1".
#include "script/variable_expansion.h"

#include <cstring>
#include <string>

#include "platform/ascii_case.h"
#include "platform/environment.h"

namespace vyn::script {
namespace {

// The value named by the reference text between two % signs, or nullptr when it names
// no variable (empty, holds a blank, or absent).
const char* ReferencedValue(const char* name_start, size_t name_length) {
  if (name_length == 0) return nullptr;
  std::string name(name_start, name_length);
  for (char& c : name) {
    if (c == ' ') return nullptr;
    c = platform::AsciiUpper(c);
  }
  return platform::LookupVariable(name.c_str());
}

}  // namespace

const char* FindCharOrEnd(const char* text, char c) {
  if (text == nullptr) return "";
  while (*text != '\0' && *text != c) ++text;
  return text;
}

bool ExpandVariables(char* line, size_t size) {
  if (size == 0) return false;
  const std::string source = line;
  std::string out;
  for (size_t at = 0; at < source.size();) {
    const char* start = source.c_str() + at;
    const char* percent = FindCharOrEnd(start, '%');
    out.append(start, static_cast<size_t>(percent - start));
    at += static_cast<size_t>(percent - start);
    if (*percent == '\0') break;
    const char* closing = FindCharOrEnd(percent + 1, '%');
    const char* value =
        *closing == '%' ? ReferencedValue(percent + 1, static_cast<size_t>(closing - percent - 1))
                        : nullptr;
    if (value == nullptr) {
      out += '%';
      at += 1;
    } else {
      out += value;
      at += static_cast<size_t>(closing - percent) + 1;
    }
  }
  const bool fits = out.size() < size;
  const size_t kept = fits ? out.size() : size - 1;
  memcpy(line, out.data(), kept);
  line[kept] = '\0';
  return fits;
}

}  // namespace vyn::script
