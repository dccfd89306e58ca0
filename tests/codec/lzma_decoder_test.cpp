// The LZMA method's decoder: the properties byte and the entry's checks, each corrupt case
// on a small block that shows it (streams from liblzma's encoder: with an end marker, with a
// preset dictionary the block does not have, cut), and the worked example of docs/format.md.
#include "codec/decode/lzma_decoder.h"

#include <gtest/gtest.h>
#include <lzma.h>

#include <string>
#include <vector>

#include "codec/block_format.h"
#include "codec/encode/lzma_block.h"

namespace vyn::codec {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

// BlockDecoder with a full work area and capacity, the expanded length given.
int Decode(const Bytes& block, size_t expanded, Bytes* out = nullptr,
           uint16_t work_size = kWorkAreaSize) {
  static std::vector<uint16_t> work(kWorkAreaSize / 2);
  Bytes output(kBlockSize, 0);
  const int r = BlockDecoder(output.data(), static_cast<uint16_t>(kBlockSize), block.data(),
                             static_cast<uint16_t>(block.size()), work.data(), work_size,
                             static_cast<uint16_t>(expanded));
  if (out != nullptr) out->assign(output.begin(), output.begin() + (r > 0 ? r : 0));
  return r;
}

// liblzma's raw LZMA1 encoder, lc 3 lp 0 pb 2, with an end marker or a preset dictionary.
Bytes Liblzma(const Bytes& data, bool end_marker, const Bytes& dictionary = {}) {
  lzma_options_lzma options;
  lzma_lzma_preset(&options, 6);
  options.dict_size = 64 * 1024;
  options.ext_flags = end_marker ? LZMA_LZMA1EXT_ALLOW_EOPM : 0;
  if (!dictionary.empty()) {
    options.preset_dict = dictionary.data();
    options.preset_dict_size = static_cast<uint32_t>(dictionary.size());
  }
  const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  Bytes out(data.size() + 256);
  size_t out_pos = 0;
  EXPECT_EQ(lzma_raw_buffer_encode(filters, nullptr, data.data(), data.size(), out.data(), &out_pos,
                                   out.size()),
            LZMA_OK);
  out.resize(out_pos);
  out.insert(out.begin(), {kLzmaMethodByte, LzmaPropertiesByte({3, 0, 2})});
  return out;
}

// "abcabcabcabc" at lc 0 lp 0 pb 0: three literals and a match of 9 at distance 3.
Bytes ExampleBlock() {
  return {0x03, 0x00, 0x00, 0x30, 0x99, 0xAB, 0xDA, 0xF3, 0x30, 0xD7, 0x00};
}

TEST(LzmaDecoder, TheWorkedExampleOfTheFormatDocumentDecodes) {
  const Bytes block = ExampleBlock();
  Bytes out;
  EXPECT_EQ(Decode(block, 12, &out), 12);
  EXPECT_EQ(out, Text("abcabcabcabc"));
}

TEST(LzmaDecoder, ThePropertiesByteIsAcceptedWhenPbIsAtMost4AndLcPlusLpAtMost3) {
  struct Case {
    unsigned byte;
    unsigned need;  // 0: not accepted
  };
  const Case cases[] = {
      {0, 2 * (1846 + 0x300)},     // lc 0 lp 0 pb 0
      {3, 2 * (1846 + 0x1800)},    // lc 3: 15,980 bytes, the most
      {27, 2 * (1846 + 0x1800)},   // lp 3
      {183, 2 * (1846 + 0x1800)},  // lc 3 lp 0 pb 4
      {4, 0},                      // lc 4
      {28, 0},                     // lc 1 lp 3
      {36, 0},                     // lp 4
      {225, 0},                    // pb 5
      {255, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(LzmaWorkAreaNeed(c.byte), c.need) << c.byte;
  EXPECT_EQ(kLzmaMaxWorkArea, 15980u);
  EXPECT_GE(kWorkAreaSize, kLzmaMaxWorkArea);
}

TEST(LzmaDecoder, TheEntryChecksComeInTheirOrder) {
  Bytes block = {0x03, 0x5D, 0x00, 0x30, 0x99, 0xAB,
                 0xDA, 0xF3, 0x30, 0xD7, 0x00};  // lc 3 lp 0 pb 2
  // Every property set decodes in a work area of the models alone (3,692 bytes), the
  // literals' probabilities then on the stack.
  EXPECT_EQ(Decode(block, 12, nullptr, 3691), DECODE_WORK_TOO_SMALL);
  EXPECT_NE(Decode(block, 12, nullptr, 3692), DECODE_WORK_TOO_SMALL);
  EXPECT_NE(Decode(block, 12, nullptr, 15980), DECODE_WORK_TOO_SMALL);
  block[1] = 0;  // lc 0 lp 0 pb 0: 5,228 bytes hold them all
  const uint16_t works[] = {3691, 3692, 5227, 5228};
  for (const uint16_t work : works) {
    EXPECT_EQ(Decode(block, 12, nullptr, work), work < 3692 ? DECODE_WORK_TOO_SMALL : 12) << work;
  }
  for (unsigned bad : {4u, 225u}) {
    block[1] = static_cast<uint8_t>(bad);
    EXPECT_EQ(Decode(block, 12, nullptr, 0), DECODE_UNKNOWN_METHOD) << bad;
  }
  // Method code 3 with any other bit of byte 0 set stays unknown.
  for (unsigned first : {0x0Bu, 0x13u, 0x83u}) {
    Bytes other = ExampleBlock();
    other[0] = static_cast<uint8_t>(first);
    EXPECT_EQ(Decode(other, 12), DECODE_UNKNOWN_METHOD) << first;
  }
  Bytes long_block = ExampleBlock();
  long_block.resize(65001);
  EXPECT_EQ(Decode(long_block, 12), DECODE_INPUT_TOO_LONG);
  long_block.resize(65000);
  EXPECT_EQ(Decode(long_block, 12), 12);  // the bytes after the last symbol are never read
}

TEST(LzmaDecoder, EachCorruptCaseIsCorrupt) {
  const Bytes data = Text("Vyn installs files; Vyn installs files again, and once more: Vyn.");
  const Bytes plain = Liblzma(data, false);
  const Bytes marked = Liblzma(data, true);
  // The flush's last bytes are never needed: cut the block to one byte less than it needs.
  Bytes cut = plain;
  while (Decode(cut, data.size()) == static_cast<int>(data.size())) cut.resize(cut.size() - 1);
  EXPECT_GE(cut.size() + 5, plain.size());  // at most the flush's four bytes were not needed
  Bytes first_nonzero = plain;
  first_nonzero[2] = 1;
  const Bytes short_head = {0x03, 0x5D, 0x00, 0x30, 0x99, 0xAB};
  const Bytes outside = Liblzma(data, false, Text("files; Vyn installs "));  // reaches before
  struct Case {
    const char* name;
    const Bytes& block;
    size_t expanded;
    int result;
  };
  const Case cases[] = {
      {"the block as encoded", plain, data.size(), static_cast<int>(data.size())},
      {"an end marker right after the expanded length", marked, data.size(),
       static_cast<int>(data.size())},
      {"fewer bytes wanted: the rest is never read", plain, 20, 20},
      {"the first initial byte is not 0", first_nonzero, data.size(), DECODE_CORRUPT},
      {"an end marker before the expanded length", marked, data.size() + 1, DECODE_CORRUPT},
      {"a stream that needs a byte past its end", cut, data.size(), DECODE_CORRUPT},
      {"a distance beyond the bytes produced", outside, data.size(), DECODE_CORRUPT},
      {"fewer than the five initial bytes", short_head, 1, DECODE_CORRUPT},
      {"an expanded length above the capacity", plain, kBlockSize + 1, DECODE_CORRUPT},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.block, c.expanded), c.result) << c.name;
  Bytes out;
  ASSERT_EQ(Decode(marked, data.size(), &out), static_cast<int>(data.size()));
  EXPECT_EQ(out, data);
}

TEST(LzmaDecoder, AMatchThatWouldPassTheExpandedLengthIsCorrupt) {
  const Bytes runs(300, 'a');  // a literal, then matches of up to 273 bytes
  const Bytes block = Liblzma(runs, false);
  EXPECT_EQ(Decode(block, 300), 300);
  for (size_t expanded : {2u, 100u, 299u})
    EXPECT_EQ(Decode(block, expanded), DECODE_CORRUPT) << expanded;
  EXPECT_EQ(Decode(block, 1), 1);  // the literal alone
}

TEST(LzmaDecoder, EveryPropertySetRoundTripsThroughTheEncoder) {
  Bytes data;
  for (unsigned i = 0; i < 20000; ++i)
    data.push_back(static_cast<uint8_t>((i * i >> 5) ^ (i % 7 == 0 ? i : 0)));
  for (const LzmaTrial& trial : LzmaTrialsOf(EncodeLevel::kMax)) {
    Bytes block, out;
    ASSERT_TRUE(EncodeLzmaTrial(data.data(), data.size(), trial, block));
    EXPECT_EQ(block[1], LzmaPropertiesByte(trial.properties));
    EXPECT_EQ(Decode(block, data.size(), &out), static_cast<int>(data.size()));
    EXPECT_EQ(out, data);
  }
}

}  // namespace
}  // namespace vyn::codec

namespace vyn::codec {
namespace {

TEST(LzmaEncoder, TheDosStubsWorkAreaKeepsBlocksToWhatItHolds) {
  struct Case {
    LzmaProperties set, fitted;
  };
  const Case cases[] = {{{3, 0, 0}, {1, 0, 0}},
                        {{3, 0, 2}, {1, 0, 2}},
                        {{0, 2, 2}, {0, 1, 2}},
                        {{1, 0, 0}, {1, 0, 0}},
                        {{0, 0, 4}, {0, 0, 4}}};
  for (const Case& c : cases) {
    const LzmaTrial fitted = FitToWorkArea({c.set, 6}, kClassicWorkAreaSize);
    EXPECT_EQ(LzmaPropertiesByte(fitted.properties), LzmaPropertiesByte(c.fitted));
    EXPECT_EQ(LzmaPropertiesByte(FitToWorkArea({c.set, 6}, kWorkAreaSize).properties),
              LzmaPropertiesByte(c.set));
  }
  // Every level's blocks for a DOS stub decode in its 7,168 bytes.
  Bytes data;
  for (unsigned i = 0; i < 9000; ++i)
    data.push_back(static_cast<uint8_t>("Vyn DOS stub "[i % 13] + i / 900));
  MethodChoice dos;
  dos.work_area = static_cast<uint16_t>(kClassicWorkAreaSize);
  EncoderStateHandle state = MakeEncoderState();
  for (EncodeLevel level : {EncodeLevel::kFast, EncodeLevel::kDefault, EncodeLevel::kMax}) {
    Bytes block, out;
    EncodeBlock(*state, data.data(), data.size(), kMethodLzma, level, block, dos);
    ASSERT_EQ(block[0], kLzmaMethodByte);
    EXPECT_LE(LzmaWorkAreaNeed(block[1]), kClassicWorkAreaSize);
    EXPECT_EQ(Decode(block, data.size(), &out, kClassicWorkAreaSize),
              static_cast<int>(data.size()));
    EXPECT_EQ(out, data);
  }
}

}  // namespace
}  // namespace vyn::codec
