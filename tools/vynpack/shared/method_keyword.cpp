// MethodKeyword and ParseMethodKeyword: the method values of the encoder and their words.
#include "shared/method_keyword.h"

#include "codec/encode/block_encoder.h"
#include "platform/common/ascii_case.h"

namespace vyn::pack {

std::string MethodKeyword(int method) {
  if (method == codec::kMethodRaw) return "raw";
  if (method == codec::kMethodAuto) return "auto";
  return std::to_string(method);
}

std::optional<int> ParseMethodKeyword(const std::string& word) {
  std::string upper = word;
  platform::UpperCaseAscii(upper);
  if (upper == "RAW") return codec::kMethodRaw;
  if (upper == "AUTO") return codec::kMethodAuto;
  if (word.size() == 1 && word[0] >= '0' && word[0] <= '3') return word[0] - '0';
  return std::nullopt;
}

}  // namespace vyn::pack
