// The deflate method through BlockDecoder on streams written bit by bit: stored, fixed and
// dynamic blocks that decode, and one table of streams that each break one rule and must be
// corrupt. The dispatch of byte 0 (exactly 0x02) and the entry checks for the method.
#include "codec/decode/deflate_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec/block_format.h"

namespace vyn::codec {
namespace {

using Bytes = std::vector<uint8_t>;

// Bits least significant first; a Huffman code goes most significant bit first.
struct Stream {
  Bytes bytes{kDeflateMethodByte};
  unsigned used = 8;  // bits of the last byte in use
  Stream& Bits(unsigned value, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
      if (used == 8) bytes.push_back(0), used = 0;
      bytes.back() |= static_cast<uint8_t>(((value >> i) & 1u) << used++);
    }
    return *this;
  }
  Stream& Code(unsigned code, unsigned length) {
    for (unsigned i = length; i-- > 0;) Bits((code >> i) & 1u, 1);
    return *this;
  }
  Stream& Byte(uint8_t b) { return Bits(b, 8); }
};

// Canonical codes for `lengths`, as the format assigns them.
std::vector<unsigned> CanonicalCodes(const std::vector<unsigned>& lengths) {
  std::vector<unsigned> codes(lengths.size());
  unsigned code = 0;
  for (unsigned length = 1; length <= 15; code <<= 1, ++length) {
    for (size_t s = 0; s < lengths.size(); ++s) {
      if (lengths[s] == length) codes[s] = code++;
    }
  }
  return codes;
}

// Fixed-code symbols.
void FixedLiteral(Stream& s, unsigned symbol) {
  if (symbol < 144)
    s.Code(0x30 + symbol, 8);
  else if (symbol < 256)
    s.Code(0x190 + symbol - 144, 9);
  else if (symbol < 280)
    s.Code(symbol - 256, 7);
  else
    s.Code(0xC0 + symbol - 280, 8);
}

// A dynamic header whose code-length code gives the 16 symbols `alphabet` 4 bits each, and
// sends `sequence` (code-length symbols with their extra bits) for HLIT and HDIST codes.
struct LengthItem {
  unsigned symbol;
  unsigned extra = 0;
};
constexpr unsigned kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

void DynamicHeader(Stream& s, unsigned hlit, unsigned hdist, const std::vector<unsigned>& alphabet,
                   const std::vector<LengthItem>& sequence) {
  s.Bits(hlit - 257, 5).Bits(hdist - 1, 5).Bits(19 - 4, 4);
  std::vector<unsigned> clen(19, 0);
  for (unsigned symbol : alphabet) clen[symbol] = 4;
  for (unsigned i : kOrder) s.Bits(clen[i], 3);
  const std::vector<unsigned> codes = CanonicalCodes(clen);
  for (const LengthItem& item : sequence) {
    s.Code(codes[item.symbol], clen[item.symbol]);
    if (item.symbol == 16) s.Bits(item.extra, 2);
    if (item.symbol == 17) s.Bits(item.extra, 3);
    if (item.symbol == 18) s.Bits(item.extra, 7);
  }
}

const std::vector<unsigned> kLengthsAlphabet = {0, 1, 2,  3,  4,  5,  6,  7,
                                                8, 9, 10, 11, 12, 13, 14, 15};
const std::vector<unsigned> kRepeatAlphabet = {0, 1, 2,  3,  4,  5,  6,  7,
                                               8, 9, 10, 11, 12, 16, 17, 18};

// Lengths for a dynamic block: 'a' and 'b' and 256 two bits each, length symbol 257 two bits
// (a complete code), and the given distance lengths.
std::vector<LengthItem> Sequence(unsigned hlit, const std::vector<unsigned>& distance_lengths) {
  std::vector<LengthItem> items;
  for (unsigned s = 0; s < hlit; ++s) {
    items.push_back({s == 'a' || s == 'b' || s == 256 || s == 257 ? 2u : 0u});
  }
  for (unsigned l : distance_lengths) items.push_back({l});
  return items;
}

struct Result {
  int code;
  std::string output;
};

Result Decode(const Bytes& block, uint16_t capacity = 100,
              uint16_t work_size = static_cast<uint16_t>(kWorkAreaSize)) {
  std::vector<uint16_t> work(kWorkAreaSize / 2);
  Bytes out(capacity + 1u, 0);
  const int code = BlockDecoder(out.data(), capacity, block.data(),
                                static_cast<uint16_t>(block.size()), work.data(), work_size);
  return {code, code > 0 ? std::string(out.begin(), out.begin() + code) : std::string()};
}

Stream StoredAbc() {
  Stream s;
  s.Bits(1, 1).Bits(0, 2).Bits(0, 5);  // final, stored, to the byte boundary
  for (uint8_t b : Bytes{0x03, 0x00, 0xFC, 0xFF, 'a', 'b', 'c'}) s.Byte(b);
  return s;
}

// "ab", then length 3 at distance 2 with the lengths of `Sequence` and one distance code.
Stream DynamicAbabab(const std::vector<unsigned>& distance_lengths, unsigned distance_code) {
  Stream s;
  s.Bits(1, 1).Bits(2, 2);
  DynamicHeader(s, 258, static_cast<unsigned>(distance_lengths.size()), kLengthsAlphabet,
                Sequence(258, distance_lengths));
  // litlen codes: 'a' 00, 'b' 01, 256 10, 257 11
  s.Code(0, 2).Code(1, 2).Code(3, 2);
  const std::vector<unsigned> d = CanonicalCodes(distance_lengths);
  s.Code(d[distance_code], distance_lengths[distance_code]);
  return s.Code(2, 2);
}

TEST(DeflateMethod, StoredFixedAndDynamicBlocksDecode) {
  EXPECT_EQ(Decode(StoredAbc().bytes).output, "abc");
  // the worked example of docs/format.md
  EXPECT_EQ(Decode({0x02, 0x4B, 0x4C, 0x4A, 0x86, 0x20, 0x00}).output, "abcabcabc");
  Stream fixed;  // "xy", then length 6 at distance 2, then 'z', in a non-final then final block
  fixed.Bits(0, 1).Bits(1, 2);
  FixedLiteral(fixed, 'x');
  FixedLiteral(fixed, 'y');
  FixedLiteral(fixed, 256);
  fixed.Bits(1, 1).Bits(1, 2);
  FixedLiteral(fixed, 260);  // length 6
  fixed.Code(1, 5);          // distance 2
  FixedLiteral(fixed, 'z');
  FixedLiteral(fixed, 256);
  EXPECT_EQ(Decode(fixed.bytes).output, "xyxyxyxyz");
  // two distance codes of one bit; the match takes distance code 1 (distance 2)
  EXPECT_EQ(Decode(DynamicAbabab({1, 1}, 1).bytes).output, "ababa");
}

TEST(DeflateMethod, PaddingAndTrailingBytesAfterTheFinalBlockAreIgnored) {
  Stream s = StoredAbc();
  s.bytes.push_back(0xFF);
  EXPECT_EQ(Decode(s.bytes).output, "abc");
  Stream fixed;
  fixed.Bits(1, 1).Bits(1, 2);
  FixedLiteral(fixed, 'q');
  FixedLiteral(fixed, 256);
  fixed.Bits(0x7F, 7);  // the rest of the last byte set
  EXPECT_EQ(Decode(fixed.bytes).output, "q");
}

TEST(DeflateMethod, OneDistanceCodeOfOneBitOrNoneIsAValidCode) {
  EXPECT_EQ(Decode(DynamicAbabab({1}, 0).bytes).output, "abbbb");  // distance 1
  Stream none;  // a literal-only block with HDIST = 1 and its length 0
  none.Bits(1, 1).Bits(2, 2);
  DynamicHeader(none, 258, 1, kLengthsAlphabet, Sequence(258, {0}));
  none.Code(0, 2).Code(2, 2);
  EXPECT_EQ(Decode(none.bytes).output, "a");
}

TEST(DeflateMethod, ExactlyCapacityBytesDecodeAndOneMoreIsCorrupt) {
  EXPECT_EQ(Decode(StoredAbc().bytes, 3).code, 3);
  EXPECT_EQ(Decode(StoredAbc().bytes, 2).code, DECODE_CORRUPT);
  EXPECT_EQ(Decode(DynamicAbabab({1, 1}, 1).bytes, 5).code, 5);
  EXPECT_EQ(Decode(DynamicAbabab({1, 1}, 1).bytes, 4).code, DECODE_CORRUPT);
}

struct CorruptCase {
  const char* name;
  Bytes block;
};

std::vector<CorruptCase> CorruptCases() {
  std::vector<CorruptCase> cases;
  auto add = [&](const char* name, const Stream& s) { cases.push_back({name, s.bytes}); };
  {
    Stream s;
    s.Bits(1, 1).Bits(3, 2).Bits(0, 13);
    add("block type 3", s);
  }
  {
    Stream s;
    s.Bits(1, 1).Bits(0, 7);
    for (uint8_t b : Bytes{0x03, 0x00, 0xFC, 0xFE, 'a', 'b', 'c'}) s.Byte(b);
    add("stored LEN and NLEN that do not match", s);
  }
  {
    Stream s = StoredAbc();
    s.bytes.pop_back();
    add("stored block cut short", s);
  }
  {
    Stream s;
    s.Bits(0, 1).Bits(1, 2);
    FixedLiteral(s, 'a');
    FixedLiteral(s, 256);
    add("no final block", s);
  }
  {
    Stream s;
    s.Bits(1, 1).Bits(1, 2);
    FixedLiteral(s, 'a');
    add("final block without its end-of-block code", s);
  }
  {
    Stream s;
    s.Bits(1, 1).Bits(1, 2);
    FixedLiteral(s, 'a');
    FixedLiteral(s, 257);
    s.Code(1, 5);  // distance 2 after one byte
    FixedLiteral(s, 256);
    add("distance beyond the bytes produced", s);
  }
  for (unsigned symbol : {286u, 287u}) {
    Stream s;
    s.Bits(1, 1).Bits(1, 2);
    FixedLiteral(s, symbol);
    FixedLiteral(s, 256);
    add(symbol == 286 ? "fixed length symbol 286" : "fixed length symbol 287", s);
  }
  {
    Stream s;
    s.Bits(1, 1).Bits(1, 2);
    FixedLiteral(s, 'a');
    FixedLiteral(s, 257);
    s.Code(30, 5);
    FixedLiteral(s, 256);
    add("fixed distance symbol 30", s);
  }
  {
    Stream s;
    s.Bits(1, 1).Bits(2, 2);
    DynamicHeader(s, 287, 2, kLengthsAlphabet, Sequence(287, {1, 1}));
    s.Code(0, 2).Code(2, 2);  // 'a', end of block: valid but for HLIT
    add("more than 286 literal/length codes", s);
  }
  {
    Stream s;
    const std::vector<unsigned> lengths(32, 5);  // a complete code of 32 distance codes
    s.Bits(1, 1).Bits(2, 2);
    DynamicHeader(s, 258, 32, kLengthsAlphabet, Sequence(258, lengths));
    s.Code(0, 2).Code(2, 2);
    add("more than 30 distance codes", s);
  }
  add("two distance codes of one bit and one of two (over-subscribed)",
      DynamicAbabab({1, 1, 2}, 1));
  add("one distance code of two bits (incomplete)", DynamicAbabab({2}, 0));
  add("two distance codes of two bits (incomplete)", DynamicAbabab({2, 2}, 0));
  {
    Stream s;  // 'a', then a match whose distance takes the unused one-bit string
    s.Bits(1, 1).Bits(2, 2);
    DynamicHeader(s, 258, 1, kLengthsAlphabet, Sequence(258, {1}));
    s.Code(0, 2).Code(3, 2).Code(1, 1).Code(2, 2);
    add("the unused bit string of a one-code distance code", s);
  }
  {
    Stream s;
    s.Bits(1, 1).Bits(2, 2);
    std::vector<LengthItem> seq = Sequence(258, {1, 1});
    seq['c'].symbol = 2;  // a fifth code of two bits beside 'a', 'b', 256 and 257
    DynamicHeader(s, 258, 2, kLengthsAlphabet, seq);
    add("over-subscribed literal/length code", s);
  }
  {
    Stream s;
    s.Bits(1, 1).Bits(2, 2);
    std::vector<LengthItem> seq = Sequence(258, {1, 1});
    seq[257].symbol = 3;  // 257 takes three bits: incomplete
    DynamicHeader(s, 258, 2, kLengthsAlphabet, seq);
    add("incomplete literal/length code", s);
  }
  {
    Stream s;
    s.Bits(1, 1).Bits(2, 2);
    DynamicHeader(s, 258, 2, kRepeatAlphabet, {{16, 0}});
    add("repeat of the previous length with none before", s);
  }
  {
    Stream s;
    s.Bits(1, 1).Bits(2, 2);
    std::vector<LengthItem> seq = {{18, 127}, {18, 127}, {17, 7}};  // 138 + 138 + 10 > 260
    DynamicHeader(s, 258, 2, kRepeatAlphabet, seq);
    add("zeros repeated past the last length", s);
  }
  {
    Stream s;
    s.Bits(1, 1).Bits(2, 2).Bits(258 - 257, 5).Bits(1, 5).Bits(19 - 4, 4);
    for (unsigned i = 0; i < 19; ++i) s.Bits(1, 3);  // 19 codes of one bit
    add("over-subscribed code-length code", s);
  }
  {
    Stream s;
    s.Bits(1, 1).Bits(2, 2).Bits(258 - 257, 5).Bits(1, 5).Bits(19 - 4, 4);
    for (unsigned i = 0; i < 19; ++i) s.Bits(i < 3 ? 2 : 0, 3);  // three codes of two bits
    add("incomplete code-length code", s);
  }
  return cases;
}

TEST(DeflateMethod, EachBrokenRuleIsCorrupt) {
  for (const CorruptCase& c : CorruptCases()) {
    EXPECT_EQ(Decode(c.block).code, DECODE_CORRUPT) << c.name;
  }
}

TEST(DeflateMethod, OnlyTheWholeByte0x02SelectsTheMethod) {
  Bytes block = StoredAbc().bytes;
  for (uint8_t first : Bytes{0x0A, 0x12, 0x22, 0x42, 0x82, 0xFA, 0x0B, 0x00, 0x01}) {
    block[0] = first;
    EXPECT_EQ(Decode(block).code, DECODE_UNKNOWN_METHOD) << int{first};
  }
}

TEST(DeflateMethod, EntryChecksComeBeforeTheStreamInTheirOrder) {
  const Bytes block = StoredAbc().bytes;
  EXPECT_EQ(Decode(block, 100, kDeflateWorkSize).code, 3);
  EXPECT_EQ(Decode(block, 100, kDeflateWorkSize - 1).code, DECODE_WORK_TOO_SMALL);
  Bytes long_block = block;
  long_block.resize(65001, 0);
  EXPECT_EQ(Decode(long_block).code, DECODE_INPUT_TOO_LONG);
  EXPECT_EQ(Decode(long_block, 100, 0).code, DECODE_WORK_TOO_SMALL);
  long_block.resize(65000);
  EXPECT_EQ(Decode(long_block).code, 3);
}

}  // namespace
}  // namespace vyn::codec
