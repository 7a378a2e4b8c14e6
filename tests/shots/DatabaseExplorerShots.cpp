// Shots of the media explorer on the media database: the notice of a
// database with few files at the first login, a level of the database tree
// (the genres of the music) and a database search shown as a location.
#include "Shots.h"
#include "ShotDatabase.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/settings/ProgramSettings.h"
#include "explorer/easy/ExplorerConfigEasyFotos.h"
#include "explorer/list/FileList.h"
#include "explorer/locations/ExplorerLocationServices.h"
#include "explorer/settings/ExplorerSettings.h"
#include "explorer/window/ExplorerMainWindow.h"
#include "gui/legacy/requester/CReq.h"
#include "jxdba/connection/DBAccess.h"
#include "jxdba/explorer/DatabaseExplorerServices.h"
#include "jxdba/volumes/VolumeManager.h"
#include "jxdba/write/Write.h"
#include "platform/win/Volumes.h"
#include "support/DatabaseServer.h"
#include "support/TestSupport.h"

namespace shots {
namespace {

namespace fs = std::filesystem;

// A music disk with a few albums, catalogued through the write statement.
struct MusicDatabase {
  // Builds the catalogue from nothing: the old shot database goes first, then a scratch folder is
  // announced as a fixed volume, and only then are the files written and catalogued within one
  // login. A failed login or a failed CreateWrite returns early and leaves the database without
  // songs.
  MusicDatabase() {
    jxtest::DatabaseServer::SetEngineLockFolder();
    RemoveShotDatabase();
    disk = jxtest::ScratchDir("database-disk");
    JxSimulatedVolume volume;
    volume.root = disk.string();
    volume.driveType = DRIVE_FIXED;
    volume.label = "Music";
    volume.serial = 2026;
    volume.fileSystem = "EXT4";
    JxAddSimulatedVolume(volume);
    // Follows the change to the simulated volumes, as it does again in the destructor once the
    // volume is removed.
    jxdba::InvalidateDatabaseDrive(nullptr);
    InstallDatabaseExplorerServices();
    struct Song {
      const char* folder;
      const char* name;
      const char* genre;
      const char* artist;
      const char* album;
    } songs[] = {
        {"Jazz", "Blue in green.mp3", "Jazz", "Miles Quintet", "Late Sessions"},
        {"Jazz", "So what.mp3", "Jazz", "Miles Quintet", "Late Sessions"},
        {"Jazz", "Night train.mp3", "Jazz", "The Harbour Trio", "Harbour Lights"},
        {"Pop", "Summer holiday.mp3", "Pop", "The Sunny Days", "Beach Party"},
        {"Pop", "Holiday waves.mp3", "Pop", "The Sunny Days", "Beach Party"},
        {"Pop", "Ice cream van.mp3", "Pop", "Anna Berg", "Sweet Songs"},
        {"Rock", "Harbour lights.mp3", "Rock", "Stone Garden", "Loud"},
        {"Rock", "Mountain road.mp3", "Rock", "Stone Garden", "Loud"},
        {"Folk", "Old bridge.mp3", "Folk", "Ferry Singers", "Riverside"},
        {"Various", "Holiday medley.mp3", nullptr, nullptr, nullptr},
    };
    // One evening's downloads, so the picture is the same on every run.
    const std::chrono::sys_seconds evening{std::chrono::sys_days{std::chrono::year{2026} / 8 / 2} +
                                           std::chrono::hours{19}};
    // The first file is stamped 19:00 UTC on 2 August 2026 and each later one four minutes after
    // the one before, so the tenth carries 19:36.
    fs::file_time_type when = fs::file_time_type::clock::from_sys(evening);
    if (jxdba::LoginDatabaseWithTrace(0, nullptr, 1) != jxdba::kJxdbOk) return;
    jxdba::IJXDBWrite* write = nullptr;
    if (jxdba::CreateWrite(&write) != jxdba::kJxdbOk) return;
    for (const Song& song : songs) {
      const fs::path path = disk / song.folder / song.name;
      fs::create_directories(path.parent_path());
      // The size depends on the length of the name: "So what.mp3" has 11 characters and gets 4096
      // + 977 * 11 = 14843 bytes. The temporary stream closes at the end of this statement, which
      // must come before last_write_time, because a later flush would change the time again.
      std::ofstream(path) << std::string(4096 + 977 * std::string(song.name).size(), 'x');
      fs::last_write_time(path, when);
      when += std::chrono::minutes{4};
      write->SetPath(path.string().c_str());
      // The medley has null tags, so the three setters are skipped for it and only its path is
      // given.
      if (song.genre) write->SetGenre(song.genre);
      if (song.artist) write->SetArtist(song.artist);
      if (song.album) write->SetAlbum(song.album);
      write->Execute();
    }
    write->Commit();
    write->Release();
    // Runs after the songs are committed and before the access is released, because Execute works
    // on the current thread's database. Lowering the column makes the match independent of the
    // case in which the extension was stored.
    client::Execute("UPDATE T_Extension SET C_MediatypeFlags=1 WHERE LOWER(C_Extension)='mp3'");
    // Gives up the access used for cataloguing; the shots log in again through the explorer.
    jxdba::ReleaseDatabaseAccess();
  }
  // Takes things down from the top: the explorer's tree, the database, the volume and last the
  // folder that served as its root. The shots declare the database before the stage and the
  // explorer, so this runs after both of those are destroyed.
  ~MusicDatabase() {
    jxdba::DeleteExplorerDatabaseTree();
    RemoveShotDatabase();
    JxRemoveSimulatedVolume(disk.string());
    jxdba::InvalidateDatabaseDrive(nullptr);
    fs::remove_all(disk);
  }
  struct client {
    // Runs one statement in a write transaction of its own and commits it. It needs a login on the
    // calling thread; with NoWait a lock conflict fails at once instead of blocking the shot.
    static void Execute(const std::string& sql) {
      jxdba::client::Database& db = jxdba::CDBAccessMap::Instance().GetAccessForCurrentThread().GetDatabase();
      jxdba::client::Transaction tr(db, jxdba::client::Access::Write, jxdba::client::Isolation::Concurrency,
                                    jxdba::client::LockWait::NoWait);
      tr.Start();
      jxdba::client::Statement st(db, tr, sql);
      st.Execute();
      tr.Commit();
    }
  };
  // Both the scratch folder and the root of the simulated volume; a song lies at disk / folder /
  // name.
  fs::path disk;
};

// The explorer of the main screen on the stage, the database usable again.
struct DatabaseExplorer {
  // The settings and the static database flag are set before the main window is created. If
  // creation fails, made stays false and list null, which is why the shots assert both before
  // using them.
  DatabaseExplorer(Stage& stage, int w, int h) {
    InitExplorerSettings();
    CExplorerConfigEasy::SetDatabaseUsable(true);
    // Keeps the shot from storing its settings when the explorer closes.
    config.SetSaveSettingsOnClose(false);
    made = config.CreateMainWindow(&stage, 100, true);
    if (made) ::SetWindowPos(config.GetMainWindow()->GetSafeHwnd(), nullptr, 0, 0, w, h, SWP_NOZORDER);
    list = made ? config.GetCurrentFileList() : nullptr;
  }
  // The body runs before the members are destroyed, so config still exists while the settings are
  // initialised again.
  ~DatabaseExplorer() { InitExplorerSettings(); }
  CExplorerConfigEasyFotos config;
  bool made = false;
  CJXExplorerJxtlcFileList* list = nullptr;
};

// Answers each requester as it opens by clicking its control 197. With a run the box is painted
// and grabbed first; with null it is only answered. The click is posted, not sent, so the box
// handles it after the hook has returned. The hook keeps the raw pointer, so callers clear it
// before the run goes out of scope.
void AnswerRequesters(ShotRun* run) {
  SetCReqOpenedHook([run](CReq& req) {
    if (run) {
      ::UpdateWindow(req.GetSafeHwnd());
      run->Grab(req.GetSafeHwnd());
    }
    ::PostMessage(::GetDlgItem(req.GetSafeHwnd(), 197), BM_CLICK, 0, 0);
  });
}

// The picture is taken inside LoginDatabase: the small catalogue brings up the notice, the hook
// grabs and answers it, and the login then returns true. That is why the body has no grab of its
// own.
void FewEntriesNoticeShot(ShotFixture& f, ShotRun& run) {
  MusicDatabase database;
  Stage stage(&f.owner, 800, 480);
  DatabaseExplorer explorer(stage, 800, 480);
  ASSERT_TRUE(explorer.made && explorer.list);
  AnswerRequesters(&run);
  EXPECT_TRUE(explorer.config.LoginDatabase());
  SetCReqOpenedHook(nullptr);
}

void GenresShot(ShotFixture& f, ShotRun& run) {
  MusicDatabase database;
  Stage stage(&f.owner, 800, 480);
  DatabaseExplorer explorer(stage, 800, 480);
  ASSERT_TRUE(explorer.made && explorer.list);
  AnswerRequesters(nullptr);
  explorer.config.PressLinkButton("IDC_BUTTON_DATABASE", true);
  SetCReqOpenedHook(nullptr);
  // Each line of the location is one level of the tree: the database root, Audio, Genres, then
  // genre, artist and album. It ends at the two songs of "Beach Party", "Summer holiday.mp3" and
  // "Holiday waves.mp3".
  explorer.list->BrowseTo("db::\nAudio\nGenres\nPop\nThe Sunny Days\nBeach Party\n");
  JxPumpMessages();
  run.Grab(stage.m_hWnd);
}

void SearchShot(ShotFixture& f, ShotRun& run) {
  MusicDatabase database;
  Stage stage(&f.owner, 800, 480);
  DatabaseExplorer explorer(stage, 800, 480);
  ASSERT_TRUE(explorer.made && explorer.list);
  AnswerRequesters(nullptr);
  ASSERT_TRUE(explorer.config.LoginDatabase());
  SetCReqOpenedHook(nullptr);
  // The search function comes from a service slot, hence the null check; MusicDatabase installs
  // the database services in its constructor.
  auto* search = ExplorerLocationServiceSlot().Get().createDatabaseTextSearch;
  ASSERT_NE(search, nullptr);
  // Three of the ten file names contain the word, one in lower case and two with a capital. The
  // medley among them has no tags, so only its name can match.
  ASSERT_TRUE(explorer.config.ShowDatabaseSearch(search("holiday", 100)));
  JxPumpMessages();
  run.Grab(stage.m_hWnd);
}

std::vector<Shot> DatabaseExplorerShotTable() {
  return {
      {"explorer-database-notice", "Media explorer: the first login to a database of few files", FewEntriesNoticeShot},
      {"explorer-database-genres", "Media explorer: the songs of an album, found by genre and artist in the media database", GenresShot},
      {"explorer-database-search", "Media explorer: a database search for \"holiday\" shown as a location", SearchShot},
  };
}

const ShotGroup kDatabaseExplorerShots("73-explorer-database", DatabaseExplorerShotTable);

}  // namespace
}  // namespace shots
