// The skinned stand-ins of the platform's message box and the questions with
// a "Don't show this message again" switch.
#pragma once

#include "gui/dialogs/requester/HiddenDialogs.h"
#include "platform/win/WinTypes.h"

// The platform's MB_ type in, IDOK ... IDNO out; never 0. The help context is
// accepted and not used.
int ShowSkinnedMessageBox(const char* text, UINT type, UINT helpContext = 0);
// The string of the id (empty when missing) in a skinned message box.
int ShowSkinnedMessageBoxById(UINT stringId, UINT type, UINT helpContext = 0);

// Options of AskOnceSkinned.
namespace JxAskOnce {
constexpr int kRemember = 0x1;      // offer the check box and honour a stored answer
constexpr int kStoredAsIs = 0x8;    // return a stored answer as stored
}  // namespace JxAskOnce

// A two-button question: 1 for the first button, 2 for the second. With
// kRemember a stored answer is returned without asking; a ticked check box
// stores the answer. answerWithoutAsking gives 1 when nothing is stored.
int AskOnceSkinned(const char* text, const char* firstButton, const char* secondButton, int options,
                   const JXRequesterKey& key, bool answerWithoutAsking = false);
// The same with a caption; the answer is always offered to be remembered.
int AskOnceSkinnedEx(const char* caption, const char* text, const char* firstButton, const char* secondButton,
                     const JXRequesterKey& key);
// The form the core's questions call (registered at start-up).
int AskOnceSkinnedById(const char* caption, const char* text, const char* firstButton, const char* secondButton,
                       int dialogId);

// Start-up, on the user-interface thread: requesters of other threads go to
// this thread's main window; the core's questions and memory report reach
// the GUI library.
void InstallSkinnedRequesters();
