/*
 * Finds a loop in the sound of one object and works out its tempo from the loop's length and a
 * number of beats. The loop is a start and an end sample in the source; wave dragging, tapping and
 * steps between attacks turn its length into a tempo, while the fader turns a tempo into a length.
 * Dragging, stepping and the fader also write the loop to the media's range. OpenLoopFinder frames
 * the run: it picks the selected object, takes off a stretch, shows the dialog modally, and then
 * either adopts the tempo or puts back what it had saved.
 */
#include "dsp/bpm/LoopFinderDialog.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/playback/PlayUnitOps.h"
#include "core/samples/SamplePages.h"
#include "core/system/Requesters.h"
#include "core/settings/ProgramSettings.h"
#include "core/text/ResString.h"
#include "dsp/bpm/BpmAnalysis.h"
#include "dsp/bpm/BpmDialogState.h"
#include "dsp/bpm/BpmFinderDialog.h"
#include "dsp/bpm/TempoDialogTips.h"
#include "dsp/bpm/WizardActions.h"
#include "model/edit/TempoVolume.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Undo.h"
#include "model/records/ViewServices.h"
#include "model/services/ProjektSizeTempo.h"
#include "platform/mfc/Dc.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Input.h"
#include "platform/ui/User.h"
#include "records/MinNode.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace {

constexpr unsigned kStrLoopHints[] = {2044, 2045, 2046, 2047};
// Flags2: tool tips on; the Loop Finder's hints cut away.
constexpr uint32_t kLoopToolTipsBit = 0x8, kLoopHintsOffBit = 0x8000000;
constexpr TempoDialogHints kLoopHints = {CFindBPM::kHints,    CFindBPM::kHintsBack,      CFindBPM::kHintsOff,
                                         kLoopHintsOffBit,     kStrLoopHints,             std::size(kStrLoopHints),
                                         true};
constexpr TempoDialogTip kLoopTips[] = {
    {700, 1689}, {699, 1734}, {612, 1696}, {613, 1697}, {615, 1698},  {614, 1699}, {727, 1722}, {729, 1723},
    {697, 1690}, {698, 1691}, {701, 1694}, {702, 1695}, {706, 1741},  {399, 1687}, {705, 1692}, {704, 1700},
    {734, 1731}, {757, 1732}, {685, 1749}, {680, 1748}, {1067, 2753}, {1069, 1746}, {57670, 1701},
};
constexpr UINT kStrStretched = 1745, kStr16BitOnly = 1942, kStrTapHint = 1685, kStrTapCount = 1686;
// Limits for a tempo typed into the field. Tapped or measured tempos share the upper limit through
// ShowLoopFinderBPM but have no lower one.
constexpr float kLowestTempo = 20.0f, kHighestTempo = 300.0f;
constexpr uint32_t kObjectTempoSet = 0x800;  // ple_Flags: the object's tempo is known

// Returned by reference so that the constructor and destructor can set it; null while no dialog
// exists.
CFindBPM*& OpenLoopFinderDialog() {
  static CFindBPM* open = nullptr;
  return open;
}

// The list head is cast straight to the track, which relies on the list node standing at the start
// of SampleInfo.
SampleInfo* MediaTrack(ProjektInfo* media) {
  return media ? reinterpret_cast<SampleInfo*>(media->pi_SampleInfoList.mlh_Head) : nullptr;
}

// An object whose source the attack scans read: the media itself.
PlayListEntry MediaObject(ProjektInfo* media) {
  // Value-initialised, so flags, positions and loop fields are zero and only the source is named.
  // It is a temporary on the caller's stack, linked into no track.
  PlayListEntry object{};
  object.ple_SourceProjekt = media;
  object.ple_SourceSample = MediaTrack(media);
  return object;
}

}  // namespace

// Draws in layers: the loop inverted, then the red markers, then the play cursor on top. Positions
// are scaled in 64 bits, since sample offset times width can exceed 32. With 441000 samples shown
// over 500 pixels, an offset of 44100 lands at x = 50.
void CFindBPM::DrawLoop(HDC dc, int w, int h) {
  const int64_t from = m_nVisibleStart, span = std::max(1, m_nVisibleEnd - m_nVisibleStart);
  auto xOf = [&](int64_t position) { return static_cast<int>((position - from) * w / span); };
  // Both edges are cut to the window. A loop wholly outside it gets left equal to right, and
  // nothing is inverted.
  const int left = std::clamp(xOf(std::max<int64_t>(m_nStart, from)), 0, w);
  const int right = std::clamp(xOf(std::min<int64_t>(m_nEnd, from + span)), 0, w);
  if (right > left) {
    RECT loop{left, 0, right, h};
    ::InvertRect(dc, &loop);
  }
  HPEN marker = ::CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  // The previous pen is kept and selected back before the marker pen is deleted, because GDI does
  // not free a pen that is still selected.
  HGDIOBJ old = ::SelectObject(dc, marker);
  for (int32_t m : {m_nStart, m_nEnd}) {
    const int x = xOf(m);
    // A marker outside the window is skipped rather than clamped, so no line appears at an edge
    // where no marker is. The last visible column is w - 1.
    if (x < 0 || x >= w) continue;
    ::MoveToEx(dc, x, 0, nullptr);
    ::LineTo(dc, x, h);
  }
  ::SelectObject(dc, old);
  ::DeleteObject(marker);
  // A negative play cursor means there is none to draw.
  const int cursor = m_nPlayCursor >= 0 ? xOf(m_nPlayCursor) : -1;
  if (cursor >= 0 && cursor < w) {
    HPEN pen = ::CreatePen(PS_SOLID, 1, GetArrangerCursorColor());
    old = ::SelectObject(dc, pen);
    ::MoveToEx(dc, cursor, 0, nullptr);
    ::LineTo(dc, cursor, h);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
  }
}

// Sets up the loop and the visible window from the object before any window exists. Without an
// object there is no media, and the rate falls back to 44100.
CFindBPM::CFindBPM(ProjektInfo* movie, PlayListEntry* object, CWnd* parent)
    : CMyBeautyDialog(IDD, parent),
      m_pMovie(movie),
      m_pObject(object),
      m_pMedia(object ? object->ple_SourceProjekt : nullptr) {
  // The tap clock counts milliseconds on a steady clock, so a change of the system time cannot
  // distort the intervals between taps. Being a member, it can be replaced.
  m_clock = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  };
  // At least 1, because later conversions from samples to time divide by the rate.
  m_nRate = m_pMedia ? std::max(1, m_pMedia->pi_Periods) : 44100;
  if (m_pMedia) {
    // The media's own tempo counts from 2 BPM up; below that the movie's is taken, or 120 without
    // a movie. A result under 1 also becomes 120.
    m_fTempo = static_cast<float>(m_pMedia->pi_BPM >= 2.0 ? m_pMedia->pi_BPM : (movie ? movie->pi_BPM : 120.0));
    if (m_fTempo < 1.0f) m_fTempo = 120.0f;
  }
  m_nVisibleLength = 6 * m_nRate;
  if (object) {
    m_nStart = object->ple_StartSample;
    // A looped object is taken up to its loop end, since its EndSample does not bound the loop.
    m_nEnd = (object->ple_Flags & PLE_LOOPED) ? object->ple_LoopEnd : object->ple_EndSample;
    // The movie's start and end markers inside the object narrow the loop.
    const int32_t objectEnd = (object->ple_Flags & PLE_LOOPED)
                                  ? object->ple_StartZeit + object->ple_LoopEnd - object->ple_StartSample
                                  : object->ple_EndZeit;
    // Without a movie the marker is taken as -1. A start marker strictly inside the object moves
    // the loop start by the same distance: with the object at 1000, its source start at 500 and
    // the marker at 1800, the loop starts at sample 1300.
    const int32_t first = movie ? GetStartMarkerPos(movie) : -1;
    if (first > object->ple_StartZeit && first < objectEnd) m_nStart += first - object->ple_StartZeit;
    const int32_t last = movie ? GetEndMarkerPos(movie) : -1;
    const int32_t shownEnd = object->ple_StartZeit + m_nEnd - m_nStart;
    if (last > object->ple_StartZeit && last < shownEnd) m_nEnd -= shownEnd - last;
  }
  // The window opens at the loop start and shows the whole loop, but at most six seconds of it.
  m_nVisibleStart = m_nStart;
  m_nVisibleEnd = m_nStart + std::min(m_nVisibleLength, std::max(1, m_nEnd - m_nStart));
  if (m_nVisibleLength < m_nEnd - m_nStart) m_nVisibleEnd = m_nStart + m_nVisibleLength;
  // Registered before the window is created, which is why GetOpenFindBPMDialog also checks for a
  // window handle.
  OpenLoopFinderDialog() = this;
  ++OpenTempoDialogCount();
}

// The pointer is cleared only if it still names this dialog, so one that registered later stays
// known. The count balances the constructor's increment.
CFindBPM::~CFindBPM() {
  if (OpenLoopFinderDialog() == this) OpenLoopFinderDialog() = nullptr;
  --OpenTempoDialogCount();
}

int32_t CFindBPM::MediaLength() const { return m_pMedia ? m_pMedia->pi_Size : 0; }

// When m_playing is set it answers in place of the player's global state, and StartSound and
// StopSound then leave the player alone.
bool CFindBPM::IsPlaying() const { return m_playing ? m_playing() : PlaybackIsPlaying.load(); }

BOOL CFindBPM::OnInitDialog() {
  CMyBeautyDialog::OnInitDialog();
  // The template's placeholder gives only the centre; the fader is always 150 by 18 around it, the
  // size named by its background bitmap.
  const RECT place = DialogChildRect(this, kFaderPlace);
  const int cx = (place.left + place.right) / 2, cy = (place.top + place.bottom) / 2;
  m_Fader.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, RECT{cx - 75, cy - 9, cx + 75, cy + 9}, this, kFader);
  // Fader positions are hundredths of a BPM, so 30000 stands for 300 BPM and the current tempo is
  // multiplied by 100.
  m_Fader.InitWithBitmaps(kFader, 30000, 12000, 0, static_cast<int>(m_fTempo * 100), this, "Bitmaps\\MBFader_Thumb.bmp",
                          "Bitmaps\\MBFader_Thumb.bmp", "Bitmaps\\MBFadeBK_150_18.bmp", TWF_HORIZONTAL);
  m_Fader.SetThumbSize(10, 16);
  m_Display.m_pMedia = m_pMedia;
  m_Display.m_drawOver = [this](HDC dc, int w, int h) { DrawLoop(dc, w, h); };
  m_Display.m_mouse = [this](UINT message, int x, int y) { return OnWaveMouse(message, x, y); };
  PlaceTempoWaveDisplay(this, &m_Display, kWave);
  RedrawWave();
  // While this flag is set, OnCommand does not read the fields back on a lost focus, so text
  // written by the dialog is not taken for typing. The other writers of these fields bracket them
  // in the same way.
  m_bShowing = true;
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", m_fTempo);
  SetDlgItemText(kTempo, text);
  std::snprintf(text, sizeof text, "%d", m_nBeats);
  SetDlgItemText(kBeats, text);
  m_bShowing = false;
  SetHint(GetResString(kStrTapHint));
  // Forced, because the dialog has to be laid out once even if the hidden flag already agrees with
  // the stored setting.
  SetLoopFinderHints(!(ProgramSettings.Flags2 & kLoopHintsOffBit), true);
  if (ProgramSettings.Flags2 & kLoopToolTipsBit) EnableToolTips(TRUE);
  // The media's range carries the loop to the player. OpenLoopFinder saves the old range
  // beforehand and restores it unless the dialog ends with OK.
  if (m_pMedia) m_pMedia->pi_RangeInfo.ri_Left = m_nStart, m_pMedia->pi_RangeInfo.ri_Right = m_nEnd;
  return TRUE;
}

// Without force, a request for the state already in effect returns early: the test compares expand
// with the hidden flag, so unequal values mean nothing would change.
void CFindBPM::SetLoopFinderHints(bool expand, bool force) {
  if (!force && expand != m_bHintsHidden) return;
  m_bHintsHidden = !expand;
  ShowTempoDialogHints(this, kLoopHints, expand, &m_nFullHeight, &m_nReducedHeight);
}

BOOL CFindBPM::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (AnswerTempoDialogTip(lParam, kLoopTips, std::size(kLoopTips), &m_sTip, result)) return TRUE;
  return CMyBeautyDialog::OnNotify(wParam, lParam, result);
}

void CFindBPM::SetHint(const char* text) { SetDlgItemText(kHint, text ? text : ""); }

// Passes the visible window to the display with a span of at least one sample. It may be called
// before the display has a window; the values are then just stored.
void CFindBPM::RedrawWave() {
  m_Display.m_nFrom = m_nVisibleStart;
  m_Display.m_nSpan = std::max(1, m_nVisibleEnd - m_nVisibleStart);
  if (m_Display.GetSafeHwnd()) m_Display.Invalidate(FALSE);
}

// Tempo is beats times 60000 over the milliseconds they span: 4 beats in 2000 ms give 120. The
// span's sign is ignored, and a span near zero becomes 0.1 ms to avoid dividing by zero, which
// then ends at the cap of 300.
void CFindBPM::ShowLoopFinderBPM(double beats, double spanMs) {
  if (std::fabs(spanMs) < 0.1) spanMs = 0.1;
  m_fTempo = static_cast<float>(std::min(300.0, beats * 60000.0 / std::fabs(spanMs)));
  // The quiet setter is used here because the loop is already settled: OnFader would work out the
  // loop end again from the tempo.
  m_Fader.SetPosQuiet(static_cast<int>(std::lround(m_fTempo * 100.0)));
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", m_fTempo);
  m_bShowing = true;
  SetDlgItemText(kTempo, text);
  m_bShowing = false;
  if (m_pMedia && m_pMedia->pi_BPM > 0.0) m_pMedia->pi_BPMRaster = static_cast<uint32_t>(m_nRate * 60 / m_pMedia->pi_BPM);
}

// Read as a decimal and cut to a whole number, since ApplyBeatsText shows the count as "4.0".
// Empty or unreadable text gives 1, so callers can divide by the result.
int32_t CFindBPM::ReadBeats() {
  char text[32] = {};
  GetDlgItemText(kBeats, text, sizeof text);
  return std::max(1, static_cast<int32_t>(std::strtod(text, nullptr)));
}

// Takes over a typed tempo. An empty field means the lowest tempo, unreadable text keeps the
// current one, and the rest is clamped: "500" becomes 300.0. The field shows one decimal, but
// m_fTempo keeps the full value, so 123.46 is shown as 123.5.
void CFindBPM::ApplyTempoText() {
  char text[32] = {};
  GetDlgItemText(kTempo, text, sizeof text);
  char* end = nullptr;
  const double typed = std::strtod(text, &end);
  float tempo = m_fTempo;
  if (text[0] == '\0') tempo = kLowestTempo;
  else if (end != text) tempo = static_cast<float>(typed);
  tempo = std::clamp(tempo, kLowestTempo, kHighestTempo);
  char shown[32];
  std::snprintf(shown, sizeof shown, "%.1f", tempo);
  m_bShowing = true;
  SetDlgItemText(kTempo, shown);
  m_bShowing = false;
  m_fTempo = tempo;
  RedrawWave();
  m_Fader.SetPos(static_cast<int>(std::lround(tempo * 100.0)), true);
}

// Keeps the loop as it is and derives the tempo from the new beat count. A loop of 88200 samples
// at 44100 Hz with 4 beats has 22050 samples per beat, which gives 120 BPM. Counts below 1 become
// 1.
void CFindBPM::ApplyBeatsText() {
  char text[32] = {};
  GetDlgItemText(kBeats, text, sizeof text);
  double beats = std::strtod(text, nullptr);
  if (beats < 1.0) beats = 1.0;
  char shown[32];
  std::snprintf(shown, sizeof shown, "%.1f", beats);
  m_bShowing = true;
  SetDlgItemText(kBeats, shown);
  m_bShowing = false;
  m_nBeats = static_cast<int32_t>(beats);
  // An empty loop has no length per beat, so the tempo stays; the check also keeps the division
  // below away from zero.
  if (m_nEnd > m_nStart) {
    const double perBeat = static_cast<double>(m_nEnd - m_nStart) / beats;
    if (m_pMedia) m_pMedia->pi_BPMRaster = static_cast<uint32_t>(perBeat);
    m_fTempo = static_cast<float>(m_nRate * 60.0 / perBeat);
    RedrawWave();
    m_Fader.SetPos(static_cast<int>(std::lround(m_fTempo * 100.0)), true);
    std::snprintf(shown, sizeof shown, "%.1f", m_fTempo);
    m_bShowing = true;
    SetDlgItemText(kTempo, shown);
    m_bShowing = false;
  }
}

// The reverse of ApplyBeatsText: the tempo is given, the loop start stays and the end moves.
// Position 12000 is 120 BPM; with 4 beats at 44100 Hz the end lies 88200 samples after the start.
void CFindBPM::OnFader(int position) {
  const int32_t beats = ReadBeats();
  // The fader can reach 0, so the tempo is held at 1 or more before it is used as a divisor.
  m_fTempo = std::max(1.0f, position * 0.01f);
  char text[32];
  std::snprintf(text, sizeof text, "%3.1f", m_fTempo);
  m_bShowing = true;
  SetDlgItemText(kTempo, text);
  m_bShowing = false;
  m_nEnd = m_nStart + static_cast<int32_t>(beats * static_cast<double>(m_nRate) * 60.0 / m_fTempo);
  if (m_pMedia) {
    m_pMedia->pi_RangeInfo.ri_Left = m_nStart;
    m_pMedia->pi_RangeInfo.ri_Right = m_nEnd;
    m_pMedia->pi_BPMRaster = static_cast<uint32_t>(m_nRate * 60.0 / m_fTempo);
  }
  RedrawWave();
}

void CFindBPM::StartSound() {
  if (!m_pMedia || m_playing) return;
  StartPlayback(m_pMedia, 0, 0);
}

void CFindBPM::StopSound() {
  if (m_playing) return;
  StopPlayback(1);
}

// Starts or stops the preview and, in either case, drops a running tap sequence first. Were its
// timers left alive, EndTapSequence would stop the sound started here.
void CFindBPM::TogglePlay() {
  KillTimer(kTapTimeout);
  KillTimer(kTapRangeEnd);
  m_nTapCounter = -1;
  SetHint(GetResString(kStrTapHint));
  if (IsPlaying()) {
    StopSound();
    m_nPlayCursor = -1;
    // Tapping opens the range to the end of the media, so stopping sets it back to the loop.
    if (m_pMedia) m_pMedia->pi_RangeInfo.ri_Left = m_nStart, m_pMedia->pi_RangeInfo.ri_Right = m_nEnd;
    // Following the play cursor may have scrolled the loop start out of sight; the window then
    // returns to it.
    if (m_nStart < m_nVisibleStart || m_nStart > m_nVisibleEnd) {
      m_nVisibleStart = m_nStart;
      m_nVisibleEnd = m_nStart + m_nVisibleLength;
      RedrawWave();
    }
  } else {
    // Sets the window length that FollowPlayCursor scrolls with: what is shown now, but between
    // one and ten seconds and, above one second, no longer than the media. A quarter of a second
    // shown becomes one second.
    const int32_t shown = std::max(m_nVisibleEnd - m_nVisibleStart, m_nRate);
    m_nVisibleLength = std::min(10 * m_nRate, std::max(m_nRate, std::min(MediaLength(), shown)));
    StartSound();
  }
}

// Gives up tapping when a tap timer fires or a tap falls past the end of the media. A counter of
// -1 makes the next tap start a new sequence.
void CFindBPM::EndTapSequence() {
  m_nTapCounter = -1;
  SetHint(GetResString(kStrTapHint));
  StopSound();
  KillTimer(kTapTimeout);
  KillTimer(kTapRangeEnd);
}

// The first press starts a sequence and is not counted. The counted taps then enclose the beats,
// so 4 beats need 5 of them; from the second on each updates the tempo, and the last sets the
// loop. After that further taps are ignored until the counter is reset, as TogglePlay does.
void CFindBPM::Tap() {
  const int64_t now = m_clock();
  m_nVisibleLength = 6 * m_nRate;
  m_nBeats = ReadBeats();
  if (m_nTapCounter == -1) {
    m_nTapCounter = 0;
    char hint[160];
    std::snprintf(hint, sizeof hint, GetResString(kStrTapCount), m_nBeats + 1);
    SetHint(hint);
    // The range is opened to the end of the media so that the old loop end does not bound the
    // sound being tapped to.
    if (m_pMedia) m_pMedia->pi_RangeInfo.ri_Right = MediaLength();
    if (IsPlaying() || !m_pMedia) {
      // The sequence may join a sound already playing; its current position is then the base for
      // placing taps. Otherwise playback starts at the loop start.
      m_nTapStartPosition = m_pMedia ? GetPlayPosition(m_pMedia) : 0;
    } else {
      StartSound();
      m_nTapStartPosition = m_nStart;
    }
    m_nEnd = m_nStart;
    // Ends the sequence when the sound would run out: with ten seconds left the timer is set to
    // 10000 ms. The first counted tap cancels it while the sound plays.
    SetTimer(kTapRangeEnd, static_cast<UINT>(std::max<int64_t>(1, (MediaLength() - m_nTapStartPosition) * 1000LL / m_nRate)),
             nullptr);
    m_nTapStartTime = now;
    RedrawWave();
    return;
  }
  if (m_nTapCounter >= m_nBeats + 1) return;  // taps beyond the bar are ignored
  m_nTapCounter += 1;
  SetTimer(kTapTimeout, kBpmTapTimeoutMs, nullptr);
  char hint[64];
  if (m_nTapCounter == 1) {
    if (IsPlaying()) {
      KillTimer(kTapRangeEnd);
      m_nFirstTapTime = now;
      // The tap is placed by elapsed time, not by asking the player. With a start position of
      // 44100 at 44100 Hz, a tap 500 ms later lies at sample 66150.
      m_nFirstTapPosition = static_cast<int32_t>((now - m_nTapStartTime) * m_nRate / 1000 + m_nTapStartPosition);
      std::snprintf(hint, sizeof hint, "Tap %d", m_nTapCounter);
      SetHint(hint);
    }
    // A single tap marks no interval yet, so there is no tempo to show.
    return;
  }
  const int64_t elapsed = now - m_nFirstTapTime;
  if (elapsed <= 0) return;
  // A tap that would lie at or beyond the end of the media cannot bound a loop, so the sequence is
  // dropped.
  if (m_nFirstTapPosition + elapsed * m_nRate / 1000 >= MediaLength()) {
    EndTapSequence();
    return;
  }
  std::snprintf(hint, sizeof hint, "Tap %d", m_nTapCounter);
  SetHint(hint);
  // n taps enclose n - 1 beats: a third tap 1000 ms after the first gives 2 beats and 120 BPM.
  ShowLoopFinderBPM(m_nTapCounter - 1, static_cast<double>(elapsed));
  if (m_nTapCounter == m_nBeats + 1 && IsPlaying()) {
    m_nStart = m_nFirstTapPosition;
    m_nEnd = static_cast<int32_t>(m_nRate * elapsed / 1000 + m_nFirstTapPosition);
    StopSound();
    PlayListEntry scan = MediaObject(m_pMedia);
    // Each marker moves back to the attack before it when that is less than a fortieth of a second
    // away, 1102 samples at 44100 Hz. An attack 650 samples earlier is taken; one 2000 samples
    // earlier is not. A negative result means none was found.
    for (int32_t* marker : {&m_nStart, &m_nEnd}) {
      const int32_t onset = FindPreviousAttack(&scan, *marker);
      if (onset >= 0 && *marker - onset < m_nRate / 40) *marker = onset;
    }
    // Snapping may have changed the length, so the tempo is worked out again from the markers
    // instead of the tap times.
    ShowLoopFinderBPM(m_nBeats, (m_nEnd - m_nStart) * 1000.0 / m_nRate);
    if (m_pMedia) m_pMedia->pi_RangeInfo.ri_Left = m_nStart, m_pMedia->pi_RangeInfo.ri_Right = m_nEnd;
    // Centres a window of six seconds on the new loop, cut at both ends of the media.
    const int32_t middle = m_nStart + (m_nEnd - m_nStart) / 2;
    m_nVisibleStart = std::max(0, middle - 3 * m_nRate);
    m_nVisibleEnd = std::min(MediaLength(), middle + 3 * m_nRate);
  }
  RedrawWave();
  KillTimer(kTapTimeout);
}

// Steps the start or end marker to the next or previous attack and recomputes the tempo. With
// keepLength the end follows the start, which moves the whole loop. If no attack is found the
// markers stay.
void CFindBPM::MoveLoopMarker(bool start, bool forward, bool keepLength) {
  m_nBeats = ReadBeats();
  PlayListEntry scan = MediaObject(m_pMedia);
  int32_t& marker = start ? m_nStart : m_nEnd;
  const int32_t found = forward ? FindNextAttack(&scan, marker) : FindPreviousAttack(&scan, marker);
  if (found >= 0) {
    // Measured before the assignment below, because marker refers to m_nStart or m_nEnd itself.
    const int32_t length = m_nEnd - m_nStart;
    marker = found;
    if (start && keepLength) m_nEnd = std::min(MediaLength(), m_nStart + length);
  }
  // A marker may step past the other one; swapping keeps the start before the end.
  if (m_nStart >= m_nEnd) std::swap(m_nStart, m_nEnd);
  if (m_pMedia) m_pMedia->pi_RangeInfo.ri_Left = m_nStart, m_pMedia->pi_RangeInfo.ri_Right = m_nEnd;
  ShowLoopFinderBPM(m_nBeats, (m_nEnd - m_nStart) * 1000.0 / m_nRate);
  RedrawWave();
}

// Centres a window of b samples on position a, unless the whole loop is already visible. Near the
// ends of the media it stops at the edge: with 100000 samples and b = 20000, a = 5000 shows 0 to
// 20000, a = 50000 shows 40000 to 60000, and a = 95000 shows 80000 to 100000.
void CFindBPM::ScrollTo(int32_t a, int32_t b) {
  if (m_nStart >= m_nVisibleStart && m_nEnd <= m_nVisibleEnd) return;
  const int32_t d = b / 2, size = MediaLength();
  if (a < d) m_nVisibleStart = 0, m_nVisibleEnd = b;
  else if (a < size - d) m_nVisibleStart = a - d, m_nVisibleEnd = a + d;
  else m_nVisibleStart = size - b, m_nVisibleEnd = size;
  RedrawWave();
}

// Redraws even when ScrollTo returns early with the loop in view, since the cursor itself has
// moved.
void CFindBPM::FollowPlayCursor(int32_t position) {
  m_nPlayCursor = position;
  ScrollTo(position, m_nVisibleLength > 0 ? m_nVisibleLength : m_nVisibleEnd - m_nVisibleStart);
  RedrawWave();
}

// Moves the object later to the next multiple of the loop length, keeping its duration. The
// media's and movie's tempo are set afterwards by OpenLoopFinder, which reads this dialog's tempo
// when DoModal returns IDOK.
void CFindBPM::OnOK() {
  m_nBeats = ReadBeats();
  const float tempo = std::max(1.0f, m_fTempo);
  const int32_t loop = static_cast<int32_t>(std::lround(m_nRate * m_nBeats * 60.0 / tempo));
  if (m_pObject && loop > 0) {
    // With a loop of 88200 and a start at 100000 the remainder is 11800, so the shift is 76400 and
    // the start becomes 176400. The outer modulo turns a full loop into 0 for an object already in
    // place.
    const int32_t shift = (loop - m_pObject->ple_StartZeit % loop) % loop;
    m_pObject->ple_StartZeit += shift;
    m_pObject->ple_EndZeit += shift;
    m_pObject->ple_BPM = tempo;
  }
  m_fTempo = tempo;
  SwitchMovieToBarRaster(m_pMovie);
  StopSound();
  CMyBeautyDialog::OnOK();
}

// Fits the object's speed to the movie instead of the movie's tempo to the object. The factor is
// movie tempo over loop tempo: a loop of 100 BPM in a movie of 120 gets 1.2. The flags come from
// the button and choose the method.
void CFindBPM::AdaptSpeed(uint32_t flags) {
  StopSound();
  char text[32] = {};
  GetDlgItemText(kTempo, text, sizeof text);
  char* end = nullptr;
  const double typed = std::strtod(text, &end);
  // The field is read directly, so a tempo just typed counts; empty, unreadable or non-positive
  // text falls back to m_fTempo.
  const double tempo = end != text && typed > 0.0 ? typed : m_fTempo;
  if (m_pObject && m_pMovie && tempo > 0.0) {
    const double movieTempo = m_pMovie->pi_BPM > 1.0 ? m_pMovie->pi_BPM : 1.0;
    if (SetPlayListEntryTSPSResParams(m_pObject, static_cast<float>(movieTempo / tempo), 0.0f, flags, m_pMovie)) {
      AdaptObjectToProjektTempo(m_pMovie, m_pObject, 0);
      m_pObject->ple_BPM = static_cast<float>(m_pMovie->pi_BPM);
      m_pObject->ple_Flags |= kObjectTempoSet;
      CreateUndoProjekt(m_pMovie);
      views::RedrawVisibleTracks(m_pMovie);
      IncProjektChangeCount(m_pMovie);
      // Tells OpenLoopFinder to keep the new speed instead of restoring the former stretch.
      m_bSpeedAdapted = true;
    }
  }
  // Closes as cancelled even on success, so that OpenLoopFinder does not also change the tempo of
  // the movie.
  CMyBeautyDialog::OnCancel();
}

// Handles the mouse over the wave for the display. False leaves the message to the display; true
// means it was used here.
bool CFindBPM::OnWaveMouse(UINT message, int x, int y) {
  (void)y;
  RECT client{};
  ::GetClientRect(m_Display.m_hWnd, &client);
  const int w = std::max<int>(1, client.right);
  const int64_t span = std::max(1, m_nVisibleEnd - m_nVisibleStart);
  auto xOf = [&](int64_t position) { return static_cast<int>((position - m_nVisibleStart) * w / span); };
  // Captured drags can leave the display, so x is held to its width and the result to the media.
  // At 500 pixels for 441000 samples, x = 50 lies 44100 samples after the window start.
  const int32_t at = static_cast<int32_t>(
      std::clamp<int64_t>(m_nVisibleStart + int64_t{std::clamp(x, 0, w)} * span / w, 0, std::max(0, MediaLength())));
  switch (message) {
    case WM_SETCURSOR:
      if (!m_nDragging) return false;
      ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
      return true;
    case WM_LBUTTONDOWN:
      // A press on a marker drags it; elsewhere it starts a new range there.
      if (std::abs(x - xOf(m_nStart)) <= 3) {
        // 1 drags the start and 2 the end. The start is tested first, so it wins where both
        // markers lie within three pixels.
        m_nDragging = 1;
      } else if (std::abs(x - xOf(m_nEnd)) <= 3) {
        m_nDragging = 2;
      } else {
        // The new range begins empty with its end under the mouse; dragging to the left turns it
        // round by the swap below.
        m_nStart = m_nEnd = at;
        m_nDragging = 2;
      }
      ::SetCapture(m_Display.m_hWnd);
      break;
    case WM_MOUSEMOVE:
      if (!m_nDragging) return false;
      (m_nDragging == 1 ? m_nStart : m_nEnd) = at;
      if (m_nStart > m_nEnd) {
        std::swap(m_nStart, m_nEnd);
        // After the swap the mouse holds the other marker, so 1 becomes 2 and 2 becomes 1, and the
        // drag goes on without a jump.
        m_nDragging = 3 - m_nDragging;
      }
      break;
    case WM_LBUTTONUP:
      if (!m_nDragging) return false;
      m_nDragging = 0;
      ::ReleaseCapture();
      if (m_pMovie) views::RedrawVisibleTracks(m_pMovie);
      break;
    default: return false;
  }
  if (m_pMedia) m_pMedia->pi_RangeInfo.ri_Left = m_nStart, m_pMedia->pi_RangeInfo.ri_Right = m_nEnd;
  // An empty loop, as just after a press, gives no tempo, so the last one stays on show.
  if (m_nEnd > m_nStart) ShowLoopFinderBPM(ReadBeats(), (m_nEnd - m_nStart) * 1000.0 / m_nRate);
  RedrawWave();
  return true;
}

void CFindBPM::OnCancel() {
  StopSound();
  CMyBeautyDialog::OnCancel();
}

// Text fields are applied when they lose the focus, not at each key. Button clicks are dispatched
// below.
BOOL CFindBPM::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == EN_KILLFOCUS && !m_bShowing) {
    if (id == kTempo) ApplyTempoText();
    if (id == kBeats) ApplyBeatsText();
    return TRUE;
  }
  if (code != BN_CLICKED) return CMyBeautyDialog::OnCommand(wParam, lParam);
  switch (id) {
    // Passing the hidden flag as the wish to expand makes this a toggle, while kHintsOff can only
    // hide.
    case kHint: SetLoopFinderHints(m_bHintsHidden, false); return TRUE;
    case kHintsOff: SetLoopFinderHints(false, false); return TRUE;
    case kPlay: TogglePlay(); return TRUE;
    case kTap: Tap(); return TRUE;
    case kStartBack: MoveLoopMarker(true, false, false); return TRUE;
    case kStartOn: MoveLoopMarker(true, true, false); return TRUE;
    case kEndBack: MoveLoopMarker(false, false, false); return TRUE;
    case kEndOn: MoveLoopMarker(false, true, false); return TRUE;
    case kRangeBack: MoveLoopMarker(true, false, true); return TRUE;
    case kRangeOn: MoveLoopMarker(true, true, true); return TRUE;
    case kToStart: ScrollTo(m_nStart, m_nVisibleEnd - m_nVisibleStart); return TRUE;
    case kToEnd: ScrollTo(m_nEnd, m_nVisibleEnd - m_nVisibleStart); return TRUE;
    case kZoomIn:
    case kZoomOut: {
      const int32_t length = m_nVisibleEnd - m_nVisibleStart;
      // Zooming halves or doubles the window between a quarter of a second and ten seconds, with
      // its left edge fixed. Six seconds become three on zooming in.
      const int32_t wanted = std::clamp(id == kZoomIn ? length / 2 : length * 2, m_nRate / 4, 10 * m_nRate);
      m_nVisibleEnd = std::min(std::max(MediaLength(), m_nVisibleStart + 1), m_nVisibleStart + wanted);
      RedrawWave();
      return TRUE;
    }
    case kSetBpm: OnOK(); return TRUE;
    case kStretch: AdaptSpeed(533); return TRUE;
    case kResample: AdaptSpeed(525); return TRUE;
    case kCancel: OnCancel(); return TRUE;
    case kCut: {
      const int32_t loop = static_cast<int32_t>(m_nBeats * static_cast<double>(m_nRate) * 60.0 / std::max(1.0f, m_fTempo));
      if (m_pObject) {
        const int32_t last = (m_pObject->ple_Flags & PLE_LOOPED) ? m_pObject->ple_LoopEnd : m_pObject->ple_EndSample;
        // The cut is as long as the beats at the current tempo, but does not reach past the
        // object's present loop end or sample end.
        m_nEnd = std::min(m_nStart + loop, last);
        const int32_t length = m_nEnd - m_nStart;
        // First the movie position at which the loop start sounds now, then rounded up to a
        // multiple of the length: 100000 with a length of 88200 becomes 176400. This must precede
        // the assignments below, which overwrite the fields it reads.
        int32_t at = m_pObject->ple_StartZeit + m_nStart - m_pObject->ple_StartSample;
        if (length > 0 && at % length) at += length - at % length;
        m_pObject->ple_StartSample = m_nStart;
        m_pObject->ple_EndSample = m_nEnd;
        m_pObject->ple_StartZeit = at;
        m_pObject->ple_EndZeit = at + length;
        m_pObject->ple_StartOffset = m_pObject->ple_EndOffset = 100;
        if (IsDlgButtonChecked(kLooped) == BST_CHECKED) {
          m_pObject->ple_LoopStart = m_nStart;
          m_pObject->ple_LoopEnd = m_nEnd;
          m_pObject->ple_Flags |= PLE_LOOPED;
          m_pObject->ple_OrigLoopStart = m_pObject->ple_OrigStartSample;
          m_pObject->ple_OrigLoopEnd = m_pObject->ple_OrigEndSample;
        }
        m_pObject->ple_Flags |= kObjectTempoSet;
      }
      if (m_pMovie) views::RedrawVisibleTracks(m_pMovie);
      SwitchMovieToBarRaster(m_pMovie);
      StopSound();
      // The base class closes the dialog, because this class's own OnOK would move the object once
      // more. The result is still IDOK, so OpenLoopFinder adopts the tempo.
      CMyBeautyDialog::OnOK();
      return TRUE;
    }
    default: break;
  }
  return CMyBeautyDialog::OnCommand(wParam, lParam);
}

// Makes space play or stop and T tap anywhere in the dialog, before the focused control sees the
// key.
BOOL CFindBPM::PreTranslateMessage(MSG* message) {
  if (message->message == WM_CHAR) {
    const int ch = static_cast<int>(message->wParam);
    const bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
    if (letter || ch == ' ') {
      // The tempo and beats fields take what is typed into them.
      const HWND focus = ::GetFocus();
      CWnd* tempo = GetDlgItem(kTempo);
      CWnd* beats = GetDlgItem(kBeats);
      // Letters and space are consumed here, while digits and the decimal point go on to the
      // number fields. With the focus in one of those fields, space and T trigger nothing either.
      if (ch != ' ' && ch != 'T' && ch != 't') return TRUE;
      if ((tempo && focus == tempo->m_hWnd) || (beats && focus == beats->m_hWnd)) return TRUE;
      if (ch == ' ') TogglePlay();
      else Tap();
      return TRUE;
    }
  }
  // Taps count at the press, not at the release that makes a click. Quick presses arrive as double
  // clicks and must count too. Consuming the message keeps the button from also sending a click,
  // which would tap twice.
  if ((message->message == WM_LBUTTONDOWN || message->message == WM_LBUTTONDBLCLK)) {
    CWnd* tap = GetDlgItem(kTap);
    if (tap && message->hwnd == tap->m_hWnd) {
      Tap();
      return TRUE;
    }
  }
  return CMyBeautyDialog::PreTranslateMessage(message);
}

LRESULT CFindBPM::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == TW_MSG_FADER_HCHANGED && static_cast<int>(wParam) == kFader) {
    OnFader(static_cast<int>(lParam));
    return 0;
  }
  // A pause that is too long and the end of the sound are handled alike: both end the tap
  // sequence.
  if (message == WM_TIMER && (wParam == kTapTimeout || wParam == kTapRangeEnd)) {
    EndTapSequence();
    return 0;
  }
  if (LRESULT brush = 0;
      message == WM_CTLCOLORSTATIC &&
      TempoDialogHintsColour(kLoopHints, wParam, lParam, m_hSecondBrush, m_colours.fieldText, &brush))
    return brush;
  return CMyBeautyDialog::WindowProc(message, wParam, lParam);
}

CFindBPM* GetOpenFindBPMDialog() {
  CFindBPM* open = OpenLoopFinderDialog();
  return open && open->GetSafeHwnd() ? open : nullptr;
}

// Returns the first selected object of a suitable kind, track by track, or null. The lists end in
// a node without a successor, which is no entry, so the loops stop before it.
PlayListEntry* FindFirstTempoObject(ProjektInfo* movie) {
  if (!movie) return nullptr;
  for (MinNode* t = movie->pi_SampleInfoList.mlh_Head; t && t->mln_Succ; t = t->mln_Succ) {
    auto* track = reinterpret_cast<SampleInfo*>(t);
    for (MinNode* o = track->si_PlayListEntryList.mlh_Head; o && o->mln_Succ; o = o->mln_Succ) {
      auto* object = reinterpret_cast<PlayListEntry*>(o);
      if ((object->ple_Flags & PLE_SELECTED) && (ObjectKind(object) & (SF_MEMORY | SF_FILE | SF_WAVE)))
        return object;
    }
  }
  return nullptr;
}

// False means there was no object to work on. True means the call was dealt with, which includes a
// refused format, a declined question and a cancelled dialog.
bool OpenLoopFinder(ProjektInfo* movie) {
  PlayListEntry* object = FindFirstTempoObject(movie);
  if (!object || !object->ple_SourceProjekt) return false;
  SampleInfo* track = MediaTrack(object->ple_SourceProjekt);
  // Only sources with two bytes per element are accepted; others get a message and no dialog.
  if (!track || track->si_BytesPerElement != 2) {
    ShowMessageById(kStr16BitOnly, MB_OK | MB_ICONINFORMATION);
    return true;
  }
  // A stretched object loses its stretch when the user goes on; it plays at
  // its own speed while the dialog is open.
  const float factor = GetPlayListEntryTempoFactor(object, 512, movie);
  // The factor is a float, so it is compared with 1 within a small tolerance.
  const bool stretched = std::fabs(factor - 1.0f) > 1e-6f;
  if (stretched && ShowMessageById(kStrStretched, MB_YESNO | MB_ICONQUESTION) != RequesterBox::kIdYes) return true;
  StopPlayback(1);
  ProjektInfo* media = object->ple_SourceProjekt;
  // Range and end marker are saved before anything changes, because the dialog writes the range
  // and removing the stretch may move the marker.
  const RangeInfo savedRange = media->pi_RangeInfo;
  MarkerListEntry* movieEnd = movie ? FindCursorEntry(movie, MARKER_END, nullptr) : nullptr;
  const int32_t savedEnd = movieEnd ? movieEnd->mle_StartSample : 0;
  if (stretched) {
    SetPlayListEntryTSPSResParams(object, 1.0f, 0.0f, 516, movie);
    AdaptObjectToProjektTempo(movie, object, 0);
    // Removing a factor above 1 lengthens the object, so an end marker inside it moves along to
    // stay at the same place in the sound. With the object at 1000, the marker at 3000 and a
    // factor of 1.5, the marker goes to 4000.
    if (factor > 1.0f && movieEnd && savedEnd > object->ple_StartZeit && savedEnd < object->ple_EndZeit)
      movieEnd->mle_StartSample =
          object->ple_StartZeit + static_cast<int32_t>(factor * (savedEnd - object->ple_StartZeit));
    views::RedrawProjektViews(movie, 1);
  }
  INT_PTR result = IDCANCEL;
  float tempo = 0.0f;
  bool adapted = false;
  {
    // The inner block destroys the dialog, and with it its registration, before the movie is
    // changed; its results are therefore copied out first.
    CFindBPM dialog(movie, object);
    result = dialog.DoModal();
    tempo = dialog.Tempo();
    adapted = dialog.SpeedAdapted();
  }
  StopPlayback(1);
  // On OK the tempo goes to the media first and then to the movie, with this object as reference.
  // The range is not put back, so the media keeps the loop that was found.
  if (result == IDOK) {
    SetProjectBPM(&media->pi_PiRv, tempo, false);
    media->pi_BPM = tempo;
    AdaptProjektToTempo(movie, tempo, 0.0, object);
    if (movie) {
      CreateUndoProjekt(movie);
      views::RedrawProjektViews(movie, 1);
      IncProjektChangeCount(movie);
    }
  } else {
    media->pi_RangeInfo = savedRange;
    if (stretched) {
      // A speed the dialog gave the object replaces the stretch it had.
      if (!adapted) {
        SetPlayListEntryTSPSResParams(object, factor, 0.0f, 516, movie);
        AdaptObjectToProjektTempo(movie, object, 0);
      }
      // The end marker goes back in either case, even when the object keeps a speed given in the
      // dialog.
      if (movieEnd) movieEnd->mle_StartSample = savedEnd;
      views::RedrawProjektViews(movie, 1);
    }
  }
  return true;
}
