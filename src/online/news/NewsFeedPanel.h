// The drop-down panel of the main screen's "News" button: a skinned dialog
// (template 7051, skin "NewsFeedControlDlg.ini") that opens below the button
// when it is pressed and fades in, with one button per category showing the
// first unread message of that category, a help and an update button. The
// panel hands its button presses to its owner as events; the owner marks the
// messages read, opens them and asks for news. Closing happens when another
// window is activated.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "gui/controls/dropdown/CJX_DropDownContainer.h"
#include "online/news/NewsFeedTextDialogProducer.h"

class CJX_DIB;
class CJX_UniButton;
class CWnd;

class CJX_NewsFeedPanel : public CJX_DropDownContainerListener {
 public:
  // The events of the panel's buttons.
  static constexpr int kEventSupport = 1;
  static constexpr int kEventTips = 2;
  static constexpr int kEventOffers = 4;
  static constexpr int kEventHelp = 8;
  static constexpr int kEventUpdate = 16;
  // Where the panel opens beside the button, and how (on a press, fading in).
  static constexpr int kPlacement = CJX_DropDownContainer::kBelowRightAligned;
  static constexpr DWORD kOpenFlags = CJX_DropDownContainer::kFlagOpenOnPress | CJX_DropDownContainer::kFlagFade;

  CJX_NewsFeedPanel();
  ~CJX_NewsFeedPanel() override;
  CJX_NewsFeedPanel(const CJX_NewsFeedPanel&) = delete;
  CJX_NewsFeedPanel& operator=(const CJX_NewsFeedPanel&) = delete;

  // Makes the panel over the owner, opening from the button; the skin file is
  // read from the folder (ending with a separator). False when the button or
  // owner is missing or the panel's dialog cannot be made from its template
  // and skin: then there is no panel.
  bool Create(CWnd* owner, CJX_UniButton* button, const std::string& skinFolder, const std::string& skinFile,
              UINT templateId, std::function<void(int)> onEvent);
  bool IsCreated() const { return m_bCreated; }
  // Fills and lays out the panel from the messages (a shown panel is
  // redrawn at its new size); the first category shown, 0 for none.
  int Produce(const INewsFeedItemsCollection* collection);
  int FirstShownCategory() const { return m_nFirstShown; }
  // Names a category on the button the panel opens from and gives it that
  // category's pictures (SetNewsButtonText).
  void SetButtonText(int category, bool hasContent, const std::string& newsLabel);
  // The skin's pictures of the categories; null when the skin has none.
  const CJX_DIB* StatePictures() const { return m_pStates.get(); }
  bool HasContent() const { return m_nFirstShown != kNewsCategoryNone; }
  void Show(bool show);
  bool IsShown() const;
  // The pop-up window and the panel's dialog in it.
  HWND GetPopupWindow() const;
  HWND GetPanelWindow() const;

  void OnCommand(CJX_Sender* sender, int32_t value) override;

 private:
  std::unique_ptr<CJX_DropDownContainer> m_pContainer;
  // The button the panel opens from, which hears of it until the panel goes.
  CJX_UniButton* m_pButton = nullptr;
  HWND m_hButton = nullptr;
  CJX_NewsFeedTextDialogProducer m_Producer;
  std::unique_ptr<CJX_DIB> m_pStates;
  std::function<void(int)> m_OnEvent;
  int m_nFirstShown = kNewsCategoryNone;
  bool m_bCreated = false;
};

// The host button's text for a category: 1 "Offers", 2 "Tips", 3 "Support"
// (strings 7059, 7058, 7057); any other value the news label when the panel
// has content, else no text. With the skin's pictures of the categories the
// button takes the category's standard and pressed picture (any other value
// the first picture for both). Nothing without a button.
void SetNewsButtonText(CJX_UniButton* button, int category, bool hasContent, const std::string& newsLabel,
                       const CJX_DIB* statePictures = nullptr);
