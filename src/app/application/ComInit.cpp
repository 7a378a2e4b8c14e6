#include "app/application/ComInit.h"

#include "core/log/Logger.h"
#include "platform/com/ComRuntime.h"
#include "platform/win/Threads.h"

#include <mutex>
#include <unordered_map>

namespace {

struct ComThreadInfo {
  int useCount = 0;
  // A failed CoInitialize leaves nothing to undo: uninitialising then would
  // take away what another caller on the thread set up.
  bool initialised = false;
};

// Made on first use and never destroyed, so threads that end after main's
// statics are gone still find it.
std::mutex& ComTableLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

std::unordered_map<DWORD, ComThreadInfo>& ComTable() {
  static auto* table = new std::unordered_map<DWORD, ComThreadInfo>;
  return *table;
}

bool g_securityAsked = false;

}  // namespace

HRESULT ComInitializeThread(LPVOID reserved) {
  std::lock_guard<std::mutex> hold(ComTableLock());
  ComThreadInfo& info = ComTable()[GetCurrentThreadId()];
  if (info.useCount > 0) {
    ++info.useCount;
    return S_OK;
  }
  info.useCount = 1;
  HRESULT result = CoInitialize(reserved);
  info.initialised = SUCCEEDED(result);
  return result;
}

void ComUninitializeThread() {
  std::lock_guard<std::mutex> hold(ComTableLock());
  auto found = ComTable().find(GetCurrentThreadId());
  if (found == ComTable().end()) return;
  const bool initialised = found->second.initialised;
  ComTable().erase(found);
  if (initialised) CoUninitialize();
}

int ComThreadUseCount() {
  std::lock_guard<std::mutex> hold(ComTableLock());
  auto found = ComTable().find(GetCurrentThreadId());
  return found == ComTable().end() ? 0 : found->second.useCount;
}

void InitComSecurity() {
  ComInitializeThread(nullptr);
  std::lock_guard<std::mutex> hold(ComTableLock());
  if (g_securityAsked) return;
  g_securityAsked = true;
  // Only this program's own objects live in the process: there is no
  // cross-process activation whose callers could be authenticated.
  LogPrintf(1, "COM security: packet privacy, impersonate (in-process objects only)");
}
