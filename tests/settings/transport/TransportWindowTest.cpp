// The transport bar under the monitor, in a host window that hands it its
// messages as the monitor does: the skin values it reads (rectangles,
// numbers, colours, the screen design's keys), the controls it makes from
// the program's own skin and where it lays them in wider and narrower
// hosts, the extended bar, the clicks it sends to the main frame under each
// button's command, the states it gives them, the winding buttons and the
// fader driving a shuttle engine on a stand-in movie, and the time display.
#include "settings/transport/TransportWindow.h"

#include <filesystem>
#include <fstream>

#include <QColor>
#include <QImage>

#include "../../gui/legacy/LegacyTestSupport.h"
#include "arranger/view/ViewShellServices.h"
#include "ShuttleStandIn.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "records/PlayListEntry.h"
#include "records/Sample.h"
#include "core/settings/ProgramSettings.h"
#include "core/text/TimeFormat.h"
#include "../../gui/GuiTestSupport.h"
#include "model/insert/AddFileStrategies.h"
#include "model/records/ProjektFunctions.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/ShellServices.h"
#include "audio/preview/PreviewStates.h"
#include "audio/preview/PreviewServices.h"
#include "monitor/graphics/FilePreview.h"
#include "core/system/Requesters.h"
#include "gui/legacy/QUIVR/VQ_Fader.h"
#include "gui/legacy/QUIVR/VQ_Static.h"
#include "gui/legacy/QUIVR/VQ_UniButton.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/MessageMap.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/Folders.h"
#include "settings/transport/ShuttleControls.h"
#include "settings/transport/TransportShuttle.h"
#include "settings/transport/TransportShellServices.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Menus.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/preview/SmartPreviewObject.h"
#include "video/engine/EngineServices.h"

#include <cstring>
#include <utility>

namespace {

using legacy_test::LegacyControlTest;
using shuttle_test::program;

// The bar of the test, on the program's skin unless a test gives a file.
class TestBar : public CNewDururWindowCGraph {
 public:
  using CNewDururWindowCGraph::CNewDururWindowCGraph;
  using CNewDururWindowBase::DesignRect;
  void ShowTip(const std::string& text, POINT) override { tips.push_back(text); }
  void HideTip() override { tips.push_back("(hidden)"); }
  std::vector<std::string> tips;
};

constexpr COLORREF kGround = RGB(0, 160, 0);

// A host that hands its messages to the bar first, as the monitor does.
class BarHost : public CWnd {
 public:
  TestBar* bar = nullptr;
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
    if (bar && !info && bar->OnCmdMsg(id, code, extra)) return TRUE;
    return CWnd::OnCmdMsg(id, code, extra, info);
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (bar && (message == WM_COMMAND || message == VQ_MSG_FADER_DRAG_BEGIN || message == VQ_MSG_FADER_HPOS ||
                message == VQ_MSG_FADER_DRAG_END) &&
        bar->OnControlMessage(message, wParam, lParam))
      return 0;
    if (bar && message == WM_ERASEBKGND) {
      // As the monitor: the bar first, then the host's own ground around it.
      HDC dc = reinterpret_cast<HDC>(wParam);
      const int saved = SaveDC(dc);
      bar->PaintBackground(dc);
      RECT client;
      ::GetClientRect(m_hWnd, &client);
      HBRUSH ground = CreateSolidBrush(kGround);
      FillRect(dc, &client, ground);
      DeleteObject(ground);
      RestoreDC(dc, saved);
      return 1;
    }
    if (bar && message == WM_SIZE) {
      const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
      bar->Relayout();
      return r;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// The main frame: records the commands and state updates routed to it and
// enables what it is asked about.
class RecordingFrame : public CWnd {
 public:
  struct Routed {
    UINT id;
    int code;
  };
  std::vector<Routed> routed;
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO*) override {
    routed.push_back({id, code});
    if (code == CN_UPDATE_COMMAND_UI && extra) static_cast<CCmdUI*>(extra)->Enable(TRUE);
    return TRUE;
  }
  std::vector<UINT> Commands() const {
    std::vector<UINT> out;
    for (const Routed& r : routed)
      if (r.code == 0) out.push_back(r.id);
    return out;
  }
};

class TransportWindow : public LegacyControlTest {
 protected:
  void SetUp() override {
    LegacyControlTest::SetUp();
    program = shuttle_test::Program{};
    movie_ = shuttle_test::StandInMovie(48000);
    program.movie = movie_.get();
    savedTake_ = ProgramSettings.GetLastTrakoId;
    savedExtended_ = DururExtendedWanted();
    DururExtendedWanted() = false;
    if (SampleBase) {
      savedDesign_ = SampleBase->sb_LayoutSize;
      SampleBase->sb_LayoutSize = 0;
    }
    app_ = std::make_unique<CWinApp>("TransportWindowTest");
    ASSERT_TRUE(frame_.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    app_->m_pMainWnd = &frame_;
    saved_ = GetMonitorGeometry();
    GetMonitorGeometry().bottom = 52;
  }
  void TearDown() override {
    host_.bar = nullptr;
    if (host_.m_hWnd) host_.DestroyWindow();
    bar_.reset();
    app_->m_pMainWnd = nullptr;
    frame_.DestroyWindow();
    app_.reset();
    GetMonitorGeometry() = saved_;
    ProgramSettings.GetLastTrakoId = savedTake_;
    DururExtendedWanted() = savedExtended_;
    if (SampleBase) SampleBase->sb_LayoutSize = savedDesign_;
    LegacyControlTest::TearDown();
  }
  // A host of the width with the bar of the skin file (the program's when
  // empty) made in it.
  TestBar& Open(int width, const std::string& skin = "", bool create = true) {
    EXPECT_TRUE(host_.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "host", WS_POPUP | WS_VISIBLE, 0, 0, width, 300,
                               nullptr, nullptr));
    bar_ = std::make_unique<TestBar>(&host_, nullptr);
    bar_->shuttle = &engine_;
    bar_->skinFileOverride = skin;
    host_.bar = bar_.get();
    if (create) EXPECT_TRUE(bar_->CreateControls());
    JxPumpMessages();
    return *bar_;
  }
  RECT PlaceOf(int id) {
    RECT r{};
    CWnd* control = bar_->GetControl(id);
    if (!control) return r;
    ::GetWindowRect(control->m_hWnd, &r);
    ::MapWindowPoints(nullptr, host_.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  bool Visible(int id) {
    CWnd* control = bar_->GetControl(id);
    return control && control->IsWindowVisible();
  }
  void UpdateStates() {
    host_.UpdateDialogControls(&host_, FALSE);
    JxPumpMessages();
  }
  std::string WriteSkin(const std::string& lines) {
    const auto file = jxtest::ScratchDir("transportskin") / "surface.ini";
    std::ofstream(file) << "[NEWTRAKO:CGRAPH]\n" << lines;
    return file.string();
  }

  std::unique_ptr<ProjektInfo> movie_;
  TransportShuttleHost shuttleHost_ = shuttle_test::StandIn();
  CTransportShuttleButtons engine_{shuttleHost_};
  std::unique_ptr<CWinApp> app_;
  RecordingFrame frame_;
  BarHost host_;
  std::unique_ptr<TestBar> bar_;
  MonitorGeometry saved_;
  int32_t savedTake_ = 0;
  bool savedExtended_ = false;
  int32_t savedDesign_ = 0;
  ScriptedRequesters requesters_;
};

struct RectCase {
  const char* value;
  RECT expected;
};

class SkinRects : public TransportWindow, public testing::WithParamInterface<RectCase> {};

TEST_P(SkinRects, AValueIsLeftTopWidthAndHeightLessOne) {
  TestBar& bar = Open(400, WriteSkin(std::string("r = ") + GetParam().value + "\n"), false);
  const RECT r = bar.GetSkinRect("r", RECT{1, 1, 6, 11});
  EXPECT_EQ(GetParam().expected.left, r.left);
  EXPECT_EQ(GetParam().expected.top, r.top);
  EXPECT_EQ(GetParam().expected.right, r.right);
  EXPECT_EQ(GetParam().expected.bottom, r.bottom);
}

INSTANTIATE_TEST_SUITE_P(Values, SkinRects,
                         testing::Values(RectCase{"10,20,99,19", {10, 20, 110, 40}},
                                         // Seven characters: left and top, the default's size.
                                         RectCase{"100,200", {100, 200, 105, 210}},
                                         // Shorter: the default.
                                         RectCase{"1,2,3", {1, 1, 6, 11}}, RectCase{"", {1, 1, 6, 11}}));

TEST_F(TransportWindow, NumbersColoursAndTheScreenDesignsKeys) {
  TestBar& bar = Open(400,
                      WriteSkin("px = 12px\nneg = -5\nempty =\ncolour = 300, -4, 17\n1280.wide = 1280\nwide = "
                                "1024\n"),
                      false);
  EXPECT_EQ(12, bar.GetSkinInt("px", 7));
  EXPECT_EQ(0, bar.GetSkinInt("neg", 7));
  EXPECT_EQ(7, bar.GetSkinInt("empty", 7)) << "a key present but empty has no value";
  EXPECT_EQ(7, bar.GetSkinInt("missing", 7));
  EXPECT_EQ(RGB(255, 0, 17), bar.GetSkinRGB("colour", 0));
  EXPECT_EQ(RGB(1, 2, 3), bar.GetSkinRGB("missing", RGB(1, 2, 3)));
  EXPECT_EQ(1024, bar.GetSkinInt("wide", 0)) << "the small design reads the plain key";
  // The large design's key wins, in a bar that has not read it yet.
  auto base = std::make_unique<ProgramBase>();
  ProgramBase* const before = SampleBase;
  SampleBase = base.get();
  SampleBase->sb_LayoutSize = 2;
  TestBar large(&host_, nullptr);
  large.skinFileOverride = bar.skinFileOverride;
  EXPECT_EQ(1280, large.GetSkinInt("wide", 0));
  EXPECT_EQ(7, large.GetSkinInt("empty", 7));
  SampleBase = before;
}

TEST_F(TransportWindow, WithoutABarRectangleThereIsNoBar) {
  TestBar& bar = Open(400, WriteSkin("ctrl_play = 0,0,23,23\n"));
  EXPECT_FALSE(bar.HasControls());
  EXPECT_EQ(nullptr, bar.GetControl(ID_DURUR_PLAY));
}

TEST_F(TransportWindow, APictureThatCannotBeLoadedFailsTheCreation) {
  TestBar& bar = Open(400,
                      WriteSkin("durur_rect = 0,0,99,19\nfilename_standard = Bitmaps\\newtrako\\none.bmp\n"
                                "ctrl_play = 0,0,23,23\n"),
                      false);
  EXPECT_FALSE(bar.CreateControls());
  EXPECT_EQ(nullptr, bar.GetControl(ID_DURUR_PLAY));
}

// A bar of 100 × 20 from the rows 10 to 29 of a 100 × 40 picture: red on the
// left, blue on the right (rows above and below white), one button on it.
struct PaintCase {
  const char* extra;
  bool painted;
};

class BarPainting : public TransportWindow, public testing::WithParamInterface<PaintCase> {};

TEST_P(BarPainting, TheDesignPartOfThePictureFillsTheBarAndTheHostTheRest) {
  const auto folder = jxtest::ScratchDir("transportpaint");
  legacy_test::WriteJpeg(folder / "bar.jpg", 100, 40, [](int x, int y) {
    if (y < 10 || y >= 30) return RGB(255, 255, 255);
    return x < 50 ? RGB(220, 30, 30) : RGB(30, 30, 220);
  });
  const std::string picture = std::filesystem::relative(folder / "bar.jpg", JxProgramDir()).string();
  std::string skin = "durur_rect = 0,10,99,19\nheight_normal = 10\nheight_offset = 10\nctrl_play = 40,14,9,9\n";
  for (const char* key : {"filename_standard", "filename_down", "filename_disabled", "filename_highlighted"})
    skin += std::string(key) + " = " + picture + "\n";
  skin += GetParam().extra;
  TestBar& bar = Open(200, WriteSkin(skin));
  ASSERT_TRUE(bar.HasControls());
  host_.Invalidate(TRUE);
  JxPumpMessages();
  const QImage pixels = JxReadWindowPixels(host_.m_hWnd, true);
  RECT client;
  host_.GetClientRect(&client);
  const int y = client.bottom - 3;  // in the bar, below the button
  const auto near = [](COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) < 40 && std::abs(GetGValue(a) - GetGValue(b)) < 40 &&
           std::abs(GetBValue(a) - GetBValue(b)) < 40;
  };
  // The bar is the 100 pixels in the middle of the 200 wide host.
  EXPECT_TRUE(near(kGround, gui_test::PixelAt(pixels, 20, y))) << "beside the bar";
  EXPECT_TRUE(near(kGround, gui_test::PixelAt(pixels, 100, 10))) << "above the bar";
  const COLORREF left = gui_test::PixelAt(pixels, 60, y), right = gui_test::PixelAt(pixels, 140, y);
  if (GetParam().painted) {
    EXPECT_TRUE(near(RGB(220, 30, 30), left)) << std::hex << left;
    EXPECT_TRUE(near(RGB(30, 30, 220), right)) << std::hex << right;
  } else {
    EXPECT_TRUE(near(kGround, left)) << std::hex << left;
    EXPECT_TRUE(near(kGround, right)) << std::hex << right;
  }
}

INSTANTIATE_TEST_SUITE_P(Skins, BarPainting,
                         testing::Values(PaintCase{"", true}, PaintCase{"durur_transparent = 1\n", false},
                                         PaintCase{"durur_nobkgnd = 1\n", false}));

// A button whose skin says ".dibfrommf" wears the main frame's skin picture
// cut at its ".dibrect"; without it, the bar's own picture.
// In the record work mode a control's own record insets replace its plain ones;
// a control without them keeps the plain insets there too.
TEST_F(TransportWindow, TheRecordWorkModeStretchesAControlByItsOwnInsets) {
  const auto folder = jxtest::ScratchDir("transportimport");
  legacy_test::WriteJpeg(folder / "bar.jpg", 100, 40, [](int, int) { return RGB(90, 90, 90); });
  const std::string picture = std::filesystem::relative(folder / "bar.jpg", JxProgramDir()).string();
  std::string skin = "durur_rect = 0,10,99,29\nheight_normal = 30\n"
                     "ctrl_stop = 10,12,19,9\nctrl_stop.fullhoriz = 4,6\nctrl_stop.fullhoriz.import = 10,20\n"
                     "ctrl_play = 40,24,19,9\nctrl_play.fullhoriz = 4,6\n";
  for (const char* key : {"filename_standard", "filename_down", "filename_disabled", "filename_highlighted"})
    skin += std::string(key) + " = " + picture + "\n";
  const auto file = folder / "surface.ini";
  std::ofstream(file) << "[NEWTRAKO:CGRAPH]\n" << skin;
  static int mode = 1;
  const ViewShellServices savedShell =
      ViewShellServiceSlot().Update([](ViewShellServices& shell) { shell.workMode = [] { return mode; }; });
  RECT stop[2], play[2];
  for (const int record : {0, 1}) {
    mode = record ? 0 : 1;  // 0 is the record work mode
    if (host_.m_hWnd) {
      host_.bar = nullptr;
      host_.DestroyWindow();
    }
    Open(100, file.string());
    ASSERT_NE(nullptr, bar_->GetControl(ID_DURUR_STOP));
    stop[record] = PlaceOf(ID_DURUR_STOP);
    play[record] = PlaceOf(ID_DURUR_PLAY);
  }
  ViewShellServiceSlot().Exchange(savedShell);
  EXPECT_EQ(stop[0].left + 6, stop[1].left);
  EXPECT_EQ(stop[0].right - 14, stop[1].right);
  EXPECT_EQ(play[0].left, play[1].left);
  EXPECT_EQ(play[0].right, play[1].right);
  EXPECT_EQ(stop[0].left, play[0].left) << "both stretched by the plain insets outside the record mode";
  EXPECT_EQ(stop[0].right, play[0].right);
}

// The full-screen button stands in the extended bar button's place in the
// record work mode and goes back to its own outside it.
TEST_F(TransportWindow, InTheRecordWorkModeTheFullScreenButtonTakesTheExtendedButtonsPlace) {
  static int mode = 1;
  const ViewShellServices savedShell =
      ViewShellServiceSlot().Update([](ViewShellServices& shell) { shell.workMode = [] { return mode; }; });
  Open(480);
  UpdateStates();
  const RECT own = PlaceOf(ID_DURUR_FULLSCREEN);
  EXPECT_EQ(320 + 480 - 344, own.left);
  const RECT enhanced = PlaceOf(ID_DURUR_ENHANCED);
  ASSERT_NE(own.left, enhanced.left);
  mode = 0;  // the record work mode
  UpdateStates();
  RECT r = PlaceOf(ID_DURUR_FULLSCREEN);
  EXPECT_EQ(enhanced.left, r.left);
  EXPECT_EQ(enhanced.top, r.top);
  EXPECT_EQ(enhanced.right, r.right);
  EXPECT_EQ(enhanced.bottom, r.bottom);
  // The user's click there reaches the full-screen button: the extended
  // bar's button that shares the place gives way.
  EXPECT_FALSE(Visible(ID_DURUR_ENHANCED_NORMAL));
  POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ::ClientToScreen(host_.m_hWnd, &centre);
  EXPECT_EQ(ID_DURUR_FULLSCREEN, ::GetDlgCtrlID(::WindowFromPoint(centre)));
  const bool wanted = DururExtendedWanted();
  Click(*bar_->GetControl(ID_DURUR_FULLSCREEN), (r.right - r.left) / 2, (r.bottom - r.top) / 2);
  EXPECT_EQ(wanted, DururExtendedWanted()) << "the extended bar's button was not clicked";
  mode = 1;
  UpdateStates();
  r = PlaceOf(ID_DURUR_FULLSCREEN);
  EXPECT_EQ(own.left, r.left);
  EXPECT_EQ(own.right, r.right);
  EXPECT_TRUE(Visible(ID_DURUR_ENHANCED_NORMAL));
  ViewShellServiceSlot().Exchange(savedShell);
}

// A fixed bar area, a centred bar of fixed height with its margins, and a
// control's own offset place the control as the skin says.
TEST_F(TransportWindow, AFixedAreaACentredBarAndAnOffsetPlaceTheControls) {
  const auto folder = jxtest::ScratchDir("transportfixed");
  legacy_test::WriteJpeg(folder / "bar.jpg", 100, 40, [](int, int) { return RGB(90, 90, 90); });
  const std::string picture = std::filesystem::relative(folder / "bar.jpg", JxProgramDir()).string();
  std::string common = "durur_rect = 0,10,99,29\nheight_normal = 30\nctrl_play = 10,12,19,9\n";
  for (const char* key : {"filename_standard", "filename_down", "filename_disabled", "filename_highlighted"})
    common += std::string(key) + " = " + picture + "\n";
  int n = 0;
  auto open = [&](int width, const std::string& more) -> TestBar& {
    if (host_.m_hWnd) {
      host_.bar = nullptr;
      host_.DestroyWindow();
    }
    const auto file = folder / ("surface" + std::to_string(n++) + ".ini");
    std::ofstream(file) << "[NEWTRAKO:CGRAPH]\n" << common << more;
    return Open(width, file.string());
  };
  // The area given outright: the design (100 × 30) maps onto 50 × 20 at (5, 6).
  open(300, "durur_fixed = 5,6,49,19\n");
  RECT r = PlaceOf(ID_DURUR_PLAY);
  EXPECT_EQ(10, r.left);
  EXPECT_EQ(20, r.right);
  EXPECT_EQ(7, r.top);   // 6 + 20 / 30 × 2
  EXPECT_EQ(14, r.bottom);  // 6 + 20 / 30 × 12
  // The offset moves the control by its own amount in a host as wide as the design.
  open(100, "");
  const RECT plain = PlaceOf(ID_DURUR_PLAY);
  open(100, "ctrl_play.offset = 3,4\n");
  r = PlaceOf(ID_DURUR_PLAY);
  EXPECT_EQ(plain.left + 3, r.left);
  EXPECT_EQ(plain.right + 3, r.right);
  EXPECT_EQ(plain.top + 4, r.top);
  EXPECT_EQ(plain.bottom + 4, r.bottom);
  // Centred at the monitor's transport height, less the margins 2, 3, 7 and 9.
  TestBar& centred = open(200, "durur_rect_fixed = 1\ndurur_rect_deflate = 2,3,4,5\n");
  const int t = centred.GetTransportHeight();
  const int top = 300 - 30 + (30 - t) / 2 + 3;  // the strip's top, moved by the height, less the margin
  const double kx = 91.0 / 100, ky = 18.0 / 30;  // 100 - 2 - 7 wide, 30 - 3 - 9 high
  r = PlaceOf(ID_DURUR_PLAY);
  EXPECT_EQ(std::lround(52 + kx * 10), r.left);
  EXPECT_EQ(std::lround(52 + kx * 30), r.right);
  EXPECT_EQ(std::lround(top + ky * 2), r.top);
  EXPECT_EQ(std::lround(top + ky * 12), r.bottom);
}

// The extended bar's controls go in the record work mode, though the user chose the extended bar.
TEST_F(TransportWindow, TheExtendedBarsControlsGoInTheRecordWorkMode) {
  static int mode = 1;
  mode = 1;
  const ViewShellServices savedShell =
      ViewShellServiceSlot().Update([](ViewShellServices& shell) { shell.workMode = [] { return mode; }; });
  DururExtendedWanted() = true;
  TestBar& bar = Open(480);
  UpdateStates();
  EXPECT_TRUE(bar.IsExtended());
  EXPECT_TRUE(Visible(ID_DURUR_JOG));
  mode = 0;  // the record work mode
  EXPECT_FALSE(bar.IsExtended());
  bar.Relayout();
  UpdateStates();
  for (int id : {ID_DURUR_JOG, ID_DURUR_SHUTTLE, ID_DURUR_JOG_STATUS}) EXPECT_FALSE(Visible(id)) << id;
  EXPECT_TRUE(DururExtendedWanted()) << "the choice stays for the other work modes";
  ViewShellServiceSlot().Exchange(savedShell);
}

TEST_F(TransportWindow, AControlTakesItsPicturesFromTheMainFrameWhenItsSkinSaysSo) {
  const QImage frame(QString::fromStdString(JxProgramDir() + "/Bitmaps/MainFrameBkg.bmp"));
  ASSERT_FALSE(frame.isNull());
  const auto folder = jxtest::ScratchDir("transportmf");
  constexpr COLORREF kOwn = RGB(250, 0, 250);
  legacy_test::WriteJpeg(folder / "bar.jpg", 100, 40, [](int, int) { return kOwn; });
  const std::string picture = std::filesystem::relative(folder / "bar.jpg", JxProgramDir()).string();
  // The source rectangle: 24 × 24 pixels of the frame picture at (2, 2).
  const QColor expected = frame.pixelColor(2 + 12, 2 + 12);
  for (const bool fromFrame : {false, true}) {
    SCOPED_TRACE(fromFrame ? "from the main frame" : "its own");
    std::string skin = "durur_rect = 0,10,99,29\nheight_normal = 30\nctrl_play = 40,12,23,23\n"
                       "ctrl_play.dibrect = 2,2,23,23\n";
    for (const char* key : {"filename_standard", "filename_down", "filename_disabled", "filename_highlighted"})
      skin += std::string(key) + " = " + picture + "\n";
    if (fromFrame) skin += "ctrl_play.dibfrommf = 1\n";
    if (host_.m_hWnd) {
      host_.bar = nullptr;
      host_.DestroyWindow();
    }
    // A file of its own for each skin: the profile reader may keep a file it read.
    const auto file = folder / (fromFrame ? "surface-mf.ini" : "surface-own.ini");
    std::ofstream(file) << "[NEWTRAKO:CGRAPH]\n" << skin;
    Open(100, file.string());
    ASSERT_NE(nullptr, bar_->GetControl(ID_DURUR_PLAY));
    // The main frame enables the button (a disabled one draws nothing).
    UpdateStates();
    ASSERT_TRUE(bar_->GetControl(ID_DURUR_PLAY)->IsWindowEnabled());
    host_.Invalidate(TRUE);
    JxPumpMessages();
    const QImage pixels = JxReadWindowPixels(host_.m_hWnd, true);
    const RECT button = PlaceOf(ID_DURUR_PLAY);
    const COLORREF seen =
        gui_test::PixelAt(pixels, (button.left + button.right) / 2, (button.top + button.bottom) / 2);
    const COLORREF want = fromFrame ? RGB(expected.red(), expected.green(), expected.blue()) : kOwn;
    EXPECT_LT(std::abs(GetRValue(seen) - GetRValue(want)) + std::abs(GetGValue(seen) - GetGValue(want)) +
                  std::abs(GetBValue(seen) - GetBValue(want)),
              40)
        << std::hex << seen << " " << want;
  }
}

// The program's skin: a 344 × 48 bar, 344 × 80 extended.
TEST_F(TransportWindow, TheBarSitsCentredAtTheBottomOfAWiderHost) {
  TestBar& bar = Open(480);
  ASSERT_TRUE(bar.HasControls());
  RECT client;
  host_.GetClientRect(&client);
  // 42 + 10: the monitor's bottom margin; the 48 rows of the design stand
  // centred in it.
  EXPECT_EQ(52, bar.GetTransportHeight());
  EXPECT_EQ(52, GetMonitorGeometry().bottom);
  const LONG top = client.bottom - 48 - 2;
  const RECT play = PlaceOf(ID_DURUR_PLAY);
  EXPECT_EQ(68 + 70, play.left) << "the 344 wide design centred in 480";
  EXPECT_EQ(top + 24, play.top);
  EXPECT_EQ(22, play.right - play.left);
  // Aligned right: the skin's distance to the right edge.
  EXPECT_EQ(320 + 480 - 344, PlaceOf(ID_DURUR_FULLSCREEN).left);
  EXPECT_EQ(252 + 480 - 344, PlaceOf(ID_DURUR_TIME).left);
  // Stretched over the width, 4 pixels in from the left and 96 from the right.
  EXPECT_EQ(4, PlaceOf(ID_DURUR_SCROLL).left);
  EXPECT_EQ(480 - 96, PlaceOf(ID_DURUR_SCROLL).right);
  // The extended bar's controls wait for it.
  for (int id : {ID_DURUR_JOG, ID_DURUR_SHUTTLE, ID_DURUR_JOG_STATUS}) EXPECT_FALSE(Visible(id)) << id;
  EXPECT_TRUE(Visible(ID_DURUR_PLAY));
}

// On an interface scaled up the monitor's bottom margin is taller: the bar
// grows by as much, and after the extended bar it comes back to that height.
TEST_F(TransportWindow, AScaledInterfaceRaisesTheBarByTheMarginsGrowth) {
  const ViewShellServices saved = ViewShellServiceSlot().Update([](ViewShellServices& s) {
    s.layoutScaleFactors = [](float* x, float* y) { *x = *y = 1.5f; };
  });
  TestBar& bar = Open(480);
  // 42 of the skin, 26 the margin grew (52 to 78), and the skin's 10.
  EXPECT_EQ(78, bar.GetTransportHeight());
  EXPECT_EQ(78, GetMonitorGeometry().bottom);
  bar.ToggleExtended();
  EXPECT_EQ(80, GetMonitorGeometry().bottom) << "the extended bar's own height";
  bar.ToggleExtended();
  EXPECT_EQ(78, GetMonitorGeometry().bottom);
  ViewShellServiceSlot().Exchange(saved);
}

TEST_F(TransportWindow, ANarrowerHostScalesEveryControl) {
  Open(300);
  const RECT play = PlaceOf(ID_DURUR_PLAY);
  // A is 300 wide less the monitor's side margins (11 and 13): 276 / 344.
  const double k = 276.0 / 344;
  EXPECT_EQ(std::lround(11 + k * 70), play.left);
  EXPECT_EQ(std::lround(11 + k * 92), play.right);
  const RECT full = PlaceOf(ID_DURUR_FULLSCREEN);
  EXPECT_EQ(std::lround(300.0 / 344 * 320), full.left) << "aligned right, but scaled into the strip";
  EXPECT_EQ(std::lround(300.0 / 344 * 4), PlaceOf(ID_DURUR_SCROLL).left);
  EXPECT_EQ(std::lround(300.0 / 344 * (344 - 96)), PlaceOf(ID_DURUR_SCROLL).right);
}

TEST_F(TransportWindow, TheEnhancedButtonsOpenAndCloseTheExtendedBar) {
  TestBar& bar = Open(480);
  UpdateStates();
  EXPECT_TRUE(Visible(ID_DURUR_ENHANCED_NORMAL));
  EXPECT_FALSE(Visible(ID_DURUR_ENHANCED));
  CWnd* more = bar.GetControl(ID_DURUR_ENHANCED_NORMAL);
  Click(*more, 5, 5);
  EXPECT_TRUE(DururExtendedWanted());
  EXPECT_EQ(1, ProgramSettings.TrakoExtended);
  EXPECT_EQ(80, bar.GetTransportHeight());
  EXPECT_EQ(80, GetMonitorGeometry().bottom) << "the monitor makes room for the extended bar";
  UpdateStates();
  for (int id : {ID_DURUR_JOG, ID_DURUR_SHUTTLE, ID_DURUR_JOG_STATUS, ID_DURUR_ENHANCED}) EXPECT_TRUE(Visible(id)) << id;
  EXPECT_FALSE(Visible(ID_DURUR_ENHANCED_NORMAL));
  EXPECT_TRUE(frame_.Commands().empty()) << "the bar answers the enhanced buttons itself";
  Click(*bar.GetControl(ID_DURUR_ENHANCED), 5, 5);
  UpdateStates();
  EXPECT_FALSE(Visible(ID_DURUR_JOG));
  EXPECT_EQ(0, ProgramSettings.TrakoExtended);
}

struct RoutedCase {
  int id;
  UINT command;
};

class RoutedButtons : public TransportWindow, public testing::WithParamInterface<RoutedCase> {};

TEST_P(RoutedButtons, AClickAndItsStateGoToTheMainFrameUnderTheCommand) {
  TestBar& bar = Open(480);
  CWnd* button = bar.GetControl(GetParam().id);
  ASSERT_NE(nullptr, button);
  button->EnableWindow(FALSE);
  UpdateStates();
  bool updated = false;
  for (const auto& r : frame_.routed) updated |= r.id == GetParam().command && r.code == CN_UPDATE_COMMAND_UI;
  EXPECT_TRUE(updated);
  EXPECT_TRUE(button->IsWindowEnabled()) << "the main frame's handler decides";
  frame_.routed.clear();
  Click(*button, 5, 5);
  EXPECT_EQ(std::vector<UINT>{GetParam().command}, frame_.Commands());
}

INSTANTIATE_TEST_SUITE_P(Table, RoutedButtons,
                         testing::Values(RoutedCase{ID_DURUR_PLAY, 33220}, RoutedCase{ID_DURUR_STOP, 33221},
                                         RoutedCase{34774, 33396}, RoutedCase{34777, 33397},
                                         RoutedCase{ID_DURUR_MUTE, 34963}));

TEST_F(TransportWindow, TheInsertButtonsNeverForwardTheirStates) {
  Open(480);
  CCmdUI ui;
  ui.m_nID = 34786;
  host_.OnCmdMsg(34786, CN_UPDATE_COMMAND_UI, &ui, nullptr);
  for (const auto& r : frame_.routed) EXPECT_NE(34559u, r.id);
  host_.OnCmdMsg(34786, 0, nullptr, nullptr);
  EXPECT_EQ(std::vector<UINT>{34559}, frame_.Commands());
}

TEST_F(TransportWindow, TheExtendedBarShowsTheButtonOfTheCurrentInsertMode) {
  const int32_t saved = GetInsertMode();
  ASSERT_GE(SetInsertMode(2), 0);
  DururExtendedWanted() = true;
  movie_->pi_TimeFormat = TIMEFORMAT_SMPTE25;
  TestBar& bar = Open(480);
  UpdateStates();
  for (int id = ID_DURUR_FILE_TO_ARRANGEMENT_FIRST; id <= ID_DURUR_FILE_TO_ARRANGEMENT_LAST; ++id)
    EXPECT_EQ(id == 34787, Visible(id)) << id;  // 34560, the second mode
  ASSERT_GE(SetInsertMode(5), 0);
  UpdateStates();
  EXPECT_TRUE(Visible(34790));
  EXPECT_FALSE(Visible(34787));
  bar.ToggleExtended();
  UpdateStates();
  for (int id = ID_DURUR_FILE_TO_ARRANGEMENT_FIRST; id <= ID_DURUR_FILE_TO_ARRANGEMENT_LAST; ++id)
    EXPECT_FALSE(Visible(id)) << id;
  SetInsertMode(saved);
}

TEST_F(TransportWindow, TheTakeButtonRepeatsTheLastCommandOfTheMonitorMenu) {
  TestBar& bar = Open(480);
  ProgramSettings.GetLastTrakoId = 34663;
  UpdateStates();
  CWnd* take = bar.GetControl(ID_DURUR_TAKE);
  ASSERT_NE(nullptr, take);
  EXPECT_STREQ("Add to movie", static_cast<VQ_UniButton*>(take)->GetCaption());
  // A command of the monitor menu passing the bar becomes the take button's.
  host_.OnCmdMsg(33401, 0, nullptr, nullptr);
  EXPECT_EQ(33401, ProgramSettings.GetLastTrakoId);
  UpdateStates();
  EXPECT_STREQ("Save take", static_cast<VQ_UniButton*>(take)->GetCaption());
  frame_.routed.clear();
  Click(*take, 20, 5);
  EXPECT_EQ(std::vector<UINT>{33401}, frame_.Commands());
  // Other ids are left to the host.
  EXPECT_FALSE(bar.OnCmdMsg(40000, 0, nullptr));
}

// The shell's prompts with shortcuts, for the commands it knows a key of.
bool ShellCommandText(UINT command, std::string* text) {
  if (command == 33221) *text = "Stops playback\nStop (Space)";
  if (command == 33401) *text = "Saves the range as a file of its own\nSave take (Ctrl+T)\nSave take";
  if (command == 34767) *text = "Rewind (Left)";
  return !text->empty();
}

struct TipCase {
  int control;
  bool shell;
  const char* status;  // null: the control shows no tip
  const char* tip;
};

class BarTips : public TransportWindow, public testing::WithParamInterface<TipCase> {};

TEST_P(BarTips, AControlShowsItsCommandsPromptWithTheShortcut) {
  const ViewShellServices saved = ViewShellServiceSlot().Get();
  if (GetParam().shell) ViewShellServiceSlot().Update([](ViewShellServices& s) { s.commandText = ShellCommandText; });
  TestBar& bar = Open(480);
  ProgramSettings.GetLastTrakoId = 33401;
  std::string status = "old", tip = "old";
  const bool shown = bar.TipText(GetParam().control, &status, &tip);
  ViewShellServiceSlot().Exchange(saved);
  ASSERT_EQ(GetParam().status != nullptr, shown);
  if (!shown) return;
  EXPECT_EQ(GetParam().status, status);
  EXPECT_EQ(GetParam().tip, tip);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BarTips,
    testing::Values(
        // The stop button names command 33221, whose tip the shell gives with its key.
        TipCase{ID_DURUR_STOP, true, "Stops playback", "Stop (Space)"},
        // The take button shows the last command of the monitor menu; its
        // third part is the button's label, not its tip.
        TipCase{ID_DURUR_TAKE, true, "Saves the range as a file of its own", "Save take (Ctrl+T)"},
        // Without the shell the prompt of the string table, without shortcut.
        TipCase{ID_DURUR_STOP, false, "Stops playback", "Stop (Spacebar)"},
        // A control without a command of its own takes its id's text.
        TipCase{ID_DURUR_JUMP_TO_START, false, "Jump to movie start", "Jump to movie start"},
        // A prompt of one part is the status text and the tip.
        TipCase{ID_DURUR_REWIND, true, "Rewind (Left)", "Rewind (Left)"},
        // No text, or no control of the bar: no tip.
        TipCase{ID_DURUR_JOG, true, nullptr, nullptr}, TipCase{40000, true, nullptr, nullptr}));

// While the jog wheel is held its tip tells how far it has shifted the position.
TEST_F(TransportWindow, HoldingTheJogWheelShowsItsShiftInTheMoviesTimeFormat) {
  DururExtendedWanted() = true;
  movie_->pi_TimeFormat = TIMEFORMAT_SMPTE25;
  TestBar& bar = Open(480);
  UpdateStates();
  CWnd* jog = bar.GetControl(ID_DURUR_JOG);
  ASSERT_NE(nullptr, jog);
  ASSERT_TRUE(jog->IsWindowVisible());
  RECT client;
  jog->GetClientRect(&client);
  const int w = client.right;
  ASSERT_GT(w, 4);
  Press(*jog, 0, 2);
  ASSERT_TRUE(engine_.IsActive());
  ASSERT_EQ(SHUTTLE_CONTROL_JOG, engine_.activeControl);
  // Half the width: one unit, fifteen frames forward.
  Move(*jog, w / 2, 2);
  const double units = 2.0 * (w / 2) / w;
  EXPECT_NEAR(units * 15 / 25, engine_.GetOffset(), 1e-9);  // 25 frames a second
  UpdateStates();
  UpdateStates();
  ASSERT_TRUE(bar.IsTooltipShown());
  ASSERT_FALSE(bar.tips.empty());
  ASSERT_EQ(0, w % 2) << "half the width is one unit exactly";
  EXPECT_EQ("Shift: 00:00:00:15 frames", bar.tips.back());
  Release(*jog, w / 2, 2);
  UpdateStates();
  EXPECT_FALSE(bar.IsTooltipShown());
  EXPECT_FALSE(engine_.IsActive());
}

// "Jump to movie start" commits the position 0 as a shuttle's end does: the
// start marker moves there, or playback starts again from there.
TEST_F(TransportWindow, JumpToStartPutsTheStartMarkerOrPlaybackAtZero) {
  for (const bool playing : {false, true}) {
    SCOPED_TRACE(playing ? "playing" : "stopped");
    program = shuttle_test::Program{};
    program.movie = movie_.get();
    program.startMarker = 48000 * 3;
    program.playPosition = 48000 * 5;
    if (playing) program.state = PREVIEW_STATE_ARRANGER_PLAYBACK;
    if (host_.m_hWnd) {
      host_.bar = nullptr;
      host_.DestroyWindow();
    }
    Open(480);
    // A command as the button's click sends it (a second click so soon would be a double click).
    host_.SendMessage(WM_COMMAND, MAKEWPARAM(ID_DURUR_JUMP_TO_START, BN_CLICKED),
                      reinterpret_cast<LPARAM>(bar_->GetControl(ID_DURUR_JUMP_TO_START)->m_hWnd));
    EXPECT_FALSE(engine_.IsActive());
    if (playing) {
      EXPECT_EQ(1, program.stops) << "paused while it moves";
      EXPECT_EQ(PREVIEW_STATE_ARRANGER_PLAYBACK, program.state);
      EXPECT_EQ(0, program.playPosition);
    } else {
      EXPECT_EQ(0, program.startMarker);
      EXPECT_EQ(0, program.stops);
    }
  }
  EXPECT_TRUE(frame_.Commands().empty()) << "the bar answers the button itself";
}

// The ".hideshow" rules: bit 1 hides a control while the shuttle repositions,
// bit 2 shows it only then, bit 32 hides it in the record work mode.
TEST_F(TransportWindow, TheHideShowRulesFollowTheRepositioningAndTheWorkMode) {
  const auto folder = jxtest::ScratchDir("transporthideshow");
  legacy_test::WriteJpeg(folder / "bar.jpg", 100, 40, [](int, int) { return RGB(90, 90, 90); });
  const std::string picture = std::filesystem::relative(folder / "bar.jpg", JxProgramDir()).string();
  std::string skin = "durur_rect = 0,10,99,29\nheight_normal = 30\n"
                     "ctrl_play = 2,12,9,9\nctrl_play.hideshow = 1\n"
                     "ctrl_stop = 14,12,9,9\nctrl_stop.hideshow = 2\n"
                     "ctrl_overview = 26,12,9,9\nctrl_overview.hideshow = 32\n"
                     "ctrl_scissors = 38,12,9,9\n";
  for (const char* key : {"filename_standard", "filename_down", "filename_disabled", "filename_highlighted"})
    skin += std::string(key) + " = " + picture + "\n";
  const auto file = folder / "surface.ini";
  std::ofstream(file) << "[NEWTRAKO:CGRAPH]\n" << skin;
  static int mode = 1;
  mode = 1;
  const ViewShellServices savedShell =
      ViewShellServiceSlot().Update([](ViewShellServices& shell) { shell.workMode = [] { return mode; }; });
  Open(100, file.string());
  UpdateStates();
  EXPECT_TRUE(Visible(ID_DURUR_PLAY));
  EXPECT_FALSE(Visible(ID_DURUR_STOP));
  EXPECT_TRUE(Visible(34785));
  EXPECT_TRUE(Visible(34772)) << "no rules";
  // Playback runs: the shuttle pauses it and repositions.
  program.state = PREVIEW_STATE_ARRANGER_PLAYBACK;
  ASSERT_TRUE(engine_.BeginShuttle());
  ASSERT_TRUE(engine_.IsRepositioning());
  UpdateStates();
  EXPECT_FALSE(Visible(ID_DURUR_PLAY));
  EXPECT_TRUE(Visible(ID_DURUR_STOP));
  engine_.EndShuttle();
  mode = 0;  // the record work mode
  UpdateStates();
  EXPECT_TRUE(Visible(ID_DURUR_PLAY));
  EXPECT_FALSE(Visible(ID_DURUR_STOP));
  EXPECT_FALSE(Visible(34785));
  EXPECT_TRUE(Visible(34772));
  ViewShellServiceSlot().Exchange(savedShell);
}

// The two explorer buttons share a place: the arranger's shows while nothing
// or the movie plays, the preview's while a file preview is under way.
TEST_F(TransportWindow, TheExplorerButtonOfThePreviewOrOfTheArrangerShows) {
  const auto folder = jxtest::ScratchDir("transportexplorer");
  legacy_test::WriteJpeg(folder / "bar.jpg", 100, 40, [](int, int) { return RGB(90, 90, 90); });
  const std::string picture = std::filesystem::relative(folder / "bar.jpg", JxProgramDir()).string();
  std::string skin = "durur_rect = 0,10,99,29\nheight_normal = 30\n"
                     "ctrl_explorer = 2,12,9,9\nctrl_explorer_arr = 2,12,9,9\n";
  for (const char* key : {"filename_standard", "filename_down", "filename_disabled", "filename_highlighted"})
    skin += std::string(key) + " = " + picture + "\n";
  const auto file = folder / "surface.ini";
  std::ofstream(file) << "[NEWTRAKO:CGRAPH]\n" << skin;
  Open(100, file.string());
  UpdateStates();
  ASSERT_EQ(PREVIEW_STATE_NONE, GetPreviewState());
  EXPECT_TRUE(Visible(ID_DURUR_EXPLORER_ARRANGER));
  EXPECT_FALSE(Visible(ID_DURUR_EXPLORER));
  SetPendingPreviewFile("clip.avi");
  ASSERT_EQ(PREVIEW_STATE_PREVIEW_PENDING, GetPreviewState());
  UpdateStates();
  EXPECT_FALSE(Visible(ID_DURUR_EXPLORER_ARRANGER));
  EXPECT_TRUE(Visible(ID_DURUR_EXPLORER));
  SetPendingPreviewFile(nullptr);
  UpdateStates();
  EXPECT_TRUE(Visible(ID_DURUR_EXPLORER_ARRANGER));
  EXPECT_FALSE(Visible(ID_DURUR_EXPLORER));
  // Hidden with the bar, whatever the state.
  bar_->SetShown(false);
  UpdateStates();
  EXPECT_FALSE(Visible(ID_DURUR_EXPLORER_ARRANGER));
  EXPECT_FALSE(Visible(ID_DURUR_EXPLORER));
}

// The object buttons select the object before or after the current one;
// each is disabled where there is none.
TEST_F(TransportWindow, TheObjectButtonsSelectTheNeighbourOfTheCurrentObject) {
  auto track = std::make_unique<SampleInfo>();
  NewList(&track->si_PlayListEntryList, &track->si_PlayListEntries);
  std::unique_ptr<PlayListEntry> objects[2];
  for (int i = 0; i < 2; ++i) {
    objects[i] = std::make_unique<PlayListEntry>();
    objects[i]->ple_StartSample = i * 48000;
    objects[i]->ple_EndSample = (i + 1) * 48000;
    AddTail(&track->si_PlayListEntryList, reinterpret_cast<MinNode*>(objects[i].get()), &track->si_PlayListEntries);
  }
  NewList(&movie_->pi_SampleInfoList, &movie_->pi_SampleInfos);
  AddTail(&movie_->pi_SampleInfoList, reinterpret_cast<MinNode*>(track.get()), &movie_->pi_SampleInfos);
  movie_->pi_Type = PROJEKT_MOVIE;
  NewList(&movie_->pi_CursorList, &movie_->pi_Cursors);
  SetCurrentObject(movie_.get(), objects[0].get(), false);
  objects[0]->ple_Flags |= PLE_SELECTED;
  static ProjektInfo* active = nullptr;
  active = movie_.get();
  const ShellServices savedShell =
      ShellServiceSlot().Update([](ShellServices& shell) { shell.getActiveProjekt = [] { return active; }; });
  const auto folder = jxtest::ScratchDir("transportneighbours");
  legacy_test::WriteJpeg(folder / "bar.jpg", 100, 40, [](int, int) { return RGB(90, 90, 90); });
  const std::string picture = std::filesystem::relative(folder / "bar.jpg", JxProgramDir()).string();
  std::string skin = "durur_rect = 0,10,99,29\nheight_normal = 30\n"
                     "ctrl_selreverse = 2,12,9,9\nctrl_selforward = 14,12,9,9\n";
  for (const char* key : {"filename_standard", "filename_down", "filename_disabled", "filename_highlighted"})
    skin += std::string(key) + " = " + picture + "\n";
  const auto file = folder / "surface.ini";
  std::ofstream(file) << "[NEWTRAKO:CGRAPH]\n" << skin;
  TestBar& bar = Open(100, file.string());
  CWnd* previous = bar.GetControl(ID_DURUR_SELECT_PREVIOUS);
  CWnd* next = bar.GetControl(ID_DURUR_SELECT_NEXT);
  ASSERT_NE(nullptr, previous);
  ASSERT_NE(nullptr, next);
  UpdateStates();
  EXPECT_FALSE(previous->IsWindowEnabled()) << "nothing before the first object";
  EXPECT_TRUE(next->IsWindowEnabled());
  Click(*next, 3, 3);
  EXPECT_EQ(objects[1].get(), GetCurrentFlaggedObject(movie_.get(), nullptr));
  EXPECT_FALSE(objects[0]->ple_Flags & PLE_SELECTED);
  EXPECT_TRUE(objects[1]->ple_Flags & PLE_SELECTED);
  UpdateStates();
  EXPECT_TRUE(previous->IsWindowEnabled());
  EXPECT_FALSE(next->IsWindowEnabled()) << "nothing after the last object";
  Click(*previous, 3, 3);
  EXPECT_EQ(objects[0].get(), GetCurrentFlaggedObject(movie_.get(), nullptr));
  EXPECT_TRUE(objects[0]->ple_Flags & PLE_SELECTED);
  EXPECT_FALSE(objects[1]->ple_Flags & PLE_SELECTED);
  EXPECT_TRUE(frame_.Commands().empty()) << "the bar answers the buttons itself";
  // Without a movie both are disabled.
  active = nullptr;
  UpdateStates();
  EXPECT_FALSE(previous->IsWindowEnabled());
  EXPECT_FALSE(next->IsWindowEnabled());
  ShellServiceSlot().Exchange(savedShell);
}

// The record button ends a file preview: the preview stops to nothing and
// the record choice is offered. Without a movie it is disabled.
TEST_F(TransportWindow, TheRecordButtonStopsThePreviewAndOffersTheRecordChoice) {
  static ProjektInfo* active = nullptr;
  static int offered = 0;
  movie_->pi_Type = PROJEKT_MOVIE;
  NewList(&movie_->pi_CursorList, &movie_->pi_Cursors);
  active = movie_.get();
  offered = 0;
  const ShellServices savedShell =
      ShellServiceSlot().Update([](ShellServices& shell) { shell.getActiveProjekt = [] { return active; }; });
  const PreviewServices savedPreview =
      PreviewServiceSlot().Update([](PreviewServices& p) { p.showRecordDecisionDialog = [] { ++offered; }; });
  TestBar& bar = Open(480);
  CWnd* record = bar.GetControl(ID_DURUR_RECORD);
  ASSERT_NE(nullptr, record);
  UpdateStates();
  EXPECT_TRUE(record->IsWindowEnabled());
  SetPendingPreviewFile("clip.avi");
  ASSERT_EQ(PREVIEW_STATE_PREVIEW_PENDING, GetPreviewState());
  Click(*record, 5, 5);
  EXPECT_EQ(PREVIEW_STATE_NONE, GetPreviewState());
  EXPECT_EQ(1, offered);
  EXPECT_TRUE(frame_.Commands().empty()) << "the bar answers the button itself";
  active = nullptr;
  UpdateStates();
  EXPECT_FALSE(record->IsWindowEnabled());
  SetPendingPreviewFile(nullptr);
  PreviewServiceSlot().Exchange(savedPreview);
  ShellServiceSlot().Exchange(savedShell);
}

// The take menu's button is enabled while a file preview is pending or a
// preview file is open, and disabled otherwise; a click then opens nothing.
TEST_F(TransportWindow, TheTakeMenuButtonWaitsForAPreview) {
  TestBar& bar = Open(480);
  CWnd* menu = bar.GetControl(ID_DURUR_TAKE_MENU);
  ASSERT_NE(nullptr, menu);
  ASSERT_EQ(nullptr, GetPreviewProject());
  UpdateStates();
  EXPECT_FALSE(menu->IsWindowEnabled());
  SetPendingPreviewFile("clip.avi");
  UpdateStates();
  EXPECT_TRUE(menu->IsWindowEnabled());
  SetPendingPreviewFile(nullptr);
  UpdateStates();
  EXPECT_FALSE(menu->IsWindowEnabled());
  host_.SendMessage(WM_COMMAND, MAKEWPARAM(ID_DURUR_TAKE_MENU, BN_CLICKED), reinterpret_cast<LPARAM>(menu->m_hWnd));
  EXPECT_EQ(PREVIEW_STATE_NONE, GetPreviewState());
  EXPECT_TRUE(frame_.Commands().empty());
}

TEST_F(TransportWindow, HoldingAWindButtonWindsAndReleasingItEnds) {
  TestBar& bar = Open(480);
  CWnd* forward = bar.GetControl(ID_DURUR_FORWARD);
  ASSERT_NE(nullptr, forward);
  Press(*forward, 5, 5);
  EXPECT_TRUE(engine_.IsActive());
  EXPECT_EQ(SHUTTLE_CONTROL_FAST_FORWARD, engine_.activeControl);
  EXPECT_DOUBLE_EQ(2.0, engine_.GetSpeed());
  // The speed tip comes with the second unchanged update while it is held.
  UpdateStates();
  EXPECT_FALSE(bar.IsTooltipShown());
  UpdateStates();
  EXPECT_TRUE(bar.IsTooltipShown());
  EXPECT_EQ(std::vector<std::string>{"Speed: 2.00 times"}, bar.tips);
  Release(*forward, 5, 5);
  UpdateStates();
  EXPECT_FALSE(bar.IsTooltipShown()) << "letting go hides it";
  EXPECT_EQ("(hidden)", bar.tips.back());
  EXPECT_FALSE(engine_.IsActive());
  EXPECT_EQ(SHUTTLE_CONTROL_NONE, engine_.activeControl);
  CWnd* rewind = bar.GetControl(ID_DURUR_REWIND);
  Press(*rewind, 5, 5);
  EXPECT_EQ(SHUTTLE_CONTROL_REWIND, engine_.activeControl);
  EXPECT_DOUBLE_EQ(-2.0, engine_.GetSpeed());
  Release(*rewind, 5, 5);
  EXPECT_FALSE(engine_.IsActive());
  EXPECT_TRUE(frame_.Commands().empty());
  // The button shows pressed while its control drives the shuttle.
  engine_.PressWindButton(false);
  UpdateStates();
  EXPECT_TRUE(static_cast<VQ_UniButton*>(forward)->IsPressed());
  EXPECT_FALSE(static_cast<VQ_UniButton*>(rewind)->IsPressed());
  engine_.ReleaseWindButton(false);
  UpdateStates();
  EXPECT_FALSE(static_cast<VQ_UniButton*>(forward)->IsPressed());
}

TEST_F(TransportWindow, TheStoryboardInterfaceShowsNoSpeedTip) {
  const uint32_t saved = ProgramSettings.Flags2;
  ProgramSettings.Flags2 |= FLAGS2_STORYBOARD;
  TestBar& bar = Open(480);
  CWnd* forward = bar.GetControl(ID_DURUR_FORWARD);
  ASSERT_NE(nullptr, forward);
  Press(*forward, 5, 5);
  EXPECT_EQ(SHUTTLE_CONTROL_FAST_FORWARD, engine_.activeControl);
  for (int i = 0; i < 3; ++i) UpdateStates();
  EXPECT_FALSE(bar.IsTooltipShown());
  EXPECT_TRUE(bar.tips.empty());
  Release(*forward, 5, 5);
  ProgramSettings.Flags2 = saved;
}

TEST_F(TransportWindow, WithoutAProjectTheShuttleControlsAreDisabled) {
  program.movie = nullptr;
  TestBar& bar = Open(480);
  UpdateStates();
  for (int id : {ID_DURUR_FORWARD, ID_DURUR_REWIND, ID_DURUR_JUMP_TO_START, ID_DURUR_SCROLL, ID_DURUR_JOG})
    EXPECT_FALSE(bar.GetControl(id)->IsWindowEnabled()) << id;
  EXPECT_STREQ("", static_cast<VQ_Static*>(bar.GetControl(ID_DURUR_TIME))->GetText());
}

TEST_F(TransportWindow, TheFaderFollowsThePositionAndMovesItWhenDragged) {
  // One object of a second on the track: the range is 0..48000.
  auto track = std::make_unique<SampleInfo>();
  NewList(&track->si_PlayListEntryList, nullptr);
  auto object = std::make_unique<PlayListEntry>();
  object->ple_StartSample = 0;
  object->ple_EndSample = 48000;
  AddTail(&track->si_PlayListEntryList, reinterpret_cast<MinNode*>(object.get()), nullptr);
  NewList(&movie_->pi_SampleInfoList, nullptr);
  AddTail(&movie_->pi_SampleInfoList, reinterpret_cast<MinNode*>(track.get()), nullptr);
  program.startMarker = 12000;
  TestBar& bar = Open(480);
  auto* fader = dynamic_cast<VQ_Fader*>(bar.GetControl(ID_DURUR_SCROLL));
  ASSERT_NE(nullptr, fader);
  UpdateStates();
  EXPECT_EQ(8000, fader->GetPos());
  // Dragging to 16000 moves the play position to a third of a second.
  host_.SendMessage(VQ_MSG_FADER_DRAG_BEGIN, ID_DURUR_SCROLL, 0);
  EXPECT_EQ(SHUTTLE_CONTROL_FADER, engine_.activeControl);
  host_.SendMessage(VQ_MSG_FADER_HPOS, ID_DURUR_SCROLL, 16000);
  engine_.Update();
  host_.SendMessage(VQ_MSG_FADER_DRAG_END, ID_DURUR_SCROLL, 0);
  EXPECT_FALSE(engine_.IsActive());
  EXPECT_EQ(24000, program.startMarker);
  UpdateStates();
  EXPECT_EQ(16000, fader->GetPos());
  // Jump to start.
  Click(*bar.GetControl(ID_DURUR_JUMP_TO_START), 5, 5);
  EXPECT_EQ(0, program.startMarker);
  events::OnPositionShown().Publish({movie_.get(), 0, ""});
  EXPECT_EQ(0, fader->GetPos());
}

TEST_F(TransportWindow, TheTimeDisplayShowsThePositionInTheMoviesFormat) {
  movie_->pi_TimeFormat = TIMEFORMAT_SMPTE25;
  program.startMarker = 48000 * 2 + 48000 / 25 * 5;
  TestBar& bar = Open(480);
  UpdateStates();
  auto* time = dynamic_cast<VQ_Static*>(bar.GetControl(ID_DURUR_TIME));
  ASSERT_NE(nullptr, time);
  EXPECT_STREQ("00:00:02:05", time->GetText());
  // A position the program shows reaches the display at once.
  program.startMarker = 48000 * 61;
  events::OnPositionShown().Publish({movie_.get(), program.startMarker, ""});
  EXPECT_STREQ("00:01:01:00", time->GetText()) << "the display follows the position";
}

}  // namespace

namespace {

// What the bar asked of the main frame.
struct ShellCalls {
  CJXPirv_ToolTip* tip = nullptr;
  HWND frame = nullptr;
  HWND movie = nullptr;
  std::vector<std::pair<HWND, UINT>> offered;
  std::vector<std::pair<UINT, RECT>> menus;
  std::string status;
};
ShellCalls g_shell;

TransportShellServices RecordingShell() {
  TransportShellServices set;
  set.styledToolTip = [] { return g_shell.tip; };
  set.mainFrameWindow = [] { return g_shell.frame; };
  set.activeMovieWindow = [] { return g_shell.movie; };
  set.mainFramePreTranslate = [](MSG* msg) {
    g_shell.offered.emplace_back(msg->hwnd, msg->message);
    return true;
  };
  set.openPopupMenu = [](UINT menu, const RECT& at) { g_shell.menus.emplace_back(menu, at); };
  return set;
}

bool LongTipText(UINT command, std::string* text) {
  if (command == 33221) *text = "Stops playback\n" + std::string(100, 't');
  return !text->empty();
}

}  // namespace

// A tip request of a bar control: its status part goes to the status line;
// the tip shows in the frame's skinned tip over the control's place in the
// frame, and goes into the request (cut to 79 characters) when there is no
// skinned tip. A control without text leaves the request to the host.
TEST_F(TransportWindow, ATipRequestShowsInTheFramesSkinnedTipOrInTheRequest) {
  const ViewShellServices savedView = ViewShellServiceSlot().Get();
  ViewShellServiceSlot().Update([](ViewShellServices& s) {
    s.commandText = LongTipText;
    s.setStatusText = [](const char* text) { g_shell.status = text ? text : ""; };
  });
  g_shell = ShellCalls{};
  const TransportShellServices savedShell = TransportShellServiceSlot().Exchange(RecordingShell());
  TestBar& bar = Open(480);
  auto* styled = new CJXPirv_ToolTip();
  ASSERT_TRUE(styled->Create(&frame_, 0, "TT_DEFAULT_STYLE"));
  g_shell.frame = frame_.m_hWnd;
  CWnd* stop = bar.GetControl(ID_DURUR_STOP);
  ASSERT_NE(stop, nullptr);
  for (const bool skinned : {true, false}) {
    SCOPED_TRACE(skinned ? "skinned tip" : "no skinned tip");
    g_shell.tip = skinned ? styled : nullptr;
    g_shell.status.clear();
    if (JXToolTipTool* tool = styled->FindTool(0)) tool->text = "old";
    NMTTDISPINFOA info{};
    info.hdr.idFrom = reinterpret_cast<UINT_PTR>(stop->m_hWnd);
    info.hdr.code = TTN_NEEDTEXTA;
    info.uFlags = TTF_IDISHWND;
    std::strcpy(info.szText, "old");
    EXPECT_TRUE(bar.OnControlMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info)));
    EXPECT_EQ(g_shell.status, "Stops playback");
    const JXToolTipTool* tool = styled->FindTool(0);
    if (skinned) {
      ASSERT_NE(tool, nullptr);
      EXPECT_EQ(tool->text, std::string(100, 't'));
      RECT area{};
      ::GetWindowRect(stop->m_hWnd, &area);
      ::MapWindowPoints(nullptr, frame_.m_hWnd, reinterpret_cast<POINT*>(&area), 2);
      EXPECT_TRUE(::EqualRect(&tool->rc, &area));
      EXPECT_STREQ(info.lpszText, "");
    } else {
      EXPECT_EQ(std::string(info.lpszText), std::string(79, 't'));
      if (tool) {
        EXPECT_EQ(tool->text, "old");
      }
    }
  }
  // The jog wheel has no text: the host answers.
  NMTTDISPINFOA info{};
  info.hdr.idFrom = reinterpret_cast<UINT_PTR>(bar.GetControl(ID_DURUR_JOG) ? bar.GetControl(ID_DURUR_JOG)->m_hWnd
                                                                            : host_.m_hWnd);
  info.hdr.code = TTN_NEEDTEXTA;
  info.uFlags = TTF_IDISHWND;
  EXPECT_FALSE(bar.OnControlMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info)));
  styled->DestroyWindow();
  delete styled;
  TransportShellServiceSlot().Exchange(savedShell);
  ViewShellServiceSlot().Exchange(savedView);
}

// A key pressed while the monitor has the focus is offered to the main frame
// in the name of the active movie window; without one, or while the shuttle
// runs, it goes no further; other messages are not keys.
TEST_F(TransportWindow, KeysGoToTheFrameInTheNameOfTheActiveMovieWindow) {
  g_shell = ShellCalls{};
  const TransportShellServices savedShell = TransportShellServiceSlot().Exchange(RecordingShell());
  TestBar& bar = Open(480);
  CWnd movie;
  ASSERT_TRUE(movie.CreateEx(0, AfxRegisterWndClass(0), "movie", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  MSG key{};
  key.hwnd = host_.m_hWnd;
  const struct {
    UINT message;
    bool withMovie;
    bool offered;
  } cases[] = {{WM_KEYDOWN, true, true}, {WM_CHAR, true, true},       {WM_KEYUP, true, true},
               {WM_KEYDOWN, false, false}, {WM_MOUSEMOVE, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    g_shell.offered.clear();
    g_shell.movie = c.withMovie ? movie.m_hWnd : nullptr;
    key.message = c.message;
    key.wParam = 'A';
    EXPECT_EQ(bar.PreTranslateMessage(&key), c.offered);
    if (c.offered) {
      ASSERT_EQ(g_shell.offered.size(), 1u);
      EXPECT_EQ(g_shell.offered[0].first, movie.m_hWnd);
      EXPECT_EQ(g_shell.offered[0].second, c.message);
    } else {
      EXPECT_TRUE(g_shell.offered.empty());
    }
    EXPECT_EQ(key.hwnd, host_.m_hWnd) << "the message itself is left as it was";
  }
  // A running shuttle keeps the keys.
  g_shell.movie = movie.m_hWnd;
  g_shell.offered.clear();
  Press(*bar.GetControl(ID_DURUR_FORWARD), 5, 5);
  ASSERT_TRUE(engine_.IsActive());
  key.message = WM_KEYDOWN;
  EXPECT_FALSE(bar.PreTranslateMessage(&key));
  EXPECT_TRUE(g_shell.offered.empty());
  Release(*bar.GetControl(ID_DURUR_FORWARD), 5, 5);
  movie.DestroyWindow();
  TransportShellServiceSlot().Exchange(savedShell);
}

// The file-to-movie button of the extended bar opens the main frame's menu
// 5288 at the button.
TEST_F(TransportWindow, TheFileToMovieButtonOpensTheFramesMenuAtIt) {
  g_shell = ShellCalls{};
  const TransportShellServices savedShell = TransportShellServiceSlot().Exchange(RecordingShell());
  DururExtendedWanted() = true;
  TestBar& bar = Open(480);
  EXPECT_TRUE(bar.OnCmdMsg(ID_DURUR_FILE_TO_ARRANGEMENT_MENU, 0, nullptr));
  CWnd* button = bar.GetControl(ID_DURUR_FILE_TO_ARRANGEMENT_MENU);
  ASSERT_NE(button, nullptr);
  ASSERT_EQ(g_shell.menus.size(), 1u);
  EXPECT_EQ(g_shell.menus[0].first, 5288u);
  RECT r{};
  ::GetWindowRect(button->m_hWnd, &r);
  EXPECT_TRUE(::EqualRect(&g_shell.menus[0].second, &r));
  TransportShellServiceSlot().Exchange(savedShell);
}

namespace {

// Whether the monitor shows the preview project (its play-wave preview).
bool g_monitorShowsPreview = false;

// A media file's preview open as the program keeps one: its project is in
// the program's media list, the monitor holds it as the preview project,
// and the shuttle asks the program's own preview state. The smart preview
// pauses in its scratch arrangement when a test says so.
class TransportPreview : public TransportWindow {
 protected:
  void SetUp() override {
    TransportWindow::SetUp();
    before_ = SampleBase;
    base_ = std::make_unique<ProgramBase>();
    NewList(&base_->sb_ProjektList, &base_->sb_ProjektCount);
    NewList(&base_->sb_PLProjektList, &base_->sb_PLProjektCount);
    SampleBase = base_.get();
    media_ = shuttle_test::StandInMovie(96000);
    std::snprintf(media_->pi_FileName, sizeof media_->pi_FileName, "%s", "clip.avi");
    AddTail(&SampleBase->sb_ProjektList, &media_->pi_MinNode, &SampleBase->sb_ProjektCount);
    scratch_ = shuttle_test::StandInMovie(96000);
    scratch_->pi_Type = PROJEKT_MOVIE;
    std::snprintf(scratch_->pi_FileName, sizeof scratch_->pi_FileName, "%s", "smart.prv");
    AddTail(&SampleBase->sb_PLProjektList, &scratch_->pi_MinNode, &SampleBase->sb_PLProjektCount);
    g_monitorShowsPreview = false;
    savedOutput_ = VideoOutputServiceSlot().Update(
        [](VideoOutputServices& s) { s.isFilePreviewActive = [] { return g_monitorShowsPreview && IsFilePreviewActive(); }; });
    savedPreview_ = PreviewServiceSlot().Update([](PreviewServices& s) {
      s.endFilePreview = [] { ::EndFilePreview(); };
      s.getPreviewProject = [] { return ::GetPreviewProject(); };
    });
    shuttleHost_.previewState = [] { return GetPreviewState(); };
    shuttleHost_.previewProject = [] { return ::GetPreviewProject(); };
    ASSERT_TRUE(SetPreviewProject(media_.get()));
  }
  void TearDown() override {
    ::ClearPreviewProject();
    ::ForgetPreviewPoints(media_.get());
    ClearCurrentProject();
    DeleteSmartPreviewObject();
    PreviewServiceSlot().Exchange(savedPreview_);
    VideoOutputServiceSlot().Exchange(savedOutput_);
    g_monitorShowsPreview = false;
    SampleBase = before_;
    TransportWindow::TearDown();
  }
  // The smart preview waits in its pause in the scratch arrangement.
  void PauseSmartPreview() {
    GetOrCreateSmartPreviewObject();
    SetCurrentProject(scratch_.get());
    ASSERT_EQ(PREVIEW_STATE_SMARTPREVIEW_PAUSED, GetPreviewState());
  }
  // A bar with only the fader, 200 pixels wide, on four plain pictures:
  // grey (its ground), red (the area between the marks), dark and blue
  // (the thumb).
  VQ_Fader& OpenFader() {
    const auto folder = jxtest::ScratchDir("transportmarks");
    const COLORREF colours[4] = {kFaderGround, kFaderMarked, RGB(40, 40, 40), RGB(30, 30, 220)};
    const char* keys[4] = {"filename_standard", "filename_down", "filename_disabled", "filename_highlighted"};
    std::string skin = "durur_rect = 0,10,199,19\nheight_normal = 20\n"
                       "ctrl_scroll = 0,10,199,19\nctrl_scroll.thumb = 0,0,5,19\n";
    for (int i = 0; i < 4; ++i) {
      const auto file = folder / (std::string(keys[i]) + ".jpg");
      const COLORREF colour = colours[i];
      legacy_test::WriteJpeg(file, 200, 40, [colour](int, int) { return colour; });
      skin += std::string(keys[i]) + " = " + std::filesystem::relative(file, JxProgramDir()).string() + "\n";
    }
    std::ofstream(folder / "surface.ini") << "[NEWTRAKO:CGRAPH]\n" << skin;
    TestBar& bar = Open(200, (folder / "surface.ini").string());
    auto* fader = dynamic_cast<VQ_Fader*>(bar.GetControl(ID_DURUR_SCROLL));
    EXPECT_NE(nullptr, fader);
    return *fader;
  }
  // The fader's colour at a fraction of its width, half way down.
  static COLORREF FaderPixel(VQ_Fader& fader, double at) {
    fader.Invalidate(TRUE);
    JxPumpMessages();
    const QImage pixels = JxReadWindowPixels(fader.m_hWnd, true);
    return gui_test::PixelAt(pixels, static_cast<int>(at * pixels.width()), pixels.height() / 2);
  }
  static bool Near(COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) < 40 && std::abs(GetGValue(a) - GetGValue(b)) < 40 &&
           std::abs(GetBValue(a) - GetBValue(b)) < 40;
  }

  static constexpr COLORREF kFaderGround = RGB(120, 120, 120);
  static constexpr COLORREF kFaderMarked = RGB(220, 30, 30);
  ProgramBase* before_ = nullptr;
  std::unique_ptr<ProgramBase> base_;
  std::unique_ptr<ProjektInfo> media_;
  std::unique_ptr<ProjektInfo> scratch_;
  VideoOutputServices savedOutput_;
  PreviewServices savedPreview_;
};

}  // namespace

// While a file preview has its preview project, the fader marks the range
// from its in point to its out point; points over the whole file mark
// nothing, and so does the movie's own playback.
TEST_F(TransportPreview, TheFaderMarksThePreviewsInAndOutPoints) {
  PauseSmartPreview();
  VQ_Fader& fader = OpenFader();
  struct MarkCase {
    int32_t in, out;
    bool marked;
    double from, to;  // the marked part of the fader's width
  };
  // The file is 96000 samples long; the thumb stands at its start.
  for (const MarkCase& c : {MarkCase{24000, 72000, true, 0.25, 0.75}, MarkCase{0, 96000, false, 0, 0},
                            MarkCase{0, 48000, true, 0.0, 0.5}, MarkCase{48000, 96000, true, 0.5, 1.0}}) {
    SCOPED_TRACE(testing::Message() << c.in << ".." << c.out);
    SetPreviewInPoint(media_.get(), c.in);
    SetPreviewOutPoint(media_.get(), c.out);
    UpdateStates();
    ASSERT_TRUE(fader.IsWindowEnabled());
    for (double at : {0.12, 0.30, 0.45, 0.55, 0.70, 0.88}) {
      const bool inside = c.marked && at > c.from && at < c.to;
      const COLORREF pixel = FaderPixel(fader, at);
      EXPECT_TRUE(Near(inside ? kFaderMarked : kFaderGround, pixel)) << at << " " << std::hex << pixel;
    }
  }
  // The movie plays again: no marks, though the preview project is still there.
  SetPreviewInPoint(media_.get(), 24000);
  SetPreviewOutPoint(media_.get(), 72000);
  UpdateStates();
  ASSERT_TRUE(Near(kFaderMarked, FaderPixel(fader, 0.5)));
  ClearCurrentProject();
  ASSERT_EQ(PREVIEW_STATE_NONE, GetPreviewState());
  ASSERT_NE(nullptr, ::GetPreviewProject());
  UpdateStates();
  ASSERT_TRUE(fader.IsWindowEnabled());
  EXPECT_TRUE(Near(kFaderGround, FaderPixel(fader, 0.5)));
}

// The take menu's button with a preview project open: the monitor menu opens
// at the button's lower left corner while the smart preview pauses; a
// preview the pause request ends opens nothing.
TEST_F(TransportPreview, TheTakeMenuOpensTheMonitorMenuAtItsButtonWhileThePreviewPauses) {
  TestBar& bar = Open(480);
  CWnd* button = bar.GetControl(ID_DURUR_TAKE_MENU);
  ASSERT_NE(nullptr, button);
  struct Opened {
    RECT place;
    bool monitorMenu;
  };
  std::vector<Opened> opened;
  JxOnMenuIdle([&](HWND popup) {
    Opened o{};
    ::GetWindowRect(popup, &o.place);
    HMENU menu = JxTrackedMenu(host_.m_hWnd);
    o.monitorMenu = menu && ::GetMenuState(menu, 33396, MF_BYCOMMAND) != static_cast<UINT>(-1) &&
                    ::GetMenuState(menu, 33401, MF_BYCOMMAND) != static_cast<UINT>(-1);
    opened.push_back(o);
  });
  const auto click = [&] {
    host_.SendMessage(WM_COMMAND, MAKEWPARAM(ID_DURUR_TAKE_MENU, BN_CLICKED),
                      reinterpret_cast<LPARAM>(button->m_hWnd));
    JxPumpMessages();
  };
  PauseSmartPreview();
  UpdateStates();
  EXPECT_TRUE(button->IsWindowEnabled());
  click();
  ASSERT_EQ(1u, opened.size());
  RECT at;
  ::GetWindowRect(button->m_hWnd, &at);
  EXPECT_EQ(at.left, opened[0].place.left);
  EXPECT_EQ(at.bottom, opened[0].place.top);
  EXPECT_TRUE(opened[0].monitorMenu);
  EXPECT_EQ(PREVIEW_STATE_SMARTPREVIEW_PAUSED, GetPreviewState()) << "the pause goes on";
  // The monitor plays the file itself: the pause request ends that preview,
  // and no menu opens.
  ClearCurrentProject();
  DeleteSmartPreviewObject();
  g_monitorShowsPreview = true;
  ASSERT_EQ(PREVIEW_STATE_PLAYWAVE_VIDEO_PREVIEW_RUNNING, GetPreviewState());
  click();
  EXPECT_EQ(1u, opened.size());
  EXPECT_EQ(nullptr, ::GetPreviewProject());
  EXPECT_EQ(PREVIEW_STATE_NONE, GetPreviewState());
  // The movie's own state with a preview project: nothing either.
  ASSERT_TRUE(SetPreviewProject(media_.get()));
  g_monitorShowsPreview = false;
  ASSERT_EQ(PREVIEW_STATE_NONE, GetPreviewState());
  click();
  EXPECT_EQ(1u, opened.size());
  EXPECT_EQ(media_.get(), ::GetPreviewProject());
  EXPECT_TRUE(frame_.Commands().empty());
  JxOnMenuIdle(nullptr);
}

namespace {

bool NearColour(COLORREF a, COLORREF b) {
  return std::abs(GetRValue(a) - GetRValue(b)) < 40 && std::abs(GetGValue(a) - GetGValue(b)) < 40 &&
         std::abs(GetBValue(a) - GetBValue(b)) < 40;
}

// The rows a colour takes in a picture (first and last), -1 when it is not there.
std::pair<int, int> RowsOf(const QImage& pixels, COLORREF colour) {
  int first = -1, last = -1;
  for (int y = 0; y < pixels.height(); ++y)
    for (int x = 0; x < pixels.width(); ++x)
      if (NearColour(colour, gui_test::PixelAt(pixels, x, y))) {
        if (first < 0) first = y;
        last = y;
      }
  return {first, last};
}

}  // namespace

// Each kind of control wears its own part of the skin's pictures: a button
// its normal, hovered, pressed and disabled faces cut at its picture
// rectangle, a text button its label in the skin's colours and its own
// height without smoothing, the time display its text colour in a font 14
// high on the bar's picture, the shuttle knob the bar's picture round its
// band, and the fader its thumb from the highlighted picture.
TEST_F(TransportWindow, EachKindOfControlDrawsItsPartOfTheSkinsPictures) {
  const COLORREF grey = RGB(120, 120, 120), green = RGB(40, 160, 40), blue = RGB(30, 60, 200);
  const COLORREF red = RGB(220, 30, 30), purple = RGB(140, 40, 140), yellow = RGB(230, 210, 30);
  const COLORREF white = RGB(255, 255, 255), cyan = RGB(0, 255, 255), black = RGB(0, 0, 0);
  const auto folder = jxtest::ScratchDir("transportkinds");
  // The standard picture: grey, green and blue thirds; the others one colour each.
  const std::function<COLORREF(int, int)> pictures[4] = {
      [&](int x, int) { return x < 100 ? grey : x < 200 ? green : blue; }, [&](int, int) { return red; },
      [&](int, int) { return purple; }, [&](int, int) { return yellow; }};
  const char* keys[4] = {"filename_standard", "filename_down", "filename_disabled", "filename_highlighted"};
  std::string skin = "durur_rect = 0,0,299,39\ndurur_rect_extended = 0,0,299,39\n"
                     "height_normal = 40\nheight_extended = 40\nheight_offset = 0\n"
                     "ctrl_windpos1 = 5,5,19,19\nctrl_windpos1.dibrect = 140,5,19,19\n"
                     "ctrl_takebutton = 30,5,59,19\nctrl_takebutton.normcolor = 255,255,255\n"
                     "ctrl_takebutton.actcolor = 0,255,255\nctrl_takebutton.discolor = 0,0,0\n"
                     "ctrl_takebutton.textheight = 16\n"
                     "ctrl_smptestatic = 110,5,79,19\nctrl_smptestatic.textcolor = 255,255,255\n"
                     "ctrl_smptestatic.textheight = 12\n"
                     "ctrl_shuttle = 200,0,89,29\nctrl_shuttle.inner = 215,8,59,13\n"
                     "ctrl_scroll = 0,30,199,9\nctrl_scroll.thumb = 0,0,5,9\n";
  for (int i = 0; i < 4; ++i) {
    const auto file = folder / (std::string(keys[i]) + ".jpg");
    legacy_test::WriteJpeg(file, 300, 40, pictures[i]);
    skin += std::string(keys[i]) + " = " + std::filesystem::relative(file, JxProgramDir()).string() + "\n";
  }
  std::ofstream(folder / "surface.ini") << "[NEWTRAKO:CGRAPH]\n" << skin;
  DururExtendedWanted() = true;
  ProgramSettings.GetLastTrakoId = 34663;
  movie_->pi_TimeFormat = TIMEFORMAT_SMPTE25;
  TestBar& bar = Open(300, (folder / "surface.ini").string());
  UpdateStates();
  const auto centre = [](CWnd& c) {
    const QImage pixels = Pixels(c);
    return gui_test::PixelAt(pixels, pixels.width() / 2, pixels.height() / 2);
  };

  // A plain button: the faces come from its picture rectangle, not its place.
  CWnd* start = bar.GetControl(ID_DURUR_JUMP_TO_START);
  ASSERT_NE(nullptr, start);
  EXPECT_TRUE(NearColour(green, centre(*start))) << std::hex << centre(*start);
  Move(*start, 10, 10);
  EXPECT_TRUE(NearColour(yellow, centre(*start))) << "hovered " << std::hex << centre(*start);
  Press(*start, 10, 10);
  EXPECT_TRUE(NearColour(red, centre(*start))) << "pressed " << std::hex << centre(*start);
  Release(*start, 10, 10);

  // The text button: its label in the normal colour, one pixel colour or
  // the ground (no smoothing), at most its own height.
  CWnd* take = bar.GetControl(ID_DURUR_TAKE);
  ASSERT_NE(nullptr, take);
  ASSERT_STREQ("Add to movie", static_cast<VQ_UniButton*>(take)->GetCaption());
  Move(*bar.GetControl(ID_DURUR_SCROLL), 100, 5);
  QImage label = Pixels(*take);
  const auto [top, bottom] = RowsOf(label, white);
  ASSERT_GE(top, 0) << "the label shows in its normal colour";
  EXPECT_LE(bottom - top + 1, 16);
  EXPECT_GE(bottom - top + 1, 8);
  int smoothed = 0;
  for (int y = 0; y < label.height(); ++y)
    for (int x = 4; x < label.width() - 4; ++x) {
      const COLORREF pixel = gui_test::PixelAt(label, x, y);
      if (!NearColour(grey, pixel) && !NearColour(white, pixel)) ++smoothed;
    }
  EXPECT_EQ(0, smoothed) << "the label is drawn without smoothing";
  Press(*take, 30, 10);
  label = Pixels(*take);
  EXPECT_GE(RowsOf(label, cyan).first, 0) << "pressed: the active colour";
  EXPECT_TRUE(NearColour(red, gui_test::PixelAt(label, 2, 2)));
  Release(*take, 30, 10);
  take->EnableWindow(FALSE);
  label = Pixels(*take);
  EXPECT_GE(RowsOf(label, black).first, 0) << "disabled: the disabled colour";
  EXPECT_LT(RowsOf(label, white).first, 0);
  EXPECT_TRUE(NearColour(purple, gui_test::PixelAt(label, 2, 2))) << "disabled: the disabled face";
  take->EnableWindow(TRUE);

  // The time display: its text colour, 14 pixels high at most, on the bar's
  // picture cut at its place.
  CWnd* time = bar.GetControl(ID_DURUR_TIME);
  ASSERT_NE(nullptr, time);
  ASSERT_STRNE("", static_cast<VQ_Static*>(time)->GetText());
  const QImage display = Pixels(*time);
  EXPECT_TRUE(NearColour(green, gui_test::PixelAt(display, 1, 1)));
  const auto [textTop, textBottom] = RowsOf(display, white);
  ASSERT_GE(textTop, 0);
  EXPECT_LE(textBottom - textTop + 1, 14);
  EXPECT_GE(textBottom - textTop + 1, 7);

  // The shuttle knob: the bar's picture round its band.
  CWnd* knob = bar.GetControl(ID_DURUR_SHUTTLE);
  ASSERT_NE(nullptr, knob);
  const QImage band = Pixels(*knob);
  EXPECT_TRUE(NearColour(blue, gui_test::PixelAt(band, 5, 3)));
  EXPECT_TRUE(NearColour(blue, gui_test::PixelAt(band, 80, 25)));
  EXPECT_FALSE(NearColour(blue, gui_test::PixelAt(band, 45, 14))) << "the band itself";

  // The fader: its thumb (at the start) from the highlighted picture, its
  // ground from the bar's picture.
  CWnd* fader = bar.GetControl(ID_DURUR_SCROLL);
  ASSERT_NE(nullptr, fader);
  const QImage scroll = Pixels(*fader);
  EXPECT_TRUE(NearColour(yellow, gui_test::PixelAt(scroll, 2, 5)));
  EXPECT_TRUE(NearColour(grey, gui_test::PixelAt(scroll, 50, 5)));
  EXPECT_TRUE(NearColour(green, gui_test::PixelAt(scroll, 150, 5)));

  // Without a movie the plain button shows its disabled face.
  program.movie = nullptr;
  UpdateStates();
  EXPECT_TRUE(NearColour(purple, centre(*start))) << "disabled " << std::hex << centre(*start);
}
