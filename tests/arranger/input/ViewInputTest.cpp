// Mouse gestures, keys and the user's speed settings over a movie's view,
// given through the window system's input the way a person gives them; the
// movie's state is checked after each gesture.
#include "../view/ViewFixture.h"

#include "arranger/draw/DrawServices.h"
#include "arranger/geometry/ViewGeometry.h"
#include "arranger/draw/ViewRedraw.h"
#include "arranger/input/ViewInput.h"
#include "arranger/view/ViewShellServices.h"
#include "core/text/TimeFormat.h"
#include "model/records/ProjektFunctions.h"
#include "core/memory/EditModes.h"
#include "core/memory/MinList.h"
#include "arranger/input/ArrangerGestures.h"
#include "model/records/Undo.h"
#include "model/edit/SplitDelete.h"
#include "model/services/ProjektSizeTempo.h"
#include "model/records/Markers.h"
#include "model/edit/BlockOperations.h"
#include "arranger/draw/ArrangerColours.h"
#include "platform/ui/UiTest.h"
#include "platform/win/Registry.h"
#include "records/Ranges.h"
#include "records/PlayListEntry.h"
#include "records/Sample.h"
#include "video/engine/EngineServices.h"
#include "video/engine/FrameSources.h"
#include "video/engine/GraphicBuffers.h"
#include "video/geometry/Placement.h"
#include "model/services/Traversal.h"

#include <QImage>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace viewtest {
namespace {

void SetUserValue(const char* key, const char* name, const char* text) {
  HKEY handle = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr));
  RegSetValueEx(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(std::strlen(text) + 1));
  RegCloseKey(handle);
}

void ClearUserValue(const char* key, const char* name) {
  HKEY handle = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, key, 0, KEY_WRITE, &handle) != ERROR_SUCCESS) return;
  RegDeleteValue(handle, name);
  RegCloseKey(handle);
}

class ViewInputTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    JxUseManualClock(true);
    movie_ = Movie(2);
    picture_ = NewSource(SF_PICTURE, 480000);
    // One second of the movie from 1 s, on the first track.
    object_ = AddObject(Track(movie_, 0), 48000, 96000, picture_);
    view_ = Open(movie_);
    ASSERT_NE(nullptr, view_);
    ShowSpan(movie_, 480000);
    JxPumpMessages();
  }
  void TearDown() override {
    ResetGestureState();
    ClearUserValue("Control Panel\\Mouse", "DoubleClickSpeed");
    ClearUserValue("Control Panel\\Keyboard", "KeyboardSpeed");
    JxUseManualClock(false);
    ViewTest::TearDown();
  }
  // The view x of a movie position, and the middle y of a track's row.
  int32_t X(int32_t position) const { return ViewSampleToX(&Track(movie_, 0)->si_View[0], position); }
  int32_t RowY(int32_t track) const {
    const SampleInfoView& row = Track(movie_, track)->si_View[0];
    return row.siv_Top + row.siv_Height / 2;
  }
  void Drag(POINT from, POINT to, int steps = 4) {
    JxMoveMouse(from);
    JxInputMouseButton(from, VK_LBUTTON, true);
    JxPumpMessages();
    for (int i = 1; i <= steps; ++i) {
      JxAdvanceClock(60);
      JxMoveMouse(POINT{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    }
    JxInputMouseButton(to, VK_LBUTTON, false);
    JxPumpMessages();
  }

  ProjektInfo* movie_ = nullptr;
  SampleInfo* picture_ = nullptr;
  PlayListEntry* object_ = nullptr;
  CBex4View* view_ = nullptr;
};

TEST_F(ViewInputTest, DraggingAnObjectMovesItAndUndoPutsItBack) {
  CreateUndoProjekt(movie_);  // the state before the gesture
  const int32_t length = object_->ple_EndZeit - object_->ple_StartZeit;
  const int32_t x = X(72000);
  const int32_t shift = 120;
  Drag(Screen(view_, x, RowY(0)), Screen(view_, x + shift, RowY(0)));
  SampleInfo* first = Track(movie_, 0);
  ASSERT_EQ(1, first->si_PlayListEntries);
  PlayListEntry* moved = ObjectOfNode(FirstNode(&first->si_PlayListEntryList));
  const int32_t expected = 48000 + PixelLengthToSamples(&first->si_View[0], shift);
  // The move follows the pointer to within one pixel's worth of samples.
  EXPECT_NEAR(expected, moved->ple_StartZeit, PixelLengthToSamples(&first->si_View[0], 1) + 1);
  EXPECT_EQ(length, moved->ple_EndZeit - moved->ple_StartZeit);
  EXPECT_TRUE(moved->ple_Flags & PLE_SELECTED);

  EXPECT_EQ(2, movie_->pi_UndoProjekts);  // the gesture made one step
  UndoProjekt(movie_);
  PlayListEntry* back = ObjectOfNode(FirstNode(&Track(movie_, 0)->si_PlayListEntryList));
  ASSERT_NE(nullptr, back);
  EXPECT_EQ(48000, back->ple_StartZeit);
}

// The tracks are painted into the draw-mode window over the view: the
// object's place shows another colour than the empty row, and follows a move.
TEST_F(ViewInputTest, TheViewShowsTheObjectWhereItIsAndAfterItMoved) {
  auto colourAt = [&](int32_t position) {
    const QImage picture = JxReadWindowPixels(view_->m_hWnd, true);
    return picture.pixel(X(position), RowY(0));
  };
  ::RedrawWindow(view_->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  const QRgb object = colourAt(72000);
  const QRgb empty = colourAt(300000);
  EXPECT_NE(object, empty);
  const int32_t x = X(72000);
  // The gesture's own redraws show the move.
  Drag(Screen(view_, x, RowY(0)), Screen(view_, X(300000), RowY(0)));
  EXPECT_NE(colourAt(72000), colourAt(300000));
  EXPECT_EQ(empty, colourAt(72000));
}

// Trimming with the handles at the object's edges, in the single-object mouse
// mode: the edge follows the pointer, the other edge stays.
TEST_F(ViewInputTest, DraggingAnEdgeTrimsTheObject) {
  struct Case {
    const char* name;
    int32_t grabAt;   // movie position under the press
    int32_t inset;    // pixels inside the object from there
    int32_t shift;    // pixels the pointer travels
    bool startMoves;
  };
  const Case cases[] = {{"end", 96000, -2, -20, false}, {"start", 48000, 2, 20, true}};
  for (const Case& c : cases) {
    object_->ple_StartZeit = 48000;
    object_->ple_EndZeit = object_->ple_TempEndZeit = 96000;
    ResetGestureState();
    const int32_t x = X(c.grabAt) + c.inset;
    const int32_t y = Track(movie_, 0)->si_View[0].siv_Top + Track(movie_, 0)->si_View[0].siv_Height / 2;
    JxAdvanceClock(1000);
    Drag(Screen(view_, x, y), Screen(view_, x + c.shift, y));
    const int32_t travelled = PixelLengthToSamples(&Track(movie_, 0)->si_View[0], std::abs(c.shift));
    const int32_t slack = PixelLengthToSamples(&Track(movie_, 0)->si_View[0], 2) + 1;
    if (c.startMoves) {
      EXPECT_NEAR(48000 + travelled, object_->ple_StartZeit, slack) << c.name;
      EXPECT_EQ(96000, object_->ple_EndZeit) << c.name;
    } else {
      EXPECT_EQ(48000, object_->ple_StartZeit) << c.name;
      EXPECT_NEAR(96000 - travelled, object_->ple_EndZeit, slack) << c.name;
    }
  }
}

// The pointer over an object's edge shows the resize arrows, over its body
// the program's object pointer, over the empty track the arrow.
TEST_F(ViewInputTest, TheCursorShowsWhatAPressWouldDo) {
  struct Case {
    int32_t x;
    LPCTSTR shape;
  };
  const Case cases[] = {{X(96000) - 2, IDC_SIZEWE}, {X(48000) + 2, IDC_SIZEWE}, {X(72000), MAKEINTRESOURCE(1019)},
                        {X(300000), IDC_ARROW}};
  const SampleInfoView& row = Track(movie_, 0)->si_View[0];
  for (const Case& c : cases) {
    JxMoveMouse(Screen(view_, c.x, row.siv_Top + row.siv_Height / 2));
    EXPECT_EQ(::LoadCursor(nullptr, c.shape), ::GetCursor()) << c.x;
  }
  // With the document's switch on, an object's body shows the plain arrow.
  const ViewShellServices saved =
      ViewShellServiceSlot().Update([](ViewShellServices& shell) { shell.objectPointersOff = [] { return true; }; });
  JxMoveMouse(Screen(view_, X(300000), row.siv_Top + row.siv_Height / 2));
  JxMoveMouse(Screen(view_, X(72000), row.siv_Top + row.siv_Height / 2));
  EXPECT_EQ(::LoadCursor(nullptr, IDC_ARROW), ::GetCursor());
  ViewShellServiceSlot().Exchange(saved);
}

// Resting over a sound whose title, artist and album are known shows their
// tip after a second; an unknown artist never shows one.
TEST_F(ViewInputTest, HoverTipOfASoundWithItsTags) {
  struct Case {
    const char* artist;
    bool shown;
  };
  const Case cases[] = {{"The Band", true}, {"unknown", false}};
  SampleInfo* sound = NewSource(SF_MEMORY | SF_WAVE, 480000);
  PlayListEntry* song = AddObject(Track(movie_, 1), 48000, 144000, sound);
  ASSERT_NE(nullptr, movie_->pi_ToolTip);
  for (const Case& c : cases) {
    std::free(song->ple_InfoFileName);
    std::free(song->ple_InfoArtist);
    std::free(song->ple_InfoTitle);
    song->ple_InfoFileName = strdup("Morning");
    song->ple_InfoArtist = strdup(c.artist);
    song->ple_InfoTitle = strdup("First Light");
    view_->m_HoverState = 0;
    JxMoveMouse(Screen(view_, X(300000), RowY(0)));
    JxMoveMouse(Screen(view_, X(96000), RowY(1)));
    JxAdvanceClock(1100);
    JxPumpMessages();
    EXPECT_EQ(c.shown ? 1 : 0, view_->m_HoverState) << c.artist;
    EXPECT_EQ(c.shown ? song : nullptr, view_->m_HoverObject) << c.artist;
    view_->m_HoverObject = nullptr;
  }
}

// In the cut mouse mode a click splits the object under the pointer there.
TEST_F(ViewInputTest, AClickInTheCutModeSplitsTheObject) {
  CurrentMouseMode = EDITMODE_SINGLE | EDITMODE_CUT_AT_POINTER;
  JxClickAt(Screen(view_, X(72000), RowY(0)));
  ASSERT_EQ(2, Track(movie_, 0)->si_PlayListEntries);
  PlayListEntry* left = ObjectOfNode(FirstNode(&Track(movie_, 0)->si_PlayListEntryList));
  PlayListEntry* right = NextObject(left);
  EXPECT_EQ(48000, left->ple_StartZeit);
  EXPECT_EQ(left->ple_EndZeit, right->ple_StartZeit);
  EXPECT_NEAR(72000, left->ple_EndZeit, PixelLengthToSamples(&Track(movie_, 0)->si_View[0], 1) + 1);
  EXPECT_EQ(96000, right->ple_EndZeit);
}

TEST_F(ViewInputTest, DraggingOntoTheSecondTrackMovesTheObjectThere) {
  const int32_t x = X(72000);
  Drag(Screen(view_, x, RowY(0)), Screen(view_, x, RowY(1)));
  EXPECT_EQ(0, Track(movie_, 0)->si_PlayListEntries);
  ASSERT_EQ(1, Track(movie_, 1)->si_PlayListEntries);
  EXPECT_EQ(48000, ObjectOfNode(FirstNode(&Track(movie_, 1)->si_PlayListEntryList))->ple_StartZeit);
}

TEST_F(ViewInputTest, ClickSelectsAndTheDeleteKeyRemovesTheSelection) {
  const POINT at = Screen(view_, X(60000), RowY(0));
  JxClickAt(at);
  ASSERT_TRUE(object_->ple_Flags & PLE_SELECTED);
  view_->SetFocus();
  JxPressKey(VK_DELETE);
  EXPECT_EQ(0, Track(movie_, 0)->si_PlayListEntries);
  // A click on empty track space deselects; Delete then leaves the rest alone.
  PlayListEntry* other = AddObject(Track(movie_, 1), 0, 24000, picture_);
  JxAdvanceClock(1000);
  JxClickAt(Screen(view_, X(300000), RowY(1)));
  EXPECT_FALSE(other->ple_Flags & PLE_SELECTED);
  view_->SetFocus();
  JxPressKey(VK_DELETE);
  EXPECT_EQ(1, Track(movie_, 1)->si_PlayListEntries);
}

// A clip split at the position and its right part deleted: the Delete
// command puts the position back to 0 (the START marker a new movie has goes
// to the movie's start when the size is recomputed), and the line crosses
// every track there and nowhere else, also not where the deleted part began.
TEST_F(ViewInputTest, TheDeleteCommandTakesThePositionLineWithTheCursorToTheMoviesStart) {
  movie_->pi_GridSwitch = 1;  // the ruler strip takes the click that puts the position
  AddObject(Track(movie_, 1), 20000, 300000, picture_);  // the music under the clip
  movie_->pi_Size = 300000;
  // The START and END markers of a new movie, both held to the movie's ends.
  AddRangeMarkers(movie_, 0, movie_->pi_Size);
  for (int32_t type : {MARKER_START, MARKER_END}) FindCursorEntry(movie_, type, nullptr)->mle_Flags |= MLE_GLUED_TO_END;
  movie_->pi_RangeInfo.ri_Left = 0;
  movie_->pi_RangeInfo.ri_Right = movie_->pi_Size;
  RedrawProjektViews(movie_, REDRAW_NO_MONITOR);
  JxPumpMessages();
  // The columns that show the line's colour in the middle row of each track.
  auto lineColumns = [&] {
    const QImage image = JxReadWindowPixels(view_->m_hWnd, true);
    std::vector<std::vector<int>> tracks;
    for (int32_t track = 0; track < 2; ++track) {
      std::vector<int> found;
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, RowY(track));
        if (RGB(qRed(p), qGreen(p), qBlue(p)) == GetArrangerCursorColor()) found.push_back(x);
      }
      tracks.push_back(found);
    }
    return tracks;
  };
  JxAdvanceClock(1000);
  JxClickAt(Screen(view_, X(72000), Track(movie_, 0)->si_View[0].siv_Top - 8));
  const int32_t cut = movie_->pi_RangeInfo.ri_Left;
  ASSERT_NEAR(72000, cut, PixelLengthToSamples(&Track(movie_, 0)->si_View[0], 1) + 1) << "the ruler click";
  ASSERT_EQ((std::vector<std::vector<int>>{{X(cut)}, {X(cut)}}), lineColumns()) << "the line at the position";
  // The clip chosen and split at the position (the key T); its right part chosen.
  JxAdvanceClock(1000);
  JxClickAt(Screen(view_, X(60000), RowY(0)));
  SplitObjectsCommand(movie_);
  JxAdvanceClock(1000);
  JxClickAt(Screen(view_, X(84000), RowY(0)));
  ASSERT_EQ(2, Track(movie_, 0)->si_PlayListEntries);
  ASSERT_TRUE(NextObject(object_)->ple_Flags & PLE_SELECTED) << "the right part chosen";
  // The Delete command: the chosen objects go, then the movie's size is
  // recomputed with its markers.
  DeleteSelectedObjects(movie_, 1);
  AdjustProjektSize(movie_, 1, 1, 0);
  JxPumpMessages();
  ASSERT_EQ(1, Track(movie_, 0)->si_PlayListEntries);
  ASSERT_EQ(0, movie_->pi_RangeInfo.ri_Left) << "the position went to the movie's start";
  EXPECT_EQ((std::vector<std::vector<int>>{{X(0)}, {X(0)}}), lineColumns())
      << "the line at 0 in both tracks, none where the deleted part began (x " << X(cut) << ")";
}

TEST_F(ViewInputTest, AClickOnTheDrawModeWindowReachesTheViewInItsCoordinates) {
  CWnd* arranger = DrawModeWindowOf(view_, 0);
  ASSERT_NE(nullptr, arranger);
  // The press lands on the draw-mode window (it covers the view) and still
  // selects the object under it.
  const POINT at = Screen(view_, X(60000), RowY(0));
  EXPECT_EQ(arranger->m_hWnd, ::WindowFromPoint(at));
  JxClickAt(at);
  EXPECT_TRUE(object_->ple_Flags & PLE_SELECTED);
}

// Double clicks follow the user's setting: two presses 300 ms apart are one
// only when the setting allows that long.
TEST_F(ViewInputTest, DoubleClickTimeFollowsTheUsersSetting) {
  struct Case {
    const char* setting;  // null: not set
    uint32_t gap;
    bool doubleClick;
  };
  const Case cases[] = {{nullptr, 300, true}, {nullptr, 600, false}, {"200", 300, false}, {"800", 700, true}};
  int32_t doubles = 0;
  for (const Case& c : cases) {
    if (c.setting) {
      SetUserValue("Control Panel\\Mouse", "DoubleClickSpeed", c.setting);
    } else {
      ClearUserValue("Control Panel\\Mouse", "DoubleClickSpeed");
    }
    // Each double click opens nothing here; it is counted by its message.
    const POINT at = Screen(view_, X(300000), RowY(1));
    int32_t seen = 0;
    JxAdvanceClock(2000);
    JxClickAt(at);
    JxAdvanceClock(c.gap);
    MSG msg;
    JxMoveMouse(at);
    JxInputMouseButton(at, VK_LBUTTON, true);
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_LBUTTONDBLCLK) ++seen;
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
    JxInputMouseButton(at, VK_LBUTTON, false);
    JxPumpMessages();
    EXPECT_EQ(c.doubleClick ? 1 : 0, seen) << (c.setting ? c.setting : "unset") << " with " << c.gap << " ms";
    doubles += seen;
  }
  EXPECT_EQ(2, doubles);
}

TEST(ViewInputSettingsTest, KeyboardAndMouseSpeedsFromTheRegistry) {
  struct Case {
    const char* key;
    const char* name;
    const char* value;
    uint32_t (*read)();
    uint32_t expected;
  };
  const Case cases[] = {
      {"Control Panel\\Keyboard", "KeyboardSpeed", "0", ReadKeyboardRepeatPeriod, 500},
      {"Control Panel\\Keyboard", "KeyboardSpeed", "31", ReadKeyboardRepeatPeriod, 33},
      {"Control Panel\\Keyboard", "KeyboardSpeed", "32", ReadKeyboardRepeatPeriod, 35},
      {"Control Panel\\Keyboard", "KeyboardSpeed", nullptr, ReadKeyboardRepeatPeriod, 35},
      {"Control Panel\\Mouse", "DoubleClickSpeed", "300", ReadDoubleClickSpeed, 300},
      {"Control Panel\\Mouse", "DoubleClickSpeed", "50", ReadDoubleClickSpeed, 500},
      {"Control Panel\\Mouse", "DoubleClickSpeed", "901", ReadDoubleClickSpeed, 500},
      {"Control Panel\\Mouse", "DoubleClickSpeed", nullptr, ReadDoubleClickSpeed, 500},
  };
  for (const Case& c : cases) {
    if (c.value) {
      SetUserValue(c.key, c.name, c.value);
    } else {
      ClearUserValue(c.key, c.name);
    }
    EXPECT_EQ(c.expected, c.read()) << c.name << " " << (c.value ? c.value : "missing");
  }
  ClearUserValue("Control Panel\\Keyboard", "KeyboardSpeed");
  ClearUserValue("Control Panel\\Mouse", "DoubleClickSpeed");
}

// Holding the right arrow: the first press moves the START marker once,
// repeats start the view's own timer, and a late tick catches up.
TEST_F(ViewInputTest, HeldArrowKeyMovesTheStartMarkerWithItsOwnRepeat) {
  SetUserValue("Control Panel\\Keyboard", "KeyboardSpeed", "31");  // 33 ms
  AddRangeMarkers(movie_, 0, 96000);
  movie_->pi_Size = 480000;
  movie_->pi_FrameRate = 25;
  view_->SetFocus();
  const int32_t frame = movie_->pi_Periods / 25;
  JxInputKey(VK_RIGHT, true);
  app_->Pump();
  EXPECT_EQ(frame, movie_->pi_RangeInfo.ri_Left);
  // The auto-repeat: the repeat timer takes over.
  JxInputKey(VK_RIGHT, true);
  app_->Pump();
  EXPECT_EQ(1, view_->m_KeyRepeatRunning);
  EXPECT_EQ(2 * frame, movie_->pi_RangeInfo.ri_Left);
  JxAdvanceClock(33);
  app_->Pump();
  const int32_t afterTick = movie_->pi_RangeInfo.ri_Left;
  EXPECT_EQ(3 * frame, afterTick);
  // A tick 100 ms late moves three steps at once.
  JxAdvanceClock(100);
  app_->Pump();
  EXPECT_EQ(afterTick + 3 * frame, movie_->pi_RangeInfo.ri_Left);
  JxInputKey(VK_RIGHT, false);
  JxAdvanceClock(40);
  app_->Pump();
  EXPECT_EQ(0, view_->m_KeyRepeatRunning);
}

}  // namespace
}  // namespace viewtest

namespace viewtest {
namespace {

std::vector<std::string>& StatusTexts() {
  static std::vector<std::string> texts;
  return texts;
}

// While an object is dragged the status line tells its new positions and
// white border lines stand over its row at the dragged edges.
TEST_F(ViewInputTest, DraggingShowsThePositionsAndBorderLines) {
  // The frame leaves room for the ruler strip above the first row.
  const ViewShellServices saved = ViewShellServiceSlot().Update([](ViewShellServices& shell) {
    shell.setStatusText = [](const char* text) { StatusTexts().push_back(text); };
    shell.frameInsets = [](bool) { return ViewFrameInsets{0, 24, 0, 0}; };
  });
  view_->SetMyViews(false);
  ShowSpan(movie_, 480000);
  const ProjectTimeInfo time = GetProjektTimeInfo(movie_);
  auto position = [&](int32_t samples) {
    char text[64] = {};
    FormatPositionByTimeFormat(&time, samples, text, 0, false);
    return std::string(text);
  };
  struct Case {
    const char* name;
    int32_t grabAt, inset, shift;
    bool startLine, endLine;
  };
  const Case cases[] = {{"body", 72000, 0, 40, true, true}, {"start", 48000, 2, 20, true, false},
                        {"end", 96000, -2, -20, false, true}};
  CWnd* window = DrawModeWindowOf(view_, movie_->pi_DrawMode);
  ASSERT_NE(nullptr, window);
  const SampleInfoView& row = Track(movie_, 0)->si_View[0];
  ASSERT_GE(row.siv_Top, 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    object_->ple_StartZeit = 48000;
    object_->ple_EndZeit = object_->ple_TempEndZeit = 96000;
    ResetGestureState();
    RedrawProjektViews(movie_, REDRAW_NO_MONITOR);
    StatusTexts().clear();
    const POINT from = Screen(view_, X(c.grabAt) + c.inset, RowY(0));
    JxAdvanceClock(1000);
    JxMoveMouse(from);
    JxInputMouseButton(from, VK_LBUTTON, true);
    JxPumpMessages();
    for (int i = 1; i <= 4; ++i) {
      JxAdvanceClock(60);
      JxMoveMouse(POINT{from.x + c.shift * i / 4, from.y});
    }
    JxPumpMessages();
    std::string want = "S: " + position(object_->ple_StartZeit) + " E: " + position(object_->ple_EndZeit);
    if (!c.endLine) want = "S: " + position(object_->ple_StartZeit);
    if (!c.startLine) want = "E: " + position(object_->ple_EndZeit);
    ASSERT_FALSE(StatusTexts().empty());
    EXPECT_EQ(want, StatusTexts().back());
    const QImage pixels = JxReadWindowPixels(window->GetSafeHwnd(), true);
    const int lineY = row.siv_Top - 8;
    const QRgb white = qRgb(255, 255, 255);
    EXPECT_EQ(c.startLine, pixels.pixel(X(object_->ple_StartZeit), lineY) == white);
    EXPECT_EQ(c.endLine, pixels.pixel(X(object_->ple_EndZeit), lineY) == white);
    JxInputMouseButton(POINT{from.x + c.shift, from.y}, VK_LBUTTON, false);
    JxPumpMessages();
  }
  ViewShellServiceSlot().Exchange(saved);
}

}  // namespace
}  // namespace viewtest

namespace viewtest {
namespace {

// Each mouse mode shows its own pointer over an object; the handles keep
// theirs in the moving modes, and a grid line of the ruler shows its own.
TEST_F(ViewInputTest, EachMouseModeShowsItsPointerOverAnObject) {
  struct Case {
    uint32_t mode;
    int32_t x;
    int cursor;
  };
  const Case cases[] = {
      {EDITMODE_SINGLE, X(72000), 1019},
      {EDITMODE_SINGLE | EDITMODE_DELETE_AT_ONCE, X(72000), 1023},
      {EDITMODE_SINGLE | EDITMODE_DELETE_AT_ONCE, X(48000) + 2, 1023},
      {EDITMODE_SINGLE | EDITMODE_CUT_AT_POINTER, X(72000), 1024},
      {EDITMODE_SINGLE | EDITMODE_PREVIEW, X(72000), 1025},
      {EDITMODE_SINGLE | EDITMODE_SCRUB, X(72000), 1026},
      {EDITMODE_SINGLE | EDITMODE_KEEP_TRACK, X(72000), 1027},
      {EDITMODE_SINGLE | EDITMODE_KEEP_TRACK, X(48000) + 2, 32644},  // the edge still trims
  };
  const uint32_t saved = CurrentMouseMode;
  for (const Case& c : cases) {
    CurrentMouseMode = c.mode;
    JxMoveMouse(Screen(view_, X(300000) + 3, RowY(1)));
    JxMoveMouse(Screen(view_, c.x, RowY(0)));
    EXPECT_EQ(::LoadCursor(nullptr, MAKEINTRESOURCE(c.cursor)), ::GetCursor()) << std::hex << c.mode << " " << c.x;
    EXPECT_NE(nullptr, ::GetCursor());
  }
  // Over the empty second track: near a major grid line its own pointer, between lines the arrow.
  int32_t lines[4] = {};
  ASSERT_GE(ActiveViewGridLines(movie_, lines, 4), 3);
  ASSERT_GT(lines[2] - lines[1], 14);
  JxMoveMouse(Screen(view_, lines[1] + 3, RowY(1)));
  EXPECT_EQ(::LoadCursor(nullptr, MAKEINTRESOURCE(1031)), ::GetCursor());
  JxMoveMouse(Screen(view_, (lines[1] + lines[2]) / 2, RowY(1)));
  EXPECT_EQ(::LoadCursor(nullptr, IDC_ARROW), ::GetCursor());
  CurrentMouseMode = saved;
}

}  // namespace
}  // namespace viewtest

namespace viewtest {
namespace {

std::vector<PlayListEntry*>& FramesRead() {
  static std::vector<PlayListEntry*> objects;
  return objects;
}

// Trimming a video object shows that object alone on the monitor, not the
// movie's frame with what lies under it.
TEST_F(ViewInputTest, TrimmingAVideoObjectPreviewsTheObjectAlone) {
  static CGraphicBuffers* buffers = nullptr;
  static HDC dc = nullptr;
  CGraphicBuffers monitorBuffers;
  buffers = &monitorBuffers;
  dc = ::CreateCompatibleDC(nullptr);
  HBITMAP bitmap = ::CreateCompatibleBitmap(dc, 64, 48);
  HGDIOBJ before = ::SelectObject(dc, bitmap);
  VideoOutputServices output;
  output.mainMonitor = [](VideoOutputTarget* t) {
    t->dc = dc;
    t->rect = {0, 0, 64, 48};
    t->buffers = buffers;
    return true;
  };
  const VideoOutputServices savedOutput = SetVideoOutputServices(output);
  const VideoFrameReader savedReader = SetVideoFrameReader([](ProjektInfo*, int32_t, int32_t, PlayListEntry* o) {
    FramesRead().push_back(o);
    return static_cast<IJXVideoFrame*>(nullptr);
  });
  ProjektInfo media[2]{};
  PlayListEntry* objects[2] = {};
  for (int i = 0; i < 2; ++i) {
    media[i].pi_Type = PROJEKT_MEDIA;
    NewList(&media[i].pi_SampleInfoList, &media[i].pi_SampleInfos);
    media[i].pi_Res[0] = 64, media[i].pi_Res[1] = 48;
    media[i].pi_AspectRatio = 64.0 / 48;
    objects[i] = AddObject(Track(movie_, i), 200000, 300000, NewSource(SF_VIDEO, 480000));
    objects[i]->ple_SourceProjekt = &media[i];
    objects[i]->ple_Volume = kVolumeUnity;
    objects[i]->ple_VideoMixFlags = VMF_STAMP;
    ResetPLESizePosition(objects[i]);
  }
  RedrawProjektViews(movie_, REDRAW_NO_MONITOR);
  FramesRead().clear();
  Drag(Screen(view_, X(300000) - 2, RowY(0)), Screen(view_, X(300000) - 22, RowY(0)));
  EXPECT_LT(objects[0]->ple_EndZeit, 300000);
  ASSERT_FALSE(FramesRead().empty());
  for (PlayListEntry* o : FramesRead()) EXPECT_EQ(objects[0], o);
  for (PlayListEntry* o : objects) o->ple_SourceProjekt = nullptr;  // the media go with this test
  SetVideoFrameReader(savedReader);
  SetVideoOutputServices(savedOutput);
  ::SelectObject(dc, before);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
}

}  // namespace
}  // namespace viewtest
