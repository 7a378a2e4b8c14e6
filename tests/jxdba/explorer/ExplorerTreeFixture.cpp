/*
 * Builds a small media database for the explorer tests and works out independently what the tree
 * should show. SetUp logs in and mounts a simulated volume over a temporary folder, then
 * EnterCatalogue writes real files and their database entries through one shared write object.
 * That write stays open over many calls of Enter, so whatever reads or changes the database by
 * other means calls Commit first. ShownFiles asks the engine's script tool for the visible files,
 * while Names, Open and AsSet list and descend the tree's scanners for the comparison.
 */
#include "jxdba/explorer/ExplorerTreeFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "explorer/locations/Scanner.h"
#include "jxdba/categories/Categories.h"
#include "jxdba/connection/DBAccess.h"
#include "jxdba/volumes/VolumeManager.h"
#include "jxdba/write/Write.h"
#include "platform/win/Volumes.h"
#include "support/TestSupport.h"

namespace jxtest {

using namespace jxdba;

void ExplorerTreeTest::SetUp() {
  DatabaseTest::SetUp();
  ASSERT_EQ(LoginDatabaseWithTrace(0, nullptr, 1), kJxdbOk) << Access().LastError();
  // The closing slash lets Enter append relative paths directly. The volume's root is registered
  // without it, which is why the last character is cut off here and in TearDown.
  m_disk = (HomeDir() / "tree-disk").string() + "/";
  std::filesystem::create_directories(m_disk);
  JxSimulatedVolume v;
  v.root = m_disk.substr(0, m_disk.size() - 1);
  v.driveType = DRIVE_FIXED;
  v.serial = 8080;
  v.label = "Disk";
  v.fileSystem = "EXT4";
  JxAddSimulatedVolume(v);
  InvalidateDatabaseDrive(nullptr);
  EnterCatalogue();
}

void ExplorerTreeTest::EnterCatalogue() {
  // Photos: 2003 to 2006 and some without a time, in five folders.
  static const char* const kPhotoFolders[] = {"photos/2004/Pictures/", "photos/2005/Pictures/", "photos/misc/",
                                              "photos/sea/", ""};
  // Folder, year and number run in different cycles, so the groups cross. Photo 13 goes to
  // "photos/sea/" (13 % 5 is 3) with the year 2004 (13 % 4 is 1), while photo 9 has no time.
  for (int i = 0; i < 125; ++i) {
    const int year = i % 9 == 0 ? 0 : 2003 + i % 4;
    Enter(std::string(kPhotoFolders[i % 5]) + "p" + std::to_string(i) + ".jpg", {}, {}, {}, year);
    ++m_photoFiles;
  }
  for (int i = 0; i < 12; ++i) Enter("albums/a" + std::to_string(i) + ".alb", {}, {}, {}, 2001 + i % 3);
  static const char* const kVideoGenres[] = {"Action", "Drama", ""};
  for (int i = 0; i < 40; ++i)
    Enter("videos/" + std::string(i % 2 ? "home/" : "films/") + "v" + std::to_string(i) + ".avi", kVideoGenres[i % 3],
          {}, {}, 2000 + i % 5);
  static const char* const kGenres[] = {"Pop", "Rock", "Jazz", ""};
  // The apostrophe would end an SQL literal and the two dashes would begin a comment, so this
  // artist shows whether the tree's conditions cope with such values.
  static const char* const kArtists[] = {"Abba", "O'Brien -- x", "Miles", ""};
  static const char* const kAlbums[] = {"Gold", "Blue", ""};
  for (int i = 0; i < 96; ++i)
    Enter("music/" + std::string(kGenres[i % 4]) + "/t" + std::to_string(i) + ".mp3", kGenres[i % 4],
          kArtists[(i / 4) % 4], kAlbums[(i / 16) % 3], 0);
  for (int i = 0; i < 10; ++i)
    Enter("lists/l" + std::to_string(i) + ".plr", {}, i % 2 ? "Abba" : "", {}, i % 3 ? 2010 : 0);
  // Never shown: hidden by a flag, or in a folder of another type.
  Enter("photos/misc/flag1.jpg", {}, {}, {}, 2004, 1);
  Enter("photos/misc/flag2.jpg", {}, {}, {}, 2004, 2);
  Enter("photos/misc/flag8.jpg", {}, {}, {}, 2004, 8);
  Enter("music/Pop/flag8.mp3", "Pop", "Abba", "Gold", 0, 8);
  Enter("special/other-type.jpg", {}, {}, {}, 2004);
  Enter("special/other-type.mp3", "Pop", "Abba", "Gold");
  // The updates below change rows that the entries brought in, so the entries have to be stored
  // first.
  Commit();
  Execute("UPDATE T_Directory SET C_DirectoryType=2 WHERE C_Directory='/special/'");
  Execute("UPDATE T_Extension SET C_MediatypeFlags=4 WHERE LOWER(C_Extension)='jpg'");
  Execute("UPDATE T_Extension SET C_MediatypeFlags=2 WHERE LOWER(C_Extension)='avi'");
  Execute("UPDATE T_Extension SET C_MediatypeFlags=1 WHERE LOWER(C_Extension)='mp3'");
}

// Harmless when no write is open. The write is released even if the commit fails, and the next
// Enter creates a new one.
void ExplorerTreeTest::Commit() {
  if (!m_write) return;
  EXPECT_EQ(m_write->Commit(), kJxdbOk);
  m_write->Release();
  m_write = nullptr;
}

void ExplorerTreeTest::TearDown() {
  // A write still open here is released without a commit.
  if (m_write) m_write->Release();
  m_write = nullptr;
  JxRemoveSimulatedVolume(m_disk.substr(0, m_disk.size() - 1));
  InvalidateDatabaseDrive(nullptr);
  std::error_code error;
  // With an error code, remove_all reports a failure instead of throwing, so the base class still
  // gets its TearDown.
  std::filesystem::remove_all(m_disk, error);
  DatabaseTest::TearDown();
}

int32_t ExplorerTreeTest::Enter(const std::string& relative, const std::string& genre, const std::string& artist,
                                const std::string& album, int year, uint32_t flags) {
  const std::filesystem::path path = m_disk + relative;
  std::filesystem::create_directories(path.parent_path());
  // The text is the path itself, so "photos/sea/p13.jpg" is 18 bytes long. The temporary stream is
  // closed at the end of the statement, before the database looks at the file.
  std::ofstream(path) << relative;
  if (!m_write) EXPECT_EQ(CreateWrite(&m_write), kJxdbOk);
  IJXDBWrite* write = m_write;
  if (!write) return 0;
  write->SetPath(path.string().c_str());
  // Empty texts and the year 0 are not passed on, which makes them missing values in the database
  // and "?" in ShownFiles.
  if (!genre.empty()) write->SetGenre(genre.c_str());
  if (!artist.empty()) write->SetArtist(artist.c_str());
  if (!album.empty()) write->SetAlbum(album.c_str());
  if (year) {
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(year);
    // The middle of the year keeps a shift between time zones from moving the file into another
    // year.
    time.wMonth = 6;
    time.wDay = 15;
    write->SetMediaCreationTime(&time);
  }
  if (flags) write->SetFileFlags(flags);
  EXPECT_EQ(write->Execute(), kJxdbOk) << relative << ": " << Access().LastError();
  int32_t id = 0;
  write->GetFileID(&id);
  return id;
}

// A parent of 0 makes a top category. The name goes into the SQL text as it is, so it must not
// contain an apostrophe.
int32_t ExplorerTreeTest::AddCategory(const std::string& name, int32_t parent) {
  Commit();
  return std::stoi(Query("INSERT INTO T_Category (C_Category, C_ParentID) VALUES ('" + name + "', " +
                         (parent ? std::to_string(parent) : std::string("NULL")) + ") RETURNING C_CategoryID"));
}

void ExplorerTreeTest::Assign(int32_t category, int32_t file) {
  CCategoryList* list = nullptr;
  ASSERT_EQ(CreateCategoryList(nullptr, &list), kJxdbOk);
  ASSERT_EQ(list->Execute(1), kJxdbOk);
  IJXDBCategory* found = nullptr;
  ASSERT_EQ(list->GetCategory(category, &found), kJxdbOk);
  EXPECT_EQ(found->AssignFileID(file, nullptr), kJxdbOk);
  found->Release();
  list->Release();
}

// The LEFT JOINs keep files without genre, artist or album, which COALESCE then marks with "?".
// Dividing the creation time by 10^14 leaves its year. The mask 11 is 1 + 2 + 8. Commit comes
// first so that the script tool can see the entries.
std::vector<ShownFile> ExplorerTreeTest::ShownFiles() {
  Commit();
  // The rules of the tree written out: no flag of 1, 2 or 8, no user, a
  // folder of type 0, a volume of locations 1 to 4; then each branch's kind.
  const std::string select =
      "SELECT 'R|%B|' || COALESCE(CAST(f.C_MediaCreationTm/100000000000000 AS VARCHAR(8)), '?') || '|' || "
      "d.C_Directory || '|' || COALESCE(g.C_Genre, '?') || '|' || COALESCE(a.C_Artist, '?') || '|' || "
      "COALESCE(al.C_Album, '?') || '|' || n.C_Filename FROM T_Files f "
      "JOIN T_Directory d ON d.C_DirectoryID=f.C_RefDirectoryID JOIN T_Volume v ON v.C_VolumeID=d.C_RefVolumeID "
      "JOIN T_Extension e ON e.C_ExtensionID=f.C_RefExtensionID JOIN T_Filename n ON "
      "n.C_FilenameID=f.C_RefFilenameID LEFT JOIN T_Genre g ON g.C_GenreID=f.C_RefGenreID LEFT JOIN T_Artist a ON "
      "a.C_ArtistID=f.C_RefArtistID LEFT JOIN T_Album al ON al.C_AlbumID=f.C_RefAlbumID WHERE "
      "bin_and(f.C_FileFlags, 11)=0 AND f.C_RefUserID IS NULL AND d.C_DirectoryType=0 AND v.C_Location>0 AND "
      "v.C_Location<5 AND %W;\n";
  const std::pair<const char*, const char*> branches[] = {
      {"Photos", "bin_and(e.C_MediatypeFlags, 4)<>0"},
      {"My photo albums", "e.C_Extension='alb'"},
      {"Videos", "bin_and(e.C_MediatypeFlags, 2)<>0"},
      {"Audio", "bin_and(e.C_MediatypeFlags, 1)<>0"},
      {"Playlists", "e.C_Extension='plr'"},
  };
  std::string script;
  for (const auto& [branch, test] : branches) {
    // Each branch gets its own copy of the query, with its name and test filled in; a file that
    // met two tests would appear once under each.
    std::string one = select;
    one.replace(one.find("%B"), 2, branch);
    one.replace(one.find("%W"), 2, test);
    script += one;
  }
  std::vector<ShownFile> files;
  std::istringstream in(Isql(script));
  std::string line;
  while (std::getline(in, line)) {
    // Removes the padding behind the last column. For a line of blanks the search gives npos, npos
    // + 1 is 0, and the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    if (line.rfind("R|", 0) != 0) continue;
    std::vector<std::string> parts;
    std::stringstream fields(line.substr(2));
    std::string part;
    while (std::getline(fields, part, '|')) parts.push_back(part);
    // "R|Audio|?|/music/Pop/|Pop|Abba|Gold|t0.mp3" gives seven parts once "R|" is cut off, in the
    // order of ShownFile's fields. A value with a "|" of its own would give more and be skipped.
    if (parts.size() != 7) continue;
    files.push_back({parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], parts[6]});
  }
  return files;
}

// Starts at the first result, so the same scanner can be listed repeatedly. A null scanner gives
// an empty list, which lets a failed Open show up as a difference rather than a crash.
std::vector<std::string> Names(IScanner* scanner) {
  std::vector<std::string> names;
  if (!scanner) return names;
  for (IScannerResult* result = scanner->GetFirstResult(); result; result = scanner->GetNextResult()) {
    names.push_back(result->GetName());
    delete result;
  }
  return names;
}

// Opens the first result of that name and still runs to the end, deleting each result. The caller
// owns the scanner; it is null if the name isn't there or the result has no level below it.
IScanner* Open(IScanner* scanner, const std::string& name) {
  if (!scanner) return nullptr;
  IScanner* made = nullptr;
  for (IScannerResult* result = scanner->GetFirstResult(); result; result = scanner->GetNextResult()) {
    std::unique_ptr<IScannerResult> held(result);
    if (!made && name == result->GetName()) made = result->CreateScanner();
  }
  return made;
}

std::multiset<std::string> AsSet(const std::vector<std::string>& names) {
  return std::multiset<std::string>(names.begin(), names.end());
}

}  // namespace jxtest
