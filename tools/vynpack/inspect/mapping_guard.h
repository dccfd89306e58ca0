// A mapped input file that shrinks while vynpack reads it would end the process with
// SIGBUS at the first page past its new end. The guard turns that into a message and the
// usage exit status, and removes the output file being written at that moment, so that a
// cut file is never left behind looking whole.
#pragma once

#include <string>

namespace vyn::pack {

// Installs the handler (once) and names `path` as the mapped file in its message.
void GuardMapping(const std::string& path);

// The output file the handler removes, while it is being written: `path` relative to the
// directory `folder` (AT_FDCWD for the current one); nullptr for none. `path` and `folder`
// must stay valid until it is cleared.
void SetPartialOutput(int folder, const char* path);

}  // namespace vyn::pack
