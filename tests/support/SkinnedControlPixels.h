// What a skin's buttons and bars show, read from the window's pixels. A
// skinned button stretches its picture across but keeps the picture's
// height, and a skinned bar draws its pictures at their own height: a control
// placed taller than its picture shows rows of bare black under it, one
// placed lower loses the picture's lower edge. Every visible skinned button
// and bar in a window (its pages included) must cover each of its rows with
// something drawn, and each push button must end in its shadow line.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <vector>

#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/combo/CJX_ComboBox.h"
#include "gui/controls/meter/CJX_PeakMeterCtrl.h"
#include "gui/controls/scrollbar/CJX_ScrollBar.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"

namespace jxtest {

// The visible skinned buttons and bars below `window`, at any depth, with
// their rectangles in the client coordinates of `top`.
inline void CollectSkinnedControls(HWND top, HWND window, std::vector<std::pair<HWND, RECT>>& found) {
  for (HWND c = ::GetWindow(window, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(c)) continue;
    CWnd* control = CWnd::FromHandlePermanent(c);
    if (dynamic_cast<CJX_UniButton*>(control) || dynamic_cast<CJX_PeakMeterCtrl*>(control)) {
      RECT r{};
      ::GetWindowRect(c, &r);
      ::MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&r), 2);
      found.push_back({c, r});
    }
    CollectSkinnedControls(top, c, found);
  }
}

// Checks that no row of a visible skinned button or bar of `window` is bare
// black in `image` (the window's client area) and gives back the controls
// looked at, by id.
inline std::vector<int> ExpectNoBareBlackRowInTheSkinnedControls(HWND window, const QImage& image) {
  std::vector<std::pair<HWND, RECT>> controls;
  CollectSkinnedControls(window, window, controls);
  std::vector<int> ids;
  for (const auto& [control, r] : controls) {
    const int id = ::GetDlgCtrlID(control);
    ids.push_back(id);
    if (r.left < 0 || r.top < 0 || r.right > image.width() || r.bottom > image.height()) continue;
    int bare = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      bool black = true;
      for (int x = r.left; x < r.right && black; ++x) black = (image.pixel(x, y) & 0xFFFFFF) == 0;
      if (black) ++bare;
    }
    EXPECT_EQ(0, bare) << "control " << id << " at " << r.left << "," << r.top << " " << r.right - r.left << "x"
                       << r.bottom - r.top << " has " << bare << " bare black row(s)";
  }
  return ids;
}

// The buttons a skinned combo box shows its choice and its arrow with, below
// `window` at any depth: they wear the combo box's pictures.
inline void CollectComboButtons(HWND window, std::vector<HWND>& found) {
  for (HWND c = ::GetWindow(window, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    if (auto* combo = dynamic_cast<CJX_ComboBox*>(CWnd::FromHandlePermanent(c)))
      for (CJX_UniButton* b : {combo->GetDisplayButton(), combo->GetDropButton()})
        if (b) found.push_back(b->GetSafeHwnd());
    CollectComboButtons(c, found);
  }
}

// The arrow buttons of the skinned scroll bars below `window` at any depth:
// they wear the scroll bar's arrow pictures, not a push button's face.
inline void CollectScrollBarButtons(HWND window, std::vector<HWND>& found) {
  for (HWND c = ::GetWindow(window, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    if (auto* bar = dynamic_cast<CJX_ScrollBar*>(CWnd::FromHandlePermanent(c)))
      for (CJX_UniButton* b : {bar->GetFirstButton(), bar->GetSecondButton()})
        if (b) found.push_back(b->GetSafeHwnd());
    CollectScrollBarButtons(c, found);
  }
}

// A skinned push button placed lower than its picture loses the picture's
// bottom rows, its shadow line among them. Checks that each visible skinned
// push button and push-like switch of `window` (not those of a combo box, nor
// the `skipped` ones) ends its face in a row clearly darker than the row above
// it, and gives back the buttons looked at, by id.
inline std::vector<int> ExpectEachSkinnedPushButtonShowsItsLowerEdge(HWND window, const QImage& image,
                                                                     const std::vector<int>& skipped = {}) {
  std::vector<std::pair<HWND, RECT>> controls;
  CollectSkinnedControls(window, window, controls);
  std::vector<HWND> comboButtons;
  CollectComboButtons(window, comboButtons);
  CollectScrollBarButtons(window, comboButtons);
  std::vector<int> ids;
  auto rowLight = [&](const RECT& r, int y) {
    double sum = 0;
    for (int x = r.left; x < r.right; ++x) {
      const QRgb p = image.pixel(x, y);
      sum += qRed(p) + qGreen(p) + qBlue(p);
    }
    return sum / (r.right - r.left);
  };
  for (const auto& [control, place] : controls) {
    auto* button = dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(control));
    if (!button) continue;
    if (std::find(comboButtons.begin(), comboButtons.end(), control) != comboButtons.end()) continue;
    // A button placed taller than its picture shows its face in the middle of its place.
    RECT client{};
    ::GetClientRect(control, &client);
    const RECT face = button->GetFaceRect(client);
    RECT r = place;
    r.top = place.top + face.top;
    r.bottom = place.top + face.bottom;
    const LONG style = ::GetWindowLong(control, GWL_STYLE), type = style & BS_TYPEMASK;
    const bool pushLike = (style & BS_PUSHLIKE) && (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX ||
                                                    type == BS_3STATE || type == BS_AUTO3STATE ||
                                                    type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON);
    if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON && !pushLike) continue;
    if (r.left < 0 || r.top < 0 || r.right > image.width() || r.bottom > image.height() || r.bottom - r.top < 3) continue;
    const int id = ::GetDlgCtrlID(control);
    if (std::find(skipped.begin(), skipped.end(), id) != skipped.end()) continue;
    ids.push_back(id);
    const double last = rowLight(r, r.bottom - 1), above = rowLight(r, r.bottom - 2);
    EXPECT_LT(last, above * 0.75) << "button " << id << " at " << r.left << "," << r.top << " "
                                  << r.right - r.left << "x" << r.bottom - r.top << ": its last row ("
                                  << last << ") is no shadow line under the row above (" << above << ")";
  }
  return ids;
}

// A skinned radio button shows a round hole at the left of its row (its
// picture's 16 rows centred in the row), a check box a square box: the top-left
// corner of the hole's place is the ground the row shows right of the hole,
// where a box has its frame. A chosen radio button has the accent dot in the
// middle of its hole. Checks each visible skinned radio button of `window`
// (those that tell the dialog they are radio buttons, push-like ones aside)
// and gives back the buttons looked at, by id.
inline std::vector<int> ExpectEachSkinnedRadioButtonIsRound(HWND window, const QImage& image) {
  std::vector<std::pair<HWND, RECT>> controls;
  CollectSkinnedControls(window, window, controls);
  const QRgb accent = qRgb(232, 150, 40);
  std::vector<int> ids;
  for (const auto& [control, r] : controls) {
    if (!dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(control))) continue;
    if (!(::SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) continue;
    if (::GetWindowLong(control, GWL_STYLE) & BS_PUSHLIKE) continue;
    if (r.left < 0 || r.top < 0 || r.right > image.width() || r.bottom > image.height() || r.bottom - r.top < 16)
      continue;
    const int id = ::GetDlgCtrlID(control);
    ids.push_back(id);
    const int top = r.top + (r.bottom - r.top - 16) / 2;
    const QRgb ground = image.pixel(r.right - 2, top), corner = image.pixel(r.left, top + 1);
    EXPECT_EQ(QColor(ground).name().toStdString(), QColor(corner).name().toStdString())
        << "radio button " << id << " at " << r.left << "," << r.top << ": its corner is no ground but a frame";
    if (::SendMessage(control, BM_GETCHECK, 0, 0) == BST_CHECKED && ::IsWindowEnabled(control)) {
      EXPECT_EQ(QColor(accent).name().toStdString(), QColor(image.pixel(r.left + 7, top + 8)).name().toStdString())
          << "radio button " << id << ": the chosen one's dot";
    }
  }
  return ids;
}

// The window's client area, painted afresh with its children.
inline QImage RepaintedWindow(HWND window) {
  ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  JxPumpMessages();
  return JxReadWindowPixels(window, true);
}

}  // namespace jxtest
