// A movie of tracks with the mixer's window system ready headless: the
// mixer started, its window opened for the movie and driven by input as a
// person gives it, on the window system's manual clock.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "audio/MovieFixture.h"
#include "audio/mixer/MixerProject.h"
#include "audio/mixer/MixerSkin.h"
#include "audio/mixer/MixerWindow.h"
#include "core/settings/ProgramSettings.h"
#include "platform/gdi/GdiSurface.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

namespace mixertest {

class MixerWindowTest : public audiotest::MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    GdiEnsureGuiApplication();
    JxUsePresenter(JxPresenterKind::Null);
    JxUseManualClock(true);
    JxSetScreens({RECT{0, 0, 1600, 1000}});
    for (int32_t& v : ProgramSettings.SmallMixerWindow) v = -1;
    ASSERT_EQ(MixerInit(), 1);
  }
  void TearDown() override {
    for (int vk : {VK_SHIFT, VK_CONTROL})
      if (GetAsyncKeyState(vk) < 0) JxInputKey(vk, false);
    JxInputMouseMove(POINT{1, 1});
    JxPumpMessages();
    for (ProjektInfo* other : others_) MixerFreePanel(other, true);
    MixerShutdown();
    JxDestroyThreadWindows();
    JxUseManualClock(false);
    JxSetScreens({});
    InitMixerLayoutDefaults(-1);
    for (int32_t& v : ProgramSettings.SmallMixerWindow) v = -1;
    for (ProjektInfo* other : others_) {
      FreeProjectMixer(other);
      audiotest::DeleteProjektAndTexts(other);
    }
    MovieTest::TearDown();
  }

  // A second movie of `tracks` tracks, freed by the fixture.
  ProjektInfo* OtherMovie(int32_t tracks) {
    ProjektInfo* keep = movie_;
    movie_ = nullptr;
    ProjektInfo* other = NewMovie(tracks, 48000);
    movie_ = keep;
    if (other) others_.push_back(other);
    return other;
  }

  HWND OpenMixer() {
    if (MixerToggleWindow(movie_) == 0) return nullptr;
    JxPumpMessages();
    return GetMixerWindow(nullptr);
  }

  SCtrlPanel* Panel() { return GetProjectMixerPanel(movie_, 1); }

  POINT ScreenOf(SCtrl* c, int dx = 4, int dy = 4) {
    POINT at{c->left + dx, c->top + dy};
    ClientToScreen(GetMixerWindow(nullptr), &at);
    return at;
  }
  void Click(SCtrl* c) {
    POINT at = ScreenOf(c);
    JxInputMouseMove(at);
    JxInputMouseButton(at, VK_LBUTTON, true);
    JxInputMouseButton(at, VK_LBUTTON, false);
    JxPumpMessages();
  }
  // A click apart from any earlier one, so that no double click is made.
  void Apart() {
    JxAdvanceClock(GetDoubleClickTime() + 100);
    JxPumpMessages();
  }
  SIZE Client() {
    RECT r;
    GetClientRect(GetMixerWindow(nullptr), &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
  }

  std::vector<ProjektInfo*> others_;
};

}  // namespace mixertest
