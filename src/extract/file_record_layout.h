// The layout of a file record, the operand of OP_FILE, all numbers 16-bit little-endian:
//
//   target name   n bytes and a zero
//   time, date    the DOS packed stamp, time word first (4 bytes)
//   blocks        each: expanded length (1-32768), stored length, checksum, stored bytes
//   terminator    a word 0 where the next block's expanded length would stand
//
// A block whose stored length equals its expanded length is raw; any other is compressed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vyn::extract {

inline constexpr size_t kTargetPathSize = 260;  // 259 characters and the zero
inline constexpr size_t kStampSize = 4;

struct BlockHeader {
  uint16_t expanded_length;
  uint16_t stored_length;
  uint16_t checksum;
};

struct DosDateTime {
  uint16_t time;  // hours 15-11, minutes 10-5, seconds / 2 4-0
  uint16_t date;  // year - 1980 15-9, month 8-5, day 4-0
};

struct RecordSums {
  uint32_t expanded = 0;
  uint32_t stored = 0;
};

// Reads the stamp.
DosDateTime ReadStamp();

// Reads a block's expanded length; false at the terminator (nothing more is read then).
bool ReadBlockStart(BlockHeader& header);
// Reads the stored length and the checksum of a block whose expanded length was read.
void ReadBlockRest(BlockHeader& header);

// Passes over the stamp and every block of a record whose name has been read, without
// reading the stored bytes; returns the sums of the expanded and stored lengths. Used
// by the skip scan and the listing.
RecordSums PassFileRecordBody();

}  // namespace vyn::extract
