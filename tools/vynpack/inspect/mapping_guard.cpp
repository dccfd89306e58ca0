// The guard's SIGBUS handler uses only async-signal-safe calls (write, unlinkat, _exit), on
// a message prepared when the mapping is made.
#include "inspect/mapping_guard.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "shared/diagnostics.h"

namespace vyn::pack {
namespace {

constexpr size_t kMessageBytes = 4096;
char g_message[kMessageBytes];
std::atomic<size_t> g_message_length{0};
std::atomic<const char*> g_partial_output{nullptr};
std::atomic<int> g_partial_folder{AT_FDCWD};
static_assert(std::atomic<const char*>::is_always_lock_free);

std::atomic<bool> g_fired{false};

// Several threads may fault at once; the first one speaks and ends the process.
void OnBusError(int) {
  if (g_fired.exchange(true)) {
    for (;;) pause();
  }
  const size_t length = g_message_length.load();
  if (length > 0) (void)!write(STDERR_FILENO, g_message, length);
  if (const char* partial = g_partial_output.load()) unlinkat(g_partial_folder.load(), partial, 0);
  _exit(kExitUsage);
}

void InstallHandler() {
  struct sigaction action {};
  action.sa_handler = OnBusError;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, nullptr);
}

}  // namespace

void GuardMapping(const std::string& path) {
  static const bool installed = (InstallHandler(), true);
  (void)installed;
  const std::string text = path + ": error: the file shrank while it was read\n";
  const size_t length = std::min(text.size(), kMessageBytes);
  g_message_length.store(0);
  std::memcpy(g_message, text.data(), length);
  g_message_length.store(length);
}

void SetPartialOutput(int folder, const char* path) {
  g_partial_output.store(nullptr);
  g_partial_folder.store(folder);
  g_partial_output.store(path);
}

}  // namespace vyn::pack
