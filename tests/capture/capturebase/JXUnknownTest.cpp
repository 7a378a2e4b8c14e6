// The reference-count base of the capture objects: counts, interface
// requests, the outer object and wrong counts.
#include <gtest/gtest.h>

#include "capture/capturebase/JXUnknown.h"

namespace {

JX_DEFINE_GUID(IID_SomethingElse, 0x1D2C3B4A, 0x5E6F, 0x4071, 0x82, 0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0xF9);

// The deletions are counted outside the object, so the number can still be read once the object is
// gone.
class Counted : public CJXUnknown {
 public:
  Counted(int* deletions, IUnknown* outer = nullptr) : CJXUnknown("Counted", outer), deletions_(deletions) {}
  ~Counted() override { ++*deletions_; }

 private:
  int* deletions_;
};

// An outer object that answers one further interface.
class Outer : public IUnknown {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (riid == IID_SomethingElse) {
      *object = this;
      // A successful answer carries a reference, which the caller has to release.
      ++count;
      return S_OK;
    }
    *object = nullptr;
    return E_FAIL;  // not E_NOINTERFACE: the inner object answers that anyway
  }
  // Counts without ever deleting, since the object sits on the test's stack. Starting from 0, it
  // shows exactly which references are still held.
  ULONG AddRef() override { return static_cast<ULONG>(++count); }
  ULONG Release() override { return static_cast<ULONG>(--count); }
  int count = 0;
};

TEST(JXUnknown, ANewObjectCountsZeroAndTheLastReleaseDeletesItOnce) {
  int deletions = 0;
  HRESULT result = E_FAIL;
  auto* object = new Counted(&deletions);
  EXPECT_EQ(object->ReferenceCount(), 0);
  // The count runs 0, 1 here, 2 with the interface request, then 1 and 0; only the step to 0
  // deletes.
  EXPECT_EQ(object->AddRef(), 1u);
  IUnknown* unknown = nullptr;
  EXPECT_EQ(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  EXPECT_EQ(unknown, static_cast<IUnknown*>(object));
  EXPECT_EQ(object->ReferenceCount(), 2);
  EXPECT_EQ(unknown->Release(), 1u);
  EXPECT_EQ(deletions, 0);
  EXPECT_EQ(object->Release(), 0u);
  EXPECT_EQ(deletions, 1);
  (void)result;
}

TEST(JXUnknown, InterfaceRequestsAnswerPointerAndNoInterfaceCodes) {
  int deletions = 0;
  auto* object = new Counted(&deletions);
  object->AddRef();
  EXPECT_EQ(static_cast<uint32_t>(object->QueryInterface(IID_IUnknown, nullptr)), 0x80004003u);
  // Starts as non-null to show that a refused request clears it.
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(static_cast<uint32_t>(object->QueryInterface(IID_SomethingElse, &out)), 0x80004002u);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(object->ReferenceCount(), 1);
  object->Release();
  EXPECT_EQ(deletions, 1);
}

TEST(JXUnknown, AnOuterObjectAnswersWhatTheObjectDoesNotAndIsReleasedWithIt) {
  int deletions = 0;
  Outer outer;
  HRESULT constructed = E_FAIL;
  auto* object = new Counted(&deletions, &outer);
  // The constructor itself takes this reference on the outer object.
  EXPECT_EQ(outer.count, 1);
  object->AddRef();
  void* out = nullptr;
  EXPECT_EQ(object->QueryInterface(IID_SomethingElse, &out), S_OK);
  EXPECT_EQ(out, &outer);
  EXPECT_EQ(outer.count, 2);  // the caller's reference
  outer.Release();
  const GUID other = {0x11111111, 0x2222, 0x3333, {4, 4, 4, 4, 4, 4, 4, 4}};
  EXPECT_EQ(object->QueryInterface(other, &out), E_NOINTERFACE);  // whatever the outer said
  // The inner object's end gives back the reference its constructor took, so the outer count goes
  // from 1 to 0.
  object->Release();
  EXPECT_EQ(outer.count, 0);
  EXPECT_EQ(deletions, 1);
  // On the stack, so it is never released; it also shows that a null name and a null outer are
  // accepted.
  CJXUnknown withResult(nullptr, nullptr, &constructed);
  EXPECT_EQ(constructed, S_OK);
}

TEST(JXUnknown, AWrongCountIsReportedAndNotRepaired) {
  int deletions = 0;
  auto* object = new Counted(&deletions);
  // One release too many takes the count from 0 to -1 and deletes nothing.
  EXPECT_EQ(object->Release(), static_cast<ULONG>(-1));
  EXPECT_EQ(deletions, 0);
  EXPECT_EQ(object->ReferenceCount(), -1);
  EXPECT_EQ(object->LastCountDiagnostic(),
            "\n### CJXUnknown::Release()[Counted] - Wrong reference count(m_lRefCount=-1)!\n");
  // The count does rise from -1 to 0, but 0 is still wrong after an AddRef, so the answer is -1
  // and not the count. The next AddRef reaches 1 and normal counting resumes.
  EXPECT_EQ(object->AddRef(), static_cast<ULONG>(-1));
  EXPECT_EQ(object->ReferenceCount(), 0);
  EXPECT_EQ(object->LastCountDiagnostic(),
            "\n### CJXUnknown::AddRef()[Counted] - Wrong reference count(m_lRefCount=0)!\n");
  EXPECT_EQ(object->AddRef(), 1u);
  EXPECT_EQ(object->Release(), 0u);
  EXPECT_EQ(deletions, 1);
}

}  // namespace
