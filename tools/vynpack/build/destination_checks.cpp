// Checks of what the installer would do wrong with the destination and with paths: a
// SET_PATH without its final backslash (the installer drops the last character), files
// written before anything makes the destination, a path from ISDIR_ or IDDIR_ without its
// drive, and a bare MD that complains on every reinstall.
#include <algorithm>
#include <cctype>

#include "build/script.h"
#include "platform/common/ascii_case.h"
#include "script/command_line.h"
#include "script/opcodes.h"

namespace vyn::pack {
namespace {

using namespace script;

constexpr int kVerbCreate = 1;  // indexes in kCommandVerbs
constexpr int kVerbInput = 5;

void CheckSetPath(const Instruction& in, Diagnostics& d) {
  if (in.operand.ends_with('\\')) return;
  const std::string kept = in.operand.empty() ? "" : in.operand.substr(0, in.operand.size() - 1);
  d.Error(in.operand_at,
          "SET_PATH \"" + in.operand +
              "\" does not end with a backslash: the installer drops its last character and "
              "installs into \"" +
              (kept.empty() ? "\\" : kept) + "\"",
          "write \"" + in.operand + "\\\"");
}

bool IsRoot(const std::string& path) {
  return path == "\\" || (path.size() == 3 && path[1] == ':' && path[2] == '\\');
}

// Each path variable, with the one that gives it its drive.
struct DrivePair {
  const char* path;
  const char* drive;
  const char* combined;
  const char* lost;  // what the path misses without its drive
};
constexpr DrivePair kPairs[] = {
    {"%ISDIR_%", "%ISDSK%", "%ISDSK%%ISDIR_%", "the drive that was current at start-up"},
    {"%ISDIR%", "%ISDSK%", "%ISDSK%%ISDIR%", "the drive that was current at start-up"},
    {"%IDDIR_%", "%IDDSK%", "%ID_%", "the destination drive"},
    {"%IDDIR%", "%IDDSK%", "%ID%", "the destination drive"}};

void CheckDrivelessPaths(const Instruction& in, Diagnostics& d) {
  const int verb = FindVerb(in.operand.c_str());
  if (verb != kVerbDos && verb != kVerbCreate && verb != kVerbInput) return;
  const std::string line = platform::UpperCasedAscii(in.operand);
  for (const DrivePair& pair : kPairs) {
    const std::string drive = pair.drive;
    for (size_t at = line.find(pair.path); at != std::string::npos;
         at = line.find(pair.path, at + 1)) {
      if (at >= drive.size() && line.compare(at - drive.size(), drive.size(), drive) == 0) continue;
      d.Warning(in.operand_at,
                std::string(pair.path) +
                    " holds no drive: this path is on the current drive, which a DOS command "
                    "such as D: changes, not on " +
                    pair.lost,
                std::string("write ") + pair.combined);
      break;
    }
  }
}

void CheckBareMakeDirectory(const Instruction& in, Diagnostics& d) {
  if (FindVerb(in.operand.c_str()) != kVerbDos) return;
  const std::string command =
      platform::UpperCasedAscii(in.operand.substr(kCommandVerbs[kVerbDos].compared));
  const size_t start = command.find_first_not_of(" @");
  if (start == std::string::npos) return;
  const std::string word = command.substr(start, command.find_first_of(" \\.", start) - start);
  if (word != "MD" && word != "MKDIR") return;
  d.Warning(in.operand_at,
            "MD shows \"Unable to create directory\" when the folder exists, as on a reinstall",
            "FILE targets get their folders without it; for another folder write DOS IF NOT "
            "EXIST %ID_%NAME\\NUL MD %ID_%NAME");
}

}  // namespace

void CheckDestinations(const Script& script, Diagnostics& d) {
  bool unmade = false;      // a destination was named and no MAKE_DIR followed yet
  bool path_named = false;  // SET_PATH or ASK_PATH ran
  for (const Instruction& in : script.instructions) {
    switch (in.opcode) {
      case OP_SET_PATH:
        CheckSetPath(in, d);
        path_named = true;
        unmade = !IsRoot(in.operand);
        break;
      case OP_ASK_PATH:
        path_named = unmade = true;
        break;
      case OP_SET_DRIVE:
      case OP_ASK_DRIVE:
        unmade = unmade || path_named;
        break;
      case OP_MAKE_DIR:
        unmade = false;
        break;
      case OP_PERFORM:
        CheckDrivelessPaths(in, d);
        if (!in.generated) CheckBareMakeDirectory(in, d);
        break;
      case OP_FILE:
        if (!unmade || platform::UpperCasedAscii(in.operand) == "CON") break;
        d.Warning(in.operand_at,
                  "nothing makes the destination directory before this file: vynpack's stubs "
                  "make it with the file's folders, but an installer of another stub stops "
                  "with \"Can't open file\" where it does not exist",
                  "put MAKE_DIR after SET_PATH and ASK_PATH");
        unmade = false;  // once for each destination
        break;
      default:
        break;
    }
  }
}

}  // namespace vyn::pack
