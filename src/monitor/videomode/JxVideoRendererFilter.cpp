/*
 * Turns uncompressed video samples into 32-bit top-down pictures and paints them into a rectangle
 * of an owner window. A sample is converted and stored under the filter's lock, and the lock is
 * released before the window is asked to show the picture; Present later draws the stored copy.
 * Connecting the input pin fixes geometry and scaler, so it has to come before samples of a plain
 * video type. The overlay mixer makes the same conversion but sends the result downstream with a
 * bitmap header in front, which the video renderer unpacks. The mixing renderer hooks into
 * conversion and post-processing to deinterlace.
 */
#include "monitor/videomode/JxVideoRendererFilter.h"

#include <algorithm>
#include <cstring>
#include <new>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "monitor/videomode/VideoModeKinds.h"
#include "platform/com/ComRuntime.h"
#include "platform/ui/User.h"
#include "core/log/Locks.h"
#include "video/bitmaps/dib/GlobalDrawLock.h"

namespace {

// The same -1 that the converter's format_ starts with. The enum is unscoped, so the value
// compares directly with the int formats of the scaling library.
enum PixelFormat { kNone = -1 };

// The RGB subtypes map to BGR formats because their bytes lie in memory as blue, green, red. YV12
// and I420 share one format here; JxVideoPlanes tells them apart by swapping the chroma planes.
int SwsFormatOfSubtype(const GUID& subtype) {
  if (subtype == MEDIASUBTYPE_YUY2) return AV_PIX_FMT_YUYV422;
  if (subtype == MEDIASUBTYPE_UYVY) return AV_PIX_FMT_UYVY422;
  if (subtype == MEDIASUBTYPE_YV12 || subtype == MEDIASUBTYPE_I420) return AV_PIX_FMT_YUV420P;
  if (subtype == MEDIASUBTYPE_RGB24) return AV_PIX_FMT_BGR24;
  if (subtype == MEDIASUBTYPE_RGB32) return AV_PIX_FMT_BGRA;
  return kNone;
}

}  // namespace

int JxSwsFormatOf(const GUID& subtype) { return SwsFormatOfSubtype(subtype); }

// Only computes pointers into data, so the caller must first have checked that
// VideoFrameBytes(info) bytes are there. Its layout arithmetic has to stay in step with
// VideoFrameBytes. Entries that a format does not use stay null and 0.
void JxVideoPlanes(const JxVideoTypeInfo& info, const BYTE* data, const uint8_t* planes[4], int strides[4]) {
  const LONG w = info.width, h = info.height;
  const int format = SwsFormatOfSubtype(info.subtype);
  for (int i = 0; i < 4; ++i) {
    planes[i] = nullptr;
    strides[i] = 0;
  }
  planes[0] = data;
  if (format == AV_PIX_FMT_YUV420P) {
    // The two quarter-size chroma planes follow the luma plane without padding. For 640 × 480 the
    // luma takes 307200 bytes, so the second plane starts at 307200 and the third at 307200 + 320
    // * 240 = 384000.
    const uint8_t* second = data + w * h;
    const uint8_t* third = second + (w / 2) * (h / 2);
    const bool yv12 = info.subtype == MEDIASUBTYPE_YV12;  // V before U
    planes[1] = yv12 ? third : second;
    planes[2] = yv12 ? second : third;
    strides[0] = static_cast<int>(w);
    strides[1] = strides[2] = static_cast<int>(w / 2);
  } else if (format == AV_PIX_FMT_BGR24 || format == AV_PIX_FMT_BGRA) {
    // Rows of 24-bit RGB are padded to a multiple of four bytes: a width of 502 gives 1506 bytes
    // of pixels and a stride of (1506 + 3) & ~3 = 1508. Rows of 32-bit pixels need no padding.
    const int stride = format == AV_PIX_FMT_BGRA ? static_cast<int>(w * 4) : static_cast<int>((w * 3 + 3) & ~3L);
    if (info.bottomUp) {
      // The top line of a bottom-up picture is the last row in memory. Starting there with a
      // negative stride lets the reader walk the picture top-down, so the flip costs no extra
      // copy. For RGB32 at 640 × 480 the start is 2560 * 479 = 1226240 bytes in.
      planes[0] = data + static_cast<ptrdiff_t>(stride) * (h - 1);
      strides[0] = -stride;
    } else {
      strides[0] = stride;
    }
  } else {
    // The packed 4:2:2 formats: two bytes for each pixel, in a single plane.
    strides[0] = static_cast<int>(w * 2);
  }
}

const std::vector<GUID>& RendererSubtypes() {
  static const std::vector<GUID> subtypes{MEDIASUBTYPE_YUY2,  MEDIASUBTYPE_UYVY,  MEDIASUBTYPE_YV12,
                                          MEDIASUBTYPE_I420,  MEDIASUBTYPE_RGB24, MEDIASUBTYPE_RGB32};
  return subtypes;
}

// Pass a fresh info: fields may already be written when the answer is false, and a
// FORMAT_VideoInfo type leaves the proportions as they were. An unsupported subtype is refused
// only at the end, after everything is filled in.
bool ReadVideoType(const AM_MEDIA_TYPE& type, JxVideoTypeInfo* info) {
  if (!info || type.majortype != MEDIATYPE_Video || !type.pbFormat) return false;
  const BITMAPINFOHEADER* header = nullptr;
  DWORD interlace = 0;
  // The size of the format block is checked before the cast, so a block too short for its declared
  // kind is refused instead of being read past its end.
  if (type.formattype == FORMAT_VideoInfo && type.cbFormat >= sizeof(VIDEOINFOHEADER)) {
    header = &reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat)->bmiHeader;
  } else if (type.formattype == FORMAT_VideoInfo2 && type.cbFormat >= sizeof(VIDEOINFOHEADER2)) {
    const auto* v2 = reinterpret_cast<const VIDEOINFOHEADER2*>(type.pbFormat);
    header = &v2->bmiHeader;
    interlace = v2->dwInterlaceFlags;
    info->aspectX = v2->dwPictAspectRatioX;
    info->aspectY = v2->dwPictAspectRatioY;
  } else {
    return false;
  }
  // The limits keep later LONG arithmetic in range: 16384 * 16384 * 4 is 2^30, which still leaves
  // room for a bitmap header in front. The lower bound on the height also keeps the negation below
  // from overflowing.
  if (header->biWidth <= 0 || header->biHeight == 0 || header->biWidth > 16384 || header->biHeight > 16384 ||
      header->biHeight < -16384)
    return false;
  info->subtype = type.subtype;
  info->width = header->biWidth;
  info->height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  // Only RGB rows are stored bottom-up by a positive height.
  const bool rgb = type.subtype == MEDIASUBTYPE_RGB24 || type.subtype == MEDIASUBTYPE_RGB32;
  info->bottomUp = rgb && header->biHeight > 0;
  info->interlaceFlags = interlace;
  return SwsFormatOfSubtype(type.subtype) != kNone;
}

// The smallest length a sample must have before its planes are read. YV12 at 640 × 480 takes
// 307200 + 2 * 76800 = 460800 bytes; RGB24 counts its padded rows.
LONG VideoFrameBytes(const JxVideoTypeInfo& info) {
  const LONG w = info.width, h = info.height;
  if (info.subtype == MEDIASUBTYPE_YUY2 || info.subtype == MEDIASUBTYPE_UYVY) return w * 2 * h;
  if (info.subtype == MEDIASUBTYPE_YV12 || info.subtype == MEDIASUBTYPE_I420) return w * h + 2 * ((w / 2) * (h / 2));
  if (info.subtype == MEDIASUBTYPE_RGB24) return ((w * 3 + 3) & ~3L) * h;
  if (info.subtype == MEDIASUBTYPE_RGB32) return w * 4 * h;
  return 0;
}

// The scaler's colour conversions at the same size. With point sampling
// alone its fast planar path leaves the last columns of a row unwritten
// where the width is not a multiple of 8 or 16 (502, 1366): accurate
// rounding takes the path that writes every column.
constexpr int kScalerFlags = SWS_POINT | SWS_ACCURATE_RND;

CJxFrameConverter::~CJxFrameConverter() {
  if (sws_) sws_freeContext(sws_);
}

// Can be called again at any time: the old scaler goes first. info_ is replaced even when the
// answer is false, so an empty info serves to clear the converter, which then reports a width of
// 0.
bool CJxFrameConverter::Setup(const JxVideoTypeInfo& info) {
  info_ = info;
  format_ = SwsFormatOfSubtype(info.subtype);
  if (sws_) sws_freeContext(sws_);
  sws_ = nullptr;
  // 32-bit input needs no scaler because Convert copies its rows; sws_ staying null is normal for
  // that format and a failure for the others.
  if (format_ == kNone || format_ == AV_PIX_FMT_BGRA) return format_ != kNone;
  // Same size: a plain colour conversion, no filtering.
  sws_ = sws_getContext(info.width, info.height, static_cast<AVPixelFormat>(format_), info.width, info.height,
                        AV_PIX_FMT_BGRA, kScalerFlags, nullptr, nullptr, nullptr);
  return sws_ != nullptr;
}

bool CJxFrameConverter::Convert(const BYTE* data, LONG length, LONG size, BYTE* picture) {
  const LONG w = info_.width, h = info_.height;
  if (!data || length < VideoFrameBytes(info_)) return false;
  const int outStride[4] = {static_cast<int>(w * 4), 0, 0, 0};
  uint8_t* out[4] = {picture, nullptr, nullptr, nullptr};
  if (format_ == AV_PIX_FMT_BGRA) {
    // Copies row by row so that a bottom-up frame comes out top-down: with 480 lines, output row 0
    // is read from row 479.
    for (LONG y = 0; y < h; ++y)
      std::memcpy(picture + y * w * 4, data + (info_.bottomUp ? h - 1 - y : y) * w * 4, static_cast<size_t>(w) * 4);
    return true;
  }
  if (!sws_) return false;
  const uint8_t* planes[4];
  int strides[4];
  const size_t bytes = static_cast<size_t>(VideoFrameBytes(info_));
  // The planes are laid over the pointer that input_ gives back, which need not be data itself. A
  // negative buffer size is raised to 0 first, as the cast to size_t would turn it into a huge
  // one.
  JxVideoPlanes(info_, input_.Of(data, bytes, static_cast<size_t>(std::max<LONG>(size, 0))), planes, strides);
  // sws_scale answers with the number of lines it wrote; anything but the full height counts as a
  // failed conversion.
  return sws_scale(sws_, planes, strides, 0, static_cast<int>(h), out, outStride) == h;
}

// --- The filter --------------------------------------------------------------

CJxVideoRendererFilter::CJxVideoRendererFilter(const CLSID& classId, std::vector<GUID> subtypes)
    : CJxBaseFilter(classId), subtypes_(std::move(subtypes)) {
  input_ = AddPin(PINDIR_INPUT, u"Input", u"In");
  // The pin offers the same list that CheckMediaType later tests against, so what is advertised
  // and what is accepted stay in step.
  for (const GUID& subtype : subtypes_) input_->AddMediaType(JxMediaType(MEDIATYPE_Video, subtype));
}

// The cast selects the IVideoWindow part of the object, whose address differs from that of the
// filter base. The caller receives its own reference, as COM requires.
HRESULT CJxVideoRendererFilter::QueryOther(REFIID riid, void** object) {
  if (riid == IID_IVideoWindow) {
    *object = static_cast<IVideoWindow*>(this);
    AddRef();
    return S_OK;
  }
  return CJxBaseFilter::QueryOther(riid, object);
}

bool CJxVideoRendererFilter::CheckMediaType(CJxPin*, const AM_MEDIA_TYPE& type) {
  // Overlay types are settled before ReadVideoType, which would refuse them: their subtype has no
  // scaler format, and the overlay mixer offers them without a format block. Only a renderer
  // created with the overlay subtype in its list takes them.
  if (type.majortype == MEDIATYPE_Video && type.subtype == MEDIASUBTYPE_Overlay)
    return std::find(subtypes_.begin(), subtypes_.end(), MEDIASUBTYPE_Overlay) != subtypes_.end();
  JxVideoTypeInfo info;
  if (!ReadVideoType(type, &info)) return false;
  for (const GUID& subtype : subtypes_)
    if (subtype == type.subtype) return true;
  return false;
}

void CJxVideoRendererFilter::OnPinConnected(CJxPin* pin) {
  JxVideoTypeInfo info;
  const JxMediaType type = pin->ConnectionType();
  ++connections_;
  std::lock_guard<std::mutex> guard(lock_);
  // Decides how ReceiveSample reads the samples of this connection. For an overlay type the block
  // below is skipped, and size and proportions come from each sample.
  overlay_ = type.Get().subtype == MEDIASUBTYPE_Overlay;
  if (ReadVideoType(type.Get(), &info) && converter_.Setup(info)) {
    width_ = info.width;
    height_ = info.height;
    aspectX_ = info.aspectX;
    aspectY_ = info.aspectY;
    // The buffer starts out zeroed, so a paint before the first sample shows black. ReceiveSample
    // relies on it having the full size, since the converter writes straight into it.
    picture_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
  }
}

void CJxVideoRendererFilter::OnPinDisconnected(CJxPin*) {
  std::lock_guard<std::mutex> guard(lock_);
  // An empty type frees the scaler and makes later conversions fail. The stored picture is kept,
  // so the window can still repaint the last image.
  converter_.Setup(JxVideoTypeInfo{});
}

// S_FALSE means that the sample was dropped and the window was not asked to redraw. The lock
// covers only the work on the picture: Show takes the same non-recursive mutex and must run after
// the inner block has ended.
HRESULT CJxVideoRendererFilter::ReceiveSample(CJxPin*, IMediaSample* sample) {
  BYTE* data = nullptr;
  if (!sample || FAILED(sample->GetPointer(&data))) return E_POINTER;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (overlay_) {
      // An overlay picture carries its own size.
      const LONG length = sample->GetActualDataLength();
      if (length < static_cast<LONG>(sizeof(BITMAPINFOHEADER))) return S_FALSE;
      BITMAPINFOHEADER header;
      // Copied into a local header because the sample's bytes need not be aligned for the
      // structure.
      std::memcpy(&header, data, sizeof header);
      const LONG w = header.biWidth, h = header.biHeight < 0 ? -header.biHeight : header.biHeight;
      // The header comes from the sample, so its size is checked against the actual length before
      // any pixel is read. A 640 × 480 picture needs 40 + 1228800 = 1228840 bytes.
      if (w <= 0 || h <= 0 || w > 16384 || h > 16384 || header.biBitCount != 32 ||
          length < static_cast<LONG>(sizeof header) + w * h * 4)
        return S_FALSE;
      width_ = w;
      height_ = h;
      // The resolution fields hold the picture's proportions here, as the overlay mixer wrote
      // them, not pixels per metre.
      aspectX_ = static_cast<DWORD>(header.biXPelsPerMeter);
      aspectY_ = static_cast<DWORD>(header.biYPelsPerMeter);
      picture_.assign(data + sizeof header, data + sizeof header + static_cast<size_t>(w) * h * 4);
    } else if (picture_.empty() ||
               !ConvertSample(data, sample->GetActualDataLength(), sample->GetSize(), picture_.data())) {
      return S_FALSE;  // a short or unexpected sample is dropped
    }
    // Runs for overlay and converted pictures alike, still under the lock, so Present cannot draw
    // a half-processed picture.
    ProcessPicture(picture_, width_, height_);
  }
  // Counts each accepted sample, even when there is no owner or the window is hidden and Show
  // returns early.
  ++frames_;
  Show();
  return S_OK;
}

bool CJxVideoRendererFilter::ConvertSample(const BYTE* data, LONG length, LONG size, BYTE* picture) {
  return converter_.Convert(data, length, size, picture);
}

// Copies the rectangle and lets go of the lock before calling the presenter. Present takes the
// same mutex, so a draw made directly from that call would otherwise block on itself.
void CJxVideoRendererFilter::Show() {
  RECT area;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!owner_ || !visible_) return;
    area = rect_;
  }
  PresentOrInvalidate(&area);
}

RECT CJxVideoRendererFilter::WindowRect() const {
  std::lock_guard<std::mutex> guard(lock_);
  return rect_;
}

void CJxVideoRendererFilter::Present(HDC dc) {
  // Held for the whole drawing, so no sample can replace the picture meanwhile. GlobalDrawLock is
  // taken inside this lock; code that needs both has to keep that order, or two threads can wait
  // for each other.
  std::lock_guard<std::mutex> guard(lock_);
  if (!dc || !owner_ || !visible_ || picture_.empty()) return;
  const LONG w = rect_.right - rect_.left, h = rect_.bottom - rect_.top;
  if (w <= 0 || h <= 0) return;
  // The picture at its proportions in the middle of the video window, black
  // bands beside or above and below it.
  RECT at = rect_;
  // Without proportions the picture fills the whole rectangle.
  if (aspectX_ > 0 && aspectY_ > 0) {
    const double aspect = static_cast<double>(aspectX_) / aspectY_;
    // The window is wider than the picture, so bands go left and right. A 4:3 picture in 800 × 450
    // gets a width of 450 * 4 / 3 = 600 and starts 100 pixels in. The small tolerance treats
    // nearly equal ratios as equal.
    if (static_cast<double>(w) / h > aspect + 1e-3) {
      const LONG fitted = static_cast<LONG>(h * aspect + 0.5);
      at.left += (w - fitted) / 2;
      at.right = at.left + fitted;
    } else if (static_cast<double>(w) / h < aspect - 1e-3) {
      // The window is taller than the picture, so bands go above and below: 4:3 in 400 × 400 gives
      // a height of 300, placed 50 pixels down.
      const LONG fitted = static_cast<LONG>(w / aspect + 0.5);
      at.top += (h - fitted) / 2;
      at.bottom = at.top + fitted;
    }
    if (at.left != rect_.left || at.top != rect_.top || at.right != rect_.right || at.bottom != rect_.bottom)
      FillRect(dc, &rect_, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = width_;
  // A negative height declares the rows top-down, the order in which picture_ is stored.
  bmi.bmiHeader.biHeight = -height_;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  // The program's DIB drawing calls are serialised.
  EnterCriticalSectionCounted(&GlobalDrawLock, "JxVideoMode", __LINE__, 0);
  // Averaged as the monitor's own output scales: a window's default mode
  // merges the columns and rows it drops bit by bit, which darkens them to
  // lines across a smooth picture.
  const int mode = SetStretchBltMode(dc, HALFTONE);
  StretchDIBits(dc, at.left, at.top, at.right - at.left, at.bottom - at.top, 0, 0, width_, height_, picture_.data(),
                &bmi, DIB_RGB_COLORS, SRCCOPY);
  // The device context belongs to the caller, so its earlier mode is put back. A mode of 0 means
  // the change failed and there is nothing to restore.
  if (mode) SetStretchBltMode(dc, mode);
  LeaveCriticalSectionCounted(&GlobalDrawLock, "JxVideoMode", __LINE__);
}

// Returns a copy made under the lock, so picture and size belong together and stay unchanged when
// the next sample arrives. Either pointer may be null.
std::vector<BYTE> CJxVideoRendererFilter::LastPicture(LONG* width, LONG* height) const {
  std::lock_guard<std::mutex> guard(lock_);
  if (width) *width = width_;
  if (height) *height = height_;
  return picture_;
}

HRESULT CJxVideoRendererFilter::put_WindowStyle(LONG style) {
  std::lock_guard<std::mutex> guard(lock_);
  style_ = style;
  return S_OK;
}
HRESULT CJxVideoRendererFilter::get_WindowStyle(LONG* style) {
  if (!style) return E_POINTER;
  std::lock_guard<std::mutex> guard(lock_);
  *style = style_;
  return S_OK;
}
HRESULT CJxVideoRendererFilter::put_Visible(LONG visible) {
  HWND owner = nullptr;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Any value other than OAFALSE shows the window, while get_Visible answers with exactly OATRUE
    // or OAFALSE.
    visible_ = visible != OAFALSE;
    owner = owner_;
  }
  // Done after the lock is released, using the owner read under it. Hiding needs the repaint as
  // well, so that the owner can draw over the old picture.
  if (owner) InvalidateRect(owner, nullptr, FALSE);
  return S_OK;
}
HRESULT CJxVideoRendererFilter::get_Visible(LONG* visible) {
  if (!visible) return E_POINTER;
  std::lock_guard<std::mutex> guard(lock_);
  *visible = visible_ ? OATRUE : OAFALSE;
  return S_OK;
}
HRESULT CJxVideoRendererFilter::put_Left(LONG left) {
  std::lock_guard<std::mutex> guard(lock_);
  // Moving keeps the size, so the right edge goes along: a rectangle from 10 to 330 moved to 50
  // ends at 370. No repaint is requested here; the next drawing uses the new place.
  const LONG w = rect_.right - rect_.left;
  rect_.left = left;
  rect_.right = left + w;
  return S_OK;
}
HRESULT CJxVideoRendererFilter::put_Top(LONG top) {
  std::lock_guard<std::mutex> guard(lock_);
  const LONG h = rect_.bottom - rect_.top;
  rect_.top = top;
  rect_.bottom = top + h;
  return S_OK;
}
HRESULT CJxVideoRendererFilter::put_Width(LONG width) {
  std::lock_guard<std::mutex> guard(lock_);
  // A negative width becomes 0, which keeps the right edge from lying left of the left one.
  // Present draws nothing into an empty rectangle.
  rect_.right = rect_.left + (width > 0 ? width : 0);
  return S_OK;
}
HRESULT CJxVideoRendererFilter::put_Height(LONG height) {
  std::lock_guard<std::mutex> guard(lock_);
  rect_.bottom = rect_.top + (height > 0 ? height : 0);
  return S_OK;
}
HRESULT CJxVideoRendererFilter::put_Owner(OAHWND owner) {
  HWND window = reinterpret_cast<HWND>(owner);
  {
    std::lock_guard<std::mutex> guard(lock_);
    owner_ = window;
  }
  // Called outside the lock, so that the presenter's window handling never runs while this
  // filter's state is held.
  AttachWindow(window);
  return S_OK;
}
HRESULT CJxVideoRendererFilter::get_Owner(OAHWND* owner) {
  if (!owner) return E_POINTER;
  std::lock_guard<std::mutex> guard(lock_);
  *owner = reinterpret_cast<OAHWND>(owner_);
  return S_OK;
}
HRESULT CJxVideoRendererFilter::put_MessageDrain(OAHWND drain) {
  std::lock_guard<std::mutex> guard(lock_);
  drain_ = reinterpret_cast<HWND>(drain);
  return S_OK;
}
HRESULT CJxVideoRendererFilter::get_MessageDrain(OAHWND* drain) {
  if (!drain) return E_POINTER;
  std::lock_guard<std::mutex> guard(lock_);
  *drain = reinterpret_cast<OAHWND>(drain_);
  return S_OK;
}
HRESULT CJxVideoRendererFilter::GetWindowPosition(LONG* left, LONG* top, LONG* width, LONG* height) {
  if (!left || !top || !width || !height) return E_POINTER;
  // One lock around all four values, so a concurrent move or resize cannot give a mixture of old
  // and new positions.
  std::lock_guard<std::mutex> guard(lock_);
  *left = rect_.left;
  *top = rect_.top;
  *width = rect_.right - rect_.left;
  *height = rect_.bottom - rect_.top;
  return S_OK;
}

namespace {

std::vector<GUID> VideoRendererSubtypes() {
  // A copy, because RendererSubtypes hands out a shared list that the mixing renderer uses as
  // well, and that one must not offer overlay input.
  std::vector<GUID> subtypes = RendererSubtypes();
  subtypes.push_back(MEDIASUBTYPE_Overlay);
  return subtypes;
}

HRESULT CreateVideoRenderer(REFIID riid, void** object) {
  // The non-throwing new gives null when memory runs out, which JxAnswerNewFilter turns into
  // E_OUTOFMEMORY, so no exception crosses the COM boundary.
  return JxAnswerNewFilter(new (std::nothrow) CJxVideoRendererFilter(CLSID_VideoRenderer, VideoRendererSubtypes()), riid,
                object);
}
HRESULT CreateOverlayMixer(REFIID riid, void** object) {
  return JxAnswerNewFilter(new (std::nothrow) CJxOverlayMixerFilter(), riid, object);
}
HRESULT CreateMixingRenderer(REFIID riid, void** object) {
  return JxAnswerNewFilter(new (std::nothrow) CJxMixingRendererFilter(), riid, object);
}

}  // namespace


void JxRegisterVideoRendererClasses() {
  JxRegisterComClass(CLSID_VideoRenderer, CreateVideoRenderer);
  JxRegisterComClass(CLSID_OverlayMixer, CreateOverlayMixer);
  JxRegisterComClass(CLSID_VideoMixingRenderer9, CreateMixingRenderer);
}

// --- The overlay mixer ------------------------------------------------------------

CJxOverlayMixerFilter::CJxOverlayMixerFilter() : CJxBaseFilter(CLSID_OverlayMixer) {
  input_ = AddPin(PINDIR_INPUT, u"Input0", u"In0");
  output_ = AddPin(PINDIR_OUTPUT, u"Output", u"Out");
  // The type has no format block and so no picture size; each delivered sample states its own in
  // its header.
  output_->AddMediaType(JxMediaType(MEDIATYPE_Video, MEDIASUBTYPE_Overlay, FORMAT_None));
}

bool CJxOverlayMixerFilter::CheckMediaType(CJxPin* pin, const AM_MEDIA_TYPE& type) {
  // The output agrees to overlay pictures alone. The input can never take them, as ReadVideoType
  // refuses that subtype.
  if (pin == output_) return type.majortype == MEDIATYPE_Video && type.subtype == MEDIASUBTYPE_Overlay;
  JxVideoTypeInfo info;
  return ReadVideoType(type, &info);
}

void CJxOverlayMixerFilter::OnPinConnected(CJxPin* pin) {
  if (pin != input_) return;
  JxVideoTypeInfo info;
  std::lock_guard<std::mutex> guard(lock_);
  if (ReadVideoType(pin->ConnectionType().Get(), &info)) converter_.Setup(info);
}

HRESULT CJxOverlayMixerFilter::ReceiveSample(CJxPin*, IMediaSample* sample) {
  // With nobody downstream the sample is accepted and discarded, so the source sees no error and
  // keeps running.
  if (!output_->IsConnected()) return S_OK;
  BYTE* data = nullptr;
  if (FAILED(sample->GetPointer(&data))) return E_POINTER;
  JxComPtr<IMediaSample> out;
  {
    std::lock_guard<std::mutex> guard(lock_);
    const JxVideoTypeInfo& info = converter_.Info();
    // The width stays 0 until a readable input type has been connected.
    if (info.width <= 0) return S_FALSE;
    // Header and pixels share one sample: for 640 × 480 that is 40 + 1228800 bytes, exactly the
    // minimum the renderer checks for.
    const LONG bytes = static_cast<LONG>(sizeof(BITMAPINFOHEADER)) + info.width * info.height * 4;
    out.Attach(new CJxMediaSample(bytes));
    BYTE* target = nullptr;
    out->GetPointer(&target);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = info.width;
    header.biHeight = -info.height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    // The input's proportions travel in the resolution fields.
    header.biXPelsPerMeter = static_cast<LONG>(info.aspectX);
    header.biYPelsPerMeter = static_cast<LONG>(info.aspectY);
    std::memcpy(target, &header, sizeof header);
    // Converts straight into the sample behind the header, which saves an intermediate picture. On
    // failure nothing is delivered.
    if (!converter_.Convert(data, sample->GetActualDataLength(), sample->GetSize(), target + sizeof header))
      return S_FALSE;
    out->SetActualDataLength(bytes);
  }
  // Delivered after the lock is released, so downstream work does not hold up this filter's state;
  // the finished sample is a local object that no other call touches.
  output_->Deliver(out.Get());
  return S_OK;
}

// --- The mixing renderer ----------------------------------------------------------

CJxMixingRendererFilter::CJxMixingRendererFilter()
    : CJxVideoRendererFilter(CLSID_VideoMixingRenderer9, RendererSubtypes()) {}

HRESULT CJxMixingRendererFilter::QueryOther(REFIID riid, void** object) {
  if (riid == IID_IVMRDeinterlaceControl9) {
    *object = static_cast<IVMRDeinterlaceControl9*>(this);
    AddRef();
    return S_OK;
  }
  return CJxVideoRendererFilter::QueryOther(riid, object);
}

const std::vector<GUID>& MixingRendererDeinterlaceModes() {
  static const std::vector<GUID> modes{JX_DEINTERLACE_BOB, JX_DEINTERLACE_YADIF, JX_DEINTERLACE_BWDIF,
                                       JX_DEINTERLACE_WEAVE};
  return modes;
}

CJxMixingRendererFilter::~CJxMixingRendererFilter() {
  if (outSws_) sws_freeContext(outSws_);
}

HRESULT CJxMixingRendererFilter::GetNumberOfDeinterlaceModes(VMR9VideoDesc* desc, DWORD* count, GUID* modes) {
  if (!desc || !count) return E_POINTER;
  // The caller has to fill in dwSize beforehand; a structure of another size is refused.
  if (desc->dwSize != sizeof(VMR9VideoDesc)) return E_INVALIDARG;
  // Offered for every description; pictures of a progressive type are shown
  // as they come whatever the mode.
  const std::vector<GUID>& all = MixingRendererDeinterlaceModes();
  const DWORD available = static_cast<DWORD>(all.size());
  if (!modes) {
    *count = available;
    return S_OK;
  }
  // On input *count is the room in modes, on output the number written. Room for 2 yields bob and
  // yadif; room for 10 yields all four and sets the count to 4.
  const DWORD n = *count < available ? *count : available;
  for (DWORD i = 0; i < n; ++i) modes[i] = all[i];
  *count = n;
  return S_OK;
}

HRESULT CJxMixingRendererFilter::GetDeinterlaceModeCaps(const GUID* mode, VMR9VideoDesc* desc,
                                                        VMR9DeinterlaceCaps* caps) {
  if (!mode || !desc || !caps) return E_POINTER;
  // Both structures need their dwSize set by the caller, including caps, which is otherwise
  // output.
  if (caps->dwSize != sizeof(VMR9DeinterlaceCaps) || desc->dwSize != sizeof(VMR9VideoDesc)) return E_INVALIDARG;
  caps->dwNumPreviousOutputFrames = 0;
  caps->dwNumForwardRefSamples = 0;
  caps->dwNumBackwardRefSamples = 0;
  switch (JxDeinterlaceKindOf(*mode)) {
    case JxDeinterlaceKind::Bob: caps->DeinterlaceTechnology = DeinterlaceTech9_BOBLineReplicate; break;
    case JxDeinterlaceKind::Weave: caps->DeinterlaceTechnology = DeinterlaceTech9_Unknown; break;
    // Both adaptive filters look at the picture before and the one after.
    case JxDeinterlaceKind::Yadif:
      caps->DeinterlaceTechnology = DeinterlaceTech9_PixelAdaptive;
      caps->dwNumForwardRefSamples = caps->dwNumBackwardRefSamples = 1;
      break;
    case JxDeinterlaceKind::Bwdif:
      caps->DeinterlaceTechnology = DeinterlaceTech9_FieldAdaptive;
      caps->dwNumForwardRefSamples = caps->dwNumBackwardRefSamples = 1;
      break;
    // GUID_NULL ends up here too: it can be set as a mode to switch deinterlacing off, but it has
    // no capabilities to describe.
    default: return E_INVALIDARG;
  }
  return S_OK;
}

// The stream number is ignored: one mode holds for the whole filter. GUID_NULL is the answer while
// none is set.
HRESULT CJxMixingRendererFilter::GetDeinterlaceMode(DWORD, GUID* mode) {
  if (!mode) return E_POINTER;
  switch (kind_.load()) {
    case JxDeinterlaceKind::Bob: *mode = JX_DEINTERLACE_BOB; break;
    case JxDeinterlaceKind::Weave: *mode = JX_DEINTERLACE_WEAVE; break;
    case JxDeinterlaceKind::Yadif: *mode = JX_DEINTERLACE_YADIF; break;
    case JxDeinterlaceKind::Bwdif: *mode = JX_DEINTERLACE_BWDIF; break;
    default: *mode = GUID_NULL; break;
  }
  return S_OK;
}

HRESULT CJxMixingRendererFilter::SetDeinterlaceMode(DWORD, const GUID* mode) {
  if (!mode) return E_POINTER;
  const JxDeinterlaceKind kind = JxDeinterlaceKindOf(*mode);
  // Unknown GUIDs and GUID_NULL both map to None, so the GUID itself must be compared to refuse
  // the first and let the second turn deinterlacing off.
  if (*mode != GUID_NULL && kind == JxDeinterlaceKind::None) return E_INVALIDARG;
  // An atomic store without the picture lock; the streaming thread picks the new mode up with a
  // later sample.
  kind_ = kind;
  return S_OK;
}

// An adaptive mode on interlaced pictures: the sample goes through the
// filter, and what comes out (the picture before it) is converted; the very
// first sample gives nothing to show yet.
bool CJxMixingRendererFilter::ConvertSample(const BYTE* data, LONG length, LONG size, BYTE* picture) {
  const JxVideoTypeInfo& info = ConnectedType();
  // Read once, so that the checks and the filter setup below work with the same mode even if
  // another thread changes it meanwhile.
  const JxDeinterlaceKind kind = kind_.load();
  if (!JxDeinterlaceFilterName(kind) || !(info.interlaceFlags & 0x1)) {
    // Samples that go round the filter leave a gap in its sequence, so it is reset here instead of
    // carrying on with neighbours from before the gap.
    filter_.Reset();
    return CJxVideoRendererFilter::ConvertSample(data, length, size, picture);
  }
  if (!data || length < VideoFrameBytes(info)) return false;
  const int format = JxSwsFormatOf(info.subtype);
  const bool topFirst = (info.interlaceFlags & 0x4) != 0;
  const int w = static_cast<int>(info.width), h = static_cast<int>(info.height);
  // A change of mode, size, pixel format or field order needs a new setup. If that fails, the
  // picture is still shown, converted without deinterlacing.
  if (!filter_.IsSetUp(kind, w, h, format, topFirst) && !filter_.Setup(kind, w, h, format, topFirst))
    return CJxVideoRendererFilter::ConvertSample(data, length, size, picture);
  const uint8_t* planes[4];
  int strides[4];
  JxVideoPlanes(info, data, planes, strides);
  const AVFrame* out = nullptr;
  // No output means that ReceiveSample drops this sample and the window keeps its previous
  // picture.
  if (!filter_.Push(planes, strides, &out)) return false;
  // The target buffer was sized for the connected type, so output of other dimensions must not be
  // written into it.
  if (out->width != w || out->height != h) return false;
  // The filter may give out another pixel format than it was fed, so this scaler follows the
  // output frame. It is kept from picture to picture and rebuilt only when format or size changes.
  if (!outSws_ || out->format != outFormat_ || out->width != outWidth_ || out->height != outHeight_) {
    if (outSws_) sws_freeContext(outSws_);
    outSws_ = sws_getContext(out->width, out->height, static_cast<AVPixelFormat>(out->format), out->width,
                             out->height, AV_PIX_FMT_BGRA, kScalerFlags, nullptr, nullptr, nullptr);
    outFormat_ = out->format;
    outWidth_ = out->width;
    outHeight_ = out->height;
    if (!outSws_) return false;
  }
  uint8_t* target[4] = {picture, nullptr, nullptr, nullptr};
  const int targetStride[4] = {w * 4, 0, 0, 0};
  return sws_scale(outSws_, out->data, out->linesize, 0, h, target, targetStride) == h;
}

// Bob on interlaced pictures: the first field's lines, each twice.
void CJxMixingRendererFilter::ProcessPicture(std::vector<BYTE>& picture, LONG width, LONG height) {
  const DWORD flags = ConnectedType().interlaceFlags;
  // The adaptive modes have already done their work in ConvertSample, and weave leaves the picture
  // as it came, so only bob has a step here. The picture is top-down by now, whatever the row
  // order of the input.
  if (kind_.load() != JxDeinterlaceKind::Bob || !(flags & 0x1)) return;
  JxBobPicture(picture.data(), static_cast<int>(width), static_cast<int>(height), (flags & 0x4) != 0);
}
