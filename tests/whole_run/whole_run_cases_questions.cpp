// The yes/no questions with piped answers, and the skip to a label: a scan over every
// kind of instruction, file records and words outside the table that runs none of them.
#include <string>

#include "script/opcodes.h"
#include "whole_run_groups.h"

namespace vyn::testing {

using namespace script;

namespace {

// Checks what a single piped key does to the two yes/no questions, and which instruction the run
// reaches after a "no". A refused OP_ASK_CONTINUE ends the run with exit code 255; a refused
// OP_ASK_SKIP scans forward for its label and goes on behind it, or fails when the data ends
// first. Small functions build the packages, and each case pairs one with its input, its exact
// output and the files left behind. Keys are echoed to the output, so the expected text depends on
// the very byte that was typed.
const char kEchoIsData[] =
    "the echoed key is data and reaches DOS's standard output unchanged; only the line end "
    "that the installer prints behind it becomes CR LF";

// No destination is set and no END is written: the file is named as bare A.TXT, and the run ends
// where the data ends.
PackageWriter ContinueThenFile() {
  PackageWriter p;
  p.Op(OP_ASK_CONTINUE).File("A.TXT", kTime, kDate, {RawBlock("a")});
  return p;
}

// A section that holds every kind of instruction, a word outside the table and a nested
// question; none of it may run when skipped.
PackageWriter SkippableSection() {
  PackageWriter p;
  // The target is spelled "Docs" here and "dOCS" at its label, so the scan finds it only if it
  // ignores case.
  p.Op(OP_ASK_SKIP, "Docs");
  // The scan has to step over a record of two blocks and then over 0x1234, a word that would stop
  // a normal run as an illegal file.
  p.File("SKIPPED.TXT", kTime, kDate, {RawBlock("s"), RawBlock("t")}).Word(0x1234);
  // Run by mistake, this question would ask for a second key, and the inputs used with this
  // package hold one at most. Its prompt would also show in the output.
  p.Op(OP_ASK_CONTINUE)
      .Op(OP_ASK_SKIP, "OTHER")
      .Op(OP_SET_DRIVE, "Q:")
      .Op(OP_SET_PATH, "\\NO\\")
      .Op(OP_MAKE_DIR)
      .Op(OP_PERFORM, "ECHO no");
  // The CREATE would leave a NO.TXT that no case lists among its files, and the two questions
  // would print their prompts.
  p.Op(OP_PERFORM, "CREATE NO.TXT")
      .Op(OP_ASK_DRIVE, "?")
      .Op(OP_ASK_PATH, "?")
      .Op(OP_LABEL, "NOTdOCS");
  p.Op(OP_LABEL, "dOCS").File("AFTER.TXT", kTime, kDate, {RawBlock("a")});
  return p;
}

void AddContinueCases(std::vector<WholeRunCase>& c) {
  // Only the "y" of "yes" is taken and echoed; the other two letters stay unread. Of the dots
  // behind a file name, one comes first and one follows each finished block, so a single block
  // gives two.
  c.push_back({.name = "ContinueTakesTheFirstKeyOfALine",
               .package = ContinueThenFile,
               .args = {"/D"},
               .input = "yes",
               .out = "Continue [Y/N] y\n\nCreating A.TXT..\n\n",
               .files = {{"A.TXT", "a", StampSeconds()}}});
  // /D does not answer this question: the key is still read, and "n" ends the run before A.TXT is
  // created.
  c.push_back({.name = "ContinueEndsForNEvenWithTheDefaultsSwitch",
               .package = ContinueThenFile,
               .args = {"/D"},
               .input = "n",
               .out = "Continue [Y/N] n\nThis installation was terminated\n",
               .exit_code = 255});
  // The CR is echoed as it came and the installer's own line end follows. That makes CR LF on
  // Linux, but CR CR LF on DOS, where the line end is itself two bytes.
  c.push_back({.name = "ContinueEndsForEnter",
               .package = ContinueThenFile,
               .input = "\r",
               .out = "Continue [Y/N] \r\nThis installation was terminated\n",
               .exit_code = 255,
               .on_dos = OnDos::kDiffers,
               .dos_reason = kEchoIsData,
               .dos_out = "Continue [Y/N] \r\r\nThis installation was terminated\r\n",
               .on_windows = OnWindows::kLikeDos});
  // As with Enter, the echo and the line end add up: LF LF on Linux, LF CR LF on DOS.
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
  // Three line feeds follow the prompt: the echoed key, the line end behind it, and the empty line
  // that precedes every "Creating".
  c.push_back({.name = "ALineFeedSkipsToo",
               .package = SkippableSection,
               .input = "\n",
               .out = "[Y/N] \n\n\nCreating AFTER.TXT..\n\n",
               .files = {{"AFTER.TXT", "a", StampSeconds()}},
               .on_dos = OnDos::kDiffers,
               .dos_reason = kEchoIsData,
               .dos_out = "[Y/N] \n\r\n\r\nCreating AFTER.TXT..\r\n\r\n",
               .on_windows = OnWindows::kLikeDos});
  // With no input there is no key to echo, so the output has one line feed fewer than for a typed
  // LF. The answer still counts as no.
  c.push_back({.name = "TheEndOfInputSkipsToo",
               .package = SkippableSection,
               .out = "[Y/N] \n\nCreating AFTER.TXT..\n\n",
               .files = {{"AFTER.TXT", "a", StampSeconds()}}});
  // After a yes the label is met in the normal flow and passed over, so both files are installed.
  c.push_back({.name = "YesRunsTheSectionAndPassesItsLabel",
               .package =
                   [] {
                     PackageWriter p;
                     p.Op(OP_ASK_SKIP, "DOCS").File("IN.TXT", kTime, kDate, {RawBlock("i")});
                     p.Op(OP_LABEL, "DOCS").File("AFTER.TXT", kTime, kDate, {RawBlock("a")});
                     return p;
                   },
               .input = "y",
               .out = "[Y/N] y\n\nCreating IN.TXT..\n\nCreating AFTER.TXT..\n\n",
               .files = {{"IN.TXT", "i", StampSeconds()}, {"AFTER.TXT", "a", StampSeconds()}}});
  // The one exact match lies before the question, and EARLIERX behind it merely begins with the
  // same letters. A scan that wrapped round to the start, or that compared prefixes, would find a
  // target here.
  auto earlier_label = [] {
    PackageWriter p;
    p.Op(OP_LABEL, "EARLIER")
        .Op(OP_ASK_SKIP, "EARLIER")
        .File("X.TXT", kTime, kDate, {RawBlock("x")});
    p.Op(OP_LABEL, "EARLIERX");
    return p;
  };
  // A yes starts no scan, so an unreachable label causes no error.
  c.push_back({.name = "ALabelOnlyBeforeTheQuestionIsHarmlessForYes",
               .package = earlier_label,
               .input = "Y",
               .out = "[Y/N] Y\n\nCreating X.TXT..\n\n",
               .files = {{"X.TXT", "x", StampSeconds()}}});
  // The scan reads forward only and meets the end of the data. X.TXT lies in the skipped part and
  // is not created, although the run fails afterwards.
  c.push_back({.name = "ALabelOnlyBeforeTheQuestionIsNotFoundForNo",
               .package = earlier_label,
               .input = "N",
               .out = "[Y/N] N\n",
               .err = "Target EARLIER not found",
               .exit_code = 255});
  c.push_back(
      {.name = "OverlongLabelsMatchOnlyWhole",
       .package =
           [] {
             // The first label holds 511 of the 600 characters. A comparison that stopped at 511
             // would take it for the target and install A, which the expected output does not
             // show. The label of 601 characters is passed as well, and the run goes on behind the
             // exact one with B.
             const std::string name(600, 'L');
             PackageWriter p;
             p.Op(OP_ASK_SKIP, name).Op(OP_LABEL, name.substr(0, 511));
             p.File("A", kTime, kDate, {RawBlock("a")});
             p.Op(OP_LABEL, name + "X").Op(OP_LABEL, name).File("B", kTime, kDate, {RawBlock("b")});
             return p;
           },
       .input = "n",
       .out = "[Y/N] n\n\nCreating B..\n\n",
       .files = {{"B", "b", StampSeconds()}}});
  c.push_back(
      {.name = "ALabelRightBehindTheQuestionSkipsNothing",
       .package =
           [] {
             // Here the scan ends at the very first instruction it reads, so A.TXT is installed
             // even though the answer was no.
             PackageWriter p;
             p.Op(OP_ASK_SKIP, "L").Op(OP_LABEL, "l").File("A.TXT", kTime, kDate, {RawBlock("a")});
             return p;
           },
       .input = "n",
       .out = "[Y/N] n\n\nCreating A.TXT..\n\n",
       .files = {{"A.TXT", "a", StampSeconds()}}});
  c.push_back({.name = "ARecordCutInsideASkippedSectionEndsTheScan",
               .package =
                   [] {
                     PackageWriter p;
                     p.Op(OP_ASK_SKIP, "L")
                         .Op(OP_FILE)
                         .FileRecordBody("A.TXT", kTime, kDate, {RawBlock("abcd")});
                     // The block claims four bytes and two remain. The scan must take this as the
                     // end of the data and report the label as not found, without creating A.TXT.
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
                     // The input splits into "C:" LF, "y", "NEW\DIR" LF, "y" and "Y". Line reads
                     // and key reads must share one position: an LF left behind by a line would be
                     // the next key and count as no, and bytes read ahead for a line would be lost
                     // to the key behind it. Lines from a pipe are not echoed, but keys are.
                     p.Op(OP_ASK_DRIVE, "Drive? ")
                         .Op(OP_ASK_CONTINUE)
                         .Op(OP_ASK_PATH, "Path? ")
                         .Op(OP_ASK_SKIP, "L")
                         .Op(OP_MAKE_DIR)
                         .Op(OP_LABEL, "L");
                     // The typed path has no leading backslash, so the file is named
                     // C:NEW\DIR\F.TXT, relative to the current directory of the drive.
                     p.Op(OP_ASK_CONTINUE).File("F.TXT", kTime, kDate, {RawBlock("f")});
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
