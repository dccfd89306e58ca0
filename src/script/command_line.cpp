// PerformCommandLine. Command lines are not performed yet: the operand is read and dropped.
#include "script/command_line.h"

#include "script/variables.h"
#include "startup/package_reader.h"

namespace vyn::script {

void PerformCommandLine() {
  char line[kStringBufferSize];
  startup::ReadString(line, sizeof line);
}

}  // namespace vyn::script
