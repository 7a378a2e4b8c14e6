/*
 * Plays and scrubs one movie or object, rendering on a display thread and painting on the thread
 * that created the player. Requests and playback ticks meet in ThreadMain, which passes a position
 * to ShowVideoAtPosition; the frame is copied into m_Picture and a posted message makes the
 * presenter window paint it. m_StateLock guards the playback state and the pending request,
 * m_PictureLock the copied picture, and the m_bShowing flag lets one caller at a time render. The
 * state lock is not recursive, so methods release it before calling others that take it.
 */
#include "monitor/graphics/CVideo.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>

#include "arranger/geometry/LocalPositions.h"
#include "arranger/geometry/Snapping.h"
#include "core/memory/TypedMemory.h"
#include "formats/services/FormatServices.h"
#include "core/log/Logger.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "monitor/videomode/VideoModeFactory.h"
#include "core/text/TimeFormat.h"
#include "platform/ui/User.h"
#include "platform/win/Time.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "video/engine/EngineServices.h"
#include "video/engine/RenderEntry.h"
#include "video/engine/RenderTypes.h"
#include "video/engine/ThreadedRender.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/geometry/AspectRatio.h"
#include "video/media/MediaReaders.h"
#include "video/pictures/PictureFrame.h"
#include "video/pictures/PictureProjects.h"

namespace {

constexpr const char* kFile = "Graphics";
constexpr UINT kPresentMessage = WM_USER + 0x7A1;
constexpr DWORD kTickMs = 40;
constexpr auto kWindowLockWait = std::chrono::milliseconds(500);

// Runs on the thread that created the presenter window, whenever that thread handles messages, so
// the target's DC is used there and not on the display thread. The user data is set after the
// window is created; messages sent during creation go to DefWindowProc.
LRESULT PresenterProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kPresentMessage) {
    auto* video = reinterpret_cast<CVideo*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    HWND target = reinterpret_cast<HWND>(wParam);
    if (video && IsWindow(target))
      if (HDC dc = GetDC(target)) {
        video->Present(dc);
        ReleaseDC(target, dc);
      }
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

const char* PresenterClass() {
  // The static initialiser registers the class once, even when several players are created.
  static const char* name = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = PresenterProc;
    wc.lpszClassName = "JxVideoPresenter";
    RegisterClass(&wc);
    return "JxVideoPresenter";
  }();
  return name;
}

// Integer fitting of a picture dimension into a window dimension.
LONG FitDimension(LONG picture, LONG window) {
  if (picture == window) return window;
  if (picture <= 0 || window <= 0) return 0;
  // Enlarging uses whole factors: 640 in 1500 gives 640 * 2 = 1280.
  if (window >= picture) return picture * (window / picture);
  // Shrinking starts at the smallest divisor that fits and goes up to one that divides evenly:
  // 1080 in 160 starts at 7, moves to 8 and gives 135. At the latest it ends at d = picture, with
  // a result of 1.
  LONG d = (picture + window - 1) / window;
  while (d < picture && picture % d != 0) ++d;
  return picture / d;
}

}  // namespace

RECT CalcVideoRectInWindow(const RECT& window, SIZE picture, double aspect) {
  const RECT empty{0, 0, 0, 0};
  const LONG ww = window.right - window.left, wh = window.bottom - window.top;
  if (picture.cx <= 0 || picture.cy <= 0 || aspect < 0.1 || aspect > 10 || ww <= 0 || wh <= 0) return empty;
  const double windowAspect = static_cast<double>(ww) / wh;
  if (std::fabs(windowAspect - aspect) < 1e-6) return window;
  // The picture's display size for the aspect: its height kept.
  const LONG displayWidth = static_cast<LONG>(std::lround(picture.cy * aspect));
  const LONG displayHeight = picture.cy;
  LONG w, h;
  // The tighter dimension is fitted in whole steps and the other follows from the aspect. A 1920 ×
  // 1080 picture at 16:9 in a 1000 × 600 window is wider than the window's 1.67, so w = 960 and h
  // = 540, placed at 20, 30.
  if (aspect > windowAspect) {
    w = FitDimension(displayWidth, ww);
    h = std::max<LONG>(1, static_cast<LONG>(std::lround(w / aspect)));
  } else {
    h = FitDimension(displayHeight, wh);
    w = std::max<LONG>(1, static_cast<LONG>(std::lround(h * aspect)));
  }
  RECT r;
  r.left = window.left + (ww - w) / 2;
  r.top = window.top + (wh - h) / 2;
  r.right = r.left + w;
  r.bottom = r.top + h;
  return r;
}

int32_t SamplesPerFrameOfMedia(ProjektInfo* media) {
  const double rate = GetProjectFrameRate(media);
  if (!media || !(rate > 0)) return -1;
  // The division is cut to whole samples: 48000 at 25 frames gives 1920, 44100 at 29.97 gives
  // 1471. A media project without a sample rate counts as 48000.
  return static_cast<int32_t>((media->pi_Periods > 0 ? media->pi_Periods : 48000) / rate);
}

CVideo::CVideo(HWND window, const RECT& rect, ProjektInfo* project, PlayListEntry* object, int32_t start,
               int32_t end)
    : m_hWnd(window), m_rcDest(rect), m_pObject(object), m_pProject(project), m_nStart(start), m_nEnd(end) {
  // These values stay in force when neither a movie nor a source project gives a usable size and
  // aspect: the whole rectangle is then filled at its own proportions.
  m_RenderSize = SIZE{rect.right - rect.left, rect.bottom - rect.top};
  m_dAspect = m_RenderSize.cy > 0 ? static_cast<double>(m_RenderSize.cx) / m_RenderSize.cy : 0.0;
  if (project && project->pi_Type == PROJEKT_MOVIE) m_pMovie = project;
  SIZE candidate{0, 0};
  double aspect = 0;
  if (m_pMovie) {
    candidate = SIZE{m_pMovie->pi_Res[0], m_pMovie->pi_Res[1]};
    aspect = GetProjectAspectRatio(m_pMovie);
  } else if (object && object->ple_SourceProjekt) {
    candidate = SIZE{object->ple_SourceProjekt->pi_Res[0], object->ple_SourceProjekt->pi_Res[1]};
    aspect = GetProjectAspectRatio(object->ple_SourceProjekt);
    m_nDisplayMode = CVIDEO_MODE_OBJECT;
  }
  if (candidate.cx > 0 && candidate.cy > 0 && aspect >= 0.1 && aspect <= 10) {
    m_rcDest = CalcVideoRectInWindow(rect, candidate, aspect);
    m_RenderSize = SIZE{m_rcDest.right - m_rcDest.left, m_rcDest.bottom - m_rcDest.top};
    m_dAspect = aspect;
  }
  // Samples per millisecond turn the playing clock into positions: 44100 a second gives 44.1.
  // Without a project rate the default of 48 remains.
  if (project && project->pi_Periods > 0) m_dSamplesPerMs = project->pi_Periods * 0.001;
  m_nShown = m_nPlayStart = m_nNavigation = start;
  m_hPresenter = CreateWindowEx(0, PresenterClass(), "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (m_hPresenter) SetWindowLongPtr(m_hPresenter, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  if (m_RenderSize.cx > 0 && m_RenderSize.cy > 0) CheckBuffersSize(m_RenderSize.cx, m_RenderSize.cy, kFile, __LINE__);
  // The thread starts last because it reads the sizes, the mode and the presenter handle set
  // above.
  StartThread();
}

CVideo::~CVideo() { Close(); }

void CVideo::Close() {
  // The destructor calls Close again after an explicit one; the flag makes the second call do
  // nothing. It is set before StopPlaying so that stopping does not queue another picture.
  if (m_bClosed) return;
  m_bClosed = true;
  StopPlaying();
  // The thread has to end before the effect copies and the presenter go, since it uses both while
  // rendering. Close belongs on the creating thread, because Windows lets a window be destroyed
  // only by the thread that made it.
  StopThread();
  FreeEffectCopies();
  if (m_hPresenter) {
    DestroyWindow(m_hPresenter);
    m_hPresenter = nullptr;
  }
}

void CVideo::StartThread() {
  m_bStop = false;
  m_bThreadEnded = false;
  m_Thread = std::thread([this] { ThreadMain(); });
}

void CVideo::StopThread() {
  {
    std::lock_guard<std::mutex> hold(m_StateLock);
    // Set under the lock: otherwise the flag could change between the thread's check and its
    // sleep, and the wake-up would be lost.
    m_bStop = true;
  }
  m_Wake.notify_all();
  if (!m_Thread.joinable()) return;
  // A render on the display thread may send to a window of this thread (a
  // title measures its text in its edit control): what it sends is
  // delivered while waiting, or the join would wait for this thread.
  {
    std::unique_lock<std::mutex> hold(m_StateLock);
    while (!m_bThreadEnded) {
      // The lock is released while messages are delivered, as a window procedure run here may ask
      // for the play state, which takes the same lock.
      hold.unlock();
      MSG msg;
      PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
      hold.lock();
      m_Wake.wait_for(hold, std::chrono::milliseconds(5), [this] { return m_bThreadEnded; });
    }
  }
  m_Thread.join();
}

int32_t CVideo::GetPlayState() const {
  std::lock_guard<std::mutex> hold(m_StateLock);
  return m_nState;
}

int32_t CVideo::GetShownPosition() const {
  std::lock_guard<std::mutex> hold(m_StateLock);
  return m_nShown;
}

int64_t CVideo::ThreadRenders() const {
  std::lock_guard<std::mutex> hold(m_StateLock);
  return m_nThreadRenders;
}

// The display thread: wakes every 40 ms while playing, and whenever a
// position is asked for; only the newest position is rendered.
void CVideo::ThreadMain() {
  std::unique_lock<std::mutex> hold(m_StateLock);
  auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTickMs);
  while (!m_bStop) {
    if (m_nState == CVIDEO_PLAYING)
      m_Wake.wait_until(hold, next, [this] { return m_bStop || m_bPosition; });
    else
      m_Wake.wait(hold, [this] { return m_bStop || m_bPosition || m_nState == CVIDEO_PLAYING; });
    if (m_bStop) break;
    int32_t position;
    bool tick = false;
    // A requested position goes before a due tick. The flag is cleared before rendering, so a
    // request that arrives during the render is kept for the next round.
    if (m_bPosition) {
      position = m_nRequested;
      m_bPosition = false;
    } else if (m_nState == CVIDEO_PLAYING && std::chrono::steady_clock::now() >= next) {
      tick = true;
      position = 0;
      next += std::chrono::milliseconds(kTickMs);
      // A slow frame is not caught up: the ticks that passed are dropped.
      const auto now = std::chrono::steady_clock::now();
      // With a tick due at 100 ms and the thread back at 190 ms, next would be 140; it becomes 230
      // instead, and one frame is shown rather than three.
      if (next < now) next = now + std::chrono::milliseconds(kTickMs);
    } else {
      if (m_nState != CVIDEO_PLAYING) next = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTickMs);
      continue;
    }
    // Rendering runs without the state lock, so the user interface can pause, stop or ask for
    // another position meanwhile.
    hold.unlock();
    if (tick) position = NextPlayPosition();
    ShowVideoAtPosition(position, false, 0);
    hold.lock();
    ++m_nThreadRenders;
  }
  m_bThreadEnded = true;
  hold.unlock();
  m_Wake.notify_all();
}

int32_t CVideo::NextPlayPosition() {
  std::unique_lock<std::mutex> hold(m_StateLock);
  // The position comes from the clock and not from a count of frames, so dropped ticks do not slow
  // playback: 500 ms at 48 samples gives the start plus 24000. The unsigned subtraction stays
  // right when timeGetTime wraps.
  const double elapsed = (timeGetTime() - m_nPlayStartTime) * m_dSamplesPerMs;
  const int32_t position = m_nPlayStart + static_cast<int32_t>(elapsed);
  if (position < m_nEnd) return position;
  // The range plays as a loop.
  const int32_t start = m_nPlayStart;
  m_nState = CVIDEO_PLAYING;
  m_nPlayStartTime = timeGetTime();
  m_nPlayStart = start;
  return start;
}

bool CVideo::TakeWindow() {
  std::unique_lock<std::mutex> window(m_WindowLock);
  // A flag with a condition stands for the window, so that waiting can be limited and the mutex is
  // not held through a render. After true the caller must call GiveWindow; after false it must
  // not.
  if (!m_WindowFree.wait_for(window, kWindowLockWait, [this] { return !m_bShowing; })) return false;
  m_bShowing = true;
  return true;
}

void CVideo::GiveWindow() {
  {
    std::lock_guard<std::mutex> window(m_WindowLock);
    m_bShowing = false;
  }
  m_WindowFree.notify_one();
}

BITMAPINFOHEADER* CVideo::ShowVideoAtPosition(int32_t position, bool force, uint32_t flags) {
  if (!TakeWindow()) return nullptr;
  {
    std::lock_guard<std::mutex> hold(m_StateLock);
    // Recorded before rendering, so the shown position moves on even if no frame results.
    // StartPlaying continues from this value.
    m_nShown = position;
  }
  BITMAPINFOHEADER* frame = nullptr;
  // Effect mode queues its picture itself and leaves frame null, so a null result there does not
  // mean that nothing was shown.
  if (m_nDisplayMode == CVIDEO_MODE_EFFECT) {
    ShowEffectFrame(position);
  } else {
    frame = RenderFrame(position, force, (flags & 1) ? 64 : 0);
    if (frame) KeepForPresent(frame);
  }
  UpdatePositionDisplays(position);
  GiveWindow();
  return frame;
}

IJXVideoFrame* CVideo::GetSourceFrame(int32_t position) {
  PlayListEntry* o = m_pObject;
  if (!o) return nullptr;
  // Picture objects are served first, before the test for a media reader. For the others the
  // position goes from the project to the object's local samples and then to milliseconds.
  if (GetPLEPictureObject(o)) return GetPLEPictureSourceFrame(o);
  ProjektInfo* media = o->ple_SourceProjekt;
  if (!media || !media->pi_MediaReader || !(ObjectKind(o) & SF_VIDEO)) return nullptr;
  const ProjectTimeInfo time = GetProjektTimeInfo(media);
  const double ms = ProjectSamplesToMs(&time, CalcLocalPosition(o, position, 1));
  IJXVideoFrame* frame = nullptr;
  // A frame handed out along with an error is released here, so the caller gets either one
  // reference to release or null.
  if (FAILED(GetObjectVideoFrame(o, static_cast<int64_t>(ms), &frame, 0, kFile, __LINE__)) && frame) {
    frame->Release();
    frame = nullptr;
  }
  return frame;
}

void CVideo::FreeEffectCopies() {
  for (BITMAPINFOHEADER** copy : {&m_pEffectSource, &m_pEffectResult}) {
    // The size passed must be the one used for allocating, so m_nEffectCopySize is cleared only
    // after both copies are freed.
    if (*copy) FreeTypedMemory(*copy, static_cast<int32_t>(m_nEffectCopySize), MEMTYPE_VIDEO_MONITOR);
    *copy = nullptr;
  }
  m_nEffectCopySize = 0;
  m_bEffectCopyValid = false;
}

void CVideo::AllocEffectCopies(const BITMAPINFOHEADER& header) {
  FreeEffectCopies();
  BITMAPINFOHEADER measured = header;
  // Added in 64 bits, so a huge image cannot wrap past the block limit check below.
  const uint64_t bytes = uint64_t{GetLpbiImageSize(&measured)} + LPBI_HEADER_SIZE;
  if (bytes > LPBI_MAX_BLOCK) return;
  m_pEffectSource = static_cast<BITMAPINFOHEADER*>(AllocTypedMemory(static_cast<int32_t>(bytes), MEMTYPE_VIDEO_MONITOR));
  m_pEffectResult = static_cast<BITMAPINFOHEADER*>(AllocTypedMemory(static_cast<int32_t>(bytes), MEMTYPE_VIDEO_MONITOR));
  // Stored before the null check: if just one allocation succeeded, FreeEffectCopies needs the
  // size to free it.
  m_nEffectCopySize = static_cast<DWORD>(bytes);
  if (!m_pEffectSource || !m_pEffectResult) {
    FreeEffectCopies();
    return;
  }
  *m_pEffectSource = *m_pEffectResult = header;
}

void CVideo::SetDisplayMode(int32_t mode) {
  if (mode == CVIDEO_MODE_EFFECT) {
    const bool window = TakeWindow();
    if (IJXVideoFrame* frame = GetSourceFrame(m_pObject ? m_pObject->ple_StartZeit : 0)) {
      if (const BITMAPINFOHEADER* colour = frame->GetColorLpbi()) AllocEffectCopies(*colour);
      frame->Release();
    }
    if (window) GiveWindow();
  }
  m_nDisplayMode = mode;
}

// The object's source frame, its effects run on a copy that is then shown;
// the other copy keeps the frame as read.
void CVideo::ShowEffectFrame(int32_t position) {
  if (!m_pObject) return;
  ProjektInfo* project = GetProjektAndTrackOfObject(m_pObject, nullptr);
  IJXVideoFrame* frame = GetSourceFrame(position);
  if (!frame) return;
  const BITMAPINFOHEADER* colour = frame->GetColorLpbi();
  const BYTE* bits = frame->GetColorBits();
  if (colour && bits) {
    BITMAPINFOHEADER measured = *colour;
    const DWORD image = GetLpbiImageSize(&measured);
    BITMAPINFOHEADER source = m_pEffectSource ? *m_pEffectSource : BITMAPINFOHEADER{},
                     result = m_pEffectResult ? *m_pEffectResult : BITMAPINFOHEADER{};
    // The copies are made anew when the image size in bytes changes. Frames of 320 × 240 and 240 ×
    // 320 at 32 bits both need 307200 bytes and share them; the header is copied with each frame,
    // so the dimensions still match.
    if (!m_pEffectSource || GetLpbiImageSize(&source) != image || GetLpbiImageSize(&result) != image)
      AllocEffectCopies(*colour);
    if (m_pEffectSource) {
      const DWORD pixels = std::min<DWORD>(image, m_nEffectCopySize - LPBI_HEADER_SIZE);
      for (BITMAPINFOHEADER* copy : {m_pEffectSource, m_pEffectResult}) {
        *copy = *colour;
        std::memcpy(GetLpbiPixels(copy), bits, pixels);
      }
      m_bEffectCopyValid = true;
      const RECT whole{0, 0, colour->biWidth, std::abs(colour->biHeight)};
      // The mask pass and then the effects change the result copy alone, so GetEffectSourceCopy
      // still gives the untouched frame.
      ApplyColorMaskPass(m_pEffectResult, GetLpbiPixels(m_pEffectResult), m_pObject, project, position, 0);
      ApplyObjectVideoEffects(m_pEffectResult, GetLpbiPixels(m_pEffectResult), nullptr, nullptr, &whole, m_pObject,
                              project, position, false, 0);
      KeepForPresent(m_pEffectResult);
    }
  }
  frame->Release();
}

BITMAPINFOHEADER* CVideo::RenderFrame(int32_t position, bool force, uint32_t options) {
  // With force a frame is rendered even without a window, for callers that want just the returned
  // bitmap.
  if ((!m_hWnd && !force) || m_RenderSize.cx <= 0 || m_RenderSize.cy <= 0) return nullptr;
  // The target starts at 0, 0 because it is the player's own buffer; the offset within the window
  // is added in Present.
  const RECT rect{0, 0, m_RenderSize.cx, m_RenderSize.cy};
  // Rendered into this object without painting: the picture goes to the
  // window on its own thread.
  const uint32_t renderFlags = DRBAA_NO_DEVICE | options;
  if (m_nDisplayMode == CVIDEO_MODE_OBJECT) {
    if (!m_pObject) return nullptr;
    if (!CheckBuffersSize(m_RenderSize.cx, m_RenderSize.cy, kFile, __LINE__)) return nullptr;
    return DrawObjectFrame(m_pObject, position, nullptr, &rect, m_RenderSize, m_dAspect, this, 0, renderFlags);
  }
  if (!m_pMovie) return nullptr;
  return DrawRealTimeBMPandAVIToBuffers(m_pMovie, position, nullptr, &rect, m_RenderSize, m_dAspect, this,
                                        renderFlags);
}

void CVideo::KeepForPresent(const BITMAPINFOHEADER* frame) {
  // The header and pixels are copied as one block, so the pixels must follow the header directly.
  // The absolute height allows for top-down bitmaps, whose biHeight is negative.
  const DWORD image = static_cast<DWORD>(LpbiStride(frame->biWidth, frame->biBitCount) * std::labs(frame->biHeight));
  {
    std::lock_guard<std::mutex> hold(m_PictureLock);
    m_Picture.resize(sizeof(BITMAPINFOHEADER) + image);
    std::memcpy(m_Picture.data(), frame, m_Picture.size());
  }
  // Posting does not wait, so a busy user interface does not hold up rendering. Messages that pile
  // up each paint the newest picture kept.
  if (m_hPresenter) PostMessage(m_hPresenter, kPresentMessage, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CVideo::Present(HDC dc) {
  std::lock_guard<std::mutex> hold(m_PictureLock);
  if (m_Picture.size() < sizeof(BITMAPINFOHEADER) || !dc) return;
  auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(m_Picture.data());
  BITMAPINFO info{};
  info.bmiHeader = *header;
  SetStretchBltMode(dc, HALFTONE);
  StretchDIBits(dc, m_rcDest.left, m_rcDest.top, m_rcDest.right - m_rcDest.left, m_rcDest.bottom - m_rcDest.top, 0, 0,
                header->biWidth, std::labs(header->biHeight), m_Picture.data() + sizeof(BITMAPINFOHEADER), &info,
                DIB_RGB_COLORS, SRCCOPY);
}

// A request that cannot wait: the thread takes it as soon as it can, and the
// caller never waits for it.
int CVideo::ShowVideoAtPositionAsynch(int32_t position) {
  {
    std::lock_guard<std::mutex> hold(m_StateLock);
    if (m_nState == CVIDEO_PLAYING) return 0;
    if (!m_Thread.joinable() || m_bStop) {
      TraceLog("%s(%ld) CVideo::ShowVideoAtPositionAsynch thread not running or queue not created!\n", kFile,
               static_cast<long>(__LINE__));
      return 0;
    }
    // There is one slot and no queue: if 100, 200 and 300 arrive during a render, 300 is rendered
    // next.
    m_nRequested = position;
    m_bPosition = true;
  }
  m_Wake.notify_one();
  return 1;
}

void CVideo::UpdatePositionDisplays(int32_t position) {
  if (!m_hTimeText || !m_pProject) return;
  const ProjectTimeInfo time = GetProjektTimeInfo(m_pProject);
  int32_t h = 0, m = 0, s = 0, f = 0;
  // Except in mode 3 the time counts from the start: with a start of 48000, position 96000 reads
  // one second at 48000 samples a second.
  PositionToHMSF(&time, m_nDisplayMode == 3 ? position : position - m_nStart, &h, &m, &s, &f);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", h, m, s, f);
  DWORD_PTR result = 0;
  // The text window may belong to a thread that is busy or waiting for this one; the timeout
  // limits the wait to 500 ms, where SendMessage could block for good.
  SendMessageTimeout(m_hTimeText, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 500, &result);
}

void CVideo::StartPlaying() {
  {
    std::lock_guard<std::mutex> hold(m_StateLock);
    m_nState = CVIDEO_PLAYING;
    // State, start position and clock change under one lock, so the thread cannot see the playing
    // state with an old start time.
    m_nPlayStart = m_nShown;
    m_nPlayStartTime = timeGetTime();
  }
  m_Wake.notify_one();
}

void CVideo::TogglePlay(int32_t position) {
  if (GetPlayState() != CVIDEO_PLAYING) {
    {
      std::lock_guard<std::mutex> hold(m_StateLock);
      // From a stop the position is brought into the range: 50000 in a range of 0 to 48000 becomes
      // 47999. The inner max keeps the clamp's bounds in order for an empty range. A paused player
      // resumes exactly where it was.
      if (m_nState != CVIDEO_PAUSED) m_nShown = std::clamp(m_nShown, m_nStart, std::max(m_nStart, m_nEnd - 1));
    }
    StartPlaying();
  } else {
    std::lock_guard<std::mutex> hold(m_StateLock);
    m_nState = CVIDEO_PAUSED;
    m_nPlayStartTime = 0;
    m_nNavigation = position;
  }
}

void CVideo::StopPlaying() {
  {
    std::lock_guard<std::mutex> hold(m_StateLock);
    m_nState = CVIDEO_STOPPED;
    m_nShown = m_nStart;
    m_nPlayStartTime = 0;
  }
  // The request comes after the state change, since it would be ignored while playing, and outside
  // the lock, which it takes itself.
  if (!m_bClosed && m_nDisplayMode == CVIDEO_MODE_MOVIE) ShowVideoAtPositionAsynch(m_nStart);
}

void CVideo::Stop() {
  StopPlaying();
  m_nNavigation = std::clamp(m_nNavigation, m_nStart, std::max(m_nStart, m_nEnd - 1));
}

void CVideo::GoToStart() {
  // Playing has to end first, or the request below would be refused.
  if (GetPlayState() == CVIDEO_PLAYING) StopPlaying();
  m_nNavigation = m_nStart;
  ShowVideoAtPositionAsynch(m_nNavigation);
}

int32_t CVideo::Step(int32_t position, int direction) {
  // Without a movie one frame of the country's TV standard.
  double step = 48000.0 / DefaultVideoFrameRate();
  if (m_pObject && (ObjectKind(m_pObject) & SF_VIDEO))
    if (const int32_t frame = SamplesPerFrameOfMedia(m_pObject->ple_SourceProjekt); frame > 0) step = frame;
  // A movie's frame length takes precedence over the object's media, and that over the TV
  // standard.
  if (m_pMovie) step = GetSamplesPerFrame(m_pMovie);
  if (GetPlayState() == CVIDEO_PLAYING) step = (m_nEnd - m_nStart) / 10;
  if (step < 1) step = 1;
  // To the next grid point in the direction; from a grid point one step.
  const double mode = direction > 0 ? 1.0 : 0.0;
  // With a step of 1920, position 2000 goes forward to 3840 and back to 1920; from 1920 itself,
  // forward gives 3840.
  int32_t snapped = RoundToGridInt(position, step, mode);
  if (snapped == position) snapped = RoundToGridInt(position + direction * step, step, 0.5);
  // The last allowed position is one sample before the end, so a step at the edge may stop off the
  // frame grid.
  m_nNavigation = std::clamp(snapped, m_nStart, std::max(m_nStart, m_nEnd - 1));
  ShowVideoAtPositionAsynch(m_nNavigation);
  return m_nNavigation;
}

int32_t CVideo::StepForward(int32_t position) {
  // While playing, stepping changes nothing and returns the last navigation position.
  if (GetPlayState() == CVIDEO_PLAYING) return m_nNavigation;
  return Step(position, 1);
}

int32_t CVideo::StepBackward(int32_t position) {
  if (GetPlayState() == CVIDEO_PLAYING) return m_nNavigation;
  return Step(position, -1);
}

int32_t CVideo::SetPosition(int32_t position) {
  if (GetPlayState() == CVIDEO_PLAYING) return 0;
  // Unlike a step, the position is taken as given, neither snapped to a frame nor clamped to the
  // range.
  m_nNavigation = position;
  ShowVideoAtPositionAsynch(position);
  return position;
}
