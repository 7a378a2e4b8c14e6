// CJX_LabelDlg: a small borderless window with one edit field, laid over a
// window (a tool bar button) so that a new label can be typed in place.
// Return or leaving the field accepts, Escape cancels; either way the window
// destroys itself, tells its listeners that it closed and deletes itself.
// Listeners take text, state and target during the event.
#pragma once

#include "gui/dialogs/base/CJXGUIAllocer.h"
#include "gui/dialogs/base/CJX_Listener.h"
#include "gui/dialogs/base/CJX_ListenerAccu.h"
#include "gui/dialogs/base/CJX_Sender.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogWnd.h"

#include <cstdint>
#include <string>

class CJX_LabelDlgListener : public CJX_Listener {
 public:
  static constexpr unsigned kClosed = 0x1;
  ~CJX_LabelDlgListener() override = default;
  // The sender names the label window with control id 0.
  virtual void OnLabelDialogClosed(CJX_Sender* /*sender*/) {}
};

class CJX_LabelDlgListenerAccu : public CJX_ListenerAccu {
 public:
  ~CJX_LabelDlgListenerAccu() override = default;
};

class CJX_LabelDlg : public CJXGUIAllocer<CDialog, 23>, public CJX_LabelDlgListenerAccu {
  DECLARE_DYNAMIC(CJX_LabelDlg)

 public:
  // State bits.
  static constexpr uint32_t kDestroyed = 0x1;
  static constexpr uint32_t kCancelled = 0x2;
  static constexpr UINT kEditId = 101;
  // WS_CHILD | WS_VISIBLE | WS_BORDER | ES_WANTRETURN | ES_AUTOHSCROLL | ES_MULTILINE.
  static constexpr DWORD kEditStyle = 0x50801084;

  CJX_LabelDlg();
  ~CJX_LabelDlg() override;

  // A plain window (not a dialog template) over the rectangle; true when the
  // window exists.
  BOOL Create(CWnd* pTarget, const char* text, const RECT& rect, CWnd* pParent, DWORD dwStyle, DWORD dwExStyle);
  CWnd* GetTarget() const { return m_pTarget; }
  // The field's text when it still has a window, else the last one.
  const std::string& GetText();
  uint32_t GetState() const { return m_dwState; }
  void ModifyState(uint32_t set, uint32_t clear) { m_dwState = set | (m_dwState & ~clear); }
  // Keeps the text, then destroys the window; nothing once destroyed.
  void Close(bool cancel);
  CEdit& GetEdit() { return m_edit; }

  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override { Close(false); }
  void OnCancel() override { Close(true); }

 protected:
  void PostNcDestroy() override;
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnDestroy();
  void OnSize(UINT nType, int cx, int cy);
  void OnEditKillFocus();
  BOOL CreateEdit(const RECT& rect);
  DECLARE_MESSAGE_MAP()

 private:
  CWnd* m_pTarget = nullptr;
  std::string m_strText;
  uint32_t m_dwState = 0;
  CEdit m_edit;
  bool m_bClosing = false;
  uint32_t m_dwBusy = 0;
};
