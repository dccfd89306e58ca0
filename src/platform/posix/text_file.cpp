// Text files with DOS line ends.
#include "platform/text_file.h"

#include <string>

namespace vyn::platform {

bool OpenTextFile(const char* dos_path, TextFile& text) {
  text = TextFile{};
  if (!CreateFile(dos_path, text.file)) return false;
  text.open = true;
  return true;
}

void WriteText(TextFile& text, const char* characters) {
  if (!text.open) return;
  std::string stored;
  for (const char* c = characters; *c != '\0'; ++c) {
    if (*c == '\n') stored += '\r';
    stored += *c;
  }
  WriteFile(text.file, stored.data(), stored.size());
}

void CloseTextFile(TextFile& text) {
  if (text.open) CloseFile(text.file);
  text = TextFile{};
}

}  // namespace vyn::platform
