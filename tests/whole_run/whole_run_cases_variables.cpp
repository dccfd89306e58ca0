// The installation variables after every form of answer to the drive and path questions,
// answers asked again until they can be a DOS path, the edge cases of SET_PATH and
// SET_DRIVE, the source variables of the start folder, MAKE_DIR of nested, relative,
// existing and impossible destinations, and the folders every target gets made.
#include <string>

#include "script/opcodes.h"
#include "whole_run_groups.h"

namespace vyn::testing {

using namespace script;

namespace {

// `ask` (an opcode with its prompt) once for each answer, each followed by the variables.
PackageWriter AskedAgainAndAgain(uint16_t ask, const char* prompt, int times) {
  // The caller gives times, which must match the lines of its input: each question takes one line,
  // and an input that ends early leaves the last value standing.
  PackageWriter p;
  // A drive and a path are set before the first question, so an empty answer has a known value to
  // keep and a drive answer shows its effect on ID at once: D: over C: turns C:\APP into D:\APP.
  p.Op(OP_SET_DRIVE, "C:").Op(OP_SET_PATH, "\\APP\\");
  for (int i = 0; i < times; ++i) p.Op(ask, prompt).Op(OP_PERFORM, kShowDestination);
  return p;
}

// A destination and MAKE_DIR twice, then a file into it.
std::function<PackageWriter()> MadeTwice(std::string drive, std::string path) {
  // The strings are captured by value because the package is built when the case calls this
  // function, after the arguments of MadeTwice are gone.
  return [drive, path] {
    PackageWriter p;
    // An empty drive writes no SET_DRIVE at all, so IDDSK stays unset and the path alone is the
    // destination.
    if (!drive.empty()) p.Op(OP_SET_DRIVE, drive);
    // The second MAKE_DIR meets the folders the first has just made and must neither fail nor
    // print. The file after them shows where the destination really lies, since MAKE_DIR itself
    // prints nothing when it succeeds.
    p.Op(OP_SET_PATH, path)
        .Op(OP_MAKE_DIR)
        .Op(OP_MAKE_DIR)
        .File("F", kTime, kDate, {RawBlock("f")});
    return p;
  };
}

// In the expected lines id is dsk followed by dir, and id_ is dsk followed by dir_; a variable
// that is not set prints as its own name between percent signs. A run that reaches its end prints
// one more line end, which is why the last line closes with two.
void AddAnswerCases(std::vector<WholeRunCase>& c) {
  // Opcode 2 is the drive question. Blanks, tabs and the carriage return around an answer go, but
  // letter case and a missing colon stay as typed: "D" gives id=D\APP, with no colon put in. The
  // fifth answer is empty and keeps the e of the fourth.
  c.push_back({.name = "DriveAnswersOfEveryFormAreKeptAsTyped",
               .package = [] { return AskedAgainAndAgain(2, "Drive? ", 5); },
               .input = "D:\r\nD\r\n d: \n\te\t\n\n",
               .out = "Drive? dsk=D: dir=\\APP dir_=\\APP\\ id=D:\\APP id_=D:\\APP\\\n"
                      "Drive? dsk=D dir=\\APP dir_=\\APP\\ id=D\\APP id_=D\\APP\\\n"
                      "Drive? dsk=d: dir=\\APP dir_=\\APP\\ id=d:\\APP id_=d:\\APP\\\n"
                      "Drive? dsk=e dir=\\APP dir_=\\APP\\ id=e\\APP id_=e\\APP\\\n"
                      "Drive? dsk=e dir=\\APP dir_=\\APP\\ id=e\\APP id_=e\\APP\\\n\n"});
  // Opcode 1 is the path question. dir_ always ends in a backslash and dir has none, except for
  // the root, where both are a single backslash. A typed drive goes into the path and leaves IDDSK
  // alone, so D:\GAMES after SET_DRIVE C: gives id=C:D:\GAMES. The empty fifth answer keeps the
  // \GAMES of the fourth.
  c.push_back({.name = "PathAnswersOfEveryFormGetTheirBackslash",
               .package = [] { return AskedAgainAndAgain(1, "Path? ", 8); },
               .input = "D:\r\nD\r\nD:\\GAMES\n\\GAMES\\\n\n\\\nAPP\napp/\n",  // '/' as '\\'
               .out = "Path? dsk=C: dir=D: dir_=D:\\ id=C:D: id_=C:D:\\\n"
                      "Path? dsk=C: dir=D dir_=D\\ id=C:D id_=C:D\\\n"
                      "Path? dsk=C: dir=D:\\GAMES dir_=D:\\GAMES\\ id=C:D:\\GAMES "
                      "id_=C:D:\\GAMES\\\n"
                      "Path? dsk=C: dir=\\GAMES dir_=\\GAMES\\ id=C:\\GAMES id_=C:\\GAMES\\\n"
                      "Path? dsk=C: dir=\\GAMES dir_=\\GAMES\\ id=C:\\GAMES id_=C:\\GAMES\\\n"
                      "Path? dsk=C: dir=\\ dir_=\\ id=C:\\ id_=C:\\\n"
                      "Path? dsk=C: dir=APP dir_=APP\\ id=C:APP id_=C:APP\\\n"
                      "Path? dsk=C: dir=app dir_=app\\ id=C:app id_=C:app\\\n\n"});
  // The variables are shown after each step, so a wrong value points at the step that made it. The
  // source variables come from the start folder SETUP, while the destination ones are unset until
  // the package sets them.
  c.push_back(
      {.name = "AWholeSequenceOfSettingsAndAnswersFromAStartFolder",
       .package =
           [] {
             PackageWriter p;
             p.Op(OP_PERFORM, "ECHO %ISDSK% %ISDIR% %ISDIR_%").Op(OP_PERFORM, kShowDestination);
             // With a drive and no path yet, ID and ID_ are both just C:, without a backslash; the
             // path set next turns them into C:\APP and C:\APP\.
             p.Op(OP_SET_DRIVE, "C:")
                 .Op(OP_PERFORM, kShowDestination)
                 .Op(OP_SET_PATH, "\\APP\\")
                 .Op(OP_PERFORM, kShowDestination);
             p.Op(OP_ASK_DRIVE, "Drive? ").Op(OP_PERFORM, kShowDestination);
             // Four answers follow the one for the drive: \TOOLS, an empty one that keeps it, the
             // root, and C:\APP, which is joined to the drive D: as D:C:\APP.
             for (int i = 0; i < 4; ++i)
               p.Op(OP_ASK_PATH, "Path? ").Op(OP_PERFORM, kShowDestination);
             return p;
           },
       .input = "D:\n\\TOOLS\n\n\\\nC:\\APP\n",
       .start = "SETUP",
       .folders = {"SETUP"},
       .out = "C: \\SETUP \\SETUP\\\n"
              "dsk=%IDDSK% dir=%IDDIR% dir_=%IDDIR_% id=%ID% id_=%ID_%\n"
              "dsk=C: dir=%IDDIR% dir_=%IDDIR_% id=C: id_=C:\n"
              "dsk=C: dir=\\APP dir_=\\APP\\ id=C:\\APP id_=C:\\APP\\\n"
              "Drive? dsk=D: dir=\\APP dir_=\\APP\\ id=D:\\APP id_=D:\\APP\\\n"
              "Path? dsk=D: dir=\\TOOLS dir_=\\TOOLS\\ id=D:\\TOOLS id_=D:\\TOOLS\\\n"
              "Path? dsk=D: dir=\\TOOLS dir_=\\TOOLS\\ id=D:\\TOOLS id_=D:\\TOOLS\\\n"
              "Path? dsk=D: dir=\\ dir_=\\ id=D:\\ id_=D:\\\n"
              "Path? dsk=D: dir=C:\\APP dir_=C:\\APP\\ id=D:C:\\APP id_=D:C:\\APP\\\n\n"});
  // ISDIR holds the whole path of the start folder below the drive, not just its last name, and
  // the host's '/' is shown as a backslash.
  c.push_back({.name = "SourceVariablesOfANestedStartFolder",
               .package =
                   [] {
                     PackageWriter p;
                     p.Op(OP_PERFORM, "ECHO %ISDSK% %ISDIR% %ISDIR_%");
                     return p;
                   },
               .start = "SETUP/DISK1",
               .folders = {"SETUP", "SETUP/DISK1"},
               .out = "C: \\SETUP\\DISK1 \\SETUP\\DISK1\\\n\n"});
  // At the root ISDIR is already a backslash, so ISDIR_ must not gain a second one.
  c.push_back({.name = "SourceVariablesOfTheRoot",
               .package = [] { return Lines({"ECHO %ISDSK% %ISDIR% %ISDIR_%"}); },
               .out = "C: \\ \\\n\n"});
  // IDDSK, IDDIR and IDDIR_ from the environment are gone before the first line runs, but ID and
  // ID_ are only replaced when a setting works them out anew. SET_DRIVE then gives E: alone: the
  // inherited \OLD must not come back into it.
  c.push_back({.name = "InheritedDestinationsGoAndInheritedIdStaysUntilAChange",
               .package =
                   [] {
                     return Lines({kShowDestination})
                         .Op(OP_SET_DRIVE, "E:")
                         .Op(OP_PERFORM, kShowDestination);
                   },
               .env = {{"IDDSK", "X:"},
                       {"IDDIR", "\\OLD"},
                       {"IDDIR_", "\\OLD\\"},
                       {"ID", "kept"},
                       {"ID_", "kept_"}},
               .out = "dsk=%IDDSK% dir=%IDDIR% dir_=%IDDIR_% id=kept id_=kept_\n"
                      "dsk=E: dir=%IDDIR% dir_=%IDDIR_% id=E: id_=E:\n\n"});
  // With /D neither prompt is printed and the waiting input is not used. Had the path question
  // read its line, dir would be \X. The drive answer would be hidden by the later SET_DRIVE, so
  // for that question the missing prompt is the proof.
  c.push_back({.name = "DefaultsSwitchConsumesThePromptsAndAsksNothing",
               .package =
                   [] {
                     PackageWriter p;
                     p.Op(OP_ASK_DRIVE, "Drive? ")
                         .Op(OP_ASK_PATH, "Path? ")
                         .Op(OP_SET_DRIVE, "E:")
                         .Op(OP_PERFORM, kShowDestination);
                     return p;
                   },
               .args = {"/D"},
               .input = "D:\n\\X\n",
               .out = "dsk=E: dir=%IDDIR% dir_=%IDDIR_% id=E: id_=E:\n\n"});
  // The percent signs must reach the screen untouched, neither as a variable reference nor as a
  // format. With no input there is no answer to either question, so both prompts and the first
  // echoed line run together on one line.
  c.push_back({.name = "APromptIsPrintedLiterallyAndTheEndOfInputChangesNothing",
               .package =
                   [] {
                     PackageWriter p;
                     p.Op(OP_SET_DRIVE, "C:")
                         .Op(OP_ASK_DRIVE, "100% %s %d? ")
                         .Op(OP_ASK_PATH, "Path? ")
                         .Op(OP_PERFORM, kShowDestination);
                     return p;
                   },
               .out = "100% %s %d? Path? dsk=C: dir=%IDDIR% dir_=%IDDIR_% id=C: id_=C:\n\n"});
  // An answer of 505 characters is dropped without a reason and without a second question, unlike
  // the forbidden answers below: the prompt appears once and \APP stays.
  c.push_back({.name = "AnOverlongAnswerLeavesThePathAsItWas",
               .package = [] { return AskedAgainAndAgain(1, "?", 1); },
               .input = std::string(505, 'x') + "\n",
               .out = "?dsk=C: dir=\\APP dir_=\\APP\\ id=C:\\APP id_=C:\\APP\\\n\n"});
}

// `ask` (ASK_PATH or ASK_DRIVE, after SET_PATH \APP\), MAKE_DIR, a file, the variables.
std::function<PackageWriter()> AskedAndInstalled(uint16_t ask) {
  // The result is a function that builds the package when called, with the opcode held by value.
  return [ask] {
    PackageWriter p;
    // There is no SET_DRIVE here, so a drive typed in a path answer leads ID by itself: C:\GAMES
    // gives id=C:\GAMES, where a set drive would give C:C:\GAMES. It also means that the default
    // is \APP on the current drive.
    p.Op(OP_SET_PATH, "\\APP\\").Op(ask, ask == 1 ? "Path? " : "Drive? ").Op(OP_MAKE_DIR);
    // The file comes before the variables are shown, so a case checks both the folder that was
    // really used and the text kept for it.
    p.File("F", kTime, kDate, {RawBlock("f")});
    p.Op(OP_PERFORM, kShowDestination);
    return p;
  };
}

// Answers that could not be a DOS path, each with its reason and the question again.
void AddRetypedAnswerCases(std::vector<WholeRunCase>& c) {
  // Slashes inside the answer stay as typed in the variables and only the added end is a
  // backslash. The file in GAMES/SQ shows that the slashes still part the folders.
  c.push_back({.name = "ASlashSeparatesTheFoldersOfATypedPath",
               .package = AskedAndInstalled(1),
               .input = "C:/GAMES/SQ\n",
               .out = "Path? \nCreating C:/GAMES/SQ\\F..\ndsk=%IDDSK% dir=C:/GAMES/SQ "
                      "dir_=C:/GAMES/SQ\\ id=C:/GAMES/SQ id_=C:/GAMES/SQ\\\n\n",
               .files = {{"GAMES/SQ/F", "f", StampSeconds()}}});
  // Only the last slash is changed, as it takes the place of the closing backslash; were it kept,
  // dir_ would end in "/\" with an empty name between. The slash before SQ stays.
  c.push_back({.name = "ATrailingSlashIsStoredAsABackslash",
               .package = AskedAndInstalled(1),
               .input = "C:\\GAMES/SQ/\n",
               .out = "Path? \nCreating C:\\GAMES/SQ\\F..\ndsk=%IDDSK% dir=C:\\GAMES/SQ "
                      "dir_=C:\\GAMES/SQ\\ id=C:\\GAMES/SQ id_=C:\\GAMES/SQ\\\n\n",
               .files = {{"GAMES/SQ/F", "f", StampSeconds()}}});
  c.push_back({.name = "ALeadingBlankOfATypedPathIsDropped",
               .package = AskedAndInstalled(1),
               .input = " C:\\GAMES\\SP\n",
               .out = "Path? \nCreating C:\\GAMES\\SP\\F..\ndsk=%IDDSK% dir=C:\\GAMES\\SP "
                      "dir_=C:\\GAMES\\SP\\ id=C:\\GAMES\\SP id_=C:\\GAMES\\SP\\\n\n",
               .files = {{"GAMES/SP/F", "f", StampSeconds()}}});
  c.push_back({.name = "TrailingBlanksOfATypedPathAreDropped",
               .package = AskedAndInstalled(1),
               .input = "\tC:\\GAMES\\SQ \t \r\n",
               .out = "Path? \nCreating C:\\GAMES\\SQ\\F..\ndsk=%IDDSK% dir=C:\\GAMES\\SQ "
                      "dir_=C:\\GAMES\\SQ\\ id=C:\\GAMES\\SQ id_=C:\\GAMES\\SQ\\\n\n",
               .files = {{"GAMES/SQ/F", "f", StampSeconds()}}});
  // The reason ends its line and the prompt is printed again, so a refused answer costs one line
  // of input and changes no variable.
  c.push_back({.name = "AForbiddenCharacterIsAskedAgain",
               .package = AskedAndInstalled(1),
               .input = "C:\\GAMES\\S<Q\nC:\\GAMES\\SQ\n",
               .out = "Path? A DOS path cannot hold the character <\nPath? "
                      "\nCreating C:\\GAMES\\SQ\\F..\ndsk=%IDDSK% dir=C:\\GAMES\\SQ "
                      "dir_=C:\\GAMES\\SQ\\ id=C:\\GAMES\\SQ id_=C:\\GAMES\\SQ\\\n\n",
               .files = {{"GAMES/SQ/F", "f", StampSeconds()}}});
  // Sixteen refused answers stand in the order of their sixteen reasons, so a line added to one
  // list needs its partner in the other. An empty name is tried three ways: two backslashes
  // inside, two slashes inside, and two backslashes at the start. A[1] is refused for its first
  // bad character, the opening bracket, and one reason is given for each answer.
  c.push_back({.name = "EveryReasonOnceThenAGoodPath",
               .package = AskedAndInstalled(1),
               .input = "C:\\A\x01B\nC:\\A:B\n1:\\APP\nC:\\APP\\\\X\nC:\\APP//X\n\\\\\n"
                        "\"Q\"\nA*\nA+B\nA,B\nA;B\nA=B\nA>B\nA?\nA[1]\nA|B\nC:\\GAMES\\\n",
               .out = "Path? A DOS path cannot hold a control character\n"
                      "Path? A colon can only follow the drive letter\n"
                      "Path? A drive is one letter from A to Z, with or without a colon\n"
                      "Path? A DOS path cannot hold an empty name between two backslashes\n"
                      "Path? A DOS path cannot hold an empty name between two backslashes\n"
                      "Path? A DOS path cannot hold an empty name between two backslashes\n"
                      "Path? A DOS path cannot hold the character \"\n"
                      "Path? A DOS path cannot hold the character *\n"
                      "Path? A DOS path cannot hold the character +\n"
                      "Path? A DOS path cannot hold the character ,\n"
                      "Path? A DOS path cannot hold the character ;\n"
                      "Path? A DOS path cannot hold the character =\n"
                      "Path? A DOS path cannot hold the character >\n"
                      "Path? A DOS path cannot hold the character ?\n"
                      "Path? A DOS path cannot hold the character [\n"
                      "Path? A DOS path cannot hold the character |\n"
                      "Path? \nCreating C:\\GAMES\\F..\ndsk=%IDDSK% dir=C:\\GAMES "
                      "dir_=C:\\GAMES\\ id=C:\\GAMES id_=C:\\GAMES\\\n\n",
               .files = {{"GAMES/F", "f", StampSeconds()}}});
  // The four refusals are a digit, two letters, a drive with a path after it, and a colon alone.
  // The fifth answer passes because blanks are dropped before the check; it keeps its small
  // letter, and c:\APP still lands on C:.
  c.push_back({.name = "ABadDriveIsAskedAgain",
               .package = AskedAndInstalled(2),
               .input = "1:\nCD\nD:\\GAMES\n:\n c: \n",
               .out = "Drive? A drive is one letter from A to Z, with or without a colon\n"
                      "Drive? A drive is one letter from A to Z, with or without a colon\n"
                      "Drive? A drive is one letter from A to Z, with or without a colon\n"
                      "Drive? A drive is one letter from A to Z, with or without a colon\n"
                      "Drive? \nCreating c:\\APP\\F..\ndsk=c: dir=\\APP dir_=\\APP\\ "
                      "id=c:\\APP id_=c:\\APP\\\n\n",
               .files = {{"APP/F", "f", StampSeconds()}}});
  // The question is asked once more after the refusal, finds no input and must end there instead
  // of asking forever. The refused text leaves no trace, and \APP from SET_PATH is used.
  c.push_back({.name = "TheEndOfInputAfterABadAnswerKeepsTheDefault",
               .package = AskedAndInstalled(1),
               .input = "C:\\A|B\n",
               .out = "Path? A DOS path cannot hold the character |\nPath? "
                      "\nCreating \\APP\\F..\ndsk=%IDDSK% dir=\\APP dir_=\\APP\\ id=\\APP "
                      "id_=\\APP\\\n\n",
               .files = {{"APP/F", "f", StampSeconds()}}});
  // An answer of blanks only counts as empty and is not refused as a bad drive. No drive was set
  // before, so the default kept here is none: IDDSK stays unset and the file goes to \APP on the
  // current drive.
  c.push_back({.name = "ABlankAnswerKeepsTheDefault",
               .package = AskedAndInstalled(2),
               .input = " \t \n",
               .out = "Drive? \nCreating \\APP\\F..\ndsk=%IDDSK% dir=\\APP dir_=\\APP\\ "
                      "id=\\APP id_=\\APP\\\n\n",
               .files = {{"APP/F", "f", StampSeconds()}}});
}

// A name that is not found prints as written, percent signs included, so the brackets of the first
// case hold either %MYDIR% or the value.
void AddSetCases(std::vector<WholeRunCase>& c) {
  // An inherited name in mixed case (Windows spells ComSpec and Path so): a reference,
  // whose name is upper-cased, finds it where names match in any letter case.
  c.push_back({.name = "AnInheritedMixedCaseNameIsFoundWhereCaseDoesNotMatter",
               .package = [] { return Lines({"ECHO [%MYDIR%]"}); },
               .env = {{"MyDir", "C:\\X"}},
               .out = "[%MYDIR%]\n\n",
               .on_dos = OnDos::kDiffers,
               .dos_reason = "DOS's SET keeps a name upper-cased, so MyDir is MYDIR there",
               .dos_out = "[C:\\X]\r\n\r\n",
               .on_windows = OnWindows::kDiffers,
               .windows_reason = "Windows matches environment names in any letter case; Linux "
                                 "names are exact",
               .windows_out = "[C:\\X]\r\n\r\n"});
  // SET_PATH stores its text whole as IDDIR_ and without its last character as IDDIR, and adds no
  // backslash as a typed answer would: \APP gives dir=\AP and dir_=\APP. When only one character
  // is given nothing is left for IDDIR, which then becomes a backslash, as for "\" and "X". An
  // empty text unsets both.
  c.push_back(
      {.name = "SetPathDropsTheLastCharacterWhateverItIs",
       .package =
           [] {
             PackageWriter p;
             p.Op(OP_SET_DRIVE, "C:");
             for (const char* path : {"\\APP\\", ".\\SUB\\", "\\", "\\APP", "X", ""}) {
               p.Op(OP_SET_PATH, path).Op(OP_PERFORM, kShowDestination);
             }
             // The empty text at the end of the loop has unset the path, so it is set again before
             // the drive is taken away; ID is then the path alone.
             p.Op(OP_SET_PATH, "\\APP\\").Op(OP_SET_DRIVE, "").Op(OP_PERFORM, kShowDestination);
             return p;
           },
       .out = "dsk=C: dir=\\APP dir_=\\APP\\ id=C:\\APP id_=C:\\APP\\\n"
              "dsk=C: dir=.\\SUB dir_=.\\SUB\\ id=C:.\\SUB id_=C:.\\SUB\\\n"
              "dsk=C: dir=\\ dir_=\\ id=C:\\ id_=C:\\\n"
              "dsk=C: dir=\\AP dir_=\\APP id=C:\\AP id_=C:\\APP\n"
              "dsk=C: dir=\\ dir_=X id=C:\\ id_=C:X\n"
              "dsk=C: dir=%IDDIR% dir_=%IDDIR_% id=C: id_=C:\n"
              "dsk=%IDDSK% dir=\\APP dir_=\\APP\\ id=\\APP id_=\\APP\\\n\n"});
}

void AddMakeDirectoryCases(std::vector<WholeRunCase>& c) {
  // None of the three levels exists beforehand. The only output is the line of the file, so
  // neither MAKE_DIR may print.
  c.push_back({.name = "MakeDirMakesEveryMissingLevelSilently",
               .package = MadeTwice("C:", "\\APP\\SUB\\DEEP\\"),
               .out = "\nCreating C:\\APP\\SUB\\DEEP\\F..\n\n",
               .files = {{"APP/SUB/DEEP/F", "f", StampSeconds()}}});
  c.push_back({.name = "MakeDirWithoutADriveWorksOnTheCurrentOne",
               .package = MadeTwice("", "\\TOP\\"),
               .out = "\nCreating \\TOP\\F..\n\n",
               .files = {{"TOP/F", "f", StampSeconds()}}});
  c.push_back({.name = "MakeDirOfARelativeDestination",
               .package = MadeTwice("C:", ".\\DOC\\"),
               .out = "\nCreating C:.\\DOC\\F..\n\n",
               .files = {{"DOC/F", "f", StampSeconds()}}});
  // The path has neither a drive nor a leading backslash, so it counts from SETUP, and the folders
  // must not appear at the root.
  c.push_back({.name = "MakeDirBelowTheStartFolder",
               .package = MadeTwice("", "SUB\\INNER\\"),
               .start = "SETUP",
               .folders = {"SETUP"},
               .out = "\nCreating SUB\\INNER\\F..\n\n",
               .files = {{"SETUP/SUB/INNER/F", "f", StampSeconds()}}});
  c.push_back({.name = "MakeDirOfAnExistingDestinationDoesNothing",
               .package = MadeTwice("c:", "\\EXISTS\\"),
               .folders = {"EXISTS"},
               .out = "\nCreating c:\\EXISTS\\F..\n\n",
               .files = {{"EXISTS/F", "f", StampSeconds()}}});
  // The plain file APP blocks the very first level, but the message names the full destination.
  // The run ends with 255 before the file F is reached, and APP must keep its contents.
  c.push_back({.name = "MakeDirWithAFileInTheWayEndsWithTheWholePath",
               .package = MadeTwice("C:", "\\APP\\SUB\\"),
               .before = {{"APP", "a file"}},
               .err = "I could not create the directory C:\\APP\\SUB\\",
               .exit_code = 255,
               .files = {{"APP", "a file"}}});
  c.push_back({.name = "MakeDirOnAnUnknownDriveEnds",
               .package = MadeTwice("Q:", "\\APP\\"),
               .err = "I could not create the directory Q:\\APP\\",
               .exit_code = 255});
  // Going up from the root stays at the root, so both ".." steps have no effect and the file lands
  // in ESCAPE directly below it. The printed path keeps them as written.
  c.push_back({.name = "MakeDirNeverLeavesTheDriveRoot",
               .package = MadeTwice("C:", "\\..\\..\\ESCAPE\\"),
               .out = "\nCreating C:\\..\\..\\ESCAPE\\F..\n\n",
               .files = {{"ESCAPE/F", "f", StampSeconds()}}});
  // The variable puts D: in the folder DROOT of C:, so D:\APP\F is looked for as DROOT/APP/F.
  c.push_back({.name = "MakeDirOnAMappedDrive",
               .package = MadeTwice("D:", "\\APP\\"),
               .env = {{"VYN_DRIVE_D", "$C/DROOT"}},
               .folders = {"DROOT"},
               .out = "\nCreating D:\\APP\\F..\n\n",
               .files = {{"DROOT/APP/F", "f", StampSeconds()}},
               .on_dos = OnDos::kNotOnDos,
               .dos_reason = "VYN_DRIVE_x maps host folders to drives on Linux; DOS has its own "
                             "drives"});
}

// A destination typed at ASK_PATH, 60 characters as ID_ (56 below the root), and a file
// in each of three levels below it; the deepest folder is 63 characters below the root,
// as deep as DOS allows a directory.
const char kLongDestination[] =
    "C:\\INSTALLS\\GAMES94\\SPACEQST\\EPISODE2\\DISKSET1\\FULLCOPY\\ALL";

// The 56 characters of the destination below the root and the 7 of \D\L1\M make the 63.
// Lengthening either a folder here or kLongDestination goes past that limit.
PackageWriter DeepTree() {
  PackageWriter p;
  p.Op(OP_SET_PATH, "C:\\GAMES\\").Op(OP_ASK_PATH, "Path? ").Op(OP_MAKE_DIR);
  // MAKE_DIR makes the destination but nothing below it. Each file in turn needs one folder more
  // than the file before, first D, then L1, then M, and FILE has to make it.
  p.File("D\\1.DAT", kTime, kDate, {RawBlock("1")});
  p.File("D\\L1\\2.DAT", kTime, kDate, {RawBlock("2")});
  p.File("D\\L1\\M\\3.DAT", kTime, kDate, {RawBlock("3")});
  return p;
}

void AddTargetFolderCases(std::vector<WholeRunCase>& c) {
  // dest is the destination as the installer prints it and host the same folder as the compared
  // files name it, below C: and with '/'. The two must be changed together.
  const std::string dest = std::string(kLongDestination) + "\\";
  const std::string host = "INSTALLS/GAMES94/SPACEQST/EPISODE2/DISKSET1/FULLCOPY/ALL/";
  c.push_back({.name = "ATreeThreeLevelsDeepBelowASixtyCharacterDestination",
               .package = DeepTree,
               .input = std::string(kLongDestination) + "\r\n",
               .out = "Path? \nCreating " + dest + "D\\1.DAT..\n\nCreating " + dest +
                      "D\\L1\\2.DAT..\n\nCreating " + dest + "D\\L1\\M\\3.DAT..\n\n",
               .files = {{host + "D/1.DAT", "1", StampSeconds()},
                         {host + "D/L1/2.DAT", "2", StampSeconds()},
                         {host + "D/L1/M/3.DAT", "3", StampSeconds()}}});
  // COMSPEC names a program on A: and PATH is empty, so no outside interpreter can be found. The
  // folders DATA and LEVEL1 must be made all the same, by the installer itself: on DOS, where the
  // DOS line shows nothing, the same file is still expected.
  c.push_back({.name = "TargetFoldersNeedNoCommandInterpreter",
               .package =
                   [] {
                     PackageWriter p = Destination();
                     p.Op(OP_PERFORM, "DOS ECHO an interpreter ran");
                     p.File("DATA\\LEVEL1\\MAPS.DAT", kTime, kDate, {RawBlock("m")});
                     return p;
                   },
               .env = {{"COMSPEC", "A:\\COMMAND.COM"}, {"PATH", ""}},
               .out = "an interpreter ran\n\nCreating C:\\APP\\DATA\\LEVEL1\\MAPS.DAT..\n\n",
               .files = {{"APP/DATA/LEVEL1/MAPS.DAT", "m", StampSeconds()}},
               .on_dos = OnDos::kDiffers,
               .dos_reason = "no COMMAND.COM can be started on DOS, so the DOS line shows "
                             "nothing; the Linux installer falls back to its built-in "
                             "interpreter",
               .dos_out = "\r\nCreating C:\\APP\\DATA\\LEVEL1\\MAPS.DAT..\r\n\r\n"});
  // Neither SET_PATH nor MAKE_DIR runs, so the target counts from the start folder. Both kinds of
  // slash part its folders, and the message shows the name as written.
  c.push_back({.name = "TargetFoldersWithoutADestinationAndWithSlashes",
               .package =
                   [] {
                     PackageWriter p;
                     p.File("REL\\IN/F.TXT", kTime, kDate, {RawBlock("f")});
                     return p;
                   },
               .start = "SETUP",
               .folders = {"SETUP"},
               .out = "\nCreating REL\\IN/F.TXT..\n\n",
               .files = {{"SETUP/REL/IN/F.TXT", "f", StampSeconds()}}});
  // The last name of the target is the device NUL, so NOSUCH is not made for it and the open then
  // fails with 255. The reason follows the name on the same line because the dots of a finished
  // file are never printed.
  c.push_back({.name = "ADeviceTargetGetsNoFolders",
               .package =
                   [] {
                     PackageWriter p;
                     p.File("NOSUCH\\NUL", kTime, kDate, {RawBlock("x")});
                     return p;
                   },
               .out = "\nCreating NOSUCH\\NULCan't open file: NOSUCH\\NUL",
               .exit_code = 255});
}

}  // namespace

// The groups append to one list, so the cases stand in the order of these calls. The Add functions
// are private to this file, and a new group runs only once it is called here.
std::vector<WholeRunCase> VariableCases() {
  std::vector<WholeRunCase> c;
  AddAnswerCases(c);
  AddRetypedAnswerCases(c);
  AddSetCases(c);
  AddMakeDirectoryCases(c);
  AddTargetFolderCases(c);
  return c;
}

}  // namespace vyn::testing
