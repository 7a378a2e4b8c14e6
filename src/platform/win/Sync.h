// Events, mutexes and semaphores as waitable handles (see Waitable.h for the
// waits), and critical sections.
//
// Mutexes are owned by a thread and recursive; a mutex still owned when its
// thread ends is abandoned: the next wait that takes it answers WAIT_ABANDONED.
// Named mutexes reach across processes: the name maps to a lock file in the
// run folder ($XDG_RUNTIME_DIR/jxstudio, else the home folder's run/), so a
// second process's CreateMutex with the same name answers a handle with
// GetLastError() == ERROR_ALREADY_EXISTS, and ownership excludes other
// processes too. The file's locks vanish with a process that dies, and one that
// died while owning leaves the mutex abandoned. Named events and semaphores are
// not supported (ERROR_NOT_SUPPORTED).
#pragma once

#include "platform/win/CriticalSection.h"
#include "platform/win/Waitable.h"
#include "platform/win/WinTypes.h"

#include <string>

constexpr DWORD SYNCHRONIZE = 0x00100000;
constexpr DWORD MUTEX_MODIFY_STATE = 0x0001;
constexpr DWORD MUTEX_ALL_ACCESS = 0x001F0001;
constexpr DWORD EVENT_MODIFY_STATE = 0x0002;
constexpr DWORD EVENT_ALL_ACCESS = 0x001F0003;
constexpr DWORD SEMAPHORE_MODIFY_STATE = 0x0002;
constexpr DWORD SEMAPHORE_ALL_ACCESS = 0x001F0003;

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// Releases the waits blocked right now (all for a manual-reset event, one for
// an auto-reset event) and leaves the event reset.
BOOL PulseEvent(HANDLE event);

// initialOwner counts only when the mutex is new; an existing named mutex is
// opened as it stands.
HANDLE CreateMutex(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
// Null with ERROR_FILE_NOT_FOUND when no process holds a mutex of that name.
HANDLE OpenMutex(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name);
// ERROR_NOT_OWNER unless the calling thread owns the mutex.
BOOL ReleaseMutex(HANDLE mutex);
// Gives a mutex its rank in the lock order (platform/win/LockRank.h) before
// it is shared; FALSE for a handle that is no mutex.
BOOL SetMutexRank(HANDLE mutex, LockRank rank, const char* name);
// Holds the calling thread to the lock order for a take of the mutex that is
// no try, though it waits with a time-out (the waits check only waits
// without one).
void CheckMutexTake(HANDLE mutex);

// initial in 0..maximum, maximum > 0.
HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount, LPCSTR name);
// Fails with ERROR_TOO_MANY_POSTS, count unchanged, when the maximum would be passed.
BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount);

// The folder of the named mutexes' lock files (made with mode 0700 when missing)
// and the file a name maps to: bytes other than letters, digits, '-' and '_'
// are written as %XX, and overlong names end in a hash, so no name can leave
// the folder or collide with another.
std::string JxNamedObjectFolder();
std::string JxNamedObjectFileName(const std::string& name);
