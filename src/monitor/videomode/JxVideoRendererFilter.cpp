#include "monitor/videomode/JxVideoRendererFilter.h"

#include <cstring>
#include <new>

extern "C" {
#include <libswscale/swscale.h>
}

#include "monitor/videomode/VideoModeKinds.h"
#include "platform/com/ComRuntime.h"
#include "platform/ui/User.h"

namespace {

enum PixelFormat { kNone = -1 };

int SwsFormatOf(const GUID& subtype) {
  if (subtype == MEDIASUBTYPE_YUY2) return AV_PIX_FMT_YUYV422;
  if (subtype == MEDIASUBTYPE_UYVY) return AV_PIX_FMT_UYVY422;
  if (subtype == MEDIASUBTYPE_YV12 || subtype == MEDIASUBTYPE_I420) return AV_PIX_FMT_YUV420P;
  if (subtype == MEDIASUBTYPE_RGB24) return AV_PIX_FMT_BGR24;
  if (subtype == MEDIASUBTYPE_RGB32) return AV_PIX_FMT_BGRA;
  return kNone;
}

}  // namespace

const std::vector<GUID>& RendererSubtypes() {
  static const std::vector<GUID> subtypes{MEDIASUBTYPE_YUY2,  MEDIASUBTYPE_UYVY,  MEDIASUBTYPE_YV12,
                                          MEDIASUBTYPE_I420,  MEDIASUBTYPE_RGB24, MEDIASUBTYPE_RGB32};
  return subtypes;
}

bool ReadVideoType(const AM_MEDIA_TYPE& type, JxVideoTypeInfo* info) {
  if (!info || type.majortype != MEDIATYPE_Video || !type.pbFormat) return false;
  const BITMAPINFOHEADER* header = nullptr;
  DWORD interlace = 0;
  if (type.formattype == FORMAT_VideoInfo && type.cbFormat >= sizeof(VIDEOINFOHEADER)) {
    header = &reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat)->bmiHeader;
  } else if (type.formattype == FORMAT_VideoInfo2 && type.cbFormat >= sizeof(VIDEOINFOHEADER2)) {
    const auto* v2 = reinterpret_cast<const VIDEOINFOHEADER2*>(type.pbFormat);
    header = &v2->bmiHeader;
    interlace = v2->dwInterlaceFlags;
  } else {
    return false;
  }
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
  return SwsFormatOf(type.subtype) != kNone;
}

LONG VideoFrameBytes(const JxVideoTypeInfo& info) {
  const LONG w = info.width, h = info.height;
  if (info.subtype == MEDIASUBTYPE_YUY2 || info.subtype == MEDIASUBTYPE_UYVY) return w * 2 * h;
  if (info.subtype == MEDIASUBTYPE_YV12 || info.subtype == MEDIASUBTYPE_I420) return w * h + 2 * ((w / 2) * (h / 2));
  if (info.subtype == MEDIASUBTYPE_RGB24) return ((w * 3 + 3) & ~3L) * h;
  if (info.subtype == MEDIASUBTYPE_RGB32) return w * 4 * h;
  return 0;
}

CJxFrameConverter::~CJxFrameConverter() {
  if (sws_) sws_freeContext(sws_);
}

bool CJxFrameConverter::Setup(const JxVideoTypeInfo& info) {
  info_ = info;
  format_ = SwsFormatOf(info.subtype);
  if (sws_) sws_freeContext(sws_);
  sws_ = nullptr;
  if (format_ == kNone || format_ == AV_PIX_FMT_BGRA) return format_ != kNone;
  // Same size: a plain colour conversion, no filtering.
  sws_ = sws_getContext(info.width, info.height, static_cast<AVPixelFormat>(format_), info.width, info.height,
                        AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
  return sws_ != nullptr;
}

bool CJxFrameConverter::Convert(const BYTE* data, LONG length, BYTE* picture) {
  const LONG w = info_.width, h = info_.height;
  if (!data || length < VideoFrameBytes(info_)) return false;
  const int outStride[4] = {static_cast<int>(w * 4), 0, 0, 0};
  uint8_t* out[4] = {picture, nullptr, nullptr, nullptr};
  if (format_ == AV_PIX_FMT_BGRA) {
    for (LONG y = 0; y < h; ++y)
      std::memcpy(picture + y * w * 4, data + (info_.bottomUp ? h - 1 - y : y) * w * 4, static_cast<size_t>(w) * 4);
    return true;
  }
  if (!sws_) return false;
  const uint8_t* planes[4] = {data, nullptr, nullptr, nullptr};
  int strides[4] = {0, 0, 0, 0};
  if (format_ == AV_PIX_FMT_YUV420P) {
    const uint8_t* second = data + w * h;
    const uint8_t* third = second + (w / 2) * (h / 2);
    const bool yv12 = info_.subtype == MEDIASUBTYPE_YV12;  // V before U
    planes[1] = yv12 ? third : second;
    planes[2] = yv12 ? second : third;
    strides[0] = static_cast<int>(w);
    strides[1] = strides[2] = static_cast<int>(w / 2);
  } else if (format_ == AV_PIX_FMT_BGR24) {
    const int stride = static_cast<int>((w * 3 + 3) & ~3L);
    if (info_.bottomUp) {
      planes[0] = data + static_cast<ptrdiff_t>(stride) * (h - 1);
      strides[0] = -stride;
    } else {
      strides[0] = stride;
    }
  } else {
    strides[0] = static_cast<int>(w * 2);
  }
  return sws_scale(sws_, planes, strides, 0, static_cast<int>(h), out, outStride) == h;
}

// --- The filter --------------------------------------------------------------

CJxVideoRendererFilter::CJxVideoRendererFilter(const CLSID& classId, std::vector<GUID> subtypes)
    : CJxBaseFilter(classId), subtypes_(std::move(subtypes)) {
  input_ = AddPin(PINDIR_INPUT, u"Input", u"In");
  for (const GUID& subtype : subtypes_) input_->AddMediaType(JxMediaType(MEDIATYPE_Video, subtype));
}

HRESULT CJxVideoRendererFilter::QueryOther(REFIID riid, void** object) {
  if (riid == IID_IVideoWindow) {
    *object = static_cast<IVideoWindow*>(this);
    AddRef();
    return S_OK;
  }
  return CJxBaseFilter::QueryOther(riid, object);
}

bool CJxVideoRendererFilter::CheckMediaType(CJxPin*, const AM_MEDIA_TYPE& type) {
  JxVideoTypeInfo info;
  if (!ReadVideoType(type, &info)) return false;
  for (const GUID& subtype : subtypes_)
    if (subtype == type.subtype) return true;
  return false;
}

void CJxVideoRendererFilter::OnPinConnected(CJxPin* pin) {
  JxVideoTypeInfo info;
  const JxMediaType type = pin->ConnectionType();
  std::lock_guard<std::mutex> guard(lock_);
  if (ReadVideoType(type.Get(), &info) && converter_.Setup(info)) {
    width_ = info.width;
    height_ = info.height;
    picture_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
  }
}

void CJxVideoRendererFilter::OnPinDisconnected(CJxPin*) {
  std::lock_guard<std::mutex> guard(lock_);
  converter_.Setup(JxVideoTypeInfo{});
}

HRESULT CJxVideoRendererFilter::ReceiveSample(CJxPin*, IMediaSample* sample) {
  BYTE* data = nullptr;
  if (!sample || FAILED(sample->GetPointer(&data))) return E_POINTER;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (picture_.empty() || !converter_.Convert(data, sample->GetActualDataLength(), picture_.data()))
      return S_FALSE;  // a short or unexpected sample is dropped
    ProcessPicture(picture_, width_, height_);
  }
  ++frames_;
  Show();
  return S_OK;
}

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
  std::lock_guard<std::mutex> guard(lock_);
  if (!dc || !owner_ || !visible_ || picture_.empty()) return;
  const LONG w = rect_.right - rect_.left, h = rect_.bottom - rect_.top;
  if (w <= 0 || h <= 0) return;
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = width_;
  bmi.bmiHeader.biHeight = -height_;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  StretchDIBits(dc, rect_.left, rect_.top, w, h, 0, 0, width_, height_, picture_.data(), &bmi, DIB_RGB_COLORS,
                SRCCOPY);
}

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
  {
    std::lock_guard<std::mutex> guard(lock_);
    visible_ = visible != OAFALSE;
  }
  if (HWND owner = owner_) InvalidateRect(owner, nullptr, FALSE);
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
  std::lock_guard<std::mutex> guard(lock_);
  *left = rect_.left;
  *top = rect_.top;
  *width = rect_.right - rect_.left;
  *height = rect_.bottom - rect_.top;
  return S_OK;
}

namespace {

template <class T>
HRESULT Answer(T* made, REFIID riid, void** object) {
  if (!made) return E_OUTOFMEMORY;
  const HRESULT hr = made->QueryInterface(riid, object);
  made->Release();
  return hr;
}

HRESULT CreateVideoRenderer(REFIID riid, void** object) {
  return Answer(new (std::nothrow) CJxVideoRendererFilter(CLSID_VideoRenderer, RendererSubtypes()), riid, object);
}

}  // namespace


void JxRegisterVideoRendererClasses() {
  JxRegisterComClass(CLSID_VideoRenderer, CreateVideoRenderer);
}
