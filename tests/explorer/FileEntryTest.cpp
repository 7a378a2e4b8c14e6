// Explorer file entries: their texts per kind, the parent location, the
// children test and the same-path rule.
#include "explorer/config/ExplorerConfig.h"
#include "explorer/entries/ExplorerFileEntry.h"
#include "explorer/locations/DirectoryScanner.h"
#include "explorer/locations/FolderScanner.h"
#include "platform/win/Volumes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace {

// Gives the type column of folders a fixed caption, so a text taken from the configuration can be
// told from the one an entry without a configuration shows.
struct FoldersConfig : CJXExplorerConfig {
  std::string GetFolderTreeCaption() override { return "Folders"; }
};

// Callers pass a released pointer, so nothing in the test frees the result after this call. The
// configuration stays with the caller, which declares it before the entries so that it outlives
// them.
std::unique_ptr<CJXExplorerFileEntry> FromResult(Win32FileResult* result, CJXExplorerConfig* config) {
  auto entry = std::make_unique<CJXExplorerFileEntry>(config);
  SetFromResult(entry.get(), result, "fs::");
  return entry;
}

// Fills zeroed find data by hand, so no file has to exist and the time fields stay zero. The size
// is split into 32-bit halves: 1234567 gives a high part of 0, while 5000000000 would give high 1
// and low 705032704.
std::unique_ptr<Win32FileResult> Result(const std::string& folder, const char* name, uint32_t attributes,
                                        uint64_t size, int32_t kind) {
  WIN32_FIND_DATA data{};
  std::snprintf(data.cFileName, sizeof data.cFileName, "%s", name);
  data.dwFileAttributes = attributes;
  data.nFileSizeLow = static_cast<DWORD>(size);
  data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
  return std::make_unique<Win32FileResult>(folder, &data, kind);
}

TEST(ExplorerFileEntry, AFolderAndAFileShowTheirNamesAndTypes) {
  FoldersConfig config;
  auto folder = FromResult(Result("/d/", "Clips", FILE_ATTRIBUTE_DIRECTORY, 0, kThingFolder).release(), &config);
  EXPECT_EQ(kThingFolder, folder->GetKind());
  EXPECT_EQ("Clips", folder->GetDetailText(kDetailName));
  EXPECT_EQ("Folders", folder->GetDetailText(kDetailType));
  EXPECT_EQ("", folder->GetDetailText(kDetailSize));
  EXPECT_EQ("", folder->GetDetailText(kDetailDate));
  EXPECT_EQ("/d/Clips", folder->GetFullPath());
  // The folder was given as "/d/"; the parent comes back without the closing separator.
  EXPECT_EQ("/d", folder->GetParentFolder());
  EXPECT_EQ("fs::", folder->GetLocation());

  auto file = FromResult(Result("/d/Clips/", "Take 1.AVI", FILE_ATTRIBUTE_ARCHIVE, 1234567, kThingFile).release(),
                         &config);
  EXPECT_EQ(kThingFile, file->GetKind());
  EXPECT_EQ("Take 1", file->GetDetailText(kDetailName));
  EXPECT_EQ(".AVI", file->GetDetailText(kDetailType)) << "the case of the name";
  // The extension is lower-cased for comparing, while the type column above keeps the spelling of
  // the name.
  EXPECT_EQ(".avi", file->GetExtension());
  EXPECT_EQ("Take 1.AVI", file->GetDetailText(kDetailFileName));
  EXPECT_EQ("1,234,567", file->GetDetailText(kDetailSize));
  // Checks the shape of the date and not its value, because the find data carries no real time.
  EXPECT_TRUE(std::regex_match(file->GetDetailText(kDetailDate),
                               std::regex(R"(\d{2}\.\d{2}\.\d{4} - \d{2}:\d{2}:\d{2})")))
      << file->GetDetailText(kDetailDate);

  // Reuses the folder's find data in an entry built on a null configuration; the kind has to be
  // set by hand because no result supplies it.
  CJXExplorerFileEntry bare(nullptr);
  bare.SetFindData(folder->GetFindData());
  bare.SetKind(kThingFolder);
  EXPECT_EQ("", bare.GetDetailText(kDetailType)) << "no configuration, no caption";
  EXPECT_EQ("", bare.GetDetailText(99));
}

TEST(ExplorerFileEntry, SizesAreWholeNumbersWithThousandsSeparators) {
  // 999 and 1000 lie on both sides of the first separator. 5000000000 is above 4294967295, so it
  // would come out wrong if the size passed through 32 bits.
  const std::pair<uint64_t, const char*> cases[] = {
      {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {5000000000ull, "5,000,000,000"}};
  for (const auto& [size, text] : cases) EXPECT_EQ(text, FormatExplorerFileSize(size));
}

TEST(ExplorerFileEntry, TheParentLocationOfEachKindOfPath) {
  struct Case {
    std::string folder;
    const char* name;
    bool has;
    const char* parent;
  };
  // The parent is the folder text without its closing separator, a slash for disk paths and a
  // newline for "db::" paths: "db::\nKeywords\n" gives "db::\nKeywords". A lone "/" is kept, since
  // cutting it would leave nothing. The "\\" entry is the top and has no parent.
  const Case cases[] = {
      {"/video/", "Clips", true, "/video"},
      {"/", "video", true, "/"},
      {"", "media", true, "fs::\\"},
      {"db::\nKeywords\n", "Holiday", true, "db::\nKeywords"},
      {"db::\n", "Keywords", true, "db::"},
      {"\\", "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder + c.name);
    CJXExplorerFileEntry entry(nullptr);
    entry.SetFolderText(c.folder);
    WIN32_FIND_DATA data{};
    std::snprintf(data.cFileName, sizeof data.cFileName, "%s", c.name);
    entry.SetFindData(data);
    // A marker value: if the call returns false it must leave the output as it was, which the last
    // check of the loop compares.
    std::string out = "untouched";
    EXPECT_EQ(c.has, entry.GetParentLocation(&out));
    EXPECT_EQ(c.has ? c.parent : "untouched", out);
  }
}

TEST(ExplorerFileEntry, ChildrenAreLookedForOnlyWhenAskedAndNotOnAShare) {
  const fs::path dir = jxtest::ScratchDir("children");
  fs::create_directories(dir / "parent" / "sub");
  fs::create_directories(dir / "filesonly");
  jxtest::WriteFileText(dir / "filesonly" / "a.avi", "x");
  std::unique_ptr<CJXExplorerFileEntry> parent(CreateEntryForPath((dir / "parent").string()));
  ASSERT_EQ(kThingFolder, parent->GetKind());
  // Without permission to look, the answer is no even though "sub" exists; the next call reads the
  // disk and finds it.
  EXPECT_FALSE(parent->HasChildren(false)) << "a fresh entry without looking";
  EXPECT_TRUE(parent->HasChildren(true));
  EXPECT_EQ(0, parent->m_childrenMark) << "looking does not set the mark";
  std::unique_ptr<CJXExplorerFileEntry> files(CreateEntryForPath((dir / "filesonly").string()));
  EXPECT_FALSE(files->HasChildren(true)) << "files are no children of the tree";

  // The volume must be registered before the entries are made, because their kind and network
  // state are checked against it. The folder under it is really empty, so a yes from HasChildren
  // cannot come from reading the disk.
  const fs::path share = dir / "share";
  fs::create_directories(share / "empty");
  JxSimulatedVolume remote;
  remote.root = share.string();
  remote.driveType = DRIVE_REMOTE;
  remote.universalName = "//server/videos";
  JxAddSimulatedVolume(remote);
  std::unique_ptr<CJXExplorerFileEntry> onShare(CreateEntryForPath((share / "empty").string()));
  EXPECT_TRUE(onShare->IsOnNetworkDrive());
  EXPECT_TRUE(onShare->HasChildren(true)) << "a share's folder is not looked into";
  // Unlike the local folder above, whose mark stays 0 after looking, the assumed answer is
  // recorded in the mark.
  EXPECT_EQ(1, onShare->m_childrenMark);

  // The root of the simulated volume becomes a drive entry, where a path below it stayed a plain
  // folder on a network drive.
  std::unique_ptr<CJXExplorerFileEntry> drive(CreateEntryForPath(share.string()));
  EXPECT_EQ(kThingNetworkDrive, drive->GetKind());
  EXPECT_TRUE(drive->IsContainer());
  EXPECT_EQ(share.string() + "/ - //server/videos", drive->GetDriveLabelText());
  // Simulated volumes outlive the entries, so this one is taken out again before other tests run.
  JxRemoveSimulatedVolume(share.string());
}

TEST(ExplorerFileEntry, DriveLabelsPerKind) {
  const fs::path dir = jxtest::ScratchDir("labels");
  fs::create_directory(dir / "cd");
  // The drive type keeps its default, which the check below expects to turn out as a CD-ROM drive.
  // The label is set to show that a disc leaves it out of its text.
  JxSimulatedVolume cd;
  cd.root = (dir / "cd").string();
  cd.label = "HOLIDAY";
  JxAddSimulatedVolume(cd);
  std::unique_ptr<CJXExplorerFileEntry> disc(CreateEntryForPath((dir / "cd").string()));
  EXPECT_EQ(kThingCdromDrive, disc->GetKind());
  EXPECT_EQ((dir / "cd").string() + "/", disc->GetDriveLabelText()) << "a disc shows its path";
  JxRemoveSimulatedVolume((dir / "cd").string());

  std::unique_ptr<CJXExplorerFileEntry> root(CreateEntryForPath("/"));
  EXPECT_EQ(kThingFixedDrive, root->GetKind());
  // The root volume is the real one of the machine running the test, so the expected label is
  // asked for at run time and either form is accepted.
  char label[MAX_PATH] = {};
  GetVolumeInformationA("/", label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(label[0] ? std::string("/ - ") + label : std::string("/"), root->GetDriveLabelText());

  std::unique_ptr<CJXExplorerFileEntry> top(CreateEntryForPath("\\"));
  EXPECT_EQ(kThingRootEntry, top->GetKind());
  EXPECT_EQ("", top->GetDriveLabelText());
  // The top entry reports children without looking, where a fresh folder entry says no.
  EXPECT_TRUE(top->HasChildren(false));
}

TEST(ExplorerFileEntry, SamePathIsExactForFilesAndSeparatorBlindForFolders) {
  const fs::path dir = jxtest::ScratchDir("same");
  fs::create_directory(dir / "Video");
  jxtest::WriteFileText(dir / "a.avi", "x");
  std::unique_ptr<CJXExplorerFileEntry> folder(CreateEntryForPath((dir / "Video").string()));
  // A folder matches with and without the closing separator.
  EXPECT_TRUE(folder->IsSamePath((dir / "Video").string() + "/"));
  EXPECT_TRUE(folder->IsSamePath((dir / "Video").string()));
  std::unique_ptr<CJXExplorerFileEntry> file(CreateEntryForPath((dir / "a.avi").string()));
  EXPECT_TRUE(file->IsSamePath((dir / "a.avi").string()));
  EXPECT_FALSE(file->IsSamePath((dir / "A.avi").string())) << "case counts";
  // A path that does not exist still yields an entry, taken as a file of size 0, so a caller
  // cannot use the kind to learn whether the file is there.
  std::unique_ptr<CJXExplorerFileEntry> missing(CreateEntryForPath((dir / "x.avi").string()));
  EXPECT_EQ(kThingFile, missing->GetKind());
  EXPECT_EQ(0u, missing->GetFileSize());
}

}  // namespace
