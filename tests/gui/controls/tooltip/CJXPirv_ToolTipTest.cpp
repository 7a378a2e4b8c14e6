// The product tooltip as its owners reach it: the shared font it makes, a
// link clicked with the mouse arriving as the product's message, the
// "Display tool tips" switch silencing relayed moves and shows, and tool
// contexts answered by the mixer's services.
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"

#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "video/bitmaps/dib/DibServices.h"

namespace pirv_tooltip_test {

// The markup picks these sections by name through its INI attribute. L5 gives no caption of its
// own, so the text inside the TL tag, "here", is what the test clicks.
const char* const kStyles = R"(
[PLAIN]
TT_BR_BGCOLOR = 30,40,50
TT_BR_FGCOLOR = 250,250,250
[L5]
LNK_ACTIONFLAG = 5
LNK_ACTION = 42
)";

// The displayToolTips service reads this at each call, so a test can flip it midway; SetUp turns
// it back on.
bool g_tipsOn = true;
int g_contextAsked = 0;

// Records both the base link message and the product one, so a count of exactly one also shows
// that the base message did not arrive beside its translation.
class Owner : public CWnd {
 public:
  std::vector<UINT> posted;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == CJX_ToolTip::kLinkMessage || message == CJXPirv_ToolTip::kProductLinkMessage)
      posted.push_back(message);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class PirvToolTipTest : public ::testing::Test {
 protected:
  // Both service sets go in before the tooltip is created, because the font test expects their
  // face and quality. The replaced sets are stored before the first ASSERT: gtest runs TearDown
  // even after a fatal failure here, and it puts back whatever previous and previousDib hold.
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    JxUseManualClock(true);
    g_tipsOn = true;
    ProductToolTipServices services;
    services.displayToolTips = [] { return g_tipsOn; };
    services.fontQuality = []() -> BYTE { return NONANTIALIASED_QUALITY; };
    services.mixerContextOf = [](HWND) { return 7; };
    services.mixerToolAt = [](int context, int x, int, CJX_ToolTip*) {
      g_contextAsked = context;
      // The tool depends on x alone: 10 gives tool 3, 90 gives 0, meaning no tool.
      return x < 50 ? 3 : 0;
    };
    previous = SetProductToolTipServices(services);
    DibServices dib;
    dib.displayFontName = [] { return "Tahoma"; };
    previousDib = SetDibServices(dib);
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr,
                               nullptr));
    styleFile = (jxtest::ScratchDir("pirv_tooltip") / "styles.ini").string();
    jxtest::WriteFileText(styleFile, kStyles);
    tip = std::make_unique<CJXPirv_ToolTip>();
    ASSERT_TRUE(tip->Create(&owner, CS_VREDRAW | CS_HREDRAW | CS_BYTEALIGNCLIENT, "TT_DEFAULT_STYLE"));
    CJX_ToolTip::SetStyleFilePath(styleFile);
  }
  // The tooltip goes before the window that owns it, and the services are restored last, so
  // destruction still runs against the test's own.
  void TearDown() override {
    tip.reset();
    owner.DestroyWindow();
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
    JxUseManualClock(false);
    SetProductToolTipServices(previous);
    SetDibServices(previousDib);
  }
  bool Visible() { return ::IsWindowVisible(tip->m_hWnd) != 0; }

  Owner owner;
  std::unique_ptr<CJXPirv_ToolTip> tip;
  std::string styleFile;
  ProductToolTipServices previous;
  DibServices previousDib;
};

TEST_F(PirvToolTipTest, TheSharedFontIsMadeAnewInTheDisplayFace) {
  LOGFONT lf{};
  ASSERT_NE(GetObject(CJX_ToolTip::SharedFont(), sizeof lf, &lf), 0);
  EXPECT_EQ(lf.lfHeight, 14);
  EXPECT_EQ(lf.lfWeight, FW_MEDIUM);
  EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
  EXPECT_EQ(lf.lfQuality, NONANTIALIASED_QUALITY);
  EXPECT_STREQ(lf.lfFaceName, "Tahoma");
  // The tooltip measures with a copy of it.
  ASSERT_NE(GetObject(tip->GetFonts().at(0).hFont, sizeof lf, &lf), 0);
  EXPECT_EQ(lf.lfHeight, 14);
  // Each starts at a value other than the one expected, so a call that writes nothing fails.
  COLORREF first = 0, second = 1;
  tip->GetFallbackColors(&first, &second);
  EXPECT_EQ(first, RGB(240, 240, 255));
  EXPECT_EQ(second, RGB(0, 0, 0));
}

TEST_F(PirvToolTipTest, ALinkClickReachesTheOwnerAsTheProductMessage) {
  const POINT at{100, 100};
  ASSERT_TRUE(tip->ShowText("</TT_STYLE INI=\"PLAIN\">Go <TL INI=\"L5\">here</TL> now", &at, 0));
  // The pixels are dropped; reading them has the tip painted before the link's rectangle is used.
  JxReadWindowPixels(tip->m_hWnd);
  const JXToolTipLink& link = tip->FindTool(0)->links.at(0);
  // The rectangle is in the tip's client coordinates, while the mouse input takes screen
  // coordinates.
  POINT centre{(link.rc.left + link.rc.right) / 2, (link.rc.top + link.rc.bottom) / 2};
  ::ClientToScreen(tip->m_hWnd, &centre);
  // Pumping after each step lets the tip handle move, press and release one at a time.
  JxInputMouseMove(centre);
  JxPumpMessages();
  JxInputMouseButton(centre, VK_LBUTTON, true);
  JxPumpMessages();
  JxInputMouseButton(centre, VK_LBUTTON, false);
  JxPumpMessages();
  ASSERT_EQ(owner.posted.size(), 1u);
  // The literal pins the message number itself, so changing the constant fails here.
  EXPECT_EQ(owner.posted[0], 1184u);
  // A message other than the link message passes through unchanged.
  EXPECT_EQ(tip->MapNotifyMessage(1000), 1000u);
}

TEST_F(PirvToolTipTest, WithTipsSwitchedOffNothingShowsAndAShownTipIsHidden) {
  const int tool = tip->AddTool("A tool", nullptr);
  ASSERT_GT(tool, 0);
  // AddTool returns the tool's id plus one, keeping 0 for failure. Tool 0 exists from creation, so
  // this one returns 2 and is shown as 1.
  EXPECT_TRUE(tip->Show(tool - 1, nullptr, 0));
  EXPECT_TRUE(Visible());

  g_tipsOn = false;
  tip->RelayEvent(10, 10, 0);
  EXPECT_FALSE(Visible());
  EXPECT_FALSE(tip->Show(tool - 1, nullptr, 0));
  EXPECT_FALSE(Visible());

  // Relayed moves with the switch off start no show timer either.
  tip->RelayEvent(20, 20, 0);
  // Far longer than the default show delay of 600 ms, so a pending timer would have fired.
  JxAdvanceClock(2000);
  JxPumpMessages();
  EXPECT_FALSE(Visible());

  g_tipsOn = true;
  EXPECT_TRUE(tip->Show(tool - 1, nullptr, 0));
  EXPECT_TRUE(Visible());
}

TEST_F(PirvToolTipTest, ToolContextsAreAnsweredByTheMixer) {
  int context = 0;
  EXPECT_TRUE(tip->GetContextForWindow(&context, owner.m_hWnd));
  EXPECT_EQ(context, 7);
  int tool = -1;
  tip->HitTestContext(&tool, 10, 10, tip.get(), 7, 0);
  EXPECT_EQ(tool, 3);
  EXPECT_EQ(g_contextAsked, 7);
  tip->HitTestContext(&tool, 90, 10, nullptr, 7, 0);
  EXPECT_EQ(tool, 0);

  // Without a mixer every window has context 0 and no tool.
  ProductToolTipServices none;
  SetProductToolTipServices(none);
  EXPECT_TRUE(tip->GetContextForWindow(&context, owner.m_hWnd));
  EXPECT_EQ(context, 0);
  tip->HitTestContext(&tool, 10, 10, nullptr, 7, 0);
  EXPECT_EQ(tool, 0);
}

}  // namespace pirv_tooltip_test
