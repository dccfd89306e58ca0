// The environment table on DOS: the entries as DOS keeps them, "NAME=value" texts one after
// the other, each with its zero, then an empty text and one more zero, in a DOS block of
// its own reached through FS, so that exec takes the block as it is. It is sized at start
// to the caller's entries plus kInstallerRoom and grows in place (AH=4Ah) up to the 32 KB
// that exec accepts; a change that would not fit even then is refused.
#include <cstring>

#include "platform/dos/environment_table.h"
#include "platform/dos_runtime/far_pointer.h"
#include "platform/dos_runtime/int21.h"
#include "platform/dos_runtime/program.h"

namespace vyn::platform {
namespace {

using Table = dos::System<char>*;

// Exec refuses an environment of more than 32 KB.
constexpr size_t kMaxTableSize = 32768;
// Room for the eight installation variables at their longest, each NAME=value text at
// most 511 characters and its zero, so that setting them never has to grow the table.
constexpr size_t kInstallerRoom = 8 * 512;
// Values are handed out as near copies of up to kValueSize - 1 characters; a caller may
// hold kValueSlots of them at once.
constexpr size_t kValueSize = 513;
constexpr size_t kValueSlots = 4;

uint16_t g_segment = 0;  // the table's block, 0 when DOS had none to give
size_t g_size = 0;       // its bytes
size_t g_used = 0;       // bytes in use, the empty text at the end included
char g_values[kValueSlots][kValueSize];
size_t g_next_value = 0;

Table Open() {
  dos::LoadSystemSegment(g_segment);
  return reinterpret_cast<Table>(0);
}

size_t FarLength(Table t, size_t at) {
  size_t n = 0;
  while (t[at + n] != '\0') ++n;
  return n;
}

// The offset of the entry named by the first `length` characters of `name`, or g_used - 1
// (the empty text at the end) when there is none.
size_t FindEntry(Table t, const char* name, size_t length) {
  size_t at = 0;
  while (t[at] != '\0') {
    size_t i = 0;
    while (i < length && t[at + i] == name[i]) ++i;
    if (i == length && t[at + length] == '=') return at;
    at += FarLength(t, at) + 1;
  }
  return at;
}

// Moves the bytes from `from` to the end of the table (the last zero included) to `to`.
void MoveTail(Table t, size_t from, size_t to) {
  const size_t count = g_used + 1 - from;
  if (to < from) {
    for (size_t i = 0; i < count; ++i) t[to + i] = t[from + i];
  } else {
    for (size_t i = count; i > 0; --i) t[to + i - 1] = t[from + i - 1];
  }
}

void RemoveAt(Table t, size_t at) {
  const size_t length = FarLength(t, at) + 1;
  MoveTail(t, at + length, at);
  g_used -= length;
}

// At least `needed` bytes, the block grown in place by whole kilobytes up to the limit.
bool Reserve(size_t needed) {
  if (needed <= g_size) return true;
  if (g_segment == 0 || needed > kMaxTableSize) return false;
  size_t size = (needed + 1023) & ~size_t{1023};
  if (size > kMaxTableSize) size = kMaxTableSize;
  if (dos::ResizeMemory(g_segment, static_cast<uint16_t>(size / 16)).failed) return false;
  g_size = size;
  return true;
}

// Puts `entry` (with its zero) at `at`; false when the table cannot hold it.
bool InsertAt(size_t at, const char* entry) {
  const size_t length = strlen(entry) + 1;
  if (!Reserve(g_used + length + 1)) return false;
  Table t = Open();
  MoveTail(t, at, at + length);
  for (size_t i = 0; i < length; ++i) t[at + i] = entry[i];
  g_used += length;
  return true;
}

// The caller's block: the bytes of its entries and the empty text that ends them.
size_t CallerEntriesSize(dos::System<const char>* block) {
  size_t at = 0;
  while (at < kMaxTableSize && block[at] != '\0') {
    while (at < kMaxTableSize && block[at] != '\0') ++at;
    ++at;
  }
  return at + 1;
}

// Copies the caller's entries that hold a '=' (anything else is no variable), byte by
// byte between the two blocks, while whole entries fit.
void CopyCallerEntries(uint16_t caller, size_t size) {
  size_t to = 0;
  for (size_t from = 0; from + 1 < size;) {
    const size_t start = to;
    bool variable = false, whole = false;
    while (!whole && to + 2 < g_size) {
      dos::LoadSystemSegment(caller);
      const char c = reinterpret_cast<dos::System<const char>*>(0)[from++];
      Open()[to++] = c;
      variable = variable || c == '=';
      whole = c == '\0';
    }
    if (!whole || !variable) to = start;
    if (!whole) break;
  }
  Table t = Open();
  t[to] = '\0';
  t[to + 1] = '\0';
  g_used = to + 1;
}

}  // namespace

void InitEnvironment() {
  const uint16_t caller = dos::EnvironmentSegment();
  dos::LoadSystemSegment(caller);
  const size_t entries = CallerEntriesSize(reinterpret_cast<dos::System<const char>*>(0));
  size_t size = (entries + 1 + kInstallerRoom + 15) & ~size_t{15};
  if (size > kMaxTableSize) size = kMaxTableSize;
  const dos::DosResult block = dos::AllocateMemory(static_cast<uint16_t>(size / 16));
  if (block.failed) return;
  g_segment = block.value;
  g_size = size;
  g_used = 1;
  Table t = Open();
  t[0] = '\0';
  t[1] = '\0';
  CopyCallerEntries(caller, entries < size - 1 ? entries : size - 1);
}

const char* LookupVariable(const char* name) {
  if (g_segment == 0) return nullptr;
  Table t = Open();
  const size_t length = strlen(name);
  const size_t at = FindEntry(t, name, length);
  if (t[at] == '\0') return nullptr;
  char* value = g_values[g_next_value];
  g_next_value = (g_next_value + 1) % kValueSlots;
  const size_t value_at = at + length + 1;
  size_t n = 0;
  for (; n + 1 < kValueSize && t[value_at + n] != '\0'; ++n) value[n] = t[value_at + n];
  value[n] = '\0';
  return value;
}

bool SetVariableEntry(const char* entry) {
  const char* equals = strchr(entry, '=');
  if (equals == nullptr) return true;
  if (g_segment == 0) return equals[1] == '\0';
  const size_t name_length = static_cast<size_t>(equals - entry);
  Table t = Open();
  const size_t at = FindEntry(t, entry, name_length);
  if (t[at] != '\0') {
    // Replaced in its place: the old text goes first, so its bytes count as room.
    if (equals[1] != '\0' && !Reserve(g_used - FarLength(t, at) + strlen(entry) + 1)) {
      return false;
    }
    RemoveAt(Open(), at);
  }
  return equals[1] == '\0' || InsertAt(at, entry);
}

uint16_t EnvironmentTableSegment() {
  return g_segment;
}

}  // namespace vyn::platform
