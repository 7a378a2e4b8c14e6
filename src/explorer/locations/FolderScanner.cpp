/*
 * Lists one folder, or the drives, as newly made file entries. FindFirst opens the listing and
 * FindNext carries it on through the shared m_folder and m_search, so a scanner runs one folder
 * listing at a time and FindFirst must come before FindNext. Folder hits pass through MakeEntry,
 * which asks the filter if one is set; drives are picked by index from the drive list and bypass
 * the filter. CreateEntryForPath builds a single entry with neither scanner nor filter.
 */
#include "explorer/locations/FolderScanner.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "explorer/entries/ExplorerFileEntry.h"
#include "explorer/locations/DirectoryScanner.h"
#include "explorer/locations/ExplorerLocation.h"

namespace {

constexpr char kSeparator = kFileSystemLevelSeparator;

std::string Lower(std::string text) {
  // std::tolower is undefined for negative values, which a plain char above 127 can be, hence the
  // cast to unsigned char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool IsDotEntry(const WIN32_FIND_DATA& data) {
  return std::strcmp(data.cFileName, ".") == 0 || std::strcmp(data.cFileName, "..") == 0;
}

}  // namespace

// --- CJXFolderScannerFilter ----------------------------------------------------

CJXFolderScannerFilter::CJXFolderScannerFilter(const CJXFolderScannerFilter& other)
    : m_mode(other.m_mode), m_extensions(other.m_extensions), m_excluded(other.m_excluded) {
  for (unsigned i = 0; i < other.GetListenerCount(); ++i)
    AddListener(other.GetEntry(i).listener, other.GetEntry(i).flags);
  m_notifying = other.m_notifying;
}

void CJXFolderScannerFilter::SetMode(uint32_t mode, const std::vector<std::string>* extensions,
                                     const std::vector<std::string>* excluded) {
  m_mode = mode;
  // A null list keeps the earlier set, while an empty one clears it. The lookup in Accept is
  // exact, so the set has to hold lower-case texts.
  if (extensions) {
    m_extensions.clear();
    for (const std::string& extension : *extensions)
      if (!extension.empty()) m_extensions.insert(Lower(extension));
  }
  if (excluded && excluded != &m_excluded) m_excluded = *excluded;
}

bool CJXFolderScannerFilter::Accept(CJXExplorerFileEntry* entry) {
  // The narrower bits win, and the result is written back to m_mode, so GetModeWord may return
  // fewer bits after the first entry. Mode 31 loses 1 to the extensions, 2 to the prefix rule,
  // then 8 to the no-folders bit, and stays at 20.
  if (m_mode & kFilterExtensions) m_mode &= ~kFilterAllFiles;
  if (m_mode & kFilterFoldersExcept) m_mode &= ~kFilterAllFolders;
  if (m_mode & kFilterNoFolders) m_mode &= ~(kFilterAllFolders | kFilterFoldersExcept);

  bool accepted = false;
  if (m_mode & kFilterAllFolders) accepted = entry->IsDirectory();
  if ((m_mode & kFilterNoFolders) && entry->IsDirectory()) accepted = false;
  if ((m_mode & kFilterFoldersExcept) && !accepted) {
    const std::string name = entry->GetDetailText(kDetailShortName);
    bool candidate = entry->IsDirectory();
    // Prefixes compare with case: "Temp" hides "Temporary" but not "temp". An empty prefix matches
    // any name and so hides every folder under this rule.
    for (const std::string& prefix : m_excluded)
      if (name.compare(0, prefix.size(), prefix) == 0) candidate = false;
    if (candidate) accepted = true;
  }
  if ((m_mode & kFilterAllFiles) && !accepted && entry->IsFile()) accepted = true;
  if (m_mode & kFilterExtensions) {
    // A folder accepted above skips the extension test: with mode 6 folders pass by kind, while
    // files need a listed extension.
    if (!accepted && m_extensions.count(entry->GetExtension()) == 0) return false;
  } else if (!accepted) {
    return false;
  }
  CJX_Sender sender(this, 0);
  // Listeners are asked only about entries the mode let through, so they can drop an entry but
  // never bring one back.
  return AskListeners(&sender, entry->GetParentFolder(), entry->GetFileName());
}

// --- CJXWin32FolderScanner ------------------------------------------------------

CJXWin32FolderScanner::~CJXWin32FolderScanner() { CloseSearch(); }

void CJXWin32FolderScanner::CloseSearch() {
  // Resetting the handle afterwards makes a repeated call harmless, as when the destructor runs
  // after a listing has already reached its end.
  if (m_search != INVALID_HANDLE_VALUE && m_search != nullptr) FindClose(m_search);
  m_search = INVALID_HANDLE_VALUE;
}

CJXFolderScannerFilter* CJXWin32FolderScanner::SetFilter(CJXFolderScannerFilter* filter) {
  // The filter is borrowed and must stay alive while entries are being made; a new one takes
  // effect from the next entry of a running search.
  m_filter = filter;
  return filter;
}

CJXExplorerFileEntry* CJXWin32FolderScanner::MakeEntry(const WIN32_FIND_DATA& data) {
  auto* entry = new CJXExplorerFileEntry(nullptr);
  entry->Clear();
  entry->SetFolderText(m_folder);
  entry->SetFindData(data);
  entry->SetKind((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? kThingFolder : kThingFile);
  // The entry has to be filled before this point, because Accept reads its kind, name, extension
  // and folder. A rejected entry is freed here and never reaches the caller.
  if (!m_filter || m_filter->Accept(entry)) return entry;
  delete entry;
  return nullptr;
}

CJXExplorerFileEntry* CJXWin32FolderScanner::NextAccepted() {
  WIN32_FIND_DATA data{};
  // Rejected entries are passed over, so null means the end of the listing and not a refused
  // entry. The search is then closed, and further calls return null again.
  while (m_search != INVALID_HANDLE_VALUE && FindNextFileA(m_search, &data))
    if (CJXExplorerFileEntry* entry = MakeEntry(data)) return entry;
  CloseSearch();
  return nullptr;
}

CJXExplorerFileEntry* CJXWin32FolderScanner::Drive(uint32_t index) {
  uint32_t seen = 0;
  for (const ExplorerDrive& drive : ListExplorerDrives()) {
    // Drives of no kind do not use up an index: with kinds none, fixed and removable, index 1 is
    // the removable drive.
    if (drive.kind == kThingNone) continue;
    if (seen++ < index) continue;
    auto* entry = new CJXExplorerFileEntry(nullptr);
    entry->Clear();
    entry->SetFolderText(DriveText(drive.root));
    entry->SetKind(drive.kind);
    return entry;
  }
  return nullptr;
}

CJXExplorerFileEntry* CJXWin32FolderScanner::FindFirst(const std::string& folder, uint32_t* driveCounter) {
  m_folder = folder;
  if (IsDriveList()) {
    if (driveCounter) *driveCounter = 0;
    return Drive(0);
  }
  // back() is valid here because an empty folder text was already handled as the drive list.
  if (m_folder.back() != kSeparator) m_folder += kSeparator;
  CloseSearch();
  WIN32_FIND_DATA data{};
  m_search = FindFirstFileA((m_folder + "*.*").c_str(), &data);
  if (m_search == INVALID_HANDLE_VALUE) return nullptr;
  // Leading "." and ".." are skipped before an entry is made; a folder with nothing else closes
  // the search and returns null.
  while (IsDotEntry(data)) {
    if (!FindNextFileA(m_search, &data)) {
      CloseSearch();
      return nullptr;
    }
  }
  if (CJXExplorerFileEntry* entry = MakeEntry(data)) return entry;
  return NextAccepted();
}

CJXExplorerFileEntry* CJXWin32FolderScanner::FindNext(uint32_t* driveCounter) {
  if (IsDriveList()) {
    // The position in the drive list lives in the caller's counter: FindFirst sets 0 for the first
    // drive, and this call raises it to 1 for the second. The same counter must be passed
    // throughout for the listing to advance.
    uint32_t local = 0;
    uint32_t* counter = driveCounter ? driveCounter : &local;
    ++*counter;
    return Drive(*counter);
  }
  return NextAccepted();
}

bool CJXWin32FolderScanner::FolderHasEntries(const std::string& path) {
  std::string pattern = path;
  if (!pattern.empty() && pattern.back() != kSeparator) pattern += kSeparator;
  pattern += "*.*";
  WIN32_FIND_DATA data{};
  // This search has its own handle, so asking between FindFirst and FindNext leaves the running
  // listing where it was.
  HANDLE search = FindFirstFileA(pattern.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

CJXExplorerFileEntry* CreateEntryForPath(const std::string& path) {
  auto* entry = new CJXExplorerFileEntry(nullptr);
  entry->Clear();
  if (path == kDriveListFolder) {
    entry->SetFolderText(std::string(kDriveListFolder));
    entry->SetKind(kThingRootEntry);
    return entry;
  }
  // A drive as the drive list names it: its root without the final separator.
  for (const ExplorerDrive& drive : ListExplorerDrives()) {
    // The comparison is exact, so a drive is recognised only in the form DriveText gives; other
    // spellings fall through to the file system lookup.
    if (DriveText(drive.root) != path) continue;
    entry->SetFolderText(path);
    entry->SetKind(drive.kind == kThingNone ? kThingRootEntry : drive.kind);
    entry->SetFlags(drive.kind == kThingNetworkDrive ? 1 : 0);
    return entry;
  }
  WIN32_FIND_DATA data{};
  HANDLE search = FindFirstFileA(path.c_str(), &data);
  // A path that cannot be found still gives an entry: the zeroed data has no directory bit, so it
  // becomes a file with an empty name.
  if (search == INVALID_HANDLE_VALUE)
    std::memset(&data, 0, sizeof data);
  else
    FindClose(search);
  // "/media/a.avi" has its last separator at 6, so the folder text is "/media/", separator
  // included; the name comes from the find data.
  const size_t slash = path.rfind(kSeparator);
  entry->SetFolderText(slash == std::string::npos ? std::string() : path.substr(0, slash + 1));
  entry->SetFindData(data);
  entry->SetKind((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? kThingFolder : kThingFile);
  entry->SetFlags(ExplorerDriveKind(path) == kThingNetworkDrive ? 1 : 0);
  return entry;
}
