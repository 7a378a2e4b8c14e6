#include "tv/recorder/EngineRecorderCapture.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "capture/capturebase/RecordItem.h"
#include "capture/capturebase/SnapShot.h"
#include "capture/captureengine/CaptureEngine.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "capture/dscapturectrl/StatisticsFilter.h"
#include "core/log/Logger.h"
#include "core/system/Requesters.h"
#include "outside/devices/dvb/BdaDevices.h"
#include "platform/com/ComPtr.h"
#include "platform/media/dshow/DeviceEnumerator.h"
#include "platform/ui/User.h"
#include "tv/channels/ChannelMap.h"
#include "tv/dvb/DigitalTvController.h"
#include "tv/dvb/EpgInterface.h"
#include "tv/epg/RecorderClock.h"
#include "tv/recorder/RecorderPreviewMonitor.h"

namespace {

// "There is no capture device.\nPlease check the connection!"
constexpr long kNoCaptureDeviceMessage = 3330;
// The engine's MPEG-2 recording preset.
constexpr int32_t kMpegPresetId = 46;
// The preview flag that leaves the frame-grab branch out.
constexpr DWORD kPreviewWithoutSnapshot = 0x40;

time_t RecorderClockSeconds() { return JxRecorderNow().GetTime(); }

}  // namespace

// Keeps the newest frame the preview's frame-grab filter handed over, as
// top-down B, G, R rows. The filter hands one frame per registration.
struct CEngineRecorderCapture::FrameTap : ISnapShot {
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_ISnapShot) ? static_cast<ISnapShot*>(this)
                                                                                 : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT SetFormat(const AM_MEDIA_TYPE*, const VIDEOINFOHEADER* format) override {
    if (!format) return E_POINTER;
    std::lock_guard<std::mutex> hold(lock);
    header = format->bmiHeader;
    return S_OK;
  }
  HRESULT OnSample(IMediaSample* sample) override {
    BYTE* data = nullptr;
    if (!sample || FAILED(sample->GetPointer(&data)) || !data) return E_FAIL;
    const size_t length = static_cast<size_t>(sample->GetActualDataLength());
    HWND shownIn = nullptr;
    {
      std::lock_guard<std::mutex> hold(lock);
      if (!Keep(data, length)) return E_FAIL;
      shownIn = window;
    }
    // The frame comes on the preview's streaming thread; the window paints
    // it, and its paint asks for the next one.
    if (shownIn) ::InvalidateRect(shownIn, nullptr, FALSE);
    return S_OK;
  }
  // In the lock.
  bool Keep(const BYTE* data, size_t length) {
    const int width = header.biWidth;
    const int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    if (header.biBitCount != 24 || width <= 0 || height <= 0) return false;
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
    if (length < stride * static_cast<size_t>(height)) return false;
    latest.width = width;
    latest.height = height;
    latest.bgr.resize(static_cast<size_t>(width) * height * 3);
    // A positive height is a bottom-up picture.
    for (int y = 0; y < height; ++y) {
      const int from = header.biHeight > 0 ? height - 1 - y : y;
      std::memcpy(latest.bgr.data() + static_cast<size_t>(y) * width * 3, data + from * stride,
                  static_cast<size_t>(width) * 3);
    }
    fresh = true;
    return true;
  }

  std::mutex lock;
  HWND window = nullptr;
  BITMAPINFOHEADER header{};
  RecorderPicture latest;
  bool fresh = false;
};

CEngineRecorderCapture::CEngineRecorderCapture() : engine_(new CCaptureEngine()), tap_(std::make_unique<FrameTap>()) {
  engine_->AddRef();
  engine_->SetClock(&RecorderClockSeconds);
}

CEngineRecorderCapture::~CEngineRecorderCapture() {
  Shutdown();
  if (controllerMode_) controllerMode_->Release();
  controllerMode_ = nullptr;
  engine_->Release();
}

void CEngineRecorderCapture::SetEventWindow(HWND window) {
  eventWindow_ = window;
  std::lock_guard<std::mutex> hold(tap_->lock);
  tap_->window = window;
}

void CEngineRecorderCapture::StopTap() {
  CDirectShowController* controller = engine_->Controller();
  if (!controller || !controller->Grabber()) return;
  JxComPtr<IJXFrameGrab> grab;
  if (SUCCEEDED(controller->Grabber()->QueryInterface(IID_IJXFrameGrab, grab.ReceiveVoid()))) grab->UnregisterSnapShot();
}

int32_t CEngineRecorderCapture::GetDvbNetworkType() const {
  int32_t type = 0;
  if (!engine_->IsDigitalTvSource() || FAILED(engine_->GetDvbNetworkType(&type))) return 0;
  return type;
}

bool CEngineRecorderCapture::ReinitializeDevices() {
  LetGoOfControllerMode();
  if (!HasRecorderCaptureDevice()) {
    // Said once per window: the window's other ways to reopen the device
    // would otherwise repeat it.
    if (!warnedNoDevice_) ShowMessageById(kNoCaptureDeviceMessage, MB_OK);
    warnedNoDevice_ = true;
    return false;
  }
  StopTap();
  // The engine tells the user itself why a device did not open.
  const bool opened = engine_->OpenDevice(!warnedNoDevice_);
  warnedNoDevice_ = warnedNoDevice_ || !opened;
  if (opened) {
    engine_->SetSoundMute(muted_ ? 1 : 0);
    warnedNoDevice_ = false;
  }
  FollowControllerMode();
  return opened;
}

bool CEngineRecorderCapture::StartPreview(DWORD flags) {
  LetGoOfControllerMode();
  CDirectShowController* controller = engine_->Controller();
  if (!controller) return false;
  // The preview's graph tells the window of the device's events.
  controller->SetNotifyWindow(eventWindow_);
  // The preview always has its frame-grab branch: the window paints from
  // it when no renderer of the controller draws into its monitor.
  engine_->StartPreview(flags & ~kPreviewWithoutSnapshot);
  // A receiver with the services of an earlier channel search and none
  // tuned takes the channel map's current one.
  if (CBDACaptureCtrl* receiver = Receiver(); receiver && engine_->IsPreviewing() &&
                                              receiver->m_nActiveProgram < 0 && !receiver->m_ChannelOrder.empty()) {
    receiver->SwitchChannel(0, true);
    if (receiver->m_nActiveProgram >= 0 && !receiver->IsRunning()) receiver->Run();
  }
  WatchReceiverEvents();
  FollowControllerMode();
  return engine_->IsPreviewing();
}

void CEngineRecorderCapture::StopPreview() {
  // A recording's graph is the preview too: it runs on.
  if (engine_->IsCapturing() || !engine_->IsPreviewing()) return;
  // The renderer leaves the monitor before its graph goes.
  LetGoOfControllerMode();
  StopTap();
  engine_->StopAndTearDown();
}

IMediaEventEx* CEngineRecorderCapture::ReceiverEvents() const {
  auto* digital = dynamic_cast<CDigitalTvController*>(engine_->Controller());
  IGraphBuilder* graph = digital ? digital->Receiver().Graph() : nullptr;
  IMediaEventEx* events = nullptr;
  if (!graph || FAILED(graph->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&events)))) return nullptr;
  return events;
}

void CEngineRecorderCapture::WatchReceiverEvents() {
  // A receiver builds its graph anew as it is tuned or records; each one
  // tells the window of the device's events.
  JxComPtr<IMediaEventEx> events;
  events.Attach(ReceiverEvents());
  if (events && eventWindow_)
    events->SetNotifyWindow(reinterpret_cast<OAHWND>(eventWindow_), WM_JX_GRAPHNOTIFY, 0);
}

bool CEngineRecorderCapture::ReceiverWasRemoved() {
  JxComPtr<IMediaEventEx> events;
  events.Attach(ReceiverEvents());
  if (!events) return false;
  bool lost = false;
  LONG code = 0;
  LONG_PTR p1 = 0, p2 = 0;
  while (events->GetEvent(&code, &p1, &p2, 10) == S_OK) {
    TraceLog("%s", MediaEventText(code));
    // The receiver's tuner was removed (not one of its other filters).
    if (code == EC_DEVICE_LOST && p2 == 0 && p1) {
      JxComPtr<IJxBdaTuner> tuner;
      if (SUCCEEDED(reinterpret_cast<IBaseFilter*>(p1)->QueryInterface(IID_IJxBdaTuner, tuner.ReceiveVoid())))
        lost = true;
    }
    events->FreeEventParams(code, p1, p2);
  }
  if (lost) {
    auto* digital = dynamic_cast<CDigitalTvController*>(engine_->Controller());
    if (digital) digital->Receiver().Stop();
  }
  return lost;
}

void CEngineRecorderCapture::Pump() {
  WatchReceiverEvents();
  FollowControllerMode();
}

bool CEngineRecorderCapture::HandleDeviceEvents() {
  CDirectShowController* controller = engine_->Controller();
  if (!controller) return false;
  const bool digital = dynamic_cast<CDigitalTvController*>(controller) != nullptr;
  const bool lost = digital ? ReceiverWasRemoved() : controller->HandleMediaEvents() == 1;
  if (!lost) return false;
  // The window tells the user itself; its reopening does not say it again.
  warnedNoDevice_ = true;
  TraceLog("The capture device was removed\n");
  return true;
}

void CEngineRecorderCapture::Shutdown() {
  LetGoOfControllerMode();
  StopTap();
  if (engine_->IsCapturing()) StopCapture();
  LetGoOfControllerMode();
  if (CDirectShowController* controller = engine_->Controller()) {
    // The map keeps no tuner of a closed device for its window to call; the
    // device binds itself again when it opens.
    if (CChannelMap* map = engine_->ChannelMap()) map->DetachDevice(static_cast<IUnknown*>(controller->Tuner()));
    engine_->CloseDevice();
  }
  FollowControllerMode();
  std::lock_guard<std::mutex> hold(tap_->lock);
  tap_->fresh = false;
  tap_->latest = RecorderPicture{};
}

bool CEngineRecorderCapture::StartCapture(DWORD flags, const std::string& recordFile) {
  if (engine_->IsCapturing()) return false;
  LetGoOfControllerMode();
  if (!engine_->Controller() && !ReinitializeDevices()) return false;
  StopTap();
  // The recording goes into the file the recorder named: the engine takes
  // a planned item's file as it stands.
  auto* item = new RecordItem();
  item->AddRef();
  item->AddPart(recordFile.c_str(), 0);
  engine_->SetPlannedItem(item);
  std::string extension = std::filesystem::path(recordFile).extension().string();
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  int32_t mpeg = -1;
  if (extension == ".MPG" && !engine_->IsDigitalTvSource() &&
      SUCCEEDED(engine_->Controller()->FindPresetById(kMpegPresetId, &mpeg)) && mpeg >= 0)
    engine_->SelectPresetByIndex(mpeg);
  lastSeconds_ = 0.0;
  lastFrames_ = -1;
  const bool started = SUCCEEDED(engine_->StartCapture(flags));
  engine_->SetPlannedItem(nullptr);
  if (!started) {
    TraceLog("The capture engine did not start the recording into %s\n", recordFile.c_str());
    return false;
  }
  captureFlags_ = flags;
  recorded_ = WriterFiles();
  WatchReceiverEvents();
  FollowControllerMode();
  return true;
}

void CEngineRecorderCapture::StopCapture() {
  if (!engine_->IsCapturing()) return;
  LetGoOfControllerMode();
  lastSeconds_ = RecordedSeconds();
  if (CDirectShowController* controller = engine_->Controller()) {
    CaptureStatistics statistics{};
    controller->GetVideoStatistics(&statistics);
    lastFrames_ = statistics.frames;
  }
  recorded_ = WriterFiles();
  engine_->StopCapture();
  FollowControllerMode();
  // Only the files the writer really made.
  std::error_code error;
  std::vector<std::string> kept;
  for (const std::string& file : recorded_)
    if (std::filesystem::exists(file, error)) kept.push_back(file);
  recorded_ = std::move(kept);
}

bool CEngineRecorderCapture::IsCapturing() const { return engine_->IsCapturing(); }

bool CEngineRecorderCapture::IsPreviewing() const { return engine_->IsPreviewing(); }

bool CEngineRecorderCapture::IsDeviceReady() const { return engine_->Controller() != nullptr; }

void CEngineRecorderCapture::RouteTunerAudio(bool on) {
  engine_->RouteTunerAudio(on);
  audioRouted_ = on;
}

std::vector<std::string> CEngineRecorderCapture::WriterFiles() const {
  std::vector<std::string> files;
  CDirectShowController* controller = engine_->Controller();
  if (!controller) return files;
  // The writer gives the first file the extension of its format; the
  // further parts of a split recording are named by the writer too.
  const std::string first = controller->GetVideoFileName();
  if (!first.empty()) files.push_back(first);
  LONG count = 0;
  controller->GetRecordFileCount(&count);
  for (LONG i = 1; i < count; ++i) {
    std::string file;
    if (SUCCEEDED(controller->GetRecordFileName(i, &file)) && !file.empty()) files.push_back(file);
  }
  return files;
}

std::vector<std::string> CEngineRecorderCapture::RecordedFiles() const {
  return engine_->IsCapturing() ? WriterFiles() : recorded_;
}

uint64_t CEngineRecorderCapture::RecordedBytes() const {
  uint64_t bytes = 0;
  std::error_code error;
  for (const std::string& file : RecordedFiles()) {
    const uintmax_t size = std::filesystem::file_size(file, error);
    if (!error) bytes += size;
  }
  return bytes;
}

double CEngineRecorderCapture::RecordedSeconds() const {
  CDirectShowController* controller = engine_->Controller();
  if (!engine_->IsCapturing() || !controller) return lastSeconds_;
  CaptureStatistics statistics{};
  controller->GetVideoStatistics(&statistics);
  return static_cast<double>(statistics.streamTime) / 1e7;
}

bool CEngineRecorderCapture::LastCaptureFrames(uint64_t* frames, double* seconds) const {
  if (engine_->IsCapturing() || lastFrames_ < 0) return false;
  if (frames) *frames = static_cast<uint64_t>(lastFrames_);
  if (seconds) *seconds = lastSeconds_;
  return true;
}

bool CEngineRecorderCapture::AdjustVideoStart() { return SUCCEEDED(engine_->AdjustVideoStartForController()); }

bool CEngineRecorderCapture::CurrentPicture(RecorderPicture* picture) {
  CDirectShowController* controller = engine_->Controller();
  if (!picture || !controller || !engine_->IsPreviewing() || !controller->Grabber()) return false;
  bool have = false;
  {
    std::lock_guard<std::mutex> hold(tap_->lock);
    if (tap_->latest.width > 0) {
      *picture = tap_->latest;
      have = true;
    }
  }
  // Asks for the next frame; the one after this call's is drawn next time.
  JxComPtr<IJXFrameGrab> grab;
  if (SUCCEEDED(controller->Grabber()->QueryInterface(IID_IJXFrameGrab, grab.ReceiveVoid())))
    grab->RegisterSnapShot(tap_.get());
  return have;
}

// The holder is read from any thread that asks for the current mode, so it
// is only written on the window's thread, around each change of the
// device's graphs, and keeps a reference between them. It lets go before a
// change, so that the controller's renderer goes with its graph.
void CEngineRecorderCapture::LetGoOfControllerMode() {
  IJxVideoMode* before = controllerMode_;
  controllerMode_ = nullptr;
  // The renderer leaves the monitor before its graph can take it away: the
  // monitor's paint never reaches a renderer on its way out.
  DetachCaptureModeWindow(before);
  if (before) before->Release();
}

void CEngineRecorderCapture::FollowControllerMode() {
  CDirectShowController* controller = engine_->Controller();
  IUnknown* output = controller ? controller->VideoOutput() : nullptr;
  IJxVideoMode* mode = nullptr;
  if (output && FAILED(output->QueryInterface(IID_IJxVideoMode, reinterpret_cast<void**>(&mode)))) mode = nullptr;
  IJxVideoMode* before = controllerMode_;
  controllerMode_ = mode;
  if (before && before != mode) DetachCaptureModeWindow(before);
  if (before) before->Release();
}

CBDACaptureCtrl* CEngineRecorderCapture::Receiver() const {
  auto* digital = dynamic_cast<CDigitalTvController*>(engine_->Controller());
  return digital ? &digital->Receiver() : nullptr;
}

int CEngineRecorderCapture::ChannelCount() const {
  // A receiver's channels are the services of its channel search, in order.
  if (CBDACaptureCtrl* receiver = Receiver()) return static_cast<int>(receiver->m_ChannelOrder.size());
  LONG minimum = 0, maximum = -1;
  if (GetDvbNetworkType() != 0 || !engine_->HasTvTuner() ||
      FAILED(engine_->GetChannelRange(&minimum, &maximum)) || maximum < minimum)
    return 0;
  return static_cast<int>(maximum - minimum + 1);
}

int CEngineRecorderCapture::CurrentChannel() const {
  if (CBDACaptureCtrl* receiver = Receiver()) {
    for (size_t i = 0; i < receiver->m_ChannelOrder.size(); ++i)
      if (receiver->m_ChannelOrder[i].nTransponder == receiver->m_nActiveTransponder &&
          receiver->m_ChannelOrder[i].nProgram == receiver->m_nActiveProgram)
        return static_cast<int>(i);
    return -1;
  }
  LONG minimum = 0, maximum = -1;
  if (ChannelCount() == 0 || FAILED(engine_->GetChannelRange(&minimum, &maximum))) return -1;
  const LONG channel = engine_->GetTunerChannelOrInput();
  return channel >= minimum && channel <= maximum ? static_cast<int>(channel - minimum) : -1;
}

std::string CEngineRecorderCapture::ChannelName(int index) const {
  if (CBDACaptureCtrl* receiver = Receiver()) {
    DVB_PROGRAM* program = nullptr;
    if (index < 0 || index >= ChannelCount()) return {};
    const DVB_SIMPLE_LIST& item = receiver->m_ChannelOrder[static_cast<size_t>(index)];
    return receiver->GetProgram(&program, item.nTransponder, item.nProgram) && program ? program->strServiceName
                                                                                      : std::string();
  }
  LONG minimum = 0, maximum = -1;
  if (index < 0 || index >= ChannelCount() || FAILED(engine_->GetChannelRange(&minimum, &maximum))) return {};
  char text[32];
  std::snprintf(text, sizeof text, "TV %ld", static_cast<long>(minimum + index));
  return text;
}

bool CEngineRecorderCapture::TuneChannel(int index) {
  if (CBDACaptureCtrl* receiver = Receiver()) {
    if (index < 0 || index >= ChannelCount()) return false;
    // The channel map tunes the service's entry and keeps it as the current
    // one, which the receiver takes again when it next opens; the receiver
    // tunes a service the map does not list itself. A graph a channel search
    // left stopped runs again.
    const DVB_SIMPLE_LIST item = receiver->m_ChannelOrder[static_cast<size_t>(index)];
    CHANNEL_LIST_ENTRY* entry = nullptr;
    if (CChannelMap* map = engine_->ChannelMap()) {
      map->ResetChannelCursor();
      while (CHANNEL_LIST_ENTRY* each = map->GetNextChannel(0))
        if (each->nChannel == ((item.nTransponder << 16) | item.nProgram)) entry = each;
      if (entry && FAILED(map->SelectChannel(entry, false))) entry = nullptr;
    }
    if (!entry) receiver->SwitchChannel(index, false);
    if (CurrentChannel() != index) return false;
    if (!receiver->IsRunning()) receiver->Run();
    return receiver->IsRunning();
  }
  LONG minimum = 0, maximum = -1;
  if (index < 0 || index >= ChannelCount() || FAILED(engine_->GetChannelRange(&minimum, &maximum))) return false;
  return SUCCEEDED(engine_->SetTunerChannel(minimum + index));
}

int CEngineRecorderCapture::Volume() const {
  const int volume = engine_->PlayVolume();
  return volume > 100 ? 100 : volume;
}

void CEngineRecorderCapture::SetVolume(int volume) { engine_->SetPlayVolume(volume); }

void CEngineRecorderCapture::SetMute(bool on) {
  muted_ = on;
  engine_->SetSoundMute(on ? 1 : 0);
}

bool CEngineRecorderCapture::HasTvTuner() const { return engine_->Controller() && engine_->HasTvTuner(); }

CChannelMap* CEngineRecorderCapture::ChannelMap() const { return engine_->ChannelMap(); }

void CEngineRecorderCapture::SelectDeviceSettings(const TSettings& row) {
  engine_->ApplyDeviceSettings(&row, kCaptureEngineSection);
}

std::string CaptureDeviceDescription(const std::string& friendlyName) {
  for (const GUID& category : {CLSID_VideoInputDeviceCategory, KSCATEGORY_BDA_NETWORK_TUNER})
    for (const JxCaptureDevice& device : JxListCaptureDevices(category))
      if (device.friendlyName == friendlyName) return device.displayName;
  return {};
}

bool HasRecorderCaptureDevice() {
  return !JxListCaptureDevices(CLSID_VideoInputDeviceCategory).empty() ||
         !JxListCaptureDevices(KSCATEGORY_BDA_NETWORK_TUNER).empty();
}

std::unique_ptr<IRecorderCapture> CreateEngineRecorderCapture() {
  if (!HasRecorderCaptureDevice()) {
    ShowMessageById(kNoCaptureDeviceMessage, MB_OK);
    return nullptr;
  }
  return std::make_unique<CEngineRecorderCapture>();
}

void InstallEngineRecorderCapture() { SetRecorderCaptureFactory(&CreateEngineRecorderCapture); }

CEPGInterface* CEngineRecorderCapture::ProgrammeData() const {
  auto* digital = dynamic_cast<CDigitalTvController*>(engine_->Controller());
  return digital ? digital->Receiver().GetEPGInterface() : nullptr;
}

IJXVideoExport* CEngineRecorderCapture::ExportModule() const {
  CDirectShowController* controller = engine_ ? engine_->Controller() : nullptr;
  if (auto* digital = dynamic_cast<CDigitalTvController*>(controller)) return digital->Receiver().Writer();
  return controller ? controller->RecordExporter() : nullptr;
}

bool CEngineRecorderCapture::SyncFrameCounts(uint64_t* inserted, uint64_t* dropped) const {
  CDirectShowController* controller = engine_ ? engine_->Controller() : nullptr;
  if (!controller || !inserted || !dropped) return false;
  *inserted = static_cast<uint64_t>(std::max<LONGLONG>(controller->GetSyncInsertedFrames(), 0));
  *dropped = static_cast<uint64_t>(std::max<LONGLONG>(controller->GetSyncDroppedFrames(), 0));
  return true;
}

void CEngineRecorderCapture::AddDeviceMinutes(int32_t kind, int32_t minutes) {
  if (!engine_ || !engine_->Controller()) return;
  CDirectShowController::AddUsageMinutes(CaptureEngineSettings().szVideoDriver, kind, minutes);
}

uint8_t CEngineRecorderCapture::SoundMixMode() const { return engine_ ? engine_->ManualSoundMix() : 0; }

bool CEngineRecorderCapture::ShowVideoSettings(HWND owner) {
  CDirectShowController* controller = engine_ ? engine_->Controller() : nullptr;
  if (!controller || GetDvbNetworkType() != 0) return false;
  controller->Stop();
  const HRESULT shown = controller->ShowVideoSourcePage(owner);
  controller->Run();
  return SUCCEEDED(shown);
}

bool CEngineRecorderCapture::IsAnalogMpeg2Source() const {
  CDirectShowController* controller = engine_ ? engine_->Controller() : nullptr;
  if (!controller || GetDvbNetworkType() != 0) return false;
  GUID subtype = GUID_NULL;
  controller->GetRecordSubtype(&subtype);
  return IsEqualGUID(subtype, MEDIASUBTYPE_MPEG2_VIDEO) != FALSE;
}
