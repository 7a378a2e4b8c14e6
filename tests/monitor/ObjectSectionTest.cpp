// The section and movement of a video object set on the monitor: the
// presets as the command tables forward them, and rectangles drawn with the
// mouse over the picture, which become the object's section (one undo step
// each) or a colour range.
#include "monitor/MonitorFixture.h"

#include "model/objects/EffectTable.h"
#include "model/objects/RubberBands.h"
#include "model/objects/StaticEffects.h"
#include "model/records/Undo.h"
#include "model/services/ProjektSizeTempo.h"
#include "monitor/graphics/ObjectSection.h"
#include "monitor/services/MonitorCommands.h"
#include "platform/ui/Input.h"
#include "records/Sample.h"
#include "videofx/video4/PictureZoomMode.h"
#include "videofx/video4/VideoEffectCommands.h"

namespace {

// Runs monitor commands and simulated mouse input against a small test movie, then reads the
// outcome from the object's effect values, the monitor's selection mode and the undo steps. Tests
// build on a fixture that makes a movie with one selected video object and turns points of the
// video area into screen input. The selection mode and the aspect ratio setting are program-wide,
// so the fixture sets both before each test and puts them in order afterwards. Parameterized
// suites derive from the same fixture and add tables of cases. A test that draws opens the monitor
// first, because the drag reads the monitor's video rectangle.
class ObjectSection : public MonitorTest {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    SetMonitorSelectionMode(MONITOR_SELECT_NONE);
    savedKeep_ = ProgramSettings.KeepAspRatioForVideoMonitor;
    ProgramSettings.KeepAspRatioForVideoMonitor = 1;
  }
  // Undoes this fixture's own changes before the base class takes its part down, the reverse of
  // the order in SetUp.
  void TearDown() override {
    SetMonitorSelectionMode(MONITOR_SELECT_NONE);
    ProgramSettings.KeepAspRatioForVideoMonitor = savedKeep_;
    MonitorTest::TearDown();
  }
  // The movie with its video object selected; the track keeps the kind a
  // movie's tracks have, whatever they hold.
  ProjektInfo* Movie(uint8_t b = 40, uint8_t g = 160, uint8_t r = 220) {
    ProjektInfo* movie = ColourMovie(b, g, r);
    Track(movie, 0)->si_Kind = SF_MOVIE_TRACK;
    Object(movie)->ple_Flags |= PLE_SELECTED;
    return movie;
  }
  // Takes the first entry of track 0. Tests call this again after commands and undo instead of
  // keeping an older pointer, so they look at the object the movie holds now.
  PlayListEntry* Object(ProjektInfo* movie) {
    return reinterpret_cast<PlayListEntry*>(GetHead(&Track(movie, 0)->si_PlayListEntryList));
  }
  // A drag over the picture from one point of the video area to another.
  void Drag(CGraphics* monitor, POINT from, POINT to) {
    // The points count from the video area's top left corner, so its offset in the client area is
    // added before the change to screen coordinates. With the area at (10, 20), the point (5, 5)
    // becomes client point (15, 25).
    const RECT video = monitor->GetVideoRect();
    POINT a{video.left + from.x, video.top + from.y}, b{video.left + to.x, video.top + to.y};
    monitor->ClientToScreen(&a);
    monitor->ClientToScreen(&b);
    JxInputMouseButton(a, VK_LBUTTON, true);
    // A stop halfway gives the drag a move between press and end point, as a real mouse would.
    JxInputMouseMove(POINT{(a.x + b.x) / 2, (a.y + b.y) / 2});
    JxInputMouseMove(b);
    JxInputMouseButton(b, VK_LBUTTON, false);
    // The input is handled here, so callers can check results as soon as the drag returns.
    JxPumpMessages();
  }
  static SIZE VideoSize(CGraphics* monitor) {
    const RECT v = monitor->GetVideoRect();
    return SIZE{v.right - v.left, v.bottom - v.top};
  }
  int32_t savedKeep_ = 1;
};

// One preset command and what it must leave behind. sizeValue and sizeOn hold for width and height
// alike, and selectionMode is compared with both the monitor's mode and the program's zoom mode.
struct PresetCase {
  UINT command;
  int32_t sizeValue;
  bool sizeOn;
  int32_t checkedPreset;  // -1: none of the four
  int32_t selectionMode;
};

class SectionPresets : public ObjectSection, public testing::WithParamInterface<PresetCase> {};

TEST_P(SectionPresets, SetTheObjectsSizeAndTheMonitorsSelectionMode) {
  ProjektInfo* movie = Movie();
  OpenMonitor();
  PlayListEntry* object = Object(movie);
  // A section left from before goes with any preset.
  object->ple_EffectValues[RFX_X_POSITION] = 500;
  SFXSetActive(object, RFX_X_POSITION);
  ASSERT_TRUE(CanRunMonitorCommand(GetParam().command, movie));
  ASSERT_TRUE(RunMonitorCommand(GetParam().command, movie, 0));
  // A size of -26215 goes with a switched-off effect: it is the value for factor 1, not zero. The
  // value -19661 is factor 2, as the zoom factor tests below show.
  for (int32_t id : {RFX_WIDTH, RFX_HEIGHT}) {
    EXPECT_EQ(GetParam().sizeValue, object->ple_EffectValues[id]);
    EXPECT_EQ(GetParam().sizeOn, SFXIsActive(object, id));
  }
  EXPECT_FALSE(SFXIsActive(object, RFX_X_POSITION));
  EXPECT_EQ(0, object->ple_EffectValues[RFX_X_POSITION]);
  // Presets 0 to 3 belong to the commands 33502 to 33505. After 33503 only preset 1 may be
  // checked; an expected -1 matches no preset, so all four must be unchecked.
  for (int32_t preset = 0; preset < 4; ++preset) {
    EXPECT_EQ(preset == GetParam().checkedPreset, IsSectionPresetChecked(object, preset)) << preset;
    // The menu item of the preset shows the same check.
    EXPECT_EQ(preset == GetParam().checkedPreset, IsMonitorCommandChecked(33502 + preset, movie)) << preset;
  }
  // This command stands outside the loop because it shows no check in any case, even when it is
  // the one just run.
  EXPECT_FALSE(IsMonitorCommandChecked(33506, movie));
  EXPECT_EQ(GetParam().selectionMode, GetMonitorSelectionMode());
  EXPECT_EQ(GetParam().selectionMode, vfx::GetPictureZoomMode()) << "the program's zoom mode";
  // Every effect of the object switched off ends the monitor's zoom too.
  vfx::ResetAllEffectsOfObject(movie, object);
  EXPECT_EQ(MONITOR_SELECT_NONE, GetMonitorSelectionMode());
}

// The first two commands enlarge the object at once and leave mode 0. 33504 and 33505 leave the
// size off and set modes 2 and 3, in which a rectangle can then be drawn. 33506 leaves both the
// size off and the mode at 0.
INSTANTIATE_TEST_SUITE_P(Presets, SectionPresets,
                         testing::Values(PresetCase{33502, -19661, true, 0, 0}, PresetCase{33503, -13108, true, 1, 0},
                                         PresetCase{33504, -26215, false, -1, 2}, PresetCase{33505, -26215, false, -1, 3},
                                         PresetCase{33506, -26215, false, -1, 0}));

TEST_F(ObjectSection, WithoutASelectedVideoOrPictureObjectThereIsNothingToDo) {
  ProjektInfo* movie = Movie();
  EXPECT_TRUE(CanRunMonitorCommand(33502, movie));
  SampleInfo* source = Object(movie)->ple_SourceSample;
  const uint32_t kind = source->si_Kind;
  // Only the kind of the object's source changes to sound here; the object stays selected. The
  // refusal therefore comes from the source and not from a lost selection.
  source->si_Kind = SF_WAVE | SF_STEREO;
  EXPECT_FALSE(CanRunMonitorCommand(33502, movie));
  EXPECT_FALSE(RunMonitorCommand(33502, movie, 0));
  // The video kind is put back before the selection is taken away, so the next refusal has the
  // missing selection as its one cause.
  source->si_Kind = kind;
  Object(movie)->ple_Flags &= ~PLE_SELECTED;
  EXPECT_FALSE(RunMonitorCommand(33517, movie, 0));
  EXPECT_FALSE(RunMonitorCommand(40000, movie, 0));
}

TEST_F(ObjectSection, APresetTakesEverySelectedPictureInOneUndoStep) {
  ProjektInfo* movie = Movie();
  PlayListEntry* second = AddVideo(Track(movie, 0), 4 * 48000, 8 * 48000, FlatMedia(1, 2, 3, 320, 240));
  second->ple_Flags |= PLE_SELECTED;
  OpenMonitor();
  // The count is taken after the movie is set up, so the difference of one at the end belongs to
  // the preset alone, although it changes two objects.
  const int32_t steps = movie->pi_UndoProjekts;
  ASSERT_TRUE(RunMonitorCommand(33502, movie, 0));
  EXPECT_NEAR(2.0, GetObjectZoomFactor(Object(movie)), 0.001);
  EXPECT_NEAR(2.0, GetObjectZoomFactor(second), 0.001);
  EXPECT_EQ(steps + 1, movie->pi_UndoProjekts);
}

// Undo of a preset gives back every object of the movie as the step before
// left it. The movie is sized over its objects as placing them sizes it: an
// undo step holds what lies within the movie's size.
TEST_F(ObjectSection, UndoOfAPresetGivesBackEveryObjectAsTheStepBefore) {
  ProjektInfo* movie = Movie();
  AddVideo(Track(movie, 0), 4 * 48000, 8 * 48000, FlatMedia(1, 2, 3, 320, 240))->ple_Flags |= PLE_SELECTED;
  AdjustProjektSize(movie, 0, 0, 0);
  OpenMonitor();
  ASSERT_TRUE(RunMonitorCommand(33502, movie, 0));
  ASSERT_TRUE(RunMonitorCommand(33503, movie, 0));
  // Two presets made two steps. Undoing the second must bring back factor 2 from 33502, not the
  // untouched size from before both.
  UndoProjekt(movie);
  ASSERT_EQ(1, movie->pi_UndoPosition);
  std::vector<double> zooms;
  // The objects are read from the track's list again after the undo. The list closes with a node
  // that has no successor, so the walk stops there and does not take it for an object.
  for (MinNode* o = GetHead(&Track(movie, 0)->si_PlayListEntryList); o && o->mln_Succ; o = GetSucc(o))
    zooms.push_back(GetObjectZoomFactor(reinterpret_cast<PlayListEntry*>(o)));
  ASSERT_EQ(2u, zooms.size());
  // The track's own entry counter must agree with the number of objects found by walking the list.
  EXPECT_EQ(2, Track(movie, 0)->si_PlayListEntries);
  EXPECT_NEAR(2.0, zooms[0], 0.001);
  EXPECT_NEAR(2.0, zooms[1], 0.001);
}

TEST_F(ObjectSection, ZoomFactorOneLeavesTheSizeSwitchedOff) {
  ProjektInfo* movie = Movie();
  PlayListEntry* object = Object(movie);
  // Factor 1 means the whole picture, which is stored as an inactive size effect that still
  // carries the value -26215.
  SetObjectZoomFactor(object, 1.0);
  EXPECT_FALSE(SFXIsActive(object, RFX_WIDTH));
  EXPECT_EQ(-26215, object->ple_EffectValues[RFX_HEIGHT]);
  EXPECT_FALSE(IsObjectZoomed(object));
}

struct DrawCase {
  const char* name;
  UINT preset;
  int drawnWidth, drawnHeight;  // of the video area, in 1/8 (0: a 3 × 3 rectangle)
  bool changes;
};

class DrawnSections : public ObjectSection, public testing::WithParamInterface<DrawCase> {};

TEST_P(DrawnSections, ARectangleDrawnOnThePictureBecomesTheSectionInOneUndoStep) {
  ProjektInfo* movie = Movie();
  CGraphics* monitor = OpenMonitor();
  ASSERT_TRUE(ShowFrameAtPlayCursor(movie));
  ASSERT_TRUE(RunMonitorCommand(GetParam().preset, movie, 0));
  // Taken after the preset has run, so a different current step later can only come from the
  // drawing.
  ProjektInfo* before = GetCurrentUndoProjekt(movie);
  const SIZE v = VideoSize(monitor);
  const POINT centre{v.cx / 2, v.cy / 2};
  // Eighths become pixels: 4 of an 800 pixel wide area gives 400. A zero gives 3 pixels, and since
  // 3 / 2 is 1 in whole numbers, that drag runs from one pixel before the centre to one after it.
  const int w = GetParam().drawnWidth ? v.cx * GetParam().drawnWidth / 8 : 3;
  const int h = GetParam().drawnHeight ? v.cy * GetParam().drawnHeight / 8 : 3;
  Drag(monitor, POINT{centre.x - w / 2, centre.y - h / 2}, POINT{centre.x + w / 2, centre.y + h / 2});
  PlayListEntry* object = Object(movie);
  EXPECT_EQ(MONITOR_SELECT_NONE, GetMonitorSelectionMode()) << "one rectangle, then the mode ends";
  // The selection rectangle is checked before the cases part, because it must follow the mouse
  // even when the drawing is too small to change the object.
  const RECT s = monitor->GetSelectionRect();
  EXPECT_NEAR(centre.x - w / 2, s.left, 1);
  EXPECT_NEAR(centre.y + h / 2, s.bottom, 1);
  // A rectangle that is too small still ends the selection mode, but it must neither zoom the
  // object nor add an undo step.
  if (!GetParam().changes) {
    EXPECT_FALSE(IsObjectZoomed(object));
    EXPECT_EQ(before, GetCurrentUndoProjekt(movie));
    return;
  }
  ASSERT_TRUE(IsObjectZoomed(object)) << GetParam().name;
  EXPECT_NE(before, GetCurrentUndoProjekt(movie));
  // The proportional case draws 4/8 of the width but 2/8 of the height. The object must still get
  // one value for both, so equality is checked instead of a factor derived from the height.
  if (GetParam().preset == 33505) {
    EXPECT_EQ(object->ple_EffectValues[RFX_WIDTH], object->ple_EffectValues[RFX_HEIGHT]);
  } else {
    // A rectangle of half the picture's height shows the object twice as high.
    EXPECT_NEAR(8.0 / GetParam().drawnHeight, SectionZoomFactor(object->ple_EffectValues[RFX_HEIGHT]), 0.15);
  }
  // Undo gives the object back as the preset left it.
  ASSERT_NE(0, UndoProjekt(movie) + 1);
  // The object is fetched from the movie again, since the pointer above was taken before the undo.
  EXPECT_FALSE(IsObjectZoomed(Object(movie)));
}

// In the free cases the height is 4/8, so the expected factor is 8 / 4 = 2 for both. They differ
// in width, which is not compared.
INSTANTIATE_TEST_SUITE_P(Sections, DrawnSections,
                         testing::Values(DrawCase{"free", 33504, 4, 4, true}, DrawCase{"free_tall", 33504, 2, 4, true},
                                         DrawCase{"proportional", 33505, 4, 2, true},
                                         DrawCase{"too_small", 33504, 0, 0, false}),
                         [](const testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

TEST_F(ObjectSection, ColourPicksStartANewRangeUnlessCtrlIsHeld) {
  ProjektInfo* movie = Movie(40, 160, 220);
  CGraphics* monitor = OpenMonitor();
  ASSERT_TRUE(ShowFrameAtPlayCursor(movie));
  const SIZE v = VideoSize(monitor);
  const POINT c{v.cx / 2, v.cy / 2};
  // The 4:3 picture stands between black bars in the wider video area.
  ASSERT_GT(v.cx * 3, v.cy * 4 + 12);
  const RECT picture = FitRectToAspectRatio(RECT{0, 0, v.cx, v.cy}, 4.0 / 3.0, FIT_INSIDE);
  auto range = [&] {
    const int32_t* r = monitor->GetColourRange();
    return std::vector<int32_t>(r, r + 6);
  };
  SetMonitorSelectionMode(MONITOR_SELECT_COLOUR);
  Drag(monitor, POINT{c.x - 10, c.y - 10}, POINT{c.x + 10, c.y + 10});
  // The six numbers are lowest and highest for red, green and blue in turn. A pick inside the
  // single-coloured picture gives equal pairs, and the object receives the same range.
  EXPECT_EQ((std::vector<int32_t>{220, 220, 160, 160, 40, 40}), range());
  EXPECT_EQ(220, Object(movie)->ple_TransparentRange[0]);
  EXPECT_EQ(40, Object(movie)->ple_TransparentRange[5]);
  // Over the bar and the picture with Ctrl: the range widens.
  JxInputKey(VK_CONTROL, true);
  // The mode is chosen again because a pick without Ctrl ends it.
  SetMonitorSelectionMode(MONITOR_SELECT_COLOUR);
  // The drag starts on the black bar and ends 20 pixels inside the picture. Black pulls each lower
  // bound to 0 while the upper bounds stay at 220, 160 and 40.
  Drag(monitor, POINT{1, c.y - 10}, POINT{picture.left + 20, c.y + 10});
  EXPECT_EQ((std::vector<int32_t>{0, 220, 0, 160, 0, 40}), range());
  EXPECT_EQ(MONITOR_SELECT_COLOUR, GetMonitorSelectionMode()) << "Ctrl keeps the mode";
  JxInputKey(VK_CONTROL, false);
  // Without Ctrl over the bar alone: a new range (started elsewhere, so that
  // the press is no double click).
  Drag(monitor, POINT{3, c.y - 20}, POINT{picture.left - 2, c.y});
  // All zeros show that the earlier upper bounds are gone: the range was started anew and not
  // widened.
  EXPECT_EQ((std::vector<int32_t>{0, 0, 0, 0, 0, 0}), range());
  EXPECT_EQ(MONITOR_SELECT_NONE, GetMonitorSelectionMode());
}

TEST_F(ObjectSection, APanOnAPictureNarrowerThanTheMovieZoomsItFirstAndAgainAfterAReset) {
  ProjektInfo* movie = Movie();
  // The movie becomes 16:9 while its picture stays 4:3, so the picture does not fill the frame's
  // width.
  movie->pi_Res[0] = 640;
  movie->pi_Res[1] = 360;
  movie->pi_AspectRatio = 16.0 / 9.0;
  OpenMonitor();
  // The second round meets an object that is already zoomed. Its factor must be 2 again and not
  // grow to 4.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(RunMonitorCommand(33517, movie, 0));
    PlayListEntry* object = Object(movie);
    EXPECT_NEAR(2.0, SectionZoomFactor(object->ple_EffectValues[RFX_WIDTH]), 1e-3) << round;
    EXPECT_TRUE(object->ple_Flags & PLE_AUTO_ZOOMED);
    ASSERT_TRUE(RFXIsActive(object, RFX_X_POSITION));
    const int32_t first = GetFirstPointValue(object, RFX_X_POSITION), last = GetLastPointValue(object, RFX_X_POSITION);
    // From the picture's left edge at the frame's left to its right edge at the frame's right.
    EXPECT_GT(first, last) << round;
    EXPECT_NEAR(-last, first, 8) << "the same way left and right of the centre";
  }
  // The opposite pan: its position rises from first to last point, where 33517 makes it fall.
  ASSERT_TRUE(RunMonitorCommand(33518, movie, 0));
  PlayListEntry* object = Object(movie);
  EXPECT_LT(GetFirstPointValue(object, RFX_X_POSITION), GetLastPointValue(object, RFX_X_POSITION));
}

TEST_F(ObjectSection, ZoomInAndOutOfAWholePictureGoThroughItsDepth) {
  ProjektInfo* movie = Movie();
  OpenMonitor();
  ASSERT_TRUE(RunMonitorCommand(33522, movie, 0));
  PlayListEntry* object = Object(movie);
  ASSERT_TRUE(RFXIsActive(object, RFX_Z_POSITION));
  // With no section set, the zoom runs through the depth position instead of the size. 33522 goes
  // from 0 to 0x3FFF and 33521 goes back the same way.
  EXPECT_EQ(0, GetFirstPointValue(object, RFX_Z_POSITION));
  EXPECT_EQ(0x3FFF, GetLastPointValue(object, RFX_Z_POSITION));
  ASSERT_TRUE(RunMonitorCommand(33521, movie, 0));
  object = Object(movie);
  EXPECT_EQ(0x3FFF, GetFirstPointValue(object, RFX_Z_POSITION));
  EXPECT_EQ(0, GetLastPointValue(object, RFX_Z_POSITION));
}

TEST_F(ObjectSection, AZoomedSectionTravelsFromTheWholePictureToItInKeyPoints) {
  ProjektInfo* movie = Movie();
  OpenMonitor();
  // The preset gives the object a section of factor 2, which makes the following zoom work on
  // width and height.
  ASSERT_TRUE(RunMonitorCommand(33502, movie, 0));
  ASSERT_TRUE(RunMonitorCommand(33522, movie, 0));
  PlayListEntry* object = Object(movie);
  for (int32_t id : {RFX_WIDTH, RFX_HEIGHT}) {
    ASSERT_TRUE(RFXIsActive(object, id));
    // Once the size moves in key points, the fixed size must be off; the curve alone then carries
    // it, from factor 1 to the factor 2 that the preset had set.
    EXPECT_FALSE(SFXIsActive(object, id));
    EXPECT_NEAR(1.0, ZoomValueToFactor(GetFirstPointValue(object, id)), 0.01);
    EXPECT_NEAR(2.0, ZoomValueToFactor(GetLastPointValue(object, id)), 0.02);
  }
  RubberBand* band = FindRubberBand(object, RFX_WIDTH, false);
  ASSERT_NE(nullptr, band);
  EXPECT_EQ(256, band->rb_Points);
}

TEST_F(ObjectSection, ADoubleClickOnThePictureEndsTheSelectionAndChangesNoObject) {
  ProjektInfo* movie = Movie();
  CGraphics* monitor = OpenMonitor();
  ASSERT_TRUE(RunMonitorCommand(33504, movie, 0));
  const RECT video = monitor->GetVideoRect();
  POINT at{(video.left + video.right) / 2, (video.top + video.bottom) / 2};
  monitor->ClientToScreen(&at);
  // Both clicks fall on the same point and messages are pumped only after the second, so they
  // count as a double click. No move lies between press and release, so no rectangle is drawn.
  for (int i = 0; i < 2; ++i) {
    JxInputMouseButton(at, VK_LBUTTON, true);
    JxInputMouseButton(at, VK_LBUTTON, false);
  }
  JxPumpMessages();
  EXPECT_EQ(MONITOR_SELECT_NONE, GetMonitorSelectionMode());
  EXPECT_FALSE(IsObjectZoomed(Object(movie)));
  // Leaves the monitor at normal size, whatever the double click did to it.
  monitor->SetMaximized(false);
}

struct CursorCase {
  int32_t mode;
  int cursor;  // the program's cursor; 0: the arrow
};

class SelectionCursors : public ObjectSection, public testing::WithParamInterface<CursorCase> {};

TEST_P(SelectionCursors, TheCursorOverThePictureTellsTheSelectionMode) {
  Movie();
  CGraphics* monitor = OpenMonitor();
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  // The arrow set just before is the starting point, so in the modes with a cursor of their own
  // the mouse move has to replace it.
  SetMonitorSelectionMode(GetParam().mode);
  const RECT video = monitor->GetVideoRect();
  POINT at{(video.left + video.right) / 2, (video.top + video.bottom) / 2};
  monitor->ClientToScreen(&at);
  JxInputMouseMove(at);
  JxInputMouseMove(POINT{at.x + 3, at.y + 2});
  JxPumpMessages();
  // LoadCursor returns the same shared handle for the same resource, which is why the handles can
  // be compared directly.
  HCURSOR expected = ::LoadCursor(nullptr, GetParam().cursor ? MAKEINTRESOURCE(GetParam().cursor) : IDC_ARROW);
  // Without this check a cursor that fails to load would equal a missing current cursor and the
  // test would pass.
  ASSERT_NE(nullptr, expected);
  EXPECT_EQ(expected, ::GetCursor());
}

// Some modes share a cursor, 1028 for the two free ones and 1030 for proportional and colour, so
// this test cannot tell such a pair apart.
INSTANTIATE_TEST_SUITE_P(Modes, SelectionCursors,
                         testing::Values(CursorCase{MONITOR_SELECT_FREE, 1028}, CursorCase{MONITOR_SELECT_FREE_2, 1028},
                                         CursorCase{MONITOR_SELECT_PROPORTIONAL, 1030},
                                         CursorCase{MONITOR_SELECT_COLOUR, 1030}, CursorCase{MONITOR_SELECT_POINT, 906},
                                         CursorCase{MONITOR_SELECT_NONE, 0}));

// A plain stamped object at full volume, and one change each.
struct ModifiedCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table can capture nothing and reach the movie
  // only through the object and track passed in.
  void (*change)(PlayListEntry* object, SampleInfo* track);
  bool modified;
};

class ModifiedObjects : public ObjectSection, public testing::WithParamInterface<ModifiedCase> {};

TEST_P(ModifiedObjects, OnlyAPlainObjectIsUnmodified) {
  // The movie comes with its object selected, and the plain case must still count as unmodified:
  // selection is no modification.
  ProjektInfo* movie = Movie();
  PlayListEntry* object = Object(movie);
  GetParam().change(object, Track(movie, 0));
  // The track is passed along because the verdict depends on it: for a title, the white box mix is
  // the plain state.
  EXPECT_EQ(GetParam().modified, IsObjectModified(object, Track(movie, 0), movie));
}

INSTANTIATE_TEST_SUITE_P(
    Objects, ModifiedObjects,
    testing::Values(
        ModifiedCase{"plain", [](PlayListEntry*, SampleInfo*) {}, false},
        ModifiedCase{"quieter", [](PlayListEntry* o, SampleInfo*) { o->ple_Volume = 30000; }, true},
        ModifiedCase{"blue_box", [](PlayListEntry* o, SampleInfo*) { o->ple_VideoMixFlags = VMF_BLUE_BOX; }, true},
        ModifiedCase{"ghost", [](PlayListEntry* o, SampleInfo*) { o->ple_VideoWarpFlags |= VWF_GHOST; }, true},
        ModifiedCase{"effect_on", [](PlayListEntry* o, SampleInfo*) { o->ple_RFXActive.gfs_Words[0] |= 1u << 9; },
                     true},
        ModifiedCase{"title_boxed_white",
                     [](PlayListEntry* o, SampleInfo* t) {
                       // The title bit is added to the kind the fixture gave the track, and the
                       // object gets its own title flag as well. With both set, VMF_WHITE_BOX
                       // counts as unmodified.
                       t->si_Kind |= SF_TITLE;
                       o->ple_Flags3 |= PLE3_TITLE;
                       o->ple_VideoMixFlags = VMF_WHITE_BOX;
                     },
                     false},
        ModifiedCase{"title_stamped",
                     [](PlayListEntry* o, SampleInfo* t) {
                       // The same title without the white box mix counts as modified, the reverse
                       // of an ordinary video object, which is plain without any box.
                       t->si_Kind |= SF_TITLE;
                       o->ple_Flags3 |= PLE3_TITLE;
                     },
                     true}),
    [](const testing::TestParamInfo<ModifiedCase>& info) { return std::string(info.param.name); });

}  // namespace
