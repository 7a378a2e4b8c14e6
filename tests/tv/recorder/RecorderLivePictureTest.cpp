// The receiver's live picture through the video engine: once the ring buffer
// holds enough, the TV & Media Center opens its live movie on the
// placeholder, whose reader plays the ring buffer; the window shows the
// live movie's pictures, the ones transmitted, and a timeshift pauses and
// goes on over them.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "RecorderFixture.h"
#include "formats/support/FfmpegTool.h"
#include "formats/video/StreamBufferRead.h"
#include "formats/video/VideoStream.h"
#include "model/records/Lookups.h"
#include "model/records/PlaybackServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Markers.h"
#include "platform/ui/UiTest.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "monitor/videomode/CJxVideoModeOwner.h"
#include "tv/recorder/RecorderLiveBuffer.h"
#include "tv/recorder/RecorderPreviewMonitor.h"

namespace {

using namespace recordertest;

struct FakePlayback {
  static inline bool playing = false;
  static inline int32_t position = 0;
  static PlaybackServices Set() {
    PlaybackServices services;
    services.isPlaying = [](ProjektInfo*) { return playing; };
    services.getPlayPosition = [] { return position; };
    return services;
  }
};

// How far the window's picture area is from a 160 x 120 picture (B, G, R
// rows) stretched over it: the mean difference of a channel, on a grid.
double Distance(const QImage& window, const RECT& area, const std::vector<uint8_t>& picture) {
  double sum = 0.0;
  long n = 0;
  const int w = area.right - area.left, h = area.bottom - area.top;
  // The state's text in the top left is left out.
  for (int y = area.top + 30; y < area.bottom - 4; y += 5)
    for (int x = area.left + 4; x < area.right - 4; x += 5) {
      const int px = (x - area.left) * 160 / w, py = (y - area.top) * 120 / h;
      const uint8_t* bgr = picture.data() + (static_cast<size_t>(py) * 160 + px) * 3;
      const QRgb seen = window.pixel(x, y);
      sum += std::abs(qBlue(seen) - bgr[0]) + std::abs(qGreen(seen) - bgr[1]) + std::abs(qRed(seen) - bgr[2]);
      n += 3;
    }
  return n ? sum / static_cast<double>(n) : 1e9;
}

class RecorderLivePicture : public RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    ProgramSettings.VidRecFlags = 160;
    ProgramSettings.VidRecMCStartMode = 2;
    const int32_t place[4] = {760, 900, 40, 30};  // height, width, x, y
    std::copy(std::begin(place), std::end(place), ProgramSettings.VidRecVideoMonitor);
    before_ = PlaybackServiceSlot().Exchange(FakePlayback::Set());
    FakePlayback::playing = false;
    FakePlayback::position = 0;
  }
  void TearDown() override {
    CloseVideoRecorderWindow();
    PlaybackServiceSlot().Exchange(before_);
    RecorderTest::TearDown();
  }
  // The window's picture once its timer rendered the movie at `position`.
  static QImage Shown(CRecorder* recorder, int32_t position) {
    ::SendMessage(recorder->m_hWnd, WM_TIMER, TIMER_DELAYED_FRAME, 0);
    EXPECT_EQ(position, recorder->DelayedFramePosition());
    ::RedrawWindow(recorder->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return JxReadWindowPixels(recorder->m_hWnd, true);
  }
  PlaybackServices before_;
};

TEST_F(RecorderLivePicture, TheLiveMovieShowsTheTransmittedPicturesAndATimeshiftPausesAndGoesOnOverThem) {
  UseReceiver(2);
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_EQ(RECSTATE_DIGITAL_LIVE, recorder->GetRecorderState());
  int seconds = 0;
  for (; seconds < 60 && !recorder->DigitalLiveProject(); ++seconds) Advance(1);
  ProjektInfo* live = recorder->DigitalLiveProject();
  ASSERT_NE(live, nullptr) << "the live movie opens once the ring buffer holds enough";
  EXPECT_EQ(RecorderPictureSource::DigitalGraph, recorder->PictureSource());
  PlayListEntry* object = FindFirstVideoObject(live);
  ASSERT_NE(object, nullptr);
  ProjektInfo* media = object->ple_SourceProjekt;
  ASSERT_NE(media, nullptr);
  EXPECT_EQ(kLivePlaceholder, std::string(media->pi_DirName).substr(std::string(media->pi_DirName).size() -
                                                                    std::string("Bitmaps/Default/SatFiles/").size()) +
                                  media->pi_FileName);
  EXPECT_NE(0u, media->pi_Flags2 & 0x10000000u);
  EXPECT_NE(0u, live->pi_Flags2 & 0x10000000u);
  // Its reader reads the ring buffer's pictures, not the placeholder's.
  auto* reader = static_cast<IJXVideoStream*>(media->pi_MediaReader);
  ASSERT_NE(reader, nullptr);
  VideoStreamInfo info{};
  info.vsi_Size = JX_VIDEOSTREAMINFO_SIZE;
  ASSERT_EQ(S_OK, reader->GetStreamInfo(&info));
  EXPECT_EQ(160, info.vsi_Frame.right - info.vsi_Frame.left);

  // The ring buffer began with the transmission: the live movie's time t
  // shows the picture transmitted t after the start.
  readerfix::DecodedPictures sent;
  ASSERT_TRUE(readerfix::FfmpegDecodePictures(source_, 160, 120, sent));
  const RECT area = recorder->GetPictureRect();
  ASSERT_GT(area.right - area.left, 80);
  FakePlayback::playing = true;
  const int32_t rate = live->pi_Periods;
  for (double at : {0.0, 1.0, 2.4}) {
    SCOPED_TRACE(at);
    ASSERT_LT(at, seconds - 1.0);
    FakePlayback::position = static_cast<int32_t>(at * rate);
    const QImage window = Shown(recorder, FakePlayback::position);
    const size_t index = static_cast<size_t>(at * 25.0 + 0.5);
    const double toSent = Distance(window, area, sent.pictures[index]);
    const double toLater = Distance(window, area, sent.pictures[index + 12]);
    EXPECT_LT(toSent, 12.0) << "half a second later " << toLater;
    EXPECT_GT(toLater, 2.0 * toSent);
    // The picture is the preview monitor's: its mode is the current one,
    // and the monitor's own pixels are the transmitted picture.
    CRecorderPreviewMonitor* monitor = recorder->PreviewMonitor();
    ASSERT_NE(monitor, nullptr);
    EXPECT_TRUE(recorder->IsPictureOnMonitor());
    IJxVideoMode* current = nullptr;
    ASSERT_GE(GetCurrentVideoMode(&current), 0);
    EXPECT_EQ(monitor->PeekVideoMode(), current);
    if (current) current->Release();
    const QImage own = JxReadWindowPixels(monitor->m_hWnd, true);
    ASSERT_EQ(area.right - area.left, own.width());
    EXPECT_LT(Distance(own, RECT{0, 0, own.width(), own.height()}, sent.pictures[index]), 12.0);
  }

  // The timeshift records what comes on; paused, the window keeps the
  // recording's picture at the pause point while the transmission goes on,
  // and played on, it goes on from there.
  FakePlayback::playing = false;
  Click(ID_RECORDER_TIMESHIFT);
  ASSERT_EQ(RECSTATE_TIMESHIFT, recorder->GetRecorderState());
  Advance(6);
  ProjektInfo* movie = recorder->RecordingProject();
  ASSERT_NE(movie, nullptr);
  ASSERT_EQ(RecorderPictureSource::DelayedEngine, recorder->PictureSource());
  ASSERT_EQ(1u, recorder->Capture()->RecordedFiles().size());
  const std::string recorded = recorder->Capture()->RecordedFiles()[0];
  const int32_t pause = 2 * movie->pi_Periods;
  SetStartMarkerPos(movie, pause, false);
  QImage window = Shown(recorder, pause);
  Advance(3);
  readerfix::DecodedPictures pictures;
  ASSERT_TRUE(readerfix::FfmpegDecodePictures(recorded, 160, 120, pictures));
  ASSERT_GT(pictures.pictures.size(), 150u);
  EXPECT_LT(Distance(window, area, pictures.pictures[50]), 12.0);
  window = Shown(recorder, pause);
  EXPECT_LT(Distance(window, area, pictures.pictures[50]), 12.0) << "paused while the recording goes on";
  FakePlayback::playing = true;
  FakePlayback::position = pause + 3 * movie->pi_Periods;
  window = Shown(recorder, FakePlayback::position);
  EXPECT_LT(Distance(window, area, pictures.pictures[125]), 12.0) << "played on from the pause point";
  EXPECT_GT(Distance(window, area, pictures.pictures[50]), 2.0 * Distance(window, area, pictures.pictures[125]));
  FakePlayback::playing = false;
  Click(ID_RECORDER_TIMESHIFT);
}

}  // namespace
