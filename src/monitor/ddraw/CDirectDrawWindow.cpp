/*
 * Emulates a video drawing surface in plain memory: frames are copied into a pixel buffer, and GDI
 * puts them into the window, either stretched or through a colour key as a hardware overlay would.
 * Create settles the surface type, size and target, PaintFrame or PaintBlack fills the buffer and
 * asks for a present, and Present draws it into a device context. Surface and placement state is
 * shared under the recursive m_Lock; the cached window bitmap has its own m_PresentLock. Where
 * both are held, m_PresentLock is taken first. Painting and moving return an error until Create
 * has succeeded.
 */
#include "monitor/ddraw/CDirectDrawWindow.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "core/log/Logger.h"
#include "core/log/StopWatch.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "model/records/ShellServices.h"
#include "monitor/ddraw/Displays.h"
#include "monitor/graphics/CGraphics.h"
#include "monitor/videomode/CJxVideoModeOwner.h"
#include "monitor/videomode/RgbToYuv.h"
#include "platform/ui/User.h"
#include "platform/win/Profile.h"
#include "platform/win/Threads.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/LpbiYuy2.h"
#include "video/bitmaps/LpbiStretch.h"
#include "video/engine/PerfStage.h"
#include "video/engine/RenderEntry.h"
#include "video/engine/RenderTypes.h"
#include "video/geometry/AspectRatio.h"

namespace {

constexpr const char* kFile = "DirectDraw.cpp";

// One line of the overlay's present: where the window shows the key colour
// or the overlay's own last pixel, the video pixel goes in (and is noted as
// shown); elsewhere the window keeps what was drawn over the video.
constexpr uint32_t kNotOverlay = 0xFF000000u;
// sr remembers the RGB value last shown at each pixel. If it holds 0x102030 and the window still
// does too, the new video pixel goes in; if a caption has since drawn 0xFFFFFF there, the window
// keeps it and sr becomes kNotOverlay. That value has its top byte set, so it cannot equal a
// masked window pixel, and the spot stays out until the key colour is there again.
int PresentKeyedLineFrom(uint32_t* wr, uint32_t* sr, const uint32_t* vr, int from, int w, uint32_t keyPixel) {
  for (int x = from; x < w; ++x) {
    // The top byte of a 32-bit GDI pixel carries no colour and may hold anything, so it is left
    // out of the comparison.
    const uint32_t here = wr[x] & 0xFFFFFF;
    const uint32_t v = vr[x];
    const bool take = here == keyPixel || here == sr[x];
    wr[x] = take ? v : wr[x];
    sr[x] = take ? (v & 0xFFFFFF) : kNotOverlay;
  }
  return w;
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same, eight pixels a step.
__attribute__((target("avx2"))) int PresentKeyedLineAvx2(uint32_t* wr, uint32_t* sr, const uint32_t* vr, int w,
                                                         uint32_t keyPixel) {
  const __m256i rgb = _mm256_set1_epi32(0xFFFFFF), key = _mm256_set1_epi32(static_cast<int>(keyPixel)),
                notOverlay = _mm256_set1_epi32(static_cast<int>(kNotOverlay));
  int x = 0;
  // Runs only while eight whole pixels remain: for w = 21 it does pixels 0 to 15 and returns 16,
  // and the scalar loop does the last five.
  for (; x + 8 <= w; x += 8) {
    // Rows start at multiples of the picture width, not at 32-byte boundaries, hence the unaligned
    // loads and stores.
    const __m256i wv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(wr + x));
    const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sr + x));
    const __m256i vv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(vr + x));
    const __m256i here = _mm256_and_si256(wv, rgb);
    // Each comparison gives a lane of all ones or all zeros, so the byte-wise blends below pick
    // whole pixels.
    const __m256i take = _mm256_or_si256(_mm256_cmpeq_epi32(here, key), _mm256_cmpeq_epi32(here, sv));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(wr + x), _mm256_blendv_epi8(wv, vv, take));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(sr + x),
                        _mm256_blendv_epi8(notOverlay, _mm256_and_si256(vv, rgb), take));
  }
  return x;
}
#endif

// The scalar version starts where the wide one stopped; without AVX2 x stays 0 and it does the
// whole line.
void PresentKeyedLine(uint32_t* wr, uint32_t* sr, const uint32_t* vr, int w, uint32_t keyPixel) {
  int x = 0;
#if defined(__x86_64__) && defined(__GNUC__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) x = PresentKeyedLineAvx2(wr, sr, vr, w, keyPixel);
#endif
  PresentKeyedLineFrom(wr, sr, vr, x, w, keyPixel);
}

// The render size of the main monitor's output; its video area's size when
// the engine gives none.
SIZE MonitorRenderSize() {
  SIZE size{0, 0};
  if (VideoOutputDeviceData* record = CreateMonitorOutputDeviceData(shell::GetActiveProjekt(), false, false)) {
    size = record->renderSize;
    // The size is copied out before this, as the record must not be read after its release.
    VideoEngineReleaseOutputDevice(record);
  }
  if (size.cx <= 0 || size.cy <= 0) {
    const MonitorGeometry& g = GetMonitorGeometry();
    size = SIZE{g.videoWidth, g.videoHeight};
  }
  return size;
}

// With -1.0 for no movie, CheckAspectRatio sees no change and PlacedDestination fills the whole
// destination.
double ActiveMovieAspect() {
  ProjektInfo* movie = shell::GetActiveProjekt();
  return movie ? GetProjectAspectRatio(movie) : -1.0;
}

// YV12 has a full luma plane and two chroma planes of half the width, rounded down, and half the
// height, rounded up. At 720 x 576 that is 414720 + 2 * 103680 = 622080 bytes. The plane offsets
// in CopySurface and Present must use the same rounding.
size_t SurfaceBytes(int type, SIZE s) {
  const size_t w = static_cast<size_t>(std::max<LONG>(s.cx, 0)), h = static_cast<size_t>(std::max<LONG>(s.cy, 0));
  switch (type) {
    case DDW_TYPE_OVERLAY_YUY2: return Yuy2Stride(s.cx) * h;
    case DDW_TYPE_OVERLAY_YV12: return w * h + 2 * ((w / 2) * ((h + 1) / 2));
    default: return LpbiStride(s.cx, 24) * h;
  }
}

// The positive biHeight declares the rows bottom-up, which is the order kept for the 24-bit
// pictures in m_Pixels and m_Rgb.
BITMAPINFO Header24(SIZE s) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = s.cx;
  info.bmiHeader.biHeight = s.cy;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(LpbiStride(s.cx, 24) * static_cast<uint64_t>(s.cy));
  return info;
}

#if defined(__x86_64__)
bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

// Four pixels a step, each from a 16-byte load of which 12 bytes are used:
// it stops while 16 bytes are still inside the row's pixels. Returns the
// pixels done.
__attribute__((target("ssse3"))) LONG Row24ToBgrxSsse3(const BYTE* in, uint32_t* to, LONG width) {
  // An index of -1 makes the shuffle write a zero byte, which the OR with alpha then turns into
  // 0xFF.
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  LONG x = 0;
  // A 16-byte load covers five pixels and one byte more, so six must remain. For width 10 it runs
  // at x = 0 and x = 4 and returns 8.
  for (; x + 6 <= width; x += 4, in += 12) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_or_si128(_mm_shuffle_epi8(v, spread), alpha));
  }
  return x;
}
#endif

// A bottom-up RGB24 picture into top-down 32-bit rows.
void Rgb24ToBgrx(const BYTE* rgb, LONG width, LONG height, BYTE* out, size_t pitch) {
  const size_t stride = LpbiStride(width, 24);
  for (LONG y = 0; y < height; ++y) {
    // The last stored row is the top line. Present passes one row at a time with height 1, and
    // then this is rgb itself.
    const BYTE* in = rgb + stride * static_cast<size_t>(height - 1 - y);
    auto* to = reinterpret_cast<uint32_t*>(out + pitch * static_cast<size_t>(y));
    LONG x = 0;
#if defined(__x86_64__)
    if (HasSsse3()) {
      x = Row24ToBgrxSsse3(in, to, width);
      in += static_cast<size_t>(x) * 3;
    }
#endif
    // Continues after the SSSE3 loop, or does the row from its start without it. The shifts below
    // depend on the byte order, hence the condition.
    if constexpr (std::endian::native == std::endian::little) {
      // Four pixels from three words: B0G0R0B1 G1R1B2G2 R2B3G3R3.
      for (; x + 4 <= width; x += 4, in += 12) {
        uint32_t a, b, c;
        std::memcpy(&a, in, 4);
        std::memcpy(&b, in + 4, 4);
        std::memcpy(&c, in + 8, 4);
        to[x] = 0xFF000000u | (a & 0xFFFFFFu);
        // This pixel straddles two words: a = 0x44332211 and b = 0x88776655 give 0xFF665544.
        to[x + 1] = 0xFF000000u | (a >> 24) | ((b & 0xFFFFu) << 8);
        to[x + 2] = 0xFF000000u | (b >> 16) | ((c & 0xFFu) << 16);
        to[x + 3] = 0xFF000000u | (c >> 8);
      }
    }
    // Takes the up to three pixels left over, or the whole row on a big-endian machine.
    for (; x < width; ++x, in += 3)
      to[x] = 0xFF000000u | (uint32_t(in[2]) << 16) | (uint32_t(in[1]) << 8) | in[0];
  }
}

}  // namespace

// The program-wide output type is the setting "VideoOptimizationMode" itself:
// it comes with the settings read at start-up and goes back with the settings
// written at exit. The display threads read it while the user interface may
// change it.
LONG GetVideoOutputType() { return std::atomic_ref<int32_t>(ProgramSettings.VideoOptimizationMode).load(); }
// Storing the type rebuilds no surface by itself; a window catches up when
// RecreateIfOutputTypeChanged is called for it.
void SetVideoOutputType(LONG type) { std::atomic_ref<int32_t>(ProgramSettings.VideoOptimizationMode).store(type); }

// Only type 1 depends on a second setting. Any value other than 1 and 2, including the -1 stored
// after a failed video mode, means that no surface is wanted.
int SurfaceTypeOfOutputType(LONG type) {
  if (type == 1) return ProgramSettings.VideoOutput == 1 ? DDW_TYPE_PRIMARY : DDW_TYPE_OFFSCREEN;
  if (type == 2) return DDW_TYPE_OVERLAY_YUY2;
  return DDW_TYPE_NONE;
}

// The old mode is released before the new one is made. On failure the output type becomes -1, so
// windows that follow it ask for no surface.
bool CreateStandardVideoMode() {
  ReleaseActiveVideoMode();
  if (RecreateActiveVideoMode(0) >= 0) return true;
  TraceLog("%s(%ld) ERROR: Cannot create standard video mode!\n", kFile, static_cast<long>(__LINE__));
  SetVideoOutputType(-1);
  return false;
}

CDirectDrawWindow::~CDirectDrawWindow() { Destroy(); }

// Takes m_PresentLock so that the bitmap cannot vanish while Present draws with it. The bits
// belong to the bitmap and go with it, so their pointer is cleared too, and the zero size makes
// the next Present create a new one.
void CDirectDrawWindow::FreeWindowPicture() {
  std::lock_guard<std::mutex> hold(m_PresentLock);
  if (m_hWindowPicture) DeleteObject(m_hWindowPicture);
  m_hWindowPicture = nullptr;
  m_pWindowBits = nullptr;
  m_PresentSize = SIZE{0, 0};
}

// A type of -1 follows the program-wide output type, and a null window means the main monitor's
// own output. Returns 0 on success. A failed call still stores the target and the requested size,
// so that Recreate can repeat the request later.
LONG CDirectDrawWindow::Create(int type, HWND window, SIZE renderSize) {
  const bool follow = type == -1;
  if (type == -1) type = SurfaceTypeOfOutputType(GetVideoOutputType());
  const bool noWindow = window == nullptr;
  HWND shown = window;
  if (noWindow) {
    // The main monitor's own output goes into the monitor's window.
    CGraphics* monitor = GetVideoMonitor();
    shown = monitor ? monitor->m_hWnd : nullptr;
  }
  const bool known = type == DDW_TYPE_PRIMARY || type == DDW_TYPE_OFFSCREEN || IsOverlaySurfaceType(type);
  // "SimNoDD" makes every surface fail, as on a machine without them.
  const bool simulatedFailure = known && shown && GetPrivateProfileInt("SPECIAL", "SimNoDD", 0, kProgramIniName) != 0;
  if (!known || !shown || simulatedFailure) {
    // Destroy comes first because it clears the follow flag, which is set again below for a later
    // retry.
    Destroy();
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    m_bNoWindow = noWindow;
    m_hTarget = window;
    m_Requested = renderSize;
    // IsOutputSize retries a failed creation only on this thread.
    m_nCreatingThread = GetCurrentThreadId();
    // No surface type is no failure: no surface is wanted now.
    m_bFollowOutputType = type != DDW_TYPE_NONE;
    return simulatedFailure ? E_FAIL : DDW_E_NOT_CREATED;
  }
  SIZE render = renderSize;
  RECT client{0, 0, 0, 0};
  POINT origin{0, 0};
  GetClientRect(shown, &client);
  ClientToScreen(shown, &origin);
  if (noWindow) {
    // At the render size of the monitor's output, over its video area.
    if (render.cx <= 0 || render.cy <= 0) render = MonitorRenderSize();
    client = GetVideoMonitor()->GetVideoRect();
  }
  {
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    // The whole description changes under one hold of the lock, so a display thread sees either
    // the old surface or the new one, not a mixture.
    m_nType = type;
    m_hTarget = window;
    m_Requested = renderSize;
    m_bFollowOutputType = follow;
    m_bNoWindow = noWindow;
    m_bFullScreen = noWindow && ProgramSettings.VideoMonitorMaximized == 1;
    m_bStretch = noWindow && ProgramSettings.DDrawStretchForMaximized != 0;
    m_nCreatingThread = GetCurrentThreadId();
    if (noWindow) {
      m_bKeepAspect = ProgramSettings.KeepAspRatioForVideoMonitor != 0;
      m_dAspect = -1.0;
    }
    m_rcDest = client;
    // An overlay keeps the render size and is scaled when presented: a 1280 x 720 render in a 640
    // x 360 window gets a 1280 x 720 surface. A blit surface starts at the destination's size and
    // later takes the size of each frame.
    m_Surface = IsOverlaySurfaceType(type) && render.cx > 0 && render.cy > 0
                    ? render
                    : SIZE{client.right - client.left, client.bottom - client.top};
    // An empty client area falls back to the render size, with each side at least 1, so 0 x 0 for
    // both gives a 1 x 1 surface.
    if (m_Surface.cx <= 0 || m_Surface.cy <= 0) m_Surface = SIZE{std::max<LONG>(render.cx, 1),
                                                                  std::max<LONG>(render.cy, 1)};
    m_Source = render.cx > 0 && render.cy > 0 ? render : m_Surface;
    // A new surface starts black.
    m_Pixels.assign(SurfaceBytes(type, m_Surface), 0);
    // Needs the type and buffer set above, because zero bytes are black in RGB but not in YUV.
    FillBlack();
    m_bOverlayShown = false;
    m_bKeyPainted = false;
    m_ptScreen = origin;
    // MoveTo compares against this display to tell whether the surface has to be made again.
    m_hMonitor = MonitorFromWindow(shown, MONITOR_DEFAULTTONEAREST);
    if (m_bFullScreen) m_rcDest = FullScreenDestination(shown);
  }
  // The stages of painting are timed anew for each surface.
  for (CStopWatch* stage : {PT_DDStretch, PT_DDColorConv, PT_DDLock, PT_DDTransfer, PT_DDMakeVisible})
    if (stage) stage->Reset();
  AttachWindow(shown);
  if (IsOverlaySurfaceType(type)) {
    // The monitor's own overlay is placed for the movie's proportions.
    if (noWindow) SetAspectRatio(ActiveMovieAspect(), m_bKeepAspect);
    ShowOverlay();
  }
  return 0;
}

// Passes -1, so the output type is read afresh even if the surface was first created with an
// explicit type. The request is copied out under the lock, and Create runs after its release.
LONG CDirectDrawWindow::Recreate() {
  HWND target;
  SIZE requested;
  {
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    target = m_bNoWindow ? nullptr : m_hTarget;
    requested = m_Requested;
  }
  return Create(-1, target, requested);
}

// Compares the resulting surface types, not the settings: a change from 0 to -1 means no surface
// both times and does nothing. Returns 0 for no change or success.
LONG CDirectDrawWindow::RecreateIfOutputTypeChanged() {
  if (SurfaceTypeOfOutputType(GetVideoOutputType()) == GetType()) return 0;
  return Recreate();
}

// The bitmap is freed before m_Lock is taken. FreeWindowPicture needs m_PresentLock, and Present
// takes m_Lock while holding that one, so the opposite order here could deadlock.
void CDirectDrawWindow::Destroy() {
  AttachWindow(nullptr);
  FreeWindowPicture();
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  // The target, requested size and no-window flag are left as they are, because Recreate reads
  // them.
  m_nType = DDW_TYPE_NONE;
  m_bFollowOutputType = false;
  m_bOverlayShown = false;
  m_bStretch = false;
  m_bFullScreen = false;
  m_Source = SIZE{0, 0};
  m_hMonitor = nullptr;
  m_Pixels.clear();
  m_Pixels.shrink_to_fit();
  m_Rgb.clear();
  m_Rgb.shrink_to_fit();
  m_bRgbFrame = false;
}

// Answers from the program-wide setting, not from this window; IsSurfaceReady tells what the
// window really has.
bool CDirectDrawWindow::IsDrawSurfaceReady() {
  return IsOverlaySurfaceType(SurfaceTypeOfOutputType(GetVideoOutputType()));
}

bool CDirectDrawWindow::IsWithoutWindow() const {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  return m_bNoWindow;
}

bool CDirectDrawWindow::FollowsOutputType() const {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  return m_bFollowOutputType;
}

bool CDirectDrawWindow::IsFullScreen() const {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  return m_bFullScreen;
}

SIZE CDirectDrawWindow::GetSourceSize() const {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  return m_Source;
}

// The rectangle must start at 0,0, so one of the right size but shifted does not match. The type
// test matters after Destroy, when an empty rectangle would equal the zero source size.
bool CDirectDrawWindow::SourceRectEquals(const RECT& rect) const {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  return m_nType != DDW_TYPE_NONE && rect.left == 0 && rect.top == 0 && rect.right == m_Source.cx &&
         rect.bottom == m_Source.cy;
}

// Compares sizes only and ignores the position. The call can create the surface as a side effect
// when an earlier attempt failed.
int CDirectDrawWindow::IsOutputSize(const RECT& rect) {
  bool retry;
  {
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    // A window that could not be made tries again when the output type now
    // asks for another surface; windows are made on their own thread only.
    retry = m_nType == DDW_TYPE_NONE && m_bFollowOutputType && GetCurrentThreadId() == m_nCreatingThread;
    if (m_nType == DDW_TYPE_NONE && !retry) return 0;
  }
  // Zero also comes back when the wanted type has not changed, so the surface type is tested once
  // more below.
  if (retry && RecreateIfOutputTypeChanged() != 0) return 0;
  RECT dest;
  {
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    if (m_nType == DDW_TYPE_NONE) return 0;
    dest = m_rcDest;
  }
  // The full-screen output is measured by the monitor's video area.
  if (IsFullScreen() && IsWithoutWindow()) {
    if (CGraphics* monitor = GetVideoMonitor()) dest = monitor->GetVideoRect();
  }
  // Two pixels of difference each way are allowed: 722 x 574 passes for a 720 x 576 destination,
  // 723 x 576 does not.
  const LONG dw = std::labs((rect.right - rect.left) - (dest.right - dest.left));
  const LONG dh = std::labs((rect.bottom - rect.top) - (dest.bottom - dest.top));
  return dw <= 2 && dh <= 2 ? 1 : 0;
}

// Returns 1 when there is nothing to adapt, which includes blit surfaces, windows other than the
// monitor's own output, and an unknown proportion of -1. Otherwise it returns 0, whether or not
// update asks for the change to be applied. Differences under 0.001 count as equal.
int CDirectDrawWindow::CheckAspectRatio(double aspect, bool update) {
  double old;
  {
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    if (!IsOverlaySurfaceType(m_nType) || !m_bNoWindow || !m_bKeepAspect || aspect == -1.0 ||
        std::fabs(aspect - m_dAspect) < 0.001)
      return 1;
    old = m_dAspect;
  }
  if (update) {
    TraceLog("%s(%ld) CDirectDrawWindow::CheckAspectRatio: WARNING detected aspect ratio change from %g to %g - "
             "updating overlay rects ...\n",
             kFile, static_cast<long>(__LINE__), old, aspect);
    SetAspectRatio(aspect, true);
  }
  return 0;
}

bool CDirectDrawWindow::IsCreated() const {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  return m_nType != DDW_TYPE_NONE;
}

int CDirectDrawWindow::GetType() const {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  return m_nType;
}

// True for overlays only: a blit surface counts as created but not as ready here.
bool CDirectDrawWindow::IsSurfaceReady() const {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  return IsOverlaySurfaceType(m_nType);
}

POINT CDirectDrawWindow::GetScreenPosition() const {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  return m_ptScreen;
}

HMONITOR CDirectDrawWindow::GetDisplay() const {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  return m_hMonitor;
}

// On the same display only the position is recorded. On another one the surface is created anew,
// with the old surface size passed as its render size.
LONG CDirectDrawWindow::MoveTo(LONG x, LONG y) {
  int type;
  SIZE surface;
  RECT dest;
  {
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    if (m_nType == DDW_TYPE_NONE) return DDW_E_MOVE_NOT_CREATED;
    if (!m_hWnd || MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST) == m_hMonitor) {
      // After a real move the pixels remembered as shown may no longer match the window, so the
      // next present starts again from the key colour.
      if (m_ptScreen.x != x || m_ptScreen.y != y) m_bKeyPainted = false;
      m_ptScreen = POINT{x, y};
      return 0;
    }
    type = m_nType;
    surface = m_Surface;
    dest = m_rcDest;
  }
  // Surfaces belong to the display they were made on.
  HWND window;
  {
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    window = m_bNoWindow ? nullptr : m_hTarget;
  }
  const LONG result = Create(type, window, surface);
  if (result != 0) return result;
  // Create has set the destination to the client area or the monitor's video area, so the former
  // one is put back.
  SetDestination(dest);
  return PaintBlack();
}

// Takes 24-bit RGB for any surface, but YUV only in the overlay's own format; any other frame
// gives DDW_E_CONVERSION. The buffers change under m_Lock, and the present is requested after its
// release.
LONG CDirectDrawWindow::PaintFrame(const BITMAPINFOHEADER* frame) {
  if (!frame) return E_POINTER;
  RECT area;
  {
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    if (m_nType == DDW_TYPE_NONE) return DDW_E_NOT_CREATED;
    // The pixels must follow the header directly, with no colour table between them.
    const BYTE* pixels = reinterpret_cast<const BYTE*>(frame + 1);
    if (frame->biCompression == BI_RGB && frame->biBitCount == 24) {
      if (!IsOverlaySurfaceType(m_nType) || m_nType == DDW_TYPE_OVERLAY_RGB) {
        // The blit surface takes the frame's size; it is stretched into the
        // destination when presented.
        PerfStage stage(&PT_DDTransfer);
        m_Surface = SIZE{frame->biWidth, static_cast<LONG>(std::labs(frame->biHeight))};
        m_Pixels.resize(SurfaceBytes(m_nType, m_Surface));
        BITMAPINFO info = Header24(m_Surface);
        const size_t stride = LpbiStride(m_Surface.cx, 24);
        for (LONG y = 0; y < m_Surface.cy; ++y) {
          // A negative height means top-down rows, which are turned over here: at height 576, row
          // 0 is read from source row 575.
          const LONG from = frame->biHeight < 0 ? m_Surface.cy - 1 - y : y;
          // Whole strides are copied, so the frame's rows must have the same padding as LpbiStride
          // gives.
          std::memcpy(m_Pixels.data() + stride * y, pixels + stride * from, stride);
        }
        (void)info;
      } else {
        // The window's picture takes RGB: an RGB frame is kept as it is, at
        // the surface's size (a frame of another size is stretched to it),
        // and shown without going through the surface's YUV.
        m_StretchHeader = Header24(m_Surface).bmiHeader;
        m_Rgb.resize(m_StretchHeader.biSizeImage);
        if (frame->biWidth != m_Surface.cx || std::labs(frame->biHeight) != m_Surface.cy) {
          PerfStage stage(&PT_DDStretch);
          if (!VekStretch2(&m_StretchHeader, m_Rgb.data(), RECT{0, 0, m_Surface.cx, m_Surface.cy}, frame, pixels,
                           RECT{0, 0, frame->biWidth, static_cast<LONG>(std::labs(frame->biHeight))}, 0)) {
            // The stretch may have left m_Rgb half written, so presents go back to the surface's
            // own pixels.
            m_bRgbFrame = false;
            return DDW_E_STRETCH;
          }
        } else {
          PerfStage stage(&PT_DDTransfer);
          const size_t stride = LpbiStride(m_Surface.cx, 24);
          for (LONG y = 0; y < m_Surface.cy; ++y) {
            const LONG from = frame->biHeight < 0 ? m_Surface.cy - 1 - y : y;
            std::memcpy(m_Rgb.data() + stride * y, pixels + stride * from, stride);
          }
        }
        // While this is set, m_Rgb is shown and m_Pixels may hold an older picture. A YUV frame or
        // FillBlack clears it.
        m_bRgbFrame = true;
      }
    } else if ((frame->biCompression == MAKEFOURCC('Y', 'U', 'Y', '2') && m_nType == DDW_TYPE_OVERLAY_YUY2) ||
               (frame->biCompression == MAKEFOURCC('Y', 'V', '1', '2') && m_nType == DDW_TYPE_OVERLAY_YV12)) {
      // A YUV frame of the surface's format is transferred as it is; one of
      // another size cannot be stretched and goes in unstretched.
      if (frame->biWidth != m_Surface.cx || std::labs(frame->biHeight) != m_Surface.cy) {
        // A FourCC keeps its first letter in the lowest byte, so rising shifts print it in reading
        // order.
        const DWORD c = frame->biCompression;
        TraceLog("%s(%ld) CDirectDrawWindow::StretchImageToSurfaceRect: WARNING unable to stretch non RGB bitmap ( "
                 "biCompression = BI_%c%c%c%c )\n",
                 kFile, static_cast<long>(__LINE__), static_cast<char>(c), static_cast<char>(c >> 8),
                 static_cast<char>(c >> 16), static_cast<char>(c >> 24));
      }
      PerfStage stage(&PT_DDTransfer);
      // Bounded by both sizes: a longer frame is cut off, and after a shorter one the rest of the
      // surface keeps its old bytes.
      const size_t bytes = std::min(m_Pixels.size(), static_cast<size_t>(frame->biSizeImage));
      std::memcpy(m_Pixels.data(), pixels, bytes);
      m_bRgbFrame = false;
    } else {
      return DDW_E_CONVERSION;
    }
    // Debugging: converted frames carry a white band at their start.
    if (ProgramSettings.DebugMarkFrames & 0x2) {
      if (m_bRgbFrame && IsOverlaySurfaceType(m_nType)) {
        // The overlay's band is its top ten lines, the last ones of a
        // bottom-up picture.
        const size_t band = std::min(m_Rgb.size(), LpbiStride(m_Surface.cx, 24) * 10);
        // A picture of fewer than ten lines is filled completely.
        std::fill(m_Rgb.end() - static_cast<long>(band), m_Rgb.end(), BYTE{255});
      } else {
        std::fill_n(m_Pixels.begin(), std::min(m_Pixels.size(), static_cast<size_t>(m_Surface.cx) * 20), BYTE{255});
      }
    }
    // A frame brings back an overlay that drawing over the window hid.
    if (IsOverlaySurfaceType(m_nType) && !m_bOverlayShown) ShowOverlay();
    area = PlacedDestination();
  }
  PerfStage stage(&PT_DDMakeVisible);
  // m_Lock is released by now. Presenting takes m_PresentLock before m_Lock, and holding m_Lock
  // here would reverse that order.
  PresentOrInvalidate(&area);
  return 0;
}

// The caller must hold m_Lock. Black in video-range YUV is luma 16 with both chroma values at 128;
// all zeros would show as green.
void CDirectDrawWindow::FillBlack() {
  m_bRgbFrame = false;
  if (m_nType == DDW_TYPE_OVERLAY_YUY2) {
    // YUY2 alternates luma and chroma bytes, so even positions are Y and odd ones are U or V.
    for (size_t i = 0; i + 1 < m_Pixels.size(); i += 2) {
      m_Pixels[i] = 16;
      m_Pixels[i + 1] = 128;
    }
  } else if (m_nType == DDW_TYPE_OVERLAY_YV12) {
    const size_t ySize = std::min(m_Pixels.size(), static_cast<size_t>(m_Surface.cx) * m_Surface.cy);
    std::fill(m_Pixels.begin(), m_Pixels.begin() + static_cast<long>(ySize), 16);
    std::fill(m_Pixels.begin() + static_cast<long>(ySize), m_Pixels.end(), 128);
  } else {
    std::fill(m_Pixels.begin(), m_Pixels.end(), 0);
  }
}

// Unlike PaintFrame, this does not bring back a hidden overlay; Present then draws nothing.
LONG CDirectDrawWindow::PaintBlack() {
  RECT area;
  {
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    if (m_nType == DDW_TYPE_NONE) return DDW_E_NOT_CREATED;
    FillBlack();
    area = PlacedDestination();
  }
  PresentOrInvalidate(&area);
  return 0;
}

// Dropping the key mark makes the next present fill the area with the key colour, so the video
// also returns where something was drawn over it. The lock is recursive because callers such as
// PaintFrame already hold it.
void CDirectDrawWindow::ShowOverlay() {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  m_bOverlayShown = true;
  m_bKeyPainted = false;
}

void CDirectDrawWindow::ShowOverlayAndPaint(bool paint) {
  {
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    ShowOverlay();
  }
  if (paint) PaintBlack();
}

// Nothing is erased here; later presents just skip the overlay until it is shown again, which the
// next painted frame does.
void CDirectDrawWindow::ForgetOverlayShown() {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  m_bOverlayShown = false;
}

bool CDirectDrawWindow::IsOverlayShown() const {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  return m_bOverlayShown;
}

// Full-screen monitor output ignores the given rectangle and works out its own place.
void CDirectDrawWindow::SetDestination(const RECT& dest) {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  const RECT placed = m_bNoWindow && m_bFullScreen ? FullScreenDestination(m_hWnd) : dest;
  if (!EqualRect(&placed, &m_rcDest)) m_bKeyPainted = false;
  m_rcDest = placed;
}

// The picture's place on the full-screen monitor, in client coordinates of
// the monitor's window.
RECT CDirectDrawWindow::FullScreenDestination(HWND window) const {
  RECT r = ComputeFullScreenVideoRect(RECT{0, 0, 0, 0}, m_bWithControls, m_bStretch);
  // A RECT is passed as two points, and the null source window stands for screen coordinates.
  // Without a window the result stays in screen coordinates.
  if (window) ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

RECT CDirectDrawWindow::GetDestination() const {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  return m_rcDest;
}

// m_rcDest is not touched: PlacedDestination fits the picture into it anew on each call. The key
// mark is dropped because the fitted area may have moved.
void CDirectDrawWindow::SetAspectRatio(double aspect, bool keepAspect) {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  m_dAspect = aspect;
  m_bKeepAspect = keepAspect;
  m_bKeyPainted = false;
}

// The caller must hold m_Lock. An unknown proportion or an empty destination gives m_rcDest
// unchanged, which also avoids dividing by zero.
RECT CDirectDrawWindow::PlacedDestination() const {
  RECT d = m_rcDest;
  const LONG w = d.right - d.left, h = d.bottom - d.top;
  // Only an overlay is placed for the picture's proportions: a blit surface
  // holds a frame already fitted to them and fills the destination.
  if (!IsOverlaySurfaceType(m_nType) || !m_bKeepAspect || m_dAspect <= 0 || w <= 0 || h <= 0) return d;
  // Too wide, so bars go left and right: 1000 x 500 at 1.6 gives a width of 800, from 100 to 900.
  // Adding 0.5 rounds to the nearest pixel.
  if (static_cast<double>(w) / h > m_dAspect) {
    const LONG fitted = static_cast<LONG>(h * m_dAspect + 0.5);
    d.left += (w - fitted) / 2;
    d.right = d.left + fitted;
  } else {
    // Too tall, so bars go above and below: 800 x 600 at 1.6 gives a height of 500, from 50 to
    // 550.
    const LONG fitted = static_cast<LONG>(w / m_dAspect + 0.5);
    d.top += (h - fitted) / 2;
    d.bottom = d.top + fitted;
  }
  return d;
}

// Delivers the current picture as bottom-up 24-bit RGB whatever the surface format, and returns
// false without a surface.
bool CDirectDrawWindow::CopySurface(std::vector<uint8_t>* bytes, BITMAPINFOHEADER* header) const {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  if (m_nType == DDW_TYPE_NONE || !bytes || !header || m_Surface.cx <= 0 || m_Surface.cy <= 0) return false;
  *header = Header24(m_Surface).bmiHeader;
  bytes->assign(header->biSizeImage, 0);
  // Tested before the YUV formats, because m_Pixels does not hold the current picture while an RGB
  // frame is kept.
  if (m_bRgbFrame && IsOverlaySurfaceType(m_nType)) {
    std::memcpy(bytes->data(), m_Rgb.data(), std::min(bytes->size(), m_Rgb.size()));
    return true;
  }
  if (m_nType == DDW_TYPE_OVERLAY_YUY2) return ConvertYuy2ToLpbi24(m_Pixels.data(), header, bytes->data());
  if (m_nType == DDW_TYPE_OVERLAY_YV12) {
    const size_t ySize = static_cast<size_t>(m_Surface.cx) * m_Surface.cy;
    const BYTE* y = m_Pixels.data();
    // YV12 stores V before U. At 720 x 576 the V plane starts at byte 414720 and the U plane at
    // 518400.
    const BYTE* v = y + ySize;
    const BYTE* u = v + (m_Surface.cx / 2) * ((m_Surface.cy + 1) / 2);
    return ConvertYv12ToLpbi24(y, v, u, m_Surface.cx, header, bytes->data());
  }
  std::memcpy(bytes->data(), m_Pixels.data(), std::min(bytes->size(), m_Pixels.size()));
  return true;
}

// A repaint may have wiped out the key colour. Without this, Present would take the new window
// contents for drawing over the video and keep them.
void CDirectDrawWindow::WindowRepainted() {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  m_bKeyPainted = false;
}

// A blit surface is simply stretched into the window. For an overlay the window's pixels are read
// back, those showing the key or the last video pixel are replaced, and the result is written
// back. m_Lock is taken in short spells, so the state can change between them.
void CDirectDrawWindow::Present(HDC dc) {
  std::vector<uint8_t> picture;
  BITMAPINFOHEADER header{};
  RECT d;
  bool overlay;
  bool paintKey = false;
  {
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    overlay = IsOverlaySurfaceType(m_nType);
    if (overlay && !m_bOverlayShown) return;
    d = PlacedDestination();
    if (overlay && !m_bKeyPainted) {
      paintKey = true;
      // Marked before the painting is done, so that a reset arriving in the meantime is not
      // overwritten and takes effect at the next present.
      m_bKeyPainted = true;
    }
  }
  if (!dc || d.right <= d.left || d.bottom <= d.top) return;
  const int w = d.right - d.left, h = d.bottom - d.top;
  bool direct = false;
  {
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    // When the sizes match, the 24-bit copy and the stretch are both skipped. A
    // DDW_TYPE_OVERLAY_RGB surface still goes through CopySurface.
    direct = overlay && m_nType != DDW_TYPE_OVERLAY_RGB && m_Surface.cx == w && m_Surface.cy == h;
  }
  if (!direct && !CopySurface(&picture, &header)) return;
  BITMAPINFO info{};
  info.bmiHeader = header;
  if (!overlay) {
    SetStretchBltMode(dc, HALFTONE);
    StretchDIBits(dc, d.left, d.top, w, h, 0, 0, header.biWidth, header.biHeight, picture.data(), &info,
                  DIB_RGB_COLORS, SRCCOPY);
    return;
  }
  if (paintKey) {
    HBRUSH key = CreateSolidBrush(DDW_COLOUR_KEY);
    FillRect(dc, &d, key);
    DeleteObject(key);
  }
  // The overlay shows through the key colour only: what the window drew
  // over the video area since the key was painted stays.
  HDC memory = CreateCompatibleDC(dc);
  BITMAPINFO top{};
  top.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  top.bmiHeader.biWidth = w;
  // The negative height makes the rows top-down, so row y starts at pixel w * y; at 32 bits a
  // pixel there is no padding.
  top.bmiHeader.biHeight = -h;
  top.bmiHeader.biPlanes = 1;
  top.bmiHeader.biBitCount = 32;
  // An RGB frame at the destination's size is converted line by line as
  // it goes into the window's picture; anything else is prepared whole first.
  bool rgbDirect;
  {
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    rgbDirect = direct && m_bRgbFrame;
  }
  // Held to the end of the function, since the cached bitmap stays in use until the device context
  // lets go of it.
  std::lock_guard<std::mutex> keepPictures(m_PresentLock);
  // The bitmap is kept from one present to the next and made again only when the size changes.
  if (!m_hWindowPicture || m_PresentSize.cx != w || m_PresentSize.cy != h) {
    if (m_hWindowPicture) DeleteObject(m_hWindowPicture);
    m_pWindowBits = nullptr;
    m_hWindowPicture = memory ? CreateDIBSection(memory, &top, DIB_RGB_COLORS, &m_pWindowBits, nullptr, 0) : nullptr;
    m_PresentSize = m_hWindowPicture && m_pWindowBits ? SIZE{w, h} : SIZE{0, 0};
  }
  HBITMAP windowPicture = m_hWindowPicture;
  void* windowBits = m_pWindowBits;
  void* videoBits = nullptr;
  HBITMAP videoPicture = rgbDirect ? nullptr : CreateDIBSection(memory, &top, DIB_RGB_COLORS, &videoBits, nullptr, 0);
  if (memory && windowPicture && windowBits && (rgbDirect || (videoPicture && videoBits))) {
    HGDIOBJ old = SelectObject(memory, windowPicture);
    // Reads back what the window shows now, so that drawing over the video can be told from the
    // video itself.
    BitBlt(memory, 0, 0, w, h, dc, d.left, d.top, SRCCOPY);
    if (!rgbDirect) {
      SelectObject(memory, videoPicture);
      if (direct) {
        // The surface has the destination's size: its YUV goes straight
        // into the picture, without a stretch.
        std::lock_guard<std::recursive_mutex> hold(m_Lock);
        const size_t ySize = static_cast<size_t>(m_Surface.cx) * m_Surface.cy;
        if (m_nType == DDW_TYPE_OVERLAY_YUY2)
          ConvertYuy2ToBgrx(m_Pixels.data(), w, h, static_cast<BYTE*>(videoBits), static_cast<size_t>(w) * 4);
        else
          ConvertYv12ToBgrx(m_Pixels.data(), m_Pixels.data() + ySize,
                            m_Pixels.data() + ySize + (m_Surface.cx / 2) * ((m_Surface.cy + 1) / 2), w, h,
                            static_cast<BYTE*>(videoBits), static_cast<size_t>(w) * 4);
      } else {
        SetStretchBltMode(memory, HALFTONE);
        StretchDIBits(memory, 0, 0, w, h, 0, 0, header.biWidth, header.biHeight, picture.data(), &info,
                      DIB_RGB_COLORS, SRCCOPY);
      }
    }
    // GDI may still have queued drawing for these bitmaps; it must finish before their bits are
    // touched directly.
    GdiFlush();
    auto* win = static_cast<uint32_t*>(windowBits);
    const auto* vid = static_cast<const uint32_t*>(videoBits);
    // A COLORREF has red in its lowest byte, while the bitmap's pixel has blue there: RGB(1, 2, 3)
    // is 0x030201 as a COLORREF and 0x010203 here.
    const uint32_t keyPixel = (GetRValue(DDW_COLOUR_KEY) << 16) | (GetGValue(DDW_COLOUR_KEY) << 8) |
                              GetBValue(DDW_COLOUR_KEY);
    const size_t n = static_cast<size_t>(w) * h;
    // m_Shown: the overlay's pixel where it showed, kNotOverlay elsewhere.
    bool drawn = true;
    {
      std::lock_guard<std::recursive_mutex> hold(m_Lock);
      const size_t stride = LpbiStride(w, 24);
      // The frame may have gone since it was looked at: this picture is
      // then left to the next present.
      if (rgbDirect && (!m_bRgbFrame || m_Surface.cx != w || m_Surface.cy != h || m_Rgb.size() < stride * h))
        drawn = false;
      if (drawn) {
        // The remembered pixels count only for the same rectangle and size, and not after the key
        // was just painted. Otherwise they are all reset, and only the key colour lets video in.
        const bool haveShown = !paintKey && EqualRect(&m_rcShown, &d) && m_Shown.size() == n;
        if (!haveShown) m_Shown.assign(n, kNotOverlay);
        std::vector<uint32_t> line(rgbDirect ? static_cast<size_t>(w) : 0);
        for (int y = 0; y < h; ++y) {
          const size_t at = static_cast<size_t>(w) * y;
          uint32_t* wr = win + at;
          uint32_t* sr = m_Shown.data() + at;
          // An RGB frame has no video surface: its line is converted here.
          const uint32_t* vr = nullptr;
          if (rgbDirect) {
            Rgb24ToBgrx(m_Rgb.data() + stride * static_cast<size_t>(h - 1 - y), w, 1,
                        reinterpret_cast<BYTE*>(line.data()), static_cast<size_t>(w) * 4);
            vr = line.data();
          } else {
            vr = vid + at;
          }
          PresentKeyedLine(wr, sr, vr, w, keyPixel);
        }
        // Recorded under the same lock as m_Shown, as the two are valid only together.
        m_rcShown = d;
      }
    }
    if (drawn) {
      // The video picture may be the one selected at this point, so the merged window picture is
      // selected again before the copy.
      SelectObject(memory, windowPicture);
      BitBlt(dc, d.left, d.top, w, h, memory, 0, 0, SRCCOPY);
    }
    // GDI does not delete a bitmap that is still selected, so the original one goes back in before
    // the clean-up.
    SelectObject(memory, old);
  }
  if (videoPicture) DeleteObject(videoPicture);
  if (memory) DeleteDC(memory);
}
