// The yes/no questions with piped answers, and the skip to a label: a scan over every
// kind of instruction, file records and words outside the table that runs none of them.
#include <string>

#include "whole_run_groups.h"

namespace vyn::testing {
namespace {

const char kEchoIsData[] =
    "the echoed key is data and reaches DOS's standard output unchanged; only the line end "
    "that the installer prints behind it becomes CR LF";

PackageWriter ContinueThenFile() {
  PackageWriter p;
  p.Op(4).File("A.TXT", kTime, kDate, {RawBlock("a")});
  return p;
}

// A section that holds every kind of instruction, a word outside the table and a nested
// question; none of it may run when skipped.
PackageWriter SkippableSection() {
  PackageWriter p;
  p.Op(9, "Docs");
  p.File("SKIPPED.TXT", kTime, kDate, {RawBlock("s"), RawBlock("t")}).Word(0x1234);
  p.Op(4).Op(9, "OTHER").Op(6, "Q:").Op(7, "\\NO\\").Op(8).Op(3, "ECHO no");
  p.Op(3, "CREATE NO.TXT").Op(2, "?").Op(1, "?").Op(10, "NOTdOCS");
  p.Op(10, "dOCS").File("AFTER.TXT", kTime, kDate, {RawBlock("a")});
  return p;
}

void AddContinueCases(std::vector<WholeRunCase>& c) {
  c.push_back({.name = "ContinueTakesTheFirstKeyOfALine",
               .package = ContinueThenFile,
               .args = {"/D"},
               .input = "yes",
               .out = "Continue [Y/N] y\n\nCreating A.TXT..\n\n",
               .files = {{"A.TXT", "a", StampSeconds()}}});
  c.push_back({.name = "ContinueEndsForN",
               .package = ContinueThenFile,
               .input = "n",
               .out = "Continue [Y/N] n\nThis installation was terminated\n",
               .exit_code = 255});
  c.push_back({.name = "ContinueEndsForEnter",
               .package = ContinueThenFile,
               .input = "\r",
               .out = "Continue [Y/N] \r\nThis installation was terminated\n",
               .exit_code = 255,
               .on_dos = OnDos::kDiffers,
               .dos_reason = kEchoIsData,
               .dos_out = "Continue [Y/N] \r\r\nThis installation was terminated\r\n",
               .on_windows = OnWindows::kLikeDos});
  c.push_back({.name = "ContinueEndsForALineFeed",
               .package = ContinueThenFile,
               .input = "\n",
               .out = "Continue [Y/N] \n\nThis installation was terminated\n",
               .exit_code = 255,
               .on_dos = OnDos::kDiffers,
               .dos_reason = kEchoIsData,
               .dos_out = "Continue [Y/N] \n\r\nThis installation was terminated\r\n",
               .on_windows = OnWindows::kLikeDos});
}

void AddSkipCases(std::vector<WholeRunCase>& c) {
  c.push_back({.name = "NoSkipsEveryKindOfInstructionToTheLabelInAnyCase",
               .package = SkippableSection,
               .input = "n",
               .out = "[Y/N] n\n\nCreating AFTER.TXT..\n\n",
               .files = {{"AFTER.TXT", "a", StampSeconds()}}});
  c.push_back({.name = "TheEndOfInputSkipsToo",
               .package = SkippableSection,
               .out = "[Y/N] \n\nCreating AFTER.TXT..\n\n",
               .files = {{"AFTER.TXT", "a", StampSeconds()}}});
  c.push_back({.name = "YesRunsTheSectionAndPassesItsLabel",
               .package =
                   [] {
                     PackageWriter p;
                     p.Op(9, "DOCS").File("IN.TXT", kTime, kDate, {RawBlock("i")});
                     p.Op(10, "DOCS").File("AFTER.TXT", kTime, kDate, {RawBlock("a")});
                     return p;
                   },
               .input = "y",
               .out = "[Y/N] y\n\nCreating IN.TXT..\n\nCreating AFTER.TXT..\n\n",
               .files = {{"IN.TXT", "i", StampSeconds()}, {"AFTER.TXT", "a", StampSeconds()}}});
  auto earlier_label = [] {
    PackageWriter p;
    p.Op(10, "EARLIER").Op(9, "EARLIER").File("X.TXT", kTime, kDate, {RawBlock("x")});
    p.Op(10, "EARLIERX");
    return p;
  };
  c.push_back({.name = "ALabelOnlyBeforeTheQuestionIsHarmlessForYes",
               .package = earlier_label,
               .input = "Y",
               .out = "[Y/N] Y\n\nCreating X.TXT..\n\n",
               .files = {{"X.TXT", "x", StampSeconds()}}});
  c.push_back({.name = "ALabelOnlyBeforeTheQuestionIsNotFoundForNo",
               .package = earlier_label,
               .input = "N",
               .out = "[Y/N] N\n",
               .err = "Target EARLIER not found",
               .exit_code = 255});
  c.push_back({.name = "OverlongLabelsMatchOnlyWhole",
               .package =
                   [] {
                     const std::string name(600, 'L');
                     PackageWriter p;
                     p.Op(9, name).Op(10, name.substr(0, 511));
                     p.File("A", kTime, kDate, {RawBlock("a")});
                     p.Op(10, name + "X").Op(10, name).File("B", kTime, kDate, {RawBlock("b")});
                     return p;
                   },
               .input = "n",
               .out = "[Y/N] n\n\nCreating B..\n\n",
               .files = {{"B", "b", StampSeconds()}}});
  c.push_back({.name = "ALabelRightBehindTheQuestionSkipsNothing",
               .package =
                   [] {
                     PackageWriter p;
                     p.Op(9, "L").Op(10, "l").File("A.TXT", kTime, kDate, {RawBlock("a")});
                     return p;
                   },
               .input = "n",
               .out = "[Y/N] n\n\nCreating A.TXT..\n\n",
               .files = {{"A.TXT", "a", StampSeconds()}}});
  c.push_back({.name = "ARecordCutInsideASkippedSectionEndsTheScan",
               .package =
                   [] {
                     PackageWriter p;
                     p.Op(9, "L").Op(5).FileRecordBody("A.TXT", kTime, kDate, {RawBlock("abcd")});
                     p.bytes.resize(p.bytes.size() - 2);
                     return p;
                   },
               .input = "n",
               .out = "[Y/N] n\n",
               .err = "Target L not found",
               .exit_code = 255});
  c.push_back({.name = "KeystrokesAndLinesFromOnePipeStayInStep",
               .package =
                   [] {
                     PackageWriter p;
                     p.Op(2, "Drive? ").Op(4).Op(1, "Path? ").Op(9, "L").Op(8).Op(10, "L");
                     p.Op(4).File("F.TXT", kTime, kDate, {RawBlock("f")});
                     return p;
                   },
               .input = "C:\nyNEW\\DIR\nyY",
               .out = "Drive? Continue [Y/N] y\nPath? [Y/N] y\nContinue [Y/N] Y\n"
                      "\nCreating C:NEW\\DIR\\F.TXT..\n\n",
               .files = {{"NEW/DIR/F.TXT", "f", StampSeconds()}}});
}

}  // namespace

std::vector<WholeRunCase> QuestionCases() {
  std::vector<WholeRunCase> c;
  AddContinueCases(c);
  AddSkipCases(c);
  return c;
}

}  // namespace vyn::testing
