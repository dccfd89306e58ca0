// A whole-run fixture: a fresh directory holding the installer, and a work directory
// below it where the installer starts (so with nothing mapped, C:\ is `work`).
#pragma once

#include <gtest/gtest.h>

#include "installer_run.h"
#include "package_writer.h"

namespace vyn::testing {

class InstallerTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string work = dir / "work";

  void SetUp() override;
  // Builds the installer from `package` and runs it in `work`.
  RunResult Run(const PackageWriter& package, RunOptions options = {});
  std::string WorkFile(const std::string& relative) const { return work + "/" + relative; }
};

// Seconds since the epoch of a DOS stamp read as UTC (the runs use TZ=UTC).
long UtcSeconds(int year, int month, int day, int hours, int minutes, int seconds);

}  // namespace vyn::testing
