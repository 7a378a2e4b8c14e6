// "Output DV" on the simulated camcorder, run modally in a program with a
// main window and the manual window clock (the dialog's timer ticks when
// the test moves it), driven through clicks; and the play-out choice in
// front of it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../../support/Deadline.h"
#include "../capturebase/SimulatedCaptureFixture.h"
#include "../dvcontroller/DvTapeFixture.h"
#include "capture/dvrecord/DVTransmitCommands.h"
#include "capture/dvrecord/DVTransmitDlg.h"
#include "capture/dvrecord/PlayoutChoiceDlg.h"
#include "core/memory/AskUserChoice.h"
#include "core/samples/Progress.h"
#include "core/system/Requesters.h"
#include "export/dv/DvExport.h"
#include "export/dv/DvTransfer.h"
#include "export/vidx_export/ExportObjectChecks.h"
#include "outside/devices/sim/VirtualTape.h"
#include "platform/mfc/FrameWnd.h"
#include "records/Projekt.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/ModalSteps.h"

namespace {

using dvfix::OwnFile;
using dvfix::OwnStream;
using dvfix::ReadAll;
using dvfix::VideoBlocks;

// One PAL DV frame in bytes. The tests use it as the stride through raw streams, so a file of 20
// frames has 2880000 bytes.
constexpr size_t kPalFrame = 144000;

// The main window keeps the commands it is sent.
class CommandFrame : public CFrameWnd {
 public:
  // TRUE marks the command as handled. Just the low word, the command's number, is kept, so a test
  // can compare the list with plain ids.
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    commands.push_back(LOWORD(wParam));
    return TRUE;
  }
  std::vector<UINT> commands;
};

// AskOnce is installed as a plain function pointer and cannot capture a test's locals, so its
// answer and its call count live here. A test sets both before each use.
int g_askAnswer = 1;
int g_asked = 0;
int AskOnce(const char*, const char*, const char*, const char*, int) {
  ++g_asked;
  return g_askAnswer;
}

// Fixture for the dialog tests: a simulated capture system, a program with a main window, scripted
// requesters and the manual clock. The dialog's producer runs beside the test, so device results
// are waited for with WaitFor, while everything on the dialog's timer needs a Tick.
class DVTransmitDlgTest : public capturefix::SimulatedCaptureTest {
 protected:
  void SetUp() override {
    capturefix::SimulatedCaptureTest::SetUp();
    app_ = std::make_unique<CWinApp>("DVTransmitDlgTest");
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    // Set before a dialog exists, so that its timer runs on the manual clock from the first
    // moment.
    JxUseManualClock(true);
    frame_ = new CommandFrame;
    ASSERT_TRUE(frame_->Create(nullptr, "Main"));
    app_->m_pMainWnd = frame_;
    requesters_ = std::make_unique<ScriptedRequesters>();
  }
  void TearDown() override {
    // Steps left armed by a failed test are dropped first, so they cannot act on a later dialog.
    jxtest::ModalSteps::Disarm();
    requesters_.reset();
    JxUseManualClock(false);
    // The program forgets its main window before the thread's windows are destroyed, and the
    // program object goes after them.
    app_->m_pMainWnd = nullptr;
    JxDestroyThreadWindows();
    app_.reset();
    // Gives back the reference taken when the transmitter was made. Tests that never make one
    // leave the pointer null.
    if (transmitter_) transmitter_->Release();
    transmitter_ = nullptr;
    tape_.reset();
    capturefix::SimulatedCaptureTest::TearDown();
  }
  void DescribeCamcorder() {
    // The tape's content is provided first because the description names it as its source. A test
    // without this call starts with no device, and one test makes the call while the dialog is
    // already open.
    Provide(dvfix::DvTape(true), "tape.dv");
    Describe("camcorder", "[Device]\nCategory=video\nFriendlyName=DV Camcorder\nBus=firewire\nMedia=video/dvsd\n"
                          "Tape=1\nSource=tape.dv\nClockRate=8\nFrameRate=25\n");
  }
  // A dialog for the file on a transmitter of the test's, whose record
  // delay only counts.
  std::unique_ptr<CDVTransmitDlg> FileDialog(const std::string& path) {
    HRESULT result = E_FAIL;
    transmitter_ = new CJXTransmiter("CJXTransmit", nullptr, &result);
    // The fixture's own reference keeps the transmitter alive after the dialog is gone, so a test
    // can still ask its player whether it is producing.
    transmitter_->AddRef();
    auto dialog = std::make_unique<CDVTransmitDlg>(transmitter_, path.c_str(), kDVTransmitPal, &title_, frame_);
    // The delay is added up instead of waited for: a start delay of 2500 shows as 2500 in slept_
    // and costs the test no time.
    transmitter_->PlayOut()->SetSleep([this](DWORD ms) { slept_ += ms; });
    return dialog;
  }
  // Arms the steps, runs the dialog modally and returns its result. The steps work inside DoModal,
  // so whatever they capture by reference must outlive this call.
  INT_PTR Run(CDialog* dialog, std::vector<jxtest::ModalSteps::Step> steps) {
    // A step that failed half-way leaves the dialog open: it is closed.
    steps.push_back([](HWND w) {
      // After a step that closed the dialog the window is gone and nothing is sent. The message is
      // posted, not sent, so this step returns before the dialog handles it.
      if (IsWindow(w)) PostMessage(w, WM_COMMAND, IDCANCEL, 0);
    });
    jxtest::ModalSteps::Arm(std::move(steps));
    const INT_PTR result = dialog->DoModal();
    jxtest::ModalSteps::Disarm();
    // Time stands still under the manual clock, so a little is passed and the queue is emptied
    // before the caller checks what the closing left behind.
    JxAdvanceClock(20);
    JxPumpMessages();
    return result;
  }
  static void Click(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    // ASSERT leaves only this function, which is why it returns void. The calling step goes on
    // after a missing control.
    ASSERT_NE(item, nullptr) << id;
    RECT r{};
    GetClientRect(item, &r);
    // The click goes to the middle of the control as mouse input, so the control's own handling is
    // tested too, not only the dialog's command handler.
    JxClickClient(item, POINT{(r.right - r.left) / 2, (r.bottom - r.top) / 2});
    JxPumpMessages();
  }
  static std::string Text(HWND dialog, int id) {
    char text[512] = {};
    GetWindowText(GetDlgItem(dialog, id), text, sizeof text);
    return text;
  }
  // The combo box's lines in their order; an empty box gives an empty vector.
  static std::vector<std::string> Entries(HWND dialog, int id) {
    std::vector<std::string> entries;
    HWND item = GetDlgItem(dialog, id);
    const auto count = static_cast<int>(SendMessage(item, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[512] = {};
      SendMessage(item, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      entries.emplace_back(text);
    }
    return entries;
  }
  static bool IsChecked(HWND dialog, int id) {
    return SendMessage(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
  // The timer's next tick.
  static void Tick() {
    // Moving the clock makes the timer due and pumping delivers its message. Status text and
    // progress follow the player only after both.
    JxAdvanceClock(100);
    JxPumpMessages();
  }
  void WaitForFrames(size_t count) {
    EXPECT_TRUE(jxtest::WaitFor("frames at the camcorder", [&] {
      // Fetched anew at each look, since the device may come up only while the test waits. Sent
      // and FirstFrameSent use tape_ without a check, so a test calls this helper before them.
      tape_ = CurrentVirtualTape();
      // The camcorder's list grows over the whole run, so the count is a total and not the number
      // of frames since the call.
      return tape_ && tape_->ReceivedFrames().size() >= count;
    }));
  }
  // Counts frames read from the user's files; the default frames sent while idle are not in it.
  // Reading runs ahead of sending, so 20 here does not mean that the camcorder has 20 yet.
  uint64_t FramesRead() const { return transmitter_->Player()->GetFramesRead(); }
  // How often the camcorder received the own file's first picture.
  size_t FirstFrameSent() const {
    const auto file = ReadAll(OwnStream());
    const auto first = VideoBlocks(file.data(), kPalFrame);
    size_t count = 0;
    // Each comparison adds 0 or 1. Only the video blocks are compared, so differences in the rest
    // of a frame do not matter.
    for (const auto& frame : tape_->ReceivedFrames()) count += VideoBlocks(frame.bytes.data(), kPalFrame) == first;
    return count;
  }
  // Whether the camcorder was sent a control command with the opcode and
  // operand since `before` commands.
  bool Sent(size_t before, uint8_t opcode, uint8_t operand) const {
    // The caller takes the size of the command list before its click. With 5 commands listed by
    // then the search starts at index 5, and an equal command sent earlier cannot satisfy it.
    const auto commands = tape_->Commands();
    for (size_t i = before; i < commands.size(); ++i)
      if (commands[i][0] == kAvcControl && commands[i][2] == opcode && commands[i][3] == operand) return true;
    return false;
  }

  std::unique_ptr<CWinApp> app_;
  CommandFrame* frame_ = nullptr;
  std::unique_ptr<ScriptedRequesters> requesters_;
  CJXTransmiter* transmitter_ = nullptr;
  std::shared_ptr<CVirtualTape> tape_;
  DVTransmitTitle title_{16, "Output DV"};
  // Atomic because the sleep function that adds to it can be called from the transmitter's thread
  // while a step reads or clears it.
  std::atomic<DWORD> slept_{0};
};

TEST_F(DVTransmitDlgTest, TheOneDeviceIsListedBoundAndSentDefaultFramesAndItsTapeFollowsTheButtons) {
  DescribeCamcorder();
  auto dialog = FileDialog(OwnFile());
  const INT_PTR result = Run(dialog.get(), {[&](HWND w) {
    char caption[64] = {};
    GetWindowText(w, caption, sizeof caption);
    EXPECT_STREQ(caption, "Output DV");
    EXPECT_EQ(Entries(w, CDVTransmitDlg::kDeviceComboId), (std::vector<std::string>{"DV Camcorder"}));
    EXPECT_TRUE(IsChecked(w, CDVTransmitDlg::kRecordToTapeId));
    EXPECT_EQ(Text(w, CDVTransmitDlg::kStartDelayId), "5000");
    WaitForFrames(3);
    ASSERT_TRUE(tape_);
    slept_ = 0;
    // With no file put out yet, each frame received so far must carry the template's picture.
    const auto blocks = dvfix::TemplateBlocks(true);
    for (const auto& frame : tape_->ReceivedFrames()) EXPECT_EQ(VideoBlocks(frame.bytes.data(), kPalFrame), blocks);
    EXPECT_TRUE(transmitter_->Player()->IsProducing());
    struct Button {
      int id;
      uint8_t opcode, operand;
    } buttons[] = {{CDVTransmitDlg::kTapeFastForwardId, kAvcOpWind, kAvcForward},
                   {CDVTransmitDlg::kTapeRewindId, kAvcOpWind, kAvcWindRewind},
                   {CDVTransmitDlg::kTapePlayId, kAvcOpPlay, kAvcForward},
                   {CDVTransmitDlg::kTapePauseId, kAvcOpPlay, kAvcForwardPause},
                   {CDVTransmitDlg::kTapeStopId, kAvcOpWind, kAvcWindStop}};
    // Fast forward, rewind and stop share one opcode, play and pause another, so only the operand
    // tells which button was pressed.
    for (const Button& b : buttons) {
      SCOPED_TRACE(b.id);
      const size_t before = tape_->Commands().size();
      Click(w, b.id);
      EXPECT_TRUE(Sent(before, b.opcode, b.operand));
    }
    // A rescan while the device streams changes nothing.
    Click(w, CDVTransmitDlg::kRescanId);
    EXPECT_EQ(Entries(w, CDVTransmitDlg::kDeviceComboId).size(), 1u);
    EXPECT_TRUE(transmitter_->Player()->IsProducing());
    // Esc does not close the dialog.
    SetFocus(w);
    JxPressKey(VK_ESCAPE);
    JxPumpMessages();
    EXPECT_TRUE(IsWindow(w));
  },
                                            [&](HWND w) {
                                              // A step of its own, so the dialog has had a further
                                              // turn to act on the key before it is looked at
                                              // again.
                                              EXPECT_TRUE(IsWindow(w));
                                              Click(w, CDVTransmitDlg::kCloseId);
                                            }});
  EXPECT_EQ(result, IDOK);
  // The dialog is destroyed before the check, which is possible because the fixture still holds
  // the transmitter.
  dialog.reset();
  // Closing stopped both threads and the tape.
  EXPECT_FALSE(transmitter_->Player()->IsProducing());
}

TEST_F(DVTransmitDlgTest, AnOwnFileGoesOutAfterTheStartDelayIsRecordedAndTheProgressEndsWithIt) {
  DescribeCamcorder();
  const std::string own = OwnFile();
  auto dialog = FileDialog(own);
  Run(dialog.get(), {[&](HWND w) {
    WaitForFrames(2);
    slept_ = 0;  // the pause after the device's signal mode was read
    // Differs from the preset 5000, so the 2500 counted later proves that the field's text was
    // used.
    SetWindowText(GetDlgItem(w, CDVTransmitDlg::kStartDelayId), "2500");
    Click(w, CDVTransmitDlg::kOutputId);
    EXPECT_TRUE(dialog->ProgressActive());
    // The total is what was still to be read when the dialog asked. The producer may have taken
    // some of the 20 frames by then, so only a range can be expected.
    EXPECT_LE(dialog->TotalFrames(), 20u);
    EXPECT_GT(dialog->TotalFrames(), 0u);
    EXPECT_TRUE(jxtest::WaitFor("the file read", [&] { return FramesRead() == 20; }));
    // The dialog notices the end only on its timer, so without this tick the progress would still
    // be active.
    Tick();
    // All frames read: the progress ends and the count stays.
    EXPECT_FALSE(dialog->ProgressActive());
    EXPECT_EQ(Text(w, CDVTransmitDlg::kStatusId), "Transmitted Frames: 20");
    Tick();
    EXPECT_EQ(Text(w, CDVTransmitDlg::kStatusId), "Transmitted Frames: 20");
    // The tape lags behind the reading. Closing stops the tape, so the test waits until all 20
    // frames are recorded before it closes the dialog.
    EXPECT_TRUE(jxtest::WaitFor("the recording stopped",
                                [&] { return tape_->Mode() == ED_MODE_STOP && tape_->Position() == 20; }));
    EXPECT_EQ(slept_.load(), 2500u);
    Click(w, CDVTransmitDlg::kCloseId);
  }});
  dialog.reset();
  // The tape holds the file's pictures from its start.
  const auto tape = ReadAll(folder_ + "/tape.dv");
  const auto file = ReadAll(OwnStream());
  // The tape may be longer than the recording, so only a lower bound holds here, while the own
  // file must have exactly 20 frames.
  ASSERT_GE(tape.size(), 20 * kPalFrame);
  ASSERT_EQ(file.size(), 20 * kPalFrame);
  // Frame by frame from the tape's start: for i = 3 both sides are read from byte 432000. A
  // default frame recorded ahead of the file would shift each picture and fail at once.
  for (size_t i = 0; i < 20; ++i)
    EXPECT_EQ(VideoBlocks(tape.data() + i * kPalFrame, kPalFrame), VideoBlocks(file.data() + i * kPalFrame, kPalFrame))
        << i;
}

TEST_F(DVTransmitDlgTest, WithoutRecordingTheTapeStaysAndCancelThenOutputStartsTheFileAgain) {
  DescribeCamcorder();
  auto dialog = FileDialog(OwnFile());
  Run(dialog.get(), {[&](HWND w) {
    WaitForFrames(2);
    slept_ = 0;
    // The box starts checked, so one click switches the recording off.
    Click(w, CDVTransmitDlg::kRecordToTapeId);
    EXPECT_FALSE(IsChecked(w, CDVTransmitDlg::kRecordToTapeId));
    Click(w, CDVTransmitDlg::kOutputId);
    // Waits until the file has really reached the camcorder, so that the cancel does not come
    // before the transmission.
    EXPECT_TRUE(jxtest::WaitFor("the file's first frame at the camcorder", [&] { return FirstFrameSent() == 1; }));
    EXPECT_NE(tape_->Mode(), ED_MODE_RECORD);
    const size_t before = tape_->Commands().size();
    Click(w, CDVTransmitDlg::kCancelOutputId);
    EXPECT_TRUE(Sent(before, kAvcOpWind, kAvcWindStop));
    EXPECT_FALSE(dialog->ProgressActive());
    // Taken after the cancel; the same number after a tick shows that the player no longer reads
    // the file.
    const uint64_t read = FramesRead();
    Tick();
    EXPECT_EQ(FramesRead(), read);
    Click(w, CDVTransmitDlg::kOutputId);
    // The camcorder's list still holds the first run, so a second start from the beginning makes
    // the count 2. Resuming where it was cancelled would leave it at 1.
    EXPECT_TRUE(jxtest::WaitFor("the file sent again from its start", [&] { return FirstFrameSent() == 2; }));
    EXPECT_TRUE(jxtest::WaitFor("the file read again", [&] { return FramesRead() == 20; }));
    // Without recording the tape has not moved, and the start delay was not waited for in either
    // run.
    EXPECT_EQ(tape_->Position(), 0);
    EXPECT_EQ(slept_.load(), 0u);
    Click(w, CDVTransmitDlg::kCloseId);
  }});
}

TEST_F(DVTransmitDlgTest, ClosedDuringATransmissionTheDialogTakesTheMainWindowsProgressWithIt) {
  DescribeCamcorder();
  auto dialog = FileDialog(OwnFile());
  Run(dialog.get(), {[&](HWND w) {
    WaitForFrames(2);
    Click(w, CDVTransmitDlg::kOutputId);
    // No tick is made between the output and the close, so the progress cannot end through the
    // timer: it has to be the closing that ends it.
    EXPECT_TRUE(dialog->ProgressActive());
    EXPECT_EQ(ProgressDisplayActive, 1);
    EXPECT_EQ(MainProgress.ps_Active, 1);
    Click(w, CDVTransmitDlg::kCloseId);
  }});
  // Checked while the dialog object still exists, so the clean-up is shown to happen on closing
  // and not in the destructor.
  EXPECT_FALSE(dialog->ProgressActive());
  EXPECT_EQ(ProgressDisplayActive, 0);
  EXPECT_EQ(MainProgress.ps_Active, 0);
  dialog.reset();
}

// A movie whose middle piece cannot be opened: the piece is passed over and
// the progress display still ends with the last frame sent.
TEST_F(DVTransmitDlgTest, APiecePassedOverLeavesTheProgressToEndWithTheLastFrame) {
  DescribeCamcorder();
  struct List : IJXVideoExportList {
    HRESULT GetCount(DWORD kind, DWORD* count) override {
      if (kind != 0) return E_FAIL;
      *count = static_cast<DWORD>(paths.size());
      return S_OK;
    }
    HRESULT GetEntry(DWORD, DWORD index, SourceVideoStream* record) override {
      *record = {};
      std::snprintf(record->svs_FileName, sizeof record->svs_FileName, "%s", paths.at(index).c_str());
      // Twenty frames of 40 ms each: every piece ends at 800 ms, also the one whose file does not
      // exist.
      record->svs_EndMs = 20 * 40.0;
      return S_OK;
    }
    std::vector<std::string> paths;
  } list;
  list.paths = {OwnFile(), folder_ + "/gone.avi", OwnFile()};
  HRESULT result = E_FAIL;
  transmitter_ = new CJXTransmiter("CJXTransmit", nullptr, &result);
  transmitter_->AddRef();
  auto dialog = std::make_unique<CDVTransmitDlg>(transmitter_, &list, kDVTransmitPal, &title_, frame_);
  Run(dialog.get(), {[&](HWND w) {
    WaitForFrames(2);
    // This transmitter keeps its real sleep function, unlike one from FileDialog. With recording
    // off there is no start delay to sit through.
    Click(w, CDVTransmitDlg::kRecordToTapeId);
    Click(w, CDVTransmitDlg::kOutputId);
    EXPECT_TRUE(dialog->ProgressActive());
    // The total counts the piece still to be passed over; the producer may
    // have read the first frames before the dialog asked for it.
    EXPECT_LE(dialog->TotalFrames(), 60u);
    // Three pieces of 20 frames make at most 60. More than 40 shows that the missing piece is
    // still counted at this point.
    EXPECT_GT(dialog->TotalFrames(), 40u);
    // Only the two readable pieces deliver frames, so the count stops at 40, below the total. The
    // progress must end nevertheless.
    EXPECT_TRUE(jxtest::WaitFor("both pieces read", [&] { return FramesRead() == 40; }));
    Tick();
    EXPECT_FALSE(dialog->ProgressActive());
    EXPECT_EQ(ProgressDisplayActive, 0);
    EXPECT_EQ(Text(w, CDVTransmitDlg::kStatusId), "Transmitted Frames: 40");
    Click(w, CDVTransmitDlg::kCloseId);
  }});
  dialog.reset();
}

TEST_F(DVTransmitDlgTest, ModeCode1012WithSixHidesTheStartDelay) {
  auto dialog = FileDialog(OwnFile());
  Run(dialog.get(), {[&](HWND w) {
    HWND delay = GetDlgItem(w, CDVTransmitDlg::kStartDelayId);
    EXPECT_TRUE(IsWindowVisible(delay));
    // The near misses come first: the right code with 5, the wrong code with 6, and a null value.
    // Each must leave the field visible, so that only code 1012 with 6 is shown to hide it.
    BYTE value = 5;
    EXPECT_EQ(dialog->SetMode(1012, &value, 1), S_OK);
    EXPECT_TRUE(IsWindowVisible(delay));
    value = 6;
    EXPECT_EQ(dialog->SetMode(1011, &value, 1), S_OK);
    EXPECT_TRUE(IsWindowVisible(delay));
    EXPECT_EQ(dialog->SetMode(1012, nullptr, 1), E_FAIL);
    EXPECT_TRUE(IsWindowVisible(delay));
    EXPECT_EQ(dialog->SetMode(1012, &value, 1), S_OK);
    EXPECT_FALSE(IsWindowVisible(delay));
    Click(w, CDVTransmitDlg::kCloseId);
  }});
}

TEST_F(DVTransmitDlgTest, WhenNoDeviceWasThereRescanListsAndBindsTheCamcorder) {
  auto dialog = FileDialog(OwnFile());
  Run(dialog.get(), {[&](HWND w) {
    EXPECT_TRUE(Entries(w, CDVTransmitDlg::kDeviceComboId).empty());
    EXPECT_FALSE(transmitter_->Player()->IsProducing());
    // "Output to device" sets a list that nobody produces.
    Click(w, CDVTransmitDlg::kOutputId);
    // The camcorder appears while the dialog is open, so only the rescan can bring it into the
    // list.
    DescribeCamcorder();
    Click(w, CDVTransmitDlg::kRescanId);
    EXPECT_EQ(Entries(w, CDVTransmitDlg::kDeviceComboId), (std::vector<std::string>{"DV Camcorder"}));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, CDVTransmitDlg::kDeviceComboId)));
    WaitForFrames(2);
    Click(w, CDVTransmitDlg::kCloseId);
  }});
}

TEST_F(DVTransmitDlgTest, TheCommandsOpenTheChoiceAndTheFileDialogAndAMoviesExportGoesToTheDialogInItsModulesStandard) {
  DescribeCamcorder();
  InstallDVTransmitServices();
  ASSERT_TRUE(CanRunDVTransmitCommand(34170));
  ASSERT_TRUE(CanRunDVTransmitCommand(33406));
  EXPECT_FALSE(CanRunDVTransmitCommand(33343));

  // 34170: the file the user picks goes to the dialog.
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {OwnFile()}}});
  std::vector<std::string> shown;
  jxtest::ModalSteps::Arm({[&](HWND w) {
    char caption[64] = {};
    GetWindowText(w, caption, sizeof caption);
    shown.emplace_back(caption);
    shown.push_back(Entries(w, CDVTransmitDlg::kDeviceComboId).empty() ? "" : "listed");
    Click(w, CDVTransmitDlg::kCloseId);
  }});
  EXPECT_TRUE(RunDVTransmitCommand(34170));
  jxtest::ModalSteps::Disarm();
  // Exactly one caption and one mark: the dialog opened once and had found the camcorder.
  EXPECT_EQ(shown, (std::vector<std::string>{"Output DV", "listed"}));
  // A cancelled file choice opens nothing.
  JxScriptFileDialogAnswers({JxFileDialogAnswer{false, {}}});
  // The command counts as carried out although the user picked nothing. No steps are armed, as no
  // dialog is expected.
  EXPECT_TRUE(RunDVTransmitCommand(34170));

  // The DV export's transmission: for a movie being exported, after the
  // question, the dialog with the export's pieces in the standard of the
  // movie's export module (not of the pieces' frames, PAL here); "Abort",
  // a movie without an export module or a list without a movie open nothing.
  struct List : IJXVideoExportList {
    HRESULT GetCount(DWORD kind, DWORD* count) override {
      if (kind != 0) return E_FAIL;
      *count = 1;
      return S_OK;
    }
    HRESULT GetEntry(DWORD, DWORD, SourceVideoStream* record) override {
      *record = {};
      std::snprintf(record->svs_FileName, sizeof record->svs_FileName, "%s", path.c_str());
      record->svs_EndMs = 20 * 40.0;
      return S_OK;
    }
    std::string path;
  } list;
  list.path = OwnFile();
  // Makes an export module whose standard lies in the format's flags: DVF_NTSC for NTSC, 0 for
  // PAL. The caller owns the result and releases it at the end of the test.
  auto module = [](DWORD flags) {
    IJXVideoExport* made = Create1394Export();
    DvEncoderFormat format{0, 0, 0, 0, flags};
    DvConfigureExtra extra{&format, sizeof format};
    made->Configure(nullptr, 0, 1, 0, &extra);
    return made;
  };
  IJXVideoExport* ntsc = module(DVF_NTSC);
  IJXVideoExport* pal = module(0);
  auto movie = std::make_unique<ProjektInfo>();
  const AskOnceSkinnedFunction before = SetAskOnceSkinnedFunction(AskOnce);
  struct Case {
    const char* name;
    ProjektInfo* movie;
    IJXVideoExport* module;
    int answer;
    int asked;
    std::vector<DWORD> opened;  // the standards of the dialogs opened
  } cases[] = {
      {"a list without a movie", nullptr, nullptr, 1, 0, {}},
      {"a movie without an export module", movie.get(), nullptr, 1, 0, {}},
      {"the user aborts", movie.get(), ntsc, 2, 1, {}},
      {"an NTSC export", movie.get(), ntsc, 1, 1, {kDVTransmitNtsc}},
  };
  // The question may come only when there is both a movie and a module, hence asked is 0 in the
  // first two cases. Answer 1 goes on and 2 aborts.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetMovieExportModule(movie.get(), c.module);
    g_askAnswer = c.answer;
    g_asked = 0;
    std::vector<DWORD> opened;
    // Armed for the cases without a dialog too: the step then never runs and the list stays empty,
    // while an unexpected dialog would be recorded and closed.
    jxtest::ModalSteps::Arm({[&](HWND w) {
      auto* dialog = dynamic_cast<CDVTransmitDlg*>(CWnd::FromHandlePermanent(w));
      // A window that is not this dialog is noted as 0, which matches no expected standard.
      opened.push_back(dialog ? dialog->Standard() : 0);
      Click(w, CDVTransmitDlg::kCloseId);
    }});
    // S_OK is expected in every case, also when the user aborts or there is nothing to send.
    EXPECT_EQ(DvTransmitServiceSlot().Get().transmit(c.movie, &list, false), S_OK);
    jxtest::ModalSteps::Disarm();
    EXPECT_EQ(g_asked, c.asked);
    EXPECT_EQ(opened, c.opened);
  }
  // A PAL export's pieces reach the camcorder.
  SetMovieExportModule(movie.get(), pal);
  g_askAnswer = 1;
  uint64_t sent = 0;
  DWORD standard = 0;
  jxtest::ModalSteps::Arm({[&](HWND w) {
    if (auto* dialog = dynamic_cast<CDVTransmitDlg*>(CWnd::FromHandlePermanent(w))) standard = dialog->Standard();
    // The service makes its own transmitter, so the fixture's is null here and FramesRead cannot
    // be used. The test judges by what the camcorder received.
    WaitForFrames(1);
    Click(w, CDVTransmitDlg::kRecordToTapeId);
    Click(w, CDVTransmitDlg::kOutputId);
    EXPECT_TRUE(jxtest::WaitFor("the pieces sent", [&] {
      const auto frames = tape_->ReceivedFrames();
      const auto first = ReadAll(OwnStream());
      // Every look counts the whole list anew, so the sum starts from 0 each time.
      sent = 0;
      for (const auto& f : frames) sent += VideoBlocks(f.bytes.data(), kPalFrame) == VideoBlocks(first.data(), kPalFrame);
      return sent > 0;
    }));
    Click(w, CDVTransmitDlg::kCloseId);
  }});
  EXPECT_EQ(DvTransmitServiceSlot().Get().transmit(movie.get(), &list, false), S_OK);
  jxtest::ModalSteps::Disarm();
  EXPECT_EQ(standard, kDVTransmitPal);
  EXPECT_GT(sent, 0u);
  // The movie gives up the module before both are released, so it is not left pointing at one that
  // is gone.
  SetMovieExportModule(movie.get(), nullptr);
  ntsc->Release();
  pal->Release();
  SetAskOnceSkinnedFunction(before);
  // The question function and the service slot are shared by the whole program. Both are put back
  // so that later tests do not run into this test's entries.
  DvTransmitServiceSlot().Exchange(DvTransmitServices{});
}

TEST_F(DVTransmitDlgTest, ThePlayoutChoiceShowsTheStoredModeAndSendsTheChosenOutput) {
  struct Case {
    int32_t stored;
    int radio;  // 0: none checked
    int click;  // 0: none
    int button;
    std::vector<UINT> sent;
    int32_t storedAfter;
  } cases[] = {
      {1, 1019, 0, IDOK, {33394}, 1},
      {4, 1021, 0, IDOK, {33343}, 4},
      {2, 1020, 1023, IDOK, {34170}, 8},
      {2, 1020, 0, IDOK, {}, 2},
      {3, 0, 0, IDOK, {}, 3},
      {8, 1023, 1019, IDCANCEL, {}, 8},
  };
  // The third case, for example: stored 2 checks 1020, a click on 1023 and OK send 34170 and store
  // 8. Stored 2 confirmed unchanged sends nothing, 3 belongs to no button, and Cancel neither
  // sends nor stores.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    WritePlayoutMode(c.stored);
    // All cases share one main window, so the commands of the case before are cleared.
    frame_->commands.clear();
    std::string description;
    jxtest::ModalSteps::Arm({[&](HWND w) {
      // All four buttons are looked at, so a second checked one would fail as well. With radio 0
      // none may be checked.
      for (int id : {1019, 1020, 1021, 1023}) EXPECT_EQ(IsChecked(w, id), id == c.radio) << id;
      description = Text(w, CPlayoutDec::kDescriptionId);
      if (c.click) Click(w, c.click);
      Click(w, c.button);
    }});
    ShowPlayoutChoice();
    jxtest::ModalSteps::Disarm();
    EXPECT_EQ(frame_->commands, c.sent);
    EXPECT_EQ(ReadPlayoutMode(), c.storedAfter);
    // The description must be empty exactly when no button is checked, as with the stored 3.
    EXPECT_EQ(description.empty(), c.radio == 0) << description;
  }
}

}  // namespace
