// The table of whole runs of the installer: a package, the command line and the answers
// given, and everything the run must leave: standard output, standard error, the exit
// code and every file of drive C:. Each case runs against the Linux stub, inside DOSBox
// against the DOS stub and under Wine against the Windows stub; where DOS or Windows must
// differ, or a case cannot run there, the case says so and why.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "package_writer.h"

namespace vyn::testing {

enum class OnDos {
  kSame,      // the same results, every line end the installer prints as CR LF
  kDiffers,   // dos_out / dos_err hold what DOS shows instead (dos_reason says why)
  kNotOnDos,  // not run on DOS (dos_reason says why)
};

// Where the parts of an installer stand: the package after the stub's image, the seal
// record inside it.
struct InstallerParts {
  size_t stub = 0;    // the stub's length: the package's offset
  size_t record = 0;  // the seal record's offset
};

struct ExpectedFile {
  std::string path = {};  // C:-relative, '/' between folders, upper case as DOS keeps names
  std::string bytes = {};
  long stamp = -1;  // seconds since the epoch in UTC, checked on Linux; -1 for none
  // The permission bits on Linux (the run's umask is 022 unless the case sets linux_umask),
  // checked when set.
  int linux_mode = -1;
};

using Variables = std::vector<std::pair<std::string, std::string>>;

// The start of the message of a sealed installer whose length is not the sealed one; the
// message goes on "N of M bytes are there".
inline constexpr char kIncomplete[] = "The installer is damaged or incomplete: ";

enum class OnWindows {
  kSame,          // the results DOS gives for an unchanged case: line ends CR LF
  kLikeDos,       // the results the case gives for DOS (dos_out, dos_err, dos_files)
  kDiffers,       // windows_out / windows_err / windows_files hold what differs
  kNotOnWindows,  // not run under Wine (windows_reason says why)
};

struct WholeRunCase {
  const char* name = "";
  std::function<PackageWriter()> package = {};
  std::vector<std::string> args = {};
  std::string input = {};  // standard input, redirected from a file or a pipe
  Variables env = {};      // in the installer's environment; "$C" in a value: C:'s host folder
  std::string start = {};  // the C: folder the installer starts in ("SETUP/DISK1"); C:\ if empty
  std::vector<ExpectedFile> before = {};  // files on C: before the run (stamps unused)
  std::vector<std::string> folders = {};  // folders on C: before the run
  std::string out = {};  // Linux; on DOS each "\n" becomes "\r\n" unless dos_out is given
  std::string err = {};
  int exit_code = 0;
  std::vector<ExpectedFile> files = {};  // every file of C: after the run
  // Every folder of C: after the run besides `folders` and those that hold `files`.
  std::vector<std::string> empty_folders = {};
  OnDos on_dos = OnDos::kSame;
  const char* dos_reason = "";
  std::string dos_out = {}, dos_err = {};  // for kDiffers; an empty one is the converted Linux text
  std::optional<std::vector<ExpectedFile>> dos_files = {};  // for kDiffers, when C: differs
  // Where DOS is left after the installer ended, when given: the current drive and directory,
  // then the other drive's current directory (C: and D:, the harness's own drive).
  std::vector<std::string> dos_end_directories = {};
  // Sealed with the stub's seal record for the package, then cut to `cut` bytes short, or
  // with `append` behind it, or with bit 4 of the package's byte `flip` inverted.
  bool sealed = false;
  size_t cut = 0;
  std::string append = {};
  long flip = -1;
  // Last, any change to the whole installer (a byte of the stub's image flipped, a cut
  // inside the image, a field of the seal record rewritten), given where its parts are.
  // An `err` of kIncomplete alone stands for the whole message with the run's own counts:
  // the installer's length, then the length in its seal record.
  std::function<void(std::string& installer, const InstallerParts& parts)> damage = {};
  // The damage falls on the loaded image of the stub, which a hosted Linux stub (the
  // sanitizer build's) cannot check: the dynamic loader reads it first.
  bool damages_the_image = false;
  // Host-only preparations (cases that do not run on DOS): files of `before` made
  // read-only, C:-relative names made symbolic links to host paths, a pseudo-terminal for
  // standard input and output (for each step, wait for its first text, then send its
  // second; an empty second sends SIGTERM), standard descriptors closed at the start.
  std::vector<std::string> read_only = {};
  Variables links = {};
  bool on_terminal = false;
  Variables terminal_steps = {};
  std::vector<int> closed = {};
  // Keystrokes typed at the console, step by step: wait for the first text on standard
  // output, then type the second ('\r' Enter, '\b' Backspace). On DOS every key is typed
  // ahead before the run, standard input is the console (standard output stays a file)
  // and the run has 20 seconds; on Linux standard input and output are a pseudo-terminal
  // (Backspace comes as a terminal sends it, DEL). `out` is then the text as a console
  // shows it, every line end CR LF, on DOS too unless the case says otherwise.
  Variables keys = {};
  // A small or failing machine. DOS: LEAVEMEM.EXE leaves `dos_free_memory` bytes free
  // before RUNNER.EXE starts; Linux: the stub's data (RLIMIT_DATA) is capped at
  // `linux_data_limit` bytes. From package byte `read_fault_at` on, every read of the
  // installer's own file fails (DOS: FAILREAD.EXE, carry and error 1Eh; Linux: EIO under
  // ptrace), or, with `read_fault_empty`, comes back with no bytes as when the file shrank
  // there.
  long dos_free_memory = -1;
  long linux_data_limit = -1;
  long read_fault_at = -1;
  bool read_fault_empty = false;
  // A caller's environment too large for the autoexec's SET lines: on DOS the installer's
  // whole environment (RUNNER.EXE builds it), on Linux added to the run's own.
  Variables large_env = {};
  int dos_exit_code = -1;  // for kDiffers, when DOS ends with another exit code
  // The umask the Linux stub runs under; 022 when not given.
  int linux_umask = -1;
  // A drive E: of 160 KB, empty at the start, that really runs out of room (the free-space
  // check): on Linux a tmpfs of 163,840 bytes (160 KB free) mounted in a mount namespace of
  // the run's own (unshare -rm; skipped, saying why, where the system gives none), on DOS
  // a FAT12 floppy image mounted with imgmount (313 clusters of 512 bytes: 156 KB free).
  // Its files after the run: `drive_e_files`, and `dos_drive_e_files` where DOS differs.
  bool small_drive_e = false;
  std::vector<ExpectedFile> drive_e_files = {};
  std::optional<std::vector<ExpectedFile>> dos_drive_e_files = {};
  // The installer's file name without extension, when not SETUP: on Linux the file is
  // called so, on DOS it is that name with .EXE.
  std::string program_name = {};
  // The Windows stub under Wine: as DOS shows an unchanged case, each line end the
  // installer prints CR LF, unless the case says otherwise and why.
  OnWindows on_windows = OnWindows::kSame;
  const char* windows_reason = "";
  std::string windows_out = {}, windows_err = {};  // for kDiffers; empty: the CR LF text
  std::optional<std::vector<ExpectedFile>> windows_files = {};
  int windows_exit_code = -1;
  // What DOS's text screen shows after the run, when the case says: the rows the console
  // device (CON) wrote, each "\n"-ended, trailing blanks and empty rows below them left out.
  std::string dos_screen = {};
};

const std::vector<WholeRunCase>& WholeRunCases();

}  // namespace vyn::testing
