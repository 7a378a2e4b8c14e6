// The main frame's menu bar: the row of skinned buttons 5819 to 5826 that
// pop up skinned menus below them (one opens the help wizard window
// instead), the Services menu's online entries and the choice of the active
// mandator, and the help wizard's links, which start commands, tutorials,
// help topics or web pages. The main frame holds one and routes its
// commands, messages and the hooks below to it.
#pragma once

#include "gui/legacy/menu/MainMenuButtonList.h"
#include "gui/legacy/menu/TW_Menu.h"

#include <functional>
#include <string>
#include <vector>

// Private messages of the frame.
constexpr UINT WM_JX_HELPWIZARDLINK = 1178;
constexpr UINT WM_JX_HELPWIZARDHOVER = 1179;
constexpr UINT WM_JX_MENUBARCLOSED = 1180;
constexpr UINT WM_JX_HELPWIZARDACTION = 1184;

constexpr UINT ID_MENUBAR_FIRST = 5819;
constexpr UINT ID_MENUBAR_LAST = 5827;
constexpr UINT ID_HELPWIZARD_BUTTON = 5825;
constexpr UINT ID_SHOW_HELPWIZARD = 34231;
constexpr UINT ID_MANDATOR_FIRST = 34528;
constexpr UINT kMaxMandators = 16;
constexpr UINT kServicesMenu = 3857;

// One mandator of the online services: its identifier and display name.
struct MandatorEntry {
  std::string id;
  std::string name;
};

// The current mandator record of the online services, with the two texts of
// the Services menu; valid when its size field is 516.
struct CurrentMandator {
  DWORD size = 0;
  std::string menuText1;
  std::string menuText2;
};
constexpr DWORD kMandatorRecordSize = 516;

class CJX_ToolTip;

struct HelpWizardItem;

class MenuBarPopups {
 public:
  // What the frame and the subsystems behind it lend.
  struct Hooks {
    std::function<bool()> discMakerVisible;
    // The online services' current mandator; false when there is none.
    std::function<bool(CurrentMandator*)> currentMandator;
    // Whether the online services library takes a request (0x10000: the
    // overview entry).
    std::function<bool(DWORD request)> onlineRequestAllowed;
    // Tutorials and the preview: true when the tutorial plays.
    std::function<bool(const std::string& path, bool discMaker)> playTutorial;
    std::function<void(UINT topic)> openHelpTopic;
    std::function<bool()> hasSlideShow;
    std::function<void(UINT stringId)> showMessage;
    std::function<void(int which)> startOutsideProgram;
    std::function<void()> openEasyEffects;
    // Tracks the built menu; the chosen command, 0 when none. Defaults to the
    // platform's popup tracking with the frame as owner.
    std::function<UINT(TW_Menu& menu, UINT flags, int x, int y)> trackPopup;
    // The help wizard window asks that no link tip shows.
    std::function<bool()> helpWizardHidesTips;
  };

  MenuBarPopups(HWND frame, MainMenuButtonList* buttons, Hooks hooks);

  void SetHelpWizardWindow(HWND window) { m_hHelpWizard = window; }
  // The frame's tool tip, which shows the help wizard's link tips.
  void SetToolTip(CJX_ToolTip* tip) { m_pToolTip = tip; }
  void SetMandators(std::vector<MandatorEntry> mandators) { m_Mandators = std::move(mandators); }

  void OnMenuBarButton(UINT id);
  // Builds and tracks the button's menu under `button` (screen coordinates).
  void TrackMenuBarPopup(UINT menuId, const RECT& button, bool rightAligned);
  void ShowHelpWizard();
  void OnMenuBarClosed(bool reset);
  void OnHelpWizardLink(const int* link);
  // The mouse over a help wizard link (null: over none) at a screen point.
  void OnHelpWizardHover(const HelpWizardItem* hover, POINT screen);
  void RunHelpWizardAction(int type, const std::string& value, int number);
  void OnSelectMandator(UINT id);
  // WM_MENUCHAR: the skinned menu first; 0 when it does not answer.
  LRESULT OnMenuChar(UINT ch, UINT flags, HMENU menu);
  // The owner-draw messages of the open menu.
  bool OnOwnerMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);

  // The menu resource of a button; 0 for none.
  UINT MenuOfButton(UINT id) const;
  // Fills a built Services menu (tests look at it before it is tracked).
  void PrepareServicesMenu(TW_Menu& menu);
  const CurrentMandator& GetCurrentMandator() const { return m_CurrentMandator; }
  bool IsTracking() const { return m_bTracking; }
  bool IsTutorialRunning() const { return m_bTutorialRunning; }

 private:
  HWND m_hFrame;
  MainMenuButtonList* m_pButtons;
  Hooks m_Hooks;
  HWND m_hHelpWizard = nullptr;
  CJX_ToolTip* m_pToolTip = nullptr;
  int m_nHoveredLink = 0;
  std::vector<MandatorEntry> m_Mandators;
  CurrentMandator m_CurrentMandator;
  TW_Menu* m_pOpenMenu = nullptr;
  bool m_bTracking = false;
  bool m_bTutorialRunning = false;
};
