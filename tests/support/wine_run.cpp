// The prefix pool under VYN_WINE_DIR: template/ made once under a lock, slotN/ each a
// light prefix held by one run at a time through a lock on slotN.lock. A prefix's
// wineserver outlives its run by a few seconds, so the next run in the same slot finds it
// (a run then takes about 0.04 s; one that starts the server about 0.5 s).
#include "wine_run.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#ifndef VYN_WINE_DIR
#error "VYN_WINE_DIR names the folder of the Wine prefixes"
#endif

namespace vyn::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kSlots = 16;
const char* const kRegistryFiles[] = {"system.reg", "user.reg", "userdef.reg", ".update-timestamp"};

// An exclusive lock on `path`, held until the descriptor is closed; -1 when `wait` is
// false and another process holds it.
int Lock(const std::string& path, bool wait) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  if (flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0) return fd;
  close(fd);
  return -1;
}

// The server beside the loader.
std::string WineServer() {
  const std::string loader = FindWine();
  return loader.substr(0, loader.rfind('/')) + "/wineserver64";
}

std::string TemplatePrefix() {
  return std::string(VYN_WINE_DIR) + "/template";
}

// The template: a prefix Wine has set up (its registry written, its server gone).
void MakeTemplate() {
  const std::string prefix = TemplatePrefix();
  if (fs::exists(prefix + "/system.reg") && fs::exists(prefix + "/drive_c/windows")) return;
  fs::remove_all(prefix);
  RunOptions options;
  options.env = {"WINEPREFIX=" + prefix, "WINEDEBUG=-all"};
  options.args = {"-c", "\"$0\" cmd /c exit 0 && \"$1\" -w", FindWine(), WineServer()};
  const RunResult made = RunProgram("/bin/sh", options);
  if (made.exit_code != 0 || !fs::exists(prefix + "/system.reg"))
    throw std::runtime_error("Wine could not set up " + prefix + ": " + made.err);
}

// A free slot's lock and its number; waits for one when all are taken.
int TakeSlot(int& slot) {
  for (slot = 0; slot < kSlots; ++slot) {
    const int fd =
        Lock(std::string(VYN_WINE_DIR) + "/slot" + std::to_string(slot) + ".lock", false);
    if (fd >= 0) return fd;
  }
  slot = static_cast<int>(getpid() % kSlots);
  return Lock(std::string(VYN_WINE_DIR) + "/slot" + std::to_string(slot) + ".lock", true);
}

// `letter`'s link in `devices` replaced whole by one to `target`.
void PointDrive(const std::string& devices, char letter, const std::string& target) {
  const std::string link = devices + "/" + letter + ":";
  fs::remove(link + ".new");
  fs::create_symlink(target, link + ".new");
  fs::rename(link + ".new", link);
}

// The light prefix of a slot, with C: pointed at `c_folder` and the run's other drives
// (those of an earlier run removed).
std::string PrepareSlot(int slot, const std::string& c_folder, const WineRunOptions& options) {
  const std::string prefix = std::string(VYN_WINE_DIR) + "/slot" + std::to_string(slot);
  const std::string devices = prefix + "/dosdevices";
  if (!fs::exists(prefix + "/system.reg")) {
    fs::create_directories(devices);
    for (const char* name : kRegistryFiles)
      fs::copy_file(TemplatePrefix() + "/" + name, prefix + "/" + name,
                    fs::copy_options::overwrite_existing);
    if (!fs::is_symlink(devices + "/z:")) fs::create_symlink("/", devices + "/z:");
  }
  PointDrive(devices, 'c', c_folder);
  for (char letter = 'd'; letter < 'z'; ++letter) fs::remove(devices + "/" + letter + ":");
  for (const auto& [letter, folder] : options.drives) PointDrive(devices, letter, folder);
  for (const char* name : {"windows", "users"}) {
    if (!fs::is_symlink(c_folder + "/" + name))
      fs::create_symlink(TemplatePrefix() + "/drive_c/" + name, c_folder + "/" + name);
  }
  return prefix;
}

}  // namespace

std::string FindWine() {
  for (const char* path : {"/usr/lib/wine/wine64", "/usr/bin/wine64", "/usr/lib/wine/wine"}) {
    if (access(path, X_OK) == 0) return path;
  }
  return "";
}

RunResult RunInWine(const WineRunOptions& options) {
  fs::create_directories(VYN_WINE_DIR);
  {
    const int fd = Lock(std::string(VYN_WINE_DIR) + "/template.lock", true);
    MakeTemplate();
    close(fd);
  }
  int slot = 0;
  const int held = TakeSlot(slot);
  const std::string c_folder = fs::canonical(options.c_folder).string();
  RunOptions run;
  run.env = {"WINEPREFIX=" + PrepareSlot(slot, c_folder, options), "WINEDEBUG=-all"};
  run.env.insert(run.env.end(), options.env.begin(), options.env.end());
  run.input = options.input;
  run.cwd = options.start_directory.empty() ? c_folder : c_folder + "/" + options.start_directory;
  // The program runs once first with /? (it touches nothing then), away from the run's
  // pipes: the first process of a prefix's server starts Wine's own background processes,
  // which inherit its standard output and error and keep them open until the server ends,
  // seconds after the run.
  const std::string program = c_folder + "/" + options.program_name;
  const std::string warm_up =
      options.warm_up_program.empty() ? program : c_folder + "/" + options.warm_up_program;
  run.args = {"-c",
              "\"$0\" \"$1\" /? </dev/null >/dev/null 2>&1; shift; exec \"$@\"",
              FindWine(),
              warm_up,
              "/usr/bin/timeout",
              "-k",
              "5",
              std::to_string(options.timeout_seconds),
              FindWine(),
              program};
  run.args.insert(run.args.end(), options.args.begin(), options.args.end());
  RunResult result = RunProgram("/bin/sh", run);
  // A client that reaches the prefix's server just as it shuts down is refused before the
  // program starts (about once in a few hundred runs under load): the program never ran,
  // so running it again is the same run.
  for (int retry = 0;
       retry < 2 && result.out.empty() && result.err.rfind("wine client error:", 0) == 0; ++retry) {
    result = RunProgram("/bin/sh", run);
  }
  close(held);
  return result;
}

}  // namespace vyn::testing
