// The movie selector: one card per movie that has a window, in the order of
// the program's movies, following openings and closings; a click on a card
// activates its movie's window; the skin's view mode is read without regard
// to case.
#include "arranger/input/ContextMenus.h"
#include "arranger/storyboard/CImportWindow.h"
#include "arranger/storyboard/CellActions.h"
#include "gui/legacy/menu/TW_Menu.h"
#include "arranger/storyboard/CVipSelector.h"
#include "arranger/storyboard/StoryboardWindowFixture.h"
#include "gui/controls/treelist/SkinnedBarReading.h"
#include "outside/jxtlc/JXTreeListCtrl.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menus.h"
#include "support/TestSupport.h"
#include "video/paint/VideoPaint.h"

namespace {

// Records the activations it is asked for, as an MDI client would.
std::vector<HWND>& Activated() {
  static std::vector<HWND> activated;
  return activated;
}
LRESULT ClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_MDIACTIVATE) Activated().push_back(reinterpret_cast<HWND>(wParam));
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class VipSelectorTest : public StoryboardWindowTest {
 protected:
  void SetUp() override {
    StoryboardWindowTest::SetUp();
    Activated().clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = ClientProc;
    wc.lpszClassName = "VipSelectorTestClient";
    RegisterClass(&wc);
    client_ = CreateWindowEx(0, "VipSelectorTestClient", "", WS_CHILD, 0, 0, 10, 10, owner_.GetSafeHwnd(), nullptr,
                             nullptr, nullptr);
  }
  void TearDown() override {
    if (selector_.GetSafeHwnd()) selector_.DestroyWindow();
    // The cards' previews opened drawing handles that stay with their movies.
    for (ProjektInfo* movie : projekts_) ReleaseProjectDrawDib(movie);
    for (auto& frame : frames_) frame->DestroyWindow();
    frames_.clear();
    // The window fixture puts the clock, the screens and the owner back.
    StoryboardWindowTest::TearDown();
  }
  // A movie with a window of its own (a child frame of the test's client).
  ProjektInfo* OpenMovie(const char* name) {
    ProjektInfo* movie = NewMovie(1);
    std::snprintf(movie->pi_FileName, sizeof movie->pi_FileName, "%s", name);
    GiveWindow(movie);
    return movie;
  }
  void GiveWindow(ProjektInfo* movie) {
    auto frame = std::make_unique<CWnd>();
    frame->CreateEx(0, AfxRegisterWndClass(0), movie->pi_FileName, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, client_,
                    nullptr);
    movie->pi_BexView = frame.get();
    movie->pi_Frame = frame.get();
    frames_.push_back(std::move(frame));
  }
  std::string Cards() {
    std::string s;
    for (ProjektInfo* movie : selector_.CardMovies()) s += std::string(movie->pi_FileName) + " ";
    return s;
  }
  // At 170 high the whole strip of the skin shows, its bar included.
  void OpenSelector(int height = 150) {
    ASSERT_TRUE(selector_.Create(IDD_MAIN_SCREEN_PANEL, &owner_));
    selector_.SetWindowPos(nullptr, 0, 0, 640, height, SWP_NOZORDER | SWP_SHOWWINDOW);
    JxPumpMessages();
    ASSERT_NE(nullptr, selector_.GetListBox());
  }
  HWND client_ = nullptr;
  std::vector<std::unique_ptr<CWnd>> frames_;
  CVipSelector selector_;
};

}  // namespace

TEST_F(VipSelectorTest, CardsFollowTheMoviesWithWindowsInTheirOrder) {
  ProjektInfo* a = OpenMovie("A.vip");
  ProjektInfo* b = OpenMovie("B.vip");
  b->pi_BexView = nullptr;  // loaded, but without a window yet
  ProjektInfo* c = OpenMovie("C.vip");
  OpenMovie("VirtClip");  // the virtual clip project never gets a card
  active_ = c;
  OpenSelector();
  EXPECT_EQ("A.vip C.vip ", Cards());
  // B gets its window: its card goes between A's and C's.
  GiveWindow(b);
  RefreshAllMovieSelectors(b);
  EXPECT_EQ("A.vip B.vip C.vip ", Cards());
  EXPECT_EQ(selector_.FindMovieItem(b), selector_.GetListBox()->GetFirstSelectedItem());
  // C closes: its card goes.
  projekts_.erase(std::find(projekts_.begin(), projekts_.end(), c));
  ReleaseProjectDrawDib(c);
  DeleteProjekt(c);
  RefreshAllMovieSelectors(nullptr);
  EXPECT_EQ("A.vip B.vip ", Cards());
  (void)a;
}

TEST_F(VipSelectorTest, AClickOnACardActivatesItsMoviesWindow) {
  OpenMovie("A.vip");
  ProjektInfo* b = OpenMovie("B.vip");
  OpenSelector();
  CJX_JXTLCView* view = selector_.GetListBox()->GetView();
  CVipItem* card = selector_.FindMovieItem(b);
  ASSERT_NE(nullptr, card);
  RECT cell{};
  ASSERT_TRUE(view->GetItemRect(card, &cell));
  JxClickClient(view->GetControlWindow(), POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
  ASSERT_FALSE(Activated().empty());
  EXPECT_EQ(static_cast<CWnd*>(b->pi_Frame)->GetSafeHwnd(), Activated().back());
  EXPECT_EQ(card, selector_.GetListBox()->GetFirstSelectedItem());
}

TEST_F(VipSelectorTest, TheListsViewModeIsReadWithoutRegardToCase) {
  OpenMovie("A.vip");
  OpenSelector();
  const std::filesystem::path ini = jxtest::ScratchDir("vip") / "list.ini";
  struct Case {
    const char* value;
    int mode;
  };
  const Case cases[] = {{"jxtlcvm_bigicon", 4}, {"JXTLCVM_COLUMNS", 5}, {"jxtlcVM_BarIconVariable", 8},
                        {"no such mode", 8}};
  for (const Case& c : cases) {
    jxtest::WriteFileText(ini, std::string("[list]\njxtlcViewMode = ") + c.value + "\n");
    selector_.ReadListTemplate(ini.string().c_str(), "list");
    EXPECT_EQ(c.mode, selector_.GetViewMode()) << c.value;
  }
}

TEST_F(VipSelectorTest, AHoverButtonShowsOverTheCardOnlyWhileTheMouseIsInItsPlace) {
  OpenMovie("A.vip");
  ProjektInfo* b = OpenMovie("B.vip");
  OpenSelector();
  ASSERT_EQ(3u, selector_.GetVirtualButtons().size());
  CVirtButton& button = *selector_.GetVirtualButtons().front();
  EXPECT_EQ("ID_TITLE_EDITOR_VIP", button.GetName());
  EXPECT_EQ("ID_OBJECT_VOLUME", selector_.GetVirtualButtons()[1]->GetName());
  EXPECT_EQ("ID_MASTER_FX_MENU", selector_.GetVirtualButtons()[2]->GetName());
  HWND control = ::GetDlgItem(selector_.GetSafeHwnd(), 34742);
  ASSERT_NE(nullptr, control);
  CJX_JXTLCView* view = selector_.GetListBox()->GetView();
  HWND list = view->GetControlWindow();
  RECT cell{};
  ASSERT_TRUE(view->GetItemRect(selector_.FindMovieItem(b), &cell));
  const POINT card = selector_.CardOrigin(cell);
  auto screen = [&](int x, int y) {
    POINT p{x, y};
    ::ClientToScreen(list, &p);
    return p;
  };
  // Inside the place (90, 8)-(112, 26) of B's card: the button stands there.
  JxMoveMouse(screen(card.x + 100, card.y + 15));
  EXPECT_TRUE(::IsWindowVisible(control));
  EXPECT_EQ(selector_.FindMovieItem(b), button.GetShownItem());
  RECT at{};
  ::GetWindowRect(control, &at);
  const POINT expected = screen(card.x + 90, card.y + 8);
  EXPECT_EQ(expected.x, at.left);
  EXPECT_EQ(expected.y, at.top);
  // It is painted over the strip, not under it: its face, not the card's black picture well.
  const QImage shown = JxReadWindowPixels(control, false);
  EXPECT_NE(RGB(0, 0, 0), At(shown, POINT{shown.width() / 2, 2}));
  // On the card outside the place: gone.
  JxMoveMouse(screen(card.x + 20, card.y + 40));
  EXPECT_FALSE(::IsWindowVisible(control));
  EXPECT_EQ(nullptr, button.GetShownItem());
}

TEST_F(VipSelectorTest, ADoubleClickOnACardGoesOnToTheEditScreen) {
  static std::vector<int> screens;
  screens.clear();
  StoryboardServices shell;
  shell.switchWorkScreen = [](int screen) { screens.push_back(screen); };
  const StoryboardServices before = StoryboardServiceSlot().Exchange(shell);
  OpenMovie("A.vip");
  ProjektInfo* b = OpenMovie("B.vip");
  OpenSelector();
  CJX_JXTLCView* view = selector_.GetListBox()->GetView();
  RECT cell{};
  ASSERT_TRUE(view->GetItemRect(selector_.FindMovieItem(b), &cell));
  POINT at{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
  ::ClientToScreen(view->GetControlWindow(), &at);
  JxAdvanceClock(1000);
  JxClickAt(at);
  EXPECT_TRUE(screens.empty());
  JxClickAt(at);
  JxPumpMessages();
  EXPECT_EQ(std::vector<int>{1}, screens);
  StoryboardServiceSlot().Exchange(before);
}

TEST_F(VipSelectorTest, TheEffectButtonOverACardOpensTheMovieEffectMenuBelowIt) {
  OpenMovie("A.vip");
  ProjektInfo* b = OpenMovie("B.vip");
  OpenSelector();
  CJX_JXTLCView* view = selector_.GetListBox()->GetView();
  RECT cell{};
  ASSERT_TRUE(view->GetItemRect(selector_.FindMovieItem(b), &cell));
  const POINT card = selector_.CardOrigin(cell);
  POINT over{card.x + 100, card.y + 56};
  ::ClientToScreen(view->GetControlWindow(), &over);
  JxMoveMouse(over);
  HWND button = ::GetDlgItem(selector_.GetSafeHwnd(), ID_MASTER_FX_MENU);
  ASSERT_TRUE(button && ::IsWindowVisible(button));
  UINT opened = 0;
  std::vector<UINT> items;
  RECT popupAt{};
  JxOnMenuIdle([&](HWND popup) {
    opened = GetOpenArrangerMenuId();
    if (TW_Menu* menu = GetOpenArrangerMenu())
      for (int i = 0; i < GetMenuItemCount(menu->GetSafeHmenu()); ++i)
        items.push_back(GetMenuItemID(menu->GetSafeHmenu(), i));
    ::GetWindowRect(popup, &popupAt);
  });
  JxAdvanceClock(1000);
  JxClickAt(over);
  JxPumpMessages();
  JxOnMenuIdle(nullptr);
  EXPECT_EQ(IDR_POPUPMENU_AVI_IMPORT, opened);
  EXPECT_EQ((std::vector<UINT>{33591, 33346}), items);
  RECT face{};
  ::GetWindowRect(button, &face);
  EXPECT_EQ(face.left, popupAt.left);
  EXPECT_EQ(face.bottom, popupAt.top);
  // The button chose the card it stood over.
  EXPECT_EQ(selector_.FindMovieItem(b), selector_.GetListBox()->GetFirstSelectedItem());
}

// The selector draws each card whole: around the cards, the chosen one with
// the list's focus included, the strip shows only the list's ground, no
// selection fill, tile frame or focus frame of the list's own tile (the cards
// have no label of the list's: the name is the card's).
TEST_F(VipSelectorTest, TheCardsStandOnTheListsGroundWithNothingOfTheListsOwnTile) {
  ProjektInfo* a = OpenMovie("A.vip");
  ProjektInfo* b = OpenMovie("B.vip");
  active_ = b;
  OpenSelector();
  CJX_JXTLCView* view = selector_.GetListBox()->GetView();
  HWND list = view->GetControlWindow();
  RECT cells[2]{};
  ASSERT_TRUE(view->GetItemRect(selector_.FindMovieItem(a), &cells[0]));
  ASSERT_TRUE(view->GetItemRect(selector_.FindMovieItem(b), &cells[1]));
  // A click on B's card, as a user's: the card is chosen and the list holds the focus.
  const POINT bCard = selector_.CardOrigin(cells[1]);
  JxClickClient(list, POINT{bCard.x + 20, bCard.y + 40});
  JxMoveMouse(POINT{1200, 1000});  // off the strip: no hover button over a card
  JxPumpMessages();
  ASSERT_EQ(selector_.FindMovieItem(b), selector_.GetListBox()->GetFirstSelectedItem());
  ASSERT_EQ(list, ::GetFocus());
  const QImage image = JxReadWindowPixels(list, false);
  const COLORREF ground = RGB(22, 25, 32);  // the skin's backgroundColor of the strip
  constexpr int kCardWidth = 120, kCardHeight = 100;  // the skin's itemPlacement
  // The cells reach into the scroll band at the strip's foot: the rows above
  // it, as the strip's empty end right of the cards shows them.
  int itemsBottom = cells[0].top + 10;
  while (itemsBottom < image.height() && At(image, POINT{image.width() - 30, itemsBottom}) == ground) ++itemsBottom;
  ASSERT_GT(itemsBottom, kCardHeight);
  for (int n = 0; n < 2; ++n) {
    SCOPED_TRACE(n == 0 ? "A's card" : "B's card, chosen");
    const RECT& cell = cells[n];
    const POINT card = selector_.CardOrigin(cell);
    const RECT picture{card.x, card.y, card.x + kCardWidth, card.y + kCardHeight};
    int others = 0, inked = 0;
    POINT first{-1, -1};
    for (int y = std::max<int>(0, cell.top); y < std::min<int>(itemsBottom, cell.bottom); ++y)
      for (int x = std::max<int>(0, cell.left); x < std::min<int>(image.width(), cell.right); ++x) {
        const bool onCard = x >= picture.left && x < picture.right && y >= picture.top && y < picture.bottom;
        const COLORREF c = At(image, POINT{x, y});
        if (onCard) {
          inked += c != ground;
        } else if (c != ground) {
          if (!others++) first = POINT{x, y};
        }
      }
    EXPECT_EQ(0, others) << "first at (" << first.x << "," << first.y << "), cell (" << cell.left << "," << cell.top
                         << ")-(" << cell.right << "," << cell.bottom << ")";
    EXPECT_GT(inked, kCardWidth * kCardHeight / 2) << "the card itself is drawn";
  }
}

namespace {

// The strip's horizontal bar, the skin's, in the list's client coordinates,
// and how far the strip is scrolled.
struct StripBar {
  RECT track{}, first{}, second{};
  bool shown = false;
  int scrollX = 0, maxScroll = 0, view = 0;
};

StripBar ReadStripBar(CVipSelector& selector) {
  CJX_JXTLCView* view = selector.GetListBox()->GetView();
  auto* control = dynamic_cast<JXTreeListCtrl*>(view->GetControl());
  StripBar bar;
  if (!control) return bar;
  const treelist_test::SkinnedBar skinned = treelist_test::ReadSkinnedBar(view, 0);
  bar.track = skinned.track;
  bar.first = skinned.first;
  bar.second = skinned.second;
  bar.shown = skinned.shown;
  bar.scrollX = control->GetScrollX();
  const RECT list = control->GetListArea();
  bar.view = list.right - list.left;
  // The cards, one step of the strip each, less the view.
  std::vector<CJX_JXTLCViewItem*> cards;
  for (CJX_JXTLCViewItem* i = view->GetFirstItem(); i; i = view->GetNextSiblingItem(i)) cards.push_back(i);
  RECT first{}, second{};
  if (cards.size() >= 2 && view->GetItemRect(cards[0], &first) && view->GetItemRect(cards[1], &second))
    bar.maxScroll = std::max<int>(0, static_cast<int>(cards.size()) * (second.left - first.left) - bar.view);
  return bar;
}

// Where the thumb runs along the track, from the track's start; length 0
// while the bar does not stand.
std::pair<int, int> ReadStripThumb(CVipSelector& selector) {
  ::UpdateWindow(selector.GetListBox()->GetView()->GetControlWindow());
  const treelist_test::SkinnedBar bar = treelist_test::ReadSkinnedBar(selector.GetListBox()->GetView(), 0);
  if (!bar.shown) return {-1, 0};
  return {bar.thumbFrom, bar.thumbLength};
}

}  // namespace

// Three cards fit the strip: the skin gives it a fader across and none down,
// so its bar stands at rest below it, the thumb filling the track, and a
// press on an arrow moves nothing; no bar stands beside the one row of cards,
// and between the cards and the list's edges the list shows nothing but the
// skin's ground.
TEST_F(VipSelectorTest, WhileAllCardsFitTheBarBelowStandsAtRestAndNothingButGroundBesideTheCards) {
  OpenMovie("A.vip");
  OpenMovie("B.vip");
  active_ = OpenMovie("C.vip");
  OpenSelector(170);
  JxMoveMouse(POINT{1200, 1000});
  CJX_JXTLCView* view = selector_.GetListBox()->GetView();
  HWND list = view->GetControlWindow();
  ASSERT_EQ(0, ReadStripBar(selector_).maxScroll);
  const treelist_test::SkinnedBar across = treelist_test::ReadSkinnedBar(view, 0);
  const treelist_test::SkinnedBar down = treelist_test::ReadSkinnedBar(view, 1);
  ASSERT_TRUE(across.shown) << "the skin's bar below the strip stands";
  EXPECT_FALSE(down.shown) << "the skin gives the strip no fader down";
  EXPECT_EQ(across.thumbLength, across.Length(false)) << "the thumb fills the track";
  JxClickClient(list, treelist_test::MiddleOf(across.second));
  JxMoveMouse(POINT{1200, 1000});
  EXPECT_EQ(0, ReadStripBar(selector_).scrollX) << "nothing to scroll";
  EXPECT_EQ(0, dynamic_cast<JXTreeListCtrl*>(view->GetControl())->GetScrollY());
  ::UpdateWindow(list);
  const QImage image = JxReadWindowPixels(list, true);
  const COLORREF ground = RGB(22, 25, 32);
  RECT last{};
  ASSERT_TRUE(view->GetItemRect(selector_.FindMovieItem(active_), &last));
  const POINT card = selector_.CardOrigin(last);
  // Right of the last card, from the strip's top to the bar below and on to
  // the list's right edge, and below the cards up to the bar.
  // (The list's frame runs round its edge.)
  const int w = image.width() - 4, h = std::min<int>(image.height() - 4, across.track.top);
  const RECT empties[] = {{card.x + 120 + 1, 4, w, h}, {4, card.y + 100 + 1, w, h}};
  for (const RECT& r : empties) {
    int other = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) other += At(image, POINT{x, y}) != ground;
    EXPECT_EQ(0, other) << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
  }
}

// A skin that gives the strip no fader either way: no bar stands, and where
// the bars would stand the list shows its ground.
TEST_F(VipSelectorTest, WithoutFadersInItsSkinTheStripShowsNoBarAtAll) {
  OpenMovie("A.vip");
  active_ = OpenMovie("B.vip");
  OpenSelector(170);
  CJX_JXTLCView* view = selector_.GetListBox()->GetView();
  const treelist_test::SkinnedBar before = treelist_test::ReadSkinnedBar(view, 0);
  ASSERT_TRUE(before.shown) << "the program's skin gives the strip a fader across";
  const std::filesystem::path ini = jxtest::ScratchDir("vip") / "list.ini";
  jxtest::WriteFileText(ini, "[list]\njxtlcViewMode = jxtlcVM_BigIconStrip\njxtlcHFader = 0\njxtlcVFader = 0\n"
                             "backgroundColor = 22 25 32\n");
  selector_.ReadListTemplate(ini.string().c_str(), "list");
  HWND list = view->GetControlWindow();
  JxMoveMouse(POINT{1200, 1000});
  ::InvalidateRect(list, nullptr, TRUE);
  ::UpdateWindow(list);
  EXPECT_FALSE(treelist_test::ReadSkinnedBar(view, 0).shown);
  EXPECT_FALSE(treelist_test::ReadSkinnedBar(view, 1).shown);
  const QImage image = JxReadWindowPixels(list, true);
  const COLORREF ground = RGB(22, 25, 32);
  // The place the bar below stood in, less the list's frame.
  const RECT place{before.first.left, before.track.top, std::min<int>(before.second.right, image.width() - 4),
                   std::min<int>(before.track.bottom, image.height() - 4)};
  int other = 0;
  for (int y = place.top; y < place.bottom; ++y)
    for (int x = place.left; x < place.right; ++x) other += At(image, POINT{x, y}) != ground;
  EXPECT_EQ(0, other) << "(" << place.left << "," << place.top << ")-(" << place.right << "," << place.bottom << ")";
}

// Eight cards, more than fit: the strip's bar shows a thumb as long as the
// part of the strip shown; the wheel, a press on the track and the dragged
// thumb move the strip sideways.
TEST_F(VipSelectorTest, WithMoreCardsThanFitTheBarsThumbShowsAndMovesTheStrip) {
  std::vector<ProjektInfo*> movies;
  for (const char* name : {"A.vip", "B.vip", "C.vip", "D.vip", "E.vip", "F.vip", "G.vip", "H.vip"})
    movies.push_back(OpenMovie(name));
  active_ = movies.front();
  OpenSelector(170);
  HWND list = selector_.GetListBox()->GetView()->GetControlWindow();
  StripBar bar = ReadStripBar(selector_);
  ASSERT_GT(bar.maxScroll, 120) << "more than a card's width to scroll";
  ASSERT_TRUE(bar.shown) << "the skin's bar stands under the cards";
  EXPECT_LE(bar.first.right, bar.track.left) << "the left arrow before the track";
  EXPECT_GE(bar.second.left, bar.track.right) << "the right arrow after it";
  const int len = bar.track.right - bar.track.left;
  ASSERT_GT(len, 300);
  const int expected = len * bar.view / (bar.maxScroll + bar.view);
  auto [from, length] = ReadStripThumb(selector_);
  EXPECT_EQ(0, from);
  EXPECT_NEAR(expected, length, 1);

  // The wheel: a card's step further a notch.
  RECT first{}, second{};
  CJX_JXTLCView* view = selector_.GetListBox()->GetView();
  ASSERT_TRUE(view->GetItemRect(selector_.FindMovieItem(movies[0]), &first));
  ASSERT_TRUE(view->GetItemRect(selector_.FindMovieItem(movies[1]), &second));
  POINT over{200, 50};
  ::ClientToScreen(list, &over);
  JxMoveMouse(over);
  JxInputMouseWheel(over, -WHEEL_DELTA);
  JxPumpMessages();
  bar = ReadStripBar(selector_);
  EXPECT_EQ(second.left - first.left, bar.scrollX);
  std::tie(from, length) = ReadStripThumb(selector_);
  EXPECT_NEAR((len - expected) * bar.scrollX / bar.maxScroll, from, 1);

  // The thumb dragged to the track's end: the last cards.
  POINT grip{bar.track.left + from + length / 2, (bar.track.top + bar.track.bottom) / 2};
  ::ClientToScreen(list, &grip);
  JxAdvanceClock(1000);
  JxMoveMouse(grip);
  JxInputMouseButton(grip, VK_LBUTTON, true);
  JxPumpMessages();
  const POINT end{grip.x + len, grip.y};
  JxMoveMouse(end);
  JxInputMouseButton(end, VK_LBUTTON, false);
  JxPumpMessages();
  bar = ReadStripBar(selector_);
  EXPECT_EQ(bar.maxScroll, bar.scrollX);
  std::tie(from, length) = ReadStripThumb(selector_);
  EXPECT_NEAR(len, from + length, 1) << "the thumb ends with the track";

  // A press on the track before the thumb: a page back, to the first cards.
  POINT start{bar.track.left + 4, (bar.track.top + bar.track.bottom) / 2};
  ::ClientToScreen(list, &start);
  JxAdvanceClock(1000);
  JxClickAt(start);
  EXPECT_EQ(std::max(0, bar.maxScroll - bar.view), ReadStripBar(selector_).scrollX);

  // The arrows: a card's step on, and back.
  const int at = ReadStripBar(selector_).scrollX;
  POINT right = treelist_test::MiddleOf(bar.second), left = treelist_test::MiddleOf(bar.first);
  ::ClientToScreen(list, &right);
  ::ClientToScreen(list, &left);
  JxAdvanceClock(1000);
  JxClickAt(right);
  EXPECT_EQ(at + (second.left - first.left), ReadStripBar(selector_).scrollX) << "the right arrow";
  JxAdvanceClock(1000);
  JxClickAt(left);
  EXPECT_EQ(at, ReadStripBar(selector_).scrollX) << "the left arrow";
}

namespace {

// The main window: the commands it is sent.
class CommandRecorder : public CWnd {
 public:
  std::vector<UINT> commands;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

struct SelectorKey {
  const char* name;
  int vk;
  bool shift, control;
  UINT command;  // 0: none
};

// The selector under a main window that records the commands it is sent.
class VipSelectorUnderMain : public VipSelectorTest {
 protected:
  void SetUp() override {
    VipSelectorTest::SetUp();
    ASSERT_TRUE(main_.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP | WS_VISIBLE, 1300, 0, 400, 300, nullptr,
                               nullptr));
    app_ = std::make_unique<CWinApp>("VipSelectorKeys");
    app_->m_pMainWnd = &main_;
  }
  void TearDown() override {
    app_->m_pMainWnd = nullptr;
    main_.DestroyWindow();
    app_.reset();
    VipSelectorTest::TearDown();
  }
  // The program's loop: each message is offered to the windows' pre-translation first.
  void PumpAsTheProgram() {
    MSG m;
    while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (app_->PreTranslateMessage(&m)) continue;
      ::TranslateMessage(&m);
      ::DispatchMessage(&m);
    }
  }
  std::unique_ptr<CWinApp> app_;
  CommandRecorder main_;
};

class VipSelectorKeys : public VipSelectorUnderMain, public testing::WithParamInterface<SelectorKey> {};

}  // namespace

// A key pressed while the strip has the focus (after a click on a card):
// M and Shift+Z go to the main window as the movie effect menu's commands,
// "Movie effect settings..." and "Scene detection..."; the same letters with
// other shift keys do nothing there.
TEST_P(VipSelectorKeys, TheMovieEffectMenusKeysSendItsCommandsToTheMainWindow) {
  const SelectorKey& key = GetParam();
  OpenMovie("A.vip");
  active_ = OpenMovie("B.vip");
  OpenSelector(170);
  CJX_JXTLCView* view = selector_.GetListBox()->GetView();
  HWND list = view->GetControlWindow();
  RECT cell{};
  ASSERT_TRUE(view->GetItemRect(selector_.FindMovieItem(active_), &cell));
  const POINT card = selector_.CardOrigin(cell);
  JxClickClient(list, POINT{card.x + 20, card.y + 40});
  ASSERT_EQ(list, ::GetFocus());
  main_.commands.clear();
  if (key.shift) JxInputKey(VK_SHIFT, true);
  if (key.control) JxInputKey(VK_CONTROL, true);
  JxInputKey(key.vk, true);
  PumpAsTheProgram();
  JxInputKey(key.vk, false);
  if (key.control) JxInputKey(VK_CONTROL, false);
  if (key.shift) JxInputKey(VK_SHIFT, false);
  PumpAsTheProgram();
  if (key.command)
    EXPECT_EQ(std::vector<UINT>{key.command}, main_.commands);
  else
    EXPECT_TRUE(main_.commands.empty()) << main_.commands.front();
  // The card stays chosen.
  EXPECT_EQ(selector_.FindMovieItem(active_), selector_.GetListBox()->GetFirstSelectedItem());
}

INSTANTIATE_TEST_SUITE_P(Keys, VipSelectorKeys,
                         testing::Values(SelectorKey{"M", 'M', false, false, kCmdMovieEffectSettings},
                                         SelectorKey{"ShiftZ", 'Z', true, false, kCmdSceneDetection},
                                         SelectorKey{"ZAlone", 'Z', false, false, 0},
                                         SelectorKey{"ShiftM", 'M', true, false, 0},
                                         SelectorKey{"CtrlShiftZ", 'Z', true, true, 0}),
                         [](const testing::TestParamInfo<SelectorKey>& info) { return std::string(info.param.name); });

// The title editor button over a card chooses that card's movie and hands its
// command on to the main window, which edits the movie's titles; the panel
// has no handler of its own for it.
TEST_F(VipSelectorUnderMain, TheTitleEditorButtonOverACardReachesTheMainWindow) {
  OpenMovie("A.vip");
  ProjektInfo* b = OpenMovie("B.vip");
  OpenSelector();
  HWND control = ::GetDlgItem(selector_.GetSafeHwnd(), 34742);
  ASSERT_NE(nullptr, control);
  CJX_JXTLCView* view = selector_.GetListBox()->GetView();
  HWND list = view->GetControlWindow();
  RECT cell{};
  ASSERT_TRUE(view->GetItemRect(selector_.FindMovieItem(b), &cell));
  const POINT card = selector_.CardOrigin(cell);
  POINT over{card.x + 100, card.y + 15};
  ::ClientToScreen(list, &over);
  JxMoveMouse(over);
  ASSERT_TRUE(::IsWindowVisible(control));
  main_.commands.clear();
  JxClickAt(over);
  JxPumpMessages();
  EXPECT_EQ(std::vector<UINT>{34742}, main_.commands);
  EXPECT_EQ(selector_.FindMovieItem(b), selector_.GetListBox()->GetFirstSelectedItem());
}
