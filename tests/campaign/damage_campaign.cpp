// The cut-and-flip campaign: the demo installer built by vynpack for Linux, for DOS and for
// Windows, run once for every cut length and for 10,000 random single-bit flips each (on DOS
// in batches of runs inside one DOSBox, and every 8th cut length inside the first part;
// --dos-cuts N takes N random cuts instead; under Wine every cut length behind the first
// part, 1,000 random ones inside it and 4,000 flips: windows_campaign.cpp), each with /V
// and standard input empty. Every run must end with exit 255 and one of the seal's
// messages; the program counts crashes (signals, DOSBox stopping, Wine's unhandled
// exceptions), hangs (no end within the time allowed), runs the system would not start, and
// other endings, apart for damage inside the first part (the headers and the seal checker,
// which may still misbehave) and behind it. Then the damage sealed again
// (resealed_campaign.cpp). Built with the tests, not run by ctest:
//   build/default/tests/campaign/damage_campaign [--flips N] [--dos-cuts N] [--dos-flips N]
//       [--windows-cuts N] [--windows-flips N] [--resealed N] [--jobs N] [--seed N] [--save DIR]
//       [--linux-only | --dos-only | --windows-only | --resealed-only]
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "campaign_runs.h"
#include "campaign_tally.h"
#include "dosbox_run.h"
#include "installer_run.h"
#include "seal_fixture.h"

namespace vyn::campaign {
namespace {

using testing::ReadFileBytes;
using testing::WriteFileBytes;

std::string BuildDemo(const std::string& dir, const char* target) {
  return BuildInstaller(dir, std::string(VYN_SOURCE_DIR) + "/examples/demo/demo.vyn", target,
                        std::string("SETUP-") + target);
}

uint64_t Field(const std::string& bytes, size_t at, int width) {
  uint64_t value = 0;
  for (int i = 0; i < width; ++i)
    value |= uint64_t{static_cast<uint8_t>(bytes.at(at + i))} << (8 * i);
  return value;
}

// The DOS stub's first part: the header, the checker in front of the entry, and the entry
// up to the call of the checker (3 bytes): the processor check, whose one short jump goes
// over its text to that call.
size_t MzFirstPart(const std::string& mz) {
  constexpr size_t kCode = 0x20;
  constexpr uint8_t kShortJump = 0xEB, kNearCall = 0xE8;
  for (size_t at = kCode + Field(mz, 0x14, 2); at + 1 < mz.size(); ++at) {
    if (static_cast<uint8_t>(mz[at]) != kShortJump) continue;
    const size_t target = at + 2 + static_cast<size_t>(static_cast<int8_t>(mz[at + 1]));
    if (target < mz.size() && static_cast<uint8_t>(mz[target]) == kNearCall) return target + 3;
  }
  throw std::runtime_error("the DOS entry has no jump to the checker's call");
}

// ---- Linux: each run a child with its own folder, killed after 10 s.

constexpr int kLinuxSeconds = 10;

constexpr int kBusy = 125;  // the child's exit when exec met another child's open write handle

// Empty when the start met another worker's write handle on the file.
std::optional<Ending> RunLinuxOnce(const std::string& program, const std::string& folder,
                                   const std::vector<std::string>& args,
                                   const std::vector<std::string>& env, std::string& err) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return Ending::kOther;
  std::vector<const char*> argv = {program.c_str()}, envp;
  for (const std::string& a : args) argv.push_back(a.c_str());
  for (const std::string& e : env) envp.push_back(e.c_str());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(pipe_fds[1], 2);
    if (chdir(folder.c_str()) != 0) _exit(126);
    execve(program.c_str(), const_cast<char**>(argv.data()), const_cast<char**>(envp.data()));
    _exit(errno == ETXTBSY ? kBusy : 127);
  }
  close(pipe_fds[1]);
  const bool ended = ReadUntilEnd(pipe_fds[0], err, kLinuxSeconds);
  close(pipe_fds[0]);
  if (!ended) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!ended) return Ending::kHang;
  if (WIFSIGNALED(status)) return Ending::kCrash;
  if (WEXITSTATUS(status) == kBusy && err.empty()) return std::nullopt;
  if (WEXITSTATUS(status) == 127 && err.empty()) return Ending::kNotStarted;
  if (WEXITSTATUS(status) == 0) return Ending::kExit0;
  return WEXITSTATUS(status) == 255 ? Ending::kExit255 : Ending::kOther;
}

// The installer written to the worker's folder and run; a start that met a write handle
// of another worker's child (ETXTBSY, a race of the campaign's own) is tried again.
Ending RunLinuxBytes(const std::string& folder, const std::string& bytes, std::string& err) {
  const std::string program = folder + "/SETUP";
  const int fd = open(program.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    return Ending::kOther;
  close(fd);
  return RunLinux(program, folder, {"/V"}, {"PATH=/usr/bin:/bin", "VYN_THREADS=1"}, err);
}

void CampaignLinux(const Options& o, const std::string& dir, Tally& tally) {
  const std::string installer = BuildDemo(dir, "linux");
  const size_t first = testing::ElfFirstPartEnd(installer);
  std::mt19937_64 random(o.seed);
  const std::vector<Damage> plan =
      Plan(installer.size(), first, 1, -1, static_cast<size_t>(o.flips), random);
  tally.Begin("Linux", installer.size(), first, plan.size());
  std::atomic<size_t> next{0};
  std::mutex lock;
  std::vector<std::thread> workers;
  for (int w = 0; w < o.jobs; ++w) {
    workers.emplace_back([&, w] {
      const std::string folder = dir + "/linux-" + std::to_string(w);
      std::filesystem::create_directories(folder);
      for (size_t i = next++; i < plan.size(); i = next++) {
        std::string err;
        const Ending ending = RunLinuxBytes(folder, Damaged(installer, plan[i]), err);
        std::lock_guard<std::mutex> hold(lock);
        tally.Add(plan[i], plan[i].at < first, ending, Expected(installer, plan[i], err), err);
      }
    });
  }
  for (std::thread& t : workers) t.join();
  tally.Report();
}

// ---- DOS: batches of runs in one DOSBox, through RUNNER.EXE, one control file each.

constexpr size_t kDosBatch = 250;
constexpr int kDosSilentSeconds = 5;  // no run ends in this long: the running one hangs
// A cut inside the DOS checker most often hangs, and each hang costs a DOSBox session and
// the time above: every 8th such cut length is run.
constexpr size_t kDosInsideStep = 8;

// The runs stand in a batch file: DOSBox 0.74 stops on an autoexec section of over 4 KB.
std::string DosConf(const std::string& root) {
  return "[sdl]\noutput=surface\n[mixer]\nnosound=true\n[cpu]\ncore=normal\ncycles=max\n"
         "[autoexec]\n@echo off\nmount c \"" +
         root + "/c\"\nmount d \"" + root + "/d\"\nc:\nD:\\RUN.BAT\n";
}

std::string DosBatchFile(const std::vector<DosRun>& runs) {
  std::string batch = "@echo off\r\n";
  for (const DosRun& run : runs) batch += "D:\\RUNNER.EXE D:\\" + DosName(run.index) + ".RUN\r\n";
  return batch + "exit\r\n";
}

// One batch; the runs left after a hang or a crash of DOSBox go back to `queue`.
void DosBatch(const std::string& root, const std::string& installer, size_t first,
              const std::vector<Damage>& plan, const std::vector<size_t>& indices,
              std::vector<size_t>& queue, Tally& tally, std::mutex& lock) {
  std::vector<DosRun> runs;
  for (size_t i : indices) runs.push_back({i, Damaged(installer, plan[i]), " /V"});
  PlaceDosBatch(root, runs);
  const bool ended = RunDosBatch(root, runs);
  for (size_t k = 0; k < indices.size(); ++k) {
    const size_t i = indices[k];
    std::string err;
    int code = 0;
    const std::optional<Ending> has_code = DosEnding(root, i, err, code);
    const Ending ending = has_code ? *has_code : ended ? Ending::kCrash : Ending::kHang;
    std::lock_guard<std::mutex> hold(lock);
    tally.Add(plan[i], plan[i].at < first, ending, Expected(installer, plan[i], err), err);
    if (!has_code) {
      queue.insert(queue.end(), indices.begin() + static_cast<long>(k) + 1, indices.end());
      return;
    }
  }
}

void CampaignDos(const Options& o, const std::string& dir, Tally& tally) {
  if (testing::FindDosBox().empty() || testing::DosProgramPath("RUNNER.EXE").empty()) {
    printf("DOS: left out (no dosbox, or the DOS programs were not built)\n");
    return;
  }
  const std::string installer = BuildDemo(dir, "dos");
  const size_t first = MzFirstPart(installer);
  std::mt19937_64 random(o.seed + 1);
  const std::vector<Damage> plan = Plan(installer.size(), first, kDosInsideStep, o.dos_cuts,
                                        static_cast<size_t>(o.dos_flips), random);
  tally.Begin("DOS", installer.size(), first, plan.size());
  std::vector<size_t> queue(plan.size());
  for (size_t i = 0; i < queue.size(); ++i) queue[i] = i;
  std::mutex lock;
  int busy = 0;
  std::vector<std::thread> workers;
  for (int w = 0; w < o.jobs; ++w) {
    workers.emplace_back([&, w] {
      const std::string root = dir + "/dos-" + std::to_string(w);
      for (;;) {
        const std::vector<size_t> runs = TakeBatch(queue, kDosBatch, busy, lock);
        if (runs.empty()) return;
        DosBatch(root, installer, first, plan, runs, queue, tally, lock);
        DoneBatch(busy, lock);
      }
    });
  }
  for (std::thread& t : workers) t.join();
  tally.Report();
}

constexpr const char* kUsage =
    "usage: damage_campaign [--flips N] [--dos-cuts N] [--dos-flips N] [--windows-cuts N] "
    "[--windows-flips N] [--resealed N] [--jobs N] [--seed N] [--save DIR] "
    "[--linux-only | --dos-only | --windows-only | --resealed-only]\n";

// One platform's runs alone: the others off.
void Only(Options& o, bool& kept) {
  o.linux_runs = o.dos_runs = o.windows_runs = o.resealed_runs = false;
  kept = true;
}

Options ReadOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&] { return i + 1 < argc ? std::atoi(argv[++i]) : 0; };
    if (a == "--flips")
      o.flips = value();
    else if (a == "--dos-cuts")
      o.dos_cuts = value();
    else if (a == "--dos-flips")
      o.dos_flips = value();
    else if (a == "--windows-cuts")
      o.windows_cuts = value();
    else if (a == "--windows-flips")
      o.windows_flips = value();
    else if (a == "--resealed")
      o.resealed = value();
    else if (a == "--jobs")
      o.jobs = std::max(1, value());
    else if (a == "--save" && i + 1 < argc)
      o.save = argv[++i];
    else if (a == "--seed")
      o.seed = static_cast<unsigned>(value());
    else if (a == "--linux-only")
      Only(o, o.linux_runs);
    else if (a == "--dos-only")
      Only(o, o.dos_runs);
    else if (a == "--windows-only")
      Only(o, o.windows_runs);
    else if (a == "--resealed-only")
      Only(o, o.resealed_runs);
    else {
      fprintf(stderr, "%s", kUsage);
      exit(2);
    }
  }
  return o;
}

}  // namespace

std::string BuildInstaller(const std::string& dir, const std::string& script, const char* target,
                           const std::string& name) {
  const std::string out = dir + "/" + name;
  const std::string command =
      std::string(VYN_VYNPACK_PATH) + " build " + script + " -q -o " + out + " --target " + target;
  if (std::system(command.c_str()) != 0) {
    fprintf(stderr, "campaign: %s failed\n", command.c_str());
    exit(2);
  }
  return ReadFileBytes(out);
}

std::string Damaged(const std::string& installer, const Damage& d) {
  if (d.cut) return installer.substr(0, d.at);
  std::string bytes = installer;
  bytes[d.at] = static_cast<char>(bytes[d.at] ^ (1 << d.bit));
  return bytes;
}

std::vector<Damage> Plan(size_t size, size_t first, size_t inside_step, long cuts, size_t flips,
                         std::mt19937_64& random) {
  std::vector<Damage> plan;
  if (cuts < 0) {
    for (size_t length = 0; length < size; ++length) {
      if (length >= first || length % inside_step == 0) plan.push_back({true, length, 0});
    }
  } else {
    for (long i = 0; i < cuts; ++i) plan.push_back({true, random() % size, 0});
  }
  for (size_t i = 0; i < flips; ++i)
    plan.push_back({false, random() % size, static_cast<int>(random() % 8)});
  return plan;
}

Ending RunLinux(const std::string& program, const std::string& folder,
                const std::vector<std::string>& args, const std::vector<std::string>& env,
                std::string& err) {
  for (;;) {
    err.clear();
    if (const std::optional<Ending> ending = RunLinuxOnce(program, folder, args, env, err))
      return *ending;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::string DosName(size_t i) {
  char text[16];
  snprintf(text, sizeof text, "S%07zu", i);
  return text;
}

void PlaceDosBatch(const std::string& root, const std::vector<DosRun>& runs) {
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root + "/c");
  std::filesystem::create_directories(root + "/d");
  WriteFileBytes(root + "/d/RUNNER.EXE", ReadFileBytes(testing::DosProgramPath("RUNNER.EXE")));
  WriteFileBytes(root + "/d/IN", "");
  for (const DosRun& run : runs) {
    const std::string n = DosName(run.index);
    WriteFileBytes(root + "/c/" + n + ".EXE", run.bytes);
    WriteFileBytes(root + "/d/" + n + ".RUN", "C:\\" + n + ".EXE\r\n" + run.tail +
                                                  "\r\nD:\\IN\r\nD:\\" + n + ".OUT\r\nD:\\" + n +
                                                  ".ERR\r\nD:\\" + n + ".COD\r\n");
  }
  WriteFileBytes(root + "/d/RUN.BAT", DosBatchFile(runs));
  WriteFileBytes(root + "/dosbox.conf", DosConf(root));
}

bool RunDosBatch(const std::string& root, const std::vector<DosRun>& runs) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    dup2(null, 2);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("HOME", root.c_str(), 1);
    const std::string dosbox = testing::FindDosBox(), conf = root + "/dosbox.conf";
    execl(dosbox.c_str(), "dosbox", "-conf", conf.c_str(), "-noconsole", "-exit",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  size_t seen = 0;
  auto last = std::chrono::steady_clock::now();
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    size_t done = 0;
    for (const DosRun& run : runs)
      done += std::filesystem::exists(root + "/d/" + DosName(run.index) + ".COD");
    if (done != seen) {
      seen = done;
      last = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - last > std::chrono::seconds(kDosSilentSeconds)) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return false;
    }
  }
}

// From the code file: "TYPE CODE" or "EXEC n".
std::optional<Ending> DosEnding(const std::string& root, size_t i, std::string& err,
                                int& exit_code) {
  const std::string code_file = root + "/d/" + DosName(i) + ".COD";
  if (!std::filesystem::exists(code_file)) return std::nullopt;
  const std::string code = ReadFileBytes(code_file);
  err = ReadFileBytes(root + "/d/" + DosName(i) + ".ERR");
  if (code.rfind("EXEC", 0) == 0) return Ending::kNotStarted;
  int type = -1;
  exit_code = -1;
  if (sscanf(code.c_str(), "%d %d", &type, &exit_code) != 2 || type != 0) return Ending::kOther;
  if (exit_code == 0) return Ending::kExit0;
  return exit_code == 255 ? Ending::kExit255 : Ending::kOther;
}

}  // namespace vyn::campaign

int main(int argc, char** argv) {
  using namespace vyn::campaign;
  const Options o = ReadOptions(argc, argv);
  vyn::testing::TempDir dir;
  Tally tally;
  if (o.linux_runs) CampaignLinux(o, dir.path, tally);
  if (o.dos_runs) CampaignDos(o, dir.path, tally);
  if (o.windows_runs) CampaignWindows(o, dir.path, tally);
  const bool resealed_sound = !o.resealed_runs || CampaignResealed(o, dir.path);
  return tally.AllSound() && resealed_sound ? 0 : 1;
}
