// MethodKeyword and ParseMethodKeyword: the method values of the encoder and their words; the
// extra methods' words come from the encoder's table.
#include "shared/method_keyword.h"

#include "codec/encode/block_encoder.h"
#include "platform/common/ascii_case.h"

namespace vyn::pack {

// Translates between method values and their words, and lists the words for messages. Extra
// methods are looked up in the encoder's table, so a new entry there reaches all the functions
// here. The numbers 0 to 3 are written out in both ParseMethodKeyword and MethodKeywords, which
// have to change together.
std::string MethodKeyword(int method) {
  if (method == codec::kMethodRaw) return "raw";
  if (method == codec::kMethodAuto) return "auto";
  if (const codec::ExtraMethod* extra = codec::FindExtraMethod(method)) return extra->keyword;
  return std::to_string(method);
}

std::optional<int> ParseMethodKeyword(const std::string& word) {
  std::string upper = word;
  platform::UpperCaseAscii(upper);
  if (upper == "RAW") return codec::kMethodRaw;
  if (upper == "AUTO") return codec::kMethodAuto;
  if (word.size() == 1 && word[0] >= '0' && word[0] <= '3') return word[0] - '0';
  for (const codec::ExtraMethod& extra : codec::ExtraMethods()) {
    // The table's keyword is raised to upper case too, so its own spelling does not matter to the
    // comparison.
    std::string keyword = extra.keyword;
    platform::UpperCaseAscii(keyword);
    if (upper == keyword) return extra.method;
  }
  return std::nullopt;
}

std::vector<std::string> MethodKeywords() {
  std::vector<std::string> words = {"raw", "0", "1", "2", "3"};
  for (const codec::ExtraMethod& extra : codec::ExtraMethods()) words.push_back(extra.keyword);
  words.push_back("auto");
  return words;
}

std::string MethodKeywordList() {
  const std::vector<std::string> words = MethodKeywords();
  std::string list;
  for (size_t i = 0; i < words.size(); ++i) {
    // The first word is tested before the last, so a list of one word would get no " or ".
    list += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
  }
  return list;
}

}  // namespace vyn::pack
