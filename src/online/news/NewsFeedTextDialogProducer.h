// The news panel's producer: the panel that drops down from the main
// screen's "News" button has one button per category (offers, support,
// tips); the producer gives each button the first unread message of its
// category and stacks the buttons that have one, so the panel is as tall as
// its news.
#pragma once

#include <memory>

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

// The tallest a category button grows for a long message; the message is
// cut to fit it.
constexpr int kNewsPanelMaxButtonHeight = 160;

// The pictures a category gives its button: a strip of six faces in a row
// (the skin's "NewsFeedStates.bmp"), the standard and the pressed one of
// offers (0, 1), support (2, 3) and tips (4, 5); any other category 0 and 0.
constexpr const char* kNewsStatePicturesFile = "NewsFeedStates.bmp";
constexpr int kNewsStatePictureCount = 6;
void NewsStatePicturesOf(int category, int* standard, int* pressed);
// Gives the button the strip's pictures for a category as its standard and
// pressed pictures; false (and nothing changed) without a strip of six.
class CJX_DIB;
class CJX_UniButton;
bool SetNewsStatePictures(CJX_UniButton* button, const CJX_DIB* strip, int category);

// The categories a panel layout reports first: 1 offers, 3 support, 2 tips
// (the kinds of their messages), 0 none.
constexpr int kNewsCategoryNone = 0;

class INewsFeedDisplayProducer {
 public:
  virtual ~INewsFeedDisplayProducer() = default;
  // Hides the category buttons, then gives each the first unread message of
  // its category ("title\ntext") and shows it. A message that its button
  // cannot hold (a skinned button grows to kNewsPanelMaxButtonHeight and
  // holds at most its text length) ends after its last whole word that fits,
  // with "...".
  virtual void FillPanel(const INewsFeedItemsCollection* collection, HWND dialog) = 0;
  // Stacks the shown category buttons, each as tall as its message needs
  // (never below its height in the template), and sizes the dialog; the
  // first shown category, or 0 (the description then stands in their place).
  virtual int LayoutPanel(HWND dialog) = 0;
};

class CJX_NewsFeedTextDialogProducer : public INewsFeedDisplayProducer {
 public:
  CJX_NewsFeedTextDialogProducer();
  ~CJX_NewsFeedTextDialogProducer() override;
  CJX_NewsFeedTextDialogProducer(const CJX_NewsFeedTextDialogProducer&) = delete;
  CJX_NewsFeedTextDialogProducer& operator=(const CJX_NewsFeedTextDialogProducer&) = delete;

  void FillPanel(const INewsFeedItemsCollection* collection, HWND dialog) override;
  int LayoutPanel(HWND dialog) override;
  // The strip whose pictures the first shown category button takes (not
  // owned; null: none).
  void SetStatePictures(const CJX_DIB* strip) { m_pStates = strip; }

 private:
  // Takes the template's measures once, before anything moved.
  void Measure(HWND dialog);

  // The template's spacing, taken at the first fill or layout: the gap above
  // the update button, the margins right of the buttons and below the update
  // button, the category buttons' heights and the width they all get.
  bool m_bMeasured = false;
  int m_nGap = 0;
  int m_nRight = 0;
  int m_nBottom = 0;
  int m_nHeights[3] = {};
  int m_nWidth = 0;
  // The height each category button's message needs (0: the template's).
  int m_nNeeded[3] = {};
  // The category buttons' pictures as the template made them (standard,
  // pressed and the others), from which a button that changes its height
  // gets them again at its new size, their frames kept.
  std::unique_ptr<CJX_DIB> m_Grounds[3][8];
  const CJX_DIB* m_pStates = nullptr;
  // Which button wears its category's pictures from the strip.
  bool m_bStyled[3] = {};
};

// The button of a message kind (1 offers, 2 tips, 3 support); 0 for another.
int NewsPanelButtonOfKind(int32_t kind);
