// The explorer's record of one thing a location level shows: a file, a
// folder, a drive, the file-system root, or a database or online element
// that a scanner delivered. A small value: it never touches the list that
// shows it; the only system calls it makes are for the drive label and the
// children test.
#pragma once

#include <cstdint>
#include <string>

#include "explorer/locations/Scanner.h"
#include "platform/win/FindFiles.h"

class CJXExplorerConfig;

// The details an entry can show (the columns of the lists).
enum ExplorerDetail : int {
  kDetailName = 1,
  kDetailType = 2,
  kDetailFileName = 3,
  kDetailShortName = 4,
  kDetailSize = 5,
  kDetailDate = 6,
  kDetailDriveLabel = 7,
};

class CJXExplorerFileEntryBase {
 public:
  CJXExplorerFileEntryBase() = default;
  virtual ~CJXExplorerFileEntryBase() = default;
  CJXExplorerFileEntryBase(const CJXExplorerFileEntryBase&) = delete;
  CJXExplorerFileEntryBase& operator=(const CJXExplorerFileEntryBase&) = delete;

  virtual WIN32_FIND_DATA GetFindData() const = 0;
  virtual bool HasChildren(bool check) = 0;
  virtual std::string GetDriveLabelText() = 0;
  virtual std::string GetLocation() const = 0;
  virtual std::string GetParentFolder() const = 0;
  virtual std::string GetFullPath() const = 0;
  virtual std::string GetFileName() const = 0;
  virtual std::string GetExtension() const = 0;
  virtual uint64_t GetFileSize() const = 0;
  virtual FILETIME GetLastWriteTime() const = 0;
  virtual std::string GetDetailText(int detail) = 0;
  virtual bool IsDirectory() const = 0;
  virtual bool IsFile() const = 0;
  virtual bool IsFixedDrive() const { return m_kind == kThingFixedDrive; }
  virtual bool IsNetworkDrive() const { return m_kind == kThingNetworkDrive; }
  virtual bool IsRemovableDrive() const { return m_kind == kThingRemovableDrive; }
  virtual bool IsRootEntry() const { return m_kind == kThingRootEntry; }
  virtual bool IsCDROMDrive() const { return m_kind == kThingCdromDrive; }
  virtual bool IsDrive() const { return IsDriveKind(m_kind); }
  virtual void SetFlags(uint32_t flags) { m_flags = flags; }
  virtual bool IsOnNetworkDrive() const { return (m_flags & 1) != 0; }
  virtual bool HasFlag1() const { return (m_flags & 2) != 0; }
  virtual bool HasFlag2() const { return (m_flags & 4) != 0; }
  virtual bool IsContainer() const { return HasFlag1() || IsDrive() || IsDirectory() || HasFlag2(); }

  int32_t GetKind() const { return m_kind; }
  void SetKind(int32_t kind) { m_kind = kind; }
  uint32_t GetFlags() const { return m_flags; }

  // Whether the entry is known to have children; the lists write it too.
  uint8_t m_childrenMark = 0;

 protected:
  int32_t m_kind = kThingNone;
  uint32_t m_flags = 0;
};

// Adds the explorer configuration a framework object belongs to (not owned,
// may be null).
template <class Base>
class CJXExplorerHelpers : public Base {
 public:
  explicit CJXExplorerHelpers(CJXExplorerConfig* configuration) : m_configuration(configuration) {}
  CJXExplorerConfig* GetConfiguration() const { return m_configuration; }

 protected:
  CJXExplorerConfig* m_configuration;
};

class CJXExplorerFileEntry : public CJXExplorerHelpers<CJXExplorerFileEntryBase> {
 public:
  explicit CJXExplorerFileEntry(CJXExplorerConfig* configuration);
  ~CJXExplorerFileEntry() override;

  WIN32_FIND_DATA GetFindData() const override { return m_findData; }
  bool HasChildren(bool check) override;
  std::string GetDriveLabelText() override { return GetDetailText(kDetailDriveLabel); }
  std::string GetLocation() const override { return m_location; }
  std::string GetParentFolder() const override;
  std::string GetFullPath() const override { return m_folder + m_findData.cFileName; }
  std::string GetFileName() const override;
  std::string GetExtension() const override;
  uint64_t GetFileSize() const override;
  FILETIME GetLastWriteTime() const override { return m_findData.ftLastWriteTime; }
  std::string GetDetailText(int detail) override;
  bool IsDirectory() const override { return (m_findData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
  bool IsFile() const override { return !IsDirectory() && !IsDriveKind(m_kind); }

  // Empties the folder text and zeroes the find data.
  virtual int Clear();
  // The same path: byte for byte for a file, else with a final separator
  // on both sides.
  virtual bool IsSamePath(const std::string& text) const;
  // The location above the entry's full path; false for the root entry.
  virtual bool GetParentLocation(std::string* out) const;

  // Filling.
  void SetFolderText(const std::string& folder) { m_folder = folder; }
  const std::string& GetFolderText() const { return m_folder; }
  void SetLocation(const std::string& location) { m_location = location; }
  void SetFindData(const WIN32_FIND_DATA& data) { m_findData = data; }
  // Takes the result (owned from here on).
  void SetScannerResult(IScannerResult* result);
  IScannerResult* GetScannerResult() const { return m_result; }

 private:
  std::string m_folder;
  std::string m_location;
  WIN32_FIND_DATA m_findData;
  IScannerResult* m_result = nullptr;
};

// Fills the entry from a scanner result that answers the file questions
// (the entry owns the result from here on), with its location when given.
void SetFromResult(CJXExplorerFileEntry* entry, IFileResultBase* result, const char* location);

// "1,234,567" for a 64-bit size.
std::string FormatExplorerFileSize(uint64_t size);
