// DOS code pages: the Unicode characters that bytes 128-255 stand for, so that a UTF-8
// terminal shows package texts as a DOS screen would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vyn::platform {

// The upper half of a code page, or nullptr when the page is not known (437 and 850 are).
const uint16_t* CodePageUpperHalf(int code_page);

// Appends the UTF-8 form of `bytes`, bytes below 128 unchanged.
void AppendUtf8(const uint16_t* upper_half, const uint8_t* bytes, size_t count, std::string& out);

}  // namespace vyn::platform
