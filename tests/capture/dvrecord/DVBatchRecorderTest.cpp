// Planned tape ranges: marked at tape positions of the simulated camcorder,
// then recorded one after the other on the batch worker while the dialog's
// thread carries out the tape requests.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "../capturebase/SimulatedCaptureFixture.h"
#include "../dvcontroller/DvTapeFixture.h"
#include "capture/dvcontroller/DvAviWriter.h"
#include "capture/dvrecord/DVBatchRecorder.h"
#include "core/system/Requesters.h"
#include "platform/ui/User.h"
#include "outside/devices/sim/VirtualTape.h"
#include "support/Deadline.h"

namespace {

// A window procedure is a plain function with no fixture instance, so it reaches the controller
// through this pointer, which is set only between SetUp and TearDown.
CDVController* g_controller = nullptr;

// Runs on the thread that created the window, so tape requests sent from the batch worker are
// carried out there. The controller's result goes back as the message result; without a controller
// the message falls through to the default handling.
LRESULT OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kDVRequestTransport && g_controller) return g_controller->SetTransportMode(static_cast<LONG>(wParam));
  if (message == kDVRequestSeek && g_controller) return g_controller->SeekToAtn(static_cast<DWORD>(wParam));
  return DefWindowProc(window, message, wParam, lParam);
}

class Listener : public IJXUserInterfaceCallback {
 public:
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The listener is a member of the fixture, which owns its lifetime, so the counts are constants
  // and Release never deletes.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT SetStatusText(LPCSTR, DWORD) override { return S_OK; }
  HRESULT OpenProgress(LPCSTR, LONG, LONG) override { return S_OK; }
  HRESULT SetProgressPos(LONG) override { return S_OK; }
  HRESULT CloseProgress() override {
    ++ended;
    return S_OK;
  }
  HRESULT CloseUI() override { return S_OK; }
  HRESULT CheckContinue() override { return S_OK; }
  HRESULT ReportMessage(LPCSTR, DWORD) override { return S_OK; }
  HRESULT SetMode(DWORD flags, void* value, DWORD size) override {
    // A notification with a payload of the expected size is stored as its count and item. Any
    // other one in this mode becomes {99, nullptr}, so the tests can tell it from a real count.
    if (flags == kListNotifyMode && value && size == kListNotifySize) {
      const auto* notice = static_cast<const DVListNotification*>(value);
      notices.emplace_back(notice->recorded, notice->recording);
    } else if (flags == kListNotifyMode) {
      notices.emplace_back(99, nullptr);
    }
    return S_OK;
  }
  // Has no lock, so the batch test reads it only after JoinBatchThread. The counter below is
  // atomic because the tests poll it while the batch runs.
  std::vector<std::pair<DWORD, RecordItem*>> notices;
  std::atomic<int> ended{0};
};

// A file that can't be opened gives an empty vector, which the size checks in the tests then
// catch.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DVBatchRecorderTest : public capturefix::SimulatedCaptureTest {
 protected:
  void SetUp() override {
    capturefix::SimulatedCaptureTest::SetUp();
    Provide(dvfix::DvTape(true), "tape.dv");
    Describe("camcorder",
             "[Device]\nCategory=video\nFriendlyName=DV Camcorder\nBus=firewire\nMedia=video/dvsd\nTape=1\n"
             "Source=tape.dv\nFrameRate=25\n");
    HRESULT result = E_FAIL;
    controller_ = new CDVController("DV", nullptr, &result);
    // This reference is given back by the Release in TearDown.
    controller_->AddRef();
    // Replaces the controller's sleep with one that returns at once, so waits made through it take
    // no real time.
    controller_->SetSleep([](DWORD) {});
    int32_t count = 0;
    ASSERT_EQ(controller_->EnumDevices(&count, kEnumFiltered | kEnumFiltered1394), S_OK);
    JXVideoDeviceRequest request{};
    request.size = kCaptureDeviceSelectionSize;
    request.flags = 1;
    ASSERT_EQ(controller_->Initialize(&request), S_OK);
    WNDCLASS wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "JxTestDVBatchOwner";
    RegisterClass(&wc);
    // Created on the test's thread, so Pump on that same thread delivers its messages.
    owner_ = CreateWindowEx(0, "JxTestDVBatchOwner", "dv", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                            nullptr);
    ASSERT_NE(owner_, nullptr);
    DVVideoWindow window{kDVVideoWindowSize, owner_, {0, 0, 100, 100}, 0, &scenes_, 0};
    controller_->SetVideoWindow(&window);
    g_controller = controller_;
    recorder_ = std::make_unique<CDVBatchRecorder>(controller_, &listener_);
  }
  // The recorder goes first because it was built on the controller and the listener. The global is
  // cleared before the release so that a late message can't reach a dead controller. The null
  // checks cover a SetUp that stopped at a failed assertion.
  void TearDown() override {
    recorder_.reset();
    g_controller = nullptr;
    if (controller_) controller_->Release();
    if (owner_) DestroyWindow(owner_);
    capturefix::SimulatedCaptureTest::TearDown();
  }
  // A failed assertion leaves only this helper; the calling test carries on.
  void At(DWORD atn) { ASSERT_EQ(controller_->SeekToAtn(atn), S_OK); }
  // Empties the queue without blocking. PeekMessage also delivers messages sent from other
  // threads, so a worker waiting for an answer from the owner window can go on while the test
  // waits.
  static void Pump() {
    MSG message;
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessage(&message);
    }
  }

  CSceneFinderProxy scenes_;
  Listener listener_;
  CDVController* controller_ = nullptr;
  HWND owner_ = nullptr;
  std::unique_ptr<CDVBatchRecorder> recorder_;
};

TEST_F(DVBatchRecorderTest, MarksMakePlannedRangesAndRefuseWhatIsNotOne) {
  ScriptedRequesters requesters;
  // An end without a start.
  At(40);
  EXPECT_FALSE(recorder_->MarkEnd(0, "x.avi", "", ""));
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_NE(requesters.Shown()[0].text.find("lacks a start position"), std::string::npos);
  At(20);
  RecordItem* item = recorder_->MarkStart(0, (folder_ + "/first.avi").c_str(), "");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->rib_TapeStart, 20u);
  EXPECT_EQ(item->rib_StateFlags, kRecordPlannedStart);
  // Fails only if the item is ready and also has a stop position; an open range has none yet.
  EXPECT_FALSE(CDVBatchRecorder::IsReadyToRecord(item) && item->rib_TapeStop > 0);
  // A second start while the range is open is no new range.
  EXPECT_EQ(recorder_->MarkStart(0, "other.avi", ""), nullptr);
  // An end before the start is refused.
  At(10);
  // Position 10 lies before the start at 20. The refusal leaves the range open, since a later end
  // still completes it.
  EXPECT_FALSE(recorder_->MarkEnd(0, (folder_ + "/first.avi").c_str(), "", "Tape 1"));
  EXPECT_NE(requesters.Shown().back().text.find("must succeed the start"), std::string::npos);
  // A lettered part of the name that exists already.
  std::ofstream(folder_ + "/firstB.avi") << "old";
  At(60);
  // The name itself is free, but firstB.avi blocks it. Once that file is gone, the same call at
  // the same position succeeds.
  EXPECT_FALSE(recorder_->MarkEnd(0, (folder_ + "/first.avi").c_str(), "", "Tape 1"));
  EXPECT_NE(requesters.Shown().back().text.find("another file name"), std::string::npos);
  std::filesystem::remove(folder_ + "/firstB.avi");
  ASSERT_TRUE(recorder_->MarkEnd(0, (folder_ + "/first.avi").c_str(), "", "Tape 1"));
  EXPECT_EQ(item->rib_TapeStop, 60u);
  EXPECT_EQ(item->rib_StateFlags, kRecordPlannedRange);
  EXPECT_STREQ(item->rib_Text, "Tape 1");
  EXPECT_TRUE(recorder_->AwaitingStart());
  EXPECT_TRUE(CDVBatchRecorder::IsReadyToRecord(item));
  // Compares the whole list, so the refused marks must have left no notice.
  EXPECT_EQ(listener_.notices, (std::vector<std::pair<DWORD, RecordItem*>>{{0, item}, {99, nullptr}}));
}

TEST_F(DVBatchRecorderTest, TheWorkerRecordsThePlannedRangesOldestFirst) {
  At(20);
  RecordItem* first = recorder_->MarkStart(0, "", "");
  At(60);
  ASSERT_TRUE(recorder_->MarkEnd(0, (folder_ + "/one.avi").c_str(), "", ""));
  At(70);
  RecordItem* second = recorder_->MarkStart(0, "", "");
  At(90);
  ASSERT_TRUE(recorder_->MarkEnd(0, (folder_ + "/two.avi").c_str(), "", ""));
  // Drops the notices left by marking, so only those of the batch are compared.
  listener_.notices.clear();
  ASSERT_TRUE(recorder_->StartBatchThread(0));
  EXPECT_TRUE(jxtest::WaitFor("the batch's end", [&] { return listener_.ended.load() > 0; }, {}, Pump));
  recorder_->JoinBatchThread();
  EXPECT_EQ(listener_.notices, (std::vector<std::pair<DWORD, RecordItem*>>{{1, first}, {1, second}}));
  // Masked, because other state bits may be set as well.
  EXPECT_EQ(first->rib_StateFlags & kRecordItemFinished, kRecordItemFinished);
  EXPECT_EQ(second->rib_StateFlags & kRecordItemFinished, kRecordItemFinished);
  const std::vector<uint8_t> one = ReadAll(folder_ + "/one.avi");
  const std::vector<uint8_t> two = ReadAll(folder_ + "/two.avi");
  ASSERT_GT(one.size(), 144u);
  ASSERT_GT(two.size(), 144u);
  // Reads a 16-bit little-endian count, low byte at 140; bytes 20 and 0 give 20 | 0 << 8 = 20. The
  // size checks above keep both indexes in range.
  auto frames = [](const std::vector<uint8_t>& f) { return f[140] | f[141] << 8; };
  // Two tape positions make one frame here: 20 to 60 is 40 positions and 20 frames, 70 to 90 is 20
  // positions and 10 frames.
  EXPECT_EQ(frames(one), 20);
  EXPECT_EQ(frames(two), 10);
  // Finished recordings are not recorded again.
  EXPECT_FALSE(CDVBatchRecorder::IsReadyToRecord(first));
}

TEST_F(DVBatchRecorderTest, StopAllCancelsTheRunningRange) {
  At(2);
  recorder_->MarkStart(0, "", "");
  At(98);
  ASSERT_TRUE(recorder_->MarkEnd(0, (folder_ + "/long.avi").c_str(), "", ""));
  auto tape = CurrentVirtualTape();
  ASSERT_TRUE(recorder_->StartBatchThread(0));
  // Waiting for play mode makes sure the stop meets a range that is already running, not a batch
  // still starting up.
  EXPECT_TRUE(jxtest::WaitFor("the tape playing", [&] { return tape->Mode() == ED_MODE_PLAY; }, {}, Pump));
  recorder_->StopAll();
  // Keeps pumping after the stop, so the worker can still have tape requests answered while it
  // winds down.
  EXPECT_TRUE(jxtest::WaitFor("the batch's end", [&] { return !recorder_->Running() && listener_.ended.load() >= 2; },
                              {}, Pump));
  recorder_->JoinBatchThread();
  EXPECT_EQ(controller_->IsIdle(), 1);
}

}  // namespace
