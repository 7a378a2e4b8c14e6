/*
 * Turns a press on a menu bar button into a skinned pop-up or the help wizard window, and a click
 * on a wizard link into a command, tutorial, help topic or web page. A press goes from
 * OnMenuBarButton through MenuOfButton to TrackMenuBarPopup, which builds the menu on its stack
 * and lends its address to m_pOpenMenu so that OnMenuChar and OnOwnerMessage can serve it while it
 * is tracked. A link goes from OnHelpWizardLink, which reads its action from the skin layout
 * configuration, to RunHelpWizardAction. The tracking flag set for a pop-up stays set until
 * OnMenuBarClosed is called.
 */
#include "app/menus/MenuBarPopups.h"

#include "wizards/helpwizard/CHelpWizardCtrl.h"

#include "core/settings/ConfigFiles.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ShellHelpers.h"
#include "gui/controls/tooltip/CJX_ToolTip.h"
#include "gui/legacy/LegacySkinServices.h"
#include "gui/legacy/SkinTables.h"
#include "platform/win/Folders.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <strings.h>

namespace {

constexpr DWORD kInstallConfig = 0x3000B;

// Help wizard links that stand for a command when they name no action.
const std::map<int, UINT>& LinkCommands() {
  // Built on the first call and shared afterwards. A link number without an entry starts no
  // command.
  static const std::map<int, UINT> table = {
      {102, 33211}, {104, 34175}, {105, 33192}, {106, 33311}, {107, 33405}, {203, 34289}, {312, 34178},
      {402, 34291}, {403, 34292}, {404, 34287}, {405, 34282}, {407, 34285}, {408, 34290}, {409, 34179},
      {501, 33402}, {502, 33625}, {503, 32824}, {504, 33438}, {601, 32827}, {602, 33169},
  };
  return table;
}

HWND FindDescendant(HWND parent, UINT id) { return FindDescendantWindow(parent, static_cast<int>(id)); }

// A single ampersand shows as itself.
std::string DoubleAmpersands(const std::string& text) {
  // In menu text a single ampersand marks the next letter as the access key, so "R&D" has to
  // become "R&&D" to read as written.
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}

}  // namespace

// The button list is not owned and may be null; each use tests it first.
MenuBarPopups::MenuBarPopups(HWND frame, MainMenuButtonList* buttons, Hooks hooks)
    : m_hFrame(frame), m_pButtons(buttons), m_Hooks(std::move(hooks)) {}

UINT MenuBarPopups::MenuOfButton(UINT id) const {
  switch (id) {
    // This button has two menus: 2474 while the disc maker is visible, else 979, also when the
    // hook is not set.
    case 5819: return m_Hooks.discMakerVisible && m_Hooks.discMakerVisible() ? 2474 : 979;
    case 5820: return 1118;
    case 5821: return 1122;
    case 5822: return 422;
    case 5823: return 980;
    case 5824: return 1062;
    case 5826: return kServicesMenu;
    default: return 0;
  }
}

void MenuBarPopups::OnMenuBarButton(UINT id) {
  if (m_pButtons) m_pButtons->OpenButtonMenu(id);
  if (m_hHelpWizard && ::IsWindowVisible(m_hHelpWizard)) ::ShowWindow(m_hHelpWizard, SW_HIDE);
  if (id == ID_HELPWIZARD_BUTTON) {
    // The press on the button took the activation from the open pop-up and closed it: it stays closed.
    if (auto* w = dynamic_cast<CHelpWizardCtrl*>(CWnd::FromHandlePermanent(m_hHelpWizard));
        w && w->ClosedByAPressOn(FindDescendant(m_hFrame, id)))
      return;
    ShowHelpWizard();
    return;
  }
  UINT menu = MenuOfButton(id);
  if (!menu) return;
  HWND button = FindDescendant(m_hFrame, id);
  RECT r{0, 0, 0, 0};
  if (button) {
    CheckSkinButton(CWnd::FromHandle(button), TRUE);
    ::GetWindowRect(button, &r);
  }
  // The default tracking returns only once the menu has closed, so the button stays checked for as
  // long as the menu is open.
  TrackMenuBarPopup(menu, r, id == 5824);
  if (button) CheckSkinButton(CWnd::FromHandle(button), FALSE);
  if (m_pButtons) m_pButtons->OpenButtonMenu(0);
}

// The order of the steps matters: the two replaced texts are found by position, so mandators are
// appended at the end before them and entries are deleted only after them.
void MenuBarPopups::PrepareServicesMenu(TW_Menu& menu) {
  // With one mandator or none there is nothing to choose, so no entries are added.
  if (m_Mandators.size() > 1) {
    std::string active = "korva";
    if (CProgramProfile* profile = GetProgramProfile())
      active = static_cast<const char*>(profile->ReadIniString("zir", "impersonate", "korva"));
    // At most 16 entries are added, which keeps their commands within 34528 to 34543.
    UINT count = std::min<UINT>(static_cast<UINT>(m_Mandators.size()), kMaxMandators);
    for (UINT i = 0; i < count; ++i) {
      UINT flags = MF_BYPOSITION | MF_OWNERDRAW;
      if (strcasecmp(m_Mandators[i].id.c_str(), active.c_str()) == 0) flags |= MF_CHECKED;
      menu.InsertItem(0xFFFFFFFFu, flags, ID_MANDATOR_FIRST + i, m_Mandators[i].name.c_str());
    }
  }
  CurrentMandator current;
  // A record of another size is ignored, and m_CurrentMandator keeps the last one accepted.
  if (m_Hooks.currentMandator && m_Hooks.currentMandator(&current) && current.size == kMandatorRecordSize) {
    m_CurrentMandator = current;
    const std::pair<UINT, const std::string*> texts[] = {{1, &current.menuText1}, {6, &current.menuText2}};
    for (const auto& [pos, text] : texts) {
      if (text->empty() || static_cast<int>(pos) >= menu.GetMenuItemCount()) continue;
      UINT id = menu.GetMenuItemID(static_cast<int>(pos));
      // The item is removed and inserted again with the new text, so its command and its grayed,
      // disabled and checked state are carried over by hand. The item count stays the same, so
      // position 6 still fits after position 1 was replaced.
      UINT state = menu.GetMenuState(pos, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
      menu.RemoveMenu(pos, MF_BYPOSITION);
      menu.InsertItem(pos, MF_BYPOSITION | MF_OWNERDRAW | state, id, DoubleAmpersands(*text).c_str());
    }
  }
  if (ReadConfigFileString(kInstallConfig, "WEB", "ServicesSecurity", "").empty())
    menu.DeleteMenu(52001, MF_BYCOMMAND);
  // Without the hook the request counts as refused and the entry goes.
  if (!(m_Hooks.onlineRequestAllowed && m_Hooks.onlineRequestAllowed(0x10000))) menu.DeleteMenu(52000, MF_BYCOMMAND);
  menu.DeleteMenu(52002, MF_BYCOMMAND);
  menu.DeleteMenu(52003, MF_BYCOMMAND);
  const std::pair<UINT, const char*> named[] = {
      {52008, "CommunityName"}, {52009, "BlogServiceName"}, {52010, "WebsiteServiceName"}};
  // These entries take their text from the configuration; one without a configured name is
  // removed.
  for (const auto& [id, key] : named) {
    std::string name = ReadConfigFileString(kInstallConfig, "WEB", key, "");
    if (name.empty()) menu.DeleteMenu(id, MF_BYCOMMAND);
    else menu.SetItemText(id, name.c_str(), 0);
  }
  // Comes last, because the deletions above can leave separators next to each other.
  menu.CollapseSeparators();
}

void MenuBarPopups::TrackMenuBarPopup(UINT menuId, const RECT& button, bool rightAligned) {
  TW_Menu menu;
  menu.LoadColors();
  // A menu that cannot be built ends the call before any tracking state is set.
  if (!menu.BuildFromResource(menuId, 0, TWM_DEFAULTFLAGS)) return;
  LOGFONT lf{};
  lf.lfHeight = -11;
  lf.lfWeight = 400;
  lf.lfCharSet = 1;
  lf.lfOutPrecision = 1;
  lf.lfClipPrecision = 2;
  lf.lfQuality = GetFontQuality();
  lf.lfPitchAndFamily = 0x22;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", GetDisplayFontName(0));
  menu.SetLogFont(lf);
  menu.SetFontSizes(11, 11);
  if (m_pButtons) m_pButtons->SetOpenPopup(menu);
  if (menuId == kServicesMenu) PrepareServicesMenu(menu);
  // Kept on the virtual screen.
  int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
  int top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
  int right = left + ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
  int bottom = top + ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
  // TPM_RIGHTALIGN makes x the menu's right edge, so that case is held to the right border and the
  // other to the left one. With a virtual screen starting at -1920, a button whose left edge is at
  // -1930 opens its menu at -1920.
  int x = rightAligned ? std::min<int>(button.right, right) : std::max<int>(button.left, left);
  int y = std::min<int>(button.bottom, bottom);
  UINT flags = TPM_RIGHTBUTTON | (rightAligned ? TPM_RIGHTALIGN : 0);
  // Set before tracking, since the menu's owner-draw and key messages arrive while the tracking
  // call runs. It points to a local object and must be cleared before this method returns.
  m_pOpenMenu = &menu;
  m_bTracking = true;
  if (m_Hooks.trackPopup) {
    m_Hooks.trackPopup(menu, flags, x, y);
  } else {
    ::TrackPopupMenu(menu, flags, x, y, 0, m_hFrame, nullptr);
  }
  m_pOpenMenu = nullptr;
  if (m_pButtons) m_pButtons->SetOpenPopup(nullptr);
}

void MenuBarPopups::ShowHelpWizard() {
  if (!m_hHelpWizard) {
    std::fprintf(stderr, "Failed to create HelpWizard window!\n");
    return;
  }
  RECT r{0, 0, 0, 0};
  if (HWND button = FindDescendant(m_hFrame, ID_HELPWIZARD_BUTTON)) ::GetWindowRect(button, &r);
  POINT p{r.left, r.bottom};
  const bool child = (::GetWindowLong(m_hHelpWizard, GWL_STYLE) & WS_CHILD) != 0;
  // SetWindowPos takes parent coordinates for a child window and screen coordinates for a
  // top-level one, so the point is converted only for a child.
  if (HWND parent = child ? ::GetParent(m_hHelpWizard) : nullptr) ::ScreenToClient(parent, &p);
  // Under the button, as high as its open outline.
  if (auto* wizard = dynamic_cast<CHelpWizardCtrl*>(CWnd::FromHandlePermanent(m_hHelpWizard)))
    wizard->FitHeight(p.x, p.y, false);
  ::SetWindowPos(m_hHelpWizard, HWND_TOP, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  // The keys go to the wizard while it is open, so that Escape closes it.
  ::SetFocus(m_hHelpWizard);
}

void MenuBarPopups::OnMenuBarClosed(bool reset) {
  m_bTracking = false;
  // Without reset the highlighted button stays as it is; the help wizard button is unchecked in
  // both cases.
  if (reset && m_pButtons) m_pButtons->SetHighlight(-1);
  if (HWND button = FindDescendant(m_hFrame, ID_HELPWIZARD_BUTTON)) CheckSkinButton(CWnd::FromHandle(button), FALSE);
}

void MenuBarPopups::OnHelpWizardLink(const int* link) {
  if (!link || *link == 0) return;
  int n = *link;
  if (m_hHelpWizard) ::ShowWindow(m_hHelpWizard, SW_HIDE);
  ::SetFocus(m_hFrame);
  char section[32];
  std::snprintf(section, sizeof section, "SECTION_%d", n);
  int type = ReadConfigFileInt(kSkinLayoutConfigSelector, section, "LNK_ACTIONFLAG", 0);
  // Only types 1 to 5 are actions. For anything else the link number is looked up in the table:
  // link 102 without an action flag sends command 33211.
  if (type < 1 || type > 5) {
    auto it = LinkCommands().find(n);
    if (it != LinkCommands().end()) ::SendMessage(m_hFrame, WM_COMMAND, it->second, 0);
    return;
  }
  std::string value;
  int number = 0;
  // Types 4 and 5 carry a number (a help topic or a command), types 1 to 3 a text (a tutorial file
  // or an address).
  if (type == 4 || type == 5) number = ReadConfigFileInt(kSkinLayoutConfigSelector, section, "LNK_ACTION", 0);
  else value = ReadConfigFileString(kSkinLayoutConfigSelector, section, "LNK_ACTION", "");
  OnMenuBarClosed(false);
  RunHelpWizardAction(type, value, number);
}

void MenuBarPopups::OnHelpWizardHover(const HelpWizardItem* hover, POINT screen) {
  if (!m_pToolTip || !m_pToolTip->GetSafeHwnd()) return;
  const HWND tip = m_pToolTip->GetSafeHwnd();
  auto hide = [&] {
    m_pToolTip->Hide();
    // Forgetting the link lets the same one show its tip again at the next hover.
    m_nHoveredLink = 0;
  };
  if (m_Hooks.helpWizardHidesTips && m_Hooks.helpWizardHidesTips()) {
    hide();
    return;
  }
  if (!hover) {
    // Leaving the links for the tip itself (its links are clickable) keeps it.
    POINT cursor;
    RECT area;
    ::GetCursorPos(&cursor);
    // m_nHoveredLink is kept here, so moving back from the tip to its link does not show the tip
    // anew.
    if (::IsWindowVisible(tip) && ::GetWindowRect(tip, &area) && ::PtInRect(&area, cursor)) return;
    hide();
    return;
  }
  // Categories and the first numbers have no tip.
  if (hover->ID <= 10) {
    hide();
    return;
  }
  // Further mouse moves over the same link leave the tip where it is.
  if (hover->ID == m_nHoveredLink) return;
  const POINT above{screen.x, screen.y - 30};
  m_pToolTip->ShowText(hover->Text.c_str(), &above, 0);
  m_nHoveredLink = hover->ID;
  // A tip over the list would hide the topics below the pointed one: it
  // stands beside the wizard instead, right of it where the main window and
  // the screen have room, else left of it, touching it so that the mouse
  // reaches its links.
  RECT shown{}, list{}, overlap{};
  if (!m_hHelpWizard || !::IsWindowVisible(m_hHelpWizard) || !::GetWindowRect(tip, &shown) ||
      !::GetWindowRect(m_hHelpWizard, &list) || !::IntersectRect(&overlap, &shown, &list))
    return;
  const int width = shown.right - shown.left;
  MONITORINFO screenInfo{};
  screenInfo.cbSize = sizeof screenInfo;
  RECT work{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  if (::GetMonitorInfo(::MonitorFromWindow(m_hHelpWizard, MONITOR_DEFAULTTONEAREST), &screenInfo))
    work = screenInfo.rcWork;
  RECT frame{}, inFrame{};
  // The main window's right edge becomes the limit only if the tip would also fit inside that
  // window on the left; otherwise the screen's work area alone decides.
  if (m_hFrame && ::GetWindowRect(m_hFrame, &frame) && ::IntersectRect(&inFrame, &frame, &work) &&
      inFrame.left <= list.left - width)
    work.right = std::min(work.right, inFrame.right);
  // With the wizard from 250 to 400 and a tip 200 wide, a limit of 1920 puts the tip at 400. A
  // limit of 500 is less than the 600 needed, so it goes to 250 - 200 = 50, never left of the work
  // area.
  const int x = list.right + width <= work.right ? list.right : std::max<int>(work.left, list.left - width);
  ::SetWindowPos(tip, nullptr, x, shown.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MenuBarPopups::RunHelpWizardAction(int type, const std::string& value, int number) {
  m_bTutorialRunning = false;
  bool discMaker = m_Hooks.discMakerVisible && m_Hooks.discMakerVisible();
  // While the disc maker is visible, command 1074 goes out before the action, except for tutorials
  // and these three commands. It is sent, not posted, so it has been handled before the action
  // starts.
  bool stays = type == 1 || (type == 5 && (number == 34282 || number == 34285 || number == 52000));
  if (discMaker && !stays) ::SendMessage(m_hFrame, WM_COMMAND, 1074, 0);
  switch (type) {
    case 1:
    case 6:
      // Type 6 only sets the flag and plays nothing. OnHelpWizardLink does not let it through, so
      // it comes from direct calls.
      m_bTutorialRunning = true;
      // Only type 1 plays; it stays running when the preview started.
      if (type == 1)
        m_bTutorialRunning =
            m_Hooks.playTutorial && m_Hooks.playTutorial(JxProgramDir() + "/Tutorials/" + value, discMaker);
      return;
    case 2:
    case 3:
      // Web and mail addresses only; nothing else is handed to the desktop.
      OpenWebAddress(value.c_str());
      return;
    case 4:
      if (m_Hooks.openHelpTopic) m_Hooks.openHelpTopic(static_cast<UINT>(number));
      return;
    case 5:
      switch (number) {
        case 34282:
        case 34285:
          // These two commands need a slide show; without one, or without the hook, message 328 is
          // shown if possible and no command is posted.
          if (!(m_Hooks.hasSlideShow && m_Hooks.hasSlideShow())) {
            if (m_Hooks.showMessage) m_Hooks.showMessage(328);
            return;
          }
          break;
        case 34633:
        case 34634:
          if (m_Hooks.startOutsideProgram) m_Hooks.startOutsideProgram(number == 34633 ? 1 : 2);
          return;
        case 34635:
          if (m_Hooks.openEasyEffects) m_Hooks.openEasyEffects();
          return;
        default:
          break;
      }
      ::PostMessage(m_hFrame, WM_COMMAND, static_cast<WPARAM>(number), reinterpret_cast<LPARAM>(m_hFrame));
      return;
    default:
      return;
  }
}

void MenuBarPopups::OnSelectMandator(UINT id) {
  UINT i = id - ID_MANDATOR_FIRST;
  // An id below the first would wrap around to a huge index, so it is tested as well as the upper
  // end. The choice is stored under the key that PrepareServicesMenu reads to check the active
  // entry.
  if (id < ID_MANDATOR_FIRST || i >= m_Mandators.size()) return;
  if (CProgramProfile* profile = GetProgramProfile())
    profile->WriteIniString("zir", "impersonate", m_Mandators[i].id.c_str(), nullptr);
}

LRESULT MenuBarPopups::OnMenuChar(UINT ch, UINT flags, HMENU menu) {
  if (!m_pOpenMenu) return 0;
  return m_pOpenMenu->OnMenuChar(ch, flags, menu);
}

bool MenuBarPopups::OnOwnerMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // False without an open menu, with the result left untouched.
  return m_pOpenMenu && m_pOpenMenu->OnOwnerMessage(msg, wParam, lParam, result);
}
