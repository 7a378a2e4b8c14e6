// The progress status display and the link text as a person sees and uses
// them: the bar grows column by column, showing the text it covers inverted, marks a span,
// repaints fully when it goes back; the link turns magenta with the hand
// cursor under the mouse and opens only web and mail addresses.
#include "LegacyTestSupport.h"

#include "core/settings/ShellHelpers.h"
#include "gui/legacy/QUIVR/CStaticUrl.h"
#include "gui/legacy/WR_Status.h"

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
  EXPECT_TRUE(Shows(CStaticUrl::kHoverColour));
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

}  // namespace legacy_test
