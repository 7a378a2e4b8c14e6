/*
 * Answers which mounted volume a path lies on, and where a known volume is mounted now. A path is
 * cut to its root, the root gets one CDrive, and ReadAllDrives fills the unread drives and enters
 * them in maps by serial or network name, which serve the reverse lookups. InvalidateDrive takes a
 * drive out of the maps and marks it unread, so the next lookup reads it again. One mutex guards
 * the drives and maps: the public lookups take it, and the private helpers expect it to be held
 * already.
 */
#include "jxdba/volumes/VolumeManager.h"

#include "jxdba/connection/Trace.h"
#include "platform/win/Volumes.h"

#include <cstring>

namespace jxdba {

namespace {

uint8_t LocationOfDriveType(uint32_t type) {
  switch (type) {
    case DRIVE_FIXED: return jxdbvlLocalFixedHD;
    case DRIVE_REMOVABLE: return jxdbvlLocalRemoveable;
    case DRIVE_CDROM: return jxdbvlLocalCDROM;
    case DRIVE_REMOTE: return jxdbvlNetworkDrive;
    default: return jxdbvlUnknown;
  }
}

// Cuts by bytes and leaves room for the zero: "Music" into a buffer of 4 becomes "Mus". A null
// buffer or a size of 0 is left alone, which also keeps size - 1 from wrapping round.
void CopyCut(const std::string& text, char* buffer, size_t size) {
  if (!buffer || size == 0) return;
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
}

}  // namespace

// Fills the drive in place, so pointers to it held in the maps stay good. When the volume
// information can't be had, the earlier name and serial remain in the fields; volumeInfoValid
// tells whether they count.
void CDrive::Query() {
  if (read) return;
  char name[257] = {};
  char fileSystem[257] = {};
  DWORD serial = 0, maxLength = 0, flags = 0;
  volumeInfoValid = GetVolumeInformation(rootPath.c_str(), name, sizeof name, &serial, &maxLength, &flags, fileSystem,
                                         sizeof fileSystem) != FALSE;
  if (volumeInfoValid) {
    volumeName = name;
    volumeSerial = serial;
    maximumComponentLength = maxLength;
    fileSystemFlags = flags;
    fileSystemName = fileSystem;
  }
  driveType = GetDriveType(rootPath.c_str());
  location = LocationOfDriveType(driveType);
  read = true;
  if (location == jxdbvlNetworkDrive) {
    std::string universal;
    if (JxGetUniversalName(rootPath.c_str(), &universal)) {
      networkName = universal;
    } else {
      // Without its network name the drive can't be keyed in m_network, so it counts as unread and
      // InsertDriveIntoMaps passes it over. It is tried again only once m_allRead has been
      // dropped, by a new root or by InvalidateDrive.
      read = false;
      Trace(kTraceNotable, "WNetGetUniversalName failed! Returned: " + std::to_string(GetLastError()));
    }
  }
}

CVolumeManager& CVolumeManager::Instance() {
  static CVolumeManager* manager = new CVolumeManager();  // asked by every database thread until the end
  return *manager;
}

// Touches no member, so it needs no lock and can be called from outside as well as under m_lock.
// Only absolute paths have a root; null, empty and relative ones give an empty string.
std::string CVolumeManager::GetDriveRoot(const char* path) {
  if (!path || path[0] != '/') return std::string();
  char root[4096] = {};
  if (!GetVolumePathName(path, root, sizeof root)) return std::string();
  return root;
}

CDrive* CVolumeManager::DriveOfRoot(const std::string& root) {
  for (auto& drive : m_drives) {
    if (drive->rootPath == root) return drive.get();
  }
  // Drives are added but never removed, and each lives in its own allocation, so the raw pointers
  // in the maps survive the vector's growth. A new root drops m_allRead, or ReadAllDrives would
  // return before reading it.
  m_drives.push_back(std::make_unique<CDrive>(root));
  m_allRead = false;
  return m_drives.back().get();
}

// The root is entered before ReadAllDrives runs, so a mount point that the system does not list as
// a drive is read too. The result may still be unread or without valid information; callers test
// both.
CDrive* CVolumeManager::DriveOfPath(const char* path) {
  std::string root = GetDriveRoot(path);
  if (root.empty()) return nullptr;
  CDrive* drive = DriveOfRoot(root);
  ReadAllDrives();
  return drive;
}

void CVolumeManager::ReadAllDrives() {
  if (m_allRead) return;
  // The roots the system offers as drives join those already known.
  DWORD needed = GetLogicalDriveStrings(0, nullptr);
  // The list is a run of zero-ended strings closed by an empty one. The zero-filled buffer with
  // one spare byte makes sure the loop below meets that end.
  std::vector<char> list(needed + 1, 0);
  if (GetLogicalDriveStrings(static_cast<DWORD>(list.size()), list.data()) > 0) {
    for (const char* at = list.data(); *at; at += std::strlen(at) + 1) DriveOfRoot(at);
  }
  // Only unread drives are queried and entered, so a drive already in m_optical does not get a
  // second entry there.
  for (auto& drive : m_drives) {
    if (drive->read) continue;
    drive->Query();
    InsertDriveIntoMaps(drive.get());
  }
  m_allRead = true;
}

// For fixed, removable and network drives emplace keeps the first entry of a key, so the drive
// seen earlier wins. Optical drives use a multimap because two of them can report the same serial.
void CVolumeManager::InsertDriveIntoMaps(CDrive* drive) {
  if (!drive->read || !drive->volumeInfoValid) return;
  switch (drive->location) {
    case jxdbvlLocalFixedHD: m_fixed.emplace(drive->volumeSerial, drive); break;
    case jxdbvlLocalRemoveable: m_removable.emplace(drive->volumeSerial, drive); break;
    case jxdbvlLocalCDROM: m_optical.emplace(drive->volumeSerial, drive); break;
    case jxdbvlNetworkDrive: m_network.emplace(drive->networkName, drive); break;
    default:
      Trace(kTraceNotable, "CVolumeManager::InsertDriveIntoMaps wrong Location: " + std::to_string(drive->location));
  }
}

int CVolumeManager::GetVolumeInfo(const char* path, char* volumeName, size_t volumeNameSize, uint32_t* serial,
                                  uint32_t* maximumComponentLength, uint32_t* fileSystemFlags, char* fileSystemName,
                                  size_t fileSystemNameSize) {
  std::lock_guard<std::mutex> hold(m_lock);
  CDrive* drive = DriveOfPath(path);
  if (!drive || !drive->read || !drive->volumeInfoValid) return 0;
  CopyCut(drive->volumeName, volumeName, volumeNameSize);
  if (serial) *serial = drive->volumeSerial;
  if (maximumComponentLength) *maximumComponentLength = drive->maximumComponentLength;
  if (fileSystemFlags) *fileSystemFlags = drive->fileSystemFlags;
  CopyCut(drive->fileSystemName, fileSystemName, fileSystemNameSize);
  return 1;
}

int CVolumeManager::GetLocation(const char* path) {
  std::lock_guard<std::mutex> hold(m_lock);
  CDrive* drive = DriveOfPath(path);
  return drive && drive->read ? drive->location : jxdbvlUnknown;
}

int CVolumeManager::GetNetworkName(const char* path, char* buffer, size_t size) {
  std::lock_guard<std::mutex> hold(m_lock);
  CDrive* drive = DriveOfPath(path);
  if (!drive || !drive->read || drive->location != jxdbvlNetworkDrive) return 0;
  CopyCut(drive->networkName, buffer, size);
  return 1;
}

// Expects m_lock to be held. Network drives have no serial map, so jxdbvlNetworkDrive ends in the
// default branch; they are found through GetDriveByNetworkName.
const CDrive* CVolumeManager::FindBySerial(uint32_t serial, int location) {
  ReadAllDrives();
  switch (location) {
    case jxdbvlLocalFixedHD: {
      auto found = m_fixed.find(serial);
      return found == m_fixed.end() ? nullptr : found->second;
    }
    case jxdbvlLocalRemoveable: {
      auto found = m_removable.find(serial);
      return found == m_removable.end() ? nullptr : found->second;
    }
    case jxdbvlLocalCDROM: {
      auto found = m_optical.find(serial);  // the first entered of equal serials
      return found == m_optical.end() ? nullptr : found->second;
    }
    default:
      Trace(kTraceNotable,
            "CVolumeManager::GetVolumeBySerial! called with wrong location: " + std::to_string(location));
      return nullptr;
  }
}

const CDrive* CVolumeManager::GetVolumeBySerial(uint32_t serial, int location) {
  std::lock_guard<std::mutex> hold(m_lock);
  return FindBySerial(serial, location);
}

JXDBResult CVolumeManager::GetDriveBySerial(uint32_t serial, int location, std::string& rootPath) {
  std::lock_guard<std::mutex> hold(m_lock);
  const CDrive* drive = FindBySerial(serial, location);
  if (!drive) return kJxdbNoDrive;
  rootPath = drive->rootPath;
  return kJxdbOk;
}

JXDBResult CVolumeManager::GetDriveByNetworkName(const std::string& networkName, std::string& rootPath) {
  std::lock_guard<std::mutex> hold(m_lock);
  ReadAllDrives();
  auto found = m_network.find(networkName);
  if (found == m_network.end()) return kJxdbNoDrive;
  rootPath = found->second->rootPath;
  return kJxdbOk;
}

JXDBResult CVolumeManager::InvalidateDrive(const char* path) {
  std::lock_guard<std::mutex> hold(m_lock);
  std::string root = GetDriveRoot(path);
  // A root that is no longer one (its volume went) is still the drive meant.
  CDrive* drive = nullptr;
  // The closing slash lets a mount point match its own root: "/media/disc" becomes "/media/disc/".
  // Of several matching roots the longest is taken, so "/media/disc/a" picks "/media/disc/" rather
  // than "/".
  const std::string asked = path ? std::string(path) + (path[0] && path[std::strlen(path) - 1] != '/' ? "/" : "") : "";
  for (auto& known : m_drives) {
    const std::string& r = known->rootPath;
    if (!root.empty() && asked.compare(0, r.size(), r) == 0 && (!drive || r.size() > drive->rootPath.size())) {
      drive = known.get();
    }
  }
  if (root.empty()) {
    Trace(kTraceNotable, std::string("CVolumeManager::InvalidateDrive! could not get drive nr for ") + (path ? path : ""));
    // With no root to go by, everything is forgotten. The CDrive objects stay and are only marked
    // unread.
    m_fixed.clear();
    m_removable.clear();
    m_optical.clear();
    m_network.clear();
    for (auto& known : m_drives) known->read = false;
    m_allRead = false;
    return kJxdbOk;
  }
  if (drive && drive->read) {
    // The entries must go while location and volumeSerial still hold the values they were filed
    // under; the next Query overwrites both. Comparing the pointer spares an entry of the same
    // serial that belongs to another drive.
    auto forget = [drive](auto& map) {
      for (auto it = map.begin(); it != map.end();) it = it->second == drive ? map.erase(it) : std::next(it);
    };
    if (drive->location == jxdbvlLocalFixedHD) forget(m_fixed);
    if (drive->location == jxdbvlLocalRemoveable) forget(m_removable);
    if (drive->location == jxdbvlLocalCDROM) {
      // Every entry of the serial goes; the other drives that hold the disc
      // are read again, so that the next lookup finds one of them.
      auto range = m_optical.equal_range(drive->volumeSerial);
      for (auto it = range.first; it != range.second; ++it) it->second->read = false;
      m_optical.erase(drive->volumeSerial);
    }
    drive->read = false;
  }
  // Dropped even when no known drive matched, so that the next lookup asks the system for its
  // roots again and finds newly mounted ones.
  m_allRead = false;
  return kJxdbOk;
}

JXDBResult InvalidateDatabaseDrive(const char* path) { return CVolumeManager::Instance().InvalidateDrive(path); }

}  // namespace jxdba
