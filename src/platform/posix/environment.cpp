// The environment table and its NAME=value rules.
#include <unistd.h>

#include <cstring>

#include "platform/dos_shell/environment_table.h"
#include "platform/posix/never_destroyed.h"

namespace vyn::platform {
namespace {

NeverDestroyed<std::vector<std::string>> g_entry_table;
NeverDestroyed<std::vector<char*>> g_block_table;
std::vector<std::string>& g_entries = g_entry_table.value;
std::vector<char*>& g_block = g_block_table.value;

size_t FindEntry(const char* name, size_t name_length) {
  for (size_t i = 0; i < g_entries.size(); ++i) {
    const std::string& entry = g_entries[i];
    if (entry.size() > name_length && entry[name_length] == '=' &&
        entry.compare(0, name_length, name, name_length) == 0) {
      return i;
    }
  }
  return g_entries.size();
}

}  // namespace

void InitEnvironment(char** entries) {
  g_entries.clear();
  for (char** entry = entries; entry && *entry; ++entry) {
    if (strchr(*entry, '=') != nullptr) g_entries.emplace_back(*entry);
  }
}

void InitEnvironment() {
  InitEnvironment(environ);
}

const char* LookupVariable(const char* name) {
  size_t index = FindEntry(name, strlen(name));
  if (index == g_entries.size()) return nullptr;
  return g_entries[index].c_str() + strlen(name) + 1;
}

bool SetVariableEntry(const char* entry) {
  const char* equals = strchr(entry, '=');
  if (equals == nullptr) return true;
  const size_t name_length = static_cast<size_t>(equals - entry);
  const size_t index = FindEntry(entry, name_length);
  const bool remove = equals[1] == '\0';
  if (index == g_entries.size()) {
    if (!remove) g_entries.emplace_back(entry);
  } else if (remove) {
    g_entries.erase(g_entries.begin() + static_cast<long>(index));
  } else {
    g_entries[index] = entry;
  }
  return true;
}

const std::vector<std::string>& EnvironmentEntries() {
  return g_entries;
}

char* const* EnvironmentBlock() {
  g_block.clear();
  for (std::string& entry : g_entries) g_block.push_back(entry.data());
  g_block.push_back(nullptr);
  return g_block.data();
}

}  // namespace vyn::platform
