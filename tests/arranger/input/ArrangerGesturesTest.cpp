/*
 * Drives the arranger's mouse handlers with scripted presses, moves and releases and checks the
 * objects, envelope points, selection, undo count and view position they leave behind. The
 * fixtures swap the services the handlers call for small lambdas, which answer from a log object
 * and write into it; the lambdas capture nothing and find the running test's log through global
 * pointers. SetUp therefore has to set those pointers and clear the process-wide gesture and mode
 * state before a test sends a press, and TearDown puts the saved services back. A second fixture
 * builds on the first and records what is handed to the views, the effect dialog and the shell,
 * partly to check order and partly to check that unset services are tolerated.
 */
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/Input.h"
#include "platform/ui/User.h"
#include "core/events/ProjectChanged.h"
#include "model/objects/ArrangementFixture.h"
#include "arranger/input/ArrangerGestures.h"
#include "model/objects/EffectTable.h"
#include "model/objects/ObjectDrag.h"
#include "model/objects/ArrangementRegistration.h"
#include "model/objects/ObjectEditServices.h"
#include "arranger/input/RubberBandView.h"
#include "arranger/input/ObjectHandles.h"
#include "arranger/input/GestureServices.h"
#include "arranger/draw/DrawServices.h"
#include "arranger/view/ViewShellServices.h"
#include "model/objects/RubberBands.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/Lookups.h"
#include "model/edit/BlockOperations.h"
#include "model/services/Traversal.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/User.h"
#include "support/ModelServiceSets.h"

namespace arranger_gestures_test {

// The view: 10 samples a pixel, tracks 100 pixels high (their records in
// the active view laid out so), the handles where the drawing lays them out.
constexpr int32_t kSamplesPerPixel = 10;
constexpr int32_t kTrackHeight = 100;
// The default kind for Object(). The envelope fallback test passes SF_VIDEO instead, because an
// object of this kind gets a volume envelope in envelope mode.
constexpr uint32_t kGestureSoundKind = SF_FILE | SF_WAVE;

// Holds both directions of the fake view: tempoAlgorithm and playing are answers the gestures
// read, the other members record what they asked for. A new log is made with each test's fixture,
// so nothing carries over.
struct ViewLog {
  std::vector<int32_t> commands;
  std::vector<RECT> lassos;
  std::vector<std::pair<int32_t, int32_t>> lines;
  int32_t tempoAlgorithm = 1;
  std::string status;
  bool playing = false;
  // -1 means playback was never requested; positions in the movie start at 0, so it cannot be
  // mistaken for one.
  int32_t playFrom = -1, playTo = -1;
  std::map<PlayListEntry*, double> pitches;
};
ViewLog* gView = nullptr;
// Grid unit in samples for the fake snapping; 0 switches snapping off and positions pass through
// unchanged.
int32_t gSnap = 0;
ProjektInfo* gMovie = nullptr;
// What the shell hears when a movie is made the active one.
void (*gActivated)(ProjektInfo*) = nullptr;

// Gives each test a three-track movie whose view starts at sample 0, so pixel x is sample 10 x and
// y / 100 is the track. The pixel coordinates in the tests depend on this layout.
class ArrangerGesturesTest : public ArrangementTest {
 protected:
  void SetUp() override {
    ArrangementTest::SetUp();
    gView = &view_;
    // The current set is read, two members are replaced and the whole set is put back, so the
    // other model services stay as the base fixture left them.
    ModelServiceSets model = CurrentModelServiceSets();
    // Looks gActivated up at call time, so a test can set or clear the hook after the services are
    // installed.
    model.shell.activateProjektWindow = [](ProjektInfo* p) {
      if (gActivated) gActivated(p);
    };
    // Keeps the latest pitch for each object. The pitch tests read their result here, so a later
    // drag of the same object overwrites the earlier value.
    model.mixer.setTSPSResParams = [](PlayListEntry* object, double factor, double pitch, int32_t) {
      factors_[object] = factor;
      gView->pitches[object] = pitch;
    };
    ExchangeModelServiceSets(model);
    InstallArrangementServices();  // envelopes follow a changed object
    ObjectEditServices s;
    s.snapPositionRounded = [](ProjektInfo*, int32_t position, double, int32_t) {
      // Rounds to the nearest multiple by adding half a unit before the integer division. With a
      // unit of 1000, 10499 gives 10999 / 1000 = 10 and so 10000, while 10500 gives 11 and so
      // 11000.
      return gSnap ? (position + gSnap / 2) / gSnap * gSnap : position;
    };
    s.isPlaying = [](ProjektInfo*) { return gView->playing; };
    // Nothing is played: the flag is raised and the range noted, which is enough for isPlaying to
    // answer consistently until stopPlayback lowers the flag again.
    s.startPlayback = [](ProjektInfo*, int32_t from, int32_t to) {
      gView->playing = true;
      gView->playFrom = from;
      gView->playTo = to;
    };
    s.stopPlayback = [](ProjektInfo*) { gView->playing = false; };
    // The call returns the set that was installed before; TearDown needs it to undo this
    // replacement.
    savedEdit_ = SetObjectEditServices(s);
    savedGestures_ = GestureServiceSlot().Update([](GestureServices& g) {
      // Logs each call, and drawing and erasing the rectangle both come through here. A lasso's
      // log is therefore longer than the number of rectangles the user would see.
      g.drawLassoRect = [](ProjektInfo*, const RECT* r) {
        gView->lassos.push_back(*r);
        return true;
      };
      g.objectCommand = [](ProjektInfo*, PlayListEntry*, int32_t command) { gView->commands.push_back(command); };
      g.objectTempoAlgorithm = [](PlayListEntry*) { return gView->tempoAlgorithm; };
      // Keeps just the start point of each line; the end point and colour are ignored.
      g.drawEnvelopeLine = [](ProjektInfo*, int32_t x1, int32_t y1, int32_t, int32_t, COLORREF) {
        gView->lines.push_back({x1, y1});
      };
    });
    savedShell_ = ViewShellServiceSlot().Update([](ViewShellServices& shell) {
      shell.setStatusText = [](const char* text) { gView->status = text; };
    });
    // Mode switches and gesture state are global and outlive a fixture. They are cleared here as
    // well as in TearDown, so a test starts from rest whatever ran before it.
    ClearEditModeSwitches();
    ResetGestureState();
    gSnap = 0;
    // A negative result has the top bit set, meaning the key is down. An Alt key left pressed
    // would turn the next body drag into a slip of the content.
    if (GetAsyncKeyState(VK_MENU) < 0) JxInputKey(VK_MENU, false);
    movie_ = NewMovie(3);
    // 1000000 samples fill exactly the 100000 pixels that LayOut gives each track at 10 samples a
    // pixel.
    movie_->pi_Size = 1000000;
    LayOut(movie_);
    gMovie = movie_;
  }
  void TearDown() override {
    ClearEditModeSwitches();
    ResetGestureState();
    // The saved sets go back before gView is cleared, because the lambdas they replace dereference
    // that pointer.
    SetObjectEditServices(savedEdit_);
    ViewShellServiceSlot().Update([this](ViewShellServices& shell) { shell = savedShell_; });
    GestureServiceSlot().Update([this](GestureServices& g) { g = savedGestures_; });
    gActivated = nullptr;
    gView = nullptr;
    ArrangementTest::TearDown();
  }

  // The content starts at sample 10000 of a source 1000000 samples long. For an object placed at
  // 10000, source positions and movie positions are therefore the same number, which the envelope
  // tests use. It also leaves room before the start for slipping.
  PlayListEntry* Object(int32_t track, int32_t start, int32_t end, uint32_t kind = kGestureSoundKind) {
    return AddObject(Track(movie_, track), start, end, NewSource(kind, 1000000), 10000);
  }

  // A press, moves to each point and a release.
  void Gesture(int32_t x, int32_t y, std::vector<std::pair<int32_t, int32_t>> moves, uint32_t keys = 0) {
    ArrangerMouseDown(movie_, x, y, keys);
    for (const auto& [mx, my] : moves) ArrangerMouseMove(movie_, mx, my, keys);
    // Without moves the release falls on the press point, which makes the gesture a plain click.
    // The conditional yields a temporary pair, and binding it to a const reference keeps it alive
    // until the release is sent.
    const auto& last = moves.empty() ? std::pair<int32_t, int32_t>{x, y} : moves.back();
    ArrangerMouseUp(movie_, last.first, last.second, keys);
  }

  ProjektInfo* movie_ = nullptr;
  ViewLog view_;
  // The tracks' records in the active view: 10 samples a pixel from the
  // movie's start, track i at 100 i .. 100 i + 99.
  static void LayOut(ProjektInfo* movie, int32_t startSample = 0) {
    movie->pi_ViewCount = 1;
    movie->pi_ActiveView = 0;
    movie->pi_VisibleStartChannels[0] = 0;
    // The end is the track count, so every track of the movie is visible and can be hit.
    movie->pi_VisibleEndChannels[0] = movie->pi_SampleInfos;
    int32_t index = 0;
    for (SampleInfo* track : TracksOf(movie)) {
      SampleInfoView& view = track->si_View[0];
      view.siv_Left = 0;
      view.siv_Top = index * kTrackHeight;
      view.siv_Width = 100000;
      // One less than the spacing: track 0 covers y 0 to 99 and track 1 begins at 100, so no row
      // belongs to two tracks.
      view.siv_Height = kTrackHeight - 1;
      view.siv_StartSample = startSample;
      view.siv_EndSample = startSample + view.siv_Width * kSamplesPerPixel;
      ++index;
    }
  }

  // The object's handles as the view lays them out, and a rectangle's middle.
  ObjectHandleRects Handles(PlayListEntry* object) {
    // A failed layout is recorded but does not stop the test, as EXPECT lets the caller go on with
    // the rectangles it got.
    ObjectHandleRects handles{};
    EXPECT_TRUE(ComputeObjectHandleRects(movie_, GetTrackOfObject(movie_, object), object, &handles));
    return handles;
  }
  static POINT Middle(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

  ObjectEditServices savedEdit_;
  ViewShellServices savedShell_;
  GestureServices savedGestures_;
};

TEST_F(ArrangerGesturesTest, BodyDragMovesTheObjectAcrossTracksWithOneUndoStep) {
  PlayListEntry* object = Object(0, 10000, 20000);  // pixels 1000 .. 2000
  Gesture(1500, 50, {{1520, 60}, {1550, 150}});
  // The last point counts, not the sum of the moves: 1550 - 1500 is 50 pixels, or 500 samples. y
  // 150 lies in track 1, and the two moves together leave one undo step.
  EXPECT_EQ(10500, object->ple_StartZeit);
  EXPECT_EQ(object, ObjectAt(Track(movie_, 1), 0));
  EXPECT_EQ(1, movie_->pi_UndoProjekts);
  EXPECT_TRUE(object->ple_Flags & PLE_SELECTED);
  // With a selected object on the last track, neither may leave the tracks.
  PlayListEntry* lowest = Object(2, 50000, 60000);
  // Both objects are now selected, so pressing the first one drags the pair. One track down would
  // push this one off the last track, so the vertical move is dropped for both while the 100
  // pixels still shift each by 1000 samples.
  lowest->ple_Flags |= PLE_SELECTED;
  Gesture(1550, 150, {{1650, 250}});
  EXPECT_EQ(object, ObjectAt(Track(movie_, 1), 0));
  EXPECT_EQ(lowest, ObjectAt(Track(movie_, 2), 0));
  EXPECT_EQ(11500, object->ple_StartZeit);
  EXPECT_EQ(51000, lowest->ple_StartZeit);
}

TEST_F(ArrangerGesturesTest, ADragRemovesEmptyObjectsButKeepsPlaceholders) {
  PlayListEntry* object = Object(0, 10000, 20000);
  PlayListEntry* empty = Object(2, 30000, 40000);
  // Equal start and end samples make the object empty in its source, although it still spans 10000
  // samples in the movie.
  empty->ple_EndSample = empty->ple_StartSample;
  PlayListEntry* placeholder = Object(2, 50000, 60000);
  placeholder->ple_EndSample = placeholder->ple_StartSample;
  // The record is the model's, as a loaded placeholder's is: copies of the
  // object (undo) share it, and the last one to go frees it.
  auto* record = static_cast<PlaceholderRecord*>(std::calloc(1, sizeof(PlaceholderRecord)));
  ASSERT_NE(nullptr, record);
  record->emo_RefCount = 1;
  placeholder->ple_emo = record;
  // The drag takes place on track 0, yet the clean-up reaches track 2, whose count drops from two
  // to one. The object with a placeholder record survives although its source span is just as
  // empty.
  Gesture(1500, 50, {{1520, 50}});
  EXPECT_EQ(10200, object->ple_StartZeit);
  EXPECT_EQ(1, Track(movie_, 2)->si_PlayListEntries);
  EXPECT_EQ(placeholder, ObjectAt(Track(movie_, 2), 0));
}

TEST_F(ArrangerGesturesTest, BodyDragsSnapToTheGridAndStopAtZero) {
  struct Case {
    int32_t snapUnit;
    std::vector<std::pair<int32_t, int32_t>> moves;
    int32_t start;
  };
  const Case cases[] = {
      {1000, {{1570, 50}}, 11000},             // 10700 snaps to 11000
      {1000, {{1540, 50}, {1549, 50}}, 10000},  // 10490 snaps back to 10000
      {0, {{1400, 50}, {100, 50}}, 0},          // far left: stops at 0
  };
  // The far left case asks for 10000 - 14000 = -4000 and is held at 0. The end is checked too,
  // because a stop must keep the length of 10000 and not cut the object.
  for (const Case& c : cases) {
    gSnap = c.snapUnit;
    PlayListEntry* object = Object(0, 10000, 20000);
    Gesture(1500, 50, c.moves);
    EXPECT_EQ(c.start, object->ple_StartZeit) << c.moves.back().first;
    EXPECT_EQ(c.start + 10000, object->ple_EndZeit);
    // The finished object is deselected and moved to track 2. Left selected it would be dragged
    // along in the next case, and left on track 0 it would lie under the next press.
    ClearObjectFlagsInProjekt(movie_, PLE_SELECTED);
    RemoveNode(&object->ple_MinNode, &Track(movie_, 0)->si_PlayListEntries);
    AddTail(&Track(movie_, 2)->si_PlayListEntryList, &object->ple_MinNode, &Track(movie_, 2)->si_PlayListEntries);
  }
}

TEST_F(ArrangerGesturesTest, AltDragSlipsTheContentStepByStep) {
  PlayListEntry* object = Object(0, 10000, 20000);
  // Alt goes in as simulated keyboard input and not in the keys argument of the mouse calls, so it
  // has to be down before the press.
  JxInputKey(VK_MENU, true);
  Gesture(1500, 50, {{1550, 150}, {1600, 150}});
  // The pointer travels 100 pixels right in two steps of 500 samples. The source start goes back
  // from 10000 to 9000, the object's start in the movie stays, and its end follows the pointer to
  // 21000.
  EXPECT_EQ(9000, object->ple_StartSample);  // slipped by 1000 in two steps
  EXPECT_EQ(10000, object->ple_StartZeit);
  EXPECT_EQ(21000, object->ple_EndZeit);
  EXPECT_EQ(object, ObjectAt(Track(movie_, 0), 0));  // no track change while slipping
  // The slip's start value must be back at 0 after the release, or the next drag would begin with
  // a leftover.
  EXPECT_EQ(0, DragSwitches.slipStart);
  // Key state belongs to the process and not to the fixture, so the key is released before the
  // test ends.
  JxInputKey(VK_MENU, false);
}

TEST_F(ArrangerGesturesTest, TheRightEdgeTrimsWideObjectsAndMovesNarrowOnes) {
  struct Case {
    int32_t endPixel;
    int32_t expectedStart, expectedEnd;
  };
  const Case cases[] = {
      {2000, 10000, 20500},  // 1000 pixels wide: trimmed
      {1010, 10500, 10600},  // 10 pixels wide: moved
  };
  int32_t track = 0;
  for (const Case& c : cases) {
    PlayListEntry* object = Object(track, 10000, c.endPixel * kSamplesPerPixel);
    const int32_t y = track * kTrackHeight + 50;
    // Pressed one pixel inside the end and dragged 50 pixels, or 500 samples. The wide object's
    // end goes from 20000 to 20500; the narrow one goes from 10000 .. 10100 to 10500 .. 10600 with
    // its length kept.
    Gesture(c.endPixel - 1, y, {{c.endPixel + 49, y}});
    EXPECT_EQ(c.expectedStart, object->ple_StartZeit) << c.endPixel;
    EXPECT_EQ(c.expectedEnd, object->ple_EndZeit) << c.endPixel;
    ++track;
  }
}

TEST_F(ArrangerGesturesTest, FadeHandlesDragTheFadesAndTheLeftEdgeTrimsTheStart) {
  PlayListEntry* object = Object(0, 10000, 30000);
  object->ple_StartOffset = 1000;
  object->ple_EndOffset = 1000;
  // Height decides between the handles at the same edge: y 5 takes the fade, y 50 the edge itself.
  // 50 pixels inward add 500 samples to the fade of 1000, at either end.
  Gesture(1002, 5, {{1052, 5}});  // start fade handle
  EXPECT_EQ(1500, object->ple_StartOffset);
  Gesture(2998, 5, {{2948, 5}});  // end fade handle
  EXPECT_EQ(1500, object->ple_EndOffset);
  Gesture(1001, 50, {{1101, 50}});  // left edge
  EXPECT_EQ(11000, object->ple_StartZeit);
  // Trimming the left edge advances the source start by the same 1000 samples as the movie start,
  // so the remaining content keeps its place in time.
  EXPECT_EQ(11000, object->ple_StartSample);
  EXPECT_EQ(30000, object->ple_EndZeit);
}

TEST_F(ArrangerGesturesTest, CtrlDragCopiesOnlyPastFivePixels) {
  struct Case {
    int32_t distance;
    int32_t objects;
  };
  const Case cases[] = {{3, 1}, {6, 2}};
  int32_t track = 0;
  for (const Case& c : cases) {
    // In the first case the pressed object stays on its track; without this, an earlier selection
    // could take part in the next drag.
    ClearObjectFlagsInProjekt(movie_, PLE_SELECTED);
    PlayListEntry* object = Object(track, 10000, 20000);
    const int32_t y = track * kTrackHeight + 50;
    Gesture(1500, y, {{1500 + c.distance, y}}, MK_CONTROL);
    // Three pixels stay under the threshold, so there is neither a copy nor a move of 30 samples.
    // Six pixels make the copy, which lands at the full distance, 10000 + 60, and takes the
    // selection over from the original.
    EXPECT_EQ(c.objects, Track(movie_, track)->si_PlayListEntries) << c.distance;
    EXPECT_EQ(10000, object->ple_StartZeit);  // the original stays
    if (c.objects == 2) {
      PlayListEntry* copy = ObjectAt(Track(movie_, track), 1);
      EXPECT_EQ(10060, copy->ple_StartZeit);
      EXPECT_TRUE(copy->ple_Flags & PLE_SELECTED);
      EXPECT_FALSE(object->ple_Flags & PLE_SELECTED);
    }
    ++track;
  }
}

TEST_F(ArrangerGesturesTest, LassoSelectsObjectsOverlappingItsSpanOnItsTracks) {
  PlayListEntry* inside = Object(0, 10000, 20000);
  PlayListEntry* touching = Object(1, 29000, 40000);
  PlayListEntry* after = Object(1, 50000, 60000);
  PlayListEntry* otherTrack = Object(2, 10000, 20000);
  PlayListEntry* before = Object(0, 0, 5000);  // ends before the lasso starts (off the view's grid lines)
  // The lasso ends up spanning samples 6100 to 30000 on tracks 0 and 1. The object at 29000 ..
  // 40000 is selected by its overlap of 1000 samples; it need not lie fully inside.
  Gesture(610, 90, {{2000, 120}, {3000, 150}});
  EXPECT_TRUE(inside->ple_Flags & PLE_SELECTED);
  EXPECT_TRUE(touching->ple_Flags & PLE_SELECTED);
  EXPECT_FALSE(after->ple_Flags & PLE_SELECTED);
  EXPECT_FALSE(otherTrack->ple_Flags & PLE_SELECTED);
  EXPECT_FALSE(before->ple_Flags & PLE_SELECTED);
  EXPECT_EQ(0, GestureState.lassoState);
  // Drawn at the press, erased and drawn at each move, erased at the release.
  EXPECT_EQ(6u, view_.lassos.size());
  // One call at the press, two for each of the two moves and one at the release make six. Index 4
  // is the second move's drawing, so its right side is that move's x.
  EXPECT_EQ(3000, view_.lassos[4].right);
}

TEST_F(ArrangerGesturesTest, DoubleClickOnTheVolumeHandleRestoresFullVolume) {
  PlayListEntry* object = Object(0, 10000, 20000);
  object->ple_Volume = 1000;
  const POINT volume = Middle(Handles(object).ohr_Volume);
  ArrangerDoubleClick(movie_, volume.x, volume.y, 0);
  EXPECT_EQ(kVolumeUnity, object->ple_Volume);
  ArrangerDoubleClick(movie_, 1500, 50, 0);  // elsewhere on a sound object: its editor
  // The click on the volume handle adds just the first entry. The click on the body adds the other
  // two, with the editor asked for before the source window is restored.
  EXPECT_EQ((std::vector<int32_t>{OGC_RESTORE_SOURCE_WINDOW, OGC_SOUND_EDITOR, OGC_RESTORE_SOURCE_WINDOW}),
            view_.commands);
}

namespace {
std::vector<UINT> g_mainCommands;
// Notes the command number from the low word and passes every message on, so the window is created
// and destroyed with default behaviour.
LRESULT RecordingMainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND) g_mainCommands.push_back(LOWORD(wParam));
  return DefWindowProc(hwnd, msg, wParam, lParam);
}
}  // namespace

TEST_F(ArrangerGesturesTest, DoubleClickOnASoundObjectSendsTheAudioCleaningCommand) {
  Object(0, 10000, 20000);
  WNDCLASS wc{};
  wc.lpfnWndProc = RecordingMainProc;
  wc.lpszClassName = "GestureTestMain";
  RegisterClass(&wc);
  HWND main = CreateWindowEx(0, "GestureTestMain", "main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                             nullptr, nullptr);
  // Constructing a CWinApp makes it the current application, and its m_pMainWnd is how code
  // elsewhere finds the main window. With that window present, the command is sent to it and
  // OGC_SOUND_EDITOR does not appear in the object commands.
  CWinApp app("GestureTest");
  CWnd mainWnd;
  mainWnd.Attach(main);
  app.m_pMainWnd = &mainWnd;
  // Cleared after the window exists, so that just the double click's commands are compared.
  g_mainCommands.clear();
  ArrangerDoubleClick(movie_, 1500, 50, 0);
  EXPECT_EQ(g_mainCommands, std::vector<UINT>{33472});
  EXPECT_EQ((std::vector<int32_t>{OGC_RESTORE_SOURCE_WINDOW}), view_.commands);
  // The application must not keep a pointer to a local CWnd. The handle is detached before the
  // window is destroyed, because a CWnd that still owns a handle destroys it in its own
  // destructor.
  app.m_pMainWnd = nullptr;
  mainWnd.Detach();
  DestroyWindow(main);
}

TEST_F(ArrangerGesturesTest, VolumeDragFollowsThePointerAndPitchHasADeadZone) {
  PlayListEntry* object = Object(0, 10000, 20000);
  const RECT handle = Handles(object).ohr_Volume;
  const POINT press = Middle(handle);
  ASSERT_GT(handle.bottom, handle.top);
  // The volume depends on where the pointer is within the handle, not on how far it moved: the top
  // gives full volume and the middle half, whatever the drag began with.
  Gesture(press.x, press.y, {{press.x, handle.top}});  // the handle's top: full volume
  EXPECT_EQ(kVolumeUnity, object->ple_Volume);
  Gesture(press.x, press.y, {{press.x, (handle.top + handle.bottom) / 2}});  // its middle
  EXPECT_EQ(kVolumeUnity / 2, object->ple_Volume);

  // The stretch mode lays the object out lower in its track.
  CurrentMouseMode = EditModeFromCommand(ID_MOUSEMODE_STRETCH);
  // The default answer of 1 served the volume part; with 2 in stretch mode the same handle sets
  // the pitch.
  view_.tempoAlgorithm = 2;
  const RECT pitchHandle = Handles(object).ohr_Volume;
  const POINT pitch = Middle(pitchHandle);
  Gesture(pitch.x, pitch.y, {{pitch.x, (pitchHandle.top + pitchHandle.bottom) / 2}});  // the middle: no pitch
  EXPECT_EQ(0.0, view_.pitches[object]);
  Gesture(pitch.x, pitch.y, {{pitch.x, pitchHandle.top}});
  EXPECT_GT(view_.pitches[object], 0.0);
  // Far beyond the handle the pitch is held at its limit of 7 semitones up, and likewise 7 down
  // below it.
  Gesture(pitch.x, pitch.y, {{pitch.x, -5000}});
  EXPECT_NEAR(7.0, view_.pitches[object], 0.001);
  Gesture(pitch.x, pitch.y, {{pitch.x, 5000}});
  EXPECT_NEAR(-7.0, view_.pitches[object], 0.001);
}

TEST(GesturePitchTest, APitchHandleHasADeadZoneAroundItsMiddle) {
  // A handle 1000 pixels high: 65.5 values a pixel, 0.014 semitones.
  const RECT handle{1010, 10, 1012, 1010};
  struct Case {
    int32_t pixelsAbove;
    bool zero;
  };
  const Case cases[] = {{3, true}, {4, false}, {-3, true}, {-4, false}};
  for (const Case& c : cases) {
    // The middle is (10 + 1010) / 2 = 510, and y grows downwards, so pixels above it are
    // subtracted. Three pixels are 0.042 semitones and read as zero, four are 0.056 and count; the
    // zone is the same on both sides.
    const double pitch = PitchAtHandleY(handle, 10 + 500 - c.pixelsAbove);
    EXPECT_EQ(c.zero, pitch == 0.0) << c.pixelsAbove << " " << pitch;
  }
  EXPECT_NEAR(kMaxPitch, PitchAtHandleY(handle, -5000), 0.001);
  EXPECT_NEAR(-kMaxPitch, PitchAtHandleY(handle, 5000), 0.001);
}

TEST_F(ArrangerGesturesTest, EnvelopeModeSwitchesTheVolumeEnvelopeOnAndDrawsPoints) {
  PlayListEntry* object = Object(0, 10000, 20000);
  CurrentMouseMode = EditModeFromCommand(ID_MOUSEMODE_RUBBER);
  // Draws a V: from the top at pixel 1100 down to the bottom at 1200 and up again at 1300. The
  // object had no envelope shown, so the press must also switch one on, within the same undo step
  // as the drawing.
  Gesture(1100, 0, {{1200, 99}, {1300, 0}});
  EXPECT_TRUE(RFXIsActive(object, RFX_VOLUME));
  EXPECT_EQ(RFX_VOLUME, object->ple_ShownRubberBand);
  // Source positions 11000 .. 13000 (the source starts at 10000): top is the largest value.
  EXPECT_EQ(kRubberValueMax, GetRubberBandValueAt(object, 13000, RFX_VOLUME));
  EXPECT_EQ(kRubberValueMin, GetRubberBandValueAt(object, 12000, RFX_VOLUME));
  // Halfway between the smallest and the largest value the result is near zero but not exactly
  // zero. The integer division accepts anything from -99 to 99.
  EXPECT_EQ(0, GetRubberBandValueAt(object, 12500, RFX_VOLUME) / 100);
  EXPECT_EQ(1, movie_->pi_UndoProjekts);
  // A second pass over the same span replaces its points.
  Gesture(1100, 50, {{1300, 50}});
  // Both ends of this stroke lie at y 50. Had the old point at 12000 survived, the value there
  // would still be the minimum.
  EXPECT_EQ(YToValue(movie_, 0, object, 50), GetRubberBandValueAt(object, 12000, RFX_VOLUME));
}

TEST_F(ArrangerGesturesTest, ScrubbingPlaysARangeAtThePointer) {
  Object(0, 10000, 20000);
  CurrentMouseMode = EditModeFromCommand(ID_MOUSEMODE_SCRUBB);
  ArrangerMouseDown(movie_, 1200, 50, 0);
  EXPECT_TRUE(IsScrubbing());
  EXPECT_EQ(12000, view_.playFrom);
  EXPECT_EQ(12000 + kScrubRangeLength, view_.playTo);
  ArrangerMouseMove(movie_, 1300, 50, 0);
  // While scrubbing, a move shifts the range to the pointer: pixel 1300 is sample 13000.
  EXPECT_EQ(13000, movie_->pi_RangeInfo.ri_Left);
  ArrangerMouseUp(movie_, 1300, 50, 0);
  EXPECT_FALSE(IsScrubbing());
  EXPECT_FALSE(view_.playing);
  // With Shift nothing starts.
  ArrangerMouseDown(movie_, 1200, 50, MK_SHIFT);
  EXPECT_FALSE(IsScrubbing());
}

TEST_F(ArrangerGesturesTest, APressOnAGridLineScrollsTheViewInsteadOfALasso) {
  movie_->pi_Size = 10000000;  // room to scroll on both sides
  LayOut(movie_, 20000);
  // A major grid line of the view with room beside it.
  auto lineWithRoom = [&] {
    int32_t xs[kGridLinesChecked] = {};
    const int32_t count = ActiveViewGridLines(movie_, xs, kGridLinesChecked);
    // A line qualifies if the press beside it is still in the view and its right neighbour is far
    // enough away not to catch a press meant to miss. The last line has no neighbour to measure
    // against and is skipped; -1 means none was found.
    for (int32_t i = 0; i + 1 < count; ++i)
      if (xs[i] > kGridLineSlop + 1 && xs[i + 1] - xs[i] > 3 * kGridLineSlop) return xs[i];
    return -1;
  };
  const int32_t line = lineWithRoom();
  ASSERT_GE(line, 0);
  // The greatest distance that still takes hold of the line. The content follows the pointer, so
  // dragging right makes the view start earlier: 20000 - 500 = 19500.
  Gesture(line + kGridLineSlop, 50, {{line + kGridLineSlop + 50, 50}});
  // Dragged 500 samples right: the view starts 500 earlier.
  EXPECT_EQ(19500, GetActiveZoomView(movie_)->siv_StartSample);
  EXPECT_TRUE(view_.lassos.empty());
  EXPECT_EQ(-1, GestureState.gridLineX);
  // Scrolling has moved the lines on screen, so the position found before cannot be used again.
  const int32_t next = lineWithRoom();
  ASSERT_GE(next, 0);
  Gesture(next + kGridLineSlop + 1, 50, {{next + kGridLineSlop + 101, 50}});  // one pixel further off: a lasso
  EXPECT_FALSE(view_.lassos.empty());
}

TEST_F(ArrangerGesturesTest, CtrlClickTogglesAndAPlainClickSelectsAlone) {
  PlayListEntry* a = Object(0, 10000, 20000);
  PlayListEntry* b = Object(1, 10000, 20000);
  Gesture(1500, 50, {});
  Gesture(1500, 150, {}, MK_CONTROL);
  EXPECT_TRUE(a->ple_Flags & PLE_SELECTED);
  EXPECT_TRUE(b->ple_Flags & PLE_SELECTED);
  Gesture(1500, 150, {}, MK_CONTROL);
  EXPECT_FALSE(b->ple_Flags & PLE_SELECTED);
  // At this point just the first object is selected. A plain click on the other selects it and
  // drops the first, where a Ctrl click would have kept both.
  Gesture(1500, 150, {});
  EXPECT_FALSE(a->ple_Flags & PLE_SELECTED);
  EXPECT_TRUE(b->ple_Flags & PLE_SELECTED);
  EXPECT_EQ(0, movie_->pi_UndoProjekts);  // clicks change no object
}

TEST_F(ArrangerGesturesTest, ASelectedPointIsDraggedBetweenItsNeighbours) {
  PlayListEntry* object = Object(0, 10000, 20000);
  object->ple_ShownRubberBand = RFX_VOLUME;
  AddRubberPoint(object, RFX_VOLUME, 11000, 0, 0, true);
  RubberPoint* point = AddRubberPoint(object, RFX_VOLUME, 12000, kRubberValueMax, 0, true);  // pixel 1200, y 0
  AddRubberPoint(object, RFX_VOLUME, 14000, 0, 0, true);
  // The point lies over the object's body as the view lays it out: the press
  // on it takes the point, not the object.
  const ObjectHandleRects handles = Handles(object);
  ASSERT_TRUE(PtInRectInclusive(&handles.ohr_Body, 1201, 2));
  // The press is one pixel right of the point and two below it, which is within its reach. It arms
  // a point drag and leaves the object drag unarmed, so the moves that follow cannot shift the
  // object.
  ArrangerMouseDown(movie_, 1201, 2, 0);
  EXPECT_TRUE(point->rp_Flags & RP_SELECTED);
  EXPECT_TRUE(GestureState.pointDragArmed);
  EXPECT_FALSE(GestureState.armed);
  ArrangerMouseMove(movie_, 1250, 50, 0);
  EXPECT_EQ(12500, point->rp_Position);
  EXPECT_EQ(YToValue(movie_, 0, object, 50), point->rp_Value);
  // The relative position is the share of the object's span: (12500 - 10000) / 10000.
  EXPECT_DOUBLE_EQ(0.25, point->rp_RelativePosition);
  EXPECT_EQ("   12500     -332", view_.status);
  ArrangerMouseMove(movie_, 1500, 50, 0);  // not past the next point
  // A point may reach its neighbour's position but not pass it: pixel 1500 would be 15000 and is
  // held at 14000. This keeps the points in order by position.
  EXPECT_EQ(14000, point->rp_Position);
  ArrangerMouseMove(movie_, 1000, 50, 0);  // nor before the previous one
  EXPECT_EQ(11000, point->rp_Position);
  ArrangerMouseUp(movie_, 1000, 50, 0);
  EXPECT_EQ(1, movie_->pi_UndoProjekts);
  EXPECT_EQ(10000, object->ple_StartZeit);  // the object itself stays
  EXPECT_EQ(20000, object->ple_EndZeit);
  // Beside the points a press on the body still moves the object.
  Gesture(1700, 50, {{1800, 50}});
  EXPECT_EQ(11000, object->ple_StartZeit);
  // Points are stored as source positions, so moving the object by 1000 samples in the movie
  // leaves them unchanged.
  EXPECT_EQ(11000, point->rp_Position);
}

TEST_F(ArrangerGesturesTest, HitTestingInTimelineAndStoryboard) {
  PlayListEntry* a = Object(0, 10000, 20000);
  PlayListEntry* transition = Object(0, 20000, 22000);
  // On screen the transition covers pixels 2000 to 2200, between the two objects. The cases at x
  // 2100 therefore ask to whom a press on a transition belongs.
  transition->ple_Flags2 |= PLE2_TRANSITION;
  PlayListEntry* b = Object(0, 22000, 30000);
  struct Case {
    bool storyboard;
    PlayListEntry* object;
    int32_t x, y;
    bool checkPrevious;
    bool hit;
  };
  const Case cases[] = {
      {false, a, 1500, 50, false, true},           {false, a, 1500, 150, false, false},  // other track
      {false, transition, 2100, 50, false, true},  {false, b, 2100, 50, true, false},
      {true, transition, 2100, 50, false, false},  // never hit in the storyboard
      {true, a, 2100, 50, true, true},             // the transition belongs to the object before it
      {true, a, 2100, 50, false, false},           {true, b, 2100, 50, true, false},
      {true, a, 500, 50, false, true},             // left of the first object
      {true, b, 500, 50, false, false},
  };
  for (const Case& c : cases) {
    ModelServiceSets model = CurrentModelServiceSets();
    // Neither lambda captures anything and both have the same signature, so the conditional can
    // convert them to one function pointer type.
    model.views.viewModeFlags = c.storyboard ? [](int32_t) -> uint64_t { return 0x100; } : [](int32_t) -> uint64_t { return 0; };
    ExchangeModelServiceSets(model);
    EXPECT_EQ(c.hit, HitTestObject(c.object, movie_, 0, c.x, c.y, nullptr, c.checkPrevious))
        << (c.storyboard ? "storyboard " : "timeline ") << c.x << "," << c.y << " previous " << c.checkPrevious;
  }
}

TEST_F(ArrangerGesturesTest, EnvelopePointsAreHitAndClickedInPixels) {
  PlayListEntry* object = Object(0, 10000, 20000);
  object->ple_ShownRubberBand = RFX_VOLUME;
  AddRubberPoint(object, RFX_VOLUME, 12000, 0, 0, true);      // pixel 1200, y 50
  AddRubberPoint(object, RFX_VOLUME, 14000, 32767, 0, true);  // pixel 1400, y 0
  EXPECT_EQ(0, ValueToY(movie_, 0, object, kRubberValueMax));
  EXPECT_EQ(99, ValueToY(movie_, 0, object, kRubberValueMin));
  // Positions outside the track are held at the ends of the value range, so drawing beyond a
  // track's border still gives a legal value.
  EXPECT_EQ(kRubberValueMin, YToValue(movie_, 0, object, 500));
  EXPECT_EQ(kRubberValueMax, YToValue(movie_, 0, object, -500));
  // Points reach 6 + 3 pixels.
  EXPECT_NE(nullptr, HitRubberPoint(movie_, 0, object, 1209, 49));
  EXPECT_EQ(nullptr, HitRubberPoint(movie_, 0, object, 1210, 49));
  // Lines: 4 pixels on either side, to the object's end as well.
  EXPECT_TRUE(HitRubberLine(movie_, 0, object, 1300, 29));
  EXPECT_FALSE(HitRubberLine(movie_, 0, object, 1300, 35));
  // After the last point the envelope keeps that point's value up to the object's end. It runs at
  // y 0 here, so y 4 is still within reach and y 5 is not.
  EXPECT_TRUE(HitRubberLine(movie_, 0, object, 1900, 4));
  EXPECT_FALSE(HitRubberLine(movie_, 0, object, 1900, 5));
  // A click near a point deletes it; elsewhere it adds one.
  ClickRubberBand(movie_, 0, object, 1203, 47, RFX_VOLUME);
  EXPECT_EQ(1, FindRubberBand(object, RFX_VOLUME, false)->rb_Points);
  ClickRubberBand(movie_, 0, object, 1600, 99, RFX_VOLUME);
  EXPECT_EQ(2, FindRubberBand(object, RFX_VOLUME, false)->rb_Points);
  EXPECT_EQ(kRubberValueMin, GetLastPointValue(object, RFX_VOLUME));
  EXPECT_EQ(2, movie_->pi_UndoProjekts);
  // Drawn from the object's start through both points to its end, each line twice.
  view_.lines.clear();
  DrawRubberBands(movie_, 0, object);
  // Two points divide the object into three stretches, and drawing each twice gives six lines. The
  // first starts at the object's left edge at y 0, the height of the first remaining point, and
  // its repeat lies one pixel lower.
  EXPECT_EQ(6u, view_.lines.size());
  EXPECT_EQ((std::pair<int32_t, int32_t>{1000, 0}), view_.lines[0]);
  EXPECT_EQ((std::pair<int32_t, int32_t>{1000, 1}), view_.lines[1]);
}

}  // namespace arranger_gestures_test

namespace arranger_gestures_test {

// What the gestures hand on to the views, the effects dialog and the shell,
// in the order it happens.
struct HandOffLog {
  std::vector<std::string> calls;
  // This and styleTransition are answers the fakes give to the gestures; the lists hold what the
  // gestures sent.
  int32_t clickCommand = 0;
  bool styleTransition = false;
  std::vector<int32_t> viewCommands;
};
HandOffLog* gHandOff = nullptr;

// Any movie but the fixture's own is called the second, so the names are unambiguous with no more
// than two movies in a test.
std::string NameOf(ProjektInfo* projekt) { return projekt == gMovie ? "first" : "second"; }

class GestureHandOffTest : public ArrangerGesturesTest {
 protected:
  void SetUp() override {
    // The base runs first because it saves the original gesture services. The members added below
    // then vanish when its TearDown restores that saved set, and nothing more has to be saved
    // here.
    ArrangerGesturesTest::SetUp();
    gHandOff = &log_;
    GestureServiceSlot().Update([](GestureServices& g) {
      g.viewClickCommand = [](ProjektInfo*, PlayListEntry*) { return gHandOff->clickCommand; };
      g.runViewCommand = [](ProjektInfo*, int32_t command) { gHandOff->viewCommands.push_back(command); };
      g.effectDialogMouseModeChanged = [](int32_t command) {
        gHandOff->calls.push_back("effect dialog " + std::to_string(command));
      };
    });
    gActivated = [](ProjektInfo* p) { gHandOff->calls.push_back("activate " + NameOf(p)); };
    redraws_ = events::OnProjectChanged().Subscribe([](const ProjectChanged& change) {
      // Other kinds of change are left out, so the log holds redraws of the views and not each
      // edit of the movie.
      if (change.what == ProjectChange::Views) gHandOff->calls.push_back("redraw " + NameOf(change.project));
    });
    ArrangementServices arrangement = GetArrangementServices();
    arrangement.hasStyleTransitionMark = [](PlayListEntry*) { return gHandOff->styleTransition; };
    SetArrangementServices(arrangement);
  }
  void TearDown() override {
    // The subscription ends before the log pointer is cleared, since its callback dereferences
    // that pointer and later events would still reach it.
    redraws_.Reset();
    gHandOff = nullptr;
    ArrangerGesturesTest::TearDown();
  }

  // The same services without the members under test.
  void EmptyHandOffs() {
    GestureServiceSlot().Update([](GestureServices& g) {
      g.viewClickCommand = nullptr;
      g.runViewCommand = nullptr;
      g.effectDialogMouseModeChanged = nullptr;
    });
    gActivated = nullptr;
  }

  HandOffLog log_;
  events::Subscription redraws_;
};

TEST_F(GestureHandOffTest, ABodyPressRunsTheViewsClickCommandInsteadOfMoving) {
  PlayListEntry* object = Object(0, 10000, 20000);
  struct Case {
    int32_t clickCommand;
    bool styleTransition;
    std::vector<int32_t> expected;
    int32_t startAfter;
  };
  const Case cases[] = {
      {0, false, {}, 10100},  // no click command: the press moves
      {1013, false, {1013}, 10100},
      {1013, true, {kStyleTransitionClickCommand}, 10100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clickCommand);
    // The first case really moves the object, so its times and source end are set back before each
    // press. Otherwise pixel 1500 and the expected start would no longer fit the later cases.
    object->ple_StartZeit = 10000, object->ple_EndZeit = object->ple_TempEndZeit = 20000;
    object->ple_EndSample = object->ple_StartSample + 10000;
    log_.viewCommands.clear();
    log_.clickCommand = c.clickCommand;
    log_.styleTransition = c.styleTransition;
    Gesture(1500, 50, {{1510, 50}});
    EXPECT_EQ(c.expected, log_.viewCommands);
    // Without a click command the 10 pixels move the object by 100 samples; with one, the command
    // runs and the drag has no effect. A style transition mark replaces the view's command 1013
    // with its own.
    EXPECT_EQ(c.expected.empty() ? 10100 : 10000, object->ple_StartZeit);
  }
  // The edges keep their handles whatever the view's click command.
  log_.viewCommands.clear();
  object->ple_StartZeit = 10000;
  // The click command from the last case is still set. Two pixels inside the right edge the press
  // takes the trim handle instead, and the end moves to 20100.
  Gesture(1998, 50, {{2008, 50}});
  EXPECT_TRUE(log_.viewCommands.empty());
  EXPECT_EQ(20100, object->ple_EndZeit);
}

TEST_F(GestureHandOffTest, TheEffectDialogHearsWhenEnvelopeModeFallsBackToSingleObjects) {
  Object(0, 10000, 20000, SF_VIDEO);  // no envelope is shown and none is switched on for video
  for (bool empty : {false, true}) {
    SCOPED_TRACE(empty);
    if (empty) EmptyHandOffs();
    log_.calls.clear();
    // Set again in each round, because the press itself switches the mode back to single objects.
    CurrentMouseMode = EditModeFromCommand(ID_MOUSEMODE_RUBBER);
    ArrangerMouseDown(movie_, 1500, 50, 0);
    ArrangerMouseUp(movie_, 1500, 50, 0);
    EXPECT_EQ(EditModeFromCommand(ID_MOUSEMODE_OBJECT), CurrentMouseMode);
    EXPECT_EQ(empty ? std::vector<std::string>{} : std::vector<std::string>{"effect dialog 483"}, log_.calls);
  }
  // A sound object gets its volume envelope and the mode stays.
  log_.calls.clear();
  Object(1, 10000, 20000);
  CurrentMouseMode = EditModeFromCommand(ID_MOUSEMODE_RUBBER);
  ArrangerMouseDown(movie_, 1500, 150, 0);
  ArrangerMouseUp(movie_, 1500, 150, 0);
  EXPECT_EQ(EditModeFromCommand(ID_MOUSEMODE_RUBBER), CurrentMouseMode);
  EXPECT_TRUE(log_.calls.empty());
}

TEST_F(GestureHandOffTest, ADragEndingInASecondMovieRedrawsTheFirstThenActivatesTheSecond) {
  ProjektInfo* second = NewMovie(3);
  second->pi_Size = 1000000;
  LayOut(second);
  // Within one movie nothing is activated.
  PlayListEntry* stays = Object(2, 50000, 60000);
  Gesture(5500, 250, {{5600, 250}});
  EXPECT_EQ(51000, stays->ple_StartZeit);
  // rfind with position 0 can match only at the very beginning, so this tests for the prefix
  // without searching the rest of the string.
  EXPECT_TRUE(std::none_of(log_.calls.begin(), log_.calls.end(),
                           [](const std::string& call) { return call.rfind("activate", 0) == 0; }));

  for (int32_t round : {0, 1}) {
    SCOPED_TRACE(round);
    if (round == 1) EmptyHandOffs();
    log_.calls.clear();
    // The second round's object starts 20000 samples later, at 30000 .. 40000, clear of the place
    // where the first round's object was dropped in the second movie.
    PlayListEntry* object = Object(0, 10000 + 20000 * round, 20000 + 20000 * round);
    const int32_t x = object->ple_StartZeit / kSamplesPerPixel + 50;
    ArrangerMouseDown(movie_, x, 50, 0);
    // The move reports the second movie while press and release report the first. y 150 puts the
    // object on track 1 of the second movie, so the target comes from the move and not from the
    // release.
    ArrangerMouseMove(second, x + 10, 150, 0);
    ArrangerMouseUp(movie_, x + 10, 150, 0);
    EXPECT_EQ(Track(second, 1), GetTrackOfObject(second, object));
    const std::vector<std::string> expected =
        round == 0 ? std::vector<std::string>{"redraw first", "activate second"} : std::vector<std::string>{"redraw first"};
    ASSERT_GE(log_.calls.size(), expected.size());
    // Just the tail is compared, because redraws during the drag may come before it. The size
    // check above must stop the test first, as stepping back past the beginning of the list would
    // be undefined.
    EXPECT_EQ(expected, std::vector<std::string>(log_.calls.end() - expected.size(), log_.calls.end()));
  }
}

TEST_F(GestureHandOffTest, EachDragStepDrawsTheOutlineInTheStyleOfTheDrag) {
  // Static, so that the lambda can use it without a capture. It outlives the test body and is
  // therefore emptied before use.
  static std::vector<std::pair<PlayListEntry*, int32_t>> outlines;
  outlines.clear();
  ObjectEditServices s = GetObjectEditServices();
  s.drawObjectDragOutline = [](ProjektInfo*, SampleInfo*, PlayListEntry* o, int32_t style, int32_t, int32_t) {
    outlines.push_back({o, style});
  };
  SetObjectEditServices(s);
  PlayListEntry* object = Object(0, 10000, 20000);
  Gesture(1998, 50, {{2008, 50}, {2018, 50}});  // the right edge
  // One outline for each of the two moves and none for press or release, with the style taken from
  // the handle that was pressed.
  EXPECT_EQ((std::vector<std::pair<PlayListEntry*, int32_t>>{{object, DRAG_OUTLINE_TRIM_END}, {object, DRAG_OUTLINE_TRIM_END}}),
            outlines);
  outlines.clear();
  Gesture(1500, 50, {{1510, 50}});  // the body
  EXPECT_EQ((std::vector<std::pair<PlayListEntry*, int32_t>>{{object, DRAG_OUTLINE_MOVE}}), outlines);
}

TEST_F(GestureHandOffTest, DoubleClicksAreIgnoredInTheDeleteMouseMode) {
  Object(0, 10000, 20000);
  CurrentMouseMode = EDITMODE_SINGLE | EDITMODE_DELETE_AT_ONCE;
  ArrangerDoubleClick(movie_, 1500, 50, 0);
  EXPECT_TRUE(view_.commands.empty());
  // The same click without the delete flag does send its commands, so the empty list before came
  // from the mode and not from a missed object.
  CurrentMouseMode = EDITMODE_SINGLE;
  ArrangerDoubleClick(movie_, 1500, 50, 0);
  EXPECT_EQ((std::vector<int32_t>{OGC_SOUND_EDITOR, OGC_RESTORE_SOURCE_WINDOW}), view_.commands);
}

}  // namespace arranger_gestures_test
