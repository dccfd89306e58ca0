// OP_FILE with the free-space check in front: before the first file of a destination is
// written, the files still to come to it are summed and compared with the free space of
// its drive; only a shortfall is shown, with the question whether to go on.
#pragma once

namespace vyn::script {

// OP_FILE: the check when the record starts a destination's files, then the extraction.
void InstallFile();

}  // namespace vyn::script
