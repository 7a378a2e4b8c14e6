/*
 * Runs the tempo finder from the choice of the object to the tempo written back. OpenBpmFinder
 * checks the object, narrows its media's range and runs the dialog modally. The dialog analyses
 * before its first preview, then plays the range through the beat tracker, while candidates, taps,
 * the fader, typed text or the detected tempo change m_dTempo. Results live in the shared BPM
 * dialog state, and the tracker is touched only under its lock. A play timer carries position and
 * bars from the tracker to the display. Stopping the preview may change the tempo, so OK and the
 * split stop it before they read m_dTempo.
 */
#include "dsp/bpm/BpmFinderDialog.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/playback/WaveOutFeed.h"
#include "core/samples/SamplePages.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "dsp/bpm/BpmDialogState.h"
#include "dsp/bpm/BpmDialogStatus.h"
#include "dsp/bpm/BpmRaster.h"
#include "dsp/bpm/BpmWizard.h"
#include "dsp/bpm/LoopFinderDialog.h"
#include "dsp/bpm/PlaybackBeatTracker.h"
#include "dsp/bpm/TempoDialogTips.h"
#include "dsp/bpm/TempoWaveDisplay.h"
#include "dsp/bpm/WizardActions.h"
#include "dsp/tempo/TempoCore.h"
#include "model/edit/BlockOperations.h"
#include "model/edit/SplitDelete.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Undo.h"
#include "model/records/ViewServices.h"
#include "model/services/ProjektSizeTempo.h"
#include "platform/mfc/Dc.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"
#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace {

constexpr UINT kStrHintEstimated = 1693, kStrHintTracker = 2749, kStrHintNone = 2750, kStrNotLocked = 1733;
constexpr unsigned kStrExtendedHints[] = {2084, 2041, 2042, 2074};
// Flags2 (the user interface's flags): tool tips on; the finder's extended
// hints are off.
constexpr uint32_t kToolTipsBit = 0x8, kExtendedHintsOffBit = 0x4000000;
constexpr TempoDialogHints kFinderHints = {CFindBPMNew::kExtendedHints, CFindBPMNew::kHintsArea,
                                           CFindBPMNew::kHintsOff,      kExtendedHintsOffBit,
                                           kStrExtendedHints,           std::size(kStrExtendedHints),
                                           false};
constexpr TempoDialogTip kFinderTips[] = {
    {403, 1747},  {699, 1734},  {700, 1689},  {701, 1694},  {702, 1695},  {704, 1700},  {705, 1692},
    {706, 1741},  {707, 1742},  {728, 2752},  {734, 1731},  {757, 1732},  {618, 2039},  {685, 1799},
    {1041, 2030}, {1042, 2751}, {1043, 1743}, {1049, 2031}, {1050, 2032}, {1051, 2033}, {1052, 2034},
    {1054, 2037}, {1055, 2038}, {1056, 1748}, {1057, 1735}, {1058, 1736}, {1067, 2753}, {1069, 1746},
    {57670, 1701},
};
constexpr UINT kStrStretched = 1745, kStrLimitedByCursor = 1744;
constexpr UINT kStrRatio = 1737, kStr16BitOnly = 1942, kStrNoMono = 1955, kStrTooShort = 1498, kStrPlaying = 1750;
// At 44100 samples a second this asks for a range of at least 661500 samples.
constexpr int32_t kShortestSeconds = 15;
constexpr int32_t kEditingSnap = 6;  // the views' snap kind of edits

// The constructor enters the dialog here and the destructor takes it out, so the pointer is null
// whenever no finder exists.
CFindBPMNew*& OpenFinder() {
  static CFindBPMNew* open = nullptr;
  return open;
}

SampleInfo* MediaTrack(ProjektInfo* media) {
  return media ? reinterpret_cast<SampleInfo*>(media->pi_SampleInfoList.mlh_Head) : nullptr;
}

// A fader of 150 x 18 pixels centred on the template's place of it.
void PlaceFader(CWnd* dialog, TW_Fader* fader, int id, int maximum, int value) {
  // The place must be read before the placeholder is destroyed. A placeholder from x 100 to 200
  // has its centre at 150, so the fader runs from 75 to 225 under the same control id.
  const RECT place = DialogChildRect(dialog, id);
  if (CWnd* placeholder = dialog->GetDlgItem(id)) placeholder->DestroyWindow();
  const int cx = (place.left + place.right) / 2, cy = (place.top + place.bottom) / 2;
  fader->Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, RECT{cx - 75, cy - 9, cx + 75, cy + 9}, dialog,
                static_cast<UINT>(id));
  fader->InitWithBitmaps(id, maximum, value, 0, value, dialog, "Bitmaps\\MBFader_Thumb.bmp",
                         "Bitmaps\\MBFader_Thumb.bmp", "Bitmaps\\MBFadeBK_150_18.bmp", TWF_HORIZONTAL);
  fader->SetThumbSize(10, 16);
}

}  // namespace

void CFindBPMNew::DrawRaster(HDC dc, int w, int h) {
  DrawBPMRaster(dc, w, h, m_nVisibleStart, m_nVisibleEnd - m_nVisibleStart, m_pMedia, m_nBarOffset);
}

CFindBPMNew::CFindBPMNew(ProjektInfo* movie, PlayListEntry* object, CWnd* parent)
    : CMyBeautyDialog(IDD, parent),
      m_pMovie(movie),
      m_pObject(object),
      m_pMedia(object ? object->ple_SourceProjekt : nullptr) {
  // A steady clock, so that setting the system time can't disturb the tap intervals or the
  // one-second wait of the preview's end.
  m_clock = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  };
  m_startPreview = [this](ProjektInfo* media) {
    // Four bytes are one stereo frame of 16 bits, and the right end counts as part of the range: 0
    // to 44099 gives 44100 frames, or 176400 bytes. The 64-bit product keeps long ranges from
    // overflowing.
    const int64_t bytes = int64_t{4} * (media->pi_RangeInfo.ri_Right - media->pi_RangeInfo.ri_Left + 1);
    return StartPreviewPlayback(media, m_hWnd, PLAY_MODE_TEMPO_PREVIEW, 2, 16, nullptr, 0, m_nRate, bytes,
                                nullptr) != 0;
  };
  // Closed at once, so that the buffers the device still hands back reach
  // this window while it is there.
  m_stopPreview = [] {
    StopPreviewPlayback();
    CloseAllPlayUnits();
  };
  // The rate is at least 1, since it divides sample counts later on.
  m_nRate = m_pMedia ? std::max(1, m_pMedia->pi_Periods) : 44100;
  if (m_pMedia) {
    // The media's own tempo comes first, then the movie's, then 120. A value below 1 from either
    // source also ends as 120.
    m_dTempo = m_pMedia->pi_BPM >= 1.000001 ? m_pMedia->pi_BPM : (movie ? movie->pi_BPM : 120.0);
    if (m_dTempo < 1.0) m_dTempo = 120.0;
    const int32_t left = m_pMedia->pi_RangeInfo.ri_Left;
    const int32_t right = m_pMedia->pi_RangeInfo.ri_Right > left ? m_pMedia->pi_RangeInfo.ri_Right : m_pMedia->pi_Size;
    m_nVisibleStart = left;
    // The display opens on seven seconds, 308700 samples at 44100, or on the whole range when that
    // is shorter. It is at least one sample wide.
    m_nVisibleEnd = left + std::max(1, std::min(7 * m_nRate, right - left));
  }
  m_hLockedBrush = ::CreateSolidBrush(RGB(0, 255, 0));
  m_hUnlockedBrush = ::CreateSolidBrush(RGB(255, 0, 0));
  OpenFinder() = this;
  ++OpenTempoDialogCount();
}

CFindBPMNew::~CFindBPMNew() {
  // The entry is cleared only if it still names this dialog, so a later finder would keep its own.
  if (OpenFinder() == this) OpenFinder() = nullptr;
  --OpenTempoDialogCount();
  ::DeleteObject(m_hLockedBrush);
  ::DeleteObject(m_hUnlockedBrush);
  // The tracker outlives the dialog and is shared with playback, so it is stopped here under its
  // lock.
  std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
  GetPlaybackBeatTracker().Stop();
}

BOOL CFindBPMNew::OnInitDialog() {
  CMyBeautyDialog::OnInitDialog();
  MakeTrackerStateLineOwnDrawn(this, kTrackerState);
  // The constructor has already chosen the tempo, so the fader starts at its place and not at
  // zero.
  PlaceFader(this, &m_TempoFader, kTempoFader, 28000, FinderFaderOfTempo(static_cast<float>(m_dTempo)));
  PlaceFader(this, &m_VolumeFader, kVolumeFader, 100, 100);
  m_Display.m_pMedia = m_pMedia;
  m_Display.m_nFrom = m_nVisibleStart;
  m_Display.m_nSpan = std::max(1, m_nVisibleEnd - m_nVisibleStart);
  // The display calls back into this dialog for the raster, which therefore follows the bar offset
  // and the visible span without being handed them.
  m_Display.m_drawOver = [this](HDC dc, int w, int h) { DrawRaster(dc, w, h); };
  PlaceTempoWaveDisplay(this, &m_Display, kWave);
  // Hiding alone would leave these controls' access keys working; disabling them as well stops
  // that.
  for (int id : {1057, 1058, 685, 705, 734, 757})
    if (CWnd* hidden = GetDlgItem(id)) {
      hidden->ShowWindow(SW_HIDE);
      hidden->EnableWindow(FALSE);
    }
  ShowTempo("%.2f");
  m_Status.SubclassDlgItem(kStatus, this);
  m_Status.SetText("");
  ShowFinderHints(!(ProgramSettings.Flags2 & kExtendedHintsOffBit));
  if (ProgramSettings.Flags2 & kToolTipsBit) EnableToolTips(TRUE);
  // Both marks live in the shared state and would otherwise carry over from an earlier dialog.
  GetBPMDialogState().bs_AnalysisDone = false;
  GetBPMDialogState().bs_DetectedTempoUsed = false;
  RefreshCounters();
  // Posted, not called, so that the dialog is set up and OnInitDialog has returned before the
  // analysis and the preview begin.
  PostMessage(WM_COMMAND, MAKEWPARAM(kPlay, BN_CLICKED), 0);
  return TRUE;
}

void CFindBPMNew::ShowFinderHints(bool show) {
  m_bExtendedHints = show;
  ShowTempoDialogHints(this, kFinderHints, show, &m_nFullHeight, &m_nReducedHeight);
}

void CFindBPMNew::ShowTempo(const char* format) {
  char text[32];
  std::snprintf(text, sizeof text, format, m_dTempo);
  // While the flag is up, OnCommand doesn't take a loss of focus in the tempo field as the user's
  // entry.
  m_bShowing = true;
  SetDlgItemText(kTempo, text);
  m_bShowing = false;
}

bool CFindBPMNew::Analyse() {
  BpmAnalysisOutcome outcome;
  // Escape may have left the flag at 0 in an earlier run, so it has to be raised before each one.
  // A run that fails or is cancelled returns false before any result is stored.
  TempoCoreContinueFlag().store(1);
  if (!RunBpmAnalysis(m_pMedia, &outcome, 1)) return false;
  BPMDialogState& s = GetBPMDialogState();
  s.bs_Result = outcome.bo_Result;
  std::copy(std::begin(outcome.bo_Candidates), std::end(outcome.bo_Candidates), std::begin(s.bs_Candidates));
  s.bs_CandidateOrigin = outcome.bo_Origin;
  // A second copy of the result as it came from the analysis, before taps and candidate steps
  // change bs_Result.
  s.bs_Saved = s.bs_Result;
  s.bs_AnalysisDone = true;
  s.bs_SampleRate = m_nRate;
  // From here on TogglePlay starts the preview from the stored result and doesn't analyse again.
  m_bAnalysed = true;
  m_dTempo = s.bs_Result.ar_Tempo;
  ShowTempo("%.2f");
  m_TempoFader.SetPosQuiet(FinderFaderOfTempo(static_cast<float>(m_dTempo)));
  const UINT hint = s.bs_Result.ar_Status == BPM_STATUS_ESTIMATED   ? kStrHintEstimated
                    : s.bs_Result.ar_Status == BPM_STATUS_FROM_TRACKER ? kStrHintTracker
                                                                      : kStrHintNone;
  SetDlgItemText(kHint, GetResString(hint));
  RefreshCounters();
  if (m_Display.GetSafeHwnd()) m_Display.Invalidate(FALSE);
  return true;
}

void CFindBPMNew::StartPreview() {
  if (!m_pMedia) return;
  {
    std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
    PlaybackBeatTracker& tracker = GetPlaybackBeatTracker();
    // The tracker is started and set up before the sound, so the first buffers already find it at
    // the range's start with the present tempo. The lock is given back before the device is
    // opened.
    tracker.Start(m_pMedia, m_pMedia->pi_RangeInfo.ri_Left, static_cast<float>(m_dTempo));
    tracker.clickGain = ClickGainOfFader(m_VolumeFader.GetPos());
    tracker.mute = false;
    tracker.previewGain = 0.5f;
  }
  GetBPMDialogState().bs_DetectedTempoUsed = false;
  m_nTicks = 0;
  m_bFirstTick = true;
  // Without the timer nothing would move the display or end the preview, so no sound is started
  // when it can't be had.
  if (!SetTimer(kPlayTimer, kBpmPlayTimerMs, nullptr)) return;
  m_bPreviewing = m_startPreview(m_pMedia);
  if (!m_bPreviewing) {
    // No preview runs, so the ticks must not go on. The button keeps its text and m_bPreviewing
    // stays false.
    KillTimer(kPlayTimer);
    return;
  }
  // The length shown is in whole seconds: 1000000 samples at 44100 give 22, shown as 00:22.
  const int32_t seconds = (m_pMedia->pi_RangeInfo.ri_Right - m_pMedia->pi_RangeInfo.ri_Left) / m_nRate;
  char text[96];
  std::snprintf(text, sizeof text, "%s - %02d:%02d", GetResString(kStrPlaying), seconds / 60, seconds % 60);
  m_Status.SetRange(m_pMedia->pi_RangeInfo.ri_Left, m_pMedia->pi_RangeInfo.ri_Right);
  m_Status.SetPos(m_pMedia->pi_RangeInfo.ri_Left);
  m_Status.SetText(text);
  SetDlgItemText(kPlay, "Stop");
}

void CFindBPMNew::StopPreview() {
  // The timer goes first, so that no further tick is set off while the preview is being taken
  // down.
  KillTimer(kPlayTimer);
  if (m_bPreviewing) m_stopPreview();
  m_bPreviewing = false;
  m_Status.Reset();
  m_Status.Invalidate(TRUE);
  SetDlgItemText(kPlay, "Play");
  // The tempo the tracker locked onto is taken once the preview stops.
  if (!m_bDetectedApplied) {
    // The flag is raised before the call and lets only the first stop take the detected tempo.
    // Later stops leave a tempo the user has chosen since then alone.
    m_bDetectedApplied = true;
    UseDetectedTempo();
  }
}

void CFindBPMNew::TogglePlay() {
  KillTimer(100);
  KillTimer(101);
  if (m_bPreviewing) {
    StopPreview();
    return;
  }
  // The first play needs an analysis, and one that is cancelled or fails leaves the dialog
  // stopped. A later press tries again, since m_bAnalysed is still false.
  if (!m_bAnalysed && !Analyse()) return;
  // Bars of the last preview or of a split would otherwise stay until the first tick fills the
  // list again.
  GetBPMDialogState().bs_BarPositions.clear();
  StartPreview();
}

void CFindBPMNew::OnPlayTick() {
  BPMDialogState& s = GetBPMDialogState();
  float tapped = 0.0f;
  // With no taps the tracker is given a tapped tempo of 0.
  if (s.bs_Result.ar_TapCount > 0) tapped = TappedTempo(s.bs_Result.ar_TapCount, s.bs_Result.ar_TapSpan * 4.0);
  std::string status;
  bool muted = false;
  {
    // Everything needed from the tracker is copied in this one block, so status, position and
    // beats belong together. The windows are updated after the lock is released.
    std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
    PlaybackBeatTracker& tracker = GetPlaybackBeatTracker();
    status = tracker.Status(tapped);
    muted = tracker.mute;
    // The tracker counts from where it was started; adding the analysis start turns that into a
    // position in the media.
    s.bs_PlayPosition = s.bs_Result.ar_AnalysisStart + tracker.PlayPosition();
    s.bs_Result.ar_Tracker = tracker.LockedTracker();
    const std::vector<TempoPreviewBeat>& beats = tracker.Beats();
    // The bar starts heard so far, shifted by the user's bar offset.
    s.bs_BarPositions.clear();
    int32_t number = 0;
    for (const TempoPreviewBeat& b : beats) {
      // The remainder of a negative number is negative in C++, so 4 is added before the second
      // one. With an offset of 1, beat 0 gives 3 and is skipped, while beats 1, 5 and 9 give 0 and
      // are bar starts.
      if (((number - m_nBarOffset) % 4 + 4) % 4 == 0) s.bs_BarPositions.push_back(b.tb_Position);
      ++number;
    }
  }
  // The preview ends where the range does, a second after it began at the
  // earliest: it stops as the play button stops it, back at the range's start.
  const int64_t now = m_clock();
  // An empty range means the whole media, as in FollowPlayPosition and Zoom.
  const int32_t end = m_pMedia && m_pMedia->pi_RangeInfo.ri_Right > m_pMedia->pi_RangeInfo.ri_Left
                          ? m_pMedia->pi_RangeInfo.ri_Right
                          : (m_pMedia ? m_pMedia->pi_Size : 0);
  if (m_bFirstTick) {
    // The first tick only notes the time. A position still left at the end can't stop a preview
    // that has just begun.
    m_nFirstTickTime = now;
    m_bFirstTick = false;
  } else if (m_bPreviewing && s.bs_PlayPosition >= end && now - m_nFirstTickTime > 1000) {
    // Stopping comes before the position is set back. The function then returns, so this tick's
    // old status and position are not shown on the line that was just reset.
    StopPreview();
    s.bs_PlayPosition = s.bs_Result.ar_AnalysisStart;
    s.bs_TapList.clear();
    if (m_Display.GetSafeHwnd()) m_Display.Invalidate(FALSE);
    return;
  }
  if (status != s.bs_StatusText) {
    // The text is written only when it differs, which spares the line a repaint at each tick.
    SetBPMStatusText(status);
    SetDlgItemText(kTrackerState, status.c_str());
    if (CWnd* line = GetDlgItem(kTrackerState)) line->Invalidate(TRUE);
  }
  // The status line moves at every tenth tick, while the wave display follows at every one.
  if (m_nTicks % 10 == 0) m_Status.SetPos(s.bs_PlayPosition);
  // The mute button shows the metronome off, also while a tap sequence
  // keeps it quiet.
  if (m_nTicks++ % 20 == 0)
    CheckDlgButton(kMute, muted || s.bs_Tap.tp_Counter >= 0 ? BST_CHECKED : BST_UNCHECKED);
  FollowPlayPosition();
}

void CFindBPMNew::FollowPlayPosition() {
  BPMDialogState& s = GetBPMDialogState();
  // A negative position means there is nothing to follow yet.
  if (!m_pMedia || s.bs_PlayPosition < 0) return;
  const MarkerListEntry* start = FindCursorEntryByName(m_pMedia, "S");
  const MarkerListEntry* end = FindCursorEntryByName(m_pMedia, "E");
  const int32_t left = m_pMedia->pi_RangeInfo.ri_Left;
  const int32_t right = m_pMedia->pi_RangeInfo.ri_Right > left ? m_pMedia->pi_RangeInfo.ri_Right : m_pMedia->pi_Size;
  // The S and E entries bound the view when the media has them; otherwise the ends of the range
  // do.
  s.bs_StartMarker = start ? start->mle_StartSample : left;
  s.bs_EndMarker = end ? end->mle_StartSample : right;
  // The present width goes in, and both visible ends come back through the pointers.
  FollowPlayView(s.bs_PlayPosition, left, s.bs_StartMarker, s.bs_EndMarker, m_nVisibleEnd - m_nVisibleStart,
                 &m_nVisibleStart, &m_nVisibleEnd);
  m_Display.m_nFrom = m_nVisibleStart;
  m_Display.m_nSpan = std::max(1, m_nVisibleEnd - m_nVisibleStart);
  if (m_Display.GetSafeHwnd()) m_Display.Invalidate(FALSE);
}

void CFindBPMNew::ApplyTempoText() {
  char text[32] = {};
  GetDlgItemText(kTempo, text, sizeof text);
  std::string shown;
  // Kept from before the text is applied, because ApplyFinderTempoText can choose another
  // candidate. The comparison at the end shows whether it did.
  const int32_t candidate = GetBPMDialogState().bs_Result.ar_Candidate;
  m_dTempo = ApplyFinderTempoText(text, &shown);
  m_bShowing = true;
  // The field gets the text that was made of the entry, so what is shown agrees with the tempo in
  // use.
  SetDlgItemText(kTempo, shown.c_str());
  m_bShowing = false;
  TempoChanged();
  // A tempo near another candidate takes that candidate's phases.
  if (GetBPMDialogState().bs_Result.ar_Candidate != candidate) FollowChosenPhase();
}

void CFindBPMNew::TempoChanged() {
  // Common end of every tempo change: fader, tracker, counters and raster all take the new
  // m_dTempo, which the caller must have set before.
  m_TempoFader.SetPosQuiet(FinderFaderOfTempo(static_cast<float>(m_dTempo)));
  {
    std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
    GetPlaybackBeatTracker().SetReferenceTempo(static_cast<float>(m_dTempo));
  }
  RefreshCounters();
  if (m_Display.GetSafeHwnd()) m_Display.Invalidate(FALSE);
}

void CFindBPMNew::UseDetectedTempo() {
  char status[64] = {};
  GetDlgItemText(kTrackerState, status, sizeof status);
  float locked = 0.0f;
  {
    std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
    locked = GetPlaybackBeatTracker().LockedTempo();
  }
  // The state line must show a text with a space in it and the tracker must have a tempo above 0.
  // Otherwise the present tempo stays.
  if (!std::strchr(status, ' ') || locked <= 0.0f) return;
  char text[32];
  // The detected tempo takes the same way as a typed one, through the field, and so is rounded to
  // two decimals: 120.456 becomes 120.46.
  std::snprintf(text, sizeof text, "%5.2f", locked);
  m_bShowing = true;
  SetDlgItemText(kTempo, text);
  m_bShowing = false;
  ApplyTempoText();
  GetBPMDialogState().bs_DetectedTempoUsed = true;
}

void CFindBPMNew::StepCandidate(bool up) {
  // When there is no candidate to step to, nothing changes and the preview runs on undisturbed.
  if (!(up ? SelectNextCandidate() : SelectPreviousCandidate())) return;
  m_dTempo = GetBPMDialogState().bs_Result.ar_Tempo;
  ShowTempo("%.2f");
  TempoChanged();
  FollowChosenPhase();
}

void CFindBPMNew::RefreshCounters() {
  const BPMDialogState& s = GetBPMDialogState();
  char text[16];
  std::snprintf(text, sizeof text, "%d", s.bs_Result.ar_CandidateCount > 0 ? s.bs_Result.ar_Candidate : 0);
  SetDlgItemText(kCandidateCounter, text);
  // The offset itself may be any whole number; shown is its place in the bar, from 0 to 3. An
  // offset of -1 shows 3 and one of 5 shows 1.
  std::snprintf(text, sizeof text, "%d", ((m_nBarOffset % 4) + 4) % 4);
  SetDlgItemText(kBarCounter, text);
  // The index is clamped so that it stays inside the array whatever the state holds.
  const bool entries = s.bs_Result.ar_CandidateCount > 0 &&
                       s.bs_Candidates[std::clamp(s.bs_Result.ar_Candidate, 0, kTempoCandidates - 1)].bc_EntryCount > 0;
  if (entries) std::snprintf(text, sizeof text, "%d", s.bs_Result.ar_Alternative);
  // Without entries the buffer still holds the bar counter's number, so an empty text is passed in
  // its place.
  SetDlgItemText(kOffBeatCounter, entries ? text : "");
  for (int id : {1053, kOffBeatBack, kOffBeatOn, kOffBeatCounter})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(entries);
}

void CFindBPMNew::Tap() {
  BPMDialogState& s = GetBPMDialogState();
  int32_t played = 0;
  {
    std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
    // Read first, so that the work below doesn't add to the moment of the tap.
    played = GetPlaybackBeatTracker().PlayPosition();
  }
  s.bs_StartMarker = m_pMedia ? m_pMedia->pi_RangeInfo.ri_Left : 0;
  s.bs_EndMarker = m_pMedia ? m_pMedia->pi_RangeInfo.ri_Right : 0;
  // Positions of the tracker count from here, so a tap before any analysis still lands inside the
  // object's range.
  s.bs_Result.ar_AnalysisStart = s.bs_StartMarker;
  // TapBeat decides what has to happen, and the dialog carries it out in the lines below, as the
  // timers belong to its window.
  const BPMTapActions a = TapBeat(m_clock(), m_nRate, m_bPreviewing, played);
  // Setting a timer that is already running starts it afresh, so the reset comes only after a full
  // timeout without a tap.
  SetTimer(BPM_TIMER_TAP_RESET, kBpmTapTimeoutMs, nullptr);
  if (a.ta_Timeout) SetTimer(BPM_TIMER_TAP_TIMEOUT, kBpmTapTimeoutMs, nullptr);
  if (a.ta_StopTimeout) KillTimer(BPM_TIMER_TAP_TIMEOUT);
  if (a.ta_StopRangeEnd) KillTimer(BPM_TIMER_TAP_RANGE_END);
  if (a.ta_RangeEndMs > 0) SetTimer(BPM_TIMER_TAP_RANGE_END, static_cast<UINT>(a.ta_RangeEndMs), nullptr);
  // No tracker lock may be held here: starting the preview takes it, and a std::mutex can't be
  // locked twice by one thread.
  if (a.ta_StartPlayback && !m_bPreviewing) TogglePlay();
  // From the fifth tap on the tapped tempo chooses among the candidates.
  const TapEvaluation e = EvaluateTapTempo(s.bs_Result.ar_TapCount, s.bs_Result.ar_TapSpan * 4.0, s.bs_Candidates,
                                           s.bs_Result.ar_CandidateCount);
  {
    std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
    // This has to follow the start of playback, because StartPreview switches the metronome on
    // again.
    GetPlaybackBeatTracker().mute = s.bs_Mute;
  }
  // A negative index means the taps point to no candidate, and the tempo stays as it is.
  if (e.te_Candidate >= 0 && SelectCandidate(e.te_Candidate)) {
    m_dTempo = s.bs_Candidates[e.te_Candidate].bc_Tempo;
    ShowTempo("%.2f");
    TempoChanged();
    FollowChosenPhase();
  }
}

void CFindBPMNew::Zoom(bool in) {
  if (!m_pMedia) return;
  // Half or twice the visible span, from a tenth of a second to the object's
  // range; stopped, the display goes back to the object's start.
  const int32_t left = m_pMedia->pi_RangeInfo.ri_Left;
  const int32_t right = m_pMedia->pi_RangeInfo.ri_Right > left ? m_pMedia->pi_RangeInfo.ri_Right : m_pMedia->pi_Size;
  const int32_t span = m_nVisibleEnd - m_nVisibleStart;
  // At 44100 with a range of 882000 samples, a view of 308700 becomes 154350 zooming in and 617400
  // zooming out; once more out would be 1234800 and is held at 882000. OpenBpmFinder's shortest
  // range keeps the lower limit below the upper one, as std::clamp demands.
  const int32_t wanted = std::clamp(in ? span / 2 : span * 2, std::max(1, m_nRate / 10), std::max(1, right - left));
  if (!m_bPreviewing) m_nVisibleStart = left;
  // The start is moved left where needed, so that the wider view doesn't run past the end of the
  // range.
  m_nVisibleStart = std::clamp(m_nVisibleStart, left, std::max(left, right - wanted));
  m_nVisibleEnd = m_nVisibleStart + wanted;
  m_Display.m_nFrom = m_nVisibleStart;
  m_Display.m_nSpan = wanted;
  if (m_Display.GetSafeHwnd()) m_Display.Invalidate(FALSE);
}

int32_t CFindBPMNew::SplitAtBars() {
  BPMDialogState& s = GetBPMDialogState();
  // This may take the detected tempo, so it has to come before the tempo is compared and the bars
  // are computed. The result is the number of cuts, 0 also when the user declines.
  if (m_bPreviewing) StopPreview();
  if (!m_pMovie || !m_pObject) return 0;
  if (m_pMovie->pi_BPM > 0.0 && NeedsTempoRatioQuestion(m_dTempo, m_pMovie->pi_BPM, 0) &&
      ShowMessageById(kStrRatio, RequesterBox::kOkCancel | RequesterBox::kDefaultButton2) != RequesterBox::kIdOk)
    return 0;
  s.bs_BeatsPerBar = 4;
  // The bar starts of the whole range, by the tracker at the tempo shown.
  s.bs_Result.ar_Tempo = static_cast<float>(m_dTempo);
  // The offset is brought into 0 to 3 first, so -1 begins the bars at beat 3.
  s.bs_Result.ar_BarStartBeat = ((m_nBarOffset % 4) + 4) % 4;
  // If no analysis has left a usable span, the bars are computed over the media's range.
  if (m_pMedia && s.bs_Result.ar_AnalysisEnd <= s.bs_Result.ar_AnalysisStart) {
    s.bs_Result.ar_AnalysisStart = m_pMedia->pi_RangeInfo.ri_Left;
    s.bs_Result.ar_AnalysisEnd = m_pMedia->pi_RangeInfo.ri_Right;
  }
  ComputeBarPositions(m_pMedia, true);
  if (s.bs_Result.ar_Status == BPM_STATUS_NOT_LOCKED) {
    // The status is set back so that the failed attempt doesn't remain in the shared result; the
    // hint tells the user instead.
    s.bs_Result.ar_Status = BPM_STATUS_ESTIMATED;
    SetDlgItemText(kHint, GetResString(kStrNotLocked));
    return 0;
  }
  // Only positions of kind 3 are cut. The two lists run in parallel, so the loop ends with the
  // shorter one.
  std::vector<int32_t> bars;
  for (size_t i = 0; i < s.bs_BarPositions.size() && i < s.bs_BarKinds.size(); ++i)
    if (s.bs_BarKinds[i] == 3) bars.push_back(s.bs_BarPositions[i]);
  s.bs_BarPositions = bars;
  if (s.bs_BarPositions.empty()) {
    ShowMessageTyped("No cut sample available", RequesterBox::kOk | RequesterBox::kIconInformation);
    return 0;
  }
  // Only the object is split.
  for (MinNode* t = m_pMovie->pi_SampleInfoList.mlh_Head; t && t->mln_Succ; t = t->mln_Succ)
    for (MinNode* o = reinterpret_cast<SampleInfo*>(t)->si_PlayListEntryList.mlh_Head; o && o->mln_Succ;
         o = o->mln_Succ)
      reinterpret_cast<PlayListEntry*>(o)->ple_Flags &= ~PLE_SELECTED;
  m_pObject->ple_Flags |= PLE_SELECTED;
  // Bars are positions in the source, cuts are positions in the movie. An object at 100000 that
  // plays its source from 20000 has an offset of 80000, so a bar at 30000 is cut at 110000.
  const int32_t offset = m_pObject->ple_StartZeit - m_pObject->ple_StartSample;
  // An object can reach past the end of its source; no cut is made where there is no sound.
  const int32_t end = std::min(m_pObject->ple_EndZeit, m_pMedia ? m_pMedia->pi_Size + offset : m_pObject->ple_EndZeit);
  int32_t cuts = 0, previous = m_pObject->ple_StartZeit;
  // Taken before the first cut, so that the grouping below covers the object's old span whatever
  // splitting does to its ends.
  const int32_t group = GetFreeGroupId(), first = m_pObject->ple_StartZeit, last = m_pObject->ple_EndZeit;
  for (int32_t bar : s.bs_BarPositions) {
    const int32_t at = bar + offset;
    // A cut on or outside the object's edges would make no piece. Bars must also rise, so one that
    // repeats or goes back is passed over.
    if (at <= m_pObject->ple_StartZeit || at >= end || at <= previous || at >= m_pMovie->pi_Size) continue;
    // Cut where the movie's editing snap puts the bar, as the user's own cuts land.
    const auto cut = static_cast<int32_t>(std::lround(views::SnapPositionInActiveView(m_pMovie, at, 0.5, kEditingSnap)));
    // Only cuts that took place are counted. The position kept for the comparison is the bar
    // before snapping, like the next one it is compared with.
    if (SplitSelectedObjectsAt(m_pMovie, cut) > 0) ++cuts, previous = at;
  }
  if (cuts > 0) {
    // The pieces stay together as one group, the old group kept beside it.
    SampleInfo* track = GetTrackOfObject(m_pMovie, m_pObject);
    for (MinNode* o = track ? track->si_PlayListEntryList.mlh_Head : nullptr; o && o->mln_Succ; o = o->mln_Succ) {
      auto* piece = reinterpret_cast<PlayListEntry*>(o);
      // Pieces are known by where they start: from the object's old start up to, but not
      // including, its old end.
      if (piece->ple_StartZeit < first || piece->ple_StartZeit >= last) continue;
      piece->ple_SavedGroupId = piece->ple_GroupId;
      piece->ple_GroupId = group;
      piece->ple_Flags &= ~PLE_LOOPED;
    }
  }
  views::RedrawProjektViews(m_pMovie, 1);
  SwitchMovieToBarRaster(m_pMovie);
  return cuts;
}

void CFindBPMNew::OnOK() {
  // The first stop may put the detected tempo into m_dTempo, which everything below uses.
  if (m_bPreviewing) StopPreview();
  GetBPMDialogState().bs_BeatsPerBar = 4;
  // The tempo divides below, so it must not be 0.
  if (m_dTempo < 1.0) m_dTempo = 1.0;
  if (m_pObject) {
    // A bar is four beats of 60 / tempo seconds, hence 240: at 44100 and 120 BPM it has 88200
    // samples.
    const int32_t bar = static_cast<int32_t>(m_nRate * 240.0 / m_dTempo);
    // The object moves later to the next bar line. A start at 100000 lies 11800 into a bar of
    // 88200, so it moves by 76400 to 176400; the outer remainder makes the shift 0 for a start
    // already on a line.
    const int32_t shift = bar > 0 ? (bar - m_pObject->ple_StartZeit % bar) % bar : 0;
    // Both ends move by the same amount, which keeps the object's length.
    m_pObject->ple_StartZeit += shift;
    m_pObject->ple_EndZeit += shift;
    m_pObject->ple_BPM = static_cast<float>(m_dTempo);
  }
  SwitchMovieToBarRaster(m_pMovie);
  CMyBeautyDialog::OnOK();
}

void CFindBPMNew::OnCancel() {
  // The preview sends its buffers back to this window, so it has to end while the window still
  // exists.
  if (m_bPreviewing) StopPreview();
  CMyBeautyDialog::OnCancel();
}

BOOL CFindBPMNew::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (AnswerTempoDialogTip(lParam, kFinderTips, std::size(kFinderTips), &m_sTip, result)) return TRUE;
  return CMyBeautyDialog::OnNotify(wParam, lParam, result);
}

BOOL CFindBPMNew::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  // A typed tempo counts once the field loses the focus, not at each key.
  if (code == EN_KILLFOCUS && id == kTempo && !m_bShowing) {
    ApplyTempoText();
    return TRUE;
  }
  if (code != BN_CLICKED) return CMyBeautyDialog::OnCommand(wParam, lParam);
  switch (id) {
    case kHint: ShowFinderHints(!m_bExtendedHints); return TRUE;
    case kHintsOff: ShowFinderHints(false); return TRUE;
    case kPlay: TogglePlay(); return TRUE;
    case kTapArea: Tap(); return TRUE;
    case kTempoDown: StepCandidate(false); return TRUE;
    case kTempoUp: StepCandidate(true); return TRUE;
    case kBarBack:
    case kBarOn:
      // The offset is free to run below 0 or above 3; its readers reduce it to a place in the bar.
      m_nBarOffset += id == kBarOn ? 1 : -1;
      {
        // The high click follows the bar starts the finder now shows.
        std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
        if (GetPlaybackBeatTracker().Running()) GetPlaybackBeatTracker().RequestBarStartAtBeatNumber(m_nBarOffset);
      }
      RefreshCounters();
      if (m_Display.GetSafeHwnd()) m_Display.Invalidate(FALSE);
      return TRUE;
    case kOffBeatBack:
    case kOffBeatOn:
      if (SelectAlternative(-1)) {
        FollowChosenPhase();
        RefreshCounters();
      }
      return TRUE;
    case kUseDetected: UseDetectedTempo(); return TRUE;
    case kZoomIn:
    case kZoomOut: Zoom(id == kZoomIn); return TRUE;
    // The braces end the lock with this case and keep its declaration out of the cases that
    // follow.
    case kMute: {
      std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
      GetPlaybackBeatTracker().mute = IsDlgButtonChecked(kMute) == BST_CHECKED;
      return TRUE;
    }
    case kSplit: {
      const int32_t cuts = SplitAtBars();
      if (cuts > 0) {
        // The split is the user's change to the movie, undone in one step;
        // the finder ends without taking its tempo into the movie.
        CreateUndoProjekt(m_pMovie);
        views::RedrawProjektViews(m_pMovie, 1);
        IncProjektChangeCount(m_pMovie);
        // The base class is called directly, since SplitAtBars has already stopped the preview.
        // The dialog's result is then not IDOK, so OpenBpmFinder leaves the tempo alone.
        CMyBeautyDialog::OnCancel();
      }
      return TRUE;
    }
    case kCancel: OnCancel(); return TRUE;
    default: break;
  }
  return CMyBeautyDialog::OnCommand(wParam, lParam);
}

BOOL CFindBPMNew::PreTranslateMessage(MSG* message) {
  if (message->message == WM_CHAR) {
    const int ch = static_cast<int>(message->wParam);
    CWnd* tempo = GetDlgItem(kTempo);
    // In the tempo field a space or a T goes on to the field as an ordinary character; elsewhere
    // in the dialog they play and tap.
    const bool inTempo = tempo && ::GetFocus() == tempo->m_hWnd;
    if (!inTempo && (ch == ' ' || ch == 'T' || ch == 't')) {
      if (ch == ' ') TogglePlay();
      else Tap();
      return TRUE;
    }
  }
  return CMyBeautyDialog::PreTranslateMessage(message);
}

LRESULT CFindBPMNew::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The preview's buffers come back to this window as it plays.
  if (message == MM_WOM_DONE) return OnWaveOutDone(wParam, lParam);
  if (message == TW_MSG_FADER_HCHANGED && static_cast<int>(wParam) == kTempoFader) {
    m_dTempo = FinderTempoOfFader(static_cast<int>(lParam));
    // The fader's tempo is written with one decimal and then read back from the field, so 123.46
    // arrives as 123.5. It passes the same steps as a typed tempo, the choice of a near candidate
    // included.
    ShowTempo("%3.1f");
    ApplyTempoText();
    return 0;
  }
  if (message == TW_MSG_FADER_HCHANGED && static_cast<int>(wParam) == kVolumeFader) {
    std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
    GetPlaybackBeatTracker().clickGain = ClickGainOfFader(static_cast<int>(lParam));
    // Moving the volume also brings back a muted click, so the change can be heard.
    GetPlaybackBeatTracker().mute = false;
    return 0;
  }
  // When the line isn't drawn here the message goes on to the handling below.
  if (message == WM_DRAWITEM && static_cast<int>(wParam) == kTrackerState && DrawTrackerStateLine(lParam)) return TRUE;
  if (message == WM_CTLCOLORSTATIC && lParam && ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == kTrackerState) {
    // The tracker's state on green while it is locked, on red while not.
    const HDC dc = reinterpret_cast<HDC>(wParam);
    // Asked at each paint, so the line has to be invalidated to change colour; OnPlayTick does
    // that with each new text.
    const bool locked = TestBPMStateFlags(BPMS_LOCKED);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(0, 0, 0));
    return reinterpret_cast<LRESULT>(locked ? m_hLockedBrush : m_hUnlockedBrush);
  }
  if (LRESULT brush = 0;
      message == WM_CTLCOLORSTATIC &&
      TempoDialogHintsColour(kFinderHints, wParam, lParam, m_hSecondBrush, m_colours.fieldText, &brush))
    return brush;
  if (message == WM_TIMER) {
    if (wParam == kPlayTimer) {
      OnPlayTick();
      return 0;
    }
    // The tap timers are taken as one run of ids from the timeout to the reset, so the constants
    // between them must belong to taps. Each is killed before it is handled and thus fires once.
    if (wParam >= BPM_TIMER_TAP_TIMEOUT && wParam <= BPM_TIMER_TAP_RESET) {
      KillTimer(static_cast<UINT_PTR>(wParam));
      OnBPMTapTimer(static_cast<uint32_t>(wParam));
      return 0;
    }
  }
  return CMyBeautyDialog::WindowProc(message, wParam, lParam);
}

namespace {

// The media's cursor entry of `name` at `position`, made when missing.
void SetMediaMarker(ProjektInfo* media, const char* name, int32_t type, int32_t position) {
  // An entry that exists is moved, so opening the finder again doesn't pile up entries of the same
  // name.
  if (MarkerListEntry* marker = FindCursorEntryByName(media, name)) {
    marker->mle_StartSample = position;
    return;
  }
  const CursorPosition at{position, name};
  NewCursorEntry(media, type, &at, nullptr);
}

}  // namespace

bool OpenBpmFinder(ProjektInfo* movie) {
  PlayListEntry* object = FindFirstTempoObject(movie);
  // False means only that there is no object to work on. Every later way out returns true, also
  // after a refusal or a message to the user.
  if (!object || !object->ple_SourceProjekt) return false;
  // The last result is cleared before the dialog is built, so it can't start with another object's
  // candidates.
  ClearAnalysisResult();
  ResetBPMDialogState();
  ProjektInfo* media = object->ple_SourceProjekt;
  SampleInfo* track = MediaTrack(media);
  // These checks come before anything is changed, so they can return without putting anything
  // back.
  if (!track || track->si_BytesPerElement != 2) {
    ShowMessageById(kStr16BitOnly, RequesterBox::kOk);
    return true;
  }
  if (track->si_Channels < 2) {
    ShowMessageById(kStrNoMono, RequesterBox::kOk);
    return true;
  }
  // A stretched object loses its stretch when the user goes on; it plays at
  // its own speed while the finder is open.
  const float factor = GetPlayListEntryTempoFactor(object, 512, movie);
  // Factors within a millionth of 1 count as unstretched, which absorbs rounding.
  const bool stretched = std::fabs(factor - 1.0f) > 1e-6f;
  if (stretched && ShowMessageById(kStrStretched, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != RequesterBox::kIdYes)
    return true;
  SetMediaMarker(media, "S", MARKER_START, object->ple_StartSample);
  SetMediaMarker(media, "E", MARKER_END, object->ple_EndSample);
  const int32_t rate = std::max(1, media->pi_Periods);
  // The finder plays and analyses by the media's range, so the range is borrowed from here to the
  // end. No return may come between this line and the one that restores it.
  const RangeInfo saved = media->pi_RangeInfo;
  StopPlayback(1);
  if (stretched) {
    SetPlayListEntryTSPSResParams(object, 1.0f, 0.0f, 516, movie);
    AdaptObjectToProjektTempo(movie, object, 0);
    views::RedrawProjektViews(movie, 1);
  }
  // The object's source range, from the movie's start marker on when that
  // lies inside the object.
  media->pi_RangeInfo.ri_Left = object->ple_StartSample;
  media->pi_RangeInfo.ri_Right = object->ple_EndSample;
  bool limited = false;
  const int32_t marker = movie ? GetStartMarkerPos(movie) : 0;
  if (marker > object->ple_StartZeit && marker < object->ple_EndZeit) {
    // The range loses the part before the marker. With the object at 100000 and the marker at
    // 300000, it begins 200000 samples later in the source.
    media->pi_RangeInfo.ri_Left += marker - object->ple_StartZeit;
    // The marker is to blame only if the whole object is long enough. A 20-second object with the
    // marker 10 seconds in gets the message about the cursor; a 12-second object gets the one
    // about its length.
    limited = object->ple_EndZeit - object->ple_StartZeit >= kShortestSeconds * rate;
  }
  const int32_t shortest = kShortestSeconds * rate;
  bool ok = false;
  if (media->pi_RangeInfo.ri_Right - media->pi_RangeInfo.ri_Left < shortest || media->pi_Size < shortest) {
    if (limited) {
      ShowMessageById(kStrLimitedByCursor, RequesterBox::kOk);
    } else {
      char text[256];
      std::snprintf(text, sizeof text, GetResString(kStrTooShort), kShortestSeconds);
      ShowMessage(text);
    }
  } else {
    track->si_View[0].siv_StartSample = media->pi_RangeInfo.ri_Left;
    // The same seven seconds that the dialog opens with.
    track->si_View[0].siv_EndSample = media->pi_RangeInfo.ri_Left + 7 * rate;
    // The dialog lives in this block, so its destructor has stopped the tracker before the stretch
    // and the range are restored below.
    CFindBPMNew dialog(movie, object);
    ok = dialog.DoModal() == IDOK;
    if (ok) {
      // Read after the dialog has closed, so a tempo detected at the last stop is included.
      const double tempo = std::max(1.0, dialog.Tempo());
      media->pi_BPM = tempo;
      SetProjectBPM(&media->pi_PiRv, tempo, false);
      if (movie) {
        movie->pi_BPM = tempo;
        movie->pi_BarMeasures[0] = 4;
        UpdateBpmAndRasterTexts(movie);
        // The undo step is made after tempo and measure are set, so that it holds both.
        CreateUndoProjekt(movie);
        views::RedrawProjektViews(movie, 1);
        IncProjektChangeCount(movie);
      }
    }
  }
  // Cancelling, or a range that was too short, gives the object its old stretch back; only OK
  // makes the loss lasting.
  if (stretched && !ok) {
    SetPlayListEntryTSPSResParams(object, factor, 0.0f, 516, movie);
    AdaptObjectToProjektTempo(movie, object, 0);
    views::RedrawProjektViews(movie, 1);
  }
  media->pi_RangeInfo = saved;
  return true;
}

CFindBPMNew* GetOpenBPMFinder() { return OpenFinder(); }

// The count is atomic, so AnyTempoDialogOpen can ask without a lock and without touching a
// dialog's pointer.
std::atomic<int>& OpenTempoDialogCount() {
  static std::atomic<int> count{0};
  return count;
}

bool AnyTempoDialogOpen() { return OpenTempoDialogCount().load(std::memory_order_acquire) > 0; }

bool IsTempoDialogOpen() {
  return OpenFinder() != nullptr || GetOpenFindBPMDialog() != nullptr || GetOpenBPMWizard() != nullptr;
}

bool DrawTempoDialogCursor(ProjektInfo* project, int32_t, int32_t position) {
  if (!project) return false;
  // True means a tempo dialog showing this very project has taken the cursor. The loop dialog is
  // handed the position, whereas the finder follows the one its play timer last stored.
  if (CFindBPM* loop = GetOpenFindBPMDialog(); loop && loop->Media() == project) {
    loop->FollowPlayCursor(position);
    return true;
  }
  if (CFindBPMNew* finder = OpenFinder(); finder && finder->GetSafeHwnd() && finder->Media() == project) {
    finder->FollowPlayPosition();
    return true;
  }
  if (CDlgBPMWizzard* wizard = GetOpenBPMWizard(); wizard && wizard->Media() == project) {
    wizard->FollowPlayPosition();
    return true;
  }
  return false;
}
