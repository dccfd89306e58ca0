// The encoder's entry: one block of 1 to 32768 bytes in, the stored bytes of a package
// block out. EncodeBlock always compresses; StoreBlock keeps the compressed form only when
// it is shorter than the data, since a stored length equal to the expanded length marks a
// raw block. Used by the tools; the installer never links it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace vyn::codec {

enum class EncodeLevel { kFast, kDefault, kMax };

inline constexpr uint16_t kLzmaMaxWork = 15980;  // the LZMA method's largest work area

inline constexpr int kMethodAuto = -1;  // try the methods a MethodChoice allows, keep the smallest
inline constexpr int kMethodRaw = -2;   // store raw
inline constexpr int kMethodUnknown = -3;  // what MethodOfBlock says of an undecodable block
inline constexpr int kMethodDeflate = 4;   // byte 0 is 0x02, then a raw deflate stream
inline constexpr int kMethodLzma = 5;      // byte 0 is 0x03, the properties, an LZMA stream

struct MethodChoice;

// The methods beyond the classic four (0 to 3), one row each: its number, byte 0 of its
// blocks, its keyword in --method and METHOD, its name in list -v, whether --favor speed
// keeps it (it decodes at unzip's speed), and its encoder, which writes the whole block.
struct ExtraMethod {
  int method;
  uint8_t first_byte;
  const char* keyword;
  const char* listing;
  bool fast_to_decode;
  void (*encode)(const uint8_t* data, size_t length, EncodeLevel level, const MethodChoice& choice,
                 std::vector<uint8_t>& out);
};
std::span<const ExtraMethod> ExtraMethods();
const ExtraMethod* FindExtraMethod(int method);

// The method of a compressed block, from its first byte: 0 to 3, an extra method, or
// kMethodUnknown.
int MethodOfBlock(uint8_t first_byte);

// Which methods kMethodAuto chooses among. Favor::kSpeed keeps the extra methods that decode
// fast (deflate) and raw; classic_only keeps methods 0 to 3, for a stub that predates the
// others (and wins over kSpeed, which then has nothing left to keep).
enum class Favor { kSize, kSpeed };
// work_area: the bytes of work area LZMA's probabilities may take (15,980, all of them, by
// default: every Vyn stub decodes every property set); LZMA keeps to the properties whose
// probabilities fit it, for a stub that decodes only those.
struct MethodChoice {
  Favor favor = Favor::kSize;
  bool classic_only = false;
  uint16_t work_area = kLzmaMaxWork;
};
inline constexpr MethodChoice kEveryMethod{Favor::kSize, false, kLzmaMaxWork};
inline constexpr MethodChoice kClassicMethods{Favor::kSize, true, kLzmaMaxWork};

// Per-thread scratch (hash chains, parse arrays, a second output buffer), about 1.5 MB,
// reused across blocks. One state serves one thread at a time.
struct EncoderState;
using EncoderStateHandle = std::unique_ptr<EncoderState, void (*)(EncoderState*)>;
EncoderStateHandle MakeEncoderState();
// The bytes a state holds now: its tables and the largest buffers it has grown to.
size_t EncoderStateBytes(const EncoderState& state);

// Compresses `length` bytes (1 to 32768) with `method` (0 to 3, an extra method, or
// kMethodAuto) into `out`, which is cleared first. With kMethodAuto the smallest block of the
// methods `choice` allows wins: the extra methods it allows, and the classic four at the max
// level under Favor::kSize (or whenever classic_only), where the max level parses for each
// of them and the lower levels parse once and write that parse with every method.
// BlockDecoder with a capacity of at least `length` (and, for LZMA, the expanded length
// `length`) expands the result back exactly. Always succeeds.
void EncodeBlock(EncoderState& state, const uint8_t* data, size_t length, int method,
                 EncodeLevel level, std::vector<uint8_t>& out,
                 MethodChoice choice = kClassicMethods);

// The stored bytes of a package block: the compressed form (a method, or kMethodAuto as
// EncodeBlock chooses), or the data itself when the compressed form is not shorter than the
// data, or with kMethodRaw. Above the fast level, a block whose bytes are spread evenly and
// that a greedy parse cannot shrink is stored raw without running the optimal parser.
// Returns true when the block is stored raw; a compressed result is always shorter than
// `length`.
bool StoreBlock(EncoderState& state, const uint8_t* data, size_t length, int method,
                EncodeLevel level, std::vector<uint8_t>& out,
                MethodChoice choice = kClassicMethods);

}  // namespace vyn::codec
