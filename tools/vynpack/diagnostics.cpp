// Diagnostics: one line per message on standard error, written whole.
#include "diagnostics.h"

#include <cstdio>

namespace vyn::pack {

// Each public call counts its message by severity and hands Emit a prefix, the file name alone or
// with line and column; Emit joins the parts and does all the output.
void Diagnostics::Emit(const std::string& where, const char* kind, const std::string& message) {
  std::string line = where + ": " + kind + ": " + message + "\n";
  // The length is passed, so a zero byte inside a message does not cut the line short.
  fwrite(line.data(), 1, line.size(), stderr);
  fflush(stderr);
}

void Diagnostics::Error(SourcePosition at, const std::string& message) {
  ++errors_;
  Emit(file_ + ":" + std::to_string(at.line) + ":" + std::to_string(at.column), "error", message);
}

void Diagnostics::Warning(SourcePosition at, const std::string& message) {
  ++warnings_;
  Emit(file_ + ":" + std::to_string(at.line) + ":" + std::to_string(at.column), "warning", message);
}

void Diagnostics::Error(const std::string& message) {
  ++errors_;
  Emit(file_, "error", message);
}

void Diagnostics::Warning(const std::string& message) {
  ++warnings_;
  Emit(file_, "warning", message);
}

}  // namespace vyn::pack
