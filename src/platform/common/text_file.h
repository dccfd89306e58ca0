// Text files opened in mode "w+" through the drive mapping: created or emptied, and every
// line end written becomes CR LF on disk, as DOS text files keep them. Each write goes
// to the file at once, so the text on disk is complete whenever the program ends.
#pragma once

#include "platform/files.h"

namespace vyn::platform {

struct TextFile {
  DosFile file;
  bool open = false;
};

// False when the file cannot be created (missing directory or drive, read-only file).
bool OpenTextFile(const char* dos_path, TextFile& text);

// Writes `text` with each LF stored as CR LF; a failed write is not reported.
void WriteText(TextFile& text, const char* characters);

void CloseTextFile(TextFile& text);

}  // namespace vyn::platform
