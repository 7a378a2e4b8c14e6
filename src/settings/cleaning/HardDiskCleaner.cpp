/*
 * Drives a cleaning run from job set-up to the finished event. Start and StartThread prepare the
 * scope and the list of files in use on the calling thread, then hand over to Run on the worker.
 * Run walks the search folders twice, first to count subfolders for the progress range and then to
 * collect paths through a scan table, and passes each path to discovery. The two walks share
 * m_listed, while m_paths and m_folderNames carry what the walk learned on to discovery. The sides
 * meet in two atomic flags: Stop raises one, CheckStop turns it into an exception, and Run catches
 * that. None of the other members is locked, so they may be changed from outside only while no
 * worker runs.
 */
#include "settings/cleaning/HardDiskCleaner.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "core/files/ProgramFolders.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/text/ResString.h"
#include "disc/discmaker/DiscProjekt.h"
#include "gui/legacy/requester/Requesters.h"
#include "model/records/Lookups.h"
#include "model/records/ShellServices.h"
#include "platform/ui/User.h"
#include "platform/win/Files.h"
#include "platform/win/FindFiles.h"
#include "platform/win/Threads.h"
#include "project/names/SideFileNames.h"
#include "records/Projekt.h"

namespace {

const std::vector<std::string> kHdcProjects{".DIP", ".QPD", ".DUZ", ".MRM", ".LRF", ".LRF"};
const std::vector<std::string> kHdcSideFiles{".HDP", ".AVD", ".H0", ".PRV"};
const std::vector<std::string> kHdcDiscImages{".VOB", ".BUP", ".IFO", ".AOB", ".PLV"};
const std::vector<std::string> kHdcEveryFile{".*"};

// A null list holds nothing, so a scan row without an exclude list excludes no file.
bool HdcListHas(const std::vector<std::string>* list, const std::string& extension) {
  if (!list) return false;
  for (const std::string& e : *list)
    if (SameTextNoCase(e, extension)) return true;
  return false;
}

// The dot stays part of the result: "a.b.VOB" gives ".VOB", and a name without a dot gives an
// empty string.
std::string HdcExtension(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

// A path's extension as its file name object gives it: from the last dot of
// the name after its last separator.
std::string HdcPathExtension(const std::string& path) {
  // The folder part is cut off first, or a dot in it would count: "/a.b/film" would yield
  // ".b/film" instead of nothing.
  const size_t slash = path.find_last_of("/\\");
  return HdcExtension(slash == std::string::npos ? path : path.substr(slash + 1));
}

// Folds ASCII letters only and leaves other bytes alone. Hash, comparison and sort prefix all go
// through it, so they agree on which names are equal.
char HdcLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// Names compared as LowerCaseText would make them.
int HdcCompareNoCase(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Unsigned bytes put non-ASCII characters after ASCII ones, the same order that the numeric
    // prefixes in ListNames give.
    const unsigned char x = static_cast<unsigned char>(HdcLower(a[i])), y = static_cast<unsigned char>(HdcLower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Must fold letters just as HdcCompareNoCase does: two names that compare equal but hashed
// differently would be missed by FolderNames::Has.
uint64_t HdcHashNoCase(std::string_view text) {
  uint64_t h = 1469598103934665603ull;
  for (char c : text) h = (h ^ static_cast<unsigned char>(HdcLower(c))) * 1099511628211ull;
  return h;
}

}  // namespace

// Builds the hash table once all names are added; a name added later is not found until Seal runs
// again. The size is a power of two at least twice the number of names, so 5 names get 16 slots.
// At least half the slots stay empty, which is what ends the probing here and in Has.
void CHardDiskCleaner::FolderNames::Seal() {
  size_t size = 8;
  while (size < names.size() * 2) size *= 2;
  hashed.assign(size, 0);
  for (uint32_t i = 0; i < names.size(); ++i) {
    const std::string& n = names[i];
    if (!hasHDProject && n.size() >= 4 && HdcCompareNoCase(std::string_view(n).substr(n.size() - 4), ".hdp") == 0)
      hasHDProject = true;
    const uint64_t hash = HdcHashNoCase(n);
    // The low bits of the hash choose the slot; a taken slot sends the search on to the next one,
    // wrapping round at the end.
    size_t at = hash & (size - 1);
    while (hashed[at]) at = (at + 1) & (size - 1);
    // Storing the index plus one keeps a used slot from being zero even when the high half of the
    // hash is zero: name 0 is stored as 1.
    hashed[at] = (hash & 0xFFFFFFFF00000000ull) | (i + 1);
  }
}

bool CHardDiskCleaner::FolderNames::Has(std::string_view name) const {
  // Before Seal there is no table, and the mask below would be computed from a size of zero.
  if (hashed.empty()) return false;
  const size_t mask = hashed.size() - 1;
  const uint64_t hash = HdcHashNoCase(name), high = hash & 0xFFFFFFFF00000000ull;
  // Probes in the same order as Seal placed the names and gives up at the first empty slot. The
  // text is compared only when the high hash halves match, since different names can share them.
  for (size_t at = hash & mask; hashed[at]; at = (at + 1) & mask)
    if ((hashed[at] & 0xFFFFFFFF00000000ull) == high &&
        HdcCompareNoCase(names[(hashed[at] & 0xFFFFFFFFull) - 1], name) == 0)
      return true;
  return false;
}

void CHDCleanerListenerAccu::AddListener(CHDCleanerListener* listener) {
  // Null and repeated registrations are dropped, so a listener hears each event once.
  if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
    m_listeners.push_back(listener);
}

void CHDCleanerListenerAccu::RemoveListener(CHDCleanerListener* listener) {
  m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

CHardDiskCleaner::CHardDiskCleaner() = default;

CHardDiskCleaner::~CHardDiskCleaner() {
  // The worker has to be gone before the records it uses are destroyed. ClearResults still sends
  // an event, so a listener must outlive the cleaner or be removed from it first.
  Stop();
  ClearResults();
}

void CHardDiskCleaner::SetJob(const std::vector<std::string>* chosenFiles,
                              const std::vector<std::string>* searchFolders, bool searchSubfolders) {
  m_chosenFiles.clear();
  m_searchFolders.clear();
  if (chosenFiles)
    for (const std::string& f : *chosenFiles)
      if (!f.empty()) m_chosenFiles.push_back(f);
  // A folder without its separator would be listed as its parent's entry
  // pattern; an empty one would list the current folder. Both are mended here.
  if (searchFolders)
    for (const std::string& f : *searchFolders)
      if (!f.empty()) m_searchFolders.push_back(FolderWithSeparator(f));
  m_searchSubfolders = searchSubfolders;
}

// Returns 1 and leaves the old results alone while a worker is alive. Otherwise it clears them and
// starts afresh, whereas StartThread called directly keeps the records of the previous run.
int CHardDiskCleaner::Start(int mode) {
  // Records stay while a worker still runs: it may be using them.
  if (m_thread) {
    DWORD code = 0;
    // A failed query counts as still running, so that records are not cleared under a worker whose
    // state is unknown.
    if (!::GetExitCodeThread(m_thread, &code) || code == STILL_ACTIVE) return 1;
  }
  m_mode = mode;
  m_groupCounter = 0;
  ClearResults();
  return StartThread();
}

int CHardDiskCleaner::StartThread() {
  if (m_thread) {
    DWORD code = 0;
    if (!::GetExitCodeThread(m_thread, &code) || code == STILL_ACTIVE) return 1;
    ::CloseHandle(m_thread);
    m_thread = nullptr;
  }
  // Runs before the thread exists because it may ask the user a question and fills sets that the
  // worker then reads without a lock.
  PrepareRun();
  m_stopRequested = false;
  // Set before the thread is created: CheckStop ignores a stop request while this is false, and a
  // very short run could otherwise clear it before it was set, leaving it true for good.
  m_running = true;
  m_thread = ::CreateThread(nullptr, 0, &CHardDiskCleaner::ThreadProc, this, 0, nullptr);
  if (!m_thread) m_running = false;
  return m_thread ? 0 : 1;
}

// Returns 1 whenever there was a thread handle, even if its worker had already ended. It must not
// be called from a listener event on the worker thread, which would then wait for its own end.
int CHardDiskCleaner::Stop() {
  if (!m_thread) return 0;
  m_stopRequested = true;
  // The worker's events reach windows of this thread as sent messages; they
  // are answered while it is waited for, so it always gets to its next check.
  for (;;) {
    DWORD code = 0;
    if (!::GetExitCodeThread(m_thread, &code) || code != STILL_ACTIVE) break;
    ::MsgWaitForMultipleObjects(1, &m_thread, FALSE, 50, QS_SENDMESSAGE);
    // Peeking lets waiting sent messages be delivered; PM_NOREMOVE leaves posted messages in the
    // queue for the normal message loop.
    MSG msg;
    ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
  ::CloseHandle(m_thread);
  m_thread = nullptr;
  m_running = false;
  // A worker that ended without reaching another check leaves the request standing, so it is
  // withdrawn here.
  m_stopRequested = false;
  return 1;
}

// Takes the request back as it throws, so one request ends one run. Callers holding a search or
// directory handle close it first, because the exception skips the rest of their code.
void CHardDiskCleaner::CheckStop() {
  if (m_running && m_stopRequested) {
    m_stopRequested = false;
    throw StopRequest{};
  }
}

void CHardDiskCleaner::ClearResults() {
  // Listeners are told while the records still exist, so pointers they hold stay valid during the
  // event.
  Tell([this](CHDCleanerListener* l) { l->OnResultsCleared(this); });
  // The keys are views of the records' own paths, so this map is emptied before m_records.
  // m_lastFolder is likewise a view of a key in m_folderNames and is reset along with it.
  m_byPath.clear();
  m_explored.clear();
  m_folderNames.clear();
  m_lastFolder = std::string_view();
  m_lastFolderNames = nullptr;
  m_realFolders.clear();
  m_paths.clear();
  m_takeableFolders.clear();
  m_listed.clear();
  m_listedCount = 0;
  m_finderFoldersKnown = false;
  CloseFolder();
  m_records.clear();
}

DWORD CHardDiskCleaner::ThreadProc(void* cleaner) {
  return cleaner ? static_cast<CHardDiskCleaner*>(cleaner)->Run() : 1;
}

bool CHardDiskCleaner::PrepareRun() {
  // What the run may offer: the search folders and the chosen files.
  m_scopeFolders.clear();
  m_scopeFiles.clear();
  for (const std::string& f : m_searchFolders) {
    char normalized[MAX_PATH] = {};
    // A search folder that cannot be normalized adds nothing to the scope.
    if (NormalizePath(f.c_str(), normalized, MAX_PATH)) m_scopeFolders.push_back(FolderWithSeparator(normalized));
  }
  for (const std::string& f : m_chosenFiles) {
    char normalized[MAX_PATH] = {};
    if (NormalizePath(f.c_str(), normalized, MAX_PATH)) m_scopeFiles.insert(normalized);
  }
  // Movies still loaded in the program would be deleted under it: offer to close them.
  std::map<ProjektInfo*, std::string> loaded;
  // The map is keyed by the loaded project, so a movie reached both directly and through a disc
  // project is named and closed once.
  for (const std::string& f : m_chosenFiles) {
    CHDCFileName name(f.c_str(), 0);
    if (name.IsMovieOrDescriptionFile()) {
      if (ProjektInfo* p = FindProjektByPath(f.c_str())) loaded.emplace(p, name.GetNameWithExtension());
    } else if (name.HasExtension(".DIP") && jx::disc::FindDiscProjektByPath(f.c_str())) {
      // The disc project the program holds open: its movies still loaded.
      std::vector<std::string> movies;
      ReadDiscProjectMovies(f.c_str(), movies);
      for (const std::string& m : movies) {
        CHDCFileName movie(m.c_str(), 0);
        if (!movie.IsMovieOrDescriptionFile()) continue;
        if (ProjektInfo* p = FindProjektByPath(m.c_str())) loaded.emplace(p, movie.GetNameWithExtension());
      }
    }
  }
  if (!loaded.empty()) {
    std::string names;
    for (const auto& [p, n] : loaded) names += n + "\n";
    char text[4096] = {};
    std::snprintf(text, sizeof text, GetResString(5487), names.c_str());
    // Only the answer 1 closes anything, and only projects open in a view. The set of files in use
    // is built after this, so it reflects the state the answer leaves.
    if (Req::AskTwoChoicesOnceAt(text, 1638, 1940, "harddiskcleaning", 3030) == 1)
      for (const auto& [p, n] : loaded)
        if (IsProjektOpenInView(p)) shell::CloseProjekt(p);
  }
  // The files the program's projects use, as they are now: the wizard is
  // modal, so none is opened or closed while the worker runs.
  m_openFiles.clear();
  auto note = [this](const std::string& path) {
    if (path.empty()) return;
    char normalized[MAX_PATH] = {};
    // A path that cannot be normalized is noted as written rather than dropped from the files in
    // use.
    m_openFiles.insert(NormalizePath(path.c_str(), normalized, MAX_PATH) ? std::string(normalized) : path);
  };
  if (SampleBase) {
    // The walk ends at the node without a successor, which closes the list and is no project. The
    // cast relies on the list node standing at the start of ProjektInfo.
    for (MinNode* n = GetHead(&SampleBase->sb_ProjektList); n && n->mln_Succ; n = GetSucc(n)) {
      auto* p = reinterpret_cast<ProjektInfo*>(n);
      const std::string file = std::string(p->pi_DirName) + p->pi_FileName;
      note(file);
      note(p->pi_SourceFileName);
      note(p->pi_OriginalFileNameForHDP);
      // Side files of a loaded project count as in use too; both name variants, 0 and 1, are asked
      // for.
      for (int variant = 0; variant < 2; ++variant) {
        char side[MAX_PATH] = {};
        if (GetAVDFileName(side, file.c_str(), variant)) note(side);
        if (GetH0FileName(side, file.c_str(), variant)) note(side);
      }
    }
    for (MinNode* n = GetHead(&SampleBase->sb_PLProjektList); n && n->mln_Succ; n = GetSucc(n)) {
      auto* p = reinterpret_cast<ProjektInfo*>(n);
      note(std::string(p->pi_DirName) + p->pi_FileName);
    }
  }
  return true;
}

// Appends one entry with times and size for each find record, in the order the search gives them.
// Unlike ListNames it does not drop "." and "..", so ScanFolder tests for them.
bool CHardDiskCleaner::ListRecords(const std::string& base, std::vector<ListedEntry>& buffer) {
  WIN32_FIND_DATA found;
  HANDLE search = ::FindFirstFile((base + "*.*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  do {
    // A stop leaves the search closed behind it.
    if (m_running && m_stopRequested) {
      ::FindClose(search);
      CheckStop();
      return false;
    }
    ListedEntry& e = buffer.emplace_back();
    e.attributes = found.dwFileAttributes;
    e.found = std::make_unique<ListedEntry::Found>();
    e.found->created = found.ftCreationTime;
    e.found->accessed = found.ftLastAccessTime;
    e.found->written = found.ftLastWriteTime;
    e.found->sizeHigh = found.nFileSizeHigh;
    e.found->sizeLow = found.nFileSizeLow;
    e.reparseTag = found.dwReserved0;
    e.name = found.cFileName;
  } while (::FindNextFile(search, &found));
  ::FindClose(search);
  return true;
}

bool CHardDiskCleaner::ListNames(const std::string& base, std::vector<ListedEntry>& buffer) {
  DIR* dir = ::opendir(base.c_str());
  if (!dir) return false;
  buffer.reserve(64);
  // Link and unknown entries are queried relative to this descriptor, by name alone. It belongs to
  // the open directory and ends with closedir.
  const int at = ::dirfd(dir);
  while (const struct dirent* d = ::readdir(dir)) {
    if (m_running && m_stopRequested) {
      ::closedir(dir);
      CheckStop();
      return false;
    }
    const char* name = d->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    ListedEntry& e = buffer.emplace_back();
    e.name = name;
    if (d->d_type == DT_LNK || d->d_type == DT_UNKNOWN) {
      // What a link leads to decides whether it is a folder, as in a find
      // record; a name gone meanwhile is left out.
      struct stat own, target;
      if (::fstatat(at, name, &own, AT_SYMLINK_NOFOLLOW) != 0) {
        buffer.pop_back();
        continue;
      }
      const bool link = S_ISLNK(own.st_mode);
      // A link whose target cannot be reached is described by its own status instead.
      e.attributes =
          JxFileAttributesFromStat(link && ::fstatat(at, name, &target, 0) == 0 ? target : own, e.name, link);
      if (link) e.reparseTag = (e.attributes & FILE_ATTRIBUTE_DIRECTORY) ? IO_REPARSE_TAG_MOUNT_POINT : IO_REPARSE_TAG_SYMLINK;
    } else {
      // The entry type alone gives the attributes here: ".cache" as a folder becomes directory
      // plus hidden, while "a.vob" becomes normal, which is set only when nothing else is.
      e.attributes = d->d_type == DT_DIR ? FILE_ATTRIBUTE_DIRECTORY : 0;
      if (name[0] == '.') e.attributes |= FILE_ATTRIBUTE_HIDDEN;
      if (!e.attributes) e.attributes = FILE_ATTRIBUTE_NORMAL;
    }
  }
  ::closedir(dir);
  // In the order a folder search gives them: by name, letter case ignored.
  // Most names differ in their first eight bytes: those, in lower case and
  // taken as one number, order them without reaching the names.
  struct Order {
    uint64_t prefix;
    uint32_t index;
  };
  std::vector<Order> order(buffer.size());
  for (uint32_t i = 0; i < order.size(); ++i) {
    const std::string& name = buffer[i].name;
    // The first character lands in the highest byte and short names are filled up with zeros: "AB"
    // becomes 0x6162000000000000, which sorts before "ABC" as the full comparison would.
    uint64_t prefix = 0;
    for (size_t k = 0; k < 8; ++k)
      prefix = (prefix << 8) | (k < name.size() ? static_cast<unsigned char>(HdcLower(name[k])) : 0u);
    order[i] = {prefix, i};
  }
  std::sort(order.begin(), order.end(), [&](const Order& a, const Order& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    const int c = HdcCompareNoCase(buffer[a.index].name, buffer[b.index].name);
    // Names that differ only in case fall back to their raw bytes, so the order is the same each
    // time.
    return c != 0 ? c < 0 : buffer[a.index].name < buffer[b.index].name;
  });
  std::vector<ListedEntry> sorted;
  sorted.reserve(buffer.size());
  for (const Order& o : order) sorted.push_back(std::move(buffer[o.index]));
  buffer = std::move(sorted);
  return true;
}

const std::vector<CHardDiskCleaner::ListedEntry>* CHardDiskCleaner::ListFolder(const std::string& base, bool keep,
                                                                              bool records,
                                                                              std::vector<ListedEntry>& buffer) {
  buffer.clear();
  // A kept listing is handed out once and then erased; asking again reads the folder anew.
  // m_listedCount is not lowered, so the limit below covers all entries kept during the run.
  if (auto kept = m_listed.find(base); kept != m_listed.end()) {
    buffer = std::move(kept->second);
    m_listed.erase(kept);
    return &buffer;
  }
  if (!(records ? ListRecords(base, buffer) : ListNames(base, buffer))) return nullptr;
  // A whole disk is listed a second time rather than held in memory at once.
  constexpr size_t kKeptEntriesAtMost = 250000;
  // With 249,900 entries kept, a folder of 200 is returned in the caller's buffer only and read
  // again by the collecting walk, while a later folder of 50 is still kept.
  if (keep && m_listedCount + buffer.size() <= kKeptEntriesAtMost) {
    m_listedCount += buffer.size();
    std::vector<ListedEntry>& stored = m_listed[base];
    stored = std::move(buffer);
    return &stored;
  }
  return &buffer;
}

int CHardDiskCleaner::ScanFolder(const std::string& folder, ScanTable* table, DWORD options, int depth,
                                 int maximum) {
  // With a maximum of 5, folders at depths 0 to 4 are listed, so subfolders down to the fifth
  // level are counted.
  if ((options & kScanStopAtMaximum) && depth >= maximum) return 0;
  if (folder.empty()) return 0;
  if (!(options & kScanCountFolders)) Tell([&](CHDCleanerListener* l) { l->OnCurrentItem(this, folder.c_str()); });
  const std::string base = FolderWithSeparator(folder);
  int result = 0, subfolderCount = 0;
  std::vector<std::string> subfolders;
  std::vector<ListedEntry> buffer;
  // The counting walk keeps what it lists for the collecting walk of the run.
  const bool counting = (options & kScanCountFolders) && !(options & kScanCollect);
  const bool watched = AnyWantsVisitedFiles();
  if (const std::vector<ListedEntry>* listed = ListFolder(base, counting, watched, buffer)) {
    const std::vector<ListedEntry>& entries = *listed;
    WIN32_FIND_DATA entry;
    // The table's rows that take a file depend on its extension alone, and a
    // folder's files mostly have one of a few: each is worked out once.
    struct Rows {
      std::string extension;
      std::vector<bool> take;
    };
    std::vector<Rows> known;
    for (const ListedEntry& e : entries) {
      CheckStop();
      // Hidden entries are skipped first of all: they are neither collected, descended into nor
      // reported as visited.
      if (e.attributes & FILE_ATTRIBUTE_HIDDEN) continue;
      const std::string& name = e.name;
      if (e.attributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (name == "." || name == "..") continue;
        // A linked folder may lead out of the search folder or back into it.
        if (e.attributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
        // Subfolders are only noted here and walked after the loop, when this folder's listing is
        // no longer needed.
        subfolders.push_back(base + name + "/");
        if (options & kScanCountFolders) {
          ++result;
          ++subfolderCount;
        }
      } else if ((options & kScanCollect) && table) {
        const size_t dot = name.find_last_of('.');
        const std::string_view extension =
            dot == std::string::npos ? std::string_view() : std::string_view(name).substr(dot);
        const Rows* rows = nullptr;
        for (const Rows& k : known)
          if (k.extension == extension) rows = &k;
        // Extensions are matched by exact case here, so ".VOB" and ".vob" each get their own set
        // of rows, with the same outcome.
        if (!rows) {
          Rows& made = known.emplace_back();
          made.extension.assign(extension);
          made.take.assign(table->size(), false);
          const std::string& ext = made.extension;
          for (size_t r = 0; r < table->size(); ++r) {
            const _tSHDResult& row = (*table)[r];
            if (!row.output) continue;
            // A row without an include list takes every file, and its exclude list is not
            // consulted.
            if (!row.include) {
              made.take[r] = true;
              continue;
            }
            for (const std::string& included : *row.include) {
              if (SameTextNoCase(included, ext) || included == ".*") {
                // The first include entry that matches settles the row; the exclude list can still
                // refuse. With ".*" included and the project extensions excluded, ".txt" is taken
                // and ".DIP" is not.
                made.take[r] = !HdcListHas(row.exclude, ext);
                break;
              }
            }
          }
          rows = &made;
        }
        std::string path;
        // Each row that takes the file receives its path, so a file matching two rows is appended
        // and counted twice.
        for (size_t r = 0; r < table->size(); ++r) {
          if (!rows->take[r]) continue;
          if (path.empty()) path.append(base).append(name);
          (*table)[r].output->push_back(path);
          ++result;
        }
        // What discovery asks first of a candidate is known already.
        if (!path.empty()) {
          PathFacts facts;
          facts.attributesKnown = true;
          facts.attributes = e.attributes;
          // An entry that already exists for the path is kept as it is, with all that was worked
          // out for it.
          m_paths.emplace(std::move(path), std::move(facts));
        }
      }
      if (!watched) continue;
      std::memset(&entry, 0, sizeof entry);
      entry.dwFileAttributes = e.attributes;
      if (e.found) {
        entry.ftCreationTime = e.found->created;
        entry.ftLastAccessTime = e.found->accessed;
        entry.ftLastWriteTime = e.found->written;
        entry.nFileSizeHigh = e.found->sizeHigh;
        entry.nFileSizeLow = e.found->sizeLow;
      }
      entry.dwReserved0 = e.reparseTag;
      // The record was zeroed above, so a name cut to MAX_PATH - 1 bytes still ends in a zero.
      std::memcpy(entry.cFileName, name.c_str(), std::min(name.size(), static_cast<size_t>(MAX_PATH - 1)));
      Tell([&](CHDCleanerListener* l) { l->OnFileVisited(this, &entry); });
    }
    // Discovery asks about names beside the files collected here: the
    // folder's names answer whether one is there.
    if (result > subfolderCount && !m_folderNames.count(base)) {
      // No subfolder has been walked yet, so a result above subfolderCount means that files were
      // taken from this very folder.
      FolderNames& names = m_folderNames[base];
      names.names.reserve(entries.size());
      // A listing made for this walk alone gives its names away.
      const bool own = listed == &buffer;
      // When the listing is the local buffer, entries refers to that same buffer and its names are
      // emptied one by one; nothing after this loop may read them.
      for (size_t i = 0; i < entries.size(); ++i) {
        const ListedEntry& e = entries[i];
        if (e.name == "." || e.name == "..") continue;
        if (own)
          names.Add(std::move(buffer[i].name));
        else
          names.Add(e.name);
      }
      names.Seal();
    }
  }
  for (const std::string& sub : subfolders) {
    // The collecting walk goes to any depth but steps only for subfolders of folders at depths 0
    // to 4, the very ones the counting walk counted, so steps and range agree.
    if ((options & kScanStepPerFolder) && (depth < maximum || !(options & kScanStepsAboveMaximum)))
      Tell([this](CHDCleanerListener* l) { l->OnProgressStep(this); });
    if (options & kScanRecurse) result += ScanFolder(sub, table, options, depth + 1, maximum);
  }
  return result;
}

// Body of the worker thread. It returns 0 for a finished and for a stopped run alike; only a
// finished one sends OnFinished.
DWORD CHardDiskCleaner::Run() {
  auto phase = [this](int n) { Tell([&](CHDCleanerListener* l) { l->OnPhase(this, n); }); };
  auto range = [this](size_t high) {
    Tell([&](CHDCleanerListener* l) { l->OnProgressRange(this, 0, static_cast<int32_t>(high)); });
  };
  auto step = [this](const std::string& item) {
    Tell([&](CHDCleanerListener* l) {
      l->OnProgressStep(this);
      l->OnCurrentItem(this, item.c_str());
    });
  };
  CProgramFolderCache programFolders;
  try {
    const DWORD s = m_searchSubfolders ? kScanRecurse : 0;
    phase(kCleanPhasePreparing);
    int total = 0;
    // The total becomes the range of the searching phase, and the listings read here are kept for
    // the collecting walk.
    for (const std::string& f : m_searchFolders)
      total += ScanFolder(f, nullptr, s | kScanCountFolders | kScanStopAtMaximum, 0, 5);
    const DWORD walk = s | kScanCollect | kScanStepPerFolder | kScanStepsAboveMaximum;
    if (m_mode == kCleanSpecificFiles) {
      phase(kCleanPhaseChecking);
      range(m_chosenFiles.size());
      for (const std::string& f : m_chosenFiles)
        if (FileExists(f.c_str(), false)) AddFile(f.c_str(), nullptr, kDelFileChosen, -1, nullptr);
      // A second pass, so that AddFile has been called for every existing chosen file before
      // discovery follows the first one's relations.
      for (const std::string& f : m_chosenFiles)
        if (FileExists(f.c_str(), false)) {
          step(f);
          DiscoverPath(f.c_str(), nullptr, 0);
        }
      phase(kCleanPhaseSearching);
      range(static_cast<size_t>(total));
      std::vector<std::string> projects;
      ScanTable table{{&kHdcProjects, &projects, nullptr}};
      for (const std::string& f : m_searchFolders) ScanFolder(f, &table, walk, 0, 5);
      phase(kCleanPhaseChecking);
      range(projects.size());
      // The projects found are held back: what they use becomes their child,
      // so a chosen file they still need carries the warning.
      for (const std::string& p : projects) {
        step(p);
        DiscoverPath(p.c_str(), nullptr, kDelFileHeldBack);
      }
      OfferRecordFolderParents();
    } else if (m_mode == kCleanSuperfluousFiles) {
      std::vector<std::string> projects, others;
      ScanTable t1{{&kHdcProjects, &projects, nullptr}, {&kHdcSideFiles, &others, nullptr},
                   {&kHdcDiscImages, &others, nullptr}};
      // Used for search folders inside the export folder: the last row takes files of every other
      // kind as well, leaving out projects because the first row has them.
      ScanTable t2{{&kHdcProjects, &projects, nullptr}, {&kHdcDiscImages, &others, nullptr},
                   {&kHdcSideFiles, &others, nullptr}, {&kHdcEveryFile, &others, &kHdcProjects}};
      phase(kCleanPhaseSearching);
      range(static_cast<size_t>(total));
      char exportFolder[MAX_PATH] = {};
      GetProgramFolder(kFolderExport, nullptr, exportFolder, MAX_PATH, 0);
      for (const std::string& f : m_searchFolders)
        ScanFolder(f, PathLiesInFolder(f, exportFolder) ? &t2 : &t1, walk, 0, 5);
      phase(kCleanPhaseChecking);
      range(others.size() + projects.size());
      for (const std::string& p : projects) {
        step(p);
        CHDCFileName name(p.c_str(), 0);
        // A project in the record folder goes in as an ordinary find; one elsewhere is explored
        // but held back.
        DiscoverPath(p.c_str(), nullptr,
                     name.IsInRecordFolder(true) ? kDelFileFoundBySearch : kDelFileFoundBySearch | kDelFileHeldBack);
      }
      for (const std::string& o : others) {
        step(o);
        // Disc image files count only inside a disc image temp folder. The step comes before this
        // test, so skipped files still move the progress on.
        if (HdcListHas(&kHdcDiscImages, HdcPathExtension(o)) && !CHDCFileName(o.c_str(), 0).IsDiscImageInTempFolder(true))
          continue;
        DiscoverPath(o.c_str(), nullptr, kDelFileFoundBySearch);
      }
      // Comes last, when discovery has gone through all projects and loose files.
      OfferMovieChildren();
    }
    m_listed.clear();
    m_listedCount = 0;
    CloseFolder();
    // Cleared before the event, so a listener asking IsRunning hears false. The thread itself is
    // still alive inside OnFinished, so Start called from there returns 1.
    m_running = false;
    Tell([this](CHDCleanerListener* l) { l->OnFinished(this); });
  } catch (const StopRequest&) {
    // Records made before the stop stay available until ClearResults.
    CloseFolder();
    m_running = false;
    return 0;
  }
  return 0;
}
