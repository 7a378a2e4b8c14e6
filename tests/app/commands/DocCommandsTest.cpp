// The document's command families through the real routing: WM_COMMAND to
// the main frame reaches the active movie window's document; item states
// come from the frame's menu update pass.
#include "CommandShell.h"

#include <cmath>
#include <cstring>

#include "app/document/CBex4Doc.h"
#include "app/document/CBexMultiDocTemplate.h"
#include "app/document/commands/DocCommandFamilies.h"
#include "app/frame/commands/DiscFillLevel.h"
#include "arranger/draw/Ruler.h"
#include "gui/layout/CLayoutWndManager.h"
#include "gui/layout/LayoutTypes.h"
#include "monitor/graphics/CGraphics.h"
#include "core/text/TimeFormat.h"
#include "model/records/ProjektFunctions.h"
#include "platform/ui/ColorDlg.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"
#include "support/ModalSteps.h"
#include "core/DialogScript.h"
#include "core/system/Requesters.h"
#include "video/cache/FrameCacheMonitor.h"
#include "arranger/storyboard/StoryboardEdit.h"
#include "model/services/NewMovies.h"
#include "arranger/view/CBex4View.h"
#include "arranger/view/DrawModeTable.h"
#include "arranger/view/DrawModes.h"
#include "model/records/Markers.h"
#include "records/Marker.h"

#include <map>
#include "audio/preview/PreviewStates.h"
#include "core/memory/MinList.h"
#include "model/records/Undo.h"
#include "records/Ranges.h"

namespace cmdtest {
namespace {

class DocCommands : public CommandShell {
 protected:
  void SetUp() override {
    CommandShell::SetUp();
    audio = Source(0x3);
    picture = Source(0x2000);
  }
  int32_t ObjectCount() const {
    int32_t n = 0;
    for (SampleInfo* track : TracksOf(movie)) n += track->si_PlayListEntries;
    return n;
  }
  void SelectAll() {
    for (SampleInfo* track : TracksOf(movie))
      for (PlayListEntry* object : ObjectsOf(track)) object->ple_Flags |= PLE_SELECTED;
  }
  void SetRange(int32_t left, int32_t right) {
    movie->pi_RangeInfo.ri_Left = left;
    movie->pi_RangeInfo.ri_Right = right;
  }
  SampleInfo* audio = nullptr;
  SampleInfo* picture = nullptr;
};

struct ForwardCase {
  UINT id;
  FeatureArea area;
  intptr_t argument;
};

// Commands whose feature is not part of the program yet: each reaches its
// area's registration point with the movie (and the value it carries).
const ForwardCase kForwards[] = {
    {33439, FeatureArea::Arranger, 0},      {34307, FeatureArea::VideoEffects, 0},
    {33322, FeatureArea::AudioEffects, 0},  {34719, FeatureArea::Arranger, 0},
    {33385, FeatureArea::Arranger, 0},
    {33314, FeatureArea::Monitor, 0},       {33321, FeatureArea::Layout, 0},
    {33320, FeatureArea::Layout, 0},        {33406, FeatureArea::Capture, 0},
    {33169, FeatureArea::Mixer, 0},         {34649, FeatureArea::Arranger, 0},
    {33502, FeatureArea::Monitor, 0},
    {33584, FeatureArea::VideoEffects, 0},  {33289, FeatureArea::Titles, 0},
    {50005, FeatureArea::VideoEffects, 0},  {33452, FeatureArea::AudioEffects, 0},
    {33147, FeatureArea::AudioEffects, 0},  {33472, FeatureArea::AudioTools, 0},
    {33149, FeatureArea::AudioTools, 0},    {34189, FeatureArea::Arranger, 0},
    {34175, FeatureArea::Recorder, 0},
    {34850, FeatureArea::Export, 5},
    {34727, FeatureArea::Export, 56},       {33343, FeatureArea::Export, 39},
    {35219, FeatureArea::Online, 0},        {33388, FeatureArea::Explorer, 0},
    {34979, FeatureArea::Arranger, 0},
};

TEST_F(DocCommands, EachForwardReachesItsFeatureAndShowsDisabledWithoutIt) {
  AddObject(0, 0, 48000, audio)->ple_Flags |= PLE_SELECTED;
  AddObject(1, 0, 48000, picture)->ple_Flags |= PLE_SELECTED;
  OfferAllFeatures(true);
  for (const ForwardCase& c : kForwards) {
    SCOPED_TRACE(c.id);
    Recorded().calls.clear();
    EXPECT_TRUE(Item(c.id).enabled);
    Command(c.id);
    ASSERT_EQ(1u, Recorded().calls.size());
    EXPECT_EQ((ForwardCall{c.area, c.id, movie, c.argument}), Recorded().calls[0]);
  }
  // The features answer "not available": the items are disabled.
  OfferAllFeatures(false);
  for (const ForwardCase& c : kForwards) EXPECT_FALSE(Item(c.id).enabled) << c.id;
  // With no feature registered at all the commands do nothing.
  FeatureCommandServiceSlot().Exchange(FeatureCommandServices{});
  Recorded().calls.clear();
  for (const ForwardCase& c : kForwards) {
    EXPECT_FALSE(Item(c.id).enabled) << c.id;
    Command(c.id);
  }
  EXPECT_TRUE(Recorded().calls.empty());
}

TEST_F(DocCommands, TheMonitorsSectionPresetsShowTheCheckTheMonitorGives) {
  AddObject(1, 0, 48000, picture)->ple_Flags |= PLE_SELECTED;
  OfferAllFeatures(true);
  Recorded().checked = {33503};
  for (UINT id = 33502; id <= 33506; ++id) {
    EXPECT_TRUE(Item(id).enabled) << id;
    EXPECT_EQ(id == 33503, Item(id).checked) << id;
  }
  Recorded().checked.clear();
}

TEST_F(DocCommands, HelpSwallowsTheNextCommandOnce) {
  AddObject(0, 0, 1000, audio)->ple_Flags |= PLE_SELECTED;
  AddObject(1, 0, 1000, audio)->ple_Flags |= PLE_SELECTED;
  app->m_bHelpMode = TRUE;
  Command(32983);  // Group
  PlayListEntry* first = ObjectOfNode(FirstNode(&TrackOfNode(FirstNode(&movie->pi_SampleInfoList))->si_PlayListEntryList));
  EXPECT_EQ(0, first->ple_GroupId);
  EXPECT_FALSE(app->m_bHelpMode);
  Command(32983);
  EXPECT_NE(0, first->ple_GroupId);
}

TEST_F(DocCommands, DrawModeLockRefusesRangeEditsSilentlyAndDisablesThem) {
  AddObject(0, 0, 48000, audio);
  SetRange(1000, 2000);
  EXPECT_TRUE(Item(57634).enabled);
  ProgramSettings.DrawModes[movie->pi_DrawMode].flags |= 0x100;
  EXPECT_FALSE(Item(57634).enabled);
  EXPECT_FALSE(Item(32978).enabled);
  Command(32978);  // Delete range: refused without a word
  EXPECT_EQ(48000, ObjectOfNode(FirstNode(&FirstTrack(movie)->si_PlayListEntryList))->ple_EndZeit);
  ProgramSettings.DrawModes[movie->pi_DrawMode].flags &= ~0x100u;
  // Without the program flag 0x80 the range rules leave the item enabled,
  // while Paste range is disabled for every project.
  SetRange(0, 0);
  EXPECT_FALSE(Item(57634).enabled);
  InitialSettings.flags &= ~0x80u;
  EXPECT_TRUE(Item(57634).enabled);
  EXPECT_FALSE(Item(57637).enabled);
}

TEST_F(DocCommands, ObjectEditsChangeTheMovieAndUndoGivesItBack) {
  AddObject(0, 0, 1000, audio);
  AddObject(0, 1000, 2000, audio);
  AddObject(1, 0, 2000, picture);
  CreateUndoProjekt(movie);
  Command(33058);  // Select all
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* object : ObjectsOf(track)) EXPECT_TRUE(object->ple_Flags & PLE_SELECTED);
  Command(32989);  // Delete
  EXPECT_EQ(0, ObjectCount());
  Command(33070);  // Undo
  EXPECT_EQ(3, ObjectCount());
  SelectAll();
  SetRange(500, 500);
  Command(33060);  // Split at the start marker
  EXPECT_EQ(5, ObjectCount());
  Command(33070);
  EXPECT_EQ(3, ObjectCount());
  Command(33071);  // Redo
  EXPECT_EQ(5, ObjectCount());
}

// Undo and Redo, in the Edit menu and as the movie commands, show enabled
// only while the movie has a step to go back or forward to.
TEST_F(DocCommands, UndoAndRedoShowEnabledOnlyWithAStepToGoTo) {
  auto states = [this] {
    return std::vector<bool>{Item(57643).enabled, Item(33070).enabled, Item(57644).enabled, Item(33071).enabled};
  };
  EXPECT_EQ(states(), (std::vector<bool>{false, false, false, false})) << "a new, empty movie";
  // Each edit ends in a step of the movie as it now is; a new movie holds one.
  ASSERT_EQ(1, movie->pi_UndoProjekts);
  AddObject(0, 0, 1000, audio);
  CreateUndoProjekt(movie);
  EXPECT_EQ(states(), (std::vector<bool>{true, true, false, false})) << "after an edit";
  Command(57643);
  EXPECT_EQ(0, ObjectCount());
  EXPECT_EQ(states(), (std::vector<bool>{false, false, true, true})) << "back at the first step";
  Command(57644);
  EXPECT_EQ(1, ObjectCount());
  EXPECT_EQ(states(), (std::vector<bool>{true, true, false, false})) << "forward again";
}

TEST_F(DocCommands, DeleteInTheRecordScreenClosesTheMovieWhenOthersAreOpen) {
  PlayListEntry* object = AddObject(0, 0, 1000, audio);
  object->ple_Flags |= PLE_SELECTED;
  frame->m_nWorkMode = 0;
  Command(32989);  // the only movie: nothing closes, nothing is deleted
  EXPECT_EQ(1, ObjectCount());
  EXPECT_EQ(1, SampleBase->sb_PLProjektCount);
  EXPECT_TRUE(TakePendingTitleUpdate());
  ProjektInfo* second = CreateNewProjekt(nullptr, NEW_MOVIE_UPDATE_DISC);
  app->Pump();
  ASSERT_NE(nullptr, second);
  ASSERT_EQ(2, SampleBase->sb_PLProjektCount);
  Command(32989);  // the active movie's window closes
  EXPECT_EQ(1, SampleBase->sb_PLProjektCount);
}

// The selected objects' colours from the colour dialog; Cancel changes nothing.
TEST_F(DocCommands, ObjectColoursComeFromTheColourDialog) {
  PlayListEntry* chosen = AddObject(0, 0, 1000, audio);
  PlayListEntry* other = AddObject(0, 2000, 3000, audio);
  chosen->ple_Flags |= PLE_SELECTED;
  const COLORREF otherColour = other->ple_Color, otherFrame = other->ple_FrameColor;
  AnswerColourDialog(3, true);
  Command(33051);
  EXPECT_EQ(chosen->ple_Color, jxui::BasicColors()[3]);
  AnswerColourDialog(17, true);
  Command(33055);
  EXPECT_EQ(chosen->ple_FrameColor, jxui::BasicColors()[17]);
  AnswerColourDialog(40, false);
  Command(33051);
  EXPECT_EQ(chosen->ple_Color, jxui::BasicColors()[3]);
  EXPECT_EQ(other->ple_Color, otherColour);
  EXPECT_EQ(other->ple_FrameColor, otherFrame);
  Command(33070);  // undo gives the frame colour back
  for (PlayListEntry* object : ObjectsOf(FirstTrack(movie)))
    EXPECT_NE(object->ple_FrameColor, jxui::BasicColors()[17]);
}

// The object dialogs open for the selected object and close with their
// close box; the properties and the offset need a selection.
TEST_F(DocCommands, ObjectDialogsOpenForTheSelectedObject) {
  struct Case {
    UINT id;
    bool picture;
    bool needsSelection;  // the item is disabled without one
  };
  const Case cases[] = {{33072, false, true}, {33509, true, false}, {33626, false, true}};
  JxUseManualClock(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    PlayListEntry* object = AddObject(0, 0, 1000, c.picture ? picture : audio);
    EXPECT_EQ(!c.needsSelection, Item(c.id).enabled);
    object->ple_Flags |= PLE_SELECTED;
    EXPECT_TRUE(Item(c.id).enabled);
    HWND shown = nullptr;
    char kind[64] = {};
    jxtest::ModalSteps::Arm({[&](HWND d) {
      shown = d;
      GetClassName(d, kind, sizeof kind);
      PostMessage(d, WM_SYSCOMMAND, SC_CLOSE, 0);  // the close box
    }});
    Command(c.id);
    EXPECT_STREQ("#32770", kind);
    EXPECT_NE(frame->GetSafeHwnd(), shown);
    EXPECT_FALSE(IsWindow(shown));
    object->ple_Flags &= ~PLE_SELECTED;
  }
}

// The movie menu lists the movies open in windows above nothing else; the
// one chosen with the keys becomes the active movie.
TEST_F(DocCommands, TheMovieMenuChangesTheActiveMovie) {
  AddObject(0, 0, 1000, audio);  // changed: the next new movies open beside it
  ProjektInfo* second = CreateNewProjekt(nullptr, NEW_MOVIE_UPDATE_DISC);
  app->Pump();
  AddObject(0, 0, 1000, audio);
  ProjektInfo* third = CreateNewProjekt(nullptr, NEW_MOVIE_UPDATE_DISC);
  app->Pump();
  ASSERT_TRUE(second && third);
  ASSERT_EQ(third, shell::GetActiveProjekt());
  Command(32854);  // the first movie
  ASSERT_EQ(movie, shell::GetActiveProjekt());
  std::vector<UINT> ids;
  int idles = 0;
  JxOnMenuIdle([&](HWND) {
    if (idles++) return;
    HMENU menu = JxTrackedMenu(frame->GetSafeHwnd());
    for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) ids.push_back(GetMenuItemID(menu, i));
    for (int vk : {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}) {
      JxInputKey(vk, true);
      JxInputKey(vk, false);
    }
  });
  Command(33490);
  JxOnMenuIdle(nullptr);
  app->Pump();
  EXPECT_EQ(ids, (std::vector<UINT>{32854, 32855, 32856}));
  EXPECT_EQ(third, shell::GetActiveProjekt());
}

// The cut menu opens below the button that asked for it.
TEST_F(DocCommands, TheCutMenuOpensBelowItsButton) {
  HWND button = CreateWindowEx(0, "Button", "cut", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 300, 200, 40, 20,
                               frame->GetSafeHwnd(), reinterpret_cast<HMENU>(static_cast<intptr_t>(33489)), nullptr,
                               nullptr);
  ASSERT_NE(nullptr, button);
  SetWindowPos(button, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  RECT shown{}, pressed{};
  GetWindowRect(button, &pressed);
  std::vector<UINT> ids;
  JxOnMenuIdle([&](HWND popup) {
    if (!ids.empty()) return;
    GetWindowRect(popup, &shown);
    HMENU menu = JxTrackedMenu(frame->GetSafeHwnd());
    for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) ids.push_back(GetMenuItemID(menu, i));
  });
  const POINT at{(pressed.left + pressed.right) / 2, (pressed.top + pressed.bottom) / 2};
  JxInputMouseMove(at);
  JxInputMouseButton(at, VK_LBUTTON, true);
  JxInputMouseButton(at, VK_LBUTTON, false);
  app->Pump();
  JxOnMenuIdle(nullptr);
  DestroyWindow(button);
  EXPECT_EQ(ids, (std::vector<UINT>{33482, 33483, 33484, 0, 33259, 33260, 0, 33481}));
  EXPECT_EQ(shown.left, pressed.left);
  EXPECT_EQ(shown.top, pressed.bottom);
}

// Maximising the scene overview from an embedded layout switches to the
// arranger's layout and reducing it comes back; a free layout stays.
TEST_F(DocCommands, TheSceneOverviewTakesTheMainScreenAndGivesItBack) {
  std::vector<_tLayoutDefinition> table(3);
  const int32_t numbers[] = {LAYOUT_NUM_EDIT, LAYOUT_NUM_MAX_ARRANGER, LAYOUT_NUM_VCR};
  const char* names[] = {"Edit", "Arranger", "Recorder"};
  for (size_t i = 0; i < table.size(); ++i) {
    table[i].number = numbers[i];
    table[i].name = names[i];
    table[i].options = numbers[i] == LAYOUT_NUM_VCR ? LAYOUT_OPT_FREE : LAYOUT_OPT_EMBEDDED;
  }
  auto manager = std::make_unique<CLayoutWndManager>();
  manager->Init(&table, LAYOUT_NUM_EDIT);
  CLayoutWndManager* saved = GetLayoutWndManager();
  SetLayoutWndManager(manager.get());
  EXPECT_TRUE(Item(34737).enabled);
  Command(34740);  // not maximised: nothing to reduce
  EXPECT_EQ(LAYOUT_NUM_EDIT, GetCurrentLayoutId());
  Command(34737);
  EXPECT_EQ(LAYOUT_NUM_MAX_ARRANGER, GetCurrentLayoutId());
  Command(34737);  // again: the layout to come back to stays
  EXPECT_EQ(LAYOUT_NUM_EDIT, GetStoredLayoutId());
  Command(34740);
  EXPECT_EQ(LAYOUT_NUM_EDIT, GetCurrentLayoutId());
  manager->SwitchToLayout(LAYOUT_NUM_VCR);
  Command(34737);
  EXPECT_EQ(LAYOUT_NUM_VCR, GetCurrentLayoutId());
  SetLayoutWndManager(saved);
}

// The monitor leaves and joins the main screen's layout; the item shows
// whether the layout holds it.
TEST_F(DocCommands, TheMonitorSwitchTakesItOutOfTheLayoutAndBack) {
  std::vector<_tLayoutDefinition> table(1);
  table[0].number = LAYOUT_NUM_EDIT;
  table[0].name = "Edit";
  table[0].options = LAYOUT_OPT_EMBEDDED;
  table[0].visibleMask = LAYOUT_WINDOW_VISIBLE_MAINFRAME | LAYOUT_WINDOW_VISIBLE_VIDEO;
  auto manager = std::make_unique<CLayoutWndManager>();
  manager->Init(&table, LAYOUT_NUM_EDIT);
  CLayoutWndManager* saved = GetLayoutWndManager();
  SetLayoutWndManager(manager.get());
  ASSERT_TRUE(CreateVideoMonitorWindow(true, frame));
  EXPECT_TRUE(Item(34214).checked);
  for (UINT id : {33474u, 34269u, 34214u}) {
    SCOPED_TRACE(id);
    const bool before = Item(34214).checked;
    Command(id);
    EXPECT_NE(before, Item(34214).checked);
    EXPECT_EQ(!before, (GetCurrentLayoutMask() & LAYOUT_WINDOW_VISIBLE_VIDEO) != 0);
  }
  DestroyVideoMonitorWindow();
  SetLayoutWndManager(saved);
}

// The range moves: forward ones clamp at the movie's end, backward ones at 0.
TEST_F(DocCommands, RangeMovesShiftMirrorAndCollapseTheRange) {
  struct Case {
    UINT id;
    int32_t size, left, right, wantLeft, wantRight;
  };
  const Case cases[] = {
      {32976, 200, 60, 100, 61, 101},  {33113, 110, 60, 100, 80, 110}, {32975, 200, 0, 100, 0, 99},
      {33112, 200, 60, 100, 40, 80},   {33091, 200, 60, 100, 100, 100}, {33090, 200, 60, 100, 60, 60},
      {32971, 130, 60, 100, 60, 100},  {32971, 200, 60, 100, 100, 140}, {32970, 200, 60, 100, 20, 60},
      {32970, 200, 40, 100, 40, 100},  {32974, 200, 60, 100, 200, 200}, {32973, 200, 60, 100, 0, 0},
      {32972, 200, 60, 100, 0, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    movie->pi_Size = c.size;
    SetRange(c.left, c.right);
    Command(c.id);
    EXPECT_EQ(c.wantLeft, movie->pi_RangeInfo.ri_Left);
    EXPECT_EQ(c.wantRight, movie->pi_RangeInfo.ri_Right);
    EXPECT_EQ(c.wantLeft, movie->pi_OldRangeInfo.ri_Left);
  }
}

TEST_F(DocCommands, AddTrackStopsAtEightTracks) {
  const int32_t tracks = movie->pi_SampleInfos;
  Command(33302);
  EXPECT_EQ(std::min(tracks + 1, 8), movie->pi_SampleInfos);
  while (movie->pi_SampleInfos < 8) Command(33302);
  Command(33302);
  EXPECT_EQ(8, movie->pi_SampleInfos);
}

TEST_F(DocCommands, PanFollowsTheTrackParity) {
  struct Case {
    UINT id;
    float even, odd;
  };
  const Case cases[] = {{33296, 0.0f, 1.0f}, {33297, 0.0f, 0.5f}, {33298, 0.5f, 0.0f}, {33299, 1.0f, 0.0f},
                        {33300, 0.0f, 0.0f}};
  PlayListEntry* even = AddObject(0, 0, 1000, audio);
  PlayListEntry* odd = AddObject(1, 0, 1000, audio);
  PlayListEntry* unselected = AddObject(2, 0, 1000, audio);
  even->ple_Flags |= PLE_SELECTED;
  odd->ple_Flags |= PLE_SELECTED;
  unselected->ple_Pan = 0.25f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_TRUE(Item(c.id).enabled);
    Command(c.id);
    EXPECT_EQ(c.even, even->ple_Pan);
    EXPECT_EQ(c.odd, odd->ple_Pan);
    EXPECT_EQ(0.25f, unselected->ple_Pan);
  }
}

TEST_F(DocCommands, FadeInAndOutToggles) {
  PlayListEntry* object = AddObject(0, 0, 48000, audio);
  object->ple_Flags3 |= PLE3_CURRENT;
  movie->pi_RasterLength = 1200.7;
  EXPECT_FALSE(Item(33284).checked);
  Command(33284);
  EXPECT_EQ(1200, object->ple_StartOffset);
  EXPECT_EQ(1200, object->ple_EndOffset);
  EXPECT_TRUE(Item(33284).checked);
  Command(33284);
  EXPECT_EQ(0, object->ple_StartOffset);
  EXPECT_EQ(0, object->ple_EndOffset);
}

TEST_F(DocCommands, TempoPresetsAndStepsWithTheirChecks) {
  struct Case {
    double before;
    UINT id;
    double after;
  };
  const Case cases[] = {{120, 33226, 60},  {120, 33240, 200}, {195, 33183, 205}, {200, 33183, 200},
                        {60, 33184, 60},   {70, 33184, 60},   {120, 33231, 110}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    movie->pi_BPM = c.before;
    movie->pi_RasterOn = 0;
    Command(c.id);
    EXPECT_EQ(c.after, movie->pi_BPM);
    if (c.after != c.before) {
      EXPECT_EQ(1, movie->pi_RasterOn);
    }
  }
  movie->pi_BPM = 60;
  EXPECT_TRUE(Item(33226).checked);
  EXPECT_FALSE(Item(33227).checked);
  movie->pi_BPM = 210;
  EXPECT_TRUE(Item(33241).checked);
}

TEST_F(DocCommands, RasterMenuChecksTheChoiceAndTheSwitchRestoresIt) {
  Command(35159);  // 1/4 beat
  EXPECT_EQ(4, movie->pi_RasterDivision);
  EXPECT_EQ(1, movie->pi_RasterOn);
  EXPECT_TRUE(Item(35159).checked);
  EXPECT_FALSE(Item(35166).checked);
  Command(35166);  // raster off: the switch is the checked choice
  EXPECT_EQ(0, movie->pi_RasterOn);
  EXPECT_TRUE(Item(35166).checked);
  EXPECT_FALSE(Item(35159).checked);
  EXPECT_TRUE(Item(33061).checked);
  Command(35166);  // on again: the previous choice
  EXPECT_TRUE(Item(35159).checked);
  Command(35164);  // frames
  EXPECT_TRUE(Item(35164).checked);
}

TEST_F(DocCommands, ZoomFiveFramesNeedsMoreThanTenFramesASecond) {
  movie->pi_FrameRate = 10.0;
  EXPECT_FALSE(Item(33366).enabled);
  movie->pi_FrameRate = 25.0;
  EXPECT_TRUE(Item(33366).enabled);
  EXPECT_TRUE(Item(33384).enabled);
}

// The keys of the main accelerator table that send the standard ids.
TEST_F(DocCommands, CtrlNMakesANewMovieAndDelDeletesTheSelection) {
  auto key = [&](int vk, bool ctrl) {
    if (ctrl) JxInputKey(VK_CONTROL, true);
    JxInputKey(vk, true);
    JxInputKey(vk, false);
    if (ctrl) JxInputKey(VK_CONTROL, false);
    app->Pump();
  };
  ::SetFocus(frame->GetSafeHwnd());
  AddObject(0, 0, 1000, audio)->ple_Flags |= PLE_SELECTED;
  AddObject(0, 2000, 3000, audio);
  key(VK_DELETE, false);
  EXPECT_EQ(1, ObjectCount());
  EXPECT_TRUE(Item(57632).enabled);
  // The movie is changed, so the new one opens beside it.
  key('N', true);
  EXPECT_EQ(2, SampleBase->sb_PLProjektCount);
}

TEST_F(DocCommands, TheFrameCacheDiagnosticsOpenFromTheMovie) {
  for (UINT id : {34258u, 34259u, 34270u, 34308u}) EXPECT_TRUE(Item(id).enabled) << id;
  Command(34259);
  CDynamicFrameCache* monitor = GetFrameCacheWindow();
  ASSERT_NE(nullptr, monitor);
  EXPECT_TRUE(::IsWindowVisible(monitor->m_hWnd));
  monitor->DestroyWindow();
  bool settingsShown = false;
  dialogtest::ModalScript script([&](HWND dialog) {
    settingsShown = true;
    dialogtest::Click(dialog, IDCANCEL);
  });
  Command(34258);
  EXPECT_TRUE(settingsShown);
  // The benchmark renders from the movie's start and gives the range back.
  SetRange(100, 900);
  ScriptedRequesters requesters;
  Command(34270);
  ASSERT_EQ(1u, requesters.Shown().size());
  EXPECT_EQ(0u, requesters.Shown()[0].text.find("Duration: "));
  EXPECT_EQ(100, movie->pi_RangeInfo.ri_Left);
  EXPECT_EQ(900, movie->pi_RangeInfo.ri_Right);
}

TEST_F(DocCommands, TransportIsTheDocumentsUnlessAFilePreviewRuns) {
  EXPECT_TRUE(Item(33220).enabled);
  EXPECT_TRUE(Item(33221).enabled);
  EXPECT_TRUE(Item(33222).enabled);
}

TEST_F(DocCommands, RangeMarkersStoreUpToTen) {
  SetRange(100, 900);
  Command(32990);  // F1
  Command(33000);  // number 12: above the limit
  ASSERT_EQ(1, movie->pi_Ranges);
  auto* entry = ObjectOfNode(FirstNode(&movie->pi_RangeList));
  EXPECT_STREQ("F1", entry->ple_Name);
  EXPECT_EQ(100, entry->ple_StartZeit);
  EXPECT_EQ(900, entry->ple_EndZeit);
  SetRange(200, 300);
  Command(32990);
  EXPECT_EQ(1, movie->pi_Ranges);
  EXPECT_EQ(200, entry->ple_StartZeit);
}

TEST_F(DocCommands, EveryIdBelongsToOneRowOnly) {
  // The index keeps the first row of an id; a second row would be dead.
  std::map<UINT, const char*> owner;
  for (const DocCommandFamily* family : GetDocCommandFamilies())
    for (size_t i = 0; i < family->count; ++i) {
      const DocCommandRow& row = family->rows[i];
      for (UINT id = row.id; id <= (row.lastId ? row.lastId : row.id); ++id) {
        auto [it, fresh] = owner.emplace(id, family->name);
        EXPECT_TRUE(fresh) << id << " in " << family->name << " and " << it->second;
      }
    }
}

}  // namespace
}  // namespace cmdtest

namespace cmdtest {
namespace {

class ViewZoom : public CommandShell {
 protected:
  SampleInfoView& View() { return FirstTrack(movie)->si_View[movie->pi_ActiveView]; }
  int32_t Span() { return View().siv_EndSample - View().siv_StartSample; }
};

TEST_F(ViewZoom, ZoomAndScrollCommandsMoveTheActiveView) {
  movie->pi_Size = 48000 * 60;
  View().siv_Width = 800;
  View().siv_StartSample = 48000;
  View().siv_EndSample = 48000 * 21;
  const int32_t span = Span();
  Command(32963);  // zoom in
  EXPECT_LT(Span(), span);
  const int32_t zoomed = Span();
  Command(32965);  // zoom out
  EXPECT_GT(Span(), zoomed);
  Command(32959);  // to the start
  EXPECT_EQ(0, View().siv_StartSample);
  const int32_t width = Span();
  Command(32968);  // a page to the right
  EXPECT_EQ(width, View().siv_StartSample);
}

// Each zoom preset gives every cell of the view (as wide as a time label
// with one more digit) the preset's number of frames.
TEST_F(ViewZoom, ZoomPresetsShowTheirFramesInEachCell) {
  struct Case {
    UINT id;
    double rate;
    int frames;
  };
  const Case cases[] = {{33384, 25.0, 1}, {33366, 25.0, 5}, {33367, 25.0, 25}, {33251, 30.0, 300},
                        {33252, 25.0, 1500}, {33253, 24.0, 14400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    movie->pi_FrameRate = c.rate;
    movie->pi_Size = 48000 * 3600;
    View().siv_Width = 800;
    View().siv_StartSample = 0;
    View().siv_EndSample = 48000 * 10;
    movie->pi_RangeInfo.ri_Left = movie->pi_RangeInfo.ri_Right = 48000;
    Command(c.id);
    const double ms = 1000.0 / c.rate * c.frames;
    char label[80] = {};
    const ProjectTimeInfo time = GetProjektTimeInfo(movie);
    FormatPositionByTimeFormat(&time, 48000 + static_cast<int32_t>(ms * 48 / 2), label, 0, false);
    std::strcat(label, "0");
    const double cells = 800.0 / GetTextWidth(nullptr, label);
    EXPECT_NEAR(ms * 48 * cells - 48, Span(), 2.0);
  }
}

TEST_F(ViewZoom, TheNeighbourMarkerCommandsCentreTheViewOnTheNextMarker) {
  movie->pi_Size = 48000 * 60;
  View().siv_Width = 800;
  View().siv_StartSample = 48000 * 10;
  View().siv_EndSample = 48000 * 20;
  for (auto [type, at] : {std::pair{MARKER_SCENE, 48000 * 12}, std::pair{MARKER_POSITION, 48000 * 18}}) {
    CursorPosition position{at, nullptr};
    NewCursorEntry(movie, type, &position, nullptr);
  }
  auto middle = [&] { return (View().siv_StartSample + View().siv_EndSample) / 2; };
  Command(33077);  // right of the middle
  EXPECT_NEAR(48000 * 18, middle(), 1);
  Command(33076);
  EXPECT_NEAR(48000 * 12, middle(), 1);
  EXPECT_EQ(48000 * 10, Span());
}

// The object representation switch runs the view's own storyboard switch;
// the item is checked on the timeline.
TEST_F(ViewZoom, TheObjectRepresentationSwitchLeavesAndReturnsToTheTimeline) {
  movie->pi_EditMode = 1;
  for (int i = 0; i < 4 && movie->pi_DrawMode != 0; ++i) Command(33466);
  ASSERT_EQ(0, movie->pi_DrawMode);
  EXPECT_TRUE(Item(33466).checked);
  Command(33466);
  EXPECT_NE(0, movie->pi_DrawMode);
  EXPECT_FALSE(Item(33466).checked);
}

// The program's draw-mode table: the timeline, the single-line storyboard, the
// extended timeline and the multi-line storyboard.
void UseTheProgramsDrawModes() {
  const uint64_t table[] = {0x2055, (uint64_t{4} << 32) | 0x113, (uint64_t{1} << 32) | 0x10055,
                            (uint64_t{0xA} << 32) | 0x100};
  for (int32_t mode = 0; mode < 4; ++mode) SetDrawModeEntry(mode, table[mode]);
}

TEST_F(ViewZoom, TheInterfaceModeTogglesAndALockedMovieReturnsToTheTimeline) {
  // The alternate interface shows a storyboard movie in the single-line storyboard.
  UseTheProgramsDrawModes();
  movie->pi_EditMode = 1;
  const bool before = GetInterfaceModeFlag();
  Command(33475);
  EXPECT_NE(before, GetInterfaceModeFlag());
  // Back to the default mode: a movie in a locked draw mode goes to mode 0.
  if (!GetInterfaceModeFlag()) Command(33475);
  ASSERT_TRUE(GetInterfaceModeFlag());
  movie->pi_DrawMode = 2;
  ProgramSettings.DrawModes[2].flags |= 0x100;
  Command(33475);
  EXPECT_FALSE(GetInterfaceModeFlag());
  EXPECT_EQ(0, movie->pi_DrawMode);
}

// The mode commands go to the first mode of the table that has their window;
// when the table has none, the movie goes on to its next mode as Tab does.
TEST_F(ViewZoom, AModeCommandWhoseModeTheTableLacksMovesOnToTheNextMode) {
  UseTheProgramsDrawModes();
  movie->pi_EditMode = 1;
  movie->pi_DrawMode = 0;
  Command(34734);  // Overview: the multi-line storyboard's mode
  EXPECT_EQ(3, movie->pi_DrawMode);
  Command(34736);
  ASSERT_EQ(0, movie->pi_DrawMode);
  SetDrawModeEntry(3, (uint64_t{8} << 32) | 0x100);  // no mode has the overview's window
  struct Step {
    UINT command;
    int32_t mode;
  };
  for (const Step& step : {Step{34734, 1}, Step{34734, 3}, Step{34734, 0}}) {
    Command(step.command);
    EXPECT_EQ(step.mode, movie->pi_DrawMode) << "the next mode in the cycle";
  }
}

// The mode buttons of the movie's view come from the document's own update
// rule: after the program's idle pass the button of the mode the movie shows
// is checked and shows its pressed face, the others their standard one.
TEST_F(ViewZoom, TheIdlePassPressesTheButtonOfTheMovieShownMode) {
  // A movie window opened with the program's table has a window for each mode.
  UseTheProgramsDrawModes();
  movie = CreateNewProjekt(nullptr, NEW_MOVIE_UPDATE_DISC);
  app->Pump();
  ASSERT_NE(nullptr, movie);
  movie->pi_EditMode = 2;
  CBex4View* view = nullptr;
  for (POSITION d = docTemplate->GetFirstDocPosition(); d && !view;) {
    CDocument* document = docTemplate->GetNextDoc(d);
    for (POSITION v = document->GetFirstViewPosition(); v && !view;)
      if (auto* shown = dynamic_cast<CBex4View*>(document->GetNextView(v)); shown && shown->GetProjekt() == movie)
        view = shown;
  }
  ASSERT_NE(nullptr, view);
  const UINT buttons[] = {ID_DRAWMODE_ARRANGER, ID_DRAWMODE_STORYBOARD, ID_DRAWMODE_MLSTORYBOARD};
  struct Case {
    const char* name;
    int32_t mode;
    UINT current;  // the button of that mode
  };
  const Case cases[] = {{"timeline", 0, ID_DRAWMODE_ARRANGER}, {"storyboard", 1, ID_DRAWMODE_STORYBOARD}};
  std::map<UINT, QImage> faces[2];  // each button's face in each mode
  for (int i = 0; i < 2; ++i) {
    const Case& c = cases[i];
    Command(c.current);
    ASSERT_EQ(c.mode, movie->pi_DrawMode) << c.name;
    CWnd* window = view->GetDrawModeWindowCWnd(DrawModeViewDCMode(c.mode));
    ASSERT_NE(nullptr, window) << c.name;
    app->OnIdle(0);
    app->Pump();
    for (UINT id : buttons) {
      HWND button = ::GetDlgItem(window->m_hWnd, static_cast<int>(id));
      ASSERT_NE(nullptr, button) << c.name << " " << id;
      EXPECT_EQ(id == c.current ? BST_CHECKED : BST_UNCHECKED, ::SendMessage(button, BM_GETCHECK, 0, 0))
          << c.name << " " << id;
      faces[i][id] = JxReadWindowPixels(button, true);
    }
  }
  for (UINT id : {ID_DRAWMODE_ARRANGER, ID_DRAWMODE_STORYBOARD})
    EXPECT_NE(faces[0][id], faces[1][id]) << id << ": pressed in its own mode only";
  EXPECT_EQ(faces[0][ID_DRAWMODE_MLSTORYBOARD], faces[1][ID_DRAWMODE_MLSTORYBOARD]) << "Overview stays as it is";
}

TEST_F(ViewZoom, OptimizeTimelineShowsTheWholeMovieWithItsMarkers) {
  AddObject(0, 0, 48000 * 30, Source(0x10));
  movie->pi_Size = 48000 * 30;  // as the edit that put the object there keeps it
  movie->pi_RangeInfo.ri_Left = 48000;
  movie->pi_RangeInfo.ri_Right = 96000;
  View().siv_Width = 800;
  View().siv_StartSample = 48000;
  View().siv_EndSample = 96000;
  Command(33122);
  EXPECT_EQ(0, View().siv_StartSample);
  EXPECT_GE(View().siv_EndSample, 48000 * 30);
  EXPECT_NE(nullptr, FindCursorEntry(movie, MARKER_START, nullptr));
  EXPECT_NE(nullptr, FindCursorEntry(movie, MARKER_END, nullptr));
}

}  // namespace
}  // namespace cmdtest

namespace cmdtest {
namespace {

class StoryboardClipboard : public CommandShell {};

TEST_F(StoryboardClipboard, ALockedMovieCopiesIntoTheStoryboardsClipboard) {
  PlayListEntry* object = AddObject(0, 0, 48000, Source(0x10));
  object->ple_Flags |= PLE_SELECTED;
  ProgramSettings.DrawModes[movie->pi_DrawMode].flags |= 0x100;
  FreeStoryboardClipboard();
  EXPECT_FALSE(Item(33487).enabled);
  Command(33486);  // Copy
  EXPECT_TRUE(StoryboardCanPaste());
  EXPECT_TRUE(Item(33487).enabled);
  FreeStoryboardClipboard();
}

}  // namespace
}  // namespace cmdtest
