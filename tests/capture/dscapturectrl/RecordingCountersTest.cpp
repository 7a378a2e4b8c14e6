// The recording's counters and estimates on a controller whose statistics
// filters and exporter are test objects: the start alignment, the measured
// sound rate and its INI store, the usage minutes, the data rate and the
// disc capacity check.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

#include "StubExporter.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "capture/dscapturectrl/StatisticsFilter.h"
#include "core/settings/ProgramProfile.h"
#include "core/system/Requesters.h"
#include "formats/jxv/JpegVideoExport.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/FilterBase.h"

namespace {

// A statistics filter that answers a fixed timing record.
class TimingFilter : public CJxBaseFilter, public IRZStatisticsTiming {
 public:
  // Keeps its own copy of the record, so a test can pass a temporary. It borrows the CLSID of the
  // AVI statistics filter but counts no samples itself.
  explicit TimingFilter(const CaptureTimingRecord& record) : CJxBaseFilter(CLSID_JXStatisticsAvi), record_(record) {}
  // Both bases reach IUnknown, so its three methods are overridden once here and forwarded to
  // CJxBaseFilter. That leaves a single reference count, whichever interface pointer a caller
  // holds.
  HRESULT QueryInterface(REFIID riid, void** object) override { return CJxBaseFilter::QueryInterface(riid, object); }
  ULONG AddRef() override { return CJxBaseFilter::AddRef(); }
  ULONG Release() override { return CJxBaseFilter::Release(); }
  HRESULT GetTiming(CaptureTimingRecord* record) override {
    *record = record_;
    return S_OK;
  }

 protected:
  // Adds the timing interface to those the base filter answers. The cast selects the
  // IRZStatisticsTiming part of the object, whose address may differ from that of the filter part,
  // and the reference taken here belongs to the caller.
  HRESULT QueryOther(REFIID riid, void** object) override {
    if (riid != IID_IRZStatisticsTiming) return CJxBaseFilter::QueryOther(riid, object);
    *object = static_cast<IRZStatisticsTiming*>(this);
    AddRef();
    return S_OK;
  }

 private:
  CaptureTimingRecord record_;
};

// Builds one statistics record from a zeroed struct. The elapsed time and the start are in
// milliseconds, and count leaves out the samples of the first buffer, which stand in firstCount.
CaptureTimingRecord Timing(uint32_t count, uint32_t elapsed, uint32_t first, uint32_t start) {
  CaptureTimingRecord r{};
  r.count = count;
  r.elapsedMs = elapsed;
  r.firstCount = first;
  r.startMs = start;
  return r;
}

// An MPEG exporter with a bit rate interface and nothing else.
class BitrateExporter : public capturefix::StubExporter, public IJXBitrateInfoAndControl {
 public:
  // Answers the bit rate interface itself and leaves every other id to StubExporter. AddRef and
  // Release forward to the stub too, so both interfaces share one count.
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (riid != IID_IJXBitrateInfoAndControl) return StubExporter::QueryInterface(riid, object);
    *object = static_cast<IJXBitrateInfoAndControl*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return StubExporter::AddRef(); }
  ULONG Release() override { return StubExporter::Release(); }
  // Reports the same kind that the DVD test puts into its preset, so exporter and preset agree on
  // an MPEG recording.
  HRESULT GetExportInfo(VideoStreamInfo* info, DWORD) override {
    info->vsi_Kind = kPresetKindMpegProxy;
    return S_OK;
  }
  // Kind 2 reads the video rate and any other kind the audio rate. Each pointer may be null, and
  // the limits are the same for both kinds. The unnamed second output is left unwritten.
  HRESULT GetBitrate(DWORD* value, DWORD*, DWORD* minimum, DWORD* maximum, DWORD kind) override {
    if (value) *value = kind == 2 ? video : audio;
    if (minimum) *minimum = least;
    if (maximum) *maximum = most;
    return S_OK;
  }
  // Records a video rate in set but leaves video as it was, so the next capacity check starts
  // again from 6,000,000 bit/s.
  HRESULT SetBitrate(const DWORD* value, DWORD kind) override {
    if (kind == 2) set = *value;
    return S_OK;
  }
  // Bits per second. A value of 0 in set means that no video rate was set since the test last
  // cleared it.
  DWORD video = 6000000, audio = 224000, least = 2000000, most = 9800000, set = 0;
};

class CountersController : public CDirectShowController {
 public:
  // The tests create the controller on the stack. The extra reference taken here is not given back
  // in this class, so balanced AddRef and Release pairs made during a test do not bring the count
  // to zero.
  CountersController() : CDirectShowController("counters", nullptr, nullptr) { AddRef(); }
  // Gives up the two filters that SetTimings created and drops the exporter pointer without
  // releasing it, before the base destructor runs.
  ~CountersController() override {
    capturectrl_release(AudioStatistics());
    capturectrl_release(VideoStatistics());
    m_pRecordExporter = nullptr;
  }
  // Takes the slot by reference so that it can be nulled after the release. An empty slot is
  // accepted, which lets SetTimings and the destructor call it in either state.
  static void capturectrl_release(IBaseFilter*& filter) {
    if (filter) filter->Release();
    filter = nullptr;
  }
  // Replaces both filters. Each new filter's creation reference passes to the controller's slot,
  // so a single Release in capturectrl_release frees it.
  void SetTimings(const CaptureTimingRecord& audio, const CaptureTimingRecord& video) {
    capturectrl_release(AudioStatistics());
    capturectrl_release(VideoStatistics());
    AudioStatistics() = new TimingFilter(audio);
    VideoStatistics() = new TimingFilter(video);
  }
  // The duration is in units of 100 ns: 400000 is 40 ms, or 25 frames a second.
  void SetFrameDuration(LONGLONG duration) { m_CaptureFormat.header.AvgTimePerFrame = duration; }
  // Sets the device name and the nominal rate that together form the INI section name, and keeps
  // the wave format at the same rate.
  void SetSound(const std::string& device, int32_t nominal) {
    m_strAudioDeviceName = device;
    m_AudioRecordFrequency = nominal;
    m_AudioFormat.nSamplesPerSec = static_cast<DWORD>(nominal);
  }
  // The exporter stays the caller's.
  void UseExporter(IJXVideoExport* exporter) { m_pRecordExporter = exporter; }
  int32_t OffsetFrames() const { return m_nOffsetFrames; }
  int32_t Adjusted() const { return m_bVideoStartAdjusted; }
  double CorrectedRate() const { return m_dCorrectedWaveFrequency; }
  void SetRateCorrectionFlags(DWORD flags) { m_nRateCorrectionFlags = flags; }
  // A duration of 0 or a sample size of 0 is passed on as it is; the data rate test uses both to
  // choose which way the estimate is made.
  void SetPicture(LONG width, LONG height, LONGLONG duration, LONG sampleSize) {
    m_CaptureFormat.header.bmiHeader.biWidth = width;
    m_CaptureFormat.header.bmiHeader.biHeight = height;
    m_CaptureFormat.header.AvgTimePerFrame = duration;
    m_CaptureFormat.mediaType.lSampleSize = static_cast<ULONG>(sampleSize);
  }
  // current is an index into presets, not a preset id.
  void SetPresets(const std::vector<CCapturePresetData>& presets, int32_t current) {
    m_aPresets = presets;
    m_nCurrentPreset = current;
  }
};

// One start situation: the records of both filters, the nominal sound rate, the frame duration in
// 100 ns units and the expected outcome. A negative inserted count means the video began before
// the sound.
struct StartCase {
  const char* name;
  CaptureTimingRecord audio, video;
  int32_t rate;
  LONGLONG duration;
  int32_t inserted;
  int32_t adjusted;
};

TEST(RecordingCounters, TheVideoStartIsAlignedToTheSoundByInsertedFrames) {
  // The difference is divided by the frame duration and cut to whole frames: 100 ms / 40 ms = 2.5
  // gives 2, and (1000 - 1200) / 40 gives -5. Without counted sound the adjusted flag stays 0,
  // while a missing duration still sets it with no frames inserted.
  const std::vector<StartCase> cases = {
      // ca = 1000 - 4410 * 1000 / 44100 = 900, cv = 1040 - 40 = 1000: 100 ms.
      {"video 100 ms late", Timing(0, 0, 4410, 1000), Timing(0, 0, 1, 1040), 44100, 400000, 2, 1},
      {"together", Timing(0, 0, 4800, 1100), Timing(0, 0, 1, 1040), 48000, 400000, 0, 1},
      {"video 200 ms early", Timing(0, 0, 4800, 1300), Timing(0, 0, 1, 1040), 48000, 400000, -5, 1},
      {"no sound counted yet", Timing(0, 0, 0, 1000), Timing(0, 0, 1, 1040), 44100, 400000, 0, 0},
      {"no frame duration", Timing(0, 0, 4410, 1000), Timing(0, 0, 1, 1040), 44100, 0, 0, 1},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new controller for each case, because the offset and the adjusted flag are kept in its
    // members.
    CountersController controller;
    controller.SetTimings(c.audio, c.video);
    controller.SetSound("Card", c.rate);
    controller.SetFrameDuration(c.duration);
    EXPECT_EQ(controller.AdjustVideoStart(), S_OK);
    EXPECT_EQ(controller.OffsetFrames(), c.inserted);
    EXPECT_EQ(controller.Adjusted(), c.adjusted);
  }
}

TEST(RecordingCounters, AJxvWriterGetsTheInsertedFramesAndTheMeasuredRateIsStoredPerCard) {
  ScriptedRequesters requesters;
  CountersController controller;
  // The test owns this writer through its creation reference. UseExporter takes none, so the
  // pointer is cleared before the Release at the end.
  auto* writer = new CJpegVideoExport;
  controller.UseExporter(writer);
  controller.SetSound("Card [1]", 48000);
  controller.SetFrameDuration(400000);
  // 480480 samples in 10 s after the first buffer: a 48048 Hz card.
  controller.SetTimings(Timing(480480, 10000, 4800, 1000), Timing(250, 10000, 1, 1040));
  controller.AdjustVideoStart();
  EXPECT_EQ(writer->m_nFramesToInsert, 2);  // sound from 900 ms, video from 1000 ms
  // Count and elapsed time both leave out the first buffer, so the rate is 480480 * 1000 / 10000 =
  // 48048 Hz; the 4800 samples of that buffer do not enter.
  controller.CalculateCorrectAudioSampleRateAndVideoFrameRate();
  EXPECT_DOUBLE_EQ(controller.CorrectedRate(), 48048.0);
  // The section is the card name and the nominal rate. The brackets of "Card [1]" are stored as
  // underscores, since brackets delimit section names in an INI file.
  const char* section = "Card _1_ | 48000";
  // Null key and value remove the whole section. Without this, an entry left by an earlier run
  // would keep the notice for a new card from appearing.
  WriteProgramIniString(section, nullptr, nullptr);
  controller.StoreJxvStatistics();
  EXPECT_EQ(requesters.Shown().size(), 1u);  // the first recording of that card tells so
  EXPECT_EQ(std::string(static_cast<LPCTSTR>(ReadProgramIniString(section, "CorrectSampleRate", ""))), "48048.000000");
  EXPECT_EQ(ReadProgramIniInt(section, "RecLength", 0), 10000);
  EXPECT_DOUBLE_EQ(controller.GetCorrectSampleRate(48000), 48048.0);
  // The next recording starts from the stored rate.
  CountersController next;
  next.SetSound("Card [1]", 48000);
  next.ReadCorrectAudioSampleRateFromINI();
  EXPECT_DOUBLE_EQ(next.CorrectedRate(), 48048.0);
  controller.UseExporter(nullptr);
  writer->Release();
  WriteProgramIniString(section, nullptr, nullptr);
}

TEST(RecordingCounters, TheStoredRateIsReplacedOnlyByALongerMeasurement) {
  CountersController controller;
  controller.SetSound("Card [1]", 48000);
  const char* section = "Card _1_ | 44100";
  WriteProgramIniString(section, nullptr, nullptr);
  // One measurement and what the store must hold after it; length and recLength are in
  // milliseconds.
  struct Step {
    LONGLONG length;
    double rate;
    double stored;
    int recLength;
  };
  // The order matters: 60 s fills the empty section, 30 s is shorter and changes nothing, and 90 s
  // replaces both the rate and the length.
  for (const Step& s : {Step{60000, 44090.5, 44090.5, 60000}, Step{30000, 44100.0, 44090.5, 60000},
                        Step{90000, 44089.0, 44089.0, 90000}}) {
    // The section follows the rate passed here, 44100, and not the controller's nominal 48000.
    controller.StoreCorrectSampleRate(44100, s.rate, s.length);
    EXPECT_DOUBLE_EQ(controller.GetCorrectSampleRate(44100), s.stored) << s.length;
    EXPECT_EQ(ReadProgramIniInt(section, "RecLength", 0), s.recLength) << s.length;
  }
  // The JXV writer asks for several rates at once.
  const double rates[] = {44100, 32000};
  double* corrected = nullptr;
  // The result array runs parallel to rates, with 0.0 where nothing is stored, as for 32000. The
  // caller owns it and frees it with delete[].
  ASSERT_EQ(controller.BuildCorrectedRates(&corrected, rates, 2), 1);
  EXPECT_DOUBLE_EQ(corrected[0], 44089.0);
  EXPECT_DOUBLE_EQ(corrected[1], 0.0);
  EXPECT_EQ(controller.BuildCorrectedRates(&corrected, rates, 2), 0);  // already holds an array
  delete[] corrected;
  WriteProgramIniString(section, nullptr, nullptr);
}

TEST(RecordingCounters, UsageMinutesOnlyGrow) {
  const char* section = "Simulated Camera";
  WriteProgramIniString(section, nullptr, nullptr);
  // Zero minutes write nothing at all: the key is still absent afterwards, so the read returns its
  // default.
  CDirectShowController::AddUsageMinutes(section, kUsageCaptureRecord, 0);
  EXPECT_EQ(ReadProgramIniString(section, "AnalogCap_RecordMinutes", "none"), CString("none"));
  CDirectShowController::AddUsageMinutes(section, kUsageCaptureRecord, 5);
  CDirectShowController::AddUsageMinutes(section, kUsageCaptureRecord, 7);
  CDirectShowController::AddUsageMinutes(section, kUsageRecorderPreview, 3);
  // 5 is not a known usage kind here: adding to it is ignored, and reading it gives 0, as does a
  // null section.
  CDirectShowController::AddUsageMinutes(section, 5, 3);
  EXPECT_EQ(CDirectShowController::GetUsageMinutes(section, kUsageCaptureRecord), 12);
  EXPECT_EQ(ReadProgramIniInt(section, "VCR_PreviewMinutes", 0), 3);
  EXPECT_EQ(CDirectShowController::GetUsageMinutes(section, 5), 0);
  EXPECT_EQ(CDirectShowController::GetUsageMinutes(nullptr, kUsageCaptureRecord), 0);
  WriteProgramIniString(section, nullptr, nullptr);
}

TEST(RecordingEstimates, TheDataRateOfJxvFollowsTheQualityAndOtherwiseTheSampleSize) {
  CountersController controller;
  auto* writer = new CJpegVideoExport;
  controller.UseExporter(writer);
  controller.SetPicture(720, 576, 400000, 0);
  controller.SetJxvQuality(0);
  // 720 x 576 pixels at 25 frames and 3 bytes a pixel are 31,104,000 bytes, or 30375 units of 1024
  // bytes, a second. The product 4107.9 is cut to 4107.
  EXPECT_EQ(controller.GetDataRate(), 4107);  // 0.135238 x 30375
  controller.UseExporter(nullptr);
  writer->Release();
  controller.SetPicture(720, 576, 0, 829440);  // no duration: 25 frames a second
  // With no JXV writer the sample size counts: 829440 * 25 / 1024 = 20250.
  EXPECT_EQ(controller.GetDataRate(), 20250);
}

TEST(RecordingEstimates, ADvdRecordingThatDoesNotFitLowersTheVideoBitRate) {
  CountersController controller;
  BitrateExporter exporter;
  controller.UseExporter(&exporter);
  CCapturePresetData dvd;
  dvd.kind = kPresetKindMpegProxy;
  dvd.id = 46;
  controller.SetPresets({dvd}, 0);
  EXPECT_EQ(controller.CheckDiskCapacity(299, 1), 1);  // short recordings are not checked
  EXPECT_EQ(exporter.set, 0u);
  // 7200 s at 6,224,000 bit/s: 6,049,728,000 bytes on a 4.7 GB disc.
  EXPECT_EQ(controller.CheckDiskCapacity(7200, 1), S_OK);
  // The rate is solved back from the disc size: 4,611,390 video plus 224,000 audio over 7200 s,
  // with the same factor of 1.08 that the size above contains, comes to just under 4,700,000,000
  // bytes.
  EXPECT_EQ(exporter.set, 4611390u);
  // Fitting as it is: nothing is changed.
  exporter.set = 0;
  EXPECT_EQ(controller.CheckDiskCapacity(3600, 1), S_OK);
  EXPECT_EQ(exporter.set, 0u);
  // The least video rate would not fit either: kept, nothing set.
  exporter.least = 5000000;
  // The 4,611,390 bit/s needed lies below the least rate of 5,000,000, so the result is 1 as for
  // an unchecked recording.
  EXPECT_EQ(controller.CheckDiskCapacity(7200, 1), 1);
  EXPECT_EQ(exporter.set, 0u);
  // A preset without a disc is never checked.
  CCapturePresetData file = dvd;
  file.id = 49;
  controller.SetPresets({file}, 0);
  EXPECT_EQ(controller.CheckDiskCapacity(7200, 1), 1);
  // The exporter is declared after the controller and is destroyed first, so the controller must
  // let go of it here.
  controller.UseExporter(nullptr);
}

// A sound source whose buffers the test hands over, stamped from the run's
// start.
class SoundSource : public CJxBaseFilter {
 public:
  // Offers one output pin with 16-bit stereo PCM at a nominal 48000 Hz. One sample frame is 4
  // bytes, the factor used for the buffer sizes in Deliver.
  SoundSource() : CJxBaseFilter(CLSID_JXStatisticsAvi) {
    JxMediaType type(MEDIATYPE_Audio, MEDIASUBTYPE_PCM, FORMAT_WaveFormatEx);
    WAVEFORMATEX wave{};
    wave.wFormatTag = 1;
    wave.nChannels = 2;
    wave.nSamplesPerSec = 48000;
    wave.wBitsPerSample = 16;
    wave.nBlockAlign = 4;
    wave.nAvgBytesPerSec = 48000 * 4;
    type.SetFormat(&wave, sizeof wave);
    output_ = AddPin(PINDIR_OUTPUT, u"Out");
    output_->AddMediaType(type);
  }
  CJxPin* Output() const { return output_; }
  // The buffer of the tenth of a second from |index| on, as a card whose
  // clock runs at 48050 Hz fills it.
  void Deliver(int index) {
    JxComPtr<IMediaSample> sample;
    sample.Attach(new CJxMediaSample(4805 * 4));
    sample->SetActualDataLength(4805 * 4);
    // Stamps are in 100 ns units relative to the run's start, so 1000000 is a tenth of a second.
    // With 4805 sample frames in each, the buffers amount to 48050 Hz although the media type says
    // 48000.
    REFERENCE_TIME start = index * 1000000LL, end = start + 1000000;
    sample->SetTime(&start, &end);
    output_->Deliver(sample.Get());
  }

 private:
  CJxPin* output_ = nullptr;
};

// The sound statistics filter measures the card's rate on the buffers' own
// time stamps, whether the run's start reached it before the first buffer or
// after it (a source that runs first on a loaded machine delivers at once).
TEST(RecordingCounters, TheMeasuredSoundRateDoesNotDependOnWhenTheRunStartArrives) {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  JxRegisterStatisticsClasses();
  constexpr REFERENCE_TIME kRunStart = 712000000000LL;  // the clock after a day and more of uptime
  for (const bool runFirst : {true, false}) {
    SCOPED_TRACE(runFirst ? "run before the first buffer" : "first buffer before the run");
    JxComPtr<IBaseFilter> statistics;
    ASSERT_EQ(CoCreateInstance(CLSID_JXStatisticsWave, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                               statistics.ReceiveVoid()),
              S_OK);
    JxComPtr<SoundSource> source;
    source.Attach(new SoundSource());
    JxComPtr<IEnumPins> pins;
    ASSERT_EQ(statistics->EnumPins(pins.Receive()), S_OK);
    JxComPtr<IPin> input;
    ASSERT_EQ(pins->Next(1, input.Receive(), nullptr), S_OK);
    ASSERT_EQ(source->Output()->Connect(input.Get(), nullptr), S_OK);
    // Both filters are paused before any buffer is delivered; only the place of the statistics
    // filter's Run differs between the two passes.
    source->Pause();
    statistics->Pause();
    if (runFirst) statistics->Run(kRunStart);
    source->Deliver(0);
    if (!runFirst) statistics->Run(kRunStart);
    for (int i = 1; i <= 20; ++i) source->Deliver(i);
    JxComPtr<IRZStatisticsTiming> timing;
    ASSERT_EQ(statistics->QueryInterface(IID_IRZStatisticsTiming, timing.ReceiveVoid()), S_OK);
    CaptureTimingRecord record{};
    ASSERT_EQ(timing->GetTiming(&record), S_OK);
    EXPECT_EQ(record.firstCount, 4805u);
    // Buffer 0 counts only as firstCount. The other twenty give 96100 samples over 2000 ms, and
    // 96100 * 1000 / 2000 = 48050.
    EXPECT_EQ(record.count, 20u * 4805u);
    EXPECT_EQ(record.elapsedMs, 2000u);
    // Dividing 100 ns units by 10000 gives milliseconds, here 71,200,000, in both orders of run
    // and first buffer.
    EXPECT_EQ(record.startMs, static_cast<uint32_t>(kRunStart / 10000));
    EXPECT_DOUBLE_EQ(record.count * 1000.0 / record.elapsedMs, 48050.0);
    statistics->Stop();
    source->Stop();
    source->Output()->Disconnect();
    input->Disconnect();
  }
  CoUninitialize();
}

}  // namespace
