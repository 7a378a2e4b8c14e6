// The tool bar as its users drive it: a skin file makes its buttons and
// scroll bar, sheet mode lays the buttons out on the scrolling sheet, mouse
// presses check one sheet button at a time, buttons are added, removed and
// relabelled, and every event reaches the tool bar's listeners.
#include "gui/controls/toolbar/CJX_ToolBar.h"

#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/scrollbar/CJX_ScrollBar.h"
#include "gui/dialogs/base/CJXGUIUtils.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/GuiTestSupport.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "support/SkinnedControlPixels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace toolbar_test {

// The control templates the skins refer to. Bar makes its own arrow buttons from Arrow, PlainBar
// has none, and Field serves an edit that the tool bar is expected to refuse. The picture
// arrow.bmp is written by SetUp.
const char* kTemplates =
    "[general]\ndibStandard = arrow.bmp\n\n"
    "[Btn]\ncontrolClass = CJX_UniButton\nflags = JXB_GETTEXT\n\n"
    "[Arrow]\ncontrolClass = CJX_UniButton\n\n"
    "[Bar]\ncontrolClass = CJX_ScrollBar\n"
    "options = JXSB_OPT_INIT | JXSB_OPT_CREATEJXCONTROLS | JXSB_OPT_BUTTONLESS | JXSB_OPT_BUTTONMORE\n"
    "flags = JXSB_FLAG_USEJXCONTROLS | JXSB_FLAG_HORIZONTAL\n"
    "buttonLess.template = Arrow\nbuttonMore.template = Arrow\n"
    "buttonLess.style = WS_CHILD | WS_VISIBLE\nbuttonMore.style = WS_CHILD | WS_VISIBLE\n\n"
    "[PlainBar]\ncontrolClass = CJX_ScrollBar\noptions = JXSB_OPT_INIT\nflags = JXSB_FLAG_HORIZONTAL\n\n"
    "[Field]\ncontrolClass = CJX_Edit\n";

// One skin section for a button 60 wide and 24 high: Button("B2", 60, "Two") gives the position
// 60, 0, 120, 24, right edge and not width.
std::string Button(const std::string& name, int left, const char* text) {
  return "[" + name + "]\ncreate = create\ntype = CJX_UniButton\ntemplate = Btn\nposition = " +
         std::to_string(left) + ", 0, " + std::to_string(left + 60) +
         ", 24\nstyle = WS_CHILD | WS_VISIBLE\ntext = " + text + "\n\n";
}

// B1 is the fixed button; B2 to B5 go onto the sheet (60 to 300 wide).
std::string ToolBarSkin(const char* barTemplate = "Bar", bool withStandardTemplate = true) {
  std::string text = "[dialog]\ncontrolTemplateFile = controls.ini\n";
  // The line must come before the first button section, since a key belongs to the section heading
  // above it. Left out, it gives a bar to which no button can be added.
  if (withStandardTemplate) text += "buttonStandardTemplate = Btn\n";
  text += "\n" + Button("B1", 0, "One") + Button("B2", 60, "Two") + Button("B3", 120, "Three") +
          Button("B4", 180, "Four") + Button("B5", 240, "Five");
  // The scroll bar is 40 wide, from 160 to 200. The sheet tests count on this width when they work
  // out the room left for the button window.
  text += std::string("[IDC_BAR]\ncreate = create\ntype = CJX_ScrollBar\ntemplate = ") + barTemplate +
          "\nposition = 160, 24, 200, 40\nstyle = WS_CHILD | WS_VISIBLE | SBS_HORZ\n\n";
  text += "[IDC_FIELD]\ncreate = create\ntype = CJX_Edit\ntemplate = Field\nposition = 0, 30, 50, 40\n"
          "style = WS_CHILD | WS_VISIBLE\n";
  return text;
}

// Turns each callback into a short string, so a test can compare names, order and number of events
// in one go. The last source, flags, point and label are kept beside the list.
struct Recorder : CJX_ToolBarListener {
  std::vector<std::string> events;
  // The point and the flags start with values no test expects, so a later 0 shows that a callback
  // really wrote them.
  CPoint lastPoint{-1, -1};
  UINT lastFlags = 99;
  void* lastSource = nullptr;
  // While this is false the recorder declines to place the button window and the tool bar uses its
  // own layout.
  bool placeAnswer = false;
  RECT placeRect{0, 0, 0, 0};
  CJX_LabelDlg* label = nullptr;
  CJX_UniButton* labelButton = nullptr;
  std::string labelText;

  void OnButtonDown(CJX_Sender* s, std::string name, UINT, CPoint*) override {
    events.push_back("down:" + name);
    lastSource = s->GetSource();
  }
  void OnButtonUp(CJX_Sender*, std::string name, UINT, CPoint*) override { events.push_back("up:" + name); }
  void OnRButtonDown(CJX_Sender* s, std::string name, UINT, CPoint*) override {
    events.push_back("rdown:" + name);
    lastSource = s->GetSource();
  }
  void OnLabelEdited(CJX_Sender*, CJX_LabelDlg* l, CJX_UniButton* b) override {
    events.push_back("label");
    label = l;
    labelButton = b;
    // The text is copied during the event, so the test has no need to ask the label window for it
    // afterwards.
    labelText = l->GetText();
  }
  void OnButtonsChanged(CJX_Sender*) override { events.push_back("changed"); }
  void jxtbScrollBarButtonPressed(CJX_Sender* s, bool first) override {
    events.push_back(first ? "arrow:first" : "arrow:second");
    lastSource = s->GetSource();
  }
  bool OnPlaceButtonWindow(CJX_Sender*, RECT* rect) override {
    // The rectangle is touched only together with the answer true, which tells the tool bar to
    // take it.
    if (placeAnswer) *rect = placeRect;
    return placeAnswer;
  }
  void OnScrollPosChanged(CJX_Sender*, SCROLLINFO info) override {
    events.push_back("pos:" + std::to_string(info.nPos));
  }
  void OnToolTip(CJX_Sender*, int id, std::string name) override {
    events.push_back("tip:" + std::to_string(id) + ":" + name);
  }
  void OnMouseMove(CJX_Sender*, UINT flags, CPoint* point) override {
    events.push_back("move");
    lastFlags = flags;
    // The point is copied, not the pointer, which need not stay valid after the call.
    lastPoint = *point;
  }
};

// Each test writes its skin into a folder of its own, builds a bar from it on a 400 x 80 host
// window and reads the result from the windows and the recorder.
class ToolBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    JxUseManualClock(true);
    // Process id and test name keep tests that run at the same time apart. The slash at the end is
    // needed because file names are simply appended to the folder.
    folder = (std::filesystem::temp_directory_path() /
              ("jx_toolbar_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                 .string() +
             "/";
    std::filesystem::create_directories(folder);
    // The templates and the picture must be on disk before a bar is created, because its skin
    // names them.
    Write("controls.ini", kTemplates);
    gui_test::WriteBmp24(folder + "arrow.bmp", 16, 16, RGB(90, 100, 120));
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 100, 100, 400, 80,
                                nullptr, nullptr));
  }
  void TearDown() override {
    // The bar goes before its parent window and before the recorder, to which it holds a listener
    // entry.
    bar.reset();
    parent.DestroyWindow();
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
    JxUseManualClock(false);
    // Another test may write a different controls.ini, as the ground test does, so no cached
    // template may be left over from this one.
    FreeControlTemplateCache();
    std::filesystem::remove_all(folder);
  }
  // The stream is a temporary and closes at the end of the statement, so the text is on disk when
  // the next call reads it. An existing file is replaced.
  void Write(const std::string& file, const std::string& text) { std::ofstream(folder + file) << text; }

  // A sheet-mode bar 200 x 40 with B1 fixed, as the explorer sets one up.
  void MakeSheetBar(const char* barTemplate = "Bar") {
    Write("toolbar.ini", ToolBarSkin(barTemplate));
    // Each test reads its own files, never an earlier test's cached ones.
    GetIniReader((folder + "toolbar.ini").c_str(), true);
    bar = std::make_unique<CJX_ToolBar>();
    ASSERT_TRUE(bar->Create(folder.c_str(), "toolbar.ini", &parent));
    bar->ToolBarListeners().AddListener(&recorder, 0);
    ::MoveWindow(bar->GetSafeHwnd(), 0, 0, 200, 40, TRUE);
    // The bar already has its size of 200 x 40 here, and the numbers in the sheet tests follow
    // from it.
    bar->SetOptions(CJX_ToolBar::kOptionSheet);
    // The second name matches no control. It must be skipped without a trace, which the counts of
    // fixed controls confirm.
    bar->SetFixedControls({"B1", "NO_SUCH_BUTTON"});
    JxPumpMessages();
  }
  // Gives null for an unknown name and also for a control that is not a button.
  CJX_UniButton* ButtonNamed(const char* name) { return dynamic_cast<CJX_UniButton*>(bar->FindControlByName(name)); }
  // Turns the window's screen rectangle into client coordinates of the reference window, which
  // need not be its parent.
  RECT RectIn(HWND window, HWND reference) {
    RECT rc{0, 0, 0, 0};
    ::GetWindowRect(window, &rc);
    POINT corners[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
    ::ScreenToClient(reference, &corners[0]);
    ::ScreenToClient(reference, &corners[1]);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  }
  // In screen coordinates, as the simulated mouse input expects them.
  POINT CentreOnScreen(CWnd* window) {
    RECT rc{0, 0, 0, 0};
    ::GetWindowRect(window->GetSafeHwnd(), &rc);
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  }
  // Moves the mouse first, then presses and releases through the input queue. The messages are
  // pumped in between, so the press is fully handled before the release arrives.
  void Press(CWnd* window, int button = VK_LBUTTON, bool release = true) {
    POINT p = CentreOnScreen(window);
    JxInputMouseMove(p);
    JxInputMouseButton(p, button, true);
    JxPumpMessages();
    if (!release) return;
    JxInputMouseButton(p, button, false);
    JxPumpMessages();
  }

  std::string folder;
  CWnd parent;
  std::unique_ptr<CJX_ToolBar> bar;
  Recorder recorder;
};

TEST_F(ToolBarTest, TheSkinMakesOnlyButtonsAndScrollBarsAndFixesTheBarWithItsArrows) {
  MakeSheetBar();
  char name[64] = {};
  ::GetWindowText(bar->GetSafeHwnd(), name, sizeof name);
  EXPECT_STREQ(name, "JX ToolBarControl");
  ::GetWindowText(bar->GetButtonWindow().GetSafeHwnd(), name, sizeof name);
  EXPECT_STREQ(name, "JX ToolBar Button Window");
  ::GetWindowText(bar->GetButtonSheet().GetSafeHwnd(), name, sizeof name);
  EXPECT_STREQ(name, "JX ToolBar Button Sheet Window");
  // The style is masked and compared with the mask itself: all of these bits must be set, whatever
  // the others are.
  EXPECT_EQ(::GetWindowLong(bar->GetSafeHwnd(), GWL_STYLE) & 0x56000000, 0x56000000);
  EXPECT_EQ(::GetWindowLong(bar->GetButtonSheet().GetSafeHwnd(), GWL_STYLE) & 0x100, 0x100);
  EXPECT_EQ(bar->GetStandardButtonTemplate(), "Btn");

  EXPECT_EQ(bar->FindControlByName("IDC_FIELD"), nullptr);  // an edit is refused
  // B1 to B5. The two arrows of the scroll bar are buttons as well but are not counted here.
  EXPECT_EQ(bar->GetButtons().size(), 5u);
  CJX_ScrollBar* scroll = bar->GetScrollBar();
  ASSERT_NE(scroll, nullptr);
  // Nobody named the scroll bar or its arrows in SetFixedControls; the bar fixes them by itself.
  EXPECT_TRUE(bar->IsFixedControl(scroll));
  ASSERT_NE(scroll->GetFirstButton(), nullptr);
  EXPECT_TRUE(bar->IsFixedControl(scroll->GetFirstButton()));
  EXPECT_TRUE(bar->IsFixedControl(scroll->GetSecondButton()));
  EXPECT_TRUE(bar->IsFixedControl(ButtonNamed("B1")));
  EXPECT_FALSE(bar->IsFixedControl(ButtonNamed("B2")));
  EXPECT_EQ(bar->GetFixedControls().size(), 4u);  // B1, the bar and its two arrows
}

TEST_F(ToolBarTest, AScrollBarWithoutArrowsIsStillFixedAndListenedTo) {
  MakeSheetBar("PlainBar");
  CJX_ScrollBar* scroll = bar->GetScrollBar();
  ASSERT_NE(scroll, nullptr);
  // Fixing the scroll bar must cope with missing arrows, as this template creates none.
  EXPECT_EQ(scroll->GetFirstButton(), nullptr);
  EXPECT_TRUE(bar->IsFixedControl(scroll));
  EXPECT_EQ(bar->GetFixedControls().size(), 2u);  // B1 and the bar
  // The cast picks the listener base of the tool bar. With several bases its address can differ
  // from that of the object, and the list is searched for this one.
  EXPECT_TRUE(scroll->HasListener(static_cast<CJX_ScrollBarListener*>(bar.get())));
}

TEST_F(ToolBarTest, SheetModeMovesTheFreeButtonsOntoASheetOneWiderAndTenTallerThanThem) {
  MakeSheetBar();
  HWND sheet = bar->GetButtonSheet().GetSafeHwnd();
  // The fixed button stays a child of the tool bar itself and so does not scroll with the sheet.
  EXPECT_EQ(::GetParent(ButtonNamed("B1")->GetSafeHwnd()), bar->GetSafeHwnd());
  for (const char* name : {"B2", "B3", "B4", "B5"}) EXPECT_EQ(::GetParent(ButtonNamed(name)->GetSafeHwnd()), sheet);
  RECT rc = RectIn(sheet, bar->GetButtonWindow().GetSafeHwnd());
  EXPECT_EQ(rc.right - rc.left, 300 - 60 + 1);  // the box of B2..B5 plus one
  EXPECT_EQ(rc.bottom - rc.top, 40);            // the bar's height beats 24 + 10
  // The button window leaves the scroll bar's width free on the right.
  RECT window = RectIn(bar->GetButtonWindow().GetSafeHwnd(), bar->GetSafeHwnd());
  EXPECT_EQ(window.right - window.left, 200 - 40);
  EXPECT_EQ(window.bottom - window.top, 40);

  // A listener that places the button window decides its position and size.
  recorder.placeAnswer = true;
  // A window of 100 x 36. The bar is then widened from 200 to 220, so that it lays itself out
  // again and asks the listener.
  recorder.placeRect = RECT{10, 2, 110, 38};
  ::MoveWindow(bar->GetSafeHwnd(), 0, 0, 220, 40, TRUE);
  window = RectIn(bar->GetButtonWindow().GetSafeHwnd(), bar->GetSafeHwnd());
  EXPECT_EQ(window.left, 10);
  EXPECT_EQ(window.top, 2);
  EXPECT_EQ(window.right, 110);
  EXPECT_EQ(window.bottom, 38);
}

TEST_F(ToolBarTest, ScrollingStopsAtBothEndsOfTheSheet) {
  MakeSheetBar();
  // 81 pixels of the sheet do not fit, so the offset can run from 0 down to -81.
  const int range = 241 - 160;  // sheet width minus button window width
  struct Step {
    int dx;
    int expected;
  };
  // Steps add up and are cut at the ends: 5 stays at 0, two times -30 gives -60, -500 stops at
  // -81, 20 leads to -61, and 1000 ends at 0 again.
  const Step steps[] = {{5, 0}, {-30, -30}, {-30, -60}, {-500, -range}, {20, -range + 20}, {1000, 0}};
  for (const Step& step : steps) {
    bar->ScrollBy(step.dx, 0);
    EXPECT_EQ(bar->GetScrollOffset(true), step.expected) << step.dx;
    EXPECT_EQ(RectIn(bar->GetButtonSheet().GetSafeHwnd(), bar->GetButtonWindow().GetSafeHwnd()).left, step.expected);
  }
  // The last step is kept as it was asked for, not as the 61 pixels the sheet really moved.
  EXPECT_EQ(bar->GetLastStep().x, 1000);
  EXPECT_EQ(bar->GetScrollOffset(false), 0);  // the sheet is as tall as the window

  // The first visible button is the one that touches the left edge.
  bar->ScrollBy(-70, 0);
  // An offset of -70 is within the range of 81 and is not cut, so B2 moves from 60 to 60 - 70 =
  // -10 and lies across the left edge.
  EXPECT_EQ(bar->FindFirstVisibleButton(true), ButtonNamed("B2"));  // at -10 .. 50
  bar->ScrollBy(70, 0);
  EXPECT_EQ(bar->FindFirstVisibleButton(true), nullptr);  // B2 starts at 60
}

TEST_F(ToolBarTest, PressingSheetButtonsChecksOneAtATime) {
  MakeSheetBar();
  Press(ButtonNamed("B3"));
  // The index counts from 0 over all buttons, with the fixed B1 among them, so B3 is 2.
  EXPECT_EQ(bar->GetCurrentButton(), 2);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"down:B3", "up:B3"}));
  EXPECT_EQ(ButtonNamed("B2")->GetCheck(), 0);
  EXPECT_EQ(ButtonNamed("B4")->GetCheck(), 0);

  // Pressing the current button again keeps it checked after the release.
  Press(ButtonNamed("B3"));
  EXPECT_EQ(ButtonNamed("B3")->GetCheck(), 1);

  Press(ButtonNamed("B2"));
  EXPECT_EQ(bar->GetCurrentButton(), 1);
  EXPECT_EQ(ButtonNamed("B2")->GetCheck(), 1);
  EXPECT_EQ(ButtonNamed("B3")->GetCheck(), 0);

  // A fixed button only gives its name.
  recorder.events.clear();
  Press(ButtonNamed("B1"));
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"down:B1", "up:B1"}));
  // B2 stays current: pressing a fixed button reports its name but does not take part in the
  // selection.
  EXPECT_EQ(bar->GetCurrentButton(), 1);
}

// SetOptions is never called here, so the buttons stay on the bar itself and the functions that
// need a sheet have to refuse.
TEST_F(ToolBarTest, PlainModeForwardsPressesWithoutNamesAndIgnoresReleases) {
  Write("toolbar.ini", ToolBarSkin());
  GetIniReader((folder + "toolbar.ini").c_str(), true);
  bar = std::make_unique<CJX_ToolBar>();
  ASSERT_TRUE(bar->Create(folder.c_str(), "toolbar.ini", &parent));
  bar->ToolBarListeners().AddListener(&recorder, 0);
  ::MoveWindow(bar->GetSafeHwnd(), 0, 0, 320, 40, TRUE);
  JxPumpMessages();
  Press(ButtonNamed("B2"));
  // The whole list is compared, so this also shows that the release left no event. The fixed text
  // kNoButtonName stands where sheet mode gives the button's name.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{std::string("down:") + CJX_ToolBar::kNoButtonName}));
  EXPECT_EQ(bar->ScrollBy(-10, 0), FALSE);
  EXPECT_EQ(bar->AddButton("Six", "B6", nullptr), nullptr);
  EXPECT_EQ(bar->FindFirstVisibleButton(true), nullptr);
  EXPECT_FALSE(bar->CheckExclusive(ButtonNamed("B2")));
  // The skin has a scroll bar here too, but without sheet mode the tool bar does not hand one out.
  EXPECT_EQ(bar->GetScrollBar(), nullptr);
  RECT empty = bar->GetSheetClientRect();
  EXPECT_EQ(empty.right, 0);
  EXPECT_EQ(empty.bottom, 0);
}

TEST_F(ToolBarTest, RightPressesNameTheButtonOrNothingOnTheBackground) {
  MakeSheetBar();
  Press(ButtonNamed("B3"), VK_RBUTTON);
  // The check must end the test on an empty list, because front() may not be called on one.
  ASSERT_FALSE(recorder.events.empty());
  EXPECT_EQ(recorder.events.front(), "rdown:B3");
  recorder.events.clear();
  // The tool bar's own background above the scroll bar, right of the button window.
  POINT p{100 + 180, 100 + 10};
  // The point is (180, 10) in the bar: the button window ends at 160, and the scroll bar starts at
  // a height of 24.
  JxInputMouseMove(p);
  JxInputMouseButton(p, VK_RBUTTON, true);
  JxPumpMessages();
  JxInputMouseButton(p, VK_RBUTTON, false);
  JxPumpMessages();
  // Moves are recorded as well, so the press is searched for and not expected at a fixed place in
  // the list. The name after the colon is empty.
  ASSERT_NE(std::find(recorder.events.begin(), recorder.events.end(), "rdown:"), recorder.events.end());
  // On the background the source is the tool bar itself, not a button.
  EXPECT_EQ(recorder.lastSource, static_cast<void*>(bar.get()));
  // Moves over the background always report 0 and the point (0, 0).
  EXPECT_NE(std::find(recorder.events.begin(), recorder.events.end(), "move"), recorder.events.end());
  EXPECT_EQ(recorder.lastFlags, 0u);
  EXPECT_EQ(recorder.lastPoint, CPoint(0, 0));
}

TEST_F(ToolBarTest, ArrowReleasesTellWhichArrowWasPressed) {
  MakeSheetBar();
  CJX_ScrollBar* scroll = bar->GetScrollBar();
  ASSERT_NE(scroll, nullptr);
  // The skin's parts carry no size of their own; place them as a layout would.
  ::MoveWindow(scroll->GetFirstButton()->GetSafeHwnd(), 160, 24, 16, 16, TRUE);
  ::MoveWindow(scroll->GetSecondButton()->GetSafeHwnd(), 184, 24, 16, 16, TRUE);
  JxPumpMessages();
  // The second arrow is pressed before the first, so the answer has to depend on the arrow and not
  // on the order of the presses.
  Press(scroll->GetSecondButton());
  auto found = std::find(recorder.events.begin(), recorder.events.end(), "arrow:second");
  ASSERT_NE(found, recorder.events.end());
  // The source is the arrow that was pressed, not the scroll bar or the tool bar.
  EXPECT_EQ(recorder.lastSource, static_cast<void*>(scroll->GetSecondButton()));
  recorder.events.clear();
  Press(scroll->GetFirstButton());
  EXPECT_NE(std::find(recorder.events.begin(), recorder.events.end(), "arrow:first"), recorder.events.end());
}

TEST_F(ToolBarTest, AddedButtonsGoOntoTheSheetWithAnIdFreeThere) {
  MakeSheetBar();
  // Directly to the right of B5, which ends at 300. The sheet therefore grows from 241 to 360 - 60
  // + 1 = 301.
  RECT place{300, 0, 360, 24};
  CJX_UniButton* added = bar->AddButton("Six", "B6", &place);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(::GetParent(added->GetSafeHwnd()), bar->GetButtonSheet().GetSafeHwnd());
  EXPECT_STREQ(added->GetText(), "Six");
  EXPECT_EQ(bar->FindControlByName("B6"), added);
  // The lookup by id must lead back to the new button. Had a neighbour on the sheet the same id,
  // it could be found instead.
  EXPECT_EQ(bar->GetButtonSheet().GetDlgItem(added->GetDlgCtrlID()), added);
  RECT sheet = RectIn(bar->GetButtonSheet().GetSafeHwnd(), bar->GetButtonWindow().GetSafeHwnd());
  EXPECT_EQ(sheet.right - sheet.left, 360 - 60 + 1);
  EXPECT_TRUE(added->HasListener(static_cast<CJX_UniButtonListener*>(bar.get())));

  // Without the standard template no button can be added.
  Write("bare.ini", ToolBarSkin("Bar", false));
  CJX_ToolBar bare;
  ASSERT_TRUE(bare.Create(folder.c_str(), "bare.ini", &parent));
  // Sheet mode is switched on, so that the refusal below is due to the missing standard template
  // and not to plain mode.
  bare.SetOptions(CJX_ToolBar::kOptionSheet);
  EXPECT_EQ(bare.AddButton("Six", "B6", nullptr), nullptr);
}

TEST_F(ToolBarTest, TwoDeferredRemovalsRemoveOnlyTheSecondOnce) {
  MakeSheetBar();
  // An unknown name is refused at once, even when the removal is to be deferred.
  EXPECT_FALSE(bar->RemoveButton("NOPE", true));
  EXPECT_TRUE(bar->RemoveButton("B2", true));
  JxAdvanceClock(20);
  JxPumpMessages();
  // This second request comes 20 ms after the first, before that was carried out, and replaces it:
  // B4 goes and B2 stays.
  EXPECT_TRUE(bar->RemoveButton("B4", true));
  EXPECT_NE(bar->FindControlByName("B4"), nullptr);  // not yet
  JxAdvanceClock(60);
  JxPumpMessages();
  // More time passes to show that the removal is neither repeated nor made up for B2.
  JxAdvanceClock(200);
  JxPumpMessages();
  EXPECT_NE(bar->FindControlByName("B2"), nullptr);
  EXPECT_EQ(bar->FindControlByName("B4"), nullptr);
  EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "changed"), 1);
  // An immediate removal takes the button at once.
  EXPECT_TRUE(bar->RemoveButton("B5", false));
  EXPECT_EQ(bar->FindControlByName("B5"), nullptr);
  // B1, B2 and B3 are left: five buttons less the deferred B4 and the immediate B5.
  EXPECT_EQ(bar->GetButtons().size(), 3u);
}

TEST_F(ToolBarTest, ALabelTypedOverAButtonReachesTheListener) {
  MakeSheetBar();
  CJX_LabelDlg* label = bar->EditButtonLabel("B3");
  ASSERT_NE(label, nullptr);
  // A name that matches no button gives no label, and the one already open keeps its target.
  EXPECT_EQ(bar->EditButtonLabel("NOPE"), nullptr);
  EXPECT_EQ(label->GetTarget(), ButtonNamed("B3"));
  EXPECT_EQ(::GetParent(label->GetSafeHwnd()), ButtonNamed("B3")->GetSafeHwnd());
  ::SetFocus(label->GetEdit().GetSafeHwnd());
  ::SendMessage(label->GetEdit().GetSafeHwnd(), EM_SETSEL, 0, -1);
  // The edit has the focus and all its text is selected, so what is typed replaces the old label
  // instead of joining it.
  JxTypeText("Drei");
  label->OnOK();  // Return in the application's loop
  JxPumpMessages();
  ASSERT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "label"), 1);
  EXPECT_EQ(recorder.labelButton, ButtonNamed("B3"));
  EXPECT_EQ(recorder.labelText, "Drei");
}

// The request is built by hand and sent straight to the sheet, so no tool tip has to appear on the
// screen.
TEST_F(ToolBarTest, TheSheetsToolTipRequestNamesTheButton) {
  MakeSheetBar();
  bar->EnableSheetToolTips(true);
  CJX_UniButton* b4 = ButtonNamed("B4");
  NMTTDISPINFOA info{};
  info.hdr.hwndFrom = nullptr;
  // With TTF_IDISHWND this field holds the button's window handle instead of an id. The tool bar
  // has to find the button by it and report the id and the name itself.
  info.hdr.idFrom = reinterpret_cast<UINT_PTR>(b4->GetSafeHwnd());
  info.hdr.code = TTN_NEEDTEXTA;
  info.uFlags = TTF_IDISHWND;
  ::SendMessage(bar->GetButtonSheet().GetSafeHwnd(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"tip:" + std::to_string(b4->GetDlgCtrlID()) + ":B4"}));
}

TEST_F(ToolBarTest, CreationFailsWithoutParentOrSkin) {
  CJX_ToolBar noParent;
  EXPECT_FALSE(noParent.Create(folder.c_str(), "toolbar.ini", nullptr));
  CJX_ToolBar noSkin;
  EXPECT_FALSE(noSkin.Create(folder.c_str(), "missing.ini", &parent));
  // A failed Create does not undo the window, so the caller still has an object with a live window
  // on its hands.
  EXPECT_NE(noSkin.GetSafeHwnd(), nullptr);  // the window stays
}


// What shows between two sheet buttons is the ground the bar stands on: the
// bar's own colour when it is given one (also after creation), else the
// ground of the skinned dialog it lies in; never a bare black.
struct GroundCase {
  // Becomes the last part of the test's name, so it may hold only letters and digits here.
  const char* name;
  bool barColour;     // the caller gives the bar its own colour after creation
  bool skinTemplate;  // the bar's skin names a dialog template with a colour
};

// Adds the parameter to the ordinary fixture, so folder, files and helpers work as in the other
// tests.
class ToolBarGroundTest : public ToolBarTest, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(ToolBarGroundTest, TheGapBetweenTwoSheetButtonsShowsTheGroundTheBarStandsOn) {
  // The two grounds differ, so a pixel tells which one was used. The skin template below spells
  // out kBarGround once more as 70, 30, 20; the two must stay equal.
  constexpr COLORREF kDialogGround = RGB(40, 44, 54);
  constexpr COLORREF kBarGround = RGB(70, 30, 20);
  CJX_BeautyDialog dialog;
  ASSERT_TRUE(dialog.CreateEx(0, nullptr, "skinned host", WS_POPUP | WS_VISIBLE, 300, 300, 400, 80, nullptr, nullptr));
  dialog.SetBackgroundColor(kDialogGround);
  // B2 and B3 stand 10 px apart on the sheet.
  if (GetParam().skinTemplate)
    Write("controls.ini", std::string(kTemplates) +
                              "\n[BarDialog]\ncontrolClass = CJX_BeautyDialog\noptions = JXBDLG_OPT_INIT\n"
                              "flags = JXBDLG_FLG_CUSTOMBKGND | JXBDLG_FLG_SOLIDERASEBKGND\n"
                              "backgroundColor = 70, 30, 20\n");
  const std::string templateLine = GetParam().skinTemplate ? "template = BarDialog\n" : "";
  // B2 reaches from 70 to 130 and B3 starts at 140, which leaves the gap of 10. The template line
  // has to stay inside the [dialog] section.
  Write("toolbar.ini", "[dialog]\n" + templateLine +
                           "controlTemplateFile = controls.ini\nbuttonStandardTemplate = Btn\n\n" +
                           Button("B1", 0, "One") + Button("B2", 70, "Two") + Button("B3", 140, "Three"));
  GetIniReader((folder + "toolbar.ini").c_str(), true);
  bar = std::make_unique<CJX_ToolBar>();
  ASSERT_TRUE(bar->Create(folder.c_str(), "toolbar.ini", &dialog));
  // The colour comes after Create on purpose: the bar must pass on a ground it is given late to
  // the windows under its buttons.
  if (GetParam().barColour) bar->SetBackgroundColor(kBarGround);
  ::MoveWindow(bar->GetSafeHwnd(), 0, 0, 300, 40, TRUE);
  bar->SetOptions(CJX_ToolBar::kOptionSheet);
  bar->SetFixedControls({"B1"});
  JxPumpMessages();

  const QImage image = jxtest::RepaintedWindow(bar->GetSafeHwnd());
  ASSERT_FALSE(image.isNull());
  const RECT two = RectIn(ButtonNamed("B2")->GetSafeHwnd(), bar->GetSafeHwnd());
  const RECT three = RectIn(ButtonNamed("B3")->GetSafeHwnd(), bar->GetSafeHwnd());
  // Without this check a missing gap would leave the loops nothing to visit, and the test would
  // pass with wrong still at 0.
  ASSERT_EQ(three.left - two.right, 10);
  // The bar's own colour and the one from its skin come before the dialog's, which is expected
  // only if neither is given.
  const COLORREF expected = GetParam().barColour || GetParam().skinTemplate ? kBarGround : kDialogGround;
  // Wrong pixels are counted, so a failure gives one message instead of one for each of the gap's
  // pixels.
  int wrong = 0;
  for (int x = two.right; x < three.left; ++x)
    for (int y = two.top; y < two.bottom; ++y) {
      const QRgb p = image.pixel(x, y);
      // QRgb and COLORREF store red and blue in opposite order, so the colour is put together
      // again before it is compared.
      if (RGB(qRed(p), qGreen(p), qBlue(p)) != expected) ++wrong;
    }
  const QRgb sample = image.pixel(two.right + 5, (two.top + two.bottom) / 2);
  EXPECT_EQ(wrong, 0) << "first gap pixel reads " << qRed(sample) << "," << qGreen(sample) << "," << qBlue(sample);
  // The dialog is a local and ends before TearDown runs, so the bar that lies in it has to go here
  // first.
  bar.reset();
  dialog.DestroyWindow();
}

// One case for each source of the ground: neither flag set, the colour given by the caller, and
// the colour from the skin's template.
INSTANTIATE_TEST_SUITE_P(Grounds, ToolBarGroundTest,
                         ::testing::Values(GroundCase{"TheSkinnedDialogs", false, false},
                                           GroundCase{"TheBarsOwn", true, false},
                                           GroundCase{"TheBarsSkinTemplates", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace toolbar_test
