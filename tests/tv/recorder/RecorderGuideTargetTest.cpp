// Where a digital receiver hands the programme events it has stored while
// the recorder window is open: the event store of the recorder's programme
// guide, which the program sets up; nowhere without the window or without a
// guide that has a store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/mfc/Time.h"
#include "platform/win/Folders.h"
#include "support/TestSupport.h"
#include "tv/epg/ExtRecCtrl.h"
#include "tv/epg/RecorderClock.h"

#include "tv/dvb/BdaCaptureController.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/EpgDialog.h"
#include "tv/recorder/RecorderFixture.h"

namespace {

class RecorderGuideTarget : public recordertest::RecorderTest {};

TEST_F(RecorderGuideTarget, StoredEventsGoToTheRecordersGuideStore) {
  CBDACaptureCtrl receiver;
  CJXEPG store;
  CEPGDlg guide(Path("JX_RecEventList-guide.log"));
  guide.SetGuide(&store);
  SetRecorderGuide(&guide);
  EXPECT_EQ(receiver.RecorderGuideTarget(), nullptr) << "no recorder window";

  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(receiver.RecorderGuideTarget(), static_cast<IDvbEventGuide*>(&store));
  // A list of planned recordings without a guide has no store.
  SetRecorderGuide(guide_.get());
  EXPECT_EQ(receiver.RecorderGuideTarget(), nullptr);
  // A guide given to the receiver itself goes first.
  CJXEPG own;
  receiver.SetRecorderGuide(&own);
  EXPECT_EQ(receiver.RecorderGuideTarget(), static_cast<IDvbEventGuide*>(&own));
  receiver.SetRecorderGuide(nullptr);
  CloseVideoRecorderWindow();
}

// Without a guide dialog the recorder keeps a list of planned recordings of
// its own, from the program's record events file: each planned recording is
// in it once. Run in a process of its own, the recorder's own list being
// made once for the process.
void TheRecordersOwnListHoldsEachPlannedRecordingOnce() {
  namespace fs = std::filesystem;
  JxSetRecorderClock([] { return CTime(2007, 3, 7, 12, 0, 0).GetTime(); });
  SetRecorderGuide(nullptr);
  const fs::path file = fs::path(JxProgramDir()) / "Bitmaps" / "Default" / "JX_RecEventList.log";
  const bool existed = fs::exists(file);
  const std::string before = existed ? jxtest::ReadFileText(file) : std::string();
  jxtest::WriteFileText(file,
                        "[REC_EVENTS]\nEntrySize=2\n"
                        "[REC_EVENTS0]\nSY=2007\nSM=3\nSD=8\nSh=20\nSmin=0\nEY=2007\nEM=3\nED=8\nEh=21\nEmin=0\n"
                        "TITLE=One\nFNAME=/rec/One.MPG\n"
                        "[REC_EVENTS1]\nSY=2007\nSM=3\nSD=9\nSh=20\nSmin=0\nEY=2007\nEM=3\nED=9\nEh=21\nEmin=0\n"
                        "TITLE=Two\nFNAME=/rec/Two.MPG\n");
  CExtRecCtrl* own = GetRecorderGuide();
  const size_t count = own ? own->Records().size() : 0;
  const std::string first = own && own->GetFirstRecordEntry() ? own->GetFirstRecordEntry()->pszTitle : "";
  if (existed)
    jxtest::WriteFileText(file, before);
  else
    fs::remove(file);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(first, "One");
  EXPECT_EQ(GetRecorderGuide(), own);
  JxSetRecorderClock({});
}

TEST(RecorderOwnGuide, TheRecordersOwnListHoldsEachPlannedRecordingOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        TheRecordersOwnListHoldsEachPlannedRecordingOnce();
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
