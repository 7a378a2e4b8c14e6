// The mixer's plug-in slot of a track and of the master: the menu button
// opens the slot's plug-in menu, its choice puts the plug-in in, the slot
// button shows its name and mutes it.
#include <gtest/gtest.h>

#include <string>

#include "PlugInTestSupport.h"
#include "audio/mixer/MixerWindowFixture.h"
#include "audio/mixer/SCtrl.h"
#include "audiofx/dxplugins/PlugInCatalogue.h"
#include "audiofx/dxplugins/PlugInChain.h"
#include "audiofx/dxplugins/PlugInLog.h"
#include "audiofx/dxplugins/PlugInSlots.h"
#include "audiofx/dxplugins/PlugInWindowHooks.h"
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

}  // namespace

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
  EXPECT_STREQ(slot->text, "Stereo Amplifier");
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
  EXPECT_TRUE(GetMixMaster(movie_)->mm_Flags & MIX_MASTER_CHAIN);
  EXPECT_STREQ(slot->text, "Stereo Amplifier");
  EXPECT_EQ(slot->stateWord, 1);
}

}  // namespace mixertest
