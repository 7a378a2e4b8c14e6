// The program-wide requesters of the older controls: the message functions,
// the questions with fixed behaviour, the questions answered once and for
// all ("Hidden Dialogs" of the program profile) and the entry points of the
// requester dialog CReq. They live in namespace Req; the plain message boxes
// are the core's (core/system/Requesters.h), named here as well.
#pragma once

#include "core/system/Requesters.h"
#include "platform/mfc/String.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/WinTypes.h"

#include <string>

namespace Req {

constexpr const char* kHiddenDialogsSection = "Hidden Dialogs";
constexpr UINT kDontShowAgainString = 183;
constexpr int kNoStoredAnswer = -9;

// Three-choice answers.
constexpr int kFirstChoice = 1;
constexpr int kMiddleChoice = 5;
constexpr int kLastChoice = 2;

using ::ShowInternalError;
using ::ShowMessage;
using ::ShowMessageById;
using ::ShowMessageTyped;

// The skinned message box; its button identifier, 0 when none was shown.
int MessageBoxText(const char* text, UINT type, UINT helpId = 0);
int MessageBoxById(UINT stringId, UINT type, UINT helpId = 0);
// String 5643 with the text of the object kind's string.
int ShowMessageFormatted(UINT kindStringId);
// False without a string object or without the string (logged at level 5).
bool LoadStringChecked(CString* out, UINT stringId);

int ShowRequester(DWORD flags, const char* message, const char* button1, UINT help1, const char* button2, UINT help2,
                  const char* button3, UINT help3, const char* button4, UINT help4, DWORD iconType, CWnd* parent);
int ShowRequesterShort(DWORD flags, const char* message, const char* button1, const char* button2,
                       const char* button3, const char* button4, DWORD iconType, CWnd* parent);
int ShowRequesterWithCheckboxEx(DWORD flags, const char* message, const char* checkbox, const char* button1,
                                UINT help1, const char* button2, UINT help2, const char* button3, UINT help3,
                                const char* button4, UINT help4, DWORD iconType, CWnd* parent);
int ShowRequesterWithCheckbox(DWORD flags, const char* message, const char* checkbox, const char* button1,
                              const char* button2, const char* button3, const char* button4, DWORD iconType,
                              CWnd* parent);

// 1 for the first button, else 0.
int AskTwoChoicesById(UINT messageId, UINT firstId, UINT secondId);
int AskTwoChoices(const char* message, UINT firstId, UINT secondId);
// Buttons in the order OK position, middle, Cancel position: 1, 5 or 2.
int AskThreeChoices(const char* message, UINT okId, UINT cancelId, UINT middleId, DWORD iconType);
int AskThreeChoicesByIdWithParent(UINT messageId, UINT okId, UINT cancelId, UINT middleId, CWnd* parent);
int AskOnceSkinnedById(UINT messageId, UINT firstId, UINT secondId, int flags);
// True for yes; a stored 1 or 2 answers without asking.
bool AskWithDontShowAgain(const char* button1, const char* button2, const char* message, const char* key,
                          bool assumeYes);
int AskThreeChoicesOnce(const char* message, UINT okId, UINT cancelId, UINT middleId, const char* key,
                        CWnd* parent);
void ShowHintOnce(const char* text, UINT buttonId, bool remember, const char* key, CWnd* parent);
void ShowHintOnceAt(const char* text, UINT buttonId, bool remember, const char* sourceFile, long line,
                    CWnd* parent);
// 1 for the first button (asked or remembered), else 2.
int AskTwoChoicesOnce(const char* text, UINT firstId, UINT secondId, const char* key, CWnd* parent);
int AskTwoChoicesOnceAt(const char* text, UINT firstId, UINT secondId, const char* sourceFile, long line);
// 32 lower-case hex digits of MD5 over file name and line ("%s%ld"); empty
// without a file name.
std::string MakeHiddenDialogKey(const char* sourceFile, long line);

}  // namespace Req
