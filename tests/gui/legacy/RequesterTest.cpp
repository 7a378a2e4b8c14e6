// The older controls' requesters as a person meets them: the requester
// dialog answered with keys and mouse clicks, its escape guard and help
// buttons, its text wrapping; the questions that remember their answer in
// "Hidden Dialogs" of the program profile across a reload of the profile;
// the configurable requester and its run through the main window.
#include "gui/legacy/requester/CFlexReq.h"
#include "gui/legacy/requester/CReq.h"
#include "gui/legacy/requester/ReqText.h"
#include "gui/legacy/requester/Requesters.h"

#include "core/settings/ProgramProfile.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTest.h"
#include "platform/win/Profile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace requester_test {

// Opens the real requesters, answers them with posted input and checks the answer, the look and
// what the program profile remembers. A call returns only after an answer, so the fixture's hook
// works at the opening: it stores a snapshot in seen and then runs act, whose input the
// requester's own loop takes afterwards. The length of seen therefore tells how many requesters
// really opened, and a remembered answer shows as none. The order of these ids is the order of the
// buttons, so index 2 is button 3.
const int kButtonIds[4] = {197, 399, 834, 401};

// The requester as it stood at its opening, before any input; its windows are gone by the time the
// call returns.
struct Seen {
  std::vector<std::string> buttons;  // texts of the shown buttons
  bool checkShown = false;
  bool checkTicked = false;
  // Counts from 1 like the answers; 0 means that none of the four buttons has the focus.
  int focusButton = 0;
  std::string message;
  RECT messageRect{};
};

Seen Look(CReq& req) {
  Seen seen;
  HWND dialog = req.GetSafeHwnd();
  for (int i = 0; i < 4; ++i) {
    HWND button = GetDlgItem(dialog, kButtonIds[i]);
    // Hidden buttons are left out, so the size of the list is the number of buttons a person sees.
    if (IsWindowVisible(button)) {
      char text[64] = {};
      GetWindowText(button, text, sizeof text);
      seen.buttons.push_back(text);
    }
    if (button == GetFocus()) seen.focusButton = i + 1;
  }
  HWND check = GetDlgItem(dialog, 1026);
  seen.checkShown = IsWindowVisible(check) != FALSE;
  seen.checkTicked = SendMessage(check, BM_GETCHECK, 0, 0) == BST_CHECKED;
  char text[4096] = {};
  GetWindowText(GetDlgItem(dialog, 371), text, sizeof text);
  seen.message = text;
  GetClientRect(GetDlgItem(dialog, 371), &seen.messageRect);
  return seen;
}

// A key as the keyboard gives it, to the window with the focus; the
// requester's own loop takes it.
void Key(int vk) {
  JxInputKey(vk, true);
  JxInputKey(vk, false);
}

// A click with the left button in the middle of a control, as the mouse
// gives it to the control.
void Click(CReq& req, int id) {
  HWND item = GetDlgItem(req.GetSafeHwnd(), id);
  RECT r{};
  GetClientRect(item, &r);
  // Client coordinates of the control itself: one of 90 by 24 is hit at (45, 12).
  const LPARAM at = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
  // Posted, not sent, so that several clicks made in one act are handled in their order once the
  // requester's loop runs.
  PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessage(item, WM_LBUTTONUP, 0, at);
}

// A main window that runs CFlexReq for other callers, as the main frame does.
LRESULT MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The result of the run is the result of the message, which is how it gets back to the caller
  // that sent it.
  if (msg == kFlexReqMessage) return RunFlexReqMessage(wParam, lParam);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class Requesters : public testing::Test {
 protected:
  void SetUp() override {
    // Emptied before the profile is built, so that an answer remembered by an earlier test cannot
    // keep a requester from opening.
    jxtest::WriteFileText(jxtest::HomeDir() / kProgramIniName, "");
    profile_ = std::make_unique<CProgramProfile>();
    before_ = SetProgramProfile(profile_.get());
    SetCReqOpenedHook([this](CReq& req) {
      // The snapshot comes first, as act may move the focus at once.
      seen.push_back(Look(req));
      if (act) act(req);
    });
  }
  void TearDown() override {
    SetCReqOpenedHook(nullptr);
    // The earlier profile goes back before profile_ is destroyed with the fixture, so the program
    // is not left with a dead pointer.
    SetProgramProfile(before_);
    if (app_) {
      app_->m_pMainWnd = nullptr;
      // Detached first, so that mainWnd_ no longer owns the handle when the window is destroyed
      // here.
      mainWnd_.Detach();
      DestroyWindow(main_);
      app_.reset();
    }
    JxDestroyThreadWindows();
  }
  // The profile as the next run of the program reads it.
  void ReloadProfile() {
    // The old profile is taken out of use before the assignment below destroys it. The new one is
    // built while the old still exists, so it finds only what has already been written to the
    // file.
    SetProgramProfile(before_);
    profile_ = std::make_unique<CProgramProfile>();
    SetProgramProfile(profile_.get());
  }
  std::string IniText() { return jxtest::ReadFileText(jxtest::HomeDir() / kProgramIniName); }
  // Needed by tests that run CFlexReq through the main window; the application object is what
  // leads to that window.
  void MakeMainWindow() {
    WNDCLASS wc{};
    wc.lpfnWndProc = MainProc;
    wc.lpszClassName = "LegacyRequesterMain";
    RegisterClass(&wc);
    main_ = CreateWindowEx(0, "LegacyRequesterMain", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                           nullptr, nullptr, nullptr, nullptr);
    app_ = std::make_unique<CWinApp>("LegacyRequesterTest");
    mainWnd_.Attach(main_);
    app_->m_pMainWnd = &mainWnd_;
  }

  std::vector<Seen> seen;
  std::function<void(CReq&)> act;

 private:
  std::unique_ptr<CProgramProfile> profile_;
  CProgramProfile* before_ = nullptr;
  std::unique_ptr<CWinApp> app_;
  CWnd mainWnd_;
  HWND main_ = nullptr;
};

TEST_F(Requesters, KeysAndClicksAnswerWithButtonAndCheckBox) {
  struct Case {
    const char* what;
    DWORD flags;
    std::function<void(CReq&)> act;
    // The button's number from 1 to 4, with 8 added when the box is ticked: button 3 ticked gives
    // 3 + 8 = 11, button 2 ticked gives 10.
    int expected;
  };
  // The flags name the buttons for the two keys: 0x2000, 0x4000 and 0x8000 give Enter to button 1,
  // 2 and 3, while 0x200, 0x400 and 0x1000 give Escape to button 1, 2 and 4. So 0x2400 is Enter on
  // the first and Escape on the second. 0x600 names two Escape buttons, and then neither is
  // chosen.
  const Case cases[] = {
      {"Enter chooses the Enter button", 0x2400, [](CReq&) { Key(VK_RETURN); }, 1},
      {"Escape chooses the Escape button", 0x2400, [](CReq&) { Key(VK_ESCAPE); }, 2},
      {"Enter button 3 has the focus", 0x8000, [](CReq&) { Key(VK_RETURN); }, 3},
      {"Escape without an Escape button closes", 0, [](CReq&) { Key(VK_ESCAPE); }, kReqClosed},
      {"Enter on the check box chooses nothing, then Escape", 0,
       [](CReq& r) {
         SetFocus(GetDlgItem(r.GetSafeHwnd(), 1026));
         Key(VK_RETURN);
         Key(VK_ESCAPE);
       },
       kReqClosed},
      {"two Escape buttons close", 0x600, [](CReq&) { Key(VK_ESCAPE); }, kReqClosed},
      {"ticked and button 3 clicked", 0,
       [](CReq& r) {
         // The tick has to come before the button, since the button ends the requester.
         Click(r, 1026);
         Click(r, 834);
       },
       11},
      {"the close box is Escape", 0x1000, [](CReq& r) { Click(r, 4283); }, 4},
      {"closing the window is Escape", 0x200, [](CReq& r) { PostMessage(r.GetSafeHwnd(), WM_CLOSE, 0, 0); }, 1},
      {"starts ticked", 0x1 | 0x4000, [](CReq&) { Key(VK_RETURN); }, 10},
  };
  for (const Case& c : cases) {
    seen.clear();
    act = c.act;
    EXPECT_EQ(Req::ShowRequesterWithCheckboxEx(c.flags, "Go on?", "Remember", "One", 0, "Two", 0, "Three", 0, "Four",
                                               0, 0, nullptr),
              c.expected)
        << c.what;
    ASSERT_EQ(seen.size(), 1u) << c.what;
    EXPECT_EQ(seen[0].buttons, (std::vector<std::string>{"One", "Two", "Three", "Four"})) << c.what;
    EXPECT_TRUE(seen[0].checkShown) << c.what;
  }
}

TEST_F(Requesters, ButtonsShownFollowTheirTexts) {
  act = [](CReq&) { Key(VK_RETURN); };
  EXPECT_EQ(Req::ShowRequester(0x2000, "Hello", " OK ", 0, "", 0, "Third", 0, nullptr, 0, 0, nullptr), 1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].buttons, (std::vector<std::string>{"OK"}));  // trimmed; the third needs the second
  EXPECT_FALSE(seen[0].checkShown);
  EXPECT_EQ(seen[0].focusButton, 1);
  // A missing message, or below a missing check box text, fails before anything opens, so seen
  // stays at one entry.
  EXPECT_EQ(Req::ShowRequester(0, nullptr, "OK", 0, nullptr, 0, nullptr, 0, nullptr, 0, 0, nullptr), kReqFailed);
  EXPECT_EQ(Req::ShowRequesterWithCheckboxEx(0, "m", nullptr, "OK", 0, nullptr, 0, nullptr, 0, nullptr, 0, 0,
                                             nullptr),
            kReqFailed);
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(Requesters, EscapeHeldWhileOpeningIsIgnoredUntilReleased) {
  // With the manual clock the guard's timer runs only when the test advances it, so the steps
  // below cannot race with it.
  JxUseManualClock(true);
  bool stayedOpen = false;
  act = [&](CReq& r) {
    JxInputKey(VK_ESCAPE, true);  // held from before the requester appeared
    JxPumpMessages();
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
      if (!r.PreTranslateMessage(&m)) DispatchMessage(&m);
    // Looked at here and not after the call, because the window no longer exists by then.
    stayedOpen = IsWindowVisible(r.GetSafeHwnd()) && !r.m_bReady;
    // The release has to come before the clock moves, or the timer would find the key still held.
    // Only the fresh press afterwards counts and chooses button 2, which 0x400 names for Escape.
    JxInputKey(VK_ESCAPE, false);
    JxAdvanceClock(150);  // the guard's timer looks again
    JxPumpMessages();
    Key(VK_ESCAPE);
  };
  // 0x200000 switches the escape guard on.
  EXPECT_EQ(Req::ShowRequester(0x200000 | 0x400, "Careful", "A", 0, "B", 0, nullptr, 0, nullptr, 0, 0, nullptr), 2);
  EXPECT_TRUE(stayedOpen);
  JxUseManualClock(false);
}

// A help number other than 0 turns a button into a help button. Both clicks are queued together,
// so the answer 2 from the second proves that the first left the requester open.
TEST_F(Requesters, HelpButtonOpensHelpAndStaysOpen) {
  std::vector<UINT> helped;
  auto before = SetRequesterHelpHandler([&](UINT id) { helped.push_back(id); });
  act = [](CReq& r) {
    Click(r, 197);
    Click(r, 399);
  };
  EXPECT_EQ(Req::ShowRequester(0, "Help?", "Help", 4711, "Done", 0, nullptr, 0, nullptr, 0, 0, nullptr), 2);
  EXPECT_EQ(helped, (std::vector<UINT>{4711}));
  // The handler refers to the local list helped and must not outlive this test.
  SetRequesterHelpHandler(before);
}

TEST_F(Requesters, LongMessagesAreWrappedAndCut) {
  // One long line is wrapped well below its own width; 40 lines are cut at 180 pixels.
  std::string line;
  // The text has no line break of its own, so one found in the message later can only come from
  // the wrapping.
  for (int i = 0; i < 40; ++i) line += "word" + std::to_string(i) + " ";
  act = [](CReq&) { Key(VK_RETURN); };
  Req::ShowRequester(0x2000, line.c_str(), "OK", 0, nullptr, 0, nullptr, 0, nullptr, 0, 0, nullptr);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NE(seen[0].message.find("\r\n"), std::string::npos);
  EXPECT_LE(seen[0].messageRect.right, 560);
  std::string many;
  for (int i = 0; i < 40; ++i) many += "line " + std::to_string(i) + "\n";
  Req::ShowRequester(0x2000, many.c_str(), "OK", 0, nullptr, 0, nullptr, 0, nullptr, 0, 0, nullptr);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].messageRect.bottom, 180);
}

TEST(RequesterText, SplitWrapAndJoin) {
  // Both kinds of line end count. Empty lines at the start and the end are dropped, while the one
  // between the two texts stays as an empty entry.
  EXPECT_EQ(SplitTextIntoLines("\n\r\nfirst\r\n\nsecond\n\n"), (std::vector<std::string>{"first", "", "second"}));
  EXPECT_EQ(JoinLines({"a", "b"}), "a\r\nb");
  HDC dc = CreateCompatibleDC(nullptr);
  int w = 0, h = 0;
  ASSERT_TRUE(MeasureText(dc, "abcdefghij", 0, w, h));
  ASSERT_GT(w, 0);
  // A path with "\" excluded from breaking is cut after the longest prefix
  // that fits, then again and again.
  std::vector<std::string> lines{"C:\\folder\\sub\\file.txt"};
  int pathW = 0;
  MeasureText(dc, lines[0], 0, pathW, h);
  // A third of the full width forces at least three pieces. Joined again they must give the same
  // path, so cutting neither drops nor adds a character.
  WrapLines(ReqWrap::kNoBackslash | ReqWrap::kNoPeriod, lines, dc, pathW / 3);
  ASSERT_GE(lines.size(), 3u);
  std::string joined;
  for (const std::string& l : lines) {
    int lw = 0;
    MeasureText(dc, l, 0, lw, h);
    EXPECT_LE(lw, pathW / 3) << l;
    joined += l;
  }
  EXPECT_EQ(joined, "C:\\folder\\sub\\file.txt");
  // Spaces break and the pieces are trimmed; white space kept with 0x100.
  lines = {"alpha beta gamma delta"};
  int aw = 0;
  MeasureText(dc, "alpha beta ", 0, aw, h);
  int gw = 0;
  MeasureText(dc, "gamma delta", 0, gw, h);
  // Wide enough for either pair of words but not for three, so the only fitting break is after
  // "beta".
  aw = std::max(aw, gw);
  WrapLines(0, lines, dc, aw);
  EXPECT_EQ(lines, (std::vector<std::string>{"alpha beta", "gamma delta"}));
  lines = {"alpha beta gamma delta"};
  WrapLines(ReqWrap::kKeepWhiteSpace, lines, dc, aw);
  // The blank stays at the end of its piece here, which is why the width was measured with it
  // included.
  EXPECT_EQ(lines[0], "alpha beta ");
  // A width below one character still cuts one character a line.
  lines = {"abc"};
  // Taking at least one character a line is what lets the wrapping come to an end when nothing
  // fits.
  WrapLines(ReqWrap::kNoSpace, lines, dc, 1);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c"}));
  DeleteDC(dc);
}

TEST_F(Requesters, DontShowAgainAnswersSurviveAReload) {
  // Ticked and answered No: stored as 2, answered from the profile after a reload.
  act = [](CReq& r) {
    Click(r, 1026);
    Click(r, 399);
  };
  EXPECT_FALSE(Req::AskWithDontShowAgain("Yes", "No", "Really?", "ReallyAdjustMovieRes", false));
  // The answer is in the file as soon as the call returns; the reload that follows depends on
  // that.
  EXPECT_NE(IniText().find("ReallyAdjustMovieRes=2"), std::string::npos);
  ReloadProfile();
  seen.clear();
  EXPECT_FALSE(Req::AskWithDontShowAgain("Yes", "No", "Really?", "ReallyAdjustMovieRes", false));
  EXPECT_TRUE(seen.empty());
  // Not ticked: nothing stored, asked again; assume-yes answers without asking.
  act = [](CReq& r) { Click(r, 197); };
  EXPECT_TRUE(Req::AskWithDontShowAgain("Yes", "No", "Again?", "CheckDirectorySpaces", false));
  // The first answer was given without the tick, so this call opens a second requester.
  EXPECT_TRUE(Req::AskWithDontShowAgain("Yes", "No", "Again?", "CheckDirectorySpaces", false));
  EXPECT_EQ(seen.size(), 2u);
  // The last argument answers yes by itself, and the count of openings stays at 2.
  EXPECT_TRUE(Req::AskWithDontShowAgain("Yes", "No", "Again?", "CheckDirectorySpaces", true));
  EXPECT_EQ(seen.size(), 2u);

  // Three choices: the middle button (5) remembered.
  act = [](CReq& r) {
    Click(r, 1026);
    Click(r, 399);
  };
  seen.clear();
  // All three buttons carry the same text, so only the position of the clicked one decides the
  // answer.
  EXPECT_EQ(Req::AskThreeChoicesOnce("Which?", 1633, 1633, 1633, "HandleMultiselectionDialog", nullptr), 5);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].buttons.size(), 3u);
  ReloadProfile();
  EXPECT_EQ(Req::AskThreeChoicesOnce("Which?", 1633, 1633, 1633, "HandleMultiselectionDialog", nullptr), 5);
  EXPECT_EQ(seen.size(), 1u);

  // Without the program profile nothing is stored or asked.
  CProgramProfile* profile = SetProgramProfile(nullptr);
  // The missing profile outweighs even the assume-yes argument, which would otherwise give true.
  EXPECT_FALSE(Req::AskWithDontShowAgain("Yes", "No", "?", "X", true));
  EXPECT_EQ(Req::AskThreeChoicesOnce("?", 1633, 1633, 1633, "X", nullptr), 2);
  SetProgramProfile(profile);
}

TEST_F(Requesters, ThreeChoicesAnswerOneFiveTwo) {
  // The answers are no button numbers: the middle button gives 5 and the last gives 2. The close
  // box gives the same 2 as the last button.
  const std::pair<int, int> cases[] = {{197, 1}, {399, 5}, {834, 2}, {4283, 2}};
  for (auto [button, answer] : cases) {
    // The binding is copied into a capture of its own, since a structured binding cannot be
    // captured by name before C++20.
    act = [button = button](CReq& r) { Click(r, button); };
    EXPECT_EQ(Req::AskThreeChoices("Which?", 1633, 1633, 1633, 0x20), answer) << button;
  }
  act = [](CReq&) { Key(VK_RETURN); };
  EXPECT_EQ(Req::AskTwoChoices("Two?", 1633, 1633), 1);
  act = [](CReq&) { Key(VK_ESCAPE); };
  EXPECT_EQ(Req::AskTwoChoices("Two?", 1633, 1633), 0);
}

// Three ways of counting meet here. The question answers 2 for the second button, the file holds 2
// + 8 = 10 because the box was ticked, and Run counts from 0 and gives 1.
TEST_F(Requesters, FlexReqRemembersThroughTheMainWindow) {
  MakeMainWindow();
  // Second button ticked: 10 stored; the next run answers 2 without a dialog.
  act = [](CReq& r) {
    Click(r, 1026);
    Click(r, 399);
  };
  EXPECT_EQ(Req::AskTwoChoicesOnce("Twice?", 1633, 1633, "DONT_SHOW_AGAIN_SHORT_DISKSPACE", nullptr), 2);
  EXPECT_NE(IniText().find("DONT_SHOW_AGAIN_SHORT_DISKSPACE=10"), std::string::npos);
  ReloadProfile();
  seen.clear();
  CFlexReq req(nullptr, 2);
  req.SetFlags(0x402500);
  req.SetText("Twice?");
  // The same key as in the question above, so this object finds the answer that was stored there.
  req.SetDontShowAgainMode(2, "DONT_SHOW_AGAIN_SHORT_DISKSPACE");
  EXPECT_EQ(req.Run(), 1);
  EXPECT_TRUE(req.WasSuppressed());
  EXPECT_TRUE(req.IsChecked());
  EXPECT_TRUE(seen.empty());
  // Once the second button may not be remembered, the stored answer goes.
  act = [](CReq& r) { Click(r, 197); };
  // 0x40000 forbids remembering the second button, so the stored 10 no longer counts and the
  // requester opens again.
  req.SetFlags(0x402500 | 0x40000);
  EXPECT_EQ(req.Run(), 0);
  EXPECT_FALSE(req.WasSuppressed());
  EXPECT_EQ(seen.size(), 1u);
  // The entry is overwritten, not removed. A value of -9 does not answer for the user, as the next
  // Run opens a requester too.
  EXPECT_NE(IniText().find("DONT_SHOW_AGAIN_SHORT_DISKSPACE=-9"), std::string::npos);
  // Closing (no Escape button) is remembered as 14.
  req.SetFlags(0x402000);
  act = [](CReq& r) {
    Click(r, 1026);
    PostMessage(r.GetSafeHwnd(), WM_CLOSE, 0, 0);
  };
  // Run gives 4 for closing, though there are only two buttons. In the file, 14 less the 8 for the
  // tick leaves 6, which is no button's number either.
  EXPECT_EQ(req.Run(), 4);
  EXPECT_NE(IniText().find("DONT_SHOW_AGAIN_SHORT_DISKSPACE=14"), std::string::npos);

  // A hint shown once per call site.
  const std::string key = Req::MakeHiddenDialogKey("src/app/Frame.cpp", 1234);
  // The exact key is checked because hints already remembered are stored under it; a key made in
  // another way would bring them all back.
  EXPECT_EQ(key, "6c86f06c30a87482f34b4e3e4c0b16b6");
  EXPECT_NE(Req::MakeHiddenDialogKey("src/app/Frame.cpp", 1235), key);
  EXPECT_EQ(Req::MakeHiddenDialogKey(nullptr, 1), "");
  seen.clear();
  act = [](CReq& r) {
    Click(r, 1026);
    Click(r, 197);
  };
  Req::ShowHintOnceAt("Note this.", 1633, true, "src/app/Frame.cpp", 1234, nullptr);
  // The same file and line give the same key, so the 9 stored by the first call, button 1 plus 8,
  // keeps this one from opening.
  Req::ShowHintOnceAt("Note this.", 1633, true, "src/app/Frame.cpp", 1234, nullptr);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].buttons, (std::vector<std::string>{"Continue"}));
  EXPECT_NE(IniText().find(key + "=9"), std::string::npos);
}

TEST(FlexReq, SettersKeepTheirLimits) {
  CFlexReq req(nullptr, 2);
  req.SetButtonCount(5);
  // A count outside the limits is ignored, not cut down to the largest allowed one.
  EXPECT_EQ(req.GetButtonCount(), 2);
  req.SetButtonText(2, "third");
  char buffer[64];
  int size = sizeof buffer;
  // Buttons count from 0, so index 2 is past the end of two buttons and its text was never kept.
  EXPECT_FALSE(req.GetButtonText(2, buffer, &size));
  req.SetButtonText(1, "%d%%", 50);
  // The size goes in as the room in the buffer and comes out as the length of the text, so it has
  // to be set again before every call.
  size = sizeof buffer;
  ASSERT_TRUE(req.GetButtonText(1, buffer, &size));
  EXPECT_STREQ(buffer, "50%");
  // Mode 2 stores under a key and refuses an empty one, whereas mode 1 below does without. A
  // refused call leaves the mode as it was.
  EXPECT_FALSE(req.SetDontShowAgainMode(2, ""));
  EXPECT_EQ(req.GetMode(), 0);
  EXPECT_TRUE(req.SetDontShowAgainMode(1, nullptr));
  EXPECT_FALSE(req.SetDontShowAgainMode(3, "k"));
  EXPECT_EQ(req.GetMode(), 1);
  // A text without arguments is not a format.
  req.SetText("100% %s %n done");
  size = sizeof buffer;
  ASSERT_TRUE(req.GetText(buffer, &size));
  EXPECT_STREQ(buffer, "100% %s %n done");
  req.SetText(std::string(5000, 'x').c_str());
  char big[5000];
  size = sizeof big;
  ASSERT_TRUE(req.GetText(big, &size));
  // The 5000 characters were cut when they were set; the buffer had room for more than the 3999
  // that came back.
  EXPECT_EQ(size, 3999);
  char small[4];
  size = sizeof small;
  // A buffer that is too small gets an empty string, not the beginning of the text.
  EXPECT_FALSE(req.GetText(small, &size));
  EXPECT_STREQ(small, "");
  // Through the main window with none: -1.
  req.SetFlags(0x400000);
  // This test has no fixture and made no main window, so there is nobody to run the requester.
  EXPECT_EQ(req.Run(), -1);
  EXPECT_EQ(RunFlexReqMessage(0, 0), -1);
}

}  // namespace requester_test
namespace requester_test {

// Each button is as wide as its text needs (the close question's "Don't save
// movie" included), all of one width, side by side inside the box.
TEST_F(Requesters, ButtonsAreWideEnoughForTheirTexts) {
  struct Case {
    const char* what;
    std::vector<std::string> texts;
  };
  const Case cases[] = {{"short texts", {"One", "Two"}},
                        {"the close question", {"Save movie", "Don't save movie", "Cancel"}}};
  for (const Case& c : cases) {
    struct Shown {
      int width, textWidth;
      RECT place;
    };
    std::vector<Shown> shown;
    RECT client{};
    // The places are taken while the requester is open and compared after the call, when its
    // windows are gone.
    act = [&](CReq& req) {
      GetClientRect(req.GetSafeHwnd(), &client);
      for (size_t i = 0; i < c.texts.size(); ++i) {
        HWND button = GetDlgItem(req.GetSafeHwnd(), kButtonIds[i]);
        HDC dc = GetDC(button);
        // Measured in the button's own font; a fresh device context has the system font, whose
        // widths would prove nothing about the drawn text.
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(button, WM_GETFONT, 0, 0)));
        SIZE text{};
        GetTextExtentPoint32(dc, c.texts[i].c_str(), static_cast<int>(c.texts[i].size()), &text);
        SelectObject(dc, old);
        ReleaseDC(button, dc);
        RECT r;
        GetWindowRect(button, &r);
        // Turns both corners from screen into client coordinates, so that they can be compared
        // with the client rectangle below.
        MapWindowPoints(nullptr, req.GetSafeHwnd(), reinterpret_cast<POINT*>(&r), 2);
        shown.push_back({r.right - r.left, text.cx, r});
      }
      Key(VK_ESCAPE);
    };
    // Empty texts hide the remaining buttons, so just the buttons in texts appear and get
    // measured.
    Req::ShowRequesterShort(0, "Close?", c.texts[0].c_str(), c.texts[1].c_str(),
                            c.texts.size() > 2 ? c.texts[2].c_str() : "", "", 0, nullptr);
    ASSERT_EQ(shown.size(), c.texts.size()) << c.what;
    for (size_t i = 0; i < shown.size(); ++i) {
      // Asks for 8 pixels beyond the text: one of 100 pixels needs a button of at least 108.
      EXPECT_GE(shown[i].width, shown[i].textWidth + 8) << c.what << ": " << c.texts[i];
      EXPECT_EQ(shown[i].width, shown[0].width) << c.what;
      EXPECT_GE(shown[i].place.left, client.left) << c.what;
      EXPECT_LE(shown[i].place.right, client.right) << c.what;
      // Neighbours may touch, but the right edge of one must not pass the left edge of the next.
      if (i) EXPECT_LE(shown[i - 1].place.right, shown[i].place.left) << c.what << ": no overlap";
    }
  }
}

// The requester's margins as a person sees them: the last button ends as far
// from the box's right edge as the icon stands from its left, and as the text
// ends from the right.
TEST_F(Requesters, TheButtonsKeepTheMarginsOfTheText) {
  struct Case {
    const char* what;
    DWORD flags;
    const char* check;
    std::vector<std::string> buttons;
  };
  const Case cases[] = {
      {"a notice with its check box", 0, "Don't show this message again", {"OK"}},
      {"a question of two", 0, "Don't show this message again", {"Correct", "Ignore"}},
      {"four buttons, no check box", 0, nullptr, {"One", "Two", "Three", "Four"}},
  };
  for (const Case& c : cases) {
    RECT client{}, icon{}, message{}, first{}, last{};
    act = [&](CReq& req) {
      HWND d = req.GetSafeHwnd();
      GetClientRect(d, &client);
      auto place = [&](int id, RECT& r) {
        GetWindowRect(GetDlgItem(d, id), &r);
        MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&r), 2);
      };
      place(5090, icon);
      place(371, message);
      place(kButtonIds[0], first);
      // With a single button the first and the last are the same window.
      place(kButtonIds[c.buttons.size() - 1], last);
      Key(VK_ESCAPE);
    };
    // Buttons the case does not name get an empty text and so stay hidden.
    auto text = [&](size_t i) { return i < c.buttons.size() ? c.buttons[i].c_str() : ""; };
    const char* words = "The interface setting of the recording format does not suit the pictures of the device.";
    if (c.check)
      Req::ShowRequesterWithCheckboxEx(c.flags, words, c.check, text(0), 0, text(1), 0, text(2), 0, text(3), 0, 0,
                                       nullptr);
    else
      Req::ShowRequester(c.flags, words, text(0), 0, text(1), 0, text(2), 0, text(3), 0, 0, nullptr);
    ASSERT_EQ(seen.size(), 1u) << c.what;
    seen.clear();
    // A client rectangle starts at 0, so its right edge is the width of the box.
    const int W = client.right;
    EXPECT_EQ(icon.left, 10) << c.what;
    // With the icon at 10, a box 400 pixels wide must have its last button end at 390.
    EXPECT_EQ(W - last.right, icon.left) << c.what << ": the last button's right margin";
    EXPECT_EQ(W - message.right, icon.left) << c.what << ": the text's right margin";
    // Only the right end of the row is fixed, so a short row may begin well to the right of the
    // icon.
    EXPECT_GE(first.left, icon.left) << c.what << ": the row stands inside the margins";
  }
}

}  // namespace requester_test
