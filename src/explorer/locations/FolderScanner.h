// A direct scanner of the file system that makes explorer file entries
// itself, each passed through a filter: which files and folders the explorer
// shows (all files, files of given extensions, folders, folders except those
// whose names begin with given texts), and listeners that may veto single
// entries.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "gui/dialogs/base/CJX_ListenerAccu.h"
#include "gui/dialogs/base/CJX_Sender.h"
#include "platform/win/FindFiles.h"

class CJXExplorerFileEntry;
class CJXFolderScannerFilter;

// Mode bits of the filter.
enum FolderFilterMode : uint32_t {
  kFilterAllFiles = 1,
  kFilterAllFolders = 2,
  kFilterExtensions = 4,       // files by extension (over kFilterAllFiles)
  kFilterFoldersExcept = 8,    // folders unless their name begins with an excluded prefix (over kFilterAllFolders)
  kFilterNoFolders = 16,       // no folder at all (over 2 and 8)
};

// A listener's veto: true lets the entry through.
class CJX_FolderScannerFilterListener : public CJX_Listener {
 public:
  virtual bool AcceptEntry(CJX_Sender* sender, const std::string& folder, const std::string& name) = 0;
};

class CJX_FolderScannerFilterListenerAccu : public CJX_ListenerAccu {
 protected:
  bool AskListeners(CJX_Sender* sender, const std::string& folder, const std::string& name) {
    return BroadcastAllMustAgree<CJX_FolderScannerFilterListener>(
        m_notifying, kGuardAll, 1, [&](CJX_FolderScannerFilterListener* l) { return l->AcceptEntry(sender, folder, name); });
  }
  uint32_t m_notifying = 0;
};

class CJXFolderScannerFilter : public CJX_FolderScannerFilterListenerAccu {
 public:
  CJXFolderScannerFilter() = default;
  CJXFolderScannerFilter(const CJXFolderScannerFilter& other);
  ~CJXFolderScannerFilter() override = default;

  // The mode; a given extension list replaces the set (lower-cased, empty
  // texts left out), a given prefix list replaces the excluded prefixes.
  void SetMode(uint32_t mode, const std::vector<std::string>* extensions, const std::vector<std::string>* excluded);
  bool SetModeWord(uint32_t mode) {
    m_mode = mode;
    return true;
  }
  uint32_t GetModeWord() const { return m_mode; }
  const std::set<std::string>& GetExtensions() const { return m_extensions; }

  virtual bool Accept(CJXExplorerFileEntry* entry);

 private:
  uint32_t m_mode = kFilterAllFiles | kFilterAllFolders;
  std::set<std::string> m_extensions;
  std::vector<std::string> m_excluded;
};

class CJXAbstractFolderScanner {
 public:
  virtual ~CJXAbstractFolderScanner() = default;
  virtual CJXFolderScannerFilter* SetFilter(CJXFolderScannerFilter* filter) = 0;
  virtual CJXExplorerFileEntry* FindFirst(const std::string& folder, uint32_t* driveCounter) = 0;
  virtual CJXExplorerFileEntry* FindNext(uint32_t* driveCounter) = 0;
  virtual bool FolderHasEntries(const std::string& path) = 0;
};

// Entries of one folder, or the drives for an empty folder text or "\";
// the entries it returns belong to the caller.
class CJXWin32FolderScanner : public CJXAbstractFolderScanner {
 public:
  CJXWin32FolderScanner() = default;
  ~CJXWin32FolderScanner() override;
  CJXWin32FolderScanner(const CJXWin32FolderScanner&) = delete;
  CJXWin32FolderScanner& operator=(const CJXWin32FolderScanner&) = delete;

  CJXFolderScannerFilter* SetFilter(CJXFolderScannerFilter* filter) override;
  CJXExplorerFileEntry* FindFirst(const std::string& folder, uint32_t* driveCounter) override;
  CJXExplorerFileEntry* FindNext(uint32_t* driveCounter) override;
  bool FolderHasEntries(const std::string& path) override;

 private:
  bool IsDriveList() const { return m_folder.empty() || m_folder == "\\"; }
  CJXExplorerFileEntry* MakeEntry(const WIN32_FIND_DATA& data);
  CJXExplorerFileEntry* NextAccepted();
  CJXExplorerFileEntry* Drive(uint32_t index);
  void CloseSearch();

  CJXFolderScannerFilter* m_filter = nullptr;  // not owned; null accepts everything
  HANDLE m_search = INVALID_HANDLE_VALUE;
  std::string m_folder;
};

// A new entry for one path (the caller owns it): "\" is the root entry, a
// drive's text (as the drive list gives it) a drive of its kind, anything
// else a folder or a file as the file system has it.
CJXExplorerFileEntry* CreateEntryForPath(const std::string& path);
