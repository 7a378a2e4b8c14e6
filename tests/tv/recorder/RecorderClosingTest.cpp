// A media page's playback that ends while the TV & Media Center closes leads
// to no next item: the window waits for its device after it stopped what
// played, and nothing may start playing in that wait.
#include <gtest/gtest.h>

#include "core/events/PlaybackEvent.h"
#include "core/settings/ProgramSettings.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "tv/recorder/MediaBottomBar.h"

#include "RecorderFixture.h"

namespace {

using namespace recordertest;

void Pump() {
  MSG m;
  for (int n = 0; n < 100000 && ::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
    ::TranslateMessage(&m);
    ::DispatchMessage(&m);
  }
}

// The bar's timers run on the window system's clock, moved by the test.
void Wait(uint32_t ms) {
  for (uint32_t step = 0; step < ms; step += 10) {
    JxAdvanceClock(10);
    Pump();
  }
}

class RecorderClosing : public RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    JxUseManualClock(true);
  }
  void TearDown() override {
    CloseVideoRecorderWindow();
    JxUseManualClock(false);
    RecorderTest::TearDown();
  }
};

TEST_F(RecorderClosing, APlaybackEndingAsTheWindowClosesStartsNoNextItem) {
  // The playback ends before the close begins (its next-item wait runs into
  // the close), or while the close stops it.
  for (const bool endsFirst : {true, false}) {
    SCOPED_TRACE(endsFirst);
    ProgramSettings.VidRecMCStartMode = 3;
    CRecorder* recorder = Open();
    ASSERT_NE(recorder, nullptr);
    Pump();
    OpenPageFolders(recorder);
    Pump();
    ASSERT_NE(recorder->MediaBar(), nullptr);
    recorder->SetMediaList(kMediaPicture, true);
    if (endsFirst) events::OnPlaybackEvent().Publish(PlaybackEvent{nullptr, 6});
    ASSERT_TRUE(recorder->CloseRecorder());
    if (!endsFirst) events::OnPlaybackEvent().Publish(PlaybackEvent{nullptr, 6});
    // Longer than the bar's wait before the next item.
    Wait(kNextItemMillis + 100);
    EXPECT_EQ(kMediaPicture, recorder->MediaItemKind()) << "the page went on to its next step";
    CloseVideoRecorderWindow();
    Pump();
  }
}

}  // namespace
