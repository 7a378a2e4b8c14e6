// CJX_Menu: the skinned popup menu. Its items are owner-drawn with the
// skin's colours, fonts and optional pictures: normal items, title items
// (optionally underlined), separators, check marks and right-aligned
// shortcuts. All items share one width and height, set by the widest text.
// The owner window's WM_MEASUREITEM and WM_DRAWITEM reach MeasureItem and
// DrawItem; TrackPopup uses a hidden owner of its own that does this.
#pragma once

#include "gui/controls/menu/CJX_MenuItem.h"
#include "gui/controls/menu/CJX_MenuListener.h"
#include "gui/dialogs/base/CJXGUIAllocer.h"
#include "gui/dialogs/templates/CJXMenuTemplate.h"
#include "platform/mfc/Menu.h"

#include <memory>
#include <string>
#include <vector>

class CWnd;

// The skin's style record of menus: the menu template's fields, in the same order.
using JX_MENU_PROPERTIES = CJXMenuTemplate;

// Style flags.
constexpr DWORD JXMS_OWNERDRAW = 0x01;
constexpr DWORD JXMS_3DSEPARATOR = 0x08;
constexpr DWORD JXMS_BACKGROUND = 0x10;
constexpr DWORD JXMS_BITMAPS = 0x20;

// Groups of the style record that ApplyStyle applies.
constexpr DWORD JXMS_GROUP_COLORS = 0x01;
constexpr DWORD JXMS_GROUP_DISABLED = 0x02;
constexpr DWORD JXMS_GROUP_FONT = 0x04;
constexpr DWORD JXMS_GROUP_HEIGHTS = 0x08;
constexpr DWORD JXMS_GROUP_TITLE = 0x10;
constexpr DWORD JXMS_GROUP_DEFAULT = 0x20;
constexpr DWORD JXMS_GROUP_ALL = 0x3F;

constexpr UINT JXM_SEPARATOR_HEIGHT = 10;

class CJX_Menu : public CJXGUIAllocer<CMenu, 26>, public CJX_MenuListenerAccu {
 public:
  static constexpr DWORD kFlagItemImages = JXMS_BITMAPS;

  // An empty popup menu with the given style flags, a copy of the source's
  // items when one is given.
  explicit CJX_Menu(HMENU hSource = nullptr, DWORD dwStyleFlags = JXMS_OWNERDRAW);
  // The older form: with create set, starts with an empty popup menu.
  CJX_Menu(const char* pszResource, int nCreate);
  ~CJX_Menu() override;

  // ---- content
  BOOL CreatePopup();
  // Menu resources are not kept by this program: a non-zero id leaves the
  // menu as it is; the style and the bitmaps are taken.
  void CreateFromResource(UINT nResourceId, DWORD dwStyleFlags, const std::vector<CJX_DIB*>* pBitmaps);
  void CopyFromMenu(HMENU hSource, DWORD dwStyleFlags);
  void BuildFromHandle(HMENU hSource);
  BOOL AppendMenu(UINT nFlags, UINT_PTR nID, const char* pszText, UINT nType);
  BOOL AppendText(UINT nID, const std::string& text, UINT nFlags);
  void InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nID, const char* pszText);
  BOOL AppendSubMenu(HMENU hSource, const char* pszText, UINT nType);
  int ModifyMenu(UINT nPosOrId, UINT nFlags, UINT nNewId, const char* pszText);
  void RemoveAll();
  void DeleteSubMenus();
  int GetMenuString(UINT nPosOrId, std::string& text, UINT nFlags) const;
  int GetMenuString(UINT nPosOrId, char* buffer, int nSize, UINT nFlags) const;

  // ---- colours, fonts and style (each also goes to every sub-menu)
  void SetTextColors(COLORREF text, COLORREF highlighted);
  void SetDisabledColor(COLORREF colour);
  void SetBackgroundColors(COLORREF background, COLORREF highlighted);
  void SetTitleColors(COLORREF background, COLORREF text, COLORREF underline);
  void SetFont(const LOGFONT* pFont);
  void SetFontHeights(int normal, int highlighted);
  void SetDefaultItemStyle(const LOGFONT* pFont, COLORREF text, COLORREF highlighted);
  bool ApplyStyle(const JX_MENU_PROPERTIES* pStyle);
  // The platform keeps no menu background of its own: nothing happens, null.
  HBRUSH SetMenuBackground(COLORREF colour);

  // ---- the older names the combo box uses
  bool Init(const char* pszResource, DWORD dwFlags, const std::vector<CJX_DIB*>* pImages = nullptr);
  BOOL AppendItem(UINT nFlags, UINT nID, const char* pszText);
  BOOL AppendSubmenu(HMENU hSource, const char* pszText) { return AppendSubMenu(hSource, pszText, 0); }
  void RemoveAllItems() { RemoveAll(); }
  void SetDisabledTextColor(COLORREF colour) { SetDisabledColor(colour); }
  // The template's style flags and the groups its options name.
  void ApplyTemplate(const CJXMenuTemplate* pTemplate);
  // The chosen command (0 when cancelled). Without TPM_RETURNCMD in the
  // flags the owner also gets WM_COMMAND with it.
  UINT TrackPopup(UINT nFlags, int x, int y, CWnd* pOwner);

  DWORD GetFlags() const { return m_dwStyleFlags; }
  const std::vector<CJX_DIB*>& GetImages() const { return m_Bitmaps; }
  const JX_MENU_PROPERTIES& GetStyle() const { return m_Style; }
  int GetItemWidth() const { return m_Style.nItemWidth; }
  int GetItemHeight() const { return m_Style.nItemHeight; }
  const CJX_MenuItem* GetWidestItem() const { return m_pWidest; }
  const std::vector<CJX_Menu*>& GetSubMenus() const { return m_SubMenus; }
  COLORREF GetTextColor(bool selected) const { return selected ? m_Style.crSelText : m_Style.crText; }
  COLORREF GetDisabledTextColor() const { return m_Style.crGrey; }
  COLORREF GetBackgroundColor(bool selected) const { return selected ? m_Style.crSelBkg : m_Style.crBkg; }
  const LOGFONT& GetLogFont() const { return m_Style.lfFont; }

  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

  // The menu object made for a handle, or null.
  static CJX_Menu* FromHandlePermanent(HMENU hMenu);

 private:
  class Host;
  bool OwnerDrawn() const { return (m_dwStyleFlags & JXMS_OWNERDRAW) != 0; }
  bool BitmapMode() const { return (m_dwStyleFlags & JXMS_BITMAPS) != 0; }
  CJX_MenuItem* NewItem(const char* text, UINT type);
  void GiveBitmap(CJX_MenuItem* item);
  void UpdateItemMetrics(CJX_MenuItem* item);
  void UpdateAllItemMetrics();
  CJX_MenuItem* RecordOf(UINT nPosOrId, UINT nFlags) const;
  bool IsDefaultItem(const DRAWITEMSTRUCT* dis, const CJX_MenuItem* item) const;
  void DrawSeparator(HDC dc, const DRAWITEMSTRUCT* dis);
  void DrawTitle(HDC dc, const DRAWITEMSTRUCT* dis, const CJX_MenuItem* item);
  void DrawNormal(HDC dc, const DRAWITEMSTRUCT* dis, const CJX_MenuItem* item);
  void DrawItemText(HDC dc, const DRAWITEMSTRUCT* dis, const CJX_MenuItem* item, bool highlighted);
  void ClearBitmaps();
  template <class F> void ForSubMenus(F f);
  void Register();

  DWORD m_dwStyleFlags = JXMS_OWNERDRAW;
  std::vector<CJX_MenuItem*> m_Items;
  std::vector<CJX_Menu*> m_SubMenus;
  CJX_MenuItem* m_pWidest = nullptr;
  JX_MENU_PROPERTIES m_Style;
  HBRUSH m_hBackgroundBrush = nullptr;
  std::vector<CJX_DIB*> m_Bitmaps;
  HMENU m_hRegistered = nullptr;
  std::unique_ptr<Host> m_pHost;
};

// Finds the menu object holding the item (a command id, or a sub-menu's handle).
CJX_Menu* FindMenuOfItem(HMENU hMenu, UINT nId);
// The WM_MEASUREITEM handling of skinned dialogs: a menu item goes to the menu
// that holds it (the tracked menu, else the window's menu bar), any other
// control type to the descendant window with the control id.
void MeasureOwnerDrawItem(HWND hwnd, MEASUREITEMSTRUCT* mis);
