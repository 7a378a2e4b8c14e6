// The engine mutex: it serialises renders and guards every set of graphic
// buffers. A thread waiting for it keeps delivering the messages other
// threads send to it (a UI thread that waits must still answer a SendMessage
// from the render worker, or both would wait forever), in slices of at most
// 10 ms. The wait ends after a time-out instead of hanging the program.
//
// After ShutdownVideoEngine no render is started any more.
#pragma once

#include <cstdint>

#include "platform/win/LockRank.h"
#include "platform/win/WinTypes.h"

constexpr DWORD kEngineLockSliceMs = 10;
constexpr DWORD kEngineLockTimeoutMs = 20000;

class CMsgCriticalSection {
 public:
  CMsgCriticalSection();
  // A mutex with its place in the lock order.
  CMsgCriticalSection(LockRank rank, const char* name);
  ~CMsgCriticalSection();
  CMsgCriticalSection(const CMsgCriticalSection&) = delete;
  CMsgCriticalSection& operator=(const CMsgCriticalSection&) = delete;
  void Close();
  HANDLE m_hMutex = nullptr;
};

// True when the mutex is held (it may be taken again by its owner); false
// for a null object or after the time-out, which is logged.
bool LockMsgCriticalSection(CMsgCriticalSection* section, const char* file, long line,
                            DWORD timeoutMs = kEngineLockTimeoutMs);
// Like LockMsgCriticalSection, but gives up after a short time-out that the
// caller handles (it shows the last frame instead, for instance): for a
// thread that holds a lock which a render, holding this mutex, may wait for.
// Such a try cannot deadlock, so it does not count in the program's lock
// order (docs/architecture.md, Threads).
bool TryLockMsgCriticalSection(CMsgCriticalSection* section, const char* file, long line, DWORD timeoutMs);
void UnlockMsgCriticalSection(CMsgCriticalSection* section);

CMsgCriticalSection* GetEngineMutex();

// Render requests after this are refused; running renders finish.
void ShutdownVideoEngine();
bool IsVideoEngineShutDown();
// For tests that start the engine again after a shutdown.
void RestartVideoEngine();
