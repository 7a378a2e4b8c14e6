/*
 * Lets the user choose device, quality, name and folder, and passes the choices to the base
 * recorder through shared program state such as InitialSettings, RecordFileName and the capture
 * folder. Choosing a device refills the quality list, which selects a default and so sets the rate
 * and the format text. OnRecord writes the options out and then calls the base; OnTimer feeds the
 * meters while IsRecording is set; OnStop ends in EndRecording, which returns the window to idle
 * and may normalise the take. The window is allocated with new and deletes itself in
 * PostNcDestroy.
 */
#include "capture/capturedlg/CaptureAudioDlg.h"

#include <strings.h>

#include <cstdio>
#include <filesystem>

#include "audiofx/proc/OfflineAudio.h"
#include "capture/capturedlg/SoundMixer.h"
#include "capture/common/CaptureSettingsServices.h"
#include "capture/recordbex/RecordTakes.h"
#include "core/files/Paths.h"
#include "core/files/ProgramFolders.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "core/text/ResString.h"
#include "model/insert/ImportMedia.h"
#include "model/records/ViewServices.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

namespace fs = std::filesystem;

namespace {

// Not an owner: set when the window is created and cleared when it goes away.
CCaptureAudioDlg* g_captureAudio = nullptr;

// The index in kQualities is the quality type. It also selects the caption's resource string, 3261
// plus the index, so reordering the table would mismatch the names.
struct QualityType {
  int32_t rate;
  DWORD needs;  // the device's format bit, 0: always, ~0: never
  const char* caption;
};
constexpr QualityType kQualities[7] = {
    {11025, 0x08, "AM Tuner"}, {22050, 0x80, "FM Radio"}, {32000, ~0u, "Digital Radio"}, {44100, 0, "CD Audio"},
    {48000, 0, "DAT"},         {96000, ~0u, "Super Audio CD / Audio DVD"}, {48000, ~0u, "5.1 Multi-channel"}};

std::string FolderOf(ProjektInfo* target) {
  CString folder;
  GetProgramFolderString(kFolderCapture, target, &folder, 0);
  return static_cast<const char*>(folder);
}

}  // namespace

IMPLEMENT_DYNAMIC(CCaptureAudioDlg, CRecordPirv)

BEGIN_MESSAGE_MAP(CCaptureAudioDlg, CRecordPirv)
ON_WM_SHOWWINDOW()
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_CLOSE()
END_MESSAGE_MAP()

int32_t CCaptureAudioDlg::QualityRate(int type) { return type >= 0 && type <= 6 ? kQualities[type].rate : 0; }

// For example, formats 0x80 offers types 1, 3 and 4: type 1 by its bit, and 3 and 4 because they
// need none. Types 2, 5 and 6 are refused whatever the device reports.
bool CCaptureAudioDlg::QualityOffered(DWORD formats, int type) {
  if (type < 0 || type > 6 || kQualities[type].needs == ~0u) return false;
  return kQualities[type].needs == 0 || (formats & kQualities[type].needs) != 0;
}

CCaptureAudioDlg::CCaptureAudioDlg(CWnd* parent) : CRecordPirv(parent, IDD) {
  AddControlEntry("IDC_STATIC_TITLE_CAPTION", kTitleId, nullptr, nullptr);
  AddControlEntry("IDC_DV_REC_DEVICECOMBO2", kDeviceListId, &m_Devices, nullptr);
  AddControlEntry("IDC_COMBO_CAPTURE_PRESET", kQualityId, &m_Qualities, nullptr);
  AddControlEntry("IDC_BUTTON_SNDMIX32", kVolumeId, nullptr, nullptr);
  AddControlEntry("IDC_STATIC_CAPTURE_PEAKLEFT", kPeakLeftId, &m_LeftMeter, nullptr);
  AddControlEntry("IDC_STATIC_CAPTURE_PEAKRIGHT", kPeakRightId, &m_RightMeter, nullptr);
  AddControlEntry("IDC_CAPTURE_RECORD", kCaptureRecordId, nullptr, nullptr);
  AddControlEntry("IDC_CAPTURE_RESET", kResetId, nullptr, nullptr);
  AddControlEntry("IDC_CAPTURE_ADVANCED", kAdvancedId, nullptr, nullptr);
  AddControlEntry("IDC_CAPTURE_BROWSE", kBrowseId, nullptr, nullptr);
}

CCaptureAudioDlg::~CCaptureAudioDlg() {
  // The comparison keeps a window that is going away from clearing a pointer that already names
  // another one.
  if (g_captureAudio == this) g_captureAudio = nullptr;
}

BOOL CCaptureAudioDlg::OnInitDialog() {
  CRecordPirv::OnInitDialog();
  if (!m_bSkinLoaded) return FALSE;
  // Full scale is 32767, the largest 16-bit sample value, so ShowLevels can pass the peaks on
  // without scaling them.
  for (CJX_PeakMeterCtrl* meter : {&m_LeftMeter, &m_RightMeter})
    if (meter->GetSafeHwnd()) meter->SetScale(32767.0f);
  if (m_LeftMeter.GetSafeHwnd()) m_LeftMeter.SetChannelLevel(50.0f, TRUE, 0, TRUE);
  if (m_RightMeter.GetSafeHwnd()) m_RightMeter.SetChannelLevel(70.0f, TRUE, 0, TRUE);
  m_strFolder = FolderOf(m_pProjekt);
  ShowFolder();
  ShowFileName();
  // The path field is disabled because the folder changes through the browse button, and the text
  // shown may be a shortened path.
  if (HWND folder = ::GetDlgItem(GetSafeHwnd(), kFolderId)) ::EnableWindow(folder, FALSE);
  OnRecordingStateChanged(0);
  return TRUE;
}

void CCaptureAudioDlg::OnShowWindow(BOOL show, UINT status) {
  if (show) {
    if (m_pProjekt && FirstObject(FirstTrack(m_pProjekt)))
      InitialSettings.flags |= 0x200u;  // playback while recording
    // The stored device has to be selected before OnDeviceSelected, which reads the list's
    // selection. If that number is no longer in the list, nothing is selected and m_nDevice keeps
    // the stored value.
    m_nDevice = ProgramSettings.RecordDevice;
    FillWaveInDeviceList();
    if (m_Devices.GetSafeHwnd()) m_Devices.SetCurSel(m_nDevice);
    OnDeviceSelected();
    if (m_strFolder.empty()) m_strFolder = FolderOf(m_pProjekt);
  }
  Rec::OnShowWindow(show, status);
  if (!show) return;
  ShowFileName();
  // The folder is read afresh on each show, so a browsed folder that neither OnRecord nor OnOK has
  // stored is dropped here.
  m_strFolder = FolderOf(m_pProjekt);
  ShowFolder();
  // Centred on the main window (or the work area), 60 pixels below its top.
  RECT area{};
  if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd() && main->GetSafeHwnd() != GetSafeHwnd())
    ::GetWindowRect(main->GetSafeHwnd(), &area);
  else
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
  RECT own{};
  GetWindowRect(&own);
  const int width = own.right - own.left;
  // With a main window from 100 to 1300 and an own width of 600, the left edge is 100 + (1200 -
  // 600) / 2 = 400.
  SetWindowPos(nullptr, area.left + ((area.right - area.left) - width) / 2, area.top + 60, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The literal is split because "b" and "e" are hex digits and would otherwise be read as part of
  // the \x9C escape.
  if (HWND apply = ::GetDlgItem(GetSafeHwnd(), kApplyId)) ::SetWindowText(apply, "\xC3\x9C" "bernehmen");
  CheckDlgButton(kNormalizeId, m_bNormalize ? BST_CHECKED : BST_UNCHECKED);
}

// OnDeviceSelected uses the list position as the wave-in device number, so the combo box must not
// sort its entries.
void CCaptureAudioDlg::FillWaveInDeviceList() {
  if (!m_Devices.GetSafeHwnd()) return;
  m_Devices.ResetContent();
  const UINT count = waveInGetNumDevs();
  for (UINT i = 0; i < count; ++i) {
    WAVEINCAPS caps{};
    // A device whose capabilities cannot be read keeps its place in the
    // list: the position is the device number.
    const bool read = waveInGetDevCaps(i, &caps, sizeof caps) == MMSYSERR_NOERROR;
    char name[64];
    std::snprintf(name, sizeof name, "%s", read ? caps.szPname : "?");
    const int at = m_Devices.AddString(name);
    m_Devices.SetItemData(at, 0);
  }
}

void CCaptureAudioDlg::OnDeviceSelected() {
  // Cleared before EndRecording is called below, so that changing the device does not normalise an
  // earlier take.
  m_bRecording = false;
  if (m_Devices.GetSafeHwnd()) {
    const int selected = m_Devices.GetCurSel();
    WAVEINCAPS caps{};
    // If nothing is selected or the device cannot be read, the previous device name and number
    // stay in force.
    if (selected >= 0 &&
        waveInGetDevCaps(static_cast<UINT_PTR>(selected), &caps, sizeof caps) == MMSYSERR_NOERROR) {
      m_strDeviceName = caps.szPname;
      m_nDevice = selected;
      ProgramSettings.RecordDevice = selected;
    }
  }
  FillQualityList();
  ShowFormatText();
  // Remembered before StopMonitoring, so that monitoring can resume on the newly chosen device.
  const bool monitoring = IsMonitoring;
  EndRecording();
  StopMonitoring();
  if (monitoring) OnMonitor();
}

bool CCaptureAudioDlg::IsQualitySupported(int device, int type) const {
  WAVEINCAPS caps{};
  // A device that cannot be read counts as having no format bits, which still leaves types 3 and 4
  // on offer.
  if (waveInGetDevCaps(static_cast<UINT_PTR>(device), &caps, sizeof caps) != MMSYSERR_NOERROR) caps.dwFormats = 0;
  return QualityOffered(caps.dwFormats, type);
}

void CCaptureAudioDlg::FillQualityList() {
  m_nDefaultQuality = -1;
  if (!m_Qualities.GetSafeHwnd()) return;
  m_Qualities.ResetContent();
  for (int type = 0; type <= 6; ++type) {
    if (!IsQualitySupported(m_nDevice, type)) continue;
    const int at = m_Qualities.AddString(GetResStringOrDefault(3261 + type, kQualities[type].caption));
    // Positions shift when a type is skipped, so each entry carries its type as item data.
    m_Qualities.SetItemData(at, static_cast<DWORD_PTR>(type));
    // The last offered type below 4 becomes the default. Type 3 needs no format bit, so it wins:
    // with formats 0x88 the list holds types 0, 1, 3 and 4, and the default is position 2.
    if (type < 4) m_nDefaultQuality = at;
  }
  OnResetQuality();
}

void CCaptureAudioDlg::OnResetQuality() {
  if (m_Qualities.GetSafeHwnd()) m_Qualities.SetCurSel(m_nDefaultQuality);
  OnQualitySelected();
}

// Choosing a quality also returns to stereo, so a mono choice from the advanced settings has to be
// made after it. Type -1 gives rate 0, meaning no quality.
void CCaptureAudioDlg::SetQualityType(int type) {
  m_nQualityRate = QualityRate(type);
  m_bMono = 0;
}

void CCaptureAudioDlg::OnQualitySelected() {
  const int selected = m_Qualities.GetSafeHwnd() ? m_Qualities.GetCurSel() : -1;
  SetQualityType(selected >= 0 ? static_cast<int>(m_Qualities.GetItemData(selected)) : -1);
  // Rate 0 is not passed on, so the recorder keeps its previous rate when no quality is selected.
  if (m_nQualityRate > 0) SetRateIndex(-m_nQualityRate);
  ShowFormatText();
}

void CCaptureAudioDlg::ShowFormatText() {
  HWND item = ::GetDlgItem(GetSafeHwnd(), kFormatTextId);
  if (!item) return;
  char text[96] = "";
  // A rate of 44100 in stereo gives "44.1 kHz, Stereo,  172.3" and the unit, from 44100 * 4 /
  // 1024. Rate 0 leaves the text empty.
  if (m_nQualityRate != 0)
    std::snprintf(text, sizeof text, "%.1f kHz, %s,  %.1f%s", m_nQualityRate / 1000.0, m_bMono ? "Mono" : "Stereo",
                  m_nQualityRate * 4 / 1024.0, GetResStringOrDefault(3260, "kBps"));
  char shown[96] = "";
  ::GetWindowText(item, shown, sizeof shown);
  // OnPaint calls this method as well, so unchanged text is not set again; doing so would redraw
  // the control on each paint.
  if (std::string(shown) != text) ::SetWindowText(item, text);
}

void CCaptureAudioDlg::ResetPeakMeters() {
  for (CJX_PeakMeterCtrl* meter : {&m_LeftMeter, &m_RightMeter})
    if (meter->GetSafeHwnd()) meter->SetChannelLevel(0.0f, TRUE, 0, TRUE);
}

void CCaptureAudioDlg::ShowFolder() {
  HWND item = ::GetDlgItem(GetSafeHwnd(), kFolderId);
  if (!item) return;
  // Fitting works on a copy, because m_strFolder must keep the full path for SetProgramFolder.
  CString folder(m_strFolder.c_str());
  FitPathToWindow(item, folder, 3);
  ::SetWindowText(item, folder);
}

// Shows the recording name with its extension replaced, so "Take.x" appears as "Take.WAV", and an
// empty name as "NEW1.WAV". The shown text is kept so that OnRecord can tell whether the user
// typed something else.
void CCaptureAudioDlg::ShowFileName() {
  fs::path name(RecordFileName[0] ? RecordFileName : "NEW1");
  name.replace_extension(".WAV");
  m_strShownFileName = name.string();
  if (HWND item = ::GetDlgItem(GetSafeHwnd(), kFileNameId)) ::SetWindowText(item, m_strShownFileName.c_str());
}

void CCaptureAudioDlg::OnBrowseFolder() {
  char folder[MAX_PATH] = {};
  std::snprintf(folder, sizeof folder, "%s", m_strFolder.c_str());
  // Cancelling leaves the folder as it was. A new choice is just held in m_strFolder until
  // OnRecord or OnOK stores it for the program.
  if (!capturesettings::ChooseFolder(this, GetResStringOrDefault(3271, "Record path"), folder)) return;
  m_strFolder = folder;
  ShowFolder();
}

void CCaptureAudioDlg::OnAdvanced() {
  CCaptureAudioAdv advanced(this);
  advanced.m_bNormalize = m_bNormalize;
  advanced.m_bMono = m_bMono;
  advanced.m_bRealtimeConvert = m_bRealtimeConvert;
  advanced.m_strDriverInfo = m_strDeviceName;
  advanced.m_pTarget = this;
  // The dialog calls SetRecordOptions on this window while it closes, so m_bMono is already up to
  // date when the format text is refreshed below.
  advanced.DoModal();
  ShowFormatText();
}

// Keeps the fields, this window's own check boxes and the recorder's channel mode in step.
void CCaptureAudioDlg::SetRecordOptions(int normalize, int mono, int realtime, int option4) {
  m_bNormalize = normalize;
  CheckDlgButton(kNormalizeId, normalize ? BST_CHECKED : BST_UNCHECKED);
  m_bMono = mono;
  CheckDlgButton(kMonoId, mono ? BST_CHECKED : BST_UNCHECKED);
  m_nChannelMode = mono ? RECORD_CHANNELS_MONO : RECORD_CHANNELS_STEREO;
  m_bRealtimeConvert = realtime;
  CheckDlgButton(kRealtimeId, realtime ? BST_CHECKED : BST_UNCHECKED);
  m_bOption4 = option4;
  if (::GetDlgItem(GetSafeHwnd(), kOption4Id)) CheckDlgButton(kOption4Id, option4 ? BST_CHECKED : BST_UNCHECKED);
}

void CCaptureAudioDlg::OnRecord() {
  if (m_bRecording || IsRecording) {
    // The click may have toggled the button, so its checked look is restored while recording goes
    // on.
    CheckDlgButton(kCaptureRecordId, BST_CHECKED);
    return;
  }
  ResetPeakMeters();
  EnableRecordControls(true);
  m_bRecording = true;
  // The real-time rate conversion is the import's sound rate option, in the
  // second option word.
  if (m_bRealtimeConvert)
    InitialSettings.flags3 |= FLAGS3_SOUND_RATE_ADAPTION;
  else
    InitialSettings.flags3 &= ~FLAGS3_SOUND_RATE_ADAPTION;
  m_nChannelMode = m_bMono ? RECORD_CHANNELS_MONO : RECORD_CHANNELS_STEREO;
  if (m_nQualityRate > 0) SetRateIndex(-m_nQualityRate);
  // A typed name (its folder and extension dropped) becomes the recording's
  // name with the current name's extension.
  char typed[MAX_PATH] = "";
  if (HWND item = ::GetDlgItem(GetSafeHwnd(), kFileNameId)) ::GetWindowText(item, typed, sizeof typed);
  // The comparison ignores case, and an untouched field leaves RecordFileName alone. With
  // "NEW1.WAV" as the current name, typing "Song.mp3" gives "Song.WAV".
  if (typed[0] && strcasecmp(typed, m_strShownFileName.c_str()) != 0) {
    const std::string stem = fs::path(typed).stem().string();
    const std::string extension = fs::path(RecordFileName).extension().string();
    if (!stem.empty()) std::snprintf(RecordFileName, sizeof RecordFileName, "%s%s", stem.c_str(), extension.c_str());
  }
  if (!m_strFolder.empty()) {
    std::string folder = m_strFolder;
    if (folder.back() != '/') folder += '/';
    SetProgramFolder(kFolderCapture, m_pProjekt, folder.c_str());
  }
  CRecordPirv::OnRecord();
  if (!IsRecording) {
    // The recording did not start: the window is idle again.
    m_bRecording = false;
    CheckDlgButton(kCaptureRecordId, BST_UNCHECKED);
    OnRecordingStateChanged(0);
  }
  ShowFileName();
}

void CCaptureAudioDlg::OnStop() {
  // The base has to stop first, because EndRecording then looks at the object the take was placed
  // as.
  CRecordPirv::OnStop();
  EndRecording();
}

void CCaptureAudioDlg::EndRecording() {
  CheckDlgButton(kCaptureRecordId, BST_UNCHECKED);
  // The flag is saved and cleared, so a second call for the same recording, or one made when
  // nothing was recorded, resets the controls but does not normalise.
  const bool wasRecording = m_bRecording;
  m_bRecording = false;
  ShowFileName();
  ResetPeakMeters();
  OnRecordingStateChanged(0);
  // Normalised: the wave the kept take placed into the movie.
  PlayListEntry* object = LastInsertedTakeObject;
  if (!wasRecording || !m_bNormalize || !object || !object->ple_SourceProjekt) return;
  ProjektInfo* media = object->ple_SourceProjekt;
  if (media->pi_Type != PROJEKT_MEDIA || !FindMaxLevelOfAllTracks(media)) return;
  if (m_pProjekt && m_pProjekt->pi_Type == PROJEKT_MOVIE) {
    // Marks the take's object and those directly after it that play the same media, stopping at
    // the first object with another source.
    for (PlayListEntry* o = object; o && o->ple_SourceProjekt == media; o = NextObject(o)) o->ple_Flags |= 0x800;
    views::RedrawProjektViews(m_pProjekt, 1);
  }
}

void CCaptureAudioDlg::ShowLevels(AudioInputUnit* unit) {
  CRecordPirv::ShowLevels(unit);
  if (!unit) return;
  if (m_LeftMeter.GetSafeHwnd()) m_LeftMeter.SetChannelLevel(static_cast<float>(unit->aiu_PeakLeft), FALSE, 0, TRUE);
  if (m_RightMeter.GetSafeHwnd())
    m_RightMeter.SetChannelLevel(static_cast<float>(unit->aiu_PeakRight), FALSE, 0, TRUE);
}

// The main window is locked during a recording and released afterwards, unless this window is
// itself the main window. Focus moves to the stop button because the control that had it may just
// have been disabled, and a disabled control gets no keyboard input.
void CCaptureAudioDlg::OnRecordingStateChanged(int recording) {
  if (CWnd* main = AfxGetMainWnd())
    if (main->GetSafeHwnd() && main->GetSafeHwnd() != GetSafeHwnd())
      ::EnableWindow(main->GetSafeHwnd(), recording ? FALSE : TRUE);
  EnableRecordControls(!recording);
  if (recording) {
    EnableWindow(TRUE);
    if (HWND stop = ::GetDlgItem(GetSafeHwnd(), kStopId)) {
      ::EnableWindow(stop, TRUE);
      ::SetFocus(stop);
    }
  }
}

// The argument means "idle": false disables the choices, enables the stop button and shows the
// record button as pressed.
void CCaptureAudioDlg::EnableRecordControls(bool enable) {
  for (int id : {kDeviceListId, kMonitorId, kCaptureRecordId, kQualityId, kResetId, kAdvancedId, IDOK, IDCANCEL,
                 kFileNameId, kBrowseId, kPlaybackId, 312})
    if (HWND item = ::GetDlgItem(GetSafeHwnd(), id)) ::EnableWindow(item, enable);
  if (HWND stop = ::GetDlgItem(GetSafeHwnd(), kStopId)) ::EnableWindow(stop, !enable);
  CheckDlgButton(kCaptureRecordId, enable ? BST_UNCHECKED : BST_CHECKED);
}

void CCaptureAudioDlg::OnVolumeControl() {
  if (OpenSoundMixer() > 32) SetFocus();
}

// Forgets the last placed take, so EndRecording has nothing to normalise until another take is
// set.
void CCaptureAudioDlg::OnApply() { LastInsertedTakeObject = nullptr; }

void CCaptureAudioDlg::OnCloseRequest() {
  // A request to close is ignored during a recording, which has to be stopped first. DestroyWindow
  // comes last because it leads to PostNcDestroy, which deletes this object; no member may be used
  // after it.
  if (IsRecording) return;
  StopMonitoring();
  KillTimer(1);
  DestroyWindow();
}

void CCaptureAudioDlg::OnClose() { OnCloseRequest(); }

void CCaptureAudioDlg::OnOK() {
  // During a recording OK acts as stop and leaves the window open; a further OK stores the folder
  // and closes.
  if (IsRecording) {
    OnStop();
    return;
  }
  if (!m_strFolder.empty()) {
    std::string folder = m_strFolder;
    if (folder.back() != '/') folder += '/';
    SetProgramFolder(kFolderCapture, m_pProjekt, folder.c_str());
  }
  CRecordPirv::OnOK();
}

void CCaptureAudioDlg::OnCancel() {
  // The main window is enabled before this one closes; otherwise it could stay locked, and Windows
  // would activate some other window.
  if (CWnd* main = AfxGetMainWnd())
    if (main->GetSafeHwnd() && main->GetSafeHwnd() != GetSafeHwnd()) ::EnableWindow(main->GetSafeHwnd(), TRUE);
  CRecordPirv::OnCancel();
}

BOOL CCaptureAudioDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == CBN_SELCHANGE && id == kDeviceListId) {
    OnDeviceSelected();
    return TRUE;
  }
  if (code == CBN_SELCHANGE && id == kQualityId) {
    OnQualitySelected();
    return TRUE;
  }
  if (code != BN_CLICKED && code != 0) return CRecordPirv::OnCommand(wParam, lParam);
  switch (id) {
    case kCaptureRecordId: OnRecord(); return TRUE;
    case kResetId: OnResetQuality(); return TRUE;
    case kAdvancedId: OnAdvanced(); return TRUE;
    case kVolumeId: OnVolumeControl(); return TRUE;
    // Follows clicks on this window's own box, the same field the advanced settings write through
    // SetRecordOptions.
    case kNormalizeId: m_bNormalize = IsDlgButtonChecked(kNormalizeId) == BST_CHECKED; return TRUE;
    case kBrowseId: OnBrowseFolder(); return TRUE;
    case kApplyId: OnApply(); return TRUE;
    case kCloseRequestId: OnCloseRequest(); return TRUE;
    case kStopId: OnStop(); return TRUE;
    default: break;
  }
  // Ids without a case above, such as IDOK and the monitor button, are left to the base class.
  return CRecordPirv::OnCommand(wParam, lParam);
}

void CCaptureAudioDlg::OnPaint() {
  // The default painting runs first, as it also validates the update region; without that,
  // WM_PAINT would keep coming.
  Default();
  ShowFormatText();
}

void CCaptureAudioDlg::OnTimer(UINT_PTR id) {
  Rec::OnTimer(id);
  if (IsRecording) ShowLevels(&AudioInputUnits[0]);
}

void CCaptureAudioDlg::PostNcDestroy() {
  if (RecordWindow == this) RecordWindow = nullptr;
  if (g_captureAudio == this) g_captureAudio = nullptr;
  // The object must have been created with new, and both global pointers are cleared first so that
  // neither is left pointing at freed memory.
  delete this;
}

CCaptureAudioDlg* CurrentCaptureAudioDialog() { return g_captureAudio; }

void OpenCaptureAudioDialog(ProjektInfo* target) {
  // Static, so the address handed to OpenRecordWindow stays valid after this function returns.
  static const RecordWindowKind kKind{[](CWnd* parent) -> CRecordPirv* {
                                        g_captureAudio = new CCaptureAudioDlg(parent);
                                        return g_captureAudio;
                                      },
                                      CCaptureAudioDlg::IDD};
  OpenRecordWindow(target, &kKind);
}
