// The monitor's size given for a film whose proportions it does not match
// (the question, its answers, not asking again), the help texts of a wide
// right margin drawn where the skin places them, the help buttons' commands
// and the monitor kept hidden in the burn screen.
#include "monitor/MonitorFixture.h"

#include <filesystem>
#include <memory>

#include "arranger/view/ViewShellServices.h"
#include "core/settings/ProgramProfile.h"
#include "gui/legacy/requester/CFlexReq.h"
#include "gui/legacy/requester/CReq.h"
#include "platform/mfc/WinApp.h"
#include "monitor/graphics/MonitorSkin.h"
#include "monitor/services/MonitorLaunchServices.h"
#include "platform/win/Folders.h"
#include "support/TestSupport.h"

namespace {

class MonitorAsk : public MonitorTest {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    jxtest::WriteFileText(jxtest::HomeDir() / kProgramIniName, "");
    profile_ = std::make_unique<CProgramProfile>();
    savedProfile_ = SetProgramProfile(profile_.get());
    // The main window runs the requesters that remember their answer.
    app_ = std::make_unique<CWinApp>("MonitorAskTest");
    app_->m_pMainWnd = &owner_;
    ownerProc_ = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(owner_.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MainProc)));
    SetCReqOpenedHook([this](CReq& req) {
      char text[4096] = {};
      ::GetWindowText(::GetDlgItem(req.GetSafeHwnd(), 371), text, sizeof text);
      asked_.push_back(text);
      if (tick_) Click(req, 1026);
      Click(req, button_);
    });
  }
  void TearDown() override {
    SetCReqOpenedHook(nullptr);
    SetProgramProfile(savedProfile_);
    ::SetWindowLongPtr(owner_.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ownerProc_));
    app_->m_pMainWnd = nullptr;
    app_.reset();
    MonitorTest::TearDown();
  }
  static LRESULT MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kFlexReqMessage) return RunFlexReqMessage(wParam, lParam);
    return CallWindowProc(ownerProc_, hwnd, message, wParam, lParam);
  }
  static void Click(CReq& req, int id) {
    HWND item = ::GetDlgItem(req.GetSafeHwnd(), id);
    RECT r{};
    ::GetClientRect(item, &r);
    const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
    ::PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessage(item, WM_LBUTTONUP, 0, at);
  }
  std::vector<std::string> asked_;
  int button_ = 197;  // the first button, "Adjust"
  bool tick_ = false;

 private:
  std::unique_ptr<CProgramProfile> profile_;
  CProgramProfile* savedProfile_ = nullptr;
  std::unique_ptr<CWinApp> app_;
  static inline WNDPROC ownerProc_ = nullptr;
};

struct AskCase {
  LONG width, height;
  double film;
  int button;  // 197 "Adjust", 399 "Not adjust"
  const char* monitorLabel;  // null: nothing is asked
  const char* filmLabel;
  double filmAfter;
};

TEST_F(MonitorAsk, AMonitorOfOtherProportionsThanTheFilmOffersToAdjustTheFilm) {
  const AskCase cases[] = {
      // A television size counts as 4:3; its label stays that of its pixels.
      {720, 576, 16.0 / 9.0, 197, "5:4", "16:9", 4.0 / 3.0},
      {720, 576, 16.0 / 9.0, 399, "5:4", "16:9", 16.0 / 9.0},
      {1024, 576, 16.0 / 9.0, 197, nullptr, nullptr, 16.0 / 9.0},
      {1024, 576, 4.0 / 3.0, 197, "16:9", "4:3", 16.0 / 9.0},
      {640, 480, 2.35, 197, "4:3", "2.350000", 4.0 / 3.0},  // no pair of small numbers
      {720, 576, 1.25, 197, nullptr, nullptr, 1.25},  // the pixels match the film
      {500, 300, 16.0 / 9.0, 197, nullptr, nullptr, 16.0 / 9.0},  // neither 16:9 nor 4:3
  };
  ASSERT_NE(nullptr, OpenMonitor());
  ProjektInfo* movie = ColourMovie(10, 20, 30);
  for (const AskCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " on " + std::to_string(c.film));
    movie->pi_AspectRatio = c.film;
    asked_.clear();
    button_ = c.button;
    EXPECT_TRUE(SetMonitorVideoSizeForProject(movie, c.width, c.height));
    EXPECT_EQ(c.width, GetMonitorGeometry().videoWidth);
    if (!c.monitorLabel) {
      EXPECT_TRUE(asked_.empty());
    } else {
      ASSERT_EQ(1u, asked_.size());
      EXPECT_NE(std::string::npos, asked_[0].find(std::string("video monitor is ") + c.monitorLabel + "."));
      EXPECT_NE(std::string::npos, asked_[0].find(std::string("current film is ") + c.filmLabel + "."));
    }
    EXPECT_NEAR(c.filmAfter, movie->pi_AspectRatio, 1e-9);
    EXPECT_EQ(320, movie->pi_Res[0]);
  }
}

TEST_F(MonitorAsk, AnAnswerNotToBeAskedAgainHoldsAndNoQuestionComesWithoutAFilmOrASize) {
  ASSERT_NE(nullptr, OpenMonitor());
  ProjektInfo* movie = ColourMovie(10, 20, 30);
  movie->pi_AspectRatio = 16.0 / 9.0;
  tick_ = true;
  button_ = 399;
  EXPECT_TRUE(SetMonitorVideoSizeForProject(movie, 640, 480));
  ASSERT_EQ(1u, asked_.size());
  EXPECT_TRUE(SetMonitorVideoSizeForProject(movie, 720, 576));
  EXPECT_EQ(1u, asked_.size());
  EXPECT_NEAR(16.0 / 9.0, movie->pi_AspectRatio, 1e-9);
  // No film: only the size.
  EXPECT_TRUE(SetMonitorVideoSizeForProject(nullptr, 384, 288));
  EXPECT_EQ(384, GetMonitorGeometry().videoWidth);
  // A size the monitor cannot take asks nothing.
  EXPECT_FALSE(SetMonitorVideoSizeForProject(movie, 0, 480));
  EXPECT_EQ(1u, asked_.size());
}

class MonitorHelp : public OwnerCommandsTest {
 protected:
  void TearDown() override {
    MonitorGeometry& g = GetMonitorGeometry();
    g.right = kNormalMonitorMargins.right;
    ViewShellServiceSlot().Exchange(savedView_);
    MonitorLaunchServiceSlot().Exchange(MonitorLaunchServices{});
    OwnerCommandsTest::TearDown();
  }
  // A skin of the monitor as shipped with the help texts' places added,
  // named from the skin folder.
  std::string SkinWithHelp(const std::string& places) {
    const std::string folder = JxProgramDir() + "/" + kMonitorSkinFolder;
    std::string text = jxtest::ReadFileText(folder + kMonitorSkinFile);
    const size_t section = text.find("[VIDEO_MONITOR]\n");
    text.insert(section + 16, places);
    const std::filesystem::path file = jxtest::ScratchDir("monitorskin") / "CGraphicsHelp.ini";
    jxtest::WriteFileText(file, text);
    return std::filesystem::relative(file, folder).string();
  }
  // Pixels of the help texts' colour in a rectangle of the monitor: the
  // shipped skin's margin is dark, so the texts are light on it.
  static int BlackIn(const QImage& image, const RECT& r) {
    int n = 0;
    const QRgb ink = qRgb(GetRValue(kHelpTextOnDark), GetGValue(kHelpTextOnDark), GetBValue(kHelpTextOnDark));
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += (image.pixel(x, y) & 0xFFFFFF) == (ink & 0xFFFFFF);
    return n;
  }
  ViewShellServices savedView_ = ViewShellServiceSlot().Get();
};

TEST_F(MonitorHelp, AWideRightMarginShowsTheHelpTextsUntilThePlaceOfOneIsMissing) {
  CGraphics* monitor = OpenMonitor();
  ASSERT_NE(nullptr, monitor);
  monitor->SetWindowPos(nullptr, 0, 0, 600, 360, SWP_NOZORDER | SWP_NOMOVE);
  const RECT record{340, 40, 590, 80}, import{340, 90, 590, 130}, copy{340, 140, 590, 170}, tv{340, 180, 590, 210};
  monitor->LoadSkin(SkinWithHelp("RECORD_HELP_TEXT = 340,40,590,80\nIMPORT_HELP_TEXT = 340,90,590,130\n"
                                 "TV_HELP_TEXT = 340,180,590,210\n")
                        .c_str());
  auto draw = [&] {
    RECT client;
    monitor->GetClientRect(&client);
    ::SendMessage(monitor->m_hWnd, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
    ::RedrawWindow(monitor->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    JxPumpMessages();
    return JxReadWindowPixels(monitor->m_hWnd, true);
  };
  // A margin as the recorder makes it.
  GetMonitorGeometry().right = 260;
  QImage image = draw();
  EXPECT_GT(BlackIn(image, record), 40);
  // Two lines: both halves of the place hold text.
  EXPECT_GT(BlackIn(image, RECT{import.left, import.top, import.right, import.top + 16}), 20);
  EXPECT_GT(BlackIn(image, RECT{import.left, import.top + 16, import.right, import.top + 32}), 20);
  // Centred: as much ink left of the middle as right of it, give or take.
  const int left = BlackIn(image, RECT{record.left, record.top, 465, record.bottom});
  const int right = BlackIn(image, RECT{465, record.top, record.right, record.bottom});
  EXPECT_LT(std::abs(left - right), (left + right) / 4);
  // The copy text has no place: it and the TV text after it stay away.
  EXPECT_EQ(0, BlackIn(image, copy));
  EXPECT_EQ(0, BlackIn(image, tv));
  // The skin as shipped places none.
  monitor->LoadSkin(kMonitorSkinFile);
  EXPECT_EQ(0, BlackIn(draw(), record));
}

// At a smaller interface scale the help texts stand in their places scaled
// with it.
// The texts take black on a light ground and a light colour on a dark one.
TEST(MonitorHelpColour, TheTextContrastsWithTheGroundUnderIt) {
  const struct {
    COLORREF ground, text;
  } cases[] = {
      {RGB(255, 255, 255), RGB(0, 0, 0)},   {RGB(200, 200, 190), RGB(0, 0, 0)},
      {RGB(40, 44, 54), kHelpTextOnDark},   {RGB(0, 0, 0), kHelpTextOnDark},
      {RGB(30, 60, 200), kHelpTextOnDark},  {CLR_INVALID, RGB(0, 0, 0)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, HelpTextColour(c.ground)) << std::hex << c.ground;
}

TEST_F(MonitorHelp, TheHelpTextsTakeTheInterfaceScale) {
  ViewShellServiceSlot().Update([](ViewShellServices& s) {
    s.layoutScaleFactors = [](float* x, float* y) { *x = *y = 0.6f; };
  });
  CGraphics* monitor = OpenMonitor();
  ASSERT_NE(nullptr, monitor);
  monitor->SetWindowPos(nullptr, 0, 0, 1000, 400, SWP_NOZORDER | SWP_NOMOVE);
  monitor->LoadSkin(SkinWithHelp("RECORD_HELP_TEXT = 700,100,950,140\n").c_str());
  GetMonitorGeometry().right = 660;
  RECT client;
  monitor->GetClientRect(&client);
  ::SendMessage(monitor->m_hWnd, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
  ::RedrawWindow(monitor->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  JxPumpMessages();
  const QImage image = JxReadWindowPixels(monitor->m_hWnd, true);
  EXPECT_GT(BlackIn(image, RECT{420, 60, 570, 84}), 40);
  EXPECT_EQ(0, BlackIn(image, RECT{700, 100, 950, 140}));
}

TEST_F(MonitorHelp, TheCopyAndRecorderButtonsStartWhatIsThereAndTheInterfaceModeIsRenewed) {
  static int copies = 0, recorders = 0, renewed = 0;
  copies = recorders = renewed = 0;
  ViewShellServiceSlot().Update([](ViewShellServices& s) {
    s.switchToDefaultInterfaceMode = [] { ++renewed; };
    s.switchToAlternateInterfaceMode = [] { ++renewed; };
  });
  CGraphics* monitor = OpenMonitor();
  ASSERT_NE(nullptr, monitor);
  // Nothing to start yet: no disc copy, no recorder; the mode is renewed.
  ::SendMessage(monitor->m_hWnd, WM_COMMAND, MAKEWPARAM(1094, BN_CLICKED), 0);
  ::SendMessage(monitor->m_hWnd, WM_COMMAND, MAKEWPARAM(1099, BN_CLICKED), 0);
  EXPECT_EQ(1, renewed);
  MonitorLaunchServiceSlot().Update([](MonitorLaunchServices& s) {
    s.startDiscCopy = [] { return ++copies > 0; };
    s.openVideoRecorder = [] { return ++recorders > 0; };
  });
  ::SendMessage(monitor->m_hWnd, WM_COMMAND, MAKEWPARAM(1094, BN_CLICKED), 0);
  EXPECT_EQ(1, copies);
  EXPECT_EQ(2, renewed);
  ::SendMessage(monitor->m_hWnd, WM_COMMAND, MAKEWPARAM(1099, BN_CLICKED), 0);
  EXPECT_EQ(1, recorders);
  // Neither goes on to the main window.
  for (UINT id : commands_) EXPECT_TRUE(id != 1094 && id != 1099) << id;
}

TEST_F(MonitorHelp, InTheBurnScreenTheMonitorStaysHidden) {
  static int32_t mode = 2;
  ViewShellServiceSlot().Update([](ViewShellServices& s) { s.workMode = [] { return mode; }; });
  CGraphics* monitor = OpenMonitor();
  ASSERT_NE(nullptr, monitor);
  monitor->ShowWindow(SW_HIDE);
  mode = 2;
  monitor->ShowWindow(SW_SHOW);
  EXPECT_FALSE(monitor->IsWindowVisible());
  monitor->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
  EXPECT_FALSE(monitor->IsWindowVisible());
  mode = 1;
  monitor->ShowWindow(SW_SHOW);
  EXPECT_TRUE(monitor->IsWindowVisible());
}

}  // namespace

namespace {

// The 3D frame around a dialog's control, by style: which system colour
// each edge of the control's rectangle takes.
struct FrameCase {
  int style;
  int top, bottom;    // colour indices of the top and bottom edge (middle); -1 the ground
  int innerBottom;    // of the row above the bottom edge; -1: untouched
  bool separator;     // only the top row is drawn
};

TEST_F(MonitorTest, AControlsFrameTakesTheSystemColoursOfItsStyle) {
  const FrameCase cases[] = {
      {0, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW, -1, false},
      // A separator is one line in the colour of the lower edge: light when sunken.
      {1 | 8, COLOR_BTNHIGHLIGHT, -1, -1, true},
      {1 | 2, COLOR_BTNHIGHLIGHT, -1, -1, true},
      {2, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW, COLOR_BTNSHADOW, false},
      {4, COLOR_BTNSHADOW, COLOR_BTNSHADOW, -1, false},
      {8, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, -1, false},
      {16, COLOR_BTNSHADOW, -1, -1, true},
  };
  CWnd dialog;
  ASSERT_TRUE(dialog.CreateEx(0, AfxRegisterWndClass(0), "dialog", WS_POPUP | WS_VISIBLE, 0, 0, 120, 80, nullptr,
                              nullptr));
  HWND control = ::CreateWindowEx(0, "Static", "", WS_CHILD, 20, 20, 60, 30, dialog.m_hWnd,
                                  reinterpret_cast<HMENU>(1226), nullptr, nullptr);
  auto colour = [](int index) { return index < 0 ? RGB(1, 2, 3) : GetSysColor(index); };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.style);
    HDC dc = ::GetDC(dialog.m_hWnd);
    RECT all{0, 0, 120, 80};
    HBRUSH ground = CreateSolidBrush(RGB(1, 2, 3));
    FillRect(dc, &all, ground);
    DeleteObject(ground);
    DrawControlFrame3D(dialog.m_hWnd, control, dc, c.style);
    ::ReleaseDC(dialog.m_hWnd, dc);
    const QImage image = JxReadWindowPixels(dialog.m_hWnd, true);
    auto at = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };
    auto rgb = [](COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & 0xFFFFFF; };
    EXPECT_EQ(rgb(colour(c.top)), at(50, 20));
    EXPECT_EQ(rgb(colour(c.separator ? -1 : c.bottom)), at(50, 49));
    EXPECT_EQ(rgb(colour(c.separator ? -1 : c.top)), at(20, 35));
    if (c.innerBottom >= 0) EXPECT_EQ(rgb(colour(c.innerBottom)), at(50, 47));
    EXPECT_EQ(rgb(colour(-1)), at(50, 35));  // the inside stays
    EXPECT_EQ(rgb(colour(-1)), at(50, 18));  // and the outside
  }
  ::DestroyWindow(control);
  dialog.DestroyWindow();
}

}  // namespace
