// A preview monitor with a four-corner tracker over its picture: the user
// drags the quadrangle's handles or draws a new one with the mouse (crop
// areas, an object's size and position), or picks a point. Every change goes
// to the monitor's listeners and, as message 0x720, to its parent; a picked
// point is told as 0x721.
#pragma once

#include <memory>

#include "monitor/graphics/CPreviewMonitor.h"
#include "monitor/graphics/CTrackerOwnerBase.h"

constexpr UINT WM_TRACKER_MONITOR_CHANGED = 0x720;
constexpr UINT WM_TRACKER_MONITOR_PICKED = 0x721;
// Shown where drawing a new quadrangle would start, and in pick mode.
constexpr UINT kTrackerDrawCursor = 1028;
constexpr UINT kTrackerPickCursor = 906;

class CTrackerPreviewMonitor : public CPreviewMonitor,
                               public CTrackerOwnerListenerAccu,
                               public CTrackerOwnerBase {
 public:
  CTrackerPreviewMonitor();
  ~CTrackerPreviewMonitor() override;

  DWORD SetTrackerMode(DWORD flags) override;
  bool SetTrackerStyle(const TrackerStyle* style) override;
  // The corners as the caller sees them; the tracker keeps them one pixel
  // further in.
  void SetTrackerPoints(const CQuadrangle& corners, bool show) override;
  bool GetTrackerPoints(CQuadrangle* corners) const override;
  bool GetTrackerClientRect(RECT* rect) const override;

  // The bounding rectangle of the tracker's corners, when it has any.
  bool GetTrackerBounds(RECT* bounds) const;
  void EnableRubberBand(bool on) { SetTrackerMode(on ? TRACKER_MODE_RUBBER_BAND : 0); }
  void SetPickMode(bool on);
  bool IsPickMode() const { return m_bPickMode; }
  POINT GetPickedPoint() const { return m_ptPicked; }
  void SetTrackerStyleEx(int minWidth, int minHeight, int extra, int handleSize, COLORREF colour);
  // The previous aspect ratio; -1 without a tracker.
  double SetTrackerAspectRatio(double aspect);
  DWORD GetTrackerMode() const { return m_dwTrackerMode; }
  const TrackerStyle& GetTrackerStyle() const { return m_TrackerStyle; }
  int GetStyleExtra() const { return m_nStyleExtra; }
  CQuadrangleTracker* GetTracker() const { return m_pTracker.get(); }

 protected:
  explicit CTrackerPreviewMonitor(NotActivated);
  void PreSubclassWindow() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // A press: a new quadrangle drawn or a handle dragged, a change told to
  // the listeners and the parent (0x720).
  void OnLeftButtonDown(POINT p);
  // The tracker over the new client area, the listeners told the size.
  void OnSized(int width, int height);
  // Pick mode: the point kept and told to the parent (0x721).
  void PickPoint(POINT p);

 private:
  void OnMouseMove(POINT p);
  bool StartsDrawing(int hit) const;
  void ApplyStyle();
  static int OnTrackerCheck(int hit, const CQuadrangle* old, CQuadrangle* next, void* data, BOOL first);
  void FireChanged(const CQuadrangle& oldCorners, const CQuadrangle& newCorners);
  void FireSized(int width, int height);

  std::unique_ptr<CQuadrangleTracker> m_pTracker;
  TrackerStyle m_TrackerStyle;
  bool m_bRubberBand = false;
  bool m_bRubberBandInside = false;
  bool m_bAddCursor = false;
  bool m_bHandlesActive = false;
  bool m_bPickMode = false;
  POINT m_ptPicked{0, 0};
  int m_nStyleExtra = 0;
  double m_dAspect = -1.0;
  uint32_t m_dwBroadcasting = 0;
};
