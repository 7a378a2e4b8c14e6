#include "monitor/videomode/CJxVideoModeLock.h"

#include <new>

#include "platform/win/WinTypes.h"

HRESULT CJxVideoModeLock::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IJxVideoModeLock)) {
    *out = static_cast<IJxVideoModeLock*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG CJxVideoModeLock::AddRef() { return static_cast<ULONG>(++m_cRef); }

ULONG CJxVideoModeLock::Release() {
  const LONG left = --m_cRef;
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

// No time-out: a mode is held only for one paint or one rebuild, and the
// wait keeps answering sent messages meanwhile.
HRESULT CJxVideoModeLock::Lock() {
  LockMsgCriticalSection(&m_Mutex, "JxVideoMode", __LINE__, INFINITE);
  return S_OK;
}

HRESULT CJxVideoModeLock::Unlock() {
  UnlockMsgCriticalSection(&m_Mutex);
  return S_OK;
}

IJxVideoModeLock* NewVideoModeLock() {
  auto* lock = new (std::nothrow) CJxVideoModeLock();
  if (lock) lock->AddRef();
  return lock;
}
