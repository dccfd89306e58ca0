// Extraction of one file record: every block is verified by its checksum before any of
// it is written, raw blocks are written as stored, compressed blocks are expanded and
// written only when the decoder produced exactly the expanded length.
#include "extract/file_record.h"

#include <cstring>

#include "codec/block_format.h"
#include "codec/checksum.h"
#include "extract/file_record_layout.h"
#include "platform/ascii_case.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "platform/program_exit.h"
#include "script/variables.h"
#include "startup/messages.h"
#include "startup/package_reader.h"
#include "startup/program_end.h"

namespace vyn::extract {
namespace {

using startup::FatalMessage;

struct WorkingBuffers {
  InputBuffer input;
  uint8_t* output;
  uint8_t* work_area;
};

// Zero-filled buffers, or the end of the program with "Out of memory for working buffers".
WorkingBuffers AllocateWorkingBuffers() {
  WorkingBuffers buffers;
  buffers.input = platform::AllocateInputBuffer(codec::kInputBufferSize);
  buffers.output = static_cast<uint8_t*>(platform::AllocateZeroed(kOutputBufferSize));
  buffers.work_area = static_cast<uint8_t*>(platform::AllocateZeroed(codec::kWorkAreaSize));
  if (!buffers.input || !buffers.output || !buffers.work_area) {
    FatalMessage("%s", text::kOutOfMemory);
  }
  return buffers;
}

void ReleaseWorkingBuffers(WorkingBuffers& buffers) {
  platform::Release(buffers.work_area);
  platform::Release(buffers.output);
  platform::ReleaseInputBuffer(buffers.input);
}

// Reads, verifies and writes one block whose expanded length has been read.
void ExtractBlock(platform::DosFile& target, BlockHeader& header, const WorkingBuffers& buffers) {
  ReadBlockRest(header);
  if (header.stored_length > codec::kInputBufferSize) FatalMessage("%s", text::kBlockTooLong);
  startup::ReadRawInput(buffers.input, header.stored_length);
  if (codec::BlockChecksum(buffers.input, header.stored_length) != header.checksum) {
    FatalMessage("%s", text::kCrcError);
  }
  size_t written;
  if (header.stored_length == header.expanded_length) {
    written = platform::WriteInput(target, buffers.input, header.expanded_length);
  } else {
    int result =
        codec::BlockDecoder(buffers.output, kOutputBufferSize, buffers.input, header.stored_length,
                            buffers.work_area, static_cast<uint16_t>(codec::kWorkAreaSize));
    if (result != header.expanded_length) FatalMessage("%s", DecodeFaultText(result));
    written = platform::WriteFile(target, buffers.output, header.expanded_length);
  }
  if (written != header.expanded_length) FatalMessage("%s", text::kDiskFull);
}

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
  platform::DosFile file;
  if (!platform::CreateFile(path, file)) {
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
  platform::DosFile target = CreateTargetFile(path);
  const DosDateTime stamp = ReadStamp();
  WorkingBuffers buffers = AllocateWorkingBuffers();
  BlockHeader header;
  for (;;) {
    if (!console) platform::PrintText(text::kProgressDot);
    if (!ReadBlockStart(header)) break;
    ExtractBlock(target, header, buffers);
  }
  ReleaseWorkingBuffers(buffers);
  platform::SetFileDateTime(target, stamp.time, stamp.date);
  platform::CloseFile(target);
  platform::Print("\n");
}

}  // namespace vyn::extract
