// The online album as the explorer walks it: folders, albums and files from
// the stand-in's album folder, the local copies and thumbnails, new folders
// and albums, uploads by the albums' accepted kinds and the login.
#include "online/album/AlbumScanners.h"

#include "core/files/ProgramFolders.h"
#include "core/settings/ConfigFiles.h"
#include "online/album/AlbumFixture.h"
#include "online/album/KorvaZir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Walks the album tree one level at a time: a scanner's results are gathered into a Level, and
// CreateScanner() of an entry opens the level below it. Entries are also handed back to the root
// scanner as the target of a new album, an upload or a deletion. A Level owns its entries, so a
// pointer taken from At() is valid only while that Level exists. Every test that walks the tree
// logs in first, because the fixture only creates the root scanner and leaves it logged out.
struct Level {
  std::vector<std::unique_ptr<IScannerResult>> entries;
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e->GetName());
    return names;
  }
  // An index past the end throws, while an entry of another class comes back as null from the
  // cast.
  COAScannerElement* At(size_t i) const { return dynamic_cast<COAScannerElement*>(entries.at(i).get()); }
};

// A null scanner gives an empty level. Otherwise the results are taken over in the scanner's order
// until it returns null.
Level List(IScanner* scanner) {
  Level level;
  for (IScannerResult* r = scanner ? scanner->GetFirstResult() : nullptr; r; r = scanner->GetNextResult())
    level.entries.emplace_back(r);
  return level;
}

// A result's new scanner, listed and deleted (it belongs to the caller).
Level Open(IScanner* made) {
  // The scanner is deleted on return while its results live on in the Level, so results must stay
  // usable without the scanner that made them.
  std::unique_ptr<IScanner> owned(made);
  return List(made);
}

class AlbumScanners : public jxtest::AlbumTest {
 protected:
  void SetUp() override {
    AlbumTest::SetUp();
    program_ = jxtest::ScratchDir("program");
    oldFolders_ = SetConfigFolders({program_.string() + "/", jxtest::HomeDir().string() + "/", "-"});
    Picture(album_ / "Holidays" / "Beach 2020" / "a.jpg", 160, 120);
    Bytes(album_ / "Holidays" / "Beach 2020" / "clip.wmv", 5000);
    // This file lists the kinds an album accepts, and the upload test depends on it: Beach 2020
    // takes 1 and 5, Music takes 2.
    jxtest::WriteFileText(album_ / "Holidays" / "Beach 2020" / ".kinds", "1 5\n");
    Bytes(album_ / "Holidays" / "Music" / "song.mp3", 3000);
    jxtest::WriteFileText(album_ / "Holidays" / "Music" / ".kinds", "2\n");
    fs::create_directories(album_ / "Work");
    scanner_ = new COAScanner;
  }
  void TearDown() override {
    // The scanner is given up by Release() and not by delete, as it counts its references. This
    // comes before the configuration folders it ran with are put back.
    if (scanner_) scanner_->Release();
    // The probe outlives a single test, so the fixed answer one test installs has to be taken out
    // again here.
    SetAlbumFreeSpaceProbe(nullptr);
    SetConfigFolders(oldFolders_);
    AlbumTest::TearDown();
  }
  bool LogIn() { return scanner_->Login("https://album.korva.invalid/sync.xml", config_.user, config_.password); }

  fs::path program_;
  ConfigFolders oldFolders_;
  COAScanner* scanner_ = nullptr;
};

TEST_F(AlbumScanners, TheExplorerWalksFoldersAlbumsAndFiles) {
  ASSERT_TRUE(scanner_->HasService());
  ASSERT_TRUE(LogIn());
  std::unique_ptr<IScanner> base(scanner_->CreateBaseScanner());
  Level folders = List(base.get());
  ASSERT_EQ(folders.Names(), (std::vector<std::string>{"Holidays", "Work"}));
  EXPECT_TRUE(folders.At(0)->IsDirectory());
  Level albums = Open(folders.At(0)->CreateScanner());
  ASSERT_EQ(albums.Names(), (std::vector<std::string>{"Beach 2020", "Music"}));
  EXPECT_TRUE(Open(folders.At(1)->CreateScanner()).entries.empty());
  Level files = Open(albums.At(0)->CreateScanner());
  // Titles come without extensions, and the album's .kinds file is not listed among them.
  ASSERT_EQ(files.Names(), (std::vector<std::string>{"a", "clip"}));
  EXPECT_TRUE(files.At(0)->IsFile());
  // A file has no level below it, so it makes no scanner.
  EXPECT_EQ(files.At(0)->CreateScanner(), nullptr);
  EXPECT_EQ(files.At(0)->GetRemoteFileName(), "a.jpg") << "the title gets its kind's extension";
  EXPECT_EQ(files.At(1)->GetRemoteFileName(), "clip.wmv");
  uint64_t size = 0;
  EXPECT_TRUE(files.At(1)->GetFileSize(&size));
  EXPECT_EQ(size, 5000u);
  std::string path;
  files.At(0)->GetFullPath(&path);
  EXPECT_EQ(path, "a.jpg") << "without a local copy the remote name";
}

TEST_F(AlbumScanners, AFileIsCopiedIntoTheMirrorOfTheAlbumTreeOnce) {
  ASSERT_TRUE(LogIn());
  std::unique_ptr<IScanner> base(scanner_->CreateBaseScanner());
  Level folders = List(base.get());
  Level albums = Open(folders.At(0)->CreateScanner());
  Level files = Open(albums.At(0)->CreateScanner());
  COAScannerElement* picture = files.At(0);
  // With false the call only reports whether a local copy exists. The plain IsAvailable() after it
  // fetches the missing copy, so the order of these two checks matters.
  EXPECT_FALSE(picture->IsAvailableFetch(false));
  EXPECT_TRUE(picture->IsAvailable());
  const fs::path expected = fs::path(GetAlbumMirrorFolder()) / "Holidays" / "Beach 2020" / "a.jpg";
  EXPECT_EQ(fs::path(picture->LocalPath()), expected);
  EXPECT_EQ(jxtest::CompareFiles(expected, album_ / "Holidays" / "Beach 2020" / "a.jpg"), "");
  EXPECT_NE(GetAlbumMirrorFolder().find("My Online Album"), std::string::npos);
  std::string path;
  picture->GetFullPath(&path);
  EXPECT_EQ(fs::path(path), expected);
  // The journal is kept as it stands after the first fetch. An unchanged journal after the second
  // IsAvailable() shows that the engine was not asked again.
  const std::string journal = Journal();
  EXPECT_TRUE(picture->IsAvailable());
  EXPECT_EQ(Journal(), journal) << "a valid copy is not fetched again";
  const std::string thumbnail = picture->DownloadThumbnail();
  EXPECT_EQ(fs::path(thumbnail).parent_path(), fs::path(scanner_->CacheFolder()).parent_path());
  EXPECT_TRUE(fs::exists(thumbnail));
}

TEST_F(AlbumScanners, AFileLargerThanTheFreeSpaceIsNotDownloaded) {
  ASSERT_TRUE(LogIn());
  // The probe answers 4000 bytes for any path. That lies between the small picture and the 5000
  // byte clip, so one limit covers both outcomes.
  SetAlbumFreeSpaceProbe([](const char*) -> int64_t { return 4000; });
  std::unique_ptr<IScanner> base(scanner_->CreateBaseScanner());
  Level folders = List(base.get());
  Level albums = Open(folders.At(0)->CreateScanner());
  Level files = Open(albums.At(0)->CreateScanner());
  EXPECT_FALSE(files.At(1)->IsAvailable()) << "5000 bytes do not fit into 4000";
  EXPECT_TRUE(files.At(1)->LocalPath().empty());
  EXPECT_TRUE(files.At(0)->IsAvailable()) << "the small picture fits";
}

TEST_F(AlbumScanners, NewFoldersAndAlbumsAreMadeWithThePictureAudioAndVideoKinds) {
  EXPECT_FALSE(scanner_->CreateFolderOrAlbum("Trips", nullptr)) << "logged out";
  ASSERT_TRUE(LogIn());
  EXPECT_FALSE(scanner_->CreateFolderOrAlbum("", nullptr));
  // Without a parent the call makes a folder at the top, and with a folder as parent it makes an
  // album inside it. The cut after 30 characters falls within "mountains" and leaves "mount".
  EXPECT_TRUE(scanner_->CreateFolderOrAlbum("Trips to the sea and the mountains of the south", nullptr));
  const fs::path folder = album_ / "Trips to the sea and the mount";
  ASSERT_TRUE(fs::is_directory(folder)) << "names are cut to 30 characters; " << Journal();
  std::unique_ptr<IScanner> base(scanner_->CreateBaseScanner());
  Level folders = List(base.get());
  ASSERT_EQ(folders.Names().size(), 3u);
  // The new folder sorts between Holidays and Work, hence index 1.
  COAScannerElement* trips = folders.At(1);
  ASSERT_EQ(std::string(trips->GetName()), "Trips to the sea and the mount");
  EXPECT_TRUE(scanner_->CreateFolderOrAlbum("Rome", trips));
  EXPECT_EQ(jxtest::ReadFileText(folder / "Rome" / ".kinds"), "1\n2\n3\n");
  Level albums = Open(folders.At(0)->CreateScanner());
  EXPECT_FALSE(scanner_->CreateFolderOrAlbum("Inside an album", albums.At(0))) << "albums hold no albums";
}

TEST_F(AlbumScanners, UploadsFollowTheAlbumsAcceptedKinds) {
  ASSERT_TRUE(LogIn());
  const fs::path files = jxtest::ScratchDir("files");
  const auto a = Picture(files / "a.jpg", 64, 48);
  const auto b = Bytes(files / "b.mp3", 1000);
  const auto c = Bytes(files / "c.flv", 1000);
  const auto d = Bytes(files / "d.wmv", 1000);
  std::unique_ptr<IScanner> base(scanner_->CreateBaseScanner());
  Level folders = List(base.get());
  Level albums = Open(folders.At(0)->CreateScanner());
  // Beach 2020 takes pictures (1) and movies as video (5); Music takes kind 2: video.
  EXPECT_TRUE(scanner_->UploadFiles(albums.At(0), {a.string(), b.string()}));
  EXPECT_TRUE(fs::exists(album_ / "Holidays" / "Beach 2020" / "a.jpg"));
  // The call returned true although one of its two files was refused, so true does not mean that
  // everything was sent. A call whose only file is refused returns false, as the FLV for Music
  // shows.
  EXPECT_FALSE(fs::exists(album_ / "Holidays" / "Beach 2020" / "b.mp3")) << "no type of the album takes MP3";
  EXPECT_TRUE(scanner_->UploadFiles(albums.At(0), {c.string(), d.string()})) << "type 5 takes FLV and WMV";
  EXPECT_FALSE(scanner_->UploadFiles(albums.At(1), {c.string()})) << "type 2 takes WMV only";
  EXPECT_TRUE(scanner_->UploadFiles(albums.At(1), {d.string()}));
  EXPECT_FALSE(scanner_->UploadFiles(folders.At(0), {a.string()})) << "files go into albums only";
  const std::string journal = Journal();
  // The kind in the journal belongs to the file sent and need not equal the album's number: the
  // FLV goes into Beach 2020 under its type 5 as kind 6, and the WMV into Music under type 2 as
  // kind 4.
  EXPECT_NE(journal.find("upload Beach 2020/a.jpg kind 1"), std::string::npos) << journal;
  EXPECT_NE(journal.find("upload Beach 2020/c.flv kind 6"), std::string::npos) << journal;
  EXPECT_NE(journal.find("upload Music/d.wmv kind 4"), std::string::npos) << journal;
  // The album is listed anew because the uploads changed it, and a.jpg comes first in the list.
  Level beach = Open(albums.At(0)->CreateScanner());
  ASSERT_FALSE(beach.entries.empty());
  EXPECT_TRUE(scanner_->DeleteFile(beach.At(0)));
  EXPECT_FALSE(fs::exists(album_ / "Holidays" / "Beach 2020" / "a.jpg"));
  EXPECT_FALSE(scanner_->DeleteFile(albums.At(0))) << "only files are deleted";
}

TEST_F(AlbumScanners, AWrongPasswordLogsNoOneInAndASecondLoginKeepsTheCache) {
  EXPECT_FALSE(scanner_->Login("https://album.korva.invalid/sync.xml", config_.user, "wrong"));
  EXPECT_FALSE(scanner_->IsLoggedIn());
  ASSERT_TRUE(LogIn());
  // A marker file in the cache shows which logins empty it: it survives a repeated login and is
  // gone after a logout followed by a new one.
  const fs::path kept = fs::path(scanner_->CacheFolder()) / "thumb.jpg";
  jxtest::WriteFileText(kept, "x");
  EXPECT_TRUE(LogIn());
  EXPECT_TRUE(fs::exists(kept)) << "logged in already: the cache stays";
  EXPECT_TRUE(scanner_->Logout());
  EXPECT_TRUE(LogIn());
  EXPECT_FALSE(fs::exists(kept)) << "a new login empties the cache";
  const std::string journal = Journal();
  EXPECT_EQ(journal.find("wrong"), std::string::npos) << "no password reaches the journal";
  EXPECT_EQ(journal.find("correct horse"), std::string::npos);
}

TEST_F(AlbumScanners, TheMandatorIsAnsweredWhenItFits) {
  jxtest::WriteFileText(program_ / "install.cfg", "[web]\nzir_mandant=abcde\n");
  char buffer[6] = {};
  // "abcde" needs 6 bytes with its closing zero, so a size of 5 is refused and 6 fits exactly.
  EXPECT_EQ(scanner_->GetMandant(buffer, 5), kTypeBufferTooSmall);
  EXPECT_EQ(scanner_->GetMandant(buffer, 6), S_OK);
  EXPECT_STREQ(buffer, "abcde");
  void* object = nullptr;
  EXPECT_EQ(scanner_->QueryInterface(IID_IJxOFACB_SyncInfo, &object), S_OK);
  // The cast matters because an interface that is one of several bases can lie at another address
  // than the object itself.
  EXPECT_EQ(object, static_cast<IJxOFACB_SyncInfo*>(scanner_));
  // This gives back the reference that QueryInterface() added, leaving the fixture's own for
  // TearDown() to release.
  scanner_->Release();
  EXPECT_EQ(scanner_->QueryInterface(IID_IUnknown, &object), E_FAIL);
}

}  // namespace
