// The row of skinned menu buttons of the main screen, made to behave like a
// menu bar: Alt alone highlights the first button, the arrow keys move
// between buttons, Down opens the highlighted one, Left and Right move from
// one open menu to the next (after a key-repeat delay), the mouse over
// another button while a menu is open switches to its menu, and Escape or a
// click elsewhere ends it all. The main frame owns the list, fills it, opens
// the menus and forwards messages and timer ticks.
#pragma once

#include "platform/mfc/Wnd.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct tagSJXMainMenuButton {
  int32_t nCtrlId = 0;
  int32_t nIndex = 0;
  int32_t bOpensMenu = 0;
  int32_t bHighlighted = 0;
};

// The highlight and the pressed look of a player-style or skinned button.
void SetSkinButtonHighlight(CWnd* window, BOOL on);
void CheckSkinButton(CWnd* window, BOOL on);

class MainMenuButtonList {
 public:
  MainMenuButtonList() = default;

  // The main frame and how it opens a button's menu; a null frame means
  // there is none.
  void SetMainFrame(HWND frame, std::function<void(UINT id)> openMenu) {
    m_hFrame = frame;
    m_OpenMenu = std::move(openMenu);
  }

  // The millisecond clock of the arrow-key delay (the multimedia timer
  // unless replaced).
  void SetClock(DWORD (*clock)()) { m_Clock = clock; }

  void AddButton(int ctrlId, int index, int opensMenu);
  void OpenButtonMenu(UINT ctrlId);
  int IndexOfButton(UINT ctrlId) const;
  CWnd* GetVisibleButton(int index) const;
  int NextVisibleButton(int index, bool forward) const;
  void SetOpenPopup(HMENU menu) { m_hOpenPopup = menu; }
  void OnMenuSelect(UINT item, UINT flags, HMENU menu);
  void SetHighlight(int index);
  int GetHighlighted() const;
  void HighlightAt(int x, int y);
  void OnMenuLoopEnd(int flag);
  void TrackNavigation();
  bool FilterMessage(const MSG* msg);

  int GetCount() const { return static_cast<int>(m_Buttons.size()); }
  const tagSJXMainMenuButton& GetAt(int i) const { return *m_Buttons[static_cast<size_t>(i)]; }
  int GetCurrent() const { return m_nCurrent; }
  int GetPending() const { return m_nPending; }

 private:
  bool RunsCommand(int index) const;
  int ButtonUnder(POINT screen) const;
  void MoveTo(int found);

  std::vector<std::unique_ptr<tagSJXMainMenuButton>> m_Buttons;
  int m_nCurrent = -1;
  int m_nPending = -1;
  DWORD m_dwArrowTime = 0;
  int m_nArrowState = 0;
  POINT m_ptLastCursor{-1, -1};
  HMENU m_hOpenPopup = nullptr;
  UINT m_nSelectFlags = 0;
  bool m_bTopLevel = true;
  CWnd* m_pHighlightWnd = nullptr;  // kept for the keyboard highlight; never set
  bool m_bAltAlone = false;
  HWND m_hFrame = nullptr;
  std::function<void(UINT)> m_OpenMenu;
  DWORD (*m_Clock)() = nullptr;
};

// The first descendant of `parent` (at any depth) with the control id.
HWND FindDescendantWindow(HWND parent, int id);
