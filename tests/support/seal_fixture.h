// Sealing an installer in a test, as vynpack does: the stub's seal record, found by its
// marker, filled in with the whole file's length and CRC-32 (the record's fields counted
// as zero); and the record's place, for tests that damage it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vyn::testing {

// The offset of the one seal record in `bytes`; empty when the marker does not stand in
// it exactly once.
std::optional<size_t> FindSealRecord(const std::string& bytes);

// Writes `value` little-endian into `width` bytes at `at`.
void PutSealWord(std::string& bytes, size_t at, uint64_t value, int width);

// Where the first part of a Linux stub (or installer) ends: the file end of the loaded
// segment that holds the entry point, where the seal checker, its record and texts stand;
// 0 when no segment holds it.
size_t ElfFirstPartEnd(const std::string& elf);

// Fills in the seal record of `stub` for the installer `stub` + `package`; false (and
// `stub` unchanged) when the marker does not stand in it exactly once.
bool SealStub(std::string& stub, const std::vector<uint8_t>& package);

}  // namespace vyn::testing
