// The destination given on the command line as /D=PATH: checked at start-up as a typed
// answer is, then taken as the answer to the first drive question (PATH's drive) and to
// the first path question (PATH's directory, and its drive once more for IDDSK), so that
// D:\GAMES lands in D:\GAMES whether the script asks for the drive or only for the path.
#pragma once

namespace vyn::script {

// Blanks around `path` are dropped; an empty path, one longer than an answer line or one
// that no DOS path could be ends the program with its reason.
void GiveDestination(const char* path);

// The given drive ("D:", as written) for the first drive question; false when PATH has no
// drive or the first drive question has had it.
bool TakeGivenDrive(const char*& drive);

// The given directory (empty for a bare drive) and drive (empty for none) for the first
// path question; false when no path was given or the first path question has had it.
bool TakeGivenPath(const char*& directory, const char*& drive);

}  // namespace vyn::script
