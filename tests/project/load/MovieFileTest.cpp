/*
 * Builds movies in memory, saves them, loads them back and compares the two field by field,
 * walking the same record layout tables for filling and for comparing. RichMovie dresses a movie
 * through FillKeptFields, AddEnvelope and DressObject; after a load, DifferingField and
 * ExpectSameObject find what did not survive. The saved movie stays alive beside the loaded one,
 * so records can be compared directly and source pointers checked for identity. Further tests
 * cover one stored byte offset, opening of media, media listing, the preview name, the backup
 * file, a refused disc folder, the service table and the conversion of media reference records.
 */
#include <cstdlib>
#include <algorithm>
#include <cstring>

#include "core/files/SortStringArray.h"
#include "core/memory/ElementPool.h"
#include "core/memory/TypedMemory.h"
#include "records/Envelope.h"
#include "model/objects/RubberBands.h"
#include "model/records/Markers.h"
#include "records/Ranges.h"
#include "model/services/ObjectHelpers.h"
#include "project/wave/WaveChunks.h"
#include "project/load/ProjectFiles.h"
#include "project/load/ProjectLoadFixture.h"
#include "platform/win/Volumes.h"
#include "model/records/ProjectStoreServices.h"

namespace {

// Gives every kept field of a record a value of its own (texts at their
// longest), so that a field read into the wrong place or not at all shows.
void FillKeptFields(const RecordLayout& layout, void* record, int seed) {
  // The value depends on the field's place in the layout plus the seed, so two neighbouring fields
  // differ, and so do the same fields of records given different seeds. Whatever the caller needs
  // at a fixed value, such as a type or a length, must be put back after this call.
  auto* base = static_cast<uint8_t*>(record);
  for (size_t i = 0; i < layout.count; ++i) {
    const RecordField& f = layout.fields[i];
    uint8_t* at = base + f.offset;
    int k = static_cast<int>(i) + seed;
    if (f.type == RecordFieldType::Text) {
      // Fills width - 1 letters and ends with a zero: a field of width 4 with k = 25 holds "zab".
      // A reader that drops the last character or starts one byte off then changes the text.
      for (uint16_t n = 0; n + 1 < f.width; ++n) at[n] = static_cast<uint8_t>('a' + (k + n) % 26);
      at[f.width - 1] = 0;
      continue;
    }
    for (uint16_t n = 0; n < f.count; ++n) {
      switch (f.type) {
        case RecordFieldType::I32:
        case RecordFieldType::U32: {
          // The top byte is 1 to 120 for a k of zero or more, so the value stays positive when
          // read as signed. With k = 2 and n = 1 it is 0x0300000A: the high byte tells fields
          // apart, the low byte the elements of one array.
          uint32_t v = 0x01000000u * static_cast<uint32_t>(k % 120 + 1) + 3u * n + 7u;
          std::memcpy(at + 4 * n, &v, 4);
          break;
        }
        case RecordFieldType::U8: at[n] = static_cast<uint8_t>(k * 13 + n + 1); break;
        case RecordFieldType::F32: {
          float v = 1.25f * static_cast<float>(k + 1) + static_cast<float>(n);
          std::memcpy(at + 4 * n, &v, 4);
          break;
        }
        case RecordFieldType::F64: {
          // The added 1e-9 is too fine for a 32-bit float beside a value of this size, so a double
          // that passes through a float on its way does not compare equal.
          double v = 2.5 * (k + 1) + n + 1e-9;
          std::memcpy(at + 8 * n, &v, 8);
          break;
        }
        case RecordFieldType::I64: {
          // The high half is k + 1 and the low half n, so a value cut to 32 bits loses its field
          // number and shows as a difference.
          int64_t v = 0x100000000LL * (k + 1) + n;
          std::memcpy(at + 8 * n, &v, 8);
          break;
        }
        case RecordFieldType::Text: break;
      }
    }
  }
}

// The first kept field whose bytes differ, or "".
std::string DifferingField(const RecordLayout& layout, const void* a, const void* b) {
  // Goes through the same layout as the filling and returns the field's name, so a failed
  // comparison with "" prints which field went wrong. Bytes that no layout entry covers are not
  // looked at; side records need checks of their own.
  for (size_t i = 0; i < layout.count; ++i) {
    const RecordField& f = layout.fields[i];
    // Byte size of the whole array, count times element width. Text has no use for it, as the
    // comparison below takes the width instead.
    size_t size = f.type == RecordFieldType::Text ? 0
                  : f.type == RecordFieldType::U8 ? f.count
                  : (f.type == RecordFieldType::F64 || f.type == RecordFieldType::I64) ? 8u * f.count
                                                                                        : 4u * f.count;
    const char* pa = static_cast<const char*>(a) + f.offset;
    const char* pb = static_cast<const char*>(b) + f.offset;
    // Text is compared up to its terminator, so leftover bytes behind it do not count. Numbers are
    // compared by their bytes, which for floats means the exact bit pattern, with no tolerance.
    bool same = f.type == RecordFieldType::Text ? std::strncmp(pa, pb, f.width) == 0 : std::memcmp(pa, pb, size) == 0;
    if (!same) return f.name;
  }
  return "";
}

// Each point is filled with the seed effectId + i, so neighbouring points differ and a lost or
// swapped point is noticed. The list insertion gets the counter along with the list, because the
// comparisons rely on rb_Points and ple_RubberBands agreeing with the lists.
RubberBand* AddEnvelope(PlayListEntry* object, int32_t effectId, int32_t points) {
  RubberBand* band = NewRubberBand(effectId);
  band->rb_Flags = RB_SPLINE | RB_KEEP_RELATIVE;
  band->rb_Value = 77;
  for (int32_t i = 0; i < points; ++i) {
    RubberPoint* point = CreateRubberListEntry(__FILE__, __LINE__);
    FillKeptFields(RubberPointFieldLayout(), point, effectId + i);
    AddTail(&band->rb_PointList, &point->rp_Node, &band->rb_Points);
  }
  AddTail(&object->ple_RubberBandList, &band->rb_Node, &object->ple_RubberBands);
  return band;
}

// An object with every side record the files keep.
void DressObject(PlayListEntry* object, int seed) {
  // Filled first, so that the side records and counts set up below are not overwritten by the
  // pattern.
  FillKeptFields(ObjectFieldLayout(), object, seed);
  AddEnvelope(object, 0, 4000);  // longer than any text chunk
  AddEnvelope(object, 106, 1);
  AddEnvelope(object, -1, 0);
  ChannelMap* map = GetObjectChannelMap(object, true);
  // Only a few slots are set, several of them at high indexes and two of them negative, so a map
  // that is cut short or loses its signs is found by the comparison of the whole struct.
  map->cm_Transpose[3] = -5;
  map->cm_Words[15] = 0x1234;
  map->cm_Values[1] = -7;
  map->cm_Setting = 9;
  StyleInfo* style = GetObjectStyleInfo(object, true);
  style->sti_StyleIndex = 4;
  style->sti_Values[14] = 99;
  // Two entries with different values: the comparison walks both lists in step, so it checks their
  // order as well as their content.
  AddObjectAudioTrackInfo(object, nullptr, 0, 0, 1, 2, 3, 4, seed);
  AddObjectAudioTrackInfo(object, nullptr, 0, 0, 5, 6, 7, 8, 9);
  object->ple_EffectState = static_cast<uint8_t*>(AllocTypedMemory(768, MEMTYPE_EFFECT_STATE));
  // A step of 7 passes through all 256 byte values before it repeats, so the 768 bytes hold each
  // value three times, and a shift by a few bytes cannot go unnoticed.
  for (int i = 0; i < 768; ++i) object->ple_EffectState[i] = static_cast<uint8_t>(i * 7 + seed);
  object->ple_ExtraBlock = static_cast<uint8_t*>(std::malloc(48));
  for (int i = 0; i < 48; ++i) object->ple_ExtraBlock[i] = static_cast<uint8_t>(200 - i);
  // The three texts cover different cases: characters outside ASCII, a missing text that must come
  // back as null, and one of 5000 characters.
  object->ple_InfoTitle = strdup("Title \xC3\xA4");
  object->ple_InfoArtist = nullptr;
  object->ple_InfoFileName = strdup(std::string(5000, 'f').c_str());
}

// An ASSERT in here leaves only this helper, not the calling test, which goes on with its next
// object. The asserts on counts and on presence come before the code that depends on them, so no
// list is walked and no block read when just one side has it.
void ExpectSameObject(const PlayListEntry* saved, const PlayListEntry* loaded) {
  EXPECT_EQ("", DifferingField(ObjectFieldLayout(), saved, loaded));
  ASSERT_EQ(saved->ple_RubberBands, loaded->ple_RubberBands);
  MinNode* a = GetHead(&saved->ple_RubberBandList);
  MinNode* b = GetHead(&loaded->ple_RubberBandList);
  // Stops at the saved list's tail sentinel, which is a node of the list structure and not an
  // envelope. The counts were found equal above, so both walks should end together.
  for (; a && b && a != ListTailSentinel(const_cast<MinList*>(&saved->ple_RubberBandList));
       a = GetSucc(a), b = GetSucc(b)) {
    // The cast from node to record holds only while the node is the first member of the record.
    // The points below depend on this too, as their nodes are handed to DifferingField as record
    // starts.
    auto* ba = reinterpret_cast<RubberBand*>(a);
    auto* bb = reinterpret_cast<RubberBand*>(b);
    EXPECT_EQ("", DifferingField(RubberBandFieldLayout(), ba, bb));
    ASSERT_EQ(ba->rb_Points, bb->rb_Points);
    MinNode* pa = GetHead(&ba->rb_PointList);
    MinNode* pb = GetHead(&bb->rb_PointList);
    for (int32_t i = 0; i < ba->rb_Points; ++i, pa = GetSucc(pa), pb = GetSucc(pb))
      EXPECT_EQ("", DifferingField(RubberPointFieldLayout(), pa, pb));
  }
  ASSERT_EQ(saved->ple_ChannelMap != nullptr, loaded->ple_ChannelMap != nullptr);
  if (saved->ple_ChannelMap) {
    EXPECT_EQ(0, std::memcmp(saved->ple_ChannelMap, loaded->ple_ChannelMap, sizeof(ChannelMap)));
  }
  ASSERT_EQ(saved->ple_StyleInfo != nullptr, loaded->ple_StyleInfo != nullptr);
  if (saved->ple_StyleInfo) {
    EXPECT_EQ(0, std::memcmp(saved->ple_StyleInfo, loaded->ple_StyleInfo, sizeof(StyleInfo)));
  }
  ASSERT_EQ(saved->ple_AudioTrackInfos, loaded->ple_AudioTrackInfos);
  MinNode* ia = GetHead(&saved->ple_AudioTrackInfo);
  MinNode* ib = GetHead(&loaded->ple_AudioTrackInfo);
  for (int32_t i = 0; i < saved->ple_AudioTrackInfos; ++i, ia = GetSucc(ia), ib = GetSucc(ib))
    EXPECT_EQ(0, std::memcmp(reinterpret_cast<AudioTrackInfo*>(ia)->ati_Values,
                             reinterpret_cast<AudioTrackInfo*>(ib)->ati_Values, 20));
  ASSERT_EQ(saved->ple_EffectState != nullptr, loaded->ple_EffectState != nullptr);
  if (saved->ple_EffectState) {
    EXPECT_EQ(0, std::memcmp(saved->ple_EffectState, loaded->ple_EffectState, 768));
  }
  ASSERT_EQ(saved->ple_ExtraBlock != nullptr, loaded->ple_ExtraBlock != nullptr);
  if (saved->ple_ExtraBlock) {
    EXPECT_EQ(0, std::memcmp(saved->ple_ExtraBlock, loaded->ple_ExtraBlock, 48));
  }
  // Null becomes "(none)", so a missing text and an empty one count as different, and no string is
  // built from a null pointer.
  auto text = [](const char* t) { return std::string(t ? t : "(none)"); };
  EXPECT_EQ(text(saved->ple_InfoTitle), text(loaded->ple_InfoTitle));
  EXPECT_EQ(text(saved->ple_InfoArtist), text(loaded->ple_InfoArtist));
  EXPECT_EQ(text(saved->ple_InfoFileName), text(loaded->ple_InfoFileName));
  // Compares what the placeholder says, not which objects hold it. Sharing and the reference count
  // are checked by the test that knows which objects share.
  ASSERT_EQ(saved->ple_emo != nullptr, loaded->ple_emo != nullptr);
  if (saved->ple_emo) {
    EXPECT_EQ(saved->ple_emo->emo_Id, loaded->ple_emo->emo_Id);
    EXPECT_EQ(saved->ple_emo->emo_FitMode, loaded->ple_emo->emo_FitMode);
    EXPECT_EQ(saved->ple_emo->emo_Flags, loaded->ple_emo->emo_Flags);
    EXPECT_STREQ(saved->ple_emo->emo_Description, loaded->ple_emo->emo_Description);
  }
}

}  // namespace

// The fixture for the tests that need a project base; RichMovie is its one addition, used by those
// that need more than a bare movie.
class MovieFileTest : public ProjectLoadTest {
 protected:
  // A movie of three tracks using two media projects, with every kind of
  // object record, ranges, markers, DSP markers, MIDI data and mixer links.
  ProjektInfo* RichMovie(const char* name) {
    ProjektInfo* clip = Media("clip.avi");
    ProjektInfo* song = Media("song.mp3");
    ProjektInfo* movie = NewMovie(3, name);
    // The fill below writes a pattern over the kept fields. The type is set aside and restored,
    // since the movie must still be a movie when it is saved; the tracks keep their kind and
    // length in the same way.
    uint32_t type = movie->pi_Type;
    FillKeptFields(ProjektFieldLayout(), movie, 1);
    movie->pi_Type = static_cast<int32_t>(type);
    FillKeptFields(PiRvFieldLayout(), &movie->pi_PiRv, 2);
    for (int32_t t = 0; t < 3; ++t) {
      SampleInfo* track = Track(movie, t);
      uint32_t kind = track->si_Kind;
      int64_t length = track->si_Length;
      // Seeds 0, 10 and 20 give the three tracks different values, so tracks loaded in the wrong
      // order are told apart.
      FillKeptFields(TrackFieldLayout(), track, 10 * t);
      track->si_Kind = kind;
      track->si_Length = length;
    }
    SampleInfo* t0 = Track(movie, 0);
    SampleInfo* t2 = Track(movie, 2);
    // The last argument picks the track of the source: this object uses track 1 of the clip, while
    // both objects on the third track use track 0 of their media. The second track gets no object
    // here, so an empty object list goes through the file too.
    DressObject(AddObject(&t0->si_PlayListEntryList, &t0->si_PlayListEntries, 0, 100, clip, 1), 3);
    AddObject(&t0->si_PlayListEntryList, &t0->si_PlayListEntries, 100, 200, nullptr, -1);  // a title: no source
    PlayListEntry* a = AddObject(&t2->si_PlayListEntryList, &t2->si_PlayListEntries, 5, 50, song, 0);
    PlayListEntry* b = AddObject(&t2->si_PlayListEntryList, &t2->si_PlayListEntries, 60, 90, clip, 0);
    // Two objects that share one placeholder.
    auto* emo = static_cast<PlaceholderRecord*>(std::calloc(1, sizeof(PlaceholderRecord)));
    // One count for each of the two objects that are given the pointer below. The test expects the
    // loaded placeholder to reach the same count.
    emo->emo_RefCount = 2;
    emo->emo_Id = 41;
    emo->emo_FitMode = FIT_PLACE_HOLDER_TO_MATERIAL;
    emo->emo_Flags = EMO_KEEPS_FILLING;
    SetPlaceholderDescription(emo, "Your holiday here");
    a->ple_emo = b->ple_emo = emo;
    a->ple_GroupId = b->ple_GroupId = 7;
    DressObject(AddObject(&movie->pi_RangeList, &movie->pi_Ranges, 10, 20, nullptr, -1), 5);

    SampleInfo* master = TrackOfNode(GetHead(&movie->pi_MasterSampleInfoList));
    FillKeptFields(TrackFieldLayout(), master, 50);
    master->si_Kind = SF_MOVIE_TRACK;
    master->si_Length = 10;

    const int32_t types[] = {MARKER_START, MARKER_CHAPTER, MARKER_SCENE, MARKER_END};
    for (int i = 0; i < 4; ++i) {
      CursorPosition position{100 * i, "m"};
      MarkerListEntry* marker = NewCursorEntry(movie, types[i], &position, nullptr);
      // The fill replaces values that NewCursorEntry has set, so the type is written again right
      // after it.
      FillKeptFields(MarkerFieldLayout(), marker, 60 + i);
      marker->mle_Type = types[i];
    }
    // The arguments are the list's count and an index from zero, so 2 of 4 asks for the third
    // marker. Just this one gets a scene cut block, which lets the test check both its presence
    // and its absence.
    MarkerListEntry* scene = reinterpret_cast<MarkerListEntry*>(GetNthNode(&movie->pi_CursorList, 4, 2));
    scene->mle_SceneCutInfo = std::malloc(kMarkerSceneCutInfoSize);
    for (size_t i = 0; i < kMarkerSceneCutInfoSize; ++i) static_cast<uint8_t*>(scene->mle_SceneCutInfo)[i] = uint8_t(i + 1);
    SetProjektInfoText(movie, RIT_COPYRIGHT, "(c) the family");
    SetProjektInfoText(movie, RIT_SUBJECT, "Summer trip");
    MarkerListEntry* chapter = reinterpret_cast<MarkerListEntry*>(GetNthNode(&movie->pi_CursorList, 4, 1));
    chapter->mle_ChapterTitle = strdup("Chapter one");
    chapter->mle_ChapterFileName = strdup("clip.avi");
    for (uint32_t i = 0; i < 3; ++i) {
      DspMarkerEntry* dsp = CreateDspMarkerEntry(__FILE__, __LINE__);
      // The flags become 0x8, 0x10 and 0x20 and the positions 0, 1000 and 2000; the test reads
      // back the last of the three.
      dsp->dme_Flags = 0x8 << i;
      dsp->dme_Position = 1000 * i;
      AddTail(&movie->pi_DspMarkerList, &dsp->dme_Node, &movie->pi_DspMarkers);
    }
    // This block and the next have odd sizes, 5 and 3 bytes. A loader that took a length rounded
    // up to an even number would report 6 and 4 and fail the size checks.
    movie->pi_MidiArray = static_cast<uint8_t*>(AllocTypedMemory(5, MEMTYPE_PROJECT_DATA));
    std::memcpy(movie->pi_MidiArray, "MThd!", 5);
    movie->pi_MidiArraySize = 5;
    movie->pi_MixerLinkGroups = AllocTypedMemory(3, MEMTYPE_PI);
    std::memcpy(movie->pi_MixerLinkGroups, "\x01\x02\x03", 3);
    movie->pi_MixerLinkGroupsSize = 3;
    return movie;
  }
};

TEST_F(MovieFileTest, SavedMovieLoadsBackWithEveryField) {
  ProjektInfo* movie = RichMovie("Trip.LRF");
  ASSERT_TRUE(SaveVirtualProject(movie, kSaveMovieProjectReferences)) << (Messages().empty() ? "" : Messages()[0]);
  ProjektInfo* loaded = LoadProjectFileDefault(Path("Trip.LRF").c_str(), nullptr);
  ASSERT_NE(nullptr, loaded) << (Messages().empty() ? "" : Messages()[0]);
  // Rules out that the loader simply hands back the movie that is already open, which would make
  // every comparison below pass without proving anything.
  ASSERT_NE(movie, loaded);
  EXPECT_EQ(PROJEKT_MOVIE, loaded->pi_Type);
  EXPECT_STREQ("Trip.LRF", loaded->pi_FileName);
  EXPECT_EQ(dir_.string() + "/", loaded->pi_DirName);
  EXPECT_TRUE(HasProjektFile(loaded));
  // Two movies are open now, the one built here and the one loaded from its file.
  EXPECT_EQ(2, SampleBase->sb_PLProjektCount);
  EXPECT_EQ(2, MovieMediaCount()) << "the loaded media projects are used again";
  EXPECT_TRUE(OpenedPaths().size() == 2u);

  EXPECT_EQ("", DifferingField(ProjektFieldLayout(), movie, loaded));
  EXPECT_EQ("", DifferingField(PiRvFieldLayout(), &movie->pi_PiRv, &loaded->pi_PiRv));
  ASSERT_EQ(3, loaded->pi_SampleInfos);
  for (int32_t t = 0; t < 3; ++t) {
    SampleInfo* saved = Track(movie, t);
    SampleInfo* got = Track(loaded, t);
    EXPECT_EQ("", DifferingField(TrackFieldLayout(), saved, got)) << "track " << t;
    ASSERT_EQ(saved->si_PlayListEntries, got->si_PlayListEntries) << "track " << t;
    for (int32_t i = 0; i < saved->si_PlayListEntries; ++i) {
      PlayListEntry* a = Object(saved, i);
      PlayListEntry* b = Object(got, i);
      ExpectSameObject(a, b);
      // Pointers are compared, not names: both movies must refer to the very same media project
      // and the same track in it.
      EXPECT_EQ(a->ple_SourceProjekt, b->ple_SourceProjekt);
      EXPECT_EQ(a->ple_SourceSample, b->ple_SourceSample);
    }
  }
  PlayListEntry* a = Object(Track(loaded, 2), 0);
  PlayListEntry* b = Object(Track(loaded, 2), 1);
  // Equal content would not be enough here: two separate copies would pass ExpectSameObject, so
  // the pointers themselves are compared.
  EXPECT_EQ(a->ple_emo, b->ple_emo) << "a shared placeholder stays shared";
  EXPECT_EQ(2, a->ple_emo->emo_RefCount);

  ASSERT_EQ(1, loaded->pi_Ranges);
  ExpectSameObject(ObjectOfNode(GetHead(&movie->pi_RangeList)),
                   ObjectOfNode(GetHead(&loaded->pi_RangeList)));
  EXPECT_EQ("", DifferingField(TrackFieldLayout(), GetHead(&movie->pi_MasterSampleInfoList),
                               GetHead(&loaded->pi_MasterSampleInfoList)));

  ASSERT_EQ(movie->pi_Cursors, loaded->pi_Cursors);
  MinNode* ma = GetHead(&movie->pi_CursorList);
  MinNode* mb = GetHead(&loaded->pi_CursorList);
  for (int32_t i = 0; i < movie->pi_Cursors; ++i, ma = GetSucc(ma), mb = GetSucc(mb)) {
    auto* x = reinterpret_cast<MarkerListEntry*>(ma);
    auto* y = reinterpret_cast<MarkerListEntry*>(mb);
    EXPECT_EQ("", DifferingField(MarkerFieldLayout(), x, y)) << "marker " << i;
    EXPECT_STREQ(x->mle_ChapterTitle ? x->mle_ChapterTitle : "-", y->mle_ChapterTitle ? y->mle_ChapterTitle : "-");
    EXPECT_STREQ(x->mle_ChapterFileName ? x->mle_ChapterFileName : "-",
                 y->mle_ChapterFileName ? y->mle_ChapterFileName : "-");
    // No marker was given an artist, so the field must come back as null and not as an empty text.
    EXPECT_EQ(nullptr, y->mle_ChapterArtist);
    ASSERT_EQ(x->mle_SceneCutInfo != nullptr, y->mle_SceneCutInfo != nullptr) << "marker " << i;
    if (x->mle_SceneCutInfo) {
      EXPECT_EQ(0, std::memcmp(x->mle_SceneCutInfo, y->mle_SceneCutInfo, kMarkerSceneCutInfoSize));
    }
  }
  // Most slots may be unset; EXPECT_STREQ takes two null pointers as equal and a null against an
  // empty text as different.
  for (int32_t i = 0; i < kRiffInfoTextCount; ++i)
    EXPECT_STREQ(GetProjektInfoText(movie, i), GetProjektInfoText(loaded, i)) << "info text " << i;
  EXPECT_STREQ("Summer trip", GetProjektInfoText(loaded, RIT_SUBJECT));
  ASSERT_EQ(3, loaded->pi_DspMarkers);
  auto* dsp = reinterpret_cast<DspMarkerEntry*>(GetNthNode(&loaded->pi_DspMarkerList, 3, 2));
  EXPECT_EQ(0x20u, dsp->dme_Flags);
  EXPECT_EQ(2000u, dsp->dme_Position);
  ASSERT_EQ(5, loaded->pi_MidiArraySize);
  EXPECT_EQ(0, std::memcmp(loaded->pi_MidiArray, "MThd!", 5));
  ASSERT_EQ(3, loaded->pi_MixerLinkGroupsSize);
  EXPECT_EQ(0, std::memcmp(loaded->pi_MixerLinkGroups, "\x01\x02\x03", 3));
  EXPECT_TRUE(Messages().empty());
}

// A round trip cannot notice a field that is written and read at the same wrong place, so this
// test looks at the bytes of the file itself.
TEST_F(MovieFileTest, AntiCroppingIsStoredAtItsDocumentedOffset) {
  ProjektInfo* movie = NewMovie(1, "Crop.LRF");
  movie->pi_AntiCropping = 1;
  movie->pi_AntiCroppingPercent[2] = 7;
  ASSERT_TRUE(SaveVirtualProject(movie, kSaveMovieProjectReferences)) << (Messages().empty() ? "" : Messages()[0]);
  const std::vector<uint8_t> bytes = jxtest::ReadFileBytes(Path("Crop.LRF"));
  const char id[] = {'p', 'i', 'n', 'f'};
  auto at = std::search(bytes.begin(), bytes.end(), std::begin(id), std::end(id));
  ASSERT_NE(bytes.end(), at);
  // Skips the four bytes of the chunk id and the four of its size, which is why the size is read
  // at data - 4.
  const size_t data = static_cast<size_t>(at - bytes.begin()) + 8;
  auto i32 = [&](size_t offset) {
    const uint8_t* b = bytes.data() + offset;
    // Puts the number together from little-endian bytes. The top byte is made unsigned before the
    // shift by 24, as shifting it as an int could run into the sign bit.
    return static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
  };
  EXPECT_EQ(2278, i32(data - 4)) << "chunk size";
  // The array starts at 380 and its elements take 4 bytes, so element 2 lies at 380 + 8 = 388. The
  // field checked next starts at 2274 and ends at 2278, exactly the chunk's size.
  EXPECT_EQ(7, i32(data + 380 + 8)) << "pi_AntiCroppingPercent[2]";
  EXPECT_EQ(1, i32(data + 2274)) << "pi_AntiCropping";
}

TEST_F(MovieFileTest, MediaThatIsNotLoadedGoesToTheOpener) {
  ProjektInfo* movie = RichMovie("Trip.LRF");
  ASSERT_TRUE(SaveVirtualProject(movie, kSaveMovieOriginalFiles));
  // The movie goes first, while the media its objects point to still exist; then the head of the
  // list is deleted until no project is left. Clearing the recorded paths afterwards leaves just
  // those that the load itself opens.
  DeleteProjekt(movie);
  while (SampleBase->sb_ProjektCount > 0)
    DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_ProjektList)));
  OpenedPaths().clear();

  ProjektInfo* loaded = LoadMovieFile(Path("Trip.LRF").c_str(), 1, 0, nullptr, kLoadMovieFromDiscContent);
  ASSERT_NE(nullptr, loaded);
  // Three objects on the tracks have a source, but two of them use the clip, so each file must be
  // opened once, in the order in which the objects first need it.
  ASSERT_EQ(2u, OpenedPaths().size());
  EXPECT_EQ(Path("clip.avi"), OpenedPaths()[0]);
  EXPECT_EQ(Path("song.mp3"), OpenedPaths()[1]);
  PlayListEntry* first = Object(Track(loaded, 0), 0);
  ASSERT_NE(nullptr, first->ple_SourceProjekt);
  EXPECT_STREQ("clip.avi", first->ple_SourceProjekt->pi_FileName);
  EXPECT_EQ(Track(first->ple_SourceProjekt, 1), first->ple_SourceSample);
  // The other object cut from the clip uses its track 0, so track 1 has this one user.
  EXPECT_EQ(1, first->ple_SourceSample->si_Users);
  EXPECT_NE(0u, loaded->pi_StateFlags & PS_BACKUP_RESTORE);
}

TEST_F(MovieFileTest, MediaFilesOfAMovieAreListedSorted) {
  ProjektInfo* movie = RichMovie("Trip.LRF");
  ASSERT_TRUE(SaveVirtualProject(movie, 0));
  CSortStringArray paths;
  paths.InsertSortedText("/a/first.wav");
  // The result tells success, not a number of files: it is 1 although two paths are added, and 0
  // for a file that does not exist. The entry already in the list must stay, which makes three.
  EXPECT_EQ(1, ReadProjectMediaFiles(Path("Trip.LRF").c_str(), nullptr, &paths));
  ASSERT_EQ(3, paths.GetSize());
  EXPECT_STREQ("/a/first.wav", paths[0]);
  EXPECT_STREQ(Path("clip.avi").c_str(), paths[1]);
  EXPECT_STREQ(Path("song.mp3").c_str(), paths[2]);
  EXPECT_EQ(0, ReadProjectMediaFiles(Path("none.LRF").c_str(), nullptr, &paths));
}

TEST_F(MovieFileTest, PreviewExtension) {
  ProjektInfo* movie = NewMovie(1, "Trip.LRF");
  // The dot here belongs to the folder, not to the file name. The extension has to be appended
  // after "clip"; cutting at the last dot of the whole path would give "/m.PRV".
  std::strcpy(movie->pi_OriginalFileNameForHDP, "/m.v/clip");
  SetPreviewExtension(movie);
  EXPECT_STREQ("Trip.PRV", movie->pi_FileName);
  EXPECT_STREQ("/m.v/clip.PRV", movie->pi_OriginalFileNameForHDP);
  // A null movie must be accepted without a crash; there is no result to check.
  SetPreviewExtension(nullptr);
}

TEST_F(MovieFileTest, SavingAgainKeepsThePreviousFileAsBackup) {
  ProjektInfo* movie = NewMovie(1, "Trip.LRF");
  ASSERT_TRUE(SaveVirtualProject(movie, 0));
  std::vector<uint8_t> first = jxtest::ReadFileBytes(Path("Trip.LRF"));
  SampleInfo* track = Track(movie, 0);
  // The added object makes the second save differ from the first. Without it, the check that the
  // backup and the new file are not the same could not hold.
  AddObject(&track->si_PlayListEntryList, &track->si_PlayListEntries, 0, 10, nullptr, -1);
  ASSERT_TRUE(SaveVirtualProject(movie, 0));
  EXPECT_EQ(first, jxtest::ReadFileBytes(Path("Trip_BAK.LR_")));
  EXPECT_NE(first, jxtest::ReadFileBytes(Path("Trip.LRF")));
  // No half-written file is left beside them.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(2, files);
}

// The movie is made with CreateProjekt directly because it has to lie in the simulated disc's
// folder and not in the fixture's own.
TEST_F(MovieFileTest, CDROMFolderIsRefused) {
  std::filesystem::path cd = jxtest::ScratchDir("disc");
  JxSimulatedVolume volume;
  volume.root = cd.string();
  JxAddSimulatedVolume(volume);
  NewProjektParams params;
  InitNewProjektParams(&params);
  // Needs a variable of its own, as the parameters keep only a pointer to its characters until
  // CreateProjekt has run.
  std::string folder = cd.string() + "/";
  params.npp_FileName = "Trip.LRF";
  params.npp_DirName = folder.c_str();
  ProjektInfo* movie = CreateProjekt(&params, 0);
  // EXPECT and not ASSERT, so that a failure still reaches the removal of the simulated volume
  // below and later tests do not find it mounted.
  EXPECT_FALSE(SaveVirtualProject(movie, 0));
  JxRemoveSimulatedVolume(cd.string());
  EXPECT_TRUE(ShownMessageContaining("refers to a CD ROM drive"));
  EXPECT_FALSE(std::filesystem::exists(cd / "Trip.LRF"));
}

// Calls through the installed table instead of the functions directly, so it fails when an entry
// is empty or has the wrong function behind it.
TEST_F(MovieFileTest, InstalledServicesLoadAndSave) {
  const ProjectStoreServices& services = ProjectStoreServiceSlot().Get();
  ASSERT_NE(nullptr, services.loadProjectFile);
  ProjektInfo* movie = NewMovie(2, "Svc.LRF");
  ASSERT_EQ(1, services.saveProjekt(movie));
  ProjektInfo* loaded =
      services.loadProjectFile(Path("Svc.LRF").c_str(), kLoadModeDefault, nullptr, 0, 0, -1, 120.0f, nullptr);
  ASSERT_NE(nullptr, loaded);
  EXPECT_EQ(2, loaded->pi_SampleInfos);
  EXPECT_TRUE(services.saveVirtualProject(loaded, 0));
}

TEST(MediaReferenceTest, ShortFieldsFillEmptyLongOnesAndTheMarkIsCleared) {
  struct Case {
    const char* shortText;
    size_t shortAt;
    const char* longText;  // already in the long field, or null
    size_t longAt;
    const char* expected;
  };
  // The first three rows copy a short field into its empty long one, the first also turning
  // backslashes into slashes. In the fourth the long field already holds "new.avi" and must win
  // over "old.avi"; in the last both are empty and stay so.
  const Case cases[] = {
      {"C:\\clips\\", 0, nullptr, 1520, "C:/clips/"},
      {"clip.avi", 130, nullptr, 1780, "clip.avi"},
      {"Holiday", 228, nullptr, 2036, "Holiday"},
      {"old.avi", 130, "new.avi", 1780, "new.avi"},
      {"", 0, nullptr, 1520, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // The record starts as zeros, and that is what ends the texts: they are copied below without
    // their terminators.
    std::vector<uint8_t> record(kMediaReferenceSize, 0);
    std::memcpy(record.data() + c.shortAt, c.shortText, std::strlen(c.shortText));
    if (c.longText) std::memcpy(record.data() + c.longAt, c.longText, std::strlen(c.longText));
    record[780] = 0x5A;
    record[781] = 0xA5;
    ConvertPhysicalFileEntry(record.data());
    EXPECT_STREQ(c.expected, reinterpret_cast<const char*>(record.data() + c.longAt));
    // The two bytes are joined with OR, so the result is zero only if both were cleared.
    EXPECT_EQ(0, record[780] | record[781]);
  }
}
