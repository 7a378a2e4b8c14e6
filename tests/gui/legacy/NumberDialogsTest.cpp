// The number dialogs typed into as a person does: values in range are
// taken, values out of range bring string 399 and the dialog back, text that
// is no number keeps the dialog open, and cancelling gives no value.
#include "gui/legacy/requester/NumberDialogs.h"

#include "core/system/Requesters.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace number_dialogs_test {

// Types into the number dialogs through the keyboard queue and checks what the asking functions
// return. Each call runs a dialog of its own and comes back once that is closed, so the fixture's
// hook does the acting: at every opening it notes the caption and the field texts, then runs the
// next entry of steps. The keys of a step wait in the queue until the dialog's loop, or Serve
// inside the step, takes them. A second opening therefore shows that the first input was refused.
void Key(int vk) {
  JxInputKey(vk, true);
  JxInputKey(vk, false);
}

// Serves the dialog's queue as its own loop would, dialog keys included.
void Serve(CDialog& dialog) {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // The dialog gets the first look, as Enter and Escape act on it as a whole; what it takes must
    // not be dispatched a second time.
    if (dialog.PreTranslateMessage(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

// Replaces the text of the edit field with the keys typed.
void TypeInto(CDialog& dialog, int editId, const std::string& text) {
  HWND edit = GetDlgItem(dialog.GetSafeHwnd(), editId);
  SetFocus(edit);
  // Marks the whole text, so that the first key typed replaces it instead of adding to the value
  // already there.
  SendMessage(edit, EM_SETSEL, 0, -1);
  JxTypeText(text);
}

std::string TextOf(CDialog& dialog, int id) {
  char text[256] = {};
  GetDlgItemText(dialog.GetSafeHwnd(), id, text, sizeof text);
  return text;
}

// Set twoNumbers before asking, since the hook reads fields 388 and 385 with it and field 384
// without it.
class NumberDialogs : public testing::Test {
 protected:
  void SetUp() override {
    JxClearMessageBoxLog();
    SetNumberDialogOpenedHook([this](CDialog& d) {
      char caption[128] = {};
      GetWindowText(d.GetSafeHwnd(), caption, sizeof caption);
      captions.push_back(caption);
      shown.push_back(TextOf(d, twoNumbers ? 388 : 384));
      if (twoNumbers) shownSecond.push_back(TextOf(d, 385));
      // The number of openings so far picks the step, so a test that asks again with new steps has
      // to clear visits first.
      const size_t step = visits.size();
      visits.push_back(step);
      // An opening without a step is cancelled; otherwise a dialog that came back unexpectedly
      // would wait for input for ever.
      if (step < steps.size()) steps[step](d);
      else Key(VK_ESCAPE);
    });
  }
  void TearDown() override {
    // The hook holds this fixture's address and must go before the fixture does.
    SetNumberDialogOpenedHook(nullptr);
    JxDestroyThreadWindows();
  }
  std::vector<std::function<void(CDialog&)>> steps;
  std::vector<size_t> visits;
  std::vector<std::string> captions, shown, shownSecond;
  bool twoNumbers = false;
};

TEST_F(NumberDialogs, OutOfRangeInputIsToldAndAskedAgain) {
  ScriptedRequesters requesters;
  steps = {
      [](CDialog& d) {
        TypeInto(d, 384, "300");
        Key(VK_RETURN);
      },
      [](CDialog& d) {
        TypeInto(d, 384, "200");
        Key(VK_RETURN);
      },
  };
  float value = 100.25f;
  EXPECT_TRUE(AskNumberInRange(&value, 57344, 399, 0, 50, 200));
  EXPECT_EQ(value, 200.0f);  // the maximum itself is taken
  ASSERT_EQ(visits.size(), 2u);
  EXPECT_EQ(shown[0], "100.25");
  EXPECT_EQ(shown[1], "100.25");  // the wrong input is not kept
  EXPECT_EQ(captions[0], "KORVA Reelcraft");
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_EQ(requesters.Shown()[0].text, "Please enter a number between 50 and 200!");
}

TEST_F(NumberDialogs, TextThatIsNoNumberKeepsTheDialogOpen) {
  ScriptedRequesters requesters;
  steps = {[](CDialog& d) {
    for (const char* bad : {"abc", "nan", "1e99", ""}) {
      TypeInto(d, 384, bad);
      Key(VK_RETURN);
      // The dialog's own loop starts only after the step returns, so the keys are served here to
      // see the dialog still open after each Enter.
      Serve(d);
      ASSERT_TRUE(IsWindowVisible(d.GetSafeHwnd())) << bad;
    }
    TypeInto(d, 384, "-12");
    Key(VK_RETURN);
  }};
  float value = 0;
  EXPECT_TRUE(AskNumberInRange(&value, 0, 0, 0, -12, 12));
  EXPECT_EQ(value, -12.0f);
  // One message per refused text. They go to the message box log, while a value out of range is
  // told through the requesters, which stay empty here.
  EXPECT_EQ(JxMessageBoxLog().size(), 4u);
  EXPECT_EQ(JxMessageBoxLog()[0].text, "Please enter a number.");
  EXPECT_TRUE(requesters.Shown().empty());
}

TEST_F(NumberDialogs, CancelGivesNoValueAndAnyValueWithoutARange) {
  steps = {[](CDialog& d) { PostMessage(d.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0); }};
  float value = 7;
  EXPECT_FALSE(AskNumberInRange(&value, 0, 0, 0, 0, 10));
  EXPECT_EQ(value, 7.0f);
  EXPECT_FALSE(AskNumberInRange(nullptr, 0, 0, 0, 0, 10));
  visits.clear();
  steps = {[](CDialog& d) {
    TypeInto(d, 384, "5000");
    Key(VK_RETURN);
  }};
  // With a minimum of 10 and a maximum of 0 no range is checked, so 5000 passes.
  EXPECT_TRUE(AskNumberInRange(&value, 0, 0, 0, 10, 0));  // maximum below minimum
  EXPECT_EQ(value, 5000.0f);
}

// Of 120 and 400 only the second lies outside 60 to 180, yet neither is handed over. The second
// opening shows both as typed, so changing 400 to 60 is enough, and 120 is taken without being
// typed again.
TEST_F(NumberDialogs, TwoNumbersAreRejectedTogetherAndKeepWhatWasTyped) {
  ScriptedRequesters requesters;
  twoNumbers = true;
  steps = {
      [](CDialog& d) {
        TypeInto(d, 388, "120");
        TypeInto(d, 385, "400");
        Key(VK_RETURN);
      },
      [](CDialog& d) {
        TypeInto(d, 385, "60");
        Key(VK_RETURN);
      },
  };
  float first = 90, second = 100;
  EXPECT_TRUE(AskTwoNumbersInRange(&first, &second, 0, 0, 60, 180));
  EXPECT_EQ(first, 120.0f);
  EXPECT_EQ(second, 60.0f);
  ASSERT_EQ(visits.size(), 2u);
  EXPECT_EQ(shown[1], "120");  // as typed
  EXPECT_EQ(shownSecond[1], "400");
  EXPECT_EQ(captions[0], "");
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_EQ(requesters.Shown()[0].text, "Please enter a number between 60 and 180!");
  // Cancelled: the values stay.
  visits.clear();
  steps = {[](CDialog&) { Key(VK_ESCAPE); }};
  EXPECT_FALSE(AskTwoNumbersInRange(&first, &second, 0, 0, 60, 180));
  EXPECT_EQ(first, 120.0f);
}

TEST(RangeBounds, WholeBoundsWithoutDecimals) {
  EXPECT_EQ(FormatRangeBound(-12), "-12");
  EXPECT_EQ(FormatRangeBound(12), "12");
  EXPECT_EQ(FormatRangeBound(0.5f), "0.50");
  EXPECT_EQ(FormatRangeBound(1.5f), "1.50");
  EXPECT_EQ(FormatRangeBound(-2.5f), "-2.50");
}

}  // namespace number_dialogs_test
