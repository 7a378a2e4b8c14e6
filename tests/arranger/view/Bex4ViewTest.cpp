// The arranger view opened on generated movies: its layout of track rows,
// the shared draw-mode windows it hosts, moves between views and gives up,
// and the draw-mode switching of its commands.
#include "ViewFixture.h"

#include "../draw/FrameSkinPieces.h"

#include "arranger/view/DrawModeTable.h"
#include "arranger/view/DrawModeWindows.h"
#include "arranger/draw/ArrangerColours.h"
#include "arranger/draw/Markers.h"
#include "arranger/draw/Ruler.h"
#include "arranger/draw/ViewRedraw.h"
#include "arranger/view/DrawModes.h"
#include "core/settings/ProgramSettings.h"
#include "core/settings/SettingsStore.h"
#include "model/records/Markers.h"
#include "platform/mfc/MdiChildWnd.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/UiTest.h"
#include "records/Ranges.h"

#include <functional>
#include <map>
#include <vector>

namespace viewtest {
namespace {

RECT ClientOf(CWnd* wnd) {
  RECT rect{};
  ::GetClientRect(wnd->m_hWnd, &rect);
  return rect;
}

TEST_F(ViewTest, OpenedMovieShowsTheArrangerWindowOverTheViewAndStacksItsRows) {
  ProjektInfo* movie = Movie(4);
  CBex4View* view = Open(movie);
  ASSERT_NE(nullptr, view);
  EXPECT_EQ(view, movie->pi_BexView);

  CWnd* arranger = DrawModeWindowOf(view, 0);
  ASSERT_NE(nullptr, arranger);
  EXPECT_NE(nullptr, dynamic_cast<CArrangerDrawModeWindow*>(arranger));
  EXPECT_TRUE(requests_.empty()) << requests_.front();  // both skins loaded
  EXPECT_EQ(view->m_hWnd, ::GetParent(arranger->m_hWnd));
  EXPECT_TRUE(arranger->IsWindowVisible());
  EXPECT_TRUE(arranger->GetStyle() & WS_CHILD);
  EXPECT_FALSE(arranger->GetStyle() & WS_POPUP);
  // It covers the view's client area.
  RECT windowRect{};
  ::GetWindowRect(arranger->m_hWnd, &windowRect);
  RECT viewRect{};
  ::GetWindowRect(view->m_hWnd, &viewRect);
  const RECT client = ClientOf(view);
  EXPECT_EQ(client.right - client.left, windowRect.right - windowRect.left);
  EXPECT_EQ(client.bottom - client.top, windowRect.bottom - windowRect.top);
  // The storyboard window exists too, hidden.
  CWnd* storyboard = DrawModeWindowOf(view, 1);
  ASSERT_NE(nullptr, storyboard);
  EXPECT_FALSE(storyboard->IsWindowVisible());

  // Four rows stacked from the top of area 0 down to its bottom.
  const RECT& area = view->GetViewRect(0);
  int32_t top = area.top;
  int32_t index = 0;
  for (SampleInfo* track : TracksOf(movie)) {
    const SampleInfoView& row = track->si_View[0];
    EXPECT_EQ(top, row.siv_Top) << "track " << index;
    EXPECT_EQ(area.left, row.siv_Left);
    EXPECT_EQ(area.right - area.left, row.siv_Width);
    EXPECT_GT(row.siv_Height, 0);
    top += row.siv_Height;
    ++index;
  }
  EXPECT_EQ(area.bottom, top);
}

// Without frame pictures that give the tracks a top strip (as when the frame
// has no skin), the timeline and the storyboard still keep their mode buttons'
// room above the tracks, and above the timeline's ruler band: the buttons
// show, clear of the first row.
TEST_F(ViewTest, TheModeButtonsKeepTheirRoomAboveTheTracksInEachMode) {
  ProjektInfo* movie = Movie(2);
  CBex4View* view = Open(movie);
  ASSERT_NE(nullptr, view);
  struct Case {
    const char* name;
    UINT command;  // puts the movie in the mode
    int32_t ruler;  // the band between the buttons and the tracks
  };
  const Case cases[] = {{"timeline", 33063, kRulerHeight + 4}, {"storyboard", 33064, 0}};
  for (const Case& c : cases) {
    view->SendMessage(WM_COMMAND, c.command);
    JxPumpMessages();
    CWnd* window = DrawModeWindowOf(view, movie->pi_DrawMode);
    ASSERT_NE(nullptr, window) << c.name;
    int32_t lowest = 0, shown = 0;
    for (int id : {ID_DRAWMODE_ARRANGER, ID_DRAWMODE_STORYBOARD, ID_DRAWMODE_MLSTORYBOARD}) {
      HWND button = ::GetDlgItem(window->m_hWnd, id);
      ASSERT_NE(nullptr, button) << c.name << " " << id;
      RECT r{};
      ::GetWindowRect(button, &r);
      ::MapWindowPoints(nullptr, window->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
      lowest = std::max<int32_t>(lowest, r.bottom);
      shown += ::IsWindowVisible(button) ? 1 : 0;
    }
    EXPECT_GT(lowest, 0) << c.name;
    EXPECT_EQ(3, shown) << c.name;
    EXPECT_GE(view->GetViewRect(0).top, lowest + c.ruler) << c.name;
    EXPECT_GE(Track(movie, 0)->si_View[0].siv_Top, lowest + c.ruler) << c.name;
  }
}

// Rows of a movie in each edit mode: the storyboard edit modes give the
// first track more room and hide the fourth; an 8-track movie keeps five.
TEST_F(ViewTest, RowHeightsFollowTheEditMode) {
  struct Case {
    int32_t tracks;
    int32_t editMode;
    std::vector<double> heights;  // in standard row heights; -1 for the rest
  };
  const Case cases[] = {
      {4, 1, {1, 1, 1, -1}},
      {4, 2, {2, 1, 1, 0}},  // the last visible track is hidden here and gets nothing
      {8, 2, {3, 1.5, 1.5, 0, -1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    ProjektInfo* movie = Movie(c.tracks);
    movie->pi_EditMode = c.editMode;
    CBex4View* view = Open(movie);
    ASSERT_NE(nullptr, view);
    const int32_t H = view->GetViewRect(0).bottom - view->GetViewRect(0).top;
    const int32_t h = view->GetTrackHeight();
    const int32_t shown = movie->pi_VisibleEndChannels[0] - movie->pi_VisibleStartChannels[0];
    EXPECT_EQ(std::max(1, H / shown), h);
    int32_t sum = 0;
    int32_t i = 0;
    for (SampleInfo* track : TracksOf(movie)) {
      const int32_t expected =
          c.heights[i] < 0 ? H - sum : static_cast<int32_t>(c.heights[i] * h);
      EXPECT_EQ(expected, track->si_View[0].siv_Height) << c.tracks << " tracks, edit mode " << c.editMode
                                                         << ", track " << i;
      sum += track->si_View[0].siv_Height;
      ++i;
    }
    Close(view);
  }
}

TEST_F(ViewTest, FittedTrackCountIsEven) {
  ProjektInfo* movie = Movie(5);
  CBex4View* view = Open(movie);
  ASSERT_NE(nullptr, view);
  EXPECT_EQ(0, movie->pi_VisibleStartChannels[0]);
  EXPECT_EQ(4, movie->pi_VisibleEndChannels[0]);
}

TEST_F(ViewTest, TabCyclesTimelineAndStoryboardAndShowsTheirWindows) {
  ProjektInfo* movie = Movie(2);
  CBex4View* view = Open(movie);
  ASSERT_NE(nullptr, view);
  CWnd* arranger = DrawModeWindowOf(view, 0);
  CWnd* storyboard = DrawModeWindowOf(view, 1);
  ASSERT_TRUE(arranger && storyboard);

  view->SendMessage(WM_COMMAND, ID_VIEW_STORYBOARD_MODE);
  EXPECT_EQ(1, movie->pi_DrawMode);
  EXPECT_TRUE(storyboard->IsWindowVisible());
  EXPECT_FALSE(arranger->IsWindowVisible());
  EXPECT_TRUE(ProgramSettings.Flags2 & kInterfaceModeStoryboardFlag);
  EXPECT_EQ(1, GetLastDrawMode());

  // Mode 2 is skipped: the next is the multi-line storyboard, then back to 0.
  view->SendMessage(WM_COMMAND, ID_VIEW_STORYBOARD_MODE);
  EXPECT_EQ(3, movie->pi_DrawMode);
  view->SendMessage(WM_COMMAND, ID_VIEW_STORYBOARD_MODE);
  EXPECT_EQ(0, movie->pi_DrawMode);
  EXPECT_TRUE(arranger->IsWindowVisible());
  EXPECT_FALSE(storyboard->IsWindowVisible());
  EXPECT_FALSE(ProgramSettings.Flags2 & kInterfaceModeStoryboardFlag);
}

// The view's commands 33063 and 33064 put the movie straight into the
// timeline or the storyboard and show its window; the state 33065 shows: off
// in the timeline edit mode, else a menu item checked on a storyboard and a
// tool button pressed (2) on a timeline.
TEST_F(ViewTest, DrawModeCommandsAndTheStateTheirSwitchShows) {
  struct Recorder : CCmdUI {
    int enabled = -1, checked = -1;
    void Enable(BOOL on) override { enabled = on ? 1 : 0; }
    void SetCheck(int state) override { checked = state; }
  };
  ProjektInfo* movie = Movie(2);
  movie->pi_EditMode = 2;
  CBex4View* view = Open(movie);
  ASSERT_NE(nullptr, view);
  CWnd* arranger = DrawModeWindowOf(view, 0);
  CWnd* storyboard = DrawModeWindowOf(view, 1);
  ASSERT_TRUE(arranger && storyboard);
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  struct Case {
    int32_t editMode;
    UINT command;
    int32_t mode;
    int menuCheck, buttonCheck, enabled;
  };
  const Case cases[] = {
      {2, ID_VIEW_DRAWMODE_TIMELINE, 0, 0, 2, 1},
      {2, ID_VIEW_DRAWMODE_STORYBOARD, 1, 1, 0, 1},
      {2, ID_VIEW_DRAWMODE_TIMELINE, 0, 0, 2, 1},
      {0, ID_VIEW_DRAWMODE_TIMELINE, 0, -1, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "edit mode " << c.editMode << ", command " << c.command);
    movie->pi_EditMode = c.editMode;
    view->SendMessage(WM_COMMAND, c.command);
    EXPECT_EQ(c.mode, movie->pi_DrawMode);
    EXPECT_EQ(c.mode == 0, arranger->IsWindowVisible() != FALSE);
    EXPECT_EQ(c.mode == 1, storyboard->IsWindowVisible() != FALSE);
    EXPECT_EQ(c.mode == 1, (ProgramSettings.Flags2 & kInterfaceModeStoryboardFlag) != 0);
    Recorder item;
    item.m_nID = ID_VIEW_STORYBOARD_MODE;
    item.m_pMenu = &menu;
    EXPECT_TRUE(view->OnCmdMsg(ID_VIEW_STORYBOARD_MODE, CN_UPDATE_COMMAND_UI, &item, nullptr));
    EXPECT_EQ(c.enabled, item.enabled);
    EXPECT_EQ(c.menuCheck, item.checked);
    Recorder button;
    button.m_nID = ID_VIEW_STORYBOARD_MODE;
    button.m_pOther = arranger;
    EXPECT_TRUE(view->OnCmdMsg(ID_VIEW_STORYBOARD_MODE, CN_UPDATE_COMMAND_UI, &button, nullptr));
    EXPECT_EQ(c.buttonCheck, button.checked);
  }
}

TEST_F(ViewTest, TimelineEditModeKeepsTheMovieATimeline) {
  struct Case {
    int32_t from;
    int32_t asked;
    int32_t ends;
  };
  const Case cases[] = {{0, 1, 2}, {2, 1, 2}, {1, 0, 1}};
  for (const Case& c : cases) {
    ProjektInfo* movie = Movie(2);
    movie->pi_DrawMode = c.from;
    movie->pi_EditMode = 0;
    SwitchDrawMode(movie, c.asked, false);
    EXPECT_EQ(c.ends, movie->pi_DrawMode) << c.from << " -> " << c.asked;
  }
}

TEST_F(ViewTest, SwitchBetweenTheTwoTimelinesReachesEveryOpenMovie) {
  ProjektInfo* first = Movie(2);
  ProjektInfo* second = Movie(2);
  ProjektInfo* closed = Movie(2);
  ASSERT_NE(nullptr, Open(first));
  ASSERT_NE(nullptr, Open(second));
  SwitchDrawMode(first, 2, true);
  EXPECT_EQ(2, first->pi_DrawMode);
  EXPECT_EQ(2, second->pi_DrawMode);
  EXPECT_EQ(0, closed->pi_DrawMode);
  // A storyboard is the movie's own business.
  SwitchDrawMode(first, 1, true);
  EXPECT_EQ(1, first->pi_DrawMode);
  EXPECT_EQ(2, second->pi_DrawMode);
}

TEST_F(ViewTest, EnteringTheSingleLineStoryboardKeepsOneSelectionAndItsPartner) {
  ProjektInfo* movie = Movie(2);
  SampleInfo* video = NewSource(SF_PICTURE);
  SampleInfo* sound = NewSource(SF_MEMORY | SF_WAVE);
  SampleInfo* first = Track(movie, 0);
  SampleInfo* second = Track(movie, 1);
  PlayListEntry* a = AddObject(first, 0, 100, video);
  PlayListEntry* b = AddObject(first, 100, 200, video);
  PlayListEntry* c = AddObject(first, 200, 300, video);
  PlayListEntry* below = AddObject(second, 20, 120, sound);
  PlayListEntry* other = AddObject(second, 200, 300, sound);
  for (PlayListEntry* object : {a, b, c, below, other}) object->ple_Flags |= PLE_SELECTED;
  SwitchDrawMode(movie, 1, false);
  EXPECT_TRUE(a->ple_Flags & PLE_SELECTED);
  EXPECT_TRUE(below->ple_Flags & PLE_SELECTED);
  EXPECT_FALSE(b->ple_Flags & PLE_SELECTED);
  EXPECT_FALSE(c->ple_Flags & PLE_SELECTED);
  EXPECT_FALSE(other->ple_Flags & PLE_SELECTED);
}

TEST_F(ViewTest, SecondViewTakesTheWindowsAndLeavesThemAliveWhenItGoes) {
  ProjektInfo* firstMovie = Movie(2);
  ProjektInfo* secondMovie = Movie(2);
  CBex4View* first = Open(firstMovie);
  ASSERT_NE(nullptr, first);
  CWnd* arranger = DrawModeWindowOf(first, 0);
  ASSERT_NE(nullptr, arranger);
  const HWND arrangerHwnd = arranger->m_hWnd;

  CBex4View* second = Open(secondMovie);
  ASSERT_NE(nullptr, second);
  // The new view became active and the one set of windows moved into it.
  EXPECT_EQ(second->m_hWnd, ::GetParent(arrangerHwnd));
  EXPECT_EQ(nullptr, DrawModeWindowOf(first, 0));
  EXPECT_EQ(arranger, DrawModeWindowOf(second, 0));

  Close(second);
  ASSERT_TRUE(::IsWindow(arrangerHwnd));
  // Activating the remaining view brings them back.
  auto* child = dynamic_cast<CMDIChildWnd*>(first->GetParentFrame());
  ASSERT_NE(nullptr, child);
  child->MDIActivate();
  JxPumpMessages();
  EXPECT_EQ(first->m_hWnd, ::GetParent(arrangerHwnd));
  EXPECT_TRUE(::IsWindowVisible(arrangerHwnd));

  Close(first);
  EXPECT_FALSE(::IsWindow(arrangerHwnd));
}

// Two movie windows overlapping, the active one in front: whatever the
// covered movie draws outside a painting (all its views, its markers, its
// play cursor running across it), in each draw mode, shows only where its
// window is in sight and never over the window in front.
TEST_F(ViewTest, ACoveredMovieDrawsNothingOverTheWindowInFront) {
  // The frame's pictures and the storyboard's cells, as the main frame lends them.
  FrameSkinPieces skin;
  ASSERT_TRUE(skin.loaded());
  ProjektInfo* frontMovie = Movie(2);
  ProjektInfo* coveredMovie = Movie(2);
  CBex4View* front = Open(frontMovie);
  CBex4View* covered = Open(coveredMovie);
  ASSERT_TRUE(front && covered);
  // The covered movie holds three pictures, so its storyboard has cells for
  // the cursor to run over.
  SampleInfo* still = NewSource(SF_PICTURE, 480000);
  for (int32_t n = 0; n < 3; ++n) AddObject(Track(coveredMovie, 0), n * 160000, (n + 1) * 160000, still);
  for (ProjektInfo* movie : {frontMovie, coveredMovie}) ShowSpan(movie, 480000);
  CFrameWnd* frontFrame = front->GetParentFrame();
  CFrameWnd* coveredFrame = covered->GetParentFrame();
  frontFrame->MoveWindow(10, 10, 480, 330);
  coveredFrame->MoveWindow(300, 200, 560, 360);
  auto* child = dynamic_cast<CMDIChildWnd*>(frontFrame);
  ASSERT_NE(nullptr, child);
  child->MDIActivate();
  JxPumpMessages();
  HWND main = shell_->main->m_hWnd;
  RECT mainRect{}, frontRect{}, coveredRect{};
  ::GetWindowRect(main, &mainRect);
  ::GetWindowRect(frontFrame->m_hWnd, &frontRect);
  ::GetWindowRect(coveredFrame->m_hWnd, &coveredRect);
  for (RECT* r : {&frontRect, &coveredRect}) ::OffsetRect(r, -mainRect.left, -mainRect.top);
  RECT overlap{};
  ASSERT_TRUE(::IntersectRect(&overlap, &frontRect, &coveredRect)) << "the windows overlap";
  struct Case {
    const char* what;
    UINT command;  // puts the covered movie in the mode
  };
  for (const Case& c : {Case{"timeline", 33063}, Case{"storyboard", 33064}}) {
    SCOPED_TRACE(c.what);
    coveredMovie->pi_RangeInfo.ri_Left = coveredMovie->pi_RangeInfo.ri_Right = 0;
    covered->SendMessage(WM_COMMAND, c.command);
    child->MDIActivate();
    JxPumpMessages();
    ASSERT_EQ(frontFrame, shell_->main->MDIGetActive()) << "the front window is the active one";
    const QImage before = JxReadWindowPixels(main, false);
    // The covered movie's drawing as its edits and playback run it.
    RedrawProjektViews(coveredMovie, REDRAW_NO_MONITOR);
    DrawMarkerInAllViews(coveredMovie, nullptr, -1, 1, 0);
    int32_t old = coveredMovie->pi_RangeInfo.ri_Left;
    // The cursor runs over the view and stops in its middle.
    for (int32_t position = 0; position <= 240000; position += 12000) {
      coveredMovie->pi_RangeInfo.ri_Left = coveredMovie->pi_RangeInfo.ri_Right = position;
      DrawCursorInAllViews(coveredMovie, position, old);
      DrawMarkerInAllViews(coveredMovie, nullptr, -1, 1, 0);
      old = position;
    }
    const QImage after = JxReadWindowPixels(main, false);
    ASSERT_EQ(before.size(), after.size());
    int over = 0, shown = 0;
    for (int y = 0; y < after.height(); ++y)
      for (int x = 0; x < after.width(); ++x) {
        if (before.pixel(x, y) == after.pixel(x, y)) continue;
        const POINT p{x, y};
        if (::PtInRect(&frontRect, p))
          ++over;
        else if (::PtInRect(&coveredRect, p))
          ++shown;
      }
    EXPECT_GT(shown, 0) << "the covered movie drew where it is in sight";
    EXPECT_EQ(0, over) << "nothing over the window in front";
  }
}

// The draw-mode windows go with the active movie's view. A movie window
// behind it, painted again (after a dialog lay over it), shows its own
// tracks and its ground in each draw mode, not what lay over it.
TEST_F(ViewTest, AMovieWindowBehindTheActiveOneShowsItsTracksWhenPaintedAgain) {
  FrameSkinPieces skin;
  ASSERT_TRUE(skin.loaded());
  ProjektInfo* frontMovie = Movie(2);
  ProjektInfo* behindMovie = Movie(2);
  SampleInfo* still = NewSource(SF_PICTURE, 480000);
  for (int32_t n = 0; n < 3; ++n) AddObject(Track(behindMovie, 0), n * 160000, (n + 1) * 160000, still);
  CBex4View* front = Open(frontMovie);
  CBex4View* behind = Open(behindMovie);
  ASSERT_TRUE(front && behind);
  for (ProjektInfo* movie : {frontMovie, behindMovie}) ShowSpan(movie, 480000);
  front->GetParentFrame()->MoveWindow(10, 10, 480, 330);
  behind->GetParentFrame()->MoveWindow(300, 200, 560, 360);
  auto* child = dynamic_cast<CMDIChildWnd*>(front->GetParentFrame());
  auto* behindChild = dynamic_cast<CMDIChildWnd*>(behind->GetParentFrame());
  ASSERT_TRUE(child && behindChild);
  const COLORREF over = RGB(255, 0, 255);  // what lay over the window
  struct Case {
    const char* what;
    UINT command;
  };
  for (const Case& c : {Case{"timeline", 33063}, Case{"storyboard", 33064}}) {
    SCOPED_TRACE(c.what);
    // The mode chosen while the movie's window is the active one.
    behindChild->MDIActivate();
    JxPumpMessages();
    behind->SendMessage(WM_COMMAND, c.command);
    JxPumpMessages();
    child->MDIActivate();
    JxPumpMessages();
    ASSERT_EQ(nullptr, DrawModeWindowOf(behind, behindMovie->pi_DrawMode)) << "the windows are the front view's";
    RECT client{};
    ::GetClientRect(behind->m_hWnd, &client);
    HDC dc = ::GetDC(behind->m_hWnd);
    HBRUSH brush = ::CreateSolidBrush(over);
    ::FillRect(dc, &client, brush);
    ::DeleteObject(brush);
    ::ReleaseDC(behind->m_hWnd, dc);
    ::InvalidateRect(behind->m_hWnd, nullptr, TRUE);
    ::UpdateWindow(behind->m_hWnd);
    JxPumpMessages();
    // The part of the view in sight, beside and below the window in front.
    RECT frontRect{};
    ::GetWindowRect(front->GetParentFrame()->m_hWnd, &frontRect);
    ::MapWindowPoints(nullptr, behind->m_hWnd, reinterpret_cast<POINT*>(&frontRect), 2);
    const QImage image = JxReadWindowPixels(behind->m_hWnd, true);
    int left = 0, inSight = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        if (::PtInRect(&frontRect, POINT{x, y})) continue;
        ++inSight;
        const QRgb p = image.pixel(x, y);
        left += RGB(qRed(p), qGreen(p), qBlue(p)) == over;
      }
    ASSERT_GT(inSight, 1000);
    EXPECT_EQ(0, left) << "nothing left of what lay over the view";
    // What the movie's own drawing puts there.
    RedrawProjektViews(behindMovie, REDRAW_NO_MONITOR);
    const QImage drawn = JxReadWindowPixels(behind->m_hWnd, true);
    ASSERT_EQ(image.size(), drawn.size());
    int differ = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (!::PtInRect(&frontRect, POINT{x, y})) differ += image.pixel(x, y) != drawn.pixel(x, y);
    EXPECT_EQ(0, differ) << "the tracks as the movie's drawing shows them";
  }
}

// The position line crosses the tracks at the cursor however the view is
// painted again: its whole client invalidated, or a window that lay over it
// closed; with the cursor alone and at a chosen range's start, on the
// timeline and above the storyboard's cells. It stands there once, in the
// column it stood in before the paint, and nowhere else.
TEST_F(ViewTest, EveryPaintOfTheViewShowsThePositionLineAtTheCursorOnce) {
  FrameSkinPieces skin;
  ASSERT_TRUE(skin.loaded());
  ProjektInfo* movie = Movie(2);
  SampleInfo* still = NewSource(SF_PICTURE, 480000);
  for (int32_t n = 0; n < 3; ++n) AddObject(Track(movie, 0), n * 160000, (n + 1) * 160000, still);
  CBex4View* view = Open(movie);
  ASSERT_NE(nullptr, view);
  view->GetParentFrame()->MoveWindow(10, 10, 640, 360);
  JxPumpMessages();
  const COLORREF line = GetArrangerCursorColor();
  // The columns of a row (y) of the view that show the line's colour.
  auto columns = [&](int y) {
    const QImage image = JxReadWindowPixels(view->m_hWnd, true);
    std::vector<int> found;
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (RGB(qRed(p), qGreen(p), qBlue(p)) == line) found.push_back(x);
    }
    return found;
  };
  struct Paint {
    const char* what;
    std::function<void()> run;
  };
  const Paint paints[] = {
      {"the whole view invalidated",
       [&] {
         ::RedrawWindow(view->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
         JxPumpMessages();
       }},
      {"a window over it closed",
       [&] {
         RECT rect{};
         ::GetWindowRect(view->m_hWnd, &rect);
         HWND over = ::CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, rect.left, rect.top,
                                      rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
         ASSERT_NE(nullptr, over);
         JxPumpMessages();
         ::DestroyWindow(over);
         JxPumpMessages();
       }},
  };
  struct Mode {
    const char* what;
    int32_t drawMode;
  };
  const Mode modes[] = {{"timeline", 0}, {"storyboard", 1}};
  for (const Mode& mode : modes) {
    for (const int32_t right : {120000, 480000}) {  // the cursor alone, a range from it to the end
      const std::string what = std::string(mode.what) + (right == 120000 ? ", the cursor" : ", a range");
      movie->pi_RangeInfo.ri_Left = 120000;
      movie->pi_RangeInfo.ri_Right = right;
      // The mode chosen from the other one, as its button does: the view
      // shows it at once.
      SwitchDrawMode(movie, (&mode == &modes[0] ? modes[1] : modes[0]).drawMode, true);
      JxPumpMessages();
      ShowSpan(movie, 480000);
      SwitchDrawMode(movie, mode.drawMode, true);
      JxPumpMessages();
      const SampleInfoView& row = Track(movie, 0)->si_View[0];
      const int y = row.siv_Top + 4;  // above a storyboard's cells as well
      const std::vector<int> switched = columns(y);
      RedrawProjektViews(movie, REDRAW_NO_MONITOR);
      JxPumpMessages();
      const std::vector<int> drawn = columns(y);
      ASSERT_EQ(1u, drawn.size()) << what << ": the line as drawn";
      EXPECT_EQ(drawn, switched) << what << ": the line as the mode was chosen";
      for (const Paint& paint : paints) {
        SCOPED_TRACE(what + ", " + paint.what);
        paint.run();
        EXPECT_EQ(drawn, columns(y)) << "the line once, where it stood";
        paint.run();
        EXPECT_EQ(drawn, columns(y)) << "and again after a second paint";
      }
    }
  }
}

// The mode buttons tell which mode the movie shows: after the idle update
// the current mode's button shows its pressed face while the others keep
// their standard one.
TEST_F(ViewTest, TheCurrentModesButtonShowsItsPressedFace) {
  ProjektInfo* movie = Movie(2);
  movie->pi_EditMode = 2;
  CBex4View* view = Open(movie);
  ASSERT_NE(nullptr, view);
  const UINT buttons[] = {ID_DRAWMODE_ARRANGER, ID_DRAWMODE_STORYBOARD, ID_DRAWMODE_MLSTORYBOARD};
  struct Case {
    const char* name;
    UINT command;  // puts the movie in the mode
  };
  const Case cases[] = {{"timeline", 33063}, {"storyboard", 33064}};
  std::map<UINT, QImage> faces[2];  // each button's face in each mode
  for (int i = 0; i < 2; ++i) {
    const Case& c = cases[i];
    view->SendMessage(WM_COMMAND, c.command);
    JxPumpMessages();
    CWnd* window = DrawModeWindowOf(view, movie->pi_DrawMode);
    ASSERT_NE(nullptr, window) << c.name;
    view->GetParentFrame()->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);  // as idle time does
    JxPumpMessages();
    for (UINT id : buttons) {
      HWND button = ::GetDlgItem(window->m_hWnd, static_cast<int>(id));
      ASSERT_NE(nullptr, button) << c.name << " " << id;
      faces[i][id] = JxReadWindowPixels(button, true);
    }
  }
  for (UINT id : {ID_DRAWMODE_ARRANGER, ID_DRAWMODE_STORYBOARD})
    EXPECT_NE(faces[0][id], faces[1][id]) << id << ": pressed in its own mode only";
  EXPECT_EQ(faces[0][ID_DRAWMODE_MLSTORYBOARD], faces[1][ID_DRAWMODE_MLSTORYBOARD]) << "Overview stays as it is";
  // The pressed face is one look, and so is the standard face.
  const QImage& timelinePressed = faces[0][ID_DRAWMODE_ARRANGER];
  const QImage& storyboardPressed = faces[1][ID_DRAWMODE_STORYBOARD];
  ASSERT_EQ(timelinePressed.size(), storyboardPressed.size());
  const int y = timelinePressed.height() / 2;
  EXPECT_EQ(timelinePressed.pixel(3, y), storyboardPressed.pixel(3, y)) << "the pressed ground";
  EXPECT_EQ(faces[1][ID_DRAWMODE_ARRANGER].pixel(3, y), faces[0][ID_DRAWMODE_STORYBOARD].pixel(3, y))
      << "the standard ground";
  EXPECT_NE(timelinePressed.pixel(3, y), faces[1][ID_DRAWMODE_ARRANGER].pixel(3, y));
}

// On the timeline the ruler's labels and ticks stand on the ground the
// timeline window paints around the tracks, as the marker row above them
// does.
TEST_F(ViewTest, TheTimelinesRulerStandsOnTheWindowsGround) {
  FrameSkinPieces skin;
  ASSERT_TRUE(skin.loaded());
  ProjektInfo* movie = Movie(2);
  movie->pi_GridSwitch = 1;
  SampleInfo* still = NewSource(SF_PICTURE, 480000);
  for (int32_t n = 0; n < 3; ++n) AddObject(Track(movie, 0), n * 160000, (n + 1) * 160000, still);
  CBex4View* view = Open(movie);
  ASSERT_NE(nullptr, view);
  view->GetParentFrame()->MoveWindow(10, 10, 640, 360);
  view->SendMessage(WM_COMMAND, 33063);
  JxPumpMessages();
  ASSERT_EQ(0, movie->pi_DrawMode);
  ShowSpan(movie, 480000);
  RedrawProjektViews(movie, REDRAW_NO_MONITOR);
  const QImage image = JxReadWindowPixels(view->m_hWnd, true);
  const SampleInfoView& row = Track(movie, 0)->si_View[0];
  ASSERT_GE(row.siv_Top, 26) << "room for the marker row and the ruler";
  auto at = [](const QImage& picture, int x, int y) {
    const QRgb p = picture.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
  };
  // The marker row's ground right of every marker.
  const COLORREF ground = at(image, row.siv_Left + row.siv_Width - 20, row.siv_Top - 24);
  int onGround = 0, ink = 0;
  for (int y = row.siv_Top - 18; y < row.siv_Top - 2; ++y)
    for (int x = row.siv_Left + 10; x < row.siv_Left + row.siv_Width - 10; ++x)
      (at(image, x, y) == ground ? onGround : ink) += 1;
  EXPECT_GT(ink, 40) << "the ruler's labels and ticks";
  EXPECT_GT(onGround, ink * 4) << "on the window's ground";
}

TEST(DrawModeWindowFactoryTest, AnswersItsErrorsAndOnlyItsOwnInterface) {
  EXPECT_EQ(E_POINTER, CreateDrawModeWindow(CLSID_ArrangerDrawModeWindow, nullptr));
  IDrawModeWindow* untouched = reinterpret_cast<IDrawModeWindow*>(0x1234);
  EXPECT_EQ(E_OUTOFMEMORY, CreateDrawModeWindow(IID_IDrawModeWindow, &untouched));
  EXPECT_EQ(reinterpret_cast<IDrawModeWindow*>(0x1234), untouched);

  IDrawModeWindow* window = nullptr;
  ASSERT_EQ(S_OK, CreateDrawModeWindow(CLSID_ArrangerDrawModeWindow, &window));
  EXPECT_EQ(-1, window->GetNameTableId());
  EXPECT_EQ(nullptr, window->GetWindow());
  EXPECT_EQ(E_FAIL, window->Create(nullptr, nullptr, 0));
  for (const IID* iid : {&IID_IUnknown, &IID_IDrawModeWindowHandler, &IID_IDrawModeWindowStatic}) {
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(E_NOINTERFACE, window->QueryInterface(*iid, &out));
    EXPECT_EQ(nullptr, out);
  }
  IDrawModeWindow* again = nullptr;
  EXPECT_EQ(S_OK, window->QueryInterface(IID_IDrawModeWindow, reinterpret_cast<void**>(&again)));
  EXPECT_EQ(window, again);
  EXPECT_EQ(1u, again->Release());
  EXPECT_EQ(0u, window->Release());
}

TEST(DrawModeTableTest, LookupsOfTheShippedTable) {
  InitArrangerDrawingValues(&ProgramSettings);
  EXPECT_EQ(0x2055u, GetDrawModeEntry(0));
  EXPECT_EQ((4ull << 32) | 0x113u, GetDrawModeEntry(1));
  EXPECT_EQ(0, FindDrawModeWithFlag(DM_TIMELINE_VOVOR));
  EXPECT_EQ(2, FindDrawModeWithFlag(DM_TIMELINE_EXTENDED));
  EXPECT_EQ(1, FindDrawModeWithHighFlag(DMH_SINGLE_LINE));
  EXPECT_EQ(3, FindDrawModeWithHighFlag(DMH_MULTI_LINE));
  EXPECT_EQ(-1, FindDrawModeWithFlag(0x80000000u));
  EXPECT_EQ(0u, GetDrawModeEntry(4));
  EXPECT_EQ(0, DrawModeWindowKey(2));
  EXPECT_EQ(3, DrawModeWindowKey(3));
}

}  // namespace
}  // namespace viewtest
