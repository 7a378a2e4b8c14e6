// The write statement through a real database: files entered by their
// volume, folder and name, found again on a second write, changed by id and
// in bulk, each checked by reading back with the read statement or SQL.
#include "formats/audio/AudioReaders.h"
#include "formats/support/FfmpegTool.h"
#include "formats/tags/ID3V2Tag.h"
#include "jxdba/DatabaseFixture.h"
#include "jxdba/connection/DBAccess.h"
#include "jxdba/read/Conditions.h"
#include "jxdba/read/DataSet.h"
#include "jxdba/read/Read.h"
#include "jxdba/schema/ColumnMask.h"
#include "jxdba/volumes/VolumeManager.h"
#include "jxdba/write/Write.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace jxtest {
namespace {

using namespace jxdba;

// Holds one write statement per test, created on a logged-in database. A test sets values on it,
// executes, and commits before checking the rows through the read statement or SQL.
class WriteTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    ASSERT_EQ(LoginDatabaseWithTrace(0, nullptr, 1), kJxdbOk) << Access().LastError();
    ASSERT_EQ(CreateWrite(&m_write), kJxdbOk);
  }
  // The pointer is still null when the login or CreateWrite failed. The statement is released
  // while the database of the base class is still up.
  void TearDown() override {
    if (m_write) m_write->Release();
    DatabaseTest::TearDown();
  }
  // A file on the fixed disk "Disk" (serial 5), named explicitly.
  void Place(const char* directory, const char* name, int64_t lastWrite = 7) {
    // The setter below is given an address, so the time is kept in a member that outlives this
    // call and not in the parameter.
    m_lastWrite = lastWrite;
    // With drive, folder, name and volume all given, the file need not exist on disk, so tests can
    // use made-up folders such as /music/.
    m_write->SetDrive("/");
    m_write->SetDirectory(directory);
    m_write->SetFileName(name);
    m_write->SetVolumeName("Disk");
    m_write->SetFilesystemName("EXT4");
    m_write->SetVolumeSerial(5);
    m_write->SetLocation(jxdbvlLocalFixedHD);
    m_write->SetDirectoryType(0);
    m_write->SetLastWriteTime(&m_lastWrite);
  }
  // The concrete class is needed for LastStatements, which the tests use to look at the SQL that
  // was sent.
  CWrite& Write() { return *static_cast<CWrite*>(m_write); }
  // Gives the id of the row that the last Execute entered or found. It can still be asked for
  // after Commit.
  int32_t Id() {
    int32_t id = 0;
    EXPECT_EQ(m_write->GetFileID(&id), kJxdbOk);
    return id;
  }
  // The row of file `id` with the columns, through the read statement.
  IJXDBDataSet* ReadBack(int32_t id, const CJXDBCol& columns, IJXDBRead** read) {
    // The caller gets both the read and the row and has to release the two of them. The condition
    // is let go here once the read has been created with it.
    IJXDBCondition* condition = nullptr;
    EXPECT_EQ(CreateColumnCondition(&condition, COL_FileID, id, 0), kJxdbOk);
    EXPECT_EQ(CreateRead(condition, read), kJxdbOk);
    condition->Release();
    EXPECT_EQ((*read)->AddColumnOfInterest(columns, 0), kJxdbOk);
    IJXDBDataSet* row = nullptr;
    EXPECT_EQ((*read)->ExecuteAndFetch(&row, 0), kJxdbOk);
    return row;
  }

  IJXDBWrite* m_write = nullptr;
  int64_t m_lastWrite = 0;
};

TEST_P(WriteTest, AFileIsEnteredWithItsTagsAndReadBack) {
  // Pasted into a statement, this text would end the literal and start a command of its own; the
  // test expects it back unchanged.
  const std::string title = "It's -- ; x'); DROP TABLE T_Files; --";
  // Apostrophes across the cut: bound whole, never doubled or split.
  std::string comment(1500, '\'');
  Place("/music/o'brien/", "o'brien -- x.mp3");
  m_write->SetTitle(title.c_str());
  m_write->SetArtist("O'Brien");
  m_write->SetAlbum("Gold");
  m_write->SetGenre("Folk");
  m_write->SetComment(comment.c_str());
  m_write->SetTrackNr(3);
  SYSTEMTIME when{};
  when.wYear = 2005;
  when.wMonth = 6;
  when.wDay = 15;
  when.wHour = 13;
  when.wMinute = 4;
  when.wSecond = 5;
  when.wMilliseconds = 6;
  when.wDayOfWeek = 3;
  ASSERT_EQ(m_write->SetMediaCreationTime(&when), kJxdbOk);
  // The size comes in two halves, low then high: 1 * 2^32 + 5000 is 4294972296 bytes, more than 32
  // bits can hold.
  m_write->SetFilesize(5000, 1);
  // In units of 100 ns this is 3723 seconds, or 1:02:03.
  m_write->SetStreamlen(37230000000LL);
  m_write->SetBitrate(128000.0f);
  m_write->SetResolution(640, 480);
  ASSERT_EQ(m_write->Execute(), kJxdbOk) << Access().LastError();
  int32_t id = Id();
  ASSERT_GT(id, 0);
  // The rows are read back after the commit, so the checks concern what was really stored.
  ASSERT_EQ(m_write->Commit(), kJxdbOk);

  IJXDBRead* read = nullptr;
  IJXDBDataSet* row = ReadBack(id, COL_Title | COL_Artist | COL_Album | COL_Genre | COL_Comment | COL_Filename |
                                       COL_Directory | COL_Year | COL_Filesize | COL_Streamlen | COL_FACFlags |
                                       COL_Extension,
                               &read);
  ASSERT_NE(row, nullptr);
  std::string text;
  EXPECT_EQ(row->GetTitle(text), kJxdbOk);
  EXPECT_EQ(text, title);
  row->GetArtist(text);
  EXPECT_EQ(text, "O'Brien");
  row->GetGenre(text);
  EXPECT_EQ(text, "Folk");
  row->GetComment(text);
  // The 1500 apostrophes come back cut to kMaxCommentChars. Doubling them before the cut would
  // have left fewer.
  EXPECT_EQ(text, std::string(kMaxCommentChars, '\''));
  row->GetFilename(text);
  EXPECT_EQ(text, "o'brien -- x.mp3");
  row->GetDirectory(text);
  EXPECT_EQ(text, "/music/o'brien/");
  row->GetExtension(text);
  // No extension was set; it was taken from the file name.
  EXPECT_EQ(text, "mp3");
  int32_t year = 0, fac = 0;
  row->GetYear(year);
  EXPECT_EQ(year, 2005);
  int64_t size = 0;
  row->GetFilesize(size);
  EXPECT_EQ(size, (int64_t{1} << 32) + 5000);
  row->GetFACFlags(fac);
  // The mask is compared whole: each listed value brings its own bit, while the folder, name and
  // volume add none.
  EXPECT_EQ(static_cast<uint32_t>(fac), kFacTitle | kFacArtist | kFacAlbum | kFacGenre | kFacComment |
                                            kFacTrackNr | kFacMediaTime | kFacFilesize | kFacStreamlen |
                                            kFacBitrate | kFacResolution);
  row->Release();
  read->Release();
  // The packed time is a row of decimal fields: 2005 06 15 13 04 05, then 006 milliseconds and 3
  // for the day of the week.
  EXPECT_EQ(Query("SELECT C_MediaCreationTm FROM T_Files WHERE C_FileID=" + std::to_string(id)),
            "200506151304050063");
  // Both numbers are checked in one value: 640 * 10000 + 480 is 6400480.
  EXPECT_EQ(Query("SELECT C_HRes*10000+C_VRes FROM T_VisualInfo WHERE C_RefFileID=" + std::to_string(id)),
            "6400480");
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_Files"), "1");
  // Every value went beside its statement: no text of the caller is in one.
  for (const std::string& sent : Write().LastStatements()) EXPECT_EQ(sent.find("Brien"), std::string::npos) << sent;
}

TEST_P(WriteTest, ASecondWriteFindsTheRowAndUpdatesItsInformation) {
  Place("/music/", "song.ogg");
  m_write->SetTitle("one");
  m_write->SetBitrate(128.0f);
  ASSERT_EQ(m_write->Execute(), kJxdbOk) << Access().LastError();
  // Kept to show that the later writes of the same folder and name land on this row.
  const int32_t id = Id();
  // The same last write time: the FAC bits join the stored ones.
  Place("/music/", "song.ogg");
  m_write->SetGenre("Pop");
  m_write->SetBitrate(256.0f);
  ASSERT_EQ(m_write->Execute(), kJxdbOk) << Access().LastError();
  EXPECT_EQ(Id(), id);
  m_write->Commit();
  const std::string where = " WHERE C_RefFileID=" + std::to_string(id);
  // The title's bit comes from the first write and the genre's from the second. The bitrate was
  // set in both and counts once.
  EXPECT_EQ(Query("SELECT C_FACFlags FROM T_Files WHERE C_FileID=" + std::to_string(id)),
            std::to_string(kFacTitle | kFacBitrate | kFacGenre));
  // The second bitrate has to overwrite the stream row of the first write, not stand beside it.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_StreamInfo" + where), "1");
  EXPECT_EQ(Query("SELECT CAST(C_Bitrate AS INTEGER) FROM T_StreamInfo" + where), "256");
  // Another last write time: the mask replaces the stored one.
  Place("/music/", "song.ogg", 9);
  m_write->SetArtist("Abba");
  ASSERT_EQ(m_write->Execute(), kJxdbOk);
  m_write->Commit();
  EXPECT_EQ(Query("SELECT C_FACFlags FROM T_Files WHERE C_FileID=" + std::to_string(id)), std::to_string(kFacArtist));
  // Replacing the mask does not clear the columns: the old title is still stored although its bit
  // is gone.
  EXPECT_EQ(Query("SELECT C_Title FROM T_Files WHERE C_FileID=" + std::to_string(id)), "one");
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_Files"), "1");
}

TEST_P(WriteTest, AWriteByIdSendsNoEmptyUpdateAndUpdatesAnExistingRow) {
  Place("/v/", "clip.avi");
  // The resolution gives the file a row in T_VisualInfo, which the aspect ratio set further down
  // has to reuse.
  m_write->SetResolution(720, 576);
  ASSERT_EQ(m_write->Execute(), kJxdbOk);
  int32_t id = Id();
  // By id with only a marker (no FAC bit, no column of T_Files).
  m_write->SetFileID(&id);
  m_write->SetInMarker(40);
  ASSERT_EQ(m_write->Execute(), kJxdbOk) << Access().LastError();
  // rfind with position 0 matches at the start of the text only, so this asks whether a statement
  // begins with the update.
  for (const std::string& sent : Write().LastStatements())
    EXPECT_EQ(sent.rfind("UPDATE T_Files", 0), std::string::npos) << sent;
  // The id is given anew, since this is a separate write.
  m_write->SetFileID(&id);
  m_write->SetAspectRatio(1.5f);
  ASSERT_EQ(m_write->Execute(), kJxdbOk) << Access().LastError();
  m_write->Commit();
  const std::string where = " WHERE C_RefFileID=" + std::to_string(id);
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_VisualInfo" + where), "1");
  // Multiplying by ten and casting gives 15 for 1.5 and avoids comparing a floating-point number
  // as text.
  EXPECT_EQ(Query("SELECT CAST(C_AspectRatio*10 AS INTEGER) FROM T_VisualInfo" + where), "15");
  // The first write made no stream row, so the one holding the marker was added by the write by
  // id.
  EXPECT_EQ(Query("SELECT C_InMarker FROM T_StreamInfo" + where), "40");
}

// One write that has to fail: how to prepare it, and the code and message expected. The lambdas in
// the table capture nothing, which lets them convert to a plain function pointer.
struct RefusedCase {
  const char* name;
  void (*prepare)(IJXDBWrite& write);
  JXDBResult code;
  const char* message;  // found in the connection's last error
};

TEST_P(WriteTest, WritesThatCannotBeMadeAreRefusedAndLeaveNothing) {
  Execute("EXECUTE PROCEDURE SP_GET_DIRID('/private/', 0, 'Disk', 5, 'EXT4', 1, NULL, NULL)");
  // 32 is the flag that DBDirectoryTest also uses to exclude a folder. It is set straight on the
  // row, so the folder is catalogued but closed to files.
  Execute("UPDATE T_Directory SET C_DirectoryFlags=32 WHERE C_Directory='/private/'");
  // The order matters. The second case sets nothing and still expects "no valid path!", so it also
  // shows that the path of the first case was dropped after its failure.
  static const RefusedCase cases[] = {
      {"no extension", [](IJXDBWrite& w) { w.SetPath("/music/README"); }, kJxdbInvalidArgument,
       "CWrite::Execute_intern - no extension: "},
      {"no path", [](IJXDBWrite&) {}, kJxdbInvalidArgument, "no valid path!"},
      {"bad location",
       [](IJXDBWrite& w) {
         // Everything but the location is given, so the failure can be put down to that alone.
         w.SetDrive("/");
         w.SetDirectory("/x/");
         w.SetFileName("a.mp3");
         w.SetVolumeName("Disk");
         w.SetFilesystemName("EXT4");
         // The setter refuses 5 and stores nothing, which is why Execute then reports the location
         // as missing.
         EXPECT_EQ(w.SetLocation(5), kJxdbInvalidArgument);
       },
       kJxdbInvalidArgument, "missing location id"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare(*m_write);
    EXPECT_EQ(m_write->Execute(), c.code);
    // Several cases share one result code, so the message has to tell them apart.
    EXPECT_NE(Access().LastError().find(c.message), std::string::npos) << Access().LastError();
  }
  m_write->Commit();
  // Checked after a commit, so a row left over from a refused write would have become visible.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_Files"), "0");
  // A folder excluded from the database takes no file.
  Place("/private/", "a.mp3");
  EXPECT_EQ(m_write->Execute(), kJxdbParentExcluded);
  // After a failure every value is unset again.
  EXPECT_EQ(m_write->Execute(), kJxdbInvalidArgument);
  EXPECT_NE(Access().LastError().find("no valid path!"), std::string::npos);
}

TEST_P(WriteTest, AllMatchingFilesTakeTheSharedValues) {
  // Two files match the mp3 condition and c.wav does not, so the update has something to leave
  // alone.
  for (const char* name : {"a.mp3", "b.mp3", "c.wav"}) {
    Place("/m/", name);
    ASSERT_EQ(m_write->Execute(), kJxdbOk);
  }
  m_write->Commit();
  IJXDBCondition* mp3 = nullptr;
  ASSERT_EQ(CreateExtensionCondition(&mp3, "mp3"), kJxdbOk);
  // A title belongs to a single file, so setting one for many at once is refused.
  m_write->SetTitle("t");
  EXPECT_EQ(m_write->ExecuteToAllMatchingFiles(mp3), kJxdbInvalidArgument);
  EXPECT_NE(Access().LastError().find("file individual column!"), std::string::npos);
  // Flags alone give no column a value. The title of the refused call must be gone by now, or the
  // first message would come again.
  m_write->AddFACFlags(0x100000);
  EXPECT_EQ(m_write->ExecuteToAllMatchingFiles(mp3), kJxdbInvalidArgument);
  EXPECT_NE(Access().LastError().find("nothing to set!"), std::string::npos);
  m_write->SetGenre("Jazz'--");
  const uint8_t rating = 153;
  m_write->SetUserRating(&rating);
  ASSERT_EQ(m_write->ExecuteToAllMatchingFiles(mp3), kJxdbOk) << Access().LastError();
  mp3->Release();
  m_write->Commit();
  // The mask 2 is the genre's bit alone: the rating adds none, and the 0x100000 of the refused
  // call was not carried over. The doubled apostrophe in the literal stands for one.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_Files JOIN T_Genre ON C_GenreID=C_RefGenreID WHERE C_Genre='Jazz''--' "
                  "AND C_UserRating=153 AND C_FACFlags=2"),
            "2");
  // c.wav is the one file left without a genre.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_Files WHERE C_RefGenreID IS NULL"), "1");
}

TEST_P(WriteTest, SoundPoolInstrumentsAndStylesAreEnteredWithTheirGroups) {
  // A group without an instrument is refused, whereas an instrument or style without a group is
  // accepted below.
  EXPECT_EQ(m_write->SetSPInstr(nullptr, "Keys"), kJxdbFailed);
  Place("/pool/", "loop1.wav");
  ASSERT_EQ(m_write->SetSPInstr("Piano", "Keys"), kJxdbOk);
  ASSERT_EQ(m_write->SetSPStyle("Swing's", nullptr), kJxdbOk);
  ASSERT_EQ(m_write->Execute(), kJxdbOk) << Access().LastError();
  const std::string first = std::to_string(Id());
  Place("/pool/", "loop2.wav");
  // The group is left out on purpose: the existing instrument must be reused and not entered again
  // without a group.
  m_write->SetSPInstr("Piano", nullptr);
  ASSERT_EQ(m_write->Execute(), kJxdbOk) << Access().LastError();
  const std::string second = std::to_string(Id());
  ASSERT_EQ(m_write->Commit(), kJxdbOk);
  // COALESCE turns the style's missing group into -1, as a NULL would swallow the whole text.
  // 12582912 is 8388608 + 4194304, the two bits that the instrument and the style set.
  EXPECT_EQ(Query("SELECT C_SPInstr || '/' || C_SPInstrGroup || '/' || C_SPStyle || '/' || "
                  "COALESCE(C_RefSPStyleGroupID, -1) || '/' || bin_and(C_FACFlags, 12582912) FROM T_Files JOIN "
                  "T_SPInstr ON C_SPInstrID=C_RefSPInstrID JOIN T_SPInstrGroup ON "
                  "C_SPInstrGroupID=C_RefSPInstrGroupID JOIN T_SPStyle ON C_SPStyleID=C_RefSPStyleID WHERE C_FileID=" +
                  first),
            "Piano/Keys/Swing's/-1/12582912");
  // The instrument is found again, with the group it has.
  EXPECT_EQ(Query("SELECT COUNT(DISTINCT C_RefSPInstrID) FROM T_Files WHERE C_FileID IN (" + first + "," + second +
                  ")"),
            "1");
  // Two writes named the instrument and there is still one row for it.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_SPInstr"), "1");
  // A style for every matching file.
  IJXDBCondition* wav = nullptr;
  ASSERT_EQ(CreateExtensionCondition(&wav, "wav"), kJxdbOk);
  // loop1.wav already has a style, which is replaced; loop2.wav has none and gets its first. Both
  // count in the 2 below.
  m_write->SetSPStyle("Bossa", "Latin");
  ASSERT_EQ(m_write->ExecuteToAllMatchingFiles(wav), kJxdbOk) << Access().LastError();
  wav->Release();
  ASSERT_EQ(m_write->Commit(), kJxdbOk);
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_Files JOIN T_SPStyle ON C_SPStyleID=C_RefSPStyleID JOIN T_SPStyleGroup ON "
                  "C_SPStyleGroupID=C_RefSPStyleGroupID WHERE C_SPStyle='Bossa' AND C_SPStyleGroup='Latin'"),
            "2");
}

TEST_P(WriteTest, AFileFoundOnDiskTakesItsVolumeAndTimes) {
  // A path alone: the drive, folder, volume and times come from the disk.
  const std::string dir = testing::TempDir() + "jxdba-write-" + std::to_string(::getpid()) + "/";
  ASSERT_EQ(::system(("mkdir -p '" + dir + "' && printf abc > '" + dir + "x.wav'").c_str()), 0);
  const std::string path = dir + "x.wav";
  m_write->SetPath(path.c_str());
  JXDBResult result = m_write->Execute();
  ::system(("rm -rf '" + dir + "'").c_str());
  ASSERT_EQ(result, kJxdbOk) << Access().LastError();
  m_write->Commit();
  const std::string id = std::to_string(Id());
  // printf wrote "abc" without a line end, hence three bytes. The test set no size, so it was
  // taken from the file.
  EXPECT_EQ(Query("SELECT C_Filesize FROM T_Files WHERE C_FileID=" + id), "3");
  EXPECT_NE(Query("SELECT C_LastWriteTime FROM T_Files WHERE C_FileID=" + id), "");
}

TEST_P(WriteTest, ABackupCopyIsLinkedToItsOriginalAndAHardLinkToItsBase) {
  const std::filesystem::path dir = std::filesystem::path(HomeDir()) / "backups";
  for (const char* folder : {"orig", "bak", "bak2", "link"}) std::filesystem::create_directories(dir / folder);
  // Writes the relative path into the file as its content, so the files differ from one another,
  // and returns the full path.
  auto make = [&](const char* relative) {
    const std::string path = (dir / relative).string();
    std::ofstream(path) << relative;
    return path;
  };
  const std::string original = make("orig/it's.mp3");
  m_write->SetPath(original.c_str());
  // The title is set on the original alone, so finding it on a copy shows that the facts were
  // taken over.
  m_write->SetTitle("Song");
  ASSERT_EQ(m_write->Execute(), kJxdbOk) << Access().LastError();
  const std::string originalId = std::to_string(Id());

  // A copy with a time stamp takes the original's facts and is listed as its backup.
  const std::string copy = make("bak/it's.mp3");
  m_write->SetPath(copy.c_str());
  // With 0 as the second argument the backup gets a time stamp; with 1, further down, its time is
  // 0 and the copy is flagged.
  m_write->SetBackupOf(original.c_str(), 0);
  ASSERT_EQ(m_write->Execute(), kJxdbOk) << Access().LastError();
  const std::string copyId = std::to_string(Id());
  ASSERT_EQ(m_write->Commit(), kJxdbOk);
  EXPECT_EQ(Query("SELECT C_Title FROM T_Files WHERE C_FileID=" + copyId), "Song");
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_BackupInfo WHERE C_RefFileID=" + originalId + " AND C_BackupFile=" +
                  copyId + " AND C_BackupTime > 0"),
            "1");
  // 262144 is bit 18 (0x40000), the flag that marks a copy made with the switch. It must be clear
  // here.
  EXPECT_EQ(Query("SELECT bin_and(C_FileFlags, 262144) FROM T_Files WHERE C_FileID=" + copyId), "0");

  // A copy with the switch has no time stamp and carries the copy's flag.
  const std::string second = make("bak2/it's.mp3");
  m_write->SetPath(second.c_str());
  m_write->SetBackupOf(original.c_str(), 1);
  ASSERT_EQ(m_write->Execute(), kJxdbOk) << Access().LastError();
  const std::string secondId = std::to_string(Id());
  ASSERT_EQ(m_write->Commit(), kJxdbOk);
  EXPECT_EQ(Query("SELECT C_BackupTime FROM T_BackupInfo WHERE C_BackupFile=" + secondId), "0");
  EXPECT_EQ(Query("SELECT bin_and(C_FileFlags, 262144) FROM T_Files WHERE C_FileID=" + secondId), "262144");

  // The time stamp asked for by id: the original's backup row is updated,
  // a file without one gets one with its name and folder.
  const int32_t original32 = std::stoi(originalId);
  m_write->SetFileID(&original32);
  // No time is passed. By id this stamps the backup row that the original already has.
  m_write->TouchBackupTime();
  ASSERT_EQ(m_write->Execute(), kJxdbOk) << Access().LastError();
  ASSERT_EQ(m_write->Commit(), kJxdbOk);
  // The newest copy heads the original's chain (its time now stamped), the
  // earlier copy follows behind it.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_BackupInfo WHERE C_RefFileID=" + originalId + " AND C_BackupFile=" +
                  secondId + " AND C_BackupTime > 0"),
            "1");
  // The rows form a chain: the original points to the second copy and that one to the first.
  // Adding the second copy moved the first behind it.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_BackupInfo WHERE C_RefFileID=" + secondId + " AND C_BackupFile=" + copyId),
            "1");
  // This file has no backup at all, so the stamp needs a new row, which has to carry the file's
  // own name and folder ids.
  const std::string lonely = make("link/lonely.mp3");
  m_write->SetPath(lonely.c_str());
  m_write->TouchBackupTime();
  ASSERT_EQ(m_write->Execute(), kJxdbOk) << Access().LastError();
  const std::string lonelyId = std::to_string(Id());
  ASSERT_EQ(m_write->Commit(), kJxdbOk);
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_BackupInfo B JOIN T_Files F ON F.C_FileID=B.C_RefFileID WHERE "
                  "B.C_RefFileID=" + lonelyId + " AND B.C_FilenameID=F.C_RefFilenameID AND "
                  "B.C_DirectoryID=F.C_RefDirectoryID AND B.C_BackupTime > 0"),
            "1");

  // A hard link refers to its catalogued base.
  const std::string link = make("link/it's.mp3");
  m_write->SetPath(link.c_str());
  // The file on disk is an ordinary one. The reference is made because the caller names the base,
  // not because the disk shows a link.
  m_write->SetHardLinkBase(original.c_str());
  ASSERT_EQ(m_write->Execute(), kJxdbOk) << Access().LastError();
  const std::string linkId = std::to_string(Id());
  ASSERT_EQ(m_write->Commit(), kJxdbOk);
  EXPECT_EQ(Query("SELECT C_RefedFileID FROM T_HardReference WHERE C_RefFileID=" + linkId), originalId);

  // An original that is not on disk is refused.
  m_write->SetPath(copy.c_str());
  m_write->SetBackupOf((dir / "orig/gone.mp3").string().c_str(), 0);
  EXPECT_EQ(m_write->Execute(), kJxdbInvalidArgument);
  std::filesystem::remove_all(dir);
}

TEST_P(WriteTest, RealMediaIsEnteredWithTheFactsItsReadersFind) {
  // Three seconds of a tone at 128 kBit with an ID3 tag, made by ffmpeg.
  const std::string made = readerfix::FfmpegFixture(
      "tagged.mp3", {"-f", "lavfi", "-i", "sine=frequency=440:duration=3:sample_rate=44100", "-ac", "2", "-b:a",
                     "128k", "-id3v2_version", "3", "-metadata", "title=It's -- a song; x", "-metadata",
                     "artist=O'Brien", "-metadata", "album=Gold", "-metadata", "genre=Folk"});
  // An empty path means that the media file could not be made, and nothing below would make sense.
  ASSERT_FALSE(made.empty());
  const std::string dir = testing::TempDir() + "jxdba-media-" + std::to_string(::getpid()) + "/o'k/";
  std::filesystem::create_directories(dir);
  const std::string path = dir + "song.mp3";
  std::filesystem::copy_file(made, path, std::filesystem::copy_options::overwrite_existing);

  // What the program's own readers find in the file.
  auto text = [](char* owned) {
    std::string t = owned ? owned : "";
    std::free(owned);
    return t;
  };
  const std::string title = text(GetId3Title(path.c_str()));
  const std::string artist = text(GetId3Artist(path.c_str()));
  const std::string album = text(GetId3Album(path.c_str()));
  ID3V2Tag tag;
  ASSERT_TRUE(tag.ReadFile(path.c_str()));
  // TCON is the ID3v2 frame that holds the genre.
  const ID3V2Frame* genreFrame = tag.FindFrame("TCON");
  ASSERT_NE(genreFrame, nullptr);
  const std::string genre = genreFrame->GetText();
  ASSERT_EQ(title, "It's -- a song; x");
  ASSERT_EQ(artist, "O'Brien");
  IJXVovorAudioReader* reader = nullptr;
  JxImportFileInfo info;
  ASSERT_EQ(OpenMP3ReaderForFile(path.c_str(), &reader, &info, nullptr, 0), 1);
  reader->Release();
  // The product is 0 if one of the three factors is, so this check guards both divisions below.
  ASSERT_GT(info.sampleRate * info.channels * info.bytesPerSample, 0u);
  const int64_t frames = info.lengthBytes / (info.channels * info.bytesPerSample);
  // Multiplying first keeps fractions of a second: 132300 frames at 44100 Hz give 30000000, or
  // three seconds, and the product still fits easily into 64 bits.
  const int64_t length = frames * 10000000LL / info.sampleRate;  // 100 ns units

  m_write->SetPath(path.c_str());
  m_write->SetTitle(title.c_str());
  m_write->SetArtist(artist.c_str());
  m_write->SetAlbum(album.c_str());
  m_write->SetGenre(genre.c_str());
  m_write->SetStreamlen(length);
  m_write->SetBitrate(128000.0f);
  JXDBResult result = m_write->Execute();
  ASSERT_EQ(result, kJxdbOk) << Access().LastError();
  ASSERT_EQ(m_write->Commit(), kJxdbOk);
  const int32_t id = Id();
  // The file is gone before the row is read, so the values below come from the database and not
  // from the disk.
  std::filesystem::remove_all(testing::TempDir() + "jxdba-media-" + std::to_string(::getpid()));

  IJXDBRead* read = nullptr;
  IJXDBDataSet* row = ReadBack(id, COL_Title | COL_Artist | COL_Album | COL_Genre | COL_Filename | COL_Directory |
                                       COL_Streamlen | COL_Bitrate | COL_Filesize,
                               &read);
  ASSERT_NE(row, nullptr);
  std::string back;
  row->GetTitle(back);
  EXPECT_EQ(back, "It's -- a song; x");
  row->GetArtist(back);
  EXPECT_EQ(back, "O'Brien");
  row->GetAlbum(back);
  EXPECT_EQ(back, "Gold");
  row->GetGenre(back);
  EXPECT_EQ(back, "Folk");
  row->GetFilename(back);
  EXPECT_EQ(back, "song.mp3");
  row->GetDirectory(back);
  EXPECT_NE(back.find("/o'k/"), std::string::npos) << back;
  int64_t streamlen = 0, size = 0;
  row->GetStreamlen(streamlen);
  // The allowance of 1000000 units is a tenth of a second. MP3 stores whole frames, so the decoded
  // length need not be exactly three seconds.
  EXPECT_NEAR(static_cast<double>(streamlen), 3.0e7, 0.1e7);  // three seconds, give or take a frame
  row->GetFilesize(size);
  // The test set no size, so the write statement took it from the file. The fixture's file has the
  // same length, as the media was copied from it.
  EXPECT_EQ(size, static_cast<int64_t>(std::filesystem::file_size(made)));
  float bitrate = 0;
  row->GetBitrate(bitrate);
  // 128000 can be held exactly by a float, so comparing for equality is sound.
  EXPECT_EQ(bitrate, 128000.0f);
  row->Release();
  read->Release();
}

// Runs the class twice, once with the engine embedded and once through a server.
INSTANTIATE_TEST_SUITE_P(Modes, WriteTest, ::testing::Values(DbMode::Embedded, DbMode::Server), ModeName);

// Needs no login: the values and their bits live in the statement until Execute, which is not
// called here.
TEST(WriteValuesTest, MediaTimesPackAndSettersKeepTheirBits) {
  SYSTEMTIME t{};
  t.wYear = 1999;
  t.wMonth = 12;
  t.wDay = 31;
  t.wHour = 23;
  t.wMinute = 59;
  t.wSecond = 58;
  t.wMilliseconds = 999;
  t.wDayOfWeek = 5;
  ASSERT_EQ(PackMediaTime(t), 199912312359589995LL);
  // The number has 18 digits, so dividing by 10^14 drops 14 of them and leaves the year's four.
  EXPECT_EQ(*PackMediaTime(t) / 100000000000000LL, 1999);
  t.wMonth = 13;
  // Month 13 gives an empty result, not a number that runs over into the next field.
  EXPECT_FALSE(PackMediaTime(t));

  IJXDBWrite* write = nullptr;
  ASSERT_EQ(CreateWrite(&write), kJxdbOk);
  auto& w = *static_cast<CWrite*>(write);
  // The refused time must not set its bit either, which the next check shows.
  EXPECT_EQ(w.SetMediaCreationTime(&t), kJxdbInvalidArgument);
  EXPECT_EQ(w.FacFlags(), 0u);
  w.SetTitle("t");
  EXPECT_EQ(w.FacFlags(), 0x1u);
  w.SetGenre("g");
  EXPECT_EQ(w.FacFlags(), 0x3u);
  w.SetArtist("a");
  EXPECT_EQ(w.FacFlags(), 0x7u);
  // The null is refused but the artist's bit 0x4 stays set, as it is still part of the 0x17 below.
  EXPECT_EQ(w.SetArtist(nullptr), kJxdbFailed);
  w.SetComment("c");
  EXPECT_EQ(w.FacFlags(), 0x17u);
  // With the comment, null fails too but also takes the bit 0x10 away again, so the mask drops
  // from 0x17 to 0x7.
  EXPECT_EQ(w.SetComment(nullptr), kJxdbFailed);
  EXPECT_EQ(w.FacFlags(), 0x7u);
  int32_t id = 0;
  // There is no id before an Execute has found or entered a row.
  EXPECT_EQ(w.GetFileID(&id), kJxdbFailed);
  EXPECT_EQ(w.Commit(), 3);
  write->Release();
}

}  // namespace
}  // namespace jxtest
