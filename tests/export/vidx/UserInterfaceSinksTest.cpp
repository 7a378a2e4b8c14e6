// The progress sinks an export hands its module: the connector's own state
// and its notices to sinks (scaled steps, throttled notices, status records),
// the main-frame connector's replay onto the progress object and the drop of
// a notice that outlived its connector, and the question before an Escape
// cancel; the global progress object and the background-work indicator
// as their callers reach them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audio/playback/PlaybackOutputServices.h"
#include "core/files/CopyNames.h"
#include "core/memory/ProgramBase.h"
#include "core/samples/Progress.h"
#include "core/system/Requesters.h"
#include "gui/controls/button/CJXAnimatedIcon.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/controls/static/CJX_Static.h"
#include "gui/legacy/menu/LegacyMenuServices.h"
#include "export/vidx/StatusLineServices.h"
#include "export/vidx/UserInterfaceSinks.h"
#include "model/records/ProjektFunctions.h"
#include "records/Projekt.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"

namespace {

// The count starts at 1 for the test's own hold, and Release only counts down without deleting, so
// a sink can live on the stack and show how many references others keep.
class RecordingSink : public IJXUserInterfaceMessageSink {
 public:
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT OnMessage(DWORD bits) override {
    seen.push_back(bits);
    return E_FAIL;  // a failing sink stops no other
  }
  ULONG refs = 1;
  std::vector<DWORD> seen;
};

// A progress object that writes down what reaches it.
class RecordingCallback : public IJXUserInterfaceCallback {
 public:
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT SetStatusText(LPCSTR text, DWORD) override { return Note("text " + std::string(text)); }
  HRESULT OpenProgress(LPCSTR text, LONG a, LONG b) override {
    return Note("open " + std::string(text ? text : "") + " " + std::to_string(a) + "-" + std::to_string(b));
  }
  HRESULT SetProgressPos(LONG p) override { return Note("at " + std::to_string(p)); }
  HRESULT CloseProgress() override { return Note("close"); }
  HRESULT CloseUI() override { return Note("closeui"); }
  // With escape set, the first check turns a result of 0 into OLE_E_NOCACHE and keeps it. Later
  // checks return that code until SetMode writes another.
  HRESULT CheckContinue() override {
    Note("check");
    return continueResult == 0 && escape ? (continueResult = OLE_E_NOCACHE) : continueResult;
  }
  HRESULT ReportMessage(LPCSTR, DWORD) override { return S_OK; }
  // Only the 4-byte result is read or written; other modes are accepted and ignored. This is the
  // way by which a wrapper can clear a cancel again.
  HRESULT SetMode(DWORD flags, void* value, DWORD size) override {
    if (flags == GET_CONTINUE_RESULT && size == 4) std::memcpy(value, &continueResult, 4);
    else if (flags == SET_CONTINUE_RESULT && size == 4) std::memcpy(&continueResult, value, 4);
    return S_OK;
  }
  HRESULT Note(const std::string& what) {
    events.push_back(what);
    return S_OK;
  }
  ULONG refs = 1;
  HRESULT continueResult = 0;
  bool escape = false;
  std::vector<std::string> events;
};

// Time in seconds, shared by the fixtures and not reset between tests, so tests rely on
// differences and not on absolute values.
double g_now = 100.0;
double FakeNow() { return g_now; }

// Swaps in the fake clock for one test and puts the former one back, so throttling depends only on
// how far a test moves g_now.
class SinkTest : public testing::Test {
 protected:
  void SetUp() override { before_ = SetUiSinkClock(FakeNow); }
  void TearDown() override { SetUiSinkClock(before_); }
  UiSinkClock before_ = nullptr;
};

TEST_F(SinkTest, ScaledStepsKeepTheirFraction) {
  // A new connector starts with one reference, which the Release at the end gives up.
  auto* c = new CJxUiSinkConnector;
  c->OpenProgress("Export", 0, 1000);
  double scale = 0.25;
  c->SetMode(SET_PROGRESS_SCALE, &scale, 8);
  // A negative position is a number of steps forward, multiplied by the scale: eight steps of 0.25
  // make 2.
  for (int i = 0; i < 8; ++i) c->SetProgressPos(-1);
  EXPECT_EQ(c->GetPosition(), 2);
  c->SetProgressPos(-1);
  c->SetProgressPos(-1);
  EXPECT_EQ(c->GetPosition(), 2);  // 0.5 left over
  // Two more steps add 0.5 to the 0.5 left over, which completes the third unit.
  c->SetProgressPos(-2);
  EXPECT_EQ(c->GetPosition(), 3);
  // A position of zero or more is absolute and is not scaled: 40 stays 40 although the scale is
  // 0.25.
  c->SetProgressPos(40);
  EXPECT_EQ(c->GetPosition(), 40);
  c->Release();
}

TEST_F(SinkTest, SinksHearTextsProgressAndHeartbeatsAtTheirPace) {
  auto* c = new CJxUiSinkConnector;
  RecordingSink a, b;
  EXPECT_EQ(c->Advise(&a, 1), S_OK);
  EXPECT_EQ(c->Advise(&a, 2), S_OK);  // the value is replaced, one reference kept
  EXPECT_EQ(c->Advise(&b, 3), S_OK);
  EXPECT_EQ(a.refs, 2u);
  // A null sink is refused, so the list holds only sinks that can be called.
  EXPECT_EQ(c->Advise(nullptr, 1), E_FAIL);

  c->SetStatusText("ignored", 1);
  EXPECT_TRUE(a.seen.empty());
  c->SetStatusText("Rendering", 0);
  c->OpenProgress("Export", 0, 100);
  c->SetProgressPos(1);   // the first notice goes out
  c->SetProgressPos(2);   // within 0.1 s: none
  g_now += 0.11;
  c->SetProgressPos(3);
  // The first check sends a heartbeat. Later ones send another only after 0.3 s, but the result is
  // returned on every call.
  EXPECT_EQ(c->CheckContinue(), S_OK);
  EXPECT_EQ(c->CheckContinue(), S_OK);  // within 0.3 s: no heartbeat
  g_now += 0.31;
  EXPECT_EQ(c->CheckContinue(), S_OK);
  c->CloseProgress();
  // Two progress notices come from positions 1 and 3, and two heartbeats from the first and third
  // checks. Sink b gets the same list although a, which was advised first, answers each notice
  // with E_FAIL.
  const std::vector<DWORD> expected = {UI_MSG_TEXT, UI_MSG_OPEN_PROGRESS, UI_MSG_PROGRESS, UI_MSG_PROGRESS,
                                       UI_MSG_CHECK_CONTINUE, UI_MSG_CHECK_CONTINUE, UI_MSG_CLOSE_PROGRESS};
  EXPECT_EQ(a.seen, expected);
  EXPECT_EQ(b.seen, expected);

  // CloseUI leaves E_ABORT as the result, a caller can replace it with its own code, and the next
  // OpenProgress clears it to S_OK.
  c->CloseUI();
  EXPECT_EQ(c->CheckContinue(), E_ABORT);
  HRESULT cancel = VID_E_EXP_USER_CANCEL;
  c->SetMode(SET_CONTINUE_RESULT, &cancel, 4);
  EXPECT_EQ(c->CheckContinue(), VID_E_EXP_USER_CANCEL);
  c->OpenProgress("again", 0, 10);
  EXPECT_EQ(c->CheckContinue(), S_OK);

  // Unadvise gives back the connector's one reference, from 2 to 1. A sink that is no longer
  // listed gets S_FALSE and is not released again.
  EXPECT_EQ(c->Unadvise(&b), S_OK);
  EXPECT_EQ(b.refs, 1u);
  EXPECT_EQ(c->Unadvise(&b), S_FALSE);
  c->Release();
  EXPECT_EQ(a.refs, 1u);  // released with the connector
}

TEST_F(SinkTest, StatusRecordsCarryOnlyTheirParts) {
  auto* c = new CJxUiSinkConnector;
  RecordingSink sink;
  c->Advise(&sink, 0);
  UiStatusRecord in{};
  // usr_Parts says what the record carries; the second argument of SetStatus says what the caller
  // wants written. Asking for a part that the record lacks is an error.
  in.usr_Size = kUiStatusRecordSize;
  in.usr_Continue = E_ABORT;
  in.usr_Parts = UI_STATUS_CONTINUE;
  char text[] = "status";
  in.usr_Text = text;
  EXPECT_EQ(c->SetStatus(&in, UI_STATUS_CONTINUE | UI_STATUS_TEXT), E_FAIL);
  EXPECT_TRUE(sink.seen.empty());
  EXPECT_EQ(c->CheckContinue(), E_ABORT);  // the part before stays written

  in.usr_Parts = UI_STATUS_CONTINUE | UI_STATUS_PROGRESS | UI_STATUS_TEXT;
  in.usr_Continue = 0;
  // The negative start and an end of 5,000,000,000, which is above the 32-bit limit of
  // 4,294,967,295, show that the range is kept as signed 64-bit numbers.
  in.usr_RangeStart = -5;
  in.usr_RangeEnd = 5000000000ll;
  in.usr_Position = 7;
  in.usr_Scale = 0.5;
  EXPECT_EQ(c->SetStatus(&in, UI_STATUS_PROGRESS | UI_STATUS_TEXT), S_OK);
  // One call makes one notice, whose bits are the parts asked for. The continue part is in the
  // record too, but was not asked for and is not announced.
  EXPECT_EQ(sink.seen, (std::vector<DWORD>{UI_STATUS_PROGRESS | UI_STATUS_TEXT}));
  // UI_STATUS_NO_NOTIFY writes the part silently, so the number of notices stays at 1.
  EXPECT_EQ(c->SetStatus(&in, UI_STATUS_CONTINUE | UI_STATUS_NO_NOTIFY), S_OK);
  EXPECT_EQ(sink.seen.size(), 1u);

  UiStatusRecord out{};
  out.usr_Size = kUiStatusRecordSize;
  out.usr_Parts = UI_STATUS_CONTINUE | UI_STATUS_PROGRESS | UI_STATUS_TEXT;
  // The text buffer must come from malloc, because GetStatus enlarges it when it is too small: 2
  // bytes become 7 for "status" and its terminating null. The pointer may change, so the caller
  // frees the one now in the record.
  out.usr_Text = static_cast<char*>(std::malloc(2));
  out.usr_TextCapacity = 2;
  ASSERT_EQ(c->GetStatus(&out, 0), S_OK);
  EXPECT_EQ(out.usr_Continue, 0);
  EXPECT_EQ(out.usr_RangeStart, -5);
  EXPECT_EQ(out.usr_RangeEnd, 5000000000ll);
  EXPECT_EQ(out.usr_Position, 7);
  EXPECT_EQ(out.usr_Scale, 0.5);
  EXPECT_STREQ(out.usr_Text, "status");
  EXPECT_EQ(out.usr_TextCapacity, 7u);
  std::free(out.usr_Text);
  // usr_Text still points to freed memory here, so the wrong size has to be refused before the
  // text is touched.
  out.usr_Size = 63;
  EXPECT_EQ(c->GetStatus(&out, 0), E_FAIL);
  EXPECT_EQ(c->SetStatus(nullptr, UI_STATUS_CONTINUE), E_FAIL);
  c->Release();
}

TEST_F(SinkTest, TheMainFrameConnectorReplaysOntoItsProgressObjectWhileAlive) {
  RecordingCallback inner;
  auto* c = new CJxUiGlobalMainFrameConnector(&inner);
  // The connector adds a reference of its own to the progress object, which makes 2 with the
  // test's.
  EXPECT_EQ(inner.refs, 2u);
  // No main window here: the notices cannot be posted.
  EXPECT_EQ(c->Notify(UI_MSG_TEXT), E_FAIL);
  // These calls only change the connector's state. Nothing reaches the progress object until a
  // notice is dispatched.
  c->OpenProgress("Export", 10, 500);
  c->SetStatusText("Frame 3", 0);
  c->SetProgressPos(42);
  bool found = false;
  // The address is kept as a number, so it can still be passed as an id after the connector has
  // been deleted.
  const WPARAM id = reinterpret_cast<WPARAM>(c);
  // One message can carry several bits. They are replayed in the order open, position, text, using
  // the state at that moment: the progress opens with "Frame 3", the newest text, and not with
  // "Export".
  EXPECT_EQ(DispatchUiCallbackMessage(id, UI_MSG_OPEN_PROGRESS | UI_MSG_PROGRESS | UI_MSG_TEXT, &found), S_OK);
  EXPECT_TRUE(found);
  EXPECT_EQ(inner.events, (std::vector<std::string>{"open Frame 3 10-500", "at 42", "text Frame 3"}));
  void* sink = nullptr;
  // A successful QueryInterface adds a reference, hence the two releases that follow.
  EXPECT_EQ(c->QueryInterface(IID_IJXUserInterfaceMessageSink, &sink), S_OK);
  c->Release();
  c->Release();
  EXPECT_EQ(inner.refs, 1u);
  // A notice still queued for the dead connector finds nothing.
  EXPECT_EQ(DispatchUiCallbackMessage(id, UI_MSG_CLOSE_PROGRESS, &found), E_FAIL);
  EXPECT_FALSE(found);
  EXPECT_EQ(inner.events.size(), 3u);
}

bool InFront() { return true; }

// Escape held while the program is in front: "No" lets the export go on,
// "Yes" cancels it.
TEST(ExportUserInterface, EscapeAsksBeforeTheExportIsCancelled) {
  PlaybackOutputServices hooks{};
  hooks.isOwnProcessInForeground = InFront;
  PlaybackOutputServices before = SetPlaybackOutputServices(hooks);
  for (int answer : {2, 1}) {  // 1-based: "Yes" is the first button
    SCOPED_TRACE(answer);
    RecordingCallback inner;
    inner.escape = true;
    // CExportUserInterface takes over a reference instead of adding one. This AddRef supplies it,
    // so the count goes from 2 back to 1 when the wrapper is released.
    inner.AddRef();
    auto* ui = new CExportUserInterface(&inner);
    int asked = 0;
    // Stands in for the user at the question. The key is let go while the question is open, and
    // the return value is the chosen button.
    RequesterPresenter was = SetRequesterPresenter([&](const RequesterRequest& r) {
      ++asked;
      EXPECT_NE(r.text.find("Do you really want to abort this export?"), std::string::npos);
      JxInputKey(VK_ESCAPE, false, 0);
      return answer;
    });
    JxInputKey(VK_ESCAPE, true, 0);
    const HRESULT result = ui->CheckContinue();
    JxInputKey(VK_ESCAPE, false, 0);
    SetRequesterPresenter(was);
    EXPECT_EQ(asked, 1);
    // After "No" the code stored in the inner object must be 0 again, or its next check would
    // still report the cancel. After "Yes" the inner code is passed on.
    if (answer == 2) {
      EXPECT_EQ(result, S_OK);
      EXPECT_EQ(inner.continueResult, 0);
    } else {
      EXPECT_EQ(result, OLE_E_NOCACHE);
    }
    ui->Release();
    EXPECT_EQ(inner.refs, 1u);
  }
  SetPlaybackOutputServices(before);
  // Without an inner object, progress calls answer E_POINTER, but a message to report needs none
  // and succeeds.
  CExportUserInterface empty(nullptr);
  EXPECT_EQ(empty.CheckContinue(), E_POINTER);
  EXPECT_EQ(empty.SetProgressPos(1), E_POINTER);
  EXPECT_EQ(empty.ReportMessage("logged", 0), S_OK);
}

// ---------------------------------------------------------------- the global progress object

std::string GuidText(const GUID& g) {
  // The text takes 38 characters: 32 digits, 4 hyphens and 2 braces. With the terminating null
  // that makes 39 of the 40 bytes.
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return text;
}

bool g_inFront = true;
bool Foreground() { return g_inFront; }
std::vector<std::string> g_shown;
void RecordShown(const char* text, int32_t, int32_t, int32_t) { g_shown.push_back(text ? text : "(null)"); }
std::vector<std::string> g_statusLine;
void RecordStatusLine(const char* text) { g_statusLine.push_back(text); }
int g_waits = 0;
int g_releaseAfter = 0;  // Escape goes up after this many waits (0: never)
// Moves the fake clock instead of sleeping. Lifting Escape at a chosen wait gives a loop that
// waits for the key a definite end; with g_releaseAfter at 0 the key stays down.
void FakeWait(double seconds) {
  ++g_waits;
  g_now += seconds;
  if (g_releaseAfter && g_waits == g_releaseAfter) JxInputKey(VK_ESCAPE, false, 0);
}

// The global progress object as an operation reaches it: through its
// interface, with the progress display and the foreground question hooked.
class GlobalUiTest : public testing::Test {
 protected:
  void SetUp() override {
    PlaybackOutputServices hooks{};
    hooks.isOwnProcessInForeground = Foreground;
    playbackBefore_ = SetPlaybackOutputServices(hooks);
    ProgressDisplayServices display{};
    display.showProgressText = RecordShown;
    displayBefore_ = SetProgressDisplayServices(display);
    menusBefore_ = GetLegacyMenuServices();
    // Working on a copy of the current services keeps their other members, so only the status text
    // is diverted.
    LegacyMenuServices menus = menusBefore_;
    menus.setStatusText = RecordStatusLine;
    SetLegacyMenuServices(menus);
    g_statusLine.clear();
    clockBefore_ = SetUiSinkClock(FakeNow);
    waitBefore_ = SetUiSinkWait(FakeWait);
    g_inFront = true;
    g_shown.clear();
    g_waits = 0;
    g_releaseAfter = 0;
    ui_ = GetGlobalUserInterface();
    // The global object outlives each test, so flags left by an earlier one are cleared here and
    // again in TearDown.
    ui_->SetMode(0, nullptr, 0);
  }
  void TearDown() override {
    // The key is lifted and the progress closed while the hooks are still in place, so the closing
    // acts on the recorders. Only then do the former services return.
    JxInputKey(VK_ESCAPE, false, 0);
    ui_->CloseProgress();
    ui_->SetMode(0, nullptr, 0);
    SetUiSinkWait(waitBefore_);
    SetUiSinkClock(clockBefore_);
    SetProgressDisplayServices(displayBefore_);
    SetLegacyMenuServices(menusBefore_);
    SetPlaybackOutputServices(playbackBefore_);
  }
  IJXUserInterfaceCallback* ui_ = nullptr;

 private:
  PlaybackOutputServices playbackBefore_{};
  ProgressDisplayServices displayBefore_{};
  LegacyMenuServices menusBefore_{};
  UiSinkClock clockBefore_ = nullptr;
  UiSinkWait waitBefore_ = nullptr;
};

TEST_F(GlobalUiTest, BothInterfacesAreOneUncountedObject) {
  // Modules find these interfaces by the value of their ids, so a changed digit would make them
  // fail to get the object.
  EXPECT_EQ(GuidText(IID_IJXUserInterfaceCallback), "{CED48C11-2DEA-406B-AB3D-3A688D76A7A9}");
  EXPECT_EQ(GuidText(IID_IJXUserInterfaceCallback2), "{3D3ABAA9-324F-4367-879E-64E6A0EA29D3}");
  for (int i = 0; i < 3; ++i) {
    // The answers stay at 2 and 1 however often the pair is called: nothing is counted, and a
    // release cannot delete the object.
    EXPECT_EQ(ui_->AddRef(), 2u);
    EXPECT_EQ(ui_->Release(), 1u);
  }
  void* unknown = nullptr;
  void* first = nullptr;
  void* second = nullptr;
  ASSERT_EQ(ui_->QueryInterface(IID_IUnknown, &unknown), S_OK);
  ASSERT_EQ(ui_->QueryInterface(IID_IJXUserInterfaceCallback, &first), S_OK);
  ASSERT_EQ(ui_->QueryInterface(IID_IJXUserInterfaceCallback2, &second), S_OK);
  EXPECT_EQ(unknown, ui_);
  EXPECT_EQ(first, ui_);
  // The pointer came out as void*, so it must be cast to exactly the interface that was asked for;
  // its address differs from that of the first interface.
  auto* answers = static_cast<IJXUserInterfaceCallback2*>(second);
  EXPECT_NE(second, first);  // its own sub-object
  EXPECT_EQ(answers->AddRef(), 2u);
  EXPECT_EQ(answers->Release(), 1u);
  void* back = nullptr;
  EXPECT_EQ(answers->QueryInterface(IID_IJXUserInterfaceCallback, &back), S_OK);
  EXPECT_EQ(back, ui_);
  // Starts out non-null, so the check proves that a refused query clears the caller's pointer.
  void* other = &back;
  EXPECT_EQ(ui_->QueryInterface(IID_IJXUserInterfaceCallback3, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(ui_->QueryInterface(IID_IJXUserInterfaceCallback, nullptr), E_POINTER);
}

TEST_F(GlobalUiTest, SetModeSetsAndGetsTheResultAndTheScale) {
  ui_->OpenProgress("Work", 0, 100);
  int32_t code = E_ABORT;
  EXPECT_EQ(ui_->SetMode(SET_CONTINUE_RESULT, &code, 4), S_OK);
  EXPECT_EQ(ui_->CheckContinue(), E_ABORT);
  int32_t read = 0;
  EXPECT_EQ(ui_->SetMode(GET_CONTINUE_RESULT, &read, 4), S_OK);
  EXPECT_EQ(read, E_ABORT);
  double scale = 2.0;
  EXPECT_EQ(ui_->SetMode(SET_PROGRESS_SCALE, &scale, 8), S_OK);
  // Each mode wants its exact size, 8 bytes for the factor and 4 for the result, and a place to
  // write to when reading. With no operation named, a value is refused even if its size is 0.
  struct Case {
    DWORD flags;
    void* value;
    DWORD size;
    HRESULT result;
  } cases[] = {
      {SET_PROGRESS_SCALE, &scale, 4, E_FAIL},   // a factor is 8 bytes
      {SET_CONTINUE_RESULT, &code, 8, E_FAIL},
      {GET_CONTINUE_RESULT, nullptr, 4, E_FAIL},
      {0, &code, 0, E_FAIL},
      {UI_MODE_ESCAPE_DOES_NOT_CANCEL, nullptr, 0, S_OK},
      {0, nullptr, 0, S_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(ui_->SetMode(c.flags, c.value, c.size), c.result);
  }
  // A new operation goes on again.
  ui_->OpenProgress("Work", 0, 100);
  EXPECT_EQ(ui_->CheckContinue(), S_OK);
}

TEST_F(GlobalUiTest, ScaledStepsCarryTheirRemainder) {
  ui_->OpenProgress("Steps", 0, 100);
  double half = 0.5;
  ui_->SetMode(SET_PROGRESS_SCALE, &half, 8);
  std::vector<int32_t> positions;
  for (int i = 0; i < 4; ++i) {
    // Each call adds 3 × 0.5 = 1.5, so the exact sums 1.5, 3, 4.5 and 6 show as 1, 3, 4 and 6.
    ui_->SetProgressPos(-3);
    positions.push_back(MainProgress.ps_Current);
  }
  EXPECT_EQ(positions, (std::vector<int32_t>{1, 3, 4, 6}));
  // A step too small for a whole unit neither moves the display nor sends it
  // back to its start.
  double quarter = 0.25;
  ui_->SetMode(SET_PROGRESS_SCALE, &quarter, 8);
  ui_->SetProgressPos(-1);
  EXPECT_EQ(MainProgress.ps_Current, 6);
  // With the 0.25 from the step before, three more quarters complete one unit, from 6 to 7.
  for (int i = 0; i < 3; ++i) ui_->SetProgressPos(-1);
  EXPECT_EQ(MainProgress.ps_Current, 7);
  ui_->SetProgressPos(50);
  EXPECT_EQ(MainProgress.ps_Current, 50);
  // OpenProgress goes back to unscaled steps.
  ui_->OpenProgress("Again", 10, 100);
  // Three unscaled steps from the new start of 10 give 13; the old factor of 0.25 would have left
  // the position at 10.
  ui_->SetProgressPos(-3);
  EXPECT_EQ(MainProgress.ps_Current, 13);
}

TEST_F(GlobalUiTest, LongTextsReachTheDisplayWhole) {
  // 303 characters, so a fixed buffer of 256 bytes on the way would cut off the "end".
  std::string text(300, 'x');
  text += "end";
  ASSERT_EQ(ui_->OpenProgress(text.c_str(), 0, 10), S_OK);
  ASSERT_FALSE(g_shown.empty());
  EXPECT_EQ(g_shown.front(), text);
  EXPECT_EQ(g_shown.back(), text);
  EXPECT_EQ(g_statusLine, std::vector<std::string>{text});
  EXPECT_EQ(MainProgress.ps_Active, 1);
  // A null text is allowed here, while SetStatusText answers E_POINTER to one.
  EXPECT_EQ(ui_->OpenProgress(nullptr, 0, 10), S_OK);
}

TEST_F(GlobalUiTest, AnEscapeHeldAtTheStartIsDrainedNotTakenAsCancel) {
  // OpenProgress waits for a key that is already down, so the key press that started an operation
  // does not cancel it. Here the third wait lifts the key and ends the waiting.
  JxInputKey(VK_ESCAPE, true, 0);
  g_releaseAfter = 3;
  ui_->OpenProgress("Drain", 0, 10);
  EXPECT_EQ(g_waits, 3);
  EXPECT_EQ(ui_->CheckContinue(), S_OK);
  // Held for good: at most 20 waits of 10 ms.
  JxInputKey(VK_ESCAPE, true, 0);
  g_waits = 0;
  g_releaseAfter = 0;
  const double start = g_now;
  ui_->OpenProgress("Held", 0, 10);
  EXPECT_EQ(g_waits, 20);
  // 20 waits of 0.01 s make 0.2 s; the tolerance allows for rounding in the repeated addition.
  EXPECT_NEAR(g_now - start, 0.2, 1e-9);
  JxInputKey(VK_ESCAPE, false, 0);
  g_waits = 0;
  ui_->OpenProgress("Free", 0, 10);
  // With the key up, no wait is made, so a normal start costs no time.
  EXPECT_EQ(g_waits, 0);
}

TEST_F(GlobalUiTest, EscapeCancelsOnlyInFrontAndNotWhenSwitchedOff) {
  struct Case {
    bool inFront;
    DWORD mode;
    HRESULT result;
  } cases[] = {
      {true, 0, OLE_E_NOCACHE},
      {false, 0, S_OK},
      {true, UI_MODE_ESCAPE_DOES_NOT_CANCEL, S_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.inFront << " " << c.mode);
    // The mode is set before OpenProgress and has to survive it, otherwise the third case would
    // cancel.
    ui_->SetMode(c.mode, nullptr, 0);
    ui_->OpenProgress("Cancel", 0, 10);
    g_inFront = c.inFront;
    // The key goes down only after OpenProgress, which would otherwise wait for its release.
    JxInputKey(VK_ESCAPE, true, 0);
    EXPECT_EQ(ui_->CheckContinue(), c.result);
    JxInputKey(VK_ESCAPE, false, 0);
    // A cancel stays until the next operation.
    EXPECT_EQ(ui_->CheckContinue(), c.result);
    // CloseUI stops the operation whatever the mode.
    EXPECT_EQ(ui_->CloseUI(), S_OK);
    // E_ABORT replaces whatever was there, including the cancel code of the first case.
    EXPECT_EQ(ui_->CheckContinue(), E_ABORT);
    g_inFront = true;
  }
}

// Kinds 0 and 1 open a requester, kind 2 goes to the log and kind 3 is dropped. A null text is
// accepted and shows nothing.
TEST_F(GlobalUiTest, MessagesOfKindOneOrLessAreShownOthersNot) {
  std::vector<std::string> shown;
  RequesterPresenter was = SetRequesterPresenter([&](const RequesterRequest& r) {
    shown.push_back(r.text);
    return 1;
  });
  // The text must arrive character for character. Used as a format without arguments, %s would
  // read and %n would write through an address that nobody passed.
  EXPECT_EQ(ui_->ReportMessage("first %s %n", 0), S_OK);
  EXPECT_EQ(ui_->ReportMessage("second", 1), S_OK);
  EXPECT_EQ(ui_->ReportMessage("to the log %s %n", 2), S_OK);  // never a format
  EXPECT_EQ(ui_->ReportMessage("ignored", 3), S_OK);
  EXPECT_EQ(ui_->ReportMessage(nullptr, 0), S_OK);
  EXPECT_EQ(ui_->ReportMessage(nullptr, 2), S_OK);
  SetRequesterPresenter(was);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[0].find("first %s %n"), std::string::npos);
  EXPECT_NE(shown[1].find("second"), std::string::npos);
  EXPECT_EQ(ui_->SetStatusText(nullptr, 0), E_POINTER);
  EXPECT_EQ(ui_->SetStatusText("below", 1), S_OK);
  EXPECT_TRUE(g_statusLine.empty());
  EXPECT_EQ(ui_->SetStatusText("status", 0), S_OK);
  EXPECT_EQ(g_statusLine, std::vector<std::string>{"status"});
}

// A status text of line 0 goes to the media database dialog, the main
// window's status line and the recorder, in that order; without the two
// windows' members only the main window shows it; other lines go nowhere.
TEST_F(GlobalUiTest, StatusTextsReachTheDatabaseDialogTheMainWindowAndTheRecorder) {
  // The hooks are plain function pointers, so their lambdas cannot capture the local list and
  // reach it through this static pointer.
  static std::vector<std::string>* heard = nullptr;
  std::vector<std::string> order;
  heard = &order;
  LegacyMenuServices menus = GetLegacyMenuServices();  // the fixture puts it back
  menus.setStatusText = [](const char* text) { heard->push_back("main " + std::string(text)); };
  SetLegacyMenuServices(menus);
  StatusLineServices lines{};
  lines.databaseDialogStatusText = [](const char* text) { heard->push_back("database " + std::string(text)); };
  lines.recorderStatusText = [](const char* text) { heard->push_back("recorder " + std::string(text)); };
  // Exchange installs the new set and returns the former one, which must be put back because the
  // slot is shared by the whole process.
  const StatusLineServices linesBefore = StatusLineServiceSlot().Exchange(lines);

  EXPECT_EQ(ui_->SetStatusText("Indexing", 0), S_OK);
  EXPECT_EQ(ui_->SetStatusText("below", 1), S_OK);
  EXPECT_EQ(ui_->SetStatusText(nullptr, 0), E_POINTER);
  // OpenProgress sends its text along the same path as SetStatusText, so it reaches the three
  // receivers in the same order.
  EXPECT_EQ(ui_->OpenProgress("Reading", 0, 10), S_OK);
  EXPECT_EQ(order, (std::vector<std::string>{"database Indexing", "main Indexing", "recorder Indexing",
                                             "database Reading", "main Reading", "recorder Reading"}));

  order.clear();
  StatusLineServiceSlot().Exchange(StatusLineServices{});
  EXPECT_EQ(ui_->SetStatusText("alone", 0), S_OK);
  EXPECT_EQ(order, std::vector<std::string>{"main alone"});

  StatusLineServiceSlot().Exchange(linesBefore);
  // The main window's hook stays installed until TearDown, so no status text may be sent from here
  // on: its lambda would write through this null pointer.
  heard = nullptr;
}

// A module asking about an open movie's file marks that movie (flag 0x20) and still gets no answer.
TEST(GlobalUserInterface, AQuestionAboutAnOpenMoviesFileMarksThatMovie) {
  // The movie lives between the two program-base calls: it is created after InitProgramBase and
  // deleted before FreeProgramBase.
  ASSERT_EQ(1, InitProgramBase());
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_TrackCount = 1;
  params.npp_FileName = "Trip.vip";
  params.npp_DirName = "";
  ProjektInfo* movie = CreateProjekt(&params, 0);
  ASSERT_NE(movie, nullptr);
  // Folder and name are written straight into the record. Together they form the full path that
  // the question is compared with, so the folder ends in a slash.
  std::strcpy(movie->pi_DirName, "/videos/holiday/");
  std::strcpy(movie->pi_FileName, "Trip.vip");
  // Cleared first, so that finding the flag set later can only come from the question.
  movie->pi_Flags &= ~0x20u;
  IJXUserInterfaceCallback2* answers = GetGlobalUserInterface();
  // Another file in the same folder must leave the flag alone; the folder by itself is no match.
  EXPECT_EQ(answers->QueryDefaultAnswer(0x4000D, "/videos/holiday/Other.vip", 0), E_FAIL);
  EXPECT_EQ(movie->pi_Flags & 0x20u, 0u);
  EXPECT_EQ(answers->QueryDefaultAnswer(0x4000D, "/videos/holiday/Trip.vip", 0), E_FAIL);
  EXPECT_EQ(movie->pi_Flags & 0x20u, 0x20u);
  DeleteProjekt(movie);
  FreeProgramBase();
}

std::vector<std::string> g_moduleUses;

TEST_F(GlobalUiTest, DefaultAnswersAndTexts) {
  IJXUserInterfaceCallback2* answers = GetGlobalUserInterface();
  // A copy of the current services with one member replaced, so the other services go on working
  // during the questions.
  CopyNameServices names = GetCopyNameServices();
  names.countModuleUse = [](const char* name) { g_moduleUses.push_back(name); };
  const CopyNameServices namesBefore = SetCopyNameServices(names);
  g_moduleUses.clear();
  // Four questions have a fixed answer code and 0x4000E has 0. Question 0x4000D needs a path: null
  // gives E_POINTER, and a path that belongs to no open movie gives E_FAIL. The last two questions
  // have no answer.
  struct Case {
    DWORD question;
    const char* text;
    HRESULT answer;
  } cases[] = {
      {0x40006, nullptr, 0x40008}, {0x40009, nullptr, 0x40008}, {0x4000B, nullptr, 0x40007},
      {0x4000C, nullptr, 0x40007}, {0x4000E, nullptr, 0},       {0x4000D, nullptr, E_POINTER},
      {0x4000D, "/no/such/project.dvd", E_FAIL}, {0x4000A, nullptr, E_FAIL}, {0x40005, nullptr, E_FAIL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    EXPECT_EQ(answers->QueryDefaultAnswer(c.question, c.text, 0), c.answer);
  }
  SetCopyNameServices(namesBefore);
  // Only the 4:2:2 answer counts its module.
  EXPECT_EQ(g_moduleUses, std::vector<std::string>{"VidSMPEG422Import"});
  DWORD size = 0;
  // A null buffer asks for the size only. The answer is the length of the text plus 4: 45 + 4 = 49
  // for text 1, and 0 + 4 = 4 for the empty text 2.
  EXPECT_EQ(answers->GetText(1, nullptr, &size, 0), S_OK);
  EXPECT_EQ(size, 49u);
  EXPECT_EQ(answers->GetText(2, nullptr, &size, 0), S_OK);
  EXPECT_EQ(size, 4u);
  char buffer[64];
  std::memset(buffer, '#', sizeof buffer);
  // Of the ten bytes offered, eight take "Building" and the ninth its terminating null. The tenth
  // keeps its '#', which shows that nothing is written up to or past the end.
  size = 10;
  EXPECT_EQ(answers->GetText(1, buffer, &size, 0), S_OK);
  EXPECT_STREQ(buffer, "Building");
  EXPECT_EQ(buffer[9], '#');
  size = sizeof buffer;
  EXPECT_EQ(answers->GetText(1, buffer, &size, 0), S_OK);
  EXPECT_STREQ(buffer, "Building frame-table for quick MPEG access...");
  EXPECT_EQ(answers->GetText(2, buffer, &size, 0), E_FAIL);  // its text is empty
  // An unknown text number fails even when only the size is asked for.
  EXPECT_EQ(answers->GetText(3, nullptr, &size, 0), E_FAIL);
}

TEST_F(GlobalUiTest, TheBusyFlagIsKeptAndReadByNothing) {
  ui_->OpenProgress("Probe", 0, 10);
  // The flag can be read back, but it does not change the answer of CheckContinue.
  SetGlobalUserInterfaceMode(1);
  EXPECT_EQ(GetGlobalUserInterface()->BusyFlag(), 1);
  EXPECT_EQ(ui_->CheckContinue(), S_OK);
  SetGlobalUserInterfaceMode(0);
  EXPECT_EQ(GetGlobalUserInterface()->BusyFlag(), 0);
}

TEST(AnimatedBkgWorkDisplay, CountsItsReferencesAndNeedsAMainFrame) {
  CAnimatedBkgWorkDisplay* display = GetAnimatedBkgWorkDisplay();
  EXPECT_EQ(display, GetAnimatedBkgWorkDisplay());
  // The object is shared and its count at this point is unknown, so the checks are relative to it,
  // and the two releases give back both references.
  const ULONG count = display->AddRef();
  EXPECT_EQ(display->AddRef(), count + 1);
  EXPECT_EQ(display->Release(), count);
  EXPECT_EQ(display->Release(), count - 1);
  void* out = nullptr;
  EXPECT_EQ(display->QueryInterface(IID_IJXUserInterfaceCallback, &out), S_OK);
  EXPECT_EQ(out, static_cast<IJXUserInterfaceCallback*>(display));
  // Gives back the reference that the successful query added. The variable still holds the
  // pointer, which is why the next query is refused.
  display->Release();
  EXPECT_EQ(display->QueryInterface(IID_IUnknown, &out), E_INVALIDARG);  // out must hold null
  out = nullptr;
  EXPECT_EQ(display->QueryInterface(IID_IJXUserInterfaceCallback2, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(display->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
  // No main frame in this test.
  EXPECT_EQ(display->OpenProgress("Background", 0, 1), E_UNEXPECTED);
  EXPECT_EQ(display->SetProgressPos(1), E_UNEXPECTED);
  EXPECT_EQ(display->CloseProgress(), E_UNEXPECTED);
  EXPECT_EQ(display->CheckContinue(), S_OK);
  EXPECT_EQ(display->CloseUI(), S_OK);
  EXPECT_EQ(display->SetMode(0x10, nullptr, 0), S_OK);
}

// The indicator among the main frame's descendants runs while a background
// operation is open and goes back to its first frame after it; another
// control of the frame is left alone.
TEST(AnimatedBkgWorkDisplay, AnimatesTheMainFramesIndicator) {
  // With no real display and a manual clock, the animation moves only when the test advances the
  // time. Windows left by earlier tests are destroyed first.
  JxUsePresenter(JxPresenterKind::Null);
  JxDestroyThreadWindows();
  JxUseManualClock(true);
  CWinApp app("bkgwork");
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "frame", WS_POPUP | WS_VISIBLE, 0, 0, 400, 100, nullptr,
                             nullptr));
  app.m_pMainWnd = &frame;
  // The indicator sits in this bar and not directly in the frame, so the search has to go below
  // the frame's direct children.
  CWnd bar;
  ASSERT_TRUE(bar.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 40, frame.m_hWnd,
                           nullptr));
  CJX_DIB strip;
  // 60 by 10 pixels hold three frames of 20 by 10 side by side, numbered 0 to 2 in the loop below.
  ASSERT_TRUE(strip.Create(60, 10, 24, 0));
  const RECT all{0, 0, 60, 10};
  JXIconLoop loop;
  loop.nFirst = 0, loop.nLast = 2, loop.nCycles = 0;
  CJX_Static indicator;
  CJX_Static other;
  // The two controls get the same frames and the same loop and differ in id and place, so an
  // animation started without regard to the id would show up in the second one.
  ASSERT_TRUE(indicator.Create("", WS_CHILD | WS_VISIBLE, RECT{0, 0, 20, 10}, &bar, kBackgroundWorkIndicatorId));
  ASSERT_TRUE(other.Create("", WS_CHILD | WS_VISIBLE, RECT{30, 0, 50, 10}, &bar, kBackgroundWorkIndicatorId + 1));
  for (CJX_Static* c : {&indicator, &other}) {
    ASSERT_EQ(c->CJXAnimatedIconControl::SetFrames(&strip, &all, 3), 1);
    ASSERT_EQ(c->CJXAnimatedIconControl::SetLoop(loop), 1);
  }
  // Advancing the clock only makes the timer due; pumping the messages delivers it. One tick moves
  // the animation on by one frame.
  auto tick = [] {
    JxAdvanceClock(30);
    JxPumpMessages();
  };
  CAnimatedBkgWorkDisplay* display = GetAnimatedBkgWorkDisplay();
  ASSERT_EQ(display->OpenProgress("Background", 0, 1), S_OK);
  EXPECT_EQ(display->SetProgressPos(1), S_OK);
  std::vector<uint32_t> frames;
  for (int i = 0; i < 4; ++i) {
    tick();
    frames.push_back(indicator.CJXAnimatedIconControl::GetFrame());
  }
  // The fourth tick shows that the loop wraps: after frame 2 comes 0, then 1.
  EXPECT_EQ(frames, (std::vector<uint32_t>{1, 2, 0, 1}));
  EXPECT_EQ(other.CJXAnimatedIconControl::GetFrame(), 0u);
  ASSERT_EQ(display->CloseProgress(), S_OK);
  // Closing resets the frame at once, without a tick. The two ticks that follow show that no timer
  // is left running.
  EXPECT_EQ(indicator.CJXAnimatedIconControl::GetFrame(), 0u);
  tick();
  tick();
  EXPECT_EQ(indicator.CJXAnimatedIconControl::GetFrame(), 0u);
  // The main window is cleared before the frame goes, so the program object does not point to a
  // destroyed window. The children are destroyed before their parents.
  app.m_pMainWnd = nullptr;
  indicator.DestroyWindow();
  other.DestroyWindow();
  bar.DestroyWindow();
  frame.DestroyWindow();
  CWnd::DeleteTempMap();
  JxDestroyThreadWindows();
  // Tests that run later in the same process need the real clock back.
  JxUseManualClock(false);
}

}  // namespace
