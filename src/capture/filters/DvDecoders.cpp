/*
 * Splits a DV stream into whole frames and PCM sound, and decodes DV frames into 24-bit RGB. Both
 * filters derive the types of their outputs from the connected input, so the input has to be
 * connected first. In the splitter each sample yields its sound, resampled if needed, and then
 * travels on itself as the video. In the decoder each sample is decoded and scaled into a new
 * picture of the size fixed when the output connected. Each filter guards its codec state with its
 * own lock, delivers downstream outside it, and frees that state on stop to build it again when
 * next needed.
 */
#include "capture/filters/DvDecoders.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "capture/filters/DvSound.h"
#include "core/log/Logger.h"
#include "formats/video/VideoStream.h"
#include "platform/media/WaveFormatEx.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/FilterBase.h"

namespace {

// The format block is not examined here, so code that reads the input type has to cope with a
// missing or different one.
bool IsDvStream(const AM_MEDIA_TYPE& type) {
  return (type.majortype == MEDIATYPE_Interleaved || type.majortype == MEDIATYPE_Video) &&
         type.subtype == MEDIASUBTYPE_dvsd;
}

// The picture size of a DV stream: from a video format block when it has
// one, else from its frame size.
void DvFrameSize(const AM_MEDIA_TYPE& type, LONG* width, LONG* height) {
  // Without a usable video header the width is 720 and the sample size picks the height: 120000
  // bytes give 480 rows, 144000 give 576, and an unknown size of 0 also gives 576.
  if (type.formattype == FORMAT_VideoInfo && type.pbFormat && type.cbFormat >= sizeof(VIDEOINFOHEADER)) {
    const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat);
    if (info->bmiHeader.biWidth > 0 && info->bmiHeader.biHeight != 0) {
      *width = info->bmiHeader.biWidth;
      *height = std::abs(info->bmiHeader.biHeight);
      return;
    }
  }
  *width = 720;
  *height = type.lSampleSize != 0 && static_cast<LONG>(type.lSampleSize) <= kDvFrameBytes525 ? 480 : 576;
}

// Bytes in one row of 24-bit pixels, rounded up to a multiple of 4 as DIB rows require: 90 pixels
// need 270 bytes and take 272, while 360 pixels fit exactly in 1080.
LONG RgbStride(LONG width) { return ((width * 24 + 31) / 32) * 4; }

JxMediaType VideoType(const GUID& subtype, LONG width, LONG height, WORD bits, DWORD compression, DWORD image) {
  JxMediaType type(MEDIATYPE_Video, subtype, FORMAT_VideoInfo);
  VIDEOINFOHEADER info{};
  info.rcSource = {0, 0, width, height};
  info.rcTarget = info.rcSource;
  // Durations are in units of 100 ns: 333667 is about 29.97 frames a second, 400000 is 25.
  info.AvgTimePerFrame = height == 480 || height == 240 ? 333667 : 400000;
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = bits;
  info.bmiHeader.biCompression = compression;
  info.bmiHeader.biSizeImage = image;
  type.SetFormat(&info, sizeof info);
  type.Get().lSampleSize = image;
  return type;
}

// The sound type of a DV stream: the rate its format block's sound source
// pack names (48 kHz without one), 16-bit stereo.
JxMediaType DvSoundType(const AM_MEDIA_TYPE& in) {
  DWORD rate = 48000;
  if (in.formattype == FORMAT_DvInfo && in.pbFormat && in.cbFormat >= 32) {
    DWORD source = 0;
    std::memcpy(&source, in.pbFormat, 4);
    // The rate code sits in bits 27 to 29 of the pack. A pack of 0x10000000 gives 2 and so 32000
    // Hz; codes other than 1 and 2 give 48000.
    const DWORD sampling = (source >> 27) & 7;
    rate = sampling == 1 ? 44100 : sampling == 2 ? 32000 : 48000;
  }
  JxMediaType type(MEDIATYPE_Audio, MEDIASUBTYPE_PCM, FORMAT_WaveFormatEx);
  WAVEFORMATEX wave{};
  wave.wFormatTag = 1;
  wave.nChannels = 2;
  wave.nSamplesPerSec = rate;
  wave.wBitsPerSample = 16;
  // Two channels of two bytes make a block of 4, so 48000 Hz comes to 192000 bytes a second.
  wave.nBlockAlign = 4;
  wave.nAvgBytesPerSec = rate * 4;
  type.SetFormat(&wave, sizeof wave);
  type.Get().lSampleSize = 4;
  return type;
}

// Hands the DV frames on unchanged, as DV video of the frame's size, and
// their sound as 16-bit PCM, one sample per frame with the frame's times, at
// the rate the connection announced (the format block's, else 48 kHz).
class CDvSplitter : public CJxBaseFilter {
 public:
  CDvSplitter() : CJxBaseFilter(CLSID_DVSplitter) {
    input_ = AddPin(PINDIR_INPUT, u"Input");
    video_ = AddPin(PINDIR_OUTPUT, u"DVVidOut0");
    audio_ = AddPin(PINDIR_OUTPUT, u"AudOut00");
  }
  ~CDvSplitter() override { swr_free(&resampler_); }
  bool CheckMediaType(CJxPin* pin, const AM_MEDIA_TYPE& type) override {
    if (pin == input_) return IsDvStream(type);
    // The output types are derived from the input's, so nothing can be judged before the input is
    // connected.
    if (!input_->IsConnected()) return false;
    if (pin == audio_) return DvSoundType(input_->ConnectionType().Get()).Matches(type);
    return type.majortype == MEDIATYPE_Video && type.subtype == MEDIASUBTYPE_dvsd;
  }
  std::vector<JxMediaType> PinMediaTypes(const CJxPin* pin, const std::vector<JxMediaType>& own) const override {
    if (pin == input_) return own;
    if (!input_->IsConnected()) return {};
    const JxMediaType in = input_->ConnectionType();
    if (pin == audio_) return {DvSoundType(in.Get())};
    LONG width = 0, height = 0;
    DvFrameSize(in.Get(), &width, &height);
    const LONG frame = height == 480 ? kDvFrameBytes525 : kDvFrameBytes625;
    return {VideoType(MEDIASUBTYPE_dvsd, width, height, 24, 0x64737664, static_cast<DWORD>(frame))};
  }
  HRESULT ReceiveSample(CJxPin* pin, IMediaSample* sample) override {
    if (pin != input_) return S_OK;
    // The sound is copied out before the video goes downstream. The video result alone is
    // returned, so a failed sound delivery does not stop the stream.
    if (audio_->IsConnected()) DeliverSound(sample);
    // The incoming sample itself is passed on, without a copy.
    return video_->IsConnected() ? video_->Deliver(sample) : S_OK;
  }
  HRESULT ReceiveEndOfStream(CJxPin*) override {
    audio_->DeliverEndOfStream();
    return video_->DeliverEndOfStream();
  }
  void OnStateChange(FILTER_STATE, FILTER_STATE now) override {
    if (now != State_Stopped) return;
    // A streaming thread may still be inside DeliverSound, which uses the reader and the resampler
    // under this same lock.
    std::lock_guard<std::mutex> guard(lock_);
    sound_.Reset();
    swr_free(&resampler_);
    // The next run may log a failed conversion once more.
    warned_ = false;
  }

 private:
  // Extracts one frame's sound, converts it when it does not match the connection, and sends it on
  // in a sample of its own. A frame without readable sound sends nothing, and the video is still
  // delivered.
  void DeliverSound(IMediaSample* sample) {
    BYTE* data = nullptr;
    if (FAILED(sample->GetPointer(&data)) || !data) return;
    const JxMediaType type = audio_->ConnectionType();
    // This points into the local type, which therefore has to stay in scope as long as the format
    // is used.
    const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(type.Get().pbFormat);
    if (!wave || wave->nChannels == 0) return;
    // Declared outside the locked block so that the delivery below runs without the lock; a slow
    // receiver then cannot block a stop that waits for it.
    JxComPtr<IMediaSample> out;
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (!sound_.Read(data, static_cast<size_t>(sample->GetActualDataLength()))) return;
      const BYTE* samples = reinterpret_cast<const BYTE*>(sound_.Samples());
      LONG bytes = static_cast<LONG>(sound_.SampleBytes());
      if (static_cast<DWORD>(sound_.Rate()) != wave->nSamplesPerSec || sound_.Channels() != wave->nChannels) {
        // The frames' sound differs from what the connection announced (a
        // 32 kHz tape without a format block that says so): converted, so
        // that it keeps its length and stays in step with the pictures.
        if (!Convert(*wave, &samples, &bytes)) return;
      }
      // The resampler may hold back its first samples and return none, in which case there is
      // nothing to send yet.
      if (bytes <= 0) return;
      out.Attach(new (std::nothrow) CJxMediaSample(bytes));
      BYTE* target = nullptr;
      if (!out || FAILED(out->GetPointer(&target)) || !target) return;
      // The source is the reader's or the converter's buffer, which the next frame overwrites, so
      // the sample needs its own copy.
      std::memcpy(target, samples, static_cast<size_t>(bytes));
      out->SetActualDataLength(bytes);
    }
    REFERENCE_TIME start = 0, end = 0;
    // Times are copied only when the frame has both a start and an end; otherwise the sound goes
    // out without times.
    if (sample->GetTime(&start, &end) == S_OK) out->SetTime(&start, &end);
    audio_->Deliver(out.Get());
  }
  // Converts the last frame's sound into the connection's rate and channels.
  bool Convert(const WAVEFORMATEX& wave, const BYTE** samples, LONG* bytes) {
    if (sound_.Rate() <= 0 || sound_.Channels() <= 0) return false;
    // The resampler is kept from frame to frame because it carries samples over the frame
    // boundary; it is rebuilt only when the tape's rate or channel count changes.
    if (!resampler_ || fromRate_ != sound_.Rate() || fromChannels_ != sound_.Channels()) {
      swr_free(&resampler_);
      AVChannelLayout in{}, to{};
      av_channel_layout_default(&in, sound_.Channels());
      av_channel_layout_default(&to, wave.nChannels);
      const int made = swr_alloc_set_opts2(&resampler_, &to, AV_SAMPLE_FMT_S16, static_cast<int>(wave.nSamplesPerSec),
                                           &in, AV_SAMPLE_FMT_S16, sound_.Rate(), 0, nullptr);
      if (made < 0 || !resampler_ || swr_init(resampler_) < 0) {
        swr_free(&resampler_);
        // Each further frame would fail in the same way, so the message is logged once until the
        // filter stops.
        if (!warned_)
          LogPrintf(1, "DV splitter: sound of %d Hz, %d channels cannot become %u Hz, %u channels", sound_.Rate(),
                    sound_.Channels(), wave.nSamplesPerSec, wave.nChannels);
        warned_ = true;
        return false;
      }
      fromRate_ = sound_.Rate();
      fromChannels_ = sound_.Channels();
    }
    // Sample frames are bytes divided by 2 bytes times the channels: 5120 bytes of stereo are 1280
    // frames, which is 40 ms at 32 kHz and becomes about 1920 frames at 48 kHz.
    const int inFrames = static_cast<int>(sound_.SampleBytes() / (2 * static_cast<size_t>(sound_.Channels())));
    // This is an upper bound that includes samples held back earlier. The count returned by the
    // conversion decides how many bytes are used.
    const int room = swr_get_out_samples(resampler_, inFrames);
    if (room <= 0) return false;
    converted_.resize(static_cast<size_t>(room) * wave.nChannels);
    uint8_t* outPlanes[1] = {reinterpret_cast<uint8_t*>(converted_.data())};
    const uint8_t* inPlanes[1] = {reinterpret_cast<const uint8_t*>(sound_.Samples())};
    const int made = swr_convert(resampler_, outPlanes, room, inPlanes, inFrames);
    if (made < 0) return false;
    *samples = reinterpret_cast<const BYTE*>(converted_.data());
    *bytes = static_cast<LONG>(made) * wave.nChannels * 2;
    return true;
  }

  CJxPin* input_ = nullptr;
  CJxPin* video_ = nullptr;
  CJxPin* audio_ = nullptr;
  // Guards the sound reader, the resampler with its source format, and the converted samples.
  std::mutex lock_;
  CDvSoundReader sound_;
  bool warned_ = false;
  SwrContext* resampler_ = nullptr;
  // The source format the current resampler was built for; it has meaning only while the resampler
  // exists.
  int fromRate_ = 0;
  int fromChannels_ = 0;
  std::vector<int16_t> converted_;
};

// libavcodec's DV decoder, one DV frame a sample; the pictures are scaled
// into bottom-up 24-bit RGB of the output's size.
class CDvVideoDecoder : public CJxBaseFilter, public IIPDVDec {
 public:
  CDvVideoDecoder() : CJxBaseFilter(CLSID_DVVideoCodec) {
    input_ = AddPin(PINDIR_INPUT, u"XForm In");
    output_ = AddPin(PINDIR_OUTPUT, u"XForm Out");
  }
  ~CDvVideoDecoder() override { CloseDecoder(); }
  HRESULT QueryInterface(REFIID riid, void** object) override { return CJxBaseFilter::QueryInterface(riid, object); }
  ULONG AddRef() override { return CJxBaseFilter::AddRef(); }
  ULONG Release() override { return CJxBaseFilter::Release(); }

  // IIPDVDec: the size of the pictures of the next connection.
  HRESULT get_IPDisplay(int* display) override {
    if (!display) return E_POINTER;
    std::lock_guard<std::mutex> guard(lock_);
    *display = display_;
    return S_OK;
  }
  HRESULT put_IPDisplay(int display) override {
    // Accepts the whole range from full size to DC, since OutputSize treats whatever is not full,
    // half or quarter as one eighth.
    if (display < DVRESOLUTION_FULL || display > DVRESOLUTION_DC) return E_INVALIDARG;
    std::lock_guard<std::mutex> guard(lock_);
    // The value is read only when output types are offered or checked, so an existing connection
    // keeps its picture size.
    display_ = display;
    return S_OK;
  }

  bool CheckMediaType(CJxPin* pin, const AM_MEDIA_TYPE& type) override {
    if (pin == input_) return IsDvStream(type);
    if (!input_->IsConnected() || type.majortype != MEDIATYPE_Video || type.subtype != MEDIASUBTYPE_RGB24 ||
        type.formattype != FORMAT_VideoInfo || !type.pbFormat || type.cbFormat < sizeof(VIDEOINFOHEADER))
      return false;
    LONG width = 0, height = 0;
    OutputSize(&width, &height);
    const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat);
    // The height is compared without its sign, so a receiver may ask for either row order.
    return info->bmiHeader.biWidth == width && std::abs(info->bmiHeader.biHeight) == height;
  }
  std::vector<JxMediaType> PinMediaTypes(const CJxPin* pin, const std::vector<JxMediaType>& own) const override {
    if (pin == input_) return own;
    if (!input_->IsConnected()) return {};
    LONG width = 0, height = 0;
    OutputSize(&width, &height);
    // The type offered has a positive height, which means bottom-up rows.
    return {VideoType(MEDIASUBTYPE_RGB24, width, height, 24, 0, static_cast<DWORD>(RgbStride(width) * height))};
  }
  void OnPinConnected(CJxPin* pin) override {
    if (pin != output_) return;
    const JxMediaType type = output_->ConnectionType();
    const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(type.Get().pbFormat);
    std::lock_guard<std::mutex> guard(lock_);
    // The height keeps its sign, because Decode takes the row order from it.
    outWidth_ = info ? info->bmiHeader.biWidth : 0;
    outHeight_ = info ? info->bmiHeader.biHeight : 0;
  }
  HRESULT ReceiveSample(CJxPin* pin, IMediaSample* sample) override {
    if (pin != input_ || !output_->IsConnected()) return S_OK;
    BYTE* data = nullptr;
    if (FAILED(sample->GetPointer(&data)) || !data) return E_POINTER;
    const LONG length = sample->GetActualDataLength();
    JxComPtr<IMediaSample> picture;
    {
      // The lock covers only the decoding. Delivery happens after it, so that a receiver does not
      // run while the decoder is locked.
      std::lock_guard<std::mutex> guard(lock_);
      picture = Decode(data, length);
    }
    if (!picture) return S_OK;  // a damaged frame shows nothing
    REFERENCE_TIME start = 0, end = 0;
    if (sample->GetTime(&start, &end) == S_OK) picture->SetTime(&start, &end);
    return output_->Deliver(picture.Get());
  }
  HRESULT ReceiveEndOfStream(CJxPin*) override { return output_->DeliverEndOfStream(); }
  void OnStateChange(FILTER_STATE, FILTER_STATE now) override {
    if (now != State_Stopped) return;
    std::lock_guard<std::mutex> guard(lock_);
    // Drops the codec along with anything it still remembers of the stream; the first frame after
    // a restart opens a new one.
    CloseDecoder();
  }

 protected:
  HRESULT QueryOther(REFIID riid, void** object) override {
    if (riid == IID_IIPDVDec) {
      *object = static_cast<IIPDVDec*>(this);
      CJxBaseFilter::AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }

 private:
  // Takes the lock itself, and the mutex is not recursive, so it must not be called with the lock
  // held.
  void OutputSize(LONG* width, LONG* height) const {
    DvFrameSize(input_->ConnectionType().Get(), width, height);
    int display = DVRESOLUTION_HALF;
    {
      std::lock_guard<std::mutex> guard(lock_);
      display = display_;
    }
    // A 720 x 576 stream gives 360 x 288 at half, 180 x 144 at quarter and 90 x 72 at the smallest
    // setting.
    const int divisor = display == DVRESOLUTION_FULL ? 1 : display == DVRESOLUTION_HALF ? 2
                        : display == DVRESOLUTION_QUARTER                                ? 4
                                                                                         : 8;
    *width /= divisor;
    *height /= divisor;
  }
  bool OpenDecoder() {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_DVVIDEO);
    if (!codec) return false;
    context_ = avcodec_alloc_context3(codec);
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    // Some of the parts may exist when another fails; CloseDecoder frees whatever was made, so a
    // later frame can try again from the start.
    if (!context_ || !packet_ || !frame_ || avcodec_open2(context_, codec, nullptr) < 0) {
      CloseDecoder();
      return false;
    }
    return true;
  }
  // Works on a partly opened or already closed decoder, as the free functions accept null. Those
  // taking a pointer's address also clear it, but the scaler has to be cleared by hand or it would
  // be reused after being freed.
  void CloseDecoder() {
    avcodec_free_context(&context_);
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    sws_freeContext(scaler_);
    scaler_ = nullptr;
  }
  // The picture of one DV frame, null when it does not decode.
  JxComPtr<IMediaSample> Decode(const BYTE* data, LONG length) {
    JxComPtr<IMediaSample> picture;
    // Nothing can be decoded before the output connection has set a picture size.
    if (length <= 0 || outWidth_ <= 0 || outHeight_ == 0) return picture;
    // The decoder is opened by the first frame that needs it, both at the start and after a stop.
    if (!context_ && !OpenDecoder()) return picture;
    // The decoder may read up to its padding past the frame.
    const size_t needed = static_cast<size_t>(length) + AV_INPUT_BUFFER_PADDING_SIZE;
    // The buffer only grows, so frames of a constant size allocate once.
    if (padded_.size() < needed) padded_.resize(needed);
    std::memcpy(padded_.data(), data, static_cast<size_t>(length));
    // Cleared for every frame, because a shorter frame could otherwise have bytes of an earlier
    // one in its padding.
    std::memset(padded_.data() + length, 0, AV_INPUT_BUFFER_PADDING_SIZE);
    // The packet only borrows the vector's memory, so freeing the packet leaves the buffer alone.
    packet_->data = padded_.data();
    packet_->size = static_cast<int>(length);
    if (avcodec_send_packet(context_, packet_) < 0) return picture;
    if (avcodec_receive_frame(context_, frame_) < 0) return picture;
    const LONG width = outWidth_, height = std::abs(outHeight_);
    // Returns the same scaler while the sizes and the pixel format stay the same, and replaces it
    // when one of them changes.
    scaler_ = sws_getCachedContext(scaler_, frame_->width, frame_->height, static_cast<AVPixelFormat>(frame_->format),
                                   width, height, AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (scaler_) {
      const LONG stride = RgbStride(width);
      picture.Attach(new (std::nothrow) CJxMediaSample(stride * height));
      BYTE* out = nullptr;
      if (picture && SUCCEEDED(picture->GetPointer(&out)) && out) {
        // A positive height is a bottom-up picture: the first row written
        // is the last of the buffer.
        const bool bottomUp = outHeight_ > 0;
        // Scaling starts at the last row and steps backwards: with 360 x 288 the first row goes to
        // offset 287 * 1080 = 309960 and the stride is -1080.
        uint8_t* planes[1] = {bottomUp ? out + (height - 1) * stride : out};
        int strides[1] = {static_cast<int>(bottomUp ? -stride : stride)};
        sws_scale(scaler_, frame_->data, frame_->linesize, 0, frame_->height, planes, strides);
        picture->SetActualDataLength(stride * height);
      } else {
        // A sample without memory is dropped here, so that ReceiveSample sees null and delivers
        // nothing.
        picture = nullptr;
      }
    }
    av_frame_unref(frame_);
    return picture;
  }

  CJxPin* input_ = nullptr;
  CJxPin* output_ = nullptr;
  // Mutable because the const type queries reach it through OutputSize.
  mutable std::mutex lock_;
  int display_ = DVRESOLUTION_HALF;
  // The size agreed with the receiver, 0 until the output connects; the height is negative for
  // top-down pictures.
  LONG outWidth_ = 0;
  LONG outHeight_ = 0;
  AVCodecContext* context_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  SwsContext* scaler_ = nullptr;
  std::vector<uint8_t> padded_;
};

}  // namespace

// Has to run before either filter is created through its class ID.
void JxRegisterDvFilterClasses() {
  JxRegisterComClass(CLSID_DVSplitter, JxCreateComObject<CDvSplitter>);
  JxRegisterComClass(CLSID_DVVideoCodec, JxCreateComObject<CDvVideoDecoder>);
}
