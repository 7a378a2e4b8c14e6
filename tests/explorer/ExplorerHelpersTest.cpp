// The explorer's helpers on files: names it refuses, locations that exist,
// new numbered folders, and copies, moves and deletes that the media
// database hears of with plain paths.
#include "core/text/ResString.h"
#include "explorer/easy/ExplorerHelpers.h"
#include "explorer/locations/ExplorerLocationServices.h"
#include "project/load/ProjectFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The refused set is narrower in one place and wider in another than one might expect: "*" and the
// double quote pass, while "=" is refused. Of the names made of dots alone, one and two are
// refused and three pass.
TEST(ExplorerHelpers, FileNamesAreRefusedForTheSeparatorsAndReservedCharacters) {
  struct Case {
    std::string name;
    bool valid;
  };
  // The name with a zero byte is built with its length of 3. As a plain literal it would end at
  // the zero and become "a", a valid name.
  const Case cases[] = {
      {"clip1.avi", true}, {"clip*1", true},     {"say \"hi\"", true}, {"clip=1", false}, {"a|b", false},
      {"a/b", false},      {"a\\b", false},      {"a:b", false},       {"a<b", false},    {"a>b", false},
      {"a?b", false},      {std::string("a\0b", 3), false},             {".", false},      {"..", false},
      {"...", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidFileName(c.name), c.valid) << c.name;
}

TEST(ExplorerHelpers, LocationsExistOnDiskOrByTheirScheme) {
  const fs::path dir = jxtest::ScratchDir("explorer-exists");
  struct Case {
    std::string location;
    bool exists;
  };
  // The scheme decides how a location is checked. With "fs::" the disk is asked, while "db::" and
  // "oa::" count as existing whatever follows. The scratch folder without a scheme is refused
  // although it is there.
  const Case cases[] = {
      {"fs::" + dir.string() + "/", true}, {"fs::" + dir.string() + "/gone/", false}, {"db::\nanything\n", true},
      {"oa::", true},                      {dir.string(), false},                    {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ExplorerLocationExists(c.location), c.exists) << c.location;
  // The separator of the root is the whole path, so removing it would leave an empty string.
  std::string path = "/";
  RemoveTrailingBackslash(&path);
  EXPECT_EQ(path, "/");
  path = "/home/anna/Video/";
  RemoveTrailingBackslash(&path);
  EXPECT_EQ(path, "/home/anna/Video");
}

// An HD project file: a RIFF form "ZYLO" with an "SHDP" chunk of the
// 812-byte media header (three 260-byte names, then 32 bytes of numbers).
std::string HdProjectBytes() {
  // RIFF numbers are stored low byte first: 812, which is 0x32C, becomes the bytes 2C 03 00 00.
  auto le32 = [](uint32_t v) {
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return b;
  };
  const std::string chunk = "SHDP" + le32(812) + std::string(812, '\0');
  // The size in the header counts what comes after it: 4 bytes of form name and the chunk of 820
  // bytes, 8 of header and 812 of data, so 824. The whole file is 832 bytes long.
  return "RIFF" + le32(static_cast<uint32_t>(4 + chunk.size())) + "ZYLO" + chunk;
}

TEST(ExplorerHelpers, AWaveFileWithItsHdProjectBesideItIsNotShown) {
  // The project files' readers, as the program installs them at start-up.
  InstallProjectFileReaders();
  const std::filesystem::path dir = jxtest::ScratchDir("explorer-hidden-wave");
  jxtest::WriteFileText(dir / "take.wav", "x");
  jxtest::WriteFileText(dir / "take.HDP", HdProjectBytes());
  jxtest::WriteFileText(dir / "loose.wav", "x");
  jxtest::WriteFileText(dir / "broken.wav", "x");
  jxtest::WriteFileText(dir / "broken.HDP", "not a project");
  jxtest::WriteFileText(dir / "take.HDP.txt", "x");
  struct Case {
    const char* name;
    bool shown;
  };
  // A companion hides the wave only when it can be read as a project, so broken.wav stays visible
  // beside its unreadable HDP file. The project file itself is shown, and take.HDP.txt is judged
  // by its last extension.
  const Case cases[] = {{"take.wav", false}, {"loose.wav", true}, {"broken.wav", true}, {"take.HDP", true},
                        {"take.HDP.txt", true}};
  const std::string folder = dir.string() + "/";
  for (const Case& c : cases) EXPECT_EQ(ExplorerFilterAcceptsFile(folder, c.name), c.shown) << c.name;
}

TEST(ExplorerHelpers, ANewFolderTakesTheFirstFreeNumber) {
  const fs::path dir = jxtest::ScratchDir("explorer-newfolder");
  std::string base;
  ASSERT_TRUE(LoadResString(3514, base));
  for (const char* number : {"", "01", "02"}) fs::create_directories(dir / (base + number));
  // The name without a number counts as the first, and 01 and 02 are taken too, so the next is 03.
  // The function answers the bare name, not the path. The base comes from the string resources,
  // which keeps the test free of the language.
  EXPECT_EQ(CreateFolderIn(dir.string()), base + "03");
  EXPECT_TRUE(fs::is_directory(dir / (base + "03")));
}

struct Heard {
  std::string oldPath, newPath;
  int mode;
};
// A global, because the service's lambda captures nothing and has no other place to report to.
std::vector<Heard> g_heard;

class FileOperationTest : public testing::Test {
 protected:
  void SetUp() override {
    g_heard.clear();
    saved_ = ExplorerLocationServiceSlot().Update([](ExplorerLocationServices& s) {
      s.notifyDatabaseOfFileOperation = [](const char* o, const char* n, int mode) {
        // A null new path is recorded as "(none)", so a delete can be told from an operation that
        // reports an empty name.
        g_heard.push_back({o ? o : "", n ? n : "(none)", mode});
        return 0;
      };
    });
    dir_ = jxtest::ScratchDir("explorer-fileop");
    fs::create_directories(dir_ / "from");
    fs::create_directories(dir_ / "to");
    for (const char* name : {"a.avi", "b.wav"}) jxtest::WriteFileText(dir_ / "from" / name, name);
  }
  void TearDown() override { ExplorerLocationServiceSlot().Update([this](ExplorerLocationServices& s) { s = saved_; }); }
  std::string From(const char* name) const { return (dir_ / "from" / name).string(); }
  std::string To(const char* name) const { return (dir_ / "to" / name).string(); }
  ExplorerLocationServices saved_;
  fs::path dir_;
};

// The database keeps file-system paths: a scheme in either name would be
// stored into its rows.
TEST_F(FileOperationTest, CopyMoveAndDeleteTellTheDatabasePlainPaths) {
  ExplorerFileOperation copy;
  copy.files = {From("a.avi"), From("b.wav")};
  copy.sourceFolder = "fs::" + (dir_ / "from").string() + "/";
  copy.targetFolder = "fs::" + (dir_ / "to").string() + "/";
  copy.operation = kFileOpCopy;
  RunFileOperation(copy);
  EXPECT_TRUE(fs::exists(To("a.avi")) && fs::exists(To("b.wav")) && fs::exists(From("a.avi")));
  ASSERT_EQ(g_heard.size(), 2u);
  EXPECT_EQ(g_heard[0].oldPath, From("a.avi"));
  EXPECT_EQ(g_heard[0].newPath, To("a.avi"));
  // Mode 0 goes with an original that stays. The delete and the move below report 1, where the
  // original is gone.
  EXPECT_EQ(g_heard[0].mode, 0);

  g_heard.clear();
  ExplorerFileOperation remove;
  remove.files = {To("a.avi")};
  remove.sourceFolder = copy.targetFolder;
  remove.operation = kFileOpDelete;
  RunFileOperation(remove);
  EXPECT_FALSE(fs::exists(To("a.avi")));
  ASSERT_EQ(g_heard.size(), 1u);
  EXPECT_EQ(g_heard[0].oldPath, To("a.avi"));
  EXPECT_EQ(g_heard[0].newPath, "(none)");
  EXPECT_EQ(g_heard[0].mode, 1);

  g_heard.clear();
  // The move starts from the copy's description and so keeps its source folder with the scheme,
  // while its target is plain. Both ways of writing a folder must reach the database as plain
  // paths.
  ExplorerFileOperation move = copy;
  move.files = {From("b.wav")};
  move.targetFolder = (dir_ / "to").string();  // a plain folder without separator
  // The earlier copy left this file in the target. Without removing it the move would meet an
  // existing file.
  fs::remove(To("b.wav"));
  move.operation = kFileOpMove;
  RunFileOperation(move);
  EXPECT_FALSE(fs::exists(From("b.wav")));
  ASSERT_EQ(g_heard.size(), 1u);
  EXPECT_EQ(g_heard[0].newPath, To("b.wav"));
  EXPECT_EQ(g_heard[0].mode, 1);
}

TEST_F(FileOperationTest, AFailedOperationTellsNobodyAndACopyIntoItsOwnFolderRenames) {
  ExplorerFileOperation copy;
  copy.files = {From("missing.avi")};
  copy.sourceFolder = (dir_ / "from").string();
  copy.targetFolder = (dir_ / "to").string();
  copy.operation = kFileOpCopy;
  RunFileOperation(copy);
  EXPECT_TRUE(g_heard.empty());
  copy.files = {From("a.avi")};
  // Source and target are the same folder here, so the copy cannot keep its name. It becomes "Copy
  // of a.avi" and is reported once.
  copy.targetFolder = copy.sourceFolder;
  RunFileOperation(copy);
  EXPECT_TRUE(fs::exists(dir_ / "from" / "Copy of a.avi"));
  ASSERT_EQ(g_heard.size(), 1u);
  ExplorerFileOperation other = copy;
  // The files and folders are still those of a copy that worked. The operation number alone must
  // keep the call from reporting anything.
  other.operation = 4;
  RunFileOperation(other);
  EXPECT_EQ(g_heard.size(), 1u);
}

// A folder copied or moved into its own contents would copy itself without
// end, and a move would then remove the original with the copy inside it.
TEST_F(FileOperationTest, AFolderIsNeitherCopiedNorMovedIntoItsOwnContents) {
  fs::create_directories(dir_ / "from" / "inner");
  for (int operation : {kFileOpCopy, kFileOpMove}) {
    SCOPED_TRACE(operation);
    // Two targets are tried, the folder itself and a folder inside it. Comparing source and target
    // for equality would catch the first and miss the second.
    for (const fs::path& target : {dir_ / "from", dir_ / "from" / "inner"}) {
      g_heard.clear();
      ExplorerFileOperation op;
      op.files = {(dir_ / "from").string()};
      op.sourceFolder = dir_.string();
      op.targetFolder = target.string();
      op.operation = operation;
      RunFileOperation(op);
      EXPECT_TRUE(g_heard.empty());
      EXPECT_TRUE(fs::exists(From("a.avi")) && fs::exists(From("b.wav")));
      EXPECT_FALSE(fs::exists(target / "from"));
    }
  }
  // A folder beside it whose name begins alike is no part of it.
  fs::create_directories(dir_ / "from2");
  ExplorerFileOperation move;
  move.files = {(dir_ / "from").string()};
  move.sourceFolder = dir_.string();
  move.targetFolder = (dir_ / "from2").string();
  move.operation = kFileOpMove;
  RunFileOperation(move);
  EXPECT_TRUE(fs::exists(dir_ / "from2" / "from" / "a.avi"));
  // The folder is reported once, not once for each file in it. The list was empty before, since
  // the refused operations reported nothing.
  EXPECT_EQ(g_heard.size(), 1u);
}

}  // namespace
