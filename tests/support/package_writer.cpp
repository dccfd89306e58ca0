// The package writer: the byte layout of the instruction stream and of file records.
#include "package_writer.h"

#include "codec/checksum.h"
#include "script/opcodes.h"

namespace vyn::testing {

// The length field holds 16 bits, so `bytes` must be at most 65535 long. The checksum runs over
// the copy in `stored`, and an empty input gives a block with length 0.
Block RawBlock(std::string_view bytes) {
  Block block;
  block.expanded_length = static_cast<uint16_t>(bytes.size());
  block.stored.assign(bytes.begin(), bytes.end());
  block.checksum =
      codec::BlockChecksum(block.stored.data(), static_cast<uint16_t>(block.stored.size()));
  return block;
}

// The checksum covers the stored bytes, not their expansion. `expanded_length` is taken on trust,
// so a test can claim a length the data does not expand to.
Block CompressedBlock(uint16_t expanded_length, std::vector<uint8_t> stored) {
  Block block;
  block.expanded_length = expanded_length;
  block.stored = std::move(stored);
  block.checksum =
      codec::BlockChecksum(block.stored.data(), static_cast<uint16_t>(block.stored.size()));
  return block;
}

// Seconds are kept in steps of two, so an odd second is rounded down: 13:45:31 gives 26624 + 1440
// + 15 = 0x6DAF, which reads back as 13:45:30.
uint16_t DosTime(int hours, int minutes, int seconds) {
  return static_cast<uint16_t>((hours << 11) | (minutes << 5) | (seconds / 2));
}

// The year takes seven bits counted from 1980, so 1980 to 2107 fit: 14 March 1995 gives 7680 + 96
// + 14 = 0x1E6E. Nothing is range-checked, and a value too large spills into the next field.
uint16_t DosDate(int year, int month, int day) {
  return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

// Low byte first whatever the host's byte order: 0x1234 becomes 34 12.
PackageWriter& PackageWriter::Word(uint16_t word) {
  bytes.push_back(static_cast<uint8_t>(word & 0xFF));
  bytes.push_back(static_cast<uint8_t>(word >> 8));
  return *this;
}

PackageWriter& PackageWriter::String(std::string_view text) {
  Raw(text);
  bytes.push_back(0);
  return *this;
}

PackageWriter& PackageWriter::Raw(std::string_view raw) {
  bytes.insert(bytes.end(), raw.begin(), raw.end());
  return *this;
}

PackageWriter& PackageWriter::Op(uint16_t opcode) {
  return Word(opcode);
}

PackageWriter& PackageWriter::Op(uint16_t opcode, std::string_view operand) {
  return Word(opcode).String(operand);
}

// The three header words come from the block as it stands, so a test can change its checksum
// beforehand to make a damaged block.
PackageWriter& PackageWriter::BlockBytes(const Block& block) {
  Word(block.expanded_length);
  Word(static_cast<uint16_t>(block.stored.size()));
  Word(block.checksum);
  bytes.insert(bytes.end(), block.stored.begin(), block.stored.end());
  return *this;
}

PackageWriter& PackageWriter::FileRecordBody(std::string_view name, uint16_t time, uint16_t date,
                                             const std::vector<Block>& blocks) {
  String(name).Word(time).Word(date);
  for (const Block& block : blocks) BlockBytes(block);
  return *this;
}

// The closing zero word stands where another block's expanded length would, which is how the block
// list ends without a count.
PackageWriter& PackageWriter::File(std::string_view name, uint16_t time, uint16_t date,
                                   const std::vector<Block>& blocks) {
  Op(script::OP_FILE);
  FileRecordBody(name, time, date, blocks);
  return Word(0);
}

}  // namespace vyn::testing
