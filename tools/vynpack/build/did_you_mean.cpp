// "did you mean" for a misspelt word: the candidate nearest to it by edit distance, when it
// is near enough to be a typo.
#include "build/did_you_mean.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

#include "platform/common/ascii_case.h"

namespace vyn::pack {
namespace {

// Edits (insert, delete, replace, swap two neighbours) that turn `a` into `b`, or `most` + 1
// once it is sure to be more: the table is kept three rows at a time (a swap looks two rows
// back), and when two rows in a row hold nothing up to `most`, no later cell can.
size_t EditDistance(const std::string& a, const std::string& b, size_t most = SIZE_MAX - 1) {
  const size_t width = b.size() + 1;
  std::vector<size_t> rows(3 * width);
  size_t* before = rows.data();   // row i - 2
  size_t* last = before + width;  // row i - 1
  size_t* row = last + width;     // row i
  for (size_t j = 0; j < width; ++j) last[j] = j;
  bool last_past = false;
  for (size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    size_t least = i;
    for (size_t j = 1; j < width; ++j) {
      const size_t replace = last[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, replace});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        row[j] = std::min(row[j], before[j - 2] + 1);
      least = std::min(least, row[j]);
    }
    if (least > most && last_past) return most + 1;
    last_past = least > most;
    size_t* const reused = before;
    before = last;
    last = row;
    row = reused;
  }
  return std::min(last[width - 1], most + 1);
}

}  // namespace

std::string NearestIgnoringCase(const std::string& word, const std::vector<std::string>& candidates,
                                size_t most) {
  const std::string folded = platform::UpperCasedAscii(word);
  std::string best;
  std::tuple<size_t, size_t> best_cost{most + 1, 0};
  for (const std::string& candidate : candidates) {
    // Lengths further apart than `most` are more edits apart: not worth the table.
    if (std::max(word.size(), candidate.size()) - std::min(word.size(), candidate.size()) > most)
      continue;
    const size_t distance = EditDistance(folded, platform::UpperCasedAscii(candidate), most);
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
