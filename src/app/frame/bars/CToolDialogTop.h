// The top tool dialog: the main tool bar's skinned surface with the menu
// buttons, the work-screen buttons and the work display. Dragging its caption
// strip moves the main window; a double click there maximises or restores it.
#pragma once

#include "app/frame/bars/CToolDialogBase.h"

class CToolDialogTop : public CToolDialogBase {
  DECLARE_DYNAMIC(CToolDialogTop)
 public:
  CToolDialogTop();
  ~CToolDialogTop() override;

  // Left of the client's right edge and above the caption's height.
  bool IsInCaptionStrip(int x, int y);

 protected:
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonDblClk(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnMouseMove(UINT nFlags, CPoint point);
  void OnCaptureChanged(CWnd* pWnd);
  void OnRButtonUp(UINT nFlags, CPoint point);

  int m_nDragStartX = 0;
  int m_nDragStartY = 0;
  bool m_bDragging = false;

  DECLARE_MESSAGE_MAP()
};
