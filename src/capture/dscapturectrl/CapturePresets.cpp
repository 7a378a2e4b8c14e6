// The capture presets: the named recording qualities a device can deliver,
// the choice of the default one, the record exporter each creates and
// configures, and the choice and the exporter's settings kept per preset in
// the program's registry key.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "capture/dscapturectrl/ControllerFactory.h"
#include "capture/dscapturectrl/ControllerSlots.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "capture/exportcaptureproxy/CaptureTimer.h"
#include "capture/exportcaptureproxy/ExportCaptureProxy.h"
#include "capture/filters/CaptureWriter.h"
#include "capture/filters/CaptureExportProxy.h"
#include "core/log/Exceptions.h"
#include "core/log/Logger.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "gui/legacy/requester/Requesters.h"
#include "core/text/ResString.h"
#include "export/vidx/ModulePool.h"
#include "export/vidx_export/ExportHelpers.h"
#include "export/vidx_export/ModuleSettings.h"
#include "formats/jxv/JpegVideoExport.h"
#include "formats/jxv/JxvSettings.h"
#include "platform/com/ComPtr.h"
#include "platform/win/Registry.h"

namespace {

// The export capture proxy times the arrival of frames and sound on the
// graph's clock, which the devices stamp their samples by (and which tests
// step); on the performance counter while the graph has no clock.
class CGraphCaptureClock : public ICaptureClock {
 public:
  // The clock keeps a plain pointer to the controller and takes no reference, so the controller
  // has to outlive it.
  explicit CGraphCaptureClock(CDirectShowController* owner) : owner_(owner) {}
  LONGLONG Counter() override {
    // The graph and its clock are looked up again at each call, so a graph that is rebuilt or
    // given another clock is followed without telling this object.
    IGraphBuilder* graph = owner_->Graph();
    JxComPtr<IMediaFilter> filter;
    JxComPtr<IReferenceClock> clock;
    REFERENCE_TIME now = 0;
    // A missing graph, a missing clock or a failing call at one of these steps falls through to
    // the performance counter, so the caller gets a count in each case.
    if (graph && SUCCEEDED(graph->QueryInterface(IID_IMediaFilter, filter.ReceiveVoid())) &&
        SUCCEEDED(filter->GetSyncSource(clock.Receive())) && clock && SUCCEEDED(clock->GetTime(&now)))
      return now;
    return PerformanceCounterClock()->Counter();
  }
  // Both count 100 ns units.
  LONGLONG Frequency() override { return 10000000; }

 private:
  CDirectShowController* owner_;
};


using capturectrl::ReleaseAndClear;

constexpr DWORD kExportInfoMask = 93;
// Added to the preset number when AddMpegPreset tries a preset for the table. ConfigureExporter
// sends the bare number when the preset is really to be used.
constexpr DWORD kMpegPresetQuery = 0x100000;
constexpr DWORD kSettingsSize = ESK_SIZE | ESO_SET;                  // 272
constexpr DWORD kSettingsRate = ESK_FRAMERATE | ESO_SET;             // 528
constexpr DWORD kSettingsSizeAndRate = ESK_SIZE | ESK_FRAMERATE | ESO_SET;  // 784
constexpr DWORD kSettingsPreset = 33552;
constexpr DWORD kMpegPresetParameter = 37;
// The preset whose size and rate are not fixed: BuildPresetTable fills it from the device if need
// be, and AdoptCaptureFormat writes foreign formats into it.
constexpr int32_t kUserDefinedJxv = 45;

// PAL 60 belongs here in spite of its name, because the answer selects 480 lines and 30000/1001
// frames a second rather than 576 lines and 25.
bool IsSixtyHertz(LONG standard) {
  return standard == AnalogVideo_NTSC_M || standard == AnalogVideo_NTSC_M_J || standard == AnalogVideo_NTSC_433 ||
         standard == AnalogVideo_PAL_60;
}

// Frame rates are compared as a numerator over 1000. Rounding matters because the product can land
// just beside a whole number: 30000/1001 becomes 29970 and half of it 14985.
LONG RateNumerator(double rate) { return static_cast<LONG>(std::lround(rate * 1000.0)); }

std::string PresetName(int32_t stringId) {
  std::string name;
  LoadResString(stringId, name);
  return name;
}

// With a null exporter the result is E_POINTER and the record holds nothing but its size and mask,
// so callers check the result before they use the fields.
VideoStreamInfo ReadExportInfo(IJXVideoExport* exporter, DWORD mask, HRESULT* result) {
  VideoStreamInfo info{};
  info.vsi_Size = kVideoStreamInfoSize;
  info.vsi_Mask = mask;
  *result = exporter ? exporter->GetExportInfo(&info, 0) : E_POINTER;
  return info;
}

// Closes the key on each way out of the scope, early returns included. A key that was never opened
// stays null and is skipped.
struct KeyCloser {
  HKEY key = nullptr;
  ~KeyCloser() {
    if (key) RegCloseKey(key);
  }
};

// A null object and a refused interface both give an empty pointer and the error code is dropped,
// so callers test the pointer itself.
template <typename T>
JxComPtr<T> InterfaceOf(IUnknown* object, REFIID riid) {
  JxComPtr<T> result;
  if (object) object->QueryInterface(riid, result.ReceiveVoid());
  return result;
}

}  // namespace

// --- The table ---

HRESULT CDirectShowController::BuildPresetTable(BOOL withMpeg) {
  // Both indices point into the table and are void once it is cleared. With the current index at
  // -1, the next SelectPreset also drops an exporter left from the old table instead of reusing
  // it.
  m_nCurrentPreset = -1;
  m_nDefaultPreset = -1;
  m_aPresets.clear();
  const LONG standard = GetVideoStandard();
  const bool sixty = IsSixtyHertz(standard);
  const double full = sixty ? 30000.0 / 1001.0 : 25.0;
  const double half = full / 2;
  const int32_t lines = sixty ? 480 : 576;
  const int32_t sampleRate = NewMovieSampleRate();

  // A preset enters the table when the capture pin can deliver its size and rate, which
  // FindCaptureFormat reports with exactly 1; other results count as no.
  auto addJxv = [&](int32_t id, int32_t stringId, int32_t width, int32_t height, double rate) {
    if (FindCaptureFormat(RateNumerator(rate), 1000, width, height, MEDIATYPE_Video, GUID_NULL, kCapturePin,
                          nullptr) != 1)
      return false;
    m_aPresets.push_back({kPresetKindJxv, id, PresetName(stringId), width, height, rate, sampleRate, stringId});
    return true;
  };
  struct Row {
    int32_t id, stringId, width, height;
    double first, second;
  };
  // The last two columns are the rate tried first and a fallback, where 0 means none. At 60 Hz the
  // 320 x 240 half-rate row is tried at 14.985 and then at 15 frames a second; at 50 Hz at 12.5
  // and then at 15.
  const Row rows[] = {
      {34, 3276, 160, 120, half, 15.0},      {35, 3277, 240, 180, half, 15.0},
      {36, 3278, 320, 240, half, 15.0},      {37, 3279, 320, 240, full, 30.0},
      {38, 3280, 352, lines / 2, full, 0},   {39, 3281, 480, lines / 2, full, 0},
      {40, 3282, 480, lines, full, 0},       {41, 3283, 720, lines / 2, full, 0},
      {42, 3284, 720, lines, full, 0},       {43, 3285, 768, lines, full, 0},
      {44, 3286, 1080, lines * 3 / 2, full, 0},
  };
  for (const Row& row : rows)
    if (!addJxv(row.id, row.stringId, row.width, row.height, row.first) && row.second > 0)
      addJxv(row.id, row.stringId, row.width, row.height, row.second);
  // The user-defined preset starts as 640 x 480 at the full rate. If the device lacks that, the
  // first of its own formats that passes the limits below is taken, so the preset is missing when
  // none does.
  if (!addJxv(kUserDefinedJxv, 3290, 640, 480, full)) {
    for (int32_t i = 0; i < m_nCaptureFormatCount; ++i) {
      const VIDEOINFOHEADER2& header = m_pCaptureFormats[i].header;
      const LONG width = header.bmiHeader.biWidth;
      // Bitmap heights are negative for top-down pictures, so the sign is dropped before the
      // limits are checked.
      const LONG height = std::abs(header.bmiHeader.biHeight);
      if (width % 4 || height % 4 || width < 16 || height < 16 || width > 4096 || height > 4096) continue;
      if (header.AvgTimePerFrame <= 0) continue;
      // The frame time is in 100 ns units, and the rate is rounded to three decimals: 333667 gives
      // 29.97 and 400000 gives 25.
      const double rate = std::round(1e7 / static_cast<double>(header.AvgTimePerFrame) * 1000.0) / 1000.0;
      if (!IsValidExportFrameRate(rate)) continue;
      if (addJxv(kUserDefinedJxv, 3290, width, height, rate)) break;
    }
  }
  if (withMpeg) {
    IJXVideoExport* module = CreateJxMcMpegExporter();
    if (module) {
      // One encoder serves the four presets in turn. Each AddMpegPreset call sets its number,
      // reads back what results and stores plain values in the table, so nothing in the table
      // depends on the encoder after the release below.
      IJXVideoExport* proxy = CreateCaptureExportProxy(module);
      module->Release();
      AddMpegPreset(47, 4398, proxy, false);
      AddMpegPreset(48, 4399, proxy, false);
      AddMpegPreset(46, 4400, proxy, true);
      AddMpegPreset(49, 4401, proxy, true);
      proxy->Release();
    }
  }
  int32_t start = -1;
  const HRESULT stored = LoadPresetChoice(&start);
  const LONG numerator = sixty ? 30000 : 25000;
  const LONG denominator = sixty ? 1001 : 1000;
  // The default is the best JXV preset. The starting one is the stored choice, or else the best
  // MPEG preset; the two can therefore differ.
  m_nDefaultPreset = FindBestPreset(kPresetKindJxv, numerator, denominator, lines, 720);
  if (stored != S_OK) start = FindBestPreset(kPresetKindMpegProxy, numerator, denominator, lines, 720);
  // SelectPreset comes first because it creates the exporter with the preset's own values and sets
  // the current index. LoadPresetSettings needs both, and lays the stored settings over them.
  if (start >= 0) {
    SelectPreset(start);
    if (stored == S_OK) LoadPresetSettings();
  }
  return S_OK;
}

HRESULT CDirectShowController::GetPresetCount(int32_t* count) {
  if (count) *count = static_cast<int32_t>(m_aPresets.size());
  return S_OK;
}

HRESULT CDirectShowController::GetPresetName(int32_t index, std::string* name) {
  if (!name || index < 0 || index >= static_cast<int32_t>(m_aPresets.size())) return E_INVALIDARG;
  *name = m_aPresets[index].name;
  return S_OK;
}

// On failure the caller's index is left as it was, so the result has to be checked.
HRESULT CDirectShowController::FindPresetById(int32_t id, int32_t* index) {
  if (!index) return E_POINTER;
  for (size_t i = 0; i < m_aPresets.size(); ++i)
    if (m_aPresets[i].id == id) {
      *index = static_cast<int32_t>(i);
      return S_OK;
    }
  return E_FAIL;
}

// Without a selection the caller gets -1 together with E_FAIL. GetDefaultPreset follows the same
// rule.
HRESULT CDirectShowController::GetCurrentPreset(int32_t* index) {
  if (index) *index = m_nCurrentPreset;
  return m_nCurrentPreset < 0 ? E_FAIL : S_OK;
}

HRESULT CDirectShowController::GetDefaultPreset(int32_t* index) {
  if (index) *index = m_nDefaultPreset;
  return m_nDefaultPreset < 0 ? E_FAIL : S_OK;
}

// A result of 1 comes up from SetCaptureFormat through SelectPreset. The format is then applied
// once more and the selection is reported as done.
HRESULT CDirectShowController::SelectPresetAndApply(int32_t index) {
  const HRESULT hr = SelectPreset(index);
  if (hr == 1) {
    ApplyPresetFormat();
    return S_OK;
  }
  return hr;
}

// The caller sets the mask for the fields it wants; the size is filled in here.
HRESULT CDirectShowController::GetExportInfo(VideoStreamInfo* info) {
  if (!info) return E_POINTER;
  info->vsi_Size = kVideoStreamInfoSize;
  if (!m_pRecordExporter) return E_FAIL;
  return m_pRecordExporter->GetExportInfo(info, 0);
}

// The answer is -1 while no record exporter exists, even for an index that is in the table.
// GetPresetKind does the same.
int32_t CDirectShowController::GetPresetId(int32_t index) {
  if (!m_pRecordExporter || index < 0 || index >= static_cast<int32_t>(m_aPresets.size())) return -1;
  return m_aPresets[index].id;
}

int32_t CDirectShowController::GetPresetKind(int32_t index) {
  if (!m_pRecordExporter || index < 0 || index >= static_cast<int32_t>(m_aPresets.size())) return -1;
  return m_aPresets[index].kind;
}

// Scores each preset and returns the best index. The right kind gives 30, while size and rate
// together give at most 20, so another kind wins only when the wanted one is absent. For 720 x 576
// at 25, a matching preset of that size gets 30 + 10 + 10 = 50, and one of 480 x 576 gets 30 + 3 +
// 10 = 43.
int32_t CDirectShowController::FindBestPreset(int32_t kind, LONG rateNumerator, LONG rateDenominator, LONG height,
                                              LONG width) {
  int32_t best = -1;
  double bestScore = 0;
  const double wanted = rateDenominator ? static_cast<double>(rateNumerator) / rateDenominator : 0;
  for (size_t i = 0; i < m_aPresets.size(); ++i) {
    const CCapturePresetData& p = m_aPresets[i];
    double score = p.kind == kind ? 30 : 0;
    if (p.width == width && p.height == height) score += 10;
    else if (p.width == 2 * width / 3 && p.height == height) score += 3;
    else if (p.width <= width && p.height <= height && width > 0 && height > 0)
      score += p.width / width + p.height / height;
    // The rate earns 10 times the smaller rate over the larger, so a deviation costs the same way
    // up or down: for 25 wanted, 12.5 earns 5 and 30 earns about 8.3.
    if (wanted > 0 && p.frameRate > 0)
      score += p.frameRate < wanted ? p.frameRate * 10 / wanted : wanted * 10 / p.frameRate;
    // On a tie the earlier preset stays, so the order of the table matters. An empty table returns
    // -1.
    if (score > bestScore) {
      bestScore = score;
      best = static_cast<int32_t>(i);
    }
  }
  return best;
}

// Adds one preset if the encoder accepts its number and the device can deliver the picture. Errors
// raised here or in AdaptMpegSettingsToDevice end in the handler below, so they cost this preset
// and leave the rest of the table alone.
bool CDirectShowController::AddMpegPreset(int32_t id, int32_t nameStringId, IUnknown* module, bool adaptToDevice) {
  try {
    if (!module) JX_CAPTURE_RAISE(E_INVALIDARG);
    JxComPtr<IJXStatus> status;
    HRESULT hr = module->QueryInterface(IID_IJXStatus, status.ReceiveVoid());
    if (FAILED(hr) || !status) JX_CAPTURE_RAISE(FAILED(hr) ? hr : E_FAIL);
    if ((id & 0xFF) == 0) JX_CAPTURE_RAISE(E_FAIL);
    // The number has to be set before the export info is read, since the info describes the
    // settings now in the module. A positive result is a refusal without an error, and the preset
    // is passed over quietly.
    hr = status->SetStatusData(nullptr, 0, 0, static_cast<DWORD>(id) | kMpegPresetQuery);
    if (FAILED(hr)) JX_CAPTURE_RAISE(hr);
    if (hr > 0) return false;
    JxComPtr<IJXVideoExport> exporter = InterfaceOf<IJXVideoExport>(module, IID_IJXVideoExport);
    if (!exporter) JX_CAPTURE_RAISE(E_NOINTERFACE);
    VideoStreamInfo info = ReadExportInfo(exporter.Get(), VSI_ALL, &hr);
    if (FAILED(hr)) JX_CAPTURE_RAISE(hr);
    // The mask comes back with the fields the module has answered. The preset is built from
    // several of them, so one missing field rejects it.
    constexpr DWORD needed = VSI_KIND | VSI_FRAME | VSI_FRAMERATE | VSI_FIELDORDER | VSI_AUDIO | VSI_ASPECT;
    if ((info.vsi_Mask & needed) != needed) JX_CAPTURE_RAISE(E_FAIL);
    // The kind is the one the module reports, which is what SelectPreset later compares an
    // existing exporter with.
    auto append = [&](const VideoStreamInfo& from) {
      m_aPresets.push_back({static_cast<int32_t>(from.vsi_Kind), id, PresetName(nameStringId), from.vsi_Frame.right,
                            from.vsi_Frame.bottom, from.vsi_FrameRate, static_cast<int32_t>(from.vsi_AudioSampleRate),
                            nameStringId});
    };
    if (FindCaptureFormat(RateNumerator(info.vsi_FrameRate), 1000, info.vsi_Frame.right, info.vsi_Frame.bottom,
                          MEDIATYPE_Video, GUID_NULL, kCapturePin, nullptr) == 1) {
      append(info);
      return true;
    }
    // Presets that may adapt take the first size and rate which both the device and the encoder
    // accept. The info is replaced along the way, so the entry shows the adapted picture.
    if (adaptToDevice && AdaptMpegSettingsToDevice(module, &info)) {
      append(info);
      return true;
    }
    return false;
  } catch (const CInfoException&) {
    LogPrintf(1, "CDirectShowController::AddMpegPreset failed!\n");
    return false;
  }
}

// Looks for a size and rate that the device delivers and the encoder takes. On success the
// settings stay in the module and the info describes them; errors are raised for AddMpegPreset to
// catch.
bool CDirectShowController::AdaptMpegSettingsToDevice(IUnknown* module, VideoStreamInfo* info) {
  JxComPtr<IJXExportSettings> settings;
  HRESULT hr = module->QueryInterface(IID_IJXExportSettings, settings.ReceiveVoid());
  if (FAILED(hr) || !settings) JX_CAPTURE_RAISE(FAILED(hr) ? hr : E_NOINTERFACE);
  // The country's own rate stands first, and the rate is the outer loop, so each size is tried at
  // that rate before another rate gets its turn. The second 25 or 29.97 further on just repeats
  // those tries.
  std::vector<double> rates = {ProgramBaseIsNtscCountry() ? 29.97 : 25.0, 7, 12, 15, 20, 24, 25, 29.97, 30};
  std::vector<std::pair<LONG, LONG>> sizes = {{320, 240}, {640, 480}, {352, 288}, {340, 480}};
  const LONG lines = ProgramBaseIsNtscCountry() ? 480 : 576;
  for (const auto& size : std::vector<std::pair<LONG, LONG>>{{720, lines}, {704, lines}, {480, lines}, {352, lines}, {352, lines / 2}})
    sizes.push_back(size);
  for (const double rate : rates) {
    for (const auto& [width, height] : sizes) {
      if (FindCaptureFormat(RateNumerator(rate), 1000, width, height, MEDIATYPE_Video, GUID_NULL, kCapturePin,
                            nullptr) != 1)
        continue;
      // The device is asked before the encoder, so the module's settings are not touched for
      // pictures that could not be captured anyway.
      ExportSettingsRecord record{};
      record.esr_Size = kExportSettingsRecordSize;
      record.esr_FrameRate = rate;
      record.esr_Width = width;
      record.esr_Height = height;
      if (settings->DoWithSettings(&record, kSettingsSizeAndRate) != S_OK) continue;
      // The info is read anew so that the table gets what the encoder made of the request, not the
      // numbers it was asked for.
      JxComPtr<IJXVideoExport> exporter = InterfaceOf<IJXVideoExport>(module, IID_IJXVideoExport);
      *info = ReadExportInfo(exporter.Get(), VSI_ALL, &hr);
      if (FAILED(hr)) JX_CAPTURE_RAISE(hr);
      return true;
    }
  }
  return false;
}

// --- Selection and the exporter ---

void CDirectShowController::ReleaseRecordExporter() {
  // The capture writer is made to let go of the exporter before the controller's own reference is
  // released, so it is not left pointing to an object that may be gone.
  if (m_pCaptureWriterControl) m_pCaptureWriterControl->SetExporter(nullptr);
  ReleaseAndClear(m_pRecordExporter);
}

// Makes a preset current: keeps or replaces the exporter, configures it, copies its real picture
// back into the table and sets the device's format. The index is kept even when no exporter could
// be made, so callers check the two separately.
HRESULT CDirectShowController::SelectPreset(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(m_aPresets.size())) return E_INVALIDARG;
  const CCapturePresetData& preset = m_aPresets[index];
  bool kept = false;
  if (m_pRecordExporter) {
    if (m_nCurrentPreset < 0) {
      ReleaseRecordExporter();
    } else {
      HRESULT hr = S_OK;
      // The exporter is asked for its own kind instead of taking the old preset's word. One of the
      // same kind is reused and given the new values; a different kind or a failed answer means a
      // new exporter.
      const VideoStreamInfo info = ReadExportInfo(m_pRecordExporter, VSI_KIND, &hr);
      if (FAILED(hr) || static_cast<int32_t>(info.vsi_Kind) != preset.kind) ReleaseRecordExporter();
      else kept = true;
    }
  }
  if (!m_pRecordExporter) {
    if (preset.kind == kPresetKindJxv) {
      m_pRecordExporter = new (std::nothrow) CJpegVideoExport;
    } else if (preset.kind == kPresetKindMpegProxy && !m_bSkipPresetSettings) {
      // The encoder takes its time: the export capture proxy queues the
      // frames and the sound and keeps them in step, and the picture proxy
      // behind it converts on the proxy's worker.
      if (IJXVideoExport* module = CreateJxMcMpegExporter()) {
        // The chain is built from the back: the encoder, the picture proxy in front of it, the
        // queue in front of that. The queue alone becomes the record exporter.
        IJXVideoExport* pictures = CreateCaptureExportProxy(module);
        module->Release();
        IJXVideoExport* queue = pictures ? CreateExportCaptureProxyOwningClock(new (std::nothrow) CGraphCaptureClock(this))
                                         : nullptr;
        // The queue is handed over only once it has accepted the picture proxy; otherwise it is
        // released and the preset is left without an exporter. The local reference to the picture
        // proxy is given up in both cases.
        JxComPtr<IJXCaptureVideoExportProxy> control;
        if (queue && SUCCEEDED(queue->QueryInterface(IID_IJXCaptureVideoExportProxy, control.ReceiveVoid())) &&
            SUCCEEDED(control->SetExporter(pictures, 0))) {
          m_pRecordExporter = queue;
        } else if (queue) {
          queue->Release();
        }
        if (pictures) pictures->Release();
      }
    }
    if (m_pRecordExporter) ConfigureExporter(preset);
  } else if (kept && index != m_nCurrentPreset) {
    ConfigureExporter(preset);
  }
  m_nCurrentPreset = index;
  if (m_pRecordExporter) {
    HRESULT hr = S_OK;
    const VideoStreamInfo info = ReadExportInfo(m_pRecordExporter, kExportInfoMask, &hr);
    if (FAILED(hr)) {
      ReleaseRecordExporter();
    } else {
      // The exporter may have settled on other values than it was given. They go into the table
      // before ApplyPresetFormat reads it below, so that device and exporter work with the same
      // picture.
      CCapturePresetData& chosen = m_aPresets[index];
      chosen.frameRate = info.vsi_FrameRate;
      chosen.width = info.vsi_Frame.right - info.vsi_Frame.left;
      chosen.height = info.vsi_Frame.bottom - info.vsi_Frame.top;
    }
  }
  CCaptureControllerBase::Stop();
  TearDownPreviewGraph();
  return ApplyPresetFormat();
}

// Turns the current preset into a capture format and asks the device for it. Capture is stopped
// and the preview graph taken down before the pin's format is changed.
HRESULT CDirectShowController::ApplyPresetFormat() {
  const CCapturePresetData* preset = CurrentPreset();
  // The rate is divided by below, so zero and negative values have to be turned away here, before
  // anything is stopped.
  if (!preset || preset->frameRate <= 0 || preset->width <= 0 || preset->height <= 0) return E_FAIL;
  CCaptureControllerBase::Stop();
  TearDownPreviewGraph();
  CaptureFormat record{};
  record.mediaType.majortype = MEDIATYPE_Video;
  record.header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  record.header.bmiHeader.biWidth = preset->width;
  record.header.bmiHeader.biHeight = preset->height;
  // The frame time in 100 ns units: 25 frames a second give 400000, 30000/1001 give 333667.
  record.header.AvgTimePerFrame = static_cast<REFERENCE_TIME>(std::llround(1e7 / preset->frameRate));
  return SetCaptureFormat(record, kCapturePin, 1, MEDIASUBTYPE_RGB24);
}

// Brings the exporter to a preset's values. Failures inside are raised and turned into a result at
// the end, so no exception reaches the caller.
HRESULT CDirectShowController::ConfigureExporter(const CCapturePresetData& preset) {
  if (!m_pRecordExporter) return E_POINTER;
  try {
    JxComPtr<IJXStatus> status;
    HRESULT hr = m_pRecordExporter->QueryInterface(IID_IJXStatus, status.ReceiveVoid());
    if (FAILED(hr) || !status) JX_CAPTURE_RAISE(FAILED(hr) ? hr : E_NOINTERFACE);
    if (preset.kind == kPresetKindJxv) {
      JxvSettingsRecord settings;
      InitJxvSettingsRecord(&settings);
      // The present settings are read first and just size, rate and aspect are replaced, so the
      // writer's other settings stay. If reading fails, the initial record is the base.
      BYTE block[kJxvSettingsRecordSize] = {};
      DWORD size[2] = {sizeof block, 0};
      if (SUCCEEDED(status->GetStatusData(block, size, 0))) LoadJxvSettingsRecord(block, sizeof block, &settings);
      settings.js_Width = preset.width;
      settings.js_Height = preset.height;
      settings.js_FrameRate = preset.frameRate;
      settings.js_AspectRatio = 4.0 / 3.0;
      StoreJxvSettingsRecord(settings, block);
      hr = status->SetStatusData(block, sizeof block, 0, 0);
      if (FAILED(hr)) JX_CAPTURE_RAISE(hr);
      // The recording's sound: 16-bit stereo at the preset's rate.
      if (preset.sampleRate > 0) {
        WAVEFORMATEX sound{};
        sound.wFormatTag = 1;
        sound.nChannels = 2;
        sound.nSamplesPerSec = static_cast<DWORD>(preset.sampleRate);
        sound.wBitsPerSample = 16;
        // Two channels of two bytes make 4 bytes a sample, so 48000 samples a second need 192000
        // bytes.
        sound.nBlockAlign = 4;
        sound.nAvgBytesPerSec = sound.nSamplesPerSec * 4;
        m_pRecordExporter->SetAudioFormat(&sound, 0);
      }
      return S_OK;
    }
    if (preset.kind == kPresetKindMpegMux) return S_OK;
    JxComPtr<IJXExportSettings> settings =
        InterfaceOf<IJXExportSettings>(m_pRecordExporter, IID_IJXExportSettings);
    if (!settings) JX_CAPTURE_RAISE(E_FAIL);
    // The encoder knows its presets by the low byte of the id, and zero is not a preset. The
    // number is sent first, and the preset's size, rate and sample rate are then laid over it.
    const DWORD code = static_cast<DWORD>(preset.id) & 0xFF;
    if (!code) JX_CAPTURE_RAISE(E_FAIL);
    hr = status->SetStatusData(nullptr, 0, 0, code);
    if (FAILED(hr)) JX_CAPTURE_RAISE(hr);
    ExportSettingsRecord record{};
    record.esr_Size = kExportSettingsRecordSize;
    record.esr_Width = preset.width;
    record.esr_Height = preset.height;
    record.esr_FrameRate = preset.frameRate;
    record.esr_Reserved[0] = static_cast<DWORD>(preset.sampleRate);
    hr = settings->DoWithSettings(&record, kSettingsPreset);
    if (FAILED(hr)) JX_CAPTURE_RAISE(hr);
    return S_OK;
  } catch (const CInfoException& failure) {
    return failure.GetErrorResult();
  }
}

// Sets the exporter back to the table's values for the current preset. LoadPresetSettings and the
// settings dialog use it to undo what did not work out.
HRESULT CDirectShowController::ConfigurePresetExporter() {
  const CCapturePresetData* preset = CurrentPreset();
  if (!preset) return E_FAIL;
  return ConfigureExporter(*preset);
}

// --- The registry ---

HRESULT CDirectShowController::GetCaptureRegistryKey(std::string* key) {
  if (!key) return E_POINTER;
  const std::string program = ProgramRegistryKeyPath();
  if (program.empty()) {
    key->clear();
    return E_FAIL;
  }
  *key = program + "\\Capture";
  return S_OK;
}

// The two kinds of controller keep their choices under different subkeys, so neither overwrites
// the other's.
HRESULT CDirectShowController::GetPresetRegistryKey(std::string* key) {
  if (FAILED(GetCaptureRegistryKey(key))) return E_FAIL;
  *key += g_bVideoRecorderController ? "\\VCREngine" : "\\ACapture";
  return S_OK;
}

HRESULT CDirectShowController::GetPresetSettingsKey(std::string* key, int32_t id) {
  if (FAILED(GetPresetRegistryKey(key))) return E_FAIL;
  char name[32];
  // The number is written as eight hexadecimal digits, so preset 47 is kept under
  // "\Preset0000002f". The 15 characters and the terminator fit the buffer.
  std::snprintf(name, sizeof name, "\\Preset%.8x", static_cast<unsigned>(id & 0xFF));
  *key += name;
  return S_OK;
}

// Removes the whole capture branch for the current user, with the choices and settings of both
// kinds of controller. A branch that does not exist counts as deleted, so the call can be
// repeated.
HRESULT CDirectShowController::DeleteCaptureRegistryKey() {
  std::string key;
  if (FAILED(GetCaptureRegistryKey(&key))) return E_FAIL;
  const LONG result = RegDeleteTree(HKEY_CURRENT_USER, key.c_str());
  return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND ? S_OK : E_FAIL;
}

// Kind and id are stored rather than the index, because the index depends on which presets the
// connected device can deliver.
HRESULT CDirectShowController::SavePresetChoice() {
  const CCapturePresetData* preset = CurrentPreset();
  std::string key;
  if (!preset || FAILED(GetPresetRegistryKey(&key))) return E_FAIL;
  KeyCloser open;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &open.key, nullptr) !=
      ERROR_SUCCESS)
    return E_FAIL;
  const DWORD kind = static_cast<DWORD>(preset->kind);
  const DWORD id = static_cast<DWORD>(preset->id);
  if (RegSetValueEx(open.key, "Type", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&kind), sizeof kind) !=
          ERROR_SUCCESS ||
      RegSetValueEx(open.key, "Setup", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&id), sizeof id) != ERROR_SUCCESS)
    return E_FAIL;
  return S_OK;
}

// Returns 1 when no choice was ever stored and E_FAIL when it is incomplete, of the wrong type or
// not in the present table. The index is -1 in these cases, and BuildPresetTable then chooses for
// itself.
HRESULT CDirectShowController::LoadPresetChoice(int32_t* index) {
  if (!index) return E_POINTER;
  *index = -1;
  std::string key;
  if (FAILED(GetPresetRegistryKey(&key))) return E_FAIL;
  DWORD kind = 0, id = 0;
  {
    KeyCloser open;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &open.key) != ERROR_SUCCESS) return 1;
    DWORD type = 0, size = sizeof kind;
    if (RegQueryValueEx(open.key, "Type", nullptr, &type, reinterpret_cast<BYTE*>(&kind), &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
      return E_FAIL;
    // The first query has overwritten the size, so it is set again before the second one.
    size = sizeof id;
    if (RegQueryValueEx(open.key, "Setup", nullptr, &type, reinterpret_cast<BYTE*>(&id), &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
      return E_FAIL;
  }
  // Both values must match, so a choice made with another device is not replaced by something
  // merely similar.
  for (size_t i = 0; i < m_aPresets.size(); ++i)
    if (m_aPresets[i].kind == static_cast<int32_t>(kind) && m_aPresets[i].id == static_cast<int32_t>(id)) {
      *index = static_cast<int32_t>(i);
      return S_OK;
    }
  return E_FAIL;
}

HRESULT CDirectShowController::SavePresetSettings() {
  const CCapturePresetData* preset = CurrentPreset();
  std::string key;
  if (!preset || !m_pRecordExporter || FAILED(GetPresetSettingsKey(&key, preset->id))) return E_FAIL;
  // A result of 1 tells the caller that saving was skipped on purpose, which is neither a success
  // nor an error.
  if (m_bSkipPresetSettings) return 1;
  return VidXSaveSettingsToRegistry(m_pRecordExporter, key.c_str(), 0);
}

// The stored block of a preset's key is the user's to change: it is handed
// to the exporter only when it has exactly the size of the exporter's own
// block and starts with the same size and version words. Anything else is
// left where it is and the exporter keeps the preset's defaults.
static bool StoredBlockFits(IJXVideoExport* exporter, const std::string& key) {
  JxComPtr<IJXStatus> status;
  if (FAILED(exporter->QueryInterface(IID_IJXStatus, status.ReceiveVoid())) || !status) return false;
  // Called without a buffer, the exporter tells the size it needs. The second word is the upper
  // half of that size and has to be zero.
  DWORD size[2] = {0, 0};
  if (FAILED(status->GetStatusData(nullptr, size, 0)) || size[1] != 0 || size[0] < 8 ||
      size[0] > kMaxModuleSettingsBlockSize)
    return false;
  std::vector<BYTE> own(size[0]);
  DWORD ownSize[2] = {size[0], 0};
  if (FAILED(status->GetStatusData(own.data(), ownSize, 0))) return false;
  KeyCloser open;
  // A missing key or a key without a value counts as fitting: there is nothing that could harm the
  // exporter, and the loading call that follows gives the verdict.
  if (RegOpenKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &open.key) != ERROR_SUCCESS) return true;
  DWORD type = 0, stored = 0;
  if (RegQueryValueEx(open.key, nullptr, nullptr, &type, nullptr, &stored) != ERROR_SUCCESS) return true;
  if (type != REG_BINARY || stored != size[0]) return false;
  std::vector<BYTE> block(stored);
  // The size is compared again because the value can change between the two queries.
  if (RegQueryValueEx(open.key, nullptr, nullptr, &type, block.data(), &stored) != ERROR_SUCCESS ||
      stored != size[0])
    return false;
  return std::memcmp(block.data(), own.data(), 8) == 0;
}

// Lays the stored settings over the current preset and keeps them if the result still suits device
// and preset. If not, the exporter goes back to the preset's values and the result is 1, so
// callers can tell the two outcomes apart.
HRESULT CDirectShowController::LoadPresetSettings() {
  const CCapturePresetData* preset = CurrentPreset();
  std::string key;
  if (!m_pRecordExporter || !preset || FAILED(GetPresetSettingsKey(&key, preset->id))) return E_FAIL;
  bool changed = false;
  if (!m_bSkipPresetSettings) {
    if (!StoredBlockFits(m_pRecordExporter, key)) {
      LogPrintf(1, "LoadPresetSettings: the stored settings of %s do not fit the exporter\n", key.c_str());
      changed = true;
    } else if (VidXExportSettingsFromRegistry(m_pRecordExporter, key.c_str(), 0) != S_OK) {
      changed = true;
    }
  }
  HRESULT hr = S_OK;
  const VideoStreamInfo info = ReadExportInfo(m_pRecordExporter, kExportInfoMask, &hr);
  if (hr != S_OK) changed = true;
  // The stored settings may come from another device or video standard, so the picture they lead
  // to must be one that the capture pin delivers now.
  if (!changed && FindCaptureFormat(RateNumerator(info.vsi_FrameRate), 1000, info.vsi_Frame.right - info.vsi_Frame.left,
                                    info.vsi_Frame.bottom - info.vsi_Frame.top, MEDIATYPE_Video, GUID_NULL,
                                    kCapturePin, nullptr) != 1)
    changed = true;
  if (!changed && preset->kind == kPresetKindJxv) {
    JxComPtr<IJXStatus> status = InterfaceOf<IJXStatus>(m_pRecordExporter, IID_IJXStatus);
    BYTE block[kJxvSettingsRecordSize];
    DWORD size[2] = {sizeof block, 0};
    if (!status || FAILED(status->GetStatusData(block, size, 0))) changed = true;
  }
  // The stored settings can also carry another preset number into the encoder. If it reports a
  // number other than this preset's low byte, they are discarded; an encoder that does not answer
  // is left as it is.
  if (!changed && preset->kind == kPresetKindMpegProxy) {
    JxComPtr<IJXParameter> parameter = InterfaceOf<IJXParameter>(m_pRecordExporter, IID_IJXParameter);
    DWORD type = 0, value = 0, size = sizeof value;
    if (parameter && SUCCEEDED(parameter->GetParameter(kMpegPresetParameter, &type, &value, &size, 0)) &&
        value != (static_cast<DWORD>(preset->id) & 0xFF))
      changed = true;
  }
  if (!changed) return S_OK;
  const HRESULT configured = ConfigurePresetExporter();
  return FAILED(configured) ? configured : 1;
}

// Brings the exporter in line with a format the device already has. If it differs from the
// exporter's picture, the user-defined preset takes it over; a table without that preset is left
// alone and the result is still S_OK.
HRESULT CDirectShowController::AdoptCaptureFormat(const CaptureFormat& format) {
  if (!m_pRecordExporter) return E_FAIL;
  try {
    HRESULT hr = S_OK;
    const VideoStreamInfo info = ReadExportInfo(m_pRecordExporter, kExportInfoMask, &hr);
    const LONG width = format.header.bmiHeader.biWidth;
    const LONG height = std::abs(format.header.bmiHeader.biHeight);
    const double rate = format.header.AvgTimePerFrame > 0
                            ? std::round(1e7 / static_cast<double>(format.header.AvgTimePerFrame) * 1000.0) / 1000.0
                            : 0;
    // The tolerance hides rounding but keeps real rates apart: 29.97 and 30 differ by 0.03 and
    // count as different.
    if (SUCCEEDED(hr) && std::fabs(info.vsi_FrameRate - rate) < 0.01 && info.vsi_Frame.right - info.vsi_Frame.left == width &&
        info.vsi_Frame.bottom - info.vsi_Frame.top == height)
      return S_OK;
    for (size_t i = 0; i < m_aPresets.size(); ++i) {
      CCapturePresetData& preset = m_aPresets[i];
      if (preset.kind != kPresetKindJxv || preset.id != kUserDefinedJxv) continue;
      // SelectPreset has to run before the new values are stored, because it writes the exporter's
      // own picture into the same table entry and would overwrite them.
      SelectPreset(static_cast<int32_t>(i));
      preset.width = width;
      preset.height = height;
      preset.frameRate = rate;
      JxComPtr<IJXExportSettings> settings =
          InterfaceOf<IJXExportSettings>(m_pRecordExporter, IID_IJXExportSettings);
      // SelectPreset can also end without an exporter; the interface is then empty and the call
      // fails here.
      if (!settings) JX_CAPTURE_RAISE(E_NOINTERFACE);
      ExportSettingsRecord record{};
      record.esr_Size = kExportSettingsRecordSize;
      record.esr_Width = width;
      record.esr_Height = height;
      record.esr_FrameRate = rate;
      settings->DoWithSettings(&record, kSettingsSize);
      settings->DoWithSettings(&record, kSettingsRate);
      break;
    }
    return S_OK;
  } catch (const CInfoException& failure) {
    return failure.GetErrorResult();
  }
}

// Tells whether the current exporter can show its settings: S_OK if so, 1 if there is no exporter
// or preset. A JXV preset is answered without asking the exporter.
HRESULT CDirectShowController::QueryExporterSettingsState() {
  const CCapturePresetData* preset = CurrentPreset();
  if (!m_pRecordExporter || !preset) return 1;
  if (preset->kind == kPresetKindJxv) return S_OK;
  try {
    JxComPtr<IJXExportSettings> settings =
        InterfaceOf<IJXExportSettings>(m_pRecordExporter, IID_IJXExportSettings);
    if (!settings) JX_CAPTURE_RAISE(E_NOINTERFACE);
    ExportSettingsRecord record{};
    record.esr_Size = kExportSettingsRecordSize;
    const HRESULT hr = settings->DoWithSettings(&record, ESC_READ_CAPABILITIES);
    if ((record.esr_Answered & ESK_CAPABILITIES) && !(record.esr_FixedSettings & ESF_FIXED_NO_DIALOG)) return S_OK;
    return hr;
  } catch (const CInfoException& failure) {
    return failure.GetErrorResult();
  }
}

// Shows the exporter's dialog until the user cancels, the dialog fails or the device can deliver
// what was chosen. The preset changes only with an accepted choice, so a cancelled dialog leaves
// it as it was and still returns S_OK.
HRESULT CDirectShowController::ShowExportSettingsDialog(HWND parent) {
  CCapturePresetData* preset = m_nCurrentPreset >= 0 && m_nCurrentPreset < static_cast<int32_t>(m_aPresets.size())
                                   ? &m_aPresets[m_nCurrentPreset]
                                   : nullptr;
  if (!m_pRecordExporter || !preset) return E_FAIL;
  try {
    JxComPtr<IJXExportSettings> settings =
        InterfaceOf<IJXExportSettings>(m_pRecordExporter, IID_IJXExportSettings);
    if (!settings && preset->kind != 4) JX_CAPTURE_RAISE(E_NOINTERFACE);
    // The rate before the dialog decides afterwards whether a change of the video standard is
    // worth asking about.
    const double remembered = preset->frameRate;
    auto askSwitchStandard = [&]() {
      // The switch goes from NTSC M to PAL B, and from each other standard to NTSC M.
      if (Req::AskTwoChoicesById(7385, 1638, 1940) == 1)
        SetVideoStandard(GetVideoStandard() == AnalogVideo_NTSC_M ? AnalogVideo_PAL_B : AnalogVideo_NTSC_M);
    };
    bool accepted = false;
    for (;;) {
      HRESULT shown = E_FAIL;
      if (preset->kind == kPresetKindJxv) {
        BYTE record[20] = {};
        record[0] = 20;
        const BYTE keep = preset->id == kUserDefinedJxv ? 0 : 1;
        for (int i = 4; i < 8; ++i) record[i] = keep;
        record[16] = 2;
        CJpegVideoExport* writer = JxvWriter();
        // The rate correction flags live in the controller, so they are lent to the writer for the
        // dialog and fetched back afterwards, after a cancelled dialog too.
        if (writer) writer->SetRateCorrectionFlags(m_nRateCorrectionFlags);
        shown = settings->ShowSettingsDialog(parent, record, sizeof record, 0);
        if (writer) m_nRateCorrectionFlags = writer->GetRateCorrectionFlags();
      } else if (preset->kind == kPresetKindMpegProxy) {
        shown = settings->ShowSettingsDialog(parent, nullptr, 0, 0);
      } else {
        JX_CAPTURE_RAISE(E_FAIL);
      }
      if (shown == EXPORT_S_USER_CANCELLED || FAILED(shown)) break;
      HRESULT hr = S_OK;
      const VideoStreamInfo info = ReadExportInfo(m_pRecordExporter, kExportInfoMask, &hr);
      const LONG width = info.vsi_Frame.right - info.vsi_Frame.left;
      const LONG height = info.vsi_Frame.bottom - info.vsi_Frame.top;
      if (SUCCEEDED(hr) && FindCaptureFormat(RateNumerator(info.vsi_FrameRate), 1000, width, height, MEDIATYPE_Video,
                                             GUID_NULL, kCapturePin, nullptr) == 1) {
        preset->width = width;
        preset->height = height;
        preset->frameRate = info.vsi_FrameRate;
        accepted = true;
        break;
      }
      // A changed rate the device refuses may just belong to the other video standard, as with 25
      // against 29.97. If the user agrees to switch, the choice is accepted without asking the
      // device again.
      if (SUCCEEDED(hr) && preset->kind != kPresetKindJxv && std::fabs(info.vsi_FrameRate - remembered) > 0.001 &&
          Req::AskTwoChoicesById(7385, 1638, 1940) == 1) {
        preset->width = width;
        preset->height = height;
        preset->frameRate = info.vsi_FrameRate;
        SetVideoStandard(GetVideoStandard() == AnalogVideo_NTSC_M ? AnalogVideo_PAL_B : AnalogVideo_NTSC_M);
        accepted = true;
        break;
      }
      ShowMessageById(4968, RequesterBox::kOk);
      // The refused choice is still in the exporter, so it is set back to the preset's last good
      // values before the dialog opens again.
      ExportSettingsRecord record{};
      record.esr_Size = kExportSettingsRecordSize;
      record.esr_Width = preset->width;
      record.esr_Height = preset->height;
      record.esr_FrameRate = preset->frameRate;
      settings->DoWithSettings(&record, kSettingsSize);
      settings->DoWithSettings(&record, kSettingsRate);
    }
    // The interlace setting chosen is checked against the device's pictures.
    if (accepted) CheckCaptureInterlaceAndShowWarning(m_pRecordExporter);
    // For JXV the question comes after the loop, since there the new rate was already found
    // deliverable. Without an accepted choice the rate is unchanged and nothing is asked.
    if (std::fabs(preset->frameRate - remembered) > 0.001 && preset->kind == kPresetKindJxv) askSwitchStandard();
    return S_OK;
  } catch (const CInfoException& failure) {
    // The dialog may have altered the exporter before the failure, so the preset's values are
    // restored before the error is returned.
    ConfigurePresetExporter();
    return failure.GetErrorResult();
  }
}
