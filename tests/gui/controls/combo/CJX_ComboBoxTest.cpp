// The skinned combo box driven as a dialog and a user drive it: made from a
// template record, clicked and keyed on its display button, its popup menu
// worked with keys while it is open, and its owner-drawn list drawn. The
// owner's WM_COMMAND messages and the listeners' events are checked.
#include "gui/controls/combo/CJX_ComboBox.h"

#include "core/files/ProgramFolders.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/edit/CJX_Edit.h"
#include "gui/controls/menu/CJX_Menu.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXEditTemplate.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace combo_box_test {

constexpr int kComboId = 60;
// The parts of the test picture have one flat colour each, so a single pixel tells which part was
// drawn at a column. Only the middle differs when pressed, which keeps the edges usable as fixed
// marks in both states.
constexpr COLORREF kLeft = RGB(10, 20, 30), kMiddle = RGB(40, 50, 60), kArrow = RGB(200, 100, 0);
constexpr COLORREF kPressedMiddle = RGB(90, 90, 90);

// Stands in for the dialog. It notes a message before handing it to the base class, so the record
// holds in the order of arrival, whatever the handling then does or sends on.
class Owner : public CWnd {
 public:
  std::vector<std::pair<UINT, UINT>> commands;  // (code, id)
  std::vector<WPARAM> textSelected;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND) commands.push_back({HIWORD(wParam), LOWORD(wParam)});
    if (message == JXCB_MSG_TEXTSELECTED) textSelected.push_back(wParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// One listener serves the boxes a test makes one after another, so its counts run on from box to
// box and a loop must reset them itself. Without an itemText function OnButtonText answers false
// and leaves the text alone.
class Listener : public CJX_ComboBoxListener {
 public:
  int selections = 0, dropDowns = 0;
  std::vector<UINT> menuCommands;
  std::function<bool(int, std::string&)> itemText;
  void OnSelChange(CJX_Sender*) override { ++selections; }
  void OnComboEvent2(CJX_Sender*, UINT id) override { menuCommands.push_back(id); }
  void OnComboEvent4(CJX_Sender*) override { ++dropDowns; }
  bool OnButtonText(CJX_Sender*, int index, std::string& text) override {
    return itemText ? itemText(index, text) : false;
  }
};

// What the open menu held, read while it is open.
struct Entry {
  UINT id;
  UINT state;
  bool operator==(const Entry&) const = default;
};

class ComboBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    JxUseManualClock(true);
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 100, 100, 500, 400, nullptr,
                               nullptr));
    // Normal picture: left part, middle, arrow; the pressed one differs in the middle.
    for (int k = 0; k < 2; ++k) {
      pictures[k] = std::make_unique<CJX_DIB>();
      gui_test::Make24(*pictures[k], 56, 20, [k](int x, int) {
        if (x < 6) return kLeft;
        if (x >= 40) return kArrow;
        return k ? kPressedMiddle : kMiddle;
      });
    }
    // An open menu runs its own loop, so a test can act inside it only from this idle hook. One
    // queued step runs per call, and it leaves the queue before it runs, so that an idle call
    // caused by its own keys cannot start it again. With an empty queue the hook does nothing.
    JxOnMenuIdle([this](HWND popup) {
      if (steps.empty()) return;
      auto step = steps.front();
      steps.pop_front();
      step(popup);
    });
  }
  // The hook goes first because it holds this fixture's address. The box goes before the owner
  // window, its parent.
  void TearDown() override {
    JxOnMenuIdle(nullptr);
    combo.reset();
    owner.DestroyWindow();
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
    JxUseManualClock(false);
  }
  // Makes a box from a template as a dialog would, replacing the one from an earlier call. The
  // listener is added before the template is applied, so it also hears what happens during the
  // set-up. The failure check is an EXPECT because the fatal ASSERT form cannot be used in a
  // function that returns a value.
  CJX_ComboBox& Make(DWORD flags, const std::vector<std::string>& items, DWORD extraOptions = 0) {
    CJXComboBoxTemplate t;
    t.dwOptions = JXCB_OPT_CREATE | JXCB_OPT_INIT | JXCB_OPT_GETBUTTONID | extraOptions;
    t.dwStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST;
    t.rcWindow = RECT{20, 20, 220, 200};
    t.dwFlags = flags;
    t.pStandardDib = pictures[0].get();
    t.pPressedDib = pictures[1].get();
    // The two placements split the 56 columns of the picture: 40 for the left part and the middle,
    // 16 for the arrow.
    t.rcComboPlacement = RECT{0, 0, 40, 20};
    t.rcButtonPlacement = RECT{40, 0, 56, 20};
    combo = std::make_unique<CJX_ComboBox>();
    combo->AddListener(&listener);
    EXPECT_TRUE(combo->ApplyControlTemplate(&owner, kComboId, &t));
    Fill(items);
    return *combo;
  }
  // Items need the enable bit in their data, since a box treats data without it as a disabled
  // item. The index returned by AddString is used, so the bit reaches the right item wherever the
  // string was put.
  void Fill(const std::vector<std::string>& items) {
    for (const std::string& s : items) {
      int i = combo->AddString(s.c_str());
      combo->SetItemData(i, JXCB_DATA_ENABLE);
    }
  }
  // The skin's own combo box template, as the dialogs take it.
  static const CJXComboBoxTemplate* ShippedBox() {
    char folder[1024] = {};
    GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof folder);
    CJXControlTemplateCacheEntry* entry = GetControlTemplateCacheEntry(folder, "jxgui4_0_controls.ini");
    return entry ? entry->FindTemplateRecord<CJXComboBoxTemplate>("JXGUIComboBox") : nullptr;
  }
  // Reads the open menu, then runs the keys.
  void WhileOpen(std::vector<int> keys) {
    steps.push_back([this, keys](HWND) {
      seen.clear();
      HMENU m = combo->GetPopupMenu()->m_hMenu;
      for (int i = 0; i < GetMenuItemCount(m); ++i) {
        // The owner-draw bit is dropped and the highlight is kept apart in its own list, so the
        // recorded states can be compared with plain values such as 0 or MF_SEPARATOR.
        UINT state = GetMenuState(m, static_cast<UINT>(i), MF_BYPOSITION) & ~MF_OWNERDRAW;
        seen.push_back(Entry{GetMenuItemID(m, i), state & ~MF_HILITE});
        hilited.push_back((state & MF_HILITE) != 0);
      }
      for (int vk : keys) {
        JxInputKey(vk, true, 0);
        JxInputKey(vk, false, 0);
      }
    });
  }
  // Clicks the middle of the button, away from its edges. It returns void so that the fatal check
  // for a missing button can be used.
  void ClickButton() {
    CJX_UniButton* b = combo->GetDisplayButton();
    ASSERT_NE(b, nullptr);
    RECT c;
    b->GetClientRect(&c);
    JxClickClient(b->m_hWnd, POINT{c.right / 2, c.bottom / 2});
  }
  // Hands the key straight to the button's message filter without the message queue. True means
  // the button used the key up, false that it would go on to normal handling.
  bool Key(UINT message, WPARAM vk) {
    MSG m{};
    m.hwnd = combo->GetDisplayButton()->m_hWnd;
    m.message = message;
    m.wParam = vk;
    return combo->GetDisplayButton()->PreTranslateMessage(&m) != FALSE;
  }

  Owner owner;
  Listener listener;
  // Reset by hand in TearDown: the pictures are declared after it, so member order alone would
  // destroy them while the box that was given them still lives.
  std::unique_ptr<CJX_ComboBox> combo;
  std::unique_ptr<CJX_DIB> pictures[2];
  std::deque<std::function<void(HWND)>> steps;
  std::vector<Entry> seen;
  std::vector<bool> hilited;
};

TEST_F(ComboBoxTest, AComboBoxStartsAsAnOwnerDrawnTextList) {
  combo = std::make_unique<CJX_ComboBox>();
  ASSERT_TRUE(combo->Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, RECT{20, 20, 220, 200}, &owner, kComboId));
  EXPECT_EQ(combo->GetStyleFlags(), JXCB_STYLE_ENABLE_DISABLE);
  // Neither style bit was passed to Create. The class adds both itself, which its own drawing and
  // the stored texts depend on.
  EXPECT_TRUE(combo->GetStyle() & CBS_OWNERDRAWFIXED);
  EXPECT_TRUE(combo->GetStyle() & CBS_HASSTRINGS);
  EXPECT_EQ(combo->GetPopupFlags(), 0x188u);
  EXPECT_EQ(combo->GetSeparatorMarker(), "$----------$");
  EXPECT_EQ(combo->GetLeftWidth(), 6);
}

TEST_F(ComboBoxTest, ButtonDisplayModeHidesTheComboBoxBehindAComposedButton) {
  Make(JXCB_STYLE_OTHER, {});
  Fill({"Red", "Green"});
  combo->SetCurSel(1);
  EXPECT_FALSE(combo->IsWindowVisible());
  CJX_UniButton* b = combo->GetDisplayButton();
  ASSERT_TRUE(b && b->m_hWnd);
  // The button has an id of its own, so its commands can be told from those sent in the name of
  // the box.
  EXPECT_NE(combo->GetButtonId(), static_cast<UINT>(kComboId));
  RECT cb, br;
  combo->GetWindowRect(&cb);
  b->GetWindowRect(&br);
  gui_test::ExpectRect(cb, br);
  EXPECT_STREQ(b->GetText(), "Green");
  EXPECT_EQ(combo->GetArrowWidth(), 16);
  // Left part, tiled middle column, arrow at the right end; pressed differs.
  const CJX_DIB* normal = combo->GetDisplayBitmap(false);
  // In a 200 pixel face the left part takes columns 0 to 5 and the arrow 184 to 199, which is w -
  // 16 to w - 1. The 34 source columns between them are repeated over the 178 left, so the cases
  // sit on both sides of each seam.
  const int w = normal->GetWidth();
  EXPECT_EQ(w, cb.right - cb.left);
  EXPECT_EQ(normal->GetHeight(), cb.bottom - cb.top);
  struct Case {
    int x;
    COLORREF normal, pressed;
  };
  for (Case c : {Case{0, kLeft, kLeft}, Case{5, kLeft, kLeft}, Case{6, kMiddle, kPressedMiddle},
                 Case{w - 17, kMiddle, kPressedMiddle}, Case{w - 16, kArrow, kArrow}, Case{w - 1, kArrow, kArrow}}) {
    EXPECT_EQ(normal->GetPixelColor(c.x, 10), c.normal) << c.x;
    EXPECT_EQ(combo->GetDisplayBitmap(true)->GetPixelColor(c.x, 10), c.pressed) << c.x;
  }
  // Moving the combo box moves its face.
  combo->SetWindowPos(nullptr, 40, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  combo->GetWindowRect(&cb);
  b->GetWindowRect(&br);
  EXPECT_EQ(br.left, cb.left);
  EXPECT_EQ(br.top, cb.top);
}

// A dialog skin gives the box its style word after the template made the
// display button, the visible bit among it: the box stays hidden, so its place
// shows the button's face (left part, middle, arrow) and not the owner-drawn
// field, and the other bits of the word are taken.
TEST_F(ComboBoxTest, AStyleWordGivenAfterTheTemplateLeavesTheDisplayButtonAsTheFace) {
  Make(JXCB_STYLE_OTHER, {"Red", "Green"});
  combo->SetCurSel(1);
  CJX_UniButton* b = combo->GetDisplayButton();
  ASSERT_TRUE(b && b->m_hWnd);
  // The word carries the visible bit on purpose. Taken as it is, it would bring up the hidden box
  // over its button, so that one bit must be filtered out while the rest arrives unchanged.
  const DWORD skinStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED |
                          CBS_HASSTRINGS;
  ::SetWindowLong(combo->m_hWnd, GWL_STYLE, static_cast<LONG>(skinStyle));
  EXPECT_FALSE(combo->IsWindowVisible());
  EXPECT_EQ(combo->GetStyle(), skinStyle & ~static_cast<DWORD>(WS_VISIBLE));
  EXPECT_TRUE(b->IsWindowVisible());
  // The box painted again, as a change of the focus paints it.
  ::RedrawWindow(combo->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  const QImage p = JxReadWindowPixels(b->m_hWnd, true);
  const int w = p.width();
  for (int x : {2, 8, w - 17, w - 8, w - 1}) {
    const COLORREF expected = x < 6 ? kLeft : x >= w - 16 ? kArrow : kMiddle;
    EXPECT_EQ(gui_test::PixelAt(p, x, 1), expected) << x;
  }
}

// A layout that widens or narrows the box (a path box growing with its
// window) keeps its face whole: the arrow stays at the right end and the
// middle fills the rest, in the shown button and in both pictures.
TEST_F(ComboBoxTest, AResizedBoxDrawsItsWholeFaceAtTheNewWidth) {
  Make(JXCB_STYLE_OTHER, {});
  CJX_UniButton* b = combo->GetDisplayButton();
  ASSERT_TRUE(b && b->m_hWnd);
  RECT before;
  combo->GetWindowRect(&before);
  // The middle of the arrow at the old width, for example 200 - 8 = 192. At 360 that column must
  // show the plain middle, or the old face was left in place with something added beside it. At
  // 120 the column no longer exists, so the case is left out.
  const int oldArrow = before.right - before.left - 8;
  for (int width : {360, 120}) {
    combo->SetWindowPos(nullptr, 0, 0, width, before.bottom - before.top, SWP_NOMOVE | SWP_NOZORDER);
    RECT br;
    b->GetWindowRect(&br);
    ASSERT_EQ(br.right - br.left, width);
    const QImage p = JxReadWindowPixels(b->m_hWnd, true);
    ASSERT_EQ(p.width(), width);
    struct Case {
      int x;
      COLORREF shown;
    };
    std::vector<Case> cases{{2, kLeft}, {8, kMiddle}, {width - 17, kMiddle}, {width - 16, kArrow}, {width - 1, kArrow}};
    if (width > oldArrow + 16) cases.push_back({oldArrow, kMiddle});
    for (Case c : cases) {
      EXPECT_EQ(gui_test::PixelAt(p, c.x, 10), c.shown) << width << " at " << c.x;
      const bool middle = c.shown == kMiddle;
      EXPECT_EQ(combo->GetDisplayBitmap(true)->GetPixelColor(c.x, 10), middle ? kPressedMiddle : c.shown)
          << width << " at " << c.x;
    }
  }
}

// The skin's part is 22 rows with a dark top edge and a light bottom edge and
// a mark in rows 9 to 12 of its arrow; a box of another height (a dialog font
// gives 20, the default font 24) shows both edges at its own first and last
// rows, no black rows and the mark whole in its middle, whether it has that
// height when its face is made or gets it later from a new font.
TEST_F(ComboBoxTest, ABoxOfAnyHeightShowsTheSkinsEdgesAtItsFirstAndLastRows) {
  // The edge rows, the mark and the plain areas have different colours, so a face that is
  // stretched, cut or padded with black shows up at the pixel where it goes wrong.
  constexpr COLORREF kTopEdge = RGB(8, 8, 12), kBottomEdge = RGB(150, 160, 170), kMark = RGB(224, 228, 236);
  CJX_DIB part[2];
  for (int k = 0; k < 2; ++k)
    gui_test::Make24(part[k], 56, 22, [k](int x, int y) {
      if (y == 0) return kTopEdge;
      if (y == 21) return kBottomEdge;
      if (x < 6) return kLeft;
      if (x >= 46 && x < 50 && y >= 9 && y <= 12) return kMark;
      return x >= 40 ? kArrow : k ? kPressedMiddle : kMiddle;
    });
  CJXComboBoxTemplate t;
  // The create option is missing here because the box already exists when the template is applied.
  // That lets the test set the field height first.
  t.dwOptions = JXCB_OPT_INIT | JXCB_OPT_GETBUTTONID;
  t.dwFlags = JXCB_STYLE_OTHER;
  t.pStandardDib = &part[0];
  t.pPressedDib = &part[1];
  t.rcComboPlacement = RECT{0, 0, 40, 22};
  t.rcButtonPlacement = RECT{40, 0, 56, 22};
  auto expectFace = [&](int height, const char* how) {
    CJX_UniButton* b = combo->GetDisplayButton();
    ASSERT_TRUE(b && b->m_hWnd);
    RECT br;
    b->GetWindowRect(&br);
    ASSERT_EQ(br.bottom - br.top, height) << how;
    const QImage p = JxReadWindowPixels(b->m_hWnd, true);
    ASSERT_EQ(p.height(), height) << how;
    // The mark moves by half the difference in height: 9 - (22 - 20) / 2 = 8 in a box of 20 rows,
    // and 9 - (22 - 24) / 2 = 10 in one of 24. Of the columns tested only the one 8 from the right
    // crosses it, since it matches source column 48, inside 46 to 49.
    const int markTop = 9 - (22 - height) / 2;
    for (int x : {2, 20, p.width() - 8, p.width() - 2}) {
      EXPECT_EQ(gui_test::PixelAt(p, x, 0), kTopEdge) << how << " " << height << " at " << x;
      EXPECT_EQ(gui_test::PixelAt(p, x, height - 1), kBottomEdge) << how << " " << height << " at " << x;
      // The whole inside of the column is compared, not a sample, because a single black or
      // doubled row is the kind of error looked for.
      for (int y = 1; y < height - 1; ++y) {
        COLORREF inside = x < 6 ? kLeft : x >= p.width() - 16 ? kArrow : kMiddle;
        if (x == p.width() - 8 && y >= markTop && y < markTop + 4) inside = kMark;
        EXPECT_EQ(gui_test::PixelAt(p, x, y), inside) << how << " " << height << " at " << x << "," << y;
      }
    }
    const CJX_DIB* pressed = combo->GetDisplayBitmap(true);
    EXPECT_EQ(pressed->GetHeight(), height) << how;
    EXPECT_EQ(pressed->GetPixelColor(20, height - 1), kBottomEdge) << how << " " << height;
    EXPECT_EQ(pressed->GetPixelColor(20, height / 2), kPressedMiddle) << how << " " << height;
  };
  for (int height : {20, 22, 24}) {
    combo = std::make_unique<CJX_ComboBox>();
    ASSERT_TRUE(combo->Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, RECT{20, 20, 220, 200}, &owner, kComboId));
    // The index -1 means the field rather than a list row. The window is 6 rows higher than the
    // field's item height, so 14 gives a box of 20.
    combo->SetItemHeight(-1, static_cast<UINT>(height - 6));
    ASSERT_TRUE(combo->ApplyControlTemplate(&owner, kComboId, &t));
    expectFace(height, "made");
    // Covers both directions: 20 and 22 grow to 24, while 24 shrinks to 20.
    const int later = height == 24 ? 20 : 24;
    combo->SetItemHeight(-1, static_cast<UINT>(later - 6));
    expectFace(later, "resized");
  }
}

// A disabled box shows the skin's disabled picture made at its own width as
// the normal face is (left columns, tiled middle, the arrow at the right
// end), not a grey copy of the enabled face; enabled again it shows its face.
TEST_F(ComboBoxTest, ADisabledBoxShowsTheDisabledPictureAtItsWholeWidth) {
  constexpr COLORREF kOffLeft = RGB(30, 34, 44), kOffMiddle = RGB(34, 38, 48), kOffArrow = RGB(100, 104, 114);
  CJX_DIB off;
  gui_test::Make24(off, 56, 20, [&](int x, int) { return x < 6 ? kOffLeft : x >= 40 ? kOffArrow : kOffMiddle; });
  CJXComboBoxTemplate t;
  t.dwOptions = JXCB_OPT_CREATE | JXCB_OPT_INIT | JXCB_OPT_GETBUTTONID | JXCB_OPT_SETDISABLED;
  t.dwStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST;
  t.rcWindow = RECT{20, 20, 220, 200};
  t.dwFlags = JXCB_STYLE_OTHER;
  t.pStandardDib = pictures[0].get();
  t.pPressedDib = pictures[1].get();
  t.pDisabledDib = &off;
  t.rcComboPlacement = RECT{0, 0, 40, 20};
  t.rcButtonPlacement = RECT{40, 0, 56, 20};
  // The disabled picture is given as one rectangle over its 56 columns, without a separate arrow
  // part. The box still has to treat it as left part, middle and arrow, which the columns at width
  // - 18 and width - 15 check on either side of the seam.
  t.rcDisabledPlacement = RECT{0, 0, 56, 20};
  combo = std::make_unique<CJX_ComboBox>();
  ASSERT_TRUE(combo->ApplyControlTemplate(&owner, kComboId, &t));
  Fill({"Stereo", "Mono"});
  combo->SetCurSel(0);
  CJX_UniButton* b = combo->GetDisplayButton();
  ASSERT_TRUE(b && b->m_hWnd);
  for (int width : {200, 120}) {
    combo->SetWindowPos(nullptr, 0, 0, width, 20, SWP_NOMOVE | SWP_NOZORDER);
    combo->EnableWindow(FALSE);
    const QImage p = JxReadWindowPixels(b->m_hWnd, true);
    ASSERT_EQ(p.width(), width);
    struct Case {
      int x;
      COLORREF shown;
    };
    for (Case c : {Case{2, kOffLeft}, Case{width - 18, kOffMiddle}, Case{width - 15, kOffArrow},
                   Case{width - 2, kOffArrow}})
      EXPECT_EQ(gui_test::PixelAt(p, c.x, 2), c.shown) << width << " at " << c.x;
    // Enabling must bring back the normal arrow colour, so the disabled picture may not replace
    // the enabled one for good. The second width then starts from an enabled box.
    combo->EnableWindow(TRUE);
    EXPECT_EQ(gui_test::PixelAt(JxReadWindowPixels(b->m_hWnd, true), width - 2, 2), kArrow) << width;
  }
}

// The shipped box disabled stays on the skin's slate, dimmed: a bluish field
// darker than the dialog's ground, and an arrow dimmer than the enabled one.
TEST_F(ComboBoxTest, TheShippedBoxDisabledIsTheSkinsSlateDimmedWithADimmedArrow) {
  const CJXComboBoxTemplate* record = ShippedBox();
  ASSERT_NE(record, nullptr);
  combo = std::make_unique<CJX_ComboBox>();
  ASSERT_TRUE(combo->Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, RECT{20, 20, 200, 42}, &owner, kComboId));
  Fill({"Stereo", "Mono"});
  // With no item selected the field holds no text, so the pixel read from its middle further down
  // is the ground and not part of a letter.
  combo->SetCurSel(-1);
  ASSERT_TRUE(combo->ApplyControlTemplate(&owner, kComboId, record));
  CJX_UniButton* b = combo->GetDisplayButton();
  ASSERT_TRUE(b && b->m_hWnd);
  const QImage on = JxReadWindowPixels(b->m_hWnd, true);
  combo->EnableWindow(FALSE);
  const QImage offImage = JxReadWindowPixels(b->m_hWnd, true);
  ASSERT_EQ(offImage.width(), 180);
  // Gives the largest sum of red, green and blue in a range of columns, from 0 to 765. The arrow
  // is the lightest thing in its part, so its brightness can be compared without knowing its
  // shape.
  auto brightest = [](const QImage& p, int x0, int x1) {
    int best = 0;
    for (int y = 0; y < p.height(); ++y)
      for (int x = x0; x < x1; ++x) {
        const COLORREF c = gui_test::PixelAt(p, x, y);
        best = std::max(best, GetRValue(c) + GetGValue(c) + GetBValue(c));
      }
    return best;
  };
  const COLORREF field = gui_test::PixelAt(offImage, 90, 11);
  // Blue must exceed red by 10 or more, which a neutral grey with its three equal channels cannot
  // do.
  EXPECT_GE(GetBValue(field) - GetRValue(field), 10) << std::hex << field;
  EXPECT_LT(GetRValue(field) + GetGValue(field) + GetBValue(field), 40 + 44 + 54);
  // The arrow part's brightest pixel is its arrow.
  EXPECT_LT(brightest(offImage, 168, 176), brightest(on, 168, 176) - 150);
}

// The shipped box with the focus, at the heights the dialogs give it: the
// dotted frame stands clear of the item's letters, with the capitals centred
// between its top and bottom rows.
TEST_F(ComboBoxTest, TheShippedBoxsFocusFrameStandsClearAroundItsCentredText) {
  const CJXComboBoxTemplate* record = ShippedBox();
  ASSERT_NE(record, nullptr);
  const COLORREF frameColour = record->borderValues.crColor;
  for (int height : {20, 22}) {
    SCOPED_TRACE(height);
    combo = std::make_unique<CJX_ComboBox>();
    ASSERT_TRUE(combo->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, RECT{20, 20, 200, 20 + height},
                              &owner, kComboId));
    // The texts are in capitals without descenders, so the first and last lit rows are the top and
    // bottom of the capital letters.
    Fill({"LINE IN", "MIXER"});
    combo->SetCurSel(0);
    ASSERT_TRUE(combo->ApplyControlTemplate(&owner, kComboId, record));
    // The dialog's layout gives the box its height.
    combo->SetWindowPos(nullptr, 0, 0, 180, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CJX_UniButton* b = combo->GetDisplayButton();
    ASSERT_TRUE(b && b->m_hWnd);
    // The frame is drawn for the focus, so the button needs it before its pixels are read.
    b->SetFocus();
    const QImage p = JxReadWindowPixels(b->m_hWnd, true);
    ASSERT_EQ(p.height(), height);
    // The frame's rows: most of their odd pixels in the frame colour.
    std::vector<int> frameRows;
    for (int y = 0; y < p.height(); ++y) {
      int lit = 0;
      // A dotted line lights about every second pixel, some 50 of these 100 columns. The limit of
      // 40 leaves room for a few missing dots but keeps out rows that merely touch the frame's
      // sides.
      for (int x = 20; x < 120; ++x) lit += gui_test::PixelAt(p, x, y) == frameColour;
      if (lit >= 40) frameRows.push_back(y);
    }
    ASSERT_EQ(frameRows.size(), 2u);
    // The letters' rows, between the frame's columns.
    int first = -1, last = -1;
    for (int y = frameRows[0] + 1; y < frameRows[1]; ++y)
      for (int x = 20; x < 120; ++x) {
        const COLORREF c = gui_test::PixelAt(p, x, y);
        // Colours with a sum under 300 count as ground or as the faint rim of a letter and are
        // passed over.
        if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 300) continue;
        if (first < 0) first = y;
        last = y;
        break;
      }
    ASSERT_GE(first, 0);
    // Counts the empty rows on both sides. With frame rows 3 and 18 and letters in rows 6 to 15,
    // above is 6 - 3 - 1 = 2 and below is 18 - 15 - 1 = 2. A difference of one is allowed because
    // an odd number of free rows cannot be shared evenly.
    const int above = first - frameRows[0] - 1, below = frameRows[1] - last - 1;
    EXPECT_GE(above, 1) << "rows " << frameRows[0] << ".." << frameRows[1] << ", letters " << first << ".." << last;
    EXPECT_LE(std::abs(above - below), 1) << "rows " << frameRows[0] << ".." << frameRows[1] << ", letters " << first
                                          << ".." << last;
    combo.reset();
  }
}

TEST_F(ComboBoxTest, TheShippedBoxDropsItsMenuBelowItsField) {
  // The items hang below the face, their right edge under the face's, and
  // leave the face with the current item in sight.
  const CJXComboBoxTemplate* record = ShippedBox();
  ASSERT_NE(record, nullptr);
  combo = std::make_unique<CJX_ComboBox>();
  ASSERT_TRUE(
      combo->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, RECT{20, 20, 330, 42}, &owner, kComboId));
  Fill({"Night Drive", "Soft Pop"});
  combo->SetCurSel(0);
  ASSERT_TRUE(combo->ApplyControlTemplate(&owner, kComboId, record));
  RECT face{}, menu{};
  ::GetWindowRect(combo->GetDisplayButton()->m_hWnd, &face);
  // The popup exists only while it is open, so its rectangle is copied out from inside. Escape
  // then ends the menu, without which the click below would not return.
  steps.push_back([&menu](HWND popup) {
    ::GetWindowRect(popup, &menu);
    JxInputKey(VK_ESCAPE, true, 0);
    JxInputKey(VK_ESCAPE, false, 0);
  });
  ClickButton();
  // The rectangle keeps its zeros when the step did not run, so this catches a menu that failed to
  // open before the positions are compared.
  ASSERT_GT(menu.bottom, menu.top) << "no menu opened";
  EXPECT_EQ(menu.top, face.bottom);
  EXPECT_EQ(menu.right, face.right);
  EXPECT_GE(menu.left, face.left);
  combo.reset();
}

TEST_F(ComboBoxTest, TheTemplateGivesTheFocusFrameAndWhereTheItemImageSits) {
  CJX_DIB red, blue;
  gui_test::Make24(red, 12, 10, [](int, int) { return RGB(255, 0, 0); });
  gui_test::Make24(blue, 12, 10, [](int, int) { return RGB(0, 0, 255); });
  CJXComboBoxTemplate t;
  t.dwOptions = JXCB_OPT_CREATE | JXCB_OPT_INIT | JXCB_OPT_GETBUTTONID | JXCB_OPT_BORDERSTYLE;
  t.dwStyle = WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST;
  t.rcWindow = RECT{20, 20, 220, 200};
  t.dwFlags = JXCB_STYLE_OTHER | JXCB_STYLE_ITEMIMAGE;
  t.pStandardDib = pictures[0].get();
  t.pPressedDib = pictures[1].get();
  t.rcComboPlacement = RECT{0, 0, 40, 20};
  t.rcButtonPlacement = RECT{40, 0, 56, 20};
  t.borderValues.wStyle = 16;
  t.borderValues.rcInsets = RECT{3, 2, 3, 2};
  t.borderValues.wWidth = 1;
  t.borderValues.crColor = RGB(0, 255, 0);
  // The offset is a distance from the button's top-left corner and also adds to its size.
  t.ptImageOffset = POINT{5, 4};
  combo = std::make_unique<CJX_ComboBox>();
  ASSERT_TRUE(combo->ApplyControlTemplate(&owner, kComboId, &t));
  const std::vector<CJX_DIB*> images{&red, &blue};
  combo->GetPopupMenu()->Init(nullptr, CJX_Menu::kFlagItemImages | 0x11, &images);
  Fill({"One", "Two"});
  // The second item takes the second image, so blue proves that the image follows the item and
  // that the first one is not used for both.
  combo->SetCurSel(1);

  CJX_UniButton* b = combo->GetDisplayButton();
  ASSERT_NE(b, nullptr);
  const JXButtonFocusFrameRecord& frame = b->GetFocusFrameStyle();
  EXPECT_EQ(frame.wStyle, 16);
  gui_test::ExpectRect({3, 2, 3, 2}, frame.rcFrame);
  EXPECT_EQ(frame.crColor, RGB(0, 255, 0));

  // The second item's image, drawn at the offset; the button takes its size.
  const QImage p = JxReadWindowPixels(b->m_hWnd, true);
  ASSERT_FALSE(p.isNull());
  // The size is the image plus its offset, 12 + 5 by 10 + 4, so the image ends exactly in the
  // bottom-right corner at (16, 13). The pixel at (4, 3) lies just outside it.
  EXPECT_EQ(p.width(), 12 + 5);
  EXPECT_EQ(p.height(), 10 + 4);
  EXPECT_EQ(gui_test::PixelAt(p, 5, 4), RGB(0, 0, 255));
  EXPECT_EQ(gui_test::PixelAt(p, 16, 13), RGB(0, 0, 255));
  EXPECT_NE(gui_test::PixelAt(p, 4, 3), RGB(0, 0, 255));
}

TEST_F(ComboBoxTest, TheMenuListsItemsWithSeparatorsAndBreaks) {
  struct Case {
    std::vector<std::string> items;
    DWORD flags;
    std::vector<std::pair<UINT, UINT>> entries;  // (id, state)
  };
  // Entry ids are the item index plus one, and a separator uses up its index too, so "B" after an
  // empty text has id 3. A break string counts at the end of a text, as in "X|", and not inside
  // one, as in "a|b". The separator marker is an ordinary item unless its flag is set.
  const std::vector<Case> cases = {
      {{"A", "", "B"}, 0, {{1, 0}, {0, MF_SEPARATOR}, {3, 0}}},
      {{"A", "X|", "a|b"}, JXCB_INTERPRET_MENUBREAK, {{1, 0}, {2, MF_MENUBREAK}, {3, 0}}},
      {{"A", "$----------$"}, JXCB_INTERPRET_SEPARATOR, {{1, 0}, {0, MF_SEPARATOR}}},
      {{"A", "$----------$"}, 0, {{1, 0}, {2, 0}}},
  };
  for (const Case& c : cases) {
    Make(JXCB_STYLE_OTHER | c.flags, {});
    combo->SetMenuBreakString("|");
    Fill(c.items);
    WhileOpen({VK_ESCAPE});
    combo->ShowDropDownMenu();
    std::vector<std::pair<UINT, UINT>> got;
    // Separators are recorded with id 0, since no command can come from them, and bits other than
    // the two under test are masked out.
    for (const Entry& e : seen) got.push_back({e.state & MF_SEPARATOR ? 0 : e.id, e.state & (MF_SEPARATOR | MF_MENUBREAK)});
    EXPECT_EQ(got, c.entries);
    // The menu is emptied after it closes.
    EXPECT_EQ(GetMenuItemCount(combo->GetPopupMenu()->m_hMenu), 0);
    EXPECT_EQ(listener.dropDowns, 1);
    // The next case makes a new box but reports to the same listener.
    listener.dropDowns = 0;
  }
}

TEST_F(ComboBoxTest, AClickOpensTheMenuAndAChoiceSelectsAndNotifiesOnce) {
  Make(JXCB_STYLE_OTHER | JXCB_LEAVE_SELECTION, {});
  Fill({"One", "Two", "Three"});
  combo->SetCurSel(0);
  // Filling and selecting may already have sent commands, and what follows is to be judged by the
  // click alone.
  owner.commands.clear();
  // Inside the menu: the current item is highlighted; Down, Down, Return picks the third.
  WhileOpen({VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
  ClickButton();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(hilited[0]);
  EXPECT_FALSE(hilited[1]);
  EXPECT_EQ(combo->GetCurSel(), 2);
  EXPECT_STREQ(combo->GetDisplayButton()->GetText(), "Three");
  EXPECT_EQ(combo->GetDisplayButton()->GetImageIndex(), 0);
  // The order counts as well as the content: the choice is confirmed before the change is
  // announced, as with a system combo box.
  std::vector<std::pair<UINT, UINT>> expected = {{CBN_SELENDOK, kComboId}, {CBN_SELCHANGE, kComboId}};
  std::vector<std::pair<UINT, UINT>> got;
  // The display button reports to the same owner under its own id, and those commands are left out
  // here.
  for (auto& c : owner.commands)
    if (c.second == kComboId) got.push_back(c);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(listener.selections, 1);
  // This message belongs to a choice made in the real list, which the later test on disabled items
  // sends. A choice from the popup menu does not produce it.
  EXPECT_TRUE(owner.textSelected.empty());
  // Cancelling changes nothing.
  WhileOpen({VK_ESCAPE});
  ClickButton();
  EXPECT_EQ(combo->GetCurSel(), 2);
  EXPECT_EQ(listener.selections, 1);
}

TEST_F(ComboBoxTest, ExtraMenuCommandsComeAboveNothingAndAreReportedAsCommands) {
  Make(JXCB_STYLE_OTHER, {});
  Fill({"One", "Two"});
  CMenu extra;
  extra.CreatePopupMenu();
  extra.AppendMenu(MF_STRING, 150, "Rename");
  extra.AppendMenu(MF_STRING, 200, "Delete");
  combo->SetExtraMenu(&extra, false);
  // The base is raised to the largest id in the extra menu, here 200. Items are then numbered from
  // 201, so an item's command cannot be mistaken for "Rename" or "Delete".
  combo->UpdateBaseCommandId();
  EXPECT_EQ(combo->GetBaseCommandId(), 200u);
  combo->SetCurSel(1);
  WhileOpen({VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});  // the first extra entry
  combo->ShowDropDownMenu();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].id, 201u);
  EXPECT_EQ(seen[1].id, 202u);
  EXPECT_EQ(seen[2].id, 150u);
  // An id at or below the base is passed on as a command as it stands. The current item stays and
  // no selection is reported.
  EXPECT_EQ(listener.menuCommands, std::vector<UINT>{150});
  EXPECT_EQ(combo->GetCurSel(), 1);
  EXPECT_EQ(listener.selections, 0);
}

TEST_F(ComboBoxTest, KeyStepsSkipEmptyTextsAndStayInsideTheList) {
  struct Case {
    std::vector<std::string> items;
    int from;
    UINT key;
    int to;
    bool notified;
  };
  std::vector<std::string> twelve, gaps;
  for (int i = 0; i < 12; ++i) twelve.push_back("item " + std::to_string(i));
  gaps = twelve;
  gaps[10] = gaps[11] = "";
  std::vector<std::string> front = twelve;
  front[0] = front[1] = "";
  // Page Down goes to the last item with a text, so with 10 and 11 empty it stops at 9, and Page
  // Up likewise stops at 2 when 0 and 1 are empty. A step past either end stays where it is and
  // reports nothing. From no selection, Down takes item 0, also without a report.
  const std::vector<Case> cases = {
      {twelve, 5, VK_NEXT, 11, true}, {gaps, 5, VK_NEXT, 9, true},   {twelve, 5, VK_PRIOR, 0, true},
      {front, 5, VK_PRIOR, 2, true},  {twelve, 5, VK_DOWN, 6, true}, {twelve, 5, VK_UP, 4, true},
      {twelve, 11, VK_DOWN, 11, false}, {twelve, 0, VK_UP, 0, false}, {twelve, -1, VK_DOWN, 0, false},
  };
  for (const Case& c : cases) {
    Make(JXCB_STYLE_OTHER, {});
    Fill(c.items);
    combo->SetCurSel(c.from);
    // Reset after the starting item is set, so only the key press can raise the count.
    listener.selections = 0;
    // The key is used up even at the ends of the list, where the selection does not move.
    EXPECT_TRUE(Key(WM_KEYDOWN, c.key));
    EXPECT_EQ(combo->GetCurSel(), c.to) << c.from << " " << c.key;
    EXPECT_EQ(listener.selections > 0, c.notified) << c.from << " " << c.key;
  }
  // Other keys pass; with the key navigation switched off, these pass too.
  EXPECT_FALSE(Key(WM_KEYDOWN, VK_RIGHT));
  Make(JXCB_STYLE_OTHER | JXCB_NO_UNIBUTTON_KEYNAVI, {});
  Fill(twelve);
  combo->SetCurSel(3);
  EXPECT_FALSE(Key(WM_KEYDOWN, VK_DOWN));
  EXPECT_EQ(combo->GetCurSel(), 3);
}

TEST_F(ComboBoxTest, ListenersMayChangeTheShownTextButNotTheItem) {
  Make(JXCB_STYLE_OTHER, {});
  // The function stays set for both boxes below. It alters a text handed in by reference, and
  // returning true tells the box to use the result.
  listener.itemText = [](int, std::string& text) {
    text = "<" + text + ">";
    return true;
  };
  Fill({"One", "Two"});
  combo->SetCurSel(1);
  EXPECT_STREQ(combo->GetDisplayButton()->GetText(), "<Two>");
  CString item;
  combo->GetLBText(1, item);
  EXPECT_STREQ(static_cast<const char*>(item), "Two");
  // WM_SETTEXT goes to the button; the combo box keeps its text.
  combo->SetWindowText("Free");
  // The angle brackets show that a text set from outside passes through the listener as well, not
  // just an item's text.
  EXPECT_STREQ(combo->GetDisplayButton()->GetText(), "<Free>");
  // JXCB_FIXED_TEXT keeps the text on selection.
  Make(JXCB_STYLE_OTHER | JXCB_FIXED_TEXT, {});
  Fill({"One", "Two"});
  combo->SetWindowText("Title");
  // The item changes here but the title must stay, or a box that works as a captioned menu button
  // would lose its caption on the first choice.
  combo->SetCurSel(1);
  EXPECT_STREQ(combo->GetDisplayButton()->GetText(), "<Title>");
}

TEST_F(ComboBoxTest, ColoursTakeTheMenuBackgroundForAMissingDisabledColour) {
  Make(JXCB_STYLE_OTHER, {});
  combo->SetMenuBackgroundColors(RGB(1, 2, 3), RGB(4, 5, 6));
  // The value -1 stands for no colour given. The disabled text then takes the normal menu
  // background, RGB(1, 2, 3), which is why the background is set in the line before.
  combo->SetTextColors(RGB(7, 8, 9), RGB(10, 11, 12), static_cast<COLORREF>(-1));
  EXPECT_EQ(combo->GetDisabledTextColor(), RGB(1, 2, 3));
  EXPECT_EQ(combo->GetTextColor(true), RGB(10, 11, 12));
  EXPECT_EQ(combo->GetMenuBackgroundColor(false), RGB(1, 2, 3));
  // The box passes its colours on, so the menu and the button must be asked too: a value kept in
  // the box alone would not be drawn by them.
  EXPECT_EQ(combo->GetPopupMenu()->GetBackgroundColor(true), RGB(4, 5, 6));
  EXPECT_EQ(combo->GetPopupMenu()->GetTextColor(false), RGB(7, 8, 9));
  EXPECT_EQ(combo->GetDisplayButton()->GetColor(1), RGB(7, 8, 9));
}

TEST_F(ComboBoxTest, DisabledItemsAreGreySkippedByTypingAndNotAnnounced) {
  combo = std::make_unique<CJX_ComboBox>();
  ASSERT_TRUE(combo->Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, RECT{20, 20, 220, 200}, &owner, kComboId));
  combo->AddListener(&listener);
  for (const char* t : {"apple", "berry", "cherry"}) combo->AddString(t);
  combo->SetItemData(0, JXCB_DATA_ENABLE);
  combo->SetItemData(1, 0);  // disabled
  combo->SetItemData(2, JXCB_DATA_ENABLE);
  EXPECT_TRUE(combo->IsItemEnabled(0));
  EXPECT_FALSE(combo->IsItemEnabled(1));
  // There is no item 5. An index past the end counts as enabled.
  EXPECT_TRUE(combo->IsItemEnabled(5));
  combo->SetFocus();
  JxTypeText("c");
  EXPECT_EQ(combo->GetCurSel(), 2);
  JxTypeText("b");
  EXPECT_EQ(combo->GetCurSel(), 2);  // the disabled one is refused
  // Drawn: the disabled row grey, an enabled selected row in the highlight.
  gui_test::Canvas canvas(100, 20, RGB(255, 255, 255));
  // The structure is filled by hand, so a row can be drawn on a canvas without dropping the list.
  DRAWITEMSTRUCT di{};
  di.CtlType = ODT_COMBOBOX;
  di.itemID = 1;
  di.itemAction = ODA_DRAWENTIRE;
  di.hDC = canvas.dc();
  di.rcItem = RECT{0, 0, 100, 20};
  combo->DrawItem(&di);
  int grey = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 100; ++x)
      if (canvas.At(x, y) == RGB(128, 128, 128)) ++grey;
  EXPECT_GT(grey, 0);
  // The corner at (99, 0) is clear of the text and so shows the row's ground.
  EXPECT_EQ(canvas.At(99, 0), GetSysColor(COLOR_WINDOW));
  di.itemID = 2;
  di.itemState = ODS_SELECTED;
  combo->DrawItem(&di);
  EXPECT_EQ(canvas.At(99, 0), GetSysColor(COLOR_HIGHLIGHT));
  // A list choice of an enabled item reaches the parent as 0x55E; a disabled one does not.
  owner.textSelected.clear();
  combo->SetCurSel(0);
  // Repeats what the control sends to its parent when a list choice is confirmed, with the id in
  // the low word and the code in the high word. The parent hands it back to the box, which looks
  // at the current item and tells the parent and the listeners if that item is enabled.
  owner.SendMessage(WM_COMMAND, MAKEWPARAM(kComboId, CBN_SELENDOK), reinterpret_cast<LPARAM>(combo->m_hWnd));
  EXPECT_EQ(owner.textSelected, std::vector<WPARAM>{kComboId});
  // The total is one, so the selection made by typing earlier did not reach the listener.
  EXPECT_EQ(listener.selections, 1);
  combo->SetCurSel(1);
  owner.SendMessage(WM_COMMAND, MAKEWPARAM(kComboId, CBN_SELENDOK), reinterpret_cast<LPARAM>(combo->m_hWnd));
  EXPECT_EQ(owner.textSelected.size(), 1u);
  EXPECT_EQ(listener.selections, 1);
}

// The dropped list of a text list, in the font it was made with and in a
// larger one set later: every row shows its whole text, descenders and
// brackets too, where the next row's fill cut them off.
TEST_F(ComboBoxTest, ADroppedTextListsRowsShowTheirWholeText) {
 for (const bool larger : {false, true}) {
  SCOPED_TRACE(larger ? "a larger font" : "the box's own font");
  combo = std::make_unique<CJX_ComboBox>();
  ASSERT_TRUE(combo->Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, RECT{20, 20, 220, 150}, &owner, kComboId));
  const char* items[] = {"Left channel", "Right channel (busy)", "Both channels"};
  for (const char* t : items) combo->SetItemData(combo->AddString(t), JXCB_DATA_ENABLE);
  constexpr COLORREF kGround = RGB(20, 24, 32), kText = RGB(250, 250, 250);
  combo->SetMenuBackgroundColors(kGround, RGB(232, 150, 40));
  combo->SetTextColors(kText, RGB(20, 24, 32), RGB(160, 160, 160));
  if (larger) {
    LOGFONT lf{};
    // A negative height asks for the size of the characters themselves, 15 pixels, without the
    // font's extra space above them.
    lf.lfHeight = -15;
    lf.lfWeight = 700;
    std::strcpy(lf.lfFaceName, "Arial");
    combo->SetFont(&lf);
  }
  // The third item is selected so that the first two rows are drawn in the normal colours, on
  // which the ink test below relies.
  combo->SetCurSel(2);
  combo->ShowDropDown(TRUE);
  JxPumpMessages();
  HWND dropped = nullptr;
  // The dropped list is a window of its own on the desktop and not a child of the box, so it is
  // looked for by class name. The visible check skips lists of boxes that are closed.
  for (HWND w = ::GetWindow(::GetDesktopWindow(), GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
    char cls[32] = {};
    ::GetClassName(w, cls, sizeof cls);
    if (std::string(cls) == "ComboLBox" && ::IsWindowVisible(w)) dropped = w;
  }
  ASSERT_NE(dropped, nullptr);
  // Read before the list is closed, since its window is hidden again after that.
  const QImage image = JxReadWindowPixels(dropped);
  // Measures how many rows a text's ink spans when nothing can cut it. Using the list's own font
  // makes the result comparable with the row.
  combo->ShowDropDown(FALSE);
  // The same texts written with room around them, in the list's font.
  auto freeInk = [&](const char* text) {
    gui_test::Canvas canvas(300, 60, RGB(0, 0, 0));
    HGDIOBJ old = ::SelectObject(canvas.dc(), reinterpret_cast<HFONT>(combo->SendMessage(WM_GETFONT)));
    ::SetBkMode(canvas.dc(), TRANSPARENT);
    ::SetTextColor(canvas.dc(), RGB(255, 255, 255));
    ::TextOut(canvas.dc(), 10, 20, text, static_cast<int>(std::strlen(text)));
    ::SelectObject(canvas.dc(), old);
    int top = -1, bottom = -1;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 300; ++x)
        if (GetGValue(canvas.At(x, y)) > 127) {
          if (top < 0) top = y;
          bottom = y;
        }
    return bottom - top;
  };
  const int row = combo->GetItemHeight(0);
  for (int i = 0; i < 2; ++i) {  // the rows not selected: light text on the ground
    // Light text has a green of 250 and the ground 24, so the limit of 135 lies near the middle,
    // as 127 does for white on black in freeInk. Softened letter edges are thus judged nearly
    // alike in both.
    int top = -1, bottom = -1;
    for (int y = i * row; y < (i + 1) * row && y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (GetGValue(gui_test::PixelAt(image, x, y)) > 135) {
          if (top < 0) top = y;
          bottom = y;
        }
    ASSERT_GE(top, 0) << items[i];
    EXPECT_EQ(bottom - top, freeInk(items[i])) << items[i] << " is cut in its row of " << row;
    // The last row of pixels must stay empty. With a row height of 20 the first item's ink may
    // reach row 18 but not 19.
    EXPECT_LT(bottom, (i + 1) * row - 1) << items[i] << " touches the next row";
  }
  combo.reset();
 }
}

TEST_F(ComboBoxTest, DataSortedItemsFollowTheirData) {
  CJX_DataSortedComboBox sorted;
  ASSERT_TRUE(sorted.Create(WS_CHILD | CBS_DROPDOWNLIST, RECT{0, 0, 100, 100}, &owner, 61));
  // Negative means that the first value comes earlier. The subtraction is fine for these small
  // numbers, while differences beyond an int would give a wrong sign.
  sorted.SetCompareFunction([](DWORD_PTR a, DWORD_PTR b) { return static_cast<int>(a) - static_cast<int>(b); });
  sorted.AddSortedItem("ten", 10);
  sorted.AddSortedItem("thirty", 30);
  sorted.AddSortedItem("twenty", 20);
  // Of two items with equal data the newer one is placed before the older, so "twenty again" comes
  // ahead of "twenty".
  sorted.AddSortedItem("twenty again", 20);
  sorted.AddSortedItem("five", 5);
  std::vector<std::string> order;
  for (int i = 0; i < sorted.GetCount(); ++i) {
    CString s;
    sorted.GetLBText(i, s);
    order.push_back(static_cast<const char*>(s));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"five", "ten", "twenty again", "twenty", "thirty"}));
  // Destroyed here because this box is a local object that ends before TearDown destroys its
  // parent window.
  sorted.DestroyWindow();
}

TEST_F(ComboBoxTest, BitmapItemsSizeTheRows) {
  combo = std::make_unique<CJX_ComboBox>();
  ASSERT_TRUE(combo->Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, RECT{20, 20, 220, 200}, &owner, kComboId));
  auto small = gui_test::SolidDib(10, 8, RGB(255, 0, 0));
  auto big = gui_test::SolidDib(24, 16, RGB(0, 0, 255));
  EXPECT_EQ(combo->AddBitmapItem(small.get(), "small"), 0);
  // Inserting in front returns index 0 again and pushes the first item down. The missing text is
  // stored as an empty string, not refused.
  EXPECT_EQ(combo->InsertBitmapItem(0, big.get(), nullptr), 0);
  EXPECT_EQ(combo->GetLargestBitmap().cx, 24);
  EXPECT_EQ(combo->GetLargestBitmap().cy, 16);
  // The height is the tallest picture plus 6, so 16 + 6 = 22. It holds for the field, index -1, as
  // well as for the rows.
  EXPECT_EQ(combo->GetItemHeight(-1), 22);
  EXPECT_EQ(combo->GetItemHeight(0), 22);
  CString text;
  combo->GetLBText(0, text);
  EXPECT_STREQ(static_cast<const char*>(text), "");
}

TEST_F(ComboBoxTest, BitmapItemsAreDrawnBesideTheirTextOrCentred) {
  combo = std::make_unique<CJX_ComboBox>();
  ASSERT_TRUE(combo->Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, RECT{20, 20, 220, 200}, &owner, kComboId));
  RECT none{0, 0, 0, 0};
  // Switches the box to bitmap items only. There are no pictures for a face, so the rectangles are
  // empty.
  combo->InitButtonDisplay(&owner, nullptr, nullptr, &none, &none, 0, JXCB_STYLE_BITMAP, 0, 0);
  auto red = gui_test::SolidDib(10, 8, RGB(255, 0, 0));
  combo->AddBitmapItem(red.get(), "red");
  combo->AddBitmapItem(red.get(), nullptr);
  MEASUREITEMSTRUCT mi{};
  combo->MeasureItem(&mi);
  // One pixel of margin on each side of the 10 × 8 picture gives 12 × 10.
  EXPECT_EQ(mi.itemWidth, 12u);
  EXPECT_EQ(mi.itemHeight, 10u);
  struct Case {
    int item;
    UINT state;
    POINT inside;   // a pixel of the picture
    POINT ground;   // a pixel of the ground
    COLORREF back;
  };
  const COLORREF window = GetSysColor(COLOR_WINDOW), hi = GetSysColor(COLOR_HIGHLIGHT);
  // Beside a text the picture starts at column 2 and covers 2 to 11. Without a text it is centred
  // in the 100 columns, (100 - 10) / 2 = 45 to 54. In height it is centred too, (20 - 8) / 2 = 6
  // to 13, so (11, 6) tests a corner, and there the highlight must not tint the picture.
  for (Case c : {Case{0, 0, {2 + 5, 10}, {90, 2}, window}, Case{0, ODS_SELECTED, {2 + 9, 6}, {90, 2}, hi},
                 Case{1, 0, {50, 10}, {2, 2}, window}}) {
    gui_test::Canvas canvas(100, 20, RGB(0, 0, 0));
    DRAWITEMSTRUCT di{};
    di.CtlType = ODT_COMBOBOX;
    di.itemID = static_cast<UINT>(c.item);
    di.itemAction = ODA_DRAWENTIRE;
    di.itemState = c.state;
    di.hDC = canvas.dc();
    di.rcItem = RECT{0, 0, 100, 20};
    // The row's picture travels as a pointer in the item data, so the picture has to outlive the
    // drawing.
    di.itemData = reinterpret_cast<ULONG_PTR>(red.get());
    combo->DrawItem(&di);
    EXPECT_EQ(canvas.At(c.inside.x, c.inside.y), RGB(255, 0, 0)) << c.item;
    EXPECT_EQ(canvas.At(c.ground.x, c.ground.y), c.back) << c.item;
  }
}

TEST_F(ComboBoxTest, CustomComboModePutsADropButtonOverTheArrow) {
  combo = std::make_unique<CJX_ComboBox>();
  ASSERT_TRUE(combo->Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, RECT{20, 20, 220, 200}, &owner, kComboId));
  Fill({"one", "two"});
  EXPECT_TRUE(combo->EnableCustomCombo(nullptr, nullptr));
  EXPECT_TRUE(combo->GetStyleFlags() & JXCB_STYLE_CUSTOMCOMBO);
  EXPECT_TRUE(combo->GetStyle() & WS_CLIPCHILDREN);
  CJX_UniButton* drop = combo->GetDropButton();
  ASSERT_TRUE(drop && drop->m_hWnd);
  EXPECT_EQ(drop->GetDlgCtrlID(), 101);
  RECT expect = combo->GetDropButtonRect(), got;
  drop->GetWindowRect(&got);
  ::MapWindowPoints(nullptr, combo->m_hWnd, reinterpret_cast<POINT*>(&got), 2);
  gui_test::ExpectRect(expect, got);
  // A click on it drops the list of the combo box.
  JxClickClient(drop->m_hWnd, POINT{3, 3});
  EXPECT_TRUE(combo->GetDroppedState());
  // Closes the list that the click left open, so the box is not destroyed with its list down.
  combo->ShowDropDown(FALSE);
}

TEST_F(ComboBoxTest, CustomComboModeSkinsTheEditFieldOfADropDown) {
  combo = std::make_unique<CJX_ComboBox>();
  ASSERT_TRUE(combo->Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, RECT{20, 20, 220, 200}, &owner, kComboId));
  Fill({"one", "two"});
  // The background is given for the field and for the dialog alike, so the margin around the text
  // cannot show a second colour.
  CJXEditTemplate field;
  field.dwOptions = JXE_OPT_CUSTOMCOLORS;
  field.crBackground = RGB(30, 34, 40);
  field.crText = RGB(230, 230, 230);
  field.crDialog = RGB(30, 34, 40);
  EXPECT_TRUE(combo->EnableCustomCombo(nullptr, &field));
  CJX_Edit* edit = combo->GetCustomEdit();
  ASSERT_TRUE(edit && edit->m_hWnd);
  EXPECT_EQ(edit->GetDlgCtrlID(), 1001);
  // The field is drawn in the skin's colours and takes what is typed.
  const QImage p = JxReadWindowPixels(edit->m_hWnd, true);
  ASSERT_FALSE(p.isNull());
  // Close to the right edge and in the second row, where no text is drawn, so the pixel is the
  // field's ground.
  EXPECT_EQ(gui_test::PixelAt(p, p.width() - 2, 1), RGB(30, 34, 40));
  edit->SetFocus();
  // These are key codes and not characters. Without Shift they type small letters, hence "hi"
  // below.
  for (int vk : {'H', 'I'}) JxPressKey(vk);
  JxPumpMessages();
  CString text;
  // The text is read through the box, not the field, which proves that the skinned field is still
  // the one the box works with. The selection after it checks the other direction.
  combo->GetWindowText(text);
  EXPECT_STREQ(text, "hi");
  combo->SetCurSel(1);
  edit->GetWindowText(text);
  EXPECT_STREQ(text, "two");
}

}  // namespace combo_box_test
