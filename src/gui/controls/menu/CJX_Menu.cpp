#include "gui/controls/menu/CJX_Menu.h"

#include "gui/controls/base/CBaseCtrl.h"
#include "platform/mfc/Wnd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

namespace {
// Menu objects by handle, for the sub-menu search of measuring.
std::map<HMENU, CJX_Menu*>& Permanent() {
  static std::map<HMENU, CJX_Menu*> map;
  return map;
}

void Fill(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH b = CreateSolidBrush(colour);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// A one-pixel line from x1 to x2 (exclusive) at y.
void Line(HDC dc, int x1, int x2, int y, COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y, nullptr);
  LineTo(dc, x2, y);
  SelectObject(dc, old);
  DeleteObject(pen);
}
}  // namespace

// The hidden owner of a tracked menu: measures and draws the items, passes
// WM_INITMENUPOPUP and WM_MENUSELECT on to the real owner.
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
        MeasureOwnerDrawItem(m_hWnd, reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        return TRUE;
      case WM_DRAWITEM: {
        auto* dis = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
        CJX_Menu* menu = dis ? CJX_Menu::FromHandlePermanent(reinterpret_cast<HMENU>(dis->hwndItem)) : nullptr;
        (menu ? menu : m_pMenu)->DrawItem(dis);
        return TRUE;
      }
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

CJX_Menu::CJX_Menu(HMENU hSource, DWORD dwStyleFlags) : m_dwStyleFlags(dwStyleFlags) {
  CreatePopup();
  LOGFONT font;
  GetDefaultControlFont(&font);
  font.lfHeight = -11;
  SetFont(&font);
  if (hSource) BuildFromHandle(hSource);
}

CJX_Menu::CJX_Menu(const char*, int nCreate) {
  if (nCreate) CreatePopup();
  LOGFONT font;
  GetDefaultControlFont(&font);
  font.lfHeight = -11;
  SetFont(&font);
}

CJX_Menu::~CJX_Menu() {
  if (m_hRegistered) Permanent().erase(m_hRegistered);
  for (CJX_MenuItem* item : m_Items) delete item;
  DeleteSubMenus();
  if (m_hBackgroundBrush) DeleteObject(m_hBackgroundBrush);
  ClearBitmaps();
}

void CJX_Menu::Register() {
  if (m_hRegistered == m_hMenu) return;
  if (m_hRegistered) Permanent().erase(m_hRegistered);
  m_hRegistered = m_hMenu;
  if (m_hMenu) Permanent()[m_hMenu] = this;
}

CJX_Menu* CJX_Menu::FromHandlePermanent(HMENU hMenu) {
  auto it = Permanent().find(hMenu);
  return it == Permanent().end() ? nullptr : it->second;
}

template <class F>
void CJX_Menu::ForSubMenus(F f) {
  for (CJX_Menu* sub : m_SubMenus) f(sub);
}

void CJX_Menu::ClearBitmaps() {
  for (CJX_DIB* b : m_Bitmaps) delete b;
  m_Bitmaps.clear();
}

// ---------------------------------------------------------------- content

BOOL CJX_Menu::CreatePopup() {
  if (m_hMenu) return TRUE;
  m_Style.nItemWidth = 5;
  BOOL ok = Attach(::CreatePopupMenu());
  Register();
  return ok;
}

void CJX_Menu::CreateFromResource(UINT, DWORD dwStyleFlags, const std::vector<CJX_DIB*>* pBitmaps) {
  m_dwStyleFlags = dwStyleFlags;
  ClearBitmaps();
  if (pBitmaps)
    for (const CJX_DIB* source : *pBitmaps) {
      if (!source) continue;
      auto* copy = new CJX_DIB();
      RECT all{0, 0, source->GetWidth(), source->GetHeight()};
      copy->CreateFromRect(source, &all);
      m_Bitmaps.push_back(copy);
    }
}

void CJX_Menu::CopyFromMenu(HMENU hSource, DWORD dwStyleFlags) {
  m_dwStyleFlags = dwStyleFlags;
  const int n = ::GetMenuItemCount(hSource);
  for (int pos = 0; pos < n; ++pos) {
    char text[512] = {};
    if (HMENU sub = ::GetSubMenu(hSource, pos)) {
      ::GetMenuString(hSource, static_cast<UINT>(pos), text, sizeof text, MF_BYPOSITION);
      AppendSubMenu(sub, text, 0);
      continue;
    }
    const UINT id = ::GetMenuItemID(hSource, pos);
    ::GetMenuString(hSource, id, text, sizeof text, MF_BYCOMMAND);
    AppendMenu(::GetMenuState(hSource, static_cast<UINT>(pos), MF_BYPOSITION), id, text, 0);
  }
}

void CJX_Menu::BuildFromHandle(HMENU hSource) {
  const int n = ::GetMenuItemCount(hSource);
  for (int pos = 0; pos < n; ++pos) {
    char text[256] = {};
    const UINT state = ::GetMenuState(hSource, static_cast<UINT>(pos), MF_BYPOSITION);
    if (HMENU sub = ::GetSubMenu(hSource, pos)) {
      ::GetMenuString(hSource, static_cast<UINT>(pos), text, sizeof text, MF_BYPOSITION);
      AppendSubMenu(sub, text, 0);
    } else if (state & MF_SEPARATOR) {
      AppendMenu((state & 0x0B) | MF_SEPARATOR, 0, "", 0);
    } else {
      ::GetMenuString(hSource, static_cast<UINT>(pos), text, sizeof text, MF_BYPOSITION);
      AppendMenu(state & 0x0B, ::GetMenuItemID(hSource, pos), text, 0);
    }
  }
}

CJX_MenuItem* CJX_Menu::NewItem(const char* text, UINT type) {
  auto* item = new CJX_MenuItem(text, type);
  m_Items.push_back(item);
  return item;
}

void CJX_Menu::GiveBitmap(CJX_MenuItem* item) {
  // Handed out in turn, starting again after the last.
  if (!BitmapMode() || m_Bitmaps.empty()) return;
  item->SetBitmap(m_Bitmaps[(m_Items.size() - 1) % m_Bitmaps.size()]);
}

BOOL CJX_Menu::AppendMenu(UINT nFlags, UINT_PTR nID, const char* pszText, UINT nType) {
  CJX_MenuItem* item = NewItem(pszText, nType);
  GiveBitmap(item);
  UpdateItemMetrics(item);
  if (!m_hMenu) return FALSE;
  if (OwnerDrawn()) return ::AppendMenu(m_hMenu, nFlags | MF_OWNERDRAW, nID, reinterpret_cast<LPCSTR>(item));
  return ::AppendMenu(m_hMenu, nFlags, nID, pszText);
}

BOOL CJX_Menu::AppendText(UINT nID, const std::string& text, UINT nFlags) {
  if (text.empty()) return AppendMenu(MF_SEPARATOR, nID, nullptr, 0);
  return AppendMenu(nFlags, nID, text.c_str(), 0);
}

void CJX_Menu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nID, const char* pszText) {
  CJX_MenuItem* item = NewItem(pszText, nFlags);
  UpdateItemMetrics(item);
  GiveBitmap(item);
  if (!m_hMenu) return;
  if (OwnerDrawn()) ::InsertMenu(m_hMenu, nPosition, nFlags | MF_OWNERDRAW, nID, reinterpret_cast<LPCSTR>(item));
  else ::InsertMenu(m_hMenu, nPosition, nFlags, nID, pszText);
}

BOOL CJX_Menu::AppendSubMenu(HMENU hSource, const char* pszText, UINT nType) {
  if (!m_hMenu || !::IsMenu(hSource)) return FALSE;
  auto* sub = new CJX_Menu(nullptr, JXMS_OWNERDRAW);
  sub->m_dwStyleFlags = m_dwStyleFlags;
  const int n = ::GetMenuItemCount(hSource);
  for (int pos = 0; pos < n; ++pos) {
    char text[512] = {};
    if (HMENU inner = ::GetSubMenu(hSource, pos)) {
      ::GetMenuString(hSource, static_cast<UINT>(pos), text, sizeof text, MF_BYPOSITION);
      sub->AppendSubMenu(inner, text, 0);
      continue;
    }
    const UINT id = ::GetMenuItemID(hSource, pos);
    ::GetMenuString(hSource, id, text, sizeof text, MF_BYCOMMAND);
    sub->AppendMenu(::GetMenuState(hSource, static_cast<UINT>(pos), MF_BYPOSITION) & ~(MF_OWNERDRAW | MF_HILITE), id,
                    text, 0);
  }
  InsertMenu(static_cast<UINT>(::GetMenuItemCount(m_hMenu)), MF_BYPOSITION | MF_POPUP,
             reinterpret_cast<UINT_PTR>(sub->m_hMenu), pszText);
  (void)nType;
  JX_MENU_PROPERTIES style = m_Style;
  style.dwOptions = JXMS_GROUP_ALL;
  sub->ApplyStyle(&style);
  m_SubMenus.push_back(sub);
  return TRUE;
}

CJX_MenuItem* CJX_Menu::RecordOf(UINT nPosOrId, UINT nFlags) const {
  if (!m_hMenu || !OwnerDrawn()) return nullptr;
  // The item data of an owner-drawn item is its record; find it by position or command.
  int pos = -1;
  if (nFlags & MF_BYPOSITION) {
    pos = static_cast<int>(nPosOrId);
  } else {
    const int n = ::GetMenuItemCount(m_hMenu);
    for (int i = 0; i < n && pos < 0; ++i)
      if (::GetMenuItemID(m_hMenu, i) == nPosOrId) pos = i;
  }
  if (pos < 0 || pos >= ::GetMenuItemCount(m_hMenu)) return nullptr;
  MENUITEMINFO info{};
  info.cbSize = kMenuItemInfoSize;
  info.fMask = MIIM_DATA;
  if (!::GetMenuItemInfo(m_hMenu, static_cast<UINT>(pos), TRUE, &info)) return nullptr;
  for (CJX_MenuItem* item : m_Items)
    if (reinterpret_cast<ULONG_PTR>(item) == info.dwItemData) return item;
  return nullptr;
}

int CJX_Menu::ModifyMenu(UINT nPosOrId, UINT nFlags, UINT nNewId, const char* pszText) {
  if (!pszText || !*pszText || nNewId == 0) return 0;
  if (CJX_MenuItem* item = RecordOf(nPosOrId, nFlags)) {
    item->SetText(pszText);
    UpdateItemMetrics(item);
  }
  return 0;
}

void CJX_Menu::RemoveAll() {
  if (m_hMenu)
    while (::GetMenuItemCount(m_hMenu) > 0) ::DeleteMenu(m_hMenu, 0, MF_BYPOSITION);
  DeleteSubMenus();
}

void CJX_Menu::DeleteSubMenus() {
  for (CJX_Menu* sub : m_SubMenus) {
    sub->Detach();  // the parent's handle owned the sub-menu's and destroyed it
    delete sub;
  }
  m_SubMenus.clear();
}

int CJX_Menu::GetMenuString(UINT nPosOrId, std::string& text, UINT nFlags) const {
  const CJX_MenuItem* item = RecordOf(nPosOrId, nFlags);
  if (!item) return 0;
  text = item->GetText();
  return static_cast<int>(text.size());
}

int CJX_Menu::GetMenuString(UINT nPosOrId, char* buffer, int nSize, UINT nFlags) const {
  const CJX_MenuItem* item = RecordOf(nPosOrId, nFlags);
  if (!item || !buffer || nSize <= 0) return 0;
  std::snprintf(buffer, static_cast<size_t>(nSize), "%s", item->GetText().c_str());
  buffer[nSize - 1] = '\0';
  return static_cast<int>(std::strlen(buffer));
}

// ---------------------------------------------------------------- style

void CJX_Menu::SetTextColors(COLORREF text, COLORREF highlighted) {
  m_Style.crText = m_Style.crDefaultItem = text;
  m_Style.crSelText = m_Style.crSelDefaultItem = highlighted;
  ForSubMenus([&](CJX_Menu* s) { s->SetTextColors(text, highlighted); });
}

void CJX_Menu::SetDisabledColor(COLORREF colour) {
  m_Style.crGrey = colour;
  ForSubMenus([&](CJX_Menu* s) { s->SetDisabledColor(colour); });
}

void CJX_Menu::SetBackgroundColors(COLORREF background, COLORREF highlighted) {
  m_Style.crBkg = background;
  m_Style.crSelBkg = highlighted;
  if (m_dwStyleFlags & JXMS_BACKGROUND) SetMenuBackground(background);
  ForSubMenus([&](CJX_Menu* s) { s->SetBackgroundColors(background, highlighted); });
}

void CJX_Menu::SetTitleColors(COLORREF background, COLORREF text, COLORREF underline) {
  m_Style.crHead = background;
  m_Style.crHeadText = text;
  m_Style.crHeadUnderline = underline;
  ForSubMenus([&](CJX_Menu* s) { s->SetTitleColors(background, text, underline); });
}

void CJX_Menu::SetFont(const LOGFONT* pFont) {
  if (!pFont) return;
  m_Style.lfFont = *pFont;
  m_Style.lfFont.lfHeight = -m_Style.nTextHeight;
  m_Style.lfFontSelected = *pFont;
  m_Style.lfFontSelected.lfHeight = -m_Style.nSelTextHeight;
  m_Style.lfFontHeadline = *pFont;
  m_Style.lfFontHeadline.lfWeight = 700;
  m_Style.lfFontDefault = *pFont;
  m_Style.lfFontDefault.lfWeight = 700;
  UpdateAllItemMetrics();
  ForSubMenus([&](CJX_Menu* s) { s->SetFont(pFont); });
}

void CJX_Menu::SetFontHeights(int normal, int highlighted) {
  m_Style.nTextHeight = normal;
  m_Style.nSelTextHeight = highlighted;
  m_Style.lfFont.lfHeight = -normal;
  m_Style.lfFontSelected.lfHeight = -highlighted;
  UpdateAllItemMetrics();
  ForSubMenus([&](CJX_Menu* s) { s->SetFontHeights(normal, highlighted); });
}

void CJX_Menu::SetDefaultItemStyle(const LOGFONT* pFont, COLORREF text, COLORREF highlighted) {
  if (pFont) m_Style.lfFontDefault = *pFont;
  m_Style.crDefaultItem = text;
  m_Style.crSelDefaultItem = highlighted;
  ForSubMenus([&](CJX_Menu* s) { s->SetDefaultItemStyle(pFont, text, highlighted); });
}

bool CJX_Menu::ApplyStyle(const JX_MENU_PROPERTIES* s) {
  if (!s) return false;
  const DWORD g = s->dwOptions & 0xFF;
  if (g & JXMS_GROUP_COLORS) {
    SetTextColors(s->crText, s->crSelText);
    SetBackgroundColors(s->crBkg, s->crSelBkg);
  }
  if (g & JXMS_GROUP_DISABLED) SetDisabledColor(s->crGrey);
  if (g & JXMS_GROUP_FONT) SetFont(&s->lfFont);
  if (g & JXMS_GROUP_HEIGHTS) SetFontHeights(s->nTextHeight, s->nSelTextHeight);
  if (g & JXMS_GROUP_TITLE) SetTitleColors(s->crHead, s->crHeadText, s->crHeadUnderline);
  if (g & JXMS_GROUP_DEFAULT) SetDefaultItemStyle(&s->lfFontDefault, s->crDefaultItem, s->crSelDefaultItem);
  return true;
}

HBRUSH CJX_Menu::SetMenuBackground(COLORREF) { return nullptr; }

// ---------------------------------------------------------------- older names

bool CJX_Menu::Init(const char*, DWORD dwFlags, const std::vector<CJX_DIB*>* pImages) {
  CreateFromResource(0, dwFlags, pImages);
  if (!m_hMenu) CreatePopup();
  return m_hMenu != nullptr;
}

BOOL CJX_Menu::AppendItem(UINT nFlags, UINT nID, const char* pszText) {
  if (nFlags & MF_SEPARATOR) return AppendMenu(nFlags, nID, "", 0);
  return AppendMenu(nFlags, nID, pszText, 0);
}

void CJX_Menu::ApplyTemplate(const CJXMenuTemplate* pTemplate) {
  if (!pTemplate) return;
  m_dwStyleFlags = pTemplate->dwFlags;
  ApplyStyle(pTemplate);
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

// ---------------------------------------------------------------- measuring

// An item is measured in every font it may be drawn in: a title in the title
// font, any other item in the normal and in the highlighted font (which may be
// larger), so that no state of it draws wider than the shared width.
void CJX_Menu::UpdateItemMetrics(CJX_MenuItem* item) {
  if (!item) return;
  HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  if (!dc) return;
  SetBkMode(dc, TRANSPARENT);
  char text[600];
  std::snprintf(text, sizeof text, "     %s  >", item->GetText().c_str());
  const LOGFONT* fonts[2] = {&m_Style.lfFont, &m_Style.lfFontSelected};
  if (item->IsTitle()) fonts[0] = fonts[1] = &m_Style.lfFontHeadline;
  for (const LOGFONT* lf : fonts) {
    HFONT font = CreateFontIndirect(lf);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE extent{0, 0};
    GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &extent);
    if (extent.cx + 3 > m_Style.nItemWidth) {
      m_Style.nItemWidth = extent.cx + 3;
      m_Style.nItemHeight = extent.cy + 2;
      m_pWidest = item;
    }
    SelectObject(dc, old);
    DeleteObject(font);
  }
  DeleteDC(dc);
}

// After a font change: in the new font another item may be the widest.
void CJX_Menu::UpdateAllItemMetrics() {
  for (CJX_MenuItem* item : m_Items) UpdateItemMetrics(item);
}

void CJX_Menu::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  if (!mis) return;
  if (!BitmapMode()) {
    mis->itemHeight = mis->itemID != 0 ? static_cast<UINT>(m_Style.nItemHeight) : JXM_SEPARATOR_HEIGHT;
    mis->itemWidth = static_cast<UINT>(m_Style.nItemWidth);
    return;
  }
  const auto* item = reinterpret_cast<const CJX_MenuItem*>(mis->itemData);
  if (!item) return;
  const SIZE size = item->GetBitmapSize();
  if (size.cy != -1) mis->itemHeight = static_cast<UINT>(std::abs(size.cy));
  if (size.cx != -1) mis->itemWidth = static_cast<UINT>(size.cx);
}

CJX_Menu* FindMenuOfItem(HMENU hMenu, UINT nId) {
  const int n = ::GetMenuItemCount(hMenu);
  for (int pos = 0; pos < n; ++pos) {
    if (HMENU sub = ::GetSubMenu(hMenu, pos)) {
      if (reinterpret_cast<UINT_PTR>(sub) == nId) return CJX_Menu::FromHandlePermanent(hMenu);
      if (CJX_Menu* found = FindMenuOfItem(sub, nId)) return found;
    } else if (::GetMenuItemID(hMenu, pos) == nId) {
      return CJX_Menu::FromHandlePermanent(hMenu);
    }
  }
  return nullptr;
}

void MeasureOwnerDrawItem(HWND hwnd, MEASUREITEMSTRUCT* mis) {
  if (!mis) return;
  if (mis->CtlType == ODT_MENU) {
    HMENU start = JxTrackedMenu(hwnd);
    if (!start) return;  // windows of this program carry no menu bars
    if (CJX_Menu* menu = FindMenuOfItem(start, mis->itemID)) menu->MeasureItem(mis);
    return;
  }
  // Any other control: reflected to the descendant with the control id, in all generations.
  struct Search {
    UINT id;
    HWND found;
  } search{mis->CtlID, nullptr};
  EnumChildWindows(
      hwnd,
      [](HWND child, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        if (static_cast<UINT>(GetDlgCtrlID(child)) != s->id) return TRUE;
        s->found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  if (!search.found) return;
  LRESULT result = 0;
  if (CWnd* child = CWnd::FromHandlePermanent(search.found))
    child->OnChildNotify(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(mis), &result);
}

// ---------------------------------------------------------------- drawing

bool CJX_Menu::IsDefaultItem(const DRAWITEMSTRUCT* dis, const CJX_MenuItem*) const {
  const HMENU menu = reinterpret_cast<HMENU>(dis->hwndItem);
  const UINT state = ::GetMenuState(menu ? menu : m_hMenu, dis->itemID, MF_BYCOMMAND);
  return state != static_cast<UINT>(-1) && (state & MF_DEFAULT);
}

void CJX_Menu::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (!dis || !dis->hDC) return;
  auto* item = reinterpret_cast<CJX_MenuItem*>(dis->itemData);
  if (!item) return;
  HDC dc = dis->hDC;
  if (item->IsTitle()) DrawTitle(dc, dis, item);
  else if (dis->itemID != 0) DrawNormal(dc, dis, item);
  else DrawSeparator(dc, dis);
  CJX_Sender sender(this, static_cast<int>(reinterpret_cast<INT_PTR>(m_hMenu)));
  FireItemDrawn(&sender, dc, dis, item);
}

void CJX_Menu::DrawSeparator(HDC dc, const DRAWITEMSTRUCT* dis) {
  const RECT& r = dis->rcItem;
  Fill(dc, r, m_Style.crBkg);
  const int mid = r.top + (r.bottom - r.top) / 2;
  if (m_dwStyleFlags & JXMS_3DSEPARATOR) {
    Line(dc, 4, r.right - 4, mid, RGB(0x80, 0x80, 0x80));
    Line(dc, 4, r.right - 4, mid + 1, RGB(0xFF, 0xFF, 0xFF));
  } else {
    Line(dc, r.left + 5, r.right - 5, mid, m_Style.crText);
  }
}

void CJX_Menu::DrawTitle(HDC dc, const DRAWITEMSTRUCT* dis, const CJX_MenuItem* item) {
  SetBkMode(dc, TRANSPARENT);
  Fill(dc, dis->rcItem, m_Style.crHead);
  COLORREF old = SetTextColor(dc, m_Style.crHeadText);
  DrawItemText(dc, dis, item, false);
  SetTextColor(dc, old);
  if (item->GetType() & JXMI_TYPE_TITLE_UNDERLINED)
    Line(dc, 5, dis->rcItem.right - 5, dis->rcItem.bottom - 2, m_Style.crHeadUnderline);
}

void CJX_Menu::DrawNormal(HDC dc, const DRAWITEMSTRUCT* dis, const CJX_MenuItem* item) {
  SetBkMode(dc, TRANSPARENT);
  const bool isDefault = IsDefaultItem(dis, item);
  const COLORREF text = isDefault ? m_Style.crDefaultItem : m_Style.crText;
  if (dis->itemAction & ODA_DRAWENTIRE) {
    Fill(dc, dis->rcItem, m_Style.crBkg);
    COLORREF old = SetTextColor(dc, text);
    DrawItemText(dc, dis, item, false);
    SetTextColor(dc, old);
  }
  if (dis->itemState & ODS_SELECTED) {
    if (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
      SetBkColor(dc, m_Style.crSelBkg);
      Fill(dc, dis->rcItem, m_Style.crSelBkg);
      COLORREF old = SetTextColor(dc, isDefault ? m_Style.crSelDefaultItem : m_Style.crSelText);
      DrawItemText(dc, dis, item, true);
      SetTextColor(dc, old);
    }
    return;
  }
  if (dis->itemAction & ODA_SELECT) {
    Fill(dc, dis->rcItem, m_Style.crBkg);
    COLORREF old = SetTextColor(dc, text);
    DrawItemText(dc, dis, item, false);
    SetTextColor(dc, old);
  }
}

void CJX_Menu::DrawItemText(HDC dc, const DRAWITEMSTRUCT* dis, const CJX_MenuItem* item, bool highlighted) {
  RECT r = dis->rcItem;
  const UINT state = dis->itemState;
  // A grayed item is a disabled one as well.
  const bool disabled = (state & (ODS_DISABLED | ODS_GRAYED)) != 0;
  SetBkMode(dc, TRANSPARENT);
  const LOGFONT* lf = &m_Style.lfFont;
  if (item->IsTitle()) lf = &m_Style.lfFontHeadline;
  else if (IsDefaultItem(dis, item)) lf = &m_Style.lfFontDefault;
  else if (highlighted && !disabled) lf = &m_Style.lfFontSelected;
  HFONT font = CreateFontIndirect(lf);
  HGDIOBJ oldFont = SelectObject(dc, font);

  // The label stands five blanks in, where the check mark goes; the blanks
  // are room, not text.
  std::string text = item->GetText() + ((state & ODS_FOCUS) ? "\t>>" : "");
  SIZE lead{};
  GetTextExtentPoint32(dc, "     ", 5, &lead);

  if (state & ODS_CHECKED) {
    COLORREF c = (state & ODS_SELECTED) ? m_Style.crSelText : m_Style.crText;
    if (disabled) c = m_Style.crGrey;
    if (item->GetType() & JXMI_TYPE_TITLE) c = m_Style.crHeadText;
    const int mid = r.top + (r.bottom - r.top) / 2;
    const int tops[7] = {mid - 1, mid, mid + 1, mid, mid - 1, mid - 2, mid - 3};
    for (int i = 0; i < 7; ++i) Fill(dc, RECT{r.left + 4 + i, tops[i], r.left + 5 + i, tops[i] + 3}, c);
  }
  if (!item->IsTitle() && disabled) SetTextColor(dc, m_Style.crGrey);

  const size_t tab = text.find('\t');
  if (tab != std::string::npos) {
    text += "  ";
    std::string shortcut = text.substr(tab + 1);
    DrawText(dc, shortcut.c_str(), -1, &r, DT_RIGHT | DT_VCENTER | DT_NOPREFIX);
    text.resize(tab);
  }
  int textLeft = r.left + 3;
  if (BitmapMode()) {
    const CJX_DIB* bitmap = item->GetBitmap();
    const int w = bitmap ? bitmap->GetWidth() : 0;
    if (bitmap) {
      const int x = r.left + (r.right - r.left - w) / 2;
      CDC* target = CDC::FromHandle(dc);
      if (state & ODS_SELECTED) {
        // The picture inverted against what the item shows.
        const int rw = r.right - r.left, rh = r.bottom - r.top;
        HDC mem = CreateCompatibleDC(dc);
        HBITMAP layer = CreateCompatibleBitmap(dc, rw, rh);
        HGDIOBJ oldLayer = SelectObject(mem, layer);
        BitBlt(mem, 0, 0, rw, rh, dc, r.left, r.top, SRCCOPY);
        bitmap->Draw(CDC::FromHandle(mem), x - r.left, 0);
        if (w <= rw) BitBlt(dc, r.left, r.top, rw, rh, mem, 0, 0, SRCINVERT);
        SelectObject(mem, oldLayer);
        DeleteObject(layer);
        DeleteDC(mem);
      } else {
        bitmap->Draw(target, x, r.top);
      }
    }
    textLeft = r.left + w + 3;
  }
  RECT main{textLeft + lead.cx, r.top, r.right, r.bottom};
  DrawText(dc, text.c_str(), -1, &main, DT_VCENTER);
  SelectObject(dc, oldFont);
  DeleteObject(font);
}
