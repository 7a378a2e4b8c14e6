// The record graph of the capture controller: the device's video through a
// smart tee and the video statistics filter into the writer filter, which
// hands every frame to the record exporter; the sound through the audio
// statistics filter (and a second tee when the user listens) into the same
// writer. Also the end of a recording and what is asked while it runs.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "capture/common/DeviceIdentification.h"
#include "capture/dscapturectrl/ControllerFactory.h"
#include "capture/dscapturectrl/ControllerSlots.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "capture/exportcaptureproxy/ExportCaptureProxy.h"
#include "capture/filters/CaptureExportProxy.h"
#include "capture/filters/CaptureWriter.h"
#include "core/files/CopyNames.h"
#include "core/log/Exceptions.h"
#include "core/log/Logger.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "export/vidx_export/ExportOperations.h"
#include "formats/jxv/JpegVideoExport.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "platform/com/ComPtr.h"
#include "platform/media/dshow/FilterBase.h"
#include "platform/media/dshow/GraphHelpers.h"


namespace {

using capturectrl::CloseVideoOutput;
using capturectrl::ConnectPins;
using capturectrl::ReleaseAndClear;
using capturectrl::RemoveAndRelease;

constexpr char kRecordDumpFile[] = "C:\\DShow_Record_Graph.grf";
// Compared with the high half of the low byte of m_nDeviceKind, so 0x70 to 0x7F all match.
constexpr DWORD kVideoPortKind = 0x70;
constexpr HRESULT kScmError = static_cast<HRESULT>(0x80080002u);
constexpr HRESULT kWrongRateCapture = static_cast<HRESULT>(0x80071417u);
constexpr HRESULT kWrongRateRecorder = static_cast<HRESULT>(0x8007141Cu);
constexpr DWORD kOpenOptions = 0x800000;
constexpr DWORD kOpenOptionsUsbSound = 0x800400;

// The upstream pin of an input pin (one reference), or null.
IPin* PeerOf(IPin* pin) {
  IPin* peer = nullptr;
  if (pin && SUCCEEDED(pin->ConnectedTo(&peer))) return peer;
  return nullptr;
}

// The first unconnected input pin of a filter.
JxComPtr<IPin> FreeInput(IBaseFilter* filter) {
  JxComPtr<IPin> pin;
  FindInputPin(filter, pin.Receive(), TRUE);
  return pin;
}

JxComPtr<IPin> FreeOutput(IBaseFilter* filter) {
  JxComPtr<IPin> pin;
  FindUnconnectedPin(filter, pin.Receive());
  return pin;
}

// The file name with its extension replaced by `extension` (without dot).
std::string WithExtension(const char* name, const char* extension) {
  std::filesystem::path path(name);
  // Only the last extension is replaced: "clip.tape.avi" with "mpg" becomes "clip.tape.mpg".
  path.replace_extension(std::string(".") + extension);
  return path.string();
}

// The sound format of the export information, without extra bytes.
WAVEFORMATEX SoundFormatOf(const VideoStreamInfo& info) {
  WAVEFORMATEX sound{};
  sound.wFormatTag = info.vsi_AudioFormatTag;
  sound.nChannels = info.vsi_AudioChannels;
  sound.nSamplesPerSec = info.vsi_AudioSampleRate;
  sound.nAvgBytesPerSec = info.vsi_AudioBytesPerSec;
  sound.nBlockAlign = info.vsi_AudioBlockAlign;
  sound.wBitsPerSample = info.vsi_AudioBits;
  sound.cbSize = 0;
  return sound;
}

// The text of the rates a sound pin offers: "44100, 32000".
std::string RatesText(const std::vector<DWORD>& rates) {
  std::string text;
  for (const DWORD rate : rates) text += std::to_string(rate) + ", ";
  // Takes off the ", " after the last rate; an empty list stays an empty text.
  if (text.size() >= 2) text.resize(text.size() - 2);
  return text;
}

}  // namespace

// Null when there is no exporter or it is of another type, so callers use it both as the test for
// JXV and to reach the writer.
CJpegVideoExport* CDirectShowController::JxvWriter() const {
  return dynamic_cast<CJpegVideoExport*>(m_pRecordExporter);
}

bool CDirectShowController::IsJxvRecording() {
  GUID subtype = GUID_NULL;
  // Relies on GetRecordSubtype returning the pointer it was given. A DVB network takes precedence
  // there, so this can be false although JxvWriter is not null.
  return *GetRecordSubtype(&subtype) == MEDIASUBTYPE_JXVCapture;
}

// Derives the kind of recording from the present state on each call: a DVB network means MPEG-2, a
// JXV writer means JXV, and any other exporter is asked for its kind. GUID_NULL remains when none
// of these applies.
GUID* CDirectShowController::GetRecordSubtype(GUID* subtype) {
  if (!subtype) return subtype;
  int32_t network = 0;
  GetDvbNetworkType(&network);
  if (network != 0) {
    *subtype = MEDIASUBTYPE_MPEG2_VIDEO;
    return subtype;
  }
  *subtype = GUID_NULL;
  if (JxvWriter()) {
    *subtype = MEDIASUBTYPE_JXVCapture;
  } else if (m_pRecordExporter) {
    VideoStreamInfo info{};
    info.vsi_Size = kVideoStreamInfoSize;
    // Only the kind is requested here; BuildRecordGraph asks for all fields.
    info.vsi_Mask = VSI_KIND;
    if (SUCCEEDED(m_pRecordExporter->GetExportInfo(&info, 0)) &&
        (info.vsi_Kind == static_cast<DWORD>(kPresetKindMpegProxy) ||
         info.vsi_Kind == static_cast<DWORD>(kPresetKindMpegMux)))
      *subtype = MEDIASUBTYPE_MPEG2_VIDEO;
  }
  return subtype;
}

// Builds the whole recording path in a fixed order: video into the writer filter, statistics
// filter, optional preview, sound, and last the output file. The file comes last because its
// picture and sound formats depend on what was negotiated before. CInfoException, which
// BuildSoundPath also raises, ends in TearDownRecordGraph.
HRESULT CDirectShowController::BuildRecordGraph(IJXRecordItem* item) {
  if (!item) return E_POINTER;
  // The lock has to be recursive: the catch block below calls TearDownRecordGraph, which takes it
  // again on the same thread.
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  // Resets the alignment, so that GetRecordCounters measures the start of this recording anew.
  m_bVideoStartAdjusted = 0;
  m_nOffsetFrames = 0;
  m_nMaxFileSize = 0;
  RecordItemBaseInfo base{};
  if (FAILED(item->GetBaseInfo(&base)) || FAILED(item->MarkStarted())) return E_FAIL;
  // The names are fixed arrays; ending them here keeps the string operations below inside the
  // array whatever the item delivered.
  base.rib_FileName[sizeof base.rib_FileName - 1] = 0;
  base.rib_SoundFileName[sizeof base.rib_SoundFileName - 1] = 0;
  bool withPreview = (base.rib_CaptureFlags & kCaptureFlagPreview) != 0;
  if (base.rib_SoundFileName[0]) m_SubFileWriter.OpenSubFile(base.rib_SoundFileName);

  const CCapturePresetData* preset = CurrentPreset();
  if (!preset) return E_FAIL;
  const int32_t kind = preset->kind;
  if (kind == kPresetKindJxv) CountModuleUse("ExportJXV");
  if (kind == 0x10000) CountModuleUse("ExportAnalog2MPEG");
  IGraphBuilder* graph = m_pGraphBuilder;
  if (!graph || !m_pCapturePin || !m_pRecordExporter) return E_FAIL;

  bool useVideoPort = false;
  // Devices of this kind whose preview pin offers video port types show their picture through that
  // pin, so a preview is built even if the item did not ask for one.
  if ((m_nDeviceKind & 0xF0) == kVideoPortKind && m_pPreviewPin &&
      (PinOffersSubtype(m_pPreviewPin, MEDIASUBTYPE_VPVideo) == 1 ||
       PinOffersSubtype(m_pPreviewPin, MEDIASUBTYPE_VPVBI) == 1)) {
    useVideoPort = true;
    withPreview = true;
  }
  // The output of the running preview is given up before the record graph creates its own in the
  // same member.
  CloseVideoOutput(m_pVideoOutput, 1);
  ReleaseAndClear(m_pVideoOutput);

  std::vector<GUID> subtypes;
  BuildSubtypeList(&subtypes);
  std::vector<LONG> modes;
  GetVideoOutputModes(&modes);

  HRESULT result = E_FAIL;
  try {
    VideoStreamInfo info{};
    bool built = false;
    // Tries each subtype until a path including the wanted preview stands, then all of them a
    // second time. The passes differ in the last argument of ConnectVideoOutput and in the
    // skipping below.
    for (int pass = 0; pass < 2 && !built; ++pass) {
      for (size_t i = 0; i < subtypes.size() && !built; ++i) {
        const int32_t taken = SelectCaptureSubtype(subtypes[i]);
        // In the second pass subtypes the device refuses are skipped, except the last one, so that
        // at least one attempt is always made.
        if (pass == 1 && !taken && i + 1 != subtypes.size()) continue;
        DumpGraph(graph, "DShow BEFORE RECORD graph:\n", kRecordDumpFile);
        // Read again on each attempt, after the subtype was selected. The values of the attempt
        // that succeeds are used after the loop for the sound and the file.
        info = {};
        info.vsi_Size = kVideoStreamInfoSize;
        info.vsi_Mask = VSI_ALL;
        if (FAILED(m_pRecordExporter->GetExportInfo(&info, 0))) return E_FAIL;
        ReleaseAndClear(m_pDroppedFrames);
        m_pCapturePin->QueryInterface(IID_IAMDroppedFrames, reinterpret_cast<void**>(&m_pDroppedFrames));
        // Filters left by an earlier attempt or recording are taken out first, so the graph does
        // not collect several writers and statistics filters.
        RemoveAndRelease(graph, VideoStatistics());
        ReleaseAndClear(m_pCaptureWriterControl);
        RemoveAndRelease(graph, m_pCaptureWriter);
        JxRegisterCaptureWriterClass();
        CreateAndAddRegModuleFilter(graph, kCaptureWriterModule, CLSID_JXCaptureWriter, &m_pCaptureWriter, u"DSCapture",
                                    reinterpret_cast<void**>(&m_pCaptureWriterControl), IID_IJXCaptureWriterControl);
        if (!m_pCaptureWriterControl) return kScmError;
        if (m_pStatusCallback) {
          JxComPtr<IJXStatus> status;
          if (SUCCEEDED(m_pCaptureWriter->QueryInterface(IID_IJXStatus, status.ReceiveVoid())) && status) {
            ExportStatusRecord record{};
            record.esr_UserInterface = static_cast<IJXUserInterfaceCallback*>(m_pStatusCallback);
            status->SetStatusRecord(&record);
          }
        }
        // The writer filter needs its exporter and its list of accepted subtypes before its
        // "Video" pin is connected.
        m_pCaptureWriterControl->SetExporter(m_pRecordExporter);
        // Both lists hold the same three types but in a different order: YUY2 leads for JXV, YV12
        // for the MPEG kinds.
        if (kind == kPresetKindJxv) {
          for (const GUID& s : {MEDIASUBTYPE_YUY2, MEDIASUBTYPE_YV12, MEDIASUBTYPE_I420})
            m_pCaptureWriterControl->AddVideoSubtype(s);
        } else if (kind == 0x10000 || kind == kPresetKindMpegProxy) {
          for (const GUID& s : {MEDIASUBTYPE_YV12, MEDIASUBTYPE_YUY2, MEDIASUBTYPE_I420})
            m_pCaptureWriterControl->AddVideoSubtype(s);
        }
        m_strSoundFileName = base.rib_SoundFileName;

        JxComPtr<IPin> videoIn;
        FindPinByName(m_pCaptureWriter, videoIn.Receive(), u"Video");
        auto pinFailure = [&](HRESULT failed) {
          DumpGraph(graph, "DShow RECORD graph: CAP PIN DID NOT CONNECT!!\n", kRecordDumpFile);
          m_strVideoFileName.clear();
          // Some paths arrive here with a success code although no link exists; E_FAIL then keeps
          // the caller from taking it for a success.
          return FAILED(failed) ? failed : E_FAIL;
        };
        auto renderCapture = [&]() {
          // The way out when the direct link fails: the capture graph builder finds its own path
          // from the capture filter to the writer.
          if (!m_pCaptureGraphBuilder) return E_FAIL;
          return m_pCaptureGraphBuilder->RenderStream(&PIN_CATEGORY_CAPTURE, m_pCaptureFilter, nullptr,
                                                      m_pCaptureWriter);
        };
        // The statistics filter between the "Video" pin and its upstream pin.
        auto insertVideoStatistics = [&]() {
          HRESULT hr = CreateAndAddRegModuleFilter(graph, "rzmultee", CLSID_JXStatisticsAvi, &VideoStatistics(),
                                                   u"Statistics AVI");
          if (FAILED(hr)) return hr;
          JxComPtr<IPin> upstream;
          // The peer has to be fetched before Disconnect, as a pin that is no longer connected
          // cannot name it.
          upstream.Attach(PeerOf(videoIn.Get()));
          if (!upstream) return E_FAIL;
          // Disconnect of the graph breaks only the side of the pin it is given, so both ends are
          // released.
          graph->Disconnect(videoIn.Get());
          graph->Disconnect(upstream.Get());
          // ConnectDirect keeps the graph from adding converters: the format agreed before the
          // insertion has to pass through the statistics filter as it is.
          hr = graph->ConnectDirect(upstream.Get(), FreeInput(VideoStatistics()).Get(), nullptr);
          if (SUCCEEDED(hr)) hr = graph->ConnectDirect(FreeOutput(VideoStatistics()).Get(), videoIn.Get(), nullptr);
          return hr;
        };

        if (m_pPreviewPin && useVideoPort) {
          // In this branch no tee is needed: the capture pin feeds the writer and the separate
          // preview pin feeds the video output.
          HRESULT hr = videoIn ? graph->Connect(m_pCapturePin, videoIn.Get()) : E_FAIL;
          if (FAILED(hr)) hr = renderCapture();
          if (FAILED(hr)) return pinFailure(hr);
          result = insertVideoStatistics();
          for (const LONG mode : modes) {
            if (SUCCEEDED(ConnectVideoOutput(&m_pVideoOutput, mode, graph, m_pPreviewPin, &MEDIASUBTYPE_Overlay,
                                             &m_rcVideo, 4.0 / 3.0, pass == 0))) {
              built = true;
              break;
            }
          }
          // What the failed modes left in the graph is removed, and the loop goes on with the next
          // subtype.
          if (!built) RemovePreviewRenderers();
          continue;
        }

        // The intelligent Connect runs first so that the graph can add converters it needs. The
        // tee then goes between the last of these and the writer, and both of its outputs carry a
        // type the writer accepts.
        HRESULT hr = videoIn ? graph->Connect(m_pCapturePin, videoIn.Get()) : E_FAIL;
        JxComPtr<IPin> upstream;
        upstream.Attach(PeerOf(videoIn.Get()));
        RemoveAndRelease(graph, VideoSmartTee());
        bool linked = false;
        if (SUCCEEDED(CreateAndAddFilter(graph, CLSID_SmartTee, &VideoSmartTee(), u"SmartTee Video")) && upstream) {
          graph->Disconnect(videoIn.Get());
          graph->Disconnect(upstream.Get());
          JxComPtr<IPin> teeIn = FreeInput(VideoSmartTee());
          if (teeIn && SUCCEEDED(ConnectPins(graph, upstream.Get(), teeIn.Get()))) {
            JxComPtr<IPin> teeOut = FreeOutput(VideoSmartTee());
            linked = teeOut && SUCCEEDED(graph->ConnectDirect(teeOut.Get(), videoIn.Get(), nullptr));
          }
        }
        if (!linked) {
          // Reached when any step with the tee failed. The controller for WinPVR devices has no
          // such second way and fails here.
          hr = !IsWinPvrController() ? renderCapture() : E_FAIL;
          if (FAILED(hr)) return pinFailure(hr);
        }
        result = insertVideoStatistics();
        // Without a preview the first attempt that reaches this point is enough.
        if (!withPreview) {
          built = true;
          break;
        }
        CaptureFormat format{};
        GetCaptureFormat(&format, kCapturePin);
        // The height can be negative for top-down pictures, and the target rectangle needs a
        // positive one.
        const RECT rect{0, 0, format.header.bmiHeader.biWidth, std::abs(format.header.bmiHeader.biHeight)};
        const GUID outputSubtype = useVideoPort ? MEDIASUBTYPE_Overlay : subtypes[i];
        // The tee's first output already feeds the writer, so the pin found here is the one left
        // for the preview.
        JxComPtr<IPin> teeOut = FreeOutput(VideoSmartTee());
        for (const LONG mode : modes) {
          if (teeOut && SUCCEEDED(ConnectVideoOutput(&m_pVideoOutput, mode, graph, teeOut.Get(), &outputSubtype, &rect,
                                                     4.0 / 3.0, pass == 0))) {
            built = true;
            break;
          }
        }
        if (!built) RemovePreviewRenderers();
      }
    }
    if (!built) return E_FAIL;

    // Sound is added once, after the video path stands, because BuildSoundPath needs the final
    // writer filter and the export information of the successful attempt.
    if ((base.rib_CaptureFlags & kCaptureFlagRecordSound) &&
        (m_pAudioCapturePin || m_pAudioPreviewPin || m_pAudioCaptureFilter))
      BuildSoundPath(base.rib_CaptureFlags, info);

    // The exporter's nominal rate. AdjustVideoStart converts sample counts into time with it, and
    // the measured rate starts out equal to it.
    m_AudioRecordFrequency = static_cast<int32_t>(info.vsi_AudioSampleRate);
    m_dCorrectedWaveFrequency = m_AudioRecordFrequency;
    HRESULT opened = E_FAIL;
    if (m_pCapturePin) {
      // The extension follows the exporter, not the name in the item; "avi" is used if the
      // exporter gives none.
      m_strVideoFileName = WithExtension(base.rib_FileName, info.vsi_Extension[0] ? info.vsi_Extension : "avi");
      BITMAPINFOHEADER picture{};
      picture.biSize = sizeof picture;
      picture.biWidth = info.vsi_Frame.right - info.vsi_Frame.left;
      picture.biHeight = info.vsi_Frame.bottom - info.vsi_Frame.top;
      picture.biPlanes = 1;
      picture.biBitCount = 24;
      picture.biCompression = BI_RGB;
      // RGB rows are padded to four bytes: a width of 718 needs 2154 bytes, padded to 2156, which
      // makes 1241856 bytes for 576 rows.
      picture.biSizeImage = static_cast<DWORD>(((picture.biWidth * 3 + 3) & ~3) * picture.biHeight);
      CaptureFormat format{};
      GetCaptureFormat(&format, kCapturePin);
      GUID captured = format.mediaType.subtype;
      if (IsWinPvrController()) captured = MEDIASUBTYPE_YUY2;
      // The two YUV types replace the RGB24 description; any other captured type is announced as
      // RGB24.
      if (captured == MEDIASUBTYPE_YV12) {
        picture.biCompression = MAKEFOURCC('Y', 'V', '1', '2');
        picture.biBitCount = 12;
        // One full brightness plane and two quarter-size colour planes: 720 x 576 takes 622080
        // bytes.
        picture.biSizeImage = static_cast<DWORD>(picture.biWidth * picture.biHeight * 3 / 2);
      } else if (captured == MEDIASUBTYPE_YUY2) {
        picture.biCompression = MAKEFOURCC('Y', 'U', 'Y', '2');
        picture.biBitCount = 16;
        picture.biSizeImage = static_cast<DWORD>(picture.biWidth * picture.biHeight * 2);
      }
      m_nMaxFileSize = static_cast<int64_t>(GetMaxFileSize(m_strVideoFileName.c_str()));
      JxComPtr<IJXExportFileSplitter> splitter;
      if (SUCCEEDED(m_pRecordExporter->QueryInterface(IID_IJXExportFileSplitter, splitter.ReceiveVoid())) && splitter)
        splitter->SetMaxFileSize(static_cast<DWORD>(m_nMaxFileSize), static_cast<DWORD>(m_nMaxFileSize >> 32), 0);
      const WAVEFORMATEX sound = SoundFormatOf(info);
      if (info.vsi_Kind == static_cast<DWORD>(kPresetKindJxv)) {
        // The nominal rate is set first because ReadCorrectAudioSampleRateFromINI changes the
        // member only if a measured rate is stored for this device.
        m_dCorrectedWaveFrequency = m_AudioRecordFrequency;
        ReadCorrectAudioSampleRateFromINI();
        if (CJpegVideoExport* writer = JxvWriter())
          writer->SetAndRewriteSampleRate(static_cast<int>(std::lround(m_dCorrectedWaveFrequency)));
      }
      // Whole samples per frame, cut off: 44100 at 25 fps gives 1764, 48000 at 29.97 gives 1601.
      // Without a frame rate it is 0.
      const LONGLONG samplesPerFrame =
          info.vsi_FrameRate > 0 ? static_cast<LONGLONG>(info.vsi_AudioSampleRate / info.vsi_FrameRate) : 0;
      const bool usbSound = m_pDeviceMoniker && IsUsbAudioCaptureDevice(m_pDeviceMoniker);
      // A null sound format opens the file without sound. USB sound devices get other open options
      // than the rest.
      opened = m_pRecordExporter->InitWriter(m_strVideoFileName.c_str(), &picture, samplesPerFrame,
                                             (base.rib_CaptureFlags & kCaptureFlagRecordSound) ? &sound : nullptr,
                                             usbSound ? kOpenOptionsUsbSound : kOpenOptions);
      if (FAILED(opened)) JX_CAPTURE_RAISE(opened);
      // Opening takes the sound format as given: the corrected rate goes
      // into the open file again.
      if (info.vsi_Kind == static_cast<DWORD>(kPresetKindJxv))
        if (CJpegVideoExport* writer = JxvWriter())
          writer->SetAndRewriteSampleRate(static_cast<int>(std::lround(m_dCorrectedWaveFrequency)));
    }
    CaptureFormat format{};
    GetCaptureFormat(&format, kCapturePin);
    const LONGLONG duration = format.header.AvgTimePerFrame;
    if (duration > 0) {
      // Three decimals, as in CalculateCorrectAudioSampleRateAndVideoFrameRate, so 333667 gives
      // 29.97.
      m_dVideoFrameRate = std::round(1e7 / static_cast<double>(duration) * 1000.0) / 1000.0;
    } else {
      // Without a frame duration the analog TV standard decides: the NTSC kinds and PAL-60 run at
      // 29.97, the others at 25.
      const int32_t standard = m_nVideoStandard;
      m_dVideoFrameRate = standard == AnalogVideo_NTSC_M || standard == AnalogVideo_NTSC_M_J ||
                                  standard == AnalogVideo_NTSC_433 || standard == AnalogVideo_PAL_60
                              ? 29.97
                              : 25.0;
    }
    if (SUCCEEDED(opened) && IsJxvRecording()) {
      JxComPtr<IRZStatisticsTiming> timing;
      if (VideoStatistics() &&
          FAILED(VideoStatistics()->QueryInterface(IID_IRZStatisticsTiming, timing.ReceiveVoid())))
        m_nRateCorrectionFlags ^= 1;
      if (CJpegVideoExport* writer = JxvWriter()) writer->SetFrameTiming(m_nRateCorrectionFlags, m_dVideoFrameRate);
    }
    SetUpMediaEvents();
    DumpGraph(graph, "DShow RECORD graph:\n", kRecordDumpFile);
    // The item is referenced before the old one is released. If it is the same item, the reference
    // already held is kept and no second one is taken.
    if (m_pRecordItem != item) {
      item->AddRef();
      ReleaseAndClear(m_pRecordItem);
      m_pRecordItem = item;
    }
    return FAILED(result) ? result : S_OK;
  } catch (const CInfoException& failure) {
    result = failure.GetErrorResult();
    TearDownRecordGraph();
    return result;
  }
}

// Chooses a PCM type, puts the exporter's format on the sound pin and links the pin through the
// statistics filter to the writer filter, with a tee when the user wants to listen. A missing PCM
// type or wrong rate raises, which BuildRecordGraph catches; failures of the later links are not
// raised.
void CDirectShowController::BuildSoundPath(DWORD captureFlags, const VideoStreamInfo& info) {
  IGraphBuilder* graph = m_pGraphBuilder;
  m_AudioFormat = {};
  RemoveAndRelease(graph, AudioStatistics());
  // The statistics filter counts the samples and their time. AdjustVideoStart and the measurement
  // of the true sample rate both read it.
  if (FAILED(CreateAndAddRegModuleFilter(graph, "rzmultee", CLSID_JXStatisticsWave, &AudioStatistics(),
                                         u"Statistics WAVE")))
    JX_CAPTURE_RAISE(E_FAIL);
  JxComPtr<IPin> source;
  // The capture pin is preferred, then the preview pin, and last a free pin of a separate sound
  // capture filter.
  if (m_pAudioCapturePin) source = JxComPtr<IPin>(m_pAudioCapturePin);
  else if (m_pAudioPreviewPin) source = JxComPtr<IPin>(m_pAudioPreviewPin);
  else if (const HRESULT found = FindUnconnectedPin(m_pAudioCaptureFilter, source.Receive()); !source)
    JX_CAPTURE_RAISE(found ? E_FAIL : E_POINTER);

  // The sound types the pin offers; the first PCM type at the exporter's
  // rate, or for sound of the video device only that rate.
  JxComPtr<IEnumMediaTypes> types;
  if (FAILED(source->EnumMediaTypes(types.Receive())) || !types) JX_CAPTURE_RAISE(E_FAIL);
  const DWORD wanted = info.vsi_AudioSampleRate;
  std::vector<DWORD> offered;
  bool anySound = false;
  JxMediaType chosen;
  bool taken = false;
  AM_MEDIA_TYPE* type = nullptr;
  while (!taken && types->Next(1, &type, nullptr) == S_OK) {
    if (type->majortype == MEDIATYPE_Audio && type->subtype == MEDIASUBTYPE_PCM) {
      anySound = true;
      // 16 bytes are enough: older PCM formats leave out the cbSize field at the end of
      // WAVEFORMATEX.
      if (type->formattype == FORMAT_WaveFormatEx && type->pbFormat && type->cbFormat >= 16) {
        const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(type->pbFormat);
        offered.push_back(wave->nSamplesPerSec);
        // Example with 48000 wanted and 44100, 48000 offered: for sound of the video device the
        // second type is taken; for another sound device the first one is, and its rate is
        // overwritten below.
        if (m_nAudioFromVideoDevice != static_cast<int32_t>(kAudioFromVideoDevice) || wave->nSamplesPerSec == wanted) {
          // Copied before DeleteMediaType frees the enumerated type together with its format
          // block.
          chosen = JxMediaType(*type);
          taken = true;
        }
      }
    }
    DeleteMediaType(type);
  }
  if (!anySound) JX_CAPTURE_RAISE(E_FAIL);
  // PCM was offered, but nothing was taken. The message names the wanted rate and those collected
  // in `offered`, and the error code depends on the kind of controller.
  if (!taken) {
    const std::string rates = RatesText(offered);
    const bool recorder = g_bVideoRecorderController != 0;
    std::string text;
    char buffer[2048];
    if (LoadResString(recorder ? 5148 : 5143, text)) {
      std::snprintf(buffer, sizeof buffer, text.c_str(), static_cast<int>(wanted), rates.c_str(),
                    static_cast<int>(wanted));
      ShowMessageTyped(buffer, RequesterBox::kOk);
    }
    JX_CAPTURE_RAISE(recorder ? kWrongRateRecorder : kWrongRateCapture);
  }
  // The exporter's sound format on the pin.
  AM_MEDIA_TYPE& t = chosen.Get();
  t.bFixedSizeSamples = TRUE;
  t.bTemporalCompression = FALSE;
  auto* wave = reinterpret_cast<WAVEFORMATEX*>(t.pbFormat);
  const WAVEFORMATEX exported = SoundFormatOf(info);
  // Copies all fields but cbSize. The chosen format block may be only 16 bytes long, and a copy of
  // the full 18 would write past its end.
  std::memcpy(wave, &exported, sizeof(WAVEFORMATEX) - sizeof(WORD));
  // An exporter that names no format tag gets 1, which is PCM, matching the subtype chosen above.
  if (!wave->wFormatTag) wave->wFormatTag = 1;
  t.lSampleSize = wave->nBlockAlign;
  JxComPtr<IAMStreamConfig> config;
  // Pins without IAMStreamConfig cannot be set in advance; for them the format is only proposed
  // when the pins are connected.
  if (SUCCEEDED(source->QueryInterface(IID_IAMStreamConfig, config.ReceiveVoid())) && config) {
    const HRESULT set = config->SetFormat(&t);
    if (FAILED(set)) JX_CAPTURE_RAISE(set);
  }
  // Kept without extra bytes. Its sample rate later forms part of the INI section name under which
  // the measured rate is stored.
  std::memcpy(&m_AudioFormat, wave, sizeof(WAVEFORMATEX) - sizeof(WORD));
  m_AudioFormat.cbSize = 0;
  m_SubFileWriter.SetFormat(&t);

  JxComPtr<IPin> statisticsIn = FreeInput(AudioStatistics());
  // Three attempts, each less strict: direct with exactly this type, then with converters the
  // graph may add, then from any suitable pin of the sound filter.
  HRESULT hr = statisticsIn ? graph->ConnectDirect(source.Get(), statisticsIn.Get(), &t) : E_FAIL;
  if (FAILED(hr) && statisticsIn) hr = graph->Connect(source.Get(), statisticsIn.Get());
  if (FAILED(hr) && m_pAudioCaptureFilter)
    hr = ConnectFilters(graph, m_pAudioCaptureFilter, AudioStatistics(), nullptr, TRUE);
  const bool listen = (captureFlags & kCaptureFlagHearSound) != 0;
  // Null when the statistics filter could not be linked; the sound then goes on without being
  // measured.
  IBaseFilter* feed = SUCCEEDED(hr) ? AudioStatistics() : nullptr;
  if (listen) {
    // A tee from an earlier recording is removed first.
    RemoveAndRelease(graph, m_pAudioSmartTee);
    CreateAndAddFilter(graph, CLSID_SmartTee, &m_pAudioSmartTee, u"SmartTee Audio");
    if (feed) ConnectFilters(graph, feed, m_pAudioSmartTee, nullptr, FALSE);
    else graph->ConnectDirect(source.Get(), FreeInput(m_pAudioSmartTee).Get(), nullptr);
    // The writer is linked before the renderer, so the recording gets its tee output first and
    // listening takes what is left.
    ConnectFilters(graph, m_pAudioSmartTee, m_pCaptureWriter, nullptr, FALSE);
    // A renderer that is already there is used again.
    if (!AudioRendererSlot()) AddAudioRenderer();
    ConnectFilters(graph, m_pAudioSmartTee, AudioRendererSlot(), nullptr, TRUE);
  } else if (feed) {
    ConnectFilters(graph, feed, m_pCaptureWriter, nullptr, TRUE);
  } else {
    JxComPtr<IPin> soundIn;
    // Without the statistics filter the source is linked straight to the "Audio" pin of the
    // writer.
    FindPinByName(m_pCaptureWriter, soundIn.Receive(), u"Audio");
    if (soundIn) graph->ConnectDirect(source.Get(), soundIn.Get(), nullptr);
  }
  // The peaks of the sound file: the statistics filter hands its buffers on.
  AttachPeakSink();
}

// Removes what a recording added to the graph, but does not close the export file; that is done by
// EndRecordOutput. It returns S_OK only if a video output was there to close, so E_POINTER can
// also mean that the recording had no preview.
HRESULT CDirectShowController::TearDownRecordGraph() {
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  IGraphBuilder* graph = m_pGraphBuilder;
  if (!graph) return E_FAIL;
  m_SubFileWriter.CloseSubFile(-1);
  // The sink is taken off before the filter is removed, so the filter no longer hands buffers to
  // it.
  if (AudioStatistics()) {
    JxComPtr<IRZStatisticsControl> control;
    if (SUCCEEDED(AudioStatistics()->QueryInterface(IID_IRZStatisticsControl, control.ReceiveVoid())))
      control->SetSink(nullptr);
  }
  RemoveAndRelease(graph, AudioStatistics());
  RemoveAndRelease(graph, VideoStatistics());
  ReleaseAndClear(m_pMediaEvent);
  HRESULT result = E_POINTER;
  if (SUCCEEDED(RemovePreviewRenderers())) {
    if (m_pVideoOutput) {
      CloseVideoOutput(m_pVideoOutput, 1);
      result = S_OK;
    }
    ReleaseAndClear(m_pVideoOutput);
  }
  ReleaseAndClear(m_pRecordItem);
  return result;
}

HRESULT CDirectShowController::Stop() {
  // The writer's timing stops before the base class stops the graph, so the time the graph takes
  // to stop is not counted as recording time.
  if (m_pRecordExporter && IsJxvRecording())
    if (CJpegVideoExport* writer = JxvWriter()) writer->StopTiming();
  return CCaptureControllerBase::Stop();
}

// Closes the export file and forgets both file names. Afterwards GetRecordFileName finds a name
// only if the exporter is a splitter.
HRESULT CDirectShowController::EndRecordOutput() {
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  if (m_pRecordExporter) {
    // Detached first: no frame of a late streaming thread reaches a closed file.
    if (m_pCaptureWriterControl) m_pCaptureWriterControl->SetExporter(nullptr);
    m_pRecordExporter->EndWriting();
  }
  m_strVideoFileName.clear();
  m_strSoundFileName.clear();
  // Covers the case without an exporter; after the branch above it merely repeats the detaching,
  // before the control is released.
  if (m_pCaptureWriterControl) m_pCaptureWriterControl->SetExporter(nullptr);
  ReleaseAndClear(m_pCaptureWriterControl);
  return S_OK;
}

// --- What is asked while recording ---

HRESULT CDirectShowController::GetRecordPartCount(LONG* count) {
  if (!m_pRecordExporter) return E_POINTER;
  JxComPtr<IJXExportFileSplitter> splitter;
  HRESULT hr = m_pRecordExporter->QueryInterface(IID_IJXExportFileSplitter, splitter.ReceiveVoid());
  if (SUCCEEDED(hr) && splitter && count) splitter->GetFileCount(count);
  return hr;
}

HRESULT CDirectShowController::GetRecordPartInfo(LONG index, ULONGLONG* value, LPSTR name) {
  if (!m_pRecordExporter) return E_POINTER;
  JxComPtr<IJXExportFileSplitter> splitter;
  HRESULT hr = m_pRecordExporter->QueryInterface(IID_IJXExportFileSplitter, splitter.ReceiveVoid());
  if (FAILED(hr) || !splitter) return FAILED(hr) ? hr : E_FAIL;
  // The capacity is announced as MAX_PATH, so the caller's buffer has to hold that many
  // characters.
  DWORD length = MAX_PATH;
  return splitter->GetFile(index, value, name, &length);
}

// Exporters that split files are asked for their count; any other has exactly one file as long as
// m_strVideoFileName is set, that is, between opening and EndRecordOutput.
HRESULT CDirectShowController::GetRecordFileCount(LONG* count) {
  if (!count) return E_POINTER;
  *count = 0;
  if (!m_pRecordExporter) return E_POINTER;
  JxComPtr<IJXExportFileSplitter> splitter;
  if (SUCCEEDED(m_pRecordExporter->QueryInterface(IID_IJXExportFileSplitter, splitter.ReceiveVoid())) && splitter)
    return splitter->GetFileCount(count);
  if (m_strVideoFileName.empty()) return E_FAIL;
  *count = 1;
  return S_OK;
}

// The name is cleared first, so it is empty after every failure. Without a splitter only index 0
// exists.
HRESULT CDirectShowController::GetRecordFileName(LONG index, std::string* name) {
  if (!name) return E_POINTER;
  name->clear();
  if (!m_pRecordExporter) return E_POINTER;
  JxComPtr<IJXExportFileSplitter> splitter;
  if (SUCCEEDED(m_pRecordExporter->QueryInterface(IID_IJXExportFileSplitter, splitter.ReceiveVoid())) && splitter) {
    char buffer[MAX_PATH] = {};
    DWORD length = sizeof buffer;
    const HRESULT hr = splitter->GetFile(index, nullptr, buffer, &length);
    // Ends the text in any case, even if the name filled the whole buffer.
    buffer[sizeof buffer - 1] = 0;
    if (SUCCEEDED(hr)) *name = buffer;
    return hr;
  }
  if (index == 0 && !m_strVideoFileName.empty()) {
    *name = m_strVideoFileName;
    return S_OK;
  }
  return E_FAIL;
}

// Fails while a JXV recording lacks either pictures or sound, so a recording without sound does
// not pass. Other exporters get S_OK unchecked.
HRESULT CDirectShowController::CheckJxvProgress() {
  if (!m_pRecordExporter) return E_POINTER;
  CJpegVideoExport* writer = JxvWriter();
  if (!writer || !IsJxvRecording()) return S_OK;
  const CJXVFileInfo* file = writer->GetFileInfo();
  if (!file || file->NumVideoFrames() <= 0 || file->NumAudioFrames() <= 0) return E_FAIL;
  return S_OK;
}

// Adds the losses of the device to those of the exporter. Exporters with a queue are asked through
// their interface, the JXV writer through its counter, and for others only the device's count
// remains.
HRESULT CDirectShowController::GetDroppedFrameCount(LONGLONG* count) {
  if (!count) return E_INVALIDARG;
  *count = 0;
  if (!m_pRecordExporter) return E_POINTER;
  // The pictures the device itself dropped never reached the writer: they
  // are missing from the recording as much as those the writer left out.
  LONGLONG device = 0;
  LONG dropped = 0;
  // Negative or failed counts of the driver are taken as 0.
  if (m_pDroppedFrames && SUCCEEDED(m_pDroppedFrames->GetNumDropped(&dropped)) && dropped > 0) device = dropped;
  // The queue in front of an encoder counts the frames it had no room for.
  JxComPtr<IJXCaptureVideoExportProxy> counter;
  if (SUCCEEDED(m_pRecordExporter->QueryInterface(IID_IJXCaptureVideoExportProxy, counter.ReceiveVoid())) && counter) {
    // If the queue's count fails, the device's drops are still reported: 3 there give a count of 3
    // and S_OK. With no device drops the error itself is returned.
    const HRESULT hr = counter->GetSkippedFrames(count);
    if (FAILED(hr)) *count = 0;
    *count += device;
    return device > 0 ? S_OK : hr;
  }
  if (CJpegVideoExport* writer = JxvWriter()) {
    *count = writer->m_llFramesLeftOut + device;
    return S_OK;
  }
  *count = device;
  // Without the driver's interface nothing could be counted, so the 0 comes with an error.
  return m_pDroppedFrames ? S_OK : E_NOINTERFACE;
}

// Frames left out by the JXV writer alone, without the device's drops that GetDroppedFrameCount
// adds; 0 for other recordings.
LONGLONG CDirectShowController::GetSyncDroppedFrames() {
  CJpegVideoExport* writer = JxvWriter();
  return writer && IsJxvRecording() ? writer->m_llFramesLeftOut.load() : 0;
}

// Counterpart of GetSyncDroppedFrames; the difference of the two is the balance
// CalculateCorrectAudioSampleRateAndVideoFrameRate works with.
LONGLONG CDirectShowController::GetSyncInsertedFrames() {
  CJpegVideoExport* writer = JxvWriter();
  return writer && IsJxvRecording() ? writer->m_llFramesRepeated.load() : 0;
}

HRESULT CDirectShowController::GetJxvDiskUse(int32_t* percent, int32_t* count) {
  CJpegVideoExport* writer = JxvWriter();
  // Both out pointers are required here, and on failure neither value is written.
  if (!writer || !percent || !count || !IsJxvRecording()) return E_FAIL;
  *percent = writer->TakeAveragedValue();
  *count = writer->TakeEventCount();
  return S_OK;
}
