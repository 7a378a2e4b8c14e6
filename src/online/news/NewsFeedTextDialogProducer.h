// The news panel's producer: the panel that drops down from the main
// screen's "News" button has one button per category (offers, support,
// tips); the producer gives each button the first unread message of its
// category and stacks the buttons that have one, so the panel is as tall as
// its news.
#pragma once

#include "online/news/NewsFeedItemsCollection.h"
#include "platform/win/WinTypes.h"

// The controls of the panel (dialog template 7051).
constexpr UINT kNewsPanelTemplate = 7051;
constexpr int kNewsPanelOffers = 7052;
constexpr int kNewsPanelSupport = 7053;
constexpr int kNewsPanelTips = 7054;
constexpr int kNewsPanelCaption = 5831;
constexpr int kNewsPanelHelp = 7101;
constexpr int kNewsPanelDescription = 7128;
constexpr int kNewsPanelUpdate = 7211;

// The categories a panel layout reports first: 1 offers, 3 support, 2 tips
// (the kinds of their messages), 0 none.
constexpr int kNewsCategoryNone = 0;

class INewsFeedDisplayProducer {
 public:
  virtual ~INewsFeedDisplayProducer() = default;
  // Hides the category buttons, then gives each the first unread message of
  // its category ("title\ntext") and shows it.
  virtual void FillPanel(const INewsFeedItemsCollection* collection, HWND dialog) = 0;
  // Stacks the shown category buttons and sizes the dialog; the first shown
  // category, or 0 (the description then stands in their place).
  virtual int LayoutPanel(HWND dialog) = 0;
};

class CJX_NewsFeedTextDialogProducer : public INewsFeedDisplayProducer {
 public:
  void FillPanel(const INewsFeedItemsCollection* collection, HWND dialog) override;
  int LayoutPanel(HWND dialog) override;

 private:
  // The template's spacing, taken at the first layout: the gap above the
  // update button, the margins right of the buttons and below the update
  // button.
  bool m_bMeasured = false;
  int m_nGap = 0;
  int m_nRight = 0;
  int m_nBottom = 0;
};

// The button of a message kind (1 offers, 2 tips, 3 support); 0 for another.
int NewsPanelButtonOfKind(int32_t kind);
