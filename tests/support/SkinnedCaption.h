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

}  // namespace jxtest
