#include "capture/dvcontroller/PlayOutFilters.h"

#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"

#include <algorithm>
#include <chrono>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace {

template <typename T>
HRESULT Hand(T* self, void** object) {
  *object = self;
  self->AddRef();
  return S_OK;
}

bool IsDvVideo(const AM_MEDIA_TYPE& type) {
  return (type.majortype == MEDIATYPE_Video || type.majortype == MEDIATYPE_Interleaved) &&
         type.subtype == MEDIASUBTYPE_dvsd;
}

constexpr size_t kPalFrameBytes = 144000;
constexpr size_t kNtscFrameBytes = 120000;

}  // namespace

void RegisterDVPlayOutFilters() {
  JxRegisterComClass(CLSID_RZMultiSource, JxCreateComObject<CRZMultiSource>);
  JxRegisterComClass(CLSID_RZWavSource, JxCreateComObject<CRZWavSource>);
  JxRegisterComClass(CLSID_DVMux, JxCreateComObject<CDVMuxFilter>);
}

// --- the video source

CRZMultiSource::CRZMultiSource() : CJxBaseFilter(CLSID_RZMultiSource) { output_ = AddPin(PINDIR_OUTPUT, u"Video"); }

HRESULT CRZMultiSource::QueryOther(REFIID riid, void** object) {
  if (riid == IID_IRZMultiSourceInput) return Hand(static_cast<IRZMultiSourceInput*>(this), object);
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT CRZMultiSource::SetVideoFormat(const ALLOCATOR_PROPERTIES* allocator, const AM_MEDIA_TYPE* type) {
  if (!allocator || !type) return E_POINTER;
  allocator_ = *allocator;
  output_->ClearMediaTypes();
  output_->AddMediaType(JxMediaType(*type));
  return S_OK;
}

void CRZMultiSource::OnStateChange(FILTER_STATE, FILTER_STATE) {
  std::lock_guard<std::mutex> guard(paceLock_);
  anchored_ = false;
  ++runs_;
  paceChanged_.notify_all();
}

void CRZMultiSource::WaitForTime(REFERENCE_TIME stamp) {
  JxComPtr<IReferenceClock> clock;
  if (FAILED(GetSyncSource(clock.Receive())) || !clock) return;
  REFERENCE_TIME now = 0;
  clock->GetTime(&now);
  std::unique_lock<std::mutex> guard(paceLock_);
  if (!anchored_) {
    anchored_ = true;
    anchorClock_ = now;
    anchorStamp_ = stamp;
    return;
  }
  const REFERENCE_TIME due = anchorClock_ + (stamp - anchorStamp_);
  const uint64_t run = runs_;
  // A clock that stands still does not hold the stream for more than a
  // second of the machine's time.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (now < due && runs_ == run && State() == State_Running && std::chrono::steady_clock::now() < giveUp) {
    paceChanged_.wait_for(guard, std::chrono::milliseconds(1));
    clock->GetTime(&now);
  }
}

HRESULT CRZMultiSource::DeliverSample(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  if (!output_->IsConnected()) return VFW_E_NOT_CONNECTED;
  REFERENCE_TIME start = 0, end = 0;
  if (State() == State_Running && sample->GetTime(&start, &end) == S_OK) WaitForTime(start);
  return output_->Deliver(sample);
}

// --- the sound source

CRZWavSource::CRZWavSource() : CJxBaseFilter(CLSID_RZWavSource) { output_ = AddPin(PINDIR_OUTPUT, u"Audio"); }

HRESULT CRZWavSource::QueryOther(REFIID riid, void** object) {
  if (riid == IID_IRZWavSourceInput) return Hand(static_cast<IRZWavSourceInput*>(this), object);
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT CRZWavSource::SetAudioFormat(const AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  output_->ClearMediaTypes();
  output_->AddMediaType(JxMediaType(*type));
  return S_OK;
}

HRESULT CRZWavSource::DeliverAudio(const BYTE* data, LONG frames) {
  if (!data && frames > 0) return E_POINTER;
  if (frames < 0) return E_INVALIDARG;
  if (!output_->IsConnected()) return VFW_E_NOT_CONNECTED;
  JxComPtr<IMediaSample> sample;
  sample.Attach(new CJxMediaSample(std::max<LONG>(1, frames * 4)));
  BYTE* buffer = nullptr;
  sample->GetPointer(&buffer);
  if (frames > 0) std::memcpy(buffer, data, static_cast<size_t>(frames) * 4);
  sample->SetActualDataLength(frames * 4);
  return output_->Deliver(sample.Get());
}

// --- the DV multiplexer

struct CDVMuxFilter::Muxer {
  explicit Muxer(CDVMuxFilter* filter) : owner(filter) {}
  CDVMuxFilter* owner;
  AVFormatContext* format = nullptr;
  AVIOContext* io = nullptr;
  // Whole frames the muxer wrote, each in the sample that carries it on;
  // bytes of a frame it wrote in parts wait in `written` behind them.
  std::vector<JxComPtr<IMediaSample>> ready;
  std::vector<uint8_t> written;
  bool pal = true;
  int64_t frames = 0;
  int64_t sampleCount = 0;

  size_t FrameBytes() const { return pal ? kPalFrameBytes : kNtscFrameBytes; }
  // Called under the filter's lock.
  static int Write(void* opaque, uint8_t* data, int size) {
    auto* self = static_cast<Muxer*>(opaque);
    const size_t frameBytes = self->FrameBytes();
    if (self->written.empty() && static_cast<size_t>(size) == frameBytes) {
      JxComPtr<IMediaSample>& out = self->ready.emplace_back();
      out.Attach(self->owner->TakeOutSample(frameBytes));
      BYTE* buffer = nullptr;
      out->GetPointer(&buffer);
      std::memcpy(buffer, data, frameBytes);
      out->SetActualDataLength(static_cast<LONG>(frameBytes));
      return size;
    }
    self->written.insert(self->written.end(), data, data + size);
    return size;
  }
  AVPacket* packet = nullptr;

  ~Muxer() {
    av_packet_free(&packet);
    if (format) {
      if (format->pb) av_write_trailer(format);
      avformat_free_context(format);
    }
    if (io) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
  }
  bool Open(bool isPal) {
    pal = isPal;
    if (avformat_alloc_output_context2(&format, nullptr, "dv", nullptr) < 0 || !format) return false;
    AVStream* video = avformat_new_stream(format, nullptr);
    AVStream* audio = avformat_new_stream(format, nullptr);
    if (!video || !audio) return false;
    video->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    video->codecpar->codec_id = AV_CODEC_ID_DVVIDEO;
    video->codecpar->width = 720;
    video->codecpar->height = pal ? 576 : 480;
    video->codecpar->format = pal ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_YUV411P;
    video->time_base = pal ? AVRational{1, 25} : AVRational{1001, 30000};
    video->avg_frame_rate = pal ? AVRational{25, 1} : AVRational{30000, 1001};
    audio->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
    audio->codecpar->codec_id = AV_CODEC_ID_PCM_S16LE;
    audio->codecpar->sample_rate = 48000;
    av_channel_layout_default(&audio->codecpar->ch_layout, 2);
    audio->time_base = AVRational{1, 48000};
    constexpr int kBuffer = 32768;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBuffer));
    if (!buffer) return false;
    io = avio_alloc_context(buffer, kBuffer, 1, this, nullptr, &Muxer::Write, nullptr);
    if (!io) {
      av_free(buffer);
      return false;
    }
    // A whole frame goes to the written bytes straight from the muxer.
    io->direct = 1;
    format->pb = io;
    return avformat_write_header(format, nullptr) >= 0;
  }
  // The muxer copies what it is given into its frame, so the packet only
  // points at the sample's data.
  bool Put(int stream, const uint8_t* data, size_t size, int64_t pts) {
    if (!packet) packet = av_packet_alloc();
    if (!packet) return false;
    packet->data = const_cast<uint8_t*>(data);
    packet->size = static_cast<int>(size);
    packet->stream_index = stream;
    packet->pts = packet->dts = pts;
    const bool written = av_write_frame(format, packet) >= 0;
    packet->data = nullptr;
    packet->size = 0;
    avio_flush(io);
    return written;
  }
};

CDVMuxFilter::CDVMuxFilter() : CJxBaseFilter(CLSID_DVMux) {
  video_ = AddPin(PINDIR_INPUT, u"Video");
  audio_ = AddPin(PINDIR_INPUT, u"Audio");
  output_ = AddPin(PINDIR_OUTPUT, u"Output");
  JxMediaType out(MEDIATYPE_Interleaved, MEDIASUBTYPE_dvsd, FORMAT_DvInfo);
  output_->AddMediaType(out);
}

CDVMuxFilter::~CDVMuxFilter() {
  // The muxer's last writes may still take a sample.
  muxer_.reset();
  if (spare_) spare_->Release();
  spare_ = nullptr;
}

IMediaSample* CDVMuxFilter::TakeOutSample(size_t size) {
  if (spare_) {
    IMediaSample* sample = spare_;
    spare_ = nullptr;
    // Held by nobody else and of the frame's size: it carries this frame.
    sample->AddRef();
    if (sample->Release() == 1 && sample->GetSize() == static_cast<LONG>(size)) return sample;
    sample->Release();
  }
  return new CJxMediaSample(static_cast<LONG>(size));
}

bool CDVMuxFilter::CheckMediaType(CJxPin* pin, const AM_MEDIA_TYPE& type) {
  if (pin == video_) return IsDvVideo(type);
  if (pin == audio_) return type.majortype == MEDIATYPE_Audio && type.subtype == MEDIASUBTYPE_PCM;
  if (pin == output_) return IsDvVideo(type);
  return false;
}

void CDVMuxFilter::OnStateChange(FILTER_STATE, FILTER_STATE now) {
  if (now != State_Stopped) return;
  std::lock_guard<std::mutex> guard(lock_);
  muxer_.reset();
  pendingAudio_.clear();
  pendingTimes_.clear();
  holding_ = false;
  failed_ = false;
}

namespace {

// The sound sample frames that the first `frames` DV frames carry at
// 48 kHz: 1920 each in PAL, 1600 and then four times 1602 in NTSC.
int64_t SoundSamplesOfFrames(bool pal, int64_t frames) {
  if (pal) return frames * 1920;
  static constexpr int64_t kCycle[5] = {1600, 1602, 1602, 1602, 1602};
  int64_t samples = frames / 5 * 8008;
  for (int64_t i = 0; i < frames % 5; ++i) samples += kCycle[i];
  return samples;
}

}  // namespace

// The muxer makes a frame of a picture once it holds the picture's share of
// the sound: the frame goes out as soon as both arrived, whichever came
// second, with the times its picture came in with. The muxer is given only
// the sound that the pictures it holds ask for; the rest waits here (it
// keeps no more than one picture, and sound for a frame to come would let
// it take an NTSC frame's 1602 samples where it holds fewer).
//
// NTSC frames carry 1600 or 1602 samples, counted from the first frame,
// while a source brings each picture's sound in spans of its own: the frame
// before a picture may lack a sample or two that the sound after the picture
// brings. Such a picture is held back until that sound has come, so the
// sound goes on unbroken. A frame that lacks more (a source whose sound
// falls short of the frames), or a second picture with no sound between,
// is completed with silence, so that the stream never stalls and the sound
// never runs ahead of its pictures by more than a few samples. After sound
// that was silence throughout, the frame is completed with silence at once:
// borrowing would give the same zeros, while the shortfall that silence
// leaves over many frames would pass to the sound that follows it, which
// then begins early and has to be broken by silence later.
namespace {
constexpr int64_t kBorrowedSamples = 4;
}  // namespace

int64_t CDVMuxFilter::Feed() {
  if (!muxer_ || failed_) return 0;
  const int64_t due = SoundSamplesOfFrames(muxer_->pal, muxer_->frames) - muxer_->sampleCount;
  const int64_t count = std::min<int64_t>(due, static_cast<int64_t>(pendingAudio_.size() / 4));
  if (count <= 0) return due;
  if (!muxer_->Put(1, pendingAudio_.data(), static_cast<size_t>(count) * 4, muxer_->sampleCount)) failed_ = true;
  muxer_->sampleCount += count;
  pendingAudio_.erase(pendingAudio_.begin(), pendingAudio_.begin() + static_cast<std::ptrdiff_t>(count * 4));
  return due - count;
}

void CDVMuxFilter::Silence(int64_t samples) {
  if (samples <= 0 || !muxer_ || failed_) return;
  const std::vector<uint8_t> zeros(static_cast<size_t>(samples) * 4, 0);
  if (!muxer_->Put(1, zeros.data(), zeros.size(), muxer_->sampleCount)) failed_ = true;
  muxer_->sampleCount += samples;
}

void CDVMuxFilter::PutPicture(const uint8_t* picture, size_t bytes, std::pair<REFERENCE_TIME, REFERENCE_TIME> times) {
  if (!failed_ && !muxer_->Put(0, picture, bytes, muxer_->frames++)) failed_ = true;
  pendingTimes_.push_back(times);
  Feed();
}

void CDVMuxFilter::TakeFrames(std::vector<JxComPtr<IMediaSample>>& frames) {
  if (!muxer_) return;
  const size_t frameBytes = muxer_->FrameBytes();
  size_t taken = 0;
  size_t whole = 0;
  while (!pendingTimes_.empty()) {
    JxComPtr<IMediaSample> out;
    if (whole < muxer_->ready.size()) {
      out = std::move(muxer_->ready[whole++]);
    } else if (muxer_->written.size() - taken >= frameBytes) {
      out.Attach(TakeOutSample(frameBytes));
      BYTE* buffer = nullptr;
      out->GetPointer(&buffer);
      std::memcpy(buffer, muxer_->written.data() + taken, frameBytes);
      out->SetActualDataLength(static_cast<LONG>(frameBytes));
      taken += frameBytes;
    } else {
      break;
    }
    auto [start, end] = pendingTimes_.front();
    pendingTimes_.pop_front();
    if (start >= 0)
      out->SetTime(&start, &end);
    else
      out->SetTime(nullptr, nullptr);
    frames.push_back(std::move(out));
  }
  muxer_->ready.erase(muxer_->ready.begin(), muxer_->ready.begin() + static_cast<std::ptrdiff_t>(whole));
  muxer_->written.erase(muxer_->written.begin(), muxer_->written.begin() + static_cast<std::ptrdiff_t>(taken));
}

HRESULT CDVMuxFilter::SendFrames(std::vector<JxComPtr<IMediaSample>>& frames) {
  HRESULT hr = S_OK;
  for (JxComPtr<IMediaSample>& out : frames) {
    hr = output_->Deliver(out.Get());
    if (FAILED(hr)) break;
  }
  if (!frames.empty()) {
    std::lock_guard<std::mutex> guard(lock_);
    if (spare_) spare_->Release();
    spare_ = frames.back().Detach();
  }
  return hr;
}

HRESULT CDVMuxFilter::ReceiveSample(CJxPin* pin, IMediaSample* sample) {
  BYTE* data = nullptr;
  if (FAILED(sample->GetPointer(&data)) || !data) return E_POINTER;
  const size_t size = static_cast<size_t>(std::max<LONG>(0, sample->GetActualDataLength()));
  if (pin != audio_ && pin != video_) return S_OK;
  if (pin == video_ && size != kPalFrameBytes && size != kNtscFrameBytes) return E_INVALIDARG;
  if (pin == video_ && !audio_->IsConnected()) return output_->Deliver(sample);

  std::vector<JxComPtr<IMediaSample>> frames;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (pin == audio_) {
      pendingAudio_.insert(pendingAudio_.end(), data, data + size - size % 4);
      lastSoundSilent_ = std::all_of(data, data + size, [](BYTE b) { return b == 0; });
      // Before the first picture the muxer does not know the standard yet.
      if (!muxer_) return S_OK;
    }
    if (failed_) return E_FAIL;
    if (pin == video_) {
      const bool pal = size == kPalFrameBytes;
      if (!muxer_ || muxer_->pal != pal) {
        muxer_ = std::make_unique<Muxer>(this);
        pendingTimes_.clear();
        holding_ = false;
        if (!muxer_->Open(pal)) {
          failed_ = true;
          return E_FAIL;
        }
      }
      if (holding_) {
        // No sound came after the held picture: the frame before it gets silence.
        Silence(Feed());
        holding_ = false;
        PutPicture(heldVideo_.data(), heldVideo_.size(), heldTimes_);
      }
      REFERENCE_TIME in = 0, out = 0;
      const bool stamped = sample->GetTime(&in, &out) == S_OK;
      const std::pair<REFERENCE_TIME, REFERENCE_TIME> times{stamped ? in : -1, stamped ? out : -1};
      const int64_t missing = Feed();
      if (missing > 0 && missing <= kBorrowedSamples && !pendingTimes_.empty() && !lastSoundSilent_) {
        heldVideo_.assign(data, data + size);
        heldTimes_ = times;
        holding_ = true;
      } else {
        if (!pendingTimes_.empty()) Silence(missing);
        PutPicture(data, size, times);
      }
    } else if (holding_ && Feed() <= 0) {
      holding_ = false;
      PutPicture(heldVideo_.data(), heldVideo_.size(), heldTimes_);
    } else {
      Feed();
    }
    if (failed_) return E_FAIL;
    TakeFrames(frames);
  }
  return SendFrames(frames);
}

HRESULT CDVMuxFilter::Flush() {
  std::vector<JxComPtr<IMediaSample>> frames;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!muxer_ || failed_) return S_OK;
    if (holding_) {
      Silence(Feed());
      holding_ = false;
      PutPicture(heldVideo_.data(), heldVideo_.size(), heldTimes_);
    }
    if (!pendingTimes_.empty()) Silence(Feed());
    if (failed_) return E_FAIL;
    TakeFrames(frames);
  }
  return SendFrames(frames);
}

HRESULT CDVMuxFilter::ReceiveEndOfStream(CJxPin* pin) {
  if (pin == video_) return output_->DeliverEndOfStream();
  return S_OK;
}
