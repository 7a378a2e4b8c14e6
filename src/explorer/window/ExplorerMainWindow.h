// The explorer's main window: the skinned child window that holds one
// explorer's file lists, tool bar, buttons and combo boxes. It decides
// nothing itself: its configuration lays it out from the skin when it is
// made and hears its sizes, menus, tool tips, mouse moves and keys.
#pragma once

#include "explorer/entries/ExplorerFileEntry.h"
#include "gui/dialogs/beauty/CJX_BeautyDialog.h"

class CJXExplorerConfig;

// Adds to a window of the explorer whether the object deletes itself once
// its window is gone.
template <class Base>
class CJXExplorerWindowHelpers : public CJXExplorerHelpers<Base> {
 public:
  CJXExplorerWindowHelpers(CJXExplorerConfig* configuration, bool autoDelete)
      : CJXExplorerHelpers<Base>(configuration), m_autoDelete(autoDelete) {}

 protected:
  void PostNcDestroy() override {
    Base::PostNcDestroy();
    if (m_autoDelete) delete this;
  }
  bool m_autoDelete;
};

// The window's name, which the explorer's own windows are found by.
inline constexpr const char* kExplorerWindowName = "ExplorerControl";

class CJXExplorerMainWindow : public CJXExplorerWindowHelpers<CJX_BeautyDialog> {
 public:
  // The configuration must outlive the window.
  CJXExplorerMainWindow(CJXExplorerConfig* configuration, bool autoDelete);
  ~CJXExplorerMainWindow() override;

  using CJX_BeautyDialog::Create;
  // Makes the window as a child of the parent with the id (shown when
  // visible is set); its configuration then builds it from the skin. False
  // when the window cannot be made or the configuration cannot build it.
  bool Create(CWnd* parent, int id, bool visible);

  // The configuration first; what it takes is handled.
  BOOL PreTranslateMessage(MSG* message) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // Every item of the menu that opens no submenu, depth first.
  void UpdateMenuItems(HMENU menu, UINT popupIndex, BOOL systemMenu);
};
