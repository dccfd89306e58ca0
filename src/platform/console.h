// The console: standard output and standard error for prints, standard input for answers.
// Every print reaches its stream before the call returns. Standard input is read one
// byte at a time, so nothing is read ahead of the answer asked for: piped answers stay
// in step and a command run later reads what is left.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace vyn::platform {

// Decides, once, whether bytes 128-255 are shown as their DOS code page glyphs (standard
// output is a terminal with a UTF-8 locale) or passed through unchanged.
void InitConsole();

// %-format prints; no line end is added.
void Print(const char* format, ...) __attribute__((format(printf, 1, 2)));
void VPrintError(const char* format, va_list args);
// One of the installer's own texts, shown as a format without conversions would be: its
// line ends are the installer's (CR LF on DOS), a % is just a character.
void PrintText(const char* text);

// Bytes shown on the console unchanged (through the code page table on a UTF-8 terminal).
void ConsoleWrite(const void* bytes, size_t count);

// Shows `prompt`, then takes one keystroke without waiting for Enter and echoes it; -1 at
// the end of input. On a terminal Enter arrives as CR, as under DOS, and the terminal's
// own echo is off before the prompt shows, so a key struck at the prompt shows once.
int ReadKeystroke(const char* prompt = "");

// One line without its line end; at most size - 1 bytes are stored. Typed at the DOS
// console, the line is DOS's buffered input: it ends at Enter, DOS echoes it and takes
// Backspace, and the installer ends the echoed line. Anywhere else (a terminal, a file, a
// pipe) the line ends at LF, CR LF or CR and the rest of an overlong line is consumed; the
// end of input ends the line: what was read, possibly nothing, is the answer. Returns
// false when the input had ended before any byte of the line was read.
bool ReadLine(char* buffer, size_t size);

}  // namespace vyn::platform
