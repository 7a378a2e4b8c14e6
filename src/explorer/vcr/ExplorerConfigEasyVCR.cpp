/*
 * Runs the file explorer as a panel inside the recorder: a skinned window in which one file list
 * and two tool bars take turns in the same browse area. Window creation calls back here to make
 * each tool bar object, then its window, and both bars stay in m_toolBars until the window
 * releases them. Button presses, remote codes and the recorder's own calls all end up acting on
 * the current file list, while m_host carries status text, commands and playback back to the
 * recorder. m_currentToolBar, m_showFileList and m_thumbnailMode are the shared state that decides
 * what is visible and how navigation works. The last state is restored after creation and must be
 * saved while the tool bars still exist.
 */
#include "explorer/vcr/ExplorerConfigEasyVCR.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <cstdio>
#include <string>
#include <vector>

#include "core/files/Paths.h"
#include "core/files/ProgramFolders.h"
#include "core/settings/ProgramSettings.h"
#include "core/text/ResString.h"
#include "explorer/easy/ExplorerHelpers.h"
#include "explorer/entries/ExplorerFileEntry.h"
#include "explorer/locations/ExplorerLocationServices.h"
#include "explorer/history/PathHistory.h"
#include "explorer/list/FileList.h"
#include "explorer/list/TreeListFileEntry.h"
#include "explorer/thumbs/FileKinds.h"
#include "explorer/thumbs/IconStrip.h"
#include "explorer/view/ImageListManager.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/pictures/PictureLoaders.h"
#include "tv/recorder/RecorderExplorerServices.h"
#include "explorer/window/ExplorerMainWindow.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/scrollbar/CJX_ScrollBar.h"
#include "gui/controls/toolbar/CJX_ToolBar.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "gui/dialogs/base/GuiIniValues.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "core/log/Logger.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "gui/dialogs/designer/DesignerRecords.h"
#include "gui/layout/CJXLayoutManager.h"
#include "gui/dialogs/regions/WindowAlignment.h"
#include "model/records/ShellServices.h"

namespace {

constexpr const char* kImportToolBar = "IDC_TOOLBAR_IMPORT";
constexpr const char* kEffectsToolBar = "IDC_TOOLBAR_EFFECTS";
constexpr const char* kDirectoriesButton = "IDC_BTN_EXPDIRECTORIES";
constexpr const char* kAlignmentHelper = "IDC_STC_EXPALIGNMENTHELPER";
constexpr int kStatusTextMax = 70;

std::string Text(int id) {
  std::string text;
  LoadResString(id, text);
  return text;
}

// Yields an empty string when the folder cannot be determined, so the button table then gets an
// entry with an empty path instead of the contents of a half-filled buffer.
std::string ProgramFolder(int type) {
  char buffer[MAX_PATH] = {};
  if (FAILED(GetProgramFolder(type, shell::GetActiveProjekt(), buffer, MAX_PATH, 0))) return std::string();
  return buffer;
}

// Null stands both for a missing window and for a name the skin does not contain. A skin may leave
// controls out, so callers have to test the result before using it.
CWnd* SkinControl(CJXExplorerMainWindow* main, const char* name) {
  if (!main) return nullptr;
  DesignerControlInfo info;
  return main->FindControlInfo(name, &info) >= 0 ? info.control : nullptr;
}

}  // namespace

CExplorerConfigEasyVCR::CExplorerConfigEasyVCR(CRecorderExplorerHost* host) : m_host(host) {
  char folder[MAX_PATH] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/vcr/", MAX_PATH);
  SetSkin(folder, "CExplorerV3MainWin_VCR.ini");
  SetToolBarIniName("ToolBar.ini");
  m_settings = &GetExplorerSettings();
}

// The order matters: state and button layouts are read from live tool bars, so they are written
// before the window is destroyed, and the window is destroyed before the map is emptied.
CExplorerConfigEasyVCR::~CExplorerConfigEasyVCR() {
  // The state goes back without the tool bar step; the tool bars go with the window.
  CJX_ToolBar* current = m_currentToolBar;
  // From here on ExplorerToolBar() returns null. The local copy keeps the bar reachable for
  // reading its scroll offset a few lines below.
  m_currentToolBar = nullptr;
  if (m_saveSettingsOnClose && m_settings) {
    SaveExplorerState(true);
    SaveToolBarLayouts();
    if (current) m_settings->lastScrollPos = current->GetScrollOffset(true);
    m_saveSettingsOnClose = false;
  }
  // The window goes while this configuration still hears its controls go,
  // so that the tool bars made for it are deleted with it.
  if (CJXExplorerMainWindow* main = GetMainWindow(); main && main->GetSafeHwnd()) main->DestroyWindow();
  // Bars released together with the window have already been erased from the map by
  // OnReleaseUnknownControl, so this deletes just those that never got that call and none is
  // deleted twice.
  for (const auto& [id, bar] : m_toolBars) delete bar;
  m_toolBars.clear();
}

CJX_ToolBar* CExplorerConfigEasyVCR::ExplorerToolBar() { return m_currentToolBar; }

CJX_ToolBar* CExplorerConfigEasyVCR::GetRecorderToolBar(int id) const {
  auto it = m_toolBars.find(id);
  return it == m_toolBars.end() ? nullptr : it->second;
}

// Tells which of the two bars an event came from. The event handlers also use it as a filter: null
// means the sender is something else and the event is not theirs.
CJX_ToolBar* CExplorerConfigEasyVCR::ToolBarOfSender(CJX_Sender* sender) const {
  if (!sender) return nullptr;
  for (const auto& [id, bar] : m_toolBars)
    if (sender->IsFrom(bar)) return bar;
  return nullptr;
}

// ---- the window and its tool bars -------------------------------------------------------------

void CExplorerConfigEasyVCR::OnTemplatesLoaded(CJX_Sender* sender, CJXIniFileReader* reader,
                                               CJXControlTemplateCacheEntry* controls,
                                               CJXControlTemplateCacheEntry* dialogControls) {
  CExplorerConfigEasy::OnTemplatesLoaded(sender, reader, controls, dialogControls);
  if (!sender || !controls) return;
  // The control templates may say it; the window's own skin says it last.
  for (CJXIniFileReader* from : {controls->GetIniReader(), reader}) {
    if (!from) continue;
    // The current value is handed in as its own default. A key missing from the second reader
    // therefore keeps what the first one gave, and a key missing from both keeps the member's
    // earlier value.
    m_browseControlsDistance = ReadIntFromIni(from, "initialization", "browseControlsDistance", m_browseControlsDistance);
    ReadRectFromIni(from, "initialization", "toolbarMargins", m_toolBarMargins, m_toolBarMargins);
    ReadPairFromIni(from, "initialization", "iconExpansion", m_iconExpansion, m_iconExpansion);
  }
}

// Brings the scroll bar in line with the sheet of buttons: its range, its page, its position and
// the distance of one arrow click. With `reset` the thumb goes to the top whatever the sheet's
// offset is; this method never moves the sheet itself.
bool CExplorerConfigEasyVCR::UpdateToolBarScrollBar(CJX_ToolBar* bar, bool reset) {
  CJX_ScrollBar* scroll = bar ? bar->GetScrollBar() : nullptr;
  if (!scroll || !scroll->GetSafeHwnd()) return false;
  const RECT sheet = bar->GetSheetClientRect();
  RECT window{};
  ::GetWindowRect(bar->GetSafeHwnd(), &window);
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  // The 10 extra units leave some room below the last button. A sheet 590 high in a window 200
  // high gives nMax 600 and nPage 200, and Windows then lets the thumb go no further than 600 -
  // 200 + 1 = 401.
  info.nMax = std::max(0, static_cast<int>(sheet.bottom - sheet.top) + 10);
  info.nPage = static_cast<UINT>(std::max(0, static_cast<int>(window.bottom - window.top)));
  // The sheet's offset and the thumb's position have opposite signs: a sheet moved up by 40 has
  // offset -40 and is shown as position 40. OnScrollPosChanged relies on the same rule.
  info.nPos = reset ? 0 : -bar->GetScrollOffset(false);
  scroll->SetScrollInfo(&info, TRUE);
  // An arrow moves the buttons by the height of one and the gap after it.
  int step = 25;
  if (CJX_UniButton* first = bar->FindFirstVisibleButton(false); first && first->GetSafeHwnd()) {
    RECT r{};
    ::GetWindowRect(first->GetSafeHwnd(), &r);
    step = r.bottom - r.top + 3;
  }
  scroll->SetLineSteps(0, step);
  return true;
}

// Cuts the rectangle for the buttons down by the skin's margins and by a strip at the right for
// the scroll bar, and decides on the way whether that scroll bar is needed. False leaves the
// rectangle untouched for senders that are not one of the two bars.
bool CExplorerConfigEasyVCR::OnPlaceButtonWindow(CJX_Sender* sender, RECT* rect) {
  CJX_ToolBar* bar = ToolBarOfSender(sender);
  if (!bar || !rect) return false;
  CJX_ScrollBar* scroll = bar->GetScrollBar();
  rect->left += m_toolBarMargins.left;
  rect->top += m_toolBarMargins.top;
  rect->right -= m_toolBarMargins.right;
  rect->bottom -= m_toolBarMargins.bottom;
  // Without a scroll bar window a strip of 3 pixels stays free at the right edge.
  int width = 3;
  if (scroll && scroll->GetSafeHwnd()) {
    RECT place{};
    ::GetWindowRect(scroll->GetSafeHwnd(), &place);
    ::MapWindowPoints(nullptr, bar->GetSafeHwnd(), reinterpret_cast<POINT*>(&place), 2);
    // The width is reserved even when the scroll bar ends up hidden, so the buttons keep their
    // width when it appears or goes.
    width = place.right - place.left;
    // The buttons' own extent: the sheet they stand on is at least as tall as the bar.
    LONG top = std::numeric_limits<LONG>::max(), bottom = std::numeric_limits<LONG>::min();
    for (CJX_UniButton* button : bar->GetButtons()) {
      // Fixed controls are left out because only the scrolling buttons count towards the height
      // that has to fit.
      if (!button->GetSafeHwnd() || bar->IsFixedControl(button)) continue;
      RECT r{};
      ::GetWindowRect(button->GetSafeHwnd(), &r);
      top = std::min(top, r.top);
      bottom = std::max(bottom, r.bottom);
    }
    const int area = rect->bottom - rect->top;
    // If no button was measured, top is still the largest LONG and bottom the smallest. Testing
    // bottom > top first keeps the subtraction from overflowing and leads to the hidden scroll
    // bar. Otherwise buttons spanning 320 in an area of 300 show it, and a span of exactly 300
    // does not.
    if (bottom > top && bottom - top > area) {
      ::MoveWindow(scroll->GetSafeHwnd(), place.left, rect->top, width, area, TRUE);
      scroll->ShowCtrl(SW_SHOW);
    } else {
      scroll->ShowCtrl(SW_HIDE);
    }
  }
  rect->right -= width;
  // The available height may have changed, so range and page are computed anew; `false` keeps the
  // position where the user left it.
  UpdateToolBarScrollBar(bar, false);
  return true;
}

// Moves the sheet by the difference between the old and the new thumb position. With the sheet at
// offset -40 and a new position of 100, the call is ScrollBy(0, 40 - 100), which moves the buttons
// up by 60. Equal positions do nothing, so a position that was itself set from the offset does not
// cause another move.
void CExplorerConfigEasyVCR::OnScrollPosChanged(CJX_Sender* sender, SCROLLINFO info) {
  CJX_ToolBar* bar = ToolBarOfSender(sender);
  if (!bar) return;
  const int offset = -bar->GetScrollOffset(false);
  if (info.nPos != offset) bar->ScrollBy(0, offset - info.nPos);
}

void CExplorerConfigEasyVCR::jxtbScrollBarButtonPressed(CJX_Sender* sender, bool firstArrow) {
  if (!ToolBarOfSender(sender)) return;
  TraceLog("CExplorerConfigEasyPiRvFileManager::jxtbScrollBarButtonPressed button %s was pressed.\n",
           firstArrow ? "less" : "more");
}

void CExplorerConfigEasyVCR::PrepareCreate() { FillButtonTable(); }

// Builds the table that links a button's control name to its caption and target. It is filled from
// PrepareCreate, ahead of the window. RestoreLastState later looks up the last active button here.
void CExplorerConfigEasyVCR::FillButtonTable() {
  auto put = [this](const char* name, int textId, const std::string& path) { PutLinkButton(name, textId, path); };
  // This entry, like the "db::" and "oa::" ones below, is written directly because its target is a
  // location prefix and not a folder on disk.
  m_linkButtons["IDC_BUTTON_DRIVES"] = LinkButtonEntry{Text(2132), "fs::", ""};
  put("IDC_BUTTON_MYOWN", 2600, ProgramFolder(kFolderMovie));
  put("IDC_RECORDS", 2602, ProgramFolder(kFolderCapture));
  put("IDC_BUTTON_TAKES", 1792, ProgramFolder(kFolderTakes));
  put("IDC_TITLE", 1759, ProgramSettings.TitleDirectory);
  put("IDC_BUTTON_TRANSITION", 1760, ProgramSettings.SlideDirectory);
  put("IDC_VIDEOFX", 1793, ProgramSettings.IFXDirectory);
  put("IDC_STYLEFX", 3669, ProgramSettings.StyleDirectory);
  put("IDC_AUDIOFX", 1794, ProgramSettings.AFXDirectory);
  put("IDC_SYNTH", 2754, GetMorvellFxFolder());
  put("IDC_VISUALS", 2543, ProgramSettings.VisualsDirectory);
  put("IDC_BUTTON_FRAMES", 1795, ProgramSettings.BorderDirectory);
  put("IDC_BUTTON_OWN_MUSIC", 2609, GetMyAudioFolder());
  put("IDC_BUTTON_OWN_VIDEOS", 2610, GetMyVideoFolder());
  put("IDC_BUTTON_OWN_PICTURES", 2608, GetMyPictureFolder());
  m_linkButtons["IDC_BUTTON_DATABASE"] = LinkButtonEntry{Text(6269), "db::", ""};
  put("IDC_BUTTON_DOWNLOADS", 6443, GetDownloadFolder());
  m_linkButtons["IDC_BUTTON_ONLINE_ALBUM"] = LinkButtonEntry{Text(6779), "oa::", ""};
  AddStoredLinkButtons();
}

// Ties the list to the first link group, if there is one, and starts it in details view. Controls
// with another name are ignored.
void CExplorerConfigEasyVCR::AddListControl(const std::string& controlName, CJXExplorerJxtlcFileList* list) {
  if (!list || controlName != "IDC_JXTLC1") return;
  std::vector<CJXExplorerLinkGroup>& groups = GetLinkGroups();
  if (!groups.empty()) groups[0].lists.push_back(list);
  list->SetViewMode(kFileListDetails);
}

// First half of making a tool bar: the object is created and recorded under its id.
// OnCreateUnknownControl finds it there afterwards and gives it a window, so the two must run in
// this order. Names other than the two tool bars go to the base class.
void CExplorerConfigEasyVCR::OnCreateUnknownControlObject(CJX_Sender* sender, std::string name, RECT rect,
                                                          bool create, CWnd** control) {
  const int id = name == kImportToolBar ? kImportToolBarId : name == kEffectsToolBar ? kEffectsToolBarId : 0;
  if (!id) {
    CExplorerConfigEasy::OnCreateUnknownControlObject(sender, name, rect, create, control);
    return;
  }
  CJX_ToolBar* bar = nullptr;
  // The count test comes first, so a second request for a bar that already exists creates nothing
  // and does not overwrite, and thereby leak, the recorded one.
  if (!m_toolBars.count(id) && CreateToolBar(&bar, control, this)) m_toolBars[id] = bar;
}

// Second half of making a tool bar: loads the bar's own ini from the skin folder and creates its
// window. Nothing happens if the first half has not recorded an object for this id.
void CExplorerConfigEasyVCR::OnCreateUnknownControl(CJX_Sender* sender, std::string name, std::string templateName,
                                                    RECT rect, bool create, CWnd** control, int* id,
                                                    CJXControlTemplateCacheEntry* owner) {
  const int barId = name == kImportToolBar ? kImportToolBarId : name == kEffectsToolBar ? kEffectsToolBarId : 0;
  if (!barId) {
    CExplorerConfigEasy::OnCreateUnknownControl(sender, name, templateName, rect, create, control, id, owner);
    return;
  }
  CJX_ToolBar* bar = GetRecorderToolBar(barId);
  CJXExplorerMainWindow* main = GetMainWindow();
  if (!bar || !main) return;
  CreateToolBarWindow(bar, nullptr, nullptr, GetSkinFolder(),
                      barId == kImportToolBarId ? "ToolBarImport.ini" : "ToolBarEffects.ini", main, this);
  if (!bar->GetSafeHwnd()) return;
  ::SetWindowLong(bar->GetSafeHwnd(), GWL_ID, barId);
  // The id is reported after the window exists and carries it, so a failed creation leaves the
  // caller's value alone. Window id and map key are the same number.
  if (id) *id = barId;
  // An empty rectangle means no placement was given; the bar then stays where its creation put it.
  if (rect.right > rect.left && rect.bottom > rect.top)
    ::MoveWindow(bar->GetSafeHwnd(), rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

void CExplorerConfigEasyVCR::OnReleaseUnknownControl(CJX_Sender* sender, std::string name, RECT rect, bool create) {
  const int id = name == kImportToolBar ? kImportToolBarId : name == kEffectsToolBar ? kEffectsToolBarId : 0;
  if (!id) {
    CExplorerConfigEasy::OnReleaseUnknownControl(sender, name, rect, create);
    return;
  }
  // The tool bars go with the window they stand in.
  if (id == kImportToolBarId) m_databaseButton = nullptr;
  // Pointers into the bar are dropped before the bar is deleted: the database button above, the
  // current bar here. Button handlers compare senders with these members and must not find a
  // deleted object. Erasing the id afterwards lets a new window register the bar again and keeps
  // the destructor from deleting it twice.
  if (CJX_ToolBar* bar = GetRecorderToolBar(id)) {
    if (m_currentToolBar == bar) m_currentToolBar = nullptr;
    delete bar;
    m_toolBars.erase(id);
  }
}

bool CExplorerConfigEasyVCR::GetImageSize(SIZE* size, bool large) {
  if (!size) return CExplorerConfigEasy::GetImageSize(size, large);
  *size = large ? kRecorderLargeImageSize : kRecorderSmallImageSize;
  return true;
}

// Gives the icon strip for one size, preferably from the skin's picture. The caller owns the
// bitmap and has to delete it, as AttachMainWindow does.
HBITMAP CExplorerConfigEasyVCR::LoadImageStrip(HWND window, bool large) {
  SIZE cell{};
  GetImageSize(&cell, large);
  char name[32];
  std::snprintf(name, sizeof(name), "RecorderImages%d.png", GetIconStripBitmapId(large));
  std::string path = GetSkinFolder();
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  BITMAPINFOHEADER* picture = nullptr;
  DWORD flags = PICTURE_LOAD_QUIET;
  HBITMAP strip = nullptr;
  // The strip is cut into equal cells, so the picture has to match exactly: for cells of 32 by 32
  // it must be 32 * kExplorerIconCount wide and 32 high. The height is compared without its sign
  // because a top-down bitmap stores it as a negative number.
  if (LoadPictureFileToLpbi(&picture, nullptr, path.c_str(), &flags) && picture &&
      picture->biWidth == cell.cx * kExplorerIconCount && std::abs(picture->biHeight) == cell.cy) {
    HDC screen = GetDC(window);
    strip = CreateDIBitmap(screen, picture, CBM_INIT, GetLpbiBits(picture),
                           reinterpret_cast<const BITMAPINFO*>(picture), DIB_RGB_COLORS);
    ReleaseDC(window, screen);
  }
  // A picture that loaded but had the wrong size also needs freeing, which is why this stands
  // outside the size test.
  if (picture) FreePictureLpbi(picture);
  // Without its picture (or with one of another size) the strip is drawn.
  return strip ? strip : MakeExplorerIconStrip(window, cell);
}

bool CExplorerConfigEasyVCR::AttachMainWindow(CWnd* window) {
  // The recorder's own strips come first: the base makes its lists only while there are none.
  if (CJXExplorerImageListManager* images = GetImageListManager(); images && images->GetImageListCount() == 0) {
    HWND owner = window ? window->GetSafeHwnd() : nullptr;
    for (bool large : {true, false}) {
      SIZE size{};
      GetImageSize(&size, large);
      HBITMAP icons = LoadImageStrip(owner, large);
      images->AddImageList(owner, icons, size.cx, size.cy, kExplorerTransparentColour);
      // The strip was made for this loop alone and is released once the image list has taken it
      // in.
      if (icons) DeleteObject(icons);
    }
  }
  const bool attached = CExplorerConfigEasy::AttachMainWindow(window);
  EnrolExtraButtons({kDirectoriesButton});
  return attached;
}

bool CExplorerConfigEasyVCR::InitAfterCreate() {
  // Set before the base class runs, so that ExplorerToolBar() already returns the import bar if
  // the base asks for it.
  m_currentToolBar = GetRecorderToolBar(kImportToolBarId);
  const bool result = CExplorerConfigEasy::InitAfterCreate();
  UpdateToolBars();
  m_flags |= kExplorerScaledImages;
  return result;
}

void CExplorerConfigEasyVCR::UpdateToolBars() {
  // The buttons' tips follow the program's option of showing tips.
  const auto display = GetProductToolTipServices().displayToolTips;
  for (const auto& [id, bar] : m_toolBars) {
    UpdateToolBarScrollBar(bar, false);
    // If the program has installed no function for this option, tips are shown.
    bar->EnableSheetToolTips(!display || display());
  }
}

// Lays the bars out and starts listening to the import bar's database button. It can be called
// repeatedly: a button already stored in m_databaseButton is not given a second listener, which
// would report each press twice.
void CExplorerConfigEasyVCR::AttachToolBarButtons() {
  for (const auto& [id, bar] : m_toolBars) bar->RecalcLayout();
  CJX_ToolBar* import = GetRecorderToolBar(kImportToolBarId);
  if (!import || !import->GetSafeHwnd()) return;
  auto* database = dynamic_cast<CJX_UniButton*>(import->FindControlByName("IDC_BUTTON_DATABASE"));
  if (!database || database == m_databaseButton) return;
  database->AddListener(static_cast<CJX_UniButtonListener*>(this), 0);
  m_databaseButton = database;
}

// The database button acts when pressed, unlike the ordinary buttons, which go on to the base
// class. OnExplorerButtonReleased has to swallow the matching release.
void CExplorerConfigEasyVCR::OnButtonDown(CJX_Sender* sender, UINT flags, CPoint point) {
  if (m_databaseButton && sender && sender->IsFrom(m_databaseButton)) {
    LoginDatabase();
    return;
  }
  CExplorerConfigEasy::OnButtonDown(sender, flags, point);
}

void CExplorerConfigEasyVCR::OnExplorerButtonReleased(CJX_Sender* sender, UINT flags, POINT point) {
  // The press has already opened the login, so the release ends here; passed on, it would reach
  // the base class as an ordinary button click.
  if (m_databaseButton && sender && sender->IsFrom(m_databaseButton)) return;
  CWnd* directories = SkinControl(GetMainWindow(), kDirectoriesButton);
  if (directories && sender && sender->IsFrom(directories)) {
    ToggleFileListView();
    return;
  }
  CExplorerConfigEasy::OnExplorerButtonReleased(sender, flags, point);
}

bool CExplorerConfigEasyVCR::ToggleFileListView() {
  auto* button = dynamic_cast<CJX_UniButton*>(SkinControl(GetMainWindow(), kDirectoriesButton));
  if (!button) return false;
  // The button's check mark decides, not the previous value of m_showFileList, so the two cannot
  // drift apart. The 0 passed below keeps the current tool bar.
  m_showFileList = button->GetCheck() != 0;
  ShowFileListOrToolBar(0);
  return true;
}

// Shows either the file list or the current tool bar, never both: with the list on, both bars are
// hidden; with it off, just the current one is visible. An id of 0, or one without a bar, leaves
// the current bar as it is.
void CExplorerConfigEasyVCR::ShowFileListOrToolBar(int toolBarId) {
  if (toolBarId > 0 && GetRecorderToolBar(toolBarId)) m_currentToolBar = GetRecorderToolBar(toolBarId);
  CWnd* list = SkinControl(GetMainWindow(), "IDC_JXTLC1");
  if (list && list->GetSafeHwnd()) ::ShowWindow(list->GetSafeHwnd(), m_showFileList ? SW_SHOW : SW_HIDE);
  for (const auto& [id, bar] : m_toolBars) {
    if (!bar->GetSafeHwnd()) continue;
    const bool shown = !m_showFileList && bar == m_currentToolBar;
    ::ShowWindow(bar->GetSafeHwnd(), shown ? SW_SHOW : SW_HIDE);
  }
  AlignBrowseArea(m_showFileList || m_currentToolBar);
}

// Makes or removes room at the side by changing how the helper control is anchored to the list. It
// returns false, with nothing changed, when the skin lacks one of the two controls or no anchor
// joins them.
bool CExplorerConfigEasyVCR::AlignBrowseArea(bool shown) {
  CJXExplorerMainWindow* main = GetMainWindow();
  CJXLayoutManager* layout = main ? main->GetLayoutManager() : nullptr;
  CWnd* helper = SkinControl(main, kAlignmentHelper);
  CWnd* list = SkinControl(main, "IDC_JXTLC1");
  if (!layout || !helper || !helper->GetSafeHwnd() || !list || !list->GetSafeHwnd()) return false;
  unsigned index = 0;
  const CJXAnchorEntry* found = layout->FindEntry(helper, list, &index);
  if (!found) return false;
  // Works on a copy; the layout sees the change through ReplaceEntry with the index that FindEntry
  // gave.
  CJXAnchorEntry anchor = *found;
  anchor.nLeft = anchor.nTop = anchor.nRight = anchor.nBottom = 0;
  if (shown) {
    HWND visible = nullptr;
    if (m_showFileList) {
      auto* files = dynamic_cast<CJXExplorerJxtlcFileList*>(list);
      visible = files && files->GetView() ? files->GetView()->GetControlWindow() : list->GetSafeHwnd();
    } else if (CJX_ToolBar* import = GetRecorderToolBar(kImportToolBarId)) {
      visible = import->GetSafeHwnd();
    }
    RECT r{};
    if (visible) ::GetWindowRect(visible, &r);
    // The negative offset pulls the edge inwards by the control's width and the skin's gap: a
    // width of 200 and a distance of 5 give -205. If no window was found the rectangle stays empty
    // and just the gap remains. When `shown` is false all four offsets stay 0.
    anchor.nRight = -(static_cast<int>(r.right - r.left) + m_browseControlsDistance);
  }
  layout->ReplaceEntry(index, anchor);
  layout->RecalcLayout();
  return true;
}

void CExplorerConfigEasyVCR::OnListBrowse(const std::string& location, CJXExplorerJxtlcFileList* list) {
  CExplorerConfigEasy::OnListBrowse(location, list);
  CJXExplorerJxtlcFileList* shown = list ? list : GetCurrentFileList();
  HWND view = shown && shown->GetView() ? shown->GetView()->GetControlWindow() : nullptr;
  // Puts the keyboard in the list after browsing, so that arrow keys work at once. A view that
  // already has the focus is left alone, which avoids needless focus messages.
  if (view && ::GetFocus() != view) ::SetFocus(view);
}

// Adds a button at the end of the chain on the bar named by the entry and places it in the layout.
// The table receives the entry last, so a failure on the way leaves no entry without a button.
bool CExplorerConfigEasyVCR::InsertLinkButton(const std::string& name, const LinkButtonEntry& entry) {
  CJXExplorerMainWindow* main = GetMainWindow();
  auto* bar = dynamic_cast<CJX_ToolBar*>(SkinControl(main, entry.toolBar.c_str()));
  CJXLayoutManager* layout = bar ? bar->GetLayoutManager() : nullptr;
  if (!layout) return false;
  // Returns the sheet to offset 0 before anything is measured or laid out; an offset of -40
  // becomes ScrollBy(0, 40).
  bar->ScrollBy(0, -bar->GetScrollOffset(false));
  // The new button has the size of the last one and hangs below it, as far
  // from it as that one is from the one before.
  const std::vector<CWnd*> chain = ButtonChain(bar);
  RECT size{0, 0, 1, 1};
  if (!chain.empty() && chain.back()->GetSafeHwnd()) {
    RECT last{};
    ::GetWindowRect(chain.back()->GetSafeHwnd(), &last);
    size = RECT{0, 0, last.right - last.left, last.bottom - last.top};
  }
  // The chain was collected before this call, so its last element is the button the new one has to
  // hang from and not the new one itself. With an empty chain the size is 1 by 1.
  CJX_UniButton* button = bar->AddButton(entry.text.c_str(), name.c_str(), &size);
  if (!button) return false;
  const unsigned set = layout->GetActiveSet();
  if (chain.empty()) {
    layout->InsertControl(set, nullptr, button, JXGUI_LEFT, JXGUI_TOP, 0, 0, 0, 0, 0, 0, 0);
  } else {
    // Used when the last button has no reference, which is the case when it is the only one on the
    // sheet: there is no spacing to copy then. If the last button hangs 4 below its neighbour, the
    // new one gets 4 as well.
    int gap = -2;
    CJXAnchorEntry last;
    for (unsigned i = 0; i < layout->GetEntryCount(); ++i)
      if (layout->GetEntry(set, i, &last) && last.pControl == chain.back() && last.pReference) gap = last.nTop;
    layout->InsertControl(set, chain.back(), button, JXGUI_LEFT, JXGUI_BOTTOM, 0, 0, 0, 0, gap, 0, 0);
  }
  layout->RecalcLayout();
  bar->RecalcLayout();
  m_linkButtons[name] = entry;
  return true;
}

// Removes a button the user added; names without kUserButtonPrefix are refused, so built-in
// buttons stay. Only the current tool bar is searched. In a chain A, B, C, removing B gives C a
// copy of B's anchors, so C then hangs from A with B's spacing.
void CExplorerConfigEasyVCR::RemoveLinkButton(const std::string& name) {
  CJX_ToolBar* bar = m_currentToolBar;
  if (!bar || name.rfind(kUserButtonPrefix, 0) != 0) return;
  CWnd* button = bar->FindControlByName(name);
  if (CJXLayoutManager* layout = button ? bar->GetLayoutManager() : nullptr) {
    // The button below takes the removed one's place in the chain.
    const unsigned set = layout->GetActiveSet();
    CWnd* next = layout->FindControlAlignedTo(button, JXGUI_BOTTOM);
    int own = -1, below = -1;
    CJXAnchorEntry each, ownEntry;
    for (unsigned i = 0; i < layout->GetEntryCount(); ++i) {
      if (!layout->GetEntry(set, i, &each)) continue;
      int l, t, r, b;
      CJXLayoutManager::UnpackAnchors(each.dwAnchors, &l, &t, &r, &b);
      // A control can have several anchor entries. The one that matters here fixes the top edge,
      // either to the bottom of another button or, for the first button, to the top of the sheet.
      const bool chained = t == static_cast<int>(JXGUI_BOTTOM) || (!each.pReference && t == static_cast<int>(JXGUI_TOP));
      if (own < 0 && each.pControl == button && chained) {
        own = static_cast<int>(i);
        ownEntry = each;
      }
      if (below < 0 && next && each.pControl == next && each.pReference == button) below = static_cast<int>(i);
    }
    if (own >= 0) {
      // The lower button's entry is rewritten before the other is removed, because a removal can
      // shift the indexes found above. If the removed button was the last one, there is nothing to
      // rewrite.
      if (below >= 0) {
        CJXAnchorEntry moved = ownEntry;
        moved.pControl = next;
        layout->ReplaceEntry(static_cast<unsigned>(below), moved);
      }
      layout->RemoveEntry(static_cast<unsigned>(own));
    }
  }
  // The anchors are settled by now, so no entry is left leaning on the button when it is
  // destroyed. `button` must not be used after this.
  bar->RemoveButton(name, true);
  m_linkButtons.erase(name);
  if (CJXLayoutManager* layout = bar->GetLayoutManager()) layout->RecalcLayout();
  bar->RecalcLayout();
}

// Lists the buttons from top to bottom by following the layout: it starts at the one without a
// reference and goes on to whatever is aligned to the bottom of the last one found. The result is
// empty when there is no layout or no such first button.
std::vector<CWnd*> CExplorerConfigEasyVCR::ButtonChain(CJX_ToolBar* bar) {
  std::vector<CWnd*> chain;
  CJXLayoutManager* layout = bar ? bar->GetLayoutManager() : nullptr;
  if (!layout) return chain;
  CJXAnchorEntry entry;
  // The first button is the one laid out against the sheet itself.
  for (unsigned i = 0; i < layout->GetEntryCount() && chain.empty(); ++i)
    if (layout->GetEntry(layout->GetActiveSet(), i, &entry) && entry.pControl && !entry.pReference)
      chain.push_back(entry.pControl);
  while (!chain.empty()) {
    CWnd* next = layout->FindControlAlignedTo(chain.back(), JXGUI_BOTTOM);
    // A button that is already in the chain ends the walk; anchors that refer to each other in a
    // circle would otherwise keep it going forever.
    if (!next || std::find(chain.begin(), chain.end(), next) != chain.end()) break;
    chain.push_back(next);
  }
  return chain;
}

// Swaps a button with its neighbour in the chain. `left` means towards the start, so moving B left
// in A, B, C gives B, A, C.
bool CExplorerConfigEasyVCR::MoveLinkButton(const std::string& name, bool left) {
  CJX_ToolBar* bar = m_currentToolBar;
  CWnd* button = bar ? bar->FindControlByName(name) : nullptr;
  CJXLayoutManager* layout = bar ? bar->GetLayoutManager() : nullptr;
  if (!button || !layout) return false;
  const std::vector<CWnd*> chain = ButtonChain(bar);
  const auto at = std::find(chain.begin(), chain.end(), button);
  if (at == chain.end()) return false;
  // The first button cannot move towards the start nor the last one towards the end. The test also
  // keeps `at - 1` and `at + 1` below within the chain.
  if (left ? at == chain.begin() : at + 1 == chain.end()) return false;
  CWnd* other = left ? *(at - 1) : *(at + 1);
  // The two trade their places in the layout, which is what is saved.
  if (!layout->SwapControls(button, other)) return false;
  layout->RecalcLayout();
  bar->RecalcLayout();
  ::InvalidateRect(button->GetSafeHwnd(), nullptr, TRUE);
  ::InvalidateRect(other->GetSafeHwnd(), nullptr, TRUE);
  return true;
}

// Brings back the tab, folder, tree option and button layout saved earlier. It needs the tool bars
// and the button table to exist, as the saved tab is looked up in both.
void CExplorerConfigEasyVCR::RestoreLastState() {
  if (!m_settings) return;
  m_activeButton = m_settings->lastActiveTab;
  m_currentPath = m_settings->lastActiveDirectory;
  // A folder that has been deleted or a drive that is gone makes the saved tab useless, so the
  // default tab takes over.
  if (m_currentPath.empty() || !ExplorerLocationExists(m_currentPath)) m_activeButton = GetDefaultTabName();
  m_showFolderTree = m_settings->lastViewTree;
  // The tab's button may stand on either tool bar; that one is shown.
  CJX_ToolBar* holder = nullptr;
  for (const auto& [id, bar] : m_toolBars)
    if (!holder && bar->FindControlByName(m_activeButton)) holder = bar;
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  // The tab must be both on a bar and in the button table. Then it is checked and handled as if
  // pressed; otherwise the import bar is shown and the list goes to the saved folder, provided
  // that still exists.
  if (holder && m_linkButtons.count(m_activeButton)) {
    m_currentToolBar = holder;
    if (auto* button = dynamic_cast<CJX_UniButton*>(holder->FindControlByName(m_activeButton))) button->SetCheck(1);
    OnTabButtonPressed(m_activeButton);
  } else {
    m_currentToolBar = GetRecorderToolBar(kImportToolBarId);
    if (list && !m_currentPath.empty() && ExplorerLocationExists(m_currentPath)) list->BrowseTo(m_currentPath);
  }
  for (const auto& [id, bar] : m_toolBars) {
    // Each bar is given just the rules that name its own buttons, while the saved scroll position
    // is one value passed to both.
    RestoreAlignmentEntries(bar, EntriesOfToolBar(bar, m_settings->secondAlignEntries), m_settings->lastScrollPos);
    if (CJXLayoutManager* layout = bar->GetLayoutManager()) {
      layout->RecalcLayout();
      bar->RecalcLayout();
    }
  }
}

// The main explorer keeps its tool bar's layout in the "align" entries of
// the same record; the panel's two tool bars share the "secondalign" ones,
// each rule told to its bar by the buttons it names, so that neither
// explorer lays its buttons out by the other's rules.
void CExplorerConfigEasyVCR::SaveToolBarLayouts() {
  // The caller must have checked m_settings, as the destructor does. Both bars number their rules
  // with the same prefix, so they are first written to separate maps; merged directly, one bar's
  // keys would overwrite the other's.
  std::map<std::string, std::string>& entries = m_settings->secondAlignEntries;
  std::vector<std::string> rules;
  for (const auto& [id, bar] : m_toolBars) {
    std::map<std::string, std::string> own;
    SaveAlignmentEntries(bar, &own, "secondalign");
    for (const auto& [key, rule] : own) rules.push_back(rule);
  }
  entries.clear();
  // The rules are numbered anew across both bars: three from the first and two from the second
  // become secondalign000 to secondalign004. The limit of 1000 keeps the number at three digits,
  // and clearing the map first removes leftovers of a longer earlier list.
  for (size_t i = 0; i < rules.size() && i < 1000; ++i) {
    char key[32] = {};
    std::snprintf(key, sizeof key, "secondalign%03d", static_cast<int>(i));
    entries[key] = rules[i];
  }
}

// Picks the saved rules that belong to one bar. For "IDC_TITLE, IDC_RECORDS, 1" the names are
// IDC_TITLE and IDC_RECORDS, and the rule is kept if the bar has both. A rule with fewer than two
// fields is dropped.
std::map<std::string, std::string> CExplorerConfigEasyVCR::EntriesOfToolBar(
    CJX_ToolBar* bar, const std::map<std::string, std::string>& entries) {
  std::map<std::string, std::string> own;
  if (!bar) return own;
  for (const auto& [key, rule] : entries) {
    // The first two fields name the control and the one it keeps to ("0": none).
    std::vector<std::string> names(1);
    for (char c : rule) {
      if (c == ',') {
        // The second comma ends the reading, as the fields after it hold no names.
        if (names.size() == 2) break;
        names.emplace_back();
      } else if (c != ' ' && c != '\t') {
        names.back() += c;
      }
    }
    if (names.size() < 2) continue;
    bool mine = false, foreign = false;
    for (const std::string& name : names) {
      if (name == "0") continue;
      (bar->FindControlByName(name) ? mine : foreign) = true;
    }
    // One name that is not on this bar is enough to reject the rule, and a rule whose two names
    // are both "0" belongs to no bar.
    if (mine && !foreign) own[key] = rule;
  }
  return own;
}

// ---- the recorder's keys, pointer and views -----------------------------------------------------

void CExplorerConfigEasyVCR::HandleExplorerKey(UINT key, UINT, UINT) {
  // Without a recorder window and its bottom bar there is nobody to take the commands, so the keys
  // do nothing.
  if (!m_host || !m_host->GetRecorderWindow() || !m_host->HasBottomBar()) return;
  switch (key) {
    case VK_SPACE:
      m_host->SendBottomBarCommand(kRecorderCommandPlayPause);
      break;
    case VK_PRIOR:
      m_host->SendBottomBarCommand(kRecorderCommandJumpBack);
      break;
    case VK_NEXT:
      m_host->SendBottomBarCommand(kRecorderCommandJumpForward);
      break;
    default:
      break;
  }
}

// The recorder gets the first look at every message and may consume it. Return on a file activates
// the file and goes no further; on a folder it falls through to the base class.
bool CExplorerConfigEasyVCR::PreTranslateExplorerMessage(const MSG* message) {
  if (!message) return CExplorerConfigEasy::PreTranslateExplorerMessage(message);
  if (m_host && m_host->ForwardKey(*message)) return true;
  if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN) {
    CJXExplorerJxtlcFileList* list = GetCurrentFileList();
    CJX_JXTLCViewItem* focused = list ? list->GetFocusItem() : nullptr;
    CJXExplorerFileEntry* entry = list ? list->GetItemEntry(focused) : nullptr;
    if (entry && entry->IsFile()) {
      ActivateItem(focused);
      return true;
    }
  }
  if ((message->message == WM_RBUTTONDOWN || message->message == WM_MOUSEMOVE) && m_host) {
    if (HWND recorder = m_host->GetRecorderWindow()) {
      // The cast to short keeps the sign of coordinates left of or above the window: a low word of
      // 0xFFF6 means -10 and not 65526.
      POINT at{static_cast<short>(LOWORD(message->lParam)), static_cast<short>(HIWORD(message->lParam))};
      ::MapWindowPoints(message->hwnd, recorder, &at, 1);
      ::PostMessage(recorder, message->message, message->wParam, MAKELPARAM(at.x, at.y));
    }
  }
  // Mouse messages posted to the recorder arrive here too, so the explorer still handles them
  // itself.
  return CExplorerConfigEasy::PreTranslateExplorerMessage(message);
}

int32_t CExplorerConfigEasyVCR::GetViewModeForPath(const std::string& location) {
  // With a bottom bar present, the recorder's active tab decides the view and the location is not
  // looked at.
  if (m_host && m_host->GetRecorderWindow() && m_host->HasBottomBar())
    return m_host->GetActiveTab() == kRecorderTabAudio ? kFileListDetails : kFileListThumbnails;
  return CExplorerConfigEasy::GetViewModeForPath(location);
}

// Shows the name of the item under the pointer in the recorder's status line. The text is sent
// when the hit changes, not on each mouse move.
void CExplorerConfigEasyVCR::ShowItemStatusText(CJXExplorerJxtlcFileList* list, POINT client) {
  if (!list || !m_host || !m_host->GetRecorderWindow() || !m_host->IsExplorerPanelShown()) return;
  std::pair<int32_t, int32_t> hit;
  HitTestListItem(&hit, list, client.x, client.y);
  const bool valid = hit.second >= 0 && hit.second < GetItemCount(list);
  if (valid && hit != m_lastHover) {
    if (CJXExplorerJxtlcFileEntry* row = GetTreeItem(list, hit.second)) {
      m_host->SetStatusText(static_cast<const char*>(AbbreviatePath(row->GetText().c_str(), kStatusTextMax, true)),
                            kRecorderStatusItem, 8);
      m_clickState = 1;
    }
  } else if (!valid && m_clickState) {
    // m_clickState is 1 while an item's text is showing. Resetting it here means the line is
    // cleared once on leaving the items, not again with each move over empty space.
    m_host->SetStatusText("", kRecorderStatusClear, 0);
    m_clickState = 0;
  }
  m_lastHover = hit;
}

void CExplorerConfigEasyVCR::SyncBrowseControls(CJXExplorerPathHistory* history, const std::string* location,
                                                bool add) {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  CJXExplorerFileEntry* current = list ? GetCurrentLocation(list) : nullptr;
  // Without a current location neither the recorder's path display nor the base class is updated.
  if (!current) return;
  if (m_host && m_host->GetRecorderWindow())
    m_host->UpdatePathDisplay(static_cast<const char*>(AbbreviatePath(current->GetFullPath().c_str(), kStatusTextMax, true)));
  CExplorerConfigEasy::SyncBrowseControls(history, location, add);
}

// ---- what the recorder calls ----------------------------------------------------------------------

bool CExplorerConfigEasyVCR::CreatePanel(HWND parent) {
  // A panel that already exists counts as success, so calling this twice does not make a second
  // window.
  if (GetMainWindow() && GetMainWindow()->GetSafeHwnd()) return true;
  return parent && CreateMainWindow(CWnd::FromHandle(parent), 101, true);
}

HWND CExplorerConfigEasyVCR::GetPanelWindow() {
  CJXExplorerMainWindow* main = GetMainWindow();
  return main ? main->GetSafeHwnd() : nullptr;
}

void CExplorerConfigEasyVCR::SetThumbnailMode(bool thumbnails) {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  if (!list) return;
  SetListViewMode(list, thumbnails ? kFileListThumbnails : kFileListDetails);
  // Step and RefreshLayout read this flag. It changes together with the list's view, so it stays
  // as it was when there is no list.
  m_thumbnailMode = thumbnails;
}

void CExplorerConfigEasyVCR::BrowseToPath(const std::string& location) {
  if (CJXExplorerJxtlcFileList* list = GetCurrentFileList()) list->BrowseTo(AddDefaultLocationPrefix(location));
}

std::string CExplorerConfigEasyVCR::GetCurrentPath() {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  return list ? GetCurrentLocationText(list) : std::string();
}

bool CExplorerConfigEasyVCR::CanBrowseBack() {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  return list && list->GetPathHistory() && list->GetPathHistory()->CanGo(false);
}

bool CExplorerConfigEasyVCR::CanBrowseForward() {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  return list && list->GetPathHistory() && list->GetPathHistory()->CanGo(true);
}

// Finds the first item among the siblings of `item`. A null item, or one without a parent, leads
// to the first item of the top level, since the parent passed on is null.
CJX_JXTLCViewItem* CExplorerConfigEasyVCR::FirstOfLevel(CJXExplorerJxtlcFileList* list, CJX_JXTLCViewItem* item) {
  if (!list) return nullptr;
  CJX_JXTLCViewItem* parent = item ? list->GetParentItem(item) : nullptr;
  return list->GetFirstItem(parent);
}

void CExplorerConfigEasyVCR::SelectFirstItemOfLevel() {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  if (!list || !list->GetView()) return;
  if (CJX_JXTLCViewItem* first = FirstOfLevel(list, list->GetFocusItem())) list->SelectItem(first, true, false);
}

void CExplorerConfigEasyVCR::SelectFirstItemWhenNone() {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  // An existing selection is respected here, whereas SelectFirstItemOfLevel selects the first item
  // regardless.
  if (!list || !list->GetView() || list->GetFirstSelectedItem()) return;
  if (CJX_JXTLCViewItem* first = list->GetFirstItem(nullptr)) list->SelectItem(first, true, false);
}

// Searches just the level of the focused item, not its children. The path has to match character
// for character and the file must still exist; without a match the selection stays as it is.
void CExplorerConfigEasyVCR::SelectItemByPath(const std::string& path) {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  if (!list) return;
  for (CJX_JXTLCViewItem* item = FirstOfLevel(list, list->GetFocusItem()); item; item = list->GetNextSiblingItem(item)) {
    CJXExplorerFileEntry* entry = list->GetItemEntry(item);
    if (entry && entry->IsFile() && FileExists(entry->GetFullPath()) && entry->GetFullPath() == path) {
      list->SelectItem(item, true, false);
      return;
    }
  }
}

bool CExplorerConfigEasyVCR::CollectPlayList(std::vector<std::string>* paths, int32_t* index, int32_t* imageIndex) {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  if (!list || !paths || !index || !imageIndex) return false;
  CJX_JXTLCViewItem* current = list->GetFocusItem();
  CJXExplorerFileEntry* currentEntry = list->GetItemEntry(current);
  if (!currentEntry) return false;
  // The kind of a file: its extension, as the small icons tell the kinds apart.
  auto kind = [](CJXExplorerFileEntry* entry) { return entry->GetExtension(); };
  const std::string currentKind = kind(currentEntry);
  // The recorder plays the list by the kind its icon shows (29 sound, 30
  // video, 31 picture, 34 movie).
  *imageIndex = GetFileKindIcon(GetFileKindCode(currentEntry->GetFullPath().c_str()));
  std::vector<std::string> selected;
  list->GetSelectedPaths(&selected);
  const bool several = selected.size() > 1;
  paths->clear();
  *index = -1;
  for (CJX_JXTLCViewItem* item = FirstOfLevel(list, current); item; item = list->GetNextSiblingItem(item)) {
    CJXExplorerFileEntry* entry = list->GetItemEntry(item);
    if (!entry || !entry->IsFile() || kind(entry) != currentKind || !FileExists(entry->GetFullPath())) continue;
    // With two or more items selected, the selection narrows the list; a single selected item
    // still plays its whole level.
    if (several && std::find(selected.begin(), selected.end(), entry->GetFullPath()) == selected.end()) continue;
    paths->push_back(entry->GetFullPath());
    if (item == current) *index = static_cast<int32_t>(paths->size()) - 1;
  }
  // A multiple selection plays from its first file, wherever the focus is. The range test below
  // then fails just when no file passed the filters.
  if (several) *index = 0;
  return *index >= 0 && *index < static_cast<int32_t>(paths->size());
}

// Gives the details view its columns, with the name column taking whatever width the others leave.
// RefreshLayout calls this on every layout outside thumbnail mode, hence the early return when
// nothing has changed.
void CExplorerConfigEasyVCR::SetDetailsColumns() {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  std::string titles[4];
  bool all = true;
  // LoadResString stands before `all` so that each of the four titles is tried even after one has
  // failed. A single missing title switches to the default columns.
  for (int i = 0; i < 4; ++i) all = LoadResString(1770 + i, titles[i]) && all;
  if (!all) {
    SetDefaultColumns(list);
    return;
  }
  if (!list || !list->GetView()) return;
  // The first caption is empty because the first column, id 0, has width 0. Ids, widths and
  // captions are matched by position and need five parts each.
  std::string captions = "\"\"";
  for (const std::string& title : titles) captions += ",\"" + title + "\"";
  // The columns fill the rows' area: the control's scroll bars stand inside
  // its window, beside and below the rows.
  const RECT r = list->GetView()->GetControlRect();
  char widths[64] = "0,200,50,100,200";
  // 397 is the sum of the fixed columns, 49 + 140 + 208, so an area 900 wide leaves 503 for the
  // name. An empty area, as before the first layout, keeps the preset widths.
  if (r.right > r.left && r.bottom > r.top) std::snprintf(widths, sizeof widths, "0,%d,49,140,208", static_cast<int>(r.right - r.left - 397));
  // The same columns stay as they are (each layout asks again).
  std::string ids, shownWidths, names;
  list->GetView()->GetColumnStrings(&ids, &shownWidths, &names);
  if (ids == "0,4,2,5,6" && shownWidths == widths && names == captions) return;
  list->GetView()->SetColumns("0,4,2,5,6", widths, captions.c_str());
  // The control measures its horizontal bar's range when its parts are
  // placed, not when its header is rebuilt: placed again, the bar tells the
  // new columns' width (else it kept a thumb for the columns before).
  list->GetView()->UpdateLayout();
}

void CExplorerConfigEasyVCR::RefreshLayout(bool reload) {
  CJXExplorerMainWindow* main = GetMainWindow();
  if (!main || !main->GetSafeHwnd()) return;
  if (CJXLayoutManager* layout = main->GetLayoutManager()) layout->RecalcLayout();
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  if (!list) return;
  if (reload) {
    CJXExplorerFileEntry* focused = list->GetItemEntry(list->GetFocusItem());
    // The path is kept as text because the items are looked up afresh after Refresh; an item
    // pointer from before must not be relied on. If the file has disappeared, nothing is selected.
    const std::string path = focused ? focused->GetFullPath() : std::string();
    list->Refresh();
    if (CJX_JXTLCViewItem* item = path.empty() ? nullptr : list->FindItemByPath(path)) list->SelectItem(item, true, false);
  }
  if (!m_thumbnailMode) SetDetailsColumns();
}

// Tells whether going up should stop here. "db::\nPhotos\nCategories\n" is such a level, while a
// folder below it has a further part and is not. No current location also counts as a stop.
bool CExplorerConfigEasyVCR::IsAtDatabaseCategoryRoot() {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  CJXExplorerFileEntry* current = list ? GetCurrentLocation(list) : nullptr;
  if (!current) return true;
  const std::string shown = current->GetFullPath();
  struct Level {
    const char* media;
    const char* category;
  };
  const Level levels[] = {{"Photos", "Year of creation"}, {"Photos", "Categories"}, {"Photos", "Photo folder"},
                          {"Videos", "Year of creation"}, {"Videos", "Categories"}, {"Videos", "Video folder"},
                          {"Audio", "Albums"},            {"Audio", "Genres"},      {"Audio", "Categories"},
                          {"Audio", "Artists"},           {"Audio", "Music folder"}};
  for (const Level& level : levels)
    if (shown == std::string("db::\n") + level.media + "\n" + level.category + "\n") return true;
  return false;
}

// Moves the focus one step and returns 1 if the focused index changed. Outside thumbnail mode the
// key is ignored and just `forward` counts, so up and left do the same there.
int32_t CExplorerConfigEasyVCR::Step(bool forward, UINT key) {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  CJX_JXTLCView* view = list ? list->GetView() : nullptr;
  if (!list) return 0;
  const int before = view ? view->GetFocusedItemIndex() : -1;
  if (m_thumbnailMode && view) {
    // The grid moves in two directions: the view decides.
    ::SendMessage(view->GetControlWindow(), WM_KEYDOWN, key, 1);
  } else {
    CJX_JXTLCViewItem* focused = list->GetFocusItem();
    CJX_JXTLCViewItem* next = focused ? (forward ? list->GetNextItem(focused) : list->GetPrevItem(focused))
                                      : list->GetFirstItem(nullptr);
    if (next) {
      // Clearing the selection first leaves exactly the new item selected. At either end of the
      // list `next` is null, and the old selection stays.
      list->SelectAll(false);
      list->SelectItem(next, true, false);
    }
  }
  // SendMessage returns after the view has handled the key, so the index can be compared right
  // away.
  return view ? (view->GetFocusedItemIndex() != before ? 1 : 0) : (before != -1 ? 1 : 0);
}

int32_t CExplorerConfigEasyVCR::SelectNeighbour(bool forward) {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  if (!list) return 0;
  CJX_JXTLCViewItem* focused = list->GetFocusItem();
  CJX_JXTLCViewItem* other = focused ? (forward ? list->GetNextItem(focused) : list->GetPrevItem(focused)) : nullptr;
  // Here 1 also means that there was no focused item or no neighbour, so the result must not be
  // read like that of Step.
  if (!other) return 1;
  list->SelectAll(false);
  return list->SelectItem(other, true, false);
}

// With `keys` the move follows the view's own arrow key behaviour in thumbnail mode; without it
// the neighbour in list order is selected in either mode.
int32_t CExplorerConfigEasyVCR::NavigateNext(bool keys) { return keys ? Step(true, VK_RIGHT) : SelectNeighbour(true); }

int32_t CExplorerConfigEasyVCR::NavigatePrevious(bool keys) {
  return keys ? Step(false, VK_LEFT) : SelectNeighbour(false);
}

int32_t CExplorerConfigEasyVCR::NavigateUp() { return Step(false, VK_UP); }
int32_t CExplorerConfigEasyVCR::NavigateDown() { return Step(true, VK_DOWN); }

// Files are activated, folders and drives are entered, anything else is ignored. The result is 1
// whenever there is a list, even if nothing was opened.
int32_t CExplorerConfigEasyVCR::OpenFocusedItem() {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  if (!list) return 0;
  CJX_JXTLCViewItem* focused = list->GetFocusItem();
  auto* row = dynamic_cast<CJXExplorerJxtlcFileEntry*>(focused);
  if (!row) return 1;
  CJXExplorerFileEntry* entry = row->GetEntry();
  if (entry && entry->IsFile()) {
    ActivateItem(focused);
  } else if (entry && (entry->IsDirectory() || entry->IsDrive())) {
    list->BrowseTo(entry->GetLocation());
  }
  return 1;
}

// True means the code is one this panel handles, not that something happened: code 32 at a
// category root does nothing and still returns true, so the caller does not treat it as unhandled.
bool CExplorerConfigEasyVCR::OnRemoteCode(int code) {
  switch (code) {
    case 29:
      OpenFocusedItem();
      return true;
    case 32:
      if (!IsAtDatabaseCategoryRoot()) BrowseUpOneLevel();
      return true;
    case 33:
      NavigatePrevious(true);
      return true;
    case 34:
      NavigateNext(true);
      return true;
    case 35:
      NavigateUp();
      return true;
    case 36:
      NavigateDown();
      return true;
    default:
      return false;
  }
}

void CExplorerConfigEasyVCR::OnItemDoubleClicked(void* item, POINT) {
  ActivateItem(static_cast<CJX_JXTLCViewItem*>(item));
}

// The common way to open a file, reached by double click, Return and the remote. Installing a
// package comes before the availability test, so a package never gets that far.
void CExplorerConfigEasyVCR::ActivateItem(CJX_JXTLCViewItem* item) {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  CJXExplorerFileEntry* entry = list ? list->GetItemEntry(item) : nullptr;
  if (!entry || !entry->IsFile()) return;
  // A content package is installed, not played.
  if (IsExplorerContentPackage(entry->GetFullPath().c_str())) {
    InstallExplorerContentPackage(entry->GetFullPath().c_str());
    return;
  }
  if (!IsEntryFileAvailable(entry, true) || !FileExists(entry->GetFullPath())) {
    ReportUnavailableEntries({entry});
    return;
  }
  // The path box is updated for each available file, but playing additionally needs an active
  // recorder.
  ShowItemLocationInPathBox(item);
  if (m_host && m_host->IsActive()) m_host->PlayExplorerSelection();
}
