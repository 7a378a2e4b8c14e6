/*
 * Turns compressed MPEG video and sound into pictures and 16-bit PCM on the thread that delivers
 * the input samples. CStreamDecoder joins libavcodec's parser and decoder and passes each finished
 * frame to a callback, in which the filter converts it to a media sample. Two filters take one
 * elementary stream each and share CDecoderFilter for locking, times and stopping; the third first
 * picks the video and sound packets out of a transport stream. Decoders open when the first bytes
 * are fed and close on a stop, so a filter can run again without further set-up.
 */
#include "capture/filters/MpegDecoders.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "formats/video/VideoStream.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/WaveFormatEx.h"
#include "platform/media/dshow/FilterBase.h"
#include "platform/media/dshow/Mpeg2Demultiplexer.h"

namespace {

// Both sound outputs advertise this format and ConvertToPcmSample produces it; a change has to go
// along with the literal 16 bits, 4-byte block and stereo layout used below.
constexpr int kPcmRate = 48000;
constexpr int kPcmChannels = 2;

// A decoded sound frame as 16-bit stereo PCM at kPcmRate in a new media
// sample, its time left unset; the converter is made from the first frame.
// Null when the frame cannot be converted.
JxComPtr<IMediaSample> ConvertToPcmSample(SwrContext*& converter, AVFrame* frame) {
  // A failed set-up frees the converter and leaves it null, so the next frame tries again instead
  // of using a half-made one.
  if (!converter) {
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(&converter, &stereo, AV_SAMPLE_FMT_S16, kPcmRate, &frame->ch_layout,
                            static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr) < 0 ||
        swr_init(converter) < 0) {
      swr_free(&converter);
      return nullptr;
    }
  }
  // This is an upper bound that counts samples the converter still holds, so the buffer is sized
  // by it and its length set to the real count afterwards. A stereo 16-bit sample takes 4 bytes:
  // 1152 converted samples give a length of 4608.
  const int room = swr_get_out_samples(converter, frame->nb_samples);
  if (room <= 0) return nullptr;
  JxComPtr<IMediaSample> sample;
  sample.Attach(new (std::nothrow) CJxMediaSample(room * 4));
  BYTE* data = nullptr;
  if (!sample || FAILED(sample->GetPointer(&data)) || !data) return nullptr;
  uint8_t* out[1] = {data};
  const int got =
      swr_convert(converter, out, room, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
  if (got <= 0) return nullptr;
  sample->SetActualDataLength(got * 4);
  return sample;
}

// libavcodec's parser and decoder for one elementary stream; the filter's
// streaming thread is its only user.
class CStreamDecoder {
 public:
  explicit CStreamDecoder(AVCodecID id) : id_(id) {}
  ~CStreamDecoder() { Close(); }
  // Leaves either all four objects made or none, which is why Feed can test context_ alone.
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
  // May be called repeatedly, also on a decoder that is not open. The other free functions null
  // the pointer they get by address, but av_parser_close takes the pointer itself, so parser_ is
  // cleared by hand.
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
    // Opening on demand makes Close a restart: callers close the decoder on a stop or a break in
    // the stream and simply go on feeding. If opening fails, the bytes are dropped and the next
    // call tries again.
    if (!context_ && !Open()) return;
    if (!bytes || size <= 0) return;
    const size_t needed = static_cast<size_t>(size) + AV_INPUT_BUFFER_PADDING_SIZE;
    if (padded_.size() < needed) padded_.resize(needed);
    std::memcpy(padded_.data(), bytes, static_cast<size_t>(size));
    std::memset(padded_.data() + size, 0, AV_INPUT_BUFFER_PADDING_SIZE);
    const uint8_t* data = padded_.data();
    // The input may hold part of a frame or several. The parser reports how many bytes it took and
    // sets outSize only when a packet is complete; an unfinished one stays inside the parser until
    // a later Feed.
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
      // A packet may give no frame yet, since a video decoder holds pictures back to put them in
      // display order. Taking frames until none is left keeps the decoder ready for the next
      // packet. The callback has to convert or copy the frame before it returns, as it is
      // unreferenced right after.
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
  // The sample is decoded before the call returns, with the derived class's Deliver called from
  // inside Feed for each frame. The lock keeps a stop from closing the decoder in the middle of
  // this.
  HRESULT ReceiveSample(CJxPin* pin, IMediaSample* sample) override {
    if (pin != input_) return S_OK;
    BYTE* data = nullptr;
    if (FAILED(sample->GetPointer(&data)) || !data) return E_POINTER;
    REFERENCE_TIME start = 0, end = 0;
    // An untimed sample leaves lastTime_ as it was, so its pictures carry the time of the last
    // timed one.
    const bool timed = sample->GetTime(&start, &end) == S_OK;
    std::lock_guard<std::mutex> guard(lock_);
    if (timed) lastTime_ = start;
    decoder_.Feed(data, sample->GetActualDataLength(), [&](AVFrame* frame) { Deliver(frame); });
    return S_OK;
  }
  HRESULT ReceiveEndOfStream(CJxPin*) override { return output_->DeliverEndOfStream(); }
  void OnStateChange(FILTER_STATE, FILTER_STATE now) override {
    // Pausing and running leave the decoder alone. A stop drops half-parsed data, which a later
    // run would otherwise join to its own first bytes.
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

// Scales pictures to the size named by the input's format block, so the output type holds even
// when the coded size differs. The input has to be connected first: until then the output accepts
// and offers no type.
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
    // In units of 100 nanoseconds this is 40 ms, or 25 pictures a second; Deliver uses the same
    // length to set the end time.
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
    // Another format block leaves the size at 0 x 0, on which Deliver drops the pictures. The
    // length is tested before the cast so that the header is read only when the block holds all of
    // it.
    if (type.formattype == FORMAT_MPEG2Video && type.pbFormat && type.cbFormat >= sizeof(VIDEOINFOHEADER2)) {
      const auto* info = reinterpret_cast<const VIDEOINFOHEADER2*>(type.pbFormat);
      *width = info->bmiHeader.biWidth;
      *height = std::abs(info->bmiHeader.biHeight);
    }
  }
  void Deliver(AVFrame* frame) override {
    if (!output_->IsConnected() || width_ <= 0 || height_ <= 0) return;
    // Reuses the scaler while source and target stay the same and replaces it when they change. On
    // failure the old one is already freed, so storing the null result leaves no stale pointer.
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
  // The converter is bound to the rate, layout and sample format of the frame it was made from;
  // freeing it lets the next run make one from its own first frame.
  void Reset() override { swr_free(&converter_); }
  void Deliver(AVFrame* frame) override {
    if (!output_->IsConnected()) return;
    if (JxComPtr<IMediaSample> sample = ConvertToPcmSample(converter_, frame)) output_->Deliver(sample.Get());
  }
  SwrContext* converter_ = nullptr;
};

// The pictures and sound of an HDV camcorder's transport stream, for the
// recording dialog's preview. The first PES stream of video and the first
// of MPEG audio are taken (by their stream ids, so no table is needed),
// their payloads decoded on the input's streaming thread.
class CHdvPreviewDecoder : public CJxBaseFilter, public IIPDVDec {
 public:
  CHdvPreviewDecoder()
      : CJxBaseFilter(CLSID_JxHdvPreviewDecoder), video_(AV_CODEC_ID_MPEG2VIDEO), sound_(AV_CODEC_ID_MP2) {
    input_ = AddPin(PINDIR_INPUT, u"Input");
    picture_ = AddPin(PINDIR_OUTPUT, u"Video");
    pcm_ = AddPin(PINDIR_OUTPUT, u"Audio");
    JxMediaType pcm(MEDIATYPE_Audio, MEDIASUBTYPE_PCM, FORMAT_WaveFormatEx);
    WAVEFORMATEX wave{};
    wave.wFormatTag = 1;
    wave.nChannels = kPcmChannels;
    wave.nSamplesPerSec = kPcmRate;
    wave.wBitsPerSample = 16;
    wave.nBlockAlign = 4;
    wave.nAvgBytesPerSec = kPcmRate * 4;
    pcm.SetFormat(&wave, sizeof wave);
    pcm.Get().lSampleSize = 4;
    pcm_->AddMediaType(pcm);
  }
  ~CHdvPreviewDecoder() override {
    sws_freeContext(scaler_);
    swr_free(&converter_);
  }
  // Both bases bring IUnknown's methods, so these overrides send either route to the one reference
  // count in CJxBaseFilter.
  HRESULT QueryInterface(REFIID riid, void** object) override { return CJxBaseFilter::QueryInterface(riid, object); }
  ULONG AddRef() override { return CJxBaseFilter::AddRef(); }
  ULONG Release() override { return CJxBaseFilter::Release(); }

  // IIPDVDec: the picture size of the next connection.
  HRESULT get_IPDisplay(int* display) override {
    if (!display) return E_POINTER;
    std::lock_guard<std::mutex> guard(sizeLock_);
    *display = display_;
    return S_OK;
  }
  HRESULT put_IPDisplay(int display) override {
    if (display < DVRESOLUTION_FULL || display > DVRESOLUTION_DC) return E_INVALIDARG;
    std::lock_guard<std::mutex> guard(sizeLock_);
    display_ = display;
    return S_OK;
  }

  bool CheckMediaType(CJxPin* pin, const AM_MEDIA_TYPE& type) override {
    if (pin == input_) return type.majortype == MEDIATYPE_Stream && type.subtype == MEDIASUBTYPE_MPEG2_TRANSPORT;
    if (pin == picture_) {
      if (type.majortype != MEDIATYPE_Video || type.subtype != MEDIASUBTYPE_RGB24 ||
          type.formattype != FORMAT_VideoInfo || !type.pbFormat || type.cbFormat < sizeof(VIDEOINFOHEADER))
        return false;
      LONG width = 0, height = 0;
      OutputSize(&width, &height);
      const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat);
      // The size has to match the current display setting exactly, but either row order will do:
      // at half display both 640 x 360 and 640 x -360 pass.
      return info->bmiHeader.biWidth == width && std::abs(info->bmiHeader.biHeight) == height;
    }
    return CJxBaseFilter::CheckMediaType(pin, type);
  }
  std::vector<JxMediaType> PinMediaTypes(const CJxPin* pin, const std::vector<JxMediaType>& own) const override {
    if (pin != picture_) return own;
    LONG width = 0, height = 0;
    OutputSize(&width, &height);
    const LONG stride = Stride(width);
    JxMediaType type(MEDIATYPE_Video, MEDIASUBTYPE_RGB24, FORMAT_VideoInfo);
    VIDEOINFOHEADER info{};
    info.rcSource = {0, 0, width, height};
    info.rcTarget = info.rcSource;
    info.AvgTimePerFrame = 400000;
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(stride * height);
    type.SetFormat(&info, sizeof info);
    type.Get().lSampleSize = info.bmiHeader.biSizeImage;
    return {type};
  }
  void OnPinConnected(CJxPin* pin) override {
    if (pin != picture_) return;
    const JxMediaType type = picture_->ConnectionType();
    const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(type.Get().pbFormat);
    // DeliverPicture reads these two on the streaming thread, hence the lock. The height keeps its
    // sign, which tells the row order.
    std::lock_guard<std::mutex> guard(lock_);
    outWidth_ = info ? info->bmiHeader.biWidth : 0;
    outHeight_ = info ? info->bmiHeader.biHeight : 0;
  }
  HRESULT ReceiveSample(CJxPin* pin, IMediaSample* sample) override {
    if (pin != input_) return S_OK;
    BYTE* data = nullptr;
    if (FAILED(sample->GetPointer(&data)) || !data) return E_POINTER;
    const LONG length = sample->GetActualDataLength();
    if (length <= 0) return S_OK;
    REFERENCE_TIME start = 0, end = 0;
    // What the decoders give goes on once the lock is left: downstream runs
    // no code of ours under it.
    std::vector<std::pair<CJxPin*, JxComPtr<IMediaSample>>> out;
    {
      std::lock_guard<std::mutex> guard(lock_);
      // The list is local to this call, so out_ points to it only while the lock is held.
      // DeliverPicture and DeliverSound append to it from inside Take.
      out_ = &out;
      if (sample->GetTime(&start, &end) == S_OK) time_ = start;
      Take(data, static_cast<size_t>(length));
      out_ = nullptr;
    }
    for (auto& [pin, made] : out) pin->Deliver(made.Get());
    return S_OK;
  }
  HRESULT ReceiveEndOfStream(CJxPin*) override {
    pcm_->DeliverEndOfStream();
    return picture_->DeliverEndOfStream();
  }
  void OnStateChange(FILTER_STATE, FILTER_STATE now) override {
    if (now != State_Stopped) return;
    std::lock_guard<std::mutex> guard(lock_);
    video_.Close();
    sound_.Close();
    swr_free(&converter_);
    // The next run may bring another stream. A leftover counter would look like a break in it, and
    // carried bytes would be joined to a packet they do not belong to.
    videoPid_ = soundPid_ = -1;
    videoCounter_ = soundCounter_ = -1;
    videoOpen_ = soundOpen_ = false;
    carried_ = 0;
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
  static constexpr size_t kPacket = 188;
  static constexpr BYTE kSync = 0x47;
  // Rows are padded to a multiple of 4 bytes: a width of 640 gives (15360 + 31) / 32 = 480, times
  // 4 is 1920.
  static LONG Stride(LONG width) { return ((width * 24 + 31) / 32) * 4; }

  // The sample's bytes as whole transport packets.
  void Take(const BYTE* data, size_t length) {
    // A packet cut across two samples is completed from the next one.
    const BYTE* bytes = data;
    size_t left = length;
    // A 400-byte sample that starts on a packet holds two and leaves 24 bytes in carry_; the next
    // sample first gives 164 bytes to complete the third. A sample too short for that is added
    // whole and the wait goes on.
    if (carried_ > 0) {
      const size_t take = std::min(left, kPacket - carried_);
      std::memcpy(carry_ + carried_, bytes, take);
      carried_ += take;
      bytes += take;
      left -= take;
      if (carried_ < kPacket) return;
      Packet(carry_);
      carried_ = 0;
    }
    while (left >= kPacket) {
      if (bytes[0] != kSync) {
        // Lost step: on to the next sync byte.
        ++bytes;
        --left;
        continue;
      }
      Packet(bytes);
      bytes += kPacket;
      left -= kPacket;
    }
    // A rest without a sync byte in front is dropped, so carry_ begins at a sync byte whenever it
    // is in use.
    if (left > 0 && bytes[0] == kSync) {
      std::memcpy(carry_, bytes, left);
      carried_ = left;
    }
  }

  // Half display gives 640 x 360, quarter 320 x 180, and the last case 160 x 90.
  void OutputSize(LONG* width, LONG* height) const {
    int display = DVRESOLUTION_HALF;
    {
      std::lock_guard<std::mutex> guard(sizeLock_);
      display = display_;
    }
    const int divisor = display == DVRESOLUTION_FULL ? 1 : display == DVRESOLUTION_HALF ? 2
                        : display == DVRESOLUTION_QUARTER                                ? 4
                                                                                         : 8;
    *width = 1280 / divisor;
    *height = 720 / divisor;
  }
  // One transport packet: the payload of the chosen streams goes to their
  // decoders, a PES header taken off where a packet starts one.
  void Packet(const BYTE* packet) {
    // The PID has 13 bits, five from the second byte and eight from the third: 0x41 0x00 gives
    // 0x100 with the unit-start bit set. PID 0x1FFF is padding, and bit 0 of control tells that a
    // payload is present.
    const int pid = ((packet[1] & 0x1F) << 8) | packet[2];
    const bool unitStart = (packet[1] & 0x40) != 0;
    const int control = (packet[3] >> 4) & 3;
    if (pid == 0x1FFF || !(control & 1)) return;
    // A packet of a chosen stream out of step (the tape moved on to
    // another place) ends what its decoder holds: its pictures would be
    // made of both places. The stream is taken up again at its next PES
    // start; a packet sent twice is taken once.
    if (pid == videoPid_ || pid == soundPid_) {
      int& last = pid == videoPid_ ? videoCounter_ : soundCounter_;
      // The counter has four bits, so 0 follows 15: (15 + 1) & 0x0F is 0. A last value of -1 means
      // there is nothing to compare with, as for the packet after the one that chose the PID.
      const int counter = packet[3] & 0x0F;
      if (last >= 0 && counter == last) return;
      if (last >= 0 && counter != ((last + 1) & 0x0F)) {
        // With the flag cleared, payload is kept from the new decoder until a PES start. If this
        // very packet is one, it sets the flag again further down.
        if (pid == videoPid_) {
          video_.Close();
          videoOpen_ = false;
        } else {
          sound_.Close();
          soundOpen_ = false;
        }
      }
      last = counter;
    }
    size_t at = 4;
    // The adaptation field is a length byte and that many bytes: a length of 7 puts the payload at
    // 12 and leaves 176 bytes. One that fills or overruns the packet ends below, before size could
    // wrap round.
    if (control & 2) at += 1 + static_cast<size_t>(packet[4]);
    if (at >= kPacket) return;
    const BYTE* payload = packet + at;
    size_t size = kPacket - at;
    if (unitStart) {
      // Table sections set the unit-start bit too; lacking the 00 00 01 prefix, they are turned
      // away here.
      if (size < 9 || payload[0] != 0 || payload[1] != 0 || payload[2] != 1) return;
      const BYTE id = payload[3];
      // The first PID seen with a fitting id is kept until the next stop, so further streams of
      // the same kind are ignored.
      if (videoPid_ < 0 && id >= 0xE0 && id <= 0xEF) videoPid_ = pid;
      if (soundPid_ < 0 && id >= 0xC0 && id <= 0xDF) soundPid_ = pid;
      // The ninth byte counts the header bytes that follow it, so a 5 makes a header of 14. A
      // header that fills the packet exactly still opens the stream, with nothing to feed yet.
      const size_t header = 9 + static_cast<size_t>(payload[8]);
      if (header > size) return;
      payload += header;
      size -= header;
      if (pid == videoPid_) videoOpen_ = true;
      if (pid == soundPid_) soundOpen_ = true;
    }
    if (size == 0) return;
    if (pid == videoPid_ && videoOpen_ && picture_->IsConnected())
      video_.Feed(payload, static_cast<int>(size), [&](AVFrame* frame) { DeliverPicture(frame); });
    else if (pid == soundPid_ && soundOpen_ && pcm_->IsConnected())
      sound_.Feed(payload, static_cast<int>(size), [&](AVFrame* frame) { DeliverSound(frame); });
  }
  void DeliverPicture(AVFrame* frame) {
    const LONG width = outWidth_, height = std::abs(outHeight_);
    if (width <= 0 || height <= 0) return;
    scaler_ = sws_getCachedContext(scaler_, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                   width, height, AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_) return;
    const LONG stride = Stride(width);
    JxComPtr<IMediaSample> sample;
    sample.Attach(new (std::nothrow) CJxMediaSample(stride * height));
    BYTE* out = nullptr;
    if (!sample || FAILED(sample->GetPointer(&out)) || !out) return;
    // A positive height is a bottom-up picture: the first row written is the
    // last of the buffer.
    const bool bottomUp = outHeight_ > 0;
    // At 640 x 360 the stride is 1920: a bottom-up picture starts 359 x 1920 = 689280 bytes in and
    // steps back 1920 bytes a row. Start and stride have to change together, or rows land outside
    // the buffer.
    uint8_t* planes[1] = {bottomUp ? out + (height - 1) * stride : out};
    int strides[1] = {static_cast<int>(bottomUp ? -stride : stride)};
    sws_scale(scaler_, frame->data, frame->linesize, 0, frame->height, planes, strides);
    sample->SetActualDataLength(stride * height);
    REFERENCE_TIME start = time_, end = time_ + 400000;
    sample->SetTime(&start, &end);
    if (out_) out_->emplace_back(picture_, sample);
  }
  void DeliverSound(AVFrame* frame) {
    JxComPtr<IMediaSample> sample = ConvertToPcmSample(converter_, frame);
    if (sample && out_) out_->emplace_back(pcm_, sample);
  }

  CJxPin* input_ = nullptr;
  CJxPin* picture_ = nullptr;
  CJxPin* pcm_ = nullptr;
  // Separate from lock_, so the display size can be read or set without waiting for a sample being
  // decoded; mutable because OutputSize is const.
  mutable std::mutex sizeLock_;
  int display_ = DVRESOLUTION_HALF;
  std::mutex lock_;
  CStreamDecoder video_;
  CStreamDecoder sound_;
  int videoPid_ = -1, soundPid_ = -1;
  // The continuity counters last seen on them.
  int videoCounter_ = -1, soundCounter_ = -1;
  // Payload is decoded from the first PES start of its stream on.
  bool videoOpen_ = false, soundOpen_ = false;
  BYTE carry_[kPacket] = {};
  size_t carried_ = 0;
  REFERENCE_TIME time_ = 0;
  // Where the samples made for the sample being taken go.
  std::vector<std::pair<CJxPin*, JxComPtr<IMediaSample>>>* out_ = nullptr;
  LONG outWidth_ = 0, outHeight_ = 0;
  SwsContext* scaler_ = nullptr;
  SwrContext* converter_ = nullptr;
};

}  // namespace

// Binds each class identifier to the function that makes its filter.
void JxRegisterMpegDecoderClasses() {
  JxRegisterComClass(CLSID_JxMpeg2VideoDecoder, JxCreateComObject<CMpeg2VideoDecoder>);
  JxRegisterComClass(CLSID_JxMpegAudioDecoder, JxCreateComObject<CMpegAudioDecoder>);
  JxRegisterComClass(CLSID_JxHdvPreviewDecoder, JxCreateComObject<CHdvPreviewDecoder>);
}
