// One folder of one volume as the media database knows it: its T_Directory
// row with the T_Volume row it belongs to. Made from a full path (the volume
// read from the path's drive) or from explicit volume values inside a
// caller's transaction, it looks the folder up at once; a folder that is not
// catalogued yet takes its flags from its nearest catalogued parent and from
// its attributes on disk, and is entered on request, missing parents first.
#pragma once

#include "jxdba/client/Client.h"
#include "jxdba/connection/DBAccess.h"

#include <cstdint>
#include <optional>
#include <string>

namespace jxdba {

// Directory flags: the folder is a system folder (or on a removable or
// optical volume), hidden, excluded from the database (nothing below it may
// be entered). A folder not yet catalogued inherits its parent's lower bits.
enum : uint32_t { jxdbdfInvisible = 0x1, jxdbdfHidden = 0x2, jxdbdfExcluded = 0x20 };
constexpr uint32_t kInheritedDirFlags = 0x3f;
// The longest local directory a row keeps, in characters.
constexpr size_t kMaxLocalDirChars = 252;

class IJXDBVolume : public IJXDBA {
 public:
  virtual JXDBResult GetLocation(uint32_t* location) = 0;
  virtual JXDBResult GetVolumeSerial(uint32_t* serial) = 0;
  virtual JXDBResult GetVolumeName(std::string& name) = 0;
  virtual JXDBResult GetFilesystemName(std::string& name) = 0;
  // The root of the drive that holds the volume now.
  virtual JXDBResult GetDrive(std::string& root) = 0;
  // The stored share of a network volume; 0x80000015 for any other.
  virtual JXDBResult GetNetworkName(std::string& name) = 0;
  virtual JXDBResult GetVolumeID(int32_t* id) = 0;
};

class IJXDBDirectory : public IJXDBVolume {
 public:
  virtual JXDBResult GetDirectory(std::string& directory) = 0;
  virtual JXDBResult GetPath(std::string& path) = 0;
  virtual JXDBResult GetDirectoryType(uint32_t* type) = 0;
  virtual JXDBResult GetDirectoryFlags(uint32_t* flags) = 0;
  virtual JXDBResult GetDirectoryID(int32_t* id) = 0;
  virtual JXDBResult GetFolderCreationTime(int64_t* time) = 0;
  virtual JXDBResult SetFolderCreationTime(int64_t time) = 0;
  virtual JXDBResult SetDirectoryFlags(uint32_t mask) = 0;
  virtual JXDBResult ClearDirectoryFlags(uint32_t mask) = 0;
  // Enters the folder (with its missing parents) and writes the flag changes
  // and the creation time, in a transaction of its own.
  virtual JXDBResult Commit() = 0;
  // Removes the folder's own file rows and its row; subfolders stay.
  virtual JXDBResult Delete() = 0;
  virtual JXDBResult GetStatus() = 0;
  // Enters the folder through the caller's statement when it is not
  // catalogued, then gives its id; the layer's exceptions reach the caller.
  virtual JXDBResult GetDirectoryID_insert(int32_t* id, client::Statement& st) = 0;
};

class CDBDirectory : public IJXDBDirectory {
 public:
  // The folder of a full path (a trailing "/" is optional); looked up in a
  // read transaction of its own.
  explicit CDBDirectory(const std::string& path);
  // A local directory ("/" at both ends) of the volume the values name; for
  // locations 1 to 3 `drive` is the volume's current root, for 4 its share.
  // Looked up through the caller's statement, inside its transaction.
  CDBDirectory(const std::string& directory, uint32_t directoryType, const std::string& drive,
               const std::string& volumeName, const std::string& fileSystemName, uint32_t serial, uint32_t location,
               client::Statement& st);

  JXDBResult GetLocation(uint32_t* location) override;
  JXDBResult GetVolumeSerial(uint32_t* serial) override;
  JXDBResult GetVolumeName(std::string& name) override;
  JXDBResult GetFilesystemName(std::string& name) override;
  JXDBResult GetDrive(std::string& root) override;
  JXDBResult GetNetworkName(std::string& name) override;
  JXDBResult GetVolumeID(int32_t* id) override;
  JXDBResult GetDirectory(std::string& directory) override;
  JXDBResult GetPath(std::string& path) override;
  JXDBResult GetDirectoryType(uint32_t* type) override;
  JXDBResult GetDirectoryFlags(uint32_t* flags) override;
  JXDBResult GetDirectoryID(int32_t* id) override;
  JXDBResult GetFolderCreationTime(int64_t* time) override;
  JXDBResult SetFolderCreationTime(int64_t time) override;
  JXDBResult SetDirectoryFlags(uint32_t mask) override;
  JXDBResult ClearDirectoryFlags(uint32_t mask) override;
  JXDBResult Commit() override;
  JXDBResult Delete() override;
  JXDBResult GetStatus() override { return m_status; }
  JXDBResult GetDirectoryID_insert(int32_t* id, client::Statement& st) override;

  // The insertion and update step the commit, the id look-up with insertion
  // and the write statement share; raises the layer's exceptions.
  void CommitWithStatement(client::Statement& st);

  bool InDatabase() const { return m_inDatabase; }
  uint32_t FlagsToSet() const { return m_setMask; }

 private:
  void Init(const std::string& directory, uint32_t directoryType, const std::string& drive,
            const std::string& volumeName, const std::string& fileSystemName, uint32_t serial, uint32_t location,
            client::Statement& st);
  bool LookUp(client::Statement& st);
  void ReadRow(client::Statement& st);
  void InheritFromParent(client::Statement& st);
  // The folder on disk, without its trailing "/".
  std::string FolderOnDisk() const;

  std::string m_directory;
  std::string m_drive;
  std::string m_volumeName;
  std::string m_fileSystemName;
  uint32_t m_directoryType = 0;
  uint32_t m_flags = 0;
  uint32_t m_setMask = 0;
  uint32_t m_clearMask = 0;
  uint32_t m_serial = 0;
  JXDBResult m_status = kJxdbOk;
  uint32_t m_location = 0;
  int32_t m_directoryId = -1;
  int32_t m_volumeId = -1;
  bool m_inDatabase = false;
  std::optional<int64_t> m_creationRead;
  std::optional<int64_t> m_creationToWrite;
  bool m_parentExcluded = false;
};

}  // namespace jxdba
