// The skinned list driven as a dialog drives it: skinned through InitSkin and
// its backgrounds, filled with columns and rows, clicked, keyed and scrolled.
// What it draws is read back from its drawing layer at the cells' places,
// and the owner hears each fresh picture.
#include "gui/controls/list/CJX_ListCtrl.h"

#include "core/files/ProgramFolders.h"
#include "gui/dialogs/ownerdrawn/ReadableInk.h"
#include "gui/controls/scrollbar/CJX_ScrollBar.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXScrollBarTemplate.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"
#include "gui/controls/scrollbar/ShippedThumbCheck.h"

#include <memory>
#include <set>
#include <string>

namespace list_ctrl_test {

using gui_test::SolidDib;

constexpr COLORREF kListBack = RGB(20, 24, 32);
constexpr COLORREF kHeaderBack = RGB(40, 44, 60);
constexpr COLORREF kForeground = RGB(200, 210, 120);
constexpr COLORREF kBackground = RGB(10, 0, 60);
constexpr COLORREF kHeaderText = RGB(250, 180, 40);
constexpr int kListId = 50;

// The owner: copies the layer to its window as a skinned dialog does and
// counts the pictures.
class Owner : public CWnd, public CJX_ListCtrlListener {
 public:
  void OnListEvent(CJX_Sender* pSender, CJXDCLayer* pLayer) override {
    ++drawn;
    lastId = pSender ? pSender->GetControlId() : -1;
    lastLayer = pLayer;
  }
  int drawn = 0;
  int lastId = 0;
  CJXDCLayer* lastLayer = nullptr;
};

class ListCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    JxUseManualClock(true);
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 100, 100, 500, 400,
                               nullptr, nullptr));
    listSkin = SolidDib(32, 32, kListBack);
    headerSkin = SolidDib(32, 20, kHeaderBack);
  }
  void TearDown() override {
    list.reset();
    owner.DestroyWindow();
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
    JxUseManualClock(false);
  }
  // A skinned list on (10, 10)-(210, 110) with two columns, filled with rows.
  CJX_ListCtrl& Make(int rows, DWORD style = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, int flags = 1,
                     CJX_ScrollBar* vBar = nullptr, CJX_ScrollBar* hBar = nullptr,
                     RECT place = RECT{10, 10, 210, 110}) {
    list = std::make_unique<CJX_ListCtrl>();
    EXPECT_TRUE(list->Create(WS_CHILD | WS_VISIBLE | style, place, &owner, kListId));
    list->InitSkin(flags, vBar, hBar);
    RECT all{0, 0, 32, 32}, margins{4, 4, 4, 4}, head{0, 0, 32, 20};
    EXPECT_EQ(list->SetSkinBackground(1, headerSkin.get(), &head, &margins), !(style & LVS_NOCOLUMNHEADER));
    EXPECT_TRUE(list->SetSkinBackground(0, listSkin.get(), &all, &margins));
    list->SetForegroundColor(kForeground);
    list->SetBackgroundColor(kBackground);
    list->SetHeaderTextColor(kHeaderText);
    list->AddListener(&owner);
    list->InsertColumn(0, "Name", LVCFMT_LEFT, 90);
    list->InsertColumn(1, "Size", LVCFMT_LEFT, 80);
    for (int i = 0; i < rows; ++i) {
      list->InsertItem(i, ("row " + std::to_string(i)).c_str());
      list->SetItemText(i, 1, std::to_string(i * 10).c_str());
    }
    JxPumpMessages();
    return *list;
  }
  COLORREF LayerAt(int x, int y) { return ::GetPixel(list->GetLayer().GetDC(), x, y); }
  // Pixels of one colour inside a rectangle of the layer.
  int Count(const RECT& r, COLORREF colour) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (LayerAt(x, y) == colour) ++n;
    return n;
  }
  RECT Cell(int item, int column) {
    RECT r{};
    list->GetSubItemRect(item, column, LVIR_BOUNDS, &r);
    return r;
  }
  RECT InParent(HWND h) {
    RECT r;
    ::GetWindowRect(h, &r);
    ::MapWindowPoints(nullptr, owner.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  int RowHeight() {
    RECT r{};
    list->GetItemRect(0, &r, LVIR_BOUNDS);
    return r.bottom - r.top;
  }

  Owner owner;
  std::unique_ptr<CJX_ListCtrl> list;
  std::unique_ptr<CJX_DIB> listSkin, headerSkin;
};

TEST_F(ListCtrlTest, SkinningMakesAnOwnerDrawnReportWithBarsBesideIt) {
  list = std::make_unique<CJX_ListCtrl>();
  ASSERT_TRUE(list->Create(WS_CHILD | WS_VISIBLE | LVS_ICON | LVS_EDITLABELS, RECT{10, 10, 210, 110}, &owner,
                           kListId));
  ASSERT_TRUE(list->InitSkin(1, nullptr, nullptr));
  DWORD style = list->GetStyle();
  EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT);
  EXPECT_TRUE(style & LVS_OWNERDRAWFIXED);
  EXPECT_FALSE(style & LVS_EDITLABELS);
  EXPECT_TRUE(list->HasHeader());
  ASSERT_NE(list->GetSkinHeader().m_hWnd, nullptr);
  EXPECT_EQ(list->GetSkinHeader().m_hWnd, reinterpret_cast<HWND>(::SendMessage(list->m_hWnd, LVM_GETHEADER, 0, 0)));
  // The bars stand on 15-pixel strips right of and below the list.
  CJX_ScrollBar* v = list->GetScrollBar(false);
  CJX_ScrollBar* h = list->GetScrollBar(true);
  ASSERT_TRUE(v && h && v != h);
  gui_test::ExpectRect(RECT{210, 10, 225, 110}, InParent(v->m_hWnd));
  gui_test::ExpectRect(RECT{10, 110, 210, 125}, InParent(h->m_hWnd));
  EXPECT_NE(::GetDlgCtrlID(v->m_hWnd), ::GetDlgCtrlID(h->m_hWnd));
  EXPECT_NE(::GetDlgCtrlID(v->m_hWnd), kListId);
  gui_test::ExpectRect(RECT{10, 10, 210, 110}, list->GetHomeRect());
  // Backgrounds are refused for unknown parts and missing arguments.
  RECT all{0, 0, 32, 32}, margins{4, 4, 4, 4};
  EXPECT_FALSE(list->SetSkinBackground(2, listSkin.get(), &all, &margins));
  EXPECT_FALSE(list->SetSkinBackground(0, nullptr, &all, &margins));
  EXPECT_FALSE(list->SetSkinBackground(0, listSkin.get(), nullptr, &margins));
}

TEST_F(ListCtrlTest, BackgroundsAreRefusedWithoutSkinnedDrawing) {
  list = std::make_unique<CJX_ListCtrl>();
  ASSERT_TRUE(list->Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{10, 10, 210, 110}, &owner, kListId));
  list->InitSkin(0, nullptr, nullptr);
  RECT all{0, 0, 32, 32}, margins{4, 4, 4, 4};
  EXPECT_FALSE(list->SetSkinBackground(0, listSkin.get(), &all, &margins));
  EXPECT_FALSE(list->SetSkinBackground(1, headerSkin.get(), &all, &margins));
  EXPECT_FALSE(list->GetStyle() & LVS_OWNERDRAWFIXED);
}

TEST_F(ListCtrlTest, AnEmptyListStillTellsItsOwner) {
  Make(0);
  owner.drawn = 0;
  list->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  EXPECT_GE(owner.drawn, 1);
  EXPECT_EQ(owner.lastId, kListId);
  EXPECT_EQ(owner.lastLayer, &list->GetLayer());
  owner.drawn = 0;
  list->RedrawVisibleItems();
  EXPECT_EQ(owner.drawn, 1);
  // Background below the header, header background above.
  EXPECT_EQ(LayerAt(100, 80), kListBack);
  EXPECT_EQ(LayerAt(100, 2), kHeaderBack);
}

TEST_F(ListCtrlTest, TheVerticalBarShowsOnlyWhenRowsDoNotFit) {
  // How many rows fit below the header.
  Make(1);
  RECT client;
  list->GetClientRect(&client);
  RECT header;
  ::GetClientRect(list->GetSkinHeader().m_hWnd, &header);
  const int fit = (client.bottom - header.bottom) / RowHeight();
  ASSERT_GT(fit, 1);
  struct Case {
    int rows;
    bool bar;
  };
  for (Case c : {Case{fit, false}, Case{fit + 1, true}}) {
    // Plain bars of the caller's, so that their windows show what the list asks.
    auto v = std::make_unique<CJX_ScrollBar>();
    auto h = std::make_unique<CJX_ScrollBar>();
    ASSERT_TRUE(v->Create(WS_CHILD | WS_VISIBLE | SBS_VERT, RECT{0, 0, 16, 50}, &owner, 901));
    ASSERT_TRUE(h->Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 16}, &owner, 902));
    Make(c.rows, LVS_REPORT | LVS_SINGLESEL, 1 | 2 | 4, v.get(), h.get());
    RECT bar = InParent(v->m_hWnd);
    int w = bar.right - bar.left;
    if (c.bar) {
      gui_test::ExpectRect(RECT{10, 10, 210 - w, 110}, InParent(list->m_hWnd));
      gui_test::ExpectRect(RECT{210 - w, 10, 210, 110}, bar);
    } else {
      gui_test::ExpectRect(RECT{10, 10, 210, 110}, InParent(list->m_hWnd));
    }
    EXPECT_EQ(::IsWindowVisible(v->m_hWnd) != FALSE, c.bar) << c.rows;
    // Both bars exist: the horizontal one stays hidden.
    EXPECT_FALSE(::IsWindowVisible(h->m_hWnd));
    list.reset();
  }
}

TEST_F(ListCtrlTest, RowsAreDrawnInTheirColoursAndASelectionMovesTheHighlight) {
  Make(3);
  // Unselected cells: fixed grey-blue text on the list background.
  RECT c00 = Cell(0, 0), c01 = Cell(0, 1);
  EXPECT_GT(Count(c00, CJX_ListCtrl::kItemTextColor), 0);
  EXPECT_GT(Count(c01, CJX_ListCtrl::kItemTextColor), 0);
  EXPECT_EQ(LayerAt(c00.right - 2, c00.bottom - 1), kListBack);
  // A click on row 1 selects it: cells filled with the foreground colour,
  // text in the background colour.
  owner.drawn = 0;
  RECT c10 = Cell(1, 0);
  JxClickClient(list->m_hWnd, POINT{c10.left + 40, (c10.top + c10.bottom) / 2});
  EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 1);
  EXPECT_GT(owner.drawn, 0);
  EXPECT_EQ(list->GetHighlightedItem(), 1);
  EXPECT_EQ(LayerAt(c10.right - 2, c10.bottom - 1), kForeground);
  EXPECT_GT(Count(c10, kBackground), 0);
  EXPECT_EQ(Count(c10, CJX_ListCtrl::kItemTextColor), 0);
  EXPECT_EQ(LayerAt(Cell(1, 1).right - 2, c10.top), kForeground);
  // Keys move it: row 2 takes the highlight, row 1 gets its background back
  // with its text in the foreground colour.
  JxPressKey(VK_DOWN);
  EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 2);
  EXPECT_EQ(list->GetHighlightedItem(), 2);
  RECT c20 = Cell(2, 0);
  EXPECT_EQ(LayerAt(c20.right - 2, c20.bottom - 1), kForeground);
  EXPECT_EQ(LayerAt(c10.right - 2, c10.bottom - 1), kListBack);
  EXPECT_EQ(Count(c10, kBackground), 0);
}

TEST_F(ListCtrlTest, ARowCutByTheLowerEdgeIsLeftOut) {
  Make(12);
  RECT client;
  list->GetClientRect(&client);
  const int per = list->GetCountPerPage();
  RECT lastWhole = Cell(per - 1, 0), cut = Cell(per, 0);
  ASSERT_LE(lastWhole.bottom, client.bottom);
  ASSERT_GT(cut.bottom, client.bottom);
  ASSERT_LT(cut.top, client.bottom);
  EXPECT_GT(Count(lastWhole, CJX_ListCtrl::kItemTextColor), 0);
  RECT visiblePart{cut.left, cut.top, cut.right, client.bottom};
  EXPECT_EQ(Count(visiblePart, CJX_ListCtrl::kItemTextColor), 0);
}

TEST_F(ListCtrlTest, HeaderSeparatorsAndTextsInTheHeaderColour) {
  Make(2);
  CJX_HeaderCtrl& header = list->GetSkinHeader();
  RECT h0{}, h1{};
  header.GetItemRect(0, &h0);
  header.GetItemRect(1, &h1);
  EXPECT_EQ(header.GetTotalWidth(), 170);
  // None before the column shown first; the last column has one on each edge.
  const int y = h0.top + 3 + 1;
  EXPECT_EQ(LayerAt(h0.left, y), kHeaderBack);
  EXPECT_EQ(LayerAt(h1.left, y), kHeaderText);
  EXPECT_EQ(LayerAt(h1.left + 1, y), kHeaderText);
  EXPECT_EQ(LayerAt(h1.left + 2, y), kHeaderBack);
  EXPECT_EQ(LayerAt(h1.right, y), kHeaderText);
  EXPECT_EQ(LayerAt(h1.right + 1, y), kHeaderText);
  EXPECT_EQ(LayerAt(h1.left, h0.top + 2), kHeaderBack);  // 3 pixels free above
  // The column texts.
  RECT text0{h0.left + 2, h0.top, h0.right, h0.bottom};
  EXPECT_GT(Count(text0, kHeaderText), 0);
}

TEST_F(ListCtrlTest, HorizontalScrollingMovesTheHeaderByTenPixelsAUnit) {
  Make(2);
  list->SetColumnWidth(1, 200);  // the columns reach past the list
  list->RedrawVisibleItems();
  CJX_HeaderCtrl& header = list->GetSkinHeader();
  RECT h1{};
  header.GetItemRect(1, &h1);
  const int y = h1.top + 5;
  ASSERT_EQ(LayerAt(h1.left, y), kHeaderText);
  owner.drawn = 0;
  HWND bar = list->GetScrollBar(true)->m_hWnd;
  list->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 1), reinterpret_cast<LPARAM>(bar));
  EXPECT_EQ(header.GetScrollOffset(), -10);
  EXPECT_GT(owner.drawn, 0);
  EXPECT_EQ(LayerAt(h1.left - 10, y), kHeaderText);
  EXPECT_EQ(LayerAt(h1.left + 1, y), kHeaderBack);
  EXPECT_EQ(Cell(0, 1).left, 90 - 10);
  // Once the columns fit the header, scrolling right is refused; left is not.
  for (int pos = 2; pos < 40; ++pos)
    list->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, pos), reinterpret_cast<LPARAM>(bar));
  RECT hc;
  ::GetClientRect(header.m_hWnd, &hc);
  EXPECT_GE(hc.right, header.GetTotalWidth());
  const int stopped = header.GetScrollOffset();
  EXPECT_LT(stopped, -10);
  EXPECT_GT(stopped, -390);
  list->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), reinterpret_cast<LPARAM>(bar));
  EXPECT_EQ(header.GetScrollOffset(), 0);
  EXPECT_EQ(Cell(0, 1).left, 90);
}

TEST_F(ListCtrlTest, VerticalBarMessagesScrollByRows) {
  Make(20);
  HWND bar = list->GetScrollBar(false)->m_hWnd;
  owner.drawn = 0;
  list->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 3), reinterpret_cast<LPARAM>(bar));
  EXPECT_EQ(list->GetTopIndex(), 3);
  EXPECT_GT(owner.drawn, 0);
  // The same position again does nothing.
  owner.drawn = 0;
  list->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 3), reinterpret_cast<LPARAM>(bar));
  EXPECT_EQ(owner.drawn, 0);
  // A key press that scrolls ignores the bar's echo once.
  list->SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ::SetFocus(list->m_hWnd);
  JxPressKey(VK_UP);
  EXPECT_EQ(list->GetTopIndex(), 2);
  list->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 7), reinterpret_cast<LPARAM>(bar));
  EXPECT_EQ(list->GetTopIndex(), 2);
  list->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 7), reinterpret_cast<LPARAM>(bar));
  EXPECT_EQ(list->GetTopIndex(), 7);
}

TEST_F(ListCtrlTest, WithoutHeaderHorizontalScrollAndHeaderSettersDoNothing) {
  Make(2, LVS_REPORT | LVS_NOCOLUMNHEADER);
  EXPECT_FALSE(list->HasHeader());
  list->SetHeaderTextColor(RGB(1, 2, 3));
  EXPECT_EQ(list->GetSkinHeader().GetColor(), RGB(255, 255, 255));
  POINT off{5, 5};
  list->SetHeaderTextOffset(&off);
  EXPECT_EQ(list->GetSkinHeader().GetTextOffset().x, 0);
  owner.drawn = 0;
  list->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 2), 0);
  EXPECT_EQ(owner.drawn, 0);
}

TEST_F(ListCtrlTest, ASuppliedVerticalBarStaysTheCallers) {
  auto mine = std::make_unique<CJX_ScrollBar>();
  ASSERT_TRUE(mine->Create(WS_CHILD | SBS_VERT, RECT{300, 0, 310, 50}, &owner, 900));
  Make(2, LVS_REPORT, 1 | 2, mine.get());
  EXPECT_EQ(list->GetScrollBar(false), mine.get());
  gui_test::ExpectRect(RECT{210, 10, 225, 110}, InParent(mine->m_hWnd));
  EXPECT_FALSE(::IsWindowVisible(mine->m_hWnd));  // two rows fit: the layout hides it
  list.reset();
  EXPECT_TRUE(::IsWindow(mine->m_hWnd));
}

TEST_F(ListCtrlTest, ABarThatWasToBeSuppliedButIsNotIsMadeAndFreedByTheList) {
  // The checked build's leak check holds the list to freeing the bar it made.
  Make(12, LVS_REPORT, 1 | 2 | 4);
  CJX_ScrollBar* made = list->GetScrollBar(false);
  ASSERT_NE(made, nullptr);
  ASSERT_NE(list->GetScrollBar(true), nullptr);
  const HWND bar = made->m_hWnd;
  EXPECT_TRUE(::IsWindow(bar));
  list.reset();
  EXPECT_FALSE(::IsWindow(bar));
}

TEST_F(ListCtrlTest, CustomDrawColoursSelectedItemsAndKeepsThemSelected) {
  Make(3);
  list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  struct Case {
    DWORD stage;
    int item;
    LRESULT result;
    COLORREF text, back;
  };
  const COLORREF none = CLR_DEFAULT;
  for (Case c : {Case{CDDS_PREPAINT, 0, CDRF_NOTIFYITEMDRAW, none, none},
                 Case{CDDS_ITEMPREPAINT, 0, CDRF_NOTIFYPOSTPAINT, none, none},
                 Case{CDDS_ITEMPREPAINT, 1, CDRF_NOTIFYPOSTPAINT, RGB(229, 229, 229), RGB(115, 123, 165)},
                 Case{CDDS_ITEMPOSTPAINT, 1, 0, none, none}, Case{CDDS_POSTPAINT, 0, 0, none, none}}) {
    NMLVCUSTOMDRAW cd{};
    cd.nmcd.hdr.hwndFrom = list->m_hWnd;
    cd.nmcd.hdr.idFrom = kListId;
    cd.nmcd.hdr.code = NM_CUSTOMDRAW;
    cd.nmcd.dwDrawStage = c.stage;
    cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(c.item);
    cd.clrText = cd.clrTextBk = none;
    if (c.stage == CDDS_ITEMPOSTPAINT) list->SetItemState(1, 0, LVIS_SELECTED);
    LRESULT r = owner.SendMessage(WM_NOTIFY, kListId, reinterpret_cast<LPARAM>(&cd));
    EXPECT_EQ(r, c.result) << c.stage << " " << c.item;
    EXPECT_EQ(cd.clrText, c.text) << c.stage << " " << c.item;
    EXPECT_EQ(cd.clrTextBk, c.back) << c.stage << " " << c.item;
  }
  // The post-paint put the selection back.
  EXPECT_EQ(list->GetItemState(1, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
}

// The shipped skin's vertical bar on a list: the thumb is one piece at every
// length the rows give it, also longer than the thumb's picture.
TEST_F(ListCtrlTest, TheShippedBarDrawsAWholeThumbAtEveryLength) {
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof folder);
  CJXControlTemplateCacheEntry* entry = GetControlTemplateCacheEntry(folder, "jxgui4_0_controls.ini");
  ASSERT_NE(entry, nullptr);
  const auto* vertical = entry->FindTemplateRecord<CJXScrollBarTemplate>("JXGUIScrollBarVertical");
  const auto* horizontal = entry->FindTemplateRecord<CJXScrollBarTemplate>("JXGUIScrollBarHorizontal");
  ASSERT_TRUE(vertical && horizontal);
  std::set<int> lengths;
  for (int rows : {22, 40, 90, 400}) {
    SCOPED_TRACE(rows);
    Make(rows, LVS_REPORT | LVS_SINGLESEL, 1, nullptr, nullptr, RECT{10, 10, 410, 360});
    CJX_ScrollBar* v = list->GetScrollBar(false);
    CJX_ScrollBar* h = list->GetScrollBar(true);
    ASSERT_TRUE(v && h);
    ASSERT_TRUE(v->ApplyTemplate(&owner, static_cast<UINT>(v->GetDlgCtrlID()), vertical));
    ASSERT_TRUE(h->ApplyTemplate(&owner, static_cast<UINT>(h->GetDlgCtrlID()), horizontal));
    list->UpdateScrollBars();
    JxPumpMessages();
    lengths.insert(gui_test::ExpectWholeShippedThumb(v->GetTrack(), false));
    list.reset();
  }
  ASSERT_EQ(lengths.size(), 4u);
  EXPECT_LT(*lengths.begin(), 40);
  EXPECT_GT(*lengths.rbegin(), 150);
}

// The shipped skin's list ground: the rows the list draws in its fixed grey
// read on it as small text must; the skin's light text, which a list owner
// may take for its foreground, reads there as well.
TEST_F(ListCtrlTest, UnselectedRowsReadOnTheShippedListGround) {
  char path[1024] = {};
  GetPathInProgramFolder(path, "Bitmaps/jxgui.4.0/jxgui4_0_list_background.bmp", sizeof path);
  listSkin = std::make_unique<CJX_DIB>();
  ASSERT_TRUE(listSkin->LoadFile(path)) << path;
  Make(3);
  for (int row = 0; row < 3; ++row) {
    const RECT cell = Cell(row, 0);
    ASSERT_GT(Count(cell, CJX_ListCtrl::kItemTextColor), 0) << row;
    // The ground beside the text, inside the picture's frame.
    const COLORREF ground = LayerAt(cell.right - 4, cell.bottom - 1);
    ASSERT_NE(ground, CJX_ListCtrl::kItemTextColor);
    EXPECT_GE(InkContrast(CJX_ListCtrl::kItemTextColor, ground), kReadableContrast)
        << std::hex << ground << std::dec << " contrast " << InkContrast(CJX_ListCtrl::kItemTextColor, ground);
    EXPECT_GE(InkContrast(RGB(224, 228, 236), ground), kReadableContrast);
  }
}

}  // namespace list_ctrl_test
