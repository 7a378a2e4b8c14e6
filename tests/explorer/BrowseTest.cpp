// A browse as the explorer's list makes one: from the drive list to a
// folder of a CD and back through the history, each level's scanner asked
// of the factory by its location.
#include "explorer/entries/ExplorerFileEntry.h"
#include "explorer/history/PathHistory.h"
#include "explorer/locations/ExplorerLocation.h"
#include "explorer/locations/ScannerFactory.h"
#include "platform/win/Volumes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The entries of a location as the list makes them: one per result.
std::vector<std::unique_ptr<CJXExplorerFileEntry>> Show(CJXExplorerScannerFactory& factory,
                                                        const std::string& location) {
  std::vector<std::unique_ptr<CJXExplorerFileEntry>> entries;
  // The scanner is borrowed: the factory keeps it and hands out the same pointer when the location
  // is asked for again, so nothing here may delete it.
  IScanner* scanner = factory.GetScanner(location);
  // A location without a scanner gives an empty list, so Find returns null and the test's
  // assertion reports it.
  if (!scanner) return entries;
  // GetFirstResult starts the listing over, so a cached scanner can be shown again and then
  // includes folders created since.
  for (IScannerResult* r = scanner->GetFirstResult(); r; r = scanner->GetNextResult()) {
    auto entry = std::make_unique<CJXExplorerFileEntry>(nullptr);
    SetFromResult(entry.get(), dynamic_cast<IFileResultBase*>(r), location.c_str());
    entries.push_back(std::move(entry));
  }
  return entries;
}

// Returns a borrowed pointer to the first entry whose displayed name matches exactly, or null. It
// is valid only as long as the vector, so callers that go on using the entry keep the list in a
// variable; the checks that pass a temporary list only compare the result with null.
CJXExplorerFileEntry* Find(const std::vector<std::unique_ptr<CJXExplorerFileEntry>>& entries,
                           const std::string& name) {
  for (const auto& e : entries)
    if (e->GetDetailText(kDetailName) == name) return e.get();
  return nullptr;
}

TEST(ExplorerBrowse, FromTheDrivesToAFolderOfACdAndBackThroughTheHistory) {
  const fs::path cd = jxtest::ScratchDir("cdrom");
  fs::create_directories(cd / "Holiday");
  jxtest::WriteFileText(cd / "Holiday" / "beach.mpg", std::string(2048, 'm'));
  // No drive type is set, so the IsCDROMDrive check below rests on the default of
  // JxSimulatedVolume.
  JxSimulatedVolume volume;
  volume.root = cd.string();
  volume.label = "SUMMER";
  JxAddSimulatedVolume(volume);

  CJXExplorerScannerFactory factory(nullptr);
  CJXExplorerPathHistory history(nullptr);
  ASSERT_TRUE(history.Add("fs::", &factory));
  auto drives = Show(factory, "fs::");
  CJXExplorerFileEntry* disc = Find(drives, cd.string());
  ASSERT_NE(nullptr, disc) << "the CD is in the drive list";
  EXPECT_TRUE(disc->IsCDROMDrive());

  // The normalized text serves as history entry and as factory key, and later comparisons expect
  // exactly this string back.
  const std::string discLocation = NormalizeLocation("fs::" + disc->GetFullPath());
  ASSERT_TRUE(history.Add(discLocation, &factory));
  auto onDisc = Show(factory, discLocation);
  CJXExplorerFileEntry* holiday = Find(onDisc, "Holiday");
  ASSERT_NE(nullptr, holiday);
  ASSERT_TRUE(holiday->IsDirectory());

  const std::string holidayLocation = NormalizeLocation("fs::" + holiday->GetFullPath());
  ASSERT_TRUE(history.Add(holidayLocation, &factory));
  auto inHoliday = Show(factory, holidayLocation);
  ASSERT_EQ(1u, inHoliday.size());
  // The name column drops the extension and the size column groups thousands: beach.mpg with 2048
  // bytes shows as "beach" and "2,048".
  EXPECT_EQ("beach", inHoliday[0]->GetDetailText(kDetailName));
  EXPECT_EQ("2,048", inHoliday[0]->GetDetailText(kDetailSize));
  EXPECT_EQ(holidayLocation, inHoliday[0]->GetLocation());
  // The parent comes back as a plain path, without the "fs::" prefix or a final separator.
  std::string up;
  ASSERT_TRUE(inHoliday[0]->GetParentLocation(&up));
  EXPECT_EQ((cd / "Holiday").string(), up);

  // Back: the disc again, from the same cached scanner, listing afresh.
  IScanner* discScanner = factory.GetScanner(discLocation);
  ASSERT_TRUE(history.Go(false));
  EXPECT_EQ(discLocation, history.GetCurrentEntry()->GetLocation());
  EXPECT_EQ(discScanner, factory.GetScanner(history.GetCurrentEntry()->GetLocation()));
  fs::create_directory(cd / "Later");
  EXPECT_NE(nullptr, Find(Show(factory, discLocation), "Later")) << "a cached scanner sees the change";
  ASSERT_TRUE(history.Go(false));
  EXPECT_EQ("fs::", history.GetCurrentEntry()->GetLocation());
  EXPECT_NE(nullptr, Find(Show(factory, "fs::"), cd.string()));
  // The drive list was added first, so there is nothing further back and the step is refused.
  EXPECT_FALSE(history.Go(false));
  // Index 0 is the newest entry: after three adds it is the Holiday folder, not the drive list.
  ASSERT_TRUE(history.GoTo(0));
  EXPECT_EQ(holidayLocation, history.GetCurrentEntry()->GetLocation());
  JxRemoveSimulatedVolume(cd.string());
}

}  // namespace
