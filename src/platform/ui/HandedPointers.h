// Pointers that code of this process hands to a window with a private
// message. A window that takes a pointer from wParam or lParam accepts only
// one that its sender handed in for the message (and that is still handed
// in); any other value is refused, whoever sent it.
#pragma once

#include <cstdint>

// Hands the pointer in while it lives; a pointer may be handed in several
// times at once (by several senders) and stays in until the last one goes.
class JxHandedPointer {
 public:
  explicit JxHandedPointer(const void* pointer);
  ~JxHandedPointer();
  JxHandedPointer(const JxHandedPointer&) = delete;
  JxHandedPointer& operator=(const JxHandedPointer&) = delete;

 private:
  const void* pointer_;
};

// True when the pointer is handed in now (never for null).
bool JxIsHandedPointer(const void* pointer);
inline bool JxIsHandedPointer(uintptr_t value) { return JxIsHandedPointer(reinterpret_cast<const void*>(value)); }
