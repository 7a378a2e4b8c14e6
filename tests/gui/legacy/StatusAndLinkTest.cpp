// The progress status display and the link text as a person sees and uses
// them: the bar grows column by column, showing the text it covers inverted, marks a span,
// repaints fully when it goes back; the link turns magenta with the hand
// cursor under the mouse and opens only web and mail addresses.
#include "LegacyTestSupport.h"

#include "core/settings/ShellHelpers.h"
#include "gui/legacy/QUIVR/CStaticUrl.h"
#include "gui/legacy/WR_Status.h"

#include <map>
#include <string>
#include <vector>

namespace legacy_test {

class StatusDisplay : public LegacyControlTest {
 protected:
  void SetUp() override {
    LegacyControlTest::SetUp();
    ASSERT_TRUE(status.Create("", WS_CHILD | WS_VISIBLE, RECT{10, 10, 210, 30}, &parent, 500));
  }
  void TearDown() override {
    status.DestroyWindow();
    LegacyControlTest::TearDown();
  }
  // Columns whose middle pixel is the bar's inversion of the background.
  int BarColumns() {
    const QImage image = Pixels(status);
    int n = 0;
    for (int x = 0; x < image.width(); ++x)
      if (gui_test::PixelAt(image, x, 2) != status.m_crBackground) ++n;
    return n;
  }
  WR_Status status;
};

TEST_F(StatusDisplay, BarGrowsInStepsAndMatchesAFullPaint) {
  status.SetText("Analysing 88888");
  const QImage empty = Pixels(status);
  EXPECT_EQ(gui_test::PixelAt(empty, 0, 2), status.m_crBackground);
  for (int pos : {0, 10, 20}) status.SetPos(pos);
  EXPECT_EQ(status.GetLastDrawnX(), 200 * 20 / 100 - 1);
  EXPECT_EQ(BarColumns(), 40);
  const QImage stepped = Pixels(status);
  // The same position painted at once looks the same.
  status.SetPos(5);  // backwards: a full paint
  EXPECT_EQ(BarColumns(), 10);
  status.SetText("Analysing 88888");
  status.SetPos(20);
  EXPECT_EQ(jxtest::CompareImages(Pixels(status), stepped), "");
  // Text under the bar is inverted: its ink turns the ground's colour on the bar.
  bool invertedText = false;
  const QImage image = Pixels(status);
  for (int x = 0; x < 40; ++x)
    for (int y = 0; y < image.height(); ++y) {
      const COLORREF c = gui_test::PixelAt(image, x, y);
      if (gui_test::PixelAt(empty, x, y) == status.m_crText && c == status.m_crBackground) invertedText = true;
      EXPECT_NE(c, status.m_crText) << x << "," << y;
    }
  EXPECT_TRUE(invertedText);
}

TEST_F(StatusDisplay, RangeAndSpan) {
  EXPECT_TRUE(status.SetRange(100, 0));
  EXPECT_EQ(status.GetMin(), 0);
  EXPECT_EQ(status.GetMax(), 100);
  status.SetPos(150, -3);
  EXPECT_EQ(status.GetPos(), 100);
  EXPECT_EQ(status.GetSecondPos(), -1);
  status.SetPos(10, 30);
  EXPECT_EQ(BarColumns(), 40);  // x(10) .. x(30)
  EXPECT_NE(At(status, 30, 2), status.m_crBackground);
  EXPECT_EQ(At(status, 10, 2), status.m_crBackground);
  // A span of one position still shows one column (in a full paint).
  status.SetRange(0, 100);
  status.SetPos(50, 50);
  EXPECT_EQ(BarColumns(), 1);
  status.SetRange(0, 100);
  status.SetPos(100, 100);  // at the right edge it grows to the left
  EXPECT_EQ(BarColumns(), 1);
  EXPECT_NE(At(status, 199, 2), status.m_crBackground);
  EXPECT_FALSE(status.SetRange(50, 50));
  status.SetPos(50);
  EXPECT_EQ(BarColumns(), 0);
  status.Reset();
  EXPECT_EQ(status.GetPos(), 50);
}

class LinkText : public LegacyControlTest {
 protected:
  void SetUp() override {
    LegacyControlTest::SetUp();
    ShellHelperServices services;
    services.openWebAddress = [](const char* address) {
      Opened().push_back(address);
      return Accept();
    };
    before_ = SetShellHelperServices(services);
    Opened().clear();
    Accept() = true;
    Failures() = 0;
    ASSERT_TRUE(link.Create("https://example.org/help", WS_CHILD | WS_VISIBLE, RECT{10, 10, 210, 30}, &parent, 501));
  }
  void TearDown() override {
    link.DestroyWindow();
    SetShellHelperServices(before_);
    LegacyControlTest::TearDown();
  }
  static std::vector<std::string>& Opened() {
    static std::vector<std::string> opened;
    return opened;
  }
  static bool& Accept() {
    static bool accept = true;
    return accept;
  }
  static int& Failures() {
    static int failures = 0;
    return failures;
  }
  bool Shows(COLORREF colour) {
    const QImage image = Pixels(link);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (gui_test::PixelAt(image, x, y) == colour) return true;
    return false;
  }
  CStaticUrl link;

 private:
  ShellHelperServices before_;
};

TEST_F(LinkText, HoverTurnsMagentaWithTheHandAndAClickOpens) {
  EXPECT_TRUE(Shows(CStaticUrl::kLinkColour));
  Move(link, 20, 8);
  EXPECT_TRUE(link.m_bHover);
  EXPECT_EQ(GetCapture(), link.GetSafeHwnd());
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_HAND));
  EXPECT_TRUE(Shows(CStaticUrl::InkOn(CStaticUrl::kHoverColour, RGB(255, 255, 255))));
  EXPECT_FALSE(Shows(CStaticUrl::kLinkColour));
  Move(link, 300, 8);  // off the control
  EXPECT_FALSE(link.m_bHover);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(Shows(CStaticUrl::kLinkColour));
  Move(link, 20, 8);
  Click(link, 20, 8);
  EXPECT_FALSE(link.m_bHover);
  EXPECT_EQ(Opened(), (std::vector<std::string>{"https://example.org/help"}));
}

TEST_F(LinkText, TargetDisplayTextAndKeptWindowText) {
  link.m_dwOptions = CStaticUrl::kKeepWindowText;
  link.SetLink("mailto:support@example.org");
  char text[128] = {};
  ::GetWindowText(link.GetSafeHwnd(), text, sizeof text);
  EXPECT_STREQ(text, "https://example.org/help");
  Click(link, 20, 8);
  link.m_dwOptions = 0;
  link.SetLink("HTTP://example.org/");
  ::GetWindowText(link.GetSafeHwnd(), text, sizeof text);
  EXPECT_STREQ(text, "HTTP://example.org/");
  Click(link, 20, 8);
  EXPECT_EQ(Opened(), (std::vector<std::string>{"mailto:support@example.org", "HTTP://example.org/"}));
  // An empty target opens the window text.
  link.SetLink("");
  link.SetWindowText("https://example.org/window");
  Click(link, 20, 8);
  EXPECT_EQ(Opened().back(), "https://example.org/window");
}

TEST_F(LinkText, OtherSchemesOpenNothing) {
  link.m_pfnFailed = [] { ++Failures(); };
  const char* refused[] = {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)", "ftp://example.org/",
                           "smb://server/share", "https:", "https://example.org/\nrm -rf", "-e http://x",
                           "mailto:", "C:\\Windows\\calc.exe"};
  for (const char* target : refused) {
    link.SetLink(target);
    Click(link, 20, 8);
    EXPECT_FALSE(IsOpenableWebAddress(target)) << target;
  }
  EXPECT_TRUE(Opened().empty());
  EXPECT_EQ(Failures(), static_cast<int>(std::size(refused)));
  // A handler that cannot open calls the failure callback; without one nothing else happens.
  Accept() = false;
  link.SetLink("https://example.org/");
  Click(link, 20, 8);
  EXPECT_EQ(Failures(), static_cast<int>(std::size(refused)) + 1);
  link.m_pfnFailed = nullptr;
  Click(link, 20, 8);
  EXPECT_EQ(Opened().size(), 2u);
}

// What the link draws on a ground: the ground (what most of its pixels show)
// and the ink (the colour most of the rest show: the underline's).
struct LinkPixels {
  COLORREF ground = CLR_INVALID, ink = CLR_INVALID;
  bool keyed = false;  // a pixel in the pictures' transparent magenta
};

LinkPixels ReadLink(const QImage& image) {
  std::map<COLORREF, int> counts;
  LinkPixels read;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const COLORREF c = gui_test::PixelAt(image, x, y);
      ++counts[c];
      read.keyed |= c == RGB(255, 0, 255);
    }
  auto most = [&counts](COLORREF except) {
    COLORREF best = CLR_INVALID;
    int n = 0;
    for (const auto& [c, count] : counts)
      if (c != except && count > n) {
        best = c;
        n = count;
      }
    return best;
  };
  read.ground = most(CLR_INVALID);
  read.ink = most(read.ground);
  return read;
}

// A link reads on the ground it stands on, light or dark, plain and under the
// mouse, and the two stay apart; where the link's own blue reads (on white)
// it is drawn in that blue. The links of the program's dark skin stood on its
// light slate at 2.2 to 1.
TEST_F(LinkText, TheTextReadsOnTheGroundItStandsOnPlainAndUnderTheMouse) {
  const struct {
    const char* name;
    COLORREF ground;
  } grounds[] = {
      {"white", RGB(255, 255, 255)},      {"light grey", RGB(236, 236, 236)}, {"skin's ground", RGB(40, 44, 54)},
      {"skin's slate", RGB(104, 112, 128)}, {"skin's shadow", RGB(22, 24, 30)}, {"near black", RGB(16, 18, 24)},
      {"mid grey", RGB(128, 128, 128)},
  };
  for (const auto& g : grounds) {
    SCOPED_TRACE(g.name);
    HBRUSH brush = ::CreateSolidBrush(g.ground);
    CWnd stage;
    ASSERT_TRUE(stage.Create(AfxRegisterWndClass(0, nullptr, brush), "stage", WS_CHILD | WS_VISIBLE,
                             RECT{0, 40, 300, 80}, &parent, 503));
    CStaticUrl onStage;
    ASSERT_TRUE(onStage.Create("https://www.example.org/support", WS_CHILD | WS_VISIBLE, RECT{10, 10, 240, 26},
                               &stage, 502));
    ::UpdateWindow(stage.GetSafeHwnd());
    JxPumpMessages();
    const LinkPixels plain = ReadLink(Pixels(onStage));
    EXPECT_EQ(plain.ground, g.ground & 0xFFFFFF);
    ASSERT_NE(plain.ink, CLR_INVALID) << "no text drawn";
    EXPECT_GE(CStaticUrl::Contrast(plain.ink, plain.ground), CStaticUrl::kReadableContrast);
    Move(onStage, 20, 8);
    ASSERT_TRUE(onStage.m_bHover);
    const LinkPixels hovered = ReadLink(Pixels(onStage));
    EXPECT_EQ(hovered.ground, g.ground & 0xFFFFFF);
    EXPECT_GE(CStaticUrl::Contrast(hovered.ink, hovered.ground), CStaticUrl::kReadableContrast);
    EXPECT_NE(hovered.ink, plain.ink);
    EXPECT_FALSE(plain.keyed || hovered.keyed) << "the colour key shows";
    if (g.ground == RGB(255, 255, 255)) {
      EXPECT_EQ(plain.ink, CStaticUrl::kLinkColour);
    }
    Move(onStage, 280, 30);
    onStage.DestroyWindow();
    stage.DestroyWindow();
    ::DeleteObject(brush);
  }
}

// The colour chosen keeps the link's hue and moves only as far as it must.
TEST(LinkInk, AColourThatReadsStaysAndOneThatDoesNotMovesJustFarEnough) {
  EXPECT_EQ(CStaticUrl::InkOn(RGB(0, 0, 255), RGB(255, 255, 255)), RGB(0, 0, 255));
  EXPECT_NEAR(CStaticUrl::Contrast(RGB(0, 0, 0), RGB(255, 255, 255)), 21.0, 1e-9);
  EXPECT_NEAR(CStaticUrl::Contrast(RGB(122, 172, 255), RGB(104, 112, 128)), 2.17, 0.01);
  for (COLORREF ground : {RGB(40, 44, 54), RGB(104, 112, 128), RGB(236, 236, 236)}) {
    for (COLORREF colour : {CStaticUrl::kLinkColour, CStaticUrl::kHoverColour}) {
      const COLORREF ink = CStaticUrl::InkOn(colour, ground);
      EXPECT_GE(CStaticUrl::Contrast(ink, ground), CStaticUrl::kReadableContrast);
      EXPECT_NE(ink, RGB(255, 0, 255));
      // A step less towards white or black would not read.
      const bool lighter = GetRValue(ink) >= GetRValue(colour) && GetGValue(ink) >= GetGValue(colour);
      auto back = [&](int value, int from) { return value == from ? value : value + (lighter ? -3 : 3); };
      const COLORREF less = RGB(back(GetRValue(ink), GetRValue(colour)), back(GetGValue(ink), GetGValue(colour)),
                                back(GetBValue(ink), GetBValue(colour)));
      if (less != colour) {
        EXPECT_LT(CStaticUrl::Contrast(less, ground), CStaticUrl::kReadableContrast);
      }
    }
  }
}

}  // namespace legacy_test
