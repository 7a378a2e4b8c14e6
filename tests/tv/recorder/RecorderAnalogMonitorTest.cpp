// The analog card's live picture in the TV & Media Center goes through the
// capture controller's renderer, which draws into the recorder's preview
// monitor: the monitor's own pixels are the card's pictures. Across a
// recording, a media page and a timeshift the renderer follows the device's
// graphs: each new one draws into the monitor, an old one never again, and
// none draws there while the monitor shows a mode of its own. While the
// programme guide's overview shows, the card's preview graph rests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

#include <QImage>

#include "RecorderFixture.h"
#include "capture/captureengine/CaptureEngine.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "core/settings/ProgramProfile.h"
#include "formats/support/FfmpegTool.h"
#include "monitor/videomode/JxVideoRendererFilter.h"
#include "platform/com/ComPtr.h"
#include "platform/media/dshow/DShow.h"
#include "platform/ui/UiTest.h"
#include "support/Deadline.h"
#include "tv/epg/ExtRecCtrl.h"
#include "tv/recorder/EngineRecorderCapture.h"
#include "tv/recorder/RecorderBottomBar.h"
#include "tv/recorder/RecorderPreviewMonitor.h"
#include "tv/recorder/SimulatedTvCard.h"

namespace {

class RecorderAnalogMonitor : public recordertest::RecorderTest {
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

  // The window that the controller's current renderer draws into (null
  // without a renderer).
  static HWND RendererOwner(CRecorder* recorder) {
    IRecorderCapture* device = recorder->Capture();
    IJxVideoMode** holder = device ? device->VideoModeHolder() : nullptr;
    JxComPtr<IVideoWindow> video;
    video.Attach(CaptureModeVideoWindow(holder ? *holder : nullptr));
    OAHWND owner = 0;
    if (!video || FAILED(video->get_Owner(&owner))) return nullptr;
    return reinterpret_cast<HWND>(owner);
  }

  // The card's ten pictures as ffmpeg turns them into RGB at the monitor's
  // size; the mean difference per channel of the monitor's own pixels to
  // the nearest of them, and to a black picture, over the middle of the
  // picture (the recorder's text stands at its top and bottom).
  struct Match {
    double nearest = std::numeric_limits<double>::max();
    double black = 0;
  };
  Match MonitorAgainstCard(HWND monitor) {
    const QImage shown = JxReadWindowPixels(monitor, true);
    Match match;
    if (shown.isNull() || shown.width() < 16 || shown.height() < 16) return match;
    if (pictures_.width != shown.width() || pictures_.height != shown.height()) {
      const std::string yuv = readerfix::FfmpegFixture(
          "card720.yuv", {"-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25", "-frames:v", "10", "-f", "rawvideo",
                          "-pix_fmt", "yuyv422"});
      const std::string video = readerfix::FfmpegFixture(
          "card720-frames.mkv",
          {"-f", "rawvideo", "-pix_fmt", "yuyv422", "-s", "720x576", "-r", "25", "-i", yuv, "-c:v", "ffv1"});
      pictures_ = readerfix::DecodedPictures{};
      EXPECT_TRUE(readerfix::FfmpegDecodePictures(video, shown.width(), shown.height(), pictures_));
      EXPECT_EQ(10u, pictures_.pictures.size());
    }
    const QImage rgb = shown.convertToFormat(QImage::Format_RGB32);
    const int top = rgb.height() / 5, bottom = rgb.height() * 4 / 5;
    double count = 0;
    std::vector<double> sums(pictures_.pictures.size(), 0.0);
    double black = 0;
    for (int y = top; y < bottom; y += 2) {
      const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
      for (int x = 0; x < rgb.width(); ++x) {
        const int c[3] = {qBlue(row[x]), qGreen(row[x]), qRed(row[x])};
        const size_t at = (static_cast<size_t>(y) * rgb.width() + x) * 3;
        for (size_t i = 0; i < pictures_.pictures.size(); ++i) {
          const uint8_t* p = pictures_.pictures[i].data() + at;
          sums[i] += std::abs(c[0] - p[0]) + std::abs(c[1] - p[1]) + std::abs(c[2] - p[2]);
        }
        black += c[0] + c[1] + c[2];
        count += 3;
      }
    }
    for (double sum : sums) match.nearest = std::min(match.nearest, sum / count);
    match.black = black / count;
    return match;
  }

  // The monitor shows the card's picture, drawn by the controller's
  // renderer into it.
  ::testing::AssertionResult ShowsTheCardOnTheMonitor(CRecorder* recorder) {
    CRecorderPreviewMonitor* monitor = recorder->PreviewMonitor();
    if (!monitor || !monitor->m_hWnd) return ::testing::AssertionFailure() << "no monitor";
    Match match;
    const bool shown = jxtest::PollUntil([&] {
      JxPumpMessages();
      if (!::IsWindowVisible(monitor->m_hWnd) || RendererOwner(recorder) != monitor->m_hWnd) return false;
      match = MonitorAgainstCard(monitor->m_hWnd);
      return match.nearest < 6.0 && match.black > 10 * match.nearest;
    });
    if (shown && recorder->IsPictureOnMonitor()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "visible " << ::IsWindowVisible(monitor->m_hWnd) << ", renderer in "
                                         << RendererOwner(recorder) << " (monitor " << monitor->m_hWnd
                                         << "), nearest picture " << match.nearest << ", black " << match.black;
  }

  recordertest::SimulatedTvCard card_;
  readerfix::DecodedPictures pictures_;
};

TEST_F(RecorderAnalogMonitor, TheControllersRendererDrawsTheCardsPicturesIntoTheMonitor) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_NE(recorder->Capture(), nullptr);
  ASSERT_EQ(RECSTATE_ANALOG_LIVE, recorder->GetRecorderState());
  CRecorderPreviewMonitor* monitor = recorder->PreviewMonitor();
  ASSERT_NE(monitor, nullptr);
  EXPECT_EQ(monitor->CaptureModeSlot(), monitor->GetVideoModeSlot());
  EXPECT_TRUE(ShowsTheCardOnTheMonitor(recorder));
  // The monitor stands over the picture's place.
  RECT place{};
  ::GetWindowRect(monitor->m_hWnd, &place);
  POINT corner{place.left, place.top};
  ::ScreenToClient(recorder->m_hWnd, &corner);
  const RECT picture = recorder->GetPictureRect();
  EXPECT_EQ(picture.left, corner.x);
  EXPECT_EQ(picture.top, corner.y);
  EXPECT_EQ(picture.right - picture.left, place.right - place.left);
  // The picture moves with the card's frames, each drawn by the renderer.
  const QImage first = JxReadWindowPixels(monitor->m_hWnd, true);
  EXPECT_TRUE(jxtest::PollUntil([&] {
    JxPumpMessages();
    return JxReadWindowPixels(monitor->m_hWnd, true) != first;
  })) << "the picture stands still";
}

// The state changes: a recording and back, a media page and back, a
// timeshift and back. Every graph the device builds draws into the monitor
// in states 1 and 3 through a renderer of its own (the card's record graph
// has one beside its writer); a renderer that went with
// its graph is out of the monitor, and none is in it in states 2 and 4.
TEST_F(RecorderAnalogMonitor, TheRendererFollowsTheDevicesGraphsThroughEachStateChange) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_NE(recorder->Capture(), nullptr);
  CRecorderPreviewMonitor* monitor = recorder->PreviewMonitor();
  ASSERT_NE(monitor, nullptr);
  ASSERT_TRUE(ShowsTheCardOnTheMonitor(recorder));
  JxComPtr<IVideoWindow> firstRenderer;
  firstRenderer.Attach(CaptureModeVideoWindow(*recorder->Capture()->VideoModeHolder()));
  ASSERT_TRUE(firstRenderer);
  const auto ownerOf = [](IVideoWindow* video) {
    OAHWND owner = 0;
    if (video) video->get_Owner(&owner);
    return reinterpret_cast<HWND>(owner);
  };

  // 1 -> 3 -> 1.
  Click(ID_RECORDER_RECORD);
  ASSERT_EQ(RECSTATE_ANALOG_RECORD, recorder->GetRecorderState());
  EXPECT_NE(monitor->m_hWnd, ownerOf(firstRenderer.Get())) << "the preview's renderer went with its graph";
  EXPECT_EQ(monitor->CaptureModeSlot(), monitor->GetVideoModeSlot());
  EXPECT_TRUE(ShowsTheCardOnTheMonitor(recorder)) << "the record graph's renderer";
  EXPECT_TRUE(jxtest::PollUntil([&] { return recorder->RecordedSeconds() >= 1.0; }));
  Click(ID_RECORDER_RECORD);
  ASSERT_EQ(RECSTATE_ANALOG_LIVE, recorder->GetRecorderState());
  EXPECT_TRUE(ShowsTheCardOnTheMonitor(recorder)) << "live again after the recording";

  // 1 -> 2 -> 1: the Photos page plays back.
  JxComPtr<IVideoWindow> live;
  live.Attach(CaptureModeVideoWindow(*recorder->Capture()->VideoModeHolder()));
  ::SendMessage(recorder->m_hWnd, WM_RECORDER_SWITCH_PAGE, kPagePhotos, 0);
  JxPumpMessages();
  ASSERT_EQ(RECSTATE_PLAYBACK, recorder->GetRecorderState());
  EXPECT_EQ(monitor->OwnModeSlot(), monitor->GetVideoModeSlot());
  EXPECT_NE(monitor->m_hWnd, ownerOf(live.Get()));
  EXPECT_NE(monitor->m_hWnd, RendererOwner(recorder));
  ::SendMessage(recorder->m_hWnd, WM_RECORDER_SWITCH_PAGE, kPageTv, 0);
  JxPumpMessages();
  ASSERT_EQ(RECSTATE_ANALOG_LIVE, recorder->GetRecorderState());
  EXPECT_TRUE(ShowsTheCardOnTheMonitor(recorder)) << "live again after the media page";

  // 1 -> 4 -> 1.
  live.Attach(CaptureModeVideoWindow(*recorder->Capture()->VideoModeHolder()));
  Click(ID_RECORDER_TIMESHIFT);
  ASSERT_EQ(RECSTATE_TIMESHIFT, recorder->GetRecorderState());
  EXPECT_EQ(monitor->OwnModeSlot(), monitor->GetVideoModeSlot());
  EXPECT_NE(monitor->m_hWnd, ownerOf(live.Get()));
  EXPECT_NE(monitor->m_hWnd, RendererOwner(recorder));
  Click(ID_RECORDER_TIMESHIFT);
  ASSERT_EQ(RECSTATE_ANALOG_LIVE, recorder->GetRecorderState());
  EXPECT_TRUE(ShowsTheCardOnTheMonitor(recorder)) << "live again after the timeshift";
  CloseVideoRecorderWindow();
  EXPECT_EQ(nullptr, ownerOf(live.Get()));
}

// The guide as the bar opens it over the card: its overview notes whether
// the card still previews and whether a renderer still draws in the
// monitor while it shows.
class RestingOverview : public CExtRecCtrl {
 public:
  using CExtRecCtrl::CExtRecCtrl;
  DWORD ShowGuideOverview(CWnd*) override {
    ++shown;
    CRecorder* recorder = GetRecorderWindow();
    IRecorderCapture* capture = recorder ? recorder->Capture() : nullptr;
    previewingInside = capture && capture->IsPreviewing();
    readyInside = capture && capture->IsDeviceReady();
    IJxVideoMode** holder = capture ? capture->VideoModeHolder() : nullptr;
    rendererInside = holder && *holder;
    return 0;
  }
  int shown = 0;
  bool previewingInside = true, readyInside = false, rendererInside = true;
};

// The bar's guide button over the live card: the card's preview graph and
// its renderer go while the overview shows, the device stays open, and the
// card's picture is back in the monitor afterwards.
TEST_F(RecorderAnalogMonitor, TheCardsPreviewRestsWhileTheGuidesOverviewShows) {
  RestingOverview guide(Path("JX_RecEventList-resting.log"));
  CExtRecCtrl* previous = SetRecorderGuide(&guide);
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_NE(recorder->Capture(), nullptr);
  ASSERT_EQ(RECSTATE_ANALOG_LIVE, recorder->GetRecorderState());
  ASSERT_TRUE(ShowsTheCardOnTheMonitor(recorder));
  Click(IDC_BAR_GUIDE);
  EXPECT_TRUE(jxtest::PollUntil([&] {
    JxPumpMessages();
    return guide.shown == 1;
  }));
  EXPECT_FALSE(guide.previewingInside);
  EXPECT_TRUE(guide.readyInside);
  EXPECT_FALSE(guide.rendererInside);
  EXPECT_EQ(RECSTATE_ANALOG_LIVE, recorder->GetRecorderState());
  EXPECT_TRUE(jxtest::PollUntil([&] {
    JxPumpMessages();
    return recorder->Capture()->IsPreviewing();
  }));
  EXPECT_TRUE(ShowsTheCardOnTheMonitor(recorder)) << "the card's picture after the overview";
  CloseVideoRecorderWindow();
  JxPumpMessages();
  SetRecorderGuide(previous);
}

}  // namespace
