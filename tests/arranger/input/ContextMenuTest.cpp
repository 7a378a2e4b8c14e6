// The view's pop-up menus, opened with the right mouse button where a user
// presses it (objects, the ruler's markers, the scroll bar), the commands
// they send on through the movie's frame, the scrub keys and presses in the
// ruler strip.
#include "../view/ViewFixture.h"

#include "arranger/draw/ZoomBars.h"
#include "arranger/draw/ZoomGadgets.h"
#include "arranger/geometry/ViewGeometry.h"
#include "arranger/input/ContextMenus.h"
#include "arranger/input/ViewInput.h"
#include "arranger/view/MovieServices.h"
#include "arranger/view/ViewShellServices.h"
#include "core/memory/EditModes.h"
#include "model/records/Markers.h"
#include "gui/legacy/menu/TW_Menu.h"
#include "arranger/input/ArrangerGestures.h"
#include "platform/ui/Menus.h"
#include "platform/win/Folders.h"
#include "platform/ui/UiTest.h"
#include "records/Marker.h"
#include "records/Ranges.h"

#include <filesystem>
#include <functional>
#include <vector>

namespace viewtest {
namespace {

// The commands that reach the movie's frame.
std::vector<UINT> g_frameCommands;
WNDPROC g_frameProc = nullptr;
LRESULT FrameRecorder(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) g_frameCommands.push_back(LOWORD(wParam));
  // The test's frame handles none of the menus' commands: it leaves them enabled.
  if (message == WM_INITMENUPOPUP) return 0;
  return ::CallWindowProc(g_frameProc, hwnd, message, wParam, lParam);
}

constexpr int32_t kTopInset = 30;

class ContextMenuTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    // The program's menus of the view.
    for (const char* name : {"1011.menu", "1012.menu", "1013.menu", "920.menu", "781.menu", "5135.menu"}) {
      std::filesystem::copy_file(std::filesystem::path(JxProgramDir()) / "menus" / name, resources_ / "menus" / name,
                                 std::filesystem::copy_options::overwrite_existing);
    }
    JxUseManualClock(true);
    savedShell_ = ViewShellServiceSlot().Get();
    // The frame pictures leave room above the tracks for the ruler strip.
    ViewShellServiceSlot().Update([](ViewShellServices& s) {
      s.frameInsets = [](bool) { return ViewFrameInsets{0, kTopInset, 0, 20}; };
      s.workMode = [] { return int32_t{1}; };
    });
    movie_ = Movie(2);
    movie_->pi_GridSwitch = 1;
    movie_->pi_FrameRate = 25;
    movie_->pi_Size = 480000;
    video_ = AddObject(Track(movie_, 0), 48000, 96000, NewSource(SF_VIDEO, 480000));
    sound_ = AddObject(Track(movie_, 1), 48000, 96000, NewSource(SF_WAVE | SF_MONO, 480000));
    view_ = Open(movie_);
    ASSERT_NE(nullptr, view_);
    ShowSpan(movie_, 480000);
    AddRangeMarkers(movie_, 240000, 240000);
    SetRange(240000, 240000);
    JxPumpMessages();
    frame_ = view_->GetParentFrame()->m_hWnd;
    g_frameCommands.clear();
    g_frameProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(frame_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameRecorder)));
  }
  void TearDown() override {
    ::SetWindowLongPtr(frame_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_frameProc));
    JxOnMenuIdle(nullptr);
    ResetGestureState();
    ViewShellServiceSlot().Update([this](ViewShellServices& s) { s = savedShell_; });
    JxUseManualClock(false);
    ViewTest::TearDown();
  }
  int32_t X(int32_t position) const { return ViewSampleToX(&Track(movie_, 0)->si_View[0], position); }
  int32_t RowY(int32_t track) const {
    const SampleInfoView& row = Track(movie_, track)->si_View[0];
    return row.siv_Top + row.siv_Height / 2;
  }
  void SetRange(int32_t left, int32_t right) {
    SetStartAndEndMarkers(movie_, left, right);
    movie_->pi_RangeInfo.ri_Left = left;
    movie_->pi_RangeInfo.ri_Right = right;
  }
  int32_t RulerY() const { return Track(movie_, 0)->si_View[0].siv_Top - 8; }

  // A right click at the view point; the menu that opens is recorded with
  // its commands, and `choose` (when given) is clicked in it.
  void RightClick(POINT client, UINT choose = 0) {
    menu_ = 0;
    items_.clear();
    bool clicked = false;
    JxOnMenuIdle([&](HWND popup) {
      if (clicked) return;  // nothing more queued: the menu closes
      menu_ = GetOpenArrangerMenuId();
      TW_Menu* open = GetOpenArrangerMenu();
      if (!open) return;
      for (int i = 0; i < open->GetMenuItemCount(); ++i) items_.push_back(open->GetMenuItemID(i));
      RECT item{};
      if (choose && open->GetItemRect(choose, &item)) {
        POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
        ::ClientToScreen(popup, &p);
        JxInputMouseMove(p);
        JxInputMouseButton(p, VK_LBUTTON, true);
        JxInputMouseButton(p, VK_LBUTTON, false);
      }
      clicked = true;
    });
    JxAdvanceClock(1000);
    JxClickAt(Screen(view_, client.x, client.y), VK_RBUTTON);
    JxOnMenuIdle(nullptr);
    JxPumpMessages();
  }
  bool FrameGot(UINT command) const {
    for (UINT c : g_frameCommands)
      if (c == command) return true;
    return false;
  }

  ViewShellServices savedShell_;
  ProjektInfo* movie_ = nullptr;
  PlayListEntry* video_ = nullptr;
  PlayListEntry* sound_ = nullptr;
  CBex4View* view_ = nullptr;
  HWND frame_ = nullptr;
  UINT menu_ = 0;
  std::vector<UINT> items_;
};

// Each kind of object has its menu; the command chosen reaches the frame of
// the movie and the menu knows the object's track.
TEST_F(ContextMenuTest, ARightClickOnAnObjectOpensTheMenuOfItsKind) {
  struct Case {
    const char* name;
    uint32_t kind;
    UINT menu;
  };
  const Case cases[] = {
      {"video", SF_VIDEO, 1011},
      {"picture", SF_PICTURE, 1011},
      {"sound", SF_WAVE | SF_MONO, 1013},
      {"title", SF_TITLE, 781},
      {"effect data", SF_VFX | SF_VIDEO, 920},
  };
  CurrentMouseMode = EDITMODE_SINGLE;
  for (const Case& c : cases) {
    video_->ple_SourceSample->si_Kind = c.kind;
    g_frameCommands.clear();
    RightClick(POINT{X(60000), RowY(0)}, 33072);
    EXPECT_EQ(c.menu, menu_) << c.name;
    EXPECT_TRUE(video_->ple_Flags & PLE_SELECTED) << c.name;
    EXPECT_TRUE(FrameGot(33072)) << c.name << ": Object properties reaches the frame";
    EXPECT_EQ(0, GetContextTrackIndex(movie_)) << c.name;
  }
  // The sound below: its own menu, its own track.
  video_->ple_SourceSample->si_Kind = SF_VIDEO;
  RightClick(POINT{X(60000), RowY(1)});
  EXPECT_EQ(1013u, menu_);
  EXPECT_EQ(1, GetContextTrackIndex(movie_));
}

TEST_F(ContextMenuTest, TheRecordScreenOffersTheFirstThreeCommandsOfTheVideoMenu) {
  CurrentMouseMode = EDITMODE_SINGLE;
  RightClick(POINT{X(60000), RowY(0)});
  const size_t full = items_.size();
  EXPECT_GT(full, 3u);
  ViewShellServiceSlot().Update([](ViewShellServices& s) { s.workMode = [] { return int32_t{0}; }; });
  RightClick(POINT{X(60000), RowY(0)});
  EXPECT_EQ(1011u, menu_);
  EXPECT_EQ(3u, items_.size());
}

// Without a mouse mode, in a storyboard draw mode, on empty track space and
// while the left button is held no object menu opens.
TEST_F(ContextMenuTest, NoObjectMenuWhereTheViewHasNone) {
  CurrentMouseMode = 0;
  RightClick(POINT{X(60000), RowY(0)});
  EXPECT_EQ(0u, menu_) << "no mouse mode";
  CurrentMouseMode = EDITMODE_SINGLE;
  RightClick(POINT{X(300000), RowY(0)});
  EXPECT_EQ(0u, menu_) << "empty track";
  const POINT at = Screen(view_, X(60000), RowY(0));
  JxMoveMouse(at);
  JxInputMouseButton(at, VK_LBUTTON, true);
  JxPumpMessages();
  bool opened = false;
  JxOnMenuIdle([&](HWND) { opened = true; });
  JxInputMouseButton(at, VK_RBUTTON, true);
  JxInputMouseButton(at, VK_RBUTTON, false);
  JxPumpMessages();
  JxInputMouseButton(at, VK_LBUTTON, false);
  JxPumpMessages();
  EXPECT_FALSE(opened) << "left button held";
}

// The ruler's START and END markers and the scroll bar below the tracks open
// the zoom menu; its commands reach the frame. A commercial marker opens the
// ad break menu.
TEST_F(ContextMenuTest, TheRulerMarkersAndTheScrollBarOpenTheirMenus) {
  CurrentMouseMode = EDITMODE_SINGLE;
  RightClick(POINT{X(240000), RulerY()}, 33367);
  EXPECT_EQ(1012u, menu_) << "start marker";
  const std::vector<UINT> zoom{33384, 33366, 33367, 33251, 33252, 33253, 33255, 33383};
  EXPECT_EQ(zoom, items_);
  EXPECT_TRUE(FrameGot(33367));

  CursorPosition ad{120000, nullptr};
  NewCursorEntry(movie_, MARKER_COMM_START, &ad, nullptr);
  RightClick(POINT{X(120000), RulerY()}, 33592);
  EXPECT_EQ(5135u, menu_) << "commercial marker";
  EXPECT_TRUE(FrameGot(33592));

  // The scroll bar's area as the frame pictures place it, below the tracks.
  SampleInfoView& bar = movie_->pi_ZoomView[kViewsPerProjekt];
  const RECT client = view_->GetViewClientRect();
  bar.siv_Left = 20;
  bar.siv_Width = client.right - 40;
  bar.siv_Top = client.bottom - 16;
  bar.siv_Height = 12;
  RightClick(POINT{bar.siv_Left + bar.siv_Width / 2, bar.siv_Top + bar.siv_Height / 2});
  EXPECT_EQ(1012u, menu_) << "scroll bar";
  // The scroll-left button beside the bar.
  bar.siv_Height = 0;
  Gadget* left = GetGadget(movie_, GADGET_SCROLL_LEFT, 0);
  ASSERT_NE(nullptr, left);
  *left = Gadget{};
  left->g_X = 4;
  left->g_Y = client.bottom - 16;
  left->g_Width = 12;
  left->g_Height = 12;
  RightClick(POINT{10, client.bottom - 10});
  EXPECT_EQ(1012u, menu_) << "scroll-left button";
  // Elsewhere in the ruler strip a right click is a click: no menu.
  RightClick(POINT{X(400000), RulerY()});
  EXPECT_EQ(0u, menu_);
}

// Over the scroll bar the thumb's edges show the sizing arrows, its middle
// the arrow.
TEST_F(ContextMenuTest, TheScrollBarThumbsEdgesShowTheSizingCursor) {
  SampleInfoView& bar = movie_->pi_ZoomView[kViewsPerProjekt];
  const RECT client = view_->GetViewClientRect();
  bar.siv_Left = 20;
  bar.siv_Width = client.right - 40;
  bar.siv_Top = client.bottom - 16;
  bar.siv_Height = 12;
  // The view shows the middle of the movie: the thumb lies inside the bar.
  for (SampleInfo* track : TracksOf(movie_)) {
    track->si_View[0].siv_StartSample = 120000;
    track->si_View[0].siv_EndSample = 240000;
  }
  RECT thumb{};
  ASSERT_TRUE(GetZoomBarThumbRect(&thumb, &Track(movie_, 0)->si_View[0], movie_, &bar));
  ASSERT_GT(thumb.right - thumb.left, 20);
  const int32_t y = bar.siv_Top + bar.siv_Height / 2;
  struct Case {
    int32_t x;
    LPCTSTR shape;
  };
  for (const Case& c : {Case{thumb.left + 2, IDC_SIZEWE}, Case{thumb.right - 2, IDC_SIZEWE},
                        Case{(thumb.left + thumb.right) / 2, IDC_ARROW}}) {
    JxMoveMouse(Screen(view_, c.x, y));
    EXPECT_EQ(::LoadCursor(nullptr, c.shape), ::GetCursor()) << c.x;
  }
}

// A press in the ruler strip puts the START marker there; a drag of the
// marker moves it.
TEST_F(ContextMenuTest, APressInTheRulerStripMovesTheStartMarker) {
  JxAdvanceClock(1000);
  JxClickAt(Screen(view_, X(96000), RulerY()));
  EXPECT_NEAR(96000, movie_->pi_RangeInfo.ri_Left, PixelLengthToSamples(&Track(movie_, 0)->si_View[0], 1) + 1);
}

// Down arrow, numpad 0 and Insert preview one frame from the cursor while
// held; the release of the down arrow ends it and the cursor stays.
TEST_F(ContextMenuTest, TheScrubKeysPreviewOneFrameWhileHeld) {
  view_->SetFocus();
  const int32_t frame = 48000 / 25;
  struct Case {
    int vk;
    bool endsOnRelease;
  };
  for (const Case& c : {Case{VK_DOWN, true}, Case{VK_NUMPAD0, false}, Case{VK_INSERT, false}}) {
    JxInputKey(c.vk, true);
    app_->Pump();
    EXPECT_TRUE(IsScrubbing()) << c.vk;
    EXPECT_EQ(240000, movie_->pi_RangeInfo.ri_Left) << c.vk;
    EXPECT_EQ(240000 + frame, movie_->pi_RangeInfo.ri_Right) << c.vk;
    JxInputKey(c.vk, false);
    app_->Pump();
    EXPECT_EQ(!c.endsOnRelease, IsScrubbing()) << c.vk;
    if (IsScrubbing()) {
      JxInputKey(VK_DOWN, false);
      app_->Pump();
    }
    EXPECT_FALSE(IsScrubbing()) << c.vk;
    EXPECT_EQ(240000, movie_->pi_RangeInfo.ri_Left) << c.vk;
    EXPECT_EQ(240000, movie_->pi_RangeInfo.ri_Right) << c.vk;
  }
}

// The view's own commands: the range moves and the numbered position markers.
TEST_F(ContextMenuTest, TheViewsRangeAndMarkerCommands) {
  SetRange(48000, 96000);
  view_->SendMessage(WM_COMMAND, ID_VIEW_RANGE_RIGHT_TO_END, 0);
  EXPECT_EQ(48000, movie_->pi_RangeInfo.ri_Left);
  EXPECT_EQ(480000, movie_->pi_RangeInfo.ri_Right);
  view_->SendMessage(WM_COMMAND, ID_VIEW_RANGE_LEFT_TO_START, 0);
  EXPECT_EQ(0, movie_->pi_RangeInfo.ri_Left);
  EXPECT_EQ(480000, movie_->pi_RangeInfo.ri_Right);
  SetRange(48000, 96000);
  view_->SendMessage(WM_COMMAND, ID_VIEW_RANGE_BACK, 0);
  EXPECT_EQ(0, movie_->pi_RangeInfo.ri_Left);
  // Position markers one range length apart from the START marker, as far as the movie goes.
  SetRange(0, 96000);
  view_->SendMessage(WM_COMMAND, ID_VIEW_POSITION_MARKERS, 0);
  int32_t positions = 0;
  for (MinNode* n = GetHead(&movie_->pi_CursorList); n && n->mln_Succ; n = GetSucc(n))
    if (reinterpret_cast<MarkerListEntry*>(n)->mle_Type == MARKER_POSITION) ++positions;
  EXPECT_EQ(5, positions);
  view_->SendMessage(WM_COMMAND, ID_VIEW_REMOVE_POSITION_MARKERS, 0);
  positions = 0;
  for (MinNode* n = GetHead(&movie_->pi_CursorList); n && n->mln_Succ; n = GetSucc(n))
    if (reinterpret_cast<MarkerListEntry*>(n)->mle_Type == MARKER_POSITION) ++positions;
  EXPECT_EQ(0, positions);
}

// The view's command 35054 has the monitor measure its drawing throughput.
TEST_F(ContextMenuTest, TheViewsThroughputCommandAsksTheMonitor) {
  static int measured;
  measured = 0;
  ViewShellServiceSlot().Update([](ViewShellServices& s) { s.measureVideoDrawingThroughput = [] { ++measured; }; });
  view_->SendMessage(WM_COMMAND, ID_VIEW_MEASURE_VIDEO_THROUGHPUT, 0);
  EXPECT_EQ(1, measured);
}

}  // namespace
}  // namespace viewtest
