// Extraction of one file record: every block is verified by its checksum before any of
// it is written, raw blocks are written as stored, compressed blocks are expanded and
// written only when the decoder produced exactly the expanded length.
#include "extract/file_record.h"

#include <cstring>

#include "codec/block_format.h"
#include "codec/checksum.h"
#include "extract/file_record_layout.h"
#include "extract/target_folders.h"
#include "package/package_reader.h"
#include "platform/block_pipeline.h"
#include "platform/common/ascii_case.h"
#include "platform/common/program_exit.h"
#include "platform/console.h"
#include "program/messages.h"
#include "program/program_end.h"
#include "variables/variables.h"

namespace vyn::extract {
namespace {

using startup::FatalMessage;

// Faults found before decoding, beside the decoder's own (negative) result codes.
constexpr int kStoredTooLong = -100;
constexpr int kChecksumMismatch = -101;
constexpr int kPackageUnreadable = -102;

// The record being extracted, for the commit stage.
platform::DosFile* g_target = nullptr;
bool g_console = false;
bool g_first_block = false;

// Hands the file's first bytes, which the first block holds, to the platform, which marks
// a program as one where it has such marks.
void MarkTargetIfProgram(const platform::BlockSlot& slot) {
  const bool raw = slot.stored_length == slot.expanded_length;
  uint8_t start[platform::kFileStartBytes] = {};
  const size_t count = slot.expanded_length < sizeof start ? slot.expanded_length : sizeof start;
  for (size_t i = 0; i < count; ++i) start[i] = raw ? slot.input[i] : slot.output[i];
  platform::MarkIfProgram(*g_target, start, count);
}

// Reads a block's header and stored bytes; false at the terminator.
bool ReadBlockParts(platform::BlockSlot& slot) {
  BlockHeader header;
  if (!ReadBlockStart(header)) return false;
  ReadBlockRest(header);
  slot.expanded_length = header.expanded_length;
  slot.stored_length = header.stored_length;
  slot.checksum = header.checksum;
  if (header.stored_length > codec::kInputBufferSize) {
    slot.result = kStoredTooLong;
    return true;
  }
  startup::ReadRawInput(slot.input, header.stored_length);
  return true;
}

// ReadBlockParts; a read that fails is the block's fault, reported at its commit.
bool ReadBlock(platform::BlockSlot& slot) {
  startup::DeferReadFailures(true);
  const bool more = ReadBlockParts(slot);
  startup::DeferReadFailures(false);
  if (!startup::PackageReadFailed()) return more;
  slot.result = kPackageUnreadable;
  return true;
}

// Checks the stored bytes, then expands a compressed block; a raw block needs nothing.
void ExpandBlock(platform::BlockSlot& slot, void* work_area) {
  if (codec::BlockChecksum(slot.input, slot.stored_length) != slot.checksum) {
    slot.result = kChecksumMismatch;
  } else if (slot.stored_length == slot.expanded_length) {
    slot.result = slot.expanded_length;
  } else {
    slot.result = codec::BlockDecoder(
        slot.output, kOutputBufferSize, slot.input, slot.stored_length, work_area,
        static_cast<uint16_t>(kSuppliedWorkArea), slot.expanded_length);
  }
}

// The block's progress dot, then its fault or its bytes in the target.
void CommitBlock(platform::BlockSlot& slot) {
  if (!g_console) platform::PrintText(text::kProgressDot);
  if (slot.result == kPackageUnreadable) FatalMessage("%s", text::kPackageReadFailed);
  if (slot.result == kStoredTooLong) FatalMessage("%s", text::kBlockTooLong);
  if (slot.result == kChecksumMismatch) FatalMessage("%s", text::kCrcError);
  if (slot.result != slot.expanded_length) FatalMessage("%s", DecodeFaultText(slot.result));
  const size_t written = slot.stored_length == slot.expanded_length
                             ? platform::WriteInput(*g_target, slot.input, slot.expanded_length)
                             : platform::WriteFile(*g_target, slot.output, slot.expanded_length);
  if (written != slot.expanded_length) FatalMessage("%s", text::kDiskFull);
  if (g_first_block && !g_console) MarkTargetIfProgram(slot);
  g_first_block = false;
}

constexpr platform::BlockStages kStages = {ReadBlock,         ExpandBlock,
                                           CommitBlock,       codec::kInputBufferSize,
                                           kOutputBufferSize, kSuppliedWorkArea};

}  // namespace

const char* DecodeFaultText(int result) {
  switch (result) {
    case codec::DECODE_UNKNOWN_METHOD:
      return text::kUnknownMethod;
    case codec::DECODE_INPUT_TOO_LONG:
      return text::kEndOfDataNotFound;
    case codec::DECODE_WORK_TOO_SMALL:
      return text::kInvalidTemporaryBuffer;
    default:
      return text::kCorruptData;
  }
}

platform::DosFile CreateTargetFile(const char* path) {
  MakeTargetFolders(path);
  platform::DosFile file;
  if (!platform::CreateTarget(path, file)) {
    platform::Print(text::kCantOpenTarget, path);
    platform::ExitProgram(-1);
  }
  return file;
}

void ExtractFileRecord() {
  char path[kTargetPathSize];
  const size_t name_length = startup::ReadString(path, sizeof path);
  if (name_length >= kTargetPathSize) FatalMessage(text::kTargetPathTooLong, path);
  if (!platform::EqualsIgnoringCase(path, "CON")) {
    const char* directory = script::GetVariableOrEmpty("IDDIR_");
    const char* drive = script::GetVariableOrEmpty("IDDSK");
    if (name_length + strlen(directory) + strlen(drive) >= kTargetPathSize) {
      FatalMessage(text::kTargetPathTooLong, path);
    }
    script::InsertPrefix(path, directory);
    script::InsertPrefix(path, drive);
  }
  ExtractFile(path);
}

void ExtractFile(const char* path) {
  const bool console = platform::EqualsIgnoringCase(path, "CON");
  if (!console) platform::Print(text::kCreating, path);
  // The buffers first: a lack of memory must leave an existing target as it was.
  if (!platform::TakeBlockBuffers(kStages)) FatalMessage("%s", text::kOutOfMemory);
  platform::DosFile target = CreateTargetFile(path);
  const DosDateTime stamp = ReadStamp();
  g_target = &target;
  g_console = console;
  g_first_block = true;
  // Each block's dot is printed by its commit, the terminator's here.
  platform::RunBlockPipeline(kStages);
  if (!console) platform::PrintText(text::kProgressDot);
  platform::SetFileDateTime(target, stamp.time, stamp.date);
  platform::CloseFile(target);
  platform::Print("\n");
}

}  // namespace vyn::extract
