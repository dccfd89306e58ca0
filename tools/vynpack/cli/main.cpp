// vynpack's command line: build, pack, list, test, extract and decompile, parsed with CLI11.
// Usage errors exit with 2 after a message in vynpack's words (cli/usage.h); --help and
// --version with 0.
#include <CLI/CLI.hpp>
#include <thread>

#include "build/build_commands.h"
#include "cli/usage.h"
#include "inspect/inspect_commands.h"
#include "shared/diagnostics.h"
#include "shared/method_keyword.h"

namespace {

using namespace vyn::pack;

// Declares the subcommands and their options to CLI11, which writes the parsed values straight
// into command structs and strings that main owns. main sets the defaults, adds the commands,
// parses, and then calls the Run function of the command given; parse errors go to
// ReportParseError instead. Choice tables such as this one pair the word on the command line with
// the value to store: TakeChoice turns the word into the value's number, which CLI11 reads back
// into the field.
const Choices<vyn::codec::EncodeLevel> kLevels = {{"fast", vyn::codec::EncodeLevel::kFast},
                                                  {"default", vyn::codec::EncodeLevel::kDefault},
                                                  {"max", vyn::codec::EncodeLevel::kMax}};

constexpr long kMostJobs = 1024;
constexpr long kLargestCodePage = 99999;

// hardware_concurrency may return 0 when the count is unknown; one job is used then, as --jobs
// itself starts at 1.
int DefaultJobs() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(cores);
}

const Choices<Target> kTargets = {
    {"linux", Target::kLinux}, {"dos", Target::kDos}, {"windows", Target::kWindows}};

const Choices<vyn::codec::Favor> kFavors = {{"size", vyn::codec::Favor::kSize},
                                            {"speed", vyn::codec::Favor::kSpeed}};
// The field means classic only, so "classic" is true and "all" false; TakeChoice passes them on as
// 1 and 0.
const Choices<bool> kMethodSets = {{"all", false}, {"classic", true}};
const Choices<bool> kDosNames = {{"auto", true}, {"strict", false}};

// The options that build and pack share.
void AddBuildOptions(CLI::App* sub, BuildCommand& build, std::string& method) {
  // Kept in a variable so that --target can exclude it: a stub named by file and one picked by
  // target cannot be combined.
  CLI::Option* stub =
      sub->add_option("--stub", build.stub,
                      "The stub to put in front: a Vyn stub (ELF, PE or MZ) or any DOS "
                      "MZ executable")
          ->type_name("FILE");
  TakeChoice(sub->add_option("--target", build.target,
                             "Whose stub to put in front: linux (vynsetup, the default), dos "
                             "(vynsetup.exe) or windows (vynsetup-windows.exe), found beside "
                             "vynpack"),
             kTargets)
      ->excludes(stub);
  sub->add_flag("--package-only", build.package_only, "Write the bare package, without a stub");
  TakeChoice(
      sub->add_option("--level", build.options.level, "Compression effort: fast, default or max"),
      kLevels);
  // Bound to a plain string, as TakeWord leaves a keyword there; main parses it into
  // options.method after the command line is read.
  TakeWord(sub->add_option("--method", method, "Method of every file: " + MethodKeywordList()),
           MethodKeywords());
  TakeChoice(sub->add_option("--favor", build.options.choice.favor,
                             "What auto picks blocks for: size (the smallest, the default) or "
                             "speed (deflate or raw, which install fastest)"),
             kFavors);
  TakeChoice(sub->add_option("--methods", build.options.choice.classic_only,
                             "Methods auto may use: all (the default) or classic (0 to 3 only, "
                             "for a stub that knows no others)"),
             kMethodSets);
  // Without -j the field keeps the core count that main stored before adding the options.
  TakeNumber(sub->add_option("-j,--jobs", build.options.jobs,
                             "Blocks compressed in parallel (default: all cores)"),
             1, kMostJobs, "N", "a number of jobs from 1 to " + std::to_string(kMostJobs));
  sub->add_flag("-q,--quiet", build.quiet, "No progress line and no summary");
  sub->add_flag("--uninstaller", build.uninstaller,
                "Also write UNINSTAL.BAT in the destination, which deletes the installed "
                "files and the folders they made (as UNINSTALLER in the script)");
  sub->add_flag("--strict", build.strict,
                "Refuse what would install otherwise than the sources say: a tree's entries "
                "that are no files, links out of the tree, targets DOS would cut to 8.3");
}

void AddBuild(CLI::App& app, BuildCommand& build, std::string& method) {
  CLI::App* sub = app.add_subcommand("build", "Build an installer from a script");
  sub->add_option("SCRIPT", build.script, "The installation script")->required()->type_name("");
  sub->add_option("-o,--output", build.output, "The installer (or package) to write")
      ->required()
      ->type_name("FILE");
  AddBuildOptions(sub, build, method);
  sub->add_option("--encoding", build.encoding,
                  "Code page of an 8-bit script, such as cp437 (default: UTF-8)")
      ->type_name("ENCODING");
  sub->footer("The script language: docs/script.md");
}

// Fills the BuildCommand inside pack through AddBuildOptions, so both commands take the same
// shared options. Unlike in build, -o is not required here, so RunPack may see an empty output.
void AddPack(CLI::App& app, PackCommand& pack, std::string& method) {
  CLI::App* sub = app.add_subcommand("pack", "Build an installer for a folder, without a script");
  sub->add_option("FOLDER", pack.folder, "The folder to install, with all its files")
      ->required()
      ->type_name("");
  sub->add_option("-o,--output", pack.build.output, "The installer (or package) to write")
      ->type_name("FILE");
  sub->add_option(
         "--dest", pack.destination,
         "The default destination, such as C:\\APP\\ (default: C:\\ and the folder's name)")
      ->type_name("PATH");
  sub->add_flag("--print-script", pack.print_script,
                "Write the script that pack would build to standard output, for editing");
  TakeChoice(sub->add_option("--dos-names", pack.short_names,
                             "A file or folder whose name is no DOS name: auto (an 8.3 name such "
                             "as RELEAS~1.TXT, with a note; the default) or strict (an error)"),
             kDosNames);
  // allow_extra_args(false) gives each --exclude one value. In "pack --exclude *.BAK GAME" the
  // word GAME would otherwise be taken as a second pattern, and FOLDER would be missing.
  sub->add_option("--exclude", pack.excluded,
                  "Leave out the files and folders a pattern matches (* and ?, against the "
                  "name, or the path in the folder when it holds a '/'); repeatable")
      ->type_name("PATTERN")
      ->allow_extra_args(false);
  AddBuildOptions(sub, pack.build, method);
  sub->footer("The script language: docs/script.md");
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "vynpack: builds self-extracting installers, and lists, tests, extracts and decompiles them",
      "vynpack"};
  app.set_version_flag("--version", "vynpack " VYN_VERSION);
  // Exactly one command must be given, which the chain of tests at the end of main relies on.
  app.require_subcommand(1);
  BuildCommand build;
  build.options.jobs = DefaultJobs();
  std::string method = "auto";
  AddBuild(app, build, method);
  PackCommand pack;
  pack.build.options.jobs = build.options.jobs;
  // Each command has its own method string, so giving --method to one leaves the other's default
  // alone.
  std::string pack_method = "auto";
  AddPack(app, pack, pack_method);
  // list and test can share this, as only one command is accepted per call.
  std::string package;
  CLI::App* list = app.add_subcommand("list", "List the steps of an installer, as SETUP /V does");
  list->add_option("FILE", package, "An installer or a bare package")->required()->type_name("");
  bool verbose = false;
  list->add_flag("-v,-l,--verbose,--long", verbose,
                 "Files only, with date and time, method, sizes, ratio and totals");
  CLI::App* test = app.add_subcommand("test", "Check every block of every file");
  test->add_option("FILE", package, "An installer or a bare package")->required()->type_name("");
  ExtractCommand extract;
  CLI::App* ex = app.add_subcommand("extract", "Write the files of a package without running it");
  ex->add_option("FILE", extract.package, "An installer or a bare package")
      ->required()
      ->type_name("");
  ex->add_option("-d,--directory", extract.directory, "Where to write the files (default: .)")
      ->type_name("DIR");
  ex->add_flag("--console", extract.console, "Write console (CON) records to standard output");
  DecompileCommand decompile;
  CLI::App* de =
      app.add_subcommand("decompile", "Write a script and payload files that rebuild the package");
  de->add_option("FILE", decompile.package, "An installer or a bare package")
      ->required()
      ->type_name("");
  de->add_option("-d,--directory", decompile.directory,
                 "Where to write setup.vyn and files/ (default: .)")
      ->type_name("DIR");
  TakeNumber(de->add_option("--codepage", decompile.code_page,
                            "Code page of the package's texts (default: 437)"),
             1, kLargestCodePage, "NUMBER", "a code page number such as 437 or 850");
  // Must follow the last add_subcommand, because it visits the commands that exist at the time.
  UseOwnLabels(app);
  // app.parse throws for --help and --version too, so those also leave through ReportParseError.
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return ReportParseError(app, e, argc, argv);
  }
  // The dereference needs a keyword in method: it is still "auto", or TakeWord has replaced it
  // with an entry of MethodKeywords().
  build.options.method = *ParseMethodKeyword(method);
  if (app.got_subcommand("build")) return RunBuild(build);
  if (app.got_subcommand("pack")) {
    pack.build.options.method = *ParseMethodKeyword(pack_method);
    return RunPack(pack);
  }
  if (app.got_subcommand("list")) {
    if (verbose) return RunListVerbose(package);
    // Control does not come back from here: RunList is declared [[noreturn]] and ends the process
    // itself.
    RunList(package);
  }
  if (app.got_subcommand("test")) return RunTest(package);
  if (app.got_subcommand("extract")) return RunExtract(extract);
  return RunDecompile(decompile);
}
