// What a plain coloured dialog shows, read from the window's pixels: the
// skin's dialog ground wherever no control stands, and the ink of a control's
// text in the colour the skin gives it.
#pragma once

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <initializer_list>

#include "gui/dialogs/beauty/CMyBeautyDialog.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"

namespace jxtest {

inline bool IsColour(const QImage& image, int x, int y, COLORREF colour) {
  return (image.pixel(x, y) & 0xFFFFFF) == (qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour)) & 0xFFFFFF);
}

// Whether a visible control of the dialog covers the point of its client
// area, or one of the `drawnOver` controls (hidden places the dialog paints a
// view into, with its frame).
inline bool UnderAControl(HWND dialog, POINT p, std::initializer_list<int> drawnOver = {}) {
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    const bool view = std::find(drawnOver.begin(), drawnOver.end(), ::GetDlgCtrlID(child)) != drawnOver.end();
    if (!view && !::IsWindowVisible(child)) continue;
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    // A view's frame may stand just outside its place.
    if (view) ::InflateRect(&r, 2, 2);
    if (::PtInRect(&r, p)) return true;
  }
  return false;
}

// The dialog's client area, painted afresh.
inline QImage PaintedDialog(HWND dialog) {
  ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  JxPumpMessages();
  return JxReadWindowPixels(dialog, true);
}

// The points of a grid over the client area (every `step` pixels, 2 pixels
// in from its edges) that no visible control covers: each must show the
// ground. At least `least` such points are looked at.
inline void ExpectGroundBetweenTheControls(HWND dialog, const QImage& image, COLORREF ground,
                                           std::initializer_list<int> drawnOver = {}, int least = 12, int step = 6) {
  RECT client{};
  ::GetClientRect(dialog, &client);
  int places = 0, onGround = 0;
  POINT first{-1, -1};
  QRgb firstColour = 0;
  for (int y = 2; y < client.bottom - 2 && y < image.height(); y += step)
    for (int x = 2; x < client.right - 2 && x < image.width(); x += step) {
      if (UnderAControl(dialog, POINT{x, y}, drawnOver)) continue;
      ++places;
      if (IsColour(image, x, y, ground)) {
        ++onGround;
      } else if (first.x < 0) {
        first = POINT{x, y};
        firstColour = image.pixel(x, y) & 0xFFFFFF;
      }
    }
  EXPECT_GE(places, least);
  EXPECT_EQ(onGround, places) << "of " << places << " places between the controls, " << onGround
                              << " show the skin's dialog ground; the first other at (" << first.x << ", " << first.y
                              << ") is " << std::hex << firstColour;
}

// Pixels of `colour` inside the control's rectangle.
inline int InkOfControl(HWND dialog, const QImage& image, int id, COLORREF colour) {
  HWND control = ::GetDlgItem(dialog, id);
  if (!control) return -1;
  RECT r{};
  ::GetWindowRect(control, &r);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  int n = 0;
  for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, image.height()); ++y)
    for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, image.width()); ++x)
      if (IsColour(image, x, y, colour)) ++n;
  return n;
}

}  // namespace jxtest
