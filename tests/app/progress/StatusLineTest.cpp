// The status line as long operations drive it through the core's progress
// functions: texts, counted and timed progress with the remaining time on a
// fake clock, and the progress line inverted column by column.
#include "app/progress/StatusLine.h"

#include "core/samples/Progress.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/User.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace status_line_test {

DWORD g_ms = 0;
DWORD FakeMs() { return g_ms; }

constexpr COLORREF kGround = RGB(40, 44, 54);

// A work display of 102 x 20 pixels (100 columns of progress) in a memory
// picture, which notes every text it is given.
class TestDisplay : public IWorkDisplay {
 public:
  TestDisplay() {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, 102, 20);  // colour, as the screen
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
    HDC dc = GetDisplayDC();
    DrawBackground(dc);
  }
  ~TestDisplay() override {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC GetDisplayDC() override { return dc_; }
  void ReleaseDisplayDC(HDC) override {}
  void DrawBackground(HDC dc) override {
    RECT r = GetDisplayRect();
    HBRUSH b = CreateSolidBrush(kGround);
    FillRect(dc, &r, b);
    DeleteObject(b);
    ++backgrounds;
  }
  void SetText(const char* text, BOOL redraw) override {
    texts.push_back(std::string(text ? text : "") + (redraw ? " (redraw)" : ""));
    ProgressLastX = 0;
  }
  RECT GetDisplayRect() override { return RECT{0, 0, 102, 20}; }
  // Columns whose middle pixel is inverted.
  std::vector<int> Inverted() {
    std::vector<int> out;
    for (int x = 0; x < 102; ++x)
      if (GetPixel(dc_, x, 10) != kGround) out.push_back(x);
    return out;
  }
  std::vector<std::string> texts;
  int backgrounds = 0;

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

class StatusLine : public testing::Test {
 protected:
  void SetUp() override {
    line.SetWorkDisplay(&display);
    line.SetClock(FakeMs);
    g_ms = 5000;
    before_ = InstallStatusLineProgress(&line);
    display.texts.clear();
  }
  void TearDown() override {
    EndProgress();
    InstallStatusLineProgress(nullptr);
    SetProgressDisplayServices(before_);
  }
  CStatusLine line;
  TestDisplay display;

 private:
  ProgressDisplayServices before_;
};

TEST_F(StatusLine, SameTextTwiceRedrawsNothing) {
  line.SetStatusText("Ready");
  const int backgrounds = display.backgrounds;
  line.SetStatusText("Ready");
  EXPECT_EQ(display.backgrounds, backgrounds);
  EXPECT_EQ(display.texts, (std::vector<std::string>{"Ready", "Ready"}));  // once with the flag, once without
  LRESULT result = 1;
  const std::string message = "From a worker";
  EXPECT_TRUE(line.HandleMessage(kStatusTextMessage, 0, reinterpret_cast<LPARAM>(message.c_str()), &result));
  EXPECT_EQ(result, 0);
  EXPECT_STREQ(line.GetStatusText(), "From a worker");
  line.SetStatusText(nullptr);
  EXPECT_STREQ(line.GetStatusText(), "");
  line.SetStatusText(std::string(3000, 'x').c_str());
  EXPECT_EQ(std::string(line.GetStatusText()).size(), 1023u);
  EXPECT_FALSE(line.HandleMessage(WM_USER, 0, 0, &result));
}

TEST_F(StatusLine, CountedProgressShowsItsCount) {
  StartProgressWithText(0, 10, "Rendering", 3, 10, kProgressCounted);
  EXPECT_STREQ(line.GetStatusText(), "Rendering 3 of 10");
  EXPECT_EQ(display.texts.front(), "Rendering 3 of 10 (redraw)");
  StartProgressWithText(0, 10, "Rendering", 3, 2, kProgressCounted);
  EXPECT_STREQ(line.GetStatusText(), "Rendering");
}

TEST_F(StatusLine, TimedProgressTellsTheRemainingTime) {
  StartProgressWithText(0, 100, "Exporting", 0, 0, kProgressTimed);
  g_ms += 60000;
  SetProgress(50, 0);
  EXPECT_STREQ(line.GetStatusText(), "Exporting, remaining time: 1min 0sec");
  EXPECT_STREQ(ProgressBaseText, "Exporting");
  // Rebuilt at most once a percent, on the base text.
  g_ms += 1000;
  SetProgress(50, 0);
  EXPECT_STREQ(line.GetStatusText(), "Exporting, remaining time: 1min 0sec");
  g_ms += 59000;  // 120 s for 75 %
  SetProgress(75, 0);
  EXPECT_STREQ(line.GetStatusText(), "Exporting, remaining time: 40sec");
  // Without a text: string 7286 alone.
  StartProgressWithText(0, 100, "", 0, 0, kProgressTimed);
  g_ms += 60000;
  SetProgress(50, 0);
  EXPECT_STREQ(line.GetStatusText(), "remaining time: 1min 0sec");
  char text[64];
  FormatRemainingTime(7200, text, sizeof text);
  EXPECT_STREQ(text, "2h 0min 0sec");
  FormatRemainingTime(59, text, sizeof text);
  EXPECT_STREQ(text, "59sec");
}

TEST_F(StatusLine, ProgressLineInvertsColumnByColumn) {
  StartProgressWithText(0, 100, "Copying", 0, 0, 0);
  display.DrawBackground(display.GetDisplayDC());
  SetProgress(10, 0);
  std::vector<int> expected;
  for (int x = 1; x <= 11; ++x) expected.push_back(x);
  EXPECT_EQ(display.Inverted(), expected);  // from the left edge to x(10) = 1 + 10
  SetProgress(-5, 0);                       // a step of five
  EXPECT_EQ(MainProgress.ps_Current, 15);
  EXPECT_EQ(display.Inverted().back(), 16);
  // Backwards: the single column at the new x is inverted back.
  SetProgress(12, 0);
  EXPECT_EQ(display.Inverted().back(), 16);
  EXPECT_EQ(display.Inverted().size(), 15u);
  // A step past the end is capped.
  StartProgressWithText(0, 12, "Capped", 0, 0, 0);
  SetProgress(10, 0);
  SetProgress(-5, 0);
  EXPECT_EQ(MainProgress.ps_Current, 12);
  // Through the main frame's message, the same.
  LRESULT result = 1;
  EXPECT_TRUE(line.HandleMessage(kProgressPositionMessage, 6, 0, &result));
  EXPECT_EQ(MainProgress.ps_Current, 6);
  // Nothing is drawn once the progress has ended.
  EndProgress();
  const std::vector<int> before = display.Inverted();
  line.UpdateProgress(1);
  EXPECT_EQ(display.Inverted(), before);
}

TEST_F(StatusLine, PointerProgressDrawsUpToTheCursor) {
  ProgressDisplayActive = 1;
  line.SetStatusText("Looking for maximum...");  // the display's text resets the line
  display.DrawBackground(display.GetDisplayDC());
  ProgressState own{0, 1000, 0, 1};
  line.DrawProgressLine(&own, 500, 0);
  ASSERT_FALSE(display.Inverted().empty());
  // 1000 units over 100 columns: 10 per column.
  EXPECT_EQ(display.Inverted().back(), 51);
  ProgressState backwards{1000, 0, 0, 1};
  ProgressLastX = 0;
  display.DrawBackground(display.GetDisplayDC());
  line.DrawProgressLine(&backwards, 0, 800);
  ASSERT_FALSE(display.Inverted().empty());
  EXPECT_EQ(display.Inverted().back(), 21);
  ProgressState inactive{0, 1000, 0, 0};
  display.DrawBackground(display.GetDisplayDC());
  line.DrawProgressLine(&inactive, 900, 0);
  EXPECT_TRUE(display.Inverted().empty());
  ProgressDisplayActive = 0;
}

// The end of a progress takes its text off the line; a text set meanwhile stays.
TEST_F(StatusLine, TheEndOfAProgressTakesItsTextAndLeavesALaterOne) {
  StartProgressWithText(0, 10, "Preloading... ", 0, 0, 0);
  SetProgress(5, 0);
  EndProgress();
  EXPECT_STREQ(line.GetStatusText(), "");
  ASSERT_GE(display.texts.size(), 2u);
  EXPECT_EQ(display.texts[display.texts.size() - 2], " (redraw)") << "the empty line, drawn at once";

  StartProgressWithText(0, 10, "Copying", 0, 0, 0);
  line.SetStatusText("Saved");
  EndProgress();
  EXPECT_STREQ(line.GetStatusText(), "Saved");
}

}  // namespace status_line_test
