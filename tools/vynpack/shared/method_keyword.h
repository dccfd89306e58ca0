// The words of a file's method, as a script's METHOD and the --method option write them:
// raw, auto, the method's number 0 to 3, or an extra method's keyword (deflate, lzma). The build
// reads them; decompile writes them back, so that a decompiled script asks for the methods its
// package was built with.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vyn::pack {

// The keyword of a method value: raw, auto, 0 to 3, an extra method's keyword.
std::string MethodKeyword(int method);
// The method a keyword names, in any letter case; empty for any other word.
std::optional<int> ParseMethodKeyword(const std::string& word);
// Every method keyword, "raw" first and "auto" last, and the same as the text
// "raw, 0, 1, 2, 3, deflate, lzma or auto".
std::vector<std::string> MethodKeywords();
std::string MethodKeywordList();

}  // namespace vyn::pack
