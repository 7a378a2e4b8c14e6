// What a window that owns a four-corner tracker over its picture answers:
// the tracker's mode and style, its corners and the area it moves in. The
// base only keeps the mode; the tracker preview monitor implements the rest.
// Listeners that want the monitor's own calls (which corners changed, each
// intermediate position of a drag, the monitor's new size) derive from
// CTrackerMonitorListener.
#pragma once

#include <cstdint>

#include "gui/legacy/tracker/CQuadrangleTracker.h"
#include "gui/legacy/tracker/CTrackerOwnerListener.h"
#include "platform/win/WinTypes.h"

// Tracker mode bits: a new quadrangle may be drawn with the mouse (0x1), the
// handles can be dragged and the tracker is shown (0x2), drawing may also
// start inside the current quadrangle (0x4), the drawing cursor shows where
// drawing would start (0x8).
constexpr DWORD TRACKER_MODE_RUBBER_BAND = 0x1;
constexpr DWORD TRACKER_MODE_HANDLES = 0x2;
constexpr DWORD TRACKER_MODE_RUBBER_BAND_INSIDE = 0x4;
constexpr DWORD TRACKER_MODE_ADD_CURSOR = 0x8;

// Minimum width and height, handle size and colour (16 bytes).
struct TrackerStyle {
  int32_t nMinWidth = 20;
  int32_t nMinHeight = 20;
  int32_t nHandleSize = 4;
  COLORREF crColour = 0x3386FF;
};
static_assert(sizeof(TrackerStyle) == 16);

class CTrackerOwnerBase {
 public:
  virtual ~CTrackerOwnerBase() = default;
  // The previous flags.
  virtual DWORD SetTrackerMode(DWORD flags) {
    const DWORD previous = m_dwTrackerMode;
    m_dwTrackerMode = flags;
    return previous;
  }
  virtual bool SetTrackerStyle(const TrackerStyle*) { return false; }
  virtual void SetTrackerPoints(const CQuadrangle&, bool) {}
  virtual bool GetTrackerPoints(CQuadrangle*) const { return false; }
  virtual bool GetTrackerClientRect(RECT*) const { return false; }

 protected:
  DWORD m_dwTrackerMode = 0;
};

class CTrackerPreviewMonitor;

class CTrackerMonitorListener : public CTrackerOwnerListener {
 public:
  // The corners as the monitor's callers set and read them.
  virtual void OnTrackerChanged(CTrackerPreviewMonitor* sender, const CQuadrangle& oldCorners,
                                const CQuadrangle& newCorners, int extra) {
    (void)sender, (void)oldCorners, (void)newCorners, (void)extra;
  }
  // Every position of a drag before it is shown (the tracker's corners);
  // true when the listener accepts it as it left it in `next`.
  virtual bool OnTrackerMoving(CTrackerPreviewMonitor* sender, int hit, const CQuadrangle& old, CQuadrangle* next,
                               bool first) {
    (void)sender, (void)hit, (void)old, (void)next, (void)first;
    return false;
  }
  virtual void OnMonitorSized(CTrackerPreviewMonitor* sender, int width, int height) {
    (void)sender, (void)width, (void)height;
  }
};
