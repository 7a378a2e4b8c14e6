// A multi-line storyboard window on a storyboard movie, headless (the null
// presenter), in an owner window at the screen's top left, driven with mouse
// and keys as a user gives them.
#pragma once

#include <QImage>

#include "arranger/storyboard/CMultiLineStoryBoard.h"
#include "arranger/storyboard/StoryboardFixture.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

class StoryboardWindowTest : public StoryboardTest {
 protected:
  void SetUp() override {
    StoryboardTest::SetUp();
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    JxUseManualClock(true);
    JXTLCSetAvailable(true);
    ModelServiceSets sets = CurrentModelServiceSets();
    sets.shell.getActiveProjekt = [] { return active_; };
    ExchangeModelServiceSets(sets);
    ASSERT_TRUE(owner_.CreateEx(0, AfxRegisterWndClass(0), "view", WS_POPUP | WS_VISIBLE, 0, 0, 1280, 900, nullptr,
                                nullptr));
  }
  void TearDown() override {
    for (int vk : {VK_SHIFT, VK_CONTROL})
      if (GetKeyState(vk) < 0) JxInputKey(vk, false);
    if (board_) {
      board_->DestroyWindow();
      board_.reset();
    }
    owner_.DestroyWindow();
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
    JxUseManualClock(false);
    JXTLCSetAvailable(true);
    active_ = nullptr;
    StoryboardTest::TearDown();
  }

  // The storyboard of the movie, w x h at the owner's top left.
  CMultiLineStoryBoard* OpenBoard(ProjektInfo* movie, int w, int h) {
    active_ = movie;
    board_ = std::make_unique<CMultiLineStoryBoard>(&owner_);
    board_->SetProject(movie);
    EXPECT_TRUE(board_->Create(IDD_MULTILINE_STORYBOARD, &owner_));
    board_->SetWindowPos(nullptr, 0, 0, w, h, SWP_NOZORDER | SWP_SHOWWINDOW);
    JxPumpMessages();
    return board_.get();
  }
  CStoryboardGrid* Grid() { return board_->GetGrid(); }
  HWND GridWindow() { return Grid()->GetSafeHwnd(); }

  // The n-th cell (0-based, list order).
  TreeElement CellAt(int n) {
    TreeElement h = Grid()->GetFirstItem();
    while (h && n-- > 0) h = Grid()->GetNextItem(h, TE_NEXT);
    return h;
  }
  // The centre of a cell's picture in the grid window's client coordinates.
  POINT CellCentre(int n, int dx = 0) {
    RECT cell{};
    board_->GetItemRects(CellAt(n), &cell, nullptr, nullptr, nullptr);
    return POINT{(cell.left + cell.right) / 2 + dx, (cell.top + cell.bottom) / 2};
  }
  POINT Screen(POINT client) {
    ClientToScreen(GridWindow(), &client);
    return client;
  }
  void Click(int n, int button = VK_LBUTTON) {
    JxAdvanceClock(1000);
    JxClickAt(Screen(CellCentre(n)), button);
  }
  // Presses on one cell, moves in steps and lets go at a point.
  void Drag(POINT from, POINT to) {
    // Not a double click with an earlier press.
    JxAdvanceClock(1000);
    JxMoveMouse(Screen(from));
    JxInputMouseButton(Screen(from), VK_LBUTTON, true);
    JxPumpMessages();
    for (int i = 1; i <= 4; ++i) {
      POINT p{from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4};
      JxMoveMouse(Screen(p));
    }
    JxInputMouseButton(Screen(to), VK_LBUTTON, false);
    JxPumpMessages();
  }
  void Key(int vk) {
    ::SetFocus(GridWindow());
    JxPressKey(vk);
  }
  QImage Pixels() { return JxReadWindowPixels(GridWindow(), true); }
  static COLORREF At(const QImage& img, POINT p) {
    const QRgb c = img.pixel(p.x, p.y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
  }
  // The names of the cells in list order.
  std::string CellNames() {
    std::string s;
    for (TreeElement h = Grid()->GetFirstItem(); h; h = Grid()->GetNextItem(h, TE_NEXT))
      if (PlayListEntry* o = board_->GetItemObject(h)) s += o->ple_Name;
    return s;
  }

  static inline ProjektInfo* active_ = nullptr;
  class OwnerWnd : public CWnd {};
  OwnerWnd owner_;
  std::unique_ptr<CMultiLineStoryBoard> board_;
};
