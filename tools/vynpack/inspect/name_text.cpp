// Escaping control bytes as the installer's listing does, and replacing them in host
// names; every other byte is kept.
#include "inspect/name_text.h"

#include <vector>

#include "script/listing.h"

namespace vyn::pack {

bool IsControlByte(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7F;
}

std::string EscapedName(const std::string& name) {
  std::vector<char> out(script::kEscapedBytes * name.size() + 1);
  script::EscapeControlBytes(name.c_str(), out.data());
  return out.data();
}

std::string HostPart(const std::string& name) {
  std::string out = name;
  for (char& c : out) {
    if (IsControlByte(c)) c = kControlReplacement;
  }
  return out;
}

}  // namespace vyn::pack
