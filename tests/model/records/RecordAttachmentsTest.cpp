// What higher subsystems hang on the records: kinds made, copied and freed in
// their order, a kind without a copy, the side table, and the model's roads
// (an object copy, a deleted movie) running every kind once.
#include "model/records/RecordAttachments.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "model/edit/RangeCopy.h"
#include "model/records/Markers.h"
#include "model/records/ModelTestFixture.h"

namespace {

std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// Three logging kinds of objects: "a" and "c" copy, "b" has no copy.
template <char Name>
AttachmentKind<PlayListEntry> LoggingKind(bool withCopy) {
  AttachmentKind<PlayListEntry> kind;
  static const char name[] = {Name, 0};
  kind.name = name;
  kind.create = [](PlayListEntry*) { Log().push_back(std::string("create ") + Name); };
  if (withCopy) kind.copy = [](const PlayListEntry*, PlayListEntry*, uint32_t) { Log().push_back(std::string("copy ") + Name); };
  kind.free = [](PlayListEntry*) { Log().push_back(std::string("free ") + Name); };
  return kind;
}

class AttachmentRegistryTest : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = ExchangeAttachmentKinds(AttachmentKindTable<PlayListEntry>{});
    Log().clear();
  }
  void TearDown() override { ExchangeAttachmentKinds(saved_); }
  AttachmentKindTable<PlayListEntry> saved_;
};

TEST_F(AttachmentRegistryTest, KindsRunInRegistrationOrderAndFreeInReverse) {
  const AttachmentId a = RegisterAttachmentKind(LoggingKind<'a'>(true));
  const AttachmentId b = RegisterAttachmentKind(LoggingKind<'b'>(false));
  const AttachmentId c = RegisterAttachmentKind(LoggingKind<'c'>(true));
  ASSERT_GE(a, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(c, FindAttachmentKind<PlayListEntry>("c"));
  EXPECT_EQ(-1, FindAttachmentKind<PlayListEntry>("d"));
  PlayListEntry from{}, to{};
  CreateAttachments(&from);
  CopyAttachments<PlayListEntry>(&from, &to);
  FreeAttachments(&to);
  EXPECT_EQ((std::vector<std::string>{"create a", "create b", "create c", "copy a", "copy c", "free c", "free b",
                                      "free a"}),
            Log())
      << "the kind without a copy leaves the copy without its data";

  // One kind alone; a kind without a copy or an unknown id answers false.
  Log().clear();
  EXPECT_TRUE(CopyAttachment(c, &from, &to));
  EXPECT_FALSE(CopyAttachment(b, &from, &to));
  EXPECT_FALSE(CopyAttachment(-1, &from, &to));
  EXPECT_TRUE(FreeAttachment(b, &from));
  EXPECT_EQ((std::vector<std::string>{"copy c", "free b"}), Log());
}

// Installing twice (the program's wiring runs again in tests) replaces a kind
// in its place: it still frees once, and keeps its id and its order.
TEST_F(AttachmentRegistryTest, RegisteringANameAgainReplacesThatKindInItsPlace) {
  const AttachmentId a = RegisterAttachmentKind(LoggingKind<'a'>(true));
  RegisterAttachmentKind(LoggingKind<'b'>(true));
  AttachmentKind<PlayListEntry> again = LoggingKind<'a'>(true);
  again.free = [](PlayListEntry*) { Log().push_back("free a again"); };
  EXPECT_EQ(a, RegisterAttachmentKind(again));
  PlayListEntry object{};
  FreeAttachments(&object);
  EXPECT_EQ((std::vector<std::string>{"free b", "free a again"}), Log());

  UnregisterAttachmentKind<PlayListEntry>("b");
  Log().clear();
  FreeAttachments(&object);
  EXPECT_EQ((std::vector<std::string>{"free a again"}), Log());
  EXPECT_EQ(-1, FindAttachmentKind<PlayListEntry>("b"));

  AttachmentKind<PlayListEntry> nameless;
  EXPECT_EQ(-1, RegisterAttachmentKind(nameless));
}

// A kind whose record has no member for its data keeps it in the side table;
// a record freed without a kind that takes it out loses its row all the same.
TEST_F(AttachmentRegistryTest, TheSideTableHoldsOnePointerPerKindAndRecord) {
  const AttachmentId a = RegisterAttachmentKind(LoggingKind<'a'>(true));
  const AttachmentId b = RegisterAttachmentKind(LoggingKind<'b'>(true));
  PlayListEntry first{}, second{};
  int x = 0, y = 0, z = 0;
  EXPECT_EQ(nullptr, SetAttachmentData(&first, a, &x));
  EXPECT_EQ(nullptr, SetAttachmentData(&first, b, &y));
  EXPECT_EQ(nullptr, SetAttachmentData(&second, a, &z));
  EXPECT_EQ(&x, GetAttachmentData(&first, a));
  EXPECT_EQ(&y, GetAttachmentData(&first, b));
  EXPECT_EQ(&z, GetAttachmentData(&second, a));
  EXPECT_EQ(&x, SetAttachmentData(&first, a, &z)) << "a store answers what was there";
  EXPECT_EQ(&z, TakeAttachmentData(&first, a));
  EXPECT_EQ(nullptr, GetAttachmentData(&first, a));
  FreeAttachments(&first);
  EXPECT_EQ(nullptr, GetAttachmentData(&first, b));
  EXPECT_EQ(&z, GetAttachmentData(&second, a)) << "another record keeps its row";
  EXPECT_EQ(&z, TakeAttachmentData(&second, a));
}

// Counting kinds that hang a block of their own on every movie, track and
// object through the side table: made with the record, copied with it, freed
// with it.
struct Block {
  int value;
};

template <class Record>
struct Counting {
  static inline AttachmentId id = -1;
  static inline std::map<const Record*, int> live;  // record -> frees seen
  static inline int frees = 0;
  static inline int copies = 0;

  static void Attach(const Record* record, int value) {
    delete static_cast<Block*>(SetAttachmentData(record, id, new Block{value}));
    live[record] = 0;
  }
  static void Install(const char* name) {
    AttachmentKind<Record> kind;
    kind.name = name;
    kind.create = [](Record* record) { Attach(record, 1); };
    kind.copy = [](const Record* from, Record* to, uint32_t) {
      ++copies;
      if (auto* block = static_cast<Block*>(GetAttachmentData(from, id))) Attach(to, block->value + 100);
    };
    kind.free = [](Record* record) {
      ++frees;
      delete static_cast<Block*>(TakeAttachmentData(record, id));
      auto it = live.find(record);
      if (it != live.end() && ++it->second == 1) live.erase(it);
    };
    id = RegisterAttachmentKind(kind);
    live.clear();
    frees = copies = 0;
  }
  static int Value(const Record* record) {
    auto* block = static_cast<Block*>(GetAttachmentData(record, id));
    return block ? block->value : -1;
  }
};

class ModelAttachmentsTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();  // starts without any kind
    Counting<ProjektInfo>::Install("counted movie");
    Counting<SampleInfo>::Install("counted track");
    Counting<PlayListEntry>::Install("counted object");
  }
};

TEST_F(ModelAttachmentsTest, ACopiedObjectGetsItsOwnCopyOfTheAttachedData) {
  ProjektInfo* movie = NewMovie(2);
  ASSERT_NE(nullptr, movie);
  EXPECT_EQ(1, Counting<ProjektInfo>::Value(movie)) << "a new movie is made with its attachment";
  SampleInfo* from = Track(movie, 0);
  SampleInfo* to = Track(movie, 1);
  PlayListEntry* object = AddObject(from, 100, 400);
  Counting<PlayListEntry>::Attach(object, 7);
  ASSERT_EQ(1, CopyTrackObjectsInRange(from, to, 0, 1000, 0));
  ASSERT_EQ(1, to->si_PlayListEntries);
  auto* copy = reinterpret_cast<PlayListEntry*>(GetHead(&to->si_PlayListEntryList));
  EXPECT_EQ(1, Counting<PlayListEntry>::copies);
  EXPECT_EQ(107, Counting<PlayListEntry>::Value(copy));
  EXPECT_EQ(7, Counting<PlayListEntry>::Value(object)) << "the original keeps its own";
}

// Deleting a movie frees every attachment of it, its tracks and their objects
// exactly once; nothing is left in the side table (the leak check sees it).
TEST_F(ModelAttachmentsTest, DeletingAMovieFreesEveryAttachmentOnce) {
  ProjektInfo* movie = NewMovie(2);
  ASSERT_NE(nullptr, movie);
  for (int32_t t = 0; t < 2; ++t) {
    SampleInfo* track = Track(movie, t);
    Counting<SampleInfo>::Attach(track, 2);
    for (int32_t i = 0; i < 3; ++i) Counting<PlayListEntry>::Attach(AddObject(track, 100 * i, 100 * i + 50), i);
  }
  const size_t tracks = Counting<SampleInfo>::live.size();
  const size_t objects = Counting<PlayListEntry>::live.size();
  EXPECT_GE(tracks, 2u);
  EXPECT_EQ(6u, objects);
  projekts_.clear();
  DeleteProjekt(movie);
  EXPECT_TRUE(Counting<ProjektInfo>::live.empty());
  EXPECT_TRUE(Counting<SampleInfo>::live.empty());
  EXPECT_TRUE(Counting<PlayListEntry>::live.empty());
  EXPECT_EQ(1, Counting<ProjektInfo>::frees);
  EXPECT_EQ(6, Counting<PlayListEntry>::frees);
}

// A media project that a movie's object still reads is not freed (the model
// refuses it), so its attachment is not freed either; it goes once, with the
// project, after the movie is gone.
TEST_F(ModelAttachmentsTest, AMediaProjectStillInUseKeepsItsAttachmentUntilItGoes) {
  ProjektInfo* media = NewMedia(SF_MEMORY, 1000);
  ProjektInfo* movie = NewMovie(1);
  ASSERT_NE(nullptr, media);
  ASSERT_NE(nullptr, movie);
  AddObject(Track(movie, 0), 0, 500, Track(media, 0), media);
  projekts_.clear();
  DeleteProjekt(media);
  EXPECT_EQ(1, Counting<ProjektInfo>::Value(media)) << "refused: nothing freed";
  EXPECT_EQ(0, Counting<ProjektInfo>::frees);
  DeleteProjekt(movie);
  DeleteProjekt(media);
  EXPECT_EQ(2, Counting<ProjektInfo>::frees);
  EXPECT_TRUE(Counting<ProjektInfo>::live.empty());
}

// Disc authoring's chapter data rides on chapter markers: a marker copied
// into another movie takes a copy, and each movie's delete frees its own.
TEST_F(ModelAttachmentsTest, ChapterMarkersCopiedIntoAnotherMovieTakeTheirOwnDiscData) {
  static std::vector<uint32_t> freed;
  freed.clear();
  const AttachmentKindTable<MarkerListEntry> saved = CurrentAttachmentKinds<MarkerListEntry>();
  AttachmentKind<MarkerListEntry> chapters;
  chapters.name = "chapter data";
  chapters.copy = [](const MarkerListEntry* from, MarkerListEntry* to, uint32_t) {
    if (from->mle_Type == MARKER_CHAPTER && from->mle_ChapterData) to->mle_ChapterData = from->mle_ChapterData + 100;
  };
  chapters.free = [](MarkerListEntry* marker) {
    if (marker->mle_ChapterData) freed.push_back(marker->mle_ChapterData);
  };
  RegisterAttachmentKind(chapters);
  ProjektInfo* from = NewMovie(1, "from.vip");
  ProjektInfo* to = NewMovie(1, "to.vip");
  ASSERT_NE(nullptr, from);
  ASSERT_NE(nullptr, to);
  CursorPosition at{1000, "Chapter"};
  MarkerListEntry* chapter = NewCursorEntry(from, MARKER_CHAPTER, &at, nullptr);
  ASSERT_NE(nullptr, chapter);
  chapter->mle_ChapterData = 5;
  CopyMarkersOfRange(from, to, 0, 48000);
  MarkerListEntry* copy = FindCursorEntry(to, MARKER_CHAPTER, "Chapter");
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(105u, copy->mle_ChapterData);
  EXPECT_EQ(5u, chapter->mle_ChapterData);
  projekts_.clear();
  DeleteProjekt(from);
  DeleteProjekt(to);
  EXPECT_EQ((std::vector<uint32_t>{5, 105}), freed);
  ExchangeAttachmentKinds(saved);
}

}  // namespace
