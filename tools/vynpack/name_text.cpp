// Escaping and replacing control bytes in names, byte by byte; every other byte is kept.
#include "name_text.h"

namespace vyn::pack {

bool IsControlByte(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7F;
}

std::string EscapedName(const std::string& name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : name) {
    if (!IsControlByte(c)) {
      out += c;
      continue;
    }
    const unsigned char u = static_cast<unsigned char>(c);
    out += "\\x";
    out += kHex[u >> 4];
    out += kHex[u & 0xF];
  }
  return out;
}

std::string HostPart(const std::string& name) {
  std::string out = name;
  for (char& c : out) {
    if (IsControlByte(c)) c = kControlReplacement;
  }
  return out;
}

}  // namespace vyn::pack
