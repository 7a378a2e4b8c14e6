// The mixer's plug-in slot of a track and of the master: the menu button
// opens the slot's plug-in menu, its choice puts the plug-in in, the slot
// button shows its name and mutes it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PlugInTestSupport.h"
#include "audio/mixer/MixerWindowFixture.h"
#include "audio/mixer/MixerSkin.h"
#include "audio/mixer/SCtrl.h"
#include "core/settings/ProgramSettings.h"
#include "audiofx/dxplugins/PlugInCatalogue.h"
#include "audiofx/dxplugins/PlugInChain.h"
#include "audiofx/dxplugins/PlugInLog.h"
#include "audiofx/dxplugins/PlugInSlots.h"
#include "audiofx/dxplugins/PlugInWindowHooks.h"
#include "model/objects/EffectTable.h"
#include "model/objects/RubberBands.h"
#include "records/PlayListEntry.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menus.h"

namespace mixertest {
namespace {

using namespace dxp;

class PlugInMixerTest : public MixerWindowTest {
 protected:
  void SetUp() override {
    MixerWindowTest::SetUp();
    plugintest::UseInstalledCatalogue();
    InstallPlugInHostServices();
    before_ = SetPlugInErrorSink([](const std::string&) {});
    stereo_ = plugintest::CatalogueIndex("Stereo Amplifier");
    ASSERT_GE(stereo_, 0);
    ASSERT_NE(NewMovie(1, 48000), nullptr);
    Track(0)->si_Channels = 2;
  }
  void TearDown() override {
    JxOnMenuIdle(nullptr);
    SetPlugInMenuTarget(nullptr, 0, 0);
    MixerWindowTest::TearDown();
    UninstallPlugInHostServices();
    SetPlugInErrorSink(before_);
  }
  int32_t stereo_ = -1;
  PlugInErrorSink before_ = nullptr;
};

int g_edited = 0;

// A stereo sine on track 0 and the window open, with the property windows
// counted: what the slots do is heard in mixdowns of it.
class PlugInMixerSoundTest : public PlugInMixerTest {
 protected:
  static constexpr int32_t kLength = 12000;
  void SetUp() override {
    PlugInMixerTest::SetUp();
    g_edited = 0;
    WindowHooks().openProperties = [](PInNode*) { ++g_edited; };
    std::vector<int16_t> wave;
    for (int32_t i = 0; i < kLength; ++i) {
      const auto v = static_cast<int16_t>(12000.0 * std::sin(0.02 * i));
      wave.insert(wave.end(), {v, v});
    }
    object_ = AddObject(0, 0, kLength - 2000, NewSource("sine", wave, 2), 0);
    ASSERT_NE(object_, nullptr);
    Track(0)->si_Volume = 32767;
    Track(0)->si_Pan = 0;
    GetMixMaster(movie_)->mm_VolumeLeft = GetMixMaster(movie_)->mm_VolumeRight = 1.0f;
    mixer_ = OpenMixer();
    ASSERT_NE(mixer_, nullptr);
    // Off the transport window, which opens in the corner, and far enough
    // from the screen's edge that a menu centred on a button is not pushed.
    SetWindowPos(mixer_, nullptr, 400, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    JxPumpMessages();
    plain_ = Mixdown("plain.WAV");
    ASSERT_EQ(plain_.size(), 2u * kLength);
  }
  void TearDown() override {
    WindowHooks() = PlugInWindowHooks{};
    PlugInMixerTest::TearDown();
  }
  std::vector<int16_t> Mixdown(const char* name) {
    const auto file = folder_ / name;
    if (MixdownToFile(movie_, file.c_str(), MIXDOWN_RENDER_ONLY, 0, kLength, -1) != 1) return {};
    return audiotest::ReadWaveSamples(file);
  }
  void Press(SCtrl* c, int button) {
    const POINT at = ScreenOf(c);
    JxInputMouseMove(at);
    JxInputMouseButton(at, button, true);
    JxInputMouseButton(at, button, false);
    JxPumpMessages();
    Apart();
  }
  // Presses the control with the button; the menu it opens is cancelled,
  // and the menu window's top-left corner on screen comes back ({-1, -1}
  // when no menu opened).
  POINT PressForMenu(SCtrl* c, int button) {
    POINT corner{-1, -1};
    JxOnMenuIdle([&](HWND) {
      if (corner.x != -1) return;
      RECT r{};
      if (HWND menu = JxOpenMenuWindow(); menu && GetWindowRect(menu, &r)) corner = POINT{(r.left + r.right) / 2, r.top};
      JxInputKey(VK_ESCAPE, true);
      JxInputKey(VK_ESCAPE, false);
    });
    Press(c, button);
    JxOnMenuIdle(nullptr);
    return corner;
  }
  void Choose(int32_t catalogueIndex) {
    ::SendMessage(mixer_, WM_COMMAND, kMenuNoEffect + 1 + static_cast<UINT>(catalogueIndex), 0);
    JxPumpMessages();
  }
  // The button as the window shows it.
  QImage Shown(const SCtrl* c) {
    JxPumpMessages();
    return JxReadWindowPixels(mixer_, true).copy(c->left, c->top, c->width, c->height);
  }
  HWND mixer_ = nullptr;
  PlayListEntry* object_ = nullptr;
  std::vector<int16_t> plain_;
};

// The shipped skin with two of the master's plug-in slots shown, as a skin
// of its own beside it.
class MasterSlotsSkinTest : public PlugInMixerSoundTest {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    const fs::path shipped = MixerBitmapFolder();
    skin_ = jxtest::ScratchDir("mixer-skin");
    for (const fs::directory_entry& entry : fs::directory_iterator(shipped))
      if (entry.path().extension() == ".bmp") fs::copy_file(entry.path(), skin_ / entry.path().filename());
    std::ifstream in(shipped / "mixer.ini", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string ini = text.str();
    const std::string key = "visible_masterdirectxslots=0";
    ASSERT_NE(ini.find(key), std::string::npos);
    ini.replace(ini.find(key), key.size(), "visible_masterdirectxslots=2");
    // The second row goes above the first, clear of the master's meters.
    for (const char* box : {"bbox=4,152,+88,12", "bbox=92,152,+11,12"}) {
      const size_t at = ini.find(box);
      ASSERT_NE(at, std::string::npos) << box;
      ini.replace(at + std::string(box).find("152"), 3, "126");
    }
    std::ofstream(skin_ / "mixer.ini", std::ios::binary) << ini;
    // The skin setting names a folder beside the shipped skin's.
    const std::string relative = fs::relative(skin_, shipped).string();
    ASSERT_LT(relative.size(), sizeof ProgramSettings.MixerSkin);
    std::snprintf(ProgramSettings.MixerSkin, sizeof ProgramSettings.MixerSkin, "%s", relative.c_str());
    PlugInMixerSoundTest::SetUp();
  }
  void TearDown() override {
    PlugInMixerSoundTest::TearDown();
    ProgramSettings.MixerSkin[0] = 0;
  }
  std::filesystem::path skin_;
};

void ExpectScaled(const std::vector<int16_t>& mixed, const std::vector<int16_t>& plain, double gain) {
  ASSERT_EQ(mixed.size(), plain.size());
  for (size_t i = 2 * 100; i < plain.size() - 2 * 2100; ++i) ASSERT_NEAR(mixed[i], plain[i] * gain, 1.0) << i;
}

}  // namespace

TEST_F(PlugInMixerSoundTest, TheStripsPlugInButtonSwitchesWhatTheMixdownHearsAndARightClickEditsIt) {
  SCtrl* button = FindStripSCtrl(movie_, Track(0), MIXID_DIRX, 0);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->state & SCST_VISIBLE);
  // Without a plug-in a right click offers the menu at the button's corner.
  POINT corner{button->left, button->top};
  ClientToScreen(mixer_, &corner);
  const POINT menu = PressForMenu(button, VK_RBUTTON);
  EXPECT_NEAR(menu.x, corner.x, 1);
  EXPECT_EQ(menu.y, corner.y);
  EXPECT_EQ(g_edited, 0);
  Choose(stereo_);
  EXPECT_EQ(g_edited, 1) << "a new plug-in shows its properties";
  FilterGraph* chain = *TrackPlugInChainSlot(Track(0));
  ASSERT_TRUE(chain && chain->Count() == 1);
  chain->Node(0)->instance->SetControl(0, 0.5f);
  EXPECT_STREQ(button->text, "Stereo Am");
  EXPECT_EQ(button->stateWord, 1);
  ExpectScaled(Mixdown("half.WAV"), plain_, 0.5);
  const QImage on = Shown(button);

  struct Step {
    int button;
    int32_t shows;
    double heard;
    int edited;
  } steps[] = {
      {VK_LBUTTON, 0, 1.0, 1},  // bypassed: the track as it is
      {VK_RBUTTON, 1, 0.5, 2},  // switched on again and its editor opened
      {VK_LBUTTON, 0, 1.0, 2},
      {VK_LBUTTON, 1, 0.5, 2},
  };
  int n = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(n++);
    EXPECT_EQ(PressForMenu(button, step.button).x, -1) << "no menu with a plug-in";
    EXPECT_EQ(button->stateWord, step.shows);
    EXPECT_EQ(chain->GetNodeMode(0) != kModeBypassed, step.shows == 1);
    EXPECT_EQ(g_edited, step.edited);
    EXPECT_EQ(Shown(button) == on, step.shows == 1) << "the picture of its state";
    ExpectScaled(Mixdown(("step" + std::to_string(n) + ".WAV").c_str()), plain_, step.heard);
  }
  EXPECT_STREQ(button->text, "Stereo Am");
  EXPECT_TRUE(Track(0)->si_MixChannel.mc_State & MIXCHANNEL_CHAIN);
}

TEST_F(PlugInMixerSoundTest, TheMastersSwitchFollowsItsFirstPlugInAndSwitchesIt) {
  SCtrl* button = FindMasterSCtrl(movie_, MIXID_MASTER_DIRX, 0);
  SCtrl* select = FindMasterSCtrl(movie_, MIXID_MASTERDIRXSEL, 0);
  ASSERT_TRUE(button && select);
  // Without a plug-in the switch stays off.
  Press(button, VK_LBUTTON);
  EXPECT_EQ(button->stateWord, 0);
  EXPECT_FALSE(GetMixMaster(movie_)->mm_Flags & MIX_MASTER_CHAIN);
  PressForMenu(select, VK_LBUTTON);
  Choose(stereo_);
  FilterGraph* chain = MasterPlugInChain(movie_, 0);
  ASSERT_TRUE(chain && chain->Count() == 1);
  chain->Node(0)->instance->SetControl(0, 0.5f);
  EXPECT_EQ(button->stateWord, 1);
  struct Step {
    int32_t shows;
    double heard;
  } steps[] = {{0, 1.0}, {1, 0.5}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.shows);
    Press(button, VK_LBUTTON);
    EXPECT_EQ(button->stateWord, step.shows);
    EXPECT_EQ((GetMixMaster(movie_)->mm_Flags & MIX_MASTER_CHAIN) != 0, step.shows == 1);
    EXPECT_EQ(chain->GetNodeMode(0) != kModeBypassed, step.shows == 1);
    ExpectScaled(Mixdown("master.WAV"), plain_, step.heard);
  }
}

TEST_F(PlugInMixerSoundTest, TheSelectButtonsOpenTheirMenusAtTheirPlugInButtons) {
  struct Case {
    const char* name;
    SCtrl* select;
    SCtrl* at;
  } cases[] = {
      {"track", FindStripSCtrl(movie_, Track(0), MIXID_DIRXSEL, 0), FindStripSCtrl(movie_, Track(0), MIXID_DIRX, 0)},
      {"master", FindMasterSCtrl(movie_, MIXID_MASTERDIRXSEL, 0), FindMasterSCtrl(movie_, MIXID_MASTER_DIRX, 0)},
      {"aux 1", FindMasterSCtrl(movie_, MIXID_MASTERAUXDIRXSEL, 0), FindMasterSCtrl(movie_, MIXID_MASTER_AUXDIRX, 0)},
      {"aux 2", FindMasterSCtrl(movie_, MIXID_MASTERAUXDIRXSEL, 1), FindMasterSCtrl(movie_, MIXID_MASTER_AUXDIRX, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.select && c.at);
    ASSERT_TRUE(c.select->state & SCST_VISIBLE);
    POINT corner{c.at->left, c.at->top};
    ClientToScreen(mixer_, &corner);
    for (int button : {VK_LBUTTON, VK_RBUTTON}) {
      const POINT menu = PressForMenu(c.select, button);
      EXPECT_NEAR(menu.x, corner.x, 1);
      EXPECT_EQ(menu.y, corner.y);
    }
  }
}

TEST_F(PlugInMixerSoundTest, AnAuxBusPlugInIsHeardWhileItsButtonIsOnAndTheSendsSwitchIt) {
  SCtrl* button = FindMasterSCtrl(movie_, MIXID_MASTER_AUXDIRX, 1);
  SCtrl* select = FindMasterSCtrl(movie_, MIXID_MASTERAUXDIRXSEL, 1);
  SCtrl* ret = FindMasterSCtrl(movie_, MIXID_MASTER_AUX, 1);
  ASSERT_TRUE(button && select && ret);
  MixerRefreshMaster(movie_);
  EXPECT_STREQ(button->text, "no effect");
  PressForMenu(select, VK_LBUTTON);
  Choose(stereo_);
  FilterGraph* chain = MasterPlugInChain(movie_, 2);
  ASSERT_TRUE(chain && chain->Count() == 1);
  chain->Node(0)->instance->SetControl(0, 1.0f);
  EXPECT_STREQ(button->text, "Stereo Ampl");
  // A send by an object's rubber band alone counts: moving the return
  // switches the bus on, and the bus is heard beside the dry track.
  RFXSetActive(object_, RFX_AUX2);
  Track(0)->si_AuxSend2 = 0;
  SetSCtrlValue(ret, 0.5, SCV_NOTIFY);
  EXPECT_EQ(button->stateWord, 1);
  EXPECT_NE(chain->GetNodeMode(0), kModeBypassed);
  EXPECT_TRUE(GetMixMaster(movie_)->mm_Flags & MIX_AUX2_RETURN);
  RFXSetPassive(object_, RFX_AUX2);
  Track(0)->si_AuxSend2 = 16384;
  const std::vector<int16_t> wet = Mixdown("wet.WAV");
  ExpectScaled(wet, plain_, 1.5);
  // Off, the bus's plug-in is bypassed and the bus is not heard.
  Press(button, VK_LBUTTON);
  EXPECT_EQ(button->stateWord, 0);
  EXPECT_EQ(chain->GetNodeMode(0), kModeBypassed);
  EXPECT_FALSE(GetMixMaster(movie_)->mm_Flags & MIX_AUX2_RETURN);
  EXPECT_EQ(Mixdown("dry.WAV"), plain_);
  // A right click switches it on again and edits it.
  Press(button, VK_RBUTTON);
  EXPECT_EQ(button->stateWord, 1);
  EXPECT_EQ(g_edited, 2);
  ExpectScaled(Mixdown("wet2.WAV"), plain_, 1.5);
  // A return of 0 switches the bus off although the track sends.
  SetSCtrlValue(ret, 0, SCV_NOTIFY);
  EXPECT_EQ(button->stateWord, 0);
  EXPECT_EQ(Mixdown("none.WAV"), plain_);
}

TEST_F(PlugInMixerTest, TheTracksSlotMenuPutsAPlugInInAndItsButtonMutesIt) {
  HWND mixer = OpenMixer();
  ASSERT_NE(mixer, nullptr);
  SCtrl* slot = FindStripSCtrl(movie_, Track(0), MIXID_DIRX, 0);
  SCtrl* select = FindStripSCtrl(movie_, Track(0), MIXID_DIRXSEL, 0);
  ASSERT_TRUE(slot && select);
  MixerRefreshMaster(movie_);
  EXPECT_STREQ(slot->text, "no effect");
  bool shown = false;
  JxOnMenuIdle([&](HWND) {
    if (shown) return;
    shown = JxTrackedMenu(mixer) != nullptr;
    JxInputKey(VK_ESCAPE, true);
    JxInputKey(VK_ESCAPE, false);
  });
  SetSCtrlValue(select, 1, SCV_NOTIFY);
  JxPumpMessages();
  EXPECT_TRUE(shown);
  FilterGraph** target = nullptr;
  GetPlugInMenuTarget(&target, nullptr, nullptr);
  EXPECT_EQ(target, TrackPlugInChainSlot(Track(0)));
  // The menu's choice as the mixer window gets it.
  ::SendMessage(mixer, WM_COMMAND, kMenuNoEffect + 1 + static_cast<UINT>(stereo_), 0);
  FilterGraph* chain = *TrackPlugInChainSlot(Track(0));
  ASSERT_NE(chain, nullptr);
  ASSERT_EQ(chain->Count(), 1);
  // The strip's button is narrow: nine characters of the name.
  EXPECT_STREQ(slot->text, "Stereo Am");
  EXPECT_EQ(slot->stateWord, 1);
  EXPECT_TRUE(Track(0)->si_MixChannel.mc_State & MIXCHANNEL_CHAIN);
  SetSCtrlValue(slot, 0, SCV_NOTIFY);
  EXPECT_EQ(chain->GetNodeMode(0), kModeBypassed);
  EXPECT_EQ(slot->stateWord, 0);
  ::SendMessage(mixer, WM_COMMAND, kMenuNoEffect, 0);
  EXPECT_EQ(*TrackPlugInChainSlot(Track(0)), nullptr);
  EXPECT_STREQ(slot->text, "no effect");
}

TEST_F(PlugInMixerTest, TheMastersSlotTakesAPlugInFromItsMenu) {
  HWND mixer = OpenMixer();
  ASSERT_NE(mixer, nullptr);
  SCtrl* select = FindMasterSCtrl(movie_, MIXID_MASTERDIRXSEL, 0);
  SCtrl* slot = FindMasterSCtrl(movie_, MIXID_MASTER_DIRX, 0);
  ASSERT_TRUE(slot && select);
  JxOnMenuIdle([&](HWND) {
    JxInputKey(VK_ESCAPE, true);
    JxInputKey(VK_ESCAPE, false);
  });
  SetSCtrlValue(select, 1, SCV_NOTIFY);
  JxPumpMessages();
  ::SendMessage(mixer, WM_COMMAND, kMenuNoEffect + 1 + static_cast<UINT>(stereo_), 0);
  ASSERT_NE(MasterPlugInChain(movie_, 0), nullptr);
  EXPECT_STREQ(MasterPlugInChain(movie_, 0)->Node(0)->name, "Stereo Amplifier");
  EXPECT_TRUE(GetMixMaster(movie_)->mm_Flags & MIX_MASTER_CHAIN);
  // The master's button is a small switch: on, with no name on it.
  EXPECT_STREQ(slot->text, "");
  EXPECT_EQ(slot->stateWord, 1);
}

TEST_F(MasterSlotsSkinTest, TheMastersSlotsTakeSwitchEditAndRemoveItsPlugInsAsTheMixdownHears) {
  SCtrl* places[2] = {FindMasterSCtrl(movie_, MIXID_MASTER_PLUGINSLOT, 0), FindMasterSCtrl(movie_, MIXID_MASTER_PLUGINSLOT, 1)};
  SCtrl* menus[2] = {FindMasterSCtrl(movie_, MIXID_MASTER_PLUGINSLOT_MENU, 0),
                     FindMasterSCtrl(movie_, MIXID_MASTER_PLUGINSLOT_MENU, 1)};
  for (SCtrl* c : {places[0], places[1], menus[0], menus[1]}) {
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->state & SCST_VISIBLE);
  }
  EXPECT_STREQ(places[0]->text, "");
  // Each slot's menu opens under the mouse and its choice fills that slot.
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(PressForMenu(menus[i], VK_LBUTTON).x, -1);
    Choose(stereo_);
    FilterGraph* chain = MasterPlugInChain(movie_, 0);
    ASSERT_TRUE(chain && chain->Count() == i + 1);
    chain->Node(i)->instance->SetControl(0, 0.5f);
    EXPECT_STREQ(places[i]->text, "Stereo Amplifier");
    EXPECT_EQ(places[i]->stateWord, 1);
  }
  EXPECT_TRUE(GetMixMaster(movie_)->mm_Flags & MIX_MASTER_CHAIN);
  ExpectScaled(Mixdown("two.WAV"), plain_, 0.25);
  FilterGraph* chain = MasterPlugInChain(movie_, 0);
  // A click bypasses the first, a right click switches it on and edits it.
  const int edited = g_edited;
  Press(places[0], VK_LBUTTON);
  EXPECT_EQ(chain->GetNodeMode(0), kModeBypassed);
  EXPECT_EQ(places[0]->stateWord, 0);
  EXPECT_EQ(places[1]->stateWord, 1);
  ExpectScaled(Mixdown("one.WAV"), plain_, 0.5);
  Press(places[0], VK_RBUTTON);
  EXPECT_NE(chain->GetNodeMode(0), kModeBypassed);
  EXPECT_EQ(places[0]->stateWord, 1);
  EXPECT_EQ(g_edited, edited + 1);
  ExpectScaled(Mixdown("both.WAV"), plain_, 0.25);
  // "no effect" from the first slot's menu takes its plug-in out: the second
  // moves up and its slot empties.
  PressForMenu(menus[0], VK_LBUTTON);
  ::SendMessage(mixer_, WM_COMMAND, kMenuNoEffect, 0);
  JxPumpMessages();
  chain = MasterPlugInChain(movie_, 0);
  ASSERT_TRUE(chain && chain->Count() == 1);
  EXPECT_STREQ(places[0]->text, "Stereo Amplifier");
  EXPECT_STREQ(places[1]->text, "");
  EXPECT_EQ(places[1]->stateWord, 0);
  ExpectScaled(Mixdown("left.WAV"), plain_, 0.5);
}

}  // namespace mixertest
