// The monitor shows a movie in the movie's own format: the picture keeps the
// movie's proportions in every output kind, and a movie that takes a
// high-definition clip's format when the clip comes in ("Adjust") is shown
// at 16:9 in a monitor that takes a size for it.
#include "monitor/MonitorFixture.h"

#include <cmath>
#include <string>

#include "core/system/Requesters.h"
#include "model/insert/ImportMedia.h"
#include "model/records/ProjektFunctions.h"
#include "monitor/graphics/MonitorPresets.h"

namespace {

struct OutputKind {
  LONG kind;
  const char* name;
};
constexpr OutputKind kKinds[] = {{0, "standard"}, {1, "blit"}, {2, "overlay"}};

class MovieFormat : public MonitorTest {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    savedKeep_ = ProgramSettings.KeepAspRatioForVideoMonitor;
    ProgramSettings.KeepAspRatioForVideoMonitor = 1;
  }
  void TearDown() override {
    SetImportSource(nullptr);
    ProgramSettings.KeepAspRatioForVideoMonitor = savedKeep_;
    MonitorTest::TearDown();
  }

  // A movie of the render format with the shell's view, as a movie window
  // shows it, and the current project.
  ProjektInfo* Movie(LONG width, LONG height, double aspect) {
    ProjektInfo* movie = NewMovie(2);
    movie->pi_Res[0] = width;
    movie->pi_Res[1] = height;
    movie->pi_AspectRatio = aspect;
    movie->pi_FrameRate = 25.0;
    movie->pi_BexView = &view_;
    active_ = movie;
    SetCurrentProject(movie);
    return movie;
  }
  // A video clip's media project of the size, whose frames are red.
  ProjektInfo* RedClip(LONG width, LONG height) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_FileName = "clip.mts";
    params.npp_DirName = "";
    params.npp_Sample.sp_Flags = SF_VIDEO;
    params.npp_Sample.sp_Length = 4 * 48000;
    ProjektInfo* media = CreateProjekt(&params, CPF_NO_OVERVIEWS);
    if (!media) return nullptr;
    projekts_.push_back(media);
    media->pi_Res[0] = width;
    media->pi_Res[1] = height;
    media->pi_AspectRatio = static_cast<double>(width) / height;
    EngineTest::sources_[media] = FlatSource{0, 0, 255, width, height};
    return media;
  }
  void CloseMonitor() {
    DestroyMainVideoMonitor();
    JxPumpMessages();
  }

  // Where the red picture lies in the preview window; empty without one.
  static RECT PictureRect() {
    const QImage image = PreviewPixels();
    RECT r{image.width(), image.height(), 0, 0};
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qRed(image.pixel(x, y)) > 160 && qGreen(image.pixel(x, y)) < 90) {
          r.left = std::min<LONG>(r.left, x);
          r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x + 1);
          r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    return r;
  }
  static std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  }
  // The largest centred rectangle of the aspect inside width × height.
  static RECT Fitted(LONG width, LONG height, double aspect) {
    if (static_cast<double>(width) / height > aspect) {
      const LONG w = static_cast<LONG>(std::lround(height * aspect));
      return RECT{(width - w) / 2, 0, (width - w) / 2 + w, height};
    }
    const LONG h = static_cast<LONG>(std::lround(width / aspect));
    return RECT{0, (height - h) / 2, width, (height - h) / 2 + h};
  }
  static void ExpectNear(const RECT& expected, const RECT& seen, const std::string& what) {
    EXPECT_LE(std::labs(expected.left - seen.left), 1) << what << ": " << Text(seen) << " for " << Text(expected);
    EXPECT_LE(std::labs(expected.top - seen.top), 1) << what << ": " << Text(seen) << " for " << Text(expected);
    EXPECT_LE(std::labs(expected.right - seen.right), 1) << what << ": " << Text(seen) << " for " << Text(expected);
    EXPECT_LE(std::labs(expected.bottom - seen.bottom), 1) << what << ": " << Text(seen) << " for " << Text(expected);
  }
  static std::string Title() {
    char title[64] = {};
    ::GetWindowText(GetVideoMonitor()->m_hWnd, title, sizeof title);
    return title;
  }

  int view_ = 0;
  int32_t savedKeep_ = 1;
};

// Each output kind shows the movie at its proportions inside the monitor,
// whether the engine paints the frame or the output asks for it again (as at
// the start of playback); without the keep-aspect option the picture fills
// the monitor.
TEST_F(MovieFormat, ThePictureKeepsTheMoviesProportionsInEveryOutputKind) {
  struct Case {
    LONG width, height;
    double aspect;
    int32_t keep;
  };
  for (const OutputKind& output : kKinds) {
    for (const Case& c : {Case{1280, 720, 16.0 / 9.0, 1}, Case{720, 576, 4.0 / 3.0, 1}, Case{1280, 720, 16.0 / 9.0, 0}}) {
      const std::string what = std::string(output.name) + " " + std::to_string(c.width) + " keep " +
                               std::to_string(c.keep);
      SCOPED_TRACE(what);
      ProgramSettings.KeepAspRatioForVideoMonitor = c.keep;
      ProjektInfo* movie = Movie(c.width, c.height, c.aspect);
      AddVideo(Track(movie, 0), 0, 4 * 48000, FlatMedia(0, 0, 255, c.width, c.height));
      ASSERT_NE(nullptr, OpenMonitor(output.kind));
      ASSERT_TRUE(SetMonitorVideoSize(576, 432, false));
      const RECT expected = c.keep ? Fitted(576, 432, c.aspect) : RECT{0, 0, 576, 432};
      ASSERT_TRUE(ShowFrameAtPlayCursor(movie));
      ExpectNear(expected, PictureRect(), what + " painted");
      ASSERT_EQ(S_OK, RefreshActiveVideoModeFormat());
      ExpectNear(expected, PictureRect(), what + " asked again");
      CloseMonitor();
    }
  }
}

// A 720 × 576 picture of 4:3 in a monitor of another shape is fitted once,
// with the keep-aspect option at its default: bands on two sides and the
// picture at 4:3 between them, in every output kind. An output that placed
// the already fitted picture for the proportions again would show it
// narrower (or flatter) still.
TEST_F(MovieFormat, AFourToThreePictureIsFittedOnceInEveryOutputKind) {
  ProgramSettings.KeepAspRatioForVideoMonitor = ProgramSettingsRecord{}.KeepAspRatioForVideoMonitor;
  ASSERT_EQ(1, ProgramSettings.KeepAspRatioForVideoMonitor);
  struct Size {
    LONG width, height;
  };
  for (const OutputKind& output : kKinds) {
    for (const Size& monitor : {Size{640, 360}, Size{480, 480}}) {
      const std::string what =
          std::string(output.name) + " " + std::to_string(monitor.width) + " x " + std::to_string(monitor.height);
      SCOPED_TRACE(what);
      ProjektInfo* movie = Movie(720, 576, 4.0 / 3.0);
      AddVideo(Track(movie, 0), 0, 4 * 48000, FlatMedia(0, 0, 255, 720, 576));
      ASSERT_NE(nullptr, OpenMonitor(output.kind));
      ASSERT_TRUE(SetMonitorVideoSize(monitor.width, monitor.height, false));
      const RECT expected = Fitted(monitor.width, monitor.height, 4.0 / 3.0);
      ASSERT_TRUE(ShowFrameAtPlayCursor(movie));
      ExpectNear(expected, PictureRect(), what + " painted");
      ASSERT_EQ(S_OK, RefreshActiveVideoModeFormat());
      ExpectNear(expected, PictureRect(), what + " asked again");
      CloseMonitor();
    }
  }
}

// The first clip in a movie of a smaller format asks to adjust the movie; on
// "Adjust" the movie takes the clip's size at 16:9 and the monitor, which
// showed the old 4:3 movie at 576 × 432, takes a 16:9 size, names it in its
// title and shows the clip's picture filling it.
TEST_F(MovieFormat, AMovieAdjustedToAnHDClipIsShownAt16To9InAMonitorOfItsShape) {
  for (const OutputKind& output : kKinds) {
    SCOPED_TRACE(output.name);
    ProjektInfo* movie = Movie(720, 576, 4.0 / 3.0);
    ASSERT_NE(nullptr, OpenMonitor(output.kind));
    ASSERT_TRUE(SetMonitorVideoSize(576, 432, false));
    ASSERT_EQ("Video (576 x 432)", Title());
    ProjektInfo* clip = RedClip(1280, 720);
    ASSERT_NE(nullptr, clip);
    ScriptedRequesters script;
    script.QueueAnswer(1);  // "Adjust"
    ASSERT_NE(nullptr, ImportMediaFile(clip, 0, 0, movie, 0, 0, 0));
    ASSERT_EQ(1u, script.Shown().size()) << "the question was asked";
    EXPECT_EQ(1280, movie->pi_Res[0]);
    EXPECT_EQ(720, movie->pi_Res[1]);
    EXPECT_DOUBLE_EQ(16.0 / 9.0, movie->pi_AspectRatio);

    const MonitorGeometry& g = GetMonitorGeometry();
    EXPECT_NEAR(16.0 / 9.0, static_cast<double>(g.videoWidth) / g.videoHeight, 0.01)
        << g.videoWidth << " x " << g.videoHeight;
    EXPECT_EQ("Video (" + std::to_string(g.videoWidth) + " x " + std::to_string(g.videoHeight) + ")", Title());
    ASSERT_TRUE(ShowFrameAtPlayCursor(movie));
    ExpectNear(RECT{0, 0, g.videoWidth, g.videoHeight}, PictureRect(), std::string(output.name) + " adjusted");
    // Made smaller again by the user, the monitor keeps the picture at 16:9.
    ASSERT_TRUE(SetMonitorVideoSize(576, 432, false));
    ASSERT_TRUE(ShowFrameAtPlayCursor(movie));
    ExpectNear(Fitted(576, 432, 16.0 / 9.0), PictureRect(), std::string(output.name) + " at 576 x 432");
    SetImportSource(nullptr);
    CloseMonitor();
  }
}

}  // namespace
