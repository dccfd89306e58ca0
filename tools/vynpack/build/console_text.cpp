// Console texts: the source of a FILE "CON" turned into the bytes the console shows. A
// UTF-8 text is converted character by character to the record's code page, as the
// script's strings are; a text that is not UTF-8 is taken as written in that page already
// and keeps its bytes. Either way a byte-order mark is dropped, a Ctrl-Z ends the text (DOS
// editors write one, and TYPE stops there too) and a LF gets the CR before it that DOS's
// console needs to go back to the first column.
#include <cstdio>

#include "build/script.h"
#include "platform/common/ascii_case.h"
#include "script/opcodes.h"
#include "shared/code_page_text.h"
#include "shared/host_files.h"

namespace vyn::pack {
namespace {

constexpr char kEndOfFile = '\x1A';
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr int kMostNamed = 10;  // characters the page lacks named one by one, per text

// A LF, with a CR before it unless the text has one there already.
void AppendLineEnd(std::string& out) {
  if (out.empty() || out.back() != '\r') out += '\r';
  out += '\n';
}

// "U+2554" for one valid UTF-8 character.
std::string CodePoint(std::string_view character) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(character[i]); };
  const size_t n = character.size();
  unsigned value = n == 1 ? byte(0) : byte(0) & (0x7F >> n);
  for (size_t i = 1; i < n; ++i) value = (value << 6) | (byte(i) & 0x3F);
  char text[16];
  snprintf(text, sizeof text, "U+%04X", value);
  return text;
}

// Where byte `at` of `text` stands: its line and its column in bytes, both from 1.
SourcePosition PositionOf(std::string_view text, size_t at) {
  const std::string_view before = text.substr(0, at);
  const size_t line_start = before.rfind('\n');
  int line = 1;
  for (char c : before) line += c == '\n';
  const size_t column = line_start == std::string_view::npos ? at : at - line_start - 1;
  return {line, static_cast<int>(column) + 1};
}

// `text` (valid UTF-8) in `page` with CR LF line ends, or empty after naming each character
// the page lacks.
std::optional<std::string> Converted(std::string_view text, const CodePage& page,
                                     const std::string& note, Diagnostics& d) {
  std::string out;
  int missing = 0;
  for (size_t at = 0; at < text.size();) {
    if (text[at] == '\n') {
      AppendLineEnd(out);
      ++at;
      continue;
    }
    const std::string_view character = text.substr(at, Utf8ValidSequence(text, at));
    if (const std::optional<char> byte = page.Encode(character)) {
      out += *byte;
    } else if (++missing <= kMostNamed) {
      d.Error(PositionOf(text, at),
              "the character '" + std::string(character) + "' (" + CodePoint(character) +
                  ") is not in code page " + std::to_string(page.number()),
              note);
    }
    at += character.size();
  }
  if (missing > kMostNamed) {
    d.Note(std::to_string(missing - kMostNamed) +
           " more characters of the text are not in code page " + std::to_string(page.number()) +
           " either");
  }
  if (missing != 0) return std::nullopt;
  return out;
}

// A text that is not UTF-8, taken as bytes of the page already: only its line ends change.
std::string KeptBytes(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') {
      AppendLineEnd(out);
    } else {
      out += c;
    }
  }
  return out;
}

// The bytes the console shows for the source `bytes`, or empty after an error in `d`.
std::optional<std::string> ShownBytes(std::string_view bytes, const CodePage& page,
                                      const std::string& shown_by, Diagnostics& d) {
  bytes = bytes.substr(0, std::min(bytes.find(kEndOfFile), bytes.size()));
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(sizeof kByteOrderMark - 1);
  const std::string page_name = "code page " + std::to_string(page.number());
  const size_t bad = FirstInvalidUtf8Byte(bytes);
  if (bad != std::string_view::npos) {
    char hex[8];
    snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(bytes[bad]));
    d.Note(PositionOf(bytes, bad), "byte " + std::string(hex) +
                                       " is not UTF-8: the text, shown by " + shown_by +
                                       ", is taken as " + page_name +
                                       " already and keeps its bytes (line ends CR LF); save it "
                                       "as UTF-8 to have it converted, or add AS_IS to keep "
                                       "every byte");
    return KeptBytes(bytes);
  }
  d.SetSource(bytes);
  return Converted(bytes, page,
                   "the text is shown by " + shown_by + " in " + page_name +
                       ": use a character the page has, name another with a CODEPAGE line "
                       "above it, or add AS_IS to show the file's bytes as they are",
                   d);
}

// The source's path as a message names it: below the script's folder, without "./".
std::string ShownPath(const Script& script, const Instruction& in) {
  const std::string path = SourcePath(script, in);
  return path.starts_with("./") ? path.substr(2) : path;
}

}  // namespace

std::string SourcePath(const Script& script, const Instruction& in) {
  return in.source.starts_with('/') ? in.source : script.folder + "/" + in.source;
}

int ConvertConsoleTexts(Script& script, const Diagnostics& script_messages) {
  int errors = 0;
  for (Instruction& in : script.instructions) {
    if (in.opcode != script::OP_FILE || in.as_is || in.tree ||
        !platform::EqualsIgnoringCase(in.operand.c_str(), "CON"))
      continue;
    std::string error;
    const std::optional<InputFile> file = ReadInputFile(SourcePath(script, in), error);
    const std::optional<CodePage> page = CodePage::Open(in.code_page);
    if (!file || !page) continue;  // the checks name a source that cannot be read
    Diagnostics d(ShownPath(script, in));
    const std::string shown_by = script_messages.file() + ":" + std::to_string(in.at.line);
    in.console_bytes = ShownBytes(
        std::string_view(reinterpret_cast<const char*>(file->bytes.data()), file->bytes.size()),
        *page, shown_by, d);
    errors += d.errors();
  }
  return errors;
}

}  // namespace vyn::pack
