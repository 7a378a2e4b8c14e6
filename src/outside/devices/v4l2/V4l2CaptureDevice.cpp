/*
 * Turns a V4L2 node into a DirectShow source filter with one capture pin. The node's formats are
 * read once into a capability list; SetFormat picks from it, programs the node and rereads the
 * result. While the filter runs, a worker dequeues memory-mapped buffers, converts or copies each
 * picture into a fresh sample, delivers it and queues the buffer again. nodeLock_ serialises the
 * worker's ioctls with those of callers, and countLock_ guards the statistics. Buffers must be
 * mapped before the worker starts and unmapped after it is joined. Device listing builds on the
 * same capability reading.
 */
#include "outside/devices/v4l2/V4l2CaptureDevice.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <numeric>
#include <thread>

#include "outside/devices/v4l2/V4l2Crossbar.h"
#include "outside/jpeg/JpegCodec.h"
#include "outside/devices/v4l2/V4l2Devices.h"
#include "outside/devices/v4l2/V4l2EncoderDevice.h"
#include "outside/devices/v4l2/V4l2VideoDecoder.h"
#include "platform/com/ComPtr.h"
#include "platform/media/dshow/FilterBase.h"

namespace {

JX_DEFINE_GUID(CLSID_JxV4l2Capture, 0x4A2C61D3, 0x7B1E, 0x4F05, 0xA6, 0x3D, 0x51, 0xC8, 0x0E, 0x92, 0x7F, 0x24);

// The first character lands in the lowest byte, so 'Y', 'U', 'Y', '2' gives 0x32595559 and reads
// in order in little-endian memory.
constexpr DWORD Fourcc(char a, char b, char c, char d) {
  return static_cast<DWORD>(a) | (static_cast<DWORD>(b) << 8) | (static_cast<DWORD>(c) << 16) |
         (static_cast<DWORD>(d) << 24);
}

// Looked up by the node's fourcc. Several rows share a subtype, so a subtype alone does not
// identify the node's format. The last column marks RGB whose red and blue must change places for
// a DIB, which stores blue first.
constexpr V4l2PictureFormat kPictureFormats[] = {
    {V4L2_PIX_FMT_YUYV, &MEDIASUBTYPE_YUY2, 16, Fourcc('Y', 'U', 'Y', '2'), false},
    {V4L2_PIX_FMT_UYVY, &MEDIASUBTYPE_UYVY, 16, Fourcc('U', 'Y', 'V', 'Y'), false},
    {V4L2_PIX_FMT_YUV420, &MEDIASUBTYPE_I420, 12, Fourcc('I', '4', '2', '0'), false},
    {V4L2_PIX_FMT_YVU420, &MEDIASUBTYPE_YV12, 12, Fourcc('Y', 'V', '1', '2'), false},
    {V4L2_PIX_FMT_BGR24, &MEDIASUBTYPE_RGB24, 24, 0, false},
    {V4L2_PIX_FMT_RGB24, &MEDIASUBTYPE_RGB24, 24, 0, true},
    {V4L2_PIX_FMT_MJPEG, &MEDIASUBTYPE_MJPG, 24, Fourcc('M', 'J', 'P', 'G'), false},
    {V4L2_PIX_FMT_JPEG, &MEDIASUBTYPE_MJPG, 24, Fourcc('M', 'J', 'P', 'G'), false},
    {V4L2_PIX_FMT_DV, &MEDIASUBTYPE_dvsd, 24, Fourcc('d', 'v', 's', 'd'), false},
};

// This is a request; the driver may grant another number, and MapBuffers works with the number it
// returns.
constexpr uint32_t kBufferCount = 4;
// DirectShow times count in units of 100 nanoseconds.
constexpr int64_t kUnitsPerSecond = 10000000;
// A node that tells no frame interval runs at its driver's own rate; the
// type says 30 a second.
constexpr int64_t kDefaultInterval = kUnitsPerSecond / 30;

// Converts a frame time in seconds to 100 ns units, rounding down: 1001/30000 becomes 333666. The
// product is formed in 64 bits so it cannot overflow, and 0 means that the node gave no usable
// time.
int64_t IntervalOf(const v4l2_fract& f) {
  if (f.denominator == 0) return 0;
  return static_cast<int64_t>(f.numerator) * kUnitsPerSecond / f.denominator;
}

// True for both RGB orders of the node, since they share one subtype. These are the pictures whose
// rows a DIB stores bottom-up and padded to four bytes.
bool RgbRows(const V4l2PictureFormat& format) { return *format.subtype == MEDIASUBTYPE_RGB24; }

bool IsJpeg(uint32_t fourcc) { return fourcc == V4L2_PIX_FMT_MJPEG || fourcc == V4L2_PIX_FMT_JPEG; }
// The colour (0 red, 1 green, 2 blue) of each site of a raw Bayer format's
// 2x2 cell, top row first; null for any other format. 10- and 12-bit
// pictures hold each site in two bytes (little-endian, in the low bits);
// packed 10-bit ones four sites in five bytes (their high 8 bits, then a
// byte of their low 2 bits, the first site's lowest).
const uint8_t* BayerCell(uint32_t fourcc) {
  // Indexed by (y & 1) * 2 + (x & 1). In kGrbg, for example, the site at even x and odd y has
  // index 2 and is blue.
  static constexpr uint8_t kBggr[4] = {2, 1, 1, 0}, kGbrg[4] = {1, 2, 0, 1}, kGrbg[4] = {1, 0, 2, 1},
                           kRggb[4] = {0, 1, 1, 2};
  switch (fourcc) {
    case V4L2_PIX_FMT_SBGGR8:
    case V4L2_PIX_FMT_SBGGR10P:
    case V4L2_PIX_FMT_SBGGR10:
    case V4L2_PIX_FMT_SBGGR12: return kBggr;
    case V4L2_PIX_FMT_SGBRG8:
    case V4L2_PIX_FMT_SGBRG10P:
    case V4L2_PIX_FMT_SGBRG10:
    case V4L2_PIX_FMT_SGBRG12: return kGbrg;
    case V4L2_PIX_FMT_SGRBG8:
    case V4L2_PIX_FMT_SGRBG10P:
    case V4L2_PIX_FMT_SGRBG10:
    case V4L2_PIX_FMT_SGRBG12: return kGrbg;
    case V4L2_PIX_FMT_SRGGB8:
    case V4L2_PIX_FMT_SRGGB10P:
    case V4L2_PIX_FMT_SRGGB10:
    case V4L2_PIX_FMT_SRGGB12: return kRggb;
    // CopyPicture also passes 0 here when no conversion is set, and relies on null to move on to
    // the other paths.
    default: return nullptr;
  }
}
// The bits of a Bayer site: 8, 10 or 12.
int BayerBits(uint32_t fourcc) {
  switch (fourcc) {
    case V4L2_PIX_FMT_SBGGR10P:
    case V4L2_PIX_FMT_SBGGR10:
    case V4L2_PIX_FMT_SGBRG10P:
    case V4L2_PIX_FMT_SGBRG10:
    case V4L2_PIX_FMT_SGRBG10P:
    case V4L2_PIX_FMT_SGRBG10:
    case V4L2_PIX_FMT_SRGGB10P:
    case V4L2_PIX_FMT_SRGGB10: return 10;
    case V4L2_PIX_FMT_SBGGR12:
    case V4L2_PIX_FMT_SGBRG12:
    case V4L2_PIX_FMT_SGRBG12:
    case V4L2_PIX_FMT_SRGGB12: return 12;
    // Formats that are not Bayer land here too, so the answer means something only after BayerCell
    // has found a cell.
    default: return 8;
  }
}
bool BayerPacked(uint32_t fourcc) {
  return fourcc == V4L2_PIX_FMT_SBGGR10P || fourcc == V4L2_PIX_FMT_SGBRG10P || fourcc == V4L2_PIX_FMT_SGRBG10P ||
         fourcc == V4L2_PIX_FMT_SRGGB10P;
}
// Formats that only cameras give and no capture graph takes: NV12 and grey
// offered as planar 4:2:0 (I420), the chroma planes of NV12 taken apart, a
// grey picture with neutral chroma; raw Bayer pictures as RGB24, each
// colour a site lacks the mean of its neighbours of that colour. 0 for any
// other format.
uint32_t ConvertedFourcc(uint32_t fourcc) {
  if (fourcc == V4L2_PIX_FMT_NV12 || fourcc == V4L2_PIX_FMT_GREY) return V4L2_PIX_FMT_YUV420;
  return BayerCell(fourcc) ? V4L2_PIX_FMT_BGR24 : 0;
}
bool IsRgb(uint32_t fourcc) { return fourcc == V4L2_PIX_FMT_BGR24 || fourcc == V4L2_PIX_FMT_RGB24; }

// The intervals the node gives for a format at a size: the shortest and the
// longest.
void ReadIntervals(V4l2Node& node, uint32_t fourcc, int32_t width, int32_t height, V4l2Capability* cap) {
  // Zero marks that nothing was found yet. The fallback at the end depends on it, as does the
  // first interval of the list, which has to replace it instead of being compared with it.
  cap->minInterval = cap->maxInterval = 0;
  for (uint32_t i = 0;; ++i) {
    v4l2_frmivalenum interval{};
    interval.index = i;
    interval.pixel_format = fourcc;
    interval.width = static_cast<uint32_t>(width);
    interval.height = static_cast<uint32_t>(height);
    // The enumeration ends with an error, both after the last entry and on a node that does not
    // support the query.
    if (node.Ioctl(VIDIOC_ENUM_FRAMEINTERVALS, &interval) != 0) break;
    if (interval.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
      const int64_t t = IntervalOf(interval.discrete);
      if (t <= 0) continue;
      cap->minInterval = cap->minInterval ? std::min(cap->minInterval, t) : t;
      cap->maxInterval = std::max(cap->maxInterval, t);
      continue;
    }
    // A stepwise or continuous range arrives as a single entry, so there is nothing further to ask
    // for.
    cap->minInterval = IntervalOf(interval.stepwise.min);
    cap->maxInterval = IntervalOf(interval.stepwise.max);
    break;
  }
  if (cap->minInterval > 0) return;
  // Without a list: what the node streams at now.
  v4l2_streamparm parm{};
  parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  int64_t now = 0;
  if (node.Ioctl(VIDIOC_G_PARM, &parm) == 0) now = IntervalOf(parm.parm.capture.timeperframe);
  cap->minInterval = cap->maxInterval = now > 0 ? now : kDefaultInterval;
}

// The media type of a format at a size and interval.
JxMediaType MediaTypeOf(const V4l2PictureFormat& format, int32_t width, int32_t height, int64_t interval) {
  // A DV type is returned without a format block; its size and rate are not described by a
  // VIDEOINFOHEADER here.
  const bool dv = *format.subtype == MEDIASUBTYPE_dvsd;
  JxMediaType type(MEDIATYPE_Video, *format.subtype, dv ? FORMAT_DvInfo : FORMAT_VideoInfo);
  const DWORD bytes = V4l2PictureBytes(format, width, height);
  // Stream allocates samples of this size, so for Motion-JPEG it is the room reserved for a
  // picture and not the size one will have. That is why such samples are not marked as fixed in
  // size.
  type.Get().lSampleSize = bytes;
  type.Get().bFixedSizeSamples = *format.subtype == MEDIASUBTYPE_MJPG ? FALSE : TRUE;
  if (dv) return type;
  VIDEOINFOHEADER info{};
  info.AvgTimePerFrame = interval;
  // 640x480 YUY2 at 333333 units is 614400 bytes a picture and 147456147 bits/s. Large fast
  // pictures, such as 3840x2160 RGB24 at 60 a second, exceed 32 bits and are held at the maximum.
  // An unknown interval leaves the rate at 0.
  if (interval > 0) info.dwBitRate = static_cast<DWORD>(std::min<int64_t>(
                          0xFFFFFFFFll, static_cast<int64_t>(bytes) * 8 * kUnitsPerSecond / interval));
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = format.bitCount;
  info.bmiHeader.biCompression = format.compression;
  info.bmiHeader.biSizeImage = bytes;
  type.SetFormat(&info, sizeof info);
  return type;
}

class CV4l2CaptureFilter : public CJxBaseFilter {
 public:
  // The capability list must not be empty, because ReadCurrentFormat falls back to its first
  // entry. The decoder's callback takes nodeLock_ itself, so whoever calls it must not hold that
  // lock. The helper objects receive a bare pointer to the filter, which contains them and so
  // outlives them.
  CV4l2CaptureFilter(std::unique_ptr<V4l2Node> node, std::vector<V4l2Capability> caps)
      : CJxBaseFilter(CLSID_JxV4l2Capture), node_(std::move(node)), caps_(std::move(caps)), config_(this),
        decoder_(static_cast<IBaseFilter*>(this), [this](unsigned long request, void* argument) {
          std::lock_guard<std::mutex> guard(nodeLock_);
          return node_->Ioctl(request, argument);
        }),
        upstream_(this), droppedFrames_(this), controls_(this) {
    output_ = AddPin(PINDIR_OUTPUT, u"Capture");
    output_->SetCategory(PIN_CATEGORY_CAPTURE);
    ReadCurrentFormat();
    output_->AddMediaType(current_);
    v4l2_std_id all = 0;
    for (uint32_t i = 0;; ++i) {
      v4l2_standard entry{};
      entry.index = i;
      if (node_->Ioctl(VIDIOC_ENUMSTD, &entry) != 0) break;
      // The union of the standards of all entries. A node that lists none leaves 0, and QueryOther
      // then hides the analog decoder interface.
      all |= entry.id;
    }
    standards_ = static_cast<LONG>(AnalogStandardsOfV4l2(all));
    // A TV card's inputs (a tuner, or more than the one a camera has) are
    // its crossbar.
    for (uint32_t i = 0;; ++i) {
      v4l2_input input{};
      input.index = i;
      if (node_->Ioctl(VIDIOC_ENUMINPUT, &input) != 0) break;
      hasCrossbar_ = hasCrossbar_ || input.type == V4L2_INPUT_TYPE_TUNER || i > 0;
    }
    ReadControls();
  }
  // The worker uses members of this class, so it has to be joined before they are destroyed.
  ~CV4l2CaptureFilter() override { StopStreaming(); }
  HRESULT Run(REFERENCE_TIME start) override {
    // Stored ahead of the base class call, so that a worker started by the state change measures
    // its time stamps from this run's start.
    start_ = start;
    return CJxBaseFilter::Run(start);
  }
  void OnStateChange(FILTER_STATE before, FILTER_STATE now) override {
    // Pictures flow only in the running state. A paused filter holds no buffers, and each return
    // to running maps them anew.
    if (now == State_Running) StartStreaming();
    else if (before == State_Running) StopStreaming();
  }
  // The returned objects are members of the filter and have no count of their own. The reference
  // is therefore taken on the filter, which keeps both alive.
  HRESULT QueryPinInterface(CJxPin* pin, REFIID riid, void** object) override {
    if (pin == output_ && riid == IID_IAMStreamConfig) {
      *object = static_cast<IAMStreamConfig*>(&config_);
      AddRef();
      return S_OK;
    }
    if (pin == output_ && riid == IID_IAMDroppedFrames) {
      *object = static_cast<IAMDroppedFrames*>(&droppedFrames_);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }

 protected:
  HRESULT QueryOther(REFIID riid, void** object) override {
    // Interfaces are offered only where the node has something behind them: analog standards here,
    // several inputs or a tuner for the crossbar below. The controls interface is available even
    // when the control list is empty.
    if (riid == IID_IAMAnalogVideoDecoder && standards_ != 0) {
      *object = static_cast<IAMAnalogVideoDecoder*>(&decoder_);
      AddRef();
      return S_OK;
    }
    if (riid == IID_IJxDeviceControls) {
      *object = static_cast<IJxDeviceControls*>(&controls_);
      AddRef();
      return S_OK;
    }
    if (riid == IID_IJxUpstreamFilters && hasCrossbar_) {
      *object = static_cast<IJxUpstreamFilters*>(&upstream_);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }

 private:
  struct Mapped {
    void* address = nullptr;
    size_t length = 0;
  };

  // The node's format now, as the pin's type; the first capability when the
  // node does not say or gives one no graph takes.
  void ReadCurrentFormat() {
    std::lock_guard<std::mutex> guard(nodeLock_);
    v4l2_format f{};
    f.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    const V4l2PictureFormat* format = nullptr;
    // Cleared first, so a conversion left from an earlier format cannot survive a change to one
    // that needs none.
    convertFrom_ = 0;
    if (node_->Ioctl(VIDIOC_G_FMT, &f) == 0) {
      format = FindV4l2PictureFormat(f.fmt.pix.pixelformat);
      if (const uint32_t converted = ConvertedFourcc(f.fmt.pix.pixelformat)) {
        // Remembers the raw format for CopyPicture, while everything the graph sees describes the
        // converted one: an NV12 node, for example, appears on the pin as I420.
        convertFrom_ = f.fmt.pix.pixelformat;
        format = FindV4l2PictureFormat(converted);
      }
    }
    // Motion-JPEG pictures are decoded unless the graph asked for them as
    // they come.
    decode_ = format && IsJpeg(format->fourcc) && !keepJpeg_;
    // From here on the pin's type, size and row layout are those of RGB24, although the node still
    // produces compressed pictures.
    if (decode_) format = FindV4l2PictureFormat(V4L2_PIX_FMT_BGR24);
    int64_t interval = 0;
    v4l2_streamparm parm{};
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (node_->Ioctl(VIDIOC_G_PARM, &parm) == 0) interval = IntervalOf(parm.parm.capture.timeperframe);
    if (!format) {
      // The fallback takes the largest size and the shortest interval. A nodeFourcc of 0 means the
      // node gives the offered format itself, which results in neither decoding nor conversion.
      const V4l2Capability& first = caps_.front();
      format = FindV4l2PictureFormat(first.fourcc);
      decode_ = IsJpeg(first.nodeFourcc);
      convertFrom_ = ConvertedFourcc(first.nodeFourcc) ? first.nodeFourcc : 0;
      f.fmt.pix.width = static_cast<uint32_t>(first.maxWidth);
      f.fmt.pix.height = static_cast<uint32_t>(first.maxHeight);
      interval = first.minInterval;
    }
    if (interval <= 0) interval = kDefaultInterval;
    currentFormat_ = format;
    width_ = static_cast<int32_t>(f.fmt.pix.width);
    height_ = static_cast<int32_t>(f.fmt.pix.height);
    // Compressed pictures have no rows in memory, so no stride is kept for them. The copy routines
    // treat a stride of 0 as rows without padding.
    stride_ = decode_ ? 0 : f.fmt.pix.bytesperline;
    current_ = MediaTypeOf(*format, width_, height_, interval);
    // Stream adds this to a sample's start time to get its end time.
    interval_ = interval;
  }

  // Taken when a capability of the subtype covers the size and the rate;
  // the node has the last word on both.
  HRESULT SetCurrentFormat(const AM_MEDIA_TYPE* type) {
    if (!type) return E_POINTER;
    // The worker reads the size, stride and format without a lock, which works only because they
    // stay fixed while it runs.
    if (State() != State_Stopped) return VFW_E_NOT_STOPPED;
    if (!(type->formattype == FORMAT_VideoInfo) || type->cbFormat < sizeof(VIDEOINFOHEADER) || !type->pbFormat)
      return VFW_E_TYPE_NOT_ACCEPTED;
    const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(type->pbFormat);
    const int32_t width = info->bmiHeader.biWidth;
    // A negative height means a top-down DIB. Only its magnitude is compared, and the type stored
    // afterwards has a positive height again.
    const int32_t height = std::abs(info->bmiHeader.biHeight);
    const int64_t interval = info->AvgTimePerFrame;
    const V4l2Capability* chosen = nullptr;
    for (const V4l2Capability& cap : caps_) {
      const V4l2PictureFormat* format = FindV4l2PictureFormat(cap.fourcc);
      if (!format || !(*format->subtype == type->subtype)) continue;
      if (width < cap.minWidth || width > cap.maxWidth || height < cap.minHeight || height > cap.maxHeight) continue;
      // Sizes must lie on the driver's grid: with a minimum of 160 and a step of 16, a width of
      // 640 passes (480 is divisible), while 648 leaves a remainder of 8 and is refused.
      if (cap.stepWidth > 0 && (width - cap.minWidth) % cap.stepWidth != 0) continue;
      if (cap.stepHeight > 0 && (height - cap.minHeight) % cap.stepHeight != 0) continue;
      // A step width of 0 marks a single fixed size, which has to match exactly.
      if (cap.stepWidth == 0 && (width != cap.maxWidth || height != cap.maxHeight)) continue;
      // An interval of 0 expresses no wish and matches any capability. Otherwise only the range is
      // checked, so the driver may still settle on a neighbouring rate.
      if (interval != 0 && (interval < cap.minInterval || interval > cap.maxInterval)) continue;
      // The first match wins. Decoded Motion-JPEG stands at the end of the list, so the earlier
      // RGB24 entries are preferred where both fit.
      chosen = &cap;
      break;
    }
    if (!chosen) return VFW_E_TYPE_NOT_ACCEPTED;
    {
      std::lock_guard<std::mutex> guard(nodeLock_);
      v4l2_format f{};
      f.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      f.fmt.pix.width = static_cast<uint32_t>(width);
      f.fmt.pix.height = static_cast<uint32_t>(height);
      // A converted or decoded capability has to be requested from the node in the node's own
      // format, not in the one offered to the graph.
      const uint32_t nodeFourcc = chosen->nodeFourcc ? chosen->nodeFourcc : chosen->fourcc;
      f.fmt.pix.pixelformat = nodeFourcc;
      f.fmt.pix.field = V4L2_FIELD_ANY;
      // The call writes what the driver really chose back into f, which makes the comparison that
      // follows possible.
      if (node_->Ioctl(VIDIOC_S_FMT, &f) != 0) return VFW_E_TYPE_NOT_ACCEPTED;
      // A driver that gave another size or format has refused this one.
      if (f.fmt.pix.pixelformat != nodeFourcc || static_cast<int32_t>(f.fmt.pix.width) != width ||
          static_cast<int32_t>(f.fmt.pix.height) != height)
        return VFW_E_TYPE_NOT_ACCEPTED;
      if (interval > 0) {
        v4l2_streamparm parm{};
        parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        // Reducing keeps the fraction small for the driver: 400000 units share the divisor 400000
        // with a second and become 1/25, while 333333 has no common divisor and stays
        // 333333/10000000.
        const int64_t divisor = std::gcd(interval, kUnitsPerSecond);
        parm.parm.capture.timeperframe.numerator = static_cast<uint32_t>(interval / divisor);
        parm.parm.capture.timeperframe.denominator = static_cast<uint32_t>(kUnitsPerSecond / divisor);
        // A node with one rate takes no rate; its own stands.
        node_->Ioctl(VIDIOC_S_PARM, &parm);
      }
      // Set only if the chosen capability is Motion-JPEG passed through as it is.
      // ReadCurrentFormat needs it to decide about decoding, so it must be up to date before that
      // call. The lock has to be released by then as well, since that method takes it again.
      keepJpeg_ = IsJpeg(nodeFourcc) && chosen->nodeFourcc == 0;
    }
    ReadCurrentFormat();
    output_->ClearMediaTypes();
    output_->AddMediaType(current_);
    return S_OK;
  }

  void StartStreaming() {
    StopStreaming();
    // A failure may leave some buffers mapped or requested. They stay recorded in the members, and
    // the next StopStreaming, at the latest in the destructor, releases them.
    if (!MapBuffers()) {
      ReportLost();
      return;
    }
    {
      // The statistics belong to one run and must be cleared before the worker can count its first
      // picture.
      std::lock_guard<std::mutex> guard(countLock_);
      dropped_ = delivered_ = 0;
      deliveredBytes_ = 0;
      droppedKept_ = 0;
      nextSequence_ = 0;
    }
    stop_ = false;
    worker_ = std::thread([this] { Stream(); });
  }
  void StopStreaming() {
    // The order matters: the worker first has to see the flag and finish, because it reads the
    // mapped memory that UnmapBuffers gives up. It notices the flag once its current wait or
    // delivery returns.
    stop_ = true;
    if (worker_.joinable()) worker_.join();
    UnmapBuffers();
  }
  bool MapBuffers() {
    std::lock_guard<std::mutex> guard(nodeLock_);
    v4l2_requestbuffers request{};
    request.count = kBufferCount;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    if (node_->Ioctl(VIDIOC_REQBUFS, &request) != 0 || request.count == 0) return false;
    // Noted at once, so that the driver's buffers are given back even if a later step fails.
    requested_ = true;
    for (uint32_t i = 0; i < request.count; ++i) {
      v4l2_buffer buffer{};
      buffer.index = i;
      buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      buffer.memory = V4L2_MEMORY_MMAP;
      if (node_->Ioctl(VIDIOC_QUERYBUF, &buffer) != 0) return false;
      Mapped m;
      m.length = buffer.length;
      m.address = node_->Map(buffer.length, buffer.m.offset);
      if (!m.address) return false;
      // Stored before the buffer is queued, so that a failed queueing still leads to its
      // unmapping. The position in buffers_ equals the driver's index, which is how Stream finds
      // the memory of a dequeued buffer.
      buffers_.push_back(m);
      // The driver fills only buffers it has been given, so all of them are queued before
      // streaming is switched on.
      if (node_->Ioctl(VIDIOC_QBUF, &buffer) != 0) return false;
    }
    v4l2_buf_type kind = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (node_->Ioctl(VIDIOC_STREAMON, &kind) != 0) return false;
    streaming_ = true;
    return true;
  }
  void UnmapBuffers() {
    std::lock_guard<std::mutex> guard(nodeLock_);
    if (streaming_) {
      v4l2_buf_type kind = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      // Streaming has to end before the memory goes, and the mappings have to go before the
      // buffers are released, since a driver may refuse to free buffers that are still mapped. The
      // flags let this run after a partial start or twice in a row.
      node_->Ioctl(VIDIOC_STREAMOFF, &kind);
      streaming_ = false;
    }
    for (const Mapped& m : buffers_) node_->Unmap(m.address, m.length);
    buffers_.clear();
    if (requested_) {
      // A request with a count of 0 tells the driver to free its buffers.
      v4l2_requestbuffers none{};
      none.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      none.memory = V4L2_MEMORY_MMAP;
      node_->Ioctl(VIDIOC_REQBUFS, &none);
      requested_ = false;
    }
  }
  void ReportLost() {
    // The exchange lets the event through once in the filter's life, even if several failures are
    // noticed.
    if (!lostReported_.exchange(true))
      NotifyEvent(EC_DEVICE_LOST, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this)), 0);
  }
  // A picture of the node's NV12 or grey format as I420: the luma rows
  // without their padding, then the U and the V plane (each a quarter of
  // the picture), taken apart from NV12's interleaved chroma rows, or
  // neutral for grey. A buffer shorter than its picture is left out.
  LONG ConvertToI420(const BYTE* from, size_t used, BYTE* to, LONG room) {
    const size_t w = static_cast<size_t>(width_), h = static_cast<size_t>(height_);
    const size_t cw = w / 2, ch = h / 2;
    // A node may report no stride or one below the width; the width is then the smallest possible
    // row.
    const size_t stride = std::max<size_t>(stride_, w);
    // At 640x480 this is 307200 bytes of luma and twice 76800 of chroma, 460800 in all.
    const size_t bytes = w * h + 2 * cw * ch;
    const bool nv12 = convertFrom_ == V4L2_PIX_FMT_NV12;
    if (bytes > static_cast<size_t>(room) || used < stride * h + (nv12 ? stride * ch : 0)) return 0;
    for (size_t y = 0; y < h; ++y) std::memcpy(to + y * w, from + y * stride, w);
    BYTE* u = to + w * h;
    BYTE* v = u + cw * ch;
    if (!nv12) {
      // 128 is the zero point of both chroma signals, so the picture stays without colour. The two
      // planes lie next to each other and are filled in one go.
      std::memset(u, 128, 2 * cw * ch);
      return static_cast<LONG>(bytes);
    }
    const BYTE* chroma = from + stride * h;
    for (size_t y = 0; y < ch; ++y) {
      const BYTE* in = chroma + y * stride;
      for (size_t x = 0; x < cw; ++x) {
        // Each chroma pair of NV12 holds U first and V second.
        u[y * cw + x] = in[2 * x];
        v[y * cw + x] = in[2 * x + 1];
      }
    }
    return static_cast<LONG>(bytes);
  }
  // A raw Bayer picture as a DIB's RGB rows (bottom-up, B, G, R): each
  // pixel keeps its own colour and takes the other two as the mean of the
  // sites of that colour around it (within one pixel, inside the picture).
  // Sites of more than 8 bits are taken at their full depth and rounded to
  // 8 bits at the end.
  LONG Demosaic(const uint8_t* cell, const BYTE* from, size_t used, BYTE* to, LONG room) const {
    const int32_t w = width_, h = height_;
    const int bits = BayerBits(convertFrom_);
    const bool packed = BayerPacked(convertFrom_);
    const size_t siteBytes = bits > 8 ? 2 : 1;
    // Packed rows consist of whole groups: 640 sites take 160 groups or 800 bytes, and 642 sites
    // need 161 groups or 805 bytes.
    const size_t rowBytes = packed ? (static_cast<size_t>(w) + 3) / 4 * 5 : static_cast<size_t>(w) * siteBytes;
    const size_t stride = std::max<size_t>(stride_, rowBytes);
    // Rows of a DIB are padded to a multiple of four bytes: 642 pixels take 1926 bytes and fill
    // 1928.
    const size_t dibRow = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
    if (dibRow * static_cast<size_t>(h) > static_cast<size_t>(room) || used < stride * static_cast<size_t>(h))
      return 0;
    const int mask = (1 << bits) - 1, shift = bits - 8;
    const auto site = [&](int32_t x, int32_t y) -> int {
      const BYTE* row = from + static_cast<size_t>(y) * stride;
      if (packed) {
        const BYTE* group = row + static_cast<size_t>(x / 4) * 5;
        // For the second site of a group, a high byte of 0x80 and a shared byte of 0x08 give 512 +
        // 2 = 514.
        return (group[x % 4] << 2) | ((group[4] >> (2 * (x % 4))) & 3);
      }
      const BYTE* p = row + static_cast<size_t>(x) * siteBytes;
      // The mask removes whatever a driver leaves in the bits above the site's depth.
      return siteBytes == 1 ? p[0] : ((p[0] | (p[1] << 8)) & mask);
    };
    const auto eightBits = [&](int value) {
      // Half a step is added before shifting: a 10-bit 514 becomes 129. The top value 1023 would
      // round up to 256, hence the limit at 255.
      return static_cast<BYTE>(shift == 0 ? value : std::min(255, (value + (1 << (shift - 1))) >> shift));
    };
    for (int32_t y = 0; y < h; ++y) {
      BYTE* out = to + static_cast<size_t>(h - 1 - y) * dibRow;
      for (int32_t x = 0; x < w; ++x) {
        int sum[3] = {0, 0, 0}, count[3] = {0, 0, 0};
        for (int32_t dy = -1; dy <= 1; ++dy)
          for (int32_t dx = -1; dx <= 1; ++dx) {
            const int32_t sx = x + dx, sy = y + dy;
            // Sites outside the picture are left out of the mean, so border pixels are formed from
            // fewer neighbours instead of invented ones.
            if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
            // The colour depends on the neighbour's absolute position in the picture, since the
            // 2x2 cell repeats from the top left corner.
            const int colour = cell[(sy & 1) * 2 + (sx & 1)];
            sum[colour] += site(sx, sy);
            ++count[colour];
          }
        const int own = cell[(y & 1) * 2 + (x & 1)];
        for (int colour = 0; colour < 3; ++colour) {
          // Adding half the count rounds the mean to the nearest value: neighbours 10 and 11 give
          // (21 + 1) / 2 = 11. The divisor is at least 1 for pictures so small that a colour has
          // no site nearby.
          const int value = colour == own ? site(x, y) : (sum[colour] + count[colour] / 2) / std::max(1, count[colour]);
          // Red, colour 0, goes to the third byte and blue, colour 2, to the first.
          out[3 * x + 2 - colour] = eightBits(value);
        }
      }
      // Clears the padding so that a row carries no leftover bytes.
      std::memset(out + static_cast<size_t>(w) * 3, 0, dibRow - static_cast<size_t>(w) * 3);
    }
    return static_cast<LONG>(dibRow * static_cast<size_t>(h));
  }
  // Copies a filled buffer into the sample as a DIB holds it: RGB rows
  // bottom-up in B, G, R order, other formats as the node packed them
  // without the rows' padding.
  LONG CopyPicture(const BYTE* from, size_t used, BYTE* to, LONG room) {
    const V4l2PictureFormat& format = *currentFormat_;
    // The conversions are tested ahead of the pin's format, because currentFormat_ already
    // describes the converted picture and would not fit the bytes in the buffer.
    if (const uint8_t* cell = BayerCell(convertFrom_)) return Demosaic(cell, from, used, to, room);
    if (convertFrom_) return ConvertToI420(from, used, to, room);
    if (decode_) {
      // A picture that cannot be decoded at all is left out.
      const size_t dibRow = (static_cast<size_t>(width_) * 3 + 3) & ~size_t{3};
      if (dibRow * static_cast<size_t>(height_) > static_cast<size_t>(room)) return 0;
      BYTE* bottom = to + (static_cast<size_t>(height_) - 1) * dibRow;
      // Starting at the last row with a negative step makes the decoder write the picture's top
      // row at the bottom of the DIB, so no second pass is needed to turn it over.
      if (!jpeg_.DecodeBgr24(from, used, bottom, -static_cast<ptrdiff_t>(dibRow), width_, height_)) return 0;
      for (int32_t y = 0; y < height_ && dibRow > static_cast<size_t>(width_) * 3; ++y)
        std::memset(to + static_cast<size_t>(y) * dibRow + static_cast<size_t>(width_) * 3, 0,
                    dibRow - static_cast<size_t>(width_) * 3);
      return static_cast<LONG>(dibRow * static_cast<size_t>(height_));
    }
    if (!RgbRows(format)) {
      const size_t row = static_cast<size_t>(width_) * format.bitCount / 8;
      // Row by row copying is reserved for packed 16-bit pictures whose rows the node pads.
      // Everything else goes over in one piece, cut to the room in the sample.
      if (format.compression == 0x47504A4D || *format.subtype == MEDIASUBTYPE_dvsd || format.bitCount != 16 ||
          stride_ <= row) {
        const size_t n = std::min<size_t>(used, static_cast<size_t>(room));
        std::memcpy(to, from, n);
        return static_cast<LONG>(n);
      }
      size_t n = 0;
      // A YUY2 picture 640 wide has rows of 1280 bytes; with a stride of 1536, the last 256 of
      // each are skipped. A short buffer ends the copy after its last complete row, and the
      // returned length tells how much was filled.
      for (int32_t y = 0; y < height_ && (y + 1) * stride_ <= used && n + row <= static_cast<size_t>(room); ++y) {
        std::memcpy(to + n, from + static_cast<size_t>(y) * stride_, row);
        n += row;
      }
      return static_cast<LONG>(n);
    }
    const size_t row = static_cast<size_t>(width_) * 3;
    const size_t stride = std::max<size_t>(stride_, row);
    const size_t dibRow = (row + 3) & ~size_t{3};
    if (dibRow * static_cast<size_t>(height_) > static_cast<size_t>(room)) return 0;
    for (int32_t y = 0; y < height_ && (static_cast<size_t>(y) + 1) * stride <= used; ++y) {
      const BYTE* in = from + static_cast<size_t>(y) * stride;
      // The node's first row becomes the last one in memory, as a bottom-up DIB requires.
      BYTE* out = to + static_cast<size_t>(height_ - 1 - y) * dibRow;
      if (!format.swapRedBlue) {
        std::memcpy(out, in, row);
      } else {
        for (int32_t x = 0; x < width_; ++x) {
          out[3 * x] = in[3 * x + 2];
          out[3 * x + 1] = in[3 * x + 1];
          out[3 * x + 2] = in[3 * x];
        }
      }
      std::memset(out + row, 0, dibRow - row);
    }
    return static_cast<LONG>(dibRow * static_cast<size_t>(height_));
  }
  // The worker's loop: wait, dequeue, copy, deliver and queue again. It ends when stop_ is set or
  // the node fails, and in the latter case reports the loss itself, as no caller is waiting for a
  // result.
  void Stream() {
    JxComPtr<IReferenceClock> clock;
    GetSyncSource(clock.Receive());
    const LONG sampleSize = static_cast<LONG>(current_.Get().lSampleSize);
    while (!stop_) {
      // Waiting happens without nodeLock_, so format, standard and control calls can reach the
      // node in the meantime. The limited wait makes sure that stop_ is looked at even if no
      // picture arrives.
      const int ready = node_->WaitReady(100);
      if (ready < 0) {
        ReportLost();
        return;
      }
      if (ready == 0) continue;
      v4l2_buffer buffer{};
      buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      buffer.memory = V4L2_MEMORY_MMAP;
      {
        std::lock_guard<std::mutex> guard(nodeLock_);
        if (node_->Ioctl(VIDIOC_DQBUF, &buffer) != 0) {
          // Nothing was dequeued, so there is no buffer to give back and the loop simply waits
          // again.
          if (errno == EAGAIN || errno == EINTR) continue;
          // The device went away (ENODEV), or the driver gave up on it.
          ReportLost();
          return;
        }
      }
      // Gaps are counted before this picture is judged, which keeps the dropped numbers in order.
      CountSequence(buffer.sequence);
      bool came = false;
      if (buffer.index < buffers_.size() && !(buffer.flags & V4L2_BUF_FLAG_ERROR) && buffer.bytesused > 0) {
        REFERENCE_TIME now = 0;
        if (clock) clock->GetTime(&now);
        // The stamp is the time of dequeuing relative to the run's start. A picture that came in
        // before the start is held at 0 instead of getting a negative time, and a missing clock
        // leaves the current time at 0.
        REFERENCE_TIME at = std::max<REFERENCE_TIME>(0, now - start_.load());
        REFERENCE_TIME end = at + interval_;
        JxComPtr<IMediaSample> sample;
        // Every picture gets its own sample, so the driver's buffer can be queued again no matter
        // how long the graph keeps the sample.
        sample.Attach(new (std::nothrow) CJxMediaSample(sampleSize));
        BYTE* data = nullptr;
        if (sample && SUCCEEDED(sample->GetPointer(&data)) && data) {
          // The driver's byte count is limited to the mapped length, so that the copy routines
          // cannot read beyond the mapping.
          const size_t used = std::min<size_t>(buffer.bytesused, buffers_[buffer.index].length);
          const LONG length =
              CopyPicture(static_cast<const BYTE*>(buffers_[buffer.index].address), used, data, sampleSize);
          if (length > 0) {
            sample->SetActualDataLength(length);
            sample->SetTime(&at, &end);
            // No lock is held during delivery, so a slow graph does not block other users of the
            // node. The result is not looked at: the picture counts as delivered once it has been
            // handed over.
            output_->Deliver(sample.Get());
            came = true;
            std::lock_guard<std::mutex> guard(countLock_);
            ++delivered_;
            deliveredBytes_ += length;
          }
        }
      }
      // A buffer the driver marked broken, or a picture that could not be
      // taken, is a dropped picture as well.
      if (!came) CountDropped(buffer.sequence, 1);
      std::lock_guard<std::mutex> guard(nodeLock_);
      // Skipping this would take one buffer out of circulation each time, until the driver had
      // none left to fill.
      if (node_->Ioctl(VIDIOC_QBUF, &buffer) != 0) {
        ReportLost();
        return;
      }
    }
  }

  // The node numbers its buffers from 0 at the stream's start; the numbers
  // it skipped are pictures it dropped (no room left in its queue).
  void CountSequence(uint32_t sequence) {
    uint32_t expected = 0;
    {
      std::lock_guard<std::mutex> guard(countLock_);
      expected = nextSequence_;
      nextSequence_ = sequence + 1;
    }
    // With 5 expected and 8 arriving, pictures 5, 6 and 7 count as dropped. A number below the
    // expected one, as from a driver that always says 0, counts nothing.
    if (sequence > expected) CountDropped(expected, sequence - expected);
  }
  void CountDropped(uint32_t first, uint32_t count) {
    std::lock_guard<std::mutex> guard(countLock_);
    // The total stops at the largest LONG instead of turning negative.
    dropped_ += static_cast<LONG>(std::min<uint32_t>(count, 0x7FFFFFFF - static_cast<uint32_t>(dropped_)));
    for (uint32_t i = 0; i < count && droppedKept_ < kDroppedKept; ++i)
      droppedNumbers_[droppedKept_++] = static_cast<LONG>(first + i);
  }

  class DroppedFrames : public IAMDroppedFrames {
   public:
    explicit DroppedFrames(CV4l2CaptureFilter* f) : f_(f) {}
    // Forwards to the pin, because this interface is obtained from the pin; Controls and Upstream
    // forward to the filter for the same reason.
    HRESULT QueryInterface(REFIID riid, void** object) override { return f_->output_->QueryInterface(riid, object); }
    ULONG AddRef() override { return f_->AddRef(); }
    ULONG Release() override { return f_->Release(); }
    HRESULT GetNumDropped(LONG* dropped) override {
      if (!dropped) return E_POINTER;
      std::lock_guard<std::mutex> guard(f_->countLock_);
      *dropped = f_->dropped_;
      return S_OK;
    }
    HRESULT GetNumNotDropped(LONG* delivered) override {
      if (!delivered) return E_POINTER;
      std::lock_guard<std::mutex> guard(f_->countLock_);
      *delivered = f_->delivered_;
      return S_OK;
    }
    HRESULT GetDroppedInfo(LONG size, LONG* frames, LONG* copied) override {
      if (!frames || !copied) return E_POINTER;
      if (size <= 0) return E_INVALIDARG;
      std::lock_guard<std::mutex> guard(f_->countLock_);
      *copied = std::min(size, f_->droppedKept_);
      // Only the first dropped numbers are stored, so a caller may receive fewer than
      // GetNumDropped reports and should go by the copied count.
      std::copy(f_->droppedNumbers_, f_->droppedNumbers_ + *copied, frames);
      return S_OK;
    }
    HRESULT GetAverageFrameSize(LONG* bytes) override {
      if (!bytes) return E_POINTER;
      std::lock_guard<std::mutex> guard(f_->countLock_);
      *bytes = f_->delivered_ > 0 ? static_cast<LONG>(f_->deliveredBytes_ / f_->delivered_) : 0;
      return S_OK;
    }

   private:
    CV4l2CaptureFilter* f_;
  };

  // The node's controls of the kinds a property page shows, in the order
  // the driver lists them; disabled ones and the group headings left out.
  // A driver too old to list them one after the other (it refuses the
  // "next control" flag) is asked for each user control id in turn, then
  // for its private ones until the first it does not have.
  void ReadControls() {
    std::lock_guard<std::mutex> guard(nodeLock_);
    const auto take = [this](const v4l2_queryctrl& query) {
      // Filled during construction and left alone afterwards, which is why the list can be read
      // without a lock.
      if (!(query.flags & V4L2_CTRL_FLAG_DISABLED) && ControlKind(query.type) != 0) controlIds_.push_back(query.id);
    };
    uint32_t id = V4L2_CTRL_FLAG_NEXT_CTRL;
    bool listed = false;
    // The limit keeps a driver with an endless list from blocking the constructor.
    for (int guardCount = 0; guardCount < 1024; ++guardCount) {
      v4l2_queryctrl query{};
      query.id = id;
      if (node_->Ioctl(VIDIOC_QUERYCTRL, &query) != 0) break;
      // A driver that ignores the flag answers the same control again.
      if ((query.id & ~V4L2_CTRL_FLAG_NEXT_CTRL) <= (id & ~V4L2_CTRL_FLAG_NEXT_CTRL) && id != V4L2_CTRL_FLAG_NEXT_CTRL)
        break;
      listed = true;
      // Combining the last id with the flag asks for the next control after it.
      id = query.id | V4L2_CTRL_FLAG_NEXT_CTRL;
      take(query);
    }
    if (listed) return;
    for (uint32_t user = V4L2_CID_BASE; user < V4L2_CID_LASTP1; ++user) {
      v4l2_queryctrl query{};
      query.id = user;
      if (node_->Ioctl(VIDIOC_QUERYCTRL, &query) == 0) take(query);
    }
    for (uint32_t own = V4L2_CID_PRIVATE_BASE; own < V4L2_CID_PRIVATE_BASE + 1024; ++own) {
      v4l2_queryctrl query{};
      query.id = own;
      if (node_->Ioctl(VIDIOC_QUERYCTRL, &query) != 0) break;
      take(query);
    }
  }
  static LONG ControlKind(uint32_t type) {
    switch (type) {
      case V4L2_CTRL_TYPE_INTEGER: return JxDeviceControl_Integer;
      case V4L2_CTRL_TYPE_BOOLEAN: return JxDeviceControl_Boolean;
      case V4L2_CTRL_TYPE_MENU: return JxDeviceControl_Menu;
      case V4L2_CTRL_TYPE_BUTTON: return JxDeviceControl_Button;
      // Zero means a kind that is not offered, and the listing filters on it.
      default: return 0;
    }
  }
  // The control's facts now (its flags change with other settings); false
  // for a control the node does not have.
  bool QueryControl(LONG id, v4l2_queryctrl* query) {
    // Only ids from the list reach the node, so a caller cannot address controls that were left
    // out. The method takes nodeLock_ itself, and callers therefore query first and lock
    // afterwards.
    if (std::find(controlIds_.begin(), controlIds_.end(), static_cast<uint32_t>(id)) == controlIds_.end())
      return false;
    *query = {};
    query->id = static_cast<uint32_t>(id);
    std::lock_guard<std::mutex> guard(nodeLock_);
    return node_->Ioctl(VIDIOC_QUERYCTRL, query) == 0;
  }

  class Controls : public IJxDeviceControls {
   public:
    explicit Controls(CV4l2CaptureFilter* f) : f_(f) {}
    HRESULT QueryInterface(REFIID riid, void** object) override { return f_->QueryInterface(riid, object); }
    ULONG AddRef() override { return f_->AddRef(); }
    ULONG Release() override { return f_->Release(); }
    HRESULT GetControlCount(LONG* count) override {
      if (!count) return E_POINTER;
      *count = static_cast<LONG>(f_->controlIds_.size());
      return S_OK;
    }
    HRESULT GetControlInfo(LONG index, JxDeviceControlInfo* info) override {
      if (!info) return E_POINTER;
      // S_FALSE tells a caller that simply counts upwards that the list has ended.
      if (index < 0 || index >= static_cast<LONG>(f_->controlIds_.size())) return S_FALSE;
      v4l2_queryctrl query{};
      if (!f_->QueryControl(static_cast<LONG>(f_->controlIds_[static_cast<size_t>(index)]), &query)) return E_FAIL;
      *info = {};
      info->id = static_cast<LONG>(query.id);
      info->kind = ControlKind(query.type);
      const size_t length = strnlen(reinterpret_cast<const char*>(query.name), sizeof query.name);
      // The record was cleared before, so copying at most one byte less than its size leaves a
      // terminating zero.
      std::memcpy(info->name, query.name, std::min(length, sizeof info->name - 1));
      info->minimum = query.minimum;
      info->maximum = query.maximum;
      // A step of 0 or less is reported as 1, which gives users of the range a usable increment.
      info->step = query.step > 0 ? query.step : 1;
      info->defaultValue = query.default_value;
      if (query.flags & V4L2_CTRL_FLAG_READ_ONLY) info->flags |= JxDeviceControl_ReadOnly;
      if (query.flags & V4L2_CTRL_FLAG_INACTIVE) info->flags |= JxDeviceControl_Inactive;
      if (query.flags & V4L2_CTRL_FLAG_GRABBED) info->flags |= JxDeviceControl_Busy;
      return S_OK;
    }
    HRESULT GetMenuEntry(LONG id, LONG value, char* name, LONG size) override {
      if (!name) return E_POINTER;
      if (size <= 0) return E_INVALIDARG;
      v4l2_queryctrl query{};
      if (!f_->QueryControl(id, &query) || query.type != V4L2_CTRL_TYPE_MENU) return E_INVALIDARG;
      if (value < query.minimum || value > query.maximum) return E_INVALIDARG;
      v4l2_querymenu entry{};
      entry.id = query.id;
      entry.index = static_cast<uint32_t>(value);
      {
        std::lock_guard<std::mutex> guard(f_->nodeLock_);
        // Menus may have holes within their range. The driver refuses such an index, and the
        // caller sees it as an invalid argument.
        if (f_->node_->Ioctl(VIDIOC_QUERYMENU, &entry) != 0) return E_INVALIDARG;
      }
      const size_t length = strnlen(reinterpret_cast<const char*>(entry.name), sizeof entry.name);
      // One byte is kept for the terminating zero, so a long name is cut to fit.
      const size_t n = std::min(length, static_cast<size_t>(size) - 1);
      std::memcpy(name, entry.name, n);
      name[n] = '\0';
      return S_OK;
    }
    HRESULT GetValue(LONG id, LONG* value) override {
      if (!value) return E_POINTER;
      v4l2_queryctrl query{};
      if (!f_->QueryControl(id, &query)) return E_INVALIDARG;
      v4l2_control control{};
      control.id = query.id;
      std::lock_guard<std::mutex> guard(f_->nodeLock_);
      if (f_->node_->Ioctl(VIDIOC_G_CTRL, &control) != 0) return E_FAIL;
      *value = control.value;
      return S_OK;
    }
    HRESULT SetValue(LONG id, LONG value) override {
      v4l2_queryctrl query{};
      if (!f_->QueryControl(id, &query)) return E_INVALIDARG;
      if (query.flags & (V4L2_CTRL_FLAG_READ_ONLY | V4L2_CTRL_FLAG_GRABBED)) return E_ACCESSDENIED;
      // Pressing a button carries no value, so range and step do not apply to it.
      if (query.type != V4L2_CTRL_TYPE_BUTTON) {
        if (value < query.minimum || value > query.maximum) return E_INVALIDARG;
        // Values have to lie on the step grid counted from the minimum: from 0 with a step of 5,
        // 10 passes and 12 is refused.
        if (query.type == V4L2_CTRL_TYPE_INTEGER && query.step > 1 && (value - query.minimum) % query.step != 0)
          return E_INVALIDARG;
      }
      v4l2_control control{};
      control.id = query.id;
      control.value = value;
      std::lock_guard<std::mutex> guard(f_->nodeLock_);
      if (f_->node_->Ioctl(VIDIOC_S_CTRL, &control) == 0) return S_OK;
      // The flags were read under an earlier lock and may have changed since, so a refusal by the
      // driver is translated as well: busy or forbidden becomes access denied, a bad value an
      // invalid argument.
      if (errno == EBUSY || errno == EACCES) return E_ACCESSDENIED;
      return errno == EINVAL || errno == ERANGE ? E_INVALIDARG : E_FAIL;
    }

   private:
    CV4l2CaptureFilter* f_;
  };

  class Config : public IAMStreamConfig {
   public:
    explicit Config(CV4l2CaptureFilter* f) : f_(f) {}
    HRESULT QueryInterface(REFIID riid, void** object) override {
      // Unlike the other helpers, this one answers for IUnknown itself and knows no further
      // interfaces, though its references still count on the filter.
      if (riid == IID_IAMStreamConfig || riid == IID_IUnknown) {
        *object = this;
        AddRef();
        return S_OK;
      }
      *object = nullptr;
      return E_NOINTERFACE;
    }
    ULONG AddRef() override { return f_->AddRef(); }
    ULONG Release() override { return f_->Release(); }
    HRESULT SetFormat(const AM_MEDIA_TYPE* type) override { return f_->SetCurrentFormat(type); }
    // Hands out a newly allocated copy, which the caller has to free.
    HRESULT GetFormat(AM_MEDIA_TYPE** type) override {
      if (!type) return E_POINTER;
      *type = CreateMediaType(&f_->current_.Get());
      return *type ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT GetNumberOfCapabilities(int* count, int* size) override {
      if (!count || !size) return E_POINTER;
      *count = static_cast<int>(f_->caps_.size());
      *size = sizeof(VIDEO_STREAM_CONFIG_CAPS);
      return S_OK;
    }
    // The type at the largest size and the shortest interval, and the
    // ranges in the capability record.
    HRESULT GetStreamCaps(int index, AM_MEDIA_TYPE** type, BYTE* caps) override {
      if (!type || !caps) return E_POINTER;
      // S_FALSE past the last capability ends an enumeration; a negative index gets the same
      // answer.
      if (index < 0 || index >= static_cast<int>(f_->caps_.size())) return S_FALSE;
      const V4l2Capability& cap = f_->caps_[static_cast<size_t>(index)];
      const V4l2PictureFormat* format = FindV4l2PictureFormat(cap.fourcc);
      if (!format) return E_FAIL;
      JxMediaType media = MediaTypeOf(*format, cap.maxWidth, cap.maxHeight, cap.minInterval);
      *type = CreateMediaType(&media.Get());
      if (!*type) return E_OUTOFMEMORY;
      VIDEO_STREAM_CONFIG_CAPS record{};
      record.guid = FORMAT_VideoInfo;
      record.VideoStandard = static_cast<ULONG>(f_->standards_);
      record.InputSize = {cap.maxWidth, cap.maxHeight};
      // Equal minimum and maximum cropping sizes say that the input cannot be cropped.
      record.MinCroppingSize = record.MaxCroppingSize = record.InputSize;
      record.CropGranularityX = record.CropGranularityY = 1;
      record.CropAlignX = record.CropAlignY = 1;
      record.MinOutputSize = {cap.minWidth, cap.minHeight};
      record.MaxOutputSize = {cap.maxWidth, cap.maxHeight};
      // Zero here marks a capability with one fixed size.
      record.OutputGranularityX = cap.stepWidth;
      record.OutputGranularityY = cap.stepHeight;
      record.MinFrameInterval = cap.minInterval;
      record.MaxFrameInterval = cap.maxInterval;
      // The upper bound pairs the largest picture with the shortest interval, the lower bound the
      // smallest picture with the longest. Both are limited to what a LONG holds.
      const int64_t fastest = static_cast<int64_t>(V4l2PictureBytes(*format, cap.maxWidth, cap.maxHeight)) * 8;
      const int64_t slowest = static_cast<int64_t>(V4l2PictureBytes(*format, cap.minWidth, cap.minHeight)) * 8;
      if (cap.minInterval > 0)
        record.MaxBitsPerSecond = static_cast<LONG>(std::min<int64_t>(0x7FFFFFFF, fastest * kUnitsPerSecond / cap.minInterval));
      if (cap.maxInterval > 0)
        record.MinBitsPerSecond = static_cast<LONG>(std::min<int64_t>(0x7FFFFFFF, slowest * kUnitsPerSecond / cap.maxInterval));
      std::memcpy(caps, &record, sizeof record);
      return S_OK;
    }

   private:
    CV4l2CaptureFilter* f_;
  };

  // The crossbar routes the inputs of the same node.
  class Upstream : public IJxUpstreamFilters {
   public:
    explicit Upstream(CV4l2CaptureFilter* f) : f_(f) {}
    HRESULT QueryInterface(REFIID riid, void** object) override { return f_->QueryInterface(riid, object); }
    ULONG AddRef() override { return f_->AddRef(); }
    ULONG Release() override { return f_->Release(); }
    HRESULT GetUpstreamFilter(LONG index, IBaseFilter** filter) override {
      if (!filter) return E_POINTER;
      *filter = nullptr;
      if (index != 0) return S_FALSE;
      // The lock makes sure that two simultaneous requests create one crossbar between them. It is
      // built on first use and kept, so later calls return the same filter, each with a new
      // reference for the caller.
      std::lock_guard<std::mutex> guard(f_->crossbarLock_);
      if (!f_->crossbar_) {
        const HRESULT hr = CreateV4l2CrossbarOnNode(f_->node_, f_->crossbar_.Receive());
        if (FAILED(hr)) return hr;
      }
      *filter = f_->crossbar_.Get();
      (*filter)->AddRef();
      return S_OK;
    }

   private:
    CV4l2CaptureFilter* f_;
  };

  // Shared with the crossbar filter, so the node stays open while either one exists.
  const std::shared_ptr<V4l2Node> node_;
  const std::vector<V4l2Capability> caps_;
  // Every call of the node: the streaming thread's dequeues beside the
  // user's format and standard calls.
  std::mutex nodeLock_;
  Config config_;
  CV4l2VideoDecoder decoder_;
  Upstream upstream_;
  DroppedFrames droppedFrames_;
  Controls controls_;
  std::vector<uint32_t> controlIds_;
  // The pictures the node dropped and delivered since the stream started,
  // and the numbers of the first dropped ones (kept without allocating on
  // the streaming thread).
  static constexpr LONG kDroppedKept = 256;
  std::mutex countLock_;
  LONG dropped_ = 0, delivered_ = 0;
  int64_t deliveredBytes_ = 0;
  LONG droppedNumbers_[kDroppedKept] = {};
  LONG droppedKept_ = 0;
  // The sequence number that the next picture has if none was dropped.
  uint32_t nextSequence_ = 0;
  bool hasCrossbar_ = false;
  std::mutex crossbarLock_;
  JxComPtr<IBaseFilter> crossbar_;
  CJxPin* output_ = nullptr;
  JxMediaType current_;
  const V4l2PictureFormat* currentFormat_ = nullptr;
  // The node gives Motion-JPEG and the pin RGB24: each picture is decoded
  // on the streaming thread. keepJpeg_: the graph asked for Motion-JPEG.
  // convertFrom_: the node's format that the pictures are turned into I420
  // or RGB24 from (0: none).
  bool decode_ = false;
  uint32_t convertFrom_ = 0;
  bool keepJpeg_ = false;
  CJpegDecoder jpeg_;
  int32_t width_ = 0, height_ = 0;
  // Bytes from one row of the node's picture to the next, padding included; 0 if decoding or not
  // told.
  uint32_t stride_ = 0;
  int64_t interval_ = kDefaultInterval;
  LONG standards_ = 0;
  std::vector<Mapped> buffers_;
  // These two flags record how far MapBuffers got, and UnmapBuffers undoes just that part.
  bool requested_ = false;
  bool streaming_ = false;
  // Atomic because Run may write it while the worker computes time stamps.
  std::atomic<REFERENCE_TIME> start_{0};
  std::atomic<bool> stop_{true};
  std::atomic<bool> lostReported_{false};
  std::thread worker_;
};

// Whether the node captures pictures through streaming buffers and is no
// MPEG encoder.
bool IsPictureNode(V4l2Node& node) {
  v4l2_capability caps{};
  if (node.Ioctl(VIDIOC_QUERYCAP, &caps) != 0) return false;
  // A physical device can have several nodes. Where the driver gives device_caps, those describe
  // this node alone, while capabilities covers the device as a whole.
  const uint32_t have = (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
  if (!(have & V4L2_CAP_VIDEO_CAPTURE) || !(have & V4L2_CAP_STREAMING)) return false;
  for (uint32_t i = 0;; ++i) {
    v4l2_fmtdesc format{};
    format.index = i;
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // Reaching the end of the formats without an MPEG one makes it a picture node. A node without
    // formats passes too, and is turned away later for its empty capability list.
    if (node.Ioctl(VIDIOC_ENUM_FMT, &format) != 0) return true;
    if (format.pixelformat == V4L2_PIX_FMT_MPEG || format.pixelformat == V4L2_PIX_FMT_MPEG2) return false;
  }
}

}  // namespace

// The result points into a static table, so it stays valid and nobody has to free it. Null means
// that the format cannot be offered directly.
const V4l2PictureFormat* FindV4l2PictureFormat(uint32_t fourcc) {
  for (const V4l2PictureFormat& format : kPictureFormats)
    if (format.fourcc == fourcc) return &format;
  return nullptr;
}

DWORD V4l2PictureBytes(const V4l2PictureFormat& format, int32_t width, int32_t height) {
  const DWORD w = static_cast<DWORD>(std::max(0, width)), h = static_cast<DWORD>(std::max(0, height));
  if (*format.subtype == MEDIASUBTYPE_dvsd) return h > 480 ? 144000 : 120000;
  // Rows are rounded up to four bytes, which must agree with the row length in CopyPicture: a
  // width of 642 gives 482 * 4 = 1928.
  if (RgbRows(format)) return ((w * 24 + 31) / 32) * 4 * h;
  // Reserves the size of the uncompressed 24-bit picture for a compressed one.
  if (*format.subtype == MEDIASUBTYPE_MJPG) return w * h * 3;
  return w * h * format.bitCount / 8;
}

// Works in three passes: it lists what the node gives, with converted formats under the format
// they become; removes converted entries that repeat another; and finally appends decoded
// Motion-JPEG. The order matters, because SetCurrentFormat takes the first entry that fits.
std::vector<V4l2Capability> ReadV4l2Capabilities(V4l2Node& node) {
  std::vector<V4l2Capability> caps;
  for (uint32_t i = 0;; ++i) {
    v4l2_fmtdesc desc{};
    desc.index = i;
    desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (node.Ioctl(VIDIOC_ENUM_FMT, &desc) != 0) break;
    const uint32_t converted = ConvertedFourcc(desc.pixelformat);
    if (!converted && !FindV4l2PictureFormat(desc.pixelformat)) continue;
    const uint32_t offered = converted ? converted : desc.pixelformat;
    const uint32_t from = converted ? desc.pixelformat : 0;
    bool listed = false;
    for (uint32_t j = 0;; ++j) {
      v4l2_frmsizeenum size{};
      size.index = j;
      size.pixel_format = desc.pixelformat;
      if (node.Ioctl(VIDIOC_ENUM_FRAMESIZES, &size) != 0) break;
      V4l2Capability cap;
      cap.fourcc = offered;
      cap.nodeFourcc = from;
      if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
        cap.minWidth = cap.maxWidth = static_cast<int32_t>(size.discrete.width);
        cap.minHeight = cap.maxHeight = static_cast<int32_t>(size.discrete.height);
      } else {
        cap.minWidth = static_cast<int32_t>(size.stepwise.min_width);
        cap.maxWidth = static_cast<int32_t>(size.stepwise.max_width);
        cap.minHeight = static_cast<int32_t>(size.stepwise.min_height);
        cap.maxHeight = static_cast<int32_t>(size.stepwise.max_height);
        // At least 1, because a step of 0 would be taken for a single fixed size.
        cap.stepWidth = static_cast<int32_t>(std::max<uint32_t>(1, size.stepwise.step_width));
        cap.stepHeight = static_cast<int32_t>(std::max<uint32_t>(1, size.stepwise.step_height));
      }
      // Asks with the node's own format, since it knows nothing of the converted one. A range of
      // sizes is represented by the intervals of its largest.
      ReadIntervals(node, desc.pixelformat, cap.maxWidth, cap.maxHeight, &cap);
      caps.push_back(cap);
      listed = true;
      // A range covers every size in one entry, so the enumeration is finished.
      if (size.type != V4L2_FRMSIZE_TYPE_DISCRETE) break;
    }
    if (listed) continue;
    // A node that lists no sizes: the size it is set to now.
    v4l2_format f{};
    f.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (node.Ioctl(VIDIOC_G_FMT, &f) != 0 || f.fmt.pix.width == 0) continue;
    V4l2Capability cap;
    cap.fourcc = offered;
    cap.nodeFourcc = from;
    cap.minWidth = cap.maxWidth = static_cast<int32_t>(f.fmt.pix.width);
    cap.minHeight = cap.maxHeight = static_cast<int32_t>(f.fmt.pix.height);
    ReadIntervals(node, desc.pixelformat, cap.maxWidth, cap.maxHeight, &cap);
    caps.push_back(cap);
  }
  // A converted size where the node gives that subtype itself, or an
  // earlier format already gives it converted, is the node's own or the
  // earlier one.
  auto sameSizes = [](const V4l2Capability& a, const V4l2Capability& b) {
    return a.minWidth == b.minWidth && a.minHeight == b.minHeight && a.maxWidth == b.maxWidth &&
           a.maxHeight == b.maxHeight && a.stepWidth == b.stepWidth && a.stepHeight == b.stepHeight;
  };
  for (size_t i = 0; i < caps.size();) {
    // A node with both YUV420 and NV12 at 640x480 keeps only the first, as both would appear as
    // I420. Subtypes are compared instead of fourccs, so native RGB24 also covers a Bayer format
    // converted to BGR24. Of two converted entries the earlier one stays.
    const bool covered =
        ConvertedFourcc(caps[i].nodeFourcc) &&
        std::any_of(caps.begin(), caps.end(), [&](const V4l2Capability& c) {
          const V4l2PictureFormat* own = FindV4l2PictureFormat(c.fourcc);
          return &c != &caps[i] && own && *own->subtype == *FindV4l2PictureFormat(caps[i].fourcc)->subtype &&
                 sameSizes(c, caps[i]) && (c.nodeFourcc == 0 || &c < &caps[i]);
        });
    // After an erasure the next entry has moved to index i, so the index advances only when
    // nothing was removed.
    if (covered) caps.erase(caps.begin() + static_cast<std::ptrdiff_t>(i));
    else ++i;
  }
  // Decoded Motion-JPEG, where the node has no RGB of that size.
  const size_t own = caps.size();
  for (size_t i = 0; i < own; ++i) {
    if (!IsJpeg(caps[i].fourcc)) continue;
    V4l2Capability decoded = caps[i];
    // Keeping the compressed format here makes SetCurrentFormat request it from the node, while
    // the differing fourcc tells it that the graph wants RGB.
    decoded.nodeFourcc = decoded.fourcc;
    decoded.fourcc = V4L2_PIX_FMT_BGR24;
    // The search includes entries appended earlier, so a node with both Motion-JPEG and JPEG of
    // one size gets a single decoded entry.
    const bool covered = std::any_of(caps.begin(), caps.end(), [&](const V4l2Capability& c) {
      return IsRgb(c.fourcc) && c.minWidth == decoded.minWidth && c.minHeight == decoded.minHeight &&
             c.maxWidth == decoded.maxWidth && c.maxHeight == decoded.maxHeight;
    });
    if (!covered) caps.push_back(decoded);
  }
  return caps;
}

HRESULT CreateV4l2CaptureFilter(const V4l2NodeOpener& open, IBaseFilter** filter) {
  if (!filter) return E_POINTER;
  *filter = nullptr;
  std::unique_ptr<V4l2Node> node = open ? open() : nullptr;
  // The checks come before the filter is built, because its constructor needs a working node and
  // at least one capability.
  if (!node || !IsPictureNode(*node)) return E_FAIL;
  std::vector<V4l2Capability> caps = ReadV4l2Capabilities(*node);
  if (caps.empty()) return E_FAIL;
  *filter = new (std::nothrow) CV4l2CaptureFilter(std::move(node), std::move(caps));
  return *filter ? S_OK : E_OUTOFMEMORY;
}

JxCaptureDevice V4l2CaptureDeviceEntry(const std::string& deviceNode, const std::string& classEntry,
                                       const std::string& card) {
  JxCaptureDevice device = V4l2NodeDeviceEntry(deviceNode, classEntry, card);
  // The path is captured by value and the node opened only when a filter is created, so a listed
  // device does not keep its node open.
  device.createFilter = [deviceNode](IBaseFilter** filter) {
    return CreateV4l2CaptureFilter([deviceNode] { return OpenV4l2Node(deviceNode); }, filter);
  };
  return device;
}

std::vector<JxCaptureDevice> ListV4l2CaptureDevices() {
  return ListV4l2NodeDevices(
      [](const std::string& path) {
        std::unique_ptr<V4l2Node> node = OpenV4l2Node(path);
        // Applies the same tests as creating the filter, so nodes that would fail there are not
        // listed. The temporary node is closed again on return.
        return node && IsPictureNode(*node) && !ReadV4l2Capabilities(*node).empty();
      },
      V4l2CaptureDeviceEntry);
}

namespace {

std::atomic<JxCaptureDeviceSource> g_sourceBefore{nullptr};

// At each listing: the other source's devices, then the nodes present now.
void AddPresentV4l2Devices(std::vector<JxCaptureDevice>* devices) {
  // Runs anew for every listing, so devices plugged in or removed since the last one are taken
  // into account.
  if (JxCaptureDeviceSource before = g_sourceBefore.load()) before(devices);
  for (JxCaptureDevice& device : ListV4l2EncoderDevices()) devices->push_back(std::move(device));
  for (JxCaptureDevice& device : ListV4l2CaptureDevices()) devices->push_back(std::move(device));
}

}  // namespace

void InstallV4l2Devices() {
  const JxCaptureDeviceSource before = JxSetCaptureDeviceSource(AddPresentV4l2Devices);
  // Installed again: the source before the first installation stays.
  if (before != AddPresentV4l2Devices) g_sourceBefore = before;
}
