// The DV camcorder controller on the simulated camcorder: a 1394 node whose
// tape is a DV file ffmpeg made, answering the AV/C commands the controller
// sends. The controller's waits go through a clock that only counts.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "../capturebase/SimulatedCaptureFixture.h"
#include "capture/capturebase/RecordItem.h"
#include "capture/dvcontroller/DVController.h"
#include "DvTapeFixture.h"
#include "outside/devices/sim/VirtualTape.h"
#include "platform/com/ComPtr.h"

namespace {

using dvfix::DvTape;

// Drives a CDVController against a virtual tape and checks both ends: the results and values the
// controller returns, and the AV/C frames, mode and position seen at the tape. Tests that need a
// tape call Bind() first, which describes the device, opens it and takes hold of its tape; the
// others construct a controller without a device name and look at the answers it gives on its own.
// Pauses go to a callback that adds them to slept_, so a test can assert how long the controller
// would have waited. TearDown lets go of the controller before the simulated devices.
class DVControllerTest : public capturefix::SimulatedCaptureTest {
 protected:
  void DescribeCamcorder(bool pal) {
    // The Source entry of the description names this file, so the two names have to stay equal.
    Provide(DvTape(pal), "tape.dv");
    Describe("camcorder", std::string("[Device]\nCategory=video\nFriendlyName=DV Camcorder\nBus=firewire\n"
                                      "Media=video/dvsd\nTape=1\nSource=tape.dv\nFrameRate=") +
                              (pal ? "25" : "29.97") + "\n");
  }
  // A controller bound to the camcorder, its waits counted.
  void Bind(bool pal = true) {
    DescribeCamcorder(pal);
    HRESULT result = E_FAIL;
    controller_ = new CDVController("DV", nullptr, &result);
    // The fixture's own reference, given back in TearDown or before a second Bind.
    controller_->AddRef();
    // Set before Initialize, which already pauses for 500 ms; set later, that pause would be a
    // real one and slept_ would miss it.
    controller_->SetSleep([this](DWORD ms) { slept_ += ms; });
    int32_t count = 0;
    ASSERT_EQ(controller_->EnumDevices(&count, kEnumFiltered | kEnumFiltered1394), S_OK);
    ASSERT_EQ(count, 1);
    JXVideoDeviceRequest request{};
    request.size = kCaptureDeviceSelectionSize;
    request.flags = 1;
    request.listIndex = 0;
    // Kept instead of asserted, so that the test of the initialization can judge it.
    initialized_ = controller_->Initialize(&request);
    tape_ = CurrentVirtualTape();
    ASSERT_TRUE(tape_);
  }
  void TearDown() override {
    // The controller goes first, while the tape and the simulated devices of the base fixture
    // still exist.
    if (controller_) controller_->Release();
    controller_ = nullptr;
    tape_.reset();
    capturefix::SimulatedCaptureTest::TearDown();
  }
  // Searches from the newest frame back to the first one of control type, so frames of other types
  // sent after a command do not hide it. Gives an empty vector when no control frame was sent,
  // which no expected command equals.
  std::vector<uint8_t> LastCommand() const {
    const auto commands = tape_->Commands();
    for (auto it = commands.rbegin(); it != commands.rend(); ++it)
      if ((*it)[0] == kAvcControl) return *it;
    return {};
  }

  CDVController* controller_ = nullptr;
  std::shared_ptr<CVirtualTape> tape_;
  HRESULT initialized_ = E_FAIL;
  // Milliseconds the controller asked to wait, summed until a test sets it back to zero.
  DWORD slept_ = 0;
};

TEST_F(DVControllerTest, InitializeReadsTheTapeAndTheSignal) {
  for (const bool pal : {true, false}) {
    SCOPED_TRACE(pal ? "PAL" : "NTSC");
    // Bind overwrites the pointer, so the controller of the PAL pass must be released here or its
    // reference would be lost.
    if (controller_) controller_->Release(), controller_ = nullptr;
    Bind(pal);
    EXPECT_EQ(initialized_, S_OK);
    EXPECT_EQ(controller_->DeviceType(), ED_DEVTYPE_VCR);
    // Whole milliseconds: 1000 / 25 is 40, and 1000 / 29.97 is 33.37, cut to 33.
    EXPECT_EQ(controller_->FrameMs(), pal ? 40 : 33);
    EXPECT_EQ(slept_, 500u);  // the pause after the signal mode
    BYTE caps[kDeviceCapsSize] = {};
    ASSERT_EQ(controller_->GetDeviceCaps(caps), S_OK);
    DWORD flags = 0, kind = 0;
    double rate = 0;
    // The capabilities are a plain byte block with fields at fixed offsets; memcpy reads them
    // without relying on their alignment.
    std::memcpy(&flags, caps + kDVCapsFlagsOffset, 4);
    std::memcpy(&rate, caps + kDVCapsFrameRateOffset, 8);
    std::memcpy(&kind, caps + kDVCapsKindOffset, 4);
    EXPECT_EQ(flags & kDVCapsHasTransport, kDVCapsHasTransport);
    // NTSC is reported as a round 30, although the device is described with 29.97.
    EXPECT_EQ(rate, pal ? 25.0 : 30.0);
    EXPECT_EQ(kind, 4u);
    EXPECT_EQ(controller_->GetDeviceCaps(nullptr), E_POINTER);
    slept_ = 0;
  }
}

TEST_F(DVControllerTest, SeekToAtnSendsTheRawSearchAndWaitsThreeSeconds) {
  Bind();
  slept_ = 0;
  ASSERT_EQ(controller_->SeekToAtn(0x00123456), S_OK);
  // The three low bytes of the ATN go out lowest first: 0x123456 becomes 56 34 12.
  EXPECT_EQ(LastCommand(), (std::vector<uint8_t>{0x00, 0x20, 0x52, 0x20, 0x56, 0x34, 0x12, 0xFF}));
  EXPECT_EQ(slept_, 3000u);
  // Within the tape: the position is half the ATN, and the ATN reads back
  // as twice the frame count.
  ASSERT_EQ(controller_->SeekToAtn(60), S_OK);
  EXPECT_EQ(tape_->Position(), 30);
  DWORD atn = 0;
  ASSERT_EQ(controller_->GetAtn(&atn), S_OK);
  EXPECT_EQ(atn, 60u);
  EXPECT_EQ(controller_->GetAtn(nullptr), E_FAIL);
  // Frame 30 of a PAL tape: one second and five frames.
  int32_t h = -1, m = -1, s = -1, f = -1;
  ASSERT_EQ(controller_->GetTimecode(&h, &m, &s, &f), S_OK);
  EXPECT_EQ((std::vector<int32_t>{h, m, s, f}), (std::vector<int32_t>{0, 0, 1, 5}));
}

TEST_F(DVControllerTest, TimecodeBytesAreReadAsDecimalDigits) {
  Bind();
  struct Case {
    uint32_t bcd;
    std::vector<int32_t> expected;
  };
  // The bytes are hours, minutes, seconds and frames from the highest down. Digits count up to the
  // first that is not decimal: 0x23 gives 23, 0xFF gives 0, and 0x1A gives 1, where the usual BCD
  // sum of 1 * 10 + 10 would give 20.
  for (const Case& c : {Case{0x23595929u, {23, 59, 59, 29}}, Case{0xFF1A0000u, {0, 1, 0, 0}},
                        Case{0x00000009u, {0, 0, 0, 9}}}) {
    // Makes the tape answer with this value whatever its position is.
    tape_->ForceTimecode(c.bcd);
    int32_t h = -1, m = -1, s = -1, f = -1;
    ASSERT_EQ(controller_->GetTimecode(&h, &m, &s, &f), S_OK);
    EXPECT_EQ((std::vector<int32_t>{h, m, s, f}), c.expected) << std::hex << c.bcd;
  }
  // Outputs not asked for are skipped.
  EXPECT_EQ(controller_->GetTimecode(nullptr, nullptr, nullptr, nullptr), S_OK);
}

TEST_F(DVControllerTest, TransportCommandsReachTheTapeAsTheirModes) {
  Bind();
  struct Case {
    LONG command;
    LONG mode;
    std::vector<uint8_t> avc;
  };
  // The rows run in order on one controller, and the order matters: a wind sent to a playing tape
  // turns into fast play, so a stop stands before both fast forward and rewind. In the frames, the
  // third byte is the operation (C3 play, C4 wind, C2 record), the fourth its variant, and FF
  // fills up to eight bytes.
  const Case cases[] = {
      {kDVPlay, ED_MODE_PLAY, {0x00, 0x20, 0xC3, 0x75, 0xFF, 0xFF, 0xFF, 0xFF}},
      {kDVPause, ED_MODE_FREEZE, {0x00, 0x20, 0xC3, 0x7D, 0xFF, 0xFF, 0xFF, 0xFF}},
      {kDVStop, ED_MODE_STOP, {0x00, 0x20, 0xC4, 0x60, 0xFF, 0xFF, 0xFF, 0xFF}},
      {kDVFastForward, ED_MODE_FF, {0x00, 0x20, 0xC4, 0x75, 0xFF, 0xFF, 0xFF, 0xFF}},
      {kDVStop, ED_MODE_STOP, {0x00, 0x20, 0xC4, 0x60, 0xFF, 0xFF, 0xFF, 0xFF}},
      {kDVRewind, ED_MODE_REW, {0x00, 0x20, 0xC4, 0x65, 0xFF, 0xFF, 0xFF, 0xFF}},
      {kDVRecord, ED_MODE_RECORD, {0x00, 0x20, 0xC2, 0x75, 0xFF, 0xFF, 0xFF, 0xFF}},
      {kDVRecordPause, ED_MODE_RECORD_FREEZE, {0x00, 0x20, 0xC2, 0x7D, 0xFF, 0xFF, 0xFF, 0xFF}},
      {kDVStepForward, ED_MODE_FREEZE, {0x00, 0x20, 0xC3, 0x30, 0xFF, 0xFF, 0xFF, 0xFF}},
      {kDVStepBack, ED_MODE_FREEZE, {0x00, 0x20, 0xC3, 0x40, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ASSERT_EQ(controller_->SetTransportMode(c.command), S_OK);
    EXPECT_EQ(LastCommand(), c.avc);
    EXPECT_EQ(tape_->Mode(), c.mode);
    EXPECT_EQ(controller_->LastCommand(), c.command);
  }
  // A step moves one frame each way.
  controller_->SetTransportMode(kDVStop);
  // ATN 20 is frame 10, so one step forward gives 11 and two steps back from there give 9.
  ASSERT_EQ(controller_->SeekToAtn(20), S_OK);
  controller_->SetTransportMode(kDVStepForward);
  EXPECT_EQ(tape_->Position(), 11);
  controller_->SetTransportMode(kDVStepBack);
  controller_->SetTransportMode(kDVStepBack);
  EXPECT_EQ(tape_->Position(), 9);
  // An unknown command sets no mode but is remembered.
  const size_t before = tape_->Commands().size();
  ASSERT_EQ(controller_->SetTransportMode(77), S_OK);
  EXPECT_EQ(controller_->LastCommand(), 77);
  // An unchanged count shows that nothing at all was sent, not even a query of the tape's state.
  EXPECT_EQ(tape_->Commands().size(), before);
}

TEST_F(DVControllerTest, ATapePlayedToItsEndWindsBackToItsStartAndOnAgain) {
  Bind();
  const int64_t end = tape_->FrameCount();
  // Played out, the tape stops at its end.
  ASSERT_EQ(controller_->SetTransportMode(kDVPlay), S_OK);
  int64_t delivered = 0;
  // The bound on the ticks ends the loop even if the tape never leaves play; the checks below then
  // fail instead of the test hanging.
  for (int64_t tick = 0; tick <= end + 1 && tape_->Mode() == ED_MODE_PLAY; ++tick)
    if (tape_->Tick() >= 0) ++delivered;
  EXPECT_EQ(delivered, end);
  EXPECT_EQ(tape_->Mode(), ED_MODE_STOP);
  EXPECT_EQ(tape_->Position(), end);
  // Rewinding from there goes back to the start, ten frames a frame time,
  // delivering none, and stops there.
  ASSERT_EQ(controller_->SetTransportMode(kDVRewind), S_OK);
  ASSERT_EQ(tape_->Mode(), ED_MODE_REW);
  int64_t ticks = 0;
  for (; ticks <= end && tape_->Mode() == ED_MODE_REW; ++ticks) EXPECT_EQ(tape_->Tick(), -1);
  EXPECT_EQ(tape_->Position(), 0);
  EXPECT_EQ(tape_->Mode(), ED_MODE_STOP);
  // One tick for each ten frames begun, and one more on which the tape, already at its start,
  // changes to stop. A tape of 53 frames would take (53 + 9) / 10 = 6 ticks and then the seventh.
  EXPECT_EQ(ticks, (end + 9) / 10 + 1);
  // The fastest play backwards from the end delivers the last frame first.
  ASSERT_EQ(controller_->SetTransportMode(kDVFastForward), S_OK);
  while (tape_->Mode() == ED_MODE_FF) tape_->Tick();
  ASSERT_EQ(tape_->Position(), end);
  ASSERT_EQ(controller_->SetTransportMode(kDVPlay), S_OK);
  // No tick comes between the two commands, so the tape still reports play at its end and the
  // rewind becomes fast reverse play instead of a wind.
  ASSERT_EQ(controller_->SetTransportMode(kDVRewind), S_OK);
  ASSERT_EQ(tape_->Mode(), ED_MODE_PLAY_FASTEST_REV);
  EXPECT_EQ(tape_->Tick(), -1) << "no frame past the last";
  // The end position lies one past the last frame, so the first tick has nothing to deliver. The
  // next one is already five frames back: from 30 it would deliver frame 25.
  EXPECT_EQ(tape_->Tick(), end - 5);
}

TEST_F(DVControllerTest, WindingWhilePlayingIsTheFastestPlayUntilStopped) {
  Bind();
  // Play has to come first: the same fast forward sent to a stopped tape gives ED_MODE_FF, as the
  // last step of this test shows.
  ASSERT_EQ(controller_->SetTransportMode(kDVPlay), S_OK);
  ASSERT_EQ(controller_->SetTransportMode(kDVFastForward), S_OK);
  EXPECT_EQ(tape_->Mode(), ED_MODE_PLAY_FASTEST_FWD);
  EXPECT_EQ(controller_->LastCommand(), kDVPlay);  // the shuttle leaves the last command
  EXPECT_TRUE(controller_->ShuttleForward());
  // A shuttle in progress turns the other way, though the tape no longer
  // reports play.
  ASSERT_EQ(controller_->SetTransportMode(kDVRewind), S_OK);
  EXPECT_EQ(tape_->Mode(), ED_MODE_PLAY_FASTEST_REV);
  EXPECT_TRUE(controller_->ShuttleReverse());
  EXPECT_FALSE(controller_->ShuttleForward());
  // Stop clears the shuttle state. Without that the next fast forward would again be taken for a
  // change of shuttle direction.
  ASSERT_EQ(controller_->SetTransportMode(kDVStop), S_OK);
  EXPECT_FALSE(controller_->ShuttleReverse());
  // Stopped, winding is winding again.
  ASSERT_EQ(controller_->SetTransportMode(kDVFastForward), S_OK);
  EXPECT_EQ(tape_->Mode(), ED_MODE_FF);
  EXPECT_EQ(controller_->LastCommand(), kDVFastForward);
}

TEST_F(DVControllerTest, ALostConnectionFailsTheTapeOperations) {
  Bind();
  // Cut only after Bind, so the controller has its device and the failures come from a tape that
  // no longer answers.
  tape_->Disconnect();
  DWORD atn = 0;
  EXPECT_EQ(controller_->GetAtn(&atn), E_FAIL);
  EXPECT_EQ(controller_->SeekToAtn(100), E_FAIL);
  int32_t h = 0;
  EXPECT_EQ(controller_->GetTimecode(&h, nullptr, nullptr, nullptr), E_FAIL);
}

TEST_F(DVControllerTest, WithoutADeviceEveryTapeOperationFails) {
  HRESULT result = E_FAIL;
  CDVController* controller = new CDVController(nullptr, nullptr, &result);
  controller->AddRef();
  // A missing device name is no construction error; the failure shows in the operations that need
  // the tape.
  EXPECT_EQ(result, S_OK);
  DWORD atn = 0;
  EXPECT_EQ(controller->SetTransportMode(kDVPlay), E_FAIL);
  EXPECT_EQ(controller->SeekToAtn(0), E_FAIL);
  EXPECT_EQ(controller->GetAtn(&atn), E_FAIL);
  // With a tape bound the same call without outputs succeeds, so the device is needed even when
  // nothing is asked for.
  EXPECT_EQ(controller->GetTimecode(nullptr, nullptr, nullptr, nullptr), E_FAIL);
  EXPECT_EQ(controller->StartPreview(0, 0), E_FAIL);
  EXPECT_EQ(controller->Initialize(nullptr), E_POINTER);
  // Stopping when nothing runs counts as success, so a caller may stop without asking first.
  EXPECT_EQ(controller->StopCapture(nullptr, nullptr), S_OK);
  EXPECT_EQ(controller->IsIdle(), 1);
  EXPECT_EQ(controller->Reserved(1, 2), S_OK);
  int32_t lost = 0;
  EXPECT_EQ(controller->HandleGraphEvents(nullptr), E_POINTER);
  EXPECT_EQ(controller->HandleGraphEvents(&lost), S_OK);
  EXPECT_EQ(controller->ShowPropertyDialog(nullptr, 4), E_FAIL);
  controller->Release();
}

TEST_F(DVControllerTest, InterfacesAndStatusAnswers) {
  HRESULT result = E_FAIL;
  CDVController* controller = new CDVController(nullptr, nullptr, &result);
  controller->AddRef();
  JxComPtr<IJXDVController> dv;
  ASSERT_EQ(controller->QueryInterface(IID_IJXDVController, dv.ReceiveVoid()), S_OK);
  JxComPtr<IJXStatus> status;
  ASSERT_EQ(dv->QueryInterface(IID_IJXStatus, status.ReceiveVoid()), S_OK);
  // Starts out non-null so that the check below can tell that a refused query clears the pointer.
  void* none = &result;
  EXPECT_EQ(controller->QueryInterface(IID_IPin, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(controller->QueryInterface(IID_IUnknown, nullptr), E_POINTER);

  DWORD word = 1;
  // Filled with nines so that the zero expected in the second place must have been written by the
  // call.
  DWORD pair[2] = {9, 9};
  EXPECT_EQ(status->GetStatusData(&word, pair, 5), S_OK);
  EXPECT_EQ(word, 3u);
  EXPECT_EQ(pair[0], 4u);
  EXPECT_EQ(pair[1], 0u);
  word = 1;
  EXPECT_EQ(status->GetStatusData(&word, pair, 9), E_INVALIDARG);
  // A refused command can still write its output: the word changes from 1 to 9 although the call
  // returns E_INVALIDARG. Callers must go by the result, not by the value.
  EXPECT_EQ(word, 9u);
  EXPECT_EQ(status->GetStatusData(nullptr, nullptr, 9), E_INVALIDARG);
  EXPECT_EQ(status->GetStatusData(&word, pair, 2), E_INVALIDARG);
  // Command 8 fails yet forces the split-file method.
  EXPECT_FALSE(controller->ForceSplitFiles());
  // The result is the same E_FAIL that the unknown command 77 gets below, so only
  // ForceSplitFiles() tells that command 8 took effect.
  EXPECT_EQ(status->SetStatusData(nullptr, 0, 0, 8), E_FAIL);
  EXPECT_TRUE(controller->ForceSplitFiles());
  EXPECT_EQ(status->SetStatusData(nullptr, 0, 0, 77), E_FAIL);
  // The callback record carries the pointer near its end.
  BYTE record[kStatusCallbackRecordSize] = {};
  // The record's own address serves as the pointer value. The test only compares it, so no
  // callback object is needed.
  auto* callback = reinterpret_cast<IJXUserInterfaceCallback*>(&record[0]);
  std::memcpy(record + kStatusCallbackOffset, &callback, sizeof callback);
  EXPECT_EQ(status->SetStatusRecord(nullptr), E_POINTER);
  EXPECT_EQ(status->SetStatusRecord(record), S_OK);
  EXPECT_EQ(controller->StatusCallback(), callback);
  // Notify signals the range's event.
  EXPECT_EQ(controller->Notify(0), S_OK);
  // A timeout of zero means the event must already be signalled when Notify returns.
  EXPECT_EQ(WaitForSingleObject(controller->NotifyEvent(), 0), WAIT_OBJECT_0);
  // Each successful query added a reference; they are given back before the test's own, which is
  // the last.
  dv.Release();
  status.Release();
  controller->Release();
}

// Statistics with fixed numbers in place of a running stream. The objects live on the test's
// stack, so AddRef and Release return constants and nothing here deletes them; the controller must
// let go of them before they leave scope.
class FixedStatistics : public IDVStreamStatistics {
 public:
  FixedStatistics(ULONGLONG a, ULONGLONG b) : a_(a), b_(b) {}
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetStreamStatistics(DVStreamStatisticsRecord* record) override {
    *record = {};
    record->counter1 = 7;
    record->counter2 = 8;
    record->countA = a_;
    record->countB = b_;
    return S_OK;
  }

 private:
  ULONGLONG a_, b_;
};

TEST_F(DVControllerTest, StatisticsCountBlocksByTheVideoStandard) {
  HRESULT result = E_FAIL;
  CDVController* controller = new CDVController(nullptr, nullptr, &result);
  controller->AddRef();
  DVCaptureStatistics s{};
  // No sources are set yet, and without them there is nothing to count.
  EXPECT_EQ(controller->GetStatistics(&s, nullptr), E_FAIL);
  FixedStatistics video(1000, 2), audio(128, 0);
  controller->SetStatisticsSources(&video, &audio);
  struct Case {
    int32_t standard;
    ULONGLONG videoBytes;
  };
  // Above the 1000 of the first counter, standard 1 adds 640 and standard 16 adds 768, that is 320
  // or 384 for each of the 2 blocks. The sound comes to 129 under both standards.
  for (const Case& c : {Case{1, 1640}, Case{16, 1768}}) {
    controller->SetVideoStandard(c.standard);
    LONG dropped = -1;
    ASSERT_EQ(controller->GetStatistics(&s, &dropped), S_OK);
    EXPECT_EQ(s.videoBytes, c.videoBytes);
    EXPECT_EQ(s.soundBytes, 129u);
    EXPECT_EQ(s.totalBytes, c.videoBytes + 129);
    EXPECT_EQ(s.blockCount, 2u);
    EXPECT_EQ(s.counter1, 7u);
    EXPECT_EQ(s.counter2, 8u);
    EXPECT_EQ(dropped, 0);
  }
  // Ten times the file size limit ends the capture.
  controller->SetMaxFileSize(176);
  EXPECT_EQ(controller->IsCaptureFinished(), 1);
  controller->SetMaxFileSize(177);
  EXPECT_EQ(controller->IsCaptureFinished(), 0);
  // Detached while the two local objects still exist.
  controller->SetStatisticsSources(nullptr, nullptr);
  controller->Release();
}

TEST_F(DVControllerTest, TheTapeModeTellsWhenTheCaptureIsFinished) {
  Bind();
  struct Case {
    LONG command;
    int32_t finished;
  };
  // The two pauses differ: a paused recording is still a capture in progress, while a paused
  // playback counts as finished just like a stop.
  for (const Case& c : {Case{kDVPlay, 0}, Case{kDVRecordPause, 0}, Case{kDVStop, 1}, Case{kDVPause, 1}}) {
    controller_->SetTransportMode(c.command);
    EXPECT_EQ(controller_->IsCaptureFinished(), c.finished) << c.command;
  }
}

TEST(DVCaptureMethod, TheSplitFileLimitIsInclusive) {
  // The limit is 4278190080, twice the value of the last case, and one more than it is already
  // refused.
  EXPECT_TRUE(CDVController::UseSplitFileCapture(0xFF000000ull));
  EXPECT_FALSE(CDVController::UseSplitFileCapture(0xFF000001ull));
  EXPECT_TRUE(CDVController::UseSplitFileCapture(2139095040ull));
}

TEST(DVPreRoll, ThePreRollIs2160TracksNeverBelowTheStart) {
  // 2000 - 2160 would wrap round to a huge number in unsigned arithmetic, hence the floor at zero.
  // At two ATN a frame, the pre-roll is 1080 frames.
  EXPECT_EQ(CDVController::PreRollAtn(2000), 0u);
  EXPECT_EQ(CDVController::PreRollAtn(2160), 0u);
  EXPECT_EQ(CDVController::PreRollAtn(5000), 2840u);
}

TEST_F(DVControllerTest, ShortPartFilesAreDeletedAndOnlyTheCapturesOwn) {
  // The stream is a temporary that closes at the end of the statement, so the file has its full
  // size on disk before the controller looks at it.
  auto write = [](const std::string& path, size_t size) { std::ofstream(path, std::ios::binary) << std::string(size, 'd'); };
  const std::string a = folder_ + "/clipA.avi", b = folder_ + "/clipB.avi", c = folder_ + "/clipC.avi";
  const std::string other = folder_ + "/notes.avi";
  const std::string d = folder_ + "/clipD.avi";
  write(a, 102400);
  // One byte below the 102400 that is still kept.
  write(b, 102399);
  write(d, 200000);
  // Far too short as well, but not among the split names, so it has to survive.
  write(other, 10);
  HRESULT result = E_FAIL;
  CDVController* controller = new CDVController(nullptr, nullptr, &result);
  controller->AddRef();
  RecordItem* item = new RecordItem;
  item->AddRef();
  // The third name has no file and the last is empty. Neither may end the pass early: clipD, which
  // comes after the missing one, must still be collected.
  controller->SetSplitNames({a, b, c, d, ""});
  controller->CheckPartFiles(item);
  EXPECT_TRUE(std::filesystem::exists(a));
  EXPECT_FALSE(std::filesystem::exists(b));
  EXPECT_TRUE(std::filesystem::exists(other));
  // The kept parts in their order.
  ASSERT_EQ(item->Files().size(), 2u);
  EXPECT_EQ(item->Files().front()->Path(), a);
  EXPECT_EQ(item->Files().back()->Path(), d);
  item->Release();
  controller->Release();
}

}  // namespace
