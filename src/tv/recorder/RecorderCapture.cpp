#include "tv/recorder/RecorderCapture.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "capture/dscapturectrl/AnalogTuner.h"
#include "core/log/Logger.h"
#include "platform/media/dshow/DeviceEnumerator.h"
#include "export/vidx_MPEGMux/DVBRingBuffer.h"
#include "export/vidx_MPEGMux/MPEGMuxExport.h"
#include "tv/channels/ChannelMap.h"
#include "tv/epg/RecorderClock.h"

namespace {

constexpr size_t kPacketSize = 188;
constexpr uint8_t kSyncByte = 0x47;

// Function-local statics are constructed at first use, so lock and factory also work when called
// from another file's static initialisation.
std::mutex& FactoryLock() {
  static std::mutex lock;
  return lock;
}

RecorderCaptureFactory& Factory() {
  static RecorderCaptureFactory factory;
  return factory;
}

}  // namespace

// Returns the 33-bit presentation time in 90 kHz units if a video picture's PES header starts in
// this packet, otherwise -1. The caller must supply a full 188-byte packet, as no length is
// passed.
int64_t TsVideoPts(const uint8_t* p) {
  if (p[0] != kSyncByte || !(p[1] & 0x40)) return -1;
  size_t offset = 4;
  const int adaptation = (p[3] >> 4) & 3;
  if (!(adaptation & 1)) return -1;
  // The adaptation field pushes the payload back by its length byte plus its content: with p[4] =
  // 7 the PES header starts at 4 + 1 + 7 = 12.
  if (adaptation & 2) offset += 1 + p[4];
  // The 14 bytes are the 9 fixed bytes of the PES header plus the 5 of the timestamp. The check
  // also catches an adaptation length that points past the packet.
  if (offset + 14 > kPacketSize) return -1;
  const uint8_t* pes = p + offset;
  if (pes[0] != 0 || pes[1] != 0 || pes[2] != 1 || (pes[3] & 0xF0) != 0xE0) return -1;
  if (!(pes[7] & 0x80)) return -1;
  const uint8_t* t = pes + 9;
  // The 33 bits are spread as 3, 8, 7, 8 and 7 with marker bits between them. For example t[2] =
  // 0x05, t[3] = 0xBF, t[4] = 0x21 and zero value bits before them give 65536 + 24448 + 16 =
  // 90000, one second.
  return (static_cast<int64_t>((t[0] >> 1) & 7) << 30) | (static_cast<int64_t>(t[1]) << 22) |
         (static_cast<int64_t>(t[2] >> 1) << 15) | (static_cast<int64_t>(t[3]) << 7) | (t[4] >> 1);
}

namespace {

// The frame of the file at the time, as B, G, R rows.
bool DecodePictureAt(const std::string& path, double seconds, RecorderPicture* out) {
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return false;
  bool done = false;
  AVCodecContext* codec = nullptr;
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  SwsContext* scale = nullptr;
  // The loop runs once. It lets every failure break to the single cleanup below, where the FFmpeg
  // free functions accept pointers that are still null.
  do {
    if (avformat_find_stream_info(format, nullptr) < 0) break;
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) break;
    AVStream* stream = format->streams[index];
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder) break;
    codec = avcodec_alloc_context3(decoder);
    if (!codec || avcodec_parameters_to_context(codec, stream->codecpar) < 0 ||
        avcodec_open2(codec, decoder, nullptr) < 0)
      break;
    const int64_t first = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    // Stream times need not begin at 0. With a time base of 1/90000 and a start of 126000, second
    // 2 becomes 126000 + 180000 = 306000.
    const int64_t target = first + static_cast<int64_t>(seconds / av_q2d(stream->time_base));
    // The seek goes backward because decoding has to begin at a key frame at or before the target.
    // The frames in between are decoded and dropped below.
    av_seek_frame(format, index, target, AVSEEK_FLAG_BACKWARD);
    while (!done && av_read_frame(format, packet) >= 0) {
      if (packet->stream_index == index && avcodec_send_packet(codec, packet) >= 0) {
        while (avcodec_receive_frame(codec, frame) >= 0) {
          // A frame without a timestamp cannot be compared with the target and is taken as it is.
          if (frame->best_effort_timestamp != AV_NOPTS_VALUE && frame->best_effort_timestamp < target) continue;
          scale = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                 frame->width, frame->height, AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr,
                                 nullptr);
          if (!scale) break;
          out->width = frame->width;
          out->height = frame->height;
          out->bgr.assign(static_cast<size_t>(frame->width) * frame->height * 3, 0);
          uint8_t* rows[1] = {out->bgr.data()};
          // Rows are packed without padding, so the stride is exactly three bytes per pixel and
          // may not be a multiple of four.
          int strides[1] = {frame->width * 3};
          sws_scale(scale, frame->data, frame->linesize, 0, frame->height, rows, strides);
          done = true;
          break;
        }
      }
      av_packet_unref(packet);
    }
  } while (false);
  sws_freeContext(scale);
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&codec);
  avformat_close_input(&format);
  return done;
}

}  // namespace

// Returns the previous factory so that a caller can put it back later.
RecorderCaptureFactory SetRecorderCaptureFactory(RecorderCaptureFactory factory) {
  std::lock_guard<std::mutex> hold(FactoryLock());
  RecorderCaptureFactory before = std::move(Factory());
  Factory() = std::move(factory);
  return before;
}

std::unique_ptr<IRecorderCapture> CreateRecorderCapture() {
  RecorderCaptureFactory factory;
  {
    std::lock_guard<std::mutex> hold(FactoryLock());
    // The factory is copied under the lock but called after it is released. The mutex is not
    // recursive, so a factory that itself used these functions would otherwise deadlock.
    factory = Factory();
  }
  return factory ? factory() : nullptr;
}

// The tuner the channel map calls back into. Reference counts are constant because the capture
// object owns it through tuner_, and a Release by the map never deletes it.
struct CSimulatedRecorderCapture::MapTuner : IJXTuner {
  explicit MapTuner(CSimulatedRecorderCapture& owner) : owner_(owner) {}
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT Tune(CHANNEL_LIST_ENTRY* entry) override {
    if (!entry) return E_FAIL;
    // Entries are matched by name, so with duplicate names the first one is tuned. Only a
    // successful tune is recorded in tunedEntries_.
    for (size_t i = 0; i < owner_.channels_.size(); ++i)
      if (owner_.channels_[i] == entry->szName) {
        if (!owner_.TuneChannel(static_cast<int>(i))) return E_FAIL;
        owner_.tunedEntries_.push_back(entry->szName);
        return S_OK;
      }
    return E_FAIL;
  }
  HRESULT SetScanState(JXScanState*, LONG) override { return E_NOTIMPL; }
  HRESULT GetTuningState(JXScanState*, LONG) override { return E_NOTIMPL; }
  HRESULT ShowChannelPage(JXChannelPageRequest*) override { return E_NOTIMPL; }

 private:
  CSimulatedRecorderCapture& owner_;
};

CSimulatedRecorderCapture::CSimulatedRecorderCapture(std::string sourceFile, int32_t networkType)
    : source_(std::move(sourceFile)), networkType_(networkType), tuner_(std::make_unique<MapTuner>(*this)) {
  IndexSource();
}

CSimulatedRecorderCapture::~CSimulatedRecorderCapture() {
  Shutdown();
  // The map must still exist here, and must let go of the tuner before the members are destroyed.
  if (map_) map_->DetachDevice(tuner_.get());
}

void CSimulatedRecorderCapture::SelectDeviceSettings(const TSettings& row) {
  row_ = row;
  rowChosen_ = true;
}

void CSimulatedRecorderCapture::IndexSource() {
  std::ifstream in(source_, std::ios::binary);
  if (!in) {
    TraceLog("The simulated receiver cannot read %s\n", source_.c_str());
    return;
  }
  bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Cuts an incomplete packet off the end, so that later code can count in whole packets: 1000
  // bytes become 5 packets, 940 bytes.
  bytes_.resize(bytes_.size() / kPacketSize * kPacketSize);
  int64_t first = -1;
  for (size_t i = 0; i * kPacketSize < bytes_.size(); ++i) {
    const int64_t pts = TsVideoPts(bytes_.data() + i * kPacketSize);
    if (pts < 0) continue;
    // Times are relative to the first picture found, which therefore lies at 0 whatever the
    // stream's own clock says.
    if (first < 0) first = pts;
    packetTimes_.push_back({i, static_cast<double>(pts - first) / 90000.0});
  }
}

double CSimulatedRecorderCapture::SourceSeconds() const {
  if (packetTimes_.size() < 2) return 0.0;
  // The last picture lasts as long as the one before it.
  const double step = packetTimes_.back().seconds - packetTimes_[packetTimes_.size() - 2].seconds;
  return packetTimes_.back().seconds + step;
}

// The result is a count of packets from the start of the source. If pictures begin in packets 2
// and 10 at 0 s and 0.04 s, then 0.04 gives 10, that is packets 0 to 9. A time past the last
// picture gives the whole source; the small tolerance absorbs rounding.
size_t CSimulatedRecorderCapture::PacketsFor(double seconds) const {
  // Every packet before the first picture that begins at or after the time.
  for (const PacketTime& t : packetTimes_)
    if (t.seconds >= seconds - 1e-6) return t.packet;
  return bytes_.size() / kPacketSize;
}

bool CSimulatedRecorderCapture::ReinitializeDevices() {
  // Set before the tuning below, since TuneChannel refuses while the device is closed. A failed
  // bind or tune does not change the result.
  open_ = IsSourceValid() && !unplugged_;
  // The engine binds the device it opened to its row of the channel map and
  // tunes the device's channel of last time.
  if (open_ && map_ && rowChosen_ && SUCCEEDED(map_->AttachDevice(tuner_.get(), &row_, row_.szDeviceDescription)))
    if (CHANNEL_LIST_ENTRY* last = map_->FindActiveChannel()) tuner_->Tune(last);
  return open_;
}

bool CSimulatedRecorderCapture::StartPreview(DWORD) {
  if (!open_) return false;
  // A repeated call keeps the running clock and ring buffer; only a fresh preview starts both
  // again.
  if (!previewing_) {
    previewStart_ = JxRecorderNow().GetTime();
    if (networkType_ != 0) OpenWriter();
  }
  previewing_ = true;
  return true;
}

void CSimulatedRecorderCapture::StopPreview() {
  // A running capture keeps the preview alive, so the request is dropped and not remembered.
  if (capturing_) return;
  previewing_ = false;
}

void CSimulatedRecorderCapture::Shutdown() {
  // StopCapture pumps the packets still due, so it has to run before the state is cleared and the
  // writer goes.
  if (capturing_) StopCapture();
  previewing_ = false;
  open_ = false;
  CloseWriter();
}

IJXVideoExport* CSimulatedRecorderCapture::ExportModule() const { return writer_; }

void CSimulatedRecorderCapture::OpenWriter() {
  CloseWriter();
  // No multiplexer library: the stream arrives multiplexed already and only
  // its ring buffer is filled.
  writer_ = new CMPEGMuxExport(std::string());
  writer_->Configure(nullptr, 0, 0, 0, nullptr);
  writer_->ResetRingBuffer();
  packetsBuffered_ = 0;
  ringEnd_ = 0;
}

void CSimulatedRecorderCapture::CloseWriter() {
  if (!writer_) return;
  writer_->EndWriting();
  writer_->Release();
  writer_ = nullptr;
}

// Brings the ring buffer up to the present. It does nothing without a writer or with a source
// whose length is 0, which would otherwise be divided by below.
void CSimulatedRecorderCapture::FeedWriter() {
  const size_t count = bytes_.size() / kPacketSize;
  const double length = SourceSeconds();
  if (!writer_ || count == 0 || length <= 0.0) return;
  MuxRingBufferStatus status{};
  DWORD size[2] = {sizeof status, 0};
  if (FAILED(writer_->GetStatusData(&status, size, MPEGMUX_STATUS_RING_BUFFER)) || !status.mrs_Buffer) return;
  auto* ring = dynamic_cast<CDVBRingBuffer*>(status.mrs_Buffer);
  // The packets of the time since the preview began, the source played
  // over and over.
  double seconds = static_cast<double>(JxRecorderNow().GetTime() - previewStart_);
  if (seconds < 0.0) seconds = 0.0;
  const auto loops = static_cast<size_t>(seconds / length);
  // With a source of 10 s and 1000 packets, 25 s after the start this is 2 * 1000 plus the packets
  // for 5 s.
  const size_t wanted = loops * count + PacketsFor(seconds - static_cast<double>(loops) * length);
  // A ring buffer made anew (after a reset) starts at the present.
  if (ring && ring->Base() + ring->Fill() < ringEnd_) packetsBuffered_ = wanted;
  constexpr size_t kChunkPackets = 4096;
  while (ring && packetsBuffered_ < wanted) {
    const size_t at = packetsBuffered_ % count;
    // A chunk stops at the end of the source, so each AddData call reads one contiguous piece of
    // bytes_. After a failure packetsBuffered_ still names the next packet, and the following call
    // resumes there.
    const size_t n = std::min({wanted - packetsBuffered_, count - at, kChunkPackets});
    if (FAILED(ring->AddData(0, bytes_.data() + at * kPacketSize, static_cast<DWORD>(n * kPacketSize)))) break;
    packetsBuffered_ += n;
  }
  ringEnd_ = ring ? ring->Base() + ring->Fill() : 0;
  // Comes last because ring points to the same object.
  status.mrs_Buffer->Release();
}

bool CSimulatedRecorderCapture::StartCapture(DWORD flags, const std::string& recordFile) {
  if (capturing_ || !IsSourceValid()) return false;
  if (!open_ && !ReinitializeDevices()) return false;
  // Creates the file or empties an existing one, which proves it writable; Pump later only
  // appends.
  std::FILE* file = std::fopen(recordFile.c_str(), "wb");
  if (!file) {
    TraceLog("The record file %s cannot be written\n", recordFile.c_str());
    return false;
  }
  std::fclose(file);
  recordFile_ = recordFile;
  recorded_ = {recordFile};
  captureFlags_ = flags;
  captureStart_ = captureEnd_ = JxRecorderNow().GetTime();
  packetsWritten_ = 0;
  written_ = 0;
  capturing_ = true;
  return true;
}

double CSimulatedRecorderCapture::RecordedSeconds() const {
  const time_t end = capturing_ ? JxRecorderNow().GetTime() : captureEnd_;
  const double seconds = static_cast<double>(end - captureStart_);
  const double length = SourceSeconds();
  // A capture does not loop its source, so 60 s of recording from a 10 s source counts as 10 s.
  return seconds < length ? seconds : length;
}

// Answers only after a capture that lasted at least one clock second. Frames are counted by the
// pictures that start within the written packets, while seconds is plain clock time and not capped
// at the source length. Either pointer may be null.
bool CSimulatedRecorderCapture::LastCaptureFrames(uint64_t* frames, double* seconds) const {
  if (capturing_ || captureEnd_ <= captureStart_) return false;
  uint64_t written = 0;
  for (const PacketTime& t : packetTimes_)
    if (t.packet < packetsWritten_) ++written;
  if (frames) *frames = written;
  if (seconds) *seconds = static_cast<double>(captureEnd_ - captureStart_);
  return true;
}

void CSimulatedRecorderCapture::Pump() {
  if (previewing_ || capturing_) FeedWriter();
  if (!capturing_) return;
  // PacketsFor never exceeds the source's packet count, which keeps the read below inside bytes_.
  // Once the source is used up, nothing more is written.
  const size_t wanted = PacketsFor(static_cast<double>(JxRecorderNow().GetTime() - captureStart_));
  if (wanted <= packetsWritten_) return;
  std::FILE* file = std::fopen(recordFile_.c_str(), "ab");
  if (!file) return;
  const size_t bytes = (wanted - packetsWritten_) * kPacketSize;
  const size_t put = std::fwrite(bytes_.data() + packetsWritten_ * kPacketSize, 1, bytes, file);
  std::fclose(file);
  packetsWritten_ += put / kPacketSize;
  written_ += put / kPacketSize * kPacketSize;
}

bool CSimulatedRecorderCapture::StartNextPart(const std::string& file) {
  if (!capturing_) return false;
  // Everything due so far goes into the old part first. packetsWritten_ runs on, so the new part
  // begins with the very next packet. If the new file cannot be created, recording continues in
  // the old one.
  Pump();
  std::FILE* part = std::fopen(file.c_str(), "wb");
  if (!part) return false;
  std::fclose(part);
  recordFile_ = file;
  recorded_.push_back(file);
  return true;
}

void CSimulatedRecorderCapture::StopCapture() {
  if (!capturing_) return;
  // Has to precede clearing capturing_, as Pump writes to the file only during a capture.
  Pump();
  captureEnd_ = JxRecorderNow().GetTime();
  capturing_ = false;
}

bool CSimulatedRecorderCapture::CurrentPicture(RecorderPicture* picture) {
  if (!picture || !open_ || !(previewing_ || capturing_)) return false;
  const double length = SourceSeconds();
  if (length <= 0.0) return false;
  const time_t since = capturing_ ? captureStart_ : previewStart_;
  long second = static_cast<long>(JxRecorderNow().GetTime() - since);
  if (second < 0) second = 0;
  // The picture repeats in whole seconds: with a source of 10.5 s, second 23 shows second 3.
  // Sources shorter than a second stay at second 0, which avoids a modulo by zero.
  second %= static_cast<long>(length > 1.0 ? length : 1.0);
  // Decoding opens the file anew, so it is done once per second shown and the result is reused. A
  // failed decode leaves both the cached picture and the caller's untouched.
  if (second != pictureSecond_ || picture_.bgr.empty()) {
    RecorderPicture fresh;
    if (!DecodePictureAt(source_, static_cast<double>(second), &fresh)) return false;
    picture_ = std::move(fresh);
    pictureSecond_ = second;
  }
  *picture = picture_;
  return true;
}

std::string CSimulatedRecorderCapture::ChannelName(int index) const {
  return index >= 0 && index < static_cast<int>(channels_.size()) ? channels_[static_cast<size_t>(index)] : std::string();
}

bool CSimulatedRecorderCapture::TuneChannel(int index) {
  if (!open_ || index < 0 || index >= static_cast<int>(channels_.size())) return false;
  channel_ = index;
  return true;
}

bool CSimulatedRecorderCapture::IsRadioChannel(int index) const {
  return std::find(radio_.begin(), radio_.end(), index) != radio_.end();
}

// Selects the first channel, or -1 for an empty list, without the open device that TuneChannel
// asks for.
void CSimulatedRecorderCapture::SetChannels(std::vector<std::string> names) {
  channels_ = std::move(names);
  channel_ = channels_.empty() ? -1 : 0;
}

void CSimulatedRecorderCapture::SimulateRemoval() {
  removed_ = true;
  unplugged_ = true;
}

// Reports a removal once, then clears removed_. unplugged_ stays set, so ReinitializeDevices keeps
// failing afterwards.
bool CSimulatedRecorderCapture::HandleDeviceEvents() {
  if (!removed_) return false;
  removed_ = false;
  open_ = false;
  previewing_ = false;
  return true;
}

void CSimulatedRecorderCapture::AddDeviceMinutes(int32_t kind, int32_t minutes) {
  // Three counters, kinds 0 to 2; other kinds and amounts below one minute are ignored.
  if (kind >= 0 && kind < 3 && minutes >= 1) deviceMinutes_[kind] += minutes;
}

// Lists video inputs first, then network tuners. Names are not made unique, so two devices with
// the same name appear twice.
std::vector<std::string> IRecorderCapture::EnumerateDevices() const {
  std::vector<std::string> names;
  for (const GUID* category : {&CLSID_VideoInputDeviceCategory, &KSCATEGORY_BDA_NETWORK_TUNER})
    for (const JxCaptureDevice& device : JxListCaptureDevices(*category))
      if (!device.friendlyName.empty()) names.push_back(device.friendlyName);
  return names;
}
