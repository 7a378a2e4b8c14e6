// The USB MPEG-2 encoder's controller: presets and the encoder's programming,
// its format, statistics and pages, and the preview and record graphs
// around the program stream it delivers.
#include "capture/dscapturectrl/Mpeg2HwEncoderController.h"

#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "capture/common/DeviceIdentification.h"
#include "capture/dscapturectrl/ControllerFactory.h"
#include "capture/dscapturectrl/ControllerSlots.h"
#include "capture/filters/CaptureExportProxy.h"
#include "capture/filters/CaptureWriter.h"
#include "capture/filters/MpegDecoders.h"
#include "capture/filters/StreamWriter.h"
#include "core/files/CopyNames.h"
#include "core/log/Exceptions.h"
#include "core/log/Logger.h"
#include "core/text/ResString.h"
#include "export/vidx/ModulePool.h"
#include "export/vidx_export/ExportOperations.h"
#include "outside/devices/v4l2/V4l2Encoder.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/FilterBase.h"
#include "platform/media/dshow/GraphHelpers.h"
#include "platform/media/dshow/Mpeg2Demultiplexer.h"
#include "platform/win/Time.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "video/engine/VideoModeGraph.h"

namespace {

using capturectrl::ReleaseAndClear;
using capturectrl::RemoveAndRelease;

// SelectPreset asks for this set of fields only; from the answer it reads the kind, the frame
// rectangle and the frame rate.
constexpr DWORD kExportInfoMask = 93;
// Added to a preset code when the exporter is asked whether it knows that code: a code of 5 would
// go out as 0x100005. S_OK means yes.
constexpr DWORD kMpegPresetQuery = 0x100000;
constexpr LONG kPalB = AnalogVideo_PAL_B;
constexpr LONG kNtscM = AnalogVideo_NTSC_M;
constexpr const char* kPreviewDumpFile = "DShow_Preview_Graph.grf";
constexpr const char* kRecordDumpFile = "DShow_Record_Graph.grf";

// The exporter's settings block the encoder's format is copied into.
constexpr DWORD kExporterSettingsSize = 52;

std::string PresetName(int32_t stringId) {
  std::string name;
  LoadResString(stringId, name);
  return name;
}

// What the encoder programs for a preset: the stream kind and the picture
// size index from the width, the bit rate from the kind, width and code.
struct EncoderProgram {
  // Left at 0 when the width is none of the three that ProgramOf knows.
  uint32_t kind = 0;
  uint32_t sizeIndex = 0;
  // In bits per second; SetCaptureFormat converts it to the device's units.
  uint32_t bitRate = 0;
};

// The width decides first, and at 352 the code as well: 352 with the long-play code gives kind 10,
// size index 2 and 3000000 bits, while 352 with any other code gives kind 11 and 1140000. The size
// index has to match the order of kWidths in ReadEncoderFormat, which turns it back into a width.
EncoderProgram ProgramOf(int32_t width, int32_t code) {
  EncoderProgram p;
  if (width == 720) p.kind = 10, p.sizeIndex = 0;
  else if (width == 480) p.kind = 12, p.sizeIndex = 1;
  else if (width == 352) p.kind = code == kEncoderPresetLongplay ? 10 : 11, p.sizeIndex = 2;
  // The kind is tested before the code, so a 480 wide picture gets 2500000 even with the
  // high-quality code. The code matters only for kind 10 and for an unknown width.
  if (p.kind == 11) p.bitRate = 1140000;
  else if (p.kind == 12) p.bitRate = 2500000;
  else if (width == 352 && code == kEncoderPresetLongplay) p.bitRate = 3000000;
  else if (code == kEncoderPresetHighQuality) p.bitRate = 8000000;
  else p.bitRate = 6000000;
  return p;
}

// The bit rate the demultiplexer's video pin announces.
DWORD DemuxBitRate(int32_t width, int32_t code) {
  // For 352, 480 and 720 these are the rates ProgramOf sets on the device. Change both together,
  // or the demultiplexer announces a different rate from the one the encoder was given.
  if (width == 352) return code == kEncoderPresetLongplay ? 3000000 : 1140000;
  if (width == 480) return 2500000;
  if (width == 720) return code == kEncoderPresetHighQuality ? 8000000 : 6000000;
  return 6000000;
}

// The encoder's picture width of a preset code when the MPEG exporter does
// not know the code itself.
int32_t EncoderWidthOf(int32_t code) {
  // The standard, high-quality and user codes share the default of 720.
  switch (code) {
    case kEncoderPresetSvcd: return 480;
    case kEncoderPresetLongplay: return 352;
    default: return 720;
  }
}

// The same buffer goes in as instance data and as property data, so it has to be a writable local
// of exactly the given size.
HRESULT WriteProperty(IKsPropertySet* set, DWORD id, void* data, DWORD size) {
  return set->Set(PROPSETID_Mpeg2HwEncoder, id, data, size, data, size);
}

// Decides between 480 and 576 lines when a preset's size has to be made up in AddEncoderPreset.
bool IsSixtyHertz(LONG standard) {
  return standard == AnalogVideo_NTSC_M || standard == AnalogVideo_NTSC_M_J || standard == AnalogVideo_NTSC_433 ||
         standard == AnalogVideo_PAL_60;
}

// The code is the low byte of the id: 0x1234 gives 0x34. Without a preset the answer is 0.
int32_t CodeOf(const CCapturePresetData* preset) { return preset ? preset->id & 0xFF : 0; }

// Size and mask are filled in before the call, since they tell the exporter what is wanted. With a
// null exporter the result is E_POINTER and the record holds nothing else, so callers check the
// result before they read a field.
VideoStreamInfo ReadExportInfo(IJXVideoExport* exporter, DWORD mask, HRESULT* result) {
  VideoStreamInfo info{};
  info.vsi_Size = kVideoStreamInfoSize;
  info.vsi_Mask = mask;
  *result = exporter ? exporter->GetExportInfo(&info, 0) : E_POINTER;
  return info;
}

}  // namespace

CMPEG2HWEncoderController::CMPEG2HWEncoderController(const char* name, IUnknown* outer, HRESULT* result)
    : CDirectShowController(name, outer, result) {
  // The decoders and the stream writer are created later by class id, in AddDecoders and
  // BuildRecordGraph, so their classes are registered as soon as a controller exists.
  JxRegisterMpegDecoderClasses();
  JxRegisterStreamWriterClass();
  TraceLog("CMPEG2HWEncoderController\n");
}

CMPEG2HWEncoderController::~CMPEG2HWEncoderController() {
  // The pins belong to the demultiplexer and are given back before it.
  ReleaseAndClear(m_pDemuxVideoPin);
  ReleaseAndClear(m_pDemuxAudioPin);
  ReleaseAndClear(m_pDemux);
  ReleaseAndClear(m_pVideoDecoder);
  ReleaseAndClear(m_pAudioDecoder);
  ReleaseAndClear(m_pRecordTee);
}

// --- Binding -----------------------------------------------------------------------

HRESULT CMPEG2HWEncoderController::Initialize(const JXVideoDevice* device) {
  // The old capabilities go before the argument is checked, so even a refused call leaves none
  // behind.
  FreeCaptureCapabilities();
  FreePreviewCapabilities();
  if (!device) return E_POINTER;
  if (device->size != kJXVideoDeviceSize) return E_INVALIDARG;
  // A controller is bound once: with a graph builder already present the call fails rather than
  // binding a second device over the first.
  if (!device->moniker || m_pGraphBuilder) return E_FAIL;
  CaptureDeviceSelection selection;
  InitBitmapInfoHeader(&selection);
  selection.flags = kSelectByMoniker;
  selection.moniker = device->moniker;
  HRESULT hr = BindDevice(&selection);
  // Callers can tell only E_POINTER apart; every other binding failure becomes E_FAIL.
  if (FAILED(hr)) return hr == E_POINTER ? hr : E_FAIL;
  TakeDeviceClock();
  // The preset table reads m_nVideoStandard to choose line count and frame rate, so the standard
  // is dealt with before the table is built.
  SetVideoStandard(0);
  BuildCaptureCapabilities();
  // The result is not passed on: a device without presets still counts as initialized.
  BuildPresetTable(TRUE);
  // SetAudioDevice later uses this name for the sound device too.
  m_strVideoDeviceName = GetMonikerFriendlyName(device->moniker);
  SetUpMediaEvents();
  return S_OK;
}

HRESULT CMPEG2HWEncoderController::Shutdown() {
  // The base class takes its graph down first; the tee's reference is dropped afterwards, and the
  // base class's result is the one returned.
  const HRESULT hr = CDirectShowController::Shutdown();
  ReleaseAndClear(m_pRecordTee);
  return hr;
}

// --- Presets -----------------------------------------------------------------------

void CMPEG2HWEncoderController::AddEncoderPreset(int32_t code, int32_t nameStringId, IJXVideoExport* exporter) {
  const bool sixty = IsSixtyHertz(m_nVideoStandard);
  CCapturePresetData preset;
  // SelectPreset compares this kind with the one the live exporter reports and keeps that exporter
  // as long as they agree.
  preset.kind = static_cast<int32_t>(kCaptureExportProxyKind);
  preset.id = code;
  preset.name = PresetName(nameStringId);
  preset.nameStringId = nameStringId;
  JxComPtr<IJXStatus> status;
  // Starts as a failure, so a missing exporter or one without the status interface ends in the
  // fallback below.
  HRESULT hr = E_FAIL;
  if (exporter && SUCCEEDED(exporter->QueryInterface(IID_IJXStatus, status.ReceiveVoid())) && status)
    hr = status->SetStatusData(nullptr, 0, 0, static_cast<DWORD>(code) | kMpegPresetQuery);
  VideoStreamInfo info{};
  // Only S_OK counts as knowing the code; another success value leads to the fallback as well.
  if (hr == S_OK) info = ReadExportInfo(exporter, VSI_ALL, &hr);
  if (hr == S_OK && info.vsi_Frame.right > 0) {
    preset.width = info.vsi_Frame.right - info.vsi_Frame.left;
    preset.height = info.vsi_Frame.bottom - info.vsi_Frame.top;
    preset.frameRate = info.vsi_FrameRate;
    preset.sampleRate = static_cast<int32_t>(info.vsi_AudioSampleRate);
  } else {
    // The exporter does not know the code: the encoder's own size for it.
    preset.width = EncoderWidthOf(code);
    // 352 wide pictures have half the lines. The long-play preset therefore becomes 352x288 at 25
    // frames on a 50 Hz standard, and 352x240 at 29.97 on a 60 Hz one.
    const int32_t lines = sixty ? 480 : 576;
    preset.height = preset.width == 352 ? lines / 2 : lines;
    preset.frameRate = sixty ? 30000.0 / 1001.0 : 25.0;
    preset.sampleRate = code == kEncoderPresetSvcd ? 44100 : 48000;
  }
  m_aPresets.push_back(preset);
}

HRESULT CMPEG2HWEncoderController::BuildPresetTable(BOOL) {
  // Set before the table is emptied, so the index never points into a cleared table. It also makes
  // the next SelectPreset drop a record exporter left from the previous table.
  m_nCurrentPreset = -1;
  m_aPresets.clear();
  IJXVideoExport* module = CreateJxMcMpegExporter();
  // The proxy answers the preset questions for the module.
  IJXVideoExport* exporter = module ? CreateCaptureExportProxy(module) : nullptr;
  // This method's own reference to the module ends here; from now on only the proxy is used.
  if (module) module->Release();
  if (exporter) {
    // The stored choice is used as an index into this order. Inserting or moving an entry would
    // make a saved choice select a different preset.
    AddEncoderPreset(kEncoderPresetSvcd, 4399, exporter);
    AddEncoderPreset(kEncoderPresetLongplay, 7386, exporter);
    AddEncoderPreset(kEncoderPresetStandard, 7387, exporter);
    AddEncoderPreset(kEncoderPresetHighQuality, 7388, exporter);
    AddEncoderPreset(kEncoderPresetUser, 4401, exporter);
    exporter->Release();
  }
  // Without an exporter there are no presets; that is no error, and the current index stays at -1.
  if (m_aPresets.empty()) return S_OK;
  int32_t stored = -1;
  // With no usable stored choice the standard preset is searched by its code. In the order above
  // it is found at index 2; index 0 is the fallback.
  if (LoadPresetChoice(&stored) != S_OK || stored < 0) {
    int32_t first = 0;
    for (size_t i = 0; i < m_aPresets.size(); ++i)
      if (CodeOf(&m_aPresets[i]) == kEncoderPresetStandard) {
        first = static_cast<int32_t>(i);
        break;
      }
    SelectPreset(first);
  } else {
    SelectPreset(stored);
    LoadPresetSettings();
  }
  // SetCaptureFormat writes nothing to the device for the user preset, so here the values flow the
  // other way: from the encoder into the preset, and from there into the exporter's settings.
  if (IsUserPresetCurrent()) {
    CCapturePresetData& preset = m_aPresets[m_nCurrentPreset];
    CaptureFormat format{};
    ReadEncoderFormat(&format, kEncoderReadSize | kEncoderReadSampleRate | kEncoderReadBitRate, &preset);
    // The copy throws when there is no exporter or it lacks the status interface. That must not
    // stop the table from being built.
    try {
      CopyPresetToExporterSettings(preset);
    } catch (const CInfoException&) {
    }
    // Selecting the same index again reads the exporter's format back and applies the format with
    // the values just read.
    SelectPreset(m_nCurrentPreset);
  }
  return S_OK;
}

bool CMPEG2HWEncoderController::IsUserPresetCurrent() const { return CodeOf(CurrentPreset()) == kEncoderPresetUser; }

HRESULT CMPEG2HWEncoderController::QueryExporterSettingsState() {
  // The negative answer is 1, which SUCCEEDED also accepts, so callers have to compare with S_OK.
  return m_pRecordExporter && IsUserPresetCurrent() ? S_OK : 1;
}

void CMPEG2HWEncoderController::CopyPresetToExporterSettings(const CCapturePresetData& preset) {
  JxComPtr<IJXStatus> status;
  const HRESULT hr =
      m_pRecordExporter ? m_pRecordExporter->QueryInterface(IID_IJXStatus, status.ReceiveVoid()) : E_FAIL;
  // Both callers catch this exception. A query that succeeds without delivering an interface is
  // raised as E_FAIL.
  if (FAILED(hr) || !status) JX_CAPTURE_RAISE(FAILED(hr) ? hr : E_FAIL);
  BYTE block[kExporterSettingsSize] = {};
  // Values are copied bytewise because the two doubles lie at offsets 20 and 28, which are not
  // multiples of 8.
  auto put32 = [&](size_t at, uint32_t value) { std::memcpy(block + at, &value, 4); };
  auto putDouble = [&](size_t at, double value) { std::memcpy(block + at, &value, 8); };
  // Defaults for an exporter that cannot report its settings: in that case this block is what gets
  // written, and the preset's values are not used.
  put32(0, kExporterSettingsSize);
  put32(12, 320);
  put32(16, 240);
  putDouble(20, 25.0);
  putDouble(28, 4.0 / 3.0);
  put32(40, 48000);
  put32(44, 2);
  DWORD size[2] = {kExporterSettingsSize, 0};
  // On success the block holds the exporter's current settings. Only the fields below are
  // replaced, so the rest goes back as it came.
  if (SUCCEEDED(status->GetStatusData(block, size, 0))) {
    put32(12, static_cast<uint32_t>(preset.width));
    put32(16, static_cast<uint32_t>(preset.height));
    putDouble(20, preset.frameRate);
    putDouble(28, 4.0 / 3.0);
    put32(40, static_cast<uint32_t>(preset.sampleRate));
    put32(44, 2);
  }
  // The exporter may have changed the size; the limit keeps the write from reading past the 52
  // byte block.
  status->SetStatusData(block, std::min<DWORD>(size[0], kExporterSettingsSize), 0, 0);
}

// A refusal by the exporter is not an error here. It is kept in m_bExporterTookPreset, which
// SelectPreset consults before it believes the exporter's frame size.
HRESULT CMPEG2HWEncoderController::ConfigureExporter(const CCapturePresetData& preset) {
  m_bExporterTookPreset = CDirectShowController::ConfigureExporter(preset) == S_OK;
  return S_OK;
}

HRESULT CMPEG2HWEncoderController::SelectPreset(int32_t index) {
  // A bad index is refused before anything changes, so the current preset and its exporter stay in
  // place.
  if (index < 0 || index >= static_cast<int32_t>(m_aPresets.size())) return E_INVALIDARG;
  HRESULT hr = S_OK;
  if (m_pRecordExporter) {
    // An exporter without a current preset comes from a table that has since been rebuilt, so it
    // is not reused.
    if (m_nCurrentPreset < 0) {
      ReleaseRecordExporter();
    } else {
      const VideoStreamInfo info = ReadExportInfo(m_pRecordExporter, kExportInfoMask, &hr);
      if (FAILED(hr) || static_cast<int32_t>(info.vsi_Kind) != m_aPresets[index].kind) ReleaseRecordExporter();
    }
  }
  // A new exporter is configured whatever the index; an existing one only when the index changes.
  // Selecting the current preset again thus keeps the exporter's settings, which the user preset
  // depends on.
  if (!m_pRecordExporter) {
    if (IJXVideoExport* module = CreateJxMcMpegExporter()) {
      m_pRecordExporter = CreateCaptureExportProxy(module);
      module->Release();
    }
    if (m_pRecordExporter) ConfigureExporter(m_aPresets[index]);
  } else if (index != m_nCurrentPreset) {
    ConfigureExporter(m_aPresets[index]);
  }
  // Set before the format is applied, because SetCaptureFormat and LoadDemux take their values
  // from the current preset.
  m_nCurrentPreset = index;
  if (m_pRecordExporter) {
    const VideoStreamInfo info = ReadExportInfo(m_pRecordExporter, kExportInfoMask, &hr);
    // Losing the exporter does not stop the selection: the preset stays chosen and the encoder's
    // format is still applied.
    if (FAILED(hr)) {
      ReleaseRecordExporter();
    } else if (m_bExporterTookPreset && info.vsi_Frame.right > info.vsi_Frame.left) {
      // The exporter's own size counts only where it took the preset; the
      // MPEG module does not know every code of the encoder.
      CCapturePresetData& chosen = m_aPresets[index];
      chosen.width = info.vsi_Frame.right - info.vsi_Frame.left;
      chosen.height = info.vsi_Frame.bottom - info.vsi_Frame.top;
      chosen.frameRate = info.vsi_FrameRate;
    }
  }
  // The graph is stopped and the preview taken down before the format changes, so a caller that
  // wants a picture has to build the preview again. The qualified name calls the base version even
  // if Stop is overridden.
  CCaptureControllerBase::Stop();
  TearDownPreviewGraph();
  return ApplyPresetFormat();
}

// --- The encoder -------------------------------------------------------------------

HRESULT CMPEG2HWEncoderController::SetCaptureFormat(CaptureFormat, int32_t, int32_t, GUID) {
  // The arguments are not used: what the encoder gets is derived entirely from the current preset.
  if (!m_pCaptureFilter) return E_FAIL;
  CCaptureControllerBase::Stop();
  JxComPtr<IKsPropertySet> set;
  HRESULT hr = m_pCaptureFilter->QueryInterface(IID_IKsPropertySet, set.ReceiveVoid());
  if (FAILED(hr)) return hr;
  const CCapturePresetData* preset = CurrentPreset();
  // The user preset stands for whatever is set in the device itself; programming it here would
  // overwrite those settings.
  if (!preset || CodeOf(preset) == kEncoderPresetUser) return S_OK;
  // Index 0 is 44100, 1 is 48000 and 2 is 32000, the order of kRates in ReadEncoderFormat. Any
  // other rate is programmed as 48000.
  uint32_t sampleIndex = preset->sampleRate == 32000 ? 2 : preset->sampleRate == 44100 ? 0 : 1;
  WriteProperty(set.Get(), kEncoderPropertySampleRate, &sampleIndex, 4);
  BYTE mode = 10;
  WriteProperty(set.Get(), kEncoderPropertyMode, &mode, 1);
  const EncoderProgram program = ProgramOf(preset->width, CodeOf(preset));
  uint32_t sizeIndex = program.sizeIndex;
  uint32_t kind = program.kind;
  uint32_t gop[2] = {15, 3};
  // The results of these writes are not looked at; the method answers with the result of the bit
  // rate write at its end.
  WriteProperty(set.Get(), kEncoderPropertySizeIndex, &sizeIndex, 4);
  WriteProperty(set.Get(), kEncoderPropertyStreamKind, &kind, 4);
  WriteProperty(set.Get(), kEncoderPropertyGop, gop, 8);
  LogPrintf(1, "set video format MBits : %d\n", static_cast<int>(program.bitRate));
  BYTE record[kEncoderBitRateRecordSize] = {};
  // The division rounds down to whole units, so a rate between two steps is set to the lower one.
  const uint32_t units = program.bitRate / kEncoderBitRateUnit;
  // The count goes in low byte first: 0x1234 units become 0x34 in byte 4 and 0x12 in byte 5, the
  // two bytes ReadEncoderFormat puts together again. The full 32 bit count follows from byte 6 on.
  record[4] = static_cast<BYTE>(units & 0xFF);
  record[5] = static_cast<BYTE>((units >> 8) & 0xFF);
  std::memcpy(record + 6, &units, 4);
  return WriteProperty(set.Get(), kEncoderPropertyBitRate, record, sizeof record);
}

CaptureFormat* CMPEG2HWEncoderController::ReadEncoderFormat(CaptureFormat* record, DWORD flags,
                                                            CCapturePresetData* preset) {
  if (!record) return record;
  // What the record owns is freed before the fields are zeroed. Since the header is filled in only
  // at the very end, every early return leaves an empty format, which callers see as size 0x0.
  FreeCaptureFormat(record);
  std::memset(&record->header, 0, sizeof record->header);
  std::memset(&record->caps, 0, sizeof record->caps);
  JxComPtr<IKsPropertySet> set;
  if (!m_pCaptureFilter || FAILED(m_pCaptureFilter->QueryInterface(IID_IKsPropertySet, set.ReceiveVoid())) || !set)
    return record;
  VIDEOINFOHEADER2 header{};
  const LONG standard = m_nVideoStandard;
  if (flags & kEncoderReadSize) {
    uint32_t index = 0;
    DWORD returned = 0;
    if (FAILED(set->Get(PROPSETID_Mpeg2HwEncoder, kEncoderPropertySizeIndex, &index, 4, &index, 4, &returned)) ||
        returned != 4)
      return record;
    static const LONG kWidths[] = {720, 480, 352};
    // Under any other standard the size stays 0x0. With PAL B index 2 gives 352x288; with NTSC M
    // index 1 gives 480x480.
    if (standard == kNtscM || standard == kPalB) {
      const LONG lines = standard == kPalB ? 576 : 480;
      // An index outside the table counts as 0, whatever the second read delivers, so kWidths is
      // never read past its end and the picture is taken as 720 wide.
      if (index > 2) {
        index = 0;
        set->Get(PROPSETID_Mpeg2HwEncoder, kEncoderPropertySizeIndex, &index, 4, &index, 4, &returned);
        index = 0;
      }
      header.bmiHeader.biWidth = kWidths[index];
      header.bmiHeader.biHeight = index == 2 ? lines / 2 : lines;
    }
  }
  if (flags & kEncoderReadBitRate) {
    BYTE bitRate[kEncoderBitRateRecordSize] = {};
    DWORD returned = 0;
    if (FAILED(set->Get(PROPSETID_Mpeg2HwEncoder, kEncoderPropertyBitRate, bitRate, sizeof bitRate, bitRate, 4,
                        &returned)))
      return record;
    // Turns the units back into bits per second, the reverse of what SetCaptureFormat writes.
    header.dwBitRate = static_cast<DWORD>(bitRate[4] | (bitRate[5] << 8)) * kEncoderBitRateUnit;
  }
  // Without the sample rate flag this index stands, so a preset passed in gets 48000.
  uint32_t sampleIndex = 1;
  if (flags & kEncoderReadSampleRate) {
    DWORD returned = 0;
    if (FAILED(set->Get(PROPSETID_Mpeg2HwEncoder, kEncoderPropertySampleRate, &sampleIndex, 4, &sampleIndex, 4,
                        &returned)))
      return record;
  }
  JxComPtr<IAMAnalogVideoDecoder> decoder;
  if (SUCCEEDED(m_pCaptureFilter->QueryInterface(IID_IAMAnalogVideoDecoder, decoder.ReceiveVoid())) && decoder) {
    LONG tv = 0;
    // Reading the format also refreshes m_nVideoStandard, which the statistics, the
    // demultiplexer's frame time and the preset sizes rely on.
    if (SUCCEEDED(decoder->get_TVFormat(&tv))) m_nVideoStandard = tv;
  }
  // In units of 100 ns: 400000 is 40 ms, or 25 frames a second, and 333667 is about 29.97 frames.
  header.AvgTimePerFrame = m_nVideoStandard == kPalB ? 400000 : 333667;
  // Width and height are copied even when they were not read. A caller that passes a preset
  // therefore has to ask for the size as well, or the preset ends up 0x0.
  if (preset) {
    static const int32_t kRates[] = {44100, 48000, 32000};
    // An unknown index leaves the preset's sample rate as it was.
    if (sampleIndex < 3) preset->sampleRate = kRates[sampleIndex];
    preset->width = header.bmiHeader.biWidth;
    preset->height = header.bmiHeader.biHeight;
    preset->frameRate = m_nVideoStandard == kPalB ? 25.0 : 30000.0 / 1001.0;
  }
  record->header = header;
  return record;
}

// For the capture pin only the size is requested, so the bit rate in the returned header is 0.
// Other pins are left to the base class.
CaptureFormat* CMPEG2HWEncoderController::GetCaptureFormat(CaptureFormat* record, int32_t which) {
  // The capture pin delivers the stream: its pictures have the encoder's
  // size.
  if (which == kCapturePin) return ReadEncoderFormat(record, kEncoderReadSize, nullptr);
  return CDirectShowController::GetCaptureFormat(record, which);
}

// --- Statistics, sound device, pages --------------------------------------------------

void CMPEG2HWEncoderController::GetVideoStatistics(CaptureStatistics* record) {
  if (!record) return;
  // Time counts only while a recording exists and its start is set. The unsigned subtraction stays
  // right when the millisecond counter wraps past 32 bits.
  const DWORD elapsed = m_pRecordItem && m_dwRecordStart ? timeGetTime() - m_dwRecordStart : 0;
  // Milliseconds to units of 100 ns: 2 seconds become 20000000.
  record->streamTime = static_cast<int64_t>(elapsed) * 10000;
  const double rate = m_nVideoStandard == kPalB ? 25.0 : 29.97002997002997;
  // Frames are worked out from the time, not counted. After 10000 ms, PAL B gives 250000 * 0.001 =
  // 250, and the other rate gives 299700 * 0.001, cut to 299.
  record->frames = static_cast<int64_t>(static_cast<int64_t>(elapsed * rate) * 0.001);
}

HRESULT CMPEG2HWEncoderController::SetAudioDevice(IMoniker*) {
  // The moniker is ignored because the sound arrives inside the encoder's stream. A separate sound
  // filter and its pins are removed, and they are gone even when the call then fails for want of a
  // capture filter.
  ReleaseAndClear(m_pAudioCapturePin);
  ReleaseAndClear(m_pAudioPreviewPin);
  RemoveAndRelease(m_pGraphBuilder, m_pAudioCaptureFilter);
  if (!m_pCaptureFilter) return E_FAIL;
  m_strAudioDeviceName = m_strVideoDeviceName;
  m_nAudioFromVideoDevice = static_cast<int32_t>(kAudioFromVideoDevice);
  return AddAudioRenderer();
}

HRESULT CMPEG2HWEncoderController::ShowEncoderPropertyPages(HWND parent, int32_t) {
  // Once these conditions hold the answer is success, and ShowDeviceDialog takes that as its cue
  // to read the encoder's settings again.
  if (!m_pCaptureFilter || !parent || !m_pCaptureGraphBuilder) return E_FAIL;
  // The platform has no property pages of drivers: neither the device's
  // nor the encoder's can be shown, on the OEM's device or any other.
  return S_OK;
}

HRESULT CMPEG2HWEncoderController::ShowPropertyDialog(HWND parent) { return ShowEncoderPropertyPages(parent, 0); }

HRESULT CMPEG2HWEncoderController::ShowDeviceDialog(HWND parent, DWORD flags) {
  if (!(flags & kEncoderPagesFlag)) return ShowPropertyDialog(parent);
  const bool user = IsUserPresetCurrent();
  // The pages are asked for under every preset, as the call is the left operand; only the user
  // preset is read back afterwards.
  if (SUCCEEDED(ShowEncoderPropertyPages(parent, 64)) && user) {
    // The user may have changed the encoder's own settings.
    CCapturePresetData& preset = m_aPresets[m_nCurrentPreset];
    CaptureFormat format{};
    ReadEncoderFormat(&format, kEncoderReadSize | kEncoderReadSampleRate | kEncoderReadBitRate, &preset);
    try {
      CopyPresetToExporterSettings(preset);
    } catch (const CInfoException&) {
      // The exporter keeps its settings; the dialog's answer is a failure
      // in every case.
    }
    // This stops the graph and takes the preview down, so the caller has to rebuild it after the
    // dialog.
    SelectPreset(m_nCurrentPreset);
  }
  return E_FAIL;
}

// --- The preview ---------------------------------------------------------------------

HRESULT CMPEG2HWEncoderController::LoadDemux(bool withTee) {
  // BuildPreviewGraph calls this once for each attempt, so it first removes the demultiplexer and
  // decoders of the previous one. The pins are released before the filter they belong to.
  ReleaseAndClear(m_pDemuxVideoPin);
  ReleaseAndClear(m_pDemuxAudioPin);
  RemoveAndRelease(m_pGraphBuilder, m_pDemux);
  RemoveAndRelease(m_pGraphBuilder, m_pVideoDecoder);
  RemoveAndRelease(m_pGraphBuilder, m_pAudioDecoder);
  if (!m_pGraphBuilder) return E_FAIL;
  HRESULT hr = CreateAndAddFilter(m_pGraphBuilder, CLSID_MPEG2ProgramDemultiplexer, &m_pDemux, u"Demux");
  if (FAILED(hr)) return hr;
  JxComPtr<IPin> captureOut;
  JxComPtr<IPin> demuxIn;
  FindUnconnectedPin(m_pCaptureFilter, captureOut.Receive());
  FindInputPin(m_pDemux, demuxIn.Receive(), TRUE);
  if (captureOut && demuxIn) {
    // For recording, the tee sits between encoder and demultiplexer. One output feeds the preview,
    // and a further one is connected to the stream writer in BuildRecordGraph, so both receive the
    // same encoded stream.
    if (withTee) {
      RemoveAndRelease(m_pGraphBuilder, m_pRecordTee);
      hr = CreateAndAddFilter(m_pGraphBuilder, CLSID_InfTee, &m_pRecordTee, u"InfinitePinTee Record");
      if (FAILED(hr)) return hr;
      JxComPtr<IPin> teeIn;
      FindInputPin(m_pRecordTee, teeIn.Receive(), TRUE);
      // Three attempts, from strict to loose: a direct connection, then Connect, which may put
      // other filters in between, then the search over the pins of both filters.
      hr = teeIn ? m_pGraphBuilder->ConnectDirect(captureOut.Get(), teeIn.Get(), nullptr) : E_FAIL;
      if (FAILED(hr) && teeIn) hr = m_pGraphBuilder->Connect(captureOut.Get(), teeIn.Get());
      if (FAILED(hr)) hr = ConnectFilters(m_pGraphBuilder, m_pCaptureFilter, m_pRecordTee, nullptr, TRUE);
      if (FAILED(hr)) {
        RemoveAndRelease(m_pGraphBuilder, m_pRecordTee);
        return hr;
      }
      JxComPtr<IPin> teeOut;
      // The output named Preview is preferred; any free output serves when there is none of that
      // name.
      if (FindPinByName(m_pRecordTee, teeOut.Receive(), u"Preview") != 0 || !teeOut)
        FindUnconnectedPin(m_pRecordTee, teeOut.Receive());
      hr = teeOut ? m_pGraphBuilder->ConnectDirect(teeOut.Get(), demuxIn.Get(), nullptr) : E_FAIL;
      if (FAILED(hr) && teeOut) hr = m_pGraphBuilder->Connect(teeOut.Get(), demuxIn.Get());
      if (FAILED(hr)) hr = ConnectFilters(m_pGraphBuilder, m_pRecordTee, m_pDemux, nullptr, TRUE);
      if (FAILED(hr)) {
        // A tee that leads nowhere is removed again. The demultiplexer stays in the graph until
        // the next LoadDemux or TearDownPreviewGraph.
        RemoveAndRelease(m_pGraphBuilder, m_pRecordTee);
        return hr;
      }
    } else {
      m_pGraphBuilder->ConnectDirect(captureOut.Get(), demuxIn.Get(), nullptr);
    }
  }
  JxComPtr<IMpeg2Demultiplexer> demux;
  if (FAILED(m_pDemux->QueryInterface(IID_IMpeg2Demultiplexer, demux.ReceiveVoid())) || !demux) return E_POINTER;
  JxMediaType audio(MEDIATYPE_Audio, MEDIASUBTYPE_MPEG1Payload, FORMAT_WaveFormatEx);
  JxComPtr<IPin> audioPin;
  // The audio pin has to be created before the video pin: the enumeration at the end tells the two
  // apart by their order alone.
  hr = demux->CreateOutputPin(&audio.Get(), u"AudioPin", audioPin.Receive());
  if (FAILED(hr)) return hr;
  const CCapturePresetData* preset = CurrentPreset();
  if (!preset) return E_FAIL;
  MPEG2VIDEOINFO info{};
  // Size, bit rate and frame time come from the preset and the standard, since the type must be
  // complete before any data has arrived.
  info.hdr.rcSource = {0, 0, preset->width, preset->height};
  info.hdr.dwBitRate = DemuxBitRate(preset->width, CodeOf(preset));
  LogPrintf(1, "load demux - set default bitrate: %d\n", static_cast<int>(info.hdr.dwBitRate));
  info.hdr.dwPictAspectRatioX = 4;
  info.hdr.dwPictAspectRatioY = 3;
  info.hdr.AvgTimePerFrame = m_nVideoStandard == kPalB ? 400000 : 333667;
  info.hdr.bmiHeader.biSize = 40;
  info.hdr.bmiHeader.biWidth = preset->width;
  info.hdr.bmiHeader.biHeight = preset->height;
  info.dwProfile = 2;
  info.dwLevel = 2;
  JxMediaType video(MEDIATYPE_Video, MEDIASUBTYPE_MPEG2_VIDEO, FORMAT_MPEG2Video);
  video.SetFormat(&info, sizeof info);
  JxComPtr<IPin> videoPin;
  hr = demux->CreateOutputPin(&video.Get(), u"VideoPin", videoPin.Receive());
  if (FAILED(hr)) return hr;
  demux->SetOutputPinMediaType(u"VideoPin", &video.Get());
  demux->SetOutputPinMediaType(u"AudioPin", &audio.Get());
  // Without a mapping a pin delivers nothing. Stream 0xC0 goes to the audio pin and 0xE0 to the
  // video pin, each as plain elementary stream, which is what the decoders take.
  for (const auto& [pin, id] : {std::pair<IPin*, ULONG>{audioPin.Get(), 0xC0}, {videoPin.Get(), 0xE0}}) {
    JxComPtr<IMPEG2StreamIdMap> map;
    if (SUCCEEDED(pin->QueryInterface(IID_IMPEG2StreamIdMap, map.ReceiveVoid())) && map)
      map->MapStreamId(id, MPEG2_PROGRAM_ELEMENTARY_STREAM, 0, 0);
  }
  // The demultiplexer's first output is the sound, its second the pictures.
  std::vector<JxComPtr<IPin>> outputs;
  JxComPtr<IEnumPins> pins;
  if (SUCCEEDED(m_pDemux->EnumPins(pins.Receive())) && pins) {
    IPin* pin = nullptr;
    while (pins->Next(1, &pin, nullptr) == S_OK) {
      PIN_DIRECTION direction = PINDIR_INPUT;
      pin->QueryDirection(&direction);
      JxComPtr<IPin> held;
      // Attach takes over the reference that Next returned, so input pins are released at the end
      // of each round and outputs live on in the vector.
      held.Attach(pin);
      if (direction == PINDIR_OUTPUT) outputs.push_back(held);
    }
  }
  // Detach moves the reference into the member, which LoadDemux, TearDownPreviewGraph or the
  // destructor gives back. With fewer than two outputs the missing member stays null and
  // AddDecoders fails on it.
  if (outputs.size() >= 1) m_pDemuxAudioPin = outputs[0].Detach();
  if (outputs.size() >= 2) m_pDemuxVideoPin = outputs[1].Detach();
  return S_OK;
}

// Has to follow LoadDemux, whose two output pins it connects. The old decoders were removed there,
// so the slots are empty at this point.
HRESULT CMPEG2HWEncoderController::AddDecoders() {
  if (!m_pGraphBuilder) return E_FAIL;
  HRESULT hr = CreateAndAddFilter(m_pGraphBuilder, CLSID_JxMpeg2VideoDecoder, &m_pVideoDecoder, u"MC Video");
  if (FAILED(hr)) return hr;
  hr = CreateAndAddFilter(m_pGraphBuilder, CLSID_JxMpegAudioDecoder, &m_pAudioDecoder, u"MC Audio");
  if (FAILED(hr)) return hr;
  JxComPtr<IPin> audioIn;
  FindInputPin(m_pAudioDecoder, audioIn.Receive(), TRUE);
  // Sound comes first, and if it cannot be connected the video is not tried: a stream without a
  // usable audio pin yields no preview.
  hr = m_pDemuxAudioPin && audioIn ? m_pGraphBuilder->ConnectDirect(m_pDemuxAudioPin, audioIn.Get(), nullptr) : E_FAIL;
  if (SUCCEEDED(hr)) {
    JxComPtr<IPin> videoIn;
    FindInputPin(m_pVideoDecoder, videoIn.Receive(), TRUE);
    hr = m_pDemuxVideoPin && videoIn ? m_pGraphBuilder->ConnectDirect(m_pDemuxVideoPin, videoIn.Get(), nullptr)
                                     : E_FAIL;
  }
  return hr;
}

HRESULT CMPEG2HWEncoderController::BuildAudioPath() {
  // Sound can come from a separate capture filter or from the demultiplexer; with neither there is
  // nothing to play.
  if (!m_pAudioCaptureFilter && !m_pDemuxAudioPin) return E_FAIL;
  // An existing renderer is reused, so repeated attempts do not add a second one.
  if (!AudioRendererSlot()) {
    const HRESULT hr = AddAudioRenderer();
    if (FAILED(hr)) return hr;
  }
  return ConnectFilters(m_pGraphBuilder, m_pAudioDecoder, AudioRendererSlot(), nullptr, FALSE);
}

HRESULT CMPEG2HWEncoderController::ConnectVideoOutput(IUnknown** outMode, LONG modeKind, IGraphBuilder* graph,
                                                      IPin* pin, const GUID* subtype, const RECT* rect, double aspect,
                                                      BOOL direct) {
  if (!outMode || !graph || !pin || !subtype) return E_POINTER;
  // Every subtype other than overlay is handed on as YUY2, so the list's other entries differ only
  // in being further attempts.
  const GUID handedOn = *subtype == MEDIASUBTYPE_Overlay ? MEDIASUBTYPE_Overlay : MEDIASUBTYPE_YUY2;
  JxComPtr<IJxVideoMode> mode;
  HRESULT hr = CreateDirectShowVideoMode(mode.Receive(), graph, rect, 0, aspect, &handedOn, modeKind);
  if (SUCCEEDED(hr) && !mode) hr = E_FAIL;
  JxComPtr<IPin> input;
  if (SUCCEEDED(hr)) hr = FindRendererInputPin(mode.Get(), input.Receive(), TRUE) == 0 && input ? S_OK : E_FAIL;
  if (SUCCEEDED(hr)) {
    if (direct) {
      // Directly only with the decoder's YUY2 pictures.
      hr = E_FAIL;
      // The offered types are tried one after another until a YUY2 type connects. Each type is
      // freed in the loop, fitting or not, because the enumerator allocates it for the caller.
      JxComPtr<IEnumMediaTypes> types;
      AM_MEDIA_TYPE* type = nullptr;
      if (SUCCEEDED(pin->EnumMediaTypes(types.Receive())) && types) {
        while (FAILED(hr) && types->Next(1, &type, nullptr) == S_OK) {
          LogPrintf(1, "demux_audio_out mediatype found\n");
          if (type->subtype == MEDIASUBTYPE_YUY2) hr = graph->ConnectDirect(pin, input.Get(), type);
          DeleteMediaType(type);
        }
      }
    } else {
      // Connect may insert converters, so this path also works when the renderer does not take the
      // decoder's pictures as they are.
      hr = graph->Connect(pin, input.Get());
    }
  }
  JxComPtr<IJxDShowVideoMode> dshow;
  if (SUCCEEDED(hr)) hr = mode->QueryInterface(IID_IJxDShowVideoMode, dshow.ReceiveVoid());
  if (SUCCEEDED(hr)) hr = dshow->Connect(0);
  if (SUCCEEDED(hr)) {
    // The old output is replaced only once the new one is fully connected; on failure the caller's
    // pointer is left untouched.
    if (*outMode) (*outMode)->Release();
    *outMode = mode.Detach();
    return hr;
  }
  if (modeKind == 3) CountModuleUse("DSHOW_VMR9_CaptureconnectionError");
  if (modeKind == 4) CountModuleUse("DSHOW_OVERLAY_CaptureconnectionError");
  // The failed mode's filters leave the graph, so the next mode can be tried on the same decoder
  // pin.
  if (mode) RemoveVideoModeFromGraph(graph, mode.Get());
  return hr;
}

HRESULT CMPEG2HWEncoderController::BuildPreviewGraph(DWORD flags) {
  // BuildRecordGraph and TearDownRecordGraph lead back into methods that take this lock, so it has
  // to be recursive.
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  DumpGraph(m_pGraphBuilder, "DShow before PREVIEW Graph:\n", kPreviewDumpFile);
  CaptureFormat format{};
  GetCaptureFormat(&format, kCapturePin);
  const RECT preview{0, 0, format.header.bmiHeader.biWidth, format.header.bmiHeader.biHeight};
  std::vector<GUID> subtypes;
  BuildSubtypeList(&subtypes);
  std::vector<LONG> modes;
  GetVideoOutputModes(&modes);
  HRESULT result = E_FAIL;
  bool connected = false;
  // The first pass accepts direct connections only, over all subtypes and output modes; the second
  // allows converters in between. A direct path in the last mode is therefore preferred to a
  // converted one in the first.
  for (int pass = 0; pass < 2 && !connected; ++pass) {
    for (size_t i = 0; i < subtypes.size() && !connected; ++i) {
      // The chain is built anew for each subtype. A failure here or in AddDecoders ends the build
      // at once, as another subtype would not change it.
      HRESULT hr = LoadDemux((flags & kPreviewRecordTee) != 0);
      if (FAILED(hr)) return hr;
      hr = AddDecoders();
      if (FAILED(hr)) return hr;
      if (!m_pGraphBuilder || !m_pDemuxVideoPin || !m_pCaptureGraphBuilder || !m_pCaptureFilter) return E_FAIL;
      // The result is ignored on purpose of the flow: if the sound cannot be rendered, the picture
      // is still shown.
      if (flags & 2) BuildAudioPath();
      JxComPtr<IPin> decoded;
      FindOutputPin(m_pVideoDecoder, decoded.Receive());
      for (LONG mode : modes) {
        result = ConnectVideoOutput(&m_pVideoOutput, mode, m_pGraphBuilder, decoded.Get(), &subtypes[i], &preview,
                                    4.0 / 3.0, pass == 0 ? TRUE : FALSE);
        if (SUCCEEDED(result)) {
          connected = true;
          break;
        }
      }
      // Renderers of the failed attempt are removed before the next subtype starts.
      if (!connected) RemovePreviewRenderers();
    }
  }
  if (!connected) return E_FAIL;
  // Flag 0x40 leaves out the snapshot branch; BuildRecordGraph passes it.
  if (!(flags & 0x40)) {
    JxComPtr<IPin> decoded;
    FindOutputPin(m_pVideoDecoder, decoded.Receive());
    SetUpSnapshot(decoded.Get(), TRUE);
  }
  SetUpMediaEvents();
  DumpGraph(m_pGraphBuilder, "DShow PREVIEW Graph:\n", kPreviewDumpFile);
  LogPrintf(1, "Preview Graph O.K.");
  // The renderer's input filter takes the flag of a stream that comes
  // decoded from the device.
  JxComPtr<IJxDShowVideoMode> dshow;
  if (m_pVideoOutput && SUCCEEDED(m_pVideoOutput->QueryInterface(IID_IJxDShowVideoMode, dshow.ReceiveVoid()))) {
    JxComPtr<IBaseFilter> input;
    JxComPtr<IJXStatus> status;
    if (SUCCEEDED(dshow->GetInputFilter(input.Receive())) && input &&
        SUCCEEDED(input->QueryInterface(IID_IJXStatus, status.ReceiveVoid())) && status) {
      // The value is read first so that its other bits survive; only bit value 2 is added. If the
      // read fails, it starts from 0.
      DWORD value = 0;
      DWORD size[2] = {4, 0};
      status->GetStatusData(&value, size, 2);
      value |= 2;
      status->SetStatusData(&value, 4, 0, 2);
    }
  }
  // This may be a success value other than S_OK, which BuildRecordGraph does not accept.
  return result;
}

HRESULT CMPEG2HWEncoderController::TearDownPreviewGraph() {
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  // The record tee is deliberately left out here: TearDownRecordGraph removes it after this method
  // has run.
  ReleaseAndClear(m_pDemuxVideoPin);
  ReleaseAndClear(m_pDemuxAudioPin);
  RemoveAndRelease(m_pGraphBuilder, m_pDemux);
  RemoveAndRelease(m_pGraphBuilder, m_pVideoDecoder);
  RemoveAndRelease(m_pGraphBuilder, m_pAudioDecoder);
  return CDirectShowController::TearDownPreviewGraph();
}

// --- The recording --------------------------------------------------------------------

HRESULT CMPEG2HWEncoderController::BuildRecordGraph(IJXRecordItem* item) {
  if (!item) return E_POINTER;
  // A recording always builds the preview along with it: with the tee, with sound and without the
  // snapshot branch. The writer later hangs on that tee, so nothing can be recorded when this
  // fails.
  HRESULT preview = BuildPreviewGraph(kPreviewRecordTee | 0x40 | 2);
  if (FAILED(preview)) {
    LogPrintf(1, "CMPEG2HWEncoderController::SetupPreview fails\n");
    return preview;
  }
  // Held to the end, including the teardown after a failed InitWriter, which takes the same lock
  // again in TearDownPreviewGraph.
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  m_nMaxFileSize = 0;
  m_bVideoStartAdjusted = 0;
  m_nOffsetFrames = 0;
  RecordItemBaseInfo* base = nullptr;
  if (FAILED(item->GetBaseInfoPointer(&base)) || !base) {
    LogPrintf(1, "pItem->GetBaseInfoPtr fails\n");
    return E_FAIL;
  }
  if (FAILED(item->MarkStarted())) {
    LogPrintf(1, "pItem->StartRecording fails\n");
    return E_FAIL;
  }
  // The name lies in a fixed array of the item; the last byte is forced to zero before it is read
  // as a string. rib_FileName gets the same treatment further down.
  base->rib_SoundFileName[sizeof base->rib_SoundFileName - 1] = 0;
  if (base->rib_SoundFileName[0]) m_SubFileWriter.OpenSubFile(base->rib_SoundFileName);
  // The control interface and filter of an earlier recording go first, the interface before the
  // filter.
  ReleaseAndClear(m_pCaptureWriterControl);
  RemoveAndRelease(m_pGraphBuilder, m_pCaptureWriter);
  CreateAndAddRegModuleFilter(m_pGraphBuilder, kStreamWriterModule, CLSID_JXStreamWriter, &m_pCaptureWriter,
                              u"Streamwriter", reinterpret_cast<void**>(&m_pCaptureWriterControl),
                              IID_IJXCaptureWriterControl);
  // The creation's result is not kept; a missing control interface stands for its failure. A
  // preview that succeeded with anything but S_OK is refused here as well.
  if (!m_pCaptureWriterControl || preview != S_OK) {
    LogPrintf(1, "no m_pInvite\n");
    return CO_E_SCM_ERROR;
  }
  if (m_pStatusCallback) {
    JxComPtr<IJXStatus> status;
    if (SUCCEEDED(m_pCaptureWriterControl->QueryInterface(IID_IJXStatus, status.ReceiveVoid())) && status) {
      CaptureStatusRegistration record{};
      record.callback = m_pStatusCallback;
      status->SetStatusRecord(&record);
    }
  }
  // The writer gets its exporter before it is connected to the tee, so it is ready when the stream
  // path is complete.
  m_pCaptureWriterControl->SetExporter(m_pRecordExporter);
  const HRESULT connected = ConnectFilters(m_pGraphBuilder, m_pRecordTee, m_pCaptureWriter, nullptr, TRUE);
  HRESULT hr = S_OK;
  VideoStreamInfo info = ReadExportInfo(m_pRecordExporter, VSI_ALL, &hr);
  if (FAILED(hr)) {
    LogPrintf(1, "m_pVideoExporteur->GetExportInfo fails\n");
    return connected;
  }
  base->rib_FileName[sizeof base->rib_FileName - 1] = 0;
  std::filesystem::path file(base->rib_FileName);
  // The exporter's extension replaces the item's: with "mpg", film.avi becomes film.mpg. An empty
  // extension also gives mpg. Only the last part changes, so take.1.avi becomes take.1.mpg.
  file.replace_extension(std::string(".") + (info.vsi_Extension[0] ? info.vsi_Extension : "mpg"));
  m_strVideoFileName = file.string();
  m_nMaxFileSize = static_cast<int64_t>(GetMaxFileSize(m_strVideoFileName.c_str()));
  JxComPtr<IJXExportFileSplitter> splitter;
  // The 64 bit limit is passed in two halves, low first: 4 GB, or 0x100000000, goes as 0 and 1. An
  // exporter without this interface gets no limit.
  if (SUCCEEDED(m_pRecordExporter->QueryInterface(IID_IJXExportFileSplitter, splitter.ReceiveVoid())) && splitter)
    splitter->SetMaxFileSize(static_cast<DWORD>(m_nMaxFileSize), static_cast<DWORD>(m_nMaxFileSize >> 32), 0);
  BITMAPINFOHEADER encoded{};  // zeroed: the stream comes encoded
  // 48000 samples at 25 frames give 1920; at 29.97 they give 1601 after cutting the fraction. A
  // missing frame rate gives 0 instead of a division by zero.
  const LONGLONG samplesPerFrame =
      info.vsi_FrameRate > 0 ? static_cast<LONGLONG>(info.vsi_AudioSampleRate / info.vsi_FrameRate) : 0;
  hr = m_pRecordExporter->InitWriter(m_strVideoFileName.c_str(), &encoded, samplesPerFrame, nullptr, 0x80442);
  if (FAILED(hr)) {
    // A file that cannot be opened ends the build, reported as the
    // exporter's failure (as the analog record graph does).
    TraceInfoExceptionThrown("DSCaptureCtrl", __LINE__, hr);
    // The writer lets go of the exporter before the graph is taken apart.
    m_pCaptureWriterControl->SetExporter(nullptr);
    TearDownRecordGraph();
    return hr;
  }
  DumpGraph(m_pGraphBuilder, "DShow RECORD graph:\n", kRecordDumpFile);
  // The new item is referenced before the old one is released. If it is the same item, the
  // reference already held is kept.
  if (m_pRecordItem != item) {
    item->AddRef();
    ReleaseAndClear(m_pRecordItem);
    m_pRecordItem = item;
  }
  // Set last, so GetVideoStatistics starts counting once the file is open and the graph is
  // complete.
  m_dwRecordStart = timeGetTime();
  return S_OK;
}

HRESULT CMPEG2HWEncoderController::TearDownRecordGraph() {
  // Taken down from the far end: first the demultiplexer and decoders behind the tee, then the tee
  // itself, then what the base class holds.
  TearDownPreviewGraph();
  RemoveAndRelease(m_pGraphBuilder, m_pRecordTee);
  const HRESULT hr = CDirectShowController::TearDownRecordGraph();
  // Puts the statistics back to zero time and zero frames.
  m_dwRecordStart = 0;
  return hr;
}
