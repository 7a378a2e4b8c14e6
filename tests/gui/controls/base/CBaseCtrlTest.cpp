/*
 * Checks which window messages CBaseCtrl lets through to its default handling and how it answers
 * the dialog manager. A recording control and a recording parent window write into one shared log,
 * so a test can tell from the entries whether a key stayed with the control or was passed on.
 * Tests clear the log just before the message they study. The last tests cover the default font
 * and the animation switch, which need no window.
 */
#include "gui/controls/base/CBaseCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/UiTest.h"

namespace base_ctrl_test {

struct Seen {
  std::string who;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// The log is shared because the parent's window procedure is a plain function with no object to
// write to. It lasts for the whole run, so SetUp empties it.
std::vector<Seen>& Log() {
  static std::vector<Seen> log;
  return log;
}

// Keys are noted and swallowed here, so one passed on by the control would show up as a "parent"
// entry.
LRESULT RecordingParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP) {
    Log().push_back({"parent", message, wParam, lParam});
    return 0;
  }
  return ::DefWindowProc(hwnd, message, wParam, lParam);
}

// Records what reaches the control's default handling.
class RecordingCtrl : public CBaseCtrl {
 public:
  // Notes the message first and then lets the base class handle it, so recording does not change
  // what the control does.
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP ||
        message == WM_ENABLE) {
      Log().push_back({"default", message, wParam, lParam});
    }
    return CBaseCtrl::DefWindowProc(message, wParam, lParam);
  }
};

class CBaseCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log().clear();
    // SetUp runs before every test and registers the same class name again. The result of that is
    // not looked at; the check on the window below shows whether the class can be used.
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingParentProc;
    wc.lpszClassName = "CBaseCtrlTestParent";
    ::RegisterClass(&wc);
    parent = ::CreateWindowEx(0, "CBaseCtrlTestParent", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                              nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, parent);
  }
  void TearDown() override { JxDestroyThreadWindows(); }

  HWND parent = nullptr;
};

TEST_F(CBaseCtrlTest, ShowCtrlWithoutWindowDoesNothing) {
  CBaseCtrl ctrl;
  EXPECT_EQ(0, ctrl.ShowCtrl(SW_SHOW));
  EXPECT_EQ(nullptr, ctrl.GetParentWnd());
  EXPECT_FALSE(ctrl.AreControlOptionsSet());
}

TEST_F(CBaseCtrlTest, KeysTakeTheControlsDefaultOnly) {
  // The dialog hears keys through its own loop; the control does not pass them on.
  const UINT messages[] = {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP};
  for (UINT message : messages) {
    RecordingCtrl ctrl;
    ASSERT_TRUE(ctrl.Create("", WS_CHILD | WS_VISIBLE, RECT{10, 10, 50, 30}, CWnd::FromHandle(parent), 100));
    EXPECT_EQ(parent, ctrl.GetParentWnd()->GetSafeHwnd());
    // Drops whatever creating the window logged, so that the count below covers the one key sent.
    Log().clear();
    // The low word is the repeat count 3 and the next byte the scan code 0x1C of Enter, so the
    // value is 0x1C0003.
    ctrl.SendMessage(message, VK_RETURN, (0x1Cl << 16) | 3);
    ASSERT_EQ(1u, Log().size());
    EXPECT_EQ("default", Log()[0].who);
    ctrl.DestroyWindow();
  }
}

TEST_F(CBaseCtrlTest, WithoutParentAKeyGetsOnlyDefaultHandling) {
  RecordingCtrl ctrl;
  // A subclassed item: the parent pointer is never set.
  HWND item = ::CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, parent, nullptr, nullptr,
                               nullptr);
  // Subclassing takes over a window that already exists, so the control's own Create never runs.
  ASSERT_TRUE(ctrl.SubclassWindow(item));
  ctrl.SendMessage(WM_KEYDOWN, 'A', 1);
  ASSERT_EQ(1u, Log().size());
  EXPECT_EQ("default", Log()[0].who);
}

TEST_F(CBaseCtrlTest, EnableReachesTheDefaultOnlyWithOptionBitZero) {
  struct Case {
    bool setOptions;
    int options;
    // How many WM_ENABLE entries the control's default handling should log.
    size_t defaults;
  } cases[] = {{false, 0, 0}, {true, 0, 0}, {true, 8, 0}, {true, 1, 1}};
  for (const Case& c : cases) {
    RecordingCtrl ctrl;
    ASSERT_TRUE(ctrl.Create("", WS_CHILD | WS_VISIBLE, RECT{0, 0, 20, 20}, CWnd::FromHandle(parent), 101));
    if (c.setOptions) {
      EXPECT_EQ(c.options, ctrl.SetControlOptions(c.options));
      EXPECT_TRUE(ctrl.AreControlOptionsSet());
    }
    Log().clear();
    ctrl.EnableWindow(FALSE);
    EXPECT_EQ(c.defaults, Log().size()) << c.options;
    ctrl.DestroyWindow();
  }
}

TEST_F(CBaseCtrlTest, AnswersAsItsWindowClassAndIgnoresKeyboardCues) {
  // Keeping every key would leave a dialog with no Tab, Enter or Escape around the control.
  CBaseCtrl ctrl;
  ASSERT_TRUE(ctrl.Create("", WS_CHILD | WS_VISIBLE, RECT{0, 0, 20, 20}, CWnd::FromHandle(parent), 102));
  // DLGC_STATIC claims no keys, so the dialog keeps them for moving the focus and for its default
  // buttons.
  EXPECT_EQ(DLGC_STATIC, ctrl.SendMessage(WM_GETDLGCODE, 0, 0));
  EXPECT_EQ(1, ctrl.SendMessage(WM_UPDATEUISTATE, 0, 0));
  EXPECT_TRUE(ctrl.IsKindOf(RUNTIME_CLASS(CStatic)));
  EXPECT_STREQ("CBaseCtrl", ctrl.GetRuntimeClass()->m_lpszClassName);
  // The result tells whether the window was visible before the call, which it was, having been
  // created with WS_VISIBLE.
  EXPECT_NE(0, ctrl.ShowCtrl(SW_HIDE));
  EXPECT_FALSE(ctrl.IsWindowVisible());
}

TEST(CBaseCtrlServices, DefaultControlFont) {
  LOGFONT font;
  // Fills the structure with a non-zero pattern, so a field read back as 0 must have been written
  // by the call.
  std::memset(&font, 0x55, sizeof(font));
  GetDefaultControlFont(&font);
  EXPECT_EQ(10, font.lfHeight);
  EXPECT_EQ(0, font.lfWidth);
  EXPECT_EQ(400, font.lfWeight);
  EXPECT_EQ(0, font.lfItalic);
  EXPECT_EQ(0, font.lfCharSet);
  EXPECT_EQ(ANTIALIASED_QUALITY, font.lfQuality);
  EXPECT_EQ(0, font.lfPitchAndFamily);
  EXPECT_STREQ("Arial", font.lfFaceName);
  // A null pointer has to be accepted without a crash.
  GetDefaultControlFont(nullptr);
}

TEST(CBaseCtrlServices, AnimationSwitchReturnsThePreviousValue) {
  // The switch is global, so its value is kept here and put back below for the tests that follow.
  // Each call returns the setting it replaces: FALSE after the first, TRUE after the second.
  const BOOL before = EnableUniButtonAnimations(FALSE);
  EXPECT_FALSE(EnableUniButtonAnimations(TRUE));
  EXPECT_TRUE(AreUniButtonAnimationsEnabled());
  EXPECT_TRUE(EnableUniButtonAnimations(before));
  EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), CachedButtonFaceColor);
}

}  // namespace base_ctrl_test
