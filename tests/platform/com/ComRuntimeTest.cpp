/*
 * Exercises the COM runtime with a probe object that counts its own live instances. The tests
 * register CreateCounterProbe under a class id, create objects through CoCreateInstance, and
 * compare gLiveProbes with a value taken beforehand to show that no reference was lost.
 * Registrations and initialisation outlast a single call, so tests undo both before they end; a
 * leftover would change the result codes that later tests expect.
 */
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace com_runtime_test {

JX_DEFINE_GUID(IID_ICounterProbe, 0x5E1D0A01, 0x1111, 0x4222, 0x83, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x66);
JX_DEFINE_GUID(CLSID_CounterProbe, 0x5E1D0A02, 0x1111, 0x4222, 0x83, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x66);
JX_DEFINE_GUID(CLSID_Unregistered, 0x5E1D0A03, 0x1111, 0x4222, 0x83, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x66);

struct ICounterProbe : IUnknown {
  virtual int Value() = 0;
};

std::atomic<int> gLiveProbes{0};

class CounterProbe : public ICounterProbe {
 public:
  CounterProbe() { ++gLiveProbes; }
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ICounterProbe) {
      *ppv = static_cast<ICounterProbe*>(this);
      // The pointer handed out carries its own reference, which the receiver must release.
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  // The new count is kept in a local because refs_ no longer exists once the object has deleted
  // itself.
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  int Value() override { return 42; }

 private:
  // Private, so outside code cannot delete a probe or put one on the stack; its life ends only
  // through Release.
  ~CounterProbe() override { --gLiveProbes; }
  // Starts at 1, the reference held by whoever called new.
  std::atomic<ULONG> refs_{1};
};

// The count goes 1, then 2 after a successful QueryInterface, then 1 after Release, leaving the
// caller the sole owner. If the interface is refused it goes from 1 to 0, so the probe is
// destroyed here.
HRESULT CreateCounterProbe(REFIID riid, void** ppv) {
  auto* probe = new CounterProbe;
  HRESULT hr = probe->QueryInterface(riid, ppv);
  probe->Release();
  return hr;
}

// Declare it before any interface pointers in a scope: locals are destroyed in reverse order, so
// the pointers are released before CoUninitialize runs.
struct ComThread {
  ComThread() { CoInitialize(nullptr); }
  ~ComThread() { CoUninitialize(); }
};

}  // namespace com_runtime_test

using namespace com_runtime_test;

TEST(ComRuntime, InitialisationCountsPerThread) {
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  // S_FALSE still counts as an initialisation and needs its own CoUninitialize. The refused model
  // change below does not, so two calls balance the thread.
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
  CoUninitialize();
  CoUninitialize();
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);  // fully undone: a new model is fine
  CoUninitialize();
  CoUninitialize();  // one too many does no harm
}

TEST(ComRuntime, CreatesRegisteredClassesAndCountsReferencesToZero) {
  ComThread com;
  JxRegisterComClass(CLSID_CounterProbe, CreateCounterProbe);
  int before = gLiveProbes;
  {
    JxComPtr<ICounterProbe> probe;
    ASSERT_EQ(CoCreateInstance(CLSID_CounterProbe, nullptr, CLSCTX_INPROC_SERVER, IID_ICounterProbe,
                               probe.ReceiveVoid()),
              S_OK);
    EXPECT_EQ(probe->Value(), 42);
    EXPECT_EQ(gLiveProbes, before + 1);
    JxComPtr<IUnknown> unknown;
    EXPECT_EQ(probe.QueryInterface(IID_IUnknown, &unknown), S_OK);
    JxComPtr<IUnknown> none;
    EXPECT_EQ(probe.QueryInterface(IID_IClassFactory, &none), E_NOINTERFACE);
    EXPECT_FALSE(none);
    EXPECT_EQ(probe->AddRef(), 3u);  // probe, unknown, this one
    EXPECT_EQ(probe->Release(), 2u);
  }
  // Leaving the inner scope released both smart pointers, which must have destroyed the probe.
  EXPECT_EQ(gLiveProbes, before);
  JxUnregisterComClass(CLSID_CounterProbe);
}

TEST(ComRuntime, CreationFailures) {
  // A non-null start value proves that the failing call itself cleared the output.
  void* out = reinterpret_cast<void*>(1);
  // The class is not registered yet either, so this code also shows that initialisation is checked
  // before the class is looked up.
  EXPECT_EQ(CoCreateInstance(CLSID_CounterProbe, nullptr, CLSCTX_ALL, IID_IUnknown, &out), CO_E_NOTINITIALIZED);
  EXPECT_EQ(out, nullptr);

  ComThread com;
  JxRegisterComClass(CLSID_CounterProbe, CreateCounterProbe);
  int before = gLiveProbes;
  struct Case {
    const CLSID* clsid;
    IUnknown* outer;
    // A context without the in-process server bit finds nothing, even for a registered class.
    DWORD context;
    const IID* iid;
    HRESULT expected;
  } cases[] = {
      {&CLSID_Unregistered, nullptr, CLSCTX_ALL, &IID_IUnknown, REGDB_E_CLASSNOTREG},
      {&CLSID_CounterProbe, reinterpret_cast<IUnknown*>(8), CLSCTX_ALL, &IID_IUnknown, CLASS_E_NOAGGREGATION},
      {&CLSID_CounterProbe, nullptr, CLSCTX_LOCAL_SERVER, &IID_IUnknown, REGDB_E_CLASSNOTREG},
      {&CLSID_CounterProbe, nullptr, CLSCTX_ALL, &IID_IClassFactory, E_NOINTERFACE},
  };
  for (const auto& c : cases) {
    out = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(*c.clsid, c.outer, c.context, *c.iid, &out), c.expected);
    EXPECT_EQ(out, nullptr);
  }
  EXPECT_EQ(CoCreateInstance(CLSID_CounterProbe, nullptr, CLSCTX_ALL, IID_IUnknown, nullptr), E_POINTER);
  EXPECT_EQ(gLiveProbes, before);  // the refused interface did not leak the object
  JxUnregisterComClass(CLSID_CounterProbe);
  EXPECT_FALSE(JxIsComClassRegistered(CLSID_CounterProbe));
}

TEST(ComRuntime, MultithreadedModelServesUninitialisedThreads) {
  JxRegisterComClass(CLSID_CounterProbe, CreateCounterProbe);
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  HRESULT fromOtherThread = E_FAIL;
  // The worker never initialises COM itself; it relies on the membership the main thread holds
  // until after the join.
  std::thread worker([&] {
    JxComPtr<IUnknown> unknown;
    fromOtherThread = CoCreateInstance(CLSID_CounterProbe, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                       unknown.ReceiveVoid());
  });
  worker.join();
  EXPECT_EQ(fromOtherThread, S_OK);
  CoUninitialize();

  // A thread that ends while in the model takes its share with it.
  std::thread leaver([] { CoInitializeEx(nullptr, COINIT_MULTITHREADED); });
  leaver.join();
  void* out = nullptr;
  // Both memberships are gone by now, one through CoUninitialize and one through thread exit, so a
  // registered class is not enough.
  EXPECT_EQ(CoCreateInstance(CLSID_CounterProbe, nullptr, CLSCTX_ALL, IID_IUnknown, &out), CO_E_NOTINITIALIZED);
  JxUnregisterComClass(CLSID_CounterProbe);
}

TEST(ComRuntime, TaskMemory) {
  auto* p = static_cast<char*>(CoTaskMemAlloc(4));
  ASSERT_NE(p, nullptr);
  // Four bytes cover the three letters and the terminator, which the string comparison after the
  // resize depends on.
  std::memcpy(p, "abc", 4);
  p = static_cast<char*>(CoTaskMemRealloc(p, 1000));
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p, "abc");
  CoTaskMemFree(p);
  CoTaskMemFree(nullptr);
  void* zero = CoTaskMemAlloc(0);
  EXPECT_NE(zero, nullptr);
  CoTaskMemFree(zero);
}
