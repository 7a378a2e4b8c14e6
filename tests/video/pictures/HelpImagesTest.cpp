// Help images of empty areas on the main monitor: the program's picture
// scaled onto the monitor with its text in the band, drawn once per change,
// and the monitor given back to the movie when hidden.
#include "video/pictures/HelpImages.h"

#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "video/engine/EngineServices.h"

#include <gtest/gtest.h>

namespace {

struct Monitor {
  HDC dc = nullptr;
  HBITMAP surface = nullptr;
  HGDIOBJ old = nullptr;
  const uint32_t* pixels = nullptr;
  int acquired = 0, refreshed = 0;
};
Monitor* g_monitor = nullptr;

class HelpImages : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(InitProgramBase(), 1);
    monitor_.dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), kW, -kH, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    monitor_.surface = CreateDIBSection(monitor_.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    monitor_.pixels = static_cast<const uint32_t*>(bits);
    monitor_.old = SelectObject(monitor_.dc, monitor_.surface);
    g_monitor = &monitor_;
    VideoOutputServices output = GetVideoOutputServices();
    output.acquireMonitorDC = []() -> HDC { return ++g_monitor->acquired, g_monitor->dc; };
    output.releaseMonitorDC = [](HDC) {};
    output.refreshMonitor = [] { ++g_monitor->refreshed; };
    saved_ = SetVideoOutputServices(output);
    DrawHelpImage(false, nullptr, nullptr, nullptr);  // nothing shown from an earlier test
    monitor_.refreshed = 0;
    flags2_ = ProgramSettings.Flags2;
  }
  void TearDown() override {
    DrawHelpImage(false, nullptr, nullptr, nullptr);
    ProgramSettings.Flags2 = flags2_;
    SetVideoOutputServices(saved_);
    SelectObject(monitor_.dc, monitor_.old);
    DeleteObject(monitor_.surface);
    DeleteDC(monitor_.dc);
    g_monitor = nullptr;
    FreeProgramBase();
  }
  static bool IsWhite(uint32_t c) { return (c & 0xFF) > 0xE0 && ((c >> 8) & 0xFF) > 0xE0 && (c >> 16) > 0xE0; }
  uint32_t At(int x, int y) const { return monitor_.pixels[y * kW + x] & 0xFFFFFF; }

  // Twice the help pictures' 460 × 280.
  static constexpr int kW = 920, kH = 560;
  Monitor monitor_;
  VideoOutputServices saved_;
  uint32_t flags2_ = 0;
};

TEST_F(HelpImages, APagesImageFillsTheMonitorWithItsTextInTheBand) {
  ASSERT_TRUE(ShowHelpImageForPage(12));
  EXPECT_STREQ(GetShownHelpImage(), "help_styles");
  EXPECT_EQ(monitor_.acquired, 1);
  // The star in the middle of the drop area, in the accent colour.
  const uint32_t star = At(460, 164);
  EXPECT_GT((star >> 16) & 0xFF, 0xC0u);
  EXPECT_LT(star & 0xFF, 0x60u);
  // The text (string 3942) in white at the offset, scaled to the monitor.
  int white = 0, left = kW, top = kH;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (IsWhite(At(x, y))) ++white, left = std::min(left, x), top = std::min(top, y);
  EXPECT_GT(white, 100);
  EXPECT_GE(left, 40);
  EXPECT_GE(top, 346);
  EXPECT_LT(top, 380);

  // The same image is not drawn again; pages without one show nothing.
  EXPECT_TRUE(ShowHelpImageForPage(12));
  EXPECT_EQ(monitor_.acquired, 1);
  EXPECT_FALSE(ShowHelpImageForPage(3));
  // Hidden: the monitor shows the movie again.
  DrawHelpImage(false, nullptr, nullptr, nullptr);
  EXPECT_EQ(monitor_.refreshed, 1);
  EXPECT_STREQ(GetShownHelpImage(), "");
}

TEST_F(HelpImages, TheSoundPoolImageMayKeepTheMissingSoundPoolsOne) {
  struct Case {
    uint32_t flags2;
    const char* shown;
  };
  for (const Case& c : {Case{0x8, "help_nosoundpool"}, Case{0, "help_soundpool"}}) {
    ProgramSettings.Flags2 = c.flags2;
    DrawHelpImage(false, nullptr, nullptr, nullptr);
    DrawHelpImage(true, "help_nosoundpool", "", nullptr);
    DrawHelpImage(true, "help_soundpool", "", nullptr);
    EXPECT_STREQ(GetShownHelpImage(), c.shown);
  }
  // A missing picture or no monitor shows nothing.
  DrawHelpImage(true, "help_none", "text", nullptr);
  EXPECT_STREQ(GetShownHelpImage(), "help_soundpool");
  VideoOutputServices output = GetVideoOutputServices();
  output.acquireMonitorDC = []() -> HDC { return nullptr; };
  SetVideoOutputServices(output);
  DrawHelpImage(true, "help_myav", "text", nullptr);
  EXPECT_STREQ(GetShownHelpImage(), "help_soundpool");
}

}  // namespace
