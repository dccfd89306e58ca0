// Every case of the table, run against the Linux stub, inside DOSBox against the DOS stub
// and under Wine against the Windows stub: the same package, arguments and answers;
// standard output, standard error, the exit code and every file of drive C: compared
// exactly.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "dos_text.h"
#include "dosbox_run.h"
#include "fat12_image.h"
#include "host_tree.h"
#include "installer_run.h"
#include "platform/common/seal.h"
#include "seal_fixture.h"
#include "whole_run_cases.h"
#include "wine_run.h"

#ifndef VYN_FAULT_RUN_PATH
#error "VYN_FAULT_RUN_PATH names the test suite's fault_run"
#endif
#ifndef VYN_DOS_STUB_PATH
#error "VYN_DOS_STUB_PATH names the built DOS stub"
#endif
#ifndef VYN_WINDOWS_STUB_PATH
#error "VYN_WINDOWS_STUB_PATH names the built Windows stub"
#endif

namespace vyn::testing {
namespace {

namespace fs = std::filesystem;

// `stub` and the case's package, sealed, cut and damaged as the case asks.
std::string Installer(const std::string& stub_path, const WholeRunCase& c) {
  std::string stub = ReadFileBytes(stub_path);
  const std::vector<uint8_t> package = c.package().bytes;
  if (c.sealed && !SealStub(stub, package)) ADD_FAILURE() << "the stub has no single seal record";
  std::string installer = stub + std::string(package.begin(), package.end()) + c.append;
  if (c.flip >= 0) installer[stub.size() + static_cast<size_t>(c.flip)] ^= 0x10;
  installer.resize(installer.size() - c.cut);
  if (c.damage) c.damage(installer, {stub.size(), FindSealRecord(stub).value_or(0)});
  return installer;
}

// The message of a sealed installer whose length is not the sealed one: its length, then
// the length its seal record holds.
std::string IncompleteText(const std::string& installer, const std::string& stub_path) {
  const size_t record = FindSealRecord(ReadFileBytes(stub_path)).value_or(0);
  uint64_t sealed = 0;
  for (int i = 0; i < 8; ++i) {
    sealed |= uint64_t{static_cast<uint8_t>(installer.at(record + startup::kSealLengthOffset + i))}
              << (8 * i);
  }
  return kIncomplete + std::to_string(installer.size()) + " of " + std::to_string(sealed) +
         " bytes are there";
}

// The expected standard error: the case's, or for a length fault the whole message.
std::string ExpectedErr(const std::string& err, const std::string& installer,
                        const std::string& stub_path) {
  return err == kIncomplete ? IncompleteText(installer, stub_path) : err;
}

std::map<std::string, std::string> FileMap(const std::vector<ExpectedFile>& list) {
  std::map<std::string, std::string> files;
  for (const ExpectedFile& f : list) files[f.path] = f.bytes;
  return files;
}

// The folders of C: after the run: those made before it, those named, and every folder
// that holds an expected file.
std::set<std::string> ExpectedFolders(const WholeRunCase& c,
                                      const std::vector<ExpectedFile>& files) {
  std::set<std::string> folders(c.folders.begin(), c.folders.end());
  folders.insert(c.empty_folders.begin(), c.empty_folders.end());
  for (const ExpectedFile& f : files) {
    for (fs::path parent = fs::path(f.path).parent_path(); !parent.empty();
         parent = parent.parent_path()) {
      folders.insert(parent.generic_string());
    }
  }
  return folders;
}

// "$C" in a value stands for C:'s host folder.
std::string WithHostFolder(std::string value, const std::string& c_folder) {
  for (size_t at = value.find("$C"); at != std::string::npos; at = value.find("$C", at)) {
    value.replace(at, 2, c_folder);
    at += c_folder.size();
  }
  return value;
}

// C: as the case wants it before the run: folders, files, read-only files and links.
void PrepareLinuxDrive(const WholeRunCase& c, const std::string& work) {
  for (const std::string& folder : c.folders) fs::create_directories(work + "/" + folder);
  for (const ExpectedFile& f : c.before) {
    fs::create_directories(fs::path(work + "/" + f.path).parent_path());
    WriteFileBytes(work + "/" + f.path, f.bytes);
  }
  for (const std::string& name : c.read_only) chmod((work + "/" + name).c_str(), 0444);
  for (const auto& [name, target] : c.links) fs::create_symlink(target, work + "/" + name);
}

// The steps of a typed case as a Linux terminal gets them: Backspace is DEL there.
Variables TerminalKeys(const Variables& keys) {
  Variables steps = keys;
  for (auto& [wait_for, typed] : steps) std::replace(typed.begin(), typed.end(), '\b', '\x7f');
  return steps;
}

std::string AllKeys(const Variables& keys) {
  std::string all;
  for (const auto& [wait_for, typed] : keys) all += typed;
  return all;
}

// The case's small or failing machine on Linux: the stub run by fault_run, with the
// offset of a read fault counted from the start of the file (the stub's length on).
bool OnFailingLinuxMachine(const WholeRunCase& c, std::string& program, RunOptions& options) {
  if (c.linux_data_limit < 0 && c.read_fault_at < 0) return false;
  std::vector<std::string> args;
  if (c.linux_data_limit >= 0) args = {"--data-limit", std::to_string(c.linux_data_limit)};
  if (c.read_fault_at >= 0) {
    // LeakSanitizer cannot run under ptrace.
    if (VYN_STUB_SANITIZED) options.env.push_back("ASAN_OPTIONS=detect_leaks=0");
    const auto at = static_cast<long>(fs::file_size(VYN_SETUP_PATH)) + c.read_fault_at;
    args.insert(args.end(), {"--read-fault", std::to_string(at),
                             c.read_fault_empty ? "empty" : "eio", program});
  }
  args.push_back("--");
  args.push_back(program);
  options.args.insert(options.args.begin(), args.begin(), args.end());
  program = VYN_FAULT_RUN_PATH;
  return true;
}

// The same on DOS: resident programs that the autoexec starts before the runner.
std::vector<std::string> DosFailingMachine(const WholeRunCase& c) {
  std::vector<std::string> run_first;
  if (c.dos_free_memory >= 0)
    run_first.push_back("LEAVEMEM.EXE " + std::to_string(c.dos_free_memory));
  if (c.read_fault_at >= 0) {
    const auto at = static_cast<long>(fs::file_size(VYN_DOS_STUB_PATH)) + c.read_fault_at;
    run_first.push_back("FAILREAD.EXE " + std::to_string(at) +
                        (c.read_fault_empty ? " EMPTY" : ""));
  }
  return run_first;
}

// The case's small drive E: on Linux: a tmpfs mounted over `e` in a mount namespace of
// the run's own, its files copied to `e`.after before the namespace goes. The program
// runs as the shell's "$@"; a mount the system refuses ends with 125.
// Whether this system lets the test mount a tmpfs in a user and mount namespace of its own
// (user namespaces may be switched off for users without privileges).
bool SmallDrivesCanBeMade() {
  static const bool can = [] {
    RunOptions probe;
    probe.args = {"-rm", "/bin/sh", "-c", "mount -t tmpfs -o size=4096 tmpfs /tmp"};
    return RunProgram("/usr/bin/unshare", probe).exit_code == 0;
  }();
  return can;
}

bool OnSmallLinuxDrive(const WholeRunCase& c, const std::string& e, std::string& program,
                       RunOptions& options) {
  if (!c.small_drive_e) return false;
  fs::create_directories(e);
  fs::create_directories(e + ".after");
  options.env.push_back("VYN_DRIVE_E=" + e);
  const char* script =
      "mount -t tmpfs -o size=163840 tmpfs \"$0\" || exit 125\n"
      "\"$@\"\n"
      "status=$?\n"
      "cp -R \"$0/.\" \"$0.after/\" && exit $status\n";
  std::vector<std::string> args = {"-rm", "/bin/sh", "-c", script, e, program};
  options.args.insert(options.args.begin(), args.begin(), args.end());
  program = "/usr/bin/unshare";
  return true;
}

}  // namespace

void PrintTo(const WholeRunCase& c, std::ostream* os) {
  *os << c.name;
}

namespace {

class LinuxStubTest : public ::testing::TestWithParam<WholeRunCase> {};

TEST_P(LinuxStubTest, RunsAsTheTableSays) {
  const WholeRunCase& c = GetParam();
  if (VYN_STUB_SANITIZED && c.linux_data_limit >= 0) {
    GTEST_SKIP() << "a sanitized stub's shadow memory does not fit a cap on its data";
  }
  if (c.damages_the_image && !VYN_STUB_IS_SMALL)
    GTEST_SKIP() << "a hosted stub is loaded by the dynamic loader before it can check itself";
  if (c.small_drive_e && !SmallDrivesCanBeMade())
    GTEST_SKIP() << "no small drive: this system refuses a tmpfs in a user and mount namespace "
                    "of the test's own (unshare -rm)";
  TempDir dir;
  const std::string work = dir / "work";
  fs::create_directories(work);
  const std::string program = dir / (c.program_name.empty() ? "SETUP" : c.program_name);
  const std::string installer = Installer(VYN_SETUP_PATH, c);
  WriteFileBytes(program, installer);
  chmod(program.c_str(), 0755);
  PrepareLinuxDrive(c, work);
  RunOptions options;
  options.args = c.args;
  options.input = c.input;
  options.cwd = work;
  for (const auto& [name, value] : c.env)
    options.env.push_back(name + "=" + WithHostFolder(value, work));
  for (const auto& [name, value] : c.large_env) options.env.push_back(name + "=" + value);
  if (!c.start.empty()) {
    // C: stays the work folder while the installer starts below it.
    options.cwd = work + "/" + c.start;
    options.env.push_back("VYN_DRIVE_C=" + work);
  }
  options.closed = c.closed;
  options.umask = c.linux_umask >= 0 ? c.linux_umask : 022;
  std::string run_program = program;
  const bool failing = OnFailingLinuxMachine(c, run_program, options);
  const bool small_drive = OnSmallLinuxDrive(c, dir / "e", run_program, options);
  const bool typed = !c.keys.empty();
  const RunResult run = typed           ? RunOnTerminal(run_program, options, TerminalKeys(c.keys))
                        : c.on_terminal ? RunOnTerminal(run_program, options, c.terminal_steps)
                                        : RunProgram(run_program, options);
  if (failing && run.exit_code == 125) GTEST_SKIP() << "fault_run cannot trace here";
  if (small_drive && run.exit_code == 125)
    GTEST_SKIP() << "no small drive: this system refuses a tmpfs in a mount namespace of the "
                    "test's own (unshare -rm: "
                 << run.err << ")";
  if (small_drive) {
    EXPECT_EQ(TreeBelow(dir / "e.after").files, FileMap(c.drive_e_files));
  }
  if (c.on_terminal || typed) {
    EXPECT_TRUE(run.terminal_restored);
  }
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, ExpectedErr(c.err, installer, VYN_SETUP_PATH));
  EXPECT_EQ(run.exit_code, c.exit_code);
  const Tree after = TreeBelow(work);
  EXPECT_EQ(after.files, FileMap(c.files));
  EXPECT_EQ(after.folders, ExpectedFolders(c, c.files));
  for (const ExpectedFile& f : c.files) {
    if (f.stamp >= 0) {
      EXPECT_EQ(ModificationTime(work + "/" + f.path), f.stamp) << f.path;
    }
    if (f.linux_mode >= 0) {
      struct stat info {};
      stat((work + "/" + f.path).c_str(), &info);
      EXPECT_EQ(info.st_mode & 07777, static_cast<mode_t>(f.linux_mode)) << f.path;
    }
  }
}

class DosStubTest : public ::testing::TestWithParam<WholeRunCase> {
 protected:
  void SetUp() override {
    if (GetParam().on_dos == OnDos::kNotOnDos) GTEST_SKIP() << GetParam().dos_reason;
    if (FindDosBox().empty()) GTEST_SKIP() << "dosbox is not installed (Debian package dosbox)";
    if (!fs::exists(VYN_DOS_STUB_PATH)) GTEST_SKIP() << "the DOS stub was not built";
  }
};

// Stamps are not compared: DOSBox does not keep a stamp set through AX=5701h.
TEST_P(DosStubTest, RunsAsTheTableSays) {
  const WholeRunCase& c = GetParam();
  TempDir dir;
  const std::string exe = (c.program_name.empty() ? "SETUP" : c.program_name) + ".EXE";
  const std::string program = dir / exe;
  const std::string installer = Installer(VYN_DOS_STUB_PATH, c);
  WriteFileBytes(program, installer);
  DosRunOptions options;
  options.program = program;
  options.program_name = exe;
  options.args = c.args;
  options.input = c.input;
  options.environment = c.env;
  options.folders = c.folders;
  for (const ExpectedFile& f : c.before) options.files.emplace_back(f.path, f.bytes);
  options.start_directory = c.start;
  std::replace(options.start_directory.begin(), options.start_directory.end(), '/', '\\');
  options.keys = AllKeys(c.keys);
  if (!c.keys.empty()) options.timeout_seconds = 20;  // a line that never ends fails fast
  options.run_first = DosFailingMachine(c);
  for (const auto& [name, value] : c.large_env) {
    options.environment_block += name + "=" + value + std::string(1, '\0');
  }
  if (!options.environment_block.empty()) options.environment_block += std::string(1, '\0');
  if (c.small_drive_e) {
    options.drive_e_image = dir / "E.IMG";
    WriteFileBytes(options.drive_e_image, EmptyFloppyImage());
  }
  const DosRunResult run = RunInDosBox(options);
  const bool differs = c.on_dos == OnDos::kDiffers;
  const std::string same_out = c.keys.empty() ? WithDosLineEnds(c.out) : c.out;
  EXPECT_EQ(run.out, differs && !c.dos_out.empty() ? c.dos_out : same_out);
  EXPECT_EQ(run.err, ExpectedErr(differs && !c.dos_err.empty() ? c.dos_err : WithDosLineEnds(c.err),
                                 installer, VYN_DOS_STUB_PATH));
  EXPECT_EQ(run.exit_code, differs && c.dos_exit_code >= 0 ? c.dos_exit_code : c.exit_code);
  const std::vector<ExpectedFile>& files = differs && c.dos_files ? *c.dos_files : c.files;
  EXPECT_EQ(run.files, FileMap(files));
  EXPECT_EQ(run.directories, ExpectedFolders(c, files));
  if (!c.dos_end_directories.empty()) {
    EXPECT_EQ(run.end_directories, c.dos_end_directories);
  }
  if (c.small_drive_e) {
    EXPECT_EQ(FloppyFiles(ReadFileBytes(options.drive_e_image)),
              FileMap(c.dos_drive_e_files ? *c.dos_drive_e_files : c.drive_e_files));
  }
  if (!c.dos_screen.empty()) {
    EXPECT_EQ(run.screen, c.dos_screen);
  }
}

// Why a case cannot run under Wine as a whole class of cases, or nothing.
const char* NotUnderWine(const WholeRunCase& c) {
  if (c.on_windows == OnWindows::kNotOnWindows) return c.windows_reason;
  if (!c.keys.empty() || c.on_terminal)
    return "typed keys and a terminal need a console: headless, Wine gives the program none, "
           "and on a terminal it draws its console with escape sequences of its own around "
           "every character, so the screen cannot be compared byte for byte";
  if (!c.closed.empty())
    return "Wine opens files of its own on the descriptors a Linux parent leaves closed, so the "
           "program under it never starts with a closed standard handle";
  if (c.small_drive_e)
    return "a small drive is a tmpfs in a mount namespace on Linux and a floppy image in DOSBox; "
           "Wine's drives are folders of the host's own file system, and its server, started "
           "outside the run, would not see a mount made for it";
  if (c.linux_data_limit >= 0 || c.read_fault_at >= 0 || c.dos_free_memory >= 0)
    return "a small or failing machine is made with ptrace on Linux and resident programs on "
           "DOS; Wine has neither";
  return nullptr;
}

char AsciiLowerLetter(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

struct WindowsExpectation {
  std::string out, err;
  int exit_code;
  const std::vector<ExpectedFile>& files;
};

// The DOS texts of an unchanged case, the case's DOS results, or its Windows results.
WindowsExpectation ExpectedOnWindows(const WholeRunCase& c) {
  if (c.on_windows == OnWindows::kLikeDos) {
    const bool differs = c.on_dos == OnDos::kDiffers;
    return {differs && !c.dos_out.empty() ? c.dos_out : WithDosLineEnds(c.out),
            differs && !c.dos_err.empty() ? c.dos_err : WithDosLineEnds(c.err),
            differs && c.dos_exit_code >= 0 ? c.dos_exit_code : c.exit_code,
            differs && c.dos_files ? *c.dos_files : c.files};
  }
  const bool differs = c.on_windows == OnWindows::kDiffers;
  return {differs && !c.windows_out.empty() ? c.windows_out : WithDosLineEnds(c.out),
          differs && !c.windows_err.empty() ? c.windows_err : WithDosLineEnds(c.err),
          differs && c.windows_exit_code >= 0 ? c.windows_exit_code : c.exit_code,
          differs && c.windows_files ? *c.windows_files : c.files};
}

class WindowsStubTest : public ::testing::TestWithParam<WholeRunCase> {
 protected:
  void SetUp() override {
    if (const char* reason = NotUnderWine(GetParam())) GTEST_SKIP() << reason;
    if (FindWine().empty()) GTEST_SKIP() << "Wine is not installed (Debian packages wine64, wine)";
    if (!fs::exists(VYN_WINDOWS_STUB_PATH)) GTEST_SKIP() << "the Windows stub was not built";
  }
};

// C: is the case's folder (the program in its root, left out of the files compared);
// Wine's local time is UTC, as the Linux run's, so stamps compare the same.
TEST_P(WindowsStubTest, RunsAsTheTableSays) {
  const WholeRunCase& c = GetParam();
  TempDir dir;
  const std::string work = dir / "c";
  fs::create_directories(work);
  const std::string exe = (c.program_name.empty() ? "SETUP" : c.program_name) + ".EXE";
  const std::string installer = Installer(VYN_WINDOWS_STUB_PATH, c);
  WriteFileBytes(work + "/" + exe, installer);
  PrepareLinuxDrive(c, work);
  WineRunOptions options;
  options.c_folder = work;
  options.program_name = exe;
  options.args = c.args;
  options.input = c.input;
  for (const auto& [name, value] : c.env)
    options.env.push_back(name + "=" + WithHostFolder(value, work));
  for (const auto& [name, value] : c.large_env) options.env.push_back(name + "=" + value);
  options.start_directory = c.start;
  for (const auto& [name, value] : c.env) {
    if (name.size() == 11 && name.rfind("VYN_DRIVE_", 0) == 0)
      options.drives.emplace_back(AsciiLowerLetter(name[10]), WithHostFolder(value, work));
  }
  const RunResult run = RunInWine(options);
  const WindowsExpectation expected = ExpectedOnWindows(c);
  EXPECT_EQ(run.out, expected.out);
  EXPECT_EQ(run.err, ExpectedErr(expected.err, installer, VYN_WINDOWS_STUB_PATH));
  EXPECT_EQ(run.exit_code, expected.exit_code);
  Tree after = TreeBelow(work);
  after.files.erase(exe);
  const std::vector<ExpectedFile>& files = expected.files;
  EXPECT_EQ(after.files, FileMap(files));
  EXPECT_EQ(after.folders, ExpectedFolders(c, files));
  for (const ExpectedFile& f : files) {
    if (f.stamp >= 0) {
      EXPECT_EQ(ModificationTime(work + "/" + f.path), f.stamp) << f.path;
    }
  }
}

std::string CaseName(const ::testing::TestParamInfo<WholeRunCase>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Table, LinuxStubTest, ::testing::ValuesIn(WholeRunCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Table, DosStubTest, ::testing::ValuesIn(WholeRunCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Table, WindowsStubTest, ::testing::ValuesIn(WholeRunCases()), CaseName);

}  // namespace
}  // namespace vyn::testing
