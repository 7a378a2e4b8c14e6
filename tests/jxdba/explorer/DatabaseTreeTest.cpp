// The explorer's media database tree over a few hundred files: every level
// listed through the scanners, compared with what the engine's script tool
// finds under the same rules; "Up" from every level back to the root.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "explorer/locations/Scanner.h"
#include "jxdba/explorer/DBScanners.h"
#include "jxdba/explorer/DBWholeTree.h"
#include "jxdba/explorer/ExplorerTreeFixture.h"

namespace jxtest {
namespace {

using namespace jxdba;

// The root's listing is compared with this list as a vector, so the order of the names counts as
// much as the names themselves.
const char* const kBranches[] = {"Photos", "My photo albums", "Videos", "Audio", "Playlists"};

// ShownFiles writes "?" where the database holds no value, while the tree gathers such files under
// kUnknownGroupName. Expected values pass through here before they are compared: "?" becomes that
// group's name, "2004" stays "2004".
std::string Shown(const std::string& value) { return value == "?" ? std::string(kUnknownGroupName) : value; }

// The names of the files of `branch` that pass `keep`.
template <class Keep>
std::multiset<std::string> FilesOf(const std::vector<ShownFile>& files, const std::string& branch, Keep keep) {
  // A multiset counts two files of the same name in different folders twice and ignores the order
  // in which they were found.
  std::multiset<std::string> names;
  for (const ShownFile& f : files)
    if (f.branch == branch && keep(f)) names.insert(f.name);
  return names;
}

// Follows the parent scanners to the end; the names of each level on the way.
std::vector<std::vector<std::string>> WayUp(IScanner* scanner) {
  // The starting scanner stays the caller's, and its own names are not part of the result:
  // levels[0] belongs to its parent.
  std::vector<std::vector<std::string>> levels;
  std::unique_ptr<IScanner> current(scanner->CreateParentScanner());
  // The limit of 20 ends the walk even if the parents should form a circle; the walks compared in
  // these tests have five levels.
  while (current && levels.size() < 20) {
    levels.push_back(Names(current.get()));
    // The argument is evaluated before reset deletes the old scanner, so the parent is made while
    // its child still exists.
    current.reset(current->CreateParentScanner());
  }
  return levels;
}

TEST_P(ExplorerTreeTest, TheRootListsTheFiveBranchesAndReadsItsColumns) {
  CDBTSWholeTree tree;
  std::unique_ptr<IScanner> root(tree.CreateScanner());
  EXPECT_EQ(Names(root.get()), std::vector<std::string>(std::begin(kBranches), std::end(kBranches)));
  EXPECT_STREQ(tree.GetName(), "");
  // A null parent marks the top of the tree, and it is also what ends the loop in WayUp.
  EXPECT_EQ(root->CreateParentScanner(), nullptr);
  CJXDBCol columns;
  tree.m_audioGenres.GetColumns(&columns);
  EXPECT_TRUE(columns == (COL_FileID | COL_Filename | COL_Directory | COL_Drive | COL_VolumeName | COL_VolumeSerial |
                          COL_Filesize | COL_LastWriteTime | COL_Location));
  // Each branch's own test comes first, the root's after it.
  struct Case {
    CDBTSElement* branch;
    const char* own;
  } cases[] = {{&tree.m_photos, "bin_and(C_MediatypeFlags,4)!=0"},
               {&tree.m_albums, "C_Extension"},
               {&tree.m_videos, "bin_and(C_MediatypeFlags,2)!=0"},
               {&tree.m_audio, "bin_and(C_MediatypeFlags,1)!=0"},
               {&tree.m_playlists, "C_Extension"}};
  for (const Case& c : cases) {
    IJXDBCondition* condition = nullptr;
    ASSERT_EQ(c.branch->GetCondition(&condition), kJxdbOk) << c.branch->GetName();
    std::string sql;
    condition->GetSQL(sql);
    // Positions in the SQL text stand for the order of the tests: the first mention of the
    // branch's own test has to come before the first mention of C_FileFlags, the column that the
    // root's test looks at.
    const size_t own = sql.find(c.own), visibility = sql.find("C_FileFlags");
    EXPECT_NE(own, std::string::npos) << sql;
    EXPECT_NE(visibility, std::string::npos) << sql;
    EXPECT_LT(own, visibility) << sql;
    condition->Release();
  }
  // An element without a condition of its own hands on its parent's, one reference more.
  IJXDBCondition* years = nullptr;
  ASSERT_EQ(tree.m_photoYears.GetCondition(&years), kJxdbOk);
  IJXDBCondition* photos = nullptr;
  ASSERT_EQ(tree.m_photos.GetCondition(&photos), kJxdbOk);
  std::string a, b;
  years->GetSQL(a);
  photos->GetSQL(b);
  // The texts are compared rather than the pointers, so what is checked is that the years level
  // filters exactly as the photos branch does.
  EXPECT_EQ(a, b);
  years->Release();
  photos->Release();
}

TEST_P(ExplorerTreeTest, EveryGroupingLevelListsWhatTheScriptToolFinds) {
  const std::vector<ShownFile> shown = ShownFiles();
  // Guards against comparing two empty results. The catalogue enters 125 photos, 12 albums, 40
  // videos, 96 songs and 10 play lists that should be shown, 283 in all.
  ASSERT_GT(shown.size(), 250u);
  CDBTSWholeTree tree;
  std::unique_ptr<IScanner> root(tree.CreateScanner());

  // Years: one group per year (and one of files without a time), each
  // opening the files of that year.
  for (const char* branch : {"Photos", "My photo albums", "Videos", "Playlists"}) {
    SCOPED_TRACE(branch);
    std::unique_ptr<IScanner> level(Open(root.get(), branch));
    std::unique_ptr<IScanner> years(Open(level.get(), "Year of creation"));
    ASSERT_TRUE(years);
    std::set<std::string> expected;
    for (const ShownFile& f : shown)
      if (f.branch == branch) expected.insert(Shown(f.year));
    const std::vector<std::string> names = Names(years.get());
    // The set comparison finds missing or surplus groups but would hide a group listed twice; the
    // comparison of the sizes after it catches that.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
    EXPECT_EQ(names.size(), expected.size());
    for (const std::string& year : expected) {
      // Open starts again at the first result, so the one years scanner can serve each group in
      // turn.
      std::unique_ptr<IScanner> files(Open(years.get(), year));
      EXPECT_EQ(AsSet(Names(files.get())),
                FilesOf(shown, branch, [&](const ShownFile& f) { return Shown(f.year) == year; }))
          << year;
    }
  }

  // Folders: each folder's own name, namesakes numbered, the volume's root
  // named after the volume; each group opens the files of one folder.
  for (const auto& [branch, folderLevel] : std::map<std::string, std::string>{
           {"Photos", "Photo folder"}, {"Videos", "Video folder"}, {"Audio", "Music folder"}}) {
    SCOPED_TRACE(branch);
    std::unique_ptr<IScanner> level(Open(root.get(), branch));
    std::unique_ptr<IScanner> folders(Open(level.get(), folderLevel));
    ASSERT_TRUE(folders);
    // Keyed by the whole directory, not the folder's last name, so that the two "Pictures" folders
    // of 2004 and 2005 stay two entries.
    std::map<std::string, std::multiset<std::string>> byFolder;
    for (const ShownFile& f : shown)
      if (f.branch == branch) byFolder[f.directory].insert(f.name);
    // The shown names are altered by numbering and by the volume's name, so they can't be matched
    // to directories directly. Instead the groups are compared by content: each folder becomes the
    // multiset of its file names, and the collection of these must be the same on both sides.
    std::multiset<std::multiset<std::string>> expected, listed;
    for (const auto& [folder, files] : byFolder) expected.insert(files);
    const std::vector<std::string> names = Names(folders.get());
    EXPECT_EQ(names.size(), byFolder.size());
    for (const std::string& name : names) {
      // Open lists the folders anew and searches by name, so this works only if each listing gives
      // a namesake the same number as the one before.
      std::unique_ptr<IScanner> files(Open(folders.get(), name));
      listed.insert(AsSet(Names(files.get())));
    }
    EXPECT_EQ(listed, expected);
    if (branch == "Photos") {
      // The photos lie in .../2004/Pictures/ and .../2005/Pictures/, whose own names clash: one
      // keeps the plain name and the other gets " (2)". The folder "misc" has no namesake and
      // stays unnumbered.
      const std::multiset<std::string> given = AsSet(names);
      EXPECT_EQ(given.count("Pictures"), 1u);
      EXPECT_EQ(given.count("Pictures (2)"), 1u);
      EXPECT_EQ(given.count("misc"), 1u);
      // Hides the root scanner within this block. Every fifth photo was entered with an empty
      // folder, which puts it directly in the volume's root and so gives this group its files.
      bool root = false;
      for (const std::string& name : names) root = root || name.rfind("root directory on  Disk (", 0) == 0;
      EXPECT_TRUE(root) << ::testing::PrintToString(names);
      // A second listing numbers afresh.
      EXPECT_EQ(AsSet(Names(folders.get())), given);
    }
  }

  // Audio: genres, then artists within a genre, then albums, then files.
  std::unique_ptr<IScanner> audio(Open(root.get(), "Audio"));
  std::unique_ptr<IScanner> genres(Open(audio.get(), "Genres"));
  std::set<std::string> expectedGenres;
  for (const ShownFile& f : shown)
    if (f.branch == "Audio") expectedGenres.insert(Shown(f.genre));
  const std::vector<std::string> genreNames = Names(genres.get());
  // The expected names come from a set, so each has a count of one, and a genre listed twice makes
  // the multisets differ.
  EXPECT_EQ(AsSet(genreNames), std::multiset<std::string>(expectedGenres.begin(), expectedGenres.end()));
  // Counts the genre, artist and album combinations that were opened. Songs i and i + 48 share all
  // three values, so the 96 songs fill 4 * 4 * 3 = 48 combinations with two songs each.
  int leaves = 0;
  for (const std::string& genre : expectedGenres) {
    std::unique_ptr<IScanner> artists(Open(genres.get(), genre));
    std::set<std::string> expectedArtists;
    // Only artists with a song in this genre are expected, so an artists level that forgot the
    // genre above it would list too many wherever the combinations differ.
    for (const ShownFile& f : shown)
      if (f.branch == "Audio" && Shown(f.genre) == genre) expectedArtists.insert(Shown(f.artist));
    const std::vector<std::string> artistNames = Names(artists.get());
    EXPECT_EQ(AsSet(artistNames), std::multiset<std::string>(expectedArtists.begin(), expectedArtists.end()))
        << genre;
    for (const std::string& artist : expectedArtists) {
      std::unique_ptr<IScanner> albums(Open(artists.get(), artist));
      std::set<std::string> expectedAlbums;
      for (const ShownFile& f : shown)
        if (f.branch == "Audio" && Shown(f.genre) == genre && Shown(f.artist) == artist)
          expectedAlbums.insert(Shown(f.album));
      EXPECT_EQ(AsSet(Names(albums.get())), std::multiset<std::string>(expectedAlbums.begin(), expectedAlbums.end()));
      for (const std::string& album : expectedAlbums) {
        std::unique_ptr<IScanner> files(Open(albums.get(), album));
        ASSERT_TRUE(files);
        // The files must satisfy all three choices made on the way down, not just the album, since
        // "Gold" occurs under each artist and genre.
        EXPECT_EQ(AsSet(Names(files.get())), FilesOf(shown, "Audio", [&](const ShownFile& f) {
                    return Shown(f.genre) == genre && Shown(f.artist) == artist && Shown(f.album) == album;
                  })) << genre << " / " << artist << " / " << album;
        ++leaves;
        // Up from the files (of the first album of each genre): albums,
        // artists, genres, the branch, the root.
        if (artist != *expectedArtists.begin() || album != *expectedAlbums.begin()) continue;
        const std::vector<std::vector<std::string>> up = WayUp(files.get());
        ASSERT_EQ(up.size(), 5u);
        // The levels above must still be narrowed by the choices made on the way down: these
        // albums are those of the one artist in the one genre, and the artists after them those of
        // the one genre.
        EXPECT_EQ(AsSet(up[0]), std::multiset<std::string>(expectedAlbums.begin(), expectedAlbums.end()));
        EXPECT_EQ(AsSet(up[1]), std::multiset<std::string>(expectedArtists.begin(), expectedArtists.end()));
        EXPECT_EQ(std::set<std::string>(up[2].begin(), up[2].end()), expectedGenres);
        EXPECT_EQ(up[3], (std::vector<std::string>{"Genres", "Artists", "Albums", "Music folder", "Categories"}));
        EXPECT_EQ(up[4], std::vector<std::string>(std::begin(kBranches), std::end(kBranches)));
      }
    }
  }
  // Makes sure that the nested loops really ran and did not pass by opening nothing.
  EXPECT_GT(leaves, 20);

  // Video genres; play list "Genres" lists the play lists themselves.
  std::unique_ptr<IScanner> videos(Open(root.get(), "Videos"));
  std::unique_ptr<IScanner> videoGenres(Open(videos.get(), "Genres"));
  // Videos take their genre from i % 3, where the third entry is empty, hence the group for files
  // without one.
  EXPECT_EQ(AsSet(Names(videoGenres.get())),
            (std::multiset<std::string>{"Action", "Drama", std::string(kUnknownGroupName)}));
  std::unique_ptr<IScanner> lists(Open(root.get(), "Playlists"));
  std::unique_ptr<IScanner> listGenres(Open(lists.get(), "Genres"));
  EXPECT_EQ(AsSet(Names(listGenres.get())), FilesOf(shown, "Playlists", [](const ShownFile&) { return true; }));
  EXPECT_EQ(Names(lists.get()),
            (std::vector<std::string>{"Playlist folder", "Artists", "Year of creation", "Genres", "Categories"}));
}

TEST_P(ExplorerTreeTest, FilesAnswerTheirFactsAndHiddenFilesAreNowhere) {
  CDBTSWholeTree tree;
  std::unique_ptr<IScanner> years(tree.m_photoYears.CreateScanner());
  // Photo i has the year 2004 if i % 4 is 1 and i % 9 is not 0. Of 125 photos, 31 meet the first
  // test and 9, 45, 81 and 117 fail the second, which leaves 27.
  std::unique_ptr<IScanner> year(Open(years.get(), "2004"));
  ASSERT_TRUE(year);
  int seen = 0;
  for (IScannerResult* result = year->GetFirstResult(); result; result = year->GetNextResult()) {
    // The scanner hands over each result, which has to be deleted by whoever asked for it; held
    // does so also when an ASSERT leaves the loop.
    std::unique_ptr<IScannerResult> held(result);
    const std::string name = result->GetName();
    // The flagged pictures and other-type.jpg were entered with the year 2004, so they would turn
    // up in this very group if the visibility test let them through.
    EXPECT_EQ(name.find("flag"), std::string::npos);
    EXPECT_EQ(name.find("other-type"), std::string::npos);
    auto* file = dynamic_cast<CDBFileResult*>(result);
    ASSERT_NE(file, nullptr);
    EXPECT_NE(dynamic_cast<CDBFileResultDistinct*>(result), nullptr);
    EXPECT_TRUE(file->IsFile() && file->IsFixedDrive() && !file->IsDirectory() && !file->IsNetworkDrive());
    EXPECT_EQ(result->CreateScanner(), nullptr);
    EXPECT_TRUE(file->IsAvailable());
    // Asked a second time on purpose: the count of path builds after it must still be 1, so the
    // path is kept after the first question.
    EXPECT_TRUE(file->IsAvailable());
    EXPECT_EQ(file->PathBuilds(), 1);
    std::string path;
    file->GetFullPath(&path);
    EXPECT_EQ(path.substr(0, m_disk.size()), m_disk);
    EXPECT_EQ(path.substr(path.size() - name.size()), name);
    uint64_t size = 0;
    ASSERT_TRUE(file->GetFileSize(&size));
    // The fixture writes real files, each holding its own relative path as text, so the size can
    // be checked against the disk.
    EXPECT_EQ(size, std::filesystem::file_size(path));
    std::string comment;
    EXPECT_TRUE(file->GetComment(&comment));
    // The comment of a file is the label that the fixture gave to its simulated volume.
    EXPECT_EQ(comment, "Disk");
    EXPECT_FALSE(file->GetTitle(&comment));
    ++seen;
  }
  EXPECT_GT(seen, 20);
  // After the last file the level keeps answering nothing.
  EXPECT_EQ(year->GetNextResult(), nullptr);
  // A group of files without a genre opens the files whose genre is missing.
  std::unique_ptr<IScanner> genres(tree.m_videoGenres.CreateScanner());
  // Videos 2, 5, 8 and so on up to 38 have the empty genre, which makes 13.
  std::unique_ptr<IScanner> none(Open(genres.get(), kUnknownGroupName));
  EXPECT_EQ(Names(none.get()).size(), 13u);  // every third of 40 videos
}

TEST_P(ExplorerTreeTest, CategoriesShowTheirBranchesFilesAndGoUpCategoryByCategory) {
  // These join the catalogue of the fixture, whose "jpg" and "mp3" extensions already carry their
  // media type, so they count as photos and audio without another update.
  const int32_t photo = Enter("photos/sea/beach.jpg", {}, {}, {}, 2005);
  const int32_t deep = Enter("photos/sea/deep.jpg", {}, {}, {}, 2005);
  const int32_t song = Enter("music/Pop/sea.mp3", "Pop", "Abba", "Gold");
  // AddCategory commits first, so the three files above are stored before Assign refers to their
  // ids.
  const int32_t holidays = AddCategory("Holidays", 0);
  const int32_t sea = AddCategory("Sea", holidays);
  const int32_t boats = AddCategory("Boats", sea);
  const int32_t work = AddCategory("Work", 0);
  AddCategory("Empty", 0);
  Assign(holidays, photo);
  Assign(boats, deep);
  Assign(work, song);
  CDBTSWholeTree tree;
  std::unique_ptr<IScanner> photos(tree.m_photoCategories.CreateScanner());
  // "Work" holds only a song and "Empty" holds nothing, so neither may appear under the photos.
  // "Holidays" has a photo of its own.
  EXPECT_EQ(Names(photos.get()), std::vector<std::string>{"Holidays"});
  std::unique_ptr<IScanner> audio(tree.m_audioCategories.CreateScanner());
  EXPECT_EQ(Names(audio.get()), std::vector<std::string>{"Work"});
  std::unique_ptr<IScanner> work_(Open(audio.get(), "Work"));
  EXPECT_EQ(Names(work_.get()), std::vector<std::string>{"sea.mp3"});
  // Subcategories first, then the files assigned to the category itself.
  std::unique_ptr<IScanner> holidayLevel(Open(photos.get(), "Holidays"));
  EXPECT_EQ(Names(holidayLevel.get()), (std::vector<std::string>{"Sea", "beach.jpg"}));
  std::unique_ptr<IScanner> seaLevel(Open(holidayLevel.get(), "Sea"));
  // "Sea" has no file assigned to itself; it is listed only because "Boats" below it holds one.
  EXPECT_EQ(Names(seaLevel.get()), std::vector<std::string>{"Boats"});
  std::unique_ptr<IScanner> boatLevel(Open(seaLevel.get(), "Boats"));
  EXPECT_EQ(Names(boatLevel.get()), std::vector<std::string>{"deep.jpg"});
  // Up: Sea's level, Holidays' level, the top, the branch, the root.
  const std::vector<std::vector<std::string>> up = WayUp(boatLevel.get());
  ASSERT_EQ(up.size(), 5u);
  EXPECT_EQ(up[0], std::vector<std::string>{"Boats"});
  EXPECT_EQ(up[1], (std::vector<std::string>{"Sea", "beach.jpg"}));
  EXPECT_EQ(up[2], std::vector<std::string>{"Holidays"});
  EXPECT_EQ(up[3], (std::vector<std::string>{"Year of creation", "Photo folder", "Categories"}));
  EXPECT_EQ(up[4], std::vector<std::string>(std::begin(kBranches), std::end(kBranches)));
  // The categories were read once for all these listings.
  EXPECT_EQ(tree.m_photoCategories.LoadCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, ExplorerTreeTest, ::testing::Values(DbMode::Embedded), ModeName);

}  // namespace
}  // namespace jxtest
