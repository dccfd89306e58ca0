// OP_PERFORM: a command line, expanded and performed.
#pragma once

namespace vyn::script {

void PerformCommandLine();

}  // namespace vyn::script
