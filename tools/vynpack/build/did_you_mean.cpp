// "did you mean" for a misspelt word: the candidate nearest to it by edit distance, when it
// is near enough to be a typo.
#include "build/did_you_mean.h"

#include <algorithm>
#include <tuple>

#include "platform/common/ascii_case.h"

namespace vyn::pack {
namespace {

// Edits (insert, delete, replace, swap two neighbours) that turn `a` into `b`.
size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::vector<size_t>> cost(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) cost[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) cost[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t replace = cost[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      cost[i][j] = std::min({cost[i - 1][j] + 1, cost[i][j - 1] + 1, replace});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        cost[i][j] = std::min(cost[i][j], cost[i - 2][j - 2] + 1);
    }
  }
  return cost[a.size()][b.size()];
}

std::string Folded(std::string text) {
  platform::UpperCaseAscii(text);
  return text;
}

}  // namespace

std::string NearestIgnoringCase(const std::string& word, const std::vector<std::string>& candidates,
                                size_t most) {
  const std::string folded = Folded(word);
  std::string best;
  std::tuple<size_t, size_t> best_cost{most + 1, 0};
  for (const std::string& candidate : candidates) {
    // Lengths further apart than `most` are more edits apart: not worth the table.
    if (std::max(word.size(), candidate.size()) - std::min(word.size(), candidate.size()) > most)
      continue;
    const size_t distance = EditDistance(folded, Folded(candidate));
    if (distance > most) continue;
    const std::tuple<size_t, size_t> cost{distance, EditDistance(word, candidate)};
    if (cost < best_cost || (cost == best_cost && candidate < best)) {
      best = candidate;
      best_cost = cost;
    }
  }
  return best;
}

std::string DidYouMean(const std::string& word, const std::vector<std::string>& candidates) {
  std::string best;
  size_t best_distance = std::max<size_t>(2, word.size() / 3) + 1;
  for (const std::string& candidate : candidates) {
    const size_t distance = EditDistance(word, candidate);
    if (distance < best_distance) {
      best = candidate;
      best_distance = distance;
    }
  }
  return best.empty() ? "" : "did you mean '" + best + "'?";
}

}  // namespace vyn::pack
