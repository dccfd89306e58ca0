// Exit hooks run in reverse order of registration, each once, then the process ends.
#include "platform/common/program_exit.h"

#include "platform/process.h"

namespace vyn::platform {
namespace {

constexpr int kMaxHooks = 8;
void (*g_hooks[kMaxHooks])();
int g_hook_count = 0;

}  // namespace

void AtProgramExit(void (*hook)()) {
  if (g_hook_count < kMaxHooks) g_hooks[g_hook_count++] = hook;
}

void ExitProgram(int code) {
  while (g_hook_count > 0) g_hooks[--g_hook_count]();
  EndProcess(code & 0xFF);
}

}  // namespace vyn::platform
