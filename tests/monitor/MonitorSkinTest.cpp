// The monitor as its skin draws it: the frame picture stretched around the
// picture, and the transport buttons under it, pressed with the mouse, which
// send their commands to the main window.
#include "monitor/MonitorFixture.h"

#include <vector>

#include "arranger/view/ViewShellServices.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "gui/legacy/QUIVR/VQ_UniButton.h"
#include "monitor/services/MonitorCommands.h"
#include "monitor/graphics/MonitorSkin.h"
#include "platform/ui/Input.h"
#include "platform/win/Folders.h"

namespace {

// Compares the pixels of the monitor and its buttons with the skin's own bitmaps, and drives the
// buttons with mouse input at screen positions. A test opens the monitor, acts on it and pumps the
// messages, because painting, commands and tips are looked at only after they have been handled.
// The derived fixtures add a parameter, so one test body runs over a table of cases. Program
// settings and the status line service are shared by the whole process, so tests that change them
// put the old value back.
class MonitorSkin : public OwnerCommandsTest {
 protected:
  void SetUp() override {
    OwnerCommandsTest::SetUp();
  }
  void TearDown() override {
    OwnerCommandsTest::TearDown();
  }
  // Mouse input is given in screen coordinates, hence the window rectangle and not the client one:
  // a button from 100 to 122 gives 111.
  static POINT ScreenCentre(HWND window) {
    RECT r;
    ::GetWindowRect(window, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // A bitmap that can't be loaded comes back as a null QImage, not as an error.
  static QImage SkinPicture(const char* name) {
    return QImage(QString::fromStdString(JxProgramDir() + "/" + kMonitorSkinFolder + name));
  }
};

// Where the window's pixels come from in the frame picture (W × H): the
// corners are copied, the edges stretched, and the top margin is read one
// row lower than the rest.
struct FramePoint {
  const char* name;
  int x, y;              // in the client area: negative counts from the right or bottom
  int sourceX, sourceY;  // in the picture, the same way
};

TEST_F(MonitorSkin, TheFramePictureIsStretchedAroundThePicture) {
  CGraphics* monitor = OpenMonitor();
  ASSERT_NE(nullptr, monitor);
  ASSERT_NE(nullptr, monitor->GetSkin());
  ASSERT_TRUE(monitor->GetSkin()->IsLoaded());
  const QImage picture = SkinPicture("CGraphicsBkg.bmp");
  ASSERT_FALSE(picture.isNull());
  ::InvalidateRect(monitor->m_hWnd, nullptr, TRUE);
  // InvalidateRect only marks the area; the painting happens while messages are pumped, so the
  // pixels must be read after this.
  JxPumpMessages();
  const QImage window = JxReadWindowPixels(monitor->m_hWnd, true);
  const int W = picture.width(), H = picture.height();
  // Corner points keep their distance from both near edges. On a stretched edge only the distance
  // across it has to match: window point (4, 150) is looked up at (4, 40), since the strip is
  // taken to look alike along its length. The extra row at the top shows as 0 to 1, 12 to 13 and
  // 20 to 21.
  const FramePoint points[] = {
      {"top left corner", 0, 0, 0, 1},
      {"top left corner, lower", 4, 20, 4, 21},
      {"bottom right corner", -1, -1, -1, -1},
      {"bottom left corner", 3, -3, 3, -3},
      {"top edge, stretched", 150, 12, W / 2, 13},
      {"left edge, stretched", 4, 150, 4, 40},
      {"right edge, stretched", -5, 120, -5, 45},
      {"bottom edge, stretched", 90, -4, W / 2, -4},
  };
  for (const FramePoint& p : points) {
    // A negative offset is added to the size: in a window 300 wide, -5 becomes column 295 and -1
    // the last column, 299.
    const int x = p.x < 0 ? window.width() + p.x : p.x, y = p.y < 0 ? window.height() + p.y : p.y;
    const int sx = p.sourceX < 0 ? W + p.sourceX : p.sourceX, sy = p.sourceY < 0 ? H + p.sourceY : p.sourceY;
    // The mask drops the alpha byte, so only red, green and blue are compared.
    EXPECT_EQ(picture.pixel(sx, sy) & 0xFFFFFF, window.pixel(x, y) & 0xFFFFFF) << p.name;
  }
}

struct ButtonCase {
  int control;
  // The commands don't run in step with the controls (508 sends 33219, 511 sends 33218), so each
  // pair has to be listed.
  UINT command;
  // Becomes the end of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
};

class MonitorButtons : public MonitorSkin, public testing::WithParamInterface<ButtonCase> {};

TEST_P(MonitorButtons, AClickSendsItsCommandToTheMainWindow) {
  CGraphics* monitor = OpenMonitor();
  VQ_UniButton* button = monitor->GetTransportButton(GetParam().control);
  ASSERT_NE(nullptr, button);
  ASSERT_TRUE(button->IsWindowVisible());
  const POINT at = ScreenCentre(button->m_hWnd);
  // Press and release are sent apart, with the messages pumped between them, so that a command
  // sent on the press would be noticed.
  JxInputMouseButton(at, VK_LBUTTON, true);
  JxPumpMessages();
  EXPECT_TRUE(commands_.empty()) << "a press alone does nothing yet";
  JxInputMouseButton(at, VK_LBUTTON, false);
  JxPumpMessages();
  // An ASSERT, because the next line reads the first entry and must not do so on an empty list.
  ASSERT_EQ(1u, commands_.size());
  EXPECT_EQ(GetParam().command, commands_[0]);
}

INSTANTIATE_TEST_SUITE_P(Transport, MonitorButtons,
                         testing::Values(ButtonCase{507, 33217, "start"}, ButtonCase{508, 33219, "frame_back"},
                                         ButtonCase{509, 33221, "stop"}, ButtonCase{510, 33220, "play"},
                                         ButtonCase{511, 33218, "frame_forward"}, ButtonCase{512, 33048, "record"}),
                         [](const testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

TEST_F(MonitorSkin, TheButtonsStandCentredInTheBottomMarginAndShowTheirPressedPicture) {
  CGraphics* monitor = OpenMonitor();
  RECT client;
  monitor->GetClientRect(&client);
  VQ_UniButton* first = monitor->GetTransportButton(507);
  VQ_UniButton* last = monitor->GetTransportButton(512);
  ASSERT_TRUE(first && last);
  RECT a, b;
  first->GetWindowRect(&a);
  last->GetWindowRect(&b);
  // In client coordinates the left edge is 0, so a.left is the gap on the left and client.right -
  // b.right the gap on the right.
  monitor->ScreenToClient(&a);
  monitor->ScreenToClient(&b);
  // One pixel of difference is allowed for an odd remainder: a 200 wide row in a client area of
  // 501 leaves 150 and 151.
  EXPECT_LE(std::abs(a.left - (client.right - b.right)), 1);
  EXPECT_GE(a.top, client.bottom - 52);
  EXPECT_LE(a.bottom, client.bottom);
  // The play symbol: light at rest, the accent colour while held.
  VQ_UniButton* play = monitor->GetTransportButton(510);
  const QImage normal = SkinPicture("CGraphicsTransport.bmp");
  const QImage pressed = SkinPicture("CGraphicsTransportPressed.bmp");
  RECT source{};
  // The skin's entry carries the control number in its key, and the one rectangle serves both the
  // normal and the pressed picture.
  ASSERT_TRUE(monitor->GetSkin()->ReadRect("BUTTON_510", &source));
  // The middle of the source rectangle corresponds to the middle of the button: for a source from
  // 100 to 122, column 111 is column 11 of a button 22 wide.
  const QPoint symbol((source.left + source.right) / 2, (source.top + source.bottom) / 2);
  RECT p;
  play->GetClientRect(&p);
  const QPoint inButton(p.right / 2, p.bottom / 2);
  EXPECT_EQ(normal.pixel(symbol) & 0xFFFFFF, JxReadWindowPixels(play->m_hWnd, true).pixel(inButton) & 0xFFFFFF);
  const POINT at = ScreenCentre(play->m_hWnd);
  JxInputMouseButton(at, VK_LBUTTON, true);
  JxPumpMessages();
  EXPECT_EQ(pressed.pixel(symbol) & 0xFFFFFF, JxReadWindowPixels(play->m_hWnd, true).pixel(inButton) & 0xFFFFFF);
  // If both pictures had the same colour here, the check before this would pass even with the
  // picture unchanged.
  EXPECT_NE(normal.pixel(symbol), pressed.pixel(symbol));
  // The button is held until its pixels have been read; the release ends the press before the test
  // does.
  JxInputMouseButton(at, VK_LBUTTON, false);
  JxPumpMessages();
}

struct MaximiseCase {
  int showControls;
  bool buttonsShown;
};

class MonitorMaximised : public MonitorSkin, public testing::WithParamInterface<MaximiseCase> {};

TEST_P(MonitorMaximised, ButtonsGoWithTheControlsAndComeBackRestored) {
  const int saved = ProgramSettings.DDrawShowControlsForMaximized;
  // Set before the monitor is opened and maximised, so both steps run with the case's value.
  ProgramSettings.DDrawShowControlsForMaximized = GetParam().showControls;
  CGraphics* monitor = OpenMonitor();
  monitor->SetMaximized(true);
  JxPumpMessages();
  // IsWindowVisible returns a BOOL; the comparison turns it into a bool like the expected value.
  // The play button stands for the whole row.
  EXPECT_EQ(GetParam().buttonsShown, monitor->GetTransportButton(510)->IsWindowVisible() != FALSE);
  monitor->SetMaximized(false);
  JxPumpMessages();
  EXPECT_TRUE(monitor->GetTransportButton(510)->IsWindowVisible());
  // The checks above are EXPECTs, which don't leave the test, so the setting is put back after a
  // failed one too.
  ProgramSettings.DDrawShowControlsForMaximized = saved;
}

INSTANTIATE_TEST_SUITE_P(Controls, MonitorMaximised, testing::Values(MaximiseCase{1, true}, MaximiseCase{0, false}));

struct TipCase {
  int control;
  const char* text;
  // Left empty, the status line isn't compared while the mouse is over the button.
  const char* status = "";  // a command's prompt shows on the status line
};

class MonitorButtonTips : public MonitorSkin, public testing::WithParamInterface<TipCase> {
 protected:
  void SetUp() override {
    MonitorSkin::SetUp();
    // Starts as something other than empty, so the later check for an empty text passes only if
    // the service was really called with one.
    status_ = "(none)";
    // The lambda has no capture and can reach status_ only because that is static. The services
    // returned here are kept for TearDown.
    savedView_ = ViewShellServiceSlot().Update([](ViewShellServices& s) { s.setStatusText = [](const char* text) {
      status_ = text;
    }; });
  }
  void TearDown() override {
    ViewShellServiceSlot().Exchange(savedView_);
    MonitorSkin::TearDown();
  }
  static inline std::string status_;
  ViewShellServices savedView_;
};

TEST_P(MonitorButtonTips, TheMouseOverAButtonShowsItsTipWhileTipsAreOn) {
  CGraphics* monitor = OpenMonitor();
  ASSERT_TRUE(RunMonitorCommand(33261, nullptr, 1));  // the main window switched the tips on
  CJXPirv_ToolTip* tip = monitor->GetToolTip();
  ASSERT_NE(nullptr, tip);
  VQ_UniButton* button = monitor->GetTransportButton(GetParam().control);
  JxInputMouseMove(ScreenCentre(button->m_hWnd));
  JxPumpMessages();
  ASSERT_TRUE(tip->IsWindowVisible());
  char text[128] = "";
  ::GetWindowText(tip->m_hWnd, text, sizeof text);
  EXPECT_STREQ(GetParam().text, text);
  RECT b, t;
  button->GetWindowRect(&b);
  tip->GetWindowRect(&t);
  // Both rectangles are in screen coordinates, so they can be compared directly.
  EXPECT_GE(t.top, b.bottom) << "below the button";
  if (*GetParam().status) EXPECT_EQ(GetParam().status, status_);
  // Away from the button the tip goes and the status line is emptied; with
  // tips off none comes.
  RECT client;
  monitor->GetClientRect(&client);
  // Close to the left edge at half height, well away from the buttons in the bottom margin.
  POINT away{4, client.bottom / 2};
  monitor->ClientToScreen(&away);
  JxInputMouseMove(away);
  JxPumpMessages();
  EXPECT_FALSE(tip->IsWindowVisible());
  // The button lets the mouse go at its first move outside; the next one is
  // the monitor's.
  JxInputMouseMove(POINT{away.x, away.y + 1});
  JxPumpMessages();
  EXPECT_EQ("", status_);
  RunMonitorCommand(33261, nullptr, 0);
  // Back on the same button as before, so the switched-off tips are the only difference.
  JxInputMouseMove(ScreenCentre(button->m_hWnd));
  JxPumpMessages();
  EXPECT_FALSE(tip->IsWindowVisible());
}

INSTANTIATE_TEST_SUITE_P(Transport, MonitorButtonTips,
                         testing::Values(TipCase{507, "Go to the start position (Home)"},
                                         TipCase{508, "1 frame backward (left arrow)"},
                                         TipCase{509, "Stop (space bar), press arrow down for stop at position"},
                                         TipCase{510, "Play preview/Pause (space bar or arrow up)"},
                                         TipCase{511, "1 frame forward (right arrow)"},
                                         TipCase{512, "Capture audio or video (G)"},
                                         TipCase{34783, "Select previous object", "Select previous object"}));

TEST_F(MonitorSkin, WithoutACaptionItsSizingBorderTakesTheFramesColours) {
  CGraphics* monitor = OpenMonitor();
  // As the main screen's layout holds it: a child window without caption.
  monitor->ModifyStyle(WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_CHILD, SWP_FRAMECHANGED);
  ::RedrawWindow(monitor->m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  JxPumpMessages();
  const QImage picture = SkinPicture("CGraphicsBkg.bmp");
  // With false the whole window is read, sizing border included, so column 0 is the border's
  // outermost one.
  const QImage window = JxReadWindowPixels(monitor->m_hWnd, false);
  ASSERT_FALSE(window.isNull());
  RECT w, c;
  monitor->GetWindowRect(&w);
  monitor->GetClientRect(&c);
  // The client area starts at 0, so this difference is the left and right borders together: 8
  // would mean 4 on each side.
  ASSERT_GT((w.right - w.left) - c.right, 2) << "a sizing border";
  const int mid = window.height() / 2, pmid = picture.height() / 2;
  EXPECT_EQ(picture.pixel(0, pmid) & 0xFFFFFF, window.pixel(0, mid) & 0xFFFFFF);
  // The border isn't a column-by-column copy: its column 2 shows the picture's column 3, while the
  // outermost columns match exactly.
  EXPECT_EQ(picture.pixel(3, pmid) & 0xFFFFFF, window.pixel(2, mid) & 0xFFFFFF);
  EXPECT_EQ(picture.pixel(picture.width() - 1, pmid) & 0xFFFFFF, window.pixel(window.width() - 1, mid) & 0xFFFFFF);
}

}  // namespace
