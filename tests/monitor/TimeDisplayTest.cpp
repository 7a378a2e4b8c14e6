// The play position written into the monitor's picture, as the program's
// "Colors" settings ask for it.
#include "monitor/MonitorFixture.h"

#include "monitor/graphics/TimeDisplay.h"
#include "core/memory/ProgramBase.h"
#include "core/text/TimeFormat.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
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

// The time drawn into a frame of the given size, read back: the columns that
// hold the text colour's ink, as runs from left to right (each character
// one run; a colon's two dots share their columns).
struct InkRun {
  LONG from = 0, to = 0;  // columns [from, to)
};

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

// A storyboard movie's play cursor, its start marker at one second: the
// monitor's picture shows the time the counter under it reads, in all four
// fields ("00:00:01:00"). Read from the picture: one run of ink per
// character, the colons where the text has them, equal characters equally
// wide and the "1" narrower than the "0"s.
TEST_F(TimeDisplay, ThePictureShowsThePlayCursorsTimeInTheCountersFourFields) {
  ProjektInfo* movie = ColourMovie(0, 100, 0);
  movie->pi_TimeFormat = TIMEFORMAT_SMPTE;
  OpenMonitor();
  const CursorPosition at{48000, nullptr};
  MarkerListEntry* start = FindCursorEntry(movie, MARKER_START, nullptr);
  if (start)
    SetStartMarkerPos(movie, 48000, false);
  else
    start = NewCursorEntry(movie, MARKER_START, &at, nullptr);
  ASSERT_NE(nullptr, start);
  movie->pi_RangeInfo.ri_Left = 48000;
  // The counter's text: the start marker in all four fields.
  const ProjectTimeInfo time = GetProjektTimeInfo(movie);
  char counter[64] = "";
  FormatPositionByTimeFormat(&time, GetStartMarkerPos(movie), counter, 4, true);
  ASSERT_STREQ("00:00:01:00", counter);
  Flags(0x11);
  ASSERT_TRUE(ShowFrameAtPlayCursor(movie));
  const QImage shown = PreviewPixels();
  std::vector<InkRun> runs;
  for (int x = 0; x < shown.width(); ++x) {
    bool inked = false;
    for (int y = shown.height() * 3 / 4; y < shown.height() && !inked; ++y) inked = Red(shown.pixel(x, y));
    if (!inked) continue;
    if (!runs.empty() && runs.back().to == x)
      runs.back().to = x + 1;
    else
      runs.push_back({x, x + 1});
  }
  const std::string text = counter;
  ASSERT_EQ(text.size(), runs.size());
  auto width = [&runs](size_t i) { return runs[i].to - runs[i].from; };
  for (size_t i = 0; i < text.size(); ++i)
    for (size_t j = i + 1; j < text.size(); ++j)
      if (text[i] == text[j]) EXPECT_LE(std::abs(width(i) - width(j)), 1) << i << " and " << j;
  EXPECT_LT(width(2), width(0));  // a colon
  EXPECT_LT(width(7), width(6));  // the "1" of the seconds
  DeleteCursorEntry(movie, start);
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


struct TimeSpacingCase {
  LONG width, height;
  int flags;
  int32_t position;  // samples at 48 kHz
  int32_t timeFormat;  // 0: the movie's own
};

class TimeSpacing : public TimeDisplay, public ::testing::WithParamInterface<TimeSpacingCase> {};

TEST_P(TimeSpacing, AColonStandsBetweenItsDigitsWithNoMoreRoomAfterItThanBeforeIt) {
  const TimeSpacingCase c = GetParam();
  ProjektInfo* movie = ColourMovie(0, 0, 0);
  if (c.timeFormat) movie->pi_TimeFormat = c.timeFormat;
  Flags(c.flags);
  const ProjectTimeInfo time = GetProjektTimeInfo(movie);
  char label[64] = "";
  FormatPositionByTimeFormat(&time, c.position, label, time.timeFormat == 3 ? 4 : 0, false);
  const std::string text = label;
  ASSERT_NE(std::string::npos, text.find(':')) << text;
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFOHEADER* frame = CreateLpbi(c.width, c.height, 24, MEMTYPE_TEMPORARY);
  std::memset(GetLpbiPixels(frame), 0x20, GetLpbiImageSize(frame));
  DrawTimeDisplay(movie, dc, c.position, frame);
  // Red ink: the text colour, opaque or blended.
  const BYTE* p = GetLpbiPixels(frame);
  const size_t stride = LpbiStride(c.width, 24);
  std::vector<bool> inked(static_cast<size_t>(c.width), false);
  for (LONG y = 0; y < c.height; ++y)
    for (LONG x = 0; x < c.width; ++x) {
      const BYTE* px = p + stride * static_cast<size_t>(y) + 3 * static_cast<size_t>(x);
      if (px[2] > 150 && px[1] < 90 && px[0] < 90) inked[static_cast<size_t>(x)] = true;
    }
  FreeLpbiBlock(frame, MEMTYPE_TEMPORARY);
  DeleteDC(dc);
  std::vector<InkRun> runs;
  for (LONG x = 0; x < c.width; ++x) {
    if (!inked[static_cast<size_t>(x)]) continue;
    if (!runs.empty() && runs.back().to == x)
      runs.back().to = x + 1;
    else
      runs.push_back({x, x + 1});
  }
  ASSERT_EQ(text.size(), runs.size()) << text;
  LONG digitGap = 0;
  for (size_t i = 1; i < text.size(); ++i)
    if (text[i] != ':' && text[i - 1] != ':') digitGap = std::max(digitGap, runs[i].from - runs[i - 1].to);
  ASSERT_GT(digitGap, 0) << text;
  for (size_t i = 1; i + 1 < text.size(); ++i) {
    if (text[i] != ':') continue;
    const LONG before = runs[i].from - runs[i - 1].to, after = runs[i + 1].from - runs[i].to;
    // As a font sets "12:34": the colon in the middle between its digits,
    // and not much farther from them than two digits are from each other.
    EXPECT_LE(std::abs(after - before), 2) << text << " colon " << i << ": " << before << " before, " << after
                                           << " after";
    EXPECT_LE(after, 2 * digitGap + 2) << text << " colon " << i << ": " << after << " after, digits "
                                       << digitGap << " apart";
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, TimeSpacing,
                         ::testing::Values(TimeSpacingCase{352, 264, 0x11, 48000 * 61, 0},
                                           TimeSpacingCase{352, 264, 0x13, 48000 * 61, TIMEFORMAT_SMPTE25},
                                           TimeSpacingCase{720, 576, 0x11, 48000 * 3723, TIMEFORMAT_SMPTE25},
                                           TimeSpacingCase{320, 240, 0x13, 48000 * 10, 0}));

}  // namespace
