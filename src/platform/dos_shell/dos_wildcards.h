// File name patterns of the built-in commands: * and ? in the last component of a DOS
// path, letters compared without regard to ASCII case. As under DOS, "*.*" also matches a
// name without a dot, and a rename mask takes its ? and * parts from the old name.
#pragma once

#include <string>
#include <vector>

#include "platform/dos_shell/drive_map.h"

namespace vyn::platform {

bool HasWildcards(const std::string& text);

bool MatchesPattern(const std::string& pattern, const std::string& name);

// "*.BAK" applied to "A.TXT" gives "A.BAK"; "X?.TXT" applied to "AB.DOC" gives "XB.TXT".
std::string ApplyNameMask(const std::string& mask, const std::string& name);

struct PatternMatches {
  ResolvedPath directory;          // where the names are
  std::string pattern;             // the last component as written
  std::vector<std::string> names;  // regular files matching it, sorted
};

// False when the pattern's directory does not exist.
bool FindMatches(const std::string& dos_pattern, PatternMatches& out);

// The DOS path of `name` inside `directory`.
std::string DosPathIn(const ResolvedPath& directory, const std::string& name);

}  // namespace vyn::platform
