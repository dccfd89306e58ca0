// ASCII letter case, as DOS compares names: the letters A to Z equal their lower-case
// forms and every other byte must match exactly. Used for switches, labels, CON and NUL,
// file names on the drives, command-line verbs and variable names.
#pragma once

#include <cstddef>

namespace vyn::platform {

inline constexpr char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline constexpr char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Any text whose characters a range-for visits (a std::string in the POSIX platform).
template <class Text>
void UpperCaseAscii(Text& text) {
  for (char& c : text) c = AsciiUpper(c);
}

// A copy of `text` in upper case.
template <class Text>
Text UpperCasedAscii(Text text) {
  UpperCaseAscii(text);
  return text;
}

// Whole zero-terminated strings, both ending at the same place.
inline bool EqualsIgnoringCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (AsciiLower(*a) != AsciiLower(*b)) return false;
    if (*a == '\0') return true;
  }
}

// The first `count` characters of `text` against `prefix`; a shorter text matches nothing.
inline bool StartsWithIgnoringCase(const char* text, const char* prefix, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (AsciiLower(text[i]) != AsciiLower(prefix[i])) return false;  // text's zero stops here
  }
  return true;
}

}  // namespace vyn::platform
