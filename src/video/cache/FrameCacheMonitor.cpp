#include "video/cache/FrameCacheMonitor.h"

#include <algorithm>
#include <new>
#include <thread>

#include "core/memory/MinList.h"
#include "core/text/TimeFormat.h"
#include "gui/dialogs/ownerdrawn/ReadableInk.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/User.h"
#include "platform/win/Time.h"
#include "records/Projekt.h"
#include "video/cache/FrameCache.h"
#include "video/cache/FrameCacheServices.h"
#include "video/cache/FrameCacheSettings.h"
#include "video/media/FrameReads.h"

namespace frame_cache_monitor_detail {

// The open window and its thread; the lock guards both and the picture, as
// the sound output marks the time strip from its timer thread.
std::recursive_mutex& MonitorLock() {
  static std::recursive_mutex lock;
  return lock;
}
CDynamicFrameCache* g_window = nullptr;
std::thread::id g_windowThread;

// Shows the picture on the window's own thread.
constexpr UINT kShowPictureMessage = WM_USER + 0x2475;

void Plot(HDC dc, int x, int y, COLORREF colour) { SetPixelV(dc, x, y, colour); }

// A block of the plot, width x height pixels from (x, y).
void Fill(HDC dc, int x, int y, int width, int height, COLORREF colour) {
  if (width <= 0 || height <= 0) return;
  if (width == 1 && height == 1) {
    Plot(dc, x, y, colour);
    return;
  }
  HBRUSH brush = CreateSolidBrush(colour);
  RECT block{x, y, x + width, y + height};
  FillRect(dc, &block, brush);
  DeleteObject(brush);
}

// The largest block the plot gives one frame: a short movie is plotted in
// blocks of up to this many pixels a side, so that its marks can be seen.
constexpr int kLargestCell = 4;
// Columns kept free to the right of the last frame's column for the marks
// drawn beside a frame (up to 15 columns to its right).
constexpr int kMarkColumns = 16;

// The ground of the upper half and that of the time strip.
constexpr COLORREF kPlotGround = RGB(0, 0, 0);
constexpr COLORREF kStripGround = RGB(255, 255, 255);

FrameCacheNode* AsNode(MinNode* n) { return reinterpret_cast<FrameCacheNode*>(n); }

}  // namespace frame_cache_monitor_detail

using namespace frame_cache_monitor_detail;

IMPLEMENT_DYNAMIC(CDynamicFrameCache, CJX_DebugDialog)

BEGIN_MESSAGE_MAP(CDynamicFrameCache, CJX_DebugDialog)
  ON_WM_CLOSE()
  ON_WM_PAINT()
  ON_MESSAGE(kShowPictureMessage, OnShowPicture)
END_MESSAGE_MAP()

CDynamicFrameCache::CDynamicFrameCache(CWnd* pParentWnd)
    : CJX_DebugDialog(kFrameCacheWindowTemplate, pParentWnd, JX_DEBUGDIALOG_PERSIST) {}

CDynamicFrameCache::~CDynamicFrameCache() {
  if (m_MemDC) {
    SelectObject(m_MemDC, m_OldBitmap);
    DeleteDC(m_MemDC);
  }
  if (m_Bitmap) DeleteObject(m_Bitmap);
}

BOOL CDynamicFrameCache::OnInitDialog() {
  CJX_DebugDialog::OnInitDialog();
  if (CWnd* ok = GetDlgItem(IDOK)) ok->ShowWindow(SW_HIDE);
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->ShowWindow(SW_HIDE);
  {
    std::lock_guard<std::recursive_mutex> hold(MonitorLock());
    if (EnsurePicture()) m_Cell = CellFor(shell::GetActiveProjekt());
  }
  ResetTimeStrip();
  return TRUE;
}

void CDynamicFrameCache::OnOK() { CloseFrameCacheWindow(); }
void CDynamicFrameCache::OnCancel() {}

void CDynamicFrameCache::OnClose() {
  m_bClosed = TRUE;
  {
    std::lock_guard<std::recursive_mutex> hold(MonitorLock());
    if (g_window == this) g_window = nullptr;
  }
  DestroyWindow();
}

void CDynamicFrameCache::PostNcDestroy() {
  {
    std::lock_guard<std::recursive_mutex> hold(MonitorLock());
    if (g_window == this) g_window = nullptr;
  }
  delete this;
}

BOOL CDynamicFrameCache::PreTranslateMessage(MSG* pMsg) {
  if (frame_cache::ForwardDiagnosticKey(m_hWnd, pMsg, true)) return TRUE;
  return CJX_DebugDialog::PreTranslateMessage(pMsg);
}

int CDynamicFrameCache::CellFor(ProjektInfo* project) const {
  // Without a movie the plot keeps one pixel a frame.
  if (!project) return 1;
  const int half = m_Height / 2;
  const int32_t frames = std::max<int32_t>(0, CachePositionToFrame(project, std::max(0, project->pi_Size))) + 1;
  for (int cell = kLargestCell; cell > 1; --cell) {
    const int rows = half / cell, columns = m_Width / cell;
    if (rows > 0 && (frames + rows - 1) / rows + kMarkColumns <= columns) return cell;
  }
  return 1;
}

COLORREF CDynamicFrameCache::Ink(COLORREF colour, COLORREF ground) {
  // The given colour wherever it reads on its ground, else the nearest mix
  // of it that does; the few colours the plot uses are worked out once.
  const uint64_t key = (static_cast<uint64_t>(colour) << 32) | ground;
  for (const InkMemo& memo : m_Inks)
    if (memo.key == key) return memo.ink;
  const COLORREF ink = ReadableInk(colour, ground);
  if (m_Inks.size() < 64) m_Inks.push_back({key, ink});
  return ink;
}

bool CDynamicFrameCache::EnsurePicture() {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  const int width = client.right - client.left, height = client.bottom - client.top;
  if (width <= 0 || height <= 0) return false;
  if (m_MemDC && width == m_Width && height == m_Height) return true;
  HDC screen = ::GetDC(m_hWnd);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  ::ReleaseDC(m_hWnd, screen);
  if (!dc || !bitmap) {
    if (dc) DeleteDC(dc);
    if (bitmap) DeleteObject(bitmap);
    return false;
  }
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, width, height};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  if (m_MemDC && m_Width > 0 && m_Height > 0) BitBlt(dc, 0, 0, m_Width, m_Height, m_MemDC, 0, 0, SRCCOPY);
  if (m_MemDC) {
    SelectObject(m_MemDC, m_OldBitmap);
    DeleteDC(m_MemDC);
  }
  if (m_Bitmap) DeleteObject(m_Bitmap);
  m_MemDC = dc;
  m_Bitmap = bitmap;
  m_OldBitmap = old;
  m_Width = width;
  m_Height = height;
  return true;
}

void CDynamicFrameCache::Present() {
  if (std::this_thread::get_id() != g_windowThread) {
    ::PostMessage(m_hWnd, kShowPictureMessage, 0, 0);
    return;
  }
  HDC dc = ::GetDC(m_hWnd);
  BitBlt(dc, 0, 0, m_Width, m_Height, m_MemDC, 0, 0, SRCCOPY);
  ::ReleaseDC(m_hWnd, dc);
}

LRESULT CDynamicFrameCache::OnShowPicture(WPARAM, LPARAM) {
  std::lock_guard<std::recursive_mutex> hold(MonitorLock());
  if (m_MemDC) Present();
  return 0;
}

void CDynamicFrameCache::OnPaint() {
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  {
    std::lock_guard<std::recursive_mutex> hold(MonitorLock());
    if (EnsurePicture()) BitBlt(dc, 0, 0, m_Width, m_Height, m_MemDC, 0, 0, SRCCOPY);
  }
  ::EndPaint(m_hWnd, &paint);
}

void CDynamicFrameCache::Clear() {
  std::lock_guard<std::recursive_mutex> hold(MonitorLock());
  if (!EnsurePicture()) return;
  // The picture's current pen and brush: a black frame around white.
  HGDIOBJ pen = SelectObject(m_MemDC, GetStockObject(BLACK_PEN));
  HGDIOBJ brush = SelectObject(m_MemDC, GetStockObject(WHITE_BRUSH));
  Rectangle(m_MemDC, 0, 0, m_Width, m_Height);
  SelectObject(m_MemDC, pen);
  SelectObject(m_MemDC, brush);
  Present();
}

void CDynamicFrameCache::ResetTimeStrip() {
  std::lock_guard<std::recursive_mutex> hold(MonitorLock());
  if (!EnsurePicture()) return;
  RECT all{0, 0, m_Width, m_Height};
  FillRect(m_MemDC, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  m_StripStart = timeGetTime();
  m_StripCell = m_Cell;
  m_StripMark = POINT{1, m_Height / 2 + 1};
  Present();
}

void CDynamicFrameCache::PlotTime(DWORD t, COLORREF colour) {
  const int w = (m_Width / 40) * 40;
  if (w <= 0) return;
  // Each row of the strip is as tall as a frame's block in the plot above.
  const int x = 1 + static_cast<int>(t % static_cast<DWORD>(w));
  const int y = static_cast<int>(t / static_cast<DWORD>(w)) * m_StripCell + m_Height / 2 + 1;
  Fill(m_MemDC, x, y, 1, m_StripCell, Ink(colour, kStripGround));
  m_StripMark = POINT{x, y};
}

void CDynamicFrameCache::MarkTimeStrip(COLORREF colour) {
  std::lock_guard<std::recursive_mutex> hold(MonitorLock());
  if (!EnsurePicture()) return;
  DWORD t = timeGetTime() - m_StripStart;
  if (t > static_cast<DWORD>(m_Height / 2 / m_StripCell) * static_cast<DWORD>(m_Width)) {
    ResetTimeStrip();
    t = timeGetTime() - m_StripStart;
  }
  PlotTime(t, colour);
  Present();
}

void CDynamicFrameCache::MarkTimeSpan(COLORREF colour, DWORD from, DWORD to) {
  std::lock_guard<std::recursive_mutex> hold(MonitorLock());
  if (!EnsurePicture()) return;
  const DWORD limit = static_cast<DWORD>(m_Height / 2 / m_StripCell) * static_cast<DWORD>(m_Width);
  for (DWORD moment = from; moment - from <= to - from && moment != to + 1; ++moment) {
    const DWORD t = moment - m_StripStart;
    if (t > limit) continue;
    PlotTime(t, colour);
    if (to - from > limit) break;
  }
  Present();
}

void CDynamicFrameCache::Draw(int32_t frame) {
  ProjektInfo* project = shell::GetActiveProjekt();
  const FrameCacheSettings& settings = GetFrameCacheSettings();
  // A mark's part of its frame's block: the whole block, or its left or
  // right half, so that a frame held in both caches shows both colours.
  enum Part { kWhole, kLeft, kRight };
  // Read what to draw first, one lock after another, never nested.
  struct Dot {
    int32_t at;
    int shift;
    COLORREF colour;
    Part part = kWhole;
  };
  std::vector<Dot> dots;
  std::vector<COLORREF> aheadColours;
  if (frame >= 0 && project) {
    ProjectTimeInfo time = GetProjektTimeInfo(project);
    for (int32_t f = frame; f < frame + 50; ++f)
      if (CountVideoObjectsAt(project, static_cast<int32_t>(FramesToSamples(&time, f))) > 1)
        dots.push_back({f, 1, RGB(150, 150, 150)});
  }
  FrameCacheBase& base = FrameCaches();
  EnterInFrameLock("AviCache", __LINE__);
  for (MinNode* n = GetHead(&base.sb_InFrameCache); n; n = GetSucc(n))
    dots.push_back({AsNode(n)->fcn_FrameNumber, 0, RGB(0, 255, 255), kLeft});
  LeaveInFrameLock();
  EnterOutFrameLock("AviCache", __LINE__);
  for (MinNode* n = GetHead(&base.sb_OutFrameCache); n; n = GetSucc(n)) {
    FrameCacheNode* node = AsNode(n);
    dots.push_back({node->fcn_OutRenderStamp, 0, RGB(0, 200, 0), kRight});
    dots.push_back({node->fcn_FrameNumber, 0, RGB(0, 255, 0), kRight});
    if (node->fcn_FrameNumber > frame)
      aheadColours.push_back(static_cast<int32_t>(aheadColours.size()) < settings.numberOfPreLoadFrames
                                 ? RGB(255, 0, 0)
                                 : RGB(0, 255, 0));
  }
  LeaveOutFrameLock();
  CachePlaybackFigures figures;
  int32_t audioAhead = 0;
  frame_cache::SharedAudioLock(true);
  const bool playing = project && frame_cache::PlaybackFigures(project, &figures);
  frame_cache::SharedAudioLock(false);
  if (frame >= 0) {
    dots.push_back({frame, 0, IsFrameCacheOverloaded() ? RGB(255, 50, 50) : RGB(220, 220, 220)});
    dots.push_back({frame, 1, IsFrameCacheOverloaded() ? RGB(255, 50, 50) : RGB(220, 220, 220)});
  }
  if (playing && project->pi_Periods > 0) {
    const int64_t rate = project->pi_Periods;
    audioAhead = static_cast<int32_t>((figures.writtenSamples - figures.playTimeSamples) * 1000 / rate / 40);
    const int32_t left = project->pi_RangeInfo.ri_Left;
    if (figures.devicePosition >= 0) {
      const int64_t position = figures.directSound ? figures.devicePosition : figures.devicePosition + left;
      const int32_t f = static_cast<int32_t>(position * 25 / rate);
      const int shift = figures.directSound ? 10 : 12;
      const COLORREF colour = figures.directSound ? RGB(255, 0, 255) : RGB(255, 255, 0);
      dots.push_back({f, shift, colour});
      dots.push_back({f, shift + 1, colour});
    }
    const int64_t clockMs = static_cast<int64_t>(timeGetTime() - figures.playbackStartMs) + left * 1000 / rate;
    const int32_t clockFrame = static_cast<int32_t>(clockMs / 40);
    dots.push_back({clockFrame, 14, RGB(0, 255, 255)});
    dots.push_back({clockFrame, 15, RGB(0, 255, 255)});
    for (int32_t i = 0; i < figures.pendingBlocks && i < 32; ++i)
      dots.push_back({static_cast<int32_t>(figures.pendingPositions[i] * 25 / rate), -2, RGB(128, 0, 0)});
  }

  std::lock_guard<std::recursive_mutex> hold(MonitorLock());
  if (!EnsurePicture()) return;
  const int h = m_Height / 2;
  if (h <= 0) return;
  // Frames run down columns of the upper half, one block of cell x cell
  // pixels each: one pixel for a long movie, larger for a short one.
  m_Cell = CellFor(project);
  const int cell = m_Cell, rows = std::max(1, h / cell);
  RECT upper{0, 0, m_Width, h};
  FillRect(m_MemDC, &upper, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  const int half = std::max(1, cell / 2);
  for (const Dot& dot : dots) {
    if (dot.at < 0) continue;
    int x = 1 + (dot.at / rows + dot.shift) * cell, width = cell;
    if (dot.part == kLeft) width = half;
    if (dot.part == kRight && cell > 1) x += half, width = cell - half;
    Fill(m_MemDC, x, 1 + (dot.at % rows) * cell, width, cell, Ink(dot.colour, kPlotGround));
  }
  // Along the foot of the upper half: the frames rendered ahead in the
  // bottom row of blocks, the sound written ahead in the two rows above it.
  for (size_t i = 0; i < aheadColours.size(); ++i)
    Fill(m_MemDC, static_cast<int>(i) * cell, h - cell, cell, cell, Ink(aheadColours[i], kPlotGround));
  const COLORREF sound = Ink(RGB(255, 255, 255), kPlotGround);
  for (int32_t i = 0; i < audioAhead && i * cell < m_Width; ++i)
    Fill(m_MemDC, i * cell, h - 3 * cell, cell, 2 * cell, sound);
  Fill(m_MemDC, m_StripMark.x, m_StripMark.y, 1, m_StripCell, RGB(0, 0, 0));
  Present();
}

CDynamicFrameCache* GetFrameCacheWindow() {
  std::lock_guard<std::recursive_mutex> hold(MonitorLock());
  return g_window;
}

void ShowFrameCacheWindow() {
  CWnd* main = AfxGetMainWnd();
  if (!GetFrameCacheWindow()) {
    auto* window = new (std::nothrow) CDynamicFrameCache(main);
    if (!window) return;
    {
      std::lock_guard<std::recursive_mutex> hold(MonitorLock());
      g_window = window;
      g_windowThread = std::this_thread::get_id();
    }
    if (!window->Create(kFrameCacheWindowTemplate, main)) {
      std::lock_guard<std::recursive_mutex> hold(MonitorLock());
      if (g_window == window) {
        g_window = nullptr;
        delete window;
      }
      return;
    }
    window->ShowWindow(SW_SHOW);
  }
  if (main && main->m_hWnd) main->SetFocus();
}

void CloseFrameCacheWindow() {
  if (CDynamicFrameCache* window = GetFrameCacheWindow())
    if (window->m_hWnd) window->SendMessage(WM_CLOSE);
}

void ClearFrameCacheWindow() {
  std::lock_guard<std::recursive_mutex> hold(MonitorLock());
  if (g_window) g_window->Clear();
}

void ResetCacheTimeStrip(HDC) {
  std::lock_guard<std::recursive_mutex> hold(MonitorLock());
  if (g_window) g_window->ResetTimeStrip();
}

void MarkCacheTimeStrip(COLORREF colour) {
  std::lock_guard<std::recursive_mutex> hold(MonitorLock());
  if (g_window) g_window->MarkTimeStrip(colour);
}

void MarkCacheTimeSpan(COLORREF colour, DWORD from, DWORD to) {
  std::lock_guard<std::recursive_mutex> hold(MonitorLock());
  if (g_window) g_window->MarkTimeSpan(colour, from, to);
}

void DrawFrameCacheWindow(int32_t frame) {
  CDynamicFrameCache* window = GetFrameCacheWindow();
  if (!window) return;
  // Drawing reads the caches under their own locks, so the monitor's lock is
  // taken inside Draw only for the picture; the window lives on this thread.
  window->Draw(frame);
}
