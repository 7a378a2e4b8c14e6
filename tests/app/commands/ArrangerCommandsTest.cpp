// The commands the document and the main frame hand to the arranger, with
// the arranger's handler installed as the program installs it: WM_COMMAND to
// the main frame, the movie and its view checked afterwards, item states
// from the frame's menu update pass.
#include "CommandShell.h"

#include "app/services/InstallServices.h"
#include "arranger/draw/ObjectDrawing.h"
#include "arranger/view/MovieLoading.h"
#include "arranger/view/ViewShellServices.h"
#include "core/memory/MinList.h"
#include "model/objects/RubberBands.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/Markers.h"
#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

namespace cmdtest {
namespace {

class ArrangerCommands : public CommandShell {
 protected:
  void SetUp() override {
    CommandShell::SetUp();
    savedLoad = MovieLoadServiceSlot().Get();
    savedViewShell = ViewShellServiceSlot().Get();
    savedOptions = GetArrangerDisplayOptions();
    InstallServices(kArrangerServices);
    audio = Source(0x3);
    picture = Source(0x2000);
    movie->pi_Size = 48000 * 60;
    movie->pi_RasterOn = 0;
    View().siv_Width = 800;
    View().siv_StartSample = 0;
    View().siv_EndSample = 48000 * 20;
  }
  void TearDown() override {
    SetArrangerDisplayOptions(savedOptions);
    CommandShell::TearDown();
    MovieLoadServiceSlot().Exchange(savedLoad);
    ViewShellServiceSlot().Exchange(savedViewShell);
  }
  SampleInfoView& View() { return FirstTrack(movie)->si_View[movie->pi_ActiveView]; }
  void SetStart(int32_t at) {
    if (MarkerListEntry* start = FindCursorEntry(movie, MARKER_START, nullptr)) start->mle_StartSample = at;
    movie->pi_RangeInfo.ri_Left = movie->pi_RangeInfo.ri_Right = at;
  }
  void AddMarker(int32_t type, int32_t at) {
    CursorPosition position{at, nullptr};
    NewCursorEntry(movie, type, &position, nullptr);
  }
  MovieLoadServices savedLoad;
  ViewShellServices savedViewShell;
  uint32_t savedOptions = 0;
  SampleInfo* audio = nullptr;
  SampleInfo* picture = nullptr;
};

TEST_F(ArrangerCommands, TheViewDisplaySwitchesFlipTheirBitAndShowItChecked) {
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

TEST_F(ArrangerCommands, ZoomToTheFirstPictureOrVideoObjectShowsJustThatObject) {
  AddObject(0, 0, 96000, audio);
  EXPECT_FALSE(Item(33385).enabled) << "no picture or video object";
  AddObject(1, 240000, 336000, picture);
  EXPECT_TRUE(Item(33385).enabled);
  Command(33385);
  EXPECT_EQ(240000, View().siv_StartSample);
  EXPECT_EQ(336000, View().siv_EndSample);
}

// Each stepping command moves the start marker from 100000 to its target.
TEST_F(ArrangerCommands, SteppingMovesTheStartMarkerToTheNextEdgeOrMarkerOfItsKind) {
  AddObject(0, 0, 60000, audio);
  AddObject(0, 60000, 150000, audio);
  AddMarker(MARKER_SCENE, 40000);
  AddMarker(MARKER_SCENE, 170000);
  AddMarker(MARKER_POSITION, 130000);
  AddMarker(MARKER_COMM_START, 20000);
  AddMarker(MARKER_COMM_END, 180000);
  const struct {
    UINT id;
    int32_t target;
  } cases[] = {{33075, 150000}, {33074, 60000}, {34655, 170000}, {34656, 40000},
               {34659, 130000}, {34660, 100000}, {34657, 180000}, {34658, 20000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    SetStart(100000);
    Command(c.id);
    EXPECT_EQ(c.target, movie->pi_RangeInfo.ri_Left);
    EXPECT_EQ(c.target, GetStartMarkerPos(movie));
  }
  EXPECT_TRUE(Item(33075).enabled);
  EXPECT_TRUE(Item(34649).enabled);
}

TEST_F(ArrangerCommands, TheVolumeCurveCommandSwitchesTheCurrentObjectsCurveWithItsCheck) {
  PlayListEntry* object = AddObject(0, 0, 48000, audio);
  EXPECT_FALSE(Item(33439).enabled) << "no current object";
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

TEST_F(ArrangerCommands, FeaturesThatAreNotBuiltShowDisabledAndDoNothing) {
  PlayListEntry* object = AddObject(0, 0, 48000, audio);
  object->ple_Flags |= PLE_SELECTED;
  object->ple_Flags3 |= PLE3_CURRENT;
  const int32_t movies = SampleBase->sb_ProjektCount;
  for (UINT id : {33481u, 34409u, 35184u, 35185u, 34189u, 34198u}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(Item(id).enabled);
    Command(id);
  }
  EXPECT_EQ(movies, SampleBase->sb_ProjektCount);
  EXPECT_EQ(48000, object->ple_EndZeit);
}

}  // namespace
}  // namespace cmdtest
