/*
 * Keeps one process-wide count per handed-in address, so overlapping holders of the same pointer
 * add up: two live holders give 2, and the address stays known until the second destructor brings
 * it to 0.
 */
#include "platform/ui/HandedPointers.h"

#include <map>
#include <mutex>

namespace {

std::mutex& HandedLock() {
  static std::mutex lock;
  return lock;
}

std::map<const void*, int>& Handed() {
  static std::map<const void*, int> handed;
  return handed;
}

}  // namespace

// Null is never counted, and the destructor skips it too.
JxHandedPointer::JxHandedPointer(const void* pointer) : pointer_(pointer) {
  if (!pointer_) return;
  std::lock_guard<std::mutex> guard(HandedLock());
  ++Handed()[pointer_];
}

JxHandedPointer::~JxHandedPointer() {
  if (!pointer_) return;
  std::lock_guard<std::mutex> guard(HandedLock());
  auto it = Handed().find(pointer_);
  if (it != Handed().end() && --it->second == 0) Handed().erase(it);
}

bool JxIsHandedPointer(const void* pointer) {
  if (!pointer) return false;
  std::lock_guard<std::mutex> guard(HandedLock());
  return Handed().count(pointer) != 0;
}
