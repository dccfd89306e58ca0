// vynpack's own words for its command line over CLI11: an option's choices shown plainly in
// the help ("linux|dos|windows") and taken in any letter case, numbers checked against their
// range, and every parse error told as vynpack's message ("vynpack: error: ...", then a note
// naming the command's --help) instead of CLI11's texts.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <utility>
#include <vector>

namespace vyn::pack {

template <typename T>
using Choices = std::vector<std::pair<std::string, T>>;  // in the order the help shows them

// "a, b or c".
std::string ChoiceList(const std::vector<std::string>& names);

// Checks a value against `names` (any letter case): the index of the name, or -1 with
// `error` set to "expected a, b or c, not 'x'".
int FindChoice(const std::string& value, const std::vector<std::string>& names, std::string& error);

// `option` takes one of the names of `choices`; the help shows them as "a|b|c".
template <typename T>
CLI::Option* TakeChoice(CLI::Option* option, const Choices<T>& choices) {
  std::vector<std::string> names;
  std::vector<std::string> values;
  for (const auto& [name, value] : choices) {
    names.push_back(name);
    values.push_back(std::to_string(static_cast<int>(value)));
  }
  std::string shown;
  for (const std::string& name : names) shown += (shown.empty() ? "" : "|") + name;
  option->type_name(shown);
  return option->transform(CLI::Validator(
      [names, values](std::string& value) {
        std::string error;
        const int found = FindChoice(value, names, error);
        if (found >= 0) value = values[static_cast<size_t>(found)];
        return error;
      },
      ""));
}

// The same for words that stand for themselves (the method keywords); the value is kept in
// the letter case of the name.
CLI::Option* TakeWord(CLI::Option* option, const std::vector<std::string>& words);

// A whole number from `low` to `high`, shown in the help as `type`; an error says
// "expected `what`, not 'x'".
CLI::Option* TakeNumber(CLI::Option* option, long low, long high, const std::string& type,
                        const std::string& what);

// The help's own words: COMMAND and "Commands:" for CLI11's SUBCOMMAND and "Subcommands:",
// "Arguments:" for "Positionals:". Called once every command is added.
void UseOwnLabels(CLI::App& app);

// Writes the parse error `e` of `app` in vynpack's words (help and version as CLI11 shows
// them); the exit status.
int ReportParseError(const CLI::App& app, const CLI::ParseError& e, int argc, char** argv);

}  // namespace vyn::pack
