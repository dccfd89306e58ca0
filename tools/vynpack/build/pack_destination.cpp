// The destination of `vynpack pack --dest`, as the default script's SET_PATH holds it: the
// blanks around it dropped as a typed answer's are, checked as the installer checks a typed
// path, slashes made backslashes, letters upper-cased, one backslash at the end (a bare
// drive D: is its root, D:\). Each folder of it must be a DOS 8.3 name and no device, or
// DOS would cut the name or open the device, and a path from the root must fit DOS's 63
// characters below it.
#include <cstdio>

#include "build/build_commands.h"
#include "build/script.h"
#include "platform/common/ascii_case.h"
#include "variables/path_answer.h"

namespace vyn::pack {
namespace {

constexpr size_t kLongestDosDirectory = 63;  // a directory's path below the root, on DOS

constexpr char kDosNameNote[] =
    "a folder of a DOS path is at most 8 letters, digits or !#$%&'()-@^_`{}~, then a dot and "
    "at most 3 more, with no blank";

// The installer's own reason for a path it would not take, as a message's end.
std::string AnswerReason(const script::AnswerCheck& check) {
  char reason[96];
  snprintf(reason, sizeof reason, script::AnswerFaultText(check.fault), check.character);
  reason[0] = static_cast<char>(tolower(static_cast<unsigned char>(reason[0])));
  return reason;
}

// The folders of `path` (backslashes only, no drive) that are no DOS name or name a device.
std::optional<std::string> FolderProblem(const std::string& path, std::string& note) {
  for (size_t start = 0; start < path.size();) {
    const size_t end = std::min(path.find('\\', start), path.size());
    const std::string folder = path.substr(start, end - start);
    start = end + 1;
    if (folder.empty() || folder == "." || folder == "..") continue;
    if (!DeviceIn(folder).empty()) {
      note = "DOS opens the device for that name wherever it stands; choose another";
      return "'" + folder + "' is the DOS device " + DeviceIn(folder) + ", not a folder";
    }
    if (!IsDosPath(folder)) {
      note = kDosNameNote;
      return "'" + folder + "' is not a DOS name";
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> PackDestination(const std::string& given, Diagnostics& d) {
  std::string path = given;
  path.resize(script::TrimBlanks(path.data()));
  const std::string shown = "--dest '" + given + "'";
  if (path.empty()) {
    d.Error(shown + " is empty");
    d.Note("give a DOS directory such as C:\\APP\\");
    return std::nullopt;
  }
  if (const script::AnswerCheck check = script::CheckPathAnswer(path.c_str());
      check.fault != script::AnswerFault::kNone) {
    d.Error(shown + " cannot be a DOS destination: " + AnswerReason(check));
    return std::nullopt;
  }
  for (char& c : path) c = c == '/' ? '\\' : c;
  platform::UpperCaseAscii(path);
  const size_t drive = path.size() >= 2 && path[1] == ':' ? 2 : 0;
  std::string note;
  if (std::optional<std::string> problem = FolderProblem(path.substr(drive), note)) {
    d.Error(shown + " cannot be a DOS destination: " + *problem);
    d.Note(note);
    return std::nullopt;
  }
  if (!path.ends_with('\\')) path += '\\';
  // "\A\B\": the folders between the root's backslash and the last one.
  const size_t below_root = path.size() - drive - 2;
  if (path[drive] == '\\' && path.size() > drive + 1 && below_root > kLongestDosDirectory) {
    d.Error(shown + " cannot be a DOS destination: it is " + std::to_string(below_root) +
            " characters below the root, where DOS holds at most " +
            std::to_string(kLongestDosDirectory));
    d.Note("shorten its folder names, leaving room for the folders of the files below it");
    return std::nullopt;
  }
  return path;
}

}  // namespace vyn::pack
