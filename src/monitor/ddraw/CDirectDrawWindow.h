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
constexpr LONG DDW_E_NOT_CREATED = -10000001;  // also: no surface type, or a type that does not exist
constexpr LONG DDW_E_LOCK = -10000003;
constexpr LONG DDW_E_CONVERSION = -10000004;
constexpr LONG DDW_E_STRETCH = -10000005;
constexpr LONG DDW_E_EMPTY_RECT = -10000006;
constexpr LONG DDW_E_MOVE_NOT_CREATED = -10000009;

constexpr bool IsOverlaySurfaceType(int type) {
  return type == DDW_TYPE_OVERLAY_RGB || type == DDW_TYPE_OVERLAY_YUY2 || type == DDW_TYPE_OVERLAY_YV12;
}

// The program-wide video output type (a video mode kind, -1 when even the
// standard mode failed), held in the setting "VideoOptimizationMode", and the
// surface type it selects for DirectDraw output.
LONG GetVideoOutputType();
void SetVideoOutputType(LONG type);
int SurfaceTypeOfOutputType(LONG type);
// The active owner's mode made again as the standard mode; when even that
// fails there is no output type any more (-1). False then.
bool CreateStandardVideoMode();

class CDirectDrawWindow : public CVideoWindowPresenter {
 public:
  CDirectDrawWindow() = default;
  ~CDirectDrawWindow() override;

  // type -1: the type of the program's output type; 0 destroys the window.
  // renderSize: the overlay surface's size (the window's client size when
  // empty). Without a window the output is the main monitor's own: it goes
  // to the monitor's video area, or with "VideoMonitorMaximized" to the
  // picture's place on the full-screen monitor, at the render size of the
  // monitor's output when none is given. A window whose making fails is left
  // destroyed and follows the output type from then on.
  LONG Create(int type, HWND window, SIZE renderSize);
  // Made again with the program's output type, on the window it was made
  // on (or as the monitor's own output again).
  LONG Recreate();
  // Made again when the output type now selects another surface type;
  // 0 when nothing changed.
  LONG RecreateIfOutputTypeChanged();
  void Destroy();
  bool IsCreated() const;
  // Made with a surface type (every made window has one).
  bool IsCreatedWithType() const { return GetType() > DDW_TYPE_NONE; }
  int GetType() const;
  // Created with an overlay type: the surface keeps its render size.
  bool IsSurfaceReady() const;
  // The program's output type selects an overlay surface.
  static bool IsDrawSurfaceReady();
  bool IsWithControls() const { return m_bWithControls; }
  bool IsWithoutWindow() const;
  bool FollowsOutputType() const;
  bool IsFullScreen() const;
  SIZE GetSourceSize() const;
  bool SourceRectEquals(const RECT& rect) const;
  // 1 when a rectangle (client coordinates) has the size of the output:
  // equal, or both sides at most 2 pixels off; 0 otherwise or not made.
  int IsOutputSize(const RECT& rect);
  // The monitor's own overlay is placed again for another aspect ratio of
  // the movie (with update); 1 when there is nothing to do, else 0.
  int CheckAspectRatio(double aspect, bool update);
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
  // The same, then with paint a black picture.
  void ShowOverlayAndPaint(bool paint);
  void ForgetOverlayShown();
  bool IsOverlayShown() const;
  // Destination in client coordinates of the window. The monitor's own
  // full-screen output keeps the picture's place on the full-screen monitor.
  void SetDestination(const RECT& dest);
  RECT GetDestination() const;
  void SetAspectRatio(double aspect, bool keepAspect);
  void Present(HDC dc) override;
  void WindowRepainted() override;
  // The surface as it is now, converted to 24 bits (for tests and stills).
  bool CopySurface(std::vector<uint8_t>* bytes, BITMAPINFOHEADER* header) const;

 private:
  RECT PlacedDestination() const;
  RECT FullScreenDestination(HWND window) const;
  void FillBlack();
  mutable std::recursive_mutex m_Lock;
  int m_nType = DDW_TYPE_NONE;
  SIZE m_Source{0, 0};  // the render size the output was made for
  bool m_bFollowOutputType = false;
  bool m_bNoWindow = false;
  bool m_bFullScreen = false;
  bool m_bStretch = false;
  HWND m_hTarget = nullptr;       // the window given to Create
  SIZE m_Requested{0, 0};         // the render size given to Create
  DWORD m_nCreatingThread = 0;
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
  BITMAPINFOHEADER m_StretchHeader{};  // m_Rgb's header
  // An overlay shows an RGB frame as it came (RGB24 bottom-up at the
  // surface's size) instead of its YUV surface while m_bRgbFrame is set.
  std::vector<uint8_t> m_Rgb;
  bool m_bRgbFrame = false;
  // The overlay's copy of the window's picture, kept from present to
  // present at the destination's size (m_PresentLock before m_Lock).
  std::mutex m_PresentLock;
  HBITMAP m_hWindowPicture = nullptr;
  void* m_pWindowBits = nullptr;
  SIZE m_PresentSize{0, 0};
  void FreeWindowPicture();
  // What the overlay last put into the window (a pixel still showing it is
  // the overlay's, like one showing the key) and where.
  std::vector<uint32_t> m_Shown;
  RECT m_rcShown{0, 0, 0, 0};
};
