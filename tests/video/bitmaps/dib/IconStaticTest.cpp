/*
 * Shows a one-colour icon in a larger child window and reads the window's pixels back to prove
 * that it is drawn unscaled from the top left corner.
 */
#include "video/bitmaps/dib/IconStatic.h"

#include <gtest/gtest.h>

#include <QImage>

#include "platform/gdi/GdiSurface.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"

TEST(CIconStatic, PaintsItsIconAtTheIconsOwnSizeInTheCorner) {
  GdiEnsureGuiApplication();
  HWND parent = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 60, 60, nullptr, nullptr, nullptr,
                               nullptr);
  QImage picture(8, 8, QImage::Format_ARGB32);
  picture.fill(QColor(200, 30, 40));
  HICON icon = GdiCreateIconFromImage(picture, POINT{0, 0}, true);
  ASSERT_NE(nullptr, icon);
  CIconStatic icons;
  ASSERT_TRUE(icons.Create("", WS_CHILD | WS_VISIBLE, RECT{10, 10, 40, 40}, CWnd::FromHandle(parent), 5));
  icons.SetIconHandle(icon);
  icons.Invalidate();
  JxPumpMessages();
  const QImage shown = JxReadWindowPixels(icons.m_hWnd, true);
  ASSERT_EQ(30, shown.width());
  EXPECT_EQ(qRgb(200, 30, 40), shown.pixel(0, 0) | 0xFF000000u);
  EXPECT_EQ(qRgb(200, 30, 40), shown.pixel(7, 7) | 0xFF000000u);
  // The 8 × 8 icon ends at (7, 7), so (8, 8) is the first diagonal pixel outside it. An icon
  // stretched to the 30 × 30 window would colour this one too.
  EXPECT_NE(qRgb(200, 30, 40), shown.pixel(8, 8) | 0xFF000000u);
  icons.DestroyWindow();
  DestroyWindow(parent);
  DestroyIcon(icon);
}
