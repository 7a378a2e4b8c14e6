// The explorer's media database and online album locations: the root names
// of the location kinds, the database login with its trace, the notice for
// an almost empty database and a database search shown as a location. The
// database itself is reached through the explorer's location services.
#include <cstdio>
#include <memory>
#include <vector>
#include <string>

#include "core/files/CopyNames.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "explorer/easy/ExplorerConfigEasy.h"
#include "explorer/easy/ExplorerHelpers.h"
#include "explorer/entries/ExplorerFileEntry.h"
#include "explorer/history/PathHistory.h"
#include "explorer/list/FileList.h"
#include "explorer/locations/ExplorerLocation.h"
#include "explorer/locations/ExplorerLocationServices.h"
#include "explorer/locations/ScannerFactory.h"
#include "explorer/window/ExplorerMainWindow.h"
#include "gui/controls/combo/CJX_ComboBox.h"
#include "gui/dialogs/designer/DesignerRecords.h"
#include "gui/legacy/requester/CFlexReq.h"
#include "platform/win/Folders.h"

namespace {

// Cleared for the rest of the run when a login failed.
bool g_databaseUsable = true;

constexpr long kMessageDatabaseFailed = 6368;
constexpr UINT kTextFewDatabaseEntries = 6369;
constexpr UINT kTextOk = 2719;
constexpr long kMessageNothingFound = 6342;
// The limit itself is not few: 99 files bring the notice after a login, 100 do not.
constexpr int32_t kFewDatabaseEntries = 100;

// An empty resource text counts as missing, so callers need only one test before they use the text
// or fall back.
bool LoadText(int id, std::string* text) { return LoadResString(id, *text) && !text->empty(); }

}  // namespace

bool CExplorerConfigEasy::IsDatabaseUsable() { return g_databaseUsable; }
void CExplorerConfigEasy::SetDatabaseUsable(bool usable) { g_databaseUsable = usable; }

// A null text is allowed and merely asks whether the location kind has a root name. On failure the
// caller's string is not touched, since the name is loaded into a local one first.
bool CExplorerConfigEasy::GetRootLocationName(std::string* text) {
  int id = 0;
  switch (GetLocationKind()) {
    case kLocationKindFileSystem: id = 3806; break;
    case kLocationKindDatabase: id = 6269; break;
    case kLocationKindAlbum: id = 6779; break;
    default: return false;
  }
  std::string name;
  if (!LoadText(id, &name)) return false;
  if (text) *text = name;
  return true;
}

std::string CExplorerConfigEasy::GetFolderTreeCaption() {
  std::string caption;
  LoadResString(1765, caption);
  return caption;
}

// Folder changes matter only while real folders are shown; for the other location kinds the change
// is reported as not handled and the base class never sees it.
bool CExplorerConfigEasy::OnFolderChanged(CJXExplorerJxtlcFileList* list, const std::string& changedPath) {
  if (GetLocationKind() != kLocationKindFileSystem) return false;
  return CJXExplorerConfig::OnFolderChanged(list, changedPath);
}

// True means that this very call logged in. False also covers a tree that is already there and a
// login that failed earlier, so callers must not read it as "no database"; GetDatabaseRootScanner
// ignores it and asks for the scanner itself.
bool CExplorerConfigEasy::LoginDatabase() {
  if (m_hasDatabaseTree || !g_databaseUsable) return false;
  const ExplorerLocationServices& services = ExplorerLocationServiceSlot().Get();
  // Another configuration made the tree already: it is shared.
  if (std::unique_ptr<IScanner> root(CreateDatabaseRootScanner()); root) {
    // The scanner was made only to see whether a tree exists and is freed on leaving this block;
    // later callers make their own.
    m_hasDatabaseTree = true;
    return false;
  }
  // Without settings the level is 0, and at level 0 the login gets no trace path at all.
  const int32_t level = m_settings ? m_settings->databaseLogLevel : 0;
  // The trace names the user's folders and files: it goes to the home
  // folder, the owner's only, never to wherever the program was started.
  const std::string trace = JxHomeDir() + "/jxDataBase.log";
  const int32_t result =
      services.loginDatabase ? services.loginDatabase(level, level != 0 ? trace.c_str() : nullptr) : -1;
  // The order counts: the tree is asked for only after a login result of 0. A missing login
  // service was turned into -1 above and so ends here as a failure too.
  if (result != 0 || !services.createDatabaseTree || !services.createDatabaseTree()) {
    ShowMessageById(kMessageDatabaseFailed, MB_OK | MB_ICONERROR);
    // Later calls now return at the first test, so the user sees the error once and not at each
    // visit, until SetDatabaseUsable(true) allows another try.
    g_databaseUsable = false;
    return false;
  }
  m_hasDatabaseTree = true;
  if (CountDatabaseFiles() < kFewDatabaseEntries) ShowFewDatabaseEntriesNotice();
  return true;
}

// Without a counting service the answer is -1, which no real count can be.
int32_t CExplorerConfigEasy::CountDatabaseFiles() {
  auto* count = ExplorerLocationServiceSlot().Get().countDatabaseFiles;
  return count ? count() : -1;
}

void CExplorerConfigEasy::ShowFewDatabaseEntriesNotice() {
  CFlexReq request(GetMainWindow(), 1);
  request.SetTextById(kTextFewDatabaseEntries);
  request.SetButtonTextById(0, kTextOk);
  request.SetDontShowAgainMode(2, "TEXT_DONT_SHOW_TOO_LITTLE_DATABASE_ENTRIES");
  request.Run();
}

// The tree is made on first use. The result may be null after a failed login, and it belongs to
// the caller, just as LoginDatabase owns and frees the one it makes.
IScanner* CExplorerConfigEasy::GetDatabaseRootScanner() {
  if (!m_hasDatabaseTree) LoginDatabase();
  return CreateDatabaseRootScanner();
}

bool CExplorerConfigEasy::ShowDatabaseSearch(IScanner* search) {
  if (!search) return false;
  CountModuleUse("DB_Explorer_search");
  // Takes ownership of the search, even if it finds nothing or no list can show it, so that
  // SearchDatabase can hand it to the next dialog. The list below gets a plain pointer and must
  // not free it. The search passed in must not be the one already held, because reset would
  // destroy it.
  m_lastSearch.reset(search);
  std::unique_ptr<IScannerResult> probe(search->GetFirstResult());
  if (!probe) {
    ShowMessageById(kMessageNothingFound, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  // The first result served only to tell an empty search from a full one and is freed before the
  // list starts on the same scanner.
  probe.reset();
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  if (!list || !list->ShowScannerResults(search)) return false;
  // Set only once the list shows the results. A search is no place in any of the trees, so
  // GetRootLocationName finds no name for it and folder changes are ignored.
  SetLocationKind(kLocationKindNone);
  auto* describe = ExplorerLocationServiceSlot().Get().describeDatabaseSearch;
  const char* description = describe ? describe(search) : nullptr;
  DesignerControlInfo info;
  if (CJXExplorerMainWindow* main = GetMainWindow(); main && main->FindControlInfo("IDC_CBB_EXPPATH", &info) >= 0) {
    if (auto* box = dynamic_cast<CJX_ComboBox*>(info.control)) box->SetWindowText(description ? description : "");
  }
  return true;
}

// The dialog receives the previous search, or null the first time. If it returns none, the list
// and the stored search stay as they were.
bool CExplorerConfigEasy::SearchDatabase() {
  auto* run = ExplorerLocationServiceSlot().Get().runDatabaseSearchDialog;
  IScanner* search = run ? run(m_lastSearch.get(), GetMainWindow()) : nullptr;
  return search ? ShowDatabaseSearch(search) : false;
}

// True also guarantees that there is a current file list with a current entry.
// GetSelectedAlbumElement, DeleteSelectedAlbumFiles and ResolveItemPath rely on this and use the
// list without testing it again.
bool CExplorerConfigEasy::IsOnlineAlbumLocation() {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  CJXExplorerPathHistory* history = list ? list->GetPathHistory() : nullptr;
  CJXExplorerFileEntry* current = history ? history->GetCurrentEntry() : nullptr;
  if (!current || !current->IsContainer() || GetLocationKind() != kLocationKindAlbum) return false;
  if (current->GetFullPath().find("oa::") == std::string::npos) return false;
  auto* open = ExplorerLocationServiceSlot().Get().isAlbumSessionOpen;
  return open && open();
}

IScannerResult* CExplorerConfigEasy::GetSelectedAlbumElement(CJX_JXTLCViewItem* item) {
  if (!IsOnlineAlbumLocation()) return nullptr;
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  // A null item stands for the first selected one; with nothing selected the result is null.
  if (!item) item = list->GetFirstSelectedItem();
  CJXExplorerFileEntry* entry = item ? list->GetItemEntry(item) : nullptr;
  if (!entry || entry->GetFullPath().empty()) return nullptr;
  IScannerResult* result = entry->GetScannerResult();
  // The cast is only a test that the result is a file result; the pointer handed back is still the
  // entry's own and is not for the caller to free.
  return dynamic_cast<IFileResultBase*>(result) ? result : nullptr;
}

// Does more than supply a name: it has the service create the folder, passing the first selected
// element or null, and returns the name only if that worked. An empty string means that no folder
// was made.
std::string CExplorerConfigEasy::GetNewFolderName() {
  if (!IsOnlineAlbumLocation()) return std::string();
  std::string name;
  if (!LoadText(3514, &name)) name = "New Folder";
  auto* create = ExplorerLocationServiceSlot().Get().createAlbumFolder;
  return create && create(name.c_str(), GetSelectedAlbumElement(nullptr)) ? name : std::string();
}

bool CExplorerConfigEasy::DeleteSelectedAlbumFiles() {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  if (!IsOnlineAlbumLocation() || !list->GetFirstSelectedItem()) return false;
  // The selection is gathered before the question and the deletions, so the walk from item to item
  // does not depend on a list that may change meanwhile. It holds at least one item, as an empty
  // selection was turned away above.
  std::vector<CJX_JXTLCViewItem*> items;
  for (CJX_JXTLCViewItem* item = list->GetFirstSelectedItem(); item; item = list->GetView()->GetNextSelectedItem(item))
    items.push_back(item);
  char question[1024] = {};
  std::string format;
  if (items.size() < 2) {
    IScannerResult* element = GetSelectedAlbumElement(items.front());
    if (!element || !LoadText(5346, &format)) return false;
    // The resource text is the format: this one must take a single string, the one for several
    // items a single long. A longer question is cut to 1023 characters.
    std::snprintf(question, sizeof question, format.c_str(), element->GetName());
  } else {
    if (!LoadText(5345, &format)) return false;
    std::snprintf(question, sizeof question, format.c_str(), static_cast<long>(items.size()));
  }
  // Any answer but the first choice leaves all files alone.
  if (AskTwoChoices(question, 1638, 1940) != 1) return false;
  auto* remove = ExplorerLocationServiceSlot().Get().deleteAlbumFile;
  bool last = false;
  for (CJX_JXTLCViewItem* item : items) {
    // An item that yields no element is passed over and the remaining ones are still tried.
    IScannerResult* element = GetSelectedAlbumElement(item);
    last = remove && element && remove(element);
  }
  return last;
}

// Uploads into the album being shown, so it refuses when an item is selected or the location is
// the root, which has no level above to search.
bool CExplorerConfigEasy::PasteFilesIntoAlbum(const std::vector<std::string>& files) {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  CJXExplorerPathHistory* history = list ? list->GetPathHistory() : nullptr;
  CJXExplorerFileEntry* current = history ? history->GetCurrentEntry() : nullptr;
  if (!current || files.empty() || list->GetFirstSelectedItem()) return false;
  const std::string path = NormalizeLocation(current->GetFullPath());
  if (path == "/") return false;
  const std::string parent = ParentLocation(path);
  CJXExplorerScannerFactory* factory = GetScannerFactory();
  IScanner* level = parent.empty() || !factory ? nullptr : factory->GetScanner(parent);
  if (!level) return false;
  // The album shown is the result of the level above that bears its name;
  // the whole name counts, so that "Beach" never takes what belongs to
  // "Beach 2020" beside it.
  const std::string album = LastLevelName(path);
  auto* upload = ExplorerLocationServiceSlot().Get().uploadAlbumFiles;
  // Each result is owned by the loop. The next one is fetched before reset frees the present one,
  // and the one that matches stays alive until the upload call returns.
  for (std::unique_ptr<IScannerResult> result(level->GetFirstResult()); result; result.reset(level->GetNextResult())) {
    const char* name = result->GetName();
    if (!name || album != name) continue;
    return upload && upload(result.get(), files);
  }
  return false;
}

// The caller's path changes only when a local file is found; in all other cases it keeps its
// value, so callers can preset a fallback.
void CExplorerConfigEasy::ResolveItemPath(CJX_JXTLCViewItem* item, std::string* path) {
  if (!path || !item || !IsOnlineAlbumLocation()) return;
  CJXExplorerFileEntry* entry = GetCurrentFileList()->GetItemEntry(item);
  auto* file = entry ? dynamic_cast<IFileResultBase*>(entry->GetScannerResult()) : nullptr;
  // Asking whether it is available fetches the album's file when there is no local copy yet.
  if (!file || !entry->IsFile() || !file->IsAvailable()) return;
  // A bare remote name is no local path, even where a file of that name
  // lies in the folder the program runs in.
  const std::string own = entry->GetFullPath();
  // The entry's own path is taken only if it is absolute and the file exists; otherwise the file
  // result supplies the path.
  if (!own.empty() && own.front() == '/' && FileExists(own)) {
    *path = own;
    return;
  }
  file->GetFullPath(path);
}

// Closing is left to the service; where none is set, leaving the album does nothing.
void CExplorerConfigEasy::LeaveOnlineAlbum() {
  if (auto* close = ExplorerLocationServiceSlot().Get().closeAlbumSession) close();
}

int32_t CExplorerConfigEasy::ReleaseDatabaseConnection() {
  auto* release = ExplorerLocationServiceSlot().Get().releaseDatabaseConnection;
  return release ? release() : 6;
}
