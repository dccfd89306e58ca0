// The script parser: one instruction a line, a keyword per opcode of the table, operands
// converted to the code page. FILE takes FROM "source" and the options TIME, METHOD and
// AS_IS, FILES the first two and DOS_NAMES and EXCLUDE; CODEPAGE n chooses the code page of
// the lines that follow it; UNINSTALLER, anywhere, asks for the uninstaller.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "build/did_you_mean.h"
#include "build/script.h"
#include "build/script_lexer.h"
#include "codec/encode/block_encoder.h"
#include "extract/file_record_layout.h"
#include "platform/common/ascii_case.h"
#include "script/opcodes.h"
#include "shared/code_page_text.h"
#include "shared/method_keyword.h"

namespace vyn::pack {
namespace {

constexpr size_t kLongestString = 511;                           // a 512-byte buffer
constexpr size_t kLongestTarget = extract::kTargetPathSize - 1;  // 259
constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

// The cast to unsigned char is needed because toupper is undefined for negative values, which
// bytes from 128 up are where char is signed.
std::string Upper(std::string word) {
  for (char& c : word) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return word;
}

// The tokens of one line with a cursor that the parse functions below share: each takes what it
// needs and leaves next on the first token it did not use. d and page are references, so both must
// outlive the parser.
struct LineParser {
  std::vector<Token> tokens;
  size_t next = 0;
  SourcePosition end_of_line;
  Diagnostics& d;
  const CodePage& page;

  bool AtEnd() const { return next >= tokens.size(); }
  // At the end of the line this is the column after its last byte, so a missing operand is
  // reported where it should have stood.
  SourcePosition Here() const { return AtEnd() ? end_of_line : tokens[next].at; }
  bool NextIsText() const { return !AtEnd() && tokens[next].kind != TokenKind::kWord; }

  // A text operand: strings and character tokens side by side, in the code page.
  std::optional<std::string> Text(const std::string& what) {
    // An empty string "" still counts as text and gives an empty operand; nullopt means that an
    // error was reported.
    if (!NextIsText()) {
      d.Error(Here(), "expected " + what);
      return std::nullopt;
    }
    std::string bytes;
    bool ok = true;
    for (; NextIsText(); ++next) {
      const Token& t = tokens[next];
      if (t.kind == TokenKind::kCharacter) {
        // The byte goes in as it is, past the code page: #130 is stored as byte 130 whatever page
        // is in force.
        bytes += static_cast<char>(t.byte);
        continue;
      }
      // The call stands before ok so that it also runs after a failure; each string of the operand
      // then reports its own first bad character.
      ok = AppendConverted(t, bytes) && ok;
    }
    if (!ok) return std::nullopt;
    return bytes;
  }

  // Converts one UTF-8 character at a time to one byte of the code page, stopping at the first
  // that has none. Only string tokens may come here, since the lexer fills columns for no other
  // kind.
  bool AppendConverted(const Token& t, std::string& bytes) {
    for (size_t i = 0; i < t.text.size();) {
      // The minimum keeps a sequence that is cut short at the end of the string from reaching past
      // it.
      const size_t length =
          std::min(Utf8SequenceLength(static_cast<unsigned char>(t.text[i])), t.text.size() - i);
      const std::string_view character(t.text.data() + i, length);
      const std::optional<char> byte = page.Encode(character);
      if (!byte) {
        // i is the offset of the character's first byte, and columns has one entry for each byte
        // of text, so this is its place in the script line.
        d.Error({t.at.line, t.columns[i]}, "the character '" + std::string(character) +
                                               "' is not in code page " +
                                               std::to_string(page.number()));
        return false;
      }
      bytes += *byte;
      i += length;
    }
    return true;
  }

  // Moves on only when it succeeds. A caller that wants to report the word's value has to take
  // Here() before the call, or look at tokens[next - 1] after it.
  std::optional<std::string> Word(const std::string& what) {
    if (AtEnd() || tokens[next].kind != TokenKind::kWord) {
      d.Error(Here(), "expected " + what);
      return std::nullopt;
    }
    return tokens[next++].text;
  }

  bool ExpectEnd() {
    if (AtEnd()) return true;
    const Token& t = tokens[next];
    d.Error(t.at, t.kind == TokenKind::kWord ? "unexpected '" + t.text + "'" : "unexpected text");
    return false;
  }
};

// Used only to suggest a spelling. The first three are handled by ParseLine itself before it looks
// into the opcode table, so another keyword of that sort has to be added here too.
std::vector<std::string> Keywords() {
  std::vector<std::string> keywords = {"CODEPAGE", "FILES", "UNINSTALLER"};
  for (uint16_t op = 0; op < script::kOpcodeCount; ++op) {
    keywords.emplace_back(script::kOpcodeTable[op].name);
  }
  return keywords;
}

// Counts bytes after conversion, not those of the script: a letter that takes two bytes in UTF-8
// counts as one. A length equal to the limit passes, so a string of 511 bytes is accepted and one
// of 512 is refused.
bool CheckLength(const std::string& bytes, size_t longest, const char* what, SourcePosition at,
                 Diagnostics& d) {
  if (bytes.size() <= longest) return true;
  d.Error(at, std::string(what) + " of " + std::to_string(bytes.size()) +
                  " bytes is longer than the " + std::to_string(longest) + " the installer holds");
  return false;
}

bool ParseStamp(LineParser& p, Instruction& in) {
  // A character token counts as text too, so the kind is tested as well; NextIsText comes first
  // because it rules out an index past the last token.
  if (!p.NextIsText() || p.tokens[p.next].kind != TokenKind::kString) {
    p.d.Error(p.Here(), "expected a stamp \"YYYY-MM-DD HH:MM:SS\" after TIME");
    return false;
  }
  const Token& t = p.tokens[p.next++];
  const std::optional<StampFields> fields = ParseStampText(t.text);
  // Text that does not parse and fields that cannot be joined into a DOS stamp both end as an
  // empty stamp, with one message for the two.
  std::optional<DosDateTime> stamp = fields ? JoinStamp(*fields) : std::nullopt;
  if (!stamp) {
    p.d.Error(t.at, "bad stamp \"" + t.text + "\": expected \"YYYY-MM-DD HH:MM:SS\", 1980 to 2107");
    return false;
  }
  // fields holds a value here, since a stamp can only come from parsed fields. A date that is not
  // in the calendar is only a warning, and the stamp is kept.
  if (!IsCalendarStamp(*fields))
    p.d.Warning(t.at, "stamp \"" + t.text + "\" is no real date; stored as written");
  in.stamp = stamp;
  return true;
}

bool ParseMethod(LineParser& p, Instruction& in) {
  // Taken before Word moves the cursor, so that the error points at the method and not at what
  // follows it.
  const SourcePosition value_at = p.Here();
  const std::optional<std::string> value = p.Word("a method: " + MethodKeywordList());
  if (!value) return false;
  in.method = ParseMethodKeyword(*value);
  if (!in.method) {
    p.d.Error(value_at, "unknown method '" + *value + "': expected " + MethodKeywordList());
    return false;
  }
  return true;
}

// FILES only: DOS_NAMES AUTO or STRICT, EXCLUDE "pattern".
bool ParseTreeOption(LineParser& p, const std::string& option, Instruction& in) {
  // ParseFileOptions calls this for DOS_NAMES and EXCLUDE only, so whatever is not DOS_NAMES is
  // handled below as EXCLUDE. A further option needs a branch of its own here.
  if (option == "DOS_NAMES") {
    const SourcePosition value_at = p.Here();
    const std::optional<std::string> value = p.Word("AUTO or STRICT after DOS_NAMES");
    if (!value) return false;
    if (Upper(*value) != "AUTO" && Upper(*value) != "STRICT") {
      p.d.Error(value_at, "unknown DOS_NAMES '" + *value + "': expected AUTO or STRICT",
                DidYouMean(Upper(*value), {"AUTO", "STRICT"}));
      return false;
    }
    // STRICT sets the flag back to false, so of several DOS_NAMES on a line the last one counts.
    in.short_names = Upper(*value) == "AUTO";
    return true;
  }
  if (p.AtEnd() || p.tokens[p.next].kind != TokenKind::kString) {
    p.d.Error(p.Here(), "expected a pattern after EXCLUDE, a string such as \"*.bak\"");
    return false;
  }
  // Patterns add up over repeated EXCLUDE options. They stay in UTF-8, without conversion to the
  // code page, because they are matched against host paths.
  in.excluded.push_back(p.tokens[p.next++].text);
  return true;
}

// FILE only: AS_IS, which keeps a console text's bytes; any other file is installed as it
// is anyway, so there it only earns a warning.
void ParseAsIs(LineParser& p, SourcePosition at, Instruction& in) {
  // Relies on ParseFile having stored the target in in.operand before it reads the options.
  in.as_is = true;
  if (!platform::EqualsIgnoringCase(in.operand.c_str(), "CON"))
    p.d.Warning(at, "AS_IS changes nothing here: only a console text (FILE \"CON\") is converted",
                "every other file is installed with its bytes as they are");
}

// Reads options in whatever order they come until the line ends, so its callers need no ExpectEnd.
// A repeated TIME or METHOD replaces the earlier value.
bool ParseFileOptions(LineParser& p, Instruction& in) {
  // This list feeds the spelling suggestion and the text below the error message; a new option has
  // to go into both and into the chain of branches.
  const std::vector<std::string> options =
      in.tree ? std::vector<std::string>{"TIME", "METHOD", "DOS_NAMES", "EXCLUDE"}
              : std::vector<std::string>{"TIME", "METHOD", "AS_IS"};
  const std::string expected =
      in.tree ? "TIME, METHOD, DOS_NAMES or EXCLUDE" : "TIME, METHOD or AS_IS";
  while (!p.AtEnd()) {
    const SourcePosition at = p.Here();
    const std::optional<std::string> option = p.Word(expected);
    if (!option) return false;
    const std::string word = Upper(*option);
    bool ok = true;
    if (word == "TIME") {
      ok = ParseStamp(p, in);
    } else if (word == "METHOD") {
      ok = ParseMethod(p, in);
    } else if (in.tree && (word == "DOS_NAMES" || word == "EXCLUDE")) {
      ok = ParseTreeOption(p, word, in);
    } else if (!in.tree && word == "AS_IS") {
      ParseAsIs(p, at, in);
    } else {
      // An option that belongs to the other keyword gets a note saying so instead of a spelling
      // suggestion: DOS_NAMES after FILE is pointed to FILES, and AS_IS after FILES to FILE "CON".
      const bool tree_option = word == "DOS_NAMES" || word == "EXCLUDE";
      p.d.Error(at, "unexpected '" + *option + "': expected " + expected,
                tree_option       ? word + " is an option of FILES"
                : word == "AS_IS" ? "AS_IS is an option of FILE \"CON\", a console text"
                                  : DidYouMean(word, options));
      ok = false;
    }
    if (!ok) return false;
  }
  return true;
}

// Reads the target, FROM, the source and the options in that order. On failure the instruction may
// be half filled, and ParseLine drops it.
bool ParseFile(LineParser& p, Instruction& in) {
  in.operand_at = p.Here();
  std::optional<std::string> target = p.Text("the target name, a string");
  if (!target || !CheckLength(*target, kLongestTarget, "target name", in.operand_at, p.d))
    return false;
  in.operand = *target;
  // Kept with the record because a later CODEPAGE line may change the page before a console text
  // is converted.
  in.code_page = p.page.number();
  const std::optional<std::string> from = p.Word("FROM and the source file");
  if (!from) return false;
  if (Upper(*from) != "FROM") {
    // Word has already stepped past the wrong word, so it is the token before next.
    p.d.Error(p.tokens[p.next - 1].at, "expected FROM and the source file, not '" + *from + "'",
              DidYouMean(Upper(*from), {"FROM"}));
    return false;
  }
  // The source is a host path: it stays in UTF-8 and may not be built from character tokens. Only
  // one string is taken; a second one beside it would be refused by ParseFileOptions, which
  // expects a word.
  if (p.AtEnd() || p.tokens[p.next].kind != TokenKind::kString) {
    p.d.Error(p.Here(), "expected the source file, a string");
    return false;
  }
  in.source_at = p.Here();
  in.source = p.tokens[p.next++].text;
  return ParseFileOptions(p, in);
}

// FILES "DEST\" FROM "folder/" or FROM "folder/*.TXT", with the options of FILE and its own.
bool ParseFiles(LineParser& p, Instruction& in) {
  // A FILES line is held as an OP_FILE with tree set, so code that handles FILE records must test
  // tree until ExpandTrees has replaced the line.
  in.tree = true;
  in.opcode = script::OP_FILE;
  in.code_page = p.page.number();
  in.operand_at = p.Here();
  std::optional<std::string> folder = p.Text("the target folder, a string such as \"DATA\\\"");
  if (!folder) return false;
  // Names found in the source are put below this folder, hence the backslash: "DATA\" and "" pass,
  // "DATA" does not.
  if (!folder->empty() && !folder->ends_with('\\')) {
    p.d.Error(in.operand_at, "the target folder of FILES must end with a backslash",
              "write \"" + *folder + "\\\", or \"\" for the destination itself");
    return false;
  }
  in.operand = *folder;
  const std::optional<std::string> from = p.Word("FROM and the source folder");
  if (!from) return false;
  // A wrong word, a missing source and a source that is no string share one message, placed at the
  // word just read. AtEnd has to be tested before the token is looked at.
  if (Upper(*from) != "FROM" || p.AtEnd() || p.tokens[p.next].kind != TokenKind::kString) {
    p.d.Error(p.tokens[p.next - 1].at, "expected FROM and the source folder or pattern, a string");
    return false;
  }
  in.source_at = p.Here();
  in.source = p.tokens[p.next++].text;
  return ParseFileOptions(p, in);
}

// The index in the table is the opcode itself, so the order of the table matters. The comparison
// is exact and expects an upper-cased keyword.
std::optional<uint16_t> FindOpcode(const std::string& keyword) {
  for (uint16_t op = 0; op < script::kOpcodeCount; ++op) {
    if (keyword == script::kOpcodeTable[op].name) return op;
  }
  return std::nullopt;
}

// Changes the page for the lines that follow. After an error the page in force before stays, so
// later lines are still converted and checked.
bool ParseCodePageLine(LineParser& p, Script& script, std::optional<CodePage>& page) {
  const SourcePosition at = p.Here();
  const std::optional<std::string> word = p.Word("a code page number, such as 437 or 850");
  if (!word) return false;
  // At most five digits keeps std::stoi within the range of int, and testing each character first
  // keeps it from throwing.
  const bool digits = !word->empty() && word->size() <= 5 &&
                      std::all_of(word->begin(), word->end(), [](char c) { return isdigit(c); });
  std::optional<CodePage> opened = digits ? CodePage::Open(std::stoi(*word)) : std::nullopt;
  if (!opened) {
    p.d.Error(at, "unknown code page '" + *word + "'");
    return false;
  }
  // Checked before anything is stored, so that a line with something after the number changes
  // neither the script nor the page.
  if (!p.ExpectEnd()) return false;
  // The number has to be read before opened is moved from on the next line.
  script.code_page = opened->number();
  page = std::move(opened);
  return true;
}

// Parses one line and adds at most one instruction, only once the whole line has proved good. It
// returns nothing: the caller sees a failure by the error count in d.
void ParseLine(std::string_view line, int number, Script& script, std::optional<CodePage>& page,
               Diagnostics& d) {
  // page must hold a value here; ParseScriptText makes sure of that before its first line.
  LineParser p{{}, 0, {number, static_cast<int>(line.size()) + 1}, d, *page};
  // A line with a lexical error is dropped whole, even when good tokens precede the error. An
  // empty line or a comment ends here too, without a message.
  if (!LexLine(line, number, p.tokens, d) || p.AtEnd()) return;
  const SourcePosition at = p.Here();
  const std::optional<std::string> word = p.Word("a keyword");
  if (!word) return;
  const std::string keyword = Upper(*word);
  if (keyword == "CODEPAGE") {
    ParseCodePageLine(p, script, page);
    return;
  }
  if (keyword == "UNINSTALLER") {
    if (p.ExpectEnd()) script.uninstaller = at;
    return;
  }
  Instruction in;
  in.at = at;
  if (keyword == "FILES") {
    if (ParseFiles(p, in)) script.instructions.push_back(std::move(in));
    return;
  }
  const std::optional<uint16_t> opcode = FindOpcode(keyword);
  if (!opcode) {
    d.Error(at, "unknown keyword '" + *word + "'", DidYouMean(keyword, Keywords()));
    return;
  }
  in.opcode = *opcode;
  const script::OperandKind kind = script::kOpcodeTable[*opcode].operand;
  // The operand kind in the table decides what may follow the keyword. ParseFile reads to the end
  // of the line itself, while the other two kinds need ExpectEnd to refuse leftovers.
  if (kind == script::OperandKind::kFileRecord) {
    if (!ParseFile(p, in)) return;
  } else if (kind == script::OperandKind::kString) {
    in.operand_at = p.Here();
    const std::optional<std::string> text = p.Text("a string after " + keyword);
    if (!text || !CheckLength(*text, kLongestString, "string", in.operand_at, d) || !p.ExpectEnd())
      return;
    in.operand = *text;
  } else if (!p.ExpectEnd()) {
    return;
  }
  script.instructions.push_back(std::move(in));
}

}  // namespace

// Goes on after a bad line, so one run reports the errors of all lines. The code page starts as
// the default and is carried from line to line in page.
Script ParseScriptText(const std::string& text, const std::string& path, Diagnostics& d) {
  Script script;
  script.path = path;
  const size_t slash = path.rfind('/');
  // "dir/setup.txt" gives "dir", a bare "setup.txt" gives ".", and "/setup.txt" keeps its slash,
  // since an empty folder would not name the root.
  script.folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  std::optional<CodePage> page = CodePage::Open(kDefaultCodePage);
  if (!page) {
    d.Error("the C library has no conversion to code page 437");
    return script;
  }
  std::string_view rest(text);
  if (rest.starts_with(kUtf8ByteOrderMark)) rest.remove_prefix(sizeof kUtf8ByteOrderMark - 1);
  d.SetSource(rest);
  for (int number = 1; !rest.empty(); ++number) {
    // The last line may have no newline; find then gives npos and the minimum turns it into the
    // rest of the text.
    const size_t end = std::min(rest.find('\n'), rest.size());
    std::string_view line = rest.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    // Comparing the counts marks the script incomplete for errors but not for warnings.
    const int errors_before = d.errors();
    ParseLine(line, number, script, page, d);
    if (d.errors() != errors_before) script.complete = false;
    // Skips the newline as well. For a last line without one, end + 1 would lie past the end,
    // which remove_prefix does not allow.
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return script;
}

// When the file cannot be read or decoded, the result has no instructions but complete is still
// true, so a caller has to look at d.errors() to tell it from an empty script.
Script ParseScriptFile(const std::string& path, Diagnostics& d, const std::string& encoding) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    d.Error("cannot read the script");
    return Script{path, ".", 0, true, {}, {}};
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::optional<std::string> text = ScriptTextAsUtf8(bytes.str(), encoding, d);
  if (!text) return Script{path, ".", 0, true, {}, {}};
  return ParseScriptText(*text, path, d);
}

}  // namespace vyn::pack
