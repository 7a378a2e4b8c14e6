// Column masks, the mask-to-column map and the text builders of a SELECT.
#include "jxdba/connection/Results.h"
#include "jxdba/schema/ColumnMask.h"
#include "jxdba/connection/DBAccess.h"
#include "jxdba/schema/NamedObjects.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace jxdba {
namespace {

// Errors raised by GetColumnString pass straight through, which the test of bad masks and stat
// types relies on.
std::string Columns(const CJXDBCol& mask, int stat = 0) {
  std::ostringstream out;
  CColCollection(mask).GetColumnString(out, stat);
  return out.str();
}

// The null set means nothing is remembered from one call to the next, so each result holds every
// join its mask needs.
std::string Joins(const CJXDBCol& mask) {
  std::ostringstream out;
  CColCollection(mask).GetJoinString(out, nullptr);
  return out.str();
}

TEST(ColumnMaskTest, SelectListFollowsAscendingBitsWithoutBlanks) {
  // The masks are combined in the reverse of the expected order: the bit positions decide the
  // list, not the order of writing.
  EXPECT_EQ(Columns(COL_LastWriteTime | COL_Filename | COL_FileID), "C_FileID,C_Filename,C_LastWriteTime");
  // Stat type 3 wraps each column separately in MAX, and a column that is itself an expression
  // goes inside whole, cast included.
  EXPECT_EQ(Columns(COL_Filesize | COL_TempoInt, 3), "MAX(C_Filesize),MAX(CAST(C_Tempo AS INT))");
  EXPECT_EQ(Columns(COL_None), "");
  EXPECT_EQ(Joins(COL_None), "");
}

TEST(ColumnMaskTest, FileLocationNeedsThreeJoinsInOrder) {
  // One named mask may cover several bits; this one expands to five columns.
  EXPECT_EQ(Columns(COL_FileLocation), "C_Filename,C_Directory,C_Drive,C_VolumeSerial,C_Location");
  EXPECT_EQ(Joins(COL_FileLocation), std::string(J1) + J2 + J3);
}

TEST(ColumnMaskTest, TheVolumeJoinBringsTheDirectoryJoinOnce) {
  // No directory column is selected here, yet J2 is written, and ahead of J3.
  EXPECT_EQ(Joins(COL_Drive), std::string(J2) + J3);
  EXPECT_EQ(Joins(COL_Drive | COL_Directory | COL_VolumeName), std::string(J2) + J3);
  // One statement built from several masks writes each join once.
  std::set<const char*> written;
  // The set holds pointers, so a join counts as written by its address, not its text. The first
  // call records J2; the second then adds only J3 and J9.
  std::ostringstream out;
  CColCollection(COL_Directory).GetJoinString(out, &written);
  CColCollection(COL_Drive | COL_HRes).GetJoinString(out, &written);
  EXPECT_EQ(out.str(), std::string(J2) + J3 + J9);
}

TEST(ColumnMaskTest, ColumnIndexCountsTheReadsOwnBits) {
  CJXDBCol read = COL_FileID | COL_LastWriteTime | COL_HRes;
  // The index counts from 1 among the bits set in the read: FileID is 1, LastWriteTime 2, HRes 3.
  // A column that was not read gives -1, as does an empty mask.
  EXPECT_EQ(read.GetColumnIndex(COL_HRes), 3);
  EXPECT_EQ(read.GetColumnIndex(COL_FileID), 1);
  EXPECT_EQ(read.GetColumnIndex(COL_Filename), -1);
  EXPECT_EQ(COL_None.GetColumnIndex(COL_FileID), -1);
}

TEST(ColumnMaskTest, MapHoldsSingleBitsOnly) {
  const CPredefinedTabs& model = CPredefinedTabs::Instance();
  EXPECT_EQ(model.MaskEntries(), 64u);
  // A combined mask has no map entry of its own, but CheckColumns still accepts it. Callers must
  // not take a null from GetColumn to mean that the mask is invalid.
  EXPECT_EQ(model.GetColumn(COL_Resolution), nullptr);
  EXPECT_TRUE(model.CheckColumns(COL_Resolution));
  EXPECT_FALSE(model.CheckColumns(COL_Category));
  EXPECT_FALSE(model.CheckColumns(CJXDBCol::Bit(8)));
  ASSERT_NE(model.GetColumn(COL_Year), nullptr);
  EXPECT_STREQ(model.GetColumn(COL_Year)->Name(), "C_Year");
  EXPECT_STREQ(model.GetColumn(COL_TempoInt)->Name(), "CAST(C_Tempo AS INT)");
}

TEST(ColumnMaskTest, BitSixtyFiveLivesInTheThirdWord) {
  CJXDBCol mask = COL_FolderCreationTm;
  CJXDBCol copy = mask;
  copy |= COL_FileID;
  // With 32 bits to a word, bit 65 is bit 1 of word 2 (65 = 2 * 32 + 1), hence the value 2.
  EXPECT_EQ(copy.Word(2), 2u);
  EXPECT_EQ(copy.Word(0), 1u);
  EXPECT_TRUE(copy.Test(65));
  EXPECT_EQ(copy.LowestBit(), 0u);
  EXPECT_EQ(mask.LowestBit(), 65u);
  // Past the last bit, 65, the two calls differ: Bit gives an empty mask, while Test throws.
  EXPECT_TRUE(CJXDBCol::Bit(66) == COL_None);
  EXPECT_THROW(mask.Test(66), std::out_of_range);
  CJXDBCol files = CPredefinedTabs::Instance().Table("T_Files")->TableMask();
  CJXDBCol restricted = COL_Filename | COL_Title;
  // T_Files has the title but not the file name, so only COL_Title survives.
  restricted &= files;
  EXPECT_TRUE(restricted == COL_Title);
}

TEST(ColumnMaskTest, BitsWithoutColumnsAndBadStatTypesRaise) {
  struct Case {
    CJXDBCol mask;
    int stat;
    // The third case uses a mask that has a column, so only the stat type can be the cause of its
    // error.
    const char* message;
    JXDBResult code;
  } cases[] = {
      {COL_Category, 0, "Fatal error: could not get column for Flag", kJxdbFailed},
      {CJXDBCol::Bit(8), 0, "Fatal error: could not get column for Flag", kJxdbFailed},
      {COL_FileID, 5, "unknown stat type", kJxdbInvalidArgument},
  };
  for (const Case& c : cases) {
    try {
      Columns(c.mask, c.stat);
      // Reached only when nothing was thrown; without it a missing error would pass unnoticed.
      ADD_FAILURE() << c.message;
    } catch (const CIBPPExtensionException& e) {
      EXPECT_STREQ(e.ErrorMessage(), c.message);
      EXPECT_STREQ(e.Origin(), "CColCollection::GetColumnString");
      EXPECT_EQ(e.Code(), c.code);
      EXPECT_EQ(e.SqlCode(), DB_SELF_GENERATED_SQL_ERR);
    }
  }
}

TEST(ColumnMaskTest, TablesAreWrittenFromTheirDefinitions) {
  CDBAccessMap::Instance().Forget();  // the collation clause of this test's registry
  const CPredefinedTabs& model = CPredefinedTabs::Instance();
  EXPECT_EQ(model.Objects().size(), 22u);
  EXPECT_EQ(model.Table("T_Filename")->CreateText(),
            "CREATE TABLE T_Filename(C_FilenameID INT NOT NULL,C_Filename VARCHAR(252) NOT NULL COLLATE "
            "JX_UTF8_FS_NOCASE  );");
  // Table names are found regardless of case: this is the table looked up elsewhere as "T_Files".
  std::string files = model.Table("t_files")->CreateText();
  EXPECT_NE(files.find(",C_UsageCounter INT DEFAULT 0,"), std::string::npos) << files;
  EXPECT_NE(files.find(",C_Year INT COMPUTED BY (C_MediaCreationTm/100000000000000),"), std::string::npos) << files;
  // Because of the grouping, a file without rows in t_catassign is absent from the view rather
  // than listed with a count of 0.
  EXPECT_STREQ(CVTableCatAssignCount::kText,
               "CREATE VIEW VT_CatAssignCount(C_REFFILEID,C_CatAssignCount) AS SELECT "
               "C_RefFileID,COUNT(C_RefFileID) FROM t_catassign GROUP BY C_RefFileID");
}

}  // namespace
}  // namespace jxdba
