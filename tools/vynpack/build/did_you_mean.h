// "did you mean" notes for misspelt keywords, options and verbs (did_you_mean.cpp), and for
// source paths that do not exist (near_paths.cpp).
#pragma once

#include <string>
#include <vector>

namespace vyn::pack {

// "did you mean 'X'?" for the candidate nearest to `word` by edit distance (an insertion,
// a deletion, a replacement or a swap of two neighbours each count one), when it is close
// enough to be a typo; empty otherwise.
std::string DidYouMean(const std::string& word, const std::vector<std::string>& candidates);

// The candidate nearest to `word` with letter case ignored, at most `most` edits away (one
// that differs in letter case alone is 0 away; of two as near, the one nearer in case, then
// the first in byte order); empty when none is.
std::string NearestIgnoringCase(const std::string& word, const std::vector<std::string>& candidates,
                                size_t most);

// The existing path nearest to `path` (relative to `folder` unless it starts with '/'), a
// regular file or, when `want_folder`, a folder: each part that does not exist is replaced
// by the nearest entry of the folder before it, letter case ignored and at most two edits
// away (one for a name of up to 5 characters), the parts written as in `path`. Empty when
// no part could be replaced so, or what is found is not of the kind wanted.
std::string NearestPath(const std::string& folder, const std::string& path, bool want_folder);

}  // namespace vyn::pack
