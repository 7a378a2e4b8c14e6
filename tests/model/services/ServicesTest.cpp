#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/events/ProjectChanged.h"
#include "core/memory/ProgramBase.h"
#include "core/memory/TypedMemory.h"
#include "core/samples/SamplePages.h"
#include "records/Envelope.h"
#include "model/records/ModelTestFixture.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "model/services/ModelDebugList.h"
#include "model/services/Notifications.h"
#include "model/services/ObjectHelpers.h"
#include "model/services/Traversal.h"
#include "support/ModelServiceSets.h"

namespace {

// Setting this has no effect until a test also installs ServicesTestActive as the shell's
// getActiveProjekt.
ProjektInfo* servicesTestActive = nullptr;
ProjektInfo* ServicesTestActive() { return servicesTestActive; }
// Null, the value after SetUp, plays a failed duplication; a test that wants a successful one
// stores the copy here first.
ProjektInfo* servicesTestDuplicate = nullptr;
ProjektInfo* ServicesTestDuplicateMidi(ProjektInfo*, ProjektInfo*) { return servicesTestDuplicate; }
// Keeps the detail values in order of arrival, so a test can compare the whole sequence and not
// just its length.
std::vector<int32_t> servicesTestVolumeKinds;
void ServicesTestVolume(ProjektInfo*, int32_t kind) { servicesTestVolumeKinds.push_back(kind); }
int servicesTestWindowUpdates = 0;
void ServicesTestWindows(ProjektInfo*, int32_t) { ++servicesTestWindowUpdates; }
int servicesTestFreedPages = 0;
// Counts the page and then really frees it, so the page count and memory stay right. The cast does
// not adjust the address, so it relies on the node lying at the start of the PageEntry.
void ServicesTestFreePage(MinNode* node) {
  ++servicesTestFreedPages;
  FreePageEntry(reinterpret_cast<PageEntry*>(node));
}

class ServicesTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    // Globals outlive a fixture object, so without these resets a test would see what the one
    // before it recorded.
    servicesTestActive = nullptr;
    servicesTestDuplicate = nullptr;
    servicesTestVolumeKinds.clear();
    servicesTestWindowUpdates = 0;
    servicesTestFreedPages = 0;
    ModelServiceSets services;
    // Just this entry is replaced; the rest of the set keeps its default values.
    services.mixer.duplicateMidiProject = ServicesTestDuplicateMidi;
    ExchangeModelServiceSets(services);
    windows_ = events::OnProjectChanged().Subscribe([](const ProjectChanged& change) {
      if (change.what == ProjectChange::Windows) ServicesTestWindows(change.project, change.detail);
      if (change.what == ProjectChange::MasterVolume) ServicesTestVolume(change.project, change.detail);
    });
    // Pages are freed the way the installed page services made them.
    savedBase_ = SetProgramBaseServices(ProgramBaseServices{});
    // SetProgramBaseServices hands back the previous table, so installing an empty one is how the
    // current table is read. The copy differs in one entry, which keeps the other base services
    // working during the test.
    ProgramBaseServices base = savedBase_;
    base.freePageEntry = ServicesTestFreePage;
    SetProgramBaseServices(base);
  }
  // The subscription and the counting page function go first, so changes and frees during the base
  // teardown are no longer recorded.
  void TearDown() override {
    windows_.Reset();
    SetProgramBaseServices(savedBase_);
    ModelTest::TearDown();
  }
  ProgramBaseServices savedBase_;
  events::Subscription windows_;
};

TEST_F(ServicesTest, DeletedProjectsAreNotNotified) {
  ProjektInfo* movie = NewMovie(1);
  EXPECT_EQ(0, NotifyObjectChanged(movie, nullptr, 24, 0));
  EXPECT_EQ(1, servicesTestWindowUpdates);
  // This project was never registered with the program, which makes it look like a deleted one.
  // The notice has to be dropped whether the stale pointer comes as the first or the second
  // argument, so the count stays at 1.
  ProjektInfo stale{};
  NotifyObjectChanged(&stale, nullptr, 24, 0);
  NotifyObjectChanged(movie, &stale, 24, 0);
  EXPECT_EQ(1, servicesTestWindowUpdates);
  // Cleared first so that the 1 below can be put down to kind 25, which asks for a full redraw on
  // top of the window update.
  SampleBase->sb_FullRedraw = 0;
  NotifyObjectChanged(movie, nullptr, 25, 0);
  EXPECT_EQ(1, SampleBase->sb_FullRedraw);
  EXPECT_EQ(2, servicesTestWindowUpdates);
}

// What the model changes is published as the project's change, with its kind
// and detail, for whoever shows it: the views' titles, the monitor, the mixer
// and playback's position display subscribe in the program.
TEST_F(ServicesTest, ModelChangesArePublishedWithTheirKind) {
  using Heard = std::vector<std::pair<ProjectChange, int32_t>>;
  ProjektInfo* movie = NewMovie(1);
  movie->pi_Size = 441000;
  // The last case moves an existing marker, so START is placed and looked up before the table is
  // built; its lambdas capture the pointer by reference and run later.
  SetCursorEntry(movie, nullptr, MARKER_START, 1000);
  MarkerListEntry* start = FindCursorEntry(movie, MARKER_START, nullptr);
  ASSERT_NE(nullptr, start);
  const struct {
    const char* name;
    std::function<void()> change;
    Heard heard;
  } cases[] = {
      {"the change count", [&] { IncProjektChangeCount(movie); }, {{ProjectChange::ChangeCount, 0}}},
      {"the file name", [&] { SetProjektFileName(movie, "renamed"); }, {{ProjectChange::FileName, 0}}},
      {"the render format", [&] { NotifyObjectChanged(movie, nullptr, 23, 0); }, {{ProjectChange::RenderFormat, 0}}},
      {"the master volume", [&] { NotifyObjectChanged(movie, nullptr, 29, 4); }, {{ProjectChange::MasterVolume, 4}}},
      {"the START marker",
       [&] { MoveCursorEntry(movie, start, 22050, -1, MCE_MARK_WITH_POSITION, nullptr); },
       {{ProjectChange::Range, 22050},
        {ProjectChange::Markers, 0},
        {ProjectChange::EditCursor, 0},
        {ProjectChange::StartMarker, 22050}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Heard heard;
    // Subscribed anew for each case and dropped at the end of the iteration, so the list holds the
    // events of one change in their order. For the START marker the new position 22050 is the
    // detail of both the first and the last event.
    events::Subscription listening = events::OnProjectChanged().Subscribe([&](const ProjectChanged& change) {
      if (change.project == movie) heard.emplace_back(change.what, change.detail);
    });
    c.change();
    EXPECT_EQ(c.heard, heard);
  }
}

TEST_F(ServicesTest, CopiedMidiObjectsGetAnUndoStepEvenWhenDuplicationFails) {
  ProjektInfo* movie = NewMovie(1);
  SampleInfo* sound = NewSource(SF_WAVE);
  SampleInfo* midi = NewSource(SF_MIDI);
  PlayListEntry* audio = AddObject(Track(movie, 0), 0, 10, sound);
  PlayListEntry* music = AddObject(Track(movie, 0), 10, 20, midi);
  // The undo step goes to the active movie.
  servicesTestActive = movie;
  ModelServiceSets sets = CurrentModelServiceSets();
  sets.shell.getActiveProjekt = ServicesTestActive;
  ExchangeModelServiceSets(sets);
  // With just the audio object selected nothing needs duplicating, so no undo step appears.
  audio->ple_Flags |= PLE_SELECTED;
  NotifySelectedObjectsCopied(movie);
  EXPECT_EQ(0, movie->pi_UndoProjekts);
  music->ple_Flags |= PLE_SELECTED;
  NotifySelectedObjectsCopied(movie);
  EXPECT_EQ(1, movie->pi_UndoProjekts);
  EXPECT_EQ(midi, music->ple_SourceSample);
}

TEST_F(ServicesTest, CopiedMidiObjectTakesTheDuplicateAsSource) {
  ProjektInfo* movie = NewMovie(1);
  ProjektInfo* copy = NewMedia(SF_MEMORY, 10, "midi copy");
  servicesTestDuplicate = copy;
  SampleInfo* midi = NewSource(SF_MIDI);
  PlayListEntry* music = AddObject(Track(movie, 0), 0, 20, midi);
  // Kind 10 replaces both the source project and the source sample; the sample becomes the copy's
  // first track, whose user count of 1 shows that the object holds it.
  NotifyObjectEvent(movie, music, 10);
  EXPECT_EQ(copy, music->ple_SourceProjekt);
  EXPECT_EQ(Track(copy, 0), music->ple_SourceSample);
  EXPECT_EQ(1, Track(copy, 0)->si_Users);
  UnLockSample(midi);
}

TEST_F(ServicesTest, MasterVolumeKindsAndMarkerSelection) {
  ProjektInfo* movie = NewMovie(1);
  NotifyObjectChanged(movie, nullptr, 29, 2);
  NotifyObjectChanged(movie, nullptr, 29, 3);
  EXPECT_EQ((std::vector<int32_t>{2, 3}), servicesTestVolumeKinds);
  CursorPosition at{100, "m"};
  MarkerListEntry* marker = NewCursorEntry(movie, MARKER_GENERAL, &at, nullptr);
  NotifyCursorEntryChanged(movie, marker, 18);  // no debug list: nothing
  ShowVIPObjectsListDialog(movie);
  // Kind 17 leaves the open list's selection empty, whereas 18 selects the marker's line.
  NotifyCursorEntryChanged(movie, marker, 17);
  EXPECT_EQ(nullptr, GetVIPObjectsListDialog()->Selected());
  NotifyCursorEntryChanged(movie, marker, 18);
  ASSERT_NE(nullptr, GetVIPObjectsListDialog()->Selected());
  EXPECT_EQ(0u, GetVIPObjectsListDialog()->Selected()->text.find("Cursor 0x"));
  // The dialog is reached through a global getter, so it is closed here and not left to the next
  // test.
  CloseVIPObjectsListDialog();
}

TEST_F(ServicesTest, ViewRecordsAndTrackIndices) {
  ProjektInfo* movie = NewMovie(3);
  // Three tracks have the indices 0 to 2, so 3 is the first one past the end.
  EXPECT_EQ(nullptr, GetTrackViewRecordByIndex(movie, 3));
  EXPECT_EQ(&Track(movie, 2)->si_View[0], GetTrackViewRecordByIndex(movie, 2));
  // In view 1 just tracks 0 and 2 get a height. Track 1 therefore counts as hidden and gives -1,
  // and track 2 becomes the second visible one, index 1, though its plain index is 2.
  Track(movie, 0)->si_View[1].siv_Height = 40;
  Track(movie, 2)->si_View[1].siv_Height = 40;
  EXPECT_EQ(-1, GetVisibleTrackIndex(movie, Track(movie, 1), 1));
  EXPECT_EQ(1, GetVisibleTrackIndex(movie, Track(movie, 2), 1));
  EXPECT_EQ(2, GetTrackIndex(movie, Track(movie, 2)));
  movie->pi_VisibleStartChannels[1] = 2;
  movie->pi_ActiveView = 1;
  EXPECT_EQ(&Track(movie, 2)->si_View[1], GetActiveZoomView(movie));
  // A negative view number falls back to view 0, whose first visible channel is still track 0.
  movie->pi_ActiveView = -4;
  EXPECT_EQ(&Track(movie, 0)->si_View[0], GetActiveZoomView(movie));
  // A track that belongs to no project has no view record to give.
  SampleInfo loose{};
  EXPECT_EQ(nullptr, GetTrackViewRecord(&loose, 0));
  // Numbers 0 and 1 map to themselves, 2 has no view, and from 3 on the view is the number less 3,
  // so 5 gives 2.
  struct Case {
    int32_t poti, view;
  } cases[] = {{0, 0}, {1, 1}, {2, -1}, {3, 0}, {4, 1}, {5, 2}};
  for (const Case& c : cases) EXPECT_EQ(c.view, PotiNumToViewIndex(c.poti)) << c.poti;
  PlayListEntry* object = AddObject(Track(movie, 1), 0, 5);
  EXPECT_EQ(1, GetTrackIndexOfObject(movie, object));
  EXPECT_EQ(1, GetTrackIndexOfObjectAnyProjekt(object));
}

TEST_F(ServicesTest, TrackEndSkipsAClosingPlaceholder) {
  ProjektInfo* movie = NewMovie(2);
  PlayListEntry* only = AddObject(Track(movie, 0), 0, 500);
  // The placeholder is the track's sole object, so no object is left to give an end and the result
  // is 0.
  only->ple_Flags |= PLE_PLACEHOLDER_END;
  EXPECT_EQ(0, GetTrackEnd(Track(movie, 0)));
  AddObject(Track(movie, 1), 0, 300);
  PlayListEntry* last = AddObject(Track(movie, 1), 300, 900);
  EXPECT_EQ(900, GetTrackEndByIndex(movie, 1));
  // Once the last object is a placeholder the end drops from 900 to that of the object before it,
  // 300. GetLastObjectOfTrack does not skip it.
  last->ple_Flags |= PLE_PLACEHOLDER_END;
  EXPECT_EQ(300, GetTrackEndByIndex(movie, 1));
  EXPECT_EQ(last, GetLastObjectOfTrack(movie, 1));
  EXPECT_EQ(0, GetTrackEndByIndex(movie, 2));
}

TEST_F(ServicesTest, ObjectCountsAndTheSmartPreview) {
  ProjektInfo* movie = NewMovie(1, "smart.prv");
  AddObject(Track(movie, 0), 0, 10);
  AddObject(Track(movie, 0), 10, 20)->ple_Flags |= PLE_PLACEHOLDER_END;
  EXPECT_EQ(2, CountProjectObjects(movie));
  // The file name decides the count: as "smart.prv" the movie's placeholder is included, under
  // another name it is left out, so 2 becomes 1.
  SetProjektFileName(movie, "other.prv");
  EXPECT_EQ(1, CountProjectObjects(movie));
  ProjektInfo* media = NewMedia(SF_MEMORY, 10);
  media->pi_PiRv.pirv_BPM_Integer = 128;
  AddObject(Track(movie, 0), 20, 30, Track(media, 0), media);
  AddObject(Track(movie, 0), 30, 40, NewSource(SF_MIDI));
  EXPECT_EQ(2, CountTempoObjects(movie));
  // A tempo of 1 does not count as one, so the media object drops out and the MIDI object remains.
  media->pi_PiRv.pirv_BPM_Integer = 1;
  EXPECT_EQ(1, CountTempoObjects(movie));
}

TEST_F(ServicesTest, AttachmentGroupsAndFileNames) {
  ProjektInfo* movie = NewMovie(2);
  PlayListEntry* a = AddObject(Track(movie, 0), 0, 10);
  PlayListEntry* b = AddObject(Track(movie, 1), 0, 10);
  AddObject(Track(movie, 1), 10, 20);
  a->ple_AttachmentId = b->ple_AttachmentId = 3;
  EXPECT_EQ(2, CountObjectsWithAttachmentId(3, movie, nullptr));
  EXPECT_EQ(1, CountObjectsWithAttachmentId(3, movie, Track(movie, 1)));
  // Starting at -1 shows whether the call writes the count. It becomes 2 for group 3, and stays -1
  // for group 9, which has no members and yields null.
  int32_t count = -1;
  PlayListEntry** objects = CollectObjectsWithAttachmentId(&count, 3, movie, nullptr);
  ASSERT_NE(nullptr, objects);
  EXPECT_EQ(2, count);
  EXPECT_EQ(a, objects[0]);
  EXPECT_EQ(b, objects[1]);
  // The array belongs to the caller; the objects in it still belong to their tracks.
  delete[] objects;
  count = -1;
  EXPECT_EQ(nullptr, CollectObjectsWithAttachmentId(&count, 9, movie, nullptr));
  EXPECT_EQ(-1, count);
  EXPECT_STREQ("", GetPlayListEntryFileName(a));
  ProjektInfo* media = NewMedia(SF_MEMORY, 10);
  std::strcpy(media->pi_SourceFileName, "/a/b.mpg");
  a->ple_SourceProjekt = media;
  EXPECT_STREQ("/a/b.mpg", GetPlayListEntryFileName(a));
  SetObjectSourceFileName(a, "/c/d.avi");
  EXPECT_STREQ("/c/d.avi", GetPlayListEntryFileName(a));
  // The source project was assigned by hand without locking anything, so the pointer is taken out
  // again before the teardown.
  a->ple_SourceProjekt = nullptr;
}

TEST_F(ServicesTest, ClearSelectionAndInstrumentLengths) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* a = AddObject(Track(movie, 0), 0, 10);
  PlayListEntry* b = AddObject(Track(movie, 0), 10, 20);
  a->ple_Flags |= PLE_SELECTED;
  b->ple_Flags |= PLE_SELECTED;
  b->ple_Flags3 |= PLE3_CURRENT;
  SelectionState state{0};
  // The object returned is the one that was current, b, and not the first selected one.
  EXPECT_EQ(b, ClearObjectSelection(movie, &state));
  EXPECT_FALSE(a->ple_Flags & PLE_SELECTED);
  EXPECT_FALSE(b->ple_Flags3 & PLE3_CURRENT);
  EXPECT_EQ(1u, state.ss_Flags);
  EXPECT_EQ(8 * 44100, GetInstrumentFileLength(nullptr));
  EXPECT_EQ(8 * 44100, GetInstrumentFileLength("/x/Piano.ins"));
  EXPECT_EQ(32 * 44100, GetInstrumentFileLength("/x/DRUMS.ins"));
}

TEST_F(ServicesTest, SampleSizesByBits) {
  // The bit depths sit on both sides of each step. The two functions differ just for 17 to 24
  // bits, where a sample takes 4 bytes, or 3 when packed.
  struct Case {
    int32_t bits, bytes, packed;
  } cases[] = {{0, 1, 1}, {8, 1, 1}, {9, 2, 2}, {16, 2, 2}, {17, 4, 3}, {24, 4, 3}, {25, 4, 4}, {32, 4, 4}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.bytes, BytesPerSampleForBits(c.bits)) << c.bits;
    EXPECT_EQ(c.packed, BytesPerSampleForBitsPacked(c.bits)) << c.bits;
  }
  // Catches the message boxes; 33 and -1 lie just outside the range of 0 to 32 and bring up one
  // each.
  ScriptedRequesters script;
  EXPECT_EQ(0, BytesPerSampleForBits(33));
  EXPECT_EQ(0, BytesPerSampleForBitsPacked(-1));
  ASSERT_EQ(2u, script.Shown().size());
  EXPECT_NE(std::string::npos, script.Shown()[0].text.find("Bad bit resolution"));
}

TEST_F(ServicesTest, DspMarkersAtTheSamePositionNewestFirst) {
  ProjektInfo* media = NewMedia(SF_MEMORY, 10);
  uint32_t positions[] = {500, 100, 500, 300};
  DspMarkerEntry* entries[4];
  for (int i = 0; i < 4; ++i) {
    entries[i] = CreateDspMarkerEntry(__FILE__, __LINE__);
    entries[i]->dme_Position = positions[i];
    ASSERT_TRUE(InsertDspMarkerSorted(media, entries[i]));
  }
  std::vector<DspMarkerEntry*> order;
  for (MinNode* n = GetHead(&media->pi_DspMarkerList); n; n = GetSucc(n)) order.push_back(reinterpret_cast<DspMarkerEntry*>(n));
  // Sorted by position this reads 100, 300, 500, 500. Of the two at 500, entry 2 was inserted
  // later and stands before entry 0.
  EXPECT_EQ((std::vector<DspMarkerEntry*>{entries[1], entries[3], entries[2], entries[0]}), order);
  EXPECT_FALSE(InsertDspMarkerSorted(nullptr, entries[0]));
}

TEST_F(ServicesTest, PoolsAndPagesAreTrimmedOnlyWhenNoProjectIsOpen) {
  for (int i = 0; i < 3; ++i) ASSERT_NE(nullptr, CreatePageEntry(1));
  int32_t pages = SampleBase->sb_PageCount;
  ProjektInfo* movie = NewMovie(1);
  // The open movie makes this call do nothing.
  TrimPoolsWhenIdle();
  EXPECT_EQ(pages, SampleBase->sb_PageCount);
  // The fixture's own list is emptied because the movie is deleted by hand next. Deleting the last
  // project trims the pages down to 2 without a further call.
  projekts_.clear();
  DeleteProjekt(movie);
  EXPECT_EQ(2, SampleBase->sb_PageCount);
  EXPECT_EQ(pages - 2, servicesTestFreedPages);
}

TEST_F(ServicesTest, ObjectColoursComeFromTheProgramTables) {
  ProjektInfo* movie = NewMovie(1);
  SampleBase->sb_ObjectForeColors[5] = RGB(1, 2, 3);
  SampleBase->sb_ObjectBackColors[0] = RGB(4, 5, 6);
  // Colour 37 selects foreground entry 5 and background entry 0, the two filled above. It is a
  // global, hence the reset to 0 at the end.
  CurrentObjectColour = 37;
  COLORREF fore = 0, back = 0;
  ASSERT_TRUE(GetProjektObjectColours(movie, &fore, &back));
  EXPECT_EQ(RGB(1, 2, 3), fore);
  EXPECT_EQ(RGB(4, 5, 6), back);
  EXPECT_FALSE(GetProjektObjectColours(nullptr, &fore, &back));
  CurrentObjectColour = 0;
}

TEST_F(ServicesTest, DuplicateOnTrackSelectsTheCopyAndLocksTheSource) {
  ProjektInfo* movie = NewMovie(1);
  ProjektInfo* media = NewMedia(SF_MEMORY, 100);
  PlayListEntry* object = AddObject(Track(movie, 0), 0, 10, Track(media, 0), media);
  object->ple_Flags |= PLE_SELECTED | PLE_GROUP_RENEW;
  object->ple_GroupId = 12;
  PlayListEntry* copy = DuplicateObjectOnTrack(movie, Track(movie, 0), 0, object);
  ASSERT_NE(nullptr, copy);
  // One use is the original object's, the other the copy's.
  EXPECT_EQ(2, Track(media, 0)->si_Users);
  // The source object carries PLE_GROUP_RENEW, and its copy starts outside group 12.
  EXPECT_EQ(0, copy->ple_GroupId);
  EXPECT_TRUE(copy->ple_Flags & PLE_SELECTED);
  EXPECT_FALSE(object->ple_Flags & PLE_SELECTED);
  EXPECT_NE(object->ple_ObjectId, copy->ple_ObjectId);
  EXPECT_EQ(2, Track(movie, 0)->si_PlayListEntries);
}

TEST_F(ServicesTest, RubberListEntriesStartAtTheirDefaults) {
  RubberPoint* point = CreateRubberListEntry(__FILE__, __LINE__);
  ASSERT_NE(nullptr, point);
  EXPECT_EQ(30000, point->rp_Value);
  EXPECT_DOUBLE_EQ(-1.0, point->rp_RelativePosition);
  RubberBand band{};
  InitList(&band.rb_PointList, &band.rb_Points);
  AddTail(&band.rb_PointList, &point->rp_Node, &band.rb_Points);
  // Frees the points along with emptying the list, so the point must not be freed again. The peak
  // entry below was put in no list and has its own free function.
  FreeRubberList(&band);
  EXPECT_EQ(0, band.rb_Points);
  PeakPositionEntry* peak = PeakPositionListEntry(__FILE__, __LINE__);
  EXPECT_EQ(30000, peak->ppe_Level);
  FreePeakPositionListEntry(peak);
}

}  // namespace
