/*
 * Builds capture devices from the INI files of a folder, so that a graph can run on files instead
 * of hardware. ReadSimulatedDevices makes entries whose createFilter builds a filter on demand:
 * the ALSA or Video4Linux filter over a simulated source, or CSimulatedDeviceFilter; DVB receivers
 * are appended separately. CSimulatedDeviceFilter starts a worker when the graph runs, which waits
 * for the graph's clock and delivers stamped samples until a stop, the end of the file or a
 * scripted unplugging. Its helper interfaces are members that share the filter's state and
 * reference count.
 */
#include "outside/devices/sim/SimulatedDevices.h"

#include "outside/devices/dvb/BdaDevices.h"
#include "outside/devices/sim/TsFileTuner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

#include "outside/devices/UdevNames.h"
#include "outside/devices/alsa/AlsaCapture.h"
#include "outside/devices/v4l2/V4l2CaptureDevice.h"
#include "outside/devices/sim/SimulatedMixer.h"
#include "outside/devices/sim/SimulatedTvCard.h"
#include "outside/devices/sim/SimulatedV4l2Node.h"
#include "outside/devices/sim/VirtualTape.h"
#include "platform/com/ComPtr.h"
#include "platform/media/WaveFormatEx.h"
#include "platform/media/dshow/FilterBase.h"
#include "platform/win/Profile.h"

namespace {

JX_DEFINE_GUID(CLSID_JxSimulatedDevice, 0x7C3E52B0, 0x4F1A, 0x4D3B, 0x8E, 0x61, 0x2B, 0x90, 0x17, 0x5A, 0xC4, 0x08);

// What one INI file says about a device. A filter works on its own copy, so a later change of the
// file does not reach a filter that exists; the TV card is shared by the copies.
struct SimulatedDescription {
  std::string media;  // "video/yuy2" …
  LONG width = 720;
  LONG height = 576;
  double frameRate = 25.0;
  std::string source;  // full path of the file it plays
  // The scripted format list of the capture pin: "WxH@rate/subtype" or
  // "WxH@min-max/subtype", separated by ";" (empty: the one format above).
  std::string formats;
  // A preview pin beside the capture pin, with its own format list.
  std::string previewFormats;
  LONG standards = 0;  // the decoder's standards (0: no decoder)
  LONG standard = 0;   // the one it decodes at the start
  bool audioPin = false;  // a sound output pin beside the pictures
  bool loop = false;   // starts the file again at its end, as a live device never ends
  double actualRate = 0;  // a sound device's true sample rate (0: its nominal 48000)
  int32_t loseAfterFrames = 0;  // > 0: the device is unplugged after that many frames
  double startLate = 0;         // seconds from the run's start to its first sample
  bool tape = false;           // a camcorder: the source is its tape, driven over AV/C
  double clockRate = 0;        // > 0: the camcorder's own clock, running that many times real time
  std::shared_ptr<SimulatedTvCard> tvCard;  // a TV card's crossbars and tuner (SimulatedTvCard.h)
  bool encoder = false;                     // an MPEG-2 encoder with its property set
  std::string encoderStreams[3];            // its program streams by size index
};

std::mutex g_encoderLogLock;
std::vector<SimulatedEncoderWrite> g_encoderLog;

// The encoder's state as its property set programs it.
struct EncoderState {
  std::mutex lock;
  uint32_t kind = 10;
  uint32_t sizeIndex = 0;
  uint32_t sampleIndex = 1;
  uint32_t bitRate = 6000000;
  uint32_t gop[2] = {15, 3};
  BYTE mode = 0;
};

// A missing file, section or key gives the fallback. Values are cut to 1023 characters, the buffer
// less its terminating zero.
std::string ReadText(const std::string& file, const char* key, const char* fallback = "") {
  char buffer[1024] = {};
  GetPrivateProfileString("Device", key, fallback, buffer, sizeof buffer, file.c_str());
  return buffer;
}

GUID CategoryOf(const std::string& name) {
  if (name == "audio") return CLSID_AudioInputDeviceCategory;
  if (name == "crossbar") return AM_KSCATEGORY_CROSSBAR;
  if (name == "tuner") return KSCATEGORY_BDA_NETWORK_TUNER;
  if (name == "capture") return KSCATEGORY_CAPTURE;
  return CLSID_VideoInputDeviceCategory;
}

// The media type of "major/sub" with its format block.
JxMediaType MediaTypeOf(const SimulatedDescription& d, LONG* sampleSize) {
  // Without a slash the whole text is the major type and the subtype is empty, which then falls to
  // the defaults: YUY2 for pictures, a transport stream for "stream".
  const std::string major = d.media.substr(0, d.media.find('/'));
  const std::string sub = d.media.find('/') == std::string::npos ? "" : d.media.substr(d.media.find('/') + 1);
  if (major == "audio") {
    JxMediaType type(MEDIATYPE_Audio, MEDIASUBTYPE_PCM, FORMAT_WaveFormatEx);
    WAVEFORMATEX wave{};
    wave.wFormatTag = 1;
    wave.nChannels = 2;
    wave.nSamplesPerSec = 48000;
    wave.wBitsPerSample = 16;
    // Two channels of two bytes make a block of 4 bytes, and 48000 blocks make 192000 bytes a
    // second. At a frame rate of 25 one sample then holds 7680 bytes, which is 40 ms of sound.
    wave.nBlockAlign = 4;
    wave.nAvgBytesPerSec = 192000;
    type.SetFormat(&wave, sizeof wave);
    *sampleSize = static_cast<LONG>(192000 / std::max(1.0, d.frameRate));
    return type;
  }
  if (major == "stream") {
    JxMediaType type(MEDIATYPE_Stream, sub == "mpeg2ps" ? MEDIASUBTYPE_MPEG2_PROGRAM : MEDIASUBTYPE_MPEG2_TRANSPORT);
    *sampleSize = 188 * 64;
    return type;
  }
  const bool dv = sub == "dvsd" || sub == "dvhd" || sub == "dvsl";
  GUID subtype = MEDIASUBTYPE_YUY2;
  WORD bits = 16;
  if (sub == "dvsd") subtype = MEDIASUBTYPE_dvsd;
  else if (sub == "dvhd") subtype = MEDIASUBTYPE_dvhd;
  else if (sub == "dvsl") subtype = MEDIASUBTYPE_dvsl;
  else if (sub == "rgb24") subtype = MEDIASUBTYPE_RGB24, bits = 24;
  else if (sub == "rgb32") subtype = MEDIASUBTYPE_RGB32, bits = 32;
  else if (sub == "mpeg2") subtype = MEDIASUBTYPE_MPEG2_VIDEO;
  JxMediaType type(major == "interleaved" ? MEDIATYPE_Interleaved : MEDIATYPE_Video, subtype,
                   dv ? FORMAT_DvInfo : FORMAT_VideoInfo);
  if (dv) {
    // A DV frame: 144000 bytes at 25 frames, 120000 at 29.97.
    *sampleSize = d.frameRate < 26.0 ? 144000 : 120000;
  } else {
    VIDEOINFOHEADER info{};
    // The max keeps a rate of 0 from being a divisor; 25 frames a second give 400000 units of 100
    // ns.
    info.AvgTimePerFrame = static_cast<REFERENCE_TIME>(10000000.0 / std::max(1.0, d.frameRate));
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = d.width;
    info.bmiHeader.biHeight = d.height;
    info.bmiHeader.biBitCount = bits;
    // Each row is rounded up to a multiple of four bytes, as bitmap rows are: 720 pixels of 16
    // bits take 1440 bytes, and 576 rows 829440.
    info.bmiHeader.biSizeImage = static_cast<DWORD>(((d.width * bits + 31) / 32) * 4 * d.height);
    type.SetFormat(&info, sizeof info);
    *sampleSize = static_cast<LONG>(info.bmiHeader.biSizeImage);
  }
  type.Get().lSampleSize = static_cast<ULONG>(*sampleSize);
  return type;
}

// The device's filter: one capture pin that plays the source file, one
// sample per frame interval of the graph's time, while the graph runs.
class CSimulatedDeviceFilter : public CJxBaseFilter {
 public:
  explicit CSimulatedDeviceFilter(const SimulatedDescription& d)
      : CJxBaseFilter(CLSID_JxSimulatedDevice), d_(d), config_(this, &formats_), previewConfig_(this, &previewFormats_),
        decoder_(this), properties_(this), clock_(this) {
    if (d_.tape) {
      LONG frameSize = 0;
      MediaTypeOf(d_, &frameSize);
      std::error_code ec;
      // The length of the file gives the length of the tape: 14400000 bytes in frames of 144000
      // are 100 frames. A file that cannot be measured makes a tape of 0 frames.
      const auto bytes = std::filesystem::file_size(d_.source, ec);
      tape_ = std::make_shared<CVirtualTape>(ec || frameSize <= 0 ? 0 : static_cast<int64_t>(bytes) / frameSize,
                                             d_.frameRate < 26.0);
      // Holds the tape by a raw pointer, so tape_ has to outlive it; tape_ is declared first and
      // is therefore destroyed later.
      tapeInterfaces_ = std::make_unique<CAvcTapeInterfaces>(static_cast<IBaseFilter*>(this), tape_.get());
      SetCurrentVirtualTape(tape_);
    }
    output_ = AddPin(PINDIR_OUTPUT, u"Capture");
    output_->SetCategory(PIN_CATEGORY_CAPTURE);
    // The camcorder's DV input: what the bus brings is recorded when the
    // transport records.
    if (d_.tape) dvIn_ = AddPin(PINDIR_INPUT, u"DV In");
    ReadFormats(d_.formats, &formats_);
    // Without a format list current_ stays empty, which FillBlack uses to tell the two cases
    // apart. With a list, its first entry is the format at the start.
    if (formats_.empty()) {
      output_->AddMediaType(MediaTypeOf(d_, &sampleSize_));
    } else {
      current_ = formats_[0].type;
      output_->AddMediaType(current_);
      sampleSize_ = static_cast<LONG>(current_.Get().lSampleSize);
    }
    standard_ = d_.standard;
    if (!d_.previewFormats.empty()) {
      ReadFormats(d_.previewFormats, &previewFormats_);
      preview_ = AddPin(PINDIR_OUTPUT, u"Preview");
      preview_->SetCategory(PIN_CATEGORY_PREVIEW);
      for (const Format& f : previewFormats_) preview_->AddMediaType(f.type);
    }
    if (d_.audioPin) {
      CJxPin* sound = AddPin(PINDIR_OUTPUT, u"Audio");
      sound->SetCategory(KSCATEGORY_AUDIO);
      SimulatedDescription a = d_;
      a.media = "audio/pcm";
      LONG size = 0;
      sound->AddMediaType(MediaTypeOf(a, &size));
    }
  }
  HRESULT Run(REFERENCE_TIME start) override {
    // Stored before the base class runs, because the worker that OnStateChange starts compares the
    // clock with it.
    start_ = start;
    return CJxBaseFilter::Run(start);
  }
  HRESULT QueryPinInterface(CJxPin* pin, REFIID riid, void** object) override {
    if (pin == output_ && riid == IID_IAMStreamConfig && !formats_.empty()) {
      *object = static_cast<IAMStreamConfig*>(&config_);
      AddRef();
      return S_OK;
    }
    if (pin == preview_ && preview_ && riid == IID_IAMStreamConfig) {
      *object = static_cast<IAMStreamConfig*>(&previewConfig_);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // Destroying a joinable std::thread terminates the program, and the worker uses the filter's
  // members, so it has to end first.
  ~CSimulatedDeviceFilter() override { StopStreaming(); }
  bool CheckMediaType(CJxPin* pin, const AM_MEDIA_TYPE& type) override {
    // The DV input takes dvsd frames both as interleaved and as plain video; types for other pins
    // are judged by the base class.
    if (pin == dvIn_)
      return (type.majortype == MEDIATYPE_Interleaved || type.majortype == MEDIATYPE_Video) &&
             type.subtype == MEDIASUBTYPE_dvsd;
    return CJxBaseFilter::CheckMediaType(pin, type);
  }
  // Records one frame from the DV input. The tape decides whether and where the frame goes, and a
  // frame that is not recorded still returns S_OK, so that the sender carries on.
  HRESULT ReceiveSample(CJxPin* pin, IMediaSample* sample) override {
    if (pin != dvIn_ || !tape_) return S_OK;
    // A camcorder that was unplugged takes nothing more; the graph hears of
    // it once.
    if (!tape_->Connected()) {
      // exchange returns the old value, so the first call after the loss sends the event and later
      // ones skip it.
      if (!lostReported_.exchange(true))
        NotifyEvent(EC_DEVICE_LOST, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this)), 0);
      return VFW_E_NOT_CONNECTED;
    }
    BYTE* data = nullptr;
    if (FAILED(sample->GetPointer(&data)) || !data) return E_POINTER;
    const LONG size = sample->GetActualDataLength();
    REFERENCE_TIME start = 0, end = 0;
    sample->GetTime(&start, &end);
    const int64_t at = tape_->ReceiveFrame(data, static_cast<size_t>(std::max<LONG>(0, size)), start);
    // A negative place means that there is nothing to record. A frame of another size is dropped
    // too, since places in the file are multiples of the frame size.
    if (at < 0 || size != sampleSize_) return S_OK;
    std::lock_guard<std::mutex> guard(tapeFileLock_);
    // Opening for reading and writing keeps the file's content, where writing alone would truncate
    // it. Frame 10 of 144000 bytes goes to byte 1440000.
    std::fstream out(d_.source, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(at) * sampleSize_);
    out.write(reinterpret_cast<const char*>(data), size);
    return out ? S_OK : E_FAIL;
  }
  void OnStateChange(FILTER_STATE before, FILTER_STATE now) override {
    // Streaming follows the running state alone: a paused filter delivers nothing, and leaving
    // Running for pause or stop ends the worker.
    if (now == State_Running) StartStreaming();
    else if (before == State_Running) StopStreaming();
  }

 private:
  void StartStreaming() {
    // Ends a worker that is still there, since assigning to a joinable std::thread terminates the
    // program. Clearing stop_ before this join would let the old worker run on.
    StopStreaming();
    {
      std::lock_guard<std::mutex> guard(lock_);
      stop_ = false;
    }
    worker_ = std::thread([this] { Stream(); });
  }
  void StopStreaming() {
    {
      // The flag changes under the lock, or a worker between its check and its wait could miss the
      // notification. The join comes after the lock is released, because the worker needs the lock
      // to see the flag.
      std::lock_guard<std::mutex> guard(lock_);
      stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
  }
  // Waits until the graph's clock reaches the time (stream time, from the
  // run's start); false when the filter stops first. Without a clock the
  // wall clock paces one step.
  bool WaitUntil(IReferenceClock* clock, REFERENCE_TIME due, std::chrono::microseconds step) {
    std::unique_lock<std::mutex> guard(lock_);
    // wait_for returns the predicate's value, true for a stop and false when the step has passed,
    // hence the negation.
    if (!clock) return !wake_.wait_for(guard, step, [this] { return stop_; });
    for (;;) {
      // A stop comes first: a stream that fell behind its clock (a slow
      // consumer, a loaded machine) would otherwise never look at it.
      if (stop_) return false;
      REFERENCE_TIME now = 0;
      clock->GetTime(&now);
      if (now - start_.load() >= due) return true;
      // The graph's clock may run at another speed than the machine, as the camcorder's own can,
      // so it is asked again every 2 ms instead of working out one long wait.
      if (wake_.wait_for(guard, std::chrono::milliseconds(2), [this] { return stop_; })) return false;
    }
  }
  // The camcorder: each frame time the tape's transport decides whether a
  // frame comes and which.
  void StreamTape(IReferenceClock* clock) {
    std::ifstream in(d_.source, std::ios::binary);
    const auto interval = std::chrono::microseconds(static_cast<int64_t>(1e6 / std::max(1.0, d_.frameRate)));
    const REFERENCE_TIME step = static_cast<REFERENCE_TIME>(1e7 / std::max(1.0, d_.frameRate));
    REFERENCE_TIME time = 0;
    for (int32_t ticks = 0;; ++ticks) {
      if (ticks > 0 && !WaitUntil(clock, time, interval)) return;
      REFERENCE_TIME end = time + step;
      // Asked once for each frame time, also when no frame results, so that the tape moves along
      // with the graph's time.
      const int64_t frame = tape_->Tick();
      if (frame >= 0) {
        // delivered_ is not reset when a run starts, so the count goes on over several runs and a
        // stop in between does not put off the unplugging. Stream, by contrast, counts afresh in
        // each run.
        if (d_.loseAfterFrames > 0 && delivered_ == d_.loseAfterFrames) {
          tape_->Disconnect();
          NotifyEvent(EC_DEVICE_LOST, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this)), 0);
          return;
        }
        JxComPtr<IMediaSample> sample;
        sample.Attach(new CJxMediaSample(sampleSize_));
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        // A read past the end of the file leaves the stream in a failed state, in which the next
        // seek would do nothing.
        in.clear();
        in.seekg(static_cast<std::streamoff>(frame) * sampleSize_);
        in.read(reinterpret_cast<char*>(data), sampleSize_);
        if (in.gcount() == sampleSize_) {
          ++delivered_;
          sample->SetActualDataLength(sampleSize_);
          // A tape frame is stamped with its place on the tape.
          REFERENCE_TIME tapeStart = frame * step, tapeEnd = tapeStart + step;
          // At 25 frames a second frame 100 starts at 40000000, 4 seconds into the tape, whatever
          // the stream time is.
          sample->SetTime(&tapeStart, &tapeEnd);
          output_->Deliver(sample.Get());
        }
      }
      time = end;
    }
  }
  // The size index is what a caller wrote and is capped at 2, the last of the three streams. A
  // size without a stream of its own plays the source.
  std::string EncoderFeed() {
    std::lock_guard<std::mutex> guard(encoder_.lock);
    const std::string& stream = d_.encoderStreams[std::min<uint32_t>(encoder_.sizeIndex, 2)];
    return stream.empty() ? d_.source : stream;
  }
  // The bytes that the bit rate yields in one frame time, but at least 2048: 6000000 bits a second
  // at 25 frames are 30000 bytes.
  LONG EncoderPieceSize() {
    std::lock_guard<std::mutex> guard(encoder_.lock);
    return std::max<LONG>(2048, static_cast<LONG>(encoder_.bitRate / 8 / std::max(1.0, d_.frameRate)));
  }
  // The encoder's property set: what is written is logged and kept, what is
  // read comes from what was kept.
  class Properties : public IKsPropertySet {
   public:
    explicit Properties(CSimulatedDeviceFilter* f) : f_(f) {}
    HRESULT QueryInterface(REFIID riid, void** object) override { return f_->QueryInterface(riid, object); }
    ULONG AddRef() override { return f_->AddRef(); }
    ULONG Release() override { return f_->Release(); }
    // Takes the value from data, or from instance when there is no data. A write is logged after
    // its value has been kept, so an unsupported property or a bit rate record that is too short
    // leaves no entry in the log.
    HRESULT Set(REFGUID set, DWORD id, void* instance, DWORD instanceSize, void* data, DWORD dataSize) override {
      if (!(set == PROPSETID_Mpeg2HwEncoder)) return E_PROP_SET_UNSUPPORTED;
      const BYTE* bytes = static_cast<const BYTE*>(data ? data : instance);
      const DWORD size = data ? dataSize : instanceSize;
      if (!bytes) return E_POINTER;
      EncoderState& e = f_->encoder_;
      {
        std::lock_guard<std::mutex> guard(e.lock);
        // Reads 32 bits at a byte offset and gives 0 when the buffer ends before them, so a short
        // write sets 0 instead of failing. memcpy is used because the caller's buffer need not be
        // aligned.
        auto word = [&](DWORD at) {
          uint32_t value = 0;
          if (size >= at + 4) std::memcpy(&value, bytes + at, 4);
          return value;
        };
        switch (id) {
          case kEncoderPropertyStreamKind: e.kind = word(0); break;
          case kEncoderPropertyBitRate:
            if (size < 6) return E_INVALIDARG;
            // The rate is a 16-bit count of units at offset 4, low byte first: 70 17 (hex) is 6000
            // units.
            e.bitRate = static_cast<uint32_t>(bytes[4] | (bytes[5] << 8)) * kEncoderBitRateUnit;
            break;
          case kEncoderPropertySizeIndex: e.sizeIndex = word(0); break;
          case kEncoderPropertyMode: e.mode = size ? bytes[0] : 0; break;
          case kEncoderPropertyGop: e.gop[0] = word(0), e.gop[1] = word(4); break;
          case kEncoderPropertySampleRate: e.sampleIndex = word(0); break;
          default: return E_PROP_ID_UNSUPPORTED;
        }
      }
      SimulatedEncoderWrite write;
      write.property = id;
      write.data.assign(bytes, bytes + size);
      write.settings = EncoderPropertyToV4l2(id, bytes, size, (f_->standard_.load() & 0x7) != 0);
      // Taken after the encoder's lock has been released, so this method does not hold the two
      // locks together.
      std::lock_guard<std::mutex> guard(g_encoderLogLock);
      g_encoderLog.push_back(std::move(write));
      return S_OK;
    }
    HRESULT Get(REFGUID set, DWORD id, void* instance, DWORD instanceSize, void* data, DWORD dataSize,
                DWORD* returned) override {
      if (!(set == PROPSETID_Mpeg2HwEncoder)) return E_PROP_SET_UNSUPPORTED;
      EncoderState& e = f_->encoder_;
      std::lock_guard<std::mutex> guard(e.lock);
      if (id == kEncoderPropertyBitRate) {
        // The record goes into the instance buffer the caller also reads.
        BYTE* record = static_cast<BYTE*>(instance && instanceSize >= kEncoderBitRateRecordSize ? instance : data);
        // The caller's instance buffer serves as the record when it is large enough, otherwise the
        // data buffer does. room follows that choice, so that clearing and writing stay inside the
        // buffer that was taken.
        const DWORD room = record == instance ? instanceSize : dataSize;
        if (!record || room < 6) return E_INVALIDARG;
        const uint32_t units = e.bitRate / kEncoderBitRateUnit;
        std::memset(record, 0, room);
        record[4] = static_cast<BYTE>(units & 0xFF);
        record[5] = static_cast<BYTE>(units >> 8);
        if (room >= kEncoderBitRateRecordSize) std::memcpy(record + 6, &units, 4);
        if (returned) *returned = std::min<DWORD>(room, dataSize);
        return S_OK;
      }
      uint32_t value = 0;
      switch (id) {
        case kEncoderPropertyStreamKind: value = e.kind; break;
        case kEncoderPropertySizeIndex: value = e.sizeIndex; break;
        case kEncoderPropertySampleRate: value = e.sampleIndex; break;
        // The mode and gop values are kept by Set but cannot be read back; their ids end here.
        default: return E_PROP_ID_UNSUPPORTED;
      }
      if (!data || dataSize < 4) return E_INVALIDARG;
      std::memcpy(data, &value, 4);
      if (returned) *returned = 4;
      return S_OK;
    }
    HRESULT QuerySupported(REFGUID set, DWORD, DWORD* support) override {
      if (support) *support = set == PROPSETID_Mpeg2HwEncoder ? 3 : 0;
      return set == PROPSETID_Mpeg2HwEncoder ? S_OK : E_PROP_SET_UNSUPPORTED;
    }

   private:
    CSimulatedDeviceFilter* f_;
  };

  // A picture of no signal: black (YUY2 black; zeros for other formats).
  std::streamsize FillBlack(BYTE* data) const {
    // An empty current_ means that there was no format list, so the description's media text tells
    // the format.
    const bool yuy2 = current_.Get().majortype == GUID_NULL ? d_.media == "video/yuy2"
                                                            : current_.Get().subtype == MEDIASUBTYPE_YUY2;
    // In YUY2 the even bytes are luma and the odd ones chroma, and 16 with 128 is black there; RGB
    // black is 0.
    for (LONG i = 0; i < sampleSize_; ++i) data[i] = yuy2 ? (i % 2 == 0 ? 16 : 128) : 0;
    return sampleSize_;
  }
  void Stream() {
    JxComPtr<IReferenceClock> clock;
    GetSyncSource(clock.Receive());
    if (tape_) return StreamTape(clock.Get());
    // A TV card's pictures come from what its crossbar and tuner receive.
    // An encoder's stream is the one of its picture size, in pieces of its
    // bit rate.
    std::string feed = d_.encoder ? EncoderFeed() : SimulatedTvCardFeed(d_.tvCard, d_.source);
    // Worked out once for each run, so a bit rate written while the graph runs takes effect with
    // the next run.
    const LONG pieceSize = d_.encoder ? EncoderPieceSize() : sampleSize_;
    std::ifstream in(feed, std::ios::binary);
    // A sound device whose own clock runs off its nominal rate delivers its
    // samples that much sooner or later.
    const bool sound = d_.media.rfind("audio", 0) == 0;
    // A sound sample holds sampleSize_ / 4 blocks. A true rate of 48048 over samples of 1920
    // blocks gives 25.025 samples a second instead of 25, and both the pace and the time stamps
    // follow it.
    const double deliveryRate =
        sound && d_.actualRate > 0 ? d_.actualRate / (static_cast<double>(sampleSize_) / 4.0) : d_.frameRate;
    const auto interval = std::chrono::microseconds(static_cast<int64_t>(1e6 / std::max(1.0, deliveryRate)));
    // Adding 0.5 rounds to the nearest unit: 0.04 seconds become 400000. A first sample at time 0
    // goes out without waiting.
    REFERENCE_TIME time = static_cast<REFERENCE_TIME>(std::max(0.0, d_.startLate) * 1e7 + 0.5);
    const REFERENCE_TIME step = static_cast<REFERENCE_TIME>(1e7 / std::max(1.0, deliveryRate));
    for (int32_t frames = 0;; ++frames) {
      if ((frames > 0 || time > 0) && !WaitUntil(clock.Get(), time, interval)) return;
      // Checked before the sample is made, so a value of 10 lets frames 0 to 9 through. No end of
      // stream is sent, because the device is gone and has not come to its end.
      if (d_.loseAfterFrames > 0 && frames == d_.loseAfterFrames) {
        // Unplugged: the graph learns it from the device-lost event, which
        // names this filter and 0 for "removed".
        NotifyEvent(EC_DEVICE_LOST, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this)), 0);
        return;
      }
      JxComPtr<IMediaSample> sample;
      sample.Attach(new CJxMediaSample(pieceSize));
      BYTE* data = nullptr;
      sample->GetPointer(&data);
      if (d_.tvCard) {
        const std::string now = SimulatedTvCardFeed(d_.tvCard, d_.source);
        // Another feed is another file and plays from its beginning; while the feed stays the
        // same, the position in the file is kept.
        if (now != feed) {
          feed = now;
          in = std::ifstream(feed, std::ios::binary);
        }
      }
      if (!feed.empty()) in.read(reinterpret_cast<char*>(data), pieceSize);
      std::streamsize got = feed.empty() ? FillBlack(data) : in.gcount();
      // A short rest at the end of the file is dropped and replaced by a piece from the beginning.
      // clear has to come before seekg, which does nothing on a stream that has failed.
      if (got < pieceSize && d_.loop && frames > 0) {
        in.clear();
        in.seekg(0);
        in.read(reinterpret_cast<char*>(data), pieceSize);
        got = in.gcount();
      }
      // Without loop a short last piece is still delivered with its true length; the read after it
      // gets 0 bytes, and that ends the stream.
      if (got <= 0) {
        output_->DeliverEndOfStream();
        return;
      }
      sample->SetActualDataLength(static_cast<LONG>(got));
      REFERENCE_TIME end = time + step;
      sample->SetTime(&time, &end);
      time = end;
      output_->Deliver(sample.Get());
    }
  }

  struct Format {
    JxMediaType type;  // at the largest size and the fastest rate
    VIDEO_STREAM_CONFIG_CAPS caps;
  };
  // Appends an entry for each item that parses and passes over the others, so one misspelt item
  // does not cost the rest of the list.
  void ReadFormats(const std::string& list, std::vector<Format>* into) {
    size_t start = 0;
    while (start < list.size()) {
      size_t end = list.find(';', start);
      if (end == std::string::npos) end = list.size();
      const std::string item = list.substr(start, end - start);
      start = end + 1;
      int width = 0, height = 0;
      double low = 0, high = 0;
      char sub[32] = {};
      // The range form has to yield five values and the single form four. A single rate becomes a
      // range of one value. The width 31 in the pattern leaves room for the terminating zero in
      // sub.
      if (std::sscanf(item.c_str(), "%dx%d@%lf-%lf/%31s", &width, &height, &low, &high, sub) != 5) {
        if (std::sscanf(item.c_str(), "%dx%d@%lf/%31s", &width, &height, &low, sub) != 4) continue;
        high = low;
      }
      SimulatedDescription one = d_;
      one.media = std::string("video/") + sub;
      one.width = width;
      one.height = height;
      one.frameRate = high;
      LONG size = 0;
      Format f{MediaTypeOf(one, &size), {}};
      f.caps.guid = FORMAT_VideoInfo;
      f.caps.VideoStandard = static_cast<ULONG>(d_.standards);
      f.caps.InputSize = {width, height};
      f.caps.MinOutputSize = {width, height};
      f.caps.MaxOutputSize = {width, height};
      // The fastest rate gives the shortest interval, so high and low change places: 5 to 25
      // frames a second become 400000 to 2000000 units.
      f.caps.MinFrameInterval = static_cast<LONGLONG>(10000000.0 / high + 0.5);
      f.caps.MaxFrameInterval = static_cast<LONGLONG>(10000000.0 / low + 0.5);
      into->push_back(f);
    }
  }
  // Accepted when a listed format of the subtype covers its size and rate.
  HRESULT SetCurrentFormat(const AM_MEDIA_TYPE* type) {
    if (!type) return E_POINTER;
    // The worker reads sampleSize_ and current_ without a lock, so they must not change while it
    // may be running.
    if (State() != State_Stopped) return VFW_E_NOT_STOPPED;
    if (!(type->formattype == FORMAT_VideoInfo) || type->cbFormat < sizeof(VIDEOINFOHEADER) || !type->pbFormat)
      return VFW_E_TYPE_NOT_ACCEPTED;
    const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(type->pbFormat);
    for (const Format& f : formats_) {
      if (!(f.type.Get().subtype == type->subtype)) continue;
      // The size has to match exactly. The sign of the height is ignored, since a negative height
      // just means that the rows run from top to bottom.
      if (info->bmiHeader.biWidth != f.caps.MaxOutputSize.cx ||
          std::abs(info->bmiHeader.biHeight) != f.caps.MaxOutputSize.cy)
        continue;
      if (info->AvgTimePerFrame < f.caps.MinFrameInterval || info->AvgTimePerFrame > f.caps.MaxFrameInterval) continue;
      current_ = JxMediaType(*type);
      output_->ClearMediaTypes();
      output_->AddMediaType(current_);
      sampleSize_ = static_cast<LONG>(reinterpret_cast<const VIDEOINFOHEADER*>(current_.Get().pbFormat)
                                          ->bmiHeader.biSizeImage);
      return S_OK;
    }
    return VFW_E_TYPE_NOT_ACCEPTED;
  }
  // One class serves both pins, and the list it points to tells it which pin it stands for. The
  // capture pin's format can be set, the preview pin's cannot.
  class Config : public IAMStreamConfig {
   public:
    Config(CSimulatedDeviceFilter* f, const std::vector<Format>* formats) : f_(f), formats_(formats) {}
    HRESULT QueryInterface(REFIID riid, void** object) override {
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
    HRESULT SetFormat(const AM_MEDIA_TYPE* type) override {
      return formats_ == &f_->formats_ ? f_->SetCurrentFormat(type) : E_NOTIMPL;
    }
    // The caller gets a media type of its own to free. The capture pin reports the current format,
    // the preview pin the first of its list.
    HRESULT GetFormat(AM_MEDIA_TYPE** type) override {
      if (!type) return E_POINTER;
      *type = CreateMediaType(formats_ == &f_->formats_ ? &f_->current_.Get() : &(*formats_)[0].type.Get());
      return *type ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT GetNumberOfCapabilities(int* count, int* size) override {
      if (!count || !size) return E_POINTER;
      *count = static_cast<int>(formats_->size());
      *size = sizeof(VIDEO_STREAM_CONFIG_CAPS);
      return S_OK;
    }
    // caps has to have room for a whole VIDEO_STREAM_CONFIG_CAPS, the size that
    // GetNumberOfCapabilities reports. An index outside the list gives S_FALSE and leaves both
    // outputs untouched.
    HRESULT GetStreamCaps(int index, AM_MEDIA_TYPE** type, BYTE* caps) override {
      if (!type || !caps) return E_POINTER;
      if (index < 0 || index >= static_cast<int>(formats_->size())) return S_FALSE;
      *type = CreateMediaType(&(*formats_)[index].type.Get());
      std::memcpy(caps, &(*formats_)[index].caps, sizeof(VIDEO_STREAM_CONFIG_CAPS));
      return S_OK;
    }

   private:
    CSimulatedDeviceFilter* f_;
    const std::vector<Format>* formats_;
  };
  class Decoder : public IAMAnalogVideoDecoder {
   public:
    explicit Decoder(CSimulatedDeviceFilter* f) : f_(f) {}
    HRESULT QueryInterface(REFIID riid, void** object) override { return f_->QueryInterface(riid, object); }
    ULONG AddRef() override { return f_->AddRef(); }
    ULONG Release() override { return f_->Release(); }
    HRESULT get_AvailableTVFormats(LONG* standards) override {
      if (!standards) return E_POINTER;
      *standards = f_->d_.standards;
      return S_OK;
    }
    HRESULT put_TVFormat(LONG standard) override {
      // One bit in common with the decoder's mask is enough; 0 is refused.
      if (!(standard & f_->d_.standards)) return E_INVALIDARG;
      f_->standard_ = standard;
      return S_OK;
    }
    HRESULT get_TVFormat(LONG* standard) override {
      if (!standard) return E_POINTER;
      *standard = f_->standard_;
      return S_OK;
    }

   private:
    CSimulatedDeviceFilter* f_;
  };

  // The camcorder's clock: the machine's steady time, sped up by the rate.
  class DeviceClock : public IReferenceClock {
   public:
    DeviceClock(CSimulatedDeviceFilter* f) : f_(f) {}
    HRESULT QueryInterface(REFIID riid, void** object) override { return f_->QueryInterface(riid, object); }
    ULONG AddRef() override { return f_->AddRef(); }
    ULONG Release() override { return f_->Release(); }
    HRESULT GetTime(REFERENCE_TIME* time) override {
      if (!time) return E_POINTER;
      // The steady clock is used because setting the system time does not make it jump, and a
      // graph's clock must not go back. 10 seconds of it at a rate of 1.5 read 150000000 units,
      // which is 15 seconds.
      const auto since = std::chrono::steady_clock::now().time_since_epoch();
      const double units = static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count()) / 100.0;
      *time = static_cast<REFERENCE_TIME>(units * f_->d_.clockRate);
      return S_OK;
    }

   private:
    CSimulatedDeviceFilter* f_;
  };

 protected:
  // Each interface is offered just when the description has the part behind it. A failed tape
  // query has already set *object to null, which does no harm because the later cases set it
  // again.
  HRESULT QueryOther(REFIID riid, void** object) override {
    if (tapeInterfaces_ && tapeInterfaces_->QueryTapeInterface(riid, object) == S_OK) return S_OK;
    if (riid == IID_IJxUpstreamFilters && d_.tvCard) {
      // Asked for at the first request and then kept, so that later requests reach the same
      // object.
      if (!tvCardFilters_) GetSimulatedTvCardUpstream(d_.tvCard, tvCardFilters_.ReceiveVoid());
      if (tvCardFilters_) return tvCardFilters_->QueryInterface(riid, object);
    }
    if (riid == IID_IKsPropertySet && d_.encoder) {
      *object = static_cast<IKsPropertySet*>(&properties_);
      AddRef();
      return S_OK;
    }
    if (riid == IID_IReferenceClock && d_.tape && d_.clockRate > 0) {
      *object = static_cast<IReferenceClock*>(&clock_);
      AddRef();
      return S_OK;
    }
    if (riid == IID_IAMAnalogVideoDecoder && d_.standards != 0) {
      *object = static_cast<IAMAnalogVideoDecoder*>(&decoder_);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }

 private:
  SimulatedDescription d_;
  std::vector<Format> formats_;
  std::vector<Format> previewFormats_;
  JxMediaType current_;
  // Atomic because the decoder's caller writes it while Properties::Set may read it on another
  // thread.
  std::atomic<LONG> standard_{0};
  std::atomic<REFERENCE_TIME> start_{0};
  Config config_;
  Config previewConfig_;
  Decoder decoder_;
  Properties properties_;
  EncoderState encoder_;
  DeviceClock clock_;
  JxComPtr<IJxUpstreamFilters> tvCardFilters_;
  CJxPin* output_ = nullptr;
  CJxPin* preview_ = nullptr;
  CJxPin* dvIn_ = nullptr;
  std::mutex tapeFileLock_;
  std::shared_ptr<CVirtualTape> tape_;
  std::unique_ptr<CAvcTapeInterfaces> tapeInterfaces_;
  LONG sampleSize_ = 0;
  std::mutex lock_;
  std::condition_variable wake_;
  bool stop_ = false;
  int32_t delivered_ = 0;
  std::atomic<bool> lostReported_{false};
  std::thread worker_;
};

void AddSimulatedDevices(std::vector<JxCaptureDevice>* devices) {
  // The folder is read on each call, so a changed INI file counts from the next enumeration.
  for (JxCaptureDevice& device : ReadSimulatedDevices()) devices->push_back(std::move(device));
}

}  // namespace

// An unset or empty variable gives no devices. An INI file that cannot make a device is passed
// over, and the others still count.
std::vector<JxCaptureDevice> ReadSimulatedDevices() {
  std::vector<JxCaptureDevice> devices;
  const char* folder = std::getenv(kDeviceSimulationVariable);
  if (!folder || !*folder) return devices;
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().extension() == ".ini") files.push_back(entry.path());
  // A directory is listed in no fixed order; sorting gives the same order of devices on each call.
  std::sort(files.begin(), files.end());
  for (const std::filesystem::path& path : files) {
    const std::string file = path.string();
    if (ReadText(file, "Category") == "dvb") {
      // A DVB receiver: its tuner and receiver component over the
      // transport-stream tuner the INI describes.
      if (!SharedSimulatedDvbTuner(file)) continue;
      AppendDvbDevices(&devices, ReadText(file, "FriendlyName", path.stem().string().c_str()), path.stem().string(),
                       file, [file] { return std::shared_ptr<DvbFrontend>(SharedSimulatedDvbTuner(file)); });
      continue;
    }
    SimulatedDescription d;
    const std::string source = ReadText(file, "Source");
    d.source = (std::filesystem::path(folder) / source).string();
    // A device is fed by a real file: without one there is no device.
    if (source.empty() || !std::filesystem::is_regular_file(d.source, ec)) continue;
    d.media = ReadText(file, "Media", "video/yuy2");
    d.width = GetPrivateProfileInt("Device", "Width", 720, file.c_str());
    d.height = GetPrivateProfileInt("Device", "Height", 576, file.c_str());
    d.frameRate = std::atof(ReadText(file, "FrameRate", "25").c_str());
    d.loop = GetPrivateProfileInt("Device", "Loop", 0, file.c_str()) != 0;
    d.actualRate = std::atof(ReadText(file, "ActualRate", "0").c_str());
    d.formats = ReadText(file, "Formats");
    d.previewFormats = ReadText(file, "PreviewFormats");
    d.standards = static_cast<LONG>(std::strtol(ReadText(file, "Standards", "0").c_str(), nullptr, 0));
    d.standard = static_cast<LONG>(std::strtol(ReadText(file, "Standard", "0").c_str(), nullptr, 0));
    d.audioPin = GetPrivateProfileInt("Device", "AudioPin", 0, file.c_str()) != 0;
    d.loseAfterFrames = GetPrivateProfileInt("Device", "LoseAfterFrames", 0, file.c_str());
    d.startLate = std::atof(ReadText(file, "StartLate", "0").c_str());
    d.tvCard = ReadSimulatedTvCard(file);
    d.tape = GetPrivateProfileInt("Device", "Tape", 0, file.c_str()) != 0;
    d.encoder = GetPrivateProfileInt("Device", "Encoder", 0, file.c_str()) != 0;
    for (int i = 0; i < 3; ++i) {
      const std::string stream = ReadText(file, ("Stream" + std::to_string(i)).c_str());
      if (!stream.empty()) d.encoderStreams[i] = (std::filesystem::path(folder) / stream).string();
    }
    d.clockRate = std::atof(ReadText(file, "ClockRate", "0").c_str());
    UdevRecord udev;
    // The default is the INI file's own path, which differs for each file and so keeps devices
    // without a SysPath apart.
    udev.sysPath = ReadText(file, "SysPath", file.c_str());
    udev.bus = ReadText(file, "Bus", "usb");
    udev.subsystem = ReadText(file, "Subsystem", "video4linux");
    udev.vendorId = ReadText(file, "Vendor", "0000");
    udev.modelId = ReadText(file, "Product", "0000");
    udev.interfaceNumber = ReadText(file, "Interface");
    udev.pciSubsystem = ReadText(file, "PciSubsystem");
    udev.specifierId = ReadText(file, "Specifier");
    udev.version = ReadText(file, "Version");
    JxCaptureDevice device;
    device.category = CategoryOf(ReadText(file, "Category", "video"));
    device.friendlyName = ReadText(file, "FriendlyName", path.stem().string().c_str());
    device.displayName = ReadText(file, "DisplayName");
    if (device.displayName.empty())
      device.displayName = DeviceDisplayName(udev, "{65e8773d-8f56-11d0-a3b9-00a0c9223196}");
    device.properties = UdevProperties(udev);
    // substr throws for a start past the end, so for a display name shorter than 12 characters its
    // own length is taken, which gives an empty path.
    device.properties.emplace_back("DevicePath", device.displayName.substr(std::min<size_t>(12, device.displayName.size())));
    device.properties.emplace_back("DeviceInstance", DeviceInstanceOf(udev));
    // The driver's own words, as udev and the device node give them.
    for (const auto& [key, property] : {std::pair<const char*, const char*>{"DriverProvider", "ID_VENDOR_FROM_DATABASE"},
                                        {"DriverDesc", "ID_V4L_PRODUCT"},
                                        {"DriverVersion", "ID_REVISION"},
                                        {"DriverDate", "ID_DATE"},
                                        {"DevName", "DEVNAME"}}) {
      const std::string value = ReadText(file, key);
      if (!value.empty()) device.properties.emplace_back(property, value);
    }
    if (GetPrivateProfileInt("Device", "Alsa", 0, file.c_str()) != 0) {
      // The real sound capture filter on an ALSA file PCM that reads the
      // source (raw 16-bit samples) and records into nothing.
      if (d.source.find_first_of("\"\\") != std::string::npos) continue;
      AlsaCaptureSettings alsa;
      alsa.pcmName = "jxsimulated";
      alsa.configuration = "pcm.jxsimulated { type file slave.pcm { type null } file \"/dev/null\" infile \"" +
                           d.source + "\" format \"raw\" }";
      alsa.channels = static_cast<unsigned>(GetPrivateProfileInt("Device", "Channels", 2, file.c_str()));
      alsa.rate = static_cast<unsigned>(GetPrivateProfileInt("Device", "Rate", 48000, file.c_str()));
      device.createFilter = [alsa](IBaseFilter** filter) { return CreateAlsaCaptureFilter(alsa, filter); };
    } else if (GetPrivateProfileInt("Device", "V4l2", 0, file.c_str()) != 0) {
      // The real picture capture filter on a simulated Video4Linux node.
      SimulatedV4l2Description node;
      node.card = device.friendlyName;
      node.formats = d.formats;
      node.source = d.source;
      node.analogStandards = d.standards;
      node.loseAfterFrames = d.loseAfterFrames;
      node.inputs = ReadText(file, "Inputs");
      node.audioInputs = ReadText(file, "AudioInputs");
      node.stations = ReadText(file, "Stations");
      node.skipFrames = ReadText(file, "SkipFrames");
      node.controls = ReadText(file, "Controls");
      device.createFilter = [node](IBaseFilter** filter) {
        return CreateV4l2CaptureFilter([node] { return OpenSimulatedV4l2Node(node); }, filter);
      };
    } else {
      // Each call makes a filter with its own worker and its own position in the file. The copies
      // of d share the TV card, so the filters of one device see the same crossbar and tuner.
      device.createFilter = [d](IBaseFilter** filter) {
        if (!filter) return E_POINTER;
        *filter = new CSimulatedDeviceFilter(d);
        return S_OK;
      };
    }
    devices.push_back(std::move(device));
  }
  return devices;
}

std::vector<SimulatedEncoderWrite> SimulatedEncoderWrites() {
  // The list is copied under the lock, so the caller's copy does not change while filters go on
  // writing.
  std::lock_guard<std::mutex> guard(g_encoderLogLock);
  return g_encoderLog;
}

void ClearSimulatedEncoderWrites() {
  std::lock_guard<std::mutex> guard(g_encoderLogLock);
  g_encoderLog.clear();
}

void InstallSimulatedDevices() {
  JxSetCaptureDeviceSource(AddSimulatedDevices);
  InstallSimulatedMixers();
}
