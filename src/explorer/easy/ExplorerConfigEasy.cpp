/*
 * Sets up file filters and view modes per content folder, tracks the shown location and the active
 * tab, and copies that state to and from the settings record. InitAfterCreate installs filters,
 * views and buttons before RestoreLastState browses anywhere. After that OnLocationChanged updates
 * m_currentPath and m_activeButton, and SaveExplorerState reads both, at the latest from the
 * destructor. Locations are texts with a scheme in front, and folders are matched as text, so
 * FolderKey and EnsureLocationSeparator bring them to one form first. m_settings may be null;
 * methods that need it then skip that part of their work.
 */
#include "explorer/easy/ExplorerConfigEasy.h"
#include "explorer/locations/ExplorerLocationServices.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>

#include "gui/dialogs/base/CJXGUIUtils.h"
#include "gui/layout/CJXLayoutManager.h"
#include "gui/layout/CJXStringAndIntTable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/files/ProgramFolders.h"
#include "core/settings/ProgramSettings.h"
#include "core/text/ResString.h"
#include "explorer/easy/ExplorerHelpers.h"
#include "explorer/entry/ExplorerEntry.h"
#include "explorer/layout/ExplorerLayoutWindowInterface.h"
#include "explorer/entries/ExplorerFileEntry.h"
#include "explorer/list/FileList.h"
#include "explorer/translation/SubPathTranslation.h"
#include "explorer/view/ViewHandler.h"
#include "formats/import/ImportController.h"
#include "formats/video/VideoStream.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "platform/mfc/Menu.h"
#include "explorer/window/ExplorerMainWindow.h"
#include "gui/controls/combo/CJX_ComboBox.h"
#include "gui/dialogs/designer/DesignerRecords.h"
#include "gui/controls/toolbar/CJX_ToolBar.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "model/insert/DroppedFiles.h"
#include "model/records/ShellServices.h"

namespace fs = std::filesystem;

namespace {

// A failed lookup gives an empty string, the same as a directory that is not set, so callers need
// only one test for both cases.
std::string ProgramFolder(int type) {
  char buffer[MAX_PATH] = {};
  if (FAILED(GetProgramFolder(type, shell::GetActiveProjekt(), buffer, MAX_PATH, 0))) return std::string();
  return buffer;
}

// A standard folder as the lists ask for its filter: plain, ending in "/".
std::string FolderKey(const std::string& folder) {
  std::string key = folder;
  for (char& c : key) {
    if (c == '\\') c = '/';
  }
  // An empty folder stays empty instead of turning into "/", which callers rely on to recognise a
  // folder that is not set. "C:\Takes" becomes "C:/Takes/", and a folder that already ends in a
  // separator gets no second one.
  if (!key.empty() && key.back() != '/') key.push_back('/');
  return key;
}

// The standard folder of each view key, in the keys' order.
struct FolderView {
  const char* key;
  std::string folder;
};

// Built anew on each call, so a directory changed in ProgramSettings is picked up the next time.
// The key texts are also the keys of the settings' folderViews map: changing one loses the mode
// remembered under it.
std::vector<FolderView> FolderViews() {
  return {
      {"View for AFX Directory", ProgramSettings.AFXDirectory},
      {"View for Slides Directory", ProgramSettings.SlideDirectory},
      {"View for Takes Directory", ProgramFolder(kFolderTakes)},
      {"View for Titles Directory", ProgramSettings.TitleDirectory},
      {"View for IFX Directory", ProgramSettings.IFXDirectory},
      {"View for Visuals Directory", ProgramSettings.VisualsDirectory},
      {"View for My Audio Directory", GetMyAudioFolder()},
      {"View for My Videos Directory", GetMyVideoFolder()},
      {"View for My Pictures Directory", GetMyPictureFolder()},
      {"View for PlayList Directory", ProgramFolder(kFolderMovie)},
      {"View for Capture Directory", ProgramFolder(kFolderCapture)},
      {"View for Styles Directory", ProgramSettings.StyleDirectory},
  };
}

}  // namespace

// The scheme decides the separator: "db::" becomes "db::\n", while "fs::/a" becomes "fs::/a/".
// Unlike FolderKey, this turns an empty path into "/", so callers that may hold an unset folder
// must test for that themselves.
std::string EnsureLocationSeparator(const std::string& path) {
  const bool levels = path.rfind("db::", 0) == 0 || path.rfind("oa::", 0) == 0;
  if (levels) return !path.empty() && path.back() == '\n' ? path : path + "\n";
  if (!path.empty() && (path.back() == '/' || path.back() == '\\')) return path;
  return path + "/";
}

CExplorerConfigEasy::CExplorerConfigEasy() {
  char folder[MAX_PATH] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/explorer/", MAX_PATH);
  SetSkin(folder, "CExplorerV3MainWin.ini");
  SetTranslationHandler(CreateTranslationHandler(kTranslationSubPath));
}

// The virtual calls made from here reach this class's versions, not those of a derived class,
// whose part is already gone. A derived configuration that wants its own SaveExplorerState to run
// has to call it from its own destructor and switch m_saveSettingsOnClose off.
CExplorerConfigEasy::~CExplorerConfigEasy() {
  ReleaseDragHandler();
  m_lastSearch.reset();
  if (m_hasDatabaseTree) ReleaseDatabaseConnection();
  // The options box outlives this part of the configuration by a moment.
  if (CJXExplorerMainWindow* main = GetMainWindow()) {
    // Both boxes were given menus by this configuration, and the drive menu is a member that is
    // destroyed right after this body. They have to let go of the menus while those still exist.
    for (const char* name : {"IDC_CBB_EXPOPTIONS", "IDC_CBB_EXPDRIVE"}) {
      DesignerControlInfo info;
      if (main->FindControlInfo(name, &info) >= 0)
        if (auto* box = dynamic_cast<CJX_ComboBox*>(info.control)) box->SetExtraMenu(nullptr, false);
    }
  }
  // The settings record is not owned, so whoever set it must keep it alive until this point.
  if (m_saveSettingsOnClose && m_settings) {
    SaveExplorerState(true);
    m_saveSettingsOnClose = false;
  }
}

// The order matters: RestoreLastState browses, so filters and view modes have to be in place, and
// it looks for the active tab's button in the tool bar, so the link buttons have to be inserted
// first. The base's result is returned, but the steps here run whatever it was.
bool CExplorerConfigEasy::InitAfterCreate() {
  const bool result = CJXExplorerConfig::InitAfterCreate();
  for (int32_t i = 0;; ++i) {
    CJXExplorerJxtlcFileList* list = GetFileList(i);
    if (!list) break;
    if (list->GetExplorerViewMode() != kFileListTree) SetCurrentList(list);
  }
  InstallFolderFilters();
  InitDriveAndOptionsMenus();
  InitToolTipIds();
  ApplyFolderViews();
  ResyncLinkedLists();
  CreateLinkButtonsFromSettings();
  RestoreLastState();
  return result;
}

// ---- filters, views, columns -------------------------------------------------------

std::vector<std::string> CExplorerConfigEasy::GetImportExtensions() {
  std::vector<std::string> extensions;
  iFileImportController* controller = JxGetImportController();
  if (!controller) return extensions;
  extensions.push_back(".LRF");
  LONG count = 0;
  if (FAILED(controller->GetModuleCount(&count))) return extensions;
  for (LONG i = 0; i < count; ++i) {
    IJXVideoImportPlugIn* module = nullptr;
    if (FAILED(controller->GetModuleByIndex(i, &module, 0)) || !module) continue;
    JXPlugInInfo info{};
    const HRESULT described = module->GetPlugInInfo(&info);
    // The module's description has been copied into info by now, so the reference is given back
    // before any of the checks can skip to the next module.
    module->Release();
    if (FAILED(described)) continue;
    // The field is a fixed array; ending it here keeps the conversion to a string inside it even
    // when the module filled it completely.
    info.szExtensions[sizeof info.szExtensions - 1] = '\0';
    const std::string text = info.szExtensions;
    if (text.size() <= 1 || (info.dwFlags & 16)) continue;
    size_t start = 0;
    // Splits the module's list at the bars and puts a dot before each part: "avi|mpg" gives ".avi"
    // and ".mpg". A text without a bar yields one entry, because the substring then runs to the
    // end.
    for (;;) {
      const size_t bar = text.find('|', start);
      extensions.push_back("." + text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
      if (bar == std::string::npos) break;
      start = bar + 1;
    }
  }
  return extensions;
}

void CExplorerConfigEasy::InstallDefaultFilter(const std::vector<std::string>& ownExtensions) {
  CJXFolderScannerFilter* filter = GetDefaultFilter();
  // With all files shown the listener is not added by this call, so AcceptEntry is not hooked to
  // the default filter here; the filters of the content folders still add it for themselves.
  if (m_settings && m_settings->showAllFiles) {
    filter->SetMode(kFilterAllFiles | kFilterAllFolders, nullptr, nullptr);
    return;
  }
  std::vector<std::string> extensions = GetImportExtensions();
  extensions.insert(extensions.end(), ownExtensions.begin(), ownExtensions.end());
  filter->SetMode(kFilterAllFolders | kFilterExtensions, &extensions, nullptr);
  filter->AddListener(static_cast<CJX_FolderScannerFilterListener*>(this), 0);
}

void CExplorerConfigEasy::InstallFolderFilters() {
  InstallDefaultFilter({".TAK", ".DIP", ".CFX", ".MTP", ".MIS", ".RTF"});
  struct Row {
    std::string folder;
    std::vector<std::string> extensions;
    std::vector<std::string> hidden;
  };
  const std::vector<std::string> first = {"Icons", "icons", "Preview"};
  const std::vector<std::string> later = {"Icons", "Preview"};
  // The picture-in-picture folder lies inside the slides folder and has a row of its own with
  // other extensions. With no slides folder its path comes out as "/Bild im Bild/", which the loop
  // below skips.
  const std::string slides = ProgramSettings.SlideDirectory;
  const std::vector<Row> rows = {
      {ProgramSettings.AFXDirectory, {".afx", ".tak"}, first},
      {ProgramSettings.IFXDirectory, {".ifx", ".tak", ".cfx"}, first},
      {ProgramFolder(kFolderTakes), {".tak"}, first},
      {slides, {".vfx", ".avi", ".tak", ".jxv", ".m3d", ".t3d", ".s3d"}, {"Icons", "icons", "Preview", "Texture_"}},
      {EnsureLocationSeparator(slides) + "Bild im Bild/", {".cfx", ".avi", ".tak"}, later},
      {ProgramSettings.TitleDirectory, {".tpt", ".tak", ".tfx"}, later},
      {ProgramSettings.BorderDirectory, {".jpg", ".tak"}, later},
      {ProgramSettings.VisualsDirectory, {".vis", ".tak"}, later},
      {ProgramSettings.StyleDirectory, {".cfx", ".tfx"}, later},
  };
  for (const Row& row : rows) {
    // A folder that is not set would be the beginning of every path, and its
    // filter would hold everywhere.
    if (row.folder.empty() || row.folder == "Bild im Bild/" || row.folder == "/Bild im Bild/") continue;
    CJXFolderScannerFilter own;
    own.SetMode(kFilterExtensions | kFilterFoldersExcept, &row.extensions, &row.hidden);
    own.AddListener(static_cast<CJX_FolderScannerFilterListener*>(this), 0);
    SetFilterForPath(FolderKey(row.folder), own);
  }
}

// The separator is added first so that the check receives the folder in one form, whether or not
// the scanner passed it with a trailing slash.
bool CExplorerConfigEasy::AcceptEntry(CJX_Sender*, const std::string& folder, const std::string& name) {
  return ExplorerFilterAcceptsFile(EnsureLocationSeparator(folder), name);
}

// Copies the remembered modes into the view handler. Without a handler only the folder tree's
// state is taken over and the result is false; without settings there is nothing to apply, which
// counts as success.
bool CExplorerConfigEasy::ApplyFolderViews() {
  CJXExplorerViewHandler* views = GetViewHandler();
  if (!views) {
    if (m_settings) m_showFolderTree = m_settings->lastViewTree;
    return false;
  }
  if (!m_settings) return true;
  for (const FolderView& view : FolderViews()) {
    // try_emplace leaves a remembered mode alone and adds 0 only for a key the settings do not
    // have yet. Mode 0 means nothing was chosen, and GetViewModeForPath then falls back to the
    // default mode.
    auto [at, inserted] = m_settings->folderViews.try_emplace(view.key, 0);
    (void)inserted;
    if (!view.folder.empty()) views->SetViewMode("fs::" + FolderKey(view.folder), at->second);
  }
  SetDefaultViewMode(m_settings->defaultView);
  // The database categories are named by resource strings, so their locations depend on the loaded
  // texts and have to be put together at run time. A category whose string cannot be loaded gets
  // no mode.
  const std::pair<int, int32_t> categories[] = {{6277, 3}, {6278, 3}, {6273, 2}, {6272, 2}, {6276, 2}};
  for (const auto& [id, mode] : categories) {
    std::string text;
    if (LoadResString(id, text)) views->SetViewMode("db::\n" + text + "\n", mode);
  }
  return true;
}

int32_t CExplorerConfigEasy::GetViewModeForPath(const std::string& location) {
  const int32_t mode = CJXExplorerConfig::GetViewModeForPath(location);
  return mode != 0 ? mode : m_viewModeWord;
}

void CExplorerConfigEasy::SetDefaultColumns(CJX_JXTLCBaseListboxBase* list) {
  std::string titles[4];
  bool all = true;
  // The load stands before "&& all" so that it runs for each title even after one has failed. A
  // single missing title hands the whole job to the base class rather than showing a column
  // without a caption.
  for (int i = 0; i < 4; ++i) all = LoadResString(1770 + i, titles[i]) && all;
  if (!all) {
    CJXExplorerConfig::SetDefaultColumns(list);
    return;
  }
  if (!list || !list->GetView()) return;
  // The first of the five columns has an empty caption, so four titles A to D give
  // "","A","B","C","D". The two number lists below need one value per column as well; adding a
  // column means changing all three texts.
  std::string text = "\"\"";
  for (const std::string& title : titles) text += ",\"" + title + "\"";
  list->GetView()->SetColumns("0,4,2,5,6", "0,200,50,100,200", text.c_str());
}

// ---- remembered state ----------------------------------------------------------------

void CExplorerConfigEasy::SaveExplorerState(bool withLinkButtons) {
  if (!m_settings) return;
  // Only names that begin with the user prefix are stored. The standard buttons are left out,
  // since their folders come from the program's settings and not from this map.
  if (withLinkButtons) {
    m_settings->linkButtons.clear();
    for (const auto& [name, entry] : m_linkButtons)
      if (name.rfind(kUserButtonPrefix, 0) == 0) m_settings->linkButtons[name] = entry;
  }
  if (CJXExplorerViewHandler* views = GetViewHandler()) {
    for (const FolderView& view : FolderViews())
      m_settings->folderViews[view.key] = views->GetViewMode("fs::" + FolderKey(view.folder));
    m_settings->defaultView = m_viewModeWord;
  }
  // The drives tab has no fixed location and is remembered by name. Any other tab counts only
  // while the list still shows its location: with the tab at "fs::/a/" and the list at
  // "fs::/a/b/", an empty name is stored.
  if (m_activeButton == kDrivesTabName) {
    m_settings->lastActiveTab = m_activeButton;
  } else {
    const LinkButtonEntry& entry = m_linkButtons[m_activeButton];
    m_settings->lastActiveTab = m_currentPath == entry.path ? m_activeButton : std::string();
  }
  // An online album location is not remembered; the directory stored before it stays, so the next
  // start does not open inside the album.
  if (m_currentPath.find("oa::") == std::string::npos) m_settings->lastActiveDirectory = m_currentPath;
  if (CJX_ToolBar* toolBar = ExplorerToolBar()) {
    SaveAlignmentEntries(toolBar, &m_settings->alignEntries, "align");
    m_settings->lastScrollPos = toolBar->GetScrollOffset(true);
  }
}

bool CExplorerConfigEasy::CreateLinkButtonsFromSettings() {
  if (!m_settings) return true;
  for (const auto& [name, entry] : m_settings->linkButtons) {
    InsertLinkButton(name, entry);
    ++m_linkButtonCount;
  }
  return true;
}

void CExplorerConfigEasy::RestoreLastState() {
  if (!m_settings) return;
  m_activeButton = m_settings->lastActiveTab;
  m_currentPath = m_settings->lastActiveDirectory;
  // A remembered directory that is gone makes the default tab active. m_currentPath keeps the old
  // text, which is why its existence is tested again before browsing below.
  if (m_currentPath.empty() || !ExplorerLocationExists(m_currentPath)) m_activeButton = GetDefaultTabName();
  m_showFolderTree = m_settings->lastViewTree;
  // A tab whose button stands in the tool bar opens its own location, even
  // when it is the active one already.
  CJX_ToolBar* toolBar = ExplorerToolBar();
  // The tab is pressed only when its button is in the tool bar and its name is in the button
  // table. Otherwise the remembered directory is browsed, and the tab's location serves as the
  // fallback when that directory does not exist.
  CWnd* button = toolBar ? toolBar->FindControlByName(m_activeButton) : nullptr;
  if (button && m_linkButtons.count(m_activeButton)) {
    OnTabButtonPressed(m_activeButton);
  } else {
    ShowFolderTree(m_showFolderTree);
    CJXExplorerJxtlcFileList* list = GetCurrentFileList();
    if (list && !m_currentPath.empty() && ExplorerLocationExists(m_currentPath)) list->BrowseTo(m_currentPath);
    else if (list && m_linkButtons.count(m_activeButton)) OnTabButtonPressed(m_activeButton);
  }
  RestoreAlignmentEntries(toolBar, m_settings->alignEntries, m_settings->lastScrollPos);
}

// Writes one text per layout entry and replaces whatever the map held. Without a layout, map or
// prefix the map is left as it was.
void CExplorerConfigEasy::SaveAlignmentEntries(CJX_ToolBar* toolBar, std::map<std::string, std::string>* entries,
                                               const char* prefix) {
  CJXLayoutManager* layout = toolBar ? toolBar->GetLayoutManager() : nullptr;
  if (!layout || !entries || !prefix) return;
  entries->clear();
  int stored = 0;
  for (unsigned i = 0; i < layout->GetEntryCount(); ++i) {
    std::string text;
    if (!layout->FormatAlignment(&text, i) || text.empty()) continue;
    if (text.size() > kMaxAlignmentText) text.resize(kMaxAlignmentText);
    char key[32] = {};
    // The number is padded to three digits so that the map's text order is the layout's order:
    // "align002" sorts before "align010". RestoreAlignmentEntries depends on this, as it inserts
    // controls in map order. Entries without a text use up no number.
    std::snprintf(key, sizeof key, "%s%03d", prefix, stored < 1000 ? stored : 0);
    (*entries)[key] = text;
    ++stored;
  }
}

// Reads back the texts of SaveAlignmentEntries: control, reference control, four alignment codes,
// a flag word and four margins, separated by commas. An entry that does not pass the checks is
// skipped and the others still go in.
bool CExplorerConfigEasy::RestoreAlignmentEntries(CJX_ToolBar* toolBar,
                                                  const std::map<std::string, std::string>& entries,
                                                  int32_t scrollPosition) {
  if (!toolBar) return true;
  if (CJXLayoutManager* layout = toolBar->GetLayoutManager()) {
    const unsigned set = layout->GetActiveSet();
    // With nothing remembered the present layout stays; clearing it then would leave the tool
    // bar's controls without any arrangement.
    if (!entries.empty()) layout->ClearSet();
    CJXStringAndIntTable* names = GetGuiStringAndIntTable();
    for (const auto& [key, value] : entries) {
      // The fields of the text, without blanks.
      std::vector<std::string> fields(1);
      for (char c : value.substr(0, kMaxAlignmentText)) {
        if (c == ',') fields.emplace_back();
        else if (c != ' ' && c != '\t') fields.back() += c;
      }
      // Seven fields are the least an entry needs. With seven to ten the margins count as missing
      // and become 0; only from eleven on are they read.
      if (fields.size() < 7) continue;
      DWORD codes[5] = {};
      for (int i = 0; i < 5; ++i)
        if (names && !fields[2 + i].empty()) names->ParseFlagList(fields[2 + i].c_str(), &codes[i]);
      // The codes alternate between the two axes, so each is tested against the values of its own
      // axis. For instance 16 is accepted as a horizontal code but rejects the entry when it
      // stands in a vertical place.
      auto horizontal = [](DWORD c) { return c == 0 || c == 1 || c == 2 || c == 16; };
      auto vertical = [](DWORD c) { return c == 0 || c == 4 || c == 8 || c == 32; };
      if (!horizontal(codes[0]) || !vertical(codes[1]) || !horizontal(codes[2]) || !vertical(codes[3])) continue;
      if (codes[4] != 0 && !(codes[4] & (128 | 256 | 512 | 1024))) continue;
      int margins[4] = {0, 0, 0, 0};
      bool all = fields.size() >= 11;
      // The margins are taken all together or not at all. For "5,6,x,8" the first two are read,
      // "x" stops the loop, and the fill below sets all four back to 0.
      for (int i = 0; all && i < 4; ++i) {
        char* end = nullptr;
        const long number = std::strtol(fields[7 + i].c_str(), &end, 10);
        all = !fields[7 + i].empty() && end && *end == '\0';
        margins[i] = static_cast<int>(number);
      }
      if (!all) std::fill(margins, margins + 4, 0);
      // A name the tool bar does not know leaves that side to the tool bar itself.
      CWnd* control = toolBar->FindControlByName(fields[0]);
      CWnd* reference = toolBar->FindControlByName(fields[1]);
      layout->InsertControl(set, reference, control, static_cast<int>(codes[0]), static_cast<int>(codes[1]),
                            static_cast<int>(codes[2]), static_cast<int>(codes[3]), codes[4], margins[0], margins[1],
                            margins[2], margins[3]);
    }
  }
  toolBar->ScrollBy(scrollPosition, 0);
  return true;
}

void CExplorerConfigEasy::PutLinkButton(const char* name, int textId, const std::string& folder) {
  std::string text;
  LoadResString(textId, text);
  // An empty folder is passed on without a separator, because EnsureLocationSeparator would make
  // "/" of it and the button would lead to the root folder.
  m_linkButtons[name] =
      LinkButtonEntry{text, AddDefaultLocationPrefix(folder.empty() ? folder : EnsureLocationSeparator(folder)), ""};
}

void CExplorerConfigEasy::AddStoredLinkButtons() {
  if (!m_settings) return;
  // The entry is taken by reference on purpose: the added scheme also goes back into the settings.
  // A stored link with the name of a button already in the table replaces it.
  for (auto& [name, entry] : m_settings->linkButtons) {
    entry.path = AddDefaultLocationPrefix(entry.path);
    m_linkButtons[name] = entry;
  }
}

void CExplorerConfigEasy::OnTabButtonPressed(const std::string& name) {
  auto it = m_linkButtons.find(name);
  if (it == m_linkButtons.end()) return;
  // Set before browsing, so that an OnLocationChanged for the new location already finds the
  // pressed tab as the active one.
  m_activeButton = name;
  if (CJXExplorerJxtlcFileList* list = GetCurrentFileList()) list->BrowseTo(it->second.path);
}

// ---- the entry functions' work -----------------------------------------------------------

bool CExplorerConfigEasy::OnListActivatedEasy(CJXExplorerJxtlcFileList* list) {
  if (!list || list->GetExplorerViewMode() == kFileListTree) return false;
  return SetCurrentList(list);
}

// Appends to the given vector and never clears it. When there is no list, the folder is on a
// network drive or the expansion fails, it stays unchanged.
void CExplorerConfigEasy::CollectListFiles(std::vector<std::string>* files, bool selectedOnly) {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  if (!list || !files) return;
  std::vector<std::string> paths;
  if (selectedOnly) {
    list->GetSelectedPaths(&paths);
  } else if (CJX_JXTLCView* view = list->GetView()) {
    for (CJX_JXTLCViewItem* item = view->GetFirstItem(nullptr); item; item = view->GetNextSiblingItem(item))
      if (CJXExplorerFileEntry* entry = list->GetItemEntry(item)) paths.push_back(entry->GetFullPath());
  }
  // Nothing is collected in a folder of a network drive.
  if (IsCurrentFolderOnNetwork() || paths.empty()) return;
  // A folder stands for the files it holds, as a drop of it would.
  DropPaths expanded;
  DropTypes types;
  DropCounts counts{};
  if (FAILED(CollectDroppedFiles(&expanded, &types, &counts, paths, [](int32_t) { return true; }))) return;
  files->insert(files->end(), expanded.begin(), expanded.end());
}

int32_t CExplorerConfigEasy::GetSelectedFilesQuoted(char* buffer, int32_t size) {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  if (!list || !buffer || size < 1) return -1;
  std::memset(buffer, 0, static_cast<size_t>(size));
  std::vector<std::string> paths;
  list->GetSelectedPaths(&paths);
  // Each path goes in whole or not at all: a path that does not fit is left
  // out (and every later one), while the total still counts them all.
  int32_t total = 0;
  std::string text;
  for (size_t i = 0; i < paths.size(); ++i) {
    // Counts the path, its two quotes and, after the first, a comma. "/a/b" and "/a/cd" give 6 and
    // then 14. Since the test is "less than", a buffer of 14 gets only the first path and 15 gets
    // both, which leaves room for the final zero. A result not below the size tells the caller
    // that something was left out.
    total += static_cast<int32_t>(paths[i].size()) + 2 + (i > 0 ? 1 : 0);
    if (total < size) text += (i > 0 ? ",\"" : "\"") + paths[i] + "\"";
  }
  std::memcpy(buffer, text.data(), text.size());
  return total;
}

bool CExplorerConfigEasy::IsCurrentFolderOnNetwork() {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  CJXExplorerFileEntry* shown = list ? GetCurrentLocation(list) : nullptr;
  return shown && shown->IsOnNetworkDrive();
}

bool CExplorerConfigEasy::TranslateLocationName(const std::string& drive, const std::string& folder,
                                                const std::string& name, const std::string& path,
                                                std::string* displayName) {
  (void)drive;  // no drive part on this system
  if (folder.empty() || name.empty() || path.empty() || !displayName) return false;
  // Only the things directly in the styles folder are styles.
  const std::string styles = FolderKey(ProgramSettings.StyleDirectory);
  // A key of one character or none means the styles folder is unset or the root, and then no name
  // is translated. Both sides go through FolderKey, so slashes and a trailing separator make no
  // difference, and letter case is ignored.
  if (styles.size() <= 1 || strcasecmp(FolderKey(folder).c_str(), styles.c_str()) != 0) return false;
  return GetExplorerStyleDisplayName(styles.c_str(), name.c_str(), displayName);
}

bool CExplorerConfigEasy::GetSelectedFilePath(std::string* path) {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  CJXExplorerFileEntry* entry = list ? list->GetItemEntry(list->GetFocusItem()) : nullptr;
  if (!entry || !path) return false;
  *path = entry->GetFullPath();
  // The entry's own path is stored first because this call may leave the text untouched. The path
  // is also filled for a folder, for which the result is false; callers must not read false as "no
  // path".
  ResolveItemPath(list->GetFocusItem(), path);
  return entry->IsFile();
}

void CExplorerConfigEasy::OnDeviceChange(WPARAM event, LPARAM data) {
  CJXExplorerConfig::OnDeviceChange(event, data);
  const auto* volume = reinterpret_cast<const DeviceVolumeRecord*>(data);
  // The record behind data is looked into only for these two events, as other events may carry
  // something else there. The database forgets the drive before the list is refreshed, so the
  // refresh does not come ahead of it.
  if ((event == kDeviceArrival || event == kDeviceRemoveComplete) && volume && volume->deviceType == kDeviceTypeVolume) {
    // The media database forgets what it knew of the volumes.
    for (const std::string& root : GetDeviceChangeRoots(event, data)) InvalidateExplorerDatabaseDrive(root.c_str());
    if (CJXExplorerJxtlcFileList* list = GetCurrentFileList()) list->Refresh();
  }
  if (CExplorerLayoutWindowInterface* layout = GetExplorerLayoutWindow())
    if (HWND window = layout->GetWindowHandle()) ::SendMessage(window, WM_DEVICECHANGE, event, data);
}

// This is a switch and not a counter: one call with false ends the pause however often it was
// asked for. Nested callers should keep the returned state and pass it back when they are done.
bool CExplorerConfigEasy::SetUpdatesSuspended(bool suspend) {
  const bool before = (m_flags & kExplorerUpdatesSuspended) != 0;
  if (suspend) {
    m_flags |= kExplorerUpdatesSuspended;
  } else {
    // The flag is cleared before the lists are brought up to date, and change handling resumes
    // only after that.
    m_flags &= ~kExplorerUpdatesSuspended;
    ResyncLinkedLists();
  }
  PauseChangeHandling(suspend);
  return before;
}

void CExplorerConfigEasy::RefreshListsShowing(const std::string& folder) {
  // Both sides are compared without "fs::" and with a trailing slash, so "fs::/a/b" and "/a/b/"
  // count as the same folder.
  const std::string wanted = FolderKey(folder.rfind("fs::", 0) == 0 ? folder.substr(4) : folder);
  for (int32_t i = 0;; ++i) {
    CJXExplorerJxtlcFileList* list = GetFileList(i);
    if (!list) break;
    if (list->GetExplorerViewMode() == kFileListTree) {
      // A folder of the tree is closed and its rows let go, so that opening
      // it reads what it holds now.
      std::string path = folder.rfind("fs::", 0) == 0 ? folder.substr(4) : folder;
      CJX_JXTLCViewItem* item = list->FindItemByPath(path);
      // The tree may know the folder without its trailing slash, so slashes are taken off one at a
      // time until an item is found. The size test keeps "/" itself from becoming empty.
      while (!item && path.size() > 1 && path.back() == '/') {
        path.pop_back();
        item = list->FindItemByPath(path);
      }
      // The way to the location the tree shows stays open.
      const std::string shown = FolderKey(list->GetCurrentLocation().rfind("fs::", 0) == 0
                                              ? list->GetCurrentLocation().substr(4)
                                              : list->GetCurrentLocation());
      // True only when the tree shows something below the folder: for "/m/a/" that holds with
      // "/m/a/b/" shown, but not with "/m/a/" itself. The closing slash keeps "/m/ab/" from
      // matching.
      const bool onTheWay = shown.size() > wanted.size() && shown.compare(0, wanted.size(), wanted) == 0;
      if (item && list->GetView() && !onTheWay) {
        list->GetView()->ExpandItem(item, false, false);
        list->GetView()->DeleteChildren(item);
      }
      continue;
    }
    const std::string& shown = list->GetCurrentLocation();
    const std::string plain = FolderKey(shown.rfind("fs::", 0) == 0 ? shown.substr(4) : shown);
    if (plain == wanted) list->Refresh();
  }
}

void CExplorerConfigEasy::OnLocationChanged(CJX_Sender* sender, const std::string& location) {
  CJXExplorerConfig::OnLocationChanged(sender, location);
  // Stored before any of the early returns below, so that SaveExplorerState finds the present
  // location even when no button belongs to it.
  m_currentPath = location;
  // The button of the shown location is drawn checked (the drives button
  // keeps its check wherever the lists go).
  if (m_activeButton == kDrivesTabName) return;
  const std::string name = FindLinkButtonByPath(location);
  // No button leads to this location, for instance after browsing into a subfolder, so no tab
  // remains active.
  if (name.empty()) {
    CheckToolBarButton(nullptr);
    m_activeButton.clear();
    return;
  }
  if (name == m_activeButton) return;
  auto* button = dynamic_cast<CJX_UniButton*>(FindToolBarControl(name, nullptr));
  if (!button) {
    CheckToolBarButton(nullptr);
    return;
  }
  CheckToolBarButton(button);
  m_activeButton = name;
}
