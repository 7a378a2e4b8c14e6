// The play position written into the monitor's picture, as the program's
// "Colors" settings ask for it.
#include "monitor/MonitorFixture.h"

#include "monitor/graphics/TimeDisplay.h"
#include "core/memory/ProgramBase.h"
#include "platform/win/Profile.h"

namespace {

class TimeDisplay : public MonitorTest {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    saved_ = InitialSettings;
    savedBack_ = ProgramSettings.TimeWindowBack;
    InitialSettings.timeWindowFont = 0x0000FF;  // the program's defaults
    InitialSettings.timeWindowFlags = 0x12;
    ProgramSettings.TimeWindowBack = 0xC0C0C0;
  }
  void TearDown() override {
    WriteProfileString("Colors", nullptr, nullptr);
    InitialSettings = saved_;
    ProgramSettings.TimeWindowBack = savedBack_;
    InvalidateTimeGlyphs();
    MonitorTest::TearDown();
  }
  static void Flags(int flags) {
    InitialSettings.timeWindowFlags = flags;
    InvalidateTimeGlyphs();
  }
  InitialProgramSettings saved_;
  COLORREF savedBack_ = 0;
  // Pixels of the picture's lowest and highest quarter with a colour.
  static int Count(const QImage& image, bool bottom, const std::function<bool(QRgb)>& is) {
    int n = 0;
    const int from = bottom ? image.height() * 3 / 4 : 0, to = bottom ? image.height() : image.height() / 4;
    for (int y = from; y < to; ++y)
      for (int x = 0; x < image.width(); ++x) n += is(image.pixel(x, y));
    return n;
  }
};

bool Grey(QRgb c) { return qRed(c) == 0xC0 && qGreen(c) == 0xC0 && qBlue(c) == 0xC0; }
bool Red(QRgb c) { return qRed(c) > 180 && qGreen(c) < 60 && qBlue(c) < 60; }

TEST_F(TimeDisplay, TheTimeIsDrawnAtTheBottomOrTopOfTheMonitorPictureOnlyWhenAskedFor) {
  ProjektInfo* movie = ColourMovie(0, 100, 0);
  OpenMonitor();
  movie->pi_RangeInfo.ri_Left = 48000;
  ASSERT_TRUE(ShowFrameAtPlayCursor(movie));
  QImage plain = PreviewPixels();
  EXPECT_EQ(0, Count(plain, true, Grey));  // off: the picture alone

  Flags(0x11);  // shown, opaque, at the bottom
  ASSERT_TRUE(ShowFrameAtPlayCursor(movie));
  QImage bottom = PreviewPixels();
  EXPECT_GT(Count(bottom, true, Grey), 200);
  EXPECT_GT(Count(bottom, true, Red), 20);  // the digits in the text colour
  EXPECT_EQ(0, Count(bottom, false, Grey));

  Flags(0x15);  // at the top
  ASSERT_TRUE(ShowFrameAtPlayCursor(movie));
  QImage top = PreviewPixels();
  EXPECT_GT(Count(top, false, Grey), 200);
  EXPECT_EQ(0, Count(top, true, Grey));
}

TEST_F(TimeDisplay, TheProgramsSettingsDecideAndTheSystemProfileDoesNot) {
  ProjektInfo* movie = ColourMovie(0, 100, 0);
  OpenMonitor();
  movie->pi_RangeInfo.ri_Left = 48000;
  // Switched on only in the system profile: nothing shows.
  WriteProfileString("Colors", "TimeWindowFlags", "17");
  Flags(0x10);
  ASSERT_TRUE(ShowFrameAtPlayCursor(movie));
  EXPECT_EQ(0, Count(PreviewPixels(), true, Grey));
  // The program's colours, whatever the profile says.
  WriteProfileString("Colors", "TimeWindowBack", "0");
  ProgramSettings.TimeWindowBack = RGB(0, 0, 255);
  Flags(0x11);
  ASSERT_TRUE(ShowFrameAtPlayCursor(movie));
  const QImage shown = PreviewPixels();
  EXPECT_GT(Count(shown, true, [](QRgb c) { return qBlue(c) > 240 && qRed(c) < 20 && qGreen(c) < 20; }), 200);
  EXPECT_EQ(0, Count(shown, true, Grey));
}

TEST_F(TimeDisplay, MaskGlyphsBlendTheTextColourAndANarrowPictureGetsNoTime) {
  ProjektInfo* movie = ColourMovie(0, 0, 0);
  Flags(0x13);
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFOHEADER* frame = CreateLpbi(320, 240, 24, MEMTYPE_TEMPORARY);
  std::memset(GetLpbiPixels(frame), 0x20, GetLpbiImageSize(frame));
  DrawTimeDisplay(movie, dc, 48000, frame);
  int red = 0, grey = 0;
  const BYTE* p = GetLpbiPixels(frame);
  for (size_t i = 0; i + 2 < GetLpbiImageSize(frame); i += 3) {
    red += p[i + 2] > 150 && p[i] < 60;
    grey += p[i] == 0xC0;
  }
  EXPECT_GT(red, 20);
  EXPECT_EQ(0, grey);  // no opaque ground
  FreeLpbiBlock(frame, MEMTYPE_TEMPORARY);
  BITMAPINFOHEADER* narrow = CreateLpbi(12, 240, 24, MEMTYPE_TEMPORARY);
  std::memset(GetLpbiPixels(narrow), 0x20, GetLpbiImageSize(narrow));
  DrawTimeDisplay(movie, dc, 48000, narrow);
  const BYTE* q = GetLpbiPixels(narrow);
  EXPECT_TRUE(std::all_of(q, q + GetLpbiImageSize(narrow), [](BYTE b) { return b == 0x20; }));
  FreeLpbiBlock(narrow, MEMTYPE_TEMPORARY);
  DeleteDC(dc);
}

}  // namespace
