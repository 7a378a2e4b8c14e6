#include "formats/video/FfmpegVideoStream.h"

#include "formats/audio/AudioReaders.h"
#include "formats/audio/MediaInput.h"
#include "formats/video/AreaReduction.h"
#include "formats/video/DvSampleReader.h"
#include "formats/video/H264ReferenceUse.h"
#include "formats/video/StreamBufferRead.h"
#include "platform/com/ComRuntime.h"
#include "formats/video/Yuy2Packing.h"
#include "core/memory/TypedMemory.h"
#include "platform/ui/User.h"
#include "video/bitmaps/LpbiDraw.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/LpbiStretch.h"
#include "video/bitmaps/VideoFrame.h"
#include "platform/win/Files.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/cpu.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <iterator>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

const char* const kJxVideoExtensions = "avi|mpg|mpeg|mpe|m1v|m2v|vob|mod|ts|m2t|mts|m2ts|dv|dif|wmv|asf|mp4|m4v|mov|"
                                       "3gp|mkv|flv|webm|ogv|mpv";

namespace {
struct VideoLockScope {
  explicit VideoLockScope(CRITICAL_SECTION& lock) : m_lock(lock) { EnterCriticalSection(&m_lock); }
  ~VideoLockScope() { LeaveCriticalSection(&m_lock); }
  CRITICAL_SECTION& m_lock;
};
}  // namespace

namespace {

// Pictures of this many pixels and more are packed into YUY2 in bands on the
// band threads; a smaller one takes less time than handing its bands over.
constexpr int64_t kPackInBandsPixels = 1280 * 720;

// A request this many frames or fewer past the current picture decodes on to
// it without looking for a key picture between.
constexpr int64_t kDecodeOnFrames = 8;

// Worker threads that convert the horizontal bands of one picture at once,
// as many as the machine has (up to 8). One picture at a time; the caller
// works on bands too. Made once and kept to the end of the process, so no
// stream outlives it.
class VideoBandPool {
 public:
  static VideoBandPool& Instance() {
    static VideoBandPool* pool = new VideoBandPool();
    return *pool;
  }
  int Size() const { return static_cast<int>(m_threads.size()) + 1; }

  // Runs job(0) … job(count - 1) and returns when all have ended.
  void Run(int count, const std::function<void(int)>& job) {
    std::lock_guard<std::mutex> one(m_runLock);
    std::unique_lock<std::mutex> lock(m_lock);
    m_job = &job;
    m_next = 0;
    m_count = count;
    m_finished = 0;
    m_wake.notify_all();
    while (m_next < m_count) TakeBand(lock);
    m_done.wait(lock, [&] { return m_finished == m_count; });
    m_job = nullptr;
  }

 private:
  VideoBandPool() {
    // The cores this process may run on (as the decoder counts them), not
    // all the machine has: more bands than cores only wait for each other.
    const unsigned cores = std::max(1u, std::min(8u, static_cast<unsigned>(av_cpu_count())));
    for (unsigned i = 1; i < cores; ++i) m_threads.emplace_back([this] { Work(); });
    for (std::thread& t : m_threads) t.detach();
  }
  void TakeBand(std::unique_lock<std::mutex>& lock) {
    const int band = m_next++;
    const std::function<void(int)>* job = m_job;
    lock.unlock();
    (*job)(band);
    lock.lock();
    if (++m_finished == m_count) m_done.notify_all();
  }
  void Work() {
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
      m_wake.wait(lock, [&] { return m_job && m_next < m_count; });
      TakeBand(lock);
    }
  }

  std::mutex m_runLock;
  std::mutex m_lock;
  std::condition_variable m_wake, m_done;
  std::vector<std::thread> m_threads;
  const std::function<void(int)>* m_job = nullptr;
  int m_next = 0, m_count = 0, m_finished = 0;
};

}  // namespace

namespace {

// 8-bit planar YUV of the studio range into YUY2 at its own size is a
// packing, not a scaling: luma as it stands, chroma brought to every row.
// The general scaler takes ten times as long for it (a bicubic pass over
// every sample).
bool IsPackedFromPlanes(const AVFrame* f) {
  return (f->width < 2 || f->width % 2 == 0) && (f->format == AV_PIX_FMT_YUV420P || f->format == AV_PIX_FMT_YUV422P);
}

// Whether a picture is handed out reduced to `size`: smaller than the
// picture one way and larger neither way.
bool IsReducedTo(const AVFrame* f, SIZE size) {
  return size.cx > 0 && size.cy > 0 && size.cx <= f->width && size.cy <= f->height &&
         (size.cx < f->width || size.cy < f->height);
}

// A reduction of planar YUV pictures into 24-bit rows: by the reader's own
// area reduction where it takes the picture (YuvAreaReduction), else the
// scaler reduces them into planes of R, G and B, which are then interleaved.
// That takes half the time of its packed 24-bit output (which has no vector
// code), and the colour keeps the full resolution of the reduced picture (a
// reduction in YUV would leave the colour at half of it for 4:2:0 pictures).
struct PlanarReduction {
  YuvAreaReduction area;
  SwsContext* reduce = nullptr;
  uint8_t* planes[4] = {};
  int strides[4] = {};
  int width = 0, height = 0;

  PlanarReduction() = default;
  PlanarReduction(const PlanarReduction&) = delete;
  PlanarReduction& operator=(const PlanarReduction&) = delete;
  ~PlanarReduction() { Free(); }
  void Free() {
    sws_freeContext(reduce);
    reduce = nullptr;
    av_freep(&planes[0]);
    width = height = 0;
  }
  // The reduction of `f` to w × h into 24-bit rows (`rows`, `rowStep` bytes
  // from one shown row to the next), or false when the picture's format is
  // not one it reduces or the scaler failed.
  bool Run(const AVFrame* f, int w, int h, uint8_t* rows, ptrdiff_t rowStep) {
    const AVPixelFormat src = static_cast<AVPixelFormat>(f->format);
    static constexpr AVPixelFormat kPlanar[] = {AV_PIX_FMT_YUV420P,  AV_PIX_FMT_YUV422P,  AV_PIX_FMT_YUV444P,
                                                AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUVJ422P, AV_PIX_FMT_YUVJ444P};
    if (std::find(std::begin(kPlanar), std::end(kPlanar), src) == std::end(kPlanar)) return false;
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(src);
    YuvAreaReduction::Picture picture;
    for (int p = 0; p < 3; ++p) {
      picture.planes[p] = f->data[p];
      picture.strides[p] = f->linesize[p];
    }
    picture.width = f->width;
    picture.height = f->height;
    picture.chromaShiftX = desc->log2_chroma_w;
    picture.chromaShiftY = desc->log2_chroma_h;
    // The scaler takes the J formats as full range and the others as limited.
    picture.fullRange = src == AV_PIX_FMT_YUVJ420P || src == AV_PIX_FMT_YUVJ422P || src == AV_PIX_FMT_YUVJ444P;
    if (area.Run(picture, w, h, rows, rowStep)) return true;
    if (!planes[0] || w != width || h != height) {
      av_freep(&planes[0]);
      width = height = 0;
      if (av_image_alloc(planes, strides, w, h, AV_PIX_FMT_GBRP, 32) < 0) {
        planes[0] = nullptr;
        return false;
      }
      width = w;
      height = h;
    }
    reduce = sws_getCachedContext(reduce, f->width, f->height, src, w, h, AV_PIX_FMT_GBRP, SWS_AREA, nullptr, nullptr,
                                  nullptr);
    if (!reduce) return false;
    sws_scale(reduce, f->data, f->linesize, 0, f->height, planes, strides);
    for (int y = 0; y < h; ++y) {
      const uint8_t* g = planes[0] + static_cast<ptrdiff_t>(y) * strides[0];
      const uint8_t* b = planes[1] + static_cast<ptrdiff_t>(y) * strides[1];
      const uint8_t* r = planes[2] + static_cast<ptrdiff_t>(y) * strides[2];
      WeavePlanes(b, g, r, rows + rowStep * y, w);
    }
    return true;
  }
};

// A decoded picture as a reader frame in RGB 24 or YUY2, at `size` where
// that reduces it (IsReducedTo), else at its own. `scaler`, `bandScalers` and
// `reduction` are the caller's cached conversions; `inBands` lets large
// pictures go in bands on the band threads.
HRESULT ConvertPicture(const AVFrame* f, const GUID& subtype, LONG pitch, SIZE size, LONGLONG ms, SwsContext** scaler,
                       std::vector<SwsContext*>* bandScalers, PlanarReduction* reduction, bool inBands,
                       CVideoFrame** out) {
  *out = nullptr;
  const bool yuy2 = subtype == MEDIASUBTYPE_YUY2;
  if (!yuy2 && subtype != MEDIASUBTYPE_RGB24) return E_INVALIDARG;
  const bool reduced = IsReducedTo(f, size);
  int w = reduced ? size.cx : f->width, h = reduced ? size.cy : f->height;
  if (yuy2 && w > 1) w &= ~1;
  CVideoFrame* frame = CreateReaderVideoFrame(w, h, yuy2 ? JX_FOURCC_YUY2 : BI_RGB, pitch, ms);
  if (!frame) return pitch ? E_INVALIDARG : E_OUTOFMEMORY;
  BYTE* const bits = frame->GetColorBits();
  const LONG stride = static_cast<LONG>(frame->GetColorLpbi()->biSizeImage / static_cast<DWORD>(h));
  const AVPixelFormat dst = yuy2 ? AV_PIX_FMT_YUYV422 : AV_PIX_FMT_BGR24;
  const AVPixelFormat src = static_cast<AVPixelFormat>(f->format);
  // Destination row `y` (shown order) and the step to the next one: DIB rows
  // of RGB run bottom-up, YUY2 rows top-down.
  auto destinationRow = [&](int y) {
    return yuy2 ? bits + static_cast<size_t>(stride) * y : bits + static_cast<size_t>(stride) * (h - 1 - y);
  };
  const int destinationStep = yuy2 ? stride : -stride;

  if (yuy2 && !reduced && IsPackedFromPlanes(f)) {
    PlanarYuvPicture picture;
    for (int p = 0; p < 3; ++p) {
      picture.planes[p] = f->data[p];
      picture.strides[p] = f->linesize[p];
    }
    picture.width = w;
    picture.height = h;
    picture.halfHeightChroma = src == AV_PIX_FMT_YUV420P;
    if (inBands && static_cast<int64_t>(w) * h >= kPackInBandsPixels && VideoBandPool::Instance().Size() > 1) {
      const int bands = std::min(VideoBandPool::Instance().Size(), h / 64);
      const int bandRows = (h + bands - 1) / bands;
      VideoBandPool::Instance().Run(bands, [&](int b) {
        const int y0 = b * bandRows;
        const int rows = std::min(bandRows, h - y0);
        if (rows > 0) PackPlanarYuvToYuy2(picture, y0, rows, destinationRow(y0), destinationStep);
      });
    } else {
      PackPlanarYuvToYuy2(picture, 0, h, destinationRow(0), destinationStep);
    }
    *out = frame;
    return S_OK;
  }

  if (reduced && !yuy2) {
    if (reduction->Run(f, w, h, destinationRow(0), destinationStep)) {
      *out = frame;
      return S_OK;
    }
  }

  // Large pictures converted as is (no scaling) go in bands on several cores;
  // each row of the result depends only on its own source rows there.
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(src);
  const int bandAlign = desc ? 1 << desc->log2_chroma_h : 1;
  const bool banded = inBands && desc && w == f->width && h == f->height && h >= 256 &&
                      VideoBandPool::Instance().Size() > 1 &&
                      !(desc->flags & (AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM));
  if (banded) {
    const int bands = std::min(VideoBandPool::Instance().Size(), h / 64);
    const int bandRows = ((h + bands - 1) / bands + bandAlign - 1) / bandAlign * bandAlign;
    if (static_cast<int>((*bandScalers).size()) < bands) (*bandScalers).resize(bands, nullptr);
    bool ok = true;
    for (int b = 0; b < bands && ok; ++b) {
      const int rows = std::min(bandRows, h - b * bandRows);
      if (rows <= 0) break;
      (*bandScalers)[b] = sws_getCachedContext((*bandScalers)[b], w, rows, src, w, rows, dst, SWS_BICUBIC, nullptr,
                                              nullptr, nullptr);
      ok = (*bandScalers)[b] != nullptr;
    }
    if (ok) {
      VideoBandPool::Instance().Run(bands, [&](int b) {
        const int y0 = b * bandRows;
        const int rows = std::min(bandRows, h - y0);
        if (rows <= 0) return;
        const uint8_t* in[4] = {};
        for (int p = 0; p < 4 && f->data[p]; ++p) {
          const int shift = (p == 1 || p == 2) ? desc->log2_chroma_h : 0;
          in[p] = f->data[p] + static_cast<ptrdiff_t>(y0 >> shift) * f->linesize[p];
        }
        uint8_t* outPlanes[4] = {destinationRow(y0), nullptr, nullptr, nullptr};
        int outStrides[4] = {destinationStep, 0, 0, 0};
        sws_scale((*bandScalers)[b], in, f->linesize, 0, rows, outPlanes, outStrides);
      });
      *out = frame;
      return S_OK;
    }
  }

  // A reduction averages the area each pixel covers, as the engine's own
  // reductions do.
  *scaler = sws_getCachedContext(*scaler, f->width, f->height, src, w, h, dst, reduced ? SWS_AREA : SWS_BICUBIC,
                                  nullptr, nullptr, nullptr);
  if (!*scaler) {
    frame->Release();
    return E_FAIL;
  }
  uint8_t* planes[4] = {destinationRow(0), nullptr, nullptr, nullptr};
  int strides[4] = {destinationStep, 0, 0, 0};
  sws_scale(*scaler, f->data, f->linesize, 0, f->height, planes, strides);
  *out = frame;
  return S_OK;
}

}  // namespace

namespace {

// A transport stream recorded in several goes (a camcorder tape holding
// one recording after another) starts its clock afresh with each: from the
// byte where a part begins, its stamps are moved on by the part's offset so
// that the times run on from the part before.
struct ClockPart {
  int64_t pos = 0;
  int64_t offset = 0;
};

void RebaseStamps(const std::vector<ClockPart>& parts, AVPacket* packet) {
  if (parts.empty() || packet->pos < 0) return;
  auto at = std::upper_bound(parts.begin(), parts.end(), packet->pos,
                             [](int64_t pos, const ClockPart& part) { return pos < part.pos; });
  if (at == parts.begin()) return;
  const int64_t offset = (at - 1)->offset;
  if (packet->pts != AV_NOPTS_VALUE) packet->pts += offset;
  if (packet->dts != AV_NOPTS_VALUE) packet->dts += offset;
}

}  // namespace

// A picture decoded ahead and its conversion, which a conversion thread
// makes from its own reference to the picture.
struct AheadPicture {
  enum class State { Waiting, Converting, Done, Unwanted };
  AVFrame* source = nullptr;
  CVideoFrame* converted = nullptr;
  GUID subtype = MEDIASUBTYPE_RGB24;
  LONG pitch = 0;
  SIZE size{0, 0};  // as asked for (0, 0: the picture's own)
  State state = State::Waiting;
  AheadPicture() = default;
  AheadPicture(const AheadPicture&) = delete;
  AheadPicture& operator=(const AheadPicture&) = delete;
  ~AheadPicture() {
    av_frame_free(&source);
    if (converted) converted->Release();
  }
};

// Decodes the pictures after the last one asked for on a thread of its own,
// and converts those smaller than HD on a few more, several at once, while the
// reader's caller works on the one before: as long as the reader is asked
// for picture after picture. The decoding thread owns the demuxer, the
// decoder and the packet while it runs; everything else that touches them
// stops it first. The pictures come out in the decoder's order, exactly as
// the reader's own decoding would give them.
class VideoDecodeAhead {
 public:
  ~VideoDecodeAhead() {
    Stop();
    Drop();
  }

  bool Running() const { return m_thread.joinable(); }
  bool HasPictures() {
    std::lock_guard<std::mutex> hold(m_lock);
    return !m_pictures.empty();
  }

  // Starts decoding on from where the decoder stands, converting each
  // picture to `subtype` rows of `pitch` bytes (0: packed) at `size` (see
  // ConvertPicture). Already running, the pictures decoded from now on are
  // converted so.
  // `parts` outlives the threads (Stop ends them before it changes).
  void Start(AVFormatContext* format, AVCodecContext* codec, AVPacket* packet, int stream,
             const std::vector<ClockPart>* parts, const GUID& subtype, LONG pitch, SIZE size) {
    {
      std::lock_guard<std::mutex> hold(m_lock);
      m_subtype = subtype;
      m_pitch = pitch;
      m_size = size;
    }
    if (Running()) return;
    m_stop = false;
    m_finished = false;
    m_ended = false;
    m_thread = std::thread([=, this] { Run(format, codec, packet, stream, *parts); });
    for (int i = 0; i < Converters(); ++i) m_converters.emplace_back([this] { ConvertAll(); });
  }

  // Ends the threads after their current step; the pictures decoded stay,
  // to be taken in order (those not converted yet are converted by the
  // reader when they are asked for).
  void Stop() {
    if (!Running() && m_converters.empty()) return;
    {
      std::lock_guard<std::mutex> hold(m_lock);
      m_stop = true;
    }
    m_wake.notify_all();
    m_work.notify_all();
    if (m_thread.joinable()) m_thread.join();
    for (std::thread& t : m_converters) t.join();
    m_converters.clear();
  }

  // Gives back the pictures decoded ahead and what the thread found at the
  // end, for a seek or a new decoder.
  void Drop() {
    std::lock_guard<std::mutex> hold(m_lock);
    for (Decoded& d : m_pictures) av_frame_free(&d.picture);
    m_pictures.clear();
    m_pending.clear();
    m_ended = m_drained = m_lost = false;
  }

  enum class Next { Picture, End, Stopped };
  // The next picture, moved into `out` with its conversion's record, once
  // the thread has it. End: the stream has ended (drained: the decoder was
  // sent its end). Stopped: no picture is waiting and no thread decodes.
  Next Take(AVFrame* out, std::shared_ptr<AheadPicture>* converted, bool* drained) {
    std::unique_lock<std::mutex> hold(m_lock);
    m_ready.wait(hold, [&] { return !m_pictures.empty() || m_ended || m_finished || !Running(); });
    if (m_pictures.empty()) {
      if (!m_ended) return Next::Stopped;
      *drained = m_drained;
      return Next::End;
    }
    Decoded d = std::move(m_pictures.front());
    m_pictures.pop_front();
    hold.unlock();
    m_wake.notify_all();
    av_frame_move_ref(out, d.picture);
    av_frame_free(&d.picture);
    *converted = std::move(d.converted);
    return Next::Picture;
  }

  // The conversion of a picture taken, waiting for one under way; null when
  // none was begun, which then is never begun.
  CVideoFrame* Claim(AheadPicture* picture) {
    std::unique_lock<std::mutex> hold(m_lock);
    if (picture->state == AheadPicture::State::Waiting) {
      picture->state = AheadPicture::State::Unwanted;
      return nullptr;
    }
    m_ready.wait(hold, [&] { return picture->state != AheadPicture::State::Converting; });
    CVideoFrame* frame = picture->converted;
    picture->converted = nullptr;
    return frame;
  }

  // Around each request for a frame, so that the threads do not go idle
  // meanwhile. BeginCall tells whether they did go idle since the last
  // request, giving back what they had decoded.
  bool BeginCall() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_inCall = true;
    const bool lost = m_lost;
    m_lost = false;
    return lost;
  }
  void EndCall() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_inCall = false;
    m_lastCall = std::chrono::steady_clock::now();
  }

  // Once the decoding thread has ended by itself (idle or at the stream's end).
  void Reap() {
    bool finished;
    {
      std::lock_guard<std::mutex> hold(m_lock);
      finished = m_finished;
    }
    if (finished) Stop();
  }

 private:
  struct Decoded {
    AVFrame* picture = nullptr;
    std::shared_ptr<AheadPicture> converted;
  };

  static constexpr std::chrono::seconds kIdle{1};

  static int Converters() {
    static const int count = std::clamp(av_cpu_count() / 4, 1, 3);
    return count;
  }

  void Run(AVFormatContext* format, AVCodecContext* codec, AVPacket* packet, int stream,
           const std::vector<ClockPart>& parts) {
    // A few pictures: one for each conversion thread and the one in use.
    const size_t depth = static_cast<size_t>(Converters()) + 2;
    bool draining = false;
    bool ended = false;
    for (;;) {
      {
        std::unique_lock<std::mutex> hold(m_lock);
        if (!m_wake.wait_for(hold, kIdle, [&] { return m_stop || m_pictures.size() < depth; })) {
          if (m_inCall || std::chrono::steady_clock::now() - m_lastCall < kIdle) continue;
          // A reader nobody reads from lets its threads go after a while,
          // and gives back what they decoded: the decoder stands past it, so
          // the next picture is sought afresh.
          for (Decoded& d : m_pictures) av_frame_free(&d.picture);
          m_pictures.clear();
          m_pending.clear();
          m_lost = true;
          break;
        }
        if (m_stop) break;
      }
      AVFrame* picture = av_frame_alloc();
      if (!picture) break;
      int rc = avcodec_receive_frame(codec, picture);
      if (rc == 0) {
        auto converted = std::make_shared<AheadPicture>();
        {
          std::lock_guard<std::mutex> hold(m_lock);
          converted->subtype = m_subtype;
          converted->pitch = m_pitch;
          converted->size = m_size;
        }
        // Large pictures convert sooner in bands on the band threads when
        // they are asked for than whole on a conversion thread; reduced, they
        // do not go in bands and are converted ahead as well. Packing planes
        // into YUY2 costs less than handing the frame from one core to
        // another: the thread that asks for it does that itself.
        const bool reduced = IsReducedTo(picture, converted->size);
        const bool packing = converted->subtype == MEDIASUBTYPE_YUY2 && !reduced && IsPackedFromPlanes(picture);
        if (!packing && (reduced || static_cast<int64_t>(picture->width) * picture->height < kPackInBandsPixels))
          converted->source = av_frame_clone(picture);
        if (!converted->source) converted->state = AheadPicture::State::Unwanted;
        {
          std::lock_guard<std::mutex> hold(m_lock);
          if (converted->source) m_pending.push_back(converted);
          m_pictures.push_back(Decoded{picture, std::move(converted)});
        }
        m_ready.notify_all();
        m_work.notify_one();
        continue;
      }
      av_frame_free(&picture);
      if (rc != AVERROR(EAGAIN) || draining) {
        ended = true;
        break;
      }
      rc = av_read_frame(format, packet);
      if (rc < 0) {
        avcodec_send_packet(codec, nullptr);
        draining = true;
        continue;
      }
      RebaseStamps(parts, packet);
      if (packet->stream_index == stream) {
        if (codec->skip_frame != AVDISCARD_DEFAULT) codec->skip_frame = AVDISCARD_DEFAULT;
        avcodec_send_packet(codec, packet);  // damaged packets are skipped
      }
      av_packet_unref(packet);
    }
    {
      std::lock_guard<std::mutex> hold(m_lock);
      m_ended = ended;
      m_drained = draining;
      m_finished = true;
    }
    m_ready.notify_all();
    m_work.notify_all();
  }

  void ConvertAll() {
    SwsContext* scaler = nullptr;
    std::vector<SwsContext*> unused;
    PlanarReduction reduction;
    std::unique_lock<std::mutex> hold(m_lock);
    for (;;) {
      // Idle once the decoding has ended and nothing waits.
      if (!m_work.wait_for(hold, std::chrono::seconds(1), [&] { return m_stop || !m_pending.empty() || m_finished; }))
        continue;
      if (m_stop || (m_pending.empty() && m_finished)) break;
      if (m_pending.empty()) continue;
      std::shared_ptr<AheadPicture> next = std::move(m_pending.front());
      m_pending.pop_front();
      if (next->state != AheadPicture::State::Waiting) continue;
      next->state = AheadPicture::State::Converting;
      hold.unlock();
      CVideoFrame* frame = nullptr;
      ConvertPicture(next->source, next->subtype, next->pitch, next->size, 0, &scaler, &unused, &reduction, false,
                     &frame);
      av_frame_free(&next->source);
      hold.lock();
      next->converted = frame;
      next->state = AheadPicture::State::Done;
      m_ready.notify_all();
    }
    hold.unlock();
    sws_freeContext(scaler);
  }

  std::mutex m_lock;
  std::condition_variable m_wake, m_ready, m_work;
  std::deque<Decoded> m_pictures;
  std::deque<std::shared_ptr<AheadPicture>> m_pending;  // in the order decoded
  GUID m_subtype = MEDIASUBTYPE_RGB24;
  LONG m_pitch = 0;
  SIZE m_size{0, 0};
  bool m_stop = false;
  bool m_finished = false;  // the decoding thread has left its loop
  bool m_ended = false;     // ... at the stream's end
  bool m_drained = false;   // ... after sending the decoder its end
  bool m_lost = false;      // ... idle, giving back what it had decoded
  bool m_inCall = false;    // a frame is being asked for
  std::chrono::steady_clock::time_point m_lastCall = std::chrono::steady_clock::now();
  std::thread m_thread;
  std::vector<std::thread> m_converters;
};

// The stream buffer a live reader reads, through a read callback of its own:
// the demultiplexer is given the bytes up to the newest start of a picture
// only, so that it never meets the end of the data inside a picture (it
// would hand the part it has on as a whole picture and drop the rest).
struct JxLiveSource {
  IJXAbstractStreamRead* buffer = nullptr;  // one reference
  AVIOContext* io = nullptr;
  // A transport stream's packets, or a programme stream's packs.
  enum class Kind { Unknown, Transport, Programme } kind = Kind::Unknown;
  int64_t position = 0;  // the next byte handed to the demultiplexer
  int64_t scanned = 0;   // bytes before this were looked at for starts
  int64_t safeEnd = 0;   // the newest start seen (a picture's or a pack's)
  bool lost = false;     // the buffer dropped what was to be read next
  // The pictures' times run on where the stream's clock starts afresh.
  int64_t offset = 0;
  int64_t lastPts = AV_NOPTS_VALUE;
};

struct JxVideoDecodeState {
  std::string path;
  std::unique_ptr<JxLiveSource> live;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* scaler = nullptr;
  std::vector<SwsContext*> bandScalers;  // one a band of a picture converted in bands
  PlanarReduction reduction;
  AVPacket* packet = nullptr;
  AVFrame* current = nullptr;  // the last picture at or before the last request
  AVFrame* next = nullptr;     // a decoded picture after it, not yet shown
  bool haveCurrent = false;
  bool haveNext = false;
  bool draining = false;
  bool ended = false;
  int stream = -1;
  int lowres = 0;
  GUID subtype = MEDIASUBTYPE_RGB24;
  AVRational timeBase{1, 1};
  int64_t start = 0;         // first time stamp of the stream
  int64_t frameTicks = 1;    // one frame in time-base ticks, rounded: for guesses only
  AVRational rate{25, 1};    // pictures a second
  double frameRate = 25.0;
  int64_t lastPts = AV_NOPTS_VALUE;
  // The smallest step seen between two pictures decoded one after the
  // other (0 before two were): no picture follows the last one sooner.
  int64_t shortestStep = 0;
  // Pictures that are no reference for others and stamped before this time
  // are skipped by the decoder unseen (AV_NOPTS_VALUE: none are).
  int64_t discardBefore = AV_NOPTS_VALUE;
  bool discarded = false;  // a packet was sent to be skipped since the last seek
  // When the packet stamped from cutFrom to cutTo has been sent, the decoder
  // is drained at once instead of reading on (AV_NOPTS_VALUE: it reads on);
  // cutShort tells it was, so that a later picture needs a seek.
  int64_t cutFrom = AV_NOPTS_VALUE, cutTo = AV_NOPTS_VALUE;
  bool cutShort = false;
  bool lastWasJump = false;  // the request before the last one also sought
  bool fullIndex = false;  // the container indexes every key picture (MP4, MOV, Matroska)
  bool dtsIndex = false;   // its index holds decoding times, not display times (MP4, MOV)
  int videoDelay = 0;      // reordered pictures the decoder holds back
  // The packets carry the display times of their pictures (MP4, MOV,
  // Matroska, MPEG programme and transport streams; not AVI, nor bare
  // elementary streams whose times are made up while reading).
  bool displayTimes = false;
  bool reading = false;
  bool fromFileStart = false;  // the decoder runs from the file's first picture
  // Frame n is the picture shown at the first picture's time plus n exact
  // frame periods. Where the container lists every picture (AVI, whose empty
  // chunks repeat the picture before) that is the last of pictureTimes at or
  // before that time; elsewhere the n-th picture of the stream.
  bool timeline = false;
  int64_t firstPts = 0;
  int64_t frames = 0;
  std::vector<int64_t> pictureTimes;
  // Where a transport stream's clock starts afresh (empty: it never does),
  // and its key pictures' times as rebased with the byte they begin at.
  std::vector<ClockPart> clockParts;
  std::vector<std::pair<int64_t, int64_t>> clockKeys;
  VideoDecodeAhead ahead;
  // H.264 in MP4 or Matroska: which reference pictures before a frame
  // scrubbed to nothing up to it uses (null: none are looked for).
  std::unique_ptr<CH264ReferenceUse> references;
  // Packets read ahead of the decoder for that, in their order; standIn is
  // the index of those a stand-in goes in for (-1: the packet itself).
  struct Queued {
    AVPacket* packet = nullptr;
    int standIn = -1;
  };
  std::deque<Queued> queued;
  bool planPending = false;  // sought: the next packets may be looked at first
  VideoStreamInfo info{};  // the last answer about the stream
  bool infoCached = false;
  // The conversions made ahead of the look-ahead and the current picture.
  std::shared_ptr<AheadPicture> nextAhead, currentAhead;
};

namespace {
void DropQueued(JxVideoDecodeState& s) {
  for (JxVideoDecodeState::Queued& q : s.queued) av_packet_free(&q.packet);
  s.queued.clear();
}

}  // namespace

struct CFfmpegVideoStream::AudioPart : IJXVovorAudioReader {
  explicit AudioPart(CFfmpegVideoStream* owner) : m_owner(owner) {}
  ~AudioPart() {
    if (m_reader) m_reader->Release();
  }
  HRESULT QueryInterface(REFIID riid, void** ppv) override { return m_owner->QueryInterface(riid, ppv); }
  ULONG AddRef() override { return m_owner->AddRef(); }
  ULONG Release() override { return m_owner->Release(); }
  HRESULT SetReaderOptions(DWORD options) override {
    m_options = options;
    return S_OK;
  }
  // The sound of the video file (or of the file given).
  HRESULT Open(LPCSTR path, DWORD flags, DWORD reserved, void* reserved2) override {
    VideoLockScope scope(m_owner->m_lock);
    CloseReader();
    m_reader = JxCreateDecodingReader();
    if (!m_reader) return E_OUTOFMEMORY;
    m_reader->SetReaderOptions(m_options);
    const char* file = path && *path ? path : m_owner->m_state->path.c_str();
    HRESULT hr = m_reader->Open(file, flags, reserved, reserved2);
    if (hr != S_OK) CloseReader();
    return hr;
  }
  HRESULT Close() override {
    VideoLockScope scope(m_owner->m_lock);
    CloseReader();
    return S_OK;
  }
  HRESULT GetAudioInfo(JXAudioInfo* info) override {
    VideoLockScope scope(m_owner->m_lock);
    if (!info) return E_POINTER;
    if (info->cbSize != JX_AUDIOINFO_SIZE) return E_INVALIDARG;
    return m_reader ? m_reader->GetAudioInfo(info) : VFW_E_WRONG_STATE;
  }
  HRESULT BeginAudioRead(DWORD, DWORD) override { return S_OK; }
  HRESULT EndAudioRead() override { return S_OK; }
  HRESULT GetAudioBuffer(LONGLONG position, void* destination, DWORD byteCount, DWORD* bytesRead) override {
    VideoLockScope scope(m_owner->m_lock);
    if (bytesRead) *bytesRead = 0;
    return m_reader ? m_reader->GetAudioBuffer(position, destination, byteCount, bytesRead) : VFW_E_WRONG_STATE;
  }
  void CloseReader() {
    if (m_reader) m_reader->Release();
    m_reader = nullptr;
  }
  CFfmpegVideoStream* m_owner;
  IJXVovorAudioReader* m_reader = nullptr;
  DWORD m_options = 0;
};

// The raw DV samples of the file, read through demuxers of their own so the
// decoder's position is left alone.
struct CFfmpegVideoStream::SamplePart : IJXAviSampleReader {
  explicit SamplePart(CFfmpegVideoStream* owner) : m_owner(owner) {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override { return m_owner->QueryInterface(riid, ppv); }
  ULONG AddRef() override { return m_owner->AddRef(); }
  ULONG Release() override { return m_owner->Release(); }
  HRESULT Open(LPCSTR path, DWORD* value, DWORD flags) override {
    if (value) *value = 0;
    const HRESULT opened = m_owner->Open(path, nullptr, 0);
    VideoLockScope scope(m_owner->m_lock);
    m_reader.Close();
    if (opened != S_OK) return opened;
    bool sound = false;
    const HRESULT hr = m_reader.Open(path, &sound);
    if (hr == S_OK && value) *value = sound && flags ? JX_SAMPLES_WITH_SOUND : JX_SAMPLES_VIDEO_ONLY;
    return hr;
  }
  HRESULT GetStreamFormat(DWORD stream, LONG* size, void* buffer, DWORD) override {
    VideoLockScope scope(m_owner->m_lock);
    if (!size || !buffer) return E_POINTER;
    if (*size == JX_SAMPLE_FORMAT_ALLOCATOR)
      return m_reader.GetAllocatorProperties(stream, static_cast<ALLOCATOR_PROPERTIES*>(buffer));
    if (*size == JX_SAMPLE_FORMAT_MEDIA_TYPE) return m_reader.GetMediaType(stream, static_cast<AM_MEDIA_TYPE*>(buffer));
    return E_INVALIDARG;
  }
  HRESULT ReadSample(DWORD stream, DWORD mode, LONGLONG position, const BYTE** data, DWORD, LONG* size) override {
    VideoLockScope scope(m_owner->m_lock);
    if (mode != JX_SEEK_MS) {
      if (data) *data = nullptr;
      if (size) *size = 0;
      return E_INVALIDARG;
    }
    return m_reader.ReadSample(stream, position, data, size);
  }
  CFfmpegVideoStream* m_owner;
  CDvSampleReader m_reader;
};

struct CFfmpegVideoStream::LivePart : IJXStreamBufferReader {
  explicit LivePart(CFfmpegVideoStream* owner) : m_owner(owner) {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override { return m_owner->QueryInterface(riid, ppv); }
  ULONG AddRef() override { return m_owner->AddRef(); }
  ULONG Release() override { return m_owner->Release(); }
  HRESULT SetStreamBuffer(const void* record, DWORD size) override {
    if (!record || size != sizeof(StreamBufferRecord)) return E_INVALIDARG;
    StreamBufferRecord given{};
    std::memcpy(&given, record, sizeof given);
    if (given.sbr_Size != kStreamBufferRecordWord || !given.sbr_Buffer) return E_INVALIDARG;
    VideoLockScope scope(m_owner->m_lock);
    return m_owner->OpenStreamBuffer(given.sbr_Buffer);
  }
  CFfmpegVideoStream* m_owner;
};

CFfmpegVideoStream::CFfmpegVideoStream()
    : m_state(std::make_unique<JxVideoDecodeState>()),
      m_audio(std::make_unique<AudioPart>(this)),
      m_samples(std::make_unique<SamplePart>(this)),
      m_live(std::make_unique<LivePart>(this)) {
  InitializeCriticalSection(&m_lock);
}

CFfmpegVideoStream::~CFfmpegVideoStream() {
  CloseAll();
  m_audio.reset();
  m_samples.reset();
  m_live.reset();
  DeleteCriticalSection(&m_lock);
}

HRESULT CFfmpegVideoStream::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid == IID_IUnknown || riid == IID_IJXVideoStream) *ppv = static_cast<IJXVideoStream*>(this);
  else if (riid == IID_IJXColorFormatSupport) *ppv = static_cast<IJXColorFormatSupport*>(this);
  else if (riid == IID_IIPDVDec) *ppv = static_cast<IIPDVDec*>(this);
  else if (riid == IID_IJXVideoImportPlugIn) *ppv = static_cast<IJXVideoImportPlugIn*>(this);
  else if (riid == IID_IJXVideoStreamOutputSize) *ppv = static_cast<IJXVideoStreamOutputSize*>(this);
  else if (riid == IID_IJXImportThumbnail) *ppv = static_cast<IJXImportThumbnail*>(this);
  else if (riid == IID_IJXVovorAudioReader) *ppv = static_cast<IJXVovorAudioReader*>(m_audio.get());
  else if (riid == IID_IJXAviSampleReader) *ppv = static_cast<IJXAviSampleReader*>(m_samples.get());
  else if (riid == IID_IJXStreamBufferReader) *ppv = static_cast<IJXStreamBufferReader*>(m_live.get());
  else if (riid == IID_IJXVideoStreamMainConceptOffset) {
    VideoLockScope scope(m_lock);
    if (m_state->codec && m_state->codec->codec_id == AV_CODEC_ID_MPEG2VIDEO)
      *ppv = static_cast<IJXVideoStreamMainConceptOffset*>(this);
  }
  if (!*ppv) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

ULONG CFfmpegVideoStream::AddRef() { return ++m_refs; }

ULONG CFfmpegVideoStream::Release() {
  ULONG left = --m_refs;
  if (left == 0) delete this;
  return left;
}

void CFfmpegVideoStream::CloseAll() {
  JxVideoDecodeState& s = *m_state;
  s.ahead.Stop();
  s.ahead.Drop();
  DropQueued(s);
  s.planPending = false;
  s.references.reset();
  s.infoCached = false;
  s.nextAhead.reset();
  s.currentAhead.reset();
  av_frame_free(&s.current);
  av_frame_free(&s.next);
  av_packet_free(&s.packet);
  sws_freeContext(s.scaler);
  s.scaler = nullptr;
  for (SwsContext*& band : s.bandScalers) sws_freeContext(band);
  s.bandScalers.clear();
  s.reduction.Free();
  avcodec_free_context(&s.codec);
  avformat_close_input(&s.format);
  if (s.live) {
    // The demultiplexer leaves a read callback's context to its maker.
    if (s.live->io) av_freep(&s.live->io->buffer);
    avio_context_free(&s.live->io);
    if (s.live->buffer) s.live->buffer->Release();
    s.live.reset();
  }
  s.haveCurrent = s.haveNext = s.draining = s.ended = false;
  s.stream = -1;
  s.reading = false;
  s.timeline = false;
  s.pictureTimes.clear();
  s.clockParts.clear();
  s.clockKeys.clear();
}

HRESULT CFfmpegVideoStream::Open(LPCSTR path, const GUID* subtype, DWORD) {
  VideoLockScope scope(m_lock);
  CloseAll();
  JxVideoDecodeState& s = *m_state;
  s.path.clear();
  if (!path || !*path) return E_INVALIDARG;
  if (subtype && *subtype != MEDIASUBTYPE_RGB24 && *subtype != MEDIASUBTYPE_YUY2) return E_INVALIDARG;
  s.subtype = subtype ? *subtype : MEDIASUBTYPE_RGB24;
  const std::string native = JxToNativePath(path);
  if (::access(native.c_str(), R_OK) != 0) return JX_E_FILE_NOT_FOUND;
  if (JxOpenMediaInput(&s.format, path) < 0) return VFW_E_INVALID_FILE_FORMAT;
  if (avformat_find_stream_info(s.format, nullptr) < 0) {
    CloseAll();
    return VFW_E_INVALID_FILE_FORMAT;
  }
  s.stream = av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (s.stream < 0 || (s.format->streams[s.stream]->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
    CloseAll();
    return VFW_E_UNSUPPORTED_VIDEO;
  }
  s.path = path;
  HRESULT hr = OpenDecoder();
  if (hr != S_OK) {
    CloseAll();
    s.path.clear();
  }
  return hr;
}

HRESULT CFfmpegVideoStream::OpenDecoder() {
  JxVideoDecodeState& s = *m_state;
  AVStream* st = s.format->streams[s.stream];
  const AVCodec* decoder = avcodec_find_decoder(st->codecpar->codec_id);
  if (!decoder) return VFW_E_UNSUPPORTED_VIDEO;
  s.ahead.Stop();
  s.ahead.Drop();
  s.nextAhead.reset();
  s.currentAhead.reset();
  s.infoCached = false;
  avcodec_free_context(&s.codec);
  s.codec = avcodec_alloc_context3(decoder);
  if (!s.codec || avcodec_parameters_to_context(s.codec, st->codecpar) < 0) return E_OUTOFMEMORY;
  s.codec->pkt_timebase = st->time_base;
  s.codec->thread_count = 0;  // as many as the machine has
  s.codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  s.codec->lowres = std::min<int>(s.lowres, decoder->max_lowres);
  if (avcodec_open2(s.codec, decoder, nullptr) < 0) return VFW_E_UNSUPPORTED_VIDEO;
  if (s.codec->width <= 0 || s.codec->height <= 0) return VFW_E_INVALID_FILE_FORMAT;
  if (!s.packet) s.packet = av_packet_alloc();
  if (!s.current) s.current = av_frame_alloc();
  if (!s.next) s.next = av_frame_alloc();
  if (!s.packet || !s.current || !s.next) return E_OUTOFMEMORY;
  s.timeBase = st->time_base;
  s.start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
  AVRational rate = av_guess_frame_rate(s.format, st, nullptr);
  if (rate.num <= 0 || rate.den <= 0) rate = AVRational{25, 1};
  s.rate = rate;
  s.frameRate = av_q2d(rate);
  s.frameTicks = std::max<int64_t>(1, av_rescale_q(1, av_inv_q(rate), s.timeBase));
  s.dtsIndex = av_match_name(s.format->iformat->name, "mov,mp4,m4a,3gp,3g2,mj2") != 0;
  s.videoDelay = st->codecpar->video_delay;
  s.fullIndex = s.dtsIndex || av_match_name(s.format->iformat->name, "matroska,webm") != 0;
  s.displayTimes = s.fullIndex || av_match_name(s.format->iformat->name, "mpeg,mpegts") != 0;
  s.shortestStep = 0;
  s.discardBefore = AV_NOPTS_VALUE;
  s.discarded = false;
  s.codec->skip_frame = AVDISCARD_DEFAULT;
  DropQueued(s);
  s.planPending = false;
  s.references.reset();
  if (st->codecpar->codec_id == AV_CODEC_ID_H264 && s.fullIndex) {
    s.references = std::make_unique<CH264ReferenceUse>();
    if (!s.references->Open(st->codecpar->extradata, st->codecpar->extradata_size)) s.references.reset();
  }
  s.haveCurrent = s.haveNext = s.draining = s.ended = false;
  s.fromFileStart = false;
  s.lastPts = AV_NOPTS_VALUE;
  return S_OK;
}

HRESULT CFfmpegVideoStream::Close() {
  VideoLockScope scope(m_lock);
  CloseAll();
  m_audio->CloseReader();
  m_samples->m_reader.Close();
  return S_OK;
}

HRESULT CFfmpegVideoStream::BeginFrameRead(DWORD, DWORD, DWORD) {
  VideoLockScope scope(m_lock);
  if (!m_state->codec) return VFW_E_WRONG_STATE;
  m_state->reading = true;
  return S_OK;
}

HRESULT CFfmpegVideoStream::EndFrameRead() {
  VideoLockScope scope(m_lock);
  m_state->reading = false;
  return S_OK;
}

HRESULT CFfmpegVideoStream::GetStreamInfo(VideoStreamInfo* info) {
  VideoLockScope scope(m_lock);
  if (!info) return E_POINTER;
  if (info->vsi_Size != JX_VIDEOSTREAMINFO_SIZE) return E_INVALIDARG;
  JxVideoDecodeState& s = *m_state;
  if (!s.codec) return VFW_E_WRONG_STATE;
  // The decoder's and the streams' fields change while pictures are decoded
  // ahead: meanwhile the answer is the one given before (asked for with
  // every frame by some callers, it must not stop the decoding each time).
  if (s.infoCached && s.ahead.Running()) {
    std::memcpy(reinterpret_cast<BYTE*>(info) + 4, reinterpret_cast<const BYTE*>(&s.info) + 4, sizeof *info - 4);
    return S_OK;
  }
  s.ahead.Stop();
  AVStream* st = s.format->streams[s.stream];
  const AVCodecParameters* par = st->codecpar;
  std::memset(reinterpret_cast<BYTE*>(info) + 4, 0, sizeof *info - 4);
  DWORD kind = VIDS_KIND_OTHER;
  switch (par->codec_id) {
    case AV_CODEC_ID_MPEG1VIDEO: kind = VIDS_KIND_MPEG; break;
    case AV_CODEC_ID_MPEG2VIDEO: kind = VIDS_KIND_MPEG | VIDS_KIND_MPEG2; break;
    case AV_CODEC_ID_DVVIDEO: kind = VIDS_KIND_DV; break;
    case AV_CODEC_ID_MJPEG: kind = VIDS_KIND_MJPEG; break;
    case AV_CODEC_ID_WMV1: case AV_CODEC_ID_WMV2: case AV_CODEC_ID_WMV3: case AV_CODEC_ID_VC1:
      kind = VIDS_KIND_WINDOWSMEDIA; break;
    default: break;
  }
  if (std::strcmp(s.format->iformat->name, "asf") == 0) kind |= VIDS_KIND_WINDOWSMEDIA;
  info->vsi_Kind = kind;
  info->vsi_Frame = RECT{0, 0, par->width, par->height};
  // As decoded: smaller at a reduced DV display resolution.
  info->vsi_Frame2 = RECT{0, 0, s.codec->width, s.codec->height};
  info->vsi_FrameRate = s.frameRate;
  AVRational sar = av_guess_sample_aspect_ratio(s.format, st, nullptr);
  if (sar.num <= 0 || sar.den <= 0) sar = AVRational{1, 1};
  info->vsi_AspectRatio = par->height > 0 ? static_cast<double>(par->width) * av_q2d(sar) / par->height : 0.0;
  DWORD mask = VSI_KIND | VSI_FLAGS | VSI_FRAME | VSI_FRAME2 | VSI_FRAMERATE | VSI_ASPECT | VSI_NAME | VSI_EXTENSION;
  AVFieldOrder fields = par->field_order != AV_FIELD_UNKNOWN ? par->field_order : s.codec->field_order;
  // DV pictures are interlaced with the bottom field first, PAL and NTSC alike.
  if (fields == AV_FIELD_UNKNOWN && par->codec_id == AV_CODEC_ID_DVVIDEO) fields = AV_FIELD_BB;
  // Byte 64 of a kind-0x2000 stream is its MPEG sub-kind; these streams have
  // none of the MPEG reader's sub-kinds (0), so the field order is not given.
  if (kind & VIDS_KIND_WINDOWSMEDIA) fields = AV_FIELD_UNKNOWN;
  switch (fields) {
    case AV_FIELD_PROGRESSIVE: info->vsi_FieldOrder = VIDS_FIELDS_PROGRESSIVE; mask |= VSI_FIELDORDER; break;
    case AV_FIELD_TT: case AV_FIELD_TB: info->vsi_FieldOrder = VIDS_FIELDS_TOP_FIRST; mask |= VSI_FIELDORDER; break;
    case AV_FIELD_BB: case AV_FIELD_BT: info->vsi_FieldOrder = VIDS_FIELDS_BOTTOM_FIRST; mask |= VSI_FIELDORDER; break;
    default: break;
  }
  const int audio = av_find_best_stream(s.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (audio >= 0) {
    const AVCodecParameters* a = s.format->streams[audio]->codecpar;
    info->vsi_AudioFormatTag = static_cast<WORD>(a->codec_tag <= 0xFFFF ? a->codec_tag : 0);
    info->vsi_AudioChannels = static_cast<WORD>(a->ch_layout.nb_channels);
    info->vsi_AudioSampleRate = static_cast<DWORD>(a->sample_rate);
    info->vsi_AudioBytesPerSec = static_cast<DWORD>(a->bit_rate / 8);
    info->vsi_AudioBlockAlign = static_cast<WORD>(a->block_align);
    info->vsi_AudioBits = static_cast<WORD>(a->bits_per_coded_sample);
    mask |= VSI_AUDIO;
  }
  std::snprintf(info->vsi_Name, sizeof info->vsi_Name, "%s", s.codec->codec->long_name ? s.codec->codec->long_name
                                                                                      : s.codec->codec->name);
  const size_t dot = s.path.find_last_of('.');
  const size_t sep = s.path.find_last_of("/\\");
  if (dot != std::string::npos && (sep == std::string::npos || dot > sep))
    std::snprintf(info->vsi_Extension, sizeof info->vsi_Extension, "%s", s.path.c_str() + dot + 1);
  info->vsi_Mask = mask;
  std::memcpy(reinterpret_cast<BYTE*>(&s.info) + 4, reinterpret_cast<const BYTE*>(info) + 4, sizeof *info - 4);
  s.infoCached = true;
  return S_OK;
}

HRESULT CFfmpegVideoStream::GetTimeInfo(DWORD kind, DWORD unit, LONGLONG* value) {
  VideoLockScope scope(m_lock);
  if (!value) return E_POINTER;
  *value = 0;
  JxVideoDecodeState& s = *m_state;
  if (!s.codec) return VFW_E_WRONG_STATE;
  if (kind != JX_TIME_START && kind != JX_TIME_DURATION) return E_INVALIDARG;
  if (unit != JX_UNIT_MS && unit != JX_UNIT_100NS && unit != JX_UNIT_FRAMES) return E_INVALIDARG;
  if (kind == JX_TIME_START) return S_OK;
  if (!EnsureTimeline()) return E_FAIL;
  // The pictures last their count of frame periods, whatever the stamps say.
  const AVRational period = av_inv_q(s.rate);
  switch (unit) {
    case JX_UNIT_MS: *value = av_rescale_q(s.frames, period, {1, 1000}); return S_OK;
    case JX_UNIT_100NS: *value = av_rescale_q(s.frames, period, {1, 10000000}); return S_OK;
    default: *value = s.frames; return S_OK;
  }
}

int64_t CFfmpegVideoStream::FrameTime(int64_t frame) const {
  const JxVideoDecodeState& s = *m_state;
  // Exact multiples of the period: rounding the period to whole ticks lets
  // the times drift off the pictures in coarse time bases (1 ms).
  const int64_t time = s.firstPts + av_rescale_q(frame, av_inv_q(s.rate), s.timeBase);
  if (s.pictureTimes.empty()) return time;
  // The picture on screen then: a frame without one shows the one before.
  auto at = std::upper_bound(s.pictureTimes.begin(), s.pictureTimes.end(), time);
  return at == s.pictureTimes.begin() ? s.pictureTimes.front() : *(at - 1);
}

int64_t CFfmpegVideoStream::FrameOfPts(int64_t pts) const {
  const JxVideoDecodeState& s = *m_state;
  // The nearest frame time.
  const AVRational ticksPerFrame = av_mul_q(av_inv_q(s.rate), av_inv_q(s.timeBase));
  return std::max<int64_t>(0, av_rescale_rnd(pts - s.firstPts, ticksPerFrame.den, ticksPerFrame.num,
                                             AV_ROUND_NEAR_INF));
}

bool CFfmpegVideoStream::EnsureTimeline() {
  JxVideoDecodeState& s = *m_state;
  if (s.timeline) return true;
  s.ahead.Stop();
  s.ahead.Drop();
  s.nextAhead.reset();
  s.currentAhead.reset();
  AVStream* st = s.format->streams[s.stream];
  s.pictureTimes.clear();
  // AVI lists its chunks with their frame numbers in the index it keeps in
  // memory, leaving out empty chunks (dropped frames): they hold no picture
  // but last their frame, showing the picture before, as players show it. A
  // file without a whole index (cut short, never finished) goes by the frame
  // rate instead.
  const int entries = avformat_index_get_entries_count(st);
  const AVIndexEntry* lastEntry = entries > 0 ? avformat_index_get_entry(st, entries - 1) : nullptr;
  if (std::strcmp(s.format->iformat->name, "avi") == 0 && st->nb_frames > 0 && lastEntry &&
      lastEntry->timestamp + 1 >= st->nb_frames) {
    for (int i = 0; i < entries; ++i) {
      const AVIndexEntry* e = avformat_index_get_entry(st, i);
      if (e && e->size > 0) s.pictureTimes.push_back(e->timestamp);
    }
    std::sort(s.pictureTimes.begin(), s.pictureTimes.end());
    s.pictureTimes.erase(std::unique(s.pictureTimes.begin(), s.pictureTimes.end()), s.pictureTimes.end());
  }
  if (!s.pictureTimes.empty()) {
    s.firstPts = s.pictureTimes.front();
    s.frames = std::max<int64_t>(FrameOfPts(s.pictureTimes.back()) + 1, st->nb_frames);
    s.timeline = true;
    return true;
  }
  // The first picture as decoded from the file's start, the last as decoded
  // over the last seconds; the pictures between follow the frame rate.
  int64_t lastOfParts = AV_NOPTS_VALUE;
  if (std::strcmp(s.format->iformat->name, "mpegts") == 0) lastOfParts = FindClockParts();
  const int64_t back = av_rescale_q(3, {1, 1}, s.timeBase);
  const int64_t end = st->duration != AV_NOPTS_VALUE && st->duration > 0
                          ? s.start + st->duration
                          : (s.format->duration > 0 ? s.start + av_rescale_q(s.format->duration, AV_TIME_BASE_Q,
                                                                                 s.timeBase)
                                                    : AV_NOPTS_VALUE);
  // Where packets carry their pictures' display times (the containers
  // that index every key picture, MPEG programme and transport streams),
  // the last picture's time is the latest stamp of the last seconds'
  // packets, read without decoding them. A packet without a stamp, or a
  // damaged one, leaves it to the decoder. They are read before the first
  // picture is decoded, so that the decoder can stay at the first picture.
  int64_t stampedLast = AV_NOPTS_VALUE;
  if (lastOfParts == AV_NOPTS_VALUE && s.displayTimes && end != AV_NOPTS_VALUE && end - back > s.start &&
      SeekBefore(end - back)) {
    std::vector<int64_t> stamps;
    bool stamped = true;
    // In MPEG-1 and MPEG-2 video every picture decoded before a key
    // picture is shown before it: an unstamped picture (programme streams
    // stamp only the first picture that begins in a pack) followed by a
    // stamped key picture is not the last one shown.
    const AVCodecID codec = s.format->streams[s.stream]->codecpar->codec_id;
    const bool shownBeforeKeys = codec == AV_CODEC_ID_MPEG1VIDEO || codec == AV_CODEC_ID_MPEG2VIDEO;
    bool unstamped = false;       // a picture without a stamp was read
    bool unstampedLast = false;   // ... and no stamped key picture since
    while (av_read_frame(s.format, s.packet) >= 0) {
      RebaseStamps(s.clockParts, s.packet);
      if (s.packet->stream_index == s.stream) {
        if (s.packet->flags & AV_PKT_FLAG_CORRUPT) {
          stamped = false;
        } else if (s.packet->pts == AV_NOPTS_VALUE) {
          unstamped = unstampedLast = true;
          stamped = shownBeforeKeys;
        } else {
          if (!(s.packet->flags & AV_PKT_FLAG_DISCARD)) stamps.push_back(s.packet->pts);
          if (s.packet->flags & AV_PKT_FLAG_KEY) unstampedLast = false;
        }
      }
      av_packet_unref(s.packet);
      if (!stamped) break;
    }
    if (stamped && !unstampedLast && !stamps.empty()) {
      std::sort(stamps.begin(), stamps.end());
      stampedLast = stamps.back();
      // Every picture of those seconds is there: the shortest step between
      // two of them is the shortest step between pictures, which decoding
      // with skipped pictures cannot tell.
      for (size_t i = 1; i < stamps.size() && !unstamped; ++i) {
        const int64_t step = stamps[i] - stamps[i - 1];
        if (step > 0 && (s.shortestStep == 0 || step < s.shortestStep)) s.shortestStep = step;
      }
    }
  }
  if (!SeekToFileStart() || !DecodeNext()) return false;
  s.firstPts = s.next->pts;
  int64_t last = s.firstPts;
  if (lastOfParts != AV_NOPTS_VALUE) {
    s.timeline = true;
    s.frames = FrameOfPts(std::max(last, lastOfParts)) + 1;
    s.haveCurrent = s.haveNext = false;
    s.ended = true;
    s.fromFileStart = false;
    return true;
  }
  if (stampedLast != AV_NOPTS_VALUE && stampedLast > s.firstPts) {
    s.timeline = true;
    s.frames = FrameOfPts(stampedLast) + 1;
    // The decoder stays at the file's first picture, not yet taken: a first
    // request near the start decodes on from there rather than decoding the
    // first pictures again, which are often the largest ones.
    s.haveCurrent = false;
    return true;
  }
  if (end != AV_NOPTS_VALUE && end - back > s.firstPts && SeekBefore(end - back)) {
    while (DecodeNext()) {
      last = std::max(last, s.next->pts);
      av_frame_unref(s.next);
      s.haveNext = false;
    }
  }
  if (last == s.firstPts) {
    // Short or unseekable: decode it all from the start.
    if (!SeekToFileStart()) return false;
    while (DecodeNext()) {
      last = std::max(last, s.next->pts);
      av_frame_unref(s.next);
      s.haveNext = false;
    }
  }
  s.timeline = true;
  s.frames = FrameOfPts(last) + 1;
  // The decoder stands at the end: the next request seeks.
  s.haveCurrent = s.haveNext = false;
  s.ended = true;
  s.fromFileStart = false;
  return true;
}

int64_t CFfmpegVideoStream::FindClockParts() {
  JxVideoDecodeState& s = *m_state;
  s.clockParts.clear();
  s.clockKeys.clear();
  const int64_t size = avio_size(s.format->pb);
  if (size <= 0) return AV_NOPTS_VALUE;
  // A look at the first stamps after a few places through the file: a clock
  // running on from start to end never goes back.
  constexpr int kLooks = 32;
  constexpr int kPacketsALook = 400;
  const int64_t slack = av_rescale_q(1, {1, 1}, s.timeBase);
  bool backwards = false;
  int64_t before = AV_NOPTS_VALUE;
  for (int i = 0; i <= kLooks && !backwards; ++i) {
    const int64_t pos = size * i / kLooks;
    if (avformat_seek_file(s.format, -1, INT64_MIN, pos, i == kLooks ? INT64_MAX : pos, AVSEEK_FLAG_BYTE) < 0) break;
    if (i == kLooks) break;
    for (int n = 0; n < kPacketsALook && av_read_frame(s.format, s.packet) >= 0; ++n) {
      const bool found = s.packet->stream_index == s.stream && s.packet->dts != AV_NOPTS_VALUE;
      const int64_t dts = s.packet->dts;
      av_packet_unref(s.packet);
      if (!found) continue;
      if (before != AV_NOPTS_VALUE && dts < before - slack) backwards = true;
      before = dts;
      break;
    }
  }
  if (!backwards) return AV_NOPTS_VALUE;
  // Every packet of the picture stream, from the file's start: each time
  // the clock goes back, or leaps on further than any gap between pictures,
  // a new part begins and takes up the time after the part before.
  if (avformat_seek_file(s.format, -1, INT64_MIN, 0, 0, AVSEEK_FLAG_BYTE) < 0) return AV_NOPTS_VALUE;
  const int64_t leap = av_rescale_q(10, {1, 1}, s.timeBase);
  int64_t offset = 0;
  int64_t previous = AV_NOPTS_VALUE;  // the last stamp as read
  std::vector<int64_t> stamps;
  while (av_read_frame(s.format, s.packet) >= 0) {
    if (s.packet->stream_index == s.stream && !(s.packet->flags & AV_PKT_FLAG_CORRUPT)) {
      const int64_t stamp = s.packet->dts != AV_NOPTS_VALUE ? s.packet->dts : s.packet->pts;
      if (stamp != AV_NOPTS_VALUE) {
        if (previous != AV_NOPTS_VALUE && s.packet->pos >= 0 && (stamp < previous || stamp > previous + leap)) {
          offset += previous + s.frameTicks - stamp;
          s.clockParts.push_back(ClockPart{s.packet->pos, offset});
        }
        previous = stamp;
      }
      if (s.packet->pts != AV_NOPTS_VALUE) {
        const int64_t shown = s.packet->pts + offset;
        stamps.push_back(shown);
        if ((s.packet->flags & AV_PKT_FLAG_KEY) && s.packet->pos >= 0) s.clockKeys.emplace_back(shown, s.packet->pos);
      }
    }
    av_packet_unref(s.packet);
  }
  if (s.clockParts.empty() || stamps.empty()) {
    s.clockParts.clear();
    s.clockKeys.clear();
    return AV_NOPTS_VALUE;
  }
  std::sort(s.clockKeys.begin(), s.clockKeys.end());
  std::sort(stamps.begin(), stamps.end());
  for (size_t i = 1; i < stamps.size(); ++i) {
    const int64_t step = stamps[i] - stamps[i - 1];
    if (step > 0 && (s.shortestStep == 0 || step < s.shortestStep)) s.shortestStep = step;
  }
  return stamps.back();
}

bool CFfmpegVideoStream::SeekToFileStart() {
  JxVideoDecodeState& s = *m_state;
  s.ahead.Stop();
  s.ahead.Drop();
  DropQueued(s);
  s.planPending = true;
  s.nextAhead.reset();
  s.currentAhead.reset();
  avcodec_flush_buffers(s.codec);
  s.haveCurrent = s.haveNext = s.draining = s.ended = false;
  s.lastPts = AV_NOPTS_VALUE;
  s.discarded = false;
  s.cutShort = false;
  s.fromFileStart = true;
  // Streams without an index (MPEG programme and transport streams, bare
  // elementary streams) find time stamps by bisection and may land after the
  // first group of pictures: the file's first byte is their start.
  if (av_match_name(s.format->iformat->name, "mpeg,mpegts,mpegvideo,m4v,h264,hevc") &&
      avformat_seek_file(s.format, -1, INT64_MIN, 0, 0, AVSEEK_FLAG_BYTE) >= 0)
    return true;
  return av_seek_frame(s.format, s.stream, s.start, AVSEEK_FLAG_BACKWARD) >= 0 ||
         avformat_seek_file(s.format, -1, INT64_MIN, 0, 0, AVSEEK_FLAG_BYTE) >= 0;
}

namespace {

// The picture just decoded into the look-ahead slot, with its time.
bool TakeDecodedPicture(JxVideoDecodeState& s) {
  int64_t pts = s.next->best_effort_timestamp;
  // Pictures without time stamps follow the one before.
  if (pts == AV_NOPTS_VALUE) pts = s.lastPts == AV_NOPTS_VALUE ? s.start : s.lastPts + s.frameTicks;
  // Only pictures decoded one after the other with none skipped between
  // tell the shortest step.
  if (!s.discarded && s.lastPts != AV_NOPTS_VALUE && pts > s.lastPts &&
      (s.shortestStep == 0 || pts - s.lastPts < s.shortestStep))
    s.shortestStep = pts - s.lastPts;
  s.next->pts = pts;
  s.lastPts = pts;
  s.haveNext = true;
  return true;
}

std::atomic<int64_t> g_standIns{0};

// The most packets looked at before a frame: a group of ten seconds at 60
// pictures a second.
constexpr size_t kPlanPackets = 600;

// Scrubbing, after a seek: reads the packets up to the frame's own, and
// marks the reference pictures among them that nothing up to the frame uses,
// so that stand-ins go to the decoder in their place.
void PlanStandIns(JxVideoDecodeState& s) {
  s.planPending = false;
  if (!s.references || s.cutFrom == AV_NOPTS_VALUE || s.discardBefore == AV_NOPTS_VALUE || !s.queued.empty()) return;
  bool found = false;
  while (s.queued.size() < kPlanPackets) {
    AVPacket* p = av_packet_alloc();
    if (!p) break;
    if (av_read_frame(s.format, p) < 0) {
      av_packet_free(&p);
      break;  // the end: the decoder's own reading meets it again
    }
    RebaseStamps(s.clockParts, p);
    if (p->stream_index != s.stream) {
      av_packet_free(&p);
      continue;
    }
    s.queued.push_back({p, -1});
    if (p->pts != AV_NOPTS_VALUE && p->pts >= s.cutFrom && p->pts <= s.cutTo) {
      found = true;
      break;
    }
  }
  if (!found) return;
  std::vector<H264PacketView> views;
  views.reserve(s.queued.size());
  for (const JxVideoDecodeState::Queued& q : s.queued) views.push_back({q.packet->data, q.packet->size, q.packet->pts});
  const std::vector<bool> unused = s.references->Unused(views, s.discardBefore);
  for (size_t i = 0; i < unused.size() && i < s.queued.size(); ++i)
    if (unused[i]) s.queued[i].standIn = static_cast<int>(i);
}

// The next packet for the decoder: one read ahead, or the file's next.
int ReadPacket(JxVideoDecodeState& s, int* standIn) {
  *standIn = -1;
  if (!s.queued.empty()) {
    JxVideoDecodeState::Queued q = s.queued.front();
    s.queued.pop_front();
    av_packet_move_ref(s.packet, q.packet);
    av_packet_free(&q.packet);
    *standIn = q.standIn;
    return 0;
  }
  const int rc = av_read_frame(s.format, s.packet);
  if (rc >= 0) RebaseStamps(s.clockParts, s.packet);
  return rc;
}

// Sends the packet, or the stand-in for it.
void SendPacket(JxVideoDecodeState& s, int standIn) {
  if (standIn >= 0 && s.references) {
    std::vector<uint8_t> bytes;
    AVPacket* alt = nullptr;
    if (s.references->StandIn(static_cast<size_t>(standIn), {s.packet->data, s.packet->size, s.packet->pts}, &bytes) &&
        (alt = av_packet_alloc()) != nullptr && av_new_packet(alt, static_cast<int>(bytes.size())) == 0 &&
        av_packet_copy_props(alt, s.packet) == 0) {
      std::memcpy(alt->data, bytes.data(), bytes.size());
      avcodec_send_packet(s.codec, alt);
      av_packet_free(&alt);
      ++g_standIns;
      return;
    }
    av_packet_free(&alt);
  }
  avcodec_send_packet(s.codec, s.packet);  // damaged packets are skipped
}

}  // namespace

int64_t FfmpegVideoStandInsDecoded() { return g_standIns.load(); }

bool CFfmpegVideoStream::DecodeNext() {
  JxVideoDecodeState& s = *m_state;
  if (s.ahead.Running() || s.ahead.HasPictures()) {
    bool drained = false;
    const VideoDecodeAhead::Next next = s.ahead.Take(s.next, &s.nextAhead, &drained);
    if (next == VideoDecodeAhead::Next::Picture) return TakeDecodedPicture(s);
    s.ahead.Reap();
    if (next == VideoDecodeAhead::Next::End) {
      s.draining = s.draining || drained;
      s.ended = true;
      return false;
    }
  }
  s.nextAhead.reset();
  if (s.planPending) PlanStandIns(s);
  for (;;) {
    int rc = avcodec_receive_frame(s.codec, s.next);
    if (rc == 0) return TakeDecodedPicture(s);
    if (rc != AVERROR(EAGAIN) || s.draining) {
      s.ended = true;
      return false;
    }
    int standIn = -1;
    rc = ReadPacket(s, &standIn);
    if (rc < 0) {
      avcodec_send_packet(s.codec, nullptr);
      s.draining = true;
      continue;
    }
    if (s.packet->stream_index == s.stream) {
      // A picture before the one asked for that nothing refers to is not
      // needed: the decoder skips it. The decoder takes the setting with
      // each packet it is sent.
      const bool skip = s.discardBefore != AV_NOPTS_VALUE && s.packet->pts != AV_NOPTS_VALUE &&
                        s.packet->pts < s.discardBefore;
      const AVDiscard wanted = skip ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
      if (s.codec->skip_frame != wanted) s.codec->skip_frame = wanted;
      s.discarded = s.discarded || skip || standIn >= 0;
      SendPacket(s, standIn);
      if (s.cutFrom != AV_NOPTS_VALUE && s.packet->pts != AV_NOPTS_VALUE && s.packet->pts >= s.cutFrom &&
          s.packet->pts <= s.cutTo) {
        // Everything the asked-for picture needs has been sent: out with it.
        avcodec_send_packet(s.codec, nullptr);
        s.draining = true;
        s.cutShort = true;
      }
    }
    av_packet_unref(s.packet);
  }
}

bool CFfmpegVideoStream::SeekBefore(int64_t ts) {
  JxVideoDecodeState& s = *m_state;
  s.ahead.Stop();
  s.ahead.Drop();
  DropQueued(s);
  s.planPending = true;
  s.nextAhead.reset();
  s.currentAhead.reset();
  if (ts <= s.firstPts && s.timeline) return SeekToFileStart();
  // A bare elementary stream has no times of its own: those made up while
  // reading count from wherever the reading began, so a seek into the middle
  // cannot tell which picture it found. Such a stream is read from its start.
  if (av_match_name(s.format->iformat->name, "mpegvideo,m4v,h264,hevc,cavsvideo,h263")) return SeekToFileStart();
  avcodec_flush_buffers(s.codec);
  s.haveCurrent = s.haveNext = s.draining = s.ended = false;
  s.lastPts = AV_NOPTS_VALUE;
  s.discarded = false;
  s.cutShort = false;
  s.fromFileStart = false;
  if (!s.clockParts.empty()) {
    // The stamps repeat from one part to the next: the seek goes by the
    // byte of the last key picture at or before the time.
    auto key = std::upper_bound(s.clockKeys.begin(), s.clockKeys.end(), std::make_pair(ts, INT64_MAX));
    if (key == s.clockKeys.begin()) return SeekToFileStart();
    if (avformat_seek_file(s.format, -1, INT64_MIN, (key - 1)->second, (key - 1)->second, AVSEEK_FLAG_BYTE) >= 0)
      return true;
    return SeekToFileStart();
  }
  if (av_seek_frame(s.format, s.stream, ts, AVSEEK_FLAG_BACKWARD) >= 0) return true;
  return SeekToFileStart();
}

HRESULT CFfmpegVideoStream::GetFrame(DWORD seekMode, LONGLONG position, const GUID* subtype, LONG pitch,
                                     IJXVideoFrame** frame) {
  return GetFrameAtSize(seekMode, position, subtype, pitch, 0, 0, frame);
}

HRESULT CFfmpegVideoStream::GetFrameAtSize(DWORD seekMode, LONGLONG position, const GUID* subtype, LONG pitch,
                                           LONG width, LONG height, IJXVideoFrame** frame) {
  VideoLockScope scope(m_lock);
  if (!frame) return E_POINTER;
  *frame = nullptr;
  JxVideoDecodeState& s = *m_state;
  if (!s.codec) return VFW_E_WRONG_STATE;
  if (position < 0) return E_INVALIDARG;
  if (seekMode != JX_SEEK_MS && seekMode != JX_SEEK_FRAME) return E_INVALIDARG;
  if (s.live) return GetLiveFrame(seekMode, position, subtype, pitch, SIZE{width, height}, frame);
  if (!EnsureTimeline()) return VFW_E_NOT_FOUND;
  struct AheadCall {
    VideoDecodeAhead& ahead;
    ~AheadCall() { ahead.EndCall(); }
  };
  const bool lost = s.ahead.BeginCall();
  const AheadCall call{s.ahead};
  if (lost) {
    // The pictures decoded ahead went while the reader was idle: the
    // decoder stands past them, so anything but the current picture is
    // sought, as after a drain.
    s.ahead.Reap();
    av_frame_unref(s.next);
    s.haveNext = false;
    s.nextAhead.reset();
    s.ended = true;
    s.cutShort = true;
  }
  int64_t n = position;
  // A time means the frame shown then; a request a millisecond short of a
  // frame's time still means that frame (times in whole milliseconds fall
  // just before frames at 29.97 or 23.976 per second).
  if (seekMode == JX_SEEK_MS) n = av_rescale_rnd(position + 1, s.rate.num, s.rate.den * 1000LL, AV_ROUND_DOWN);
  n = std::clamp<int64_t>(n, 0, std::max<int64_t>(0, s.frames - 1));
  // The picture of frame n: stamped at its time, or within half a period of
  // it where the times follow the frame rate.
  const int64_t time = FrameTime(n);
  const int64_t half = s.pictureTimes.empty() ? std::max<int64_t>(0, av_rescale_q(1, av_inv_q(s.rate), s.timeBase) / 2)
                                              : 0;
  const int64_t limit = time + half;
  const int64_t own = time - half;  // from here to limit a picture is frame n's own
  // Where MP4 indexes decoding times, a key picture shows up to the decoder's
  // delay of reordered pictures after its index time: the index is searched
  // that much earlier.
  int64_t indexTime = time;
  if (s.dtsIndex && s.videoDelay > 0) indexTime -= av_rescale_q(s.videoDelay, av_inv_q(s.rate), s.timeBase);
  // The demuxer's own seek takes the display time and moves it onto the
  // decoding times itself: given the earlier time as well, a frame at or just
  // after a key picture was sought from the key picture before, a whole group
  // of pictures more to decode.
  const int64_t seekTime = time;
  // The current picture is frame n's once no later one can be stamped at or
  // before the limit: the look-ahead picture lies past it, the stream has
  // ended, or the shortest step between pictures reaches past it. Then no
  // picture is decoded ahead.
  auto settled = [&] {
    if (!s.haveCurrent || s.current->pts > limit) return false;
    if (s.haveNext) return s.next->pts > limit;
    // Drained early: the pictures stamped up to the one asked for were all out.
    if (s.ended) return !s.cutShort || (s.current->pts >= own && s.shortestStep > 0 &&
                                        s.current->pts + s.shortestStep > limit);
    if (!s.pictureTimes.empty()) return s.current->pts == time;
    return s.displayTimes && s.shortestStep > 0 && s.current->pts + s.shortestStep > limit;
  };
  // A picture a few frames on is reached sooner by decoding on than by any
  // seek, and the pictures decoded ahead are kept: playback asks for the next
  // picture again and again, and searching the index would stop the decoding
  // ahead at every frame. Fresh from the file's start, the first picture
  // waits in the look-ahead slot and a picture near it is decoded on to.
  const int64_t nearReach = av_rescale_q(kDecodeOnFrames, av_inv_q(s.rate), s.timeBase);
  bool seek = s.haveCurrent ? limit < s.current->pts
                            : !(s.haveNext && s.fromFileStart && time - s.next->pts <= nearReach);
  if (!seek && s.haveCurrent && !(settled() && s.current->pts >= own) && time - s.current->pts > nearReach) {
    AVStream* st = s.format->streams[s.stream];
    // Reading on may add to the index (Matroska without cues): the decoding
    // ahead stops while it is searched.
    if (s.fullIndex) s.ahead.Stop();
    const int key = s.fullIndex ? av_index_search_timestamp(st, indexTime, AVSEEK_FLAG_BACKWARD) : -1;
    const AVIndexEntry* entry = key >= 0 ? avformat_index_get_entry(st, key) : nullptr;
    if (entry) {
      // Decode on unless a key picture lies between: from there it is shorter.
      seek = entry->timestamp > s.current->pts;
    } else {
      const int64_t forwardReach = av_rescale_q(2, {1, 1}, s.timeBase);  // decode on rather than seek within 2 s
      seek = time - s.current->pts > forwardReach;
    }
  }
  // Two jumps in a row: scrubbing, where the next request is likely a jump
  // again. Then nothing after the picture is decoded: the decoder is drained
  // once the picture's packet is in, and no look-ahead picture is kept.
  const bool jump = seek;
  const bool cut = jump && s.lastWasJump && s.displayTimes && s.pictureTimes.empty() && s.shortestStep > 0;
  s.lastWasJump = jump;
  if (s.cutShort && !(s.haveCurrent && settled() && s.current->pts >= own)) seek = true;  // drained: nothing follows
  // Pictures before frame n's own that no other refers to are skipped unseen.
  const bool mayDiscard = s.pictureTimes.empty() && s.displayTimes;
  s.discardBefore = mayDiscard ? own : AV_NOPTS_VALUE;
  s.cutFrom = cut ? own : AV_NOPTS_VALUE;
  s.cutTo = cut ? limit : AV_NOPTS_VALUE;
  if (seek && !SeekBefore(seekTime)) {
    s.discardBefore = s.cutFrom = s.cutTo = AV_NOPTS_VALUE;
    return E_FAIL;
  }
  // Each retry seeks further back; the last decodes from the file's start.
  bool redone = false;
  for (int attempt = 0;; ++attempt) {
    bool overshot = false;
    while (!settled()) {
      if (!s.haveNext && !s.ended && !DecodeNext()) break;
      if (!s.haveNext) break;
      if (s.next->pts > limit && s.haveCurrent) break;
      if (s.next->pts > limit && !s.fromFileStart) {
        // The seek landed past the picture (an open group of pictures, a
        // bisecting seek): never show a later picture for it.
        overshot = true;
        break;
      }
      // Take the look-ahead picture as the current one.
      std::swap(s.current, s.next);
      av_frame_unref(s.next);
      s.currentAhead = std::move(s.nextAhead);
      s.haveCurrent = true;
      s.haveNext = false;
      if (s.current->pts > limit) break;  // the stream's first picture: nothing lies before it
    }
    if (s.haveCurrent && !overshot && (s.discarded || s.cutShort) && !redone && s.current->pts < own) {
      // No picture of frame n's own: the one shown may be one that was
      // skipped, or one before it that a drain cut short. Decode again with
      // nothing skipped.
      redone = true;
      s.discardBefore = s.cutFrom = s.cutTo = AV_NOPTS_VALUE;
      if (!SeekBefore(seekTime)) return E_FAIL;
      --attempt;
      continue;
    }
    if (s.haveCurrent && !overshot) break;
    if (attempt >= 3 || s.fromFileStart) {
      s.discardBefore = s.cutFrom = s.cutTo = AV_NOPTS_VALUE;
      return VFW_E_NOT_FOUND;
    }
    const bool last = attempt == 2;
    const int64_t back = av_rescale_q(int64_t{5} << attempt, {1, 1}, s.timeBase);
    if (!(last ? SeekToFileStart() : SeekBefore(time - back))) {
      s.discardBefore = s.cutFrom = s.cutTo = AV_NOPTS_VALUE;
      return E_FAIL;
    }
  }
  s.discardBefore = s.cutFrom = s.cutTo = AV_NOPTS_VALUE;
  // Asked for the picture after the last one: the next ones are likely asked
  // for too, so they decode while this one is converted and used.
  if (!seek && !redone && !s.ended && !s.draining && !s.cutShort && s.queued.empty()) {
    s.ahead.Reap();
    s.ahead.Start(s.format, s.codec, s.packet, s.stream, &s.clockParts, subtype ? *subtype : s.subtype, pitch, SIZE{width, height});
  }
  return Convert(subtype ? *subtype : s.subtype, pitch, SIZE{width, height}, frame);
}

HRESULT CFfmpegVideoStream::Convert(const GUID& subtype, LONG pitch, SIZE size, IJXVideoFrame** out) {
  JxVideoDecodeState& s = *m_state;
  AVFrame* f = s.current;
  // The frame's own time: its number of frame periods.
  const LONGLONG ms = std::max<LONGLONG>(0, av_rescale_q(FrameOfPts(f->pts), av_inv_q(s.rate), {1, 1000}));
  // Converted already while it was decoded ahead.
  const std::shared_ptr<AheadPicture> ahead = std::move(s.currentAhead);
  if (ahead) {
    CVideoFrame* ready = s.ahead.Claim(ahead.get());
    if (ready && ahead->subtype == subtype && ahead->pitch == pitch && ahead->size.cx == size.cx &&
        ahead->size.cy == size.cy) {
      ready->SetFrameTime(ms);
      *out = ready;
      return S_OK;
    }
    if (ready) ready->Release();
  }
  CVideoFrame* frame = nullptr;
  const HRESULT hr =
      ConvertPicture(f, subtype, pitch, size, ms, &s.scaler, &s.bandScalers, &s.reduction, true, &frame);
  *out = frame;
  return hr;
}

// ---- a stream buffer in place of the file

namespace {

constexpr int64_t kTsPacket = 188;
constexpr int kLiveIoBytes = 64 * 1024;
// What the demultiplexer looks at to find the streams of a live buffer: the
// receiver's pre-buffer holds a little more.
constexpr int64_t kLiveProbeBytes = 400000;

bool LiveRange(IJXAbstractStreamRead* buffer, int64_t* begin, int64_t* end) {
  const DWORD sizeRecord[2] = {1, 0};
  StreamRangeRecord* range = nullptr;
  if (buffer->GetStreamRange(0, sizeRecord, &range) != S_OK || !range) return false;
  *begin = static_cast<int64_t>(range->srr_Begin);
  *end = static_cast<int64_t>(range->srr_End);
  CoTaskMemFree(range);
  return *end >= *begin;
}

// A transport stream packet that begins a picture stream's packet (stream
// ids 0xE0 to 0xEF).
bool BeginsPicture(const uint8_t* p) {
  if (p[0] != 0x47 || !(p[1] & 0x40)) return false;
  const int control = (p[3] >> 4) & 3;
  if (!(control & 1)) return false;  // no payload
  int at = 4;
  if (control == 3) at += 1 + p[4];
  if (at + 4 > kTsPacket) return false;
  return p[at] == 0 && p[at + 1] == 0 && p[at + 2] == 1 && (p[at + 3] & 0xF0) == 0xE0;
}

// A transport stream's packets lie at whole multiples of the packet size,
// as the writer writes them; a programme stream is read from pack to pack.
void LiveScan(JxLiveSource& in, int64_t begin, int64_t end) {
  std::vector<uint8_t> block;
  if (in.kind == JxLiveSource::Kind::Unknown) {
    const int64_t at = (begin + kTsPacket - 1) / kTsPacket * kTsPacket;
    if (end - at < 3 * kTsPacket) return;
    uint8_t head[3 * kTsPacket];
    if (in.buffer->GetData(0, head, at, sizeof head) != S_OK) return;
    if (head[0] == 0x47 && head[kTsPacket] == 0x47 && head[2 * kTsPacket] == 0x47) {
      in.kind = JxLiveSource::Kind::Transport;
      in.position = in.scanned = in.safeEnd = at;
    } else {
      in.kind = JxLiveSource::Kind::Programme;
      in.position = in.scanned = in.safeEnd = -1;
      in.scanned = begin;
    }
  }
  if (in.kind == JxLiveSource::Kind::Transport) {
    if (in.scanned < begin) in.scanned = (begin + kTsPacket - 1) / kTsPacket * kTsPacket;
    while (in.scanned + kTsPacket <= end) {
      const int64_t packets = std::min<int64_t>((end - in.scanned) / kTsPacket, kLiveIoBytes / kTsPacket);
      block.resize(static_cast<size_t>(packets * kTsPacket));
      if (in.buffer->GetData(0, block.data(), in.scanned, static_cast<DWORD>(block.size())) != S_OK) return;
      for (int64_t i = 0; i < packets; ++i)
        if (BeginsPicture(block.data() + i * kTsPacket)) in.safeEnd = in.scanned + i * kTsPacket;
      in.scanned += packets * kTsPacket;
    }
    return;
  }
  // Pack starts (00 00 01 BA); the three bytes before the scanned end are
  // looked at again, as a start may reach across.
  if (in.scanned < begin) in.scanned = begin;
  while (end - in.scanned >= 4) {
    const int64_t from = std::max(begin, in.scanned - 3);
    const int64_t bytes = std::min<int64_t>(end - from, kLiveIoBytes);
    block.resize(static_cast<size_t>(bytes));
    if (in.buffer->GetData(0, block.data(), from, static_cast<DWORD>(bytes)) != S_OK) return;
    for (int64_t i = 0; i + 4 <= bytes; ++i)
      if (block[i] == 0 && block[i + 1] == 0 && block[i + 2] == 1 && block[i + 3] == 0xBA) {
        if (in.position < 0) in.position = from + i;  // the stream is read from its first whole pack
        in.safeEnd = from + i;
      }
    in.scanned = from + bytes;
  }
}

int LiveRead(void* opaque, uint8_t* destination, int size) {
  auto& in = *static_cast<JxLiveSource*>(opaque);
  if (in.lost) return AVERROR_EOF;
  int64_t begin = 0, end = 0;
  if (!LiveRange(in.buffer, &begin, &end)) return AVERROR(EIO);
  if (in.position >= 0 && in.position < begin) {
    // Dropped before it was read: the buffer's read tells its owner, who
    // starts the live picture anew.
    uint8_t tell[8];
    in.buffer->GetData(0, tell, in.position, sizeof tell);
    in.lost = true;
    return AVERROR_EOF;
  }
  LiveScan(in, begin, end);
  if (in.position < 0) return AVERROR(EAGAIN);
  const int64_t ready = in.safeEnd - in.position;
  // Not yet: the demultiplexer keeps what it has and is asked again later.
  if (ready <= 0 || size <= 0) return AVERROR(EAGAIN);
  const int n = static_cast<int>(std::min<int64_t>(size, ready));
  if (in.buffer->GetData(0, destination, in.position, static_cast<DWORD>(n)) != S_OK) return AVERROR(EAGAIN);
  in.position += n;
  return n;
}

void LiveReadAgain(AVFormatContext* format) {
  if (!format || !format->pb) return;
  format->pb->eof_reached = 0;
  format->pb->error = 0;
}

}  // namespace

HRESULT CFfmpegVideoStream::OpenStreamBuffer(IJXAbstractStreamRead* buffer) {
  JxVideoDecodeState& s = *m_state;
  auto live = std::make_unique<JxLiveSource>();
  int64_t begin = 0, end = 0;
  if (!LiveRange(buffer, &begin, &end)) return E_FAIL;
  live->buffer = buffer;
  buffer->AddRef();
  // Where reading starts is known once the buffer shows its kind.
  live->position = -1;
  live->scanned = live->safeEnd = begin;
  AVFormatContext* format = avformat_alloc_context();
  auto* bytes = static_cast<uint8_t*>(av_malloc(kLiveIoBytes));
  live->io = bytes ? avio_alloc_context(bytes, kLiveIoBytes, 0, live.get(), &LiveRead, nullptr, nullptr) : nullptr;
  const auto fail = [&] {
    avformat_close_input(&format);
    if (live->io) av_freep(&live->io->buffer);
    else av_free(bytes);
    avio_context_free(&live->io);
    live->buffer->Release();
    return VFW_E_INVALID_FILE_FORMAT;
  };
  if (!format || !live->io) return fail();
  format->pb = live->io;
  format->flags |= AVFMT_FLAG_CUSTOM_IO;
  format->probesize = kLiveProbeBytes;
  format->max_analyze_duration = AV_TIME_BASE;
  if (avformat_open_input(&format, nullptr, nullptr, nullptr) < 0) return fail();
  LiveReadAgain(format);
  if (avformat_find_stream_info(format, nullptr) < 0) return fail();
  LiveReadAgain(format);
  const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (stream < 0 || format->streams[stream]->codecpar->width <= 0) return fail();
  // From here on the reader reads the buffer.
  CloseAll();
  s.format = format;
  s.stream = stream;
  s.live = std::move(live);
  const HRESULT hr = OpenDecoder();
  if (hr != S_OK) {
    CloseAll();
    s.path.clear();
    return hr;
  }
  // A live stream has no end: its timeline is as long as can be, and it
  // starts with the first picture read.
  s.timeline = true;
  s.frames = 0x3FFFFFFF;
  s.firstPts = 0;
  return S_OK;
}

bool CFfmpegVideoStream::LiveDecodeNext() {
  JxVideoDecodeState& s = *m_state;
  JxLiveSource& in = *s.live;
  for (;;) {
    int rc = avcodec_receive_frame(s.codec, s.next);
    if (rc == 0) {
      int64_t pts = s.next->best_effort_timestamp;
      if (pts == AV_NOPTS_VALUE) pts = in.lastPts == AV_NOPTS_VALUE ? 0 : in.lastPts - in.offset + s.frameTicks;
      // Where the transmitter's clock goes back or leaps on, the pictures
      // follow the one before.
      const int64_t leap = av_rescale_q(10, {1, 1}, s.timeBase);
      if (in.lastPts != AV_NOPTS_VALUE && (pts + in.offset <= in.lastPts || pts + in.offset > in.lastPts + leap))
        in.offset = in.lastPts + s.frameTicks - pts;
      pts += in.offset;
      in.lastPts = pts;
      s.next->pts = pts;
      s.haveNext = true;
      return true;
    }
    if (rc != AVERROR(EAGAIN)) return false;
    rc = av_read_frame(s.format, s.packet);
    if (rc < 0) {
      LiveReadAgain(s.format);
      return false;
    }
    if (s.packet->stream_index == s.stream) avcodec_send_packet(s.codec, s.packet);  // damaged ones are skipped
    av_packet_unref(s.packet);
  }
}

HRESULT CFfmpegVideoStream::GetLiveFrame(DWORD seekMode, LONGLONG position, const GUID* subtype, LONG pitch,
                                         SIZE size, IJXVideoFrame** frame) {
  JxVideoDecodeState& s = *m_state;
  if (!s.haveCurrent) {
    if (!s.haveNext && !LiveDecodeNext()) return VFW_E_NOT_FOUND;
    // Time 0 is the first picture read.
    s.firstPts = s.next->pts;
    std::swap(s.current, s.next);
    av_frame_unref(s.next);
    s.haveCurrent = true;
    s.haveNext = false;
  }
  int64_t n = position;
  if (seekMode == JX_SEEK_MS) n = av_rescale_rnd(position + 1, s.rate.num, s.rate.den * 1000LL, AV_ROUND_DOWN);
  const int64_t time = s.firstPts + av_rescale_q(n, av_inv_q(s.rate), s.timeBase);
  const int64_t limit = time + std::max<int64_t>(0, av_rescale_q(1, av_inv_q(s.rate), s.timeBase) / 2);
  // Read on to the picture shown then, or to the newest the buffer holds;
  // an earlier time keeps the picture on screen (the stream cannot go back).
  while (s.current->pts < limit) {
    if (!s.haveNext && !LiveDecodeNext()) break;
    if (s.next->pts > limit) break;
    std::swap(s.current, s.next);
    av_frame_unref(s.next);
    s.haveCurrent = true;
    s.haveNext = false;
  }
  return Convert(subtype ? *subtype : s.subtype, pitch, size, frame);
}

HRESULT CFfmpegVideoStream::SetColorFormat(REFGUID subtype) {
  VideoLockScope scope(m_lock);
  if (subtype != MEDIASUBTYPE_RGB24 && subtype != MEDIASUBTYPE_YUY2) return E_INVALIDARG;
  m_state->subtype = subtype;
  return S_OK;
}

HRESULT CFfmpegVideoStream::get_IPDisplay(int* displayPix) {
  VideoLockScope scope(m_lock);
  if (!displayPix) return E_POINTER;
  *displayPix = DVRESOLUTION_FULL + m_state->lowres;
  return S_OK;
}

HRESULT CFfmpegVideoStream::put_IPDisplay(int displayPix) {
  VideoLockScope scope(m_lock);
  if (displayPix < DVRESOLUTION_FULL || displayPix > DVRESOLUTION_DC) return E_INVALIDARG;
  JxVideoDecodeState& s = *m_state;
  const int lowres = displayPix - DVRESOLUTION_FULL;
  if (lowres == s.lowres) return S_OK;
  s.lowres = lowres;
  if (!s.codec) return S_OK;
  // The decoder takes the resolution when it opens: open it again.
  HRESULT hr = OpenDecoder();
  if (hr == S_OK) SeekToFileStart();
  return hr;
}

HRESULT CFfmpegVideoStream::GetPlugInInfo(JXPlugInInfo* info) {
  if (!info) return E_POINTER;
  std::memset(info, 0, sizeof *info);
  info->lTypeCode = JX_FILETYPE_VIDEO;
  info->clsid = CLSID_JXAviReader;
  std::snprintf(info->szExtensions, sizeof info->szExtensions, "%s", kJxVideoExtensions);
  std::snprintf(info->szName, sizeof info->szName, "%s", "Video Reader");
  return S_OK;
}

HRESULT CFfmpegVideoStream::CreateThumbnail(LPCSTR path, HDC dc, LONG width, LONG height, COLORREF background,
                                            HBITMAP* bitmap) {
  if (!bitmap) return E_POINTER;
  *bitmap = nullptr;
  if (!path || !*path || width <= 0 || height <= 0) return E_INVALIDARG;
  // A reader of its own (made with the one reference it gives back below).
  CFfmpegVideoStream* reader = new (std::nothrow) CFfmpegVideoStream();
  if (!reader) return E_OUTOFMEMORY;
  HRESULT hr = reader->Open(path, &MEDIASUBTYPE_RGB24, 0);
  VideoStreamInfo info{};
  info.vsi_Size = JX_VIDEOSTREAMINFO_SIZE;
  if (hr == S_OK) hr = reader->GetStreamInfo(&info);
  const LONG w = info.vsi_Frame.right - info.vsi_Frame.left, h = info.vsi_Frame.bottom - info.vsi_Frame.top;
  if (hr == S_OK && (w <= 0 || h <= 0)) hr = VFW_E_INVALID_FILE_FORMAT;
  BITMAPINFOHEADER* picture = nullptr;
  if (hr == S_OK) {
    // Fitted: the side that limits takes the whole length, the other keeps the aspect.
    const double scale = std::min(static_cast<double>(width) / w, static_cast<double>(height) / h);
    const LONG fw = std::clamp<LONG>(static_cast<LONG>(w * scale + 0.5), 1, width);
    const LONG fh = std::clamp<LONG>(static_cast<LONG>(h * scale + 0.5), 1, height);
    IJXVideoFrame* frame = nullptr;
    hr = reader->GetFrameAtSize(JX_SEEK_FRAME, 0, &MEDIASUBTYPE_RGB24, 0, fw, fh, &frame);
    if (hr == S_OK && frame) {
      BITMAPINFOHEADER* first = CloneLpbi(frame->GetColorLpbi(), frame->GetColorBits(), MEMTYPE_DIB);
      frame->Release();
      picture = CreateLpbiFilled(width, height, 24, MEMTYPE_DIB, background);
      if (!first || !picture || !StretchLpbiTo24(first, picture, (width - fw) / 2, (height - fh) / 2, fw, fh)) {
        FreeLpbi(&picture);
        hr = E_OUTOFMEMORY;
      }
      FreeLpbi(&first);
    } else if (hr == S_OK) {
      hr = E_FAIL;
    }
  }
  reader->Close();
  reader->Release();
  if (!picture) return FAILED(hr) ? hr : E_FAIL;
  HDC screen = dc ? nullptr : GetDC(nullptr);
  *bitmap = CreateDIBitmap(dc ? dc : screen, picture, CBM_INIT, GetLpbiBits(picture),
                           reinterpret_cast<const BITMAPINFO*>(picture), DIB_RGB_COLORS);
  if (screen) ReleaseDC(nullptr, screen);
  FreeLpbi(&picture);
  return *bitmap ? S_OK : E_OUTOFMEMORY;
}

HRESULT CFfmpegVideoStream::GetFrameOffset(LONG* offset) {
  VideoLockScope scope(m_lock);
  if (!offset) return E_POINTER;
  *offset = 0;
  JxVideoDecodeState& s = *m_state;
  if (!s.codec) return VFW_E_WRONG_STATE;
  const int64_t first = s.format->start_time != AV_NOPTS_VALUE ? s.format->start_time : 0;
  *offset = static_cast<LONG>(av_rescale_q(first, AV_TIME_BASE_Q, {1, 1000}) * s.frameRate / 1000.0 + 0.5);
  return S_OK;
}

IJXVideoImportPlugIn* CreateDllAviReader() {
  CFfmpegVideoStream* reader = new (std::nothrow) CFfmpegVideoStream();
  if (!reader) return nullptr;
  IJXVideoImportPlugIn* plugIn = nullptr;
  reader->QueryInterface(IID_IJXVideoImportPlugIn, reinterpret_cast<void**>(&plugIn));
  reader->Release();
  return plugIn;
}
