// The hard disk cleaner: given the user's chosen files, the folders to
// search and one of two modes, it walks the folders on a worker thread of
// its own, finds what belongs to each candidate (movies and their media, disc
// projects and their image folders, HD projects, description, index, preview
// and backup files) and builds the file records it offers for deletion. It
// tells its listeners everything through events; it deletes nothing.
//
// Its scope is exactly what the user chose: a file outside the search folders
// (or, without subfolders, outside their own level) that is not itself a
// chosen file is never offered, whatever refers to it. The worker checks its
// stop flag between entries and discovery steps; Stop waits for it to end
// while the calling thread keeps answering the messages sent to it.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/win/WinTypes.h"
#include "project/names/ProjectFinder.h"
#include "settings/cleaning/DelFile.h"

struct WIN32_FIND_DATA;
class CHardDiskCleaner;

// Modes of a run.
constexpr int kCleanSpecificFiles = 0;
constexpr int kCleanSuperfluousFiles = 1;
// Phases the run reports.
constexpr int kCleanPhasePreparing = -1;
constexpr int kCleanPhaseSearching = 0;
constexpr int kCleanPhaseChecking = 1;

class CHDCleanerListener {
 public:
  virtual ~CHDCleanerListener() = default;
  virtual void OnFileOffered(CHardDiskCleaner*, IDelFile*) {}
  virtual void OnFileWithdrawn(CHardDiskCleaner*, IDelFile*) {}
  virtual void OnResultsCleared(CHardDiskCleaner*) {}
  virtual void OnProgressRange(CHardDiskCleaner*, int32_t /*low*/, int32_t /*high*/) {}
  virtual void OnProgressStep(CHardDiskCleaner*) {}
  // The folder walk's entries with their find records (sizes and times).
  // Reading those costs a status call an entry, which a walk that no
  // listener watches does without: a listener that takes them says so.
  virtual bool WantsVisitedFiles() const { return false; }
  virtual void OnFileVisited(CHardDiskCleaner*, const WIN32_FIND_DATA*) {}
  virtual void OnFinished(CHardDiskCleaner*) {}
  virtual void OnCurrentItem(CHardDiskCleaner*, const char* /*path*/) {}
  virtual void OnPhase(CHardDiskCleaner*, int /*phase*/) {}
};

// The listeners of a cleaner, told in registration order.
class CHDCleanerListenerAccu {
 public:
  virtual ~CHDCleanerListenerAccu() = default;
  void AddListener(CHDCleanerListener* listener);
  void RemoveListener(CHDCleanerListener* listener);

 protected:
  template <class Call>
  void Tell(Call&& call) {
    for (CHDCleanerListener* l : m_listeners) call(l);
  }
  bool AnyWantsVisitedFiles() const {
    for (CHDCleanerListener* l : m_listeners)
      if (l->WantsVisitedFiles()) return true;
    return false;
  }

 private:
  std::vector<CHDCleanerListener*> m_listeners;
};

// A string key's hash that also takes a view, so that a path given as text is
// looked up without a copy.
struct HdcTextHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};
template <class Value>
using HdcTextMap = std::unordered_map<std::string, Value, HdcTextHash, std::equal_to<>>;

class CHardDiskCleaner : public CHDCleanerListenerAccu {
 public:
  // One row of a scan table: files whose extension is in `include` (".*"
  // or no list: every file) and not in `exclude` go to `output`.
  struct _tSHDResult {
    const std::vector<std::string>* include = nullptr;
    std::vector<std::string>* output = nullptr;
    const std::vector<std::string>* exclude = nullptr;
  };
  using ScanTable = std::vector<_tSHDResult>;

  // Options of ScanFolder.
  static constexpr DWORD kScanRecurse = 0x01;
  static constexpr DWORD kScanCountFolders = 0x02;
  static constexpr DWORD kScanCollect = 0x04;
  static constexpr DWORD kScanStopAtMaximum = 0x08;
  static constexpr DWORD kScanStepPerFolder = 0x10;
  static constexpr DWORD kScanStepsAboveMaximum = 0x20;

  CHardDiskCleaner();
  ~CHardDiskCleaner() override;
  CHardDiskCleaner(const CHardDiskCleaner&) = delete;
  CHardDiskCleaner& operator=(const CHardDiskCleaner&) = delete;

  // Copies the lists (each search folder given one trailing separator) and
  // the subfolder switch.
  void SetJob(const std::vector<std::string>* chosenFiles, const std::vector<std::string>* searchFolders,
              bool searchSubfolders);
  // 0 when the worker started, 1 otherwise (one still runs).
  int Start(int mode);
  int StartThread();
  // Asks the worker to end and waits for it; 0 when there was none.
  int Stop();
  bool IsRunning() const { return m_running.load(); }
  bool IsStopRequested() const { return m_stopRequested.load(); }
  void ClearResults();

  // The records of the last run, in the order they were made.
  const std::vector<std::unique_ptr<CDelFile>>& Records() const { return m_records; }
  int GetMode() const { return m_mode; }

  // The folder walk; the number of files collected (and, with
  // kScanCountFolders, of subfolders).
  int ScanFolder(const std::string& folder, ScanTable* table, DWORD options, int depth, int maximum);

  // ---- related-file discovery (worker thread)
  IDelFile* AddFile(const char* path, IDelFile* parent, uint32_t flags, int32_t group, IDelFile* partner);
  void RegisterFile(IDelFile* record);
  void SetOffered(IDelFile* record, bool offered);
  IDelFile* FindFile(const char* path) const;
  int32_t GetGroupOf(const char* path) const;
  static bool FileExists(const char* path, bool foldersCount);
  static bool IsTakeable(const char* path);
  static bool NormalizePath(const char* path, char* buffer, int size);
  bool IsUsedByOpenProject(const char* path) const;
  bool DiscoverPath(const char* path, IDelFile* parent, uint32_t flags);
  bool DiscoverRelated(_t_projectFindInfo& info, IDelFile* parent, uint32_t flags);
  bool DiscoverMovie(_t_projectFindInfo& info, IDelFile* parent, uint32_t flags);
  bool DiscoverDiscProject(_t_projectFindInfo& info, IDelFile* parent, uint32_t flags);
  bool DiscoverHDProject(_t_projectFindInfo& info, IDelFile* parent, uint32_t flags);
  bool DiscoverVideoDescription(_t_projectFindInfo& info, IDelFile* parent, uint32_t flags);
  bool DiscoverH0File(_t_projectFindInfo& info, IDelFile* parent, uint32_t flags);
  bool DiscoverMediaFile(_t_projectFindInfo& info, IDelFile* parent, uint32_t flags);
  bool DiscoverPreviewFile(const char* path, uint32_t flags);
  static bool ReadDiscProjectMovies(const char* discProject, std::vector<std::string>& movies);
  void OfferMovieChildren();
  void OfferRecordFolderParents();
  void OfferChildrenOfOfferedParents(IDelFile* record, bool offered);
  static bool AllParentsOffered(IDelFile* record, int offered);

  // Whether a path may be offered at all: inside a search folder (on its own
  // level without subfolders) or one of the chosen files.
  bool IsInScope(const std::string& normalizedPath) const;

 protected:
  bool PrepareRun();
  DWORD Run();
  void CheckStop();
  static DWORD ThreadProc(void* cleaner);

 private:
  struct StopRequest {};
  std::string Key(const char* path) const;
  // NormalizePath with the real folders of the run kept: one status call a file.
  bool Normalize(const char* path, std::string& out) const;
  // The same, kept by the run: valid until its results are cleared; null when
  // the path cannot be normalized.
  const std::string* NormalizedOf(const char* path) const;
  struct PathFacts;
  // The same for a path the run knows already.
  const std::string* NormalizedIn(const std::string& key, PathFacts& facts) const;
  // `facts`, when given, are the path's own; with `itself` given, a path that
  // is its own normal form sets it and leaves `out` as it was.
  bool NormalizeNow(const char* path, std::string& out, const PathFacts* facts = nullptr,
                    bool* itself = nullptr) const;
  // Whether the folder holds an entry of that name, letter case ignored; each
  // folder is listed once a run.
  bool NameInFolder(std::string_view folder, const std::string& name);
  // Whether an HD project of the media file can exist where the project
  // finder looks for one, so that the finder is asked only then.
  bool MayHaveHDProject(const std::string& media);
  // FileExists for the run: a name its folder's listing lacks is not there,
  // and each path is asked of the file system once.
  bool Exists(std::string_view path, bool foldersCount);
  // IsTakeable for the run: by the name's extension, then by its folder,
  // each folder asked once.
  bool IsTakeableInRun(std::string_view path);
  // One entry of a folder as the counting walk found it.
  struct ListedEntry {
    std::string name;
    DWORD attributes = 0;
    DWORD reparseTag = 0;
    // Times and size, read only for a walk whose find records are watched:
    // a walk of a whole disk keeps its listings small.
    struct Found {
      FILETIME created{}, accessed{}, written{};
      DWORD sizeHigh = 0, sizeLow = 0;
    };
    std::unique_ptr<Found> found;
  };
  // The entries of a folder: those the counting walk kept (taken out into
  // `buffer`, so that the collecting walk that follows lists no folder twice),
  // else listed now into `buffer`, and kept when `keep` asks and room is left.
  // Null when the folder cannot be listed; the entries stay valid until the
  // folder's listing is taken out.
  // With `records` each entry carries its find record; without, its name and
  // what its folder entry tells (folder, link, hidden), one status call only
  // for a link or an entry of unknown type.
  const std::vector<ListedEntry>* ListFolder(const std::string& base, bool keep, bool records,
                                             std::vector<ListedEntry>& buffer);
  bool ListRecords(const std::string& base, std::vector<ListedEntry>& buffer);
  bool ListNames(const std::string& base, std::vector<ListedEntry>& buffer);

  std::vector<std::unique_ptr<CDelFile>> m_records;
  // Normalized path -> record, keyed by the record's own path.
  std::unordered_map<std::string_view, IDelFile*> m_byPath;
  std::unordered_set<std::string> m_explored;           // movies and disc projects already explored this run
  // The names of one folder, asked without letter case: made for every folder
  // a search takes files from, so made cheaply (the listing's own names), and
  // asked through a table of their hashes.
  struct FolderNames {
    std::vector<std::string> names;
    // A power of two long: the name's hash in the high half, 1 + its index
    // into names in the low half, 0 for none; a name that is not there is
    // mostly told by its hash alone.
    std::vector<uint64_t> hashed;
    bool hasHDProject = false;    // some name ends in ".hdp"
    void Add(std::string name) { names.push_back(std::move(name)); }
    void Seal();
    bool Has(std::string_view name) const;
  };
  HdcTextMap<FolderNames> m_folderNames;  // folder -> its names
  // The names of a folder listed already, or null; the folder last asked for
  // is answered without a look-up (files asked one after another mostly
  // share their folder).
  const FolderNames* ListedNamesOf(std::string_view folder);
  std::string_view m_lastFolder;  // a key of m_folderNames
  const FolderNames* m_lastFolderNames = nullptr;
  bool m_finderFolderHasProject = false;  // some folder of m_finderFolders holds an HD project
  // A folder's names, listed on first asking; valid until the results are cleared.
  const FolderNames& NamesInFolder(std::string_view folder);
  mutable HdcTextMap<std::string> m_realFolders;  // folder -> its real path
  // What the run knows of a path: its attributes and its normalized form
  // (most paths of a walk are normal already, and then only the key holds it).
  struct PathFacts {
    bool attributesKnown = false;
    DWORD attributes = INVALID_FILE_ATTRIBUTES;  // INVALID_FILE_ATTRIBUTES: no such file
    enum : uint8_t { kNotWorkedOut, kCannot, kItself, kOther } normal = kNotWorkedOut;
    bool statusKnown = false;
    DelFileStatus status;  // what a record of the file takes, with statusKnown
    std::string other;     // the normalized form, with kOther
  };
  mutable HdcTextMap<PathFacts> m_paths;
  // One status call for the file, relative to its folder's descriptor (most
  // files asked one after another share their folder): its attributes, unless
  // the walk told them, and its status.
  void ReadFacts(const std::string& path, PathFacts& facts);
  // The status of a file for its record, read once a run.
  const DelFileStatus& StatusInRun(const std::string& path);
  // The folder of the last status call, open for status calls only.
  int OpenFolderOf(std::string_view folder);
  void CloseFolder();
  std::string m_openFolder;
  int m_openFolderFd = -1;
  HdcTextMap<bool> m_takeableFolders;             // folder (to its last separator) -> its files may be taken
  std::unordered_map<std::string, std::vector<ListedEntry>> m_listed;  // folder -> entries kept by the counting walk
  size_t m_listedCount = 0;                                            // entries kept in m_listed
  std::vector<std::string> m_finderFolders;  // the program's folders the project finder looks in
  bool m_finderFoldersKnown = false;         // m_finderFolders worked out for this run
  std::vector<std::string> m_searchFolders;
  std::vector<std::string> m_chosenFiles;
  std::vector<std::string> m_scopeFolders;   // normalized search folders
  std::unordered_set<std::string> m_scopeFiles;  // normalized chosen files
  std::unordered_set<std::string> m_openFiles;   // files of the program's open projects, as the run began
  bool m_searchSubfolders = false;
  int m_mode = kCleanSuperfluousFiles;
  int32_t m_groupCounter = 0;
  HANDLE m_thread = nullptr;
  std::atomic<bool> m_running{false};
  std::atomic<bool> m_stopRequested{false};
};
