/*
 * Fills the test database that the catalogue tests query, and lets a test write from outside its
 * own connection. SetUp logs in first, then enters the static list in order through AddFile, so a
 * file's id is its position plus one. The stream and picture rows are added last because they name
 * files 1 and 4 by those ids. AddFile has stored procedures find or supply the folder, name and
 * tag ids, and commits each file by itself.
 */
#include "jxdba/read/CatalogueFixture.h"

#include "jxdba/client/Client.h"

#include <thread>

namespace jxtest {

// Database access belongs to the current thread, so a new thread gets a connection of its own. The
// join makes the commit visible before the caller goes on, and keeps the captured reference valid.
void OnAnotherConnection(const std::string& sql) {
  std::thread other([&sql] {
    jxdba::client::Database& db = jxdba::CDBAccessMap::Instance().GetAccessForCurrentThread().GetDatabase();
    jxdba::client::Transaction tr(db, jxdba::client::Access::Write, jxdba::client::Isolation::Concurrency,
                                  jxdba::client::LockWait::Wait);
    tr.Start();
    jxdba::client::Statement st(db, tr, sql);
    st.Execute();
    tr.Commit();
    jxdba::ReleaseDatabaseAccess();
  });
  other.join();
}

const std::vector<CatalogueFile>& CatalogueFiles() {
  static const std::vector<CatalogueFile> files = {
      {"/music/", 0, "song.mp3", "Hello", "Abba", "Gold", "Pop", 1000, 200412312359590004LL, 0},
      {"/music/", 0, "o'brien; -- x.mp3", "It's -- ;", "O'Brien", "Gold", "Folk", 2000000, 200501010000000000LL, 8},
      {"/films/", 1, "movie.avi", "Holiday", std::nullopt, std::nullopt, std::nullopt, 5000000000LL,
       200506150000000000LL, 0},
      {"/", 2, "photo.jpg", std::nullopt, std::nullopt, std::nullopt, std::nullopt, 300, 0, 2},
      {"/share/", 3, "net.wav", "net", "Abba", std::nullopt, "Pop", 4000, 199912310000000000LL, 0},
      {"/music/", 0, "nul.ogg", std::string("a\0b", 3), std::nullopt, std::nullopt, std::nullopt, 10, 0, 0},
  };
  return files;
}

std::string CatalogueTest::VolumeArguments(int volume) {
  static const char* const kVolumes[] = {"'Disk', 5, 'EXT4', 1, NULL", "'Stick', 77, 'VFAT', 2, NULL",
                                         "'Disc', 99, 'ISO9660', 3, NULL", "'Share', 0, 'CIFS', 4, '//host/share'"};
  // The index must be 0 to 3, as in CatalogueFile::volume.
  return kVolumes[volume];
}

void CatalogueTest::SetUp() {
  DatabaseTest::SetUp();
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  for (const CatalogueFile& file : CatalogueFiles()) AddFile(file);
  Execute("INSERT INTO T_StreamInfo (C_RefFileID, C_Tempo, C_Bitrate, C_Streamlen) VALUES (1, 120.2, 128, 5000)");
  Execute("INSERT INTO T_VisualInfo (C_RefFileID, C_HRes, C_VRes) VALUES (4, 640, 480)");
}

int64_t CatalogueTest::AddFile(const CatalogueFile& file) {
  using namespace jxdba::client;
  std::string dir = Query("EXECUTE PROCEDURE SP_GET_DIRID('" + file.directory + "', 0, " + VolumeArguments(file.volume) +
                          ", NULL)");
  Transaction tr(Db(), Access::Write, Isolation::Concurrency, LockWait::NoWait);
  tr.Start();
  Statement st(Db(), tr,
               "INSERT INTO T_Files (C_FileID, C_RefFilenameID, C_RefDirectoryID, C_LastWriteTime, C_RefExtensionID, "
               "C_FileFlags, C_Title, C_RefArtistID, C_RefAlbumID, C_RefGenreID, C_Filesize, C_MediaCreationTm) "
               "VALUES (GEN_ID(G_PrimFileID, 1), (SELECT result FROM SP_GET_FILENAMEID2(?)), ?, 7, 0, ?, ?, "
               "(SELECT result FROM SP_GET_ARTISTID(?)), (SELECT result FROM SP_GET_ALBUMID(?)), "
               "(SELECT result FROM SP_GET_GENREID(?)), ?, ?) RETURNING C_FileID");
  // A missing tag is bound as null, which differs from an empty string: conditions such as "artist
  // is null" depend on it.
  auto text = [&st](int param, const std::optional<std::string>& value) {
    if (value) st.Set(param, *value);
    else st.SetNull(param);
  };
  st.Set(1, file.name);
  st.Set(2, static_cast<int64_t>(std::stoll(dir)));
  st.Set(3, static_cast<int64_t>(file.flags));
  text(4, file.title);
  text(5, file.artist);
  text(6, file.album);
  text(7, file.genre);
  st.Set(8, file.size);
  // A media time of 0 stands for none and is stored as null, so year ranges do not match the file.
  if (file.mediaTime) st.Set(9, file.mediaTime);
  else st.SetNull(9);
  st.Execute();
  // The id comes from the RETURNING clause as a row, so it must be fetched before the commit; 0
  // means no row came back.
  int64_t id = st.Fetch() ? st.GetInt(1).value_or(0) : 0;
  tr.Commit();
  return id;
}

}  // namespace jxtest
