// The engine's settings are the program's: what jxstudio.ini holds when the
// settings store reads it at start-up decides, whatever the user-wide
// profile says.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/memory/ProgramBase.h"
#include "core/memory/TypedMemory.h"
#include "core/settings/ProgramSettings.h"
#include "core/settings/SettingsStore.h"
#include "platform/win/Profile.h"
#include "records/Projekt.h"
#include "support/TestSupport.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/LpbiStretch.h"
#include "video/diag/VideoEngineOptions.h"
#include "video/engine/PaintVideo.h"

namespace {

namespace fs = std::filesystem;

class EngineSettings : public testing::Test {
 protected:
  void SetUp() override {
    // The store makes the user's own folders: in the test's home.
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("HOME", jxtest::ScratchDir("user").c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    settings_ = ProgramSettings;
    initial_ = InitialSettings;
  }
  void TearDown() override {
    if (SampleBase) FreeProgramBase();
    ProgramSettings = settings_;
    InitialSettings = initial_;
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }

  // The program's start: the base record, then the store reads jxstudio.ini.
  void Start(const std::string& ini) {
    jxtest::WriteFileText(jxtest::HomeDir() / kProgramIniName, ini);
    ProgramSettings = ProgramSettingsRecord();
    ASSERT_EQ(1, InitProgramBase());
    CProgramSettingsStore store;
    LOGFONT font{};
    store.ReadSettings("Font", &font);
  }

  // The blue byte of the pixel at x, y (y from the picture's top).
  static int Blue(BITMAPINFOHEADER* b, int x, int y) {
    const BYTE* p = GetLpbiPixels(b);
    return p[static_cast<size_t>(LpbiStride(b->biWidth, 24)) * (b->biHeight - 1 - y) + 3 * x];
  }
  static BITMAPINFOHEADER* Grey(LONG w, LONG h) {
    BITMAPINFOHEADER* b = CreateLpbi(w, h, 24, MEMTYPE_VIDEO);
    std::memset(GetLpbiPixels(b), 100, GetLpbiImageSize(b));
    return b;
  }

  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  ProgramSettingsRecord settings_;
  InitialProgramSettings initial_;
};

TEST_F(EngineSettings, TheProgramsIniDecidesAndTheUserWideProfileDoesNot) {
  // The user-wide profile asks for the opposite of the program's INI.
  ASSERT_TRUE(WriteProfileString("Special", "DebugMarkFrames", "0"));
  ASSERT_TRUE(WriteProfileString("Video Settings", "AntiCroppingShowFrame", "0"));
  ASSERT_TRUE(WriteProfileString("Video Settings", "VEFlags", "0"));
  Start("[Special]\r\nDebugMarkFrames=4\r\n[Video Settings]\r\nAntiCroppingShowFrame=1\r\nVEFlags=2684354560\r\n");

  // The letterbox bands of a fitted frame are white (frame marks bit 4).
  BITMAPINFOHEADER* frame = Grey(720, 576);
  BITMAPINFOHEADER* temporary = nullptr;
  const RECT wide{0, 0, 720, 400};
  BITMAPINFOHEADER* painted = FitVideo(&wide, frame, 720.0 / 576, true, &temporary);
  ASSERT_NE(nullptr, painted);
  EXPECT_EQ(255, Blue(painted, 50, 200));
  EXPECT_EQ(100, Blue(painted, 360, 200));
  // The anti-cropping frame is drawn at the movie's margins.
  ProjektInfo movie{};
  for (int32_t& p : movie.pi_AntiCroppingPercent) p = 10;
  BITMAPINFOHEADER* black = CreateLpbi(720, 576, 24, MEMTYPE_VIDEO);
  std::memset(GetLpbiPixels(black), 0, GetLpbiImageSize(black));
  DrawAntiCroppingFrame(&movie, black);
  EXPECT_EQ(255, Blue(black, 100, 28));
  // The engine flags: the top bits from the INI, the others the default, so
  // super-sampling is on; the options dialog shows the same word.
  EXPECT_EQ(0xA0000007u, InitialSettings.veFlags);
  EXPECT_EQ(InitialSettings.veFlags, GetVideoEngineFlags());
  EXPECT_TRUE(ShouldSuperSample(SIZE{100, 100}, SIZE{200, 200}));
  FreeLpbiBlock(temporary, MEMTYPE_VIDEO);
  FreeLpbiBlock(black, MEMTYPE_VIDEO);
  FreeLpbiBlock(frame, MEMTYPE_VIDEO);
}

// A change in the options dialog is the engine's at once and lasts: it is
// written to the program's INI and read back from there at the next start.
TEST_F(EngineSettings, TheEngineOptionsAreKeptInTheProgramsIni) {
  Start("");
  SetVideoEngineFlags(0x10000003);
  EXPECT_FALSE(ShouldSuperSample(SIZE{100, 100}, SIZE{200, 200}));
  const std::string ini = (jxtest::HomeDir() / kProgramIniName).string();
  EXPECT_EQ(0x10000003u, GetPrivateProfileInt("Video Settings", "VEFlags", 0, ini.c_str()));
  char userWide[32] = {};
  GetProfileString("Video Settings", "VEFlags", "missing", userWide, sizeof userWide);
  EXPECT_STREQ("missing", userWide);
  InitialSettings.veFlags = 0;
  ReadVideoEngineFlags();
  EXPECT_EQ(0x10000007u, GetVideoEngineFlags());  // only the top bits are kept from the INI
}

}  // namespace
