// CBex4View: the view of one movie in its MDI child window. It paints almost
// nothing itself: it divides its client area into up to three view areas and
// their track rows, hosts the draw-mode window of the movie's draw mode as a
// child, and is where the user's mouse, keys and dropped files over a movie
// arrive.
#pragma once

#include <cstdint>
#include <vector>

#include "arranger/view/CArrangerDocument.h"
#include "arranger/view/DrawModeWindowInterfaces.h"
#include "platform/mfc/GdiObjects.h"
#include "platform/mfc/View.h"
#include "records/Sample.h"
#include "arranger/input/BigCursor.h"

struct ProjektInfo;
struct SampleInfo;
class CWnd;

// Timers of the view window.
constexpr UINT_PTR kHoverToolTipTimer = 2058;
constexpr UINT_PTR kKeyRepeatTimer = 6001;
constexpr UINT_PTR kPlaybackRestartTimer = 6002;
constexpr UINT_PTR IDT_SLOW_DRAW = 6003;

// Commands of the view.
constexpr UINT ID_VIEW_DRAWMODE_TIMELINE = 33063;
constexpr UINT ID_VIEW_DRAWMODE_STORYBOARD = 33064;
constexpr UINT ID_VIEW_STORYBOARD_MODE = 33065;  // "Storyboard mode\tTab"
constexpr UINT ID_VIEW_TIME_RASTER_MODE = 33550;
// The document's draw-mode commands, the mode buttons of the draw-mode windows.
constexpr UINT ID_DRAWMODE_MLSTORYBOARD = 34734;
constexpr UINT ID_DRAWMODE_STORYBOARD = 34735;
constexpr UINT ID_DRAWMODE_ARRANGER = 34736;
// The zoom fader of the timeline's draw-mode window.
constexpr int kZoomFaderId = 5701;
// The draw-mode windows' title control and its text, string 5712 ("Movie").
constexpr int kMovieTitleControl = 5711;
constexpr UINT kMovieTitleText = 5712;
constexpr UINT ID_VIEW_PLAY_ONCE = 32772;       // "Playback marked range once"
constexpr UINT ID_VIEW_RANGE_LEFT_TO_START = 33037;
constexpr UINT ID_VIEW_RANGE_RIGHT_TO_END = 33038;
constexpr UINT ID_VIEW_RANGE_BACK = 33039;
constexpr UINT ID_VIEW_STOP_OR_LEAVE = 33067;
constexpr UINT ID_VIEW_LOOPED_PLAY = 33190;     // "Looped Playback (Spacebar)"
constexpr UINT ID_VIEW_STOP = 33191;            // "Stop (Spacebar)"
constexpr UINT ID_VIEW_POSITION_MARKERS = 34167;
constexpr UINT ID_VIEW_REMOVE_POSITION_MARKERS = 34168;
constexpr UINT ID_VIEW_NO_ACTION = 34501;
constexpr UINT ID_VIEW_PLAY = 34526;
constexpr UINT ID_VIEW_MEASURE_VIDEO_THROUGHPUT = 35054;

class CBex4View : public CView {
  DECLARE_DYNCREATE(CBex4View)
 public:
  CBex4View();
  ~CBex4View() override;

  CArrangerDocument* GetArrangerDocument() const;
  // The movie of the document, or null.
  ProjektInfo* GetProjekt() const;

  // ---- overrides of the platform's view
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  // Cut, Copy and Paste go to the objects or to the range by what the movie
  // shows, has selected and has on its clipboard.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  void OnDraw(CDC* pDC) override;
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

  // ---- layout
  // Lays out the view areas, the track rows and the gadgets.
  void SetMyViews(bool fitTracks);
  void CalcViewRects(ProjektInfo* projekt, RECT area);
  void UpdateViewClipRegion();
  RECT GetViewClientRect() const;
  // Every control with the id in a direct child window of the view.
  void CollectChildControls(int controlId, std::vector<HWND>* controls) const;
  // Deactivates and deletes the tip another subsystem attached to the view.
  void DestroyViewToolTip(ProjektInfo* projekt);
  const RECT& GetViewRect(int index) const { return m_ViewRect[index < 0 || index > 2 ? 0 : index]; }

  // ---- the draw-mode windows (shared by all views)
  void CreateDrawModeWindows();
  void ShowDrawModeWindow(int32_t mode, bool notify);
  void AttachDrawModeWindows(bool activate);
  void MoveDrawModeWindows();
  void DetachDrawModeWindows();
  int EnableDrawModeWindowToolTips(bool enable);
  HRESULT GetDrawModeWindowOfView(int32_t mode, IDrawModeWindow** out);
  HRESULT GetDrawModeWindowHandlerOfView(int32_t mode, IDrawModeWindowHandler** out);
  HRESULT GetDrawModeWindowNotificationOfView(int32_t mode, IDrawModeWindowNotification** out);
  HRESULT GetDrawModeWindowMouseHandlerOfView(int32_t mode, IDrawModeWindowMouseHandler** out);
  CWnd* GetDrawModeWindowCWnd(int32_t mode);
  HDC GetDrawModeWindowDC(int32_t mode);
  int ReleaseDrawModeWindowDC(HDC dc, int32_t mode);
  int ReleaseViewDrawDC(HDC dc);

  // ---- input (the mouse, keys and dropped files over the movie)
  void StartKeyRepeat(UINT virtualKey, UINT repeatCount, UINT keyFlags);
  uint32_t GetKeyboardRepeatPeriod();

  // The row height of the last layout.
  int32_t GetTrackHeight() const { return m_TrackHeight; }

  // ---- members, in their order
  RECT m_ViewRect[3]{};
  int32_t m_ClickPending = 1;
  int32_t m_NoTrackAtPress = 0;
  uint32_t m_PressTime = 0;
  POINT m_PressPoint{0, 0};
  CBigCursor m_BigCursor;
  int32_t m_MinTrackHeight = 1;
  int32_t m_TrackHeight = 0;
  CFont m_Font;
  uint32_t m_KeyRepeatPeriod = 0;
  uint8_t m_KeyRepeatRunning = 0;
  CObject* m_AuxToolTip = nullptr;
  void* m_HoverObject = nullptr;
  POINT m_LastMouse{0, 0};
  int32_t m_HoverState = -1;
  HRGN m_ClipRegion = nullptr;

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnDestroy();
  void OnSize(UINT nType, int cx, int cy);
  BOOL OnEraseBkgnd(CDC* pDC);
  void OnSetFocus(CWnd* pOldWnd);
  int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  BOOL OnNcActivate(BOOL bActive);
  void OnTimer(UINT_PTR nIDEvent);
  LRESULT OnDisplayChangeNoTopmost(WPARAM wParam, LPARAM lParam);
  LRESULT OnAnswerZero(WPARAM wParam, LPARAM lParam);
  // 1186: the hover tips go, and the main frame hides its pop-ups.
  LRESULT OnHidePopups(WPARAM wParam, LPARAM lParam);
  // 2055: a zoom bar was drawn; the zoom fader shows the span.
  LRESULT OnZoomBarDrawn(WPARAM wParam, LPARAM lParam);
  void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
  // The tool tips of the controls over the view (TTN_NEEDTEXT).
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  // The zoom fader (control 5701) of the timeline's draw-mode window in this view.
  CWnd* GetZoomFader();

  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnLButtonDblClk(UINT nFlags, CPoint point);
  void OnRButtonDown(UINT nFlags, CPoint point);
  void OnRButtonUp(UINT nFlags, CPoint point);
  void OnRButtonDblClk(UINT nFlags, CPoint point);
  void OnMButtonDown(UINT nFlags, CPoint point);
  void OnMouseMove(UINT nFlags, CPoint point);
  BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnDropFiles(HANDLE hDropInfo);
  void OnCaptureChanged(CWnd* pWnd);
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  void OnKeyRepeatTimer();
  void OnHoverToolTipTimer();
  // The hover logic of a mouse move (timer 2058 arms the tip).
  void TrackHover(ProjektInfo* projekt, UINT keys, CPoint point);
  // What every button press does first.
  void PressBookkeeping(CPoint point);
  // The movie a move or release goes to while a drag may cross into another
  // movie's window; the point is made that window's.
  ProjektInfo* RouteToProjekt(CPoint* point);

  void OnDrawModeTimeline();
  void OnDrawModeStoryboard();
  void OnStoryboardMode();
  void OnUpdateStoryboardMode(CCmdUI* pCmdUI);
  void OnTimeRasterMode();
  void OnUpdateTimeRasterMode(CCmdUI* pCmdUI);
  // The range, marker, playback and menu commands of the view.
  BOOL OnViewCommand(UINT id);
  // The command that Cut, Copy or Paste (the object ids) stands for in this
  // movie: on a timeline with nothing picked the range's; other ids are given
  // back unchanged.
  UINT ClipboardCommandFor(UINT id) const;

  // The movie's hover tip this view made (it goes with the view).
  CWnd* m_MadeToolTip = nullptr;

  // The view's own row layout of view 0.
  void LayoutTrackRows(ProjektInfo* projekt, bool fitTracks);
  // Shows the mode buttons of the current draw-mode window where they fit.
  void PlaceModeButtons(ProjektInfo* projekt);
  // The lowest edge of the current draw-mode window's mode buttons, in that
  // window's client coordinates (it lies over the view's client area); 0
  // without buttons.
  int32_t ModeButtonsBottom(ProjektInfo* projekt);
  // The draw-mode window of the projekt's mode while it is this view's child.
  HWND ModeWindowOf(ProjektInfo* projekt);
  // Whether the shared draw-mode window that draws the movie's tracks lies
  // in this view (it lies in the active movie's view only).
  bool HostsDrawingWindow();

  DECLARE_MESSAGE_MAP()
};

// The draw mode whose window takes a view's drawing DC: a mode shown by the
// multi-line storyboard draws into the timeline's window.
int32_t DrawModeViewDCMode(int32_t mode);

// The view of a movie (pi_BexView), or null.
CBex4View* GetProjektView(const ProjektInfo* projekt);

// Fits the number of visible tracks of view 0 to H pixels (always an even
// number when it fits them).
void FitVisibleTracks(ProjektInfo* projekt, int32_t height, int32_t minPixels, bool fit);
// Places a track's row in every view of the movie: height F, stacked under
// the previous visible track.
void SetTrackViewRects(ProjektInfo* projekt, SampleInfo* track, int32_t height, const RECT* areas);
