// How a package's names meet the host: a control byte (below 0x20, and 0x7F) is shown as
// \xHH in messages, so that a name cannot move the cursor or colour the terminal, and is
// replaced by '_' in a host file name, so that no file name holds a newline or an escape.
#pragma once

#include <string>

namespace vyn::pack {

inline constexpr char kControlReplacement = '_';

bool IsControlByte(char c);

// `name` with each control byte as \xHH (upper-case hex), as the listing shows it.
std::string EscapedName(const std::string& name);

// `name` with each control byte replaced by kControlReplacement.
std::string HostPart(const std::string& name);

}  // namespace vyn::pack
