// Range selector statics: skinned statics with handles on a horizontal slide,
// each at a position from 0 to 1 in ascending order. The areas between the
// handles show their own artwork, the handles are blended on top through an
// alpha part, the parent can write a text into each segment, and the user
// drags a single handle or a whole segment. CSelectMinRangeSkinStatic keeps
// minimum distances between chosen pairs of handles.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "gui/legacy/skinfile/CSkinStatic.h"

// Hit codes: kind in the high word, index in the low word.
constexpr int SEL_HIT_HANDLE = 0x10000;
constexpr int SEL_HIT_SEGMENT = 0x20000;
constexpr int SEL_HIT_SLIDE = 0x30000;
constexpr int SEL_HIT_CONTROL = 0x40000;

// To the parent: wParam the control, lParam a TSelectNotify.
constexpr UINT WM_SKIN_SELECTNOTIFY = WM_USER + 718;  // 1742

constexpr int SELECT_NOTIFY_MOVED = 1;      // handles moved during a drag
constexpr int SELECT_NOTIFY_DRAG_END = 2;   // the drag ended
constexpr int SELECT_NOTIFY_TEXT = 3;       // the parent fills pText for segment nIndex

struct TSelectNotify {
  HWND hwndFrom = nullptr;
  int nCtrlId = 0;
  int nEvent = 0;
  int nIndex = 0;
  CString* pText = nullptr;
};

class CSelectSkinStatic : public CSkinStatic {
 public:
  explicit CSelectSkinStatic(const char* name = "") : CSkinStatic(name) {}

  // Clamped to [0, 1]; handles before the index stay at or below it, those
  // after at or above it.
  virtual void SetHandlePos(int index, double position, BOOL redraw);

  // Spreads count handles evenly: (i + 1) / (count + 1).
  void SetHandleCount(int count);
  int GetHandleCount() const { return static_cast<int>(m_positions.size()); }
  double GetHandlePos(int index) const;
  int SelectHitTest(int x, int y, TSkinCoords space);

  BOOL DrawSkin(LPDRAWITEMSTRUCT drawItem, TSkinCoords space) override;
  void DrawItem(LPDRAWITEMSTRUCT drawItem) override;

  std::vector<double> m_positions;
  BYTE m_bDragging = 0;
  std::vector<double> m_savedPositions;
  POINT m_ptPress{0, 0};
  int m_nHit = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void SetCursorFromHit(LPARAM clientPoint);
  // Positions from the saved copy moved by the distance from the press.
  void MoveFromPress(LPARAM clientPoint);
  void Notify(int event, int index, CString* text);
  // The slide (S) and the control (C) in skin coordinates.
  CRect SlideRect(CSkinDialog* dialog) const;
  CRect ControlRect(CSkinDialog* dialog) const;
  // Left and right edge of segment j on the slide.
  std::pair<int, int> SegmentSpan(const CRect& slide, int j) const;
};

class CSelectMinRangeSkinStatic : public CSelectSkinStatic {
 public:
  explicit CSelectMinRangeSkinStatic(const char* name = "") : CSelectSkinStatic(name) {}
  void SetHandlePos(int index, double position, BOOL redraw) override;
  virtual void SetMinRange(int first, int second, double distance);

  std::map<std::pair<int, int>, double> m_minRanges;
  std::vector<double> m_shadow;
};
