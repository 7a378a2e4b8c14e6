// A video opened on the Videos page with the smart preview chosen in the
// media settings plays in the preview player, not as the recorder's own
// playback movie: its pictures come from the engine's playback into the
// current video mode, which is the recorder's preview monitor's. The
// monitor stands over the picture area while it plays and goes when the
// page shows its list again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <QImage>

#include "app/services/InstallServices.h"
#include "audio/preview/PreviewStates.h"
#include "audio/preview/SmartPreviewObject.h"
#include "audio/playback/PlaybackClock.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"
#include "core/settings/ProgramSettings.h"
#include "explorer/entry/ExplorerEntry.h"
#include "explorer/settings/ExplorerSettings.h"
#include "explorer/vcr/ExplorerConfigEasyVCR.h"
#include "formats/support/FfmpegTool.h"
#include "gui/layout/RemoteControlConsumer.h"
#include "model/services/NewMovies.h"
#include "monitor/videomode/CJxVideoModeOwner.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "project/wave/WaveChunks.h"
#include "support/Deadline.h"
#include "tv/recorder/RecorderFixture.h"
#include "tv/recorder/RecorderPreviewMonitor.h"

namespace {

namespace fs = std::filesystem;
using namespace recordertest;

void Pump() {
  MSG m;
  for (int n = 0; n < 100000 && ::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
    bool taken = false;
    for (HWND h = m.hwnd; h && !taken; h = ::GetParent(h))
      if (CWnd* w = CWnd::FromHandlePermanent(h)) taken = w->PreTranslateMessage(&m) != FALSE;
    if (taken) continue;
    ::TranslateMessage(&m);
    ::DispatchMessage(&m);
  }
}

// The mean difference per channel of a picture to the nearest of the
// decoded ones, over the middle of the picture (the recorder's text stands
// at its top and bottom), and that picture's number.
double NearestPicture(const QImage& shown, const readerfix::DecodedPictures& pictures, size_t* which) {
  double nearest = std::numeric_limits<double>::max();
  if (shown.width() != pictures.width || shown.height() != pictures.height) return nearest;
  const QImage rgb = shown.convertToFormat(QImage::Format_RGB32);
  const int top = rgb.height() / 5, bottom = rgb.height() * 4 / 5;
  for (size_t i = 0; i < pictures.pictures.size(); ++i) {
    const std::vector<uint8_t>& picture = pictures.pictures[i];
    double sum = 0, count = 0;
    for (int y = top; y < bottom; y += 4) {
      const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
      const uint8_t* p = picture.data() + static_cast<size_t>(y) * rgb.width() * 3;
      for (int x = 0; x < rgb.width(); x += 4, p += 12) {
        sum += std::abs(qBlue(row[x]) - p[0]) + std::abs(qGreen(row[x]) - p[1]) + std::abs(qRed(row[x]) - p[2]);
        count += 3;
      }
    }
    if (sum / count < nearest) {
      nearest = sum / count;
      *which = i;
    }
  }
  return nearest;
}

class RecorderSmartPreviewMonitor : public RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    saved_ = ProgramSettings;
    InitExplorerSettings();
    InstallExplorerServices();
    InstallServices(kPlaybackServices);
    InstallWaveChunkServices();
  }
  void TearDown() override {
    CloseVideoRecorderWindow();
    Pump();
    HandlePreviewRequest(PREVIEW_REQUEST_STOP, nullptr);
    // The preview lets go of the movie it loaded while that movie still
    // exists: the fixture frees every movie after this, and a pointer kept
    // past that names whatever movie the next test makes at its address.
    DeleteSmartPreviewObject();
    ProgramSettings = saved_;
    InitExplorerSettings();
    RecorderTest::TearDown();
  }
  ProgramSettingsRecord saved_;
};

TEST_F(RecorderSmartPreviewMonitor, AVideoThePreviewPlaysShowsThroughTheMonitorsOwnMode) {
  fs::create_directories(Path("videos"));
  const std::string fixture = readerfix::FfmpegFixture(
      "smart-monitor-video-10s.mpg", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25", "-f", "lavfi", "-i",
                                  "sine=frequency=440", "-t", "10", "-c:v", "mpeg1video", "-q:v", "2", "-c:a", "mp2",
                                  "-shortest"});
  ASSERT_FALSE(fixture.empty());
  const std::string video = Path("videos") + "/a.mpg";
  fs::copy_file(fixture, video, fs::copy_options::overwrite_existing);
  ProgramSettings.VidRecVideosUseSmartPreview = 1;
  // The media pages' kind: the standard mode, which every system has.
  ProgramSettings.VideoOptimizationModeMRC = VIDEOMODE_KIND_VFW;
  ProgramSettings.VidRecMCStartMode = 4;
  std::snprintf(ProgramSettings.VidRecMCLastVideoPath, MAX_PATH, "%s", Path("videos").c_str());
  // The preview lays the video into the movie being edited.
  active_ = CreateNewProjekt(nullptr, 4);
  ASSERT_NE(active_, nullptr);
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  Pump();
  OpenPageFolders(recorder);
  Pump();
  auto* explorer = dynamic_cast<CExplorerConfigEasyVCR*>(recorder->ExplorerPanel());
  ASSERT_NE(explorer, nullptr);
  CRecorderPreviewMonitor* monitor = recorder->PreviewMonitor();
  ASSERT_NE(monitor, nullptr);
  EXPECT_FALSE(::IsWindowVisible(monitor->m_hWnd)) << "the list takes the picture area";

  explorer->SelectItemByPath(video);
  ::SetFocus(explorer->GetPanelWindow());
  recorder->OnRemoteCommand(kRemoteOk, 0);
  recorder->OnRemoteCommand(kRemoteOk, -1);
  Pump();
  ASSERT_EQ(video, GetCurrentPreviewFile()) << "the preview plays it";
  ASSERT_EQ(RECSTATE_PLAYBACK, recorder->GetRecorderState());
  EXPECT_EQ(recorder->PlaybackProject(), nullptr) << "not the playback movie";
  EXPECT_FALSE(recorder->IsExplorerPanelShown()) << "the video takes the list's place";
  EXPECT_EQ(monitor->OwnModeSlot(), monitor->GetVideoModeSlot());

  // The monitor's pixels, brought to the clip's size, against ffmpeg's
  // decode of the clip: a picture of it shows, and then a later one as the
  // preview plays on.
  readerfix::DecodedPictures pictures;
  ASSERT_TRUE(readerfix::FfmpegDecodePictures(video, 320, 240, pictures));
  double nearest = std::numeric_limits<double>::max();
  size_t first = 0, now = 0;
  auto shows = [&](size_t* which) {
    // The main frame's timer hands the played positions on, as in the
    // program.
    if (PlaybackIsPlaying) DeliverPlaybackEvents(&PlayUnits[0], true);
    ::RedrawWindow(recorder->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    if (!recorder->IsPictureOnMonitor() || !::IsWindowVisible(monitor->m_hWnd)) return false;
    const QImage shown = JxReadWindowPixels(monitor->m_hWnd, true);
    if (shown.isNull() || shown.width() < 16) return false;
    nearest = NearestPicture(shown.scaled(320, 240, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), pictures, which);
    return nearest < 12.0;
  };
  EXPECT_TRUE(jxtest::PollUntil([&] { return shows(&first); }))
      << "on the monitor " << recorder->IsPictureOnMonitor() << ", visible " << ::IsWindowVisible(monitor->m_hWnd)
      << ", nearest picture " << nearest;
  // A later picture shows while the preview plays on; where its playback
  // itself stands still (a slow, checked run), the picture stays with it.
  const int32_t playedAtFirst = GetPlayPosition(active_);
  if (!jxtest::PollUntil([&] { return shows(&now) && now > first; }))
    EXPECT_LE(GetPlayPosition(active_), playedAtFirst)
        << "played on to " << GetPlayPosition(active_) << ", picture " << first << " stays, nearest " << nearest
        << " at " << now;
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
  HandlePreviewRequest(PREVIEW_REQUEST_STOP, nullptr);
  recorder->ShowExplorerPage("");
  Pump();
  ::RedrawWindow(recorder->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  EXPECT_FALSE(recorder->IsPictureOnMonitor());
  EXPECT_FALSE(::IsWindowVisible(monitor->m_hWnd));
}

}  // namespace
