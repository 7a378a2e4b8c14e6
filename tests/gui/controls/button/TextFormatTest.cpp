// Text formats: the drawing style of one text (centred on one line with an
// ellipsis by default, its font object kept until released), several texts
// of a control drawn in key order with the state's style or the first one,
// and values shown with words and units and read back.
#include "gui/controls/button/CJXMultipleTextFormat.h"
#include "gui/controls/button/CJXMultipleTextFormatControl.h"
#include "gui/controls/button/CJXTextFormat.h"
#include "gui/controls/button/CJXValueTextFormat.h"

#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"

#include <string>
#include <vector>

namespace text_format_test {

using gui_test::Canvas;

// The columns and rows with dark ink.
struct Ink {
  int left = -1, right = -1, top = -1, bottom = -1;
};
Ink InkOf(Canvas& c, int w, int h) {
  Ink ink;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const COLORREF p = c.At(x, y);
      if (GetRValue(p) + GetGValue(p) + GetBValue(p) > 300) continue;
      if (ink.left < 0 || x < ink.left) ink.left = x;
      if (x > ink.right) ink.right = x;
      if (ink.top < 0) ink.top = y;
      ink.bottom = y;
    }
  return ink;
}

LOGFONT Font(const char* face, int height) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face);
  return lf;
}

TEST(TextFormat, ANewFormatDrawsCentredOnOneLineWithAnEllipsis) {
  CJXTextFormat format;
  EXPECT_EQ(format.GetFormatFlags(), 0x8025u);
  EXPECT_EQ(format.GetTextColor(), 0u);
  format.SetFont(Font("Arial", 14));
  Canvas canvas(200, 60);
  const RECT r{0, 0, 200, 60};
  EXPECT_GT(format.Draw(canvas.dc(), "Mid", &r), 0);
  const Ink ink = InkOf(canvas, 200, 60);
  ASSERT_GE(ink.left, 0);
  EXPECT_NEAR((ink.left + ink.right) / 2, 100, 4);
  EXPECT_NEAR((ink.top + ink.bottom) / 2, 30, 4);
  // Too long for the rectangle: cut with an ellipsis, still one line.
  Canvas narrow(60, 60);
  const RECT small{0, 0, 60, 60};
  format.Draw(narrow.dc(), "A rather long label that cannot fit", &small);
  const Ink cut = InkOf(narrow, 60, 60);
  EXPECT_LT(cut.bottom - cut.top, 20);
  EXPECT_LE(cut.right, 59);
  // Margins come off the rectangle.
  format.SetMargins(RECT{100, 0, 0, 0});
  Canvas moved(200, 60);
  format.Draw(moved.dc(), "Mid", &r);
  EXPECT_NEAR((InkOf(moved, 200, 60).left + InkOf(moved, 200, 60).right) / 2, 150, 4);
  EXPECT_EQ(format.Draw(nullptr, "x", &r), 0);
  EXPECT_EQ(format.Draw(canvas.dc(), "x", nullptr), 0);
}

TEST(TextFormat, ANewFontDescriptionWaitsForTheNextFontObject) {
  CJXTextFormat format;
  format.SetFont(Font("Arial", 12));
  format.SetFormatFlags(DT_LEFT | DT_TOP | DT_SINGLELINE);
  const RECT r{0, 0, 300, 80};
  auto height = [&] {
    Canvas canvas(300, 80);
    format.Draw(canvas.dc(), "Hg", &r);
    const Ink ink = InkOf(canvas, 300, 80);
    return ink.bottom - ink.top;
  };
  const int small = height();
  EXPECT_TRUE(format.HasFontObject());
  format.SetFont(Font("Arial", 40));
  EXPECT_EQ(height(), small);
  EXPECT_TRUE(format.CreateFont());
  const int big = height();
  EXPECT_GT(big, 2 * small);
  format.SetFont(Font("Arial", 12));
  format.ReleaseFont();
  EXPECT_FALSE(format.HasFontObject());
  EXPECT_EQ(height(), small);
  // A copy takes description, colour, margins and flags, and a font object
  // when the source has one.
  CJXTextFormat copy;
  copy.CopyFrom(format);
  EXPECT_TRUE(copy.HasFontObject());
  EXPECT_EQ(copy.GetFormatFlags(), static_cast<UINT>(DT_LEFT | DT_TOP | DT_SINGLELINE));
}

// A style that writes down what it was asked to draw.
struct Recording : IJXTextFormat {
  Recording(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
  int Draw(HDC, const char* text, const RECT* rect) override {
    log->push_back(name + ":" + text + "@" + std::to_string(rect->left));
    return 1;
  }
  IJXTextFormat* Clone() const override { return new Recording(log, name + "'"); }
  std::vector<std::string>* log;
  std::string name;
};

TEST(TextFormat, SeveralTextsAreDrawnInKeyOrderWithTheirStateOrTheFirstStyle) {
  std::vector<std::string> log;
  CJXMultipleTextFormat texts;
  EXPECT_TRUE(texts.SetFormat(2, 0, new Recording(&log, "two-normal")));
  EXPECT_TRUE(texts.SetText(2, "second"));
  EXPECT_TRUE(texts.SetText(1, "first"));
  EXPECT_TRUE(texts.SetFormat(1, 0, new Recording(&log, "one-normal")));
  EXPECT_TRUE(texts.SetFormat(1, 2, new Recording(&log, "one-pressed")));
  EXPECT_TRUE(texts.SetText(0x80000000u, "unstyled"));  // neither style: skipped
  EXPECT_FALSE(texts.SetFormat(3, 0, nullptr));
  EXPECT_FALSE(texts.SetText(3, nullptr));
  Canvas canvas(10, 10);
  const RECT r{5, 0, 10, 10};
  EXPECT_TRUE(texts.Draw(canvas.dc(), &r, 2));
  EXPECT_EQ(log, (std::vector<std::string>{"one-pressed:first@5", "two-normal:second@5"}));
  EXPECT_FALSE(texts.Draw(nullptr, &r, 0));
  EXPECT_FALSE(texts.Draw(canvas.dc(), nullptr, 0));

  // The control keeps a clone; without one it draws nothing.
  CJXMultipleTextFormatControl control;
  EXPECT_FALSE(control.SetText(1, "x"));
  EXPECT_FALSE(control.SetMultipleTextFormat(nullptr));
  EXPECT_TRUE(control.SetMultipleTextFormat(&texts));
  EXPECT_TRUE(control.SetText(1, "changed"));
  log.clear();
  control.DrawTexts(canvas.dc(), &r, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"one-normal':changed@5", "two-normal':second@5"}));
  EXPECT_STREQ(texts.GetText(1), "first");
}

TEST(TextFormat, ValuesAreShownWithTheirWordsAndReadBack) {
  const CJXValueTextFormat format("<VAL> dB <STR>", "%.1f", {{0.0, "unity"}, {-6.0, "half"}});
  struct Case {
    const char* in;
    bool replaced;
    const char* out;
  };
  const Case shown[] = {
      {"0", true, "0.0 dB unity"},      {"-6", true, "-6.0 dB half"}, {"3", false, "3"},
      {"", false, ""},                  {"loud", false, "loud"},      {"0.0000", true, "0.0 dB unity"},
  };
  for (const Case& c : shown) {
    std::string text = c.in;
    EXPECT_EQ(format.FormatValue(text), c.replaced) << c.in;
    EXPECT_EQ(text, c.out) << c.in;
  }
  const Case read[] = {
      {"unity gain", true, "0.0"}, {"UNITY", true, "0.0"}, {"  half", true, "-6.0"},
      {"loud", false, "loud"},     {"2.25 dB", true, "2.2"}, {"", false, ""},
  };
  for (const Case& c : read) {
    std::string text = c.in;
    EXPECT_EQ(format.ParseValue(text), c.replaced) << c.in;
    EXPECT_EQ(text, c.out) << c.in;
  }
  ASSERT_NE(format.FindByValue(-6.0), nullptr);
  EXPECT_EQ(format.FindByValue(-6.0)->word, "half");
  EXPECT_EQ(format.FindByValue(-6.00001), nullptr);
  ASSERT_NE(format.FindByWord("HALF"), nullptr);
  EXPECT_EQ(format.FindByWord("hal"), nullptr);
}

TEST(TextFormat, AValueFormatThatIsNotOneNumberPrintsPlainly) {
  // Formats come from skins: anything but one floating-point conversion
  // would read arguments that are not there.
  for (const char* bad : {"%s", "%.1f %f", "%n", "%d", "%"}) {
    const CJXValueTextFormat format("<VAL>", bad, {{1.5, "x"}});
    std::string text = "1.5";
    EXPECT_TRUE(format.FormatValue(text)) << bad;
    EXPECT_EQ(text, "1.5") << bad;
  }
  const CJXValueTextFormat percent("<VAL>", "%.0f%%", {{50.0, "x"}});
  std::string text = "50";
  percent.FormatValue(text);
  EXPECT_EQ(text, "50%");
}

}  // namespace text_format_test
