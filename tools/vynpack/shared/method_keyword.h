// The words of a file's method, as a script's METHOD and the --method option write them:
// raw, auto, or the method's number 0 to 3. The build reads them; decompile writes them
// back, so that a decompiled script asks for the methods its package was built with.
#pragma once

#include <optional>
#include <string>

namespace vyn::pack {

// The keyword of a method value: raw, auto, 0 to 3.
std::string MethodKeyword(int method);
// The method a keyword names, in any letter case; empty for any other word.
std::optional<int> ParseMethodKeyword(const std::string& word);

}  // namespace vyn::pack
