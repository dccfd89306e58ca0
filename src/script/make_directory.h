// OP_MAKE_DIR: the destination directory (IDDSK then IDDIR_) and every missing level
// of it, made from the top down.
#pragma once

namespace vyn::script {

void MakeDestinationDirectory();

}  // namespace vyn::script
