#include "tv/epg/ChannelPageHandlers.h"

#include "platform/mfc/Wnd.h"
#include "tv/channels/ChannelListWindow.h"

void OnChannelUp(CWnd* page) {
  if (!page || !page->GetSafeHwnd()) return;
  auto* list = dynamic_cast<CVCRChannelList*>(CWnd::FromHandlePermanent(::GetParent(page->GetSafeHwnd())));
  if (!list) return;
  // Nothing to move (no row chosen, no channel on it, already the first)
  // leaves the list as it is.
  list->MoveEntryUp();
}
