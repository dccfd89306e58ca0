// A `DOS` line that only changes the drive or the directory, carried out by the installer
// itself: the command interpreter runs as a child on Windows, and a change it made would
// end with it, where DOS keeps it for the installer and every later command.
#pragma once

namespace vyn::platform {

// "D:" (a drive letter and colon, blanks behind it allowed), or CD or CHDIR in any letter
// case with one directory ("CD \APP", "cd..", "CHDIR D:\APP"; no switch, no second command,
// no redirection): makes the change and returns true. False when the line is anything else
// or the change cannot be made: the interpreter then runs it and says why.
bool ChangeDirectoryItself(const char* line);

}  // namespace vyn::platform
