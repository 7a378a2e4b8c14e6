/*
 * Shows the questions and messages of the older controls through the skinned message box, CReq and
 * CFlexReq. The CReq entry points end in RunReq, which fills the dialog, runs it modally and
 * returns a code; the question functions read the button from its low three bits and the check box
 * from kReqChecked, and map them to their own answer values. For CReq questions, a remembered
 * answer is looked up in the profile before the dialog and written after it. The CFlexReq
 * functions give the key to the dialog instead, before it runs.
 */
#include "gui/legacy/requester/Requesters.h"

#include "core/files/Digests.h"
#include "core/log/Logger.h"
#include "core/settings/ProgramProfile.h"
#include "core/text/ResString.h"
#include "gui/dialogs/requester/SkinnedMessageBox.h"
#include "gui/legacy/requester/CFlexReq.h"
#include "gui/legacy/requester/CReq.h"

#include <cstdio>

namespace Req {

namespace {

// The load result is dropped here; LoadStringChecked is the variant that tells its caller about a
// failure.
std::string StringOf(UINT id) {
  std::string text;
  LoadResString(static_cast<int>(id), text);
  return text;
}

const char* OrEmpty(const char* text) { return text ? text : ""; }

// Null button and check box texts become empty strings. Counting stops at the first gap: "Yes",
// "", "Help", null give a count of 1, although "Help" is still copied to its member.
int RunReq(DWORD flags, const char* message, const char* checkbox, const char* const buttons[4],
           const UINT helps[4], DWORD iconType, CWnd* parent) {
  // A button exists only when it and every one before it has a text.
  int count = 1;
  while (count < 4 && buttons[count] && *buttons[count]) ++count;
  CReq req(CReq::kTemplateId, parent);
  req.m_dwFlags = flags;
  req.m_strMessage = message;
  req.m_strCheck = OrEmpty(checkbox);
  for (int i = 0; i < 4; ++i) {
    req.m_strButtons[i] = OrEmpty(buttons[i]);
    req.m_nHelpIds[i] = helps[i];
  }
  // The pointer decides about the check box, not its text: an empty but non-null text still
  // selects the layout for one.
  req.m_nLayoutKind = ReqLayoutKind(count, checkbox != nullptr);
  req.m_dwIconType = iconType;
  return static_cast<int>(req.DoModal());
}

// Without a program profile the default takes the place of the stored value. The callers pass 0,
// which they read as "not answered yet".
int ReadHidden(const char* key, int defaultValue) {
  CProgramProfile* profile = GetProgramProfile();
  return profile ? profile->ReadIniInt(kHiddenDialogsSection, key, defaultValue) : defaultValue;
}

void WriteHidden(const char* key, int value) {
  if (CProgramProfile* profile = GetProgramProfile())
    profile->WriteIniInt(kHiddenDialogsSection, key, value, nullptr);
}

}  // namespace

int MessageBoxText(const char* text, UINT type, UINT) { return ShowSkinnedMessageBox(OrEmpty(text), type); }

int MessageBoxById(UINT stringId, UINT type, UINT) { return ShowSkinnedMessageBoxById(stringId, type); }

int ShowMessageFormatted(UINT kindStringId) {
  const std::string format = StringOf(5643);
  const std::string kind = StringOf(kindStringId);
  return ShowMessage(JxFormat(format.c_str(), kind).c_str());
}

// The text goes to a local string first, so *out keeps its old content when the load fails.
bool LoadStringChecked(CString* out, UINT stringId) {
  if (!out) return false;
  std::string text;
  if (!LoadResString(static_cast<int>(stringId), text)) {
    LogPrintf(5, "CString::LoadString failed with ID=%d!", static_cast<int>(stringId));
    return false;
  }
  *out = text.c_str();
  return true;
}

// The message and the first button are required. Buttons 2 to 4 may be null or empty, and the
// first such one ends the row.
int ShowRequester(DWORD flags, const char* message, const char* button1, UINT help1, const char* button2, UINT help2,
                  const char* button3, UINT help3, const char* button4, UINT help4, DWORD iconType, CWnd* parent) {
  if (!message || !button1) return kReqFailed;
  const char* buttons[4] = {button1, button2, button3, button4};
  const UINT helps[4] = {help1, help2, help3, help4};
  return RunReq(flags, message, nullptr, buttons, helps, iconType, parent);
}

int ShowRequesterShort(DWORD flags, const char* message, const char* button1, const char* button2,
                       const char* button3, const char* button4, DWORD iconType, CWnd* parent) {
  return ShowRequester(flags, message, button1, 0, button2, 0, button3, 0, button4, 0, iconType, parent);
}

int ShowRequesterWithCheckboxEx(DWORD flags, const char* message, const char* checkbox, const char* button1,
                                UINT help1, const char* button2, UINT help2, const char* button3, UINT help3,
                                const char* button4, UINT help4, DWORD iconType, CWnd* parent) {
  if (!message || !checkbox || !button1) return kReqFailed;
  const char* buttons[4] = {button1, button2, button3, button4};
  const UINT helps[4] = {help1, help2, help3, help4};
  return RunReq(flags, message, checkbox, buttons, helps, iconType, parent);
}

int ShowRequesterWithCheckbox(DWORD, const char* message, const char* checkbox, const char* button1,
                              const char* button2, const char* button3, const char* button4, DWORD iconType, CWnd*) {
  return ShowRequesterWithCheckboxEx(0, message, checkbox, button1, 0, button2, 0, button3, 0, button4, 0, iconType,
                                     nullptr);
}

// Anything but the first button gives 0. The sign is tested before the mask because the low bits
// of a negative code mean nothing: -7 & 7 is 1 and would pass for the first button.
int AskTwoChoices(const char* message, UINT firstId, UINT secondId) {
  const std::string first = StringOf(firstId), second = StringOf(secondId);
  const int code = ShowRequesterShort(0x2400, OrEmpty(message), first.c_str(), second.c_str(), "", "", 0, nullptr);
  return code > 0 && (code & 7) == 1 ? 1 : 0;
}

int AskTwoChoicesById(UINT messageId, UINT firstId, UINT secondId) {
  return AskTwoChoices(StringOf(messageId).c_str(), firstId, secondId);
}

namespace {
// The ids arrive as OK, cancel, middle, but the buttons are passed as OK, middle, cancel, so the
// button number is not the answer: button 2 returns 5 (kMiddleChoice) and button 3 falls through
// to 2 (kLastChoice). A code of zero or less falls through to kLastChoice as well.
int ThreeChoices(const char* message, UINT okId, UINT cancelId, UINT middleId, DWORD iconType, CWnd* parent) {
  const std::string ok = StringOf(okId), middle = StringOf(middleId), cancel = StringOf(cancelId);
  const int code =
      ShowRequesterShort(0x2800, OrEmpty(message), ok.c_str(), middle.c_str(), cancel.c_str(), "", iconType, parent);
  if (code > 0 && (code & 7) == 1) return kFirstChoice;
  if (code > 0 && (code & 7) == 2) return kMiddleChoice;
  return kLastChoice;
}
}  // namespace

int AskThreeChoices(const char* message, UINT okId, UINT cancelId, UINT middleId, DWORD iconType) {
  return ThreeChoices(message, okId, cancelId, middleId, iconType, nullptr);
}

int AskThreeChoicesByIdWithParent(UINT messageId, UINT okId, UINT cancelId, UINT middleId, CWnd* parent) {
  return ThreeChoices(StringOf(messageId).c_str(), okId, cancelId, middleId, 0, parent);
}

int AskOnceSkinnedById(UINT messageId, UINT firstId, UINT secondId, int flags) {
  return AskOnceSkinned(StringOf(messageId).c_str(), StringOf(firstId).c_str(), StringOf(secondId).c_str(), flags,
                        JXRequesterKey(188), false);
}

// Without a profile the answer is no and nothing is asked. assumeYes replaces the question but not
// a stored no: with 2 in the profile the result is false even when it is set.
bool AskWithDontShowAgain(const char* button1, const char* button2, const char* message, const char* key,
                          bool assumeYes) {
  if (!GetProgramProfile()) return false;
  const int stored = ReadHidden(OrEmpty(key), 0);
  if (stored == 1) return true;
  if (stored == 2) return false;
  if (assumeYes) return true;
  const std::string check = StringOf(kDontShowAgainString);
  const int code =
      ShowRequesterWithCheckbox(0, OrEmpty(message), check.c_str(), button1, button2, "", "", 0, nullptr);
  if (code <= 0) return false;
  // Closing the dialog counts as no, like the second button; with the box checked, that no is
  // stored as 2.
  const bool yes = (code & 7) != 2 && (code & 7) != kReqClosed;
  if (code & kReqChecked) WriteHidden(OrEmpty(key), yes ? 1 : 2);
  return yes;
}

// Without a key the question is asked plainly, with nothing remembered. With one, the stored
// number is itself the answer, so a non-zero entry is returned unchanged: the middle button with
// the box checked writes 5, and the next call returns 5 without a dialog.
int AskThreeChoicesOnce(const char* message, UINT okId, UINT cancelId, UINT middleId, const char* key, CWnd* parent) {
  if (!key || !*key) return AskThreeChoices(message, okId, cancelId, middleId, 0x30);
  const std::string ok = StringOf(okId), cancel = StringOf(cancelId), middle = StringOf(middleId);
  const std::string check = StringOf(kDontShowAgainString);
  // Without a profile no dialog appears and the last choice is the answer.
  if (!GetProgramProfile()) return kLastChoice;
  const int stored = ReadHidden(key, 0);
  if (stored) return stored;
  const int code = ShowRequesterWithCheckbox(0, OrEmpty(message), check.c_str(), ok.c_str(), middle.c_str(),
                                             cancel.c_str(), "", 0, parent);
  int answer = kLastChoice;
  if (code > 0 && (code & 7) == 1) answer = kFirstChoice;
  if (code > 0 && (code & 7) == 2) answer = kMiddleChoice;
  // A code of zero or less writes nothing, so the next call asks again.
  if (code > 0 && (code & kReqChecked)) WriteHidden(key, answer);
  return answer;
}

// The don't-show-again mode needs both the remember flag and a non-empty key, and it is set before
// Run.
void ShowHintOnce(const char* text, UINT buttonId, bool remember, const char* key, CWnd* parent) {
  CFlexReq req(parent, 1);
  req.SetFlags(0x402100);
  req.SetText(OrEmpty(text));
  req.SetButtonTextById(0, buttonId);
  if (remember && key && *key) req.SetDontShowAgainMode(2, key);
  req.Run();
}

// The key stands for the calling place, so different places are remembered apart. The temporary
// string lives until ShowHintOnce returns, which keeps its pointer valid while the dialog runs.
void ShowHintOnceAt(const char* text, UINT buttonId, bool remember, const char* sourceFile, long line,
                    CWnd* parent) {
  ShowHintOnce(text, buttonId, remember, MakeHiddenDialogKey(sourceFile, line).c_str(), parent);
}

int AskTwoChoicesOnce(const char* text, UINT firstId, UINT secondId, const char* key, CWnd* parent) {
  CFlexReq req(parent, 2);
  req.SetFlags(0x402500);
  req.SetText(OrEmpty(text));
  req.SetButtonTextById(0, firstId);
  req.SetButtonTextById(1, secondId);
  if (key && *key) req.SetDontShowAgainMode(2, key);
  // CFlexReq counts its buttons from 0, unlike the CReq codes, which start at 1: a result of 0
  // becomes answer 1, any other becomes 2.
  return req.Run() == 0 ? 1 : 2;
}

int AskTwoChoicesOnceAt(const char* text, UINT firstId, UINT secondId, const char* sourceFile, long line) {
  return AskTwoChoicesOnce(text, firstId, secondId, MakeHiddenDialogKey(sourceFile, line).c_str(), nullptr);
}

// Name and line are joined and hashed: "a.cpp" and 12 give the digest of "a.cpp12". When the
// calling line moves, the key changes and an answer stored under the old key is no longer found.
// An empty result makes the callers here ask without remembering.
std::string MakeHiddenDialogKey(const char* sourceFile, long line) {
  if (!sourceFile) return std::string();
  char text[1100];
  std::snprintf(text, sizeof text, "%s%ld", sourceFile, line);
  BYTE digest[kDigestSize];
  // One zero byte beyond the digits ends the text after 2 * kDigestSize characters.
  char hex[2 * kDigestSize + 1] = {};
  if (!MD5OfString(text, digest) || !FormatDigestHex(digest, hex, 2 * kDigestSize)) return std::string();
  return hex;
}

}  // namespace Req
