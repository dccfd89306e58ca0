// Every script error and warning once, with its position, source line, caret and note: the
// whole of standard error and the exit status of `vynpack build` on a script of a few lines.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "stub_fixtures.h"
#include "vynpack_run.h"

namespace vyn::testing {
namespace {

// Runs vynpack on small scripts and folders and compares all of standard error, the exit status
// and the presence of SETUP with literal expectations. Rows of two tables pass through one
// parameterised test body, which writes the row's script into a fixed set of files, runs build and
// fills the folder's real path into the expected text. Two more tests run pack on folders of their
// own and spell out their messages, since these carry another file name than the one At() prints.
// The rows share those fixed files, so a file added for one row can change the counts and
// suggestions another expects. The tables are built at start-up from string constants, which must
// stay defined above them.
struct DiagnosticCase {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores
  // and must be unique within its table; GoogleTest refuses other names when it registers the
  // tests.
  const char* name;
  // Written to s.vyn as it stands, so a row controls its line ends and may leave out the last one,
  // as UnclosedString does. Bytes that are not UTF-8 are allowed, and some rows depend on them.
  std::string script;
  // Compared as one string, so the order of the messages and each line end count. An empty string
  // demands a silent build, which is how the clean scripts are tested.
  std::string err;  // the whole of standard error; @DIR@ stands for the script's folder
  // Also decides the check on the output: 0 demands that SETUP exists, any other value that it
  // does not. Rows that expect only warnings or notes have 0, rows with at least one error have 2.
  int exit_code;
  // The default lets most rows end after the exit code. An option and its value are two elements,
  // and "--stub" must stand as an element of its own, because the test looks for exactly that
  // string when it decides on --package-only.
  std::vector<std::string> options = {};  // after build s.vyn -o SETUP --quiet
                                          // (and --package-only unless a stub is named)
};

// One message as printed: "s.vyn:L:C: kind: text", the source line, a caret under column
// C (in characters, the line holding no tab), and the note when there is one.
std::string At(int line, int column, const std::string& kind, const std::string& text,
               const std::string& source, const std::string& note = "") {
  // Kept apart because the note repeats the same position as the message it belongs to.
  const std::string where = "s.vyn:" + std::to_string(line) + ":" + std::to_string(column);
  const std::string number = std::to_string(line);
  // Only the message, its source line and the caret are fixed parts. Notes that vynpack prints
  // without a source line, such as those on names DOS shortens, cannot be built here, and the
  // tables write them out by hand.
  std::string out = where + ": " + kind + ": " + text + "\n";
  out += " " + number + " | " + source + "\n";
  out += " " + std::string(number.size(), ' ') + " | " + std::string(column - 1, ' ') + "^\n";
  // An empty note means that no note line is expected at all. A note may hold line breaks of its
  // own, as the lists of files do; it must not end with one, since the last is added here.
  if (!note.empty()) out += where + ": note: " + note + "\n";
  return out;
}

// 5 + 600 = 605 bytes, the number the message of StringTooLong names, against the 511 that fit. It
// starts with a known verb, so nothing but the length is wrong with it.
const std::string kLongCommand = "ECHO " + std::string(600, 'x');
// 260 bytes, one more than the 259 allowed, so the row tests the limit at its edge.
const std::string kLongTarget = std::string(260, 'A');
// The limit of 121 applies to what follows the verb: the 122 characters after "DOS " are one too
// many. The whole string has 126 bytes, far below the 511 of a string, so the row gets the warning
// on the command and no error on the string.
const std::string kLongDos = "DOS " + std::string(122, 'x');
// Folders of 51 characters: a folder line of 2 * 51 + 21 = 123 characters of DOS command.
const std::string kDeepFolder = "ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEF";
// Serves as script line and as expected source line, so the two cannot differ. The same line must
// build silently with Vyn's own stub and with a bare package, and fail with the foreign stub,
// which shows that the stub alone makes the difference.
const std::string kDeepFile = "FILE \"" + kDeepFolder + "\\X\" FROM \"a.txt\"";
// The folder line as the error quotes it, with the verb DOS in front. The count in the message
// leaves the verb out: "IF NOT EXIST " has 13 characters, "\NUL MD " has 8, and the folder comes
// twice, so 13 + 51 + 8 + 51 = 123. A folder of 50 characters would give 121 and just fit.
const std::string kDeepLine = "DOS IF NOT EXIST " + kDeepFolder + "\\NUL MD " + kDeepFolder;
// The advice expected for a bare MD. DOS finds the device NUL in any folder that exists, so
// testing for NAME\NUL tells whether the folder is there, and MD runs only where it is not.
const std::string kIfMd = "DOS IF NOT EXIST %ID_%NAME\\NUL MD %ID_%NAME";
// A DOS program without a seal record, used as the stub: it gets folder lines.
const std::vector<std::string> kForeignStub = {"--stub", "foreign.exe"};
// Stands in front of the script's messages in each row that uses the foreign stub. Its lines name
// the stub's file with no line or column, since they are not about a place in the script, so At()
// cannot build them. The name must match the file the test writes and the one in kForeignStub.
const std::string kForeignStubWarning =
    "foreign.exe: warning: a DOS executable, but it has no seal record; the installer cannot "
    "be sealed\n"
    "foreign.exe: note: not a Vyn stub: the files are compressed with the classic methods 0 to "
    "3 only, as with --methods classic, since a stub of another make decodes no others\n";

// Rows mostly test one message each. Some numbers come from expansion: in
// FolderLineTooLongWithTheDefault the destination has 60 letters and two backslashes, 62
// characters, and D makes 63, so the folder line runs to 2 * 63 + 21 = 147 although it looks short
// as written. InstructionAfterEnd has two instructions after END and expects one warning, at the
// first. Rows that name tree/ depend on exactly the files the test body creates there.
const DiagnosticCase kCases[] = {
    {"UnknownKeyword", "FLIE \"A.TXT\" FROM \"a.txt\"\n",
     At(1, 1, "error", "unknown keyword 'FLIE'", "FLIE \"A.TXT\" FROM \"a.txt\"",
        "did you mean 'FILE'?"),
     2},
    {"SwappedLettersInKeyword", "SET_PTAH \"\\APP\\\"\n",
     At(1, 1, "error", "unknown keyword 'SET_PTAH'", "SET_PTAH \"\\APP\\\"",
        "did you mean 'SET_PATH'?"),
     2},
    {"KeywordLikeNone", "INSTALL \"X\"\n",
     At(1, 1, "error", "unknown keyword 'INSTALL'", "INSTALL \"X\""), 2},
    {"UnclosedString", "MAKE_DIR\nASK_PATH \"Where",
     At(2, 10, "error", "missing closing quote of the string", "ASK_PATH \"Where"), 2},
    {"BadCharacterToken", "ASK_PATH \"Where\" #300\n",
     At(1, 18, "error", "bad character token '#300': expected #1 to #255 or #$01 to #$FF",
        "ASK_PATH \"Where\" #300"),
     2},
    {"MissingOperand", "SET_PATH\n",
     At(1, 9, "error", "expected a string after SET_PATH", "SET_PATH"), 2},
    {"MissingSource", "FILE \"A.TXT\" FROM \"nope.txt\"\n",
     At(1, 19, "error", "source file 'nope.txt' not found", "FILE \"A.TXT\" FROM \"nope.txt\"",
        "looked for @DIR@/nope.txt"),
     2},
    {"SourceInOtherCase", "FILE \"A.TXT\" FROM \"A.TXT\"\n",
     At(1, 19, "error", "source file 'A.TXT' not found", "FILE \"A.TXT\" FROM \"A.TXT\"",
        "the file on disk is 'a.txt': source names are case-sensitive on this host"),
     2},
    // A source that is not there: the nearest existing path, each part of it in turn
    // (letter case, and up to two edits, one for a short name), of the kind the line takes.
    {"SourcesNearExistingOnes",
     "FILE \"A\" FROM \"src/SQCFG.CMO\"\nFILE \"B\" FROM \"src/sqcfg.cmo\"\n"
     "FILE \"C\" FROM \"tere/longfilname.txt\"\nFILE \"D\" FROM \"Tree/a.txt\"\n"
     "FILE \"E\" FROM \"a.tx\"\nFILE \"F\" FROM \"tre\"\nFILE \"G\" FROM \"tree/zzz.txt\"\n"
     "FILE \"H\" FROM \"src/SQCFG.CMO.BAK\"\n",
     At(1, 15, "error", "source file 'src/SQCFG.CMO' not found",
        "FILE \"A\" FROM \"src/SQCFG.CMO\"", "did you mean 'src/SQCFG.COM'?") +
         At(2, 15, "error", "source file 'src/sqcfg.cmo' not found",
            "FILE \"B\" FROM \"src/sqcfg.cmo\"", "did you mean 'src/SQCFG.COM'?") +
         At(3, 15, "error", "source file 'tere/longfilname.txt' not found",
            "FILE \"C\" FROM \"tere/longfilname.txt\"", "did you mean 'tree/longfilename.txt'?") +
         At(4, 15, "error", "source file 'Tree/a.txt' not found", "FILE \"D\" FROM \"Tree/a.txt\"",
            "did you mean 'tree/A.TXT'?") +
         At(5, 15, "error", "source file 'a.tx' not found", "FILE \"E\" FROM \"a.tx\"",
            "did you mean 'a.txt'?") +
         At(6, 15, "error", "source file 'tre' not found", "FILE \"F\" FROM \"tre\"",
            "looked for @DIR@/tre") +
         At(7, 15, "error", "source file 'tree/zzz.txt' not found",
            "FILE \"G\" FROM \"tree/zzz.txt\"", "looked for @DIR@/tree/zzz.txt") +
         At(8, 15, "error", "source file 'src/SQCFG.CMO.BAK' not found",
            "FILE \"H\" FROM \"src/SQCFG.CMO.BAK\"", "looked for @DIR@/src/SQCFG.CMO.BAK"),
     2},
    {"TreeFoldersNearExistingOnes", "FILES \"\" FROM \"tere/\"\nFILES \"\" FROM \"tre/*.TXT\"\n",
     At(1, 15, "error", "source folder 'tere' not found", "FILES \"\" FROM \"tere/\"",
        "did you mean 'tree'?") +
         At(2, 15, "error", "source folder 'tre' not found", "FILES \"\" FROM \"tre/*.TXT\"",
            "did you mean 'tree'?"),
     2},
    {"SourceIsAFolder", "FILE \"A.TXT\" FROM \"tree\"\n",
     At(1, 19, "error", "source 'tree' is a folder", "FILE \"A.TXT\" FROM \"tree\"",
        "take a whole folder with FILES \"FOLDER\\\" FROM \"tree/\""),
     2},
    {"MissingFrom", "FILE \"A.TXT\" TO \"a.txt\"\n",
     At(1, 14, "error", "expected FROM and the source file, not 'TO'",
        "FILE \"A.TXT\" TO \"a.txt\""),
     2},
    {"OptionTypo",
     "FILE \"A.TXT\" FORM \"a.txt\"\nFILE \"A.TXT\" FROM \"a.txt\" TMIE \"1994-06-15\"\n",
     At(1, 14, "error", "expected FROM and the source file, not 'FORM'",
        "FILE \"A.TXT\" FORM \"a.txt\"", "did you mean 'FROM'?") +
         At(2, 27, "error", "unexpected 'TMIE': expected TIME, METHOD or AS_IS",
            "FILE \"A.TXT\" FROM \"a.txt\" TMIE \"1994-06-15\"", "did you mean 'TIME'?"),
     2},
    {"StringTooLong", "PERFORM \"" + kLongCommand + "\"\n",
     At(1, 9, "error", "string of 605 bytes is longer than the 511 the installer holds",
        "PERFORM \"" + kLongCommand + "\""),
     2},
    {"TargetTooLong", "FILE \"" + kLongTarget + "\" FROM \"a.txt\"\n",
     At(1, 6, "error", "target name of 260 bytes is longer than the 259 the installer holds",
        "FILE \"" + kLongTarget + "\" FROM \"a.txt\""),
     2},
    {"SkipWithoutLabelAfterIt", "LABEL \"L\"\nASK_SKIP \"L\"\n",
     At(1, 7, "warning", "no ASK_SKIP before it names label \"L\"", "LABEL \"L\"") +
         At(2, 10, "error", "no LABEL \"L\" follows this ASK_SKIP", "ASK_SKIP \"L\""),
     2},
    // The column counts characters: "é" is two bytes before the "€".
    {"CharacterNotInCodePage", "ASK_PATH \"Prix \xC3\xA9 \xE2\x82\xAC? \"\n",
     At(1, 18, "error", "the character '\xE2\x82\xAC' is not in code page 437",
        "ASK_PATH \"Prix \xC3\xA9 \xE2\x82\xAC? \""),
     2},
    {"UnknownCodePage", "CODEPAGE 12345\n",
     At(1, 10, "error", "unknown code page '12345'", "CODEPAGE 12345"), 2},
    {"BadStamp", "FILE \"A.TXT\" FROM \"a.txt\" TIME \"1979-01-01 00:00:00\"\n",
     At(1, 32, "error",
        "bad stamp \"1979-01-01 00:00:00\": expected \"YYYY-MM-DD HH:MM:SS\", 1980 to 2107",
        "FILE \"A.TXT\" FROM \"a.txt\" TIME \"1979-01-01 00:00:00\""),
     2},
    {"BadMethod", "FILE \"A.TXT\" FROM \"a.txt\" METHOD 4\n",
     At(1, 34, "error", "unknown method '4': expected raw, 0, 1, 2, 3, deflate, lzma or auto",
        "FILE \"A.TXT\" FROM \"a.txt\" METHOD 4"),
     2},
    {"TrailingToken", "MAKE_DIR now\n", At(1, 10, "error", "unexpected 'now'", "MAKE_DIR now"), 2},
    {"CaretFollowsTabs", "\tMAKE_DIR\tnow\n",
     "s.vyn:1:11: error: unexpected 'now'\n 1 | \tMAKE_DIR\tnow\n   | \t        \t^\n", 2},
    {"NotAShortName", "FILE \"LONGFILENAME.TXT\" FROM \"a.txt\"\n",
     At(1, 6, "warning", "target name \"LONGFILENAME.TXT\" is not a DOS 8.3 name",
        "FILE \"LONGFILENAME.TXT\" FROM \"a.txt\""),
     0},
    {"CommandWithoutVerb", "PERFORM \"SHOW hello\"\n",
     At(1, 9, "warning",
        "command line starts with none of ECHO, CREATE, WRITE, CLOSE, DOS, INPUT; the "
        "installer ignores it",
        "PERFORM \"SHOW hello\""),
     0},
    {"MisspeltVerbs", "PERFORM \"ECOH hi\"\nPERFORM \"dso COPY A B\"\n",
     At(1, 9, "warning",
        "command line starts with none of ECHO, CREATE, WRITE, CLOSE, DOS, INPUT; the "
        "installer ignores it",
        "PERFORM \"ECOH hi\"", "did you mean 'ECHO'?") +
         At(2, 9, "warning",
            "command line starts with none of ECHO, CREATE, WRITE, CLOSE, DOS, INPUT; the "
            "installer ignores it",
            "PERFORM \"dso COPY A B\"", "did you mean 'DOS'?"),
     0},
    {"DosCommandTooLong", "PERFORM \"" + kLongDos + "\"\n",
     At(1, 9, "warning", "DOS command of 122 characters; DOS runs at most 121",
        "PERFORM \"" + kLongDos + "\""),
     0},
    {"LabelNobodyNames", "LABEL \"ALONE\"\n",
     At(1, 7, "warning", "no ASK_SKIP before it names label \"ALONE\"", "LABEL \"ALONE\""), 0},
    {"InstructionAfterEnd", "END\nMAKE_DIR\nMAKE_DIR\n",
     At(2, 1, "warning", "instruction after END is never run", "MAKE_DIR"), 0},
    {"StampNoRealDate", "FILE \"A.TXT\" FROM \"a.txt\" TIME \"1994-13-01 00:00:00\"\n",
     At(1, 32, "warning", "stamp \"1994-13-01 00:00:00\" is no real date; stored as written",
        "FILE \"A.TXT\" FROM \"a.txt\" TIME \"1994-13-01 00:00:00\""),
     0},
    // What the installer would do wrong with the destination.
    {"SetPathWithoutBackslash", "SET_PATH \"\\GAMES\\SQ\"\n",
     At(1, 10, "error",
        "SET_PATH \"\\GAMES\\SQ\" does not end with a backslash: the installer drops its last "
        "character and installs into \"\\GAMES\\S\"",
        "SET_PATH \"\\GAMES\\SQ\"", "write \"\\GAMES\\SQ\\\""),
     2},
    {"FileBeforeMakeDir", "SET_PATH \"\\APP\\\"\nFILE \"A.TXT\" FROM \"a.txt\"\nMAKE_DIR\n",
     At(2, 6, "warning",
        "nothing makes the destination directory before this file: vynpack's stubs make it "
        "with the file's folders, but an installer of another stub stops with \"Can't open "
        "file\" where it does not exist",
        "FILE \"A.TXT\" FROM \"a.txt\"", "put MAKE_DIR after SET_PATH and ASK_PATH"),
     0},
    {"SourcePathWithoutDrive", "PERFORM \"DOS COPY %isdir_%X.TXT %ID_%\"\n",
     At(1, 9, "warning",
        "%ISDIR_% holds no drive: this path is on the current drive, which a DOS command such "
        "as D: changes, not on the drive that was current at start-up",
        "PERFORM \"DOS COPY %isdir_%X.TXT %ID_%\"", "write %ISDSK%%ISDIR_%"),
     0},
    {"DestinationPathWithoutDrive", "PERFORM \"CREATE %IDDIR_%X.CFG\"\n",
     At(1, 9, "warning",
        "%IDDIR_% holds no drive: this path is on the current drive, which a DOS command such "
        "as D: changes, not on the destination drive",
        "PERFORM \"CREATE %IDDIR_%X.CFG\"", "write %ID_%"),
     0},
    {"BareMakeDirectory", "PERFORM \"DOS MD %ID_%DATA\"\n",
     At(1, 9, "warning",
        "MD shows \"Unable to create directory\" when the folder exists, as on a reinstall",
        "PERFORM \"DOS MD %ID_%DATA\"",
        "FILE targets get their folders without it; for another folder write " + kIfMd),
     0},
    // Folder lines, written only for a foreign stub: Vyn's installer makes the folders.
    {"NoFolderLinesForAVynStub", kDeepFile + "\n", "", 0, {"--stub", VYN_SETUP_PATH}},
    {"NoFolderLinesForABarePackage", kDeepFile + "\n", "", 0},
    {"FolderLineTooLong", kDeepFile + "\n",
     kForeignStubWarning + At(1, 6, "error",
                              "the folder line '" + kDeepLine +
                                  "' is a DOS command of 123 characters; DOS runs at "
                                  "most 121",
                              kDeepFile, "shorten the folder names or the destination"),
     2, kForeignStub},
    {"FolderLineTooLongWithTheDefault",
     "SET_PATH \"\\" + std::string(60, 'P') + "\\\"\nMAKE_DIR\nFILE \"D\\X\" FROM \"a.txt\"\n",
     kForeignStubWarning +
         At(3, 6, "error",
            "the folder line 'DOS IF NOT EXIST %ID_%D\\NUL MD %ID_%D' is a DOS command of 147 "
            "characters with the destination \\" +
                std::string(60, 'P') + "\\; DOS runs at most 121",
            "FILE \"D\\X\" FROM \"a.txt\"", "shorten the folder names or the destination"),
     2, kForeignStub},
    {"FolderLinesWithoutDefault", "ASK_PATH \"Where? \"\nMAKE_DIR\nFILE \"D\\X\" FROM \"a.txt\"\n",
     kForeignStubWarning +
         At(3, 6, "warning",
            "the folders of this file are made below %ID_%, which an empty answer to ASK_PATH "
            "leaves unset",
            "FILE \"D\\X\" FROM \"a.txt\"",
            "give the destination a default with SET_PATH before ASK_PATH"),
     0, kForeignStub},
    // FILES over a folder: every name that cannot be a DOS name at once.
    {"TreeNamesThatAreNoDosNames", "FILES \"\" FROM \"tree/\"\n",
     At(1, 15, "error", "3 of 5 files cannot have a DOS name", "FILES \"\" FROM \"tree/\"",
        "rename them, give the long ones 8.3 names with DOS_NAMES AUTO (pack: --dos-names "
        "auto), or take them one by one with FILE \"NAME.EXT\" FROM \"...\":\n"
        "  tree/Dup.txt: DUP.TXT is taken by another file\n"
        "  tree/longfilename.txt: LONGFILENAME.TXT is not a DOS name: each part is at most 8 "
        "characters, a dot and 3\n"
        "  tree/sub/\xE2\x82\xAC.txt: '\xE2\x82\xAC' is not in code page 437"),
     2},
    // DOS_NAMES AUTO: a note for each long name, in the order of the tree; a clash stays.
    {"TreeNamesUnderAuto", "MAKE_DIR\nFILES \"\" FROM \"tree/\" DOS_NAMES AUTO\n",
     "s.vyn:2:15: note: 'tree/longfilename.txt' has no DOS name and is installed as "
     "LONGFI~1.TXT\n"
     "s.vyn:2:15: note: 'tree/sub/\xE2\x82\xAC.txt' has no DOS name and is installed as "
     "SUB\\~1.TXT\n" +
         At(2, 15, "error", "1 of 5 files cannot have a DOS name",
            "FILES \"\" FROM \"tree/\" DOS_NAMES AUTO",
            "rename them, or take them one by one with FILE \"NAME.EXT\" FROM \"...\":\n"
            "  tree/Dup.txt: DUP.TXT is taken by another file"),
     2},
    {"TreeOptionOnFile", "FILE \"A.TXT\" FROM \"a.txt\" DOS_NAMES AUTO\n",
     At(1, 27, "error", "unexpected 'DOS_NAMES': expected TIME, METHOD or AS_IS",
        "FILE \"A.TXT\" FROM \"a.txt\" DOS_NAMES AUTO", "DOS_NAMES is an option of FILES"),
     2},
    {"UnknownDosNames", "FILES \"\" FROM \"tree/\" DOS_NAMES LOOSE\n",
     At(1, 33, "error", "unknown DOS_NAMES 'LOOSE': expected AUTO or STRICT",
        "FILES \"\" FROM \"tree/\" DOS_NAMES LOOSE"),
     2},
    {"ExcludeWithoutString", "FILES \"\" FROM \"tree/\" EXCLUDE *.txt\n",
     At(1, 31, "error", "expected a pattern after EXCLUDE, a string such as \"*.bak\"",
        "FILES \"\" FROM \"tree/\" EXCLUDE *.txt"),
     2},
    {"TreeFolderMissing", "FILES \"X\\\" FROM \"nowhere/\"\n",
     At(1, 17, "error", "source folder 'nowhere' not found", "FILES \"X\\\" FROM \"nowhere/\"",
        "looked for @DIR@/nowhere"),
     2},
    {"TreeFolderInOtherCase", "FILES \"\" FROM \"Tree/\"\n",
     At(1, 15, "error", "source folder 'Tree' not found", "FILES \"\" FROM \"Tree/\"",
        "the folder on disk is 'tree': source names are case-sensitive on this host"),
     2},
    {"TreePatternMatchesNothing", "FILES \"\" FROM \"tree/*.DOC\"\n",
     At(1, 15, "error", "no file in 'tree' matches *.DOC", "FILES \"\" FROM \"tree/*.DOC\""), 2},
    {"TreeTargetWithoutBackslash", "FILES \"DATA\" FROM \"tree/*.TXT\"\n",
     At(1, 7, "error", "the target folder of FILES must end with a backslash",
        "FILES \"DATA\" FROM \"tree/*.TXT\"",
        "write \"DATA\\\", or \"\" for the destination itself"),
     2},
    // Scripts as editors write them.
    {"NotUtf8", "MAKE_DIR\nECHO \"Caf\xE9 \xE9\"\n",
     At(2, 10, "error", "the script is not valid UTF-8: byte 0xE9 at offset 18", "ECHO \"Caf? ?\"",
        "save it as UTF-8, or name its 8-bit code page with --encoding cp437 (or cp850, "
        "cp1252, ...) or a first line CODEPAGE 437"),
     2},
    {"UnknownEncoding",
     "MAKE_DIR\n",
     "s.vyn: error: unknown encoding 'ebcdic': expected "
     "utf-8 or a code page such as cp437, cp850 or cp1252\n",
     2,
     {"--encoding", "ebcdic"}},
    // Clean scripts: labels fold A-Z, verbs any case, #$ tokens, another code page, a DOS
    // editor's CR LF and Ctrl-Z, an 8-bit script named by --encoding or by CODEPAGE.
    {"LabelsFoldCase", "ASK_SKIP \"docs\"\nLABEL \"DOCS\"\nPERFORM \"echo hi\" #$21\n", "", 0},
    {"OtherCodePage", "CODEPAGE 850\nASK_PATH \"\xC3\xB8 \"\"quoted\"\" \\DIR\\\"\n", "", 0},
    {"DosEditorLineEnds", "MAKE_DIR\r\nPERFORM \"ECHO hi\"\r\n\x1A", "", 0},
    {"EightBitWithEncoding", "PERFORM \"ECHO Caf\x82\"\n", "", 0, {"--encoding", "cp437"}},
    {"EightBitWithCodePageLine", "CODEPAGE 850\nPERFORM \"ECHO Caf\x82\"\n", "", 0},
    {"TreeOfDosNames", "SET_PATH \"\\APP\\\"\nMAKE_DIR\nFILES \"\" FROM \"tree/A*.TXT\"\n", "", 0},
};

// Targets that can never install, and a script whose every kind of message comes in one
// build, in the order of its lines.
const std::string kDeviceNote =
    "rename it: DOS takes CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9 and CLOCK$ as devices "
    "in any folder, with any extension and in any letter case";
// Follows the device's name in errors on a target or a target folder, hence the leading colon. The
// lists of refused tree files name the device without it.
const std::string kDeviceError = ": the installer would write to the device instead of a file";
// Expected for targets that leave the destination by a drive, a leading backslash or a '..' part.
// For "\ROOT.TXT" the note first offers "ROOT.TXT"; for "\" alone nothing is left once the
// backslash goes, so only this text is expected.
const std::string kBelowNote =
    "choose the drive and folder with SET_PATH or ASK_PATH, and write the target below them";
const std::string kRenameNote =
    "give one of them another name: DOS names ignore letter case and keep 8 characters, a dot "
    "and 3 of each part";
// Belongs to a clash of a file with a folder, in either order: the file may come first and a later
// target need a folder of its name, or the folder may come first. Renaming either one solves it,
// so the note is the same.
const std::string kFolderNote = "one DOS name cannot be a file and a folder: rename one of them";
// Follows the shared DOS name in the message on two clashing files. SetPathAsTheDefaultOfAskPath
// does not use it, because there the condition that every question keeps its default stands
// between the two halves of this text.
const std::string kReplaces = " on DOS, and the later replaces the earlier";
// Ends with a colon because the caller appends the list, one "\n  path: reason" for each refused
// file. It is the short wording, for lists of device names and clashes; a list that holds a name
// too long for DOS, without DOS_NAMES AUTO, offers that option too and is written out in kCases.
const std::string kTreeNote =
    "rename them, or take them one by one with FILE \"NAME.EXT\" FROM \"...\":";

// Ends with its own line break, as the notes that use it are put together by hand, with no source
// line or caret. Worked through: "DOCS. \A.B " loses the dot and blank after DOCS and the blank
// after B and becomes DOCS\A.B, while "NAME .TXT" loses the blank before its extension.
const std::string kAsDosNamesIt =
    ", as DOS names it: DOS drops the dots and blanks that end a name and the blanks before its "
    "extension\n";
// Covers only a blank with more of the name after it, as in "MY FILE.TXT". Blanks at the end of a
// name or before its extension are dropped with a note instead, so those targets still install.
const std::string kBlankError =
    " holds a blank inside a name: DOS commands and batch files take a blank as the end of a "
    "name, and DOS versions differ on such a file";

// Gives both the script line and the source line the message must quote, so the two always agree.
// The opening quote of the target falls in column 6, the column these rows expect for errors on a
// target. The line has no line break, so callers add one in scripts and none in expectations. The
// target goes in unchanged; a quote in it would end the script's string early.
std::string FileLine(const std::string& target) {
  return "FILE \"" + target + "\" FROM \"a.txt\"";
}

const DiagnosticCase kHostileTargets[] = {
    // CON alone is the console; COM10 and LPT0 are no devices.
    {"DeviceNames",
     FileLine("CON") + "\n" + FileLine("aux") + "\n" + FileLine("SUB\\COM1.DAT") + "\n" +
         FileLine("Con.Txt") + "\n" + FileLine("COM10") + "\n" + FileLine("clock$") + "\n" +
         FileLine("LPT0") + "\n" + FileLine("lpt9.x") + "\n",
     At(2, 6, "error", "target \"aux\" names the DOS device AUX" + kDeviceError, FileLine("aux"),
        kDeviceNote) +
         At(3, 6, "error", "target \"SUB\\COM1.DAT\" names the DOS device COM1" + kDeviceError,
            FileLine("SUB\\COM1.DAT"), kDeviceNote) +
         At(4, 6, "error", "target \"Con.Txt\" names the DOS device CON" + kDeviceError,
            FileLine("Con.Txt"),
            kDeviceNote + "; the target \"CON\" alone shows the file on the screen") +
         At(6, 6, "error", "target \"clock$\" names the DOS device CLOCK$" + kDeviceError,
            FileLine("clock$"), kDeviceNote) +
         At(8, 6, "error", "target \"lpt9.x\" names the DOS device LPT9" + kDeviceError,
            FileLine("lpt9.x"), kDeviceNote),
     2},
    {"OutsideTheDestination",
     FileLine("C:\\AUTOEXEC.BAT") + "\n" + FileLine("\\ROOT.TXT") + "\n" +
         FileLine("..\\..\\EVIL.TXT") + "\n" + FileLine("SUB\\..\\X.TXT") + "\n" + FileLine("\\") +
         "\n",
     At(1, 6, "error", "target \"C:\\AUTOEXEC.BAT\" has a drive: targets go below the destination",
        FileLine("C:\\AUTOEXEC.BAT"), kBelowNote) +
         At(2, 6, "error",
            "target \"\\ROOT.TXT\" starts with a backslash: targets go below the destination",
            FileLine("\\ROOT.TXT"), "write \"ROOT.TXT\"; " + kBelowNote) +
         At(3, 6, "error",
            "target \"..\\..\\EVIL.TXT\" has a '..' part: it would be written outside the "
            "destination",
            FileLine("..\\..\\EVIL.TXT"), kBelowNote) +
         At(4, 6, "error",
            "target \"SUB\\..\\X.TXT\" has a '..' part: it would be written outside the "
            "destination",
            FileLine("SUB\\..\\X.TXT"), kBelowNote) +
         At(5, 6, "error",
            "target \"\\\" starts with a backslash: targets go below the destination",
            FileLine("\\"), kBelowNote),
     2},
    // Dots and blanks that end a name, or blanks before its extension: the name DOS makes,
    // with a note (clashing as that name); a blank inside a name, a part of only dots and
    // blanks, and a device name that such a blank or dot hides are errors.
    {"TrailingDotsAndBlanks",
     FileLine("README.") + "\n" + FileLine("NAME .TXT") + "\n" + FileLine("DOCS. \\A.B ") + "\n" +
         FileLine("readme") + "\n" + FileLine("MY FILE.TXT") + "\n" + FileLine("CON.") + "\n" +
         FileLine("nul .txt") + "\n" + FileLine("A\\. .\\B") +
         "\nFILES \"DATA.\\\" FROM \"tree/A*.TXT\"\nFILES \"MY DIR\\\" FROM \"tree/A*.TXT\"\n",
     "s.vyn:1:6: note: target \"README.\" is installed as README" + kAsDosNamesIt +
         "s.vyn:2:6: note: target \"NAME .TXT\" is installed as NAME.TXT" + kAsDosNamesIt +
         "s.vyn:3:6: note: target \"DOCS. \\A.B \" is installed as DOCS\\A.B" + kAsDosNamesIt +
         At(4, 6, "error",
            "target \"readme\" is the same DOS name as target \"README\" of line 1: both are "
            "README" +
                kReplaces,
            FileLine("readme"), kRenameNote) +
         At(5, 6, "error", "target \"MY FILE.TXT\"" + kBlankError, FileLine("MY FILE.TXT"),
            "write it without the blank, or with _ for it: \"MY_FILE.TXT\"") +
         At(6, 6, "error", "target \"CON.\" names the DOS device CON" + kDeviceError,
            FileLine("CON."),
            kDeviceNote + "; the target \"CON\" alone shows the file on the screen") +
         At(7, 6, "error", "target \"nul .txt\" names the DOS device NUL" + kDeviceError,
            FileLine("nul .txt"), kDeviceNote) +
         At(8, 6, "error",
            "target \"A\\. .\\B\" has a part of only dots and blanks, which is no DOS name",
            FileLine("A\\. .\\B"), "give that part a name") +
         "s.vyn:9:7: note: target folder \"DATA.\\\" is installed as DATA\\" + kAsDosNamesIt +
         At(10, 7, "error", "target folder \"MY DIR\\\"" + kBlankError,
            "FILES \"MY DIR\\\" FROM \"tree/A*.TXT\"",
            "write it without the blank, or with _ for it: \"MY_DIR\\\""),
     2},
    // DOS cuts LONGNAME1.TXT to LONGNAME.TXT; another destination holds its own names.
    {"SameDosName",
     FileLine("LONGNAME1.TXT") + "\n" + FileLine("LONGNAME2.TXT") + "\n" + FileLine("a.txt") +
         "\n" + FileLine("A.TXT") + "\nSET_PATH \"\\OTHER\\\"\nMAKE_DIR\n" + FileLine("A.TXT") +
         "\n",
     At(1, 6, "warning", "target name \"LONGNAME1.TXT\" is not a DOS 8.3 name",
        FileLine("LONGNAME1.TXT")) +
         At(2, 6, "warning", "target name \"LONGNAME2.TXT\" is not a DOS 8.3 name",
            FileLine("LONGNAME2.TXT")) +
         At(2, 6, "error",
            "target \"LONGNAME2.TXT\" is the same DOS name as target \"LONGNAME1.TXT\" of line "
            "1: both are LONGNAME.TXT" +
                kReplaces,
            FileLine("LONGNAME2.TXT"), kRenameNote) +
         At(4, 6, "error",
            "target \"A.TXT\" is the same DOS name as target \"a.txt\" of line 3: both are "
            "A.TXT" +
                kReplaces,
            FileLine("A.TXT"), kRenameNote),
     2},
    // A section the user may skip writes the same name again: an override, no clash. Once
    // the section ends, the same name is one again.
    {"SameNameInASkippableSection",
     FileLine("DRIVER.SYS") + "\nASK_SKIP \"NOVGA\"\n" + FileLine("driver.sys") +
         "\nLABEL \"NOVGA\"\n" + FileLine("DRIVER.SYS") + "\n",
     At(5, 6, "error",
        "target \"DRIVER.SYS\" is the same DOS name as target \"DRIVER.SYS\" of line 1: both "
        "are DRIVER.SYS" +
            kReplaces,
        FileLine("DRIVER.SYS"), kRenameNote),
     2},
    // Two destinations that are one folder at build time: their targets clash too, named
    // with the destination (DOS names it in upper case, each part cut to 8.3).
    {"SameDestinationTwice",
     "SET_PATH \"C:\\APP\\\"\nMAKE_DIR\n" + FileLine("README.TXT") + "\n" + FileLine("DOCS") +
         "\nSET_PATH \"C:\\APP\\DOCS\\\"\nMAKE_DIR\n" + FileLine("X.TXT") +
         "\nSET_DRIVE \"C:\"\nSET_PATH \"\\app\\\"\nMAKE_DIR\n" + FileLine("readme.txt") +
         "\nSET_PATH \"\\LONGNAME1\\\"\nMAKE_DIR\n" + FileLine("A.TXT") +
         "\nSET_PATH \"\\LONGNAME2\\\"\nMAKE_DIR\n" + FileLine("A.TXT") + "\n",
     At(7, 6, "error",
        "target \"X.TXT\" needs a folder C:\\APP\\DOCS, but target \"DOCS\" of line 4 is a file "
        "of that DOS name",
        FileLine("X.TXT"), kFolderNote) +
         At(11, 6, "error",
            "target \"readme.txt\" is the same DOS name as target \"README.TXT\" of line 3: both "
            "are C:\\APP\\README.TXT" +
                kReplaces,
            FileLine("readme.txt"), kRenameNote) +
         At(17, 6, "error",
            "target \"A.TXT\" is the same DOS name as target \"A.TXT\" of line 14: both are "
            "C:\\LONGNAME\\A.TXT" +
                kReplaces,
            FileLine("A.TXT"), kRenameNote),
     2},
    // The default an empty answer (or SETUP /D) keeps is the same folder as a later SET_PATH.
    {"SetPathAsTheDefaultOfAskPath",
     "SET_PATH \"C:\\GAME\\\"\nASK_PATH \"Where? \"\nMAKE_DIR\nFILES \"\" FROM \"tree/A*.TXT\"\n"
     "SET_PATH \"C:\\GAME\\\"\nMAKE_DIR\n" +
         FileLine("A.TXT") + "\n",
     At(7, 6, "error",
        "target \"A.TXT\" is the same DOS name as 'tree/A.TXT' (target A.TXT) of line 4: both "
        "are C:\\GAME\\A.TXT on DOS when every question keeps its default (Enter, or SETUP /D), "
        "and the later replaces the earlier",
        FileLine("A.TXT"), kRenameNote),
     2},
    // Destinations known only at run time are not compared: after an INPUT into IDDIR_, a
    // relative one with a DOS command between (it may change the current folder), behind a
    // section that changed the destination (skipped or not), on another drive.
    {"DestinationsKnownOnlyAtRunTime",
     "SET_PATH \"C:\\A\\\"\nMAKE_DIR\n" + FileLine("X") + "\n" + FileLine("Z") +
         "\nPERFORM \"INPUT IDDIR_,C:\\A\\\"\n" + FileLine("X") +
         "\nSET_PATH \"APP\\\"\nMAKE_DIR\n" + FileLine("Y") +
         "\nPERFORM \"DOS CD ..\"\nSET_PATH \"APP\\\"\nMAKE_DIR\n" + FileLine("Y") +
         "\nSET_PATH \"D:\\B\\\"\nMAKE_DIR\n" + FileLine("W") +
         "\nSET_PATH \"C:\\A\\\"\nMAKE_DIR\nASK_SKIP \"L\"\nSET_PATH \"D:\\B\\\"\nLABEL "
         "\"L\"\nMAKE_DIR\n" +
         FileLine("W") + "\nSET_PATH \"D:\\A\\\"\nMAKE_DIR\n" + FileLine("Z") + "\n",
     "", 0},
    {"FileAndFolderOfOneName",
     FileLine("X") + "\n" + FileLine("x\\A.TXT") + "\n" + FileLine("D\\B.TXT") + "\n" +
         FileLine("d") + "\n",
     At(2, 6, "error",
        "target \"x\\A.TXT\" needs a folder X, but target \"X\" of line 1 is a file of that DOS "
        "name",
        FileLine("x\\A.TXT"), kFolderNote) +
         At(4, 6, "error",
            "target \"d\" is a file, but target \"D\\B.TXT\" of line 3 makes D a folder",
            FileLine("d"), kFolderNote),
     2},
    {"FileLineAgainstATree", FileLine("A.TXT") + "\nFILES \"\" FROM \"tree/A*.TXT\"\n",
     At(2, 15, "error",
        "'tree/A.TXT' (target A.TXT) is the same DOS name as target \"A.TXT\" of line 1: both "
        "are A.TXT" +
            kReplaces,
        "FILES \"\" FROM \"tree/A*.TXT\"", kRenameNote),
     2},
    {"TreeTargetFolders",
     "FILES \"PRN\\\" FROM \"tree/A*.TXT\"\nFILES \"..\\\" FROM \"tree/A*.TXT\"\n",
     At(1, 7, "error", "target folder \"PRN\\\" names the DOS device PRN" + kDeviceError,
        "FILES \"PRN\\\" FROM \"tree/A*.TXT\"", kDeviceNote) +
         At(2, 7, "error",
            "target folder \"..\\\" has a '..' part: it would be written outside the "
            "destination",
            "FILES \"..\\\" FROM \"tree/A*.TXT\"", kBelowNote),
     2},
    {"TreeOfDevicesAndAFileNamedAsAFolder", "FILES \"\" FROM \"hostile/\"\n",
     At(1, 15, "error", "3 of 5 files cannot have a DOS name", "FILES \"\" FROM \"hostile/\"",
        kTreeNote + "\n  hostile/SUB/nul.txt: SUB\\NUL.TXT names the DOS device NUL"
                    "\n  hostile/X: X is also the DOS name of the folder hostile/x"
                    "\n  hostile/aux: AUX names the DOS device AUX"),
     2},
    // Entries of a tree that are no files: named, left out, and the build goes on. A link
    // to a file keeps its own name (SAME.TXT, not REAL\OK.TXT twice); one out of the tree
    // is named.
    {"TreeEntriesThatAreNoFiles", "FILES \"\" FROM \"odd/\"\n",
     At(1, 15, "warning", "5 entries of 'odd' are no file and left out", "FILES \"\" FROM \"odd/\"",
        "only regular files are installed:"
        "\n  odd/DANGLE: a link to nothing"
        "\n  odd/LINKDIR: a link to a folder, which is not followed"
        "\n  odd/LOOP: a loop of links"
        "\n  odd/pipe: a FIFO"
        "\n  odd/real/s[1]*.txt: a link to nothing") +
         At(1, 15, "warning",
            "1 file of 'odd' is a link to a file out of it, installed with that file's bytes",
            "FILES \"\" FROM \"odd/\"",
            "check that these belong in the installer:\n  odd/OUTSIDE.TXT -> @DIR@/a.txt"),
     0},
    // --strict: each entry that is no file, and each link out of the tree, an error of its
    // own in the order of the tree, with the EXCLUDE that leaves it out.
    {"TreeEntriesThatAreNoFilesUnderStrict",
     "FILES \"\" FROM \"odd/\"\n",
     At(1, 15, "error", "'odd/DANGLE' is no file (a link to nothing); --strict refuses it",
        "FILES \"\" FROM \"odd/\"",
        "leave it out with EXCLUDE \"DANGLE\" (pack: --exclude 'DANGLE')") +
         At(1, 15, "error",
            "'odd/LINKDIR' is no file (a link to a folder, which is not followed); --strict "
            "refuses it",
            "FILES \"\" FROM \"odd/\"",
            "leave it out with EXCLUDE \"LINKDIR\" (pack: --exclude 'LINKDIR')") +
         At(1, 15, "error", "'odd/LOOP' is no file (a loop of links); --strict refuses it",
            "FILES \"\" FROM \"odd/\"",
            "leave it out with EXCLUDE \"LOOP\" (pack: --exclude 'LOOP')") +
         At(1, 15, "error",
            "'odd/OUTSIDE.TXT' is a link to a file out of 'odd', @DIR@/a.txt; --strict "
            "refuses it",
            "FILES \"\" FROM \"odd/\"",
            "copy the file into the tree, or leave it out with EXCLUDE \"OUTSIDE.TXT\" (pack: "
            "--exclude 'OUTSIDE.TXT')") +
         At(1, 15, "error", "'odd/pipe' is no file (a FIFO); --strict refuses it",
            "FILES \"\" FROM \"odd/\"",
            "leave it out with EXCLUDE \"pipe\" (pack: --exclude 'pipe')") +
         At(1, 15, "error",
            "'odd/real/s[1]*.txt' is no file (a link to nothing); --strict "
            "refuses it",
            "FILES \"\" FROM \"odd/\"",
            "leave it out with EXCLUDE \"real/s\\[1]\\*.txt\" (pack: --exclude "
            "'real/s\\[1]\\*.txt')"),
     2,
     {"--strict"}},
    // --strict: a FILE target DOS would cut is an error; the rest of the build's warnings
    // stay warnings.
    {"LongTargetUnderStrict",
     "FILE \"LONGFILENAME.TXT\" FROM \"a.txt\"\nPERFORM \"ECOH hi\"\n",
     At(1, 6, "error",
        "target name \"LONGFILENAME.TXT\" is not a DOS 8.3 name; --strict refuses it",
        "FILE \"LONGFILENAME.TXT\" FROM \"a.txt\"",
        "DOS installs it as LONGFILE.TXT and the Linux installer keeps it whole: give it an "
        "8.3 name") +
         At(2, 9, "warning",
            "command line starts with none of ECHO, CREATE, WRITE, CLOSE, DOS, INPUT; the "
            "installer ignores it",
            "PERFORM \"ECOH hi\"", "did you mean 'ECHO'?"),
     2,
     {"--strict"}},
    // Keyword errors, a missing source and folder, a warning and a refused target: one
    // build says them all, line by line.
    {"EveryMessageAtOnceInLineOrder",
     "FILE \"LONGERNAME.TXT\" FROM \"nope.txt\"\nFLIE \"A.TXT\" FROM \"a.txt\"\n"
     "FILES \"\" FROM \"nowhere/\"\n" +
         FileLine("aux") + "\n",
     At(1, 6, "warning", "target name \"LONGERNAME.TXT\" is not a DOS 8.3 name",
        "FILE \"LONGERNAME.TXT\" FROM \"nope.txt\"") +
         At(1, 28, "error", "source file 'nope.txt' not found",
            "FILE \"LONGERNAME.TXT\" FROM \"nope.txt\"", "looked for @DIR@/nope.txt") +
         At(2, 1, "error", "unknown keyword 'FLIE'", "FLIE \"A.TXT\" FROM \"a.txt\"",
            "did you mean 'FILE'?") +
         At(3, 15, "error", "source folder 'nowhere' not found", "FILES \"\" FROM \"nowhere/\"",
            "looked for @DIR@/nowhere") +
         At(4, 6, "error", "target \"aux\" names the DOS device AUX" + kDeviceError,
            FileLine("aux"), kDeviceNote),
     2},
};

// GoogleTest finds this function through the namespace of the parameter's type, so it must stay
// beside DiagnosticCase. Without it a failure would print the struct as raw bytes instead of the
// row's name.
void PrintTo(const DiagnosticCase& c, std::ostream* os) {
  *os << c.name;
}

// Has no state of its own; it only ties the parameter type to the test, so that both tables can
// run through one body. What a row needs is made inside the test.
class ScriptDiagnosticsTest : public ::testing::TestWithParam<DiagnosticCase> {};

// Each row gets the whole set of files, whether it reads them or not, so a suggestion or a count
// does not depend on which rows ran before. The checks at the end are all EXPECT, so one failing
// row shows wrong text, wrong status and wrong output together.
TEST_P(ScriptDiagnosticsTest, ReportsAtItsPosition) {
  const DiagnosticCase& c = GetParam();
  TempDir dir;
  WriteFileBytes(dir / "s.vyn", c.script);
  // The source behind FileLine() and most FILE lines. Its lower-case name is needed:
  // SourceInOtherCase asks for A.TXT and must not find it, so the host's file system has to tell
  // letter case apart. It also lies outside odd/, as the target of a link there.
  WriteFileBytes(dir / "a.txt", "a");
  std::filesystem::create_directories(dir / "src");
  // The near miss for SQCFG.CMO, in which two letters are swapped. SQCFG.CMO.BAK is too far from
  // it, so that row expects the path that was looked for and no suggestion.
  WriteFileBytes(dir / "src/SQCFG.COM", "c");
  std::filesystem::create_directories(dir / "tree/sub");
  // Holds a file that must not be counted: the messages on tree/ speak of 5 files, although seven
  // are written below it.
  std::filesystem::create_directories(dir / "tree/.git");
  // Five of these count: A.TXT, Dup.txt, DUP.TXT, longfilename.txt and the one in sub. The hidden
  // file and the one in .git do not appear in any expected message. Of the five, three are
  // refused: Dup.txt, whose DOS name DUP.TXT already has, the long name, and the name with a
  // character outside code page 437. On a file system that ignores case, Dup.txt and DUP.TXT would
  // be one file and the count would be wrong.
  for (const char* name : {"A.TXT", "Dup.txt", "DUP.TXT", "longfilename.txt",
                           "sub/\xE2\x82\xAC.txt", ".hidden", ".git/config"})
    WriteFileBytes(dir / "tree/" + name, "x");
  std::filesystem::create_directories(dir / "hostile/SUB");
  // The folder x and the file X written below are two entries on a case-sensitive host and one
  // name on DOS, which is the clash the hostile tree is there to show.
  std::filesystem::create_directories(dir / "hostile/x");
  // Gives the expected "3 of 5": SUB/nul.txt and aux are device names and X is also a folder's
  // name, while OK.TXT and x/A.TXT can install. The device name in SUB shows that folders below
  // the top are checked too.
  for (const char* name : {"OK.TXT", "SUB/nul.txt", "X", "aux", "x/A.TXT"})
    WriteFileBytes(dir / "hostile/" + name, "x");
  // Collects entries that are not plain files. Five of them must be left out, DANGLE, LINKDIR,
  // LOOP, pipe and the link with pattern characters in its name, while OK.TXT, SAME.TXT and
  // OUTSIDE.TXT are installed.
  std::filesystem::create_directories(dir / "odd/real");
  WriteFileBytes(dir / "odd/real/OK.TXT", "x");
  // Opening a FIFO to read it normally waits until something writes to it, so the build has to
  // recognise the entry by its type; reading it like a file would make the test hang.
  mkfifo((dir / "odd/pipe").c_str(), 0644);
  // The target of a link is stored as text and read from the folder of the link, so this one
  // points to odd/nowhere, which does not exist.
  std::filesystem::create_symlink("nowhere", dir / "odd/DANGLE");
  // Points to itself, so following it never reaches a file and the system reports a loop. The
  // expected text keeps this apart from a link to nothing.
  std::filesystem::create_symlink("LOOP", dir / "odd/LOOP");
  // If this link were followed, the files of real/ would turn up a second time under LINKDIR. The
  // expected warning says that it is not followed.
  std::filesystem::create_symlink("real", dir / "odd/LINKDIR");
  // Stays inside the tree and ends at a regular file, so it must cause no message, even under
  // --strict.
  std::filesystem::create_symlink("real/OK.TXT", dir / "odd/SAME.TXT");
  // Read from odd/, this leads to a.txt in the folder above, outside the tree. The build takes its
  // bytes with a warning, and --strict turns that into an error; both messages show the resolved
  // path, not the text of the link.
  std::filesystem::create_symlink("../a.txt", dir / "odd/OUTSIDE.TXT");
  // The name holds characters that mean something in a pattern. Under --strict the suggested
  // EXCLUDE must match this name alone, so the expected text has a backslash before [ and before
  // *, giving real/s\[1]\*.txt.
  std::filesystem::create_symlink("gone", dir / "odd/real/s[1]*.txt");
  // Written for each row but used only where kForeignStub names it; the expected warning describes
  // it as a DOS executable with no seal record.
  WriteFileBytes(dir / "foreign.exe", MzStub(0));
  std::vector<std::string> args = {"build", "s.vyn", "-o", "SETUP", "--quiet"};
  // Rows that name no stub build a bare package, so they need none. The search compares whole
  // elements, so an option written as one string with its value would not be found and
  // --package-only would be added by mistake.
  if (std::find(c.options.begin(), c.options.end(), "--stub") == c.options.end())
    args.push_back("--package-only");
  args.insert(args.end(), c.options.begin(), c.options.end());
  RunResult r = RunVynpack(dir.path, args);
  std::string err = c.err;
  // The messages show resolved paths, and the folder for temporary files may itself be reached
  // through a link on some hosts. Comparing with the unresolved path would then fail although the
  // output is right.
  const std::string folder = std::filesystem::canonical(dir.path);
  // Replaces every marker, since one row may hold several: SourcesNearExistingOnes has three. The
  // 5 is the length of "@DIR@". Each search starts at the front again, which ends because every
  // pass removes one marker and the folder's path holds none.
  for (size_t at; (at = err.find("@DIR@")) != std::string::npos;) err.replace(at, 5, folder);
  EXPECT_EQ(r.err, err);
  EXPECT_EQ(r.exit_code, c.exit_code);
  // A build that fails must leave no SETUP behind, and one that only warns must still write it.
  // Comparing two truth values checks both directions in one line.
  EXPECT_EQ(Exists(dir / "SETUP"), c.exit_code == 0);
}

// The function turns each row's name into the end of the test name, so a single row can be run
// with a filter, as in Table/ScriptDiagnosticsTest.ReportsAtItsPosition/BadStamp. Without it the
// rows would only have numbers, which move when a row is inserted.
INSTANTIATE_TEST_SUITE_P(Table, ScriptDiagnosticsTest, ::testing::ValuesIn(kCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });
// A second instantiation of the same suite needs a prefix of its own. Because the prefix is part
// of the test name, row names have to be unique only within each table.
INSTANTIATE_TEST_SUITE_P(HostileTargets, ScriptDiagnosticsTest,
                         ::testing::ValuesIn(kHostileTargets),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// pack over a tree with a device name, two names that differ in case only and a file named
// as a folder: every one in one run, named by its path in the tree.
TEST(PackDiagnosticsTest, EveryNameThatCannotInstallInOneRun) {
  TempDir dir;
  // Creates the folder x first, so that the file X and the folder stand side by side, again only
  // on a file system that tells letter case apart.
  std::filesystem::create_directories(dir / "game/x");
  // Six files, of which README.TXT, SETUP.CFG and x/A.TXT can install. The other three are the
  // ones the error must list, each for a reason of its own.
  for (const char* name : {"README.TXT", "SETUP.CFG", "Setup.cfg", "X", "aux", "x/A.TXT"})
    WriteFileBytes(dir / "game/" + name, name);
  RunResult r = RunVynpack(dir.path, {"pack", "game", "-o", "SETUP", "--quiet"});
  const std::string where = "game (default script):7:15";
  // The default script has DOS_NAMES AUTO, which gives long names short ones but does not help
  // against devices and clashes, so those remain errors. SETUP.CFG keeps its name and Setup.cfg,
  // the later of the two, is the one refused.
  EXPECT_EQ(r.err, where +
                       ": error: 3 of 6 files cannot have a DOS name\n"
                       " 7 | FILES \"\" FROM \"game/\" DOS_NAMES AUTO\n"
                       "   |               ^\n" +
                       where + ": note: " + kTreeNote +
                       "\n  game/Setup.cfg: SETUP.CFG is taken by another file"
                       "\n  game/X: X is also the DOS name of the folder game/x"
                       "\n  game/aux: AUX names the DOS device AUX\n");
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_FALSE(Exists(dir / "SETUP"));
}

// pack of a tree with a long name, a device-named file, a case collision and a link out of
// the tree, in one run: the long name gets an 8.3 name (a note), the device name and the
// collision are errors, the link a warning; under --strict the link is an error too.
TEST(PackDiagnosticsTest, LongNameDeviceCaseCollisionAndLinkOutInOneRun) {
  TempDir dir;
  std::filesystem::create_directories(dir / "game/DOCS");
  std::filesystem::create_directories(dir / "outside");
  // These five and the link made below are the "6 files" of the message, so a link to a regular
  // file counts as a file. CON and readme.txt are the two that are refused.
  for (const char* name :
       {"GAME.EXE", "DOCS/Release Notes for version 1.2.txt", "CON", "README.TXT", "readme.txt"})
    WriteFileBytes(dir / "game/" + name, name);
  // Lies beside game/ and not in it, so the only way to it is the link.
  WriteFileBytes(dir / "outside/secret.txt", "secret");
  std::filesystem::create_symlink("../outside/secret.txt", dir / "game/EXTRA.TXT");
  // Resolved for the same reason as in the table test: the message prints the real path of the
  // link's target.
  const std::string folder = std::filesystem::canonical(dir.path);
  const std::string where = "game (default script):7:15";
  // The source line and caret are the same for each message that shows them, because they all
  // point at the one FILES line.
  const std::string line =
      " 7 | FILES \"\" FROM \"game/\" DOS_NAMES AUTO\n"
      "   |               ^\n";
  // A note without source line or caret. The short name takes the first six letters of the long
  // one, RELEAS, then ~1 and the extension after the last dot, so the dot in 1.2 does not matter.
  const std::string renamed = where +
                              ": note: 'game/DOCS/Release Notes for version 1.2.txt' has no DOS "
                              "name and is installed as DOCS\\RELEAS~1.TXT\n";
  // Expected unchanged from both runs: --strict changes how the link is treated, not which names
  // DOS can hold.
  const std::string refused = where + ": error: 2 of 6 files cannot have a DOS name\n" + line +
                              where + ": note: " + kTreeNote +
                              "\n  game/CON: CON names the DOS device CON"
                              "\n  game/readme.txt: README.TXT is taken by another file\n";
  RunResult r = RunVynpack(dir.path, {"pack", "game", "-o", "SETUP", "--quiet"});
  // The order is part of the expectation: first the warning on the link, then the new name, then
  // the refused files.
  EXPECT_EQ(r.err, where +
                       ": warning: 1 file of 'game' is a link to a file out of it, installed "
                       "with that file's bytes\n" +
                       line + where +
                       ": note: check that these belong in the installer:\n  game/EXTRA.TXT -> " +
                       folder + "/outside/secret.txt\n" + renamed + refused);
  // The status comes from the two refused names. The link alone is only a warning here and would
  // let the build succeed, as the row TreeEntriesThatAreNoFiles shows.
  EXPECT_EQ(r.exit_code, 2);
  r = RunVynpack(dir.path, {"pack", "game", "-o", "SETUP", "--quiet", "--strict"});
  // Only the part on the link differs from the first run: it becomes an error with advice on how
  // to leave the file out. The long name stays a note, since it has already been given a name that
  // DOS can hold.
  EXPECT_EQ(r.err, where + ": error: 'game/EXTRA.TXT' is a link to a file out of 'game', " +
                       folder + "/outside/secret.txt; --strict refuses it\n" + line + where +
                       ": note: copy the file into the tree, or leave it out with EXCLUDE "
                       "\"EXTRA.TXT\" (pack: --exclude 'EXTRA.TXT')\n" +
                       renamed + refused);
  EXPECT_EQ(r.exit_code, 2);
  // Checked once, after the second run, as both runs name the same output and both must fail.
  EXPECT_FALSE(Exists(dir / "SETUP"));
}

}  // namespace
}  // namespace vyn::testing
