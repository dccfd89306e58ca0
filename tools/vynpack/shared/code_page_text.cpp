// CodePage: a pair of iconv descriptors, UTF-8 to "CPnnn" and back.
#include "shared/code_page_text.h"

#include <utility>

namespace vyn::pack {
namespace {

// iconv_open reports failure with this value, and here it also marks a CodePage that owns no
// descriptor.
const iconv_t kNoConversion = reinterpret_cast<iconv_t>(-1);

// One conversion call on a short input; false unless all of it converted.
bool ConvertWhole(iconv_t cd, std::string_view in, std::string& out) {
  // This call puts the descriptor back in its initial state, so that a conversion that failed
  // before cannot affect this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char buffer[16];
  char* in_ptr = const_cast<char*>(in.data());
  size_t in_left = in.size();
  char* out_ptr = buffer;
  size_t out_left = sizeof buffer;
  // Invalid input, a sequence cut short and a result over 16 bytes all end here; `out` is assigned
  // only on success.
  if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<size_t>(-1)) return false;
  if (in_left != 0) return false;
  out.assign(buffer, static_cast<size_t>(out_ptr - buffer));
  return true;
}

}  // namespace

// iconv_open takes the target first, so 437 opens UTF-8 to "CP437" and then the reverse. If the
// second fails, the first is closed by hand because no CodePage owns it yet.
std::optional<CodePage> CodePage::Open(int number) {
  const std::string name = "CP" + std::to_string(number);
  iconv_t to_page = iconv_open(name.c_str(), "UTF-8");
  if (to_page == kNoConversion) return std::nullopt;
  iconv_t from_page = iconv_open("UTF-8", name.c_str());
  if (from_page == kNoConversion) {
    iconv_close(to_page);
    return std::nullopt;
  }
  return CodePage(number, to_page, from_page);
}

// The source is left with kNoConversion in both descriptors, which its destructor skips, so each
// is closed once.
CodePage::CodePage(CodePage&& other) noexcept
    : number_(other.number_),
      to_page_(std::exchange(other.to_page_, kNoConversion)),
      from_page_(std::exchange(other.from_page_, kNoConversion)) {}

// Swapping hands the old descriptors to `other`, whose destructor closes them; moving an object
// onto itself changes nothing.
CodePage& CodePage::operator=(CodePage&& other) noexcept {
  std::swap(number_, other.number_);
  std::swap(to_page_, other.to_page_);
  std::swap(from_page_, other.from_page_);
  return *this;
}

CodePage::~CodePage() {
  if (to_page_ != kNoConversion) iconv_close(to_page_);
  if (from_page_ != kNoConversion) iconv_close(from_page_);
}

std::optional<char> CodePage::Encode(std::string_view utf8_character) const {
  std::string out;
  // Exactly one byte must come out, so an empty input is refused as well as a character the page
  // lacks. In CP437 the two bytes C3 A9 become the single byte 82.
  if (!ConvertWhole(to_page_, utf8_character, out) || out.size() != 1) return std::nullopt;
  return out[0];
}

std::optional<std::string> CodePage::Decode(char byte) const {
  std::string out;
  if (!ConvertWhole(from_page_, std::string_view(&byte, 1), out) || out.empty()) {
    return std::nullopt;
  }
  return out;
}

// Only the lead byte is judged: E2 gives 3, while a continuation byte such as 80 gives 1. The
// result may reach past the end of the text, which the caller has to check.
size_t Utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Bytes of the valid UTF-8 sequence at `at`, 0 when it is not one.
size_t Utf8ValidSequence(std::string_view text, size_t at) {
  // `at` must lie inside the text, because the lead byte is read without a bounds check.
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  // C0 and C1 could only start overlong forms and F5 upwards only values beyond U+10FFFF, so they
  // get 0 like a stray continuation byte.
  const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  }
  const unsigned char second = byte(at + 1);
  // The second byte settles these cases: E0 9F BF would be U+07FF, which fits two bytes, ED A0 80
  // would be U+D800, and F4 90 80 80 would be U+110000.
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
      (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
    return 0;  // overlong, a surrogate, or beyond U+10FFFF
  return length;
}

// Each valid sequence is stepped over whole, so the result is the start of the bad sequence: for
// 61 C3 28 it is 1, not the 2 where the continuation byte is missing. An empty text gives npos.
size_t FirstInvalidUtf8Byte(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const size_t length = Utf8ValidSequence(text, at);
    if (length == 0) return at;
    at += length;
  }
  return std::string::npos;
}

}  // namespace vyn::pack
