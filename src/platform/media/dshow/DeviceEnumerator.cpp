/*
 * Keeps a process-wide list of capture devices and hands it out through COM. A call to
 * CreateClassEnumerator copies the registered devices, lets the installed source add its own,
 * keeps those of the wanted category and wraps them in an enumerator, which makes one moniker per
 * device. A moniker then gives the display name, a property bag or a new filter. Enumerators,
 * monikers and bags work on their own copies, so adding or removing a device later does not change
 * those already made.
 */
#include "platform/media/dshow/DeviceEnumerator.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/com/Bstr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/FilterBase.h"
#include "platform/media/dshow/GraphKitClasses.h"

namespace {

// Guards the vector behind Devices(); g_source is atomic and does without it.
std::mutex g_devicesLock;
// The vector is built on the first call, so a device may be entered even while other static
// objects are still being constructed.
std::vector<JxCaptureDevice>& Devices() {
  static std::vector<JxCaptureDevice> devices;
  return devices;
}
std::atomic<JxCaptureDeviceSource> g_source{nullptr};

std::u16string Widen(const std::string& text) { return JxWideFromUtf8(text); }
std::string Narrow(const std::u16string& text) { return JxUtf8FromWide(text.c_str()); }

// Reference counting and QueryInterface for a class with one interface besides IUnknown; the
// derived class names that interface through InterfaceId().
template <class Interface>
class CSimpleObject : public Interface {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == InterfaceId()) {
      *object = static_cast<Interface*>(this);
      this->AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    // The count is kept in a local because the member is gone once the object has deleted itself.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  virtual ~CSimpleObject() = default;

 protected:
  virtual const IID& InterfaceId() const = 0;

 private:
  // A new object already counts its creator's reference, so it can be handed out without a further
  // AddRef.
  std::atomic<ULONG> references_{1};
};

class CBindCtx : public CSimpleObject<IBindCtx> {
  const IID& InterfaceId() const override { return IID_IBindCtx; }
};

class CPropertyBag : public CSimpleObject<IPropertyBag> {
 public:
  explicit CPropertyBag(const JxCaptureDevice& device) {
    // Entered first, and Read stops at the first match, so a further property also called
    // "FriendlyName" would be hidden by this one.
    values_.emplace_back("FriendlyName", device.friendlyName);
    for (const auto& p : device.properties) values_.push_back(p);
  }
  HRESULT Read(LPCOLESTR name, VARIANT* value, IUnknown*) override {
    if (!name || !value) return E_POINTER;
    // Names must match exactly, case included: "friendlyname" gives E_INVALIDARG.
    const std::string key = Narrow(name);
    for (const auto& [k, v] : values_)
      if (k == key) {
        // Frees what the variant held before, so the caller must pass an initialised one.
        VariantClear(value);
        value->vt = VT_BSTR;
        const std::u16string wide = Widen(v);
        value->bstrVal = SysAllocString(reinterpret_cast<const OLECHAR*>(wide.c_str()));
        return value->bstrVal ? S_OK : E_OUTOFMEMORY;
      }
    return E_INVALIDARG;
  }
  HRESULT Write(LPCOLESTR, VARIANT*) override { return E_FAIL; }

 private:
  const IID& InterfaceId() const override { return IID_IPropertyBag; }
  std::vector<std::pair<std::string, std::string>> values_;
};

class CDeviceMoniker : public CSimpleObject<IMoniker> {
 public:
  explicit CDeviceMoniker(JxCaptureDevice device) : device_(std::move(device)) {}
  HRESULT GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR* name) override {
    if (!name) return E_POINTER;
    *name = JxTaskMemString(Widen(device_.displayName));
    return *name ? S_OK : E_OUTOFMEMORY;
  }
  // The context and the left moniker are ignored. Each call runs createFilter again.
  HRESULT BindToObject(IBindCtx*, IMoniker*, REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!device_.createFilter) return E_FAIL;
    IBaseFilter* filter = nullptr;
    HRESULT hr = device_.createFilter(&filter);
    // A factory that reports success but leaves no filter counts as a failure, so the code below
    // has a real pointer.
    if (FAILED(hr) || !filter) return FAILED(hr) ? hr : E_FAIL;
    hr = filter->QueryInterface(riid, object);
    // Drops the factory's reference: after a successful query the caller holds its own, and after
    // a refused one the unused filter can go.
    filter->Release();
    return hr;
  }
  HRESULT BindToStorage(IBindCtx*, IMoniker*, REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!(riid == IID_IPropertyBag)) return E_NOINTERFACE;
    *object = static_cast<IPropertyBag*>(new CPropertyBag(device_));
    return S_OK;
  }

 private:
  const IID& InterfaceId() const override { return IID_IMoniker; }
  JxCaptureDevice device_;
};

IMoniker* MonikerOf(const JxCaptureDevice& device) { return new CDeviceMoniker(device); }
using CMonikerEnumerator = CJxListEnumerator<IEnumMoniker, JxCaptureDevice, IMoniker, IID_IEnumMoniker, MonikerOf>;

class CSystemDeviceEnum : public CSimpleObject<ICreateDevEnum> {
 public:
  HRESULT CreateClassEnumerator(REFCLSID category, IEnumMoniker** monikers, DWORD) override {
    if (!monikers) return E_POINTER;
    std::vector<JxCaptureDevice> devices = JxListCaptureDevices(category);
    *monikers = nullptr;
    // S_FALSE passes SUCCEEDED(), so callers have to test the pointer or compare with S_OK.
    if (devices.empty()) return S_FALSE;
    *monikers = new CMonikerEnumerator(std::move(devices));
    return S_OK;
  }

 private:
  const IID& InterfaceId() const override { return IID_ICreateDevEnum; }
};

}  // namespace

HRESULT CreateBindCtx(DWORD, IBindCtx** context) {
  if (!context) return E_POINTER;
  *context = new CBindCtx;
  return S_OK;
}

// Category and display name together are the key: the same name in two categories makes two
// entries. A replaced device keeps its place in the order.
void JxAddCaptureDevice(const JxCaptureDevice& device) {
  std::lock_guard<std::mutex> guard(g_devicesLock);
  auto& devices = Devices();
  auto it = std::find_if(devices.begin(), devices.end(), [&](const JxCaptureDevice& d) {
    return d.category == device.category && d.displayName == device.displayName;
  });
  if (it != devices.end()) *it = device;
  else devices.push_back(device);
}

// Does nothing when no entry matches.
void JxRemoveCaptureDevice(const GUID& category, const std::string& displayName) {
  std::lock_guard<std::mutex> guard(g_devicesLock);
  auto& devices = Devices();
  devices.erase(std::remove_if(devices.begin(), devices.end(),
                               [&](const JxCaptureDevice& d) {
                                 return d.category == category && d.displayName == displayName;
                               }),
                devices.end());
}

// Null switches the source off.
JxCaptureDeviceSource JxSetCaptureDeviceSource(JxCaptureDeviceSource source) { return g_source.exchange(source); }

std::vector<JxCaptureDevice> JxListCaptureDevices(const GUID& category) {
  std::vector<JxCaptureDevice> all;
  {
    std::lock_guard<std::mutex> guard(g_devicesLock);
    all = Devices();
  }
  // Called with the lock released, so a source may itself add or remove devices without a
  // deadlock. It is asked whatever the category, and what it adds is filtered below with the rest.
  if (JxCaptureDeviceSource source = g_source.load()) source(&all);
  std::vector<JxCaptureDevice> listed;
  for (JxCaptureDevice& device : all)
    if (device.category == category) listed.push_back(std::move(device));
  return listed;
}

IMoniker* JxCreateDeviceMoniker(const JxCaptureDevice& device) { return new CDeviceMoniker(device); }

HRESULT JxCreateSystemDeviceEnum(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  auto* enumerator = new CSystemDeviceEnum;
  // The query takes a second reference and the Release below gives up the first, so the caller
  // ends with one; if riid is refused, that Release destroys the object.
  const HRESULT hr = enumerator->QueryInterface(riid, object);
  enumerator->Release();
  return hr;
}
