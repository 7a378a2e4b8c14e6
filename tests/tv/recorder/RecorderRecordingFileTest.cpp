// A recorded file that goes into the recording's movie is kept, when the
// program's setting "BackupMPGHeaderBeforeDP4Patch" asks for it, as it was
// before the add (".mpo") and after it (".mpp"), beside the recording.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/memory/ProgramBase.h"
#include "support/TestSupport.h"

#include "RecorderFixture.h"

namespace {

using namespace recordertest;

class RecorderRecordingFile : public RecorderTest {
 protected:
  void TearDown() override {
    InitialSettings.backupMPGHeaderBeforeDP4Patch = saved_;
    RecorderTest::TearDown();
  }
  // Ten seconds recorded at once; the recorded file.
  std::string RecordTenSeconds() {
    CRecorder* recorder = Open();
    EXPECT_NE(recorder, nullptr);
    if (!recorder) return {};
    Click(ID_RECORDER_RECORD);
    Advance(10);
    Click(ID_RECORDER_RECORD);
    const std::vector<std::string> movies = MoviesIn(Path("tv"));
    EXPECT_EQ(1u, movies.size());
    return movies.empty() ? std::string() : fs::path(movies[0]).replace_extension(".MPG").string();
  }

  int32_t saved_ = InitialSettings.backupMPGHeaderBeforeDP4Patch;
};

TEST_F(RecorderRecordingFile, TheRecordedFileIsKeptBeforeAndAfterItsAddWhenAsked) {
  InitialSettings.backupMPGHeaderBeforeDP4Patch = 1;
  const std::string recorded = RecordTenSeconds();
  ASSERT_FALSE(recorded.empty());
  const std::vector<uint8_t> bytes = jxtest::ReadFileBytes(recorded);
  ASSERT_GT(bytes.size(), 188u * 100);
  for (const char* extension : {".mpo", ".mpp"}) {
    SCOPED_TRACE(extension);
    const fs::path copy = fs::path(recorded).replace_extension(extension);
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_EQ(jxtest::ReadFileBytes(copy), bytes) << "the add leaves the recorded file as it is";
  }
}

TEST_F(RecorderRecordingFile, NoCopiesUnlessAsked) {
  InitialSettings.backupMPGHeaderBeforeDP4Patch = 0;
  const std::string recorded = RecordTenSeconds();
  ASSERT_FALSE(recorded.empty());
  EXPECT_FALSE(fs::exists(fs::path(recorded).replace_extension(".mpo")));
  EXPECT_FALSE(fs::exists(fs::path(recorded).replace_extension(".mpp")));
}

}  // namespace
