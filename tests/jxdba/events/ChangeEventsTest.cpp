// Change events: a watching read's triggers, and the message its window gets
// when another connection inserts, changes or deletes a file.
#include "jxdba/read/CatalogueFixture.h"
#include "jxdba/read/Conditions.h"
#include "jxdba/read/Read.h"
#include "platform/ui/User.h"
#include "support/Deadline.h"

#include <gtest/gtest.h>


namespace jxtest {
namespace {

using namespace jxdba;

constexpr UINT kChanged = WM_USER + 77;

using ChangeEventsTest = CatalogueTest;

// The next change message of the window: its wParam (0 when none came).
WPARAM NextChange(HWND window, LPARAM* lParam = nullptr) {
  MSG msg{};
  bool got = PollUntil([&] { return PeekMessage(&msg, window, kChanged, kChanged, PM_REMOVE) != FALSE; });
  if (got && lParam) *lParam = msg.lParam;
  return got ? msg.wParam : 0;
}

TEST_P(ChangeEventsTest, AWatchingReadHearsInsertsChangesAndDeletesOfOtherConnections) {
  HWND window = CreateWindowEx(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  IJXDBCondition* abba = nullptr;
  ASSERT_EQ(CreateColumnCondition(&abba, COL_Artist, "abba", 6, 0), kJxdbOk);
  IJXDBRead* read = nullptr;
  ASSERT_EQ(CreateRead(abba, &read), kJxdbOk);
  abba->Release();
  ASSERT_EQ(read->AddColumnOfInterest(COL_FileID | COL_Title | COL_Album, 0), kJxdbOk);
  EXPECT_EQ(read->WatchEvent({7, window, kChanged}), kJxdbOk);
  const std::string name = static_cast<CRead*>(read)->DynamicName();
  ASSERT_EQ(name.size(), 12u) << name;
  EXPECT_EQ(name.rfind("DYN_SEL_", 0), 0u);
  // Names without quotes: the catalogue keeps them upper-cased.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME IN (UPPER('" + name +
                  "_INS_Trigger'), UPPER('" + name + "_UPD_Trigger'), UPPER('" + name + "_DEL_Trigger'))"),
            "3");
  // The update trigger follows the album through its id, and a change from
  // NULL to a value counts.
  std::string body = Query("SELECT RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = UPPER('" + name + "_UPD_Trigger')");
  EXPECT_NE(body.find("NEW.C_RefAlbumID IS DISTINCT FROM OLD.C_RefAlbumID"), std::string::npos) << body;

  // An insert of a matching file from another connection.
  OnAnotherConnection(
      "INSERT INTO T_Files (C_FileID, C_RefFilenameID, C_RefDirectoryID, C_LastWriteTime, C_RefExtensionID, "
      "C_FileFlags, C_RefArtistID) VALUES (GEN_ID(G_PrimFileID, 1), (SELECT result FROM SP_GET_FILENAMEID2('new.mp3')), "
      "(SELECT C_RefDirectoryID FROM T_Files WHERE C_FileID = 1), 7, 0, 0, (SELECT C_ArtistID FROM T_Artist WHERE "
      "C_Artist = 'Abba'))");
  LPARAM which = 0;
  EXPECT_EQ(NextChange(window, &which), 1u);
  EXPECT_EQ(which, reinterpret_cast<LPARAM>(static_cast<CRead*>(read)));
  // A file that does not match: no insert message.
  OnAnotherConnection(
      "INSERT INTO T_Files (C_FileID, C_RefFilenameID, C_RefDirectoryID, C_LastWriteTime, C_RefExtensionID, "
      "C_FileFlags) VALUES (GEN_ID(G_PrimFileID, 1), (SELECT result FROM SP_GET_FILENAMEID2('other.mp3')), "
      "(SELECT C_RefDirectoryID FROM T_Files WHERE C_FileID = 1), 7, 0, 0)");
  // The title of the photo goes from NULL to a text.
  OnAnotherConnection("UPDATE T_Files SET C_Title = 'Beach' WHERE C_FileID = 4");
  EXPECT_EQ(NextChange(window), 2u);
  OnAnotherConnection("UPDATE T_Files SET C_Title = NULL WHERE C_FileID = 4");
  EXPECT_EQ(NextChange(window), 2u);
  OnAnotherConnection("DELETE FROM T_Files WHERE C_FileID = 1");
  EXPECT_EQ(NextChange(window), 4u);
  // A second watch only moves the messages elsewhere: no new triggers.
  EXPECT_EQ(read->WatchEvent({7, nullptr, kChanged}), kJxdbOk);
  EXPECT_EQ(static_cast<CRead*>(read)->DynamicName(), name);
  OnAnotherConnection("DELETE FROM T_Files WHERE C_FileID = 5");
  MSG msg{};
  EXPECT_FALSE(PeekMessage(&msg, window, kChanged, kChanged, PM_REMOVE));
  read->Release();
  EXPECT_EQ(Query("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME STARTING WITH 'DYN_SEL_'"), "0");
  DestroyWindow(window);
}

TEST_P(ChangeEventsTest, ACategoryReadHearsNewAssignments) {
  HWND window = CreateWindowEx(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  const std::string category = Query("INSERT INTO T_Category (C_Category) VALUES ('Trips') RETURNING C_CategoryID");
  IJXDBCondition* trips = nullptr;
  ASSERT_EQ(CreateCategoryCondition(&trips, std::stoi(category), 0), kJxdbOk);
  IJXDBRead* read = nullptr;
  ASSERT_EQ(CreateRead(trips, &read), kJxdbOk);
  trips->Release();
  ASSERT_EQ(read->AddColumnOfInterest(COL_FileID, 0), kJxdbOk);
  EXPECT_EQ(read->WatchEvent({jxdbEventInsert | jxdbEventDelete, window, kChanged}), kJxdbOk);
  const std::string name = static_cast<CRead*>(read)->DynamicName();
  EXPECT_EQ(Query("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME STARTING WITH '" + name + "'"), "2");
  OnAnotherConnection("INSERT INTO T_CatAssign (C_RefCategoryID, C_RefFileID) VALUES (" + category + ", 2)");
  EXPECT_EQ(NextChange(window), 1u);
  read->Release();
  DestroyWindow(window);
}

TEST_P(ChangeEventsTest, AReadWithoutConditionCannotWatch) {
  IJXDBRead* read = nullptr;
  ASSERT_EQ(CreateRead(nullptr, &read), kJxdbOk);
  EXPECT_EQ(read->WatchEvent({1, nullptr, kChanged}), kJxdbFailed);
  read->Release();
}

INSTANTIATE_TEST_SUITE_P(Modes, ChangeEventsTest, ::testing::Values(DbMode::Embedded, DbMode::Server), ModeName);

}  // namespace
}  // namespace jxtest
