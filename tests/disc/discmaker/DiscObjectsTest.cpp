// The object and marker helpers of the disc code on a real movie, and the
// data sink that hands an export module's output to the library.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "disc/discmaker/DiscConversion.h"
#include "disc/discmaker/DiscDataSink.h"
#include "disc/discmaker/DiscMakerState.h"
#include "disc/discmaker/DiscObjects.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "records/Ranges.h"
#include "support/TestSupport.h"

namespace {

using namespace jx::disc;

// Checks the disc code's helpers against hand-built records. The fixture starts the program base
// and makes one movie with a single track; tests append objects and markers to it, then ask for
// ids, visible starts, chapters and the disc's fill level. The fill level also depends on the
// global disc state, which the tests set and must put back. Objects only point at their source
// samples, so tests clear those pointers before deleting the samples. The data sink test at the
// end needs none of this and runs without the fixture.
class DiscObjectsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(1, InitProgramBase());
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_TrackCount = 1;
    params.npp_FileName = "objects.vip";
    params.npp_DirName = "";
    params.npp_Sample.sp_Length = 48000;
    movie_ = CreateProjekt(&params, 0);
    ASSERT_NE(movie_, nullptr);
  }
  void TearDown() override {
    // DeleteProjekt takes the head out of the list, so the loop ends when the count reaches zero.
    // SampleBase is tested because TearDown also runs after a SetUp that failed.
    while (SampleBase && SampleBase->sb_PLProjektCount > 0)
      DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_PLProjektList)));
    FreeProgramBase();
  }
  // Appends at the tail without sorting, so callers add objects in order of time. The id is set by
  // hand, which lets a test leave gaps.
  PlayListEntry* Add(int32_t start, int32_t end, int32_t id) {
    PlayListEntry* o = CreatePlayListEntry(__FILE__, __LINE__, false);
    o->ple_StartZeit = start;
    o->ple_EndZeit = o->ple_TempEndZeit = end;
    o->ple_ObjectId = id;
    SampleInfo* track = FirstTrack(movie_);
    AddTail(&track->si_PlayListEntryList, &o->ple_MinNode, &track->si_PlayListEntries);
    return o;
  }
  // The marker is tied to its object by id, not by pointer. Returns null if no marker could be
  // made, which the callers check.
  MarkerListEntry* Marker(int32_t type, int32_t position, int32_t objectId) {
    CursorPosition where{position, nullptr};
    MarkerListEntry* marker = NewCursorEntry(movie_, type, &where, nullptr);
    if (marker) marker->mle_SourceObjectId = objectId;
    return marker;
  }
  ProjektInfo* movie_ = nullptr;
};

TEST_F(DiscObjectsTest, ChaptersStartsAndFreeIds) {
  EXPECT_EQ(GetFreeObjectId(), 1);
  PlayListEntry* first = Add(0, 48000, 1);
  PlayListEntry* second = Add(48000, 96000, 2);
  PlayListEntry* fourth = Add(96000, 144000, 4);
  // Ids 1, 2 and 4 are taken: the answer is the lowest gap, 3, not the highest id plus one.
  EXPECT_EQ(GetFreeObjectId(), 3);
  EXPECT_TRUE(IsObjectIdUsed(movie_, 4));
  EXPECT_FALSE(IsObjectIdUsed(movie_, 3));
  EXPECT_FALSE(IsObjectIdUsed(nullptr, 1));

  // Where each is seen to start.
  second->ple_Flags |= PLE_OVERLAP_START;
  // Counted in, this offset would move the start to 53000.
  second->ple_StartOffset = 5000;
  EXPECT_EQ(GetObjectVisibleStart(movie_, second), 48000);  // the predecessor's end, whatever its own offset
  first->ple_Flags |= PLE_OVERLAP_START;
  EXPECT_EQ(GetObjectVisibleStart(movie_, first), 0);  // no predecessor: its own start
  fourth->ple_StartOffset = 200;
  // Without the overlap flag the object's own offset counts: 96000 + 200.
  EXPECT_EQ(GetObjectVisibleStart(movie_, fourth), 96200);
  EXPECT_EQ(GetObjectVisibleStart(movie_, nullptr), -1);

  // Chapters: the markers of kind CHAPTER, each belonging to an object.
  ASSERT_NE(Marker(MARKER_CHAPTER, 0, 1), nullptr);
  MarkerListEntry* chapter4 = Marker(MARKER_CHAPTER, 96000, 4);
  // A marker of another kind that names an object: it must neither raise the chapter count nor be
  // found as the second object's chapter.
  ASSERT_NE(Marker(MARKER_SCENE, 48000, 2), nullptr);
  EXPECT_EQ(CountChapterMarkers(movie_), 2);
  EXPECT_EQ(FindObjectChapterMarker(movie_, fourth), chapter4);
  EXPECT_EQ(FindObjectChapterMarker(movie_, second), nullptr);
  EXPECT_EQ(CountChapterMarkers(nullptr), 0);
  EXPECT_TRUE(IsObjectIdUsed(movie_, 2));  // named by a marker and an object
  EXPECT_TRUE(ObjectAllowsChapter(fourth));
  fourth->ple_Flags |= kObjectNoChapter;
  EXPECT_FALSE(ObjectAllowsChapter(fourth));
  EXPECT_FALSE(ObjectAllowsChapter(nullptr));
}

TEST_F(DiscObjectsTest, PictureAndHdDiscsAreFilledAtTheirFixedRates) {
  SampleParams sp;
  InitSampleParams(&sp);
  sp.sp_Flags = SF_MOVIE_TRACK;
  sp.sp_Length = 10;
  // Made without a movie, so no movie's deletion frees these samples; the test deletes them
  // itself.
  SampleInfo* pictures = CreateSample(nullptr, &sp, nullptr, false);
  SampleInfo* clips = CreateSample(nullptr, &sp, nullptr, false);
  pictures->si_Kind = 0x2000;
  clips->si_Kind = 0x10;
  for (int i = 0; i < 13; ++i) {
    PlayListEntry* o = Add(i * 48000, (i + 1) * 48000, i + 1);
    // Objects 0 to 11 show pictures, the thirteenth a clip, so a total tells whether clips were
    // counted.
    o->ple_SourceSample = i < 12 ? pictures : clips;
  }
  movie_->pi_Periods = 48000;
  int dummyView = 0;
  movie_->pi_BexView = &dummyView;  // shown in a view of its own
  struct Case {
    uint32_t type;
    int64_t bytes;
  };
  // Type 4 counts the 12 pictures only, 2,400,000 bytes; types 6 and 7 count all 13 objects,
  // 7,800,000 and 19,500,000 bytes.
  for (const Case& c : {Case{4, 12 * 200000}, Case{6, 13 * 600000}, Case{7, 13 * 1500000}}) {
    DiscState().discType = c.type;
    int64_t used = -1;
    ASSERT_TRUE(GetUsedDiscSize(&used)) << c.type;
    EXPECT_EQ(used, c.bytes) << c.type;
  }
  // A type without a fill level fails and still overwrites the -1 with 0, so a caller finds no
  // stale size.
  DiscState().discType = 11;
  int64_t used = -1;
  EXPECT_FALSE(GetUsedDiscSize(&used));
  EXPECT_EQ(used, 0);
  DiscState() = DiscMakerState{};
  // The view pointer is the address of a local, so it is cleared before TearDown deletes the
  // movie.
  movie_->pi_BexView = nullptr;
  // The movie outlives the samples until TearDown; its objects must not point at freed ones by
  // then.
  for (SampleInfo* track : TracksOf(movie_))
    for (PlayListEntry* o : NodesOf<PlayListEntry>(&track->si_PlayListEntryList, &track->si_PlayListEntries))
      o->ple_SourceSample = nullptr;
  DeleteSample(nullptr, pictures);
  DeleteSample(nullptr, clips);
}

// A PC JPEG disc holds the picture files themselves with their settings
// files, and the slide show's sounds as wave files: only what lies on the
// pictures' track and on the sounds' track counts.
TEST_F(DiscObjectsTest, APcJpegDiscIsFilledByThePictureAndSoundFiles) {
  const std::filesystem::path folder = jxtest::ScratchDir("pc-jpeg");
  // Writes a file of exactly that many bytes; the sizes differ, so a wrong total hints at the file
  // that was counted or missed.
  auto write = [&](const char* name, size_t bytes) {
    std::ofstream(folder / name, std::ios::binary) << std::string(bytes, 'x');
  };
  write("a.jpg", 1000);
  write("a.jpx", 50);
  write("b.jpg", 2000);
  write("clip.mp4", 40000);
  write("other.jpg", 3000);
  write("song.mp3", 900);
  write("song.wav", 7000);
  write("quiet.mp3", 300);  // no wave file beside it
  NewProjektParams params;
  InitNewProjektParams(&params);
  // Five tracks, because the sounds are placed on the track with index 4.
  params.npp_TrackCount = 5;
  params.npp_FileName = "slides.vip";
  params.npp_DirName = "";
  params.npp_Sample.sp_Length = 48000;
  ProjektInfo* movie = CreateProjekt(&params, 0);
  ASSERT_NE(movie, nullptr);
  SampleParams sp;
  InitSampleParams(&sp);
  sp.sp_Flags = SF_MOVIE_TRACK;
  sp.sp_Length = 10;
  SampleInfo* picture = CreateSample(nullptr, &sp, nullptr, false);
  SampleInfo* video = CreateSample(nullptr, &sp, nullptr, false);
  SampleInfo* sound = CreateSample(nullptr, &sp, nullptr, false);
  picture->si_Kind = 0x2000;
  video->si_Kind = 0x10;
  sound->si_Kind = 0x20;
  struct Placed {
    int32_t track;
    const char* file;
    SampleInfo* source;
  } const placed[] = {{0, "a.jpg", picture}, {0, "b.jpg", picture},  {0, "clip.mp4", video},
                      {1, "other.jpg", picture}, {4, "song.mp3", sound}, {4, "quiet.mp3", sound}};
  // Sized once and never grown: the objects keep addresses of its elements, which a reallocation
  // would leave dangling.
  std::vector<ProjektInfo> media(std::size(placed));
  for (size_t i = 0; i < std::size(placed); ++i) {
    // These media projects are plain elements, not made by CreateProjekt, so their sample list is
    // set up by hand.
    NewList(&media[i].pi_SampleInfoList, &media[i].pi_SampleInfos);
    std::snprintf(media[i].pi_DirName, sizeof media[i].pi_DirName, "%s", folder.c_str());
    std::snprintf(media[i].pi_FileName, sizeof media[i].pi_FileName, "%s", placed[i].file);
    PlayListEntry* o = CreatePlayListEntry(__FILE__, __LINE__, false);
    o->ple_SourceSample = placed[i].source;
    o->ple_SourceProjekt = &media[i];
    SampleInfo* track = GetTrackAtIndex(movie, placed[i].track);
    AddTail(&track->si_PlayListEntryList, &o->ple_MinNode, &track->si_PlayListEntries);
  }
  // a.jpg with its a.jpx, b.jpg, which has no settings file, and song.wav beside song.mp3 give
  // 10050. The clip is no picture, other.jpg lies on track 1, and the mp3 files themselves add
  // nothing.
  EXPECT_EQ(EstimatePcJpegSize(movie), 1000 + 50 + 2000 + 7000);
  EXPECT_EQ(EstimatePcJpegSize(nullptr), -1);
  // The disc's fill level: the movies shown in views.
  int dummyView = 0;
  movie->pi_BexView = &dummyView;
  DiscState().discType = 5;
  int64_t used = -1;
  // Type 5 takes the estimate of the shown movie; the fixture's own movie has no objects and adds
  // nothing.
  ASSERT_TRUE(GetUsedDiscSize(&used));
  EXPECT_EQ(used, 10050);
  DiscState() = DiscMakerState{};
  movie->pi_BexView = nullptr;
  // Both pointers go before the movie is deleted, so that its deletion cannot follow them into the
  // local media records or the samples freed below.
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* o : NodesOf<PlayListEntry>(&track->si_PlayListEntryList, &track->si_PlayListEntries)) {
      o->ple_SourceSample = nullptr;
      o->ple_SourceProjekt = nullptr;
    }
  DeleteProjekt(movie);
  for (SampleInfo* source : {picture, video, sound}) DeleteSample(nullptr, source);
}

struct Received {
  std::vector<uint32_t> sizes;
  int32_t answer = 0;
};

// The user pointer carries the Received record. The size is noted before the answer is given, so
// refused blocks are recorded too.
int32_t Receive(const void*, uint32_t size, void* user) {
  auto* r = static_cast<Received*>(user);
  r->sizes.push_back(size);
  return r->answer;
}

TEST(DiscDataSink, BlocksGoToTheLibrarysReceiverWhichMayRefuseThem) {
  CVorIvediDataSink sink;
  const char block[16] = {};
  EXPECT_EQ(sink.PushData(block, sizeof block, 0), E_FAIL);  // no receiver yet
  Received received;
  ASSERT_EQ(sink.Init(&Receive, &received, 1), S_OK);
  EXPECT_EQ(sink.PushData(block, sizeof block, 0), S_OK);
  EXPECT_TRUE(sink.Pushed());
  // Any answer but 0 would do as a refusal in this test; the block still reaches the receiver, but
  // PushData reports E_FAIL.
  received.answer = 5;
  EXPECT_EQ(sink.PushData(block, 8, 0), E_FAIL);
  EXPECT_TRUE(sink.Pushed());  // the flag keeps its value
  EXPECT_EQ(received.sizes, (std::vector<uint32_t>{16, 8}));
  // A null receiver detaches the sink: the next push fails and the list stays at two sizes.
  sink.Init(nullptr, nullptr, 1);
  EXPECT_EQ(sink.PushData(block, 8, 0), E_FAIL);
  EXPECT_EQ(received.sizes.size(), 2u);

  void* out = nullptr;
  EXPECT_EQ(sink.QueryInterface(IID_IUnknown, &out), S_OK);
  EXPECT_EQ(out, static_cast<IJXDataSink*>(&sink));
  EXPECT_EQ(sink.QueryInterface(IID_IJXDataSink, &out), S_OK);
  // The pointer still holds the sink from the query before, so the null afterwards proves that a
  // failed query clears it.
  EXPECT_EQ(sink.QueryInterface(IID_IJXStatus, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(sink.QueryInterface(IID_IUnknown, nullptr), E_POINTER);
  // The answers are 2 and 1 even after two successful queries. The sink is a local variable, so
  // its scope ends its life, not a release.
  EXPECT_EQ(sink.AddRef(), 2u);
  EXPECT_EQ(sink.Release(), 1u);
}

}  // namespace
