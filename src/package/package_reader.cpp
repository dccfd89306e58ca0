// The package reader over one read-only handle with a forward read buffer. Reading only
// forward lets the buffer serve every operation; a skip beyond the buffer seeks.
#include "package/package_reader.h"

#include <cstring>

#include "package/package_start.h"
#include "platform/files.h"
#include "program/messages.h"
#include "program/program_end.h"

namespace vyn::startup {
namespace {

struct PackageHandle {
  platform::ReadOnlyFile file;
  bool at_end;      // a read has failed or come back short: every later read does too
  bool failed;      // a read has failed
  bool deferring;   // a failure only sets `failed`
  size_t position;  // next unread byte of `buffer`
  size_t filled;
  ByteCount offset;  // of the file byte the next read of the file gives
  ByteCount end;     // the package's end: the buffer is never filled past it (the seal's padding)
};

PackageHandle g_package;
uint8_t g_buffer[kPackageReadBufferSize];

// The platform's hook for a failed read of the package, wherever it is read from.
void ReadFailed() {
  g_package.failed = true;
  g_package.at_end = true;
  if (!g_package.deferring) FatalMessage("%s", text::kPackageReadFailed);
}

bool Refill() {
  PackageHandle& p = g_package;
  if (p.at_end) return false;
  // As far as the package's end allows: no instruction is read from the seal's padding.
  const ByteCount left = p.end > p.offset ? p.end - p.offset : 0;
  const size_t want = left < sizeof g_buffer ? static_cast<size_t>(left) : sizeof g_buffer;
  const size_t n = want == 0 ? 0 : platform::ReadSome(p.file, g_buffer, want);
  if (n == 0) {
    p.at_end = true;
    return false;
  }
  p.offset += n;
  p.position = 0;
  p.filled = n;
  return true;
}

// Copies the next `count` bytes to `out`; on a short read every byte of it is zero. Once
// the buffer is spent and a buffer's worth or more is wanted, `read` (when given) takes it
// straight from the file to `out`.
template <class Pointer>
uint16_t ReadInto(Pointer out, uint16_t count,
                  size_t (*read)(platform::ReadOnlyFile&, Pointer, size_t)) {
  PackageHandle& p = g_package;
  size_t done = 0;
  while (done < count) {
    size_t take = 0;
    // Stored bytes alone come this way: a block cut by the package's end fails its
    // checksum whatever stands behind the end.
    if (read != nullptr && p.position == p.filled && count - done >= sizeof g_buffer && !p.at_end) {
      take = read(p.file, out + done, count - done);
      p.offset += take;
      if (take == 0) p.at_end = true;
    } else if (p.position < p.filled || Refill()) {
      take = p.filled - p.position;
      if (take > count - done) take = count - done;
      const uint8_t* from = g_buffer + p.position;  // read once: a store to `out` may alias p
      for (size_t i = 0; i < take; ++i) out[done + i] = from[i];
      p.position += take;
    }
    if (take == 0) {
      for (size_t i = 0; i < count; ++i) out[i] = 0;
      return 0;
    }
    done += take;
  }
  return count;
}

}  // namespace

void OpenPackage(const char* path) {
  PackageHandle& p = g_package;
  p = PackageHandle{};
  if (!platform::OpenReadOnly(path, p.file)) FatalMessage("%s", text::kCantOpenPackage);
  p.file.on_read_fault = ReadFailed;
  const uint64_t start = FindPackageStart(p.file);
  // DOS refuses a position past 2 GB, so ByteCount holds every start the seek takes.
  if (!platform::SeekTo(p.file, start)) p.at_end = true;
  p.offset = static_cast<ByteCount>(start);
  p.end = platform::SealedEnd();
}

uint16_t ReadRaw(void* buffer, uint16_t count) {
  return ReadInto<uint8_t*>(static_cast<uint8_t*>(buffer), count, nullptr);
}

uint16_t ReadRawInput(InputBuffer buffer, uint16_t count) {
  return ReadInto(buffer, count, platform::ReadInput);
}

uint8_t ReadByte() {
  uint8_t byte;
  ReadRaw(&byte, 1);
  return byte;
}

uint16_t ReadWord() {
  uint8_t bytes[2];
  ReadRaw(bytes, 2);
  return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

size_t ReadString(char* buffer, size_t size) {
  size_t length = 0;
  for (;;) {
    uint8_t byte = ReadByte();
    if (byte == 0) break;
    if (length + 1 < size) buffer[length] = static_cast<char>(byte);
    ++length;
  }
  buffer[length + 1 < size ? length : size - 1] = '\0';
  return length;
}

void SkipBytes(uint16_t count) {
  PackageHandle& p = g_package;
  size_t in_buffer = p.filled - p.position;
  if (count <= in_buffer) {
    p.position += count;
    return;
  }
  p.position = p.filled;
  p.offset += count - in_buffer;
  if (!p.at_end && !platform::SeekForward(p.file, static_cast<uint32_t>(count - in_buffer))) {
    ReadFailed();
  }
}

ByteCount ReaderPosition() {
  return g_package.offset - (g_package.filled - g_package.position);
}

void ReturnTo(ByteCount position) {
  PackageHandle& p = g_package;
  p.position = p.filled = 0;
  p.offset = position;
  p.failed = false;
  p.at_end = !platform::SeekTo(p.file, position);
}

void DeferReadFailures(bool defer) {
  g_package.deferring = defer;
}

bool PackageReadFailed() {
  return g_package.failed;
}

}  // namespace vyn::startup
