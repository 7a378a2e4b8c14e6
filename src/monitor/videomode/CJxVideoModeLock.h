// The lock a video mode shares with its owner: a re-entrant mutex whose wait
// keeps delivering the messages other threads send to the waiting thread, so
// that a painting thread holding it can still send to the user interface.
#pragma once

#include <atomic>

#include "video/engine/EngineLock.h"
#include "video/engine/RenderTypes.h"

class CJxVideoModeLock : public IJxVideoModeLock {
 public:
  CJxVideoModeLock() = default;
  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT Lock() override;
  HRESULT Unlock() override;

 private:
  ~CJxVideoModeLock() override = default;
  CMsgCriticalSection m_Mutex{LockRank::VideoMode, "video mode lock"};
  std::atomic<LONG> m_cRef{0};
};

// Makes a lock with one reference; null when it cannot be made.
IJxVideoModeLock* NewVideoModeLock();

// Holds a lock (one reference and the lock itself) for a scope; gives both
// back on every way out.
class VideoModeLockHold {
 public:
  explicit VideoModeLockHold(IJxVideoModeLock* lock) : m_pLock(lock) {
    if (m_pLock) {
      m_pLock->AddRef();
      m_pLock->Lock();
    }
  }
  ~VideoModeLockHold() {
    if (m_pLock) {
      m_pLock->Unlock();
      m_pLock->Release();
    }
  }
  VideoModeLockHold(const VideoModeLockHold&) = delete;
  VideoModeLockHold& operator=(const VideoModeLockHold&) = delete;

 private:
  IJxVideoModeLock* m_pLock;
};
