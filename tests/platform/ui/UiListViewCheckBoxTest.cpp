// The list view's check boxes (LVS_EX_CHECKBOXES): rows start unchecked, a
// press on the box or the space key on the focused row turns the mark and is
// heard as LVN_ITEMCHANGED of the state image, a press on the label only
// picks the row, and the box shows its mark.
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

}  // namespace
}  // namespace uitest
