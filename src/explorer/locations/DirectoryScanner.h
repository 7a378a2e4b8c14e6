// The scanner of the file system: the entries of one folder, or, for the
// folder text "\", the drives. Drives are the roots the platform offers (the
// root folder "/" first, then CD-ROM, removable and network volumes); a
// drive's text is its root without the final separator ("/media/cd"), the
// root folder's is "/".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "explorer/locations/ExplorerLocation.h"
#include "explorer/locations/Scanner.h"
#include "platform/win/FindFiles.h"

class Win32DirectoryScanner : public IScanner {
 public:
  // The separator is appended when the text is not empty and lacks it;
  // "\" selects the drive list.
  explicit Win32DirectoryScanner(const std::string& folder);
  ~Win32DirectoryScanner() override;
  Win32DirectoryScanner(const Win32DirectoryScanner&) = delete;
  Win32DirectoryScanner& operator=(const Win32DirectoryScanner&) = delete;

  IScannerResult* GetFirstResult() override;
  IScannerResult* GetNextResult() override;
  // The folder above; null for the drive list and for a drive's root.
  IScanner* CreateParentScanner() override;

  virtual std::string GetFolder() const { return m_folder; }
  // A word the file list keeps here for this scanner's results; the previous one.
  virtual uint32_t SetOption(uint32_t option);

 private:
  bool IsDriveList() const { return m_folder == "\\"; }
  IScannerResult* MakeFolderResult(const WIN32_FIND_DATA& data);
  IScannerResult* NextDrive(bool first);
  void CloseSearch();

  std::string m_folder;
  HANDLE m_search = INVALID_HANDLE_VALUE;
  uint32_t m_option = 0;
  uint32_t m_driveCounter = 0;
};

// One entry of a folder, or one drive (with zeroed find data).
class Win32FileResult : public IFileResultBase, public IScannerResult {
 public:
  Win32FileResult(const std::string& folder, const WIN32_FIND_DATA* data, int32_t kind);

  bool GetFileSize(uint64_t* size) override;
  void GetFullPath(std::string* path) override;
  void GetLastWriteTime(FILETIME* time) override;
  bool IsCDROMDrive() override { return m_kind == kThingCdromDrive; }
  bool IsDirectory() override { return (m_data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
  bool IsFile() override { return !IsDirectory() && !IsDriveKind(m_kind); }
  bool IsFixedDrive() override { return m_kind == kThingFixedDrive; }
  bool IsNetworkDrive() override { return m_kind == kThingNetworkDrive; }
  bool IsRemovableDrive() override { return m_kind == kThingRemovableDrive; }
  bool IsKind6() override { return m_kind == kThingRootEntry; }
  bool IsAvailable() override { return true; }
  bool GetComment(std::string*) override { return false; }
  bool GetTitle(std::string*) override { return false; }

  IScanner* CreateScanner() override;
  const char* GetName() override;
  CJX_DIB* CreateImage() override { return nullptr; }

  const WIN32_FIND_DATA& FindData() const { return m_data; }
  int32_t Kind() const { return m_kind; }

 private:
  WIN32_FIND_DATA m_data;
  std::string m_folder;
  int32_t m_kind;
};

// The drive roots the platform offers, each with its final separator, and
// the kind of each (0 for roots the explorer leaves out, such as RAM disks).
struct ExplorerDrive {
  std::string root;
  int32_t kind;
};
std::vector<ExplorerDrive> ListExplorerDrives();
// The drive kind of a root or path's volume: 3, 4, 5, 7, or 0.
int32_t ExplorerDriveKind(const std::string& path);
// The text a drive shows: the root without its final separator; "/" stays.
std::string DriveText(const std::string& root);

// The target of a link (a reparse point): its length in bytes, the size
// needed (length + 1) when the buffer is too small (nothing written), 0 when
// the path is no link or cannot be read.
size_t GetReparseTarget(const char* path, char* buffer, size_t size);
size_t ReadReparseData(HANDLE handle, char* buffer, size_t size);
// Removes every "\??\" from the text.
void StripNtPathPrefix(std::string* text);
