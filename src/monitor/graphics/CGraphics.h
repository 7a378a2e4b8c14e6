// The main video monitor: a skinned window of the main screen that shows the
// movie's frame at the play cursor, the running picture during playback, and
// maximised a full-screen picture. It draws a frame around its video area,
// hosts the preview window that owns the video output mode, and is the
// render target of the video engine (its graphic buffers). One global
// monitor exists from start-up ("Opening graphics...") to shut-down; it is
// the layout window "Graphics" (id 2).
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "gui/layout/CLayoutWnd.h"
#include "video/engine/DCGraphicBuffers.h"

class CDIB;
class CDirectDrawWindow;
class CGraphicsPreviewMonitor;
class CJXPirv_ToolTip;
class CMonitorSkin;
class VQ_UniButton;
struct ProjektInfo;

constexpr UINT IDD_GRAPHICS = 299;
constexpr int IDC_GRAPHICS_PREVIEW = 4946;
constexpr _tLayoutWndID LAYOUT_ID_GRAPHICS = 2;
// Posted when playback stopped or an edit of the movie was counted: once the
// stop has placed the play cursor, or the edit is done, the monitor shows the
// frame there.
constexpr UINT WM_MONITOR_SHOW_PLAY_POSITION = WM_APP + 0x152;

// The transport buttons under the picture.
constexpr int IDC_GRAPHICS_GOTO_START = 507;
constexpr int IDC_GRAPHICS_FRAME_BACK = 508;
constexpr int IDC_GRAPHICS_STOP = 509;
constexpr int IDC_GRAPHICS_PLAY = 510;
constexpr int IDC_GRAPHICS_FRAME_FORWARD = 511;
constexpr int IDC_GRAPHICS_RECORD = 512;
// The main window's full-screen button, which the monitor holds in its top
// right.
constexpr int ID_FULLSCREEN_MONITOR = 34263;
// The button beside it that opens the TV & Media Center (the video recorder).
constexpr int ID_MONITOR_TV_RECORDER = 1099;
// The monitor's skin files in the main screen's skin folder.
constexpr const char* kMonitorSkinFile = "CGraphics.ini";
constexpr const char* kMonitorMaximizedSkinFile = "CGraphics_maximized.ini";

// Geometry shared with the DirectDraw output and the engine.
struct MonitorGeometry {
  LONG videoWidth = 320;
  LONG videoHeight = 240;
  LONG left = 11, top = 36, right = 13, bottom = 52;
};
MonitorGeometry& GetMonitorGeometry();
constexpr MonitorGeometry kNormalMonitorMargins{};

// The help texts' colour on a dark margin; on a light one they are black.
constexpr COLORREF kHelpTextOnDark = RGB(226, 230, 238);
// The help texts' colour for the ground under their place.
COLORREF HelpTextColour(COLORREF ground);

class CGraphics : public CJXPirv_BeautyDialog, public CDCGraphicBuffers {
 public:
  explicit CGraphics(CWnd* parent = nullptr);
  ~CGraphics() override;

  BOOL OnInitDialog() override;
  // The picture is kept only while the preview window holds the display.
  void SetHasPicture(bool picture) override;
  // The memory context and its bitmap, compatible with the preview window.
  bool CreateMemoryDC(CDC* dc) override;
  bool CreateMemoryBitmap(CBitmap* bitmap, LONG width, LONG height) override;

  virtual void SetMaximized(bool maximize);
  bool IsMaximized() const { return m_bMaximized; }
  void SetMaximizedState(bool maximized, bool controls) {
    m_bMaximized = maximized;
    m_bControlsWithMaximized = controls;
  }
  // The maximised monitor placed over its display again (after the display
  // or the monitor's size changed).
  virtual void RefreshMaximizedLayout();
  bool CreatePreviewWindow();
  CGraphicsPreviewMonitor* GetPreviewWindow() const { return m_pPreview; }
  RECT GetPreviewClientRect() const;
  // The rectangle (the client rectangle when null) shrunk by the margins.
  RECT GetVideoRect(const RECT* rect = nullptr) const;
  RECT VideoRectToClientRect(const RECT& rect) const;
  // The same between the window rectangle and the video area: the margins
  // and the window's border on each side.
  RECT WindowRectToVideoRect(const RECT& rect) const;
  RECT VideoRectToWindowRect(const RECT& rect) const;
  // A window that shows a picture of its own takes a video size itself and
  // answers true; the monitor leaves it to its layout.
  virtual bool OverrideVideoSize(LONG /*width*/, LONG /*height*/) { return false; }
  // A media reader drawing into the monitor gives its picture's size
  // (right × bottom).
  bool SetVideoSizeFromRect(const RECT& rect);
  bool HasMaximizedControls() const;
  // The monitor's own output surface for the maximised and full-screen
  // picture (created only for DirectDraw output types).
  CDirectDrawWindow* GetDirectDrawWindow() const { return m_pDDrawWindow.get(); }
  bool IsLayoutChanged() const { return m_bLayoutChanged; }
  void DrawBackground(HDC dc);
  // The skin's frame picture (width × height) stretched in nine parts
  // around the video area: its margins are the present ones or, with the
  // flags, the normal ones; the video area is filled black.
  void DrawMonitorFrame(const CDIB* bitmap, HDC dc, int width, int height, bool sourceFromNormal,
                        bool targetFromNormal);
  // Loads a skin file of the monitor and gives its buttons their pictures;
  // false when the file or its frame picture is missing (the monitor then
  // draws a plain frame).
  bool LoadSkin(const char* fileName);
  const CMonitorSkin* GetSkin() const { return m_pSkin.get(); }
  // Shows or hides the transport buttons.
  void ShowTransportPart(bool show);
  VQ_UniButton* GetTransportButton(int id) const;
  VQ_UniButton* GetToolButton() const { return m_pToolButton; }
  VQ_UniButton* GetTvButton() const { return m_pTvButton; }
  // The full-screen button at the place the skin gives it, kept at the same
  // distance from the right edge; pressed while the monitor is maximised.
  // The TV button stands beside it where the skin places it.
  void PlaceToolButton();
  // The maximised monitor has no caption: its top margin holds a restore box
  // and a close box left of the tool buttons. Their places in client
  // coordinates; empty while the monitor is not maximised or the margin has
  // no room for them.
  enum CaptionBox { kRestoreBox = 0, kCloseBox = 1 };
  RECT CaptionBoxRect(CaptionBox box) const;
  // The tip of the button under the mouse (null before the window exists).
  CJXPirv_ToolTip* GetToolTip() const { return m_pToolTip; }
  void EnableToolTips(bool on);
  // The aspect ratio the rectangles drawn on the picture keep (-1: none);
  // the previous one, the largest double without a preview window.
  double SetTrackerAspect(double aspect);
  // The last rectangle drawn on the picture, in video-area coordinates.
  RECT GetSelectionRect() const { return m_rcSelection; }
  // Minimum and maximum of red, green and blue of the last colour pick.
  const int32_t* GetColourRange() const { return m_nColourRange; }
  // A click on the picture picks a point instead of drawing a rectangle.
  void SetMonitorPickMode(bool on);
  // The monitor's menu ("POPUP_VIDEODLG") at a screen point, for the main
  // window; false when the menu resource is missing.
  bool OpenMonitorMenu(POINT screen);
  void UpdateTitle();
  // Presents the pending picture, then blanks the preview window.
  void RefreshMonitor();
  // The engine's frame at the active movie's play cursor.
  void PresentMonitorPicture();
  // The same once the caller is done, through WM_MONITOR_SHOW_PLAY_POSITION:
  // requests made before it arrives are answered by one picture. From any
  // thread.
  void ShowPlayPositionSoon();
  // A DC to draw the monitor's picture into: with the overlay surface the
  // picture window's, else the buffers' memory DC (of the render size); null
  // when it cannot be made. The last release presents what was drawn.
  HDC AcquireMonitorDC(bool forPresent = true);
  // The window that shows the picture: the preview window, else the monitor.
  HWND PictureWindow() const;
  void ReleaseMonitorDC(HDC dc);
  void GetMargins(LONG* top, LONG* left, LONG* bottom, LONG* right) const;
  // A file preview drew a video's frame onto the monitor.
  void SetPreviewPictureShown(bool shown) { m_bPreviewPictureShown = shown; }
  bool IsPreviewPictureShown() const { return m_bPreviewPictureShown; }

 protected:
  // Keys go to the shared key handling first, then (unless a modal dialog
  // runs) to the parent window and frame before the dialog's own.
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;
  void OnResize(int cx, int cy);
  void ApplyMaximizedLayout(bool controls);
  // Hides the window; true when it is to be shown again afterwards.
  bool HideForLayoutChange();
  // The height of the transport part under the picture; 0 without one.
  virtual LONG TransportPartHeight() const { return 0; }
  // Paints the transport part's own background before the monitor's frame
  // and keeps the frame off it.
  virtual void PaintTransportPart(HDC /*dc*/) {}
  // The status line text and the tip of a transport part's control; false
  // when the id is no control of a transport part.
  virtual bool TransportTipText(int /*id*/, std::string* /*status*/, std::string* /*tip*/) { return false; }
  // The transport part is shown or hidden (a maximised monitor without its
  // controls hides it).
  virtual void OnTransportPartShown(bool /*show*/) {}
  friend class CMonitorButtonRow;
  void CreateTransportButtons();
  void PlaceTransportButtons();
  // The buttons take their pictures from the skin; those it has none for hide.
  void InitButtons(const CMonitorSkin& skin);
  // A button of the monitor sends its command to the main window.
  bool OnMonitorCommand(UINT id);
  void ExcludeVisibleChildren(HDC dc);
  // The margins the frame is drawn at: the present ones, or for an
  // unstretched maximised picture the normal ones (none without controls).
  MonitorGeometry FrameMargins() const;
  // The width of the window's border on each side.
  RECT NonClientBorder() const;
  void DrawHelpTexts(HDC dc);
  void DrawCaptionBoxes(HDC dc);
  // A release on the box that was pressed: restore, or restore and close as
  // the normal frame's close box does.
  void OnCaptionBoxClicked(CaptionBox box);
  // A press on a caption box holds it down; false elsewhere.
  bool PressCaptionBox(POINT p);
  // The sizing border of a monitor without a caption (in the main screen) in
  // the colours of its frame picture; false when the default one is drawn.
  bool PaintBorder();
  // The end of a rectangle drawn on the picture: by the selection mode it
  // becomes the selected object's section or a colour range.
  void OnSelectionRelease();
  void PickColourRange(bool newRange);
  // The position sliders' messages: a value of 0 to 1000 over the movie.
  bool OnPositionSlider(UINT message, WPARAM control, LPARAM value);

  CGraphicsPreviewMonitor* m_pPreview = nullptr;
  std::unique_ptr<CDirectDrawWindow> m_pDDrawWindow;
  bool m_bLayoutChanged = false;
  bool m_bDialogSkinLoaded = false;
  bool m_bPreviewPictureShown = false;
  bool m_bMaximized = false;
  bool m_bControlsWithMaximized = false;
  RECT m_rcNormalWindow{0, 0, 0, 0};
  int m_nDCUsers = 0;
  HDC m_hLentDC = nullptr;  // the memory DC as handed out, even if the buffers replaced it since
  DWORD m_nLastPresent = 0;
  DWORD m_dwNormalStyle = 0;
  std::unique_ptr<CMonitorSkin> m_pSkin;
  std::vector<VQ_UniButton*> m_TransportButtons;
  VQ_UniButton* m_pToolButton = nullptr;
  VQ_UniButton* m_pTvButton = nullptr;
  bool m_bTransportShown = true;
  RECT m_rcSelection{0, 0, 0, 0};
  bool m_bSelectionPending = false;
  int32_t m_nColourRange[6] = {255, 0, 255, 0, 255, 0};
  bool m_bSliderStoppedPlayback = false;
  // A press on the frame drags the window (in free layouts).
  POINT m_ptDragStart{0, 0};
  bool m_bDragging = false;
  CJXPirv_ToolTip* m_pToolTip = nullptr;
  bool m_bToolTips = true;
  int m_nTipButton = 0;
  std::atomic<bool> m_bPlayPositionPosted{false};
  int m_nPressedBox = -1;  // the caption box held down, -1 for none
  void ShowButtonTip(int id);
};

// The monitor as the layout manager knows it.
class CGraphicsLayoutWnd : public CLayoutWndTmpl<CGraphics, CGraphicsLayoutWindowBase> {
 public:
  using CLayoutWndTmpl<CGraphics, CGraphicsLayoutWindowBase>::CLayoutWndTmpl;
  bool IsLayoutMaximized() override { return IsMaximized(); }
  // Maximising and restoring are asked of the layout manager, which carries
  // them out through SetLayoutMaximized (directly when the monitor is in no
  // layout).
  void SetMaximized(bool maximize) override;
  // The moves of the maximised monitor over its display are not the
  // layout's to keep.
  void RefreshMaximizedLayout() override;
  // The layout manager maximises and restores the monitor: only a change is
  // carried out, by the monitor's own maximise. In an embedded layout the
  // maximised monitor leaves the main frame as a top-level window and comes
  // back as its child.
  bool SetLayoutMaximized(bool maximize) override;
  // A maximised monitor keeps its style and parent through layout updates.
  int OnLayoutKindChanged(uint32_t mask, uint32_t options) override;
  // A layout that keeps the monitor maximised maximises it when first shown
  // only when its place is on another display than its owner's.
  bool AllowMaximize(bool firstShow) override;
  // The maximised monitor places itself over its display: it is shown, not
  // maximised into the work area.
  int GetMaximizedShowCommand() override { return SW_SHOWNOACTIVATE; }
  // A monitor maximised on the main window's display is kept in the layout
  // as not maximised; on another display it stays maximised.
  void OnWindowInfoChanged(_tLayoutWindowInfo* record) override;
  // The size the layout calculated is brought down to the next smaller
  // monitor preset of the same aspect ratio.
  bool AdaptRectToFit(RECT* rect, uint32_t flags) override;
  // The room the rules give the monitor is narrowed to the picture size last
  // asked for (the largest of its shape the room holds), so that the windows
  // placed against the monitor follow its edges.
  void FitRectPlacedByRules(RECT* rect) override;
  // The picture size last asked for through SetMonitorVideoSize; 0 x 0: none.
  SIZE m_wantedVideoSize{0, 0};
};

// The global monitor.
// Creates it (once) modeless over the parent (the main frame; null: the
// application's main window) and registers it as layout window "Graphics"
// (id 2); false when the window could not be made.
bool CreateVideoMonitorWindow(bool show, CWnd* parent = nullptr);
void DestroyVideoMonitorWindow();
CGraphics* GetVideoMonitor();
bool IsVideoMonitorMaximized();
// kind 1 moves the rectangle to the origin, 2 gives screen coordinates.
RECT GetMonitorVideoRect(int kind);
// The client rectangle (screen coordinates) the current layout keeps for
// the monitor; false without one.
bool GetMonitorLayoutRect(RECT* rect);
// The monitor's window rectangle on the screen, and the monitor moved (and
// shown) there; false without a monitor window.
bool GetMonitorWindowRect(RECT* rect);
bool SetMonitorWindowRect(const RECT& rect);
// For the DirectDraw output types the monitor's own DirectDraw window is made
// again with the program's output type over its video area; 0 otherwise.
LONG RecreateMonitorDirectDrawWindow();
// Around work that needs the overlay for itself: while the monitor's own
// DirectDraw window shows an overlay the output type becomes 0 and the old
// type is returned (else 0); resuming a type other than 0 sets it back and
// shows the active movie at its play position again.
LONG SuspendOverlayOutput();
void ResumeOverlayOutput(LONG type);
// After a change of the movie's render format: the monitor's own DirectDraw
// window is placed for a new aspect ratio, or made again (with the monitor's
// buffers) for a new render size.
void UpdateMonitorDirectDrawWindow();
// The monitor, while it is shown (hidden: while it is hidden), takes the
// place and style the current layout gives it.
void UpdateMonitorLayoutState(bool hidden);
void UpdateMonitorTitle();
// Switches the tips of the monitor's buttons on or off.
void EnableMonitorToolTips(bool on);
// Sizes the monitor so that its video area is width × height, through the
// layout when it is in one; true when it now is. markChanged: the engine
// renders the monitor's next frame anew.
bool SetMonitorVideoSize(LONG width, LONG height, bool markChanged);
// The same, then for the project: a monitor of 16:9 or 4:3 that the film's
// proportions do not match offers to give the film the monitor's ("Adjust").
bool SetMonitorVideoSizeForProject(ProjektInfo* project, LONG width, LONG height);

// 3D frames in the system colours that skinned dialogs draw around their
// controls: bit 0 sunken, bit 1 double, bit 2 flat in the shadow colour;
// bits 0 or 4 make a control's frame a one-pixel separator line.
void Draw3DFrameRect(HDC dc, const RECT& rect, int style);
void DrawControlFrame3D(HWND parent, HWND control, HDC dc, int style);
