// The MIDI engine on its own thread and the real clock: messages of one
// device go out in the order of their times, also across batches, none
// before its time; a flush drops only what is not yet due; the stepped clock
// sends exactly at the stamps.
#include "outside/midiengine/MidiEngine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/Deadline.h"

namespace {

using midiengine::MidiEngineEvent;

MidiEngineEvent At(int64_t ms, uint8_t note) {
  return MidiEngineEvent{static_cast<uint16_t>(ms / 1000), 0, static_cast<uint16_t>(ms % 1000), 0, {0x90, note, 64, 0}, 0};
}

class MidiEngineTest : public ::testing::Test {
 protected:
  void TearDown() override {
    midiengine::_stopMidi();
    midiengine::UseRecordingDevices(0);
  }
};

TEST_F(MidiEngineTest, TheThreadSendsEachMessageInTimeOrderAndNotBeforeItsTime) {
  midiengine::UseRecordingDevices(1, true);
  ASSERT_EQ(midiengine::MidiOutputDeviceCount(), 1);
  ASSERT_EQ(midiengine::_initMidiDevice(0, 0), 0);
  const midiengine::MidiTimerSetup setup = {1000, 1000, 1};
  ASSERT_EQ(midiengine::_startMidiTimer(&setup), 0);
  // Two batches whose times interleave; equal times keep their order.
  const MidiEngineEvent first[] = {At(40, 1), At(10, 2), At(70, 3), At(40, 4)};
  const MidiEngineEvent second[] = {At(20, 5), At(55, 6), At(40, 7)};
  ASSERT_EQ(midiengine::_startMidiJob(4, 0, first, 0), 0);
  ASSERT_EQ(midiengine::_startMidiJob(3, 0, second, 0), 0);
  EXPECT_LT(midiengine::_startMidiJob(1, 0, first, 3), 0);  // no such device
  std::vector<midiengine::SentMessage> sent;
  EXPECT_TRUE(jxtest::WaitFor(
      "seven messages", [&] {
        for (const auto& m : midiengine::TakeSentMessages()) sent.push_back(m);
        return sent.size() >= 7;
      },
      [&] { return std::to_string(sent.size()); }));
  std::string order;
  for (const auto& m : sent) {
    order += std::to_string(m.message[1]);
    EXPECT_GE(m.sentMs, m.stampMs);
  }
  EXPECT_EQ(order, "2514763");
}

TEST_F(MidiEngineTest, AFlushDropsOnlyWhatIsNotYetDue) {
  midiengine::UseRecordingDevices(1);
  midiengine::_initMidiDevice(0, 0);
  midiengine::_startMidiTimer(nullptr);
  midiengine::StepMidiClock(100);
  // Due now, within the output's lead, and later.
  const MidiEngineEvent batch[] = {At(100 + midiengine::kOutputLeadMs, 1), At(100 + midiengine::kOutputLeadMs + 1, 2),
                                   At(5000, 3)};
  midiengine::_startMidiJob(3, 0, batch, 0);
  midiengine::_flushAllJobs();
  midiengine::StepMidiClock(10);
  midiengine::StepMidiClock(9990);
  const std::vector<midiengine::SentMessage> sent = midiengine::TakeSentMessages();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].message[1], 1);
  EXPECT_EQ(sent[0].sentMs, sent[0].stampMs);
  // The clock reads what was stepped; a stop drops the rest.
  midiengine::MidiEngineTime now{};
  midiengine::_getMidiTime(&now);
  EXPECT_EQ(now.seconds * 1000 + now.milliseconds, 10100);
}

}  // namespace
