/*
 * Builds an owner-drawn popup menu, from a resource or item by item, and answers the owner
 * window's messages for it. A sub-menu is another TW_Menu owned by its parent, and OnOwnerMessage
 * on the root finds the one concerned. Texts are measured as they are added, giving one item width
 * and height per menu. Item data points to strings and titles the object owns, so these must live
 * as long as the menu is in use. m_TextCache maps a command id or popup handle to its latest text,
 * where OnMenuChar looks for mnemonics.
 */
#include "gui/legacy/menu/TW_Menu.h"

#include "gui/legacy/SkinTables.h"
#include "gui/legacy/menu/LegacyMenuServices.h"
#include "gui/legacy/menu/MenuCommandFilter.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/win/StringTable.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

constexpr int kSeparatorHeight = 10;
constexpr int kLabelIndent = 15;
constexpr int kPopupArrowSpace = 10;
constexpr int kShortcutMargin = 5;
// The room every item keeps at its right: a submenu's arrow column and the
// margin after it, in a menu with submenus as in one without, so that a
// submenu's texts keep the margin its parent's texts keep.
constexpr int kRightRoom = kPopupArrowSpace + kShortcutMargin;
constexpr COLORREF kSeparatorDark = 0x808080;
constexpr COLORREF kSeparatorLight = 0xC0C0C0;

// Label and shortcut of a menu text, split at its first tab.
void SplitAtTab(const std::string& text, std::string& label, std::string& shortcut) {
  // "Open\tCtrl+O" gives "Open" and "Ctrl+O". Without a tab, substr up to npos takes the whole
  // text as label and the shortcut is empty.
  size_t tab = text.find('\t');
  label = text.substr(0, tab);
  shortcut = tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

SIZE Extent(HDC dc, const std::string& text) {
  SIZE s{0, 0};
  // The extent counts the ampersand of a mnemonic, which DrawText does not draw, so such a label
  // measures a little wider than it appears.
  if (!text.empty()) GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &s);
  return s;
}

void FillColour(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH b = CreateSolidBrush(colour);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

void HLine(HDC dc, int x0, int x1, int y, COLORREF colour) {
  RECT r{x0, y, x1, y + 1};
  FillColour(dc, r, colour);
}

// The item key the owner hears for a position: a popup's handle, else the
// command id.
UINT ItemKey(HMENU menu, int pos) {
  // GetMenuItemID gives -1 for a popup, so its handle serves as the key, cut to the 32 bits of an
  // itemID. InsertSubMenu and DrawItem cut it the same way, and the keys have to agree.
  if (HMENU sub = GetSubMenu(menu, pos)) return static_cast<UINT>(reinterpret_cast<uintptr_t>(sub));
  return GetMenuItemID(menu, pos);
}

// A DC with a font of the record selected for as long as it lives.
class FontDC {
 public:
  explicit FontDC(const LOGFONT& lf) : m_dc(GetDC(nullptr)), m_font(CreateFontIndirect(&lf)) {
    m_old = SelectObject(m_dc, m_font);
  }
  ~FontDC() {
    // The old font goes back first, because GDI does not delete a font that is still selected into
    // a DC.
    SelectObject(m_dc, m_old);
    DeleteObject(m_font);
    ReleaseDC(nullptr, m_dc);
  }
  // A copy would delete the font and release the DC a second time.
  FontDC(const FontDC&) = delete;
  FontDC& operator=(const FontDC&) = delete;
  HDC dc() const { return m_dc; }

 private:
  HDC m_dc;
  HFONT m_font;
  HGDIOBJ m_old;
};

}  // namespace

TW_Menu::TW_Menu() {
  CreatePopupMenu();
  SetDefaultFont();
}

TW_Menu::~TW_Menu() {
  // Sub-menus first: their handles are popups of this one.
  m_SubMenus.clear();
  m_Titles.clear();
  m_ItemTexts.clear();
  m_TextCache.clear();
  m_ItemRects.clear();
  // Sub-menus share the root's resource handle with m_bOwnsResource false, so it is destroyed
  // once. LoadMenu's menu belongs to no window and has to be destroyed by hand.
  if (m_hResource && m_bOwnsResource) ::DestroyMenu(m_hResource);
  DestroyMenu();
}

void TW_Menu::SetDefaultFont() {
  LOGFONT lf{};
  // A negative height asks for the character height in pixels, without the font's internal
  // leading.
  lf.lfHeight = -11;
  lf.lfWeight = 400;
  lf.lfCharSet = 1;
  lf.lfOutPrecision = 1;
  lf.lfClipPrecision = 2;
  lf.lfQuality = GetFontQuality();
  lf.lfPitchAndFamily = 34;
  // The record starts zeroed and the last byte is not written, so a long face name is cut and
  // still terminated.
  std::strncpy(lf.lfFaceName, GetDisplayFontName(0), LF_FACESIZE - 1);
  m_lfNormal = lf;
  m_lfHighlight = lf;
}

void TW_Menu::LoadColors() {
  m_crText = GetSkinColor(11);
  m_crHighlightText = GetSkinColor(12);
  m_crBack = GetSkinColor(14);
  m_crHighlightBack = GetSkinColor(15);
}

// InsertSubMenu copies the colours at that moment; a later change here does not reach sub-menus
// already added.
void TW_Menu::SetColors(COLORREF background, COLORREF highlightedBackground) {
  m_crBack = background;
  m_crHighlightBack = highlightedBackground;
}

void TW_Menu::SetTextColors(COLORREF text, COLORREF highlightedText) {
  m_crText = text;
  m_crHighlightText = highlightedText;
}

void TW_Menu::SetLogFont(const LOGFONT& font) {
  m_lfNormal = font;
  m_lfHighlight = font;
  // The given font's own height is dropped in favour of the two sizes kept by SetFontSizes.
  m_lfNormal.lfHeight = -m_nNormalSize;
  m_lfHighlight.lfHeight = -m_nHighlightSize;
  MeasureAgain();
}

void TW_Menu::SetFontSizes(int normal, int highlighted) {
  m_nNormalSize = normal;
  m_nHighlightSize = highlighted;
  m_lfNormal.lfHeight = -normal;
  m_lfHighlight.lfHeight = -highlighted;
  MeasureAgain();
}

// An item is as wide as its widest label is drawn (one blank before it, from
// the label indent), in the normal and in the highlighted font, then the
// shortcut column, then the room for a submenu's arrow and the margin the
// shortcuts keep from the right edge: every label ends that room before the
// menu's frame.
void TW_Menu::Measure(const std::string& text) {
  std::string label, shortcut;
  SplitAtTab(text, label, shortcut);
  const std::string shown = " " + label;
  for (const LOGFONT* lf : {&m_lfNormal, &m_lfHighlight}) {
    FontDC font(*lf);
    const SIZE s = Extent(font.dc(), shown);
    // m_nLabelWidth includes the indent. A label 80 wide makes 95, a shortcut 40 wide makes a
    // column of 50, and the item becomes 95 + 50 + 15 = 160. The item height follows whichever
    // label is widest.
    if (kLabelIndent + s.cx > m_nLabelWidth) {
      m_nLabelWidth = kLabelIndent + s.cx;
      m_strWidestLabel = shown;
      m_strWidestText = text;
      m_nItemHeight = s.cy + 2;
    }
    const SIZE sc = Extent(font.dc(), shortcut);
    if (!shortcut.empty() && sc.cx + 10 > m_nShortcutWidth) {
      m_nShortcutWidth = sc.cx + 10;
      m_strWidestShortcut = shortcut;
    }
  }
  m_nItemWidth = std::max(m_nItemWidth, m_nLabelWidth + m_nShortcutWidth + kRightRoom);
}

// After a font change every text is measured again: another label may be the
// widest in the new font.
void TW_Menu::MeasureAgain() {
  // The maxima in Measure can only grow, so they go back to their starting values before a smaller
  // font can take effect. Sub-menus are not measured here; they have sizes of their own.
  m_strWidestText.clear();
  m_strWidestLabel.clear();
  m_strWidestShortcut.clear();
  m_nShortcutWidth = 0;
  m_nLabelWidth = 0;
  m_nItemWidth = 5;
  m_nItemHeight = 10;
  for (const auto& text : m_ItemTexts) Measure(*text);
  for (const auto& title : m_Titles) Measure(title->text);
}

bool TW_Menu::LastIsSeparator() const {
  int n = GetMenuItemCount();
  return n > 0 && (GetMenuState(static_cast<UINT>(n - 1), MF_BYPOSITION) & MF_SEPARATOR);
}

void TW_Menu::CollapseSeparators() {
  auto separator = [this](int pos) { return (GetMenuState(static_cast<UINT>(pos), MF_BYPOSITION) & MF_SEPARATOR) != 0; };
  // Running from the end keeps the positions still to be visited valid after a removal. Separator,
  // A, separator, separator, B, separator becomes A, separator, B: the last one goes, then the
  // second of the pair, then the first.
  for (int pos = GetMenuItemCount() - 1; pos >= 0; --pos) {
    if (pos >= GetMenuItemCount() || !separator(pos)) continue;
    if (pos == 0 || pos == GetMenuItemCount() - 1 || separator(pos - 1)) RemoveMenu(static_cast<UINT>(pos), MF_BYPOSITION);
  }
}

void TW_Menu::TrimSeparators(bool trailing) {
  // One separator per end is enough after a filtered build, which does not append one directly
  // after another. The count is read again below, as this removal may have emptied the menu.
  if (trailing && LastIsSeparator()) RemoveMenu(static_cast<UINT>(GetMenuItemCount() - 1), MF_BYPOSITION);
  if (GetMenuItemCount() > 0 && (GetMenuState(0, MF_BYPOSITION) & MF_SEPARATOR)) RemoveMenu(0, MF_BYPOSITION);
}

BOOL TW_Menu::AppendTextItem(UINT command, const char* text, UINT flags) {
  // An empty text means a separator with id 0. MeasureItem and DrawItem recognise separators by
  // that id, so no command may use 0.
  if (!text || !*text) return AppendMenu(MF_OWNERDRAW | MF_SEPARATOR, 0, nullptr);
  Measure(text);
  // The text travels as the item's data, an owned copy.
  m_ItemTexts.push_back(std::make_unique<std::string>(text));
  m_TextCache[command] = text;
  // The menu keeps the raw pointer. Each string sits in its own allocation, so its address holds
  // when m_ItemTexts grows.
  return AppendMenu(flags | MF_OWNERDRAW, command, reinterpret_cast<LPCSTR>(m_ItemTexts.back().get()));
}

BOOL TW_Menu::InsertItem(UINT position, UINT flags, UINT command, const char* text) {
  size_t length = text ? std::strlen(text) : 0;
  // Text of 1 to 255 characters on an owner-drawn command is measured, cached and kept as an owned
  // copy.
  if ((flags & MF_OWNERDRAW) && !(flags & MF_SEPARATOR) && length >= 1 && length <= 255) {
    m_ItemTexts.push_back(std::make_unique<std::string>(text));
    Measure(text);
    m_TextCache[command] = text;
    return InsertMenu(position, flags, command, reinterpret_cast<LPCSTR>(m_ItemTexts.back().get()));
  }
  // An owner-drawn item gets null data here, since ItemText would read any other pointer as a
  // std::string.
  return InsertMenu(position, flags, command, (flags & MF_OWNERDRAW) ? nullptr : text);
}

BOOL TW_Menu::InsertSubMenu(UINT position, UINT flags, TW_Menu* sub, const char* text) {
  // After this test the sub-menu belongs to this menu, whatever InsertMenu returns; on this early
  // FALSE it stays with the caller.
  if (!sub || !(flags & MF_POPUP)) return FALSE;
  m_SubMenus.emplace_back(sub);
  sub->m_nMenuId = m_nMenuId;
  sub->m_nBuildFlags = m_nBuildFlags;
  sub->m_hResource = m_hResource;
  sub->m_bOwnsResource = false;
  sub->SetFontSizes(11, 11);
  sub->m_crText = m_crText;
  sub->m_crHighlightText = m_crHighlightText;
  sub->m_crBack = m_crBack;
  sub->m_crHighlightBack = m_crHighlightBack;
  m_bHasPopups = true;
  auto title = std::make_unique<SubMenuTitle>();
  // A title longer than the buffer is cut; the terminator is set by hand because strncpy leaves it
  // out in that case.
  std::strncpy(title->text, text ? text : "", sizeof title->text - 1);
  title->text[sizeof title->text - 1] = '\0';
  Measure(title->text);
  m_TextCache[static_cast<UINT>(reinterpret_cast<uintptr_t>(sub->m_hMenu))] = title->text;
  m_Titles.push_back(std::move(title));
  // A popup's item data is a SubMenuTitle, where a command's is a std::string. DrawItem must know
  // which kind it has before it calls ItemText.
  return InsertMenu(position, flags | MF_OWNERDRAW, reinterpret_cast<UINT_PTR>(sub->m_hMenu),
                    reinterpret_cast<LPCSTR>(m_Titles.back().get()));
}

void TW_Menu::AppendPopup(TW_Menu* sub, const char* title) {
  // Position 0xFFFFFFFF by position means the end of the menu.
  InsertSubMenu(0xFFFFFFFFu, MF_POPUP | MF_BYPOSITION, sub, title);
}

bool TW_Menu::FillFrom(HMENU source, int depth, bool filtered) {
  bool gotCommand = false;
  int n = ::GetMenuItemCount(source);
  for (int i = 0; i < n; ++i) {
    char buffer[256] = {};
    ::GetMenuString(source, static_cast<UINT>(i), buffer, sizeof buffer, MF_BYPOSITION);
    UINT state = ::GetMenuState(source, static_cast<UINT>(i), MF_BYPOSITION);
    if (HMENU popup = ::GetSubMenu(source, i)) {
      // With the root at depth 1, popups found at depths 1 and 2 are built and those at depth 3
      // are left out.
      if (depth >= 3) continue;  // three levels at most
      auto child = std::make_unique<TW_Menu>();
      child->m_nMenuId = m_nMenuId;
      child->m_nBuildFlags = m_nBuildFlags;
      child->m_hResource = m_hResource;
      child->m_bOwnsResource = false;
      // Set before the recursion, because the child hands its own colours on to the popups it
      // creates.
      child->m_crText = m_crText;
      child->m_crHighlightText = m_crHighlightText;
      child->m_crBack = m_crBack;
      child->m_crHighlightBack = m_crHighlightBack;
      // False means the popup received no command directly; popups nested in it do not count. The
      // child is then destroyed with its unique_ptr and leaves no entry.
      if (!child->FillFrom(popup, depth + 1, filtered)) continue;
      if (filtered) child->TrimSeparators(true);
      AppendPopup(child.release(), buffer);
      continue;
    }
    if (state & MF_SEPARATOR) {
      if (!filtered || !LastIsSeparator()) AppendTextItem(0, "", 0);
      continue;
    }
    UINT id = ::GetMenuItemID(source, i);
    if (filtered && !IsMenuCommandAvailable(id)) continue;
    std::string text = buffer;
    if (filtered) ApplyMenuTextShortcuts(text, id);
    // Of the source's state, the greyed, disabled and checked bits are carried over.
    AppendTextItem(id, text.c_str(), state & (MF_GRAYED | MF_DISABLED | MF_CHECKED));
    gotCommand = true;
  }
  return gotCommand;
}

// Both builders start alike: flags, font and the menu's first popup, loaded
// once. Null with *done set means there is nothing to build.
HMENU TW_Menu::BeginBuild(UINT menuId, UINT flags, bool* done) {
  m_nBuildFlags = flags ? flags : TWM_DEFAULTFLAGS;
  // Replaces any font set earlier, so SetLogFont and SetFontSizes take effect when called after
  // the build.
  SetDefaultFont();
  m_nMenuId = menuId;
  *done = (m_nBuildFlags & TWM_NOBUILD) != 0;
  if (*done) return nullptr;
  if (!m_hResource) {
    m_hResource = LoadMenu(nullptr, MAKEINTRESOURCE(menuId));
    m_bOwnsResource = true;
  }
  // The loaded resource is a menu bar; its first popup holds the items to show.
  return m_hResource ? ::GetSubMenu(m_hResource, 0) : nullptr;
}

BOOL TW_Menu::BuildFromResource(UINT menuId, UINT /*reserved*/, UINT flags) {
  bool done = false;
  HMENU first = BeginBuild(menuId, flags, &done);
  if (done) return TRUE;
  if (!first) return FALSE;
  // The result is not used: a menu whose commands are all filtered out still counts as built.
  FillFrom(first, 1, true);
  // Menus 422 and 5744 keep a separator at their end; a leading one is removed from these too.
  TrimSeparators(menuId != 422 && menuId != 5744);
  return TRUE;
}

BOOL TW_Menu::BuildFromResourceSimple(UINT menuId, UINT /*reserved*/, UINT flags) {
  bool done = false;
  HMENU first = BeginBuild(menuId, flags, &done);
  if (done) return TRUE;
  if (!first) return FALSE;
  // Top-level commands are filtered; a popup with an offered command is kept
  // whole, as the resource has it.
  int n = ::GetMenuItemCount(first);
  for (int i = 0; i < n; ++i) {
    char buffer[256] = {};
    ::GetMenuString(first, static_cast<UINT>(i), buffer, sizeof buffer, MF_BYPOSITION);
    UINT state = ::GetMenuState(first, static_cast<UINT>(i), MF_BYPOSITION);
    if (HMENU popup = ::GetSubMenu(first, i)) {
      if (!HasAvailableCommand(popup)) continue;
      auto child = std::make_unique<TW_Menu>();
      child->m_nMenuId = m_nMenuId;
      child->m_nBuildFlags = m_nBuildFlags;
      child->m_hResource = m_hResource;
      child->m_bOwnsResource = false;
      // Starts at depth 2, as the popup is already the second level, so one more level fits below
      // it.
      child->FillFrom(popup, 2, false);
      AppendPopup(child.release(), buffer);
    } else if (state & MF_SEPARATOR) {
      if (!LastIsSeparator()) AppendTextItem(0, "", 0);
    } else {
      UINT id = ::GetMenuItemID(first, i);
      if (!IsMenuCommandAvailable(id)) continue;
      std::string text = buffer;
      ApplyMenuTextShortcuts(text, id);
      AppendTextItem(id, text.c_str(), state & (MF_GRAYED | MF_DISABLED | MF_CHECKED));
    }
  }
  TrimSeparators(menuId != 422 && menuId != 5744);
  return TRUE;
}

// Changes the cached text alone: nothing is measured or redrawn. ItemText reads the cache for ids
// 52008 to 52010; for other commands the next DrawItem overwrites the entry with the text it
// finds.
void TW_Menu::SetItemText(UINT command, const char* text, UINT flags) {
  if ((flags & MF_BYPOSITION) || !text || !*text) return;
  m_TextCache[command] = text;
}

int TW_Menu::GetItemText(UINT command, char* buffer, int size, UINT flags) const {
  if ((flags & MF_BYPOSITION) || !buffer || size <= 0) return 0;
  auto it = m_TextCache.find(command);
  if (it == m_TextCache.end()) return 0;
  // One byte is kept for the terminator: with size 4, "Open" is returned as "Ope" and 3. When the
  // id is unknown the result is 0 and the buffer is left untouched.
  size_t n = std::min<size_t>(it->second.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, it->second.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

// Searches this menu and then its sub-menus in depth; null tells OnOwnerMessage that the menu
// belongs to someone else.
TW_Menu* TW_Menu::FindMenu(HMENU menu) {
  if (menu == m_hMenu) return this;
  for (auto& sub : m_SubMenus)
    if (TW_Menu* found = sub->FindMenu(menu)) return found;
  return nullptr;
}

bool TW_Menu::GetItemRect(UINT id, RECT* rect) const {
  // DrawItem records the rectangles, so an item not yet drawn gives false. Sub-menus keep their
  // own and are not searched.
  auto it = m_ItemRects.find(id);
  if (it == m_ItemRects.end()) return false;
  *rect = it->second;
  return true;
}

LRESULT TW_Menu::OnMenuChar(UINT ch, UINT flags, HMENU menu) {
  if (!(flags & MF_POPUP)) return 0;
  // Only the open popup's own items answer: a mnemonic of an item in one of
  // its closed sub-menus must not run the item at the same position here.
  TW_Menu* target = menu ? FindMenu(menu) : this;
  if (!target) return 0;
  // Folds case for ASCII alone; other characters must match exactly.
  auto lower = [](unsigned c) { return c < 128 ? static_cast<unsigned>(std::tolower(static_cast<int>(c))) : c; };
  int n = target->GetMenuItemCount();
  for (int pos = 0; pos < n; ++pos) {
    auto it = target->m_TextCache.find(ItemKey(target->m_hMenu, pos));
    if (it == target->m_TextCache.end()) continue;
    const std::string& s = it->second;
    // Stopping one short keeps s[i + 1] inside the text when it ends in an ampersand.
    for (size_t i = 0; i + 1 < s.size(); ++i) {
      if (s[i] != '&') continue;
      if (s[i + 1] == '&') {
        ++i;  // a literal ampersand
        continue;
      }
      // The high word 2 tells Windows to execute the item at the position in the low word: "&Open"
      // at position 3 answers 'o' with 0x20003. The first match wins.
      if (lower(static_cast<unsigned char>(s[i + 1])) == lower(ch)) return 0x20000 | pos;
      // The first single ampersand is the item's mnemonic; later ones are not tried.
      break;
    }
  }
  return 0;
}

void TW_Menu::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  mis->itemHeight = static_cast<UINT>(mis->itemID == 0 ? kSeparatorHeight : m_nItemHeight);
  mis->itemWidth = static_cast<UINT>(m_nItemWidth);
}

std::string TW_Menu::ItemText(UINT id, ULONG_PTR data, bool popup) {
  if (popup) return data ? reinterpret_cast<const SubMenuTitle*>(data)->text : "";
  // For these three ids the cache comes first, so a text given through SetItemText is the one
  // drawn.
  if (id >= 52008 && id <= 52010) {
    auto it = m_TextCache.find(id);
    if (it != m_TextCache.end()) return it->second;
  }
  // The recent-file entries show the names the recent list gave them, not the
  // resource's placeholder for its first entry.
  if (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + 16 && data) {
    std::string text = *reinterpret_cast<const std::string*>(data);
    ApplyMenuTextShortcuts(text, id);
    return text;
  }
  char buffer[256] = {};
  if (m_hResource) ::GetMenuString(m_hResource, id, buffer, sizeof buffer, MF_BYCOMMAND);
  // The resource is asked first, then this menu, and last the owned string behind the item data,
  // which serves items that were added by hand.
  if (!*buffer) ::GetMenuString(m_hMenu, id, buffer, sizeof buffer, MF_BYCOMMAND);
  std::string text = buffer;
  if (text.empty() && data) text = *reinterpret_cast<const std::string*>(data);
  ApplyMenuTextShortcuts(text, id);
  return text;
}

COLORREF TW_Menu::GetMenuStateColor(bool highlighted, bool disabled) const {
  // Disabled wins over highlighted, so a greyed item keeps its colour under the selection. A skin
  // without colour 13 falls back to 0x808080.
  if (disabled) {
    COLORREF c = GetSkinColor(13);
    return c == kSkinNoColor ? kSeparatorDark : c;
  }
  return highlighted ? m_crHighlightText : m_crText;
}

void TW_Menu::DrawCheckMark(HDC dc, int x, int y, COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  // Three strokes, one pixel lower each time, make the mark three pixels thick without a wider
  // pen.
  for (int i = 0; i < 3; ++i) {
    POINT p[3] = {{x + 3, y + 7 + i}, {x + 5, y + 9 + i}, {x + 10, y + 4 + i}};
    Polyline(dc, p, 3);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

void TW_Menu::DrawItemText(HDC dc, const RECT& r, const std::string& text, bool highlighted, UINT state) {
  HFONT font = CreateFontIndirect(highlighted ? &m_lfHighlight : &m_lfNormal);
  HGDIOBJ old = SelectObject(dc, font);
  std::string label, shortcut;
  // The added tab ends up behind the shortcut, where the next line takes it off again; a text
  // without a tab yields an empty shortcut either way.
  SplitAtTab(text + "\t", label, shortcut);
  if (!shortcut.empty() && shortcut.back() == '\t') shortcut.pop_back();
  bool disabled = (state & (ODS_GRAYED | ODS_DISABLED)) != 0;
  COLORREF colour = GetMenuStateColor(highlighted, disabled);
  if (state & ODS_CHECKED) DrawCheckMark(dc, r.left, r.top, colour);
  SetTextColor(dc, colour);
  RECT lr{r.left + kLabelIndent, r.top, r.right, r.bottom};
  std::string shown = " " + label;
  DrawText(dc, shown.c_str(), -1, &lr, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  if (!shortcut.empty()) {
    // Flush right in the shortcut column, clear of a submenu's arrow.
    const int right = r.right - kRightRoom;
    // Mirrors the sum in Measure: in an item 160 wide with a column of 50, the shortcut lies from
    // 95 to 145, just after the widest label.
    RECT sr{right - m_nShortcutWidth, r.top, right, r.bottom};
    DrawText(dc, shortcut.c_str(), -1, &sr, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
  }
  SelectObject(dc, old);
  DeleteObject(font);
}

void TW_Menu::DrawItem(LPDRAWITEMSTRUCT dis) {
  HDC dc = dis->hDC;
  const RECT& r = dis->rcItem;
  if (dis->itemID == 0) {
    FillColour(dc, r, m_crBack);
    int mid = (r.top + r.bottom) / 2;
    HLine(dc, r.left, r.right, mid, kSeparatorDark);
    HLine(dc, r.left, r.right, mid + 1, kSeparatorLight);
    return;
  }
  bool popup = false;
  // Settles how itemData is to be read before ItemText casts it.
  for (auto& sub : m_SubMenus)
    if (static_cast<UINT>(reinterpret_cast<uintptr_t>(sub->m_hMenu)) == dis->itemID) popup = true;
  std::string text = ItemText(dis->itemID, dis->itemData, popup);
  m_TextCache[dis->itemID] = text;
  m_ItemRects[dis->itemID] = r;
  SetBkMode(dc, TRANSPARENT);
  bool highlighted = (dis->itemState & ODS_SELECTED) != 0;
  // A full draw paints the normal look first; when the item is also selected, the next block
  // paints over it.
  if (dis->itemAction & ODA_DRAWENTIRE) {
    FillColour(dc, r, m_crBack);
    DrawItemText(dc, r, text, false, dis->itemState);
  }
  if (highlighted && (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
    FillColour(dc, r, m_crHighlightBack);
    DrawItemText(dc, r, text, true, dis->itemState);
    if ((m_nBuildFlags & TWM_STATUSPROMPT) && !popup) {
      std::string prompt;
      if (JxLoadString(dis->itemID, prompt)) {
        // In MFC prompt strings the part after the newline is the tooltip, so the status line gets
        // the part before it.
        size_t lf = prompt.find('\n');
        if (lf != std::string::npos) prompt.erase(lf);
        SetMenuStatusText(prompt.c_str());
      }
    }
    return;
  }
  // Selection has just left the item, so the normal look is put back.
  if ((dis->itemAction & ODA_SELECT) && !highlighted) {
    FillColour(dc, r, m_crBack);
    DrawItemText(dc, r, text, false, dis->itemState);
  }
}

bool TW_Menu::OnOwnerMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (msg) {
    case WM_MEASUREITEM: {
      auto* mis = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam);
      if (!mis || mis->CtlType != ODT_MENU) return false;
      // The menu that holds the item measures it.
      std::vector<TW_Menu*> menus{this};
      // WM_MEASUREITEM names no menu, so the tree is searched level by level for the item's key.
      // The index loop and the copied pointer stay valid while push_back enlarges the list.
      for (size_t k = 0; k < menus.size(); ++k) {
        TW_Menu* m = menus[k];
        int n = m->GetMenuItemCount();
        for (int pos = 0; pos < n; ++pos) {
          if (ItemKey(m->m_hMenu, pos) != mis->itemID) continue;
          m->MeasureItem(mis);
          if (result) *result = TRUE;
          return true;
        }
        for (auto& sub : m->m_SubMenus) menus.push_back(sub.get());
      }
      return false;
    }
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
      if (!dis || dis->CtlType != ODT_MENU) return false;
      // For menu items Windows passes the menu's handle in hwndItem.
      TW_Menu* m = FindMenu(reinterpret_cast<HMENU>(dis->hwndItem));
      if (!m) return false;
      m->DrawItem(dis);
      if (result) *result = TRUE;
      return true;
    }
    case WM_MENUCHAR: {
      HMENU menu = reinterpret_cast<HMENU>(lParam);
      // A menu outside this tree is left to the caller, with *result unchanged.
      if (!FindMenu(menu)) return false;
      if (result) *result = OnMenuChar(LOWORD(wParam), HIWORD(wParam), menu);
      return true;
    }
    default:
      return false;
  }
}
