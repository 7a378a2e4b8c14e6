// Picture objects as the engine and the views use them: variants stored with
// their replacement rules, flushes by mask and quality level, frozen lists,
// creation from files and the memory budget's eviction.
#include "video/pictures/PictureObject.h"

#include "core/memory/ProgramBase.h"
#include "core/memory/TypedMemory.h"
#include "platform/win/Time.h"
#include "records/Projekt.h"
#include "support/Deadline.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/pictures/PictureFixtures.h"
#include "video/pictures/PictureLoaders.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace picturetest;

namespace {

// Feeds picture objects with small synthetic frames and checks which variants their lists hold
// afterwards, in what order and with which references. A variant's kind is a set of bits, so a
// request can match by a single bit as well as by the whole value, and the tests read the lists
// back as plain kind values. The first tests work on bare objects without any file; the later
// fixture starts the program base and loads real files, linking some pictures to projects in the
// program's list. Frames that are found or loaded come with a reference the caller must release.
CVideoFrame* Frame(LONG width, LONG height = 10) { return CreateVideoFrame(width, height, 24, false, MEMTYPE_GRAPHICS); }

// The returned count is cut to the 32 slots before the range is built, so a larger count cannot
// make the vector read past the array.
std::vector<DWORD> Kinds(CBMP& object) {
  DWORD kinds[32];
  const int n = object.GetVariantKinds(kinds, 32);
  return std::vector<DWORD>(kinds, kinds + std::min(n, 32));
}

// Stores a new frame of the width under the kind; the object keeps the only
// reference.
void Store(CBMP& object, DWORD kind, LONG width, bool add = true) {
  CVideoFrame* frame = Frame(width);
  // AddVariant applies the replacement rules and may drop older variants, while InsertVariant
  // leaves the others in place. Starting lists are built with InsertVariant, because 0x11 stored
  // through AddVariant would push out a 0x1 already there.
  if (add)
    object.AddVariant(frame, -1.0, kind, SIZE{0, 0}, -1.0, -1, 0);
  else
    object.InsertVariant(frame, -1.0, kind, SIZE{0, 0}, -1.0, -1, 0);
  frame->Release();
}

TEST(PictureObject, VariantsAreKeptLargestFirst) {
  CBMP object;
  Store(object, 0x1, 20, false);
  Store(object, 0x2, 5, false);
  Store(object, 0x45, 40, false);
  Store(object, 0x89, 20, false);  // equal size: behind the one stored first
  EXPECT_EQ(Kinds(object), (std::vector<DWORD>{0x45, 0x1, 0x89, 0x2}));
  IJXVideoFrame* primary = object.FindPrimaryVariantFrame();
  ASSERT_NE(primary, nullptr);
  SIZE size{};
  EXPECT_EQ(primary->GetSize(&size)->cx, 40);
  primary->Release();
  // With 1 as second argument a kind matches when it contains the bit: 0x89 includes 0x8, so its
  // frame of width 20 is found. With 0 the kind must be equal, and no variant is stored as plain
  // 0x8.
  IJXVideoFrame* any8 = object.FindVariantFrame(0x8, 1);
  ASSERT_NE(any8, nullptr);
  EXPECT_EQ(any8->GetSize(&size)->cx, 20);
  any8->Release();
  EXPECT_EQ(object.FindVariantFrame(0x8, 0), nullptr);
}

TEST(PictureObject, StoringFollowsTheReplacementRules) {
  // In this table the engine results all carry bit 0x4 and the views results bit 0x8. That is how
  // 0x145 pushes out 0x65, and 0x31A pushes out 0x8A, although the values differ.
  struct Case {
    const char* what;
    std::vector<DWORD> before;
    DWORD stored;
    bool title;
    std::vector<DWORD> after;  // kinds in list order (sizes: earlier = larger)
  } cases[] = {
      {"source with static effects replaces the source", {0x1, 0x2}, 0x11, false, {0x11, 0x2}},
      {"preview with static effects replaces the preview", {0x1, 0x2}, 0x12, false, {0x12, 0x1}},
      {"same kind replaced", {0x1, 0x45}, 0x45, false, {0x45, 0x1}},
      {"one engine result at a time", {0x1, 0x65}, 0x145, false, {0x145, 0x1}},
      {"one views result at a time", {0x1, 0x8A}, 0x31A, false, {0x31A, 0x1}},
      {"engine result keeps the source while no views result exists", {0x1, 0x11}, 0x55, false, {0x55, 0x1, 0x11}},
      {"engine result gives up the sources once views hold one", {0x1, 0x11, 0x8A}, 0x55, false, {0x55, 0x8A}},
      {"titles give up their source for an engine result", {0x1}, 0x45, true, {0x45}},
      {"views result gives up the preview", {0x1, 0x2}, 0x8A, false, {0x8A, 0x1}},
      {"views result gives up the sources once the engine holds one", {0x1, 0x45}, 0x89, false, {0x89, 0x45}},
      {"kind 0x112 gives up the preview", {0x2}, 0x112, false, {0x112}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CBMP object;
    // Set before anything is stored, because the rules look at the flag when a variant arrives:
    // the same 0x1 that normally stays beside an engine result is given up here.
    if (c.title) object.m_nFlags |= BMP_TITLE;
    LONG width = 100;
    // Widths run 100, 99, 98, so the starting list keeps the order of the table. The variant under
    // test is 200 wide and therefore comes first in each expected list.
    for (DWORD kind : c.before) Store(object, kind, width--, false);
    Store(object, c.stored, 200);
    EXPECT_EQ(Kinds(object), c.after);
  }
}

TEST(PictureObject, ASharedFrameGoesWithEveryVariantHoldingIt) {
  CBMP object;
  // The test keeps its creation reference until the end, so the pointer can still be passed to
  // IsFrameCached after the object has let go of the frame.
  CVideoFrame* shared = Frame(30);
  object.InsertVariant(shared, -1.0, 0x1, SIZE{0, 0}, -1.0, -1, 0);
  object.InsertVariant(shared, -1.0, 0x45, SIZE{0, 0}, -1.0, -1, 0);
  Store(object, 0x2, 5, false);
  // Storing 0x11 replaces the source 0x1, and 0x45 leaves with it because it holds the same frame.
  // The preview 0x2 has a frame of its own and stays.
  Store(object, 0x11, 40);
  EXPECT_EQ(Kinds(object), (std::vector<DWORD>{0x11, 0x2}));
  EXPECT_FALSE(object.IsFrameCached(shared));
  // Raised and dropped again only to read the count, 1 to 2 and back to 1. A reference left behind
  // by either variant would show as a higher number.
  shared->AddRef();
  EXPECT_EQ(shared->Release(), 1u);  // only the test's own reference is left
  shared->Release();
}

TEST(PictureObject, FlushesFollowTheQualityLevels) {
  // Each case needs a fresh object, since a flush cannot be undone. The falling widths make the
  // list order equal to the order of storing.
  auto filled = [] {
    auto object = std::make_unique<CBMP>();
    Store(*object, 0x1, 50, false);
    Store(*object, 0x11, 45, false);
    Store(*object, 0x65, 40, false);
    Store(*object, 0x155, 35, false);
    Store(*object, 0x31A, 30, false);
    return object;
  };
  // The expected lists follow from the bits of the kinds. Level 2 takes those with 0x10 (0x11,
  // 0x155, 0x31A), levels 3 and 4 those with 0x40 (0x65, 0x155), and level 5 those with 0x100
  // (0x155, 0x31A). Levels 7 and 0 empty the list.
  struct Case {
    LONG level;
    std::vector<DWORD> left;
  } cases[] = {
      {2, {0x1, 0x65}},  // every result built on static effects
      {3, {0x1, 0x11, 0x31A}},
      {4, {0x1, 0x11, 0x31A}},
      {5, {0x1, 0x11, 0x65}},
      {7, {}},
      {0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    auto object = filled();
    EXPECT_TRUE(object->FlushLevel(c.level));
    EXPECT_EQ(Kinds(*object), c.left);
  }
  auto object = filled();
  // The call returns the level that was set before, so this one gives the initial 5 and the next
  // one gives 2.
  EXPECT_EQ(object->SetQualityLevel(2), 5);  // drops level 3: the placed results
  EXPECT_EQ(Kinds(*object), (std::vector<DWORD>{0x1, 0x11, 0x31A}));
  EXPECT_EQ(object->SetQualityLevel(5), 2);  // raising drops nothing
  EXPECT_EQ(Kinds(*object), (std::vector<DWORD>{0x1, 0x11, 0x31A}));
  object->FlushPrimaryVariants();
  EXPECT_EQ(Kinds(*object), (std::vector<DWORD>{0x31A}));
}

TEST(PictureObject, FrozenListsKeepEverything) {
  // Either flag alone must be enough to block changes, so the whole sequence runs once for each.
  for (DWORD freeze : {BMP_CACHE_FROZEN, BMP_CACHE_LOCKED}) {
    CBMP object;
    Store(object, 0x1, 50, false);
    Store(object, 0x45, 40, false);
    object.m_nFlags |= freeze;
    CVideoFrame* frame = Frame(10);
    // A refused frame is not taken over by the object; the test's own reference remains and is
    // released at the end of the loop.
    EXPECT_FALSE(object.AddVariant(frame, -1.0, 0x11, SIZE{0, 0}, -1.0, -1, 0));
    EXPECT_EQ(object.FlushVariants(0), BMP_FLUSH_FROZEN);
    // Freezing protects the stored variants but not the setting: the level really becomes 2, and
    // only the flush that normally goes with lowering it is left out.
    EXPECT_EQ(object.SetQualityLevel(2), 5);
    EXPECT_EQ(object.m_nQualityLevel, 2);
    object.FlushPrimaryVariants();
    IJXVideoFrame* primary = object.FindPrimaryVariantFrame();
    object.RemoveVariantsWithFrame(primary);
    // Released before the eviction check, because a held primary frame would make IsEvictable
    // false by itself and hide whether the freeze has any effect.
    primary->Release();
    EXPECT_FALSE(object.IsEvictable());
    EXPECT_EQ(Kinds(object), (std::vector<DWORD>{0x1, 0x45}));
    frame->Release();
  }
}

TEST(PictureObject, VariantsRecordWhatTheyWereMadeFor) {
  CBMP object;
  CVideoFrame* frame = Frame(40, 20);
  object.InsertVariant(frame, -1.0, 0x1, SIZE{0, 0}, -1.0, -1, 0);
  object.InsertVariant(frame, 1.5, 0x45, SIZE{720, 576}, 16.0 / 9, 4800, 13);
  frame->Release();
  // The list links the bv_Node members, so these casts rely on that node being the first member of
  // BMPVariant. Both variants share one frame and thus one size, which leaves them in the order
  // they were inserted.
  auto* first = reinterpret_cast<BMPVariant*>(object.m_Variants.mlh_Head);
  auto* second = reinterpret_cast<BMPVariant*>(first->bv_Node.mln_Succ);
  EXPECT_DOUBLE_EQ(first->bv_Aspect, 2.0);  // -1.0: the frame's own
  EXPECT_EQ(second->bv_Kind, 0x45u);
  EXPECT_DOUBLE_EQ(second->bv_Aspect, 1.5);
  EXPECT_EQ(second->bv_Width, 720);
  EXPECT_EQ(second->bv_Height, 576);
  EXPECT_EQ(second->bv_Position, 4800);
  EXPECT_EQ(second->bv_EffectMode, 13u);
  EXPECT_NE(object.GetLargestVariantTime(), 0u);
  EXPECT_FALSE(object.InsertVariant(nullptr, -1.0, 0x1, SIZE{0, 0}, -1.0, -1, 0));
}

TEST(PictureObject, AHeldPrimaryFrameIsNotEvictable) {
  CBMP object;
  Store(object, 0x1, 50, false);
  EXPECT_TRUE(object.IsEvictable());
  IJXVideoFrame* held = object.FindPrimaryVariantFrame();
  EXPECT_FALSE(object.IsEvictable());
  held->Release();
  // A preview alone is no source, so an object holding just 0x2 is not offered for eviction even
  // though nobody uses its frame.
  CBMP onlyPreview;
  Store(onlyPreview, 0x2, 10, false);
  EXPECT_FALSE(onlyPreview.IsEvictable());
}

TEST(PictureObject, ConcurrentStoresAndFlushesKeepTheListWhole) {
  CBMP object;
  std::atomic<bool> stop{false};
  std::thread flusher([&] {
    while (!stop) {
      // Bit 0x40 is in 0x45 but not in 0x89, so the flusher competes with the storing thread for
      // one of the two kinds and leaves the other to the replacement rules.
      object.FlushVariants(0x40);
      if (IJXVideoFrame* f = object.FindPrimaryVariantFrame()) f->Release();
    }
  });
  // Even steps store 0x89 and odd ones 0x45, in widths from 10 to 16, so the position in the list
  // keeps changing too. One engine result and one views result may coexist, hence at most two
  // variants remain.
  for (int i = 0; i < 2000; ++i) Store(object, i % 2 ? 0x45 : 0x89, 10 + i % 7);
  stop = true;
  flusher.join();
  EXPECT_LE(object.GetVariantCount(), 2);
}

class PictureObjectFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(InitProgramBase(), 1); }
  // Each node is unlinked while its project still exists, then the picture is deleted, and the
  // project's memory goes last with the vector. The budget is a program-wide setting and is put
  // back so that later tests start from the default.
  void TearDown() override {
    for (auto& p : projects_) {
      RemoveNode(&p->pi_MinNode, &SampleBase->sb_ProjektCount);
      DeletePictureObject(p.get());
    }
    projects_.clear();
    SetPictureCacheBudget(PICTURE_CACHE_BUDGET_DEFAULT);
    FreeProgramBase();
  }
  // A media project in the program's list holding a picture object of the file.
  CBMP* AddPictureProject(const std::string& path) {
    auto project = std::make_unique<ProjektInfo>();
    DWORD flags = 0;
    CBMP* object = CreatePictureObject(path.c_str(), &flags);
    project->pi_PictureObject = object;
    AddTail(&SampleBase->sb_ProjektList, &project->pi_MinNode, &SampleBase->sb_ProjektCount);
    // Moving the unique_ptr does not move the project itself, so the node already linked into the
    // program's list stays valid.
    projects_.push_back(std::move(project));
    return object;
  }
  std::filesystem::path folder_ = jxtest::ScratchDir("objects");
  std::vector<std::unique_ptr<ProjektInfo>> projects_;
};

TEST_F(PictureObjectFiles, CreationStoresTheLoadedPicture) {
  const std::string bmp = WriteTo(folder_, "p.bmp", Bmp24(12, 9));
  const std::string png = WriteTo(folder_, "a.png", QtPicture(TestImage(6, 4, QImage::Format_ARGB32), "png"));
  const std::string camera = WriteTo(
      folder_, "c.jpg", JpegWithExif(Jpeg(64, 48), ExifTiffWithPreview(FlatJpeg(16, 12, Qt::red), false)));
  struct Case {
    const std::string* path;
    DWORD flags;
    DWORD objectFlags;
    DWORD kind;
    LONG width, height;
  } cases[] = {
      {&bmp, 0, 0, 0x1, 12, 9},
      {&bmp, PICTURE_LOAD_PREVIEW, BMP_NO_PREVIEW, 0x1, 12, 9},
      {&bmp, 0x1, BMP_CACHE_FROZEN, 0x1, 12, 9},
      {&png, 0, BMP_HAS_ALPHA, 0x1, 6, 4},
      {&camera, PICTURE_LOAD_PREVIEW, 0, 0x2, 0, 0},  // size unknown until read
      {&camera, 0, 0, 0x1, 64, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.path + " " + std::to_string(c.flags));
    // The flags are passed by pointer, so each case hands over a local copy and the table keeps
    // its values for the checks.
    DWORD flags = c.flags;
    CBMP* object = CreatePictureObject(c.path->c_str(), &flags);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->m_nFlags, c.objectFlags);
    EXPECT_EQ(object->m_nQualityLevel, 5);
    EXPECT_STREQ(object->m_pszFileName, c.path->c_str());
    EXPECT_EQ(Kinds(*object), std::vector<DWORD>{c.kind});
    EXPECT_EQ(object->m_nWidth, c.width);
    EXPECT_EQ(object->m_nHeight, c.height);
    SIZE size = object->GetResolution(true);
    // For the camera file only the 16 pixel wide preview has been stored, yet the resolution must
    // be that of the full picture, 64, read from the file on request.
    EXPECT_EQ(size.cx, c.kind == 0x2 ? 64 : c.width);
    CBMP* copy = DuplicatePictureObject(object);
    EXPECT_EQ(copy->m_nFlags, object->m_nFlags);
    EXPECT_EQ(Kinds(*copy), Kinds(*object));
    // Compares addresses, not text: the copy needs its own name string, because both objects are
    // destroyed separately.
    EXPECT_NE(copy->m_pszFileName, object->m_pszFileName);
    DestroyPictureObject(copy);
    DestroyPictureObject(object);
  }
  DWORD flags = 0;
  EXPECT_EQ(CreatePictureObject((folder_ / "missing.bmp").string().c_str(), &flags), nullptr);
}

TEST_F(PictureObjectFiles, PreviewRequestsOfFilesWithoutPreviewGoStraightToTheFullPicture) {
  DWORD flags = 0;
  CBMP* object = CreatePictureObject(WriteTo(folder_, "p.bmp", Bmp24(8, 8)).c_str(), &flags);
  ASSERT_NE(object, nullptr);
  // The first request finds no preview and records that in the flags; the second must give the
  // same answer with the flag already set.
  EXPECT_EQ(object->LoadPreviewVariant(), nullptr);
  EXPECT_TRUE(object->m_nFlags & BMP_NO_PREVIEW);
  EXPECT_EQ(object->LoadPreviewVariant(), nullptr);
  IJXVideoFrame* source = object->LoadSourceVariant(false);  // a primary exists: not stored again
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(object->GetVariantCount(), 1);
  source->Release();
  DestroyPictureObject(object);
}

// Returns once the millisecond clock the pictures are stamped with has moved
// on, so that the next stamp is later than every one before.
void NextMillisecond() {
  // Tested for inequality rather than for a greater value, so the clock's wrap from its highest
  // DWORD value to 0 also ends the wait.
  const DWORD now = timeGetTime();
  jxtest::PollUntil([now] { return timeGetTime() != now; });
}

TEST_F(PictureObjectFiles, TheBudgetEvictsTheOldestUnusedPicture) {
  // Each picture is 100 × 100 × 3 bytes plus its header: about 30 KB.
  const Bytes bmp = Bmp24(100, 100);
  std::vector<CBMP*> objects;
  for (int i = 0; i < 4; ++i) {
    objects.push_back(AddPictureProject(WriteTo(folder_, "p" + std::to_string(i) + ".bmp", bmp)));
    NextMillisecond();
  }
  IJXVideoFrame* held = objects[0]->FindPrimaryVariantFrame();  // the oldest is in use
  NextMillisecond();
  const DWORD used = static_cast<DWORD>(Memory[MEMTYPE_GRAPHICS].load());
  // One byte below the current use, so giving up a single picture of about 30 KB is enough and
  // exactly one may go.
  SetPictureCacheBudget(used - 1);
  EnforcePictureCacheBudget(objects[3]);
  EXPECT_EQ(objects[0]->GetVariantCount(), 1);  // held
  EXPECT_EQ(objects[1]->GetVariantCount(), 0);  // the oldest free one
  EXPECT_EQ(objects[2]->GetVariantCount(), 1);
  EXPECT_EQ(objects[3]->GetVariantCount(), 1);  // spared

  // Over any budget: with the spared and the held one, only two remain to
  // count, and nothing more goes.
  SetPictureCacheBudget(0);
  // Three pictures still hold sources here, so one more can be given up: objects[2] is the only
  // one neither held nor spared.
  EnforcePictureCacheBudget(objects[3]);
  EXPECT_EQ(objects[0]->GetVariantCount(), 1);
  EXPECT_EQ(objects[2]->GetVariantCount(), 0);
  EXPECT_EQ(objects[3]->GetVariantCount(), 1);
  held->Release();
  EnforcePictureCacheBudget(objects[3]);
  EXPECT_EQ(objects[0]->GetVariantCount(), 1);  // fewer than three pictures hold sources
  EXPECT_EQ(PictureProjectHasAlpha(projects_[0].get()), false);
  // An explicit flush knows no minimum number of pictures and no spared one, unlike the budget, so
  // the last two are emptied as well.
  FlushAllPictureCaches();
  EXPECT_EQ(objects[0]->GetVariantCount(), 0);
  EXPECT_EQ(objects[3]->GetVariantCount(), 0);
}

}  // namespace
