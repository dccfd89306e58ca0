// Reading the corpus folders: every regular file except SHA1SUM, .bz2 files expanded.
#include "corpus_files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace vyn::bench {

namespace {

namespace fs = std::filesystem;

bool IsCompressed(const fs::path& path) {
  return path.extension() == ".bz2";
}

// The file's name in the corpus: without .bz2.
std::string PayloadName(const fs::path& path) {
  // stem drops only the last extension, so a.txt.bz2 becomes a.txt.
  return (IsCompressed(path) ? path.stem() : path.filename()).string();
}

// Names are compared with the payload name, so a list asks for a.txt whether the folder holds it
// plain or compressed; an empty list admits every file but the checksum list.
bool IsPayload(const fs::path& path, const std::vector<std::string>& names) {
  if (!fs::is_regular_file(path) || path.filename() == "SHA1SUM") return false;
  return names.empty() || std::find(names.begin(), names.end(), PayloadName(path)) != names.end();
}

std::vector<uint8_t> ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Stream-buffer iterators take the bytes unformatted, whitespace included; a file that cannot be
  // opened gives an empty vector.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> Expand(const fs::path& path) {
  std::vector<uint8_t> out;
  FILE* pipe = popen(("bzip2 -dc '" + path.string() + "'").c_str(), "r");
  if (pipe == nullptr) return out;
  uint8_t buffer[1 << 16];
  // fread returns 0 at the end of the pipe, which ends the loop; a short read just appends what
  // came.
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    out.insert(out.end(), buffer, buffer + n);
  }
  pclose(pipe);
  return out;
}

CorpusFolder LoadFolder(const fs::path& folder, const std::vector<std::string>& names) {
  CorpusFolder out{folder.filename().string(), {}};
  std::vector<fs::path> paths;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (IsPayload(entry.path(), names)) paths.push_back(entry.path());
  }
  // directory_iterator gives entries in no fixed order; sorting keeps the order of the results the
  // same from run to run.
  std::sort(paths.begin(), paths.end());
  for (const auto& p : paths) {
    out.files.push_back(
        {out.name + "/" + PayloadName(p), IsCompressed(p) ? Expand(p) : ReadWhole(p)});
  }
  return out;
}

}  // namespace

std::vector<CorpusFolder> LoadCorpus(const std::string& root, const std::string& only,
                                     const std::vector<std::string>& names) {
  std::vector<fs::path> folders;
  for (const auto& entry : fs::directory_iterator(root)) {
    if (entry.is_directory() && (only.empty() || entry.path().filename() == only)) {
      folders.push_back(entry.path());
    }
  }
  std::sort(folders.begin(), folders.end());
  std::vector<CorpusFolder> out;
  for (const auto& f : folders) {
    CorpusFolder folder = LoadFolder(f, names);
    // A folder left without files is dropped, so the caller gets an empty result when the names
    // match nothing.
    if (!folder.files.empty()) out.push_back(std::move(folder));
  }
  return out;
}

}  // namespace vyn::bench
