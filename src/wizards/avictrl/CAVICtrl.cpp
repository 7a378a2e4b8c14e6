/*
 * Plays a video file in a child window, with a timer that advances a frame counter and a paint
 * handler that fetches and draws the frame the counter names. Open reads the stream's size and
 * length, works out the tick and the draw rectangle, and may start playback itself. Each paint
 * builds a composite from a stored background and the frame's pixels that differ from the key
 * colour, then copies it to the window in one step. The background is either a copy of the
 * parent's pixels, taken while the window is being erased, or a plain fill. Stream, timer and
 * background bitmap belong to the control, and Close gives up all three.
 */
#include "wizards/avictrl/CAVICtrl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formats/video/FfmpegVideoStream.h"
#include "formats/video/VideoStream.h"
#include "platform/gdi/Gdi.h"
#include "platform/media/dshow/DShow.h"
#include "platform/ui/User.h"
#include "video/bitmaps/VideoFrame.h"

namespace {

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// The readers decode through YUV, so the key colour comes back a step or two
// off its value.
bool Near(BYTE value, BYTE key) { return std::abs(static_cast<int>(value) - static_cast<int>(key)) <= 8; }

}  // namespace

CAVICtrl::CAVICtrl() { Reset(); }

CAVICtrl::~CAVICtrl() {
  Close();
  FreeBackground();
}

// Forgets the stream without releasing it, so an open stream must go through Close first, as Open
// does.
void CAVICtrl::Reset() {
  m_needBackground = true;
  m_stream = nullptr;
  m_oldObject = nullptr;
  m_frame = 0;
  m_x = m_y = 0;
  m_running = false;
}

void CAVICtrl::FreeBackground() {
  if (m_backgroundDC) {
    // A bitmap cannot be deleted while it is selected into a DC, so the DC gets its first object
    // back before both go.
    if (m_oldObject) ::SelectObject(m_backgroundDC, m_oldObject);
    ::DeleteDC(m_backgroundDC);
  }
  if (m_backgroundBitmap) ::DeleteObject(m_backgroundBitmap);
  m_backgroundDC = nullptr;
  m_backgroundBitmap = nullptr;
  m_oldObject = nullptr;
}

// Works in any state, also when nothing is open. The timer stops before the stream it plays from
// is released.
void CAVICtrl::Close() {
  if (m_running) Stop(false);
  if (m_stream) {
    m_stream->Close();
    m_stream->Release();
  }
  m_stream = nullptr;
  m_frames = 0;
  FreeBackground();
}

HRESULT CAVICtrl::Open(const char* path, DWORD flags, COLORREF key) {
  if (!m_hWnd) return E_FAIL;
  if (m_stream) {
    Close();
    Reset();
  }
  auto* stream = new CFfmpegVideoStream();
  // Only S_OK counts as opened; a null path takes the same failure route as an unreadable file.
  HRESULT hr = path ? stream->Open(path, &MEDIASUBTYPE_RGB24, 0) : E_POINTER;
  VideoStreamInfo info{};
  info.vsi_Size = JX_VIDEOSTREAMINFO_SIZE;
  LONGLONG frames = 0, durationMs = 0;
  if (hr == S_OK && (stream->GetStreamInfo(&info) != S_OK || stream->GetTimeInfo(JX_TIME_DURATION, JX_UNIT_FRAMES, &frames) != S_OK ||
                     stream->GetTimeInfo(JX_TIME_DURATION, JX_UNIT_MS, &durationMs) != S_OK || frames <= 0 ||
                     Width(info.vsi_Frame) <= 0 || Height(info.vsi_Frame) <= 0))
    hr = E_FAIL;
  if (hr != S_OK) {
    // An animation that cannot be read leaves the control blank.
    std::fprintf(stderr, "jxstudio: the animation \"%s\" cannot be read\n", path ? path : "");
    stream->Release();
    Invalidate();
    // Other success codes become E_FAIL, so a caller that tests for negative values sees the
    // failure.
    return FAILED(hr) ? hr : E_FAIL;
  }
  m_stream = stream;
  m_flags = flags;
  m_key = key;
  m_frames = static_cast<int>(std::min<LONGLONG>(frames, 1 << 20));
  // Milliseconds per tick, at least 1: 50 frames in 2000 ms give 40, which half speed turns into
  // 80 and double speed into 20. Half speed wins when both flags are set.
  m_frameMs = static_cast<int>(std::max<LONGLONG>(durationMs / m_frames, 1));
  if (flags & AVICTRL_HALFSPEED)
    m_frameMs *= 2;
  else if (flags & AVICTRL_DOUBLESPEED)
    m_frameMs = std::max(m_frameMs / 2, 1);

  RECT client{};
  GetClientRect(&client);
  const int frameWidth = Width(info.vsi_Frame), frameHeight = Height(info.vsi_Frame);
  // Margins that centre the frame: a client width of 200 and a frame of 120 give 40. A frame
  // larger than the window gets 0 and starts at the edge.
  const int cx = frameWidth < client.right ? (client.right - frameWidth) / 2 : 0;
  const int cy = frameHeight < client.bottom ? (client.bottom - frameHeight) / 2 : 0;
  m_drawWidth = client.right;
  m_drawHeight = client.bottom;
  if (flags & AVICTRL_CENTER) {
    m_x = cx;
    m_y = cy;
    m_drawWidth = frameWidth;
    m_drawHeight = frameHeight;
  } else if (!(flags & AVICTRL_STRETCH)) {
    // Without a centre or stretch flag the window takes the frame's size, and the frame is drawn
    // unscaled.
    SetWindowPos(nullptr, 0, 0, frameWidth, frameHeight,
                 SWP_NOMOVE | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOZORDER);
    m_drawWidth = frameWidth;
    m_drawHeight = frameHeight;
    if (flags & AVICTRL_MOVE) {
      RECT w{};
      ::GetWindowRect(m_hWnd, &w);
      // The margins come from the client size before the resize, so the resized window ends up
      // centred in the area it used to cover. SetWindowPos wants parent coordinates for a child,
      // hence the conversion.
      POINT at{w.left + cx, w.top + cy};
      if (HWND parent = ::GetParent(m_hWnd)) ::ScreenToClient(parent, &at);
      SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
  }
  if (flags & AVICTRL_OWNBACKGROUND)
    FillOwnBackground();
  else if (flags & AVICTRL_KEYFROMFIRSTFRAME)
    m_key = GetKeyColorFromFirstFrame();
  m_needBackground = true;
  Invalidate();
  if (flags & AVICTRL_AUTOPLAY) Play(false);
  return hr;
}

// Reads no frame: the answer is pure green, which replaces the key passed to Open.
COLORREF CAVICtrl::GetKeyColorFromFirstFrame() {
  // The readers hand out 24-bit pictures: no palette to take a colour from.
  return RGB(0, 255, 0);
}

// Starts from the current frame, so playback resumes where Stop(false) left it. A running
// animation keeps its timer, goes back to frame 0 and takes over the new once setting.
int CAVICtrl::Play(bool once) {
  if (!m_stream) return 0;
  m_once = once;
  if (m_running) {
    m_frame = 0;
    Invalidate();
    return 0;
  }
  SetTimer(kAviCtrlTimer, static_cast<UINT>(m_frameMs), nullptr);
  m_running = true;
  return 1;
}

int CAVICtrl::Stop(bool reset) {
  if (reset) {
    m_frame = 0;
    if (m_hWnd) Invalidate();
  }
  if (m_running) {
    if (m_hWnd) KillTimer(kAviCtrlTimer);
    m_running = false;
  }
  return 1;
}

// With 50 frames the counter runs 0 to 49 and the next tick wraps to 0. A single run ends there,
// and Stop(true) leaves the first frame on show.
void CAVICtrl::OnTimer() {
  ++m_frame;
  if (m_frame >= m_frames) {
    m_frame = 0;
    if (m_once) {
      Stop(true);
      return;
    }
  }
  Invalidate();
}

void CAVICtrl::FillOwnBackground() {
  FreeBackground();
  RECT client{};
  GetClientRect(&client);
  HDC screen = ::GetDC(m_hWnd);
  m_backgroundDC = ::CreateCompatibleDC(screen);
  // At least one pixel each way, so an empty client area still asks for a valid bitmap.
  m_backgroundBitmap = ::CreateCompatibleBitmap(screen, std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1));
  ::ReleaseDC(m_hWnd, screen);
  m_oldObject = ::SelectObject(m_backgroundDC, m_backgroundBitmap);
  HBRUSH brush = ::CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
  ::FillRect(m_backgroundDC, &client, brush);
  ::DeleteObject(brush);
}

// Copies what the parent shows beneath the client area at this moment; later changes to the parent
// appear only after another capture. Without a parent the old background stays.
void CAVICtrl::CaptureBackground() {
  HWND parent = ::GetParent(m_hWnd);
  if (!parent) return;
  RECT w{};
  ::GetWindowRect(m_hWnd, &w);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&w), 2);
  const LONG_PTR exStyle = ::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE);
  const LONG_PTR style = ::GetWindowLongPtr(m_hWnd, GWL_STYLE);
  // The window rectangle includes the border but the snapshot must line up with the client area,
  // so the copy starts further in: a left of 30 with an edge of 2 reads from 32.
  int edge = 0;
  if (exStyle & (WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME))
    edge = ::GetSystemMetrics(SM_CXEDGE);
  else if (style & WS_BORDER)
    edge = ::GetSystemMetrics(SM_CXBORDER);
  RECT client{};
  GetClientRect(&client);
  FreeBackground();
  HDC from = ::GetDC(parent);
  m_backgroundDC = ::CreateCompatibleDC(from);
  m_backgroundBitmap = ::CreateCompatibleBitmap(from, std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1));
  m_oldObject = ::SelectObject(m_backgroundDC, m_backgroundBitmap);
  ::BitBlt(m_backgroundDC, 0, 0, client.right, client.bottom, from, w.left + edge, w.top + edge, SRCCOPY);
  ::ReleaseDC(parent, from);
}

// Needs an open stream, which the paint handler checks. A frame that cannot be fetched draws
// nothing, and a fetched one is released on every path.
void CAVICtrl::DrawFrame(HDC target) {
  IJXVideoFrame* frame = nullptr;
  if (m_stream->GetFrame(JX_SEEK_FRAME, m_frame, &MEDIASUBTYPE_RGB24, 0, &frame) != S_OK || !frame) return;
  const BITMAPINFOHEADER* header = frame->GetColorLpbi();
  const BYTE* bits = frame->GetColorBits();
  RECT client{};
  GetClientRect(&client);
  const int width = client.right, height = client.bottom;
  if (header && bits && header->biBitCount == 24 && width > 0 && height > 0 && m_drawWidth > 0 && m_drawHeight > 0) {
    // The composite: the background, then the frame's pixels that are not
    // the key colour, scaled to the draw size.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so row ty starts at ty * width in the pixel
    // array.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* pixels = nullptr;
    HBITMAP composite = ::CreateDIBSection(target, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    HDC mem = ::CreateCompatibleDC(target);
    HGDIOBJ old = ::SelectObject(mem, composite);
    if (m_backgroundDC) ::BitBlt(mem, 0, 0, width, height, m_backgroundDC, 0, 0, SRCCOPY);
    ::GdiFlush();
    auto* out = static_cast<uint32_t*>(pixels);
    const int fw = header->biWidth, fh = std::abs(header->biHeight);
    const bool bottomUp = header->biHeight > 0;
    // Bitmap rows are padded to four bytes: 5 pixels take 15 bytes and a stride of 16.
    const size_t stride = (static_cast<size_t>(fw) * 3 + 3) & ~static_cast<size_t>(3);
    const BYTE kr = GetRValue(m_key), kg = GetGValue(m_key), kb = GetBValue(m_key);
    for (int y = 0; y < m_drawHeight; ++y) {
      const int ty = m_y + y;
      if (ty < 0 || ty >= height) continue;
      // Nearest-row scaling: with 240 source rows drawn at 120, row 10 reads source row 20, which
      // a bottom-up picture stores at 219. The product is 64-bit so that it cannot overflow an
      // int.
      const int sy = static_cast<int>(static_cast<long long>(y) * fh / m_drawHeight);
      const BYTE* row = bits + stride * static_cast<size_t>(bottomUp ? fh - 1 - sy : sy);
      for (int x = 0; x < m_drawWidth; ++x) {
        const int tx = m_x + x;
        if (tx < 0 || tx >= width) continue;
        const BYTE* p = row + 3 * static_cast<size_t>(static_cast<long long>(x) * fw / m_drawWidth);
        // Pixels are stored blue, green, red. One near the key in all three is skipped, and the
        // background shows through.
        if (Near(p[0], kb) && Near(p[1], kg) && Near(p[2], kr)) continue;
        out[static_cast<size_t>(ty) * static_cast<size_t>(width) + static_cast<size_t>(tx)] =
            static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16);
      }
    }
    ::BitBlt(target, 0, 0, width, height, mem, 0, 0, SRCCOPY);
    ++m_shown;
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    ::DeleteObject(composite);
  }
  frame->Release();
}

LRESULT CAVICtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == kAviCtrlTimer) {
        OnTimer();
        return 0;
      }
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = ::BeginPaint(m_hWnd, &ps);
      if (m_stream) DrawFrame(dc);
      ::EndPaint(m_hWnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      // Taken once per request, not at every erase. The answer is 1 in any case, because painting
      // covers the whole client area itself.
      if (m_needBackground) {
        m_needBackground = false;
        if (m_stream && !(m_flags & AVICTRL_OWNBACKGROUND)) CaptureBackground();
      }
      return 1;
    case WM_WINDOWPOSCHANGING: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      // A change whose flags all lie below SWP_SHOWWINDOW, such as a plain move or resize, makes
      // the next erase take a new snapshot.
      if (pos && pos->flags < 0x40) m_needBackground = true;
      break;
    }
    case WM_SYSCOLORCHANGE:
      // The fill uses the system window colour, so it is made again when the colours change.
      if ((m_flags & AVICTRL_OWNBACKGROUND) && m_backgroundDC) FillOwnBackground();
      break;
    case WM_DESTROY:
      // The timer has to be killed while the window still exists; the stream stays open until
      // Close.
      Stop(false);
      break;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
