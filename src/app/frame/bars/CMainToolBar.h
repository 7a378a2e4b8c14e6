// The main tool bar along the frame's top edge: a dialog bar whose ground,
// title and buttons (the main menu buttons, the work-screen buttons) come
// from a tool bar skin file of "Bitmaps/jxgui.4.0/mainscreen/". It leaves
// presses on the frame's caption buttons, which it draws over itself, to the
// frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/ControlBar.h"

class CDIB;
class CJX_UniButton;

constexpr UINT kMainToolBarTemplate = 1468;
constexpr UINT kMainToolBarId = 5818;
constexpr UINT kMainToolBarStyle = 0x2800;  // top, border at the bottom
constexpr const char* kMainScreenSkinFolder = "Bitmaps/jxgui.4.0/mainscreen/";

class CMainToolBar : public CDialogBar {
  DECLARE_DYNAMIC(CMainToolBar)
 public:
  CMainToolBar();
  ~CMainToolBar() override;

  // Makes the bar from dialog template 1468 with the skin file's ground and
  // buttons; false when the bar's window cannot be made (a missing skin
  // file leaves a plain bar).
  BOOL Create(const char* skinIni, CWnd* pParentWnd, DWORD dwStyle, DWORD dwReserved, UINT nID);
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  // The buttons follow their commands' update rules; a checked one keeps its
  // pressed look (the work-screen buttons).
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  const std::string& GetSkinFile() const { return m_skinFile; }
  // Switches to another skin file (the work mode's); 1 when it was switched,
  // 0 for no name or the shown one in any letter case.
  int ChangeSkin(const char* skinIni);
  // Tool tips of the bar's buttons; the bar hands the text requests to the frame.
  void EnableBarToolTips(BOOL bEnable);
  BOOL BarToolTipsEnabled() const { return m_bToolTips; }

 protected:
  struct Button {
    UINT id = 0;
    std::string text;
    RECT place{};  // a negative left counts from the bar's right edge
    std::unique_ptr<CJX_UniButton> control;
  };
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void LoadSkin();
  void CreateButtons();
  void PlaceButtons();
  // Dragging the bar moves the main window, unless that is maximised.
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnMouseMove(UINT nFlags, CPoint point);
  void OnCaptureChanged(CWnd* pWnd);
  // A double click maximises the main window or restores it.
  void OnLButtonDblClk(UINT nFlags, CPoint point);
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* pDC);
  LRESULT OnNcHitTest(CPoint point);
  void OnSize(UINT nType, int cx, int cy);

  std::string m_skinFile;
  int m_nHeight = 40;
  CDIB* m_pGround = nullptr;
  COLORREF m_crTitle = RGB(224, 228, 236);
  std::vector<Button> m_Buttons;
  BOOL m_bToolTips = FALSE;
  bool m_bDragging = false;
  POINT m_ptDragStart{};

  DECLARE_MESSAGE_MAP()
};
