// The program's owner-drawn popup menu: built from a menu resource without
// the commands the program does not offer, separators collapsed, each
// command's keyboard shortcuts after a tab; drawn in the skin's menu colours
// with a configurable font, the highlighted command's prompt in the status
// line. The owner window passes WM_MEASUREITEM, WM_DRAWITEM and WM_MENUCHAR
// on (OnOwnerMessage finds the sub-menu they are for).
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/mfc/Menu.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Build flags.
constexpr UINT TWM_NOBUILD = 0x1;
constexpr UINT TWM_STATUSPROMPT = 0x4;
constexpr UINT TWM_DEFAULTFLAGS = 0x6;

// The owned title of a popup item, its item data.
struct SubMenuTitle {
  char text[256];
};

class TW_Menu : public CMenu {
 public:
  TW_Menu();
  ~TW_Menu() override;

  BOOL BuildFromResource(UINT menuId, UINT reserved, UINT flags);
  BOOL BuildFromResourceSimple(UINT menuId, UINT reserved, UINT flags);
  BOOL AppendTextItem(UINT command, const char* text, UINT flags);
  BOOL InsertItem(UINT position, UINT flags, UINT command, const char* text);
  // Adopts `sub` (owned from now on) as a popup at the position.
  BOOL InsertSubMenu(UINT position, UINT flags, TW_Menu* sub, const char* text);
  // After entries were taken out: no separator first, last or after another.
  void CollapseSeparators();

  void LoadColors();
  void SetColors(COLORREF background, COLORREF highlightedBackground);
  void SetTextColors(COLORREF text, COLORREF highlightedText);
  void SetLogFont(const LOGFONT& font);
  void SetFontSizes(int normal, int highlighted);
  void SetItemText(UINT command, const char* text, UINT flags);
  int GetItemText(UINT command, char* buffer, int size, UINT flags) const;

  // The mnemonic search of an open popup: 0x20000 | position, or 0.
  LRESULT OnMenuChar(UINT ch, UINT flags, HMENU menu);
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
  void DrawItem(LPDRAWITEMSTRUCT dis) override;

  // WM_MEASUREITEM, WM_DRAWITEM (menus only) and WM_MENUCHAR, routed to the
  // (sub-)menu they are for; false when they are not this menu's.
  bool OnOwnerMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);

  // Read back by tests and owners.
  UINT GetBuildFlags() const { return m_nBuildFlags; }
  int GetItemWidth() const { return m_nItemWidth; }
  int GetItemHeight() const { return m_nItemHeight; }
  int GetShortcutWidth() const { return m_nShortcutWidth; }
  bool HasPopups() const { return m_bHasPopups; }
  const LOGFONT& GetNormalFont() const { return m_lfNormal; }
  bool GetItemRect(UINT id, RECT* rect) const;
  TW_Menu* FindMenu(HMENU menu);

 private:
  HMENU BeginBuild(UINT menuId, UINT flags, bool* done);
  void SetDefaultFont();
  void Measure(const std::string& text);
  void MeasureAgain();
  // Fills `target` from a resource popup; depth 1 is the first level below
  // the top.
  bool FillFrom(HMENU source, int depth, bool filtered);
  void AppendPopup(TW_Menu* sub, const char* title);
  void TrimSeparators(bool trailing);
  void DrawItemText(HDC dc, const RECT& r, const std::string& text, bool highlighted, UINT state);
  void DrawCheckMark(HDC dc, int x, int y, COLORREF colour);
  COLORREF GetMenuStateColor(bool highlighted, bool disabled) const;
  std::string ItemText(UINT id, ULONG_PTR data, bool popup);
  bool LastIsSeparator() const;

  UINT m_nMenuId = 0;
  bool m_bHasPopups = false;
  UINT m_nBuildFlags = TWM_DEFAULTFLAGS;
  std::vector<std::unique_ptr<TW_Menu>> m_SubMenus;
  std::vector<std::unique_ptr<SubMenuTitle>> m_Titles;
  std::vector<std::unique_ptr<std::string>> m_ItemTexts;
  std::map<UINT, std::string> m_TextCache;
  std::map<UINT, RECT> m_ItemRects;
  COLORREF m_crText = RGB(0, 0, 0);
  COLORREF m_crHighlightText = RGB(255, 255, 255);
  COLORREF m_crHighlightBack = RGB(0, 0, 128);
  COLORREF m_crBack = RGB(255, 255, 255);
  int m_nNormalSize = 11;
  int m_nHighlightSize = 11;
  int m_nItemWidth = 5;
  int m_nItemHeight = 10;
  int m_nShortcutWidth = 0;
  int m_nLabelWidth = 0;  // the widest label as drawn, its indent included
  std::string m_strWidestText, m_strWidestLabel, m_strWidestShortcut;
  LOGFONT m_lfNormal{};
  LOGFONT m_lfHighlight{};
  HMENU m_hResource = nullptr;  // the resource the texts are looked up in
  bool m_bOwnsResource = false;
};
