#include "capture/capturebase/JXUnknown.h"

#include <cstdio>

#include "platform/com/Guid.h"

CJXUnknown::CJXUnknown(const char* name, IUnknown* outer, HRESULT* result) : m_pszName(name), m_pUnkOuter(outer) {
  if (m_pUnkOuter) m_pUnkOuter->AddRef();
  if (result) *result = S_OK;
}

CJXUnknown::~CJXUnknown() {
  if (m_pUnkOuter) m_pUnkOuter->Release();
  m_pUnkOuter = nullptr;
}

HRESULT CJXUnknown::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualGUID(riid, IID_IUnknown)) {
    *object = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
  }
  if (!m_pUnkOuter) {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The outer object's answer and the reference it counted belong to the
  // caller; any failure is no interface, whatever the outer object said.
  return SUCCEEDED(m_pUnkOuter->QueryInterface(riid, object)) ? S_OK : E_NOINTERFACE;
}

ULONG CJXUnknown::AddRef() {
  const LONG count = ++m_lRefCount;
  if (count <= 0) {
    ReportWrongCount("AddRef");
    return static_cast<ULONG>(-1);
  }
  return static_cast<ULONG>(count);
}

ULONG CJXUnknown::Release() {
  const LONG count = --m_lRefCount;
  if (count > 0) return static_cast<ULONG>(count);
  if (count == 0) {
    delete this;
    return 0;
  }
  ReportWrongCount("Release");
  return static_cast<ULONG>(-1);
}

void CJXUnknown::ReportWrongCount(const char* operation) {
  // Read again: another thread may have changed it since the atomic step.
  char text[1024];
  std::snprintf(text, sizeof text, "\n### CJXUnknown::%s()[%s] - Wrong reference count(m_lRefCount=%d)!\n", operation,
                m_pszName ? m_pszName : "(null)", static_cast<int>(m_lRefCount.load()));
  m_lastDiagnostic = text;
}
