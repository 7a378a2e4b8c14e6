// The header control driven by its messages and by the mouse: item rectangles
// in display order, clicks and divider drags with the notifications the parent
// gets, and its order array.
#include "platform/gdi/Gdi.h"
#include "platform/ui/HeaderControl.h"
#include "platform/ui/UiTest.h"
#include "UiTestWindows.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

namespace uitest {
namespace {

// Puts a header with three columns into a parent window that records the WM_NOTIFY messages it
// gets. Tests send header messages or mouse input and then compare the item rectangles, the
// recorded notifications or the painted pixels. Mouse input is pumped after each event, so the
// header has handled one before the next arrives. The columns are 100, 60 and 80 pixels wide,
// which puts the dividers at 100, 160 and 240 in a control 300 wide.
struct HeaderHeard {
  UINT code;
  int item;
  int width;  // the notification's HDI_WIDTH value, -1 without one
};

class UiHeader : public UiTest {
 protected:
  HWND parent = nullptr;
  HWND header = nullptr;
  std::vector<HeaderHeard> heard;
  // The default 0 matches none of the header's notification codes, so nothing is refused until a
  // test sets it.
  UINT refuse = 0;  // a code the parent answers TRUE to

  void SetUp() override {
    UiTest::SetUp();
    JxUseManualClock(true);
    parent = MakeTop(WS_POPUP | WS_VISIBLE, RECT{100, 100, 500, 300});
    // Returning false leaves a message to its normal handling; returning true makes *r the answer.
    // The callback holds this fixture's pointer, so TearDown removes it before the fixture goes.
    Recorder::Get().React(parent, [this](HWND, UINT msg, WPARAM, LPARAM l, LRESULT* r) {
      if (msg != WM_NOTIFY) return false;
      const auto* nm = reinterpret_cast<const NMHEADER*>(l);
      // The item pointer may be null, and its cxy means something only when HDI_WIDTH is set in
      // the mask.
      int width = nm->pitem && (nm->pitem->mask & HDI_WIDTH) ? nm->pitem->cxy : -1;
      heard.push_back({nm->hdr.code, nm->iItem, width});
      *r = nm->hdr.code == refuse ? TRUE : FALSE;
      return true;
    });
    header = CreateWindowEx(0, WC_HEADER, "", WS_CHILD | WS_VISIBLE | HDS_BUTTONS, 10, 10, 300, 20, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(77)), nullptr, nullptr);
    ASSERT_NE(header, nullptr);
    const struct {
      const char* text;
      int width;
      LPARAM id;
    } columns[] = {{"Name", 100, 11}, {"Size", 60, 22}, {"Date", 80, 33}};
    for (int i = 0; i < 3; ++i) {
      HDITEM item{};
      item.mask = HDI_TEXT | HDI_WIDTH | HDI_LPARAM;
      item.pszText = const_cast<char*>(columns[i].text);
      item.cxy = columns[i].width;
      item.lParam = columns[i].id;
      ASSERT_EQ(SendMessage(header, HDM_INSERTITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)), i);
    }
    // Whatever the set-up itself caused is delivered and then dropped, so tests count only
    // notifications from their own actions.
    JxPumpMessages();
    heard.clear();
  }
  void TearDown() override {
    Recorder::Get().React(parent, nullptr);
    UiTest::TearDown();
  }
  POINT Screen(int x, int y) {
    POINT p{x, y};
    ClientToScreen(header, &p);
    return p;
  }
  RECT ItemRect(int i) {
    RECT r{};
    SendMessage(header, HDM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    return r;
  }
};

TEST_F(UiHeader, ItemsLieSideBySideInDisplayOrderAndAnOrderArrayMovesThem) {
  struct Case {
    std::vector<int> order;
    std::vector<LONG> lefts;  // by item index
  };
  // The array lists item indexes from left to right. With {2, 0, 1}, item 2 starts at 0 and is 80
  // wide, item 0 follows at 80, and item 1 at 80 + 100 = 180; by item index that is {80, 180, 0}.
  const Case cases[] = {{{0, 1, 2}, {0, 100, 160}}, {{2, 0, 1}, {80, 180, 0}}, {{1, 2, 0}, {140, 0, 60}}};
  for (const Case& c : cases) {
    ASSERT_TRUE(SendMessage(header, HDM_SETORDERARRAY, 3, reinterpret_cast<LPARAM>(c.order.data())));
    std::vector<int> back(3);
    ASSERT_TRUE(SendMessage(header, HDM_GETORDERARRAY, 3, reinterpret_cast<LPARAM>(back.data())));
    EXPECT_EQ(back, c.order);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(ItemRect(i).left, c.lefts[static_cast<size_t>(i)]) << "item " << i;
      HDITEM item{};
      item.mask = HDI_ORDER;
      SendMessage(header, HDM_GETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      // iOrder is the item's place on the screen, so looking it up in the order array must lead
      // back to the item.
      EXPECT_EQ(c.order[static_cast<size_t>(item.iOrder)], i);
    }
  }
  // Item 0 appears twice and item 2 is missing, so this is no order of the three and is refused.
  const int notPermutation[3] = {0, 0, 1};
  EXPECT_FALSE(SendMessage(header, HDM_SETORDERARRAY, 3, reinterpret_cast<LPARAM>(notPermutation)));
}

TEST_F(UiHeader, AClickReportsTheItemAndADividerDragResizesIt) {
  // x = 130 lies in the middle of "Size", which runs from 100 to 160, well away from both
  // dividers.
  JxClickClient(header, POINT{130, 10});
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].code, HDN_ITEMCLICK);
  EXPECT_EQ(heard[0].item, 1);
  heard.clear();

  // Press on the divider between "Name" and "Size", drag 25 pixels right.
  JxInputMouseButton(Screen(100, 10), VK_LBUTTON, true);
  JxPumpMessages();
  JxInputMouseMove(Screen(125, 10));
  JxPumpMessages();
  JxInputMouseButton(Screen(125, 10), VK_LBUTTON, false);
  JxPumpMessages();
  std::vector<UINT> codes;
  for (const HeaderHeard& h : heard) codes.push_back(h.code);
  // The new width is applied before the end of the track is reported, so HDN_ENDTRACK comes last
  // and carries 100 + 25 = 125.
  EXPECT_EQ(codes, (std::vector<UINT>{HDN_BEGINTRACK, HDN_TRACK, HDN_ITEMCHANGING, HDN_ITEMCHANGED, HDN_ENDTRACK}));
  EXPECT_EQ(heard.back().width, 125);
  EXPECT_EQ(ItemRect(0).right, 125);
  // The next item moves along with the divider.
  EXPECT_EQ(ItemRect(1).left, 125);
}

TEST_F(UiHeader, AParentRefusingTheTrackKeepsTheWidth) {
  refuse = HDN_BEGINTRACK;
  // 160 is the right edge of item 1. After the refusal, the move and the release bring no further
  // notification, and the edge stays where it was.
  JxInputMouseButton(Screen(160, 10), VK_LBUTTON, true);
  JxPumpMessages();
  JxInputMouseMove(Screen(190, 10));
  JxPumpMessages();
  JxInputMouseButton(Screen(190, 10), VK_LBUTTON, false);
  JxPumpMessages();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].code, HDN_BEGINTRACK);
  EXPECT_EQ(ItemRect(1).right, 160);
}

TEST_F(UiHeader, DeletingAnItemClosesTheGapAndKeepsTheOthersData) {
  ASSERT_TRUE(SendMessage(header, HDM_DELETEITEM, 0, 0));
  EXPECT_EQ(SendMessage(header, HDM_GETITEMCOUNT, 0, 0), 2);
  char text[16] = {};
  HDITEM item{};
  item.mask = HDI_TEXT | HDI_LPARAM | HDI_WIDTH;
  item.pszText = text;
  item.cchTextMax = sizeof(text);
  // Indexes close up after a delete: "Date" was item 2 and is now item 1. It starts at 60, because
  // "Size" is now the first item.
  ASSERT_TRUE(SendMessage(header, HDM_GETITEM, 1, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(std::string(text), "Date");
  EXPECT_EQ(item.lParam, 33);
  EXPECT_EQ(ItemRect(1).left, 60);
  EXPECT_FALSE(SendMessage(header, HDM_DELETEITEM, 5, 0));
}

TEST_F(UiHeader, ItPaintsButtonFacesWithTheTexts) {
  QImage img = JxReadWindowPixels(header, true);
  ASSERT_FALSE(img.isNull());
  QColor face = QColor::fromRgb(img.pixel(50, 3));
  COLORREF want = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(face.red(), GetRValue(want));
  EXPECT_EQ(face.green(), GetGValue(want));
  // Some text pixels differ from the face inside the first item.
  int differing = 0;
  // The text's area is compared with a pixel taken as the face. A handful of differing pixels is
  // enough, so the test does not depend on the exact glyphs.
  for (int x = 4; x < 60; ++x)
    for (int y = 4; y < 16; ++y) differing += img.pixel(x, y) != img.pixel(50, 3);
  EXPECT_GT(differing, 5);
}

// Beyond its last item the header goes on as an empty raised piece: its top
// and bottom rows are the items' edges, its left column an item's left edge,
// and its middle the face.
TEST_F(UiHeader, TheRestBeyondTheLastItemIsAnEmptyRaisedPiece) {
  ::RedrawWindow(header, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const QImage img = JxReadWindowPixels(header, true);
  ASSERT_EQ(img.width(), 300);
  const int h = img.height();
  const int end = ItemRect(2).right;
  ASSERT_EQ(end, 240);
  // One column inside the first item and one in the empty part between 240 and 300 are compared
  // row by row.
  const int item = 50, rest = 270;
  EXPECT_EQ(img.pixel(rest, 0), img.pixel(item, 0)) << "the top edge";
  EXPECT_EQ(img.pixel(rest, 1), img.pixel(item, 1));
  EXPECT_EQ(img.pixel(rest, h - 1), img.pixel(item, h - 1)) << "the bottom edge";
  EXPECT_EQ(img.pixel(rest, h - 2), img.pixel(item, h - 2));
  EXPECT_EQ(img.pixel(end, h / 2), img.pixel(0, h / 2)) << "the left edge of an item";
  EXPECT_EQ(img.pixel(end + 1, h / 2), img.pixel(1, h / 2));
  // The item's face is read at row 3, because its middle row may cross the text.
  EXPECT_EQ(img.pixel(rest, h / 2), img.pixel(item, 3)) << "the face";
  EXPECT_NE(img.pixel(rest, h - 1), img.pixel(rest, h / 2)) << "an edge, not a flat face";
  EXPECT_NE(img.pixel(rest, 1), img.pixel(rest, h / 2));
}

}  // namespace
}  // namespace uitest
