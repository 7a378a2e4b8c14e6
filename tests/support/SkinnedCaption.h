// What a skinned dialog shows at its top, read from the window's pixels: one
// caption, the skin's, with the dialog's title in the caption font's colour,
// no frame or caption bar of the platform above it, and a band the user can
// still drag the window by.
#pragma once

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <string>

#include "gui/dialogs/beauty/CJX_BeautyDialog.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"

namespace jxtest {

// Pixels of `colour` in the rows [top, bottom) of the left half of `image`.
inline int InkInRows(const QImage& image, int top, int bottom, COLORREF colour) {
  const QRgb ink = qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
  int n = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
    for (int x = 0; x < image.width() / 2; ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (ink & 0xFFFFFF)) ++n;
  return n;
}

inline void ExpectOneSkinnedCaption(CJX_BeautyDialog& dialog, const std::string& title) {
  HWND w = dialog.GetSafeHwnd();
  ASSERT_NE(w, nullptr);
  char text[256] = {};
  ::GetWindowText(w, text, sizeof text);
  EXPECT_EQ(std::string(text), title);
  EXPECT_EQ(::GetWindowLong(w, GWL_STYLE) & (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME), 0)
      << "the platform's caption or frame is left on the skinned dialog";
  ::SendMessage(w, WM_ACTIVATE, WA_ACTIVE, 0);
  ::RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  JxPumpMessages();
  // The whole window as it shows, frame and all: nothing around the
  // client area.
  const QImage window = JxReadWindowPixels(w, false);
  RECT client{};
  ::GetClientRect(w, &client);
  EXPECT_EQ(window.width(), client.right - client.left);
  EXPECT_EQ(window.height(), client.bottom - client.top);
  // The window's top rows are the skin's caption band with the title in it.
  const int band = dialog.GetCaptionBarHeight();
  ASSERT_GT(band, 12);
  const int letters = InkInRows(window, 0, band, dialog.GetCaptionFontInfo().crActive);
  if (title.empty())
    EXPECT_EQ(letters, 0);
  else
    EXPECT_GT(letters, 20 * static_cast<int>(title.size()) / 2) << "no title \"" << title << "\" in the caption band";
  // The band moves the window as a caption does.
  RECT frame{};
  ::GetWindowRect(w, &frame);
  const LRESULT hit = ::SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(frame.left + 60, frame.top + band / 2));
  EXPECT_EQ(hit, HTCAPTION);
}

// The window's own close box, a child drawn in the right corner of the skin's
// caption band: `fromRight` pixels from the right edge and `fromTop` from the
// top, wholly inside the band (the rows below the band are the dialog's
// ground under it, as beside it), and no stop of the Tab key, so the focus
// the dialog opens with is never on it.
inline void ExpectCloseBoxInTheCaptionCorner(CJX_BeautyDialog& dialog, int closeId, int fromRight = 3,
                                             int fromTop = 4) {
  HWND w = dialog.GetSafeHwnd();
  ASSERT_NE(w, nullptr);
  HWND close = ::GetDlgItem(w, closeId);
  ASSERT_NE(close, nullptr);
  EXPECT_TRUE(::IsWindowVisible(close));
  RECT client{}, box{};
  ::GetClientRect(w, &client);
  ::GetWindowRect(close, &box);
  ::MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&box), 2);
  const int band = dialog.GetCaptionBarHeight();
  EXPECT_EQ(box.right, client.right - fromRight);
  EXPECT_EQ(box.top, client.top + fromTop);
  EXPECT_LE(box.bottom, client.top + band) << "the close box hangs below the caption band";
  EXPECT_GT(box.right - box.left, 8);
  EXPECT_EQ(::GetWindowLong(close, GWL_STYLE) & WS_TABSTOP, 0) << "the close box is a stop of the Tab key";
  EXPECT_NE(::GetFocus(), close) << "the dialog opens with the focus on its close box";
  ::RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  JxPumpMessages();
  const QImage window = JxReadWindowPixels(w, false);
  ASSERT_GT(window.width(), box.right);
  // The box is drawn: its picture differs from the band beside it.
  const QRgb beside = window.pixel(box.left - 4, box.top + 1) & 0xFFFFFF;
  int drawn = 0;
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x)
      if ((window.pixel(x, y) & 0xFFFFFF) != beside) ++drawn;
  EXPECT_GT(drawn, (box.right - box.left) * (box.bottom - box.top) / 4) << "no close box drawn in the corner";
  // Below the band the ground under the box's columns is the ground beside them.
  const int reference = box.left - 24;
  int differ = 0;
  for (int y = band; y < band + 8 && y < window.height(); ++y)
    for (int x = box.left; x < box.right; ++x)
      if ((window.pixel(x, y) & 0xFFFFFF) != (window.pixel(reference, y) & 0xFFFFFF)) ++differ;
  EXPECT_EQ(differ, 0) << "the close box is drawn below the caption band";
}

}  // namespace jxtest
