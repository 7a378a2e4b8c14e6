// CJX_TabCtrl: the platform tab control with an optional button mode: each
// tab gets a skinned button that stands in for its header (the control's own
// header strip is cut away by a window region), and pressing a button selects
// its tab as a click on the tab would, TCN_SELCHANGE to the parent included.
// With option 0x4 the control lines the buttons up in a row and lets its
// listeners paint the page.
#pragma once

#include "gui/controls/button/CJX_UniButtonListener.h"
#include "gui/dialogs/base/CJXGUIAllocer.h"
#include "gui/dialogs/base/CJX_ListenerAccu.h"
#include "platform/mfc/TabCtrl.h"

#include <cstdint>
#include <string>
#include <vector>

class CJX_UniButton;
struct CJXUniButtonTemplate;

class CJX_TabCtrlListener : public CJX_Listener {
 public:
  static constexpr unsigned kPaintPage = 0x1;
  ~CJX_TabCtrlListener() override = default;
  // The page rectangle is the client rectangle below the first tab.
  virtual void OnPaintPage(CJX_Sender* /*sender*/, CDC* /*dc*/, const RECT& /*page*/) {}
};

class CJX_TabCtrlListenerAccu : public CJX_ListenerAccu {
 public:
  ~CJX_TabCtrlListenerAccu() override = default;
  void FirePaintPage(CJX_Sender* sender, CDC* dc, const RECT& page) {
    BroadcastToAll<CJX_TabCtrlListener>(m_nGuard, kGuardAll, CJX_TabCtrlListener::kPaintPage,
                                        [&](CJX_TabCtrlListener* l) { l->OnPaintPage(sender, dc, page); });
  }

 private:
  uint32_t m_nGuard = 0;
};

// A tab's button and text, in button mode.
struct tagSJXTCButton {
  std::string strText;
  CJX_UniButton* pButton = nullptr;
};

class CJX_TabCtrl : public CJXGUIAllocer<CTabCtrl, 36>, public CJX_UniButtonListener, public CJX_TabCtrlListenerAccu {
  DECLARE_DYNAMIC(CJX_TabCtrl)

 public:
  static constexpr DWORD kButtonMode = 0x1;
  static constexpr DWORD kButtonText = 0x2;
  static constexpr DWORD kRowLayout = 0x4;

  CJX_TabCtrl();
  ~CJX_TabCtrl() override;

  void SetTabLayoutMode(DWORD dwOptions) { m_dwOptions = dwOptions; }
  DWORD GetTabLayoutMode() const { return m_dwOptions; }
  LONG InsertTab(int nIndex, LPCTSTR lpszText);
  // Makes the tab's button window from the template in the parent dialog;
  // 0 outside button mode, for a tab without button or without parent.
  BOOL SetupTabButton(int nIndex, UINT nID, const CJXUniButtonTemplate* pTemplate);
  CJX_UniButton* GetTabButton(int nIndex) const;
  int FindTabByButton(const CJX_UniButton* pButton) const;
  // In button mode the button's window rectangle in the parent's client
  // coordinates, or an empty rectangle without a button window.
  BOOL GetItemRect(int nIndex, LPRECT lpRect) const;
  void CheckTabButtons(int nIndex, BOOL bCheck);
  void DeleteTabButtons();
  void NotifyParent(UINT nCode);
  bool HasHeaderRegion() const { return m_hHeaderRegion != nullptr; }

  void OnButtonDown(CJX_Sender* sender, UINT flags, CPoint point) override;
  void OnButtonUp(CJX_Sender* sender, UINT flags, CPoint point) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool ButtonMode() const { return (m_dwOptions & kButtonMode) != 0; }
  int TabOfSender(CJX_Sender* sender) const;
  void LayOutRow();

  HRGN m_hHeaderRegion = nullptr;
  DWORD m_dwOptions = 0;
  std::vector<tagSJXTCButton*> m_TabButtons;
};
