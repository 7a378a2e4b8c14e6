// What a recording will take: its data rate, whether an MPEG recording for
// a disc fits on the disc (with the offer to lower the video bit rate), and
// whether a recording runs and how far it has come.
#include <cmath>
#include <cstdio>
#include <string>

#include "capture/dscapturectrl/ControllerSlots.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "capture/filters/CaptureWriter.h"
#include "core/log/Exceptions.h"
#include "core/text/ResString.h"
#include "formats/jxv/JpegVideoExport.h"
#include "gui/legacy/requester/Requesters.h"
#include "platform/com/ComPtr.h"


namespace {

// Factor on the sum of video and audio bit rate, applied alike when the size is estimated and when
// the fitting bit rate is worked back from the disc.
constexpr double kMuxOverhead = 1.08;
constexpr DWORD kBitrateAudio = 1;
constexpr DWORD kBitrateVideo = 2;

struct Disc {
  double capacity;
  int nameId;
};

// The disc a preset records for, by the low byte of its id.
bool DiscOf(int32_t id, Disc* disc) {
  // Only the low byte counts, so ids 0x2E and 0x12E both select the disc of case 46.
  switch (id & 0xFF) {
    case 46:
      *disc = {4700000000.0, 7378};
      return true;
    case 47:
    case 48:
      *disc = {681574400.0, 7377};
      return true;
    default:
      return false;
  }
}

// Returns an empty text when the string resource is missing, which CheckDiskCapacity treats as a
// failure for its warning. Arguments the format does not use are ignored; texts over 2047
// characters are cut.
std::string Formatted(int id, const char* a, const char* b, const char* c) {
  std::string format;
  if (!LoadResString(id, format)) return {};
  char text[2048];
  std::snprintf(text, sizeof text, format.c_str(), a, b, c);
  return text;
}

}  // namespace

// Estimates the data rate in units of 1024 bytes per second. Without a frame duration it assumes
// 25 frames.
LONGLONG CDirectShowController::GetDataRate() {
  const VIDEOINFOHEADER2& header = m_CaptureFormat.header;
  const double fps = header.AvgTimePerFrame ? 1e7 / static_cast<double>(header.AvgTimePerFrame) : 25.0;
  GUID subtype = GUID_NULL;
  GetRecordSubtype(&subtype);
  double rate = 0;
  if (subtype == MEDIASUBTYPE_JXVCapture) {
    const double q = m_nJxvQuality;
    const double w = header.bmiHeader.biWidth;
    // biHeight is negative for top-down pictures; the sign must not turn the rate negative.
    const double h = std::fabs(static_cast<double>(header.bmiHeader.biHeight));
    // A quadratic in the quality scales the uncompressed RGB24 rate. For 720 x 576 at 25 fps that
    // rate is 30375; quality 50 gives a factor of about 0.0435, so about 1321.
    rate = (0.135238 - 0.004565 * q + 0.000054603174 * q * q) * (w * h * 3 / 1024 * fps);
  } else {
    rate = static_cast<double>(m_CaptureFormat.mediaType.lSampleSize) * fps / 1024;
  }
  return static_cast<LONGLONG>(rate);
}

// Returns S_OK when the recording fits or the bit rate was lowered, and 1 when there is nothing to
// check, or it does not fit and was left as it is. 1 is a success code, so SUCCEEDED alone does
// not tell the two apart.
HRESULT CDirectShowController::CheckDiskCapacity(double seconds, BYTE silent) {
  if (seconds < 300) return 1;
  try {
    const CCapturePresetData* preset = CurrentPreset();
    if (!preset) JX_CAPTURE_RAISE(E_FAIL);
    Disc disc{};
    if (!DiscOf(preset->id, &disc)) return 1;
    if (!m_pRecordExporter) return E_FAIL;
    JxComPtr<IJXBitrateInfoAndControl> bitrate;
    if (FAILED(m_pRecordExporter->QueryInterface(IID_IJXBitrateInfoAndControl, bitrate.ReceiveVoid())) || !bitrate)
      return 1;
    DWORD video = 0, minimum = 0, maximum = 0, audio = 0;
    HRESULT hr = bitrate->GetBitrate(&video, nullptr, &minimum, &maximum, kBitrateVideo);
    if (FAILED(hr)) JX_CAPTURE_RAISE(hr);
    hr = bitrate->GetBitrate(&audio, nullptr, nullptr, nullptr, kBitrateAudio);
    if (FAILED(hr)) JX_CAPTURE_RAISE(hr);
    if (video == 0 || minimum == 0) JX_CAPTURE_RAISE(E_FAIL);
    // Bits per second times seconds, divided by 8 for bytes: 8000000 video and 224000 audio over
    // 7200 s give about 7.99 GB, too much for a 4.7 GB disc.
    const double expected = (static_cast<double>(video) + audio) * kMuxOverhead * seconds / 8;
    if (expected <= disc.capacity) return S_OK;
    // The same estimate at the encoder's lowest video rate tells whether lowering can help at all.
    const bool adaptable = (static_cast<double>(minimum) + audio) * kMuxOverhead * seconds / 8 <= disc.capacity;
    if (silent != 1) {
      char size[64];
      const double megabytes = expected / 1000000.0;
      if (megabytes >= 1000) std::snprintf(size, sizeof size, "%.2f GB", megabytes / 1000.0);
      else std::snprintf(size, sizeof size, "%f MB", megabytes);
      std::string name;
      LoadResString(disc.nameId, name);
      const std::string hint = adaptable ? Formatted(7379, name.c_str(), "", "") : std::string();
      const std::string warning = Formatted(7376, name.c_str(), size, hint.c_str());
      if (warning.empty()) JX_CAPTURE_RAISE(E_FAIL);
      // When lowering cannot help, the hint is only shown and the comma expression yields 2, so
      // the method leaves with 1 just as when the user declines.
      const int answer =
          adaptable ? Req::AskTwoChoicesOnce(warning.c_str(), 3938, 1089, "DONT_SHOW_AGAIN_IDS_CAPTBR_WARN__ADAPT", nullptr)
                    : (Req::ShowHintOnce(warning.c_str(), 2719, true, "DONT_SHOW_AGAIN_IDS_CAPTBR_WARN__NOADAPT", nullptr), 2);
      if (answer != 1) return 1;
    } else if (!adaptable) {
      return 1;
    }
    // The estimate solved for the video rate: 4700000000 / 1.08 / 7200 * 8 is about 4835390, less
    // 224000 audio leaves about 4611390 bits per second.
    const double lowered = disc.capacity / kMuxOverhead / seconds * 8 - audio;
    const DWORD rate = static_cast<DWORD>(lowered);
    if (lowered < minimum || lowered > maximum) return E_FAIL;
    hr = bitrate->SetBitrate(&rate, kBitrateVideo);
    if (FAILED(hr)) JX_CAPTURE_RAISE(hr);
    return S_OK;
  } catch (const CInfoException& failure) {
    return failure.GetErrorResult();
  }
}

// For JXV the open file decides, since the graph may run without one; other exporters go by
// whether the graph runs.
int32_t CDirectShowController::IsRecording() {
  if (!m_pRecordExporter || !m_pCaptureWriter || !m_pCaptureWriterControl) return 0;
  if (CJpegVideoExport* writer = JxvWriter()) return writer->IsFileOpen() ? 1 : 0;
  return IsGraphRunning();
}

int32_t CDirectShowController::HasRecordedData() {
  CJpegVideoExport* writer = JxvWriter();
  if (!writer || !writer->IsFileOpen()) return 0;
  const CJXVFileInfo* file = writer->GetFileInfo();
  // A single frame does not yet count as recorded data.
  return file && file->NumVideoFrames() > 1 ? 1 : 0;
}

LONGLONG CDirectShowController::GetRecordedFrameTableSize() {
  CJpegVideoExport* writer = JxvWriter();
  if (!m_pCaptureWriter || !writer) return 0;
  const CJXVFileInfo* file = writer->GetFileInfo();
  return file ? static_cast<LONGLONG>(file->FrameTableSize()) : 0;
}
