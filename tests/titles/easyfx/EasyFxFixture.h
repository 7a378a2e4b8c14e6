// The easy effects editor over a video object of a generated movie: the
// movie is the active one and the object its current one, the window clock
// is manual so that the editor's 50 ms poll runs when a test advances it.
#pragma once

#include <gtest/gtest.h>

#include "../dialogs/TitleDialogFixture.h"
#include "core/text/TimeFormat.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "titles/easyfx/EasyFxDialog.h"
#include "titles/easyfx/ShapedSelectors.h"
#include "video/geometry/AspectRatio.h"

class EasyFxTest : public TitleDialogTest {
 protected:
  void SetUp() override {
    TitleDialogTest::SetUp();
    JxUseManualClock(true);
    CEasyFxDialog::ForgetRememberedPage();
    savedShell_ = ShellServiceSlot().Update([](ShellServices& s) {
      s.getActiveProjekt = [] { return active_; };
      s.getCurrentObject = [] { return active_ ? GetCurrentFlaggedObject(active_, nullptr) : nullptr; };
    });
    movie_ = NewMovie(Tracks());
    movie_->pi_Periods = kRate;
    movie_->pi_Res[0] = 64;
    movie_->pi_Res[1] = 48;
    movie_->pi_AspectRatio = 4.0 / 3.0;
    media_ = FlatMedia(40, 160, 220, 64, 48);
    video_ = AddVideo(Track(movie_, 0), 0, Samples(3.0), media_);
    SetCurrentObject(movie_, video_, false);
    movie_->pi_Size = Samples(20.0);
    // The play cursor the editor keeps in its object.
    SetCursorEntry(movie_, "START", MARKER_START, 0);
    active_ = movie_;
  }
  void TearDown() override {
    easyfx::CloseEasyFxDialog();
    JxPumpMessages();
    active_ = nullptr;
    ShellServiceSlot().Exchange(savedShell_);
    CEasyFxDialog::ForgetRememberedPage();
    ForgetEasyHorizonLines();
    JxUseManualClock(false);
    TitleDialogTest::TearDown();
  }
  // The movie's track count.
  virtual int32_t Tracks() const { return 2; }
  int32_t Samples(double seconds) const {
    const ProjectTimeInfo time = GetProjektTimeInfo(movie_);
    return static_cast<int32_t>(ProjectMsToSamples(&time, seconds * 1000.0) + 0.5);
  }
  CEasyFxDialog* Open(int page = -1) {
    EXPECT_TRUE(easyfx::OpenEasyFxDialog(nullptr, page));
    JxPumpMessages();
    return CEasyFxDialog::Current();
  }
  static void Tick(int times = 1) {
    for (int i = 0; i < times; ++i) {
      JxAdvanceClock(50);
      JxPumpMessages();
    }
  }
  static constexpr int32_t kRate = 48000;
  static inline ProjektInfo* active_ = nullptr;
  ShellServices savedShell_;
  ProjektInfo* movie_ = nullptr;
  ProjektInfo* media_ = nullptr;
  PlayListEntry* video_ = nullptr;
};
