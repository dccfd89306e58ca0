// Packages built in memory: opcode words, operand strings, file records with their
// blocks, and any hand-made bytes for broken or crafted cases.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vyn::testing {

struct Block {
  uint16_t expanded_length = 0;
  std::vector<uint8_t> stored;
  uint16_t checksum = 0;
};

// A raw block: the bytes as stored, with their checksum.
Block RawBlock(std::string_view bytes);
// A compressed block: `stored` expands to `expanded_length` bytes.
Block CompressedBlock(uint16_t expanded_length, std::vector<uint8_t> stored);

uint16_t DosTime(int hours, int minutes, int seconds);
uint16_t DosDate(int year, int month, int day);

struct PackageWriter {
  std::vector<uint8_t> bytes;

  PackageWriter& Word(uint16_t word);
  PackageWriter& String(std::string_view text);  // the text and its zero
  PackageWriter& Raw(std::string_view raw);      // bytes as they are
  PackageWriter& Op(uint16_t opcode);
  PackageWriter& Op(uint16_t opcode, std::string_view operand);
  // OP_FILE with its record: name, stamp, blocks, terminator.
  PackageWriter& File(std::string_view name, uint16_t time, uint16_t date,
                      const std::vector<Block>& blocks);
  // The record without OP_FILE and without the terminator, for cut records.
  PackageWriter& FileRecordBody(std::string_view name, uint16_t time, uint16_t date,
                                const std::vector<Block>& blocks);
  PackageWriter& BlockBytes(const Block& block);
};

}  // namespace vyn::testing
