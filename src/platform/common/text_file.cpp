// Text files with DOS line ends, over the platform's files.
#include "platform/common/text_file.h"

namespace vyn::platform {

bool OpenTextFile(const char* dos_path, TextFile& text) {
  text = TextFile{};
  if (!CreateTarget(dos_path, text.file)) return false;
  text.open = true;
  return true;
}

void WriteText(TextFile& text, const char* characters) {
  if (!text.open) return;
  char stored[256];
  size_t used = 0;
  for (const char* c = characters; *c != '\0'; ++c) {
    if (used + 2 > sizeof stored) {
      WriteFile(text.file, stored, used);
      used = 0;
    }
    if (*c == '\n') stored[used++] = '\r';
    stored[used++] = *c;
  }
  WriteFile(text.file, stored, used);
}

void CloseTextFile(TextFile& text) {
  if (text.open) CloseFile(text.file);
  text = TextFile{};
}

}  // namespace vyn::platform
