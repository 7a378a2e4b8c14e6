// Work that other threads hand to the user-interface thread: a hidden window
// of that thread takes each piece from a queue when its message arrives.
#pragma once

#include <functional>

// On the user-interface thread, once (again after DestroyUiMailbox).
bool CreateUiMailbox();
void DestroyUiMailbox();
// From any thread; false (and nothing runs) without a mailbox.
bool PostToUiThread(std::function<void()> work);
