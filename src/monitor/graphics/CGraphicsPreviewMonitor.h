// The window inside the main monitor's video area that owns the monitor's
// video output mode. Its picture comes from the mode (presented on WM_PAINT
// when a frame arrived from another thread); without a mode it is black.
#pragma once

#include "monitor/videomode/CJxVideoModeOwner.h"
#include "platform/mfc/Wnd.h"

class CGraphicsPreviewMonitor : public CWnd, public CJxVideoModeOwner {
 public:
  CGraphicsPreviewMonitor() = default;
  ~CGraphicsPreviewMonitor() override;

  // Takes the place and id of the placeholder control.
  bool CreateInPlaceOf(CWnd* parent, int placeholderId, const RECT& rect);
  // The kind asked for with -2: the program's video output type.
  HRESULT CreateVideoMode(LONG kind) override;
  HRESULT SendCommand8() override;
  HRESULT GetVideoModeParams(VideoModeParams* params, VideoModeCreationData* creation, LONG kind) override;
  IJxVideoMode** GetVideoModeSlot() override;
  int GetOwnerKind() override { return 2; }
  IJxVideoMode* PeekVideoMode() const { return m_pVideoMode; }
  // Moves the window and lets the mode follow.
  void MoveToVideoRect(const RECT& rect);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void PaintBlack(HDC dc);
  IJxVideoMode* m_pVideoMode = nullptr;
};
