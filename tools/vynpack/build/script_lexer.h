// Tokens of one script line:
//   word        a keyword, a number or a method name: up to a blank, quote, # or ;
//   string      "text", a doubled quote standing for one quote; backslashes are plain
//   character   #13 or #$0D, one byte that cannot be typed, joined with strings beside it
// A ; outside a string starts a comment that runs to the end of the line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shared/diagnostics.h"

namespace vyn::pack {

enum class TokenKind { kWord, kString, kCharacter };

struct Token {
  TokenKind kind;
  SourcePosition at;
  std::string text;          // the word, or the string's UTF-8 value with quotes resolved
  std::vector<int> columns;  // string: the column of each byte of `text`
  unsigned char byte = 0;    // character
};

// False after an error (reported); the tokens before it are kept.
bool LexLine(std::string_view line, int line_number, std::vector<Token>& tokens,
             Diagnostics& diagnostics);

}  // namespace vyn::pack
