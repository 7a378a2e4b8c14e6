#include "online/news/NewsFeedTextDialogProducer.h"

#include <algorithm>
#include <string>

#include "gui/controls/button/CJX_UniButton.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/User.h"

namespace {

RECT NpChildRect(HWND dialog, HWND child) {
  RECT r{};
  ::GetWindowRect(child, &r);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Shown in the panel, whether or not the panel itself is open.
bool NpShown(HWND child) { return (::GetWindowLong(child, GWL_STYLE) & WS_VISIBLE) != 0; }

void NpMove(HWND child, int x, int y, int width, int height) {
  ::SetWindowPos(child, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

int NewsPanelButtonOfKind(int32_t kind) {
  switch (kind) {
    case kNewsKindOffers: return kNewsPanelOffers;
    case kNewsKindSupport: return kNewsPanelSupport;
    case kNewsKindTips: return kNewsPanelTips;
    default: return 0;
  }
}

void CJX_NewsFeedTextDialogProducer::FillPanel(const INewsFeedItemsCollection* collection, HWND dialog) {
  if (!dialog) return;
  for (int id : {kNewsPanelOffers, kNewsPanelSupport, kNewsPanelTips})
    if (HWND button = ::GetDlgItem(dialog, id)) ::ShowWindow(button, SW_HIDE);
  if (!collection) return;
  // From the last message to the first, so that each button ends with the
  // first unread message of its category.
  for (size_t i = collection->GetCount(); i-- > 0;) {
    const INewsFeedItem* item = collection->GetAt(i);
    if (!item || item->IsRead()) continue;
    HWND button = ::GetDlgItem(dialog, NewsPanelButtonOfKind(item->GetKind()));
    if (!button) continue;
    const std::string text = item->GetTitle() + "\n" + item->GetText();
    if (auto* skinned = dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(button))) {
      skinned->SetText(text.c_str());
      skinned->CJXMultipleTextFormatControl::SetText(0, item->GetTitle().c_str());
      skinned->CJXMultipleTextFormatControl::SetText(1, item->GetText().c_str());
    } else {
      ::SetWindowText(button, text.c_str());
    }
    ::ShowWindow(button, SW_SHOW);
  }
}

int CJX_NewsFeedTextDialogProducer::LayoutPanel(HWND dialog) {
  if (!dialog) return kNewsCategoryNone;
  const int ids[3] = {kNewsPanelOffers, kNewsPanelSupport, kNewsPanelTips};
  const int categories[3] = {kNewsKindOffers, kNewsKindSupport, kNewsKindTips};
  HWND buttons[3] = {};
  RECT rects[3] = {};
  for (int i = 0; i < 3; ++i) {
    buttons[i] = ::GetDlgItem(dialog, ids[i]);
    if (buttons[i]) rects[i] = NpChildRect(dialog, buttons[i]);
  }
  if (!buttons[0]) return kNewsCategoryNone;
  HWND update = ::GetDlgItem(dialog, kNewsPanelUpdate);
  HWND description = ::GetDlgItem(dialog, kNewsPanelDescription);
  RECT client{};
  ::GetClientRect(dialog, &client);
  if (!m_bMeasured) {
    // The template as drawn: the update button below the last category button.
    int lowest = 0, rightmost = 0;
    for (int i = 0; i < 3; ++i)
      if (buttons[i]) {
        lowest = std::max<int>(lowest, rects[i].bottom);
        rightmost = std::max<int>(rightmost, rects[i].right);
      }
    const RECT u = update ? NpChildRect(dialog, update) : RECT{0, lowest, 0, lowest};
    m_nGap = std::max<int>(0, u.top - lowest);
    m_nRight = std::max<int>(0, client.right - rightmost);
    m_nBottom = std::max<int>(0, client.bottom - u.bottom);
    m_bMeasured = true;
  }
  int width = 0;
  for (int i = 0; i < 3; ++i)
    if (buttons[i]) width = std::max<int>(width, rects[i].right - rects[i].left);
  const int left = rects[0].left;
  int y = rects[0].top;
  int first = kNewsCategoryNone;
  for (int i = 0; i < 3; ++i) {
    if (!buttons[i] || !NpShown(buttons[i])) continue;
    const int height = rects[i].bottom - rects[i].top;
    NpMove(buttons[i], left, y, width, height);
    y += height;
    if (first == kNewsCategoryNone) first = categories[i];
  }
  if (description) {
    if (first != kNewsCategoryNone) {
      ::ShowWindow(description, SW_HIDE);
    } else {
      // Nothing unread: the description stands where the buttons would.
      const RECT d = NpChildRect(dialog, description);
      NpMove(description, left, y, d.right - d.left, d.bottom - d.top);
      ::ShowWindow(description, SW_SHOW);
      y += d.bottom - d.top;
      width = std::max<int>(width, d.right - d.left);
    }
  }
  int right = left + width;
  if (update) {
    const RECT u = NpChildRect(dialog, update);
    y += m_nGap;
    NpMove(update, u.left, y, u.right - u.left, u.bottom - u.top);
    y += u.bottom - u.top;
    right = std::max<int>(right, u.right);
  }
  // The dialog holds what it shows; its frame, if any, stays around it.
  RECT outer{};
  ::GetWindowRect(dialog, &outer);
  const int frameX = (outer.right - outer.left) - client.right, frameY = (outer.bottom - outer.top) - client.bottom;
  ::SetWindowPos(dialog, nullptr, 0, 0, std::max<int>(client.right, right + m_nRight) + frameX, y + m_nBottom + frameY,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return first;
}
