// A tracker for four free corner points over another window (the preview
// monitors of the video effects dialogs): the outline and eight square
// handles in a transparent child window laid over the target, hit tests of
// the handles and the inside, and the modal mouse loop that moves one
// corner, one side or the whole shape with a minimum size, an optional
// aspect ratio and an undo on Escape.
#pragma once

#include "core/system/ServiceSlot.h"
#include "platform/mfc/Wnd.h"

#include <cstdint>

// Four points: P0 top-left, P1 top-right, P2 bottom-right, P3 bottom-left,
// in the target window's client coordinates.
struct CQuadrangle {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;

  void SetEmpty() { *this = CQuadrangle(); }
  void FromRect(const RECT& r);
  void FromInts(int32_t ax0, int32_t ay0, int32_t ax1, int32_t ay1, int32_t ax2, int32_t ay2, int32_t ax3,
                int32_t ay3);
  void FromPoints(const POINT* points);
  RECT BoundingRect() const;
  void Offset(int dx, int dy);
  // x0 + a, y0 + b, x1 - c, y1 + d, x2 - e, y2 - f, x3 + g, y3 - h.
  void Shrink(const int32_t amounts[8]);
  void Grow(const int32_t amounts[8]);
  bool IsRectangle() const { return x0 == x3 && x1 == x2 && y0 == y1 && y3 == y2; }
  bool operator==(const CQuadrangle& o) const;
  bool operator!=(const CQuadrangle& o) const { return !(*this == o); }
  // Four points, or five with P0 again to close the outline.
  void ToPoints(POINT* points, bool closed) const;
  POINT Point(int i) const;
  void SetPoint(int i, POINT p);
};

// Tracking option bits.
constexpr UINT QT_ALLOWINVERT = 0x1;
constexpr UINT QT_RECTMODE = 0x2;
// Hit code of the inside.
constexpr int QT_HITMIDDLE = 8;

class CQuadrangleTracker;

// Asked on every move: non-zero when it adjusted `next` itself.
typedef int (*QuadrangleCheckFunc)(int hit, const CQuadrangle* old, CQuadrangle* next, void* data, BOOL first);

// The transparent child window that shows the tracker over its target.
class CTrackerWnd : public CWnd {
 public:
  CTrackerWnd(CQuadrangleTracker* tracker, CWnd* target) : m_pTracker(tracker), m_pTarget(target) {}
  CWnd* GetTarget() const { return m_pTarget; }
  void SetTarget(CWnd* target) { m_pTarget = target; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CQuadrangleTracker* m_pTracker;
  CWnd* m_pTarget;
};

class CQuadrangleTracker {
 public:
  explicit CQuadrangleTracker(CWnd* owner);
  virtual ~CQuadrangleTracker();
  CQuadrangleTracker(const CQuadrangleTracker&) = delete;
  CQuadrangleTracker& operator=(const CQuadrangleTracker&) = delete;

  virtual void Draw();
  virtual void AdjustPoints(int hit, CQuadrangle* points, UINT options);
  virtual void OnChangedPoints(const CQuadrangle& old);
  virtual UINT GetHandleMask() const;
  virtual int GetHandleSize() const;

  void SetPoints(const CQuadrangle& points, BOOL show);
  void GetPoints(CQuadrangle* out) const { *out = m_Points; }
  void SetColors(COLORREF handle, COLORREF outline);
  void GetColors(COLORREF* handle, COLORREF* outline) const;
  void SetCursor(HCURSOR cursor, int hit);
  HCURSOR GetCursor(int hit) const;
  void SetVisible(BOOL visible);
  BOOL IsVisible() const { return m_bVisible; }
  void SetMinSize(int width, int height) {
    m_nMinWidth = width;
    m_nMinHeight = height;
  }
  void SetAspectRatio(double ratio) { m_dAspect = ratio; }

  int HitTest(int x, int y) const;
  // The square of handle 0..7 in the target's client coordinates.
  RECT GetHandleRect(int handle) const;
  BOOL Track(CWnd* target, int x, int y, UINT options, QuadrangleCheckFunc check, void* data);
  BOOL TrackRubberBand(CWnd* target, int x, int y, BOOL allowInvert, QuadrangleCheckFunc check, void* data);

  CTrackerWnd* GetTrackerWnd() const { return m_pWnd; }
  // The tracker window's background: the outline and the handles.
  void PaintTracker(HDC dc);

 private:
  void EnsureWindow(CWnd* target);
  BOOL TrackLoop(CWnd* target, int hit, int x, int y, UINT options, QuadrangleCheckFunc check, void* data);
  HRGN MakeRegion() const;

  int m_nMinWidth = 20;
  int m_nMinHeight = 20;
  int m_nHandleSize = 4;
  COLORREF m_crHandle = 0xFFFFFF;
  COLORREF m_crOutline = 0xFFFFFF;
  double m_dAspect = -1.0;
  CQuadrangle m_Points;
  CQuadrangle m_LastDrawn;
  bool m_bRubberBand = false;
  bool m_bAllowInvert = false;
  bool m_bFinalMove = false;
  bool m_bErase = false;
  CTrackerWnd* m_pWnd = nullptr;
  CWnd* m_pTarget = nullptr;
  CWnd* m_pOwner = nullptr;
  HCURSOR m_Cursors[10] = {};
  BOOL m_bVisible = TRUE;
};

// What the tracker asks of the video engine: a rectangle fitted to an aspect
// ratio (growing it, its left and top edges kept). Without it the aspect
// ratio is not kept.
struct QuadrangleTrackerServices {
  RECT (*fitRectToAspectRatio)(const RECT& rect, double aspect) = nullptr;
};
ServiceSlot<QuadrangleTrackerServices>& QuadrangleTrackerServiceSlot();
QuadrangleTrackerServices SetQuadrangleTrackerServices(const QuadrangleTrackerServices& services);
QuadrangleTrackerServices GetQuadrangleTrackerServices();
