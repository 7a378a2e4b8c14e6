// Volumes and drives. The database keeps a file's place as a volume (kind,
// serial, name, file system, and for a network volume its share) and a folder
// on it, so that entries survive a volume mounted elsewhere. A "drive" here is
// the root of a mounted volume (its mount point, or a simulated volume's
// folder, ending with "/"); the manager remembers what it read of each root
// until it is told that a drive changed.
#pragma once

#include "jxdba/connection/Results.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace jxdba {

// Location kinds, as C_Location stores them.
enum : uint8_t {
  jxdbvlUnknown = 0,
  jxdbvlLocalFixedHD = 1,
  jxdbvlLocalRemoveable = 2,
  jxdbvlLocalCDROM = 3,
  jxdbvlNetworkDrive = 4,
};

class CDrive {
 public:
  explicit CDrive(std::string root) : rootPath(std::move(root)) {}
  virtual ~CDrive() = default;
  // Reads the drive unless it was read.
  void Query();

  bool read = false;
  std::string rootPath;
  std::string volumeName;
  uint32_t volumeSerial = 0;
  uint32_t maximumComponentLength = 0;
  uint32_t fileSystemFlags = 0;
  std::string fileSystemName;
  bool volumeInfoValid = false;
  uint32_t driveType = 0;
  uint8_t location = jxdbvlUnknown;
  std::string networkName;
};

class CVolumeManager {
 public:
  static CVolumeManager& Instance();
  CVolumeManager() = default;
  virtual ~CVolumeManager() = default;
  CVolumeManager(const CVolumeManager&) = delete;
  CVolumeManager& operator=(const CVolumeManager&) = delete;

  // 1 when the path's drive was read and has valid information; texts are cut
  // to their buffers and always ended by a zero; null outputs are skipped.
  int GetVolumeInfo(const char* path, char* volumeName, size_t volumeNameSize, uint32_t* serial,
                    uint32_t* maximumComponentLength, uint32_t* fileSystemFlags, char* fileSystemName,
                    size_t fileSystemNameSize);
  int GetLocation(const char* path);
  int GetNetworkName(const char* path, char* buffer, size_t size);
  JXDBResult GetDriveBySerial(uint32_t serial, int location, std::string& rootPath);
  JXDBResult GetDriveByNetworkName(const std::string& networkName, std::string& rootPath);
  JXDBResult InvalidateDrive(const char* path);
  // The root of the path's drive; empty when the path has none.
  std::string GetDriveRoot(const char* path);
  const CDrive* GetVolumeBySerial(uint32_t serial, int location);

 private:
  CDrive* DriveOfPath(const char* path);
  CDrive* DriveOfRoot(const std::string& root);
  void ReadAllDrives();
  void InsertDriveIntoMaps(CDrive* drive);
  const CDrive* FindBySerial(uint32_t serial, int location);

  std::mutex m_lock;
  std::vector<std::unique_ptr<CDrive>> m_drives;  // in the order first seen
  bool m_allRead = false;
  std::map<uint32_t, CDrive*> m_fixed;
  std::map<uint32_t, CDrive*> m_removable;
  std::multimap<uint32_t, CDrive*> m_optical;
  std::map<std::string, CDrive*> m_network;
};

// What the explorer calls when the system reports a device change.
JXDBResult InvalidateDatabaseDrive(const char* path);

}  // namespace jxdba
