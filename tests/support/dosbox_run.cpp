// DOSBox runs: a conf whose [autoexec] mounts the run's two folders, sets the environment
// and starts RUNNER.EXE with a control file; DOSBox itself is a child process with dummy SDL
// drivers, its own HOME, and a deadline after which it is killed.
#include "dosbox_run.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "installer_run.h"

namespace vyn::testing {
namespace {

namespace fs = std::filesystem;

const char* const kRunnerFiles[] = {"IN", "OUT", "ERR", "CODE"};

// The run's folder goes with the run, so a failure carries DOSBox's own log.
[[noreturn]] void Fail(const std::string& root, const std::string& what) {
  throw std::runtime_error(what + "; DOSBox log:\n" + ReadFileBytes(root + "/dosbox.log"));
}

std::string ControlFile(const DosRunOptions& options) {
  std::string tail;
  for (const std::string& arg : options.args) tail += " " + arg;
  std::string text = "C:\\" + options.program_name + "\r\n" + tail + "\r\n";
  for (const char* name : kRunnerFiles) text += std::string("D:\\") + name + "\r\n";
  return text;
}

std::string Conf(const std::string& root, const DosRunOptions& options) {
  std::ostringstream conf;
  conf << "[sdl]\noutput=surface\n[render]\nframeskip=0\n[mixer]\nnosound=true\n"
       << "[cpu]\ncore=normal\ncycles=max\n"
       << (options.cpu_type.empty() ? "" : "cputype=" + options.cpu_type + "\n")
       << "[autoexec]\n@echo off\n"
       << "mount c \"" << root << "/c\"\nmount d \"" << root << "/d\"\n";
  if (!options.drive_e_image.empty())
    conf << "imgmount e \"" << options.drive_e_image << "\" -t floppy\n";
  for (const auto& [name, value] : options.environment)
    conf << "set " << name << "=" << value << "\n";
  conf << "c:\n";
  if (!options.start_directory.empty()) conf << "cd \\" << options.start_directory << "\n";
  for (const std::string& line : options.run_first) conf << "D:\\" << line << "\n";
  conf << "D:\\RUNNER.EXE D:\\RUN.TXT\nexit\n";
  return conf.str();
}

// Each key as the BIOS keeps it: the character in the low byte, the scan code of its key on
// a US keyboard in the high byte (0 for a byte no key gives, as Alt and the keypad type it;
// DOSBox reads a character E0h with a scan code as an extended key).
std::string KeyWords(const std::string& keys) {
  struct Row {
    std::string_view keys;
    uint8_t first_scan;
  };
  static const Row kRows[] = {
      {"\x1b", 0x01},         {"1234567890-=\b", 0x02}, {"\tqwertyuiop[]\r", 0x0F},
      {"asdfghjkl;'`", 0x1E}, {"\\zxcvbnm,./", 0x2B},   {" ", 0x39},
      {"!@#$%^&*()_+", 0x02}, {"QWERTYUIOP{}", 0x10},   {"ASDFGHJKL:\"~", 0x1E},
      {"|ZXCVBNM<>?", 0x2B}};
  std::string words;
  for (const char key : keys) {
    uint8_t scan = 0;
    for (const Row& row : kRows) {
      const size_t at = row.keys.find(key);
      if (at != std::string_view::npos) scan = static_cast<uint8_t>(row.first_scan + at);
    }
    words += key;
    words += static_cast<char>(scan);
  }
  return words;
}

// The programs of run_first, from the DOS sub-build, on D:.
void PlaceProgramsRunFirst(const std::string& root, const DosRunOptions& options) {
  for (const std::string& line : options.run_first) {
    const std::string name = line.substr(0, line.find(' '));
    const std::string built = DosProgramPath(name);
    if (built.empty()) throw std::runtime_error(name + " was not built");
    WriteFileBytes(root + "/d/" + name, ReadFileBytes(built));
  }
}

void PlaceFiles(const std::string& root, const DosRunOptions& options) {
  fs::create_directories(root + "/c");
  fs::create_directories(root + "/d");
  WriteFileBytes(root + "/c/" + options.program_name, ReadFileBytes(options.program));
  for (const std::string& folder : options.folders) fs::create_directories(root + "/c/" + folder);
  for (const auto& [path, bytes] : options.files) {
    fs::path target = fs::path(root + "/c") / path;
    fs::create_directories(target.parent_path());
    WriteFileBytes(target.string(), bytes);
  }
  std::string runner = DosProgramPath("RUNNER.EXE");
  if (runner.empty()) throw std::runtime_error("RUNNER.EXE was not built");
  WriteFileBytes(root + "/d/RUNNER.EXE", ReadFileBytes(runner));
  WriteFileBytes(root + "/d/RUN.TXT", ControlFile(options));
  PlaceProgramsRunFirst(root, options);
  if (!options.environment_block.empty()) {
    WriteFileBytes(root + "/d/ENV", options.environment_block);
  }
  WriteFileBytes(root + "/d/IN", options.input);
  if (!options.keys.empty()) WriteFileBytes(root + "/d/KEYS", KeyWords(options.keys));
  WriteFileBytes(root + "/dosbox.conf", Conf(root, options));
}

// Starts DOSBox and waits for it, killing it at the deadline; returns the wall time.
double RunDosBox(const std::string& root, int timeout_seconds) {
  std::string dosbox = FindDosBox();
  if (dosbox.empty()) throw std::runtime_error("dosbox is not on PATH");
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    std::string log = root + "/dosbox.log", conf = root + "/dosbox.conf";
    if (!freopen(log.c_str(), "w", stdout) || !freopen(log.c_str(), "a", stderr)) _exit(126);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("HOME", root.c_str(), 1);
    execl(dosbox.c_str(), "dosbox", "-conf", conf.c_str(), "-noconsole", "-exit",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  auto deadline = start + std::chrono::seconds(timeout_seconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) != pid) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      Fail(root, "the DOSBox run timed out");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// "TYPE CODE" from the runner; "EXEC n" when DOS would not start the program.
void ReadCode(const std::string& root, DosRunResult& result) {
  std::string code = ReadFileBytes(root + "/d/CODE");
  if (code.empty()) Fail(root, "the runner left no exit code");
  if (code.rfind("EXEC", 0) == 0) Fail(root, "DOS could not start the program: " + code);
  if (code.rfind("KEYS", 0) == 0) Fail(root, "RUNNER.EXE could not type the keys: " + code);
  std::istringstream fields(code);
  fields >> result.termination >> result.exit_code;
}

void CollectFiles(const std::string& folder, const std::string& program_name,
                  DosRunResult& result) {
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    std::string name = fs::relative(entry.path(), folder).generic_string();
    if (entry.is_directory()) {
      result.directories.insert(name);
    } else if (entry.is_regular_file() && name != program_name) {
      result.files[name] = ReadFileBytes(entry.path().string());
    }
  }
}

// D:\PLACE from the runner: one "X:\PATH" a line.
std::vector<std::string> ReadPlace(const std::string& root) {
  std::istringstream lines(ReadFileBytes(root + "/d/PLACE"));
  std::vector<std::string> place;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    place.push_back(line);
  }
  return place;
}

// D:\SCREEN from the runner: the characters of the 80 x 25 text page, row by row.
std::string ReadScreen(const std::string& root) {
  constexpr size_t kColumns = 80;
  const std::string page = ReadFileBytes(root + "/d/SCREEN");
  std::string screen;
  for (size_t row = 0; (row + 1) * kColumns * 2 <= page.size(); ++row) {
    std::string line;
    for (size_t column = 0; column < kColumns; ++column)
      line += page[(row * kColumns + column) * 2];
    line.erase(line.find_last_not_of(' ') + 1);
    screen += line + "\n";
  }
  while (screen.ends_with("\n\n")) screen.pop_back();
  return screen == "\n" ? "" : screen;
}

}  // namespace

std::string FindDosBox() {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    std::string candidate = dir + "/dosbox";
    if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

std::string DosProgramPath(const std::string& name) {
#ifdef VYN_DOS_PROGRAM_DIR
  std::string path = std::string(VYN_DOS_PROGRAM_DIR) + "/" + name;
  return access(path.c_str(), R_OK) == 0 ? path : "";
#else
  (void)name;
  return "";
#endif
}

DosRunResult RunInDosBox(const DosRunOptions& options) {
  TempDir dir;
  PlaceFiles(dir.path, options);
  DosRunResult result;
  result.seconds = RunDosBox(dir.path, options.timeout_seconds);
  ReadCode(dir.path, result);
  result.out = ReadFileBytes(dir.path + "/d/OUT");
  result.err = ReadFileBytes(dir.path + "/d/ERR");
  result.end_directories = ReadPlace(dir.path);
  result.screen = ReadScreen(dir.path);
  CollectFiles(dir.path + "/c", options.program_name, result);
  return result;
}

}  // namespace vyn::testing
