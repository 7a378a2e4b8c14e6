/*
 * Collects the texts, flags, help topics and don't-show-again settings of one message box, runs it
 * and turns the returned code into a zero-based choice. The setters fill six owned text slots; Run
 * then calls DoRun directly or sends the object to the main window, where RunFlexReqMessage calls
 * DoRun. In mode 2 DoRun first looks in the program profile for an answer stored under the key and
 * shows nothing when it finds a usable one. The button count has to be set before the button texts
 * and help topics, since their indexes are checked against it.
 */
#include "gui/legacy/requester/CFlexReq.h"

#include "platform/ui/HandedPointers.h"

#include "core/settings/ProgramProfile.h"
#include "gui/legacy/requester/CReq.h"
#include "gui/legacy/requester/Requesters.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/User.h"

#include <cstring>

// Reset runs first because it puts the count back to 1; an out-of-range buttonCount then leaves
// that 1 in place.
CFlexReq::CFlexReq(CWnd* parent, int buttonCount) {
  Reset();
  SetParent(parent);
  SetButtonCount(buttonCount);
}

CFlexReq::~CFlexReq() {
  for (std::string*& text : m_pTexts) {
    delete text;
    text = nullptr;
  }
  delete m_pKey;
  m_pKey = nullptr;
}

// A count outside 1 to 4 is ignored and the former one stays. Texts of buttons above a lowered
// count are kept but no longer shown.
void CFlexReq::SetButtonCount(int count) {
  if (count >= 1 && count <= 4) m_nButtonCount = count;
}
int CFlexReq::GetButtonCount() { return m_nButtonCount; }
void CFlexReq::SetParent(CWnd* parent) { m_pParent = parent; }
CWnd* CFlexReq::GetParent() { return m_pParent; }

// Modes 0 and 1 leave a key set earlier in place; mode 2 needs a non-empty key passed along with
// it. A refused call returns false and changes nothing.
bool CFlexReq::SetDontShowAgainMode(int mode, const char* key) {
  if (mode == 0 || mode == 1) {
    m_nMode = mode;
    return true;
  }
  if (mode == 2 && key && *key) {
    delete m_pKey;
    m_pKey = new std::string(key);
    m_nMode = 2;
    return true;
  }
  return false;
}

bool CFlexReq::GetDontShowAgainMode(int* mode, char*, int* keyLength) {
  if (mode) *mode = m_nMode;
  if (keyLength) *keyLength = 0;  // the key is not handed out
  return true;
}

int CFlexReq::GetMode() { return m_nMode; }

// Replaces the text of a slot (0 to 5, not checked here); a null format just empties it. Null args
// mean the format is copied literally, so "100%" stays as it is.
void CFlexReq::FormatString(int slot, const char* format, const JxFormatArg* args, size_t count) {
  delete m_pTexts[slot];
  m_pTexts[slot] = nullptr;
  if (!format) return;
  std::string text;
  if (!args) {
    text = format;
  } else {
    JxFormatAppend(text, format, args, count);
  }
  // At most 3999 characters are kept, which leaves room for a terminator within kFormatLimit.
  if (text.size() > static_cast<size_t>(kFormatLimit - 1)) text.resize(kFormatLimit - 1);
  m_pTexts[slot] = new std::string(std::move(text));
}

// The slot is emptied before the string is loaded, so a failed load leaves no text rather than the
// former one.
void CFlexReq::SetById(int slot, UINT stringId, const JxFormatArg* args, size_t count) {
  delete m_pTexts[slot];
  m_pTexts[slot] = nullptr;
  CString format;
  if (Req::LoadStringChecked(&format, stringId)) FormatString(slot, format, args, count);
}

void CFlexReq::SetTextArgs(const char* format, const JxFormatArg* args, size_t count) {
  FormatString(kMessageSlot, format, args, count);
}
void CFlexReq::SetTextByIdArgs(UINT stringId, const JxFormatArg* args, size_t count) {
  SetById(kMessageSlot, stringId, args, count);
}

// On entry *size is the buffer's capacity including the terminator, on success the length without
// it: "Yes" needs at least 4 and gives back 3. When the text is missing or too long, the buffer
// becomes an empty string and *size stays as it was.
bool CFlexReq::CopyOut(const std::string* text, char* buffer, int* size) {
  if (!buffer || !size || *size <= 0) return false;
  buffer[0] = '\0';
  if (!text || static_cast<int>(text->size()) + 1 > *size) return false;
  std::memcpy(buffer, text->c_str(), text->size() + 1);
  *size = static_cast<int>(text->size());
  return true;
}

bool CFlexReq::GetText(char* buffer, int* size) { return CopyOut(m_pTexts[kMessageSlot], buffer, size); }

void CFlexReq::SetButtonTextArgs(int index, const char* format, const JxFormatArg* args, size_t count) {
  if (index >= 0 && index < m_nButtonCount) FormatString(kButtonSlot0 + index, format, args, count);
}
void CFlexReq::SetButtonTextByIdArgs(int index, UINT stringId, const JxFormatArg* args, size_t count) {
  if (index >= 0 && index < m_nButtonCount) SetById(kButtonSlot0 + index, stringId, args, count);
}
bool CFlexReq::GetButtonText(int index, char* buffer, int* size) {
  if (index < 0 || index >= m_nButtonCount) return false;
  return CopyOut(m_pTexts[kButtonSlot0 + index], buffer, size);
}
void CFlexReq::SetButtonHelpId(int index, UINT helpId) {
  if (index >= 0 && index < m_nButtonCount) m_nHelpIds[index] = helpId;
}
void CFlexReq::SetCheckboxTextArgs(const char* format, const JxFormatArg* args, size_t count) {
  FormatString(kCheckboxSlot, format, args, count);
}
void CFlexReq::SetCheckboxTextByIdArgs(UINT stringId, const JxFormatArg* args, size_t count) {
  SetById(kCheckboxSlot, stringId, args, count);
}
bool CFlexReq::GetCheckboxText(char* buffer, int* size) { return CopyOut(m_pTexts[kCheckboxSlot], buffer, size); }

void CFlexReq::SetChecked(bool checked) { m_bChecked = checked; }
bool CFlexReq::IsChecked() { return m_bChecked; }
bool CFlexReq::WasSuppressed() { return m_bSuppressed; }
void CFlexReq::SetFlags(DWORD flags) { m_dwFlags = flags; }
DWORD CFlexReq::GetFlags() { return m_dwFlags; }
void CFlexReq::SetIconType(DWORD iconType) { m_dwIconType = iconType; }

// Without a key or a profile the result is false and *answer holds kNoStoredAnswer.
bool CFlexReq::GetStoredAnswer(int* answer) {
  int value = Req::kNoStoredAnswer;
  CProgramProfile* profile = GetProgramProfile();
  if (m_pKey && profile) value = profile->ReadIniInt(Req::kHiddenDialogsSection, m_pKey->c_str(), Req::kNoStoredAnswer);
  if (answer) *answer = value;
  return value != Req::kNoStoredAnswer;
}

// Forgetting overwrites the entry with the value that GetStoredAnswer takes for none.
void CFlexReq::ClearStoredAnswer() {
  CProgramProfile* profile = GetProgramProfile();
  if (m_pKey && profile)
    profile->WriteIniInt(Req::kHiddenDialogsSection, m_pKey->c_str(), Req::kNoStoredAnswer, nullptr);
}

void CFlexReq::StoreAnswer(int code) {
  CProgramProfile* profile = GetProgramProfile();
  if (m_pKey && profile) profile->WriteIniInt(Req::kHiddenDialogsSection, m_pKey->c_str(), code, nullptr);
}

void CFlexReq::Reset() {
  m_nButtonCount = 1;
  m_pParent = nullptr;
  m_dwFlags = 0;
  m_dwIconType = 0;
  m_nMode = 0;
  m_bChecked = false;
  m_bSuppressed = false;
  // Prepares a new object: the pointers are cleared, nothing is freed.
  for (std::string*& text : m_pTexts) text = nullptr;
  m_pKey = nullptr;
  for (UINT& help : m_nHelpIds) help = 0;
}

int CFlexReq::Run() {
  if (!(m_dwFlags & ReqFlag::kViaMainWindow)) return DoRun();
  CWinApp* app = AfxGetApp();
  CWnd* main = app ? app->m_pMainWnd : nullptr;
  HWND window = main ? main->GetSafeHwnd() : nullptr;
  if (!window || !::IsWindow(window)) return -1;
  // The main window runs only a requester handed in for the message.
  JxHandedPointer handed(this);
  // SendMessage returns only after the main window's handler is done, so this object and its
  // handed-in entry outlive the box.
  return static_cast<int>(::SendMessage(window, kFlexReqMessage, reinterpret_cast<WPARAM>(this), 0));
}

namespace {
// A remembered answer is allowed unless the flags forbid its button.
bool MayRemember(DWORD flags, int code) {
  // The low three bits are the button. For code 3 the flag tested is kForget1 << 2; codes that
  // name no button, such as a closed box, are not restricted.
  const int button = code & 7;
  if (button >= 1 && button <= 4 && (flags & (ReqFlag::kForget1 << (button - 1)))) return false;
  return true;
}
}  // namespace

int CFlexReq::DoRun() {
  const char* buttons[4];
  std::string empty;
  for (int i = 0; i < 4; ++i) {
    // A button within the count but without a text is passed as "", one beyond the count as null.
    if (i < m_nButtonCount)
      buttons[i] = m_pTexts[kButtonSlot0 + i] ? m_pTexts[kButtonSlot0 + i]->c_str() : "";
    else
      buttons[i] = nullptr;
  }
  const char* message = m_pTexts[kMessageSlot] ? m_pTexts[kMessageSlot]->c_str() : "";
  m_bSuppressed = false;
  int code = -1;
  if (m_nMode == 0) {
    code = Req::ShowRequester(m_dwFlags, message, buttons[0], m_nHelpIds[0], buttons[1], m_nHelpIds[1], buttons[2],
                              m_nHelpIds[2], buttons[3], m_nHelpIds[3], m_dwIconType, m_pParent);
  } else if (m_nMode == 1 || m_nMode == 2) {
    bool answered = false;
    if (m_nMode == 2) {
      int stored = 0;
      if (GetStoredAnswer(&stored)) {
        // The flags may differ from those the answer was stored under: an answer they now forbid
        // is wiped and the box is shown.
        if (!MayRemember(m_dwFlags, stored)) {
          ClearStoredAnswer();
        } else if (stored >= 0) {
          m_bSuppressed = true;
          m_bChecked = true;
          code = stored;
          answered = true;
        }
      }
    }
    if (!answered) {
      std::string check;
      if (m_pTexts[kCheckboxSlot]) {
        check = *m_pTexts[kCheckboxSlot];
      } else if (m_nMode == 2) {
        CString text;
        if (Req::LoadStringChecked(&text, Req::kDontShowAgainString)) check = static_cast<const char*>(text);
      }
      code = Req::ShowRequesterWithCheckboxEx(m_dwFlags, message, check.c_str(), buttons[0], m_nHelpIds[0],
                                              buttons[1], m_nHelpIds[1], buttons[2], m_nHelpIds[2], buttons[3],
                                              m_nHelpIds[3], m_dwIconType, m_pParent);
      // The code is stored with its check bit, so a later suppressed run also reports IsChecked as
      // true.
      if (m_nMode == 2 && code >= 0 && (code & kReqChecked) && MayRemember(m_dwFlags, code)) StoreAnswer(code);
    }
  } else {
    return -1;
  }
  if (code < 0) return -1;
  m_bChecked = (code & kReqChecked) != 0;
  // Button codes 1 to 4 become 0 to 3 and closing becomes 4; the mask drops the check bit, which
  // m_bChecked has already taken over.
  switch (code & 7) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    case 4: return 3;
    case kReqClosed: return 4;
    default: return -1;
  }
}

LRESULT RunFlexReqMessage(WPARAM wParam, LPARAM) {
  // A pointer nobody of this process handed in is no requester.
  if (!JxIsHandedPointer(static_cast<uintptr_t>(wParam))) return -1;
  CFlexReq* req = reinterpret_cast<CFlexReq*>(wParam);
  // DoRun and not Run: with kViaMainWindow still set, Run would send the message again instead of
  // showing the box.
  return req->DoRun();
}
