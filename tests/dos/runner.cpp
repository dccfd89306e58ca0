// RUNNER.EXE: runs one DOS program with its standard handles on files, which DOSBox's shell
// cannot do for standard error. Its one argument names a control file of six lines: program
// path, command tail (as the child gets it, blank included), then the files for standard input,
// output and error, and the file that receives "TYPE CODE\r\n" from AH=4Dh, or "EXEC n\r\n"
// with the DOS error when the program could not be started. D:\PLACE then receives where the
// program left DOS: the current drive and directory, then the other harness drive's (C: or
// D:), a line each. D:\ENV, when it is there, is the program's whole environment. When D:\KEYS
// exists, its keys are typed ahead and standard input stays the console ("KEYS n\r\n" in the code
// file when they could not be typed, n a TypedKeys value). The screen is cleared before the
// program starts, and D:\SCREEN receives it afterwards: the 80 x 25 character and attribute
// pairs of the text page at B800:0000, what the program wrote to the console device.
#include <cstdint>

#include "platform/dos_runtime/int21.h"
#include "typed_keys.h"

namespace dos = vyn::dos;

namespace {

constexpr int kLines = 6;
enum Line { kProgram, kTail, kInput, kOutput, kError, kCode };

char control[1024];
char* lines[kLines];
uint8_t tail[128];

// Splits the control text into lines at CR or LF; false when a line is missing.
bool SplitLines(uint16_t length) {
  control[length] = 0;
  char* p = control;
  for (int i = 0; i < kLines; ++i) {
    if (p > control + length) return false;
    lines[i] = p;
    while (*p && *p != '\r' && *p != '\n') ++p;
    if (*p == '\r' && p[1] == '\n') *p++ = 0;
    *p++ = 0;
  }
  return true;
}

bool ReadControl(const char* path) {
  dos::DosResult file = dos::OpenFile(path, dos::kOpenRead);
  if (file.failed) return false;
  dos::DosResult got = dos::ReadHandle(file.value, control, sizeof(control) - 1);
  dos::CloseHandle(file.value);
  return !got.failed && SplitLines(got.value);
}

void BuildTail(const char* text) {
  uint8_t n = 0;
  while (text[n] && n < 126) {
    tail[1 + n] = static_cast<uint8_t>(text[n]);
    ++n;
  }
  tail[0] = n;
  tail[1 + n] = '\r';
}

// Points a standard handle at the file and gives back the handle it had, or 0xFFFF.
uint16_t Redirect(uint16_t standard, dos::DosResult file) {
  if (file.failed) return 0xFFFF;
  uint16_t saved = dos::DuplicateHandle(standard).value;
  dos::ForceDuplicateHandle(file.value, standard);
  dos::CloseHandle(file.value);
  return saved;
}

void Restore(uint16_t standard, uint16_t saved) {
  if (saved == 0xFFFF) return;
  dos::ForceDuplicateHandle(saved, standard);
  dos::CloseHandle(saved);
}

uint16_t Digits(uint16_t value, char* out) {
  char reversed[5];
  uint16_t n = 0;
  do {
    reversed[n++] = static_cast<char>('0' + value % 10);
    value = static_cast<uint16_t>(value / 10);
  } while (value);
  for (uint16_t i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
  return n;
}

void WriteCode(const char* path, const char* word, uint16_t first, uint16_t second) {
  char text[24];
  uint16_t n = 0;
  for (; word[n]; ++n) text[n] = word[n];
  n = static_cast<uint16_t>(n + Digits(first, text + n));
  text[n++] = ' ';
  n = static_cast<uint16_t>(n + Digits(second, text + n));
  text[n++] = '\r';
  text[n++] = '\n';
  dos::DosResult file = dos::CreateFile(path, 0);
  if (file.failed) return;
  dos::WriteHandle(file.value, text, n);
  dos::CloseHandle(file.value);
}

// "X:\PATH" of a drive (0 = A) into text; false when DOS does not know the drive.
bool DriveDirectory(uint8_t drive, char (&text)[67]) {
  char path[64];
  if (dos::GetCurrentDirectory(static_cast<uint8_t>(drive + 1), path).failed) return false;
  text[0] = static_cast<char>('A' + drive);
  text[1] = ':';
  text[2] = '\\';
  uint16_t n = 0;
  for (; n < 63 && path[n]; ++n) text[3 + n] = path[n];
  text[3 + n] = 0;
  return true;
}

void WritePlace() {
  constexpr uint8_t kDriveC = 2, kDriveD = 3;
  const uint8_t current = dos::CurrentDrive();
  const uint8_t drives[2] = {current, current == kDriveC ? kDriveD : kDriveC};
  dos::DosResult file = dos::CreateFile("D:\\PLACE", 0);
  if (file.failed) return;
  for (uint8_t drive : drives) {
    char text[67];
    if (!DriveDirectory(drive, text)) continue;
    uint16_t n = 0;
    while (text[n]) ++n;
    dos::WriteHandle(file.value, text, n);
    dos::WriteHandle(file.value, "\r\n", 2);
  }
  dos::CloseHandle(file.value);
}

// The whole environment for the program, when D:\ENV holds one (NAME=value texts, each
// with its zero, and one more zero): a block of its own, since DOSBox's shell cannot hold
// more than a few KB of SET lines. 0, the runner's own environment, otherwise.
uint16_t EnvironmentFromFile() {
  dos::DosResult file = dos::OpenFile("D:\\ENV", dos::kOpenRead);
  if (file.failed) return 0;
  const dos::SeekResult end = dos::SeekHandle(file.value, 0, dos::kSeekEnd);
  dos::SeekHandle(file.value, 0, dos::kSeekStart);
  dos::DosResult block{0, true};
  if (!end.failed && end.position > 0 && end.position < 0xFFF0) {
    block = dos::AllocateMemory(static_cast<uint16_t>((end.position + 15) / 16));
  }
  if (!block.failed) {
    dos::ReadHandleFar(file.value, block.value, 0, static_cast<uint16_t>(end.position));
  }
  dos::CloseHandle(file.value);
  return block.failed ? 0 : block.value;
}

constexpr uint16_t kTextPage = 0xB800;
constexpr uint16_t kScreenBytes = 80 * 25 * 2;

// Video mode 3 set again: the 80 x 25 text screen cleared, the cursor at the top left.
void ClearScreen() {
  uint16_t ax = 0x0003;
  asm volatile("int $0x10" : "+a"(ax) : : "bx", "cx", "dx", "memory");
}

void WriteScreen() {
  dos::DosResult file = dos::CreateFile("D:\\SCREEN", 0);
  if (file.failed) return;
  dos::WriteHandleFar(file.value, kTextPage, 0, kScreenBytes);
  dos::CloseHandle(file.value);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || !ReadControl(argv[1])) return 1;
  BuildTail(lines[kTail]);
  const vyn::dos_test::TypedKeys keys = vyn::dos_test::TypeKeys("D:\\KEYS");
  const bool typed = keys == vyn::dos_test::TypedKeys::kTyped;
  if (!typed && keys != vyn::dos_test::TypedKeys::kNone) {
    WriteCode(lines[kCode], "KEYS ", static_cast<uint16_t>(keys), 0);
    return 3;
  }
  uint16_t saved_input = typed ? 0xFFFF : Redirect(0, dos::OpenFile(lines[kInput], dos::kOpenRead));
  uint16_t saved_output = Redirect(1, dos::CreateFile(lines[kOutput], 0));
  uint16_t saved_error = Redirect(2, dos::CreateFile(lines[kError], 0));
  ClearScreen();
  dos::DosResult run = dos::Execute(lines[kProgram], tail, EnvironmentFromFile());
  WriteScreen();
  if (typed) vyn::dos_test::RestoreKeyboardBuffer();
  Restore(0, saved_input);
  Restore(1, saved_output);
  Restore(2, saved_error);
  if (run.failed) {
    WriteCode(lines[kCode], "EXEC ", run.value, 0);
    return 2;
  }
  uint16_t code = dos::ChildReturnCode();
  WritePlace();
  WriteCode(lines[kCode], "", static_cast<uint16_t>(code >> 8), static_cast<uint16_t>(code & 0xFF));
  return 0;
}
