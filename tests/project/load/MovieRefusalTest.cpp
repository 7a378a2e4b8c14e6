// Damaged, cut and hostile movie files are refused with a message, and the
// movies and media projects already loaded stay as they were.
#include <cstring>

#include "core/files/SortStringArray.h"
#include "records/Envelope.h"
#include "project/load/ProjectLoadFixture.h"
#include "support/ByteWriter.h"
#include "support/FifoCall.h"

namespace {

// Record sizes as documented: "pinf", "file", "trhd", "plhd" with its two
// reference words, "mark" before its texts, an envelope point.
constexpr size_t kDocProjektRecord = 2278;
// The field takes four bytes, 2274 to 2277, so a record of this size ends exactly where the field
// would start.
constexpr size_t kDocProjektRecordOlder = 2274;  // before pi_AntiCropping (int32 at 2274)
constexpr size_t kDocMediaReference = 2296;
constexpr size_t kDocTrackRecord = 466;
constexpr size_t kDocObjectRecord = 1024;
constexpr size_t kDocMarkerRecord = 66;
constexpr size_t kDocRubberPoint = 56;

// What a hand-made movie file gets wrong.
struct MovieFault {
  // Serves only as a trace label and is not written into the file. The other members default to a
  // movie that loads, so a case sets just what it breaks.
  const char* name;
  uint32_t version = 1;
  uint32_t declaredTracks = 1;
  // Kept apart from declaredTracks, which goes into the SVIP header, while this one sets how many
  // trak lists follow. A mismatch between header and content is made by changing either.
  uint32_t writtenTracks = 1;
  int32_t mediaIndex = 0;
  int32_t mediaTrack = 1;
  // MovieBytes writes two points whatever is stated here, so 1 leaves 56 bytes over and 0x7FFFFFFF
  // promises far more than the chunk holds.
  uint32_t pointCount = 2;  // points stated in the envelope
  uint32_t textCount = 0;   // 0: a proper marker text
  // Has no effect when mediaName is set, since that is looked at first.
  bool movieNamesItself = false;
  bool junkFirst = false;
  const char* mediaName = nullptr;  // instead of "clip.avi"
  bool shortFields = false;  // an older record: the media path in the short fields, with "\\"
  // The record is filled at full size and cut to this afterwards, so a small value drops the
  // fields that lie behind it.
  size_t recordSize = kDocMediaReference;
  size_t projektSize = kDocProjektRecord;
  int32_t antiCropping = 0;
  // Title chunks in the object's list, in order: T a record, X its text, M a
  // short motion chunk.
  const char* titleChunks = "";
  // Must be set for a case in the refusal table, where it is searched for in the shown messages.
  // Cases that should load leave it null.
  const char* expected = nullptr;  // part of the message
};

}  // namespace

// Holds one loaded movie, kept_, as the witness for every test. MovieBytes builds a file image
// from a MovieFault, LoadBytes puts an image through the movie loader, and ExpectNothingChanged
// compares the program's lists with counts the test supplies.
class MovieRefusalTest : public ProjectLoadTest {
 protected:
  // The movie byte by byte, from the offsets docs/file-formats.md gives.
  std::vector<uint8_t> MovieBytes(const MovieFault& fault) {
    // Each Begin call returns a position that the matching End needs. Inner chunks are ended
    // before the lists around them, so keep that nesting when adding chunks.
    jxtest::ByteWriter w;
    size_t riff = w.BeginList("RIFF", "ZYLO");
    // Pushes SVIP out of first place; everything after it is still well formed, so only the order
    // is wrong.
    if (fault.junkFirst) {
      size_t junk = w.BeginChunk("ISBJ");
      w.Text("not a movie header");
      w.End(junk);
    }
    size_t svip = w.BeginChunk("SVIP");
    w.U32(fault.version).U32(fault.declaredTracks).U32(1).U32(1).U32(0);
    w.End(svip);
    jxtest::ByteWriter pinf(fault.projektSize);
    pinf.I32At(120, 1000);   // pi_Size
    pinf.I32At(128, 48000);  // pi_Periods
    // The write needs bytes 2274 to 2277. The older record ends at 2274, so the field is left out
    // there instead of being set to 0.
    if (fault.projektSize >= kDocProjektRecord) pinf.I32At(2274, fault.antiCropping);  // pi_AntiCropping
    w.Chunk("pinf", pinf.bytes());

    size_t phys = w.BeginList("LIST", "phys");
    jxtest::ByteWriter record(kDocMediaReference);
    std::string folder = dir_.string() + "/";
    const char* media = fault.mediaName ? fault.mediaName : fault.movieNamesItself ? "made.LRF" : "clip.avi";
    if (fault.shortFields) {
      for (char& c : folder)
        if (c == '/') c = '\\';
      // The folder has bytes 0 to 129 to itself. A longer path would run into the file name
      // written at 130.
      record.TextAt(0, folder.c_str());  // short media folder
      record.TextAt(130, media);         // short media file name
    } else {
      record.TextAt(1520, folder.c_str());  // media folder
      record.TextAt(1780, media);           // media file name
    }
    record.U16At(782, 1);  // reference kind: the media file first
    // Cut only now, so that the writes at 782, 1520 and 1780 above fall inside the record. With
    // 300 bytes, the two short texts remain and the reference kind is gone.
    record.bytes().resize(fault.recordSize);
    w.Chunk("file", record.bytes());
    w.End(phys);

    for (uint32_t t = 0; t < fault.writtenTracks; ++t) {
      size_t trak = w.BeginList("LIST", "trak");
      w.Chunk("trhd", std::vector<uint8_t>(kDocTrackRecord, 0));
      size_t plen = w.BeginList("LIST", "plen");
      jxtest::ByteWriter plhd(kDocObjectRecord);
      // Index and track together pick the object's source. Index 0 with track 1 is the pair that
      // loads; the refusal table tries 1 and -7 as index and 2 as track.
      plhd.I32At(0, fault.mediaIndex);
      plhd.I32At(4, fault.mediaTrack);
      plhd.I32At(326, 100);  // ple_EndZeit
      w.Chunk("plhd", plhd.bytes());
      size_t rubb = w.BeginChunk("rubb");
      w.I32(5).U32(0).U32(0);  // rb_EffectId, rb_Flags, rb_Value
      // Only this count varies. The chunk holds 12 bytes of fields, 4 of count and 112 of points,
      // 128 in all.
      w.U32(fault.pointCount);
      w.Zeros(2 * kDocRubberPoint);
      w.End(rubb);
      // Writes the chunks in exactly the order of the letters, so "TXM" gives a record, its text
      // and a three-byte motion chunk, and "X" gives a text with no record ahead of it. An empty
      // string writes none.
      for (const char* c = fault.titleChunks; *c; ++c) {
        if (*c == 'T') w.Chunk("titl", std::vector<uint8_t>(136, 0));
        if (*c == 'X') w.Chunk("ttxt", std::vector<uint8_t>{'{', '}'});
        if (*c == 'M') w.Chunk("tmot", std::vector<uint8_t>(3, 0));
      }
      w.End(plen);
      w.End(trak);
    }
    size_t curl = w.BeginList("LIST", "curl");
    size_t mark = w.BeginChunk("mark");
    jxtest::ByteWriter fields(kDocMarkerRecord);
    fields.I32At(4, MARKER_CHAPTER);  // mle_Type
    w.Raw(fields.bytes());
    // The stated length is followed by three bytes of text and the eight zero bytes below, 11 in
    // all, so a count of 200 already runs past the end of the chunk.
    if (fault.textCount) {
      w.U32(fault.textCount).Raw("abc", 3);
    } else {
      w.U32(7).Raw("Chapter", 7);
    }
    w.U32(0).U32(0);  // no chapter artist, no file name
    w.End(mark);
    w.End(curl);
    w.End(riff);
    // Tests rely on this copy as well as on the returned bytes: ReadProjectMediaFiles reads it,
    // and the movie that names itself as media needs it on disk.
    jxtest::WriteFileBytes(Path("made.LRF"), w.bytes());
    return w.bytes();
  }

  // Loads the bytes as a movie: the result, with the count of loaded
  // projects checked against the ones before.
  ProjektInfo* LoadBytes(const std::vector<uint8_t>& bytes) {
    // A different name from made.LRF, so in the self-naming case load.LRF refers to made.LRF,
    // whose identical content refers to made.LRF again. Tests that compare counts take them before
    // calling this.
    std::string path = Path("load.LRF");
    jxtest::WriteFileBytes(path, bytes);
    return LoadMovieFile(path.c_str(), 1, 0, nullptr, 0);
  }

  void SetUp() override {
    ProjectLoadTest::SetUp();
    // MovieBytes names this file by default, so it has to be in the folder before a hand-made
    // movie is loaded.
    jxtest::WriteFileText(dir_ / "clip.avi", "media");
    // A movie that is loaded already and must stay as it is.
    kept_ = NewMovie(2, "Kept.LRF");
    // The second track gets a single object; ExpectNothingChanged looks for exactly this shape,
    // two tracks with one object on the second.
    SampleInfo* track = Track(kept_, 1);
    AddObject(&track->si_PlayListEntryList, &track->si_PlayListEntries, 0, 10, nullptr, -1);
  }

  void ExpectNothingChanged(int32_t movies, int32_t media) {
    EXPECT_EQ(movies, SampleBase->sb_PLProjektCount);
    EXPECT_EQ(media, SampleBase->sb_ProjektCount);
    // kept_ was loaded first and must still head the list. The movie count passed in includes it,
    // so 1 means that no other movie is loaded.
    EXPECT_EQ(kept_, reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_PLProjektList)));
    EXPECT_EQ(2, kept_->pi_SampleInfos);
    EXPECT_EQ(1, Track(kept_, 1)->si_PlayListEntries);
  }

  ProjektInfo* kept_ = nullptr;
};

TEST_F(MovieRefusalTest, HandMadeMovieLoads) {
  // The control for the refusal cases: with every default in place the movie loads, so a refusal
  // elsewhere comes from the member that was changed.
  ProjektInfo* movie = LoadBytes(MovieBytes(MovieFault{"sound"}));
  ASSERT_NE(nullptr, movie) << (Messages().empty() ? "" : Messages()[0]);
  PlayListEntry* object = Object(Track(movie, 0), 0);
  ASSERT_EQ(1, object->ple_RubberBands);
  EXPECT_EQ(2, reinterpret_cast<RubberBand*>(GetHead(&object->ple_RubberBandList))->rb_Points);
  EXPECT_EQ(Path("clip.avi"), OpenedPaths().at(0));
  EXPECT_STREQ("Chapter", reinterpret_cast<MarkerListEntry*>(GetHead(&movie->pi_CursorList))->mle_ChapterTitle);
}

TEST_F(MovieRefusalTest, AntiCroppingComesFromItsFieldAndOlderRecordsLoadWithoutIt) {
  struct Case {
    const char* what;
    size_t size;
    int32_t stored, expect;
  } cases[] = {{"anti-cropping on", kDocProjektRecord, 1, 1},
               {"anti-cropping off", kDocProjektRecord, 0, 0},
               {"older record without the field", kDocProjektRecordOlder, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MovieFault fault{"anti-cropping"};
    fault.projektSize = c.size;
    fault.antiCropping = c.stored;
    ProjektInfo* movie = LoadBytes(MovieBytes(fault));
    ASSERT_NE(nullptr, movie) << (Messages().empty() ? "" : Messages()[0]);
    EXPECT_EQ(c.expect, movie->pi_AntiCropping);
    // Checked for the short record too, to show that its other fields are still read from their
    // usual places.
    EXPECT_EQ(1000, movie->pi_Size);
    DeleteProjekt(movie);
  }
}

TEST_F(MovieRefusalTest, OlderShortMediaReferencesLoad) {
  MovieFault older{"older"};
  older.shortFields = true;
  older.recordSize = 300;
  // Must run before ReadProjectMediaFiles, because it also writes the made.LRF read there.
  std::vector<uint8_t> bytes = MovieBytes(older);
  CSortStringArray paths;
  EXPECT_EQ(1, ReadProjectMediaFiles(Path("made.LRF").c_str(), nullptr, &paths));
  ASSERT_EQ(1, paths.GetSize());
  // The folder was stored with backslashes and has to come back as a path with "/".
  EXPECT_STREQ(Path("clip.avi").c_str(), paths[0]);
  ProjektInfo* movie = LoadBytes(bytes);
  ASSERT_NE(nullptr, movie) << (Messages().empty() ? "" : Messages()[0]);
  EXPECT_STREQ("clip.avi", Object(Track(movie, 0), 0)->ple_SourceProjekt->pi_FileName);
}

TEST_F(MovieRefusalTest, DamagedContentIsRefusedWithItsMessage) {
  // Designated initializers must follow the order in which MovieFault declares its members. Where
  // the track limit and a count mismatch both apply, as with 16 declared and 17 written, the
  // limit's message is expected; 2 written for 1 declared gets the general one.
  MovieFault faults[] = {
      {.name = "later version", .version = 2, .expected = "cannot be read"},
      {.name = "17 tracks declared", .declaredTracks = 17, .writtenTracks = 0, .expected = "maximum of 16 tracks"},
      {.name = "more tracks than declared past the limit", .declaredTracks = 16, .writtenTracks = 17,
       .expected = "maximum of 16 tracks"},
      {.name = "more tracks than declared", .declaredTracks = 1, .writtenTracks = 2, .expected = "cannot be read"},
      {.name = "fewer tracks than declared", .declaredTracks = 3, .writtenTracks = 2, .expected = "cannot be read"},
      {.name = "media index out of the list", .mediaIndex = 1, .expected = "cannot be read"},
      {.name = "media track missing", .mediaTrack = 2, .expected = "cannot be read"},
      {.name = "negative media index", .mediaIndex = -7, .expected = "cannot be read"},
      {.name = "huge point count", .pointCount = 0x7FFFFFFF, .expected = "cannot be read"},
      {.name = "point count too small", .pointCount = 1, .expected = "cannot be read"},
      {.name = "over-long text", .textCount = 0x7FFFFFF0, .expected = "cannot be read"},
      {.name = "text past its chunk", .textCount = 200, .expected = "cannot be read"},
      {.name = "movie names itself as media", .movieNamesItself = true, .expected = "Cannot open file"},
      {.name = "no movie header first", .junkFirst = true, .expected = "cannot be read"},
      {.name = "a title text without its record", .titleChunks = "X", .expected = "cannot be read"},
      {.name = "two title records", .titleChunks = "TT", .expected = "cannot be read"},
      {.name = "two title texts", .titleChunks = "TXX", .expected = "cannot be read"},
      {.name = "a short title motion", .titleChunks = "TXM", .expected = "cannot be read"},
  };
  for (const MovieFault& fault : faults) {
    SCOPED_TRACE(fault.name);
    std::vector<uint8_t> bytes = MovieBytes(fault);
    // Without this, a message from an earlier case could satisfy the check below.
    Messages().clear();
    OpenedPaths().clear();
    int32_t movies = SampleBase->sb_PLProjektCount;
    int32_t media = SampleBase->sb_ProjektCount;
    EXPECT_EQ(nullptr, LoadBytes(bytes));
    EXPECT_TRUE(ShownMessageContaining(fault.expected)) << (Messages().empty() ? "no message" : Messages()[0]);
    ExpectNothingChanged(movies, media);
  }
}

TEST_F(MovieRefusalTest, MoviesThatNameEachOtherAsMediaAreRefused) {
  MovieFault a{"a"};
  a.mediaName = "B.HDP";
  // Each MovieBytes call overwrites made.LRF, so the pair is kept under names of its own. Loading
  // A.HDP leads to B.HDP and from there back to A.HDP.
  jxtest::WriteFileBytes(dir_ / "A.HDP", MovieBytes(a));
  MovieFault b{"b"};
  b.mediaName = "A.HDP";
  jxtest::WriteFileBytes(dir_ / "B.HDP", MovieBytes(b));
  EXPECT_EQ(nullptr, LoadProjectFileDefault(Path("A.HDP").c_str(), nullptr));
  EXPECT_FALSE(Messages().empty());
  ExpectNothingChanged(1, 0);
  EXPECT_TRUE(OpenedPaths().empty());
}

TEST_F(MovieRefusalTest, MissingAndForeignFilesAreRefused) {
  EXPECT_EQ(nullptr, LoadMovieFile(Path("none.LRF").c_str(), 1, 0, nullptr, 0));
  EXPECT_TRUE(ShownMessageContaining("Cannot open file"));
  Messages().clear();
  jxtest::WriteFileText(dir_ / "text.LRF", "just some text, no chunks at all");
  EXPECT_EQ(nullptr, LoadProjectFileDefault(Path("text.LRF").c_str(), nullptr));
  EXPECT_TRUE(ShownMessageContaining("cannot be recognized"));
  ExpectNothingChanged(1, 0);
}

// A FIFO or a folder where a movie is wanted: refused at once with the
// message of a file that cannot be opened, never waited on.
TEST_F(MovieRefusalTest, FifosAndFoldersInPlaceOfAMovieAreRefusedAtOnce) {
  ASSERT_TRUE(jxtest::MakeFifo(dir_ / "pipe.LRF"));
  std::filesystem::create_directories(dir_ / "folder.LRF");
  for (const char* name : {"pipe.LRF", "folder.LRF"}) {
    SCOPED_TRACE(name);
    Messages().clear();
    // Opening a FIFO for reading normally blocks until a writer appears, so both loaders run
    // inside a call that must be seen to end. Messages are cleared once per name, so the check
    // below is met by a message from either loader.
    EXPECT_TRUE(jxtest::CallEndsBesideFifo(dir_ / "pipe.LRF", [&] {
      EXPECT_EQ(nullptr, LoadMovieFile(Path(name).c_str(), 1, 0, nullptr, 0));
      EXPECT_EQ(nullptr, LoadProjectFileDefault(Path(name).c_str(), nullptr));
    }));
    EXPECT_TRUE(ShownMessageContaining("Cannot open file")) << (Messages().empty() ? "no message" : Messages()[0]);
    ExpectNothingChanged(1, 0);
  }
}

TEST_F(MovieRefusalTest, EveryCutOfAMovieIsRefusedAndChangesNothing) {
  std::vector<uint8_t> whole = MovieBytes(MovieFault{"whole"});
  // Shows that the uncut bytes load, and leaves that movie loaded. The counts below are taken
  // afterwards and include it.
  ASSERT_NE(nullptr, LoadBytes(whole));
  int32_t movies = SampleBase->sb_PLProjektCount;
  int32_t media = SampleBase->sb_ProjektCount;
  // Tries every length from 0 to 63, which covers the RIFF and SVIP headers and the start of pinf,
  // then 64, 101, 138 and so on. The full length is never reached, as it would load.
  for (size_t cut = 0; cut < whole.size(); cut += (cut < 64 ? 1 : 37)) {
    SCOPED_TRACE(cut);
    std::vector<uint8_t> bytes(whole.begin(), whole.begin() + static_cast<long>(cut));
    Messages().clear();
    EXPECT_EQ(nullptr, LoadBytes(bytes));
    // Exactly one message: a cut file must be neither refused in silence nor reported twice.
    EXPECT_EQ(1u, Messages().size());
    EXPECT_EQ(movies, SampleBase->sb_PLProjektCount);
    EXPECT_EQ(media, SampleBase->sb_ProjektCount);
  }
}

TEST_F(MovieRefusalTest, ChunkSizesThatDoNotFitAreRefused) {
  std::vector<uint8_t> whole = MovieBytes(MovieFault{"whole"});
  auto find = [&](const char* id) {
    // Starts behind the 12 bytes of the RIFF header, so 0 can never be a match and is free to mean
    // "not found".
    for (size_t i = 12; i + 4 <= whole.size(); ++i)
      if (std::memcmp(whole.data() + i, id, 4) == 0) return i;
    // Typed as size_t because both returns of the lambda must deduce the same type; a plain 0
    // would not compile.
    return size_t{0};
  };
  struct SizeCase {
    const char* chunk;
    uint32_t size;
  };
  // Only the stated size changes, never the data. The media record really has 2296 bytes, so 4000
  // claims 1704 bytes of what follows it, while 0 leaves the whole record to be read as something
  // else.
  const SizeCase cases[] = {
      {"plhd", 0xFFFFFFF0u},  // far past its parent
      {"plhd", 3},            // odd and short: the rest reads as a chunk header
      {"rubb", 1},
      {"trhd", 0},
      {"file", 4000},         // a media record longer than the record
      {"file", 0},            // an empty media record
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(std::string(c.chunk) + " " + std::to_string(c.size));
    std::vector<uint8_t> bytes = whole;
    size_t at = find(c.chunk);
    ASSERT_NE(0u, at);
    // The size field sits right behind the four-byte id. Each case patches a fresh copy, so faults
    // do not add up.
    std::memcpy(bytes.data() + at + 4, &c.size, 4);
    Messages().clear();
    int32_t movies = SampleBase->sb_PLProjektCount;
    EXPECT_EQ(nullptr, LoadBytes(bytes));
    EXPECT_FALSE(Messages().empty());
    EXPECT_EQ(movies, SampleBase->sb_PLProjektCount);
  }
}
