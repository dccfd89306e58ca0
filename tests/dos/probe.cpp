// PROBE.EXE: reports what a program finds in its DOS world, one "key=value" line each, for the
// DOSBox tests: own path, environment, how the standard handles look (4400h), whether a stamp
// set with 5701h reads back, a placed file, the memory DOS has left, and a far buffer's trip
// to a file and back (FAR.BIN), COMSPEC children. The argument NULL writes through a null
// pointer; any other fails an assert: how the runtime reports either. The tests check these lines,
// not the program's code.
#include <cassert>
#include <cstdint>

#include "platform/dos_runtime/far_pointer.h"
#include "platform/dos_runtime/int21.h"
#include "platform/dos_runtime/program.h"
#include "probe_output.h"

namespace dos = vyn::dos;

namespace {

constexpr uint16_t kStampTime = (12 << 11) | (34 << 5) | 28;  // 12:34:56
constexpr uint16_t kStampDate = (45 << 9) | (6 << 5) | 15;    // 2025-06-15
constexpr uint16_t kFarBytes = 4096;

using vyn::dos_test::Put;
using vyn::dos_test::PutHex;

void Line(const char* key, const char* value) {
  Put(key);
  Put("=");
  Put(value);
  Put("\r\n");
}

void HexLine(const char* key, uint16_t value) {
  Put(key);
  Put("=");
  PutHex(value);
  Put("\r\n");
}

void ReportVariable(const char* name) {
  char value[128];
  Line(name, dos::GetEnvironmentVariable(name, value, sizeof(value)) ? value : "(unset)");
}

void ReportStamp() {
  dos::DosResult file = dos::CreateFile("STAMP.TXT", 0);
  if (file.failed) return Line("stamp", "(create failed)");
  dos::WriteHandle(file.value, "stamp\r\n", 7);
  dos::SetFileStamp(file.value, kStampTime, kStampDate);
  dos::CloseHandle(file.value);
  file = dos::OpenFile("STAMP.TXT", dos::kOpenRead);
  dos::FileStamp stamp = dos::GetFileStamp(file.value);
  dos::CloseHandle(file.value);
  Put("stamp=");
  Put(stamp.time == kStampTime && stamp.date == kStampDate ? "kept " : "lost ");
  PutHex(stamp.time);
  Put(" ");
  PutHex(stamp.date);
  Put("\r\n");
}

void ReportPlacedFile() {
  char text[64];
  dos::DosResult file = dos::OpenFile("SUB\\PLACED.TXT", dos::kOpenRead);
  if (file.failed) return Line("placed", "(missing)");
  dos::DosResult got = dos::ReadHandle(file.value, text, sizeof(text) - 1);
  dos::CloseHandle(file.value);
  text[got.failed ? 0 : got.value] = 0;
  Line("placed", text);
}

// Fills a far block with i*7, writes it to FAR.BIN from far memory, reads it back into a
// second far block and compares through the far pointer.
void ReportFarBuffer() {
  constexpr uint16_t kParagraphs = 2 * kFarBytes / 16;
  uint16_t segment = dos::AllocateFarSegment(kParagraphs);
  if (!segment) return Line("far", "(no memory)");
  auto* bytes = reinterpret_cast<dos::Far<uint8_t>*>(0);
  for (uint16_t i = 0; i < kFarBytes; ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  dos::DosResult file = dos::CreateFile("FAR.BIN", 0);
  dos::WriteHandleFar(file.value, segment, 0, kFarBytes);
  dos::CloseHandle(file.value);
  file = dos::OpenFile("FAR.BIN", dos::kOpenRead);
  dos::DosResult got = dos::ReadHandleFar(file.value, segment, kFarBytes, kFarBytes);
  dos::CloseHandle(file.value);
  bool same = !got.failed && got.value == kFarBytes;
  for (uint16_t i = 0; same && i < kFarBytes; ++i) same = bytes[kFarBytes + i] == bytes[i];
  Line("far", same ? "same" : "different");
  dos::FreeFarSegment(segment);
}

// Runs COMSPEC /C with a line, as the installer runs DOS commands, and reports AH=4Dh.
void RunThroughComspec(const char* key, const char* line) {
  char comspec[128];
  if (!dos::GetEnvironmentVariable("COMSPEC", comspec, sizeof(comspec))) return Line(key, "(none)");
  uint8_t tail[128];
  uint8_t n = 0;
  for (const char* p = " /C "; *p; ++p) tail[1 + n++] = static_cast<uint8_t>(*p);
  for (; *line && n < 125; ++line) tail[1 + n++] = static_cast<uint8_t>(*line);
  tail[0] = n;
  tail[1 + n] = '\r';
  dos::DosResult run = dos::Execute(comspec, tail, 0);
  HexLine(key, run.failed ? static_cast<uint16_t>(0xE000 | run.value) : dos::ChildReturnCode());
}

void ReportCurrentDirectory() {
  char path[64];
  dos::GetCurrentDirectory(0, path);
  Line("cwd", path);
}

void ReportFreeMemory() {
  uint16_t largest = 0;
  dos::AllocateMemory(0xFFFF, &largest);
  HexLine("free", largest);
}

}  // namespace

// What a stray write through a null pointer does (in asm: C++ may not dereference null).
void WriteThroughNull() {
  asm volatile("movb $1, %%ds:5" : : : "memory");
}

bool IsWord(const char* text, const char* word) {
  while (*text && *text == *word) ++text, ++word;
  return *text == *word;
}

int main(int argc, char** argv) {
  if (argc == 2 && IsWord(argv[1], "NULL")) return WriteThroughNull(), 0;
  assert(argc < 2 && "PROBE.EXE takes no arguments");
  Line("path", argc > 0 ? argv[0] : "");
  HexLine("version", dos::DosVersion());
  ReportVariable("COMSPEC");
  ReportVariable("PATH");
  ReportVariable("VYN_PROBE");
  ReportVariable("vyn_lower");
  ReportVariable("VYN_LOWER");
  HexLine("stdin", dos::GetDeviceInfo(0).value);
  HexLine("stdout", dos::GetDeviceInfo(1).value);
  HexLine("stderr", dos::GetDeviceInfo(2).value);
  ReportStamp();
  ReportPlacedFile();
  ReportFarBuffer();
  ReportFreeMemory();
  RunThroughComspec("echo", "ECHO from the child");
  RunThroughComspec("cd", "CD SUB");
  ReportCurrentDirectory();
  return 0;
}
