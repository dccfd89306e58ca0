// Where the user was when the program started: the current drive and its directory, given
// back when the program ends, whatever drive and directory its commands left in force. The
// current directory of another drive that a command ran on comes back too.
#pragma once

namespace vyn::dos {

// At start-up: the current drive (19h) and its directory (47h).
void KeepStartingPlace();

// Before a command runs: the current directory of the current drive, the first time a command
// runs on that drive (the starting drive is kept already).
void KeepDirectoryOfCurrentDrive();

// At the end: every kept directory again (3Bh), then the starting drive (0Eh). A directory
// that no longer exists is left as it is.
void RestoreStartingPlace();

}  // namespace vyn::dos
