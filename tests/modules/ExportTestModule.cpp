// An outside export module library for the module pool's tests, built into
// the program folder's RegModule twice: "jxtesthost.so" takes the host
// object through JXSetHost, "jxtestplain.so" (JX_TEST_MODULE_WITHOUT_HOST)
// exports no JXSetHost. Both answer DllGetClassObject for the test exporter
// (an IJXVideoExport whose calls do nothing), give no factory (S_FALSE) for
// the null class and refuse every other class. What the library saw is read
// through its own exported counters.
#include <atomic>
#include <cstring>

#include "formats/jxv/ExportHostInterfaces.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "platform/com/Unknown.h"

// C linkage keeps the plain names a loader looks up, and default visibility exports them even when
// the library is built with hidden symbols.
#define JX_EXPORT extern "C" __attribute__((visibility("default")))

// {7E57A001-5D1E-4C3B-9A61-0C0FFEE00001}
JX_DEFINE_GUID(CLSID_JxTestExporter, 0x7E57A001, 0x5D1E, 0x4C3B, 0x9A, 0x61, 0x0C, 0x0F, 0xFE, 0xE0, 0x00, 0x01);
// {7E57A001-5D1E-4C3B-9A61-0C0FFEE00002}
JX_DEFINE_GUID(CLSID_JxTestNullFactory, 0x7E57A001, 0x5D1E, 0x4C3B, 0x9A, 0x61, 0x0C, 0x0F, 0xFE, 0xE0, 0x00, 0x02);

namespace {

constexpr HRESULT kClassNotAvailable = static_cast<HRESULT>(0x80040111u);

std::atomic<int> g_setHostCalls{0};
// Counts exporters, not factories.
std::atomic<int> g_liveObjects{0};
// Kept without AddRef, so it does not keep the host alive and serves to compare pointers.
IJXHostComm* g_host = nullptr;
char g_hostName[256] = {};

class TestExporter : public IJXVideoExport {
 public:
  TestExporter() { ++g_liveObjects; }
  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IJXVideoExport)) {
      *out = static_cast<IJXVideoExport*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  // The new count is held in a local because refs_ no longer exists after the delete.
  ULONG Release() override {
    const ULONG left = --refs_;
    if (!left) delete this;
    return left;
  }
  HRESULT Configure(void*, DWORD, DWORD, DWORD, void*) override { return S_OK; }
  HRESULT SetAudioFormat(const WAVEFORMATEX*, DWORD) override { return S_OK; }
  HRESULT GetExportInfo(VideoStreamInfo*, DWORD) override { return E_NOTIMPL; }
  HRESULT InitWriter(LPCSTR, const BITMAPINFOHEADER*, LONGLONG, const WAVEFORMATEX*, DWORD) override {
    return E_NOTIMPL;
  }
  HRESULT EndWriting() override { return S_OK; }
  HRESULT WriteVideoFrame(DWORD, LONGLONG, const BITMAPINFOHEADER*, DWORD*, DWORD) override { return E_NOTIMPL; }
  HRESULT WriteAudioBuffer(DWORD, LONGLONG, const void*, DWORD, DWORD*, DWORD) override { return E_NOTIMPL; }
  HRESULT WriteProprietaryData(DWORD, LONGLONG, const void*, DWORD, DWORD) override { return E_NOTIMPL; }
  HRESULT PreviewResult() override { return S_OK; }

 protected:
  // Protected, so that outside code has to end the object through Release.
  ~TestExporter() override { --g_liveObjects; }

 private:
  // Starts at 1, the reference of whoever called new.
  std::atomic<ULONG> refs_{1};
};

class Factory : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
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
    if (!left) delete this;
    return left;
  }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // A non-null outer object asks for aggregation, which is refused.
    if (outer) return static_cast<HRESULT>(0x80040110u);
    auto* object = new TestExporter;
    const HRESULT hr = object->QueryInterface(riid, out);
    // Gives up the creation reference. After a successful query the count goes from 2 to 1 and the
    // caller owns the object; after a failed one it goes from 1 to 0 and the exporter is deleted
    // here.
    object->Release();
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  std::atomic<ULONG> refs_{1};
};

}  // namespace

JX_EXPORT HRESULT DllGetClassObject(REFCLSID classId, REFIID interfaceId, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // S_FALSE counts as success for SUCCEEDED while the out pointer stays null, so a caller has to
  // check both.
  if (IsEqualCLSID(classId, CLSID_JxTestNullFactory)) return S_FALSE;
  if (!IsEqualCLSID(classId, CLSID_JxTestExporter)) return kClassNotAvailable;
  auto* factory = new Factory;
  const HRESULT hr = factory->QueryInterface(interfaceId, out);
  // Works as in CreateInstance: the factory survives just when the query added a reference.
  factory->Release();
  return hr;
}

#ifndef JX_TEST_MODULE_WITHOUT_HOST
JX_EXPORT HRESULT JXSetHost(IJXHostComm* host, DWORD) {
  ++g_setHostCalls;
  g_host = host;
  // Emptied before anything can fail, so a name from an earlier host is not reported for this one.
  g_hostName[0] = '\0';
  if (!host) return S_OK;
  // The host is asked through the boundary, as a real module would.
  void* found = nullptr;
  if (FAILED(host->QueryInterface(IID_IJXParameter, &found)) || !found) return E_FAIL;
  auto* parameters = static_cast<IJXParameter*>(found);
  DWORD type = 0, size = 0;
  // With a null buffer this asks for the type and size alone. The second call runs when the value
  // is text that fits the 256 bytes; otherwise the name stays empty and this first result is
  // returned.
  HRESULT hr = parameters->GetParameter(PAI_HOST_INTERNAL_NAME, &type, nullptr, &size, 0);
  if (SUCCEEDED(hr) && type == PAI_TYPE_TEXT && size <= sizeof g_hostName)
    hr = parameters->GetParameter(PAI_HOST_INTERNAL_NAME, &type, g_hostName, &size, 0);
  // Balances the reference that QueryInterface added.
  parameters->Release();
  return hr;
}
#endif

// The readers are exported in both builds; without JXSetHost they report 0 calls, a null host and
// an empty name.
JX_EXPORT int JxTestModuleSetHostCalls() { return g_setHostCalls; }
JX_EXPORT IJXHostComm* JxTestModuleHost() { return g_host; }
// Points into the library's own buffer, so it is valid while the library is loaded, and the next
// JXSetHost overwrites the text.
JX_EXPORT const char* JxTestModuleHostName() { return g_hostName; }
JX_EXPORT int JxTestModuleLiveObjects() { return g_liveObjects; }
