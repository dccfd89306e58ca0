// The benchmark corpus: the folders of the corpus directory and the files in each, read
// whole into memory. Checksum lists are left out; files stored bzip2-compressed (.bz2) are
// expanded with the bzip2 program and named without the extension.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vyn::bench {

struct CorpusFile {
  std::string name;  // folder/file
  std::vector<uint8_t> bytes;
};

struct CorpusFolder {
  std::string name;
  std::vector<CorpusFile> files;
};

// The folders below `root` in name order, or only `only` when it is not empty; of each, the
// files named in `names` (without .bz2), or every file when `names` is empty.
std::vector<CorpusFolder> LoadCorpus(const std::string& root, const std::string& only,
                                     const std::vector<std::string>& names);

}  // namespace vyn::bench
