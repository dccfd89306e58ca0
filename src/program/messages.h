// The installer's own texts, each in one place: prompts, progress marks, listing lines
// and fatal messages. Formats follow the %-conventions: %s a string, %c a character,
// %-13s a string left-aligned in 13 columns, %6lu an unsigned number in 6 columns.
#pragma once

#include "platform/common/seal_texts.h"

namespace vyn::text {

// Not here: the processor check's "This program needs a 386 or later processor", which 8086
// code prints from the code segment at the DOS entry, before anything else may run
// (src/platform/dos_runtime/crt0.S).

// The usage that /?, -h and --help show, under the name the program was started as (its
// file's name without .EXE or .COM; kUsageName when that is empty).
inline constexpr char kUsage[] =
    "Installs the package this program carries.\n"
    "\n"
    "%s [/D | /D=PATH] [/V] [/Y]\n"
    "\n"
    "  /D       take the package's drive and directory without asking for them\n"
    "  /D=PATH  install into PATH without asking: its drive answers the first drive\n"
    "           question, its directory the first directory question\n"
    "  /V       list the package and install nothing\n"
    "  /Y       answer yes to every yes/no question\n"
    "\n"
    "Exit codes:\n"
    "  0    the installation (or the listing) ran to its end\n"
    "  255  an error ended it, or Continue [Y/N] was answered no\n";
inline constexpr char kUsageName[] = "SETUP";

// Start-up and the package reader. The texts of a damaged installer (a cut or a changed
// byte named by the seal) stand in platform/common/seal_texts.h, beside the platforms' seal
// checkers that print them from the first part of the image.
inline constexpr char kCantOpenPackage[] = VYN_TEXT_CANT_OPEN_PACKAGE;
inline constexpr char kIllegalInstallationFile[] = "Illegal installation file";
// A read of the installer's own file failed, or the file ended before the length it had
// when it was opened.
inline constexpr char kPackageReadFailed[] = VYN_TEXT_PACKAGE_READ_FAILED;

// Questions.
inline constexpr char kContinuePrompt[] = "Continue [Y/N] ";
inline constexpr char kSkipPrompt[] = "[Y/N] ";
inline constexpr char kTerminated[] = "This installation was terminated\n";
inline constexpr char kTargetNotFound[] = "Target %s not found";
// Why a typed drive or directory cannot be a DOS path; the question is then asked again.
inline constexpr char kAnswerControlCharacter[] = "A DOS path cannot hold a control character";
inline constexpr char kAnswerForbiddenCharacter[] = "A DOS path cannot hold the character %c";
inline constexpr char kAnswerMisplacedColon[] = "A colon can only follow the drive letter";
inline constexpr char kAnswerDriveNotALetter[] =
    "A drive is one letter from A to Z, with or without a colon";
inline constexpr char kAnswerEmptyName[] =
    "A DOS path cannot hold an empty name between two backslashes";
// The destination that /D=PATH gives is checked as a typed path is, before the package is
// opened; it cannot be asked again, so a fault ends the run.
inline constexpr char kDestinationSwitchFault[] = "The destination /D=%s cannot be used: %s";
inline constexpr char kDestinationSwitchEmpty[] =
    "The switch /D= needs a destination, e.g. /D=C:\\GAMES";
inline constexpr char kDestinationSwitchTooLong[] =
    "The destination of /D= is longer than %d characters";

// The installer's environment has no room for a variable it sets: its name.
inline constexpr char kEnvironmentFull[] = "Out of environment space for %s";

// Directory creation.
inline constexpr char kCouldNotCreateDirectory[] = "I could not create the directory %s";

// The free-space check before a destination's first file: the KB the files to come need
// (rounded up) and the KB free on the destination's drive (rounded down); Continue [Y/N]
// follows.
inline constexpr char kNotEnoughSpace[] = "\nNot enough disk space: %lu KB needed, %lu KB free\n";

// File extraction.
inline constexpr char kCreating[] = "\nCreating %s";
inline constexpr char kProgressDot[] = ".";
inline constexpr char kCantOpenTarget[] = "Can't open file: %s";
inline constexpr char kOutOfMemory[] = "Out of memory for working buffers";
inline constexpr char kCrcError[] = "CRC error";
inline constexpr char kDiskFull[] = "Error while filling the file. The disk might be full.";
inline constexpr char kCorruptData[] =
    "data being compressed is corrupt, or was not compressed with Vyn.";
inline constexpr char kUnknownMethod[] = "unknown or unsupported method";
inline constexpr char kEndOfDataNotFound[] = "End of Data symbol not found";
inline constexpr char kInvalidTemporaryBuffer[] = "invalid temporary buffer size";
// Not reached by a valid package: a target path over 259 characters, a stored block
// longer than the input buffer.
inline constexpr char kTargetPathTooLong[] = "Target path too long: %s";
inline constexpr char kBlockTooLong[] = "Stored block too long for the input buffer";

// The listing line of a file after its name (the other listing lines stand in the
// opcode table).
inline constexpr char kListFileSizes[] = "%6lu (%6lu)\n";

}  // namespace vyn::text
