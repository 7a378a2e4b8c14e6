// CJX_Menu: the skinned popup menu. Its items are owner-drawn in the menu's
// own colours and font: texts, separators, column breaks and submenus. It
// tracks itself with a hidden host window as the menu's owner, so it draws
// its items whoever opens it; the chosen command goes back to the caller.
#pragma once

#include "gui/dialogs/base/CJXGUIAllocer.h"
#include "gui/dialogs/templates/CJXMenuTemplate.h"
#include "platform/mfc/Menu.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

class CJX_DIB;
class CWnd;

class CJX_Menu : public CJXGUIAllocer<CMenu, 26> {
 public:
  static constexpr DWORD kFlagItemImages = 0x20;
  static constexpr int kTextMargin = 8;
  static constexpr int kSeparatorHeight = 7;

  // With create set, starts with an empty popup menu.
  CJX_Menu(const char* pszResource = nullptr, int nCreate = 1);
  ~CJX_Menu() override;

  // No resource: leaves the menu empty with the flags; the images (may be
  // null) are the item pictures that flag 0x20 announces.
  bool Init(const char* pszResource, DWORD dwFlags, const std::vector<CJX_DIB*>* pImages = nullptr);
  BOOL AppendItem(UINT nFlags, UINT nID, const char* pszText);
  // Appends a copy of the other menu's items as a submenu.
  BOOL AppendSubmenu(HMENU hSource, const char* pszText);
  void RemoveAllItems();

  void SetTextColors(COLORREF text, COLORREF selected);
  void SetDisabledTextColor(COLORREF colour);
  void SetBackgroundColors(COLORREF background, COLORREF selected);
  void SetFont(const LOGFONT* pFont);
  void ApplyTemplate(const CJXMenuTemplate* pTemplate);
  // The chosen command (0 when cancelled). Without TPM_RETURNCMD in the
  // flags the owner also gets WM_COMMAND with it.
  UINT TrackPopup(UINT nFlags, int x, int y, CWnd* pOwner);

  DWORD GetFlags() const { return m_dwFlags; }
  const std::vector<CJX_DIB*>& GetImages() const { return m_Images; }
  COLORREF GetTextColor(bool selected) const { return selected ? m_crSelText : m_crText; }
  COLORREF GetDisabledTextColor() const { return m_crDisabled; }
  COLORREF GetBackgroundColor(bool selected) const { return selected ? m_crSelBkg : m_crBkg; }
  const LOGFONT& GetLogFont() const { return m_lfFont; }

  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

  // One owner-drawn item; item data points at it.
  struct Item {
    std::string text;
    UINT flags = 0;
  };

 private:
  class Host;
  bool OwnerDrawn() const { return (m_dwFlags & JXM_FLG_OWNERDRAW) != 0; }
  BOOL AppendTo(HMENU menu, UINT nFlags, UINT_PTR idOrSub, const char* pszText);
  void CopyItems(HMENU from, HMENU to);

  DWORD m_dwFlags = JXM_DEFAULT_FLAGS;
  std::vector<CJX_DIB*> m_Images;
  std::deque<Item> m_Items;
  COLORREF m_crText = RGB(224, 228, 236);
  COLORREF m_crSelText = RGB(24, 28, 36);
  COLORREF m_crDisabled = RGB(128, 130, 136);
  COLORREF m_crBkg = RGB(40, 44, 54);
  COLORREF m_crSelBkg = RGB(232, 150, 40);
  int m_nItemHeight = 0;
  LOGFONT m_lfFont = {};
  std::unique_ptr<Host> m_pHost;
};
