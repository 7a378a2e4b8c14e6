// The media database made at first use: the file, and the whole schema as the
// engine's own script tool shows it.
#include "jxdba/DatabaseFixture.h"
#include "jxdba/connection/DBAccess.h"

#include <gtest/gtest.h>

namespace jxtest {
namespace {

using SchemaTest = DatabaseTest;

TEST_P(SchemaTest, FirstLoginCreatesTheWholeSchema) {
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  EXPECT_EQ(Query("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NULL"), "21");
  EXPECT_EQ(Query("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$SYSTEM_FLAG = 0"), "18");
  EXPECT_EQ(Query("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$SYSTEM_FLAG = 0"), "27");
}

INSTANTIATE_TEST_SUITE_P(Modes, SchemaTest, ::testing::Values(DbMode::Embedded, DbMode::Server), ModeName);

}  // namespace
}  // namespace jxtest
