/*
 * Hands out the one export interface and counts references atomically; Release deletes through the
 * virtual destructor, so the derived module is destroyed too.
 */
#include "export/wav/VideoExport.h"

HRESULT VideoExport::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IJXVideoExport)) {
    *object = static_cast<IJXVideoExport*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG VideoExport::AddRef() { return ++m_refs; }

ULONG VideoExport::Release() {
  const ULONG left = --m_refs;
  if (left == 0) delete this;
  return left;
}
