/*
 * Fills the explorer's list or folder tree from scanners, orders the rows, and passes presses,
 * drags, keys, renames and expansions on to the configuration. A browse starts in BrowseTo, which
 * tells the configuration and the history; the rows change when a location notice or a history
 * move reaches ShowLocation. Outside tree mode ShowLocation empties the list and reads the
 * location anew, while in tree mode it walks down from the root with ExpandToPath and reads just
 * the levels it lacks. SyncTree and SyncChildren bring an existing tree in line with the disk. The
 * list's own work is counted in m_showing, so that the expansion handlers can tell it from the
 * user's.
 */
#include "explorer/list/FileList.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <cstdio>
#include <cstdlib>

#include "explorer/list/EnglishCollation.h"
#include "explorer/list/TreeListFileEntry.h"
#include "explorer/locations/DirectoryScanner.h"
#include "explorer/locations/ExplorerLocation.h"
#include "explorer/locations/ScannerFactory.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "gui/dialogs/templates/CJXTreeListViewTemplate.h"
#include "gui/dialogs/templates/TemplateReaders.h"
#include "outside/jxtlc/JXTreeList.h"
#include "platform/ui/User.h"
#include "platform/win/Time.h"

namespace {

// Counts the list's own work while it lasts.
struct Busy {
  // A count and not a flag, because the work nests: ShowLocation holds one Busy while ExpandToPath
  // takes another for each level. The count is back at its old value on every way out of the
  // scope.
  explicit Busy(int* count) : m_count(count) { ++*m_count; }
  ~Busy() { --*m_count; }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;
  int* m_count;
};

// A database or online-album level's thing: a folder named as the result,
// at the location below `level`; the result is deleted.
void SetTreeLevelEntry(CJXExplorerFileEntry* entry, IScannerResult* result, const std::string& level) {
  WIN32_FIND_DATA data{};
  data.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
  // A name longer than cFileName is cut here and still ends in a zero; the location below is built
  // from the whole name.
  std::snprintf(data.cFileName, sizeof data.cFileName, "%s", result->GetName());
  entry->SetFindData(data);
  entry->SetKind(kThingFolder);
  entry->SetLocation(NormalizeLocation(level + result->GetName()));
  // Last, because the name is read from the result up to here.
  delete result;
}

// Case-insensitive order of two texts.
int CompareTexts(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // std::tolower is undefined for negative values other than EOF, so bytes above 0x7F must go
    // through unsigned char.
    const int ca = std::tolower(static_cast<unsigned char>(a[i]));
    const int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// -1 / 1 when exactly one of the two is a folder, 0 when both or neither are.
int FoldersFirst(const CJXExplorerFileEntry* a, const CJXExplorerFileEntry* b) {
  if (a->IsDirectory() == b->IsDirectory()) return 0;
  return a->IsDirectory() ? -1 : 1;
}

// Seconds since 1601 in local time.
int64_t LocalSeconds(const FILETIME& time) {
  FILETIME local{};
  // When the conversion fails the time is used as it came, so the row still has a place in the
  // order.
  if (!FileTimeToLocalFileTime(&time, &local)) local = time;
  // FILETIME counts steps of 100 nanoseconds, so 25000000 ticks give 2 seconds. Two files written
  // within the same second compare equal by date.
  const uint64_t ticks = (static_cast<uint64_t>(local.dwHighDateTime) << 32) | local.dwLowDateTime;
  return static_cast<int64_t>(ticks / 10000000u);
}

// Gives a plain path the file system scheme, "/home" becoming "fs::/home". A text that already has
// one of the three schemes comes back unchanged, so a second call adds nothing.
std::string WithFileSystemScheme(const std::string& text) {
  if (BeginsWithScheme(text, kFileSystemScheme) || BeginsWithScheme(text, kDatabaseScheme) ||
      BeginsWithScheme(text, kAlbumScheme))
    return text;
  return std::string(kFileSystemScheme) + text;
}

// The location of the things a scanner of `location` lists: the drive list's
// "fs::\" gives "fs::" (each drive appends its own root), others end with
// their separator.
std::string LevelLocation(const std::string& location) {
  if (location.size() == 5 && (BeginsWithScheme(location, kFileSystemScheme) ||
                               BeginsWithScheme(location, kDatabaseScheme) || BeginsWithScheme(location, kAlbumScheme)))
    return location.substr(0, 4);
  // ShowLocation passes an empty location when it was handed a scanner; it stays empty and is not
  // normalized.
  if (location.empty() || location == kFileSystemScheme) return location;
  return NormalizeLocation(location);
}

}  // namespace

CJXExplorerJxtlcFileList::CJXExplorerJxtlcFileList(CJXExplorerConfig* configuration)
    : CJXExplorerHelpers<CJX_JXTLCBaseListbox>(configuration),
      m_history(std::make_unique<CJXExplorerPathHistory>(configuration)) {
  // Moves through the history come back as OnCurrentChanged.
  m_history->AddListener(static_cast<CJXExplorerPathHistoryListener*>(this));
}

CJXExplorerJxtlcFileList::~CJXExplorerJxtlcFileList() {
  // The rows go while the list still stands.
  if (GetSafeHwnd()) DestroyWindow();
  m_history.reset();
}

// Resolves a link and then announces the target; it fills no rows itself. For the location
// "fs::/a/link" whose link holds "b", the path is "/a/link", the link becomes "/a/b", and
// "fs::/a/b" in normalized form is browsed. The target is not looked up a second time, so a link
// to a link is followed by one step.
void CJXExplorerJxtlcFileList::BrowseTo(const std::string& location) {
  std::string text = WithFileSystemScheme(location);
  while (!text.empty() && (text.back() == '\\' || text.back() == '/')) text.pop_back();
  std::string target = location;
  if (BeginsWithScheme(text, kFileSystemScheme)) {
    const std::string path = text.substr(kFileSystemScheme.size());
    char buffer[4096] = {};
    // For the root folder and the drive list the trimming has left nothing behind the scheme, so
    // there is no link to ask for and the location is used as given.
    if (!path.empty() && GetReparseTarget(path.c_str(), buffer, sizeof buffer) > 0) {
      std::string linked = buffer;
      StripNtPathPrefix(&linked);
      // A relative target lies beside the link.
      if (!linked.empty() && linked[0] != '/') linked = path.substr(0, path.rfind('/') + 1) + linked;
      target = NormalizeLocation(WithFileSystemScheme(linked));
    }
  }
  if (target.empty()) return;
  if (m_configuration) {
    m_configuration->OnListBrowse(target, this);
    m_history->Add(target, m_configuration->GetScannerFactory());
  }
}

void CJXExplorerJxtlcFileList::OnExplorerLocationChanged(CJX_Sender*, const std::string& location) {
  ShowLocation(location, nullptr);
}

// Shows an entry the history moved to. It calls ShowLocation and not BrowseTo, since BrowseTo
// would add the location to the history again and each step back would become a new entry.
void CJXExplorerJxtlcFileList::OnCurrentChanged(CJX_Sender* sender, int32_t position) {
  if (!sender || sender->GetSource() != static_cast<void*>(m_history.get())) return;
  if (CJXExplorerFileEntry* entry = m_history->GetEntryFromNewest(position))
    ShowLocation(entry->GetFullPath(), nullptr);
}

// Returns false when the control could not be made or has no view. Columns and sort order are set
// only once both exist.
bool CJXExplorerJxtlcFileList::CreateList(const RECT& rect, HWND parent, int id) {
  if (CreateTreeList(parent, id, rect, 7) != 0 || !GetView()) return false;
  if (m_configuration) m_configuration->SetDefaultColumns(this);
  // By name, ascending: drives, then folders, then files.
  SetSortOrder(0, 1, false);
  return true;
}

// Once in tree mode, this method does not leave it. In the other modes the configuration hears of
// the new mode before anything changes, and the mode is recorded even while there is no view.
bool CJXExplorerJxtlcFileList::SetViewMode(int32_t mode) {
  if (m_viewMode == kFileListTree || mode == m_viewMode) return false;
  if (m_configuration) m_configuration->OnViewModeChanging(this, mode);
  CJX_JXTLCView* view = GetView();
  switch (mode) {
    case kFileListIcons:
      if (view) view->SetViewMode(5), view->SetExpandButtonImages(false, nullptr);
      m_viewMode = mode;
      return false;
    case kFileListDetails:
      if (view) view->SetViewMode(2), view->SetExpandButtonImages(false, nullptr);
      m_viewMode = mode;
      return true;
    case kFileListThumbnails:
      if (view) view->SetViewMode(4), view->SetExpandButtonImages(false, nullptr);
      m_viewMode = mode;
      return true;
    case kFileListTree:
      if (view) view->SetViewMode(0), view->SetExpandButtonImages(true, nullptr);
      m_viewMode = mode;
      return true;
    default:
      return false;
  }
}

// Two tests split the rows into drives, folders and files, and only rows of the same group reach
// the switch. Drives and folders have ta and tb replaced by the shown text on the way.
int CJXExplorerJxtlcFileList::CompareByName(CJXExplorerJxtlcFileEntry* a, CJXExplorerJxtlcFileEntry* b) {
  CJXExplorerFileEntry* ea = a->GetEntry();
  CJXExplorerFileEntry* eb = b->GetEntry();
  if (!ea || !eb) return CompareEnglish(a->GetText(), b->GetText());
  std::string ta = ea->GetFileName(), tb = eb->GetFileName();
  if (ea->IsDrive() != eb->IsDrive()) return ea->IsDrive() ? -1 : 1;
  if (ea->IsDrive()) ta = a->GetText(), tb = b->GetText();
  if (ea->IsDirectory() != eb->IsDirectory()) return ea->IsDirectory() ? -1 : 1;
  if (ea->IsDirectory()) ta = a->GetText(), tb = b->GetText();
  // For files the mode chooses between file name and shown text. For drives and folders both cases
  // compare the shown text. Under another mode, rows of one group are equal.
  switch (GetSortMode()) {
    case kSortByFileName:
      return CompareEnglish(ta, tb);
    case kSortByShownText:
      return CompareEnglish(a->GetText(), b->GetText());
    default:
      return 0;
  }
}

// Returns below 0, 0 or above 0 for the order of two rows in a column. Type, size and date put
// folders before files; within the folders, type and size fall back on the name, while date
// compares their times as it does for files.
int CJXExplorerJxtlcFileList::CompareItems(CJX_JXTLCViewItem* a, CJX_JXTLCViewItem* b, int column, int) {
  auto* ia = dynamic_cast<CJXExplorerJxtlcFileEntry*>(a);
  auto* ib = dynamic_cast<CJXExplorerJxtlcFileEntry*>(b);
  // Rows this list cannot order compare equal: the list box sorts with a
  // strict ordering, which "always before" would break.
  if (!ia || !ib) return 0;
  if (column == 0 || column == kDetailShortName) return CompareByName(ia, ib);
  CJXExplorerFileEntry* ea = ia->GetEntry();
  CJXExplorerFileEntry* eb = ib->GetEntry();
  if (!ea || !eb) return 0;
  switch (column) {
    case kDetailType:
    case kDetailSize: {
      if (const int folders = FoldersFirst(ea, eb)) return folders;
      if (ea->IsDirectory()) return CompareEnglish(ea->GetFileName(), eb->GetFileName());
      if (column == kDetailType) return CompareTexts(ea->GetExtension(), eb->GetExtension());
      const uint64_t sa = ea->GetFileSize(), sb = eb->GetFileSize();
      // Compared, not subtracted: 5 GiB less 1 GiB is 4 GiB, which would shrink to 0 in a 32-bit
      // int.
      return sa == sb ? 0 : (sa < sb ? -1 : 1);
    }
    case kDetailDate: {
      if (const int folders = FoldersFirst(ea, eb)) return folders;
      const int64_t da = LocalSeconds(ea->GetLastWriteTime()), db = LocalSeconds(eb->GetLastWriteTime());
      return da == db ? 0 : (da < db ? -1 : 1);
    }
    default:
      return 0;
  }
}

// Null for a null item as well as for a row of another type, because dynamic_cast of a null
// pointer gives null. Callers can therefore pass the result of a row search straight in.
CJXExplorerFileEntry* CJXExplorerJxtlcFileList::GetItemEntry(CJX_JXTLCViewItem* item) const {
  auto* row = dynamic_cast<CJXExplorerJxtlcFileEntry*>(item);
  return row ? row->GetEntry() : nullptr;
}

std::string CJXExplorerJxtlcFileList::GetEntryPath(const CJXExplorerFileEntry* entry) {
  return entry ? entry->GetFullPath() : std::string();
}

// Compares the full path exactly, case included, and gives the first row that matches, or null.
CJX_JXTLCViewItem* CJXExplorerJxtlcFileList::FindItemByPath(const std::string& path) {
  for (CJX_JXTLCViewItem* item = GetFirstItem(nullptr); item; item = GetNextItem(item))
    if (CJXExplorerFileEntry* entry = GetItemEntry(item); entry && entry->GetFullPath() == path) return item;
  return nullptr;
}

// Replaces what the vector held. Selected rows without an entry are passed over, so the count can
// be smaller than the selection.
int CJXExplorerJxtlcFileList::GetSelectedPaths(std::vector<std::string>* paths) {
  paths->clear();
  for (CJX_JXTLCViewItem* item = GetFirstSelectedItem(); item; item = GetNextSelectedItem(item))
    if (CJXExplorerFileEntry* entry = GetItemEntry(item)) paths->push_back(entry->GetFullPath());
  return static_cast<int>(paths->size());
}

int CJXExplorerJxtlcFileList::GetSelectedFolderPaths(std::vector<std::string>* paths) {
  paths->clear();
  for (CJX_JXTLCViewItem* item = GetFirstSelectedItem(); item; item = GetNextSelectedItem(item))
    if (CJXExplorerFileEntry* entry = GetItemEntry(item); entry && entry->IsDirectory())
      paths->push_back(entry->GetFullPath());
  return static_cast<int>(paths->size());
}

// Ends each path with a zero byte: "a" and "bc" give the five bytes a 0 bc 0. The string's own
// terminator after them makes the empty entry that closes such a list. The length has to come from
// size(), since strlen would stop behind the first path.
std::string CJXExplorerJxtlcFileList::JoinPathList(const std::vector<std::string>& paths) {
  std::string joined;
  for (const std::string& path : paths) {
    joined += path;
    joined += '\0';
  }
  return joined;
}

// Returns the former setting. ExpandToPath and EndWalk read the new one each time they are about
// to open a row, so it takes effect within a running walk.
bool CJXExplorerJxtlcFileList::SetAutoExpand(bool on) {
  const bool before = m_autoExpand;
  m_autoExpand = on;
  return before;
}

void CJXExplorerJxtlcFileList::OnItemButtonDown(POINT client, CJX_JXTLCViewItem* item) {
  CJX_JXTLCBaseListbox::OnItemButtonDown(client, item);
  // In tree mode no pressed item is kept, so BeginDragIfMoved finds nothing to drag there.
  if (m_viewMode != kFileListTree) {
    m_pressedItem = item;
    if (m_configuration) m_configuration->OnItemPressed(this, client, item);
  }
  m_buttonDown = true;
  m_pressPoint = client;
  // The press arrives in client coordinates and the moves in screen coordinates; without this step
  // the distance in BeginDragIfMoved would include the window's position.
  if (CJX_JXTLCView* view = GetView(); view && view->GetControlWindow())
    ::ClientToScreen(view->GetControlWindow(), &m_pressPoint);
}

void CJXExplorerJxtlcFileList::OnMouseMove(POINT screen) {
  CJX_JXTLCBaseListbox::OnMouseMove(screen);
  PointerMoved(screen);
}

LRESULT CJXExplorerJxtlcFileList::OnDragMoveNotify(const JXTLDragRecord* record) {
  // The drag begins before its first move is told.
  if (record) BeginDragIfMoved(POINT{record->x, record->y});
  const LRESULT result = CJX_JXTLCBaseListbox::OnDragMoveNotify(record);
  if (record) PointerMoved(POINT{record->x, record->y});
  return result;
}

// Starts a drag at most once for a press, as m_dragging stops later calls until the button is
// released. Both the mouse moves and the control's drag notices end up here.
void CJXExplorerJxtlcFileList::BeginDragIfMoved(POINT screen) {
  if (!m_buttonDown || m_dragging || !dynamic_cast<CJXExplorerJxtlcFileEntry*>(m_pressedItem)) return;
  // The pointer must go more than 5 pixels along one axis: from (100, 100), a move to (105, 95) is
  // still a click and (106, 100) is a drag.
  if (std::abs(screen.x - m_pressPoint.x) <= 5 && std::abs(screen.y - m_pressPoint.y) <= 5) return;
  if (m_configuration) m_configuration->OnBeginDrag(m_pressedItem);
  m_dragging = true;
}

void CJXExplorerJxtlcFileList::PointerMoved(POINT screen) {
  // First, so that the very move that starts a drag is already reported with m_dragging set.
  BeginDragIfMoved(screen);
  if (m_configuration) m_configuration->OnPointerMoved(this, screen, m_dragging);
}

void CJXExplorerJxtlcFileList::OnItemButtonUp(POINT client, CJX_JXTLCViewItem* item) {
  CJX_JXTLCBaseListbox::OnItemButtonUp(client, item);
  // Told before the state is cleared, because it needs the item where the press began as well as
  // the one under the pointer.
  if (m_configuration) m_configuration->OnItemReleased(this, client, item, m_pressedItem);
  m_buttonDown = false;
  m_dragging = false;
  m_pressedItem = nullptr;
}

// The configuration chooses the cursor through the out parameter; without a configuration it stays
// 0.
UINT CJXExplorerJxtlcFileList::OnDragging(CDropContainer* container) {
  UINT cursor = 0;
  if (m_configuration) m_configuration->jxtlcflDoDragNDrop(container, &cursor);
  return cursor;
}

int CJXExplorerJxtlcFileList::OnDrop(CDropContainer* container) {
  if (m_configuration) m_configuration->OnDropOnList(container);
  return 0;
}

void CJXExplorerJxtlcFileList::OnItemActivated(CJX_JXTLCViewItem* item, const POINT* point) {
  CJX_JXTLCBaseListbox::OnItemActivated(item, point);
  CJXExplorerFileEntry* entry = GetItemEntry(item);
  if (!entry || entry->IsRootEntry()) return;
  // The configuration may fill the list anew: what to open is taken first.
  const bool opens = entry->IsDirectory() || entry->IsDrive();
  const std::string location = entry->GetLocation();
  if (m_configuration) m_configuration->OnItemDoubleClicked(item, point ? *point : POINT{0, 0});
  // Rows of the tree are browsed by expanding them (OnItemExpanded) or by the arrow keys, not by
  // activation.
  if (opens && m_viewMode != kFileListTree) BrowseTo(location);
}

void CJXExplorerJxtlcFileList::OnItemLabelChanged(CJX_JXTLCViewItem* item, const char* value) {
  // The listeners first: the rename reads the folder again, and the row goes.
  CJX_JXTLCBaseListbox::OnItemLabelChanged(item, value);
  // A cancelled edit (no value) renames nothing.
  if (m_configuration && value) m_configuration->OnItemRenamed(item, value);
}

// Shows a location in the current view mode. With a null scanner the factory provides one for the
// location; a scanner passed in is read as it stands, outside tree mode only. Neither scanner is
// deleted here. Returns true in every case, even when there was nothing to read.
bool CJXExplorerJxtlcFileList::ShowLocation(const std::string& location, IScanner* scanner) {
  Busy busy(&m_showing);
  // Kept for Refresh and SyncTree, which show the same location again.
  m_currentLocation = location;
  const std::string schemed = WithFileSystemScheme(location);
  int32_t kind = kLocationKindNone;
  if (BeginsWithScheme(schemed, kFileSystemScheme))
    kind = kLocationKindFileSystem;
  else if (BeginsWithScheme(schemed, kDatabaseScheme))
    kind = kLocationKindDatabase;
  else if (BeginsWithScheme(schemed, kAlbumScheme))
    kind = kLocationKindAlbum;
  if (m_configuration) {
    m_configuration->SetLocationKind(kind);
    if (kind == kLocationKindFileSystem || kind == kLocationKindDatabase) m_configuration->LeaveOnlineAlbum();
  }
  if (kind != kLocationKindNone) {
    // Tells the tree branch below that the rows it has belong to another kind of location and must
    // be built anew.
    m_kindChanged = kind != m_locationKind;
    m_locationKind = kind;
  }
  if (m_viewMode != kFileListTree && GetView()) {
    DeleteAllItems();  // through the list, which forgets its hot and current rows
    CJXFolderScannerFilter* filter = nullptr;
    std::string filterText;
    if (!scanner) {
      // The folder's path with its separator; the drive list is "\\".
      const std::string driveList = std::string(kFileSystemScheme) + std::string(kDriveListFolder);
      const bool drives = schemed == kFileSystemScheme || schemed == driveList;
      const std::string text = drives ? std::string(kDriveListFolder) : NormalizeLocation(schemed).substr(4);
      filterText = text;
      if (m_configuration) {
        // A filter set for this path wins over the default one.
        filter = m_configuration->GetFilterForPath(filterText);
        if (!filter) filter = m_configuration->GetDefaultFilter();
      }
    }
    CJXExplorerScannerFactory* factory = m_configuration ? m_configuration->GetScannerFactory() : nullptr;
    // A factory exists only when there is a configuration, so the code inside uses m_configuration
    // without testing it.
    if (factory) {
      std::string scannerLocation;
      bool madeHere = false;
      if (!scanner) {
        scannerLocation = schemed;
        scanner = factory->GetScanner(scannerLocation);
        // Only results of a directory scanner obtained here are filtered. A scanner handed in, or
        // one for a database or an album, has all its results shown.
        madeHere = dynamic_cast<Win32DirectoryScanner*>(scanner) != nullptr;
        SetViewMode(m_configuration->GetViewModeForPath(scannerLocation));
      }
      const std::string level = LevelLocation(scannerLocation);
      for (IScannerResult* result = scanner ? scanner->GetFirstResult() : nullptr; result;
           result = scanner->GetNextResult()) {
        auto* entry = new CJXExplorerFileEntry(m_configuration);
        if (auto* file = dynamic_cast<IFileResultBase*>(result)) {
          std::string entryLocation = level;
          // A file carries the location of the folder it lies in, a folder its own location built
          // from its full path.
          if (!file->IsFile()) {
            std::string full;
            file->GetFullPath(&full);
            entryLocation = NormalizeLocation(std::string(kFileSystemScheme) + full);
          }
          SetFromResult(entry, file, entryLocation.c_str());
          // The drive list is exempt from the filter, so drives appear whatever the filter
          // accepts.
          const bool keep = !madeHere || !filter || filter->Accept(entry) || filterText == "\\";
          if (!keep) {
            // No row has taken this entry, so it is freed here; an accepted one is handed on to
            // its row.
            delete entry;
            continue;
          }
        } else {
          SetTreeLevelEntry(entry, result, level);
        }
        GetView()->AddItem(m_configuration->CreateTreeItem(entry->GetFullPath(), entry, this));
      }
    }
  }
  if (m_viewMode == kFileListTree && GetView()) {
    // An existing tree of the same kind is kept and only walked, which leaves the folders already
    // read and opened as they are.
    if (m_kindChanged || !GetView()->GetFirstItem(nullptr)) RebuildTree();
    m_kindChanged = false;
    // The walk begins at offset 4, right behind "fs::", for the file system, and one character
    // further for the other kinds.
    if (CJX_JXTLCViewItem* root = GetView()->GetFirstItem(nullptr))
      ExpandToPath(root, NormalizeLocation(schemed), m_locationKind == kLocationKindFileSystem ? 4 : 5);
  }
  // The rows were added in the scanner's order, so they are sorted once, when all are in.
  SortChildItems(nullptr);
  if (m_configuration) m_configuration->OnLocationShown(this, location, m_viewMode);
  return true;
}

// Starts the tree again with a root row and the first level below it: the drives, or the top of
// the database or album. Deeper levels are read later by ExpandToPath. The rows are left unsorted,
// as ShowLocation sorts them afterwards.
void CJXExplorerJxtlcFileList::RebuildTree() {
  CJX_JXTLCView* view = GetView();
  DeleteAllItems();
  CJX_JXTLCViewItem* root =
      m_configuration ? static_cast<CJX_JXTLCViewItem*>(m_configuration->CreateTreeItem("", CreateEntryForPath("\\"), this))
                      : nullptr;
  // A root exists only with a configuration, so m_configuration needs no further test below.
  if (!root) return;
  view->AddItem(root);
  // These scanners belong to this method and end with it, unlike the factory's scanners in
  // ShowLocation and FillFolders.
  std::unique_ptr<IScanner> owned;
  IScanner* scanner = nullptr;
  std::string base;
  switch (m_locationKind) {
    case kLocationKindFileSystem:
      owned = std::make_unique<Win32DirectoryScanner>(std::string(kDriveListFolder));
      base = std::string(kFileSystemScheme);
      break;
    case kLocationKindDatabase:
      owned.reset(m_configuration->GetDatabaseRootScanner());
      base = NormalizeLocation(std::string(kDatabaseScheme));
      break;
    case kLocationKindAlbum:
      owned.reset(m_configuration->GetAlbumRootScanner());
      base = NormalizeLocation(std::string(kAlbumScheme));
      break;
    // An unknown kind leaves no scanner, and the tree is just its root.
    default:
      break;
  }
  scanner = owned.get();
  for (IScannerResult* result = scanner ? scanner->GetFirstResult() : nullptr; result;
       result = scanner->GetNextResult()) {
    auto* entry = new CJXExplorerFileEntry(m_configuration);
    if (auto* file = dynamic_cast<IFileResultBase*>(result)) {
      std::string full;
      file->GetFullPath(&full);
      SetFromResult(entry, file, NormalizeLocation(base + full).c_str());
    } else {
      SetTreeLevelEntry(entry, result, base);
    }
    view->InsertItemAfter(m_configuration->CreateTreeItem(entry->GetFullPath(), entry, this), root, nullptr);
  }
}

// Reads the folders of itemLocation and adds them as rows below item. Returns the first row whose
// name equals level regardless of case, so that the walk can go on there. The result is null when
// there is no scanner, when nothing matches, or when level is empty because the caller wants only
// the rows.
CJX_JXTLCViewItem* CJXExplorerJxtlcFileList::FillFolders(CJX_JXTLCViewItem* item, const std::string& itemLocation,
                                                         const std::string& level) {
  CJXExplorerScannerFactory* factory = m_configuration ? m_configuration->GetScannerFactory() : nullptr;
  IScanner* scanner = factory ? factory->GetScanner(WithFileSystemScheme(itemLocation)) : nullptr;
  if (!scanner) return nullptr;
  CJX_JXTLCViewItem* match = nullptr;
  const std::string levelLocation = NormalizeLocation(WithFileSystemScheme(itemLocation));
  for (IScannerResult* result = scanner->GetFirstResult(); result; result = scanner->GetNextResult()) {
    // Copied at once: the name is compared at the end of the loop, when the result it came from
    // may be deleted.
    const std::string name = result->GetName();
    auto* entry = new CJXExplorerFileEntry(m_configuration);
    if (auto* file = dynamic_cast<IFileResultBase*>(result)) {
      // Neither object reaches a row, so both are freed.
      if (file->IsFile()) {  // the tree shows no files
        delete result;
        delete entry;
        continue;
      }
      std::string full;
      file->GetFullPath(&full);
      SetFromResult(entry, file, NormalizeLocation(std::string(kFileSystemScheme) + full).c_str());
    } else {
      WIN32_FIND_DATA data{};
      data.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
      std::snprintf(data.cFileName, sizeof data.cFileName, "%s", name.c_str());
      entry->SetFindData(data);
      entry->SetKind(kThingFolder);
      entry->SetLocation(NormalizeLocation(levelLocation + name));
      delete result;
    }
    CJX_JXTLCViewItem* row = m_configuration->CreateTreeItem(entry->GetFullPath(), entry, this);
    GetView()->InsertItemAfter(row, item, nullptr);
    if (!level.empty() && !match && CompareTexts(name, level) == 0) match = row;
  }
  return match;
}

// Walks from item towards location, one level per call, with position as the offset of the part
// not yet walked. For "fs::/home/x/" the root call picks the drive "/" and goes on at 4 + 1 = 5;
// the next call looks for "home" among that drive's rows, and the one after for "x". When no level
// is left, EndWalk takes the last row as the goal.
void CJXExplorerJxtlcFileList::ExpandToPath(CJX_JXTLCViewItem* item, const std::string& location, size_t position) {
  Busy busy(&m_showing);
  // Counts the nested calls, so that only the outermost one scrolls, after all rows are open and
  // whichever return is taken. It is declared after busy and so destroyed before it: ShowWalkEnd
  // still runs with m_showing raised.
  struct WalkStep {
    CJXExplorerJxtlcFileList* list;
    explicit WalkStep(CJXExplorerJxtlcFileList* l) : list(l) { ++list->m_walkDepth; }
    ~WalkStep() {
      if (--list->m_walkDepth == 0) list->ShowWalkEnd();
    }
    WalkStep(const WalkStep&) = delete;
    WalkStep& operator=(const WalkStep&) = delete;
  } step(this);
  CJX_JXTLCView* view = GetView();
  if (!view || !item) return;
  CJXExplorerFileEntry* own = GetItemEntry(item);
  // Below the root, the drives: the one whose root begins the path the
  // longest way (the root folder "/" begins every path).
  if (own && own->IsRootEntry() && BeginsWithScheme(location, kFileSystemScheme)) {
    const std::string path = location.substr(kFileSystemScheme.size());
    CJX_JXTLCViewItem* best = nullptr;
    size_t bestLength = 0;
    for (CJX_JXTLCViewItem* child = view->GetFirstItem(item); child; child = view->GetNextSiblingItem(child)) {
      CJXExplorerFileEntry* drive = GetItemEntry(child);
      if (!drive) continue;
      const std::string root = NormalizeLocation(drive->GetFullPath());
      // With the roots "/" and "/mnt/usb/", the path "/mnt/usb/a/" matches both, and the second
      // wins with length 9 against 1. The separator at the end of a normalized root keeps
      // "/mnt/usb/" from matching "/mnt/usb2/".
      if (path.compare(0, root.size(), root) == 0 && root.size() > bestLength) best = child, bestLength = root.size();
    }
    if (!best) return EndWalk(item, location, position, false);
    ExpandToPath(best, location, kFileSystemScheme.size() + bestLength);
    if (m_autoExpand) view->ExpandItem(item, true, false);
    return;
  }
  std::string level;
  size_t next = 0;
  // No further level means that item is the place asked for.
  if (!GetNextLocationLevel(location, position, &level, &next)) return EndWalk(item, location, position, true);
  // A level that already has rows is searched and not read again; SyncChildren is what adds
  // folders that appeared later. Without a match the walk ends at item, the nearest folder
  // reached.
  if (view->GetFirstItem(item)) {
    for (CJX_JXTLCViewItem* child = view->GetFirstItem(item); child; child = view->GetNextSiblingItem(child)) {
      CJXExplorerFileEntry* entry = GetItemEntry(child);
      if (entry && CompareTexts(entry->GetDetailText(kDetailShortName), level) == 0) {
        ExpandToPath(child, location, next);
        if (m_autoExpand) view->ExpandItem(item, true, false);
        return;
      }
    }
    return EndWalk(item, location, position, false);
  }
  // The part of the location before position is the location of item itself: at 5, "fs::/home/x/"
  // gives "fs::/".
  CJX_JXTLCViewItem* match = FillFolders(item, location.substr(0, position), level);
  if (m_autoExpand) view->ExpandItem(item, true, false);
  if (!match) return EndWalk(item, location, position, false);
  ExpandToPath(match, location, next);
}

// Ends a walk at item, which ExpandToPath has checked together with the view. With whole set, the
// location was followed to its end, and an item without rows gets its folders read. Otherwise the
// item is just the closest one found and is only selected.
void CJXExplorerJxtlcFileList::EndWalk(CJX_JXTLCViewItem* item, const std::string& location, size_t position,
                                       bool whole) {
  CJX_JXTLCView* view = GetView();
  if (whole && !view->GetFirstItem(item)) {
    // The root row is left out, since its children come from RebuildTree. The lower bound of 4
    // keeps the scheme in the location that is read.
    if (CJXExplorerFileEntry* entry = GetItemEntry(item); entry && !entry->IsRootEntry())
      FillFolders(item, location.substr(0, std::max<size_t>(position, 4)), std::string());
    if (m_autoExpand) view->ExpandItem(item, true, false);
  }
  SelectItem(item, true, false);
  // Remembered, not scrolled to: callers further up may still open rows, which would move it.
  m_walkEnd = item;
}

void CJXExplorerJxtlcFileList::ShowWalkEnd() {
  CJX_JXTLCViewItem* item = m_walkEnd;
  // Cleared before the tests, so no pointer to this row outlasts the walk, even when nothing is
  // scrolled.
  m_walkEnd = nullptr;
  CJX_JXTLCView* view = GetView();
  // Only while the walk's item is still the one selected (no row it held went away meanwhile).
  if (!item || !view || !view->GetControl() || view->GetFirstSelectedItem() != item) return;
  view->GetControl()->EnsureVisible(item->GetHandle());
}

// Reads the folders of a tree row when the user first opens it. A row that has children goes
// straight to the base class.
void CJXExplorerJxtlcFileList::OnItemExpanding(CJX_JXTLCViewItem* item) {
  auto* row = dynamic_cast<CJXExplorerJxtlcFileEntry*>(item);
  if (m_viewMode != kFileListTree || !row) return;
  CJXExplorerFileEntry* entry = row->GetEntry();
  // A row the list opens itself on a walk has been read by the walk; reading
  // it here again would open it again, without end for a folder without folders.
  if (!m_showing && entry && GetView() && !GetView()->GetFirstItem(item)) {
    Busy busy(&m_showing);
    // Both texts are copied before the walk, which selects and adds rows.
    const std::string location = entry->GetLocation();
    const std::string path = entry->GetFullPath();
    // Needed for the walk to open the rows it passes, including the one being expanded.
    SetAutoExpand(true);
    // Starts at the root and ends at this row with its location used up, so EndWalk reads its
    // folders.
    ExpandToPath(GetView()->GetFirstItem(nullptr), location, m_locationKind == kLocationKindFileSystem ? 4 : 5);
    if (m_configuration) m_configuration->OnLocationShown(this, path, m_viewMode);
    // Records whether the read found folders below: 1 for some, 0 for none.
    entry->m_childrenMark = GetView()->GetFirstItem(item) ? 1 : 0;
  }
  CJX_JXTLCBaseListbox::OnItemExpanding(item);
}

// Turns a row the user opened into a browse to its folder.
void CJXExplorerJxtlcFileList::OnItemExpanded(CJX_JXTLCViewItem* item) {
  CJX_JXTLCBaseListbox::OnItemExpanded(item);
  // Rows the list opens itself on a walk are no browse of the user's.
  if (m_showing) return;
  CJXExplorerFileEntry* entry = GetItemEntry(item);
  if (!entry || !(entry->IsDirectory() || entry->IsDrive())) return;
  const std::string location = WithFileSystemScheme(entry->GetLocation());
  // Rows that the browse opens in turn come back to this method, which returns early while the
  // count is raised.
  Busy busy(&m_showing);
  if (m_configuration) m_configuration->SetGroupAutoExpand(this, false);
  BrowseTo(location);
  if (m_configuration) m_configuration->SetGroupAutoExpand(this, true);
}

// Returns true in every case, also when there is nothing to apply. A template that cannot be read
// leaves the view's settings as they are.
bool CJXExplorerJxtlcFileList::ApplyViewTemplate(CJXControlTemplateCacheEntry* source,
                                                 const std::string& templateName) {
  CJX_JXTLCView* view = GetView();
  if (!source || templateName.empty() || !view || !view->GetControlWindow()) return true;
  CJXTreeListViewTemplate settings;
  if (ReadTreeListViewTemplate(source, templateName.c_str(), &settings)) {
    view->ApplySettings(&settings);
    ::InvalidateRect(view->GetControlWindow(), nullptr, TRUE);
  }
  return true;
}

// Gaining the focus makes this the active list for the configuration; losing it is not reported.
void CJXExplorerJxtlcFileList::OnFocusChange(bool gained) {
  if (gained && m_configuration) m_configuration->OnListActivated(this);
}

void CJXExplorerJxtlcFileList::OnContextMenu(POINT screen) {
  if (m_configuration) m_configuration->OnItemClicked(this, screen);
}

void CJXExplorerJxtlcFileList::OnButtonDownNotify(const JXTLMouseRecord* record) {
  // The rows took the keyboard focus with the press.
  OnFocusChange(true);
  CJX_JXTLCBaseListbox::OnButtonDownNotify(record);
}

void CJXExplorerJxtlcFileList::OnControlNotify39(LPARAM record) {
  OnFocusChange(true);
  CJX_JXTLCBaseListbox::OnControlNotify39(record);
  // A null record still counts as focus but brings up no menu, as there is no point to show it at.
  if (const auto* press = reinterpret_cast<const JXTLMouseRecord*>(record)) OnContextMenu(POINT{press->x, press->y});
}

LRESULT CJXExplorerJxtlcFileList::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The base class handles the message first, so the focus change is complete when the
  // configuration hears of it.
  const LRESULT result = CJX_JXTLCBaseListbox::WindowProc(msg, wParam, lParam);
  if (msg == WM_SETFOCUS || msg == WM_KILLFOCUS) OnFocusChange(msg == WM_SETFOCUS);
  return result;
}

// Lists the results of a scanner that stands for no folder. The empty location counts as a file
// system one in ShowLocation, so an online album is left as well.
bool CJXExplorerJxtlcFileList::ShowScannerResults(IScanner* scanner) {
  if (!scanner) return false;
  return ShowLocation(std::string(), scanner);
}

void CJXExplorerJxtlcFileList::Refresh() {
  // Outside tree mode ShowLocation deletes all rows, and the pressed item would then point to a
  // deleted one.
  m_pressedItem = nullptr;
  ShowLocation(m_currentLocation, nullptr);
}

void CJXExplorerJxtlcFileList::OnKeyNotify(const JXTLKeyRecord* record) {
  CJX_JXTLCBaseListbox::OnKeyNotify(record);
  // Only records with the lowest flag bit set go further than the base class.
  if (!record || !(record->dwFlags & 1)) return;
  CJXExplorerFileEntry* entry = GetItemEntry(GetFirstSelectedItem());
  if (!entry || !(entry->IsDirectory() || entry->IsDrive())) return;
  if (record->nKey == VK_RETURN && m_viewMode != kFileListTree) {
    // Return opens the selected folder in the list modes. In the tree, the up and down arrows
    // browse to the selected row instead.
    BrowseTo(entry->GetLocation());
  } else if ((record->nKey == VK_UP || record->nKey == VK_DOWN) && m_viewMode == kFileListTree) {
    // Copied first, because the browse may change the rows and with them the entry.
    const std::string path = entry->GetFullPath();
    // Off during the browse, so that moving through the tree with the arrows does not open each
    // folder on the way. It is on afterwards, whatever it was before.
    SetAutoExpand(false);
    BrowseTo(path);
    SetAutoExpand(true);
  }
}

// Brings the rows below item in line with the folder at location and returns whether rows may have
// changed. With rows a and b, and b and c on disk, a is deleted, b keeps its row and c is added.
// New rows are not sorted here; SyncTree sorts once at the end.
bool CJXExplorerJxtlcFileList::SyncChildren(CJX_JXTLCViewItem* item, const std::string& location) {
  Busy busy(&m_showing);
  CJX_JXTLCView* view = GetView();
  const std::string schemed = NormalizeLocation(WithFileSystemScheme(location));
  const std::string driveList = std::string(kFileSystemScheme) + std::string(kDriveListFolder);
  // The drive list and bare schemes have no folder to read. The drives themselves are compared in
  // SyncTree.
  const bool bare = location.size() <= 4 || location == driveList ||
                    (!BeginsWithScheme(schemed, kFileSystemScheme) && schemed.size() <= 5);
  if (!view || bare || !m_configuration) return false;
  bool changed = false;
  std::map<std::string, CJX_JXTLCViewItem*> existing;
  for (CJX_JXTLCViewItem* child = view->GetFirstItem(item); child; child = view->GetNextSiblingItem(child)) {
    CJXExplorerFileEntry* entry = GetItemEntry(child);
    if (!entry) break;
    existing[entry->GetFullPath()] = child;
    // Only children with rows of their own are followed; the others have not been read yet and get
    // their folders when opened.
    if (view->GetFirstItem(child)) changed |= SyncChildren(child, entry->GetLocation());
  }
  CJXExplorerScannerFactory* factory = m_configuration->GetScannerFactory();
  IScanner* scanner = factory ? factory->GetScanner(schemed) : nullptr;
  if (!dynamic_cast<Win32DirectoryScanner*>(scanner)) return true;
  CJXFolderScannerFilter* filter = m_configuration->GetFilterForPath(schemed.substr(4));
  if (!filter) filter = m_configuration->GetDefaultFilter();
  const bool tree = m_viewMode == kFileListTree;
  std::map<std::string, CJXExplorerFileEntry*> found;
  for (IScannerResult* result = scanner->GetFirstResult(); result; result = scanner->GetNextResult()) {
    auto* file = dynamic_cast<IFileResultBase*>(result);
    if (!file) {
      delete result;
      continue;
    }
    auto* entry = new CJXExplorerFileEntry(m_configuration);
    std::string entryLocation = schemed;
    if (!file->IsFile()) {
      std::string full;
      file->GetFullPath(&full);
      entryLocation = NormalizeLocation(std::string(kFileSystemScheme) + full);
    }
    SetFromResult(entry, file, entryLocation.c_str());
    // The tree takes everything but files and ignores the filter; the list modes take what the
    // filter accepts.
    const bool keep = tree ? !entry->IsFile() : (!filter || filter->Accept(entry));
    // A path that turns up twice keeps its first entry, and the second is freed.
    if (keep && !found.count(entry->GetFullPath()))
      found[entry->GetFullPath()] = entry;
    else
      delete entry;
  }
  for (auto& [path, row] : existing)
    if (!found.count(path)) {
      // Forgotten before the row is deleted, or a later move or release would use a dead pointer.
      // The loop runs over the map made above, so deleting rows does not disturb it.
      if (row == m_pressedItem) m_pressedItem = nullptr;
      DeleteItem(row);
      changed = true;
    }
  for (auto& [path, entry] : found) {
    if (existing.count(path)) {
      // The existing row stays with its own entry, its children and its selection, so the new
      // entry is not needed.
      delete entry;
      continue;
    }
    const std::string text = entry->IsDrive() ? entry->GetDriveLabelText() : entry->GetFullPath();
    view->InsertItemAfter(m_configuration->CreateTreeItem(text, entry, this), item, nullptr);
    changed = true;
  }
  return changed;
}

// Compares the whole tree with the disk and returns whether anything changed. Outside tree mode,
// or without a root row, it does nothing and returns false.
bool CJXExplorerJxtlcFileList::SyncTree() {
  Busy busy(&m_showing);
  CJX_JXTLCView* view = GetView();
  CJX_JXTLCViewItem* root = view ? view->GetFirstItem(nullptr) : nullptr;
  if (!root || m_viewMode != kFileListTree) return false;
  // The drives below the root against the drive list.
  std::set<std::string> shown, present;
  for (CJX_JXTLCViewItem* drive = view->GetFirstItem(root); drive; drive = view->GetNextSiblingItem(drive))
    if (CJXExplorerFileEntry* entry = GetItemEntry(drive)) shown.insert(entry->GetFullPath());
  if (m_locationKind == kLocationKindFileSystem) {
    Win32DirectoryScanner drives{std::string(kDriveListFolder)};
    for (IScannerResult* result = drives.GetFirstResult(); result; result = drives.GetNextResult()) {
      if (auto* file = dynamic_cast<IFileResultBase*>(result)) {
        std::string full;
        file->GetFullPath(&full);
        present.insert(full);
      }
      // No entry takes over these results, only their paths, so they are deleted here.
      delete result;
    }
    // One drive more or less rebuilds the tree from the root. ShowLocation then walks back to the
    // current location, which opens that branch again but not others the user had open.
    if (shown != present) {
      m_pressedItem = nullptr;
      RebuildTree();
      ShowLocation(m_currentLocation, nullptr);
      return true;
    }
  }
  bool changed = false;
  // Drives without rows have not been read, so there is nothing to compare below them.
  for (CJX_JXTLCViewItem* drive = view->GetFirstItem(root); drive; drive = view->GetNextSiblingItem(drive))
    if (CJXExplorerFileEntry* entry = GetItemEntry(drive); entry && view->GetFirstItem(drive))
      changed |= SyncChildren(drive, entry->GetLocation());
  if (changed) SortChildItems(nullptr);
  return changed;
}
