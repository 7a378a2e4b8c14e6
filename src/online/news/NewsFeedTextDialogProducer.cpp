#include "online/news/NewsFeedTextDialogProducer.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/button/UniButtonFlags.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "platform/mfc/Wnd.h"
#include "platform/gdi/Gdi.h"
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

constexpr int kNpButtons[3] = {kNewsPanelOffers, kNewsPanelSupport, kNewsPanelTips};
constexpr const char kNpEllipsis[] = "...";

// Where a text may be cut without splitting a character: not before a
// continuation byte of UTF-8.
bool NpCharStart(const std::string& text, size_t at) {
  return at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

// Measures a button's text as the button draws it: wrapped in its text
// offsets at the given width.
class NpTextMeasure {
 public:
  NpTextMeasure(CJX_UniButton& button, int width) : m_hWnd(button.GetSafeHwnd()), m_dc(::GetDC(m_hWnd)) {
    const RECT& offsets = button.GetTextOffsets();
    m_nInner = width - offsets.left - offsets.right;
    m_nMargins = offsets.top + offsets.bottom;
    m_nFormat = (button.GetTextFormat() | DT_CALCRECT) & ~static_cast<UINT>(DT_SINGLELINE);
    if (HFONT font = button.GetFont(JXB_FONT_STANDARD)) m_hOldFont = ::SelectObject(m_dc, font);
  }
  ~NpTextMeasure() {
    if (m_hOldFont) ::SelectObject(m_dc, m_hOldFont);
    ::ReleaseDC(m_hWnd, m_dc);
  }
  NpTextMeasure(const NpTextMeasure&) = delete;
  NpTextMeasure& operator=(const NpTextMeasure&) = delete;

  // Only a button that wraps its text within some room can grow for it.
  bool Wraps() const { return m_dc && m_nInner > 0 && (m_nFormat & DT_WORDBREAK); }
  int HeightOf(const std::string& text) const {
    RECT r{0, 0, m_nInner, 0};
    ::DrawText(m_dc, text.c_str(), static_cast<int>(text.size()), &r, m_nFormat);
    return r.bottom - r.top + m_nMargins;
  }

 private:
  HWND m_hWnd;
  HDC m_dc;
  HGDIOBJ m_hOldFont = nullptr;
  int m_nInner = 0;
  int m_nMargins = 0;
  UINT m_nFormat = 0;
};

// The message as its button can show it, and the height that takes: whole
// when it fits the button's text and the tallest button, else its longest
// beginning that ends before a word (between two characters when a word too
// long for the button would go almost whole) followed by "...".
std::string NpFitMessage(CJX_UniButton& button, const std::string& message, int width, int* height) {
  NpTextMeasure measure(button, width);
  const size_t room = CJX_UniButton::kTextMax;
  auto fits = [&](const std::string& text) {
    return text.size() <= room && (!measure.Wraps() || measure.HeightOf(text) <= kNewsPanelMaxButtonHeight);
  };
  std::string shown = message;
  if (!fits(shown)) {
    // The places the message may end: before a blank, else before any character.
    std::vector<size_t> ends;
    for (size_t i = 1; i < message.size(); ++i)
      if ((message[i] == ' ' || message[i] == '\n') && message[i - 1] != ' ' && message[i - 1] != '\n') ends.push_back(i);
    auto cut = [&](size_t end) { return message.substr(0, end) + kNpEllipsis; };
    auto longest = [&](const std::vector<size_t>& candidates) -> std::string {
      // The fitting ones come first: the shorter a beginning, the less room it takes.
      size_t low = 0, high = candidates.size();
      while (low < high) {
        const size_t mid = (low + high) / 2;
        if (fits(cut(candidates[mid]))) low = mid + 1;
        else high = mid;
      }
      return low ? cut(candidates[low - 1]) : std::string();
    };
    const std::string atWord = longest(ends);
    ends.clear();
    for (size_t i = 1; i < message.size(); ++i)
      if (NpCharStart(message, i)) ends.push_back(i);
    const std::string atCharacter = longest(ends);
    // A word too long for the button would take most of what fits with it.
    shown = atWord.size() * 3 >= atCharacter.size() * 2 ? atWord : atCharacter;
    if (shown.empty()) shown = kNpEllipsis;
  }
  *height = measure.Wraps() ? measure.HeightOf(shown) : 0;
  return shown;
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

void NewsStatePicturesOf(int category, int* standard, int* pressed) {
  switch (category) {
    case kNewsKindOffers: *standard = 0, *pressed = 1; break;
    case kNewsKindSupport: *standard = 2, *pressed = 3; break;
    case kNewsKindTips: *standard = 4, *pressed = 5; break;
    default: *standard = 0, *pressed = 0; break;
  }
}

bool SetNewsStatePictures(CJX_UniButton* button, const CJX_DIB* strip, int category) {
  if (!button || !button->GetSafeHwnd() || !strip || strip->IsEmpty()) return false;
  const int width = strip->GetWidth() / kNewsStatePictureCount;
  if (width <= 0) return false;
  int standard = 0, pressed = 0;
  NewsStatePicturesOf(category, &standard, &pressed);
  const RECT first{standard * width, 0, (standard + 1) * width, strip->GetHeight()};
  const RECT second{pressed * width, 0, (pressed + 1) * width, strip->GetHeight()};
  button->SetStateBitmap(JXB_DIB_STANDARD, strip, &first);
  button->SetStateBitmap(JXB_DIB_PRESSED, strip, &second);
  ::InvalidateRect(button->GetSafeHwnd(), nullptr, FALSE);
  return true;
}

static_assert(JXB_DIB_MARKER == 8, "the grounds kept per button are the pictures before the marker");

CJX_NewsFeedTextDialogProducer::CJX_NewsFeedTextDialogProducer() = default;
CJX_NewsFeedTextDialogProducer::~CJX_NewsFeedTextDialogProducer() = default;

void CJX_NewsFeedTextDialogProducer::Measure(HWND dialog) {
  if (m_bMeasured) return;
  HWND buttons[3] = {};
  RECT rects[3] = {};
  int lowest = 0, rightmost = 0;
  for (int i = 0; i < 3; ++i) {
    buttons[i] = ::GetDlgItem(dialog, kNpButtons[i]);
    if (!buttons[i]) continue;
    rects[i] = NpChildRect(dialog, buttons[i]);
    m_nHeights[i] = rects[i].bottom - rects[i].top;
    if (auto* skinned = dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(buttons[i])))
      for (int slot = 0; slot < JXB_DIB_MARKER; ++slot) {
        const CJX_DIB* picture = skinned->GetStateBitmap(slot);
        if (!picture || picture->IsEmpty()) continue;
        auto copy = std::make_unique<CJX_DIB>();
        const RECT whole{0, 0, picture->GetWidth(), picture->GetHeight()};
        if (copy->CreateFromRect(picture, &whole)) m_Grounds[i][slot] = std::move(copy);
      }
    m_nWidth = std::max<int>(m_nWidth, rects[i].right - rects[i].left);
    lowest = std::max<int>(lowest, rects[i].bottom);
    rightmost = std::max<int>(rightmost, rects[i].right);
  }
  if (!buttons[0]) return;
  // The template as drawn: the update button below the last category button.
  RECT client{};
  ::GetClientRect(dialog, &client);
  HWND update = ::GetDlgItem(dialog, kNewsPanelUpdate);
  const RECT u = update ? NpChildRect(dialog, update) : RECT{0, lowest, 0, lowest};
  m_nGap = std::max<int>(0, u.top - lowest);
  m_nRight = std::max<int>(0, client.right - rightmost);
  m_nBottom = std::max<int>(0, client.bottom - u.bottom);
  m_bMeasured = true;
}

void CJX_NewsFeedTextDialogProducer::FillPanel(const INewsFeedItemsCollection* collection, HWND dialog) {
  if (!dialog) return;
  Measure(dialog);
  for (int i = 0; i < 3; ++i) {
    m_nNeeded[i] = 0;
    if (HWND button = ::GetDlgItem(dialog, kNpButtons[i])) ::ShowWindow(button, SW_HIDE);
  }
  if (!collection) return;
  // From the last message to the first, so that each button ends with the
  // first unread message of its category.
  for (size_t i = collection->GetCount(); i-- > 0;) {
    const INewsFeedItem* item = collection->GetAt(i);
    if (!item || item->IsRead()) continue;
    const int id = NewsPanelButtonOfKind(item->GetKind());
    HWND button = id ? ::GetDlgItem(dialog, id) : nullptr;
    if (!button) continue;
    const int slot = static_cast<int>(std::find(std::begin(kNpButtons), std::end(kNpButtons), id) - kNpButtons);
    const std::string text = item->GetTitle() + "\n" + item->GetText();
    if (auto* skinned = dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(button))) {
      skinned->SetText(NpFitMessage(*skinned, text, m_nWidth, &m_nNeeded[slot]).c_str());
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
  const int categories[3] = {kNewsKindOffers, kNewsKindSupport, kNewsKindTips};
  HWND buttons[3] = {};
  RECT rects[3] = {};
  for (int i = 0; i < 3; ++i) {
    buttons[i] = ::GetDlgItem(dialog, kNpButtons[i]);
    if (buttons[i]) rects[i] = NpChildRect(dialog, buttons[i]);
  }
  if (!buttons[0]) return kNewsCategoryNone;
  Measure(dialog);
  HWND update = ::GetDlgItem(dialog, kNewsPanelUpdate);
  HWND description = ::GetDlgItem(dialog, kNewsPanelDescription);
  RECT client{};
  ::GetClientRect(dialog, &client);
  int width = m_nWidth;
  const int left = rects[0].left;
  int y = rects[0].top;
  int first = kNewsCategoryNone;
  int firstButton = -1;
  for (int i = 0; i < 3 && firstButton < 0; ++i)
    if (buttons[i] && NpShown(buttons[i])) firstButton = i;
  for (int i = 0; i < 3; ++i) {
    if (!buttons[i]) continue;
    const bool shown = NpShown(buttons[i]);
    const int height = std::max<int>(m_nHeights[i], m_nNeeded[i]);
    const bool resized = rects[i].bottom - rects[i].top != height || rects[i].right - rects[i].left != width;
    const bool styled = i == firstButton && m_pStates && !m_pStates->IsEmpty();
    if (shown) NpMove(buttons[i], left, y, width, height);
    // The button's pictures were made at its old size, or are its category's
    // from the strip that it no longer wears: made again from the template's.
    auto* skinned = dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(buttons[i]));
    if (skinned && ((shown && resized) || m_bStyled[i] || styled)) {
      for (int slot = 0; slot < JXB_DIB_MARKER; ++slot) {
        const CJX_DIB* ground = m_Grounds[i][slot].get();
        if (!ground) continue;
        const RECT whole{0, 0, ground->GetWidth(), ground->GetHeight()};
        skinned->SetStateBitmap(slot, ground, &whole);
      }
      m_bStyled[i] = styled && SetNewsStatePictures(skinned, m_pStates, categories[i]);
      ::InvalidateRect(buttons[i], nullptr, FALSE);
    }
    if (!shown) continue;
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
