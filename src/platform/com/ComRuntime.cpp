/*
 * Keeps a process-wide table of creation functions by class id and a per-thread count of
 * initialisations, both of which CoCreateInstance consults before it makes an object. A thread
 * enters on its first CoInitializeEx and leaves when CoUninitialize brings its count to zero or
 * the thread ends. Its own state needs no lock; the table and the number of multithreaded threads
 * are shared and change under the table's lock.
 */
#include "platform/com/ComRuntime.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace jx_com_runtime_impl {

struct GuidLess {
  // Any fixed order will do for the map; the 16 bytes of a GUID have no padding to upset the
  // comparison.
  bool operator()(const GUID& a, const GUID& b) const { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }
};

struct ClassTable {
  std::mutex lock;
  std::map<GUID, JxComCreateFunction, GuidLess> classes;
  int multithreadedThreads = 0;  // threads currently in the multithreaded model
};

ClassTable& Classes() {
  static ClassTable* table = new ClassTable;  // outlives static destructors that may still release objects
  return *table;
}

struct ThreadState {
  int count = 0;
  DWORD model = COINIT_APARTMENTTHREADED;
  // A thread that ends without uninitialising leaves the multithreaded model.
  ~ThreadState() {
    if (count > 0 && model == COINIT_MULTITHREADED) {
      std::lock_guard<std::mutex> guard(Classes().lock);
      --Classes().multithreadedThreads;
    }
  }
};
thread_local ThreadState tComThread;

}  // namespace jx_com_runtime_impl

using jx_com_runtime_impl::Classes;
using jx_com_runtime_impl::tComThread;

HRESULT CoInitialize(LPVOID reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

HRESULT CoInitializeEx(LPVOID /*reserved*/, DWORD coInit) {
  // Only the apartment bit decides: 0x6 gives the apartment model, 0x4 alone the multithreaded
  // one.
  DWORD model = (coInit & COINIT_APARTMENTTHREADED) ? COINIT_APARTMENTTHREADED : COINIT_MULTITHREADED;
  if (tComThread.count > 0) {
    if (tComThread.model != model) return RPC_E_CHANGED_MODE;
    ++tComThread.count;
    return S_FALSE;
  }
  tComThread.count = 1;
  tComThread.model = model;
  if (model == COINIT_MULTITHREADED) {
    std::lock_guard<std::mutex> guard(Classes().lock);
    // Counted once per thread, on its first call, to match the single decrement at the last
    // CoUninitialize or at thread end.
    ++Classes().multithreadedThreads;
  }
  return S_OK;
}

void CoUninitialize() {
  if (tComThread.count <= 0) return;
  if (--tComThread.count == 0 && tComThread.model == COINIT_MULTITHREADED) {
    std::lock_guard<std::mutex> guard(Classes().lock);
    --Classes().multithreadedThreads;
  }
}

void CoFreeUnusedLibraries() {}

// A request for 0 bytes still asks for a block, so null means only that the allocation failed.
LPVOID CoTaskMemAlloc(SIZE_T cb) { return std::malloc(cb ? cb : 1); }

LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb) {
  if (!pv) return CoTaskMemAlloc(cb);
  if (cb == 0) {
    std::free(pv);
    return nullptr;
  }
  // On failure the old block stays valid and still belongs to the caller.
  return std::realloc(pv, cb);
}

void CoTaskMemFree(LPVOID pv) { std::free(pv); }

void JxRegisterComClass(REFCLSID clsid, JxComCreateFunction create) {
  auto& t = Classes();
  std::lock_guard<std::mutex> guard(t.lock);
  if (create)
    t.classes[clsid] = create;
  else
    t.classes.erase(clsid);
}

void JxUnregisterComClass(REFCLSID clsid) { JxRegisterComClass(clsid, nullptr); }

bool JxIsComClassRegistered(REFCLSID clsid) {
  auto& t = Classes();
  std::lock_guard<std::mutex> guard(t.lock);
  return t.classes.count(clsid) != 0;
}

HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  JxComCreateFunction create = nullptr;
  {
    auto& t = Classes();
    std::lock_guard<std::mutex> guard(t.lock);
    if (tComThread.count <= 0 && t.multithreadedThreads == 0) return CO_E_NOTINITIALIZED;
    if (!(dwClsContext & CLSCTX_INPROC)) return REGDB_E_CLASSNOTREG;
    auto it = t.classes.find(rclsid);
    if (it == t.classes.end()) return REGDB_E_CLASSNOTREG;
    // No class here can be aggregated.
    if (pUnkOuter) return CLASS_E_NOAGGREGATION;
    // Copied out under the lock, so replacing or removing the class meanwhile does not change
    // which function this call runs. The mutex is not recursive: a create function run inside the
    // lock could deadlock by calling back in here.
    create = it->second;
  }
  // Outside the lock: the object may create further objects.
  HRESULT hr = create(riid, ppv);
  if (FAILED(hr)) *ppv = nullptr;
  return hr;
}
