// The message box window, shown headless and driven with input from a timer
// that fires inside its modal loop.
#include "platform/ui/Controls.h"
#include "platform/ui/UiTest.h"
#include "UiTestWindows.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace uitest {
namespace {

// The steps run one a timer tick, each after the input of the one before.
std::vector<std::function<void(HWND box)>> g_steps;
// Index of the next step to run; it moves on before the step is called.
size_t g_step = 0;
// The box under test, caught by the first tick because MessageBox does not hand out its window. It
// keeps its value after the box closes, so a test can check that the window is gone.
HWND g_box = nullptr;

// Arms a one-shot timer whose callback runs one step and arms the next. With one step, the first
// tick runs it and arms again, and a second tick would find nothing left and end the chain. The
// callback has to be a plain function pointer and cannot capture, which is why the steps live in
// globals.
void ArmStep() {
  SetTimer(nullptr, 77, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
    // With no window, SetTimer picks its own id and ignores the 77, so the timer can only be
    // stopped by the id passed in here.
    KillTimer(nullptr, id);
    if (!g_box) g_box = GetActiveWindow();
    if (g_step < g_steps.size()) {
      g_steps[g_step++](g_box);
      ArmStep();
    }
  });
  // Under the manual clock time stands still until it is advanced; moving it by the timer's period
  // makes the tick due.
  JxAdvanceClock(10);
}

void Key(int vk) {
  JxInputKey(vk, true);
  JxInputKey(vk, false);
}

void ClickButton(HWND box, int id) {
  RECT r;
  GetWindowRect(GetDlgItem(box, id), &r);
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  // Puts a second between this press and earlier input, past the 500 ms that Windows takes as a
  // double click by default.
  JxAdvanceClock(1000);
  JxInputMouseMove(p);
  JxInputMouseButton(p, VK_LBUTTON, true);
  JxInputMouseButton(p, VK_LBUTTON, false);
}

// Makes MessageBox show real windows, which TearDown switches off again, and puts time under the
// tests' control. The step globals are reset so that no test starts with another's steps or box.
class UiMessageBox : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    JxUseManualClock(true);
    JxUseMessageBoxWindows(true);
    g_steps.clear();
    g_step = 0;
    g_box = nullptr;
  }
  void TearDown() override {
    JxUseMessageBoxWindows(false);
    UiTest::TearDown();
  }
  // Runs one box and returns its answer. The first timer is armed before the call because
  // MessageBox blocks until the box closes, so one of the steps has to close it.
  int Run(HWND owner, UINT type, std::vector<std::function<void(HWND)>> steps, const char* text = "Something happened.") {
    g_steps = std::move(steps);
    g_step = 0;
    g_box = nullptr;
    ArmStep();
    return MessageBox(owner, text, "Title", type);
  }
};

TEST_F(UiMessageBox, KeysAndClicksChooseTheAnswer) {
  struct Case {
    const char* name;
    UINT type;
    std::vector<std::function<void(HWND)>> steps;
    int answer;
  };
  // Where a step must have no effect, a later one proves the box is still open: in the Yes/No case
  // Escape is ignored, Tab moves from Yes to No, and Enter then gives IDNO.
  const std::vector<Case> cases = {
      {"Enter on OK", MB_OK, {[](HWND) { Key(VK_RETURN); }}, IDOK},
      {"Escape on an OK-only box", MB_OK, {[](HWND) { Key(VK_ESCAPE); }}, IDOK},
      {"Escape is Cancel", MB_YESNOCANCEL, {[](HWND) { Key(VK_ESCAPE); }}, IDCANCEL},
      {"the second default", MB_YESNOCANCEL | MB_DEFBUTTON2, {[](HWND) { Key(VK_RETURN); }}, IDNO},
      {"a click", MB_RETRYCANCEL, {[](HWND b) { ClickButton(b, IDRETRY); }}, IDRETRY},
      {"the letter of a button", MB_YESNOCANCEL, {[](HWND) { Key('N'); }}, IDNO},
      {"Escape without Cancel does nothing, Tab then Enter",
       MB_YESNO,
       {[](HWND) { Key(VK_ESCAPE); }, [](HWND) { Key(VK_TAB); }, [](HWND) { Key(VK_RETURN); }},
       IDNO},
      {"closing without Cancel does nothing",
       MB_ABORTRETRYIGNORE,
       {[](HWND b) { SendMessage(b, WM_CLOSE, 0, 0); }, [](HWND b) { ClickButton(b, IDIGNORE); }},
       IDIGNORE},
  };
  for (const Case& c : cases) {
    HWND owner = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    bool ownerDisabled = false;
    std::vector<std::function<void(HWND)>> steps = c.steps;
    // Goes in front of the case's own steps, since the owner can only be seen disabled while the
    // box is still open.
    steps.insert(steps.begin(), [&](HWND box) {
      ownerDisabled = !IsWindowEnabled(owner);
      EXPECT_EQ(GetWindow(box, GW_OWNER), owner);
    });
    g_box = nullptr;
    EXPECT_EQ(Run(owner, c.type, steps), c.answer) << c.name;
    EXPECT_TRUE(ownerDisabled) << c.name;
    EXPECT_TRUE(IsWindowEnabled(owner)) << c.name;
    EXPECT_FALSE(IsWindow(g_box)) << c.name;
    auto log = JxMessageBoxLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().answer, c.answer) << c.name;
    DestroyWindow(owner);
  }
}

TEST_F(UiMessageBox, ButtonsFollowTheType) {
  struct Case {
    UINT type;
    std::vector<std::string> buttons;
    int defaultId;
  };
  // MB_DEFBUTTON4 asks for a fourth button where there are two; the default is then the last one,
  // No.
  const Case cases[] = {
      {MB_OK, {"OK"}, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, {"OK", "Cancel"}, IDCANCEL},
      {MB_ABORTRETRYIGNORE, {"&Abort", "&Retry", "&Ignore"}, IDABORT},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, {"&Yes", "&No", "Cancel"}, IDCANCEL},
      {MB_YESNO | MB_DEFBUTTON4, {"&Yes", "&No"}, IDNO},
      {MB_CANCELTRYCONTINUE, {"Cancel", "&Try Again", "&Continue"}, IDCANCEL},
  };
  for (const Case& c : cases) {
    std::vector<std::string> seen;
    int focused = 0;
    int x = -1;
    bool leftToRight = true, sameRow = true;
    int row = -1;
    Run(nullptr, c.type, {[&](HWND box) {
          for (HWND h = GetWindow(box, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
            char cls[32], text[32];
            GetClassName(h, cls, sizeof cls);
            if (std::string(cls) != "Button") continue;
            GetWindowText(h, text, sizeof text);
            seen.push_back(text);
            RECT r;
            GetWindowRect(h, &r);
            // x and row start at -1, meaning no button seen yet, so the first button passes both
            // checks.
            leftToRight = leftToRight && r.left > x;
            sameRow = sameRow && (row < 0 || r.top == row);
            x = r.left;
            row = r.top;
          }
          focused = GetDlgCtrlID(GetFocus());
          // Escape ends the boxes that have Cancel or only OK. Yes/No and Abort/Retry/Ignore
          // ignore it, so for these a click on the focused button is sent, or Run would not
          // return.
          Key(VK_ESCAPE);
          // The mask drops the default-button bits: MB_YESNO | MB_DEFBUTTON4 is 0x304 and leaves
          // 0x4, which is MB_YESNO.
          if ((c.type & MB_TYPEMASK) == MB_YESNO || (c.type & MB_TYPEMASK) == MB_ABORTRETRYIGNORE)
            SendMessage(box, WM_COMMAND, MAKEWPARAM(focused, BN_CLICKED), 0);
        }});
    EXPECT_EQ(seen, c.buttons) << c.type;
    EXPECT_EQ(focused, c.defaultId) << c.type;
    EXPECT_TRUE(leftToRight);
    EXPECT_TRUE(sameRow);
  }
}

TEST_F(UiMessageBox, IconAndTextAreDrawn) {
  struct Case {
    UINT icon;
    COLORREF colour;  // a colour only that icon shows
    bool present;
  };
  const Case cases[] = {
      {MB_ICONHAND, RGB(255, 0, 0), true},
      {MB_ICONEXCLAMATION, RGB(255, 255, 0), true},
      {MB_ICONQUESTION, RGB(0, 0, 255), true},
      {0, RGB(255, 0, 0), false},
  };
  for (const Case& c : cases) {
    int colourPixels = 0;
    int ink = 0;
    int textLeft = 0;
    Run(nullptr, MB_OK | c.icon, {[&](HWND box) {
          // Pixels and positions are read inside the step, as the window no longer exists once
          // MessageBox has returned. Only the 60 leftmost columns are searched for the icon's
          // colour.
          QImage img = JxReadWindowPixels(box, true);
          for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < 60 && x < img.width(); ++x) {
              QRgb p = img.pixel(x, y);
              if (qRed(p) == GetRValue(c.colour) && qGreen(p) == GetGValue(c.colour) &&
                  qBlue(p) == GetBValue(c.colour))
                ++colourPixels;
            }
          HWND text = GetDlgItem(box, 0xFFFF);
          RECT r;
          GetWindowRect(text, &r);
          POINT p{r.left, r.top};
          // GetWindowRect gives screen coordinates; the text's left edge is wanted relative to the
          // box.
          ScreenToClient(box, &p);
          textLeft = p.x;
          QImage t = JxReadWindowPixels(text, true);
          for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x)
              if (qGray(t.pixel(x, y)) < 80) ++ink;
          Key(VK_RETURN);
        }});
    // The case without an icon looks for red and must find no more than 30 such pixels.
    EXPECT_EQ(colourPixels > 30, c.present) << c.icon;
    EXPECT_GT(ink, 20) << c.icon;
    EXPECT_EQ(textLeft > 40, c.present) << c.icon;  // the text stands beside the icon
  }
}

TEST_F(UiMessageBox, AWordWiderThanTheBoxBreaksInsideItAndTheBoxKeepsItsWidth) {
  // The box's text is at most 480 pixels wide, beside a 32-pixel icon with a
  // gap of 17 and margins of 11.
  constexpr int kWidest = 11 + 32 + 17 + 480 + 11;
  // 159 characters without a space, so there is no gap between words at which the line could
  // break.
  const std::string word = "Path:" + std::string(150, 'W') + "/end";
  int clientWidth = 0, textRight = 0, textWidth = 0, bands = 0, wordWidth = 0;
  bool inkAtRightEdge = false;
  Run(nullptr, MB_OK | MB_ICONEXCLAMATION, {[&](HWND box) {
        RECT client;
        GetClientRect(box, &client);
        clientWidth = client.right;
        HWND text = GetDlgItem(box, 0xFFFF);
        RECT r;
        GetWindowRect(text, &r);
        // Converts both corners of the rectangle in one call, treating it as an array of two
        // points.
        MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
        textRight = r.right;
        textWidth = r.right - r.left;
        HDC dc = GetDC(text);
        // A fresh device context has the system font selected, so the control's own font is needed
        // for a width that matches what is drawn. The old font goes back before the context is
        // released.
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(text, WM_GETFONT, 0, 0)));
        SIZE sz{};
        GetTextExtentPoint32(dc, word.c_str(), static_cast<int>(word.size()), &sz);
        wordWidth = sz.cx;
        SelectObject(dc, old);
        ReleaseDC(text, dc);
        // The text's lines as bands of rows holding ink.
        const QImage t = JxReadWindowPixels(text, true);
        bool inBand = false;
        for (int y = 0; y < t.height(); ++y) {
          bool ink = false;
          for (int x = 0; x < t.width() && !ink; ++x) ink = qGray(t.pixel(x, y)) < 80;
          // Counts only the change from a blank row to an inked one, so rows of blank, ink, ink,
          // blank, ink make two bands.
          if (ink && !inBand) ++bands;
          inBand = ink;
          inkAtRightEdge = inkAtRightEdge || qGray(t.pixel(t.width() - 1, y)) < 80;
        }
        Key(VK_RETURN);
      }},
      word.c_str());
  // Guards the checks below: a word that fitted in fewer lines would say little about breaking.
  ASSERT_GT(wordWidth, 2 * 480) << "the word needs three lines";
  EXPECT_LE(clientWidth, kWidest);
  EXPECT_LE(textRight, clientWidth - 11) << "the text keeps the right margin";
  // Division rounded up: a word 1000 wide in a text 480 wide needs (1000 + 479) / 480 = 3 lines.
  EXPECT_GE(bands, (wordWidth + textWidth - 1) / textWidth) << "every piece of the word shows on a line of its own";
  EXPECT_FALSE(inkAtRightEdge) << "no letter runs past the text's edge";
}

TEST_F(UiMessageBox, ScriptedAnswersShowNoWindow) {
  // The script takes precedence even though SetUp has turned the windows on. No step is armed
  // here, so a box that did open would have nothing to close it.
  JxScriptMessageBoxAnswers({IDNO});
  EXPECT_EQ(MessageBox(nullptr, "Save?", "Title", MB_YESNO), IDNO);
  // Without the window and without a script, the default button answers.
  JxUseMessageBoxWindows(false);
  EXPECT_EQ(MessageBox(nullptr, "Save?", "Title", MB_YESNO | MB_DEFBUTTON2), IDNO);
  auto log = JxMessageBoxLog();
  // Both calls are logged although neither showed a window, and the exact count also requires that
  // nothing from earlier tests is left in the log.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].text, "Save?");
  EXPECT_EQ(log[0].caption, "Title");
}

}  // namespace
}  // namespace uitest
