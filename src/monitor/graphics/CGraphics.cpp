#include "monitor/graphics/CGraphics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/preview/PreviewServices.h"
#include "audio/preview/PreviewStates.h"
#include "audio/preview/TransportCommands.h"
#include "arranger/input/ViewInput.h"
#include "arranger/view/DrawModes.h"
#include "arranger/view/MainScreenNameTable.h"
#include "arranger/view/ViewShellServices.h"
#include "gui/legacy/requester/Requesters.h"
#include "core/log/Logger.h"
#include "core/log/ProcessMonitor.h"
#include "core/settings/ProgramSettings.h"
#include "model/records/ShellServices.h"
#include "monitor/ddraw/CDirectDrawWindow.h"
#include "monitor/ddraw/Displays.h"
#include "monitor/graphics/CGraphicsPreviewMonitor.h"
#include "monitor/graphics/MonitorPresets.h"
#include "monitor/graphics/MonitorSkin.h"
#include "monitor/graphics/MonitorTransport.h"
#include "monitor/graphics/ObjectSection.h"
#include "monitor/graphics/FilePreview.h"
#include "monitor/services/MonitorEffectServices.h"
#include "monitor/services/MonitorLaunchServices.h"
#include "core/memory/MinList.h"
#include "model/dialogs/ModelUiHelpers.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Undo.h"
#include "model/records/ViewServices.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/geometry/AspectRatio.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "gui/dialogs/beauty/Draw3DFrame.h"
#include "gui/layout/CLayout.h"
#include "gui/layout/CLayoutWndManager.h"
#include "gui/layout/LayoutTypes.h"
#include "gui/legacy/QUIVR/VQ_UniButton.h"
#include "platform/win/StringTable.h"
#include "platform/mfc/Dc.h"
#include "video/bitmaps/dib/CDIB.h"
#include "platform/mfc/WinApp.h"
#include "monitor/videomode/CJxVideoModeOwner.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "platform/ui/Menus.h"
#include "platform/ui/User.h"
#include "platform/win/Time.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/engine/RenderEntry.h"
#include "video/media/MediaReaders.h"
#include "video/pictures/PictureObject.h"

namespace {

constexpr const char* kFile = "Graphics";
constexpr int32_t kBurnWorkMode = 2;
// The monitor's own rectangle is stored as given, every stored rectangle
// kept as the one to restore first.
constexpr uint32_t kMonitorRectFlags = 18;
// Placing every window again, repainted, also a free one.
constexpr uint32_t kLayoutRefreshAll = 2065;
CGraphicsLayoutWnd* g_monitor = nullptr;

// The colours of the monitor's frame: the main screen's dark ground.
constexpr COLORREF kFrameColour = RGB(46, 52, 64);
constexpr COLORREF kFrameLight = RGB(86, 96, 114);
constexpr COLORREF kTitleColour = RGB(222, 226, 232);

// What the monitor's own buttons ask the main window to do: the transport
// buttons under the picture and the buttons of the help area.
struct MonitorCommand {
  UINT control;
  UINT command;
};
constexpr MonitorCommand kMonitorCommands[] = {
    {IDC_GRAPHICS_GOTO_START, 33217},    // start marker to the beginning
    {IDC_GRAPHICS_FRAME_BACK, 33219},    // one frame back
    {IDC_GRAPHICS_STOP, 33221},          // stop
    {IDC_GRAPHICS_PLAY, 33220},          // play and pause
    {IDC_GRAPHICS_FRAME_FORWARD, 33218}, // one frame forward
    {IDC_GRAPHICS_RECORD, 33048},        // record
    {ID_FULLSCREEN_MONITOR, ID_FULLSCREEN_MONITOR},
    {1091, 33114},                       // new movie
    {1092, 33394},                       // full-screen playback
    {1093, 33048},                       // record
    {1095, 33049},
    {1096, 33370},
    {1097, 33472},
};

// The recorder, while it is the monitor, shows its own picture unless it
// previews.
bool RecorderShowsOwnPicture() {
  return preview::IsRecorderWindowActive() && !IsPreviewClassActive(GetPreviewState());
}

// The main window: the application's, else the one the monitor stands in.
HWND MainWindowOf(HWND monitor) {
  CWnd* main = AfxGetMainWnd();
  if (main && main->GetSafeHwnd() && main->GetSafeHwnd() != monitor) return main->GetSafeHwnd();
  HWND parent = ::GetParent(monitor);
  return parent ? parent : ::GetWindow(monitor, GW_OWNER);
}

// The cursor of a selection mode: the program's own, else the system's
// nearest.
HCURSOR SelectionCursor(int32_t mode) {
  int id = 0;
  LPCSTR fallback = IDC_CROSS;
  switch (mode) {
    case MONITOR_SELECT_COLOUR:
    case MONITOR_SELECT_PROPORTIONAL: id = 1030; break;
    case MONITOR_SELECT_FREE:
    case MONITOR_SELECT_FREE_2: id = 1028; break;
    case MONITOR_SELECT_POINT: id = 906, fallback = IDC_HAND; break;
    default: return nullptr;
  }
  HCURSOR own = ::LoadCursor(nullptr, MAKEINTRESOURCE(id));
  return own ? own : ::LoadCursor(nullptr, fallback);
}

}  // namespace

MonitorGeometry& GetMonitorGeometry() {
  static MonitorGeometry geometry;
  return geometry;
}

CGraphics::CGraphics(CWnd* parent)
    : CJXPirv_BeautyDialog(IDD_GRAPHICS, parent),
      m_pDDrawWindow(std::make_unique<CDirectDrawWindow>()),
      m_pSkin(std::make_unique<CMonitorSkin>()) {}

CGraphics::~CGraphics() {
  // The preview window's output goes first, then the monitor's own surface,
  // then the controls.
  delete m_pPreview;
  m_pPreview = nullptr;
  m_pDDrawWindow.reset();
  for (VQ_UniButton* button : m_TransportButtons) {
    if (button->GetSafeHwnd()) button->DestroyWindow();
    delete button;
  }
  m_TransportButtons.clear();
  for (VQ_UniButton** button : {&m_pToolButton, &m_pTvButton}) {
    if (*button && (*button)->GetSafeHwnd()) (*button)->DestroyWindow();
    delete *button;
    *button = nullptr;
  }
  if (m_pToolTip && m_pToolTip->GetSafeHwnd()) m_pToolTip->DestroyWindow();
  delete m_pToolTip;
  m_pToolTip = nullptr;
}

BOOL CGraphics::OnInitDialog() {
  CreatePreviewWindow();
  CJXPirv_BeautyDialog::OnInitDialog();
  m_pToolButton = new VQ_UniButton();
  if (!m_pToolButton->Create("", WS_CHILD | 0x100, RECT{0, 0, 1, 1}, this, ID_FULLSCREEN_MONITOR)) {
    delete m_pToolButton;
    m_pToolButton = nullptr;
  }
  m_pTvButton = new VQ_UniButton();
  if (!m_pTvButton->Create("", WS_CHILD | 0x100, RECT{0, 0, 1, 1}, this, ID_MONITOR_TV_RECORDER)) {
    delete m_pTvButton;
    m_pTvButton = nullptr;
  }
  LoadSkin(kMonitorSkinFile);
  ModifyStyle(0, WS_CLIPCHILDREN);
  // Bit 3 of the display options: tool tips shown.
  m_bToolTips = (ProgramSettings.Flags2 & 0x8) != 0;
  m_pToolTip = new CJXPirv_ToolTip();
  if (!m_pToolTip->Create(this, 0x1803, "TT_DEFAULT_STYLE")) {
    delete m_pToolTip;
    m_pToolTip = nullptr;
  }
  RECT client;
  GetClientRect(&client);
  OnResize(client.right, client.bottom);
  return TRUE;
}

bool CGraphics::CreatePreviewWindow() {
  if (m_pPreview) return true;
  m_pPreview = new CGraphicsPreviewMonitor();
  const RECT video = GetVideoRect();
  if (!m_pPreview->CreateInPlaceOf(this, IDC_GRAPHICS_PREVIEW, video)) {
    delete m_pPreview;
    m_pPreview = nullptr;
    return false;
  }
  m_pPreview->MoveToVideoRect(video);
  // Rectangles drawn on the picture select a section or a colour range.
  m_pPreview->SetTrackerStyleEx(1, 1, 1, 7, 0x3386FF);
  m_pPreview->EnableRubberBand(true);
  return true;
}

double CGraphics::SetTrackerAspect(double aspect) {
  if (!m_pPreview) return 1.7976931348623157e308;
  return m_pPreview->SetTrackerAspectRatio(aspect);
}

void CGraphics::SetMonitorPickMode(bool on) {
  if (!m_pPreview) return;
  m_pPreview->EnableRubberBand(!on);
  m_pPreview->SetPickMode(on);
}

namespace {

template <class Fn>
void ForEachSelectedObject(ProjektInfo* movie, Fn fn) {
  for (MinNode* t = GetHead(&movie->pi_SampleInfoList); t && t->mln_Succ; t = GetSucc(t)) {
    auto* track = reinterpret_cast<SampleInfo*>(t);
    for (MinNode* o = GetHead(&track->si_PlayListEntryList); o && o->mln_Succ; o = GetSucc(o)) {
      auto* object = reinterpret_cast<PlayListEntry*>(o);
      if (object->ple_Flags & PLE_SELECTED) fn(object);
    }
  }
}

}  // namespace

// The colours of the picture inside the selection (its outer border left
// out) widen the range, which every selected object of the movie takes.
void CGraphics::PickColourRange(bool newRange) {
  ProjektInfo* movie = shell::GetActiveProjekt();
  SampleInfo* track = nullptr;
  PlayListEntry* first = movie ? GetFirstSelectedObject(movie, &track) : nullptr;
  int32_t range[6] = {255, 0, 255, 0, 255, 0};
  if (!newRange && first)
    std::memcpy(range, first->ple_TransparentRange, sizeof range);
  const MonitorGeometry& g = GetMonitorGeometry();
  // The picture's place in the video area, where the frame was fitted.
  RECT picture{0, 0, g.videoWidth, g.videoHeight};
  if (movie && ProgramSettings.KeepAspRatioForVideoMonitor && movie->pi_AspectRatio >= 0.1 &&
      movie->pi_AspectRatio <= 10)
    picture = FitRectToAspectRatio(picture, movie->pi_AspectRatio, FIT_INSIDE);
  const RECT& s = m_rcSelection;
  if (Lock()) {
    BITMAPINFOHEADER* frame = GetColorBuffer();
    const LONG fw = frame ? frame->biWidth : 0, fh = frame ? std::labs(frame->biHeight) : 0;
    const LONG pw = picture.right - picture.left, ph = picture.bottom - picture.top;
    for (LONG y = s.top + 1; y <= s.bottom - 2; ++y) {
      for (LONG x = s.left + 1; x <= s.right - 2; ++x) {
        BYTE bgr[3] = {0, 0, 0};
        if (frame && frame->biBitCount == 24 && pw > 0 && ph > 0 && x >= picture.left && x < picture.right &&
            y >= picture.top && y < picture.bottom) {
          const LONG fx = (x - picture.left) * fw / pw, fy = (y - picture.top) * fh / ph;
          const LONG row = frame->biHeight > 0 ? fh - 1 - fy : fy;
          std::memcpy(bgr, GetLpbiPixels(frame) + LpbiStride(fw, 24) * row + 3 * fx, 3);
        }
        const int rgb[3] = {bgr[2], bgr[1], bgr[0]};
        for (int c = 0; c < 3; ++c) {
          range[2 * c] = std::min(range[2 * c], rgb[c]);
          range[2 * c + 1] = std::max(range[2 * c + 1], rgb[c]);
        }
      }
    }
    Unlock();
  }
  std::memcpy(m_nColourRange, range, sizeof range);
  if (!movie) return;
  ForEachSelectedObject(movie, [&](PlayListEntry* object) {
    std::memcpy(object->ple_TransparentRange, range, sizeof range);
    object->ple_Flags |= PLE_CHANGED;
  });
}

// The sliders that move the play position: 1201 and 4189 move it, and
// 1012 with them stops playback while it is dragged and plays on after.
bool CGraphics::OnPositionSlider(UINT message, WPARAM control, LPARAM value) {
  const bool positionSlider = control == 1201 || control == 4189;
  if (!positionSlider && control != 1012) return false;
  ProjektInfo* movie = shell::GetActiveProjekt();
  switch (message) {
    case 1230:
    case 1077:
      if (!positionSlider) return false;
      TransportSetPositionFromSlider(movie, static_cast<int32_t>(value), 0, 1000, false, 0, 0);
      return true;
    case 1232:
      if (PlaybackIsPlaying) {
        StopPlaybackAndSetCursor(movie, true);
        m_bSliderStoppedPlayback = true;
      }
      return true;
    default:  // 1233, 1079: the slider let go
      TransportSetPositionFromSlider(movie, static_cast<int32_t>(value), 0, 1000, false, 0, 0);
      if (m_bSliderStoppedPlayback) {
        m_bSliderStoppedPlayback = false;
        TransportPlay(movie);
      }
      return true;
  }
}

void CGraphics::OnSelectionRelease() {
  const int32_t mode = GetMonitorSelectionMode();
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  ProjektInfo* movie = shell::GetActiveProjekt();
  const MonitorGeometry& g = GetMonitorGeometry();
  if (m_bSelectionPending) {
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    RECT bounds{};
    if (m_pPreview && m_pPreview->GetTrackerBounds(&bounds)) {
      ::MapWindowPoints(m_pPreview->m_hWnd, m_hWnd, reinterpret_cast<POINT*>(&bounds), 2);
      OffsetRect(&bounds, -g.left, -g.top);
      m_rcSelection = bounds;
    }
  }
  if (mode == MONITOR_SELECT_COLOUR) {
    PickColourRange(!ctrl);
  } else if ((mode == MONITOR_SELECT_FREE || mode == MONITOR_SELECT_PROPORTIONAL || mode == MONITOR_SELECT_FREE_2) &&
             m_bSelectionPending && movie) {
    SampleInfo* track = nullptr;
    PlayListEntry* object = GetFirstSelectedObject(movie, &track);
    RECT video = GetVideoRect();
    const double aspect = movie->pi_AspectRatio;
    if (ProgramSettings.KeepAspRatioForVideoMonitor && aspect >= 0.1 && aspect <= 10)
      video = FitRectToAspectRatio(video, aspect, FIT_INSIDE);
    OffsetRect(&video, -g.left, -g.top);
    // One drawn rectangle is one step to undo.
    if (ApplySelectionToObject(object, track, movie, video, m_rcSelection, mode)) {
      views::RedrawProjektViews(movie, 1);
      CreateUndoProjekt(movie);
      IncProjektChangeCount(movie);
    }
    SetTrackerAspect(-1.0);
  }
  m_bSelectionPending = false;
  if (!ctrl) {
    SetMonitorSelectionMode(MONITOR_SELECT_NONE);
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  }
  if (mode != MONITOR_SELECT_NONE && movie && !PlaybackIsPlaying) RedrawVIPAtPlayPosition(movie);
}

RECT CGraphics::GetPreviewClientRect() const {
  RECT r{0, 0, 0, 0};
  if (m_pPreview && m_pPreview->m_hWnd) ::GetClientRect(m_pPreview->m_hWnd, &r);
  return r;
}

RECT CGraphics::GetVideoRect(const RECT* rect) const {
  RECT r{0, 0, 0, 0};
  if (rect)
    r = *rect;
  else if (m_hWnd)
    ::GetClientRect(m_hWnd, &r);
  const MonitorGeometry& g = GetMonitorGeometry();
  r.left += g.left;
  r.top += g.top;
  r.right -= g.right;
  r.bottom -= g.bottom;
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

RECT CGraphics::VideoRectToClientRect(const RECT& rect) const {
  const MonitorGeometry& g = GetMonitorGeometry();
  return RECT{rect.left - g.left, rect.top - g.top, rect.right + g.right, rect.bottom + g.bottom};
}

RECT CGraphics::NonClientBorder() const {
  RECT frame{0, 0, 0, 0};
  if (!m_hWnd) return frame;
  AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE)));
  return RECT{-frame.left, -frame.top, frame.right, frame.bottom};
}

RECT CGraphics::WindowRectToVideoRect(const RECT& rect) const {
  const RECT b = NonClientBorder();
  const RECT client{rect.left + b.left, rect.top + b.top, rect.right - b.right, rect.bottom - b.bottom};
  return GetVideoRect(&client);
}

RECT CGraphics::VideoRectToWindowRect(const RECT& rect) const {
  const RECT b = NonClientBorder();
  const RECT client = VideoRectToClientRect(rect);
  return RECT{client.left - b.left, client.top - b.top, client.right + b.right, client.bottom + b.bottom};
}

bool CGraphics::SetVideoSizeFromRect(const RECT& rect) { return SetMonitorVideoSize(rect.right, rect.bottom, false); }

void CGraphics::OnResize(int cx, int cy) {
  MonitorGeometry& g = GetMonitorGeometry();
  g.videoWidth = std::max<LONG>(0, cx - g.left - g.right);
  g.videoHeight = std::max<LONG>(0, cy - g.top - g.bottom);
  if (g.videoWidth > 0 && g.videoHeight > 0) {
    // A mode that scales the picture itself keeps the render size: no new
    // buffers for every size the window takes.
    if (GetPreviewSizeFlags(nullptr, nullptr) & PREVIEW_FIT_WINDOW)
      CheckBuffersSize(g.videoWidth, g.videoHeight, kFile, __LINE__);
    if (m_pPreview) m_pPreview->MoveToVideoRect(GetVideoRect());
    if (m_pDDrawWindow->IsCreated()) m_pDDrawWindow->SetDestination(GetVideoRect());
    PlaceToolButton();
  }
  // Pictures prepared for the old size are made again when shown.
  FlushAllPictureCaches();
  PlaceTransportButtons();
  UpdateTitle();
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CGraphics::UpdateTitle() {
  const MonitorGeometry& g = GetMonitorGeometry();
  char title[64];
  std::snprintf(title, sizeof title, "Video (%ld x %ld)", static_cast<long>(g.videoWidth),
                static_cast<long>(g.videoHeight));
  if (m_hWnd) ::SetWindowText(m_hWnd, title);
}

void CGraphics::ExcludeVisibleChildren(HDC dc) {
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(child)) continue;
    RECT r;
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
  }
}

void CGraphics::DrawMonitorFrame(const CDIB* bitmap, HDC dc, int W, int H, bool sourceFromNormal,
                                 bool targetFromNormal) {
  if (!bitmap || !dc || !m_hWnd) return;
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  const int cw = client.right, ch = client.bottom;
  const MonitorGeometry& g = GetMonitorGeometry();
  const MonitorGeometry& n = kNormalMonitorMargins;
  const int L = targetFromNormal ? n.left : g.left, T = targetFromNormal ? n.top : g.top;
  const int R = targetFromNormal ? n.right : g.right, B = targetFromNormal ? n.bottom : g.bottom;
  const int l = sourceFromNormal ? n.left : g.left, t = sourceFromNormal ? n.top : g.top;
  const int r = sourceFromNormal ? n.right : g.right;
  int b = sourceFromNormal ? n.bottom : g.bottom;
  if (GetSystemMetrics(SM_CXSCREEN) >= 1280 && GetSystemMetrics(SM_CYSCREEN) >= 1024 && !ProgramSettings.Force1024Design)
    b = 52;
  CDC* cdc = CDC::FromHandle(dc);
  const int oldMode = SetStretchBltMode(dc, HALFTONE);
  // Destination ← source; source rows count from the bitmap's bottom.
  auto part = [&](int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) {
    if (dw > 0 && dh > 0 && sw > 0 && sh > 0) const_cast<CDIB*>(bitmap)->StretchDraw(cdc, dx, dy, dw, dh, sx, sy, sw, sh);
  };
  part(0, ch - B, L, B, 0, 0, l, b);
  part(L, ch - B, cw - R - L, B, l, 0, W - r - l, b);
  part(cw - R, ch - B, R, B, W - r, 0, r, b);
  part(cw - R, T, R, ch - T - B, W - r, b, r, H - t - b);
  part(cw - R, 0, R, T, W - r, H - t - 1, r, t);
  RECT topLeft{};
  if (m_pSkin && m_pSkin->ReadRect("BKG_WIDTH_TOPLEFT", &topLeft)) {
    const int w0 = topLeft.left;
    part(L, 0, L + w0, T, l, H - t - 1, l + w0, t);
    part(L + w0, 0, cw - w0 - R - L, T, l + w0, H - t - 1, W - w0 - r - l, t);
  } else {
    part(L, 0, cw - R - L, T, l, H - t - 1, W - r - l, t);
  }
  part(0, 0, L, T, 0, H - t - 1, l, t);
  part(0, T, L, ch - T - B, 0, b, l, H - t - b);
  SetStretchBltMode(dc, oldMode);
  RECT video{L, T, cw - R, ch - B}, clip{};
  GetClipBox(dc, &clip);
  if (IntersectRect(&video, &video, &clip)) cdc->FillSolidRect(&video, RGB(0, 0, 0));
}

MonitorGeometry CGraphics::FrameMargins() const {
  MonitorGeometry m = GetMonitorGeometry();
  // An unstretched maximised picture lies in black inside the frame, which
  // keeps the normal margins (none without the controls).
  if (m_bMaximized && !ProgramSettings.DDrawStretchForMaximized) {
    if (ProgramSettings.DDrawShowControlsForMaximized) {
      m.left = kNormalMonitorMargins.left;
      m.top = kNormalMonitorMargins.top;
      m.right = kNormalMonitorMargins.right;
      m.bottom = kNormalMonitorMargins.bottom;
    } else {
      m.left = m.top = m.right = m.bottom = 0;
    }
  }
  return m;
}

void CGraphics::DrawBackground(HDC dc) {
  if (!dc || !m_hWnd) return;
  const int saved = SaveDC(dc);
  PaintTransportPart(dc);
  ExcludeVisibleChildren(dc);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  const CDIB* picture = m_pSkin ? m_pSkin->Background() : nullptr;
  MonitorGeometry& g = GetMonitorGeometry();
  const MonitorGeometry present = g;
  g = FrameMargins();
  const RECT video = GetVideoRect();
  if (picture) {
    DrawMonitorFrame(picture, dc, picture->GetWidth(), std::abs(picture->GetHeight()), true, false);
  } else {
    // Without a skin: a plain ground with a light edge around the picture.
    HBRUSH ground = CreateSolidBrush(kFrameColour);
    FillRect(dc, &client, ground);
    DeleteObject(ground);
    if (!(m_bMaximized && GetMonitorGeometry().top == 0)) {
      RECT edge{video.left - 1, video.top - 1, video.right + 1, video.bottom + 1};
      HBRUSH light = CreateSolidBrush(kFrameLight);
      FrameRect(dc, &edge, light);
      DeleteObject(light);
    }
    FillRect(dc, &video, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  if (picture && !m_bMaximized && GetMonitorGeometry().right > kNormalMonitorMargins.right) DrawHelpTexts(dc);
  // A monitor without a caption shows its title in the top margin.
  const bool caption = (::GetWindowLongPtr(m_hWnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
  if (!caption && video.top > 8) {
    char title[64] = "";
    ::GetWindowText(m_hWnd, title, sizeof title);
    RECT band{video.left, 0, video.right, video.top - 2};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, picture ? m_pSkin->TitleColour() : kTitleColour);
    HFONT font = CreateFont(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    HGDIOBJ old = SelectObject(dc, font);
    DrawText(dc, title, -1, &band, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, old);
    DeleteObject(font);
  }
  if (m_bMaximized) DrawCaptionBoxes(dc);
  g = present;
  RestoreDC(dc, saved);
}

RECT CGraphics::CaptionBoxRect(CaptionBox box) const {
  constexpr int kBox = 22, kGap = 4;
  const RECT none{0, 0, 0, 0};
  if (!m_bMaximized || !m_hWnd) return none;
  const MonitorGeometry g = FrameMargins();
  if (g.top < kBox + 2) return none;
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  // Left of the tool buttons the skin placed, else at the frame's right edge.
  int right = client.right - g.right;
  for (VQ_UniButton* tool : {m_pTvButton, m_pToolButton}) {
    HWND h = tool ? tool->GetSafeHwnd() : nullptr;
    if (!h || !(::GetWindowLong(h, GWL_STYLE) & WS_VISIBLE)) continue;
    RECT r;
    ::GetWindowRect(h, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    right = std::min<int>(right, r.left - 2 * kGap);
  }
  const int closeLeft = right - kBox;
  const int left = box == kCloseBox ? closeLeft : closeLeft - kGap - kBox;
  if (left < g.left) return none;
  const int top = (g.top - kBox) / 2;
  return RECT{left, top, left + kBox, top + kBox};
}

// Raised boxes in the frame's colours with the title's colour for their
// glyphs: two stacked windows for restore, a cross for close.
void CGraphics::DrawCaptionBoxes(HDC dc) {
  const COLORREF glyph = m_pSkin && m_pSkin->Background() ? m_pSkin->TitleColour() : kTitleColour;
  CDC* cdc = CDC::FromHandle(dc);
  HBRUSH line = CreateSolidBrush(glyph);
  for (const CaptionBox box : {kRestoreBox, kCloseBox}) {
    RECT r = CaptionBoxRect(box);
    if (IsRectEmpty(&r)) continue;
    const bool pressed = m_nPressedBox == box;
    const COLORREF ground = pressed ? RGB(28, 32, 40) : kFrameColour;
    cdc->FillSolidRect(&r, ground);
    cdc->FillSolidRect(r.left, r.top, r.right - r.left, 1, pressed ? RGB(20, 22, 28) : kFrameLight);
    cdc->FillSolidRect(r.left, r.top, 1, r.bottom - r.top, pressed ? RGB(20, 22, 28) : kFrameLight);
    cdc->FillSolidRect(r.left, r.bottom - 1, r.right - r.left, 1, pressed ? kFrameLight : RGB(20, 22, 28));
    cdc->FillSolidRect(r.right - 1, r.top, 1, r.bottom - r.top, pressed ? kFrameLight : RGB(20, 22, 28));
    const int shift = pressed ? 1 : 0;
    const int cx = (r.left + r.right) / 2 + shift, cy = (r.top + r.bottom) / 2 + shift;
    if (box == kCloseBox) {
      // Both diagonals two pixels wide.
      for (int i = -4; i <= 4; ++i) {
        cdc->FillSolidRect(cx + i, cy + i, 2, 1, glyph);
        cdc->FillSolidRect(cx - i, cy + i, 2, 1, glyph);
      }
    } else {
      // The window behind, then the one in front over it.
      RECT back{cx - 2, cy - 6, cx + 6, cy + 2}, front{cx - 6, cy - 2, cx + 2, cy + 6};
      FrameRect(dc, &back, line);
      cdc->FillSolidRect(back.left, back.top + 1, back.right - back.left, 1, glyph);
      cdc->FillSolidRect(&front, ground);
      FrameRect(dc, &front, line);
      cdc->FillSolidRect(front.left, front.top + 1, front.right - front.left, 1, glyph);
    }
  }
  DeleteObject(line);
}

bool CGraphics::PressCaptionBox(POINT p) {
  for (const CaptionBox box : {kRestoreBox, kCloseBox}) {
    const RECT r = CaptionBoxRect(box);
    if (!PtInRect(&r, p)) continue;
    m_nPressedBox = box;
    ::SetCapture(m_hWnd);
    ::InvalidateRect(m_hWnd, &r, TRUE);
    return true;
  }
  return false;
}

void CGraphics::OnCaptionBoxClicked(CaptionBox box) {
  SetMaximized(false);
  if (box == kCloseBox && m_hWnd) ::PostMessage(m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// Lines of the text centred in the rectangle, one line height apart.
static void DrawCentredLines(HDC dc, const RECT& rect, const std::string& text, int lineHeight) {
  const int x = rect.left + (rect.right - rect.left) / 2;
  int y = rect.top;
  for (size_t from = 0;; y += lineHeight) {
    const size_t cut = text.find('\n', from);
    const std::string line = text.substr(from, cut == std::string::npos ? std::string::npos : cut - from);
    TextOut(dc, x, y, line.c_str(), static_cast<int>(line.size()));
    if (cut == std::string::npos) break;
    from = cut + 1;
  }
}

COLORREF HelpTextColour(COLORREF ground) {
  if (ground == CLR_INVALID) return RGB(0, 0, 0);
  const int luminance = (GetRValue(ground) * 30 + GetGValue(ground) * 59 + GetBValue(ground) * 11) / 100;
  return luminance < 128 ? kHelpTextOnDark : RGB(0, 0, 0);
}

// The help texts a wider right margin holds (the recorder's), where the skin
// places them; the first place the skin lacks ends them.
void CGraphics::DrawHelpTexts(HDC dc) {
  static constexpr struct {
    const char* key;
    UINT text;
  } kHelpTexts[] = {{"RECORD_HELP_TEXT", 2735}, {"IMPORT_HELP_TEXT", 2736}, {"COPY_HELP_TEXT", 2759},
                    {"TV_HELP_TEXT", 2771}};
  // A smaller interface takes smaller texts, in places scaled with it.
  float sx = 1.0f, sy = 1.0f;
  view_shell::LayoutScaleFactors(&sx, &sy);
  const int kLineHeight = (sx < 1.0f || sy < 1.0f) ? 14 : 16;
  HFONT font = CreateFont(-kLineHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ oldFont = SelectObject(dc, font);
  const COLORREF oldColour = SetTextColor(dc, RGB(0, 0, 0));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const UINT oldAlign = SetTextAlign(dc, TA_CENTER | TA_TOP);
  for (const auto& help : kHelpTexts) {
    RECT place{};
    if (!m_pSkin->ReadRect(help.key, &place)) break;
    ScaleRect(place.left, place.top, place.right, place.bottom, &place, sx, sy);
    // Black on a light ground, light on a dark one: the text reads on the
    // skin's margin whatever its shade.
    SetTextColor(dc, HelpTextColour(GetPixel(dc, (place.left + place.right) / 2, place.top)));
    std::string text;
    if (JxLoadString(help.text, text)) DrawCentredLines(dc, place, text, kLineHeight);
  }
  SetTextAlign(dc, oldAlign);
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColour);
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

bool CGraphics::PaintBorder() {
  const DWORD style = static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_STYLE));
  const CDIB* picture = m_pSkin ? m_pSkin->Background() : nullptr;
  if ((style & WS_CAPTION) == WS_CAPTION || !(style & (WS_THICKFRAME | WS_BORDER)) || !picture) return false;
  // The picture's outer edge (light at the left, dark at the right) and its
  // ground just inside.
  const int mid = std::abs(picture->GetHeight()) / 2;
  auto colour = [&](int x) {
    const BYTE* p = picture->GetPixelAddress(x, mid);
    return p ? RGB(p[2], p[1], p[0]) : RGB(0, 0, 0);
  };
  const COLORREF light = colour(0), dark = colour(picture->GetWidth() - 1), ground = colour(3);
  RECT window, client;
  ::GetWindowRect(m_hWnd, &window);
  ::GetClientRect(m_hWnd, &client);
  ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
  OffsetRect(&client, -window.left, -window.top);
  OffsetRect(&window, -window.left, -window.top);
  HDC dc = ::GetWindowDC(m_hWnd);
  if (!dc) return false;
  ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
  CDC* cdc = CDC::FromHandle(dc);
  cdc->FillSolidRect(&window, ground);
  cdc->FillSolidRect(0, 0, window.right, 1, light);
  cdc->FillSolidRect(0, 0, 1, window.bottom, light);
  cdc->FillSolidRect(0, window.bottom - 1, window.right, 1, dark);
  cdc->FillSolidRect(window.right - 1, 0, 1, window.bottom, dark);
  ::ReleaseDC(m_hWnd, dc);
  return true;
}

// ---- the transport buttons

void CGraphics::CreateTransportButtons() {
  if (!m_TransportButtons.empty() || !m_hWnd) return;
  for (int id : MonitorTransportButtonIds()) {
    auto* button = new VQ_UniButton();
    const RECT place{0, 0, 1, 1};
    if (!button->Create("", WS_CHILD | 0x100, place, this, static_cast<UINT>(id))) {
      delete button;
      continue;
    }
    m_TransportButtons.push_back(button);
  }
}

VQ_UniButton* CGraphics::GetTransportButton(int id) const {
  for (VQ_UniButton* button : m_TransportButtons)
    if (::GetDlgCtrlID(button->GetSafeHwnd()) == id) return button;
  return nullptr;
}

void CGraphics::InitButtons(const CMonitorSkin& skin) {
  auto init = [&](VQ_UniButton* button, const RECT* source) {
    const int id = ::GetDlgCtrlID(button->GetSafeHwnd());
    RECT r{};
    if (source) r = *source;
    const CDIB* normal = skin.Transport(kMonitorSkinNormal);
    if (!source && (!normal || !skin.ReadRect(("BUTTON_" + std::to_string(id)).c_str(), &r) ||
                    r.right > normal->GetWidth() || r.bottom > normal->GetHeight())) {
      button->ShowWindow(SW_HIDE);
      return;
    }
    // The full-screen button stays pressed while the monitor is maximised.
    const DWORD flags = VQB_SEND_STATE_MESSAGES | (button == m_pToolButton ? VQB_TOGGLE : 0);
    button->Init(id, skin.Transport(kMonitorSkinNormal), skin.Transport(kMonitorSkinPressed), "", flags, nullptr,
                 nullptr, skin.Transport(kMonitorSkinDisabled), r.left, r.top, r.right, r.bottom, 0);
    button->SetHoverImage(skin.Transport(kMonitorSkinHover), r.left, r.top, r.right, r.bottom);
  };
  for (VQ_UniButton* button : m_TransportButtons) {
    const int id = ::GetDlgCtrlID(button->GetSafeHwnd());
    const MonitorSkinButton* found = nullptr;
    for (const MonitorSkinButton& b : skin.Buttons())
      if (b.id == id) found = &b;
    if (found)
      init(button, &found->source);
    else
      button->ShowWindow(SW_HIDE);
  }
  if (m_pToolButton) init(m_pToolButton, nullptr);
  if (m_pTvButton) init(m_pTvButton, nullptr);
}

bool CGraphics::LoadSkin(const char* fileName) {
  // The main screen's skin files name their controls and commands by the
  // shared table; a name already known keeps its entry.
  for (int32_t i = 0; i < CMainScreenNameTable::GetEntryCount(); ++i)
    if (const MainScreenName* entry = CMainScreenNameTable::GetEntry(i))
      AddControlEntry(entry->name, entry->id, nullptr, nullptr);
  if (!m_bDialogSkinLoaded) m_bDialogSkinLoaded = LoadDialogSkin(kMonitorSkinFile, false, kMonitorSkinFolder, true);
  auto skin = std::make_unique<CMonitorSkin>();
  const bool loaded = skin->Load(fileName);
  // The buttons take the new pictures before the old ones go.
  InitButtons(*skin);
  m_pSkin = std::move(skin);
  PlaceTransportButtons();
  PlaceToolButton();
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
  return loaded;
}

void CGraphics::ShowTransportPart(bool show) {
  m_bTransportShown = show;
  OnTransportPartShown(show);
  PlaceTransportButtons();
}

// The row of buttons stands centred in the bottom margin.
void CGraphics::PlaceTransportButtons() {
  if (!m_hWnd || !m_pSkin) return;
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  const MonitorGeometry g = FrameMargins();
  const SIZE row = m_pSkin->TransportSize();
  const bool show = m_bTransportShown && row.cx > 0 && g.bottom >= m_pSkin->TransportTop() + row.cy;
  const int x0 = (client.right - row.cx) / 2;
  const int y0 = client.bottom - g.bottom + m_pSkin->TransportTop();
  for (VQ_UniButton* button : m_TransportButtons) {
    const int id = ::GetDlgCtrlID(button->GetSafeHwnd());
    const MonitorSkinButton* found = nullptr;
    for (const MonitorSkinButton& b : m_pSkin->Buttons())
      if (b.id == id) found = &b;
    if (!found || !show) {
      button->ShowWindow(SW_HIDE);
      continue;
    }
    const RECT& r = found->source;
    button->SetWindowPos(nullptr, x0 + r.left, y0 + r.top, r.right - r.left, r.bottom - r.top,
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }
}

void CGraphics::PlaceToolButton() {
  if (!m_hWnd) return;
  if (m_pToolButton) m_pToolButton->SetCheck(m_bMaximized);
  const CDIB* picture = m_pSkin ? m_pSkin->Background() : nullptr;
  // Each is hidden where the skin gives it no picture or no place in the
  // top margin: the full-screen button at the first tool place, the TV
  // button at the second.
  const struct {
    VQ_UniButton* button;
    int id;
    const char* place;
  } kToolButtons[] = {{m_pToolButton, ID_FULLSCREEN_MONITOR, "TOOLBUTTON_00"},
                      {m_pTvButton, ID_MONITOR_TV_RECORDER, "TOOLBUTTON_01"}};
  for (const auto& tool : kToolButtons) {
    if (!tool.button) continue;
    tool.button->ShowWindow(SW_HIDE);
    RECT place{}, client{};
    if (!picture || !m_pSkin->ReadRect(("BUTTON_" + std::to_string(tool.id)).c_str(), &client) ||
        !m_pSkin->ReadRect(tool.place, &place, "MAINFRAME") || place.bottom > FrameMargins().top)
      continue;
    ::GetClientRect(m_hWnd, &client);
    OffsetRect(&place, client.right - picture->GetWidth(), 0);
    tool.button->SetWindowPos(nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                              SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }
}

namespace {

// Takes the items of the commands out of the menu and its submenus; a
// submenu left empty goes too.
void RemoveMenuCommands(HMENU menu, bool (*offered)(UINT id)) {
  for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
    if (HMENU sub = GetSubMenu(menu, i)) {
      RemoveMenuCommands(sub, offered);
      if (GetMenuItemCount(sub) == 0) DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
      continue;
    }
    const UINT id = GetMenuItemID(menu, i);
    if (id != 0 && id != static_cast<UINT>(-1) && !offered(id)) DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
  }
}

bool OfferedWhileMaximised(UINT id) { return !FindMonitorLayoutPreset(static_cast<int32_t>(id), nullptr); }
bool OfferedInTheNormalLayout(UINT id) { return id != 34265 && id != 34267; }

}  // namespace

bool CGraphics::OpenMonitorMenu(POINT screen) {
  HMENU resource = LoadMenu(nullptr, "POPUP_VIDEODLG");
  HMENU popup = resource ? GetSubMenu(resource, 0) : nullptr;
  HWND owner = MainWindowOf(m_hWnd);
  if (!popup || !owner) {
    if (resource) DestroyMenu(resource);
    return false;
  }
  RemoveMenuCommands(popup, m_bMaximized ? OfferedWhileMaximised : OfferedInTheNormalLayout);
  TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, owner, nullptr);
  DestroyMenu(resource);
  return true;
}

void CGraphics::EnableToolTips(bool on) {
  m_bToolTips = on;
  if (!on && m_pToolTip && m_pToolTip->GetSafeHwnd()) m_pToolTip->Hide();
}

// The tips of the transport buttons.
void CGraphics::ShowButtonTip(int id) {
  static constexpr struct {
    int control;
    UINT text;
  } kTips[] = {{IDC_GRAPHICS_GOTO_START, 1999}, {IDC_GRAPHICS_FRAME_BACK, 2007}, {IDC_GRAPHICS_STOP, 2002},
               {IDC_GRAPHICS_PLAY, 1998},       {IDC_GRAPHICS_FRAME_FORWARD, 2008}, {IDC_GRAPHICS_RECORD, 2009}};
  VQ_UniButton* button = id == ID_FULLSCREEN_MONITOR    ? m_pToolButton
                         : id == ID_MONITOR_TV_RECORDER ? m_pTvButton
                                                        : GetTransportButton(id);
  HWND place = button ? button->m_hWnd : nullptr;
  // The transport bar's controls give their status text and tip themselves.
  std::string status, text;
  const bool barText = !button && TransportTipText(id, &status, &text);
  if (barText) place = ::GetDlgItem(m_hWnd, id);
  if (!m_pToolTip || !m_bToolTips || !place || (id == m_nTipButton && m_pToolTip->IsWindowVisible())) return;
  m_nTipButton = id;
  if (barText) {
    view_shell::SetStatusText(status.c_str());
  } else {
    UINT textId = static_cast<UINT>(id);
    for (const auto& tip : kTips)
      if (tip.control == id) textId = tip.text;
    if (!JxLoadString(textId, text)) return;
    // Other buttons take their command's prompt: the status line shows what
    // comes before its line break, the tip what follows it.
    if (textId == static_cast<UINT>(id)) {
      const size_t cut = text.find('\n');
      view_shell::SetStatusText(text.substr(0, cut).c_str());
      if (cut == std::string::npos) return;
      text.erase(0, cut + 1);
    }
  }
  RECT r;
  ::GetWindowRect(place, &r);
  const POINT below{r.left, r.bottom + 2};
  m_pToolTip->ShowText(text.c_str(), &below, 0);
}

bool CGraphics::OnMonitorCommand(UINT id) {
  for (const MonitorCommand& c : kMonitorCommands) {
    if (c.control != id) continue;
    if (HWND main = MainWindowOf(m_hWnd)) ::SendMessage(main, WM_COMMAND, MAKEWPARAM(c.command, 0), 0);
    return true;
  }
  return false;
}

void CGraphics::SetHasPicture(bool picture) {
  CDCGraphicBuffers::SetHasPicture(picture && m_pPreview && GetActiveVideoModeOwner() == m_pPreview);
}

void CGraphics::PresentMonitorPicture() { RedrawVIPAtPlayPosition(shell::GetActiveProjekt()); }

void CGraphics::ShowPlayPositionSoon() {
  if (m_hWnd && !m_bPlayPositionPosted.exchange(true) && !::PostMessage(m_hWnd, WM_MONITOR_SHOW_PLAY_POSITION, 0, 0))
    m_bPlayPositionPosted = false;
}

void CGraphics::RefreshMonitor() {
  if (HasPicture()) PresentMonitorPicture();
  if (m_pPreview) m_pPreview->SendCommand8();
}

bool CGraphics::CreateMemoryDC(CDC* dc) {
  if (!dc || !m_pPreview || !m_pPreview->m_hWnd) return false;
  HDC client = ::GetDC(m_pPreview->m_hWnd);
  const bool made = client && dc->Attach(::CreateCompatibleDC(client));
  if (client) ::ReleaseDC(m_pPreview->m_hWnd, client);
  return made;
}

bool CGraphics::CreateMemoryBitmap(CBitmap* bitmap, LONG width, LONG height) {
  if (!bitmap || !m_pPreview || !m_pPreview->m_hWnd) return false;
  HDC client = ::GetDC(m_pPreview->m_hWnd);
  const bool made = client && bitmap->Attach(::CreateCompatibleBitmap(client, width, height));
  if (client) ::ReleaseDC(m_pPreview->m_hWnd, client);
  return made;
}

HWND CGraphics::PictureWindow() const {
  return m_pPreview && m_pPreview->m_hWnd ? m_pPreview->m_hWnd : m_hWnd;
}

HDC CGraphics::AcquireMonitorDC(bool forPresent) {
  if (m_hWnd && m_pDDrawWindow->IsSurfaceReady()) {
    // Drawing that is not presented covers the overlay: it shows again only
    // when shown anew. It goes straight to the screen, into the window that
    // shows the picture (the monitor's own is covered there by it).
    if (!forPresent) m_pDDrawWindow->ForgetOverlayShown();
    return ::GetDC(PictureWindow());
  }
  if (!m_pPreview) return m_hWnd ? ::GetDC(m_hWnd) : nullptr;
  if (!GetMemoryDC()) {
    // The buffer check of the monitor's output makes the memory DC.
    VideoEngineReleaseOutputDevice(CreateMonitorOutputDeviceData(nullptr, false, true));
    const BITMAPINFOHEADER& format = GetFormat();
    if (!GetMemoryDC() && format.biWidth > 0) ResizeMemoryBitmap(SIZE{format.biWidth, std::abs(format.biHeight)});
  }
  if (!GetMemoryDC()) return nullptr;
  ++m_nDCUsers;
  m_hLentDC = GetMemoryDC();
  return m_hLentDC;
}

// The last user's release makes the drawing the monitor's picture: the
// engine then shows the memory DC's picture instead of a frame.
void CGraphics::ReleaseMonitorDC(HDC dc) {
  if (!dc) return;
  if (dc != m_hLentDC && dc != GetMemoryDC()) {
    ::ReleaseDC(PictureWindow(), dc);
    return;
  }
  if (m_nDCUsers > 0 && --m_nDCUsers > 0) return;
  m_hLentDC = nullptr;
  GdiFlush();
  SetHasPicture(true);
  if (!PlaybackIsPlaying) PresentMonitorPicture();
  SetHasPicture(false);
  if (SampleBase) SampleBase->sb_MonitorChanged = 1;
  m_nLastPresent = timeGetTime();
}

void CGraphics::GetMargins(LONG* top, LONG* left, LONG* bottom, LONG* right) const {
  const MonitorGeometry& g = GetMonitorGeometry();
  if (top) *top = g.top;
  if (left) *left = g.left;
  if (bottom) *bottom = g.bottom;
  if (right) *right = g.right;
}

// The monitor over the whole display it is on; the picture's rectangle in it
// gives the margins.
bool CGraphics::HasMaximizedControls() const {
  return m_pDDrawWindow->IsWithControls() || m_bControlsWithMaximized;
}

void CGraphics::ApplyMaximizedLayout(bool controls) {
  m_bLayoutChanged = true;
  MonitorGeometry& g = GetMonitorGeometry();
  RECT full{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (GetMonitorDisplayArea(&full, false) != 0) {
    MONITORINFO info{};
    info.cbSize = MONITORINFO_SIZE;
    if (GetMonitorInfo(MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &info)) full = info.rcMonitor;
  }
  // An overlay surface keeps the render size: its picture is not stretched.
  const bool stretch = !m_pDDrawWindow->IsSurfaceReady() && ProgramSettings.DDrawStretchForMaximized != 0;
  const RECT video = ComputeFullScreenVideoRect(full, controls, stretch);
  g.left = video.left - full.left;
  g.top = video.top - full.top;
  g.right = full.right - video.right;
  g.bottom = full.bottom - video.bottom;
  ShowTransportPart(controls);
  ::SetWindowLongPtr(m_hWnd, GWL_STYLE, m_dwNormalStyle & ~static_cast<DWORD>(WS_CAPTION | WS_THICKFRAME));
  HWND parent = ::GetParent(m_hWnd);
  RECT place = full;
  if (parent && (::GetWindowLong(m_hWnd, GWL_STYLE) & WS_CHILD))
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
  ::SetWindowPos(m_hWnd, HWND_TOP, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_FRAMECHANGED);
}

// The monitor is hidden while it changes its layout and comes back when the
// layout shows it; in no layout as it was.
bool CGraphics::HideForLayoutChange() {
  const bool visible = ::IsWindowVisible(m_hWnd) != FALSE;
  ::ShowWindow(m_hWnd, SW_HIDE);
  CLayoutWndManager* manager = GetLayoutWndManager();
  if (manager && manager->GetCurrentLayout()) return (GetCurrentLayoutMask() & LAYOUT_ID_GRAPHICS) != 0;
  return visible;
}

void CGraphics::RefreshMaximizedLayout() {
  if (!m_bMaximized || !m_hWnd) return;
  ProjektInfo* movie = shell::GetActiveProjekt();
  if (PlaybackIsPlaying) StopPlaybackAndSetCursor(movie, 1);
  const bool show = HideForLayoutChange();
  const bool controls = ProgramSettings.DDrawShowControlsForMaximized != 0;
  SetMaximizedState(true, controls);
  ApplyMaximizedLayout(controls);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  OnResize(client.right, client.bottom);
  ::UpdateWindow(m_hWnd);
  if (show) ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  if (ProjektInfo* current = GetCurrentProject(); current && !PlaybackIsPlaying && !RecorderShowsOwnPicture())
    RedrawVIPAtPlayPosition(current);
}

void CGraphics::SetMaximized(bool maximize) {
  if (maximize == m_bMaximized || !m_hWnd) return;
  ProjektInfo* movie = shell::GetActiveProjekt();
  // A tutorial video previewed goes on afterwards; anything else that played
  // stays stopped.
  const bool tutorial = IsPreviewClassActive(GetPreviewState()) && IsTutorialPreview();
  ProjektInfo* resumed = tutorial ? GetCurrentProject() : movie;
  const int32_t position = resumed ? GetPlayPosition(resumed) : 0;
  const bool played = PlaybackIsPlaying;
  if (played) StopPlaybackAndSetCursor(movie, 1);
  const bool show = HideForLayoutChange();
  MonitorGeometry& g = GetMonitorGeometry();
  if (maximize) {
    ::GetWindowRect(m_hWnd, &m_rcNormalWindow);
    m_dwNormalStyle = static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_STYLE));
    const bool controls = ProgramSettings.DDrawShowControlsForMaximized != 0;
    SetMaximizedState(true, controls);
    LoadSkin(kMonitorMaximizedSkinFile);
    ApplyMaximizedLayout(controls);
    // The keys go on to the program's shortcuts.
    if (HWND main = MainWindowOf(m_hWnd)) ::SetFocus(main);
  } else {
    // The normal margins at the interface's scale; the transport part keeps
    // its own height.
    float sx = 1.0f, sy = 1.0f;
    view_shell::LayoutScaleFactors(&sx, &sy);
    const auto scaled = [](LONG margin, float factor) { return static_cast<LONG>(margin * factor + 0.5f); };
    g.left = scaled(kNormalMonitorMargins.left, sx);
    g.top = scaled(kNormalMonitorMargins.top, sy);
    g.right = scaled(kNormalMonitorMargins.right, sx);
    g.bottom = TransportPartHeight() > 0 ? TransportPartHeight() : scaled(kNormalMonitorMargins.bottom, sy);
    SetMaximizedState(false, m_bControlsWithMaximized);
    LoadSkin(kMonitorSkinFile);
    ShowTransportPart(true);
    // The layout decides whether the monitor is a child or a top-level
    // window; the frame bits of its normal style come back.
    const DWORD present = static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_STYLE));
    constexpr DWORD kPlacement = WS_CHILD | WS_POPUP | WS_VISIBLE;
    ::SetWindowLongPtr(m_hWnd, GWL_STYLE, (m_dwNormalStyle & ~kPlacement) | (present & kPlacement));
    RECT place = m_rcNormalWindow;
    HWND parent = ::GetParent(m_hWnd);
    if (parent && (present & WS_CHILD)) ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
    ::SetWindowPos(m_hWnd, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                   SWP_FRAMECHANGED | SWP_NOZORDER);
  }
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  OnResize(client.right, client.bottom);
  if (m_pPreview) m_pPreview->UpdateVideoMode();
  if (show) ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  PresentMonitorPicture();
  if (!tutorial) return;
  if (played && resumed) {
    SetCurrentProject(resumed);
    TransportSetPosition(resumed, position);
    TransportPlay(resumed);
  } else if (!played && !IsPreviewClassActive(GetPreviewState())) {
    // Only a preview the switch ended is asked for again: a request for the
    // file that still previews would end it.
    HandlePreviewRequest(PREVIEW_REQUEST_START, GetCurrentPreviewFile().c_str());
  }
}

BOOL CGraphics::PreTranslateMessage(MSG* msg) {
  if (!msg) return FALSE;
  if (msg->message == WM_KEYDOWN &&
      HandleArrangerKeyMessage(msg->message, msg->wParam, msg->lParam, shell::GetActiveProjekt()))
    return TRUE;
  // The main window's shortcuts work while the monitor has the focus, but
  // not while a modal dialog holds the program (it disabled the frame).
  CWnd* top = GetTopLevelFrame();
  HWND topWindow = top ? top->m_hWnd : MainWindowOf(m_hWnd);
  if (!topWindow || ::IsWindowEnabled(topWindow)) {
    CWnd* parent = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
    if (parent && parent->PreTranslateMessage(msg)) return TRUE;
    CWnd* frame = GetParentFrame();
    if (frame && frame != parent && frame->PreTranslateMessage(msg)) return TRUE;
  }
  return CJXPirv_BeautyDialog::PreTranslateMessage(msg);
}

LRESULT CGraphics::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOVE:
      // The video output follows the picture's place on the screen.
      if (m_pDDrawWindow->IsCreated()) {
        POINT origin{0, 0};
        ::ClientToScreen(m_hWnd, &origin);
        m_pDDrawWindow->MoveTo(origin.x, origin.y);
      }
      if (m_pPreview && m_pPreview->m_hWnd) ::SendMessage(m_pPreview->m_hWnd, WM_MOVE, wParam, lParam);
      break;
    case WM_ERASEBKGND:
      DrawBackground(reinterpret_cast<HDC>(wParam));
      return 1;
    case WM_NCPAINT:
      if (PaintBorder()) return 0;
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(m_hWnd, &ps);
      if (ps.fErase) DrawBackground(dc);
      ::EndPaint(m_hWnd, &ps);
      return 0;
    }
    case WM_DISPLAYCHANGE:
      RefreshMaximizedLayout();
      break;
    case WM_SIZE: {
      const LRESULT r = CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
      OnResize(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return r;
    }
    case WM_SHOWWINDOW:
      // The burn screen has no monitor: it stays hidden there.
      if (wParam && view_shell::WorkMode() == kBurnWorkMode) return 0;
      break;
    case WM_WINDOWPOSCHANGING:
      if (auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
          pos && (pos->flags & SWP_SHOWWINDOW) && view_shell::WorkMode() == kBurnWorkMode)
        pos->flags &= ~SWP_SHOWWINDOW;
      break;
    case WM_COMMAND:
      if (LOWORD(wParam) == 1094) {
        monitorlaunch::StartDiscCopy();
        ReapplyInterfaceMode();
        return 0;
      }
      if (LOWORD(wParam) == ID_MONITOR_TV_RECORDER) {
        // The TV button's press and release come as commands of their own:
        // only its click (or a menu's or key's command) opens the recorder.
        if (HIWORD(wParam) == BN_CLICKED || HIWORD(wParam) == 1) monitorlaunch::OpenVideoRecorder();
        return 0;
      }
      if (LOWORD(wParam) == 33478 || LOWORD(wParam) == 34174) {
        // A new or loaded disc project is made in the main window: a monitor
        // that covers it steps back first.
        HWND main = MainWindowOf(m_hWnd);
        if (m_bMaximized && main &&
            MonitorFromWindow(main, MONITOR_DEFAULTTONEAREST) == MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST))
          SetMaximized(false);
        if (main) ::SendMessage(main, WM_COMMAND, wParam, lParam);
        return 0;
      }
      if (HIWORD(wParam) == BN_CLICKED && OnMonitorCommand(LOWORD(wParam))) return 0;
      break;
    case VQ_MSG_BUTTON_HOVER:
      // 1 while the mouse is over the button, 0 when it left.
      if (lParam) {
        ShowButtonTip(static_cast<int>(wParam));
      } else {
        m_nTipButton = 0;
        if (m_pToolTip && m_pToolTip->GetSafeHwnd()) m_pToolTip->Hide();
      }
      return 0;
    case 1230:
    case 1077:
    case 1232:
    case 1233:
    case 1079:
      if (OnPositionSlider(message, wParam, lParam)) return 0;
      break;
    case WM_MONITOR_SHOW_PLAY_POSITION:
      m_bPlayPositionPosted = false;
      if (ProjektInfo* movie = shell::GetActiveProjekt(); movie && !PlaybackIsPlaying && !RecorderShowsOwnPicture())
        RedrawVIPAtPlayPosition(movie);
      return 0;
    case WM_MONITOR_SELECTION_DRAWN:
      m_bSelectionPending = true;
      OnSelectionRelease();
      return 0;
    case WM_MONITOR_TRACKER_FINISHED: {
      m_bSelectionPending = true;
      bool picked = false;
      if (GetMonitorSelectionMode() == MONITOR_SELECT_POINT && m_pPreview) {
        const MonitorGeometry& g = GetMonitorGeometry();
        picked = monitorfx::PickCommercialArea(shell::GetActiveProjekt(), m_pPreview->GetPickedPoint(),
                                               SIZE{g.videoWidth, g.videoHeight});
        SetMonitorPickMode(false);
      }
      OnSelectionRelease();
      if (picked)
        if (HWND main = MainWindowOf(m_hWnd)) ::PostMessage(main, WM_COMMAND, MAKEWPARAM(33590, 0), 0);
      return 0;
    }
    case VQ_MSG_HIDE_POPUPS:
      // A press on one of the monitor's buttons closes the main window's
      // pop-ups and tips.
      if (HWND main = MainWindowOf(m_hWnd)) ::SendMessage(main, VQ_MSG_HIDE_POPUPS, wParam, lParam);
      return 0;
    case WM_ACTIVATE:
      if (preview::IsRecorderWindowActive()) return 0;
      break;
    case WM_LBUTTONDOWN: {
      if (HWND main = MainWindowOf(m_hWnd)) ::SendMessage(main, VQ_MSG_HIDE_POPUPS, 0, 0);
      POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      if (PressCaptionBox(p)) return 0;
      const RECT video = GetVideoRect();
      if (!m_bMaximized && !PtInRect(&video, p)) {
        ::SetCapture(m_hWnd);
        m_ptDragStart = p;
        m_bDragging = true;
      }
      break;
    }
    case WM_LBUTTONUP:
      if (m_nPressedBox >= 0) {
        // Acts only when released on the box it was pressed on.
        const auto box = static_cast<CaptionBox>(m_nPressedBox);
        const RECT r = CaptionBoxRect(box);
        const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        m_nPressedBox = -1;
        if (::GetCapture() == m_hWnd) ::ReleaseCapture();
        ::InvalidateRect(m_hWnd, &r, TRUE);
        if (PtInRect(&r, p)) OnCaptionBoxClicked(box);
        return 0;
      }
      if (m_bSelectionPending) OnSelectionRelease();
      if (m_bDragging) {
        m_bDragging = false;
        if (::GetCapture() == m_hWnd) ::ReleaseCapture();
      }
      break;
    case WM_CAPTURECHANGED:
      m_bDragging = false;
      if (m_nPressedBox >= 0) {
        const RECT r = CaptionBoxRect(static_cast<CaptionBox>(m_nPressedBox));
        m_nPressedBox = -1;
        ::InvalidateRect(m_hWnd, &r, TRUE);
      }
      break;
    case WM_RBUTTONDOWN: {
      POINT p{static_cast<short>(LOWORD(lParam)) + 10, static_cast<short>(HIWORD(lParam)) + 10};
      ::ClientToScreen(m_hWnd, &p);
      OpenMonitorMenu(p);
      return 0;
    }
    case WM_MOUSEMOVE: {
      view_shell::SetStatusText("");
      // The cursor tells what a rectangle drawn now does.
      if (HCURSOR cursor = SelectionCursor(GetMonitorSelectionMode())) ::SetCursor(cursor);
      // Only a free layout's monitor is moved by hand; an embedded one keeps
      // its place in the main frame.
      if (m_bDragging && (GetCurrentLayoutFlags() & LAYOUT_OPT_FREE)) {
        const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (p.x != m_ptDragStart.x || p.y != m_ptDragStart.y) {
          RECT r;
          ::GetWindowRect(m_hWnd, &r);
          POINT origin{r.left + p.x - m_ptDragStart.x, r.top + p.y - m_ptDragStart.y};
          if (HWND parent = ::GetParent(m_hWnd); parent && (::GetWindowLong(m_hWnd, GWL_STYLE) & WS_CHILD))
            ::ScreenToClient(parent, &origin);
          ::SetWindowPos(m_hWnd, nullptr, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
      }
      break;
    }
    case WM_SETCURSOR:
      if (GetMonitorSelectionMode() != MONITOR_SELECT_NONE) return TRUE;
      break;
    case WM_LBUTTONDBLCLK: {
      // A quick second click on a caption box presses it again.
      if (PressCaptionBox(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))})) return 0;
      // Without an open movie there is nothing to show bigger.
      ProjektInfo* current = GetCurrentProject();
      if (!current) return 0;
      // A double click ends a selection that was asked for.
      if (GetMonitorSelectionMode() == MONITOR_SELECT_POINT) SetMonitorPickMode(false);
      SetMonitorSelectionMode(MONITOR_SELECT_NONE);
      POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      const RECT video = GetVideoRect();
      if (PtInRect(&video, p)) SetMaximized(!m_bMaximized);
      if (!PlaybackIsPlaying && !RecorderShowsOwnPicture()) RedrawVIPAtPlayPosition(current);
      return 0;
    }
    case WM_GETMINMAXINFO: {
      UpdateTitle();
      const LRESULT r = CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      const MonitorGeometry& g = GetMonitorGeometry();
      info->ptMinTrackSize.x = g.left + g.right + 88;
      info->ptMinTrackSize.y = g.top + g.bottom + 68;
      return r;
    }
    default: break;
  }
  return CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
}

void CGraphics::PostNcDestroy() {
  CJXPirv_BeautyDialog::PostNcDestroy();
  // The main monitor whose window went with its owner (the main frame
  // closing) has nobody left to delete it: it goes with its window.
  // DestroyVideoMonitorWindow forgets it first and deletes it itself.
  if (g_monitor == this) {
    g_monitor = nullptr;
    delete this;
  }
}

// ---- the layout window

void CGraphicsLayoutWnd::SetMaximized(bool maximize) {
  CLayoutWndManager* manager = GetLayoutWndManager();
  if (!manager || !manager->GetCurrentLayout() || manager->FindLayoutWnd(GetLayoutWndId()) != this) {
    SetLayoutMaximized(maximize);
    return;
  }
  const uint32_t id = GetLayoutWndId();
  BroadcastLayoutMessage(GetCurrentLayoutMask(), GetCurrentLayoutFlags(), kLayoutUpdateForce, maximize ? id : 0,
                         maximize ? 0 : id);
}

void CGraphicsLayoutWnd::RefreshMaximizedLayout() {
  SetTrackingState(0);
  CGraphics::RefreshMaximizedLayout();
  SetTrackingState(1);
}

bool CGraphicsLayoutWnd::SetLayoutMaximized(bool maximize) {
  if (maximize == IsMaximized() || !m_hWnd) return false;
  // The layout may have moved the window to where it maximises windows: the
  // monitor's own place in the layout tells the display it fills.
  RECT place{};
  if (maximize && GetLayoutRect(&place, 0) && !IsRectEmpty(&place) &&
      MonitorFromRect(&place, MONITOR_DEFAULTTONEAREST) != MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST)) {
    AdjustWindowRectEx(&place, static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE)));
    HWND parent = ::GetParent(m_hWnd);
    if (parent && (::GetWindowLong(m_hWnd, GWL_STYLE) & WS_CHILD))
      ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
    ::SetWindowPos(m_hWnd, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (GetCurrentLayoutFlags() & LAYOUT_OPT_EMBEDDED) {
    if (maximize) {
      // Out of the main frame, at the same place on the screen.
      RECT r;
      ::GetWindowRect(m_hWnd, &r);
      ::SetParent(m_hWnd, nullptr);
      ::MoveWindow(m_hWnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
      ModifyStyle(WS_CHILD, WS_POPUP);
    } else {
      ModifyStyle(WS_POPUP, WS_CHILD);
      CWnd* frame = AfxGetMainWnd();
      if (CLayoutWndManager* manager = GetLayoutWndManager())
        if (CLayoutWnd* main = manager->FindLayoutWnd(LAYOUT_WINDOW_VISIBLE_MAINFRAME))
          if (main->GetLayoutHwnd() && main->GetLayoutHwnd() != m_hWnd) frame = CWnd::FromHandle(main->GetLayoutHwnd());
      ::SetParent(m_hWnd, frame && frame->GetSafeHwnd() != m_hWnd ? frame->GetSafeHwnd() : nullptr);
    }
  }
  CGraphics::SetMaximized(maximize);
  return false;
}

int CGraphicsLayoutWnd::OnLayoutKindChanged(uint32_t mask, uint32_t options) {
  if (IsMaximized()) return 0;
  return CGraphicsLayoutWindowBase::OnLayoutKindChanged(mask, options);
}

bool CGraphicsLayoutWnd::AllowMaximize(bool firstShow) {
  RECT place{};
  if (!firstShow || !m_hWnd || !GetLayoutRect(&place, 0)) return true;
  HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  if (!owner) owner = ::GetParent(m_hWnd);
  return !owner ||
         MonitorFromRect(&place, MONITOR_DEFAULTTOPRIMARY) != MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY);
}

void CGraphicsLayoutWnd::OnWindowInfoChanged(_tLayoutWindowInfo* record) {
  if (!record || !IsMaximized() || !m_hWnd) return;
  HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  if (!owner) owner = ::GetParent(m_hWnd);
  if (!owner) return;
  if (MonitorFromWindow(owner, MONITOR_DEFAULTTONULL) == MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONULL))
    record->isMaximized = 0;
}

bool CGraphicsLayoutWnd::AdaptRectToFit(RECT* rect, uint32_t) {
  if (!rect) return false;
  const RECT video = GetVideoRect(rect);
  const LONG w = video.right - video.left, h = video.bottom - video.top;
  const double ratio = (w >= 1 && h >= 1) ? static_cast<double>(w) / h : 0.0;
  SIZE preset{0, 0};
  if (!FindMonitorSizePreset(SIZE{w, h}, &preset, ratio, PRESET_NEXT_SMALLER)) return false;
  const RECT fitted{video.left, video.top, video.left + preset.cx, video.top + preset.cy};
  *rect = VideoRectToClientRect(fitted);
  return true;
}

// ---- the global monitor

bool CreateVideoMonitorWindow(bool show, CWnd* parent) {
  if (g_monitor) return true;
  if (!parent) parent = AfxGetMainWnd();
  CGraphicsLayoutWnd* monitor = new CNewDururGraphicsWithPositionHelper(parent);
  g_monitor = monitor;
  ProcessMonitorMessage("CGraph->Create", kFile, __LINE__, 0);
  if (!monitor->Create(IDD_GRAPHICS, parent)) {
    TraceLog("%s(%ld) CreateVideoMonitorWindow ERROR: the monitor window could not be made\n", kFile,
             static_cast<long>(__LINE__));
    g_monitor = nullptr;
    delete monitor;
    return false;
  }
  if (show) monitor->ShowWindow(SW_SHOW);
  ProcessMonitorMessage("Initializing layout window...", kFile, __LINE__, 0);
  monitor->InitLayoutWnd("Graphics", LAYOUT_ID_GRAPHICS, nullptr);
  // The preview window holds the display from now on.
  if (CGraphicsPreviewMonitor* preview = monitor->GetPreviewWindow()) {
    preview->Activate();
    preview->CreateVideoMode(VIDEOMODE_KIND_CONFIGURED);
  }
  // The DirectDraw output types give the monitor its own surface.
  RecreateMonitorDirectDrawWindow();
  return true;
}

void DestroyVideoMonitorWindow() {
  CGraphicsLayoutWnd* monitor = g_monitor;
  if (!monitor) return;
  g_monitor = nullptr;
  if (CGraphicsPreviewMonitor* preview = monitor->GetPreviewWindow()) preview->Deactivate();
  monitor->Unregister();
  if (monitor->m_hWnd) monitor->DestroyWindow();
  delete monitor;
}

CGraphics* GetVideoMonitor() { return g_monitor; }

bool IsVideoMonitorMaximized() { return g_monitor && g_monitor->IsMaximized(); }

RECT GetMonitorVideoRect(int kind) {
  RECT r{0, 0, 0, 0};
  if (!g_monitor || !g_monitor->m_hWnd) return r;
  r = g_monitor->GetVideoRect();
  if (kind == 1) OffsetRect(&r, -r.left, -r.top);
  if (kind == 2) ::MapWindowPoints(g_monitor->m_hWnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

bool GetMonitorLayoutRect(RECT* rect) {
  CLayoutWndManager* manager = GetLayoutWndManager();
  return rect && manager && manager->GetLayoutWndRect(LAYOUT_ID_GRAPHICS, rect, 0);
}

bool GetMonitorWindowRect(RECT* rect) {
  if (!rect || !g_monitor || !g_monitor->m_hWnd) return false;
  return ::GetWindowRect(g_monitor->m_hWnd, rect) != FALSE;
}

bool SetMonitorWindowRect(const RECT& rect) {
  if (!g_monitor || !g_monitor->m_hWnd) return false;
  RECT place = rect;
  // An embedded monitor is placed in its parent's coordinates.
  HWND parent = ::GetParent(g_monitor->m_hWnd);
  if (parent && (::GetWindowLong(g_monitor->m_hWnd, GWL_STYLE) & WS_CHILD))
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
  return ::SetWindowPos(g_monitor->m_hWnd, nullptr, place.left, place.top, place.right - place.left,
                        place.bottom - place.top, SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOZORDER) != FALSE;
}

LONG RecreateMonitorDirectDrawWindow() {
  const LONG type = GetVideoOutputType();
  if ((type != 1 && type != 2) || !g_monitor || !g_monitor->m_hWnd) return 0;
  return g_monitor->GetDirectDrawWindow()->Recreate();
}

LONG SuspendOverlayOutput() {
  if (!g_monitor || !g_monitor->GetDirectDrawWindow()->IsSurfaceReady()) return 0;
  const LONG type = GetVideoOutputType();
  SetVideoOutputType(0);
  return type;
}

void ResumeOverlayOutput(LONG type) {
  if (type == 0) return;
  SetVideoOutputType(type);
  if (ProjektInfo* movie = shell::GetActiveProjekt()) RedrawVIPAtPlayPosition(movie);
}

void UpdateMonitorDirectDrawWindow() {
  if (!g_monitor) return;
  CDirectDrawWindow* window = g_monitor->GetDirectDrawWindow();
  if (!window->IsCreatedWithType()) return;
  ProjektInfo* movie = shell::GetActiveProjekt();
  VideoOutputDeviceData* record = CreateMonitorOutputDeviceData(movie, false, false);
  if (!record) return;
  const SIZE render = record->renderSize;
  const double aspect = record->aspectRatio;
  VideoEngineReleaseOutputDevice(record);
  if (window->SourceRectEquals(RECT{0, 0, render.cx, render.cy})) {
    window->CheckAspectRatio(aspect, true);
    return;
  }
  // Another render size: the surfaces and the monitor's buffers take it.
  window->Recreate();
  VideoEngineReleaseOutputDevice(VideoEngineGetOutputDeviceData(movie, false, true));
}

void UpdateMonitorLayoutState(bool hidden) {
  if (!g_monitor || !g_monitor->m_hWnd || (::IsWindowVisible(g_monitor->m_hWnd) != FALSE) == hidden) return;
  g_monitor->OnLayoutKindChanged(GetCurrentLayoutMask(), GetCurrentLayoutFlags());
  RECT place;
  if (g_monitor->GetLayoutRect(&place, 0)) g_monitor->MoveToLayoutRect(&place);
}

void EnableMonitorToolTips(bool on) {
  if (g_monitor) g_monitor->EnableToolTips(on);
}

void UpdateMonitorTitle() {
  if (g_monitor) g_monitor->UpdateTitle();
}

namespace {

// A picture larger than the room takes the largest size of its shape the
// room holds; a smaller one keeps its size.
SIZE FitPictureInRoom(SIZE picture, LONG roomWidth, LONG roomHeight) {
  if (picture.cx <= roomWidth && picture.cy <= roomHeight) return picture;
  const double scale =
      std::min(static_cast<double>(roomWidth) / picture.cx, static_cast<double>(roomHeight) / picture.cy);
  return SIZE{std::min(std::max<LONG>(1, std::lround(picture.cx * scale)), roomWidth),
              std::min(std::max<LONG>(1, std::lround(picture.cy * scale)), roomHeight)};
}

}  // namespace

void CGraphicsLayoutWnd::FitRectPlacedByRules(RECT* rect) {
  if (!rect || m_wantedVideoSize.cx <= 0 || m_wantedVideoSize.cy <= 0 || IsMaximized()) return;
  const MonitorGeometry& g = GetMonitorGeometry();
  const LONG roomWidth = rect->right - rect->left - g.left - g.right;
  const LONG roomHeight = rect->bottom - rect->top - g.top - g.bottom;
  if (roomWidth <= 0 || roomHeight <= 0) return;
  // A picture of the room's own shape leaves the room as the rules give it.
  const double wanted = static_cast<double>(m_wantedVideoSize.cx) / m_wantedVideoSize.cy;
  if (std::fabs(static_cast<double>(roomWidth) / roomHeight - wanted) <= 0.02 * wanted) return;
  const SIZE fitted = FitPictureInRoom(m_wantedVideoSize, roomWidth, roomHeight);
  rect->right = rect->left + g.left + fitted.cx + g.right;
  rect->bottom = rect->top + g.top + fitted.cy + g.bottom;
}

bool SetMonitorVideoSize(LONG width, LONG height, bool markChanged) {
  if (!g_monitor || !g_monitor->m_hWnd || width <= 0 || height <= 0) return false;
  const MonitorGeometry& g = GetMonitorGeometry();
  if (g_monitor->OverrideVideoSize(width, height)) return g.videoWidth == width && g.videoHeight == height;
  CLayoutWndManager* manager = GetLayoutWndManager();
  RECT place{0, 0, 0, 0};
  if (manager && manager->GetLayoutWndRect(LAYOUT_ID_GRAPHICS, &place, 0)) {
    // The layout keeps the client rectangle: it is sized around the video
    // area and every layout window placed again. An embedded layout whose
    // rule gives the monitor its room narrows the room to the picture's
    // shape (a larger picture takes the largest size of its shape the room
    // holds), and the windows placed against the monitor follow it.
    g_monitor->m_wantedVideoSize = SIZE{width, height};
    place.right = place.left + g.left + width + g.right;
    place.bottom = place.top + g.top + height + g.bottom;
    manager->ReportLayoutWndRect(LAYOUT_ID_GRAPHICS, &place, kMonitorRectFlags);
    BroadcastLayoutMessage(GetCurrentLayoutMask(), GetCurrentLayoutFlags(), kLayoutRefreshAll, 0, 0);
    // A larger picture of the room's shape takes the largest size of that
    // shape the given room holds, rather than the window growing over its
    // neighbours.
    CLayout* layout = manager->GetCurrentLayout();
    RECT given{0, 0, 0, 0};
    if (layout && (layout->GetOptions() & LAYOUT_OPT_EMBEDDED) &&
        (g.videoWidth != width || g.videoHeight != height) &&
        manager->GetLayoutWndRect(LAYOUT_ID_GRAPHICS, &given, 0)) {
      const LONG roomWidth = given.right - given.left - g.left - g.right;
      const LONG roomHeight = given.bottom - given.top - g.top - g.bottom;
      if (roomWidth > 0 && roomHeight > 0) {
        const SIZE fitted = FitPictureInRoom(SIZE{width, height}, roomWidth, roomHeight);
        width = fitted.cx;
        height = fitted.cy;
      }
    }
  }
  if (g.videoWidth != width || g.videoHeight != height) {
    // In no layout, or one that keeps no size for it (placed by its rules
    // alone), the monitor is sized directly.
    RECT client{0, 0, width + g.left + g.right, height + g.top + g.bottom};
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtr(g_monitor->m_hWnd, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(::GetWindowLongPtr(g_monitor->m_hWnd, GWL_EXSTYLE));
    AdjustWindowRectEx(&client, style, FALSE, exStyle);
    ::SetWindowPos(g_monitor->m_hWnd, nullptr, 0, 0, client.right - client.left, client.bottom - client.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The recorder shows its own picture unless it previews.
  if (markChanged && SampleBase && !RecorderShowsOwnPicture())
    SampleBase->sb_MonitorChanged = 1;
  return g.videoWidth == width && g.videoHeight == height;
}

namespace {

bool NearlyEqual(double a, double b, double tolerance) { return std::fabs(a - b) < tolerance; }

// A ratio as people name it: "4:3", "16:9", "2.21:1", small whole numbers,
// else the number.
std::string FormatAspectRatioLabel(double ratio, double tolerance) {
  if (ratio <= 0) return "???";
  static constexpr struct {
    double ratio;
    const char* label;
  } kNamed[] = {{1.0, "1:1"}, {4.0 / 3.0, "4:3"}, {16.0 / 9.0, "16:9"}, {1.6, "16:10"}, {double(2.21f), "2.21:1"}};
  for (const auto& named : kNamed)
    if (NearlyEqual(ratio, named.ratio, tolerance)) return named.label;
  char text[64];
  for (int j = 1; j <= 16; ++j) {
    const double t = j * ratio;
    for (int i = std::max(1, static_cast<int>(std::floor(t))); i <= std::min(30, static_cast<int>(std::ceil(t))); ++i) {
      if (!NearlyEqual(t, i, tolerance)) continue;
      std::snprintf(text, sizeof text, "%d:%d", i, j);
      return text;
    }
  }
  std::snprintf(text, sizeof text, "%.6f", ratio);
  return text;
}

}  // namespace

bool SetMonitorVideoSizeForProject(ProjektInfo* project, LONG width, LONG height) {
  if (!SetMonitorVideoSize(width, height, true)) return false;
  if (!project || preview::IsRecorderWindowActive()) return true;
  constexpr double kTolerance = 0.01;
  // The standard television sizes are shown 4:3 whatever their pixels say.
  const double pixels = static_cast<double>(width) / height;
  const double ratio = FindAspectRatioForResolution(width, height, nullptr) ? 4.0 / 3.0 : pixels;
  const double film = project->pi_AspectRatio;
  if (!NearlyEqual(ratio, 16.0 / 9.0, kTolerance) && !NearlyEqual(ratio, 4.0 / 3.0, kTolerance)) return true;
  if (NearlyEqual(ratio, film, kTolerance) || NearlyEqual(pixels, film, kTolerance)) return true;
  std::string format;
  if (!JxLoadString(5497, format)) return true;
  const std::string monitorLabel = FormatAspectRatioLabel(pixels, kTolerance);
  const std::string filmLabel = FormatAspectRatioLabel(film, kTolerance);
  std::string text;
  for (size_t i = 0, filled = 0; i < format.size(); ++i) {
    if (format.compare(i, 2, "%s") == 0 && filled < 2) {
      text += filled++ ? filmLabel : monitorLabel;
      ++i;
    } else {
      text += format[i];
    }
  }
  if (Req::AskTwoChoicesOnceAt(text.c_str(), 3938, 3939, kFile, 806) == 1)
    SetProjectRenderResolution(project, SIZE{project->pi_Res[0], project->pi_Res[1]}, ratio, project->pi_FrameRate, 3);
  return true;
}

void Draw3DFrameRect(HDC dc, const RECT& rect, int style) {
  if (!dc) return;
  CDC* cdc = CDC::FromHandle(dc);
  const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT),
                 shadow = GetSysColor(COLOR_BTNSHADOW);
  const bool sunken = style & 1;
  // The frame's right and bottom lines lie on the rectangle's last pixels.
  const int l = rect.left, t = rect.top, r = rect.right - 1, b = rect.bottom - 1;
  if (style & 2) {
    Draw3DFrame(cdc, l, t, r, b, dark, light, sunken);
    if (b - t >= 4) Draw3DFrame(cdc, l + 1, t + 1, r - 2, b - 2, shadow, light, sunken);
  } else if (style & 4) {
    Draw3DFrame(cdc, l, t, r, b, shadow, shadow, sunken);
  } else {
    Draw3DFrame(cdc, l, t, r, b, (style & (1 | 8 | 16)) ? shadow : dark, light, sunken);
  }
}

void DrawControlFrame3D(HWND parent, HWND control, HDC dc, int style) {
  if (!parent || !control || !dc) return;
  RECT r;
  ::GetWindowRect(control, &r);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  // A separator line.
  if (style & (1 | 16)) r.bottom = r.top + 1;
  Draw3DFrameRect(dc, r, style);
}
