/*
 * Mounts a folder as a simulated fixed volume, enters real files on it and clears both away.
 * SetUpDisk has to run before Enter, which builds its paths on m_disk; an empty m_disk tells
 * TearDown that there is no disk to remove.
 */
#include "jxdba/write/DiskFixture.h"

#include "jxdba/connection/DBAccess.h"
#include "jxdba/directories/Directories.h"
#include "jxdba/volumes/VolumeManager.h"
#include "platform/win/Volumes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace jxtest {

using namespace jxdba;

void SimulatedDiskTest::SetUpDisk(const char* name, uint32_t serial) {
  ASSERT_EQ(LoginDatabaseWithTrace(0, nullptr, 1), kJxdbOk) << Access().LastError();
  m_disk = (HomeDir() / name).string() + "/";
  std::filesystem::create_directories(m_disk);
  JxSimulatedVolume v;
  // The volume is registered without the closing slash that m_disk keeps; TearDown cuts it the
  // same way, so both calls name the same root.
  v.root = m_disk.substr(0, m_disk.size() - 1);
  v.driveType = DRIVE_FIXED;
  v.serial = serial;
  v.label = "Disk";
  v.fileSystem = "EXT4";
  JxAddSimulatedVolume(v);
  InvalidateDatabaseDrive(nullptr);
}

void SimulatedDiskTest::TearDown() {
  if (!m_disk.empty()) {
    JxRemoveSimulatedVolume(m_disk.substr(0, m_disk.size() - 1));
    InvalidateDatabaseDrive(nullptr);
    std::filesystem::remove_all(m_disk);
  }
  DatabaseTest::TearDown();
}

int32_t SimulatedDiskTest::Enter(const std::string& relative) {
  std::filesystem::path path = m_disk + relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << "abc";
  int32_t id = GetFileID(path.string(), true);
  EXPECT_GT(id, 0) << relative;
  return id;
}

}  // namespace jxtest
