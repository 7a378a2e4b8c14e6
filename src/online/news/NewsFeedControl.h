// What the main screen's news control offers its host, and how it tells the
// host what happened: by the host message posted to the owner window (option
// bit 5), otherwise through the control's listeners.
#pragma once

#include <cstdint>
#include <string>

#include "gui/dialogs/base/CJX_ListenerAccu.h"
#include "gui/dialogs/base/CJX_Sender.h"
#include "platform/win/WinTypes.h"

class CJX_UniButton;
struct NewsFeedParams;

// The option bits of the control's settings.
constexpr int kNewsFeedOptionTextPanel = 0x1;     // the panel is made and filled with the messages
constexpr int kNewsFeedOptionApplyReadIds = 0x8;  // read marks from the read-ids list after each delivery
constexpr int kNewsFeedOptionPostToOwner = 0x20;  // the owner hears by the host message

// The host message's first parameter.
constexpr int kNewsFeedReportOpened = 1;     // second: the NewsFeedOpenedMessage
constexpr int kNewsFeedReportHelp = 3;       // second: the help context
constexpr int kNewsFeedReportUpdate = 4;     // second: 0
constexpr int kNewsFeedReportDelivered = 5;  // second: 1 counted, 2 new messages, 4 the user had asked

// The message a category button opened, which the host carries out.
struct NewsFeedOpenedMessage {
  int32_t kind = 0;
  int32_t action = 0;  // 1 open the address, 2 the program's update
  std::string address;
};

class INewsFeedControl {
 public:
  virtual ~INewsFeedControl() = default;
  // True when the feed works.
  virtual bool Init(const NewsFeedParams& settings) = 0;
  // Asks for a delivery (non-zero: the user or the services asked); false while disabled.
  virtual bool Refresh(int userAsked) = 0;
  virtual void Enable(bool enable) = 0;
  // The last delivery's count of messages of a kind, when it was counted.
  virtual int GetReceivedCount(int kind) const = 0;
  // The panel opens from this button, whose text is then set.
  virtual bool AttachToButton(CJX_UniButton* button) = 0;
  // The title of the first unread message of the first shown category; false when there is none.
  virtual bool GetTooltipText(std::string& text) const = 0;
  // Names the category (1 offers, 2 tips, 3 support, else the news label) on the button.
  virtual void SetButtonText(int category) = 0;
};

class CJX_NewsFeedControlListener : public CJX_Listener {
 public:
  virtual void OnMessageOpened(CJX_Sender* sender, const NewsFeedOpenedMessage* message) {
    (void)sender, (void)message;
  }
  virtual void OnHelp(CJX_Sender* sender, int helpContext) { (void)sender, (void)helpContext; }
  virtual void OnUpdateRequested(CJX_Sender* sender) { (void)sender; }
  // The flags of the host message's report 5.
  virtual void OnDeliveryProcessed(CJX_Sender* sender, int flags) { (void)sender, (void)flags; }
};

class CJX_NewsFeedControlListenerAccu : public CJX_ListenerAccu {
 protected:
  // Tells the host one of the reports: posted to the owner as the host
  // message with option bit 5 (nothing without an owner), else to the
  // listeners; a report that comes while one is being told is dropped.
  void Report(int options, HWND owner, UINT message, CJX_Sender* sender, int what, LPARAM value);
  uint32_t m_notifying = 0;
};
