// CJX_DateTimeCtrl: the platform date and time picker dressed in the skin: a
// skinned drop button (id 101) over the picker's own drop strip, a skinned
// spin control in place of its up-down control, a skin picture as its ground
// and as a frame drawn in a widened non-client area, and a skin font. Date
// logic, formats and keys stay the picker's.
#pragma once

#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/button/CJX_UniButtonListener.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/controls/spin/CJX_SpinButtonCtrl.h"
#include "gui/dialogs/base/CJXGUIAllocer.h"
#include "gui/dialogs/base/CJX_ListenerAccu.h"
#include "gui/dialogs/layers/SkinBlitParams.h"
#include "gui/dialogs/templates/CJXDateTimeTemplate.h"
#include "platform/mfc/DateTimeCtrl.h"

#include <cstdint>

struct CJXUniButtonTemplate;
struct CJXSpinButtonTemplate;

class CJX_DateTimeCtrlListener : public CJX_Listener {
 public:
  static constexpr unsigned kDropButtonCreated = 0x1;
  static constexpr unsigned kSpinSubclassed = 0x2;
  ~CJX_DateTimeCtrlListener() override = default;
  // True: the listener set the part up; the control leaves it alone.
  virtual bool OnDropButtonCreated(CJX_Sender* sender, CJX_UniButton* button,
                                   const CJXUniButtonTemplate* description) = 0;
  virtual bool OnSpinSubclassed(CJX_Sender* sender, CJX_SpinButtonCtrl* spin,
                                const CJXSpinButtonTemplate* description) = 0;
};

// Asks the listeners in order and stops at the first true; false when none
// answered true, none is enrolled, or a broadcast of this accumulator runs.
class CJX_DateTimeCtrlListenerAccu : public CJX_ListenerAccu {
 public:
  ~CJX_DateTimeCtrlListenerAccu() override = default;
  virtual bool FireDropButtonCreated(CJX_Sender* sender, CJX_UniButton* button,
                                     const CJXUniButtonTemplate* description);
  virtual bool FireSpinSubclassed(CJX_Sender* sender, CJX_SpinButtonCtrl* spin,
                                  const CJXSpinButtonTemplate* description);

 private:
  uint32_t m_bBusy = 0;
};

class CJX_DateTimeCtrl : public CJXGUIAllocer<CDateTimeCtrl, 15>,
                         public CJX_DateTimeCtrlListenerAccu,
                         public CJX_UniButtonListener {
  DECLARE_DYNAMIC(CJX_DateTimeCtrl)

 public:
  static constexpr UINT kDropButtonId = 101;

  CJX_DateTimeCtrl();
  ~CJX_DateTimeCtrl() override;

  // Creates (0x1) or subclasses (0x2) only while there is no window yet; the
  // other flags apply either way.
  BOOL ApplyControlTemplate(CWnd* pDialog, UINT nID, const CJXDateTimeTemplate* pTemplate);
  BOOL SetOptions(DWORD dwOptions, const CJXUniButtonTemplate* pButton, const CJXSpinButtonTemplate* pSpin);
  void SetFont(const LOGFONT* pFont, BOOL bRedraw);
  BOOL SetBackground(const CJX_DIB* pSkin, const JXSkinBlitParams* pRecord);
  RECT SetFrameInsets(const RECT& insets);
  RECT GetFrameInsets() const { return m_rcInsets; }
  RECT GetDropButtonRect() const;
  DWORD GetOptions() const { return m_dwOptions; }
  CJX_UniButton& GetDropButton() { return m_DropButton; }
  CJX_SpinButtonCtrl& GetSpin() { return m_Spin; }
  const CJX_DIB& GetBackground() const { return m_Background; }
  BOOL DrawBackground(HDC dc, const RECT& dest, const RECT& sourceInsets);

  void OnButtonDown(CJX_Sender* sender, UINT flags, CPoint point) override;
  void OnButtonUp(CJX_Sender* sender, UINT flags, CPoint point) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()

 private:
  BOOL CreateDropButton(const CJXUniButtonTemplate* pDescription);
  BOOL SubclassSpin(const CJXSpinButtonTemplate* pDescription);
  void PaintFrame();
  void ForwardButton(UINT message, UINT flags, CPoint point);
  bool AnyInset() const;

  DWORD m_dwOptions = 0;
  CJX_UniButton m_DropButton;
  CJX_SpinButtonCtrl m_Spin;
  HFONT m_hFont = nullptr;
  RECT m_rcInsets = {0, 0, 0, 0};
  CJX_DIB m_Background;
  JXSkinBlitParams m_Record;
};
