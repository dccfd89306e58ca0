// The Windows stub stays small and needs nothing but Windows itself: at most 48 KiB with
// the block pipeline's threads, KERNEL32 the one library it imports (as objdump -p lists
// the imports), its image ending where its file ends, and its one seal record within the
// file's first bytes, where vynpack looks for it.
#include <gtest/gtest.h>
#include <stdio.h>

#include <set>

#include "installer_run.h"
#include "package/package_start.h"
#include "platform/common/seal.h"
#include "seal_fixture.h"

namespace vyn::testing {
namespace {

class WindowsStub : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Exists(VYN_WINDOWS_STUB_PATH)) GTEST_SKIP() << "the Windows stub was not built";
    stub = ReadFileBytes(VYN_WINDOWS_STUB_PATH);
  }
  std::string stub;
};

// The "DLL Name:" lines of objdump -p.
std::set<std::string> ImportedLibraries(const std::string& objdump, const std::string& path) {
  std::set<std::string> names;
  FILE* listing = popen(("'" + objdump + "' -p '" + path + "'").c_str(), "r");
  if (listing == nullptr) return names;
  char line[512];
  const std::string key = "DLL Name: ";
  while (fgets(line, sizeof line, listing) != nullptr) {
    std::string text = line;
    const size_t at = text.find(key);
    if (at == std::string::npos) continue;
    text = text.substr(at + key.size());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    names.insert(text);
  }
  pclose(listing);
  return names;
}

TEST_F(WindowsStub, IsAtMost48KiBAndImportsKernel32Only) {
  EXPECT_LE(stub.size(), 48u * 1024) << "the Windows stub has grown past 48 KiB";
  RecordProperty("stub_bytes", std::to_string(stub.size()));
  if (!Exists(VYN_MINGW_OBJDUMP)) GTEST_SKIP() << "no " VYN_MINGW_OBJDUMP;
  EXPECT_EQ(ImportedLibraries(VYN_MINGW_OBJDUMP, VYN_WINDOWS_STUB_PATH),
            std::set<std::string>{"KERNEL32.dll"});
}

TEST_F(WindowsStub, ItsImageEndsWithItsFileAndHoldsOneSealRecordInFront) {
  EXPECT_TRUE(
      startup::HasPeHeaderInMemory(reinterpret_cast<const uint8_t*>(stub.data()), stub.size()));
  EXPECT_EQ(
      startup::FindPackageStartInMemory(reinterpret_cast<const uint8_t*>(stub.data()), stub.size()),
      stub.size());
  const std::optional<size_t> record = FindSealRecord(stub);
  ASSERT_TRUE(record.has_value()) << "no single seal record";
  EXPECT_LE(*record + startup::kSealSize, startup::kSealWindow);
}

}  // namespace
}  // namespace vyn::testing
