// The bottom tool bar: a dialog bar drawn from one skin picture (its left
// and right edge pieces kept, the middle stretched), with a work display
// where the status line writes its text and draws its progress line.
#pragma once

#include <string>

#include "app/frame/bars/COldWorkDisplay.h"
#include "app/frame/bars/CToolDialogBarBase.h"
#include "app/progress/SkinProgressBar.h"
#include "settings/toolbars/ToolBarSkin.h"

class CDIB;

constexpr UINT kBottomToolBarTemplate = 1470;
constexpr UINT kBottomToolBarId = 1691;
constexpr UINT kBottomToolBarStyle = 0x8200;  // bottom, border at the top
// The id a bar made through CreateBar gets.
constexpr UINT kToolDialogBarId = 1692;

class CToolDialogBar : public CToolDialogBarBase, public COldWorkDisplay {
  DECLARE_DYNAMIC(CToolDialogBar)
 public:
  CToolDialogBar();
  ~CToolDialogBar() override;

  // The owner, the bar's height, its flags (kBarSkin...), its picture (not
  // owned), the widths of the picture's side bands and the height of its top
  // and bottom bands. A fixed width or height of 0 keeps the dialog bar's
  // own. With a status area the skin's "STATUSBAR" rectangle of the screen
  // class's MAINFRAME section is read: left, top, right, bottom of the
  // status field in the picture, which is also the work display's place in
  // a bar as wide as the picture (mapped onto the bar's scale). A wider bar
  // stretches the picture's middle, and the display keeps the field's
  // distance to the bar's right end.
  void SetSkin(CWnd* owner, int reserved, int fixedWidth, int fixedHeight, DWORD flags, const CDIB* picture,
               int borderHeight, int leftEdge, int rightEdge);
  void SetSkin(CWnd* owner, int reserved, int fixedWidth, int fixedHeight, DWORD flags, const CDIB* picture,
               int borderHeight, int sideEdge) {
    SetSkin(owner, reserved, fixedWidth, fixedHeight, flags, picture, borderHeight, sideEdge, sideEdge);
  }
  // Where a rectangle of the bar's picture lies on the bar showing the
  // picture at the scales with its border bands unstretched; with keepSize
  // it keeps its width and height.
  void MapSkinRect(int left, int top, int right, int bottom, RECT* out, float scaleX, float scaleY,
                   BOOL keepSize) const;
  // The main frame marks the bar that carries the status line.
  void SetHasStatusArea(bool on) { m_bHasStatus = on; }
  // The dialog bar's fixed layout, its width and height replaced by the
  // fixed ones where those are not 0.
  CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;
  // Made with tool tips when the program shows them.
  BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) override;
  // From the low 16 bits of the template id, with the bar id 1692.
  BOOL CreateBar(const char* skinIni, CWnd* pParentWnd, DWORD dwStyle, DWORD dwReserved, UINT nTemplateId) override;

  // The work display: the status line's text and progress.
  using COldWorkDisplay::DrawBackground;
  void DrawBackground(HDC dc, BOOL frame) override;
  void SetText(const char* text, BOOL frame) override;
  void DrawText(BOOL frame) override;
  RECT GetDisplayRect() override;
  const RECT& GetMappedStatusRect() const { return m_rcMappedStatus; }
  // The "STATUSBAR" rectangle as the skin gives it, in picture coordinates.
  const RECT& GetSkinStatusRect() const { return m_rcStatus; }
  const CDIB* GetSkinPicture() const { return m_pPicture; }
  bool IsHelpImageShown() const { return m_bHelpImageShown; }
  // While a long task runs the display is the skin's progress bar, lit up to
  // the progress line's column, the text over it readable on both parts.
  void DrawProgressColumns(HDC dc, int from, int to) override;
  // The bar's look, read from the skin when the bar is skinned (built in
  // before and without one).
  const ProgressBarLook& GetProgressLook() const { return m_progressLook; }
  // The bar's place: the display inside its one-pixel edge.
  RECT GetProgressRect();
  const std::string& GetText() const { return m_text; }

  // Moves the child `first` right by the growth of the right edge of the
  // child `second` when that is scaled by the layout's factor (0.78125 for
  // the small screen class, 1.25 for the large one, else the screen factor).
  void ShiftByScaledAnchor(UINT first, UINT second);

 protected:
  void DrawGround(HDC dc, const RECT& area);
  // The status text in the colour, its line in the middle of the display.
  void DrawTextOn(HDC dc, COLORREF colour);
  // -14, or -12 on a layout scaled down.
  int StatusFontHeight() const;
  // How far the text's bottom stands above the display's.
  int StatusTextLift(HDC dc);
  // The display's ground, while a long task runs the progress bar lit up to
  // (not including) column `progressTo`, and the text.
  void DrawDisplay(HDC dc, int progressTo);
  void OnPaint();
  // A transparent bar shows its parent's ground at its place.
  BOOL OnEraseBkgnd(CDC* pDC);
  void OnMove(int x, int y);
  // With a status area the display's place follows the bar's width.
  void OnSize(UINT nType, int cx, int cy);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // A control's text "status\ntip": the status part goes to the status
  // line, the tip part (cut to the request's buffer) is the tip; a text
  // without a line break only sets the status line. The news button's tip
  // comes from the frame. A control with a help picture shows it on the
  // monitor until the mouse moves over the bar.
  BOOL OnTooltipNeedText(NMHDR* header, LRESULT* result);
  // A draggable bar moves the main window while its left button is held.
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnMouseMove(UINT nFlags, CPoint point);

  const CDIB* m_pPicture = nullptr;
  int m_nFixedWidth = 0;
  int m_nFixedHeight = 0;
  RECT m_rcMappedStatus{};
  float m_fScaleX = 1.0f;
  float m_fScaleY = 1.0f;
  bool m_bHelpImageShown = false;
  DWORD m_dwFlags = 0;
  int m_nLeftEdge = 0;
  int m_nRightEdge = 0;
  int m_nBorderHeight = 4;
  RECT m_rcStatus{};  // as the skin gives it
  bool m_bHasStatus = false;
  std::string m_text;
  ProgressBarLook m_progressLook = BuiltInProgressBarLook();
  bool m_bDragging = false;
  POINT m_ptDragStart{};

  DECLARE_MESSAGE_MAP()
};
