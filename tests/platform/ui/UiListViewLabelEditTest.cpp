// Editing a list view item's label in place (a second click on the focused
// item, or LVM_EDITLABEL) and showing the columns in another display order.
#include "platform/ui/CommCtrl.h"
#include "platform/ui/UiTest.h"

#include "UiTestWindows.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace uitest {
namespace {

// Edits list labels in place and checks how an edit begins, how it ends and where it stands when
// columns are reordered. The fixture's parent stores the text of each LVN_ENDLABELEDIT in ended
// and replies with endAnswer, which decides whether the item takes the text. Tests open an edit by
// message or by clicks, type into it, end it by key or loss of focus, and then compare the record
// with the item. Time is driven by hand, so a slow second click needs no real waiting.
class UiListViewLabelEdit : public UiTest {
 protected:
  HWND parent = nullptr;
  HWND lv = nullptr;
  std::vector<std::optional<std::string>> ended;  // texts of LVN_ENDLABELEDIT
  LRESULT endAnswer = FALSE;

  void SetUp() override {
    UiTest::SetUp();
    JxUseManualClock(true);
    parent = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 500, 400});
    Recorder::Get().React(parent, [this](HWND, UINT msg, WPARAM, LPARAM l, LRESULT* r) {
      if (msg != WM_NOTIFY || reinterpret_cast<NMHDR*>(l)->code != LVN_ENDLABELEDIT) return false;
      const auto* info = reinterpret_cast<NMLVDISPINFO*>(l);
      // The text is copied while the notification lasts. A null pointer means a cancelled edit and
      // is kept apart from an empty text.
      ended.push_back(info->item.pszText ? std::optional<std::string>(info->item.pszText) : std::nullopt);
      *r = endAnswer;
      return true;
    });
    lv = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_EDITLABELS, 0, 0, 300, 200,
                        parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(9)), nullptr, nullptr);
    for (int c = 0; c < 2; ++c) {
      LVCOLUMN col{};
      col.mask = LVCF_TEXT | LVCF_WIDTH;
      col.pszText = const_cast<char*>(c == 0 ? "Value" : "Property");
      // The widths differ so that swapped columns show in their positions.
      col.cx = c == 0 ? 150 : 85;
      SendMessage(lv, LVM_INSERTCOLUMN, c, reinterpret_cast<LPARAM>(&col));
    }
    for (int i = 0; i < 3; ++i) {
      std::string text = "v" + std::to_string(i);
      LVITEM it{};
      it.mask = LVIF_TEXT;
      it.iItem = i;
      it.pszText = text.data();
      SendMessage(lv, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it));
      std::string label = "p" + std::to_string(i);
      it.iSubItem = 1;
      it.pszText = label.data();
      SendMessage(lv, LVM_SETITEMTEXT, i, reinterpret_cast<LPARAM>(&it));
    }
    JxPumpMessages();
  }
  void TearDown() override {
    Recorder::Get().React(parent, nullptr);
    // The manual clock was switched on in SetUp and is switched off here, so it does not outlast
    // the test.
    JxUseManualClock(false);
    UiTest::TearDown();
  }
  RECT Cell(int i, int sub) {
    RECT r{};
    // The column goes in through top; left stays 0, which is LVIR_BOUNDS.
    r.top = sub;
    SendMessage(lv, LVM_GETSUBITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  POINT Middle(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  std::string ItemText(int i) {
    char buffer[64] = {};
    LVITEM it{};
    it.pszText = buffer;
    it.cchTextMax = sizeof buffer;
    SendMessage(lv, LVM_GETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
    return buffer;
  }
  HWND Editor() { return reinterpret_cast<HWND>(SendMessage(lv, LVM_GETEDITCONTROL, 0, 0)); }
};

// In the first case the parent hears "new" but answers FALSE, so the item keeps "v0"; with TRUE it
// becomes "new". Esc reports no text, and then even TRUE changes nothing.
TEST_F(UiListViewLabelEdit, EnterEndsWithTheTextEscCancelsAndTheParentDecidesWhetherTheItemTakesIt) {
  struct Case {
    int key;
    LRESULT answer;
    std::optional<std::string> told;
    std::string item;
  } cases[] = {
      {VK_RETURN, FALSE, "new", "v0"},
      {VK_RETURN, TRUE, "new", "new"},
      {VK_ESCAPE, TRUE, std::nullopt, "v0"},
  };
  for (const Case& c : cases) {
    // The second case leaves "new" in the item, so each case puts "v0" back first.
    LVITEM it{};
    it.pszText = const_cast<char*>("v0");
    SendMessage(lv, LVM_SETITEMTEXT, 0, reinterpret_cast<LPARAM>(&it));
    ended.clear();
    endAnswer = c.answer;
    ASSERT_NE(SendMessage(lv, LVM_EDITLABEL, 0, 0), 0);
    // The result is "new" and not "v0new" only if typing replaces the text the edit opened with.
    JxTypeText("new");
    JxPressKey(c.key);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], c.told);
    EXPECT_EQ(ItemText(0), c.item);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(GetFocus(), lv);
    // Enter and Esc must end the edit alone and not reach the parent as a wish to close.
    EXPECT_TRUE(IsWindow(parent));
  }
}

TEST_F(UiListViewLabelEdit, ASecondSlowClickOpensTheLabelAndLosingTheFocusEndsIt) {
  for (int click = 0; click < 2; ++click) {
    EXPECT_EQ(Editor(), nullptr) << "a first click only selects";
    JxClickClient(lv, Middle(Cell(2, 0)));
    // Passing the double-click time keeps the two clicks from counting as a double click, and also
    // lets any wait before the edit opens run out.
    JxAdvanceClock(GetDoubleClickTime() + 10);
    JxPumpMessages();
  }
  ASSERT_NE(Editor(), nullptr);
  JxTypeText("x");
  HWND other = CreateWindowEx(0, WC_EDIT, "", WS_CHILD | WS_VISIBLE, 0, 250, 100, 20, parent, nullptr, nullptr, nullptr);
  SetFocus(other);
  JxPumpMessages();
  ASSERT_EQ(ended.size(), 1u);
  // Losing the focus hands over the typed text as Enter does; it does not cancel.
  EXPECT_EQ(ended[0], std::optional<std::string>("x"));
  EXPECT_EQ(Editor(), nullptr);
}

TEST_F(UiListViewLabelEdit, TheColumnOrderMovesCellsAndIsRefusedWhenItIsNoPermutation) {
  // The index is the place on screen and the value is the column: column 1, 85 wide, comes first,
  // so column 0 starts at 85.
  int order[2] = {1, 0};
  ASSERT_TRUE(SendMessage(lv, LVM_SETCOLUMNORDERARRAY, 2, reinterpret_cast<LPARAM>(order)));
  EXPECT_EQ(Cell(0, 1).left, 0);
  EXPECT_EQ(Cell(0, 0).left, 85);
  int back[2] = {};
  ASSERT_TRUE(SendMessage(lv, LVM_GETCOLUMNORDERARRAY, 2, reinterpret_cast<LPARAM>(back)));
  EXPECT_EQ(back[0], 1);
  EXPECT_EQ(back[1], 0);
  // Column 1 appears twice and column 0 not at all. The refused call must leave the earlier order
  // standing, which the edit's position below relies on.
  int bad[2] = {1, 1};
  EXPECT_FALSE(SendMessage(lv, LVM_SETCOLUMNORDERARRAY, 2, reinterpret_cast<LPARAM>(bad)));
  // The label edit stands over column 0 where it is shown.
  ASSERT_NE(SendMessage(lv, LVM_EDITLABEL, 2, 0), 0);
  RECT box{};
  GetWindowRect(Editor(), &box);
  POINT origin{0, 0};
  ClientToScreen(lv, &origin);
  // The edit's rectangle is in screen coordinates, so the list's own origin on the screen is taken
  // off before comparing.
  EXPECT_EQ(box.left - origin.x, 85);
}

}  // namespace
}  // namespace uitest
