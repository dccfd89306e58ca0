// Reading the corpus folders: every regular file except SHA1SUM and .bz2 archives.
#include "corpus_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace vyn::bench {

namespace {

namespace fs = std::filesystem;

bool IsPayload(const fs::path& path) {
  return fs::is_regular_file(path) && path.filename() != "SHA1SUM" && path.extension() != ".bz2";
}

std::vector<uint8_t> ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

CorpusFolder LoadFolder(const fs::path& folder) {
  CorpusFolder out{folder.filename().string(), {}};
  std::vector<fs::path> paths;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (IsPayload(entry.path())) paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  for (const auto& p : paths) {
    out.files.push_back({out.name + "/" + p.filename().string(), ReadWhole(p)});
  }
  return out;
}

}  // namespace

std::vector<CorpusFolder> LoadCorpus(const std::string& root, const std::string& only) {
  std::vector<fs::path> folders;
  for (const auto& entry : fs::directory_iterator(root)) {
    if (entry.is_directory() && (only.empty() || entry.path().filename() == only)) {
      folders.push_back(entry.path());
    }
  }
  std::sort(folders.begin(), folders.end());
  std::vector<CorpusFolder> out;
  for (const auto& f : folders) {
    CorpusFolder folder = LoadFolder(f);
    if (!folder.files.empty()) out.push_back(std::move(folder));
  }
  return out;
}

}  // namespace vyn::bench
