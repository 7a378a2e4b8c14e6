// The news feed of the main screen: a button in the frame's bars (control id
// 7055) opens the news (offers, support notes, tips) that the online services
// deliver. The control owns the feed's collection and the synchronizer that
// fills it from the album engine's news service; a press on the button opens
// the news panel (online/news/NewsFeedPanel.h), whose category buttons show
// the first unread message of each category and open it. When the service
// delivers no message the control reads the feed's text through the news
// source below instead; the panel has no place for those items, so they drop
// down in a list of their own, with the count of new ones on the button. Read
// marks are kept in the settings.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/system/ServiceSlot.h"
#include "online/news/NewsFeedCollectionSynchronizer.h"
#include "online/news/NewsFeedControl.h"
#include "online/news/NewsFeedItemsCollection.h"
#include "online/news/NewsFeedPanel.h"
#include "platform/mfc/Wnd.h"

// The news button's control id and the feed's dialog template.
constexpr UINT ID_NEWSFEED_BUTTON = 7055;
constexpr int kNewsFeedTemplate = 7051;
constexpr int kNewsFeedStyle = 41;
constexpr UINT kNewsFeedNotifyMessage = 2068;

// One item of the feed.
struct NewsItem {
  std::string id;        // the item's identity: its guid, else its address, else its title
  std::string title;
  std::string text;      // the description, plain text
  std::string address;   // an https address, or empty
  int category = 0;      // the category's id (7052 offers, 7053 support, 7054 tips), 0 none
  int kind = 0;          // a delivered message's kind (1 offers, 2 tips, 3 support), 0 for a text item
  int action = 0;        // a delivered message's action (1 open the address, 2 the update)
};

// Reads the items of a feed text: an RSS 2.0 document (<item> elements with
// <title>, <link>, <guid>, <category>, <description>). Entities and CDATA
// sections are decoded, mark-up inside texts is dropped, an address that is
// not https is left out, an item without title is skipped. At most
// kNewsMaxItems items, each text cut at kNewsMaxText characters.
constexpr size_t kNewsMaxItems = 100;
constexpr size_t kNewsMaxText = 1000;
std::vector<NewsItem> ParseNewsFeed(const std::string& text,
                                    const std::vector<std::pair<std::string, int>>& categories);

// True for an address the feed may be read from or an item may open:
// "https://" (any case) followed by a host, without blanks or control characters.
bool IsNewsFeedAddress(const std::string& address);

// Where the feed's text comes from: the online services hand over the text
// they downloaded last for the address. An empty member answers "no feed".
struct NewsFeedServices {
  // True with the text when a feed for the address is there.
  bool (*readFeed)(const char* address, std::string* text) = nullptr;
};
ServiceSlot<NewsFeedServices>& NewsFeedServiceSlot();

// The record the frame hands to the control.
struct NewsFeedParams {
  struct Category {
    std::string label;
    int id = 0;
  };
  HWND button = nullptr;
  HWND owner = nullptr;
  std::string title;
  std::string skinFolder;
  std::string skinFile;
  std::string channel;
  int dialogTemplate = kNewsFeedTemplate;
  UINT notifyMessage = kNewsFeedNotifyMessage;
  Category categories[7];
  std::vector<std::string>* seenItems = nullptr;  // ids of the items the user has seen
  std::string installDate;
  std::string sourceAddress;
  std::string product;  // the online product path the news service is told
  // Bit 0: the panel shows the messages; bit 3: read marks from the seen
  // list after each delivery; bit 5: the owner hears of clicks and
  // deliveries by the notify message, else the control's listeners do.
  int style = kNewsFeedStyle;
};

class CNewsFeedItemsWnd;

class CJX_NewsFeedControl : public INewsFeedControl,
                            public CJX_NewsFeedCollectionSynchronizerListener,
                            public CJX_NewsFeedControlListenerAccu {
 public:
  CJX_NewsFeedControl();
  ~CJX_NewsFeedControl() override;
  CJX_NewsFeedControl(const CJX_NewsFeedControl&) = delete;
  CJX_NewsFeedControl& operator=(const CJX_NewsFeedControl&) = delete;

  // False without button window or owner.
  bool Create(const NewsFeedParams& params);
  // Asks the news service for a delivery (`userAsked` non-zero: the user or
  // the services asked, and the owner's answer says whether news came),
  // else reads the feed's text; merges it with the seen items. False before
  // Create and while disabled. An address that is not https is not read
  // (the feed stays empty).
  bool Synchronize(int userAsked);
  void SetEnabled(bool enabled);
  bool IsEnabled() const { return m_bEnabled; }
  void SetButton(HWND button);
  HWND GetButton() const { return m_hButton; }
  // The button's tip: the title of the first unread message of the panel's
  // first category (the feed text's newest new item while its list shows
  // them), else "No new messages.".
  void GetToolTipText(std::string& text) const;
  // The button's text for the present state: the panel's first category
  // while the panel shows the news, else the label with the count of new
  // items of the feed's text; nothing without a button.
  void Refresh(HWND button);
  // The button was pressed: the panel shows the news; a feed text's items
  // drop down in their list, which closes when it is open.
  void ToggleList();
  // Marks the item seen and opens its address (a click on it in the list).
  void OpenItem(size_t index);
  // Closes the list and the panel.
  void CloseList();

  bool IsCreated() const { return m_bCreated; }
  // True while the panel shows the news, or once the list window was made
  // (the first press of the button).
  bool HasItemWindow() const;
  // What the button drops down now: the panel's pop-up, or the list.
  HWND GetItemWindow() const;
  // The panel; null when the button is no skinned button or the panel's
  // skin is missing (the list then shows what comes).
  CJX_NewsFeedPanel* Panel() const { return m_pPanel.get(); }
  // True while the panel shows the news, false while the feed text's items are shown.
  bool ShowsPanel() const { return m_pPanel && !m_bFeedText; }
  const std::vector<NewsItem>& Items() const { return m_Items; }
  size_t NewCount() const;
  bool IsSeen(const NewsItem& item) const;
  const NewsFeedParams& Params() const { return m_Params; }
  // The counts of new items by category (offers, support, tips).
  int NewCountOf(int category) const;
  // The last delivery's count of messages of a kind (1 to 3), when it was counted.
  int GetReceivedCount(int kind) const override;
  // The control's operations by their other names.
  bool Init(const NewsFeedParams& settings) override { return Create(settings); }
  bool Refresh(int userAsked) override { return Synchronize(userAsked); }
  void Enable(bool enable) override { SetEnabled(enable); }
  bool AttachToButton(CJX_UniButton* button) override;
  bool GetTooltipText(std::string& text) const override;
  void SetButtonText(int category) override;
  // Whether `value` is the message a click opened last, as the owner was told.
  bool IsLastOpened(LPARAM value) const { return value == reinterpret_cast<LPARAM>(&m_LastOpened); }
  const NewsFeedOpenedMessage& LastOpened() const { return m_LastOpened; }
  const INewsFeedItemsCollection* Collection() const { return m_pCollection.get(); }

  // A delivery of the news service was read into the collection.
  void OnSynchronized(CJX_Sender* sender, int count, bool counted, bool newMessages) override;
  // A press of one of the panel's buttons (CJX_NewsFeedPanel::kEvent…).
  void OnPanelEvent(int event);

 private:
  // Makes the panel on the button, when it is a skinned one.
  void MakePanel();
  // Fills the panel again and sets the button's text (category 0).
  void ProducePanel();
  // The button's text after a change: the panel's, or the feed text's count.
  void UpdateButton();
  // The panel's text for the button: a category's name, else the label.
  void ShowPanelButtonText(int category);
  // The label with the count of new items.
  void SetCountText(HWND button);

  NewsFeedParams m_Params;
  HWND m_hButton = nullptr;
  bool m_bCreated = false;
  bool m_bEnabled = true;
  std::vector<NewsItem> m_Items;
  std::unique_ptr<CNewsFeedItemsWnd> m_pList;
  std::unique_ptr<CJX_NewsFeedItemsCollection> m_pCollection;
  std::unique_ptr<CJX_NewsFeedPanel> m_pPanel;  // goes first: its events reach this control
  bool m_bFeedText = false;  // the items are a feed text's, not the service's messages
  CJX_NewsFeedCollectionSynchronizer* m_pSynchronizer = nullptr;  // released, never deleted
  int m_nPendingFlags = 0;  // 4: the user asked for the delivery under way
  bool m_bDelivered = false;
  NewsFeedOpenedMessage m_LastOpened;
};
