// The environment table on DOS: the entries as DOS keeps them, "NAME=value" texts one after
// the other, each with its zero, and an empty text at the end, in a near buffer. A change
// that would not fit leaves the table as it was (DOS's "out of environment space", kept
// silent as every environment change of the installer is).
#include <cstring>

#include "platform/dos/environment_table.h"
#include "platform/dos/far_pointer.h"
#include "platform/dos/int21.h"
#include "platform/dos/program.h"

namespace vyn::platform {
namespace {

constexpr size_t kEnvironmentSize = 2048;
char g_block[kEnvironmentSize];  // starts as one empty text: no entries
size_t g_used = 1;               // bytes in use, the final zero included

// The offset of the entry named by the first `length` characters of `name`, or g_used - 1
// (the final zero) when there is none.
size_t FindEntry(const char* name, size_t length) {
  size_t at = 0;
  while (g_block[at] != '\0') {
    if (strncmp(g_block + at, name, length) == 0 && g_block[at + length] == '=') return at;
    at += strlen(g_block + at) + 1;
  }
  return at;
}

void RemoveAt(size_t at) {
  const size_t length = strlen(g_block + at) + 1;
  memmove(g_block + at, g_block + at + length, g_used - at - length);
  g_used -= length;
}

// Puts `entry` (with its zero) at `at`, moving what follows; false when it would not fit.
bool InsertAt(size_t at, const char* entry) {
  const size_t length = strlen(entry) + 1;
  if (g_used + length > kEnvironmentSize) return false;
  memmove(g_block + at + length, g_block + at, g_used - at);
  memcpy(g_block + at, entry, length);
  g_used += length;
  return true;
}

}  // namespace

void InitEnvironment(char**) {
  const uint16_t segment = dos::EnvironmentSegment();
  dos::LoadSystemSegment(segment);
  auto* block = reinterpret_cast<dos::System<const char>*>(0);
  g_block[0] = '\0';
  g_used = 1;
  // Whole entries while they fit; an entry without '=' is not a variable and is left out.
  for (uint16_t at = 0; block[at] != '\0';) {
    char entry[kEnvironmentSize];
    size_t length = 0;
    while (block[at] != '\0' && length + 1 < sizeof entry) entry[length++] = block[at++];
    while (block[at] != '\0') ++at;
    ++at;
    entry[length] = '\0';
    if (strchr(entry, '=') == nullptr) continue;
    if (!InsertAt(g_used - 1, entry)) break;
    dos::LoadSystemSegment(segment);
  }
}

const char* LookupVariable(const char* name) {
  const size_t length = strlen(name);
  const size_t at = FindEntry(name, length);
  return g_block[at] == '\0' ? nullptr : g_block + at + length + 1;
}

void SetVariableEntry(const char* entry) {
  const char* equals = strchr(entry, '=');
  if (equals == nullptr) return;
  const size_t name_length = static_cast<size_t>(equals - entry);
  const size_t at = FindEntry(entry, name_length);
  if (equals[1] == '\0') {
    if (g_block[at] != '\0') RemoveAt(at);
    return;
  }
  if (g_block[at] == '\0') {
    InsertAt(at, entry);
    return;
  }
  // Replaced in its place; when the new text does not fit, the old one stays.
  char old[kEnvironmentSize];
  strcpy(old, g_block + at);
  RemoveAt(at);
  if (!InsertAt(at, entry)) InsertAt(at, old);
}

uint16_t CopyEnvironmentToSegment() {
  const auto paragraphs = static_cast<uint16_t>((g_used + 1 + 15) / 16);
  const dos::DosResult block = dos::AllocateMemory(paragraphs);
  if (block.failed) return 0;
  dos::LoadSystemSegment(block.value);
  auto* out = reinterpret_cast<dos::System<char>*>(0);
  for (size_t i = 0; i < g_used; ++i) out[i] = g_block[i];
  out[g_used] = '\0';  // an environment with no entries still ends in two zeros
  return block.value;
}

}  // namespace vyn::platform
