// Range selector statics dragged with the mouse, and the skinned edit and
// combo box, on skins of their own.
#include "SkinDialogFixture.h"

#include "gui/legacy/skinfile/CSelectSkinStatic.h"
#include "gui/legacy/skinfile/CSkinEdit.h"

#include <vector>

namespace {

using legacy_test::Near;

// These colours lie far apart, so Near can still tell them from one another after JPEG
// compression.
constexpr COLORREF kGround = RGB(60, 60, 60);
constexpr COLORREF kArea1 = RGB(220, 30, 30);
constexpr COLORREF kArea2 = RGB(30, 30, 220);
constexpr COLORREF kHandle = RGB(250, 250, 250);
constexpr COLORREF kBrush = RGB(20, 140, 60);
constexpr COLORREF kSelected = RGB(240, 200, 0);

// One picture for every state: the selector's ground, its two area
// artworks, a handle and its alpha; an edit frame with its brush part; the
// combo's face.
void WriteRangeSkin(const std::filesystem::path& folder, const std::string& extra = "") {
  legacy_test::WriteJpeg(folder / "all.jpg", 200, 150, [](int x, int y) {
    if (x >= 10 && x < 170 && y >= 50 && y < 70) return kArea1;
    if (x >= 10 && x < 170 && y >= 80 && y < 100) return kArea2;
    if (x >= 180 && x < 190 && y >= 10 && y < 30) return kHandle;  // handle artwork
    if (x >= 180 && x < 190 && y >= 40 && y < 60) return RGB(255, 255, 255);  // its alpha: opaque
    // The painted patch reaches 8 pixels beyond the brush part on every side, which keeps JPEG
    // blurring at its edge out of the pixels the skin uses.
    if (x >= 92 && x < 118 && y >= 112 && y < 138) return kBrush;  // brush part 100..110, 120..130
    return kGround;
  });
  // The third and fourth numbers are width and height less one: 199,149 covers the whole 200 x 150
  // picture.
  std::string ini = "[test]\ndlg.*=all.jpg\ndlg.dib=0,0,199,149\n";
  // The slide starts 10 pixels inside the control and is 140 wide, so a handle at position p is
  // centred at client x 10 + 140 * p.
  ini += "range.dib=10,10,159,19\nrange.sliderect=20,10,139,19\n";
  ini += "range.area1=10,50,159,19\nrange.area1.bmp=back\nrange.area2=10,80,159,19\nrange.area2.bmp=back\n";
  ini += "range.hdl1=180,10,9,19\nrange.hdl1a=180,40,9,19\nrange.hdl1.bmp=back\n";
  ini += "range.hdl2=180,10,9,19\nrange.hdl2a=180,40,9,19\nrange.hdl2.bmp=on\n";
  // The client area is given in the same coordinates as the control: 24 - 20 = 4 and 113 - 110 = 3
  // are its offsets inside the edit, and 91,13 means 92 x 14 pixels.
  ini += "name.dib=20,110,99,19\nname.clarea=24,113,91,13\nname.brush=100,120,9,9\nname.color=255,255,255\n";
  ini += "combo.dib=20,40,99,19\ncombo.itemrect=22,42,79,15\ncombo.brush=100,120,9,9\ncombo.color=255,255,255\n";
  ini += "combo.selbkcolor=240,200,0\ncombo.selfgcolor=0,0,0\ncombo.textrect=2,0,0,2\n";
  // The extra lines come last and so still belong to the [test] section.
  ini += extra;
  jxtest::WriteFileText(folder / "test.ini", ini);
}

// The 10 x 10 sizes are placeholders, since the skin's rectangles decide where the controls end up
// and how large they are.
DLGTEMPLATE RangeTemplate() {
  DLGTEMPLATE t;
  t.style = WS_POPUP | WS_VISIBLE;
  t.cx = 100;
  t.cy = 60;
  DLGITEMTEMPLATE range;
  range.className = "Static";
  range.id = 200;
  // A static without SS_NOTIFY lets mouse input fall through to its parent, and the selector could
  // not be dragged.
  range.style = WS_VISIBLE | SS_NOTIFY;
  range.cx = range.cy = 10;
  DLGITEMTEMPLATE edit = range;
  edit.className = "Edit";
  edit.id = 201;
  edit.style = WS_VISIBLE | WS_TABSTOP;
  edit.text = "42";
  DLGITEMTEMPLATE combo = range;
  combo.className = "ComboBox";
  combo.id = 202;
  // Without CBS_HASSTRINGS an owner-drawn combo keeps no text of its own, so drawing has to ask
  // the class for it.
  combo.style = WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED;
  combo.cy = 60;
  t.items = {range, edit, combo};
  return t;
}

// Supplies item texts by index, independent of what was added to the list. An index outside 0 to
// 2, such as -1 for no selection, gives an empty string.
class NamedCombo : public CSkinCombo {
 public:
  NamedCombo() : CSkinCombo("") {}
  CString GetItemText(int item) override {
    static const char* names[] = {"Slow", "Normal", "Fast"};
    return item >= 0 && item < 3 ? CString(names[item]) : CString();
  }
};

struct Notice {
  int event, index;
};

// The selector class is a parameter, so the same dialog can host any variant that has the handle
// methods used here. The dialog binds the three controls to their skin keys and plays the parent
// that answers and records the selector's notifications.
template <class Selector>
class RangeDialog : public CSkinDialog {
 public:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_SkinControl(pDX, 200, range, "range");
    DDX_SkinControl(pDX, 201, edit, "name");
    DDX_SkinControl(pDX, 202, combo, "combo");
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SKIN_SELECTNOTIFY) {
      auto* n = reinterpret_cast<TSelectNotify*>(lParam);
      // A text request is answered through the pointer in the notification and is left out of
      // notices, so drawing the segment names does not disturb the tests that count moves.
      if (n->nEvent == SELECT_NOTIFY_TEXT) {
        if (n->nIndex == 0 && n->pText) *n->pText = "Zoom";
      } else {
        notices.push_back({n->nEvent, n->nIndex});
      }
      EXPECT_EQ(n->nCtrlId, 200);
      // Selector notifications end here and do not reach the base class.
      return 0;
    }
    return CSkinDialog::WindowProc(message, wParam, lParam);
  }
  Selector range;
  CSkinEdit edit;
  NamedCombo combo;
  std::vector<Notice> notices;
};

class RangeTest : public legacy_test::SkinDialogTest {
 protected:
  template <class D>
  void Open(D& dialog) {
    // The picture and the layout file must exist before the dialog is created with this skin.
    WriteRangeSkin(folder_);
    dialog.SetSkin(folder_.c_str(), 7, "test.ini", "test");
    const DLGTEMPLATE t = RangeTemplate();
    ASSERT_TRUE(dialog.CreateIndirect(&t, nullptr));
    dialog.range.SetHandleCount(2);
    // Positions 0.25 and 0.75 put the handles at 35 and 105 on the slide, which is client x 45 and
    // 115. The pixel and hit tests below rely on these numbers.
    dialog.range.SetHandlePos(0, 0.25, TRUE);
    dialog.range.SetHandlePos(1, 0.75, TRUE);
    JxPumpMessages();
  }
  // Mouse steps in the selector's client coordinates.
  static void Drag(HWND control, POINT from, POINT to) {
    // The input functions take screen points, so copies of both ends are converted first.
    POINT a = from, b = to;
    ClientToScreen(control, &a);
    ClientToScreen(control, &b);
    JxMoveMouse(a);
    JxInputMouseButton(a, VK_LBUTTON, true);
    // The press is delivered before the pointer moves, so the selector has started its drag by
    // then.
    JxPumpMessages();
    JxMoveMouse(b);
    JxInputMouseButton(b, VK_LBUTTON, false);
    JxPumpMessages();
  }
};

TEST(RangeSelector, HandlePositionsPushAndClamp) {
  CSelectSkinStatic s;
  s.SetHandleCount(3);
  // A new count spreads the handles evenly at (i + 1) / (n + 1), here 1/4, 2/4 and 3/4.
  EXPECT_EQ(s.m_positions, (std::vector<double>{0.25, 0.5, 0.75}));
  // The positions stay in ascending order: moving handle 1 to 0.9 takes handle 2 along from 0.75.
  s.SetHandlePos(1, 0.9, TRUE);
  EXPECT_EQ(s.m_positions, (std::vector<double>{0.25, 0.9, 0.9}));
  // Setting the count again restores the even spread, even though it is the same number.
  s.SetHandleCount(3);
  // -1 is clamped to 0, and handle 0 is pushed down from 0.25 to keep the order.
  s.SetHandlePos(1, -1, TRUE);
  EXPECT_EQ(s.m_positions, (std::vector<double>{0, 0, 0.75}));
  s.SetHandlePos(2, std::nan(""), TRUE);  // refused as 0, never NaN
  EXPECT_EQ(s.m_positions, (std::vector<double>{0, 0, 0}));
  s.SetHandleCount(0);
  EXPECT_TRUE(s.m_positions.empty());
  EXPECT_EQ(s.SelectHitTest(1, 1, eCtrlClient), 0);  // no skin dialog
}

TEST(RangeSelector, MinimumDistancesHoldThePairApart) {
  CSelectMinRangeSkinStatic s;
  s.SetHandleCount(2);
  // Handles 0 and 1 must stay at least 0.1 apart. The handle being moved gives way: with handle 1
  // at 0.5, a request for 0.45 stops at 0.4, and with handle 0 at 0.25, a request for 0.3 stops at
  // 0.35.
  s.SetMinRange(0, 1, 0.1);
  s.SetHandlePos(1, 0.5, FALSE);
  s.SetHandlePos(0, 0.45, FALSE);
  EXPECT_DOUBLE_EQ(s.GetHandlePos(0), 0.4);
  s.SetHandlePos(0, 0.25, FALSE);
  s.SetHandlePos(1, 0.3, FALSE);
  EXPECT_DOUBLE_EQ(s.GetHandlePos(1), 0.35);
  s.SetHandlePos(5, 0.3, FALSE);  // no such handle: nothing changes
  EXPECT_DOUBLE_EQ(s.GetHandlePos(1), 0.35);
}

TEST_F(RangeTest, AreasAndHandlesAreDrawnAtTheirPositions) {
  RangeDialog<CSelectSkinStatic> dialog;
  Open(dialog);
  HWND r = dialog.range.m_hWnd;
  // x 20 lies on the slide before the first handle, where no area is drawn and the ground shows
  // through.
  EXPECT_TRUE(Near(ClientPixel(r, 20, 10), kGround));
  EXPECT_TRUE(Near(ClientPixel(r, 70, 3), kArea1));   // between the handles
  EXPECT_TRUE(Near(ClientPixel(r, 140, 3), kArea2));  // after the second
  EXPECT_TRUE(Near(ClientPixel(r, 45, 10), kHandle));  // handle 0 centred at slide x 35
  EXPECT_TRUE(Near(ClientPixel(r, 115, 10), kHandle));
  // The parent's text for segment 0 is written over it in the default white.
  int white = 0;
  const QImage image = JxReadWindowPixels(r, true);
  // The scan stays between the handles, which cover about 40 to 50 and 110 to 120, because their
  // artwork is nearly white and would be counted as text.
  for (int x = 62; x < 110; ++x)
    for (int y = 0; y < 20; ++y)
      if (Near(gui_test::PixelAt(image, x, y), RGB(255, 255, 255), 40)) ++white;
  EXPECT_GT(white, 5);
}

TEST_F(RangeTest, HitTestFindsHandlesSegmentsAndSlide) {
  RangeDialog<CSelectSkinStatic> dialog;
  Open(dialog);
  struct Case {
    int x, y, hit;
  } cases[] = {{45, 5, SEL_HIT_HANDLE + 0}, {115, 5, SEL_HIT_HANDLE + 1}, {80, 5, SEL_HIT_SEGMENT + 0},
               {20, 5, SEL_HIT_SLIDE},      {5, 5, SEL_HIT_CONTROL},       {200, 5, 0}};
  // A hit is a base code plus the handle or segment index. x 20 is on the slide before handle 0, x
  // 5 is in the control but left of the slide, and x 200 is beyond the 160-pixel control.
  for (const Case& c : cases) EXPECT_EQ(dialog.range.SelectHitTest(c.x, c.y, eCtrlClient), c.hit) << c.x;
}

TEST_F(RangeTest, DraggingASegmentMovesBothHandles) {
  RangeDialog<CSelectSkinStatic> dialog;
  Open(dialog);
  // 14 / 140 = 0.1 is added to both positions, giving 0.35 and 0.85.
  Drag(dialog.range.m_hWnd, POINT{80, 5}, POINT{94, 5});  // 14 of 140 pixels
  EXPECT_NEAR(dialog.range.GetHandlePos(0), 0.35, 1e-9);
  EXPECT_NEAR(dialog.range.GetHandlePos(1), 0.85, 1e-9);
  ASSERT_GE(dialog.notices.size(), 2u);
  EXPECT_EQ(dialog.notices.back().event, SELECT_NOTIFY_DRAG_END);
  EXPECT_EQ(dialog.notices.back().index, 0);
  // The first notice is already a move, so the press itself reports nothing to the parent.
  EXPECT_EQ(dialog.notices.front().event, SELECT_NOTIFY_MOVED);
  // Far to the right: the second handle stops at 1, the first keeps moving.
  Drag(dialog.range.m_hWnd, POINT{100, 5}, POINT{170, 5});
  // 70 / 140 = 0.5 would take the second handle from 0.85 to 1.35, so it is held at 1, while the
  // first goes from 0.35 to 0.85 and the segment shrinks.
  EXPECT_DOUBLE_EQ(dialog.range.GetHandlePos(1), 1.0);
  EXPECT_NEAR(dialog.range.GetHandlePos(0), 0.85, 1e-9);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(RangeTest, PressOutsideHandlesAndSegmentsStartsNoDrag) {
  RangeDialog<CSelectSkinStatic> dialog;
  Open(dialog);
  // The pointer ends at x 60, beyond the handle at 45, to show that passing over a handle with the
  // button down does not pick it up.
  Drag(dialog.range.m_hWnd, POINT{20, 5}, POINT{60, 5});
  EXPECT_TRUE(dialog.notices.empty());
  EXPECT_DOUBLE_EQ(dialog.range.GetHandlePos(0), 0.25);
}

TEST_F(RangeTest, EditClientAreaAndColoursComeFromTheSkin) {
  RangeDialog<CSelectSkinStatic> dialog;
  Open(dialog);
  RECT w, c;
  GetWindowRect(dialog.edit.m_hWnd, &w);
  GetClientRect(dialog.edit.m_hWnd, &c);
  // The template asked for a width of 10, so 100 can only come from the skin.
  EXPECT_EQ(w.right - w.left, 100);
  EXPECT_EQ(c.right - c.left, 92);  // 4 .. 96 of 100
  EXPECT_EQ(c.bottom - c.top, 14);  // 3 .. 17 of 20
  POINT clientOrigin{0, 0};
  ClientToScreen(dialog.edit.m_hWnd, &clientOrigin);
  EXPECT_EQ(clientOrigin.x - w.left, 4);
  EXPECT_EQ(clientOrigin.y - w.top, 3);
  // The background is the skin's brush; the frame the skin part under it.
  EXPECT_TRUE(Near(ClientPixel(dialog.edit.m_hWnd, 80, 7), kBrush)) << std::hex << ClientPixel(dialog.edit.m_hWnd, 80, 7);
  // This point counts from the window's corner. The client area begins at (4, 3), so (1, 1) lies
  // in the frame.
  const COLORREF frame = gui_test::PixelAt(JxReadWindowPixels(dialog.edit.m_hWnd), 1, 1);
  EXPECT_TRUE(Near(frame, kGround)) << std::hex << frame;
}

TEST_F(RangeTest, ComboFaceShowsTheSelectedItem) {
  RangeDialog<CSelectSkinStatic> dialog;
  Open(dialog);
  HWND combo = dialog.combo.m_hWnd;
  // The added strings do not appear on the face, since NamedCombo finds its text by index.
  SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("a"));
  SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("b"));
  auto whitePixels = [&] {
    const QImage image = JxReadWindowPixels(combo, true);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (Near(gui_test::PixelAt(image, x, y), RGB(255, 255, 255), 50)) ++n;
    return n;
  };
  EXPECT_EQ(whitePixels(), 0);  // no selection: item -1 has no text
  // The list has two items, so index 2 is out of range. The valid selection that follows must
  // still show normally.
  SendMessage(combo, CB_SETCURSEL, 2, 0);
  SendMessage(combo, CB_SETCURSEL, 1, 0);
  InvalidateRect(combo, nullptr, TRUE);
  EXPECT_GT(whitePixels(), 5);  // "Normal" in the skin's white
  // An item drawn selected fills with the selection colour.
  gui_test::Canvas canvas(60, 16, RGB(0, 0, 0));
  // The item is drawn straight onto a canvas, and its far right edge is sampled, away from the
  // start of the text.
  dialog.combo.DrawComboItem(canvas.dc(), RECT{0, 0, 60, 16}, 2, TRUE, FALSE);
  EXPECT_TRUE(Near(canvas.At(58, 1), kSelected, 4));
  COMPAREITEMSTRUCT cmp{};
  cmp.itemID1 = 2;  // "Fast"
  cmp.itemID2 = 0;  // "Slow"
  // The order follows the texts and not the indexes: "Fast" sorts before "Slow" although 2 is
  // greater than 0.
  EXPECT_EQ(dialog.combo.CompareItem(&cmp), -1);
}

}  // namespace
