// Listing mode (/V): one line per instruction, nothing installed, nothing asked.
#pragma once

#include <cstddef>

namespace vyn::script {

// Each byte of an operand becomes at most this many in its listed form (\xHH).
inline constexpr size_t kEscapedBytes = 4;

// `text` into `out` with each control byte (below 0x20, and 0x7F) as \xHH; `out` holds
// kEscapedBytes for each byte of `text` and the zero.
void EscapeControlBytes(const char* text, char* out);

[[noreturn]] void ListScript();

}  // namespace vyn::script
