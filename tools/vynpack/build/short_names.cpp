// Short names for long host names: leading dots go, the last dot parts base and extension,
// a character goes when the code page lacks it or no DOS name holds it (blanks, other
// dots, + , ; = [ ] and the like), letters are upper-cased; the base keeps what fits
// before ~N in 8 characters (6 up to ~9, 5 up to ~99), the extension its first 3.
#include "build/short_names.h"

#include <algorithm>

#include "build/script.h"
#include "platform/common/ascii_case.h"

namespace vyn::pack {
namespace {

constexpr int kLastNumber = 9999999;  // "~9999999" fills the 8 characters alone

// The DOS name characters of `text` in the code page, upper-cased; the others dropped.
std::string NameCharacters(const std::string& text, const CodePage& page) {
  std::string kept;
  for (size_t i = 0; i < text.size();) {
    const size_t length =
        std::min(Utf8SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
    const std::optional<char> byte = page.Encode(text.substr(i, length));
    if (byte && IsDosNameCharacter(static_cast<unsigned char>(*byte)))
      kept += platform::AsciiUpper(*byte);
    i += length;
  }
  return kept;
}

struct Stem {
  std::string base;
  std::string extension;  // at most 3 characters, without the dot
};

Stem StemOf(const std::string& host_part, const CodePage& page) {
  const size_t first = host_part.find_first_not_of('.');
  const std::string name = first == std::string::npos ? "" : host_part.substr(first);
  const size_t dot = name.rfind('.');
  Stem stem{NameCharacters(name.substr(0, dot), page), ""};
  if (dot != std::string::npos)
    stem.extension = NameCharacters(name.substr(dot + 1), page).substr(0, kDosExtension);
  return stem;
}

std::string Numbered(const Stem& stem, int number) {
  const std::string suffix = "~" + std::to_string(number);
  const std::string name = stem.base.substr(0, kDosBaseName - suffix.size()) + suffix;
  return stem.extension.empty() ? name : name + "." + stem.extension;
}

}  // namespace

std::optional<std::string> ExactDosPart(const std::string& host_part, const CodePage& page) {
  std::string part;
  for (size_t i = 0; i < host_part.size();) {
    const size_t length = std::min(Utf8SequenceLength(static_cast<unsigned char>(host_part[i])),
                                   host_part.size() - i);
    const std::optional<char> byte = page.Encode(host_part.substr(i, length));
    if (!byte) return std::nullopt;
    part += platform::AsciiUpper(*byte);
    i += length;
  }
  if (!IsDosPath(part) || part.find('\\') != std::string::npos) return std::nullopt;
  return part;
}

std::vector<std::string> ShortNames(const std::vector<std::string>& long_parts,
                                    const CodePage& page, std::set<std::string>& taken) {
  std::vector<std::string> names;
  for (const std::string& part : long_parts) {
    const Stem stem = StemOf(part, page);
    std::string name;
    for (int number = 1; number <= kLastNumber; ++number) {
      name = Numbered(stem, number);
      if (!taken.contains(name)) break;
    }
    taken.insert(name);
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace vyn::pack
