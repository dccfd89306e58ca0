// The run loop: one opcode at a time, each handed to the operation that owns it, which
// reads its own operand.
#pragma once

namespace vyn::script {

[[noreturn]] void RunScript();

// OP_LABEL in the normal flow: the name is read and dropped.
void PassLabel();

}  // namespace vyn::script
