// What the static stub needs of a C++ runtime, which it does not link: the allocation
// operators over the C library's heap, and the library's error paths, which end the
// program (the stub is built without exceptions; none of these is reached by a package
// within the format's limits).
#include <cstdlib>
#include <new>

void* operator new(std::size_t size) {
  void* block = malloc(size != 0 ? size : 1);
  if (block == nullptr) abort();
  return block;
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void operator delete(void* block) noexcept {
  free(block);
}
void operator delete[](void* block) noexcept {
  free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  free(block);
}

namespace std {
void __throw_length_error(const char*) {
  abort();
}
void __throw_logic_error(const char*) {
  abort();
}
void __throw_bad_alloc() {
  abort();
}
void __throw_bad_array_new_length() {
  abort();
}
void __throw_out_of_range_fmt(const char*, ...) {
  abort();
}
}  // namespace std
