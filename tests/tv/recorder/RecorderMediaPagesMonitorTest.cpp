// What the media pages play shows through the recorder's preview monitor:
// its own video output mode, made in the media pages' kind, draws the
// playback movie's pictures into the monitor over the picture area, and the
// monitor goes when the page shows its list again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include <QImage>

#include "core/settings/ProgramSettings.h"
#include "formats/support/FfmpegTool.h"
#include "monitor/videomode/CJxVideoModeOwner.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "platform/ui/UiTest.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "support/Deadline.h"
#include "tv/recorder/RecorderExplorerServices.h"
#include "tv/recorder/RecorderFixture.h"
#include "tv/recorder/RecorderPreviewMonitor.h"

namespace {

using namespace recordertest;

// The explorer's list as the Videos page sees it: one video, the current
// item of the list it hands over.
struct OneVideoPanel : IRecorderExplorerPanel {
  static inline std::string video;
  HWND window = nullptr;
  ~OneVideoPanel() override {
    if (window && ::IsWindow(window)) ::DestroyWindow(window);
  }
  bool CreatePanel(HWND parent) override {
    window = ::CreateWindowEx(0, "Static", "", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
    return window != nullptr;
  }
  HWND GetPanelWindow() override { return window; }
  void SetThumbnailMode(bool) override {}
  void BrowseToPath(const std::string&) override {}
  std::string GetCurrentPath() override { return {}; }
  void SelectItemByPath(const std::string&) override {}
  std::string GetFocusedPath() override { return video; }
  bool CollectPlayList(std::vector<std::string>* paths, int32_t* index, int32_t* kind) override {
    if (!paths || !index || !kind) return false;
    *paths = {video};
    *index = 0;
    *kind = kMediaVideoFile;
    return true;
  }
  void SetDetailsColumns() override {}
  bool CanBrowseBack() override { return false; }
  bool CanBrowseForward() override { return false; }
  void BrowseBack() override {}
  void BrowseForward() override {}
  bool OnRemoteCode(int) override { return false; }
  int32_t NavigateNext(bool) override { return 0; }
  int32_t NavigatePrevious(bool) override { return 0; }
  // The explorer's kind of a video file that the playback movie plays.
  static constexpr int32_t kMediaVideoFile = 34;
};

class RecorderMediaPagesMonitor : public RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    saved_ = RecorderExplorerServiceSlot().Get();
    RecorderExplorerServiceSlot().Update([](RecorderExplorerServices& s) {
      s.createExplorerPanel = [](CRecorderExplorerHost*) -> IRecorderExplorerPanel* { return new OneVideoPanel; };
    });
    savedKind_ = ProgramSettings.VideoOptimizationModeMRC;
    savedStart_ = ProgramSettings.VidRecMCStartMode;
  }
  void TearDown() override {
    CloseVideoRecorderWindow();
    JxPumpMessages();
    RecorderExplorerServiceSlot().Update([&](RecorderExplorerServices& s) { s = saved_; });
    ProgramSettings.VideoOptimizationModeMRC = savedKind_;
    ProgramSettings.VidRecMCStartMode = savedStart_;
    OneVideoPanel::video.clear();
    RecorderTest::TearDown();
  }
  RecorderExplorerServices saved_;
  int32_t savedKind_ = 0;
  int32_t savedStart_ = 0;
};

// The mean difference per channel of a picture to the nearest of the
// decoded ones, over the middle of the picture (the recorder's text stands
// at its top and bottom).
double NearestPicture(const QImage& shown, const readerfix::DecodedPictures& pictures) {
  double nearest = std::numeric_limits<double>::max();
  if (shown.width() != pictures.width || shown.height() != pictures.height) return nearest;
  const QImage rgb = shown.convertToFormat(QImage::Format_RGB32);
  const int top = rgb.height() / 5, bottom = rgb.height() * 4 / 5;
  for (const std::vector<uint8_t>& picture : pictures.pictures) {
    double sum = 0, count = 0;
    for (int y = top; y < bottom; y += 2) {
      const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
      const uint8_t* p = picture.data() + static_cast<size_t>(y) * rgb.width() * 3;
      for (int x = 0; x < rgb.width(); ++x, p += 3) {
        sum += std::abs(qBlue(row[x]) - p[0]) + std::abs(qGreen(row[x]) - p[1]) + std::abs(qRed(row[x]) - p[2]);
        count += 3;
      }
    }
    nearest = std::min(nearest, sum / count);
  }
  return nearest;
}

TEST_F(RecorderMediaPagesMonitor, AVideoPlayedOnTheVideosPageShowsThroughTheMonitorsOwnMode) {
  OneVideoPanel::video = readerfix::FfmpegFixture(
      "media-monitor-video.mpg",
      {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25", "-t", "1", "-c:v", "mpeg1video", "-q:v", "2"});
  ASSERT_FALSE(OneVideoPanel::video.empty());
  // The media pages' kind: the standard mode, which every system has.
  ProgramSettings.VideoOptimizationModeMRC = VIDEOMODE_KIND_VFW;
  ProgramSettings.VidRecMCStartMode = 4;
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  OpenPageFolders(recorder);
  JxPumpMessages();
  ASSERT_TRUE(recorder->IsExplorerPanelShown());
  CRecorderPreviewMonitor* monitor = recorder->PreviewMonitor();
  ASSERT_NE(monitor, nullptr);
  EXPECT_FALSE(::IsWindowVisible(monitor->m_hWnd)) << "the list takes the picture area";

  ASSERT_EQ(1, recorder->PlayMediaItems());
  JxPumpMessages();
  ASSERT_EQ(RECSTATE_PLAYBACK, recorder->GetRecorderState());
  ASSERT_NE(recorder->PlaybackProject(), nullptr);
  EXPECT_FALSE(recorder->IsExplorerPanelShown()) << "the video takes the list's place";
  EXPECT_EQ(monitor->OwnModeSlot(), monitor->GetVideoModeSlot());
  readerfix::DecodedPictures pictures;
  double nearest = std::numeric_limits<double>::max();
  EXPECT_TRUE(jxtest::PollUntil([&] {
    ::RedrawWindow(recorder->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    JxPumpMessages();
    if (!recorder->IsPictureOnMonitor()) return false;
    const QImage shown = JxReadWindowPixels(monitor->m_hWnd, true);
    if (shown.isNull() || shown.width() < 16) return false;
    if (pictures.width != shown.width() || pictures.height != shown.height()) {
      pictures = readerfix::DecodedPictures{};
      EXPECT_TRUE(readerfix::FfmpegDecodePictures(OneVideoPanel::video, shown.width(), shown.height(), pictures));
    }
    nearest = NearestPicture(shown, pictures);
    return nearest < 12.0;
  })) << "on the monitor " << recorder->IsPictureOnMonitor() << ", nearest picture " << nearest;
  EXPECT_TRUE(::IsWindowVisible(monitor->m_hWnd));
  // The monitor stands over the picture's place, its mode the current one
  // and of the media pages' kind.
  RECT place{};
  ::GetWindowRect(monitor->m_hWnd, &place);
  POINT corner{place.left, place.top};
  ::ScreenToClient(recorder->m_hWnd, &corner);
  const RECT picture = recorder->GetPictureRect();
  EXPECT_EQ(picture.left, corner.x);
  EXPECT_EQ(picture.top, corner.y);
  EXPECT_EQ(picture.right - picture.left, place.right - place.left);
  IJxVideoMode* current = nullptr;
  ASSERT_GE(GetCurrentVideoMode(&current), 0);
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(monitor->PeekVideoMode(), current);
  VideoModeParams params{};
  params.cbSize = VIDEOMODE_PARAMS_SIZE;
  params.dwMask = VMP_KIND;
  EXPECT_GE(current->GetParams(&params), 0);
  EXPECT_EQ(VIDEOMODE_KIND_VFW, params.nKind);
  current->Release();

  // Back to the list: the picture area is the list's again.
  recorder->ShowExplorerPage("");
  JxPumpMessages();
  ::RedrawWindow(recorder->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  EXPECT_FALSE(recorder->IsPictureOnMonitor());
  EXPECT_FALSE(::IsWindowVisible(monitor->m_hWnd));
}

}  // namespace
