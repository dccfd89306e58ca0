// vynpack build: parse and check the script, find the stub, write the installer.
#include <unistd.h>

#include "commands.h"
#include "script.h"
#include "stub.h"

namespace vyn::pack {

// Takes the script through parsing, tree expansion, checking and folder lines, then gets a stub
// and hands both to BuildPackage. Each script step runs only while script_messages has no errors,
// so a later step never works on a script that an earlier one refused. Script and stub trouble
// returns kExitUsage before BuildPackage is called; a failed BuildPackage returns kExitFault.
int RunBuild(const BuildCommand& command) {
  Diagnostics script_messages(command.script);
  Script script = command.script_text.empty()
                      ? ParseScriptFile(command.script, script_messages, command.encoding)
                      : ParseScriptText(command.script_text, "./", script_messages);
  if (script_messages.errors() == 0) ExpandTrees(script, script_messages);
  if (script_messages.errors() == 0) CheckScript(script, script_messages);
  if (script_messages.errors() == 0) AddFolderLines(script, script_messages);
  if (script_messages.errors() != 0) return kExitUsage;
  // Stays as constructed when package_only is set, since no stub is looked up then.
  Stub stub;
  if (!command.package_only) {
    const std::string path =
        command.stub.empty()
            ? DefaultStubPath(VYN_INSTALL_LIBEXEC_STUB, VYN_INSTALL_BIN_STUB, VYN_BUILD_STUB)
            : command.stub;
    Diagnostics stub_messages(path.empty() ? "vynpack" : path);
    if (path.empty()) {
      stub_messages.Error("no installer stub found beside vynpack; name one with --stub");
      return kExitUsage;
    }
    std::string error;
    std::optional<Stub> read = ReadStub(path, error);
    if (!read) {
      stub_messages.Error(error);
      return kExitUsage;
    }
    if (!read->note.empty()) stub_messages.Warning(read->note);
    stub = std::move(*read);
  }
  BuildOptions options = command.options;
  // Progress needs a terminal: with standard error redirected to a file it stays off even without
  // --quiet.
  options.progress = !command.quiet && isatty(STDERR_FILENO);
  Diagnostics output_messages(command.output);
  return BuildPackage(script, options, stub.image, command.output, output_messages) ? kExitOk
                                                                                    : kExitFault;
}

}  // namespace vyn::pack
