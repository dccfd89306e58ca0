// vynpack decompile: DIR/setup.vyn and the payload files DIR/files/..., from which build
// makes a package with the same instructions, contents and stamps. Each FILE records its
// TIME, and its METHOD when its blocks tell it (all raw, or all compressed blocks of one
// method), so that a package vynpack built comes back byte for byte with the same options;
// a console (CON) record is written AS_IS, its bytes being the converted text already.
// What a script cannot say (words outside the opcode table, bytes after END, a cut record)
// is named as the fault it is. A payload file is named after its target, shortened with
// a stable suffix when the host could not hold the name; its FROM maps it back. The
// payloads and the script are written from DIR's handle, never through a link already
// there (named and left alone).
#include <cstdio>
#include <set>

#include "codec/encode/block_encoder.h"
#include "inspect/confined_output.h"
#include "inspect/inspect_commands.h"
#include "inspect/installer_check.h"
#include "inspect/name_text.h"
#include "inspect/streamed_file.h"
#include "platform/common/ascii_case.h"
#include "platform/common/seal.h"
#include "script/opcodes.h"
#include "shared/code_page_text.h"
#include "shared/dos_stamp.h"
#include "shared/host_files.h"
#include "shared/method_keyword.h"
#include "shared/seal_record.h"

namespace vyn::pack {
namespace {

constexpr char kScriptName[] = "setup.vyn";
constexpr char kPayloadFolder[] = "files";
constexpr int kKeywordWidth = 13;
constexpr size_t kMaxNameBytes = 255;  // of one path component on the usual hosts
constexpr size_t kSuffixBytes = 10;    // "~" and eight hex digits of the name's CRC-32

// The script form of stored bytes: printable text in quotes, the rest as #n tokens.
std::string QuoteText(const std::string& bytes, const CodePage& page) {
  std::string out;
  bool open = false;
  auto close_quote = [&] {
    if (open) out += "\"";
    open = false;
  };
  for (char c : bytes) {
    const unsigned char u = static_cast<unsigned char>(c);
    std::optional<std::string> shown;
    if (u >= 0x20 && u < 0x7F) shown = std::string(1, c);
    if (u >= 0x80) shown = page.Decode(c);
    if (shown && u >= 0x80 && page.Encode(*shown) != c) shown.reset();  // no round trip
    if (!shown) {
      close_quote();
      out += (out.empty() ? "#" : " #") + std::to_string(u);
      continue;
    }
    if (!open) out += out.empty() ? "\"" : " \"";
    open = true;
    out += *shown == "\"" ? "\"\"" : *shown;
  }
  close_quote();
  return out.empty() ? "\"\"" : out;
}

// The target as a host file name: separators and control bytes replaced, a name over
// kMaxNameBytes cut and given the CRC-32 of the whole target, so that it stays the same
// from run to run and differs between targets that share their beginning.
std::string HostName(const std::string& target) {
  std::string name;
  for (char c : target) {
    const unsigned char u = static_cast<unsigned char>(c);
    name += (u < 0x20 || u >= 0x7F || c == '\\' || c == '/' || c == ':' || c == '"') ? '_' : c;
  }
  if (name.empty() || name == "." || name == "..") name = "_" + name;
  if (name.size() <= kMaxNameBytes) return name;
  const uint32_t crc = startup::Crc32(0, target.data(), target.size());
  return name.substr(0, kMaxNameBytes - kSuffixBytes) + "~" + HexCrc(crc).substr(2);
}

std::string PayloadName(const std::string& target, std::set<std::string>& used) {
  const std::string name = HostName(target);
  std::string unique = name;
  for (int n = 2; !used.insert(unique).second; ++n) {
    std::string suffix = std::to_string(n);
    suffix.insert(suffix.begin(), '~');
    unique = name.substr(0, std::min(name.size(), kMaxNameBytes - suffix.size()));
    unique += suffix;
  }
  return unique;
}

struct Decompiler {
  const DecompileCommand& command;
  const WalkedPackage& package;
  Diagnostics& d;
  const CodePage& page;
  const FolderHandle& payloads;  // DIR/files
  std::set<std::string> used;
  std::string script;
  int faults = 0;

  void Line(const std::string& keyword, const std::string& rest) {
    std::string padded = keyword;
    if (!rest.empty()) padded.resize(std::max<size_t>(padded.size() + 1, kKeywordWidth), ' ');
    script += padded + rest + "\n";
  }

  void Fault(const std::string& message) {
    d.Error(message);
    ++faults;
  }

  // Writes the payload `name` in files/, never through a link.
  void WritePayload(const std::string& name, const std::string& content) {
    const std::string path = payloads.Child(name);
    std::string why;
    StreamedFile out;
    if (std::optional<std::string> problem =
            ConfinedOutputProblem(payloads, name, package.identity))
      return Fault("'" + path + "' not written: " + *problem);
    if (DetachHardLinks(payloads, name))
      d.Warning("'" + path + "' had other hard links; replaced, not written through");
    if (out.OpenIn(payloads.fd(), name, why)) {
      out.Append(content.data(), content.size());
      if (out.Close(why)) return;
    }
    Fault("cannot write '" + path + "': " + why);
  }

  void File(const WalkedItem& item) {
    const std::string host_name = PayloadName(item.operand, used);
    const std::string payload = std::string(kPayloadFolder) + "/" + host_name;
    const std::string label = "record '" + EscapedName(item.operand) + "'";
    std::string content;
    std::vector<uint8_t> block;
    for (size_t b = 0; b < item.blocks.size() && !item.blocks[b].cut; ++b) {
      if (std::optional<std::string> fault = ExpandBlock(item.blocks[b], block)) {
        Fault(label + ": block " + std::to_string(b + 1) + ": " + *fault +
              "; the payload holds the blocks before it");
        break;
      }
      content.append(block.begin(), block.end());
    }
    if (item.cut)
      Fault(label + " is cut short by the end of the package; the payload holds its whole blocks");
    WritePayload(host_name, content);
    std::string rest = QuoteText(item.operand, page) + " FROM \"" + payload + "\" TIME \"" +
                       FormatStamp(item.stamp) + "\"";
    if (std::optional<int> method = RecordMethod(item)) rest += " METHOD " + MethodKeyword(*method);
    // A console text is stored as shown: built again, its bytes must not be converted twice.
    if (platform::EqualsIgnoringCase(item.operand.c_str(), "CON")) rest += " AS_IS";
    Line("FILE", rest);
  }

  void Item(const WalkedItem& item) {
    if (!item.known) return;  // named by the stream check
    const script::OpcodeInfo& info = script::kOpcodeTable[item.opcode];
    if (info.operand == script::OperandKind::kFileRecord) return File(item);
    Line(info.name,
         info.operand == script::OperandKind::kString ? QuoteText(item.operand, page) : "");
  }
};

}  // namespace

int RunDecompile(const DecompileCommand& command) {
  Diagnostics d(command.package);
  std::optional<CodePage> page = CodePage::Open(command.code_page);
  if (!page) {
    d.Error("unknown code page " + std::to_string(command.code_page));
    return kExitUsage;
  }
  int status = kExitOk;
  std::optional<WalkedPackage> package = OpenInstaller(command.package, d, status);
  if (!package) return status;
  std::string error;
  const FolderHandle root = OpenOutputDirectory(command.directory, error);
  const FolderHandle payloads =
      root.open() ? OpenFolderBeneath(root, {kPayloadFolder}, error) : FolderHandle();
  if (!payloads.open()) {
    d.Error(error);
    return kExitUsage;
  }
  Decompiler decompiler{command, *package, d, *page, payloads, {}, {}, d.errors()};
  if (command.code_page != kDefaultCodePage)
    decompiler.Line("CODEPAGE", std::to_string(command.code_page));
  for (const WalkedItem& item : package->items) decompiler.Item(item);
  decompiler.faults += ReportStream(CheckStream(*package), d, StreamFault::kCutRecord);
  const std::string path = root.Child(kScriptName);
  if (std::optional<std::string> problem =
          ConfinedOutputProblem(root, kScriptName, package->identity)) {
    d.Error("'" + path + "' not written: " + *problem);
    return kExitFault;
  }
  StreamedFile out;
  bool whole = out.OpenIn(root.fd(), kScriptName, error);
  if (whole) {
    out.Append(decompiler.script.data(), decompiler.script.size());
    whole = out.Close(error);
  }
  if (!whole) {
    d.Error("cannot write '" + path + "': " + error);
    return kExitFault;
  }
  return decompiler.faults == 0 ? kExitOk : kExitFault;
}

}  // namespace vyn::pack
