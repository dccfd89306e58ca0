// Listing mode (/V): one line per instruction, nothing installed, nothing asked.
#pragma once

#include <cstddef>

namespace vyn::script {

// Each byte of an operand becomes at most this many in its listed form (\xHH).
inline constexpr size_t kEscapedBytes = 4;

// `text` into `out` with each control byte (below 0x20, and 0x7F) as \xHH; `out` holds
// kEscapedBytes for each byte of `text` and the zero.
void EscapeControlBytes(const char* text, char* out);

// `file_line`: the format of a file line's name, the opcode table's ("%-13s") when null;
// vynpack's list widens it for names longer than the installer's 13 columns.
[[noreturn]] void ListScript(const char* file_line = nullptr);

}  // namespace vyn::script
