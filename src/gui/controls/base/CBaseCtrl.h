// The common base of the skinned controls that draw themselves completely on
// a static control window: it joins the static control with the control
// identification, remembers the parent, hands key input on to that parent
// and keeps the platform from repainting the control on its own account.
// The same unit holds the family's small shared services: the button
// animation switch, the default control font, the cached button-face colour
// and the rescaling of skin bitmaps to a new control size.
#pragma once

#include "gui/dialogs/base/CIJX_ControlIdentification.h"
#include "platform/mfc/Controls.h"

class CJX_DIB;

class CBaseCtrl : public CStatic, public CIJX_ControlIdentification {
  DECLARE_DYNAMIC(CBaseCtrl)

 public:
  CBaseCtrl();
  ~CBaseCtrl() override;

  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Shows or hides the control's window; 0 without a window.
  virtual BOOL ShowCtrl(int nCmdShow);

  // Stores the parent first, then creates the static control window.
  BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);
  // Marks the options as set and stores them; bit 0 lets WM_ENABLE reach the
  // static control's default handling. Returns the options.
  int SetControlOptions(int options);
  int GetControlOptions() const { return m_nOptions; }
  bool AreControlOptionsSet() const { return m_bOptionsSet != 0; }

  CWnd* GetParentWnd() const { return m_pParentWnd; }
  void SetParentWnd(CWnd* pParent) { m_pParentWnd = pParent; }

 protected:
  // Keys and WM_GETDLGCODE take the window's default handling, so a dialog
  // navigates around a skinned control as around the control it stands for.
  void OnEnable(BOOL bEnable);
  DECLARE_MESSAGE_MAP()

  CWnd* m_pParentWnd = nullptr;
  int m_bOptionsSet = 0;
  int m_nOptions = 0;
};

// The process-wide switch of the universal button's hover and press
// animations (off at start); returns the previous value.
BOOL EnableUniButtonAnimations(BOOL bEnable);
BOOL AreUniButtonAnimationsEnabled();

// The family's default font: Arial, height 10, weight 400, antialiased.
void GetDefaultControlFont(LOGFONT* pFont);

// COLOR_BTNFACE as read once when the program starts.
extern COLORREF CachedButtonFaceColor;

// Rescales a skin bitmap to a new control size. The unscaled bitmap keeps the
// picture at its first size (copied on the first forced call), so repeated
// resizing never piles up interpolation losses. Nothing happens unless force
// is non-zero. The result carries no meaning.
int ResizeControlBitmap(CJX_DIB* pUnscaled, CJX_DIB* pScaled, int width, int height, int force);
