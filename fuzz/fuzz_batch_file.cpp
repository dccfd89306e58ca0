// libFuzzer target for the built-in interpreter's reading of batch files: any bytes, written
// as a batch file, are read line by line with %0 to %9 and %NAME% expanded, and a line that
// starts with GO passes control to the file again (three times at most, so that an input
// runs quickly). The lines are handed to a recorder, never run. Nothing may read outside a
// buffer, hang or crash; each line ends before any LF, and the reads move on through the file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dos_shell/dos_commands.h"
#include "platform/environment.h"

namespace {

std::string g_host;
size_t g_lines = 0;
int g_transfers = 0;

int RecordLine(const char* line, vyn::platform::BatchFile* next) {
  ++g_lines;
  if (strchr(line, '\n') != nullptr) abort();
  if (strncmp(line, "GO", 2) == 0 && g_transfers < 3) {
    ++g_transfers;
    next->host = g_host;
    next->arguments = {"AGAIN", line};
  }
  return 0;
}

void RemoveBatchFile() {
  unlink(g_host.c_str());
  rmdir(g_host.substr(0, g_host.rfind('/')).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (g_host.empty()) {
    char folder[] = "/tmp/fuzz_batch_XXXXXX";
    if (mkdtemp(folder) == nullptr) abort();
    g_host = std::string(folder) + "/FUZZ.BAT";
    atexit(RemoveBatchFile);
    vyn::platform::SetVariableEntry("LONG=%1%2%3%4%5%6%7%8%9%LONG%");
    vyn::platform::SetVariableEntry("ID_=C:\\GAMES\\SQ 2\\");
  }
  FILE* file = fopen(g_host.c_str(), "wb");
  if (file == nullptr || fwrite(data, 1, size, file) != size || fclose(file) != 0) abort();
  g_lines = 0;
  g_transfers = 0;
  vyn::platform::BatchFile batch{g_host, {"FUZZ", "%LONG%", "ONE TWO", "%%"}};
  vyn::platform::RunBatchFile(batch, RecordLine);
  // Each pass over the file gives at most one line a byte, and one more at its end.
  if (g_lines > (size + 1) * static_cast<size_t>(g_transfers + 1)) abort();
  return 0;
}
