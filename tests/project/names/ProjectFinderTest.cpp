/*
 * Writes small project, media and index files into scratch folders and checks what CProjectFinder
 * makes of them: the media a project names, the project belonging to a media or description file,
 * and the new place of a missing file. A finder takes its paths at construction and answers
 * through the caller's buffer plus a result code. Program folders are process-wide settings that
 * steer the search, so the fixture empties them before and after each test. Most expected answers
 * depend on what is on disk, so files are written before the lookup runs.
 */
#include "project/names/ProjectFinder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/files/ProgramFolders.h"
#include "records/Projekt.h"
#include "project/names/SideFileNames.h"
#include "support/ByteWriter.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using namespace jxtest;

namespace {

std::string FinderSlash(const fs::path& folder) { return folder.string() + "/"; }

// An HD project: RIFF "ZYLO" holding an "SHDP" chunk whose first bytes are
// the three name fields of 260 bytes; `fieldBytes` cuts the chunk short.
void WriteHDProject(const fs::path& file, const std::vector<std::string>& names, size_t fieldBytes = 3 * 260) {
  // The chunk starts as 780 zero bytes, so a field without a name reads as an empty string. Name i
  // goes to offset i * 260, which puts the third at 520.
  ByteWriter chunk(3 * 260);
  for (size_t i = 0; i < names.size(); ++i) chunk.TextAt(i * 260, names[i].c_str());
  // The cut comes after the names are in place. With 300 bytes the first field survives whole, 40
  // bytes of the second remain and the third is gone.
  chunk.bytes().resize(fieldBytes);
  ByteWriter bytes;
  size_t form = bytes.BeginList("RIFF", "ZYLO");
  bytes.Chunk("SHDP", chunk.bytes());
  bytes.End(form);
  WriteFileBytes(file, bytes.bytes());
}

class ProjectFinderTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearFolders(); }
  void TearDown() override { ClearFolders(); }
  static void ClearFolders() {
    // The loop relies on the folder types being consecutive numbers; a type outside this range
    // would keep its folder for the next test.
    for (int type = kFolderMovie; type <= kFolderExport; ++type) SetProgramFolder(type, nullptr, "");
  }
};

// Selector 0 answers the second field, or the first when the second is empty; selector 1 answers
// the third. The named file must exist: c.HDP names a missing video, and its filled first field is
// not taken instead. A four-byte file and a missing one give E_FAIL, kept apart from
// kProjectFinderNotFound.
TEST_F(ProjectFinderTest, ReadsTheMediaFilesThatAnHDProjectNames) {
  fs::path dir = ScratchDir();
  WriteFileText(dir / "clip.avi", "v");
  WriteFileText(dir / "clip.WAV", "w");
  std::string video = FinderSlash(dir) + "clip.avi";
  std::string wave = FinderSlash(dir) + "clip.WAV";
  WriteHDProject(dir / "a.HDP", {wave, video, wave});
  WriteHDProject(dir / "b.HDP", {wave, "", ""});
  WriteHDProject(dir / "c.HDP", {wave, FinderSlash(dir) + "gone.avi", ""});
  WriteHDProject(dir / "d.HDP", {wave, video}, 300);  // short chunk: third field empty
  std::string windowsName = wave;
  std::replace(windowsName.begin(), windowsName.end(), '/', '\\');
  WriteHDProject(dir / "e.HDP", {"", "", windowsName});
  WriteFileText(dir / "f.HDP", "RIFF");

  char out[MAX_PATH];
  // The calls share one buffer. After b.HDP has left a path in it, the empty text following c.HDP
  // shows that a failed lookup clears the answer.
  auto read = [&](const char* file, int selector) {
    return CProjectFinder((FinderSlash(dir) + file).c_str()).GetMediaFileOfProject(out, selector, nullptr);
  };
  ASSERT_EQ(read("a.HDP", 0), S_OK);
  EXPECT_EQ(std::string(out), video);
  ASSERT_EQ(read("a.HDP", 1), S_OK);
  EXPECT_EQ(std::string(out), wave);
  ASSERT_EQ(read("b.HDP", 0), S_OK);  // the second field empty: the first
  EXPECT_EQ(std::string(out), wave);
  EXPECT_EQ(read("b.HDP", 1), kProjectFinderNotFound);
  EXPECT_EQ(read("c.HDP", 0), kProjectFinderNotFound);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(read("d.HDP", 1), kProjectFinderNotFound);
  ASSERT_EQ(read("e.HDP", 1), S_OK);
  EXPECT_EQ(std::string(out), wave);
  EXPECT_EQ(read("f.HDP", 0), E_FAIL);
  EXPECT_EQ(read("missing.HDP", 0), E_FAIL);
}

// The media name clip.avi leads to clip_avi.HDP in the sample data folder. The name alone is not
// enough: a project whose second field names other media is refused.
TEST_F(ProjectFinderTest, FindsTheHDProjectThatNamesTheMediaFile) {
  fs::path media = ScratchDir("media");
  fs::path data = ScratchDir("data");
  ASSERT_EQ(SetProgramFolder(kFolderSampleData, nullptr, data.c_str()), S_OK);
  std::string video = FinderSlash(media) + "clip.avi";
  WriteFileText(video, "v");
  WriteHDProject(data / "clip_avi.HDP", {FinderSlash(data) + "clip_avi.WAV", video, ""});
  // Same name, other media: not this file's project.
  WriteFileText(media / "other.mpg", "v");
  WriteHDProject(data / "other_mpg.HDP", {"", FinderSlash(media) + "unrelated.mpg", ""});

  char out[MAX_PATH];
  ASSERT_EQ(CProjectFinder(video.c_str()).FindProjectOfMedia(out, 0, 0), S_OK);
  EXPECT_EQ(std::string(out), FinderSlash(data) + "clip_avi.HDP");
  EXPECT_EQ(CProjectFinder((FinderSlash(media) + "other.mpg").c_str()).FindProjectOfMedia(out, 0, 0),
            kProjectFinderNotFound);
  EXPECT_STREQ(out, "");

  // From the description file of the video.
  char project[MAX_PATH], second[MAX_PATH];
  // No clip_avi.AVD is written, so the lookup works from the name and does not need the
  // description file itself.
  ASSERT_EQ(CProjectFinder((FinderSlash(media) + "clip_avi.AVD").c_str()).FindProjectOfDescription(project, second), S_OK);
  EXPECT_EQ(std::string(project), FinderSlash(data) + "clip_avi.HDP");
  EXPECT_STREQ(second, "");
  EXPECT_LT(CProjectFinder((FinderSlash(media) + "noext.AVD").c_str()).FindProjectOfDescription(project, second), 0);
}

TEST_F(ProjectFinderTest, FindsAMovedFileBesideTheReferencingProjectAndInProgramFolders) {
  fs::path movies = ScratchDir("movies");
  fs::path old = ScratchDir("old");
  WriteFileText(movies / "Beach.MPG", "v");
  // Trip.LRF is not written either; only the folder in its path matters to the search.
  std::string movie = FinderSlash(movies) + "Trip.LRF";
  char out[MAX_PATH];
  // Name case from a Windows file differs from the disk's.
  CProjectFinder finder("C:\\Videos\\beach.mpg", movie.c_str(), nullptr, nullptr, nullptr);
  ASSERT_EQ(finder.FindMissingFile(out, nullptr, nullptr), S_OK);
  EXPECT_EQ(std::string(out), FinderSlash(movies) + "Beach.MPG");

  fs::path capture = ScratchDir("capture");
  ASSERT_EQ(SetProgramFolder(kFolderCapture, nullptr, capture.c_str()), S_OK);
  WriteFileText(capture / "rec.mpg", "v");
  // The folder named in the old path exists but holds no rec.mpg, so the hit can come only from
  // the capture folder.
  ASSERT_EQ(CProjectFinder((FinderSlash(old) + "rec.mpg").c_str()).FindMissingFile(out, nullptr, nullptr), S_OK);
  EXPECT_EQ(std::string(out), FinderSlash(capture) + "rec.mpg");

  ProjektInfo* project = new ProjektInfo();
  fs::path own = ScratchDir("own");
  strcpy(project->pi_DirName, FinderSlash(own).c_str());
  WriteFileText(own / "x.wav", "w");
  ASSERT_EQ(CProjectFinder("/nowhere/x.wav").FindMissingFile(out, nullptr, project), S_OK);
  EXPECT_EQ(std::string(out), FinderSlash(own) + "x.wav");
  delete project;
}

// deep.avi lies two folders below the movie folder and is found; far.avi lies six below and is
// not, so the bound is somewhere from two to five levels.
TEST_F(ProjectFinderTest, LooksBelowFoldersOnlyWithoutTheRestrictingOptionAndWithinTheDepthBound) {
  fs::path movies = ScratchDir("movies");
  ASSERT_EQ(SetProgramFolder(kFolderMovie, nullptr, movies.c_str()), S_OK);
  fs::create_directories(movies / "a" / "b");
  WriteFileText(movies / "a" / "b" / "deep.avi", "v");
  fs::path tooDeep = movies / "1" / "2" / "3" / "4" / "5" / "6";
  fs::create_directories(tooDeep);
  WriteFileText(tooDeep / "far.avi", "v");
  // A link back up must not make the walk go round.
  fs::create_directory_symlink(movies, movies / "a" / "loop");

  char out[MAX_PATH];
  CProjectFinder finder("/gone/deep.avi");
  // The option is passed by pointer, and null means no restriction. The same finder answers both
  // calls, so only the option makes the difference.
  DWORD restrict = kFindMissingDirectOnly;
  EXPECT_EQ(finder.FindMissingFile(out, &restrict, nullptr), kProjectFinderNotFound);
  ASSERT_EQ(finder.FindMissingFile(out, nullptr, nullptr), S_OK);
  EXPECT_EQ(std::string(out), (movies / "a" / "b" / "deep.avi").string());
  EXPECT_EQ(CProjectFinder("/gone/far.avi").FindMissingFile(out, nullptr, nullptr), kProjectFinderNotFound);
  EXPECT_EQ(CProjectFinder("/gone/none.avi").FindMissingFile(out, nullptr, nullptr), kProjectFinderNotFound);
}

TEST_F(ProjectFinderTest, NamesFromForeignFilesNeverLeaveTheSearchedFolders) {
  fs::path root = ScratchDir("root");
  fs::path movies = root / "movies";
  fs::create_directories(movies);
  // The file really exists one level above the movie folder, so joining "../secret.txt" to that
  // folder without a check would find it.
  WriteFileText(root / "secret.txt", "s");
  ASSERT_EQ(SetProgramFolder(kFolderMovie, nullptr, movies.c_str()), S_OK);
  std::string movie = FinderSlash(movies) + "m.LRF";
  char out[MAX_PATH];
  // Both separators are tried for climbing up. The remaining names are folders or hold no file
  // name, and must not be answered with the searched folder itself.
  const char* hostile[] = {"../secret.txt", "..\\secret.txt", "..", ".", "", "/"};
  for (const char* name : hostile) {
    SCOPED_TRACE(name);
    CProjectFinder finder(name, movie.c_str(), nullptr, nullptr, nullptr);
    EXPECT_EQ(finder.FindMissingFile(out, nullptr, nullptr), kProjectFinderNotFound);
  }
}

TEST_F(ProjectFinderTest, KeepsFivePathsFromARecordAndEmptiesOverlongOnes) {
  _t_projectFindInfo info;
  // Only path[0] gets a terminator afterwards. The other fields run into each other, so the finder
  // has to end each at MAX_PATH - 1 characters on its own.
  memset(&info, 'x', sizeof info);  // no terminators at all
  strcpy(info.path[0], "/a/b.HDP");
  CProjectFinder finder(info);
  EXPECT_STREQ(finder.GetPath(0), "/a/b.HDP");
  EXPECT_EQ(strlen(finder.GetPath(1)), size_t(MAX_PATH - 1));
  // Unlike a full record field, a path argument of 300 characters is emptied, not shortened; a
  // shortened path could name a different file. Null arguments become empty paths too.
  std::string longPath(300, 'p');
  CProjectFinder other(longPath.c_str(), "/m.LRF", nullptr, nullptr, nullptr);
  EXPECT_STREQ(other.GetPath(0), "");
  EXPECT_STREQ(other.GetPath(1), "/m.LRF");
  EXPECT_STREQ(other.GetPath(4), "");
}

}  // namespace
