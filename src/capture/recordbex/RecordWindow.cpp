/*
 * Runs the audio recording dialog, from the choice of device and format to the finished take. A
 * display timer starts level monitoring; Record then primes a playback if one is wanted, opens the
 * input unit, prepares the target projects and starts the device. Stop closes the unit, asks
 * whether to keep the take and hands it to FinishTake. Monitoring and recording share the first
 * input unit, so one must stop and close it before the other opens it. Rec holds this sequence,
 * CRecordPirv adds the take's waveform view and its editing, and CAudioRecordWindow adds button
 * states and its own deletion. The free functions open, find and close the single window and
 * answer questions about projects and armed tracks.
 */
#include "capture/recordbex/RecordWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <sys/sysinfo.h>

#include "capture/decisions/DecisionDialogs.h"
#include "formats/preview/CDPlayback.h"
#include "gui/layout/BexFileDialog.h"
#include "gui/legacy/menu/TW_Menu.h"
#include "core/text/ResString.h"
#include "platform/ui/Menus.h"
#include "audio/mixer/MixerMeters.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/PlaybackClock.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/playback/PlaybackOutputServices.h"
#include "capture/recordbex/RecordTakes.h"
#include "arranger/dialogs/DialogTrackViews.h"
#include "arranger/draw/ViewRedraw.h"
#include "arranger/draw/ZoomBars.h"
#include "arranger/geometry/ViewGeometry.h"
#include "arranger/geometry/ZoomScroll.h"
#include "arranger/input/ArrangerGestures.h"
#include "arranger/view/ViewHooks.h"
#include "audiofx/proc/OfflineAudio.h"
#include "core/log/PlaybackValues.h"
#include "core/files/CopyNames.h"
#include "core/files/Paths.h"
#include "core/files/ProgramFolders.h"
#include "core/memory/DiagnosticOutput.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "model/edit/RangeEdits.h"
#include "model/edit/SplitDelete.h"
#include "model/records/Markers.h"
#include "model/records/PlaybackServices.h"
#include "records/Marker.h"
#include "model/media/MediaProjekts.h"
#include "model/records/Samples.h"
#include "model/records/ViewServices.h"
#include "model/services/Traversal.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"
#include "platform/win/Files.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

// Whether monitoring may come back by itself. StartMonitoring refuses while this is false, and
// StopMonitoring sets it to whether monitoring was running, so a stop and start around a file
// dialog restores the earlier state.
bool ResumeMonitoring = true;
// The object that placed the last kept take into the movie. It is a borrowed pointer: the next
// Record clears it, and ForgetInsertedObject has to clear it when the object goes away.
PlayListEntry* LastInsertedTakeObject = nullptr;
// In milliseconds, so one hour at first. It ends a recording only while the maximum time box is
// checked, and OnMaxTimeEdited keeps it at one second or more.
int64_t MaxRecordTimeMs = 3600000;
// Compared with the key code of WM_KEYDOWN. The virtual key codes of letters are their capital
// ASCII codes, so a capital letter works here and a small one would not.
int RecordHotkey = 'N';
int StopHotkey = 'S';
// True from a Record pressed under external sync until the next StopRecording. StartArmedRecording
// does nothing without it.
bool SyncArmed = false;
// While set, a starting recording also starts the CD. A kept take, OK and Cancel clear it; a
// discarded or repeated take leaves it set, so the CD plays again on the next try.
bool RecordAudioCD = false;
POINT RecordWindowCorner = {0, 0};
int32_t RecordWindowPlaced = 0;

namespace {

constexpr UINT_PTR kDisplayTimer = 1;
// One shot: OnTimer kills it on arrival. CRecordPirv::OnRecord starts it with the literal 2, so
// the two numbers must stay equal.
constexpr UINT_PTR kRepeatRecordTimer = 2;
constexpr int kFileNameEditId = 1197;
// A yes to the overwrite question counts for later recordings too, until ChooseRecordFileName
// starts a new choice and clears it.
bool OverwriteConfirmed = false;
// The one record window, or null. The destructors and PostNcDestroy clear it, which is why the
// free functions below need no more than a null test.
CRecordPirv* g_window = nullptr;
// The rate last confirmed in this run (the settings keep its index).
int32_t g_savedRate = 0;
// The rate index the settings held when that rate was confirmed.
int32_t g_savedRateIndex = -1;

constexpr const char* kRecordFileTitle = "Name for recording wave file... ";
constexpr const char* kWaveFilter = "Wave files (*.wav)|*.wav|All files (*.*)|*.*||";
constexpr const char* kRamFilter = "RAM-Projects (*.rap)|*.rap|All files (*.*)|*.*||";
constexpr const char* kMovieFilter = "Movies (*.lrf)|*.lrf|All files (*.*)|*.*||";
constexpr int kNewFileButton = 1621;
constexpr int kCancelButton = 1583;
constexpr int kContinueButton = 1633;

// The name part of a path ("NEW1" when empty).
std::string BaseName(const char* name) {
  char part[MAX_PATH] = "";
  if (name && name[0]) {
    // Only the forward slash separates folders here. The cut is made at the last dot, so
    // "a/my.take.wav" gives "my.take", and a bare ".WAV" leaves nothing and gives "NEW1".
    const char* slash = std::strrchr(name, '/');
    std::snprintf(part, sizeof(part), "%s", slash ? slash + 1 : name);
    if (char* dot = std::strrchr(part, '.')) *dot = '\0';
  }
  return part[0] ? part : "NEW1";
}

// Everything in the window works on the first input unit, so monitoring and recording can never
// hold it at the same time.
AudioInputUnit* Unit() { return &AudioInputUnits[0]; }

// hours:minutes:seconds:frames at the program's frame rate.
void FormatTimeCode(char* text, size_t size, int64_t ms) {
  if (ms < 0) ms = 0;
  const double fps = ProgramBaseIsNtscCountry() ? 29.97 : 25.0;
  // The part below a second is scaled to frames and cut down, not rounded. At 25 frames, 61500 ms
  // gives 500 * 25 / 1000 = 12 and the text "00:01:01:12".
  const long frames = static_cast<long>((ms % 1000) * static_cast<long>(fps) / 1000);
  const long seconds = static_cast<long>(ms / 1000);
  std::snprintf(text, size, "%02ld:%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60, frames);
}

// "hh:mm:ss:ff" (or fewer fields, seconds last) in milliseconds.
int64_t ParseTimeCode(const char* text) {
  long fields[4] = {0, 0, 0, 0};
  // sscanf returns how many fields it could read before the text stopped matching. Text without a
  // leading number gives 0 or less and counts as time zero.
  const int n = std::sscanf(text, "%ld:%ld:%ld:%ld", &fields[0], &fields[1], &fields[2], &fields[3]);
  if (n <= 0) return 0;
  const double fps = ProgramBaseIsNtscCountry() ? 29.97 : 25.0;
  // With fewer than four fields the last one is seconds, and each step to the right multiplies by
  // 60: "1:30" is 1 * 60 + 30 = 90 seconds, and "90" is the same time.
  if (n < 4) {
    int64_t seconds = 0;
    for (int i = 0; i < n; ++i) seconds = seconds * 60 + fields[i];
    return seconds * 1000;
  }
  // All four fields are present, so the last one counts frames. At 25 frames "00:01:01:12" is
  // 61000 + 480 = 61480 ms; a time that was not a whole number of frames comes back slightly
  // shorter than it was formatted.
  return ((static_cast<int64_t>(fields[0]) * 60 + fields[1]) * 60 + fields[2]) * 1000 +
         static_cast<int64_t>(fields[3] * 1000 / fps);
}

// Callers append a file name directly to the result, so they rely on the folder text ending in a
// separator.
std::string CaptureFolder() {
  char folder[MAX_PATH] = "";
  GetProgramFolder(kFolderCapture, nullptr, folder, sizeof(folder), 0);
  return folder;
}

}  // namespace

// --- Rec ---

const int Rec::kRateButtons[8] = {197, 196, 195, 194, 205, 206, 199, 198};

IMPLEMENT_DYNAMIC(Rec, CJXPirv_BeautyDialog)

BEGIN_MESSAGE_MAP(Rec, CJXPirv_BeautyDialog)
ON_WM_TIMER()
ON_WM_SHOWWINDOW()
ON_MESSAGE(MM_WIM_DATA, OnWimDataMessage)
END_MESSAGE_MAP()

Rec::Rec(CWnd* parent, UINT templateId) : CJXPirv_BeautyDialog(templateId, parent) {
  // The format confirmed last: the settings keep the rate's index and the
  // channel mode.
  SetRateIndex(InitialSettings.recordSamplingRate);
  // A rate typed in this run stays while the settings' index is the one it
  // was confirmed with.
  if (g_savedRate >= 5000 && g_savedRateIndex == InitialSettings.recordSamplingRate) m_nSampleRate = g_savedRate;
  // A stored value outside the range from mono to stereo is pulled to the nearer end, so a strange
  // setting cannot select an unknown mode.
  m_nChannelMode = std::clamp(ProgramSettings.RecordMono, RECORD_CHANNELS_MONO, RECORD_CHANNELS_STEREO);
  // A new dialog starts with the unit idle. Monitoring begins later, with the first tick of the
  // display timer.
  IsRecording = false;
  IsMonitoring = false;
  AddControlEntry("IDC_TITLE_CAPTION", 5831, nullptr, nullptr);
  AddControlEntry("IDC_RECORD", kRecordId, nullptr, nullptr);
  AddControlEntry("IDC_STOP", kStopId, nullptr, nullptr);
  AddControlEntry("IDC_OK", IDOK, nullptr, nullptr);
  AddControlEntry("IDC_CANCEL", IDCANCEL, nullptr, nullptr);
}

// The global is cleared only if it still names this dialog, so the late end of an old window does
// not hide a newer one.
Rec::~Rec() {
  if (RecordWindow == this) RecordWindow = nullptr;
}

// A missing control is passed over silently. The dialog runs with different templates, so callers
// can set any text without first asking whether the layout has the field.
void Rec::SetItemText(int id, const char* text) {
  if (HWND item = ::GetDlgItem(GetSafeHwnd(), id)) ::SetWindowText(item, text);
}

// Takes an index into kRates or, when negative, a rate with its sign turned. The table has the
// same order as kRateButtons, because OnCommand passes the button's index straight in; change one
// and the other must follow.
void Rec::SetRateIndex(int32_t index) {
  static const int32_t kRates[] = {22050, 32000, 44100, 48000, 88200, 96000, 11025, 16000};
  if (index < 0) {
    const int32_t rate = -index;
    // The table's indices in rising order of rate, so the first hit is the lowest rate not below
    // the wanted one. For -40000 the entries up to 32000 are too low and 44100 (index 2) is taken.
    // The highest rate is missing from the list because index 5 is already set as the fallback.
    static const int32_t kOrder[] = {6, 7, 0, 1, 2, 3, 4};
    index = 5;
    for (int32_t candidate : kOrder)
      if (kRates[candidate] >= rate) {
        index = candidate;
        break;
      }
  }
  // Any index outside the table falls back to 44100 Hz.
  if (index < 0 || index > 7) index = 2;
  m_nRateIndex = index;
  m_nSampleRate = kRates[index];
  // The constructor calls this before the window exists, when there is nothing to update yet.
  if (GetSafeHwnd()) UpdateRecordDisplays();
}

BOOL Rec::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  m_bSkinLoaded = LoadDialogSkin(SkinFileName(), false, "Bitmaps/jxgui.4.0/", true) &&
                  ApplyControlFont(TitleControlName(), "jxgui4_0_caption", false, true);
  // Monitoring is not started here but by the first timer tick half a second later, when OnTimer
  // finds this flag set.
  m_bFirstTick = true;
  SetTimer(kDisplayTimer, 500, nullptr);
  // Where it was left; the first time at the bottom right of the work area.
  RECT frame{};
  ::GetWindowRect(GetSafeHwnd(), &frame);
  if (RecordWindowPlaced) {
    ::SetWindowPos(GetSafeHwnd(), nullptr, RecordWindowCorner.x, RecordWindowCorner.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    RECT work{0, 0, 0, 0};
    if (SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0))
      ::SetWindowPos(GetSafeHwnd(), nullptr, work.right - 30 - (frame.right - frame.left),
                     work.bottom - 30 - (frame.bottom - frame.top), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ++RecordWindowPlaced;
  }
  // The devices, the chosen one selected (one that records something).
  if (HWND combo = ::GetDlgItem(GetSafeHwnd(), kDeviceId)) {
    const UINT count = waveInGetNumDevs();
    int32_t lastWorking = -1;
    bool chosenWorks = false;
    for (UINT i = 0; i < count; ++i) {
      WAVEINCAPS caps{};
      if (waveInGetDevCaps(i, &caps, sizeof(caps)) != MMSYSERR_NOERROR) continue;
      ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(caps.szPname));
      // A device that reports no standard format still gets its line in the list, but it does not
      // count as working and is not chosen in place of another.
      if (caps.dwFormats) {
        lastWorking = static_cast<int32_t>(i);
        if (static_cast<int32_t>(i) == ProgramSettings.RecordDevice) chosenWorks = true;
      }
    }
    if (!chosenWorks && lastWorking > 0) ProgramSettings.RecordDevice = lastWorking;
    ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(ProgramSettings.RecordDevice), 0);
  }
  // A window opened for a movie switches recording into the movie on, whatever the setting was
  // before.
  if (m_pProjekt && m_pProjekt->pi_Type == PROJEKT_MOVIE) InitialSettings.flags |= OPTION_RECORD_INTO_MOVIE;
  // A negative mode means that none has been chosen yet; only then does the project decide between
  // HD (0) and RAM (1).
  if (m_nRecordMode < 0) m_nRecordMode = GetProjektRecordMode(m_pProjekt);
  CheckDlgButton(m_nRecordMode == 1 ? kRamModeId : kHdModeId, BST_CHECKED);
  char elapsed[32];
  FormatTimeCode(elapsed, sizeof(elapsed), 0);
  SetItemText(kElapsedId, elapsed);
  char maximum[32];
  FormatTimeCode(maximum, sizeof(maximum), MaxRecordTimeMs);
  SetItemText(kMaxTimeId, maximum);
  UpdateFormatControls();
  ShowMoviePath();
  // The meters are placed from the rectangles of their controls, which exist only once the dialog
  // has been created.
  LayoutMeters();
  UpdateRecordDisplays();
  return TRUE;
}

// Setup that depends on the project happens here and not in OnInitDialog, because OpenRecordWindow
// can give an existing hidden window another project and just show it again.
void Rec::OnShowWindow(BOOL show, UINT /*status*/) {
  if (!show) return;
  // Projects remembered from an earlier recording that are closed since
  // are forgotten; a movie the window records for receives the takes.
  AudioInputUnit* unit = Unit();
  for (ProjektInfo*& target : unit->aiu_Projekt)
    if (target && !IsProjektInProgramList(target, 1)) target = nullptr;
  if (unit->aiu_Arrangement && !IsProjektInProgramList(unit->aiu_Arrangement, 2)) unit->aiu_Arrangement = nullptr;
  if (m_pProjekt && m_pProjekt->pi_Type == PROJEKT_MOVIE) {
    unit->aiu_Arrangement = m_pProjekt;
    // The takes are named after the movie's first track, in the mode's format.
    // The takes go to the capture folder: the free name without its folder.
    char free[MAX_PATH] = "";
    ResetRecordFileName(m_pProjekt, free, 1, m_nRecordMode == 1 ? RECORD_RAM : RECORD_HD);
    char drive[MAX_PATH] = "", folder[MAX_PATH] = "", part[MAX_PATH] = "";
    SplitPath(free, drive, folder, part, nullptr);
    // The free name comes back as a path. Only its name part is kept, with the extension of the
    // project kind: ".RAP" for RAM, ".HDP" for HD.
    if (part[0]) std::snprintf(RecordFileName, sizeof(RecordFileName), "%s%s", part, m_nRecordMode == 1 ? ".RAP" : ".HDP");
    // An armed track that chose its channels decides them.
    for (MinNode* node = FirstNode(&m_pProjekt->pi_SampleInfoList); node; node = NextNode(node)) {
      const SampleInfo* track = TrackOfNode(node);
      if ((track->si_TrackFlags & kTrackRecordArmed) &&
          (track->si_RecordChannel == kRecordChannelMono || track->si_RecordChannel == kRecordChannelStereo)) {
        m_nChannelMode = GetTrackChannelMode(m_pProjekt);
        break;
      }
    }
    // A first track of one channel cannot take a stereo recording; else two
    // tracks are not offered.
    const SampleInfo* first = FirstTrack(m_pProjekt);
    if (HWND item = ::GetDlgItem(GetSafeHwnd(), first && first->si_Channels == 1 ? kStereoId : kTwoTracksId))
      ::EnableWindow(item, FALSE);
    UpdateFormatControls();
  }
  // Nothing to play: playback while recording is off and cannot be chosen.
  const HWND w = GetSafeHwnd();
  // A movie needs at least one object to count as playable, while a project of another type is
  // taken as playable as it is.
  const bool playable = m_pProjekt && (m_pProjekt->pi_Type != PROJEKT_MOVIE || CountProjectObjects(m_pProjekt) > 0);
  if (!playable) {
    InitialSettings.flags &= ~0x200u;
    // The id 0 stands for "leave alone". With a project only the first box is switched off;
    // without one the alternative playback box goes too.
    for (int id : {kPlaybackWhileRecordingId, m_pProjekt ? 0 : kPlaybackAlternativeId})
      if (HWND item = id ? ::GetDlgItem(w, id) : nullptr) {
        ::SendMessage(item, BM_SETCHECK, BST_UNCHECKED, 0);
        ::EnableWindow(item, FALSE);
      }
  }
  if (HWND item = ::GetDlgItem(w, kPlaybackWhileRecordingId)) {
    if (playable && !IsRecording) ::EnableWindow(item, TRUE);
    CheckDlgButton(kPlaybackWhileRecordingId, (InitialSettings.flags & 0x200u) ? BST_CHECKED : BST_UNCHECKED);
  }
  const uint32_t options = InitialSettings.flags;
  // The refresh choice is not remembered: each time the window is shown it starts with the first
  // one.
  CheckDlgButton(kRefreshFirstId, BST_CHECKED);
  CheckDlgButton(kRefreshSecondId, BST_UNCHECKED);
  CheckDlgButton(kOption4000Id, (options & 0x4000u) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kRecordOptionId, (options & 0x800u) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kIntoMovieId, (options & OPTION_RECORD_INTO_MOVIE) ? BST_CHECKED : BST_UNCHECKED);
  for (int id : {kMoviePathId, kChooseMovieId})
    if (HWND item = ::GetDlgItem(w, id)) ::EnableWindow(item, (options & OPTION_RECORD_INTO_MOVIE) ? TRUE : FALSE);
  // A media project is recorded into itself, in its own channels.
  if (m_pProjekt && m_pProjekt->pi_Type == PROJEKT_MEDIA) {
    // The project becomes the target itself, so the recording is added to it instead of to a new
    // file.
    Unit()->aiu_Projekt[0] = m_pProjekt;
    std::snprintf(RecordFileName, sizeof(RecordFileName), "%s", m_pProjekt->pi_FileName);
    SampleInfo* first = FirstTrack(m_pProjekt);
    // Only a first track with exactly two channels counts as stereo; a project without tracks is
    // recorded in mono.
    m_nChannelMode = first && first->si_Channels == 2 ? RECORD_CHANNELS_STEREO : RECORD_CHANNELS_MONO;
    // Channels and storage are fixed by the existing project, so their buttons are locked.
    // ChooseRecordFileName unlocks them when a new file replaces the project as the target.
    for (int id : {kMonoId, kStereoId, kTwoTracksId, kHdModeId, kRamModeId})
      if (HWND item = ::GetDlgItem(w, id)) ::EnableWindow(item, FALSE);
    UpdateFormatControls();
  }
  ShowRecordOffset();
  UpdateRecordDisplays();
}

// The sign is split off before grouping so that no dot lands next to it. The negation is done in
// 64 bits because the lowest 32-bit value has no positive counterpart.
void Rec::ShowRecordOffset() {
  // In thousands groups.
  std::string digits = std::to_string(ProgramSettings.RecordOffset < 0 ? -static_cast<int64_t>(ProgramSettings.RecordOffset)
                                                                        : ProgramSettings.RecordOffset);
  // Working from the right keeps the positions still to come valid after each insertion: "1234567"
  // becomes "1234.567" and then "1.234.567". Up to three digits get no dot.
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ".");
  if (ProgramSettings.RecordOffset < 0) digits.insert(0, "-");
  SetItemText(kRecordOffsetId, digits.c_str());
}

void Rec::OnTimer(UINT_PTR id) {
  if (id == kRepeatRecordTimer) {
    // Killed before the command is posted, as a window timer would otherwise go on firing and
    // press Record every second.
    KillTimer(kRepeatRecordTimer);
    PostMessage(WM_COMMAND, kRecordId, 0);
    return;
  }
  if (id != kDisplayTimer) return;
  if (m_bFirstTick) {
    // Cleared whether or not monitoring starts, so a device that fails to open is tried once and
    // not on every tick.
    m_bFirstTick = false;
    StartMonitoring();
  }
  UpdateRecordDisplays();
}

LRESULT Rec::OnWimDataMessage(WPARAM wParam, LPARAM lParam) {
  // The driver's message carries the device handle in the first parameter and the finished
  // buffer's header in the second. It arrives here because the window handle was given to OpenAIU.
  OnWimData(reinterpret_cast<HWAVEIN>(wParam), reinterpret_cast<WAVEHDR*>(lParam));
  return 0;
}

// Opens the unit for listening only: 16 bits, RAM storage so that no wave file is involved, and
// two buffers of 4096 frames. The same 4096 is passed to ResetMeters when monitoring starts, so
// the meters fall at the right speed.
bool Rec::OpenForMonitoring() {
  AudioInputUnit* unit = Unit();
  if (!OpenAIU(unit, m_nSampleRate, 16, RECORD_RAM, 2, ProgramSettings.RecordDevice, GetSafeHwnd(), 4096, 2, true))
    return false;
  if (!PreLoadAIU(unit, WAVE_PURPOSE_MONITOR) || !StartAIU(unit, 0)) {
    // The device is already open at this point. It has to be stopped and closed again, or the next
    // attempt would find it busy.
    StopAIU(unit);
    CloseAIU(unit);
    return false;
  }
  return true;
}

// Does nothing, apart from resetting the meters, while the unit is in use or monitoring is
// switched off. A failed open leaves IsMonitoring false, so the state always matches the device.
bool Rec::StartMonitoring() {
  ResetMeters(4096, false);
  if (IsMonitoring || IsRecording || !ResumeMonitoring) return false;
  // Monitoring takes the sound device from the playback.
  ClosePlayUnits();
  if (!OpenForMonitoring()) return false;
  IsMonitoring = true;
  CheckDlgButton(kMonitorId, BST_CHECKED);
  return true;
}

// Meant to be paired with StartMonitoring around a dialog or device change. If monitoring was
// running, the flag lets it return; if it was not, the flag keeps the following StartMonitoring
// from switching it on unasked.
void Rec::StopMonitoring() {
  ResetMeters(4096, false);
  if (IsMonitoring) {
    IsMonitoring = false;
    ResumeMonitoring = true;
    StopAIU(Unit());
    CloseAIU(Unit());
  } else {
    ResumeMonitoring = false;
  }
  CheckDlgButton(kMonitorId, BST_UNCHECKED);
}

// The user's own switch. Unlike StopMonitoring, switching off here also clears ResumeMonitoring,
// so monitoring stays off after the next recording.
void Rec::OnMonitor() {
  if (IsRecording) return;
  if (IsMonitoring) {
    ResumeMonitoring = false;
    IsMonitoring = false;
    StopAIU(Unit());
    CloseAIU(Unit());
  } else {
    ResetMeters(4096, false);
    if (OpenForMonitoring()) {
      IsMonitoring = true;
      ResumeMonitoring = true;
    }
  }
  // The box follows the real state, not the click: if the device did not open, it jumps back to
  // unchecked.
  CheckDlgButton(kMonitorId, IsMonitoring ? BST_CHECKED : BST_UNCHECKED);
}

// Settles the questions that must come before a recording, then either starts it at once or arms
// it for an external sync. Nothing is opened before the overwrite question is answered, so
// declining leaves monitoring as it was.
void Rec::OnRecord() {
  AudioInputUnit* unit = Unit();
  unit->aiu_RecordingProjekt = m_pProjekt;
  m_StopReason = STOP_NONE;
  // The question concerns HD recordings only, since RAM takes write no wave file here. The setting
  // bit 0x200000 skips it.
  if (m_nRecordMode == 0 && !(ProgramSettings.Flags2 & 0x200000)) {
    char name[MAX_PATH] = "";
    std::snprintf(name, sizeof(name), "%s", RecordFileName[0] ? RecordFileName : "NEW1");
    // RecordFileName carries the project's extension, but the file that could be overwritten is
    // the wave file, so the ending is exchanged before looking on disk.
    if (char* dot = std::strrchr(name, '.')) *dot = '\0';
    const std::string path = CaptureFolder() + name + ".WAV";
    std::error_code ignored;
    // Asked only if no target project is held, since a held target is recorded into on purpose,
    // and only until the user has agreed once.
    if (std::filesystem::exists(path, ignored) && !unit->aiu_Projekt[0] && !OverwriteConfirmed) {
      char text[MAX_PATH + 64];
      std::snprintf(text, sizeof(text), "The file \n'%.40s' \nalready exists! Overwrite?", path.c_str());
      if (AskTwoChoices(text, 1643, 1583) != 1) return;
      OverwriteConfirmed = true;
    }
  }
  // An external sync starts the recording: it is armed and waits.
  if ((SyncFlags & SYNC_MODE_MASK) && m_pProjekt) {
    DiagnosticLog(1, 0, "Waiting for Sync...");
    // The value of an earlier sync and the old frame count are cleared before arming, so the wait
    // starts fresh. From here StartArmedRecording does the start; StopRecording calls the wait
    // off.
    SyncFlags &= ~SYNC_VALUE;
    unit->aiu_FramesSinceStart = 0;
    SyncArmed = true;
    ClosePlayUnits();
    m_WaitingForSync = true;
    UpdateRecordDisplays();
    return;
  }
  StartRecordingNow();
}

void Rec::ClosePlayUnits() {
  // Closing the devices under a running playback would leave it believing
  // it plays: its returned buffers go back to the device, which then cannot
  // close. The transport, the play cursor and whoever follows the playback
  // see it stop.
  if (playback::IsPlaying(nullptr)) StopPlayback(1);
  CloseAllPlayUnits();
}

// May be called repeatedly while the sync runs: once the recording is going, or after
// StopRecording has disarmed it, the call has no effect.
void Rec::StartArmedRecording() {
  if (!SyncArmed || IsRecording) return;
  StartRecordingNow();
}

// The order matters. Playback is primed before the input opens and is started only after the input
// runs, so the two begin close together. Target projects are settled after the unit is open, and
// the length they already have is read before new samples are added.
void Rec::StartRecordingNow() {
  AudioInputUnit* unit = Unit();
  if (IsRecording) return;
  // Monitoring would need the same unit, so its switch is locked for the length of the recording;
  // OnStop unlocks it.
  if (HWND monitor = ::GetDlgItem(GetSafeHwnd(), kMonitorId)) ::EnableWindow(monitor, FALSE);
  // A playback that runs on is recorded during (when the settings allow it):
  // the take then starts at the position it had. Otherwise every play unit
  // closes.
  m_nPlayPositionAtStart = 0;
  // Remembered until the stop. StopRecording uses it to leave that playback running and to offer
  // no repeat of the take.
  m_bDuringPlayback = playback::IsPlaying(nullptr) && PlayWhileRecord != 0;
  if (m_bDuringPlayback) m_nPlayPositionAtStart = GetPlayPosition(GetCurrentProject());
  else ClosePlayUnits();
  // The unit is open with the monitoring buffers and must be closed before it can be opened in the
  // recording format. The flag lets OnStop bring monitoring back.
  if (IsMonitoring) {
    IsMonitoring = false;
    StopAIU(unit);
    CloseAIU(unit);
    ResumeMonitoring = true;
  }
  // A movie's take goes onto its first armed track (the right channel's
  // beside it); a take appended to the movie's end is placed there.
  unit->aiu_TargetTrackIndex[0] = unit->aiu_TargetTrackIndex[1] =
      m_pProjekt && m_pProjekt->pi_Type == PROJEKT_MOVIE ? FirstRecordArmedTrack(m_pProjekt) : 0;
  // These flags describe storage and channels of the new recording. They go to OpenAIU and are
  // compared below with the flags a target project was created with.
  uint32_t flags = m_nRecordMode == 1 ? RECORD_RAM : RECORD_HD;
  if (m_nChannelMode == RECORD_CHANNELS_MONO) {
    flags |= RECORD_MONO;
    m_nTrackCount = 1;
  } else if (m_nChannelMode == RECORD_CHANNELS_STEREO) {
    flags |= RECORD_STEREO_ONE_TRACK;
    m_nTrackCount = 1;
  }
  if (InitialSettings.flags & 0x800) flags |= RECORD_OPTION_800;
  DiagnosticLog(1, 0, GetResStringOrDefault(1490, "Recording starts: %ld Hz, %s"), static_cast<long>(m_nSampleRate),
                m_nChannelMode == RECORD_CHANNELS_MONO ? "mono" : "stereo");
  unit->aiu_InUse = 1;
  ResetMeters(ProgramSettings.RecordBufferFrames, false);
  // Priming is needed only when no playback is running already. If it fails, the recording does
  // not start at all, so the user never records against a silent playback.
  if (!m_bDuringPlayback && !PreparePlaybackWhileRecording()) {
    unit->aiu_InUse = 0;
    ::EnableWindow(::GetDlgItem(GetSafeHwnd(), kMonitorId), TRUE);
    return;
  }
  ClearRecordTargetMarks();
  // The earlier targets are noted before the unit is opened and are given back to it afterwards
  // only if their format fits.
  ProjektInfo* left = unit->aiu_Projekt[0];
  ProjektInfo* right = unit->aiu_Projekt[1];
  if (!OpenAIU(unit, m_nSampleRate, 16, flags, m_nTrackCount, ProgramSettings.RecordDevice, GetSafeHwnd(),
               ProgramSettings.RecordBufferFrames, std::clamp(ProgramSettings.RecordBufferCount, 1, kMaxRecordBuffers),
               true)) {
    DropPlaybackWhileRecording();
    ::EnableWindow(::GetDlgItem(GetSafeHwnd(), kMonitorId), TRUE);
    return;
  }
  // A target of another format is not recorded into: a new one is made.
  auto sameFormat = [&](ProjektInfo* p) {
    // The XOR leaves the bits in which the two formats differ. Bits 0x200 and 0x20 are masked out,
    // so a difference in those alone still counts as the same format.
    return p && ((p->pi_CreateFlags ^ flags) & ~(0x200u | 0x20u)) == 0;
  };
  unit->aiu_Projekt[0] = sameFormat(left) ? left : nullptr;
  // The second target is used only when two tracks are recorded; with one track it is cleared even
  // if its format would fit.
  unit->aiu_Projekt[1] = m_nTrackCount > 1 && sameFormat(right) ? right : nullptr;
  // The window's own media project is recorded into; one of another format
  // asks whether to record into a new file instead.
  if (m_pProjekt && m_pProjekt->pi_Type == PROJEKT_MEDIA && !unit->aiu_Projekt[0]) unit->aiu_Projekt[0] = m_pProjekt;
  unit->aiu_Used[0] = 1;
  unit->aiu_Used[1] = m_nTrackCount > 1 ? 1 : 0;
  // Worked out before the call, because preparing can give the unit a target and the reason for a
  // failure would then be lost.
  const bool nothingToRecordInto = !m_pProjekt && !unit->aiu_Projekt[0];
  if (!PrepareRecordingTargets(unit, 0, m_pProjekt ? m_pProjekt : unit->aiu_Projekt[0])) {
    if (nothingToRecordInto) ShowMessage("There is no project to record into.");
    StopAIU(unit);
    CloseAIU(unit);
    DropPlaybackWhileRecording();
    ::EnableWindow(::GetDlgItem(GetSafeHwnd(), kMonitorId), TRUE);
    return;
  }
  // Without a project of its own, the window's recording belongs to the target that was just
  // prepared.
  if (!m_pProjekt) unit->aiu_RecordingProjekt = unit->aiu_Projekt[0];
  // The file's size limit counts from where the new samples begin.
  {
    SampleInfo* track = unit->aiu_Used[1] && unit->aiu_Track[1] ? unit->aiu_Track[1] : unit->aiu_Track[0];
    // The sum below is the header size plus what the track already holds. With data starting at
    // byte 44, 4 bytes per sample and 44100 samples it is 44 + 176400 = 176444.
    // UpdateRecordDisplays takes it off the room left in the wave file.
    m_nRecordStartByte = 0;
    if (track)
      m_nRecordStartByte = (track->si_Extension ? track->si_Extension->fsi_DataOffset : 0) +
                           static_cast<int64_t>(unit->aiu_BytesPerSample) * track->si_Length;
  }
  // Zero unless a playback was already running; a negative position is raised to zero.
  unit->aiu_PlayPositionAtStart = m_bDuringPlayback ? std::max(0, m_nPlayPositionAtStart) : 0;
  if (!PreLoadAIU(unit, WAVE_PURPOSE_RECORD)) {
    DropPlaybackWhileRecording();
    return;
  }
  // Set before the device starts, so it is already true while StartAIU runs. The failure branch
  // below takes it back.
  IsRecording = true;
  // A CD track that plays into the recording starts with it.
  if (RecordAudioCD) MCI::Play(nullptr);
  if (!StartAIU(unit, 0)) {
    IsRecording = false;
    StopAIU(unit);
    // Keep 0 discards the take that was prepared, and no undo step is made, as nothing was
    // recorded.
    FinishTake(unit, 0, 0);
    CloseAIU(unit);
    StopPlaybackWhileRecording();
    DropPlaybackWhileRecording();
    return;
  }
  if (!m_bDuringPlayback) StartPlaybackWhileRecording();
}

// Returns true also when no playback is wanted. False means that one was wanted and could not be
// primed, and its device is then closed again.
bool Rec::PreparePlaybackWhileRecording() {
  m_bPlaybackStarted = false;
  m_bPlaybackPrimed = false;
  if (!(InitialSettings.flags & 0x200u) || !m_pProjekt) return true;
  // Prepared and primed as the transport does it; it starts with the
  // recording.
  m_bPlaybackPrimed = StartPlayback(m_pProjekt, 1, 0) != 0;
  if (m_bPlaybackPrimed) return true;
  ClosePlayUnitDevice(GetPlayUnit(m_pProjekt));
  return false;
}

void Rec::StartPlaybackWhileRecording() {
  if (!(InitialSettings.flags & 0x200u) || !m_pProjekt) return;
  NotifyProjektEvent(m_pProjekt, PLAYBACK_EVENT_PLAYING);
  // The primed mark is dropped before the start, so a later DropPlaybackWhileRecording leaves the
  // running play unit alone.
  m_bPlaybackPrimed = false;
  m_bPlaybackStarted = StartPlayUnit(GetPlayUnit(m_pProjekt), true) != 0;
}

// Undoes PreparePlaybackWhileRecording when the recording fails to start. It checks the play
// unit's own state too, because only a unit that is still primed may be dropped this way.
void Rec::DropPlaybackWhileRecording() {
  if (!m_bPlaybackPrimed) return;
  m_bPlaybackPrimed = false;
  PlayUnit* unit = GetPlayUnit(m_pProjekt);
  if (unit && unit->pu_State == PU_STATE_PRIMED) DropPrimedPlayUnit(unit);
}

// Ends only a playback that StartPlaybackWhileRecording got running. One that the user had started
// before is not marked and goes on.
void Rec::StopPlaybackWhileRecording() {
  if (!m_bPlaybackStarted) return;
  m_bPlaybackStarted = false;
  SetAbortFlag(1);
  StopPlaybackAndNotify(m_pProjekt);
}

// The result is 0 for HD and 1 for RAM. A media project is judged by where its first track's
// samples lie, and one without tracks counts as HD.
int32_t GetProjektRecordMode(ProjektInfo* projekt) {
  const int32_t saved = std::clamp(ProgramSettings.RecordHD, 0, 1);
  if (!projekt) return saved;
  if (projekt->pi_Type == PROJEKT_MOVIE) {
    // The first armed track says it; without one the mode confirmed last.
    for (MinNode* node = FirstNode(&projekt->pi_SampleInfoList); node; node = NextNode(node)) {
      SampleInfo* track = TrackOfNode(node);
      if (track->si_TrackFlags & kTrackRecordArmed) return (track->si_TrackFlags & kTrackRecordRam) ? 1 : 0;
    }
    return saved;
  }
  if (projekt->pi_Type == PROJEKT_MEDIA) {
    SampleInfo* first = FirstTrack(projekt);
    return first && (first->si_Kind & SF_MEMORY) ? 1 : 0;
  }
  return 1;
}

// Keeps the tracks in step with the window's mode, because GetProjektRecordMode reads this flag
// back from the first armed track the next time.
void SetArmedTracksRamFlag(ProjektInfo* projekt, bool ram) {
  if (!projekt || projekt->pi_Type != PROJEKT_MOVIE) return;
  for (MinNode* node = FirstNode(&projekt->pi_SampleInfoList); node; node = NextNode(node)) {
    SampleInfo* track = TrackOfNode(node);
    if (!(track->si_TrackFlags & kTrackRecordArmed)) continue;
    if (ram)
      track->si_TrackFlags |= kTrackRecordRam;
    else
      track->si_TrackFlags &= ~kTrackRecordRam;
  }
}

void RedrawTracksHoldingObjects(ProjektInfo* projekt, const PlayListEntry* first, const PlayListEntry* second) {
  if (!projekt || (!first && !second)) return;
  for (MinNode* node = FirstNode(&projekt->pi_SampleInfoList); node; node = NextNode(node)) {
    SampleInfo* track = TrackOfNode(node);
    for (MinNode* entry = FirstNode(&track->si_PlayListEntryList); entry; entry = NextNode(entry)) {
      const auto* object = reinterpret_cast<const PlayListEntry*>(entry);
      if (object == first || object == second) {
        RedrawTrackInAllViews(projekt, track);
        // A track that holds both objects is redrawn once, as the search in it ends at the first
        // hit.
        break;
      }
    }
  }
}

void RedrawTrackOfObject(ProjektInfo* projekt, const PlayListEntry* object) {
  RedrawTracksHoldingObjects(projekt, object, nullptr);
}

// The index counts from zero over all tracks, armed or not. Tracks with a record assignment are
// passed over. The answer 0 can mean the first track or that none was found, so callers cannot
// tell the two apart.
int32_t FirstRecordArmedTrack(ProjektInfo* projekt) {
  if (!projekt || projekt->pi_Type != PROJEKT_MOVIE) return 0;
  int32_t index = 0;
  for (MinNode* node = FirstNode(&projekt->pi_SampleInfoList); node; node = NextNode(node), ++index) {
    const SampleInfo* track = TrackOfNode(node);
    if ((track->si_TrackFlags & kTrackRecordArmed) && !track->si_RecordAssignment) return index;
  }
  return 0;
}

int32_t GetTrackChannelMode(ProjektInfo* projekt) {
  if (!projekt) return RECORD_CHANNELS_MONO;
  if (projekt->pi_Type == PROJEKT_MOVIE) {
    for (MinNode* node = FirstNode(&projekt->pi_SampleInfoList); node; node = NextNode(node)) {
      const SampleInfo* track = TrackOfNode(node);
      if (!(track->si_TrackFlags & kTrackRecordArmed)) continue;
      // An armed track with any other channel value decides nothing, and the search goes on to the
      // next one.
      if (track->si_RecordChannel == kRecordChannelMono) return RECORD_CHANNELS_MONO;
      if (track->si_RecordChannel == kRecordChannelStereo) return RECORD_CHANNELS_STEREO;
    }
    return RECORD_CHANNELS_MONO;
  }
  if (projekt->pi_Type == PROJEKT_MEDIA) {
    const SampleInfo* first = FirstTrack(projekt);
    if (first && first->si_Channels == 2) return RECORD_CHANNELS_STEREO;
  }
  return RECORD_CHANNELS_MONO;
}

void SetArmedTrackChannelMode(ProjektInfo* projekt, bool mono) {
  if (!projekt || projekt->pi_Type != PROJEKT_MOVIE) return;
  for (MinNode* node = FirstNode(&projekt->pi_SampleInfoList); node; node = NextNode(node)) {
    SampleInfo* track = TrackOfNode(node);
    // Only a track that can take two channels changes between them.
    if (!(track->si_TrackFlags & kTrackRecordArmed) ||
        (track->si_RecordChannel != kRecordChannelMono && track->si_RecordChannel != kRecordChannelStereo))
      continue;
    // Changes every armed track that has a mono or stereo choice, not just the first, so
    // GetTrackChannelMode gives the new mode whichever of them it meets.
    track->si_RecordChannel = mono ? kRecordChannelMono : kRecordChannelStereo;
  }
}

ProjektInfo* FindRecordProjektForMode(ProjektInfo* projekt, int32_t mode) {
  if (!projekt || projekt->pi_Type != PROJEKT_MOVIE) return nullptr;
  // The movie has no current track of its own here: the first one's take.
  const bool stereo = GetTrackChannelMode(projekt) == RECORD_CHANNELS_STEREO;
  ProjektInfo* take = FindTakeProject(projekt, 0, mode == 1 ? RECORD_RAM : RECORD_HD, stereo);
  // The search result replaces the unit's first target even when it is null; a recording then gets
  // a new project. For anything but a movie the target stays untouched.
  Unit()->aiu_Projekt[0] = take;
  return take;
}

// Only the first track that is armed or already has a record name receives it; the loop ends
// there. The name is stored as it stands, with its extension.
void StoreRecordFileNameInArmedTrack(ProjektInfo* projekt) {
  if (!projekt || projekt->pi_Type != PROJEKT_MOVIE) return;
  for (MinNode* node = FirstNode(&projekt->pi_SampleInfoList); node; node = NextNode(node)) {
    SampleInfo* track = TrackOfNode(node);
    if (track->si_TrackFlags & (kTrackRecordArmed | kTrackRecordNamed)) {
      std::snprintf(track->si_RecordName, sizeof(track->si_RecordName), "%s", RecordFileName);
      return;
    }
  }
}

// Returns true only if the option bit 0x800 is the sole difference. For another storage or other
// channels the answer is false even after a new file was chosen, as the project passed in still
// does not fit.
bool Rec::AskModeChange(ProjektInfo* projekt, uint32_t requestedFlags) {
  if (!projekt) return false;
  // Each bit set here marks a property in which the project and the wanted recording differ; zero
  // means they match.
  const uint32_t difference = projekt->pi_CreateFlags ^ requestedFlags;
  if (difference & (RECORD_RAM | RECORD_HD | RECORD_MONO | RECORD_STEREO_ONE_TRACK)) {
    // Another storage (HD or RAM), or other channels: a new file instead.
    const bool storage = (difference & (RECORD_RAM | RECORD_HD)) != 0;
    char text[MAX_PATH + 256];
    std::snprintf(text, sizeof(text),
                  storage ? GetResStringOrDefault(1618, "The project\n'%s'\nwas recorded in another mode (HD or RAM).\n"
                                                          "Record into a new file?")
                          : GetResStringOrDefault(1620, "The project\n'%s'\nwas recorded with other channels (mono or "
                                                          "stereo).\nRecord into a new file?"),
                  projekt->pi_FileName);
    // The window is disabled while the question is open, so Record or Stop cannot be pressed
    // beneath it.
    EnableWindow(FALSE);
    const int answer = AskTwoChoices(text, kNewFileButton, kCancelButton);
    EnableWindow(TRUE);
    if (answer == 1) {
      StopMonitoring();
      ChooseRecordFileName();
      StartMonitoring();
    }
    return false;
  }
  if (difference == RECORD_OPTION_800) {
    ShowMessage("Warnung Modus geändert, anderes Wave");
    return true;
  }
  if (difference) ShowMessage("Modus geändert, unbekannt");
  return false;
}

void Rec::UpdatePathDisplays() {
  const std::string base = BaseName(RecordFileName);
  // In HD mode the display shows the wave file that is written, although RecordFileName itself
  // ends in ".HDP".
  SetItemText(kFileId, (CaptureFolder() + base + (m_nRecordMode == 1 ? ".RAP" : ".WAV")).c_str());
}

void Rec::ShowMoviePath() {
  std::string path;
  if (m_pProjekt && m_pProjekt->pi_Type == PROJEKT_MOVIE) {
    path = m_pProjekt->pi_DirName;
    // The movie's folder may be stored without a closing slash, so one is added when needed; an
    // empty folder stays empty, which keeps the name from looking like a path from the root.
    if (!path.empty() && path.back() != '/') path += '/';
    path += m_pProjekt->pi_FileName;
  } else {
    char movies[MAX_PATH] = "";
    GetProgramFolder(kFolderMovie, nullptr, movies, sizeof(movies), 0);
    path = std::string(movies) + RecordArrangementFileName;
  }
  SetItemText(kMoviePathId, path.c_str());
}

// Repeats the file dialog until a name is free, belongs to a loaded project or may be overwritten.
// Returns false on cancel, before the unit's targets are touched. Callers stop monitoring before
// and start it afterwards.
bool Rec::ChooseRecordFileName() {
  OverwriteConfirmed = false;
  const bool hd = m_nRecordMode != 1;
  char folder[MAX_PATH];
  std::snprintf(folder, sizeof(folder), "%s", CaptureFolder().c_str());
  std::string base = BaseName(RecordFileName);
  for (;;) {
    char fileName[MAX_PATH];
    std::snprintf(fileName, sizeof(fileName), "%s%s", base.c_str(), hd ? ".WAV" : ".RAP");
    // Folder and name are kept from before the dialog, so that declining to overwrite opens it
    // again where the user was.
    char savedFolder[MAX_PATH];
    std::snprintf(savedFolder, sizeof(savedFolder), "%s", folder);
    const std::string savedBase = base;
    char path[MAX_PATH] = "";
    if (ShowTitledFileDialog(path, kRecordFileTitle, folder, fileName, hd ? kWaveFilter : kRamFilter, FALSE,
                             OFN_HIDEREADONLY) != 1)
      return false;
    base = BaseName(fileName);
    SetProgramFolder(kFolderCapture, nullptr, folder);
    // The stored name is that of the project, ".HDP" or ".RAP"; the check below looks for the wave
    // file beside it.
    std::snprintf(RecordFileName, sizeof(RecordFileName), "%s%s", base.c_str(), hd ? ".HDP" : ".RAP");
    if (!hd) break;
    // An existing wave file that no loaded project records into is only
    // taken when the user says so.
    const std::string wave = std::string(folder) + base + ".WAV";
    std::error_code ignored;
    if (!std::filesystem::exists(wave, ignored) || FindProjektByFileName(RecordFileName, PROJEKT_LIST_MEDIA)) break;
    char text[MAX_PATH + 64];
    std::snprintf(text, sizeof(text), "The file \n'%.40s' \nalready exists! Overwrite?", wave.c_str());
    if (AskTwoChoices(text, 1643, kCancelButton) == 1) {
      OverwriteConfirmed = true;
      break;
    }
    SetProgramFolder(kFolderCapture, nullptr, savedFolder);
    std::snprintf(folder, sizeof(folder), "%s", savedFolder);
    base = savedBase;
    std::snprintf(RecordFileName, sizeof(RecordFileName), "%s%s", base.c_str(), ".HDP");
  }
  // The next recording goes into the chosen file.
  Unit()->aiu_Projekt[0] = Unit()->aiu_Projekt[1] = nullptr;
  StoreRecordFileNameInArmedTrack(m_pProjekt);
  // The media project the window was opened for is no longer the target. Keeping it would make
  // StartRecordingNow record into it after all.
  if (m_pProjekt && m_pProjekt->pi_Type == PROJEKT_MEDIA) m_pProjekt = nullptr;
  UpdatePathDisplays();
  UpdateFormatControls();
  UpdateRecordDisplays();
  for (int id : {kMonoId, kStereoId, kTwoTracksId, kHdModeId, kRamModeId})
    if (HWND item = ::GetDlgItem(GetSafeHwnd(), id)) ::EnableWindow(item, TRUE);
  return true;
}

// Without a movie, the dialog chooses the name for a movie still to be made. With one, it can also
// move the capture folder beside that movie. Monitoring is halted around the dialog and comes back
// only if it was running.
void Rec::OnChooseMovieFile() {
  StopMonitoring();
  char path[MAX_PATH] = "";
  if (!m_pProjekt || m_pProjekt->pi_Type != PROJEKT_MOVIE) {
    char folder[MAX_PATH] = "";
    GetProgramFolder(kFolderMovie, nullptr, folder, sizeof(folder), 0);
    char fileName[MAX_PATH];
    std::snprintf(fileName, sizeof(fileName), "%s", RecordArrangementFileName);
    if (ShowTitledFileDialog(path, kRecordFileTitle, folder, fileName, kMovieFilter, FALSE, OFN_HIDEREADONLY) == 1) {
      SetProgramFolder(kFolderMovie, nullptr, folder);
      std::snprintf(RecordArrangementFileName, sizeof(RecordArrangementFileName), "%s", fileName);
      SetItemText(kMoviePathId, path);
      // A movie taken for earlier recordings no longer matches the chosen name, so it is let go.
      Unit()->aiu_Arrangement = nullptr;
      for (int id : {kMonoId, kStereoId, kTwoTracksId, kHdModeId, kRamModeId})
        if (HWND item = ::GetDlgItem(GetSafeHwnd(), id)) ::EnableWindow(item, TRUE);
    }
  } else {
    char folder[MAX_PATH], fileName[MAX_PATH];
    std::snprintf(folder, sizeof(folder), "%s", m_pProjekt->pi_DirName);
    std::snprintf(fileName, sizeof(fileName), "%s", m_pProjekt->pi_FileName);
    if (ShowTitledFileDialog(path, kRecordFileTitle, folder, fileName, kMovieFilter, FALSE, OFN_HIDEREADONLY) == 1) {
      SetItemText(kMoviePathId, path);
      // The takes may go beside the movie.
      if (AskTwoChoices("Change the Directory for HD-Wave Projects?", kContinueButton, kCancelButton) == 1) {
        SetProgramFolder(kFolderCapture, nullptr, m_pProjekt->pi_DirName);
        UpdatePathDisplays();
      }
    }
  }
  StartMonitoring();
}

// Returns 1 to keep the take, 0 to discard it and 3 to discard it and record again. The third
// answer is offered only for kind 3.
int Rec::AskKeepTake(ProjektInfo* /*projekt*/, int kind) {
  EnableWindow(FALSE);
  int answer;
  if (kind == 3) {
    const int choice = AskThreeChoices("Keep that take?", 1638, 1580, 1619, 48);
    // The three-button question reports its third choice as 5, which is turned into 3 here; any
    // other answer, such as closing the question, discards the take.
    answer = choice == 1 ? 1 : choice == 5 ? 3 : 0;
  } else {
    answer = AskTwoChoices("Keep that take?", 1638, 1580) == 1 ? 1 : 0;
  }
  EnableWindow(TRUE);
  return answer;
}

// Ends whatever the unit is doing and is also called when nothing runs, as by OK, Cancel or a
// change of device. It may open the question about the take, so it can last as long as the user
// thinks.
void Rec::StopRecording() {
  AudioInputUnit* unit = Unit();
  // The offset as typed: its digits, read as a decimal number.
  if (HWND offset = ::GetDlgItem(GetSafeHwnd(), kRecordOffsetId)) {
    char text[64] = {};
    ::GetWindowText(offset, text, sizeof(text));
    // Keeping just the digits removes the dots that ShowRecordOffset put in, so "1.234" reads as
    // 1234. An empty field gives 0.
    std::string digits;
    for (const char* c = text; *c; ++c)
      if (*c >= '0' && *c <= '9') digits += *c;
    ProgramSettings.RecordOffset = digits.empty() ? 0 : static_cast<int32_t>(std::strtol(digits.c_str(), nullptr, 10));
  }
  SyncArmed = false;
  m_WaitingForSync = false;
  if (IsMonitoring) {
    IsMonitoring = false;
    StopAIU(unit);
    CloseAIU(unit);
  }
  // A unit that was prepared but has not started counts as well, because its target projects exist
  // already and FinishTake has to settle them.
  const bool recorded = IsRecording || (unit->aiu_StateBits & AIU_PREPARED_FOR_RECORDING);
  // Read by CRecordPirv::StopRecording after this returns, to decide whether there is a take to
  // show.
  m_bTakeFinished = recorded;
  if (IsRecording) {
    IsRecording = false;
    StopAIU(unit);
    // A playback the window started stops with the recording; one that ran
    // before goes on.
    if (!m_bDuringPlayback) StopPlaybackWhileRecording();
  }
  if (recorded) {
    // The last buffers come back before the take is made of what arrived.
    CloseAIU(unit);
    int keep;
    if ((InitialSettings.flags & OPTION_RECORD_INTO_MOVIE) && unit->aiu_Arrangement) {
      // A take recorded during a running playback cannot be retried.
      keep = AskKeepTake(unit->aiu_Arrangement, m_bDuringPlayback ? 2 : 3);
      if (keep == 3) {
        // Posted, not called: the new recording must wait until this take has been discarded and
        // the unit closed. For FinishTake the answer then counts as a plain discard.
        PostMessage(WM_COMMAND, kRecordId, 0);
        keep = 0;
      }
    } else {
      keep = AskKeepTake(GetRecordingProjekt(unit), 2);
    }
    FinishTake(unit, keep, 1);
    // A take that was not kept leaves the CD switched on, so a repeat gets the same sound again.
    if (keep == 1) RecordAudioCD = false;
    unit->aiu_InUse = 0;
  }
  // Covers the path on which nothing was recorded, where the close above was skipped.
  CloseAIU(unit);
  m_ElapsedMs = 0;
}

void Rec::OnStop() {
  // Stop pressed while only monitoring switches monitoring off for good. After a recording it
  // comes back if ResumeMonitoring allows it, so the state has to be read before StopRecording
  // changes it.
  const bool wasMonitoring = IsMonitoring;
  StopRecording();
  if (!wasMonitoring && ResumeMonitoring && OpenForMonitoring()) IsMonitoring = true;
  CheckDlgButton(kMonitorId, IsMonitoring ? BST_CHECKED : BST_UNCHECKED);
  UpdateRecordDisplays();
  if (HWND monitor = ::GetDlgItem(GetSafeHwnd(), kMonitorId)) ::EnableWindow(monitor, TRUE);
}

void Rec::ShowLevels(AudioInputUnit* unit) {
  if (!unit) return;
  m_nShownPeak[0] = unit->aiu_PeakLeft;
  m_nShownPeak[1] = unit->aiu_PeakRight;
  for (int side = 0; side < 2; ++side) {
    MeterModel& meter = m_Meters[side];
    std::lock_guard<std::mutex> hold(meter.lock);
    meter.level = m_nShownPeak[side];
    // Searched from the top down, so the first hit is the highest segment the level reaches. A
    // level of 32762 misses 32767 and holds 32760. Segment 0 is left out, so silence never raises
    // the hold.
    for (int32_t k = meter.count - 1; k > 0; --k)
      if (meter.segments[k].threshold <= meter.level) {
        meter.peakHold = std::max(meter.peakHold, meter.segments[k].threshold);
        break;
      }
  }
  // The locks end with the loop body above, so none of them is held while the meters are painted.
  DrawMeters();
}

void Rec::LayoutMeters() {
  // Segment 19 at the top: full scale, then the decibel steps down to
  // silence at segment 0.
  static const double kDb[17] = {-1.5, -3, -4.5, -6, -8, -10, -15, -20, -25, -30, -35, -40, -45, -50, -55, -60, -70};
  const int ids[2] = {kLeftMeterId, kRightMeterId};
  for (int side = 0; side < 2; ++side) {
    MeterModel& meter = m_Meters[side];
    std::lock_guard<std::mutex> hold(meter.lock);
    // The count stays zero until the segments can be filled. A missing control or one that is too
    // low therefore leaves an empty meter, which DrawMeters skips.
    meter.count = 0;
    HWND item = ::GetDlgItem(GetSafeHwnd(), ids[side]);
    if (!item) continue;
    RECT r{};
    ::GetWindowRect(item, &r);
    ::MapWindowPoints(nullptr, GetSafeHwnd(), reinterpret_cast<POINT*>(&r), 2);
    meter.x = r.left - 9;
    meter.y = r.top + 17;
    meter.width = 8;
    meter.height = (r.bottom - r.top) - 20;
    // Whole pixels per segment, the remainder staying unused at the bottom. With 20 segments a
    // height of 100 gives steps of 5, of which 3 pixels are filled.
    const int32_t step = meter.height / kRecordMeterSegments;
    if (step < 2) continue;
    meter.count = kRecordMeterSegments;
    for (int32_t k = 0; k < kRecordMeterSegments; ++k) {
      MeterSegment& segment = meter.segments[k];
      segment.left = meter.x;
      segment.right = meter.x + meter.width;
      // Screen coordinates grow downwards, so segment 0 gets the largest top and lies at the
      // bottom.
      segment.top = meter.y + (kRecordMeterSegments - 1 - k) * step;
      segment.bottom = segment.top + step - 2;  // a pixel apart
      // The decibel table runs from loud to quiet and is read backwards. Segment 17 takes -1.5 dB,
      // about 27570 of 32768, and segment 1 takes -70 dB, which is 10.
      segment.threshold = k == 19   ? 32767
                          : k == 18 ? 32760
                          : k == 0  ? 0
                                    : static_cast<int32_t>(32768.0 * std::pow(10.0, kDb[17 - k] / 20.0));
      // Colours are stored as blue, green, red: green up to segment 10 (-20 dB), yellow up to 17,
      // then orange and red for the top two.
      segment.onColor = k <= 10 ? 0x00FF00 : k <= 17 ? 0x00FFFF : k == 18 ? 0x0080FF : 0x0000FF;
      segment.offColor = k >= 11 && k <= 17 ? 0x808080 : 0x404040;
      segment.drawn = 0;
    }
  }
}

void Rec::DrawMeters() {
  if (!GetSafeHwnd() || (m_Meters[0].count == 0 && m_Meters[1].count == 0)) return;
  HDC dc = ::GetDC(GetSafeHwnd());
  if (!dc) return;
  // One band of segments painted in one colour for both meters. The bands repeat the colour limits
  // set in LayoutMeters, so a change there must be made here too.
  struct Pass {
    int32_t from, to;
    COLORREF colour;
    bool lit;
  };
  // The unlit colours first, then the lit ones.
  static const Pass kPasses[] = {{0, 10, 0x404040, false},  {18, 19, 0x404040, false}, {11, 17, 0x808080, false},
                                 {0, 10, 0x00FF00, true},   {11, 17, 0x00FFFF, true},  {18, 18, 0x0080FF, true},
                                 {19, 19, 0x0000FF, true}};
  for (const Pass& pass : kPasses) {
    HBRUSH brush = ::CreateSolidBrush(pass.colour);
    // The old brush is remembered and selected again before the new one is deleted, since GDI does
    // not delete an object that is still selected.
    HGDIOBJ old = ::SelectObject(dc, brush);
    for (MeterModel& meter : m_Meters) PaintMeterSegments(&meter, dc, pass.from, pass.to, pass.lit);
    ::SelectObject(dc, old);
    ::DeleteObject(brush);
  }
  ::ReleaseDC(GetSafeHwnd(), dc);
}

// The level and the drawn marks always go back to zero, while the held peak stays unless clearHold
// asks for it.
void Rec::ResetMeters(int32_t blockFrames, bool clearHold) {
  for (MeterModel& meter : m_Meters) {
    std::lock_guard<std::mutex> hold(meter.lock);
    // The fall is defined as a factor of 0.8 per 1024 frames and scaled to the block size, so the
    // meters sink equally fast with any buffer. Blocks of 4096 frames give 0.8 to the power of 4,
    // about 0.41.
    meter.decay = std::pow(0.8, blockFrames / 1024.0);
    if (clearHold) meter.peakHold = 0;
    meter.level = 0;
    for (int32_t k = 0; k < meter.count; ++k) meter.segments[k].drawn = 0;
  }
  m_nShownPeak[0] = m_nShownPeak[1] = 0;
  DrawMeters();
}

void Rec::CheckRateButtons() {
  static const int32_t kButtonRates[6] = {22050, 32000, 44100, 48000, 88200, 96000};
  // A typed rate that is in none of the six places leaves all the buttons unchecked.
  for (int i = 0; i < 6; ++i)
    CheckDlgButton(kRateButtons[i], m_nSampleRate == kButtonRates[i] ? BST_CHECKED : BST_UNCHECKED);
  for (int i = 6; i < 8; ++i) CheckDlgButton(kRateButtons[i], BST_UNCHECKED);
  // Resampling to 44.1 kHz is offered from 22050 Hz upwards, except at 44100 itself, where nothing
  // would change. When it is not on offer, the box and the setting are both cleared, so a hidden
  // choice cannot stay in force.
  const bool resample = m_nSampleRate >= 22050 && m_nSampleRate != 44100;
  if (HWND item = ::GetDlgItem(GetSafeHwnd(), kResampleId)) {
    ::EnableWindow(item, resample);
    if (!resample) CheckDlgButton(kResampleId, BST_UNCHECKED);
  }
  if (!resample) InitialSettings.flags &= ~OPTION_RESAMPLE_TO_44K;
}

// Switches storage in all places that remember it: the armed tracks, the unit's target and the
// extension of the file name. The target is searched after the tracks are marked and may become
// null.
void Rec::SetRecordMode(int32_t mode) {
  m_nRecordMode = mode;
  SetArmedTracksRamFlag(m_pProjekt, mode == 1);
  FindRecordProjektForMode(m_pProjekt, mode);
  CheckDlgButton(kHdModeId, mode == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kRamModeId, mode == 1 ? BST_CHECKED : BST_UNCHECKED);
  // "Take.HDP" becomes "Take.RAP" and the other way round. An empty name stays empty, so it does
  // not turn into a bare extension.
  if (char* dot = std::strrchr(RecordFileName, '.')) *dot = '\0';
  if (RecordFileName[0])
    std::strncat(RecordFileName, mode == 1 ? ".RAP" : ".HDP", sizeof(RecordFileName) - std::strlen(RecordFileName) - 1);
  UpdateFormatControls();
  UpdateRecordDisplays();
}

void Rec::OnCustomRateEdited() {
  char text[32] = {};
  if (HWND item = ::GetDlgItem(GetSafeHwnd(), kCustomRateId)) ::GetWindowText(item, text, sizeof(text));
  // Text without a number reads as 0 and is raised to 5000. The rate index is left alone; OnOK
  // saves both, and the constructor uses the typed rate again while the index is unchanged.
  m_nSampleRate = std::clamp(static_cast<int32_t>(std::strtol(text, nullptr, 10)), 5000, 48000);
  UpdateRecordDisplays();
  UpdateFormatControls();
}

// Marks the present place in each media project that is being recorded and also in the movie, if
// there is one. The two positions differ: the project counts from its own beginning, the movie
// from where the recording started in it.
void Rec::OnMarkCursor() {
  if (!IsRecording) return;
  AudioInputUnit* unit = Unit();
  char label[32] = {};
  // The limit of 25 includes the closing zero, so 24 characters of the label are used. Mark 3 with
  // the label "Verse" is named "3 Verse".
  if (HWND item = ::GetDlgItem(GetSafeHwnd(), kMarkNameId)) ::GetWindowText(item, label, 25);
  char name[kMarkerNameSize];
  std::snprintf(name, sizeof(name), "%ld %s", static_cast<long>(unit->aiu_NextErrorMark), label);
  for (int side = 0; side < 2; ++side) {
    if (!unit->aiu_Used[side] || !unit->aiu_Projekt[side]) continue;
    const CursorPosition where{unit->aiu_RunningLength[side], name};
    if (MarkerListEntry* mark = NewCursorEntry(unit->aiu_Projekt[side], MARKER_GENERAL, &where, nullptr))
      m_pLastMark = mark;
    if (unit->aiu_Arrangement) {
      const CursorPosition at{static_cast<int32_t>(unit->aiu_RecordStart + unit->aiu_FramesSinceStart), name};
      if (MarkerListEntry* mark = NewCursorEntry(unit->aiu_Arrangement, MARKER_GENERAL, &at, nullptr))
        m_pLastMark = mark;
    }
  }
  // The button then shows the number the next mark will get.
  ++unit->aiu_NextErrorMark;
  char text[32];
  std::snprintf(text, sizeof(text), "Mark cursor %ld", static_cast<long>(unit->aiu_NextErrorMark));
  SetItemText(kMarkId, text);
}

void Rec::OnMaxTimeEdited() {
  char text[32] = {};
  if (HWND item = ::GetDlgItem(GetSafeHwnd(), kMaxTimeId)) ::GetWindowText(item, text, sizeof(text));
  // Text that cannot be read gives 0 and so one second. The value is written back in full form
  // below: "90" returns as "00:01:30:00".
  MaxRecordTimeMs = std::max<int64_t>(1000, ParseTimeCode(text));
  char shown[32];
  FormatTimeCode(shown, sizeof(shown), MaxRecordTimeMs);
  SetItemText(kMaxTimeId, shown);
  UpdateRecordDisplays();
}

void Rec::OnMarkNameEdited() {
  // Nothing to rename before the first mark. The new text replaces the whole name, including the
  // number in front.
  if (!m_pLastMark) return;
  char text[32] = {};
  if (HWND item = ::GetDlgItem(GetSafeHwnd(), kMarkNameId)) ::GetWindowText(item, text, 29);
  std::snprintf(m_pLastMark->mle_Name, kMarkerNameSize, "%s", text);
  if (Unit()->aiu_Arrangement) views::RedrawProjektViews(Unit()->aiu_Arrangement, 1);
}

void Rec::UpdateFormatControls() {
  CheckRateButtons();
  CheckDlgButton(kMonoId, m_nChannelMode == RECORD_CHANNELS_MONO ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kStereoId, m_nChannelMode == RECORD_CHANNELS_STEREO ? BST_CHECKED : BST_UNCHECKED);
  // The two-track button is never shown as checked, since the channel mode is displayed through
  // mono and stereo only.
  CheckDlgButton(kTwoTracksId, BST_UNCHECKED);
  UpdatePathDisplays();
  WAVEINCAPS caps{};
  if (waveInGetDevCaps(static_cast<UINT_PTR>(ProgramSettings.RecordDevice), &caps, sizeof(caps)) == MMSYSERR_NOERROR)
    SetItemText(kDeviceNameId, caps.szPname);
  char format[16], rate[32], text[64];
  // Builds the format for the next line: one decimal for rates that are whole hundreds, else
  // three. 44100 gives "44.1 kHz" and 11025 gives "11.025 kHz".
  std::snprintf(format, sizeof(format), "%%.%df kHz", m_nSampleRate % 100 == 0 ? 1 : 3);
  std::snprintf(rate, sizeof(rate), format, m_nSampleRate / 1000.0);
  std::snprintf(text, sizeof(text), "%s %s", rate, m_nChannelMode == RECORD_CHANNELS_MONO ? "Mono" : "Stereo");
  SetItemText(kFormatId, text);
}

void Rec::ShowRecordTime() {
  char text[32];
  if (m_WaitingForSync)
    std::snprintf(text, sizeof(text), "Waiting for Sync");
  else
    FormatTimeCode(text, sizeof(text), m_ElapsedMs);
  SetItemText(kElapsedId, text);
  // The maximum time reached ends the recording as OK does; posted, as this
  // runs while a recorded block is handled.
  if (IsRecording && m_ElapsedMs >= MaxRecordTimeMs && IsDlgButtonChecked(kMaxTimeCheckId) == BST_CHECKED &&
      !m_bMaxTimePosted) {
    // Blocks keep arriving until the posted OK is handled, so the mark stops each of them from
    // posting another. It is lifted once no recording runs.
    m_bMaxTimePosted = true;
    PostMessage(WM_COMMAND, IDOK, 0);
  }
  if (!IsRecording) m_bMaxTimePosted = false;
}

void Rec::UpdateRecordDisplays() {
  if (!GetSafeHwnd()) return;
  const bool mono = m_nChannelMode == RECORD_CHANNELS_MONO;
  // Minus one means that the free space could not be found out; it is then neither shown nor used
  // as a limit.
  int64_t capacity = -1;
  std::string folder = CaptureFolder();
  if (m_nRecordMode == 1) {
    // A RAM recording may take half of the free memory and swap space; the
    // label names it as the layout's control 615 does (none: no text).
    struct sysinfo memory{};
    // Free memory is counted in units of mem_unit bytes, and the product is formed in 64 bits so
    // that large memories do not overflow.
    if (::sysinfo(&memory) == 0)
      capacity = static_cast<int64_t>((static_cast<uint64_t>(memory.freeram) + memory.freeswap) * memory.mem_unit / 2);
    char label[128] = "";
    if (HWND named = ::GetDlgItem(GetSafeHwnd(), kCapacityRamLabelId)) ::GetWindowText(named, label, sizeof(label));
    SetItemText(kCapacityLabelId, label);
  } else {
    std::error_code error;
    // The capture folder may not have been created yet. The loop below climbs to the nearest
    // parent that exists, since free space can be asked only of an existing path.
    std::filesystem::path probe = folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
    while (!probe.empty() && !std::filesystem::exists(probe, error)) probe = probe.parent_path();
    ULARGE_INTEGER available{};
    if (::GetDiskFreeSpaceEx((probe.empty() ? std::string(".") : probe.string()).c_str(), &available, nullptr, nullptr))
      capacity = static_cast<int64_t>(available.QuadPart);
  }
  // Samples have 16 bits, which makes 2 bytes per frame in mono and 4 in stereo.
  const int32_t frameBytes = mono ? 2 : 4;
  int64_t capacityMs = 0;
  if (capacity >= 0) {
    // Dividing into frames first keeps the product small. For stereo at 44100 Hz, 176400000 bytes
    // are 44100000 frames and so 1000000 ms, shown as 00:16:40:00.
    capacityMs = capacity / frameBytes * 1000 / std::max(1, m_nSampleRate);
    char time[32], text[64];
    FormatTimeCode(time, sizeof(time), capacityMs);
    // Set off in RAM mode, where no drive is named.
    std::snprintf(text, sizeof(text), m_nRecordMode == 1 ? "    %s" : "%s", time);
    SetItemText(kCapacityId, text);
  }
  const double ratio = ResampleRatio > 0 ? ResampleRatio : 1.0;
  // A wave file holds at most 2 GB: what the target held before the
  // recording counts against it.
  const double frames = static_cast<double>(2147483647LL / frameBytes) / ratio -
                        static_cast<double>(m_nRecordStartByte / frameBytes);
  // An empty stereo file at 44100 Hz with ratio 1 has room for 536870911 frames, a little under 3
  // hours and 23 minutes. The smallest of file room, storage and maximum time is shown.
  int64_t remaining = static_cast<int64_t>(frames * 1000.0 / std::max(1, m_nSampleRate)) - m_ElapsedMs;
  // The free space is measured anew each time, so the elapsed time is not taken off it as it is
  // from the other two limits.
  if (capacity >= 0) remaining = std::min(remaining, capacityMs);
  if (IsDlgButtonChecked(kMaxTimeCheckId) == BST_CHECKED) remaining = std::min(remaining, MaxRecordTimeMs - m_ElapsedMs);
  char time[32];
  FormatTimeCode(time, sizeof(time), std::max<int64_t>(0, remaining));
  SetItemText(kRemainingId, time);
  if (HWND rate = ::GetDlgItem(GetSafeHwnd(), kCustomRateId)) {
    char text[16];
    std::snprintf(text, sizeof(text), "%ld", static_cast<long>(m_nSampleRate));
    // While the user is typing a rate the field is left alone, otherwise each timer tick would
    // overwrite the input.
    if (::GetFocus() != rate) ::SetWindowText(rate, text);
  }
  ShowRecordTime();
}

BOOL Rec::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // A high word of zero also covers commands that were posted, not clicked. The repeat timer, the
  // hotkeys and the "record again" answer all reach Record this way.
  if (id == kRecordId && (code == BN_CLICKED || code == 0)) {
    OnRecord();
    return TRUE;
  }
  if (id == kStopId && (code == BN_CLICKED || code == 0)) {
    OnStop();
    return TRUE;
  }
  if (id == kMonitorId && code == BN_CLICKED) {
    OnMonitor();
    return TRUE;
  }
  // The two playback options exclude each other.
  if ((id == kPlaybackWhileRecordingId || id == kPlaybackAlternativeId) && code == BN_CLICKED) {
    const bool on = IsDlgButtonChecked(id) == BST_CHECKED;
    const int other = id == kPlaybackWhileRecordingId ? kPlaybackAlternativeId : kPlaybackWhileRecordingId;
    if (on && ::GetDlgItem(GetSafeHwnd(), other)) CheckDlgButton(other, BST_UNCHECKED);
    // Read from this one box whichever of the two was clicked, so choosing the alternative clears
    // the flag as well.
    const bool playback = IsDlgButtonChecked(kPlaybackWhileRecordingId) == BST_CHECKED;
    InitialSettings.flags = playback ? (InitialSettings.flags | 0x200u) : (InitialSettings.flags & ~0x200u);
    return TRUE;
  }
  if (id == kDeviceId && code == CBN_SELENDOK) {
    // The device can change only while the unit is closed. A running recording is ended first and
    // asks about its take.
    StopRecording();
    StopMonitoring();
    const LRESULT selection = ::SendMessage(::GetDlgItem(GetSafeHwnd(), kDeviceId), CB_GETCURSEL, 0, 0);
    if (selection >= 0) ProgramSettings.RecordDevice = static_cast<int32_t>(selection);
    UpdateFormatControls();
    return TRUE;
  }
  if (code == BN_CLICKED || code == 0) {
    // Copies the state the clicked box has now into one bit of the settings.
    const auto toggle = [&](uint32_t bit) {
      if (IsDlgButtonChecked(id) == BST_CHECKED)
        InitialSettings.flags |= bit;
      else
        InitialSettings.flags &= ~bit;
    };
    switch (id) {
      case kIntoMovieId:
        toggle(OPTION_RECORD_INTO_MOVIE);
        for (int other : {kMoviePathId, kChooseMovieId})
          if (HWND item = ::GetDlgItem(GetSafeHwnd(), other))
            ::EnableWindow(item, (InitialSettings.flags & OPTION_RECORD_INTO_MOVIE) ? TRUE : FALSE);
        return TRUE;
      case kRecordOptionId:
        toggle(0x800u);
        return TRUE;
      case kOption4000Id:
        toggle(0x4000u);
        return TRUE;
      case kMonitorToggleId:
        // Monitoring needs the sound device, so the playback is closed first. When monitoring is
        // about to be switched off there is no need for that.
        if (!IsRecording && !IsMonitoring) ClosePlayUnits();
        OnMonitor();
        CheckDlgButton(kMonitorToggleId, IsMonitoring ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
      case kResetMetersId:
        Unit()->aiu_PeakLeft = Unit()->aiu_PeakRight = 0;
        // The fall speed is set for the block size now in use, and here the held peaks are cleared
        // too.
        ResetMeters(IsMonitoring ? 4096 : ProgramSettings.RecordBufferFrames, true);
        return TRUE;
      case kRefreshFirstId:
      case kRefreshSecondId:
      case kMaxTimeCheckId:
        UpdateRecordDisplays();
        return TRUE;
      case kHelpId:
        // Help is left to the main window. If this window is the main one, sending the command
        // would bring it straight back here.
        if (CWnd* main = AfxGetMainWnd())
          if (main->GetSafeHwnd() != GetSafeHwnd()) ::SendMessage(main->GetSafeHwnd(), WM_COMMAND, kHelpId, 0);
        return TRUE;
      case 266:
      case 316:
        return TRUE;
      default:
        break;
    }
  }
  if (id == kChooseFileId && code == BN_CLICKED) {
    StopMonitoring();
    ChooseRecordFileName();
    StartMonitoring();
    return TRUE;
  }
  if (id == kChooseMovieId && code == BN_CLICKED) {
    OnChooseMovieFile();
    return TRUE;
  }
  if (id == kCapsId && code == BN_CLICKED) {
    CWaveInCaps caps(this);
    caps.DoModal();
    return TRUE;
  }
  for (int index = 0; index < 8; ++index)
    if (id == kRateButtons[index] && code == BN_CLICKED) {
      SetRateIndex(index);
      UpdateFormatControls();
      return TRUE;
    }
  if ((id == kHdModeId || id == kRamModeId) && code == BN_CLICKED) {
    SetRecordMode(id == kRamModeId ? 1 : 0);
    return TRUE;
  }
  if (id == kMarkId && code == BN_CLICKED) {
    OnMarkCursor();
    return TRUE;
  }
  // The edit fields are read when they lose the focus, so a half-typed value is never applied.
  if (id == kMaxTimeId && code == EN_KILLFOCUS) {
    OnMaxTimeEdited();
    return TRUE;
  }
  if (id == kMarkNameId && code == EN_KILLFOCUS) {
    OnMarkNameEdited();
    return TRUE;
  }
  if (id == kCustomRateId && code == EN_KILLFOCUS) {
    OnCustomRateEdited();
    return TRUE;
  }
  if (id == kResampleId && code == BN_CLICKED) {
    if (IsDlgButtonChecked(kResampleId))
      InitialSettings.flags |= OPTION_RESAMPLE_TO_44K;
    else
      InitialSettings.flags &= ~OPTION_RESAMPLE_TO_44K;
    return TRUE;
  }
  if ((id == kMonoId || id == kStereoId) && code == BN_CLICKED) {
    m_nChannelMode = id == kMonoId ? RECORD_CHANNELS_MONO : RECORD_CHANNELS_STEREO;
    SetArmedTrackChannelMode(m_pProjekt, id == kMonoId);
    UpdateFormatControls();
    UpdateRecordDisplays();
    return TRUE;
  }
  return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
}

// Confirms: ends any recording, saves position, rate, channels and storage for the next window and
// destroys this one. StopRecording comes first because its question still needs the window.
void Rec::OnOK() {
  m_pLastMark = nullptr;
  m_nShownPeak[0] = m_nShownPeak[1] = 0;
  StopRecording();
  for (int id : {kMonoId, 194, kHdModeId, kPlaybackWhileRecordingId})
    if (HWND item = ::GetDlgItem(GetSafeHwnd(), id)) ::EnableWindow(item, TRUE);
  // The channel mode as the buttons show it (the later one wins).
  if (IsDlgButtonChecked(kTwoTracksId) == BST_CHECKED) m_nChannelMode = RECORD_CHANNELS_TWO_TRACKS;
  if (IsDlgButtonChecked(kStereoId) == BST_CHECKED) m_nChannelMode = RECORD_CHANNELS_STEREO;
  if (IsDlgButtonChecked(kMonoId) == BST_CHECKED) m_nChannelMode = RECORD_CHANNELS_MONO;
  RECT frame{};
  if (::GetWindowRect(GetSafeHwnd(), &frame)) RecordWindowCorner = POINT{frame.left, frame.top};
  KillTimer(kDisplayTimer);
  ProgramSettings.RecordMono = m_nChannelMode;
  // A mode still negative was never decided and must not overwrite the saved one.
  if (m_nRecordMode >= 0) ProgramSettings.RecordHD = m_nRecordMode;
  InitialSettings.recordSamplingRate = m_nRateIndex;
  // The exact rate is kept beside the index, since a typed rate has no index of its own. The
  // constructor takes it back if the settings still hold the same index.
  g_savedRate = m_nSampleRate;
  g_savedRateIndex = m_nRateIndex;
  if (InitialSettings.flags & OPTION_RESAMPLE_TO_44K) SpeedFactor = 1.0;
  DestroyWindow();
}

// Leaves the saved format and window position as they were; only the recording itself is ended.
void Rec::OnCancel() {
  StopRecording();
  KillTimer(kDisplayTimer);
  DestroyWindow();
}

// --- CRecordPirv ---

IMPLEMENT_DYNAMIC(CRecordPirv, Rec)

BEGIN_MESSAGE_MAP(CRecordPirv, Rec)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CRecordPirv::CRecordPirv(CWnd* parent, UINT templateId) : Rec(parent, templateId) {}

CRecordPirv::~CRecordPirv() {
  if (g_window == this) g_window = nullptr;
}

// Empty hooks for layouts that react to start and stop. CAudioRecordWindow fills in both.
void CRecordPirv::OnRecordingStateChanged(int /*recording*/) {}
void CRecordPirv::EnableRecordControls(bool /*enable*/) {}

// The rectangle is in screen coordinates. On false it is left untouched.
bool CRecordPirv::GetControlRect(int id, RECT* rect) {
  HWND item = ::GetDlgItem(GetSafeHwnd(), id);
  if (!item || !rect) return false;
  ::GetWindowRect(item, rect);
  return true;
}

// Gets the movie and the file name ready before the base class records: each further take needs a
// new name, and the old inserted object has to be forgotten so a discarded take does not seem to
// have one.
void CRecordPirv::OnRecord() {
  if (m_bStopping) {
    // A Record that arrives while Stop is still at work, perhaps in its question, waits a second
    // and is then tried again by OnTimer.
    SetTimer(2, 1000, nullptr);
    return;
  }
  // The project may have been closed since the window was opened, and the pointer must not be used
  // then.
  if (m_pProjekt && !IsLoadedRecordProjekt(m_pProjekt)) m_pProjekt = nullptr;
  AudioInputUnit* unit = Unit();
  // A target already held means that a take was made before. The first take finds none, as
  // OpenRecordWindow clears them, and so uses the name that is set.
  if (m_pProjekt && m_pProjekt->pi_Type == PROJEKT_MOVIE && unit->aiu_Projekt[0]) {
    // Every take into a movie gets a file of its own.
    unit->aiu_Projekt[0] = unit->aiu_Projekt[1] = nullptr;
    m_pShownProjekt = nullptr;
    MakeFreeRecordFileName(m_pProjekt, RecordFileName, 1, m_nRecordMode == 1 ? 1 : 2);
    StoreRecordFileNameInArmedTrack(m_pProjekt);
    UpdateFormatControls();
  }
  m_pLastInserted = nullptr;
  LastInsertedTakeObject = nullptr;
  // Minus one means that there is nothing to put back.
  m_nSavedPlayMode = -1;
  if (m_pProjekt && m_pProjekt->pi_Type == PROJEKT_MOVIE) {
    // Saved because the switches are replaced for the playback during the recording; StopRecording
    // puts them back.
    m_nSavedPlayMode = m_pProjekt->pi_PlaySwitches;
    if (InitialSettings.flags & 0x200u) m_pProjekt->pi_PlaySwitches = 8;
  }
  Rec::OnRecord();
  // Still false when the start failed or is waiting for sync. In the second case
  // StartArmedRecording reports the change later.
  if (IsRecording) OnRecordingStateChanged(1);
}

void CRecordPirv::StartArmedRecording() {
  Rec::StartArmedRecording();
  if (IsRecording) OnRecordingStateChanged(1);
}

void CRecordPirv::OnStop() {
  // Set for the whole stop, because the question about the take runs a message loop in which
  // another Record can arrive.
  m_bStopping = true;
  MCI::Stop();
  m_StopReason = STOP_BY_USER;
  Rec::OnStop();
  m_StopReason = STOP_NONE;
  OnRecordingStateChanged(0);
  m_bStopping = false;
}

void CRecordPirv::StopRecording() {
  // Put back before the base class finishes the take: the movie's own switches decide whether the
  // take crossfades, and the value used during recording does not contain that bit.
  if (m_nSavedPlayMode >= 0 && m_pProjekt) m_pProjekt->pi_PlaySwitches = static_cast<uint32_t>(m_nSavedPlayMode);
  m_nSavedPlayMode = -1;
  m_bTakeFinished = false;
  Rec::StopRecording();
  // The object the kept take placed into the movie (none for a take kept
  // out of it or discarded: the Record before forgot the last one).
  m_pLastInserted = LastInsertedTakeObject;
  // The take in the waveform view of a layout that has one.
  if (m_bTakeFinished && ::GetDlgItem(GetSafeHwnd(), kWaveViewId) && Unit()->aiu_Projekt[0])
    ShowTake(Unit()->aiu_Projekt[0]);
}

// Makes the take the one shown and edited in the window, or none for null. The range is set to the
// whole take, so OK keeps all of it unless the user narrows the range.
void CRecordPirv::ShowTake(ProjektInfo* take) {
  m_pShownProjekt = take;
  if (!take) return;
  take->pi_Flags |= 0x1000000u;
  const CursorPosition start{0, nullptr};
  const CursorPosition end{take->pi_Size, nullptr};
  if (MarkerListEntry* mark = NewCursorEntry(take, MARKER_START, &start, nullptr)) mark->mle_Flags |= 0x200u;
  if (MarkerListEntry* mark = NewCursorEntry(take, MARKER_END, &end, nullptr)) mark->mle_Flags |= 0x200u;
  take->pi_RangeInfo.ri_Left = 0;
  take->pi_RangeInfo.ri_Right = take->pi_Size;
  RedrawShownTake();
}

void CRecordPirv::RedrawShownTake() {
  if (m_pShownProjekt && GetSafeHwnd()) DrawRecordDialogTracks(m_pShownProjekt, this);
}

void CRecordPirv::OnPaint() {
  // The base painting comes first, as it would otherwise cover the take drawn afterwards.
  CWnd::OnPaint();
  RedrawShownTake();
}

// The take's view takes the mouse as the arranger's views do: its zoom bar,
// its ruler, the range of the media and the objects.
void CRecordPirv::OnLButtonDown(UINT flags, CPoint point) {
  if (m_pShownProjekt) {
    ::SetCapture(GetSafeHwnd());
    // The mouse was captured just before, so a drag goes on when the pointer leaves the window;
    // OnLButtonUp releases it.
    view_hooks::RulerMouseDown(m_pShownProjekt, point.x, point.y, flags, 0);
    RedrawShownTake();
  }
  Rec::OnLButtonDown(flags, point);
}

void CRecordPirv::OnLButtonUp(UINT flags, CPoint point) {
  if (m_pShownProjekt) {
    if (::GetCapture() == GetSafeHwnd()) ::ReleaseCapture();
    view_hooks::RulerMouseUp(m_pShownProjekt, point.x, point.y, flags, 0);
    RedrawShownTake();
    // The movie shows the same recording through its object, so a change made in this view must
    // appear there as well.
    if (m_pLastInserted && m_pProjekt) RedrawTrackOfObject(m_pProjekt, m_pLastInserted);
  }
  Rec::OnLButtonUp(flags, point);
}

void CRecordPirv::OnRButtonDown(UINT flags, CPoint point) {
  if (m_pShownProjekt && ZoomBarRightButtonDown(m_pShownProjekt, point.x, point.y)) {
    RedrawShownTake();
    if (m_pLastInserted && m_pProjekt) RedrawTrackOfObject(m_pProjekt, m_pLastInserted);
  }
  Rec::OnRButtonDown(flags, point);
}

void CRecordPirv::OnMouseMove(UINT flags, CPoint point) {
  if (m_pShownProjekt) {
    if (::GetKeyState(VK_SHIFT) < 0) flags |= MK_SHIFT;
    view_hooks::RulerMouseMove(m_pShownProjekt, point.x, point.y, flags, false, false);
    // Redrawn only during a drag. Doing it on every move would repaint the wave for nothing.
    if (::GetCapture() == GetSafeHwnd()) RedrawShownTake();
  }
  Rec::OnMouseMove(flags, point);
}

// Tells whether the pointer is at an edge that can be dragged sideways. OnSetCursor calls it only
// while a take is shown, and that is required, as the take is used without a test.
bool CRecordPirv::IsSizingCursorAt(POINT at) {
  ProjektInfo* take = m_pShownProjekt;
  // A press in the views drags (the range, a marker) until it is released.
  if (::GetCapture() == GetSafeHwnd() && ZoomBarDragKind() < 0) return true;
  // Indices below kViewsPerProjekt are wave views; those from there on are the zoom bars that
  // belong to them.
  const int32_t index = GetViewIndexAtPoint(take, at.x, at.y);
  if (index >= kViewsPerProjekt) {
    // A horizontal zoom bar: its thumb is resized by its edges, moved as a whole.
    if (ZoomBarDragKind() >= 0) return ZoomBarDragKind() != ZOOMBAR_MOVE;
    const SampleInfo* first = FirstTrack(take);
    if (!first) return false;
    const SampleInfoView& shown = first->si_View[index - kViewsPerProjekt];
    // A copy, so fitting the scale to the whole bar does not change the project's own view.
    SampleInfoView bar = take->pi_ZoomView[index];
    GetZoomBarScale(&bar, take);
    const int32_t left = ViewSampleToX(&bar, shown.siv_StartSample);
    const int32_t right = ViewSampleToX(&bar, shown.siv_EndSample);
    // Each edge catches four pixels: for a thumb from 100 to 150 these are 99 to 102 and 148 to
    // 151. A thumb narrower than 8 pixels has no edges, which leaves it room to be moved.
    return right - left >= 8 && ((at.x >= left - 1 && at.x <= left + 2) || (at.x >= right - 2 && at.x <= right + 1));
  }
  // The wave itself: the edges of the take's range.
  if (SampleInfoView* view = FindViewAtPoint(take, at.x, at.y, nullptr)) {
    const int32_t left = ViewSampleToX(view, take->pi_RangeInfo.ri_Left);
    const int32_t right = ViewSampleToX(view, take->pi_RangeInfo.ri_Right);
    // The same catch zones as for the zoom bar, here around the two ends of the range.
    return right - left >= 8 && ((at.x >= left - 1 && at.x <= left + 2) || (at.x >= right - 2 && at.x <= right + 1));
  }
  return false;
}

BOOL CRecordPirv::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
  if (m_pShownProjekt) {
    POINT at{};
    ::GetCursorPos(&at);
    ::ScreenToClient(GetSafeHwnd(), &at);
    if (IsSizingCursorAt(at)) {
      ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
      return TRUE;
    }
  }
  return Rec::OnSetCursor(window, hitTest, message);
}

// Stops whatever is playing, even if it is another project; a null project can therefore only
// stop.
void CRecordPirv::TogglePlayback(ProjektInfo* projekt, bool directStart) {
  if (playback::IsPlaying(nullptr) || !projekt) {
    StopPlayback(1);
    return;
  }
  projekt->pi_PlaySwitches &= ~0x40u;
  const bool saved = PlaybackDirectStart;
  // A global setting is lent for this one start and put back right after it, so other playbacks
  // keep the user's choice.
  if (directStart) PlaybackDirectStart = true;
  StartPlayback(projekt, 0, 0);
  PlaybackDirectStart = saved;
}

void CRecordPirv::OnOK() {
  MCI::Stop();
  RecordAudioCD = false;
  // During a recording OK only stops it and the window stays open; a second OK closes it. The
  // maximum time relies on this when it posts OK.
  if (IsRecording) {
    OnStop();
    return;
  }
  StopRecording();
  // The take is kept as its range shows it; the object that placed it into
  // the movie covers the whole cut recording.
  if (ProjektInfo* take = m_pShownProjekt) {
    PlayListEntry* object = m_pLastInserted ? m_pLastInserted : LastInsertedTakeObject;
    // The object is adjusted only if the range was really cut out. Its old bounds refer to the
    // uncut recording: if 4000 samples remain, it has to run from 0 to 4000, with its loop
    // likewise.
    if (ExtractRange(take) && object && object->ple_SourceSample) {
      object->ple_StartSample = object->ple_OrigStartSample = 0;
      object->ple_EndSample = object->ple_OrigEndSample = take->pi_Size;
      object->ple_LoopStart = object->ple_OrigLoopStart = 0;
      object->ple_LoopEnd = object->ple_OrigLoopEnd = take->pi_Size;
      if (!(object->ple_SourceSample->si_Kind & SF_MIDI)) object->ple_Flags |= PLE_LOOPED;
    }
  }
  Rec::OnOK();
}

void CRecordPirv::OnCancel() {
  MCI::Stop();
  RecordAudioCD = false;
  // As with OK, a running recording is only stopped, so its take is still asked about.
  if (IsRecording) {
    OnStop();
    return;
  }
  // Cancel takes back the take kept last: its object leaves the movie and
  // its project is emptied.
  AudioInputUnit* unit = Unit();
  ProjektInfo* take = unit->aiu_Projekt[0];
  if (m_pProjekt && m_pProjekt->pi_Type == PROJEKT_MOVIE && take) {
    if (LastInsertedTakeObject) {
      // The object goes first, while the samples it shows still exist; then the tracks are emptied
      // and the project's length follows.
      DeleteObject(m_pProjekt, LastInsertedTakeObject);
      LastInsertedTakeObject = nullptr;
      views::RedrawProjektViews(m_pProjekt, 1);
    }
    for (MinNode* node = FirstNode(&take->pi_SampleInfoList); node; node = NextNode(node))
      SetSampleSize(take, TrackOfNode(node), 0);
    take->pi_Size = 0;
  }
  Rec::OnCancel();
}

// Handles the buttons of the take's view and the device menu, and passes every other command to
// Rec.
BOOL CRecordPirv::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (id == static_cast<UINT>(kDeviceMenuId) && HIWORD(wParam) == BN_CLICKED) {
    ShowDeviceMenu();
    return TRUE;
  }
  if (HIWORD(wParam) == BN_CLICKED || HIWORD(wParam) == 0) {
    switch (id) {
      case 447:
        TogglePlayback(m_pProjekt, true);
        return TRUE;
      case 448:
        TogglePlayback(m_pShownProjekt, false);
        return TRUE;
      case 449:
        if (m_pShownProjekt) {
          // The level of the whole take, its range kept.
          const RangeInfo saved = m_pShownProjekt->pi_RangeInfo;
          m_pShownProjekt->pi_RangeInfo.ri_Left = 0;
          m_pShownProjekt->pi_RangeInfo.ri_Right = m_pShownProjekt->pi_Size;
          FindMaxLevelOfAllTracks(m_pShownProjekt);
          m_pShownProjekt->pi_RangeInfo = saved;
          RedrawShownTake();
          if (m_pProjekt && m_pProjekt->pi_Type == PROJEKT_MOVIE && m_pLastInserted) {
            m_pLastInserted->ple_Flags |= 0x800u;
            views::RedrawProjektViews(m_pProjekt, 1);
          }
        }
        return TRUE;
      case 315:
        if (m_pShownProjekt) {
          ExtractRange(m_pShownProjekt);
          // The cut changes the length of the take, so the whole window is repainted at once.
          RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
        }
        return TRUE;
      case 450:
      case 451:
        if (m_pShownProjekt) {
          if (id == 450)
            ZoomInActiveView(m_pShownProjekt, false);
          else
            ZoomOutActiveView(m_pShownProjekt, false);
          RedrawShownTake();
        }
        return TRUE;
      default:
        break;
    }
  }
  if (id >= kFirstDeviceCommand && id <= kFirstDeviceCommand + 30 && HIWORD(wParam) == 0) {
    OnDeviceChosen(id);
    return TRUE;
  }
  return Rec::OnCommand(wParam, lParam);
}

// Offers the lines of the device list as a menu, for layouts with a menu button. The list stays
// the source, so both show the same devices in the same order.
void CRecordPirv::ShowDeviceMenu() {
  const HWND w = GetSafeHwnd();
  HWND combo = ::GetDlgItem(w, kDeviceId);
  HWND button = ::GetDlgItem(w, kDeviceMenuId);
  if (!combo || !button) return;
  TW_Menu menu;
  menu.LoadColors();
  menu.BuildFromResource(791, 6, TWM_DEFAULTFLAGS);
  LOGFONT font{};
  font.lfHeight = -11;
  font.lfWeight = 400;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfOutPrecision = OUT_STRING_PRECIS;
  font.lfClipPrecision = CLIP_STROKE_PRECIS;
  font.lfQuality = 4;
  font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  std::snprintf(font.lfFaceName, sizeof(font.lfFaceName), "Arial");
  menu.SetLogFont(font);
  menu.SetFontSizes(11, 11);
  const LRESULT count = std::min<LRESULT>(::SendMessage(combo, CB_GETCOUNT, 0, 0), kMaxMenuDevices);
  const LRESULT selected = ::SendMessage(combo, CB_GETCURSEL, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    char name[256] = {};
    // The text message takes no buffer size, so the length is asked first. A name that would not
    // fit is not fetched, and its line stays empty.
    if (::SendMessage(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) < static_cast<LRESULT>(sizeof(name)))
      ::SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
    menu.AppendTextItem(kFirstDeviceCommand + static_cast<UINT>(i), name, i == selected ? MF_CHECKED : 0);
  }
  if (count <= 0) return;
  RECT at{};
  ::GetWindowRect(button, &at);
  const UINT command = static_cast<UINT>(::TrackPopupMenu(menu.GetSafeHmenu(), TPM_LEFTALIGN | TPM_LEFTBUTTON |
                                                                                   TPM_RETURNCMD,
                                                          at.left, at.bottom - 3, 0, w, nullptr));
  // The menu returns the choice directly; zero means that it was closed without one.
  if (command) OnDeviceChosen(command);
}

void CRecordPirv::OnDeviceChosen(UINT command) {
  // Noted first, because StopRecording ends monitoring and StopMonitoring then finds none and
  // clears ResumeMonitoring.
  const bool monitoring = IsMonitoring;
  StopRecording();
  StopMonitoring();
  // The commands are numbered from kFirstDeviceCommand in list order, so the difference is the
  // device's index.
  ProgramSettings.RecordDevice = static_cast<int32_t>(command - kFirstDeviceCommand);
  if (HWND combo = ::GetDlgItem(GetSafeHwnd(), kDeviceId))
    ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(ProgramSettings.RecordDevice), 0);
  UpdateFormatControls();
  // OnMonitor is a switch. Monitoring is off by now, so it opens the new device and sets
  // ResumeMonitoring again.
  if (monitoring) OnMonitor();
}

// --- the window ---

IMPLEMENT_DYNAMIC(CAudioRecordWindow, CRecordPirv)

CAudioRecordWindow::CAudioRecordWindow(CWnd* parent) : CRecordPirv(parent, IDD) {}

CAudioRecordWindow::~CAudioRecordWindow() {
  if (g_window == this) g_window = nullptr;
}

BOOL CAudioRecordWindow::OnInitDialog() {
  const BOOL result = CRecordPirv::OnInitDialog();
  EnableRecordControls(true);
  return result;
}

// True means ready to record: Record can be pressed and Stop cannot. False turns both round.
void CAudioRecordWindow::EnableRecordControls(bool enable) {
  if (HWND record = ::GetDlgItem(GetSafeHwnd(), kRecordId)) ::EnableWindow(record, enable);
  if (HWND stop = ::GetDlgItem(GetSafeHwnd(), kStopId)) ::EnableWindow(stop, !enable);
}

void CAudioRecordWindow::OnRecordingStateChanged(int recording) {
  // The main window is locked while a recording runs and freed by the stop. If this window were
  // the main one, locking it would also lock Stop, so that case is left out.
  if (CWnd* main = AfxGetMainWnd())
    if (main->GetSafeHwnd() != GetSafeHwnd()) ::EnableWindow(main->GetSafeHwnd(), recording ? FALSE : TRUE);
  EnableRecordControls(!recording);
}

void CAudioRecordWindow::ShowLevels(AudioInputUnit* unit) { CRecordPirv::ShowLevels(unit); }

// The last call a window receives. It was created with new and runs modeless, so it deletes itself
// here; nothing may touch it afterwards, and both globals are cleared first.
void CAudioRecordWindow::PostNcDestroy() {
  if (RecordWindow == this) RecordWindow = nullptr;
  if (g_window == this) g_window = nullptr;
  delete this;
}

// --- the global functions ---

CRecordPirv* CurrentRecordWindow() { return g_window; }

// Bit 1 searches the media projects and bit 2 the movies. Only addresses are compared and the
// project is never read, so the pointer of a project closed long ago may be passed.
bool IsProjektInProgramList(ProjektInfo* projekt, uint32_t lists) {
  if (!SampleBase || !projekt) return false;
  for (int bit = 0; bit < 2; ++bit) {
    if (!(lists & (1u << bit))) continue;
    MinList* list = bit == 0 ? &SampleBase->sb_ProjektList : &SampleBase->sb_PLProjektList;
    for (MinNode* node = FirstNode(list); node; node = NextNode(node))
      if (reinterpret_cast<ProjektInfo*>(node) == projekt) return true;
  }
  return false;
}

// The same search by address through both lists, for callers that do not know the type of the
// project.
bool IsLoadedRecordProjekt(ProjektInfo* projekt) {
  if (!SampleBase || !projekt) return false;
  for (MinList* list : {&SampleBase->sb_ProjektList, &SampleBase->sb_PLProjektList})
    for (MinNode* node = FirstNode(list); node; node = NextNode(node))
      if (reinterpret_cast<ProjektInfo*>(node) == projekt) return true;
  return false;
}

// Shows the one record window, creating it if needed. A kind with a maker decides the class and
// template, but only when no window exists yet.
void OpenRecordWindow(ProjektInfo* projekt, const RecordWindowKind* kind) {
  CountModuleUse("Audio/Video Record");
  InitialSettings.flags &= ~(0x4u | 0x8u);
  // Targets of an earlier session are dropped, so the first recording does not continue an old
  // take.
  AudioInputUnits[0].aiu_Projekt[0] = AudioInputUnits[0].aiu_Projekt[1] = nullptr;
  const bool existed = g_window != nullptr;
  const bool visible = existed && ::IsWindowVisible(g_window->GetSafeHwnd());
  const UINT templateId = kind && kind->make ? kind->templateId : CAudioRecordWindow::IDD;
  if (!existed) g_window = kind && kind->make ? kind->make(AfxGetMainWnd()) : new CAudioRecordWindow(AfxGetMainWnd());
  if (!g_window) return;
  if (projekt) projekt->pi_Flags2 |= PF2_RECORD_WINDOW;
  // Set before the window is shown, because OnShowWindow reads the project to set up names,
  // channels and buttons.
  g_window->m_pProjekt = projekt;
  RecordWindow = g_window;
  if (existed) {
    if (visible)
      ::SetActiveWindow(g_window->GetSafeHwnd());
    else
      g_window->ShowWindow(SW_SHOW);
    return;
  }
  if (!g_window->Create(templateId, AfxGetMainWnd())) {
    RecordWindow = nullptr;
    delete g_window;
    g_window = nullptr;
    return;
  }
  g_window->ShowWindow(SW_SHOW);
}

// The close message is posted, so the window still exists when this returns.
void CloseRecordWindow() {
  if (!g_window) return;
  g_window->StopMonitoring();
  ::PostMessage(g_window->GetSafeHwnd(), WM_CLOSE, 0, 0);
}

// Null closes the window whatever it records for. Unlike CloseRecordWindow this works at once: a
// running recording is ended, with its question, and the window is gone on return.
void CloseRecordWindowOfProjekt(ProjektInfo* projekt) {
  if (!g_window || (projekt && g_window->m_pProjekt != projekt)) return;
  g_window->StopMonitoring();
  g_window->StopRecording();
  g_window->DestroyWindow();
}

void BringRecordWindowToTop() {
  if (g_window)
    ::SetWindowPos(g_window->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Returns true when the key was used, so the caller can drop the message. The keys work only while
// the window is visible.
bool HandleRecordHotkey(const MSG* msg) {
  if (!msg || msg->message != WM_KEYDOWN || !g_window || !::IsWindowVisible(g_window->GetSafeHwnd())) return false;
  HWND focus = ::GetFocus();
  // While the file name is being typed, letters belong to the field and not to the hotkeys.
  if (focus && focus == ::GetDlgItem(g_window->GetSafeHwnd(), kFileNameEditId)) return false;
  const int key = static_cast<int>(msg->wParam);
  // The state decides which key counts, so one and the same key could be set for both start and
  // stop.
  if (!IsRecording && key == RecordHotkey) {
    ::PostMessage(g_window->GetSafeHwnd(), WM_COMMAND, Rec::kRecordId, 0);
    return true;
  }
  if (IsRecording && key == StopHotkey) {
    ::PostMessage(g_window->GetSafeHwnd(), WM_COMMAND, Rec::kStopId, 0);
    return true;
  }
  return false;
}

// Only notes why the recording should end; nothing is stopped here.
void StopRecordingAtPlaybackEnd() {
  if (g_window && ::IsWindowVisible(g_window->GetSafeHwnd()) && IsRecording && PlaybackIsPlaying.load())
    g_window->m_StopReason = STOP_PLAYBACK_ENDED;
}

// Has to be called when an object is deleted. Both pointers are merely borrowed, and OK and Cancel
// would otherwise write to or delete an object that no longer exists.
void ForgetInsertedObject(PlayListEntry* object) {
  if (g_window && g_window->m_pLastInserted == object) g_window->m_pLastInserted = nullptr;
  if (LastInsertedTakeObject == object) LastInsertedTakeObject = nullptr;
}

// --- CWaveInCaps ---

IMPLEMENT_DYNAMIC(CWaveInCaps, CJXPirv_BeautyDialog)

const int CWaveInCaps::kFormatBoxes[12] = {209, 210, 211, 212, 213, 214, 215, 216, 232, 233, 219, 220};

CWaveInCaps::CWaveInCaps(CWnd* parent) : CJXPirv_BeautyDialog(IDD, parent) {}

BOOL CWaveInCaps::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  WAVEINCAPS caps{};
  // If the device cannot be asked, the dialog still opens, with its fields as the template has
  // them.
  if (waveInGetDevCaps(static_cast<UINT_PTR>(ProgramSettings.RecordDevice), &caps, sizeof(caps)) != MMSYSERR_NOERROR)
    return TRUE;
  const HWND w = GetSafeHwnd();
  char text[64];
  ::SetWindowText(::GetDlgItem(w, 290), caps.szPname);
  // The high byte is the main version and the low byte the part after the dot: 0x0501 is shown as
  // "5.1".
  std::snprintf(text, sizeof(text), "%d.%d", (caps.vDriverVersion >> 8) & 0xFF, caps.vDriverVersion & 0xFF);
  ::SetWindowText(::GetDlgItem(w, 291), text);
  std::snprintf(text, sizeof(text), "%d", caps.wMid);
  ::SetWindowText(::GetDlgItem(w, 294), text);
  std::snprintf(text, sizeof(text), "%d", caps.wPid);
  ::SetWindowText(::GetDlgItem(w, 296), text);
  // Box i stands for bit i of the format mask, so the order of kFormatBoxes must follow the bits
  // of the system's format flags.
  for (int i = 0; i < 12; ++i)
    CheckDlgButton(kFormatBoxes[i], (caps.dwFormats & (1u << i)) ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}
