// The walker: a cursor over the bytes with the package reader's rule (past the end every
// byte is zero), and the checks and expansion of one block with the installer's messages.
#include "inspect/package_walker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "codec/block_format.h"
#include "codec/checksum.h"
#include "codec/encode/block_encoder.h"
#include "extract/file_record.h"
#include "inspect/mapping_guard.h"
#include "package/package_start.h"
#include "program/messages.h"
#include "script/opcodes.h"
#include "shared/seal_record.h"

namespace vyn::pack {
namespace {

struct Cursor {
  const PackageBytes& bytes;
  uint64_t at;

  bool Has(uint64_t count) const { return at <= bytes.size() && bytes.size() - at >= count; }
  // A word; false (and the cursor at the end) when fewer than two bytes are left.
  bool Word(uint16_t& word) {
    if (!Has(2)) {
      at = bytes.size();
      word = 0;
      return false;
    }
    word = static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
    at += 2;
    return true;
  }
  // A zero-terminated string; false when the data ends before the zero.
  bool String(std::string& text) {
    while (at < bytes.size() && bytes[at] != 0) text += static_cast<char>(bytes[at++]);
    if (at >= bytes.size()) return false;
    ++at;
    return true;
  }
};

void WalkRecord(Cursor& c, WalkedItem& item) {
  uint16_t time = 0, date = 0;
  item.name_cut = !c.String(item.operand);
  if (item.name_cut || !c.Word(time) || !c.Word(date)) {
    item.cut = true;
    return;
  }
  item.stamp = {time, date};
  for (;;) {
    WalkedBlock block;
    block.offset = c.at;
    if (!c.Word(block.header.expanded_length)) break;  // an end at a block boundary
    if (block.header.expanded_length == 0) return;
    block.cut = !c.Word(block.header.stored_length) || !c.Word(block.header.checksum) ||
                !c.Has(block.header.stored_length);
    if (!block.cut) block.stored = c.bytes.data() + c.at;
    c.at = block.cut ? c.bytes.size() : c.at + block.header.stored_length;
    item.blocks.push_back(block);
    c.bytes.ReleaseBefore(c.at);
    if (block.cut) break;
  }
  item.cut = true;
}

// A DOS installer keeps its seal record right behind its 32-byte MZ header, so its word at
// 0x3C is the seal's CRC-32: one that happened to point at "PE\0\0" must not make it a PE.
bool IsSealedDosProgram(const PackageBytes& bytes) {
  constexpr size_t kMzHeaderSize = 32;
  return bytes.size() >= 2 && bytes.data()[0] == 'M' && bytes.data()[1] == 'Z' &&
         FindFrontRecord(bytes.data(), bytes.size()) == kMzHeaderSize;
}

WalkedPackage WalkPackage(PackageBytes bytes) {
  WalkedPackage package;
  package.bytes = std::move(bytes);
  package.start = startup::FindPackageStartInMemory(package.bytes.data(), package.bytes.size(),
                                                    IsSealedDosProgram(package.bytes));
  Cursor c{package.bytes, package.start};
  for (;;) {
    WalkedItem item;
    item.offset = c.at;
    if (!c.Word(item.opcode)) break;  // the end of the data reads as OP_END
    item.known = item.opcode < script::kOpcodeCount;
    const script::OperandKind kind =
        item.known ? script::kOpcodeTable[item.opcode].operand : script::OperandKind::kNone;
    if (kind == script::OperandKind::kString) item.cut = !c.String(item.operand);
    if (kind == script::OperandKind::kFileRecord) WalkRecord(c, item);
    package.items.push_back(std::move(item));
    if (package.items.back().known && package.items.back().opcode == script::OP_END) {
      package.explicit_end = true;
      package.after_end = package.bytes.size() - c.at;
      break;
    }
  }
  return package;
}

// A large regular file walked through a mapping; empty for anything else, which is read
// whole (and whose faults are named) by ReadInputFile.
std::optional<WalkedPackage> WalkMappedFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<PackageBytes> bytes;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<uint64_t>(info.st_size) >= kMapFilesFrom) {
    bytes = PackageBytes::Map(fd, static_cast<size_t>(info.st_size));
  }
  close(fd);
  if (!bytes) return std::nullopt;
  GuardMapping(path);
  WalkedPackage package = WalkPackage(std::move(*bytes));
  package.identity = {info.st_dev, info.st_ino};
  return package;
}

}  // namespace

WalkedPackage WalkPackageBytes(std::vector<uint8_t> bytes) {
  return WalkPackage(PackageBytes(std::move(bytes)));
}

std::optional<WalkedPackage> WalkPackageFile(const std::string& path, std::string& error) {
  if (std::optional<WalkedPackage> mapped = WalkMappedFile(path)) return mapped;
  std::optional<InputFile> file = ReadInputFile(path, error);
  if (!file) return std::nullopt;
  WalkedPackage package = WalkPackageBytes(std::move(file->bytes));
  package.identity = file->identity;
  return package;
}

std::optional<std::string> ExpandBlock(const WalkedBlock& block, std::vector<uint8_t>& out) {
  const extract::BlockHeader& h = block.header;
  if (block.cut) return "the package ends inside this block";
  if (h.expanded_length > codec::kBlockSize)
    return "expanded length " + std::to_string(h.expanded_length) + " is over 32768";
  if (h.stored_length > codec::kInputBufferSize) return text::kBlockTooLong;
  if (codec::BlockChecksum(block.stored, h.stored_length) != h.checksum) return text::kCrcError;
  if (h.stored_length == h.expanded_length) {
    out.assign(block.stored, block.stored + h.stored_length);
    return std::nullopt;
  }
  out.assign(codec::kBlockSize, 0);
  std::vector<uint16_t> work(codec::kWorkAreaSize / sizeof(uint16_t));
  const int result = codec::BlockDecoder(
      out.data(), static_cast<uint16_t>(codec::kBlockSize), block.stored, h.stored_length,
      work.data(), static_cast<uint16_t>(codec::kWorkAreaSize), h.expanded_length);
  if (result != h.expanded_length) return extract::DecodeFaultText(result);
  out.resize(h.expanded_length);
  return std::nullopt;
}

std::optional<int> RecordMethod(const WalkedItem& item) {
  std::optional<int> method;
  bool raw_only = !item.blocks.empty();
  for (const WalkedBlock& b : item.blocks) {
    if (b.cut || b.header.stored_length == b.header.expanded_length || b.header.stored_length == 0)
      continue;
    raw_only = false;
    const int m = codec::MethodOfBlock(b.stored[0]);
    if (method && *method != m) return codec::kMethodAuto;
    method = m;
  }
  if (raw_only) return codec::kMethodRaw;
  return method;
}

}  // namespace vyn::pack
