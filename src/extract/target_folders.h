// The folders of an installed file's target, made by the installer itself before the
// target is created: no command interpreter is needed, and no command line's length
// limits the destination.
#pragma once

namespace vyn::extract {

// Makes every missing folder of `path` (the full target path) from the top down, through
// the platform's make-directory, silently. A folder that cannot be made is not reported
// here: creating the target then fails as for any missing folder. A target that names a
// device (CON, NUL, ...) gets no folders.
void MakeTargetFolders(const char* path);

}  // namespace vyn::extract
