// The program-wide video output type is the setting "VideoOptimizationMode":
// the main monitor draws with the kind the settings file gives at start-up,
// a kind that cannot be made falls back to the standard one, and the type
// the run ends with is what the exit writes. Also what a new installation's
// time display draws into the picture.
#include "monitor/MonitorFixture.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/memory/ProgramBase.h"
#include "core/settings/SettingsStore.h"
#include "monitor/ddraw/Displays.h"
#include "monitor/graphics/TimeDisplay.h"
#include "monitor/videomode/JxVideoRendererFilter.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "platform/win/Profile.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

class OutputTypeSetting : public MonitorTest {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    settings_ = ProgramSettings;
    initial_ = InitialSettings;
    // The user's own folders are made in the test's home.
    const fs::path user = jxtest::ScratchDir("user");
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
      const char* value = std::getenv(name);
      env_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("HOME", user.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
  }
  void TearDown() override {
    MonitorTest::TearDown();
    JxRegisterVideoRendererClasses();
    ProgramSettings = settings_;
    InitialSettings = initial_;
    InvalidateTimeGlyphs();
    for (const auto& [name, value] : env_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }

  static fs::path Ini() { return jxtest::HomeDir() / kProgramIniName; }
  static std::string IniText() { return fs::exists(Ini()) ? jxtest::ReadFileText(Ini()) : std::string(); }

  // Start-up's settings: from the file holding `ini`, or from none.
  void Start(const std::optional<std::string>& ini) {
    if (ini) jxtest::WriteFileText(Ini(), *ini);
    store_ = std::make_unique<CProgramSettingsStore>();
    store_->ReadSettings("Font", &font_);
    fontWritten_ = font_;
  }
  // The exit of a complete start-up.
  void Exit() {
    store_->m_startState = kStartStateComplete;
    store_->WriteSettings("Font", &font_, &fontWritten_);
    store_.reset();
  }
  // The monitor as start-up opens it: nothing but the settings chose its kind.
  CGraphics* OpenMonitorAsStartUpDoes() {
    EXPECT_TRUE(CreateMainVideoMonitor(&owner_, true));
    JxPumpMessages();
    return GetVideoMonitor();
  }
  // The active movie's colour in the middle of the monitor's picture.
  static void ExpectThePicture(ProjektInfo* movie) {
    ASSERT_TRUE(ShowFrameAtPlayCursor(movie));
    const QRgb c = Centre(PreviewPixels());
    // The kinds that go through YUV lose a little of the colour.
    EXPECT_NEAR(220, qRed(c), 4);
    EXPECT_NEAR(160, qGreen(c), 4);
    EXPECT_NEAR(40, qBlue(c), 4);
  }
  static std::string Stored(LONG kind) { return "VideoOptimizationMode=" + std::to_string(kind) + "\r\n"; }

 private:
  ProgramSettingsRecord settings_;
  InitialProgramSettings initial_;
  std::vector<std::pair<std::string, std::optional<std::string>>> env_;
  std::unique_ptr<CProgramSettingsStore> store_;
  LOGFONT font_{};
  LOGFONT fontWritten_{};
};

struct StoredKindCase {
  LONG kind;
  const char* name;
};

class OutputTypeSettingKinds : public OutputTypeSetting, public testing::WithParamInterface<StoredKindCase> {};

TEST_P(OutputTypeSettingKinds, TheMonitorDrawsWithTheKindTheSettingsFileGives) {
  const LONG kind = GetParam().kind;
  Start("[Video]\r\n" + Stored(kind));
  EXPECT_EQ(kind, GetVideoOutputType()) << "the output type from the start";
  ProjektInfo* movie = ColourMovie(40, 160, 220);
  ASSERT_NE(nullptr, OpenMonitorAsStartUpDoes());
  EXPECT_EQ(kind, ActiveModeKind());
  EXPECT_EQ(kind, GetVideoOutputType());
  ExpectThePicture(movie);
}

INSTANTIATE_TEST_SUITE_P(Kinds, OutputTypeSettingKinds,
                         testing::Values(StoredKindCase{0, "standard"}, StoredKindCase{1, "blit"},
                                         StoredKindCase{2, "overlay"}, StoredKindCase{3, "mixing_renderer"},
                                         StoredKindCase{4, "overlay_mixer"}),
                         [](const testing::TestParamInfo<StoredKindCase>& info) { return std::string(info.param.name); });

// A new installation has no file: the setting's own default, the overlay
// mixer, is the kind the monitor draws with.
TEST_F(OutputTypeSetting, ANewInstallationDrawsWithTheSettingsDefaultKind) {
  ASSERT_FALSE(fs::exists(Ini()));
  Start(std::nullopt);
  ProjektInfo* movie = ColourMovie(40, 160, 220);
  ASSERT_NE(nullptr, OpenMonitorAsStartUpDoes());
  EXPECT_EQ(VIDEOMODE_KIND_OVERLAY_MIXER, ActiveModeKind());
  EXPECT_EQ(VIDEOMODE_KIND_OVERLAY_MIXER, GetVideoOutputType());
  ExpectThePicture(movie);
  // Nothing changed it: the exit writes no key for it.
  Exit();
  EXPECT_EQ(std::string::npos, IniText().find("VideoOptimizationMode="));
}

struct UnavailableCase {
  LONG stored;
  bool withoutMixingRenderer;  // the mixing renderer taken out of the class table
  const char* name;
};

class OutputTypeSettingFallback : public OutputTypeSetting, public testing::WithParamInterface<UnavailableCase> {};

// A kind that cannot be made here gives way to the standard kind, which is
// then the output type and what the exit writes; the next start draws with it.
TEST_P(OutputTypeSettingFallback, AKindThatCannotBeMadeGivesWayToTheStandardKind) {
  const UnavailableCase& c = GetParam();
  if (c.withoutMixingRenderer) JxUnregisterComClass(CLSID_VideoMixingRenderer9);
  Start("[Video]\r\n" + Stored(c.stored));
  ProjektInfo* movie = ColourMovie(40, 160, 220);
  ASSERT_NE(nullptr, OpenMonitorAsStartUpDoes());
  EXPECT_EQ(VIDEOMODE_KIND_VFW, ActiveModeKind());
  EXPECT_EQ(VIDEOMODE_KIND_VFW, GetVideoOutputType());
  ExpectThePicture(movie);
  DestroyMainVideoMonitor();
  Exit();
  EXPECT_NE(std::string::npos, IniText().find(Stored(VIDEOMODE_KIND_VFW)));
  Start(std::nullopt);
  EXPECT_EQ(VIDEOMODE_KIND_VFW, GetVideoOutputType());
}

INSTANTIATE_TEST_SUITE_P(Kinds, OutputTypeSettingFallback,
                         testing::Values(UnavailableCase{3, true, "mixing_renderer_missing"},
                                         UnavailableCase{5, false, "capture_only_renderer"},
                                         UnavailableCase{9, false, "unknown_kind"},
                                         UnavailableCase{-1, false, "none_stored"}),
                         [](const testing::TestParamInfo<UnavailableCase>& info) { return std::string(info.param.name); });

// A type changed during the run (here the switch to overlay output of the
// display arrangement) is the setting the exit writes and the next start's.
TEST_F(OutputTypeSetting, TheTypeTheRunEndsWithIsWrittenAtExitAndDrawnWithNextTime) {
  Start("[Video]\r\n" + Stored(VIDEOMODE_KIND_VFW));
  ProjektInfo* movie = ColourMovie(40, 160, 220);
  ASSERT_NE(nullptr, OpenMonitorAsStartUpDoes());
  ASSERT_EQ(VIDEOMODE_KIND_VFW, ActiveModeKind());
  ASSERT_TRUE(SwitchToOverlayOutput());
  EXPECT_EQ(VIDEOMODE_KIND_OVERLAY_MIXER, ActiveModeKind());
  DestroyMainVideoMonitor();
  Exit();
  EXPECT_NE(std::string::npos, IniText().find(Stored(VIDEOMODE_KIND_OVERLAY_MIXER)));
  Start(std::nullopt);
  ASSERT_NE(nullptr, OpenMonitorAsStartUpDoes());
  EXPECT_EQ(VIDEOMODE_KIND_OVERLAY_MIXER, ActiveModeKind());
  ExpectThePicture(movie);
}

// Only when even the standard mode fails is there no output type (-1); the
// next monitor made starts with the standard mode again.
TEST_F(OutputTypeSetting, NoOutputTypeOnlyWhenEvenTheStandardModeFailed) {
  Start("[Video]\r\n" + Stored(VIDEOMODE_KIND_DDRAW_BLIT));
  ProjektInfo* movie = ColourMovie(40, 160, 220);
  ASSERT_NE(nullptr, OpenMonitorAsStartUpDoes());
  ASSERT_EQ(VIDEOMODE_KIND_DDRAW_BLIT, GetVideoOutputType());
  DestroyMainVideoMonitor();
  EXPECT_FALSE(CreateStandardVideoMode()) << "no owner to make it for";
  EXPECT_EQ(-1, GetVideoOutputType());
  ASSERT_NE(nullptr, OpenMonitorAsStartUpDoes());
  EXPECT_EQ(VIDEOMODE_KIND_VFW, ActiveModeKind());
  EXPECT_EQ(VIDEOMODE_KIND_VFW, GetVideoOutputType());
  ExpectThePicture(movie);
}

// A new installation's time display: red digits (0x0000FF) blended into the
// picture once it is switched on; the silver ground (0xC0C0C0) is only for
// the opaque glyphs a user may choose.
TEST_F(OutputTypeSetting, ANewInstallationsTimeDisplayBlendsRedDigitsIntoThePicture) {
  Start(std::nullopt);
  EXPECT_EQ(0x0000FF, InitialSettings.timeWindowFont);
  EXPECT_EQ(0xC0C0C0u, ProgramSettings.TimeWindowBack);
  EXPECT_EQ(0x12, InitialSettings.timeWindowFlags);
  ProjektInfo* movie = ColourMovie(0, 100, 0);
  ASSERT_NE(nullptr, OpenMonitorAsStartUpDoes());
  movie->pi_RangeInfo.ri_Left = 48000;
  InitialSettings.timeWindowFlags ^= 0x1;  // "Shows the actual time in the video monitor"
  InvalidateTimeGlyphs();
  ASSERT_TRUE(ShowFrameAtPlayCursor(movie));
  const QImage picture = PreviewPixels();
  int red = 0, silver = 0;
  for (int y = picture.height() * 3 / 4; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb c = picture.pixel(x, y);
      red += qRed(c) > 180 && qGreen(c) < 60 && qBlue(c) < 60;
      silver += qRed(c) == 0xC0 && qGreen(c) == 0xC0 && qBlue(c) == 0xC0;
    }
  EXPECT_GT(red, 20);
  EXPECT_EQ(0, silver);
}

}  // namespace
