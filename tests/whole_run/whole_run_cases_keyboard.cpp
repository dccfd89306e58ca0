// Answers typed at the keyboard, at the DOS console and on a Linux terminal: each kind of
// question that reads a line (the path, the drive, INPUT), Enter alone, Backspace, a line
// longer than DOS takes, an answer asked again, a whole installation answered key by key;
// and the line ends that answers from a file or a pipe may have.
#include <string>

#include "script/opcodes.h"
#include "whole_run_groups.h"

namespace vyn::testing {

using namespace script;

namespace {

const char kKeystrokeEcho[] =
    "DOSBox's console shows the key of a yes/no question (AH=01h) on the screen, not on "
    "the redirected standard output, where the echo of a typed line (AH=0Ah) goes";

// The destination C:\APP\, then `ask` with its prompt and the variables it leaves.
PackageWriter AskedOnce(uint16_t ask, const char* prompt) {
  PackageWriter p;
  p.Op(OP_SET_DRIVE, "C:")
      .Op(OP_SET_PATH, "\\APP\\")
      .Op(ask, prompt)
      .Op(OP_PERFORM, kShowDestination);
  return p;
}

// INPUT NAME with `default`, shown by an ECHO before and after.
PackageWriter InputName(PackageWriter p, const std::string& default_name) {
  p.Op(OP_PERFORM, "ECHO Name?")
      .Op(OP_PERFORM, "INPUT NAME," + default_name)
      .Op(OP_PERFORM, "ECHO name=%NAME%");
  return p;
}

void AddTypedCases(std::vector<WholeRunCase>& c) {
  c.push_back({.name = "ATypedPathEndsAtEnter",
               .package = [] { return AskedOnce(1, "Path? "); },
               .out = "Path? \\GAMES\r\n"
                      "dsk=C: dir=\\GAMES dir_=\\GAMES\\ id=C:\\GAMES id_=C:\\GAMES\\\r\n\r\n",
               .keys = {{"Path? ", "\\GAMES\r"}}});
  c.push_back({.name = "ATypedDriveEndsAtEnter",
               .package = [] { return AskedOnce(2, "Drive? "); },
               .out = "Drive? D:\r\n"
                      "dsk=D: dir=\\APP dir_=\\APP\\ id=D:\\APP id_=D:\\APP\\\r\n\r\n",
               .keys = {{"Drive? ", "D:\r"}}});
  c.push_back({.name = "ATypedInputEndsAtEnter",
               .package = [] { return InputName(PackageWriter(), "nobody"); },
               .out = "Name?\r\nAnn Lee\r\nname=Ann Lee\r\n\r\n",
               .keys = {{"Name?", "Ann Lee\r"}}});
  c.push_back({.name = "EnterAloneKeepsTheDefaultOfEveryQuestion",
               .package =
                   [] {
                     PackageWriter p;
                     p.Op(OP_SET_DRIVE, "C:")
                         .Op(OP_SET_PATH, "\\APP\\")
                         .Op(OP_ASK_DRIVE, "Drive? ")
                         .Op(OP_ASK_PATH, "Path? ");
                     return InputName(p, "nobody").Op(OP_PERFORM, kShowDestination);
                   },
               .out = "Drive? \r\nPath? \r\nName?\r\n\r\nname=nobody\r\n"
                      "dsk=C: dir=\\APP dir_=\\APP\\ id=C:\\APP id_=C:\\APP\\\r\n\r\n",
               .keys = {{"Drive? ", "\r"}, {"Path? ", "\r"}, {"Name?", "\r"}}});
  // A Backspace with nothing typed erases nothing and shows nothing.
  c.push_back({.name = "BackspaceErasesTheLastTypedKey",
               .package = [] { return AskedOnce(1, "Path? "); },
               .out = "Path? \\GMAX\b \b\b \b\b \bAMES\r\n"
                      "dsk=C: dir=\\GAMES dir_=\\GAMES\\ id=C:\\GAMES id_=C:\\GAMES\\\r\n\r\n",
               .keys = {{"Path? ", "\b\\GMAX\b\b\bAMES\r"}}});
  c.push_back({.name = "AnAnswerThatCannotBeAPathIsTypedAgain",
               .package = [] { return AskedOnce(1, "Path? "); },
               .out = "Path? \\GAMES\\S<Q\r\nA DOS path cannot hold the character <\r\n"
                      "Path? \\GAMES\\SQ\r\n"
                      "dsk=C: dir=\\GAMES\\SQ dir_=\\GAMES\\SQ\\ id=C:\\GAMES\\SQ "
                      "id_=C:\\GAMES\\SQ\\\r\n\r\n",
               .keys = {{"Path? ", "\\GAMES\\S<Q\r"}, {"Path? ", "\\GAMES\\SQ\r"}}});
  // DOS's own buffered input takes 254 characters and Enter. DOSBox's takes a 255th, then
  // beeps at every key but Backspace, Enter included: the 260 keys give 255 characters and
  // five beeps, and the Backspace lets Enter end the line.
  const std::string typed(260, 'x');
  c.push_back({.name = "ALineLongerThanDosTakesEndsAt254CharactersOnDos",
               .package = [] { return InputName(PackageWriter(), ""); },
               .out = "Name?\r\n" + typed + "\b \b\r\nname=" + std::string(259, 'x') + "\r\n\r\n",
               .on_dos = OnDos::kDiffers,
               .dos_reason = "DOS's buffered input holds 254 characters and beeps (BEL on "
                             "standard output) at keys that do not fit",
               .dos_out = "Name?\r\n" + std::string(255, 'x') + std::string(5, '\a') +
                          "\b \b\r\nname=" + std::string(254, 'x') + "\r\n\r\n",
               .keys = {{"Name?", typed + "\b\r"}}});
}

// Drive, folder, a yes/no question and a name, each typed, then the files installed where
// the answers said.
void AddInstallationCase(std::vector<WholeRunCase>& c) {
  const std::string rest =
      "Your name?\r\nAnn\r\n\r\nCreating C:\\GAMES\\SP\\README.TXT..\r\nThank you, Ann\r\n\r\n";
  c.push_back(
      {.name = "AWholeInstallationAnsweredAtTheKeyboard",
       .package =
           [] {
             PackageWriter p;
             p.Op(OP_ASK_DRIVE, "Install to drive? ")
                 .Op(OP_ASK_PATH, "Folder? ")
                 .Op(OP_ASK_CONTINUE);
             p.Op(OP_PERFORM, "ECHO Your name?").Op(OP_PERFORM, "INPUT NAME").Op(OP_MAKE_DIR);
             p.File("README.TXT", kTime, kDate, {RawBlock("read me\r\n")});
             p.Op(OP_PERFORM, "ECHO Thank you, %NAME%");
             return p;
           },
       .out = "Install to drive? C:\r\nFolder? \\GAMES\\SP\r\nContinue [Y/N] y\r\n" + rest,
       .files = {{"GAMES/SP/README.TXT", "read me\r\n", StampSeconds()}},
       .on_dos = OnDos::kDiffers,
       .dos_reason = kKeystrokeEcho,
       .dos_out = "Install to drive? C:\r\nFolder? \\GAMES\\SP\r\nContinue [Y/N] \r\n" + rest,
       .keys = {{"drive? ", "C:\r"},
                {"Folder? ", "\\GAMES\\SP\r"},
                {"Continue [Y/N] ", "y"},
                {"name?", "Ann\r"}}});
}

// Answers from a file or a pipe: a line ends at CR alone, at CR LF or at LF; the LF of a
// CR LF is not the next keystroke, and a CR at the very end is Enter alone.
void AddRedirectedCases(std::vector<WholeRunCase>& c) {
  c.push_back({.name = "RedirectedLinesEndAtCrAloneCrLfOrLf",
               .package =
                   [] {
                     PackageWriter p;
                     p.Op(OP_SET_DRIVE, "C:")
                         .Op(OP_ASK_PATH, "Path? ")
                         .Op(OP_ASK_DRIVE, "Drive? ")
                         .Op(OP_ASK_CONTINUE);
                     p.Op(OP_PERFORM, "INPUT NAME").Op(OP_PERFORM, "INPUT CITY,Rome");
                     p.Op(OP_PERFORM, kShowDestination).Op(OP_PERFORM, "ECHO %NAME% from %CITY%");
                     return p;
                   },
               .input = "\\GAMES\rD:\r\nyAnn\n\r",
               .out = "Path? Drive? Continue [Y/N] y\n"
                      "dsk=D: dir=\\GAMES dir_=\\GAMES\\ id=D:\\GAMES id_=D:\\GAMES\\\n"
                      "Ann from Rome\n\n"});
}

}  // namespace

std::vector<WholeRunCase> KeyboardCases() {
  std::vector<WholeRunCase> c;
  AddTypedCases(c);
  AddInstallationCase(c);
  AddRedirectedCases(c);
  return c;
}

}  // namespace vyn::testing
