// The text a DOS program prints where the Linux stub prints `text`: each "\n" without a CR
// before it becomes "\r\n" (a CR LF already there is data, the same on both).
#pragma once

#include <string>

namespace vyn::testing {

inline std::string WithDosLineEnds(const std::string& text) {
  std::string out;
  for (char ch : text) {
    if (ch == '\n' && (out.empty() || out.back() != '\r')) out += '\r';
    out += ch;
  }
  return out;
}

}  // namespace vyn::testing
