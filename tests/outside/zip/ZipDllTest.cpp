/*
 * Runs the unzip and zip entry points on real archives in scratch folders and checks both the
 * return value and what is on disk afterwards. MakeArchive builds the input with libzip, Unzip
 * fills a command record and makes the call, and Collect gathers the reports of the callback in a
 * Seen. A call returns the number of files handled, or -1 when it is refused. Many of the tests
 * are about refusals: names or links that lead out of the target, content that unpacks too large,
 * and a failure half-way, after which the target must look as before.
 */
#include "outside/zip/ZipDll.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace fs = std::filesystem;

namespace {

// What the callback reported. The counts add up when one Seen serves several calls, so a test that
// checks exact numbers after a second call has to allow for the first.
struct Seen {
  std::vector<std::string> names;
  int errors = 0;
};

// The record carries the caller's Seen in its wrapper field. A report with an error only raises
// the count; its text is not taken for a file name.
LONG Collect(ZipCallbackRecord* record) {
  auto* seen = static_cast<Seen*>(record->wrapper);
  if (record->error) ++seen->errors;
  else if (record->action == kZipActionFileName) seen->names.push_back(record->text);
  return 0;
}

// An archive with the given entry names and contents, made directly with
// libzip so that it can hold names our own zip side never writes.
void MakeArchive(const fs::path& file, const std::vector<std::pair<std::string, std::string>>& entries) {
  int error = 0;
  // ZIP_TRUNCATE discards an archive already at this path, which lets a loop reuse one file name
  // for each round.
  zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  for (const auto& [name, text] : entries) {
    // libzip keeps (and frees) no buffer for an empty entry: hand it none.
    char* copy = nullptr;
    if (!text.empty()) {
      // libzip reads the buffer only when the archive is closed and then releases it with free, so
      // the text needs its own malloc copy that outlives this loop.
      copy = static_cast<char*>(malloc(text.size()));
      memcpy(copy, text.data(), text.size());
    }
    zip_source_t* source = zip_source_buffer(archive, copy, text.size(), copy != nullptr);
    ASSERT_GE(zip_file_add(archive, name.c_str(), source, 0), 0) << name;
  }
  // The file is written only here; before the close there is nothing to unpack.
  ASSERT_EQ(zip_close(archive), 0);
}

LONG Unzip(const fs::path& archive, const fs::path& target, const char* pattern, Seen& seen) {
  auto record = std::make_unique<UnzipCommandRecord>();
  // The record holds bare pointers, so these strings own the texts and must live until the call
  // has returned.
  std::string archiveName = archive.string(), patternText = pattern, targetText = target.string();
  record->wrapper = &seen;
  record->callback = &Collect;
  record->archiveName = archiveName.data();
  record->targetFolder = targetText.c_str();
  record->patternCount = 1;
  record->patterns[0] = patternText.data();
  return UnzDllExec(record.get());
}

}  // namespace

TEST(ZipDll, ExtractsEntriesWithTheirFolders) {
  fs::path dir = jxtest::ScratchDir("zip");
  MakeArchive(dir / "a.zip", {{"one.txt", "1"}, {"sub/", ""}, {"sub/two.TXT", "22"}});
  fs::path target = jxtest::ScratchDir("target");
  std::string cwd = fs::current_path();
  Seen seen;
  // Three entries but a result of 2: the folder entry "sub/" is neither counted nor reported by
  // name.
  EXPECT_EQ(Unzip(dir / "a.zip", target, "*.*", seen), 2);
  EXPECT_EQ(seen.errors, 0);
  EXPECT_EQ(jxtest::ReadFileText(target / "sub" / "two.TXT"), "22");
  EXPECT_EQ(seen.names, (std::vector<std::string>{"one.txt", "sub/two.TXT"}));
  EXPECT_EQ(fs::current_path().string(), cwd);
  Seen one;
  fs::path target2 = jxtest::ScratchDir("target2");
  EXPECT_EQ(Unzip(dir / "a.zip", target2, "SUB/*.txt", one), 1);
  EXPECT_FALSE(fs::exists(target2 / "one.txt"));
}

TEST(ZipDll, RefusesEntriesThatLeaveTheTarget) {
  fs::path dir = jxtest::ScratchDir("zip");
  // A plain step up, a path that goes down one folder and up two, an absolute path, and a step up
  // written with a backslash.
  const char* bad[] = {"../escaped.txt", "sub/../../escaped.txt", "/tmp/escaped-abs.txt", "..\\escaped.txt"};
  for (const char* name : bad) {
    fs::path archive = dir / "slip.zip";
    // The harmless entry comes first, so unpacking entry by entry would already have written it
    // when the bad name turned up. Its absence shows that the names are checked beforehand.
    MakeArchive(archive, {{"good.txt", "g"}, {name, "evil"}});
    fs::path target = jxtest::ScratchDir("target");
    Seen seen;
    EXPECT_EQ(Unzip(archive, target, "*.*", seen), -1) << name;
    EXPECT_GE(seen.errors, 1) << name;
    EXPECT_FALSE(fs::exists(target / "good.txt")) << name;  // nothing at all is written
    EXPECT_FALSE(fs::exists(dir / "escaped.txt")) << name;
    EXPECT_FALSE(fs::exists(jxtest::HomeDir() / "escaped.txt")) << name;
  }
  EXPECT_FALSE(fs::exists("/tmp/escaped-abs.txt"));
}

TEST(ZipDll, DoesNotFollowLinksInTheTarget) {
  fs::path dir = jxtest::ScratchDir("zip");
  fs::path outside = jxtest::ScratchDir("outside");
  fs::path target = jxtest::ScratchDir("target");
  // The entry name link/x.txt is harmless in itself; only the link already in the target would
  // carry the file outside.
  fs::create_directory_symlink(outside, target / "link");
  MakeArchive(dir / "l.zip", {{"link/x.txt", "x"}});
  Seen seen;
  EXPECT_EQ(Unzip(dir / "l.zip", target, "*.*", seen), -1);
  EXPECT_FALSE(fs::exists(outside / "x.txt"));
}

TEST(ZipDll, ZipsFilesUnderTheirNames) {
  fs::path dir = jxtest::ScratchDir("zip");
  jxtest::WriteFileText(dir / "a.txt", "alpha");
  auto record = std::make_unique<ZipCommandRecord>();
  std::string archive = (dir / "out.zip").string(), name = (dir / "a.txt").string();
  Seen seen;
  record->wrapper = &seen;
  record->callback = &Collect;
  record->archiveName = archive.data();
  record->nameCount = 1;
  record->names[0] = name.data();
  // The result counts the one file added. It is stored without its folder, as the unpacking at the
  // end finds it directly in the target.
  EXPECT_EQ(ZipDllExec(record.get()), 1);
  EXPECT_TRUE(seen.names.empty());
  std::string missing = (dir / "missing.txt").string();
  record->names[0] = missing.data();
  EXPECT_EQ(ZipDllExec(record.get()), -1);
  EXPECT_EQ(seen.errors, 1);
  fs::path target = jxtest::ScratchDir("target");
  Seen back;
  // The archive still unpacks after the failed call, so a missing source file leaves the earlier
  // archive in place.
  EXPECT_EQ(Unzip(dir / "out.zip", target, "*.*", back), 1);
  EXPECT_EQ(jxtest::ReadFileText(target / "a.txt"), "alpha");
}

TEST(ZipDll, BadArchivesAndLoading) {
  fs::path dir = jxtest::ScratchDir("zip");
  jxtest::WriteFileText(dir / "junk.zip", "not a zip");
  Seen seen;
  EXPECT_EQ(Unzip(dir / "junk.zip", dir, "*.*", seen), -1);
  EXPECT_EQ(Unzip(dir / "none.zip", dir, "*.*", seen), -1);
  // Here the target folder does not exist either.
  EXPECT_EQ(Unzip(dir / "junk.zip", dir / "nofolder", "*.*", seen), -1);
  HMODULE zipDll = ZipDllLoadLibrary("zipdll.dll");
  ASSERT_NE(zipDll, nullptr);
  // Each library name offers only its own entry point: the zip handle knows ZipDllExec but not
  // UnzDllExec, and an unknown library gives no handle.
  EXPECT_NE(ZipDllGetProcAddress(zipDll, "ZipDllExec"), nullptr);
  EXPECT_EQ(ZipDllGetProcAddress(zipDll, "UnzDllExec"), nullptr);
  EXPECT_EQ(ZipDllLoadLibrary("other.dll"), nullptr);
}

TEST(ZipDll, ReplacesFilesInsteadOfWritingThroughLinks) {
  fs::path dir = jxtest::ScratchDir("zip");
  fs::path outside = jxtest::ScratchDir("outside");
  fs::path target = jxtest::ScratchDir("target");
  jxtest::WriteFileText(outside / "victim.txt", "safe");
  // The hard link shares its content with the victim, so writing into the existing a.txt would
  // change both. The content stays only if a new file takes over the name; the same goes for the
  // symbolic link b.txt.
  fs::create_hard_link(outside / "victim.txt", target / "a.txt");
  fs::create_symlink(outside / "victim.txt", target / "b.txt");
  MakeArchive(dir / "h.zip", {{"a.txt", "new a"}, {"b.txt", "new b"}});
  Seen seen;
  EXPECT_EQ(Unzip(dir / "h.zip", target, "*.*", seen), 2);
  EXPECT_EQ(jxtest::ReadFileText(outside / "victim.txt"), "safe");
  EXPECT_EQ(jxtest::ReadFileText(target / "a.txt"), "new a");
  EXPECT_FALSE(fs::is_symlink(target / "b.txt"));
}

// A small archive that would unpack to far more than a bounded multiple of
// its size is refused before anything is written.
TEST(ZipDll, ArchivesThatUnpackBeyondTheirBoundAreRefused) {
  fs::path dir = jxtest::ScratchDir("zip");
  // 20 MiB of zeros, above the 16 MB floor of the bound, pack into less than 200 KiB, a ratio of
  // more than 100 to 1.
  MakeArchive(dir / "bomb.zip", {{"readme.txt", "hello"}, {"zeros.bin", std::string(20u << 20, '\0')}});
  ASSERT_LT(fs::file_size(dir / "bomb.zip"), 200u * 1024);
  fs::path target = jxtest::ScratchDir("target");
  Seen seen;
  EXPECT_EQ(Unzip(dir / "bomb.zip", target, "*.*", seen), -1);
  EXPECT_EQ(seen.errors, 1);
  EXPECT_TRUE(seen.names.empty());
  EXPECT_TRUE(fs::is_empty(target));
  // Below the bound (16 MB at least) the same kind of content unpacks.
  MakeArchive(dir / "fine.zip", {{"zeros.bin", std::string(2u << 20, '\0')}});
  EXPECT_EQ(Unzip(dir / "fine.zip", target, "*.*", seen), 1);
  EXPECT_EQ(fs::file_size(target / "zeros.bin"), 2u << 20);
}

// An archive refused part-way leaves the target as it was: no entry written
// before the refusal stays, no folder it made, and a file it would have
// replaced keeps its content.
TEST(ZipDll, ARefusalPartWayTakesBackWhatWasWritten) {
  fs::path dir = jxtest::ScratchDir("zip");
  fs::path target = jxtest::ScratchDir("target");
  jxtest::WriteFileText(target / "a.txt", "old a");
  jxtest::WriteFileText(target / "blocked", "a file where the archive wants a folder");
  // The order matters: a.txt replaces a file and made/b.txt needs a new folder before
  // blocked/c.txt fails, because "blocked" is a file. Both earlier steps must then be undone.
  MakeArchive(dir / "p.zip", {{"a.txt", "new a"}, {"made/b.txt", "b"}, {"blocked/c.txt", "c"}});
  Seen seen;
  EXPECT_EQ(Unzip(dir / "p.zip", target, "*.*", seen), -1);
  EXPECT_EQ(seen.errors, 1);
  // No name is reported for the two entries that came before the failure.
  EXPECT_TRUE(seen.names.empty());
  EXPECT_EQ(jxtest::ReadFileText(target / "a.txt"), "old a");
  EXPECT_FALSE(fs::exists(target / "made"));
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(target)) left.push_back(entry.path().filename().string());
  // A directory is listed in no fixed order, so the names are sorted. The exact list also shows
  // that no temporary file stays behind.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"a.txt", "blocked"}));
}
