/*
 * Opens and closes a capture device and drives its controller through preview, preset and input
 * changes. OpenDevice takes the stored device names, CreateController turns the video name into a
 * moniker and a controller, FindAudioDevice picks the matching sound source, and a preset is then
 * selected. The settings record from CaptureEngineSettings is shared state: the searches read the
 * stored names and also overwrite them, so the order of calls matters. Preset changes stop the
 * graph, tear it down and clear the run states before the new preset is applied, because
 * StartPreview does nothing while the preview state is set. ReleaseDevice gives back what
 * CreateController and OpenDevice acquired.
 */
#include "capture/captureengine/CaptureEngine.h"

#include <cstring>

#include "capture/capturedlg/CaptureAdv.h"
#include "capture/cmixer/CMixer.h"
#include "capture/common/CaptureTvServices.h"
#include "capture/common/DeviceIdentification.h"
#include "capture/common/DeviceWarning.h"
#include "capture/dscapturectrl/ControllerFactory.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "core/log/Logger.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "gui/legacy/requester/Requesters.h"
#include "platform/com/ComPtr.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/WinApp.h"

namespace {

// Set by CreateController and cleared when that controller goes. It holds no reference, so it must
// be nulled before the engine's own reference is released.
CDirectShowController* g_pCurrentController = nullptr;

constexpr const char* kConnectFailure = "Could not connect to selected device";
// Handed to IsCaptureDevicePresent only when FindDevice searches the legacy filter category; the
// first GUID in the path is that category's.
constexpr const char* kLegacyFilterDevice =
    "@device:sw:{083863F1-70DE-11D0-BD40-00A0C911CE86}\\{E82536A0-94DA-11D2-A463-00A0C95D308D}";
JX_DEFINE_GUID(CLSID_LegacyAmFilterCategory, 0x083863F1, 0x70DE, 0x11D0, 0xBD, 0x40, 0x00, 0xA0, 0xC9, 0x11, 0xCE,
               0x86);
// The digital receiver whose sound always comes with its pictures.
constexpr const char* kHybridReceiverName = "Orbelan Hybrid T USB XS Tuner";

// A marker value in a moniker's type, not a COM object. It must not be dereferenced, given a
// reference or released, so each use of m_pAudioMoniker as an object first compares it with this
// value.
IMoniker* AudioFromVideo() { return reinterpret_cast<IMoniker*>(kAudioFromVideoDevice); }

// True for a 1394 device that either has flag 0x200 set or is recognised by IsDVDevice, which is
// asked only when the flag is missing. The device list and FindDevice both leave such devices out,
// so they can be neither picked by the user nor opened by name.
bool IsDVCamcorder(IMoniker* moniker) {
  const uint32_t flags = GetCaptureDeviceFlags(moniker);
  return (flags & 0xF0) == kDeviceFlag1394 && ((flags & 0x200) || IsDVDevice(moniker));
}

// The message number a failure code carries in its low 16 bits.
int MessageOf(HRESULT hr) { return static_cast<int>(static_cast<uint32_t>(hr) & 0xFFFF); }

// The device's failures that the opening tells as their messages.
bool IsOpeningMessage(HRESULT hr) {
  // Only failures of the form 0x8007xxxx carry a message number. For example 0x8007140B gives
  // 0x140B, which is 5131, and passes, while E_FAIL (0x80004005) is turned away here although its
  // low half is a number too.
  if ((static_cast<uint32_t>(hr) & 0xFFFF0000u) != 0x80070000u) return false;
  const int message = MessageOf(hr);
  return message == 5131 || message == 5146 || IsDeviceFunctionWarning(message);
}

}  // namespace

TSettings& CaptureEngineSettings() {
  static TSettings settings{};
  return settings;
}

CDirectShowController* CurrentCaptureController() { return g_pCurrentController; }

CCaptureFileManager::~CCaptureFileManager() {
  for (IJXRecordItem* item : m_RecordItems) item->Release();
}

void CCaptureFileManager::AddRecordItem(IJXRecordItem* item) {
  if (item) m_RecordItems.push_front(item);
}

// Removes the first entry that holds this item; an item not in the list is left alone and not
// released. The search ends right after the erase because the iterator is no longer valid then.
void CCaptureFileManager::RemoveRecordItem(IJXRecordItem* item) {
  for (auto it = m_RecordItems.begin(); it != m_RecordItems.end(); ++it) {
    if (*it == item) {
      m_RecordItems.erase(it);
      item->Release();
      return;
    }
  }
}

CCaptureEngine::CCaptureEngine() : CJXUnknown("CRecorder", nullptr) {
  TSettings& settings = CaptureEngineSettings();
  // Clears the one record the whole program shares, so creating an engine discards whatever
  // settings were loaded before.
  std::memset(&settings, 0, sizeof settings);
  settings.dwFlags = 4;
  m_bGuideFlag = (ProgramSettings.Flags2 & (1u << 12)) != 0;
  // The TV folder wins when it is set; an empty first character means it is not, and the general
  // capture folder is used.
  const char* folder = ProgramSettings.MyTVPath[0] ? ProgramSettings.MyTVPath : ProgramSettings.CaptureDirectory;
  m_strCaptureFile = MakeTimeStampedName(GetRecordingFolder(folder), false, false);
  const CaptureTvServices& tv = CaptureTvServiceSlot().Get();
  // Each service pointer may be null. Without createChannelMap the engine keeps a null map, and
  // the later steps that need one test for it.
  if (tv.createChannelMap) m_pChannelMap = tv.createChannelMap();
  if (m_pChannelMap && tv.setGuideChannelMap) tv.setGuideChannelMap(m_pChannelMap);
}

CCaptureEngine::~CCaptureEngine() {
  if (m_pRunItem) m_pRunItem->Release();
  m_pRunItem = nullptr;
  if (m_pPlannedItem) m_pPlannedItem->Release();
  m_pPlannedItem = nullptr;
  if (g_pCurrentController == m_pController) g_pCurrentController = nullptr;
  // The device goes before the channel map, because OpenDevice gave the controller a pointer to
  // that map.
  ReleaseDevice();
  const CaptureTvServices& tv = CaptureTvServiceSlot().Get();
  if (m_pChannelMap) {
    // The guide lets go of the map before it is deleted; otherwise it would be left with a pointer
    // to freed memory.
    if (tv.setGuideChannelMap) tv.setGuideChannelMap(nullptr);
    if (tv.deleteChannelMap) tv.deleteChannelMap(m_pChannelMap);
  }
  m_pChannelMap = nullptr;
}

// Offers no interface at all, not even IUnknown, and clears the result so that a caller ignoring
// the return value finds null.
HRESULT CCaptureEngine::QueryInterface(REFIID, void** object) {
  if (object) *object = nullptr;
  return E_NOTIMPL;
}

HRESULT CCaptureEngine::SetMode(DWORD flags, void* value, DWORD size) {
  if (!value) return E_POINTER;
  // The value is read as a peak record only when both the code and the size match. Any other mode
  // is accepted with S_OK and has no effect, so the sender does not see a failure.
  if (flags == kPeakModeCode && size == sizeof(PeakModeRecord)) {
    const auto* record = static_cast<const PeakModeRecord*>(value);
    SetLevels(record->peak1, record->peak2);
  }
  return S_OK;
}

// Reached from the streaming thread through SetMode; both members are atomic so that the
// user-interface thread can read them without a lock.
void CCaptureEngine::SetLevels(int32_t left, int32_t right) {
  m_nLevelLeft = left;
  m_nLevelRight = right;
}

void CCaptureEngine::FillDeviceList(CComboBox* list, const char* selection, bool audio) {
  if (!list) return;
  list->ResetContent();
  std::vector<JxCaptureDevice> devices = JxListCaptureDevices(audio ? CLSID_AudioInputDeviceCategory
                                                                    : CLSID_VideoInputDeviceCategory);
  if (!audio) {
    // Digital tuners are registered in a category of their own, so they are appended to the video
    // devices; the order in the box is video inputs first.
    const std::vector<JxCaptureDevice> tuners = JxListCaptureDevices(KSCATEGORY_BDA_NETWORK_TUNER);
    devices.insert(devices.end(), tuners.begin(), tuners.end());
  }
  for (const JxCaptureDevice& device : devices) {
    JxComPtr<IMoniker> moniker;
    // Attach takes over the new reference, so a moniker made only for this check is released at
    // the end of each round.
    moniker.Attach(JxCreateDeviceMoniker(device));
    if (!moniker || IsDVCamcorder(moniker.Get())) continue;
    const int item = list->AddString(device.friendlyName.c_str());
    if (item >= 0 && selection && device.friendlyName == selection) list->SetCurSel(item);
  }
}

// The old item is released and the new one is stored without AddRef, so the caller's reference
// passes to the engine.
void CCaptureEngine::SetPlannedItem(IJXRecordItem* item) {
  if (m_pPlannedItem) m_pPlannedItem->Release();
  m_pPlannedItem = item;
}

bool CCaptureEngine::SoundFromVideoDevice() const { return m_pAudioMoniker == AudioFromVideo(); }

// The main window's command that looks for a program update.
constexpr UINT kProgramUpdateCommand = 34181;

void CCaptureEngine::ShowConnectFailure() { ShowMessage(kConnectFailure); }

// Returns the first usable device that fits the name, with one reference for the caller. An empty
// name fits the first usable device. A name equal to the stored driver needs the stored display
// name as well, which tells two devices of the same model apart. Any other name fits when it
// contains the device's friendly name, so "Cam A (front)" finds a device called "Cam A".
IMoniker* CCaptureEngine::FindDevice(const std::string& name, const GUID& category) {
  const TSettings& settings = CaptureEngineSettings();
  const bool bdaCategory = IsEqualGUID(category, KSCATEGORY_BDA_NETWORK_TUNER);
  const bool legacy = IsEqualGUID(category, CLSID_LegacyAmFilterCategory);
  for (const JxCaptureDevice& device : JxListCaptureDevices(category)) {
    JxComPtr<IMoniker> moniker;
    moniker.Attach(JxCreateDeviceMoniker(device));
    if (!moniker) continue;
    // Network tuners are taken as enumerated; devices of the other categories must also pass the
    // presence check.
    if (!bdaCategory && !IsCaptureDevicePresent(moniker.Get(), legacy ? kLegacyFilterDevice : nullptr)) continue;
    if (IsDVCamcorder(moniker.Get())) continue;
    bool take = name.empty();
    if (!take && name != settings.szVideoDriver)
      take = name.find(device.friendlyName) != std::string::npos;
    if (!take && name == settings.szVideoDriver) take = device.displayName == settings.szDeviceDescription;
    if (take) return moniker.Detach();
  }
  return nullptr;
}

// Tries the video inputs, then the network tuners, and at last any device by calling itself with
// an empty name. That second call cannot recurse again, since an empty name returns whatever was
// found, even null. The name searched for is written to the settings, so after a fallback
// szVideoDriver is empty until CreateController fills in the real name.
IMoniker* CCaptureEngine::FindVideoDevice(const std::string& name) {
  IMoniker* found = FindDevice(name, CLSID_VideoInputDeviceCategory);
  if (!found) found = FindDevice(name, KSCATEGORY_BDA_NETWORK_TUNER);
  if (found || name.empty()) {
    std::snprintf(CaptureEngineSettings().szVideoDriver, sizeof CaptureEngineSettings().szVideoDriver, "%s",
                  name.c_str());
    return found;
  }
  return FindVideoDevice("");
}

// Looks for a sound input first. If the name belongs to a video device instead, the result is the
// marker for sound from the video device. A digital source with an unknown name gets the marker
// too, and otherwise the first sound input present is taken, or null if there is none.
IMoniker* CCaptureEngine::FindAudioDevice(const std::string& name) {
  IMoniker* found = nullptr;
  auto search = [&](const GUID& category) -> IMoniker* {
    for (const JxCaptureDevice& device : JxListCaptureDevices(category)) {
      if (!name.empty() && name.find(device.friendlyName) == std::string::npos) continue;
      JxComPtr<IMoniker> moniker;
      moniker.Attach(JxCreateDeviceMoniker(device));
      if (moniker && IsCaptureDevicePresent(moniker.Get(), nullptr)) return moniker.Detach();
    }
    return nullptr;
  };
  found = search(CLSID_AudioInputDeviceCategory);
  if (!found && !name.empty()) {
    if (IMoniker* video = search(CLSID_VideoInputDeviceCategory)) {
      // Only the existence of the video device counts here, so its reference is given back at
      // once.
      video->Release();
      found = AudioFromVideo();
    }
  }
  TSettings& settings = CaptureEngineSettings();
  if (name.empty() || found) {
    std::snprintf(settings.szAudioDriver, sizeof settings.szAudioDriver, "%s", name.c_str());
    return found;
  }
  // This way out leaves the stored sound name unchanged, unlike the two above and below it.
  if (IsDigitalTvSource()) return AudioFromVideo();
  return FindAudioDevice("");
}

HRESULT CCaptureEngine::CreateController(const std::string& videoDeviceName) {
  JxComPtr<IMoniker> moniker;
  moniker.Attach(FindVideoDevice(videoDeviceName));
  if (!moniker) return E_FAIL;
  // A device other than a network tuner must offer video or an MPEG-2 program stream; one that
  // offers neither is refused before a controller is made.
  if (!IsBdaTunerDevice(moniker.Get())) {
    AM_MEDIA_TYPE video{};
    video.majortype = MEDIATYPE_Video;
    AM_MEDIA_TYPE program{};
    program.majortype = MEDIATYPE_Stream;
    program.subtype = MEDIASUBTYPE_MPEG2_PROGRAM;
    if (!DeviceOffersMediaType(moniker.Get(), video) && !DeviceOffersMediaType(moniker.Get(), program))
      return E_FAIL;
  }
  CDirectShowController* controller = CreateCaptureController(moniker.Get(), 1);
  // This is the engine's reference, given back in ReleaseDevice.
  controller->AddRef();
  JXVideoDevice device{};
  device.size = kJXVideoDeviceSize;
  device.kind = GetCaptureDeviceFlags(moniker.Get());
  device.moniker = moniker.Get();
  const std::string friendly = GetMonikerFriendlyName(moniker.Get());
  std::snprintf(device.name, sizeof device.name, "%s", friendly.c_str());
  // A device that refuses to start still answers for its pages and names;
  // what fails later is reported where it fails.
  const HRESULT initialized = controller->Initialize(&device);
  // The failure is logged and the set-up continues, so a failing result of this method can come
  // with a valid m_pController. OpenDevice therefore tests both.
  if (FAILED(initialized)) TraceLog("capture engine: device initialisation 0x%08X\n", static_cast<unsigned>(initialized));
  controller->SetStatusCallback(this);
  controller->SubFileWriter().SetCallback(this);
  m_pController = controller;
  g_pCurrentController = controller;
  // From here the member owns the moniker; the calls below use the member because the local
  // pointer is now empty.
  m_pVideoMoniker = moniker.Detach();
  controller->SetDeviceName(friendly);
  const std::string path = GetMonikerDisplayName(m_pVideoMoniker);
  controller->ReadDriverInfo(GetCaptureDeviceInstance(m_pVideoMoniker));
  TSettings& settings = CaptureEngineSettings();
  // Replaces the requested name with that of the device really opened. FindDevice later compares
  // this pair, friendly name and display name, to find the same device again.
  std::snprintf(settings.szVideoDriver, sizeof settings.szVideoDriver, "%s", friendly.c_str());
  std::snprintf(settings.szDeviceDescription, sizeof settings.szDeviceDescription, "%s", path.c_str());
  // A failure that names a message for the user is told by the opening, the
  // device kept for the warnings after which it goes on.
  return IsOpeningMessage(initialized) ? initialized : S_OK;
}

// May be called repeatedly, since every pointer is nulled after its release. It does not stop the
// graph: callers with a running device call Stop, the tear-down and Shutdown first.
void CCaptureEngine::ReleaseDevice() {
  m_pMixer.reset();
  m_pManualMixer.reset();
  if (m_pController) {
    if (g_pCurrentController == m_pController) g_pCurrentController = nullptr;
    // The callback is this engine, so it is removed in case the controller outlives the release
    // through another reference.
    m_pController->SubFileWriter().SetCallback(nullptr);
    m_pController->Release();
  }
  m_pController = nullptr;
  if (m_pVideoMoniker) m_pVideoMoniker->Release();
  m_pVideoMoniker = nullptr;
  if (m_pAudioMoniker && m_pAudioMoniker != AudioFromVideo()) m_pAudioMoniker->Release();
  m_pAudioMoniker = nullptr;
}

// Closes the device in use, opens the one named in the settings and brings up its sound, inputs,
// preset, volume and channel map. With warn false, the device function warnings and the question
// about an update are left out, but the other failures are still shown.
bool CCaptureEngine::OpenDevice(bool warn) {
  if (m_pController) {
    m_pController->Stop();
    m_pController->TearDownPreviewGraph();
    m_pController->Shutdown();
  }
  ClearRunStates();
  ReleaseDevice();
  LoadSettings(m_szSettingsSection.c_str());
  TSettings& settings = CaptureEngineSettings();
  // A copy is needed because CreateController overwrites szVideoDriver; comparing the two
  // afterwards shows whether another device was opened.
  const std::string named = settings.szVideoDriver;
  const HRESULT hr = CreateController(named);
  // A device that is not to be used after all.
  auto EndOpening = [this] {
    if (m_pController) m_pController->Shutdown();
    ReleaseDevice();
  };
  if (FAILED(hr) || !m_pController) {
    // E_FAIL from CreateController gives 16389, which matches no case and ends in the default
    // branch. There no controller was made, so nothing has to be released.
    const int message = MessageOf(hr);
    const bool mayWarn = warn;
    switch (message) {
      case 5131:
        ShowMessage("This device is not supported!");
        EndOpening();
        return false;
      case 5144:
      case 3780:
      case 5142:
        if (mayWarn) ShowDeviceFunctionWarning(message);
        // These warnings do not end the opening: with a controller in place, the break leads on to
        // the sound set-up.
        if (!m_pController) return false;
        break;
      case 5146:
        // The update closes the recorder window and starts from the main
        // window's command.
        if (mayWarn && AskForProgramUpdate()) {
          const CaptureTvServices tv = CaptureTvServiceSlot().Get();
          if (CWnd* recorder = tv.recorderWindow ? tv.recorderWindow() : nullptr; recorder && recorder->GetSafeHwnd())
            ::PostMessage(recorder->GetSafeHwnd(), WM_CLOSE, 0, 0);
          if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd())
            ::PostMessage(main->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(kProgramUpdateCommand, 0), 0);
        }
        EndOpening();
        return false;
      default:
        ShowConnectFailure();
        return false;
    }
  }
  // Another device than the named one was opened: its sound device is not
  // the stored one either.
  if (named != settings.szVideoDriver) settings.szAudioDriver[0] = 0;
  // Both names are kept over the second LoadSettings, which reads the section again, and are then
  // put back so that the device actually opened stays in the record.
  const std::string video = settings.szVideoDriver;
  const std::string audio = settings.szAudioDriver;
  LoadSettings(m_szSettingsSection.c_str());
  std::snprintf(settings.szVideoDriver, sizeof settings.szVideoDriver, "%s", video.c_str());
  std::snprintf(settings.szAudioDriver, sizeof settings.szAudioDriver, "%s", audio.c_str());
  // A device with its own sound pin becomes its own sound source when no sound device is named or
  // the source is digital. FindAudioDevice then gets the video name and, if no sound input fits
  // it, returns the marker.
  if ((audio.empty() || IsDigitalTvSource()) && m_pController->VideoDeviceHasAudioPin())
    std::snprintf(settings.szAudioDriver, sizeof settings.szAudioDriver, "%s", video.c_str());

  // For this receiver the search is skipped, so a sound input with a similar name cannot be chosen
  // by mistake.
  if (IsDigitalTvSource() && video == kHybridReceiverName)
    m_pAudioMoniker = AudioFromVideo();
  else
    m_pAudioMoniker = FindAudioDevice(settings.szAudioDriver);
  const HRESULT audioResult = m_pController->SetAudioDevice(m_pAudioMoniker);
  // The marker has no friendly name to ask for, so it is excluded before the moniker is used.
  if (m_pAudioMoniker && !SoundFromVideoDevice()) {
    const std::string name = GetMonikerFriendlyName(m_pAudioMoniker);
    std::snprintf(settings.szAudioDriver, sizeof settings.szAudioDriver, "%s", name.c_str());
  }
  RouteSoundForDevice();
  m_pController->SelectAudioInput(m_nAudioInput);
  m_pController->SelectVideoInput(m_nVideoInput, 0);
  if (FAILED(audioResult)) {
    ShowConnectFailure();
    m_pController->Stop();
    m_pController->TearDownPreviewGraph();
    m_pController->Shutdown();
    return false;
  }
  m_pController->BuildPresetTable(TRUE);
  m_nDefaultPreset = -1;
  int32_t count = 0;
  m_pController->GetPresetCount(&count);
  // The last recording preset up to and including id 42 becomes the default, with id 45 passed
  // over. If presets 0 to 3 are all of the recording kind with ids 40, 45, 42 and 50, index 0 is
  // noted, 1 skipped, 2 noted, and the loop ends there with 2. With no match the default stays -1.
  for (int32_t i = 0; i < count; ++i) {
    const int32_t id = m_pController->GetPresetId(i) & 0xFF;
    if (m_pController->GetPresetKind(i) == kPresetKindJxv && id != 45) m_nDefaultPreset = i;
    if (id == 42) break;
  }
  int32_t current = -1;
  m_pController->GetCurrentPreset(&current);
  if (current != -1)
    SelectPresetByIndex(current);
  else
    SelectDefaultPreset();
  UpdateFormatInfo(nullptr);
  SetPlayVolume(m_nPlayVolume);
  // The mute state is not applied here when playback runs through the movie, which includes every
  // digital source.
  if (!IsPlaybackThroughMovie()) SetSoundMute(m_nMuteState);
  const CaptureTvServices& tv = CaptureTvServiceSlot().Get();
  if (m_pChannelMap) {
    m_pController->SetChannelMap(m_pChannelMap);
    // The map keeps the controller's own tuner interface, which analog and
    // digital controllers both have (a receiver has no analog tuner in its
    // graph); the map's scan, tuning and device look-ups go through it.
    if (tv.attachDevice)
      tv.attachDevice(m_pChannelMap, static_cast<IUnknown*>(m_pController->Tuner()), &settings);
  }
  return true;
}

// Does nothing while a preview is marked as running, so a caller that wants a new graph must clear
// the run states first, as SelectPresetByIndex does. The window is set before the graph is built
// and positioned afterwards; m_bPreviewing is set at the very end, so a failed build leaves it
// false.
void CCaptureEngine::StartPreview(DWORD flags) {
  if (!m_pController || m_bPreviewing) return;
  m_pController->Stop();
  m_pController->TearDownPreviewGraph();
  if (m_hPreviewOwner) m_pController->SetVideoWindow(m_hPreviewOwner, &m_rcPreview);
  if (FAILED(m_pController->BuildPreviewGraph(flags))) {
    m_pController->Stop();
    m_pController->TearDownPreviewGraph();
    ShowConnectFailure();
    return;
  }
  CaptureFormat format{};
  m_pController->GetCaptureFormat(&format, kCapturePin);
  CDirectShowController::FreeCaptureFormat(&format);
  m_pController->SetVideoWindowPosition();
  m_pController->Run();
  m_bPreviewing = true;
}

HRESULT CCaptureEngine::StopAndTearDown() {
  if (!m_pController) return E_FAIL;
  HRESULT hr = m_pController->Stop();
  // The graph is torn down only after a successful stop. m_bPreviewing decides which graph that
  // is, so it has to be read before ClearRunStates resets it.
  if (SUCCEEDED(hr)) hr = m_bPreviewing ? m_pController->TearDownPreviewGraph() : m_pController->TearDownRecordGraph();
  ClearRunStates();
  return hr;
}

void CCaptureEngine::CloseDevice() {
  // Saving comes first, while the controller still exists and the inputs and names are still those
  // of the open device.
  SaveSettings(m_szSettingsSection.c_str());
  if (m_pController) {
    m_pController->Stop();
    if (m_bPreviewing)
      m_pController->TearDownPreviewGraph();
    else
      m_pController->TearDownRecordGraph();
    m_pController->Shutdown();
  }
  ClearRunStates();
  g_pCurrentController = nullptr;
  ReleaseDevice();
}

bool CCaptureEngine::IsRecordingActive() { return m_pController && m_pController->IsRecording(); }
bool CCaptureEngine::HasVideoOutput() { return m_pController && m_pController->IsPreviewRunning(); }
bool CCaptureEngine::HasSoundOutput() { return m_pController && m_pController->IsAudioPreviewRunning(); }

int32_t CCaptureEngine::SelectDefaultPreset() { return SelectPresetByIndex(m_nDefaultPreset); }

// Switches to a preset that can record: the current one if it is of that kind, else the default
// found in OpenDevice. The old index is remembered for RestoreSavedPreset, so a second call in
// between would overwrite it. No preview is started here.
void CCaptureEngine::UseRecordPreset() {
  m_nSavedPreset = m_nCurrentPreset;
  if (!m_pController) return;
  int32_t index = m_nCurrentPreset;
  if (index < 0 || m_pController->GetPresetKind(index) != kPresetKindJxv) index = m_nDefaultPreset;
  m_pController->Stop();
  m_pController->TearDownPreviewGraph();
  ClearRunStates();
  m_pController->SelectPresetAndApply(index);
  // Reads the index back rather than trusting the requested one, so the member shows what the
  // controller really uses.
  m_pController->GetCurrentPreset(&m_nCurrentPreset);
}

void CCaptureEngine::RestoreSavedPreset() {
  if (!m_pController) return;
  m_pController->Stop();
  m_pController->TearDownPreviewGraph();
  ClearRunStates();
  m_pController->SelectPresetAndApply(m_nSavedPreset);
  m_pController->GetCurrentPreset(&m_nCurrentPreset);
}

int32_t CCaptureEngine::SelectPresetByIndex(int32_t index) {
  if (!m_pController) return m_nCurrentPreset;
  m_pController->Stop();
  m_pController->TearDownPreviewGraph();
  ClearRunStates();
  m_pController->SelectPresetAndApply(index);
  m_pController->GetCurrentPreset(&m_nCurrentPreset);
  UpdateFormatInfo(nullptr);
  // The graph was torn down above. A digital source gets its preview back at once; for other
  // sources the caller starts it.
  if (IsDigitalTvSource()) StartPreview(kEnginePreviewFlags);
  return m_nCurrentPreset;
}

// The sign tells the two kinds of result apart: channel 7 on the tuner gives 7, while composite
// input (2) gives -2. Without a controller the result is 0.
LONG CCaptureEngine::GetTunerChannelOrInput() {
  if (!m_pController) return 0;
  const LONG input = m_pController->GetCurrentVideoInputType();
  if (input == kEngineVideoTuner) {
    LONG channel = 0;
    m_pController->GetChannel(&channel);
    return channel;
  }
  return -input;
}

BYTE CCaptureEngine::CountVideoInputs() { return m_pController ? m_pController->CountCrossbarInputs(2) : 0; }
BYTE CCaptureEngine::CountAudioInputs() { return m_pController ? m_pController->CountCrossbarInputs(3) : 0; }
int32_t CCaptureEngine::NextInputOrChannel() { return m_pController ? m_pController->NextInputOrChannel() : 0; }
int32_t CCaptureEngine::PreviousInputOrChannel() {
  return m_pController ? m_pController->PreviousInputOrChannel() : 0;
}

void CCaptureEngine::ShowAudioSourcePage() {
  if (m_pController) m_pController->ShowAudioSourcePage(m_hPreviewOwner);
}

void CCaptureEngine::ShowTunerPage() {
  if (m_pController) m_pController->ShowTunerPage(m_hPreviewOwner);
}

void CCaptureEngine::ShowVideoSourcePage() {
  if (!m_pController) return;
  // Asked once and kept, so that Stop and Run stay paired around the page.
  const bool vfw = m_pController->IsVfwDevice();
  if (vfw) m_pController->Stop();
  m_pController->ShowVideoSourcePage(m_hPreviewOwner);
  if (vfw) m_pController->Run();
}

void CCaptureEngine::ShowDeviceSettingsDialog() {
  if (!m_pController) return;
  const bool vfw = m_pController->IsVfwDevice();
  if (vfw) m_pController->Stop();
  m_pController->ShowDeviceDialog(m_hPreviewOwner, 1);
  if (vfw) m_pController->Run();
}

void CCaptureEngine::ShowCaptureFormatDialog() {
  if (!m_pController) return;
  m_pController->Stop();
  m_pController->ShowDeviceDialog(m_hPreviewOwner, 2);
  m_pController->Run();
}

void CCaptureEngine::ShowAdvancedSettings() {
  if (!m_pController) return;
  if (IsDigitalTvSource()) {
    m_pController->ShowDeviceDialog(m_hPreviewOwner, 1);
  } else {
    CCaptureAdv advanced(CCaptureAdv::IDD, CWnd::FromHandle(m_hPreviewOwner));
    // The dialog works on the engine's controller directly, so the pointer has to be set before
    // DoModal.
    advanced.m_pController = m_pController;
    advanced.DoModal();
  }
  UpdateFormatInfo(nullptr);
  // The user may have switched inputs in the dialog, so the engine's copies are read back from the
  // controller.
  m_nVideoInput = m_pController->GetCurrentVideoInputType();
  m_nAudioInput = m_pController->GetCurrentAudioInputType(m_nAudioInput);
  StartPreview(kEnginePreviewFlags);
}

bool CCaptureEngine::IsPlaybackThroughMovie() {
  if (IsDigitalTvSource()) return true;
  // Without SampleBase the mode counts as 0, which means no playback through the movie.
  const int32_t mode = SampleBase ? SampleBase->sb_nVideoRecorderState : 0;
  return mode == 2 || mode == 4;
}

// Refreshes the stored format and copies it to out if that is not null. Without a controller, out
// receives the format stored last.
void CCaptureEngine::UpdateFormatInfo(VIDEOINFOHEADER2* out) {
  if (m_pController) {
    CaptureFormat format{};
    m_pController->GetCaptureFormat(&format, kCapturePin);
    // The header is copied by value before the format is freed on the next line.
    m_FormatInfo = format.header;
    CDirectShowController::FreeCaptureFormat(&format);
  }
  if (out) *out = m_FormatInfo;
  GetFormatDescription();
}

// Either the controller is a digital one by its own account, or it reports a network type from 1
// to 3. The type starts at 0 and a failed query counts as no, so a plain analog device ends up
// false.
bool CCaptureEngine::IsDigitalTvSource() {
  if (!m_pController) return false;
  if (m_pController->IsDigitalTvController()) return true;
  int32_t type = 0;
  return SUCCEEDED(m_pController->GetDvbNetworkType(&type)) && type >= 1 && type <= 3;
}

bool CCaptureEngine::HasTvTuner() {
  if (!m_pController) return false;
  IAMTVTuner* tuner = m_pController->GetTVTuner();
  if (!tuner) return false;
  // GetTVTuner hands out a reference; only its existence matters here, so it is returned at once.
  tuner->Release();
  return true;
}
