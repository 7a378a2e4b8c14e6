// The user-interface thread and the work other threads hand to it: a hidden
// window of that thread takes each piece from a queue when its message
// arrives, so the work runs in the thread's message loop. The program makes
// the mailbox on its UI thread at start-up; messages whose header says they
// are published on the UI thread reach it from another thread through here.
#pragma once

#include <functional>

// On the user-interface thread, once (again after DestroyUiMailbox); the
// calling thread becomes the UI thread.
bool CreateUiMailbox();
// Drops the work not run yet.
void DestroyUiMailbox();
// From any thread; false (and nothing runs) without a mailbox.
bool PostToUiThread(std::function<void()> work);
// Whether the calling thread made the mailbox; false without one.
bool IsUiThread();
