// The product tooltip and the mixer's windows: the tooltip asks under which
// key the window under the cursor is bound (the mixer 1, the transport panel
// 2, any other window none) and which control of that window lies at a point;
// a control with a tip answers with the tip the mixer shows for it, a peak
// meter, a mover or an empty place with none.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "audio/mixer/MixerProject.h"
#include "audio/mixer/MixerSkin.h"
#include "audio/mixer/MixerToolContext.h"
#include "audio/mixer/MixerTransport.h"
#include "audio/mixer/MixerWindowFixture.h"
#include "audio/output/AudioServices.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/UiTest.h"

namespace mixertest {
namespace {

class MixerToolContextTest : public MixerWindowTest {
 protected:
  void SetUp() override {
    MixerWindowTest::SetUp();
    before_ = GetProductToolTipServices();
    InstallMixerToolContexts();
  }
  void TearDown() override {
    if (tip_) {
      tip_->DestroyWindow();
      delete tip_;
    }
    owner_.DestroyWindow();
    SetProductToolTipServices(before_);
    MixerWindowTest::TearDown();
  }
  CJXPirv_ToolTip* MakeTip() {
    EXPECT_TRUE(owner_.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    tip_ = new CJXPirv_ToolTip;
    EXPECT_TRUE(tip_->Create(&owner_, 0x1803, "TT_DEFAULT_STYLE"));
    return tip_;
  }
  std::string TipText() {
    char buffer[200] = {};
    ::GetWindowText(tip_->GetSafeHwnd(), buffer, sizeof buffer);
    return buffer;
  }
  // The middle of a control in its window's client coordinates.
  static POINT Middle(SCtrl* c) {
    SCtrlPanel* p = c->panel;
    const double sx = p && p->scaleMode == 3 ? p->scaleX : 1.0, sy = p && p->scaleMode == 3 ? p->scaleY : 1.0;
    return POINT{static_cast<LONG>((c->left + c->width / 2) * sx), static_cast<LONG>((c->top + c->height / 2) * sy)};
  }

  ProductToolTipServices before_;
  CWnd owner_;
  CJXPirv_ToolTip* tip_ = nullptr;
};

TEST_F(MixerToolContextTest, TheTooltipFindsTheMixerWindowsAndTheTipOfTheControlAtAPoint) {
  ASSERT_NE(NewMovie(4, 48000), nullptr);
  HWND mixer = OpenMixer();
  ASSERT_NE(mixer, nullptr);
  ASSERT_TRUE(ShowTransportWindow(true));
  JxPumpMessages();
  HWND transport = GetTransportWindow();
  ASSERT_NE(transport, nullptr);
  CJXPirv_ToolTip* tip = MakeTip();

  struct Window {
    HWND window;
    int context;
  } windows[] = {{mixer, 1}, {transport, 2}, {owner_.GetSafeHwnd(), 0}, {tip->GetSafeHwnd(), 0}, {nullptr, 0}};
  for (const Window& w : windows) {
    int context = -1;
    EXPECT_TRUE(tip->GetContextForWindow(&context, w.window));
    EXPECT_EQ(context, w.context) << w.context;
  }

  SCtrlPanel* transportPanel = GetTransportPanel();
  ASSERT_NE(transportPanel, nullptr);
  struct Case {
    const char* what;
    int context;
    SCtrl* ctrl;  // null: a place beside every control
    const char* tip;  // null: no tool there
  } cases[] = {
      {"a track's fader", 1, FindStripSCtrl(movie_, Track(2), MIXID_VOLUME_FADER, 0), "Track 3 Volume: 0.000 dB"},
      {"a track's mute button", 1, FindStripSCtrl(movie_, Track(0), MIXID_MUTE, 0),
       "Track 1 Mute (Shift+click: mute track 1 alone)"},
      {"a track's solo button", 1, FindStripSCtrl(movie_, Track(2), MIXID_SOLO, 0),
       "Track 3 Solo (Shift+click or double click: solo track 3 alone)"},
      {"a track's peak meter", 1, FindStripSCtrl(movie_, Track(1), MIXID_TRACK_PEAKMETER, 0), nullptr},
      {"the transport's play button", 2, FindSCtrl(transportPanel, TRID_PLAY, -1, 0), "Play Button"},
      {"the transport's meters", 2, FindSCtrl(transportPanel, TRID_PEAKMETERS, -1, 0), nullptr},
      {"outside the mixer's panel", 1, nullptr, nullptr},
      {"a key no window has", 3, FindStripSCtrl(movie_, Track(2), MIXID_VOLUME_FADER, 0), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    POINT at{-20, -20};
    if (c.ctrl) at = Middle(c.ctrl);
    ::SetWindowText(tip->GetSafeHwnd(), "before");
    int answer = -1;
    tip->HitTestContext(&answer, at.x, at.y, nullptr, c.context, 0);
    EXPECT_EQ(answer, c.tip ? 1 : 0);
    EXPECT_EQ(TipText(), "before") << "asked without a tooltip, nothing is written";
    tip->HitTestContext(&answer, at.x, at.y, tip, c.context, 0);
    EXPECT_EQ(answer, c.tip ? 1 : 0);
    EXPECT_EQ(TipText(), c.tip ? c.tip : "before");
  }
}

// A master plug-in slot's tip names the plug-in it holds; an empty slot's
// names none. (The shipped skin shows no master slots: the slots here are
// the ones a skin showing them gets, in the movie's panel.)
TEST_F(MixerToolContextTest, AMasterSlotsTipNamesItsPlugIn) {
  const AudioServices audio = AudioServiceSlot().Get();
  AudioServiceSlot().Update([](AudioServices& s) {
    s.chainEffectName = [](ProjektInfo*, SampleInfo* track, int32_t kind, int32_t index, char* name, int32_t size) {
      if (track || kind != 0 || index != 0) return false;
      std::snprintf(name, static_cast<size_t>(size), "%s", "Hall Reverb");
      return true;
    };
  });
  struct Restore {
    AudioServices audio;
    ~Restore() { SetAudioServices(audio); }
  } restore{audio};
  ASSERT_NE(NewMovie(2, 48000), nullptr);
  ASSERT_NE(OpenMixer(), nullptr);
  struct Case {
    int32_t id, slot;
    const char* tip;
  } cases[] = {
      {MIXID_MASTER_PLUGINSLOT, 0, "Master Plugin (Hall Reverb) (1)"},
      {MIXID_MASTER_PLUGINSLOT, 1, "Master Plugin (2)"},
      {MIXID_MASTER_PLUGINSLOT_MENU, 0, "Master Plugin (Hall Reverb) (1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tip);
    SCtrl slot;
    InitSCtrl(&slot, SCTRL_BUTTON, 0, 0, 20, 10);
    SetSCtrlIds(&slot, c.id, kSCtrlNoIndex, c.slot);
    slot.panel = Panel();
    char text[200] = {};
    ASSERT_TRUE(MixerControlToolTipText(&slot, text, sizeof text, false));
    EXPECT_STREQ(text, c.tip);
  }
}

// The tips of the kinds and entries the movie's strips do not build, as a
// skin that has such controls gets them: the equalisers' knobs name their
// band, a track's input says it has no MIDI input device, the two display
// kinds have a name of their own, and the transport's controls have their
// tips in the mixer only when the skin brings the transport in.
TEST_F(MixerToolContextTest, TipsOfControlsASkinMayAddNameTheirBandInputAndKind) {
  ASSERT_NE(NewMovie(2, 48000), nullptr);
  ASSERT_NE(OpenMixer(), nullptr);
  MixerLayout* layout = GetMixerLayout();
  const uint32_t flagsA = layout->flagsA;
  struct Restore {
    MixerLayout* layout;
    uint32_t flagsA;
    ~Restore() { layout->flagsA = flagsA; }
  } restore{layout, flagsA};
  constexpr int32_t n = kSCtrlNoIndex;
  struct Case {
    int32_t kind, id, index, sub;
    bool transport;
    const char* tip;  // null: no tip
  } cases[] = {
      {SCTRL_KNOB, 203, 0, 0, false, "Track 1 Equalizer (Low)"},
      {SCTRL_KNOB, 208, 1, 1, false, "Track 2 Equalizer (2)"},
      {SCTRL_KNOB, 212, n, 1, false, "Master Equalizer (Middle)"},
      {SCTRL_KNOB, 217, n, 2, false, "Master Equalizer (High)"},
      {SCTRL_KNOB, MIXID_AUX_KNOB, 1, 1, false, "Track 2 AUX"},
      {SCTRL_BUTTON, 283, 0, 2, false, "Track 1 Track Plugin (3)"},
      {SCTRL_BUTTON, MIXID_TRACKINPUT, 1, 0, false, "Track 2 Input: no MIDI input device"},
      {SCTRL_BUTTON, MIXID_TRACKINFO, 0, 0, false, "Track 1 Info"},
      {SCTRL_SURPAN, 206, 0, 0, false, "Track 1 Surround Pan Display"},
      {SCTRL_SURPAN, 999, 0, 0, false, "Surround Pan Display"},
      {SCTRL_MASTEREQ, 999, n, 0, false, "Master Equalizer"},
      {SCTRL_METER, 999, n, 0, false, nullptr},
      {SCTRL_BUTTON, 100, n, 0, false, "Button"},
      {SCTRL_BUTTON, 100, n, 0, true, "Play Button"},
      {SCTRL_BUTTON, 134, n, 1, true, "Peakmeter (2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tip ? c.tip : "none");
    layout->flagsA = c.transport ? (flagsA | MIXA_TRANSPORT) : (flagsA & ~MIXA_TRANSPORT);
    SCtrl ctrl;
    InitSCtrl(&ctrl, c.kind, 0, 0, 20, 10);
    SetSCtrlIds(&ctrl, c.id, c.index, c.sub);
    ctrl.panel = Panel();
    char text[200] = {};
    ASSERT_EQ(MixerControlToolTipText(&ctrl, text, sizeof text, false), c.tip != nullptr);
    if (c.tip) EXPECT_STREQ(text, c.tip);
  }
}

// What a tip adds for one of several instances, for the ids of controls no
// section of the shipped tables holds as well: a surround output names its
// speakers and then, after a blank line, how to choose them.
TEST(MixerTipSuffix, AnInstanceIsNamedByItsBandSpeakersOrNumber) {
  struct Case {
    int32_t id, sub;
    const char* suffix;
  } cases[] = {
      {203, 0, " (Low)"},
      {212, 1, " (Middle)"},
      {217, 2, " (High)"},
      {364, 0, " front left+right\n\nClick to choose the speakers"},
      {364, 1, " rear left+right\n\nClick to choose the speakers"},
      {364, 2, " LFE\n\nClick to choose the speakers"},
      {364, 3, " front center\n\nClick to choose the speakers"},
      {MIXID_AUX_KNOB, 1, ""},
      {272, 1, ""},
      {440, 1, ""},
      {441, 0, ""},
      {283, 2, " (3)"},
      {MIXID_MASTER_PLUGINSLOT, 7, " (8)"},
  };
  for (const Case& c : cases) EXPECT_EQ(MixerTipInstanceSuffix(c.id, c.sub), c.suffix) << c.id << " " << c.sub;
}

TEST_F(MixerToolContextTest, AMouseRelayedWithTheMixersContextShowsTheControlsTip) {
  ASSERT_NE(NewMovie(3, 48000), nullptr);
  HWND mixer = OpenMixer();
  ASSERT_NE(mixer, nullptr);
  CJXPirv_ToolTip* tip = MakeTip();
  int context = 0;
  tip->GetContextForWindow(&context, mixer);
  ASSERT_EQ(context, 1);
  const POINT at = Middle(FindStripSCtrl(movie_, Track(1), MIXID_VOLUME_FADER, 0));
  // The first relay names the context, the next one finds its tool.
  tip->RelayEvent(at.x, at.y, context);
  tip->RelayEvent(at.x, at.y, context);
  EXPECT_FALSE(::IsWindowVisible(tip->GetSafeHwnd()));
  JxAdvanceClock(CJX_ToolTip::kDefaultDelay + 50);
  JxPumpMessages();
  EXPECT_TRUE(::IsWindowVisible(tip->GetSafeHwnd()));
  EXPECT_EQ(TipText(), "Track 2 Volume: 0.000 dB");
}

}  // namespace
}  // namespace mixertest
