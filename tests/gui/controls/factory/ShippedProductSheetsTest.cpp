// The product-style sheets the program ships: the factory loads them with the
// shipped style file from the program folder, takes the skin's colours from
// it, and every place a style key names lies inside all four sheets, so that
// no product-style control is refused its picture.
#include "gui/controls/factory/CJXPirv_CreateCtrl.h"

#include "core/files/ProgramFolders.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstring>

namespace {

class ShippedProductSheets : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                nullptr));
    // The buffer has to be an array for sizeof to give its 1024 bytes; for a pointer it would give
    // the size of the pointer.
    GetPathInProgramFolder(folder, "Bitmaps/", sizeof folder);
    // The section asked for is also the fallback section, so a value comes from the shipped file
    // or from the built-in defaults, with no other section in between.
    ASSERT_EQ(factory.LoadStyle("Pirv-StyleDefault", &parent, 0x18, "jxgui.4.0/vcr/jxgui4_0_style.ini", folder,
                                "jxgui.4.0/jxgui4_0_dialog.bmp", nullptr, nullptr, nullptr),
              1);
  }
  void TearDown() override {
    parent.DestroyWindow();
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
  }

  CWnd parent;
  char folder[1024] = {};
  // Kept as a member so that the bitmaps its records point to live through the whole test body.
  CJXPirv_CreateCtrl factory;
};

TEST_F(ShippedProductSheets, EveryStylePlaceLiesInsideEachSheet) {
  const CJX_CreateCtrlBase::Bitmap sheets[] = {CJX_CreateCtrlBase::kDefault, CJX_CreateCtrlBase::kPressed,
                                               CJX_CreateCtrlBase::kDisabled, CJX_CreateCtrlBase::kHighlighted};
  int places = 0;
  for (const CJXPirv_CreateCtrl::StyleKey& key : CJXPirv_CreateCtrl::StyleKeys()) {
    // Margins and corrections are left out because they are not places in a sheet and may be
    // negative, as 17,-1,0,0 is. Searching inside the name also catches keys such as
    // combo_default_buttonplacement.
    if (key.kind != CJXPirv_CreateCtrl::StyleKey::kRect || !std::strstr(key.key, "placement")) continue;
    ++places;
    const RECT& r = factory.StyleRect(key.key);
    for (CJX_CreateCtrlBase::Bitmap sheet : sheets) {
      CJX_DIB& dib = factory.GetBitmap(sheet);
      ASSERT_FALSE(dib.IsEmpty());
      EXPECT_GE(r.left, 0) << key.key;
      EXPECT_GE(r.top, 0) << key.key;
      // Right and bottom lie one past the last pixel, so they may equal the sheet's size.
      EXPECT_LE(r.right, dib.GetWidth()) << key.key;
      EXPECT_LE(r.bottom, dib.GetHeight()) << key.key;
      // Every piece is drawn: its middle is not the transparent colour.
      EXPECT_NE(dib.GetPixelColor((r.left + r.right) / 2, (r.top + r.bottom) / 2), RGB(255, 0, 255)) << key.key;
    }
  }
  // Without this floor the test would pass if the filter matched no key at all.
  EXPECT_GT(places, 70);
}

TEST_F(ShippedProductSheets, TheShippedStyleGivesTheSkinsColours) {
  // The colour alone would not show where it came from; this proves that the shipped file was
  // read.
  EXPECT_TRUE(factory.WasRead("dialog_bkgcolor"));
  EXPECT_EQ(factory.StyleColor("dialog_bkgcolor"), RGB(40, 44, 54));
  EXPECT_EQ(factory.StyleColor("button_default_textcolor"), RGB(224, 228, 236));
  EXPECT_EQ(factory.StyleColor("edit_default_bkgcolor"), RGB(28, 32, 42));
}

TEST_F(ShippedProductSheets, APressedTransportButtonShowsThePressedSheet) {
  CJXUniButtonTemplate t;
  ASSERT_EQ(factory.FillButtonRecord(1011, &t), 1);  // play
  // The filled record describes the look. Making the window and placing it have to be asked for by
  // the caller.
  t.dwOptions |= JXB_OPT_CREATE | JXB_OPT_MOVEWINDOW;
  t.dwStyle = WS_CHILD | WS_VISIBLE;
  // The window is as large as the piece, so window pixel (cx, cy) is sheet pixel (left + cx, top +
  // cy). A 40 x 40 piece gives a window from 10,10 to 50,50 and a middle of 20,20.
  t.rcWindow = RECT{10, 10, 10 + t.rcPlacement.right - t.rcPlacement.left, 10 + t.rcPlacement.bottom - t.rcPlacement.top};
  CJX_UniButton play;
  ASSERT_TRUE(play.ApplyControlTemplate(&parent, 500, &t));
  JxPumpMessages();
  const RECT& r = t.rcPlacement;
  const int cx = (r.right - r.left) / 2, cy = (r.bottom - r.top) / 2;
  // The sign in the middle of the piece: light normally, the accent when pressed.
  const COLORREF normal = factory.GetBitmap(CJX_CreateCtrlBase::kDefault).GetPixelColor(r.left + cx, r.top + cy);
  const COLORREF pressed = factory.GetBitmap(CJX_CreateCtrlBase::kPressed).GetPixelColor(r.left + cx, r.top + cy);
  EXPECT_EQ(normal, RGB(224, 228, 236));
  EXPECT_EQ(pressed, RGB(232, 150, 40));
  QImage before = JxReadWindowPixels(play.GetSafeHwnd(), true);
  // QImage keeps red in the high byte and COLORREF in the low one, so 224,228,236 is written
  // 0xE0E4EC here. The mask drops alpha.
  EXPECT_EQ(before.pixel(cx, cy) & 0xFFFFFF, 0xE0E4ECu);
  POINT at{cx, cy};
  ::ClientToScreen(play.GetSafeHwnd(), &at);
  // Input is given in screen coordinates, and the pointer is brought over the button before it is
  // pressed.
  JxInputMouseMove(at);
  JxInputMouseButton(at, VK_LBUTTON, true);
  JxPumpMessages();
  QImage held = JxReadWindowPixels(play.GetSafeHwnd(), true);
  EXPECT_EQ(held.pixel(cx, cy) & 0xFFFFFF, 0xE89628u);
  // The button goes up before the window is destroyed, so no held mouse button is left behind.
  JxInputMouseButton(at, VK_LBUTTON, false);
  JxPumpMessages();
  play.DestroyWindow();
}

}  // namespace
