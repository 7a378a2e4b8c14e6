// Shots of the database search dialog (a quick search, and an expert search
// of a genre from the database's list, a length or a rating) and of the file
// search dialog with a date range and a size limit.
#include "Shots.h"
#include "ShotDatabase.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "jxdba/connection/DBAccess.h"
#include "jxdba/explorer/DBSearchResultScanner.h"
#include "jxdba/search/DBSearchDlg.h"
#include "jxdba/search/FileSearchDlg.h"
#include "jxdba/volumes/VolumeManager.h"
#include "jxdba/write/Write.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UpDownControl.h"
#include "platform/win/Volumes.h"
#include "support/DatabaseServer.h"
#include "support/TestSupport.h"

namespace shots {
namespace {

namespace fs = std::filesystem;

// A few songs of three genres, catalogued through the write statement.
struct SongDatabase {
  // Sets ready only after the commit, so a failed login or CreateWrite leaves it false and the
  // shots stop at their first assert. The database access stays open until the destructor, because
  // the expert search offers genres from this database.
  SongDatabase() {
    jxtest::DatabaseServer::SetEngineLockFolder();
    RemoveShotDatabase();
    disk = jxtest::ScratchDir("shot-search-disk");
    JxSimulatedVolume volume;
    volume.root = disk.string();
    volume.driveType = DRIVE_FIXED;
    volume.label = "Music";
    volume.serial = 2027;
    volume.fileSystem = "EXT4";
    JxAddSimulatedVolume(volume);
    jxdba::InvalidateDatabaseDrive(nullptr);
    if (jxdba::LoginDatabaseWithTrace(0, nullptr, 1) != jxdba::kJxdbOk) return;
    jxdba::IJXDBWrite* write = nullptr;
    if (jxdba::CreateWrite(&write) != jxdba::kJxdbOk) return;
    const char* const songs[][2] = {{"Jazz", "Night train.mp3"}, {"Pop", "Summer holiday.mp3"},
                                    {"Rock", "Mountain road.mp3"}, {"Jazz", "So what.mp3"}};
    for (const auto& song : songs) {
      const fs::path path = disk / song[0] / song[1];
      fs::create_directories(path.parent_path());
      // The file's content is its own name. The temporary stream closes at the end of the
      // statement, so the file is complete before its path reaches the write statement.
      std::ofstream(path) << song[1];
      write->SetPath(path.string().c_str());
      write->SetGenre(song[0]);
      write->Execute();
    }
    write->Commit();
    write->Release();
    ready = true;
  }
  // Also runs when the constructor returned early, as the object counts as built then. The access
  // is released before the database is removed, and the folder goes last because it is the root of
  // the volume.
  ~SongDatabase() {
    jxdba::ReleaseDatabaseAccess();
    RemoveShotDatabase();
    JxRemoveSimulatedVolume(disk.string());
    jxdba::InvalidateDatabaseDrive(nullptr);
    fs::remove_all(disk);
  }
  fs::path disk;
  bool ready = false;
};

// Selects an entry as a user would. CB_SETCURSEL sends no CBN_SELCHANGE by itself, so the
// notification is sent by hand to let the dialog react. The text must match a whole entry, and the
// -1 starts the search at the top of the list. A text that is not found gives CB_ERR, which is -1
// and clears the selection.
void Choose(HWND dialog, int id, const char* text) {
  HWND list = ::GetDlgItem(dialog, id);
  const auto at = static_cast<int>(
      ::SendMessage(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)));
  ::SendMessage(list, CB_SETCURSEL, at, 0);
  ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  JxPumpMessages();
}

// Clicks the middle of a control, or y pixels below its top edge when y is zero or more; the
// horizontal position stays in the middle. The pump lets the dialog act on the click before the
// caller goes on.
void Click(HWND dialog, int id, int y = -1) {
  HWND item = ::GetDlgItem(dialog, id);
  RECT r{};
  ::GetClientRect(item, &r);
  JxClickClient(item, POINT{(r.right - r.left) / 2, y >= 0 ? y : (r.bottom - r.top) / 2});
  JxPumpMessages();
}

void QuickShot(ShotFixture& f, ShotRun& run) {
  SongDatabase database;
  ASSERT_TRUE(database.ready);
  jxdba::CDBSearchDlg dialog(&f.owner);
  ASSERT_TRUE(dialog.Create(jxdba::CDBSearchDlg::IDD, &f.owner));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  // No control is named here, so the text depends on where the focus is once the dialog is shown.
  JxTypeText("holiday");
  // Switches the photos off, which leaves the audio files and videos that the shot's caption
  // names.
  Click(dialog.GetSafeHwnd(), jxdba::CDBSearchDlg::kPhotosId);
  run.Grab(dialog.GetSafeHwnd());
  dialog.DestroyWindow();
}

void ExpertShot(ShotFixture& f, ShotRun& run) {
  SongDatabase database;
  ASSERT_TRUE(database.ready);
  jxdba::CDBSearchDlg dialog(&f.owner);
  ASSERT_TRUE(dialog.Create(jxdba::CDBSearchDlg::IDD, &f.owner));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  const HWND hwnd = dialog.GetSafeHwnd();
  const auto& rows = jxdba::CDBSearchDlg::kRows;
  // In each row the field is chosen first, since it decides what the row's other controls offer:
  // Genres brings a list with "Jazz", Length a comparison and a spin control.
  Choose(hwnd, rows[0].field, "Genres");
  Choose(hwnd, rows[0].list, "Jazz");
  Choose(hwnd, rows[1].field, "Length");
  Choose(hwnd, rows[1].comparison, "larger than");
  // Two pixels below the top lies in the upper half of the spin control, so the click hits its up
  // arrow and raises the length to the 3:31 of the caption.
  Click(hwnd, rows[1].spin, 2);
  Choose(hwnd, rows[2].field, "Rating");
  // The leading space belongs to the entry, because Choose compares the whole text.
  Choose(hwnd, rows[2].list, " * * *");
  Click(hwnd, jxdba::CDBSearchDlg::kOrId);
  run.Grab(hwnd);
  dialog.DestroyWindow();
}

void FileSearchShot(ShotFixture& f, ShotRun& run) {
  jxdba::CFileSearchDlg dialog(&f.owner);
  // The members are set before Create so that the controls start out with them. The caption shows
  // the result: two keywords, the last 14 days and more than 200 kB. No song database is needed,
  // as no search is started.
  dialog.m_strFolder = "/media/music/";
  dialog.m_strSearchText = "holiday beach";
  dialog.m_nDateKind = 2;
  dialog.m_nNumber = 14;
  dialog.PresetMinSize(200);
  ASSERT_TRUE(dialog.Create(jxdba::CFileSearchDlg::IDD, &f.owner));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  run.Grab(dialog.GetSafeHwnd());
  dialog.DestroyWindow();
}

std::vector<Shot> DatabaseSearchShotTable() {
  return {
      {"database-search-quick", "Database search: a quick search for \"holiday\" in audio files and videos", QuickShot},
      {"database-search-expert",
       "Database search: a genre from the database, a length over 3:31 or a three-star rating", ExpertShot},
      {"database-search-files", "Search in files: two keywords, written in the last 14 days, larger than 200 kB",
       FileSearchShot},
  };
}

const ShotGroup kDatabaseSearchShots("73-database-search", DatabaseSearchShotTable);

}  // namespace
}  // namespace shots
