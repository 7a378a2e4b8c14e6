// What every outside export module library exports: DllGetClassObject,
// which answers a class factory for each class of the library's kClasses,
// and JXSetHost, which keeps the program's host object while the library is
// loaded.
#include <atomic>
#include <new>

#include "outside/exportmodules/FfmpegExport.h"

namespace jxexportmodules {

namespace {

// Holds one reference of its own, taken and given back in JXSetHost.
IJXHostComm* g_host = nullptr;

// Makes modules of one class row. The count starts at 1 for DllGetClassObject, and the Release
// that brings it to 0 deletes the factory.
class CClassFactory : public IClassFactory {
 public:
  explicit CClassFactory(const ModuleClass& cls) : class_(cls) {}
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IClassFactory)) {
      *out = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Aggregation is not supported.
    if (outer) return E_NOINTERFACE;
    auto* module = new (std::nothrow) CFfmpegExport(class_.format, class_.presets, class_.soundOnly);
    if (!module) return E_OUTOFMEMORY;
    const HRESULT hr = module->QueryInterface(iid, out);
    // Gives up the creating reference, so that only the one handed out in out keeps the module
    // alive.
    module->Release();
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  std::atomic<ULONG> refs_{1};
  // Refers to a row of kClasses, which lives as long as the library.
  const ModuleClass& class_;
};

}  // namespace

// The pointer is lent: no reference is added for the caller.
IJXHostComm* ModuleHost() { return g_host; }

}  // namespace jxexportmodules

using namespace jxexportmodules;

JX_MODULE_EXPORT HRESULT DllGetClassObject(REFCLSID classId, REFIID interfaceId, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  for (const ModuleClass* cls = kClasses; cls->format; ++cls) {
    if (!IsEqualGUID(cls->classId, classId)) continue;
    auto* factory = new (std::nothrow) CClassFactory(*cls);
    if (!factory) return E_OUTOFMEMORY;
    // On success the count goes 1, 2, 1 and the caller owns the factory; for an unknown interface
    // it goes from 1 to 0 and the factory is deleted here.
    const HRESULT hr = factory->QueryInterface(interfaceId, object);
    factory->Release();
    return hr;
  }
  // CLASS_E_CLASSNOTAVAILABLE
  return static_cast<HRESULT>(0x80040111u);
}

JX_MODULE_EXPORT HRESULT JXSetHost(IJXHostComm* host, DWORD) {
  if (host) host->AddRef();
  // The new host is referenced first, so setting the same host again cannot drop its last
  // reference.
  if (g_host) g_host->Release();
  g_host = host;
  return S_OK;
}
