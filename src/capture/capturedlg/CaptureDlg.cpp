// The capture dialog's structure: construction and the file names, the
// settings, the controls and their commands, the device, preset and input
// choices, and closing.
#include "capture/capturedlg/CaptureDlg.h"

#include <sys/ioctl.h>
#include <sys/sysmacros.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "capture/capturebase/RecordItem.h"
#include "capture/capturedlg/CaptureAdv.h"
#include "capture/capturedlg/CaptureDeviceLists.h"
#include "capture/common/CaptureSettingsServices.h"
#include "capture/common/ClickSound.h"
#include "capture/common/DeviceIdentification.h"
#include "capture/common/DeviceWarning.h"
#include "capture/dscapturectrl/ControllerFactory.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "capture/options/CaptureOptions.h"
#include "capture/capturedlg/SoundMixer.h"
#include "capture/common/CaptureTvServices.h"
#include "capture/dvrecord/StreamSettings.h"
#include "core/files/Paths.h"
#include "core/text/TimeFormat.h"
#include "gui/legacy/requester/Requesters.h"
#include "platform/ui/TrackBarControl.h"
#include "core/files/ProgramFolders.h"
#include "core/log/Logger.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "model/records/ShellServices.h"
#include "monitor/ddraw/VideoWindowPresenter.h"
#include "platform/com/ComPtr.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/User.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace fs = std::filesystem;

namespace {

// Null stands for the system clock. Now() looks at the pointer on each call, so a clock handed to
// SetClock takes effect at once and for every open dialog.
time_t (*g_clock)() = nullptr;
// The controller of the capture dialog that has a device open.
CDirectShowController* g_activeController = nullptr;

CaptureFolderFacts ProbeFolder(const char* folder) {
  CaptureFolderFacts facts;
  if (!folder || !*folder || std::strncmp(folder, "ftp://", 6) == 0) return facts;
  const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    long flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      facts.compressed = (flags & FS_COMPR_FL) != 0;
      facts.encrypted = (flags & FS_ENCRYPT_FL) != 0;
    }
    ::close(fd);
  }
  struct stat info {};
  if (::stat(folder, &info) == 0) {
    // The block device the folder lies on, or the disk it is a partition of.
    const std::string device = "/sys/dev/block/" + std::to_string(major(info.st_dev)) + ":" +
                               std::to_string(minor(info.st_dev));
    // A whole disk has the "removable" file in its own sysfs directory. A partition has none, but
    // its directory lies inside the disk's: 8:1 links to .../sda/sda1, so "/../removable" reads
    // the value of sda. The first place that yields a number decides; a folder on no block device
    // finds neither and keeps the default.
    for (const char* place : {"/removable", "/../removable"}) {
      std::ifstream in(device + place);
      int removable = 0;
      if (in >> removable) {
        facts.removable = removable == 1;
        break;
      }
    }
  }
  return facts;
}

// Must not become null, since CheckCaptureFolder calls it without a test; SetCaptureFolderProbe
// puts ProbeFolder in the place of a null probe.
CaptureFolderProbe g_folderProbe = ProbeFolder;

}  // namespace

// One record for the whole process. The constructor of CCaptureDlg clears it, so its content
// belongs to the dialog built last and does not survive into the next one except through the
// program's ini.
CaptureDialogSettings& CaptureDialogSettingsRecord() {
  static CaptureDialogSettings settings{};
  return settings;
}

// Returns the probe that was set before, so a caller can put it back afterwards. Null brings back
// ProbeFolder.
CaptureFolderProbe SetCaptureFolderProbe(CaptureFolderProbe probe) {
  const CaptureFolderProbe before = g_folderProbe;
  g_folderProbe = probe ? probe : ProbeFolder;
  return before;
}

// Asks only when the folder has one of the three properties; otherwise the answer is kIdYes at
// once, so callers test for one value in both cases. The properties are joined into one phrase,
// with a comma between the first two and a space before the drive: all three give "compressed,
// encrypted Removable Drive".
int CheckCaptureFolder(const char* folder) {
  const CaptureFolderFacts facts = g_folderProbe(folder);
  std::string words;
  if (facts.compressed) words = GetResStringOrDefault(3333, "compressed");
  if (facts.encrypted) words += (words.empty() ? "" : ", ") + std::string(GetResStringOrDefault(3332, "encrypted"));
  if (facts.removable)
    words += (words.empty() ? "" : " ") + std::string(GetResStringOrDefault(3331, "Removable Drive"));
  if (words.empty()) return RequesterBox::kIdYes;
  char text[1024];
  std::snprintf(text, sizeof text,
                GetResStringOrDefault(3327, "The directory %s is not recommended for capturing.\nDo you want to "
                                            "continue anyway?"),
                words.c_str());
  return ShowMessageTyped(text, RequesterBox::kYesNo | RequesterBox::kIconError);
}

// The bit 0x2000 is tested first and wins: 0x3000 and 0x2000 give false, 0x1000 alone gives true.
// With neither bit set the program's country decides.
bool ProgramVideoStandardIsNtsc() {
  const uint32_t bits = InitialSettings.flags3 & 0x3000u;
  if (bits & 0x2000u) return false;
  if (bits & 0x1000u) return true;
  return ProgramBaseIsNtscCountry();
}

// Counts up the number at the end of the name until the name is free, keeping its leading zeros.
// "Clip009" splits into "Clip", width 3 and number 9, so the next try is "Clip010"; "Record" has
// no digits and goes on with "Record1". At most six digits count as the number: "20240115" is the
// stem "20" and the number 240115. The given name itself is tried first.
std::string MakeUniqueCaptureName(const std::string& path) {
  const fs::path given(path);
  const std::string folder = given.parent_path().string();
  const std::string name = given.filename().string();
  size_t digitsAt = name.size();
  while (digitsAt > 0 && name.size() - digitsAt < 6 && std::isdigit(static_cast<unsigned char>(name[digitsAt - 1])))
    --digitsAt;
  const std::string stem = name.substr(0, digitsAt);
  const int width = std::max(1, static_cast<int>(name.size() - digitsAt));
  long number = digitsAt < name.size() ? std::strtol(name.c_str() + digitsAt, nullptr, 10) : 0;
  // A name is taken by a loaded movie with the same stem, or by a file in the folder that merely
  // begins with it, both without regard to case. So "Record" is taken by "Record.mpg" and by
  // "Recording.avi" too, whatever extension the recording will get.
  auto taken = [&](const std::string& candidate) {
    if (SampleBase) {
      // The last node of such a list is an end marker with no successor, so the loop stops on a
      // null mln_Succ before it reads the marker as a movie. The cast relies on the node standing
      // at the start of ProjektInfo.
      for (MinNode* node = SampleBase->sb_PLProjektList.mlh_Head; node && node->mln_Succ; node = node->mln_Succ) {
        const auto* movie = reinterpret_cast<const ProjektInfo*>(node);
        if (strcasecmp(fs::path(movie->pi_FileName).stem().string().c_str(), candidate.c_str()) == 0) return true;
      }
    }
    // The overloads with an error code keep a missing or unreadable folder from throwing; the
    // search then ends and the name counts as free.
    std::error_code error;
    for (fs::directory_iterator it(folder.empty() ? "." : folder, error), end; !error && it != end;
         it.increment(error)) {
      const std::string file = it->path().filename().string();
      if (strncasecmp(file.c_str(), candidate.c_str(), candidate.size()) == 0) return true;
    }
    return false;
  };
  std::string candidate = name;
  for (int round = 0; round < 1000 && taken(candidate); ++round) {
    char numbered[32];
    std::snprintf(numbered, sizeof numbered, "%0*ld", width, ++number);
    candidate = stem + numbered;
  }
  // A path given without a folder comes back without one, although the search above looked in the
  // current directory.
  return folder.empty() ? candidate : (fs::path(folder) / candidate).string();
}

IMPLEMENT_DYNAMIC(CCaptureDlg, CJXPirv_BeautyDialog)

BEGIN_MESSAGE_MAP(CCaptureDlg, CJXPirv_BeautyDialog)
ON_WM_TIMER()
ON_WM_DESTROY()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CCaptureDlg::SetClock(time_t (*clock)()) { g_clock = clock; }

time_t CCaptureDlg::Now() const { return g_clock ? g_clock() : std::time(nullptr); }

// Settles the file name before there is a window: the capture folder plus the active project's
// stem, or the word for "Record" when the project has no file name or no directory yet. The shared
// settings are then cleared and marked as never saved. LoadCaptureSettings uses that mark as the
// default of FLAGS, so it lasts as long as the ini has no such key.
CCaptureDlg::CCaptureDlg(int mode, CWnd* parent, int32_t callerCommand)
    : CJXPirv_BeautyDialog(IDD, parent), CJXUnknown("CDVRecord", nullptr), m_nMode(mode),
      m_nCallerCommand(callerCommand) {
  char folder[MAX_PATH] = {};
  GetProgramFolder(kFolderCapture, nullptr, folder, sizeof folder, 0);
  std::string name = GetResStringOrDefault(1673, "Record");
  // ShowFileName shows the stem of the path, which ends at the last dot. A dot in the translated
  // word would make the rest look like an extension.
  name.erase(std::remove(name.begin(), name.end(), '.'), name.end());
  const ProjektInfo* active = shell::GetActiveProjekt();
  if (active && active->pi_FileName[0] && active->pi_DirName[0])
    name = fs::path(active->pi_FileName).stem().string();
  m_strFileName = MakeUniqueCaptureName((fs::path(folder) / name).string());

  CaptureDialogSettings& settings = CaptureDialogSettingsRecord();
  std::memset(&settings, 0, sizeof settings);
  settings.flags = kCaptureSettingsNeverSaved;
  m_VideoOwner.Activate();
}

// Normally OnDestroy has let go of the controller already and ReleaseController returns at once;
// the call here covers a dialog whose window was never created. The current record item is held by
// one reference, given back here.
CCaptureDlg::~CCaptureDlg() {
  m_VideoOwner.Deactivate();
  ReleaseController();
  if (m_pCurrentRecordItem) m_pCurrentRecordItem->Release();
  m_pCurrentRecordItem = nullptr;
}

// Hands out no interface at all and clears the caller's pointer. OpenDevice passes the callback
// interface to the controller by a cast, so it needs no query.
HRESULT CCaptureDlg::QueryInterface(REFIID, void** object) {
  if (object) *object = nullptr;
  return E_NOTIMPL;
}

// The controller reports through this callback. The size is checked before the value is read as a
// record, and an unknown code is accepted with S_OK. A failure during recording is posted instead
// of handled here, so the controller's call returns before WindowProc runs StopRecording(true),
// which works on that same controller.
HRESULT CCaptureDlg::SetMode(DWORD flags, void* value, DWORD size) {
  if (!value) return E_POINTER;
  if (flags == kPeakModeCode && size >= sizeof(PeakModeRecord)) {
    const auto* record = static_cast<const PeakModeRecord*>(value);
    m_nLevelLeft = record->peak1;
    m_nLevelRight = record->peak2;
  } else if (flags == kControllerFailureNotice && size >= sizeof(int32_t)) {
    if (*static_cast<const int32_t*>(value) < 0 && m_bRecording && GetSafeHwnd())
      ::PostMessage(GetSafeHwnd(), WM_JX_CAPTUREERROR, kControllerFailureNotice, 0);
  }
  return S_OK;
}

// --- The runner's interface ---

void CCaptureDlg::SetTargetProject(ProjektInfo* movie) {
  // Only the stem comes from the movie; the folder and the extension stay those of the current
  // name. With "/cap/Record" and a movie file "Holiday.xyz" the result is "/cap/Holiday", numbered
  // on if that is taken. The movie is remembered even when it has no name yet. RunCaptureDialog
  // calls this before the window exists, and OnInitDialog shows the name later.
  m_pTargetProject = movie;
  if (!movie || !movie->pi_FileName[0] || !movie->pi_DirName[0]) return;
  const fs::path current(m_strFileName);
  m_strFileName = MakeUniqueCaptureName(
      (current.parent_path() / (fs::path(movie->pi_FileName).stem().string() + current.extension().string()))
          .string());
  if (GetSafeHwnd()) ShowFileName();
}

INT_PTR CCaptureDlg::DoModal() {
  // m_bModal has to be set before the base class runs its loop: PostNcDestroy deletes the object
  // when it is unset, and RunCaptureDialog keeps its dialog on the stack.
  m_nTimeLimitChanges = 0;
  m_bModal = true;
  return CJXPirv_BeautyDialog::DoModal();
}

// A dialog that was not started through DoModal owns itself and therefore must have been created
// with new. The object is gone after the delete, so nothing may follow it.
void CCaptureDlg::PostNcDestroy() {
  CJXPirv_BeautyDialog::PostNcDestroy();
  if (!m_bModal) delete this;
}

// The answer is -1 while there is no current item, which tells it apart from an item with no flags
// set.
int32_t CCaptureDlg::GetCurrentCaptureFlags() {
  return m_pCurrentRecordItem ? static_cast<int32_t>(m_pCurrentRecordItem->rib_CaptureFlags) : -1;
}

// The item is handed out without a reference of its own; whoever keeps it beyond the dialog's life
// has to call AddRef, as RunCaptureDialog does. On false the caller's pointer is left untouched.
bool CCaptureDlg::GetRecordItem(int32_t index, RecordItem** item) {
  if (!item || index < 0 || index >= GetRecordItemCount()) return false;
  auto it = RecordItems().begin();
  std::advance(it, index);
  *item = static_cast<RecordItem*>(*it);
  return true;
}

// The state is compared as a whole, so an item that carries a further flag beside the finished one
// does not count as finished.
bool CCaptureDlg::IsRecordItemFinished(RecordItem* item) {
  return item && item->rib_StateFlags == kRecordItemFinished;
}

int32_t CCaptureDlg::GetDirectBurnType() { return ProgramSettings.DirectBurnTypeSetting; }

// --- Control helpers ---

bool CCaptureDlg::Checked(int id) const {
  HWND item = Item(id);
  return item && ::SendMessage(item, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Like the other control helpers this does nothing when the dialog has no such control, so callers
// need not ask which mode or skin they run in. Setting the check by message raises no BN_CLICKED:
// whatever OnCommand does for a click must be done by the caller as well.
void CCaptureDlg::SetChecked(int id, bool on) {
  if (HWND item = Item(id)) ::SendMessage(item, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void CCaptureDlg::Enable(int id, bool on) {
  if (HWND item = Item(id)) ::EnableWindow(item, on ? TRUE : FALSE);
}

void CCaptureDlg::Show(int id, bool on) {
  if (HWND item = Item(id)) ::ShowWindow(item, on ? SW_SHOW : SW_HIDE);
}

void CCaptureDlg::SetText(int id, const std::string& text) {
  if (HWND item = Item(id)) ::SetWindowText(item, text.c_str());
}

// Text beyond 1023 bytes is cut, and a missing control reads as empty.
std::string CCaptureDlg::Text(int id) const {
  char text[1024] = {};
  if (HWND item = Item(id)) ::GetWindowText(item, text, sizeof text);
  return text;
}

int CCaptureDlg::ComboSelection(int id) const {
  HWND item = Item(id);
  return item ? static_cast<int>(::SendMessage(item, CB_GETCURSEL, 0, 0)) : CB_ERR;
}

// -1 is the answer for a missing control or a negative index, and CB_ERR for an index past the end
// has the same value. 0 is no error here: it is the item data of "No Recording".
LONG_PTR CCaptureDlg::ComboData(int id, int index) const {
  HWND item = Item(id);
  if (!item || index < 0) return -1;
  return static_cast<LONG_PTR>(::SendMessage(item, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

// --- Opening ---

BOOL CCaptureDlg::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  if (!AfxGetMainWnd()) return FALSE;
  AddControlEntry("IDC_FRAME1", 5078, nullptr, nullptr);
  AddControlEntry("IDC_STATIC_TITLE_CAPTION", kTitleId, nullptr, nullptr);
  static const std::pair<const char*, int> kButtons[] = {
      {"IDC_CAPTURE_RECORD", kRecordId},         {"IDC_CAPTURE_STOP", kStopId},
      {"IDC_CAPTURE_SNAPSHOT", kSnapshotId},     {"IDC_CAPTURE_VOLUMEMIX", kVolumeMixId},
      {"IDC_CAPTURE_CONFIGURATION", kConfigurationId}, {"IDC_CAPTURE_ADVANCED", kAdvancedId},
      {"IDC_CAPTURE_EDITAFTER", kEditAfterId},   {"IDC_CAPTURE_BROWSE", kBrowseId},
      {"IDC_CAPTURE_CLOSE", kCloseId},           {"IDC_OK", IDOK},
      {"IDC_CANCEL", IDCANCEL},                  {"IDC_CAPTURE_SINGLESTART", kSingleStartId},
      {"IDC_CAPTURE_SINGLESTOP", kSingleStopId}};
  for (const auto& [name, id] : kButtons) AddControlEntry(name, id, nullptr, nullptr);
  AddControlEntry("IDC_DV_REC_DEVICECOMBO", kVideoDeviceId, &m_VideoDevices, nullptr);
  AddControlEntry("IDC_COMBO_CAPTURE_PRESET", kPresetId, &m_Presets, nullptr);
  AddControlEntry("IDC_STATIC_CAPTURE_PEAKLEFT", kPeakLeftId, &m_LeftMeter, nullptr);
  AddControlEntry("IDC_STATIC_CAPTURE_PEAKRIGHT", kPeakRightId, &m_RightMeter, nullptr);
  AddControlEntry("IDC_COMBO_CAPTURE_FRAMELENGTH", kFrameLengthId, &m_FrameLengths, nullptr);
  const bool singleFrame = m_nMode == kCaptureModeSingleFrame;
  const bool skin = LoadDialogSkin(singleFrame ? "CStopMotionCaptureDlg.ini" : "CCaptureDlg.ini", false,
                                   "Bitmaps/jxgui.4.0/", false);
  if (skin && ApplyControlFont("IDC_STATIC_TITLE_CAPTION", "jxgui4_0_caption", false, true)) {
    if (HWND fader = Item(kQualityFaderId)) {
      ::SendMessage(fader, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
      ::SendMessage(fader, TBM_SETPOS, TRUE, 50);
    }
    for (CJX_PeakMeterCtrl* meter : {&m_LeftMeter, &m_RightMeter}) {
      if (!meter->GetSafeHwnd()) continue;
      meter->SetScale(32767.0f);
      meter->SetChannelLevel(50.0f, TRUE, 0, TRUE);
    }
  }
  if (HWND area = Item(kPreviewAreaId)) ::ShowWindow(area, SW_HIDE);
  // Each mode shows its own controls.
  for (int id : {kQualityFaderId, kFrameLengthId, kSingleStopId, kSingleStartId, 4506, 6573, 2221, kClickSoundId})
    if (!singleFrame) Show(id, false);
  // The picture quality fader stands in the presets' place.
  for (int id : {kRecordId, kStopId, kPresetId})
    if (singleFrame) Show(id, false);

  // No device is open at this point, so this fills the settings record and the two input members
  // and leaves out the controller's part. That part is done when OnVideoDeviceSelected loads the
  // settings again.
  LoadCaptureSettings();
  m_tPreviewMark = m_tRecordMark = Now();
  CaptureDialogSettings& settings = CaptureDialogSettingsRecord();
  // The mark from the constructor is still there, so the ini held no FLAGS and the other saved
  // values are not used either. The two inputs are the same defaults that LoadCaptureSettings
  // falls back on.
  if (settings.flags == kCaptureSettingsNeverSaved) {
    SetChecked(kCaptureSoundId, true);
    SetChecked(kSoundPreviewId, false);
    SetChecked(kVideoPreviewId, true);
    m_nVideoInput = 2;
    m_nAudioInput = 4097;
  } else {
    SetChecked(kCaptureSoundId, (settings.flags & kCaptureSettingSound) != 0);
    SetChecked(kVideoPreviewId, (settings.flags & kCaptureSettingVideoPreview) != 0);
    SetChecked(kSoundPreviewId, (settings.flags & kCaptureSettingSoundPreview) != 0);
    m_OutputFormat.bmiHeader.biWidth = settings.width;
    m_OutputFormat.bmiHeader.biHeight = settings.height;
    // The settings hold seconds per frame, the header counts in units of 100 ns: 0.04 s, or 25
    // frames a second, becomes 400000. OnOK converts the other way.
    m_OutputFormat.AvgTimePerFrame = static_cast<REFERENCE_TIME>(settings.frameSeconds * 10000000.0);
    m_nQuality = settings.quality;
  }
  ShowFileName();

  FillDeviceCombo(false);
  // The choice falls in this order: the first device of the two kinds tested for below, then the
  // device saved last time, then the first entry. An empty list gives CB_ERR, which
  // OnVideoDeviceSelected takes as no selection.
  int choice = m_VideoDevices.GetCount() > 0 ? 0 : CB_ERR;
  bool vendorDevice = false;
  for (int i = 0; i < m_VideoDevices.GetCount(); ++i) {
    auto* moniker = reinterpret_cast<IMoniker*>(m_VideoDevices.GetItemData(i));
    if (IsUsbAudioCaptureDevice(moniker) || IsVemmlastAv400Device(moniker)) {
      choice = i;
      vendorDevice = true;
      break;
    }
  }
  if (!vendorDevice && settings.flags != kCaptureSettingsNeverSaved && settings.videoDriver[0]) {
    for (int i = 0; i < m_VideoDevices.GetCount(); ++i) {
      CString text;
      m_VideoDevices.GetLBText(i, text);
      // Only the length of the saved name is compared, because the entry goes on with the device
      // kind and perhaps the open mark: a saved "Cam" matches "Cam (USB - DShow)".
      if (std::strncmp(static_cast<LPCTSTR>(text), settings.videoDriver, std::strlen(settings.videoDriver)) == 0) {
        choice = i;
        break;
      }
    }
  }
  // Setting the selection by code sends no CBN_SELCHANGE, so the handler has to be called
  // directly. It opens the device and also fills the sound list that the next step searches.
  m_VideoDevices.SetCurSel(choice);
  OnVideoDeviceSelected();

  // The device handler has selected the first sound entry. This replaces it by the sound device
  // that belongs to the chosen hardware, or by the saved one; the new selection takes effect only
  // with the call of OnAudioDeviceSelected further down.
  if (HWND audio = Item(kAudioDeviceId)) {
    const int count = static_cast<int>(::SendMessage(audio, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      const LONG_PTR data = ComboData(kAudioDeviceId, i);
      bool take = false;
      if (vendorDevice) {
        // The two special entries carry plain numbers instead of monikers, so they must be ruled
        // out before the item data is used as a pointer.
        take = data != kNoSoundRecording && data != kAudioFromVideoDevice &&
               IsUsbAudioCaptureDevice(reinterpret_cast<IMoniker*>(data));
      } else if (settings.flags != kCaptureSettingsNeverSaved && settings.audioDriver[0]) {
        char text[512] = {};
        ::SendMessage(audio, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        take = std::strncmp(text, settings.audioDriver, std::strlen(settings.audioDriver)) == 0;
      }
      if (take) {
        ::SendMessage(audio, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
        break;
      }
    }
  }

  ApplyTimeLimitSwitch();
  m_bTimedStart = false;
  SetChecked(kTimedStartId, false);
  SetChecked(kClickSoundId, (InitialSettings.flags & kClickSoundFlag) != 0);
  Enable(kTimeLimitValueId, false);
  Enable(kStartTimeId, false);
  Enable(kStopId, false);

  char grouped[64] = {};
  FormatNumberGrouped64(static_cast<int64_t>(GetDiskFreeBytes(fs::path(m_strFileName).parent_path().c_str()) /
                                             1048576),
                        grouped);
  char text[256];
  std::snprintf(text, sizeof text, GetResStringOrDefault(3252, "%s MB"), grouped);
  SetText(kFreeSpaceId, text);
  std::snprintf(text, sizeof text, GetResStringOrDefault(3253, "%s / %ld dropped"), "0", 0L);
  SetText(kFramesId, text);
  std::snprintf(text, sizeof text, GetResStringOrDefault(3250, "%s MB"), "0");
  SetText(kAudioBytesId, text);
  std::snprintf(text, sizeof text, GetResStringOrDefault(3251, "%s MB"), "0");
  SetText(kVideoBytesId, text);

  // Holding Shift while the dialog opens brings up the additional rows on synchronisation and end
  // rates; otherwise they are hidden.
  const bool shift = ::GetKeyState(VK_SHIFT) < 0;
  for (int id : {1235, kSyncDropId, 1236, kSyncInsertId, 1237, kEndRateId, 1238, kEndFrameRateId}) Show(id, shift);
  ShowRecordingTime(0);
  ShowVideoStandard();
  SetTimer(kFastTimer, 100, nullptr);
  SetTimer(kSecondTimer, 1000, nullptr);
  OnAudioDeviceSelected();

  if (singleFrame) {
    m_nQuality = CapturePictureQuality();
    // Maps the quality onto the fader in whole numbers: a quality of 10 gives 10 / 9 = 1, and 55
    // gives 460 / 9 = 51.
    if (HWND fader = Item(kQualityFaderId)) ::SendMessage(fader, TBM_SETPOS, TRUE, (m_nQuality * 10 - 90) / 9);
    FillFrameLengthCombo();
    ShowFileName();
    // The flag is set along with the box, because a check set by code does not pass through the
    // click handler that normally keeps the two equal.
    SetChecked(kClickSoundId, true);
    InitialSettings.flags |= kClickSoundFlag;
    SetChecked(kTimeLimitId, false);
    ApplyTimeLimitSwitch();
    KillTimer(kFastTimer);
    SetText(kTimeLimitId, GetResStringOrDefault(7095, "Recording interval:"));
    SetText(4509, GetResStringOrDefault(7093, "Video source:"));
    SetText(4511, GetResStringOrDefault(7094, "Save picture as:"));
    SetText(1029, GetResStringOrDefault(7092, "Picture quality"));
    SetWindowText(GetResStringOrDefault(7090, "Single-frame capture"));
    SetText(kTitleId, GetResStringOrDefault(7090, "Single-frame capture"));
  } else {
    SetText(kTitleId, GetResStringOrDefault(7091, "Video recording"));
  }
  SetRecordingUi(false);
  m_bPreviewing = false;
  StartPreview(true);
  return TRUE;
}

// --- Settings ---

void CCaptureDlg::LoadCaptureSettings() {
  // The value already in the record is passed as the default, so a key missing from the ini leaves
  // it unchanged. The frame rate is the exception: without its key it becomes 0. Everything after
  // the controller test needs an open device and is skipped while the dialog is still starting.
  CaptureDialogSettings& s = CaptureDialogSettingsRecord();
  const char* section = kCaptureDialogSection;
  CopyTextCut(s.videoDriver, sizeof s.videoDriver, static_cast<LPCTSTR>(ReadProgramIniString(section, "VideoDriver", s.videoDriver)));
  CopyTextCut(s.deviceDescription, sizeof s.deviceDescription,
              static_cast<LPCTSTR>(ReadProgramIniString("VCR", "DeviceDescription", s.deviceDescription)));
  CopyTextCut(s.audioDriver, sizeof s.audioDriver, static_cast<LPCTSTR>(ReadProgramIniString(section, "AudioDriver", s.audioDriver)));
  s.width = ReadProgramIniInt(section, "X", s.width);
  s.height = ReadProgramIniInt(section, "Y", s.height);
  s.frameSeconds = std::atof(static_cast<LPCTSTR>(ReadProgramIniString(section, "FRAMERATE", "")));
  s.quality = ReadProgramIniInt(section, "QUALITY", s.quality);
  s.timeLimit = ReadProgramIniInt(section, "TIMELIMIT", s.timeLimit);
  s.flags = static_cast<uint32_t>(ReadProgramIniInt(section, "FLAGS", static_cast<int>(s.flags)));
  m_nVideoInput = ReadProgramIniInt(section, "VideoInput", 2);
  m_nAudioInput = ReadProgramIniInt(section, "AudioInput", 4097);
  const int jitter = ReadProgramIniInt(section, "JitterCorrection", 3);
  if (!m_pController) return;
  m_pController->SetJitterCorrection(jitter);
  const LONG country = ReadProgramIniInt(section, "TunerCountryCode", 49);
  const LONG space = ReadProgramIniInt(section, "TunerTuningSpace", 0);
  const LONG input = ReadProgramIniInt(section, "TunerInputType", 1);
  const LONG channel = ReadProgramIniInt(section, "TunerChannel", 0);
  // Zero means that nothing is stored, and the device then keeps its own setting. With an ini that
  // has no tuner keys only the country and the input type are passed on, as their defaults are not
  // zero.
  if (country) m_pController->SetCountryCode(country);
  if (space) m_pController->SetTuningSpace(space);
  if (input) m_pController->SetTunerInputType(input);
  if (channel) m_pController->SetChannel(channel);
  // Leaves the controller stopped and without a preview graph, with both flags cleared to match.
  // Whoever loads the settings has to start the preview again afterwards.
  m_pController->Stop();
  m_pController->TearDownPreviewGraph();
  m_bPreviewing = m_bRecording = false;
}

// Writes the shared record, then what the open controller reports. Inputs of 0 are left out, so an
// unknown input does not replace the stored one.
void CCaptureDlg::SaveCaptureSettings() {
  const CaptureDialogSettings& s = CaptureDialogSettingsRecord();
  const char* section = kCaptureDialogSection;
  WriteProgramIniString(section, "VideoDriver", s.videoDriver);
  WriteProgramIniString("VCR", "DeviceDescription", s.deviceDescription);
  WriteProgramIniString(section, "AudioDriver", s.audioDriver);
  WriteProgramIniInt(section, "X", s.width);
  WriteProgramIniInt(section, "Y", s.height);
  char rate[64];
  // Ten decimals are more than the 100 ns step of the frame time needs, so nothing is lost in the
  // text: 333667 units become "0.0333667000".
  std::snprintf(rate, sizeof rate, "%2.10f", s.frameSeconds);
  WriteProgramIniString(section, "FRAMERATE", rate);
  WriteProgramIniInt(section, "QUALITY", s.quality);
  WriteProgramIniInt(section, "TIMELIMIT", s.timeLimit);
  WriteProgramIniInt(section, "FLAGS", static_cast<int>(s.flags));
  WriteProgramIniInt(section, "AnalogVideoStandard", m_pController ? m_pController->GetVideoStandard() : 0);
  if (m_nVideoInput) WriteProgramIniInt(section, "VideoInput", m_nVideoInput);
  if (m_nAudioInput) WriteProgramIniInt(section, "AudioInput", m_nAudioInput);
  if (!m_pController) return;
  WriteProgramIniInt(section, "JitterCorrection", m_pController->GetJitterCorrection());
  LONG channel = 0;
  // A device without a tuner, or without a tuned channel, ends here. The tuner keys saved for
  // another device then stay in the ini as they are.
  if (FAILED(m_pController->GetChannel(&channel)) || channel == 0) return;
  LONG country = 0, space = 0, input = 0;
  m_pController->GetCountryCode(&country);
  m_pController->GetTuningSpace(&space);
  m_pController->GetTunerInputType(&input);
  WriteProgramIniInt(section, "TunerChannel", channel);
  WriteProgramIniInt(section, "TunerCountryCode", country);
  WriteProgramIniInt(section, "TunerTuningSpace", space);
  WriteProgramIniInt(section, "TunerInputType", input);
}

// Takes the settings from the controls and the last stored output format and writes them to the
// ini. The flags are built anew from the three boxes and not merged with the old value, so the
// mark for never saved settings does not reach the ini. Text() needs the controls, hence the base
// class, which closes the dialog, comes last.
void CCaptureDlg::OnOK() {
  CaptureDialogSettings& s = CaptureDialogSettingsRecord();
  s.flags = (Checked(kCaptureSoundId) ? kCaptureSettingSound : 0) |
            (Checked(kSoundPreviewId) ? kCaptureSettingSoundPreview : 0) |
            (Checked(kVideoPreviewId) ? kCaptureSettingVideoPreview : 0);
  s.width = m_OutputFormat.bmiHeader.biWidth;
  s.height = m_OutputFormat.bmiHeader.biHeight;
  s.frameSeconds = static_cast<double>(m_OutputFormat.AvgTimePerFrame) * 0.0000001;
  s.quality = m_nQuality;
  CopyTextCut(s.videoDriver, 260, Text(kVideoDeviceId).c_str());
  CopyTextCut(s.audioDriver, 260, Text(kAudioDeviceId).c_str());
  SaveCaptureSettings();
  CJXPirv_BeautyDialog::OnOK();
}

// Ends a running recording before the window goes. The settings are not written to the ini on this
// way out.
void CCaptureDlg::OnCancel() {
  if (m_bRecording) StopRecording();
  CJXPirv_BeautyDialog::OnCancel();
}

// --- File name and folder ---

void CCaptureDlg::ShowFileName() {
  // The path is copied before the controls are set. Setting the text of an edit control raises
  // EN_CHANGE, and OnFileNameChanged then rewrites m_strFileName while this method is still at
  // work; the copy keeps the name and folder shown here from changing midway.
  const fs::path path(m_strFileName);
  for (int id : {kFileNameId, kFileNameId2})
    if (HWND item = Item(id)) ::SetWindowText(item, path.stem().c_str());
  if (HWND folder = Item(kFolderId)) {
    CString shown = path.parent_path().c_str();
    FitPathToWindow(folder, shown, 4);
    ::SetWindowText(folder, static_cast<LPCTSTR>(shown));
  }
}

void CCaptureDlg::OnFileNameChanged(int id) {
  if (HWND folder = Item(kFolderId)) {
    CString shown = fs::path(m_strFileName).parent_path().c_str();
    FitPathToWindow(folder, shown, 4);
    ::SetWindowText(folder, static_cast<LPCTSTR>(shown));
  }
  if (!Item(id)) return;
  // Only the name is the user's: the folder stays the dialog's.
  const std::string typed = fs::path(Text(id)).filename().string();
  // filename() drops whatever precedes the last slash: typing "../other/Clip" keeps the folder and
  // gives the name "Clip".
  m_strFileName = (fs::path(m_strFileName).parent_path() / typed).string();
}

// The folder is written only when the user confirms the choice. The file name moves to the new
// folder as it is, without a new search for a free number.
void CCaptureDlg::OnBrowseFolder() {
  char folder[MAX_PATH] = {};
  std::snprintf(folder, sizeof folder, "%s", fs::path(m_strFileName).parent_path().c_str());
  if (!capturesettings::ChooseFolder(this, GetResStringOrDefault(3271, "Record path"), folder)) return;
  m_strFileName = (fs::path(folder) / fs::path(m_strFileName).filename()).string();
  ShowFileName();
}

// --- Commands ---

BOOL CCaptureDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == CBN_SELCHANGE) {
    switch (id) {
      case kVideoDeviceId: OnVideoDeviceSelected(); return TRUE;
      case kAudioDeviceId: OnAudioDeviceSelected(); return TRUE;
      case kPresetId: OnPresetChanged(); return TRUE;
      default: return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
    }
  }
  if (code == EN_CHANGE && (id == kFileNameId || id == kFileNameId2)) {
    OnFileNameChanged(id);
    return TRUE;
  }
  // The time limit is handed over when its field loses the focus, not on each keystroke, so
  // half-typed numbers are not used.
  if (code == EN_KILLFOCUS && id == kTimeLimitValueId) {
    HandOverTimeLimit();
    return TRUE;
  }
  if (code != BN_CLICKED) return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
  switch (id) {
    case kBrowseId: OnBrowseFolder(); return TRUE;
    case kConfigurationId: OnConfiguration(); return TRUE;
    case kAdvancedId: OnAdvanced(); return TRUE;
    case kEditAfterId: OnEditingAfterRecording(); return TRUE;
    case kTunerSettingsId: OnTunerSettings(); return TRUE;
    case kNextInputId: OnNextInput(); return TRUE;
    case kPreviousInputId: OnPreviousInput(); return TRUE;
    case kRecordId: StartRecording(); return TRUE;
    case kStopId: StopRecording(); return TRUE;
    case kTimedStartId: OnTimedStartToggle(); return TRUE;
    case kTimeLimitId: ApplyTimeLimitSwitch(); return TRUE;
    case kSnapshotId: OnSnapshot(); return TRUE;
    case kSingleStartId:
    case kSingleStopId: OnSingleFrameStartStop(); return TRUE;
    case kVolumeMixId: OnVolumeMix(); return TRUE;
    // Posted and not sent, so this command is finished before the window is closed.
    case kCloseId: PostMessage(WM_CLOSE, 0, 0); return TRUE;
    case kClickSoundId:
      if (Checked(kClickSoundId))
        InitialSettings.flags |= kClickSoundFlag;
      else
        InitialSettings.flags &= ~kClickSoundFlag;
      return TRUE;
    // The sound preview depends on the video preview: switching the picture off takes down the
    // whole graph and disables the sound box and the snapshot button with it. Both flags are
    // cleared because no graph is left that they could describe.
    case kVideoPreviewId:
      if (Checked(kVideoPreviewId)) {
        Enable(kSoundPreviewId, true);
        StartPreview(true);
      } else if (m_pController) {
        m_pController->Stop();
        m_pController->TearDownPreviewGraph();
        m_bPreviewing = m_bRecording = false;
        Enable(kSoundPreviewId, false);
        Enable(kSnapshotId, false);
      }
      return TRUE;
    case kSoundPreviewId:
      // The running graph is taken down and built anew for a change of the sound preview. With the
      // video preview off there is no graph, and the box merely keeps its state for the next
      // start.
      if (Checked(kVideoPreviewId) && m_pController) {
              m_pController->Stop();
        m_pController->TearDownPreviewGraph();
        m_bPreviewing = m_bRecording = false;
        StartPreview(true);
      }
      return TRUE;
    default: return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
  }
}

LRESULT CCaptureDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The graph's events are handled and the message still goes on to the base class. The failure
  // posted by SetMode ends here instead, with true passed to StopRecording to tell it from a
  // normal stop.
  if (message == WM_JX_GRAPHNOTIFY) {
    OnDeviceEvent();
  } else if (message == WM_JX_CAPTUREERROR && wParam == kControllerFailureNotice) {
    StopRecording(true);
    return 0;
  } else if (message == WM_HSCROLL && reinterpret_cast<HWND>(lParam) == Item(kQualityFaderId)) {
    // The position is asked from the fader, since WM_HSCROLL carries it only for some scroll
    // codes. The end of a drag goes to the mouse handler, all moves before it to the value
    // handler.
    const int position = static_cast<int>(::SendMessage(Item(kQualityFaderId), TBM_GETPOS, 0, 0));
    if (LOWORD(wParam) == TB_ENDTRACK)
      OnFaderMouseButton(nullptr, 0, kQualityFaderId);
    else
      OnFaderValueChanged(nullptr, position, 1);
    return 0;
  } else if (message == WM_PAINT) {
    // The base class paints first. The picture goes on top through a window DC of its own, so it
    // would be covered if the order were turned round.
    const LRESULT painted = CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
    PaintPreview();
    return painted;
  }
  return CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
}

// The preview's picture is drawn by the dialog itself in the preview area
// (the area's own control is hidden, since a child would cover it): black
// where the preview's video mode has no picture.
void CCaptureDlg::PaintPreview() {
  RECT preview{};
  if (!GetSafeHwnd() || !PreviewRect(&preview)) return;
  HDC dc = ::GetDC(GetSafeHwnd());
  if (!dc) return;
  ::FillRect(dc, &preview, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  PresentVideoWindow(GetSafeHwnd(), dc);
  ::ReleaseDC(GetSafeHwnd(), dc);
}

void CCaptureDlg::OnVolumeMix() { OpenSoundMixer(); }

// --- Devices ---

void CCaptureDlg::FillDeviceCombo(bool audio) {
  if (audio) {
    // The wrapper only borrows the control. Without Detach its destructor would destroy the window
    // of the combo box.
    CComboBox list;
    if (HWND window = Item(kAudioDeviceId)) {
      list.Attach(window);
      FillAudioDeviceList(&list, m_pController, m_pVideoMoniker);
      list.Detach();
    }
    return;
  }
  if (!m_VideoDevices.GetSafeHwnd()) m_VideoDevices.SubclassDlgItem(kVideoDeviceId, this);
  FillVideoDeviceList(&m_VideoDevices, CLSID_VideoInputDeviceCategory, m_pController, false);
  // For this one command the IEEE 1394 devices are added behind the others in the same list.
  if (m_nCallerCommand == 34175) FillVideoDeviceList(&m_VideoDevices, CLSID_VideoInputDeviceCategory, m_pController, true);
}

// Expects that no controller is held, since m_pController is overwritten; callers run
// ReleaseController first. The callback is registered before Initialize, so reports made while the
// device opens already arrive. On failure the controller is shut down and released and
// m_pController is null again; a null moniker gives E_FAIL. The moniker is kept without a
// reference: it belongs to the list entry.
HRESULT CCaptureDlg::OpenDevice(IMoniker* moniker) {
  CDirectShowController* controller = moniker ? CreateCaptureController(moniker, 0) : nullptr;
  HRESULT hr = E_FAIL;
  if (controller) {
    controller->AddRef();
    m_pController = controller;
    CaptureStatusRegistration status{};
    status.size = sizeof status;
    status.mode = static_cast<DWORD>(m_nCallerCommand);
    status.callback = static_cast<IJXUserInterfaceCallback*>(this);
    controller->SetStatusCallback(&status);
    JXVideoDevice device{};
    device.size = kJXVideoDeviceSize;
    device.kind = GetCaptureDeviceFlags(moniker);
    device.moniker = moniker;
    std::snprintf(device.name, sizeof device.name, "%s", GetMonikerFriendlyName(moniker).c_str());
    hr = controller->Initialize(&device);
  }
  if (!controller || FAILED(hr)) {
    if (controller) controller->Shutdown();
    ReleaseController();
    return hr;
  }
  m_pVideoMoniker = moniker;
  g_activeController = m_pController;
  return hr;
}

// May be called repeatedly, as it returns when nothing is held. The graph goes before Shutdown,
// and which of the two is taken down depends on whether a recording runs. The callback is removed
// before the reference is given up, so a controller that others still hold cannot call into a
// closed dialog. The global pointer is cleared only if it means this controller.
void CCaptureDlg::ReleaseController() {
  if (!m_pController) return;
  m_pController->Stop();
  if (m_pController->IsRecording())
    m_pController->TearDownRecordGraph();
  else
    m_pController->TearDownPreviewGraph();
  m_pController->Shutdown();
  m_pController->SetStatusCallback(static_cast<IJXUserInterfaceCallback*>(nullptr));
  m_pController->Release();
  if (g_activeController == m_pController) g_activeController = nullptr;
  m_pController = nullptr;
}

// Null while no device is open. The pointer comes without a reference and is good only until the
// dialog releases its controller.
CDirectShowController* ActiveCaptureController() { return g_activeController; }

// In contrast to ActiveCaptureController, the result carries a reference that the caller must
// release. It is null without an open device or without an exporter.
IJXVideoExport* GetActiveCaptureExport() {
  IJXVideoExport* exporter = g_activeController ? g_activeController->RecordExporter() : nullptr;
  if (exporter) exporter->AddRef();
  return exporter;
}

bool CCaptureDlg::IsUsbAudioVideoDevice() const {
  return m_pController && m_pVideoMoniker && IsUsbAudioCaptureDevice(m_pVideoMoniker);
}

// The rectangle is in client coordinates. Without the area control it is still filled, with a
// place of 360 by 288 pixels, and the answer is false: OnVideoDeviceSelected uses that rectangle
// all the same, while painting and erasing skip it.
bool CCaptureDlg::PreviewRect(RECT* rect) {
  HWND area = Item(kPreviewAreaId);
  if (!area) {
    TraceLog("Dialog Element 'ID_VIDEO_PREVIEW' nicht gefunden!\n");
    RECT client{};
    ::GetClientRect(GetSafeHwnd(), &client);
    *rect = RECT{client.left + 200, client.top + 20, client.left + 560, client.top + 308};
    return false;
  }
  ::GetWindowRect(area, rect);
  ScreenToClient(rect);
  return true;
}

void CCaptureDlg::ShowDiskUseRow() {
  int32_t percent = 0, count = 0;
  const bool readable = m_pController && m_pController->GetJxvDiskUse(&percent, &count) != E_FAIL;
  Show(kDiskUseId, readable);
}

// Switches to the device selected in the list: closes the old one, opens the new one, rebuilds
// both lists, loads the stored settings into the controller, connects sound and inputs, then fills
// the presets and starts the preview. The order matters, because the settings need the open
// controller and set the two inputs that are selected after them.
void CCaptureDlg::OnVideoDeviceSelected() {
  if (m_pController) {
    m_pController->Stop();
    m_pController->TearDownPreviewGraph();
    m_pController->Shutdown();
  }
  for (int id : {kVideoPreviewId, kCaptureSoundId}) {
    SetChecked(id, false);
    Enable(id, false);
  }
  m_bPreviewing = m_bRecording = false;
  const int selected = m_VideoDevices.GetSafeHwnd() ? m_VideoDevices.GetCurSel() : CB_ERR;
  const LONG_PTR data = selected >= 0 ? static_cast<LONG_PTR>(m_VideoDevices.GetItemData(selected)) : -1;
  HRESULT hr = S_OK;
  if (selected >= 0 && data != -1) {
    ReleaseController();
    hr = OpenDevice(reinterpret_cast<IMoniker*>(data));
  }
  if (!m_pController || FAILED(hr)) {
    // A Win32 error wrapped in an HRESULT has 0x8007 in its upper half and the error number in the
    // lower: 0x8007140B gives 5131. E_FAIL, 0x80004005, does not pass the test and leads to the
    // general message.
    const int message = static_cast<int>(static_cast<uint32_t>(hr) & 0xFFFF);
    const bool facility = (static_cast<uint32_t>(hr) & 0xFFFF0000u) == 0x80070000u;
    if (facility && message == 5131) {
      ShowMessage(GetResStringOrDefault(5131, "This device is not supported!"));
    } else if (facility && IsDeviceFunctionWarning(message)) {
      // The warning is held back only while the TV recorder reports a recording in progress. If no
      // such service is registered, it is shown.
      if (!CaptureTvServiceSlot().Get().recorderHoldsRecording || !CaptureTvServiceSlot().Get().recorderHoldsRecording())
        ShowDeviceFunctionWarning(message);
    } else {
      ShowMessage(GetResStringOrDefault(3258, "Could not connect to selected device"));
    }
    return;
  }
  IMoniker* moniker = m_pVideoMoniker;
  const std::string friendly = GetMonikerFriendlyName(moniker);
  m_pController->SetDeviceName(friendly);
  m_pController->ReadDriverInfo(GetCaptureDeviceInstance(moniker));
  CaptureDialogSettings& settings = CaptureDialogSettingsRecord();
  CopyTextCut(settings.videoDriver, sizeof settings.videoDriver, friendly.c_str());
  CopyTextCut(settings.deviceDescription, sizeof settings.deviceDescription, GetMonikerDisplayName(moniker).c_str());
  RECT preview{};
  PreviewRect(&preview);
  m_pController->SetVideoWindow(GetSafeHwnd(), &preview);
  Enable(kVideoPreviewId, true);
  SetChecked(kVideoPreviewId, true);

  // The lists again, now with the open device marked. The entries' monikers
  // go with the old list: the open one is held again by its new entry.
  m_pVideoMoniker = nullptr;
  // This reference keeps the moniker alive while the old entries give up theirs. It is returned
  // once m_pVideoMoniker points at the new entry's moniker, which the list owns. The same index is
  // used for the new entry, which relies on the devices being listed in the same order.
  moniker->AddRef();
  ReleaseDeviceListData(&m_VideoDevices);
  m_VideoDevices.ResetContent();
  m_pVideoMoniker = moniker;
  FillDeviceCombo(false);
  m_VideoDevices.SetCurSel(selected);
  const LONG_PTR reopened = selected >= 0 ? static_cast<LONG_PTR>(m_VideoDevices.GetItemData(selected)) : -1;
  m_pVideoMoniker = reopened != -1 ? reinterpret_cast<IMoniker*>(reopened) : nullptr;
  moniker->Release();
  if (HWND audio = Item(kAudioDeviceId)) {
    CComboBox list;
    list.Attach(audio);
    ReleaseDeviceListData(&list);
    list.ResetContent();
    list.Detach();
    FillDeviceCombo(true);
    ::SendMessage(audio, CB_SETCURSEL, 0, 0);
    // This member can hold the number for the video device's own sound in place of a pointer, and
    // 0 for no recording. It may be tested against null and handed to SetAudioDevice, but must not
    // be used as a moniker without ruling out that number.
    m_pAudioMoniker = reinterpret_cast<IMoniker*>(ComboData(kAudioDeviceId, 0));
  }

  LoadCaptureSettings();
  AccountUsage(true, false);
  HRESULT audioResult = S_OK;
  if (m_pAudioMoniker) {
    audioResult = m_pController->SetAudioDevice(m_pAudioMoniker);
    for (int id : {kCaptureSoundId, kSoundPreviewId}) {
      Enable(id, true);
      SetChecked(id, true);
    }
    m_pController->SelectAudioInput(m_nAudioInput);
  }
  m_pController->SelectVideoInput(m_nVideoInput, 0);
  ShowInput();
  ShowInputControls();
  if (FAILED(audioResult)) {
    ShowMessage(GetResStringOrDefault(3258, "Could not connect to selected device"));
    m_pController->Stop();
    m_pController->TearDownPreviewGraph();
    m_pController->Shutdown();
    return;
  }
  FillPresetCombo();
  ShowDiskUseRow();
  m_bPreviewing = false;
  // For this kind of device a failed preview is reported back instead of being handled in
  // StartPreview, and RetryFormat lets the user choose. The default preset is noted first, so
  // there is a preset to return to even when the very first start fails.
  if (IsUsbAudioVideoDevice()) {
    int32_t preset = -1;
    m_pController->GetDefaultPreset(&preset);
    m_nLastGoodPreset = preset;
    if (FAILED(StartPreview(false)))
      RetryFormat();
    else
      m_nLastGoodPreset = m_Presets.GetCurSel();
  } else {
    StartPreview(true);
  }
  ShowVideoStandard();
}

// Three NTSC variants are recognised; each other standard that a device names, SECAM included, is
// shown as PAL.
void CCaptureDlg::ShowVideoStandard() {
  // The device's own standard is the one its pictures come in; a device
  // that names none records in the program's.
  const LONG standard = m_pController ? m_pController->GetVideoStandard() : 0;
  const bool ntsc = standard != 0 ? (standard & (AnalogVideo_NTSC_M | AnalogVideo_NTSC_M_J | AnalogVideo_NTSC_433)) != 0
                                  : ProgramVideoStandardIsNtsc();
  SetText(kVideoStandardId, ntsc ? GetResStringOrDefault(3653, "NTSC") : GetResStringOrDefault(3652, "PAL"));
}

// Connects the selected sound source and restarts the preview. "No Recording" has 0 as item data,
// so the member becomes null, the controller gets no sound device, and both sound boxes stay
// cleared and disabled. With a source they are enabled and checked. An entry that cannot be read
// leaves the former source in use.
void CCaptureDlg::OnAudioDeviceSelected() {
  if (m_pController) {
    m_pController->Stop();
    m_pController->TearDownPreviewGraph();
  }
  for (int id : {kCaptureSoundId, kSoundPreviewId}) {
    SetChecked(id, false);
    Enable(id, false);
  }
  m_bPreviewing = m_bRecording = false;
  const int selected = ComboSelection(kAudioDeviceId);
  const LONG_PTR data = ComboData(kAudioDeviceId, selected);
  if (selected >= 0 && data != -1) m_pAudioMoniker = reinterpret_cast<IMoniker*>(data);
  if (m_pAudioMoniker && m_pController) {
    const HRESULT hr = m_pController->SetAudioDevice(m_pAudioMoniker);
    for (int id : {kCaptureSoundId, kSoundPreviewId}) {
      Enable(id, true);
      SetChecked(id, true);
    }
    m_pController->SelectAudioInput(m_nAudioInput);
    if (FAILED(hr)) {
      ShowMessage(GetResStringOrDefault(3258, "Could not connect to selected device"));
      m_pController->Stop();
      m_pController->TearDownPreviewGraph();
      m_pController->Shutdown();
    }
  } else if (m_pController) {
    m_pController->SetAudioDevice(nullptr);
  }
  ShowDiskUseRow();
  StartPreview(true);
}

// --- Presets ---

void CCaptureDlg::FillPresetCombo() {
  if (!Item(kPresetId)) return;
  if (!m_Presets.GetSafeHwnd()) m_Presets.SubclassDlgItem(kPresetId, this);
  m_Presets.ResetContent();
  if (m_pController) {
    m_pController->BuildPresetTable(TRUE);
    int32_t count = 0;
    m_pController->GetPresetCount(&count);
    for (int32_t i = 0; i < count; ++i) {
      std::string name;
      m_pController->GetPresetName(i, &name);
      const int index = m_Presets.AddString(name.c_str());
      // The preset number is kept as item data, because the place in the list need not equal it
      // when the combo box sorts its entries.
      if (index >= 0) m_Presets.SetItemData(index, static_cast<DWORD_PTR>(i));
    }
    int32_t current = -1;
    m_pController->GetCurrentPreset(&current);
    if (current < 0) m_pController->GetDefaultPreset(&current);
    for (int i = 0; i < m_Presets.GetCount(); ++i)
      if (static_cast<int32_t>(m_Presets.GetItemData(i)) == current) m_Presets.SetCurSel(i);
  }
  // The selection made above raises no notification, so the preset is applied by this call, which
  // also starts the preview.
  OnPresetChanged();
  StoreOutputFormat();
  SelectCurrentPreset();
}

// Takes the preview down, applies the chosen preset and then reads format and selection back from
// the controller, so the dialog shows what the device really accepted. A preset that cannot be
// applied clears the selection. For a USB audio/video device the user is asked after a failed
// start, unless no working preset has been noted yet (-1).
void CCaptureDlg::OnPresetChanged() {
  if (!m_pController) return;
  {
      m_pController->Stop();
    m_pController->TearDownPreviewGraph();
    m_bPreviewing = m_bRecording = false;
    const int selected = m_Presets.GetSafeHwnd() ? m_Presets.GetCurSel() : CB_ERR;
    if (selected >= 0 &&
        FAILED(m_pController->SelectPresetAndApply(static_cast<int32_t>(m_Presets.GetItemData(selected)))))
      m_Presets.SetCurSel(-1);
    StoreOutputFormat();
    SelectCurrentPreset();
    GUID subtype = GUID_NULL;
    m_pController->GetRecordSubtype(&subtype);
    ShowFormatCaptions(&subtype);
  }
  if (IsUsbAudioVideoDevice()) {
    if (FAILED(StartPreview(false))) {
      if (m_nLastGoodPreset != -1) RetryFormat();
    } else {
      m_nLastGoodPreset = m_Presets.GetCurSel();
    }
  } else {
    StartPreview(true);
  }
}

// Makes the list follow the controller and not the reverse: a current preset that has no entry
// leaves the list without a selection.
void CCaptureDlg::SelectCurrentPreset() {
  if (!m_pController) {
    if (m_Presets.GetSafeHwnd()) m_Presets.SetCurSel(-1);
    Enable(kConfigurationId, false);
    return;
  }
  Enable(kConfigurationId, m_pController->QueryExporterSettingsState() == 0);
  int32_t current = -1;
  m_pController->GetCurrentPreset(&current);
  int found = -1;
  if (m_Presets.GetSafeHwnd())
    for (int i = 0; i < m_Presets.GetCount() && found < 0; ++i)
      if (static_cast<int32_t>(m_Presets.GetItemData(i)) == current) found = i;
  if (m_Presets.GetSafeHwnd()) m_Presets.SetCurSel(found);
  if (found >= 0) m_pController->SelectPreset(current);
  ShowPresetInfo();
}

void CCaptureDlg::ShowPresetInfo() {
  if (!m_pController) return;
  VideoStreamInfo info{};
  info.vsi_Size = sizeof info;
  info.vsi_Mask = 0xFFFFFFFFu;
  if (SUCCEEDED(m_pController->GetExportInfo(&info)))
    SetText(kPresetInfoId, info.vsi_Name);
  else
    SetText(kPresetInfoId, "");
}

// The header is copied by value before the format is freed, and the record starts zeroed, so
// freeing it after a failed query is possible too. In that case m_OutputFormat keeps its former
// content, which OnOK would save.
void CCaptureDlg::StoreOutputFormat() {
  if (!m_pController) return;
  CaptureFormat format{};
  if (m_pController->GetCaptureFormat(&format, kCapturePin)) m_OutputFormat = format.header;
  CDirectShowController::FreeCaptureFormat(&format);
}

// Offers two ways out of a format that gives no preview. The first switches the video standard and
// tries again; if it is declined or fails, the second question offers to keep the format without a
// preview. Declining that as well brings back the last working preset.
void CCaptureDlg::RetryFormat() {
  if (!m_pController) return;
  if (AskTwoChoices(GetResStringOrDefault(7384, "The selected capture format is not compatible\nwith the selected "
                                                "capture device.\n\nShould the program try to adjust this to suit "
                                                "the capture device?"),
                    1638, 1940) == 1) {
    const LONG standard = m_pController->GetVideoStandard();
    // Toggles between NTSC-M (1) and PAL-B (16): 1 becomes 16, and every other value, also 0 for
    // no standard, becomes 1.
    m_pController->SetVideoStandard(standard == 1 ? 16 : 1);
    ShowVideoStandard();
    m_bPreviewing = false;
    if (SUCCEEDED(StartPreview(false))) {
      m_nLastGoodPreset = m_Presets.GetCurSel();
      return;
    }
  }
  if (AskTwoChoices(GetResStringOrDefault(7383, "The selected capture format is not compatible\nwith the selected "
                                                "capture device.\n\nDo you still want to use this capture format?"),
                    1638, 1940) == 1) {
    // A format the user insists on counts as good from now on, so a later failure returns to it.
    m_nLastGoodPreset = m_Presets.GetCurSel();
    return;
  }
  {
    m_Presets.SetCurSel(m_nLastGoodPreset);
    const int selected = m_Presets.GetCurSel();
    if (selected < 0 ||
        FAILED(m_pController->SelectPresetAndApply(static_cast<int32_t>(m_Presets.GetItemData(selected)))))
      m_Presets.SetCurSel(-1);
    StoreOutputFormat();
    SelectCurrentPreset();
    GUID subtype = GUID_NULL;
    m_pController->GetRecordSubtype(&subtype);
    ShowFormatCaptions(&subtype);
  }
  m_bPreviewing = false;
  StartPreview(true);
}

// --- Inputs and the tuner ---

void CCaptureDlg::ShowInput() {
  if (!m_pController) return;
  // Type 1 is the tuner and shows its channel, for example "TV 12"; types 2 and 3 show the
  // composite and S-VHS names, and another type leaves the field empty.
  const LONG type = m_pController->GetCurrentVideoInputType();
  char text[64] = {};
  if (type == 1) {
    LONG channel = 0;
    m_pController->GetChannel(&channel);
    std::snprintf(text, sizeof text, "%s %ld", GetResStringOrDefault(2774, "TV"), static_cast<long>(channel));
  } else if (type == 2) {
    std::snprintf(text, sizeof text, "%s", GetResStringOrDefault(2772, "Comp"));
  } else if (type == 3) {
    std::snprintf(text, sizeof text, "%s", GetResStringOrDefault(2773, "S-VHS"));
  }
  // The members take over what the controller really uses, which can differ from the input asked
  // for. SaveCaptureSettings writes these values.
  m_nVideoInput = type;
  m_nAudioInput = m_pController->GetCurrentAudioInputType(m_nAudioInput);
  SetText(kInputId, text);
}

void CCaptureDlg::ShowInputControls() {
  if (!m_pController) return;
  // The flags are brought up to date before they are read, as they depend on the open device. The
  // input row then appears for digital TV, or for a device with a crossbar that is not driven
  // through Video for Windows.
  m_pController->UpdatePropertyPageFlags();
  const DWORD dialogs = m_pController->PropertyPageFlags();
  const bool show =
      m_pController->IsDigitalTvController() || ((dialogs & kPagesCrossbar) && !m_pController->IsVfwDevice());
  for (int id : {kTunerSettingsId, kNextInputId, kPreviousInputId, kInputId, kInputLabelId, 5078}) Show(id, show);
}

void CCaptureDlg::OnNextInput() {
  if (!m_pController) return;
  m_pController->NextInputOrChannel();
  ShowInput();
}

void CCaptureDlg::OnPreviousInput() {
  if (!m_pController) return;
  m_pController->PreviousInputOrChannel();
  ShowInput();
}

void CCaptureDlg::OnTunerSettings() {
  if (!m_pController) return;
  m_pController->ShowTunerPage(GetSafeHwnd());
  ShowInput();
}

// --- Device and preset dialogs ---

void CCaptureDlg::OnConfiguration() {
  if (!m_pController) return;
  // For this device no settings dialog is opened; its current format is merely read back. The
  // steps after it are the same for both cases.
  if (m_pVideoMoniker && IsVemmlastAv400Device(m_pVideoMoniker)) {
    StoreOutputFormat();
  } else {
    m_pController->ShowExportSettingsDialog(GetSafeHwnd());
  }
  SelectCurrentPreset();
  m_bPreviewing = false;
  StartPreview(true);
  m_nTimeLimitChanges = 0;
  HandOverTimeLimit();
}

void CCaptureDlg::OnAdvanced() {
  if (!m_pController) return;
  CCaptureAdv advanced(CCaptureAdv::IDD, this);
  advanced.m_pController = m_pController;
  advanced.DoModal();
  // Done whatever way the dialog was closed, since it works directly on this dialog's controller
  // and may have changed it. The format is adopted first, because the preset table, the inputs and
  // the preview built below depend on it.
  m_pController->AdoptCaptureFormat(m_pController->CurrentCaptureFormat());
  StoreOutputFormat();
  FillPresetCombo();
  m_nVideoInput = m_pController->GetCurrentVideoInputType();
  m_nAudioInput = m_pController->GetCurrentAudioInputType(m_nAudioInput);
  ShowInput();
  ShowDiskUseRow();
  m_bPreviewing = m_bRecording = false;
  StartPreview(true);
}

void CCaptureDlg::OnEditingAfterRecording() {
  CCaptureOptions options(kCaptureOptionsAnalog, this);
  options.m_bBurnImmediately = m_bBurnAfterRecording;
  options.m_nBurnHintCount = m_nBurnHintCount;
  // The options work on copies, so leaving them with Cancel changes nothing here.
  if (options.DoModal() == IDOK) {
    m_bBurnAfterRecording = options.m_bBurnImmediately;
    m_nBurnHintCount = options.m_nBurnHintCount;
  }
}

void CCaptureDlg::OnDeviceEvent() {
  // Only the answer 1 means that the device is gone; all other events need nothing more from the
  // dialog.
  if (!m_pController || m_pController->HandleMediaEvents() != 1) return;
  ShowMessage(GetResStringOrDefault(3330, "There is no capture device.\nPlease check the connection!"));
  StopRecording();
  SetRecordingUi(false);
  if (m_VideoDevices.GetSafeHwnd()) {
    const int selected = m_VideoDevices.GetCurSel();
    // The monikers are released with the old entries, so m_pVideoMoniker has to be cleared before
    // the list is filled again. The former index is kept if the shorter list still has it,
    // otherwise the first device is opened: with index 2 and two devices left, the choice is 0.
    ReleaseDeviceListData(&m_VideoDevices);
    m_VideoDevices.ResetContent();
    ReleaseController();
    m_pVideoMoniker = nullptr;
    FillDeviceCombo(false);
    m_VideoDevices.SetCurSel(selected >= 0 && selected < m_VideoDevices.GetCount() ? selected : 0);
    OnVideoDeviceSelected();
    StoreOutputFormat();
    SelectCurrentPreset();
  }
  StartPreview(true);
}

// --- Closing ---

void CCaptureDlg::OnDestroy() {
  // Everything that needs the controls comes before the base class call: the device names are read
  // and the monikers in both lists released while the windows still exist. A recording is stopped
  // while its controller is there, and only then is the controller released. The moniker members
  // held no references of their own and are simply cleared.
  AccountUsage(true, false);
  if (m_pController) {
    CaptureDialogSettings& settings = CaptureDialogSettingsRecord();
    CopyTextCut(settings.videoDriver, sizeof settings.videoDriver, Text(kVideoDeviceId).c_str());
    CopyTextCut(settings.audioDriver, sizeof settings.audioDriver, Text(kAudioDeviceId).c_str());
    SetProgramFolder(kFolderCapture, shell::GetActiveProjekt(), fs::path(m_strFileName).parent_path().c_str());
  }
  if (m_bRecording && m_nMode != kCaptureModeSingleFrame) StopRecording();
  ReleaseController();
  if (m_VideoDevices.GetSafeHwnd()) ReleaseDeviceListData(&m_VideoDevices);
  if (HWND audio = Item(kAudioDeviceId)) {
    CComboBox list;
    list.Attach(audio);
    ReleaseDeviceListData(&list);
    list.Detach();
  }
  m_pVideoMoniker = nullptr;
  m_pAudioMoniker = nullptr;
  KillTimer(kFastTimer);
  KillTimer(kSecondTimer);
  KillTimer(kIntervalTimer);
  // Comes after the interval timer is stopped, so no further picture can be started by it.
  if (m_nMode == kCaptureModeSingleFrame) FinishIntervalPicture();
  CJXPirv_BeautyDialog::OnDestroy();
}

BOOL CCaptureDlg::OnEraseBkgnd(CDC* pDC) {
  RECT preview{};
  // Leaves the preview out of the background, which would otherwise flash over the picture at each
  // erase. PaintPreview fills that area completely, so nothing stale stays there.
  if (pDC && PreviewRect(&preview)) pDC->ExcludeClipRect(&preview);
  return CJXPirv_BeautyDialog::OnEraseBkgnd(pDC);
}

// --- The runner's entry ---

INT_PTR RunCaptureDialog(int mode, ProjektInfo* movie, int32_t callerCommand, std::vector<RecordItem*>* finished) {
  CCaptureDlg dialog(mode, AfxGetMainWnd(), callerCommand);
  // Set before the dialog runs, so its first display already shows the name taken from the movie.
  dialog.SetTargetProject(movie);
  const INT_PTR result = dialog.DoModal();
  if (finished) {
    // Goes from the last item to the first and passes on the finished ones: with items 0 and 2
    // finished the vector receives 2, then 0. Each gets a reference of its own, as the dialog ends
    // with this function; the caller has to release them. A null vector skips the collection.
    for (int32_t i = dialog.GetRecordItemCount() - 1; i >= 0; --i) {
      RecordItem* item = nullptr;
      if (dialog.GetRecordItem(i, &item) && dialog.IsRecordItemFinished(item)) {
        item->AddRef();
        finished->push_back(item);
      }
    }
  }
  return result;
}
