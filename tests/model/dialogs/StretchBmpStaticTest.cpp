// The stretching static: its bitmap, whatever its size, fills the control.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>

#include "model/dialogs/StretchBmpStatic.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

namespace {

TEST(StretchBmpStatic, ItsBitmapFillsTheWholeControl) {
  JxUsePresenter(JxPresenterKind::Null);
  JxDestroyThreadWindows();
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                              nullptr));
  CStretchBmpStatic picture;
  // SS_CENTERIMAGE makes a standard static centre its bitmap without scaling it, so filling the
  // area has to come from the class itself.
  ASSERT_TRUE(picture.Create("", WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_CENTERIMAGE, CRect(10, 10, 210, 110), &parent,
                             4711));
  // Two pixels: red on the left, blue on the right (32-bit, blue green red x).
  const uint32_t pixels[2] = {0x00FF0000u, 0x000000FFu};
  HBITMAP bitmap = CreateBitmap(2, 1, 1, 32, pixels);
  ASSERT_NE(bitmap, nullptr);
  picture.SetBitmap(bitmap);
  // Sets 200 by 100 again once the bitmap is in, so the check does not depend on what SetBitmap
  // did to the size.
  picture.SetWindowPos(nullptr, 0, 0, 200, 100, SWP_NOMOVE | SWP_NOZORDER);
  picture.Invalidate();
  JxPumpMessages();
  const QImage shown = JxReadWindowPixels(picture.m_hWnd, true);
  ASSERT_EQ(shown.width(), 200);
  ASSERT_EQ(shown.height(), 100);
  // Samples near the top, middle and bottom, close to both side edges. An unstretched 2 by 1
  // bitmap would miss these points, and the loose limits allow for blended colours.
  for (int y : {2, 50, 97}) {
    const QColor left = shown.pixelColor(3, y), right = shown.pixelColor(196, y);
    EXPECT_GT(left.red(), 200) << y;
    EXPECT_LT(left.blue(), 60) << y;
    EXPECT_GT(right.blue(), 200) << y;
    EXPECT_LT(right.red(), 60) << y;
  }
  picture.DestroyWindow();
  parent.DestroyWindow();
  // The test still owns the bitmap, and deletes it only after the control showing it is gone.
  DeleteObject(bitmap);
  JxDestroyThreadWindows();
}

}  // namespace
