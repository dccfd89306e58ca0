// Diagnostics: each message written whole; a position's column is turned from bytes into
// characters, and the caret line copies the tabs of the source line so that it lines up.
#include "shared/diagnostics.h"

#include <algorithm>
#include <cstdio>

namespace vyn::pack {
namespace {

// Turns errors, warnings and notes into text on standard error. Errors and warnings are counted
// first, even while messages are held; the text is then built through EmitAt, Emit or Where and
// ends in Write, which prints it at once or, after Hold, keeps it until Release. SetSource has to
// come before a message with a position, since the shown column and the source line are worked out
// when the message is made, not when it is written.
bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Characters before byte `column` (1-based) of `line`, plus 1.
int CharacterColumn(const std::string& line, int column) {
  // UTF-8 continuation bytes add nothing: in "é=x", where é takes two bytes, byte column 4 becomes
  // character column 3. A column past the end adds one for each byte position beyond the line.
  int characters = 1;
  for (size_t i = 0; i + 1 < static_cast<size_t>(column) && i < line.size(); ++i) {
    if (!IsContinuationByte(line[i])) ++characters;
  }
  return characters + std::max(0, column - 1 - static_cast<int>(line.size()));
}

std::string CaretLine(const std::string& line, int column) {
  std::string caret;
  for (size_t i = 0; i + 1 < static_cast<size_t>(column); ++i) {
    // Skipped so that a character of several bytes gets one space, not several.
    if (i < line.size() && IsContinuationByte(line[i])) continue;
    caret += i < line.size() && line[i] == '\t' ? '\t' : ' ';
  }
  return caret + "^";
}

}  // namespace

void Diagnostics::SetSource(std::string_view text) {
  lines_.clear();
  while (!text.empty()) {
    // Without a final newline find gives npos, which min turns into the rest of the text. A
    // newline that ends the text adds no empty line after it.
    const size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines_.emplace_back(line);
    text.remove_prefix(std::min(end + 1, text.size()));
  }
}

void Diagnostics::Write(SourcePosition at, const std::string& text) {
  if (holding_) {
    held_.push_back({at, text});
    return;
  }
  fwrite(text.data(), 1, text.size(), stderr);
  fflush(stderr);
}

void Diagnostics::Release() {
  // Cleared first, because Write would otherwise append to held_ while the loop below walks it.
  holding_ = false;
  std::stable_sort(held_.begin(), held_.end(), [](const HeldMessage& a, const HeldMessage& b) {
    return a.at.line != b.at.line ? a.at.line < b.at.line : a.at.column < b.at.column;
  });
  for (const HeldMessage& message : held_) Write(message.at, message.text);
  held_.clear();
}

void Diagnostics::Emit(const std::string& where, const char* kind, const std::string& message) {
  Write({}, where + ": " + kind + ": " + message + "\n");
}

std::string Diagnostics::Where(SourcePosition at) const {
  const bool known = at.line >= 1 && static_cast<size_t>(at.line) <= lines_.size();
  return file_ + ":" + std::to_string(at.line) + ":" +
         std::to_string(known ? CharacterColumn(lines_[at.line - 1], at.column) : at.column);
}

void Diagnostics::EmitAt(SourcePosition at, const char* kind, const std::string& message,
                         const std::string& note) {
  const bool known = at.line >= 1 && static_cast<size_t>(at.line) <= lines_.size();
  // The conditional yields a temporary string in both cases, which the reference keeps alive to
  // the end of the function.
  const std::string& source = known ? lines_[at.line - 1] : std::string();
  const std::string where = Where(at);
  std::string text = where + ": " + kind + ": " + message + "\n";
  if (known) {
    const std::string number = std::to_string(at.line);
    text += " " + number + " | " + source + "\n";
    text += " " + std::string(number.size(), ' ') + " | " + CaretLine(source, at.column) + "\n";
  }
  // Joined to the same text, so that sorting in Release cannot part the note from its message.
  if (!note.empty()) text += where + ": note: " + note + "\n";
  Write(at, text);
}

void Diagnostics::Error(SourcePosition at, const std::string& message, const std::string& note) {
  ++errors_;
  EmitAt(at, "error", message, note);
}

void Diagnostics::Warning(SourcePosition at, const std::string& message, const std::string& note) {
  ++warnings_;
  EmitAt(at, "warning", message, note);
}

void Diagnostics::Error(const std::string& message) {
  ++errors_;
  Emit(file_, "error", message);
}

void Diagnostics::Warning(const std::string& message) {
  ++warnings_;
  Emit(file_, "warning", message);
}

void Diagnostics::Note(const std::string& message) {
  Emit(file_, "note", message);
}

void Diagnostics::Note(SourcePosition at, const std::string& message) {
  Write(at, Where(at) + ": note: " + message + "\n");
}

}  // namespace vyn::pack
