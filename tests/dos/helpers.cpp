// HELPERS.EXE: prints "name=XXXXXXXX" for each operation's digest of 64-bit arithmetic done as
// 16-bit code; the DOSBox test compares the lines with the host's native digests.
#include "arithmetic_digest.h"
#include "platform/dos_runtime/int21.h"

namespace {

namespace t = vyn::dos_test;

volatile uint64_t values[t::kEdgeCount];

void Put(const char* text) {
  uint16_t n = 0;
  while (text[n]) ++n;
  vyn::dos::WriteHandle(1, text, n);
}

void PutHex(uint32_t value) {
  char digits[8];
  for (int i = 7; i >= 0; --i, value >>= 4) digits[i] = "0123456789ABCDEF"[value & 15];
  vyn::dos::WriteHandle(1, digits, 8);
}

}  // namespace

int main() {
  for (int i = 0; i < t::kEdgeCount; ++i) values[i] = t::kEdgeValues[i];
  t::Digest digests[t::kOperations];
  t::DigestAll(values, digests);
  for (int op = 0; op < t::kOperations; ++op) {
    Put(t::kOperationNames[op]);
    Put("=");
    PutHex(digests[op].hash);
    Put("\r\n");
  }
  return 0;
}
