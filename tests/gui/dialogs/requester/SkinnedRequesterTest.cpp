// The skinned requester driven as a person would: it opens modally, the test
// reads what it shows and presses its buttons and keys through the window
// system; the answers of the message box and of the don't-show-again
// questions, stored answers in the settings INI, and requesters of a worker
// thread shown by the main window.
#include "gui/dialogs/requester/AppSettingsIni.h"
#include "gui/dialogs/requester/CReqJXGUI.h"
#include "gui/dialogs/requester/HiddenDialogs.h"
#include "gui/dialogs/requester/SkinnedMessageBox.h"

#include "core/files/Digests.h"
#include "core/files/ProgramFolders.h"
#include "core/text/IniFileReader.h"
#include "gui/dialogs/base/CJXGUIUtils.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "core/memory/AskUserChoice.h"
#include "core/system/MemoryReport.h"
#include "core/system/Requesters.h"
#include "platform/gdi/GdiSurface.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/win/Profile.h"
#include "platform/win/Threads.h"
#include "support/SkinnedControlPixels.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace skinned_requester_test {

// What a test does with an open requester: it records what it sees, then
// queues its input, which the requester's own loop handles.
struct Seen {
  std::vector<int> shownButtons;  // 1..4
  bool closeEnabled = false;
  bool checkShown = false;
  bool checkTicked = false;
  int focusButton = 0;
  std::string caption;
  std::vector<std::string> buttonTexts;
  std::string message;
  DWORD threadId = 0;
};

const int kButtons[4] = {JxReqId::kButton1, JxReqId::kButton2, JxReqId::kButton3, JxReqId::kButton4};

Seen Look(CReqJXGUI& box) {
  Seen seen;
  HWND dialog = box.GetSafeHwnd();
  HWND focus = GetFocus();
  for (int i = 0; i < 4; ++i) {
    HWND button = GetDlgItem(dialog, kButtons[i]);
    if (IsWindowVisible(button)) {
      seen.shownButtons.push_back(i + 1);
      char text[64] = {};
      GetWindowText(button, text, sizeof(text));
      seen.buttonTexts.push_back(text);
    }
    if (button == focus) seen.focusButton = i + 1;
  }
  seen.closeEnabled = IsWindowEnabled(GetDlgItem(dialog, JxReqId::kClose)) != FALSE;
  HWND check = GetDlgItem(dialog, JxReqId::kCheck);
  seen.checkShown = IsWindowVisible(check) != FALSE;
  seen.checkTicked = SendMessage(check, BM_GETCHECK, 0, 0) == BST_CHECKED;
  char text[256] = {};
  GetWindowText(dialog, text, sizeof(text));
  seen.caption = text;
  GetWindowText(GetDlgItem(dialog, JxReqId::kMessage), text, sizeof(text));
  seen.message = text;
  seen.threadId = GetCurrentThreadId();
  return seen;
}

// Queues the user's tick of the check box.
void QueueTick(CReqJXGUI& box) {
  PostMessage(GetDlgItem(box.GetSafeHwnd(), JxReqId::kCheck), BM_SETCHECK, BST_CHECKED, 0);
}

// Queues a button's press as the button reports it to the box.
void QueuePress(CReqJXGUI& box, int id) {
  HWND item = GetDlgItem(box.GetSafeHwnd(), id);
  PostMessage(box.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(item));
}

// Queues the dialog manager's command for Enter (IDOK) or Escape (IDCANCEL).
void QueueCommand(CReqJXGUI& box, int id) {
  PostMessage(box.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

class SkinnedRequester : public testing::Test {
 protected:
  void SetUp() override {
    SetRequesterOpenedHook([this](CReqJXGUI& box) {
      ++opened;
      seen.push_back(Look(box));
      if (act) act(box);
    });
  }
  void TearDown() override {
    SetRequesterOpenedHook(nullptr);
    SetRequesterPresenter(nullptr);
    SetAskOnceSkinnedFunction(nullptr);
    SetRequesterUiThread(0);
    JxDestroyThreadWindows();
  }
  int opened = 0;
  std::vector<Seen> seen;
  std::function<void(CReqJXGUI&)> act;
};

TEST_F(SkinnedRequester, ContentHandsOutStringsToShownSlots) {
  CReqJXGUI box;
  EXPECT_EQ(box.GetInputFlags(), 0x26u);
  box.SetContent({"text", "first", "second"}, 0xA6, 0);
  EXPECT_EQ(box.GetText(0), "text");
  EXPECT_EQ(box.GetText(1), "first");  // hidden check box: a copy of the next string
  EXPECT_EQ(box.GetText(2), "first");
  EXPECT_EQ(box.GetText(3), "second");
  EXPECT_EQ(box.GetText(6), "");
  EXPECT_EQ(box.GetCheckState(), 0);
  box.SetContent({"t", "check", "b1", "b2", "caption"}, 0x40AE | JxReqIn::kChecked, 32515);
  EXPECT_EQ(box.GetText(1), "check");
  EXPECT_EQ(box.GetText(6), "caption");
  EXPECT_EQ(box.GetCheckState(), 1);
  // Without a focus bit, button 1 gets the focus.
  box.SetContent({"t"}, 0x26 & ~JxReqIn::kFocus1, 0);
  EXPECT_TRUE(box.GetInputFlags() & JxReqIn::kFocus1);
}

TEST_F(SkinnedRequester, OffsetsComeFromTheControlTemplates) {
  const auto folder = jxtest::ScratchDir("skin");
  jxtest::WriteFileText(folder / "controls.ini",
                        "[general]\n[JXGUIRequester]\noffsetBorder = 20\noffsetInset = 3\n");
  CJXControlTemplateCacheEntry* entry =
      GetControlTemplateCacheEntry((folder.string() + "/").c_str(), "controls.ini");
  ASSERT_NE(entry, nullptr);
  CReqJXGUI box;
  box.OnControlTemplatesLoaded(entry);
  EXPECT_EQ(box.m_nOffsetBorder, 20);
  EXPECT_EQ(box.m_nOffsetInset, 3);
  EXPECT_EQ(box.m_nOffsetMargin, 12);  // absent keys keep their values
  box.OnControlTemplatesLoaded(nullptr);
  EXPECT_EQ(box.m_nOffsetBorder, 20);
  ReleaseControlTemplateCacheEntry(entry);
}

// Emptying the INI reader cache, or reloading a file by force, between two
// skinned dialogs: the control templates keep the readers they hold, and the
// next dialog opens from them.
TEST_F(SkinnedRequester, ClearedOrReloadedIniCacheLeavesTheNextDialogWhole) {
  char controls[512] = {};
  GetPathInProgramFolder(controls, "Bitmaps/jxgui.4.0/jxgui4_0_controls.ini", sizeof(controls));
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"clear", [] { ClearIniCache(); }},
      {"forced reload", [&] { ASSERT_NE(GetIniReader(controls, true), nullptr); }},
      {"both", [&] {
         ASSERT_NE(GetIniReader(controls, true), nullptr);
         ClearIniCache();
       }},
  };
  act = [](CReqJXGUI& b) { QueuePress(b, kButtons[0]); };
  for (const auto& [what, between] : cases) {
    seen.clear();
    EXPECT_EQ(ShowSkinnedMessageBox("First.", MB_OK), IDOK) << what;
    between();
    EXPECT_EQ(ShowSkinnedMessageBox("Second.", MB_OKCANCEL), IDOK) << what;
    ASSERT_EQ(seen.size(), 2u) << what;
    EXPECT_EQ(seen[1].message, "Second.") << what;
    EXPECT_EQ(seen[1].caption, seen[0].caption) << what;
  }
  // The templates' reader is alive and still answers.
  std::string folder(controls);
  folder.erase(folder.rfind('/') + 1);
  CJXControlTemplateCacheEntry* entry = GetControlTemplateCacheEntry(folder.c_str(), "jxgui4_0_controls.ini");
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(entry->GetIniReader(), nullptr);
  char names[4096] = {};
  EXPECT_GT(entry->GetIniReader()->GetSectionNames(names, sizeof(names)), 0);
}

struct BoxCase {
  const char* what;
  UINT type;
  std::function<void(CReqJXGUI&)> act;
  int expected;
  std::vector<int> buttons;
  bool closeEnabled;
  int focus;
};

TEST_F(SkinnedRequester, MessageBoxAnswersByTypeAndAction) {
  auto press = [](int n) { return [n](CReqJXGUI& b) { QueuePress(b, kButtons[n - 1]); }; };
  auto command = [](int id) { return [id](CReqJXGUI& b) { QueueCommand(b, id); }; };
  auto close = [](CReqJXGUI& b) { QueuePress(b, JxReqId::kClose); };
  auto wmClose = [](CReqJXGUI& b) { PostMessage(b.GetSafeHwnd(), WM_CLOSE, 0, 0); };
  // Escape, Enter, the close button and WM_CLOSE do nothing for Yes/No; then "No".
  auto noEscapeThenNo = [](CReqJXGUI& b) {
    QueueCommand(b, IDCANCEL);
    QueueCommand(b, IDOK);
    QueuePress(b, JxReqId::kClose);
    PostMessage(b.GetSafeHwnd(), WM_CLOSE, 0, 0);
    QueuePress(b, kButtons[1]);
  };
  const std::vector<BoxCase> cases = {
      {"OK", MB_OK, press(1), IDOK, {1}, true, 1},
      {"OK closed", MB_OK, close, IDOK, {1}, true, 1},
      {"OK/Cancel first", MB_OKCANCEL, press(1), IDOK, {1, 2}, true, 1},
      {"OK/Cancel escape", MB_OKCANCEL, command(IDCANCEL), IDCANCEL, {1, 2}, true, 1},
      {"OK/Cancel close button", MB_OKCANCEL, close, IDCANCEL, {1, 2}, true, 1},
      {"OK/Cancel WM_CLOSE", MB_OKCANCEL, wmClose, IDCANCEL, {1, 2}, true, 1},
      {"Abort/Retry/Ignore retry", MB_ABORTRETRYIGNORE, press(2), IDRETRY, {1, 2, 3}, false, 1},
      {"Abort/Retry/Ignore ignore", MB_ABORTRETRYIGNORE, press(3), IDIGNORE, {1, 2, 3}, false, 1},
      {"Abort/Retry/Ignore abort", MB_ABORTRETRYIGNORE, press(1), IDABORT, {1, 2, 3}, false, 1},
      {"Yes/No/Cancel no, default 2", MB_YESNOCANCEL | MB_DEFBUTTON2, press(2), IDNO, {1, 2, 3}, true, 2},
      {"Yes/No/Cancel escape", MB_YESNOCANCEL, command(IDCANCEL), IDCANCEL, {1, 2, 3}, true, 1},
      {"Yes/No/Cancel default 3", MB_YESNOCANCEL | MB_DEFBUTTON3, press(1), IDYES, {1, 2, 3}, true, 3},
      {"Yes/No no escape", MB_YESNO, noEscapeThenNo, IDNO, {1, 2}, false, 1},
      {"Yes/No yes, default 4 goes to 1", MB_YESNO | 0x300, press(1), IDYES, {1, 2}, false, 1},
      {"type 6 is OK", 6, press(1), IDOK, {1}, true, 1},
      {"Retry/Cancel", MB_RETRYCANCEL, press(1), IDRETRY, {1, 2}, true, 1},
  };
  for (const BoxCase& c : cases) {
    seen.clear();
    act = c.act;
    EXPECT_EQ(ShowSkinnedMessageBox("Something happened.", c.type), c.expected) << c.what;
    ASSERT_EQ(seen.size(), 1u) << c.what;
    EXPECT_EQ(seen[0].shownButtons, c.buttons) << c.what;
    EXPECT_EQ(seen[0].closeEnabled, c.closeEnabled) << c.what;
    EXPECT_EQ(seen[0].focusButton, c.focus) << c.what;
    EXPECT_FALSE(seen[0].checkShown) << c.what;
    EXPECT_EQ(seen[0].message, "Something happened.") << c.what;
    EXPECT_EQ(seen[0].caption, "KORVA Reelcraft") << c.what;
  }
  EXPECT_EQ(seen.back().buttonTexts, (std::vector<std::string>{"&Repeat", "&Cancel"}));
}

// Clicks on the skinned check box and button, as a person gives them.
TEST_F(SkinnedRequester, ClickedSkinnedButtonsAnswer) {
  act = [](CReqJXGUI& b) {
    for (int id : {JxReqId::kCheck, kButtons[1]}) {
      HWND item = GetDlgItem(b.GetSafeHwnd(), id);
      RECT r{};
      GetClientRect(item, &r);
      const LPARAM at = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
      PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, at);
      PostMessage(item, WM_LBUTTONUP, 0, at);
    }
  };
  const DWORD result = RunSkinnedRequester({"text", "check", "one", "two"}, 0xAE, 0);
  EXPECT_EQ(result & (JxReqOut::kCauses | JxReqOut::kChecked), JxReqOut::kButton2 | JxReqOut::kChecked);
}

// A key typed at the box's window on screen (Qt's offscreen platform); the
// box's own loop takes it after the hook returns.
void TypeAt(CReqJXGUI& box, int key, const char* text = "") {
  QWindow* qw = JxPresenterWindow(box.GetSafeHwnd());
  ASSERT_NE(qw, nullptr);
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text));
  QGuiApplication::sendEvent(qw, &down);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString::fromLatin1(text));
  QGuiApplication::sendEvent(qw, &up);
}

// Serves the box's loop now, as it would between two keys.
void ServeBox(CReqJXGUI& box) {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.hwnd != box.GetSafeHwnd()) {
      CWnd* item = CWnd::FromHandlePermanent(msg.hwnd);
      if (item && item->PreTranslateMessage(&msg)) continue;
    }
    if (box.PreTranslateMessage(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

TEST_F(SkinnedRequester, KeysAnswerTheSkinnedBox) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  JxUsePresenter(JxPresenterKind::Qt);
  struct Case {
    const char* what;
    UINT type;
    std::vector<std::pair<int, const char*>> keys;
    int expected;
  };
  const Case cases[] = {
      {"Enter takes the focused button", MB_YESNOCANCEL, {{Qt::Key_Return, ""}}, IDYES},
      {"Enter takes the default button", MB_YESNOCANCEL | MB_DEFBUTTON2, {{Qt::Key_Return, ""}}, IDNO},
      {"Escape cancels", MB_YESNOCANCEL, {{Qt::Key_Escape, ""}}, IDCANCEL},
      {"Escape cancels OK/Cancel", MB_OKCANCEL, {{Qt::Key_Escape, ""}}, IDCANCEL},
      {"Escape on OK", MB_OK, {{Qt::Key_Escape, ""}}, IDOK},
      {"Space presses the focused button", MB_OKCANCEL | MB_DEFBUTTON2, {{Qt::Key_Space, " "}}, IDCANCEL},
      // Yes or No must be pressed: Enter and Escape do nothing.
      {"Yes/No", MB_YESNO, {{Qt::Key_Return, ""}, {Qt::Key_Escape, ""}, {Qt::Key_Space, " "}}, IDYES},
  };
  for (const Case& c : cases) {
    int pressed = 0;
    act = [&](CReqJXGUI& box) {
      for (auto& [key, text] : c.keys) {
        TypeAt(box, key, text);
        ServeBox(box);
        if (!IsWindowVisible(box.GetSafeHwnd())) break;
        ++pressed;
      }
    };
    EXPECT_EQ(ShowSkinnedMessageBox("Keys?", c.type), c.expected) << c.what;
    EXPECT_EQ(pressed, static_cast<int>(c.keys.size()) - 1) << c.what;  // only the last key ended it
  }
  // Tab moves the focus from button to button; Space then presses the new one.
  bool tabbedToNo = false;
  act = [&](CReqJXGUI& box) {
    TypeAt(box, Qt::Key_Tab, "\t");
    ServeBox(box);
    tabbedToNo = GetFocus() == GetDlgItem(box.GetSafeHwnd(), JxReqId::kButton2);
    TypeAt(box, Qt::Key_Space, " ");
  };
  EXPECT_EQ(ShowSkinnedMessageBox("Tab?", MB_YESNOCANCEL), IDNO);
  EXPECT_TRUE(tabbedToNo);
  act = nullptr;
  JxUsePresenter(JxPresenterKind::Null);
}

// Alt with a button's underlined letter presses it, as in any dialog.
TEST_F(SkinnedRequester, AltWithALetterPressesItsButton) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  JxUsePresenter(JxPresenterKind::Qt);
  auto altType = [](CReqJXGUI& box, int key, const char* letter) {
    QWindow* qw = JxPresenterWindow(box.GetSafeHwnd());
    ASSERT_NE(qw, nullptr);
    QKeyEvent altDown(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QGuiApplication::sendEvent(qw, &altDown);
    QKeyEvent down(QEvent::KeyPress, key, Qt::AltModifier, QString::fromLatin1(letter));
    QGuiApplication::sendEvent(qw, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::AltModifier, QString::fromLatin1(letter));
    QGuiApplication::sendEvent(qw, &up);
    QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QGuiApplication::sendEvent(qw, &altUp);
  };
  struct Case {
    UINT type;
    int key;
    const char* letter;
    int expected;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {MB_YESNOCANCEL, Qt::Key_N, "n", IDNO, {"&Yes", "&No", "&Cancel"}},
      {MB_YESNOCANCEL, Qt::Key_C, "c", IDCANCEL, {"&Yes", "&No", "&Cancel"}},
      {MB_YESNO, Qt::Key_Y, "y", IDYES, {"&Yes", "&No"}},
      {MB_YESNO | MB_DEFBUTTON2, Qt::Key_Y, "y", IDYES, {"&Yes", "&No"}},
      {MB_ABORTRETRYIGNORE, Qt::Key_I, "i", IDIGNORE, {"&Abort", "&Repeat", "&Ignore"}},
      {MB_ABORTRETRYIGNORE, Qt::Key_R, "r", IDRETRY, {"&Abort", "&Repeat", "&Ignore"}},
      {MB_OKCANCEL, Qt::Key_O, "o", IDOK, {"&OK", "&Cancel"}},
      {MB_RETRYCANCEL, Qt::Key_C, "c", IDCANCEL, {"&Repeat", "&Cancel"}},
  };
  for (const Case& c : cases) {
    seen.clear();
    act = [&](CReqJXGUI& box) {
      altType(box, c.key, c.letter);
      ServeBox(box);
    };
    EXPECT_EQ(ShowSkinnedMessageBox("Letters?", c.type), c.expected) << c.letter;
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].buttonTexts, c.texts) << c.letter;
  }
  // A letter no button has leaves the box open; the next one answers.
  act = [&](CReqJXGUI& box) {
    altType(box, Qt::Key_Q, "q");
    ServeBox(box);
    EXPECT_TRUE(IsWindowVisible(box.GetSafeHwnd()));
    altType(box, Qt::Key_N, "n");
  };
  EXPECT_EQ(ShowSkinnedMessageBox("Letters?", MB_YESNO), IDNO);
  act = nullptr;
  JxUsePresenter(JxPresenterKind::Null);
}

TEST_F(SkinnedRequester, IconIdsByType) {
  struct IconCase {
    UINT type;
    int icon;
  };
  const IconCase cases[] = {{MB_ICONHAND, 32513},        {MB_ICONQUESTION, 32514}, {MB_ICONEXCLAMATION, 32515},
                            {MB_ICONASTERISK, 32516},    {MB_OK, 32515},           {0x70, 32515}};
  for (const IconCase& c : cases) {
    int icon = -1;
    act = [&](CReqJXGUI& b) {
      icon = b.GetIconId();
      QueuePress(b, kButtons[0]);
    };
    ShowSkinnedMessageBox("x", c.type);
    EXPECT_EQ(icon, c.icon) << c.type;
  }
}

TEST_F(SkinnedRequester, BoxLaysItselfOutAndDrawsItsIcon) {
  RECT client{}, message{}, check{}, separator{}, icon{}, frame{}, bar{};
  std::vector<RECT> buttons(4);
  QImage pixels;
  act = [&](CReqJXGUI& b) {
    HWND d = b.GetSafeHwnd();
    GetClientRect(d, &client);
    auto rectOf = [&](int id, RECT& r) {
      GetWindowRect(GetDlgItem(d, id), &r);
      MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&r), 2);
    };
    rectOf(JxReqId::kMessage, message);
    rectOf(JxReqId::kCheck, check);
    rectOf(JxReqId::kSeparator, separator);
    rectOf(JxReqId::kIconPlace, icon);
    rectOf(JxReqId::kFrame, frame);
    rectOf(JxReqId::kButtonBar, bar);
    for (int i = 0; i < 4; ++i) rectOf(kButtons[i], buttons[static_cast<size_t>(i)]);
    pixels = JxReadWindowPixels(d, true);
    QueuePress(b, kButtons[0]);
  };
  const DWORD result = RunSkinnedRequester({"question", "check", "one", "two"}, 0xAE, 32515);
  EXPECT_TRUE(result & JxReqOut::kButton1);
  EXPECT_TRUE(result & JxReqOut::kSkinLoaded);
  const int W = client.right, H = client.bottom;
  // Frame fills the client area; the buttons stand at the right, 3 apart,
  // the last one as far from the edge as the icon from the left.
  EXPECT_EQ(frame.right, W);
  EXPECT_EQ(frame.bottom, H);
  EXPECT_EQ(buttons[1].right, W - 10);
  EXPECT_EQ(buttons[0].right, buttons[1].left - 3);
  // Icon, then text beside it, then the check box under the text.
  EXPECT_EQ(icon.left, 10);
  EXPECT_EQ(icon.top, separator.bottom + 10);
  EXPECT_EQ(icon.right - icon.left, 32);
  EXPECT_EQ(message.left, 10 + 32 + 12);
  EXPECT_EQ(message.top, icon.top);
  EXPECT_EQ(check.left, message.left);
  EXPECT_EQ(check.top, message.bottom + 12);
  // Width from the text line, height from text, check box and button bar.
  EXPECT_EQ(W, 2 * 10 + 32 + 12 + (message.right - message.left));
  EXPECT_EQ(bar.bottom, H - 1);
  EXPECT_EQ(bar.left, 1);
  EXPECT_EQ(bar.right, W - 1);
  EXPECT_EQ(H, std::max(icon.top + 32 + 12, check.bottom + 12) + (bar.bottom - bar.top));
  // The exclamation icon is drawn at the icon place: yellow inside its triangle.
  ASSERT_FALSE(pixels.isNull());
  const QRgb inside = pixels.pixel(icon.left + 8, icon.top + 26);
  const QRgb corner = pixels.pixel(icon.left + 1, icon.top + 1);
  EXPECT_NE(corner, inside);
  EXPECT_EQ(qRed(inside), 255);
  EXPECT_EQ(qGreen(inside), 255);
  EXPECT_EQ(qBlue(inside), 0);
  // The text stands on the dialog's own dark ground in the skin's light text
  // colour, not on a light system static.
  int ground = 0, ink = 0;
  for (int y = message.top; y < message.bottom; ++y)
    for (int x = message.left; x < message.right; ++x) {
      const QRgb p = pixels.pixel(x, y);
      if (p == qRgb(40, 44, 54)) ++ground;
      if (qRed(p) > 150 && qGreen(p) > 150 && qBlue(p) > 150) ++ink;
    }
  const int area = (message.right - message.left) * (message.bottom - message.top);
  EXPECT_GT(ground, area / 2);
  EXPECT_GT(ink, 10);
}

// Real message boxes as the program shows them: the last button ends as far
// from the box's right edge as the icon stands from its left and as the text
// ends from the right (a row wider than the text would keep that margin on
// its left too).
TEST_F(SkinnedRequester, TheButtonsKeepTheMarginsOfTheText) {
  struct Case {
    const char* what;
    const char* text;
    UINT type;
    int lastButton;  // 1..3
  };
  const Case cases[] = {
      {"a notice", "At the moment, the database only contains a few entries. Please start the scan program.",
       MB_OK | MB_ICONEXCLAMATION, 1},
      {"a question", "The movie has changes that are not saved yet. Save them before the program ends?",
       MB_YESNOCANCEL | MB_ICONQUESTION, 3},
      {"a stop with three buttons", "The file cannot be read.", MB_ABORTRETRYIGNORE | MB_ICONHAND, 3},
  };
  for (const Case& c : cases) {
    RECT client{}, icon{}, message{}, first{}, last{};
    act = [&](CReqJXGUI& b) {
      HWND d = b.GetSafeHwnd();
      GetClientRect(d, &client);
      auto place = [&](int id, RECT& r) {
        GetWindowRect(GetDlgItem(d, id), &r);
        MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&r), 2);
      };
      place(JxReqId::kIconPlace, icon);
      place(JxReqId::kMessage, message);
      place(kButtons[0], first);
      place(kButtons[c.lastButton - 1], last);
      QueuePress(b, kButtons[c.lastButton - 1]);
    };
    ShowSkinnedMessageBox(c.text, c.type);
    ASSERT_EQ(opened, 1) << c.what;
    opened = 0;
    const int W = client.right;
    EXPECT_EQ(icon.left, 10) << c.what;
    EXPECT_EQ(W - last.right, icon.left) << c.what << ": the last button's right margin";
    // Whichever of the text and the row decides the width has the margin on
    // both sides; the other stands inside it.
    EXPECT_GE(W - message.right, icon.left) << c.what;
    EXPECT_GE(first.left, icon.left) << c.what;
    EXPECT_EQ(std::min(W - message.right, first.left), icon.left) << c.what;
  }
}

// The light pixels of the skin's text colour on its dark ground.
int LightInk(const QImage& image, const RECT& area) {
  int ink = 0;
  for (int y = std::max<int>(area.top, 0); y < std::min<int>(area.bottom, image.height()); ++y)
    for (int x = std::max<int>(area.left, 0); x < std::min<int>(area.right, image.width()); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qRed(p) > 150 && qGreen(p) > 150 && qBlue(p) > 150) ++ink;
    }
  return ink;
}

// The ink of a text's lines drawn one by one, unbroken and unclipped, in a font.
int InkOfLines(const std::string& text, HFONT font) {
  int ink = 0;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start);
    QImage image(4000, 40, QImage::Format_RGB32);
    image.fill(QColor(40, 44, 54));
    HDC dc = GdiCreateSurfaceDC(&image, POINT{0, 0}, nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(224, 228, 236));
    RECT r{0, 0, 4000, 40};
    DrawText(dc, line.c_str(), static_cast<int>(line.size()), &r, DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    GdiDeleteSurfaceDC(dc);
    ink += LightInk(image, RECT{0, 0, 4000, 40});
    start = end + 1;
  }
  return ink;
}

// A question naming a long path: the path, a word wider than a line of the
// box, breaks between characters at the text's width instead of being cut at
// the margin, and the box grows until every line shows above the buttons:
// all of the text's ink is drawn.
TEST_F(SkinnedRequester, ALongPathBreaksInsideTheMarginsAndNothingIsLost) {
  InstallSkinnedRequesters();
  const std::string path = "/work/rehearse/build/desktop-media/a-longer-folder/hd1080.mp4";
  const std::string question = "Adjust the movie to the resolution of the video?";
  const std::string cases[] = {
      "The video \"" + path + "\" has the resolution 1920x1080 (16:9), the movie has 720x576 (4:3).\n" + question,
      "The videos \"" + path + path + path + "\" and \"" + path + path + "\" have the resolution 1920x1080 (16:9), "
      "the movie has 720x576 (4:3).\n" + question,
  };
  for (const std::string& text : cases) {
    QImage pixels;
    RECT message{}, bar{};
    int whole = 0;
    act = [&](CReqJXGUI& b) {
      HWND d = b.GetSafeHwnd();
      auto place = [&](int id, RECT& r) {
        GetWindowRect(GetDlgItem(d, id), &r);
        MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&r), 2);
      };
      place(JxReqId::kMessage, message);
      place(JxReqId::kButtonBar, bar);
      HWND shown = GetDlgItem(d, JxReqId::kMessage);
      whole = InkOfLines(text, reinterpret_cast<HFONT>(SendMessage(shown, WM_GETFONT, 0, 0)));
      pixels = jxtest::RepaintedWindow(d);
      QueuePress(b, kButtons[1]);
    };
    opened = 0;
    EXPECT_EQ(AskTwoChoices(text.c_str(), 1638, 1940), 2);
    ASSERT_EQ(opened, 1);
    ASSERT_FALSE(pixels.isNull());
    ASSERT_GT(whole, 0);
    EXPECT_LE(message.bottom, bar.top) << text;
    // The message draws only inside its place; there it shows the whole text.
    const int shown = LightInk(pixels, message);
    EXPECT_GE(shown, whole * 99 / 100) << text << ": part of the text is cut off";
    EXPECT_LE(shown, whole * 101 / 100) << text;
  }
}

// The message box's buttons are placed by its template taller than the skin's
// button picture: each face is made to its whole place, its frame's light
// line on the top row and its shadow line on the bottom row, with no bare
// black rows anywhere.
TEST_F(SkinnedRequester, TheButtonsFaceFillsItsPlaceWithItsWholeFrame) {
  QImage pixels;
  std::vector<int> bare, edged;
  std::vector<RECT> places, faces;
  act = [&](CReqJXGUI& b) {
    HWND d = b.GetSafeHwnd();
    pixels = jxtest::RepaintedWindow(d);
    bare = jxtest::ExpectNoBareBlackRowInTheSkinnedControls(d, pixels);
    edged = jxtest::ExpectEachSkinnedPushButtonShowsItsLowerEdge(d, pixels);
    for (int id : {kButtons[0], kButtons[1]}) {
      HWND button = GetDlgItem(d, id);
      RECT place{};
      GetClientRect(button, &place);
      auto* skinned = dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(button));
      faces.push_back(skinned ? skinned->GetFaceRect(place) : RECT{});
      GetWindowRect(button, &place);
      MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&place), 2);
      places.push_back(place);
    }
    QueuePress(b, kButtons[0]);
  };
  const DWORD result = RunSkinnedRequester({"question", "check", "one", "two"}, 0xAE, 32515);
  EXPECT_TRUE(result & JxReqOut::kSkinLoaded);
  ASSERT_FALSE(pixels.isNull());
  for (int id : {kButtons[0], kButtons[1]}) {
    EXPECT_NE(std::find(bare.begin(), bare.end(), id), bare.end()) << id;
    EXPECT_NE(std::find(edged.begin(), edged.end(), id), edged.end()) << id;
  }
  ASSERT_EQ(2u, places.size());
  const QRgb light = qRgb(104, 112, 128), dark = qRgb(24, 28, 36);
  for (size_t i = 0; i < places.size(); ++i) {
    const RECT& p = places[i];
    // The template's place is taller than the picture: the case this guards.
    EXPECT_GT(p.bottom - p.top, 22) << i;
    EXPECT_EQ(p.bottom - p.top, faces[i].bottom - faces[i].top) << i;
    const int x = (p.left + p.right) / 2;
    EXPECT_EQ(pixels.pixel(x, p.top), light) << i << ": the top row";
    EXPECT_EQ(pixels.pixel(x, p.bottom - 1), dark) << i << ": the bottom row";
    EXPECT_EQ(pixels.pixel(p.left, (p.top + p.bottom) / 2), light) << i << ": the left column";
  }
}

// The title in the skin's caption font stands in the middle of the caption
// band the box's frames leave, with room for its tails: the letters at the
// font's own 13 rows (capitals 11, tails 2), two rows free above and below.
TEST_F(SkinnedRequester, TheTitleStandsWholeInTheMiddleOfTheCaptionBand) {
  QImage pixels;
  act = [&](CReqJXGUI& b) {
    pixels = jxtest::RepaintedWindow(b.GetSafeHwnd());
    QueuePress(b, kButtons[0]);
  };
  RunSkinnedRequester({"question", "check", "one", "two", "Happy days gone by"}, 0x40AE, 32515);
  ASSERT_FALSE(pixels.isNull());
  auto near = [](QRgb p, int r, int g, int b) {
    return std::abs(qRed(p) - r) + std::abs(qGreen(p) - g) + std::abs(qBlue(p) - b) <= 12;
  };
  // The band's rows, seen right of the title; the title's ink left of that.
  const int beside = 260;
  ASSERT_GT(pixels.width(), beside);
  int bandTop = -1, bandBottom = -1;
  for (int y = 0; y < 30; ++y)
    if (near(pixels.pixel(beside, y), 28, 32, 42)) {
      if (bandTop < 0) bandTop = y;
      bandBottom = y;
    }
  int inkTop = -1, inkBottom = -1, capitalBottom = -1;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < beside; ++x) {
      if (!near(pixels.pixel(x, y), 224, 228, 236)) continue;
      if (inkTop < 0) inkTop = y;
      inkBottom = y;
      if (x < 20) capitalBottom = y;  // the "H"
    }
  ASSERT_GE(bandTop, 0);
  ASSERT_GE(inkTop, 0) << "no title drawn";
  EXPECT_EQ(17, bandBottom - bandTop + 1) << "the band inside the frames' lines";
  EXPECT_EQ(11, capitalBottom - inkTop + 1) << "capitals at the font's own height";
  EXPECT_EQ(13, inkBottom - inkTop + 1) << "the tails below the baseline";
  EXPECT_EQ(2, inkTop - bandTop);
  EXPECT_EQ(2, bandBottom - inkBottom);
}

std::string ExpectedKey(const std::string& first, const char* text, const std::string& prefix) {
  BYTE digest[kDigestSize] = {};
  MD5OfString((std::string("KORVA") + text).c_str(), digest);
  char hex[33] = {};
  FormatDigestHex(digest, hex, 32);
  (void)first;
  return prefix + "*" + std::string(hex, 8);
}

TEST_F(SkinnedRequester, RememberedNoAnswersLikeAFreshNo) {
  const char* question = "Delete the unused media?";
  act = [](CReqJXGUI& b) {
    QueueTick(b);
    QueuePress(b, kButtons[1]);
  };
  EXPECT_EQ(AskOnceSkinned(question, "Yes", "No", JxAskOnce::kRemember, 188), 2);
  ASSERT_EQ(opened, 1);
  EXPECT_TRUE(seen[0].checkShown);
  EXPECT_EQ(seen[0].buttonTexts, (std::vector<std::string>{"Yes", "No"}));
  // Stored under the id, an asterisk and eight digest digits.
  const std::string key = ExpectedKey("KORVA", question, "0x00bc");
  EXPECT_EQ(ReadAppIniInt("Hidden Dialogs", key.c_str(), 0), 2);
  // Asked again: the stored answer comes back without a box, the same value
  // a fresh "No" gives, with and without the as-stored option.
  EXPECT_EQ(AskOnceSkinned(question, "Yes", "No", JxAskOnce::kRemember, 188), 2);
  EXPECT_EQ(AskOnceSkinned(question, "Yes", "No", JxAskOnce::kRemember | JxAskOnce::kStoredAsIs, 188), 2);
  EXPECT_EQ(opened, 1);
  // A name key is stored under the name.
  act = [](CReqJXGUI& b) {
    QueueTick(b);
    QueuePress(b, kButtons[0]);
  };
  EXPECT_EQ(AskOnceSkinned(question, "Yes", "No", JxAskOnce::kRemember, "ConfirmDelete"), 1);
  EXPECT_EQ(ReadAppIniInt("Hidden Dialogs", ExpectedKey("KORVA", question, "ConfirmDelete").c_str(), 0), 1);
  EXPECT_EQ(AskOnceSkinned(question, "Yes", "No", JxAskOnce::kRemember, "ConfirmDelete"), 1);
  EXPECT_EQ(opened, 2);
}

TEST_F(SkinnedRequester, UntickedOrUnrememberedQuestionsAreAskedAgain) {
  const char* question = "Overwrite?";
  act = [](CReqJXGUI& b) { QueuePress(b, kButtons[0]); };
  EXPECT_EQ(AskOnceSkinned(question, "Yes", "No", JxAskOnce::kRemember, 7), 1);
  EXPECT_EQ(AskOnceSkinned(question, "Yes", "No", JxAskOnce::kRemember, 7), 1);
  EXPECT_EQ(opened, 2);
  // Without the option there is no check box and nothing is stored.
  act = [](CReqJXGUI& b) { QueuePress(b, kButtons[1]); };
  EXPECT_EQ(AskOnceSkinned(question, "Yes", "No", 0, 7), 2);
  EXPECT_FALSE(seen.back().checkShown);
  // A stored 0 is no answer; answerWithoutAsking gives 1 without a box.
  WritePrivateProfileString("Hidden Dialogs", ExpectedKey("KORVA", question, "0x0007").c_str(), "0",
                            kAppSettingsIni);
  EXPECT_EQ(AskOnceSkinned(question, "Yes", "No", JxAskOnce::kRemember, 7, true), 1);
  EXPECT_EQ(opened, 3);
}

TEST_F(SkinnedRequester, CoreQuestionsGoThroughTheCaptionedQuestion) {
  InstallSkinnedRequesters();
  act = [](CReqJXGUI& b) {
    QueueTick(b);
    QueuePress(b, kButtons[0]);
  };
  EXPECT_TRUE(AskUserChoice("Export", "Render the movie first?", "Render", "Skip"));
  ASSERT_EQ(opened, 1);
  EXPECT_EQ(seen[0].caption, "Export");
  EXPECT_EQ(seen[0].buttonTexts, (std::vector<std::string>{"Render", "Skip"}));
  EXPECT_TRUE(seen[0].checkShown);
  // Remembered: no second box.
  EXPECT_TRUE(AskUserChoice("Export", "Render the movie first?", "Render", "Skip"));
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(GetGuiMemoryBalance(), 0);
  SetAskOnceSkinnedFunction(nullptr);
}

TEST_F(SkinnedRequester, ProgramMessageBoxesAndChoicesUseTheSkinnedBox) {
  InstallSkinnedRequesters();
  act = [](CReqJXGUI& b) { QueuePress(b, kButtons[1]); };
  EXPECT_EQ(ShowMessageTyped("Save the changes?", MB_YESNO), IDNO);
  act = [](CReqJXGUI& b) { QueuePress(b, kButtons[2]); };
  EXPECT_EQ(AskThreeChoices("Which one?", 1638, 1940, 1583, 0), 5);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].buttonTexts, (std::vector<std::string>{"Yes", "No", "Cancel"}));
  EXPECT_TRUE(seen[1].closeEnabled);
  EXPECT_EQ(seen[1].message, "Which one?");
  act = [](CReqJXGUI& b) { QueuePress(b, kButtons[0]); };
  EXPECT_EQ(AskTwoChoices("Go on?", 1638, 1940), 1);
  EXPECT_EQ(opened, 3);
}

// A choice answers Enter with its first (focused) button and Escape or the
// close box with its last, as keys and clicks reach the box on screen.
TEST_F(SkinnedRequester, ChoicesTakeEnterAndEscape) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  JxUsePresenter(JxPresenterKind::Qt);
  InstallSkinnedRequesters();
  struct Case {
    const char* what;
    int key;  // 0: the close box
    bool three;
    int expected;
  };
  const Case cases[] = {
      {"Enter, three choices", Qt::Key_Return, true, 1},
      {"Escape, three choices: the third", Qt::Key_Escape, true, 5},
      {"the close box, three choices", 0, true, 5},
      {"Enter, two choices", Qt::Key_Return, false, 1},
      {"Escape, two choices: the second", Qt::Key_Escape, false, 2},
  };
  for (const Case& c : cases) {
    act = [&](CReqJXGUI& box) {
      if (c.key) TypeAt(box, c.key);
      else QueuePress(box, JxReqId::kClose);
    };
    const int answer = c.three ? AskThreeChoices("Which one?", 1638, 1940, 1583, 0) : AskTwoChoices("Go on?", 1638, 1940);
    EXPECT_EQ(answer, c.expected) << c.what;
  }
  act = nullptr;
  JxUsePresenter(JxPresenterKind::Null);
}

TEST(SkinnedRequesterUnseen, ProgramRequestersKeepTheirFallBackWhereNobodySees) {
  InstallSkinnedRequesters();
  EXPECT_EQ(AskTwoChoices("unseen", 1638, 1940), 1);
  EXPECT_EQ(AskThreeChoices("unseen", 1638, 1940, 1583, 0), 1);
  EXPECT_EQ(ShowMessageTyped("unseen", MB_YESNO), 0);
  SetRequesterPresenter(nullptr);
  SetAskOnceSkinnedFunction(nullptr);
  SetRequesterUiThread(0);
}

TEST(SkinnedRequesterUnseen, WithoutDisplayTheFocusedButtonAnswers) {
  EXPECT_EQ(ShowSkinnedMessageBox("unseen", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(ShowSkinnedMessageBox("unseen", MB_YESNOCANCEL), IDYES);
  EXPECT_EQ(ShowSkinnedMessageBox("unseen", MB_OK), IDOK);
  EXPECT_EQ(AskOnceSkinned("unseen", "a", "b", JxAskOnce::kRemember, 9), 1);
}

// The program's main window: it shows the requesters of other threads.
LRESULT MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kRequesterFromOtherThreadMessage) return RunRequesterForOtherThread(wParam, lParam);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(SkinnedRequester, WorkerThreadRequesterIsShownByTheMainWindow) {
  WNDCLASS wc{};
  wc.lpfnWndProc = MainProc;
  wc.lpszClassName = "RequesterTestMain";
  RegisterClass(&wc);
  HWND main = CreateWindowEx(0, "RequesterTestMain", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                             nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(main, nullptr);
  CWinApp app("RequesterTest");
  CWnd mainWnd;
  mainWnd.Attach(main);
  app.m_pMainWnd = &mainWnd;
  SetRequesterUiThread(GetCurrentThreadId());
  act = [](CReqJXGUI& b) { QueuePress(b, kButtons[1]); };

  std::atomic<bool> done{false};
  DWORD workerResult = 0;
  std::thread worker([&] {
    workerResult = RunSkinnedRequester({"From the worker", "A", "B"}, 0xA6, 0);
    done = true;
    PostMessage(main, WM_NULL, 0, 0);  // wakes the main loop
  });
  while (!done) {
    MSG m;
    if (GetMessage(&m, nullptr, 0, 0) <= 0) break;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  worker.join();
  EXPECT_TRUE(workerResult & JxReqOut::kButton2);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].threadId, GetCurrentThreadId());
  EXPECT_EQ(seen[0].message, "From the worker");
  // Anything that is not a waiting requester is refused.
  int stranger = 0;
  EXPECT_EQ(RunRequesterForOtherThread(0, reinterpret_cast<LPARAM>(&stranger)), 2);
  EXPECT_EQ(RunRequesterForOtherThread(0, 0), 2);
  app.m_pMainWnd = nullptr;
  mainWnd.Detach();
}

}  // namespace skinned_requester_test
