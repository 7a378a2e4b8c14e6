/*
 * Shows uncompressed video frames by drawing them with DrawDib into the window given in the
 * parameters. Initialize opens the draw handle, SendFrame keeps the frame and either draws it at
 * once or leaves it to the window's paint, and Present draws the kept frame again. The frame is
 * either one already handed over or a copy in m_Frame; m_bSentKept tells which, and m_FrameLock
 * guards that choice. PrepareFormat checks new frames against the parameters.
 */
#include "monitor/videomode/CJxVfWVideoMode.h"

#include <cstdlib>
#include <cstring>

#include "core/log/Logger.h"
#include "core/log/LoggerRegistry.h"
#include "core/settings/ProgramSettings.h"
#include "monitor/videomode/VideoModeFactory.h"
#include "video/engine/PerfStage.h"
#include "monitor/videomode/CJxVideoModeLock.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "platform/ui/User.h"
#include "platform/win/Handles.h"
#include "core/log/Locks.h"
#include "video/bitmaps/dib/GlobalDrawLock.h"

namespace {
constexpr const char* kFile = "JxVideoMode";
}

HRESULT AnswerRgbCapabilities(VideoModeCapabilities* caps, DWORD capsWord) {
  if (!caps) return E_POINTER;
  if (caps->cbSize != VIDEOMODE_CAPS_SIZE) return E_UNEXPECTED;
  if (!(caps->dwMask & 0x7)) return E_FAIL;
  HRESULT r = S_OK;
  if (caps->dwMask & 0x2) caps->dwCaps = capsWord;
  if (caps->dwMask & 0x1) {
    // The caller asks twice: without an array it learns that one subtype exists, then it passes an
    // array with nCount 1 to receive it. Another count fails, though the capability word may
    // already be filled in.
    if (!caps->pGuids) {
      caps->nCount = 1;
    } else if (caps->nCount == 1) {
      caps->pGuids[0] = MEDIASUBTYPE_RGB24;
    } else {
      r = E_FAIL;
    }
  }
  // Comes after the subtype count on purpose of order: with both 0x1 and 0x4 set and no array,
  // nCount ends as 0.
  if ((caps->dwMask & 0x4) && !caps->pGuids) caps->nCount = 0;
  return r;
}

CJxVfWVideoMode::CJxVfWVideoMode() { InitDefaultParams(&m_Params); }

CJxVfWVideoMode::~CJxVfWVideoMode() { AttachWindow(nullptr); }

HRESULT CJxVfWVideoMode::InitDefaultParams(VideoModeParams* params) {
  const HRESULT r = CJxVideoModeBase::InitDefaultParams(params);
  if (r < 0) return r;
  params->nKind = VIDEOMODE_KIND_VFW;
  params->nUsage = VIDEOMODE_USAGE_PLAYBACK;
  params->nSettingsUsage = VIDEOMODE_USAGE_PLAYBACK;
  return r;
}

HRESULT CJxVfWVideoMode::Initialize(const VideoModeParams* params, DWORD reserved, IJxVideoModeLock* lock) {
  // Holds the lock passed as an argument; the later methods use m_pLock.
  VideoModeLockHold hold(lock);
  HRESULT r = CJxVideoModeBase::Initialize(params, reserved, lock);
  if (r < 0) return r;
  m_hDrawDib = DrawDibOpen();
  if (!m_hDrawDib) {
    LogPrintf(VideoModeLogCategory().GetLevel(), "%s(%ld) CJxVfWVideoMode::Create ERROR: can't get draw handle\n", kFile, static_cast<long>(__LINE__));
    return E_FAIL;
  }
  m_bOpen = true;
  AttachWindow(m_Params.hWnd);
  return r;
}

HRESULT CJxVfWVideoMode::Close(DWORD flags) {
  VideoModeLockHold hold(m_pLock);
  // Frames are refused after a Close with whatever flags, but the window and the draw handle are
  // given up only with bit 0x8. The window is detached first, before the handle that painting
  // needs is closed.
  m_bOpen = false;
  if (flags & 0x8) {
    AttachWindow(nullptr);
    if (m_hDrawDib) DrawDibClose(m_hDrawDib);
    m_hDrawDib = nullptr;
  }
  return S_OK;
}

HRESULT CJxVfWVideoMode::Command(DWORD code) {
  VideoModeLockHold hold(m_pLock);
  if ((code & 0x1) && !IsRefreshDisabled()) Refresh(code);
  if (code & 0x8) Blank();
  return E_NOTIMPL;
}

HRESULT CJxVfWVideoMode::GetCapabilities(VideoModeCapabilities* caps) {
  return AnswerRgbCapabilities(caps, GetVideoModeKindCaps(VIDEOMODE_KIND_VFW));
}

HRESULT CJxVfWVideoMode::SendFrame(BITMAPINFOHEADER* frame, double, DWORD) {
  VideoModeLockHold hold(m_pLock);
  if (!frame) return E_POINTER;
  if (!m_Params.hWnd || !IsWindow(m_Params.hWnd)) return E_FAIL;
  if (!m_bOpen || !m_hDrawDib) return E_FAIL;
  // A size of 0 is allowed for uncompressed bitmaps, so it is worked out from the dimensions. The
  // pixels must follow the header directly, since both are copied as one block: 921600 image bytes
  // make a copy of 921640.
  const DWORD image = frame->biSizeImage ? frame->biSizeImage
                                         : ImageSizeOf(frame->biWidth, frame->biHeight, frame->biBitCount);
  {
    // Playback hands each frame over (the mode keeps a copy as its last
    // frame) just before it sends it: that copy is drawn, not copied again.
    const bool kept = TakeHandedOverFrame(frame);
    // This scope must end before Draw is called below, because Draw takes the same mutex and
    // std::mutex cannot be locked twice by one thread.
    std::lock_guard<std::mutex> keep(m_FrameLock);
    m_bSentKept = kept;
    if (!kept) {
      m_Frame.resize(sizeof(BITMAPINFOHEADER) + image);
      std::memcpy(m_Frame.data(), frame, m_Frame.size());
    }
  }
  // On the window's thread the frame is drawn now and its result known;
  // from another thread the window's WM_PAINT draws it.
  if (!OnWindowThread()) {
    RECT area = m_Params.rcDest;
    PresentOrInvalidate(&area);
    return S_OK;
  }
  HDC dc = GetDC(m_Params.hWnd);
  if (!dc) return E_FAIL;
  const bool drawn = Draw(dc);
  ReleaseDC(m_Params.hWnd, dc);
  return drawn ? S_OK : E_FAIL;
}

void CJxVfWVideoMode::Present(HDC dc) { Draw(dc); }

// A kept uncompressed 24- or 32-bit frame is drawn over the whole
// destination with a plain copy.
bool CJxVfWVideoMode::CoveredArea(RECT* area) {
  std::lock_guard<std::mutex> keep(m_FrameLock);
  if (!area || !m_bOpen || !m_hDrawDib) return false;
  BITMAPINFOHEADER frame;
  // Copies the header out, so that the checks below do not depend on the buffer it came from.
  const auto header = [&frame](const std::vector<uint8_t>& bytes) {
    if (bytes.size() < sizeof(BITMAPINFOHEADER)) return false;
    std::memcpy(&frame, bytes.data(), sizeof frame);
    return true;
  };
  if (!(m_bSentKept ? WithKeptFrame(header) : header(m_Frame))) return false;
  // The height may be negative, as in a top-down bitmap, so only 0 is refused, while the width
  // must be positive.
  if (frame.biCompression != BI_RGB || (frame.biBitCount != 24 && frame.biBitCount != 32) || frame.biWidth <= 0 ||
      frame.biHeight == 0)
    return false;
  *area = m_Params.rcDest;
  return true;
}

bool CJxVfWVideoMode::Draw(HDC dc) {
  // Held for the whole drawing, so that SendFrame on another thread cannot resize m_Frame while it
  // is being read. GlobalDrawLock is taken inside it; keep that order.
  std::lock_guard<std::mutex> keep(m_FrameLock);
  if (m_bSentKept) return WithKeptFrame([&](const std::vector<uint8_t>& kept) { return DrawBytes(dc, kept); });
  return DrawBytes(dc, m_Frame);
}

bool CJxVfWVideoMode::DrawBytes(HDC dc, const std::vector<uint8_t>& bytes) {
  if (bytes.size() < sizeof(BITMAPINFOHEADER) || !m_hDrawDib) return false;
  const auto* frame = reinterpret_cast<const BITMAPINFOHEADER*>(bytes.data());
  const RECT& d = m_Params.rcDest;
  // DrawDib calls of the program are serialised.
  EnterCriticalSectionCounted(&GlobalDrawLock, kFile, __LINE__, 0);
  // No display here has a vertical blank to wait for; the wait is timed
  // where the option asks for it.
  if (ProgramSettings.UseVBIWaitForVideoPlayback) {
    PerfStage vbi(&PT_VBIWait);
  }
  // The null bits pointer makes DrawDib take the pixels behind the header, which is how SendFrame
  // stores them. The source height must be positive, so -480 is passed as 480.
  const BOOL drawn = DrawDibDraw(m_hDrawDib, dc, d.left, d.top, d.right - d.left, d.bottom - d.top, frame, nullptr, 0,
                                 0, frame->biWidth, std::labs(frame->biHeight), 0);
  LeaveCriticalSectionCounted(&GlobalDrawLock, kFile, __LINE__);
  if (!drawn)
    TraceLog("(%s)%ld -  Help me! PaintVideo failed GetLastError returned %ld\n", kFile, static_cast<long>(__LINE__),
             static_cast<long>(GetLastError()));
  return drawn != FALSE;
}

HRESULT CJxVfWVideoMode::PrepareFormat(const BITMAPINFOHEADER* frame, double aspect, DWORD flags) {
  VideoModeLockHold hold(m_pLock);
  if (!frame) return E_POINTER;
  // S_OK means that the frame fits the current parameters. Otherwise bit 0x1 allows them to be
  // adapted, and the answer 1, also a success code, tells the caller that they were; without the
  // bit nothing is changed and the call fails.
  if (CheckBitmapSize(&m_Params, frame, aspect) >= 0) return S_OK;
  if (!(flags & 0x1)) return E_FAIL;
  AdaptToFrame(frame, aspect, &m_Params);
  return 1;
}
