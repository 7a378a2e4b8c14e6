#include "gui/controls/menu/CJX_Menu.h"

#include "platform/mfc/Wnd.h"

#include <algorithm>
#include <cstring>

// The hidden owner of a tracked menu: measures and draws the items, passes
// WM_INITMENUPOPUP on to the real owner.
class CJX_Menu::Host : public CWnd {
 public:
  explicit Host(CJX_Menu* menu) : m_pMenu(menu) {
    CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr);
  }
  ~Host() override {
    if (m_hWnd) DestroyWindow();
  }
  HWND m_hRealOwner = nullptr;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_MEASUREITEM:
        m_pMenu->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        return TRUE;
      case WM_DRAWITEM:
        m_pMenu->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        return TRUE;
      case WM_INITMENUPOPUP:
      case WM_MENUSELECT:
        if (m_hRealOwner && ::IsWindow(m_hRealOwner)) return ::SendMessage(m_hRealOwner, message, wParam, lParam);
        return 0;
      default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
  }

 private:
  CJX_Menu* m_pMenu;
};

CJX_Menu::CJX_Menu(const char* pszResource, int nCreate) {
  std::strcpy(m_lfFont.lfFaceName, "Arial");
  m_lfFont.lfHeight = 14;
  m_lfFont.lfWeight = 700;
  if (nCreate) CreatePopupMenu();
  (void)pszResource;
}

CJX_Menu::~CJX_Menu() = default;

bool CJX_Menu::Init(const char* pszResource, DWORD dwFlags, const std::vector<CJX_DIB*>* pImages) {
  m_dwFlags = dwFlags;
  m_Images.clear();
  if (pImages) m_Images = *pImages;
  if (!m_hMenu) CreatePopupMenu();
  // Menu resources are not kept by this program; a named one gives an empty menu.
  (void)pszResource;
  return m_hMenu != nullptr;
}

BOOL CJX_Menu::AppendTo(HMENU menu, UINT nFlags, UINT_PTR idOrSub, const char* pszText) {
  if (!OwnerDrawn()) return ::AppendMenu(menu, nFlags, idOrSub, pszText);
  m_Items.push_back(Item{pszText ? pszText : "", nFlags});
  const UINT kept = nFlags & (MF_SEPARATOR | MF_MENUBREAK | MF_MENUBARBREAK | MF_POPUP | MF_GRAYED | MF_DISABLED |
                              MF_CHECKED);
  return ::AppendMenu(menu, kept | MF_OWNERDRAW, idOrSub, reinterpret_cast<LPCSTR>(&m_Items.back()));
}

BOOL CJX_Menu::AppendItem(UINT nFlags, UINT nID, const char* pszText) {
  if (!m_hMenu) return FALSE;
  return AppendTo(m_hMenu, nFlags, nID, pszText);
}

void CJX_Menu::CopyItems(HMENU from, HMENU to) {
  const int n = ::GetMenuItemCount(from);
  for (int i = 0; i < n; ++i) {
    char text[256] = {};
    ::GetMenuString(from, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    if (HMENU sub = ::GetSubMenu(from, i)) {
      HMENU copy = ::CreatePopupMenu();
      CopyItems(sub, copy);
      AppendTo(to, MF_POPUP, reinterpret_cast<UINT_PTR>(copy), text);
      continue;
    }
    UINT state = ::GetMenuState(from, static_cast<UINT>(i), MF_BYPOSITION) & ~(MF_OWNERDRAW | MF_HILITE);
    AppendTo(to, state, ::GetMenuItemID(from, i), text);
  }
}

BOOL CJX_Menu::AppendSubmenu(HMENU hSource, const char* pszText) {
  if (!m_hMenu || !::IsMenu(hSource)) return FALSE;
  HMENU copy = ::CreatePopupMenu();
  CopyItems(hSource, copy);
  return AppendTo(m_hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(copy), pszText);
}

void CJX_Menu::RemoveAllItems() {
  if (m_hMenu)
    while (::GetMenuItemCount(m_hMenu) > 0) ::DeleteMenu(m_hMenu, 0, MF_BYPOSITION);
  m_Items.clear();
}

void CJX_Menu::SetTextColors(COLORREF text, COLORREF selected) {
  m_crText = text;
  m_crSelText = selected;
}
void CJX_Menu::SetDisabledTextColor(COLORREF colour) { m_crDisabled = colour; }
void CJX_Menu::SetBackgroundColors(COLORREF background, COLORREF selected) {
  m_crBkg = background;
  m_crSelBkg = selected;
}
void CJX_Menu::SetFont(const LOGFONT* pFont) {
  if (pFont) m_lfFont = *pFont;
}

void CJX_Menu::ApplyTemplate(const CJXMenuTemplate* pTemplate) {
  if (!pTemplate) return;
  const CJXMenuTemplate& t = *pTemplate;
  m_dwFlags = t.dwFlags;
  if (t.dwOptions & JXM_OPT_TEXTCOLOR) {
    SetTextColors(t.crText, t.crSelText);
    SetBackgroundColors(t.crBkg, t.crSelBkg);
    m_crDisabled = t.crGrey;
  }
  if (t.dwOptions & JXM_OPT_TEXTFONT) m_lfFont = t.lfFont;
  if (t.dwOptions & JXM_OPT_TEXTHEIGHT) m_nItemHeight = t.nItemHeight;
}

void CJX_Menu::MeasureItem(LPMEASUREITEMSTRUCT mi) {
  if (!mi) return;
  const Item* item = reinterpret_cast<const Item*>(mi->itemData);
  if (!item) return;
  if (item->flags & MF_SEPARATOR) {
    mi->itemWidth = 1;
    mi->itemHeight = kSeparatorHeight;
    return;
  }
  HDC dc = ::GetDC(nullptr);
  HFONT font = ::CreateFontIndirect(&m_lfFont);
  HGDIOBJ old = ::SelectObject(dc, font);
  RECT r{0, 0, 0, 0};
  ::DrawText(dc, item->text.empty() ? " " : item->text.c_str(), -1, &r, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
  ::SelectObject(dc, old);
  ::DeleteObject(font);
  ::ReleaseDC(nullptr, dc);
  const int arrow = (item->flags & MF_POPUP) ? 12 : 0;
  mi->itemWidth = static_cast<UINT>(r.right + 2 * kTextMargin + arrow);
  mi->itemHeight = static_cast<UINT>(std::max<int>(r.bottom + 6, m_nItemHeight));
}

void CJX_Menu::DrawItem(LPDRAWITEMSTRUCT di) {
  if (!di || di->CtlType != ODT_MENU) return;
  const Item* item = reinterpret_cast<const Item*>(di->itemData);
  if (!item) return;
  HDC dc = di->hDC;
  RECT r = di->rcItem;
  const bool disabled = (di->itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
  const bool selected = (di->itemState & ODS_SELECTED) && !(item->flags & MF_SEPARATOR);
  HBRUSH back = ::CreateSolidBrush(selected && !disabled ? m_crSelBkg : m_crBkg);
  ::FillRect(dc, &r, back);
  ::DeleteObject(back);
  if (item->flags & MF_SEPARATOR) {
    RECT line{r.left + 4, (r.top + r.bottom) / 2, r.right - 4, (r.top + r.bottom) / 2 + 1};
    HBRUSH b = ::CreateSolidBrush(m_crDisabled);
    ::FillRect(dc, &line, b);
    ::DeleteObject(b);
    return;
  }
  HFONT font = ::CreateFontIndirect(&m_lfFont);
  HGDIOBJ old = ::SelectObject(dc, font);
  ::SetBkMode(dc, TRANSPARENT);
  COLORREF colour = disabled ? m_crDisabled : selected ? m_crSelText : m_crText;
  ::SetTextColor(dc, colour);
  RECT t{r.left + kTextMargin, r.top, r.right - kTextMargin, r.bottom};
  ::DrawText(dc, item->text.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  if (item->flags & MF_POPUP) {
    HBRUSH b = ::CreateSolidBrush(colour);
    int cx = r.right - 9, cy = (r.top + r.bottom) / 2;
    for (int k = 0; k < 4; ++k) {
      RECT bar{cx + k, cy - 3 + k, cx + k + 1, cy + 4 - k};
      ::FillRect(dc, &bar, b);
    }
    ::DeleteObject(b);
  }
  ::SelectObject(dc, old);
  ::DeleteObject(font);
}

UINT CJX_Menu::TrackPopup(UINT nFlags, int x, int y, CWnd* pOwner) {
  if (!m_hMenu) return 0;
  HWND owner = pOwner ? pOwner->GetSafeHwnd() : nullptr;
  if (!m_pHost) m_pHost = std::make_unique<Host>(this);
  m_pHost->m_hRealOwner = owner;
  UINT chosen = static_cast<UINT>(
      ::TrackPopupMenu(m_hMenu, nFlags | TPM_RETURNCMD, x, y, 0, m_pHost->GetSafeHwnd(), nullptr));
  if (!(nFlags & TPM_RETURNCMD) && chosen && owner && !(nFlags & TPM_NONOTIFY))
    ::PostMessage(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return chosen;
}
