#include "arranger/storyboard/CellActions.h"

#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Menus.h"

ServiceSlot<StoryboardEditorServices>& StoryboardEditorServiceSlot() {
  static ServiceSlot<StoryboardEditorServices> slot;
  return slot;
}

namespace {

HWND MainFrameWindow() {
  CWnd* main = AfxGetMainWnd();
  return main ? main->GetSafeHwnd() : nullptr;
}

}  // namespace

bool TrackMenuAt(UINT menuId, POINT screen) {
  HWND owner = MainFrameWindow();
  if (!owner) return false;
  HMENU bar = LoadMenu(nullptr, MAKEINTRESOURCE(menuId));
  if (!bar) return false;
  HMENU popup = GetSubMenu(bar, 0);
  const BOOL shown = popup && TrackPopupMenu(popup, TPM_RIGHTBUTTON, screen.x, screen.y, 0, owner, nullptr);
  DestroyMenu(bar);
  return shown != FALSE;
}

bool TrackCellMenu(UINT menuId, POINT frameClient) {
  HWND owner = MainFrameWindow();
  if (!owner) return false;
  POINT at = frameClient;
  ::ClientToScreen(owner, &at);
  return TrackMenuAt(menuId, POINT{at.x + 10, at.y + 10});
}
