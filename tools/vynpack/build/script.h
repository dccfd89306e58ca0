// A parsed installation script: the instructions in their order, each with the place it
// was written at, its operand already in the package's bytes (code page applied), and for
// a FILE its source, stamp and method.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/diagnostics.h"
#include "shared/dos_stamp.h"

namespace vyn::pack {

// A DOS name: at most 8 characters, then a dot and at most 3.
inline constexpr size_t kDosBaseName = 8;
inline constexpr size_t kDosExtension = 3;

struct Instruction {
  uint16_t opcode = 0;
  SourcePosition at;          // the keyword
  std::string operand;        // string operand or target name, as stored
  SourcePosition operand_at;  // its first token
  // OP_FILE only.
  std::string source;  // as written, relative to the script's folder
  SourcePosition source_at;
  std::optional<DosDateTime> stamp;  // TIME; else taken from the source
  std::optional<int> method;         // METHOD; else the command line's
  // FILE "CON": AS_IS keeps the source's bytes; else the text as shown, converted to the
  // code page with CR LF line ends (ConvertConsoleTexts), once it is converted.
  bool as_is = false;
  std::optional<std::string> console_bytes;
  // FILES: `operand` is the target folder ("" or ending in a backslash), `source` a
  // folder (taken whole) or a pattern; replaced by FILE records before the checks.
  bool tree = false;
  int code_page = 437;                // FILES: of the names it gives; FILE "CON": of the text shown
  bool short_names = false;           // FILES: DOS_NAMES AUTO, an 8.3 name for a name that is none
  std::vector<std::string> excluded;  // FILES: EXCLUDE patterns, of host paths in the tree
  bool generated = false;  // made by vynpack (a FILES record, a folder line), not written
};

struct Script {
  std::string path;      // as named on the command line, for messages
  std::string folder;    // sources are relative to it
  int code_page = 0;     // the last CODEPAGE line, 0 when there was none
  bool complete = true;  // false when a line could not be parsed (and is missing here)
  std::vector<Instruction> instructions;
  std::optional<SourcePosition> uninstaller;  // an UNINSTALLER line
};

// Reads and parses `path`; errors and warnings go to `diagnostics`. The script is complete
// only when diagnostics.errors() is 0. `encoding` names the code page of an 8-bit script
// ("cp437"); empty for UTF-8, or for a script whose first line is CODEPAGE.
Script ParseScriptFile(const std::string& path, Diagnostics& diagnostics,
                       const std::string& encoding = "");
Script ParseScriptText(const std::string& text, const std::string& path, Diagnostics& diagnostics);

// The script's bytes as the UTF-8 text the parser reads (script_source.cpp): cut at a
// Ctrl-Z, decoded from `encoding`, or from the code page of a CODEPAGE first line when the
// bytes are not UTF-8; otherwise they must be UTF-8. Empty after an error (reported).
std::optional<std::string> ScriptTextAsUtf8(std::string_view bytes, const std::string& encoding,
                                            Diagnostics& diagnostics);
// "cp437" or "437" as a code page number.
std::optional<int> ParseEncodingName(const std::string& name);

// Checks across instructions and against the file system: labels, names, command lines,
// sources. Run after parsing. `strict` (--strict) makes an error of a FILE target that is
// no DOS 8.3 name, which DOS cuts and the Linux installer keeps whole.
void CheckScript(const Script& script, Diagnostics& diagnostics, bool strict = false);

// Replaces every FILES line by one FILE record per source file, in sorted order, but for
// those its EXCLUDE patterns match; every name that cannot be a DOS name is reported, or
// under DOS_NAMES AUTO a long one gets an 8.3 name and a note (tree_expansion.cpp). The
// entries of a tree that are no files, and links to files out of it, are named in warnings,
// or each in an error when `strict` (--strict).
void ExpandTrees(Script& script, Diagnostics& diagnostics, bool strict = false);

// Converts the source of every FILE "CON" without AS_IS into the bytes the console shows
// (console_text.cpp): UTF-8 to the record's code page, LF line ends to CR LF, a byte-order
// mark dropped, the text ended at a Ctrl-Z. A character the code page lacks is an error in
// the text's own file:line:col; a source that cannot be read is left to CheckScript. The
// number of errors.
int ConvertConsoleTexts(Script& script, const Diagnostics& script_messages);

// The path of a FILE's source: as written when absolute, else below the script's folder.
std::string SourcePath(const Script& script, const Instruction& in);

// Puts before each FILE in a folder the command lines that make its folders, parents
// first, each folder once where it is known to exist (folder_creation.cpp). Only for a
// stub that does not make a target's folders itself.
void AddFolderLines(Script& script, Diagnostics& diagnostics);

// Puts before each END, and at the end of a script that does not end with one, the command
// lines that write UNINSTAL.BAT in the destination: a batch file that deletes every file
// installed so far, then the folders their names hold, deepest first, then itself
// (uninstaller.cpp). For UNINSTALLER in the script or --uninstaller.
void AddUninstaller(Script& script, Diagnostics& diagnostics);

// The name in `path`'s folder that equals its last part but for letter case, or empty.
std::string NameInOtherCase(const std::string& path);

// The note on a source (FROM, relative to `folder`) that was not found: the name on disk
// when only the letter case of its last part differs, else the nearest existing path as
// "did you mean", else the path looked for.
std::string NotFoundNote(const std::string& folder, const std::string& source, bool want_folder);

// A byte a DOS name may hold: a letter, a digit, a byte from 128 up or one of !#$%&'()-@^_`{}~.
bool IsDosNameCharacter(unsigned char c);

// Every part between backslashes is a DOS 8.3 name.
bool IsDosPath(const std::string& name);

// What makes a target impossible to install wherever it stands (target_checks.cpp): a
// drive, a leading backslash, a '..' part, a part that names a DOS device. `what` starts
// the message ("target", "target folder"). Empty for a target that can be installed.
struct TargetProblem {
  std::string message;
  std::string note;
};
std::optional<TargetProblem> FindTargetProblem(const std::string& target, const std::string& what);

// A part of a target as DOS names it (target_trimming.cpp): the dots and blanks at its
// end and the blanks before its extension dropped ("README." README, "NAME .TXT" NAME.TXT);
// "." and ".." as they are. TrimmedForDos does so to each part of a target.
std::string TrimmedPart(const std::string& part);
std::string TrimmedForDos(const std::string& target);

// Gives each FILE target and FILES target folder written with such dots or blanks the name
// DOS makes of it, with a note; one that FindTargetProblem refuses is left as written.
void TrimTargets(Script& script, Diagnostics& diagnostics);

// The DOS device a part of `target` names (AUX for "SUB\aux.txt", "nul .txt"), or empty.
std::string DeviceIn(const std::string& target);

// The name DOS gives `target`: letters upper-cased, and each part cut to 8 characters, a
// dot and 3, as DOS cuts a longer name it is given ("LONGNAME1.TEXT" is LONGNAME.TEX).
std::string DosForm(const std::string& target);

// The targets of the FILE records (part of CheckScript): the problems above, names that
// are not DOS 8.3 names, and two targets in one folder (of one destination, or of two known
// at build time to be the same) that are the same DOS name or a file and a folder of it. `strict`:
// a name that is no 8.3 name is an error.
void CheckTargets(const Script& script, Diagnostics& diagnostics, bool strict = false);

// The destination and its paths (destination_checks.cpp); part of CheckScript.
void CheckDestinations(const Script& script, Diagnostics& diagnostics);

}  // namespace vyn::pack
