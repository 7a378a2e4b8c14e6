// Categories through a real database: files assigned by id and by path (a
// file not yet catalogued is entered first), counted, listed with their
// states for a condition, renamed, moved, unassigned and deleted.
#include "jxdba/DatabaseFixture.h"
#include "jxdba/categories/Categories.h"
#include "jxdba/connection/DBAccess.h"
#include "jxdba/read/Conditions.h"
#include "jxdba/read/DataSet.h"
#include "jxdba/read/Read.h"
#include "jxdba/write/Write.h"
#include "platform/ui/User.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace jxtest {
namespace {

using namespace jxdba;

// Runs categories against a real database, in embedded and server mode. SetUp logs in, enters a
// small tree and two files, and keeps one category list open for the whole test; Category reads
// that list again before each lookup, so a test gets objects that reflect the current rows.
// Changes go through the category objects, and most results are checked with plain SQL, past the
// objects that made them. Each category fetched from a list carries a reference that the test has
// to release.
class CategoryTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    ASSERT_EQ(LoginDatabaseWithTrace(0, nullptr, 1), kJxdbOk) << Access().LastError();
    // The tree is Holidays > Sea > Boats, with Work as a second top category. Each parent goes in
    // before its child, because the child's row needs the id the parent's insert returned.
    m_top = std::stoi(Query("INSERT INTO T_Category (C_Category) VALUES ('Holidays') RETURNING C_CategoryID"));
    m_child = std::stoi(Query("INSERT INTO T_Category (C_Category, C_ParentID) VALUES ('Sea', " +
                              std::to_string(m_top) + ") RETURNING C_CategoryID"));
    m_grandChild = std::stoi(Query("INSERT INTO T_Category (C_Category, C_ParentID) VALUES ('Boats', " +
                                   std::to_string(m_child) + ") RETURNING C_CategoryID"));
    m_other = std::stoi(Query("INSERT INTO T_Category (C_Category) VALUES ('Work') RETURNING C_CategoryID"));
    // One write object enters both files: every field is set again before each Execute, and the id
    // is fetched before the next round.
    IJXDBWrite* write = nullptr;
    ASSERT_EQ(CreateWrite(&write), kJxdbOk);
    for (const char* name : {"a.mp3", "b.avi"}) {
      int64_t time = 7;
      write->SetDrive("/");
      write->SetDirectory("/m/");
      write->SetFileName(name);
      write->SetVolumeName("Disk");
      write->SetFilesystemName("EXT4");
      write->SetVolumeSerial(5);
      write->SetLocation(1);
      write->SetDirectoryType(0);
      write->SetLastWriteTime(&time);
      ASSERT_EQ(write->Execute(), kJxdbOk);
      int32_t id = 0;
      write->GetFileID(&id);
      m_files[name] = id;
    }
    write->Release();
    ASSERT_EQ(CreateCategoryList(nullptr, &m_list), kJxdbOk);
  }
  void TearDown() override {
    // The list is still null when SetUp stopped early. It is released before the base class takes
    // the database down.
    if (m_list) m_list->Release();
    DatabaseTest::TearDown();
  }
  // Executing the list again makes it see rows changed since the last call. A failed lookup is
  // only noted, so most tests check the pointer before using it.
  IJXDBCategory* Category(int32_t id) {
    EXPECT_EQ(m_list->Execute(1), kJxdbOk);
    IJXDBCategory* c = nullptr;
    EXPECT_EQ(m_list->GetCategory(id, &c), kJxdbOk);
    return c;
  }
  // Uses a list of its own, so m_list keeps its contents and its missing condition.
  std::map<int32_t, uint32_t> States(IJXDBCondition* condition) {
    CCategoryList* list = nullptr;
    EXPECT_EQ(CreateCategoryList(condition, &list), kJxdbOk);
    EXPECT_EQ(list->Execute(1), kJxdbOk);
    std::map<int32_t, uint32_t> states;
    IJXDBCategory* c = nullptr;
    while (list->GetNext(&c) == kJxdbOk) {
      states[c->GetID()] = c->GetAssignState();
      c->Release();
    }
    list->Release();
    return states;
  }

  int32_t m_top = 0, m_child = 0, m_grandChild = 0, m_other = 0;
  std::map<std::string, int32_t> m_files;
  CCategoryList* m_list = nullptr;
};

TEST_P(CategoryTest, FilesAreAssignedCountedListedAndRemoved) {
  IJXDBCategory* boats = Category(m_grandChild);
  IJXDBCategory* work = Category(m_other);
  ASSERT_TRUE(boats && work);
  // The order is x1, y1, x2, y2, angle. The fractions are exact in binary and come back unchanged.
  const CatAssignROI face{0.25f, 0.5f, 0.75f, 1.0f, 12.5f};
  ASSERT_EQ(boats->AssignFileID(m_files["a.mp3"], &face), kJxdbOk);
  ASSERT_EQ(work->AssignFileID(m_files["a.mp3"], nullptr), kJxdbOk);
  ASSERT_EQ(work->AssignFileID(m_files["b.avi"], nullptr), kJxdbOk);
  // The mp3 is in Boats and in Work, so its stored count is 2.
  EXPECT_EQ(Query("SELECT C_CatAssignCount FROM VT_CatAssignCount WHERE C_RefFileID=" +
                  std::to_string(m_files["a.mp3"])),
            "2");
  CatAssignROI read;
  ASSERT_EQ(boats->GetAssignROI(m_files["a.mp3"], read), kJxdbOk);
  EXPECT_FLOAT_EQ(read.x1, 0.25f);
  EXPECT_FLOAT_EQ(read.y2, 1.0f);
  EXPECT_FLOAT_EQ(read.angle, 12.5f);
  // A file assigned without a region has none to give: the call fails and does not answer with
  // zeros.
  EXPECT_EQ(work->GetAssignROI(m_files["b.avi"], read), kJxdbFailed);

  // Without a condition: assigned or not, nothing selected.
  std::map<int32_t, uint32_t> states = States(nullptr);
  // Without a condition a category answers for itself only: Boats below it has a file, the top has
  // not.
  EXPECT_EQ(states[m_top], kCatNothingAssigned);
  EXPECT_EQ(states[m_grandChild], kCatAssigned);
  EXPECT_EQ(states[m_other], kCatAssigned);
  // The mp3 selected: its grandparent is marked through the grandchild.
  IJXDBCondition* mp3 = nullptr;
  ASSERT_EQ(CreateExtensionCondition(&mp3, "mp3"), kJxdbOk);
  states = States(mp3);
  mp3->Release();
  EXPECT_EQ(states[m_top], kCatSelected);
  EXPECT_EQ(states[m_child], kCatSelected);
  EXPECT_EQ(states[m_grandChild], kCatSelected);
  EXPECT_EQ(states[m_other], kCatSelected);
  IJXDBCondition* avi = nullptr;
  ASSERT_EQ(CreateExtensionCondition(&avi, "avi"), kJxdbOk);
  states = States(avi);
  avi->Release();
  // The avi is only in Work, so nothing below Holidays matches and its top stays unmarked.
  EXPECT_EQ(states[m_top], kCatNothingAssigned);
  EXPECT_EQ(states[m_other], kCatSelected);

  // The count falls from 2 to 1 with the assignment; the one in Boats is left.
  ASSERT_EQ(work->UnassignFileID(m_files["a.mp3"], false), kJxdbOk);
  EXPECT_EQ(Query("SELECT C_CatAssignCount FROM VT_CatAssignCount WHERE C_RefFileID=" +
                  std::to_string(m_files["a.mp3"])),
            "1");
  boats->Release();
  work->Release();
  // Deleting the top category takes its tree and their assignments along.
  IJXDBCategory* top = Category(m_top);
  ASSERT_EQ(top->Delete(), kJxdbOk);
  top->Release();
  // Three of the four categories go and Work stays. Of the three assignments one was removed above
  // and the one in Boats went with its category, which leaves the avi in Work.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_Category"), "1");
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_CatAssign"), "1");
}

TEST_P(CategoryTest, NamesAreKeptLiterallyCutAndRefusedWhenTaken) {
  IJXDBCategory* sea = Category(m_child);
  ASSERT_TRUE(sea);
  EXPECT_EQ(sea->Rename("It's -- ; sea"), kJxdbOk);
  EXPECT_EQ(Query("SELECT C_Category FROM T_Category WHERE C_CategoryID=" + std::to_string(m_child)), "It's -- ; sea");
  // Too long a name is no failure: it is stored cut to 179 characters, and the result says so.
  EXPECT_EQ(sea->Rename(std::string(200, 'x').c_str()), kJxdbNameCut);
  EXPECT_EQ(Query("SELECT CHAR_LENGTH(C_Category) FROM T_Category WHERE C_CategoryID=" + std::to_string(m_child)),
            "179");
  // The longest name that fits: 179 characters are kept whole and give the plain result.
  EXPECT_EQ(sea->Rename(std::string(179, 'y').c_str()), kJxdbOk);
  EXPECT_EQ(sea->Rename(""), kJxdbInvalidArgument);
  // Moved to the top, beside "Work", it cannot take that name.
  EXPECT_EQ(sea->Relocate(nullptr), kJxdbOk);
  // COALESCE turns the NULL parent of a top category into -1, which can be compared as text.
  EXPECT_EQ(Query("SELECT COALESCE(C_ParentID, -1) FROM T_Category WHERE C_CategoryID=" + std::to_string(m_child)),
            "-1");
  EXPECT_EQ(sea->Rename("Work"), kJxdbNameTaken);
  // A refused name leaves the old one in place.
  EXPECT_EQ(Query("SELECT C_Category FROM T_Category WHERE C_CategoryID=" + std::to_string(m_child)),
            std::string(179, 'y'));
  sea->Release();
}

TEST_P(CategoryTest, AnIconGoesInAndComesOutAsItsBytes) {
  IJXDBCategory* sea = Category(m_child);
  ASSERT_TRUE(sea);
  // Starts as a pointer that is not null, so the check below proves that a failed GetIcon clears
  // it.
  IJXDBBuffer* none = reinterpret_cast<IJXDBBuffer*>(1);
  EXPECT_EQ(sea->GetIcon(&none), kJxdbFailed);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(sea->SetIcon(nullptr), kJxdbInvalidArgument);
  // The zeros inside and at the end would be lost if the bytes were handled as a C string: it
  // would stop after four of the nine.
  const unsigned char bytes[] = {0x89, 'P', 'N', 'G', 0, 1, 2, 0xff, 0};
  IJXDBBuffer* icon = new CBlobBuffer(bytes, sizeof bytes);
  icon->AddRef();
  EXPECT_EQ(sea->SetIcon(icon), kJxdbOk);
  // The category keeps the buffer it was given.
  EXPECT_EQ(icon->Release(), 1);
  IJXDBBuffer* kept = nullptr;
  ASSERT_EQ(sea->GetIcon(&kept), kJxdbOk);
  // The same object comes back, not a copy of it.
  EXPECT_EQ(kept, icon);
  kept->Release();
  sea->Release();
  // The column holds the bytes themselves, zeros and all.
  const std::string id = std::to_string(m_child);
  EXPECT_EQ(Query("SELECT OCTET_LENGTH(C_CategoryIcon) FROM T_Category WHERE C_CategoryID=" + id), "9");
  // The recursive part counts from 1 to 9, and each number picks one byte of the column. Read as
  // OCTETS, each byte gives its plain value, so 0x89 appears as 137 and 0xff as 255.
  EXPECT_EQ(Query("WITH RECURSIVE P(N) AS (SELECT 1 FROM RDB$DATABASE UNION ALL SELECT N + 1 FROM P WHERE N < 9) "
                  "SELECT LIST(B, ',') FROM (SELECT ASCII_VAL(CAST(SUBSTRING(C.C_CategoryIcon FROM P.N FOR 1) AS "
                  "CHAR(1) CHARACTER SET OCTETS)) AS B FROM P CROSS JOIN T_Category C WHERE C.C_CategoryID=" +
                  id + " ORDER BY P.N)"),
            "137,80,78,71,0,1,2,255,0");
  // Read again, the icon comes out in a buffer of its own.
  IJXDBCategory* again = Category(m_child);
  IJXDBBuffer* read = nullptr;
  ASSERT_EQ(again->GetIcon(&read), kJxdbOk);
  // Fatal, because the size is used to read the data in the next check.
  ASSERT_EQ(read->GetSize(), sizeof bytes);
  // Built with their lengths, the strings compare past the zeros.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(read->GetData()), read->GetSize()),
            std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
  EXPECT_EQ(read->Release(), 1);  // the category's own reference is left
  again->Release();
  // A category never given one has none.
  IJXDBCategory* work = Category(m_other);
  EXPECT_EQ(work->GetIcon(&read), kJxdbFailed);
  work->Release();
}

TEST_P(CategoryTest, AFileAssignedByPathIsEnteredFirst) {
  const std::filesystem::path dir = HomeDir() / "cat-files";
  std::filesystem::create_directories(dir);
  // The apostrophe shows whether the name survives its way into the statements.
  const std::string path = (dir / "new'one.wav").string();
  // The unnamed stream is closed at the end of this line, so the four bytes are on the disk before
  // the file is entered; the query below expects that size.
  std::ofstream(path) << "abcd";
  IJXDBCategory* work = Category(m_other);
  ASSERT_EQ(work->AssignFile(path, nullptr), kJxdbOk) << Access().LastError();
  CatAssignROI region;
  EXPECT_EQ(work->GetAssignROIByPath(path, region), kJxdbFailed);  // assigned without one
  // The second category is given a file that the first assignment has already entered.
  IJXDBCategory* boats = Category(m_grandChild);
  const CatAssignROI face{1, 2, 3, 4, 5};
  ASSERT_EQ(boats->AssignFile(path, &face), kJxdbOk);
  ASSERT_EQ(boats->GetAssignROIByPath(path, region), kJxdbOk);
  EXPECT_FLOAT_EQ(region.x2, 3.0f);
  // A path that was never entered has no region either.
  EXPECT_EQ(boats->GetAssignROIByPath((dir / "never.wav").string(), region), kJxdbFailed);
  ASSERT_EQ(boats->UnassignFile(path, false), kJxdbOk);
  boats->Release();
  // The assignment in Boats is gone and the one in Work remains. In SQL the apostrophe is written
  // twice.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_CatAssign JOIN T_Files ON C_FileID=C_RefFileID JOIN T_Filename ON "
                  "C_FilenameID=C_RefFilenameID WHERE C_Filename='new''one.wav' AND C_Filesize=4"),
            "1");
  // The recursive form also works on a category with nothing below it.
  ASSERT_EQ(work->UnassignFile(path, true), kJxdbOk);
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_CatAssign"), "0");
  // Taking away a file that was never assigned counts as done, unlike asking for its region.
  EXPECT_EQ(work->UnassignFile((dir / "never.wav").string(), false), kJxdbOk);
  work->Release();
  std::filesystem::remove_all(dir);
}

TEST_P(CategoryTest, ARecursiveUnassignReachesEveryLevelBelow) {
  IJXDBCategory* top = Category(m_top);
  IJXDBCategory* boats = Category(m_grandChild);
  IJXDBCategory* work = Category(m_other);
  ASSERT_TRUE(top && boats && work);
  const int32_t file = m_files["a.mp3"];
  // Sea, between the two, gets no assignment: the recursive call has to pass through it to reach
  // Boats.
  ASSERT_EQ(top->AssignFileID(file, nullptr), kJxdbOk);
  ASSERT_EQ(boats->AssignFileID(file, nullptr), kJxdbOk);
  ASSERT_EQ(work->AssignFileID(file, nullptr), kJxdbOk);
  // Not recursive: the top's own assignment only.
  ASSERT_EQ(top->UnassignFileID(file, false), kJxdbOk);
  // The call went to the top, and the assignment two levels down is untouched.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_CatAssign WHERE C_RefCategoryID=" + std::to_string(m_grandChild)), "1");
  // Recursive from the top: the grandchild's goes too, another tree's stays.
  ASSERT_EQ(top->AssignFileID(file, nullptr), kJxdbOk);
  ASSERT_EQ(top->UnassignFileID(file, true), kJxdbOk);
  // LIST joins all ids that are left, so equality with the one id proves that no other row
  // remains.
  EXPECT_EQ(Query("SELECT LIST(C_RefCategoryID) FROM T_CatAssign"), std::to_string(m_other));
  top->Release();
  boats->Release();
  work->Release();
}

TEST_P(CategoryTest, AFilesDataSetListsItsCategoriesWithTheirRegions) {
  IJXDBCategory* boats = Category(m_grandChild);
  IJXDBCategory* work = Category(m_other);
  const int32_t file = m_files["a.mp3"];
  const CatAssignROI face{0.125f, 0.25f, 0.5f, 0.75f, -30.0f};
  ASSERT_EQ(boats->AssignFileID(file, &face), kJxdbOk);
  ASSERT_EQ(work->AssignFileID(file, nullptr), kJxdbOk);
  boats->Release();
  work->Release();

  IJXDBCondition* byId = nullptr;
  ASSERT_EQ(CreateColumnCondition(&byId, COL_FileID, file, 0), kJxdbOk);
  IJXDBRead* read = nullptr;
  ASSERT_EQ(CreateRead(byId, &read), kJxdbOk);
  byId->Release();
  // The file's id is all that the row needs to list its categories.
  ASSERT_EQ(read->AddColumnOfInterest(COL_FileID, 0), kJxdbOk);
  IJXDBDataSet* row = nullptr;
  ASSERT_EQ(read->ExecuteAndFetch(&row, 0), kJxdbOk);
  IJXDBCategoryList* list = nullptr;
  ASSERT_EQ(row->GetCategories(&list), kJxdbOk);
  // Row and read are released before the list is walked, so the list must not depend on them.
  row->Release();
  read->Release();
  IJXDBCategory* none = nullptr;
  // A list that came from a file can only be walked; looking up by id and watching are refused.
  EXPECT_EQ(list->GetCategory(m_other, &none), kJxdbNotSupported);
  EXPECT_EQ(list->WatchEvent(7, nullptr, WM_USER), kJxdbNotSupported);
  // Takes over the reference that each GetNext hands out; the loop at the end of the test releases
  // them.
  std::map<int32_t, IJXDBCategory*> found;
  IJXDBCategory* c = nullptr;
  while (list->GetNext(&c) == kJxdbOk) found[c->GetID()] = c;
  // The categories are used on without the list they came from.
  list->Release();
  ASSERT_EQ(found.size(), 2u);
  ASSERT_TRUE(found.count(m_grandChild) && found.count(m_other));
  EXPECT_EQ(found[m_grandChild]->GetName(), "Boats");
  EXPECT_EQ(found[m_grandChild]->GetParentID(), m_child);
  // The regions came with the list: they answer after the rows are gone.
  Execute("DELETE FROM T_CatAssign");
  CatAssignROI region;
  ASSERT_EQ(found[m_grandChild]->GetAssignROI(file, region), kJxdbOk);
  EXPECT_FLOAT_EQ(region.x1, 0.125f);
  EXPECT_FLOAT_EQ(region.y2, 0.75f);
  EXPECT_FLOAT_EQ(region.angle, -30.0f);
  // The missing region is remembered too: it fails here as it does when read from the database.
  EXPECT_EQ(found[m_other]->GetAssignROI(file, region), kJxdbFailed);
  // The parents are read from the database, up to the top.
  IJXDBCategory* sea = found[m_grandChild]->GetParent();
  ASSERT_TRUE(sea);
  EXPECT_EQ(sea->GetName(), "Sea");
  ASSERT_TRUE(sea->GetParent());
  EXPECT_EQ(sea->GetParent()->GetName(), "Holidays");
  // Above Holidays there is nothing: a top category answers null.
  EXPECT_EQ(sea->GetParent()->GetParent(), nullptr);
  EXPECT_EQ(found[m_other]->GetParent(), nullptr);
  for (auto& [id, category] : found) category->Release();
}

TEST_P(CategoryTest, AWatchingCategoryListHearsCategoriesAndAssignmentsChange) {
  constexpr UINT kChanged = WM_USER + 78;
  HWND window = CreateWindowEx(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(m_list->Execute(1), kJxdbOk);
  // 7 asks for all three kinds that are waited for below: 1 for a new assignment, 2 for a changed
  // category and 4 for a removed assignment.
  ASSERT_EQ(m_list->WatchEvent(7, window, kChanged), kJxdbOk);
  // Whether a message of the kind is in the queue; others are passed over.
  auto take = [&](WPARAM kind) {
    MSG msg{};
    // Each message is taken out of the queue, also those of another kind, so a kind passed over
    // here cannot be waited for later. The list's pointer is cast to its interface before the
    // comparison, because that is the address the message carries and it may differ from the
    // object's own.
    while (PeekMessage(&msg, window, kChanged, kChanged, PM_REMOVE))
      if (msg.wParam == kind && msg.lParam == reinterpret_cast<LPARAM>(static_cast<IJXDBCategoryList*>(m_list)))
        return true;
    return false;
  };
  auto heard = [&](WPARAM kind) { return PollUntil([&] { return take(kind); }); };
  IJXDBCategory* work = nullptr;
  ASSERT_EQ(m_list->GetCategory(m_other, &work), kJxdbOk);
  // The registration reaches the server a moment later: rename the category
  // back and forth until a change is heard.
  bool renamed = false;
  ASSERT_TRUE(PollUntil([&] { return take(2); }, [&] {
    // Switching between two names makes each attempt a real change.
    renamed = !renamed;
    work->Rename(renamed ? "Desk" : "Work");
  }));
  // Neither of the two names used above, so this is a change whichever of them came last.
  ASSERT_EQ(work->Rename("Office"), kJxdbOk);
  EXPECT_TRUE(heard(2));
  ASSERT_EQ(work->AssignFileID(m_files["b.avi"], nullptr), kJxdbOk);
  EXPECT_TRUE(heard(1));
  ASSERT_EQ(work->UnassignFileID(m_files["b.avi"], false), kJxdbOk);
  EXPECT_TRUE(heard(4));
  work->Release();
  // Read again, the list sees the new name.
  ASSERT_EQ(m_list->Execute(1), kJxdbOk);
  ASSERT_EQ(m_list->GetCategory(m_other, &work), kJxdbOk);
  // The name comes from the rows read by the Execute just before, through a newly fetched object.
  EXPECT_EQ(work->GetName(), "Office");
  work->Release();
  DestroyWindow(window);
}

// Every test above runs once in each mode.
INSTANTIATE_TEST_SUITE_P(Modes, CategoryTest, ::testing::Values(DbMode::Embedded, DbMode::Server), ModeName);

}  // namespace
}  // namespace jxtest
