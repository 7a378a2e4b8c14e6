// The mouse handlers of drags over a movie: a storyboard cell dragged with
// the mouse through the view to another place or over the explorer's file
// list, a press beside the cells that the storyboard's handler takes from
// the gestures, and a media file dragged from the explorer over the timeline
// (target track and drop position follow the mouse; a release outside the
// handler's sight ends the gesture).
#include "../view/ViewFixture.h"

#include "../draw/FrameSkinPieces.h"

#include "arranger/draw/ObjectDrawing.h"
#include "arranger/draw/StoryboardCells.h"
#include "arranger/draw/ViewRedraw.h"
#include "arranger/geometry/ViewGeometry.h"
#include "arranger/input/CMouseHandler.h"
#include "arranger/input/MouseHandlers.h"
#include "arranger/input/ArrangerGestures.h"
#include "arranger/input/GestureServices.h"
#include "arranger/draw/DrawServices.h"
#include "arranger/view/DrawModeTable.h"
#include "model/records/Markers.h"
#include "model/records/ShellServices.h"
#include "platform/ui/UiTest.h"
#include "records/Ranges.h"
#include "formats/services/FormatServices.h"
#include "model/media/SampleEngineServices.h"
#include "core/settings/ShellHelpers.h"
#include "project/load/TakeFiles.h"
#include "arranger/input/StoryboardDragImage.h"
#include "platform/ui/Presenter.h"
#include "support/ByteWriter.h"
#include "support/TestSupport.h"
#include "video/bitmaps/dib/CDIB.h"
#include "video/bitmaps/dib/DibServices.h"

#include <QImage>
#include <cstring>
#include <filesystem>
#include <string>

#include <vector>

namespace viewtest {
namespace {

// The big cursor's skin picture made one colour (0xE0C020 red, green,
// blue), so every pixel the cursor covers reads that colour; gives back the
// services to put back.
DibServices UseOneColourCursorSkin(CDIB& skin) {
  EXPECT_TRUE(skin.Create(32, 24, 24, 0));
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x) {
      BYTE* p = skin.GetPixelAddress(x, y);
      p[0] = 0x20, p[1] = 0xC0, p[2] = 0xE0;  // blue, green, red
    }
  static const CDIB* s_skin = nullptr;
  s_skin = &skin;
  const DibServices saved = GetDibServices();
  DibServices dib = saved;
  dib.bigCursorSkin = [] { return s_skin; };
  SetDibServices(dib);
  return saved;
}

// The storyboard's drag frame made one colour (0xF09010 red, green, blue),
// width x height, with cells' frames as high; gives back the services to put
// back.
StoryboardDragServices UseOneColourDragFrame(CDIB& frame, int width, int height) {
  EXPECT_TRUE(frame.Create(width, height, 24, 0));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      BYTE* p = frame.GetPixelAddress(x, y);
      p[0] = 0x10, p[1] = 0x90, p[2] = 0xF0;
    }
  static const CDIB* s_frame = nullptr;
  static int s_height = 0;
  s_frame = &frame;
  s_height = height;
  const StoryboardDragServices saved = StoryboardDragServiceSlot().Get();
  StoryboardDragServiceSlot().Update([](StoryboardDragServices& s) {
    s.dragSkin = [](StoryboardDragSkin* skin) {
      skin->dragFrame = s_frame;
      skin->cellFrameHeight = s_height;
      return true;
    };
  });
  return saved;
}

class MouseHandlerTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    JxUseManualClock(true);
    ShellServiceSlot().Update([](ShellServices& shell) { shell.getActiveProjekt = []() { return active_; }; });
    movie_ = Movie(2);
    active_ = movie_;
    picture_ = NewSource(SF_PICTURE, 480000);
  }
  void TearDown() override {
    ResetGestureState();
    active_ = nullptr;
    JxUseManualClock(false);
    ViewTest::TearDown();
  }
  std::vector<PlayListEntry*> Cells() {
    std::vector<PlayListEntry*> cells;
    for (PlayListEntry* object : ObjectsOf(Track(movie_, 0))) cells.push_back(object);
    return cells;
  }
  POINT CellCentre(PlayListEntry* object) {
    SampleInfoView cell{};
    SampleInfo* first = Track(movie_, 0);
    EXPECT_TRUE(GetViewAtLevel(&cell, &first->si_View[0], object, first, movie_, 3, SIV_ORIGIN_WINDOW, 0));
    return Screen(view_, cell.siv_Left + cell.siv_Width / 2, cell.siv_Top + cell.siv_Height / 2);
  }
  // Three cells in the storyboard, shown in a view (none when it cannot be
  // opened).
  std::vector<PlayListEntry*> ThreeCellsShown() {
    std::vector<PlayListEntry*> cells;
    for (int32_t n = 0; n < 3; ++n) cells.push_back(AddObject(Track(movie_, 0), n * 48000, (n + 1) * 48000, picture_));
    movie_->pi_Size = 144000;
    movie_->pi_DrawMode = 1;
    view_ = Open(movie_);
    if (view_) ShowSpan(movie_, 144000);
    return cells;
  }
  // The same in a movie of its own, for each case of a table.
  std::vector<PlayListEntry*> ThreeCellsInANewMovie() {
    movie_ = Movie(2);
    active_ = movie_;
    return ThreeCellsShown();
  }
  // The movie's marker of the type (start or end) at the position.
  void PlaceMarker(int32_t type, int32_t position) {
    CursorPosition at{position, nullptr};
    MarkerListEntry* marker = FindCursorEntry(movie_, type, nullptr);
    if (!marker) marker = NewCursorEntry(movie_, type, &at, nullptr);
    ASSERT_NE(nullptr, marker);
    marker->mle_StartSample = position;
  }
  // Presses the left button at from and moves the mouse `steps` of `parts`
  // equal steps sideways towards to; answers where it stands then.
  static POINT PressAndMoveTowards(POINT from, POINT to, int steps, int parts) {
    JxMoveMouse(from);
    JxInputMouseButton(from, VK_LBUTTON, true);
    JxPumpMessages();
    POINT at = from;
    for (int i = 1; i <= steps; ++i) {
      JxAdvanceClock(60);
      at = POINT{from.x + (to.x - from.x) * i / parts, from.y};
      JxMoveMouse(at);
    }
    return at;
  }
  static inline ProjektInfo* active_ = nullptr;
  ProjektInfo* movie_ = nullptr;
  SampleInfo* picture_ = nullptr;
  CBex4View* view_ = nullptr;
};

TEST_F(MouseHandlerTest, ACellDraggedOntoAnotherLandsBeforeIt) {
  const std::vector<PlayListEntry*> cells = ThreeCellsShown();
  ASSERT_NE(nullptr, view_);
  PlayListEntry *a = cells[0], *b = cells[1], *c = cells[2];
  const int32_t undoBefore = movie_->pi_UndoProjekts;
  const POINT from = CellCentre(a);
  const POINT to = CellCentre(c);
  PressAndMoveTowards(from, to, 5, 5);
  JxInputMouseButton(to, VK_LBUTTON, false);
  JxPumpMessages();
  EXPECT_EQ((std::vector<PlayListEntry*>{b, a, c}), Cells());
  EXPECT_EQ(undoBefore + 1, movie_->pi_UndoProjekts);
}

// A cell dragged past the last one lands at the end; the start marker goes
// to where the moved cell now begins (two cells of a second in), and the end
// marker stands at the movie's end when it stood at the end before (taking
// the cell out had moved it back a cell); elsewhere it stays.
TEST_F(MouseHandlerTest, ACellDraggedToTheEndTakesTheStartMarkerAlong) {
  struct Case {
    const char* what;
    int32_t endBefore, endAfter;
  };
  for (const Case& k : {Case{"end marker at the end", 144000, 144000}, Case{"end marker inside", 120000, 120000}}) {
    SCOPED_TRACE(k.what);
    const std::vector<PlayListEntry*> cells = ThreeCellsInANewMovie();
    ASSERT_NE(nullptr, view_);
    PlayListEntry *a = cells[0], *b = cells[1], *c = cells[2];
    movie_->pi_Size = 480000;
    PlaceMarker(MARKER_START, 0);
    PlaceMarker(MARKER_END, k.endBefore);
    const POINT from = CellCentre(a);
    const POINT last = CellCentre(c);
    const POINT to{last.x + (last.x - CellCentre(b).x), last.y};
    PressAndMoveTowards(from, to, 5, 5);
    JxInputMouseButton(to, VK_LBUTTON, false);
    JxPumpMessages();
    ASSERT_EQ((std::vector<PlayListEntry*>{b, c, a}), Cells());
    EXPECT_EQ(96000, GetStartMarkerPos(movie_));
    EXPECT_EQ(k.endAfter, GetEndMarkerPos(movie_));
    Close(view_);
    view_ = nullptr;
  }
}

// A cell let go over the explorer's file list (a window of its own beside the
// view) is saved as a take file into the folder the explorer shows, every
// file list is asked to load its location again, and the cell leaves the
// storyboard, one undo step; let go on another cell it moves there as
// before, and nothing is saved; over the list of a folder that cannot be
// written the cell stays where it stood, with no undo step.
TEST_F(MouseHandlerTest, ACellLetGoOverTheExplorersListIsSavedThereAndLeavesTheStoryboard) {
  static HWND s_list = nullptr;
  static HWND s_view = nullptr;
  static std::string s_folder;
  static std::vector<int32_t> s_shown;
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "MouseHandlerTestFileList";
  RegisterClass(&wc);
  const GestureServices savedGestures = GestureServiceSlot().Update([](GestureServices& g) {
    g.isClientPointOverExplorer = [](ProjektInfo*, int32_t x, int32_t y) {
      POINT point{x, y};
      ::ClientToScreen(s_view, &point);
      RECT rect{};
      return ::IsWindowVisible(s_list) && ::GetWindowRect(s_list, &rect) && ::PtInRect(&rect, point);
    };
    g.showExplorerFolder = [](int32_t folder) { s_shown.push_back(folder); };
  });
  const ShellHelperServices savedShell =
      ShellHelperServiceSlot().Update([](ShellHelperServices& s) { s.explorerCurrentPath = [] { return s_folder; }; });
  struct Case {
    const char* what;
    bool overList;
    bool writable;
  };
  for (const Case& k : {Case{"over the list", true, true}, Case{"on the last cell", false, true},
                        Case{"over the list of a folder that cannot be written", true, false}}) {
    SCOPED_TRACE(k.what);
    const std::vector<PlayListEntry*> cells = ThreeCellsInANewMovie();
    ASSERT_NE(nullptr, view_);
    PlayListEntry *a = cells[0], *b = cells[1], *c = cells[2];
    std::strcpy(a->ple_Name, "Beach");
    const std::filesystem::path folder =
        jxtest::ScratchDir(std::string("explorer-") + (k.overList ? "list" : "cell") + (k.writable ? "" : "-gone"));
    s_folder = k.writable ? folder.string() + "/" : (folder / "gone").string() + "/";
    s_shown.clear();
    s_view = view_->m_hWnd;
    RECT viewRect{};
    ::GetWindowRect(s_view, &viewRect);
    s_list = ::CreateWindowEx(0, "MouseHandlerTestFileList", "", WS_POPUP | WS_VISIBLE, viewRect.left,
                              viewRect.bottom + 20, 200, 120, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, s_list);
    RECT listRect{};
    ::GetWindowRect(s_list, &listRect);
    const int32_t undoBefore = movie_->pi_UndoProjekts;
    const POINT from = CellCentre(a);
    const POINT to = k.overList ? POINT{(listRect.left + listRect.right) / 2, (listRect.top + listRect.bottom) / 2}
                                : CellCentre(c);
    // Across the cells first, so the drag is one over the storyboard.
    PressAndMoveTowards(from, CellCentre(c), 5, 5);
    JxMoveMouse(to);
    JxInputMouseButton(to, VK_LBUTTON, false);
    JxPumpMessages();
    EXPECT_EQ(undoBefore + (k.writable ? 1 : 0), movie_->pi_UndoProjekts);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path().filename().string());
    if (!k.writable) {
      EXPECT_EQ((std::vector<PlayListEntry*>{a, b, c}), Cells()) << "the cell stays when its file cannot be written";
      EXPECT_TRUE(files.empty());
    } else if (k.overList) {
      EXPECT_EQ((std::vector<PlayListEntry*>{b, c}), Cells());
      ASSERT_EQ(std::vector<std::string>{"Beach.tak"}, files);
      TakeFile take;
      ASSERT_TRUE(ReadTakeFile((folder / "Beach.tak").string().c_str(), &take));
      ASSERT_EQ(1u, take.objects.size());
      EXPECT_STREQ("Beach", take.objects[0]->ple_Name);
      EXPECT_EQ(0, take.objects[0]->ple_StartZeit);
      EXPECT_EQ(48000, take.objects[0]->ple_EndZeit);
      FreeTakeFile(&take);
      EXPECT_EQ(std::vector<int32_t>{14}, s_shown) << "every file list loads its location again";
    } else {
      EXPECT_EQ((std::vector<PlayListEntry*>{b, a, c}), Cells());
      EXPECT_TRUE(files.empty());
      EXPECT_TRUE(s_shown.empty());
    }
    ::DestroyWindow(s_list);
    s_list = nullptr;
    Close(view_);
    view_ = nullptr;
  }
  ShellHelperServiceSlot().Update([&](ShellHelperServices& s) { s = savedShell; });
  GestureServiceSlot().Update([&](GestureServices& g) { g = savedGestures; });
}

// A click on a cell (a press and a release without a move) puts the start
// marker at the cell's visible start: past its start offset, where the
// picture begins.
TEST_F(MouseHandlerTest, AClickOnACellPutsTheStartMarkerAtItsVisibleStart) {
  const std::vector<PlayListEntry*> cells = ThreeCellsShown();
  ASSERT_NE(nullptr, view_);
  cells[2]->ple_StartOffset = 12000;
  PlaceMarker(MARKER_START, 0);
  PlaceMarker(MARKER_END, 144000);
  struct Case {
    int cell;
    int32_t start;
  };
  for (const Case& k : {Case{1, 48000}, Case{2, 108000}}) {
    SCOPED_TRACE(k.cell);
    const POINT at = CellCentre(cells[k.cell]);
    JxMoveMouse(at);
    JxInputMouseButton(at, VK_LBUTTON, true);
    JxPumpMessages();
    JxAdvanceClock(60);
    JxInputMouseButton(at, VK_LBUTTON, false);
    JxPumpMessages();
    EXPECT_EQ(k.start, GetStartMarkerPos(movie_));
    JxAdvanceClock(1000);
  }
}

// A press that no object takes goes to the storyboard's handler in a
// storyboard mode: on the cells' track it takes the press and the moves (no
// lasso); elsewhere, and in the timeline, the lasso starts. The gesture gives
// the handler back when the next one starts.
TEST_F(MouseHandlerTest, APressBesideTheCellsGoesToTheStoryboardsHandler) {
  static int32_t lassos = 0;
  lassos = 0;
  const GestureServices saved = GestureServiceSlot().Update([](GestureServices& g) {
    g.drawLassoRect = [](ProjektInfo*, const RECT*) { return ++lassos, true; };
  });
  PlayListEntry* a = AddObject(Track(movie_, 0), 0, 48000, picture_);
  movie_->pi_Size = 480000;
  movie_->pi_DrawMode = 1;
  view_ = Open(movie_);
  ASSERT_NE(nullptr, view_);
  ShowSpan(movie_, 480000);
  ASSERT_TRUE(IsStoryboardMode(movie_->pi_DrawMode));
  SampleInfoView cell{};
  SampleInfo* first = Track(movie_, 0);
  ASSERT_TRUE(GetViewAtLevel(&cell, &first->si_View[0], a, first, movie_, 3, SIV_ORIGIN_WINDOW, 0));
  const int32_t besideX = cell.siv_Left + cell.siv_Width + 40;
  const int32_t cellsY = cell.siv_Top + cell.siv_Height / 2;
  ASSERT_EQ(0, GetTrackIndexAtPoint(movie_, besideX, cellsY));
  ASSERT_EQ(nullptr, FindObjectAtInTrack(movie_, besideX, cellsY, first));

  ArrangerMouseDown(movie_, besideX, cellsY, MK_LBUTTON);
  CStoryBoardMouseHandler* handler = GestureState.storyboardHandler;
  ASSERT_NE(nullptr, handler);
  handler->AddRef();  // held here to see the gesture give its reference back
  ArrangerMouseMove(movie_, besideX + 30, cellsY, MK_LBUTTON);
  ArrangerMouseUp(movie_, besideX + 30, cellsY, 0);
  EXPECT_EQ(0, lassos);
  EXPECT_EQ(0, GestureState.lassoState);

  // The next press gives the last gesture's handler back and takes a new one.
  ArrangerMouseDown(movie_, besideX, cellsY, MK_LBUTTON);
  EXPECT_EQ(0u, handler->Release());
  EXPECT_NE(nullptr, GestureState.storyboardHandler);
  ArrangerMouseUp(movie_, besideX, cellsY, 0);
  EXPECT_EQ(0, lassos);

  // The timeline has no such handler: the press (off the grid lines) starts
  // the lasso, drawn at the press and erased at the release.
  movie_->pi_DrawMode = 0;
  ASSERT_FALSE(IsStoryboardMode(movie_->pi_DrawMode));
  int32_t lines[kGridLinesChecked] = {};
  const int32_t count = ActiveViewGridLines(movie_, lines, kGridLinesChecked);
  int32_t x = besideX;
  for (int32_t i = 0; i < count; ++i)
    if (std::abs(lines[i] - x) <= kGridLineSlop) x = lines[i] + 2 * kGridLineSlop;
  ArrangerMouseDown(movie_, x, cellsY, MK_LBUTTON);
  EXPECT_EQ(nullptr, GestureState.storyboardHandler);
  EXPECT_EQ(2, GestureState.lassoState);
  ArrangerMouseUp(movie_, x, cellsY, 0);
  EXPECT_EQ(2, lassos);
  GestureServiceSlot().Update([&](GestureServices& g) { g = saved; });
}

TEST_F(MouseHandlerTest, AFileOverTheTimelineFollowsTheTrackAndPositionUnderTheMouse) {
  EXPECT_EQ(nullptr, [] {
    ProjektInfo* saved = active_;
    active_ = nullptr;
    IMouseHandler* none = CreateFileDragMouseHandler("/media/a.wav");
    active_ = saved;
    return none;
  }());
  view_ = Open(movie_);
  ASSERT_NE(nullptr, view_);
  ShowSpan(movie_, 480000);
  IMouseHandler* handler = CreateFileDragMouseHandler("/media/a.wav");
  ASSERT_NE(nullptr, handler);
  EXPECT_NE(nullptr, dynamic_cast<CBigCursorMouseHandler*>(handler));
  EXPECT_FALSE(handler->SetDragFile(""));
  EXPECT_TRUE(handler->SetDragFile("/media/a.wav"));
  // The explorer presses without a project, then moves in screen coordinates.
  handler->OnButtonDown(nullptr, nullptr, nullptr, MK_LBUTTON, 0, 0);
  EXPECT_TRUE(handler->IsButtonDown());
  const SampleInfoView& second = Track(movie_, 1)->si_View[0];
  const int32_t x = ViewSampleToX(&second, 240000);
  const POINT at = Screen(view_, x, second.siv_Top + second.siv_Height / 2);
  EXPECT_TRUE(handler->OnMouseMove(movie_, nullptr, nullptr, MK_LBUTTON, at.x, at.y, true));
  EXPECT_EQ(1, handler->GetTargetTrack());
  EXPECT_EQ(GetDropSamplePositionAtPoint(movie_, x, second.siv_Top + 1), movie_->pi_DropPosition);
  // The next move comes without the button: the drop happened elsewhere.
  EXPECT_FALSE(handler->OnMouseMove(movie_, nullptr, nullptr, 0, at.x, at.y, true));
  EXPECT_FALSE(handler->IsButtonDown());
  EXPECT_EQ(0u, handler->Release());

  movie_->pi_DrawMode = 1;
  IMouseHandler* storyboard = CreateFileDragMouseHandler("/media/a.wav");
  EXPECT_NE(nullptr, dynamic_cast<CStoryBoardFileMouseHandler*>(storyboard));
  EXPECT_EQ(0, storyboard->GetTargetTrack());
  void* unknown = nullptr;
  EXPECT_EQ(S_OK, storyboard->QueryInterface(IID_IUnknown, &unknown));
  EXPECT_EQ(E_NOINTERFACE, storyboard->QueryInterface(IID_IClassFactory, &unknown));
  EXPECT_EQ(nullptr, unknown);
  storyboard->Release();
  EXPECT_EQ(0u, storyboard->Release());
}

// While a wave file is dragged over the timeline the big cursor (the frame's
// drag picture, stretched) covers the file's length on the track under the
// mouse; when the drag ends the track shows again as it was.
TEST_F(MouseHandlerTest, ADraggedFileShowsTheBigCursorOverItsLength) {
  CDIB skin;
  const DibServices savedDib = UseOneColourCursorSkin(skin);
  // The file's length comes through the media readers.
  InstallSampleEngineServices();
  InstallFormatServices();
  const std::string wave = WriteWave("two-seconds.wav", 2 * 48000);
  view_ = Open(movie_);
  ASSERT_NE(nullptr, view_);
  ShowSpan(movie_, 480000);
  ::RedrawWindow(view_->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  JxPumpMessages();
  const SampleInfoView& row = Track(movie_, 1)->si_View[0];
  const int32_t y = row.siv_Top + row.siv_Height / 2;
  const QRgb cursor = qRgb(0xE0, 0xC0, 0x20);
  auto colourAt = [&](int32_t x) { return JxReadWindowPixels(view_->m_hWnd, true).pixel(x, y); };
  const int32_t farX = ViewSampleToX(&row, 400000);
  const QRgb empty = colourAt(farX);

  IMouseHandler* handler = CreateFileDragMouseHandler(wave.c_str());
  ASSERT_NE(nullptr, handler);
  handler->OnButtonDown(nullptr, nullptr, nullptr, MK_LBUTTON, 0, 0);
  const int32_t mouseX = ViewSampleToX(&row, 120000);
  const POINT at = Screen(view_, mouseX, y);
  EXPECT_TRUE(handler->OnMouseMove(movie_, nullptr, nullptr, MK_LBUTTON, at.x, at.y, true));
  const int32_t start = movie_->pi_DropPosition;
  EXPECT_EQ(2 * 48000, GetLastDropLength());
  EXPECT_EQ(1, handler->GetTargetTrack());
  // The frame spans the two seconds from the drop position.
  EXPECT_EQ(cursor, colourAt(ViewSampleToX(&row, start + 48000)));
  EXPECT_NE(cursor, colourAt(ViewSampleToX(&row, start + 2 * 48000 + 24000)));
  EXPECT_EQ(empty, colourAt(farX));
  EXPECT_NE(cursor, JxReadWindowPixels(view_->m_hWnd, true).pixel(ViewSampleToX(&row, start + 48000),
                                                                  Track(movie_, 0)->si_View[0].siv_Top + 5))
      << "only the track under the mouse";
  handler->OnButtonUp(movie_, nullptr, nullptr, 0, at.x, at.y);
  EXPECT_NE(cursor, colourAt(ViewSampleToX(&row, start + 48000))) << "the track shows again";
  EXPECT_EQ(0u, handler->Release());
  SetDibServices(savedDib);
}

// The big cursor is the skin's frame picture alone, stretched over the file's
// length and the whole height of the track under the mouse: nothing is drawn
// into it, it covers no row of the track above or below, and over the lowest
// track it ends with that track.
TEST_F(MouseHandlerTest, TheBigCursorFillsTheTargetTracksHeightAndNoMore) {
  CDIB skin;
  const DibServices savedDib = UseOneColourCursorSkin(skin);
  InstallSampleEngineServices();
  InstallFormatServices();
  const std::string wave = WriteWave("three-seconds.wav", 3 * 48000);
  movie_ = Movie(4);
  active_ = movie_;
  view_ = Open(movie_);
  ASSERT_NE(nullptr, view_);
  ShowSpan(movie_, 480000);
  ::RedrawWindow(view_->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  JxPumpMessages();
  ASSERT_EQ(4, movie_->pi_VisibleEndChannels[0] - movie_->pi_VisibleStartChannels[0]);
  const QRgb cursor = qRgb(0xE0, 0xC0, 0x20);
  for (const int32_t index : {1, 3}) {
    SCOPED_TRACE(index);
    const SampleInfoView& row = Track(movie_, index)->si_View[0];
    IMouseHandler* handler = CreateFileDragMouseHandler(wave.c_str());
    ASSERT_NE(nullptr, handler);
    handler->OnButtonDown(nullptr, nullptr, nullptr, MK_LBUTTON, 0, 0);
    const POINT at = Screen(view_, ViewSampleToX(&row, 120000), row.siv_Top + row.siv_Height / 2);
    EXPECT_TRUE(handler->OnMouseMove(movie_, nullptr, nullptr, MK_LBUTTON, at.x, at.y, true));
    EXPECT_EQ(index, handler->GetTargetTrack());
    const int32_t left = ViewSampleToX(&row, movie_->pi_DropPosition);
    const int32_t right = ViewSampleToX(&row, movie_->pi_DropPosition + 3 * 48000);
    const QImage shown = JxReadWindowPixels(view_->m_hWnd, true);
    int32_t covered = 0;
    for (int32_t y = row.siv_Top; y < row.siv_Top + row.siv_Height; ++y)
      for (int32_t x = left; x < right; ++x) covered += shown.pixel(x, y) == cursor;
    EXPECT_EQ((right - left) * row.siv_Height, covered) << "one picture over the track's whole height";
    const int32_t middle = (left + right) / 2;
    EXPECT_NE(cursor, shown.pixel(middle, row.siv_Top - 1)) << "the track above";
    if (row.siv_Top + row.siv_Height < shown.height()) {
      EXPECT_NE(cursor, shown.pixel(middle, row.siv_Top + row.siv_Height)) << "below the track";
    }
    EXPECT_NE(cursor, shown.pixel(right + 2, row.siv_Top + row.siv_Height / 2)) << "past the file's length";
    handler->OnButtonUp(movie_, nullptr, nullptr, 0, at.x, at.y);
    EXPECT_EQ(0u, handler->Release());
  }
  SetDibServices(savedDib);
}

// A cell dragged in the storyboard shows the skin's drag frame under the
// mouse while the button is held; the frame goes with the release.
TEST_F(MouseHandlerTest, ADraggedCellShowsItsDragImageUnderTheMouse) {
  CDIB frame;
  const StoryboardDragServices saved = UseOneColourDragFrame(frame, 60, 40);
  const std::vector<PlayListEntry*> cells = ThreeCellsShown();
  ASSERT_NE(nullptr, view_);
  PlayListEntry *a = cells[0], *c = cells[2];
  const QRgb image = qRgb(0xF0, 0x90, 0x10);
  const POINT from = CellCentre(a);
  const POINT to = CellCentre(c);
  auto colourAtScreen = [&](POINT screen) {
    POINT client = screen;
    ::ScreenToClient(view_->m_hWnd, &client);
    return JxReadWindowPixels(view_->m_hWnd, true).pixel(client.x, client.y);
  };
  const POINT mid = PressAndMoveTowards(from, to, 3, 5);
  EXPECT_EQ(image, colourAtScreen(mid)) << "the drag frame under the mouse";
  EXPECT_NE(image, colourAtScreen(POINT{mid.x + 40, mid.y})) << "only the frame's width";
  JxInputMouseButton(mid, VK_LBUTTON, false);
  JxPumpMessages();
  EXPECT_NE(image, colourAtScreen(mid)) << "the frame goes with the release";
  StoryboardDragServiceSlot().Update([&](StoryboardDragServices& s) { s = saved; });
}

// A cell dropped elsewhere in the storyboard takes the position to its start
// (the first cell's place when it lands first, the third's when it goes to
// the end), and the position line above the cells stands there, once, with
// the start and end markers' range around the cells.
TEST_F(MouseHandlerTest, ACellDroppedElsewhereShowsThePositionLineAtItsStart) {
  FrameSkinPieces skin;
  ASSERT_TRUE(skin.loaded());
  CDIB frame;
  const StoryboardDragServices saved = UseOneColourDragFrame(frame, 48, 38);
  struct Case {
    const char* what;
    int dragged, onto;  // the cell dragged, the cell (3: past the last) it is let go over
    int32_t start;      // the position after the drop
  };
  for (const Case& k : {Case{"the second cell onto the first", 1, 0, 0}, Case{"the first cell to the end", 0, 3, 96000}}) {
    SCOPED_TRACE(k.what);
    const std::vector<PlayListEntry*> cells = ThreeCellsInANewMovie();
    ASSERT_NE(nullptr, view_);
    PlaceMarker(MARKER_START, 0);
    PlaceMarker(MARKER_END, 144000);
    movie_->pi_RangeInfo.ri_Left = 0;
    movie_->pi_RangeInfo.ri_Right = 144000;
    RedrawProjektViews(movie_, REDRAW_NO_MONITOR);
    JxPumpMessages();
    SampleInfo* first = Track(movie_, 0);
    const int32_t y = first->si_View[0].siv_Top + 4;  // above the cells
    auto lineColumns = [&] {
      const QImage image = JxReadWindowPixels(view_->m_hWnd, true);
      std::vector<int32_t> found;
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        if (RGB(qRed(p), qGreen(p), qBlue(p)) == GetArrangerCursorColor()) found.push_back(x);
      }
      return found;
    };
    ASSERT_EQ(1u, lineColumns().size()) << "the line before the drag";
    const POINT from = CellCentre(cells[k.dragged]);
    const POINT last = CellCentre(cells[2]);
    const POINT to = k.onto < 3 ? POINT{CellCentre(cells[k.onto]).x - (last.x - CellCentre(cells[1]).x) / 4, from.y}
                                : POINT{last.x + (last.x - CellCentre(cells[1]).x), from.y};
    PressAndMoveTowards(from, to, 5, 5);
    JxInputMouseButton(to, VK_LBUTTON, false);
    JxPumpMessages();
    ASSERT_EQ(k.start, GetStartMarkerPos(movie_));
    const int32_t x = SampleToViewFrameX(k.start, &first->si_View[0], movie_, false);
    EXPECT_EQ(std::vector<int32_t>{x}, lineColumns()) << "the line at the moved cell's start";
    Close(view_);
    view_ = nullptr;
  }
  StoryboardDragServiceSlot().Update([&](StoryboardDragServices& s) { s = saved; });
}

// The cell held by a drag shows dark in its place among the skinned cells:
// the track's ground stays around it (in the gaps beside the cell), where a
// darkened key colour would show instead.
TEST_F(MouseHandlerTest, TheCellHeldByADragShowsDarkWithTheTracksGroundAroundIt) {
  FrameSkinPieces skin;
  ASSERT_TRUE(skin.loaded());
  CDIB frame;
  const StoryboardDragServices saved = UseOneColourDragFrame(frame, 48, 38);
  const std::vector<PlayListEntry*> cells = ThreeCellsShown();
  ASSERT_NE(nullptr, view_);
  PlayListEntry *b = cells[1], *c = cells[2];
  JxPumpMessages();
  // The second cell's picture (its gap halves on both sides) in the view.
  SampleInfo* first = Track(movie_, 0);
  SampleInfoView place{};
  ASSERT_TRUE(GetViewAtLevel(&place, &first->si_View[0], b, first, movie_, SIV_LEVEL_OBJECT, SIV_ORIGIN_WINDOW, 0));
  const StoryboardLayout layout = GetStoryboardLayout();
  ASSERT_GT(layout.sl_Gap, 8) << "the cell stands between gap halves of its own";
  ASSERT_EQ(layout.sl_CellWidth + layout.sl_Gap, place.siv_Width);
  const int32_t cellLeft = place.siv_Left + layout.sl_Gap / 2, cellRight = cellLeft + layout.sl_CellWidth;
  // A row near the cell's top, above the transition icons in the gaps.
  const int32_t row = place.siv_Top + 8;
  const QImage before = JxReadWindowPixels(view_->m_hWnd, true);
  const POINT from = CellCentre(b);
  const POINT to = CellCentre(c);
  PressAndMoveTowards(from, to, 3, 6);
  JxPumpMessages();
  const QImage held = JxReadWindowPixels(view_->m_hWnd, true);
  struct Case {
    const char* what;
    int32_t x;
  };
  for (const Case& k : {Case{"the gap left of the cell", place.siv_Left + 2},
                        Case{"the gap right of the cell", cellRight + 2}}) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(before.pixel(k.x, row), held.pixel(k.x, row));
  }
  const QRgb frameBefore = before.pixel(cellLeft + 2, row), frameHeld = held.pixel(cellLeft + 2, row);
  EXPECT_NEAR(qRed(frameBefore) / 2, qRed(frameHeld), 1) << "the cell's frame dark";
  EXPECT_NEAR(qGreen(frameBefore) / 2, qGreen(frameHeld), 1);
  EXPECT_NEAR(qBlue(frameBefore) / 2, qBlue(frameHeld), 1);
  JxInputMouseButton(POINT{from.x + (to.x - from.x) / 2, from.y}, VK_LBUTTON, false);
  JxPumpMessages();
  StoryboardDragServiceSlot().Update([&](StoryboardDragServices& s) { s = saved; });
}

TEST(StoryboardDragImageTest, DarkeningHalvesEachColourRoundingUp) {
  JxUsePresenter(JxPresenterKind::Null);
  struct Case {
    BYTE in, out;
  };
  const Case cases[] = {{255, 128}, {200, 100}, {3, 2}, {1, 1}, {0, 0}};
  for (const Case& c : cases) {
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 4, 4);
    HDC memory = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    RECT all{0, 0, 4, 4};
    HBRUSH brush = ::CreateSolidBrush(RGB(c.in, c.in, c.in));
    ::FillRect(memory, &all, brush);
    ::DeleteObject(brush);
    ::SelectObject(memory, old);
    DarkenBitmap(bitmap);
    old = ::SelectObject(memory, bitmap);
    EXPECT_EQ(RGB(c.out, c.out, c.out), ::GetPixel(memory, 2, 2)) << int(c.in);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::DeleteObject(bitmap);
    ::ReleaseDC(nullptr, screen);
  }
}

// The marker: a red line between two triangles, broken where the gap is.
TEST(StoryboardDragImageTest, TheInsertMarkerAndItsGap) {
  JxUsePresenter(JxPresenterKind::Null);
  HDC screen = ::GetDC(nullptr);
  for (bool withGap : {false, true}) {
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 40, 70);
    HDC memory = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    RECT all{0, 0, 40, 70};
    ::FillRect(memory, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    const RECT marker{20, 5, 20, 65};
    const RECT gap{20, 30, 20, 40};
    DrawInsertMarker(memory, marker, withGap ? &gap : nullptr, false);
    const COLORREF red = RGB(255, 0, 0);
    EXPECT_EQ(red, ::GetPixel(memory, 20, 20)) << withGap;
    EXPECT_EQ(withGap ? RGB(255, 255, 255) : red, ::GetPixel(memory, 20, 35)) << withGap;
    EXPECT_EQ(red, ::GetPixel(memory, 20, 6)) << "top triangle";
    EXPECT_EQ(red, ::GetPixel(memory, 20, 62)) << "bottom triangle";
    EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(memory, 30, 35));
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::DeleteObject(bitmap);
  }
  ::ReleaseDC(nullptr, screen);
}

TEST(StoryboardDropTest, DropLengthAndTempoScaling) {
  struct Case {
    double fileTempo;
    int32_t expected;
  };
  // A movie at 100 BPM scales a 1000-sample file of another tempo by 100/tempo.
  const Case cases[] = {{500.0, 200}, {500.1, 1000}, {1.0, 1000}, {100.0, 1000}, {50.0, 2000}};
  ProjektInfo movie{};
  movie.pi_BPM = 100.0;
  for (const Case& c : cases) EXPECT_EQ(c.expected, ScaleLengthToProjektTempo(&movie, c.fileTempo, 1000)) << c.fileTempo;
}

}  // namespace
}  // namespace viewtest

namespace viewtest {
namespace {

// An effect or transition file dragged over the timeline: the pointer tells
// whether it can be dropped where it is, between two objects. A sound dragged
// before it leaves its length behind, which must not move the effect's place.
TEST_F(MouseHandlerTest, AnEffectFileOverTheTimelineShowsWhetherItCanBeDropped) {
  SampleInfo* sound = NewSource(SF_MEMORY | SF_WAVE, 480000);
  AddObject(Track(movie_, 0), 48000, 96000, picture_);
  AddObject(Track(movie_, 0), 96000, 144000, picture_);
  AddObject(Track(movie_, 1), 48000, 144000, sound);
  // The file's kind comes through the import modules.
  InstallSampleEngineServices();
  InstallFormatServices();
  view_ = Open(movie_);
  ASSERT_NE(nullptr, view_);
  ShowSpan(movie_, 480000);
  {
    const std::string wave = WriteWave("before-the-effect.wav", 2 * 48000);
    IMouseHandler* before = CreateFileDragMouseHandler(wave.c_str());
    ASSERT_NE(nullptr, before);
    before->OnButtonDown(nullptr, nullptr, nullptr, MK_LBUTTON, 0, 0);
    ASSERT_EQ(2 * 48000, GetLastDropLength());
    before->OnButtonUp(movie_, nullptr, nullptr, 0, 0, 0);
    before->Release();
  }
  struct Case {
    const char* file;  // the import modules know effect files by their extension
    int track;
    int32_t at;
    int cursor;
  };
  const Case cases[] = {{"fade.vfx", 0, 96000, 1037}, {"fade.vfx", 0, 300000, 1036}, {"cube.t3d", 0, 96000, 1037},
                        {"cube.t3d", 1, 96000, 1036}};
  for (const Case& c : cases) {
    const std::string file = (media_ / c.file).string();
    jxtest::WriteFileBytes(file, std::vector<uint8_t>(64, 0));
    IMouseHandler* handler = CreateFileDragMouseHandler(file.c_str());
    ASSERT_NE(nullptr, handler);
    handler->OnButtonDown(nullptr, nullptr, nullptr, MK_LBUTTON, 0, 0);
    const SampleInfoView& row = Track(movie_, c.track)->si_View[0];
    const POINT at = Screen(view_, ViewSampleToX(&row, c.at), row.siv_Top + row.siv_Height / 2);
    ::SetCursor(nullptr);
    EXPECT_TRUE(handler->OnMouseMove(movie_, nullptr, nullptr, MK_LBUTTON, at.x, at.y, true));
    EXPECT_EQ(::LoadCursor(nullptr, MAKEINTRESOURCE(c.cursor)), ::GetCursor()) << c.file << " " << c.at;
    EXPECT_NE(nullptr, ::GetCursor());
    handler->OnButtonUp(movie_, nullptr, nullptr, 0, at.x, at.y);
    handler->Release();
  }
}

}  // namespace
}  // namespace viewtest
