// CFlexReq: the configurable description of one requester (texts, buttons,
// help topics, flags, icon, don't-show-again mode and key), which runs it and
// maps its result to a zero-based choice. Texts are formats with typed
// arguments; a text given without arguments is taken as it is, so a message
// that holds a "%" is never read as a format.
#pragma once

#include "platform/mfc/FormatText.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/WinTypes.h"

#include <string>

// The main frame's message for a CFlexReq run on behalf of another thread.
constexpr UINT kFlexReqMessage = 1047;

class CFlexReq {
 public:
  // Text slots of FormatString.
  enum TextSlot { kMessageSlot = 0, kButtonSlot0 = 1, kCheckboxSlot = 5 };
  static constexpr int kFormatLimit = 4000;

  CFlexReq(CWnd* parent = nullptr, int buttonCount = 1);
  virtual ~CFlexReq();
  CFlexReq(const CFlexReq&) = delete;
  CFlexReq& operator=(const CFlexReq&) = delete;

  virtual void SetButtonCount(int count);
  virtual int GetButtonCount();
  virtual void SetParent(CWnd* parent);
  virtual CWnd* GetParent();
  virtual bool SetDontShowAgainMode(int mode, const char* key);
  virtual bool GetDontShowAgainMode(int* mode, char* keyBuffer, int* keyLength);
  virtual int GetMode();
  virtual void SetTextArgs(const char* format, const JxFormatArg* args, size_t count);
  virtual void SetTextByIdArgs(UINT stringId, const JxFormatArg* args, size_t count);
  virtual bool GetText(char* buffer, int* size);
  virtual void SetButtonTextArgs(int index, const char* format, const JxFormatArg* args, size_t count);
  virtual void SetButtonTextByIdArgs(int index, UINT stringId, const JxFormatArg* args, size_t count);
  virtual bool GetButtonText(int index, char* buffer, int* size);
  virtual void SetButtonHelpId(int index, UINT helpId);
  virtual void SetCheckboxTextArgs(const char* format, const JxFormatArg* args, size_t count);
  virtual void SetCheckboxTextByIdArgs(UINT stringId, const JxFormatArg* args, size_t count);
  virtual bool GetCheckboxText(char* buffer, int* size);
  virtual void SetChecked(bool checked);
  virtual bool IsChecked();
  virtual bool WasSuppressed();
  virtual void SetFlags(DWORD flags);
  virtual DWORD GetFlags();
  virtual void SetIconType(DWORD iconType);
  virtual bool GetStoredAnswer(int* answer);
  virtual void ClearStoredAnswer();
  virtual int Run();
  virtual void Reset();
  virtual void FormatString(int slot, const char* format, const JxFormatArg* args, size_t count);
  virtual void StoreAnswer(int code);
  virtual int DoRun();

  template <class... Args>
  void SetText(const char* format, const Args&... args) {
    Forward(format, [this](const char* f, const JxFormatArg* a, size_t n) { SetTextArgs(f, a, n); }, args...);
  }
  template <class... Args>
  void SetTextById(UINT id, const Args&... args) {
    Pack([this, id](const JxFormatArg* a, size_t n) { SetTextByIdArgs(id, a, n); }, args...);
  }
  template <class... Args>
  void SetButtonText(int index, const char* format, const Args&... args) {
    Forward(format, [this, index](const char* f, const JxFormatArg* a, size_t n) { SetButtonTextArgs(index, f, a, n); },
            args...);
  }
  template <class... Args>
  void SetButtonTextById(int index, UINT id, const Args&... args) {
    Pack([this, index, id](const JxFormatArg* a, size_t n) { SetButtonTextByIdArgs(index, id, a, n); }, args...);
  }
  template <class... Args>
  void SetCheckboxText(const char* format, const Args&... args) {
    Forward(format, [this](const char* f, const JxFormatArg* a, size_t n) { SetCheckboxTextArgs(f, a, n); }, args...);
  }
  template <class... Args>
  void SetCheckboxTextById(UINT id, const Args&... args) {
    Pack([this, id](const JxFormatArg* a, size_t n) { SetCheckboxTextByIdArgs(id, a, n); }, args...);
  }

  // What the run showed, for tests and callers.
  const std::string* Text(int slot) const { return m_pTexts[slot]; }

 private:
  template <class F, class... Args>
  static void Pack(F f, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
      f(nullptr, 0);
    } else {
      const JxFormatArg packed[] = {JxMakeFormatArg(args)...};
      f(packed, sizeof...(Args));
    }
  }
  template <class F, class... Args>
  static void Forward(const char* format, F f, const Args&... args) {
    Pack([&](const JxFormatArg* a, size_t n) { f(format, a, n); }, args...);
  }
  bool CopyOut(const std::string* text, char* buffer, int* size);
  void SetById(int slot, UINT stringId, const JxFormatArg* args, size_t count);

  CWnd* m_pParent = nullptr;
  int m_nButtonCount = 1;
  DWORD m_dwFlags = 0;
  DWORD m_dwIconType = 0;
  int m_nMode = 0;
  bool m_bChecked = false;
  bool m_bSuppressed = false;
  // Message, four button texts, check box text (slot order).
  std::string* m_pTexts[6] = {};
  std::string* m_pKey = nullptr;
  UINT m_nHelpIds[4] = {};
};

// The body of the main frame's handler of message 1047: runs the CFlexReq of
// wParam on this thread; -1 without one.
LRESULT RunFlexReqMessage(WPARAM wParam, LPARAM lParam);
