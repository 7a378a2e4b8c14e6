// The transport bar under the program's monitor, by mouse: resting on one of
// its buttons shows the prompt of the button's command with its keyboard
// shortcut in the monitor's tip and the prompt's first part in the status
// line.
#include "monitor/MonitorFixture.h"

#include <string>
#include <vector>

#include "arranger/view/ViewShellServices.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "monitor/graphics/MonitorTransport.h"
#include "monitor/services/MonitorCommands.h"
#include "platform/ui/Input.h"
#include "settings/transport/TransportWindow.h"

namespace {

std::vector<std::string> g_status;

class MonitorBarTips : public MonitorTest {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    g_status.clear();
    savedTransport_ = MonitorTransportServiceSlot().Get();
    savedShell_ = ViewShellServiceSlot().Get();
    InstallTransportWindowServices();
    ViewShellServiceSlot().Update([](ViewShellServices& s) {
      // The shell's prompts carry the shortcut of the command's key.
      s.commandText = [](UINT command, std::string* text) {
        if (command == 33221) *text = "Stops playback\nStop (Space)";
        return !text->empty();
      };
      s.setStatusText = [](const char* text) { g_status.push_back(text ? text : ""); };
    });
  }
  void TearDown() override {
    DestroyMainVideoMonitor();
    MonitorTransportServiceSlot().Exchange(savedTransport_);
    ViewShellServiceSlot().Exchange(savedShell_);
    MonitorTest::TearDown();
  }
  // The monitor's tip after the mouse came to rest on the bar's control.
  static std::string TipOver(CGraphics* monitor, int id) {
    HWND control = ::GetDlgItem(monitor->m_hWnd, id);
    EXPECT_NE(nullptr, control) << id;
    if (!control) return "";
    RECT r;
    ::GetWindowRect(control, &r);
    // The button the mouse leaves lets it go on the first move; the second
    // reaches the new one.
    for (int x : {0, 1}) {
      JxInputMouseMove(POINT{(r.left + r.right) / 2 + x, (r.top + r.bottom) / 2});
      JxPumpMessages();
    }
    char tip[80] = "";
    ::GetWindowText(monitor->GetToolTip()->m_hWnd, tip, sizeof tip);
    return tip;
  }

 private:
  MonitorTransportServices savedTransport_;
  ViewShellServices savedShell_;
};

TEST_F(MonitorBarTips, ABarButtonShowsItsCommandsPromptWithTheShortcut) {
  CGraphics* monitor = OpenMonitor();
  ASSERT_NE(nullptr, monitor);
  ASSERT_TRUE(RunMonitorCommand(33261, nullptr, 1));  // tips on
  EXPECT_EQ("Stop (Space)", TipOver(monitor, ID_DURUR_STOP));
  ASSERT_FALSE(g_status.empty());
  EXPECT_EQ("Stops playback", g_status.back());
  // A button whose command the shell gives no prompt for shows the string
  // table's own.
  EXPECT_EQ("Looped Playback (Spacebar)", TipOver(monitor, ID_DURUR_PLAY));
  EXPECT_EQ("The range between start and end marker will be played back looped", g_status.back());
}

}  // namespace
