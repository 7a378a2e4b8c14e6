// The window inside the main monitor's video area that owns the monitor's
// video output mode. Its picture comes from the mode (presented on WM_PAINT
// when a frame arrived from another thread); without a mode it is black.
// Its tracker draws the rectangles that select a section or a colour range,
// and in pick mode a click picks a point.
#pragma once

#include "monitor/graphics/CTrackerPreviewMonitor.h"

// Told to the monitor: a rectangle was drawn over the picture (1824), a
// point was picked (1825).
constexpr UINT WM_MONITOR_SELECTION_DRAWN = WM_TRACKER_MONITOR_CHANGED;
constexpr UINT WM_MONITOR_TRACKER_FINISHED = WM_TRACKER_MONITOR_PICKED;

class CGraphicsPreviewMonitor : public CTrackerPreviewMonitor {
 public:
  // The main monitor puts its picture window on the owner stack when it
  // makes its first mode.
  CGraphicsPreviewMonitor();
  ~CGraphicsPreviewMonitor() override;

  // Takes the place and id of the placeholder control.
  bool CreateInPlaceOf(CWnd* parent, int placeholderId, const RECT& rect);
  // The kind asked for with -2: the program's video output type, or the
  // full-screen kind in the maximised monitor.
  HRESULT CreateVideoMode(LONG kind) override;
  HRESULT SendCommand8() override;
  HRESULT GetVideoModeParams(VideoModeParams* params, VideoModeCreationData* creation, LONG kind) override;
  // Moves the window and lets the mode follow.
  void MoveToVideoRect(const RECT& rect);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // The client black, apart from `except` (the picture's area) when given.
  void PaintBlack(HDC dc, const RECT* except = nullptr);
  LONG ConfiguredKind() const;
};

// The tracker owner of the main monitor's picture window with the index
// (the monitor has one, index 0); null without a main monitor or such a
// window.
CTrackerOwnerBase* GetMainMonitorTrackerOwner(int index);
