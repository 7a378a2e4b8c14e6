// The list view (report mode) and the tree view, driven by their messages and
// by input, checked by the WM_NOTIFY notifications their parent gets.
#include "platform/gdi/Gdi.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTest.h"
#include "UiTestWindows.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

namespace uitest {
namespace {

struct Heard {
  UINT code;
  int item;      // list view: iItem; tree view: the new item's lParam
  UINT newState;
  UINT action;
};

class UiListTree : public UiTest {
 protected:
  HWND parent = nullptr;
  std::vector<Heard> heard;
  LRESULT answer = 0;       // what the parent answers to `answerCode`
  UINT answerCode = 0;

  void SetUp() override {
    UiTest::SetUp();
    JxUseManualClock(true);
    parent = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 600, 500});
    Recorder::Get().React(parent, [this](HWND, UINT msg, WPARAM, LPARAM l, LRESULT* r) {
      if (msg != WM_NOTIFY) return false;
      const NMHDR* hdr = reinterpret_cast<const NMHDR*>(l);
      // Painting asks for custom drawing; these tests watch the rest.
      if (hdr->code == NM_CUSTOMDRAW) return false;
      Heard h{hdr->code, -1, 0, 0};
      if (GetClassName(hdr->hwndFrom, cls_, sizeof cls_) && std::string(cls_) == WC_LISTVIEW &&
          hdr->code != NM_SETFOCUS && hdr->code != NM_KILLFOCUS) {
        const auto* nm = reinterpret_cast<const NMLISTVIEW*>(l);
        h.item = nm->iItem;
        h.newState = nm->uNewState;
      } else if (std::string(cls_) == WC_TREEVIEW && hdr->code >= TVN_DELETEITEM && hdr->code <= TVN_SELCHANGING) {
        const auto* nm = reinterpret_cast<const NMTREEVIEW*>(l);
        h.item = static_cast<int>(hdr->code == TVN_DELETEITEM ? nm->itemOld.lParam : nm->itemNew.lParam);
        h.action = nm->action;
      }
      heard.push_back(h);
      *r = hdr->code == answerCode ? answer : 0;
      return true;
    });
  }
  void TearDown() override {
    Recorder::Get().React(parent, nullptr);
    UiTest::TearDown();
  }
  HWND Make(const char* cls, DWORD style, RECT r, int id) {
    HWND h = CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                            r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr,
                            nullptr);
    EXPECT_NE(h, nullptr);
    JxPumpMessages();
    heard.clear();
    return h;
  }
  std::vector<UINT> Codes() {
    std::vector<UINT> out;
    for (const Heard& h : heard) out.push_back(h.code);
    return out;
  }
  char cls_[64] = {};
};

// ---------------------------------------------------------------- list view

int AddColumn(HWND lv, int at, const char* text, int cx) {
  LVCOLUMN c{};
  c.mask = LVCF_TEXT | LVCF_WIDTH;
  c.pszText = const_cast<char*>(text);
  c.cx = cx;
  return static_cast<int>(SendMessage(lv, LVM_INSERTCOLUMN, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&c)));
}

int AddRow(HWND lv, int at, const char* text, LPARAM param = 0) {
  LVITEM it{};
  it.mask = LVIF_TEXT | LVIF_PARAM;
  it.iItem = at;
  it.pszText = const_cast<char*>(text);
  it.lParam = param;
  return static_cast<int>(SendMessage(lv, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it)));
}

std::string CellText(HWND lv, int item, int sub) {
  char buf[64] = {};
  LVITEM it{};
  it.iSubItem = sub;
  it.pszText = buf;
  it.cchTextMax = sizeof buf;
  SendMessage(lv, LVM_GETITEMTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it));
  return buf;
}

void SetCell(HWND lv, int item, int sub, const char* text) {
  LVITEM it{};
  it.iSubItem = sub;
  it.pszText = const_cast<char*>(text);
  SendMessage(lv, LVM_SETITEMTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it));
}

TEST_F(UiListTree, ListViewColumnsRowsAndTheirNotifications) {
  HWND lv = Make(WC_LISTVIEW, LVS_REPORT, RECT{10, 10, 310, 210}, 300);
  EXPECT_EQ(AddColumn(lv, 0, "Name", 120), 0);
  EXPECT_EQ(AddColumn(lv, 5, "Size", 80), 1);  // past the end goes last
  EXPECT_EQ(SendMessage(lv, LVM_GETCOLUMNWIDTH, 1, 0), 80);
  EXPECT_EQ(AddRow(lv, 0, "beta", 2), 0);
  EXPECT_EQ(AddRow(lv, 0, "alpha", 1), 0);
  EXPECT_EQ(AddRow(lv, 99, "gamma", 3), 2);
  SetCell(lv, 0, 1, "10 KB");
  SetCell(lv, 2, 1, "30 KB");
  EXPECT_EQ(SendMessage(lv, LVM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(CellText(lv, 0, 0), "alpha");
  EXPECT_EQ(CellText(lv, 0, 1), "10 KB");
  EXPECT_EQ(CellText(lv, 1, 1), "");
  EXPECT_EQ(CellText(lv, 2, 0), "gamma");
  LVITEM get{};
  get.mask = LVIF_PARAM;
  get.iItem = 1;
  ASSERT_TRUE(SendMessage(lv, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&get)));
  EXPECT_EQ(get.lParam, 2);
  LVITEM sub{};
  sub.iSubItem = 1;
  EXPECT_EQ(SendMessage(lv, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&sub)), -1);  // rows start at sub-item 0

  EXPECT_TRUE(SendMessage(lv, LVM_DELETEITEM, 1, 0));
  EXPECT_FALSE(SendMessage(lv, LVM_DELETEITEM, 7, 0));
  EXPECT_EQ(CellText(lv, 1, 0), "gamma");
  // Deleting all: with a FALSE answer the parent hears of every row too.
  EXPECT_TRUE(SendMessage(lv, LVM_DELETEALLITEMS, 0, 0));
  EXPECT_EQ(SendMessage(lv, LVM_GETITEMCOUNT, 0, 0), 0);
  EXPECT_EQ(Codes(), (std::vector<UINT>{LVN_INSERTITEM, LVN_INSERTITEM, LVN_INSERTITEM, LVN_DELETEITEM,
                                        LVN_DELETEALLITEMS, LVN_DELETEITEM, LVN_DELETEITEM}));
  // A TRUE answer spares them.
  AddRow(lv, 0, "one");
  AddRow(lv, 1, "two");
  heard.clear();
  answerCode = LVN_DELETEALLITEMS;
  answer = TRUE;
  SendMessage(lv, LVM_DELETEALLITEMS, 0, 0);
  EXPECT_EQ(Codes(), std::vector<UINT>{LVN_DELETEALLITEMS});

  // Sorted lists place rows by text.
  HWND sorted = Make(WC_LISTVIEW, LVS_REPORT | LVS_SORTASCENDING, RECT{10, 220, 310, 300}, 301);
  AddColumn(sorted, 0, "Name", 100);
  for (const char* s : {"pear", "Apple", "fig"}) AddRow(sorted, 0, s);
  EXPECT_EQ(CellText(sorted, 0, 0), "Apple");
  EXPECT_EQ(CellText(sorted, 1, 0), "fig");
  EXPECT_EQ(CellText(sorted, 2, 0), "pear");
}

TEST_F(UiListTree, ListViewSelection) {
  HWND lv = Make(WC_LISTVIEW, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, RECT{10, 10, 310, 210}, 310);
  AddColumn(lv, 0, "Name", 150);
  for (int i = 0; i < 5; ++i) AddRow(lv, i, ("row " + std::to_string(i)).c_str());
  heard.clear();
  LVITEM st{};
  st.state = st.stateMask = LVIS_SELECTED;
  SendMessage(lv, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&st));
  SendMessage(lv, LVM_SETITEMSTATE, 3, reinterpret_cast<LPARAM>(&st));
  // Single selection: the second takes it from the first.
  EXPECT_EQ(SendMessage(lv, LVM_GETSELECTEDCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessage(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 3);
  EXPECT_EQ(SendMessage(lv, LVM_GETNEXTITEM, 3, LVNI_SELECTED), -1);
  EXPECT_EQ(SendMessage(lv, LVM_GETITEMSTATE, 1, LVIS_SELECTED), 0);
  // A veto of LVN_ITEMCHANGING keeps the state.
  answerCode = LVN_ITEMCHANGING;
  answer = TRUE;
  SendMessage(lv, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&st));
  EXPECT_EQ(SendMessage(lv, LVM_GETITEMSTATE, 0, LVIS_SELECTED), 0);
  answerCode = 0;

  // A click picks a row: changes, then NM_CLICK.
  int rowH = 0;
  RECT r0{};
  ASSERT_TRUE(SendMessage(lv, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r0)));
  rowH = r0.bottom - r0.top;
  heard.clear();
  JxClickClient(lv, POINT{20, r0.top + rowH * 2 + rowH / 2});
  EXPECT_EQ(SendMessage(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
  EXPECT_EQ(SendMessage(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 2);
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.back().code, NM_CLICK);
  EXPECT_EQ(heard.back().item, 2);
  bool selectedHeard = false;
  for (const Heard& h : heard)
    if (h.code == LVN_ITEMCHANGED && h.item == 2 && (h.newState & LVIS_SELECTED)) selectedHeard = true;
  EXPECT_TRUE(selectedHeard);
  // Keys move it.
  JxPressKey(VK_DOWN);
  EXPECT_EQ(SendMessage(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 3);
  JxPressKey(VK_HOME);
  EXPECT_EQ(SendMessage(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 0);
  // The header: a click names its column.
  heard.clear();
  JxAdvanceClock(1000);
  JxClickClient(lv, POINT{20, r0.top / 2});
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front().code, LVN_COLUMNCLICK);

  // Pixels: the header's face, the selected row in the highlight colour.
  QImage img = JxReadWindowPixels(lv, true);
  COLORREF face = GetSysColor(COLOR_BTNFACE), hi = GetSysColor(COLOR_HIGHLIGHT);
  QRgb headerPixel = img.pixel(60, r0.top / 2);
  EXPECT_EQ(qRgb(qRed(headerPixel), qGreen(headerPixel), qBlue(headerPixel)),
            qRgb(GetRValue(face), GetGValue(face), GetBValue(face)));
  QRgb rowPixel = img.pixel(140, r0.top + rowH / 2);
  EXPECT_EQ(qRgb(qRed(rowPixel), qGreen(rowPixel), qBlue(rowPixel)), qRgb(GetRValue(hi), GetGValue(hi), GetBValue(hi)));
}

// ---------------------------------------------------------------- tree view

HTREEITEM AddNode(HWND tv, HTREEITEM parentItem, const char* text, LPARAM param, HTREEITEM after = TVI_LAST) {
  TVINSERTSTRUCT ins{};
  ins.hParent = parentItem;
  ins.hInsertAfter = after;
  ins.item.mask = TVIF_TEXT | TVIF_PARAM;
  ins.item.pszText = const_cast<char*>(text);
  ins.item.lParam = param;
  return reinterpret_cast<HTREEITEM>(SendMessage(tv, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins)));
}

HTREEITEM Next(HWND tv, UINT code, HTREEITEM item) {
  return reinterpret_cast<HTREEITEM>(SendMessage(tv, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}

std::string NodeText(HWND tv, HTREEITEM item) {
  char buf[64] = {};
  TVITEM it{};
  it.mask = TVIF_TEXT;
  it.hItem = item;
  it.pszText = buf;
  it.cchTextMax = sizeof buf;
  if (!SendMessage(tv, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it))) return "<refused>";
  return buf;
}

TEST_F(UiListTree, TreeViewStructureAndWalks) {
  HWND tv = Make(WC_TREEVIEW, TVS_HASBUTTONS | TVS_LINESATROOT, RECT{10, 10, 210, 310}, 320);
  HTREEITEM a = AddNode(tv, TVI_ROOT, "Audio", 1);
  HTREEITEM v = AddNode(tv, nullptr, "Video", 2);
  HTREEITEM first = AddNode(tv, TVI_ROOT, "Disc", 3, TVI_FIRST);
  HTREEITEM a2 = AddNode(tv, a, "wave", 12, TVI_SORT);
  HTREEITEM a1 = AddNode(tv, a, "Mp3", 11, TVI_SORT);
  HTREEITEM a3 = AddNode(tv, a, "ogg", 13, a1);
  ASSERT_TRUE(a && v && first && a1 && a2 && a3);
  EXPECT_EQ(SendMessage(tv, TVM_GETCOUNT, 0, 0), 6);

  struct Walk {
    UINT code;
    HTREEITEM from;
    HTREEITEM to;
  };
  const Walk walks[] = {
      {TVGN_ROOT, nullptr, first}, {TVGN_NEXT, first, a},  {TVGN_NEXT, a, v},         {TVGN_NEXT, v, nullptr},
      {TVGN_PREVIOUS, a, first},   {TVGN_CHILD, a, a1},    {TVGN_NEXT, a1, a3},       {TVGN_NEXT, a3, a2},
      {TVGN_PARENT, a2, a},        {TVGN_PARENT, a, nullptr}, {TVGN_CHILD, v, nullptr}, {TVGN_CARET, nullptr, nullptr},
      {TVGN_NEXTVISIBLE, a, v},    {TVGN_LASTVISIBLE, nullptr, v},
  };
  for (const Walk& w : walks)
    EXPECT_EQ(Next(tv, w.code, w.from), w.to) << w.code << " from " << NodeText(tv, w.from);

  TVITEM it{};
  it.mask = TVIF_PARAM | TVIF_CHILDREN;
  it.hItem = a;
  ASSERT_TRUE(SendMessage(tv, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it)));
  EXPECT_EQ(it.lParam, 1);
  EXPECT_EQ(it.cChildren, 1);
  // A made-up handle is refused, not followed.
  HTREEITEM bogus = reinterpret_cast<HTREEITEM>(static_cast<uintptr_t>(0x1234));
  EXPECT_EQ(NodeText(tv, bogus), "<refused>");
  EXPECT_FALSE(SendMessage(tv, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(bogus)));
  EXPECT_EQ(AddNode(tv, bogus, "x", 0), nullptr);

  // Deleting an item tells of it and of its children; the handles die.
  heard.clear();
  EXPECT_TRUE(SendMessage(tv, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(a)));
  std::vector<int> gone;
  for (const Heard& h : heard)
    if (h.code == TVN_DELETEITEM) gone.push_back(h.item);
  EXPECT_EQ(gone, (std::vector<int>{12, 13, 11, 1}));
  EXPECT_EQ(NodeText(tv, a1), "<refused>");
  EXPECT_EQ(SendMessage(tv, TVM_GETCOUNT, 0, 0), 2);
  EXPECT_TRUE(SendMessage(tv, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)));
  EXPECT_EQ(SendMessage(tv, TVM_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(Next(tv, TVGN_ROOT, nullptr), nullptr);
}

TEST_F(UiListTree, TreeViewExpandSelectAndInput) {
  HWND tv = Make(WC_TREEVIEW, TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS, RECT{10, 10, 210, 310}, 330);
  HTREEITEM a = AddNode(tv, TVI_ROOT, "Audio", 1);
  HTREEITEM a1 = AddNode(tv, a, "mp3", 11);
  HTREEITEM v = AddNode(tv, TVI_ROOT, "Video", 2);
  heard.clear();
  // Selecting a hidden item opens its parent first.
  EXPECT_TRUE(SendMessage(tv, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(a1)));
  EXPECT_EQ(Next(tv, TVGN_CARET, nullptr), a1);
  TVITEM it{};
  it.mask = TVIF_STATE;
  it.hItem = a;
  it.stateMask = TVIS_EXPANDED;
  SendMessage(tv, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
  EXPECT_EQ(it.state, TVIS_EXPANDED);
  EXPECT_EQ(Codes(), (std::vector<UINT>{TVN_SELCHANGING, TVN_ITEMEXPANDING, TVN_ITEMEXPANDED, TVN_SELCHANGED}));
  EXPECT_EQ(Next(tv, TVGN_NEXTVISIBLE, a), a1);
  // Collapsing hides the selection: it moves up to the collapsed item.
  EXPECT_TRUE(SendMessage(tv, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(a)));
  EXPECT_EQ(Next(tv, TVGN_CARET, nullptr), a);
  EXPECT_EQ(Next(tv, TVGN_NEXTVISIBLE, a), v);
  // An item without children does not expand; a veto keeps it closed.
  EXPECT_FALSE(SendMessage(tv, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(v)));
  answerCode = TVN_ITEMEXPANDING;
  answer = TRUE;
  EXPECT_FALSE(SendMessage(tv, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(a)));
  answerCode = 0;

  // Input: a click on the row selects by mouse, a click on the button opens, arrows walk.
  int rh = static_cast<int>(SendMessage(tv, TVM_GETITEMHEIGHT, 0, 0));
  RECT label{};
  std::memcpy(&label, &v, sizeof(v));  // the item goes in, its rectangle comes out
  ASSERT_TRUE(SendMessage(tv, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label)));
  heard.clear();
  JxAdvanceClock(1000);
  JxClickClient(tv, POINT{label.left + 5, label.top + rh / 2});
  EXPECT_EQ(Next(tv, TVGN_CARET, nullptr), v);
  bool byMouse = false;
  for (const Heard& h : heard)
    if (h.code == TVN_SELCHANGED && h.action == TVC_BYMOUSE && h.item == 2) byMouse = true;
  EXPECT_TRUE(byMouse);
  TVHITTESTINFO hit{};
  hit.pt = POINT{label.left - 10, rh / 2};
  EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessage(tv, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit))), a);
  EXPECT_EQ(hit.flags, TVHT_ONITEMBUTTON);
  JxAdvanceClock(1000);
  JxClickClient(tv, hit.pt);
  EXPECT_EQ(Next(tv, TVGN_NEXTVISIBLE, a), a1);
  JxPressKey(VK_UP);
  EXPECT_EQ(Next(tv, TVGN_CARET, nullptr), a1);
  JxPressKey(VK_LEFT);
  EXPECT_EQ(Next(tv, TVGN_CARET, nullptr), a);
  JxPressKey(VK_LEFT);
  EXPECT_EQ(Next(tv, TVGN_NEXTVISIBLE, a), v);
  JxPressKey(VK_RIGHT);
  JxPressKey(VK_RIGHT);
  EXPECT_EQ(Next(tv, TVGN_CARET, nullptr), a1);
  // The selected label is drawn in the highlight colour.
  RECT sel{};
  std::memcpy(&sel, &a1, sizeof(a1));
  ASSERT_TRUE(SendMessage(tv, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&sel)));
  QImage img = JxReadWindowPixels(tv, true);
  COLORREF hi = GetSysColor(COLOR_HIGHLIGHT);
  QRgb p = img.pixel(sel.right - 2, (sel.top + sel.bottom) / 2);
  EXPECT_EQ(qRgb(qRed(p), qGreen(p), qBlue(p)), qRgb(GetRValue(hi), GetGValue(hi), GetBValue(hi)));
}

RECT ItemRect(HWND tv, HTREEITEM item) {
  RECT r{};
  std::memcpy(&r, &item, sizeof item);  // the item goes in, its rectangle comes out
  EXPECT_TRUE(SendMessage(tv, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
  return r;
}

SCROLLINFO BarInfo(HWND tv, int bar) {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  GetScrollInfo(tv, bar, &si);
  return si;
}

// A tree whose rows do not fit shows the standard bars: rows vertically,
// pixels horizontally; the bars move the rows, the labels, their
// rectangles and what a click hits. Rows that fit show no bar.
TEST_F(UiListTree, TreeViewScrollsRowsAndLabelsThatDoNotFit) {
  HWND tv = Make(WC_TREEVIEW, TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS, RECT{10, 10, 170, 170}, 340);
  HTREEITEM top = AddNode(tv, TVI_ROOT, "Timers", 1);
  EXPECT_FALSE(GetWindowLongPtr(tv, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL));

  // A deep label wider than the tree: the horizontal bar, its range the widest row.
  HTREEITEM mid = AddNode(tv, top, "Render", 2);
  HTREEITEM wide = AddNode(tv, mid, "Source deinterlace and its long name", 3);
  SendMessage(tv, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(wide));
  EXPECT_TRUE(GetWindowLongPtr(tv, GWL_STYLE) & WS_HSCROLL);
  EXPECT_FALSE(GetWindowLongPtr(tv, GWL_STYLE) & WS_VSCROLL);
  RECT client;
  GetClientRect(tv, &client);
  const RECT label = ItemRect(tv, wide);
  SCROLLINFO h = BarInfo(tv, SB_HORZ);
  EXPECT_EQ(h.nMax + 1, label.right);
  EXPECT_EQ(static_cast<int>(h.nPage), client.right);
  EXPECT_EQ(h.nPos, 0);

  // Scrolled to its end: the label's end shows, its rectangle and hits move with it.
  SendMessage(tv, WM_HSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(BarInfo(tv, SB_HORZ).nPos, label.right - client.right);
  const RECT moved = ItemRect(tv, wide);
  EXPECT_EQ(moved.right, client.right);
  EXPECT_EQ(moved.left, label.left - (label.right - client.right));
  TVHITTESTINFO hit{};
  hit.pt = POINT{moved.left + 4, (moved.top + moved.bottom) / 2};
  EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessage(tv, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit))), wide);
  EXPECT_EQ(hit.flags, TVHT_ONITEMLABEL);
  // The selected label is drawn where it now is.
  SetFocus(tv);
  SendMessage(tv, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(wide));
  QImage img = JxReadWindowPixels(tv, true);
  COLORREF hi = GetSysColor(COLOR_HIGHLIGHT);
  QRgb p = img.pixel(client.right - 2, (moved.top + moved.bottom) / 2);
  EXPECT_EQ(qRgb(qRed(p), qGreen(p), qBlue(p)), qRgb(GetRValue(hi), GetGValue(hi), GetBValue(hi)));
  // A click on the bar's left arrow scrolls back a step.
  RECT window;
  GetWindowRect(tv, &window);
  const int before = BarInfo(tv, SB_HORZ).nPos;
  JxAdvanceClock(1000);
  JxClickAt(POINT{window.left + GetSystemMetrics(SM_CXHSCROLL) / 2 + 1, window.bottom - GetSystemMetrics(SM_CYHSCROLL) / 2 - 1});
  EXPECT_LT(BarInfo(tv, SB_HORZ).nPos, before);
  SendMessage(tv, WM_HSCROLL, SB_TOP, 0);
  EXPECT_EQ(ItemRect(tv, wide).left, label.left);

  // Rows below the bottom: the vertical bar, a row a step, the last page kept full.
  for (int i = 0; i < 20; ++i) AddNode(tv, TVI_ROOT, "Stage", 10 + i);
  EXPECT_TRUE(GetWindowLongPtr(tv, GWL_STYLE) & WS_VSCROLL);
  const int per = static_cast<int>(SendMessage(tv, TVM_GETVISIBLECOUNT, 0, 0));
  SCROLLINFO v = BarInfo(tv, SB_VERT);
  EXPECT_EQ(v.nMax, 23 - 1);
  EXPECT_EQ(static_cast<int>(v.nPage), per);
  SendMessage(tv, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(Next(tv, TVGN_FIRSTVISIBLE, nullptr), mid);
  EXPECT_EQ(BarInfo(tv, SB_VERT).nPos, 1);
  SendMessage(tv, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(BarInfo(tv, SB_VERT).nPos, 23 - per);
  // The wheel turned a notch away from the user: three rows back up.
  GetWindowRect(tv, &window);
  JxInputMouseWheel(POINT{(window.left + window.right) / 2, (window.top + window.bottom) / 2}, WHEEL_DELTA);
  JxPumpMessages();
  EXPECT_EQ(BarInfo(tv, SB_VERT).nPos, 23 - per - 3);

  // Emptied, the tree needs neither bar.
  SendMessage(tv, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  EXPECT_FALSE(GetWindowLongPtr(tv, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL));
}

// With TVS_HASLINES the rows are joined by dotted lines in the grey text
// colour: a leaf's connector to its label, and an ancestor's line through the
// rows below it down to its next sibling. The button boxes are framed in the
// same grey. Without the style no line is drawn.
TEST_F(UiListTree, TreeViewLinesJoinTheRows) {
  for (bool lines : {true, false}) {
    HWND tv = Make(WC_TREEVIEW, TVS_HASBUTTONS | TVS_LINESATROOT | (lines ? TVS_HASLINES : 0), RECT{10, 10, 210, 210},
                   350);
    HTREEITEM audio = AddNode(tv, TVI_ROOT, "Audio", 1);
    HTREEITEM mp3 = AddNode(tv, audio, "mp3", 11);
    AddNode(tv, TVI_ROOT, "Video", 2);
    SendMessage(tv, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(audio));
    const RECT parent = ItemRect(tv, audio), leaf = ItemRect(tv, mp3);
    const QImage img = JxReadWindowPixels(tv, true);
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    auto greyAt = [&](int x, int y) {
      QRgb p = img.pixel(x, y);
      return RGB(qRed(p), qGreen(p), qBlue(p)) == grey;
    };
    int connector = 0, through = 0;
    const int middle = (leaf.top + leaf.bottom) / 2;
    for (int x = leaf.left - 10; x < leaf.left; ++x) connector += greyAt(x, middle);
    for (int y = leaf.top; y < leaf.bottom; ++y) through += greyAt(parent.left - 10, y);
    EXPECT_EQ(connector >= 3, lines) << connector;
    EXPECT_EQ(through >= 3, lines) << through;
    // The parent's button box: its frame's corner.
    const int boxTop = parent.top + (parent.bottom - parent.top - 9) / 2;
    EXPECT_TRUE(greyAt(parent.left - 14, boxTop));
    DestroyWindow(tv);
  }
}

}  // namespace
}  // namespace uitest
