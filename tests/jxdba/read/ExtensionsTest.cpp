// The extension rows: the list of all of them, and a row's flags written back.
#include "jxdba/read/CatalogueFixture.h"
#include "jxdba/read/Conditions.h"
#include "jxdba/read/DataSet.h"
#include "jxdba/read/Extensions.h"
#include "jxdba/read/Read.h"

#include <gtest/gtest.h>

#include <map>

namespace jxtest {
namespace {

using namespace jxdba;

using ExtensionsTest = CatalogueTest;

std::map<std::string, IJXDBExtension*> ListAll(IJXDBExtensions* list) {
  std::map<std::string, IJXDBExtension*> all;
  EXPECT_EQ(list->Open(), kJxdbOk);
  IJXDBExtension* row = nullptr;
  while (list->GetNext(&row) == kJxdbOk) {
    std::string name;
    row->GetName(name);
    all[name] = row;
  }
  return all;
}

TEST_P(ExtensionsTest, TheListShowsEveryExtensionAndAFlagChangeIsWritten) {
  IJXDBExtensions* list = nullptr;
  ASSERT_EQ(CreateExtensions(&list), kJxdbOk);
  IJXDBExtension* none = nullptr;
  EXPECT_EQ(list->GetNext(&none), kJxdbFailed);  // not opened
  auto all = ListAll(list);
  ASSERT_EQ(all.size(), 5u);  // mp3, avi, jpg, wav, ogg
  ASSERT_TRUE(all.count("mp3"));
  int32_t flags = -1;
  all["mp3"]->GetMediatypeFlags(&flags);
  EXPECT_EQ(flags, 0);  // null reads as 0
  EXPECT_EQ(all["mp3"]->SetMediatypeFlags(jxdbMediaAudio), kJxdbOk);
  EXPECT_EQ(all["mp3"]->Commit(), kJxdbOk);
  EXPECT_EQ(Query("SELECT C_MediatypeFlags FROM T_Extension WHERE C_Extension = 'mp3'"), "1");
  // The extension flags were never set and are null: only the media type was written.
  EXPECT_EQ(Query("SELECT COALESCE(C_ExtensionFlags, -1) FROM T_Extension WHERE C_Extension = 'mp3'"), "-1");
  for (auto& [name, row] : all) row->Release();
  // Opened again, the list starts from the first row.
  auto again = ListAll(list);
  EXPECT_EQ(again.size(), 5u);
  for (auto& [name, row] : again) row->Release();
  list->Release();

  // The media type now selects the audio files.
  IJXDBCondition* audio = nullptr;
  ASSERT_EQ(CreateMediatypeCondition(&audio, jxdbMediaAudio), kJxdbOk);
  IJXDBRead* read = nullptr;
  ASSERT_EQ(CreateRead(audio, &read), kJxdbOk);
  audio->Release();
  ASSERT_EQ(read->AddColumnOfInterest(COL_FileID, 0), kJxdbOk);
  int32_t count = 0;
  ASSERT_EQ(read->GetCount(&count), kJxdbOk);
  EXPECT_EQ(count, 2);
  ASSERT_EQ(read->Execute(-1), kJxdbOk);
  EXPECT_EQ(static_cast<CRead*>(read)->LastText(),
            "SELECT C_FileID FROM T_Extension LEFT JOIN T_Files ON C_ExtensionID=C_RefExtensionID  WHERE "
            "bin_and(C_MediatypeFlags,1)!=0;");
  read->Release();
}

TEST_P(ExtensionsTest, AnExtensionWithAnApostropheIsEnteredByItsCommit) {
  Execute("INSERT INTO T_Extension (C_ExtensionID, C_Extension) VALUES (GEN_ID(G_ExtensionID, 1), 'x''y')");
  IJXDBExtensions* list = nullptr;
  ASSERT_EQ(CreateExtensions(&list), kJxdbOk);
  auto all = ListAll(list);
  ASSERT_TRUE(all.count("x'y"));
  EXPECT_EQ(all["x'y"]->SetExtensionFlags(6), kJxdbOk);
  EXPECT_EQ(all["x'y"]->Commit(), kJxdbOk);
  EXPECT_EQ(Query("SELECT C_ExtensionFlags || ',' || C_MediatypeFlags FROM T_Extension WHERE C_Extension = 'x''y'"),
            "6,0");
  for (auto& [name, row] : all) row->Release();
  list->Release();
}

INSTANTIATE_TEST_SUITE_P(Modes, ExtensionsTest, ::testing::Values(DbMode::Embedded, DbMode::Server), ModeName);

}  // namespace
}  // namespace jxtest
