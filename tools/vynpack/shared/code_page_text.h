// Texts between the script's UTF-8 and a DOS code page, through the C library's iconv.
// Conversion goes one character at a time so that a character the code page lacks can be
// named with its place; DOS code pages are single-byte and stateless, so nothing is lost.
#pragma once

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

namespace vyn::pack {

inline constexpr int kDefaultCodePage = 437;

class CodePage {
 public:
  // Empty when the C library does not know the code page.
  static std::optional<CodePage> Open(int number);
  CodePage(CodePage&& other) noexcept;
  CodePage& operator=(CodePage&& other) noexcept;
  CodePage(const CodePage&) = delete;
  CodePage& operator=(const CodePage&) = delete;
  ~CodePage();

  int number() const { return number_; }
  // The byte of one UTF-8 character (1 to 4 bytes), or empty when the page lacks it.
  std::optional<char> Encode(std::string_view utf8_character) const;
  // The UTF-8 form of one byte, or empty when the byte has no character in the page.
  std::optional<std::string> Decode(char byte) const;

 private:
  CodePage(int number, iconv_t to_page, iconv_t from_page)
      : number_(number), to_page_(to_page), from_page_(from_page) {}

  int number_;
  iconv_t to_page_;
  iconv_t from_page_;
};

// Length of the UTF-8 sequence that starts with `lead`, 1 for a stray byte.
size_t Utf8SequenceLength(unsigned char lead);

// Bytes of the valid UTF-8 sequence at `at` (1 to 4), 0 when it is none: a stray or
// missing continuation byte, an overlong form, a surrogate or a value beyond U+10FFFF.
size_t Utf8ValidSequence(std::string_view text, size_t at);
// The offset of the first byte of `text` that is not valid UTF-8, or npos.
size_t FirstInvalidUtf8Byte(std::string_view text);

}  // namespace vyn::pack
