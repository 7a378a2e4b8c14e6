/*
 * Runs the recorder's settings dialog: devices, input line, capture format, tuner, mixer,
 * deinterlacing and the recording folder. OnInitDialog loads a skin for an analog or digital
 * source, fills the lists and starts the timer that feeds the peak meters; OnCommand then hands
 * each change to its handler. Most handlers act on the engine or the shared settings at once,
 * while the preview and ad analysis boxes wait for OnOK. Engine() is looked up anew for each step
 * and may be null, so the handlers test it first. A new video or audio device restarts the
 * recorder, after which the dependent controls are read again.
 */
#include "tv/recorder/VideoRecorderSettingsDlg.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "capture/capturedlg/CaptureDlg.h"
#include "capture/capturedlg/SoundMixer.h"
#include "capture/captureengine/CaptureEngine.h"
#include "capture/common/CaptureSettingsServices.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "capture/options/CaptureOptions.h"
#include "core/files/Paths.h"
#include "core/files/ProgramFolders.h"
#include "core/log/Logger.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "gui/legacy/requester/Requesters.h"
#include "monitor/videomode/CJxVideoModeOwner.h"
#include "monitor/videomode/CJxVideoModeSettings.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "platform/media/dshow/DeviceEnumerator.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"
#include "tv/recorder/EngineRecorderCapture.h"
#include "tv/recorder/MixerVolumeDlg.h"
#include "tv/recorder/RecordPoll.h"
#include "tv/recorder/RecorderBottomBar.h"
#include "tv/recorder/RecorderSettingsServices.h"
#include "tv/recorder/RecorderUsageServices.h"
#include "tv/recorder/VideoRecorder.h"
#include "tv/standards/CountryList.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr const char* kAnalogSkin = "vcr/CVideoRecorderSettingsDlg.ini";
constexpr const char* kDigitalSkin = "vcr/CVideoRecorderSettingsDlgSmall.ini";
constexpr UINT kPathNotFound = 1778;
constexpr UINT kWriteProtected = 3326;
constexpr UINT kRecordPathTitle = 3271;
constexpr UINT kPalText = 3652;
constexpr UINT kNtscText = 3653;
constexpr UINT kNoPictureLowCpu = 5483;
constexpr UINT kRadioNotBurned = 7329;
constexpr UINT kAdvancedHint = 7358;
constexpr UINT kHintButton = 2719;
// Puts the capture formats' list on its first entry (no button carries it).
constexpr int kFirstPresetCommand = 1015;
constexpr UINT kPeakPeriodMillis = 200;
// The top of the meters' range. ShowPeaks passes the engine's levels on without scaling, so a
// level of 16384 shows as about half.
constexpr float kPeakScale = 32767.0f;

// The selected item's text of a list; empty without a selection.
std::string SelectedText(CComboBox* list) {
  if (!list) return {};
  const int selected = list->GetCurSel();
  if (selected < 0) return {};
  CString text;
  list->GetLBText(selected, text);
  return text.GetString();
}

// Compares the whole text, case included. Without a match the present selection stays, which
// FillInputLines relies on to see that it must search further.
void SelectText(CComboBox* list, const char* text) {
  if (!list || !text) return;
  for (int i = 0; i < list->GetCount(); ++i) {
    CString item;
    list->GetLBText(i, item);
    if (std::strcmp(item.GetString(), text) == 0) {
      list->SetCurSel(i);
      return;
    }
  }
}

// The wait cursor while a device is set up again.
class WaitCursor {
 public:
  WaitCursor() : before_(::SetCursor(::LoadCursor(nullptr, IDC_WAIT))) {}
  // Restoring in the destructor covers the early returns of the device handlers as well.
  ~WaitCursor() { ::SetCursor(before_); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR before_;
};

// Fits a text into a fixed settings field: anything too long is cut and the end is still
// terminated, so "Tuner" in a field of 4 becomes "Tun". The "%s" keeps a percent sign in a device
// name from being read as a format.
template <size_t N>
void CopyText(char (&field)[N], const std::string& text) {
  std::snprintf(field, N, "%s", text.c_str());
}

}  // namespace

CVideoRecorderSettingsDlg::CVideoRecorderSettingsDlg(CWnd* parent)
    : CRemoteControlDialog<CJXPirv_BeautyDialog>(IDD_VIDEO_RECORDER_SETTINGS, parent) {
  // The folder the recorder records into: the setting's, else the program's
  // recording folder.
  if (ProgramSettings.MyTVPath[0])
    std::snprintf(m_szRecordFolder, sizeof m_szRecordFolder, "%s", ProgramSettings.MyTVPath);
  else
    GetProgramFolder(kFolderMyTV, nullptr, m_szRecordFolder, sizeof m_szRecordFolder, 0);
}

CVideoRecorderSettingsDlg::~CVideoRecorderSettingsDlg() = default;

// Null without a recorder, without its capture or without an engine behind that. The pointer is
// not kept, because a device change may replace what stands behind it.
CCaptureEngine* CVideoRecorderSettingsDlg::Engine() const {
  IRecorderCapture* capture = m_pRecorder ? m_pRecorder->Capture() : nullptr;
  return capture ? capture->CaptureEngine() : nullptr;
}

// Attaches the list object to the template's control on first use and returns null when the dialog
// has no such control, so callers test the result instead of the member.
CComboBox* CVideoRecorderSettingsDlg::Combo(CJX_ComboBox& list, int id) {
  // Without the skin the template's list is taken as it is.
  if (!list.GetSafeHwnd() && Item(id)) list.SubclassDlgItem(id, this);
  return list.GetSafeHwnd() ? &list : nullptr;
}

// A control that the dialog lacks counts as not checked.
bool CVideoRecorderSettingsDlg::Checked(int id) const {
  HWND item = Item(id);
  return item && ::SendMessage(item, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CVideoRecorderSettingsDlg::SetChecked(int id, bool on) {
  if (HWND item = Item(id)) ::SendMessage(item, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void CVideoRecorderSettingsDlg::Enable(int id, bool on) {
  if (HWND item = Item(id)) ::EnableWindow(item, on ? TRUE : FALSE);
}

void CVideoRecorderSettingsDlg::Show(int id, bool on) {
  if (HWND item = Item(id)) ::ShowWindow(item, on ? SW_SHOW : SW_HIDE);
}

// Runs at the start and again when a new device switches between analog and digital. The control
// entries are registered the first time only; the skin, the caption font and the meters are set up
// on each run. If the skin cannot be loaded it returns false before touching the boxes.
bool CVideoRecorderSettingsDlg::LoadSkinAndControls(bool digital) {
  m_bDigitalSkin = digital;
  if (!m_bRegistered) {
  m_bRegistered = true;
  AddControlEntry("IDC_DV_REC_DEVICECOMBO", IDC_VRSET_VIDEO_DEVICE, &m_VideoDevices, nullptr);
  AddControlEntry("IDC_DV_REC_DEVICECOMBO2", IDC_VRSET_AUDIO_DEVICE, &m_AudioDevices, nullptr);
  AddControlEntry("IDC_CB_VIDREC_SETTINGS_COUNTRY", IDC_VRSET_COUNTRY, &m_Countries, nullptr);
  AddControlEntry("IDC_STATIC_CAPTURE_PEAKLEFT", IDC_VRSET_PEAK_LEFT, &m_LeftMeter, nullptr);
  AddControlEntry("IDC_STATIC_CAPTURE_PEAKRIGHT", IDC_VRSET_PEAK_RIGHT, &m_RightMeter, nullptr);
  AddControlEntry("IDC_COMBO_CAPTURE_PRESET", IDC_VRSET_PRESET, &m_Presets, nullptr);
  AddControlEntry("IDC_COMBO_TVINPUTLINE", IDC_VRSET_INPUT_LINE, &m_InputLines, nullptr);
  AddControlEntry("IDC_STATIC_TITLE_CAPTION", IDC_VRSET_CAPTION, nullptr, nullptr);
  // The option rows a skin places: a TV card's skin closes the rows up
  // where the receiver's options are hidden.
  AddControlEntry("IDC_CHECK_VIDREC_EPGBACKGROUND", IDC_VRSET_EPG_BACKGROUND, nullptr, nullptr);
  AddControlEntry("IDC_CHECK_VIDREC_SYNCTIME", IDC_VRSET_SYNC_TIME, nullptr, nullptr);
  AddControlEntry("IDC_CHECK_VIDREC_ADANALYSIS", IDC_VRSET_AD_ANALYSIS, nullptr, nullptr);
  AddControlEntry("IDC_CHECK_VIDREC_DOLBY", IDC_VRSET_DOLBY, nullptr, nullptr);
  }
  if (!LoadDialogSkin(digital ? kDigitalSkin : kAnalogSkin, false, kSkinFolder, true)) return false;
  ApplyControlFont("IDC_STATIC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
  // A meter has a window only if the dialog supplied one, so each is tested before use.
  for (CJX_PeakMeterCtrl* meter : {&m_LeftMeter, &m_RightMeter}) {
    if (!meter->GetSafeHwnd()) continue;
    meter->SetScale(kPeakScale);
    meter->SetChannelLevel(50.0f, TRUE, 0, TRUE);
  }
  const int32_t flags = ProgramSettings.VidRecFlags;
  Show(IDC_VRSET_SYNC_TIME, digital);
  Show(IDC_VRSET_EPG_BACKGROUND, digital);
  // These boxes mirror bits of VidRecFlags, which ToggleFlag changes directly. They are set here
  // because a switch to the digital skin happens while the dialog is already open.
  if (digital) {
    ::SetDlgItemText(m_hWnd, IDC_VRSET_NO_PICTURE,
                     GetResStringOrDefault(static_cast<int>(kNoPictureLowCpu), "No picture while recording (low CPU load)"));
    SetChecked(IDC_VRSET_SYNC_TIME, (flags & kVidRecSynchronizeTime) != 0);
    SetChecked(IDC_VRSET_EPG_BACKGROUND, (flags & kVidRecEpgBackground) != 0);
    SetChecked(IDC_VRSET_DOLBY, (flags & kVidRecPreferDolby) != 0);
  }
  return true;
}

BOOL CVideoRecorderSettingsDlg::OnInitDialog() {
  const BOOL result = CRemoteControlDialog<CJXPirv_BeautyDialog>::OnInitDialog();
  // Without a main window the setup ends here: no timer runs, and m_bInitialised stays false, so
  // changes in the lists are ignored.
  if (!AfxGetMainWnd()) return result;
  CCaptureEngine* engine = Engine();
  // The skin makes the lists its own before they are filled.
  LoadSkinAndControls(engine ? engine->IsDigitalTvSource() : (m_pRecorder && m_pRecorder->IsDigitalSource()));
  FillDevices();
  FillInputLines();
  ShowRecordFolder();
  FillCapturePresets();
  ::SetDlgItemText(m_hWnd, IDC_VRSET_STANDARD,
                   ProgramBaseIsNtscCountry() ? GetResStringOrDefault(static_cast<int>(kNtscText), "NTSC")
                                           : GetResStringOrDefault(static_cast<int>(kPalText), "PAL"));
  const int32_t flags = ProgramSettings.VidRecFlags;
  // The stored bit says "no preview", so the member and the box hold its opposite; OnOK turns it
  // round again when saving.
  m_bShowPreview = (flags & kVidRecNoPreviewWindow) == 0;
  m_bAdAnalysis = (flags & kVidRecAdAnalysis) != 0;
  SetChecked(IDC_VRSET_PREVIEW_WINDOW, m_bShowPreview != 0);
  SetChecked(IDC_VRSET_AD_ANALYSIS, m_bAdAnalysis != 0);
  ResetPeaks();
  SetTimer(kSettingsPeakTimer, kPeakPeriodMillis, nullptr);
  // Without the engine's device there is nothing to configure or tune.
  const bool device = engine && engine->Controller();
  // This comes before UpdateTunerControls, which switches the three tuner controls off again when
  // the device has no tuner. In the other order they would end up enabled for such a device.
  for (int id : {IDC_VRSET_CONFIGURATION, IDC_VRSET_ADVANCED, IDC_VRSET_COUNTRY, IDC_VRSET_ANTENNA, IDC_VRSET_CABLE})
    Enable(id, device);
  UpdateTunerControls();
  // The live device's graph is made anew for the dialog: the picture is
  // placed again and the recording input applied. A recording's graph runs on.
  if (device && m_pRecorder && IsRecorderLive(m_pRecorder->GetRecorderState())) {
    m_pRecorder->RunDeviceStep([](IRecorderCapture& capture) {
      // A running recording must not lose its graph, so the capture is asked again inside the
      // step, in addition to the state test outside.
      if (capture.IsCapturing()) return;
      capture.StopPreview();
      // Started again only if the stop took effect; a preview that is still running is left as it
      // is.
      if (!capture.IsPreviewing()) capture.StartPreview(kPreviewFlags);
    });
    engine->RouteSoundForDevice();
  }
  ShowMixerMode();
  UpdateDeinterlaceCheck();
  SetChecked(IDC_VRSET_NO_PICTURE, (CaptureEngineSettings().dwFlags & kCaptureShowsPictureWhileRecording) == 0);
  SetChecked(IDC_VRSET_EPG_BACKGROUND, (flags & kVidRecEpgBackground) != 0);
  m_nVideoDevice = m_VideoDevices.GetSafeHwnd() ? m_VideoDevices.GetCurSel() : -1;
  // Set last: until now OnCommand ignores selection changes, so filling the lists cannot restart
  // the device or save settings.
  m_bInitialised = true;
  return result;
}

// Hands the engine the saved driver names along with the lists, the last argument telling the
// audio list from the video list. A missing list is passed as null.
void CVideoRecorderSettingsDlg::FillDevices() {
  CCaptureEngine* engine = Engine();
  if (!engine) return;
  const TSettings& settings = CaptureEngineSettings();
  engine->FillDeviceList(Combo(m_VideoDevices, IDC_VRSET_VIDEO_DEVICE), settings.szVideoDriver, false);
  engine->FillDeviceList(Combo(m_AudioDevices, IDC_VRSET_AUDIO_DEVICE), settings.szAudioDriver, true);
}

void CVideoRecorderSettingsDlg::FillInputLines() {
  CCaptureEngine* engine = Engine();
  CComboBox* lines = Combo(m_InputLines, IDC_VRSET_INPUT_LINE);
  if (!engine || !lines) return;
  engine->FillRecordSourceCombo(lines);
  // The list holds the inputs' names, the engine answers with the current
  // input's short name ("Tuner" for "TV Tuner"): the input is the first
  // whose name contains it, as the mixer finds an input by a name.
  const std::string current = engine->GetRecordSourceName();
  SelectText(lines, current.c_str());
  // An exact match above ends the search, and so does an empty name, since an empty text would be
  // found in every entry.
  if (current.empty() || lines->GetCurSel() >= 0) return;
  auto upper = [](std::string text) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char above 127 can have.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  };
  const std::string wanted = upper(current);
  for (int i = 0; i < lines->GetCount(); ++i) {
    CString item;
    lines->GetLBText(i, item);
    // For the current input "Tuner", "TUNER" is found within "TV TUNER", so that entry is
    // selected. The first hit wins if several contain it.
    if (upper(item.GetString()).find(wanted) == std::string::npos) continue;
    lines->SetCurSel(i);
    return;
  }
}

// Only the local copy is shortened to the control's width; m_szRecordFolder keeps the full path
// for saving.
void CVideoRecorderSettingsDlg::ShowRecordFolder() {
  HWND text = Item(IDC_VRSET_FOLDER);
  if (!text) return;
  CString shown(m_szRecordFolder);
  FitPathToWindow(text, shown, 0);
  ::SetWindowText(text, shown.GetString());
}

void CVideoRecorderSettingsDlg::FillCapturePresets() {
  CComboBox* presets = Combo(m_Presets, IDC_VRSET_PRESET);
  if (!presets) return;
  presets->ResetContent();
  CCaptureEngine* engine = Engine();
  CDirectShowController* controller = engine ? engine->Controller() : nullptr;
  if (!controller) return;
  // Stays 0 if the count cannot be read, which leaves the list empty rather than looping over an
  // undefined number.
  int32_t count = 0;
  controller->GetPresetCount(&count);
  for (int32_t i = 0; i < count; ++i) {
    std::string name;
    // Presets without a readable name are skipped, so a row is not always a preset's index. If
    // preset 1 of 0 to 2 has no name, the rows carry 0 and 2; OnPresetChosen therefore reads the
    // item data.
    if (FAILED(controller->GetPresetName(i, &name)) || name.empty()) continue;
    const int item = presets->AddString(name.c_str());
    if (item >= 0) presets->SetItemData(item, static_cast<DWORD_PTR>(i));
  }
  ShowCurrentPreset();
}

// Finds the row whose item data is the controller's current preset. Without one, found stays -1,
// which clears the selection, disables the configuration button and empties the format text.
void CVideoRecorderSettingsDlg::ShowCurrentPreset() {
  CComboBox* presets = Combo(m_Presets, IDC_VRSET_PRESET);
  CCaptureEngine* engine = Engine();
  CDirectShowController* controller = engine ? engine->Controller() : nullptr;
  if (!presets || !controller) return;
  int32_t current = -1;
  controller->GetCurrentPreset(&current);
  int found = -1;
  for (int i = 0; i < presets->GetCount() && found < 0; ++i)
    if (static_cast<int32_t>(presets->GetItemData(i)) == current) found = i;
  presets->SetCurSel(found);
  Enable(IDC_VRSET_CONFIGURATION, found >= 0);
  ::SetDlgItemText(m_hWnd, IDC_VRSET_FORMAT_TEXT, found >= 0 ? engine->GetFormatDescription().c_str() : "");
}

// Reads the tuner's state back into the controls. They are switched off first and stay off if the
// device has no tuner.
void CVideoRecorderSettingsDlg::UpdateTunerControls() {
  CCaptureEngine* engine = Engine();
  CDirectShowController* controller = engine ? engine->Controller() : nullptr;
  if (!m_pRecorder || !controller) return;
  ShowCurrentPreset();
  for (int id : {IDC_VRSET_COUNTRY, IDC_VRSET_ANTENNA, IDC_VRSET_CABLE}) Enable(id, false);
  IAMTVTuner* tuner = controller->GetTVTuner();
  if (!tuner) return;
  // GetTVTuner hands over a reference. The pointer serves only as proof that a tuner exists, so it
  // is released at once.
  tuner->Release();
  for (int id : {IDC_VRSET_COUNTRY, IDC_VRSET_ANTENNA, IDC_VRSET_CABLE}) Enable(id, true);
  // -1 stands for an unknown country, and is put back in case the failed call wrote something
  // else.
  LONG code = -1;
  if (FAILED(controller->GetCountryCode(&code))) code = -1;
  tvnorm::FillCountryList(Item(IDC_VRSET_COUNTRY), code);
  LONG type = 0;
  // Type 0 means cable and anything else antenna, matching the 0 and 1 that OnInputTypeChosen
  // sends. If the call leaves the value alone, cable is shown.
  engine->GetTunerInputType(&type);
  SetChecked(IDC_VRSET_ANTENNA, type != 0);
  SetChecked(IDC_VRSET_CABLE, type == 0);
}

// Maps the engine's mix mode to the boxes: manual checks the Windows mixer, by engine checks the
// automatic one and frees the level button, untouched checks neither. A missing engine counts as
// untouched and also disables the automatic box.
void CVideoRecorderSettingsDlg::ShowMixerMode() {
  CCaptureEngine* engine = Engine();
  const uint8_t mode = engine ? engine->ManualSoundMix() : kSoundMixUntouched;
  Enable(IDC_VRSET_WINDOWS_MIXER, mode == kSoundMixManual);
  SetChecked(IDC_VRSET_WINDOWS_MIXER, mode == kSoundMixManual);
  Enable(IDC_VRSET_AUTO_MIXER, engine != nullptr);
  SetChecked(IDC_VRSET_AUTO_MIXER, mode == kSoundMixByEngine);
  Enable(IDC_VRSET_LEVEL, mode == kSoundMixByEngine);
}

// The engine's stored levels are cleared along with the meters; otherwise the next timer tick
// would draw the old values again.
void CVideoRecorderSettingsDlg::ResetPeaks() {
  for (CJX_PeakMeterCtrl* meter : {&m_LeftMeter, &m_RightMeter})
    if (meter->GetSafeHwnd()) meter->SetChannelLevel(0.0f, TRUE, 0, TRUE);
  if (CCaptureEngine* engine = Engine()) engine->SetLevels(0, 0);
}

void CVideoRecorderSettingsDlg::ShowPeaks() {
  CCaptureEngine* engine = Engine();
  if (!engine) return;
  if (m_LeftMeter.GetSafeHwnd()) m_LeftMeter.SetChannelLevel(static_cast<float>(engine->LevelLeft()), FALSE, 0, TRUE);
  if (m_RightMeter.GetSafeHwnd())
    m_RightMeter.SetChannelLevel(static_cast<float>(engine->LevelRight()), FALSE, 0, TRUE);
}

// Stores the chosen device, restarts the recorder with it and then checks whether the engine has a
// controller. If it has, each part of the dialog that depends on the device is read again.
void CVideoRecorderSettingsDlg::OnVideoDeviceChosen() {
  CCaptureEngine* engine = Engine();
  if (!engine || !m_pRecorder) return;
  WaitCursor wait;
  TSettings& settings = CaptureEngineSettings();
  // A copy, because CopyText below overwrites the settings field it comes from.
  const std::string oldDriver = settings.szVideoDriver;
  CComboBox* video = Combo(m_VideoDevices, IDC_VRSET_VIDEO_DEVICE);
  const std::string chosen = SelectedText(video);
  if (!chosen.empty()) {
    CopyText(settings.szVideoDriver, chosen);
    // The engine finds the device by its description (two cards may share a name).
    CopyText(settings.szDeviceDescription, CaptureDeviceDescription(chosen));
    m_nVideoDevice = video->GetCurSel();
  }
  // Must be asked before the restart, since afterwards the engine answers for the new device.
  const bool wasDigital = engine->IsDigitalTvSource();
  engine->SaveSettings(kCaptureEngineSection);
  // Off and then live makes the recorder open its device again, by now with the saved new driver.
  m_pRecorder->SetRecorderState(RECSTATE_OFF);
  m_pRecorder->SetRecorderState(RECSTATE_ANALOG_LIVE);
  if (!engine->Controller()) {
    // The device cannot be used: the one before comes back and the dialog
    // closes as with "Close".
    TraceLog("VCR settings: the device %s cannot be used, back to %s\n", chosen.c_str(), oldDriver.c_str());
    SelectText(video, oldDriver.c_str());
    CopyText(settings.szVideoDriver, oldDriver);
    engine->SaveSettings(kCaptureEngineSection);
    m_pRecorder->SetRecorderState(RECSTATE_OFF);
    m_pRecorder->SetRecorderState(RECSTATE_ANALOG_LIVE);
    OnOK();
    return;
  }
  const bool digital = engine->IsDigitalTvSource();
  // Only a change between analog and digital needs the other skin. The dialog is hidden meanwhile
  // so that the controls are not seen moving.
  if (digital != wasDigital) {
    ShowWindow(SW_HIDE);
    LoadSkinAndControls(digital);
    ShowWindow(SW_SHOW);
    // The folder text is fitted again because the new skin may give its control another width.
    ShowRecordFolder();
    Show(IDC_VRSET_AUTO_MIXER, !digital);
    SetChecked(IDC_VRSET_NO_PICTURE, (settings.dwFlags & kCaptureShowsPictureWhileRecording) == 0);
  }
  FillDevices();
  FillInputLines();
  UpdateTunerControls();
  ShowMixerMode();
  // Comes after ShowMixerMode because it reads the automatic box that was just set, then applies
  // that choice to the new device and saves it.
  OnAutomaticMixer();
  FillCapturePresets();
  CountRecorderUse(digital ? "UseVCR_record_TVTuner" : "UseVCR_Analog");
  UpdateDeinterlaceCheck();
}

namespace {

// The active video output, when its settings can be read, and whether it
// can deinterlace; null when there is none.
IJxVideoMode* ActiveModeThatCanDeinterlace(CJxVideoModeSettings* settings, bool* can) {
  *can = false;
  if (ReadActiveVideoModeSettings(settings) < 0) return nullptr;
  IJxVideoMode* mode = nullptr;
  if (GetActiveVideoMode(&mode) < 0) return nullptr;
  VideoModeCapabilities caps{VIDEOMODE_CAPS_SIZE, 0x2, 0, nullptr, 0};
  *can = mode->GetCapabilities(&caps) >= 0 && (caps.dwCaps & VMCAPS_DEINTERLACE) != 0;
  return mode;
}

// GUID_NULL stands for no deinterlacing and is also the answer when the mode cannot be read.
GUID DeinterlaceChoiceOf(IJxVideoMode* mode) {
  VideoModeParams params{};
  params.cbSize = VIDEOMODE_PARAMS_SIZE;
  params.dwMask = VMP_DEINTERLACE_MODE;
  return mode->GetParams(&params) >= 0 ? params.guidDeinterlaceMode : GUID_NULL;
}

// The first of the deinterlacings the mode offers, in its own order.
GUID FirstDeinterlaceChoice(IJxVideoMode* mode) {
  // Asks twice: the first call has no buffer and gives the count, the second fills an array of
  // that size. A failure or a count of 0 gives GUID_NULL, so choices[0] is read only when there is
  // an entry.
  VideoModeCapabilities caps{VIDEOMODE_CAPS_SIZE, 0x4, 0, nullptr, 0};
  if (mode->GetCapabilities(&caps) < 0 || caps.nCount == 0) return GUID_NULL;
  std::vector<GUID> choices(caps.nCount);
  caps.pGuids = choices.data();
  return mode->GetCapabilities(&caps) >= 0 ? choices[0] : GUID_NULL;
}

}  // namespace

// The box is enabled by what the output can do but checked by what it does now, so it may be
// disabled and unchecked when there is no output.
void CVideoRecorderSettingsDlg::UpdateDeinterlaceCheck() {
  CJxVideoModeSettings settings;
  bool can = false;
  IJxVideoMode* mode = ActiveModeThatCanDeinterlace(&settings, &can);
  Enable(IDC_VRSET_DEINTERLACE, can);
  SetChecked(IDC_VRSET_DEINTERLACE, mode && !IsEqualGUID(DeinterlaceChoiceOf(mode), GUID_NULL));
  if (mode) mode->Release();
}

void CVideoRecorderSettingsDlg::OnDeinterlace() {
  const bool on = Checked(IDC_VRSET_DEINTERLACE);
  // The wish is stored first, so it survives when no active output can be asked; where the output
  // can deinterlace, its actual answer replaces it below.
  CaptureEngineSettings().nAntiInterlace = on ? 1 : 0;
  CJxVideoModeSettings settings;
  bool can = false;
  IJxVideoMode* mode = ActiveModeThatCanDeinterlace(&settings, &can);
  if (!mode) return;
  if (can) {
    VideoModeParams params{};
    params.cbSize = VIDEOMODE_PARAMS_SIZE;
    params.dwMask = VMP_DEINTERLACE_MODE | VMP_DEINTERLACE_FLAGS;
    params.guidDeinterlaceMode = on ? FirstDeinterlaceChoice(mode) : GUID_NULL;
    // The mask names both fields, so the current flags must be passed along or SetParams would
    // receive zero for them.
    params.dwDeinterlaceFlags = settings.GetDeinterlaceFlags();
    mode->SetParams(&params);
    // What the output took is what is kept.
    const bool taken = !IsEqualGUID(DeinterlaceChoiceOf(mode), GUID_NULL);
    CaptureEngineSettings().nAntiInterlace = taken ? 1 : 0;
    SetChecked(IDC_VRSET_DEINTERLACE, taken);
  }
  mode->Release();
}

// Stores the chosen device and restarts the recorder so that it is opened. A new audio device
// starts with the automatic mixer, whatever mode was set before.
void CVideoRecorderSettingsDlg::OnAudioDeviceChosen() {
  CCaptureEngine* engine = Engine();
  if (!engine) return;
  WaitCursor wait;
  CComboBox* audio = Combo(m_AudioDevices, IDC_VRSET_AUDIO_DEVICE);
  const std::string chosen = SelectedText(audio);
  if (!chosen.empty()) CopyText(CaptureEngineSettings().szAudioDriver, chosen);
  if (m_pRecorder) {
    engine->SaveSettings(kCaptureEngineSection);
    m_pRecorder->SetRecorderState(RECSTATE_OFF);
    m_pRecorder->SetRecorderState(RECSTATE_ANALOG_LIVE);
    SetChecked(IDC_VRSET_WINDOWS_MIXER, false);
    // Checked before the call because OnAutomaticMixer takes the mode from the box, not from an
    // argument.
    SetChecked(IDC_VRSET_AUTO_MIXER, true);
    OnAutomaticMixer();
  }
  FillInputLines();
}

void CVideoRecorderSettingsDlg::OnInputLineChosen() {
  CCaptureEngine* engine = Engine();
  if (!engine) return;
  CComboBox* lines = Combo(m_InputLines, IDC_VRSET_INPUT_LINE);
  const std::string chosen = SelectedText(lines);
  if (chosen.empty()) return;
  CopyText(CaptureEngineSettings().szTVInputLine, chosen);
  engine->SaveSettings(kCaptureEngineSection);
  engine->SelectRecordSource(chosen.c_str());
  // The volume is applied after the input is selected, so that it reaches the new input and not
  // the one before.
  engine->SetRecordLevel(engine->RecVolume());
}

void CVideoRecorderSettingsDlg::OnAutomaticMixer() {
  CCaptureEngine* engine = Engine();
  if (!engine) return;
  const bool automatic = Checked(IDC_VRSET_AUTO_MIXER);
  // Clearing the box gives the untouched mode, not the manual one; this handler never sets manual.
  engine->EnableManualSoundMix(automatic ? kSoundMixByEngine : kSoundMixUntouched);
  Enable(IDC_VRSET_LEVEL, automatic);
  engine->SaveSettings(kCaptureEngineSection);
  engine->RouteSoundForDevice();
  // Routing the sound may have moved the engine to another input, so the list is read again before
  // it is enabled or disabled.
  FillInputLines();
  Enable(IDC_VRSET_INPUT_LINE, automatic);
}

// Also called after the controller's settings dialog, to select the same preset again, save it and
// refresh the format text.
void CVideoRecorderSettingsDlg::OnPresetChosen() {
  CCaptureEngine* engine = Engine();
  CComboBox* presets = Combo(m_Presets, IDC_VRSET_PRESET);
  if (!engine || !engine->Controller() || !presets) return;
  const int selected = presets->GetCurSel();
  if (selected < 0) return;
  engine->SelectPresetByIndex(static_cast<int32_t>(presets->GetItemData(selected)));
  engine->SaveSettings(kCaptureEngineSection);
  ShowCurrentPreset();
}

void CVideoRecorderSettingsDlg::OnCountryChosen() {
  CCaptureEngine* engine = Engine();
  CComboBox* countries = Combo(m_Countries, IDC_VRSET_COUNTRY);
  if (!engine || !engine->Controller() || !countries) return;
  const int selected = countries->GetCurSel();
  if (selected < 0) return;
  // The country goes straight to the device by the code in the item data; nothing is saved to the
  // settings here.
  engine->Controller()->SetCountryCode(static_cast<LONG>(countries->GetItemData(selected)));
}

void CVideoRecorderSettingsDlg::OnInputTypeChosen() {
  // Antenna and cable share this handler, and the antenna box alone decides: checked sends 1,
  // otherwise 0.
  if (CCaptureEngine* engine = Engine()) engine->SetTunerInputType(Checked(IDC_VRSET_ANTENNA) ? 1 : 0);
}

void CVideoRecorderSettingsDlg::OnBrowseFolder() {
  char chosen[MAX_PATH] = {};
  // The requester works on a copy that starts with the present folder, so a cancel or a refusal
  // leaves m_szRecordFolder as it was.
  std::snprintf(chosen, sizeof chosen, "%s", m_szRecordFolder);
  if (!capturesettings::ChooseFolder(this, GetResStringOrDefault(static_cast<int>(kRecordPathTitle), "Record path"),
                                     chosen) ||
      !chosen[0])
    return;
  // A refused folder leaves the one before.
  if (!IsFolderValidForSaving(chosen)) return;
  std::snprintf(m_szRecordFolder, sizeof m_szRecordFolder, "%s", chosen);
  // The chosen folder is the recordings' folder from now on.
  SetMyTVFolder(m_szRecordFolder);
  // Stored at once, so the folder holds even if the dialog is later cancelled.
  std::snprintf(ProgramSettings.MyTVPath, sizeof ProgramSettings.MyTVPath, "%s", m_szRecordFolder);
  ShowRecordFolder();
}

void CVideoRecorderSettingsDlg::OnEditAfterRecording() {
  CCaptureOptions options(kCaptureOptionsAnalog, this);
  // The options dialog works on its own member; the recorder's setting and the bar's box are
  // changed only after IDOK.
  options.m_bBurnImmediately = RecorderIsDirectToDisc();
  if (options.DoModal() != IDOK) return;
  RecorderSetDirectToDisc(options.m_bBurnImmediately);
  if (CVideoRecorderBottomBar* bar = m_pRecorder ? m_pRecorder->BottomBar() : nullptr)
    bar->SetDirectToDiscCheck(options.m_bBurnImmediately);
  // The choice is kept for a radio channel too; the user is merely told that it cannot apply to
  // this one. Without a bar the name in the text is empty.
  if (options.m_bBurnImmediately && m_pRecorder && m_pRecorder->IsCurrentChannelRadio()) {
    const CVideoRecorderBottomBar* bar = m_pRecorder->BottomBar();
    char text[512] = {};
    std::snprintf(text, sizeof text,
                  GetResStringOrDefault(static_cast<int>(kRadioNotBurned),
                                        "The selected channel %s is a radio station.\nDirectly burning radio "
                                        "recordings is not possible."),
                  bar ? bar->ShownChannelName().c_str() : "");
    ShowMessage(text);
  }
}

// The box says "no picture" while the bit says "shows picture", so checking it clears the bit.
void CVideoRecorderSettingsDlg::OnNoPictureWhileRecording() {
  TSettings& settings = CaptureEngineSettings();
  if (Checked(IDC_VRSET_NO_PICTURE))
    settings.dwFlags &= ~kCaptureShowsPictureWhileRecording;
  else
    settings.dwFlags |= kCaptureShowsPictureWhileRecording;
}

// Flips the bit and then sets the box from it, so both agree whether or not the button changed its
// own state. With flags 5 and bit 4 the first click gives 1 and the next 5 again.
void CVideoRecorderSettingsDlg::ToggleFlag(int id, int32_t bit) {
  ProgramSettings.VidRecFlags ^= bit;
  SetChecked(id, (ProgramSettings.VidRecFlags & bit) != 0);
}

void CVideoRecorderSettingsDlg::EndSettings(int result) {
  // Stopped before the dialog ends, so no tick reaches ShowPeaks while the window is going away.
  KillTimer(kSettingsPeakTimer);
  EndDialog(result);
}

// Tests that the folder exists, can be written to and passes CheckCaptureFolder. Any failure
// returns with the dialog open and nothing stored by this call.
void CVideoRecorderSettingsDlg::OnOK() {
  std::error_code ignored;
  // The overload with an error code reports failure as false, where the other would throw on an
  // unreadable path.
  if (!m_szRecordFolder[0] || !fs::is_directory(m_szRecordFolder, ignored)) {
    ShowMessage(GetResStringOrDefault(static_cast<int>(kPathNotFound), "Path not found"));
    return;
  }
  if (::access(m_szRecordFolder, W_OK) != 0) {
    ShowMessage(GetResStringOrDefault(static_cast<int>(kWriteProtected),
                                      "The choosen directory is write protected.\nCannot write any data."));
    return;
  }
  if (CheckCaptureFolder(m_szRecordFolder) != RequesterBox::kIdYes) return;
  SetMyTVFolder(m_szRecordFolder);
  std::snprintf(ProgramSettings.MyTVPath, sizeof ProgramSettings.MyTVPath, "%s", m_szRecordFolder);
  m_bShowPreview = Checked(IDC_VRSET_PREVIEW_WINDOW) ? 1 : 0;
  m_bAdAnalysis = Checked(IDC_VRSET_AD_ANALYSIS) ? 1 : 0;
  int32_t& flags = ProgramSettings.VidRecFlags;
  // The preview bit is set when the box is off, the ad analysis bit when it is on; the other bits
  // of the flags stay as they are.
  flags = m_bShowPreview ? (flags & ~kVidRecNoPreviewWindow) : (flags | kVidRecNoPreviewWindow);
  flags = m_bAdAnalysis ? (flags | kVidRecAdAnalysis) : (flags & ~kVidRecAdAnalysis);
  // The bar's sound buttons follow the mixer mode.
  if (CVideoRecorderBottomBar* bar = m_pRecorder ? m_pRecorder->BottomBar() : nullptr) bar->UpdateControls();
  // Must run before SaveSettings, which would otherwise write the engine's flags without the box's
  // present state.
  OnNoPictureWhileRecording();
  if (CCaptureEngine* engine = Engine()) engine->SaveSettings(kCaptureEngineSection);
  EndSettings(IDOK);
}

// Returns the recorder to the live state and closes. What the handlers have already stored, such
// as the device or the folder, is not taken back.
void CVideoRecorderSettingsDlg::OnCancel() {
  if (m_pRecorder) m_pRecorder->SetRecorderState(RECSTATE_ANALOG_LIVE);
  EndSettings(IDCANCEL);
}

BOOL CVideoRecorderSettingsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // Selection changes count only after OnInitDialog has finished. Later refills of the lists can
  // still pass here, but only if they raise this notification.
  if (code == CBN_SELCHANGE && m_bInitialised) {
    switch (id) {
      case IDC_VRSET_VIDEO_DEVICE:
        OnVideoDeviceChosen();
        return TRUE;
      case IDC_VRSET_AUDIO_DEVICE:
        OnAudioDeviceChosen();
        return TRUE;
      case IDC_VRSET_INPUT_LINE:
        OnInputLineChosen();
        return TRUE;
      case IDC_VRSET_PRESET:
        OnPresetChosen();
        return TRUE;
      case IDC_VRSET_COUNTRY:
        OnCountryChosen();
        return TRUE;
      default:
        break;
    }
  }
  if (id == kFirstPresetCommand && code == 0) {
    // Setting the selection by message sends no CBN_SELCHANGE, so OnPresetChosen does not run: the
    // shown row changes, the engine's preset does not.
    if (HWND presets = Item(IDC_VRSET_PRESET)) ::SendMessage(presets, CB_SETCURSEL, 0, 0);
    return TRUE;
  }
  // A skinned button tells of its press and release too; only the click acts.
  if (code == BN_CLICKED) {
    switch (id) {
      case IDOK:
        OnOK();
        return TRUE;
      case IDCANCEL:
      case IDC_VRSET_CLOSE_X:
        OnCancel();
        return TRUE;
      case IDC_VRSET_BROWSE:
        OnBrowseFolder();
        return TRUE;
      case IDC_VRSET_DEINTERLACE:
        OnDeinterlace();
        return TRUE;
      case IDC_VRSET_EDIT_AFTER:
        OnEditAfterRecording();
        return TRUE;
      case IDC_VRSET_MIXER:
        OpenSoundMixer();
        return TRUE;
      case IDC_VRSET_AUTO_MIXER:
        OnAutomaticMixer();
        return TRUE;
      case IDC_VRSET_ANTENNA:
      case IDC_VRSET_CABLE:
        OnInputTypeChosen();
        return TRUE;
      case IDC_VRSET_CONFIGURATION:
        if (CCaptureEngine* engine = Engine(); engine && engine->Controller()) {
          engine->Controller()->ShowExportSettingsDialog(m_hWnd);
          // The dialog may have altered the preset's settings, so the selected one is handed to
          // the engine again and saved.
          OnPresetChosen();
        }
        return TRUE;
      case IDC_VRSET_ADVANCED:
        // The device's own settings pages.
        if (CCaptureEngine* engine = Engine(); engine && engine->Controller()) {
          // The pages are the driver's own: a word first, once.
          Req::ShowHintOnceAt(GetResStringOrDefault(static_cast<int>(kAdvancedHint), ""), kHintButton, true,
                              "VideoRecorderSettingsDlg", IDC_VRSET_ADVANCED, this);
          engine->ShowAdvancedSettings();
          // The driver's pages can change the country or the input type without the dialog
          // knowing, so these are read back.
          UpdateTunerControls();
        }
        return TRUE;
      case IDC_VRSET_LEVEL:
        // The recording level's fader below the button.
        ResetPeaks();
        if (HWND button = Item(IDC_VRSET_LEVEL); button && m_pRecorder && m_pRecorder->m_hWnd) {
          RECT area{};
          ::GetWindowRect(button, &area);
          // The fader is placed in the recorder's client coordinates, not this dialog's. With the
          // button's lower left corner at 500, 400 on screen and the recorder's client area
          // starting at 100, 50, it opens at 400, 350.
          POINT below{area.left, area.bottom};
          ::ScreenToClient(m_pRecorder->m_hWnd, &below);
          OpenRecorderVolumeDlg(m_pRecorder, below.x, below.y, 0, false);
        }
        return TRUE;
      case IDC_VRSET_NO_PICTURE:
        OnNoPictureWhileRecording();
        return TRUE;
      // This box and the next two write their bit into the settings with the click and do not wait
      // for OnOK.
      case IDC_VRSET_SYNC_TIME:
        ToggleFlag(id, kVidRecSynchronizeTime);
        return TRUE;
      case IDC_VRSET_EPG_BACKGROUND:
        ToggleFlag(id, kVidRecEpgBackground);
        return TRUE;
      case IDC_VRSET_DOLBY:
        ToggleFlag(id, kVidRecPreferDolby);
        return TRUE;
      default:
        break;
    }
  }
  return CRemoteControlDialog<CJXPirv_BeautyDialog>::OnCommand(wParam, lParam);
}

LRESULT CVideoRecorderSettingsDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Handles the peak timer alone; other timers go on to the base class, which may have its own.
  if (message == WM_TIMER && wParam == kSettingsPeakTimer) {
    ShowPeaks();
    return 0;
  }
  return CRemoteControlDialog<CJXPirv_BeautyDialog>::WindowProc(message, wParam, lParam);
}
