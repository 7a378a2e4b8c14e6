// The counters of a running recording, the alignment of its video start to
// the sound, the measurement of the sound device's true sample rate and its
// store in the program INI, and the per-device minutes recorded and watched.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "capture/common/DeviceIdentification.h"
#include "capture/dscapturectrl/ControllerFactory.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "capture/filters/CaptureWriter.h"
#include "core/log/Logger.h"
#include "core/settings/ProgramProfile.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "formats/jxv/JpegVideoExport.h"
#include "platform/com/ComPtr.h"
#include "platform/win/Time.h"

// Counts bytes and dropped frames of a running recording, lines the first picture up with the
// first sound, and measures how fast the sound device really samples. Callers poll
// GetRecordCounters, and that poll also drives the start alignment until m_bVideoStartAdjusted is
// set. Start times, counts and elapsed times come from the two statistics filters through
// ReadTiming. The measured sample rate lives in m_dCorrectedWaveFrequency; it is stored in the
// program INI under a section built from device name and nominal rate, and read back when the next
// JXV recording opens its file.
JX_DEFINE_GUID(IID_IJxVMR9ConnectionSettings, 0x2277246E, 0xFB3D, 0x452F, 0x8A, 0x7D, 0x5A, 0x13, 0x15, 0x25, 0x84,
               0x11);

namespace {

// Indexed by the `kind` argument of GetUsageMinutes and AddUsageMinutes; both accept 0 to 4, so
// their bound has to change together with this table.
constexpr const char* kUsageKeys[] = {"VCR_RecordMinutes_Normal", "VCR_RecordMinutes_Timeshift", "VCR_PreviewMinutes",
                                      "AnalogCap_RecordMinutes", "AnalogCap_PreviewMinutes"};

double ReadIniDoubleText(const std::string& section, const char* key) {
  // The default "0.0" makes a missing entry read as 0, which the callers treat as "no corrected
  // rate known". Text that is no number also gives 0 from atof.
  const CString text = ReadProgramIniString(section.c_str(), key, "0.0");
  return std::atof(static_cast<LPCTSTR>(text));
}

void WriteIniDoubleText(const std::string& section, const char* key, double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", value);
  WriteProgramIniString(section.c_str(), key, text);
}

}  // namespace

// Clears the record before anything can fail, so callers that ignore the result calculate with
// zeros. They therefore test elapsedMs or startMs before they divide or compare.
bool CDirectShowController::ReadTiming(IBaseFilter* filter, CaptureTimingRecord* record) {
  *record = {};
  if (!filter) return false;
  JxComPtr<IRZStatisticsTiming> timing;
  if (FAILED(filter->QueryInterface(IID_IRZStatisticsTiming, timing.ReceiveVoid())) || !timing) return false;
  return SUCCEEDED(timing->GetTiming(record));
}

// Serves two situations: with writer control and exporter present it reports the recording,
// otherwise the counts of the video statistics filter, where dropped frames are reported as 0.
// Either out pointer may be null.
HRESULT CDirectShowController::GetRecordCounters(LONGLONG* videoBytes, LONGLONG* droppedFrames) {
  if (!m_pCaptureWriter) return E_FAIL;
  if (m_pCaptureWriterControl && m_pRecordExporter) {
    if (droppedFrames) {
      LONGLONG dropped = 0;
      // A failed drop count is shown as 0 and does not fail the whole query.
      if (FAILED(GetDroppedFrameCount(&dropped))) dropped = 0;
      *droppedFrames = dropped;
    }
    LONGLONG bytes = 0;
    m_pCaptureWriterControl->GetVideoBytes(&bytes, 0);
    if (videoBytes) *videoBytes = bytes;
    // Each query retries the alignment until it has worked once. USB sound devices go through the
    // timer of PollVideoStartAdjustment; the others are tried at once.
    if (!m_bVideoStartAdjusted) {
      if (m_pDeviceMoniker && IsUsbAudioCaptureDevice(m_pDeviceMoniker)) PollVideoStartAdjustment();
      else AdjustVideoStart();
    }
    return S_OK;
  }
  if (!VideoStatistics()) return E_FAIL;
  CaptureStatistics record{};
  GetVideoStatistics(&record);
  if (videoBytes) *videoBytes = record.bytes;
  if (droppedFrames) *droppedFrames = 0;
  return S_OK;
}

// Delays the alignment by at least one second from the first call, then hands the offset to the
// video output too. It does nothing for other devices or once the alignment is done.
HRESULT CDirectShowController::PollVideoStartAdjustment() {
  if (!m_pDeviceMoniker || !IsUsbAudioCaptureDevice(m_pDeviceMoniker) || m_bVideoStartAdjusted) return S_OK;
  if (!m_pVideoOutput) return E_POINTER;
  const DWORD now = GetTickCount();
  // 0 means "timer not running", so a tick count that happens to be 0 is stored as 1.
  if (m_dwOffsetTimerStart == 0) m_dwOffsetTimerStart = now ? now : 1;
  // The unsigned subtraction stays right when GetTickCount wraps: a start of 0xFFFFFF00 and a now
  // of 0x00000300 give 1024 ms.
  if (now - m_dwOffsetTimerStart < 1000) return S_OK;
  AdjustVideoStart();
  if (!m_bAudioDeviceIsKsCapture) {
    // The renderer of the video output shows the pictures that much later.
    JxComPtr<IUnknown> settings;
    HRESULT hr = m_pVideoOutput->QueryInterface(IID_IJxVMR9ConnectionSettings, settings.ReceiveVoid());
    if (SUCCEEDED(hr) && settings) {
      JxComPtr<IJXStatus> status;
      hr = settings->QueryInterface(IID_IJXStatus, status.ReceiveVoid());
      if (FAILED(hr)) return hr;
      if (!status) return E_POINTER;
      LogPrintf(1, "VMR9ConnSettings -> OffsetFrames = %d\n", m_nOffsetFrames);
      const int32_t block[3] = {3, 30, m_nOffsetFrames};
      status->SetStatusData(block, sizeof block, 0, 0);
    }
  }
  // If AdjustVideoStart had no usable times yet, m_bVideoStartAdjusted is still 0 and the next
  // call starts another one-second wait.
  m_dwOffsetTimerStart = 0;
  return S_OK;
}

// Works out how many frames the video began after the sound, and leaves the number in
// m_nOffsetFrames and, for JXV, in the writer. It returns S_OK even when the times are not there
// yet; only m_bVideoStartAdjusted tells that it succeeded.
HRESULT CDirectShowController::AdjustVideoStart() {
  m_nOffsetFrames = 0;
  // Without a capture writer BuildRecordGraph has not set the sound rate, so it is taken from the
  // format the sound pin is connected with.
  if (m_pDeviceMoniker && IsUsbAudioCaptureDevice(m_pDeviceMoniker) && !m_pCaptureWriter &&
      m_AudioRecordFrequency == 0) {
    IPin* pin = m_pAudioCapturePin ? m_pAudioCapturePin : m_pAudioPreviewPin;
    AM_MEDIA_TYPE type{};
    if (pin && SUCCEEDED(pin->ConnectionMediaType(&type))) {
      // More than 17 bytes means that a whole WAVEFORMATEX of 18 bytes is there.
      if (type.formattype == FORMAT_WaveFormatEx && type.cbFormat > 17 && type.pbFormat)
        m_AudioRecordFrequency =
            static_cast<int32_t>(reinterpret_cast<const WAVEFORMATEX*>(type.pbFormat)->nSamplesPerSec);
      // ConnectionMediaType allocates the format block for the caller, so it is freed whether or
      // not the format was usable.
      FreeMediaType(type);
      LogPrintf(1, "m_AudioRecordFrequency = %d\n", m_AudioRecordFrequency);
    }
  }
  CaptureTimingRecord audio{}, video{};
  if (!ReadTiming(AudioStatistics(), &audio) || !ReadTiming(VideoStatistics(), &video)) return S_OK;
  // Until both streams have started and the sound has delivered its first buffer nothing can be
  // compared. Returning before the flag is set leaves the next poll free to try again.
  if (!audio.startMs || !video.startMs || !audio.firstCount || m_AudioRecordFrequency <= 0) return S_OK;
  LogPrintf(1, "AdjustVideoStart: StartTime Audio %d StartTime Video %d\n", static_cast<int>(audio.startMs),
            static_cast<int>(video.startMs));
  const int64_t duration = m_CaptureFormat.header.AvgTimePerFrame;
  // The time stamp of the first buffer is moved back by the length of that buffer: 4410 samples at
  // 44100 Hz are 100 ms, so a start of 10000 becomes 9900. The product is formed in 64 bits so
  // that it does not overflow.
  const int64_t correctedAudio =
      static_cast<int64_t>(audio.startMs) -
      static_cast<int64_t>(static_cast<uint64_t>(audio.firstCount) * 1000u / static_cast<uint32_t>(m_AudioRecordFrequency));
  // Likewise one frame duration is taken off, converted from 100 ns units to ms: 400000 is 40 ms,
  // so 10140 becomes 10100.
  const int64_t correctedVideo = static_cast<int64_t>(video.startMs) - duration / 10000;
  int32_t inserted = 0;
  // With the figures above, 10100 - 9900 = 200 ms, and 200 * 10000 / 400000 = 5 frames. The
  // division cuts toward zero, and the result is negative when the video began first. A frame
  // duration of 0 gives 0 frames.
  if (duration != 0)
    inserted = static_cast<int32_t>((correctedVideo - correctedAudio) * 10000 / static_cast<int32_t>(duration));
  LogPrintf(1, "AdjustVideoStart: Corrected StartTimes Audio %ld Video %ld, diff in ms %ld, inserted Frames %ld\n",
            static_cast<long>(correctedAudio), static_cast<long>(correctedVideo),
            static_cast<long>(correctedVideo - correctedAudio), static_cast<long>(inserted));
  if (IsJxvRecording())
    if (CJpegVideoExport* writer = JxvWriter()) writer->m_nFramesToInsert = inserted;
  m_bVideoStartAdjusted = 1;
  m_nOffsetFrames = inserted;
  return S_OK;
}

// Sets the sound rate and frame rate of the recording: nominal values for MPEG, for JXV also
// measured ones. It needs the exporter and both statistics filters, so it has to run before
// TearDownRecordGraph removes them.
void CDirectShowController::CalculateCorrectAudioSampleRateAndVideoFrameRate() {
  if (!m_pRecordExporter || !AudioStatistics() || !VideoStatistics()) return;
  GUID subtype = GUID_NULL;
  GetRecordSubtype(&subtype);
  const int64_t duration = m_CaptureFormat.header.AvgTimePerFrame;
  const double nominal = duration > 0 ? 1e7 / static_cast<double>(duration) : 0;
  if (subtype == MEDIASUBTYPE_MPEG2_VIDEO) {
    m_dCorrectedWaveFrequency = m_AudioRecordFrequency;
    // Rounded to three decimals: a duration of 333667 gives 29.97003 and is kept as 29.97.
    m_dVideoFrameRate = std::round(nominal * 1000.0) / 1000.0;
    return;
  }
  if (!IsJxvRecording()) return;
  m_dCorrectedWaveFrequency = m_AudioRecordFrequency;
  m_dVideoFrameRate = nominal;
  CJpegVideoExport* writer = JxvWriter();
  // Frames written twice minus frames left out, which is the difference between what the file
  // holds and what passed the statistics filter.
  const LONGLONG balance = writer ? writer->m_llFramesRepeated - writer->m_llFramesLeftOut : 0;
  CaptureTimingRecord audio{}, video{};
  ReadTiming(AudioStatistics(), &audio);
  ReadTiming(VideoStatistics(), &video);
  if (video.elapsedMs) m_dMeasuredVideoFrameRate = static_cast<double>(video.count) * 1000.0 / video.elapsedMs;
  // Without bit 1 the nominal sound rate set above stays in force.
  if (!(m_nRateCorrectionFlags & 1)) return;
  // This rate and writerRate go to the log only; neither changes m_dVideoFrameRate.
  double filterRate = 0;
  if ((m_nRateCorrectionFlags & 2) && video.elapsedMs)
    filterRate = (static_cast<double>(video.count) + static_cast<double>(balance)) * 1000.0 / video.elapsedMs;
  const double writerRate = (m_nRateCorrectionFlags & 2) && writer ? writer->GetTimedFrameRate() : 0;
  // Samples per real second: 2645400 samples in 60000 ms give 44090 Hz for a device that claims
  // 44100.
  if (audio.elapsedMs) m_dCorrectedWaveFrequency = static_cast<double>(audio.count) * 1000.0 / audio.elapsedMs;
  const char* prefix = "CalculateCorrectAudioSampleRateAndVideoFrameRate (JXV)";
  LogPrintf(1, "%s: number WAVE samples %d REC TIME: %d\n", prefix, static_cast<int>(audio.count),
            static_cast<int>(audio.elapsedMs));
  LogPrintf(1, "%s: m_dCorrectedWaveFrequency %f\n", prefix, m_dCorrectedWaveFrequency);
  LogPrintf(1, "%s: number VIDEO samples %d REC TIME: %d\n", prefix, static_cast<int>(video.count),
            static_cast<int>(video.elapsedMs));
  LogPrintf(1, "%s: number VIDEO samples + Lev2Diff %d\n", prefix, static_cast<int>(video.count + balance));
  LogPrintf(1, "%s: filter corrected rate %f - writer corrected rate %f\n", prefix, filterRate, writerRate);
}

// Builds the INI section for one device at one rate. Brackets would end a section name early, so
// "Line [2]" at 44100 becomes "Line _2_ | 44100". Readers and writers both go through here and so
// agree on the name.
std::string CDirectShowController::SampleRateSection(const std::string& device, int32_t rate) {
  std::string section = device + " | " + std::to_string(rate);
  for (char& c : section)
    if (c == '[' || c == ']') c = '_';
  return section;
}

// Keeps the sample rate of the longest recording, because a longer run measures more exactly.
// m_dCorrectedWaveFrequency has to be calculated before this is called.
void CDirectShowController::StoreJxvStatistics() {
  if (m_AudioFormat.nSamplesPerSec == 0 || m_strAudioDeviceName.empty() || !IsJxvRecording()) return;
  CaptureTimingRecord audio{}, video{};
  ReadTiming(AudioStatistics(), &audio);
  ReadTiming(VideoStatistics(), &video);
  const int length = static_cast<int>(std::max(audio.elapsedMs, video.elapsedMs));
  const std::string section =
      SampleRateSection(m_strAudioDeviceName, static_cast<int32_t>(m_AudioFormat.nSamplesPerSec));
  const int stored = ReadProgramIniInt(section.c_str(), "RecLength", 0);
  // No stored length means that this device has not yet been measured at this rate; the user gets
  // a message once the first result is there.
  if (stored == 0) {
    std::string text;
    if (LoadResString(6565, text)) {
      char buffer[2048];
      std::snprintf(buffer, sizeof buffer, text.c_str(), m_strAudioDeviceName.c_str(),
                    static_cast<unsigned>(m_AudioFormat.nSamplesPerSec));
      ShowMessageTyped(buffer, RequesterBox::kOk);
    }
  }
  // The length is in ms: with 60000 stored, a recording of 30000 changes nothing and one of 90000
  // replaces both entries.
  if (stored < length) {
    WriteIniDoubleText(section, "CorrectSampleRate", m_dCorrectedWaveFrequency);
    WriteProgramIniInt(section.c_str(), "RecLength", length);
  }
}

// Without an entry m_dCorrectedWaveFrequency keeps its value, so the caller sets the nominal rate
// first.
void CDirectShowController::ReadCorrectAudioSampleRateFromINI() {
  const std::string section =
      SampleRateSection(m_strAudioDeviceName, static_cast<int32_t>(m_AudioFormat.nSamplesPerSec));
  const double rate = ReadIniDoubleText(section, "CorrectSampleRate");
  if (rate != 0) {
    LogPrintf(1, "ReadCorrectAudioSampleRateFromINI: INI SAMPLERATE!!!  %lf\n", rate);
    m_dCorrectedWaveFrequency = rate;
  }
}

double CDirectShowController::GetCorrectSampleRate(int32_t rate) {
  return ReadIniDoubleText(SampleRateSection(m_strAudioDeviceName, rate), "CorrectSampleRate");
}

// Fills a new array with the stored rate for each nominal rate, in the same order, with 0 where
// none is stored. `*out` has to be null on entry; the caller then owns the array and frees it with
// delete[].
int32_t CDirectShowController::BuildCorrectedRates(double** out, const double* rates, int32_t count) {
  if (!out || *out || !rates || count <= 0) return 0;
  auto* list = new double[static_cast<size_t>(count)]();
  for (int32_t i = 0; i < count; ++i) list[i] = GetCorrectSampleRate(static_cast<int32_t>(rates[i]));
  *out = list;
  return 1;
}

void CDirectShowController::StoreCorrectedRates(const double* corrected, const double* rates, int32_t count,
                                                LONGLONG recordLength) {
  if (!corrected || !rates || count <= 0 || recordLength == 0) return;
  for (int32_t i = 0; i < count; ++i)
    StoreCorrectSampleRate(static_cast<int32_t>(rates[i]), corrected[i], recordLength);
}

// Unlike StoreJxvStatistics, an equally long recording overwrites the entry here. recordLength has
// to be in ms like the stored RecLength.
void CDirectShowController::StoreCorrectSampleRate(int32_t rate, double value, LONGLONG recordLength) {
  const std::string section = SampleRateSection(m_strAudioDeviceName, rate);
  if (recordLength < ReadProgramIniInt(section.c_str(), "RecLength", 0)) return;
  WriteIniDoubleText(section, "CorrectSampleRate", value);
  // A value of 0 deletes the correction; resetting the length to 0 as well lets any later
  // measurement take its place.
  WriteProgramIniInt(section.c_str(), "RecLength", value != 0 ? static_cast<int>(recordLength) : 0);
}

int32_t CDirectShowController::GetUsageMinutes(const char* section, int32_t kind) {
  if (!section || !section[0] || kind < 0 || kind > 4) return 0;
  return ReadProgramIniInt(section, kUsageKeys[kind], 0);
}

void CDirectShowController::AddUsageMinutes(const char* section, int32_t kind, int32_t minutes) {
  // Less than one whole minute is not counted, and negative values cannot lower the sum.
  if (minutes < 1 || !section || !section[0] || kind < 0 || kind > 4) return;
  WriteProgramIniInt(section, kUsageKeys[kind], GetUsageMinutes(section, kind) + minutes);
}

// Each out pointer may be null. The height is passed on with its sign, which DirectShow uses for
// the row order, and the rate is 0 when no frame duration is known.
void CDirectShowController::GetVideoFormat(int32_t* width, int32_t* height, double* rate) {
  const VIDEOINFOHEADER2& header = m_CaptureFormat.header;
  if (width) *width = header.bmiHeader.biWidth;
  if (height) *height = header.bmiHeader.biHeight;
  if (rate) *rate = header.AvgTimePerFrame ? 1e7 / static_cast<double>(header.AvgTimePerFrame) : 0;
}
