// Sound pool variations: a dropped loop of a sound pool set steps through the
// set's variations (wrapping at both ends), switches to a chosen one with an
// undo step, and leaves objects of other files alone.
#include "../view/ViewFixture.h"

#include "arranger/dialogs/SoundPoolVariations.h"
#include "arranger/input/DropIntoMovie.h"
#include "formats/services/FormatServices.h"
#include "model/insert/InsertServices.h"
#include "model/media/SampleEngineServices.h"
#include "model/objects/ArrangementRegistration.h"
#include "project/load/ProjectFiles.h"
#include "records/Ranges.h"

#include <cstdio>
#include <cstring>

namespace viewtest {
namespace {

// A set of three variations: <folder>/pool_v<n>.wav.
std::string g_folder;

// Accepts a path when everything before "/pool_v" equals the test folder, and reads the number
// behind it: "/pool_v2.wav" gives 2, as atoi stops at the dot. All matches belong to one set. On
// false the outputs stay untouched, and a null path counts as empty.
bool Locate(const char* path, int32_t* style, int32_t* instrument, int32_t* set, int32_t* variant) {
  const std::string text = path ? path : "";
  const size_t at = text.rfind("/pool_v");
  if (at == std::string::npos || text.compare(0, at, g_folder) != 0) return false;
  *style = 1;
  *instrument = 2;
  *set = 3;
  *variant = std::atoi(text.c_str() + at + 7);
  return true;
}

class SoundPoolVariationsTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    // The current services are saved before the installs below replace them, and TearDown puts
    // them back.
    savedInsert_ = GetInsertServices();
    savedArrangement2_ = GetArrangementServices();
    InstallSampleEngineServices();
    InstallFormatServices();
    InstallArrangementServices();
    InstallModelImportServices();
    InstallProjectFileServices();
    // The catalogue's functions capture nothing and find the folder through this global, so it is
    // set before they are used.
    g_folder = media_.string();
    for (int v = 1; v <= 3; ++v) WriteWave("pool_v" + std::to_string(v) + ".wav", 12000 * v);
    WriteWave("other.wav", 24000);
    SoundPoolVariantServices catalogue;
    catalogue.locate = Locate;
    catalogue.variantCount = [](int32_t, int32_t, int32_t) { return 3; };
    catalogue.variantFileName = [](int32_t, int32_t, int32_t, int32_t v) {
      return g_folder + "/pool_v" + std::to_string(v) + ".wav";
    };
    savedCatalogue_ = SetSoundPoolVariantServices(catalogue);
    movie_ = Movie(2);
    view_ = Open(movie_);
    ASSERT_NE(nullptr, view_);
    ShowSpan(movie_, 480000);
  }
  // Restores the catalogue and both service tables before the base fixture goes, so later tests do
  // not meet functions that point to this folder.
  void TearDown() override {
    SetSoundPoolVariantServices(savedCatalogue_);
    SetInsertServices(savedInsert_);
    SetArrangementServices(savedArrangement2_);
    ViewTest::TearDown();
  }
  // Drops the file 10 pixels into the track's row at half its height. It returns the first object
  // of the track, so each call needs an empty track to get the new one. The object is selected
  // because stepping and switching act on selected objects; the result may be null.
  PlayListEntry* Dropped(const std::string& name, int32_t track) {
    const SampleInfoView& row = Track(movie_, track)->si_View[0];
    POINT screen = Screen(view_, row.siv_Left + 10, row.siv_Top + row.siv_Height / 2);
    EXPECT_EQ(1, DropFilesIntoMovie(movie_, screen, {(media_ / name).string()}));
    PlayListEntry* object = ObjectOfNode(FirstNode(&Track(movie_, track)->si_PlayListEntryList));
    if (object) object->ple_Flags |= PLE_SELECTED;
    return object;
  }
  static std::string FileOf(const PlayListEntry* object) {
    const char* slash = std::strrchr(object->ple_SourceFileName, '/');
    return slash ? slash + 1 : object->ple_SourceFileName;
  }
  InsertServices savedInsert_;
  ArrangementServices savedArrangement2_;
  SoundPoolVariantServices savedCatalogue_;
  ProjektInfo* movie_ = nullptr;
  CBex4View* view_ = nullptr;
};

TEST_F(SoundPoolVariationsTest, SteppingWrapsAroundTheSet) {
  PlayListEntry* loop = Dropped("pool_v1.wav", 0);
  ASSERT_NE(nullptr, loop);
  const int32_t start = loop->ple_StartZeit;
  int32_t count = 0;
  EXPECT_EQ(1, GetObjectVariant(loop, &count));
  EXPECT_EQ(3, count);
  EXPECT_TRUE(CanStepObjectVariant(movie_));
  // From variation 1, a step back wraps to 3 and another goes to 2; two steps forward then pass 3
  // and wrap to 1.
  const char* const expected[] = {"pool_v3.wav", "pool_v2.wav", "pool_v3.wav", "pool_v1.wav"};
  const int32_t steps[] = {-1, -1, +1, +1};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(1, StepSelectedObjectsVariant(movie_, steps[i]));
    EXPECT_EQ(expected[i], FileOf(loop)) << "step " << i;
    EXPECT_EQ(start, loop->ple_StartZeit);  // the object keeps its place
  }
}

TEST_F(SoundPoolVariationsTest, TheSameVariationOrAnotherFileChangesNothing) {
  PlayListEntry* loop = Dropped("pool_v2.wav", 0);
  PlayListEntry* other = Dropped("other.wav", 1);
  ASSERT_TRUE(loop && other);
  const int32_t undoBefore = movie_->pi_UndoProjekts;
  // The loop already is variation 2 and the other file belongs to no set, so no object is switched
  // and no undo step is made.
  EXPECT_EQ(0, SwitchSelectedObjectsVariant(movie_, 2));
  EXPECT_EQ(undoBefore, movie_->pi_UndoProjekts);
  // Two objects are selected but the result counts the one that really changed.
  EXPECT_EQ(1, SwitchSelectedObjectsVariant(movie_, 3));
  EXPECT_EQ("pool_v3.wav", FileOf(loop));
  EXPECT_EQ("other.wav", FileOf(other));
  EXPECT_EQ(undoBefore + 1, movie_->pi_UndoProjekts);
  // A negative number means that the file is no variation; the count may be left out with null.
  EXPECT_LT(GetObjectVariant(other, nullptr), 0);
}

}  // namespace
}  // namespace viewtest

#include "model/objects/RubberBands.h"
#include "model/records/MixerServices.h"
#include "model/records/RecordAttachments.h"
#include "model/records/Objects.h"

namespace viewtest {
namespace {

// A variation that is an arrangement hands its first object's effects over:
// static video effects with their values and the merged video flag words,
// a copy of a sound's effect chain, and the envelopes.
TEST(CopyObjectEffectsTest, TheEffectsOfEachKind) {
  SampleInfo video{};
  video.si_Kind = SF_VIDEO;
  SampleInfo sound{};
  sound.si_Kind = SF_WAVE;
  // Objects as the model makes them (their lists set up), freed at the end.
  auto make = [] { return CreatePlayListEntry(__FILE__, __LINE__, false); };
  PlayListEntry& target = *make();
  PlayListEntry& source = *make();
  PlayListEntry& song = *make();
  PlayListEntry& loop = *make();
  EXPECT_EQ(0, CopyObjectEffects(nullptr, &source));
  EXPECT_EQ(0, CopyObjectEffects(&target, nullptr));

  target.ple_SourceSample = &video;
  source.ple_SourceSample = &video;
  source.ple_GraphicFlags3.Set(86);
  source.ple_EffectValues[86] = 4242;
  // The target starts with all bits set and the source with few, so the results show which target
  // bits survive the merge.
  target.ple_VideoMixFlags = 0xFFFFFFFFu;
  source.ple_VideoMixFlags = 0x1u;
  target.ple_VideoMixFlags2 = 0xFFFFFFFFu;
  source.ple_VideoMixFlags2 = 0x0u;
  target.ple_VideoWarpFlags = 0x1u;
  source.ple_VideoWarpFlags = 0x4u;
  EXPECT_EQ(1, CopyObjectEffects(&target, &source));
  EXPECT_TRUE(target.ple_GraphicFlags3.Test(86));
  EXPECT_EQ(4242, target.ple_EffectValues[86]);
  // The mask keeps 0x0DFF03FF of the target, the source adds a bit already in it, and the fixed
  // bits bring the result to 0x6FFF7FFF.
  EXPECT_EQ((0xFFFFFFFFu & 0x0DFF03FFu) | 0x1u | 0x62007C00u, target.ple_VideoMixFlags);
  // The source adds nothing here, so the result is the target with bits 31 and 13 cleared.
  EXPECT_EQ(0x7FFFDFFFu, target.ple_VideoMixFlags2);
  // Here the target keeps its own bit: 1, 4 and 0x3000 combine to 0x3005.
  EXPECT_EQ(0x1u | 0x4u | 0x3000u, target.ple_VideoWarpFlags);

  // Sounds: the chain is copied through the mixer, the old one released.
  static int released = 0;
  static int chainCopy = 0;
  released = 0;
  // The table of attachment kinds is shared by the program, so it is kept for restoring after the
  // test's own kind replaces the audio chains.
  const AttachmentKindTable<PlayListEntry> saved = CurrentAttachmentKinds<PlayListEntry>();
  AttachmentKind<PlayListEntry> chains;
  chains.name = kObjectAudioEffectsAttachment;
  chains.copy = [](const PlayListEntry* from, PlayListEntry* to, uint32_t mode) {
    // The marker's address is handed out for mode 4 alone, so finding it in the song proves which
    // mode the copy was asked for.
    to->ple_AudioFXChains = mode == 4 ? &chainCopy : nullptr;
    to->ple_AudioFXChainCount = from->ple_AudioFXChainCount;
  };
  chains.free = [](PlayListEntry*) { ++released; };
  RegisterAttachmentKind(chains);
  song.ple_SourceSample = &sound;
  loop.ple_SourceSample = &sound;
  int chain = 0;
  loop.ple_AudioFXChains = &chain;
  loop.ple_AudioFXChainCount = 2;
  CreateRubberBand(&loop, 0);
  EXPECT_EQ(1, CopyObjectEffects(&song, &loop));
  EXPECT_EQ(&chainCopy, song.ple_AudioFXChains);
  EXPECT_EQ(2, song.ple_AudioFXChainCount);
  EXPECT_EQ(1, released);
  EXPECT_EQ(1, song.ple_RubberBands) << "the envelope comes along";
  // Both chain pointers lead to plain integers of this test. They are cleared before the real
  // table returns, or freeing the objects would hand them to the real release function.
  song.ple_AudioFXChains = nullptr;
  loop.ple_AudioFXChains = nullptr;
  ExchangeAttachmentKinds(saved);
  for (PlayListEntry* object : {&target, &source, &song, &loop}) {
    // The sources are local variables, so the objects are detached from them before being freed.
    object->ple_SourceSample = nullptr;
    FreePlayListEntry(object);
  }
}

TEST(CopyObjectEffectsTest, AnObjectFollowsTheMoviesTempoWhenBothAreValidAndDiffer) {
  SampleInfo midi{};
  midi.si_Kind = SF_MIDI;
  PlayListEntry object{};
  object.ple_SourceSample = &midi;
  ProjektInfo movie{};
  struct Case {
    double movieTempo;
    float objectTempo;
    bool follows;
  };
  // 120 against 100 asks for an adaption and equal tempos do not. An object tempo of 0 and movie
  // tempos of 600 and 1.5 count as invalid, so the answer is no although the values differ.
  for (const Case& c : {Case{120, 100, true}, Case{120, 120, false}, Case{120, 0, false}, Case{600, 100, false},
                        Case{1.5, 100, false}}) {
    movie.pi_BPM = c.movieTempo;
    object.ple_BPM = c.objectTempo;
    EXPECT_EQ(c.follows, NeedsTempoAdaption(&movie, &object)) << c.movieTempo << " " << c.objectTempo;
  }
  EXPECT_FALSE(NeedsTempoAdaption(nullptr, &object));
}

}  // namespace
}  // namespace viewtest
