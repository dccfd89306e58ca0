// The core cases, and the whole table gathered from its groups. Packages stand in upper
// case and 8.3 names, as a DOS disk keeps them; each expected text is what the Linux stub
// prints, and DOS prints the same with CR LF line ends unless the case says otherwise.
#include "whole_run_cases.h"

#include <string>

#include "codec/block_format.h"
#include "codec/encode/block_encoder.h"
#include "installer_fixture.h"
#include "program/messages.h"
#include "script/opcodes.h"
#include "whole_run_groups.h"

namespace vyn::testing {

using namespace script;

namespace {

// Files packed with kTime and kDate are expected to carry this time, so the three must name the
// same moment. It is set during static initialisation: a table built earlier, from another file's
// initialiser, might hold 0.
const long kStamp = StampSeconds();

// Text that every method compresses, long enough that the models halve and freeze.
std::string LongText() {
  std::string text;
  for (int line = 0; text.size() < 32768; ++line) {
    text += "Line " + std::to_string(line) + ": the quick brown fox jumps over the lazy dog ";
    text += std::to_string(line * 7919 % 1000) + "\r\n";
  }
  // The last line usually overshoots, and the cut makes the length exact. 32768 still fits the
  // 16-bit size that Encoded passes on.
  text.resize(32768);
  return text;
}

PackageWriter OneFile() {
  PackageWriter p = Destination();
  p.File("A.TXT", kTime, kDate, {RawBlock("first file\r\n")});
  p.Op(OP_END);
  return p;
}

// Both answers at the second question reach MAIN.TXT. A no there jumps to the label and passes
// over DOCS.TXT only, while a no at the first question ends the run.
PackageWriter QuestionsAndSections() {
  PackageWriter p = Destination();
  p.Op(OP_ASK_CONTINUE);
  p.Op(OP_ASK_SKIP, "NODOCS");
  p.File("DOCS.TXT", kTime, kDate, {RawBlock("docs\r\n")});
  p.Op(OP_LABEL, "NODOCS");
  p.File("MAIN.TXT", kTime, kDate, {RawBlock("main\r\n")});
  p.Op(OP_END);
  return p;
}

// The order matters: CREATE opens the file that the WRITE lines fill, and CLOSE ends it before the
// later output. The cases using this package expect no text at all from NOT A VERB, and the run
// goes on after it.
PackageWriter CommandLines() {
  PackageWriter p = Destination();
  // %ID% gives the destination without its last backslash, C:\APP, and %ID_% gives it with one,
  // C:\APP\, so a file name can follow directly.
  p.Op(OP_PERFORM, "ECHO Installing into %ID%");
  p.Op(OP_PERFORM, "CREATE %ID_%SETUP.CFG");
  p.Op(OP_PERFORM, "WRITE path=%ID_%");
  p.Op(OP_PERFORM, "WRITE second line");
  p.Op(OP_PERFORM, "CLOSE");
  p.Op(OP_PERFORM, "INPUT NAME,nobody");
  p.Op(OP_PERFORM, "ECHO [%NAME%]");
  p.Op(OP_PERFORM, "NOT A VERB");
  p.Op(OP_END);
  return p;
}

// In the expected texts one dot follows the name once the file is open, and one more follows each
// block written. One block therefore gives two dots and two blocks give three, while a fault in
// the first block leaves a single dot.
const std::string kFirstFileRun = "\nCreating C:\\APP\\A.TXT..\n\n";

}  // namespace

// The seconds are even because DOS file times count in steps of two, so the stamp survives a DOS
// disk unchanged.
long StampSeconds() {
  return UtcSeconds(1994, 6, 15, 12, 30, 0);
}

// The folder is made before anything the caller appends, so runs that stop early still leave an
// empty APP. There is no OP_END here; the caller adds its own where it wants one.
PackageWriter Destination() {
  PackageWriter p;
  p.Op(OP_SET_DRIVE, "C:").Op(OP_SET_PATH, "\\APP\\").Op(OP_MAKE_DIR);
  return p;
}

// Neither a destination nor an OP_END is added, so a caller that needs them must supply them.
PackageWriter Lines(const std::vector<std::string>& lines) {
  PackageWriter p;
  for (const std::string& line : lines) p.Op(OP_PERFORM, line);
  return p;
}

// Each package is given as a function, not as built bytes. The named fields must stay in the order
// WholeRunCase declares them, or C++ rejects the initialiser.
std::vector<WholeRunCase> CoreCases() {
  std::vector<WholeRunCase> c;
  c.push_back({.name = "InstallsAFileWithItsStamp",
               .package = OneFile,
               .out = kFirstFileRun,
               .files = {{"APP/A.TXT", "first file\r\n", kStamp}}});
  // No files or folders are expected although the package holds OP_MAKE_DIR: /V describes the
  // script without carrying it out.
  c.push_back({.name = "ListsThePackage",
               .package = QuestionsAndSections,
               .args = {"/V"},
               .out = "Set install drive = C:\nSet install path = \\APP\\\nCreate directory\n"
                      "Ask 'Continue [Y/N]'\nAsk to install or skip to :NODOCS\n"
                      "DOCS.TXT          6 (     6)\n:NODOCS\n"
                      "MAIN.TXT          6 (     6)\nEnd of installation\n\n"});
  // Control bytes appear as \x and two hex digits, so a newline in a name cannot split a row. The
  // padding counts the escaped form: ten characters, eight spaces and the 2 end at column 19, as
  // in the other listings.
  c.push_back({.name = "TheListingEscapesControlBytes",
               .package =
                   [] {
                     PackageWriter p;
                     p.File("A\nB.TXT", kTime, kDate, {RawBlock("ab")});
                     p.Op(OP_PERFORM, "ECHO \x1B[31mRED\x07");
                     p.Op(OP_END);
                     return p;
                   },
               .args = {"/V"},
               .out = "A\\x0AB.TXT        2 (     2)\nPerform 'ECHO \\x1B[31mRED\\x07'\n"
                      "End of installation\n\n"});
  // The unknown word is passed over, lower case and a leading dash are accepted, and /v still
  // lists when -D is given too.
  c.push_back({.name = "SwitchesInAnyCaseAmongOtherArguments",
               .package = OneFile,
               .args = {"extra", "/v", "-D"},
               .out = "Set install drive = C:\nSet install path = \\APP\\\nCreate directory\n"
                      "A.TXT            12 (    12)\nEnd of installation\n\n"});
  // The input holds no line end: one character answers one question, and the installer echoes it
  // and ends the line itself.
  c.push_back(
      {.name = "YesToBothQuestionsInstallsEverySection",
       .package = QuestionsAndSections,
       .input = "yy",
       .out = "Continue [Y/N] y\n[Y/N] y\n\nCreating C:\\APP\\DOCS.TXT..\n"
              "\nCreating C:\\APP\\MAIN.TXT..\n\n",
       .files = {{"APP/DOCS.TXT", "docs\r\n", kStamp}, {"APP/MAIN.TXT", "main\r\n", kStamp}}});
  // The capital Y counts as yes and is echoed as typed.
  c.push_back({.name = "NoAtTheSectionSkipsToItsLabel",
               .package = QuestionsAndSections,
               .input = "Yn",
               .out = "Continue [Y/N] Y\n[Y/N] n\n\nCreating C:\\APP\\MAIN.TXT..\n\n",
               .files = {{"APP/MAIN.TXT", "main\r\n", kStamp}}});
  // x is taken as a no. APP exists by then because the folder is made before the question.
  c.push_back({.name = "NoAtContinueEndsTheInstallation",
               .package = QuestionsAndSections,
               .input = "x",
               .out = "Continue [Y/N] x\nThis installation was terminated\n",
               .exit_code = 255,
               .empty_folders = {"APP"}});
  // With nothing to read, no character is echoed, but the line is still ended before the message.
  c.push_back({.name = "TheEndOfInputAnswersNo",
               .package = QuestionsAndSections,
               .out = "Continue [Y/N] \nThis installation was terminated\n",
               .exit_code = 255,
               .empty_folders = {"APP"}});
  // The skip looks for its own label only, so it passes over A.TXT and ELSEWHERE and runs out of
  // script. Only then does it report the missing target.
  c.push_back({.name = "AMissingLabelEndsTheSkip",
               .package =
                   [] {
                     PackageWriter p = Destination();
                     p.Op(OP_ASK_SKIP, "NOWHERE").File("A.TXT", kTime, kDate, {RawBlock("a")});
                     p.Op(OP_LABEL, "ELSEWHERE").Op(OP_END);
                     return p;
                   },
               .input = "n",
               .out = "[Y/N] n\n",
               .err = "Target NOWHERE not found",
               .exit_code = 255,
               .empty_folders = {"APP"}});
  // The script is carried out as it is read, not checked beforehand, so APP is already there when
  // the bad word is met.
  c.push_back({.name = "AWordOutsideTheTableIsIllegal",
               .package =
                   [] {
                     PackageWriter p = Destination();
                     p.Word(11);
                     return p;
                   },
               .err = "Illegal installation file",
               .exit_code = 255,
               .empty_folders = {"APP"}});
  // Half a word counts as the end of the script, and the output is the same as with a whole
  // OP_END.
  c.push_back({.name = "TheEndOfTheFileEndsTheScript",
               .package =
                   [] {
                     PackageWriter p = OneFile();
                     p.bytes.pop_back();  // OP_END cut to one byte
                     return p;
                   },
               .out = kFirstFileRun,
               .files = {{"APP/A.TXT", "first file\r\n", kStamp}}});
  // A record named CON is printed instead of stored, so there is no Creating line and there are no
  // dots. The DOS capture keeps only the two closing line ends.
  c.push_back({.name = "AConsoleRecordShowsItsBytes",
               .package =
                   [] {
                     PackageWriter p;
                     p.File("CON", kTime, kDate, {RawBlock("Welcome!\r\nPress a key.")});
                     p.Op(OP_END);
                     return p;
                   },
               .out = "Welcome!\r\nPress a key.\n\n",
               .on_dos = OnDos::kDiffers,
               .dos_reason = "CON is DOS's console device: its bytes reach the screen, not the "
                             "redirected standard output that the run captures",
               .dos_out = "\r\n\r\n"});
  // dos_resources_test.cpp finds this case by name and measures the stack with it, so a method
  // dropped here is no longer measured there.
  c.push_back({.name = "EveryMethodDecodesALongBlock",
               .package =
                   [] {
                     PackageWriter p = Destination();
                     const std::string text = LongText();
                     for (int method = 0; method < 4; ++method) {
                       // The 1000-byte block after the full one makes each decoder start afresh on
                       // a block of another size within the same file.
                       p.File("M" + std::to_string(method) + ".TXT", kTime, kDate,
                              {Encoded(text, method), Encoded(text.substr(0, 1000), method)});
                     }
                     // LZMA at lc 3 (the DOS stub keeps its literals' probabilities on the stack)
                     p.File("ML.TXT", kTime, kDate,
                            {Encoded(text, codec::kMethodLzma),
                             Encoded(text.substr(0, 1000), codec::kMethodLzma)});
                     p.Op(OP_END);
                     return p;
                   },
               .out = "\nCreating C:\\APP\\M0.TXT...\n\nCreating C:\\APP\\M1.TXT...\n"
                      "\nCreating C:\\APP\\M2.TXT...\n\nCreating C:\\APP\\M3.TXT...\n"
                      "\nCreating C:\\APP\\ML.TXT...\n\n",
               .files = {{"APP/M0.TXT", LongText() + LongText().substr(0, 1000), kStamp},
                         {"APP/M1.TXT", LongText() + LongText().substr(0, 1000), kStamp},
                         {"APP/M2.TXT", LongText() + LongText().substr(0, 1000), kStamp},
                         {"APP/M3.TXT", LongText() + LongText().substr(0, 1000), kStamp},
                         {"APP/ML.TXT", LongText() + LongText().substr(0, 1000), kStamp}}});
  // The deflate method: a whole block and a short one, as libdeflate writes them; then a
  // stream whose one match reaches before the block's first byte; then byte 0 of 0x12,
  // method code 2 with another bit set.
  c.push_back({.name = "DeflateBlocksInstall",
               .package =
                   [] {
                     PackageWriter p = Destination();
                     const std::string text = LongText();
                     p.File("D.TXT", kTime, kDate,
                            {Encoded(text, codec::kMethodDeflate),
                             Encoded(text.substr(0, 1000), codec::kMethodDeflate)});
                     // A plain 0 stands where the other packages put OP_END, and the output ends
                     // in the same way.
                     p.Op(0);
                     return p;
                   },
               .out = "\nCreating C:\\APP\\D.TXT...\n\n",
               .files = {{"APP/D.TXT", LongText() + LongText().substr(0, 1000), kStamp}}});
  // fixed codes: 'a', then length 3 at distance 2
  c.push_back(
      {.name = "ADeflateDistanceBeforeTheBlockIsCorrupt",
       .package =
           [] {
             PackageWriter p = Destination();
             // The first byte is the method and the rest is the stream. After 'a' only one byte
             // has been decoded, so distance 2 points one byte before the block. The declared
             // size, 1 + 3 = 4, agrees with the stream, which leaves the distance as the only
             // fault.
             p.File("A.TXT", kTime, kDate, {CompressedBlock(4, {0x02, 0x4B, 0x04, 0x42, 0x00})});
             return p;
           },
       .out = "\nCreating C:\\APP\\A.TXT.",
       .err = text::kCorruptData,
       .exit_code = 255,
       .files = {{"APP/A.TXT", ""}}});
  c.push_back({.name = "MethodCodeTwoWithOtherBitsIsUnknown",
               .package =
                   [] {
                     PackageWriter p = Destination();
                     // The bytes after 0x12 are a valid deflate stream for "abc", 3 bytes as
                     // declared, so the refusal can come only from the first byte.
                     p.File("A.TXT", kTime, kDate,
                            {CompressedBlock(3, {0x12, 0x4B, 0x4C, 0x4A, 0x06, 0x00})});
                     return p;
                   },
               .out = "\nCreating C:\\APP\\A.TXT.",
               .err = text::kUnknownMethod,
               .exit_code = 255,
               .files = {{"APP/A.TXT", ""}}});
  // Flipping one bit makes the checksum certain to differ. The first block is already in the file
  // and stays there, while nothing of the second is written.
  c.push_back({.name = "ABadChecksumStopsBeforeTheBlockIsWritten",
               .package =
                   [] {
                     PackageWriter p = Destination();
                     Block bad = RawBlock("second");
                     bad.checksum ^= 0x0100;
                     p.File("A.TXT", kTime, kDate, {RawBlock("first"), bad});
                     return p;
                   },
               .out = "\nCreating C:\\APP\\A.TXT..",
               .err = "CRC error",
               .exit_code = 255,
               .files = {{"APP/A.TXT", "first"}}});
  // The target is created before its first block is decoded, so a decoder fault leaves an empty
  // file behind.
  c.push_back({.name = "DecoderFaultsEndWithTheirMessages",
               .package =
                   [] {
                     PackageWriter p = Destination();
                     p.File("A.TXT", kTime, kDate, {CompressedBlock(10, {0x00, 0x12})});
                     return p;
                   },
               .out = "\nCreating C:\\APP\\A.TXT.",
               .err = "unknown or unsupported method",
               .exit_code = 255,
               .files = {{"APP/A.TXT", ""}}});
  c.push_back(
      {.name = "ACutEndCodeIsCorruptData",
       .package =
           [] {
             PackageWriter p = Destination();
             p.File("A.TXT", kTime, kDate,
                    {CompressedBlock(10, {0xFF, 0x67, 0x08, 0x2E, 0x08, 0x26, 0x02, 0x30, 0xF0})});
             return p;
           },
       .out = "\nCreating C:\\APP\\A.TXT.",
       .err = "data being compressed is corrupt, or was not compressed with Vyn.",
       .exit_code = 255,
       .files = {{"APP/A.TXT", ""}}});
  // The answers replace the drive and path set by Destination, and the second OP_MAKE_DIR creates
  // the folders they name. The first one has already made APP, which stays empty. The drive letter
  // keeps the case it was typed in, and the path gains its closing backslash.
  c.push_back({.name = "AnsweredDriveAndPathDecideTheDestination",
               .package =
                   [] {
                     PackageWriter p = Destination();
                     p.Op(OP_ASK_DRIVE, "Drive? ").Op(OP_ASK_PATH, "Directory? ").Op(OP_MAKE_DIR);
                     p.File("A.TXT", kTime, kDate, {RawBlock("a")});
                     p.Op(OP_PERFORM, "ECHO %ID% %ID_%").Op(OP_END);
                     return p;
                   },
               .input = "c:\n\\GAMES\\SQ\n",
               .out = "Drive? Directory? \nCreating c:\\GAMES\\SQ\\A.TXT..\n"
                      "c:\\GAMES\\SQ c:\\GAMES\\SQ\\\n\n",
               .files = {{"GAMES/SQ/A.TXT", "a", kStamp}},
               .empty_folders = {"APP"}});
  // The waiting input would change the path if it were read, so a file under APP shows that the
  // question was skipped. Its prompt is not printed either.
  c.push_back({.name = "DefaultsSwitchAsksNothing",
               .package =
                   [] {
                     PackageWriter p = Destination();
                     p.Op(OP_ASK_PATH, "Directory? ").Op(OP_MAKE_DIR);
                     p.File("A.TXT", kTime, kDate, {RawBlock("a")});
                     p.Op(OP_END);
                     return p;
                   },
               .args = {"/d"},
               .input = "\\ELSEWHERE\n",
               .out = "\nCreating C:\\APP\\A.TXT..\n\n",
               .files = {{"APP/A.TXT", "a", kStamp}}});
  // The CR of the typed line is dropped from the value. The written lines end in CR LF on both
  // systems, since they are file content rather than screen text.
  c.push_back({.name = "CommandLinesEchoWriteAndRead",
               .package = CommandLines,
               .input = "typed\r\n",
               .out = "Installing into C:\\APP\n\nCreating C:\\APP\\SETUP.CFG..\n[typed]\n\n",
               .files = {{"APP/SETUP.CFG", "path=C:\\APP\\\r\nsecond line\r\n"}}});
  // With no input at all, NAME takes the text after the comma in the INPUT line.
  c.push_back({.name = "AnEmptyInputTakesTheDefault",
               .package = CommandLines,
               .out = "Installing into C:\\APP\n\nCreating C:\\APP\\SETUP.CFG..\n[nobody]\n\n",
               .files = {{"APP/SETUP.CFG", "path=C:\\APP\\\r\nsecond line\r\n"}}});
  // %IDDIR% is the path without drive or closing backslash. The CR LF belongs to the command's own
  // output and is the same on both systems; the last newline is the installer's.
  c.push_back({.name = "ADosCommandRunsWithTheInstallationVariables",
               .package =
                   [] {
                     PackageWriter p = Destination();
                     p.Op(OP_PERFORM, "DOS ECHO dest %IDDIR%>%ID_%OUT.TXT");
                     p.Op(OP_PERFORM, "DOS TYPE %ID_%OUT.TXT");
                     p.Op(OP_END);
                     return p;
                   },
               .out = "dest \\APP\r\n\n",
               .files = {{"APP/OUT.TXT", "dest \\APP\r\n"}}});
  // A plain file occupies the folder's name and the script has no OP_MAKE_DIR, so the open must
  // fail. The message goes to standard output, right after the name and without a dot.
  c.push_back({.name = "AnUncreatableTargetEndsOnStandardOutput",
               .package =
                   [] {
                     PackageWriter p;
                     p.Op(OP_SET_DRIVE, "C:").Op(OP_SET_PATH, "\\MISSING\\");
                     p.File("A.TXT", kTime, kDate, {RawBlock("a")});
                     return p;
                   },
               .before = {{"MISSING", "a file where the folder would be made"}},
               .out = "\nCreating C:\\MISSING\\A.TXT"
                      "Can't open file: C:\\MISSING\\A.TXT",
               .exit_code = 255,
               .files = {{"MISSING", "a file where the folder would be made"}}});
  // The refusal comes before the script starts: there is no Creating line, and not even APP is
  // expected.
  c.push_back({.name = "ASealedInstallerCutByOneByteIsRefused",
               .package = OneFile,
               .err = kIncomplete,
               .exit_code = 255,
               .sealed = true,
               .cut = 1});
  // The input says no twice, so an installation of both sections proves that it was not read. The
  // answer shown is a capital Y.
  c.push_back(
      {.name = "YesSwitchAnswersEveryQuestionWithoutInput",
       .package = QuestionsAndSections,
       .args = {"/d", "/y"},
       .input = "nn",
       .out = "Continue [Y/N] Y\n[Y/N] Y\n\nCreating C:\\APP\\DOCS.TXT..\n"
              "\nCreating C:\\APP\\MAIN.TXT..\n\n",
       .files = {{"APP/DOCS.TXT", "docs\r\n", kStamp}, {"APP/MAIN.TXT", "main\r\n", kStamp}}});
  // The second character tells the three spellings apart and picks the case name. /V comes first
  // in the arguments, yet the usage text is expected instead of the listing.
  for (const char* help : {"/?", "-h", "--HELP"}) {
    c.push_back({.name = help[1] == '?'   ? "UsageForSlashQuestionMark"
                         : help[1] == 'h' ? "UsageForDashH"
                                          : "UsageForDashDashHelp",
                 .package = OneFile,
                 .args = {"/V", help},
                 .out = UsageAs("SETUP")});
  }
  return c;
}

// The block at the default level (LZMA at its default properties, lc 3 lp 0 pb 0).
Block Encoded(const std::string& data, int method) {
  // A new state for each call keeps blocks independent, so none relies on data from the one
  // before.
  auto state = codec::MakeEncoderState();
  std::vector<uint8_t> stored;
  const codec::MethodChoice choice = codec::kClassicMethods;
  codec::EncodeBlock(*state, reinterpret_cast<const uint8_t*>(data.data()), data.size(), method,
                     codec::EncodeLevel::kDefault, stored, choice);
  // The size is narrowed to 16 bits, so data must stay below 65536 bytes; 65536 itself would be
  // declared as 0.
  return CompressedBlock(static_cast<uint16_t>(data.size()), stored);
}

const std::vector<WholeRunCase>& WholeRunCases() {
  // Built once, on the first call, and kept until the program ends, so callers may hold references
  // into it.
  static const std::vector<WholeRunCase> cases = [] {
    std::vector<WholeRunCase> all;
    // The list compiles only while every group has the same signature, because one type is deduced
    // for all of them. A new group has to be added here to be run.
    for (auto group :
         {CoreCases, RunLoopCases, QuestionCases, ListingCases, VariableCases, ExtractionCases,
          CommandLineCases, DosCommandCases, HostOnlyCases, KeyboardCases, FailingMachineCases,
          DestinationSwitchCases, FreeSpaceCases, ConsoleTextCases, UninstallCases}) {
      // The vector returned by group() lives until the loop ends, so its cases can be moved out
      // instead of copied.
      for (WholeRunCase& c : group()) all.push_back(std::move(c));
    }
    return all;
  }();
  return cases;
}

}  // namespace vyn::testing
