// The frame of one movie window inside the main frame: it draws its own
// caption (the movie's title and three caption buttons from the main frame's
// pictures), carries out the buttons it is clicked on, and makes its movie the
// program's current movie when it becomes the active window.
#pragma once

#include "audio/output/CaptionPainter.h"
#include "platform/mfc/MdiChildWnd.h"

class CDIB;
class CFont;

class CBexMDIChildWnd : public CMDIChildWnd {
  DECLARE_DYNCREATE(CBexMDIChildWnd)
 public:
  CBexMDIChildWnd();
  ~CBexMDIChildWnd() override;

  // The title of the child's active document (empty without one).
  CString GetDocumentTitle();
  void CreateCaptionFonts();
  // The lower bound of the child's height in a layout: the frame's arranger
  // edges, or one storyboard slide when that is higher.
  virtual int GetMinHeight();

  // The smallest size the user can track the child to.
  static constexpr int kMinTrackWidth = 360;
  static constexpr int kMinTrackHeight = 270;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnNcPaint();
  // The caption painter's request (wParam active, lParam the request).
  LRESULT OnPaintCaption(WPARAM wParam, LPARAM lParam);
  void OnNcLButtonDown(UINT nHitTest, CPoint point);
  void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnMouseMove(UINT nFlags, CPoint point);
  BOOL OnNcActivate(BOOL bActive);
  void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
  void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  void OnGetMinMaxInfo(MINMAXINFO* lpMMI);

  enum class ButtonLook { Normal, Pressed };
  // The three buttons' places in window coordinates and their pictures.
  void DrawClose(CDC* dc, ButtonLook look);
  void DrawMaximize(CDC* dc, ButtonLook look);
  void DrawMinimize(CDC* dc, ButtonLook look);
  void DrawButton(CDC* dc, CDIB* picture, int x);
  int ShowState();

  CCaptionPainter m_captionPainter;
  CFont* m_pCaptionFont = nullptr;
  CFont* m_pCaptionTextFont = nullptr;
  bool m_bButtonCapture = false;
  bool m_bClosePressed = false;
  bool m_bMinimizePressed = false;
  bool m_bMaximizePressed = false;

  DECLARE_MESSAGE_MAP()
};
