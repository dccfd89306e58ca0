// The benchmark corpus: the folders of the corpus directory and the files in each, read
// whole into memory. Checksum lists and compressed archives are left out.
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

// The folders below `root` in name order, or only `only` when it is not empty.
std::vector<CorpusFolder> LoadCorpus(const std::string& root, const std::string& only);

}  // namespace vyn::bench
