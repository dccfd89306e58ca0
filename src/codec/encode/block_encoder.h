// The encoder's entry: one block of 1 to 32768 bytes in, the stored bytes of a package
// block out. EncodeBlock always compresses; StoreBlock keeps the compressed form only when
// it is shorter than the data, since a stored length equal to the expanded length marks a
// raw block. Used by the tools; the installer never links it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vyn::codec {

enum class EncodeLevel { kFast, kDefault, kMax };

inline constexpr int kMethodAuto = -1;  // try the four methods, keep the smallest
inline constexpr int kMethodRaw = -2;   // store raw

// Per-thread scratch (hash chains, parse arrays, a second output buffer), about 1.5 MB,
// reused across blocks. One state serves one thread at a time.
struct EncoderState;
using EncoderStateHandle = std::unique_ptr<EncoderState, void (*)(EncoderState*)>;
EncoderStateHandle MakeEncoderState();
// The bytes a state holds now: its tables and the largest buffers it has grown to.
size_t EncoderStateBytes(const EncoderState& state);

// Compresses `length` bytes (1 to 32768) with `method` (0 to 3, or kMethodAuto) into `out`,
// which is cleared first. With kMethodAuto the max level parses for each of the four methods
// and keeps the smallest; the lower levels parse once and keep the smallest of the four
// methods' writings of that parse. BlockDecoder with a capacity of at least `length`
// expands the result back exactly. Always succeeds.
void EncodeBlock(EncoderState& state, const uint8_t* data, size_t length, int method,
                 EncodeLevel level, std::vector<uint8_t>& out);

// The stored bytes of a package block: the compressed form (method 0 to 3, or kMethodAuto as
// EncodeBlock chooses), or the data itself when the compressed form is not shorter than the
// data, or with kMethodRaw. Above the fast level, a block whose bytes are spread evenly and
// that a greedy parse cannot shrink is stored raw without running the optimal parser.
// Returns true when the block is stored raw; a compressed result is always shorter than
// `length`.
bool StoreBlock(EncoderState& state, const uint8_t* data, size_t length, int method,
                EncodeLevel level, std::vector<uint8_t>& out);

}  // namespace vyn::codec
