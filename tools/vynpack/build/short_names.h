// The 8.3 names FILES gives host names that cannot be DOS names (DOS_NAMES AUTO): the
// base's name characters upper-cased, cut short, then ~N, and the extension's first 3;
// N counted per folder in the byte order of the host names, past every name taken there.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "shared/code_page_text.h"

namespace vyn::pack {

// The part as a DOS name in the code page, ASCII letters upper-cased ("Maps.dat" is
// MAPS.DAT), when it is one; empty when it is too long, has a character that no DOS name
// holds or that the page lacks.
std::optional<std::string> ExactDosPart(const std::string& host_part, const CodePage& page);

// The 8.3 names of `long_parts` (host names of one folder, UTF-8, none an exact DOS part),
// in their order: each the first of ~1, ~2, ... that `taken` (the DOS names of the folder's
// other entries, upper case) does not hold; each is added to `taken`.
std::vector<std::string> ShortNames(const std::vector<std::string>& long_parts,
                                    const CodePage& page, std::set<std::string>& taken);

}  // namespace vyn::pack
