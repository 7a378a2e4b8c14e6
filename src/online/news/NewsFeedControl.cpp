#include "online/news/NewsFeedControl.h"

#include "platform/ui/User.h"

void CJX_NewsFeedControlListenerAccu::Report(int options, HWND owner, UINT message, CJX_Sender* sender, int what,
                                             LPARAM value) {
  if (options & kNewsFeedOptionPostToOwner) {
    if (owner) ::PostMessage(owner, message, static_cast<WPARAM>(what), value);
    return;
  }
  BroadcastToAll<CJX_NewsFeedControlListener>(m_notifying, kGuardAll, 1, [&](CJX_NewsFeedControlListener* l) {
    switch (what) {
      case kNewsFeedReportOpened: l->OnMessageOpened(sender, reinterpret_cast<const NewsFeedOpenedMessage*>(value)); break;
      case kNewsFeedReportHelp: l->OnHelp(sender, static_cast<int>(value)); break;
      case kNewsFeedReportUpdate: l->OnUpdateRequested(sender); break;
      case kNewsFeedReportDelivered: l->OnDeliveryProcessed(sender, static_cast<int>(value)); break;
      default: break;
    }
  });
}
