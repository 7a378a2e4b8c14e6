/*
 * Fills and runs a scrollable tool bar of folder buttons beside a file list. A table keyed by
 * control name holds each button's text and location; inserting or removing a user button changes
 * the table and the tool bar together, and the tool tip handler looks locations up in it. Button
 * events come in through listeners registered on the tool bar's buttons, and a press inside a
 * small triangle on a button opens a menu instead. Scrolling depends on one remembered position,
 * which must match the real offset of the button sheet because scroll events are applied as
 * differences from it.
 */
#include "explorer/easy/ExplorerConfigEasyFotos.h"

#include <algorithm>
#include <memory>

#include "core/files/ProgramFolders.h"
#include "core/settings/ProgramSettings.h"
#include "core/text/ResString.h"
#include "core/files/Paths.h"
#include "explorer/easy/ExplorerHelpers.h"
#include "explorer/entries/ExplorerFileEntry.h"
#include "explorer/list/FileList.h"
#include "explorer/view/ViewHandler.h"
#include "explorer/locations/FolderScanner.h"
#include "core/log/Logger.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/scrollbar/CJX_ScrollBar.h"
#include "gui/dialogs/base/GuiIniValues.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/controls/toolbar/CJX_ToolBar.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "model/records/ShellServices.h"
#include "platform/win/FindFiles.h"
#include "video/pictures/HelpImages.h"

namespace {

// Gives an empty string when the lookup fails, so callers get no error code and must cope with an
// empty path.
std::string ProgramFolder(int type) {
  char buffer[MAX_PATH] = {};
  if (FAILED(GetProgramFolder(type, shell::GetActiveProjekt(), buffer, MAX_PATH, 0))) return std::string();
  return buffer;
}

// The tab triangle of a skin that names none, in button coordinates.
constexpr RECT kDefaultTabTriangle{96, 13, 105, 21};
// The cursor over a button's tab triangle.
constexpr UINT kTabTriangleCursor = 1030;
// The view the music folder opens in, whatever was chosen for it.
constexpr int32_t kMusicFolderViewMode = 1;
// The scroll bar's arrows move the buttons by this much.
constexpr int kToolBarScrollStep = 30;

// Inverted rectangles count as empty too. The button handlers use this to switch the triangle off
// altogether.
bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// A null window gives 0, since the rectangle stays zeroed.
int WindowHeight(HWND window) {
  RECT r{};
  if (window) ::GetClientRect(window, &r);
  return r.bottom - r.top;
}

std::string Text(int id) {
  std::string text;
  LoadResString(id, text);
  return text;
}

}  // namespace

CExplorerConfigEasyFotos::CExplorerConfigEasyFotos() {
  SetSkin(GetSkinFolder(), "CExplorerLayoutWindowFotos.ini");
  m_toolBarIniName = "ToolBar.ini";
  m_settings = &GetExplorerSettings();
}

CExplorerConfigEasyFotos::~CExplorerConfigEasyFotos() = default;

// Prefers the first CD drive whose root can be listed, then the first CD drive of any kind, then a
// placeholder path. The result is therefore never empty unless a listed drive itself reports an
// empty path.
std::string CExplorerConfigEasyFotos::FindCdDrivePath() {
  CJXWin32FolderScanner scanner;
  scanner.SetFilter(nullptr);
  uint32_t counter = 0;
  std::string first;
  bool inRun = false;
  for (std::unique_ptr<CJXExplorerFileEntry> entry(scanner.FindFirst("\\", &counter)); entry;
       entry.reset(scanner.FindNext(&counter))) {
    if (!entry->IsCDROMDrive()) {
      // Only the first unbroken run of CD drives is examined; the scan ends at the first other
      // entry after it.
      if (inRun) break;
      continue;
    }
    inRun = true;
    const std::string path = entry->GetFullPath();
    if (first.empty()) first = path;
    WIN32_FIND_DATA data{};
    const std::string pattern = path + (path.empty() || path.back() != '/' ? "/*.*" : "*.*");
    // The search succeeds only if the drive's root can be read, which tells a drive with a
    // readable disc from one without.
    HANDLE find = FindFirstFile(pattern.c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      FindClose(find);
      return path;
    }
  }
  return first.empty() ? std::string("no:\\cdrom\\found") : first;
}

void CExplorerConfigEasyFotos::FillButtonTable() {
  auto put = [this](const char* name, int textId, const std::string& path) { PutLinkButton(name, textId, path); };
  // Written straight into the table, like the "db::" and "oa::" entries below, while the ordinary
  // folders go through PutLinkButton.
  m_linkButtons["IDC_BUTTON_CDROM"] = LinkButtonEntry{Text(330), FindCdDrivePath(), ""};
  put("IDC_BUTTON_MYOWN", 5626, ProgramFolder(kFolderExport));
  put("IDC_BUTTON_OWN_PICTURES", 6549, GetMyPictureFolder());
  put("IDC_BUTTON_OWN_MUSIC", 6548, GetMyAudioFolder());
  put("IDC_BUTTON_OWN_VIDEOS", 2610, GetMyVideoFolder());
  put("IDC_VIDEOFX", 1793, ProgramSettings.IFXDirectory);
  put("IDC_RECORDS", 1877, ProgramFolder(kFolderCapture));
  put("IDC_BUTTON_FRAMES", 1795, ProgramSettings.BorderDirectory);
  put("IDC_STYLEFX", 3669, ProgramSettings.StyleDirectory);
  put("IDC_BUTTON_TRANSITION", 1760, ProgramSettings.SlideDirectory);
  put("IDC_RECORDS_TV", 4210, ProgramFolder(kFolderMyTV));
  m_linkButtons["IDC_BUTTON_DATABASE"] = LinkButtonEntry{Text(6269), "db::", ""};
  put("IDC_BUTTON_DOWNLOADS", 6443, GetDownloadFolder());
  m_linkButtons["IDC_BUTTON_ONLINE_ALBUM"] = LinkButtonEntry{Text(6779), "oa::", ""};
  AddStoredLinkButtons();
}

// Reacts to a single control name and ignores a null list. The list is switched to details even
// when there is no link group to add it to.
void CExplorerConfigEasyFotos::AddListControl(const std::string& controlName, CJXExplorerJxtlcFileList* list) {
  if (!list || controlName != "IDC_JXTLC1") return;
  std::vector<CJXExplorerLinkGroup>& groups = GetLinkGroups();
  if (!groups.empty()) groups[0].lists.push_back(list);
  list->SetViewMode(kFileListDetails);
}

// Returns false without touching the table if there is no tool bar or the button can't be created.
// The table entry is written only once the button exists.
bool CExplorerConfigEasyFotos::InsertLinkButton(const std::string& name, const LinkButtonEntry& entry) {
  CJX_ToolBar* bar = ExplorerToolBar();
  if (!bar) return false;
  // New buttons come in with the scrolled tool bar back at its top.
  ScrollToolBarToTop();
  // The new button goes after the last one, in the size of the first.
  RECT place{0, 0, 1, 1};
  bool first = true;
  HWND sheet = bar->GetButtonSheet().GetSafeHwnd();
  CWnd* model = bar->FindControlByName("IDC_BUTTON_MYOWN");
  for (CJX_UniButton* button : bar->GetButtons()) {
    // Only live, non-fixed buttons that are direct children of the sheet count, because the
    // rectangles are compared in sheet coordinates.
    if (!button->GetSafeHwnd() || bar->IsFixedControl(button) || ::GetParent(button->GetSafeHwnd()) != sheet) continue;
    RECT r{};
    ::GetWindowRect(button->GetSafeHwnd(), &r);
    ::MapWindowPoints(nullptr, sheet, reinterpret_cast<POINT*>(&r), 2);
    // Keeps the rectangle of the lowest button, so the result doesn't depend on the order of the
    // button list.
    if (first || r.bottom > place.bottom) place = r;
    first = false;
  }
  if (model && model->GetSafeHwnd()) {
    RECT size{};
    ::GetWindowRect(model->GetSafeHwnd(), &size);
    place.right = place.left + (size.right - size.left);
    const int height = size.bottom - size.top;
    // The top must be computed before the bottom is overwritten. With the last button ending at
    // 120 and a model 30 high, the new one spans 122 to 152; with no button found it starts at 0.
    place.top = first ? 0 : place.bottom + 2;
    place.bottom = place.top + height;
  }
  CJX_UniButton* added = bar->AddButton(entry.text.c_str(), name.c_str(), &place);
  if (!added) return false;
  bar->RecalcLayout();
  added->AddListener(static_cast<CJX_UniButtonListener*>(this),
                     CJX_UniButtonListener::kMouseMove | CJX_UniButtonListener::kQueryPress);
  m_linkButtons[name] = entry;
  UpdateToolBarScrollBar(false);
  return true;
}

void CExplorerConfigEasyFotos::RemoveLinkButton(const std::string& name) {
  CJX_ToolBar* bar = ExplorerToolBar();
  // rfind with position 0 matches only at the start, so this is a prefix test. Buttons without the
  // user prefix can't be removed here.
  if (!bar || name.rfind(kUserButtonPrefix, 0) != 0) return;
  ScrollToolBarToTop();
  bar->RemoveButton(name, true);
  m_linkButtons.erase(name);
  // The active name must not go on referring to a button that is gone.
  if (m_activeButton == name) m_activeButton.clear();
  UpdateToolBarScrollBar(false);
  bar->InvalidateAll();
}

void CExplorerConfigEasyFotos::AttachToolBarButtons() {
  CJX_ToolBar* bar = ExplorerToolBar();
  if (!bar) return;
  for (CJX_UniButton* button : bar->GetButtons()) {
    const std::string name = bar->FindControlName(button);
    // Named buttons without the user prefix are remembered as standard ones; unnamed buttons still
    // get the listener below.
    if (!name.empty() && name.rfind(kUserButtonPrefix, 0) != 0) m_standardButtons.insert(button);
    button->AddListener(static_cast<CJX_UniButtonListener*>(this),
                        CJX_UniButtonListener::kMouseMove | CJX_UniButtonListener::kQueryPress);
  }
}

void CExplorerConfigEasyFotos::OnTemplatesLoaded(CJX_Sender* sender, CJXIniFileReader* reader,
                                                 CJXControlTemplateCacheEntry* controls,
                                                 CJXControlTemplateCacheEntry* dialogControls) {
  CExplorerConfigEasy::OnTemplatesLoaded(sender, reader, controls, dialogControls);
  if (!sender || !controls) return;
  ReadRectFromIni(controls->GetIniReader(), "initialization", "placementExplorerTabTriangle", m_tabTriangleRect,
                  kDefaultTabTriangle);
}

// Maps an event's sender back to its button. Fixed controls give null, so the triangle handling
// never applies to them.
CJX_UniButton* CExplorerConfigEasyFotos::ToolBarButtonOf(CJX_Sender* sender) {
  CJX_ToolBar* bar = ExplorerToolBar();
  if (!sender || !bar) return nullptr;
  for (CJX_UniButton* button : bar->GetButtons())
    if (sender->IsFrom(button)) return bar->IsFixedControl(button) ? nullptr : button;
  return nullptr;
}

void CExplorerConfigEasyFotos::OnButtonMouseMove(CJX_Sender* sender, CPoint point) {
  CExplorerConfigEasy::OnButtonMouseMove(sender, point);
  if (!ToolBarButtonOf(sender)) return;
  const POINT at{point.x, point.y};
  // PtInRect leaves out the right and bottom edges: the default triangle covers x 96 to 104 and y
  // 13 to 20.
  if (!IsEmptyRect(m_tabTriangleRect) && ::PtInRect(&m_tabTriangleRect, at)) {
    HCURSOR before = ::SetCursor(::LoadCursor(nullptr, MAKEINTRESOURCE(kTabTriangleCursor)));
    // Saves only the cursor found on entering. On further moves inside the triangle SetCursor
    // returns the triangle cursor itself, which would overwrite the one to restore.
    if (!m_savedCursor) m_savedCursor = before;
  } else if (m_savedCursor) {
    ::SetCursor(m_savedCursor);
    m_savedCursor = nullptr;
  }
}

// Returning false suppresses the press. A refusal by the base class is final, and without a usable
// triangle every other press goes through.
bool CExplorerConfigEasyFotos::OnButtonQueryPress(CJX_Sender* sender, UINT flags, CPoint point) {
  if (!CExplorerConfigEasy::OnButtonQueryPress(sender, flags, point)) return false;
  CJX_UniButton* button = ToolBarButtonOf(sender);
  CJX_ToolBar* bar = ExplorerToolBar();
  const POINT at{point.x, point.y};
  if (!button || !bar || IsEmptyRect(m_tabTriangleRect) || !::PtInRect(&m_tabTriangleRect, at)) return true;
  const std::string name = bar->FindControlName(button);
  if (name.empty()) return true;
  // The menu of the button instead of its press.
  ShowLinkButtonMenu(name);
  return false;
}

void CExplorerConfigEasyFotos::ScrollToolBarToTop() {
  CJX_ToolBar* bar = ExplorerToolBar();
  if (!bar) return;
  // The offset is zero or negative when scrolled down: at -60 this moves the sheet by +60, back to
  // 0.
  bar->ScrollBy(0, -bar->GetScrollOffset(false));
  UpdateToolBarScrollBar(true);
}

// Brings range, page and position in line with the sheet. Call it after anything that changes the
// sheet's height or offset; false means there is no scroll bar window to update.
bool CExplorerConfigEasyFotos::UpdateToolBarScrollBar(bool reset) {
  CJX_ToolBar* bar = ExplorerToolBar();
  CJX_ScrollBar* scroll = bar ? bar->GetScrollBar() : nullptr;
  if (!scroll || !scroll->GetSafeHwnd()) return false;
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  scroll->GetScrollInfo(&info, SIF_ALL);
  const RECT sheet = bar->GetSheetClientRect();
  const int page = WindowHeight(bar->GetButtonWindow().GetSafeHwnd());
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  // The last position shows the sheet's end at the window's bottom.
  info.nMax = std::max(0, static_cast<int>(sheet.bottom - sheet.top) - 1);
  info.nPage = static_cast<UINT>(std::max(0, page));
  info.nPos = reset ? 0 : -bar->GetScrollOffset(false);
  scroll->SetScrollInfo(&info, TRUE);
  scroll->SetLineSteps(0, kToolBarScrollStep);
  // Keeps the remembered position equal to the one just set, so a change event reporting it is
  // ignored in OnScrollPosChanged.
  m_toolBarScrollPos = info.nPos;
  return true;
}

void CExplorerConfigEasyFotos::jxtbScrollBarButtonPressed(CJX_Sender*, bool firstArrow) {
  CJX_ToolBar* bar = ExplorerToolBar();
  if (!bar) return;
  TraceLog("CExplorerConfigEasyFotos::jxtbScrollBarButtonPressed button %s was pressed.\n",
           firstArrow ? "less" : "more");
  // Takes the position from the real offset, so the next difference starts from where the buttons
  // actually stand.
  m_toolBarScrollPos = -bar->GetScrollOffset(false);
}

// Narrows the caller's rectangle in place by the scroll bar's width, or by nothing if there is no
// scroll bar window.
bool CExplorerConfigEasyFotos::OnPlaceButtonWindow(CJX_Sender*, RECT* rect) {
  CJX_ToolBar* bar = ExplorerToolBar();
  if (!bar || !rect) return false;
  CJX_ScrollBar* scroll = bar->GetScrollBar();
  int width = 0;
  if (scroll && scroll->GetSafeHwnd()) {
    RECT place{};
    ::GetWindowRect(scroll->GetSafeHwnd(), &place);
    ::MapWindowPoints(nullptr, bar->GetSafeHwnd(), reinterpret_cast<POINT*>(&place), 2);
    width = place.right - place.left;
    const RECT sheet = bar->GetSheetClientRect();
    const int area = rect->bottom - rect->top;
    // The bar shows only when the sheet is taller than the area; an exact fit hides it.
    if (sheet.bottom - sheet.top > area) {
      ::MoveWindow(scroll->GetSafeHwnd(), place.left, place.top, width, area, TRUE);
      scroll->ShowCtrl(SW_SHOW);
    } else {
      scroll->ShowCtrl(SW_HIDE);
    }
  }
  // The buttons stand beside the scroll bar, whether it shows or not.
  rect->right -= width;
  UpdateToolBarScrollBar(false);
  return true;
}

void CExplorerConfigEasyFotos::OnScrollPosChanged(CJX_Sender*, SCROLLINFO info) {
  CJX_ToolBar* bar = ExplorerToolBar();
  if (!bar || info.nPos == m_toolBarScrollPos) return;
  // Old minus new: going from 0 to 30 moves the sheet by -30, which is upwards.
  bar->ScrollBy(0, m_toolBarScrollPos - info.nPos);
  m_toolBarScrollPos = info.nPos;
}

void CExplorerConfigEasyFotos::OnToolTip(CJX_Sender* sender, int, std::string name) {
  if (!sender) return;
  std::string location;
  if (auto it = m_linkButtons.find(name); it != m_linkButtons.end()) location = AddDefaultLocationPrefix(it->second.path);
  // Cuts the four-character prefix, so "fs::D:/Music" gives "D:/Music". The length test matters
  // because substr(4) throws on a string shorter than four characters; an unknown button name
  // gives an empty location and folder.
  const std::string folder = location.size() > 3 ? location.substr(4) : std::string();
  ShowFolderHelp(folder, location);
  ShowFolderStatusText(static_cast<const char*>(AbbreviatePath(folder.c_str(), 70, true)), -1);
}

void CExplorerConfigEasyFotos::OnMouseMove(CJX_Sender*, UINT flags, CPoint*) {
  if (!flags) DrawHelpImage(false, nullptr, "", nullptr);
}

bool CExplorerConfigEasyFotos::InitAfterCreate() {
  if (!CExplorerConfigEasy::InitAfterCreate()) return false;
  CJX_ToolBar* bar = ExplorerToolBar();
  if (!bar) return false;
  const auto display = GetProductToolTipServices().displayToolTips;
  // Tool tips are on by default: they go off only if the display callback is set and returns
  // false.
  bar->EnableSheetToolTips(!display || display());
  return true;
}

// The base class runs first, so the music folder's mode is set last. The return value is the base
// result alone.
bool CExplorerConfigEasyFotos::ApplyFolderViews() {
  const bool applied = CExplorerConfigEasy::ApplyFolderViews();
  CJXExplorerViewHandler* views = GetViewHandler();
  std::string music = GetMyAudioFolder();
  if (views && !music.empty()) {
    // Builds the key with forward slashes and one at the end: "D:\Music" becomes "fs::D:/Music/".
    std::replace(music.begin(), music.end(), '\\', '/');
    if (music.back() != '/') music.push_back('/');
    views->SetViewMode("fs::" + music, kMusicFolderViewMode);
  }
  return applied;
}
