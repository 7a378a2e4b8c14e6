// The progress sinks an export hands its module: the connector's own state
// and its notices to sinks (scaled steps, throttled notices, status records),
// the main-frame connector's replay onto the progress object and the drop of
// a notice that outlived its connector, and the question before an Escape
// cancel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audio/playback/PlaybackOutputServices.h"
#include "core/system/Requesters.h"
#include "export/vidx/UserInterfaceSinks.h"
#include "platform/ui/Input.h"
#include "platform/ui/User.h"

namespace {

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
  HRESULT CheckContinue() override {
    Note("check");
    return continueResult == 0 && escape ? (continueResult = OLE_E_NOCACHE) : continueResult;
  }
  HRESULT ReportMessage(LPCSTR, DWORD) override { return S_OK; }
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

double g_now = 100.0;
double FakeNow() { return g_now; }

class SinkTest : public testing::Test {
 protected:
  void SetUp() override { before_ = SetUiSinkClock(FakeNow); }
  void TearDown() override { SetUiSinkClock(before_); }
  UiSinkClock before_ = nullptr;
};

TEST_F(SinkTest, ScaledStepsKeepTheirFraction) {
  auto* c = new CJxUiSinkConnector;
  c->OpenProgress("Export", 0, 1000);
  double scale = 0.25;
  c->SetMode(SET_PROGRESS_SCALE, &scale, 8);
  for (int i = 0; i < 8; ++i) c->SetProgressPos(-1);
  EXPECT_EQ(c->GetPosition(), 2);
  c->SetProgressPos(-1);
  c->SetProgressPos(-1);
  EXPECT_EQ(c->GetPosition(), 2);  // 0.5 left over
  c->SetProgressPos(-2);
  EXPECT_EQ(c->GetPosition(), 3);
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
  EXPECT_EQ(c->Advise(nullptr, 1), E_FAIL);

  c->SetStatusText("ignored", 1);
  EXPECT_TRUE(a.seen.empty());
  c->SetStatusText("Rendering", 0);
  c->OpenProgress("Export", 0, 100);
  c->SetProgressPos(1);   // the first notice goes out
  c->SetProgressPos(2);   // within 0.1 s: none
  g_now += 0.11;
  c->SetProgressPos(3);
  EXPECT_EQ(c->CheckContinue(), S_OK);
  EXPECT_EQ(c->CheckContinue(), S_OK);  // within 0.3 s: no heartbeat
  g_now += 0.31;
  EXPECT_EQ(c->CheckContinue(), S_OK);
  c->CloseProgress();
  const std::vector<DWORD> expected = {UI_MSG_TEXT, UI_MSG_OPEN_PROGRESS, UI_MSG_PROGRESS, UI_MSG_PROGRESS,
                                       UI_MSG_CHECK_CONTINUE, UI_MSG_CHECK_CONTINUE, UI_MSG_CLOSE_PROGRESS};
  EXPECT_EQ(a.seen, expected);
  EXPECT_EQ(b.seen, expected);

  c->CloseUI();
  EXPECT_EQ(c->CheckContinue(), E_ABORT);
  HRESULT cancel = VID_E_EXP_USER_CANCEL;
  c->SetMode(SET_CONTINUE_RESULT, &cancel, 4);
  EXPECT_EQ(c->CheckContinue(), VID_E_EXP_USER_CANCEL);
  c->OpenProgress("again", 0, 10);
  EXPECT_EQ(c->CheckContinue(), S_OK);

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
  in.usr_RangeStart = -5;
  in.usr_RangeEnd = 5000000000ll;
  in.usr_Position = 7;
  in.usr_Scale = 0.5;
  EXPECT_EQ(c->SetStatus(&in, UI_STATUS_PROGRESS | UI_STATUS_TEXT), S_OK);
  EXPECT_EQ(sink.seen, (std::vector<DWORD>{UI_STATUS_PROGRESS | UI_STATUS_TEXT}));
  EXPECT_EQ(c->SetStatus(&in, UI_STATUS_CONTINUE | UI_STATUS_NO_NOTIFY), S_OK);
  EXPECT_EQ(sink.seen.size(), 1u);

  UiStatusRecord out{};
  out.usr_Size = kUiStatusRecordSize;
  out.usr_Parts = UI_STATUS_CONTINUE | UI_STATUS_PROGRESS | UI_STATUS_TEXT;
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
  out.usr_Size = 63;
  EXPECT_EQ(c->GetStatus(&out, 0), E_FAIL);
  EXPECT_EQ(c->SetStatus(nullptr, UI_STATUS_CONTINUE), E_FAIL);
  c->Release();
}

TEST_F(SinkTest, TheMainFrameConnectorReplaysOntoItsProgressObjectWhileAlive) {
  RecordingCallback inner;
  auto* c = new CJxUiGlobalMainFrameConnector(&inner);
  EXPECT_EQ(inner.refs, 2u);
  // No main window here: the notices cannot be posted.
  EXPECT_EQ(c->Notify(UI_MSG_TEXT), E_FAIL);
  c->OpenProgress("Export", 10, 500);
  c->SetStatusText("Frame 3", 0);
  c->SetProgressPos(42);
  bool found = false;
  const WPARAM id = reinterpret_cast<WPARAM>(c);
  EXPECT_EQ(DispatchUiCallbackMessage(id, UI_MSG_OPEN_PROGRESS | UI_MSG_PROGRESS | UI_MSG_TEXT, &found), S_OK);
  EXPECT_TRUE(found);
  EXPECT_EQ(inner.events, (std::vector<std::string>{"open Frame 3 10-500", "at 42", "text Frame 3"}));
  void* sink = nullptr;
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
    inner.AddRef();
    auto* ui = new CExportUserInterface(&inner);
    int asked = 0;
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
  CExportUserInterface empty(nullptr);
  EXPECT_EQ(empty.CheckContinue(), E_POINTER);
  EXPECT_EQ(empty.SetProgressPos(1), E_POINTER);
  EXPECT_EQ(empty.ReportMessage("logged", 0), S_OK);
}

}  // namespace
