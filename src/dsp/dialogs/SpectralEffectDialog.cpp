/*
 * Runs the dialog that shows an effect's spectrum and lets the mouse draw its gain curve. A
 * handler typically writes the new value both to the engine's view records and, through SetParam,
 * to the effect's parameters, then draws again if the engine reports a change since the last
 * drawing. The view is painted into the dialog's own window, so WindowProc repaints it after
 * WM_PAINT and turns mouse messages into strokes. ShowSpectralEffectDialog keeps one run object in
 * the engine, whose RunModal prepares the records before the window opens. ScopedSpectralPlayRoute
 * can redirect the Play button for a while, and a timer feeds the level meter.
 */
#include "dsp/dialogs/SpectralEffectDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

#include "audio/mixer/MixerProject.h"
#include "audio/output/PeakMeters.h"
#include "audio/playback/PlaybackClock.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/playback/WaveOutFeed.h"
#include "audiofx/audioeffect/AudioEffect.h"
#include "audiofx/kernels/DialogPlayback.h"
#include "core/files/NameRules.h"
#include "core/files/Paths.h"
#include "core/files/ProgramFolders.h"
#include "dsp/fftengine/FftEngine.h"
#include "dsp/view/SpectrumViewRecords.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/controls/meter/PeakMeterFlags.h"
#include "model/edit/BlockOperations.h"
#include "model/records/ShellServices.h"
#include "platform/media/WaveOut.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/TrackBarControl.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"

namespace {

constexpr float kRedrawConstant = 5000.0f;
constexpr int kScaleMarginLeft = 40, kScaleMarginTop = 24, kScaleMarginRight = 40, kScaleMarginBottom = 26;

// Accepted and ignored: commands of controls the layouts may carry.
constexpr int kIgnoredCommands[] = {415, 432, 573, 578, 579, 581, 636, 957, 1022, 2223, 2501, 4122, 569, 603, 604, 398};

// Reads at most maxChars characters, with one place more for the terminating zero, never beyond
// the 32-byte buffer. Longer text is cut and text without a leading number gives 0.
int TextToInt(CWnd* dialog, int id, int maxChars) {
  char text[32] = {};
  dialog->GetDlgItemText(id, text, std::min<int>(maxChars + 1, sizeof text));
  return static_cast<int>(std::strtol(text, nullptr, 10));
}

// The Play route of a dialog with a preview of its own (UI thread only).
std::function<void()>& PlayRoute() {
  // Built at first use, so it does not depend on the order in which static objects are set up.
  // While it is empty, OnPlay toggles the project's playback.
  static std::function<void()> route;
  return route;
}

// Turns a 16-bit peak into decibels relative to full scale: 32767 gives 0 and 16384 about -6. Zero
// and negative peaks return the floor at once, as zero has no finite logarithm, and anything above
// 32767 counts as full scale.
float PeakToDb(int32_t peak) {
  if (peak <= 0) return CDSP9::kSilenceDb;
  const double ratio = std::min(peak, 32767) / 32767.0;
  return static_cast<float>(std::max(20.0 * std::log10(ratio), static_cast<double>(CDSP9::kSilenceDb)));
}

}  // namespace

// The route found here is kept and put back by the destructor, so scopes can nest. They have to
// end in the reverse order of their making, or a route that has already ended would be restored.
ScopedSpectralPlayRoute::ScopedSpectralPlayRoute(std::function<void()> toggle)
    : m_previous(std::exchange(PlayRoute(), std::move(toggle))) {}

ScopedSpectralPlayRoute::~ScopedSpectralPlayRoute() { PlayRoute() = std::move(m_previous); }

// Gives the master's left and right level at the play time. Both outputs are set to the floor
// first, so they are usable even when the result is false because nothing plays or no master level
// is known.
bool HeardMasterLevels(float* leftDb, float* rightDb) {
  *leftDb = *rightDb = CDSP9::kSilenceDb;
  if (!PlaybackIsPlaying) return false;
  const int64_t now = GetPlayTimeSamples();
  bool found = false;
  int32_t left = 0, right = 0;
  {
    // The queue runs ahead of what is heard by the device's buffers; the
    // program's timer takes the due entries out, so the master entry nearest
    // to the play time, due or not, is what sounds now.
    PlaybackEventQueues& queues = PlaybackEvents();
    // Held only for the search; the levels are copied out, so nothing refers to the queue after
    // the block.
    std::lock_guard hold(queues.lock);
    int64_t distance = 0;
    for (const MeterEvent& event : queues.meters) {
      if (event.me_TrackIndex != -1) continue;
      // The distance counts in both directions: with now at 1000, entries at 940 and 1050 are 60
      // and 50 away and the later one is taken. Of two equally near entries the first in the queue
      // stays.
      const int64_t d = event.me_Time > now ? event.me_Time - now : now - event.me_Time;
      if (found && d >= distance) continue;
      found = true;
      distance = d;
      left = event.me_Left;
      right = event.me_Right;
    }
  }
  if (!found) {
    // With no master entry queued, the last one delivered is used, but only if it was the master's
    // and not a single track's.
    const DeliveredMeter last = LastDeliveredMeter();
    if (last.track != -1) return false;
    left = last.left;
    right = last.right;
  }
  *leftDb = PeakToDb(left);
  *rightDb = PeakToDb(right);
  return true;
}

CDSP9::CDSP9(UINT layout) : CJX_BeautyDialog(layout, nullptr, JXBDLG_DLGFLAG_RESCALE), m_layout(layout) {}

// The dialog owns the curve control that RedrawRange hands to the engine; deleting a null pointer
// does nothing.
CDSP9::~CDSP9() { delete m_curveControl; }

BOOL CDSP9::OnInitDialog() {
  // The base's initialisation rescales the layout to its design units.
  CJX_BeautyDialog::OnInitDialog();
  ModifySkinFlags(JXBDLG_FLG_HANDLE_KEYS, false);
  // Has to follow the base's initialisation, because the area is measured in pixels and the
  // rescaling would move it afterwards.
  BindViewArea();
  SendDlgItemMessage(kLevelFader, TBM_SETRANGE, TRUE, MAKELPARAM(0, 60));
  // The same 0 to 1000 to which OnScrollStep limits parameter 16.
  SendDlgItemMessage(kScrollFader, TBM_SETRANGE, TRUE, MAKELPARAM(0, 1000));
  SendDlgItemMessage(kStrengthFader, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
  // The order counts: OnCommand passes the entry's index plus one to OnPrecision, so "Normal" is
  // kind 1 and "High" kind 2.
  for (const char* entry : {"Normal", "High"}) SendDlgItemMessage(kPrecisionCombo, CB_ADDSTRING, 0, (LPARAM)entry);
  if (engine && engine->ViewRecords()) {
    // These two flags last as long as the dialog is open and are cleared by OnCancel. LiveMetering
    // lets OnMeterTimer collect the held peaks.
    engine->ViewRecords()->dialog.DialogOpen = 1;
    engine->ViewRecords()->dialog.LiveMetering = 1;
  }
  CreateMeter();
  ShowSettings();
  return TRUE;
}

// Two vertical bars over a dark ground, green to a red held-peak marker
// near the top; fed by the meter timer while the dialog is open.
void CDSP9::CreateMeter() {
  // Does nothing when the meter is already bound or the layout has no control for it, so a layout
  // without a meter still opens.
  if (m_meter.GetSafeHwnd() || !GetDlgItem(kMeter) || !m_meter.SubclassDlgItem(kMeter, this)) return;
  RECT client{};
  m_meter.GetClientRect(&client);
  const int w = client.right - client.left, h = client.bottom - client.top;
  // The meter keeps a copy of its ground.
  CJX_DIB ground;
  // Leaving here also skips the SetTimer at the end, so a meter without a ground gets no timer
  // updates.
  if (w < 3 || h < 2 || !ground.Create(w, h, 24, 0)) return;
  // At 24 bits a pixel, a line of w pixels takes 3 * w bytes; equal values in all three make a
  // grey. A line for which GetLine gives null is passed over.
  for (int y = 0; y < h; ++y)
    if (BYTE* line = ground.GetLine(y)) std::fill(line, line + 3 * w, static_cast<BYTE>(0x20));
  const RECT placement{0, 0, w, h};
  m_meter.InitMeter(kMeter, -kMeterFloorDb, &ground, nullptr, JXP_NEGATIVE | JXP_DRAWPEAKMAX, &placement, nullptr);
  // Two equal bars with the gap between them: a width of 21 gives (21 - 2) / 2 = 9 for each bar,
  // and the odd pixel stays unused.
  const int gap = 2, bar = (w - gap) / 2;
  m_meter.SetChannels(2, bar, gap, 0, static_cast<COLORREF>(-1));
  m_meter.SetPeakMarker(RGB(255, 48, 48), 2, 0);
  // Below the top tenth the held peak shows yellow.
  const JXPeakColor below{RGB(255, 220, 0), h - h / 10};
  m_meter.SetPeakColors(&below, 1);
  for (int channel = 0; channel < 2; ++channel) {
    m_meter.SetChannelColor(channel, RGB(40, 200, 60));
    m_meter.SetChannelLevel(kSilenceDb, TRUE, channel, TRUE);
  }
  SetTimer(kMeterTimer, kMeterIntervalMs, nullptr);
}

void CDSP9::OnMeterTimer() {
  if (!m_meter.GetSafeHwnd()) return;
  float levels[2];
  // The result needs no test: without a known level both values are kSilenceDb and the bars go
  // down to the floor.
  HeardMasterLevels(&levels[0], &levels[1]);
  SpectralDialogState* d = engine && engine->ViewRecords() ? &engine->ViewRecords()->dialog : nullptr;
  for (int channel = 0; channel < 2; ++channel) {
    // The highest level so far is kept in the view records, where OnPlay reads it back and the
    // kResetPeaks button sets it to silence.
    if (d && d->LiveMetering) d->MeterPeaks[channel] = std::max(d->MeterPeaks[channel], levels[channel]);
    m_meter.SetChannelLevel(levels[channel], FALSE, channel, TRUE);
  }
}

void CDSP9::ShowSettings() {
  SpectrumViewRecords* v = engine ? engine->ViewRecords() : nullptr;
  if (!v) return;
  const SpectrumViewSettings& s = v->effect;
  // Writing the edits below reports EN_CHANGE, which OnCommand drops while this is set. Otherwise
  // merely showing the strength would store it again and could subtract the floor anew.
  m_showing = true;
  struct Pair {
    int first, second;
    int16_t value;  // 1 the first, 2 the second, else neither
  };
  const Pair pairs[] = {{kLevelLinear, kLevelDb, s.dB_lin_vs_log},
                        {kFreqLinear, kFreqLog, s.Freq_lin_vs_log},
                        {kDrawLine, kDrawBars, s.Drawmode},
                        {kLabels1, kLabels2, s.ShowNotes}};
  for (const Pair& p : pairs) {
    CheckDlgButton(p.first, p.value == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(p.second, p.value == 2 ? BST_CHECKED : BST_UNCHECKED);
  }
  // Note names are offered on the logarithmic axis, or while chosen.
  if (CWnd* notes = GetDlgItem(kLabels2)) notes->EnableWindow(s.Freq_lin_vs_log == 2 || s.ShowNotes == 2);
  // Remembers that note names were chosen, so that OnFrequencyAxis can bring them back after a
  // spell on the linear axis.
  if (s.ShowNotes == 2) v->dialog.NotesForced = 1;
  // The precision codes of kinds 1 and 2; any other code is the third box.
  const int32_t code = s.Filter_Precision;
  const int precision = code == 8 ? kPrecision1 : code == 3 ? kPrecision2 : code != 0 ? kPrecision3 : 0;
  for (int id : {kPrecision1, kPrecision2, kPrecision3}) CheckDlgButton(id, id == precision ? BST_CHECKED : BST_UNCHECKED);
  // The combo has entries for the first two precisions only; for the third box, or none, -1 clears
  // its selection.
  SendDlgItemMessage(kPrecisionCombo, CB_SETCURSEL,
                     static_cast<WPARAM>(precision == kPrecision1 ? 0 : precision == kPrecision2 ? 1 : -1), 0);
  // Parameter 0 is the strength and 7 the level figure, the ids that OnStrengthChanged and
  // OnLevelFigureChanged write. Fractions are cut off for display.
  const int strength = static_cast<int>(GetParam(0));
  const int figure = std::clamp(static_cast<int>(GetParam(7)), -40, 20);
  SetDlgItemText(kStrength, std::to_string(strength).c_str());
  SetFader(kStrengthFader, strength);
  SetDlgItemText(kLevelFigure, std::to_string(figure).c_str());
  SetFader(kLevelFader, figure + 20);
  SetFader(kScrollFader, static_cast<int>(s.ScrollX));
  m_showing = false;
  // Sets the bypass box now instead of waiting for the timer's next message.
  OnBypassTimer();
}

// The view is drawn into the dialog over the place of the view area, which
// the layout keeps hidden so that it neither covers the drawing nor takes
// the mouse.
void CDSP9::BindViewArea() {
  SpectrumViewRecords* v = engine ? engine->ViewRecords() : nullptr;
  CWnd* area = GetDlgItem(kView);
  if (!v || !area) return;
  RECT r;
  ::GetWindowRect(area->m_hWnd, &r);
  ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&r.left));
  ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&r.right));
  // The scales are drawn around the view's rectangle, inside the area.
  ViewRect16 rect{static_cast<int16_t>(r.left + kScaleMarginLeft), static_cast<int16_t>(r.top + kScaleMarginTop),
                  static_cast<int16_t>(r.right - kScaleMarginRight),
                  static_cast<int16_t>(r.bottom - kScaleMarginBottom)};
  // The margins keep the scales inside the area: one of 500 by 300 pixels at (10, 20) gives a view
  // from (50, 44) to (470, 294). Both panes share this rectangle, in the dialog's client
  // coordinates.
  v->layout.main = rect;
  v->layout.filterPane = rect;
  v->draw.ViewWindow = m_hWnd;
}

// While dehisserSelector is 1, the id addresses the dehisser's parameters, otherwise the spectral
// ones, and GetParam chooses in the same way. The same number can therefore mean different things
// in the two sets. Without an engine or its parameters the value is dropped, and GetParam gives 0.
void CDSP9::SetParam(int32_t id, float value) {
  if (!engine || !engine->m_pParams) return;
  if (engine->m_pOptions && engine->m_pOptions->dehisserSelector == 1)
    engine->m_pParams->SetDehisserParameterById(id, value, false);
  else
    engine->m_pParams->SetSpectralParameterValue(id, value, false);
}

float CDSP9::GetParam(int32_t id) {
  if (!engine || !engine->m_pParams) return 0.0f;
  if (engine->m_pOptions && engine->m_pOptions->dehisserSelector == 1)
    return engine->m_pParams->GetDehisserParameterById(id, nullptr, nullptr, nullptr);
  return engine->m_pParams->GetSpectralParameterValue(id, nullptr, nullptr, nullptr);
}

// A true result also means that the engine and its view records exist, on which the refresh
// methods rely when they use them without another test.
bool CDSP9::ViewReady() const {
  return engine && engine->ViewRecords() && engine->ViewRecords()->draw.ViewActive == 1;
}

// Draws the strip between two horizontal positions, given in the same client coordinates as
// layout.main. Without view records or a window it does nothing, so it may be called before the
// dialog is created.
void CDSP9::RedrawRange(int32_t from, int32_t to) {
  SpectrumViewRecords* v = engine ? engine->ViewRecords() : nullptr;
  if (!v || !m_hWnd) return;
  engine->RedrawSpectrumView(from, to, m_hWnd, v->draw.FftSize, kRedrawConstant, 1, nullptr, nullptr,
                             m_curveControl, nullptr);
}

void CDSP9::RedrawMain() {
  SpectrumViewRecords* v = engine ? engine->ViewRecords() : nullptr;
  if (v) RedrawRange(v->layout.main.left, v->layout.main.right);
}

// The view's place was painted: the shown spectrum follows settings changed
// since the last drawing, and the view is drawn again over it.
void CDSP9::OnViewAreaPainted() {
  SpectrumViewRecords* v = engine ? engine->ViewRecords() : nullptr;
  if (!v || v->draw.ViewActive != 1) return;
  if (engine->ParametersChangedSinceDraw()) engine->ComputeAnalysisSpectrum(false);
  RedrawMain();
}

// For settings that change only how the spectrum is drawn. A change that moves the frequency
// scale, such as a zoom or another axis, needs FullViewRefresh, which also computes the scale and
// the scroll position.
void CDSP9::ViewRefresh() {
  if (ViewReady() && engine->ParametersChangedSinceDraw()) RedrawMain();
}

void CDSP9::FullViewRefresh() {
  if (!ViewReady() || !engine->ParametersChangedSinceDraw()) return;
  SpectrumViewRecords* v = engine->ViewRecords();
  // The order is needed: the scroll position follows from the new scale, the fader and parameter
  // 16 take that position, and the drawing comes last, when they all agree.
  engine->ComputeSpectrumScale(&v->scale);
  engine->UpdateScrollFromScale();
  SetFader(kScrollFader, static_cast<int>(v->effect.ScrollX));
  SetParam(16, v->effect.ScrollX);
  RedrawMain();
}

void CDSP9::SetFader(int id, int position) {
  // A fader that the layout does not have is passed over, so callers need not know the layout.
  if (GetDlgItem(id)) SendDlgItemMessage(id, TBM_SETPOS, TRUE, position);
}

void CDSP9::CheckPair(int chosen, int partner) {
  CheckDlgButton(chosen, BST_CHECKED);
  CheckDlgButton(partner, BST_UNCHECKED);
}

void CDSP9::OnFrequencyAxis(bool logarithmic) {
  SpectrumViewRecords* v = engine->ViewRecords();
  CWnd* notes = GetDlgItem(kLabels2);
  // The linear axis goes back to the first kind of labels but leaves NotesForced as it is. With
  // note names chosen, changing to linear and back to logarithmic therefore sets ShowNotes to 1
  // and then to 2 again.
  if (!logarithmic) {
    v->effect.Freq_lin_vs_log = 1;
    SetParam(22, 1.0f);
    CheckPair(kLabels1, kLabels2);
    // CheckPair has just cleared the notes' box, so this disables it while the axis is linear.
    if (notes) notes->EnableWindow(IsDlgButtonChecked(kLabels2) == BST_CHECKED);
    v->effect.ShowNotes = 1;
    SetParam(21, 1.0f);
  } else {
    v->effect.Freq_lin_vs_log = 2;
    SetParam(22, 2.0f);
    if (notes && IsDlgButtonChecked(kLabels2) != BST_CHECKED) notes->EnableWindow(TRUE);
    if (v->dialog.NotesForced == 1) {
      CheckPair(kLabels2, kLabels1);
      v->effect.ShowNotes = 2;
      SetParam(21, 2.0f);
    }
  }
  FullViewRefresh();
}

// The scroll fader's thumb shrinks with every zoom step.
void CDSP9::AfterZoom() {
  SpectrumViewRecords* v = engine->ViewRecords();
  SetParam(19, v->effect.ZoomX);
  if (CWnd* fader = GetDlgItem(kScrollFader)) {
    const int z = static_cast<int>(GetParam(19));
    int steps = 0;
    // Parameter 22 is the axis. On the linear one each full 100 of zoom counts as a step, so 300
    // makes three; on the other one each doubling counts, so 8 makes three as well.
    if (static_cast<int>(GetParam(22)) == 1)
      steps = z / 100;
    else if (z > 0)
      steps = static_cast<int>(std::lround(std::log2(static_cast<double>(z))));
    RECT r;
    ::GetClientRect(fader->m_hWnd, &r);
    // The thumb takes one part in steps + 1 of the fader, but at least 8 pixels. A fader 200
    // pixels wide has a thumb of 200 / 4 = 50 after three steps, and without any step the thumb
    // fills it.
    const int length = std::max(8, (r.right - r.left) / (steps + 1));
    SendDlgItemMessage(kScrollFader, TBM_SETPAGESIZE, 0, length);
    fader->Invalidate();
  }
  FullViewRefresh();
}

void CDSP9::OnZoom(int command) {
  SpectrumScale& c = engine->ViewRecords()->scale;
  switch (command) {
    case kZoomIn:
      if (c.ZoomFactor >= 11.0f) {
        c.ZoomFactor = 10.0f;
        return;
      }
      // A single step ends a full-zoom toggle, so the next toggle saves the factor afresh.
      c.ZoomToggled = 0;
      c.ZoomFactor += 1.0f;
      break;
    case kZoomOut:
      c.ZoomToggled = 0;
      if (c.ZoomFactor < 0.0f) {
        c.ZoomFactor = 0.0f;
        return;
      }
      c.ZoomFactor -= 1.0f;
      break;
    default:  // the full-zoom toggles share one saved factor
      // The first press saves the factor and jumps to 10 or 0; the next press of either button
      // returns to the saved one. From a factor of 4, kZoomMax gives 10, and kZoomMin after it
      // gives 4, not 0.
      if (c.ZoomToggled == 0) {
        c.SavedZoomFactor = c.ZoomFactor;
        c.ZoomFactor = command == kZoomMax ? 10.0f : 0.0f;
        engine->ApplyEffectZoomFactor();
        c.ZoomToggled = 1;
      } else {
        c.ZoomFactor = c.SavedZoomFactor;
        engine->ApplyEffectZoomFactor();
        c.ZoomToggled = 0;
      }
      AfterZoom();
      return;
  }
  // Comes before AfterZoom, which passes effect.ZoomX on to parameter 19 and sizes the thumb by
  // it.
  engine->ApplyEffectZoomFactor();
  AfterZoom();
}

void CDSP9::OnScrollStep(int step) {
  // The position stays within the fader's range, so a step beyond either end changes nothing. The
  // parameter, the view record and the fader all get the same value.
  const int value = std::clamp(static_cast<int>(GetParam(16)) + step, 0, 1000);
  SetParam(16, static_cast<float>(value));
  engine->ViewRecords()->effect.ScrollX = static_cast<float>(value);
  ViewRefresh();
  SetFader(kScrollFader, value);
}

void CDSP9::OnResolution(int32_t N) {
  SpectrumViewRecords* v = engine->ViewRecords();
  // The curves are made again at the new size: a larger one would have the
  // strokes write beyond them.
  engine->SetViewResolution(N);
  // In the filter view, where EffectMode is 1, the new size is all there is to do here. Only mode
  // 0 analyses the project's selection again and takes the strength floor off where FloorMode asks
  // for it.
  if (v->dialog.EffectMode != 0) return;
  if (project) engine->AnalyseSelection(project, project, v->effect.Anal_Frames);
  if (v->dialog.FloorMode == 1) engine->SubtractStrengthFloor();
  ViewRefresh();
}

void CDSP9::OnPrecision(int kind) {
  CheckDlgButton(kind == 1 ? kPrecision1 : kPrecision2, BST_CHECKED);
  CheckDlgButton(kind == 1 ? kPrecision2 : kPrecision1, BST_UNCHECKED);
  CheckDlgButton(kPrecision3, BST_UNCHECKED);
  // Stored before the engine is asked, so when SetFilterPrecision returns false the boxes and
  // parameter 15 already show the new kind and only the redrawing is left out.
  SetParam(15, static_cast<float>(kind));
  if (!engine->SetFilterPrecision(kind)) return;
  if (ViewReady() && engine->ParametersChangedSinceDraw()) {
    engine->ViewRecords()->dialog.AnalysisRebuild = 1;
    RedrawMain();
  }
}

void CDSP9::OnStrengthChanged() {
  // Runs for each change of the text: typing 45 sets the strength to 4 and then to 45, and an
  // emptied edit counts as 0.
  const int n = TextToInt(this, kStrength, 10);
  SetParam(0, static_cast<float>(n));
  SetFader(kStrengthFader, n);
  engine->ViewRecords()->effect.Strength = static_cast<float>(n);
  if (ViewReady() && engine->ParametersChangedSinceDraw()) {
    engine->SubtractStrengthFloor();
    RedrawMain();
  }
}

void CDSP9::OnLevelFigureChanged() {
  const int current = static_cast<int>(GetParam(7));
  const int v = std::clamp(TextToInt(this, kLevelFigure, 15), -40, 20);
  // A text that comes to the same limited figure ends here, before the preset selection is
  // cleared. OnResetLevel relies on this when it rewrites the edit.
  if (v == current) return;
  SendDlgItemMessage(kPresets, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SetParam(7, static_cast<float>(v));
  engine->ViewRecords()->effect.LevelFigure = static_cast<float>(v);
  if (engine->ParametersChangedSinceDraw()) {
    engine->ComputeAnalysisSpectrum(false);
    RedrawMain();
  }
  SetFader(kLevelFader, v + 20);
}

void CDSP9::OnResetLevel() {
  SpectrumViewRecords* v = engine->ViewRecords();
  SendDlgItemMessage(kPresets, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  // Must precede the new text: its EN_CHANGE runs OnLevelFigureChanged, which then finds the
  // figure already at 0 and returns without drawing.
  SetParam(7, 0.0f);
  SetDlgItemText(kLevelFigure, "0");
  SetFader(kLevelFader, 20);
  engine->ComputeAnalysisSpectrum(false);
  // Marks the curve as changed since it was last applied; OnApply clears the mark.
  v->draw.CurveEdited = 1;
  if (v->draw.ViewActive != 1) return;
  engine->ClearStroke();
  // A transform of 2048 values has 1024 gains here. A gain of 1 leaves its bin as it was, so
  // filling the buffer with 1 flattens the curve.
  const int32_t n = v->draw.FftSize / 2;
  if (float* gains = engine->m_pParams ? engine->m_pParams->GetSpectralChannelBuffer(10, n) : nullptr)
    std::fill(gains, gains + n, 1.0f);
  RedrawMain();
}

// Builds the path of a preset and of its companion from a listed name. An empty name, a single
// space or no chosen effect gives false and leaves both outputs untouched. A dehisser preset has
// no companion, and that string is cleared.
bool CDSP9::PresetPaths(const char* folder, const char* name, bool filter, bool dehisser, bool vocoder,
                        std::string* preset, std::string* companion) {
  if (!name || !name[0] || !std::strcmp(name, " ")) return false;
  const size_t length = std::strlen(name);
  char path[MAX_PATH] = {};
  auto join = [&](const char* extension) {
    MakeFullPath(folder, name, path);
    ChangeFileExtension(path, extension, true);
    return std::string(path);
  };
  // The name's own extension comes before the flags, in either case of letters: "Soft.DHF" gives
  // the dhf and dhfx pair even for the filter. More than four characters are required, so a bare
  // ".dhf" does not count. After that the filter goes before the dehisser and the dehisser before
  // the vocoder.
  if (length > 4 && !strcasecmp(name + length - 4, ".dhf")) {
    *preset = join("dhf");
    *companion = join("dhfx");
  } else if (filter) {
    *preset = join("frf");
    *companion = join("frfx");
  } else if (dehisser) {
    *preset = join("deh");
    companion->clear();
  } else if (vocoder) {
    *preset = join("voc");
    *companion = join("vocx");
  } else {
    return false;
  }
  return true;
}

void CDSP9::OnPresetSelected() {
  SpectrumViewRecords* v = engine->ViewRecords();
  // Noted before ReadBackViewSettings below can put another resolution into the effect's settings.
  v->snapshot.Resolution = v->effect.Resolution;
  SpectralOptions* o = engine->m_pOptions;
  if (!o) return;
  const bool filter = o->filterSelector == 1, dehisser = o->dehisserSelector == 1, vocoder = o->vocoderSelector == 1;
  if (!filter && !dehisser && !vocoder) return;
  char folder[MAX_PATH] = {};
  GetPathInProgramFolder(folder, "", MAX_PATH);
  // Only a vocoder without the filter looks in the subfolder; with both selected the common folder
  // is used.
  GetFxPresetPath(folder, vocoder && !filter ? "Vocoder/" : "");
  const int index = static_cast<int>(SendDlgItemMessage(kPresets, CB_GETCURSEL));
  if (index < 0) return;
  char name[MAX_PATH] = {};
  SendDlgItemMessage(kPresets, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(name));
  std::string preset, companion;
  if (!PresetPaths(folder, name, filter, dehisser, vocoder, &preset, &companion)) return;
  // The list names presets whose settings the effect already holds; taking
  // one over only refreshes the engine from the effect.
  engine->SetViewResolution(v->effect.Resolution);
  engine->ReadBackViewSettings(&v->effect);
  engine->AllocateBuffers();
  if (v->draw.ViewActive != 1) return;
  // Read after SetViewResolution and AllocateBuffers, as are the buffer pointers below, because a
  // size or pointer taken earlier might no longer fit.
  const int32_t N = v->draw.FftSize;
  float* gains = engine->m_pParams ? engine->m_pParams->GetSpectralChannelBuffer(10, N / 2) : nullptr;
  float* analysis = engine->m_pParams ? engine->m_pParams->GetSpectralChannelBuffer(13, N / 2) : nullptr;
  // Buffer 10 holds the gains and 13 the analysed spectrum; the target curve is their product for
  // each bin, so a gain of 0.5 on a value of 200 gives 100.
  if (v->effect.Mode == 1 && gains && analysis && v->draw.TargetCurve1 && N >= 2)
    for (int32_t i = 0; i < N / 2; ++i) v->draw.TargetCurve1[i] = analysis[i] * gains[i];
  RedrawMain();
}

void CDSP9::OnApply() {
  SpectralDialogState& d = engine->ViewRecords()->dialog;
  d.TransportBusy = 1;
  // A playback that runs without an armed run is left alone.
  if (!PlaybackIsPlaying || d.RunFlag == 1) {
    d.RunFlag = 1;
    if (engine->m_pRunState) engine->m_pRunState->restart = 1;
    // The values this run starts with are noted together, beside the restart request.
    d.LastStrength = GetParam(0);
    d.LastMix = GetParam(1);
    d.LastResolution = engine->ViewRecords()->effect.Resolution;
    // The curve counts as applied from here on, until an edit such as OnResetLevel marks it again.
    engine->ViewRecords()->draw.CurveEdited = 0;
  }
  d.TransportBusy = 0;
}

// Serves the Play button and OnControlKey alike. A route set by ScopedSpectralPlayRoute goes
// first, and the project's own playback is then not touched; with neither a route nor a project
// only the meter is reset.
void CDSP9::OnPlay() {
  // The meter starts from silence and holds the peaks heard so far.
  if (m_meter.GetSafeHwnd() && engine && engine->ViewRecords()) {
    const float* peaks = engine->ViewRecords()->dialog.MeterPeaks;
    for (int channel = 0; channel < 2; ++channel) {
      m_meter.SetChannelLevel(peaks[channel], TRUE, channel, FALSE);
      m_meter.SetChannelLevel(kSilenceDb, FALSE, channel, TRUE);
    }
  }
  if (PlayRoute()) {
    // Copied: the route may end while its preview starts.
    const std::function<void()> toggle = PlayRoute();
    toggle();
  } else if (project) {
    shell::ActivateProjektWindow(project);
    TogglePlayback(project);
  }
}

void CDSP9::OnPlaySource() {
  SpectralDialogState& d = engine->ViewRecords()->dialog;
  d.TransportBusy = 1;
  // In a movie the source is the media of its first selected object.
  ProjektInfo* target = project;
  if (target && target->pi_Type == PROJEKT_MOVIE) {
    // Without a selected object the target becomes null and nothing is played, not the movie
    // itself.
    PlayListEntry* object = FindFirstSelectedObject(target);
    target = object ? object->ple_SourceProjekt : nullptr;
  }
  if (target) TogglePlaybackFromDialog(target, 0);
  d.TransportBusy = 0;
}

// Derives the box from the effect and never the other way round: it is checked when the bypass
// parameter is above 0.5 or the effect is switched off. The dehisser layout has its own box and
// uses parameter 6, other layouts parameter 14. A click on the box runs this too and so puts the
// true state back.
void CDSP9::OnBypassTimer() {
  const bool dehissLayout = m_layout == kDehisserLayout;
  const int box = dehissLayout ? kBypassDehiss : kBypass;
  if (!GetDlgItem(box)) return;
  float bypass = 0.0f;
  if (engine && engine->m_pParams)
    bypass = dehissLayout ? engine->m_pParams->GetDehisserParameterById(6, nullptr, nullptr, nullptr)
                          : engine->m_pParams->GetSpectralParameterValue(14, nullptr, nullptr, nullptr);
  const bool inactive = effect && !effect->IsEffectOn(false);
  const UINT want = bypass > 0.5f || inactive ? BST_CHECKED : BST_UNCHECKED;
  // Writes the box only when it differs, so that repeated timer calls do not keep setting it.
  if (IsDlgButtonChecked(box) != want) CheckDlgButton(box, want);
}

bool CDSP9::OnControlKey(int controlId) {
  (void)controlId;
  OnPlay();
  return true;
}

// Stops the timers and clears the open flags before the window goes, so that nothing more is
// metered for a dialog that is closing. SetUpViewForDrawing makes the freed pens again at the next
// opening.
void CDSP9::OnCancel() {
  KillTimer(kBypassTimer);
  KillTimer(kOneShotTimer);
  KillTimer(kMeterTimer);
  if (engine) {
    if (SpectrumViewRecords* v = engine->ViewRecords()) {
      v->dialog.LiveMetering = 0;
      v->dialog.DialogOpen = 0;
    }
    engine->FreeSpectrumViewResources();
  }
  // EndDialog belongs to a modal loop; a modeless window has none and is destroyed instead.
  if (modeless && m_hWnd)
    DestroyWindow();
  else
    EndDialog(IDCANCEL);
}

BOOL CDSP9::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kHelp) {
    // Help is the main window's.
    if (CWnd* main = AfxGetMainWnd(); main && main != this && main->GetSafeHwnd())
      main->SendMessage(WM_COMMAND, wParam, lParam);
    return TRUE;
  }
  // Past this test the handlers below use the engine and its view records unasked. A handler
  // called from anywhere else needs the same test first.
  if (id == IDCANCEL || id == IDOK || !engine || !engine->ViewRecords())
    return CJX_BeautyDialog::OnCommand(wParam, lParam);
  SpectrumViewRecords* v = engine->ViewRecords();
  if (id == kStrength || id == kLevelFigure) {
    if (code != EN_CHANGE || m_showing) return TRUE;
    id == kStrength ? OnStrengthChanged() : OnLevelFigureChanged();
    return TRUE;
  }
  if (id == kPrecisionCombo || id == kPresets) {
    if (code != CBN_SELCHANGE) return TRUE;
    if (id == kPresets) {
      OnPresetSelected();
    } else {
      const int entry = static_cast<int>(SendDlgItemMessage(kPrecisionCombo, CB_GETCURSEL));
      if (entry == 0 || entry == 1) OnPrecision(entry + 1);
    }
    return TRUE;
  }
  if (code != BN_CLICKED) return CJX_BeautyDialog::OnCommand(wParam, lParam);
  switch (id) {
    case kApply: OnApply(); break;
    case kPlay: OnPlay(); break;
    case kResetPeaks:
      v->dialog.MeterPeaks[0] = v->dialog.MeterPeaks[1] = kSilenceDb;
      if (m_meter.GetSafeHwnd())
        for (int channel = 0; channel < 2; ++channel) m_meter.SetChannelLevel(kSilenceDb, TRUE, channel, TRUE);
      break;
    case kLevelDb:
    case kLevelLinear:
      CheckPair(id, id == kLevelDb ? kLevelLinear : kLevelDb);
      // Here 1 stands for linear and 2 for decibels, the same coding as ShowSettings reads;
      // parameter 23 has to follow the field.
      v->effect.dB_lin_vs_log = id == kLevelDb ? 2 : 1;
      SetParam(23, v->effect.dB_lin_vs_log);
      ViewRefresh();
      break;
    case kFreqLinear:
    case kFreqLog:
      CheckPair(id, id == kFreqLinear ? kFreqLog : kFreqLinear);
      OnFrequencyAxis(id == kFreqLog);
      break;
    case kDrawLine:
    case kDrawBars:
      CheckPair(id, id == kDrawLine ? kDrawBars : kDrawLine);
      v->effect.Drawmode = id == kDrawLine ? 1 : 2;
      SetParam(20, v->effect.Drawmode);
      ViewRefresh();
      break;
    case kLabels1:
    case kLabels2:
      CheckPair(id, id == kLabels1 ? kLabels2 : kLabels1);
      v->effect.ShowNotes = id == kLabels1 ? 1 : 2;
      SetParam(21, v->effect.ShowNotes);
      ViewRefresh();
      // A click on either label button decides what returns with the logarithmic axis, while
      // OnFrequencyAxis itself leaves this value alone.
      v->dialog.NotesForced = id == kLabels2 ? 1 : 0;
      break;
    case kZoomIn:
    case kZoomOut:
    case kZoomMax:
    case kZoomMin: OnZoom(id); break;
    case kPrecision1:
    case kPrecision2: OnPrecision(id == kPrecision1 ? 1 : 2); break;
    case kPlaySource: OnPlaySource(); break;
    case kResetLevel: OnResetLevel(); break;
    case kRes1024: OnResolution(1024); break;
    case kRes2048: OnResolution(2048); break;
    case kRes4096: OnResolution(4096); break;
    case kZoomPreset1:
    case kZoomPreset1 + 1:
    case kZoomPreset3:
      // The preset number is the id's distance from the first button plus one, so the button ids
      // have to stay consecutive.
      v->effect.ZoomPreset = id - kZoomPreset1 + 1;
      ViewRefresh();
      break;
    case kScrollLeft: OnScrollStep(-1); break;
    case kScrollRight: OnScrollStep(1); break;
    case kBypass:
    case kBypassDehiss:
      // The box shows the effect's state; the timer sets it.
      OnBypassTimer();
      break;
    default:
      if (std::find(std::begin(kIgnoredCommands), std::end(kIgnoredCommands), id) == std::end(kIgnoredCommands))
        return CJX_BeautyDialog::OnCommand(wParam, lParam);
  }
  return TRUE;
}

// While a stroke is drawn only a strip around its segment is redrawn when
// the view spans many bins.
void CDSP9::StrokeRedraw() {
  SpectrumViewRecords* v = engine->ViewRecords();
  const int32_t p = v->draw.SegmentStartX, c = v->draw.SegmentEndX;
  const ViewRect16& pane = v->layout.filterPane;
  const int axis = static_cast<int>(GetParam(22));
  const float span = v->scale.SpanBins;
  if (axis == 2) {
    // With fewer than 300 bins in view the whole pane is drawn instead of a strip.
    if (span < 300.0f) return RedrawRange(pane.left, pane.right);
    // Divides the view at 0.625 of the pane's right edge: 500 for an edge at 800. A segment
    // starting left of it redraws from the pane's left side to 530; one starting to the right
    // redraws only 20 pixels around itself, so 600 to 610 gives 580 to 630.
    const double m = 0.625 * pane.right;
    if (p < m)
      RedrawRange(pane.left, static_cast<int32_t>(m + 30));
    else
      RedrawRange(std::min(p, c) - 20, std::max(p, c) + 20);
    // A segment that crosses the division gets its own strip as well: from 480 to 520 that is 460
    // to 540. The block after it does the same for the opposite direction.
    if (p < m && m < c) {
      RedrawRange(p - 20, c + 20);
      engine->ApplyStrokeToCurve();
    }
    if (c < m && m < p) {
      RedrawRange(c - 20, p + 20);
      engine->ApplyStrokeToCurve();
    }
  } else if (axis == 1) {
    // The linear axis needs no division, only a margin that depends on the direction: 300 to 320
    // redraws 290 to 330, and 320 back to 300 redraws 270 to 350.
    if (span < 200.0f) return RedrawRange(pane.left, pane.right);
    if (p >= c)
      RedrawRange(c - 30, p + 30);
    else
      RedrawRange(p - 10, c + 10);
  }
}

LRESULT CDSP9::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  SpectrumViewRecords* v = engine ? engine->ViewRecords() : nullptr;
  // Strokes are taken only for the filter or the vocoder and only in the filter view; otherwise
  // the mouse messages go to the base alone.
  const bool drawing = v && engine->m_pOptions &&
                       (engine->m_pOptions->filterSelector == 1 || engine->m_pOptions->vocoderSelector == 1) &&
                       v->dialog.EffectMode == 1;
  // The cast to 16 bits keeps the sign, as positions left of or above the client area are
  // negative.
  const int32_t x = static_cast<int16_t>(LOWORD(lParam));
  const int32_t y = static_cast<int16_t>(HIWORD(lParam));
  switch (message) {
    case WM_PAINT: {
      const LRESULT result = CJX_BeautyDialog::WindowProc(message, wParam, lParam);
      // Only after the base has painted, since the view is drawn over the dialog's ground and
      // would be covered the other way round.
      OnViewAreaPainted();
      return result;
    }
    case WM_TIMER:
      if (wParam == kBypassTimer) OnBypassTimer();
      if (wParam == kOneShotTimer) KillTimer(kOneShotTimer);
      if (wParam == kMeterTimer) OnMeterTimer();
      break;
    case WM_HSCROLL:
    case WM_VSCROLL:
      return 0;
    case WM_LBUTTONDOWN:
      if (!drawing) break;
      v->draw.SegmentStartX = v->draw.SegmentEndX = 200;
      // The stroke calls of the engine take y before x.
      if (v->draw.ViewActive == 1) engine->BeginCurveStroke(m_hWnd, y, x);
      v->mouse.ButtonDown = 1;
      break;
    case WM_MOUSEMOVE:
      if (!drawing || v->draw.ViewActive != 1 || v->mouse.ButtonDown != 1) break;
      SendDlgItemMessage(kPresets, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
      engine->ExtendCurveStroke(m_hWnd, y, x);
      // Each move puts its segment into the curve and empties the stroke; the ExtendCurveStroke
      // after the redraw then starts the next one at the same point, so that the segments join.
      engine->ApplyStrokeToCurve();
      engine->ClearStroke();
      if (v->draw.Dragging == 1) StrokeRedraw();
      engine->ExtendCurveStroke(m_hWnd, y, x);
      break;
    case WM_LBUTTONUP:
      if (!drawing) break;
      if (v->draw.ViewActive == 1) {
        engine->EndCurveStroke(m_hWnd);
        engine->ClearStroke();
        engine->ExtendCurveStroke(m_hWnd, y, x);
        v->draw.Dragging = 0;
        engine->ApplyStrokeToCurve();
        // The moves may have drawn strips only, so the whole pane is drawn once at the end, after
        // the last piece has gone into the curve.
        RedrawRange(v->layout.filterPane.left, v->layout.filterPane.right);
      }
      v->mouse.ButtonDown = 0;
      break;
    case WM_CLOSE:
      // Closing a modeless dialog's window is its OK, which does nothing.
      if (modeless && m_hWnd) {
        OnOK();
        return 0;
      }
      break;
    case WM_SHOWWINDOW: {
      const LRESULT result = CJX_BeautyDialog::WindowProc(message, wParam, lParam);
      if (modeless)
        if (HICON icon = ::LoadIcon(nullptr, MAKEINTRESOURCE(kIconId))) {
          SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
          SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
        }
      return result;
    }
    case WM_USER + 0x204: return 1;
    // The preview's device hands its played buffers back through this window.
    case MM_WOM_DONE: return OnWaveOutDone(wParam, lParam);
    case WM_APP + 0x1004: return 0;
    default: break;
  }
  return CJX_BeautyDialog::WindowProc(message, wParam, lParam);
}

namespace {

// The filter view a modal run starts with; false while the engine is busy
// preparing.
bool PrepareFilterView(CFFTMBFX* engine) {
  SpectrumViewRecords* v = engine ? engine->ViewRecords() : nullptr;
  // Floor mode uses the same view records, so no filter view is started while it is on.
  if (!v || v->dialog.FloorMode || (engine->m_pOptions && engine->m_pOptions->busy[1])) return false;
  v->effect.DrawStyle = 1;
  if (v->dialog.EffectMode != 1) {
    v->dialog.EffectMode = 1;
    // Only when the mode changes: reopening a view that is already in filter mode keeps the
    // resolution chosen before.
    engine->SetViewResolution(2048);
  }
  return true;
}

// The effect view set up for drawing before the dialog shows it: the
// settings the effect's parameters give, the view's usual ones where they
// leave a field open, the project's sample rate for the frequency axis and
// the engine's pens. Only then does the view draw and take strokes.
void SetUpViewForDrawing(CFFTMBFX* engine, ProjektInfo* project) {
  SpectrumViewRecords* v = engine->ViewRecords();
  if (!v) return;
  // An active view keeps its settings; only the first opening reads them back and fills the gaps.
  if (v->draw.ViewActive != 1) {
    engine->ReadBackViewSettings(&v->effect);
    SpectrumViewSettings& s = v->effect;
    struct Usual {
      int16_t SpectrumViewSettings::*field;
      int16_t value;
    };
    // A field of 0 counts as left open, so these values never replace one that the effect has set.
    static constexpr Usual kUsual[] = {
        {&SpectrumViewSettings::Drawmode, 1},       {&SpectrumViewSettings::Freq_lin_vs_log, 1},
        {&SpectrumViewSettings::dB_lin_vs_log, 2},  {&SpectrumViewSettings::Zoomy, 490},
        {&SpectrumViewSettings::ShowNotes, 1},      {&SpectrumViewSettings::Gitter, 2},
        {&SpectrumViewSettings::Edit_Mode, 2},      {&SpectrumViewSettings::Number_Figures, 3},
        {&SpectrumViewSettings::Mode, 1},           {&SpectrumViewSettings::Max_Range, 12},
        {&SpectrumViewSettings::Min_Range, -24},    {&SpectrumViewSettings::Threshold, -120}};
    for (const Usual& u : kUsual)
      if (s.*u.field == 0) s.*u.field = u.value;
    // The precision the effect names, else the normal one.
    if (s.Filter_Precision == 0 && engine->m_pParams)
      engine->SetFilterPrecision(engine->m_pParams->GetSpectralParameterValue(15, nullptr, nullptr, nullptr) == 2.0f ? 2 : 1);
    // Raised after the settings are complete, because ViewReady, painting and the strokes all take
    // it as leave to use them.
    v->draw.ViewActive = 1;
  }
  // The frequency axis at the rate of the project played; a noise print's
  // analysis may have left its own (or none) there.
  if (project && project->pi_Periods > 1)
    v->scale.SampleRate = project->pi_Periods;
  else if (v->scale.SampleRate <= 1)
    v->scale.SampleRate = 44100;
  // A level axis needs a range above zero: the cleaning effect's own one
  // where none was analysed.
  if (CSpectralParamAccess* a = engine->m_pParams) {
    // The lower end is settled first, because the upper one is compared with it. With both at 0
    // the range becomes 8 to 1600; a lower end of 10 with an upper one of 5 becomes 10 to 1600.
    if (a->GetViewRange("SpektrMin") <= 0.0f) a->SetViewRange("SpektrMin", 8.0f);
    if (a->GetViewRange("SpektrMax") <= a->GetViewRange("SpektrMin")) a->SetViewRange("SpektrMax", 1600.0f);
  }
  // Closing the dialog frees the pens; each opening makes the missing ones.
  engine->CreateViewPens();
}

// Holds the dialog object by value, so it outlives its window and can be opened again by another
// RunModal. The calls that need a window do nothing while there is none.
class CSpectralDialogRun : public CSpectralDialogObject {
 public:
  CSpectralDialogRun(int32_t variant, ProjektInfo* project, CFFTMBFX* engine)
      : m_dialog(static_cast<UINT>(variant)), m_variant(variant) {
    m_dialog.engine = engine;
    m_dialog.project = project;
  }
  int32_t Variant() const override { return m_variant; }
  bool HasWindow() const override { return m_dialog.m_hWnd != nullptr; }
  bool IsVisible() const override { return m_dialog.m_hWnd && IsWindowVisible(m_dialog.m_hWnd); }
  void SendOk() override {
    if (m_dialog.m_hWnd) m_dialog.SendMessage(WM_COMMAND, IDOK, 0);
  }
  void DestroyDialogWindow() override {
    if (m_dialog.m_hWnd) m_dialog.DestroyWindow();
  }
  ProjektInfo* Project() const override { return m_dialog.project; }
  bool RunModal() override {
    // The mode and size are settled first and the remaining settings then filled in, all before
    // DoModal, whose OnInitDialog shows them. False comes back both for a run that could not start
    // and for one not closed with OK.
    if (!PrepareFilterView(m_dialog.engine)) return false;
    SetUpViewForDrawing(m_dialog.engine, m_dialog.project);
    // Looked up anew for each run, so a kept object serves the effect given last; OnBypassTimer
    // asks it whether it is switched on.
    m_dialog.effect = m_effect ? m_effect : m_dialog.engine->m_pFFTFilterEffect;
    m_dialog.modeless = false;
    return m_dialog.DoModal() == IDOK;
  }
  // The run's project and the effect it serves (the engine's FFT filter
  // when none is given).
  void Serve(ProjektInfo* project, CAudioEffect* effect) {
    m_dialog.project = project;
    m_effect = effect;
  }

 private:
  CDSP9 m_dialog;
  int32_t m_variant;
  CAudioEffect* m_effect = nullptr;
};

CSpectralDialogObject* MakeDialogRun(int32_t variant, ProjektInfo* project, CFFTMBFX* engine) {
  // Without an engine there is nothing to show, and the caller gets null.
  return engine ? new CSpectralDialogRun(variant, project, engine) : nullptr;
}

}  // namespace

// Returns 2 without opening anything when there are no view records, floor mode is on or the
// engine is busy; otherwise the result is that of RunDialogModal.
int32_t ShowSpectralEffectDialog(CFFTMBFX* engine, CAudioEffect* filter, ProjektInfo* project) {
  SpectrumViewRecords* v = engine ? engine->ViewRecords() : nullptr;
  if (!v || v->dialog.FloorMode || (engine->m_pOptions && engine->m_pOptions->busy[1])) return 2;
  // One dialog is kept in the engine and opened again; one of another
  // layout is closed and replaced.
  CSpectralDialogObject*& kept = engine->m_pSpectralDialog;
  if (kept && kept->Variant() != static_cast<int32_t>(CDSP9::kFilterLayout)) {
    // A visible dialog first gets its OK, then its window is destroyed and only then the object
    // deleted. The pointer is cleared so that the cast below finds nothing and a new run is made.
    if (kept->IsVisible()) kept->SendOk();
    kept->DestroyDialogWindow();
    delete kept;
    kept = nullptr;
  }
  // Gives null for an empty slot and also for an object of another class with the same layout;
  // such an object is deleted and replaced.
  auto* run = dynamic_cast<CSpectralDialogRun*>(kept);
  if (!run) {
    delete kept;
    kept = run = new CSpectralDialogRun(static_cast<int32_t>(CDSP9::kFilterLayout), project, engine);
  }
  // Needed for a kept run too, which still holds the project and effect of its last call. Without
  // a project the mixer's is taken.
  run->Serve(project ? project : GetMixerProject(), filter);
  return engine->RunDialogModal(run, &kept);
}

// Registers MakeDialogRun, so that code elsewhere can have runs made although their class is
// private to this unnamed namespace.
void InstallSpectralDialogMaker() { SetSpectralDialogMaker(&MakeDialogRun); }
