#include "arranger/storyboard/CellActions.h"

#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Menus.h"

ServiceSlot<StoryboardEditorServices>& StoryboardEditorServiceSlot() {
  static ServiceSlot<StoryboardEditorServices> slot;
  return slot;
}

bool TrackCellMenu(UINT menuId, POINT frameClient) {
  CWnd* main = AfxGetMainWnd();
  HWND owner = main ? main->GetSafeHwnd() : nullptr;
  if (!owner) return false;
  HMENU bar = LoadMenu(nullptr, MAKEINTRESOURCE(menuId));
  if (!bar) return false;
  HMENU popup = GetSubMenu(bar, 0);
  POINT at = frameClient;
  ::ClientToScreen(owner, &at);
  const BOOL shown = popup && TrackPopupMenu(popup, TPM_RIGHTBUTTON, at.x + 10, at.y + 10, 0, owner, nullptr);
  DestroyMenu(bar);
  return shown != FALSE;
}
