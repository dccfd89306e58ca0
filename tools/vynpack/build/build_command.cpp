// vynpack build: parse and check the script, find and check the stub, write the installer.
// A stub named with --stub must be a Vyn stub (it holds a seal record) or, as a DOS
// executable, any MZ program, which is used unsealed with a warning and gets folder lines
// for the folders of its targets.
#include <unistd.h>

#include "build/build_commands.h"
#include "build/script.h"
#include "build/stub.h"
#include "codec/block_format.h"
#include "shared/host_files.h"
#include "shared/method_keyword.h"
#include "shared/seal_record.h"

namespace vyn::pack {
namespace {

// The note on a foreign stub, which decodes the classic methods only.
constexpr const char* kForeignStubNote =
    "not a Vyn stub: the files are compressed with the classic methods 0 to 3 only, as with "
    "--methods classic, since a stub of another make decodes no others";

// The stub of `command`, checked; empty with the messages given when it cannot be used. A
// foreign stub (no seal record) gets the note that the build keeps to the classic methods.
std::optional<Stub> LoadStub(const BuildCommand& command, BuildInputs& inputs) {
  std::string path = command.stub;
  if (path.empty()) {
    std::string searched;
    path = FindDefaultStub(command.target, searched);
    if (path.empty()) {
      Diagnostics("vynpack").Error("no installer stub '" +
                                   std::string(StubFileName(command.target)) + "' in " + searched +
                                   "; name one with --stub");
      return std::nullopt;
    }
  }
  Diagnostics d(path);
  std::string error;
  std::optional<InputFile> file = ReadInputFile(path, error);
  std::optional<Stub> stub;
  if (file) stub = MakeStub(std::move(file->bytes), path, error);
  if (!stub) {
    d.Error(error);
    return std::nullopt;
  }
  inputs.identities.push_back(file->identity);
  inputs.names.push_back("stub");
  const std::optional<std::string> unsealable = UnsealableReason(stub->seal_records);
  if (unsealable && !command.stub.empty() && !stub->mz && stub->seal_records == 0) {
    d.Error("not a Vyn installer stub: " + *unsealable);
    return std::nullopt;
  }
  for (const std::string& note : stub->notes) d.Warning(note);
  if (unsealable) {
    d.Warning(std::string(stub->mz && stub->seal_records == 0 ? "a DOS executable, but " : "") +
              *unsealable + "; the installer cannot be sealed");
  }
  if (stub->seal_records == 0 && !command.options.choice.classic_only) d.Note(kForeignStubNote);
  return stub;
}

// A Vyn stub (it holds a seal record) makes the folders of every target itself; a foreign
// DOS program does not, so the script gets command lines that make them. A bare package
// is meant for a Vyn stub.
bool NeedsFolderLines(const BuildCommand& command, const Stub& stub) {
  return !command.package_only && stub.seal_records == 0;
}

// The error for a method the classic set leaves out, named by --method or METHOD.
std::string ClassicOnlyError(const std::string& named_by, int method, bool foreign_stub) {
  return named_by + " " + MethodKeyword(method) + " is not one of the classic methods 0 to 3, " +
         (foreign_stub ? "the only ones a stub of another make decodes"
                       : "the only ones --methods classic allows");
}

// Under the classic methods, a FILE's METHOD or the command line's --method that names
// another one is an error.
bool CheckClassicMethods(const Script& script, const BuildOptions& options, bool foreign_stub,
                         Diagnostics& script_messages) {
  if (!options.choice.classic_only) return true;
  bool ok = true;
  if (codec::FindExtraMethod(options.method)) {
    Diagnostics("vynpack").Error(ClassicOnlyError("--method", options.method, foreign_stub));
    ok = false;
  }
  for (const Instruction& in : script.instructions) {
    if (in.method && codec::FindExtraMethod(*in.method)) {
      script_messages.Error(in.at, ClassicOnlyError("METHOD", *in.method, foreign_stub));
      ok = false;
    }
  }
  return ok;
}

}  // namespace

int RunBuild(const BuildCommand& command) {
  Diagnostics script_messages(command.script);
  BuildInputs inputs;
  std::optional<std::string> text = command.script_text;
  if (command.script_text.empty()) {
    std::string error;
    const std::optional<InputFile> script_file = ReadInputFile(command.script, error);
    if (!script_file) {
      script_messages.Error(error);
      return kExitUsage;
    }
    inputs = {{script_file->identity}, {"script"}};
    const std::string_view bytes(reinterpret_cast<const char*>(script_file->bytes.data()),
                                 script_file->bytes.size());
    text = ScriptTextAsUtf8(bytes, command.encoding, script_messages);
    if (!text) return kExitUsage;
  }
  // Every message of the script at once, in the order of its lines.
  script_messages.Hold();
  Script script =
      ParseScriptText(*text, command.script_text.empty() ? command.script : "./", script_messages);
  TrimTargets(script, script_messages);
  ExpandTrees(script, script_messages, command.strict);
  CheckScript(script, script_messages, command.strict);
  if (command.uninstaller || script.uninstaller) AddUninstaller(script, script_messages);
  script_messages.Release();
  const int console_errors = ConvertConsoleTexts(script, script_messages);
  if (script_messages.errors() != 0 || console_errors != 0) return kExitUsage;
  Stub stub;
  if (!command.package_only) {
    std::optional<Stub> loaded = LoadStub(command, inputs);
    if (!loaded) return kExitUsage;
    stub = std::move(*loaded);
  }
  if (NeedsFolderLines(command, stub)) AddFolderLines(script, script_messages);
  if (script_messages.errors() != 0) return kExitUsage;
  BuildOptions options = command.options;
  options.progress = !command.quiet && isatty(STDERR_FILENO);
  const bool foreign_stub = !command.package_only && stub.seal_records == 0;
  if (foreign_stub) options.choice.classic_only = true;
  if (!CheckClassicMethods(script, options, foreign_stub, script_messages)) return kExitUsage;
  Diagnostics output_messages(command.output);
  return BuildPackage(script, options, stub, std::move(inputs), command.output,
                      {script_messages, output_messages})
             ? kExitOk
             : kExitUsage;
}

}  // namespace vyn::pack
