// The skinned popup menu: how it measures (one shared width and height set
// by the widest text, separators 10 high, pictures in bitmap mode) and what
// it draws, read back as pixels: separators, title items, the selection,
// check marks, shortcuts; styles that reach every sub-menu; and the whole
// popup as the window system shows it.
#include "gui/controls/menu/CJX_Menu.h"

#include "gui/controls/base/CBaseCtrl.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The colours differ from one another, so a single pixel tells ground, selection, text and
// disabled text apart.
constexpr COLORREF kBkg = RGB(20, 30, 40);
constexpr COLORREF kSel = RGB(200, 100, 0);
constexpr COLORREF kText = RGB(250, 250, 250);
constexpr COLORREF kSelText = RGB(0, 0, 0);
constexpr COLORREF kGrey = RGB(120, 120, 120);

// Most checks need no window: Draw hands an item to the menu's DrawItem with a memory bitmap as
// the target, and At and RowHas read the result. The tests of the tracked popup leave the bitmap
// alone and read a popup window instead.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = kW;
    // A negative height puts the top row first in memory, so At can find a pixel at y * kW + x.
    bi.bmiHeader.biHeight = -kH;
    bi.bmiHeader.biPlanes = 1;
    // With 32 bits a pixel fills one uint32_t and the rows need no padding, which the indexing in
    // At relies on.
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The memory belongs to the bitmap and is valid until TearDown deletes it.
    pixels = static_cast<uint32_t*>(bits);
    ReleaseDC(nullptr, screen);
    old = SelectObject(dc, bitmap);
  }
  void TearDown() override {
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    // The idle callbacks capture locals of the test body by reference, so none may stay registered
    // once the body has ended.
    JxOnMenuIdle(nullptr);
    JxDestroyThreadWindows();
  }
  void Style(CJX_Menu& m) {
    m.SetTextColors(kText, kSelText);
    m.SetBackgroundColors(kBkg, kSel);
    m.SetDisabledColor(kGrey);
  }
  // Draws the item at a position into (0, 0, kW, h).
  DRAWITEMSTRUCT Draw(CJX_Menu& m, int pos, UINT state, int h, UINT action = ODA_DRAWENTIRE) {
    DRAWITEMSTRUCT d{};
    d.CtlType = ODT_MENU;
    d.itemID = GetMenuItemID(m.m_hMenu, pos);
    // GetMenuItemID gives -1 for an entry that opens a sub-menu. Such an entry is drawn with id 0,
    // the id separators are added with here.
    if (d.itemID == static_cast<UINT>(-1)) d.itemID = 0;
    d.itemAction = action;
    d.itemState = state;
    // For a menu this field carries the menu handle, not a window.
    d.hwndItem = reinterpret_cast<HWND>(m.m_hMenu);
    d.hDC = dc;
    // Draws land in the same place and the bitmap is not cleared in between, so the item has to
    // fill its own ground. The height h may be at most kH.
    d.rcItem = RECT{0, 0, kW, h};
    MENUITEMINFO info{};
    info.cbSize = kMenuItemInfoSize;
    info.fMask = MIIM_DATA;
    // TRUE looks the item up by position. An id would not do, since separators and titles share
    // the id 0.
    GetMenuItemInfo(m.m_hMenu, static_cast<UINT>(pos), TRUE, &info);
    d.itemData = info.dwItemData;
    m.DrawItem(&d);
    return d;
  }
  COLORREF At(int x, int y) const {
    // The bitmap keeps red in the third byte and a COLORREF keeps it in the lowest, so the
    // channels are taken apart and put together again: kSel lies in memory as 0x00C86400 and comes
    // out as 0x000064C8. Coordinates are not checked against the bitmap.
    uint32_t p = pixels[y * kW + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  bool RowHas(int y, int x1, int x2, COLORREF c) const {
    // The column x2 itself is not looked at.
    for (int x = x1; x < x2; ++x)
      if (At(x, y) == c) return true;
    return false;
  }
  int Extent(const CJX_Menu& m, const std::string& text) {
    // Measures with the menu's normal font on a screen context, so expected widths come from the
    // fonts of the machine the test runs on and not from fixed numbers.
    HFONT f = CreateFontIndirect(&m.GetLogFont());
    HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    HGDIOBJ o = SelectObject(ic, f);
    SIZE s{0, 0};
    GetTextExtentPoint32(ic, text.c_str(), static_cast<int>(text.size()), &s);
    // The font has to leave the context before it is deleted.
    SelectObject(ic, o);
    DeleteObject(f);
    DeleteDC(ic);
    return s.cx;
  }

  static constexpr int kW = 160, kH = 40;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  uint32_t* pixels = nullptr;
};

TEST_F(MenuTest, ANewMenuHasTheDefaultStyleAndAnArialFontOfEleven) {
  CJX_Menu m;
  const JX_MENU_PROPERTIES& s = m.GetStyle();
  EXPECT_EQ(s.nItemWidth, 5);
  EXPECT_EQ(s.nItemHeight, 10);
  EXPECT_EQ(s.crGrey, 0x808080u);
  // As a COLORREF this is green 0x30 without red or blue. The selection has the same ground by
  // default, so a test that wants to see a highlight sets its own colours first.
  EXPECT_EQ(s.crBkg, 0x003000u);
  EXPECT_EQ(s.crSelBkg, 0x003000u);
  // A negative height asks for the height of the characters themselves, without the leading a
  // positive one would include.
  EXPECT_EQ(s.lfFont.lfHeight, -11);
  EXPECT_EQ(s.lfFontSelected.lfHeight, -11);
  EXPECT_EQ(s.lfFontHeadline.lfWeight, 700);
  EXPECT_EQ(s.lfFontDefault.lfWeight, 700);
  EXPECT_STREQ(s.lfFont.lfFaceName, "Arial");
  EXPECT_EQ(m.GetFlags(), JXMS_OWNERDRAW);
}

TEST_F(MenuTest, TheWidestTextSetsTheSharedWidthAndHeightWhichNeverShrink) {
  CJX_Menu m;
  m.AppendMenu(0, 1, "Short", 0);
  const int shortWidth = m.GetItemWidth();
  // The expected width is that of the label with five spaces before it and "  >" behind it, plus 3
  // pixels.
  EXPECT_EQ(shortWidth, Extent(m, "     Short  >") + 3);
  m.AppendMenu(0, 2, "A much longer entry", 0);
  const int longWidth = m.GetItemWidth();
  EXPECT_EQ(longWidth, Extent(m, "     A much longer entry  >") + 3);
  const int height = m.GetItemHeight();
  m.AppendMenu(0, 3, "Mid", 0);
  // "Mid" is narrower than the entry before it and must not pull the shared width down.
  EXPECT_EQ(m.GetItemWidth(), longWidth);
  EXPECT_EQ(m.GetItemHeight(), height);
  // Items measure with the shared size; a separator is 10 high.
  m.AppendText(0, "", 0);
  MEASUREITEMSTRUCT mi{};
  mi.CtlType = ODT_MENU;
  // itemData stays zero here, so the item is found by its id; the bitmap test below measures
  // through itemData instead.
  mi.itemID = 3;
  m.MeasureItem(&mi);
  EXPECT_EQ(static_cast<int>(mi.itemWidth), longWidth);
  EXPECT_EQ(static_cast<int>(mi.itemHeight), height);
  mi.itemID = 0;
  m.MeasureItem(&mi);
  EXPECT_EQ(mi.itemHeight, 10u);
  // Position 3 is the separator added last. It has to be owner-drawn as well, or the system would
  // draw it in its own look.
  EXPECT_EQ(GetMenuState(m.m_hMenu, 3, MF_BYPOSITION) & (MF_SEPARATOR | MF_OWNERDRAW), MF_SEPARATOR | MF_OWNERDRAW);
}

TEST_F(MenuTest, SeparatorsAreOneLineInTheTextColourOrThreeDimensional) {
  for (DWORD flags : {JXMS_OWNERDRAW, JXMS_OWNERDRAW | JXMS_3DSEPARATOR}) {
    CJX_Menu m(nullptr, flags);
    Style(m);
    m.AppendText(0, "", 0);
    Draw(m, 0, 0, 10);
    // Half of the separator's height of 10.
    const int mid = 5;
    EXPECT_EQ(At(2, 2), kBkg);
    if (flags & JXMS_3DSEPARATOR) {
      // The three-dimensional line is grey on row 5 with white on row 6, and runs from x = 4 to
      // 155.
      EXPECT_EQ(At(4, mid), RGB(128, 128, 128));
      EXPECT_EQ(At(4, mid + 1), RGB(255, 255, 255));
      EXPECT_EQ(At(kW - 5, mid), RGB(128, 128, 128));
      EXPECT_EQ(At(kW - 4, mid), kBkg);  // the end is left out
      EXPECT_EQ(At(3, mid), kBkg);
    } else {
      // The plain line is one row high and a pixel shorter at either end, from x = 5 to 154.
      EXPECT_EQ(At(5, mid), kText);
      EXPECT_EQ(At(4, mid), kBkg);
      EXPECT_EQ(At(kW - 6, mid), kText);
      EXPECT_EQ(At(kW - 5, mid), kBkg);
      EXPECT_EQ(At(5, mid + 1), kBkg);
    }
  }
}

TEST_F(MenuTest, NormalSelectedAndTitleItemsFillAndWriteInTheirColours) {
  CJX_Menu m;
  Style(m);
  // The checks below find the first colour as the title's ground and the third as its underline.
  m.SetTitleColors(RGB(0, 80, 0), RGB(255, 255, 0), RGB(255, 0, 255));
  m.AppendMenu(0, 1, "Record", 0);
  m.AppendMenu(0, 0, "Channels", JXMI_TYPE_TITLE_UNDERLINED);
  const int h = 20;
  Draw(m, 0, 0, h);
  EXPECT_EQ(At(1, 1), kBkg);
  int inked = 0;  // the text, after the five leading spaces
  // A row counts when it has text colour from x = 14 on and none to the left of it, where the
  // leading spaces lie. The comparison is exact, so smoothed edge pixels do not count.
  for (int y = 0; y < h; ++y) inked += !RowHas(y, 0, 14, kText) && RowHas(y, 14, 80, kText);
  EXPECT_GT(inked, 0);
  Draw(m, 0, ODS_SELECTED, h);
  EXPECT_EQ(At(1, 1), kSel);
  Draw(m, 1, 0, h);
  EXPECT_EQ(At(1, 1), RGB(0, 80, 0));
  // Row 18 of 20: the line runs from x = 5 to 154 and the title's ground shows on both sides.
  EXPECT_EQ(At(5, h - 2), RGB(255, 0, 255));  // the underline, from 5 to right - 5
  EXPECT_EQ(At(kW - 6, h - 2), RGB(255, 0, 255));
  EXPECT_EQ(At(4, h - 2), RGB(0, 80, 0));
  EXPECT_EQ(At(kW - 5, h - 2), RGB(0, 80, 0));
}

TEST_F(MenuTest, ACheckedDisabledItemDrawsItsMarkInTheDisabledColour) {
  CJX_Menu m;
  Style(m);
  m.AppendMenu(MF_CHECKED | MF_DISABLED, 1, "Loop", 0);
  const int h = 20, mid = 10;
  Draw(m, 0, ODS_CHECKED | ODS_DISABLED, h);
  // Seven columns, three high, from x = 4: tops mid-1, mid, mid+1, mid, mid-1, mid-2, mid-3.
  const int tops[7] = {mid - 1, mid, mid + 1, mid, mid - 1, mid - 2, mid - 3};
  // Taking i = 2 as an example, column x = 6 is grey on rows 11 to 13, with ground on rows 10 and
  // 14.
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(At(4 + i, tops[i]), kGrey) << i;
    EXPECT_EQ(At(4 + i, tops[i] + 2), kGrey) << i;
    EXPECT_EQ(At(4 + i, tops[i] - 1), kBkg) << i;
    EXPECT_EQ(At(4 + i, tops[i] + 3), kBkg) << i;
  }
  // Checked and enabled: the text colour, the highlighted one when selected.
  Draw(m, 0, ODS_CHECKED, h);
  // The item was added with MF_DISABLED, but this draw leaves out ODS_DISABLED: the colour follows
  // the state passed with the draw. Row 10 is the middle of the first column's rows 9 to 11.
  EXPECT_EQ(At(4, mid), kText);
  Draw(m, 0, ODS_CHECKED | ODS_SELECTED, h);
  EXPECT_EQ(At(4, mid), kSelText);
}

TEST_F(MenuTest, AShortcutAfterATabIsRightAlignedWithTwoSpacesOfMargin) {
  CJX_Menu m;
  Style(m);
  m.AppendMenu(0, 1, "Open\tW", 0);
  Draw(m, 0, 0, 20);
  // Starts at -1, so that a right half without any ink fails the first check below instead of
  // passing as a position.
  int rightmost = -1;
  for (int y = 0; y < 20; ++y)
    for (int x = kW / 2; x < kW; ++x)
      if (At(x, y) != kBkg) rightmost = std::max(rightmost, x);
  const int margin = Extent(m, "  ");
  ASSERT_GT(rightmost, kW / 2);
  // The two bounds confine the last inked pixel to the cell of the "W": not in the two-space
  // margin, and not further left than the letter is wide, with a little slack for the glyph's own
  // side spacing.
  EXPECT_LT(rightmost, kW - margin + 1);
  EXPECT_GT(rightmost, kW - margin - Extent(m, "W") - 2);
}

TEST_F(MenuTest, ColoursAndFontsReachEverySubMenuAndTextColoursResetTheDefaultItem) {
  CJX_Menu m;
  HMENU source = CreatePopupMenu();
  AppendMenu(source, MF_STRING, 11, "Inner");
  m.AppendMenu(0, 1, "Outer", 0);
  ASSERT_TRUE(m.AppendSubMenu(source, "More", 0));
  ASSERT_EQ(m.GetSubMenus().size(), 1u);
  CJX_Menu* sub = m.GetSubMenus()[0];
  // The sub-menu exists by now, so the colours have to be passed down to it. The same call also
  // overwrites the default item's colours in both menus.
  m.SetTextColors(RGB(1, 2, 3), RGB(4, 5, 6));
  EXPECT_EQ(sub->GetTextColor(false), RGB(1, 2, 3));
  EXPECT_EQ(sub->GetStyle().crDefaultItem, RGB(1, 2, 3));
  EXPECT_EQ(m.GetStyle().crSelDefaultItem, RGB(4, 5, 6));
  LOGFONT lf;
  GetDefaultControlFont(&lf);
  // This has to come after SetTextColors, which would overwrite the default item's colours again.
  // The normal text colour stays as it was.
  m.SetDefaultItemStyle(&lf, RGB(9, 9, 9), RGB(8, 8, 8));
  EXPECT_EQ(m.GetStyle().crDefaultItem, RGB(9, 9, 9));
  EXPECT_EQ(m.GetStyle().crText, RGB(1, 2, 3));
  m.SetFontHeights(14, 16);
  // Heights go in as positive numbers and are stored as negative ones, the form in which a font
  // takes a character height.
  EXPECT_EQ(sub->GetStyle().lfFont.lfHeight, -14);
  EXPECT_EQ(sub->GetStyle().lfFontSelected.lfHeight, -16);
  // The measuring finds the sub-menu that holds an item.
  EXPECT_EQ(FindMenuOfItem(m.m_hMenu, 11), sub);
  EXPECT_EQ(FindMenuOfItem(m.m_hMenu, 1), &m);
  EXPECT_EQ(FindMenuOfItem(m.m_hMenu, 99), nullptr);
  // The source menu remains the test's own to destroy, even after its entries were taken over as a
  // sub-menu.
  DestroyMenu(source);
}

TEST_F(MenuTest, InBitmapModePicturesAreHandedOutInTurnAndSizeTheItems) {
  std::vector<CJX_DIB*> pictures;
  for (int i = 0; i < 3; ++i) {
    auto* d = new CJX_DIB();
    // The pictures measure 20 × 8, 21 × 9 and 22 × 10, so a measured size tells which one an item
    // got.
    d->Create(20 + i, 8 + i, 24, 0);
    pictures.push_back(d);
  }
  CJX_Menu m;
  m.CreateFromResource(0, JXMS_OWNERDRAW | JXMS_BITMAPS, &pictures);
  // Four items share three pictures: the item at position 3 wraps round to picture 0.
  for (int i = 0; i < 4; ++i) m.AppendMenu(0, static_cast<UINT>(i + 1), "x", 0);
  MEASUREITEMSTRUCT mi{};
  MENUITEMINFO info{};
  info.cbSize = kMenuItemInfoSize;
  info.fMask = MIIM_DATA;
  ASSERT_TRUE(GetMenuItemInfo(m.m_hMenu, 3, TRUE, &info));
  mi.itemData = info.dwItemData;
  m.MeasureItem(&mi);
  EXPECT_EQ(mi.itemWidth, 20u);  // the fourth item has the first picture again
  EXPECT_EQ(mi.itemHeight, 8u);
  ASSERT_TRUE(GetMenuItemInfo(m.m_hMenu, 2, TRUE, &info));
  mi.itemData = info.dwItemData;
  m.MeasureItem(&mi);
  EXPECT_EQ(mi.itemWidth, 22u);
  // The pictures are deleted while the menu is still alive.
  for (CJX_DIB* d : pictures) delete d;  // the menu holds its own copies
  EXPECT_EQ(m.GetImages().size(), 3u);
}

TEST_F(MenuTest, ItemTextsAreReadAndChangedThroughTheirRecords) {
  CJX_Menu m;
  m.AppendMenu(0, 5, "Record", 0);
  // Room for three characters and the terminator, so "Record" is cut to "Rec" and the returned
  // length is 3.
  char buffer[4];
  EXPECT_EQ(m.GetMenuString(0, buffer, sizeof buffer, MF_BYPOSITION), 3);
  EXPECT_STREQ(buffer, "Rec");
  // Both calls are refused with 0, one for the new id 0 and the other for the empty text. The text
  // read afterwards is still the old one.
  EXPECT_EQ(m.ModifyMenu(5, MF_BYCOMMAND, 0, "Other"), 0);
  EXPECT_EQ(m.ModifyMenu(5, MF_BYCOMMAND, 5, ""), 0);
  std::string text;
  m.GetMenuString(5, text, MF_BYCOMMAND);
  EXPECT_EQ(text, "Record");
  m.ModifyMenu(0, MF_BYPOSITION, 5, "Recording");
  m.GetMenuString(5, text, MF_BYCOMMAND);
  EXPECT_EQ(text, "Recording");
  // Without JXMS_OWNERDRAW the same read gives 0.
  CJX_Menu plain(nullptr, 0);
  plain.AppendMenu(0, 1, "x", 0);
  EXPECT_EQ(plain.GetMenuString(1, text, MF_BYCOMMAND), 0);
}

// Notes the text of an item when the menu reports it drawn, in the order of drawing. The text is
// copied, so it can be compared after the popup has closed.
class DrawnCounter : public CJX_MenuListener {
 public:
  std::vector<std::string> texts;
  void OnMenuItemDrawn(CJX_Sender*, HDC, const DRAWITEMSTRUCT*, CJX_MenuItem* item) override {
    texts.push_back(item->GetText());
  }
};

TEST_F(MenuTest, TheTrackedPopupIsMeasuredAndDrawnByTheMenu) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "MenuTestOwner";
  RegisterClass(&wc);
  HWND owner = CreateWindowEx(0, "MenuTestOwner", "", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr,
                              nullptr, nullptr);
  CJX_Menu m;
  Style(m);
  DrawnCounter counter;
  m.AddListener(&counter);
  m.AppendMenu(0, 1, "Play", 0);
  m.AppendText(0, "", 0);
  m.AppendMenu(MF_CHECKED, 2, "Loop", 0);
  RECT client{};
  QImage shot;
  // TrackPopup does not return while the popup is open, so the size and the pixels are taken from
  // this callback in the meantime.
  JxOnMenuIdle([&](HWND popup) {
    GetClientRect(popup, &client);
    shot = JxReadWindowPixels(popup, true);
  });
  m.TrackPopup(TPM_RETURNCMD, 200, 200, CWnd::FromHandle(owner));
  EXPECT_EQ(client.right, m.GetItemWidth());
  // Two text items of the shared height and one separator of 10.
  EXPECT_EQ(client.bottom, 2 * m.GetItemHeight() + 10);
  // The picture is still null if the callback never ran, and the pixel reads below would then have
  // nothing to read.
  ASSERT_FALSE(shot.isNull());
  auto px = [&](int x, int y) {
    QRgb p = shot.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
  };
  const int sepMid = m.GetItemHeight() + 5;
  EXPECT_EQ(px(5, sepMid), kText);
  EXPECT_EQ(px(4, sepMid), kBkg);
  // The third item starts below one text item and the separator; half an item further down is its
  // middle row.
  const int loopMid = m.GetItemHeight() + 10 + m.GetItemHeight() / 2;
  EXPECT_EQ(px(4, loopMid), kText);  // the check mark's first column
  // The lists must match exactly, so an item drawn twice or out of order fails too.
  EXPECT_EQ(counter.texts, (std::vector<std::string>{"Play", "", "Loop"}));
  DestroyWindow(owner);
}

// Every label of the tracked popup, highlighted in turn by the keys, ends
// before the room the measure keeps after it ("  >"): with a highlighted font
// larger than the normal one, and after a change of face in which another
// label is the widest.
TEST_F(MenuTest, EveryHighlightedLabelEndsBeforeThePopupsRightMargin) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "MenuTestMarginOwner";
  RegisterClass(&wc);
  HWND owner = CreateWindowEx(0, "MenuTestMarginOwner", "", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                              nullptr, nullptr, nullptr);
  struct Case {
    const char* face;
    int highlighted;
    std::vector<const char*> labels;
  };
  // In Arial eight "W" are wider than fifteen "i". Courier New gives all characters the same
  // width, so there the fifteen win: the widest label changes with the face.
  const Case cases[] = {
      {"Arial", 15, {"Turning cube", "Flipping tiles"}},
      {"Courier New", 11, {"WWWWWWWW", "iiiiiiiiiiiiiii"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    CJX_Menu m;
    Style(m);
    UINT id = 1;
    // The items are added under the default font, so the changes of font below have to measure
    // them again.
    for (const char* label : c.labels) m.AppendMenu(0, id++, label, 0);
    LOGFONT lf = m.GetLogFont();
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", c.face);
    m.SetFont(&lf);
    m.SetFontHeights(11, c.highlighted);
    // The room kept after a label: "  >" in the highlighted font.
    LOGFONT selected = m.GetStyle().lfFontSelected;
    // This width is what the last check keeps free at the right. It is taken from the highlighted
    // font because the rows are read while highlighted.
    HFONT f = CreateFontIndirect(&selected);
    HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    HGDIOBJ o = SelectObject(ic, f);
    SIZE tail{0, 0};
    GetTextExtentPoint32(ic, "  >", 3, &tail);
    SelectObject(ic, o);
    DeleteObject(f);
    DeleteDC(ic);
    std::vector<int> ends(c.labels.size(), -1);
    int width = 0, step = 0;
    auto press = [](UINT key) {
      JxInputKey(key, true);
      JxInputKey(key, false);
    };
    // The steps for two labels: the first call reads nothing and presses Down, the second reads
    // row 0 and presses Down, the third reads row 1 and presses Escape, which closes the popup.
    // The first Down highlights row 0, so a call reads the row that the key before it reached.
    JxOnMenuIdle([&](HWND popup) {
      const int row = step - 1;
      if (row >= 0 && row < static_cast<int>(c.labels.size())) {
        RECT client{};
        GetClientRect(popup, &client);
        width = client.right;
        const QImage shot = JxReadWindowPixels(popup, true);
        const int h = m.GetItemHeight();
        for (int y = row * h; y < (row + 1) * h && y < shot.height(); ++y)
          for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            // In the highlighted row, any pixel that is not the selection ground counts as ink,
            // smoothed edges included, so the end found is the outermost one.
            if (RGB(qRed(p), qGreen(p), qBlue(p)) != kSel) ends[static_cast<size_t>(row)] = std::max(ends[static_cast<size_t>(row)], x);
          }
      }
      ++step;
      if (step <= static_cast<int>(c.labels.size())) press(VK_DOWN);
      else if (step == static_cast<int>(c.labels.size()) + 1) press(VK_ESCAPE);
    });
    m.TrackPopup(TPM_RETURNCMD, 200, 200, CWnd::FromHandle(owner));
    // The callback refers to locals of this round of the loop and must be gone before they are.
    JxOnMenuIdle(nullptr);
    // The width is still 0 if the callback never reached a row.
    ASSERT_EQ(width, m.GetItemWidth());
    for (size_t i = 0; i < c.labels.size(); ++i) {
      // An end of -1 means the row was never read or held no ink; beyond 20 there must have been a
      // label.
      EXPECT_GT(ends[i], 20) << c.labels[i];
      EXPECT_LE(ends[i], width - tail.cx) << c.labels[i];
    }
  }
  DestroyWindow(owner);
}

}  // namespace
