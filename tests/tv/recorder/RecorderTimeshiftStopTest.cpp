// A timeshift stopped while its recording still plays delayed: the
// recording is finished as a plan at once, but the capture goes on until the
// playback ends, so that the delayed picture does not run out; the movie is
// made when the capture has ended.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>
#include <string>

#include "capture/capturebase/RecordItem.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "model/records/PlaybackServices.h"
#include "platform/mfc/Time.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "platform/win/StringTable.h"
#include "tv/epg/ExtRecCtrl.h"
#include "tv/recorder/RecordPoll.h"
#include "tv/recorder/RecorderBottomBar.h"
#include "tv/recorder/RecorderCapture.h"
#include "tv/recorder/VCRStatusBar.h"

#include "RecorderFixture.h"

namespace {

using namespace recordertest;

// Every message is offered to the target window and then to each parent up to the top; the first
// PreTranslateMessage that returns TRUE consumes it, so it is neither translated nor dispatched.
// Windows without a permanent CWnd are passed over. The limit of 100000 messages ends the loop
// even when handlers keep posting new ones.
void Pump() {
  MSG m;
  for (int n = 0; n < 100000 && ::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
    bool taken = false;
    for (HWND h = m.hwnd; h && !taken; h = ::GetParent(h))
      if (CWnd* w = CWnd::FromHandlePermanent(h)) taken = w->PreTranslateMessage(&m) != FALSE;
    if (taken) continue;
    ::TranslateMessage(&m);
    ::DispatchMessage(&m);
  }
}

// Playback as the test has it: playing or not.
struct FakePlayback {
  // The service lambdas capture nothing, so the state they share with the tests is static and
  // outlives each test; SetUp has to reset it. A test that ends the playback by clearing `playing`
  // leaves `stops` alone, which tells an ending by itself from one the recorder asked for.
  static inline bool playing = false;
  static inline int stops = 0;
  static PlaybackServices Set() {
    PlaybackServices services;
    services.isPlaying = [](ProjektInfo*) { return playing; };
    services.getPlayPosition = [] { return 0; };
    services.stopPlaybackAndSetCursor = [](ProjektInfo*, bool) {
      playing = false;
      ++stops;
    };
    return services;
  }
};

class RecorderTimeshiftStop : public RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    // 160 is 0x80 + 0x20; bit 0x80 shows the information bar, whose main pane is read through
    // MainPane.
    ProgramSettings.VidRecFlags = 160;
    ProgramSettings.VidRecMCStartMode = 2;
    // From here the window's timers move only when Wait steps the clock, so the half-second checks
    // come at exact, repeatable times.
    JxUseManualClock(true);
    FakePlayback::playing = false;
    FakePlayback::stops = 0;
  }
  void TearDown() override {
    // Without InstallPlayback `before_` is just a default-constructed set, and exchanging it in
    // would wipe out the real services.
    if (installed_) PlaybackServiceSlot().Exchange(before_);
    CloseVideoRecorderWindow();
    JxUseManualClock(false);
    RecorderTest::TearDown();
  }
  // Call this once per test: a second call would store the fake set in `before_`, and TearDown
  // would then put the fake back.
  void InstallPlayback() {
    before_ = PlaybackServiceSlot().Exchange(FakePlayback::Set());
    installed_ = true;
  }
  // The clicks are posted, not sent, so that they pass the message filters in Pump. Press and
  // release are pumped separately, so the button has handled the press before the release arrives.
  // A failed ASSERT leaves only this helper; the test itself runs on.
  static void Tap(int id) {
    HWND item = GetRecorderWindow()->FindControl(id);
    ASSERT_NE(item, nullptr) << id;
    ::PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    Pump();
    ::PostMessage(item, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    Pump();
  }
  // The window's own timers run for `ms` milliseconds.
  static void Wait(uint32_t ms) {
    // Small steps let a timer that is set again while its message is handled fire again within the
    // same wait. A length that is no multiple of 10 is rounded up: 25 ms runs three steps, 30 ms.
    for (uint32_t step = 0; step < ms; step += 10) {
      JxAdvanceClock(10);
      Pump();
    }
  }
  void Plan(time_t from, time_t to, const char* title, DWORD flags) {
    auto* entry = new struct_ExtendedRecordList;
    entry->pStartTime = new CTime(from);
    entry->pEndTime = new CTime(to);
    entry->pszTitle = JxDupRecordString(title);
    entry->pszFileName = JxDupRecordString((Path("tv") + "/" + title + ".JXV").c_str());
    entry->nFlags = flags;
    guide_->InsertRecord(entry);
    // The tests read the first entry as the next plan, so the list is put in order after each
    // insertion.
    guide_->SortRecords();
  }
  static std::string MainPane(CRecorder* recorder) {
    return recorder->StatusBar() ? recorder->StatusBar()->PaneText(IDC_STATUS_MAIN) : std::string("<no bar>");
  }
  static std::string String(UINT id) {
    std::string text;
    JxLoadString(id, text);
    return text;
  }

  PlaybackServices before_;
  bool installed_ = false;
};

TEST_F(RecorderTimeshiftStop, APlannedTimeshiftStoppedWhilePlayingRecordsOnUntilThePlaybackEnds) {
  // "Show" starts the timeshift; "Later", four hours off, is there to be armed next without coming
  // due during the test.
  Plan(now_ + 10, now_ + 600, "Show", RECFLAG_TIMESHIFT);
  Plan(now_ + 4 * 3600, now_ + 5 * 3600, "Later", 0);
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  Pump();
  // The start lies 10 s ahead and recording begins 2 s early, at second 8, so second 9 is already
  // inside the timeshift.
  Advance(9);
  ASSERT_EQ(RECSTATE_TIMESHIFT, recorder->GetRecorderState()) << "the planned timeshift began 2 s early";
  Advance(6);
  ASSERT_NE(recorder->ActiveProject(), nullptr);

  // The delayed picture plays when the user stops the timeshift.
  InstallPlayback();
  // This must be set before the tap, because the stop looks at the playback to choose between
  // waiting and ending the capture at once.
  FakePlayback::playing = true;
  Tap(IDC_BAR_TIMESHIFT);
  EXPECT_TRUE(recorder->IsTimeshiftStopPending());
  EXPECT_EQ(RECSTATE_TIMESHIFT, recorder->GetRecorderState());
  ASSERT_NE(recorder->Capture(), nullptr);
  EXPECT_TRUE(recorder->Capture()->IsCapturing()) << "the capture goes on under the playback";
  ASSERT_NE(guide_->GetFirstRecordEntry(), nullptr);
  EXPECT_STREQ(guide_->GetFirstRecordEntry()->pszTitle, "Later") << "the plan was made and left the list";
  ASSERT_NE(recorder->Poll().Item(), nullptr) << "the next plan is armed";
  EXPECT_EQ(static_cast<time_t>(*recorder->Poll().Item()->rib_Start),
            guide_->GetFirstRecordEntry()->pStartTime->GetTime());
  Advance(1);
  EXPECT_EQ(String(215), MainPane(recorder));
  EXPECT_TRUE(MoviesIn(Path("tv")).empty());

  // While it plays the check comes again every half second.
  Wait(2000);
  Advance(2);
  EXPECT_TRUE(recorder->IsTimeshiftStopPending());
  EXPECT_TRUE(recorder->Capture()->IsCapturing());

  // The playback ends: at the next check the capture ends and the movie is
  // made, without a name to ask (it was planned).
  FakePlayback::playing = false;
  // 600 ms spans one half-second check with 100 ms to spare.
  Wait(600);
  EXPECT_FALSE(recorder->IsTimeshiftStopPending());
  EXPECT_FALSE(recorder->Capture()->IsCapturing());
  EXPECT_EQ(RECSTATE_ANALOG_LIVE, recorder->GetRecorderState());
  EXPECT_EQ(1u, MoviesIn(Path("tv")).size());
  ASSERT_NE(guide_->GetFirstRecordEntry(), nullptr);
  EXPECT_STREQ(guide_->GetFirstRecordEntry()->pszTitle, "Later");
  EXPECT_NE(recorder->Poll().Item(), nullptr);
  EXPECT_TRUE(recorder->Poll().PollRunning());
  // The playback ended by itself; the recorder must not have called the stop service.
  EXPECT_EQ(0, FakePlayback::stops);
}

TEST_F(RecorderTimeshiftStop, AStoppedTimeshiftThatNoLongerPlaysEndsAtOnce) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  Pump();
  Tap(IDC_BAR_TIMESHIFT);
  ASSERT_EQ(RECSTATE_TIMESHIFT, recorder->GetRecorderState());
  Advance(6);
  InstallPlayback();
  FakePlayback::playing = false;
  Tap(IDC_BAR_TIMESHIFT);
  EXPECT_FALSE(recorder->IsTimeshiftStopPending());
  ASSERT_NE(recorder->Capture(), nullptr);
  EXPECT_FALSE(recorder->Capture()->IsCapturing());
  EXPECT_EQ(RECSTATE_ANALOG_LIVE, recorder->GetRecorderState());
  EXPECT_EQ(1u, MoviesIn(Path("tv")).size());
}

// A planned start comes within the minute while a stopped timeshift still
// plays: its playback is stopped so that the capture ends and the planned
// recording can begin.
TEST_F(RecorderTimeshiftStop, APlannedStartStopsThePlaybackOfAStoppedTimeshift) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  Pump();
  Tap(IDC_BAR_TIMESHIFT);
  ASSERT_EQ(RECSTATE_TIMESHIFT, recorder->GetRecorderState());
  Advance(6);
  InstallPlayback();
  FakePlayback::playing = true;
  Tap(IDC_BAR_TIMESHIFT);
  ASSERT_TRUE(recorder->IsTimeshiftStopPending());
  Plan(now_ + 30, now_ + 90, "Next", 0);
  // The plan was put straight into the guide's list while the window was open, so the poll is
  // armed by hand to take it up.
  recorder->Poll().ArmNextScheduledRecording();
  // One second on, the start is 29 s away, inside the minute. The fake's stop service clears
  // `playing`, so the next half-second check can end the capture.
  Advance(1);
  EXPECT_EQ(1, FakePlayback::stops) << "the planned start stops the delayed playback";
  Wait(600);
  EXPECT_FALSE(recorder->IsTimeshiftStopPending());
  EXPECT_EQ(1u, MoviesIn(Path("tv")).size());
  // The poll goes on and the planned recording starts 2 s early.
  while (now_ < guide_->GetFirstRecordEntry()->pStartTime->GetTime() - 3) Advance(1);
  // The loop above halts 3 s before the start, when nothing may record yet; one more second
  // reaches the 2 s lead.
  EXPECT_FALSE(recorder->IsRecording());
  Advance(1);
  EXPECT_TRUE(recorder->IsRecording());
  EXPECT_EQ(RECSTATE_ANALOG_RECORD, recorder->GetRecorderState());
}

// An export module that only notes what it is told through its status
// interface.
class NotingModule : public IJXVideoExport, public IJXStatus {
 public:
  // The two bases are separate interfaces, so each id needs its own cast to get the right pointer.
  // IUnknown is answered with the export interface, and only a successful query raises the count.
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IJXVideoExport)) {
      *out = static_cast<IJXVideoExport*>(this);
    } else if (IsEqualGUID(iid, IID_IJXStatus)) {
      *out = static_cast<IJXStatus*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    ++references;
    return S_OK;
  }
  ULONG AddRef() override { return static_cast<ULONG>(++references); }
  // Reaching zero deletes nothing, since the module is a local variable of the test. The count
  // starts at 1 for the test itself, so any other final value shows an unbalanced reference.
  ULONG Release() override { return static_cast<ULONG>(--references); }
  HRESULT Configure(void*, DWORD, DWORD, DWORD, void*) override { return S_OK; }
  HRESULT SetAudioFormat(const WAVEFORMATEX*, DWORD) override { return S_OK; }
  HRESULT GetExportInfo(VideoStreamInfo*, DWORD) override { return E_NOTIMPL; }
  HRESULT InitWriter(LPCSTR, const BITMAPINFOHEADER*, LONGLONG, const WAVEFORMATEX*, DWORD) override { return S_OK; }
  HRESULT EndWriting() override { return S_OK; }
  HRESULT WriteVideoFrame(DWORD, LONGLONG, const BITMAPINFOHEADER*, DWORD*, DWORD) override { return S_OK; }
  HRESULT WriteAudioBuffer(DWORD, LONGLONG, const void*, DWORD, DWORD*, DWORD) override { return S_OK; }
  HRESULT WriteProprietaryData(DWORD, LONGLONG, const void*, DWORD, DWORD) override { return S_OK; }
  HRESULT PreviewResult() override { return S_OK; }
  HRESULT GetStatusData(void*, DWORD*, DWORD) override { return E_NOTIMPL; }
  HRESULT SetStatusData(const void* data, DWORD sizeLow, DWORD sizeHigh, DWORD flags) override {
    DWORD value = 0;
    // Only a 4-byte value is copied; for null data or another size `value` stays 0, while the
    // sizes are still noted as given.
    if (data && sizeLow == sizeof value) std::memcpy(&value, data, sizeof value);
    told.push_back({value, sizeLow, sizeHigh, flags});
    return S_OK;
  }
  HRESULT SetStatusRecord(void*) override { return E_NOTIMPL; }

  struct Told {
    DWORD value, sizeLow, sizeHigh, flags;
  };
  std::vector<Told> told;
  int references = 1;
};

NotingModule* g_module = nullptr;

class CardWithModule : public CSimulatedRecorderCapture {
 public:
  using CSimulatedRecorderCapture::CSimulatedRecorderCapture;
  // The pointer is handed out without AddRef, so the module's count reflects only the interfaces
  // queried from it and their releases.
  IJXVideoExport* ExportModule() const override { return g_module; }
};

// The capture's export module hears that the timeshift's file is complete:
// its parameter 2 becomes the 32-bit value 1, at the stop and not before.
TEST_F(RecorderTimeshiftStop, TheExportModuleIsToldTheRecordedFileIsComplete) {
  NotingModule module;
  g_module = &module;
  const std::string source = source_;
  // The factory must be in place before Open creates the capture. It holds its own copy of the
  // source path, and 0 makes the card an analog one.
  SetRecorderCaptureFactory([source] { return std::make_unique<CardWithModule>(source, 0); });
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  Pump();
  Tap(IDC_BAR_TIMESHIFT);
  ASSERT_EQ(RECSTATE_TIMESHIFT, recorder->GetRecorderState());
  Advance(6);
  EXPECT_TRUE(module.told.empty());
  InstallPlayback();
  FakePlayback::playing = true;
  Tap(IDC_BAR_TIMESHIFT);
  ASSERT_TRUE(recorder->IsTimeshiftStopPending());
  // The module is told at the stop, although the capture still runs under the playback.
  ASSERT_EQ(module.told.size(), 1u);
  EXPECT_EQ(module.told[0].value, 1u);
  EXPECT_EQ(module.told[0].sizeLow, 4u);
  EXPECT_EQ(module.told[0].sizeHigh, 0u);
  EXPECT_EQ(module.told[0].flags, 2u);
  EXPECT_EQ(module.references, 1) << "the interface asked for is given back";
  FakePlayback::playing = false;
  Wait(600);
  EXPECT_FALSE(recorder->IsTimeshiftStopPending());
  // The real end of the capture must not tell the module a second time.
  EXPECT_EQ(module.told.size(), 1u);
  // The window is closed here, not left to TearDown, which runs after the local `module` is gone;
  // the capture would otherwise outlive the module it points to.
  CloseVideoRecorderWindow();
  g_module = nullptr;
}

}  // namespace
