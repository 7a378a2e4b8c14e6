/*
 * Shows one movie in a window and hosts the draw-mode windows on top of it. Those windows sit in
 * one map shared by the views; a second map records the references a view holds, and the window's
 * parent tells which view hosts it now. OnInitialUpdate creates, places and shows them, activation
 * fetches them from another view, and OnDestroy gives the references back. SetMyViews does the
 * layout: a draw-mode handler may supply the rectangles, else view areas, track rows and mode
 * buttons are worked out in that order.
 */
#include "arranger/view/CBex4View.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <strings.h>
#include <vector>

#include "arranger/draw/ArrangerSkin.h"
#include "arranger/draw/CompleteView.h"
#include "arranger/draw/Ruler.h"
#include "arranger/geometry/ZoomScroll.h"
#include "arranger/input/ViewInput.h"
#include "arranger/view/DrawModeTable.h"
#include "arranger/view/DrawModeWindows.h"
#include "arranger/view/DrawModes.h"
#include "arranger/view/MovieServices.h"
#include "arranger/view/ViewHooks.h"
#include "arranger/view/ViewShellServices.h"
#include "audio/mixer/MixerTransport.h"
#include "audio/playback/PlaybackCommands.h"
#include "core/log/Logger.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "gui/controls/fader/CJX_Fader.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/MdiChildWnd.h"
#include "platform/mfc/MdiFrameWnd.h"
#include "platform/mfc/ScrollBar.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/User.h"
#include "platform/win/StringTable.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "video/bitmaps/dib/CDIB.h"

namespace bex4view_impl {

// The draw-mode windows of all views, by key (DrawModeWindowKey). Each entry
// holds one reference per view that took it.
std::map<int32_t, IDrawModeWindow*>& WindowMap() {
  static std::map<int32_t, IDrawModeWindow*> map;
  return map;
}

// The keys each view took a reference on (bit = key), so that a view that
// never took the windows gives nothing back.
std::map<const CBex4View*, uint32_t>& HeldKeys() {
  static std::map<const CBex4View*, uint32_t> held;
  return held;
}

// Comparing the result with m_hWnd is the test for a window hosted by this view. A window not yet
// created gives null, so m_hWnd must be known to be set before the comparison.
HWND ParentOf(IDrawModeWindow* window) {
  HWND hwnd = window ? window->GetWindow() : nullptr;
  return hwnd ? ::GetParent(hwnd) : nullptr;
}

// Upper and lower case count as equal, but the name must match in full, so one with an extension
// does not.
bool IsVirtualClip(const ProjektInfo* projekt) {
  return projekt && strcasecmp(projekt->pi_FileName, "VirtClip") == 0;
}

int32_t TrackCount(const ProjektInfo* projekt) { return projekt ? projekt->pi_SampleInfos : 0; }

// Walks the list from its start; a negative index or one past the end gives null.
SampleInfo* TrackAt(ProjektInfo* projekt, int32_t index) {
  int32_t i = 0;
  for (SampleInfo* track : TracksOf(projekt)) {
    if (i++ == index) return track;
  }
  return nullptr;
}

}  // namespace bex4view_impl

using namespace bex4view_impl;

// Lets the framework create the view from its runtime class, which is why a default constructor
// must exist.
IMPLEMENT_DYNCREATE(CBex4View, CView)

BEGIN_MESSAGE_MAP(CBex4View, CView)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_SETFOCUS()
ON_WM_MOUSEACTIVATE()
ON_WM_NCACTIVATE()
ON_WM_NCCALCSIZE()
ON_WM_HSCROLL()
ON_MESSAGE(1186, OnHidePopups)
ON_MESSAGE(2055, OnZoomBarDrawn)
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_RBUTTONDBLCLK()
ON_WM_MBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_MOUSEWHEEL()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_DROPFILES()
ON_WM_CAPTURECHANGED()
ON_WM_SETCURSOR()
ON_MESSAGE(1230, OnAnswerZero)
ON_MESSAGE(1231, OnAnswerZero)
ON_COMMAND(ID_VIEW_DRAWMODE_TIMELINE, OnDrawModeTimeline)
ON_COMMAND(ID_VIEW_DRAWMODE_STORYBOARD, OnDrawModeStoryboard)
ON_COMMAND(ID_VIEW_STORYBOARD_MODE, OnStoryboardMode)
ON_UPDATE_COMMAND_UI(ID_VIEW_STORYBOARD_MODE, OnUpdateStoryboardMode)
ON_COMMAND(ID_VIEW_TIME_RASTER_MODE, OnTimeRasterMode)
ON_UPDATE_COMMAND_UI(ID_VIEW_TIME_RASTER_MODE, OnUpdateTimeRasterMode)
ON_COMMAND_EX(ID_VIEW_PLAY_ONCE, OnViewCommand)
ON_COMMAND_EX(ID_VIEW_RANGE_LEFT_TO_START, OnViewCommand)
ON_COMMAND_EX(ID_VIEW_RANGE_RIGHT_TO_END, OnViewCommand)
ON_COMMAND_EX(ID_VIEW_RANGE_BACK, OnViewCommand)
ON_COMMAND_EX(ID_VIEW_STOP_OR_LEAVE, OnViewCommand)
ON_COMMAND_EX(ID_VIEW_LOOPED_PLAY, OnViewCommand)
ON_COMMAND_EX(ID_VIEW_STOP, OnViewCommand)
ON_COMMAND_EX(ID_VIEW_POSITION_MARKERS, OnViewCommand)
ON_COMMAND_EX(ID_VIEW_REMOVE_POSITION_MARKERS, OnViewCommand)
ON_COMMAND_EX(ID_VIEW_NO_ACTION, OnViewCommand)
ON_COMMAND_EX(ID_VIEW_MEASURE_VIDEO_THROUGHPUT, OnViewCommand)
ON_COMMAND_EX(ID_VIEW_PLAY, OnViewCommand)
ON_COMMAND_EX(1015, OnViewCommand)
END_MESSAGE_MAP()

CBex4View::CBex4View() = default;

CBex4View::~CBex4View() {
  if (ProjektInfo* projekt = GetProjekt()) {
    // Another view of the same movie may have put itself here since; its entry must stay.
    if (projekt->pi_BexView == this) projekt->pi_BexView = nullptr;
    ForgetContextTrackIndex(projekt);
  }
  delete m_AuxToolTip;
  m_AuxToolTip = nullptr;
  delete static_cast<CJXPirv_ToolTip*>(m_MadeToolTip);  // a view whose window never went through WM_DESTROY
  m_MadeToolTip = nullptr;
  if (m_ClipRegion) ::DeleteObject(m_ClipRegion);
  m_ClipRegion = nullptr;
  // A later view built at the same address would otherwise inherit these bits and skip taking its
  // own references in CreateDrawModeWindows.
  HeldKeys().erase(this);
}

CArrangerDocument* CBex4View::GetArrangerDocument() const {
  // Null without a document or with one of another class. GetProjekt passes that on as a null
  // movie, so callers need to test the movie alone.
  return dynamic_cast<CArrangerDocument*>(GetDocument());
}

ProjektInfo* CBex4View::GetProjekt() const {
  CArrangerDocument* document = GetArrangerDocument();
  return document ? document->GetProjekt() : nullptr;
}

// pi_BexView holds the movie's CView; only an arranger view answers.
CBex4View* GetProjektView(const ProjektInfo* projekt) {
  return projekt && projekt->pi_BexView ? dynamic_cast<CBex4View*>(static_cast<CView*>(projekt->pi_BexView)) : nullptr;
}

BOOL CBex4View::PreCreateWindow(CREATESTRUCT& cs) { return CView::PreCreateWindow(cs); }


int CBex4View::OnCreate(LPCREATESTRUCT lpCreateStruct) { return CView::OnCreate(lpCreateStruct); }

// ---------------------------------------------------------------- life

void CBex4View::OnInitialUpdate() {
  ProjektInfo* projekt = GetProjekt();
  if (IsVirtualClip(projekt)) return;  // the virtual clip project is never shown
  if (!AfxGetMainWnd()) return;
  // The windows must exist before they can be placed and shown. Showing one may already run a
  // layout without track fitting; the SetMyViews call near the end repeats it with fitting.
  CreateDrawModeWindows();
  MoveDrawModeWindows();
  if (projekt) ShowDrawModeWindow(projekt->pi_DrawMode, true);
  // Bit 3 of the display options: the tips of the view's and the draw-mode
  // windows' controls.
  if (ProgramSettings.Flags2 & 0x8) EnableDrawModeWindowToolTips(true);
  if (projekt) projekt->pi_BexView = this;
  // Keeps the view's own painting from running over the child windows.
  ModifyStyle(0, WS_CLIPCHILDREN);
  // The title controls of the draw-mode windows name the kind of project.
  {
    std::vector<HWND> titles;
    CollectChildControls(kMovieTitleControl, &titles);
    char text[64] = "Movie";
    LoadString(nullptr, kMovieTitleText, text, sizeof(text));
    for (HWND title : titles) ::SetWindowText(title, text);
  }
  if (auto* fader = dynamic_cast<CJX_Fader*>(GetZoomFader())) {
    fader->SetRange(0, kZoomFaderRange, kZoomFaderRange / 2);
    // The knob rests in the middle until OnZoomBarDrawn sets it from the span really shown.
    fader->SetValueEx(kZoomFaderRange / 2, false, false);
  }
  SetMyViews(true);
  OnUpdate(nullptr, 0, nullptr);
}

void CBex4View::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  // A deactivated view passes false and keeps the windows; the view that becomes active fetches
  // them.
  AttachDrawModeWindows(bActivate != FALSE);
  CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CBex4View::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) { CView::OnUpdate(pSender, lHint, pHint); }

void CBex4View::OnDraw(CDC* pDC) {
  ProjektInfo* projekt = GetProjekt();
  if (!projekt) return;
  // Comes before any painting, so that a draw mode changed in the record has its window up by the
  // next paint.
  ShowDrawModeWindow(projekt->pi_DrawMode, true);
  projekt->pi_BexView = this;
  // The draw-mode windows went with the active movie's view: a movie window
  // behind it shows its tracks from their pictures itself, as they were
  // drawn, instead of what lay over it before.
  // They are drawn anew: their kept pictures may date from another mode.
  if (pDC && !HostsDrawingWindow() && !(DrawModeHighFlags(projekt->pi_DrawMode) & DMH_MULTI_LINE)) {
    InvalidateAllTracks(projekt, -1);
    view_hooks::PaintViews(pDC, projekt);
  }
}

// For a multi-line storyboard the question is about the window of mode 0, because
// DrawModeViewDCMode maps it there.
bool CBex4View::HostsDrawingWindow() {
  ProjektInfo* projekt = GetProjekt();
  return projekt && GetDrawModeWindowCWnd(DrawModeViewDCMode(projekt->pi_DrawMode)) != nullptr;
}

BOOL CBex4View::OnPreparePrinting(CPrintInfo* pInfo) { return CView::OnPreparePrinting(pInfo); }

// Printing goes through the screen drawing and takes no account of pages.
void CBex4View::OnPrint(CDC* pDC, CPrintInfo* pInfo) { OnDraw(pDC); (void)pInfo; }

void CBex4View::OnDestroy() {
  // The tip this view made goes with it; the movie gets a new one in its next view.
  if (auto* tip = static_cast<CJXPirv_ToolTip*>(m_MadeToolTip)) {
    ProjektInfo* projekt = GetProjekt();
    // Cleared before the deletion so that the movie keeps no dangling pointer, and left alone if
    // it names a different tip.
    if (projekt && projekt->pi_ToolTip == tip) projekt->pi_ToolTip = nullptr;
    if (tip->GetSafeHwnd()) tip->DestroyWindow();
    delete tip;
    m_MadeToolTip = nullptr;
  }
  // The settings are removed by this view's handle, so this must happen while the windows are
  // still its children; after the detaching below the parent test would no longer match.
  for (auto& [key, window] : WindowMap()) {
    if (ParentOf(window) != m_hWnd) continue;
    IDrawModeWindowStatic* statics = nullptr;
    if (SUCCEEDED(window->QueryInterface(IID_IDrawModeWindowStatic, reinterpret_cast<void**>(&statics)))) {
      statics->RemoveViewSettings(m_hWnd);
      statics->Release();
    }
  }
  // Windows destroys the children of a window along with it, so windows that other views still
  // hold must be taken off before that.
  DetachDrawModeWindows();
  CView::OnDestroy();
}

void CBex4View::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  CFrameWnd* frame = GetParentFrame();
  auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  // Moving the shared windows is left to the view in the active MDI frame; the others just lay out
  // their tracks.
  if (frame && main && main->MDIGetActive() == frame) MoveDrawModeWindows();
  if (ProjektInfo* projekt = GetProjekt()) projekt->pi_BexView = this;
  SetMyViews(true);
}

// A view hosting the draw-mode windows leaves its ground to them; one they
// left shows the ground their frame pictures stand on.
BOOL CBex4View::OnEraseBkgnd(CDC* pDC) {
  ProjektInfo* projekt = GetProjekt();
  // TRUE tells Windows that the ground is done, so nothing flashes up beneath the windows covering
  // the view.
  if (!pDC || !projekt || HostsDrawingWindow()) return TRUE;
  RECT client{};
  GetClientRect(&client);
  const ArrangerSkinPiece top = GetArrangerSkinPiece(IsStoryboardMode(projekt->pi_DrawMode), "TOPEDGE", SKINPIECE_NORMAL);
  // Stays in use when the skin has no top edge picture or its pixel cannot be read.
  COLORREF ground = RGB(40, 44, 54);
  // The height may be negative, as for a top-down bitmap. It is tested for nonzero, and its
  // absolute value gives the last row.
  if (top.picture && top.picture->GetWidth() > 0 && top.picture->GetHeight() != 0) {
    // The frame's top edge runs down into this ground.
    const BYTE* pixel = top.picture->GetPixelAddress(0, std::abs(top.picture->GetHeight()) - 1);
    // The pixel's bytes lie as blue, green, red: 54, 44, 40 become RGB(40, 44, 54).
    if (pixel) ground = RGB(pixel[2], pixel[1], pixel[0]);
  }
  HBRUSH brush = ::CreateSolidBrush(ground);
  ::FillRect(pDC->GetSafeHdc(), &client, brush);
  ::DeleteObject(brush);
  return TRUE;
}

void CBex4View::OnSetFocus(CWnd* pOldWnd) {
  CView::OnSetFocus(pOldWnd);
  if (ProjektInfo* projekt = GetProjekt()) {
    // True marks a gain of focus; OnMouseActivate passes false for a mere click.
    view_shell::ViewFocused(projekt, true);
    // The transport panel shows the movie whose view has the focus.
    OnTransportFocus(projekt);
  }
}

int CBex4View::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  if (ProjektInfo* projekt = GetProjekt()) view_shell::ViewFocused(projekt, false);
  return CView::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

// Leaving out the base call suppresses the default painting of the title bar, and TRUE lets the
// change of activation go on.
BOOL CBex4View::OnNcActivate(BOOL) { return TRUE; }

// The whole window is client area.
void CBex4View::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) {
  // The first rectangle arrives as the new window area and is left untouched, which makes the
  // client area equal to it.
  if (bCalcValidRects && lpncsp) {
    lpncsp->rgrc[1] = lpncsp->rgrc[0];
    lpncsp->rgrc[2] = lpncsp->rgrc[0];
    return;
  }
  CView::OnNcCalcSize(bCalcValidRects, lpncsp);
}

LRESULT CBex4View::OnHidePopups(WPARAM wParam, LPARAM lParam) {
  if (ProjektInfo* projekt = GetProjekt()) view_hooks::HideHoverToolTip(projekt);
  // The test against this view keeps it from sending the message to itself without end when it is
  // the main window.
  if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd() && main != this)
    return main->SendMessage(1186, wParam, lParam);
  return 0;
}

BOOL CBex4View::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (!header || header->code != TTN_NEEDTEXTA) return CView::OnNotify(wParam, lParam, pResult);
  auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
  if (pResult) *pResult = 0;
  // With this flag idFrom is the tool's window handle, not an id. Requests without it get no text
  // but count as handled.
  if (!(info->uFlags & TTF_IDISHWND)) return TRUE;
  HWND tool = reinterpret_cast<HWND>(header->idFrom);
  const int id = tool ? ::GetDlgCtrlID(tool) : 0;
  std::string tip;
  // This control takes its tip from the string table and leaves the status text alone.
  if (id == 197) {
    char text[260] = {};
    if (LoadString(nullptr, 3455, text, sizeof(text)) > 0) tip = text;
  } else {
    // The part before the line break is the status text, the part after it the tip.
    const std::string full = view_shell::CommandText(static_cast<UINT>(id));
    // "Zooms in\nZoom" puts "Zooms in" into the status text and "Zoom" into the tip. Without a
    // line break the whole text goes to the status text and the tip stays empty.
    const size_t lineBreak = full.find('\n');
    view_shell::SetStatusText(full.substr(0, lineBreak).c_str());
    if (lineBreak != std::string::npos) tip = full.substr(lineBreak + 1);
  }
  // Texts longer than the notification's buffer are cut.
  std::snprintf(info->szText, sizeof(info->szText), "%s", tip.c_str());
  // Must point at the record's own buffer, as the local string is gone once the function returns.
  info->lpszText = info->szText;
  if (pResult) *pResult = 1;
  return TRUE;
}

// Looks for the control in the direct children and appends what it finds; handles already in the
// vector stay.
void CBex4View::CollectChildControls(int controlId, std::vector<HWND>* controls) const {
  if (!controls || !m_hWnd) return;
  HWND first = ::GetWindow(m_hWnd, GW_CHILD);
  for (HWND child = first; child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (HWND control = ::GetDlgItem(child, controlId)) controls->push_back(control);
    // Ends the walk should the chain of siblings lead back to the first child instead of to null.
    if (::GetWindow(child, GW_HWNDNEXT) == first) break;
  }
}

void CBex4View::DestroyViewToolTip(ProjektInfo*) {
  if (!m_AuxToolTip) return;
  // Deactivating is known for this tip class alone; a window of another class is just deleted.
  if (auto* tip = dynamic_cast<CJXPirv_ToolTip*>(m_AuxToolTip)) tip->Deactivate();
  delete m_AuxToolTip;
  m_AuxToolTip = nullptr;
}

// The fader belongs to the window of mode 0, whatever mode shows. While another view hosts that
// window the result is null, so callers must allow for it.
CWnd* CBex4View::GetZoomFader() {
  CWnd* window = GetDrawModeWindowCWnd(0);
  if (!window || !window->GetSafeHwnd() || ::GetParent(window->GetSafeHwnd()) != m_hWnd) return nullptr;
  return window->GetDlgItem(kZoomFaderId);
}

void CBex4View::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  HWND control = pScrollBar ? pScrollBar->GetSafeHwnd() : nullptr;
  if (!control || ::GetDlgCtrlID(control) != kZoomFaderId) {
    CView::OnHScroll(nSBCode, nPos, pScrollBar);
    return;
  }
  ProjektInfo* projekt = shell::GetActiveProjektOr(GetProjekt());
  if (!projekt) return;
  const uint32_t kind = DrawModeHighFlags(projekt->pi_DrawMode);
  // In both storyboard modes moving the fader leaves the zoom as it is.
  if (kind == DMH_MULTI_LINE) {
    TraceLog("ML Storyboard\n");
    return;
  }
  if (kind == DMH_SINGLE_LINE) {
    TraceLog("SL Storyboard\n");
    return;
  }
  // Finds just objects already attached to a handle and makes no temporary wrapper, so the cast
  // sees the real class.
  auto* fader = dynamic_cast<CJX_Fader*>(CWnd::FromHandlePermanent(control));
  if (!fader) return;
  const int position = fader->GetValue();
  FaderZoom(projekt, position, fader->GetMaximum() - fader->GetMinimum());
  // Puts back the position read before the zoom, so the knob stays where the user left it even if
  // the zoom moved it through OnZoomBarDrawn.
  fader->SetValueEx(position, false, false);
}

LRESULT CBex4View::OnZoomBarDrawn(WPARAM wParam, LPARAM) {
  auto* projekt = reinterpret_cast<ProjektInfo*>(wParam);
  if (!projekt) return 0;
  auto* fader = dynamic_cast<CJX_Fader*>(GetZoomFader());
  if (!fader) return 0;
  const int32_t range = fader->GetMaximum() - fader->GetMinimum();
  // The reverse of OnHScroll: there the knob sets the span, here the span sets the knob.
  fader->SetValueEx(FaderPositionForSpan(projekt, range), false, false);
  return 0;
}

LRESULT CBex4View::OnAnswerZero(WPARAM, LPARAM) { return 0; }

LRESULT CBex4View::OnDisplayChangeNoTopmost(WPARAM, LPARAM) {
  MoveDrawModeWindows();
  return 0;
}

// The restart and slow-draw timers are killed at their first tick and so act once; hover and key
// repeat go to their handlers without being stopped here. Unknown timers reach the base class.
void CBex4View::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kHoverToolTipTimer) {
    OnHoverToolTipTimer();
    return;
  }
  if (nIDEvent == kKeyRepeatTimer) {
    OnKeyRepeatTimer();
    return;
  }
  if (nIDEvent == kPlaybackRestartTimer) {
    // The fast-forward and rewind keys stopped playback; it plays on after the last press.
    KillTimer(kPlaybackRestartTimer);
    // If the flag was cleared since the timer was set, the tick does nothing. It is cleared before
    // the toggle so that a later tick cannot toggle playback back.
    if (IsPlaybackRestartPending()) {
      SetPlaybackRestartPending(false);
      if (ProjektInfo* active = shell::GetActiveProjektOr(GetProjekt())) TogglePlayback(active);
    }
    return;
  }
  if (nIDEvent == IDT_SLOW_DRAW) {
    KillTimer(IDT_SLOW_DRAW);
    ProjektInfo* projekt = GetProjekt();
    if (!GetDocument()) {
      TraceLog("%s(%ld) CBex4View::OnTimer( IDT_SLOW_DRAW ):  ERROR no document and hence no project to draw slowly\n",
               "BEX4VIEW", static_cast<long>(__LINE__));
    } else if (!projekt) {
      TraceLog("%s(%ld) CBex4View::OnTimer( IDT_SLOW_DRAW ):  ERROR no project to draw slowly\n", "BEX4VIEW",
               static_cast<long>(__LINE__));
    } else {
      view_hooks::RedrawChangedTrackViews(projekt, 1, 0);
    }
    return;
  }
  CView::OnTimer(nIDEvent);
}

// ---------------------------------------------------------------- commands

void CBex4View::OnDrawModeTimeline() {
  ProjektInfo* projekt = GetProjekt();
  if (!projekt) return;
  projekt->pi_DrawMode = 0;
  // The interface flag follows movies alone; projects of other types change their own mode without
  // touching it.
  if (projekt->pi_Type == PROJEKT_MOVIE) SetInterfaceModeFlag(IsStoryboardMode(0));
  UpdateProjektWindows(projekt);
}

void CBex4View::OnDrawModeStoryboard() {
  ProjektInfo* projekt = GetProjekt();
  if (!projekt) return;
  projekt->pi_DrawMode = 1;
  if (projekt->pi_Type == PROJEKT_MOVIE) SetInterfaceModeFlag(IsStoryboardMode(1));
  UpdateProjektWindows(projekt);
}

void CBex4View::OnStoryboardMode() {
  ProjektInfo* projekt = GetProjekt();
  if (!projekt) return;
  // The tip may hang over an object as the outgoing mode shows it, so it goes before the switch.
  view_hooks::HideHoverToolTip(projekt);
  SwitchDrawMode(projekt, -1, true);
}

void CBex4View::OnUpdateStoryboardMode(CCmdUI* pCmdUI) {
  ProjektInfo* projekt = GetProjekt();
  if (!projekt || projekt->pi_EditMode == 0) {
    pCmdUI->Enable(FALSE);
    return;
  }
  pCmdUI->Enable(TRUE);
  const bool storyboard = IsStoryboardMode(projekt->pi_DrawMode);
  // Menu items show the storyboard checked; tool buttons show the way back pressed.
  if (pCmdUI->m_pMenu) {
    pCmdUI->SetCheck(storyboard ? 1 : 0);
  } else {
    // 2 is the indeterminate state of SetCheck, which the button gets in the timeline.
    pCmdUI->SetCheck(storyboard ? 0 : 2);
  }
}

void CBex4View::OnTimeRasterMode() {
  // The main window carries the command out. The view keeps no raster state; the update handler
  // below shows a check whenever the mode is not a storyboard.
  if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, 33475, 0);
}

void CBex4View::OnUpdateTimeRasterMode(CCmdUI* pCmdUI) {
  ProjektInfo* projekt = GetProjekt();
  if (!projekt || projekt->pi_EditMode == 0) {
    pCmdUI->Enable(FALSE);
    return;
  }
  pCmdUI->Enable(TRUE);
  pCmdUI->SetCheck(IsStoryboardMode(projekt->pi_DrawMode) ? 0 : 1);
}

// ---------------------------------------------------------------- layout

RECT CBex4View::GetViewClientRect() const {
  // Stays empty as long as the window does not exist, so a layout can still be calculated.
  RECT rect{0, 0, 0, 0};
  if (m_hWnd) ::GetClientRect(m_hWnd, &rect);
  return rect;
}

void CBex4View::CalcViewRects(ProjektInfo* projekt, RECT area) {
  if (!projekt) return;
  const bool storyboard = IsStoryboardMode(projekt->pi_DrawMode);
  const ViewFrameInsets insets = view_shell::FrameInsets(storyboard);
  if (projekt->pi_ViewCount >= 3) {
    // The third view starts 3 pixels right of the middle: an area from 0 to 800 gives a left edge
    // of 403.
    m_ViewRect[2] = RECT{area.left + (area.right - area.left) / 2 + 3, m_ViewRect[1].top, area.right, area.bottom};
  }
  if (projekt->pi_ViewCount >= 2) {
    SIZE picture{0, 0};
    // If no picture size is to be had, the rectangle from the last layout stays.
    if (view_shell::MonitorPictureSize(projekt, &picture)) m_ViewRect[1] = RECT{0, 0, picture.cx, picture.cy};
  }
  RECT first{area.left + insets.left, area.top + insets.top, area.right - insets.right, area.bottom - insets.bottom};
  // The strip above the tracks (and above a timeline's ruler band) keeps the
  // mode buttons' room, whatever height the frame pictures give it.
  if (const int32_t buttons = ModeButtonsBottom(projekt); buttons > 0)
    first.top = std::max<LONG>(first.top, buttons + (storyboard ? 0 : kRulerHeight + 4));
  // Insets and buttons can use up a low window. With an area from 0 to 50, a top at 40 and a
  // bottom at 30, the full height from 0 to 50 is taken instead; the side insets stay.
  if (first.top > first.bottom) {
    first.top = area.top;
    first.bottom = area.bottom;
  }
  m_ViewRect[0] = first;
  // The thumbnail height of the video cache follows the first layout.
  if (InitialSettings.videoCacheHeight == INT32_MIN) {
    // Runs once, as the marker value is then gone: a first height of 400 gives 400 / 4 - 12 = 88,
    // and later resizing does not change it.
    InitialSettings.videoCacheHeight = (first.bottom - first.top) / 4 - 12;
  }
}

// Chooses how many tracks the first view shows and shifts the visible range so that it ends within
// the tracks.
void FitVisibleTracks(ProjektInfo* projekt, int32_t height, int32_t minPixels, bool fit) {
  if (!projekt || !fit) return;
  const int32_t tracks = projekt->pi_SampleInfos;
  if (tracks <= 0 || minPixels <= 0) return;
  int32_t d = static_cast<int32_t>(height / (1.25 * minPixels));
  // Aims at eight tracks or more, but no more than the movie has.
  d = std::min(std::max(d, 8), tracks);
  if (d <= 0) return;
  const int32_t e = height / d;
  if (e < 2) {
    // Caps the count at the pixel height, so a row keeps at least one pixel. A height of 0 gives
    // equal start and end, and LayoutTrackRows then places nothing.
    d = std::min(height, d);
  } else {
    d = std::min(height / e, d);
  }
  // Tracks show in pairs, but a single track always shows.
  if (d > 1) d &= ~1;
  // The end is fixed first and the start counted back from it. Five tracks at a height of 400 give
  // d = 4; a start of 3 gives the end min(7, 5) = 5 and moves the start to 1.
  projekt->pi_VisibleEndChannels[0] = std::min(projekt->pi_VisibleStartChannels[0] + d, tracks);
  projekt->pi_VisibleStartChannels[0] = projekt->pi_VisibleEndChannels[0] - d;
}

void SetTrackViewRects(ProjektInfo* projekt, SampleInfo* track, int32_t height, const RECT* areas) {
  if (!projekt || !track || !areas) return;
  // A view count of 0 still sets the first view. The array must hold as many rectangles as this
  // clamped count.
  const int32_t views = std::clamp(projekt->pi_ViewCount, 1, kViewsPerProjekt);
  // The index of the track, to find the one placed above it.
  int32_t index = 0;
  SampleInfo* previous = nullptr;
  for (SampleInfo* t : TracksOf(projekt)) {
    if (t == track) break;
    previous = t;
    ++index;
  }
  for (int32_t i = 0; i < views; ++i) {
    SampleInfoView& view = track->si_View[i];
    view.siv_Left = areas[i].left;
    view.siv_Width = areas[i].right - areas[i].left;
    view.siv_Top = areas[i].top;
    view.siv_Height = height;
    // A track below the first visible one starts where the one before it ends, so tracks must be
    // placed from top to bottom. After heights of 100 and 50 the third starts at 150 below the
    // top; a track of height 0 passes its position on.
    if (index != projekt->pi_VisibleStartChannels[i] && previous) {
      view.siv_Top = previous->si_View[i].siv_Top + previous->si_View[i].siv_Height;
    }
    view.siv_Margin = view_hooks::TrackHeaderMargin(projekt, track, i);
    view.siv_Level = 1;
    view.siv_Origin = 1;
    view.siv_ViewIndex = i;
  }
}

// Deals the height of the first view out to the visible tracks and places them in turn.
// CalcViewRects must have run, as its rectangles are the base.
void CBex4View::LayoutTrackRows(ProjektInfo* projekt, bool fitTracks) {
  const int32_t H = m_ViewRect[0].bottom - m_ViewRect[0].top;
  FitVisibleTracks(projekt, H, 1, fitTracks);
  const int32_t start = projekt->pi_VisibleStartChannels[0];
  const int32_t end = projekt->pi_VisibleEndChannels[0];
  if (end == start) return;
  const bool storyboard = IsStoryboardMode(projekt->pi_DrawMode);
  // The division drops a remainder: 400 over 3 tracks gives 133. In a plain timeline the last
  // track takes the rest and gets 134. The inner maximum keeps the divisor above zero.
  int32_t h = std::max(1, H / std::max(1, end - start));
  if (storyboard) h = H;
  m_TrackHeight = h;
  const bool storyboardEdit = projekt->pi_EditMode == 2 || projekt->pi_EditMode == 4;
  // Read anew at a layout in edit mode 2 or 4, so a changed setting takes effect with the next
  // one.
  const bool hiddenTracksShown = storyboardEdit && CProgramProfile().ReadIniInt("Special", "ShowHiddenTracks", 0) != 0;
  int32_t sum = 0;
  int32_t k = 0;
  for (int32_t n = start; n < end; ++n, ++k) {
    SampleInfo* track = TrackAt(projekt, n);
    if (!track) break;
    view_hooks::UpdateObjectOverlapRanges(projekt, track);
    const int32_t rest = H - sum;
    int32_t F = h;
    if (storyboard) {
      // A storyboard shows one row: the first visible track gets the full height, the others none.
      F = k == 0 ? h : 0;
    } else if (storyboardEdit) {
      // With H = 400 and all eight visible, h is 50: track 0 gets 150, tracks 1 and 2 get 75,
      // track 4 takes the remaining 100, and 3, 5, 6 and 7 are hidden.
      if (!hiddenTracksShown && projekt->pi_SampleInfos == 8) {
        switch (n) {
          case 0: F = 3 * h; break;
          case 1: case 2: F = static_cast<int32_t>(1.5 * h); break;
          case 4: F = rest; break;
          default: F = 0; break;
        }
      } else if (n == 0) {
        // Track 0 gains the row that track 3 gives up: six tracks in 600 get 200, 100, 100, 0, 100
        // and 100.
        F = 2 * h;
      } else if (n == 3) {
        F = 0;
      } else if (n == end - 1) {
        F = rest;
      }
    } else if (n == end - 1) {
      F = rest;
    }
    sum += F;
    SetTrackViewRects(projekt, track, F, m_ViewRect);
    RECT client = GetViewClientRect();
    // The nominal row height decides, not the track's own F. A track failing any of these
    // conditions loses the control an earlier layout gave it.
    if (projekt->pi_Type == PROJEKT_MOVIE && m_MinTrackHeight <= m_TrackHeight && F > 0 && !storyboard) {
      view_hooks::PlaceTrackControl(projekt, track, client, k);
    } else {
      view_hooks::FreeTrackControl(track);
    }
  }
}

// The mode buttons of the timeline's and the storyboard's windows stand in the
// frame's strip above the tracks (and above the ruler band of a timeline),
// which the layout keeps tall enough for them; a button above the window's
// top is hidden.
namespace {
// The mode buttons a draw-mode window holds, each with its rectangle in the
// window's coordinates.
struct ModeButton {
  HWND button;
  RECT rect;
};

// Missing buttons leave no gap: entries are filled from the front, and those beyond the returned
// count are not set. The array size must match the number of ids.
int ModeButtonsOf(HWND window, ModeButton (&out)[3]) {
  int count = 0;
  for (UINT id : {ID_DRAWMODE_ARRANGER, ID_DRAWMODE_STORYBOARD, ID_DRAWMODE_MLSTORYBOARD}) {
    HWND button = ::GetDlgItem(window, static_cast<int>(id));
    if (!button) continue;
    // Taken in screen coordinates, then mapped as two corner points into the window's own.
    RECT r{};
    ::GetWindowRect(button, &r);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    out[count++] = {button, r};
  }
  return count;
}
}  // namespace

// Null when the mode's window is of another class or sits in another view; both callers then leave
// the buttons out of account. The movie must not be null.
HWND CBex4View::ModeWindowOf(ProjektInfo* projekt) {
  auto* window = dynamic_cast<CArrOrSBDrawModeWndBase*>(GetDrawModeWindowCWnd(projekt->pi_DrawMode));
  if (!window || !window->GetSafeHwnd() || ::GetParent(window->m_hWnd) != m_hWnd) return nullptr;
  return window->m_hWnd;
}

int32_t CBex4View::ModeButtonsBottom(ProjektInfo* projekt) {
  HWND window = ModeWindowOf(projekt);
  if (!window) return 0;
  ModeButton buttons[3];
  const int count = ModeButtonsOf(window, buttons);
  int32_t bottom = 0;
  // Hidden buttons count as well. Otherwise hiding one would lower the strip asked for at the next
  // layout.
  for (int i = 0; i < count; ++i) bottom = std::max<int32_t>(bottom, buttons[i].rect.bottom);
  return bottom;
}

void CBex4View::PlaceModeButtons(ProjektInfo* projekt) {
  HWND window = ModeWindowOf(projekt);
  if (!window) return;
  // Undoes the addition in CalcViewRects. Where that fell back to the full height, the room is too
  // small and the buttons are hidden.
  const int32_t room = m_ViewRect[0].top - (IsStoryboardMode(projekt->pi_DrawMode) ? 0 : kRulerHeight + 4);
  ModeButton buttons[3];
  const int count = ModeButtonsOf(window, buttons);
  for (int i = 0; i < count; ++i) {
    const RECT& r = buttons[i].rect;
    const bool fits = r.top >= 0 && r.bottom <= room;
    // Calls ShowWindow on a difference alone. IsWindowVisible is also false under a hidden parent,
    // so a fitting button may then be shown once more, which does no more than set its style.
    if (fits != (::IsWindowVisible(buttons[i].button) != FALSE))
      ::ShowWindow(buttons[i].button, fits ? SW_SHOWNA : SW_HIDE);
  }
}

void CBex4View::SetMyViews(bool fitTracks) {
  if (m_hWnd) DragAcceptFiles(TRUE);
  ProjektInfo* projekt = GetProjekt();
  // Without tracks the rectangles of the last layout stay.
  if (!projekt || TrackCount(projekt) == 0) {
    TraceLog("Kein PI oder Mode in SetMyViews");
    return;
  }
  IDrawModeWindowHandler* handler = nullptr;
  if (SUCCEEDED(GetDrawModeWindowHandlerOfView(projekt->pi_DrawMode, &handler))) {
    RECT rects[3]{};
    const HRESULT hr = handler->GetViewRects(nullptr, rects, 3);
    handler->Release();
    // A handler that supplies rectangles replaces the layout below: rows, buttons, hover tip and
    // clip region are not touched. If it fails, the view's own layout runs.
    if (SUCCEEDED(hr)) {
      for (int i = 0; i < 3; ++i) m_ViewRect[i] = rects[i];
      return;
    }
  }
  // Rows are placed inside the first rectangle and buttons measured against its top, so the
  // rectangles come first.
  CalcViewRects(projekt, GetViewClientRect());
  LayoutTrackRows(projekt, fitTracks);
  PlaceModeButtons(projekt);
  // The movie's hover tip, made by the view that shows it.
  if (!projekt->pi_ToolTip && m_hWnd) {
    auto* tip = new CJXPirv_ToolTip;
    if (tip->Create(this, 0x1803, "TT_DEFAULT_STYLE")) {
      projekt->pi_ToolTip = tip;
      // Kept a second time because the view, not the movie, must delete the tip, even if the
      // movie's pointer has changed by then.
      m_MadeToolTip = tip;
    } else {
      delete tip;
    }
  }
  view_hooks::ViewLaidOut(this, projekt);
  UpdateViewClipRegion();
}

void CBex4View::UpdateViewClipRegion() {
  if (m_ClipRegion) ::DeleteObject(m_ClipRegion);
  // The view owns the region until the next update or its destructor deletes it.
  m_ClipRegion = view_hooks::BuildViewWindowRegion(GetProjekt());
}

// ---------------------------------------------------------------- draw-mode windows

void CBex4View::CreateDrawModeWindows() {
  ProjektInfo* projekt = GetProjekt();
  if (!projekt || !m_hWnd) return;
  auto& map = WindowMap();
  struct Pair {
    const CLSID* classId;
    int32_t key;
  };
  const Pair pairs[] = {{&CLSID_ArrangerDrawModeWindow, 0},
                        {&CLSID_StoryBoardDrawModeWindow, FindDrawModeWithHighFlag(DMH_SINGLE_LINE)},
                        {&CLSID_MultiLineSBDrawModeWindow, FindDrawModeWithHighFlag(DMH_MULTI_LINE)}};
  for (const Pair& pair : pairs) {
    // A negative key means that no draw mode has the wanted flag; a key already in the map was
    // made by an earlier view.
    if (pair.key < 0 || map.count(pair.key)) continue;
    IDrawModeWindow* window = nullptr;
    if (SUCCEEDED(CreateDrawModeWindow(*pair.classId, &window)) && window) map[pair.key] = window;
  }
  uint32_t& held = HeldKeys()[this];
  std::vector<int32_t> failed;
  for (auto& [key, window] : map) {
    // One bit stands for a key: key 3 is 0x8. Keys must therefore stay below 32.
    if (held & (1u << key)) continue;  // this view holds it already
    // A window with a handle was made for another view, so this view adds a reference of its own.
    if (window->GetWindow()) {
      window->AddRef();
      held |= 1u << key;
    } else if (SUCCEEDED(window->Create(projekt, m_hWnd, key))) {
      held |= 1u << key;  // the factory's reference is this view's
    } else {
      // Collected for the loop below, as erasing here would invalidate the iterator of the running
      // loop.
      failed.push_back(key);
    }
  }
  // A window that could not be made is left out.
  for (int32_t key : failed) {
    map[key]->Release();
    map.erase(key);
  }
  AttachDrawModeWindows(true);
}

void CBex4View::AttachDrawModeWindows(bool activate) {
  // Giving up the windows needs no work: they stay until another view takes them.
  if (!activate || !m_hWnd) return;
  for (auto& [key, window] : WindowMap()) {
    HWND hwnd = window->GetWindow();
    if (!hwnd || ::GetParent(hwnd) == m_hWnd) continue;
    // Read before the parent changes, because the settings are switched from the old view's handle
    // to the new one. The child style is set before SetParent, which does not change it;
    // DetachDrawModeWindows may have removed it.
    HWND oldParent = ::GetParent(hwnd);
    ::SetWindowLong(hwnd, GWL_STYLE, ::GetWindowLong(hwnd, GWL_STYLE) | WS_CHILD);
    ::SetParent(hwnd, m_hWnd);
    IDrawModeWindowStatic* statics = nullptr;
    if (SUCCEEDED(window->QueryInterface(IID_IDrawModeWindowStatic, reinterpret_cast<void**>(&statics)))) {
      statics->SwitchViewSettings(oldParent, m_hWnd);
      statics->Release();
    }
  }
  // The fetched windows may still show another movie's mode, so the one for this movie comes up,
  // without a notification.
  if (ProjektInfo* projekt = GetProjekt()) ShowDrawModeWindow(projekt->pi_DrawMode, false);
}

void CBex4View::ShowDrawModeWindow(int32_t mode, bool notify) {
  IDrawModeWindow* shown = nullptr;
  // If the mode's window is not hosted here, nothing is hidden either.
  if (FAILED(GetDrawModeWindowOfView(mode, &shown))) return;
  // Must be read before the loop shows the window: notification, focus and layout follow a real
  // change alone.
  const bool wasVisible = shown->IsVisible() != FALSE;
  IDrawModeWindow* previous = nullptr;
  if (!wasVisible) {
    for (auto& [key, window] : WindowMap())
      if (ParentOf(window) == m_hWnd && window->IsVisible()) previous = window;
  }
  for (auto& [key, window] : WindowMap()) {
    if (ParentOf(window) != m_hWnd) continue;
    window->Show(window == shown ? SW_SHOW : SW_HIDE);
    // Notices go out while the loop runs, so a window with a lower key may hear of the change
    // before one with a higher key is shown or hidden.
    if (wasVisible || !notify) continue;
    IDrawModeWindowNotification* notification = nullptr;
    if (SUCCEEDED(window->QueryInterface(IID_IDrawModeWindowNotification, reinterpret_cast<void**>(&notification)))) {
      notification->OnDrawModeChanged(shown, previous);
      notification->Release();
    }
  }
  if (!wasVisible) {
    // The window just hidden may have held the focus.
    if (IsWindowVisible()) SetFocus();
    // Lays out for the new mode but keeps the number of visible tracks.
    SetMyViews(false);
  }
  shown->Release();
}

void CBex4View::MoveDrawModeWindows() {
  if (!GetProjekt() || !m_hWnd) return;
  const RECT client = GetViewClientRect();
  // Hidden windows are moved too, so a later switch of mode finds them at the right size.
  for (auto& [key, window] : WindowMap())
    if (ParentOf(window) == m_hWnd) window->Move(&client);
}

void CBex4View::DetachDrawModeWindows() {
  auto& map = WindowMap();
  auto heldIt = HeldKeys().find(this);
  // A view without an entry took no references, so the loop releases nothing.
  const uint32_t held = heldIt == HeldKeys().end() ? 0 : heldIt->second;
  std::vector<int32_t> freed;
  for (auto& [key, window] : map) {
    if (!(held & (1u << key))) continue;
    HWND hwnd = window->GetWindow();
    // Handle and parent are read before the release, after which the object may be gone. A window
    // hosted by another view is not touched.
    const bool mine = hwnd && ::GetParent(hwnd) == m_hWnd;
    // Taken off this view first, so that a window that lives on is not
    // destroyed with it.
    if (window->Release() == 0) {
      // A count of zero means the object is gone. Its map entry dangles until the erasing below,
      // so nothing may look the key up in between.
      freed.push_back(key);
    } else if (mine) {
      ::ShowWindow(hwnd, SW_HIDE);
      ::SetWindowLong(hwnd, GWL_STYLE, ::GetWindowLong(hwnd, GWL_STYLE) & ~WS_CHILD);
      ::SetParent(hwnd, nullptr);
    }
  }
  for (int32_t key : freed) map.erase(key);
  if (heldIt != HeldKeys().end()) HeldKeys().erase(heldIt);
}

int CBex4View::EnableDrawModeWindowToolTips(bool enable) {
  const int result = EnableToolTips(enable ? TRUE : FALSE);
  // The map is shared, so this switches the tips of windows hosted by other views as well; the
  // returned result is that of this view.
  for (auto& [key, window] : WindowMap()) window->EnableToolTips(enable ? TRUE : FALSE);
  return result;
}

HRESULT CBex4View::GetDrawModeWindowOfView(int32_t mode, IDrawModeWindow** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  auto& map = WindowMap();
  if (map.empty()) return E_FAIL;
  auto it = map.find(DrawModeWindowKey(mode));
  // A window that exists but sits in another view counts as not found. On success the caller owns
  // a reference and must release it.
  if (it == map.end() || !m_hWnd || ParentOf(it->second) != m_hWnd) return E_FAIL;
  it->second->AddRef();
  *out = it->second;
  return S_OK;
}

namespace bex4view_impl {
// Releases the window after the query; the reference that comes with the interface belongs to the
// caller. On failure of the lookup the result pointer is null.
template <typename I>
HRESULT AskWindow(CBex4View* view, int32_t mode, REFIID iid, I** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  IDrawModeWindow* window = nullptr;
  HRESULT hr = view->GetDrawModeWindowOfView(mode, &window);
  if (FAILED(hr)) return hr;
  hr = window->QueryInterface(iid, reinterpret_cast<void**>(out));
  window->Release();
  return hr;
}
}  // namespace bex4view_impl

HRESULT CBex4View::GetDrawModeWindowHandlerOfView(int32_t mode, IDrawModeWindowHandler** out) {
  return AskWindow(this, mode, IID_IDrawModeWindowHandler, out);
}

HRESULT CBex4View::GetDrawModeWindowNotificationOfView(int32_t mode, IDrawModeWindowNotification** out) {
  return AskWindow(this, mode, IID_IDrawModeWindowNotification, out);
}

HRESULT CBex4View::GetDrawModeWindowMouseHandlerOfView(int32_t mode, IDrawModeWindowMouseHandler** out) {
  return AskWindow(this, mode, IID_IDrawModeWindowMouseHandler, out);
}

CWnd* CBex4View::GetDrawModeWindowCWnd(int32_t mode) {
  IDrawModeWindow* window = nullptr;
  if (FAILED(GetDrawModeWindowOfView(mode, &window))) return nullptr;
  HWND hwnd = window->GetWindow();
  window->Release();
  // The result carries no reference. It may be null even with a living window, if no permanent
  // object is attached to the handle.
  return hwnd ? CWnd::FromHandlePermanent(hwnd) : nullptr;
}

HDC CBex4View::GetDrawModeWindowDC(int32_t mode) {
  if (!GetProjekt()) return nullptr;
  CWnd* window = GetDrawModeWindowCWnd(mode);
  // Pair this with ReleaseDrawModeWindowDC under the same mode while the window is still hosted
  // here, because the release looks the window up again.
  return window ? ::GetDC(window->m_hWnd) : nullptr;
}

int CBex4View::ReleaseDrawModeWindowDC(HDC dc, int32_t mode) {
  if (!dc) return 0;
  CWnd* window = GetDrawModeWindowCWnd(mode);
  return window ? ::ReleaseDC(window->m_hWnd, dc) : 0;
}

// A multi-line storyboard uses the window of mode 0 for drawing; the other modes use their own.
int32_t DrawModeViewDCMode(int32_t mode) { return (DrawModeHighFlags(mode) & DMH_MULTI_LINE) ? 0 : mode; }

int CBex4View::ReleaseViewDrawDC(HDC dc) {
  ProjektInfo* projekt = GetProjekt();
  if (!projekt) return 0;
  // The mode is read anew here, so it must not change between getting the context and releasing
  // it.
  return ReleaseDrawModeWindowDC(dc, DrawModeViewDCMode(projekt->pi_DrawMode));
}
