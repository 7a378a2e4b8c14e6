// Volumes and drives: a folder on the machine's disk and simulated CD,
// removable and network volumes, and an entry found again after its volume
// was mounted elsewhere.
#include "jxdba/read/CatalogueFixture.h"
#include "jxdba/read/Conditions.h"
#include "jxdba/read/DataSet.h"
#include "jxdba/read/Read.h"
#include "jxdba/volumes/VolumeManager.h"
#include "platform/win/Volumes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace jxtest {
namespace {

using namespace jxdba;

// Simulated volumes below the test's home, gone with the test.
class SimulatedVolumes {
 public:
  // Removes what a test left registered, also when a fatal check ended it early, and then drops
  // the remembered drives so that later tests do not find these volumes.
  ~SimulatedVolumes() {
    for (const std::string& root : m_roots) JxRemoveSimulatedVolume(root);
    InvalidateDatabaseDrive(nullptr);
  }
  // Makes a real directory and registers it as the root of a volume. The root comes back without a
  // closing slash, while the lookups by serial or network name answer with one. Neither Add nor
  // Remove invalidates remembered drives; the tests do that where it matters.
  std::string Add(const std::string& name, UINT type, DWORD serial, const std::string& label,
                  const std::string& share = std::string()) {
    std::string root = (HomeDir() / name).string();
    // Makes the parents as well, which "media/stick" needs.
    std::filesystem::create_directories(root);
    JxSimulatedVolume v;
    v.root = root;
    v.driveType = type;
    v.serial = serial;
    v.label = label;
    v.fileSystem = type == DRIVE_CDROM ? "ISO9660" : type == DRIVE_REMOTE ? "CIFS" : "VFAT";
    v.universalName = share;
    JxAddSimulatedVolume(v);
    m_roots.push_back(root);
    return root;
  }
  void Remove(const std::string& root) {
    JxRemoveSimulatedVolume(root);
    // The root must be one that Add returned and that is still registered, since erase needs an
    // existing element.
    m_roots.erase(std::find(m_roots.begin(), m_roots.end(), root));
  }

 private:
  std::vector<std::string> m_roots;
};

TEST(VolumeManager, AFolderOfTheDiskAndSimulatedVolumesHaveTheirKinds) {
  CVolumeManager& volumes = CVolumeManager::Instance();
  InvalidateDatabaseDrive(nullptr);
  const std::string folder = (HomeDir() / "plain").string();
  std::filesystem::create_directories(folder);
  DWORD serial = 0;
  char label[64] = {};
  ASSERT_TRUE(GetVolumeInformation(folder.c_str(), label, sizeof label, &serial, nullptr, nullptr, nullptr, 0));
  // The test's home may lie on something other than a fixed disk, so the expected kind is worked
  // out from what the platform reports.
  const int expected = GetDriveType(folder.c_str()) == DRIVE_FIXED ? jxdbvlLocalFixedHD : jxdbvlUnknown;
  EXPECT_EQ(volumes.GetLocation((folder + "/a.mp3").c_str()), expected);
  uint32_t read = 0;
  char name[8] = {};
  // Eight bytes leave room for seven characters of the label.
  ASSERT_EQ(volumes.GetVolumeInfo(folder.c_str(), name, sizeof name, &read, nullptr, nullptr, nullptr, 0), 1);
  EXPECT_EQ(read, serial);
  EXPECT_EQ(std::string(name), std::string(label).substr(0, 7));  // cut to the buffer, ended by a zero
  // A relative path names no volume.
  EXPECT_EQ(volumes.GetLocation("relative/path"), jxdbvlUnknown);

  SimulatedVolumes simulated;
  // The two discs share serial and label, so only their roots tell them apart. The share has
  // serial 0 and is looked up by its network name instead.
  const std::string cd = simulated.Add("cd", DRIVE_CDROM, 0xC0FFEE, "HOLIDAY");
  const std::string cd2 = simulated.Add("cd2", DRIVE_CDROM, 0xC0FFEE, "HOLIDAY");
  const std::string stick = simulated.Add("stick", DRIVE_REMOVABLE, 0x5717C4, "STICK");
  const std::string share = simulated.Add("share", DRIVE_REMOTE, 0, "", "//host/videos");
  // The lookups above ran before these volumes were added, so what they remembered has to go
  // first.
  InvalidateDatabaseDrive(nullptr);
  // The file is never created: the location follows from the volume its path lies on.
  EXPECT_EQ(volumes.GetLocation((cd + "/clip.vob").c_str()), jxdbvlLocalCDROM);
  EXPECT_EQ(volumes.GetLocation((stick + "/x/y.avi").c_str()), jxdbvlLocalRemoveable);
  EXPECT_EQ(volumes.GetLocation((share + "/a.avi").c_str()), jxdbvlNetworkDrive);
  char network[64] = {};
  ASSERT_EQ(volumes.GetNetworkName((share + "/a.avi").c_str(), network, sizeof network), 1);
  EXPECT_STREQ(network, "//host/videos");
  // A volume without a share answers 0 instead of a name.
  EXPECT_EQ(volumes.GetNetworkName((stick + "/a.avi").c_str(), network, sizeof network), 0);
  std::string root;
  // Two discs with the same serial: the first one entered.
  ASSERT_EQ(volumes.GetDriveBySerial(0xC0FFEE, jxdbvlLocalCDROM, root), kJxdbOk);
  EXPECT_EQ(root, cd + "/");
  ASSERT_EQ(volumes.GetDriveBySerial(0x5717C4, jxdbvlLocalRemoveable, root), kJxdbOk);
  EXPECT_EQ(root, stick + "/");
  // Serial and kind must both match: the stick's serial finds nothing among the CD drives.
  EXPECT_EQ(volumes.GetDriveBySerial(0x5717C4, jxdbvlLocalCDROM, root), kJxdbNoDrive);
  ASSERT_EQ(volumes.GetDriveByNetworkName("//host/videos", root), kJxdbOk);
  EXPECT_EQ(root, share + "/");
  // The serial is known, but only on CD drives, and the unknown kind does not stand for any kind.
  EXPECT_EQ(volumes.GetVolumeBySerial(0xC0FFEE, jxdbvlNetworkDrive), nullptr);
  EXPECT_EQ(volumes.GetVolumeBySerial(0xC0FFEE, jxdbvlUnknown), nullptr);
  // The disc leaves its first drive: after the invalidation the other one holds it.
  simulated.Remove(cd);
  // Dropping this one drive is enough for the next lookup to reach the second disc.
  EXPECT_EQ(volumes.InvalidateDrive((cd + "/").c_str()), kJxdbOk);
  ASSERT_EQ(volumes.GetDriveBySerial(0xC0FFEE, jxdbvlLocalCDROM, root), kJxdbOk);
  EXPECT_EQ(root, cd2 + "/");
}

using VolumeEntryTest = CatalogueTest;

TEST_P(VolumeEntryTest, AnEntryIsFoundAgainAfterItsVolumeMoved) {
  // Declared first and so destroyed last: it clears away the third volume, which the test does not
  // remove itself.
  SimulatedVolumes simulated;
  const std::string first = simulated.Add("media/stick", DRIVE_REMOVABLE, 77, "Stick");
  InvalidateDatabaseDrive(nullptr);
  // The catalogue's movie lies in "/films/" of the stick with serial 77.
  IJXDBCondition* movie = nullptr;
  ASSERT_EQ(CreateColumnCondition(&movie, COL_FileID, int32_t{3}, 0), kJxdbOk);
  IJXDBRead* read = nullptr;
  ASSERT_EQ(CreateRead(movie, &read), kJxdbOk);
  movie->Release();
  // The path is put together from the volume found by its serial, the directory and the file name,
  // so all of these columns are read.
  ASSERT_EQ(read->AddColumnOfInterest(COL_FileID | COL_Filename | COL_Directory | COL_Location | COL_VolumeSerial, 0),
            kJxdbOk);
  IJXDBDataSet* row = nullptr;
  ASSERT_EQ(read->ExecuteAndFetch(&row, 0), kJxdbOk);
  std::string path;
  ASSERT_EQ(row->GetPath(path), kJxdbOk);
  EXPECT_EQ(path, first + "/films/movie.avi");
  simulated.Remove(first);
  const std::string second = simulated.Add("elsewhere", DRIVE_REMOVABLE, 77, "Stick");
  InvalidateDatabaseDrive(nullptr);
  // The same row answers without a new read: the entry holds the serial and not the mount point,
  // and the drive is looked up again at each call.
  ASSERT_EQ(row->GetPath(path), kJxdbOk);
  EXPECT_EQ(path, second + "/films/movie.avi");
  simulated.Remove(second);
  InvalidateDatabaseDrive(nullptr);
  // With no volume of serial 77 left, there is no drive to name.
  EXPECT_EQ(row->GetDrive(path), kJxdbNoDrive);
  // Both pointers are used again for the second lookup, so their objects are released first.
  row->Release();
  read->Release();
  // A lookup of the file on its volume as the write side writes it.
  const std::string third = simulated.Add("again", DRIVE_REMOVABLE, 77, "Stick");
  // Goes the other way, from a full path to the entry. The stick is mounted at a third place, and
  // the movie with id 3 must still be the one found.
  CLocalFileCnd* local = new CLocalFileCnd(third + "/films/movie.avi");
  // The test holds its own reference while CreateRead takes the condition over, and drops it
  // afterwards.
  local->AddRef();
  ASSERT_EQ(CreateRead(local, &read), kJxdbOk);
  local->Release();
  ASSERT_EQ(read->AddColumnOfInterest(COL_FileID, 0), kJxdbOk);
  ASSERT_EQ(read->ExecuteAndFetch(&row, 0), kJxdbOk) << static_cast<CRead*>(read)->LastText();
  int32_t id = 0;
  ASSERT_EQ(row->GetFileID(id), kJxdbOk);
  EXPECT_EQ(id, 3);
  row->Release();
  read->Release();
}

INSTANTIATE_TEST_SUITE_P(Modes, VolumeEntryTest, ::testing::Values(DbMode::Embedded, DbMode::Server), ModeName);

}  // namespace
}  // namespace jxtest
