/*
 * Tests copying sample data at three levels: elements between two samples, a range between two
 * media projects, and a whole project into a new file. The element tests fill the source with a
 * known ramp and compare what arrives, with attention to clamping, overlapping moves and return
 * values. The project tests replace the requesters or the save and close services, so that
 * questions, saves and closes can be observed. Disk space and material size are checked by
 * calculation, without writing large files.
 */
#include "model/edit/ProjektCopy.h"

#include <cstring>
#include <string>

#include "model/edit/RangeEditsFixture.h"
#include "model/edit/SampleMemCopy.h"
#include "support/TestSupport.h"
#include "support/ModelServiceSets.h"

namespace {

class ProjektCopyTest : public RangeEditTest {
 protected:
  // Unlike NewMedia of the base fixture, this leaves bit depth and create flags to the caller,
  // which the float and overview tests need. The project is entered in projekts_ for the tear-down
  // unless creation failed, in which case null is returned.
  ProjektInfo* NewMediaOf(int32_t frames, int32_t bits, uint32_t createFlags, const char* name) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_FileName = name;
    params.npp_DirName = "";
    params.npp_SampleRate = 48000;
    params.npp_Sample.sp_Length = frames;
    params.npp_Sample.sp_Bits = bits;
    params.npp_Sample.sp_Flags = SF_MEMORY;
    ProjektInfo* media = CreateProjekt(&params, createFlags);
    if (media) projekts_.push_back(media);
    return media;
  }
};

TEST_F(ProjektCopyTest, CopiesAreClampedToBothSamples) {
  struct Case {
    int64_t srcStart, dstStart, length;
    int32_t copied;  // elements that change in the target
  };
  // The source has 5 elements and the target 20. Asking for 10 copies 5 from the start, 2 from
  // position 3 because the source ends, and 2 to position 18 because the target ends. A zero or
  // negative length copies nothing.
  const Case cases[] = {{0, 0, 10, 5}, {3, 0, 10, 2}, {0, 18, 10, 2}, {0, 0, 0, 0}, {0, 0, -4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.srcStart << " " << c.dstStart << " " << c.length);
    ProjektInfo* small = NewMedia(5, 1, "small.wav");
    ProjektInfo* large = NewMedia(20, 1, "large.wav");
    FillRamp(Track(small, 0));
    VPointer* marker = CreateSampleVPointer(Track(large, 0), 0, VP_WRITE, __FILE__, __LINE__);
    // The target is filled with 7777, a value the ramp 0..4 does not contain, so each overwritten
    // element can be counted, including one that receives 0.
    for (int32_t i = 0; i < 20; ++i) WriteVPointerSample(marker, 7777.0f);
    FreeVPointer(marker, __FILE__, __LINE__);
    ASSERT_EQ(Track(large, 0),
              CopySampleMemDown(Track(small, 0), Track(large, 0), c.srcStart, c.dstStart, c.length, 1555));
    std::vector<int32_t> data = ReadElements(Track(large, 0));
    int32_t changed = 0;
    for (int32_t v : data) changed += v != 7777 ? 1 : 0;
    EXPECT_EQ(c.copied, changed);
  }
}

TEST_F(ProjektCopyTest, OverlappingMovesWithinOneSampleAcrossBlocks) {
  // It also exceeds the ramp's period of 30000, so element 35000 holds 5000 and the expected
  // values below need the same remainder.
  const int32_t frames = 40000;  // more than two blocks of 16-bit elements
  struct Case {
    bool up;
    int64_t from, to, length;
  };
  // The last case shifts 39999 elements up by one, so source and target overlap almost wholly. A
  // copy running from the front would overwrite each element before reading it and spread the
  // first value over the whole track.
  const Case cases[] = {{false, 20000, 100, 19000}, {true, 100, 20000, 19000}, {true, 0, 1, 39999}};
  for (const Case& c : cases) {
    ProjektInfo* media = NewMedia(frames, 1, "move.wav");
    SampleInfo* track = Track(media, 0);
    FillRamp(track);
    std::vector<int32_t> expected = ReadElements(track);
    for (int64_t i = 0; i < c.length; ++i) expected[c.to + i] = static_cast<int32_t>((c.from + i) % 30000);
    if (c.up)
      CopySampleMemUp(track, track, c.from, c.to, c.length, 1587);
    else
      CopySampleMemDown(track, track, c.from, c.to, c.length, 1591);
    EXPECT_EQ(expected, ReadElements(track));
  }
}

TEST_F(ProjektCopyTest, ARangeCopyBetweenProjectsSaysWhetherItCopiedEverything) {
  const struct {
    // Start 90 with length 20 would need the source to reach 110, and position 90 with length 20
    // the target; both have 100 frames, so the result is 0. A copy of exactly 100 still fits.
    int32_t start, length, into, result;
  } cases[] = {{10, 20, 0, 1}, {0, 100, 0, 1}, {90, 20, 0, 0}, {0, 20, 90, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " " << c.length << " " << c.into);
    ProjektInfo* source = NewMedia(100, 1, "source.wav");
    ProjektInfo* target = NewMedia(100, 1, "target.wav");
    FillRamp(Track(source, 0));
    EXPECT_EQ(c.result, CopySampleRangeBetweenProjekts(source, target, c.start, c.length, c.into, 344));
    if (c.result) {
      const std::vector<int32_t> data = ReadElements(Track(target, 0));
      for (int32_t i = 0; i < c.length; ++i) ASSERT_EQ(c.start + i, data[static_cast<size_t>(c.into + i)]) << i;
    }
  }
}

TEST_F(ProjektCopyTest, FloatTracksAreCopiedToo) {
  ProjektInfo* a = NewMediaOf(100, 32, CPF_NO_OVERVIEWS, "a.wav");
  ProjektInfo* b = NewMediaOf(100, 32, CPF_NO_OVERVIEWS, "b.wav");
  ASSERT_EQ(4, Track(a, 0)->si_BytesPerElement);
  VPointer* writer = CreateSampleVPointer(Track(a, 0), 0, VP_WRITE, __FILE__, __LINE__);
  // The quarter steps make a detour through integers visible: element 10 is 2.5 and element 11 is
  // 2.75. For the same reason the result is read as float and not through ReadElements, which cuts
  // off fractions.
  for (int32_t i = 0; i < 100; ++i) WriteVPointerSample(writer, 0.25f * i);
  FreeVPointer(writer, __FILE__, __LINE__);
  CopySampleMemDown(Track(a, 0), Track(b, 0), 10, 0, 5, 1555);
  VPointer* reader = CreateSampleVPointer(Track(b, 0), 0, VP_READ, __FILE__, __LINE__);
  for (int32_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(0.25f * (10 + i), ReadVPointerSampleAsFloat(reader));
  FreeVPointer(reader, __FILE__, __LINE__);
}

TEST_F(ProjektCopyTest, ATargetWithoutOverviewGivesNullAfterTheData) {
  ProjektInfo* withOverview = NewMediaOf(1000, 16, 0, "with.wav");
  ProjektInfo* without = NewMediaOf(1000, 16, CPF_NO_OVERVIEWS, "without.wav");
  ASSERT_NE(nullptr, Track(withOverview, 0)->si_Overview);
  ASSERT_EQ(nullptr, Track(without, 0)->si_Overview);
  FillRamp(Track(withOverview, 0));
  // Null does not mean that nothing was copied here: the last element, 999, has arrived in the
  // target.
  EXPECT_EQ(nullptr, CopySampleMemDown(Track(withOverview, 0), Track(without, 0), 0, 0, 1000, 1555));
  EXPECT_EQ(999, ReadElements(Track(without, 0))[999]);
  // The other way round every level of the target is served.
  EXPECT_EQ(Track(withOverview, 0), CopySampleMemDown(Track(without, 0), Track(withOverview, 0), 0, 0, 1000, 1555));
}

TEST_F(ProjektCopyTest, TooLittleSpaceAsksAndCancelStops) {
  const std::string folder = jxtest::ScratchDir("space").string();
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_TrackCount = 1000000;  // far more than any disk holds
  // With 16 bits this asks for 1,000,000 x 2,000,000,000 x 2 bytes, about 4 x 10^15 bytes.
  params.npp_Sample.sp_Length = 2000000000;
  params.npp_Sample.sp_Bits = 16;
  params.npp_Sample.sp_Flags = SF_FILE | SF_WAVE;
  params.npp_DirName = folder.c_str();
  params.npp_FileName = "big.hdp";
  // Answer 1 carries on and gives 1, answer 2 cancels and gives 0. The requester script is made
  // anew for each answer, so exactly one question is counted per call.
  for (int answer : {1, 2}) {
    ScriptedRequesters requesters;
    requesters.QueueAnswer(answer);
    EXPECT_EQ(answer == 1 ? 1 : 0, CheckDiskSpaceForNewProjekt(nullptr, &params));
    ASSERT_EQ(1u, requesters.Shown().size());
    // A find result of 0 means the message begins with this text.
    EXPECT_EQ(0u, requesters.Shown()[0].text.find("Warning!\nThe free disk space on drive '/:' is\n"));
    EXPECT_NE(std::string::npos, requesters.Shown()[0].text.find(" bytes, but this project requires\n"));
  }
  // A small project passes without a question.
  params.npp_TrackCount = 1;
  params.npp_Sample.sp_Length = 1000;
  ScriptedRequesters quiet;
  EXPECT_EQ(1, CheckDiskSpaceForNewProjekt(nullptr, &params));
  EXPECT_TRUE(quiet.Shown().empty());
}

TEST_F(ProjektCopyTest, MaterialSizeFollowsTheSampleFlags) {
  ProjektInfo* media = NewMedia(1000, 2, "size.wav");
  // Two tracks of 1000 frames with 2 bytes each make 4000, plus 36 gives 4036.
  EXPECT_EQ(2 * 2 * 1000 + 36, GetProjektMaterialSize(media));
  Track(media, 0)->si_Kind |= SF_FILE | SF_WAVE;
  const int64_t data = 2 * 2 * 1000;
  // The file flags on the first track are enough to change the total: 4000 + 31 (4000 / 128
  // rounded down) + 36 + 80 = 4147.
  EXPECT_EQ(data + data / 128 + 36 + 2 * 40, GetProjektMaterialSize(media));
}

// "/TMP/take.HDP" counts as the project's own file "/tmp/Take.wav", so neither letter case nor
// extension makes the target a different one. The call saves once and no second project appears.
TEST_F(ProjektCopyTest, CopyToItsOwnFileOnlySaves) {
  ProjektInfo* media = NewMedia(100, 1, "Take.wav");
  std::strcpy(media->pi_DirName, "/tmp/");
  media->pi_StateFlags |= PS_MODIFIED;
  static int saves;
  saves = 0;
  ModelServiceSets services = CurrentModelServiceSets();
  services.projectFiles.saveProjekt = [](ProjektInfo*) -> int32_t { return ++saves; };
  ExchangeModelServiceSets(services);
  EXPECT_EQ(1, CopyProjektWithDiskCheck(media, "/TMP/take.HDP"));
  EXPECT_EQ(1, saves);
  EXPECT_EQ(nullptr, FindProjektByFileName("take.HDP", 0x3));
}

TEST_F(ProjektCopyTest, CopyTakesTheObjectsAlongAndClosesTheOld) {
  const std::string folder = jxtest::ScratchDir("copies").string();
  ProjektInfo* media = NewMedia(1000, 1, "Take.wav");
  FillRamp(Track(media, 0));
  AddMarker(media, MARKER_POSITION, 300);
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* user = AddMediaObject(Track(movie, 0), 0, 100, media, 200);
  static ProjektInfo* closed;
  closed = nullptr;
  ModelServiceSets services = CurrentModelServiceSets();
  // Records the project instead of deleting it as the fixture's service does. The old media thus
  // stays readable for the data comparison below, and the fixture can still delete it later.
  services.shell.closeProjekt = [](ProjektInfo* projekt) { closed = projekt; };
  ExchangeModelServiceSets(services);
  const int32_t changes = GetProjektChangeCount(movie);

  ASSERT_EQ(1, CopyProjektWithDiskCheck(media, (folder + "/Copy.wav").c_str()));
  ProjektInfo* copy = user->ple_SourceProjekt;
  ASSERT_NE(media, copy);
  // The copy was made by the code under test, so the fixture has to be told about it for the
  // tear-down.
  projekts_.push_back(copy);
  EXPECT_EQ(media, closed);
  // The requested name was Copy.wav; the project takes the extension .HDP instead.
  EXPECT_STREQ("Copy.HDP", copy->pi_FileName);
  EXPECT_EQ(Track(copy, 0), user->ple_SourceSample);
  EXPECT_EQ(200, user->ple_StartSample);
  EXPECT_EQ(1000, copy->pi_Size);
  EXPECT_EQ(ReadElements(Track(media, 0)), ReadElements(Track(copy, 0)));
  EXPECT_EQ((std::vector<int32_t>{300}), MarkerPositions(copy, MARKER_POSITION));
  EXPECT_NE(0u, copy->pi_Flags & PF_FILES_NOT_OWN);
  // The movie counts a change as well, because its object now plays another project.
  EXPECT_EQ(changes + 1, GetProjektChangeCount(movie));
}

}  // namespace
