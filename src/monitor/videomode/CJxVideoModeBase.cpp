/*
 * Holds the parameters of a video mode and takes frames through check, colour conversion and
 * output. PaintVideo takes the mode's lock, lets an RGB mode adapt to the frame's size, then calls
 * HandlerPaintVideo, which checks size and aspect, gets a bitmap from PrepareBitmap and passes it
 * to the kind's SendFrame. The checks read the same m_Params block that SetParams changes, which
 * is why both run under that lock. Refresh feeds the same path from the frame callback and falls
 * back to a black frame. A kind using the converting ConvertColors must call AllocConversionBuffer
 * before its first frame.
 */
#include "monitor/videomode/CJxVideoModeBase.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/log/Logger.h"
#include "core/memory/TypedMemory.h"
#include "monitor/videomode/CJxVideoModeLock.h"
#include "monitor/videomode/RgbToYuv.h"
#include "monitor/videomode/VideoModeFactory.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/LpbiYuy2.h"
#include "video/engine/PerfStage.h"

namespace {

constexpr const char* kFile = "JxVideoMode";
constexpr int32_t kConvMemType = MEMTYPE_VIDEO_CACHE;

}  // namespace

// ---- CVMGraphicBuffers

CVMGraphicBuffers::~CVMGraphicBuffers() = default;

// Copies header and pixels, so the caller may reuse its frame afterwards. Keeping any frame first
// drops the hand-over mark, because the copy no longer belongs to the frame handed over before.
// Null leaves no last frame.
void CVMGraphicBuffers::KeepLastFrame(const BITMAPINFOHEADER* frame) {
  m_pHandedOver = nullptr;
  if (!frame) {
    m_pLastFrame = nullptr;
    return;
  }
  // An uncompressed bitmap may carry biSizeImage 0, so the size is then worked out from its
  // dimensions. With biSizeImage 921600 the copy takes 921640 bytes, 40 of them the header.
  const DWORD image = frame->biSizeImage ? frame->biSizeImage
                                         : ImageSizeOf(frame->biWidth, frame->biHeight, frame->biBitCount);
  const size_t bytes = sizeof(BITMAPINFOHEADER) + image;
  // WithKeptFrame reads the same bytes under this lock. The resize can move the storage, so
  // m_pLastFrame is taken again after the copy and an older value of it must not be held across
  // calls.
  std::lock_guard<std::mutex> hold(m_LastFrameLock);
  m_LastFrameBytes.resize(bytes);
  std::memcpy(m_LastFrameBytes.data(), frame, bytes);
  m_pLastFrame = reinterpret_cast<BITMAPINFOHEADER*>(m_LastFrameBytes.data());
}

// The mark is set after KeepLastFrame because that call clears it. The pointer serves only for
// comparison in TakeHandedOverFrame and is not read through, so the engine's frame need not
// outlive the call.
void CVMGraphicBuffers::KeepHandedOverFrame(const BITMAPINFOHEADER* frame) {
  KeepLastFrame(frame);
  m_pHandedOver = frame;
}

// Matches by address, not by content. The mark is cleared even when the answer is false, so one
// hand-over can be taken at most once and a second call with the same frame returns false.
bool CVMGraphicBuffers::TakeHandedOverFrame(const BITMAPINFOHEADER* frame) {
  const bool taken = frame && frame == m_pHandedOver && m_pLastFrame;
  m_pHandedOver = nullptr;
  return taken;
}

// ---- CJxVideoModeBase

CJxVideoModeBase::CJxVideoModeBase() { InitDefaultParams(&m_Params); }

CJxVideoModeBase::~CJxVideoModeBase() {
  if (m_pLock) m_pLock->Release();
}

HRESULT CJxVideoModeBase::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(riid, IID_IJxVideoMode) || IsEqualIID(riid, IID_IUnknown)) {
    *out = static_cast<IJxVideoMode*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG CJxVideoModeBase::AddRef() { return static_cast<ULONG>(++m_cRef); }

// The decision rests on the local result of the atomic decrement, so just one caller sees zero.
// Close runs before delete because a virtual call from the base destructor would no longer reach
// the kind's own Close.
ULONG CJxVideoModeBase::Release() {
  const LONG left = --m_cRef;
  if (left == 0) {
    Close(31);
    delete this;
  }
  return static_cast<ULONG>(left);
}

// Several modes can share one lock: a lock passed in gets a reference of its own, otherwise a new
// one is created and its reference kept. The new lock is referenced before the old one is
// released, so passing the lock already in use does not free it. The lock stays replaced even when
// the parameters are then refused.
HRESULT CJxVideoModeBase::Initialize(const VideoModeParams* params, DWORD, IJxVideoModeLock* lock) {
  IJxVideoModeLock* use = lock;
  if (use)
    use->AddRef();
  else
    use = NewVideoModeLock();
  if (use) {
    if (m_pLock) m_pLock->Release();
    m_pLock = use;
  }
  const HRESULT r = StoreParams(params);
  if (r < 0) return r;
  m_Settings.Set(m_Params.nKind, m_Params.nSettingsUsage, true);
  // Runs after Set so that the values in the parameter block are the last ones applied.
  TakeSettingsFromParams();
  return r;
}

void CJxVideoModeBase::TakeSettingsFromParams() {
  m_Settings.SetDeinterlaceMode(m_Params.guidDeinterlaceMode);
  // 128 is the value StoreParams writes when no deinterlace mode is chosen. It leaves the flags in
  // m_Settings as they are, while another value such as the default 129 is passed on.
  if (m_Params.dwDeinterlaceFlags != 128) m_Settings.SetDeinterlaceFlags(m_Params.dwDeinterlaceFlags);
  m_Settings.SetPropertyFlags(m_Params.dwPropertyFlags);
}

HRESULT CJxVideoModeBase::ValidateParams(const VideoModeParams* params) {
  if (!params) return E_POINTER;
  return params->cbSize == VIDEOMODE_PARAMS_SIZE ? S_OK : E_UNEXPECTED;
}

// The caller's dwMask selects the fields to fill; the others in its block keep their contents. The
// caller must set cbSize beforehand, or the call fails with E_UNEXPECTED.
HRESULT CJxVideoModeBase::GetParams(VideoModeParams* block) {
  const HRESULT v = ValidateParams(block);
  if (v < 0) return v;
  const DWORD m = block->dwMask;
  const VideoModeParams& p = m_Params;
  if (m & VMP_DEINTERLACE_MODE) block->guidDeinterlaceMode = p.guidDeinterlaceMode;
  if (m & VMP_LINE_WIDTH) block->nLineWidth = p.nLineWidth;
  if (m & VMP_DEST) block->rcDest = p.rcDest;
  if (m & VMP_SOURCE_CROP) block->rcSourceCrop = p.rcSourceCrop;
  if (m & VMP_SOURCE) block->rcSource = p.rcSource;
  if (m & VMP_SUBTYPE) block->guidSubtype = p.guidSubtype;
  if (m & VMP_ASPECT) block->dAspectRatio = p.dAspectRatio;
  if (m & VMP_WINDOW) block->hWnd = p.hWnd;
  if (m & VMP_KIND) block->nKind = p.nKind;
  if (m & VMP_USAGE) block->nUsage = p.nUsage;
  if (m & VMP_DEINTERLACE_FLAGS) block->dwDeinterlaceFlags = p.dwDeinterlaceFlags;
  if (m & VMP_FRAME_RATE) block->dFrameRate = p.dFrameRate;
  if (m & VMP_PROPERTY_FLAGS) block->dwPropertyFlags = p.dwPropertyFlags;
  if (m & VMP_GET_FRAME) block->pfnGetFrame = p.pfnGetFrame;
  if (m & VMP_RESERVED1) block->dwReserved1 = p.dwReserved1;
  if (m & VMP_RESERVED2) block->dwReserved2 = p.dwReserved2;
  if (m & VMP_SETTINGS_USAGE) block->nSettingsUsage = p.nSettingsUsage;
  return S_OK;
}

// ApplyParams comes before StoreParams so that a kind can refuse a change while m_Params still
// holds the old values. The settings are refreshed last, from the merged block.
HRESULT CJxVideoModeBase::SetParams(const VideoModeParams* block) {
  HRESULT r = ValidateParams(block);
  if (r < 0) return r;
  r = ApplyParams(block);
  if (r < 0) return r;
  StoreParams(block);
  TakeSettingsFromParams();
  return r;
}

// Merges only the fields named in the mask. The deinterlace mode has to be stored before the
// flags, since the flags are forced to 128 whenever the mode then in m_Params is GUID_NULL,
// whatever the caller asked for.
HRESULT CJxVideoModeBase::StoreParams(const VideoModeParams* b) {
  const HRESULT v = ValidateParams(b);
  if (v < 0) return v;
  VideoModeParams& p = m_Params;
  const DWORD m = b->dwMask;
  if (m & VMP_DEINTERLACE_MODE) {
    p.guidDeinterlaceMode = b->guidDeinterlaceMode;
    if (IsEqualGUID(p.guidDeinterlaceMode, GUID_NULL)) p.dwDeinterlaceFlags = 128;
  }
  if (m & VMP_WINDOW) p.hWnd = b->hWnd;
  if (m & VMP_DEST) p.rcDest = b->rcDest;
  if (m & VMP_KIND) p.nKind = b->nKind;
  if (m & VMP_SETTINGS_USAGE) p.nSettingsUsage = b->nSettingsUsage;
  if (m & VMP_SOURCE_CROP) p.rcSourceCrop = b->rcSourceCrop;
  if (m & VMP_SOURCE) {
    p.rcSource = b->rcSource;
    // The line width follows the source rectangle: left 0 and right 720 give 720. VMP_LINE_WIDTH
    // is not consulted here, so a caller's nLineWidth has no effect.
    p.nLineWidth = b->rcSource.right - b->rcSource.left;
  }
  if (m & VMP_SUBTYPE) p.guidSubtype = b->guidSubtype;
  if (m & VMP_USAGE) p.nUsage = b->nUsage;
  if (m & VMP_DEINTERLACE_FLAGS)
    p.dwDeinterlaceFlags = IsEqualGUID(p.guidDeinterlaceMode, GUID_NULL) ? 128 : b->dwDeinterlaceFlags;
  if (m & VMP_ASPECT) p.dAspectRatio = b->dAspectRatio;
  if (m & VMP_FRAME_RATE) p.dFrameRate = b->dFrameRate;
  if (m & VMP_PROPERTY_FLAGS) p.dwPropertyFlags = b->dwPropertyFlags;
  if (m & VMP_GET_FRAME) p.pfnGetFrame = b->pfnGetFrame;
  if (m & VMP_RESERVED1) p.dwReserved1 = b->dwReserved1;
  if (m & VMP_RESERVED2) p.dwReserved2 = b->dwReserved2;
  p.cbSize = VIDEOMODE_PARAMS_SIZE;
  // The stored block is complete whatever subset came in, so its mask names all fields.
  p.dwMask = VMP_ALL;
  return S_OK;
}

// Also called from the constructor, where the virtual call reaches this version and not an
// override in a derived kind.
HRESULT CJxVideoModeBase::InitDefaultParams(VideoModeParams* p) {
  if (!p) return E_POINTER;
  *p = VideoModeParams{};
  p->cbSize = VIDEOMODE_PARAMS_SIZE;
  p->dwMask = VMP_ALL;
  p->dAspectRatio = 4.0 / 3.0;
  p->dFrameRate = DefaultVideoFrameRate();
  p->dwDeinterlaceFlags = 129;
  p->nKind = -1;
  p->guidSubtype = MEDIASUBTYPE_YUY2;
  const SIZE size = DefaultVideoSize();
  p->rcSource = p->rcSourceCrop = RECT{0, 0, size.cx, size.cy};
  return S_OK;
}

// ---- CJxPlaybackVideoModeHandler

// The handler's two stopwatches are shared by all modes; a new mode starts
// them afresh.
void ResetVideoModeTimers() {
  // The stopwatches are shared, so the lock keeps the reset from meeting another user of them.
  // Either pointer may still be null.
  std::lock_guard<std::recursive_mutex> hold(PerformanceTimerLock());
  for (CStopWatch* watch : {PT_JxVideoModeShowFrame, PT_JxVideoModeColorConv})
    if (watch) watch->Reset();
}

CJxPlaybackVideoModeHandler::CJxPlaybackVideoModeHandler() { ResetVideoModeTimers(); }

CJxPlaybackVideoModeHandler::~CJxPlaybackVideoModeHandler() { FreeConversionBuffer(); }

// Describes the source rectangle of the parameters, not the last frame painted, so it answers
// before any frame has arrived.
HRESULT CJxPlaybackVideoModeHandler::GetInfo(PlaybackVideoModeInfo* info, DWORD) {
  if (!info) return E_POINTER;
  const VideoModeParams* p = GetParamsBlock();
  info->cbSize = VIDEOMODE_FORMAT_SIZE;
  info->nWidth = p->rcSource.right - p->rcSource.left;
  info->nHeight = p->rcSource.bottom - p->rcSource.top;
  info->nLineWidth = p->nLineWidth;
  info->dAspectRatio = p->dAspectRatio;
  info->dwFourcc = 0;
  info->dwReserved = 0;
  return S_OK;
}

// Only records the choice for IsRefreshDisabled; Refresh itself does not test it.
HRESULT CJxPlaybackVideoModeHandler::EnableRefresh(BOOL enable) {
  m_bRefreshEnabled = enable ? 1 : 0;
  return S_OK;
}

HRESULT CJxPlaybackVideoModeHandler::HandOverFrame(BITMAPINFOHEADER* frame, double, DWORD) {
  KeepLastFrame(frame);
  return S_OK;
}

HRESULT CJxPlaybackVideoModeHandler::HandlerPaintVideo(BITMAPINFOHEADER* frame, double aspect, DWORD flags) {
  if (!frame) return E_POINTER;
  VideoModeParams* params = GetParamsBlock();
  HRESULT r = CheckBitmapSize(params, frame, aspect);
  if (r < 0) {
    TraceLog("%s(%ld) CJxPlaybackVideoModeHandler::PaintVideo ERROR: wrong bitmap size\n", kFile,
             static_cast<long>(__LINE__));
    return r;
  }
  r = CheckAspectRatio(params, aspect);
  if (r < 0) {
    TraceLog("%s(%ld) CJxPlaybackVideoModeHandler::PaintVideo ERROR: wrong aspect ratio\n", kFile,
             static_cast<long>(__LINE__));
    return r;
  }
  // Ends up pointing either at the caller's frame or at the mode's conversion buffer. It is
  // borrowed in both cases and must not be freed here.
  BITMAPINFOHEADER* prepared = nullptr;
  r = PrepareBitmap(&prepared, frame);
  if (r < 0) {
    TraceLog("%s(%ld) CJxPlaybackVideoModeHandler::PaintVideo: PrepareBitmap failed!\n", kFile,
             static_cast<long>(__LINE__));
    return r;
  }
  // Lives until SendFrame has returned, so it times the output alone; the conversion has its own
  // stage inside PrepareBitmap.
  PerfStage send(&PT_JxVideoModeShowFrame, true);
  return SendFrame(prepared, aspect, flags);
}

HRESULT CJxPlaybackVideoModeHandler::PrepareBitmap(BITMAPINFOHEADER** result, BITMAPINFOHEADER* frame) {
  if (!result || !frame) return E_POINTER;
  PerfStage convert(&PT_JxVideoModeColorConv, true);
  return ConvertColors(result, frame);
}

// Has two success values: S_OK when the frame already has the wanted format, and 1 when it is RGB
// and must be converted to YUY2 or YV12. Callers must test for a negative result, not for S_OK.
// BI_RGB is 0, so an RGB frame matches directly when fourcc is 0.
HRESULT CJxPlaybackVideoModeHandler::CheckFormat(const BITMAPINFOHEADER* frame, DWORD fourcc) {
  if (!frame) return E_POINTER;
  if (frame->biCompression == BI_RGB && (fourcc == FOURCC_YUY2 || fourcc == FOURCC_YV12)) return 1;
  if (frame->biCompression == fourcc) return S_OK;
  return E_FAIL;
}

// Heights are compared by their size: a top-down frame (negative height) of
// the right size is as good as a bottom-up one.
HRESULT CJxPlaybackVideoModeHandler::CheckBitmapSize(const VideoModeParams* params, const BITMAPINFOHEADER* frame,
                                                     double) {
  if (!params || !frame) return E_POINTER;
  const HRESULT format = CheckFormat(frame, FourccOfSubtype(params->guidSubtype));
  if (format < 0) return E_FAIL;
  const LONG sourceWidth = params->rcSource.right - params->rcSource.left;
  const LONG sourceHeight = params->rcSource.bottom - params->rcSource.top;
  // A frame to be converted is measured by its picture width, one used directly by the line width
  // of the output. With a source 720 wide and nLineWidth 736, an RGB frame for a YUY2 mode must be
  // 720 wide but a YUY2 frame 736.
  const LONG wantWidth = format == 1 ? sourceWidth : params->nLineWidth;
  if (frame->biWidth != wantWidth || std::labs(frame->biHeight) != sourceHeight) return E_FAIL;
  return S_OK;
}

HRESULT CJxPlaybackVideoModeHandler::CheckAspectRatio(const VideoModeParams* params, double aspect) {
  if (!params) return E_POINTER;
  if (!(params->dwPropertyFlags & VIDEOMODE_KEEP_ASPECT)) return S_OK;
  return std::fabs(aspect - params->dAspectRatio) < 1e-6 ? S_OK : E_FAIL;
}

// Rewrites the given block to fit the frame and passes on CheckFormat's result, so 1 still means
// that conversion is needed. On failure the block is unchanged.
HRESULT CJxPlaybackVideoModeHandler::AdaptToFrame(const BITMAPINFOHEADER* frame, double aspect,
                                                  VideoModeParams* p) {
  if (!p || !frame || aspect == 0) return E_POINTER;
  const HRESULT r = CheckFormat(frame, FourccOfSubtype(p->guidSubtype));
  if (r < 0) return r;
  const LONG w = frame->biWidth, h = std::labs(frame->biHeight);
  const LONG sw = p->rcSource.right - p->rcSource.left, sh = p->rcSource.bottom - p->rcSource.top;
  const LONG ch = p->rcSourceCrop.bottom - p->rcSourceCrop.top;
  // Recognises a crop that cuts a 16:9 picture out of a taller source. For a 720 by 576 source,
  // 720 * 0.5625 is 405 and 576 - 405 leaves 171; a crop height of 405 adds up to 576 again. Such
  // a crop is kept, while another one is reset to the whole frame. It must be computed before
  // rcSource is overwritten.
  const bool band = p->dAspectRatio == 16.0 / 9.0 && ch != sh && static_cast<LONG>(sh - sw * 0.5625) + ch == sh;
  p->rcSource = RECT{0, 0, w, h};
  if (!band) p->rcSourceCrop = RECT{0, 0, w, h};
  p->dAspectRatio = aspect;
  p->nLineWidth = w;
  return r;
}

// A frame already in the buffer's format is passed through without a copy. Otherwise the result is
// the mode's own buffer, which the next conversion overwrites. Without a buffer even a matching
// frame fails, because the buffer's header tells the wanted format.
HRESULT CJxPlaybackVideoModeHandler::ConvertColors(BITMAPINFOHEADER** result, BITMAPINFOHEADER* frame) {
  if (!result || !frame) return E_POINTER;
  if (!m_pConvBuffer) return E_UNEXPECTED;
  if (frame->biCompression == m_pConvBuffer->biCompression) {
    *result = frame;
    return S_OK;
  }
  if (frame->biCompression != BI_RGB) return E_INVALIDARG;
  BYTE* out = reinterpret_cast<BYTE*>(m_pConvBuffer + 1);
  const BYTE* in = reinterpret_cast<const BYTE*>(frame + 1);
  // Only the frame's part of the buffer is converted; the buffer keeps its
  // own size.
  BITMAPINFOHEADER part = *frame;
  part.biWidth = std::min(frame->biWidth, m_pConvBuffer->biWidth);
  const LONG height = std::min<LONG>(std::labs(frame->biHeight), std::labs(m_pConvBuffer->biHeight));
  if (m_pConvBuffer->biCompression == FOURCC_YUY2) {
    // The minimum taken above differs from the frame's size just when the frame is larger than the
    // buffer, so this refuses a frame that would be written past its end.
    if (part.biWidth != frame->biWidth || height != std::labs(frame->biHeight)) return E_INVALIDARG;
    if (!ConvertLpbi24ToYuy2(frame, in, out)) return E_INVALIDARG;
  } else if (m_pConvBuffer->biCompression == FOURCC_YV12) {
    const LONG bw = m_pConvBuffer->biWidth, bh = std::labs(m_pConvBuffer->biHeight);
    BYTE* y = out;
    // In YV12 the V plane precedes U, each a quarter of the Y plane. The offsets come from the
    // buffer's size, not the frame's: for 720 by 576, V starts at byte 414720 and U at 518400.
    BYTE* v = y + static_cast<size_t>(bw) * bh;
    BYTE* u = v + static_cast<size_t>(bw) * bh / 4;
    if (part.biWidth != frame->biWidth || height != std::labs(frame->biHeight)) return E_INVALIDARG;
    if (!ConvertLpbi24ToYv12(frame, in, y, v, u, bw)) return E_INVALIDARG;
  } else {
    return E_INVALIDARG;
  }
  *result = m_pConvBuffer;
  return S_OK;
}

// The old buffer goes first, so a failed allocation leaves the mode with none and ConvertColors
// then returns E_UNEXPECTED. The byte count is remembered because FreeTypedMemory must be given it
// again.
HRESULT CJxPlaybackVideoModeHandler::AllocConversionBuffer(LONG width, LONG height, DWORD fourcc) {
  FreeConversionBuffer();
  const int bits = BitsPerPixelOfFourcc(fourcc);
  const DWORD image = ImageSizeOf(width, height, bits);
  const DWORD bytes = sizeof(BITMAPINFOHEADER) + image;
  auto* block = static_cast<BITMAPINFOHEADER*>(AllocTypedMemory(static_cast<int32_t>(bytes), kConvMemType));
  if (!block) return E_FAIL;
  std::memset(block, 0, bytes);
  block->biSize = sizeof(BITMAPINFOHEADER);
  block->biWidth = width;
  block->biHeight = height;
  block->biPlanes = 1;
  block->biBitCount = static_cast<WORD>(bits);
  block->biCompression = fourcc;
  block->biSizeImage = image;
  m_pConvBuffer = block;
  m_nConvBytes = bytes;
  return S_OK;
}

// E_FAIL only means there was nothing to free, so callers may ignore it. Clearing the pointer
// makes a repeated call harmless.
HRESULT CJxPlaybackVideoModeHandler::FreeConversionBuffer() {
  if (!m_pConvBuffer) return E_FAIL;
  FreeTypedMemory(m_pConvBuffer, static_cast<int32_t>(m_nConvBytes), kConvMemType);
  m_pConvBuffer = nullptr;
  m_nConvBytes = 0;
  return S_OK;
}

// Without a callback this fails and paints nothing. A frame the callback returns is not freed
// here.
HRESULT CJxPlaybackVideoModeHandler::Refresh(DWORD code) {
  VideoModeParams* p = GetParamsBlock();
  if (!p || !p->pfnGetFrame) return E_FAIL;
  BITMAPINFOHEADER* frame = p->pfnGetFrame(GetModeInterface(), p->rcSource.right - p->rcSource.left,
                                           p->rcSource.bottom - p->rcSource.top, p->nLineWidth, code);
  if (frame) {
    // Painted as the engine paints its frames, so that the mode takes the
    // size of a frame prepared for its destination.
    IJxPlaybackVideoMode* playback = nullptr;
    IJxVideoMode* mode = GetModeInterface();
    HRESULT r = E_FAIL;
    if (mode && mode->QueryInterface(IID_IJxPlaybackVideoMode, reinterpret_cast<void**>(&playback)) >= 0 && playback) {
      r = playback->PaintVideo(frame, p->dAspectRatio, 0);
      playback->Release();
    } else {
      r = HandlerPaintVideo(frame, p->dAspectRatio, 0);
    }
    if (r >= 0) return r;
  }
  // Reached when the callback had no frame or when painting it failed; the window then turns
  // black.
  return Blank();
}

// Takes size and aspect from the parameters themselves so that the black frame meets the checks.
// It is painted twice and the second result is returned. It calls HandlerPaintVideo directly, so
// no lock is taken here.
HRESULT CJxPlaybackVideoModeHandler::Blank() {
  VideoModeParams* p = GetParamsBlock();
  if (!p) return E_FAIL;
  const LONG w = p->rcSource.right - p->rcSource.left, h = p->rcSource.bottom - p->rcSource.top;
  BITMAPINFOHEADER* black = CreateLpbi(w, h, 24, MEMTYPE_TEMPORARY);
  if (!black) return E_FAIL;
  std::memset(black + 1, 0, ImageSizeOf(w, h, 24));
  HandlerPaintVideo(black, p->dAspectRatio, 0);
  const HRESULT r = HandlerPaintVideo(black, p->dAspectRatio, 0);
  FreeLpbiBlock(black, MEMTYPE_TEMPORARY);
  return r;
}

// ---- CJxPlaybackVideoModeBase

HRESULT CJxPlaybackVideoModeBase::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(riid, IID_IJxPlaybackVideoMode)) {
    *out = static_cast<IJxPlaybackVideoMode*>(this);
    AddRef();
    return S_OK;
  }
  // The handler's buffers, for the default frame callback (no reference).
  if (IsEqualIID(riid, IID_CVMGraphicBuffers)) {
    *out = static_cast<CVMGraphicBuffers*>(this);
    return S_OK;
  }
  // IUnknown is answered by the base alone, so both faces give the same identity pointer, as COM
  // requires.
  return CJxVideoModeBase::QueryInterface(riid, out);
}

HRESULT CJxPlaybackVideoModeBase::GetParams(VideoModeParams* params) {
  VideoModeLockHold hold(m_pLock);
  return CJxVideoModeBase::GetParams(params);
}

HRESULT CJxPlaybackVideoModeBase::SetParams(const VideoModeParams* params) {
  VideoModeLockHold hold(m_pLock);
  return CJxVideoModeBase::SetParams(params);
}

// The engine hands frames over from its painting threads while the user
// interface may be repainting from the last one.
HRESULT CJxPlaybackVideoModeBase::HandOverFrame(BITMAPINFOHEADER* frame, double, DWORD) {
  VideoModeLockHold hold(m_pLock);
  KeepHandedOverFrame(frame);
  return S_OK;
}

// One hold covers adapting, checking and sending, so SetParams cannot change the block between
// them. The result of adapting is not needed: if it failed, the checks in HandlerPaintVideo refuse
// the frame.
HRESULT CJxPlaybackVideoModeBase::PaintVideo(BITMAPINFOHEADER* frame, double aspect, DWORD flags) {
  VideoModeLockHold hold(m_pLock);
  AdaptToRgbFrame(frame, aspect);
  return HandlerPaintVideo(frame, aspect, flags);
}

HRESULT CJxPlaybackVideoModeBase::AdaptToRgbFrame(const BITMAPINFOHEADER* frame, double aspect) {
  // Only an RGB frame for a mode whose subtype has no fourcc can adapt. A null frame also leaves
  // here with S_OK and is refused by HandlerPaintVideo.
  if (!frame || frame->biCompression != BI_RGB || FourccOfSubtype(m_Params.guidSubtype) != 0) return S_OK;
  if (CheckBitmapSize(&m_Params, frame, aspect) >= 0 && CheckAspectRatio(&m_Params, aspect) >= 0) return S_OK;
  // Without a usable aspect the frame's own shape is taken, assuming square pixels: 640 by -480
  // gives 1.333.
  return PrepareFormat(frame, aspect > 0 ? aspect : static_cast<double>(frame->biWidth) / std::labs(frame->biHeight), 1);
}

// Replaces the converting version, so kinds that keep this one need no conversion buffer.
HRESULT CJxPlaybackVideoModeBase::ConvertColors(BITMAPINFOHEADER** result, BITMAPINFOHEADER* frame) {
  if (!result || !frame) return E_POINTER;
  *result = frame;
  return S_OK;
}
