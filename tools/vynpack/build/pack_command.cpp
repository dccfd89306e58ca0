// vynpack pack: an installer for a folder without a script. The default script asks for
// the directory with the default shown, makes it, installs the whole tree and ends; a
// typed answer with a drive (D:\GAMES) works because the default holds the drive in the
// path rather than in SET_DRIVE. --print-script writes that script for editing instead.
#include <cstdio>

#include "build/build_commands.h"
#include "build/script.h"

namespace vyn::pack {
namespace {

// C:\ and the folder's own name cut to a DOS name, or C:\APP\ when nothing of it fits.
std::string DefaultDestination(const std::string& folder) {
  std::string path = folder;
  while (path.size() > 1 && path.ends_with('/')) path.pop_back();
  const size_t slash = path.rfind('/');
  std::string name;
  for (char c : path.substr(slash == std::string::npos ? 0 : slash + 1)) {
    if (name.size() == kDosBaseName) break;
    if (isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')
      name += static_cast<char>(toupper(static_cast<unsigned char>(c)));
  }
  return "C:\\" + (name.empty() ? std::string("APP") : name) + "\\";
}

// A script string: quotes doubled.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// The options of the FILES line: DOS_NAMES AUTO (STRICT is the default of FILES), then
// each pattern to leave out.
std::string TreeOptions(const PackCommand& command) {
  std::string options = command.short_names ? " DOS_NAMES AUTO" : "";
  for (const std::string& pattern : command.excluded) options += " EXCLUDE " + Quoted(pattern);
  return options;
}

}  // namespace

std::string DefaultScript(const PackCommand& command, const std::string& destination) {
  std::string source = command.folder;
  if (!source.ends_with('/')) source += '/';
  return "; Installer for " + command.folder +
         ", written by vynpack pack. Build it with\n"
         ";   vynpack build THIS.vyn -o SETUP\n"
         "; Sources are relative to the folder of this script. The language: docs/script.md\n"
         "SET_PATH " +
         Quoted(destination) + "\nASK_PATH " +
         Quoted("Install to which directory? [" + destination + "] ") +
         "\nMAKE_DIR\nFILES \"\" FROM " + Quoted(source) + TreeOptions(command) +
         (command.build.uninstaller ? "\nUNINSTALLER" : "") + "\nEND\n";
}

int RunPack(PackCommand& command) {
  std::string destination = DefaultDestination(command.folder);
  if (!command.destination.empty()) {
    Diagnostics d("vynpack");
    const std::optional<std::string> given = PackDestination(command.destination, d);
    if (!given) return kExitUsage;
    destination = *given;
  }
  const std::string text = DefaultScript(command, destination);
  if (command.print_script) {
    fwrite(text.data(), 1, text.size(), stdout);
    return kExitOk;
  }
  if (command.build.output.empty()) {
    Diagnostics(command.folder).Error("name the installer to write with -o, or use --print-script");
    return kExitUsage;
  }
  command.build.script = command.folder + " (default script)";
  command.build.script_text = text;
  return RunBuild(command.build);
}

}  // namespace vyn::pack
