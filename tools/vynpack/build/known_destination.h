// What the builder knows of the destination (IDDSK and IDDIR_) at each instruction, so that
// targets of two destinations that are the same on every run, or on the run that keeps
// every question's default, can be compared (known_destination.cpp).
#pragma once

#include <map>
#include <optional>
#include <string>

#include "build/script.h"

namespace vyn::pack {

struct KnownPart {
  std::optional<std::string> text = std::string();  // nullopt: not known at build time
  bool asked = false;  // the text is a question's default: an answer may change it
};

struct KnownDestination {
  KnownPart drive;       // IDDSK
  KnownPart directory;   // IDDIR_
  int changes = 0;       // instructions that changed the destination so far
  int dos_commands = 0;  // DOS command lines so far: each may change the current drive or folder
  std::map<std::string, bool> sections;  // open ASK_SKIP sections, by label upper-cased: whether
                                         // the destination changed inside
};

// Follows `in`; true when it changes (or may change) where the targets go.
bool Follow(KnownDestination& destination, const Instruction& in);

struct DestinationKey {
  std::string key;             // equal for two destinations known to be one folder
  std::string shown;           // the destination as DOS names it ("C:\GAME\"), empty when unknown
  bool defaults_only = false;  // known only for the run that keeps every question's default
};

// The destination now. A path with a drive and a leading backslash is the same wherever it
// stands; any other is relative to the current drive and folder, and the same only where no
// DOS command line stands between; one not known is the same as no other.
DestinationKey KeyOf(const KnownDestination& destination);

}  // namespace vyn::pack
