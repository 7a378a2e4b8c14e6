// The whole road of a file into a movie, for each kind of media file: the
// file is recognised, opened as a media project and placed as objects.
#include <climits>
#include <cstring>
#include <strings.h>
#include <filesystem>
#include <map>
#include <string>

#include "app/services/InstallServices.h"
#include "core/samples/SamplePages.h"
#include "core/settings/ProgramProfile.h"
#include "core/system/Requesters.h"
#include "gui/legacy/SkinTables.h"
#include "gui/legacy/requester/CReq.h"
#include "platform/ui/User.h"
#include "support/TestSupport.h"
#include "model/insert/MediaFileOpen.h"
#include "model/insert/AddFile.h"
#include "model/insert/DroppedFiles.h"
#include "core/memory/ProgramBase.h"
#include "model/insert/FileKinds.h"
#include "model/insert/ImportFixture.h"
#include "formats/support/ReaderFixtures.h"
#include "core/memory/EditModes.h"
#include "model/insert/ImportMedia.h"
#include "model/insert/MasterPlaceholder.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/MixerServices.h"
#include "model/insert/InsertServices.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/Samples.h"
#include "model/records/ProjektFunctions.h"
#include "records/Ranges.h"
#include "model/services/NewMovies.h"
#include "model/services/ObjectHelpers.h"
#include "project/load/ProjectFiles.h"

namespace importtest {
namespace {

// The media projects loaded for the movies, the master placeholder picture
// that a movie loaded without its master object gets left out.
int32_t MovieMediaCount() {
  // Each negated test adds 1 or 0, so four media projects and one placeholder in the list count as
  // 4.
  int32_t count = 0;
  for (ProjektInfo* p : ProjektsIn(&SampleBase->sb_ProjektList)) count += !IsMasterPlaceholderProjekt(p);
  return count;
}

// Elements come interleaved by channel: four of a stereo wave are frames 0 and 1, 1000, 2000,
// 1001, 2001, while a mono wave gives one value per frame. A pointer that cannot be created yields
// an empty list, so the caller's comparison fails instead of the test crashing.
std::vector<int32_t> FirstElements(SampleInfo* track, int count) {
  std::vector<int32_t> values;
  VPointer* pointer = CreateSampleVPointer(track, 0, VP_READ, __FILE__, __LINE__);
  if (!pointer) return values;
  for (int i = 0; i < count; ++i) values.push_back(static_cast<int32_t>(ReadVPointerSampleAsFloat(pointer)));
  FreeVPointer(pointer, __FILE__, __LINE__);
  return values;
}

// The default position INT_MAX stands for "behind the last object of the track"; any other value
// is handed on as given. Whether the file counts as insertable is worked out from its type, as the
// drop test does, and the result is the first object placed.
PlayListEntry* AddFile(const std::string& path, int32_t track, ProjektInfo* movie, int32_t position = INT_MAX) {
  return AddFileToArrangement(path.c_str(), path.c_str(), track, position, movie, 2,
                              IsInsertableFileType(GetInsertFileType(path.c_str())), 0, 0, -1);
}

// The movie runs at the wave's own 48 kHz, so times and sample positions are the same numbers:
// 24000 frames fill 0 to 24000, and the second copy fills 24000 to 48000.
TEST_F(ImportTest, SoundFileIsAppendedBehindTheLastObjectOfItsTrack) {
  ProjektInfo* movie = NewMovie(4);
  std::string wave = WriteWave("drums.wav", 2, 24000);
  PlayListEntry* first = AddFile(wave, 1, movie);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, ObjectAt(movie, 1, 0));
  EXPECT_EQ(0, first->ple_StartZeit);
  EXPECT_EQ(24000, first->ple_EndZeit);
  EXPECT_EQ(0, first->ple_StartSample);
  EXPECT_EQ(24000, first->ple_EndSample);
  EXPECT_EQ(0, first->ple_GroupId);
  EXPECT_EQ(0u, first->ple_Flags & PLE_NEW_OBJECT);
  EXPECT_NE(0u, KindOf(first) & KIND_SOUND);
  EXPECT_STREQ(wave.c_str(), first->ple_SourceFileName);
  // The wave is read where it lies, its samples as the file holds them.
  EXPECT_EQ((std::vector<int32_t>{1000, 2000, 1001, 2001}), FirstElements(first->ple_SourceSample, 4));

  PlayListEntry* second = AddFile(wave, 1, movie);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(24000, second->ple_StartZeit);
  EXPECT_EQ(48000, second->ple_EndZeit);
  EXPECT_EQ(first->ple_SourceProjekt, second->ple_SourceProjekt) << "the loaded media project is reused";
  // Both objects play the same sample, and each counts as one user of it. A count of 1 would mean
  // the second import had loaded its own copy or had not registered its use.
  EXPECT_EQ(2, first->ple_SourceSample->si_Users);
}

TEST_F(ImportTest, StillMediaBecomeLoopingObjectsOfTheirKind) {
  struct Case {
    const char* name;
    int32_t type;
    uint32_t kind;
  };
  // A new movie is made for each case, so track 2 is empty and the object must be the first one
  // there. The object is placed at 96000 and its five seconds are 240000 samples at 48 kHz, so it
  // has to end at 336000.
  for (const Case& c : {Case{"holiday.bmp", FK_PICTURE, SF_PICTURE}, Case{"song.mid", FK_MIDI, SF_MIDI},
                        Case{"opening.ttl", FK_TITLE, SF_TITLE}}) {
    SCOPED_TRACE(c.name);
    ProjektInfo* movie = NewMovie(4);
    std::string path = c.type == FK_PICTURE ? WritePicture(c.name) : c.type == FK_MIDI ? WriteMidi(c.name)
                                                                                          : WriteTitle(c.name);
    EXPECT_EQ(c.type, GetInsertFileType(path.c_str()));
    // These three types are not insertable in the sense of IsInsertableFileType, so AddFile passes
    // false for them, and they must still end up as objects.
    EXPECT_FALSE(IsInsertableFileType(c.type));
    PlayListEntry* object = AddFile(path, 2, movie, 96000);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(c.kind, KindOf(object));
    EXPECT_EQ(object, ObjectAt(movie, 2, 0));
    EXPECT_EQ(96000, object->ple_StartZeit);
    EXPECT_EQ(96000 + 5 * 48000, object->ple_EndZeit) << "a still lasts five seconds";
    // MIDI is left out of the loop check; only pictures and titles are required to carry the loop
    // flag with an open loop end.
    if (c.kind != SF_MIDI) {
      EXPECT_NE(0u, object->ple_Flags & PLE_LOOPED);
      EXPECT_EQ(INT_MAX, object->ple_LoopEnd);
    }
    // Comparing the two truth values checks both directions: a picture must have flags 84 and 77
    // together, and a title or MIDI object must not have the pair. The next check does the same
    // for the title flag.
    EXPECT_EQ(c.kind == SF_PICTURE, object->ple_GraphicFlags3.Test(84) && object->ple_GraphicFlags3.Test(77));
    EXPECT_EQ(c.kind == SF_TITLE, (object->ple_Flags3 & PLE3_TITLE) != 0);
  }
}

// Only the video is asked for on track 0; the sound on track 1 is a by-product of that one call.
// Both objects have a media project of their own and are tied together by a shared group number
// that is not 0 and by the linked flag.
TEST_F(ImportTest, VideoComesWithItsSoundOnTheNextTrackLinkedAndEquallyLong) {
  ProjektInfo* movie = NewMovie(4, 44100);
  std::string video = WriteVideoWithSound("trip.avi");
  ASSERT_FALSE(video.empty());
  PlayListEntry* picture = AddFile(video, 0, movie, 0);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(SF_VIDEO, KindOf(picture));
  ASSERT_EQ(1, ObjectCount(movie, 1));
  PlayListEntry* sound = ObjectAt(movie, 1, 0);
  EXPECT_NE(0u, KindOf(sound) & KIND_SOUND);
  EXPECT_EQ(picture->ple_StartZeit, sound->ple_StartZeit);
  EXPECT_EQ(picture->ple_EndZeit, sound->ple_EndZeit);
  // The length may be off by 441 samples, 10 ms at 44.1 kHz, but the ends of picture and sound
  // compared above must agree exactly.
  EXPECT_NEAR(44100, picture->ple_EndZeit - picture->ple_StartZeit, 441) << "one second of video";
  EXPECT_NE(0, picture->ple_GroupId);
  EXPECT_EQ(picture->ple_GroupId, sound->ple_GroupId);
  EXPECT_NE(0u, picture->ple_Flags & PLE_LINKED);
  EXPECT_NE(0u, sound->ple_Flags & PLE_LINKED);
  EXPECT_NE(picture->ple_SourceProjekt, sound->ple_SourceProjekt);
  EXPECT_NE(nullptr, picture->ple_SourceProjekt->pi_MediaReader);
}

// An added file's objects lie on the program's object ground with their
// content in the current object colour; a title lies on the skin's title
// ground. A caller's own pair (a recorded take: black, white wave) stays.
TEST_F(ImportTest, AddedFilesTakeTheProgramsGroundAndContentColours) {
  // The content colour is taken from the fore colour table at the index in CurrentObjectColour,
  // here 3, while the ground comes from entry 0 of the back colour table. Using different indexes
  // shows that the two are not looked up with the same one.
  const COLORREF content = RGB(0x90, 0xC8, 0xF0), ground = RGB(0x40, 0x48, 0x58);
  SampleBase->sb_ObjectForeColors[3] = content;
  SampleBase->sb_ObjectBackColors[0] = ground;
  CurrentObjectColour = 3;
  struct Reset {
    // Running this in a destructor puts the index back to 0 even when a failed ASSERT leaves the
    // test early.
    ~Reset() { CurrentObjectColour = 0; }
  } reset;
  const COLORREF titleGround = GetSkinColor(26);
  // If the skin's title ground equalled the ordinary one, the title case below could not tell
  // which of the two was used, so the test stops here.
  ASSERT_NE(titleGround, ground);
  struct Case {
    const char* name;
    int32_t type;
    COLORREF ground;
  };
  for (const Case& c : {Case{"drums.wav", FK_WAVE, ground}, Case{"holiday.bmp", FK_PICTURE, ground},
                        Case{"opening.ttl", FK_TITLE, titleGround}}) {
    SCOPED_TRACE(c.name);
    ProjektInfo* movie = NewMovie(4);
    const std::string path = c.type == FK_WAVE      ? WriteWave(c.name, 2, 24000)
                             : c.type == FK_PICTURE ? WritePicture(c.name)
                                                    : WriteTitle(c.name);
    PlayListEntry* object = AddFile(path, 2, movie, 0);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(c.ground, object->ple_Color) << "the ground";
    EXPECT_EQ(content, object->ple_FrameColor) << "the content";
  }

  // A video's sound comes without colours of its own and takes the same pair.
  ProjektInfo* movie = NewMovie(4, 44100);
  const std::string video = WriteVideoWithSound("trip.avi");
  ASSERT_FALSE(video.empty());
  PlayListEntry* picture = AddFile(video, 0, movie, 0);
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(1, ObjectCount(movie, 1));
  for (const PlayListEntry* object : {picture, ObjectAt(movie, 1, 0)}) {
    EXPECT_EQ(ground, object->ple_Color);
    EXPECT_EQ(content, object->ple_FrameColor);
  }

  // InsertMediaProjektAsObjects has no parameter for the media; it inserts whatever
  // SetImportSource named last, so this call has to come first. White is passed as the content
  // colour, and the ground must then stay black although the table holds another ground.
  SetImportSource(ObjectAt(movie, 1, 0)->ple_SourceProjekt);
  PlayListEntry* take = InsertMediaProjektAsObjects(movie, 0, 2, RGB(0xFF, 0xFF, 0xFF), 0, 0, 0, nullptr, nullptr, 0);
  ASSERT_NE(take, nullptr);
  EXPECT_EQ(RGB(0, 0, 0), take->ple_Color);
  EXPECT_EQ(RGB(0xFF, 0xFF, 0xFF), take->ple_FrameColor);
}

// Track 1 is the last of two, so the sound would need a track 2. The movie must not put it on
// track 0 instead, and the missing sound must not make the import of the picture fail.
TEST_F(ImportTest, VideoOnTheLastTrackComesWithoutItsSound) {
  ProjektInfo* movie = NewMovie(2, 44100);
  std::string video = WriteVideoWithSound("trip.avi");
  ASSERT_FALSE(video.empty());
  PlayListEntry* picture = AddFile(video, 1, movie, 0);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(SF_VIDEO, KindOf(picture));
  EXPECT_EQ(0, ObjectCount(movie, 0));
  EXPECT_EQ(1, ObjectCount(movie, 1));
}

// Channels are split into stereo pairs, one pair per track, with a mono object for a channel left
// over: six channels give 2, 2, 2 and five give 2, 2, 1. Either way three tracks are filled, and
// the fourth has to stay empty.
TEST_F(ImportTest, MultichannelWaveKeepsEveryChannelOnConsecutiveTracksInOneGroup) {
  struct Case {
    int channels;
    std::vector<int> pairChannels;
  };
  for (const Case& c : {Case{6, {2, 2, 2}}, Case{5, {2, 2, 1}}}) {
    SCOPED_TRACE(c.channels);
    ProjektInfo* movie = NewMovie(4);
    std::string wave = WriteWave("surround" + std::to_string(c.channels) + ".wav", c.channels, 1000);
    PlayListEntry* first = AddFile(wave, 0, movie, 0);
    ASSERT_NE(first, nullptr);
    for (size_t i = 0; i < c.pairChannels.size(); ++i) {
      SCOPED_TRACE(i);
      PlayListEntry* object = ObjectAt(movie, static_cast<int32_t>(i), 0);
      ASSERT_NE(object, nullptr);
      EXPECT_EQ(0, object->ple_StartZeit);
      EXPECT_EQ(1000, object->ple_EndZeit);
      EXPECT_NE(0, object->ple_GroupId);
      EXPECT_EQ(first->ple_GroupId, object->ple_GroupId);
      EXPECT_EQ(c.pairChannels[i], object->ple_SourceSample->si_Channels);
      // Object i starts at channel 2 * i of the file. For i = 1 the expected elements are 3000 and
      // 4000 from frame 0 and then 3001 from frame 1; for the mono object of the five-channel wave
      // they are 5000 and 5001.
      int channel = static_cast<int>(2 * i);
      std::vector<int32_t> expected = {WaveValue(0, channel)};
      if (c.pairChannels[i] == 2) expected.push_back(WaveValue(0, channel + 1));
      // The value of frame 1 is included because it is found in the right place only if the
      // object's sample holds as many interleaved channels as it claims.
      expected.push_back(WaveValue(1, channel));
      EXPECT_EQ(expected, FirstElements(object->ple_SourceSample, static_cast<int>(expected.size())));
    }
    EXPECT_EQ(0, ObjectCount(movie, 3));
  }
}

// What an object of a movie is, told by value: where it lies, what it shows
// and from which media file.
struct ObjectPrint {
  // The print holds no pointers, so it stays valid after the movie and its media are deleted and
  // can be compared with a movie loaded later. Group numbers and flags are part of the comparison,
  // so saving and loading must keep them unchanged. A field added here automatically counts in the
  // defaulted comparison and should be added to PrintTo as well.
  int32_t track, start, end, startSample, endSample, groupId, sourceTrack;
  uint32_t kind, flags;
  std::string media;
  bool operator==(const ObjectPrint&) const = default;
};

// A project with a source file is named by it; one without is named by its folder and file name
// joined with a bar, and a missing project becomes a dash. The text therefore names the media in
// the same way before and after a reload.
std::string MediaFileOf(const ProjektInfo* media) {
  if (!media) return "-";
  if (media->pi_SourceFileName[0]) return media->pi_SourceFileName;
  return std::string(media->pi_DirName) + "|" + media->pi_FileName;
}

// Objects are listed by track and then in the order of the track's list, so two arrangements are
// equal only if that order agrees too.
std::vector<ObjectPrint> Arrangement(ProjektInfo* movie) {
  std::vector<ObjectPrint> prints;
  for (int32_t t = 0; t < movie->pi_SampleInfos; ++t)
    for (int32_t i = 0; i < GetTrackAtIndex(movie, t)->si_PlayListEntries; ++i) {
      SampleInfo* track = GetTrackAtIndex(movie, t);
      auto* o = ObjectAt(track, i);
      // The source sample is turned into its track index within the media project, because its
      // address changes from load to load. The value stays -1 if the object has no media project,
      // in which case the loop never starts, or if the sample is not among its tracks.
      int32_t sourceTrack = -1;
      for (int32_t s = 0; o->ple_SourceProjekt && s < o->ple_SourceProjekt->pi_SampleInfos; ++s)
        if (GetTrackAtIndex(o->ple_SourceProjekt, s) == o->ple_SourceSample) sourceTrack = s;
      prints.push_back({t, o->ple_StartZeit, o->ple_EndZeit, o->ple_StartSample, o->ple_EndSample, o->ple_GroupId,
                        sourceTrack, ObjectKind(o), o->ple_Flags, MediaFileOf(o->ple_SourceProjekt)});
    }
  return prints;
}

// GoogleTest finds this function by its name and argument type and uses it to show prints in
// failure messages. The switch to hexadecimal sticks to the stream, so it has to be set back to
// decimal before the source track is written.
void PrintTo(const ObjectPrint& p, std::ostream* out) {
  *out << "{track " << p.track << " " << p.start << ".." << p.end << " samples " << p.startSample << ".."
       << p.endSample << " group " << p.groupId << " kind 0x" << std::hex << p.kind << " flags 0x" << p.flags
       << std::dec << " " << p.media << ":" << p.sourceTrack << "}";
}

TEST_F(ImportTest, ThreeDifferentFilesDroppedIntoANewMovie) {
  // The movie at the rate of the video's sound, so that no resampling is asked for.
  const int32_t savedRate = InitialSettings.sampleRate;
  InitialSettings.sampleRate = 44100;
  ProjektInfo* movie = CreateNewProjekt(nullptr, NEW_MOVIE_UPDATE_DISC);
  // The rate is needed only while CreateNewProjekt runs. It is put back before the first ASSERT,
  // so an early end of the test cannot leave the changed setting to other tests.
  InitialSettings.sampleRate = savedRate;
  ASSERT_NE(movie, nullptr);
  // The files are added further down with a null movie, so they go to the active one, and this
  // slot must hold the new movie by then.
  active_ = movie;
  ASSERT_GE(movie->pi_SampleInfos, 4);
  std::string wave = WriteWave("voice.wav", 2, 44100, 16, 44100);
  std::string picture = WritePicture("beach.bmp");
  std::string video = WriteVideoWithSound("trip.avi");
  ASSERT_FALSE(video.empty());
  // The drop: collected, cleaned up, each file onto its target track behind what is there.
  DropPaths paths;
  DropTypes types;
  DropCounts counts{};
  ASSERT_EQ(S_OK, CollectDroppedFiles(&paths, &types, &counts, {video, wave, picture}, nullptr));
  ASSERT_EQ(S_OK, ClassifyDroppedFiles(&counts, &paths, &types));
  ASSERT_EQ(S_OK, RemoveUnusableFiles(&paths));
  ASSERT_EQ(3u, paths.size());
  // Track 1 is left out on purpose: the video on track 0 brings its own sound, which needs the
  // next track. The tracks match the files by position, video, wave and picture, so the cleaned-up
  // list has to keep the order of the drop.
  const int32_t tracks[] = {0, 2, 3};
  std::vector<PlayListEntry*> objects;
  for (size_t i = 0; i < paths.size(); ++i)
    objects.push_back(AddFileToArrangement(paths[i].c_str(), paths[i].c_str(), tracks[i], INT_MAX, nullptr, 2,
                                           IsInsertableFileType(types[i]), 0, 0, -1));
  ASSERT_TRUE(objects[0] && objects[1] && objects[2]);
  PlayListEntry* film = objects[0];
  PlayListEntry* sound = objects[1];
  PlayListEntry* still = objects[2];
  EXPECT_EQ(SF_VIDEO, KindOf(film));
  EXPECT_EQ(film, ObjectAt(movie, 0, 0));
  ASSERT_EQ(1, ObjectCount(movie, 1)) << "the video's own sound";
  PlayListEntry* filmSound = ObjectAt(movie, 1, 0);
  EXPECT_EQ(film->ple_GroupId, filmSound->ple_GroupId);
  EXPECT_EQ(film->ple_EndZeit, filmSound->ple_EndZeit);
  EXPECT_EQ(sound, ObjectAt(movie, 2, 0));
  EXPECT_EQ(0, sound->ple_StartZeit);
  EXPECT_EQ(44100, sound->ple_EndZeit);
  EXPECT_EQ(still, ObjectAt(movie, 3, 0));
  EXPECT_EQ(SF_PICTURE, KindOf(still));
  EXPECT_EQ(0, still->ple_StartZeit);
  // The still is the longest object, five seconds or 220500 samples against about one second for
  // the others, so it also sets the smallest size the movie may have.
  EXPECT_EQ(5 * 44100, still->ple_EndZeit - still->ple_StartZeit);
  EXPECT_NEAR(44100, film->ple_EndZeit - film->ple_StartZeit, 441);
  EXPECT_GE(movie->pi_Size, 5 * 44100) << "the movie grows to hold its objects";
  EXPECT_GT(movie->pi_ChangeCount, 0);

  // Saved and loaded back: the same arrangement, over the same media files.
  InstallServices(kProjectFileServices);
  // The movie needs a folder and a name before it is saved; the folder ends in a slash so that the
  // two together give the path that is loaded below.
  std::snprintf(movie->pi_DirName, kProjektPathSize, "%s/", folder_.c_str());
  std::snprintf(movie->pi_FileName, kProjektPathSize, "holiday.LRF");
  const std::vector<ObjectPrint> dropped = Arrangement(movie);
  // Three files make four objects, as the video contributes its sound.
  ASSERT_EQ(4u, dropped.size());
  const int32_t trackCount = movie->pi_SampleInfos;
  ASSERT_TRUE(SaveVirtualProject(movie, kSaveMovieProjectReferences));
  ProjektInfo* again = LoadProjectFile(Path("holiday.LRF").c_str(), kLoadModeDefault, nullptr, 0, 0, -1, 120.0f,
                                       nullptr);
  ASSERT_NE(nullptr, again);
  // The first movie is still open, so loading must build a second one rather than hand back the
  // first. Only then does comparing the two arrangements say something about the saved file.
  ASSERT_NE(movie, again);
  EXPECT_EQ(trackCount, again->pi_SampleInfos);
  EXPECT_EQ(dropped, Arrangement(again));
  EXPECT_EQ(ObjectAt(movie, 2, 0)->ple_SourceProjekt, ObjectAt(again, 2, 0)->ple_SourceProjekt)
      << "media projects still open are used again";

  // Loaded with nothing open: each reference binds to the project it names,
  // the video's sound to its sound project and the wave to the wave it reads.
  active_ = nullptr;
  // The active slot is emptied first so that it does not point to a deleted movie. Movies go
  // before the media projects, as their objects refer to the media. The limit of 100 rounds keeps
  // the loop from running forever should a project stay in its list. From here on the earlier
  // movie and object pointers are dead; only the prints, which hold values, may still be used.
  for (int guard = 0; guard < 100 && GetHead(&SampleBase->sb_PLProjektList); ++guard)
    DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_PLProjektList)));
  for (int guard = 0; guard < 100 && GetHead(&SampleBase->sb_ProjektList); ++guard)
    DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_ProjektList)));
  ASSERT_EQ(0, SampleBase->sb_ProjektCount);
  // The script collects every requester shown until the end of the test, so the check after the
  // last load covers both loads made without open media.
  ScriptedRequesters script;
  ProjektInfo* fresh = LoadProjectFile(Path("holiday.LRF").c_str(), kLoadModeDefault, nullptr, 0, 0, -1, 120.0f,
                                       nullptr);
  ASSERT_NE(nullptr, fresh);
  // The message reads the first requester's text only when the check fails, which is when the list
  // is not empty, so front() is never called on an empty list.
  EXPECT_TRUE(script.Shown().empty()) << script.Shown().front().text;
  EXPECT_EQ(trackCount, fresh->pi_SampleInfos);
  EXPECT_EQ(dropped, Arrangement(fresh));
  EXPECT_EQ(4, MovieMediaCount()) << "the video, its sound, the wave and the picture";
  EXPECT_EQ((std::vector<int32_t>{1000, 2000, 1001, 2001}), FirstElements(ObjectAt(fresh, 2, 0)->ple_SourceSample, 4));

  // Saved with the original files as references and loaded with nothing
  // open: the video's sound must not bind to the video's own project.
  ASSERT_TRUE(SaveVirtualProject(fresh, kSaveMovieOriginalFiles));
  // Everything is closed again, as projects still open would be reused and the references in the
  // file would not be put to the test.
  for (int guard = 0; guard < 100 && GetHead(&SampleBase->sb_PLProjektList); ++guard)
    DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_PLProjektList)));
  for (int guard = 0; guard < 100 && GetHead(&SampleBase->sb_ProjektList); ++guard)
    DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_ProjektList)));
  ProjektInfo* original = LoadProjectFile(Path("holiday.LRF").c_str(), kLoadModeDefault, nullptr, 0, 0, -1, 120.0f,
                                          nullptr);
  ASSERT_NE(nullptr, original);
  EXPECT_TRUE(script.Shown().empty()) << script.Shown().front().text;
  EXPECT_EQ(dropped, Arrangement(original));
  EXPECT_NE(ObjectAt(original, 0, 0)->ple_SourceProjekt, ObjectAt(original, 1, 0)->ple_SourceProjekt);
  EXPECT_EQ(4, MovieMediaCount());
}

}  // namespace
}  // namespace importtest

namespace importtest {
namespace {

// Track 1 is taken, so a track is put in at that place: the new object is on track 1, the old one
// moves to track 2, and the movie has three tracks. Asking for track 5 then fills up the missing
// tracks 3, 4 and 5, which makes six.
TEST_F(ImportTest, InsertingAtATakenTrackMakesANewTrackForTheObject) {
  ProjektInfo* movie = NewMovie(2);
  std::string wave = WriteWave("half.wav", 1, 1000);
  PlayListEntry* old = AddFile(wave, 1, movie, 0);
  ASSERT_NE(old, nullptr);
  SetImportSource(old->ple_SourceProjekt);
  PlayListEntry* fresh = InsertMediaProjektAtTrack(movie, 0, 1, 0, 0, 0, wave.c_str(), true);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(3, movie->pi_SampleInfos);
  EXPECT_EQ(fresh, ObjectAt(movie, 1, 0));
  EXPECT_EQ(old, ObjectAt(movie, 2, 0));
  PlayListEntry* far = InsertMediaProjektAtTrack(movie, 0, 5, 0, 0, 0, wave.c_str(), true);
  ASSERT_NE(far, nullptr);
  EXPECT_EQ(6, movie->pi_SampleInfos);
  EXPECT_EQ(far, ObjectAt(movie, 5, 0));
  // The import source is shared by all callers and outlives this test, so it is emptied before the
  // media project it names goes away.
  SetImportSource(nullptr);
}

// Three different refusals are provoked in turn: track 1 in a movie of one track, a media project
// as the target instead of a movie, and no import source at all. Each returns null and shows one
// requester, and the texts are checked in that order.
TEST_F(ImportTest, ImportRefusalsAreShown) {
  ProjektInfo* movie = NewMovie(1);
  std::string wave = WriteWave("r.wav", 1, 100);
  PlayListEntry* object = AddFile(wave, 0, movie, 0);
  ASSERT_NE(object, nullptr);
  // The script starts only after the object has been added, so the three entries counted below
  // come from the refusals alone.
  ScriptedRequesters script;
  SetImportSource(object->ple_SourceProjekt);
  EXPECT_EQ(nullptr, InsertMediaProjektAsObjects(movie, 0, 1, 0, 0, 0, 0, nullptr, nullptr, 0));
  EXPECT_EQ(nullptr, InsertMediaProjektAsObjects(object->ple_SourceProjekt, 0, 0, 0, 0, 0, 0, nullptr, nullptr, 0));
  SetImportSource(nullptr);
  EXPECT_EQ(nullptr, InsertMediaProjektAsObjects(movie, 0, 0, 0, 0, 0, 0, nullptr, nullptr, 0));
  ASSERT_EQ(3u, script.Shown().size());
  EXPECT_NE(std::string::npos, script.Shown()[0].text.find("no space left"));
  EXPECT_NE(std::string::npos, script.Shown()[1].text.find("virtual projects"));
  EXPECT_EQ("No active film available.", script.Shown()[2].text);
}

}  // namespace
}  // namespace importtest

namespace importtest {
namespace {

// The storyboard's re-order: the object goes to the index and the track is laid end to end.
void StoryboardReorder(PlayListEntry* object, PlayListEntry*, ProjektInfo*, SampleInfo* track, int32_t index, uint32_t) {
  // The object is taken out first, so the index counts the remaining objects. Both calls get the
  // address of the track's entry count and keep it in step with the list. Laying out from 0 then
  // moves the others: a picture of 240000 put at index 1 between two others of that length gives
  // starts at 0, 240000 and 480000.
  RemoveNode(&object->ple_MinNode, &track->si_PlayListEntries);
  InsertNodeAt(&track->si_PlayListEntryList, &track->si_PlayListEntries, &object->ple_MinNode, index);
  int32_t at = 0;
  for (PlayListEntry* o : ObjectsOf(track)) {
    int32_t length = o->ple_EndZeit - o->ple_StartZeit;
    o->ple_StartZeit = at;
    // The temporary end is set together with the real one so that the two do not drift apart when
    // the object moves.
    o->ple_EndZeit = o->ple_TempEndZeit = at + length;
    at += length;
  }
}

// The first object is added before the settings service is replaced and must have no fade; the
// second is added afterwards. The service returning true is what makes the import use its values:
// 250 ms times 48 samples per ms gives 12000 at each end.
TEST_F(ImportTest, DefaultFadesComeFromTheProgramSettingsWhenTheMovieUsesThem) {
  ProjektInfo* movie = NewMovie(2);
  std::string wave = WriteWave("fade.wav", 1, 48000);
  PlayListEntry* plain = AddFile(wave, 0, movie, 0);
  ASSERT_NE(nullptr, plain);
  EXPECT_EQ(0, plain->ple_StartOffset) << "no settings, no default fades";

  // Only the member to be changed is replaced in a copy of the installed set, and the copy is then
  // installed, so the other services the import needs stay in place.
  InsertServices insert = GetInsertServices();
  insert.defaultFades = [](ProjektInfo*, int32_t* ms, uint8_t* in, uint8_t* out) {
    *ms = 250;
    *in = 2;
    *out = 3;
    return true;
  };
  SetInsertServices(insert);
  PlayListEntry* faded = AddFile(wave, 1, movie, 0);
  ASSERT_NE(nullptr, faded);
  EXPECT_EQ(12000, faded->ple_StartOffset) << "250 ms at 48 kHz";
  EXPECT_EQ(12000, faded->ple_EndOffset);
  EXPECT_EQ(2, faded->ple_Switch1);
  EXPECT_EQ(3, faded->ple_Switch2);
}

// In this view the position given to AddFile acts as an index and not as a time: the third picture
// is added at 1 and must become the second object, starting at 240000 behind the first.
TEST_F(ImportTest, PictureIntoTheStoryboardGoesToItsIndexAndTheEndMarkerFollows) {
  ProjektInfo* movie = NewMovie(2);
  viewModeFlags_[0] = 0x100;
  InsertServices insert = GetInsertServices();
  insert.moveObjectsToStoryboardIndex = StoryboardReorder;
  SetInsertServices(insert);
  std::string a = WritePicture("a.bmp");
  std::string b = WritePicture("b.bmp");
  std::string c = WritePicture("c.bmp");
  ASSERT_NE(nullptr, AddFile(a, 0, movie, 0));
  ASSERT_NE(nullptr, AddFile(b, 0, movie, 1));
  // Two pictures end at 480000 and the marker is set exactly there. The third one lengthens the
  // track by 240000, so the marker has to be found at 720000, which is 15 seconds.
  CursorPosition end{ObjectAt(movie, 0, 1)->ple_EndZeit, nullptr};
  NewCursorEntry(movie, MARKER_END, &end, nullptr);
  PlayListEntry* inserted = AddFile(c, 0, movie, 1);
  ASSERT_NE(inserted, nullptr);
  EXPECT_EQ(inserted, ObjectAt(movie, 0, 1));
  EXPECT_EQ(5 * 48000, inserted->ple_StartZeit);
  EXPECT_TRUE(inserted->ple_GraphicFlags3.Test(84) && inserted->ple_GraphicFlags3.Test(77));
  EXPECT_EQ(15 * 48000, GetEndMarkerPos(movie)) << "the END marker stood at the end and follows it";
}

// A movie in a storyboard edit mode (the program's default for new movies)
// keeps its pictures on the storyboard's track 0, whatever track was asked;
// a caller that lays a picture over another object asks for the track as given.
TEST_F(ImportTest, AStoryboardMoviesPictureGoesToTrackZeroUnlessTheTrackIsTakenAsGiven) {
  struct Case {
    int32_t editMode;
    uint32_t flags;
    int32_t track;
  };
  const std::string picture = WritePicture("overlay.bmp");
  // Track 1 is asked for in each case. The timeline mode keeps it, edit modes 2 and 4 send the
  // picture to track 0, and mode 2 with IMPORT_TRACK_AS_GIVEN keeps it again.
  for (const Case& c : {Case{EDITMODE_TIMELINE, 0, 1}, Case{2, 0, 0}, Case{4, 0, 0}, Case{2, IMPORT_TRACK_AS_GIVEN, 1}}) {
    SCOPED_TRACE(testing::Message() << "edit mode " << c.editMode << ", flags " << c.flags);
    ProjektInfo* movie = NewMovie(2);
    movie->pi_EditMode = c.editMode;
    PlayListEntry* object = AddFileToArrangement(picture.c_str(), nullptr, 1, 0, movie, 0, true, 0,
                                                 ADD_QUIET_LOAD | ADD_NO_ADAPT | c.flags, -1);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object, ObjectAt(movie, c.track, 0));
    // Adding up both tracks shows that the picture was placed once and not also left on the other
    // track.
    EXPECT_EQ(1, ObjectCount(movie, 0) + ObjectCount(movie, 1));
  }
}

}  // namespace
}  // namespace importtest

namespace importtest {
namespace {

// The media project is built by hand without a file behind it: the parameters are initialised
// first and then only the needed ones are set. The aspect ratio is 16:9 for every size passed in,
// including 720x576.
ProjektInfo* VideoMedia(int32_t width, int32_t height) {
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_FileName = "hd.mts";
  params.npp_DirName = "";
  params.npp_Sample.sp_Flags = SF_VIDEO;
  params.npp_Sample.sp_Length = 48000;
  ProjektInfo* media = CreateProjekt(&params, CPF_NO_OVERVIEWS);
  media->pi_Res[0] = width;
  media->pi_Res[1] = height;
  media->pi_AspectRatio = 16.0 / 9.0;
  return media;
}

// The question appears only if the movie is shown in a view and the video is high definition.
// Answer 1 changes the movie to 1920x1080, answer 2 leaves it at 720x576, and without a question
// nothing is changed either.
TEST_F(ImportTest, AMovieShownInAViewAsksToTakeTheResolutionOfHighDefinitionVideo) {
  struct Case {
    int32_t width, height;
    bool shown;
    int answer;
    bool asked, adapted;
  };
  for (const Case& c : {Case{1920, 1080, true, 1, true, true}, Case{1920, 1080, true, 2, true, false},
                        Case{720, 576, true, 1, false, false}, Case{1920, 1080, false, 1, false, false}}) {
    SCOPED_TRACE(std::to_string(c.width) + (c.shown ? " shown" : " hidden"));
    ProjektInfo* movie = NewMovie(2);
    movie->pi_Res[0] = 720;
    movie->pi_Res[1] = 576;
    // The variable serves only as an address that is not null, which is what marks the movie as
    // shown. It is local to the round, so the movie's pointer is cleared again before the round
    // ends.
    int view = 0;
    movie->pi_BexView = c.shown ? &view : nullptr;
    ProjektInfo* media = VideoMedia(c.width, c.height);
    ScriptedRequesters script;
    script.QueueAnswer(c.answer);
    EXPECT_EQ(c.adapted, AdaptMovieToHDMedia(movie, media, true, false));
    movie->pi_BexView = nullptr;
    EXPECT_EQ(c.asked, !script.Shown().empty());
    EXPECT_EQ(c.adapted ? c.width : 720, movie->pi_Res[0]);
    EXPECT_EQ(c.adapted ? c.height : 576, movie->pi_Res[1]);
  }
  // The height counts as well as the width: 1280 wide is high definition with 720 lines but not
  // with 576.
  EXPECT_TRUE(IsHDVideoSize(1280, 720));
  EXPECT_FALSE(IsHDVideoSize(1280, 576));
}

// An HD clip imported into a movie of another format asks whether the movie
// takes the clip's size, naming the file and both formats. Imported with the
// offer to remember, a ticked answer is kept in the program profile and given
// at the next import without asking.
TEST_F(ImportTest, TheHDQuestionNamesBothFormatsAndKeepsATickedAnswer) {
  auto newMovie = [&] {
    ProjektInfo* movie = NewMovie(2);
    movie->pi_Res[0] = 720;
    movie->pi_Res[1] = 576;
    movie->pi_AspectRatio = 4.0 / 3.0;
    return movie;
  };
  static int view = 0;
  ProjektInfo* movie = newMovie();
  movie->pi_BexView = &view;
  ProjektInfo* media = VideoMedia(1920, 1080);
  char path[kProjektPathSize] = {};
  GetMediaProjektPath(media, path, sizeof(path));
  {
    // The block ends the scripted answers after the first import. Answer 2 declines the change,
    // yet the import itself must go on and return an object.
    ScriptedRequesters script;
    script.QueueAnswer(2);
    ASSERT_NE(nullptr, ImportMediaFile(media, 0, 0, movie, 0, 0, 0));
    ASSERT_EQ(1u, script.Shown().size());
    EXPECT_EQ(std::string("The video \"") + path +
                  "\" has the resolution 1920x1080 (16:9), the movie has 720x576 (4:3).\n"
                  "Adjust the movie to the resolution of the video?",
              script.Shown()[0].text);
    EXPECT_EQ((std::vector<std::string>{"Adjust", "Not adjust"}), script.Shown()[0].buttons);
    EXPECT_EQ(720, movie->pi_Res[0]);
  }
  movie->pi_BexView = nullptr;

  struct Case {
    int button;  // the requester's first (197) or second (399) button
    int32_t width;
    const char* stored;
  };
  // Both answers are remembered, not only the agreeing one: the first button takes the width to
  // 1920, the second leaves it at 720, and each writes its own value to the profile.
  const Case cases[] = {{197, 1920, "ReallyAdjustMovieRes=9"}, {399, 720, "ReallyAdjustMovieRes=10"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // The profile file is emptied for each case before the profile is created; an answer kept from
    // the case before would otherwise suppress the question.
    jxtest::WriteFileText(jxtest::HomeDir() / kProgramIniName, "");
    CProgramProfile profile;
    CProgramProfile* before = SetProgramProfile(&profile);
    // The hook below captures nothing, so what it shares with the test has to be static. These
    // variables survive from one case to the next, which is why the list is cleared and the button
    // set anew each time.
    static std::vector<std::string> asked;
    static int button = 0;
    asked.clear();
    button = c.button;
    SetCReqOpenedHook([](CReq& req) {
      char text[1024] = {};
      ::GetWindowText(::GetDlgItem(req.GetSafeHwnd(), 371), text, sizeof text);
      asked.push_back(text);
      // The tick is clicked before the answer button, because the answer button ends the dialog.
      // The clicks are posted, not sent, so the dialog handles them in its own message loop after
      // the hook has returned.
      for (int id : {1026, button}) {
        HWND item = ::GetDlgItem(req.GetSafeHwnd(), id);
        RECT r{};
        ::GetClientRect(item, &r);
        // The position is the middle of the control in its own client coordinates: a control of 80
        // by 20 is clicked at 40, 10.
        const LPARAM at = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
        ::PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessage(item, WM_LBUTTONUP, 0, at);
      }
    });
    // The second round needs a new movie, as the first may already have been changed to the
    // video's size and would give no reason to ask. The list of questions is not cleared between
    // the rounds, so its size staying at 1 shows that the second import used the stored answer.
    for (int drop = 0; drop < 2; ++drop) {
      ProjektInfo* target = newMovie();
      target->pi_BexView = &view;
      ASSERT_NE(nullptr, ImportMediaFile(VideoMedia(1920, 1080), 0, 0, target, 0, 0, IMPORT_HIDDEN_DIALOG));
      target->pi_BexView = nullptr;
      EXPECT_EQ(c.width, target->pi_Res[0]) << "drop " << drop;
      EXPECT_EQ(1u, asked.size()) << "asked at the first drop only";
      if (drop == 0) {
        ASSERT_EQ(1u, asked.size());
        EXPECT_NE(std::string::npos, asked[0].find("1920x1080 (16:9)")) << asked[0];
        EXPECT_NE(std::string::npos, asked[0].find("720x576 (4:3)")) << asked[0];
        EXPECT_NE(std::string::npos, jxtest::ReadFileText(jxtest::HomeDir() / kProgramIniName).find(c.stored));
      }
    }
    SetCReqOpenedHook(nullptr);
    // The previous profile is installed again before the local one goes out of scope, so no
    // pointer to a destroyed profile remains.
    SetProgramProfile(before);
  }
}

// The program's own placeholder picture carries the movie-wide effects on
// the first master track; a second movie shares its media project.
TEST_F(ImportTest, TheMasterPlaceholderPictureIsPartOfTheProgram) {
  ProjektInfo* movie = NewMovie(2);
  PlayListEntry* object = AddMasterPlaceholderObject(movie);
  ASSERT_NE(nullptr, object);
  ProjektInfo* picture = object->ple_SourceProjekt;
  ASSERT_NE(nullptr, picture);
  EXPECT_TRUE(IsMasterPlaceholderProjekt(picture));
  EXPECT_EQ(SF_PICTURE, KindOf(object));
  EXPECT_EQ(INT_MAX, picture->pi_GridValue);
  EXPECT_EQ(0, object->ple_StartZeit);
  EXPECT_FALSE(HasMasterEffectFlags(object)) << "its master effects start off";
  // Each flag of the master effect set is tested by itself, so a failure names the id that was on.
  for (int id = 0; id < 107; ++id)
    if (GetMasterEffectFlagSet().Test(id)) EXPECT_FALSE(object->ple_GraphicFlags3.Test(id)) << id;
  // The object must be the only one on the first master track, and the loop below makes sure that
  // it did not land on any of the movie's ordinary tracks.
  auto* master = TrackOfNode(GetHead(&movie->pi_MasterSampleInfoList));
  ASSERT_NE(nullptr, master);
  ASSERT_EQ(1, master->si_PlayListEntries);
  EXPECT_EQ(object, ObjectOfNode(GetHead(&master->si_PlayListEntryList)));
  for (int32_t t = 0; t < movie->pi_SampleInfos; ++t) EXPECT_EQ(0, ObjectCount(movie, t));

  ProjektInfo* second = NewMovie(1);
  PlayListEntry* again = AddMasterPlaceholderObject(second);
  ASSERT_NE(nullptr, again);
  EXPECT_EQ(picture, again->ple_SourceProjekt);
}

// Videos whose sound the loader cannot read (the decoding reader takes no
// videos here): the sound comes from a hard-disk sound project instead.
class VideoSoundProjectTest : public ImportTest {
 protected:
  // The base fixture sets up first, and the decoder then installed is remembered before it is
  // replaced. The replacement refuses paths ending in .avi in any case and passes all others on,
  // so trip.avi is refused while parent.wav still opens.
  void SetUp() override {
    ImportTest::SetUp();
    InstallServices(kProjectFileServices);
    InsertServices insert = GetInsertServices();
    decoder_ = insert.openDecodingReader;
    insert.openDecodingReader = [](const char* path, void** state, intptr_t* value) {
      // The last dot is taken, so dots elsewhere in the path do no harm; a path without any dot
      // goes on to the remembered decoder.
      const char* dot = std::strrchr(path, '.');
      return !(dot && strcasecmp(dot, ".avi") == 0) && decoder_(path, state, value);
    };
    SetInsertServices(insert);
  }
  static inline bool (*decoder_)(const char*, void**, intptr_t*) = nullptr;
};

// The names of the sound project and its wave come from the video's name with the dot turned into
// an underscore, trip.avi giving trip_avi. The project also records the video it came from. On the
// second drop the same project has to be used again instead of a new extraction.
TEST_F(VideoSoundProjectTest, TheSoundIsImportedIntoAHardDiskProject) {
  ProjektInfo* movie = NewMovie(2, 44100);
  const std::string video = WriteVideoWithSound("trip.avi");
  PlayListEntry* film = AddFile(video, 0, movie);
  ASSERT_NE(nullptr, film);
  ASSERT_EQ(1, ObjectCount(movie, 1));
  PlayListEntry* sound = ObjectAt(movie, 1, 0);
  ProjektInfo* media = sound->ple_SourceProjekt;
  EXPECT_STREQ("trip_avi.HDP", media->pi_FileName);
  EXPECT_STREQ(video.c_str(), media->pi_ParentVideoFilePath);
  EXPECT_TRUE(media->pi_Flags & PF_EXTRACTED_AUDIO);
  EXPECT_TRUE(std::filesystem::exists(Path("trip_avi.WAV")));
  EXPECT_NE(0, film->ple_GroupId);
  EXPECT_EQ(film->ple_GroupId, sound->ple_GroupId);
  // Dropped again, the video finds its sound project loaded.
  PlayListEntry* again = AddFile(video, 0, movie);
  ASSERT_NE(nullptr, again);
  ASSERT_EQ(2, ObjectCount(movie, 1));
  EXPECT_EQ(media, ObjectAt(movie, 1, 1)->ple_SourceProjekt);
}

TEST_F(VideoSoundProjectTest, ASplitPartTakesItsPartOfTheParentsSound) {
  ProjektInfo* movie = NewMovie(2, 48000);
  const std::string video = WriteVideoWithSound("part.avi");
  const std::string parent = WriteWave("parent.wav", 2, 48000);
  // The video is opened beforehand so that its project can be marked as a split part before any
  // object exists. AddFile then finds it already loaded, which the comparison with the film's
  // source project confirms.
  ProjektInfo* part = OpenMediaFileAsProjekt(video.c_str(), 0, movie, true, 0, 0, -1);
  ASSERT_NE(nullptr, part);
  part->pi_Flags |= PF_SPLIT_PART;
  std::snprintf(part->pi_RecordedAudioFilePath, kProjektPathSize, "%s", parent.c_str());
  // The range tells which piece of the parent wave belongs to this part: the sound must start at
  // sample 12000 and may not run past 36000, although the wave itself has 48000 frames.
  part->pi_RangeInfo.ri_Top = 12000;
  part->pi_RangeInfo.ri_Bottom = 36000;
  PlayListEntry* film = AddFile(video, 0, movie);
  ASSERT_NE(nullptr, film);
  EXPECT_EQ(part, film->ple_SourceProjekt);
  ASSERT_EQ(1, ObjectCount(movie, 1));
  PlayListEntry* sound = ObjectAt(movie, 1, 0);
  EXPECT_STREQ(parent.c_str(), sound->ple_SourceProjekt->pi_SourceFileName);
  EXPECT_EQ(12000, sound->ple_StartSample);
  EXPECT_LE(sound->ple_EndSample, 36000);
  EXPECT_EQ(film->ple_GroupId, sound->ple_GroupId);
}


// The program's sample-rate adaption with a stand-in for the audio effects'
// tempo store: the factor an object is given is the factor it answers.
class RateAdaptingImportTest : public ImportTest {
 protected:
  // The base fixture has to run first, since the services changed here build on what is installed
  // by then. The two replaced functions meet in factors_: one stores the factor under the object's
  // address, the other looks it up and answers 1.0 for an object without an entry.
  void SetUp() override {
    ImportTest::SetUp();
    factors_.clear();
    savedFlags3_ = InitialSettings.flags3;
    InitialSettings.flags3 |= FLAGS3_SOUND_RATE_ADAPTION;
    MixerServiceSlot().Update([](MixerServices& mixer) {
      mixer.setTSPSResParams = [](PlayListEntry* object, double factor, double, int32_t) { factors_[object] = factor; };
    });
    ArrangementServices arrangement = GetArrangementServices();
    arrangement.getTempoFactor = [](PlayListEntry* object, uint32_t, ProjektInfo*) -> float {
      auto it = factors_.find(object);
      return it == factors_.end() ? 1.0f : static_cast<float>(it->second);
    };
    savedArrangement_ = SetArrangementServices(arrangement);
  }
  // The changes are taken back before the base fixture cleans up. The map is emptied as well,
  // because its keys are addresses of objects that will not outlive the test.
  void TearDown() override {
    SetArrangementServices(savedArrangement_);
    factors_.clear();
    InitialSettings.flags3 = savedFlags3_;
    ImportTest::TearDown();
  }
  // It is static because the service functions capture nothing and could not reach a member of the
  // fixture object.
  static inline std::map<PlayListEntry*, double> factors_;
  ArrangementServices savedArrangement_;
  uint32_t savedFlags3_ = 0;
};

// An 8 s 1280x720 MPEG-2 transport stream (as an HDV tape is recorded), with
// and without MPEG audio at 44.1 kHz, into movies of 44.1 and 48 kHz: one
// object of its 8 s, its sound beside it as long, the whole of its sound.
TEST_F(RateAdaptingImportTest, HdTransportStreamComesInWithItsWholeLength) {
  // All four combinations of sound and rate are run. Each file name contains both, so no
  // combination can pick up a media project loaded for another one.
  for (const char* sound : {"", "mp2"}) {
    for (const int32_t rate : {44100, 48000}) {
      SCOPED_TRACE(std::string(*sound ? "with sound" : "without sound") + " at " + std::to_string(rate));
      ProjektInfo* movie = NewMovie(4, rate);
      readerfix::VideoRecipe recipe;
      recipe.container = "mpegts";
      recipe.codec = "mpeg2video";
      recipe.width = 1280;
      recipe.height = 720;
      recipe.frames = 200;
      recipe.audioCodec = sound;
      const std::string video = Path("tape" + std::string(sound) + std::to_string(rate) + ".m2t");
      ASSERT_TRUE(readerfix::WriteVideo(video, recipe));
      PlayListEntry* picture = AddFile(video, 0, movie, 0);
      ASSERT_NE(picture, nullptr);
      EXPECT_EQ(SF_VIDEO, KindOf(picture));
      ASSERT_EQ(1, ObjectCount(movie, 0));
      EXPECT_EQ(0, picture->ple_StartSample);
      // The 200 frames last 8 seconds, which is 352800 samples in the 44.1 kHz movie and 384000 in
      // the one at 48 kHz.
      EXPECT_EQ(8 * rate, picture->ple_EndZeit - picture->ple_StartZeit);
      EXPECT_EQ(picture->ple_EndSample - picture->ple_StartSample, picture->ple_EndZeit - picture->ple_StartZeit);
      ASSERT_EQ(*sound ? 1 : 0, ObjectCount(movie, 1));
      if (!*sound) continue;
      PlayListEntry* music = ObjectAt(movie, 1, 0);
      EXPECT_EQ(picture->ple_StartZeit, music->ple_StartZeit);
      EXPECT_EQ(picture->ple_EndZeit, music->ple_EndZeit);
      // The sound's own 44.1 kHz samples under the 8 s.
      const int32_t own = music->ple_OrigEndSample > music->ple_OrigStartSample
                              ? music->ple_OrigEndSample - music->ple_OrigStartSample
                              : music->ple_EndSample - music->ple_StartSample;
      EXPECT_NEAR(8 * 44100, own, 2);
      // At 48 kHz the factor is 44100 / 48000 = 0.91875. At 44.1 kHz it is 1, which also holds if
      // no factor was ever set for the object.
      EXPECT_NEAR(44100.0 / rate, factors_.count(music) ? factors_[music] : 1.0, 1e-6);
    }
  }
}

// Without the adaption the sound's samples play one for one: the video is
// cut to what its sound lasts then.
TEST_F(ImportTest, WithoutRateAdaptionTheVideoIsCutToItsSoundsSamples) {
  // With the flag off, the 352800 samples of sound take up 352800 samples of the 48 kHz movie,
  // about 7.35 seconds, and the picture must end there too instead of at 384000.
  const uint32_t saved = InitialSettings.flags3;
  InitialSettings.flags3 &= ~FLAGS3_SOUND_RATE_ADAPTION;
  ProjektInfo* movie = NewMovie(4, 48000);
  readerfix::VideoRecipe recipe;
  recipe.container = "mpegts";
  recipe.codec = "mpeg2video";
  recipe.width = 1280;
  recipe.height = 720;
  recipe.frames = 200;
  recipe.audioCodec = "mp2";
  const std::string video = Path("plain.m2t");
  ASSERT_TRUE(readerfix::WriteVideo(video, recipe));
  PlayListEntry* picture = AddFile(video, 0, movie, 0);
  // The setting is put back before the first ASSERT after the import, so a failure cannot leave
  // the adaption switched off.
  InitialSettings.flags3 = saved;
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(1, ObjectCount(movie, 1));
  PlayListEntry* music = ObjectAt(movie, 1, 0);
  EXPECT_EQ(picture->ple_EndZeit, music->ple_EndZeit);
  EXPECT_EQ(music->ple_EndSample - music->ple_StartSample, music->ple_EndZeit - music->ple_StartZeit);
  EXPECT_NEAR(8 * 44100, picture->ple_EndZeit - picture->ple_StartZeit, 1152);
}

}  // namespace
}  // namespace importtest
