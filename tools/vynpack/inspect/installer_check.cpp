// CheckFile, CheckStream and the shared opening of an installer for the read commands.
#include "inspect/installer_check.h"

#include <algorithm>
#include <cstdio>

#include "inspect/name_text.h"
#include "platform/common/seal.h"
#include "script/opcodes.h"
#include "shared/seal_record.h"

namespace vyn::pack {
namespace {

std::string Offset(uint64_t offset) {
  return "offset " + std::to_string(offset) + ": ";
}

// The buffer fits because the callers' word is made of two bytes: "0x", four digits and the final
// zero take 7 of its 8 bytes.
std::string HexWord(unsigned word) {
  char text[8];
  snprintf(text, sizeof text, "0x%04X", word);
  return text;
}

// A seal of older vynpack (state 1): the package's length and CRC-32.
FileCheck CheckPackageSeal(const WalkedPackage& p, const SealFields& seal) {
  // CheckFile has already turned away a start beyond the end of the file; without that this
  // unsigned difference would wrap to a huge length.
  const uint64_t have = p.bytes.size() - p.start;
  if (have < seal.length) {
    return {FileVerdict::kSealMismatch, "the installer is incomplete: " + std::to_string(have) +
                                            " of " + std::to_string(seal.length) +
                                            " package bytes are there (the seal's length)"};
  }
  // This seal allows no padding: a single byte more than its length is a mismatch, whatever its
  // value.
  if (have > seal.length) {
    return {FileVerdict::kSealMismatch, "the installer is damaged: its package is " +
                                            std::to_string(have) + " bytes, the seal says " +
                                            std::to_string(seal.length)};
  }
  const uint32_t crc = PackageCrc32(p.bytes, p.start);
  if (crc != seal.crc) {
    return {FileVerdict::kSealMismatch, "the installer is damaged: the package's CRC-32 is " +
                                            HexCrc(crc) + ", the seal says " + HexCrc(seal.crc)};
  }
  return {FileVerdict::kSealed, std::to_string(have) + " package bytes with CRC-32 " + HexCrc(crc)};
}

// A whole-file seal: the file's length, then its CRC-32 with the record's fields as zero.
FileCheck CheckWholeFileSeal(const WalkedPackage& p, const SealFields& seal, size_t record) {
  // Counted from byte 0 and not from the package start, so this check also works when the headers
  // give a start beyond the end of the file.
  const uint64_t have = p.bytes.size();
  if (have < seal.length) {
    return {FileVerdict::kSealMismatch, "the installer is incomplete: " + std::to_string(have) +
                                            " of " + std::to_string(seal.length) +
                                            " bytes are there (the seal's length)"};
  }
  // The test above rules out a shorter file, so this cannot wrap. With a sealed length of 1000 and
  // a file of 1003 bytes it is 3, and those three must all be padding bytes.
  const uint64_t padding = have - seal.length;
  if (padding != 0 && !IsCtrlZPadding(p.bytes, seal.length)) {
    return {FileVerdict::kSealMismatch, "the installer is damaged: it is " + std::to_string(have) +
                                            " bytes, the seal says " + std::to_string(seal.length)};
  }
  // The CRC is bounded by the sealed length, not the file's size, so accepted padding does not
  // change it.
  const uint32_t crc = SealedFileCrc32(p.bytes, record, seal.length);
  if (crc != seal.crc) {
    return {FileVerdict::kSealMismatch, "the installer is damaged: its CRC-32 is " + HexCrc(crc) +
                                            ", the seal says " + HexCrc(seal.crc)};
  }
  return {
      FileVerdict::kSealed,
      std::to_string(seal.length) + " bytes with CRC-32 " + HexCrc(crc) + " (the whole file)" +
          (padding == 0 ? "" : ", then " + std::to_string(padding) + " bytes of Ctrl-Z padding"),
      padding};
}

FileCheck CutInsideImage(const WalkedPackage& p) {
  return {FileVerdict::kCutInsideStub,
          "the file is cut inside the installer's program image: it ends at byte " +
              std::to_string(p.bytes.size()) + ", the image at byte " + std::to_string(p.start)};
}

// The seal record that speaks for the file: a whole-file seal in the file's first bytes,
// else the one record of the image (none when there are several).
std::optional<size_t> SealRecord(const WalkedPackage& p) {
  const uint8_t* bytes = p.bytes.data();
  // An unsealed record at the front does not settle the matter: the search goes on through the
  // image.
  const std::optional<size_t> front = FindFrontRecord(bytes, p.bytes.size());
  if (front && ReadSealFields(bytes + *front).state != startup::kSealUnsealed) return front;
  // The start comes from headers and may lie beyond the end of the file, so the smaller of the two
  // bounds the search. For a bare file the start is 0 and there is no image to search.
  const std::vector<size_t> records =
      FindSealRecords(bytes, static_cast<size_t>(std::min<uint64_t>(p.start, p.bytes.size())));
  // With several records none is chosen, and CheckFile then judges the file by its first word, as
  // it does one without a record.
  if (records.size() == 1) return records[0];
  return std::nullopt;
}

// The verdict on a file without a seal record: a package must begin with an instruction.
FileCheck CheckForeign(const WalkedPackage& p) {
  // CheckFile has dealt with an empty file, a start beyond the end and an image with nothing
  // behind it, so at least one byte is here. That is why the messages below can say "one byte".
  const uint64_t have = p.bytes.size() - p.start;
  const bool bare = p.start == 0;
  if (have < 2) {
    return {FileVerdict::kNotInstaller,
            bare ? "not an installer: one byte, no program image and no instruction"
                 : "not an installer: one byte behind its program image, no instruction"};
  }
  // The low byte comes first: the bytes 34 12 (hex) give the word 0x1234.
  const unsigned word = p.bytes[p.start] | (p.bytes[p.start + 1] << 8);
  // The default FileCheck means unsealed and readable. Only the first word is judged here;
  // CheckStream names faults further on.
  if (word < script::kOpcodeCount) return {};
  return {FileVerdict::kNotInstaller,
          (bare ? "not an installer: no program image, and its first word "
                : "not an installer: the first word behind its program image, ") +
              HexWord(word) + (bare ? " is" : ", is") + " outside the opcode table"};
}

}  // namespace

bool IsCtrlZPadding(const PackageBytes& bytes, uint64_t sealed) {
  const uint64_t have = bytes.size();
  // The first test also guards the subtraction in the second. No bytes at all behind the sealed
  // length gives false, so callers must handle an exact length themselves.
  if (have <= sealed || have - sealed > startup::kMostPadding) return false;
  for (uint64_t at = sealed; at < have; ++at) {
    if (bytes[at] != startup::kPaddingByte) return false;
  }
  return true;
}

// The order of the tests matters. A whole-file seal is judged first because it does not need the
// package start; the start must then be shown to lie within the file before CheckPackageSeal or
// CheckForeign subtracts it from the size.
FileCheck CheckFile(const WalkedPackage& p) {
  const uint64_t size = p.bytes.size();
  if (size == 0) return {FileVerdict::kNotInstaller, "not an installer: the file is empty"};
  const std::optional<size_t> record = SealRecord(p);
  std::optional<SealFields> seal;
  if (record) seal = ReadSealFields(p.bytes.data() + *record);
  if (seal && seal->state == startup::kSealWholeFile) {
    // It vouches for every byte, the headers that give the package start included.
    FileCheck check = CheckWholeFileSeal(p, *seal, *record);
    if (p.start <= size) return check;
    // Headers that claim more than the file: a cut, or with the sealed length a changed byte.
    if (check.verdict == FileVerdict::kSealMismatch && size == seal->length)
      return {FileVerdict::kCutInsideStub, check.text};
    return CutInsideImage(p);
  }
  if (p.start > size) return CutInsideImage(p);
  if (seal && seal->state == startup::kSealPackageOnly) return CheckPackageSeal(p, *seal);
  // A state that is none of the known ones counts as a seal mismatch, so the package is still read
  // after the error.
  if (seal && seal->state != startup::kSealUnsealed) {
    return {
        FileVerdict::kSealMismatch,
        "the installer is damaged: its seal record holds the state " + std::to_string(seal->state)};
  }
  // Tested after the package seal, so a sealed image that lost its whole package is reported as
  // incomplete, with 0 of the sealed bytes, and not as a foreign file.
  if (p.start != 0 && p.start == size) {
    return {FileVerdict::kNotInstaller, "not an installer: nothing follows its program image"};
  }
  // A record that says unsealed is enough to accept the file here, even when its first word is
  // bad; that word is left to CheckStream.
  return seal ? FileCheck{} : CheckForeign(p);
}

std::vector<StreamFinding> CheckStream(const WalkedPackage& p) {
  std::vector<StreamFinding> findings;
  for (size_t i = 0; i < p.items.size(); ++i) {
    const WalkedItem& item = p.items[i];
    const std::string at = Offset(item.offset);
    // This must be tested first: the last branch uses the opcode as an index into the opcode
    // table, which holds only for a known one.
    if (!item.known) {
      findings.push_back({StreamFault::kOutsideTable, true, i,
                          at + "word " + std::to_string(item.opcode) +
                              " is outside the opcode table; the installer stops here (Illegal "
                              "installation file)"});
    } else if (item.cut && item.opcode == script::OP_FILE) {
      // Only the last block can tell where the cut fell. If the third block is cut the text says
      // "block 3 of"; if no block is, the text names the record alone.
      const bool in_block = !item.blocks.empty() && item.blocks.back().cut;
      findings.push_back(
          {StreamFault::kCutRecord, true, i,
           at + "the package ends inside " +
               (in_block ? "block " + std::to_string(item.blocks.size()) + " of " : std::string()) +
               "the record '" + EscapedName(item.operand) + "' (cut)"});
    } else if (item.cut) {
      findings.push_back({StreamFault::kCutOperand, true, i,
                          at + "the package ends inside the operand of " +
                              script::kOpcodeTable[item.opcode].name + " (cut)"});
    }
  }
  // A stream cut inside its last item has no END either, but that cut is already in the findings
  // and is not named twice.
  const bool ended_cut = !p.items.empty() && p.items.back().cut;
  if (!p.explicit_end && !ended_cut) {
    const uint64_t end = p.items.empty() ? p.start : p.bytes.size();
    findings.push_back({StreamFault::kNoEnd, true, p.items.size(),
                        Offset(end) + "the package ends without END (cut)"});
  }
  if (p.after_end != 0) {
    findings.push_back({StreamFault::kAfterEnd, false, p.items.size(),
                        Offset(p.bytes.size() - p.after_end) + std::to_string(p.after_end) +
                            " bytes after END are never read"});
  }
  return findings;
}

// `status` is written only on failure, so the caller must set it beforehand. A seal mismatch shows
// up in the error count of `d` alone, which is why RunExtract and RunList start their fault counts
// from it.
std::optional<WalkedPackage> OpenInstaller(const std::string& path, Diagnostics& d, int& status) {
  std::string error;
  std::optional<WalkedPackage> package = WalkPackageFile(path, error);
  if (!package) {
    d.Error(error);
    status = kExitUsage;
    return std::nullopt;
  }
  const FileCheck check = CheckFile(*package);
  if (check.verdict == FileVerdict::kSealMismatch || !check.readable()) d.Error(check.text);
  // Padding behind END is no stream of bytes that is never read: the seal allows it.
  if (package->after_end >= check.padding) package->after_end -= check.padding;
  if (check.readable()) return package;
  status = kExitFault;
  return std::nullopt;
}

int ReportStream(const std::vector<StreamFinding>& findings, Diagnostics& d,
                 std::optional<StreamFault> skip) {
  int errors = 0;
  for (const StreamFinding& f : findings) {
    // A skipped finding is neither printed nor counted, so the caller must count it: RunExtract
    // skips cut records because its Extractor has already added them to its faults.
    if (skip && f.fault == *skip) continue;
    if (f.error) {
      d.Error(f.text);
      ++errors;
    } else {
      d.Warning(f.text);
    }
  }
  return errors;
}

}  // namespace vyn::pack
