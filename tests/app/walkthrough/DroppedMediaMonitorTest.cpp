// The video monitor of the started program's new movie, headless: a clip
// dropped into the movie's storyboard, from the desktop or from the
// program's explorer, and the monitor, with nothing else done, shows the
// clip's first frame at the play position.
#include "arranger/view/CBex4View.h"
#include "explorer/easy/ExplorerConfigEasy.h"
#include "explorer/entry/ExplorerEntry.h"
#include "formats/support/ReaderFixtures.h"
#include "model/services/Traversal.h"
#include "monitor/graphics/CGraphics.h"
#include "monitor/graphics/CGraphicsPreviewMonitor.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/UiTest.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "RunningProgram.h"
#include "support/Deadline.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using readerfix::kBeachSand;
using readerfix::kBeachSea;
using readerfix::kBeachSky;
using readerfix::kBeachSun;

class DroppedMediaMonitor : public ::testing::Test, protected walktest::RunningProgram {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram("dropped-media-monitor")); }
  void TearDown() override { EndProgram(); }

  SampleInfo* FirstTrack() {
    for (SampleInfo* track : TracksOf(Movie())) return track;
    return nullptr;
  }
  size_t ObjectCount() {
    size_t n = 0;
    for (SampleInfo* t : TracksOf(Movie()))
      for (PlayListEntry* o : ObjectsOf(t))
        if (!(o->ple_Flags & PLE_PLACEHOLDER_END)) ++n;
    return n;
  }
  // What the monitor's picture window shows at the parts of the beach's first
  // frame (sky, sun at the left edge, sea, sand), or why it shows nothing.
  static bool ShowsTheFirstFrame(std::string* seen) {
    seen->clear();
    CGraphics* monitor = GetVideoMonitor();
    if (!monitor || !monitor->GetPreviewWindow() || !monitor->GetPreviewWindow()->GetSafeHwnd()) {
      *seen = "no monitor";
      return false;
    }
    const QImage shown = JxReadWindowPixels(monitor->GetPreviewWindow()->m_hWnd, true);
    if (shown.isNull()) {
      *seen = "no pixels";
      return false;
    }
    // The picture stands in the middle of the window at its own shape (4:3);
    // its rectangle is where the window's non-black pixels are.
    int left = shown.width(), right = -1, top = shown.height(), bottom = -1;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        const QRgb p = shown.pixel(x, y);
        if (qRed(p) + qGreen(p) + qBlue(p) > 60) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
      }
    if (right < left + 20 || bottom < top + 20) {
      *seen = "black in " + std::to_string(shown.width()) + " x " + std::to_string(shown.height());
      return false;
    }
    const double w = right - left + 1, h = bottom - top + 1;
    struct Probe {
      double x, y;
      const unsigned char* colour;
      const char* name;
    };
    // The sun's square: its left edge at 0, its top at 1/8, its side 1/6 of the height (4:3: 1/8 of the width).
    const Probe probes[] = {{0.5, 0.1, kBeachSky, "sky"},   {0.06, 0.2, kBeachSun, "sun"},
                            {0.5, 0.2, kBeachSky, "sky right of the sun"},
                            {0.5, 0.57, kBeachSea, "sea"}, {0.5, 0.85, kBeachSand, "sand"}};
    bool all = true;
    for (const Probe& probe : probes) {
      const QRgb p = shown.pixel(left + static_cast<int>(probe.x * w), top + static_cast<int>(probe.y * h));
      const bool near = std::abs(qRed(p) - probe.colour[0]) <= 24 && std::abs(qGreen(p) - probe.colour[1]) <= 24 &&
                        std::abs(qBlue(p) - probe.colour[2]) <= 24;
      *seen += std::string(probe.name) + " " + std::to_string(qRed(p)) + "," + std::to_string(qGreen(p)) + "," +
               std::to_string(qBlue(p)) + (near ? "" : " (wrong)") + "; ";
      all = all && near;
    }
    *seen += "picture " + std::to_string(static_cast<int>(w)) + " x " + std::to_string(static_cast<int>(h));
    return all;
  }

  // A real beach clip in the media folder.
  std::string BeachClip() {
    readerfix::VideoRecipe beach;
    beach.width = 320;
    beach.height = 240;
    beach.frames = 25;
    beach.beach = true;
    const std::string clip = (media_ / "beach.avi").string();
    EXPECT_TRUE(readerfix::WriteVideo(clip, beach));
    return clip;
  }
};

TEST_F(DroppedMediaMonitor, TheMonitorShowsTheDroppedClipsFirstFrame) {
  ASSERT_NE(nullptr, View());
  ASSERT_NE(nullptr, FirstTrack());
  ASSERT_EQ(0u, ObjectCount()) << "a new movie";
  const std::string clip = BeachClip();
  std::string before;
  ASSERT_FALSE(ShowsTheFirstFrame(&before)) << "the empty movie's monitor: " << before;

  const SampleInfoView& row = FirstTrack()->si_View[0];
  POINT at{row.siv_Left + row.siv_Width - 20, row.siv_Top + row.siv_Height / 2};
  ::ClientToScreen(View()->m_hWnd, &at);
  ASSERT_NE(nullptr, JxInputDropFiles(at, {clip}));
  Pump();
  ASSERT_GE(ObjectCount(), 1u);
  ASSERT_EQ(0, Movie()->pi_RangeInfo.ri_Left) << "the play position at the clip's start";
  std::string seen;
  // Only the program's own messages: nothing else is done to make it paint.
  EXPECT_TRUE(jxtest::WaitFor("the clip's first frame on the monitor", [&] { return ShowsTheFirstFrame(&seen); },
                              [&] { return seen; }, [&] { Pump(); }));
}

// The explorer's own drop (a file dragged from its list into the movie)
// puts the clip in as the explorer places it; the monitor shows it at once.
TEST_F(DroppedMediaMonitor, TheMonitorShowsAClipTheExplorerPutsIn) {
  ASSERT_NE(nullptr, FirstTrack());
  ASSERT_EQ(0u, ObjectCount()) << "a new movie";
  CExplorerConfigEasy* explorer = GetExplorerConfig();
  ASSERT_NE(nullptr, explorer);
  const std::string clip = BeachClip();
  std::string before;
  ASSERT_FALSE(ShowsTheFirstFrame(&before)) << "the empty movie's monitor: " << before;
  ASSERT_EQ(1, explorer->InsertDroppedFiles(Movie(), {clip}, {0}, 0, 0, false));
  Pump();
  ASSERT_EQ(0, Movie()->pi_RangeInfo.ri_Left) << "the play position at the clip's start";
  std::string seen;
  EXPECT_TRUE(jxtest::WaitFor("the clip's first frame on the monitor", [&] { return ShowsTheFirstFrame(&seen); },
                              [&] { return seen; }, [&] { Pump(); }));
}

}  // namespace
