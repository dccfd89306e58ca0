// vynpack decompile: DIR/setup.vyn and the payload files DIR/files/..., from which build
// makes a package with the same instructions, contents and stamps. Each FILE records its
// TIME, and its METHOD when its blocks tell it (all raw, or all compressed blocks of one
// method), so that a package vynpack built comes back byte for byte with the same options.
// What a script cannot say (words outside the opcode table, bytes after END, a cut record)
// is named in a warning.
#include <sys/stat.h>

#include <cstdio>
#include <set>

#include "code_page_text.h"
#include "codec/block_encoder.h"
#include "commands.h"
#include "package_walker.h"
#include "script.h"
#include "script/opcodes.h"

namespace vyn::pack {
namespace {

constexpr mode_t kDirectoryMode = 0755;
constexpr char kScriptName[] = "setup.vyn";
constexpr char kPayloadFolder[] = "files";
constexpr int kKeywordWidth = 13;

// The script form of stored bytes: printable text in quotes, the rest as #n tokens.
std::string QuoteText(const std::string& bytes, const CodePage& page) {
  std::string out;
  // True while a quoted run is unfinished. The bytes Hi" CR LF come out as "Hi""" #13 #10: the
  // quote is doubled, and the run is closed before the first number.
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
    // Encode may map the character to a different byte; such a byte is written as #n to keep the
    // contents exact.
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

std::string PayloadName(const std::string& target, std::set<std::string>& used) {
  std::string name;
  for (char c : target) {
    const unsigned char u = static_cast<unsigned char>(c);
    // C:\APP\A.TXT becomes C__APP_A.TXT, one flat name. A double quote is replaced too, because
    // File puts the name between quotes without doubling them.
    name += (u < 0x20 || u >= 0x7F || c == '\\' || c == '/' || c == ':' || c == '"') ? '_' : c;
  }
  if (name.empty() || name == "." || name == "..") name = "_" + name;
  std::string unique = name;
  // The insert in the test also claims the name: a second README becomes README~2, a third
  // README~3.
  for (int n = 2; !used.insert(unique).second; ++n) unique = name + "~" + std::to_string(n);
  return unique;
}

struct Decompiler {
  const DecompileCommand& command;
  Diagnostics& d;
  const CodePage& page;
  std::set<std::string> used;
  std::string script;
  int faults = 0;

  void Line(const std::string& keyword, const std::string& rest) {
    std::string padded = keyword;
    // A keyword of 13 letters or more still gets one space before its operand; a line without an
    // operand gets no padding.
    if (!rest.empty()) padded.resize(std::max<size_t>(padded.size() + 1, kKeywordWidth), ' ');
    script += padded + rest + "\n";
  }

  void File(const WalkedItem& item) {
    const std::string payload = std::string(kPayloadFolder) + "/" + PayloadName(item.operand, used);
    std::string content;
    std::vector<uint8_t> block;
    for (size_t b = 0; b < item.blocks.size() && !item.blocks[b].cut; ++b) {
      // A faulty block ends the payload, since appending the blocks after it would shift their
      // contents to wrong offsets.
      if (std::optional<std::string> fault = ExpandBlock(item.blocks[b], block)) {
        d.Error("record '" + item.operand + "': block " + std::to_string(b + 1) + ": " + *fault +
                "; the payload holds the blocks before it");
        ++faults;
        break;
      }
      content.append(block.begin(), block.end());
    }
    if (item.cut)
      d.Warning("record '" + item.operand +
                "' is cut short by the end of the package; the payload holds its whole blocks");
    const std::string path = command.directory + "/" + payload;
    FILE* out = fopen(path.c_str(), "wb");
    // fclose is checked because buffered bytes may fail to reach the disk only then.
    if (out == nullptr || fwrite(content.data(), 1, content.size(), out) != content.size() ||
        fclose(out) != 0) {
      d.Error("cannot write '" + path + "'");
      ++faults;
    }
    std::string rest = QuoteText(item.operand, page) + " FROM \"" + payload + "\" TIME \"" +
                       FormatStamp(item.stamp) + "\"";
    if (std::optional<int> method = RecordMethod(item)) rest += " METHOD " + MethodKeyword(*method);
    Line("FILE", rest);
  }

  void Item(const WalkedItem& item) {
    // Tested first, since the opcode is used below as an index into kOpcodeTable.
    if (!item.known) {
      d.Warning("offset " + std::to_string(item.offset) + ": word " + std::to_string(item.opcode) +
                " outside the opcode table is left out");
      return;
    }
    const script::OpcodeInfo& info = script::kOpcodeTable[item.opcode];
    if (info.operand == script::OperandKind::kFileRecord) return File(item);
    if (item.cut)
      d.Warning("offset " + std::to_string(item.offset) + ": the package ends inside this " +
                info.name);
    Line(info.name,
         info.operand == script::OperandKind::kString ? QuoteText(item.operand, page) : "");
  }
};

}  // namespace

int RunDecompile(const DecompileCommand& command) {
  Diagnostics d(command.package);
  std::string error;
  std::optional<WalkedPackage> package = WalkPackageFile(command.package, error);
  std::optional<CodePage> page = CodePage::Open(command.code_page);
  // Both are checked before mkdir, so a bad package or code page leaves no folders behind.
  if (!package || !page) {
    d.Error(package ? "unknown code page " + std::to_string(command.code_page) : error);
    return kExitUsage;
  }
  // The results are ignored because the folders may exist already; if one cannot be made, opening
  // the files in it fails and is reported.
  mkdir(command.directory.c_str(), kDirectoryMode);
  mkdir((command.directory + "/" + kPayloadFolder).c_str(), kDirectoryMode);
  Decompiler decompiler{command, d, *page, {}, {}, 0};
  // Comes before the items, as QuoteText writes their high bytes through this page.
  if (command.code_page != kDefaultCodePage)
    decompiler.Line("CODEPAGE", std::to_string(command.code_page));
  for (const WalkedItem& item : package->items) decompiler.Item(item);
  if (package->after_end != 0)
    d.Warning(std::to_string(package->after_end) + " bytes after END are left out");
  const std::string path = command.directory + "/" + kScriptName;
  FILE* out = fopen(path.c_str(), "wb");
  if (out == nullptr ||
      fwrite(decompiler.script.data(), 1, decompiler.script.size(), out) !=
          decompiler.script.size() ||
      fclose(out) != 0) {
    d.Error("cannot write '" + path + "'");
    return kExitFault;
  }
  return decompiler.faults == 0 ? kExitOk : kExitFault;
}

}  // namespace vyn::pack
