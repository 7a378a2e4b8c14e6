// Where a digital receiver hands the programme events it has stored while
// the recorder window is open: the event store of the recorder's programme
// guide, which the program sets up; nowhere without the window or without a
// guide that has a store.
#include <gtest/gtest.h>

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

}  // namespace
