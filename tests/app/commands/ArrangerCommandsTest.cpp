// The commands the document and the main frame hand to the arranger, with
// the arranger's handler installed as the program installs it: WM_COMMAND to
// the main frame, the movie and its view checked afterwards, item states
// from the frame's menu update pass.
#include "CommandShell.h"

#include "app/document/ProjektLife.h"
#include "app/services/InstallServices.h"
#include "app/frame/commands/FilePreview.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"
#include "platform/win/Time.h"
#include "model/media/ImportFileInfo.h"
#include "project/load/LoadSupport.h"
#include "support/TestSupport.h"
#include "arranger/storyboard/CMultiLineSBDrawModeWindow.h"
#include "arranger/view/CBex4View.h"
#include "arranger/view/DrawModeTable.h"
#include "arranger/view/DrawModes.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "model/records/Objects.h"
#include "model/services/NewMovies.h"
#include "support/Deadline.h"
#include "support/ModalSteps.h"
#include "arranger/draw/ObjectDrawing.h"
#include "arranger/draw/ViewRedraw.h"
#include "platform/ui/UiTest.h"
#include "arranger/view/MovieLoading.h"
#include "arranger/view/ViewShellServices.h"
#include "core/memory/MinList.h"
#include "model/objects/RubberBands.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "core/settings/SettingsStore.h"
#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

namespace cmdtest {
namespace {

// Works on the movie and frame that CommandShell builds, with the arranger's and the playback's
// real services put in place of the shell's empty ones. Everything process-wide that SetUp
// replaces is kept in a saved field and put back by TearDown, so a new setting changed here needs
// the same pair.
class ArrangerCommands : public CommandShell {
 protected:
  void SetUp() override {
    CommandShell::SetUp();
    // These have to be read before InstallServices below, or TearDown would put back the
    // arranger's own sets instead of the ones found.
    savedLoad = MovieLoadServiceSlot().Get();
    savedViewShell = ViewShellServiceSlot().Get();
    savedOptions = GetArrangerDisplayOptions();
    // Swaps in an empty set and keeps the one it replaces, so the lookups start out the same
    // whatever ran before.
    savedLookups = SetLookupServices(LookupServices{});
    InitArrangerDrawingValues(&ProgramSettings);
    InstallServices(kPlaybackServices | kArrangerServices);
    SwitchDrawMode(movie, 0, true);
    // The two sources differ in their kind flags alone. The commands tell sound from picture by
    // these, as the zoom test shows when it skips the first and finds the second.
    audio = Source(0x3);
    picture = Source(0x2000);
    // One minute at the 48000 rate that CommandShell::SetUp sets, so 2880000 samples.
    movie->pi_Size = 48000 * 60;
    movie->pi_RasterOn = 0;
    // The view shows 20 seconds, 960000 samples, over a width of 800, which is 1200 samples for
    // each unit of width. The page and ruler steps expected in the tests belong to this span.
    View().siv_Width = 800;
    View().siv_StartSample = 0;
    View().siv_EndSample = 48000 * 20;
  }
  // The service sets go back only after the base has destroyed the frame and deleted the movies,
  // so the handlers a closing window or movie may call are still the ones it was opened with.
  void TearDown() override {
    SetArrangerDisplayOptions(savedOptions);
    CommandShell::TearDown();
    MovieLoadServiceSlot().Exchange(savedLoad);
    ViewShellServiceSlot().Exchange(savedViewShell);
    SetLookupServices(savedLookups);
  }
  // Looked up again on each call, since a test may put another movie into the field, as the zoom
  // button test does.
  SampleInfoView& View() { return FirstTrack(movie)->si_View[movie->pi_ActiveView]; }
  // Writes the marker entry and both ends of the range, which leaves an empty range at the
  // position. Tests read the position back from either place, so the two must agree before a
  // command runs. Without a start marker entry only the range moves.
  void SetStart(int32_t at) {
    if (MarkerListEntry* start = FindCursorEntry(movie, MARKER_START, nullptr)) start->mle_StartSample = at;
    movie->pi_RangeInfo.ri_Left = movie->pi_RangeInfo.ri_Right = at;
  }
  void AddMarker(int32_t type, int32_t at) {
    CursorPosition position{at, nullptr};
    NewCursorEntry(movie, type, &position, nullptr);
  }
  // A media project in memory of the kind (its first track's kind flags).
  ProjektInfo* Media(uint32_t kind, int32_t length) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_FileName = "media.wav";
    // Kept in a named local because npp_DirName takes only the pointer, which must stay valid
    // until CreateProjekt returns.
    const std::string folder = jxtest::ScratchDir("arranger-media").string();
    params.npp_DirName = folder.c_str();
    params.npp_Sample.sp_Flags = SF_MEMORY;
    params.npp_Sample.sp_Length = length;
    ProjektInfo* media = CreateProjekt(&params, CPF_NO_PROGRESS | CPF_NO_OVERVIEWS);
    // The kind is added to the flags that creation has set, not put in their place. A failed
    // creation comes back as null, which callers assert on before they use the media.
    if (media) FirstTrack(media)->si_Kind |= kind;
    return media;
  }
  // Sets the source projekt beside the source sample, because commands such as the aspect switch
  // change the media's projekt and not just its track. The media must exist and the track index
  // must be one the movie has.
  PlayListEntry* AddMediaObject(int32_t track, int32_t start, int32_t end, ProjektInfo* media) {
    PlayListEntry* object = AddObject(track, start, end, FirstTrack(media));
    object->ple_SourceProjekt = media;
    return object;
  }
  MovieLoadServices savedLoad;
  LookupServices savedLookups;
  ViewShellServices savedViewShell;
  uint32_t savedOptions = 0;
  // Both are also entered in the shell's list of sources, which deletes them in the base TearDown;
  // nothing here frees them.
  SampleInfo* audio = nullptr;
  SampleInfo* picture = nullptr;
};

TEST_F(ArrangerCommands, TheViewDisplaySwitchesFlipTheirBitAndShowItChecked) {
  // From zero, the whole option word can be compared with the one bit, so a command that touched a
  // second bit would fail too.
  SetArrangerDisplayOptions(0);
  const struct {
    UINT id;
    uint32_t bit;
  } cases[] = {{34309, 0x1}, {34410, 0x8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_TRUE(Item(c.id).enabled);
    EXPECT_FALSE(Item(c.id).checked);
    Command(c.id);
    EXPECT_EQ(c.bit, GetArrangerDisplayOptions());
    EXPECT_TRUE(Item(c.id).checked);
    Command(c.id);
    EXPECT_EQ(0u, GetArrangerDisplayOptions());
    EXPECT_FALSE(Item(c.id).checked);
  }
}

// With 34410 an unselected picture shows its icons as a selected one does;
// switched off, the view looks as before.
TEST_F(ArrangerCommands, TheObjectIconsSwitchRedrawsTheViewWithTheIcons) {
  SetArrangerDisplayOptions(0);
  AddObject(0, 48000, 480000, picture);
  CBex4View* view = GetProjektView(movie);
  ASSERT_NE(nullptr, view);
  // Redrawn and pumped before the first picture is taken, so that the added object is already
  // painted in it and the icons are the only difference expected later.
  RedrawProjektViews(movie, 0);
  app->Pump();
  const QImage before = JxReadWindowPixels(view->GetSafeHwnd(), true);
  ASSERT_FALSE(before.isNull());
  Command(34410);
  const QImage icons = JxReadWindowPixels(view->GetSafeHwnd(), true);
  EXPECT_NE(before, icons);
  Command(34410);
  // Compares the whole window, so an icon left behind anywhere in the view fails the test.
  EXPECT_EQ(before, JxReadWindowPixels(view->GetSafeHwnd(), true));
}

TEST_F(ArrangerCommands, ZoomToTheFirstPictureOrVideoObjectShowsJustThatObject) {
  AddObject(0, 0, 96000, audio);
  EXPECT_FALSE(Item(33385).enabled) << "no picture or video object";
  // The picture runs from second 5 to second 7. The view has to take exactly these bounds with no
  // margin, although the sound on the first track starts earlier.
  AddObject(1, 240000, 336000, picture);
  EXPECT_TRUE(Item(33385).enabled);
  Command(33385);
  EXPECT_EQ(240000, View().siv_StartSample);
  EXPECT_EQ(336000, View().siv_EndSample);
}

// Each stepping command moves the start marker from 100000 to its target: an
// object edge, a marker of its types, a page or a ruler unit (96000 here).
TEST_F(ArrangerCommands, SteppingMovesTheStartMarkerToTheNextEdgeOrMarkerOfItsKind) {
  // From 100000 the nearest edges are 60000 behind, where the two sounds meet, and 150000 ahead.
  // Each kind of marker lies at distances of its own, so a command that looked for the wrong kind
  // would land on a wrong number.
  AddObject(0, 0, 60000, audio);
  AddObject(0, 60000, 150000, audio);
  AddMarker(MARKER_SCENE, 40000);
  AddMarker(MARKER_SCENE, 170000);
  AddMarker(MARKER_POSITION, 130000);
  AddMarker(MARKER_COMM_START, 20000);
  AddMarker(MARKER_COMM_END, 180000);
  // 34660 looks back for a position marker, finds none before 100000 and leaves the start where it
  // is. 34649 moves on by the whole visible span: 100000 + 960000 = 1060000.
  const struct {
    UINT id;
    int32_t target;
  } cases[] = {{33075, 150000}, {33074, 60000}, {34655, 170000}, {34656, 40000},
               {34659, 130000}, {34660, 100000}, {34657, 180000}, {34658, 20000},
               {34649, 100000 + 48000 * 20}, {34652, 100000 - 96000}, {34651, 100000 + 96000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // The page step depends on the visible span, so each case gets the same view again whatever
    // the command before it did.
    View().siv_StartSample = 0;
    View().siv_EndSample = 48000 * 20;
    SetStart(100000);
    Command(c.id);
    // The range and the marker entry are stored apart, so a command that moved just one of them is
    // caught here.
    EXPECT_EQ(c.target, movie->pi_RangeInfo.ri_Left);
    EXPECT_EQ(c.target, GetStartMarkerPos(movie));
  }
  EXPECT_TRUE(Item(33075).enabled);
  EXPECT_TRUE(Item(34649).enabled);
}

TEST_F(ArrangerCommands, TheVolumeCurveCommandSwitchesTheCurrentObjectsCurveWithItsCheck) {
  PlayListEntry* object = AddObject(0, 0, 48000, audio);
  EXPECT_FALSE(Item(33439).enabled) << "no current object";
  // Current and selected are separate flags in separate words. This command needs both, and the
  // checks in between show that the first alone is not enough.
  object->ple_Flags3 |= PLE3_CURRENT;
  EXPECT_FALSE(Item(33439).enabled) << "not selected";
  object->ple_Flags |= PLE_SELECTED;
  EXPECT_TRUE(Item(33439).enabled);
  EXPECT_FALSE(Item(33439).checked);
  Command(33439);
  EXPECT_TRUE(RFXIsActive(object, 0));
  EXPECT_TRUE(Item(33439).checked);
  Command(33439);
  EXPECT_FALSE(RFXIsActive(object, 0));
  EXPECT_FALSE(Item(33439).checked);
}

TEST_F(ArrangerCommands, TheWideAspectSwitchTogglesTheCurrentVideosSourceWithItsCheck) {
  ProjektInfo* video = Media(0x10, 96000);
  ASSERT_NE(nullptr, video);
  // Starts at 4:3 so that the first command has to arrive at 16:9 and the second has a known value
  // to return to.
  video->pi_AspectRatio = 4.0 / 3.0;
  PlayListEntry* object = AddMediaObject(1, 0, 96000, video);
  EXPECT_FALSE(Item(34978).enabled) << "no current object";
  // Being current is enough for this command; the object is never selected here, unlike in the
  // volume curve test.
  object->ple_Flags3 |= PLE3_CURRENT;
  EXPECT_TRUE(Item(34978).enabled);
  EXPECT_FALSE(Item(34978).checked);
  // The aspect ratio belongs to the media's projekt, yet it is the movie whose change count has to
  // rise.
  const int32_t changes = GetProjektChangeCount(movie);
  Command(34978);
  EXPECT_DOUBLE_EQ(16.0 / 9.0, video->pi_AspectRatio);
  EXPECT_TRUE(Item(34978).checked);
  EXPECT_GT(GetProjektChangeCount(movie), changes);
  Command(34978);
  EXPECT_DOUBLE_EQ(4.0 / 3.0, video->pi_AspectRatio);
  EXPECT_FALSE(Item(34978).checked);
}

// A loop over a whole 100000-sample sound, the object starting 250000 into
// it: the loop starts where the object starts, and the whole media again.
TEST_F(ArrangerCommands, TheLoopCommandsAdjustTheSelectedLoopedObjects) {
  ProjektInfo* sound = Media(SF_WAVE, 100000);
  ASSERT_NE(nullptr, sound);
  PlayListEntry* object = AddMediaObject(0, 0, 30000, sound);
  object->ple_OrigLoopStart = 0;
  object->ple_OrigLoopEnd = 100000;
  // With a loop of 100000 samples, 250000 is two full rounds and 50000 into the third. The first
  // command therefore brings the start to 50000 and, the object being 30000 long, the end to
  // 80000.
  object->ple_OrigStartSample = 250000;
  object->ple_OrigEndSample = 280000;
  object->ple_Flags |= PLE_LOOPED;
  EXPECT_FALSE(Item(34719).enabled) << "not selected";
  object->ple_Flags |= PLE_SELECTED;
  EXPECT_TRUE(Item(34719).enabled);
  EXPECT_TRUE(Item(34720).enabled);
  Command(34719);
  EXPECT_EQ(50000, object->ple_OrigStartSample);
  EXPECT_EQ(80000, object->ple_OrigEndSample);
  EXPECT_EQ(50000, object->ple_OrigLoopStart);
  EXPECT_EQ(80000, object->ple_OrigLoopEnd);
  // Only the loop goes back to the whole media, 0 to 100000; the object keeps the start of 50000
  // that the first command gave it.
  Command(34720);
  EXPECT_EQ(0, object->ple_OrigLoopStart);
  EXPECT_EQ(100000, object->ple_OrigLoopEnd);
  EXPECT_EQ(50000, object->ple_OrigStartSample);
}

// The multi-line storyboard zooms its cells itself; the timeline's window
// leaves the zoom to the view.
TEST_F(ArrangerCommands, TheZoomButtonsAskTheDrawModesWindowFirst) {
  // A movie opened with the program's draw modes gets the storyboard windows.
  movie = CreateNewProjekt(nullptr, NEW_MOVIE_UPDATE_DISC);
  // The movie made by SetUp stays in the projekt list and is deleted from there by TearDown. The
  // new one has its own view, so the size and span are set again below.
  app->Pump();
  ASSERT_NE(nullptr, movie);
  movie->pi_Size = 48000 * 60;
  SwitchDrawMode(movie, 0, true);
  View().siv_Width = 800;
  View().siv_StartSample = 0;
  View().siv_EndSample = 48000 * 20;
  for (int i = 0; i < 3; ++i) AddObject(0, i * 48000, (i + 1) * 48000, picture);
  const int32_t span = View().siv_EndSample - View().siv_StartSample;
  Command(34596);
  EXPECT_LT(View().siv_EndSample - View().siv_StartSample, span) << "the view zoomed in";
  // The mode is found by its flag, so the test does not depend on its place in the table. A
  // negative result means that no mode has the flag.
  const int32_t multiLine = FindDrawModeWithHighFlag(DMH_MULTI_LINE);
  ASSERT_GE(multiLine, 0);
  SwitchDrawMode(movie, multiLine, true);
  app->Pump();
  CBex4View* view = GetProjektView(movie);
  ASSERT_NE(nullptr, view);
  // Gives null if the view made a window of another class for this mode, which the assertion below
  // catches before GetZoomStep is called.
  auto* window = dynamic_cast<CMultiLineSBDrawModeWindow*>(view->GetDrawModeWindowCWnd(multiLine));
  ASSERT_NE(nullptr, window);
  const uint32_t step = window->GetZoomStep();
  Command(34596);
  EXPECT_EQ(step + 1, window->GetZoomStep());
  // Two steps out from step + 1 end at step - 1, which shows zooming out below the starting step
  // and not just undoing the step in.
  Command(34597);
  Command(34597);
  EXPECT_EQ(step - 1, window->GetZoomStep());
  SwitchDrawMode(movie, 0, true);
  app->Pump();
}

// From a ruler mark, a step forward and one back return to it.
TEST_F(ArrangerCommands, StartMarkerStepsMoveByTheRulerUnitBothWays) {
  AddObject(0, 0, 48000 * 30, audio);
  // Zero is itself a ruler mark, so the first step gives the length of one unit and the second has
  // to land on exactly twice that.
  SetStart(0);
  Command(33379);
  const int32_t mark = GetStartMarkerPos(movie);
  EXPECT_GT(mark, 0);
  Command(33379);
  const int32_t next = GetStartMarkerPos(movie);
  EXPECT_EQ(2 * mark, next);
  Command(33382);
  EXPECT_EQ(mark, GetStartMarkerPos(movie));
  EXPECT_EQ(mark, movie->pi_RangeInfo.ri_Left);
  // This command takes a finer step: from the first mark it has to stop before the second.
  Command(33375);
  EXPECT_GT(GetStartMarkerPos(movie), mark);
  EXPECT_LT(GetStartMarkerPos(movie), next);
}

TEST_F(ArrangerCommands, TheTransitionLengthDialogOpensForTheTransitionAtTheCursor) {
  AddObject(0, 0, 96000, picture);
  EXPECT_FALSE(Item(33510).enabled) << "no transition";
  // The second object begins where the first ends, and with the flag it counts as the transition.
  // The cursor at 100000 lies inside its 96000 to 144000.
  PlayListEntry* fade = AddObject(0, 96000, 144000, picture);
  fade->ple_Flags2 |= PLE2_TRANSITION;
  SetStart(100000);
  EXPECT_TRUE(Item(33510).enabled);
  std::string title;
  JxUseManualClock(true);
  // The step has to be armed before the command is sent, because Command does not return until the
  // modal dialog has closed.
  jxtest::ModalSteps::Arm({[&](HWND dialog) {
    char text[64] = {};
    ::GetWindowText(dialog, text, sizeof text);
    title = text;
    // Posted, not sent, so that the dialog closes from its own message loop after this step has
    // returned.
    PostMessage(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
  }});
  Command(33510);
  EXPECT_EQ("SET TRANSTION DURATION", title);
  EXPECT_EQ(48000, fade->ple_EndZeit - fade->ple_StartZeit) << "cancelled";
}

// Split movie: what lies from the start marker to the end goes into a new
// movie named after this one; this one keeps everything.
TEST_F(ArrangerCommands, SplitMovieCopiesTheRestIntoANewMovieNamedAfterIt) {
  AddObject(0, 0, 48000, audio);
  AddObject(0, 48000, 144000, audio);
  AddObject(1, 96000, 192000, picture);
  SetStart(48000);
  // The name up to its first dot, to which the split adds its number and extension.
  const std::string base = std::string(movie->pi_FileName).substr(0, std::string(movie->pi_FileName).find('.'));
  Command(33481);
  ProjektInfo* split = nullptr;
  for (ProjektInfo* p : ProjektsIn(&SampleBase->sb_PLProjektList))
    if (p != movie && p->pi_Type == PROJEKT_MOVIE) split = p;
  ASSERT_NE(nullptr, split);
  EXPECT_EQ(base + "_01.LRF", split->pi_FileName);
  // Lists the start and end of each object on a track in list order, leaving out entries that have
  // no source sample.
  auto spans = [](ProjektInfo* m, int32_t track) {
    std::vector<std::pair<int32_t, int32_t>> out;
    SampleInfo* t = TrackOfNode(GetNthNode(&m->pi_SampleInfoList, m->pi_SampleInfos, track));
    for (PlayListEntry* o : ObjectsOf(t))
      if (o->ple_SourceSample) out.emplace_back(o->ple_StartZeit, o->ple_EndZeit);
    return out;
  };
  using Spans = std::vector<std::pair<int32_t, int32_t>>;
  // Times in the new movie count from the split point. With the marker at 48000, the object from
  // 48000 to 144000 becomes 0 to 96000, and the picture from 96000 to 192000 becomes 48000 to
  // 144000.
  EXPECT_EQ((Spans{{0, 96000}}), spans(split, 0)) << "the object ending at the marker stays behind";
  EXPECT_EQ((Spans{{48000, 144000}}), spans(split, 1));
  EXPECT_EQ(0, GetStartMarkerPos(split));
  EXPECT_EQ(144000, GetEndMarkerPos(split));
  EXPECT_GT(GetProjektChangeCount(split), 0);
  EXPECT_EQ((Spans{{0, 48000}, {48000, 144000}}), spans(movie, 0));
  EXPECT_EQ(0, GetStartMarkerPos(movie));
  EXPECT_EQ(192000, GetEndMarkerPos(movie));
  // A second split takes the next free number.
  ActivateProjektWindow(movie);
  // Lets the activation finish, so that the second split works on the first movie again and not on
  // the one just made.
  app->Pump();
  SetStart(96000);
  Command(33481);
  // Counted instead of looked up, so a name given twice fails as well as a missing one.
  int32_t named = 0;
  for (ProjektInfo* p : ProjektsIn(&SampleBase->sb_PLProjektList))
    if (base + "_02.LRF" == p->pi_FileName) ++named;
  EXPECT_EQ(1, named);
}

TEST_F(ArrangerCommands, CreateWaveFormMakesTheOverviewOfTheCurrentSoundOnce) {
  ProjektInfo* sound = Media(SF_MEMORY, 480000);
  ASSERT_NE(nullptr, sound);
  SampleInfo* samples = FirstTrack(sound);
  ASSERT_EQ(nullptr, samples->si_Overview);
  PlayListEntry* object = AddMediaObject(0, 0, 48000, sound);
  // Plays the same sound on another track but is neither current nor selected, so it can be marked
  // for redrawing only through the sound they share.
  PlayListEntry* twin = AddMediaObject(1, 0, 48000, sound);
  object->ple_Flags3 |= PLE3_CURRENT;
  EXPECT_FALSE(Item(34409).enabled) << "not selected";
  object->ple_Flags |= PLE_SELECTED;
  EXPECT_TRUE(Item(34409).enabled);
  // Cleared first, so that the flag found after the command must come from the command.
  twin->ple_Flags &= ~PLE_CHANGED;
  Command(34409);
  ASSERT_NE(nullptr, samples->si_Overview);
  // One overview entry stands for 128 samples of a channel: with one channel, 480000 / 128 = 3750
  // entries. Both sides are divided by their own channel count.
  EXPECT_EQ(480000 / samples->si_Channels / 128, samples->si_Overview->si_Length / samples->si_Overview->si_Channels);
  EXPECT_TRUE(twin->ple_Flags & PLE_CHANGED) << "every object of the sound is drawn again";
  EXPECT_FALSE(Item(34409).enabled) << "it has its wave form";
}

// A movie file's preview plays a copy read from the file; the next preview
// closes the copy played before.
TEST_F(ArrangerCommands, AMovieFilesPreviewPlaysItsCopyAndTheNextOneClosesIt) {
  ImportControllerServices types;
  // Reports files ending in .LRF as type 200 and the rest as 0, so the answer depends on the
  // extension and no import module has to be present.
  types.findModuleForFile = [](const char* path, uint8_t*, uint32_t) -> int32_t {
    return std::filesystem::path(path).extension() == ".LRF" ? 200 : 0;
  };
  const ImportControllerServices savedTypes = SetImportControllerServices(types);
  // Types already remembered would hide the answers of the set just installed. The same call at
  // the end drops what this test put into the cache.
  ForgetFileTypeCache();
  const std::filesystem::path folder = jxtest::ScratchDir("previews");
  AddObject(0, 0, 48000, audio);
  std::vector<std::string> files;
  for (const char* name : {"First.LRF", "Second.LRF"}) {
    files.push_back((folder / name).string());
    ASSERT_TRUE(WriteMovieFile(movie, files.back().c_str(), 0));
  }
  // The count from before the previews is the measure for both: one more after the first, and
  // still just one more after the second, because the first copy has been closed.
  const int32_t movies = SampleBase->sb_PLProjektCount;
  EXPECT_TRUE(mainframe::PlayFilePreview(files[0].c_str()));
  ASSERT_EQ(movies + 1, SampleBase->sb_PLProjektCount);
  ProjektInfo* first = nullptr;
  for (ProjektInfo* p : ProjektsIn(&SampleBase->sb_PLProjektList))
    if (p != movie) first = p;
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(8, first->pi_PlaySwitches);
  EXPECT_EQ(GetEndOfLastObject(first, true), first->pi_RangeInfo.ri_Right);
  EXPECT_EQ(nullptr, GetProjektView(first)) << "a preview gets no window";
  mainframe::PlayFilePreview(files[1].c_str());
  EXPECT_EQ(movies + 1, SampleBase->sb_PLProjektCount);
  // By now the pointer may refer to a deleted projekt. It is only handed to IsLoadedProjekt as a
  // value to look for and must not be read through.
  EXPECT_FALSE(IsLoadedProjekt(first));
  StopPlayback(1);
  CloseAllPlayUnits();
  // The stop's own messages are handled before the file types go back.
  EXPECT_TRUE(jxtest::WaitFor("the playback's end handled", [&] { return !PlaybackIsPlaying.load() && app->Pump() == 0; }));
  SetImportControllerServices(savedTypes);
  ForgetFileTypeCache();
}

TEST_F(ArrangerCommands, LoadingABackupAsksForAMovieFileAndCancelLeavesTheMovies) {
  JxClearFileDialogLog();
  // The answer is queued before the command because the file dialog takes it as it opens. The
  // false stands for a cancelled dialog.
  JxScriptFileDialogAnswers({JxFileDialogAnswer{false, {}, 0}});
  const int32_t movies = SampleBase->sb_PLProjektCount;
  Command(33496);
  ASSERT_EQ(1u, JxFileDialogLog().size());
  EXPECT_EQ("Load movie...", JxFileDialogLog()[0].title);
  EXPECT_FALSE(JxFileDialogLog()[0].save);
  EXPECT_EQ(movies, SampleBase->sb_PLProjektCount);
}

TEST_F(ArrangerCommands, FeaturesThatAreNotBuiltShowDisabledAndDoNothing) {
  // A selected and current object is there, so a missing selection cannot be the reason that the
  // items are disabled.
  PlayListEntry* object = AddObject(0, 0, 48000, audio);
  object->ple_Flags |= PLE_SELECTED;
  object->ple_Flags3 |= PLE3_CURRENT;
  const int32_t movies = SampleBase->sb_PLProjektCount;
  for (UINT id : {35184u, 35185u, 34189u, 34198u}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(Item(id).enabled);
    // Sent although the item shows disabled; the movie count and the object's end below prove that
    // it changed nothing.
    Command(id);
  }
  EXPECT_EQ(movies, SampleBase->sb_PLProjektCount);
  EXPECT_EQ(48000, object->ple_EndZeit);
}

}  // namespace
}  // namespace cmdtest
