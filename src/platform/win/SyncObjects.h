// The synchronisation objects behind the handles of Sync.h. Used inside the
// layer only; every member is guarded by the wait lock.
#pragma once

#include "platform/win/Waitable.h"

#include <memory>
#include <string>

class JxEvent : public Waitable {
 public:
  JxEvent(bool manualReset, bool signalled) : manualReset_(manualReset), signalled_(signalled) {}
  bool IsSignalled(DWORD threadId) override;
  bool Consume(DWORD threadId) override;
  void Set();
  void Reset();
  void Pulse();

 private:
  const bool manualReset_;
  bool signalled_;
};

class JxSemaphore : public Waitable {
 public:
  JxSemaphore(LONG count, LONG maximum) : count_(count), maximum_(maximum) {}
  bool IsSignalled(DWORD threadId) override;
  bool Consume(DWORD threadId) override;
  // ERROR_SUCCESS, or ERROR_TOO_MANY_POSTS with the count unchanged.
  DWORD Release(LONG releaseCount, LONG* previousCount);

 private:
  LONG count_;
  const LONG maximum_;
};

class JxMutex : public Waitable, public std::enable_shared_from_this<JxMutex> {
 public:
  bool IsSignalled(DWORD threadId) override;
  bool Consume(DWORD threadId) override;
  // ERROR_SUCCESS, or ERROR_NOT_OWNER.
  DWORD Release(DWORD threadId);
  // The owner thread ended while owning the mutex.
  void Abandon(DWORD threadId);

 protected:
  virtual void OnFreed() {}
  virtual void OnAbandoned() {}

  DWORD owner_ = 0;
  LONG depth_ = 0;
  bool abandoned_ = false;
};

// Named mutexes (NamedMutex.cpp).
HANDLE JxCreateNamedMutex(bool initialOwner, const std::string& name);
HANDLE JxOpenNamedMutex(const std::string& name);

// Called when a thread ends: its mutexes become abandoned.
void JxAbandonMutexesOf(DWORD threadId);
