// The splash window as the start-up monitor drives it, and the about box
// through the application's command.
#include "app/application/AboutBundle.h"
#include "app/application/CBex4App.h"
#include "app/application/SkinSystemColours.h"
#include "app/application/SplashWnd.h"
#include "core/log/ProcessMonitor.h"
#include "gui/controls/fonts/CJXTexFontMapper.h"
#include "platform/mfc/Wnd.h"
#include "platform/gdi/SystemColours.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

namespace {

class SplashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxSetScreens({RECT{0, 0, 1280, 1024}});
  }
  void TearDown() override { JxDestroyThreadWindows(); }
};

HWND FindSplash() { return FindWindow("JxSplashWindow", nullptr); }

}  // namespace

TEST_F(SplashTest, ShowsEachStepOfTheMonitorOnItsWhiteBand) {
  SetProcessMonitorWindowFactory(&CreateSplashMonitorWindow);
  ASSERT_EQ(OpenProcessMonitor("StartMon", "Initializing...", nullptr, 0, 0), S_OK);
  HWND splash = FindSplash();
  ASSERT_NE(splash, nullptr);
  RECT r{};
  GetWindowRect(splash, &r);
  // Centred on the screen, as large as the picture, above the others.
  EXPECT_EQ((r.left + r.right) / 2, 640);
  EXPECT_EQ((r.top + r.bottom) / 2, 512);
  EXPECT_TRUE(GetWindowLong(splash, GWL_EXSTYLE) & WS_EX_TOPMOST);
  QImage empty = JxReadWindowPixels(splash);
  ProcessMonitorMessage("Initializing Base...", "test", 1, 0);
  QImage step = JxReadWindowPixels(splash);
  // The text lands in the band at the foot (dark pixels there), nowhere else.
  const int bottom = step.height() - 12;
  int dark = 0;
  for (int y = bottom - 14; y < bottom; ++y)
    for (int x = 0; x < 120; ++x) dark += qGray(step.pixel(x, y)) < 80;
  EXPECT_GT(dark, 30);
  EXPECT_EQ(jxtest::CompareImages(empty.copy(0, 0, empty.width(), bottom - 16),
                                  step.copy(0, 0, step.width(), bottom - 16)),
            "");
  // An 8-bit picture keeps a white ground behind the text.
  EXPECT_EQ(step.pixel(2, bottom - 6) & 0xFFFFFF, 0xFFFFFFu);
  CloseProcessMonitor(0);
  EXPECT_EQ(FindSplash(), nullptr);
  SetProcessMonitorWindowFactory(nullptr);
}

TEST_F(SplashTest, ALongTextIsClippedToItsLine) {
  CSplashWnd splash;
  ASSERT_TRUE(splash.Create());
  QImage before = JxReadWindowPixels(splash.m_hWnd);
  splash.SetText(std::string(300, 'W').c_str());
  EXPECT_EQ(std::strlen(splash.m_szText), 255u);
  QImage after = JxReadWindowPixels(splash.m_hWnd);
  // Nothing above the line and nothing in the right margin changes.
  EXPECT_EQ(jxtest::CompareImages(before.copy(0, 0, before.width(), splash.m_rcText.top),
                                  after.copy(0, 0, after.width(), splash.m_rcText.top)),
            "");
  EXPECT_EQ(jxtest::CompareImages(before.copy(splash.m_rcText.right, 0, 4, before.height()),
                                  after.copy(splash.m_rcText.right, 0, 4, after.height())),
            "");
}

TEST_F(SplashTest, GoesForGoodWhenADialogDisablesTheMainWindow) {
  CBex4App app;
  CWnd main;
  ASSERT_TRUE(main.CreateEx(0, "Static", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
  app.m_pMainWnd = &main;
  CSplashWnd splash;
  ASSERT_TRUE(splash.Create());
  splash.SetText("Opening graphics...");
  JxPumpMessages();
  ASSERT_TRUE(IsWindow(splash.m_hWnd));
  // A requester over the main window disables it: the splash's next message closes it.
  EnableWindow(main.m_hWnd, FALSE);
  PostMessage(splash.m_hWnd, WM_NULL, 0, 0);
  JxPumpMessages();
  EXPECT_FALSE(splash.m_hWnd && IsWindow(splash.m_hWnd));
  EXPECT_FALSE(splash.m_bActive);
  EnableWindow(main.m_hWnd, TRUE);
  app.m_pMainWnd = nullptr;
  main.DestroyWindow();
}

TEST_F(SplashTest, TheAboutCommandShowsNameAndVersion) {
  CBex4App app;
  CWnd main;
  ASSERT_TRUE(main.CreateEx(0, "Static", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
  app.m_pMainWnd = &main;
  std::string caption, version, product;
  // The about box runs modally; a timer reads it and closes it with OK.
  static std::string* captionOut;
  static std::string* versionOut;
  static std::string* productOut;
  captionOut = &caption;
  versionOut = &version;
  productOut = &product;
  SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR id, DWORD) {
    HWND box = nullptr;
    EnumWindows(
        [](HWND hwnd, LPARAM out) -> BOOL {
          if (dynamic_cast<CAboutBundle*>(CWnd::FromHandlePermanent(hwnd))) {
            *reinterpret_cast<HWND*>(out) = hwnd;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&box));
    if (!box) return;
    KillTimer(nullptr, id);
    char text[256] = {};
    GetWindowText(box, text, sizeof text);
    *captionOut = text;
    GetDlgItemText(box, CAboutBundle::kVersionId, text, sizeof text);
    *versionOut = text;
    GetDlgItemText(box, CAboutBundle::kProductId, text, sizeof text);
    *productOut = text;
    PostMessage(box, WM_COMMAND, IDOK, 0);
  });
  app.OnCmdMsg(kCommandAppAbout, 0, nullptr, nullptr);
  EXPECT_EQ(caption, "About KORVA Reelcraft");
  EXPECT_EQ(product, "KORVA Reelcraft");
  EXPECT_EQ(version.rfind("Version ", 0), 0u) << version;
  app.m_pMainWnd = nullptr;
  main.DestroyWindow();
}

namespace about_caption_test {

// Rows [first, last] of column x above `below` within a step of shading of
// `colour`; {-1, -1} when none.
std::pair<int, int> RowsOf(const QImage& image, int x, int below, QRgb colour) {
  int first = -1, last = -1;
  for (int y = 0; y < below && y < image.height(); ++y) {
    const QRgb p = image.pixel(x, y);
    if (std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) +
            std::abs(qBlue(p) - qBlue(colour)) <= 12) {
      if (first < 0) first = y;
      last = y;
    }
  }
  return {first, last};
}

}  // namespace about_caption_test

// The about box's title stands in the middle of the skin's caption band, as
// every skinned dialog's caption does: as many rows of the band above its
// letters as below them, to a pixel.
TEST_F(SplashTest, TheAboutBoxsTitleStandsInTheMiddleOfItsCaptionBand) {
  using about_caption_test::RowsOf;
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, "Static", "main", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
  CAboutBundle about(&owner);
  ASSERT_TRUE(about.Create(CAboutBundle::IDD, &owner));
  JxPumpMessages();
  const QImage image = JxReadWindowPixels(about.m_hWnd, true);
  ASSERT_GE(image.width(), 200);
  ASSERT_GE(image.height(), 40);
  // The band, seen right of the title: the frame's line above it, the body
  // below it.
  const int right = image.width() - 40;
  const QRgb band = image.pixel(right, 10);
  const auto [bandTop, bandBottom] = RowsOf(image, right, 30, band);
  ASSERT_GT(bandTop, 0) << "the frame's line lies above the band";
  ASSERT_GT(bandBottom - bandTop, 12);
  // The letters of "About KORVA Reelcraft" in the caption's ink.
  const QRgb ink = qRgb(224, 228, 236);
  int inkTop = -1, inkBottom = -1;
  for (int x = 4; x < 150; ++x) {
    const auto [t, b] = RowsOf(image, x, bandBottom + 1, ink);
    if (t < 0) continue;
    inkTop = inkTop < 0 ? t : std::min(inkTop, t);
    inkBottom = std::max(inkBottom, b);
  }
  ASSERT_GE(inkTop, 0) << "no title drawn";
  // It stands as a line of the caption font, capitals to tails: a title
  // without tails leaves the font's tail rows free below its ink.
  CJXTexFontMapper font;
  ASSERT_TRUE(font.Load(about.GetCaptionFontInfo().pszFontPath));
  int lineTop = 0, lineBottom = 0;
  font.GetInkRows(font.GetGlyphHeight(), &lineTop, &lineBottom);
  const int lineEnd = inkTop + (lineBottom - lineTop) - 1;
  ASSERT_GE(lineEnd, inkBottom);
  const int above = inkTop - bandTop, below = bandBottom - lineEnd;
  EXPECT_LE(std::abs(above - below), 1) << "line rows " << inkTop << "-" << lineEnd << " in the band " << bandTop
                                        << "-" << bandBottom;
  EXPECT_GE(std::min(above, below), 2);
  EXPECT_GE(inkBottom - inkTop + 1, 9) << "the title keeps its size";
  about.DestroyWindow();
  owner.DestroyWindow();
}

namespace about_links_test {

// The colours a link's pixels show most and next most: its ground and its
// ink (the underline's colour).
std::pair<COLORREF, COLORREF> GroundAndInk(HWND link) {
  const QImage image = JxReadWindowPixels(link, true);
  std::map<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y) & 0xFFFFFF];
  QRgb first = 0, second = 0;
  int most = 0, next = 0;
  for (const auto& [c, n] : counts) {
    if (n > most) {
      second = first;
      next = most;
      first = c;
      most = n;
    } else if (n > next) {
      second = c;
      next = n;
    }
  }
  auto colour = [](QRgb c) { return RGB(qRed(c), qGreen(c), qBlue(c)); };
  return {colour(first), next > 0 ? colour(second) : CLR_INVALID};
}

}  // namespace about_links_test

// The about box's four links read on the panel they stand on, in the skin's
// colours, plain and under the mouse (they stood at 2.2 to 1 on a light
// slate panel).
TEST_F(SplashTest, TheAboutBoxsLinksReadOnTheirPanelPlainAndUnderTheMouse) {
  using about_links_test::GroundAndInk;
  const SystemColourTable saved = CurrentSystemColours();
  InstallSkinSystemColours();
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, "Static", "main", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
  CAboutBundle about(&owner);
  ASSERT_TRUE(about.Create(CAboutBundle::IDD, &owner));
  JxPumpMessages();
  HWND panel = ::GetDlgItem(about.m_hWnd, 4223);
  ASSERT_NE(panel, nullptr);
  const COLORREF panelGround = GroundAndInk(panel).first;
  COLORREF plainInk = CLR_INVALID;
  for (int id : {949, 951, 950, 2299}) {
    SCOPED_TRACE(id);
    HWND link = ::GetDlgItem(about.m_hWnd, id);
    ASSERT_NE(link, nullptr);
    const auto [ground, ink] = GroundAndInk(link);
    EXPECT_EQ(ground, panelGround) << "the link stands on the panel";
    ASSERT_NE(ink, CLR_INVALID) << "no text drawn";
    EXPECT_GE(CStaticUrl::Contrast(ink, ground), CStaticUrl::kReadableContrast);
    plainInk = ink;
  }
  // Under the mouse: another colour that reads as well.
  HWND web = ::GetDlgItem(about.m_hWnd, 949);
  POINT at{6, 5};
  ::ClientToScreen(web, &at);
  JxInputMouseMove(at);
  JxPumpMessages();
  ASSERT_TRUE(about.m_Links[2].m_bHover);
  const auto [ground, ink] = GroundAndInk(web);
  EXPECT_EQ(ground, panelGround);
  EXPECT_GE(CStaticUrl::Contrast(ink, ground), CStaticUrl::kReadableContrast);
  EXPECT_NE(ink, plainInk);
  JxInputMouseMove(POINT{790, 590});
  JxPumpMessages();
  about.DestroyWindow();
  owner.DestroyWindow();
  SetSystemColours(saved);
}
