// Shots of the mixer's skinned panel made from the shipped skin: eight
// strips and the master with faders, knobs, meters and buttons in their
// states; a selection of linked faders; the panel at a larger zoom.
#include "Shots.h"

#include "audio/TestWindowClass.h"
#include "audio/mixer/MixerLayoutOps.h"
#include "audio/mixer/SCtrlHost.h"
#include "audio/mixer/SkinnedMixerPanel.h"
#include "audio/mixer/MixerChannelLaws.h"
#include "audio/mixer/MixerMeters.h"
#include "audio/mixer/MixerProject.h"
#include "audio/mixer/MixerTransport.h"
#include "audio/mixer/MixerWindow.h"
#include "audio/output/MixerStrips.h"
#include "audio/playback/PlaybackInstall.h"
#include "platform/ui/UiTest.h"
#include "records/Ranges.h"

#include <algorithm>
#include <cstdio>

namespace shots {
namespace {

SCtrlWindowHost* gHost = nullptr;
LRESULT MixerShotProc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
  LRESULT result = 0;
  if (gHost && SCtrlHostMessage(gHost, hwnd, message, wp, lp, &result)) return result;
  return DefWindowProc(hwnd, message, wp, lp);
}

// The panel in a window of its (scaled) size, with values in every state.
class MixerStage {
 public:
  MixerStage(CWnd* owner, double scale, int strips = 8) {
    audiotest::UseTestWindowClass("JxMixerShot", MixerShotProc);
    ok_ = mixer.Build(strips);
    if (!ok_) return;
    if (scale != 1.0) mixer.Zoom(scale);
    host.panel = &mixer.panel;
    gHost = &host;
    hwnd = CreateWindowEx(0, "JxMixerShot", "", WS_POPUP | WS_VISIBLE, 20, 20,
                          static_cast<int>(mixer.width * scale), static_cast<int>(mixer.height * scale),
                          owner->GetSafeHwnd(), nullptr, nullptr, nullptr);
    mixer.panel.window = hwnd;
    static const double faders[] = {DbToFader(0), 0.8, 0.55, 0.3, 0.0, 0.9, 0.7, 0.45};
    static const double pans[] = {0.5, 0.2, 0.8, 0.5, 0.0, 1.0, 0.35, 0.65};
    static const double meters[] = {0.85, 0.6, 0.4, 0.2, 0.0, 0.95, 0.7, 0.5};
    for (int i = 0; i < strips; ++i) {
      SCtrl* f = mixer.Find(200, i, 0);
      f->value = faders[i % 8];
      mixer.Find(201, i, 0)->value = pans[i % 8];
      mixer.Find(202, i, 0)->value = i % 3 * 0.4;
      mixer.Find(202, i, 1)->value = 0.25;
      SCtrl* left = mixer.Find(220, i, 0);
      SCtrl* right = mixer.Find(220, i, 1);
      left->level = meters[i % 8];
      right->level = meters[i % 8] * 0.9;
      // Fallen back from a higher peak: its marker stays, below the red
      // (over 0 dB) band for every strip but the sixth, which went over.
      left->peakLevel = right->peakLevel = i % 8 == 5 ? 1.0 : std::min(0.84, meters[i % 8] + 0.15);
    }
    mixer.Find(301, 1, 0)->stateWord = 1;
    mixer.Find(302, 3, 0)->stateWord = 1;
    // The sixth strip went over full scale.
    if (strips >= 6) {
      mixer.Find(220, 5, 0)->meterFlags |= 0x10000;
      mixer.Find(220, 5, 1)->meterFlags |= 0x10000;
    }
    if (strips >= 8) {
      mixer.Find(301, 6, 0)->stateWord = 2;  // pressed
      mixer.Find(202, 5, 1)->style |= SCS_DISABLED;
      mixer.Find(200, 7, 0)->style |= SCS_DISABLED;
    }
    mixer.Find(210, -1, 0)->value = DbToFader(-6);
    mixer.Find(210, -1, 1)->value = DbToFader(-3);
    mixer.Find(221, -1, 0)->level = 0.8;
    mixer.Find(221, -1, 1)->level = 0.75;
  }
  ~MixerStage() {
    if (hwnd) DestroyWindow(hwnd);
    gHost = nullptr;
  }
  bool ok() const { return ok_ && hwnd; }

  mixertest::SkinnedMixerPanel mixer;
  SCtrlWindowHost host;
  HWND hwnd = nullptr;

 private:
  bool ok_ = false;
};

void PanelShot(ShotFixture& f, ShotRun& run) {
  MixerStage stage(&f.owner, 1.0);
  ASSERT_TRUE(stage.ok());
  InvalidateSCtrl(&stage.mixer.panel);
  run.Grab(stage.hwnd);
  // The pointer over the first strip's mute button: its hover look.
  SCtrl* mute = stage.mixer.Find(301, 0, 0);
  POINT at{20 + mute->left + 4, 20 + mute->top + 4};
  JxInputMouseMove(at);
  JxInputMouseButton(at, VK_LBUTTON, true);
  JxPumpMessages();
  run.Grab(stage.hwnd, "-pressed");
  JxInputMouseButton(at, VK_LBUTTON, false);
  JxInputMouseMove(POINT{2, 2});
  JxPumpMessages();
}

void SelectionShot(ShotFixture& f, ShotRun& run) {
  MixerStage stage(&f.owner, 1.0);
  ASSERT_TRUE(stage.ok());
  SCtrlPanel& p = stage.mixer.panel;
  p.panelFlags |= SCP_SELECTION_FRAMES | SCP_LABEL_FRAMES;
  SelectByClick(&p, stage.mixer.Find(200, 1, 0), 0);
  SelectByClick(&p, stage.mixer.Find(200, 3, 0), MK_CONTROL);
  SelectByClick(&p, stage.mixer.Find(200, 2, 0), MK_CONTROL);
  stage.mixer.Find(200, 5, 0)->linkGroup = 70003;
  stage.mixer.Find(200, 6, 0)->linkGroup = 65000;
  InvalidateSCtrl(&stage.mixer.panel);
  run.Grab(stage.hwnd);
}

void FoldedShot(ShotFixture& f, ShotRun& run) {
  MixerStage stage(&f.owner, 1.0);
  ASSERT_TRUE(stage.ok());
  SCtrlPanel& p = stage.mixer.panel;
  // Folded as the program folds it: the whole panel, strips and master.
  const int32_t change = ResizeMixerForSection(&p, 1, 0x3, 1);
  SetWindowPos(stage.hwnd, nullptr, 0, 0, stage.mixer.width, stage.mixer.height + change, SWP_NOMOVE | SWP_NOZORDER);
  InvalidateSCtrl(&p);
  run.Grab(stage.hwnd);
}

void ZoomedShot(ShotFixture& f, ShotRun& run) {
  MixerStage stage(&f.owner, 1.25, 4);
  ASSERT_TRUE(stage.ok());
  InvalidateSCtrl(&stage.mixer.panel);
  run.Grab(stage.hwnd);
  RebuildMixerFonts(1.0);
}

// The mixer window of a movie of ten tracks, opened as the main window's
// command opens it; values set through the controls, levels fed as playback
// hands them over. Wide: two more strips shown (Shift and the scroll button).
void WindowShot(ShotFixture& f, ShotRun& run, bool wide, bool box = false, bool low = false) {
  // A screen too low for the whole mixer: it opens with its aux section folded.
  if (low) JxSetScreens({RECT{0, 0, 1024, 470}});
  // The movie's mixer, and the reverb its aux send switches on, go with the
  // movie, as the program's playback registers it.
  InstallMovieMixerAttachment();
  ProjektInfo* movie = f.FreshMovie(10);
  ASSERT_NE(movie, nullptr);
  // Tracks named as a movie names them after their clips' folders; the
  // others show their numbers.
  const char* const names[] = {"Holiday 2026", "Voice-over", "Summer holiday Italy"};
  for (int i = 0; i < 3; ++i) std::snprintf(GetTrackByIndex(movie, i)->si_TrackName, kTrackNameSize, "%s", names[i]);
  const bool ownMixer = !GetMixMaster(movie);
  if (ownMixer) InitProjectMixer(movie);
  ASSERT_EQ(MixerInit(), 1);
  ASSERT_GT(MixerToggleWindow(movie), 0);
  HWND w = GetMixerWindow(nullptr);
  ASSERT_NE(w, nullptr);
  int32_t t = 0;
  for (SampleInfo* track : TracksOf(movie)) {
    SetSCtrlValue(FindStripSCtrl(movie, track, 200, 0), DbToFader(-3.0 * (t % 5)), SCV_NOTIFY);
    SetSCtrlValue(FindStripSCtrl(movie, track, 201, 0), 0.2 + 0.06 * t, SCV_NOTIFY);
    SetMeterLevelsNow(movie, t, 4000 + t * 2500, 3000 + t * 2400);
    ++t;
  }
  SampleInfo* first = reinterpret_cast<SampleInfo*>(movie->pi_SampleInfoList.mlh_Head);
  SetSCtrlValue(FindStripSCtrl(movie, first, 301, 0), 1, SCV_NOTIFY);
  // The first track sends to aux 1, which switches on the reverb the bus is routed to.
  SetSCtrlValue(FindStripSCtrl(movie, first, 202, 0), 0.4, SCV_NOTIFY);
  SetMeterLevelsNow(movie, -1, 26000, 24000);
  if (wide) {
    SCtrlPanel* p = GetProjectMixerPanel(movie, 1);
    OnScrollRightButton(FindSCtrl(p, 504, -1, 1), movie, kSCtrlNoIndex, 1, 1.0f);
  }
  RedrawMixerMeters(movie);
  if (box) {
    // The third strip's value box, stepped up twice with the arrow key.
    SampleInfo* third = GetTrackByIndex(movie, 2);
    MixerEditOpen(FindStripSCtrl(movie, third, 200, 0));
    JxPressKey(VK_UP);
    JxPressKey(VK_UP);
  }
  JxPumpMessages();
  run.Grab(w);
  if (!wide && !low && GetTransportWindow()) {
    SetTempoDisplayText("120 BPM");
    SetRasterDisplayText("1/4 beat");
    UpdateTransportTimes(movie);
    MixerMeterTick();
    JxPumpMessages();
    run.Grab(GetTransportWindow(), "-transport");
    // The transport's window made smaller: the panel is drawn at its zoom.
    HWND transport = GetTransportWindow();
    SCtrlPanel* panel = GetTransportPanel();
    RECT r{0, 0, panel->baseWidth * 3 / 4, panel->baseHeight * 3 / 4};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLong(transport, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLong(transport, GWL_EXSTYLE)));
    SetWindowPos(transport, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    JxPumpMessages();
    run.Grab(transport, "-transport-small");
  }
  MixerShutdown();
  JxPumpMessages();
  // The movie's mixing records (and the reverb its aux bus switched on) go
  // with the shot that made them.
  if (ownMixer) FreeProjectMixer(movie);
  if (low) JxSetScreens({RECT{0, 0, 1280, 1024}}, {RECT{0, 0, 1280, 984}});
}

void WindowNarrowShot(ShotFixture& f, ShotRun& run) { WindowShot(f, run, false); }
void WindowWideShot(ShotFixture& f, ShotRun& run) { WindowShot(f, run, true); }
void WindowBoxShot(ShotFixture& f, ShotRun& run) { WindowShot(f, run, true, true); }
void WindowLowShot(ShotFixture& f, ShotRun& run) { WindowShot(f, run, false, false, true); }

std::vector<Shot> MixerShotTable() {
  return {
      {"mixer-panel", "Mixer panel from the shipped skin: faders, pan and aux knobs, meters with peak markers "
                      "(the sixth strip overloaded), mute and solo in their states; pressed: the first strip's mute held down",
       PanelShot},
      {"mixer-selection", "Mixer panel: three faders selected, the current one framed; link group marks 4 and '.'",
       SelectionShot},
      {"mixer-folded", "Mixer panel with the aux section of every strip folded away", FoldedShot},
      {"mixer-zoomed", "Mixer panel with four strips at a zoom of 1.25", ZoomedShot},
      {"mixer-window", "Mixer window of a movie of ten tracks, each strip named after its track (the third's long "
                       "name ended with an ellipsis in its box, unnamed tracks by their numbers): eight strips, faders "
                       "and pans set through the "
                       "controls, the first track muted and sending to aux 1 (its reverb switched on, the other plug-in buttons "
                       "showing \"no effect\"), levels on the meters; transport: the transport panel beside it; transport-small: the transport's "
                       "window made smaller by its frame, the panel drawn at a zoom of 0.75",
       WindowNarrowShot},
      {"mixer-window-wide", "Mixer window showing ten strips after the scroll button's 'more strips'",
       WindowWideShot},
      {"mixer-window-box", "Mixer window with the third strip's value box open over its fader's label, its number "
                           "stepped from -6.0 to -5.8 with the up arrow key",
       WindowBoxShot},
      {"mixer-window-low", "Mixer window opened on a screen 470 pixels high: the aux section of the strips and the "
                           "master folded away, the master's faders level with the strips' and its title at its foot",
       WindowLowShot},
  };
}

const ShotGroup kMixerShots("60-mixer", MixerShotTable);

}  // namespace
}  // namespace shots
