// The preview render size of a movie as the monitors ask it: through the
// video output's answers (stubbed here) and the "Realtime Precision" setting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/settings/ProgramSettings.h"
#include "records/Projekt.h"
#include "video/geometry/AspectRatio.h"
#include "video/geometry/PreviewServices.h"

namespace {

// Checks which preview flags and which pixel size come out for a 720 × 576 movie under given
// output capabilities and a given precision. WithOutput installs stub services and Precision
// writes the global setting, and both have to run before the size is asked for. The stub lambdas
// capture nothing, so the capability word reaches them through this file-level variable. TearDown
// puts the global services and the setting back, so that later tests in the same process do not
// see them changed.
uint32_t gCapabilities = 0;

class PreviewSizeTest : public testing::Test {
 protected:
  void SetUp() override {
    movie_ = std::make_unique<ProjektInfo>();
    movie_->pi_Type = PROJEKT_MOVIE;
    std::strcpy(movie_->pi_FileName, "holiday.vip");
    movie_->pi_Res[0] = 720;
    movie_->pi_Res[1] = 576;
  }
  void TearDown() override {
    SetVideoPreviewServices(saved_);
    ProgramSettings.RealtimePrecision = savedPrecision_;
  }
  void WithOutput(uint32_t capabilities) {
    gCapabilities = capabilities;
    VideoPreviewServices s;
    s.getVideoMonitorRect = [](RECT* r) {
      *r = {10, 10, 410, 410};
      return true;
    };
    s.getVideoModeCapabilities = [](void*, uint32_t* c) {
      *c = gCapabilities;
      return true;
    };
    SetVideoPreviewServices(s);
  }
  // Base 0 lets strtol read both notations used in the table: "4" is 4, "0x28" is 40.
  static void Precision(const char* value) { ProgramSettings.RealtimePrecision = static_cast<int32_t>(std::strtol(value, nullptr, 0)); }

  std::unique_ptr<ProjektInfo> movie_;
  // Read while the fixture is constructed, before a test body can install its stubs.
  VideoPreviewServices saved_ = GetVideoPreviewServices();
  int32_t savedPrecision_ = ProgramSettings.RealtimePrecision;
};

TEST_F(PreviewSizeTest, TheVideoModeAndThePrecisionChooseTheSize) {
  struct Case {
    const char* what;
    uint32_t capabilities;
    const char* precision;
    const char* file;
    uint32_t flags;
    SIZE size;
  };
  // The stub window is 400 × 400, so 720 × 576 shrinks to 400 wide and 576 × 400 / 720 = 320 high.
  // For the eighth, 720 / 8 = 90 goes down to 88, while 576 / 8 = 72 already is a multiple of 4.
  const Case cases[] = {
      {"fitted into the monitor window", 0, "1", "holiday.vip", PREVIEW_FIT_WINDOW, {400, 320}},
      {"full size, multiples of 4", 8 | 0x40, "1", "holiday.vip", PREVIEW_MULTIPLE_OF_4, {720, 576}},
      {"a quarter", 8, "4", "holiday.vip", PREVIEW_DIVIDE, {180, 144}},
      {"an eighth, multiples of 4", 8 | 0x40, "0x28", "holiday.vip", PREVIEW_DIVIDE | PREVIEW_MULTIPLE_OF_4, {88, 72}},
      {"a preview arrangement stays whole", 8, "4", "smart.prv", 0, {720, 576}},
  };
  for (const Case& c : cases) {
    WithOutput(c.capabilities);
    Precision(c.precision);
    std::strcpy(movie_->pi_FileName, c.file);
    EXPECT_EQ(c.flags, GetPreviewSizeFlags(movie_.get(), nullptr)) << c.what;
    SIZE s = GetProjectPreviewSize(movie_.get());
    EXPECT_EQ(c.size.cx, s.cx) << c.what;
    EXPECT_EQ(c.size.cy, s.cy) << c.what;
  }
}

TEST_F(PreviewSizeTest, WithoutAnOutputOnlyThePrecisionCounts) {
  SetVideoPreviewServices(VideoPreviewServices{});
  Precision("2");
  EXPECT_EQ(PREVIEW_DIVIDE, GetPreviewSizeFlags(movie_.get(), nullptr));
  SIZE s = GetProjectPreviewSize(movie_.get());
  EXPECT_EQ(360, s.cx);
  EXPECT_EQ(288, s.cy);
  s = CalcMonitorPreviewSize({720, 576}, PREVIEW_FIT_WINDOW);  // no window to fit into
  EXPECT_EQ(720, s.cx);
  // A null project is answered with an empty width.
  EXPECT_EQ(0, GetProjectPreviewSize(nullptr).cx);
}

}  // namespace
