// A media database filled with a small catalogue: four volumes (a fixed disk,
// a removable stick, a CD and a network share), their folders and files with
// tags, stream and picture information. Used by the read, event and view tests.
#pragma once

#include "jxdba/DatabaseFixture.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace jxtest {

struct CatalogueFile {
  std::string directory;  // "/music/" ...
  int volume = 0;         // 0 fixed, 1 removable, 2 CD, 3 network
  std::string name;
  std::optional<std::string> title, artist, album, genre;
  int64_t size = 0;
  int64_t mediaTime = 0;
  int32_t flags = 0;
};

// Runs `sql` on the connection of another thread, as a scanner or another
// window would, and ends that connection.
void OnAnotherConnection(const std::string& sql);

// The catalogue's files, in the order of their ids (1, 2, ...).
const std::vector<CatalogueFile>& CatalogueFiles();

class CatalogueTest : public DatabaseTest {
 protected:
  // Logs in and enters the catalogue.
  void SetUp() override;
  // Enters one more file (through the test's own connection) and answers its id.
  int64_t AddFile(const CatalogueFile& file);
  // The volume arguments of SP_GET_DIRID for volume kind i.
  static std::string VolumeArguments(int volume);
};

}  // namespace jxtest
