// Sealing an installer in a test, as vynpack does: the stub's seal record, found by its
// marker, filled in with the package's length and CRC-32.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vyn::testing {

// Fills in the seal record of `stub` for `package`; false (and `stub` unchanged) when the
// marker does not stand in it exactly once.
bool SealStub(std::string& stub, const std::vector<uint8_t>& package);

}  // namespace vyn::testing
