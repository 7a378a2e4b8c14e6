// The DirectDraw window: frames put into a window through a surface of its
// own. Blit types copy the frame to the window's area (type 1 directly,
// type 2 through an offscreen surface); overlay types keep an RGB, YUY2 or
// YV12 surface of the render size that shows wherever the window shows the
// colour key 0x180818, as a hardware overlay would. The surfaces are memory
// of this object; the window sees them when they are presented on its thread.
#pragma once

#include <mutex>
#include <vector>

#include "monitor/ddraw/VideoWindowPresenter.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

typedef struct HMONITOR__* HMONITOR;

constexpr int DDW_TYPE_NONE = 0;
constexpr int DDW_TYPE_PRIMARY = 1;
constexpr int DDW_TYPE_OFFSCREEN = 2;
constexpr int DDW_TYPE_OVERLAY_RGB = 4;
constexpr int DDW_TYPE_OVERLAY_YUY2 = 8;
constexpr int DDW_TYPE_OVERLAY_YV12 = 16;
constexpr COLORREF DDW_COLOUR_KEY = RGB(24, 8, 24);

// Own result codes, counted down from -10000001.
constexpr LONG DDW_E_NOT_CREATED = -10000001;
constexpr LONG DDW_E_BAD_TYPE = -10000002;
constexpr LONG DDW_E_LOCK = -10000003;
constexpr LONG DDW_E_CONVERSION = -10000004;
constexpr LONG DDW_E_EMPTY_RECT = -10000006;
constexpr LONG DDW_E_MOVE_NOT_CREATED = -10000009;

constexpr bool IsOverlaySurfaceType(int type) {
  return type == DDW_TYPE_OVERLAY_RGB || type == DDW_TYPE_OVERLAY_YUY2 || type == DDW_TYPE_OVERLAY_YV12;
}

// The program-wide video output type (a video mode kind, -1 none) and the
// surface type it selects for DirectDraw output.
LONG GetVideoOutputType();
void SetVideoOutputType(LONG type);
int SurfaceTypeOfOutputType(LONG type);

class CDirectDrawWindow : public CVideoWindowPresenter {
 public:
  CDirectDrawWindow() = default;
  ~CDirectDrawWindow() override;

  // type -1: the type of the program's output type. renderSize: the overlay
  // surface's size (the window's client size when empty).
  LONG Create(int type, HWND window, SIZE renderSize);
  void Destroy();
  bool IsCreated() const;
  int GetType() const;
  // Created with an overlay type: the surface keeps its render size.
  bool IsSurfaceReady() const;
  bool IsWithControls() const { return m_bWithControls; }
  // The window moved its client area's top-left corner to (x, y) on the
  // screen; on another display the surfaces are made again there, black.
  LONG MoveTo(LONG x, LONG y);
  POINT GetScreenPosition() const;
  HMONITOR GetDisplay() const;
  LONG PaintFrame(const BITMAPINFOHEADER* frame);
  LONG PaintBlack();
  // Overlay types: the colour key goes into the destination and the overlay
  // shows there; forgetting makes the next frame show it again.
  void ShowOverlay();
  void ForgetOverlayShown();
  bool IsOverlayShown() const;
  // Destination in client coordinates of the window.
  void SetDestination(const RECT& dest);
  RECT GetDestination() const;
  void SetAspectRatio(double aspect, bool keepAspect);
  void Present(HDC dc) override;
  void WindowRepainted() override;
  // The surface as it is now, converted to 24 bits (for tests and stills).
  bool CopySurface(std::vector<uint8_t>* bytes, BITMAPINFOHEADER* header) const;

 private:
  RECT PlacedDestination() const;
  mutable std::recursive_mutex m_Lock;
  int m_nType = DDW_TYPE_NONE;
  RECT m_rcDest{0, 0, 0, 0};
  SIZE m_Surface{0, 0};
  double m_dAspect = -1.0;
  bool m_bKeepAspect = false;
  bool m_bOverlayShown = false;
  bool m_bKeyPainted = false;
  bool m_bWithControls = false;
  POINT m_ptScreen{0, 0};
  HMONITOR m_hMonitor = nullptr;
  std::vector<uint8_t> m_Pixels;  // the surface: RGB24 bottom-up, YUY2 or YV12 top-down
  // What the overlay last put into the window (a pixel still showing it is
  // the overlay's, like one showing the key) and where.
  std::vector<uint32_t> m_Shown;
  RECT m_rcShown{0, 0, 0, 0};
};
