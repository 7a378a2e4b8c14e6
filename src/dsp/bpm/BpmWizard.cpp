/*
 * Runs the BPM and bar wizard, a modal dialog of four stacked pages that analyses a sound, plays
 * it under a metronome, takes corrections of tempo, phase and bar start, and then splits or adapts
 * the object or writes the result into the media. OpenBPMWizzard prepares the media and the shared
 * state, shows the dialog and restores the selected range and the object's speed. Pages and dialog
 * exchange their data through GetBPMDialogState(); a timer brings the beat tracker's position and
 * status into it while the preview plays. Where both locks are needed, StateLock() is taken before
 * the tracker's lock, which is not recursive and so is held for short blocks.
 */
#include "dsp/bpm/BpmWizard.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "arranger/draw/DrawSurfaces.h"
#include "audio/output/MixerStrips.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackCommands.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "dsp/bpm/BpmDialogState.h"
#include "dsp/bpm/BpmDialogStatus.h"
#include "dsp/bpm/BpmFinderDialog.h"
#include "dsp/bpm/BpmRaster.h"
#include "dsp/bpm/PlaybackBeatTracker.h"
#include "dsp/bpm/WizardActions.h"
#include "dsp/tempo/TempoCore.h"
#include "gui/controls/button/ChooseColorDialog.h"
#include "gui/legacy/SkinTables.h"
#include "model/dialogs/ModelUiHelpers.h"
#include "model/edit/BeatMarkers.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "model/records/ViewServices.h"
#include "model/services/ProjektSizeTempo.h"
#include "model/services/Traversal.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/Undo.h"
#include "platform/mfc/Dc.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"
#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace {

constexpr UINT kStrPlaying = 1750, kStrLength = 2123, kStrUseStartMarker = 2124, kStrYes = 1638, kStrNo = 1940;
constexpr UINT kStrCancel = 1583, kStrBack = 1632, kStrNext = 1633, kStrApply = 1634, kStrAbort = 1506;
constexpr UINT kStrNone = 3624, kStrCutInfo = 3972, kStrCutHints = 3184;
// These two numbers just fill in the text of the length message. IsWizardLengthAccepted makes the
// decision, so a change of the limits has to be made in both places.
constexpr int32_t kShortestSeconds = 15, kLongestMinutes = 10;
// Both are bits of ProgramSettings.Flags4. The marker bit below has the value 0x200 as well, but
// it goes into mle_Flags, so the two do not collide.
constexpr uint32_t kHintsCollapsedBit = 0x1, kFirstPartSetting = 0x200;
constexpr uint32_t kMarkerWizardBit = 0x200;
constexpr UINT kPlayIcon = 999, kStopIcon = 994;
constexpr int32_t kStatusFontSize = 11;
// The track volume at which PreviewGain's factor is exactly one: (0x7FFF + 0x8000) / 65535 = 1.0.
constexpr int32_t kUnityTrackVolume = 0x7FFF;
// Indexed by the page's position in the stack, which counts from 1; entry 0 is a filler. Positions
// 1 to 4 give the stages 0, 1, 3 and 4, and these index the titles and the resource strings in
// RefreshDialog.
constexpr int kPositionStage[] = {0, 0, 1, 3, 4};
// Pairs of a check box on the last page and its bit in bs_Flags. CDBWPhase5 sets the boxes from
// the bits when it is created and writes the bits from the boxes at each refresh, so a new option
// needs its pair here.
constexpr int kModeBoxes[][2] = {{2261, 0x100},     {2263, 0x200},     {2264, 0x400},    {2265, 0x800},
                                 {2273, 0x1000000}, {2274, 0x4000000}, {2266, 0x1000},   {2267, 0x2000},
                                 {2268, 0x10000},   {2269, 0x20000},   {2270, 0x40000},  {2272, 0x400000}};

// Returned by reference so that the constructor and the destructor can set it. It is null while no
// wizard exists, which the free functions below have to expect.
CDlgBPMWizzard*& OpenWizard() {
  static CDlgBPMWizzard* open = nullptr;
  return open;
}

// Recursive because StopPreviewUnderLock holds it while calling ToggleBPMPreview, which takes it
// again; a plain mutex would block the thread on itself.
std::recursive_mutex& StateLock() {
  static std::recursive_mutex lock;
  return lock;
}

std::string Str(UINT id, const char* fallback = "") {
  std::string text;
  if (!LoadResString(static_cast<int>(id), text)) text = fallback;
  return text;
}

// Up to four strings from `first`: empty ones are skipped, "END" ends the
// list, each line is followed by a line break.
std::string Lines(UINT first, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    std::string line;
    // A string that cannot be loaded is skipped like an empty one, so a gap in the resource
    // numbers does not cut off the lines after it.
    if (!LoadResString(static_cast<int>(first) + i, line) || line.empty()) continue;
    if (line == "END") break;
    out += line + "\n";
  }
  return out;
}

// A hidden control is disabled too, whatever `enable` says, so that it cannot be reached by the
// keyboard. An id the dialog does not have is ignored.
void ShowControl(CWnd* dialog, int id, bool show, bool enable = true) {
  if (CWnd* c = dialog->GetDlgItem(id)) {
    c->ShowWindow(show ? SW_SHOW : SW_HIDE);
    c->EnableWindow(show && enable);
  }
}

void EnableControl(CWnd* dialog, int id, bool enable) {
  if (CWnd* c = dialog->GetDlgItem(id)) c->EnableWindow(enable);
}

bool Checked(CWnd* dialog, int id) { return dialog->IsDlgButtonChecked(id) == BST_CHECKED; }

SampleInfo* FirstTrack(ProjektInfo* media) {
  return media ? reinterpret_cast<SampleInfo*>(media->pi_SampleInfoList.mlh_Head) : nullptr;
}

// Maps the fader's 0 to 100 linearly to -20 to 0 dB and then to a factor: 100 gives 1.0, 50 gives
// -10 dB or about 0.316, and 0 gives 0.1, so the lowest position is quiet but not silent.
float GainOfFader(int position) { return static_cast<float>(std::pow(10.0, (position * 0.2 - 20.0) * 0.05)); }

// The music under the metronome: half without a movie, else as loud as the
// object sounds in the movie: the louder of the movie's master volumes, its
// track's volume and its own.
float PreviewGain() {
  const BPMDialogState& s = GetBPMDialogState();
  if (s.bs_Flags & BPMS_NO_ARRANGEMENT) return 0.5f;
  float gain = 1.0f;
  ProjektInfo* movie = s.bs_Arrangement;
  if (const MixMaster* master = GetMixMaster(movie)) gain = std::max(master->mm_VolumeLeft, master->mm_VolumeRight);
  if (movie && s.bs_Object)
    if (const SampleInfo* track = GetTrackOfObject(movie, s.bs_Object); track && track->si_Volume != kUnityTrackVolume)
      gain *= static_cast<float>(track->si_Volume + 0x8000) / 65535.0f;
  // 0xFFFF is full volume and needs no factor. With a master of 1.0, a track volume of 0 (0x8000 /
  // 65535, about 0.5) and an object volume of 0x8000 (about 0.5), the result is about 0.25.
  if (s.bs_Object && s.bs_Object->ple_Volume != 0xFFFF)
    gain *= static_cast<float>(s.bs_Object->ple_Volume) / 65535.0f;
  return gain;
}

// The rows are later found again by their number and not by their index, so the order in which the
// combo keeps them does not matter. The text must therefore stay readable for atof, with the three
// decimals that the 0.001 tolerance of the searches relies on.
void FillTempoCombo(HWND combo) {
  const BPMDialogState& s = GetBPMDialogState();
  ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
  const int32_t count = std::min(s.bs_Result.ar_CandidateCount, kTempoCandidates);
  for (int32_t i = 0; i < count; ++i) {
    char text[32];
    std::snprintf(text, sizeof text, "%7.3f", s.bs_Candidates[i].bc_Tempo);
    ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  ::EnableWindow(combo, count > 0);
}

// CB_GETLBTEXT takes no buffer size, so the rows must stay shorter than 64 characters;
// FillTempoCombo writes them from a buffer of 32. A negative row gives an empty text, which atof
// reads as 0.
std::string ComboText(HWND combo, int row) {
  char text[64] = {};
  if (row >= 0) ::SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
  return text;
}

void SyncTempoCombo(HWND combo) {
  // The timer's refresh gets here while the preview plays. An open list is left alone, or the
  // selection would jump while the user is choosing from it.
  if (::SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0)) return;
  int32_t index = 0, count = 0;
  // Stays -1 when no candidate is selected or no row carries its tempo; CB_SETCURSEL then clears
  // the selection instead of showing a wrong tempo.
  int row = -1;
  if (GetSelectedCandidate(&index, &count)) {
    const float tempo = GetBPMDialogState().bs_Candidates[index].bc_Tempo;
    const int rows = static_cast<int>(::SendMessage(combo, CB_GETCOUNT, 0, 0));
    // The row's text is rounded, so it is compared with a tolerance: a tempo of 120.0004 is shown
    // as 120.000 and still matches. Of several rows that match, the first is taken.
    for (int r = 0; r < rows && row < 0; ++r)
      if (std::fabs(std::atof(ComboText(combo, r).c_str()) - tempo) <= 0.001) row = r;
  }
  ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

// Turns the chosen row back into a candidate by its tempo. The first candidate within 0.001 is
// taken and the search ends there, even when SelectCandidate refuses it; nothing follows the
// choice in that case.
void OnTempoComboChange(HWND combo) {
  const int row = static_cast<int>(::SendMessage(combo, CB_GETCURSEL, 0, 0));
  if (row < 0) return;
  const double tempo = std::atof(ComboText(combo, row).c_str());
  const BPMDialogState& s = GetBPMDialogState();
  const int32_t count = std::min(s.bs_Result.ar_CandidateCount, kTempoCandidates);
  for (int32_t i = 0; i < count; ++i)
    if (std::fabs(s.bs_Candidates[i].bc_Tempo - tempo) <= 0.001) {
      if (SelectCandidate(i)) FollowChosenCandidate();
      return;
    }
}

// Row numbers equal the indexes of the alternatives, as CDBWPhase2::OnCommand hands the row
// straight to SelectAlternative. A count of 3 gives "None", "Alternative 1" and "Alternative 2".
// With a count of 1 the list holds just "None" and the combo is disabled, as there is nothing to
// choose.
void FillAlternativeCombo(HWND combo) {
  ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
  int32_t current = 0, count = 0;
  if (GetSelectedAlternative(&current, &count)) {
    // The first alternative is the candidate's own phase ("None"); the rows
    // after it name the others.
    count = std::max(0, count - 1);
    const std::string none = Str(kStrNone, "None");
    ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(none.c_str()));
    for (int32_t i = 1; i <= count; ++i) {
      char text[32];
      std::snprintf(text, sizeof text, "Alternative %d", i);
      ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
  }
  ::EnableWindow(combo, count > 0);
}

void SyncAlternativeCombo(HWND combo) {
  if (::SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0)) return;
  // Starts at -1 so that without a selected alternative no row is marked. An index beyond the
  // rows, as when the list has not been filled again yet, also clears the selection.
  int32_t current = -1, count = 0;
  GetSelectedAlternative(&current, &count);
  const int rows = static_cast<int>(::SendMessage(combo, CB_GETCOUNT, 0, 0));
  ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(current >= 0 && current < rows ? current : -1), 0);
}

void PlaceVolumeFader(CWnd* dialog, TW_Fader* fader, int id) {
  // The rectangle has to be read before the placeholder is destroyed. The fader then takes over
  // its id and its centre but not its size: it is always 150 by 18, the size its range of 0 to 100
  // is drawn in.
  const RECT place = DialogChildRect(dialog, id);
  if (CWnd* placeholder = dialog->GetDlgItem(id)) placeholder->DestroyWindow();
  const int cx = (place.left + place.right) / 2, cy = (place.top + place.bottom) / 2;
  fader->Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, RECT{cx - 75, cy - 9, cx + 75, cy + 9}, dialog,
                static_cast<UINT>(id));
  fader->InitWithBitmaps(id, 100, 100, 0, 100, dialog, "Bitmaps\\CleaningThumb.bmp", "Bitmaps\\CleaningThumb.bmp",
                         "Bitmaps\\MBFadeBK_150_18.bmp", TWF_HORIZONTAL);
  fader->SetThumbSize(10, 16);
}

}  // namespace

BpmPreviewPlayer& GetBpmPreviewPlayer() {
  static BpmPreviewPlayer player{
      [](ProjektInfo* media, HWND owner) {
        const int32_t rate = std::max(1, media->pi_Periods);
        // Both ends of the range are played, hence the + 1. A frame has four bytes, two channels
        // of 16 bits as passed below: a range from 0 to 44099 gives 176400 bytes. The sum is made
        // in 64 bits because long ranges would overflow 32.
        const int64_t bytes = int64_t{4} * (media->pi_RangeInfo.ri_Right - media->pi_RangeInfo.ri_Left + 1);
        return StartPreviewPlayback(media, owner, PLAY_MODE_TEMPO_PREVIEW, 2, 16, nullptr, 0, rate, bytes,
                                    nullptr) != 0;
      },
      [] { StopPreviewPlayback(); }};
  return player;
}

bool IsBPMPreviewPlaying() { return GetBPMDialogState().bs_Previewing; }

// Starts or stops, depending on bs_Previewing. It does not touch the play timer or the status
// line, so callers look after those themselves. A `gain` of -1000 leaves the metronome's volume as
// it was; callers that merely want to stop pass it. With nothing playing and no media it does
// nothing.
void ToggleBPMPreview(ProjektInfo* media, float gain) {
  std::lock_guard<std::recursive_mutex> hold(StateLock());
  BPMDialogState& s = GetBPMDialogState();
  if (s.bs_Previewing) {
    // The output is stopped before the tracker and the tempo buffers are, so that they are not
    // released under a running playback. The tracker's lock is not yet held here, so stop() may
    // wait for a thread that needs it.
    GetBpmPreviewPlayer().stop();
    s.bs_Previewing = false;
    std::lock_guard<std::mutex> tracker(PlaybackBeatTrackerLock());
    GetPlaybackBeatTracker().Stop();
    FreeTempoGlobalBuffers();
    TempoCoreBusyFlag().store(0);
    // OnOK takes a 0 in this flag as an analysis that was broken off, so it is put back to 1 for
    // the next run.
    TempoCoreContinueFlag().store(1);
    return;
  }
  if (!media) return;
  s.bs_DetectedTempoUsed = false;
  s.bs_Result.ar_AnalysisStart = media->pi_RangeInfo.ri_Left;
  {
    std::lock_guard<std::mutex> tracker(PlaybackBeatTrackerLock());
    PlaybackBeatTracker& t = GetPlaybackBeatTracker();
    // Before an analysis, or after one without a result, the tempo is 0; the tracker then starts
    // from the default tempo.
    t.Start(media, media->pi_RangeInfo.ri_Left, s.bs_Result.ar_Tempo > 0.0f ? s.bs_Result.ar_Tempo : kDefaultBpm);
    if (gain > -1000.0f) t.clickGain = s.bs_ClickGain = gain;
    // Mute is lifted at each start, in the tracker and in the dialog state alike. The two copies
    // have to agree, as Tap() later copies the state's value into the tracker.
    t.mute = s.bs_Mute = false;
    t.previewGain = s.bs_PreviewGain = PreviewGain();
  }
  // The tracker's lock has been released by now, so start() and whatever it sets running can take
  // it. The flags are set beforehand so that they already hold when the first data is played.
  TempoCoreBusyFlag().store(1);
  TempoCoreContinueFlag().store(1);
  CDlgBPMWizzard* wizard = OpenWizard();
  s.bs_Previewing = GetBpmPreviewPlayer().start(media, wizard ? wizard->GetSafeHwnd() : nullptr);
  // A failed start is undone here, so bs_Previewing, the tracker and the busy flag agree again.
  // Callers learn of it by asking IsBPMPreviewPlaying().
  if (!s.bs_Previewing) {
    std::lock_guard<std::mutex> tracker(PlaybackBeatTrackerLock());
    GetPlaybackBeatTracker().Stop();
    TempoCoreBusyFlag().store(0);
  }
}

CDBWPhase::CDBWPhase(UINT templateId, CDlgBPMWizzard* wizard) : TStackedPageBeauty(templateId, wizard), m_pWizard(wizard) {}

// Takes taps from the T key and from the mouse before any control sees them; TapsNow() lets each
// page decide whether a tap counts at the moment. T is used up even when it does not count, and
// other letters and the space are swallowed too, so that they do not trigger buttons.
BOOL CDBWPhase::PreTranslateMessage(MSG* message) {
  if (message->message == WM_CHAR) {
    const int ch = static_cast<int>(message->wParam);
    if (ch == 'T' || ch == 't') {
      if (TapsNow()) m_pWizard->Tap();
      return TRUE;
    }
    if (std::isalpha(ch) || ch == ' ') return TRUE;
  }
  // The second of two quick clicks arrives as a double click and not as another button press, so
  // both messages count. Without the double click, fast tapping would lose beats.
  if ((message->message == WM_LBUTTONDOWN || message->message == WM_LBUTTONDBLCLK) && TapsNow()) {
    if (CWnd* area = GetDlgItem(699)) {
      RECT r;
      area->GetWindowRect(&r);
      // The position is relative to the window that was hit, which may be a child of the page, so
      // it goes through screen coordinates before it is compared with the tap area. The signed
      // casts keep negative coordinates negative.
      POINT p{static_cast<int16_t>(LOWORD(message->lParam)), static_cast<int16_t>(HIWORD(message->lParam))};
      ::ClientToScreen(message->hwnd, &p);
      if (::PtInRect(&r, p)) {
        m_pWizard->Tap();
        return TRUE;
      }
    }
  }
  return TStackedPageBeauty::PreTranslateMessage(message);
}

// The start is posted and not called, so the page can finish appearing before the analysis
// occupies the thread. Coming back to this page after a finished analysis does not start the
// preview again.
void CDBWPhase1::OnPageShown() {
  RefreshPage(0);
  if (!GetBPMDialogState().bs_AnalysisDone)
    m_pWizard->PostMessage(CDlgBPMWizzard::kMessage, CDlgBPMWizzard::kStartPreview, 0);
}

// The combos must be filled before RefreshPage, which only looks for the selected candidate and
// alternative among the rows already there.
void CDBWPhase2::OnPageShown() {
  MakeTrackerStateLineOwnDrawn(this, kStatus);
  FillTempoCombo(GetDlgItem(kTempoCombo)->GetSafeHwnd());
  FillAlternativeCombo(GetDlgItem(kAlternativeCombo)->GetSafeHwnd());
  RefreshPage(0);
}

// Runs on timer ticks as well as after commands. With false the two candidate queries just tell
// whether a double or half tempo exists; OnCommand passes true to switch to it. The status text is
// written only when it differs, which avoids flicker.
void CDBWPhase2::RefreshPage(int) {
  const bool candidates = GetBPMDialogState().bs_Result.ar_CandidateCount > 0;
  EnableControl(this, kDouble, candidates && HasDoubleTempoCandidate(false));
  EnableControl(this, kHalf, candidates && HasHalfTempoCandidate(false));
  const std::string& status = GetBPMDialogState().bs_StatusText;
  char shown[128] = {};
  GetDlgItemText(kStatus, shown, sizeof shown);
  if (status != shown) SetDlgItemText(kStatus, status.c_str());
  SyncTempoCombo(GetDlgItem(kTempoCombo)->GetSafeHwnd());
  SyncAlternativeCombo(GetDlgItem(kAlternativeCombo)->GetSafeHwnd());
}

BOOL CDBWPhase2::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  HWND tempo = GetDlgItem(kTempoCombo)->GetSafeHwnd(), alternative = GetDlgItem(kAlternativeCombo)->GetSafeHwnd();
  // Posted, so the wave is redrawn after the command has finished and all of its changes to the
  // state are in place.
  auto redraw = [&] { m_pWizard->PostMessage(CDlgBPMWizzard::kMessage, CDlgBPMWizzard::kRedrawWave, 0); };
  if (id == kTempoCombo && code == CBN_SELCHANGE) {
    OnTempoComboChange(tempo);
    // The alternatives belong to the chosen candidate, so a new tempo makes the old rows
    // meaningless; they are filled again and the selection is matched to them.
    FillAlternativeCombo(alternative);
    SyncAlternativeCombo(alternative);
    m_pWizard->RefreshTempoDisplay();
    redraw();
    return TRUE;
  }
  if (id == kAlternativeCombo && code == CBN_SELCHANGE) {
    const int row = static_cast<int>(::SendMessage(alternative, CB_GETCURSEL, 0, 0));
    // Row 0, "None", is alternative 0, the candidate's own phase, so choosing it returns to the
    // unshifted beats.
    if (row >= 0 && SelectAlternative(row)) FollowChosenPhase();
    redraw();
    return TRUE;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case kDouble:
      case kHalf:
        // The query with true also makes the choice, so it must run once per click; when it finds
        // no such candidate, the lists and the tempo stay as they are.
        if (id == kDouble ? HasDoubleTempoCandidate(true) : HasHalfTempoCandidate(true)) {
          FollowChosenCandidate();
          FillAlternativeCombo(alternative);
          RefreshPage(0);
          m_pWizard->RefreshTempoDisplay();
        }
        redraw();
        return TRUE;
      case kRestore:
        RestoreSavedAnalysisResult();
        FollowChosenCandidate();
        RefreshPage(0);
        m_pWizard->RefreshTempoDisplay();
        redraw();
        return TRUE;
      case kTap: m_pWizard->Tap(); return TRUE;
      default: break;
    }
  }
  return TStackedPageBeauty::OnCommand(wParam, lParam);
}

// The status line's colours come from the wizard, which owns the red and green brushes and colours
// the tempo line by the same rule. Its text is drawn by DrawTrackerStateLine; when that declines,
// the base class takes over.
LRESULT CDBWPhase2::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CTLCOLORSTATIC && lParam && ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == kStatus)
    return m_pWizard->SendMessage(message, wParam, lParam);
  if (message == WM_DRAWITEM && static_cast<int>(wParam) == kStatus && DrawTrackerStateLine(lParam)) return TRUE;
  return TStackedPageBeauty::WindowProc(message, wParam, lParam);
}

// A single tap marks the bar start, so further ones are refused while the list holds one. Starting
// or stopping the preview empties the list and allows a new tap.
bool CDBWPhase4::TapsNow() const { return GetBPMDialogState().bs_TapList.empty(); }

namespace {

// The preview's high click moves to the beats that now start a bar, as the
// wave display numbers them.
void MovePreviewBarStart(int32_t barStart) {
  std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
  PlaybackBeatTracker& tracker = GetPlaybackBeatTracker();
  // A tracker that is not running is left alone; the choice remains in ar_BarStartBeat, from where
  // the raster takes it.
  if (tracker.Running()) tracker.RequestBarStartAtBeatNumber(barStart);
}

}  // namespace

void CDBWPhase4::RefreshPage(int) {
  // Four radio buttons with consecutive ids stand for the beats 0 to 3. A bar start outside that
  // range is shown as the nearest of them, so that no foreign control gets checked.
  const int beat = std::clamp(GetBarStartBeat(), 0, 3);
  CheckRadioButton(kFirstBeat, kFirstBeat + 3, kFirstBeat + beat);
}

BOOL CDBWPhase4::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED && id >= kFirstBeat && id <= kFirstBeat + 3) {
    CheckRadioButton(kFirstBeat, kFirstBeat + 3, id);
    const int32_t perBar = GetBPMDialogState().bs_BeatsPerBar;
    SetBarStartBeat(id - kFirstBeat, perBar > 0 ? perBar : 4);
    // Reads back what SetBarStartBeat stored instead of using the button's number. DrawRaster uses
    // the same field, so the high click and the red lines fall on the same beats.
    MovePreviewBarStart(GetBPMDialogState().bs_Result.ar_BarStartBeat);
    m_pWizard->PostMessage(CDlgBPMWizzard::kMessage, CDlgBPMWizzard::kRedrawWave, 0);
    return TRUE;
  }
  if (HIWORD(wParam) == BN_CLICKED && id == kTap) {
    if (TapsNow()) m_pWizard->Tap();
    return TRUE;
  }
  return TStackedPageBeauty::OnCommand(wParam, lParam);
}

BOOL CDBWPhase5::OnInitDialog() {
  TStackedPageBeauty::OnInitDialog();
  const uint32_t flags = GetBPMDialogState().bs_Flags;
  for (const auto& box : kModeBoxes) CheckDlgButton(box[0], (flags & box[1]) ? BST_CHECKED : BST_UNCHECKED);
  // Checked whatever its bit said before; the next RefreshPage then carries the mark into
  // bs_Flags.
  CheckDlgButton(2268, BST_CHECKED);
  return TRUE;
}

void CDBWPhase5::OnPageShown() {
  RefreshPage(0);
  Invalidate(TRUE);
  UpdateWindow();
}

// Shows the options that belong to the chosen action and then writes the boxes into bs_Flags. It
// must run after each change of a box or of the action, because the result is applied from the
// flags and not from the boxes.
void CDBWPhase5::RefreshPage(int) {
  BPMDialogState& s = GetBPMDialogState();
  const uint32_t flags = s.bs_Flags;
  auto show = [&](std::initializer_list<int> ids, bool visible) {
    for (int id : ids) ShowControl(this, id, visible);
  };
  if (flags & BPMS_ACTION_SPLIT) {
    s.bs_ColoursInEffect[0] = s.bs_Colour1;
    s.bs_ColoursInEffect[1] = s.bs_Colour2;
    SetDlgItemText(kTitle, Str(3386, "Split object").c_str());
    show({2261, 2264, 2265, 2273, 2274, 2272, kColour1, kColour2}, true);
    // This box depends on 2261 and can be used only while that one is checked; the three boxes
    // below depend on 2267 in the same way.
    ShowControl(this, 2263, true, Checked(this, 2261));
    show({2266, 2267, 2268, 2269, 2270}, false);
  } else if (flags & BPMS_ACTION_ADAPT) {
    SetDlgItemText(kTitle, Str(3387, "Adapt speed").c_str());
    show({2261, 2263, 2264, 2265, 2273, kColour1, kColour2}, false);
    show({2274, 2266, 2267, 2272}, true);
    for (int id : {2268, 2269, 2270}) ShowControl(this, id, true, Checked(this, 2267));
  } else {
    const bool file = (flags & BPMS_ACTION_FILE_ONLY) && !(m_pWizard->CallerFlags() & BPMW_CUT_ADJUSTMENT);
    SetDlgItemText(kTitle, file ? Str(3388, "Only apply file information.").c_str() : "");
    show({2261, 2263, 2264, 2265, 2273, 2266, 2267, 2268, 2269, 2270, 2272, kColour1, kColour2}, false);
    show({2274}, true);
  }
  // Hidden and disabled boxes are written as well, so an option ticked under one action stays set
  // in the flags after switching to another.
  for (const auto& box : kModeBoxes) {
    // For callers that asked for the first part only, the bit of this box keeps the value it had,
    // whatever the box shows.
    if (box[0] == 2273 && (m_pWizard->CallerFlags() & BPMW_FIRST_PART_ONLY)) continue;
    if (Checked(this, box[0]))
      s.bs_Flags |= static_cast<uint32_t>(box[1]);
    else
      s.bs_Flags &= ~static_cast<uint32_t>(box[1]);
  }
}

BOOL CDBWPhase5::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) != BN_CLICKED) return TStackedPageBeauty::OnCommand(wParam, lParam);
  if (id == kColour1 || id == kColour2) {
    BPMDialogState& s = GetBPMDialogState();
    COLORREF colour = id == kColour1 ? s.bs_Colour1 : s.bs_Colour2;
    // The colour is edited in a copy, so leaving the colour dialog without a choice changes
    // nothing. A chosen one goes both into the stored colours and into those in effect, as the
    // wave is drawn from the latter.
    if (ChooseColorDialog(this, &colour, 0)) {
      (id == kColour1 ? s.bs_Colour1 : s.bs_Colour2) = colour;
      s.bs_ColoursInEffect[id == kColour1 ? 0 : 1] = colour;
      m_pWizard->RedrawWave();
    }
    return TRUE;
  }
  // Boxes 2273 and 2274 exclude each other: checking one clears the other, while both may be off.
  // This has to happen before RefreshPage writes the flags, or both bits would be set.
  if ((id == 2273 || id == 2274) && Checked(this, id)) CheckDlgButton(id == 2273 ? 2274 : 2273, BST_UNCHECKED);
  if ((id >= 2261 && id <= 2270) || id == 2272 || id == 2273 || id == 2274 || (id >= 234 && id <= 238)) {
    RefreshPage(0);
    return TRUE;
  }
  return TStackedPageBeauty::OnCommand(wParam, lParam);
}

CDlgBPMWizzard::CDlgBPMWizzard(ProjektInfo* media, SampleInfo* track, CWnd* parent, uint32_t callerFlags)
    : TStackedDialogBeauty(kPlaceholder, IDD, parent), m_pMedia(media), m_pTrack(track), m_nCallerFlags(callerFlags) {
  // Milliseconds from a steady clock: tap intervals and the end of the preview are measured with
  // it, and a change of the system time must not disturb them.
  m_clock = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  };
  m_bHintsHidden = (ProgramSettings.Flags4 & kHintsCollapsedBit) != 0;
  BPMDialogState& s = GetBPMDialogState();
  if (media) {
    const int32_t rate = std::max(1, media->pi_Periods);
    m_nVisibleLength = std::min(rate, media->pi_RangeInfo.ri_Right - media->pi_RangeInfo.ri_Left);
    m_Display.m_nFrom = s.bs_StartMarker;
    m_Display.m_nSpan = std::max(1, s.bs_ViewWindow);
  }
  s.bs_Media = media;
  // The status line writes in the program's display font, smoothed.
  LOGFONT font;
  FillLogFont(&font, GetDisplayFontName(0), kStatusFontSize, 0);
  font.lfQuality = ANTIALIASED_QUALITY;
  m_hStatusFont = ::CreateFontIndirect(&font);
  m_Status.SetFont(m_hStatusFont);
  // From here on the free functions find this dialog. The registration and the raised counter are
  // both taken back in the destructor.
  OpenWizard() = this;
  ++OpenTempoDialogCount();
}

CDlgBPMWizzard::~CDlgBPMWizzard() {
  // Cleared only if this dialog is still the registered one, so a wizard opened later keeps its
  // entry; bs_Media below is handled in the same way.
  if (OpenWizard() == this) OpenWizard() = nullptr;
  --OpenTempoDialogCount();
  if (GetBPMDialogState().bs_Media == m_pMedia) GetBPMDialogState().bs_Media = nullptr;
  if (m_hLockedBrush) ::DeleteObject(m_hLockedBrush);
  if (m_hUnlockedBrush) ::DeleteObject(m_hUnlockedBrush);
  if (m_hHintsBrush) ::DeleteObject(m_hHintsBrush);
  if (m_hStatusFont) ::DeleteObject(m_hStatusFont);
}

// The ids have to match those that OnInitDialog passes to AddPage; any other id gives null.
TStackedPageBeauty* CDlgBPMWizzard::CreatePage(int pageId) {
  switch (pageId) {
    case CDBWPhase1::IDD: return new CDBWPhase1(this);
    case CDBWPhase2::IDD: return new CDBWPhase2(this);
    case CDBWPhase4::IDD: return new CDBWPhase4(this);
    case CDBWPhase5::IDD: return new CDBWPhase5(this);
    default: return nullptr;
  }
}

// Gives 0 while no page is active, so callers can use the result as an index without a check.
int CDlgBPMWizzard::Stage() const {
  const int n = GetActivePageNumber();
  return n >= 1 && n <= 4 ? kPositionStage[n] : 0;
}

bool CDlgBPMWizzard::Previewing() const { return IsBPMPreviewPlaying(); }

void CDlgBPMWizzard::OnPageActivated(int, int active) {
  // The call also comes when a page is left; only the page that appears sets the bar mode and
  // refreshes the dialog.
  if (!active) return;
  const int stage = Stage();
  {
    std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
    // In bar mode the raster draws the first beat of a bar red. It is set from the page for the
    // bar start onwards.
    GetPlaybackBeatTracker().barMode = stage >= 3;
  }
  if (StackedPageRecord* page = GetActivePage(); page && page->page)
    if (CWnd* wave = GetDlgItem(kWave)) PlacePageBehind(page, wave);
  RefreshDialog();
}

BOOL CDlgBPMWizzard::OnInitDialog() {
  // Play and stop are the small owner-drawn buttons with their signs.
  for (auto [button, id, icon] : {std::tuple{&m_PlayButton, kPlay, kPlayIcon}, std::tuple{&m_StopButton, kStop, kStopIcon}})
    if (CreateTransportButton(this, button, id, icon)) button->SetOptions(button->GetOptions() | ODB_RELIEF);
  TStackedDialogBeauty::OnInitDialog();
  if (CWnd* info = GetDlgItem(kInfo)) {
    // The original rectangle is kept because RefreshDialog makes the text larger or smaller for
    // each stage; starting from the current size, the changes would add up.
    m_InfoRect = DialogChildRect(this, kInfo);
    (void)info;
  }
  for (int id : {3965, 3964, 708, 1026}) ShowControl(this, id, false);
  if (!m_hLockedBrush) m_hLockedBrush = ::CreateSolidBrush(RGB(0, 255, 0));
  if (!m_hUnlockedBrush) m_hUnlockedBrush = ::CreateSolidBrush(RGB(255, 0, 0));
  BPMDialogState& s = GetBPMDialogState();
  s.bs_AnalysisDone = false;
  s.bs_DetectedTempoUsed = false;
  // Editing needs both the caller's wish and beats that are already written into the media;
  // otherwise the wizard begins with the analysis.
  m_bEditMode = (s.bs_Flags & BPMS_EDIT_EXISTING) && m_pMedia && CountQDspMarkers(m_pMedia) > 0;
  m_Status.SubclassDlgItem(kStatus, this);
  m_Status.SetText("");
  PlaceVolumeFader(this, &m_VolumeFader, kVolumeFader);
  m_Display.m_pMedia = m_pMedia;
  m_Display.m_drawOver = [this](HDC dc, int w, int h) { DrawRaster(dc, w, h); };
  PlaceTempoWaveDisplay(this, &m_Display, kWave);
  for (int id : {CDBWPhase1::IDD, CDBWPhase2::IDD, CDBWPhase4::IDD, CDBWPhase5::IDD}) AddPage(id, 0, 0, 0);
  CenterWindow();
  if (m_bEditMode) {
    ActivatePage(CDBWPhase5::IDD);
    // The dialog opens on the fourth page, and a return page of 1 makes Back lead straight to the
    // first page instead of the third.
    m_nReturnPage = 1;
  } else {
    ActivateFirstPage();
  }
  ApplyHints(true);
  SetMode(s.bs_Flags & BPMS_EDIT_EXISTING ? kModeSplit : s.bs_Flags & BPMS_ACTION_ADAPT ? kModeAdapt : kModeFile);
  return TRUE;
}

// Shows the analysed tempo, or on the last page the media's own when there is no analysis, or
// nothing. It runs regularly from the play timer, so the text is written only when it has changed.
void CDlgBPMWizzard::RefreshTempoDisplay() {
  const BPMDialogState& s = GetBPMDialogState();
  char text[32] = "";
  const float tempo = GetAnalysisResultBPM();
  const int stage = Stage();
  if (s.bs_AnalysisDone && tempo > 0.0f)
    std::snprintf(text, sizeof text, "%7.3f BPM", tempo);
  else if (stage == 4 && m_pMedia)
    std::snprintf(text, sizeof text, "%7.3f BPM", GetProjectBPM(&m_pMedia->pi_PiRv, 0));
  char shown[32] = {};
  GetDlgItemText(kTempo, shown, sizeof shown);
  if (std::strcmp(shown, text) != 0) SetDlgItemText(kTempo, text);
  // Invalidated even when the text is the same, because its background shows whether the tracker
  // is locked and that can change while the tempo does not.
  if (CWnd* tempoLine = GetDlgItem(kTempo)) tempoLine->Invalidate(TRUE);
  if (stage == 1 || stage == 2)
    if (StackedPageRecord* page = GetActivePage()) RefreshPage(page, 0);
}

void CDlgBPMWizzard::RefreshDialog() {
  const BPMDialogState& s = GetBPMDialogState();
  const int stage = Stage();
  const bool cut = (m_nCallerFlags & BPMW_CUT_ADJUSTMENT) != 0;
  static const char* const kTitles[] = {"Phase 1 - Automatic analysis", "Phase 1 - Tempo & off beat correction",
                                        "Phase 1 - Off beat correction", "Phase 2 - Set bar start",
                                        "Phase 3 - Manipulations"};
  static const UINT kTitleIds[] = {1992, 1995, 1994, 1996, 1997};
  SetDlgItemText(kTitle, Str(kTitleIds[stage], kTitles[stage]).c_str());
  // Each stage has two consecutive strings: stage 3 uses 3380 and 3381. The hints below take four
  // per stage, for stage 3 the numbers 3176 to 3179. The cut adjustment replaces both texts on the
  // last page.
  const UINT info = stage == 4 && cut ? kStrCutInfo : 3374 + 2 * static_cast<UINT>(stage);
  SetDlgItemText(kInfo, Lines(info, cut ? 1 : 2).c_str());
  if (CWnd* infoText = GetDlgItem(kInfo)) {
    RECT r = m_InfoRect;
    if (stage != 1 && stage != 3) r.bottom += 30;
    if (stage == 0) r.right -= 200;
    infoText->MoveWindow(&r, TRUE);
  }
  const UINT hints = stage == 4 && cut ? kStrCutHints : 3164 + 4 * static_cast<UINT>(stage);
  SetDlgItemText(kHints, Lines(hints, 4).c_str());
  for (int id : {kModeSplit, kModeAdapt, kModeFile}) ShowControl(this, id, stage == 4 && !cut);
  CheckDlgButton(kModeSplit, (s.bs_Flags & BPMS_ACTION_SPLIT) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kModeAdapt, (s.bs_Flags & BPMS_ACTION_ADAPT) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kModeFile, (s.bs_Flags & BPMS_ACTION_FILE_ONLY) ? BST_CHECKED : BST_UNCHECKED);
  const bool locked = (s.bs_Flags & BPMS_LOCKED) != 0;
  // The shortcuts past the correction pages are offered on the first page, and can be used only
  // when the analysis is done and the tracker is locked.
  for (int id : {kToBars, kToTempo}) ShowControl(this, id, stage == 0, locked && s.bs_AnalysisDone);
  SetDlgItemText(kBack, ("<< " + Str(kStrBack, "Back")).c_str());
  EnableControl(this, kBack, GetActivePageNumber() > 1);
  if (stage == 4) {
    SetDlgItemText(kNext, Str(kStrApply, "Apply").c_str());
    // The first test holds when any of bits 4 to 7 is set, whatever the lower four say: 0x0F fails
    // and 0x10 passes. Apply also needs a locked analysis or, when editing, the beats already
    // present. Next, below, is content with a finished analysis.
    EnableControl(this, kNext, (s.bs_Flags & 0xFF) >= 16 && ((s.bs_AnalysisDone && locked) || m_bEditMode));
  } else {
    SetDlgItemText(kNext, (Str(kStrNext, "Next") + " >>").c_str());
    EnableControl(this, kNext, s.bs_AnalysisDone);
  }
  SetDlgItemText(kCancel, Str(kStrAbort, "Cancel").c_str());
  RefreshTempoDisplay();
}

// The three actions exclude each other, so all of them are cleared before one is set. Split and
// adapt are accepted only on the last page, while the file mode can be set on any page.
void CDlgBPMWizzard::SetMode(int id) {
  const int stage = Stage();
  if (id == kModeSplit || id == kModeAdapt) {
    if (stage != 4) return;
    ClearBPMStateFlags(BPMS_ACTION_SPLIT | BPMS_ACTION_ADAPT | BPMS_ACTION_FILE_ONLY);
    SetBPMStateFlags(id == kModeSplit ? BPMS_ACTION_SPLIT : BPMS_ACTION_ADAPT);
  } else {
    ClearBPMStateFlags(BPMS_ACTION_SPLIT | BPMS_ACTION_ADAPT);
    SetBPMStateFlags(BPMS_ACTION_FILE_ONLY);
    CheckDlgButton(kModeFile, BST_CHECKED);
  }
  RefreshTempoDisplay();
  if (StackedPageRecord* page = GetActivePage()) RefreshPage(page, 0);
  RefreshDialog();
}

void CDlgBPMWizzard::ApplyHints(bool force) {
  RECT window;
  GetWindowRect(&window);
  // Both heights are measured at the first call, while the dialog still has its full size, and
  // kept. The reduced one cuts at the top of the hints: with a window of 500, a client height of
  // 470 and the hints starting at 350, it is 500 - (470 - 350) = 380.
  if (m_nExpandedHeight < 0) {
    m_nExpandedHeight = window.bottom - window.top;
    RECT area = DialogChildRect(this, kHintsArea);
    RECT client;
    GetClientRect(&client);
    m_nCollapsedHeight = m_nExpandedHeight - (client.bottom - area.top);
  }
  const int height = m_bHintsHidden ? m_nCollapsedHeight : m_nExpandedHeight;
  if (force || window.bottom - window.top != height) {
    SetWindowPos(nullptr, 0, 0, window.right - window.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();
  }
  SetDlgItemText(kHintsButton, m_bHintsHidden ? ">>" : "<<");
  CheckDlgButton(kHideHints, m_bHintsHidden ? BST_CHECKED : BST_UNCHECKED);
  // The setting is written at each call, so the next wizard opens as this one was left.
  if (m_bHintsHidden)
    ProgramSettings.Flags4 |= kHintsCollapsedBit;
  else
    ProgramSettings.Flags4 &= ~kHintsCollapsedBit;
}

void CDlgBPMWizzard::RedrawWave() {
  const BPMDialogState& s = GetBPMDialogState();
  // With a track its view is the authority: FollowPlayPosition and the functions that move the
  // analysis start change that view, and the display takes its span from here. Without a track it
  // shows the window behind the start marker.
  if (m_pTrack) {
    m_Display.m_nFrom = m_pTrack->si_View[0].siv_StartSample;
    m_Display.m_nSpan = std::max(1, m_pTrack->si_View[0].siv_EndSample - m_pTrack->si_View[0].siv_StartSample);
  } else {
    m_Display.m_nFrom = s.bs_StartMarker;
    m_Display.m_nSpan = std::max(1, s.bs_ViewWindow);
  }
  if (m_Display.GetSafeHwnd()) m_Display.Invalidate(FALSE);
}

// Called while the display paints. DrawBPMRaster takes the tracker's lock, so nothing may force a
// repaint while holding it: the thread would wait for itself.
void CDlgBPMWizzard::DrawRaster(HDC dc, int w, int h) {
  DrawBPMRaster(dc, w, h, m_Display.m_nFrom, m_Display.m_nSpan, m_pMedia, GetBPMDialogState().bs_Result.ar_BarStartBeat);
}

// Runs on the dialog's thread and returns when the analysis is finished. Taps are forgotten first,
// as they would not fit the new result. On failure it returns false and leaves bs_AnalysisDone and
// the candidates as they were.
bool CDlgBPMWizzard::RunAutomaticAnalysis() {
  BPMDialogState& s = GetBPMDialogState();
  BPMAnalysisResult& r = s.bs_Result;
  r.ar_FirstTap = r.ar_LatestTap = r.ar_TapSpan = r.ar_TapCount = 0;
  r.ar_TrackerWord1 = 0;
  s.bs_DetectedTempoUsed = false;
  BpmAnalysisOutcome outcome;
  TempoCoreContinueFlag().store(1);
  HCURSOR before = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
  const bool analysed = m_pMedia && RunBpmAnalysis(m_pMedia, &outcome, 1);
  ::SetCursor(before);
  if (!analysed) {
    RefreshDialog();
    return false;
  }
  // The outcome replaces the whole result, including its range, so the range the wizard works with
  // is saved here and put back if it is not empty. A start that the user has moved therefore
  // survives a new analysis.
  const int32_t start = r.ar_AnalysisStart, end = r.ar_AnalysisEnd;
  r = outcome.bo_Result;
  if (end > start) r.ar_AnalysisStart = start, r.ar_AnalysisEnd = end;
  std::copy(std::begin(outcome.bo_Candidates), std::end(outcome.bo_Candidates), std::begin(s.bs_Candidates));
  s.bs_CandidateOrigin = outcome.bo_Origin;
  s.bs_AnalysisDone = true;
  // A copy of the fresh result, taken after the range has been put back and before any correction
  // changes it.
  s.bs_Saved = r;
  return true;
}

void CDlgBPMWizzard::TogglePreview() {
  BPMDialogState& s = GetBPMDialogState();
  const float gain = GainOfFader(m_VolumeFader.GetSafeHwnd() ? m_VolumeFader.GetPos() : 100);
  if (Previewing()) {
    // The timer goes first, so that no tick arrives for a preview that is being taken down.
    KillTimer(BPM_TIMER_PLAY);
    s.bs_PlayTimer = 0;
    ToggleBPMPreview(m_pMedia, gain);
    s.bs_PlayPosition = s.bs_Result.ar_AnalysisStart;
    StopStatusLine();
    s.bs_TapList.clear();
  } else if (m_pMedia) {
    // The first start analyses the sound; later ones reuse the result. The return value is not
    // needed: after a failed analysis the preview still plays, from the default tempo if none is
    // known.
    if (!s.bs_AnalysisDone) RunAutomaticAnalysis();
    {
      std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
      GetPlaybackBeatTracker().barMode = Stage() >= 2;
    }
    const int32_t rate = std::max(1, m_pMedia->pi_Periods);
    const int32_t visible = m_pTrack ? m_pTrack->si_View[0].siv_EndSample - m_pTrack->si_View[0].siv_StartSample : rate;
    // The span that is kept in view: the track's current one, limited to the media's length, but
    // at least one and at most ten seconds. At 44100 a view of 7 seconds (308700) stays as it is,
    // one of 20 seconds becomes 441000, and media of half a second still get 44100.
    m_nVisibleLength = std::min(10 * rate, std::max(rate, std::min(m_pMedia->pi_Size, std::max(visible, rate))));
    s.bs_BarPositions.clear();
    if (SetTimer(BPM_TIMER_PLAY, kBpmPlayTimerMs, nullptr)) {
      s.bs_PlayTimer = BPM_TIMER_PLAY;
      // Makes the next tick record its time; OnPlayTimer measures the running time from there.
      s.bs_FirstTick = true;
      m_nTicks = 0;
      ToggleBPMPreview(m_pMedia, gain);
      // The timer was set before the start, so it has to be taken back when the playback does not
      // come up.
      if (!Previewing()) {
        KillTimer(BPM_TIMER_PLAY);
        s.bs_PlayTimer = 0;
      } else {
        const int32_t seconds = (m_pMedia->pi_RangeInfo.ri_Right - m_pMedia->pi_RangeInfo.ri_Left) / rate;
        char text[96];
        std::snprintf(text, sizeof text, "%s - %02d:%02d", Str(kStrPlaying, "Playing").c_str(), seconds / 60,
                      seconds % 60);
        m_Status.SetRange(m_pMedia->pi_RangeInfo.ri_Left, m_pMedia->pi_RangeInfo.ri_Right);
        m_Status.SetPos(m_pMedia->pi_RangeInfo.ri_Left);
        m_Status.SetText(text);
        s.bs_TapList.clear();
      }
    }
  }
  RefreshDialog();
}

// Handles one tick: it reads the tracker, ends the preview at the end of the range and refreshes
// what has changed. A tick that arrives after the preview has stopped just removes the timer.
void CDlgBPMWizzard::OnPlayTimer() {
  BPMDialogState& s = GetBPMDialogState();
  if (!Previewing()) {
    KillTimer(BPM_TIMER_PLAY);
    s.bs_PlayTimer = 0;
    return;
  }
  float tapped = 0.0f;
  if (s.bs_Result.ar_TapCount > 0) tapped = TappedTempo(s.bs_Result.ar_TapCount, s.bs_Result.ar_TapSpan * 4.0);
  int32_t played = 0;
  std::string status;
  {
    // Position, status and locked tracker are read under one lock, so they belong together. The
    // dialog is updated after the lock is released, because refreshing may need the tracker again.
    std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
    PlaybackBeatTracker& tracker = GetPlaybackBeatTracker();
    played = tracker.PlayPosition();
    status = tracker.Status(tapped);
    // While nothing is locked, the tracker that was locked last stays in the result.
    if (tracker.LockedTracker() != kBeatNone) s.bs_Result.ar_Tracker = tracker.LockedTracker();
  }
  // The tracker counts played frames from the start of the preview. With a start of 10000, 2000
  // played frames and a speed factor of 2, the position in the media is 14000.
  const int32_t position = s.bs_Result.ar_AnalysisStart + played * s.bs_SpeedFactor;
  s.bs_PlayPosition = position;
  const int64_t now = m_clock();
  // The end of the range is accepted only when more than a second has passed since the first tick,
  // so a preview is not ended by a position that is already past the end when it starts.
  if (s.bs_FirstTick) {
    m_nFirstTickTime = now;
    s.bs_FirstTick = false;
  } else if (position >= s.bs_Result.ar_AnalysisEnd && now - m_nFirstTickTime > 1000) {
    KillTimer(BPM_TIMER_PLAY);
    s.bs_PlayTimer = 0;
    ToggleBPMPreview(m_pMedia, -1000.0f);
    StopStatusLine();
    s.bs_PlayPosition = s.bs_Result.ar_AnalysisStart;
    s.bs_TapList.clear();
    RefreshDialog();
    return;
  }
  if (status != s.bs_StatusText) {
    // Read before the new text is set, since SetBPMStatusText may change the locked flag. The
    // whole dialog is refreshed only when it did, because the buttons depend on it.
    const bool wasLocked = TestBPMStateFlags(BPMS_LOCKED);
    SetBPMStatusText(status);
    if (wasLocked != TestBPMStateFlags(BPMS_LOCKED)) RefreshDialog();
    if (StackedPageRecord* page = GetActivePage(); page && Stage() == 1) RefreshPage(page, 0);
  }
  FollowPlayPosition();
  // Slower displays are refreshed on some ticks only: the bar on every tenth, the mute box on
  // every 20th and the tempo on every 40th.
  if (m_nTicks % 10 == 0) m_Status.SetPos(s.bs_PlayPosition);
  // The box also shows a mark while tp_Counter is not negative, even if bs_Mute itself is off.
  if (m_nTicks % 20 == 0) CheckDlgButton(kMute, s.bs_Mute || s.bs_Tap.tp_Counter >= 0 ? BST_CHECKED : BST_UNCHECKED);
  if (m_nTicks % 40 == 0) RefreshTempoDisplay();
  ++m_nTicks;
}

void CDlgBPMWizzard::StopStatusLine() {
  m_Status.Reset();
  if (m_Status.GetSafeHwnd()) m_Status.Invalidate(TRUE);
}

void CDlgBPMWizzard::FollowPlayPosition() {
  BPMDialogState& s = GetBPMDialogState();
  if (m_pMedia && m_pTrack && s.bs_PlayPosition >= 0) {
    // The markers are read from the media on each call, so a start or end marker that was moved
    // during the preview counts at once. FollowPlayView then changes the track's view in place,
    // and RedrawWave copies it to the display.
    if (const MarkerListEntry* start = FindCursorEntryByName(m_pMedia, "S")) s.bs_StartMarker = start->mle_StartSample;
    if (const MarkerListEntry* end = FindCursorEntryByName(m_pMedia, "E")) s.bs_EndMarker = end->mle_StartSample;
    SampleInfoView& v = m_pTrack->si_View[0];
    FollowPlayView(s.bs_PlayPosition, m_pMedia->pi_RangeInfo.ri_Left, s.bs_StartMarker, s.bs_EndMarker,
                   std::max(1, m_nVisibleLength), &v.siv_StartSample, &v.siv_EndSample);
  }
  RedrawWave();
}

// Whether a tap is welcome is for the callers to decide; here it needs only a media. TapBeat
// evaluates the time and the play position and answers which timers to start or stop.
void CDlgBPMWizzard::Tap() {
  BPMDialogState& s = GetBPMDialogState();
  if (!m_pMedia) return;
  int32_t played = 0;
  {
    std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
    played = GetPlaybackBeatTracker().PlayPosition();
  }
  const BPMTapActions a = TapBeat(m_clock(), std::max(1, m_pMedia->pi_Periods), Previewing(), played);
  // Setting a timer that is already running starts it afresh, so the reset comes only when no tap
  // has followed for the whole time.
  SetTimer(BPM_TIMER_TAP_RESET, kBpmTapTimeoutMs, nullptr);
  if (a.ta_Timeout) SetTimer(BPM_TIMER_TAP_TIMEOUT, kBpmTapTimeoutMs, nullptr);
  if (a.ta_StopTimeout) KillTimer(BPM_TIMER_TAP_TIMEOUT);
  if (a.ta_StopRangeEnd) KillTimer(BPM_TIMER_TAP_RANGE_END);
  if (a.ta_RangeEndMs > 0) SetTimer(BPM_TIMER_TAP_RANGE_END, static_cast<UINT>(a.ta_RangeEndMs), nullptr);
  // From the fifth tap on the tapped tempo chooses among the candidates.
  const TapEvaluation e = EvaluateTapTempo(s.bs_Result.ar_TapCount, s.bs_Result.ar_TapSpan * 4.0, s.bs_Candidates,
                                           s.bs_Result.ar_CandidateCount);
  {
    std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
    // TapBeat may have changed bs_Mute, so the tracker gets the current value.
    GetPlaybackBeatTracker().mute = s.bs_Mute;
  }
  if (e.te_Candidate >= 0 && SelectCandidate(e.te_Candidate)) FollowChosenCandidate();
  RefreshTempoDisplay();
  RedrawWave();
}

void CDlgBPMWizzard::Navigate(StackedPageRecord* target) {
  if (target) ActivatePage(target->pageId);
  PostMessage(kMessage, kRedrawWave, 0);
  UpdateWindow();
}

// Does nothing when no preview is running, so the ways out of the dialog can call it
// unconditionally. The click's volume is left alone.
void CDlgBPMWizzard::StopPreviewUnderLock() {
  std::lock_guard<std::recursive_mutex> hold(StateLock());
  if (Previewing()) {
    BPMDialogState& s = GetBPMDialogState();
    KillTimer(BPM_TIMER_PLAY);
    s.bs_PlayTimer = 0;
    ToggleBPMPreview(m_pMedia, -1000.0f);
    s.bs_PlayPosition = s.bs_Result.ar_AnalysisStart;
    StopStatusLine();
  }
}

// The preview is stopped before anything is written, then the media take the result, and the
// object is changed last. Without a locked tracker nothing is written into the media, but the
// object's action still runs.
void CDlgBPMWizzard::OnOK() {
  StopPreviewUnderLock();
  BPMDialogState& s = GetBPMDialogState();
  if (s.bs_Flags & BPMS_LOCKED) {
    const uint32_t f = s.bs_Flags;
    if ((f & BPMS_ACTION_FILE_ONLY) || ((f & (BPMS_ACTION_SPLIT | BPMS_ACTION_ADAPT)) && (f & BPMS_MARK_TEMPO_FILE))) {
      WriteWizardResultToSample(m_pMedia);
    } else if ((f & BPMS_GUARD) && !HasQDspMarkers(m_pMedia, 1)) {
      // The action works on a beat raster in the media. If there is none and the user did not ask
      // to keep one, it is written all the same and marked as temporary.
      SetBPMStateFlags(BPMS_TEMPORARY_RASTER);
      WriteWizardResultToSample(m_pMedia);
    }
  }
  if (TempoCoreContinueFlag().load() == 0) return;  // Escape during the analysis keeps the wizard open
  // Stored before ApplyWizardResult runs, so the tempo is on record whatever that call does to the
  // state.
  s.bs_TempoTaken = GetAnalysisResultBPM();
  if (!(s.bs_Flags & BPMS_NO_ARRANGEMENT)) ApplyWizardResult(s.bs_Object, s.bs_Arrangement);
  std::lock_guard<std::recursive_mutex> hold(StateLock());
  EndDialog(IDOK);
}

void CDlgBPMWizzard::OnCancel() {
  // While the guard is set, cancelling is refused. The Cancel button and WM_CLOSE clear it first,
  // so those two do close the dialog.
  if (TestBPMStateFlags(BPMS_GUARD)) return;
  // No action may remain set after a cancel, since the flags outlive the dialog.
  ClearBPMStateFlags(BPMS_ACTION_SPLIT | BPMS_ACTION_ADAPT | BPMS_ALL_PARTS);
  StopPreviewUnderLock();
  std::lock_guard<std::recursive_mutex> hold(StateLock());
  EndDialog(IDCANCEL);
}

BOOL CDlgBPMWizzard::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) != BN_CLICKED) return TStackedDialogBeauty::OnCommand(wParam, lParam);
  const int index = GetActivePageNumber();
  switch (id) {
    case kPlay: SendMessage(kMessage, kStartPreview, 0); return TRUE;
    case kStop: SendMessage(kMessage, kStopPreview, 0); return TRUE;
    case kCancel:
      ClearBPMStateFlags(BPMS_GUARD);
      OnCancel();
      return TRUE;
    case kNext:
      if (Stage() == 4) {
        OnOK();
        return TRUE;
      }
      // Remembers the page that is being left, so that Back can find it.
      m_nReturnPage = index;
      Navigate(GetNextPage());
      // The last page plays nothing, so the preview ends on arrival there.
      if (GetActivePageNumber() == 4) StopPreviewUnderLock();
      RefreshDialog();
      return TRUE;
    case kBack: {
      StackedPageRecord* target = GetPreviousPage();
      // Back normally goes to the page before. If the current page was reached by a jump, it
      // returns to where the jump began: from page 1 straight to page 3, the remembered 1 is less
      // than 2, and the loop walks the list to page 1. The last page is the fallback for a number
      // outside the stack.
      if (m_nReturnPage < index - 1) {
        target = GetLastPage();
        if (m_nReturnPage >= 1 && m_nReturnPage <= GetPageCount()) {
          target = GetFirstPage();
          for (int n = 1; n < m_nReturnPage; ++n) target = target->next;
        }
      }
      m_nReturnPage = index;
      Navigate(target);
      return TRUE;
    }
    case kToBars:
    case kToTempo:
      if (Stage() != 0) return TRUE;
      m_nReturnPage = index;
      // One shortcut skips the tempo page and goes to the bar start; the other is an ordinary step
      // to the next page.
      Navigate(id == kToBars ? FindPage(CDBWPhase4::IDD) : GetNextPage());
      return TRUE;
    case kModeFile:
    case kModeSplit:
    case kModeAdapt: SetMode(id); return TRUE;
    case kMute: {
      const bool on = Checked(this, kMute);
      // Written to both places, because Tap() copies the state's value into the tracker and would
      // undo a change made there alone.
      GetBPMDialogState().bs_Mute = on;
      std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
      GetPlaybackBeatTracker().mute = on;
      return TRUE;
    }
    case kHintsButton:
      m_bHintsHidden = !m_bHintsHidden;
      ApplyHints(false);
      return TRUE;
    case kHideHints:
      // This box can only hide the hints; kHintsButton is what brings them back.
      if (!m_bHintsHidden && Checked(this, kHideHints)) {
        m_bHintsHidden = true;
        ApplyHints(false);
      }
      return TRUE;
    default: break;
  }
  return TStackedDialogBeauty::OnCommand(wParam, lParam);
}

BOOL CDlgBPMWizzard::PreTranslateMessage(MSG* message) {
  // Space starts and stops the preview wherever the focus is, and so does not press the focused
  // button.
  if (message->message == WM_KEYDOWN && message->wParam == VK_SPACE) {
    SendMessage(kMessage, kSpace, 0);
    return TRUE;
  }
  // The first Escape just stops the preview; it takes another one to reach the base class.
  if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE && Previewing()) {
    TogglePreview();
    return TRUE;
  }
  if (message->message == WM_CHAR) {
    const int ch = static_cast<int>(message->wParam);
    if (ch == 'T' || ch == 't') {
      const int stage = Stage();
      // The tempo needs a series of taps, so stage 1 takes any number; for the phase and the bar
      // start one tap is enough, and more are ignored while it is in the list.
      if (stage == 1 || ((stage == 2 || stage == 3) && GetBPMDialogState().bs_TapList.empty())) Tap();
      return TRUE;
    }
    if (std::isalnum(ch) || ch == ' ') return TRUE;
  }
  return TStackedDialogBeauty::PreTranslateMessage(message);
}

LRESULT CDlgBPMWizzard::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  BPMDialogState& s = GetBPMDialogState();
  switch (message) {
    case kMessage:
      switch (wParam) {
        case kStartPreview:
          // The toggle is guarded here, so a start that is posted twice does not stop the preview
          // again; the stop message is guarded likewise.
          if (!Previewing()) TogglePreview();
          return 0;
        case kStopPreview:
          if (Previewing()) TogglePreview();
          return 0;
        case kKeepStart:
          SetAnalysisStartAt(s.bs_Result.ar_AnalysisStart);
          return 0;
        case kRedrawWave: RedrawWave(); return 0;
        case kSpace:
          // Control and Space while playing: the analysis starts at the play
          // position from now on.
          if (Previewing() && (::GetKeyState(VK_CONTROL) & 0x8000)) {
            KillTimer(BPM_TIMER_PLAY);
            s.bs_PlayTimer = 0;
            // MoveAnalysisStart stops the playback itself, and with false it centres the view on
            // the new start if that was out of sight. The preview does not resume on its own.
            MoveAnalysisStart(s.bs_PlayPosition, false);
            StopStatusLine();
            s.bs_TapList.clear();
            RefreshDialog();
          } else {
            TogglePreview();
          }
          return 0;
        default: return 0;
      }
    case TW_MSG_FADER_HCHANGED:
      if (static_cast<int>(wParam) == kVolumeFader) {
        std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
        GetPlaybackBeatTracker().clickGain = s.bs_ClickGain = ClickGainOfFader(static_cast<int>(lParam));
        // Moving the fader also lifts the mute, so the new volume can be heard at once.
        GetPlaybackBeatTracker().mute = s.bs_Mute = false;
        return 0;
      }
      break;
    case WM_CTLCOLORSTATIC:
      if (lParam) {
        const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
        const HDC dc = reinterpret_cast<HDC>(wParam);
        if (id == kTempo || id == CDBWPhase2::kStatus) {
          // Green needs a finished analysis with a locked tracker. When editing, the tempo line on
          // the last page is also green if the media already hold beats. The status line gets here
          // through the second page, which forwards its colour request.
          const bool locked = (s.bs_AnalysisDone && (s.bs_Flags & BPMS_LOCKED)) ||
                              (id == kTempo && Stage() == 4 && m_bEditMode && HasQDspMarkers(m_pMedia, 1));
          ::SetBkMode(dc, TRANSPARENT);
          ::SetTextColor(dc, RGB(0, 0, 0));
          return reinterpret_cast<LRESULT>(locked ? m_hLockedBrush : m_hUnlockedBrush);
        }
        if (id == kHints || id == kHintsArea) {
          if (!m_hHintsBrush) m_hHintsBrush = ::CreateSolidBrush(m_colours.field);
          ::SetTextColor(dc, m_colours.fieldText);
          ::SetBkColor(dc, m_colours.field);
          return reinterpret_cast<LRESULT>(m_hHintsBrush);
        }
      }
      break;
    case WM_TIMER:
      if (wParam == BPM_TIMER_PLAY) {
        OnPlayTimer();
        return 0;
      }
      if (wParam >= BPM_TIMER_TAP_TIMEOUT && wParam <= BPM_TIMER_TAP_RESET) {
        // The tap timers fire once and are removed here. Either of the first two also removes its
        // counterpart by number, so just one of them is evaluated; the reset timer leaves both
        // alone.
        KillTimer(static_cast<UINT_PTR>(wParam));
        if (wParam != BPM_TIMER_TAP_RESET) KillTimer(wParam == BPM_TIMER_TAP_TIMEOUT ? 101 : 100);
        OnBPMTapTimer(static_cast<uint32_t>(wParam));
        RedrawWave();
        return 0;
      }
      break;
    case WM_CLOSE:
      // Without this the guard would make OnCancel ignore the request to close.
      ClearBPMStateFlags(BPMS_GUARD);
      StopPreviewUnderLock();
      break;
    case WM_DESTROY:
      // The pages are taken down while the dialog's window still exists, as they are its children
      // and refer back to it.
      DeactivateActivePage();
      RemoveAllPages();
      break;
    default: break;
  }
  return TStackedDialogBeauty::WindowProc(message, wParam, lParam);
}

// Releases the analysis buffers and resets the flags, but leaves GetBPMDialogState() alone, so
// OpenBPMWizzard can still read the result and the flags after it.
void EndBPMDialogState() {
  FreeTempoGlobalBuffers();
  TempoCoreBusyFlag().store(0);
  TempoCoreContinueFlag().store(1);
}

// Moves the analysis start within the markers and leaves the markers as they are. A running
// preview is stopped and not started again. False means that no wizard with media is open.
bool MoveAnalysisStart(int32_t a, bool keep) {
  CDlgBPMWizzard* wizard = OpenWizard();
  ProjektInfo* media = GetBPMDialogProject();
  if (!media) return false;
  BPMDialogState& s = GetBPMDialogState();
  // The inner maximum keeps the upper limit from falling below the lower one, which std::clamp
  // does not allow.
  a = std::clamp(a, s.bs_StartMarker, std::max(s.bs_StartMarker, s.bs_EndMarker));
  const int32_t rate = std::max(1, media->pi_Periods);
  if (s.bs_Previewing) ToggleBPMPreview(media, -1000.0f);
  media->pi_RangeInfo.ri_Left = s.bs_Result.ar_AnalysisStart = s.bs_PlayPosition = a;
  if (SampleInfo* track = FirstTrack(media)) {
    SampleInfoView& v = track->si_View[0];
    const int32_t window = std::max(1, s.bs_ViewWindow);
    if (a < v.siv_StartSample || a >= v.siv_EndSample) {
      int32_t g = 0;
      // Centres the new start, or shows the last window if less than seven seconds would remain.
      // At 44100 with a window of 308700 and markers at 0 and 882000, a start of 600000 gives
      // 445650; for 800000 the centred view would begin at 645650 and pass the end, so it begins
      // at 573300.
      if (!keep) {
        g = std::max(s.bs_StartMarker, a - window / 2);
        if (s.bs_EndMarker < g + 7 * rate) g = s.bs_EndMarker - window;
      } else if (a < v.siv_StartSample) {
        g = std::max(s.bs_StartMarker, a);
      } else {
        g = std::max(s.bs_StartMarker, std::min(s.bs_EndMarker, a) - window);
      }
      v.siv_StartSample = g;
      v.siv_EndSample = g + window;
    }
  }
  if (wizard) wizard->RedrawWave();
  return true;
}

// Unlike MoveAnalysisStart this makes `a` the new start marker as well, in the state and in the
// media, so earlier positions are refused from then on. A position outside the markers is rejected
// and not clamped; the end marker itself already counts as outside.
bool SetAnalysisStartAt(int32_t a) {
  CDlgBPMWizzard* wizard = OpenWizard();
  ProjektInfo* media = GetBPMDialogProject();
  BPMDialogState& s = GetBPMDialogState();
  if (!media || a < s.bs_StartMarker || a >= s.bs_EndMarker) return false;
  if (s.bs_Previewing) ToggleBPMPreview(media, -1000.0f);
  media->pi_RangeInfo.ri_Left = s.bs_Result.ar_AnalysisStart = s.bs_PlayPosition = a;
  if (SampleInfo* track = FirstTrack(media)) {
    track->si_View[0].siv_StartSample = a;
    track->si_View[0].siv_EndSample = a + std::max(1, s.bs_ViewWindow);
  }
  s.bs_StartMarker = a;
  if (MarkerListEntry* start = FindCursorEntryByName(media, "S")) start->mle_StartSample = a;
  if (wizard) wizard->RedrawWave();
  return true;
}

CDlgBPMWizzard* GetOpenBPMWizard() { return OpenWizard(); }

// Null when no wizard is open; the functions that move the analysis start take that as a refusal.
ProjektInfo* GetBPMDialogProject() {
  CDlgBPMWizzard* wizard = OpenWizard();
  return wizard ? wizard->Media() : nullptr;
}

// Returns the tempo taken with OK, or 0.0 when the media are unsuitable, the length is refused or
// the user cancels. The call lasts until the dialog closes. `given` names the object to use;
// without it the current object is taken.
double OpenBPMWizzard(ProjektInfo* media, ProjektInfo* arrangement, bool editExisting, uint32_t callerFlags,
                      PlayListEntry* given) {
  SampleInfo* track = FirstTrack(media);
  const uint32_t kind = track ? track->si_Kind : 0;
  if (!media || (kind & SF_MIDI) || !(kind & (SF_MEMORY | SF_FILE | SF_WAVE))) return 0.0;
  if (media->pi_Periods <= 0) {
    std::fprintf(stderr, "OpenBPMWizzard: PI error\n");
    return 0.0;
  }
  BPMDialogState& s = GetBPMDialogState();
  PlayListEntry* object = arrangement ? (given ? given : shell::GetCurrentObject()) : nullptr;
  // An object that plays other media is dropped, and the wizard then works on the media as a
  // whole.
  if (object && object->ple_SourceProjekt != media) object = nullptr;
  // Clears what an earlier run left behind, so everything that has to last is set after it.
  ResetBPMDialogState();
  s.bs_Arrangement = arrangement;
  s.bs_Object = object;
  ClearBPMStateFlags(BPMS_EDIT_EXISTING | BPMS_NO_ARRANGEMENT);
  // Without an arrangement the active project is asked instead whether it already holds tempo
  // objects.
  ProjektInfo* tested = arrangement;
  if (!arrangement) {
    SetBPMStateFlags(BPMS_NO_ARRANGEMENT);
    tested = shell::GetActiveProjekt();
  }
  if (tested) {
    if (editExisting) SetBPMStateFlags(BPMS_EDIT_EXISTING);
    // A movie without tempo objects has no tempo to respect, so the action may set it. If there
    // are some, the movie keeps its tempo and the object is adapted to it, which is why
    // BPMS_ADAPT_OBJECT below is the opposite of the adapt flag.
    if (CountTempoObjects(tested) <= 0)
      SetBPMStateFlags(BPMS_SPLIT_SETS_MOVIE_TEMPO | BPMS_ADAPT_SETS_MOVIE_TEMPO);
    else
      ClearBPMStateFlags(BPMS_SPLIT_SETS_MOVIE_TEMPO | BPMS_ADAPT_SETS_MOVIE_TEMPO);
  }
  if (s.bs_Flags & BPMS_ADAPT_SETS_MOVIE_TEMPO)
    ClearBPMStateFlags(BPMS_ADAPT_OBJECT);
  else
    SetBPMStateFlags(BPMS_ADAPT_OBJECT);
  SetBPMStateFlags(BPMS_BOX_2264 | BPMS_BOX_2261 | BPMS_MARK_TEMPO_FILE);
  ClearBPMStateFlags(BPMS_ACTION_SPLIT | BPMS_ACTION_ADAPT | BPMS_ACTION_FILE_ONLY);
  if (callerFlags & BPMW_EXCLUSIVE)
    SetBPMStateFlags(BPMS_ALL_PARTS);
  else if ((callerFlags & BPMW_FIRST_PART_ONLY) || (ProgramSettings.Flags4 & kFirstPartSetting))
    SetBPMStateFlags(BPMS_FIRST_PART_ONLY);
  StopPlayback(1);

  // Saved before the range is overwritten for the analysis, and written back near the end of the
  // function.
  const RangeInfo savedRange = media->pi_RangeInfo;
  const int32_t rate = media->pi_Periods;
  media->pi_RasterOn = 0;
  media->pi_TimeFormat = 6;
  media->pi_RangeInfo.ri_Left = 0;
  media->pi_RangeInfo.ri_Right = media->pi_Size;
  int32_t seconds = media->pi_Size / rate;
  // Sounds of up to 15 seconds are shown whole, longer ones in a window of 7 seconds, which is
  // 308700 frames at 44100.
  s.bs_ViewWindow = seconds <= 15 ? media->pi_Size : 7 * rate;
  if (object) {
    media->pi_RangeInfo.ri_Left = GetObjectSourceStart(object);
    media->pi_RangeInfo.ri_Right = GetObjectSourceEnd(object);
    // The object's range ends on its last frame.
    seconds = (media->pi_RangeInfo.ri_Right - media->pi_RangeInfo.ri_Left + 1) / rate;
  }
  double taken = 0.0;
  float factor = 1.0f;
  bool showDialog = IsWizardLengthAccepted(seconds, callerFlags);
  auto lengthMessage = [] {
    char text[256];
    std::snprintf(text, sizeof text, Str(kStrLength, "File length is out of handled range of %d seconds to %d minutes.").c_str(),
                  kShortestSeconds, kLongestMinutes);
    ShowMessage(text);
  };
  // A refused length is reported only for an object; without one the function ends with 0.0 and no
  // message.
  if (!showDialog && object) lengthMessage();
  if (showDialog) {
    if (object) {
      // An object that plays at another speed is set back to 1.0 for the analysis, so that the
      // tempo found is the recording's own. The flag notes that `factor` has to be put back at the
      // end.
      factor = GetPlayListEntryTempoFactor(object, 512, arrangement);
      if (std::fabs(factor - 1.0f) > 1e-6f) {
        SetPlayListEntryTSPSResParams(object, 1.0f, 0.0f, 516, arrangement);
        AdaptObjectToProjektTempo(arrangement, object, 0);
        SetBPMStateFlags(BPMS_RESTORE_TEMPO_FACTOR);
        views::RedrawProjektViews(arrangement, 1);
      }
    }
    s.bs_Result.ar_AnalysisStart = 0;
    s.bs_Result.ar_AnalysisEnd = media->pi_Size;
    MarkerListEntry* start = FindCursorEntryByName(media, "S");
    // Existing markers are reused, and missing ones are created at the ends of the range. Their
    // positions are set again further down, once the range is final.
    if (!start) {
      const CursorPosition at{media->pi_RangeInfo.ri_Left, "S"};
      start = NewCursorEntry(media, MARKER_START, &at, nullptr);
    }
    MarkerListEntry* end = FindCursorEntryByName(media, "E");
    if (!end) {
      const CursorPosition at{media->pi_RangeInfo.ri_Right, "E"};
      end = NewCursorEntry(media, MARKER_END, &at, nullptr);
    }
    for (MarkerListEntry* m : {start, end})
      if (m) m->mle_Flags |= kMarkerWizardBit;
    s.bs_StartMarker = media->pi_RangeInfo.ri_Left;
    s.bs_EndMarker = media->pi_RangeInfo.ri_Right;
    // The window never shows more than the range between the markers.
    if (s.bs_EndMarker - s.bs_StartMarker < s.bs_ViewWindow) s.bs_ViewWindow = s.bs_EndMarker - s.bs_StartMarker;
    if (arrangement && object) {
      int32_t first = media->pi_RangeInfo.ri_Left, last = media->pi_RangeInfo.ri_Right;
      const int32_t marker = GetStartMarkerPos(arrangement);
      // The question makes sense only when the movie's start marker lies strictly inside the
      // object; callers that accept any length are not asked.
      if (marker > object->ple_StartZeit && marker < object->ple_EndZeit && !(callerFlags & BPMW_ANY_LENGTH)) {
        const int answer = AskThreeChoices(Str(kStrUseStartMarker, "Do you want to use the start marker as start for analysing?").c_str(),
                                           kStrYes, kStrNo, kStrCancel, RequesterBox::kIconWarning);
        // Carries the marker's distance from the object's start over into the media: an object at
        // 100000 and a marker at 130000 move the first frame by 30000. The speed has been set to
        // 1.0 above, so no further scaling is applied.
        if (answer == 1) first += marker - object->ple_StartZeit;
        showDialog = answer == 1 || answer == 2;  // the third button cancels
      }
      s.bs_StartMarker = media->pi_RangeInfo.ri_Left = s.bs_Result.ar_AnalysisStart = first;
      s.bs_EndMarker = media->pi_RangeInfo.ri_Right = s.bs_Result.ar_AnalysisEnd = last;
      // A later start makes the range shorter, so the length is tested once more.
      if (showDialog && !IsWizardLengthAccepted((last - first + 1) / rate, callerFlags)) {
        lengthMessage();
        showDialog = false;
      }
    }
    if (start) start->mle_StartSample = s.bs_StartMarker;
    if (end) end->mle_StartSample = s.bs_EndMarker;
    if (track) {
      track->si_View[0].siv_StartSample = s.bs_StartMarker;
      track->si_View[0].siv_EndSample = s.bs_StartMarker + std::max(1, s.bs_ViewWindow);
    }
    if (showDialog) {
      INT_PTR result = IDCANCEL;
      {
        // The dialog lives in its own block, so its destructor has unregistered it before the
        // shared buffers are released below.
        CDlgBPMWizzard dialog(media, track, nullptr, callerFlags);
        result = dialog.DoModal();
        if (result == IDOK) taken = GetAnalysisResultBPM();
      }
      EndBPMDialogState();
      if (result != IDOK) taken = 0.0;
      if (result == IDOK && arrangement && (!s.bs_MixdownObject || s.bs_MixdownObject == object)) {
        CreateUndoProjekt(arrangement);
        IncProjektChangeCount(arrangement);
      }
    }
  }
  // The old speed comes back only while the restore flag is still set; an action that clears it
  // keeps the speed it has given the object. Nor is it restored when bs_MixdownObject names a
  // different object.
  if ((!s.bs_MixdownObject || s.bs_MixdownObject == object) && object && std::fabs(factor - 1.0f) > 1e-6f &&
      (s.bs_Flags & BPMS_RESTORE_TEMPO_FACTOR)) {
    SetPlayListEntryTSPSResParams(object, factor, 0.0f, 516, arrangement);
    AdaptObjectToProjektTempo(arrangement, object, 0);
    ClearBPMStateFlags(BPMS_RESTORE_TEMPO_FACTOR);
  }
  if (!s.bs_MixdownObject || s.bs_MixdownObject == object) media->pi_RangeInfo = savedRange;
  if (arrangement) views::RedrawProjektViews(arrangement, 1);
  // Has to come after the tempo was copied to `taken`, because GetAnalysisResultBPM reads the
  // result that is cleared here.
  ClearAnalysisResult();
  return taken;
}
