// A skin-file dialog on a test skin: five state pictures 200 × 150 whose
// frame and control areas each have their own colour, so that a pixel tells
// which picture and which part of it was drawn.
#pragma once

#include "LegacyTestSupport.h"

#include <map>
#include <string>

#include "gui/legacy/skinfile/CSkinDialog.h"
#include "platform/mfc/DataExchange.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"

namespace legacy_test {

// Base colours of the five pictures (frame and background).
inline COLORREF StateBase(int state) {
  static const COLORREF base[5] = {RGB(30, 30, 40), RGB(30, 80, 30), RGB(90, 30, 30), RGB(90, 90, 30),
                                   RGB(100, 100, 100)};
  return base[state];
}
// Colour of the button area ("ok", skin 30,40 .. 90,60) in each picture.
inline COLORREF ButtonColour(int state) {
  static const COLORREF c[5] = {RGB(0, 0, 200), RGB(0, 200, 0), RGB(200, 0, 0), RGB(200, 200, 0),
                                RGB(160, 160, 160)};
  return c[state];
}
// A second area (skin 30,100 .. 90,120) holding the page-two look of the
// button: its switch key moves the button's skin part there.
inline COLORREF PageTwoColour(int state) { return RGB(0, 120 + state * 20, 200); }

inline const char* kStateFiles[5] = {"back.jpg", "focus.jpg", "on.jpg", "onfocus.jpg", "disabled.jpg"};

// Writes the pictures and the skin file "test.ini" (section "test") into
// the folder; `extra` adds lines to the section, `okDib` is the button's
// rectangle.
inline void WriteTestSkin(const std::filesystem::path& folder, const std::string& extra = "",
                          const std::string& okDib = "30,40,59,19") {
  for (int s = 0; s < 5; ++s)
    WriteJpeg(folder / kStateFiles[s], 200, 150, [s](int x, int y) {
      if (x >= 30 && x < 90 && y >= 40 && y < 60) return ButtonColour(s);
      if (x >= 30 && x < 90 && y >= 100 && y < 120) return PageTwoColour(s);
      return StateBase(s);
    });
  std::string ini = "[test]\n";
  ini += "dlg.back=back.jpg\ndlg.focus=focus.jpg\ndlg.on=on.jpg\ndlg.on_focus=onfocus.jpg\ndlg.disabled=disabled.jpg\n";
  ini += "dlg.dib=10,20,179,119\n";       // client area (10,20)-(190,140)
  ini += "dlg.nc.caption=10,0,149,19\n";  // (10,0)-(160,20)
  ini += "dlg.nc.close=170,2,15,15\n";    // (170,2)-(186,18)
  ini += "ok.dib=" + okDib + "\n";  // default (30,40)-(90,60)
  ini += "page2.move=0,60\n";
  ini += extra;
  jxtest::WriteFileText(folder / "test.ini", ini);
}

// A dialog template of one button (100) and one static (101).
inline DLGTEMPLATE TestTemplate() {
  DLGTEMPLATE t;
  t.style = WS_POPUP | WS_VISIBLE;
  t.cx = 100;
  t.cy = 60;
  DLGITEMTEMPLATE button;
  button.className = "Button";
  button.id = 100;
  button.style = WS_VISIBLE | BS_PUSHBUTTON;
  button.x = 1;
  button.y = 1;
  button.cx = 10;
  button.cy = 10;
  button.text = "OK";
  DLGITEMTEMPLATE label = button;
  label.className = "Static";
  label.id = 101;
  label.style = WS_VISIBLE | SS_NOTIFY;
  label.text = "Speed";
  t.items = {button, label};
  return t;
}

// Null presenter, one screen, manual clock; the dialog's skin folder.
class SkinDialogTest : public SkinFileTest {
 protected:
  void SetUp() override {
    SkinFileTest::SetUp();
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    JxUseManualClock(true);
  }
  void TearDown() override {
    JxDestroyThreadWindows();
    CWnd::DeleteTempMap();
    JxUseManualClock(false);
    SkinFileTest::TearDown();
  }
  // Rests the mouse over a point of a window's client area long enough to hover.
  static void Hover(HWND hwnd, POINT client) {
    POINT p = client;
    ClientToScreen(hwnd, &p);
    JxMoveMouse(p);
    JxAdvanceClock(60);
    JxPumpMessages();
  }
  static COLORREF ClientPixel(HWND hwnd, int x, int y) {
    return gui_test::PixelAt(JxReadWindowPixels(hwnd, true), x, y);
  }
};

}  // namespace legacy_test
