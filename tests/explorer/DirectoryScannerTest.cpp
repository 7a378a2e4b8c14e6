// The file system's scanner over folders the test makes, and the drive list
// over simulated volumes.
#include "explorer/locations/DirectoryScanner.h"
#include "platform/win/Volumes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Plain copies of what a result reports, so that the listing can be checked after the results are
// deleted.
struct Listed {
  std::string name;
  int32_t kind;
  uint64_t size;
  std::string fullPath;
};

// Runs a scanner from its first result to the end and keeps the scanner's order, which the sorting
// test relies on.
std::vector<Listed> ListAll(IScanner* scanner) {
  std::vector<Listed> out;
  for (IScannerResult* r = scanner->GetFirstResult(); r; r = scanner->GetNextResult()) {
    // Each result belongs to the caller; it is deleted at the end of the pass, after its values
    // have been copied.
    std::unique_ptr<IScannerResult> held(r);
    auto* file = dynamic_cast<IFileResultBase*>(r);
    auto* win = dynamic_cast<Win32FileResult*>(r);
    // A kind of -1 marks a result that is not a Win32FileResult. Size and path start empty in case
    // the getters write nothing.
    Listed l{r->GetName(), win ? win->Kind() : -1, 0, ""};
    file->GetFileSize(&l.size);
    file->GetFullPath(&l.fullPath);
    out.push_back(l);
  }
  return out;
}

std::string Lower(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 127 have where char is signed.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Builds a folder of six entries: three files, two folders and a link to one of those folders.
// "Folder" itself holds two entries, inner.jpg and a link back to the top. Tests count on these
// numbers, so an added entry can change their expectations.
class DirectoryScannerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = jxtest::ScratchDir("scan");
    jxtest::WriteFileText(dir_ / "Clip.avi", std::string(1234, 'x'));
    jxtest::WriteFileText(dir_ / ".hidden", "h");
    jxtest::WriteFileText(dir_ / "readonly.wav", "rw");
    // The permission is narrowed only after the content is written, since the file can then no
    // longer be opened for writing by an ordinary user.
    fs::permissions(dir_ / "readonly.wav", fs::perms::owner_read);
    fs::create_directory(dir_ / "Folder");
    jxtest::WriteFileText(dir_ / "Folder" / "inner.jpg", "j");
    fs::create_directory(dir_ / "empty");
    fs::create_directory_symlink(dir_ / "Folder", dir_ / "link");
    fs::create_directory_symlink(dir_, dir_ / "Folder" / "loop");  // back up: a loop
  }
  fs::path dir_;
};

TEST_F(DirectoryScannerTest, AFolderListsWhatTheFileSystemHasWithKindsAndSizes) {
  Win32DirectoryScanner scanner(dir_.string());  // no final separator: appended
  EXPECT_EQ(dir_.string() + "/", scanner.GetFolder());
  std::map<std::string, Listed> got;
  // emplace reports false for a name already present, so a repeated entry fails here instead of
  // vanishing in the map.
  for (const Listed& l : ListAll(&scanner)) EXPECT_TRUE(got.emplace(l.name, l).second) << "each once: " << l.name;
  std::map<std::string, fs::directory_entry> want;
  // The expected entries come from the standard library, whose iterator skips "." and "..". The
  // equal counts below therefore also show that the scanner leaves them out.
  for (const fs::directory_entry& e : fs::directory_iterator(dir_)) want.emplace(e.path().filename().string(), e);
  ASSERT_EQ(want.size(), got.size());
  for (const auto& [name, entry] : want) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(got.count(name));
    const Listed& l = got[name];
    // is_directory follows links, so "link" is expected to be listed as a folder.
    EXPECT_EQ(entry.is_directory() ? kThingFolder : kThingFile, l.kind);
    EXPECT_EQ(entry.path().string(), l.fullPath);
    if (!entry.is_directory()) {
      EXPECT_EQ(entry.file_size(), l.size);
    }
  }
}

TEST_F(DirectoryScannerTest, ResultsOpenFoldersAndTheParentIsTheFolderAbove) {
  Win32DirectoryScanner scanner(dir_.string() + "/");
  for (IScannerResult* r = scanner.GetFirstResult(); r; r = scanner.GetNextResult()) {
    std::unique_ptr<IScannerResult> held(r);
    // CreateScanner gives the caller a scanner of its own for a folder, and null for a file.
    std::unique_ptr<IScanner> opened(r->CreateScanner());
    const std::string name = r->GetName();
    if (name == "Clip.avi" || name == "readonly.wav" || name == ".hidden") {
      EXPECT_EQ(nullptr, opened) << name;
    } else if (name == "link") {
      ASSERT_NE(nullptr, opened);
      std::vector<Listed> inside = ListAll(opened.get());
      // The two are inner.jpg and loop, the contents of the folder the link points to.
      ASSERT_EQ(2u, inside.size()) << "the link shows its folder";
    } else if (name == "empty") {
      ASSERT_NE(nullptr, opened);
      EXPECT_EQ(nullptr, opened->GetFirstResult()) << "only \".\" and \"..\"";
    }
  }
  Win32DirectoryScanner inner((dir_ / "Folder").string());
  std::unique_ptr<IScanner> parent(inner.CreateParentScanner());
  ASSERT_NE(nullptr, parent);
  EXPECT_EQ(dir_.string() + "/", dynamic_cast<Win32DirectoryScanner*>(parent.get())->GetFolder());
  Win32DirectoryScanner root("/");
  EXPECT_EQ(nullptr, root.CreateParentScanner()) << "a drive's root has no parent";
  Win32DirectoryScanner drives("\\");
  EXPECT_EQ(nullptr, drives.CreateParentScanner());
}

TEST_F(DirectoryScannerTest, ALinkLoopIsOneFolderLevelAtATime) {
  // Down the loop three times: each level lists the same entries, and
  // nothing below a level is read until it is opened.
  std::unique_ptr<IScanner> level(new Win32DirectoryScanner(dir_.string()));
  // One pass goes from the top folder into "Folder" and through "loop" to the top folder again, so
  // each pass must find the same two names.
  for (int depth = 0; depth < 3; ++depth) {
    std::unique_ptr<IScanner> next;
    for (IScannerResult* r = level->GetFirstResult(); r; r = level->GetNextResult()) {
      std::unique_ptr<IScannerResult> held(r);
      if (std::string(r->GetName()) == "Folder") {
        std::unique_ptr<IScanner> folder(r->CreateScanner());
        for (IScannerResult* f = folder->GetFirstResult(); f; f = folder->GetNextResult()) {
          std::unique_ptr<IScannerResult> inner(f);
          if (std::string(f->GetName()) == "loop") next.reset(f->CreateScanner());
        }
      }
    }
    ASSERT_NE(nullptr, next) << "depth " << depth;
    // The old level is destroyed here, once its listing has ended; the next one was created as a
    // scanner of its own and does not need it.
    level = std::move(next);
  }
  char target[4096];
  const size_t length = GetReparseTarget((dir_ / "Folder" / "loop").c_str(), target, sizeof target);
  ASSERT_GT(length, 0u);
  // Reading the buffer as a string relies on the target being written with a closing zero.
  std::string text = target;
  StripNtPathPrefix(&text);
  EXPECT_EQ(dir_.string(), text);
  // With too small a buffer the result counts the closing zero as well: a target of 20 characters
  // gives 20 when it fits and 21 for this buffer of 4.
  EXPECT_EQ(length + 1, GetReparseTarget((dir_ / "Folder" / "loop").c_str(), target, 4)) << "the size needed";
  EXPECT_EQ(0u, GetReparseTarget((dir_ / "Clip.avi").c_str(), target, sizeof target)) << "no link";
}

TEST_F(DirectoryScannerTest, AThousandNamesOfMixedCaseEachComeOnce) {
  const fs::path many = jxtest::ScratchDir("many");
  // The number sets the case of both parts: 1 gives Take1.AVI, 2 gives take2.AVI, 3 gives
  // Take3.avi and 6 gives take6.avi. A comparison that minds case would put all "Take" names
  // before the "take" ones.
  for (int i = 0; i < 1000; ++i)
    jxtest::WriteFileText(many / ((i % 2 ? "Take" : "take") + std::to_string(i) + (i % 3 ? ".AVI" : ".avi")), "");
  Win32DirectoryScanner scanner(many.string());
  std::vector<Listed> listed = ListAll(&scanner);
  ASSERT_EQ(1000u, listed.size());
  std::vector<std::string> names;
  for (const Listed& l : listed) names.push_back(l.name);
  std::vector<std::string> want;
  for (const fs::directory_entry& e : fs::directory_iterator(many)) want.push_back(e.path().filename().string());
  // Lowered names still differ by their number, so there are no ties and the order is unique.
  // Digits compare as characters: take10 comes before take2.
  std::sort(want.begin(), want.end(), [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
  EXPECT_EQ(want, names) << "in letter order without regard to case";
}

TEST(ExplorerDriveList, SimulatedVolumesAreListedWithTheirKindsAndRamDisksLeftOut) {
  const fs::path base = jxtest::ScratchDir("volumes");
  struct Volume {
    const char* folder;
    UINT type;
    int32_t kind;
  };
  // kThingNone marks a volume that must be missing from the list.
  const Volume volumes[] = {{"cd", DRIVE_CDROM, kThingCdromDrive},
                            {"stick", DRIVE_REMOVABLE, kThingRemovableDrive},
                            {"share", DRIVE_REMOTE, kThingNetworkDrive},
                            {"ram", DRIVE_RAMDISK, kThingNone}};
  for (const Volume& v : volumes) {
    fs::create_directory(base / v.folder);
    JxSimulatedVolume sim;
    sim.root = (base / v.folder).string();
    sim.driveType = v.type;
    sim.label = v.folder;
    JxAddSimulatedVolume(sim);
  }
  // A single backslash stands for the drive list instead of a folder.
  Win32DirectoryScanner drives("\\");
  std::vector<Listed> listed = ListAll(&drives);
  std::map<std::string, Listed> byName;
  for (const Listed& l : listed) EXPECT_TRUE(byName.emplace(l.name, l).second) << "each drive once: " << l.name;
  ASSERT_TRUE(byName.count("/")) << "the root folder is a drive";
  // Looked up only after the assertion above, because operator[] would otherwise insert an empty
  // entry. The number of drives is not checked, so further drives of the machine do no harm.
  EXPECT_EQ(kThingFixedDrive, byName["/"].kind);
  for (const Volume& v : volumes) {
    const std::string text = (base / v.folder).string();
    SCOPED_TRACE(text);
    if (v.kind == kThingNone) {
      EXPECT_EQ(0u, byName.count(text)) << "a RAM disk is no drive of the explorer";
      continue;
    }
    ASSERT_EQ(1u, byName.count(text));
    EXPECT_EQ(v.kind, byName[text].kind);
    EXPECT_EQ(text, byName[text].fullPath) << "a drive's path is its text";
  }
  // The volumes were registered outside the fixture, so each one is taken out again by the same
  // root text, including the RAM disk that was not listed.
  for (const Volume& v : volumes) JxRemoveSimulatedVolume((base / v.folder).string());
}

}  // namespace
