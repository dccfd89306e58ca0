// DECODE.EXE: the installer's block decoder as 16-bit code, on the buffers the installer
// gives it (near output and work area, the input in its own far segment). Reads BLOCK.BIN
// (expanded length as a 16-bit word, then the stored bytes), writes OUT.BIN and prints
// "result=N". The DOSBox test feeds it blocks of every method and checks the bytes. With
// VYN_DECODE_TIMES=N in the environment it decodes the block N times, for timing the
// decoder in DOSBox: the difference between two counts is the decoding alone.
#include <cstdint>

#include "codec/block_format.h"
#include "platform/dos_runtime/far_pointer.h"
#include "platform/dos_runtime/int21.h"
#include "platform/dos_runtime/program.h"

namespace dos = vyn::dos;
namespace codec = vyn::codec;

namespace {

uint8_t output[codec::kBlockSize];
alignas(4) uint8_t work_area[vyn::kSuppliedWorkArea];

void Put(const char* text) {
  uint16_t n = 0;
  while (text[n]) ++n;
  dos::WriteHandle(1, text, n);
}

void PutNumber(int value) {
  char digits[8];
  int i = sizeof(digits);
  bool negative = value < 0;
  unsigned magnitude = negative ? static_cast<unsigned>(-value) : static_cast<unsigned>(value);
  do {
    digits[--i] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  if (negative) digits[--i] = '-';
  dos::WriteHandle(1, digits + i, static_cast<uint16_t>(sizeof(digits) - i));
}

// Reads BLOCK.BIN into the far segment; returns the stored length, expanded in *expanded.
int ReadBlock(uint16_t segment, uint16_t* expanded) {
  dos::DosResult file = dos::OpenFile("BLOCK.BIN", dos::kOpenRead);
  if (file.failed) return -1;
  dos::DosResult head = dos::ReadHandle(file.value, expanded, 2);
  dos::DosResult body = dos::ReadHandleFar(file.value, segment, 0, codec::kInputBufferSize);
  dos::CloseHandle(file.value);
  return head.failed || head.value != 2 || body.failed ? -1 : body.value;
}

// VYN_DECODE_TIMES as a number, 1 when unset.
unsigned DecodeTimes() {
  char text[8];
  if (!dos::GetEnvironmentVariable("VYN_DECODE_TIMES", text, sizeof(text))) return 1;
  unsigned times = 0;
  for (const char* c = text; *c >= '0' && *c <= '9'; ++c) times = times * 10 + (*c - '0');
  return times == 0 ? 1 : times;
}

}  // namespace

int main() {
  constexpr uint16_t kParagraphs = (codec::kInputBufferSize + 15) / 16;
  uint16_t segment = dos::AllocateFarSegment(kParagraphs);
  uint16_t expanded = 0;
  int stored = segment ? ReadBlock(segment, &expanded) : -1;
  if (stored < 0) return Put("result=(no block)\r\n"), 1;
  auto* input = reinterpret_cast<vyn::InputBytes>(0);
  int result = 0;
  for (unsigned n = DecodeTimes(); n != 0; --n) {
    result = codec::BlockDecoder(output, expanded, input, static_cast<uint16_t>(stored), work_area,
                                 sizeof(work_area));
  }
  Put("result=");
  PutNumber(result);
  Put("\r\n");
  if (result <= 0) return 1;
  dos::DosResult file = dos::CreateFile("OUT.BIN", 0);
  dos::WriteHandle(file.value, output, static_cast<uint16_t>(result));
  dos::CloseHandle(file.value);
  return 0;
}
