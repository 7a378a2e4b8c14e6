// A parent window that records what buttons tell it, solid test pictures and
// a fixture with the null presenter and a manual clock.
#pragma once

#include "gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"
#include "platform/ui/UiTest.h"

namespace buttontest {

struct Seen {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// The messages a parent window got that buttons send: WM_COMMAND, 0x9029,
// 0x9000, 0x9001 and WM_LBUTTONDOWN.
std::vector<Seen>& ParentLog();
// WM_COMMAND codes (high word) in order, and the other recorded messages as their id.
std::vector<UINT> ParentCodes();

// A solid 24-bit picture.
using gui_test::SolidDib;

// A listener that writes the events it gets as short words.
class RecordingListener : public CJX_UniButtonListener {
 public:
  std::vector<std::string> events;
  bool answerQueryPress = true;
  bool OnButtonPreTranslateMessage(CJX_Sender*, MSG*) override;
  void OnButtonDown(CJX_Sender*, UINT, CPoint) override { events.push_back("down"); }
  void OnButtonUp(CJX_Sender*, UINT, CPoint) override { events.push_back("up"); }
  void OnButtonDoubleClick(CJX_Sender*, UINT, CPoint) override { events.push_back("double"); }
  void OnButtonRightDown(CJX_Sender*, UINT, CPoint) override { events.push_back("rdown"); }
  void OnButtonRightUp(CJX_Sender*, UINT, CPoint) override { events.push_back("rup"); }
  void OnButtonClicked(CJX_Sender*, UINT, CPoint) override { events.push_back("clicked"); }
  bool OnButtonQueryPress(CJX_Sender*, UINT, CPoint) override {
    events.push_back("query");
    return answerQueryPress;
  }
  void OnButtonMouseLeave(CJX_Sender*) override { events.push_back("leave"); }
  void OnButtonSetFocus(CJX_Sender*, CWnd*) override { events.push_back("setfocus"); }
  void OnButtonKillFocus(CJX_Sender*, CWnd*) override { events.push_back("killfocus"); }
};

class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A button made through its template: a "Button" window at `rect` under
  // the parent, initialised with the style bits and pictures given.
  CJX_UniButton* MakeButton(DWORD style, DWORD extStyle = 0, RECT rect = RECT{10, 10, 110, 50}, UINT id = 100,
                            const CJX_DIB* standard = nullptr, const CJX_DIB* pressed = nullptr,
                            const char* text = "");
  // Mouse input at a point of the button's client area, pumped.
  void Press(CJX_UniButton* b, POINT p);
  void Release(CJX_UniButton* b, POINT p);
  void MoveTo(CJX_UniButton* b, POINT p);
  COLORREF PixelAt(CJX_UniButton* b, int x, int y);

  HWND m_parent = nullptr;
  std::vector<std::unique_ptr<CJX_UniButton>> m_buttons;
};

}  // namespace buttontest
