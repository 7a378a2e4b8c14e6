// A small main screen for the layout tests: a skin layout file and a settings
// file in the test's home folder, one screen of a chosen size, a manager, and
// layout windows made the way the program's windows are (a window class
// joined to a layout base by the template).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gui/layout/CLayout.h"
#include "gui/layout/CLayoutWnd.h"
#include "gui/layout/CLayoutWndManager.h"
#include "gui/layout/LayoutHelpers.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/win/Profile.h"
#include "support/TestSupport.h"

namespace layout_test {

// The main frame fills the work area of its monitor.
inline const std::string kFrameFillsWorkArea =
    "[LAYOUT:GLOBAL:MAINFRAME]\n"
    "align000 = 0, JXGUI_LEFT, JXGUI_TOP, JXGUI_RIGHT, JXGUI_BOTTOM, JXGUI_SIZEX|JXGUI_SIZEY, 0, 0, 0, 0, 0, 0\n";
// The video monitor keeps its size, 8 pixels inside the frame's top right
// corner (a line of its window section).
inline const std::string kVideoTopRightRule =
    "align000 = LAYOUT_WINDOW_VISIBLE_MAINFRAME, 0, JXGUI_TOP, JXGUI_RIGHT, 0, 0, 0, -8, 8, 0, 0, 0\n";

// A main screen in layout "Edit": the frame fills the work area, the video
// monitor keeps its size top right, the explorer fills the room beside it and
// the project window the room below. Each window's rules apply in key order.
inline const std::string kMainScreenSkin = R"(
[LAYOUT]
count = 1
0 = Edit

[LAYOUT:EDIT]
number = LAYOUT_NUM_EDIT
flags = LAYOUT_WINDOW_VISIBLE_MAINFRAME | LAYOUT_WINDOW_VISIBLE_VIDEO | LAYOUT_WINDOW_VISIBLE_EXPLORER | LAYOUT_WINDOW_VISIBLE_PROJECT
options = LAYOUT_OPT_EMBEDDED

)" + kFrameFillsWorkArea + R"(
[LAYOUT:GLOBAL:VIDEO]
defaultPosition = 0, 0, 360, 288
defaultPosForRes000 = 0, 0, 640, 360, 1920, 1080
)" + kVideoTopRightRule + R"(
[LAYOUT:GLOBAL:EXPLORER]
align000 = LAYOUT_WINDOW_VISIBLE_MAINFRAME, JXGUI_LEFT, JXGUI_TOP, 0, 0, JXGUI_SIZEX|JXGUI_SIZEY, -8, -8, 0, 0, 0, 0
align001 = LAYOUT_WINDOW_VISIBLE_VIDEO, 0, 0, JXGUI_LEFT, JXGUI_BOTTOM, JXGUI_SIZEX|JXGUI_SIZEY, 0, 0, 8, 0, 0, 0

[LAYOUT:GLOBAL:PROJECT]
align000 = LAYOUT_WINDOW_VISIBLE_MAINFRAME, JXGUI_LEFT, 0, JXGUI_RIGHT, JXGUI_BOTTOM, JXGUI_SIZEX|JXGUI_SIZEY, -8, 0, 8, 8, 0, 0
align001 = LAYOUT_WINDOW_VISIBLE_VIDEO, 0, JXGUI_BOTTOM, 0, 0, JXGUI_SIZEY, 0, -8, 0, 0, 0, 0
)";

inline std::string SkinFile() { return (jxtest::HomeDir() / "surface.ini").string(); }
inline std::string SettingsFile() { return JxProfilePath("jxstudio.ini"); }

inline std::string TestConfigFile(DWORD kind) {
  if (kind == kLayoutConfigSkin) return SkinFile();
  if (kind == kLayoutConfigSettings) return SettingsFile();
  return std::string();
}

// A plain window of the main screen.
class TestWnd : public CLayoutWndTmpl<CWnd, CLayoutWnd> {
 public:
  int kindChanges = 0;
  int maximizedCalls = 0;
  int OnLayoutKindChanged(uint32_t mask, uint32_t options) override {
    ++kindChanges;
    return CLayoutWnd::OnLayoutKindChanged(mask, options);
  }
  void OnMaximized() override { ++maximizedCalls; }
};

// A window that is a child of the main frame when embedded and gets a caption
// when free, and hides itself through the layout when closed.
class TestVideoWnd : public CLayoutWndTmpl<CWnd, CGraphicsLayoutWindowBase> {};

// A window that can make do with a smaller rectangle.
class ShrinkingWnd : public CLayoutWndTmpl<CWnd, CLayoutWnd> {
 public:
  RECT offer{};
  int asked = 0;
  bool AdaptRectToFit(RECT* rect, uint32_t) override {
    ++asked;
    if (IsLayoutRectEmpty(offer)) return false;
    *rect = offer;
    return true;
  }
};

class LayoutFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    SetScreen(1024, 768, 40);
    LayoutConfigServices services;
    services.configFile = TestConfigFile;
    m_oldServices = SetLayoutConfigServices(services);
  }
  void TearDown() override {
    DeleteManager();
    windows.clear();
    JxDestroyThreadWindows();
    SetLayoutConfigServices(m_oldServices);
    JxSetScreens({RECT{0, 0, 1280, 1024}});
  }

  // One screen with a task bar of `bar` pixels at the bottom.
  static void SetScreen(int width, int height, int bar) {
    JxSetScreens({RECT{0, 0, width, height}}, {RECT{0, 0, width, height - bar}});
  }
  static void WriteSkin(const std::string& text) { jxtest::WriteFileText(SkinFile(), text); }
  static void WriteSettings(const std::string& text) { jxtest::WriteFileText(SettingsFile(), text); }
  static std::string ReadSettings() { return jxtest::ReadFileText(SettingsFile()); }

  CLayoutWndManager* MakeManager(int32_t startId) {
    manager = std::make_unique<CLayoutWndManager>();
    SetLayoutWndManager(manager.get());
    manager->Init(nullptr, startId);
    return manager.get();
  }
  void DeleteManager() {
    manager.reset();
    SetLayoutWndManager(nullptr);
  }

  // A registered window: the main frame is a pop-up at the origin, the others
  // are its children unless `style` says otherwise.
  template <class W = TestWnd>
  W* AddWindow(_tLayoutWndID id, DWORD style = 0, const char* name = nullptr) {
    auto wnd = std::make_unique<W>();
    HWND parent = nullptr;
    if (style == 0) {
      CLayoutWnd* frame = manager ? manager->FindLayoutWnd(LAYOUT_WINDOW_VISIBLE_MAINFRAME) : nullptr;
      style = frame ? WS_CHILD : WS_POPUP;
      parent = frame ? frame->GetLayoutHwnd() : nullptr;
    } else if (style & WS_CHILD) {
      parent = manager->FindLayoutWnd(LAYOUT_WINDOW_VISIBLE_MAINFRAME)->GetLayoutHwnd();
    }
    EXPECT_TRUE(wnd->CreateEx(0, AfxRegisterWndClass(0), name ? name : "layout window", style, 0, 0, 100, 100,
                              parent, nullptr));
    wnd->InitLayoutWnd(name ? name : GetLayoutWindowName(id), id, manager.get());
    W* raw = wnd.get();
    windows.push_back(std::move(wnd));
    return raw;
  }

  // The program's start-up: windows hidden while they register, then the
  // first update.
  void StartUp() {
    manager->ModifyStateFlags(0, 12);
    manager->UpdateLayout(manager->GetCurrentMask(), manager->GetCurrentOptions(), 0x201, 0, 0);
  }

  static RECT ClientOnScreen(CLayoutWnd* wnd) {
    RECT r{};
    HWND hwnd = wnd->GetLayoutHwnd();
    GetClientRect(hwnd, &r);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    OffsetRect(&r, origin.x, origin.y);
    return r;
  }
  static bool Visible(CLayoutWnd* wnd) { return IsWindowVisible(wnd->GetLayoutHwnd()) != FALSE; }

  std::unique_ptr<CLayoutWndManager> manager;
  std::vector<std::unique_ptr<CLayoutWnd>> windows;

 private:
  LayoutConfigServices m_oldServices;
};

inline void ExpectRectEq(const RECT& expected, const RECT& actual, const std::string& what = "") {
  EXPECT_EQ(expected.left, actual.left) << what;
  EXPECT_EQ(expected.top, actual.top) << what;
  EXPECT_EQ(expected.right, actual.right) << what;
  EXPECT_EQ(expected.bottom, actual.bottom) << what;
}

}  // namespace layout_test
