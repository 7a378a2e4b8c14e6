// The two picture controls of the easy effects editor: the monitor selector
// shows the object's first frame with the section the movement zooms to as a
// rectangle the user draws and drags; the horizon selector shows a line the
// user lays along a tilted horizon. Both turn the shape into the editor's
// parameters and back, and tell the parent when the user changed it.
#pragma once

#include <cstdint>

#include "gui/legacy/skinfile/CSkinStatic.h"
#include "gui/legacy/tracker/CColoredTracker.h"
#include "platform/mfc/Geometry.h"
#include "video/bitmaps/dib/CDIB.h"

struct PlayListEntry;
struct ProjektInfo;

// To the parent after the user changed the shape: wParam the control's
// window, lParam the control.
constexpr UINT WM_EASYFX_SHAPE_CHANGED = WM_USER + 719;  // 1743

// ---- the geometry, without windows
// The monitor rectangle reduced to the object's aspect o inside a movie of aspect a.
CRect EasyLetterbox(const CRect& monitor, double a, double o);
// The section rectangle of (cx, cy, zoom) over the picture rectangle,
// clipped to the monitor rectangle, right and bottom one pixel inwards.
CRect EasySectionRect(const CRect& picture, const CRect& monitor, double cx, double cy, double zoom, double a,
                      double o);
// The reverse of EasySectionRect.
void EasySectionParams(const CRect& section, const CRect& picture, double a, double o, double* cx, double* cy,
                       double* zoom);
// The dragged rectangle kept at the frame's ratio r and inside the bounds.
void EasyAdjustSection(int handle, CRect* rect, const CRect& bounds, double r);
// The horizon line through the picture's centre at the angle (half turns).
CRect EasyHorizonLine(const CRect& picture, double angle);
// The line's angle in half turns, positive rising to the right.
double EasyHorizonAngle(const CRect& line);

// The program-wide table of the horizon line drawn for each object.
void StoreEasyHorizonLine(const PlayListEntry* object, const CRect& line);
bool FindEasyHorizonLine(const PlayListEntry* object, CRect* line);
void ForgetEasyHorizonLines();

class CShapedMonitorSelector : public CSkinStatic, public CColoredTracker {
 public:
  explicit CShapedMonitorSelector(const char* name = "") : CSkinStatic(name) {}

  virtual void SetUpSelector();
  virtual bool ShowsRotation() const { return true; }

  void SetObject(ProjektInfo* movie, PlayListEntry* object);
  void SetParams(double cx, double cy, double zoom);
  void GetParams(double* cx, double* cy, double* zoom);
  bool IsWholePicture();
  bool IsTracking() const { return m_bTrackingShape != 0; }
  // The monitor area (".bk" of the skin, or the client) and the picture in it.
  CRect GetMonitorRect();
  CRect GetPictureRect();
  bool HasFrame() const { return m_frame.GetLpbi() != nullptr; }

  void AdjustRect(int nHandle, LPRECT lpRect) override;
  void MapToPicture(RECT* destination, const RECT& source, const BITMAPINFOHEADER* picture) const override;
  void DrawItem(LPDRAWITEMSTRUCT drawItem) override;

  ProjektInfo* m_pMovie = nullptr;
  PlayListEntry* m_pObject = nullptr;
  CDIB m_frame;
  CRect m_rectFrame;
  BYTE m_bTrackingShape = 0;
  int32_t m_nRenderedRotation = 0;
  int m_nFrameRenders = 0;

 protected:
  void RenderFrame();
  // The area the frame's copy is drawn into, in client coordinates.
  CRect FrameArea();
  virtual void DrawShapeInto(BITMAPINFOHEADER* picture);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PreSubclassWindow() override;
  void Notify();
  double FrameRatio() const;
};

class CShapedHorizonSelector : public CShapedMonitorSelector {
 public:
  explicit CShapedHorizonSelector(const char* name = "") : CShapedMonitorSelector(name) {}

  void SetUpSelector() override;
  bool ShowsRotation() const override { return false; }
  void SetHorizon(double angle, const CRect* line);
  double GetHorizon(CRect* line);

  void AdjustRect(int nHandle, LPRECT lpRect) override;
  UINT GetHandleMask() const override { return 5; }
  void DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd) override;

 protected:
  void DrawShapeInto(BITMAPINFOHEADER* picture) override;
};
