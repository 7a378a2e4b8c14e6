// How the list view lets others draw: owner-drawn rows (one WM_DRAWITEM per
// visible row), the stages of NM_CUSTOMDRAW and the colours the parent gives
// there, owner-drawn header items, and the header child following the
// horizontal scroll.
#include "platform/gdi/Gdi.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/HeaderControl.h"
#include "platform/ui/UiTest.h"

#include "UiTestWindows.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace uitest {
namespace {

// Paints list views and header controls whose parent takes part in the drawing, then checks what
// the parent was asked and what reached the screen. The fixture's parent records each WM_DRAWITEM
// in drawn and each NM_CUSTOMDRAW in stages, and replies with the answers and colours held in the
// fixture. A test builds a control, sets those answers, empties the records, invalidates, pumps
// messages and only then reads the records, rectangles or pixels. The later tests scroll, resize
// or change the font and compare the header's place with that of the rows.
class UiListViewDraw : public UiTest {
 protected:
  HWND parent = nullptr;
  // Whole copies, because the sender's struct lasts only as long as its message. The hDC inside a
  // copy must not be drawn on later.
  std::vector<DRAWITEMSTRUCT> drawn;
  std::vector<NMLVCUSTOMDRAW> stages;
  // What the parent answers per custom-draw stage, and the colours it sets.
  LRESULT prePaintAnswer = CDRF_DODEFAULT;
  LRESULT itemAnswer = CDRF_DODEFAULT;
  // Both are written over the list's own values at every CDDS_ITEMPREPAINT, even while they hold
  // CLR_DEFAULT.
  COLORREF itemText = CLR_DEFAULT, itemBack = CLR_DEFAULT;

  void SetUp() override {
    UiTest::SetUp();
    parent = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 600, 500});
    Recorder::Get().React(parent, [this](HWND, UINT msg, WPARAM, LPARAM l, LRESULT* r) {
      if (msg == WM_DRAWITEM) {
        auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(l);
        drawn.push_back(*di);
        // Only selected list rows are filled, so a green pixel proves both that the selection was
        // passed on and that the parent's drawing was kept.
        if (di->CtlType == ODT_LISTVIEW && (di->itemState & ODS_SELECTED)) {
          HBRUSH b = CreateSolidBrush(RGB(0, 200, 0));
          FillRect(di->hDC, &di->rcItem, b);
          DeleteObject(b);
        }
        *r = TRUE;
        return true;
      }
      if (msg != WM_NOTIFY) return false;
      auto* hdr = reinterpret_cast<NMHDR*>(l);
      if (hdr->code != NM_CUSTOMDRAW) return false;
      auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(l);
      // Recorded before the colours are set below, so the copies hold the colours the list sent,
      // not the parent's.
      stages.push_back(*cd);
      switch (cd->nmcd.dwDrawStage) {
        case CDDS_PREPAINT: *r = prePaintAnswer; break;
        case CDDS_ITEMPREPAINT:
          cd->clrText = itemText;
          cd->clrTextBk = itemBack;
          *r = itemAnswer;
          break;
        default: *r = 0;
      }
      return true;
    });
  }
  void TearDown() override {
    // The handler captures this fixture, so it is taken off before the base class tears down.
    Recorder::Get().React(parent, nullptr);
    UiTest::TearDown();
  }
  // Makes a list with control id 7 and columns of 120 and 100 pixels, 220 in all, inside a width
  // of 300. Row i carries 100 + i as its data, and the second column is left without text.
  HWND MakeList(DWORD style, int rows) {
    HWND lv = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | style, 10, 10, 300, 200, parent,
                             reinterpret_cast<HMENU>(static_cast<intptr_t>(7)), nullptr, nullptr);
    LVCOLUMN c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH;
    c.pszText = const_cast<char*>("Name");
    c.cx = 120;
    SendMessage(lv, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&c));
    c.pszText = const_cast<char*>("Kind");
    c.cx = 100;
    SendMessage(lv, LVM_INSERTCOLUMN, 1, reinterpret_cast<LPARAM>(&c));
    for (int i = 0; i < rows; ++i) {
      std::string text = "row " + std::to_string(i);
      LVITEM it{};
      it.mask = LVIF_TEXT | LVIF_PARAM;
      it.iItem = i;
      it.pszText = text.data();
      it.lParam = 100 + i;
      SendMessage(lv, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it));
    }
    // The first painting has to happen before the records are emptied, or a test would count it as
    // its own.
    JxPumpMessages();
    drawn.clear();
    stages.clear();
    return lv;
  }
  static RECT ItemRect(HWND lv, int i, int code = LVIR_BOUNDS) {
    RECT r{};
    // LVM_GETITEMRECT reads the wanted part of the item from left, then overwrites the whole
    // rectangle.
    r.left = code;
    SendMessage(lv, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  static COLORREF At(HWND w, int x, int y) {
    QRgb p = JxReadWindowPixels(w, true).pixel(x, y);
    // QRgb and COLORREF keep red and blue in opposite places, so the colour is rebuilt channel by
    // channel before it is compared with RGB or GetSysColor values.
    return RGB(qRed(p), qGreen(p), qBlue(p));
  }
};

TEST_F(UiListViewDraw, OwnerDrawnRowsAskTheParentOncePerVisibleRow) {
  HWND lv = MakeList(LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS, 40);
  LVITEM st{};
  st.state = st.stateMask = LVIS_SELECTED;
  SendMessage(lv, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&st));
  drawn.clear();
  InvalidateRect(lv, nullptr, TRUE);
  JxPumpMessages();
  int per = static_cast<int>(SendMessage(lv, LVM_GETCOUNTPERPAGE, 0, 0));
  RECT client;
  GetClientRect(lv, &client);
  // Whole rows and the one cut by the lower edge.
  ASSERT_GE(drawn.size(), static_cast<size_t>(per));
  // If nine whole rows fit, nine or ten requests pass; more would mean that some of the 40 rows
  // were asked about while out of sight.
  EXPECT_LE(drawn.size(), static_cast<size_t>(per + 1));
  for (size_t i = 0; i < drawn.size(); ++i) {
    const DRAWITEMSTRUCT& d = drawn[i];
    EXPECT_EQ(d.CtlType, ODT_LISTVIEW);
    EXPECT_EQ(d.CtlID, 7u);
    // Holds because the list is not scrolled and rows are asked for from the top down.
    EXPECT_EQ(d.itemID, i);
    EXPECT_EQ(d.itemAction, ODA_DRAWENTIRE);
    EXPECT_EQ(d.hwndItem, lv);
    EXPECT_EQ(d.itemData, 100 + i);
    EXPECT_EQ((d.itemState & ODS_SELECTED) != 0, i == 2) << i;
    RECT want = ItemRect(lv, static_cast<int>(i));
    EXPECT_EQ(d.rcItem.top, want.top);
    // The row ends with its columns, 120 + 100, and not at the client's right edge.
    EXPECT_EQ(d.rcItem.right, 220);
  }
  // What the parent drew shows.
  RECT r2 = ItemRect(lv, 2);
  EXPECT_EQ(At(lv, 50, (r2.top + r2.bottom) / 2), RGB(0, 200, 0));
}

// CDRF_NOTIFYITEMDRAW at the first stage brings the item stages, and CDRF_NOTIFYPOSTPAINT brings
// the closing stage of the level that answered it. With both levels asking, two rows give 1 + 2 *
// 2 + 1 = 6 notifications.
TEST_F(UiListViewDraw, CustomDrawStagesFollowTheParentsAnswers) {
  struct Case {
    LRESULT pre, item;
    std::vector<DWORD> stages;
  };
  const std::vector<Case> cases = {
      {CDRF_DODEFAULT, CDRF_DODEFAULT, {CDDS_PREPAINT}},
      {CDRF_NOTIFYITEMDRAW, CDRF_DODEFAULT, {CDDS_PREPAINT, CDDS_ITEMPREPAINT, CDDS_ITEMPREPAINT}},
      {CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT, CDRF_NOTIFYPOSTPAINT,
       {CDDS_PREPAINT, CDDS_ITEMPREPAINT, CDDS_ITEMPOSTPAINT, CDDS_ITEMPREPAINT, CDDS_ITEMPOSTPAINT, CDDS_POSTPAINT}},
  };
  HWND lv = MakeList(LVS_REPORT, 2);
  for (const Case& c : cases) {
    prePaintAnswer = c.pre;
    itemAnswer = c.item;
    // Emptied per case, so after the loop the six entries of the last case remain, with the rows'
    // pre-paint stages at 1 and 3.
    stages.clear();
    InvalidateRect(lv, nullptr, TRUE);
    JxPumpMessages();
    std::vector<DWORD> got;
    for (const NMLVCUSTOMDRAW& s : stages) got.push_back(s.nmcd.dwDrawStage);
    EXPECT_EQ(got, c.stages);
  }
  // Item stages name the row and its data.
  ASSERT_GE(stages.size(), 3u);
  EXPECT_EQ(stages[1].nmcd.dwItemSpec, 0u);
  EXPECT_EQ(stages[1].nmcd.lItemlParam, 100);
  EXPECT_EQ(stages[3].nmcd.dwItemSpec, 1u);
}

TEST_F(UiListViewDraw, CustomDrawColoursPaintTheRow) {
  HWND lv = MakeList(LVS_REPORT, 2);
  prePaintAnswer = CDRF_NOTIFYITEMDRAW;
  itemBack = RGB(120, 0, 0);
  InvalidateRect(lv, nullptr, TRUE);
  JxPumpMessages();
  RECT r1 = ItemRect(lv, 1);
  // x = 200 lies in the second column, which has no text, and one pixel below the row's top, so
  // only background can be there.
  EXPECT_EQ(At(lv, 200, r1.top + 1), RGB(120, 0, 0));
  // Skipping the default leaves the row unpainted.
  itemAnswer = CDRF_SKIPDEFAULT;
  // TRUE asks for the background to be erased; without it the red of the previous painting could
  // still stand in the skipped row.
  InvalidateRect(lv, nullptr, TRUE);
  JxPumpMessages();
  EXPECT_EQ(At(lv, 200, r1.top + 1), GetSysColor(COLOR_WINDOW));
}

TEST_F(UiListViewDraw, OwnerDrawnHeaderItemsAreDrawnByTheParent) {
  // The header is a direct child of the recording parent, so its WM_DRAWITEM arrives there without
  // a list in between.
  HWND hd = CreateWindowEx(0, WC_HEADER, "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 24, parent,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(9)), nullptr, nullptr);
  for (int i = 0; i < 2; ++i) {
    HDITEM hi{};
    hi.mask = HDI_WIDTH | HDI_FORMAT | HDI_LPARAM;
    hi.cxy = 80;
    // Only item 1 is owner-drawn, so one request is expected for two items. Both are 80 wide,
    // which puts it at 80 to 160 with data 55 + 1 = 56.
    hi.fmt = i == 1 ? HDF_OWNERDRAW : HDF_STRING;
    hi.lParam = 55 + i;
    SendMessage(hd, HDM_INSERTITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&hi));
  }
  drawn.clear();
  InvalidateRect(hd, nullptr, TRUE);
  JxPumpMessages();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].CtlType, ODT_HEADER);
  EXPECT_EQ(drawn[0].CtlID, 9u);
  EXPECT_EQ(drawn[0].itemID, 1u);
  EXPECT_EQ(drawn[0].itemData, 56u);
  EXPECT_EQ(drawn[0].rcItem.left, 80);
  EXPECT_EQ(drawn[0].rcItem.right, 160);
}

TEST_F(UiListViewDraw, TheHeaderChildFollowsTheHorizontalScroll) {
  HWND lv = MakeList(LVS_REPORT, 3);
  LVCOLUMN c{};
  c.mask = LVCF_WIDTH;
  c.cx = 300;
  SendMessage(lv, LVM_SETCOLUMN, 1, reinterpret_cast<LPARAM>(&c));  // 420 wide in all
  HWND hd = reinterpret_cast<HWND>(SendMessage(lv, LVM_GETHEADER, 0, 0));
  ASSERT_NE(hd, nullptr);
  EXPECT_EQ(SendMessage(hd, HDM_GETITEMCOUNT, 0, 0), 2);
  RECT client;
  GetClientRect(lv, &client);
  struct Case {
    int dx, origin;
  };
  // The furthest origin: with a client width of 300 it would be 420 - 300 = 120.
  const int most = 420 - client.right;
  // Each dx is added to where the last step left the view, so the order matters: 0 + 10 = 10, 10 +
  // 25 = 35, 35 - 100 stops at 0, and 1000 stops at most.
  for (Case k : {Case{10, 10}, Case{25, 35}, Case{-100, 0}, Case{1000, most}}) {
    SendMessage(lv, LVM_SCROLL, static_cast<WPARAM>(k.dx), 0);
    RECT h;
    GetWindowRect(hd, &h);
    // A RECT is mapped as two points, its top-left and bottom-right corners, from the screen to
    // the list's client area.
    MapWindowPoints(nullptr, lv, reinterpret_cast<POINT*>(&h), 2);
    EXPECT_EQ(h.left, -k.origin) << k.dx;
    // The header moves left but still reaches the client's right edge, so it grows by the scrolled
    // distance and leaves no gap.
    EXPECT_EQ(h.right, client.right) << k.dx;
    EXPECT_EQ(ItemRect(lv, 0).left, -k.origin) << k.dx;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_POS;
    GetScrollInfo(lv, SB_HORZ, &si);
    EXPECT_EQ(si.nPos, k.origin) << k.dx;
  }
  // Cells are measured from the scrolled origin.
  RECT sub{};
  // LVM_GETSUBITEMRECT takes the column in top and the wanted part in left, so both are set before
  // the call.
  sub.top = 1;
  sub.left = LVIR_BOUNDS;
  ASSERT_TRUE(SendMessage(lv, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&sub)));
  // Column 1 spans 120 to 420 unscrolled, and the last step above left the origin at most.
  EXPECT_EQ(sub.left, 120 - most);
  EXPECT_EQ(sub.right, 420 - most);
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

// Where the list and its header write a text when painted anew (its box's
// left in the window's picture); INT_MIN when it is not written.
int PaintedLeft(HWND lv, const std::string& text) {
  for (const JxTextPaint& p : RepaintedTexts(lv))
    if (p.text == text) return p.cell.left;
  // A text scrolled to the left may have a negative position, so no ordinary small number could
  // stand for a missing one.
  return INT_MIN;
}

SCROLLINFO Bar(HWND lv, int bar) {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  GetScrollInfo(lv, bar, &si);
  return si;
}

// A report list whose columns are wider than its client area shows a
// horizontal bar over their width; the bar's room leaves fewer rows, so the
// vertical bar comes too and reaches the last row. The bar's scrolling moves
// the header's titles and the rows' texts together, and when the columns fit
// again (narrowed, or the list made wider) the bar goes and the view stands
// at their start.
TEST_F(UiListViewDraw, AReportListWiderThanItsClientShowsAHorizontalBarAndScrollsHeaderAndRowsTogether) {
  HWND lv = MakeList(LVS_REPORT, 9);
  LVITEM kind{};
  kind.iSubItem = 1;
  kind.pszText = const_cast<char*>("kind 0");
  SendMessage(lv, LVM_SETITEMTEXT, 0, reinterpret_cast<LPARAM>(&kind));
  // With the view at the top, the first row's top is also the header's height.
  const int header = ItemRect(lv, 0).top, row = ItemRect(lv, 0).bottom - header;
  // The height set below leaves bar - 1 pixels under nine rows. Once the bar takes its room the
  // rows have 9 * row - 1 pixels, one too few, so only eight whole rows remain.
  const int bar = GetSystemMetrics(SM_CYHSCROLL);
  // Nine rows fit, but not above a horizontal bar.
  SetWindowPos(lv, nullptr, 0, 0, 300, header + 9 * row + bar - 1, SWP_NOMOVE | SWP_NOZORDER);
  JxPumpMessages();
  EXPECT_FALSE(GetWindowLongPtr(lv, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL));
  // These unscrolled positions are what every later scrolled or restored position is measured
  // against.
  const int rowAt = PaintedLeft(lv, "row 0"), titleAt = PaintedLeft(lv, "Name");
  const int cellAt = PaintedLeft(lv, "kind 0"), kindAt = PaintedLeft(lv, "Kind");
  for (int at : {rowAt, titleAt, cellAt, kindAt}) ASSERT_NE(at, INT_MIN);

  LVCOLUMN c{};
  c.mask = LVCF_WIDTH;
  c.cx = 300;
  SendMessage(lv, LVM_SETCOLUMN, 1, reinterpret_cast<LPARAM>(&c));  // 420 wide in all
  JxPumpMessages();
  RECT client;
  GetClientRect(lv, &client);
  EXPECT_TRUE(GetWindowLongPtr(lv, GWL_STYLE) & WS_HSCROLL);
  // nMax is inclusive, so 420 pixels end at 419. With the page as wide as the client, the furthest
  // position is 419 - page + 1, the same as most below.
  EXPECT_EQ(Bar(lv, SB_HORZ).nMax, 419);
  EXPECT_EQ(static_cast<LONG>(Bar(lv, SB_HORZ).nPage), client.right);
  EXPECT_TRUE(GetWindowLongPtr(lv, GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(SendMessage(lv, LVM_GETCOUNTPERPAGE, 0, 0), 8);
  EXPECT_EQ(Bar(lv, SB_VERT).nPage, 8u);
  SendMessage(lv, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_LE(ItemRect(lv, 8).bottom, client.bottom) << "the last row above the bar";
  // Back to the top, since the steps below look for "kind 0", which is only painted while row 0 is
  // in view.
  SendMessage(lv, WM_VSCROLL, SB_TOP, 0);

  const int most = 420 - client.right;
  struct Step {
    WORD code;
    short thumb;
    int origin;
  };
  // Every step starts from the previous one's origin. SB_THUMBTRACK alone uses thumb and jumps to
  // that position, so the line left after it gives 50 - 10 = 40.
  const Step steps[] = {{SB_LINERIGHT, 0, 10},  {SB_PAGERIGHT, 0, std::min(most, 10 + client.right)},
                        {SB_THUMBTRACK, 50, 50}, {SB_LINELEFT, 0, 40},
                        {SB_RIGHT, 0, most},     {SB_LEFT, 0, 0}};
  for (const Step& k : steps) {
    SendMessage(lv, WM_HSCROLL, MAKEWPARAM(k.code, static_cast<WORD>(k.thumb)), 0);
    EXPECT_EQ(Bar(lv, SB_HORZ).nPos, k.origin) << k.code;
    EXPECT_EQ(PaintedLeft(lv, "kind 0"), cellAt - k.origin) << k.code;
    EXPECT_EQ(PaintedLeft(lv, "Kind"), kindAt - k.origin) << k.code;
  }

  struct Fit {
    const char* name;
    std::function<void()> make;
  };
  const Fit fits[] = {
      {"the columns narrowed",
       [&] {
         c.cx = 100;
         SendMessage(lv, LVM_SETCOLUMN, 1, reinterpret_cast<LPARAM>(&c));
       }},
      {"the list made wider", [&] { SetWindowPos(lv, nullptr, 0, 0, 460, 200, SWP_NOMOVE | SWP_NOZORDER); }},
  };
  for (const Fit& fit : fits) {
    SCOPED_TRACE(fit.name);
    // The first fit leaves the shared c at 100, so width, size and scroll position are all set
    // again for each fit. The view must stand at the far right beforehand, or its return to 0
    // would prove nothing.
    c.cx = 300;
    SendMessage(lv, LVM_SETCOLUMN, 1, reinterpret_cast<LPARAM>(&c));
    SetWindowPos(lv, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
    SendMessage(lv, WM_HSCROLL, SB_RIGHT, 0);
    ASSERT_GT(Bar(lv, SB_HORZ).nPos, 0);
    fit.make();
    JxPumpMessages();
    EXPECT_FALSE(GetWindowLongPtr(lv, GWL_STYLE) & WS_HSCROLL);
    EXPECT_EQ(ItemRect(lv, 0).left, 0);
    EXPECT_EQ(PaintedLeft(lv, "row 0"), rowAt);
    EXPECT_EQ(PaintedLeft(lv, "Name"), titleAt);
  }
}

TEST_F(UiListViewDraw, AFontSetLaterSizesTheHeaderAndTheRowsBelowIt) {
  HWND lv = MakeList(LVS_REPORT, 3);
  HWND hd = reinterpret_cast<HWND>(SendMessage(lv, LVM_GETHEADER, 0, 0));
  ASSERT_NE(hd, nullptr);
  // A font much smaller and one much larger than the control's first one.
  for (int height : {-9, -24}) {
    LOGFONT lf{};
    // A negative height asks for the height of the characters, not of the whole cell.
    lf.lfHeight = height;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Arial");
    HFONT font = CreateFontIndirect(&lf);
    SendMessage(lv, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    // The font is given to the list alone, so the header can only have it by the list handing it
    // on.
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(hd, WM_GETFONT, 0, 0)), font);
    RECT h;
    GetWindowRect(hd, &h);
    MapWindowPoints(nullptr, lv, reinterpret_cast<POINT*>(&h), 2);
    // The first row begins where the header ends, and rows follow the font.
    EXPECT_EQ(ItemRect(lv, 0).top, h.bottom) << height;
    // The header is four pixels taller than a row, whichever font is set.
    EXPECT_EQ(ItemRect(lv, 1).top - ItemRect(lv, 0).top, h.bottom - h.top - 4) << height;
    // The list lets go of the font before it is deleted, so that it never keeps a dead handle.
    SendMessage(lv, WM_SETFONT, 0, FALSE);
    DeleteObject(font);
  }
}

}  // namespace
}  // namespace uitest
