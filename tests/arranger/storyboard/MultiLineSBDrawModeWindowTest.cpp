// The multi-line storyboard in a movie's view: made by the draw-mode factory
// when the movie switches to its draw mode, answering the view's interfaces,
// and putting the end marker back when the movie leaves the storyboard.
#include "../view/ViewFixture.h"

#include <chrono>
#include <filesystem>
#include <vector>

#include "arranger/storyboard/CMultiLineSBDrawModeWindow.h"
#include "arranger/view/DrawModeTable.h"
#include "arranger/view/DrawModes.h"
#include "model/records/Markers.h"
#include "platform/ui/UiTest.h"
#include "arranger/input/ViewInput.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ViewServices.h"
#include "platform/ui/Input.h"
#include "platform/win/Folders.h"
#include "support/TestSupport.h"
#include "video/paint/VideoPaint.h"
#include "video/pictures/PictureProjects.h"

namespace {

class MultiLineWindowTest : public viewtest::ViewTest {
 protected:
  void SetUp() override {
    viewtest::ViewTest::SetUp();
    std::filesystem::copy_file(std::filesystem::path(JxProgramDir()) / "dialogs" / "5698.dlg",
                               resources_ / "dialogs" / "5698.dlg", std::filesystem::copy_options::overwrite_existing);
    RegisterMultiLineSBDrawModeWindow();
    multiLine_ = FindDrawModeWithHighFlag(DMH_MULTI_LINE);
    ASSERT_GE(multiLine_, 0);
  }
  // A movie of picture cells A, B, C (1000 samples each) with its range markers, in a view.
  CBex4View* OpenCells(ProjektInfo** out) {
    ProjektInfo* movie = Movie(2);
    SampleInfo* pictures = NewSource(SF_PICTURE);
    const char* names[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
      PlayListEntry* o = AddObject(Track(movie, 0), i * 1000, (i + 1) * 1000, pictures);
      std::snprintf(o->ple_Name, sizeof o->ple_Name, "%s", names[i]);
    }
    AddRangeMarkers(movie, 0, 9000);
    *out = movie;
    return Open(movie);
  }
  CMultiLineSBDrawModeWindow* Window(CBex4View* view) {
    return dynamic_cast<CMultiLineSBDrawModeWindow*>(DrawModeWindowOf(view, multiLine_));
  }
  int32_t multiLine_ = -1;
};

}  // namespace

TEST_F(MultiLineWindowTest, TheStoryboardModeShowsTheCellsAndLeavingItRestoresTheEndMarker) {
  ProjektInfo* movie = nullptr;
  CBex4View* view = OpenCells(&movie);
  ASSERT_NE(nullptr, view);
  SwitchDrawMode(movie, multiLine_, true);
  JxPumpMessages();
  CMultiLineSBDrawModeWindow* window = Window(view);
  ASSERT_NE(nullptr, window);
  ASSERT_NE(nullptr, window->GetGrid());
  EXPECT_EQ(view->m_hWnd, ::GetParent(window->m_hWnd));
  EXPECT_EQ(movie, window->GetProject());
  EXPECT_EQ(3, window->GetGrid()->GetItemCount());
  // In the storyboard the end marker stands at the end of the last cell.
  EXPECT_EQ(3000, GetEndMarkerPos(movie));
  SwitchDrawMode(movie, 0, true);
  JxPumpMessages();
  EXPECT_EQ(9000, GetEndMarkerPos(movie));
}

TEST_F(MultiLineWindowTest, TheWindowAnswersTheViewsInterfacesAndLeavesSelectAllToTheDocument) {
  ProjektInfo* movie = nullptr;
  CBex4View* view = OpenCells(&movie);
  SwitchDrawMode(movie, multiLine_, true);
  CMultiLineSBDrawModeWindow* window = Window(view);
  ASSERT_NE(nullptr, window);
  IDrawModeWindow* base = window;
  const GUID* iids[] = {&IID_IDrawModeWindow, &IID_IDrawModeWindowHandler, &IID_IDrawModeWindowNotification,
                        &IID_IDrawModeWindowMouseHandler, &IID_IDrawModeWindowStatic};
  for (const GUID* iid : iids) {
    void* out = nullptr;
    ASSERT_EQ(S_OK, base->QueryInterface(*iid, &out));
    static_cast<IUnknown*>(out)->Release();
  }
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(E_NOINTERFACE, base->QueryInterface(IID_IUnknown, &none));
  EXPECT_EQ(nullptr, none);
  EXPECT_EQ(E_POINTER, base->QueryInterface(IID_IDrawModeWindow, nullptr));
  IDrawModeWindowHandler* handler = window;
  EXPECT_EQ(E_FAIL, handler->SelectAll());
  // Three views are more than the storyboard lays out: the rectangles are cleared.
  RECT rects[3] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {1, 1, 2, 2}};
  movie->pi_ViewCount = 3;
  EXPECT_EQ(E_FAIL, handler->GetViewRects(nullptr, rects, 3));
  for (const RECT& r : rects) EXPECT_TRUE(r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0);
  // One view: the first track's view record describes the grid.
  movie->pi_ViewCount = 1;
  movie->pi_VisibleStartChannels[0] = 0;
  movie->pi_VisibleEndChannels[0] = 1;
  EXPECT_EQ(S_OK, handler->GetViewRects(nullptr, rects, 3));
  // The grid lies below the skin's bar and takes the rest of the window.
  RECT client{}, grid{};
  ::GetClientRect(window->m_hWnd, &client);
  ::GetWindowRect(::GetDlgItem(window->m_hWnd, IDC_FOV_GRID_PLACE), &grid);
  ::MapWindowPoints(nullptr, window->m_hWnd, reinterpret_cast<POINT*>(&grid), 2);
  EXPECT_EQ(client.right, Track(movie, 0)->si_View[0].siv_Width);
  EXPECT_EQ(grid.top, Track(movie, 0)->si_View[0].siv_Top);
  EXPECT_GT(grid.top, 0);
  EXPECT_EQ(client.bottom - grid.top, Track(movie, 0)->si_View[0].siv_Height);
  EXPECT_EQ(0, Track(movie, 1)->si_View[0].siv_Height);
}

TEST_F(MultiLineWindowTest, ZoomStepsStayWithTheirViewsAndOnlyTheFaderZooms) {
  ProjektInfo* movie = nullptr;
  CBex4View* view = OpenCells(&movie);
  SwitchDrawMode(movie, multiLine_, true);
  CMultiLineSBDrawModeWindow* window = Window(view);
  ASSERT_NE(nullptr, window);
  IDrawModeWindowHandler* handler = window;
  IDrawModeWindowStatic* statics = window;
  handler->ZoomIn();
  handler->ZoomIn();
  EXPECT_EQ(7u, window->GetZoomStep());
  // Into another view seen for the first time: the step stays; back: the old view's step.
  HWND first = view->m_hWnd;
  HWND other = reinterpret_cast<HWND>(0x1234);
  statics->SwitchViewSettings(first, other);
  EXPECT_EQ(7u, window->GetZoomStep());
  handler->ZoomOut();
  statics->SwitchViewSettings(other, first);
  EXPECT_EQ(7u, window->GetZoomStep());
  statics->SwitchViewSettings(first, other);
  EXPECT_EQ(6u, window->GetZoomStep());
  statics->RemoveViewSettings(other);
  // A horizontal scroll from another bar changes nothing.
  window->SendMessage(WM_HSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(6u, window->GetZoomStep());
}

TEST_F(MultiLineWindowTest, PointsOverTheGridNameTheFirstTrackAndTheCellIndexUnderThem) {
  ProjektInfo* movie = nullptr;
  CBex4View* view = OpenCells(&movie);
  SwitchDrawMode(movie, multiLine_, true);
  JxPumpMessages();
  CMultiLineSBDrawModeWindow* window = Window(view);
  ASSERT_NE(nullptr, window);
  IDrawModeWindowHandler* handler = window;
  movie->pi_ViewCount = 1;
  movie->pi_VisibleStartChannels[0] = 0;
  movie->pi_VisibleEndChannels[0] = 1;
  RECT rects[3] = {};
  ASSERT_EQ(S_OK, handler->GetViewRects(nullptr, rects, 3));
  // The middle of the second cell, in screen coordinates.
  RECT cell{};
  window->GetItemRects(window->GetGrid()->GetNextItem(window->GetGrid()->GetFirstItem(), TE_NEXT), &cell, nullptr,
                       nullptr, nullptr);
  POINT inCell{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
  ::ClientToScreen(window->GetGrid()->GetSafeHwnd(), &inCell);
  int64_t index = -1;
  EXPECT_EQ(S_OK, handler->GetInsertIndexAtPoint(movie, TRUE, inCell.x, inCell.y, window->m_hWnd, 0, &index));
  EXPECT_EQ(1, index);
  // Below the last cell: behind all of them.
  POINT below{5, 290};
  ::ClientToScreen(window->GetGrid()->GetSafeHwnd(), &below);
  EXPECT_EQ(S_OK, handler->GetInsertIndexAtPoint(movie, TRUE, below.x, below.y, window->m_hWnd, 0, &index));
  EXPECT_EQ(3, index);
  EXPECT_EQ(E_FAIL, handler->GetInsertIndexAtPoint(movie, TRUE, inCell.x, inCell.y, view->m_hWnd, 0, &index));
  EXPECT_EQ(E_POINTER, handler->GetInsertIndexAtPoint(movie, FALSE, inCell.x, inCell.y, window->m_hWnd, 0, &index));
  // The track under a point: the first one over the grid, none outside this window.
  DrawModeWindowPoint point{inCell.x, inCell.y, window->m_hWnd, 1, 7};
  EXPECT_EQ(S_OK, handler->GetTrackAtPoint(movie, &point));
  EXPECT_EQ(0, point.trackIndex);
  DrawModeWindowPoint outside{inCell.x, inCell.y, view->m_hWnd, 1, 7};
  EXPECT_EQ(E_FAIL, handler->GetTrackAtPoint(movie, &outside));
  EXPECT_EQ(-1, outside.trackIndex);
}

TEST_F(MultiLineWindowTest, TheBarsFaderAndZoomListWorkTheCellsZoomAndStayAtTheRightEdge) {
  ProjektInfo* movie = nullptr;
  CBex4View* view = OpenCells(&movie);
  SwitchDrawMode(movie, multiLine_, true);
  JxPumpMessages();
  CMultiLineSBDrawModeWindow* window = Window(view);
  ASSERT_NE(nullptr, window);
  HWND fader = ::GetDlgItem(window->m_hWnd, IDC_FOV_ZOOM_FADER);
  HWND combo = ::GetDlgItem(window->m_hWnd, IDC_FOV_ZOOM_COMBO);
  ASSERT_TRUE(fader && combo);

  auto rectOf = [&](HWND control) {
    RECT r{};
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(nullptr, window->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  RECT client{};
  ::GetClientRect(window->m_hWnd, &client);
  EXPECT_EQ(client.right - 8, rectOf(fader).right);
  EXPECT_LT(rectOf(combo).right, rectOf(fader).left);
  // The list offers the six steps with 100 % chosen.
  ASSERT_EQ(6, ::SendMessage(combo, CB_GETCOUNT, 0, 0));
  EXPECT_EQ(2, ::SendMessage(combo, CB_GETCURSEL, 0, 0));
  EXPECT_EQ(5u, window->GetZoomStep());
  int w = 0, h = 0;
  window->GetGrid()->GetCellSize(&w, &h);
  const int at100 = h;
  // The fader's thumb dragged to its right end: the largest step, larger cells.
  const RECT f = rectOf(fader);
  POINT from{(f.left + f.right) / 2, (f.top + f.bottom) / 2}, to{f.right + 40, from.y};
  ::ClientToScreen(window->m_hWnd, &from);
  ::ClientToScreen(window->m_hWnd, &to);
  JxAdvanceClock(1000);
  JxMoveMouse(from);
  JxInputMouseButton(from, VK_LBUTTON, true);
  JxPumpMessages();
  JxMoveMouse(POINT{(from.x + to.x) / 2, from.y});
  JxMoveMouse(to);
  JxInputMouseButton(to, VK_LBUTTON, false);
  JxPumpMessages();
  EXPECT_EQ(9u, window->GetZoomStep());
  window->GetGrid()->GetCellSize(&w, &h);
  EXPECT_GT(h, at100);
  // Down twice in the list from 100 %: "150%", which is the step two above the default.
  POINT inList{(rectOf(combo).left + rectOf(combo).right) / 2, (rectOf(combo).top + rectOf(combo).bottom) / 2};
  ::ClientToScreen(window->m_hWnd, &inList);
  ::SetFocus(::WindowFromPoint(inList));
  // The keys go through the application's loop, which offers them to the list's button first.
  for (int i = 0; i < 2; ++i) {
    JxInputKey(VK_DOWN, true);
    JxInputKey(VK_DOWN, false);
    app_->Pump();
  }
  EXPECT_EQ(4, ::SendMessage(combo, CB_GETCURSEL, 0, 0));
  EXPECT_EQ(7u, window->GetZoomStep());
  // "175%" is the step three above the default, shown at 137.5 %.
  JxInputKey(VK_DOWN, true);
  JxInputKey(VK_DOWN, false);
  app_->Pump();
  EXPECT_EQ(8u, window->GetZoomStep());
  EXPECT_DOUBLE_EQ(137.5, window->ZoomPercent(window->GetZoomStep()));
  // A wider view: the bar's right part follows the edge.
  const RECT wider{0, 0, 900, 400};
  window->Move(&wider);
  JxPumpMessages();
  ::GetClientRect(window->m_hWnd, &client);
  EXPECT_EQ(900, client.right);
  EXPECT_EQ(client.right - 8, rectOf(fader).right);
}

// The mode buttons stand at one size and place in the timeline, the
// storyboard and the scene overview, each a draw-mode window of its own, so
// the button the user just pressed stays under the pointer.
TEST_F(MultiLineWindowTest, TheModeButtonsKeepOneSizeAndPlaceInEveryMode) {
  ProjektInfo* movie = nullptr;
  CBex4View* view = OpenCells(&movie);
  ASSERT_NE(nullptr, view);
  std::vector<std::vector<RECT>> modes;
  for (const int32_t mode : {0, 1, multiLine_}) {
    SwitchDrawMode(movie, mode, true);
    JxPumpMessages();
    CWnd* window = DrawModeWindowOf(view, mode);
    ASSERT_NE(nullptr, window) << "mode " << mode;
    ASSERT_TRUE(window->IsWindowVisible()) << "mode " << mode;
    std::vector<RECT>& rects = modes.emplace_back();
    for (int id : {ID_DRAWMODE_ARRANGER, ID_DRAWMODE_STORYBOARD, ID_DRAWMODE_MLSTORYBOARD}) {
      HWND button = ::GetDlgItem(window->m_hWnd, id);
      ASSERT_NE(nullptr, button) << "mode " << mode << " " << id;
      RECT r{};
      ::GetWindowRect(button, &r);
      ::MapWindowPoints(nullptr, view->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
      rects.push_back(r);
    }
  }
  for (size_t m = 1; m < modes.size(); ++m)
    for (size_t i = 0; i < modes[m].size(); ++i) {
      SCOPED_TRACE(testing::Message() << "mode " << m << ", button " << i);
      EXPECT_EQ(modes[0][i].left, modes[m][i].left);
      EXPECT_EQ(modes[0][i].right, modes[m][i].right);
      EXPECT_EQ(modes[0][i].top, modes[m][i].top);
      EXPECT_EQ(modes[0][i].bottom, modes[m][i].bottom);
    }
}

TEST_F(MultiLineWindowTest, AnUnsavedMoviesNameEndsInAStarThatTheCutNameLeavesRoomFor) {
  ProjektInfo* movie = nullptr;
  CBex4View* view = OpenCells(&movie);
  SwitchDrawMode(movie, multiLine_, true);
  JxPumpMessages();
  CMultiLineSBDrawModeWindow* window = Window(view);
  ASSERT_NE(nullptr, window);
  HWND title = ::GetDlgItem(window->m_hWnd, CMultiLineSBDrawModeWindow::kMovieTitleId);
  ASSERT_NE(nullptr, title);
  // The rightmost column with light text on the bar's dark ground.
  auto inkEnd = [&] {
    ::RedrawWindow(title, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const QImage image = JxReadWindowPixels(title, true);
    int last = -1;
    for (int x = 0; x < image.width(); ++x)
      for (int y = 0; y < image.height(); ++y)
        if (qGray(image.pixel(x, y)) > 150) last = x;
    return last;
  };
  static ProjektInfo* active = nullptr;
  active = movie;
  ModelServiceSets sets = CurrentModelServiceSets();
  sets.shell.getActiveProjekt = [] { return active; };
  ExchangeModelServiceSets(sets);
  ::SetWindowText(title, "Trip.vip");
  const int saved = inkEnd();
  ASSERT_GT(saved, 0);
  IncProjektChangeCount(movie);
  const int unsaved = inkEnd();
  EXPECT_GT(unsaved, saved + 4);
  // A name longer than the bar is cut, and the star still shows at its end.
  RECT r{};
  ::GetClientRect(title, &r);
  ::SetWindowText(title, std::string(200, 'W').c_str());
  const int cut = inkEnd();
  EXPECT_LT(cut, r.right);
  EXPECT_GT(cut, r.right - 20);
}

TEST_F(MultiLineWindowTest, TheArrangersArrowKeysStepTheStartMarkerFromTheGrid) {
  ProjektInfo* movie = nullptr;
  CBex4View* view = OpenCells(&movie);
  SwitchDrawMode(movie, multiLine_, true);
  JxPumpMessages();
  CMultiLineSBDrawModeWindow* window = Window(view);
  ASSERT_NE(nullptr, window);
  static ProjektInfo* active = nullptr;
  active = movie;
  ModelServiceSets sets = CurrentModelServiceSets();
  sets.shell.getActiveProjekt = [] { return active; };
  ExchangeModelServiceSets(sets);
  const int32_t before = GetStartMarkerPos(movie);
  ::SetFocus(window->GetGrid()->GetSafeHwnd());
  JxInputKey(VK_RIGHT, true);
  JxInputKey(VK_RIGHT, false);
  app_->Pump();
  EXPECT_EQ(before + FrameSamples(movie), GetStartMarkerPos(movie));
  active = nullptr;
}

TEST_F(MultiLineWindowTest, AClickThatBringsTheProgramBackReadsAChangedPictureAgain) {
  const std::string file = (jxtest::ScratchDir("storyboard-view-edited") / "photo.bmp").string();
  const auto start = std::filesystem::file_time_type::clock::now();
  auto write = [&](QColor colour, int secondsLater) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString(file), "BMP"));
    std::filesystem::last_write_time(file, start + std::chrono::seconds(secondsLater));
  };
  write(QColor(200, 40, 40), 0);
  InstallPictureServices();
  struct ManualClock {
    ManualClock() { JxUseManualClock(true); }
    ~ManualClock() { JxUseManualClock(false); }
  } clock;
  ProjektInfo* movie = Movie(2);
  DWORD flags = 0;
  ProjektInfo* photo = CreatePictureProjekt(file.c_str(), movie, &flags);
  ASSERT_NE(nullptr, photo);
  projekts_.push_back(photo);
  PlayListEntry* cell = AddObject(Track(movie, 0), 0, 3000, FirstTrack(photo));
  cell->ple_SourceProjekt = photo;
  CBex4View* view = Open(movie);
  SwitchDrawMode(movie, multiLine_, true);
  JxPumpMessages();
  CMultiLineSBDrawModeWindow* window = Window(view);
  ASSERT_NE(nullptr, window);
  HWND grid = window->GetGrid()->GetSafeHwnd();
  RECT picture{};
  ASSERT_TRUE(window->GetItemRects(window->GetGrid()->GetFirstItem(), nullptr, nullptr, &picture, nullptr));
  const POINT centre{(picture.left + picture.right) / 2, (picture.top + picture.bottom) / 2};
  auto colourAtCentre = [&] {
    const QRgb c = JxReadWindowPixels(grid, true).pixel(centre.x, centre.y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
  };
  EXPECT_EQ(RGB(200, 40, 40), colourAtCentre());
  // The user goes to another program, changes the picture, and clicks the cell to come back.
  CWnd other;
  ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), "other", WS_POPUP | WS_VISIBLE, 1500, 700, 100, 100, nullptr,
                             nullptr));
  ::SetActiveWindow(other.GetSafeHwnd());
  write(QColor(40, 60, 210), 5);
  POINT at = centre;
  ::ClientToScreen(grid, &at);
  JxAdvanceClock(1000);
  JxClickAt(at);
  JxAdvanceClock(1000);
  JxPumpMessages();
  EXPECT_EQ(RGB(40, 60, 210), colourAtCentre());
  other.DestroyWindow();
  // The drawing handles the pictures opened stay with their projects until they go.
  ReleaseProjectDrawDib(photo);
  ReleaseProjectDrawDib(movie);
}

// The movie's scrolling reaches the storyboard as cells: a position brought
// into sight shows its cell whole, one put at the left edge becomes the top
// row.
TEST_F(MultiLineWindowTest, APositionBroughtIntoSightShowsItsCellWhole) {
  ProjektInfo* movie = Movie(2);
  SampleInfo* pictures = NewSource(SF_PICTURE);
  constexpr int kCells = 60;
  for (int i = 0; i < kCells; ++i) AddObject(Track(movie, 0), i * 1000, (i + 1) * 1000, pictures);
  movie->pi_Size = kCells * 1000;
  CBex4View* view = Open(movie);
  ASSERT_NE(nullptr, view);
  SwitchDrawMode(movie, multiLine_, true);
  JxPumpMessages();
  CMultiLineSBDrawModeWindow* window = Window(view);
  ASSERT_NE(nullptr, window);
  CStoryboardGrid* grid = window->GetGrid();
  RECT area{};
  ASSERT_TRUE(grid->GetElementRect(TE_PART_ITEMS, &area));
  auto cellOf = [&](int n) {
    TreeElement h = grid->GetFirstItem();
    while (h && n-- > 0) h = grid->GetNextItem(h, TE_NEXT);
    return h;
  };
  auto whole = [&](int n) {
    RECT cell{};
    return window->GetItemRects(cellOf(n), &cell, nullptr, nullptr, nullptr) && cell.top >= area.top &&
           cell.bottom <= area.bottom;
  };
  ASSERT_TRUE(whole(0));
  ASSERT_FALSE(whole(kCells - 1)) << "more cells than the window shows";
  views::ScrollActiveView(movie, (kCells - 1) * 1000 + 500);
  JxPumpMessages();
  EXPECT_TRUE(whole(kCells - 1)) << "the last cell in sight";
  views::ScrollActiveViewLeft(movie, 10 * 1000 + 500);
  JxPumpMessages();
  RECT top{};
  ASSERT_TRUE(window->GetItemRects(cellOf(10), &top, nullptr, nullptr, nullptr));
  EXPECT_EQ(area.top, top.top) << "the eleventh cell's row is the top row";
}
