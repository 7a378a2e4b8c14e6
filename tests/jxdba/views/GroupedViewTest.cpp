// Grouped views: made in the database under "DYN_VIEW_nnnn", read, counted,
// watched and dropped again.
#include "jxdba/read/CatalogueFixture.h"
#include "jxdba/read/Conditions.h"
#include "jxdba/read/DataSet.h"
#include "jxdba/views/DBView.h"
#include "platform/ui/User.h"
#include "support/Deadline.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

namespace jxtest {
namespace {

using namespace jxdba;

using GroupedViewTest = CatalogueTest;

// Album (or "<none>") to file count of every row of the view.
std::map<std::string, int32_t> AlbumCounts(IJXDBRead* view) {
  // Rows with the same album overwrite each other, so a group listed twice does not add up here.
  std::map<std::string, int32_t> counts;
  IJXDBDataSet* row = nullptr;
  while (view->Fetch(&row) == kJxdbOk) {
    std::string album;
    // A missing album shows as a failed getter, not as an empty name.
    if (row->GetAlbum(album) != kJxdbOk) album = "<none>";
    // Starts at a value no group can have, so a count that was not read cannot pass for a real
    // one.
    int32_t count = -1;
    EXPECT_EQ(row->GetCount(count), kJxdbOk);
    counts[album] = count;
    row->Release();
  }
  return counts;
}

TEST_P(GroupedViewTest, AViewByAlbumCountsTheFilesOfEachAlbum) {
  IJXDBRead* view = nullptr;
  ASSERT_EQ(CreateEnhancedGroupedView(nullptr, &view), kJxdbOk);
  ASSERT_EQ(view->AddColumnOfInterest(COL_Album | COL_Count, 1), kJxdbOk);
  int32_t groups = 0;
  ASSERT_EQ(view->GetCount(&groups), kJxdbOk) << Access().LastError();  // makes the view
  EXPECT_EQ(groups, 2);
  // The name is read only now because GetCount above has made the view. It goes into the
  // statements below, hence the fatal check of its prefix.
  const std::string name = static_cast<CDBView*>(view)->ViewName();
  ASSERT_EQ(name.rfind("DYN_VIEW_", 0), 0u) << name;
  // Nine characters of prefix and four digits.
  EXPECT_EQ(name.size(), 13u);
  ASSERT_EQ(view->Execute(-1), kJxdbOk);
  EXPECT_EQ(static_cast<CRead*>(view)->LastText(),
            "SELECT C_Album,C_RefAlbumID,C_Count FROM " + name + " LEFT JOIN T_Album ON T_Album.C_AlbumID=C_RefAlbumID ");
  EXPECT_EQ(AlbumCounts(view), (std::map<std::string, int32_t>{{"Gold", 2}, {"<none>", 4}}));
  // The system table pads its names with blanks and stores unquoted ones in capitals, hence TRIM
  // and the upper-case result. The inner ORDER BY puts the columns in the view's order. The times
  // and the size are there although only album and count were asked for.
  EXPECT_EQ(Query("SELECT LIST(TRIM(RDB$FIELD_NAME), ',') FROM (SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS WHERE "
                  "RDB$RELATION_NAME = '" + name + "' ORDER BY RDB$FIELD_POSITION)"),
            "C_COUNT,C_CREATIONTIME,C_LASTWRITETIME,C_FILESIZE,C_REFALBUMID");

  // A second view gets another name; with a condition it counts only the files that satisfy it.
  IJXDBCondition* visible = nullptr;
  ASSERT_EQ(CreateVisibilityCondition(&visible, 1, 1, 0), kJxdbOk);
  IJXDBRead* shown = nullptr;
  ASSERT_EQ(CreateEnhancedGroupedView(visible, &shown), kJxdbOk);
  visible->Release();
  // Only the album's id is asked for, yet AlbumCounts still expects the name "Gold" from GetAlbum.
  ASSERT_EQ(shown->AddColumnOfInterest(COL_RefAlbumID | COL_Count, 0), kJxdbOk);
  ASSERT_EQ(shown->Execute(-1), kJxdbOk) << Access().LastError();
  EXPECT_NE(static_cast<CDBView*>(shown)->ViewName(), name);
  // One file fewer in each group than without the condition: 1 of 2 and 3 of 4.
  EXPECT_EQ(AlbumCounts(shown), (std::map<std::string, int32_t>{{"Gold", 1}, {"<none>", 3}}));
  shown->Release();
  view->Release();
  // Both views are released by now, and each release has to drop its own view. STARTING WITH takes
  // the underscores literally, where LIKE would read them as wildcards.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME STARTING WITH 'DYN_VIEW_'"), "0");
}

// A view whose next number can be seen.
class NumberedView : public CEnhancedGroupedView {
 public:
  using CEnhancedGroupedView::CEnhancedGroupedView;
  // Before the view is made, this is the number it tries first; afterwards it is one past the
  // number it used.
  int Number() const { return m_number; }
};

TEST_P(GroupedViewTest, ANameAnotherProcessTookIsSkipped) {
  auto* view = new NumberedView(nullptr);
  // Made with new and not by the Create function, the object needs its first reference from here;
  // the Release at the end gives it back.
  view->AddRef();
  ASSERT_EQ(view->AddColumnOfInterest(COL_Genre | COL_Count, 0), kJxdbOk);
  char taken[32];
  // The remainder keeps the name at four digits: 12345 would give DYN_VIEW_2345.
  std::snprintf(taken, sizeof taken, "DYN_VIEW_%04i", view->Number() % 10000);
  Execute(std::string("CREATE VIEW ") + taken + " AS SELECT 1 AS X FROM RDB$DATABASE");
  ASSERT_EQ(view->Execute(-1), kJxdbOk) << Access().LastError();
  char next[32];
  // If 17 was taken, the view becomes 18 and Number() answers 19, so the name in use is one below
  // it.
  std::snprintf(next, sizeof next, "DYN_VIEW_%04i", (view->Number() - 1) % 10000);
  EXPECT_EQ(view->ViewName(), next);
  EXPECT_NE(view->ViewName(), taken);
  view->Release();
}

TEST_P(GroupedViewTest, InstrumentGroupsWithoutFilesAreListedWithNoFiles) {
  // Run for its effect: it enters the instrument with its group, and no file refers to either.
  Query("SELECT LocInstrID FROM SP_GET_SPINSTRID('Piano', 'Keys')");
  IJXDBRead* view = nullptr;
  ASSERT_EQ(CreateEnhancedGroupedView(nullptr, &view), kJxdbOk);
  ASSERT_EQ(view->AddColumnOfInterest(COL_SPInstrGroup | COL_Count, 0), kJxdbOk);
  ASSERT_EQ(view->Execute(-1), kJxdbOk);
  IJXDBDataSet* row = nullptr;
  ASSERT_EQ(view->Fetch(&row), kJxdbOk) << static_cast<CRead*>(view)->LastText();
  std::string group;
  ASSERT_EQ(row->GetSPInstrGroup(group), kJxdbOk);
  EXPECT_EQ(group, "Keys");
  int32_t count = -1;
  ASSERT_EQ(row->GetCount(count), kJxdbOk);
  // The row must exist with a count of zero; a view that started from the files alone would lose
  // the group.
  EXPECT_EQ(count, 0);
  row->Release();
  view->Release();
}

TEST_P(GroupedViewTest, AWatchedViewHearsNewFilesAndAlbumChanges) {
  constexpr UINT kChanged = WM_USER + 78;
  // Never shown; it only gives the posted messages a queue to arrive in.
  HWND window = CreateWindowEx(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  IJXDBRead* view = nullptr;
  ASSERT_EQ(CreateEnhancedGroupedView(nullptr, &view), kJxdbOk);
  ASSERT_EQ(view->AddColumnOfInterest(COL_Album | COL_Count, 0), kJxdbOk);
  // Watching before any execute makes the view first.
  ASSERT_EQ(view->WatchEvent({jxdbEventInsert | jxdbEventUpdate, window, kChanged}), kJxdbOk) << Access().LastError();
  const std::string name = static_cast<CDBView*>(view)->ViewName();
  ASSERT_FALSE(name.empty());
  // One trigger for each kind watched. The names are compared in capitals, as the database stores
  // them.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME IN (UPPER('" + name +
                  "_INS_Trigger'), UPPER('" + name + "_UPD_Trigger'))"),
            "2");
  ASSERT_EQ(view->WatchEvent({jxdbEventInsert | jxdbEventUpdate, window, kChanged}), kJxdbOk);  // replaced
  auto next = [&] {
    MSG msg{};
    // Waits for a message and answers its wParam, or 0 when the time runs out, which no check
    // below expects.
    return PollUntil([&] { return PeekMessage(&msg, window, kChanged, kChanged, PM_REMOVE) != FALSE; }) ? msg.wParam
                                                                                                     : WPARAM{0};
  };
  // The movie had no album: a change from NULL posts.
  OnAnotherConnection("UPDATE T_Files SET C_RefAlbumID = (SELECT C_AlbumID FROM T_Album WHERE C_Album = 'Gold') WHERE C_FileID = 3");
  EXPECT_EQ(next(), 2u);
  // Releasing the view takes its triggers along, and does so while the window they report to still
  // exists.
  view->Release();
  EXPECT_EQ(Query("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME STARTING WITH 'DYN_VIEW_'"), "0");
  DestroyWindow(window);
}

INSTANTIATE_TEST_SUITE_P(Modes, GroupedViewTest, ::testing::Values(DbMode::Embedded, DbMode::Server), ModeName);

}  // namespace
}  // namespace jxtest
