// C++ start-up of a DOS program, called by crt0 once the segments are set: gives back the
// memory beyond the stack (AH=4Ah, so children can run), keeps the starting drive and
// directory (given back at exit), runs the static constructors, builds
// argc/argv (argv[0] the own path from the environment block's tail, then the words of the
// PSP command tail split at blanks and tabs, no quoting) and hands main's result to DOS.
#include <cstdint>

#include "platform/dos_runtime/far_pointer.h"
#include "platform/dos_runtime/int21.h"
#include "platform/dos_runtime/program.h"
#include "platform/dos_runtime/starting_place.h"

extern "C" {
extern void (*__init_array_start[])();
extern void (*__init_array_end[])();
extern char
    __image_paragraphs[];  // linker symbol: paragraphs from the load segment to the stack top
int ProgramMain(int argc, char** argv) __asm__("main");  // main itself, by its symbol
[[noreturn]] void __dos_start();
}

namespace vyn::dos {
namespace {

constexpr uint16_t kPspParagraphs = 0x10;
constexpr int kMaxArguments = 64;  // a 127-byte tail holds at most 64 words

char own_path[kMaxPathLength + 1];
char tail[kMaxTailLength + 1];
char* arguments[kMaxArguments + 2];

void KeepOnlyOwnMemory() {
  auto paragraphs =
      static_cast<uint16_t>(kPspParagraphs + reinterpret_cast<uintptr_t>(__image_paragraphs));
  ResizeMemory(ProgramSegmentPrefix(), paragraphs);
}

void RunConstructors() {
  for (auto* init = __init_array_start; init != __init_array_end; ++init) (*init)();
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

int SplitTail() {
  int count = 1;
  char* p = tail;
  while (*p && count <= kMaxArguments) {
    while (IsBlank(*p)) *p++ = 0;
    if (!*p) break;
    arguments[count++] = p;
    while (*p && !IsBlank(*p)) ++p;
  }
  arguments[count] = nullptr;
  return count;
}

}  // namespace
}  // namespace vyn::dos

void __dos_start() {
  using namespace vyn::dos;
  KeepOnlyOwnMemory();
  KeepStartingPlace();
  RunConstructors();
  CopyOwnPath(own_path);
  CopyCommandTail(tail);
  arguments[0] = own_path;
  int argc = SplitTail();
  ExitProgram(ProgramMain(argc, arguments));
}
