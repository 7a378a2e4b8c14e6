// The reference-count base of the capture code's own COM-style objects (the
// capture controllers, the capture dialog, the capture engine, the DV
// classes). The COM runtime never sees them: their owners make them on the
// heap, take the first reference themselves and hand them out as interface
// pointers. A wrong count is reported, never repaired.
#pragma once

#include <atomic>
#include <string>

#include "platform/com/Unknown.h"
#include "platform/win/WinTypes.h"

class CJXUnknown : public IUnknown {
 public:
  // A new object has the count 0. The outer object (null in every object
  // the program makes) gets one reference; *result, when given, S_OK.
  CJXUnknown(const char* name, IUnknown* outer, HRESULT* result = nullptr);
  ~CJXUnknown() override;
  CJXUnknown(const CJXUnknown&) = delete;
  CJXUnknown& operator=(const CJXUnknown&) = delete;

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  LONG ReferenceCount() const { return m_lRefCount.load(); }
  // The last wrong-count text (empty when there was none).
  const std::string& LastCountDiagnostic() const { return m_lastDiagnostic; }

 protected:
  std::atomic<LONG> m_lRefCount{0};
  const char* m_pszName = nullptr;
  IUnknown* m_pUnkOuter = nullptr;

 private:
  void ReportWrongCount(const char* operation);
  std::string m_lastDiagnostic;
};
