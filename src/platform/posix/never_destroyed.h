// A global that lives until the process ends: its destructor never runs, so that the stub
// needs no exit-handler list from the C library for the tables it keeps.
#pragma once

namespace vyn::platform {

template <typename T>
union NeverDestroyed {
  T value;
  NeverDestroyed() : value() {}
  ~NeverDestroyed() {}
};

}  // namespace vyn::platform
