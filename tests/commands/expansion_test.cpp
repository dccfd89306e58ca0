// %NAME% expansion on its own: the references a line may hold, the %-signs that stay,
// and a result that would not fit its buffer.
#include <gtest/gtest.h>

#include <string>

#include "platform/dos_shell/environment_table.h"
#include "platform/environment.h"
#include "script/variable_expansion.h"
#include "variables/variables.h"

namespace vyn::testing {
namespace {

void UseEnvironment(std::vector<std::string> entries) {
  std::vector<char*> block;
  for (std::string& entry : entries) block.push_back(entry.data());
  block.push_back(nullptr);
  platform::InitEnvironment(block.data());
}

std::string Expanded(const std::string& line, bool* fits = nullptr) {
  char buffer[script::kStringBufferSize];
  snprintf(buffer, sizeof buffer, "%s", line.c_str());
  bool result = script::ExpandVariables(buffer, sizeof buffer);
  if (fits != nullptr) *fits = result;
  return buffer;
}

TEST(ExpansionTest, ReferencesAndTheSignsThatStay) {
  UseEnvironment({"IDDIR=\\APP", "Y=1", "MY NAME=hidden", "V=%Y%", "CMD=ECHO", "lower=no"});
  struct Case {
    const char* line;
    const char* expanded;
  };
  const Case cases[] = {
      {"cd %iddir%\\BIN", "cd \\APP\\BIN"},  // name upper-cased before lookup
      {"50% done", "50% done"},              // no closing sign
      {"%X%Y%", "%X1"},                      // absent name: the closing % opens again
      {"%%", "%%"},                          // empty name
      {"%%Y%", "%1"},                        // the second % opens the reference
      {"%MY NAME%", "%MY NAME%"},            // a blank in the name
      {"%V%", "%Y%"},                        // a value is not examined again
      {"%CMD% hi", "ECHO hi"},               // a value may become the verb
      {"%lower%", "%lower%"},                // lookup is exact after upper-casing
      {"100%", "100%"},
      {"%Y%%Y%", "11"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Expanded(c.line), c.expanded) << c.line;
}

TEST(ExpansionTest, LineThatWouldOverrunIsRefused) {
  UseEnvironment({"TEN=0123456789"});
  bool fits = false;
  EXPECT_EQ(Expanded(std::string(501, 'a') + "%TEN%", &fits).size(), 511u);
  EXPECT_TRUE(fits);  // exactly 511 characters
  std::string cut = Expanded(std::string(502, 'a') + "%TEN%", &fits);
  EXPECT_FALSE(fits);
  EXPECT_EQ(cut.size(), 511u);
}

TEST(ExpansionTest, FindCharOrEndGivesTheEndOrAnEmptyText) {
  const char* text = "a,b";
  EXPECT_EQ(script::FindCharOrEnd(text, ','), text + 1);
  EXPECT_EQ(script::FindCharOrEnd(text, ';'), text + 3);
  EXPECT_STREQ(script::FindCharOrEnd(nullptr, ','), "");
}

}  // namespace
}  // namespace vyn::testing
