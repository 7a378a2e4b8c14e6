// The window inside the main monitor's video area that owns the monitor's
// video output mode. Its picture comes from the mode (presented on WM_PAINT
// when a frame arrived from another thread); without a mode it is black.
#pragma once

#include <memory>

#include "monitor/videomode/CJxVideoModeOwner.h"
#include "platform/mfc/Wnd.h"

class CQuadrangleTracker;

// Told to the monitor: a rectangle was drawn over the picture (1824), a
// point was picked (1825).
constexpr UINT WM_MONITOR_SELECTION_DRAWN = 1824;
constexpr UINT WM_MONITOR_TRACKER_FINISHED = 1825;

class CGraphicsPreviewMonitor : public CWnd, public CJxVideoModeOwner {
 public:
  CGraphicsPreviewMonitor();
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

  // The tracker over the picture: with the rubber band on, a rectangle is
  // drawn with the mouse (at least the minimum size); in pick mode a click
  // picks a point.
  void SetTrackerStyleEx(int minWidth, int minHeight, int extra, int handleSize, COLORREF colour);
  void EnableRubberBand(bool on);
  void SetPickMode(bool on);
  bool IsPickMode() const { return m_bPickMode; }
  // The previous aspect ratio; -1 without a tracker.
  double SetTrackerAspectRatio(double aspect);
  // The bounding rectangle of the last drawn rectangle (client coordinates).
  bool GetTrackerBounds(RECT* bounds) const;
  POINT GetPickedPoint() const { return m_ptPicked; }
  CQuadrangleTracker* GetTracker() const { return m_pTracker.get(); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void PaintBlack(HDC dc);
  LONG ConfiguredKind() const;
  void OnLeftButtonDown(POINT p);
  IJxVideoMode* m_pVideoMode = nullptr;
  std::unique_ptr<CQuadrangleTracker> m_pTracker;
  bool m_bRubberBand = false;
  bool m_bPickMode = false;
  bool m_bHasBounds = false;
  POINT m_ptPicked{0, 0};
  int m_nMinWidth = 20, m_nMinHeight = 20, m_nHandleSize = 4, m_nStyleExtra = 0;
  COLORREF m_crTracker = 0x3386FF;
  double m_dAspect = -1.0;
};
