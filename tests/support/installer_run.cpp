// Child processes for whole runs: pipes or a pseudo-terminal, a fixed environment.
#include "installer_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifndef VYN_SETUP_PATH
#error "VYN_SETUP_PATH names the built installer stub"
#endif

namespace vyn::testing {
namespace {

// The limit for one whole run, not for each wait within it.
constexpr int kTimeoutSeconds = 20;

std::vector<std::string> ChildEnvironment(const RunOptions& options) {
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "TZ=UTC", "LANG=C"};
  for (const std::string& entry : options.env) {
    // The name keeps its '=', so "TZ=EST" replaces "TZ=UTC" but would leave an entry such as
    // "TZDIR=/x" alone.
    const std::string name = entry.substr(0, entry.find('=') + 1);
    std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
    env.push_back(entry);
  }
  return env;
}

// Runs in the forked child and leaves by execve or _exit, so the test's own exit handlers and
// buffered output are not run twice. 126 means the folder could not be entered, 127 that the
// program did not start.
[[noreturn]] void ExecChild(const std::string& program, const RunOptions& options) {
  std::string cwd =
      options.cwd.empty() ? std::filesystem::path(program).parent_path().string() : options.cwd;
  if (chdir(cwd.c_str()) != 0) _exit(126);
  if (options.umask >= 0) umask(static_cast<mode_t>(options.umask));
  std::vector<std::string> env = ChildEnvironment(options);
  // These pointers lead into the strings of `env`, `args` and `program_copy`, which must not
  // change or go away before execve.
  std::vector<char*> envp, argv;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program_copy = program;
  argv.push_back(program_copy.data());
  std::vector<std::string> args = options.args;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  execve(program.c_str(), argv.data(), envp.data());
  _exit(127);
}

// Reads from the descriptors until both are closed; writes `input` to `in_fd` as it can.
void Pump(int out_fd, int err_fd, int in_fd, const std::string& input, RunResult& result) {
  size_t sent = 0;
  // With nothing to send, closing the pipe at once lets a child that reads its input see the end
  // of it.
  if (in_fd >= 0 && input.empty()) {
    close(in_fd);
    in_fd = -1;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeoutSeconds);
  // A pipe ends only when every process holding its write end has closed it, so a process the
  // child leaves behind with these streams keeps the loop going until the deadline.
  while (out_fd >= 0 || err_fd >= 0) {
    pollfd fds[3];
    int n = 0;
    if (out_fd >= 0) fds[n++] = {out_fd, POLLIN, 0};
    if (err_fd >= 0) fds[n++] = {err_fd, POLLIN, 0};
    if (in_fd >= 0) fds[n++] = {in_fd, POLLOUT, 0};
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("child timed out");
    // The wait of at most a second brings a silent child back to the deadline check.
    if (poll(fds, static_cast<nfds_t>(n), 1000) <= 0) continue;
    for (int i = 0; i < n; ++i) {
      // Any event counts, not only data: a hang-up may come without POLLIN, and the read below
      // then returns 0 and closes the descriptor.
      if (!fds[i].revents) continue;
      if (fds[i].fd == in_fd) {
        ssize_t w = write(in_fd, input.data() + sent, input.size() - sent);
        if (w > 0) sent += static_cast<size_t>(w);
        // A failed write means the child no longer reads its input. That ends the sending, not the
        // run, whose output is still collected.
        if (w < 0 || sent == input.size()) {
          close(in_fd);
          in_fd = -1;
        }
        continue;
      }
      char buffer[4096];
      ssize_t r = read(fds[i].fd, buffer, sizeof buffer);
      std::string& sink = fds[i].fd == out_fd ? result.out : result.err;
      if (r > 0) {
        sink.append(buffer, static_cast<size_t>(r));
      } else {
        close(fds[i].fd);
        (fds[i].fd == out_fd ? out_fd : err_fd) = -1;
      }
    }
  }
  if (in_fd >= 0) close(in_fd);
}

// Gives the exit code, or 128 + N for a child ended by signal N, as a shell does: SIGTERM (15)
// gives 143.
int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

}  // namespace

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vyn-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in `pattern`, so `path` is taken only afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Read-only directories made by a test must not stop the clean-up.
  for (auto& entry : std::filesystem::recursive_directory_iterator(path, ignored)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path, ignored);
}

std::string MakeInstaller(const std::string& dir, const std::vector<uint8_t>& package) {
  std::string stub = ReadFileBytes(VYN_SETUP_PATH);
  std::string path = dir + "/SETUP";
  // The package starts at the byte right after the stub's last one, with no padding.
  WriteFileBytes(path, stub + std::string(package.begin(), package.end()));
  // WriteFileBytes makes a new file each time, without the execute bit, so the mode is set after
  // every write.
  chmod(path.c_str(), 0755);
  return path;
}

RunResult RunProgram(const std::string& program, const RunOptions& options) {
  int in[2], out[2], err[2];
  if (pipe(in) || pipe(out) || pipe(err)) throw std::runtime_error("pipe failed");
  // A child may end before it has read all its input. Without this, the write in Pump would kill
  // the test process instead of failing with an error.
  signal(SIGPIPE, SIG_IGN);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // The child must not keep the original ends: holding in[1], it would never see the end of its
    // own input.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    // Comes after the dup2 calls, so a test can start the program with a standard stream closed.
    for (int fd : options.closed) close(fd);
    ExecChild(program, options);
  }
  // The parent gives up the child's ends; with its own copies of out[1] and err[1] open, Pump
  // would never see the pipes end.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  RunResult result;
  // Output is drained before the wait, since a child blocked on a full pipe would never exit.
  Pump(out[0], err[0], in[1], options.input, result);
  result.exit_code = WaitFor(pid);
  return result;
}

// Reads what `fd` holds now into `sink`; false at its end.
bool ReadAvailable(int fd, std::string& sink) {
  char buffer[4096];
  ssize_t r = read(fd, buffer, sizeof buffer);
  if (r <= 0) return false;
  sink.append(buffer, static_cast<size_t>(r));
  return true;
}

// Each step is a text to wait for on the terminal and the keys to send once it has appeared; empty
// keys send SIGTERM instead. Standard error goes through a pipe of its own, so it does not mix
// with the screen text.
RunResult RunOnTerminal(const std::string& program, const RunOptions& options,
                        const std::vector<std::pair<std::string, std::string>>& steps) {
  int master, slave, err[2];
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) || pipe(err)) {
    throw std::runtime_error("openpty failed");
  }
  pid_t pid = fork();
  if (pid == 0) {
    // Only the leader of a session without a terminal can take one as its controlling terminal, so
    // setsid must come before TIOCSCTTY.
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(err[1], 2);
    for (int fd : {master, slave, err[0], err[1]}) close(fd);
    ExecChild(program, options);
  }
  close(err[1]);
  // The parent keeps the terminal open to read its settings after the child has ended.
  RunResult result;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeoutSeconds);
  size_t step = 0, searched_from = 0;
  int status = 0;
  for (;;) {
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("pty timed out");
    if (step < steps.size()) {
      size_t at = result.out.find(steps[step].first, searched_from);
      if (at != std::string::npos) {
        // The next search starts behind this match, so two steps that wait for the same prompt
        // need it printed twice.
        searched_from = at + steps[step].first.size();
        const std::string& send = steps[step++].second;
        if (send.empty()) {
          kill(pid, SIGTERM);
        } else if (write(master, send.data(), send.size()) < 0) {
          break;
        }
        // Output already read may hold the next step's text too, so that is looked for before
        // waiting for more.
        continue;
      }
    }
    pollfd p = {master, POLLIN, 0};
    // The short wait lets the loop notice the child's end and the deadline even when nothing is
    // printed.
    if (poll(&p, 1, 50) > 0) ReadAvailable(master, result.out);
    if (waitpid(pid, &status, WNOHANG) == pid) break;
  }
  // The parent still holds `slave`, so the terminal never reports its end. Without O_NONBLOCK the
  // read after the last byte would wait for ever.
  fcntl(master, F_SETFL, O_NONBLOCK);
  while (ReadAvailable(master, result.out)) {
  }
  while (ReadAvailable(err[0], result.err)) {
  }
  close(err[0]);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  struct termios settings;
  // Canonical mode and echo are what a full-screen or password prompt turns off; both must be on
  // again for the terminal to count as restored.
  result.terminal_restored =
      tcgetattr(slave, &settings) == 0 && (settings.c_lflag & ICANON) && (settings.c_lflag & ECHO);
  close(slave);
  close(master);
  return result;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// Written beside and renamed into place: an installer that has just ended may keep its
// file busy for a moment (its threads' memory is released after the wait returns), and
// the file cannot be opened for writing until then, but it can be replaced.
void WriteFileBytes(const std::string& path, const std::string& bytes) {
  const std::string temporary = path + ".writing";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // The inner block has closed the stream by now, so all bytes are written out before the file
  // takes its final name.
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    throw std::runtime_error("cannot write " + path);
  }
}

long ModificationTime(const std::string& path) {
  struct stat info;
  // -1 stands for a path that cannot be examined.
  return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_mtime) : -1;
}

bool IsDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Exists(const std::string& path) {
  struct stat info;
  // lstat does not follow links, so a symbolic link counts as existing even when its target is
  // gone.
  return lstat(path.c_str(), &info) == 0;
}

}  // namespace vyn::testing
