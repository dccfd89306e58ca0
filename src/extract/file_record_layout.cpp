// Reading the parts of a file record, shared by extraction, the skip scan and the listing.
#include "extract/file_record_layout.h"

#include "package/package_reader.h"

namespace vyn::extract {

DosDateTime ReadStamp() {
  uint8_t stamp[kStampSize];
  startup::ReadRaw(stamp, kStampSize);
  return DosDateTime{static_cast<uint16_t>(stamp[0] | (stamp[1] << 8)),
                     static_cast<uint16_t>(stamp[2] | (stamp[3] << 8))};
}

bool ReadBlockStart(BlockHeader& header) {
  header = BlockHeader{};
  header.expanded_length = startup::ReadWord();
  return header.expanded_length != 0;
}

void ReadBlockRest(BlockHeader& header) {
  header.stored_length = startup::ReadWord();
  header.checksum = startup::ReadWord();
}

RecordSums PassFileRecordBody() {
  RecordSums sums;
  ReadStamp();
  BlockHeader header;
  while (ReadBlockStart(header)) {
    sums.expanded += header.expanded_length;
    header.stored_length = startup::ReadWord();
    sums.stored += header.stored_length;
    // The checksum word and the stored bytes; the sum is a 16-bit count.
    startup::SkipBytes(static_cast<uint16_t>(header.stored_length + 2));
  }
  return sums;
}

}  // namespace vyn::extract
