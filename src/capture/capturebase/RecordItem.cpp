/*
 * Keeps one recording's base record, state flags and part list behind a reference-counted
 * interface. The record is a base class of the item, so it can be copied out or lent by pointer.
 * What finishing does to the flags depends on the parts added before it.
 */
#include "capture/capturebase/RecordItem.h"

#include <cstring>
#include <new>

#include "platform/com/Guid.h"

// Clears just the plain record base; clearing the whole object would overwrite the vtable pointer
// and the list.
RecordItem::RecordItem() { std::memset(static_cast<RecordItemBaseInfo*>(this), 0, sizeof(RecordItemBaseInfo)); }

RecordItem::~RecordItem() = default;

HRESULT RecordItem::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IJXRecordItem)) {
    *object = static_cast<IJXRecordItem*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG RecordItem::AddRef() { return static_cast<ULONG>(++m_lRefCount); }

ULONG RecordItem::Release() {
  const LONG count = --m_lRefCount;
  if (count == 0) delete this;
  return static_cast<ULONG>(count < 0 ? 0 : count);
}

HRESULT RecordItem::GetBaseInfo(RecordItemBaseInfo* info) {
  if (!info) return E_POINTER;
  // A flat copy: its rib_Start points at the same heap value as the item's.
  std::memcpy(info, static_cast<RecordItemBaseInfo*>(this), sizeof(RecordItemBaseInfo));
  return S_OK;
}

HRESULT RecordItem::GetBaseInfoPointer(RecordItemBaseInfo** info) {
  if (!info || *info) return E_FAIL;
  *info = this;
  return S_OK;
}

HRESULT RecordItem::MarkStarted() {
  rib_StateFlags = (rib_StateFlags & ~3u) | kRecordItemStarted;
  return S_OK;
}

HRESULT RecordItem::AddPart(const char* path, DWORD value) {
  auto* part = new (std::nothrow) CPhysFile(path, value);
  if (!part) return E_FAIL;
  m_Parts.emplace_front(part);
  return S_OK;
}

HRESULT RecordItem::ClearParts() {
  m_Parts.clear();
  return S_OK;
}

HRESULT RecordItem::MarkFinished() {
  // Without a part the flags drop to 0; otherwise 4 (started) becomes 8 (finished).
  rib_StateFlags = m_Parts.empty() ? 0 : ((rib_StateFlags & ~7u) | kRecordItemFinished);
  return S_OK;
}
