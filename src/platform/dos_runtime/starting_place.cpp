// The starting drive and directory, and those of the drives that commands ran on, kept at
// start and before each command and set again at the end (starting_place.h).
#include "platform/dos_runtime/starting_place.h"

#include <cstdint>

#include "platform/dos_runtime/int21.h"

namespace vyn::dos {
namespace {

// The starting drive first; three more drives is more than any installation switches to.
constexpr int kKeptDrives = 4;

struct KeptDirectory {
  char drive_letter;  // 0: a free entry
  char path[64];      // below the root, without the leading backslash, as 47h gives it
};

KeptDirectory kept[kKeptDrives];
uint8_t starting_drive;  // 0 = A

void KeepCurrentDirectory(KeptDirectory& entry, uint8_t drive) {
  if (GetCurrentDirectory(0, entry.path).failed) return;
  entry.path[sizeof entry.path - 1] = 0;
  entry.drive_letter = static_cast<char>('A' + drive);
}

void ChangeBack(const KeptDirectory& entry) {
  char path[3 + sizeof entry.path] = {entry.drive_letter, ':', '\\'};
  for (unsigned i = 0; i < sizeof entry.path && entry.path[i]; ++i) path[3 + i] = entry.path[i];
  ChangeDirectory(path);
}

}  // namespace

void KeepStartingPlace() {
  starting_drive = CurrentDrive();
  KeepCurrentDirectory(kept[0], starting_drive);
}

void KeepDirectoryOfCurrentDrive() {
  const uint8_t drive = CurrentDrive();
  const char letter = static_cast<char>('A' + drive);
  for (KeptDirectory& entry : kept) {
    if (entry.drive_letter == letter) return;
    if (entry.drive_letter == 0) {
      KeepCurrentDirectory(entry, drive);
      return;
    }
  }
}

void RestoreStartingPlace() {
  for (const KeptDirectory& entry : kept) {
    if (entry.drive_letter != 0) ChangeBack(entry);
  }
  SetCurrentDrive(starting_drive);
}

}  // namespace vyn::dos
