/*
 * Drives CRecordPoll, the timer-driven watch over planned, one-touch and at-once recordings,
 * against a fake recorder and a clock held in the fixture's now_. Tests put entries in a
 * CExtRecCtrl list, arm the poll, move now_ and call Poll() themselves, so hours pass without
 * waiting. The poll acts through the fake, which notes start, stop and message ids for the test to
 * compare. When a capture stops, the fake calls back into the poll to finish the scheduled entry.
 * A plan has to be armed before polling can start it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "capture/capturebase/RecordItem.h"
#include "core/files/Drives.h"
#include "core/settings/ProgramSettings.h"
#include "platform/mfc/Time.h"
#include "platform/win/Volumes.h"
#include "support/TestSupport.h"
#include "tv/epg/ExtRecCtrl.h"
#include "tv/epg/RecorderClock.h"
#include "tv/recorder/RecordPoll.h"

namespace {

namespace fs = std::filesystem;

// A recorder that records whenever it is told to, on a clock the test moves.
class FakeRecorder : public RecordPollHost {
 public:
  bool IsRecording() override { return recording; }
  bool IsDigitalSource() override { return digital; }
  bool IsGuideDialogVisible() override { return guideVisible; }
  // The key is noted even when the channel is reported as absent, so a test can tell which channel
  // was asked for whatever the answer was.
  bool PrepareForStart(int channelKey) override {
    preparedChannel = channelKey;
    return channelPresent;
  }
  // A second start during a recording changes nothing, so startedAt stays the moment of the first
  // one.
  void StartCapture(bool timeshift) override {
    if (recording) return;
    recording = true;
    startedAt = JxRecorderNow().GetTime();
    startedTimeshift = timeshift;
  }
  // The recording flag is cleared before the poll is called back, so the poll finds the recorder
  // idle while it finishes the entry. Stopping an idle recorder leaves stoppedAt alone but still
  // counts in stops and still calls the poll.
  void StopCapture() override {
    if (recording) stoppedAt = JxRecorderNow().GetTime();
    recording = false;
    ++stops;
    // The window finishes every recording that ends.
    if (poll) poll->FinishScheduledRecording();
  }
  void SetPollTimer(bool running) override { timerRunning = running; }
  void ShowRecorderMessage(UINT id) override { messages.push_back(id); }
  // With reportDuration off this answers 0 even during a recording, which leaves the poll nothing
  // but the clock to measure the length by.
  double RecordedSeconds() override {
    return recording && reportDuration ? static_cast<double>(JxRecorderNow().GetTime() - startedAt) : 0.0;
  }
  uint64_t RecordedBytes() override { return recording ? 1000 : 0; }
  std::string RecordingFolder() override { return folder; }
  // Keeps the folder it was asked about, so a test can check that the space was measured where the
  // recording goes.
  uint64_t MeasureFreeBytes(const std::string& measured) override {
    measuredFolder = measured;
    return freeBytes;
  }

  // Not owned. The fixture sets it once the poll exists, since the poll's constructor needs this
  // recorder first, and clears it before the poll is destroyed.
  CRecordPoll* poll = nullptr;
  bool recording = false, digital = true, guideVisible = false, channelPresent = true, timerRunning = false;
  bool startedTimeshift = false, reportDuration = true;
  int preparedChannel = -2, stops = 0;
  time_t startedAt = 0, stoppedAt = 0;
  std::vector<UINT> messages;
  std::string folder = "/", measuredFolder;
  // 1 TiB, far above the limits of 100 and 25 MiB tested below, so low disc space plays no part
  // unless a test lowers it.
  uint64_t freeBytes = uint64_t{1} << 40;
};

class RecordPoll : public ::testing::Test {
 protected:
  // The clock is replaced before the list and the poll are built, and stands two minutes before
  // start_, ahead of both leads and of the guide warning.
  void SetUp() override {
    now_ = start_ - 120;
    JxSetRecorderClock([this] { return now_; });
    list_ = std::make_unique<CExtRecCtrl>((jxtest::ScratchDir("poll") / "JX_RecEventList.log").string());
    poll_ = std::make_unique<CRecordPoll>(recorder_, list_.get());
    recorder_.poll = poll_.get();
    recorder_.folder = jxtest::ScratchDir("recordings").string() + "/";
  }
  // The poll was given a bare pointer to the list, so it goes first. The clock function captures
  // this fixture and must be replaced before the fixture is gone.
  void TearDown() override {
    recorder_.poll = nullptr;
    poll_.reset();
    list_.reset();
    JxSetRecorderClock({});
  }
  // The record, its two times and its strings are allocated here and handed to the list; the tests
  // don't free them.
  void Plan(time_t start, time_t end, int channel = 0x01000007, DWORD flags = 0) {
    auto* record = new struct_ExtendedRecordList;
    record->pStartTime = new CTime(start);
    record->pEndTime = new CTime(end);
    record->nChannel = channel;
    record->nFlags = flags;
    record->pszTitle = JxDupRecordString("News");
    record->pszFileName = JxDupRecordString("/rec/News.MPG");
    list_->InsertRecord(record);
  }
  // The 300 ms ticks of one second each, until `until`.
  void RunUntil(time_t until) {
    // The last second is included and now_ ends one past it, so a later call carries on without
    // polling a second twice. Three polls in the same second also show that repeated ticks do no
    // harm.
    for (; now_ <= until; ++now_) {
      for (int tick = 0; tick < 3; ++tick) poll_->Poll();
    }
  }

  const time_t start_ = CTime(2007, 3, 8, 20, 0, 0).GetTime();
  time_t now_ = 0;
  FakeRecorder recorder_;
  std::unique_ptr<CExtRecCtrl> list_;
  std::unique_ptr<CRecordPoll> poll_;
};

TEST_F(RecordPoll, APlannedRecordingStartsByTheSourcesLeadAndEndsOnTime) {
  for (bool digital : {true, false}) {
    SCOPED_TRACE(digital ? "digital" : "analog");
    recorder_.digital = digital;
    // Both rounds share one fake, so the times of the digital round are cleared before the analog
    // one. For a 20:00:00 start the digital source begins at 19:59:52 and the analog one at
    // 19:59:58.
    recorder_.startedAt = recorder_.stoppedAt = 0;
    now_ = start_ - 120;
    Plan(start_, start_ + 60, 0x01000007, RECFLAG_TIMESHIFT);
    poll_->ArmNextScheduledRecording();
    ASSERT_NE(poll_->Item(), nullptr);
    EXPECT_STREQ(poll_->Item()->Files().front()->Path().c_str(), "/rec/News.MPG");
    EXPECT_TRUE(recorder_.timerRunning);
    RunUntil(start_ + 90);
    EXPECT_EQ(recorder_.startedAt, start_ - (digital ? 8 : 2));
    EXPECT_EQ(recorder_.stoppedAt, start_ + 60);
    EXPECT_TRUE(recorder_.startedTimeshift);
    EXPECT_EQ(recorder_.preparedChannel, 0x01000007);
    EXPECT_TRUE(list_->Records().empty());
    EXPECT_EQ(poll_->Item(), nullptr);
    EXPECT_TRUE(recorder_.messages.empty());
  }
}

TEST_F(RecordPoll, AGuideDialogLeftOpenIsWarnedOfOnceAndTheRecordingIsStillMade) {
  recorder_.guideVisible = true;
  Plan(start_, start_ + 60);
  poll_->ArmNextScheduledRecording();
  // Polls up to 61 seconds before the start, which is still too early for the warning. The next
  // run begins at 60 seconds before, and its many polls with the dialog still open must add a
  // single message.
  RunUntil(start_ - 61);
  EXPECT_TRUE(recorder_.messages.empty());
  RunUntil(start_ + 90);
  EXPECT_EQ(recorder_.messages, (std::vector<UINT>{5872}));
  EXPECT_EQ(recorder_.startedAt, start_ - 8);
  EXPECT_EQ(recorder_.stoppedAt, start_ + 60);
}

TEST_F(RecordPoll, AChannelThatIsGoneStopsThePollUntilTheListIsArmedAgain) {
  recorder_.channelPresent = false;
  Plan(start_, start_ + 60);
  poll_->ArmNextScheduledRecording();
  RunUntil(start_);
  EXPECT_FALSE(recorder_.recording);
  EXPECT_FALSE(recorder_.timerRunning);
  recorder_.channelPresent = true;
  poll_->ArmNextScheduledRecording();
  // The first run left now_ at start_ + 1, so this polls just that one second: the recording
  // begins late rather than being lost.
  RunUntil(start_ + 1);
  EXPECT_TRUE(recorder_.recording);
}

TEST_F(RecordPoll, APlannedRecordingWhoseEndWentByIsDropped) {
  Plan(start_, start_ + 60);
  Plan(start_ + 7200, start_ + 7260);
  // The first plan ended 40 seconds ago, while the second is still almost two hours away.
  now_ = start_ + 100;
  poll_->ArmNextScheduledRecording();
  poll_->Poll();
  EXPECT_EQ(recorder_.startedAt, 0);
  ASSERT_EQ(list_->Records().size(), 1u);
  ASSERT_NE(poll_->Item(), nullptr);
  EXPECT_EQ(*poll_->Item()->rib_Start, static_cast<double>(start_ + 7200));
}

TEST_F(RecordPoll, ARecordingEndsAfterSixHours) {
  // Planned for eight hours, so the planned end can't be what stops the recording at six.
  Plan(start_, start_ + 8 * 3600);
  poll_->ArmNextScheduledRecording();
  now_ = start_;
  poll_->Poll();
  ASSERT_TRUE(recorder_.recording);
  // Exactly 21600 seconds is still allowed; the recording ends at 21601.
  now_ = recorder_.startedAt + 21600;
  poll_->Poll();
  EXPECT_TRUE(recorder_.recording);
  EXPECT_TRUE(recorder_.messages.empty());
  now_ += 1;
  poll_->Poll();
  EXPECT_FALSE(recorder_.recording);
  EXPECT_EQ(recorder_.messages, (std::vector<UINT>{5479}));
}

TEST_F(RecordPoll, AZeroDurationIsTakenFromTheClock) {
  recorder_.reportDuration = false;
  Plan(start_, start_ + 8 * 3600);
  poll_->ArmNextScheduledRecording();
  now_ = start_;
  poll_->Poll();
  now_ = start_ + 21600 + 8;  // start - lead is the recording's first second
  poll_->Poll();
  EXPECT_TRUE(recorder_.recording);
  now_ += 1;
  poll_->Poll();
  EXPECT_FALSE(recorder_.recording);
  EXPECT_EQ(recorder_.messages, (std::vector<UINT>{5479}));
}

TEST_F(RecordPoll, LowDiscSpaceEndsTheRecordingSoonerOnTheSystemVolume) {
  const std::string systemFolder = recorder_.folder;
  ASSERT_TRUE(IsOnSystemDrive(systemFolder.c_str())) << systemFolder;
  const fs::path other = jxtest::ScratchDir("othervolume");
  JxSimulatedVolume volume;
  volume.root = other.string();
  volume.driveType = DRIVE_FIXED;
  volume.fileSystem = "ext4";
  JxAddSimulatedVolume(volume);
  ASSERT_FALSE(IsOnSystemDrive(other.string().c_str()));
  struct Case {
    bool system;
    uint64_t freeBytes;
    bool stops;
  };
  const uint64_t MiB = 1 << 20;
  // The limit is 100 MiB on the system volume and 25 MiB elsewhere, and having exactly the limit
  // is enough. So 99 MiB ends a recording on the system volume but not on the other.
  const Case cases[] = {
      {true, 99 * MiB, true},      {true, 100 * MiB, false}, {false, 99 * MiB, false},
      {false, 25 * MiB - 1, true}, {false, 25 * MiB, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.system ? "system " : "other ") << c.freeBytes);
    recorder_.folder = c.system ? systemFolder : other.string() + "/";
    recorder_.freeBytes = c.freeBytes;
    recorder_.messages.clear();
    // Two seconds before the digital lead of eight, so arming comes ahead of the time to start.
    now_ = start_ - 10;
    Plan(start_, start_ + 3600);
    poll_->ArmNextScheduledRecording();
    now_ = start_;
    poll_->Poll();
    EXPECT_EQ(recorder_.measuredFolder, recorder_.folder);
    EXPECT_EQ(!recorder_.recording, c.stops);
    EXPECT_EQ(recorder_.messages, c.stops ? std::vector<UINT>{3302} : std::vector<UINT>{});
    // Stopping makes the fake finish the scheduled entry, which empties the list for the next
    // case.
    if (recorder_.recording) recorder_.StopCapture();
    EXPECT_TRUE(list_->Records().empty());
  }
  JxRemoveSimulatedVolume(other.string());
}

// A recording made at once, with nothing planned, is watched the same way:
// it ends when the disc runs low and after six hours.
TEST_F(RecordPoll, ARecordingMadeAtOnceEndsOnLowDiscSpaceAndAfterSixHours) {
  recorder_.freeBytes = uint64_t{1} << 40;
  recorder_.StartCapture(false);
  // Nothing was armed here, so the test itself gives the poll the free space at the start.
  poll_->SetStartFreeBytes(uint64_t{1} << 40);
  now_ = recorder_.startedAt + 21600;
  poll_->Poll();
  EXPECT_TRUE(recorder_.recording);
  now_ += 1;
  poll_->Poll();
  EXPECT_FALSE(recorder_.recording);
  EXPECT_EQ(recorder_.messages, (std::vector<UINT>{5479}));

  recorder_.messages.clear();
  recorder_.StartCapture(false);
  recorder_.freeBytes = 99 << 20;
  poll_->SetStartFreeBytes(99 << 20);
  poll_->Poll();
  EXPECT_FALSE(recorder_.recording) << "the system volume keeps 100 MiB";
  EXPECT_EQ(recorder_.messages, (std::vector<UINT>{3302}));
}

TEST_F(RecordPoll, OneTouchDurationsAreThirtyMinuteSteps) {
  EXPECT_EQ(OneTouchMinutesOfCommand(34381), 0);
  EXPECT_EQ(OneTouchMinutesOfCommand(34382), 30);
  EXPECT_EQ(OneTouchMinutesOfCommand(34385), 120);
  // Each command after 34381 adds 30 minutes: 34387 is six steps on, 180 minutes. The next id is
  // outside the range and gives 0, not 210.
  EXPECT_EQ(OneTouchMinutesOfCommand(34387), 180);
  EXPECT_EQ(OneTouchMinutesOfCommand(34388), 0);
  EXPECT_EQ(RecordLeadSeconds(true), 8);
  EXPECT_EQ(RecordLeadSeconds(false), 2);

  EXPECT_TRUE(poll_->ToggleRecordDuration(34382));
  EXPECT_TRUE(poll_->IsRecordDurationSelected(34382));
  EXPECT_FALSE(poll_->IsRecordDurationSelected(34383));
  // Choosing the selected duration again switches it off, and the return value tells whether it is
  // now selected.
  EXPECT_FALSE(poll_->ToggleRecordDuration(34382));
  EXPECT_EQ(poll_->OneTouchMinutes(), 0);

  now_ = start_;
  EXPECT_TRUE(poll_->ToggleRecordDuration(34382));
  poll_->ArmOneTouchRecording();
  recorder_.StartCapture(false);
  // At exactly 1800 seconds the recording still runs; it stops at 1801, and the chosen duration is
  // cleared with it.
  now_ = start_ + 30 * 60;
  poll_->Poll();
  EXPECT_TRUE(recorder_.recording);
  now_ += 1;
  poll_->Poll();
  EXPECT_EQ(recorder_.stoppedAt, start_ + 30 * 60 + 1);
  EXPECT_EQ(poll_->OneTouchMinutes(), 0);
  EXPECT_EQ(poll_->Item(), nullptr);
}

TEST(RecorderFlags, VidRecFlagsStartAt160WithDirectToDiscOff) {
  ProgramSettingsRecord fresh;
  EXPECT_EQ(fresh.VidRecFlags, 160);
  const int32_t saved = ProgramSettings.VidRecFlags;
  // The settings are global, so the old flags are put back at the end. 160 is 0x80 + 0x20 and
  // leaves 0x10 clear, so switching direct-to-disc on gives 176 and off gives 160 again, with the
  // other bits untouched.
  ProgramSettings.VidRecFlags = fresh.VidRecFlags;
  EXPECT_FALSE(RecorderIsDirectToDisc());
  RecorderSetDirectToDisc(true);
  EXPECT_EQ(ProgramSettings.VidRecFlags, 160 | 0x10);
  EXPECT_TRUE(RecorderIsDirectToDisc());
  RecorderSetDirectToDisc(false);
  EXPECT_EQ(ProgramSettings.VidRecFlags, 160);
  ProgramSettings.VidRecFlags = saved;
}

}  // namespace
