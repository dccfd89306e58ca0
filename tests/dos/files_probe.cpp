// FILES.EXE: the file and directory services of the DOS layer on a mounted folder, one
// "key=value" line each: mkdir (and its failure on an existing name), chdir, the read-only
// attribute, find first/next over a folder, current and set drive, and what AH=01h returns
// when standard input is a file. The DOSBox test checks the lines.
#include <cstdint>

#include "platform/dos_runtime/int21.h"
#include "probe_output.h"

namespace dos = vyn::dos;

namespace {

using vyn::dos_test::Put;
using vyn::dos_test::PutHex;

// "key=error NNNN" (the DOS error code) for a failure; "key=ok", or "key=NNNN" with the
// value of a call that answers one, for a success.
void Result(const char* key, dos::DosResult result, bool answers = false) {
  Put(key);
  Put(result.failed ? "=error " : answers ? "=" : "=ok");
  if (result.failed || answers) PutHex(result.value);
  Put("\r\n");
}

void Text(const char* key, const char* value) {
  Put(key);
  Put("=");
  Put(value);
  Put("\r\n");
}

void ReportDirectories() {
  Result("mkdir", dos::MakeDirectory("NEWDIR"));
  Result("mkdir_again", dos::MakeDirectory("NEWDIR"));
  Result("mkdir_no_parent", dos::MakeDirectory("NONE\\SUB"));
  Result("chdir", dos::ChangeDirectory("NEWDIR"));
  char path[64];
  dos::GetCurrentDirectory(0, path);
  Text("cwd", path);
  Result("chdir_root", dos::ChangeDirectory("\\"));
}

void ReportAttributes() {
  dos::DosResult file = dos::CreateFile("RO.TXT", 0);
  dos::WriteHandle(file.value, "ro", 2);
  dos::CloseHandle(file.value);
  Result("set_readonly", dos::SetAttributes("RO.TXT", dos::kAttributeReadOnly));
  Result("attributes", dos::GetAttributes("RO.TXT"), true);
  Result("open_readonly_for_write", dos::OpenFile("RO.TXT", dos::kOpenReadWrite));
  Result("attributes_missing", dos::GetAttributes("MISSING.TXT"));
}

// Names in LIST\ in the order find first/next gives them, joined with blanks.
void ReportFind() {
  dos::FindData found;
  dos::SetTransferArea(&found);
  Put("find=");
  for (dos::DosResult r = dos::FindFirst("LIST\\*.*", 0); !r.failed; r = dos::FindNext()) {
    Put(found.name);
    Put(" ");
  }
  Put("\r\n");
}

void ReportDrives() {
  uint8_t drive = dos::CurrentDrive();
  Result("drive", {drive, false}, true);
  Result("drives", {dos::SetCurrentDrive(3), false}, true);  // to D:, answers the drive count
  Result("drive_after_set", {dos::CurrentDrive(), false}, true);
  dos::SetCurrentDrive(drive);
}

}  // namespace

int main() {
  ReportDirectories();
  ReportAttributes();
  ReportFind();
  ReportDrives();
  Put("key=");
  uint8_t key = dos::ReadKeyWithEcho();
  Put("\r\nkey_code=");
  PutHex(key);
  Put("\r\n");
  return 0;
}
