// BuildPackage: sources are measured first (size, default stamp), then the stream is
// written front to back while the pipeline supplies each file's blocks in order. A console
// text goes in as ConvertConsoleTexts left it, from memory.
#include "build/package_builder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "build/block_pipeline.h"
#include "build/progress.h"
#include "platform/common/seal.h"
#include "script/opcodes.h"
#include "shared/seal_record.h"

namespace vyn::pack {
namespace {

// Writes an installer into a temporary file beside the output and renames it into place once every
// step has succeeded. A first pass over the instructions measures the sources into two parallel
// lists, one entry per FILE; the second pass writes the stream and walks those lists with a single
// index, taking blocks from the pipeline in the same order. The writer carries the running length,
// checksum and failure flag throughout. Stub, stream and seal must follow in that order, because
// the seal is computed from the finished length and checksum.
constexpr mode_t kInstallerMode = 0755;
constexpr mode_t kPackageMode = 0644;

// Writes the installer front to back, every byte counted into the CRC-32 of the whole
// file, the stub's seal fields as zero.
class StreamWriter {
 public:
  explicit StreamWriter(FILE* file) : file_(file) {}
  void Bytes(const void* data, size_t size) {
    Write(data, size);
    crc_ = startup::Crc32(crc_, data, size);
  }
  // The stub's image, with the 16 field bytes of its seal record (if any) counted as zero.
  void Stub(const std::vector<uint8_t>& image, std::optional<size_t> seal_offset) {
    // The image goes out unchanged; the zeroing is done on a copy that feeds the checksum alone,
    // so the checksum does not depend on the field bytes that are patched in later.
    Write(image.data(), image.size());
    std::vector<uint8_t> counted = image;
    if (seal_offset) {
      std::fill_n(
          counted.begin() + static_cast<ptrdiff_t>(*seal_offset + startup::kSealFieldsOffset),
          startup::kSealFieldsSize, 0);
    }
    crc_ = startup::Crc32(crc_, counted.data(), counted.size());
    // Set behind the stub, so package_length() leaves the stub's bytes out.
    package_start_ = written_;
  }
  void Word(uint16_t word) {
    // Low byte first whatever the host's byte order: 0x1234 is written as 34 12.
    const uint8_t bytes[2] = {static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)};
    Bytes(bytes, sizeof bytes);
  }
  // The extra byte is the terminating zero, so an empty operand still takes one byte.
  void String(const std::string& text) { Bytes(text.c_str(), text.size() + 1); }
  // Overwrites bytes already written, at `offset` from the start.
  void Patch(uint64_t offset, const std::vector<uint8_t>& bytes) {
    // Moves the file position and touches neither the length nor the checksum, so nothing may be
    // appended afterwards.
    if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0 ||
        fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
      failed_ = true;
  }
  bool failed() const { return failed_; }
  uint64_t written() const { return written_; }
  uint64_t package_length() const { return written_ - package_start_; }
  uint32_t crc() const { return crc_; }

 private:
  void Write(const void* data, size_t size) {
    // A failure is remembered rather than returned, and the length grows regardless; the caller
    // has to ask failed() before it trusts the file.
    if (size != 0 && fwrite(data, 1, size, file_) != size) failed_ = true;
    written_ += size;
  }
  FILE* file_;
  bool failed_ = false;
  uint64_t written_ = 0;
  uint64_t package_start_ = 0;
  uint32_t crc_ = 0;
};

// Sizes, stamps and methods of the sources, in the order of their FILE instructions.
bool MeasureSources(const Script& script, const BuildOptions& options,
                    std::vector<SourceFile>& files, std::vector<DosDateTime>& stamps,
                    BuildInputs& inputs, Diagnostics& d) {
  for (const Instruction& in : script.instructions) {
    if (in.opcode != script::OP_FILE) continue;
    struct stat info {};
    const std::string path = SourcePath(script, in);
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      d.Error(in.source_at, "cannot read source file '" + in.source +
                                "': " + (S_ISREG(info.st_mode) ? strerror(errno) : "not a file"));
      return false;
    }
    // Device and inode identify a file whatever path leads to it; the name pushed next must keep
    // the same index.
    inputs.identities.push_back({info.st_dev, info.st_ino});
    inputs.names.push_back("source '" + in.source + "'");
    // A console text is stored as converted (its expanded size is the converted size).
    const std::string* shown = in.console_bytes ? &*in.console_bytes : nullptr;
    // A method given on the FILE instruction wins over the build's option. The pointer for a
    // console text leads into the script, which must stay unchanged while it is in use.
    files.push_back({path, shown ? shown->size() : static_cast<uint64_t>(info.st_size),
                     in.method.value_or(options.method), shown});
    stamps.push_back(in.stamp.value_or(DefaultStamp(info.st_mtime)));
  }
  return true;
}

bool WriteStream(const Script& script, BlockPipeline& pipeline,
                 const std::vector<SourceFile>& files, const std::vector<DosDateTime>& stamps,
                 StreamWriter& out, Progress& progress, BuildCounts& counts, Diagnostics& d) {
  size_t file = 0;
  for (const Instruction& in : script.instructions) {
    out.Word(in.opcode);
    const script::OperandKind kind = script::kOpcodeTable[in.opcode].operand;
    if (kind != script::OperandKind::kNone) out.String(in.operand);
    // The index into files and stamps advances once per file record, so this test must pick the
    // same instructions as the OP_FILE test in MeasureSources.
    if (kind != script::OperandKind::kFileRecord) continue;
    out.Word(stamps[file].time);
    out.Word(stamps[file].date);
    // The count follows from the size measured earlier, not from the pipeline running dry.
    for (uint32_t b = BlockPipeline::BlockCount(files[file].size); b > 0; --b) {
      StoredBlock block;
      std::string error;
      if (!pipeline.Next(block, error)) {
        d.Error(in.source_at, error);
        return false;
      }
      out.Word(block.expanded_length);
      // The length field has 16 bits, so a stored block must be at most 65535 bytes.
      out.Word(static_cast<uint16_t>(block.stored.size()));
      out.Word(block.checksum);
      out.Bytes(block.stored.data(), block.stored.size());
      counts.bytes_in += block.expanded_length;
      counts.bytes_out += block.stored.size();
      progress.Update(counts);
    }
    // A zero where the next block's expanded length would stand ends the file's blocks.
    out.Word(0);
    ++file;
    ++counts.files_done;
  }
  // An END anywhere in the script counts, not just one in last place.
  const bool has_end =
      std::any_of(script.instructions.begin(), script.instructions.end(),
                  [](const Instruction& in) { return in.opcode == script::OP_END; });
  if (!has_end) out.Word(script::OP_END);
  return true;
}

// Fills the stub's seal record in the written installer, or says why it stays unsealed.
void Seal(const Stub& stub, StreamWriter& out, Diagnostics& d) {
  if (!stub.seal_offset) return;  // the caller warned
  std::string why;
  if (std::optional<std::vector<uint8_t>> fields = SealFor(out.written(), out.crc(), why)) {
    out.Patch(*stub.seal_offset + startup::kSealStateOffset, *fields);
  } else {
    // Staying unsealed is a warning, so the build still succeeds.
    d.Warning(why);
  }
}

}  // namespace

// Sets the reason only when it returns nothing; a length equal to the limit is still sealed.
std::optional<std::vector<uint8_t>> SealFor(uint64_t length, uint32_t crc, std::string& why) {
  if (length <= kMaxSealedLength) return SealedFieldBytes(length, crc);
  why = "the installer is " + std::to_string(length) + " bytes, over 4 GiB - 1; it is not sealed";
  return std::nullopt;
}

bool BuildPackage(const Script& script, const BuildOptions& options, const Stub& stub,
                  BuildInputs inputs, const std::string& output, BuildMessages messages) {
  Diagnostics& d = messages.output;
  std::vector<SourceFile> files;
  std::vector<DosDateTime> stamps;
  if (!MeasureSources(script, options, files, stamps, inputs, messages.script)) return false;
  // Checked before anything is opened, with the sources added to the inputs the caller passed.
  if (std::optional<std::string> problem = OutputProblem(output, inputs.identities, inputs.names)) {
    d.Error(*problem);
    return false;
  }
  BuildCounts counts;
  counts.files_total = static_cast<uint32_t>(files.size());
  for (const SourceFile& source : files) counts.bytes_total += source.size;
  // The same folder keeps the rename within one file system; the process id keeps simultaneous
  // builds apart.
  const std::string temporary = output + ".vynpack-" + std::to_string(getpid());
  FILE* file = fopen(temporary.c_str(), "wb");
  if (file == nullptr) {
    d.Error("cannot write '" + output + "': " + strerror(errno));
    return false;
  }
  Progress progress(options.progress);
  BlockPipeline pipeline(files, options.jobs, options.level, options.choice);
  StreamWriter out(file);
  out.Stub(stub.image, stub.seal_offset);
  bool ok = WriteStream(script, pipeline, files, stamps, out, progress, counts, messages.script);
  if (ok) Seal(stub, out, d);
  // fclose stands first so that it runs even after a failure, and it flushes, so a late write
  // error shows here.
  ok = fclose(file) == 0 && ok && !out.failed();
  // Without a stub the result is a bare package and gets no execute permission.
  if (ok) ok = chmod(temporary.c_str(), stub.image.empty() ? kPackageMode : kInstallerMode) == 0;
  if (ok) ok = rename(temporary.c_str(), output.c_str()) == 0;
  if (!ok) {
    // A step that has already reported its own error, such as a failed block, gets no second
    // message.
    if (d.errors() + messages.script.errors() == 0)
      d.Error("cannot write '" + output + "': " + strerror(errno));
    unlink(temporary.c_str());
    return false;
  }
  progress.Finish(counts, output, out.package_length(), stub.image.size());
  return true;
}

}  // namespace vyn::pack
