// "did you mean" notes for misspelt keywords, options and verbs (did_you_mean.cpp).
#pragma once

#include <string>
#include <vector>

namespace vyn::pack {

// "did you mean 'X'?" for the candidate nearest to `word` by edit distance (an insertion,
// a deletion, a replacement or a swap of two neighbours each count one), when it is close
// enough to be a typo; empty otherwise.
std::string DidYouMean(const std::string& word, const std::vector<std::string>& candidates);

}  // namespace vyn::pack
