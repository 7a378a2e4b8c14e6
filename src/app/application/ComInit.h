// COM for the program's threads: each thread initialises COM once however
// often its code asks, and undoes it once. One table of use counts per thread,
// guarded by one lock, serves every thread of the program.
#pragma once

#include "platform/win/WinTypes.h"

// The first call on a thread initialises COM there and answers CoInitialize's
// result (the thread is counted even when that failed); later calls only
// count and answer 0.
HRESULT ComInitializeThread(LPVOID reserved = nullptr);
// Undoes COM for the thread completely and forgets it; nothing for a thread
// that is not counted.
void ComUninitializeThread();
// The thread's use count (0: not counted).
int ComThreadUseCount();
// Start-up's process-wide COM security: counts the thread in, then asks for
// packet privacy and impersonation once (no security layer exists here, so
// only the thread's initialisation has an effect).
void InitComSecurity();
