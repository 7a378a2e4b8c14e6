/*
 * Two stream filters carry a DV recording, and a reader takes the recording date out of raw DV
 * frames. The statistics filter sits in the stream: it drops frames outside a tape range, counts
 * the rest, looks for jumps of the recording date and passes each counted frame to its buffer sink
 * and output pin. The writer filter ends the stream in one AVI file or a series of part files,
 * opened by the first frame and closed on stop. Settings arrive through the filters' extra
 * interfaces and share a lock with the streaming code, which calls sinks and raises events only
 * after leaving that lock.
 */
#include "capture/dvcontroller/DVFilters.h"

#include <cstring>

#include "platform/com/ComRuntime.h"
#include "capture/dvrecord/SceneFinderProxy.h"
#include "platform/com/Bstr.h"

namespace {

bool IsDvType(const AM_MEDIA_TYPE& type) {
  return type.subtype == MEDIASUBTYPE_dvsd || type.subtype == MEDIASUBTYPE_dvhd || type.subtype == MEDIASUBTYPE_dvsl;
}

// Reads one digit per half byte: 0x59 gives 5 * 10 + 9 = 59. Callers mask off the bits that do not
// belong to the digits first.
int Bcd(uint8_t value) { return (value >> 4) * 10 + (value & 0x0F); }

}  // namespace

// The result is an ordered number for comparing frames, not a calendar time. It is written only
// when both date and time were found.
bool ReadDvRecordingStamp(const uint8_t* frame, size_t size, int64_t* seconds) {
  // A DV frame is a whole number of DIF sequences of 150 blocks, each opened
  // by its header block; anything else (the pieces of an HDV transport
  // stream) carries no recording date, whatever its bytes happen to hold.
  constexpr size_t kBlock = 80, kSequence = 150 * kBlock;
  // A sequence is 150 * 80 = 12000 bytes, so a frame of 144000 bytes passes as 12 sequences. This
  // check also keeps every block and pack read below inside the buffer.
  if (!frame || size < kSequence || size % kSequence != 0) return false;
  for (size_t s = 0; s < size; s += kSequence)
    if ((frame[s] >> 5) != 0) return false;
  // The first recording date (0x62) and time (0x63) packs of the picture's
  // auxiliary blocks: blocks 3 to 5 of each sequence.
  int64_t date = -1, time = -1;
  for (size_t s = 0; s < size && (date < 0 || time < 0); s += kSequence) {
    for (size_t b = 3; b <= 5 && (date < 0 || time < 0); ++b) {
      const uint8_t* block = frame + s + b * kBlock;
      // The top three bits of a block's first byte give its kind; only kind 2, the auxiliary video
      // data, is searched.
      if ((block[0] >> 5) != 2) continue;
      for (int p = 0; p < 15; ++p) {
        // Fifteen packs of 5 bytes follow the 3 header bytes and end at byte 78, within the 80 of
        // the block.
        const uint8_t* pack = block + 3 + 5 * p;
        // A last byte of 0xFF marks a pack without data, so the search goes on to a later copy.
        // The factors 13 and 32 exceed any month and day, which keeps dates of one century in
        // order: year 04, month 5, day 2 gives (4 * 13 + 5) * 32 + 2 = 1826.
        if (pack[0] == 0x62 && date < 0 && pack[4] != 0xFF)
          date = (Bcd(pack[4]) * 13 + Bcd(pack[3] & 0x1F)) * 32 + Bcd(pack[2] & 0x3F);
        if (pack[0] == 0x63 && time < 0 && pack[4] != 0xFF)
          time = Bcd(pack[4] & 0x3F) * 3600 + Bcd(pack[3] & 0x7F) * 60 + Bcd(pack[2] & 0x7F);
      }
    }
  }
  if (date < 0 || time < 0) return false;
  *seconds = date * 86400 + time;
  return true;
}

namespace {

// T is the interface itself, so the stored pointer is that of the right base class. The added
// reference belongs to the caller.
template <typename T>
HRESULT Hand(T* self, void** object) {
  *object = self;
  self->AddRef();
  return S_OK;
}

HRESULT CreateStatistics(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  auto* filter = new CDVStatisticsFilter;
  const HRESULT hr = filter->QueryInterface(riid, object);
  // Drops the creator's reference: after a successful query the caller's keeps the filter alive,
  // after a failed one the filter goes away here.
  filter->Release();
  return hr;
}

HRESULT CreateWriter(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  auto* filter = new CDVAviWriterFilter;
  const HRESULT hr = filter->QueryInterface(riid, object);
  filter->Release();
  return hr;
}

}  // namespace

void RegisterDVRecordFilters() {
  JxRegisterComClass(CLSID_DVStatisticsFilter, CreateStatistics);
  JxRegisterComClass(CLSID_JXDvAviWriter, CreateWriter);
}

CDVStatisticsFilter::CDVStatisticsFilter() : CJxBaseFilter(CLSID_DVStatisticsFilter) {
  input_ = AddPin(PINDIR_INPUT, u"Input");
  output_ = AddPin(PINDIR_OUTPUT, u"Output");
}

HRESULT CDVStatisticsFilter::QueryOther(REFIID riid, void** object) {
  if (riid == IID_IDVFileSizeLimit) return Hand(static_cast<IDVFileSizeLimit*>(this), object);
  if (riid == IID_IDVStreamStatistics) return Hand(static_cast<IDVStreamStatistics*>(this), object);
  if (riid == IID_IDVAtnLimiterControl) return Hand(static_cast<IDVAtnLimiterControl*>(this), object);
  if (riid == IID_IDVAtnRange) return Hand(static_cast<IDVAtnRange*>(this), object);
  if (riid == IID_IRZStatisticsControl) return Hand(static_cast<IRZStatisticsControl*>(this), object);
  *object = nullptr;
  return E_NOINTERFACE;
}

bool CDVStatisticsFilter::CheckMediaType(CJxPin* pin, const AM_MEDIA_TYPE& type) {
  // The output takes only the type the input is connected with, because samples are passed on
  // unchanged. The input therefore has to be connected first.
  if (pin == output_) return input_->IsConnected() && input_->ConnectionType().Matches(type);
  return IsDvType(type) || (type.majortype == MEDIATYPE_Audio && type.subtype == MEDIASUBTYPE_PCM);
}

std::vector<JxMediaType> CDVStatisticsFilter::PinMediaTypes(const CJxPin* pin, const std::vector<JxMediaType>& own) const {
  if (pin != output_) return own;
  if (!input_->IsConnected()) return {};
  return {input_->ConnectionType()};
}

// The limit is accepted and ignored here; part sizes are kept by the writer through SetPartFiles.
HRESULT CDVStatisticsFilter::SetFileSizeLimit(DWORD, DWORD) { return S_OK; }

HRESULT CDVStatisticsFilter::GetStreamStatistics(DVStreamStatisticsRecord* record) {
  if (!record) return E_POINTER;
  std::lock_guard<std::mutex> guard(lock_);
  *record = counts_;
  return S_OK;
}

HRESULT CDVStatisticsFilter::SetSink(IRZBufferCallback* sink) {
  // Stored without the lock and without a reference, so the caller keeps the sink alive while it
  // is set.
  bufferSink_.store(sink);
  return S_OK;
}

HRESULT CDVStatisticsFilter::GetStatistics(CaptureStatistics* record) {
  if (!record) return E_POINTER;
  std::lock_guard<std::mutex> guard(lock_);
  *record = CaptureStatistics{};
  record->streamTime = received_;
  record->bytes = static_cast<int64_t>(counts_.countA);
  record->frames = static_cast<int64_t>(counts_.countB);
  return S_OK;
}

HRESULT CDVStatisticsFilter::SetSceneSink(IDANotifyEvent* sink) {
  std::lock_guard<std::mutex> guard(lock_);
  sceneSink_ = sink;
  return S_OK;
}

HRESULT CDVStatisticsFilter::Enable(BOOL enable) {
  std::lock_guard<std::mutex> guard(lock_);
  // While disabled, the range and the scene search are skipped, but counting and delivery go on.
  enabled_ = enable != FALSE;
  return S_OK;
}

HRESULT CDVStatisticsFilter::SetRange(const DVAtnRangeBlock* block, DWORD) {
  if (!block || !block->settings) return E_POINTER;
  std::lock_guard<std::mutex> guard(lock_);
  std::memcpy(&firstAtn_, block->settings + kRangeFirstAtnOffset, 4);
  std::memcpy(&lastAtn_, block->settings + kRangeLastAtnOffset, 4);
  notify_ = block->notify;
  ranged_ = true;
  ended_ = false;
  // The first frame of a new range has no predecessor, so it must not be compared with a stamp
  // from before.
  haveStamp_ = false;
  return S_OK;
}

HRESULT CDVStatisticsFilter::ClearRange() {
  std::lock_guard<std::mutex> guard(lock_);
  ranged_ = false;
  notify_ = nullptr;
  return S_OK;
}

// The caller holds the lock and has already counted this frame, hence countB - 1 as its index.
void CDVStatisticsFilter::FindScene(IMediaSample* sample, SceneMarkerInfo* scene) {
  BYTE* data = nullptr;
  REFERENCE_TIME start = 0, end = 0;
  int64_t stamp = 0;
  const bool timed = SUCCEEDED(sample->GetTime(&start, &end)) && end > start;
  if (FAILED(sample->GetPointer(&data)) || !data ||
      !ReadDvRecordingStamp(data, static_cast<size_t>(sample->GetActualDataLength()), &stamp))
    return;
  // A recording date that jumps (not the same or the next second) starts a
  // new scene; the first frame of the capture is no change.
  if (haveStamp_ && (stamp < lastStamp_ || stamp > lastStamp_ + 1)) {
    // Without usable times a frame counts as 40 ms. Frame number 251 then lies at 250 * 400000 /
    // 10000 = 10000 ms.
    const int64_t frameTime = timed ? end - start : 400000;
    *scene = RecordingDateScene(static_cast<int64_t>(counts_.countB - 1) * frameTime / 10000);
  }
  haveStamp_ = true;
  lastStamp_ = stamp;
}

HRESULT CDVStatisticsFilter::ReceiveSample(CJxPin*, IMediaSample* sample) {
  IRZNotify* tell = nullptr;
  IDANotifyEvent* sink = nullptr;
  SceneMarkerInfo scene{};
  scene.smi_TimeMs = -1;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (ranged_ && enabled_) {
      REFERENCE_TIME start = 0, end = 0;
      // A frame without a valid duration cannot be placed on the tape, so an active range drops
      // it.
      if (FAILED(sample->GetTime(&start, &end)) || end <= start) return S_OK;
      // Two tracks per frame. Taking the middle of the frame absorbs small time errors: with
      // 400000 units per frame, a start of 3900000 still gives frame 10 and ATN 20, where dividing
      // the start alone would give frame 9.
      const DWORD atn = static_cast<DWORD>(2 * ((start + (end - start) / 2) / (end - start)));
      if (ended_ || atn < firstAtn_) return S_OK;
      // The last ATN is exclusive: a range from 20 to 40 passes ATN 20 to 38. The frame that
      // reaches the end is neither counted nor delivered, and ended_ makes the notification happen
      // once per SetRange.
      if (atn >= lastAtn_) {
        ended_ = true;
        tell = notify_;
      }
    }
    if (!tell) {
      // The two counters hold the stream time received (100 ns units, low
      // word first), count B the frames and count A their bytes.
      REFERENCE_TIME start = 0, end = 0;
      received_ += SUCCEEDED(sample->GetTime(&start, &end)) && end > start ? end - start : 400000;
      counts_.counter1 = static_cast<DWORD>(received_);
      counts_.counter2 = static_cast<DWORD>(static_cast<ULONGLONG>(received_) >> 32);
      ++counts_.countB;
      counts_.countA += static_cast<ULONGLONG>(sample->GetActualDataLength());
      if (enabled_ && sceneSink_) FindScene(sample, &scene);
      sink = sceneSink_;
    }
  }
  if (tell) return tell->Notify(0);
  if (scene.smi_TimeMs >= 0 && sink) sink->Notify(&scene);
  if (IRZBufferCallback* peaks = bufferSink_.load()) peaks->OnBuffer(sample);
  if (output_->IsConnected()) output_->Deliver(sample);
  return S_OK;
}

HRESULT CDVStatisticsFilter::ReceiveEndOfStream(CJxPin*) { return output_->DeliverEndOfStream(); }

CDVAviWriterFilter::CDVAviWriterFilter() : CJxBaseFilter(CLSID_JXDvAviWriter) { AddPin(PINDIR_INPUT, u"In"); }

CDVAviWriterFilter::~CDVAviWriterFilter() { CloseFile(); }

HRESULT CDVAviWriterFilter::QueryOther(REFIID riid, void** object) {
  if (riid == IID_IFileSinkFilter) return Hand(static_cast<IFileSinkFilter*>(this), object);
  if (riid == IID_IDVPartFiles) return Hand(static_cast<IDVPartFiles*>(this), object);
  *object = nullptr;
  return E_NOINTERFACE;
}

bool CDVAviWriterFilter::CheckMediaType(CJxPin*, const AM_MEDIA_TYPE& type) { return IsDvType(type); }

HRESULT CDVAviWriterFilter::SetFileName(LPCWSTR fileName, const AM_MEDIA_TYPE*) {
  if (!fileName) return E_POINTER;
  std::lock_guard<std::mutex> guard(lock_);
  path_ = JxUtf8FromWide(reinterpret_cast<const OLECHAR*>(fileName));
  parts_.clear();
  return S_OK;
}

HRESULT CDVAviWriterFilter::GetCurFile(LPWSTR* fileName, AM_MEDIA_TYPE*) {
  if (!fileName) return E_POINTER;
  *fileName = nullptr;
  return E_NOTIMPL;
}

HRESULT CDVAviWriterFilter::SetPartFiles(const std::vector<std::string>& names, ULONGLONG limit) {
  std::lock_guard<std::mutex> guard(lock_);
  parts_ = names;
  limit_ = limit;
  path_.clear();
  return names.empty() ? E_INVALIDARG : S_OK;
}

HRESULT CDVAviWriterFilter::SetVideoOnly(BOOL videoOnly) {
  std::lock_guard<std::mutex> guard(lock_);
  if (writer_.IsOpen()) return VFW_E_WRONG_STATE;
  writer_.SetVideoOnly(videoOnly != FALSE);
  return S_OK;
}

HRESULT CDVAviWriterFilter::ReceiveSample(CJxPin*, IMediaSample* sample) {
  BYTE* data = nullptr;
  if (FAILED(sample->GetPointer(&data)) || !data) return S_OK;
  const size_t size = static_cast<size_t>(sample->GetActualDataLength());
  bool failedNow = false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (writeFailed_) return S_OK;
    // The file opens with the first frame, so a run without frames creates none. A part is changed
    // when the next frame plus a reserve of 64 KiB would pass the limit: with a limit of
    // 1000000000 and frames of 144000 bytes, once more than 999790464 bytes are written.
    if (!writer_.IsOpen()) {
      const std::string& name = parts_.empty() ? path_ : parts_[part_];
      if (name.empty() || !writer_.Open(name)) writeFailed_ = failedNow = true;
    } else if (!parts_.empty() && limit_ > 0 && writer_.BytesWritten() + size + 64 * 1024 > limit_) {
      // This part is full: the next one goes on; after the last, nothing.
      writer_.Close();
      // The index is checked before it is used. The frame that did not fit becomes the first of
      // the new part.
      if (++part_ >= parts_.size() || !writer_.Open(parts_[part_])) writeFailed_ = true;
    }
    if (!writeFailed_ && !writer_.WriteFrame(data, size)) {
      // A full drive or a broken frame size: the capture stops.
      writeFailed_ = failedNow = true;
      writer_.Close();
    }
  }
  // Told outside the writer's lock: the graph may stop this filter meanwhile.
  if (failedNow) NotifyEvent(EC_ERRORABORT, E_FAIL, 0);
  return S_OK;
}

// Harmless when nothing is open, so both stopping and destruction may call it. Resetting the part
// index and the failure mark lets the next run start with the first name.
void CDVAviWriterFilter::CloseFile() {
  std::lock_guard<std::mutex> guard(lock_);
  if (writer_.IsOpen()) writer_.Close();
  part_ = 0;
  writeFailed_ = false;
}

void CDVAviWriterFilter::OnStateChange(FILTER_STATE, FILTER_STATE now) {
  if (now == State_Stopped) CloseFile();
}
