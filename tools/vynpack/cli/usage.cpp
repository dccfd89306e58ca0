// The command line's texts: choices and numbers checked with vynpack's messages, and
// CLI11's parse errors, told by their kind, in vynpack's words.
#include "cli/usage.h"

#include <algorithm>
#include <cctype>

#include "build/did_you_mean.h"
#include "shared/diagnostics.h"

namespace vyn::pack {
namespace {

// Gives options checked words and numbers, and turns CLI11's parse errors into an error line and
// notes. TakeWord and TakeNumber attach validators whose returned text, empty for a good value,
// becomes a CLI11 error. ReportParseError lets Translated pick the wording by exception type and
// by pieces of CLI11's message, so the phrases searched for must match what CLI11 writes. Lower is
// the case folding FindChoice compares with; its cast to unsigned char is needed because tolower
// is undefined for most negative values.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return text;
}

// The part of CLI11's "NAME: text" before the colon, or all of it.
std::string NameIn(const std::string& what) {
  return what.substr(0, std::min(what.find(": "), what.size()));
}

// The subcommand that was given, or the program itself.
const CLI::App& GivenCommand(const CLI::App& app) {
  // Without a filter get_subcommands lists just the commands that were parsed, so this returns the
  // first of them or, on an empty list, falls through to app.
  for (const CLI::App* sub : app.get_subcommands()) return *sub;
  return app;
}

std::string CommandName(const CLI::App& app, const CLI::App& command) {
  return &command == &app ? app.get_name() : app.get_name() + " " + command.get_name();
}

// The dashes are put back because the mistyped option is compared with its dashes on; positionals
// have neither long nor short names and add nothing.
std::vector<std::string> OptionNames(const CLI::App& command) {
  std::vector<std::string> names;
  for (const CLI::Option* option : command.get_options()) {
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    for (const std::string& name : option->get_snames()) names.push_back("-" + name);
  }
  return names;
}

std::vector<std::string> CommandNames(const CLI::App& app) {
  std::vector<std::string> names;
  // The filter accepts every command, so the names are listed even when none was parsed.
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
    names.push_back(sub->get_name());
  return names;
}

struct Message {
  std::string error;
  std::string note;  // a likely fix, or empty
};

// The arguments CLI11 found no place for (it lists them last first): the first option no
// one knows, else the first word too many.
Message Extras(const CLI::App& command, const std::string& what) {
  std::vector<std::string> arguments;
  std::string rest = what.substr(std::min(what.find(": ") + 2, what.size()));
  // Putting each word in front undoes CLI11's order: "b --foo" becomes the list "--foo", "b". The
  // last word has no space after it and is added below the loop.
  for (size_t space; (space = rest.find(' ')) != std::string::npos; rest.erase(0, space + 1))
    arguments.insert(arguments.begin(), rest.substr(0, space));
  arguments.insert(arguments.begin(), rest);
  for (const std::string& argument : arguments) {
    if (!argument.starts_with('-')) continue;
    // Cuts a value off, so that "--levl=fast" is reported and looked up as "--levl".
    const std::string option = argument.substr(0, argument.find('='));
    return {"unknown option '" + option + "'", DidYouMean(option, OptionNames(command))};
  }
  return {"unexpected argument '" + arguments.front() + "'", ""};
}

// No command, or a word that is none, or an option before any command.
Message NoCommand(const CLI::App& app, int argc, char** argv) {
  // Both paths through the body return, so argv[1] alone decides; the loop is passed over only
  // when there are no arguments.
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word.starts_with('-')) {
      return {"unknown option '" + word + "' before the command",
              "the command comes first (" + ChoiceList(CommandNames(app)) + "), then its options"};
    }
    return {"unknown command '" + word + "': expected " + ChoiceList(CommandNames(app)),
            DidYouMean(word, CommandNames(app))};
  }
  return {"no command given: expected " + ChoiceList(CommandNames(app)), ""};
}

template <typename Kind>
bool Is(const CLI::ParseError& e) {
  return dynamic_cast<const Kind*>(&e) != nullptr;
}

Message Translated(const CLI::App& app, const CLI::ParseError& e, int argc, char** argv) {
  const std::string what = e.what();
  // Comes before the general RequiredError test, which would report "A subcommand" as a missing
  // argument.
  if (Is<CLI::RequiredError>(e) && what.starts_with("A subcommand"))
    return NoCommand(app, argc, argv);
  if (Is<CLI::RequiredError>(e))
    return {NameIn(what.substr(0, what.find(" is required"))) + " is missing", ""};
  if (Is<CLI::ExtrasError>(e)) return Extras(GivenCommand(app), what);
  // "At Most" marks too many values; the ArgumentMismatch errors left after this test are told as
  // a missing value.
  if (Is<CLI::ArgumentMismatch>(e) && what.find("At Most") != std::string::npos)
    return {NameIn(what) + " is given more than once", ""};
  if (Is<CLI::ArgumentMismatch>(e)) return {NameIn(what) + " needs a value", ""};
  const size_t excludes = what.find(" excludes ");
  if (Is<CLI::ExcludesError>(e) && excludes != std::string::npos) {
    // 10 is the length of " excludes ", so the second part starts at the other option's name.
    return {what.substr(0, excludes) + " and " + what.substr(excludes + 10) +
                " cannot be given together",
            ""};
  }
  return {what, ""};  // our own validators' texts, "--option: expected ..."
}

}  // namespace

std::string ChoiceList(const std::vector<std::string>& names) {
  std::string list;
  for (size_t i = 0; i < names.size(); ++i) {
    list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  }
  return list;
}

int FindChoice(const std::string& value, const std::vector<std::string>& names,
               std::string& error) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (Lower(value) == Lower(names[i])) return static_cast<int>(i);
  }
  error = "expected " + ChoiceList(names) + ", not '" + value + "'";
  return -1;
}

CLI::Option* TakeWord(CLI::Option* option, const std::vector<std::string>& words) {
  std::string shown;
  for (const std::string& word : words) shown += (shown.empty() ? "" : "|") + word;
  option->type_name(shown);
  return option->transform(CLI::Validator(
      [words](std::string& value) {
        std::string error;
        const int found = FindChoice(value, words, error);
        // Restores the listed spelling: with "fast" in words, "FAST" is stored as "fast", so later
        // code need not fold case.
        if (found >= 0) value = words[static_cast<size_t>(found)];
        return error;
      },
      ""));
}

CLI::Option* TakeNumber(CLI::Option* option, long low, long high, const std::string& type,
                        const std::string& what) {
  option->type_name(type);
  return option->check(CLI::Validator(
      [low, high, what](std::string& value) {
        // Nine digits fit even a 32-bit long, so stol cannot overflow. Signs, blanks and an empty
        // value become -1, which is refused as long as low is 0 or more.
        const bool digits = !value.empty() && value.size() <= 9 &&
                            std::all_of(value.begin(), value.end(), [](char c) {
                              return isdigit(static_cast<unsigned char>(c));
                            });
        const long number = digits ? std::stol(value) : -1;
        return number >= low && number <= high ? std::string()
                                               : "expected " + what + ", not '" + value + "'";
      },
      ""));
}

void UseOwnLabels(CLI::App& app) {
  app.get_formatter()->label("SUBCOMMAND", "COMMAND");
  app.get_formatter()->label("Positionals", "Arguments");
  for (CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) {
    command->group("Commands");
    command->get_formatter()->label("Positionals", "Arguments");
  }
}

int ReportParseError(const CLI::App& app, const CLI::ParseError& e, int argc, char** argv) {
  // --help and --version arrive as parse errors with the Success code, and app.exit prints their
  // text.
  if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
    const int status = app.exit(e);  // --help, --version
    return status == 0 ? kExitOk : kExitUsage;
  }
  const Message message = Translated(app, e, argc, argv);
  Diagnostics d(app.get_name());
  d.Error(message.error);
  if (!message.note.empty()) d.Note(message.note);
  // Comparing addresses tells whether a command was given: the note points to "vynpack build
  // --help" for options, or to "vynpack --help" for the commands.
  d.Note("'" + CommandName(app, GivenCommand(app)) + " --help' lists " +
         (&GivenCommand(app) == &app ? "the commands" : "its options"));
  return kExitUsage;
}

}  // namespace vyn::pack
