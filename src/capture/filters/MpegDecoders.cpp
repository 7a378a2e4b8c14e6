#include "capture/filters/MpegDecoders.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "platform/com/ComRuntime.h"
#include "platform/media/WaveFormatEx.h"
#include "platform/media/dshow/FilterBase.h"
#include "platform/media/dshow/Mpeg2Demultiplexer.h"

namespace {

constexpr int kPcmRate = 48000;
constexpr int kPcmChannels = 2;

// libavcodec's parser and decoder for one elementary stream; the filter's
// streaming thread is its only user.
class CStreamDecoder {
 public:
  explicit CStreamDecoder(AVCodecID id) : id_(id) {}
  ~CStreamDecoder() { Close(); }
  bool Open() {
    Close();
    const AVCodec* codec = avcodec_find_decoder(id_);
    if (!codec) return false;
    parser_ = av_parser_init(id_);
    context_ = avcodec_alloc_context3(codec);
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!parser_ || !context_ || !packet_ || !frame_ || avcodec_open2(context_, codec, nullptr) < 0) {
      Close();
      return false;
    }
    return true;
  }
  void Close() {
    if (parser_) av_parser_close(parser_);
    avcodec_free_context(&context_);
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    parser_ = nullptr;
  }
  // Feeds the bytes; `decoded` gets each frame that came out. The parser
  // reads a little past the end of what it is given: the bytes are parsed
  // from a copy followed by zeroed padding.
  template <typename Decoded>
  void Feed(const BYTE* bytes, int size, Decoded decoded) {
    if (!context_ && !Open()) return;
    if (!bytes || size <= 0) return;
    const size_t needed = static_cast<size_t>(size) + AV_INPUT_BUFFER_PADDING_SIZE;
    if (padded_.size() < needed) padded_.resize(needed);
    std::memcpy(padded_.data(), bytes, static_cast<size_t>(size));
    std::memset(padded_.data() + size, 0, AV_INPUT_BUFFER_PADDING_SIZE);
    const uint8_t* data = padded_.data();
    while (size > 0) {
      uint8_t* out = nullptr;
      int outSize = 0;
      const int used = av_parser_parse2(parser_, context_, &out, &outSize, data, size, AV_NOPTS_VALUE,
                                        AV_NOPTS_VALUE, 0);
      if (used < 0) return;
      data += used;
      size -= used;
      if (outSize <= 0) continue;
      packet_->data = out;
      packet_->size = outSize;
      if (avcodec_send_packet(context_, packet_) < 0) continue;
      while (avcodec_receive_frame(context_, frame_) == 0) {
        decoded(frame_);
        av_frame_unref(frame_);
      }
    }
  }

 private:
  AVCodecID id_;
  AVCodecParserContext* parser_ = nullptr;
  AVCodecContext* context_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  std::vector<uint8_t> padded_;
};

// A filter with one input and one output whose decoder runs on the input's
// streaming thread; stopping starts the decoder afresh.
class CDecoderFilter : public CJxBaseFilter {
 public:
  CDecoderFilter(const CLSID& classId, AVCodecID codec) : CJxBaseFilter(classId), decoder_(codec) {
    input_ = AddPin(PINDIR_INPUT, u"In");
    output_ = AddPin(PINDIR_OUTPUT, u"Out");
  }
  HRESULT ReceiveSample(CJxPin* pin, IMediaSample* sample) override {
    if (pin != input_) return S_OK;
    BYTE* data = nullptr;
    if (FAILED(sample->GetPointer(&data)) || !data) return E_POINTER;
    REFERENCE_TIME start = 0, end = 0;
    const bool timed = sample->GetTime(&start, &end) == S_OK;
    std::lock_guard<std::mutex> guard(lock_);
    if (timed) lastTime_ = start;
    decoder_.Feed(data, sample->GetActualDataLength(), [&](AVFrame* frame) { Deliver(frame); });
    return S_OK;
  }
  HRESULT ReceiveEndOfStream(CJxPin*) override { return output_->DeliverEndOfStream(); }
  void OnStateChange(FILTER_STATE, FILTER_STATE now) override {
    if (now != State_Stopped) return;
    std::lock_guard<std::mutex> guard(lock_);
    decoder_.Close();
    Reset();
  }

 protected:
  virtual void Deliver(AVFrame* frame) = 0;
  virtual void Reset() {}
  CJxPin* input_ = nullptr;
  CJxPin* output_ = nullptr;
  REFERENCE_TIME lastTime_ = 0;

 private:
  std::mutex lock_;
  CStreamDecoder decoder_;
};

class CMpeg2VideoDecoder : public CDecoderFilter {
 public:
  CMpeg2VideoDecoder() : CDecoderFilter(CLSID_JxMpeg2VideoDecoder, AV_CODEC_ID_MPEG2VIDEO) {}
  ~CMpeg2VideoDecoder() override { sws_freeContext(scaler_); }
  bool CheckMediaType(CJxPin* pin, const AM_MEDIA_TYPE& type) override {
    if (pin == input_)
      return type.majortype == MEDIATYPE_Video && type.subtype == MEDIASUBTYPE_MPEG2_VIDEO;
    return input_->IsConnected() && type.majortype == MEDIATYPE_Video && type.subtype == MEDIASUBTYPE_YUY2;
  }
  std::vector<JxMediaType> PinMediaTypes(const CJxPin* pin, const std::vector<JxMediaType>& own) const override {
    if (pin != output_) return own;
    if (!input_->IsConnected()) return {};
    LONG width = 0, height = 0;
    SizeOf(input_->ConnectionType().Get(), &width, &height);
    JxMediaType type(MEDIATYPE_Video, MEDIASUBTYPE_YUY2, FORMAT_VideoInfo);
    VIDEOINFOHEADER info{};
    info.rcSource = {0, 0, width, height};
    info.AvgTimePerFrame = 400000;
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 16;
    info.bmiHeader.biCompression = 0x32595559;  // YUY2
    info.bmiHeader.biSizeImage = static_cast<DWORD>(width * height * 2);
    type.SetFormat(&info, sizeof info);
    type.Get().lSampleSize = info.bmiHeader.biSizeImage;
    return {type};
  }
  void OnPinConnected(CJxPin* pin) override {
    if (pin == input_) SizeOf(input_->ConnectionType().Get(), &width_, &height_);
  }

 private:
  static void SizeOf(const AM_MEDIA_TYPE& type, LONG* width, LONG* height) {
    *width = *height = 0;
    if (type.formattype == FORMAT_MPEG2Video && type.pbFormat && type.cbFormat >= sizeof(VIDEOINFOHEADER2)) {
      const auto* info = reinterpret_cast<const VIDEOINFOHEADER2*>(type.pbFormat);
      *width = info->bmiHeader.biWidth;
      *height = std::abs(info->bmiHeader.biHeight);
    }
  }
  void Deliver(AVFrame* frame) override {
    if (!output_->IsConnected() || width_ <= 0 || height_ <= 0) return;
    scaler_ = sws_getCachedContext(scaler_, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                   width_, height_, AV_PIX_FMT_YUYV422, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_) return;
    const LONG size = width_ * height_ * 2;
    JxComPtr<IMediaSample> sample;
    sample.Attach(new (std::nothrow) CJxMediaSample(size));
    if (!sample) return;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    uint8_t* planes[1] = {data};
    int strides[1] = {static_cast<int>(width_ * 2)};
    sws_scale(scaler_, frame->data, frame->linesize, 0, frame->height, planes, strides);
    sample->SetActualDataLength(size);
    REFERENCE_TIME start = lastTime_, end = lastTime_ + 400000;
    sample->SetTime(&start, &end);
    output_->Deliver(sample.Get());
  }
  SwsContext* scaler_ = nullptr;
  LONG width_ = 0;
  LONG height_ = 0;
};

class CMpegAudioDecoder : public CDecoderFilter {
 public:
  CMpegAudioDecoder() : CDecoderFilter(CLSID_JxMpegAudioDecoder, AV_CODEC_ID_MP2) {
    JxMediaType pcm(MEDIATYPE_Audio, MEDIASUBTYPE_PCM, FORMAT_WaveFormatEx);
    WAVEFORMATEX wave{};
    wave.wFormatTag = 1;
    wave.nChannels = kPcmChannels;
    wave.nSamplesPerSec = kPcmRate;
    wave.wBitsPerSample = 16;
    wave.nBlockAlign = 4;
    wave.nAvgBytesPerSec = kPcmRate * 4;
    pcm.SetFormat(&wave, sizeof wave);
    output_->AddMediaType(pcm);
  }
  ~CMpegAudioDecoder() override { swr_free(&converter_); }
  bool CheckMediaType(CJxPin* pin, const AM_MEDIA_TYPE& type) override {
    if (pin == input_)
      return type.majortype == MEDIATYPE_Audio &&
             (type.subtype == MEDIASUBTYPE_MPEG1Payload || type.subtype == MEDIASUBTYPE_MPEG2_AUDIO);
    return CJxBaseFilter::CheckMediaType(pin, type);
  }

 private:
  void Reset() override { swr_free(&converter_); }
  void Deliver(AVFrame* frame) override {
    if (!output_->IsConnected()) return;
    if (!converter_) {
      AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
      if (swr_alloc_set_opts2(&converter_, &stereo, AV_SAMPLE_FMT_S16, kPcmRate, &frame->ch_layout,
                              static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr) < 0 ||
          swr_init(converter_) < 0) {
        swr_free(&converter_);
        return;
      }
    }
    const int room = swr_get_out_samples(converter_, frame->nb_samples);
    if (room <= 0) return;
    JxComPtr<IMediaSample> sample;
    sample.Attach(new (std::nothrow) CJxMediaSample(room * 4));
    if (!sample) return;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    uint8_t* out[1] = {data};
    const int got = swr_convert(converter_, out, room, const_cast<const uint8_t**>(frame->extended_data),
                                frame->nb_samples);
    if (got <= 0) return;
    sample->SetActualDataLength(got * 4);
    output_->Deliver(sample.Get());
  }
  SwrContext* converter_ = nullptr;
};

}  // namespace

void JxRegisterMpegDecoderClasses() {
  JxRegisterComClass(CLSID_JxMpeg2VideoDecoder, JxCreateComObject<CMpeg2VideoDecoder>);
  JxRegisterComClass(CLSID_JxMpegAudioDecoder, JxCreateComObject<CMpegAudioDecoder>);
}
