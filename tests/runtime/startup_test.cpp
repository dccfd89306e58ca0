// The package start in MZ, PE, ELF and bare files, and the reader's zero-filled ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "installer_run.h"
#include "package/package_reader.h"
#include "package/package_start.h"
#include "pe_image.h"

namespace vyn::testing {
namespace {

std::string MzHeader(unsigned last_page_bytes, unsigned pages) {
  std::string h = "MZ";
  h += static_cast<char>(last_page_bytes & 0xFF);
  h += static_cast<char>(last_page_bytes >> 8);
  h += static_cast<char>(pages & 0xFF);
  h += static_cast<char>(pages >> 8);
  return h;
}

TEST(PackageStart, MzHeaderRule) {
  struct Case {
    unsigned last_page, pages;
    uint64_t start;
  };
  const Case cases[] = {{443, 65, 64 * 512 + 443}, {0, 3, 3 * 512},           {1, 1, 1}, {0, 0, 0},
                        {511, 2, 512 + 511},       {5, 0, 65535ull * 512 + 5}};
  for (const Case& c : cases) {
    std::string header = MzHeader(c.last_page, c.pages);
    EXPECT_EQ(startup::FindPackageStartInMemory(reinterpret_cast<const uint8_t*>(header.data()),
                                                header.size()),
              c.start)
        << c.last_page << " " << c.pages;
  }
}

uint64_t StartOf(const std::string& bytes) {
  return startup::FindPackageStartInMemory(reinterpret_cast<const uint8_t*>(bytes.data()),
                                           bytes.size());
}

// A PE image ends at the largest end of its headers, sections, certificate table and debug
// data, never at its small DOS program's page count (byte 128 in every case here).
TEST(PackageStart, PeImageEndsBehindItsLastPart) {
  struct Case {
    const char* name;
    PeLayout layout;
    uint64_t start;
  };
  const Case cases[] = {
      {"sections", {.sections = {{0x400, 0x200}, {0x600, 0x400}}}, 0xA00},
      {"headers longer than the sections",
       {.header_size = 0xC00, .sections = {{0x400, 0x200}}},
       0xC00},
      {"certificate table behind the sections",
       {.sections = {{0x400, 0x200}}, .certificate_offset = 0x800, .certificate_size = 0x108},
       0x908},
      {"debug data behind the sections",
       {.sections = {{0x400, 0x200}}, .debug_data_offset = 0xA00, .debug_data_size = 0x40},
       0xA40},
      {"a section without file data", {.sections = {{0x400, 0x200}, {0, 0}}}, 0x600},
  };
  for (const Case& c : cases) EXPECT_EQ(StartOf(PeImage(c.layout)), c.start) << c.name;
}

// Damaged PE headers are read only inside the file, and nothing they claim hangs the search.
TEST(PackageStart, DamagedPeHeadersStayInsideTheFile) {
  std::string image = PeImage({.sections = {{0x400, 0x200}}});
  std::string far_header = image;
  far_header[0x3E] = 0x7F;  // the PE header far behind the end: a DOS program
  EXPECT_EQ(StartOf(far_header), kPeDosImageEnd);
  EXPECT_GE(StartOf(PeImage({.file_size = 0x200, .section_count = 0xFFFF})), 0x200u);
  EXPECT_EQ(StartOf(image.substr(0, 0x90)), 0x80u);  // cut inside the COFF header
}

TEST(PackageStart, BarePackageStartsAtZeroAndStubEndsWhereItsFileEnds) {
  const std::string bare =
      "\x06\x00"
      "C:";
  EXPECT_EQ(
      startup::FindPackageStartInMemory(reinterpret_cast<const uint8_t*>(bare.data()), bare.size()),
      0u);
  std::string stub = ReadFileBytes(VYN_SETUP_PATH);
  EXPECT_EQ(
      startup::FindPackageStartInMemory(reinterpret_cast<const uint8_t*>(stub.data()), stub.size()),
      stub.size());
  // A damaged ELF header must not make the search read outside the file.
  std::string damaged = stub.substr(0, 64);
  EXPECT_GE(startup::FindPackageStartInMemory(reinterpret_cast<const uint8_t*>(damaged.data()),
                                              damaged.size()),
            64u);
}

TEST(PackageReader, ReadsFromTheMzStartAndZeroFillsAtTheEnd) {
  TempDir dir;
  std::string file = MzHeader(10, 1) + "...." +
                     std::string(
                         "\x05\x00"
                         "AB\0xyz",
                         8);
  file += "\x01";  // a lone byte where a word would stand
  WriteFileBytes(dir / "SETUP.EXE", file);
  startup::OpenPackage((dir / "SETUP.EXE").c_str());
  EXPECT_EQ(startup::ReadWord(), 5u);
  char text[4];
  EXPECT_EQ(startup::ReadString(text, sizeof text), 2u);
  EXPECT_STREQ(text, "AB");
  uint8_t raw[3] = {9, 9, 9};
  EXPECT_EQ(startup::ReadRaw(raw, 3), 3u);
  EXPECT_EQ(startup::ReadWord(), 0u);  // the lone byte, consumed and dropped
  EXPECT_EQ(startup::ReadRaw(raw, 3), 0u);
  EXPECT_EQ(raw[0] | raw[1] | raw[2], 0);
  EXPECT_EQ(startup::ReadString(text, sizeof text), 0u);
  EXPECT_STREQ(text, "");
}

TEST(PackageReader, OverlongStringIsCutAndConsumedWhole) {
  TempDir dir;
  WriteFileBytes(dir / "P", std::string("abcdefgh\0\x07\x00", 11));
  startup::OpenPackage((dir / "P").c_str());
  char text[4];
  EXPECT_EQ(startup::ReadString(text, sizeof text), 8u);
  EXPECT_STREQ(text, "abc");
  EXPECT_EQ(startup::ReadWord(), 7u);
}

TEST(PackageReader, ShortReadZeroesTheWholeSpanAndSkipPassesTheEnd) {
  TempDir dir;
  WriteFileBytes(dir / "P", "abcdef");
  startup::OpenPackage((dir / "P").c_str());
  startup::SkipBytes(4);
  uint8_t raw[3] = {1, 1, 1};
  EXPECT_EQ(startup::ReadRaw(raw, 3), 0u);
  EXPECT_EQ(raw[0] | raw[1] | raw[2], 0);
  startup::OpenPackage((dir / "P").c_str());
  startup::SkipBytes(60000);
  EXPECT_EQ(startup::ReadWord(), 0u);
}

TEST(PackageReaderDeathTest, MissingFileCannotBeOpened) {
  EXPECT_EXIT(startup::OpenPackage("/nonexistent/SETUP"), ::testing::ExitedWithCode(255),
              "^Can't open file$");
}

}  // namespace
}  // namespace vyn::testing
