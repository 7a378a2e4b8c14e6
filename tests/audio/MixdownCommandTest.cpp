// The mixdown as the user starts it (its range, the MIDI question, the
// proposed name and the file dialog) and the export of the movie's sound in
// blocks of one video frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "audio/ThreeObjectMovie.h"
#include "audio/output/AudioServices.h"
#include "audio/output/BlockRenderer.h"
#include "audio/output/MixerStrips.h"
#include "core/system/Requesters.h"
#include "model/records/Undo.h"
#include "platform/win/Volumes.h"
#include "project/wave/WaveChunks.h"
#include "model/services/ObjectHelpers.h"
#include "records/Ranges.h"

namespace audiotest {
namespace {

// What the file dialog was shown, and what it answers: the proposal, or
// another name, or a cancel.
struct DialogLog {
  // One entry per dialog shown, also when it is cancelled, so the size counts the dialogs and the
  // index is the order of the calls.
  std::vector<std::string> titles, filters, proposals;
  bool cancel = false;
  std::string answer;  // empty: take the proposal
};
// These variables are at namespace scope because the hooks installed in SetUp capture nothing.
// They outlive a test, so SetUp resets them.
DialogLog dialog;
int32_t renderedBlocks = 0;
double stretch = 1.0;

// Builds on the three-object movie and answers the program's questions through service hooks: the
// file dialog is logged and scripted, blocks are counted, and the tempo factor is whatever a test
// puts in stretch.
class MixdownCommandTest : public ThreeObjectMovieTest {
 protected:
  void SetUp() override {
    ThreeObjectMovieTest::SetUp();
    dialog = DialogLog{};
    renderedBlocks = 0;
    stretch = 1.0;
    AudioServices services;
    // The path buffer goes both ways: it arrives with the proposed name and leaves with the chosen
    // one. The proposal is therefore logged before an answer overwrites it.
    services.showFileDialog = [](const char* title, const char* filter, char* path, int32_t size) {
      dialog.titles.push_back(title);
      dialog.filters.push_back(filter);
      dialog.proposals.push_back(path);
      // False is the cancel, and the buffer keeps the proposal.
      if (dialog.cancel) return false;
      if (!dialog.answer.empty()) std::snprintf(path, static_cast<size_t>(size), "%s", dialog.answer.c_str());
      return true;
    };
    // Asked once before every block.
    services.abortRequested = [] {
      ++renderedBlocks;
      return false;
    };
    services.projectTempoFactor = [](ProjektInfo*) { return stretch; };
    SetAudioServices(services);
  }
  void TearDown() override {
    if (movie_) {
      // The mixdown projects the objects use go after the movie.
      std::vector<ProjektInfo*> mixdowns;
      // The mixdown projects are found through the movie's objects, so they must be gathered
      // before the movie is deleted. Projects in media_ are left out, and each other project is
      // taken once, since several objects may share it and a second delete would hit freed memory.
      for (SampleInfo* t : TracksOf(movie_))
        for (PlayListEntry* o : ObjectsOf(t))
          if (o->ple_SourceProjekt && std::find(media_.begin(), media_.end(), o->ple_SourceProjekt) == media_.end() &&
              std::find(mixdowns.begin(), mixdowns.end(), o->ple_SourceProjekt) == mixdowns.end())
            mixdowns.push_back(o->ple_SourceProjekt);
      FreeProjectMixer(movie_);
      DeleteProjektAndTexts(movie_);
      // Cleared so that the base class's tear-down does not meet the deleted movie.
      movie_ = nullptr;
      for (ProjektInfo* media : mixdowns) DeleteProjektAndTexts(media);
    }
    ThreeObjectMovieTest::TearDown();
  }

  // Gives the movie a folder and a file name, from which the proposals such as Trip0.HDP are
  // formed, and records an undo step, the state that UndoProjekt returns to after a mixdown.
  void BuildSavedMovie() {
    BuildMovie();
    const std::string dir = folder_.string() + "/";
    std::snprintf(movie_->pi_DirName, sizeof(movie_->pi_DirName), "%s", dir.c_str());
    std::snprintf(movie_->pi_FileName, sizeof(movie_->pi_FileName), "%s", "Trip.LRF");
    ASSERT_TRUE(CreateUndoProjekt(movie_));
  }

  // The object of the mix, where the mixdown put it.
  PlayListEntry* MixObject() {
    // A mix object is recognised by its source project, which is not one of those the fixture
    // made. The result is null while the movie holds only its own objects.
    for (SampleInfo* t : TracksOf(movie_))
      for (PlayListEntry* o : ObjectsOf(t))
        if (o->ple_SourceProjekt && std::find(media_.begin(), media_.end(), o->ple_SourceProjekt) == media_.end())
          return o;
    return nullptr;
  }

  int32_t ObjectCount() {
    int32_t count = 0;
    // Sums the tracks' own counters rather than walking their lists.
    for (SampleInfo* t : TracksOf(movie_)) count += t->si_PlayListEntries;
    return count;
  }
};

TEST_F(MixdownCommandTest, TheWholeMovieIsMixedUnderAUniqueNameTheUserConfirms) {
  BuildSavedMovie();
  // The third argument of MixdownCommand asks for the whole movie, so this range must be ignored
  // and then replaced by 0 to 30000.
  movie_->pi_RangeInfo.ri_Left = 7000;
  movie_->pi_RangeInfo.ri_Right = 9000;
  ASSERT_EQ(1, MixdownCommand(movie_, MIXDOWN_REPLACE, true, false));
  ASSERT_EQ(1u, dialog.titles.size());
  EXPECT_EQ("File name for MIX file...", dialog.titles[0]);
  EXPECT_EQ("HD-Projects (*.hdp)|*.hdp|All files (*.*)|*.*||", dialog.filters[0]);
  EXPECT_EQ((folder_ / "Trip0.HDP").string(), dialog.proposals[0]);
  // The whole movie, from its first object to the end of its last, became
  // the range and one object.
  EXPECT_EQ(0, movie_->pi_RangeInfo.ri_Left);
  EXPECT_EQ(30000, movie_->pi_RangeInfo.ri_Right);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "Trip0.HDP"));
  // Interleaved stereo, hence two values for each of the 30000 frames.
  EXPECT_EQ(2u * 30000, ReadWaveSamples(folder_ / "Trip0.WAV").size());
  ASSERT_EQ(1, ObjectCount());
  ASSERT_TRUE(MixObject());
  EXPECT_EQ(0, MixObject()->ple_StartZeit);
  EXPECT_EQ(30000, MixObject()->ple_EndZeit);
  // The next mixdown is proposed beside it under the next free number.
  UndoProjekt(movie_);
  // The undo took the object out of the movie but Trip0.HDP is still in the folder, so the number
  // moves on to 1.
  ASSERT_EQ(1, MixdownCommand(movie_, MIXDOWN_REPLACE, true, false));
  EXPECT_EQ((folder_ / "Trip1.HDP").string(), dialog.proposals[1]);
  // Chosen elsewhere, the next one is proposed there; once that folder is
  // gone, beside the movie again.
  UndoProjekt(movie_);
  std::filesystem::create_directories(folder_ / "elsewhere");
  dialog.answer = (folder_ / "elsewhere" / "Take.HDP").string();
  ASSERT_EQ(1, MixdownCommand(movie_, MIXDOWN_REPLACE, true, false));
  UndoProjekt(movie_);
  dialog.answer.clear();
  // A cancelled dialog still logs its proposal, so the next two calls show the proposed name
  // without writing a mix.
  dialog.cancel = true;
  MixdownCommand(movie_, MIXDOWN_REPLACE, true, false);
  // The number is counted in the folder of the last choice, which holds only the Take files, so it
  // starts at 0 again.
  EXPECT_EQ((folder_ / "elsewhere" / "Trip0.HDP").string(), dialog.proposals[3]);
  std::filesystem::remove_all(folder_ / "elsewhere");
  MixdownCommand(movie_, MIXDOWN_REPLACE, true, false);
  // Back beside the movie, Trip0 and Trip1 are taken.
  EXPECT_EQ((folder_ / "Trip2.HDP").string(), dialog.proposals[4]);
}

TEST_F(MixdownCommandTest, AnEmptyRangeIsWidenedTowardsTheObjects) {
  struct Case {
    // Left and right are both set here, which makes the range empty. From 5000, with sound still
    // to come, only the end moves, to 30000. From 31000, behind the last object, the range becomes
    // the whole 0 to 30000.
    int32_t cursor;
    int32_t wantStart, wantEnd;
  } cases[] = {{5000, 5000, 30000}, {31000, 0, 30000}};
  BuildSavedMovie();
  int32_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cursor);
    movie_->pi_RangeInfo.ri_Left = movie_->pi_RangeInfo.ri_Right = c.cursor;
    dialog.answer = (folder_ / ("CURSOR" + std::to_string(n++))).string();  // no extension: it gets one
    ASSERT_EQ(1, MixdownCommand(movie_, MIXDOWN_REPLACE, false, false));
    PlayListEntry* object = MixObject();
    ASSERT_TRUE(object);
    EXPECT_EQ(c.wantStart, object->ple_StartZeit);
    EXPECT_EQ(c.wantEnd, object->ple_EndZeit);
    EXPECT_TRUE(std::filesystem::exists(dialog.answer + ".HDP"));
    // Brings the three objects back, so that the next case again has sound to mix.
    UndoProjekt(movie_);
  }
}

TEST_F(MixdownCommandTest, NothingHappensWithoutObjectsOrWhenTheUserCancels) {
  BuildSavedMovie();
  dialog.cancel = true;
  EXPECT_EQ(0, MixdownCommand(movie_, MIXDOWN_REPLACE, true, false));
  EXPECT_EQ(1u, dialog.titles.size());
  EXPECT_EQ(3, ObjectCount());
  EXPECT_FALSE(MixObject());
  // An empty movie asks nothing.
  for (SampleInfo* t : TracksOf(movie_)) FreeObjectList(&t->si_PlayListEntryList, &t->si_PlayListEntries);
  // With the cancel switched off, the 0 that follows can only come from the empty movie, and the
  // dialog count must stay at the 1 of the first call.
  dialog.cancel = false;
  EXPECT_EQ(0, MixdownCommand(movie_, MIXDOWN_REPLACE, true, false));
  EXPECT_EQ(1u, dialog.titles.size());
}

TEST_F(MixdownCommandTest, MidiObjectsAreAskedAboutFirstAndStay) {
  BuildSavedMovie();
  // A MIDI object on the second track, outside the sound's range.
  SampleInfo* midi = NewSource("song", std::vector<int16_t>(2 * 100, 0), 2);
  ASSERT_TRUE(midi);
  // Only the kind makes the silent source a MIDI one. Its object lies at 40000, past the range
  // that ends at 30000, so the question is asked for the movie and not just for the range.
  midi->si_Kind = SF_MIDI;
  AddObject(1, 40000, 100, midi, 0);
  movie_->pi_RangeInfo.ri_Left = 0;
  movie_->pi_RangeInfo.ri_Right = 30000;
  ScriptedRequesters requesters;
  // Answers are the button's position counted from 1.
  requesters.QueueAnswer(2);  // Cancel
  EXPECT_EQ(0, MixdownCommand(movie_, MIXDOWN_REPLACE, false, false));
  ASSERT_EQ(1u, requesters.Shown().size());
  EXPECT_EQ(
      "There are MIDI objects in the movie!\nOnly wave objects will be mixed to one file. MIDI objects remain "
      "unchanged.",
      requesters.Shown()[0].text);
  EXPECT_EQ((std::vector<std::string>{"Continue", "Cancel"}), requesters.Shown()[0].buttons);
  // The question comes before the file dialog, so after a cancel no name was asked for.
  EXPECT_TRUE(dialog.titles.empty());
  requesters.QueueAnswer(1);  // Continue
  ASSERT_EQ(1, MixdownCommand(movie_, MIXDOWN_REPLACE, false, false));
  int32_t midiObjects = 0;
  // Counts by source sample, so it finds the MIDI object itself and not whatever else lies on the
  // track.
  for (PlayListEntry* o : ObjectsOf(Track(1))) midiObjects += o->ple_SourceSample == midi;
  EXPECT_EQ(1, midiObjects);
}

TEST_F(MixdownCommandTest, TheWaveExportWritesTheMixWithoutTouchingTheMovie) {
  BuildSavedMovie();
  // The last argument selects the wave export, with its own title, filter and .WAV proposal. The
  // render-only type leaves the objects alone.
  ASSERT_EQ(1, MixdownCommand(movie_, MIXDOWN_RENDER_ONLY, true, true));
  ASSERT_EQ(1u, dialog.titles.size());
  EXPECT_EQ("Export movie...", dialog.titles[0]);
  EXPECT_EQ(kWaveFileFilter, dialog.filters[0]);
  EXPECT_EQ((folder_ / "Trip0.WAV").string(), dialog.proposals[0]);
  std::vector<int16_t> want = Reference();
  // The reference runs on past the last object, while the whole-movie range ends at 30000, so it
  // is cut to that length.
  want.resize(2 * 30000);
  ExpectMatches(want, ReadWaveSamples(folder_ / "Trip0.WAV"));
  EXPECT_EQ(3, ObjectCount());
  EXPECT_FALSE(std::filesystem::exists(folder_ / "Trip0.HDP"));
}

// A folder on a CD is refused with its message for every kind of mixdown,
// and nothing is written or changed.
TEST_F(MixdownCommandTest, AFolderOnACdIsRefusedWithItsMessage) {
  BuildSavedMovie();
  const auto cd = folder_ / "cd";
  std::filesystem::create_directories(cd);
  JxSimulatedVolume volume;
  volume.root = cd.string();
  JxAddSimulatedVolume(volume);
  for (int32_t type : {MIXDOWN_REPLACE, MIXDOWN_RENDER_ONLY, MIXDOWN_REPLACE_AUDIO}) {
    SCOPED_TRACE(type);
    // A new one for each type, so that the first message shown belongs to this call.
    ScriptedRequesters requesters;
    const std::string target = (cd / "MIX.HDP").string();
    EXPECT_EQ(0, MixdownToFile(movie_, target.c_str(), type, 0, 30000, -1));
    ASSERT_EQ(1u, requesters.Shown().size());
    EXPECT_EQ("The path\n" + target + "\nrefers to a CD ROM drive and cannot be used for writing! ",
              requesters.Shown()[0].text);
    EXPECT_TRUE(std::filesystem::is_empty(cd));
    EXPECT_EQ(3, ObjectCount());
  }
  JxRemoveSimulatedVolume(cd.string());
}

// The texts of a wave file's LIST "INFO", by chunk id, walked from the
// form's first chunk.
std::map<std::string, std::string> InfoTexts(const std::filesystem::path& file) {
  const std::vector<uint8_t> bytes = jxtest::ReadFileBytes(file);
  // Little-endian. The top byte is made unsigned before the shift, since as an int it could run
  // into the sign bit.
  auto u32 = [&](size_t at) {
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (uint32_t(bytes[at + 3]) << 24);
  };
  auto id = [&](size_t at) { return std::string(reinterpret_cast<const char*>(bytes.data()) + at, 4); };
  std::map<std::string, std::string> texts;
  // The 12 bytes skipped are the RIFF id, the size and the WAVE id. Chunk data is padded to an
  // even length that the size field does not include: a size of 5 advances by 8 + 6 = 14.
  for (size_t at = 12; at + 8 <= bytes.size(); at += 8 + ((u32(at + 4) + 1) & ~1u)) {
    if (id(at) != "LIST" || id(at + 8) != "INFO") continue;
    const size_t end = at + 8 + u32(at + 4);
    // The entries begin after the list's 8-byte header and its 4-byte INFO id. Each text is read
    // up to its terminating zero, so neither that nor the padding is included.
    for (size_t p = at + 12; p + 8 <= end; p += 8 + ((u32(p + 4) + 1) & ~1u))
      texts[id(p)] = std::string(reinterpret_cast<const char*>(bytes.data()) + p + 8);
  }
  return texts;
}

// The export carries the movie's own texts, with the creating software and
// the date added in the file only.
TEST_F(MixdownCommandTest, TheExportCarriesTheMoviesTextsAndTheMovieKeepsItsOwn) {
  BuildMovie();
  // The export's block length comes from the frame rate, and with a rate of 0 nothing is rendered.
  movie_->pi_FrameRate = 25.0;
  SetProjektInfoText(movie_, RIT_NAME, "Holiday");
  const auto target = folder_ / "texts.WAV";
  ASSERT_EQ(1, ExportMovieToWave(movie_, target.c_str(), false, -1, kMovieFrames));
  const auto texts = InfoTexts(target);
  ASSERT_EQ(1u, texts.count("INAM"));
  EXPECT_EQ("Holiday", texts.at("INAM"));
  ASSERT_EQ(1u, texts.count("ISFT"));
  EXPECT_FALSE(texts.at("ISFT").empty());
  EXPECT_EQ(1u, texts.count("ICRD"));
  EXPECT_STREQ("Holiday", GetProjektInfoText(movie_, RIT_NAME));
  // The software text appears in the file as ISFT, yet the movie's own field must still be empty.
  EXPECT_STREQ("", GetProjektInfoText(movie_, RIT_SOFTWARE));
  EXPECT_EQ(2u * kMovieFrames, ReadWaveSamples(target).size());
}

TEST_F(MixdownCommandTest, TheExportRendersVideoFramesOfSoundAndLeavesTheMovieAsItWas) {
  BuildMovie();
  // Range, play switches and block length get recognisable values, because the render must put
  // each of them back, whether it succeeds or returns 0.
  movie_->pi_RangeInfo.ri_Left = 123;
  movie_->pi_RangeInfo.ri_Right = 456;
  const uint32_t switches = movie_->pi_PlaySwitches;
  MixdownBlockLength = 1234;
  struct Case {
    const char* name;
    double frameRate;
    int32_t length, start;
    double stretch;
    // The tempo factor divides the length, and a last partial block counts as one: 20000 / 1.25 =
    // 16000 frames, which at 1920 a block are 8.3 and so 9 blocks. A length past the movie's end
    // is cut to it.
    int32_t wantResult, wantFrames, wantBlocks;
  } cases[] = {
      {"25 frames a second, from 0", 25.0, kMovieFrames, -1, 1.0, 1, kMovieFrames, 17},  // 1920 a block
      {"30 frames a second, a part", 30.0, 8000, 2000, 1.0, 1, 8000, 5},                  // 1600 a block
      {"longer than the movie", 25.0, 99999, -1, 1.0, 1, kMovieFrames, 17},
      {"stretched", 25.0, 20000, 0, 1.25, 1, 16000, 9},
      {"nothing to render", 25.0, 0, -1, 1.0, 0, 0, 0},
      {"no frame rate", 0.0, kMovieFrames, -1, 1.0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto target = folder_ / "export.WAV";
    // Without this the file of the previous case would satisfy or spoil the checks on existence
    // below.
    std::filesystem::remove(target);
    movie_->pi_FrameRate = c.frameRate;
    stretch = c.stretch;
    renderedBlocks = 0;
    // The arguments here are length, mono, start, whereas ExportMovieToWave takes mono, start,
    // length. A start of -1 means the beginning of the movie.
    EXPECT_EQ(c.wantResult, RenderMovieToFile(movie_, target.c_str(), c.length, false, c.start));
    EXPECT_EQ(c.wantBlocks, renderedBlocks);
    EXPECT_EQ(123, movie_->pi_RangeInfo.ri_Left);
    EXPECT_EQ(456, movie_->pi_RangeInfo.ri_Right);
    EXPECT_EQ(switches, movie_->pi_PlaySwitches);
    EXPECT_EQ(1234, MixdownBlockLength);
    if (!c.wantResult) {
      EXPECT_FALSE(std::filesystem::exists(target));
      continue;
    }
    const std::vector<int16_t> got = ReadWaveSamples(target);
    ASSERT_EQ(2u * c.wantFrames, got.size());
    // Reference holds the sound at its normal tempo, so for the stretched case only the length is
    // checked.
    if (c.stretch == 1.0) {
      const int32_t from = c.start < 0 ? 0 : c.start;
      const std::vector<int16_t> reference = Reference();
      ExpectMatches(std::vector<int16_t>(reference.begin() + 2 * from, reference.begin() + 2 * (from + c.wantFrames)),
                    got);
    }
  }
  // Mono keeps the left channel.
  movie_->pi_FrameRate = 25.0;
  stretch = 1.0;
  // The stereo file is written again with the same settings as the mono one, so that the two can
  // be compared sample by sample: mono value i equals stereo value 2 * i.
  ASSERT_EQ(1, ExportMovieToWave(movie_, (folder_ / "export.WAV").c_str(), false, -1, kMovieFrames));
  ASSERT_EQ(1, ExportMovieToWave(movie_, (folder_ / "mono.WAV").c_str(), true, -1, kMovieFrames));
  const std::vector<int16_t> mono = ReadWaveSamples(folder_ / "mono.WAV");
  const std::vector<int16_t> stereo = ReadWaveSamples(folder_ / "export.WAV");
  ASSERT_EQ(stereo.size() / 2, mono.size());
  for (size_t i = 0; i < mono.size(); ++i) ASSERT_EQ(stereo[2 * i], mono[i]) << i;
}

}  // namespace
}  // namespace audiotest
