// fault_run: runs a program on a machine that fails it, for the whole runs of the Linux
// stub. Before the program starts, --data-limit BYTES caps its data (RLIMIT_DATA: heap,
// bss and private mappings), so that its allocations fail. Under ptrace, --read-fault
// OFFSET eio FILE makes every read(2) of FILE that starts at OFFSET or later fail with
// EIO, as a failing disk does; --read-fault OFFSET empty FILE makes such a read come back
// with no bytes, as when the file shrank to OFFSET (Linux refuses to truncate the file of
// a running program, ETXTBSY, so a local installer can only meet this on a file system
// such as NFS; the empty read is what it then sees). Exits with the program's exit code
// (128 + N for signal N), 125 when it cannot set the fault up.
//
//   fault_run [--data-limit BYTES] [--read-fault OFFSET eio|empty FILE] -- PROGRAM ARGS...
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Fault {
  long long offset = -1;
  bool empty = false;  // the read gives 0 bytes instead of EIO
  std::string file;    // its real path
};

// Does descriptor `fd` of `pid` name the file, and where does it stand?
bool ReadsTheFile(pid_t pid, long long fd, const Fault& fault, long long& position) {
  char link[64], target[PATH_MAX + 1];
  snprintf(link, sizeof link, "/proc/%d/fd/%lld", pid, fd);
  const ssize_t n = readlink(link, target, PATH_MAX);
  if (n <= 0 || fault.file != std::string(target, static_cast<size_t>(n))) return false;
  snprintf(link, sizeof link, "/proc/%d/fdinfo/%lld", pid, fd);
  FILE* info = fopen(link, "r");
  if (info == nullptr) return false;
  const bool found = fscanf(info, "pos: %lld", &position) == 1;
  fclose(info);
  return found;
}

#if defined(__x86_64__)
// At the entry of a read: true when the call is to fail (it is then turned into no call).
bool AtReadEntry(pid_t pid, Fault& fault) {
  user_regs_struct regs;
  if (ptrace(PTRACE_GETREGS, pid, nullptr, &regs) != 0 || regs.orig_rax != SYS_read) return false;
  long long position = 0;
  if (!ReadsTheFile(pid, static_cast<long long>(regs.rdi), fault, position) ||
      position < fault.offset) {
    return false;
  }
  regs.orig_rax = static_cast<unsigned long long>(-1);
  return ptrace(PTRACE_SETREGS, pid, nullptr, &regs) == 0;
}

void FailReadAtExit(pid_t pid, const Fault& fault) {
  user_regs_struct regs;
  if (ptrace(PTRACE_GETREGS, pid, nullptr, &regs) != 0) return;
  regs.rax = fault.empty ? 0 : static_cast<unsigned long long>(-EIO);
  ptrace(PTRACE_SETREGS, pid, nullptr, &regs);
}

#else
// The registers of the calls are x86-64's; elsewhere no fault can be set up.
bool AtReadEntry(pid_t, Fault&) {
  _exit(125);
}
void FailReadAtExit(pid_t, const Fault&) {}
#endif

int ExitCode(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Follows the program's system calls until it ends; only its first thread is traced,
// which is the one that reads the installer.
int Trace(pid_t pid, Fault& fault) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return ExitCode(status);
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  bool in_call = false, failing = false;
  int signal = 0;
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, pid, nullptr, signal) != 0) return 125;
    signal = 0;
    if (waitpid(pid, &status, 0) != pid) return 125;
    if (WIFEXITED(status) || WIFSIGNALED(status)) return ExitCode(status);
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      signal = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
      continue;
    }
    in_call = !in_call;
    if (in_call) {
      failing = AtReadEntry(pid, fault);
    } else if (failing) {
      FailReadAtExit(pid, fault);
      failing = false;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  long long data_limit = -1;
  Fault fault;
  int i = 1;
  for (; i < argc && strcmp(argv[i], "--") != 0; ++i) {
    if (strcmp(argv[i], "--data-limit") == 0 && i + 1 < argc) {
      data_limit = atoll(argv[++i]);
    } else if (strcmp(argv[i], "--read-fault") == 0 && i + 3 < argc) {
      fault.offset = atoll(argv[++i]);
      fault.empty = strcmp(argv[++i], "empty") == 0;
      char* real = realpath(argv[++i], nullptr);
      if (real == nullptr) return 125;
      fault.file = real;
      free(real);
    } else {
      return 125;
    }
  }
  if (i + 1 >= argc) return 125;
  char** program = argv + i + 1;
  const pid_t pid = fork();
  if (pid < 0) return 125;
  if (pid == 0) {
    if (data_limit >= 0) {
      const rlimit limit{static_cast<rlim_t>(data_limit), static_cast<rlim_t>(data_limit)};
      if (setrlimit(RLIMIT_DATA, &limit) != 0) _exit(125);
    }
    if (fault.offset >= 0 && ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(125);
    execv(program[0], program);
    _exit(127);
  }
  // The program holds the standard streams; this process must not keep them open.
  for (int fd = 0; fd <= 2; ++fd) close(fd);
  if (fault.offset >= 0) return Trace(pid, fault);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return ExitCode(status);
}
