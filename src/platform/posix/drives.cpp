// The drive table and DOS path resolution. The confinement lies in the resolution: a
// path is rebuilt from its components below the drive's root, ".." pops a component and
// stops at the root, so no DOS path names anything above a drive's root.
#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/dos_shell/drive_map.h"
#include "platform/posix/never_destroyed.h"

namespace vyn::platform {
namespace {

struct Drive {
  bool mapped = false;
  std::string root;                  // host directory, without a trailing slash ("" is "/")
  std::vector<std::string> current;  // current directory below the root, host names
};

NeverDestroyed<Drive[kDriveCount + 1]> g_table;
Drive* const g_drives = g_table.value;  // index 1 (A) to 26 (Z)
int g_current_drive = 3;

int DriveOfLetter(char letter) {
  const char upper = AsciiUpper(letter);
  return upper >= 'A' && upper <= 'Z' ? upper - 'A' + 1 : 0;
}

std::string NormalRoot(const char* host) {
  char resolved[PATH_MAX];
  std::string root = realpath(host, resolved) ? resolved : host;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (root == "/") root.clear();
  return root;
}

std::vector<std::string> SplitHost(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start < path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string JoinHost(const std::string& root, const std::vector<std::string>& parts) {
  std::string path = root;
  for (const std::string& part : parts) path += "/" + part;
  return path.empty() ? "/" : path;
}

// The existing entry of `directory` named `name` in any ASCII case, or `name` itself.
std::string FindEntry(const std::string& directory, const std::string& name) {
  struct stat info;
  std::string exact = directory + "/" + name;
  if (lstat(exact.c_str(), &info) == 0) return name;
  DIR* dir = opendir(directory.empty() ? "/" : directory.c_str());
  if (dir == nullptr) return name;
  std::string found = name;
  while (struct dirent* entry = readdir(dir)) {
    if (EqualsIgnoringCase(entry->d_name, name.c_str())) {
      found = entry->d_name;
      break;
    }
  }
  closedir(dir);
  return found;
}

Device DeviceOf(const std::string& name) {
  if (EqualsIgnoringCase(name.c_str(), "CON")) return Device::kConsole;
  if (EqualsIgnoringCase(name.c_str(), "NUL")) return Device::kNull;
  return Device::kNone;
}

// Locates the host's start directory among the mapped drives; true when found.
bool LocateInMappedDrive(const std::string& cwd) {
  int best = 0;
  size_t best_length = 0;
  for (int d = 1; d <= kDriveCount; ++d) {
    const std::string& root = g_drives[d].root;
    if (!g_drives[d].mapped) continue;
    bool inside = cwd.compare(0, root.size(), root) == 0 &&
                  (cwd.size() == root.size() || cwd[root.size()] == '/');
    if (inside && (best == 0 || root.size() > best_length)) {
      best = d;
      best_length = root.size();
    }
  }
  if (best == 0) return false;
  g_current_drive = best;
  g_drives[best].current = SplitHost(cwd.substr(best_length));
  return true;
}

}  // namespace

void InitDrives() {
  for (int d = 1; d <= kDriveCount; ++d) {
    g_drives[d] = Drive{};
    std::string name = "VYN_DRIVE_";
    name += static_cast<char>('A' + d - 1);
    const char* host = getenv(name.c_str());
    if (host != nullptr && *host != '\0') {
      g_drives[d].mapped = true;
      g_drives[d].root = NormalRoot(host);
    }
  }
  char buffer[PATH_MAX];
  // A start directory that cannot be named (removed, or above an unreadable one) is still
  // the process's directory: "." stands for it, never the host's root.
  std::string cwd = getcwd(buffer, sizeof buffer) ? NormalRoot(buffer) : std::string(".");
  if (LocateInMappedDrive(cwd)) return;
  int d = 3;
  while (d <= kDriveCount && g_drives[d].mapped) ++d;
  if (d > kDriveCount) d = 3;  // every letter from C up is mapped: C: gives way
  g_drives[d].mapped = true;
  g_drives[d].root = cwd;
  g_drives[d].current.clear();
  g_current_drive = d;
}

int CurrentDrive() {
  return g_current_drive;
}

bool DriveExists(int drive) {
  return drive >= 1 && drive <= kDriveCount && g_drives[drive].mapped;
}

bool SetCurrentDrive(int drive) {
  if (!DriveExists(drive)) return false;
  g_current_drive = drive;
  return true;
}

std::string DirectoryOfDrive(int drive) {
  if (!DriveExists(drive) || g_drives[drive].current.empty()) return "\\";
  std::string text;
  for (const std::string& part : g_drives[drive].current) text += "\\" + part;
  return text;
}

std::string CurrentDirectoryText() {
  std::string text(1, static_cast<char>('A' + g_current_drive - 1));
  text += ":";
  return text + DirectoryOfDrive(g_current_drive);
}

void CurrentDirectory(char* buffer, size_t size) {
  if (size == 0) return;
  const std::string text = CurrentDirectoryText();
  const size_t kept = text.size() < size ? text.size() : size - 1;
  memcpy(buffer, text.data(), kept);
  buffer[kept] = '\0';
}

std::string CurrentHostDirectory() {
  const Drive& drive = g_drives[g_current_drive];
  return JoinHost(drive.root, drive.current);
}

bool ResolveDosPath(const char* dos_path, ResolvedPath& out) {
  out = ResolvedPath{};
  if (dos_path == nullptr || *dos_path == '\0') return false;
  const char* p = dos_path;
  out.drive = g_current_drive;
  if (p[0] != '\0' && p[1] == ':') {
    out.drive = DriveOfLetter(p[0]);
    p += 2;
  }
  if (!DriveExists(out.drive)) return false;
  const Drive& drive = g_drives[out.drive];
  if (*p == '\\' || *p == '/') {
    ++p;
  } else {
    out.components = drive.current;
  }
  std::string directory = JoinHost(drive.root, out.components);
  while (*p != '\0') {
    size_t length = 0;
    while (p[length] != '\0' && p[length] != '\\' && p[length] != '/') ++length;
    std::string name(p, length);
    p += length;
    if (*p != '\0') ++p;
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (!out.components.empty()) out.components.pop_back();
    } else {
      out.components.push_back(FindEntry(directory == "/" ? "" : directory, name));
    }
    directory = JoinHost(drive.root, out.components);
  }
  out.host = directory;
  if (!out.components.empty()) out.device = DeviceOf(out.components.back());
  return true;
}

bool ChangeDirectory(const char* dos_path) {
  ResolvedPath path;
  struct stat info;
  if (!ResolveDosPath(dos_path, path) || stat(path.host.c_str(), &info) != 0 ||
      !S_ISDIR(info.st_mode)) {
    return false;
  }
  g_drives[path.drive].current = path.components;
  return true;
}

std::string DosForm(const ResolvedPath& path) {
  std::string text(1, static_cast<char>('A' + path.drive - 1));
  text += ":";
  if (path.components.empty()) return text + "\\";
  for (const std::string& part : path.components) text += "\\" + part;
  return text;
}

// statvfs of the deepest folder of the path that exists: the destination is often not
// made yet. f_bavail counts what an unprivileged writer may take; the product is 64-bit
// and held below its bound.
bool DriveFreeSpace(const char* drive, const char* directory, ByteCount& free_bytes,
                    uint32_t& unit) {
  const std::string dos_path = std::string(drive) + directory;
  ResolvedPath path;
  std::string host = CurrentHostDirectory();
  if (!dos_path.empty()) {
    if (!ResolveDosPath(dos_path.c_str(), path)) return false;
    host = path.host;
  }
  struct statvfs info;
  while (statvfs(host.c_str(), &info) != 0) {
    const size_t slash = host.find_last_of('/');
    if ((errno != ENOENT && errno != ENOTDIR) || slash == std::string::npos || host == "/")
      return false;
    host.erase(slash == 0 ? 1 : slash);
  }
  const uint64_t size = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
  if (size == 0) return false;
  const uint64_t blocks = info.f_bavail;
  free_bytes = blocks > UINT64_MAX / size ? UINT64_MAX : blocks * size;
  unit = size <= 0x80000000u && (size & (size - 1)) == 0 ? static_cast<uint32_t>(size) : 1;
  return true;
}

}  // namespace vyn::platform
