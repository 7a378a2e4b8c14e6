// The bottom tool bar: a dialog bar drawn from one skin picture (its left
// and right edge pieces kept, the middle stretched), with a work display
// where the status line writes its text and draws its progress line.
#pragma once

#include <string>

#include "app/progress/StatusLine.h"
#include "platform/mfc/ControlBar.h"
#include "settings/toolbars/ToolBarSkin.h"

class CDIB;

constexpr UINT kBottomToolBarTemplate = 1470;
constexpr UINT kBottomToolBarId = 1691;
constexpr UINT kBottomToolBarStyle = 0x8200;  // bottom, border at the top

class CToolDialogBar : public CDialogBar, public IWorkDisplay {
  DECLARE_DYNAMIC(CToolDialogBar)
 public:
  CToolDialogBar();
  ~CToolDialogBar() override;

  // The owner, the bar's height, its flags (kBarSkin...), its picture (not
  // owned), the widths of the picture's side bands and the height of its top
  // and bottom bands. The work display's place is the
  // "STATUSBAR" rectangle of the skin's "MAINFRAME" section: from its left
  // to the bar's right end less what the picture keeps right of it.
  void SetSkin(CWnd* owner, int height, DWORD flags, const CDIB* picture, int leftEdge, int rightEdge,
               int borderHeight = 4);
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  // Made with tool tips when the program shows them.
  BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) override;

  // IWorkDisplay: the status line's text and progress.
  HDC GetDisplayDC() override;
  void ReleaseDisplayDC(HDC dc) override;
  void DrawBackground(HDC dc) override;
  void SetText(const char* text, BOOL redraw) override;
  RECT GetDisplayRect() override;
  // The progress line fills the display up to its column in the skin's face
  // of a chosen item (the menus' ground under the chosen entry), the text
  // drawn over it.
  void DrawProgressColumns(HDC dc, int from, int to) override;
  COLORREF GetProgressColour() const;
  const std::string& GetText() const { return m_text; }

  // Moves the child `first` right by the growth of the right edge of the
  // child `second` when that is scaled by the layout's factor (0.78125 for
  // the small screen class, 1.25 for the large one, else the screen factor).
  void ShiftByScaledAnchor(UINT first, UINT second);

 protected:
  void DrawGround(HDC dc, const RECT& area);
  void DrawText(HDC dc);
  // The display's ground, the progress fill up to column `progressTo` (none
  // left of the display) and the text.
  void DrawDisplay(HDC dc, int progressTo);
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* pDC);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // A control's text "status\ntip": the status part goes to the status
  // line, the tip part (cut to the request's buffer) is the tip; a text
  // without a line break only sets the status line. The news button's tip
  // comes from the frame.
  BOOL OnTooltipNeedText(NMHDR* header, LRESULT* result);
  // A draggable bar moves the main window while its left button is held.
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnMouseMove(UINT nFlags, CPoint point);

  const CDIB* m_pPicture = nullptr;
  int m_nHeight = 28;
  DWORD m_dwFlags = 0;
  int m_nLeftEdge = 0;
  int m_nRightEdge = 0;
  int m_nBorderHeight = 4;
  RECT m_rcStatus{};
  bool m_bHasStatus = false;
  std::string m_text;
  bool m_bDragging = false;
  POINT m_ptDragStart{};

  DECLARE_MESSAGE_MAP()
};
