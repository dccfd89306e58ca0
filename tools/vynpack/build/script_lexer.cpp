// LexLine: one pass over the bytes of a line, columns counted in bytes from 1.
#include "build/script_lexer.h"

#include <cctype>

namespace vyn::pack {
namespace {

constexpr int kLargestByte = 255;

// A quote, # or ; ends a word without a blank before it, so FROM"A.TXT" is a word and a string.
bool EndsWord(char c) {
  return c == ' ' || c == '\t' || c == '"' || c == '#' || c == ';';
}

struct LineCursor {
  std::string_view line;
  size_t at = 0;
  int line_number;
  bool Done() const { return at >= line.size(); }
  // at counts from 0 and columns from 1, hence the one added.
  SourcePosition Here() const { return {line_number, static_cast<int>(at) + 1}; }
};

// Keeps text and columns the same length, so that a later error can point at a single byte. For
// "a""b" at the start of a line the text is a"b and its columns are 2, 4 and 5.
bool LexString(LineCursor& c, Token& token, Diagnostics& d) {
  ++c.at;  // the opening quote
  for (;;) {
    if (c.Done()) {
      d.Error(token.at, "missing closing quote of the string");
      return false;
    }
    if (c.line[c.at] == '"') {
      // A quote that is the line's last byte has no partner and closes the string.
      if (c.at + 1 >= c.line.size() || c.line[c.at + 1] != '"') break;
      ++c.at;  // a doubled quote is one quote
    }
    token.columns.push_back(static_cast<int>(c.at) + 1);
    token.text += c.line[c.at++];
  }
  ++c.at;  // the closing quote
  return true;
}

// Takes everything up to the next word end before judging it, so an error quotes the whole token.
// Since # ends a word, #13#10 gives two tokens.
bool LexCharacter(LineCursor& c, Token& token, Diagnostics& d) {
  const size_t start = c.at++;
  while (!c.Done() && !EndsWord(c.line[c.at])) ++c.at;
  const std::string text(c.line.substr(start, c.at - start));
  // A bare #$ is not taken as hex; its $ then fails the decimal digit test.
  const bool hex = text.size() > 2 && text[1] == '$';
  const std::string digits = text.substr(hex ? 2 : 1);
  // Checking the digits and their number first keeps std::stol from throwing. Bad digits become
  // -1, which the range test below reports together with 0 and values above 255, such as #256.
  bool valid = !digits.empty() && digits.size() <= 3;
  for (char ch : digits) valid = valid && (hex ? isxdigit(ch) : isdigit(ch));
  const long value = valid ? std::stol(digits, nullptr, hex ? 16 : 10) : -1;
  if (value < 1 || value > kLargestByte) {
    d.Error(token.at, "bad character token '" + text + "': expected #1 to #255 or #$01 to #$FF");
    return false;
  }
  token.byte = static_cast<unsigned char>(value);
  return true;
}

}  // namespace

// A blank line or one with only a comment succeeds and adds no tokens.
bool LexLine(std::string_view line, int line_number, std::vector<Token>& tokens,
             Diagnostics& diagnostics) {
  LineCursor c{line, 0, line_number};
  while (!c.Done()) {
    const char ch = line[c.at];
    if (ch == ' ' || ch == '\t') {
      ++c.at;
      continue;
    }
    // A semicolon inside a string never gets here, because LexString has already consumed it.
    if (ch == ';') break;
    Token token{TokenKind::kWord, c.Here(), {}, {}, 0};
    if (ch == '"') {
      token.kind = TokenKind::kString;
      if (!LexString(c, token, diagnostics)) return false;
    } else if (ch == '#') {
      token.kind = TokenKind::kCharacter;
      if (!LexCharacter(c, token, diagnostics)) return false;
    } else {
      while (!c.Done() && !EndsWord(line[c.at])) token.text += line[c.at++];
    }
    tokens.push_back(std::move(token));
  }
  return true;
}

}  // namespace vyn::pack
