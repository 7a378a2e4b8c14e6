// The file search: finds files below one folder or on every local drive whose
// full path holds the keywords, optionally only some extensions, a date range
// and a size range, and reports each match to a callback while counting.
#pragma once

#include "platform/win/FindFiles.h"
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace jxdba {

class CFileSearch {
 public:
  using FileCallback = std::function<void(const std::string& path)>;
  using FolderCallback = std::function<void(const std::string& pattern, int count)>;

  CFileSearch() = default;
  virtual ~CFileSearch() = default;

  void SetStartFolder(const std::string& folder) { m_startFolder = folder.substr(0, 259); }
  void SetPattern(const std::string& pattern) { m_pattern = pattern.substr(0, 259); }
  void SetExtensions(const std::string& extensions);
  void SetMinSizeKB(uint32_t kb);
  void SetMaxSizeKB(uint32_t kb);
  double GetMinSizeKB() const { return static_cast<double>(m_minSize) / 1024.0; }
  double GetMaxSizeKB() const;
  void SetTimeFrom(const SYSTEMTIME& time);
  void SetTimeTo(const SYSTEMTIME& time);
  void SetFileCallback(FileCallback callback) { m_fileCallback = std::move(callback); }
  void SetFolderCallback(FolderCallback callback) { m_folderCallback = std::move(callback); }

  // The number of matching files.
  int Search();
  // The first occurrence of `keyword` in `text` at or after `start`, or -1.
  static int FindText(const std::string& text, const std::string& keyword, int start, bool caseSensitive);
  // The keywords Search looks for (any number of them).
  const std::vector<std::string>& Keywords() const { return m_parts; }

 protected:
  // The roots of every local drive, each ending with "/" (the system's list).
  virtual std::vector<std::string> DriveRoots() const;

 public:

  // Set directly by the dialog.
  uint32_t excludedDriveTypes = 1u << 4;  // network drives
  int keywordMode = 1;                    // 1: blank-separated, all must occur; 0: "*"-separated, in order
  int recurse = 1;
  int caseSensitive = 0;
  int timeKind = 0;  // 0 none, 1 creation, 2 last write, 3 last access

 private:
  void SplitPattern();
  void Scan(const std::string& folder, int& count);
  // Without a size or time filter a file needs no facts but its name: the
  // folder is read by names and kinds, sparing a status call for every file.
  void ScanNames(const std::string& folder, int& count);
  bool Matches(const std::string& path, const WIN32_FIND_DATA& entry) const;
  bool IsOtherRoot(const std::string& folder) const;

  FileCallback m_fileCallback;
  FolderCallback m_folderCallback;
  std::string m_startFolder, m_pattern, m_extensions;
  std::vector<std::string> m_parts;
  // While every drive is searched: the drive roots, which a walk from another
  // root does not enter (each is walked once on its own, or skipped).
  std::vector<std::string> m_roots;
  bool m_sizeFilter = false;
  uint64_t m_minSize = 0, m_maxSize = ~uint64_t{0};
  uint64_t m_timeFrom = 0, m_timeTo = ~uint64_t{0};
};

}  // namespace jxdba
