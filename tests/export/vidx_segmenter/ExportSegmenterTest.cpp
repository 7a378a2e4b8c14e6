// The segmenter on movies built through the model: where it cuts, which mode
// each segment gets and why, the merge and still passes, the lookups, and
// the records it hands to a module's segment list.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/log/Exceptions.h"
#include "core/log/Logger.h"
#include "export/support/FakeModules.h"
#include "export/vidx_export/ExportLog.h"
#include "export/vidx_segmenter/ExportSegmenter.h"
#include "model/objects/ArrangementFixture.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"

namespace {

using exporttest::FakeModule;
using exporttest::FakeReader;

// Positions are samples at this rate: 48000 is one second, and a frame at 25 frames a second takes
// 1920.
constexpr int32_t kRate = 48000;
constexpr uint32_t kVideoKind = 0x10;
constexpr uint32_t kPictureKind = 0x2000;
constexpr uint32_t kAudioKind = 0x1;

// A row of the expected table. Both ends belong to the segment, so a neighbour of 0-999 starts at
// 1000.
struct Expected {
  int64_t start, end;
  int32_t mode;
};

// Add and Media build a movie, Run cuts it, and Table or Reasons read the result back. The members
// are public because the build functions in the case tables reach them from outside the class.
// Tests with several cases call TearDown and SetUp themselves to get a fresh movie.
class ExportSegmenterTest : public ArrangementTest {
 public:
  void SetUp() override {
    ArrangementTest::SetUp();
    movie_ = NewMovie(3);
    ASSERT_NE(movie_, nullptr);
    movie_->pi_Periods = kRate;
    movie_->pi_AspectRatio = 4.0 / 3.0;
    // Both log levels outlive the test, so they are kept here and put back in TearDown.
    level_ = ExportSegmenterLogCategory().GetLevel();
    savedLog_ = GetLogLevel();
  }
  void TearDown() override {
    ExportSegmenterLogCategory().SetLevel(level_);
    SetLogLevel(savedLog_);
    media_.clear();
    ArrangementTest::TearDown();
  }

  // A media project read through `reader` (null: none).
  ProjektInfo* Media(FakeReader* reader, double aspect = 4.0 / 3.0) {
    // The object points to its media project without owning it, so media_ has to keep the project
    // alive for the run.
    auto media = std::make_unique<ProjektInfo>();
    media->pi_Type = PROJEKT_MEDIA;
    media->pi_MediaReader = reader ? static_cast<IJXVideoStream*>(reader) : nullptr;
    media->pi_AspectRatio = aspect;
    std::strcpy(media->pi_DirName, "/clips");
    std::strcpy(media->pi_FileName, "clip.mpg");
    media_.push_back(std::move(media));
    return media_.back().get();
  }

  // The volume is set to 65535 because a lower one counts as an effect and forces rendering, as
  // the VOLUME case shows with 100. Tests that want an effect change the returned object before
  // Run.
  PlayListEntry* Add(int32_t track, int32_t start, int32_t end, uint32_t kind, ProjektInfo* media = nullptr) {
    PlayListEntry* o = AddObject(Track(movie_, track), start, end, NewSource(kind, 1000000));
    o->ple_Volume = 65535;
    o->ple_SourceProjekt = media;
    return o;
  }

  // The one fake module serves as both the exporter and its compressed interface; with compressed
  // false the second is null.
  void Run(int64_t start, int64_t end, uint32_t options, bool compressed = true) {
    ExportSegmenterRun run;
    run.rangeStart = start;
    run.rangeEnd = end;
    run.movie = movie_;
    run.exporter = &module_;
    run.compressed = compressed ? static_cast<IJXCompressedVideoExport*>(&module_) : nullptr;
    run.options = options;
    segmenter_.Segment(run);
  }

  // Reads the segments back through GetSegment, so each test that uses the table also checks that
  // every index below the count is valid.
  std::vector<Expected> Table() const {
    std::vector<Expected> table;
    for (int32_t i = 0; i < segmenter_.GetSegmentCount(); ++i) {
      CExportSegment s;
      EXPECT_TRUE(segmenter_.GetSegment(i, s));
      table.push_back({s.start, s.end, s.es_Mode});
    }
    return table;
  }

  static std::string Show(const std::vector<Expected>& table) {
    std::string text;
    for (const Expected& e : table)
      text += std::to_string(e.start) + "-" + std::to_string(e.end) + ":" + GetSegmentModeName(e.mode) + " ";
    return text;
  }

  // The segment texts of a run with the segmenter's log on.
  std::string Reasons() const {
    std::string all;
    for (const std::string& t : segmenter_.GetSegmentTexts()) all += t + "\n";
    return all;
  }

  // Call it before Run and again after each SetUp that follows a TearDown, since TearDown restores
  // the old levels.
  void LogOn() {
    ExportSegmenterLogCategory().SetLevel(3);
    SetLogLevel(1);
  }

  ProjektInfo* movie_ = nullptr;
  // Made once for a test: TearDown and SetUp leave it alone, so what one case sets in it is still
  // set for the cases after it.
  FakeModule module_;
  CExportSegmenter segmenter_;
  // Held by pointer so that a project's address stays the same when the vector grows; the objects
  // keep that address.
  std::vector<std::unique_ptr<ProjektInfo>> media_;
  int32_t level_ = 1;
  int32_t savedLog_ = 0;
};

// Each case fills the empty movie through its build function, is segmented over its own range with
// its own options, and must match the table row by row. The build functions capture nothing, which
// is what lets them be plain function pointers; they get at the fixture through t.
TEST_F(ExportSegmenterTest, ATableOfMoviesGivesItsSegmentsAndModes) {
  struct Case {
    const char* name;
    void (*build)(ExportSegmenterTest& t, FakeReader& reader);
    int64_t start, end;
    uint32_t options;
    std::vector<Expected> table;
  };
  const Case cases[] = {
      {"empty range: one Render segment over it", [](ExportSegmenterTest&, FakeReader&) {}, 100, 5000, 0,
       {{100, 5000, eRenderSegment}}},
      {"a picture alone with option 0x10 is a still, the gap around it rendered",
       [](ExportSegmenterTest& t, FakeReader&) { t.Add(0, 1000, 2999, kPictureKind); }, 0, 4999, 0x10,
       {{0, 999, eRenderSegment}, {1000, 2999, eStillFramesSegment}, {3000, 4999, eRenderSegment}}},
      {"two pictures that touch are two stills",
       [](ExportSegmenterTest& t, FakeReader&) {
         // The pictures meet at 999 and 1000 without a gap and with the same mode, yet they must
         // not merge: each segment stands for one picture.
         t.Add(0, 0, 999, kPictureKind);
         t.Add(0, 1000, 1999, kPictureKind);
       },
       0, 1999, 0x10, {{0, 999, eStillFramesSegment}, {1000, 1999, eStillFramesSegment}}},
      {"without smart options a DV source is rendered",
       [](ExportSegmenterTest& t, FakeReader& r) { t.Add(0, 0, 47999, kVideoKind, t.Media(&r)); }, 0, 47999, 0,
       {{0, 47999, eRenderSegment}}},
      {"a DV source with option 0x20 is DvCompressed",
       [](ExportSegmenterTest& t, FakeReader& r) { t.Add(0, 0, 47999, kVideoKind, t.Media(&r)); }, 0, 47999, 0x20,
       {{0, 47999, eDvCompressedSegment}}},
      {"a DV source with option 0x40 is DvSmartCopy, its faded end rendered",
       [](ExportSegmenterTest& t, FakeReader& r) {
         PlayListEntry* o = t.Add(0, 0, 47999, kVideoKind, t.Media(&r));
         // The fade starts at 47999 - 8000 = 39999, so the copy has to end one sample earlier, at
         // 39998.
         o->ple_TempEndOffset = 8000;
       },
       0, 47999, 0x40, {{0, 39998, eDvSmartCopySegment}, {39999, 47999, eRenderSegment}}},
      {"an MPEG-2 source is copied across a change of its sound, as one segment",
       [](ExportSegmenterTest& t, FakeReader& r) {
         t.module_.info.vsi_Kind = EXPORT_KIND_MPEG2_DISC;
         r.info.vsi_Kind = VIDS_KIND_MPEG2;
         t.Add(0, 0, 143999, kVideoKind, t.Media(&r));
         t.Add(1, 0, 71999, kAudioKind);
         // The sound changes at 72000, in object and in volume, but the picture runs on, so no cut
         // may remain there.
         t.Add(1, 72000, 143999, kAudioKind)->ple_Volume = 1000;
       },
       0, 143999, 0x20, {{0, 143999, eSmartRenderDefault}}},
      {"a 29.97 source into a 30000/1001 module counts as the same rate",
       [](ExportSegmenterTest& t, FakeReader& r) {
         t.module_.info.vsi_Kind = EXPORT_KIND_MPEG2_DISC;
         // A frame lasts 48000 * 1001 / 30000 = 1601.6 samples, so the second frame begins at
         // sample 1602 and the rendered part ends at 1601.
         t.module_.info.vsi_FrameRate = 30000.0 / 1001;
         r.info.vsi_FrameRate = 29.97;
         t.Add(0, 0, 95999, kVideoKind, t.Media(&r));
       },
       // The file's first frame is rendered: the copy starts behind it.
       0, 95999, 0x20, {{0, 1601, eRenderSegment}, {1602, 95999, eSmartRenderDefault}}},
      {"a 24.999 source into a 25 module is rendered",
       [](ExportSegmenterTest& t, FakeReader& r) {
         t.module_.info.vsi_Kind = EXPORT_KIND_MPEG2_DISC;
         r.info.vsi_FrameRate = 24.999;
         t.Add(0, 0, 95999, kVideoKind, t.Media(&r));
       },
       0, 95999, 0x20, {{0, 95999, eRenderSegment}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The test framework has already run SetUp once, so each case takes that down first; the last
    // SetUp is matched by the framework's own TearDown.
    TearDown();
    SetUp();
    FakeReader reader;
    c.build(*this, reader);
    Run(c.start, c.end, c.options);
    const std::vector<Expected> table = Table();
    // Stops here on a wrong count, as the loop below indexes both tables with the same i.
    ASSERT_EQ(table.size(), c.table.size()) << Show(table);
    for (size_t i = 0; i < table.size(); ++i) {
      EXPECT_EQ(table[i].start, c.table[i].start) << Show(table);
      EXPECT_EQ(table[i].end, c.table[i].end) << Show(table);
      EXPECT_EQ(table[i].mode, c.table[i].mode) << Show(table);
    }
  }
}

TEST_F(ExportSegmenterTest, TheSmartCopyRecordCarriesTheSourceFileAndFrames) {
  module_.info.vsi_Kind = EXPORT_KIND_MPEG2_DISC;
  FakeReader reader;
  reader.info.vsi_Kind = VIDS_KIND_MPEG2;
  // Two seconds of movie, from 48000 to 143999, both included.
  PlayListEntry* o = Add(0, 48000, 48000 * 3 - 1, kVideoKind, Media(&reader));
  o->ple_StartSample = 96000;  // two seconds into the source
  Run(48000, 48000 * 3 - 1, 0x20);
  ASSERT_EQ(segmenter_.GetSegmentCount(), 1);
  CExportSegment s;
  ASSERT_TRUE(segmenter_.GetSegment(0, s));
  ASSERT_NE(s.GetMcSr(), nullptr);
  EXPECT_STREQ(s.GetMcSr()->file, "/clips/clip.mpg");
  // 96000 samples at 1920 a frame make frame 50. The two seconds hold 50 frames, 50 to 99, so the
  // end of 100 is the frame after the last one.
  EXPECT_EQ(s.GetMcSr()->sourceStartFrame, 50);
  EXPECT_EQ(s.GetMcSr()->sourceEndFrame, 100);
  // The distance from a movie position to its source position: movie sample 48000 plus 48000 gives
  // source sample 96000.
  EXPECT_EQ(s.GetMcSr()->sourceOffset, 96000 - 48000);
  EXPECT_EQ(s.GetSourceObject(), o);
  EXPECT_TRUE(s.IsSmartSegment());
  // A copy owns a record of its own.
  CExportSegment copy = s;
  EXPECT_NE(copy.GetMcSr(), s.GetMcSr());
  EXPECT_STREQ(copy.GetMcSr()->file, "/clips/clip.mpg");
  EXPECT_EQ(segmenter_.GetStoredPointer(), 0u);
}

TEST_F(ExportSegmenterTest, RefusalsAreRenderedWithTheirReasonsInTheLog) {
  LogOn();
  module_.info.vsi_Kind = EXPORT_KIND_MPEG2_DISC;
  FakeReader reader;
  reader.info.vsi_Kind = VIDS_KIND_MPEG2;
  // Half a second of MPEG-2: too short to copy.
  Add(0, 0, 23999, kVideoKind, Media(&reader));
  Run(0, 23999, 0x20);
  ASSERT_EQ(segmenter_.GetSegmentCount(), 1);
  // The texts are compared literally, with their line breaks, tabs and spelling, so a change of
  // wording in the segmenter's log has to be made here too.
  EXPECT_NE(Reasons().find("\r\n\t-> no smart render (segment to short - 0 < 1)"), std::string::npos) << Reasons();
  EXPECT_NE(Reasons().find("\r\n\t-> result: Render"), std::string::npos);

  // An offset of 51 frames is no offset: head and tail stay 0.
  TearDown();
  SetUp();
  LogOn();
  module_.info.vsi_Kind = EXPORT_KIND_MPEG2_DISC;
  FakeReader late;
  late.frameOffset = 51;
  const std::string file = (jxtest::HomeDir() / "segmenter.log").string();
  // Sends the log to a file of this test, because the refused offset is looked for in the log and
  // not in the segment texts. It has to be set before the run that writes the lines.
  GetGlobalLogger()->SetFileName(file.c_str());
  Add(0, 0, 95999, kVideoKind, Media(&late));
  Run(0, 95999, 0x20);
  SetLogLevel(0);  // writes what is queued
  // The logger's writer thread puts the lines into the file.
  std::string log;
  EXPECT_TRUE(jxtest::WaitFor(
      "the segmenter's summary in the log file",
      [&] {
        log = jxtest::ReadFileText(file);
        return log.find("ExportSegmenter: summary") != std::string::npos;
      },
      [&] { return log; }));
  // The logger is global, so it gets its default file back before the checks that follow.
  GetGlobalLogger()->SetFileName(GetDefaultLogFileName().c_str());
  EXPECT_NE(log.find("ExportSegmenter: Loading McOffset failed (value not valid): result=00000000, value=51, "
                     "file='/clips/clip.mpg'"),
            std::string::npos)
      << log;
  CExportSegment s;
  ASSERT_TRUE(segmenter_.GetSegment(0, s));
  // The bad offset costs only the offset: the segment is still a smart copy with its record, and
  // the summary checked below names the mode SmartRenderMc.
  ASSERT_NE(s.GetMcSr(), nullptr);
  EXPECT_EQ(s.GetMcSr()->McOffset, 0);
  EXPECT_EQ(s.GetMcSr()->headLength, 0);
  EXPECT_EQ(s.GetMcSr()->tailLength, 0);
  EXPECT_NE(log.find("ExportSegmenter: summary\r\n\t1.: 0-95999 (95999) \tmode=SmartRenderMc"), std::string::npos)
      << log;

  // Reasons of the render decisions, in words.
  struct Case {
    const char* reason;
    void (*build)(ExportSegmenterTest& t, FakeReader& r);
  };
  const Case cases[] = {
      {"\r\n\t-> render (ImageTracks=1, VideoTracks=1)",
       [](ExportSegmenterTest& t, FakeReader& r) {
         // Video and picture cover the same range on two tracks, so the result is a mix that no
         // single source could supply as a copy.
         t.Add(0, 0, 47999, kVideoKind, t.Media(&r));
         t.Add(1, 0, 47999, kPictureKind);
       }},
      {"\r\n\t-> render (VideoEffectsActive = 2, VOLUME)",
       [](ExportSegmenterTest& t, FakeReader& r) { t.Add(0, 0, 47999, kVideoKind, t.Media(&r))->ple_Volume = 100; }},
      {"\r\n\t-> render (different aspect ratio, Export=1.333333, Source=1.777778)",
       [](ExportSegmenterTest& t, FakeReader& r) { t.Add(0, 0, 47999, kVideoKind, t.Media(&r, 16.0 / 9)); }},
      {"\r\n\t-> render (GetStreamInfo failed)",
       [](ExportSegmenterTest& t, FakeReader& r) {
         // The source itself would do; only the failing query for its stream data makes the
         // segment a rendered one.
         r.streamInfoResult = E_FAIL;
         t.Add(0, 0, 47999, kVideoKind, t.Media(&r));
       }},
      {"\r\n\t-> render (VIS | VFX | TTL)", [](ExportSegmenterTest& t, FakeReader&) { t.Add(0, 0, 47999, 0x10000); }},
      {"\r\n\t-> no smart render (CheckReaderCompatibility(Video) failed  - not compatible)",
       [](ExportSegmenterTest& t, FakeReader& r) {
         t.module_.compatibility = 0x40002;
         t.Add(0, 0, 47999, kVideoKind, t.Media(&r));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    TearDown();
    SetUp();
    // Has to come after SetUp, because the TearDown before it has put the log levels back.
    LogOn();
    FakeReader r;
    c.build(*this, r);
    Run(0, 47999, 0x20);
    EXPECT_NE(Reasons().find(c.reason), std::string::npos) << Reasons();
    // The reason alone is not enough: the segment must also have ended up rendered.
    EXPECT_EQ(Table()[0].mode, eRenderSegment);
  }
}

TEST_F(ExportSegmenterTest, ACrossFadeCutsAtTheInnerEndsOfTheFadeZones) {
  // Two stills over [0, 2 s] and [1 s, 3 s] cross-fading over their overlap:
  // each fade zone is rendered, the still parts stay stills.
  PlayListEntry* a = Add(0, 0, 96000, kPictureKind);
  // The fade out begins at 96000 - 48000 = 48000, which is also where the second picture starts to
  // fade in.
  a->ple_TempEndOffset = 48000;
  PlayListEntry* b = Add(1, 48000, 144000, kPictureKind);
  // The fade in runs from 48000 to 96000, the same stretch as the first picture's fade out, so
  // both zones come out as a single rendered segment between the stills.
  b->ple_StartOffset = 48000;
  Run(0, 144000, 0x10);
  const std::vector<Expected> table = Table();
  ASSERT_EQ(table.size(), 3u) << Show(table);
  EXPECT_EQ(table[0].end, 47999);
  EXPECT_EQ(table[0].mode, eStillFramesSegment);
  EXPECT_EQ(table[1].start, 48000);
  EXPECT_EQ(table[1].mode, eRenderSegment);
  EXPECT_EQ(table[2].end, 144000);
  EXPECT_EQ(table[2].mode, eStillFramesSegment);
  // Every position lies in exactly one segment.
  for (size_t i = 1; i < table.size(); ++i) EXPECT_EQ(table[i].start, table[i - 1].end + 1) << Show(table);
}

TEST_F(ExportSegmenterTest, AStillFrameRunAbsorbsShortSegmentsButNeverTheFirst) {
  // A 400-sample picture between two longer ones.
  Add(0, 0, 9999, kPictureKind);
  Add(0, 10000, 10399, kPictureKind);
  Add(0, 10400, 19999, kPictureKind);
  // Option 0x8 makes this a still run. The short picture, 10000 to 10399, goes to the segment
  // before it, which then ends at 10399 while the third keeps its start.
  Run(0, 19999, 0x8);
  const std::vector<Expected> table = Table();
  ASSERT_EQ(table.size(), 2u) << Show(table);
  EXPECT_EQ(table[0].start, 0);
  EXPECT_EQ(table[0].end, 10399);
  EXPECT_EQ(table[1].start, 10400);
  for (const Expected& e : table) EXPECT_EQ(e.mode, eStillFramesSegment);
  // A still run finds its still for any position of a still segment.
  int32_t index = -1, mode = -1;
  // The range runs across both segments and is still accepted, with the index of the segment that
  // holds its start. In the lookup test below, run with option 0x10, a range across a border is
  // refused.
  EXPECT_TRUE(segmenter_.IsRangeInOneSegment(500, 19999, &index, &mode));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(mode, eStillFramesSegment);
  CExportSegment s;
  ASSERT_TRUE(segmenter_.GetSegment(0, s));
  // Only these two flags are compared; others may be set as well.
  EXPECT_EQ(s.stillFlags & (SEGMENT_STILL_OWN_PICTURE | SEGMENT_STILL_CHOSEN),
            SEGMENT_STILL_OWN_PICTURE | SEGMENT_STILL_CHOSEN);
  // The still comes from the first picture, not from the short one that was absorbed.
  EXPECT_EQ(s.stillPosition, 0);

  // The first segment is never absorbed, however short.
  TearDown();
  SetUp();
  // With 300 samples this picture is shorter than the 400 absorbed above, but there is no segment
  // before it to take it in, so both segments stay.
  Add(0, 0, 299, kPictureKind);
  Add(0, 300, 9999, kPictureKind);
  Run(0, 9999, 0x8);
  ASSERT_EQ(segmenter_.GetSegmentCount(), 2);
  EXPECT_EQ(Table()[0].end, 299);
}

TEST_F(ExportSegmenterTest, LookupsFindTheSegmentOfAPosition) {
  Add(0, 1000, 2999, kPictureKind);
  // Gives three segments: 0-999, 1000-2999 and 3000-4999. The lookups below probe their borders.
  Run(0, 4999, 0x10);
  int32_t index = -1, mode = -1;
  int64_t start = 0, end = 0;
  EXPECT_TRUE(segmenter_.FindSegment(1000, &index, &start, &end, &mode));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(start, 1000);
  EXPECT_EQ(end, 2999);
  EXPECT_EQ(mode, eStillFramesSegment);
  // 4999 is the last sample of the range and still found, 5000 is not. The results a caller
  // doesn't want may be null.
  EXPECT_TRUE(segmenter_.FindSegment(4999, &index, nullptr, nullptr, nullptr));
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(segmenter_.FindSegment(5000, &index, nullptr, nullptr, nullptr));
  EXPECT_FALSE(segmenter_.FindSegment(-1, &index, nullptr, nullptr, nullptr));
  EXPECT_TRUE(segmenter_.IsRangeInOneSegment(1000, 2999, &index, &mode));
  // 999 and 1000 lie on either side of a cut. The mode still held the value of the lookup before,
  // so the 0 below shows that a failed lookup resets it.
  EXPECT_FALSE(segmenter_.IsRangeInOneSegment(999, 1000, &index, &mode));
  EXPECT_EQ(mode, 0);
  CExportSegment s;
  // The valid indexes are 0 to 2, so 3 is the first one past the end.
  EXPECT_FALSE(segmenter_.GetSegment(3, s));
  EXPECT_FALSE(segmenter_.GetSegment(-1, s));
}

// A range that ends before it starts is an invalid argument; a missing movie or module is a null
// pointer error. The same segmenter is used throughout and must still work after the refusals.
TEST_F(ExportSegmenterTest, BadRunsAreRaised) {
  struct Case {
    int64_t start, end;
    bool movie, module;
    HRESULT result;
  } cases[] = {{10, 9, true, true, E_INVALIDARG}, {0, 9, false, true, E_POINTER}, {0, 9, true, false, E_POINTER}};
  for (const Case& c : cases) {
    ExportSegmenterRun run;
    run.rangeStart = c.start;
    run.rangeEnd = c.end;
    run.movie = c.movie ? movie_ : nullptr;
    run.exporter = c.module ? &module_ : nullptr;
    // Stays S_OK when nothing is thrown, so a run that is wrongly accepted fails the comparison.
    HRESULT got = S_OK;
    try {
      segmenter_.Segment(run);
    } catch (const CInfoException& e) {
      got = e.GetResult();
    }
    EXPECT_EQ(got, c.result);
  }
  // The module's reference is given back after the run.
  Run(0, 99, 0);
  // The count covers the refused runs too: a reference kept by one of those that had a module
  // would show here as more than 1.
  EXPECT_EQ(module_.refs, 1u);
}

TEST_F(ExportSegmenterTest, TheModulesSegmentListGetsOneRecordASegment) {
  module_.info.vsi_Kind = EXPORT_KIND_MPEG2_DISC;
  FakeReader reader;
  reader.info.vsi_Frame = RECT{0, 0, 720, 480};
  // Source and module get the same rate, as a difference would make the segment a rendered one.
  reader.info.vsi_FrameRate = 30000.0 / 1001;
  module_.info.vsi_FrameRate = 30000.0 / 1001;
  PlayListEntry* o = Add(0, 48000, 48000 * 3 - 1, kVideoKind, Media(&reader));
  o->ple_StartSample = 96000;  // past the file's first frame, which would be rendered
  o->ple_DeinterlaceFlags = 2;
  module_.info.vsi_FieldOrder = 2;
  // Starts a second before the object, so the list gets a rendered gap and then the smart segment.
  Run(0, 48000 * 3 - 1, 0x20);
  ASSERT_EQ(segmenter_.GetSegmentCount(), 2);
  segmenter_.PassSegmentsToExporter(&module_, movie_, 0x10000 | 0x20000);
  ASSERT_EQ(module_.segmentRecords.size(), 2u);
  // The records arrive as raw bytes. Copying the value out avoids reading through a pointer that
  // may not be aligned for its type.
  auto u32 = [](const std::vector<BYTE>& r, size_t at) {
    uint32_t v;
    std::memcpy(&v, r.data() + at, 4);
    return v;
  };
  auto i64 = [](const std::vector<BYTE>& r, size_t at) {
    int64_t v;
    std::memcpy(&v, r.data() + at, 8);
    return v;
  };
  auto f64 = [](const std::vector<BYTE>& r, size_t at) {
    double v;
    std::memcpy(&v, r.data() + at, 8);
    return v;
  };
  const std::vector<BYTE>& gap = module_.segmentRecords[0];
  EXPECT_EQ(u32(gap, 0), 1u);
  EXPECT_EQ(u32(gap, 4), 2u);
  EXPECT_EQ(i64(gap, 8), 0);
  // Times in the records are milliseconds, rounded down: the gap ends at sample 47999, which is
  // 999.98 ms and becomes 999.
  EXPECT_EQ(i64(gap, 16), 999);
  EXPECT_EQ(u32(gap, 24), 0u);
  const std::vector<BYTE>& smart = module_.segmentRecords[1];
  EXPECT_EQ(u32(smart, 0), 1u | 0x1a | 4);
  EXPECT_EQ(i64(smart, 8), 1000);
  // 143999 samples are 2999.98 ms, so the record says 2999, and the segment before it ends right
  // below this one's start of 1000.
  EXPECT_EQ(i64(smart, 16), 2999);
  EXPECT_EQ(u32(smart, 24), 0x1000000u);
  EXPECT_EQ(u32(smart, 32), 64u);
  // The size and, further down, the frame rate are those of the source stream set on the reader
  // above.
  EXPECT_EQ(u32(smart, 36), 720u);
  EXPECT_EQ(u32(smart, 40), 480u);
  EXPECT_EQ(u32(smart, 44), 1u);  // source field order 2 is 1 here
  EXPECT_DOUBLE_EQ(f64(smart, 48), 4.0 / 3.0);
  EXPECT_DOUBLE_EQ(f64(smart, 56), 30000.0 / 1001);
  EXPECT_EQ(u32(smart, 72), 48000u);
  EXPECT_EQ(u32(smart, 76), 2u);
  EXPECT_EQ(u32(smart, 92), 0x1ff00u);
  // The length counts the terminating zero: 15 characters and one more make 16.
  EXPECT_EQ(u32(smart, 100), std::strlen("/clips/clip.mpg") + 1);
  EXPECT_EQ(u32(smart, 104), 0x20000000u);
  // The list must be closed exactly once, after which the module has everything it needs in the
  // two records.
  ASSERT_EQ(module_.closeOptions.size(), 1u);
  EXPECT_EQ(module_.closeOptions[0], 0x19000u | 0x2000u);

  // A movie without a usable aspect ratio is refused.
  movie_->pi_AspectRatio = 0;
  // Set to S_OK so that a call that doesn't throw fails the check for E_FAIL.
  HRESULT got = S_OK;
  try {
    segmenter_.PassSegmentsToExporter(&module_, movie_, 0);
  } catch (const CInfoException& e) {
    got = e.GetResult();
  }
  EXPECT_EQ(got, E_FAIL);
}

TEST(ExportSegmenterNames, FrameRatesAndNames) {
  EXPECT_TRUE(IsSameFrameRate(29.97, 29.97002997));
  EXPECT_TRUE(IsSameFrameRate(59.94, 60000.0 / 1001));
  // These two differ by about 0.006 and count as the same, while 25 and 24.999 differ by only
  // 0.001 and don't. One tolerance for all rates therefore can't pass; the rates of the 1001
  // family need a wider match than the others.
  EXPECT_TRUE(IsSameFrameRate(23.97, 24000.0 / 1001));
  EXPECT_FALSE(IsSameFrameRate(25.0, 24.999));
  EXPECT_FALSE(IsSameFrameRate(29.97, 59.94));
  EXPECT_STREQ(GetSegmentModeName(6), "SmartRenderMc");
  // 7 lies right behind the last named mode, and 42 far outside; both must give a name and not
  // read past the names.
  EXPECT_STREQ(GetSegmentModeName(7), "Unknown");
  EXPECT_STREQ(GetSegmentModeName(42), "Unknown");
  // The names begin with a comma and a space because they are appended to a text, as in the reason
  // "VideoEffectsActive = 2, VOLUME" above. 8 still has a name, 9 is the first without one.
  EXPECT_STREQ(GetEffectKindName(0), ", NO EFFECT");
  EXPECT_STREQ(GetEffectKindName(8), ", VideoPlugin");
  EXPECT_STREQ(GetEffectKindName(9), ", UNKNOWN EFFECT");
}

}  // namespace
