/*
 * Hands out numbers for shared objects from one mutex-guarded map and keeps the last error in a
 * thread-local beside it. Registering stores a shared pointer, a lookup copies it out under the
 * lock, and closing moves it out of the map. An object is therefore destroyed when its last holder
 * lets go, which can be later than the close.
 */
#include "platform/win/Handles.h"

#include <mutex>
#include <unordered_map>

namespace {

struct HandleTable {
  std::mutex lock;
  std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
  uintptr_t next = 4;
};

HandleTable& Table() {
  static HandleTable* table = new HandleTable;  // lives until exit, past static destructors
  return *table;
}

thread_local DWORD tLastError = ERROR_SUCCESS;

}  // namespace

DWORD GetLastError() { return tLastError; }
void SetLastError(DWORD error) { tLastError = error; }

HANDLE JxRegisterHandle(std::shared_ptr<KernelObject> object) {
  HandleTable& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  uintptr_t value;
  do {
    // Steps of four from 4 keep values non-null; after a wrap, numbers still open are passed over.
    value = t.next;
    t.next += 4;
    if (t.next >= static_cast<uintptr_t>(INTPTR_MAX) - 4) t.next = 4;
  } while (t.objects.count(value));
  t.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> JxLookupHandle(HANDLE handle) {
  HandleTable& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  if (it == t.objects.end()) {
    tLastError = ERROR_INVALID_HANDLE;
    return nullptr;
  }
  return it->second;
}

size_t JxOpenHandleCount() {
  HandleTable& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  return t.objects.size();
}

BOOL CloseHandle(HANDLE handle) {
  std::shared_ptr<KernelObject> doomed;  // released outside the lock
  HandleTable& t = Table();
  {
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == t.objects.end()) {
      tLastError = ERROR_INVALID_HANDLE;
      return FALSE;
    }
    // The destructor may itself close a handle, which would deadlock on this non-recursive mutex
    // if it ran under the guard.
    doomed = std::move(it->second);
    t.objects.erase(it);
  }
  return TRUE;
}
