// CCaptionPainter lets a frame window draw its own title bar: it hooks the
// window, lets the platform draw the rest of the non-client area and paints
// the caption from a bitmap that the owner draws on request. One bitmap is
// kept for the active and one for the inactive state, so the owner is asked
// only when the caption's size, the colours or the text change.
//
// The request is the paint message sent to the window: wParam the state
// (1 active), lParam a CaptionPaintRequest; after colour or settings changes
// the message comes once with both parameters 0.
#pragma once

#include "platform/mfc/Dc.h"
#include "platform/mfc/GdiObjects.h"
#include "platform/mfc/SubclassWnd.h"

struct CaptionPaintRequest {
  int32_t width;
  int32_t height;
  CDC* dc;  // holds the bitmap to draw into, (0, 0) its top left
};

class CCaptionPainter : public CSubclassWnd {
  DECLARE_DYNAMIC(CCaptionPainter)

 public:
  CCaptionPainter() = default;
  ~CCaptionPainter() override;

  void Install(HWND window, UINT paintMessage);

  // While set, the caption shows active whatever the window is told (a
  // frame whose own popup has the focus).
  void SetStayActive(bool stay) { m_bStayActive = stay; }
  int GetPaintedState() const { return m_nState; }

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  virtual void OnNcPaint(HRGN region);
  virtual BOOL OnNcActivate(BOOL active);
  virtual void OnSetText();

 private:
  void PaintCaption();
  // Passes the message on with WS_VISIBLE cleared, so the platform draws nothing.
  LRESULT DefaultHidden();

  CBitmap m_Bitmaps[2];  // 0 inactive, 1 active
  int32_t m_nCachedWidth = 0;
  int32_t m_nCachedHeight = 0;
  int32_t m_nState = 0;
  UINT m_nPaintMessage = 0;
  bool m_bStayActive = false;
};
