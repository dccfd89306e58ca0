// Runs of the built vynpack in a fresh directory, and the fixture files the tests share.
#pragma once

#include <string>
#include <vector>

#include "installer_run.h"

namespace vyn::testing {

// vynpack with `args`, in `cwd`, with extra environment entries.
RunResult RunVynpack(const std::string& cwd, const std::vector<std::string>& args,
                     const std::vector<std::string>& env = {});

// Text that compresses (a few kilobytes of varied lines), `lines` lines long.
std::string CompressibleText(int lines);

void SetModificationTime(const std::string& path, long seconds);

}  // namespace vyn::testing
