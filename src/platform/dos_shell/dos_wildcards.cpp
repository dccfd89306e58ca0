// Pattern matching and rename masks for the built-in commands.
#include "platform/dos_shell/dos_wildcards.h"

#include <dirent.h>
#include <sys/stat.h>

#include "platform/common/ascii_case.h"

namespace vyn::platform {
namespace {

// * and ? matching with one remembered star, linear in the lengths (no backtracking blow-up).
bool Match(const std::string& pattern, const std::string& name) {
  // `star` is the latest star's place and `mark` the end of the text it covers. On a mismatch the
  // star takes one more character: "*AB" on "AAB" fails at the second A, then matches from there.
  size_t p = 0, n = 0, star = std::string::npos, mark = 0;
  while (n < name.size()) {
    // Tested before the literal comparison, because a host name may itself contain a star and the
    // pattern's star must still act as a wildcard.
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || AsciiUpper(pattern[p]) == AsciiUpper(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// The part of `name` before its last dot, and the part after it.
void SplitName(const std::string& name, std::string& base, std::string& extension) {
  size_t dot = name.rfind('.');
  base = dot == std::string::npos ? name : name.substr(0, dot);
  extension = dot == std::string::npos ? "" : name.substr(dot + 1);
}

// Mask and old part are walked by the same index. A star copies the rest from its own position and
// ends the result, so "X*" on "ABC" gives "XBC"; a ? past the end adds nothing.
std::string ApplyPart(const std::string& mask, const std::string& part) {
  std::string out;
  for (size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] == '*') return out + (i < part.size() ? part.substr(i) : "");
    if (mask[i] != '?') {
      out += mask[i];
    } else if (i < part.size()) {
      out += part[i];
    }
  }
  return out;
}

// Shell sort (Knuth's gaps): the same order as std::sort in a fraction of the stub's code
// (equal names are alike, so stability does not matter).
void SortNames(std::vector<std::string>& names) {
  // Thirty names start at gap 13, then 4, then 1. The last pass is a plain insertion sort, which
  // is what guarantees the order.
  size_t gap = 1;
  while (gap < names.size() / 3) gap = gap * 3 + 1;
  for (; gap > 0; gap /= 3) {
    for (size_t i = gap; i < names.size(); ++i) {
      for (size_t j = i; j >= gap && names[j] < names[j - gap]; j -= gap) {
        names[j].swap(names[j - gap]);
      }
    }
  }
}

}  // namespace

bool HasWildcards(const std::string& text) {
  return text.find_first_of("*?") != std::string::npos;
}

bool MatchesPattern(const std::string& pattern, const std::string& name) {
  if (Match(pattern, name)) return true;
  // The added dot lets "*.*" match README, tried as "README.".
  return name.find('.') == std::string::npos && Match(pattern, name + ".");
}

std::string ApplyNameMask(const std::string& mask, const std::string& name) {
  std::string mask_base, mask_extension, base, extension;
  SplitName(mask, mask_base, mask_extension);
  SplitName(name, base, extension);
  std::string out = ApplyPart(mask_base, base);
  std::string tail = ApplyPart(mask_extension, extension);
  // An empty extension takes its dot along: the mask "*" turns "A.TXT" into "A".
  return tail.empty() ? out : out + "." + tail;
}

bool FindMatches(const std::string& dos_pattern, PatternMatches& out) {
  out = PatternMatches{};
  size_t cut = dos_pattern.find_last_of("\\/");
  // Without a separator the colon ends the directory part, so "C:*.TXT" searches the current
  // directory of C:.
  if (cut == std::string::npos && dos_pattern.size() >= 2 && dos_pattern[1] == ':') cut = 1;
  // The separator stays in the directory, since "C:\" cut to "C:" would no longer mean the root.
  std::string directory = cut == std::string::npos ? "." : dos_pattern.substr(0, cut + 1);
  out.pattern = cut == std::string::npos ? dos_pattern : dos_pattern.substr(cut + 1);
  struct stat info;
  if (!ResolveDosPath(directory.c_str(), out.directory) ||
      stat(out.directory.host.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    return false;
  }
  DIR* dir = opendir(out.directory.host.c_str());
  if (dir == nullptr) return false;
  while (struct dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    // A backslash separates DOS components, so a host name containing one could not be addressed
    // by a DOS path.
    if (name == "." || name == ".." || name.find('\\') != std::string::npos) continue;
    std::string host = out.directory.host + "/" + name;
    if (stat(host.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (MatchesPattern(out.pattern, name)) out.names.push_back(name);
  }
  closedir(dir);
  // readdir promises no order.
  SortNames(out.names);
  // Finding no names is still a success, so callers must check `names` for empty.
  return true;
}

std::string DosPathIn(const ResolvedPath& directory, const std::string& name) {
  std::string path = DosForm(directory);
  // A drive's root already ends in a backslash; deeper directories do not.
  if (path.back() != '\\') path += '\\';
  return path + name;
}

}  // namespace vyn::platform
