// The older database component's handler against a component the test
// registers in the process's class table, and without one.
#include "jxdba/legacy/DBHandler.h"
#include "platform/com/ComRuntime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace jxtest {
namespace {

using namespace jxdba;

// The component reports through these globals because the class table creates it and the test
// never names the object. The atomic ones are also touched from the thread the first test starts.
std::atomic<int> g_made{0};
std::atomic<int> g_alive{0};
std::atomic<bool> g_versionFlag{false};
std::string g_application;
int32_t g_second = 0;

// A second interface of the same object: all three calls go to the owner, so both pointers share
// one reference count. It lives inside its owner, so the back pointer takes no reference.
struct Second : IUnknown {
  explicit Second(IUnknown* owner) : m_owner(owner) {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override { return m_owner->QueryInterface(riid, ppv); }
  ULONG AddRef() override { return m_owner->AddRef(); }
  ULONG Release() override { return m_owner->Release(); }
  IUnknown* m_owner;
};

struct Component : IJXMediaDatabase {
  Component() { ++g_alive; }
  ~Component() override { --g_alive; }
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IJXMediaDatabase) {
      *ppv = static_cast<IJXMediaDatabase*>(this);
    } else if (riid == IID_IJXMediaDatabase2) {
      *ppv = &m_second;
    } else {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    // The count is kept in a local because `delete this` destroys m_refs before the return.
    ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }
  HRESULT GetInformation(DWORD record[72]) override {
    // The flag is read at each call, so a test can turn a component that already exists into one
    // of the wrong version.
    record[71] = g_versionFlag ? kLegacyVersionFlag : 0;
    return S_OK;
  }
  HRESULT Initialize(const char* application, int32_t, int32_t b, int32_t, int32_t, int32_t) override {
    g_application = application;
    g_second = b;
    return S_OK;
  }
  std::atomic<ULONG> m_refs{0};
  Second m_second{this};
};

HRESULT MakeComponent(REFIID riid, void** ppv) {
  ++g_made;
  auto* c = new Component();
  // The count starts at 0, so a reference is held across the query. On success it runs 1, 2, 1 and
  // the caller owns the last; on failure the Release deletes the object.
  c->AddRef();
  HRESULT hr = c->QueryInterface(riid, ppv);
  c->Release();
  return hr;
}

TEST(DBHandlerTest, ARegisteredComponentIsCreatedInitialisedAndReleased) {
  JxRegisterComClass(CLSID_JXMediaDatabase, MakeComponent);
  g_made = 0;
  g_versionFlag = false;
  // A thread that never initialised COM: the handler does it.
  std::thread([] {
    CJXDBHandler handler;
    IJXMediaDatabase* first = handler.GetInterface("Test", 1);
    // A fatal assertion leaves only this lambda, so the join and the unregistering still run.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(handler.GetState(), CJXDBHandler::kLoaded);
    EXPECT_EQ(handler.GetInterface("Test", 2), first);
    EXPECT_EQ(g_made.load(), 1);
    EXPECT_EQ(g_application, "jxstudio");
    EXPECT_EQ(g_second, 1537);
    EXPECT_NE(handler.SecondInterface(), nullptr);
    EXPECT_EQ(handler.ErrorCount(), 0);
    // A component of the wrong version is used all the same, after the report.
    g_versionFlag = true;
    EXPECT_EQ(handler.GetInterface("Test", 3), first);
    EXPECT_EQ(handler.LastError(), "Falsche DLL-Version");
    EXPECT_EQ(handler.ErrorCount(), 1);
    handler.Release();
    EXPECT_EQ(handler.GetState(), CJXDBHandler::kReleased);
    // Checked while the handler still exists, so its Release, not its destructor, must have
    // dropped every reference.
    EXPECT_EQ(g_alive.load(), 0);
  }).join();
  // The next test needs the class to be absent from the table.
  JxUnregisterComClass(CLSID_JXMediaDatabase);
}

TEST(DBHandlerTest, WithoutTheComponentEveryRequestAnswersNone) {
  CoInitialize(nullptr);
  void* handler = CreateDatabaseHandler();
  auto* h = static_cast<CJXDBHandler*>(handler);
  EXPECT_EQ(h->GetInterface("Test", 1), nullptr);
  EXPECT_EQ(h->LastError(), "Datenbank nicht (erfolgreich) geladen");
  EXPECT_EQ(h->GetInterface("Test", 2), nullptr);
  EXPECT_EQ(h->ErrorCount(), 2);
  h->Disable();
  EXPECT_EQ(h->GetInterface("Test", 3), nullptr);
  // Each failed request was counted until Disable; afterwards a request still answers null but
  // adds no error.
  EXPECT_EQ(h->ErrorCount(), 2);
  DeleteDatabaseHandler(handler);
  EXPECT_EQ(LegacyDatabaseErrorText(static_cast<HRESULT>(0x8007000Eu)), "Zu wenig Speicher");
  EXPECT_EQ(LegacyDatabaseErrorText(static_cast<HRESULT>(0x12345678u)), "Unbekannter Fehlercode (0x12345678)");
}

}  // namespace
}  // namespace jxtest
