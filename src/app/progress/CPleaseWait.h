// CPleaseWait: a small modeless "please wait" window with one line of text,
// shown around a lengthy computation. Only one is shown at a time: an object
// made while another one's window shows shows nothing.
#pragma once

#include "platform/mfc/DialogWnd.h"

#include <string>

class CPleaseWait : public CDialog {
 public:
  static constexpr UINT kTemplateId = 697;
  static constexpr int kTextId = 371;

  explicit CPleaseWait(const char* text);
  ~CPleaseWait() override;

  bool IsShown() const { return GetSafeHwnd() != nullptr; }
  bool HasPainted() const { return m_bPainted; }

  // The one please-wait object whose window shows; null for none.
  static CPleaseWait* Shown();

 protected:
  BOOL OnInitDialog() override;
  void OnPaint();

 private:
  std::string m_strText;
  bool m_bPainted = false;

  DECLARE_MESSAGE_MAP()
};

// The core's wait window for the lower libraries: a please-wait window with
// the wait cursor.
void InstallWaitWindow();
