// Owner-drawn combo boxes: the heights asked once at creation, the field and
// each dropped row drawn by the parent, and typed characters passed through
// WM_CHARTOITEM.
#include "platform/ui/Controls.h"
#include "platform/ui/UiTest.h"

#include "UiTestWindows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uitest {
namespace {

// Checks that a fixed-height owner-drawn combo box leaves its sizes and its drawing to the parent
// window. SetUp hooks a reaction onto the parent that answers the measure and draw messages and
// stores a copy of each request. The tests then drive the combo box with messages, pump the queue
// and compare the stored requests with what the control reports. The reaction writes into the
// fixture, so TearDown takes it off before the base class cleans up.
class UiComboOwnerDraw : public UiTest {
 protected:
  HWND parent = nullptr;
  // Copied before the reaction fills in itemHeight, so these entries show the request, not the
  // answer.
  std::vector<MEASUREITEMSTRUCT> measured;
  std::vector<DRAWITEMSTRUCT> drawn;

  void SetUp() override {
    UiTest::SetUp();
    parent = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 600, 500});
    Recorder::Get().React(parent, [this](HWND, UINT msg, WPARAM, LPARAM l, LRESULT* r) {
      if (msg == WM_MEASUREITEM) {
        auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
        measured.push_back(*mi);
        // An itemID of -1 asks for the field, which gets 24; rows get 18. Different heights reveal
        // a mix-up of the two.
        mi->itemHeight = mi->itemID == static_cast<UINT>(-1) ? 24 : 18;
        *r = TRUE;
        return true;
      }
      if (msg == WM_DRAWITEM) {
        drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(l));
        *r = TRUE;
        return true;
      }
      return false;
    });
  }
  void TearDown() override {
    Recorder::Get().React(parent, nullptr);
    UiTest::TearDown();
  }
};

TEST_F(UiComboOwnerDraw, TheParentMeasuresAndDrawsFieldAndRows) {
  HWND cb = CreateWindowEx(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                           10, 10, 150, 200, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(5)), nullptr, nullptr);
  ASSERT_NE(cb, nullptr);
  // Nothing has been pumped yet, so both requests must have been sent during creation itself.
  ASSERT_EQ(measured.size(), 2u);
  EXPECT_EQ(measured[0].CtlType, ODT_COMBOBOX);
  EXPECT_EQ(measured[0].itemID, static_cast<UINT>(-1));
  EXPECT_EQ(measured[1].itemID, 0u);
  EXPECT_EQ(SendMessage(cb, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 24);
  EXPECT_EQ(SendMessage(cb, CB_GETITEMHEIGHT, 0, 0), 18);
  RECT w;
  GetWindowRect(cb, &w);
  // The field's 24 plus 6 pixels around it.
  EXPECT_EQ(w.bottom - w.top, 30);
  for (const char* t : {"one", "two", "three"}) SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  SendMessage(cb, CB_SETITEMDATA, 1, 0x77);
  SendMessage(cb, CB_SETCURSEL, 1, 0);
  // Drops requests made before the selection, so that back() reflects row 1 in the field.
  drawn.clear();
  JxPumpMessages();
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back().itemID, 1u);
  EXPECT_EQ(drawn.back().itemData, 0x77u);
  EXPECT_TRUE(drawn.back().itemState & ODS_COMBOBOXEDIT);
  // The dropped list: one request per row, the current one selected.
  drawn.clear();
  SendMessage(cb, CB_SHOWDROPDOWN, TRUE, 0);
  JxPumpMessages();
  std::vector<UINT> rows;
  for (const DRAWITEMSTRUCT& d : drawn)
    if (!(d.itemState & ODS_COMBOBOXEDIT)) {
      // The field may be redrawn as well, so only requests without the edit flag count as rows.
      rows.push_back(d.itemID);
      EXPECT_EQ(d.rcItem.bottom - d.rcItem.top, 18);
      EXPECT_EQ((d.itemState & ODS_SELECTED) != 0, d.itemID == 1u);
    }
  EXPECT_EQ(rows, (std::vector<UINT>{0, 1, 2}));
  SendMessage(cb, CB_SHOWDROPDOWN, FALSE, 0);
}

TEST_F(UiComboOwnerDraw, TypedCharactersGoThroughCharToItem) {
  HWND cb = CreateWindowEx(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                           10, 10, 150, 200, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(5)), nullptr, nullptr);
  for (const char* t : {"apple", "banana", "blue"}) SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  SetFocus(cb);
  struct Case {
    char ch;
    int sel;
  };
  // The search starts after the selection: b finds 1, b again 2, a wraps round to 0, and z matches
  // nothing and leaves 0.
  for (Case c : {Case{'b', 1}, Case{'b', 2}, Case{'a', 0}, Case{'z', 0}}) {
    JxTypeText(std::string(1, c.ch));
    EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), c.sel) << c.ch;
  }
  // The default answer names the item the character finds.
  EXPECT_EQ(SendMessage(cb, WM_CHARTOITEM, MAKEWPARAM('b', 0), 0), 1);
}

}  // namespace
}  // namespace uitest
