// The list view's check boxes (LVS_EX_CHECKBOXES): rows start unchecked, a
// press on the box or the space key on the focused row turns the mark and is
// heard as LVN_ITEMCHANGED of the state image, a press on the label only
// picks the row, and the box shows its mark.
#include "platform/gdi/SystemColours.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/UiTest.h"

#include "UiTestWindows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uitest {
namespace {

class UiListViewCheckBox : public UiTest {
 protected:
  HWND parent = nullptr;
  HWND lv = nullptr;
  std::vector<NMLISTVIEW> changes;

  void SetUp() override {
    UiTest::SetUp();
    parent = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 500, 400});
    Recorder::Get().React(parent, [this](HWND, UINT msg, WPARAM, LPARAM l, LRESULT*) {
      if (msg != WM_NOTIFY) return false;
      auto* nm = reinterpret_cast<NMLISTVIEW*>(l);
      if (nm->hdr.code == LVN_ITEMCHANGED) changes.push_back(*nm);
      return false;
    });
    lv = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL,
                        10, 10, 200, 150, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(9)), nullptr, nullptr);
    SendMessage(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
    LVCOLUMN c{};
    c.mask = LVCF_WIDTH;
    c.cx = 180;
    SendMessage(lv, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&c));
    for (const char* name : {"Volume", "Distortion", "AUX 1"}) {
      LVITEM it{};
      it.mask = LVIF_TEXT;
      it.iItem = 99;
      it.pszText = const_cast<char*>(name);
      SendMessage(lv, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it));
    }
    JxPumpMessages();
    changes.clear();
  }
  void TearDown() override {
    Recorder::Get().React(parent, nullptr);
    UiTest::TearDown();
  }
  UINT Image(int i) const {
    return (static_cast<UINT>(SendMessage(lv, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_STATEIMAGEMASK)) >> 12);
  }
  RECT Row(int i) const {
    RECT r{};
    r.left = LVIR_BOUNDS;
    SendMessage(lv, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  POINT Box(int i) const {
    RECT r = Row(i);
    const int h = r.bottom - r.top;
    return POINT{r.left + h / 2, (r.top + r.bottom) / 2};
  }
  POINT Label(int i) const {
    RECT r = Row(i);
    return POINT{r.left + 80, (r.top + r.bottom) / 2};
  }
};

TEST_F(UiListViewCheckBox, APressOnTheBoxTurnsTheMarkWithoutPickingTheRow) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Image(i), 1u) << i;
  JxClickClient(lv, Box(1));
  JxPumpMessages();
  EXPECT_EQ(Image(1), 2u);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].iItem, 1);
  EXPECT_EQ(changes[0].uChanged, static_cast<UINT>(LVIF_STATE));
  EXPECT_EQ(changes[0].uOldState & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(1));
  EXPECT_EQ(changes[0].uNewState & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(2));
  EXPECT_EQ(SendMessage(lv, LVM_GETSELECTEDCOUNT, 0, 0), 0);
  // The hit test names the box.
  LVHITTESTINFO hit{};
  hit.pt = Box(1);
  EXPECT_EQ(SendMessage(lv, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
  EXPECT_EQ(hit.flags, LVHT_ONITEMSTATEICON);
  hit.pt = Label(1);
  SendMessage(lv, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  EXPECT_EQ(hit.flags, LVHT_ONITEMLABEL);
  // A second press takes the mark off again.
  JxClickClient(lv, Box(1));
  JxPumpMessages();
  EXPECT_EQ(Image(1), 1u);
}

TEST_F(UiListViewCheckBox, ALabelPressPicksAndTheSpaceKeyTurnsTheFocusedRow) {
  JxClickClient(lv, Label(2));
  JxPumpMessages();
  EXPECT_EQ(Image(2), 1u);
  EXPECT_EQ(SendMessage(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
  changes.clear();
  JxPressKey(VK_SPACE);
  JxPumpMessages();
  EXPECT_EQ(Image(2), 2u);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].uNewState & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(2));
  JxPressKey(VK_SPACE);
  JxPumpMessages();
  EXPECT_EQ(Image(2), 1u);
}

TEST_F(UiListViewCheckBox, TheBoxShowsItsMark) {
  auto darkIn = [&](int i) {
    const QImage img = JxReadWindowPixels(lv, true);
    const POINT c = Box(i);
    const QRgb p = img.pixel(c.x, c.y);
    return qGray(p) < 100;
  };
  EXPECT_FALSE(darkIn(0));
  LVITEM s{};
  s.state = INDEXTOSTATEIMAGEMASK(2);
  s.stateMask = LVIS_STATEIMAGEMASK;
  SendMessage(lv, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&s));
  InvalidateRect(lv, nullptr, TRUE);
  JxPumpMessages();
  EXPECT_TRUE(darkIn(0));
  EXPECT_FALSE(darkIn(1));
}

// Under a dark scheme (the program's own), a row's check box is the same
// picture as a check box in the same dialog: sunken, in the scheme's window
// colour, with a tick in its text colour; not a box framed in the text colour.
TEST_F(UiListViewCheckBox, ARowsBoxIsTheDialogsCheckBoxInTheSchemesColours) {
  const SystemColourTable before = CurrentSystemColours();
  SystemColourTable dark = before;
  dark.colours[COLOR_WINDOW] = RGB(28, 32, 40);
  dark.colours[COLOR_WINDOWTEXT] = RGB(224, 228, 236);
  dark.colours[COLOR_BTNFACE] = RGB(40, 44, 54);
  dark.colours[COLOR_BTNSHADOW] = RGB(22, 24, 30);
  dark.colours[COLOR_BTNHIGHLIGHT] = RGB(104, 112, 128);
  dark.colours[COLOR_3DDKSHADOW] = RGB(10, 12, 16);
  dark.colours[COLOR_3DLIGHT] = RGB(78, 84, 98);
  SetSystemColours(dark);
  const RECT row = Row(0);
  const int rh = row.bottom - row.top;
  HWND check = CreateWindowEx(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 250, 10, 100, rh, parent,
                              nullptr, nullptr, nullptr);
  ASSERT_NE(check, nullptr);
  for (const bool checked : {false, true}) {
    SendMessage(check, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    LVITEM s{};
    s.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    s.stateMask = LVIS_STATEIMAGEMASK;
    SendMessage(lv, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&s));
    InvalidateRect(lv, nullptr, TRUE);
    InvalidateRect(check, nullptr, TRUE);
    JxPumpMessages();
    const QImage list = JxReadWindowPixels(lv, true), button = JxReadWindowPixels(check, true);
    // The list's box stands in the middle of the room 2 pixels into the row;
    // the button's in the middle of its height.
    const int room = rh - 4;
    const int lx = row.left + 2 + (room - 13) / 2, ly = row.top + 2 + (room - 13) / 2, by = (rh - 13) / 2;
    int differ = 0, textInk = 0, textFrame = 0;
    for (int y = 0; y < 13; ++y)
      for (int x = 0; x < 13; ++x) {
        const QRgb a = list.pixel(lx + x, ly + y), b = button.pixel(x, by + y);
        if ((a & 0xFFFFFF) != (b & 0xFFFFFF)) ++differ;
        const bool text = qRed(a) == 224 && qGreen(a) == 228 && qBlue(a) == 236;
        if (text) ++textInk;
        if (text && (x == 0 || y == 0 || x == 12 || y == 12)) ++textFrame;
      }
    EXPECT_EQ(differ, 0) << "checked " << checked << " row height " << rh << " row " << row.left << "," << row.top;
    EXPECT_EQ(textFrame, 0) << "a box framed in the text colour, checked " << checked;
    EXPECT_EQ(textInk > 0, checked);
    // Inside the sunken edge the box has the window colour; its top-left edge is the shadow.
    const QRgb inside = list.pixel(lx + 3, ly + 3), edge = list.pixel(lx + 6, ly);
    EXPECT_EQ(RGB(qRed(inside), qGreen(inside), qBlue(inside)), RGB(28, 32, 40)) << checked;
    EXPECT_EQ(RGB(qRed(edge), qGreen(edge), qBlue(edge)), RGB(22, 24, 30)) << checked;
  }
  DestroyWindow(check);
  SetSystemColours(before);
}

}  // namespace
}  // namespace uitest
