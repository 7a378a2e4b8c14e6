// A database test with a simulated fixed volume in a folder of the test's
// home: files made on it are entered through the write statement.
#pragma once

#include "jxdba/DatabaseFixture.h"

#include <cstdint>
#include <string>

namespace jxtest {

class SimulatedDiskTest : public DatabaseTest {
 protected:
  // Logs in and mounts the folder `name` as the volume "Disk" with `serial`.
  void SetUpDisk(const char* name, uint32_t serial);
  void TearDown() override;
  // Makes the file (folders and all) below the volume's root and enters it.
  int32_t Enter(const std::string& relative);

  std::string m_disk;  // the volume's root, with a "/" at its end
};

}  // namespace jxtest
