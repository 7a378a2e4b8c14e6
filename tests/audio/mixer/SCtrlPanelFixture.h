// A top-level window that shows one skinned panel through the kit's window
// host, driven by input as a person gives it, on the window system's manual
// clock (double clicks and auto-repeat without waiting).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/TestWindowClass.h"
#include "audio/mixer/SCtrl.h"
#include "audio/mixer/SCtrlHost.h"
#include "audio/mixer/SCtrlPaint.h"
#include "platform/ui/UiTest.h"

namespace mixertest {

inline SCtrlWindowHost*& CurrentHost() {
  static SCtrlWindowHost* host = nullptr;
  return host;
}

inline LRESULT PanelWindowProc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
  LRESULT result = 0;
  if (CurrentHost() && SCtrlHostMessage(CurrentHost(), hwnd, message, wp, lp, &result)) return result;
  return DefWindowProc(hwnd, message, wp, lp);
}

// Steps of a gesture: 'm' move, 'd' left down, 'u' left up, 'r' right down
// and up, 'S' / 's' Shift down / up, 'C' / 'c' Ctrl down / up, 'w' / 'W'
// wheel forward / backward, 't' the clock advances by x ms.
struct Step {
  char kind;
  int x = 0, y = 0;
};

class PanelFixture : public ::testing::Test {
 protected:
  static constexpr int kLeft = 100, kTop = 80, kWidth = 420, kHeight = 320;
  void SetUp() override {
    audiotest::UseTestWindowClass("JxMixerPanelTest", PanelWindowProc);
    JxUseManualClock(true);
    InitSCtrl(&panel, SCTRL_ROOTPANEL, 0, 0, kWidth, kHeight);
    host.panel = &panel;
    CurrentHost() = &host;
    hwnd = CreateWindowEx(0, "JxMixerPanelTest", "", WS_POPUP | WS_VISIBLE, kLeft, kTop, kWidth, kHeight, nullptr,
                          nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    panel.window = hwnd;
    ASSERT_TRUE(CreateSCtrlPanelBuffer(&panel, kWidth, kHeight));
    JxPumpMessages();
  }
  void TearDown() override {
    for (int vk : {VK_SHIFT, VK_CONTROL})
      if (GetAsyncKeyState(vk) < 0) JxInputKey(vk, false);
    JxInputMouseMove(POINT{5, 5});
    JxPumpMessages();
    FreeSCtrl(&panel);
    ReleaseSCtrlPanel(&panel);
    CurrentHost() = nullptr;
    JxDestroyThreadWindows();
    JxUseManualClock(false);
  }
  POINT Screen(int x, int y) const { return POINT{kLeft + x, kTop + y}; }
  void Run(const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      POINT at = Screen(s.x, s.y);
      switch (s.kind) {
        case 'm': JxInputMouseMove(at); break;
        case 'd': JxInputMouseMove(at); JxInputMouseButton(at, VK_LBUTTON, true); break;
        case 'u': JxInputMouseMove(at); JxInputMouseButton(at, VK_LBUTTON, false); break;
        case 'r':
          JxInputMouseMove(at);
          JxInputMouseButton(at, VK_RBUTTON, true);
          JxPumpMessages();
          JxInputMouseButton(at, VK_RBUTTON, false);
          break;
        case 'S': JxInputKey(VK_SHIFT, true); break;
        case 's': JxInputKey(VK_SHIFT, false); break;
        case 'C': JxInputKey(VK_CONTROL, true); break;
        case 'c': JxInputKey(VK_CONTROL, false); break;
        case 'w': JxInputMouseMove(at); JxInputMouseWheel(at, 120); break;
        case 'W': JxInputMouseMove(at); JxInputMouseWheel(at, -120); break;
        case 't': JxAdvanceClock(static_cast<uint32_t>(s.x)); break;
      }
      JxPumpMessages();
    }
  }
  // A click away from any earlier one, so that no double click is made.
  void Apart() {
    JxAdvanceClock(GetDoubleClickTime() + 100);
    JxPumpMessages();
  }

  SCtrlPanel panel{};
  SCtrlWindowHost host;
  HWND hwnd = nullptr;
};

}  // namespace mixertest
