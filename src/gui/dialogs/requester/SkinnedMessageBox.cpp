/*
 * Turns message boxes and two-way or three-way questions into texts, flags and an icon for
 * RunSkinnedRequester, then turns the result bits back into the answer codes the caller expects.
 * The texts go in a fixed order: message, check box text if there is one, buttons, caption.
 * Questions that can be silenced look for a stored answer first, and store a new one only when the
 * box comes back ticked. The core reaches this code through the functions that
 * InstallSkinnedRequesters registers, so that has to run first.
 */
#include "gui/dialogs/requester/SkinnedMessageBox.h"

#include "core/memory/AskUserChoice.h"
#include "core/system/MemoryReport.h"
#include "gui/dialogs/base/GuiAlloc.h"
#include "gui/dialogs/requester/CReqJXGUI.h"
#include "gui/dialogs/requester/RequesterIcons.h"
#include "core/system/Requesters.h"
#include "platform/win/StringTable.h"
#include "platform/win/Threads.h"

#include <algorithm>
#include <string>
#include <vector>

namespace skinned_message_box_impl {

std::string Text(UINT id) {
  std::string text;
  JxLoadString(id, text);
  return text;
}

constexpr UINT kOk = 2719;
constexpr UINT kCancel = 1583;
constexpr UINT kAbort = 1506;
constexpr UINT kRepeat = 1581;
constexpr UINT kIgnore = 1089;
constexpr UINT kYes = 1638;
constexpr UINT kNo = 1940;
constexpr UINT kDontShowAgain = 183;
constexpr const char* kAskOnceFirstText = "KORVA";

int64_t GuiBalance() { return GetGuiAllocationBalance(); }

// Gives each button text an Alt+letter: the first letter of the text that no
// button before it took ("&Yes", "&No", "&Cancel"). A text that already has
// one keeps it.
void AddMnemonics(std::vector<std::string>& texts, size_t first) {
  // Holds the letters already in use, in lower case, so that "O" and "o" clash. After "&OK", a
  // text "Open" becomes "O&pen". Digits count as letters here; a text with no free letter stays
  // unmarked.
  std::string taken;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
  for (size_t i = first; i < texts.size(); ++i) {
    std::string& text = texts[i];
    const size_t marked = text.find('&');
    if (marked != std::string::npos && marked + 1 < text.size()) {
      taken += lower(text[marked + 1]);
      continue;
    }
    for (size_t k = 0; k < text.size(); ++k) {
      if (!isLetter(text[k]) || taken.find(lower(text[k])) != std::string::npos) continue;
      taken += lower(text[k]);
      text.insert(k, 1, '&');
      break;
    }
  }
}

}  // namespace skinned_message_box_impl

int ShowSkinnedMessageBox(const char* text, UINT type, UINT /*helpContext*/) {
  using namespace skinned_message_box_impl;
  // The message is slot 0, which is why AddMnemonics starts at 1 below and leaves an ampersand in
  // the message alone.
  std::vector<std::string> strings{text ? text : ""};
  // 0x26 is icon, text and button 1. The cases add 0x80 for a second button and 0x200 for a third;
  // 0x2000 disables closing where the box offers no Cancel, as in Yes/No and Abort/Retry/Ignore.
  DWORD flags = 0x26;
  switch (type & 0xF) {
    case 1:  // MB_OKCANCEL
      strings.insert(strings.end(), {Text(kOk), Text(kCancel)});
      flags = 0xA6;
      break;
    case 2:  // MB_ABORTRETRYIGNORE
      strings.insert(strings.end(), {Text(kAbort), Text(kRepeat), Text(kIgnore)});
      flags = 0x22A6;
      break;
    case 3:  // MB_YESNOCANCEL
      strings.insert(strings.end(), {Text(kYes), Text(kNo), Text(kCancel)});
      flags = 0x2A6;
      break;
    case 4:  // MB_YESNO
      strings.insert(strings.end(), {Text(kYes), Text(kNo)});
      flags = 0x20A6;
      break;
    case 5:  // MB_RETRYCANCEL
      strings.insert(strings.end(), {Text(kRepeat), Text(kCancel)});
      flags = 0xA6;
      break;
    default:
      strings.push_back(Text(kOk));
      break;
  }
  AddMnemonics(strings, 1);
  // Four strings at most, so the hidden check-box slot takes none of its own.
  strings.resize(4);
  // Example: type 0x124 is Yes/No, question icon, second button as default. The flags become
  // 0x20A6 | 0x100 = 0x21A6, and a press on the second button comes back as 0x8, which gives IDNO.
  const UINT defaultButton = type & 0xF00;
  flags |= defaultButton == 0x100 ? JxReqIn::kFocus2 : defaultButton == 0x200 ? JxReqIn::kFocus3 : JxReqIn::kFocus1;
  int icon = JxRequesterIcon::kExclamation;
  switch (type & 0xF0) {
    case 0x10: icon = JxRequesterIcon::kHand; break;
    case 0x20: icon = JxRequesterIcon::kQuestion; break;
    case 0x40: icon = JxRequesterIcon::kAsterisk; break;
    default: break;
  }
  const DWORD result = RunSkinnedRequester(strings, flags, icon);
  const bool first = (result & JxReqOut::kButton1) != 0;
  const bool second = (result & JxReqOut::kButton2) != 0;
  const bool third = (result & JxReqOut::kButton3) != 0;
  // Result bits name positions, not meanings, so this switch must keep the button order of the one
  // above. When no listed button was pressed, the last return of each case applies, for instance
  // IDCANCEL for a closed OK/Cancel box.
  switch (type & 0xF) {
    case 1: return first ? IDOK : IDCANCEL;
    case 2: return second ? IDRETRY : third ? IDIGNORE : IDABORT;
    case 3: return first ? IDYES : second ? IDNO : IDCANCEL;
    case 4: return first ? IDYES : IDNO;
    case 5: return first ? IDRETRY : IDCANCEL;
    default: return IDOK;
  }
}

int ShowSkinnedMessageBoxById(UINT stringId, UINT type, UINT helpContext) {
  return ShowSkinnedMessageBox(skinned_message_box_impl::Text(stringId).c_str(), type, helpContext);
}

int AskOnceSkinned(const char* text, const char* firstButton, const char* secondButton, int options,
                   const JXRequesterKey& key, bool answerWithoutAsking) {
  using namespace skinned_message_box_impl;
  const bool remember = (options & JxAskOnce::kRemember) != 0;
  if (remember) {
    int stored = 2;
    // The lookup comes before answerWithoutAsking, so a remembered 2 wins over the automatic 1.
    // Text and first text must be the same here and in the write below, or the stored answer is
    // not found again.
    if (ReadHiddenDialogAnswer(key, kAskOnceFirstText, text, stored)) {
      // A stored 3 is returned as 3 with this option, and as 1 without it.
      if (options & JxAskOnce::kStoredAsIs) return stored;
      // A remembered "No" answers as a freshly chosen "No" does.
      return stored != 2 ? 1 : 2;
    }
  }
  if (answerWithoutAsking) return 1;
  std::vector<std::string> strings;
  DWORD flags = 0xA6;
  if (remember) {
    // The check box text goes between the message and the buttons, matching the extra 0x8 in 0xAE.
    // Without the check box the slot is left out altogether, not passed as empty.
    strings = {text ? text : "", Text(kDontShowAgain), firstButton ? firstButton : "",
               secondButton ? secondButton : ""};
    flags = 0xAE;
  } else {
    strings = {text ? text : "", firstButton ? firstButton : "", secondButton ? secondButton : ""};
  }
  const DWORD result = RunSkinnedRequester(strings, flags, JxRequesterIcon::kExclamation);
  // Whatever ends the box other than button 1, closing it included, counts as 2. If the box was
  // ticked, that 2 is what gets stored.
  const int answer = (result & JxReqOut::kButton1) ? 1 : 2;
  if (remember && (result & JxReqOut::kChecked)) WriteHiddenDialogAnswer(key, kAskOnceFirstText, text, answer);
  return answer;
}

int AskOnceSkinnedEx(const char* caption, const char* text, const char* firstButton, const char* secondButton,
                     const JXRequesterKey& key) {
  using namespace skinned_message_box_impl;
  int stored = 2;
  // The caption takes the place of the fixed first text in the key, so the same id under another
  // caption is a separate question. The stored value is returned unchanged.
  if (ReadHiddenDialogAnswer(key, caption, text, stored)) return stored;
  const std::vector<std::string> strings{text ? text : "",
                                         Text(kDontShowAgain),
                                         firstButton ? firstButton : "",
                                         secondButton ? secondButton : "",
                                         caption ? caption : ""};
  // 0x40AE is 0xAE plus the caption flag, which matches the fifth string.
  const DWORD result = RunSkinnedRequester(strings, 0x40AE, JxRequesterIcon::kExclamation);
  const int answer = (result & JxReqOut::kButton1) ? 1 : 2;
  if (result & JxReqOut::kChecked) WriteHiddenDialogAnswer(key, caption, text, answer);
  return answer;
}

int AskOnceSkinnedById(const char* caption, const char* text, const char* firstButton, const char* secondButton,
                       int dialogId) {
  return AskOnceSkinnedEx(caption, text, firstButton, secondButton, JXRequesterKey(dialogId));
}

int PresentSkinnedRequest(const RequesterRequest& request) {
  // Checked first because a requester without a display answers by itself; the core would
  // otherwise take that for the user's choice.
  if (!RequesterCanShow()) return kRequesterNotShown;
  switch (request.kind) {
    case RequesterKind::InternalError:
    case RequesterKind::Message:
    case RequesterKind::MessageById:
    case RequesterKind::MessageTyped:
      // These kinds return IDOK and its relatives, while the choice kinds below return the
      // button's position, 1 to 3.
      return ShowSkinnedMessageBox(request.text.c_str(), request.type);
    case RequesterKind::TwoChoices:
    case RequesterKind::ThreeChoices: {
      // Enter takes the first (focused) choice; Escape and the close box
      // take the last one, the choice that leaves things as they are.
      std::vector<std::string> strings{request.text};
      DWORD flags = JxReqIn::kIcon | JxReqIn::kText | JxReqIn::kFocus1;
      const DWORD shownBits[3] = {JxReqIn::kButton1, JxReqIn::kButton2, JxReqIn::kButton3};
      // Labels beyond the third are dropped. Two labels give flags 0x46 | 0x20 | 0x80 = 0xE6.
      const size_t count = std::min<size_t>(request.buttons.size(), 3);
      for (size_t i = 0; i < count; ++i) {
        strings.push_back(request.buttons[i]);
        flags |= shownBits[i];
      }
      const DWORD result = RunSkinnedRequester(strings, flags, JxRequesterIcon::kQuestion);
      if (result & JxReqOut::kButton3) return 3;
      if (result & JxReqOut::kButton2) return 2;
      if (result & JxReqOut::kButton1) return 1;
      // No button bit is set, so the box was closed: two choices give 2, three give 3, and one or
      // none gives 1.
      return count > 1 ? static_cast<int>(count) : 1;
    }
  }
  return kRequesterNotShown;
}

void InstallSkinnedRequesters() {
  SetRequesterPresenter(PresentSkinnedRequest);
  // Records the calling thread, so a call from a worker thread would name that worker as the
  // user-interface thread.
  SetRequesterUiThread(GetCurrentThreadId());
  SetAskOnceSkinnedFunction(AskOnceSkinnedById);
  SetGuiMemoryBalanceSource(skinned_message_box_impl::GuiBalance);
}
