// The bytes of a script file turned into the UTF-8 text that the lexer reads: a Ctrl-Z
// ends the text (DOS editors write one at the end), an 8-bit script is decoded from its
// code page (--encoding, or a CODEPAGE line at the top), and anything else must be UTF-8.
#include <algorithm>
#include <cctype>

#include "build/script.h"
#include "shared/code_page_text.h"

namespace vyn::pack {
namespace {

constexpr char kEndOfFile = '\x1A';

// The number of "CODEPAGE n" when it is the first line with a keyword, else 0.
int LeadingCodePage(std::string_view text) {
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    std::string line(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    const size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos || line[start] == ';') continue;
    std::string word;
    size_t at = start;
    while (at < line.size() && isalpha(static_cast<unsigned char>(line[at]))) {
      word += static_cast<char>(toupper(static_cast<unsigned char>(line[at++])));
    }
    if (word != "CODEPAGE") return 0;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    int number = 0;
    while (at < line.size() && isdigit(static_cast<unsigned char>(line[at])) && number < 100000) {
      number = number * 10 + (line[at++] - '0');
    }
    return number;
  }
  return 0;
}

// `text` with every byte that is not valid UTF-8 shown as '?', for the source line.
std::string Printable(std::string_view text) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const size_t length = Utf8ValidSequence(text, at);
    out += length == 0 ? std::string("?") : std::string(text.substr(at, length));
    at += std::max<size_t>(length, 1);
  }
  return out;
}

std::optional<std::string> Decode(std::string_view bytes, const CodePage& page, Diagnostics& d) {
  std::string text;
  for (size_t at = 0; at < bytes.size(); ++at) {
    const std::optional<std::string> character = page.Decode(bytes[at]);
    if (!character) {
      d.Error("byte " + std::to_string(at) + " of the script has no character in code page " +
              std::to_string(page.number()));
      return std::nullopt;
    }
    text += *character;
  }
  return text;
}

void ReportNotUtf8(std::string_view bytes, size_t bad, Diagnostics& d) {
  const size_t line_start = bytes.rfind('\n', bad == 0 ? 0 : bad - 1);
  const size_t column_byte = line_start == std::string::npos ? bad : bad - line_start - 1;
  const int line =
      static_cast<int>(std::count(bytes.begin(), bytes.begin() + static_cast<long>(bad), '\n')) + 1;
  d.SetSource(Printable(bytes));
  char hex[8];
  snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(bytes[bad]));
  d.Error({line, static_cast<int>(column_byte) + 1},
          "the script is not valid UTF-8: byte " + std::string(hex) + " at offset " +
              std::to_string(bad),
          "save it as UTF-8, or name its 8-bit code page with --encoding cp437 (or cp850, "
          "cp1252, ...) or a first line CODEPAGE 437");
}

}  // namespace

std::optional<int> ParseEncodingName(const std::string& name) {
  std::string digits = name;
  if (digits.size() > 2 && tolower(digits[0]) == 'c' && tolower(digits[1]) == 'p')
    digits = digits.substr(2);
  if (digits.empty() || digits.size() > 5 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return isdigit(c); }))
    return std::nullopt;
  return std::stoi(digits);
}

std::optional<std::string> ScriptTextAsUtf8(std::string_view bytes, const std::string& encoding,
                                            Diagnostics& d) {
  bytes = bytes.substr(0, std::min(bytes.find(kEndOfFile), bytes.size()));
  const bool utf8 = encoding.empty() || encoding == "utf-8" || encoding == "UTF-8";
  int page_number = utf8 ? 0 : ParseEncodingName(encoding).value_or(-1);
  const size_t bad = page_number == 0 ? FirstInvalidUtf8Byte(bytes) : std::string::npos;
  if (bad != std::string::npos && encoding.empty()) page_number = LeadingCodePage(bytes);
  if (bad != std::string::npos && page_number == 0) {
    ReportNotUtf8(bytes, bad, d);
    return std::nullopt;
  }
  if (page_number == 0) return std::string(bytes);
  const std::optional<CodePage> page = page_number > 0 ? CodePage::Open(page_number) : std::nullopt;
  if (!page) {
    d.Error("unknown encoding '" + (encoding.empty() ? std::to_string(page_number) : encoding) +
            "': expected utf-8 or a code page such as cp437, cp850 or cp1252");
    return std::nullopt;
  }
  return Decode(bytes, *page, d);
}

}  // namespace vyn::pack
