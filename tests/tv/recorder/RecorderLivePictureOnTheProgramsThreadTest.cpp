// The TV & Media Center shows the card's live picture as the program runs
// it: the program's own thread is in the apartment model, the card's preview
// is made on the window's device thread, and nothing but the window's own
// messages makes it paint. Each frame the preview hands over is painted, and
// the picture goes on moving.
#include <gtest/gtest.h>

#include <algorithm>

#include <QImage>

#include "RecorderFixture.h"
#include "capture/captureengine/CaptureEngine.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "core/settings/ProgramProfile.h"
#include "monitor/videomode/JxVideoRendererFilter.h"
#include "platform/com/ComRuntime.h"
#include "platform/ui/UiTest.h"
#include "support/Deadline.h"
#include "tv/recorder/EngineRecorderCapture.h"
#include "tv/recorder/SimulatedTvCard.h"

namespace {

class RecorderLiveOnTheProgramsThread : public recordertest::RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    card_.SetUp();
    // A station on the card's first channel, where the window starts.
    card_.DescribeCard("Channel2=signal\n");
    JxRegisterVideoRendererClasses();
    CDirectShowController::DeleteCaptureRegistryKey();
    WriteProgramIniString(kCaptureEngineSection, nullptr, nullptr);
    InstallEngineRecorderCapture();
  }
  void TearDown() override {
    RecorderTest::TearDown();
    CDirectShowController::DeleteCaptureRegistryKey();
    WriteProgramIniString(kCaptureEngineSection, nullptr, nullptr);
    card_.TearDown();
  }
  recordertest::SimulatedTvCard card_;
};

// Pixels of the card's test picture: its colours, not black, grey or the
// window's text.
int ColouredPixels(const QImage& image, const RECT& r) {
  int count = 0;
  for (int y = std::max(0, static_cast<int>(r.top)); y < std::min(image.height(), static_cast<int>(r.bottom)); ++y)
    for (int x = std::max(0, static_cast<int>(r.left)); x < std::min(image.width(), static_cast<int>(r.right)); ++x) {
      const QRgb c = image.pixel(x, y);
      const int high = std::max({qRed(c), qGreen(c), qBlue(c)});
      const int low = std::min({qRed(c), qGreen(c), qBlue(c)});
      if (high - low > 40) ++count;
    }
  return count;
}

TEST_F(RecorderLiveOnTheProgramsThread, TheCardsPictureShowsAndMovesWithOnlyTheWindowsOwnMessages) {
  // The simulated devices' set-up makes this thread multithreaded; the
  // program's start-up makes it apartment-threaded instead.
  CoUninitialize();
  ASSERT_EQ(S_OK, CoInitialize(nullptr));
  CRecorder* recorder = Open();
  EXPECT_NE(recorder, nullptr);
  if (recorder && recorder->Capture()) {
    EXPECT_EQ(RECSTATE_ANALOG_LIVE, recorder->GetRecorderState());
    EXPECT_TRUE(recorder->Capture()->IsPreviewing());
    // The picture's place is taken each time: the window lays itself out
    // as it settles.
    const auto shown = [&] {
      const RECT picture = recorder->GetPictureRect();
      const QImage window = JxReadWindowPixels(recorder->m_hWnd, true);
      return window.copy(picture.left, picture.top, picture.right - picture.left, picture.bottom - picture.top);
    };
    const auto colouredPixels = [](const QImage& image) {
      return ColouredPixels(image, RECT{0, 0, image.width(), image.height()});
    };
    QImage first;
    int coloured = 0;
    EXPECT_TRUE(jxtest::PollUntil([&] {
      JxPumpMessages();
      first = shown();
      coloured = colouredPixels(first);
      return !first.isNull() && coloured > first.width() * first.height() / 4;
    })) << "the window shows no picture of the card: " << coloured << " coloured pixels";
    // The card's test pictures differ from frame to frame.
    EXPECT_TRUE(jxtest::PollUntil([&] {
      JxPumpMessages();
      const QImage now = shown();
      return !now.isNull() && colouredPixels(now) > now.width() * now.height() / 4 && now != first;
    })) << "the picture stands still";
    CloseVideoRecorderWindow();
  }
  CoUninitialize();
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
}

}  // namespace
