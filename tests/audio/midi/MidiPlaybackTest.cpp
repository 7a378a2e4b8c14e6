// MIDI objects of a movie played block by block into the MIDI engine's
// recording device on a clock the test steps: every message at its time, a
// start in mid-piece chases programs and controllers first, a stop leaves no
// note sounding, long runs of note-offs go out in batches of at most 1024;
// through FluidSynth the notes sound where the schedule put them, at their
// pitch.
#include "audio/midi/MidiPlayback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "audio/MovieFixture.h"
#include "audio/midi/MidiProjects.h"
#include "audio/midi/SmfBytes.h"
#include "audio/output/AudioServices.h"
#include "audio/output/BlockRenderer.h"
#include "audio/output/PeakMeters.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackPeerServices.h"
#include "core/memory/MinList.h"
#include "core/samples/SamplePages.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "formats/services/FormatServices.h"
#include "model/insert/AddFile.h"
#include "model/insert/FileKinds.h"
#include "model/insert/InsertServices.h"
#include "model/media/ImportFileInfo.h"
#include "model/media/MediaProjekts.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "audio/midi/MidiInstall.h"
#include "model/records/Samples.h"
#include "outside/midiengine/MidiEngine.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace audiotest {
namespace {

using miditest::Bytes;
using miditest::Smf;
using miditest::TrackBytes;
using midiengine::SentMessage;

constexpr int32_t kBlock = 1024;

// Four bars at 120 BPM (division 480, a bar is 2 s) on four tracks, one
// channel each: bank, program, volume, a pan and a pitch bend at the start,
// a second volume in bar 2, and a note on every beat (track 3 on every
// eighth) held for a sixteenth.
Bytes FourBarFile() {
  std::vector<Bytes> tracks = {TrackBytes().Tempo(0, 500000).End()};
  for (uint8_t t = 0; t < 4; ++t) {
    TrackBytes track;
    const uint8_t ch = t;
    track.At(0, {static_cast<uint8_t>(0xB0 | ch), 0, 1});
    track.At(0, {static_cast<uint8_t>(0xB0 | ch), 32, 2});
    track.At(0, {static_cast<uint8_t>(0xC0 | ch), static_cast<uint8_t>(10 + t)});
    track.At(0, {static_cast<uint8_t>(0xB0 | ch), 7, static_cast<uint8_t>(90 + t)});
    track.At(0, {static_cast<uint8_t>(0xB0 | ch), 10, 64});
    track.At(0, {static_cast<uint8_t>(0xE0 | ch), 0x10, 0x44});
    const uint32_t step = t == 3 ? 240 : 480;
    for (uint32_t tick = 0; tick < 4 * 1920; tick += step) {
      if (tick == 1920) track.At(tick, {static_cast<uint8_t>(0xB0 | ch), 7, static_cast<uint8_t>(70 + t)});
      const uint8_t note = static_cast<uint8_t>(48 + 12 * t + (tick / step) % 5);
      track.At(tick, {static_cast<uint8_t>(0x90 | ch), note, 100});
      track.At(tick + 120, {static_cast<uint8_t>(0x80 | ch), note, 0});
    }
    tracks.push_back(track.End());
  }
  return Smf(1, 480, tracks);
}

std::vector<std::string> LeftSounding(const std::vector<SentMessage>& sent);

class MidiPlaybackTest : public MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    savedPeers_ = PlaybackPeerServiceSlot().Get();
    savedInsert_ = GetInsertServices();
    savedDevice_ = ProgramSettings.MidiPlayDevice;
    ProgramSettings.MidiPlayDevice = 0;
    midiengine::UseRecordingDevices(1);
    Midi() = MidiGlobals{};
    ASSERT_EQ(InitMidi(), 1);
    ASSERT_EQ(Midi().deviceCount, 1);
    savedWait_ = SetMidiStopWait([this](int32_t ms) {
      waited_ += ms;
      midiengine::StepMidiClock(ms);
    });
  }
  void TearDown() override {
    if (Midi().playing) StopMidiPlayback(movie_);
    SetMidiStopWait(savedWait_);
    midiengine::UseRecordingDevices(0);
    Midi() = MidiGlobals{};
    ProgramSettings.MidiPlayDevice = savedDevice_;
    PlaybackPeerServiceSlot().Exchange(savedPeers_);
    SetInsertServices(savedInsert_);
    FreeMidiFilePreview();
    MovieTest::TearDown();
  }

  // A movie with the file as one MIDI object from 0 on its first track.
  PlayListEntry* MovieWithFile(const Bytes& file, int32_t seconds) {
    if (!NewMovie(1, seconds * kRate)) return nullptr;
    Track(0)->si_Volume = 32767;
    const std::filesystem::path path = folder_ / "piece.mid";
    miditest::WriteBytes(path, file);
    ProjektInfo* created = nullptr;
    int32_t options = 1;
    ProjektInfo* midi = ImportMidiFile(path.string().c_str(), movie_, nullptr, &created, &options);
    if (!midi) return nullptr;
    PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
    SetObjectMidiSource(object, midi);
    object->ple_BPM = 120;
    object->ple_Volume = 65535;
    object->ple_StartZeit = 0;
    object->ple_EndZeit = object->ple_TempEndZeit = seconds * kRate;
    object->ple_EndSample = seconds * kRate;
    AddTail(&Track(0)->si_PlayListEntryList, &object->ple_MinNode, &Track(0)->si_PlayListEntries);
    return object;
  }

  // Prepares and starts playback at `from` (samples).
  void Start(int32_t from) {
    movie_->pi_RangeInfo.ri_Left = from;
    ASSERT_EQ(PrepareMidiPlayback(movie_, false), 1);
    ASSERT_TRUE(Midi().playing);
    StartMidiPlayback();
  }

  // Renders `blocks` blocks, the engine's clock following the MIDI clock a
  // millisecond at a time.
  void Play(int blocks) {
    for (int i = 0; i < blocks; ++i) {
      PlayMovieMidiBlock(movie_, nullptr, kBlock);
      const int64_t target = static_cast<int64_t>(Midi().clockMs);
      for (; engineMs_ < target; ++engineMs_) midiengine::StepMidiClock(1);
    }
  }

  // The file's events as messages at their times (ms), in time order.
  std::vector<std::pair<int64_t, std::string>> FileMessages(int64_t fromMs) {
    std::vector<std::pair<int64_t, std::string>> out;
    ProjektInfo* midi = reinterpret_cast<ProjektInfo*>(GetHead(&movie_->pi_MidiProjectList));
    const MidiEvent* events = MidiEventsOf(midi);
    for (int32_t i = 0; i < MidiEventCount(midi); ++i) {
      const int64_t ms = events[i].me_Seconds * 1000 + events[i].me_Milliseconds;
      if (ms >= fromMs) out.push_back({ms - fromMs, Text(events[i].me_Message)});
    }
    return out;
  }

  static std::string Text(const uint8_t* m) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X %02X %02X", m[0], m[1], (m[0] & 0xF0) == 0xC0 ? 0 : m[2]);
    return text;
  }

  PlaybackPeerServices savedPeers_;
  InsertServices savedInsert_;
  std::function<void(int32_t)> savedWait_;
  int32_t savedDevice_ = 0;
  int32_t waited_ = 0;
  int64_t engineMs_ = 0;
};

TEST_F(MidiPlaybackTest, AFourBarFourTrackPieceArrivesMessageByMessageAtItsTimes) {
  ASSERT_TRUE(MovieWithFile(FourBarFile(), 9));
  Start(0);
  Play(9 * kRate / kBlock + 1);
  const std::vector<SentMessage> sent = midiengine::TakeSentMessages();
  const auto expected = FileMessages(0);
  ASSERT_EQ(sent.size(), expected.size());
  // In time order on the device; each at its time within a millisecond.
  std::multimap<int64_t, std::string> want(expected.begin(), expected.end());
  int64_t last = 0;
  size_t late = 0;
  for (size_t i = 0; i < sent.size(); ++i) {
    const SentMessage& m = sent[i];
    EXPECT_GE(m.sentMs, last) << i;
    last = m.sentMs;
    if (m.sentMs != m.stampMs) ++late;
    bool found = false;
    for (int64_t at = m.stampMs - 1; at <= m.stampMs + 1 && !found; ++at) {
      auto range = want.equal_range(at);
      for (auto it = range.first; it != range.second; ++it) {
        if (it->second == Text(m.message)) {
          want.erase(it);
          found = true;
          break;
        }
      }
    }
    EXPECT_TRUE(found) << i << ": " << Text(m.message) << " at " << m.stampMs;
  }
  EXPECT_TRUE(want.empty());
  EXPECT_EQ(late, 0u);
  // The first note of each track comes after its start state.
  EXPECT_EQ(Text(sent[0].message), "B0 00 01");
}

TEST_F(MidiPlaybackTest, AStartInMidPieceChasesTheStateBeforeTheNotes) {
  ASSERT_TRUE(MovieWithFile(FourBarFile(), 9));
  const int32_t from = 3 * kRate + 3 * kRate / 20;  // 3.15 s: inside bar 2, between notes
  Start(from);
  Play(20);
  const std::vector<SentMessage> sent = midiengine::TakeSentMessages();
  ASSERT_FALSE(sent.empty());
  // Per channel: bank high, bank low, program, then pitch bend and the
  // controllers, all at time 0, before any note.
  std::vector<std::string> state;
  size_t i = 0;
  for (; i < sent.size() && (sent[i].message[0] & 0xF0) != 0x90 && (sent[i].message[0] & 0xF0) != 0x80; ++i) {
    EXPECT_EQ(sent[i].stampMs, 0) << i;
    state.push_back(Text(sent[i].message));
  }
  const std::vector<std::string> channel0 = {"B0 00 01", "B0 20 02", "C0 0A 00", "E0 10 44", "B0 07 46", "B0 0A 40"};
  ASSERT_GE(state.size(), 24u);
  EXPECT_EQ(std::vector<std::string>(state.begin(), state.begin() + 6), channel0);
  EXPECT_EQ(std::count(state.begin(), state.end(), "C3 0D 00"), 1);
  EXPECT_EQ(std::count(state.begin(), state.end(), "B3 07 49"), 1);  // the later volume of bar 2
  EXPECT_EQ(std::count(state.begin(), state.end(), "B3 07 5D"), 0);
  // Then the notes from 3.15 s on, none from before: the first note is
  // that of 3.25 s (track 3's eighths), 100 ms after the start.
  ASSERT_LT(i, sent.size());
  EXPECT_EQ(sent[i].stampMs, 100);
  EXPECT_EQ(sent[i].message[0], 0x93);
  for (; i < sent.size(); ++i) EXPECT_NE(sent[i].message[0] & 0xF0, 0xB0) << "no controller after the state";
}

TEST_F(MidiPlaybackTest, AStopSilencesEverySoundingNoteAndWaitsForTheNoteOffs) {
  // Notes that are held: a chord of four on each of three channels and the
  // sustain pedal down, stopped before the note-offs come.
  TrackBytes track;
  for (uint8_t ch = 0; ch < 3; ++ch) {
    track.At(0, {static_cast<uint8_t>(0xB0 | ch), 64, 127});
    for (uint8_t n = 0; n < 4; ++n) track.At(0, {static_cast<uint8_t>(0x90 | ch), static_cast<uint8_t>(60 + n), 90});
  }
  track.At(0, {0x90, 60, 90});  // the same note struck twice
  track.At(4800, {0x80, 60, 0});
  ASSERT_TRUE(MovieWithFile(Smf(0, 480, {track.End()}), 10));
  Start(0);
  Play(10);
  ASSERT_TRUE(Midi().playing);
  EXPECT_EQ(StopMidiPlayback(movie_), 1);
  EXPECT_FALSE(Midi().playing);
  std::map<std::pair<int, int>, int> sounding;
  std::map<int, bool> pedal;
  for (const SentMessage& m : midiengine::TakeSentMessages()) {
    const int kind = m.message[0] & 0xF0, ch = m.message[0] & 0x0F;
    if (kind == 0x90 && m.message[2]) ++sounding[{ch, m.message[1]}];
    if (kind == 0x80 || (kind == 0x90 && !m.message[2])) --sounding[{ch, m.message[1]}];
    if (kind == 0xB0 && m.message[1] == 64) pedal[ch] = m.message[2] >= 64;
  }
  for (const auto& [note, count] : sounding) EXPECT_EQ(count, 0) << note.first << "/" << note.second;
  for (const auto& [ch, down] : pedal) EXPECT_FALSE(down) << ch;
  // 100 ms, and 2 ms for each of the 13 note-offs and 3 pedal releases
  // only when there are more than 20.
  EXPECT_EQ(waited_, 100);
}

// The block renderer schedules ahead of the engine's clock: a stop right
// after a block whose notes start a few milliseconds ahead of the clock, still
// going out, ends them after they start, wherever they lie.
TEST_F(MidiPlaybackTest, AStopJustAfterABlockEndsTheNotesThatStillGoOut) {
  for (uint32_t ahead : {0u, 5u, 8u, 9u, 10u, 11u, 15u}) {
    SCOPED_TRACE(ahead);
    TrackBytes track;  // 120 BPM, 480 a quarter: 1 ms is 0.96 ticks
    const uint32_t tick = (ahead * 96 + 99) / 100;
    track.At(tick, {0x90, 64, 100}).At(tick + 2000, {0x80, 64, 0});
    ASSERT_TRUE(MovieWithFile(Smf(0, 480, {track.End()}), 3));
    Start(0);
    PlayMovieMidiBlock(movie_, nullptr, kBlock);  // scheduled, the engine still at 0
    StopMidiPlayback(movie_);
    const std::vector<SentMessage> sent = midiengine::TakeSentMessages();
    EXPECT_EQ(LeftSounding(sent), std::vector<std::string>{});
    FreeProjectMixer(movie_);
    DeleteProjektAndTexts(movie_);
    movie_ = nullptr;
  }
}

TEST_F(MidiPlaybackTest, LongRunsOfNoteOffsGoOutInBatchesOfAtMost1024) {
  // 1030 different notes struck and held (16 channels x 128 notes).
  TrackBytes track;
  for (int i = 0; i < 1030; ++i)
    track.At(0, {static_cast<uint8_t>(0x90 | (i / 128)), static_cast<uint8_t>(i % 128), 64});
  ASSERT_TRUE(MovieWithFile(Smf(0, 480, {track.End()}), 4));
  Start(0);
  Play(1);
  EXPECT_EQ(midiengine::TakeJobSizes(), (std::vector<int>{1024, 6}));
  ASSERT_EQ(midiengine::TakeSentMessages().size(), 1030u);
  StopMidiPlayback(movie_);
  EXPECT_EQ(midiengine::TakeJobSizes(), (std::vector<int>{1024, 6}));
  const std::vector<SentMessage> offs = midiengine::TakeSentMessages();
  EXPECT_EQ(offs.size(), 1030u);
  for (const SentMessage& m : offs) EXPECT_EQ(m.message[0] & 0xF0, 0x80);
  // The scheduler's last run had 1030 messages, the stop 1030 note-offs.
  EXPECT_EQ(waited_, 100 + 2 * 1030 + 2 * 1030);
}

TEST_F(MidiPlaybackTest, ALoopedObjectWrapsInsideABlockAndEndsItsNotesAtTheLoopEnd) {
  // A note held over the loop end (0.4 s to 0.8 s) in a loop of 0.5 s.
  PlayListEntry* object = MovieWithFile(Smf(0, 480, {TrackBytes().At(384, {0x90, 60, 100}).At(768, {0x80, 60, 0}).End()}), 2);
  ASSERT_TRUE(object);
  object->ple_Flags |= PLE_LOOPED;
  object->ple_LoopStart = 0;
  object->ple_LoopEnd = kRate / 2;
  Start(0);
  Play(2 * kRate / kBlock);
  std::vector<std::string> got;
  for (const SentMessage& m : midiengine::TakeSentMessages())
    got.push_back(std::to_string(m.stampMs) + " " + Text(m.message));
  const std::vector<std::string> want = {"400 90 3C 64", "501 80 3C 00", "900 90 3C 64", "1001 80 3C 00",
                                         "1400 90 3C 64", "1501 80 3C 00", "1900 90 3C 64"};
  EXPECT_EQ(got, want);
}

TEST_F(MidiPlaybackTest, QuantisedNoteOffsMoveWithTheirNoteOns) {
  // 16 steps a bar of four beats at 120 BPM: a step is 125 ms.
  PlayListEntry* object = MovieWithFile(
      Smf(0, 480, {TrackBytes().At(125, {0x90, 60, 100}).At(250, {0x80, 60, 0}).At(350, {0x90, 62, 100}).At(500, {0x80, 62, 0}).End()}),
      2);
  ASSERT_TRUE(object);
  movie_->pi_BPM = 120;
  GetObjectChannelMap(object, true)->cm_Reserved = 16;
  Start(0);
  Play(40);
  std::vector<std::string> got;
  for (const SentMessage& m : midiengine::TakeSentMessages())
    got.push_back(std::to_string(m.stampMs) + " " + Text(m.message));
  // 130 ms moves to 125 (by -5), its note-off from 260 to 255; 364 to 375
  // (by +11), its note-off from 520 to 531.
  const std::vector<std::string> want = {"125 90 3C 64", "255 80 3C 00", "375 90 3E 64", "531 80 3E 00"};
  EXPECT_EQ(got, want);
}

TEST_F(MidiPlaybackTest, VelocitiesFollowTheObjectAndTrackVolumesWithinOneTo127) {
  struct Case {
    uint8_t velocity;
    int32_t objectVolume, trackVolume;
    int expected;
  };
  const Case cases[] = {
      {100, 65535, 32767, 100}, {100, 32768, 32767, 50}, {1, 100, 32767, 1},
      {80, 65535, 65535, 120}, {100, 65535, 65535, 127}, {100, 65535, 0, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.velocity) + " " + std::to_string(c.objectVolume) + " " + std::to_string(c.trackVolume));
    PlayListEntry* object = MovieWithFile(Smf(0, 480, {TrackBytes().At(48, {0x90, 60, c.velocity}).End()}), 1);
    ASSERT_TRUE(object);
    object->ple_Volume = c.objectVolume;
    Track(0)->si_Volume = c.trackVolume;
    Start(0);
    Play(6);
    const std::vector<SentMessage> sent = midiengine::TakeSentMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].message[2], c.expected);
    StopMidiPlayback(movie_);
    midiengine::TakeSentMessages();
    FreeProjectMixer(movie_);
    DeleteProjektAndTexts(movie_);
    movie_ = nullptr;
    engineMs_ = 0;
  }
}

TEST_F(MidiPlaybackTest, AJumpBackRechasesAndTheLastMillisecondIsNotPlayed) {
  // The object ends at 1 s: the note-on at 999 ms lies at its end.
  TrackBytes track;
  track.At(0, {0xC0, 7});
  track.At(500, {0x90, 60, 100});
  track.At(1000, {0x80, 60, 0});
  track.At(1998, {0x90, 61, 100});  // 999 ms at 1000 ticks a half second
  PlayListEntry* object = MovieWithFile(Smf(0, 1000, {track.End()}), 2);
  ASSERT_TRUE(object);
  object->ple_EndZeit = object->ple_TempEndZeit = kRate;
  Start(0);
  Play(2 * kRate / kBlock);
  std::vector<SentMessage> sent = midiengine::TakeSentMessages();
  int programs = 0;
  for (const SentMessage& m : sent) {
    EXPECT_NE(m.message[1], 61) << "the note in the object's last millisecond";
    programs += m.message[0] == 0xC0;
  }
  EXPECT_EQ(programs, 1);
  // Back to 0.5 s: the program is chased and sent again before the notes.
  Midi().playPosition = kRate / 2;
  Play(3);
  sent = midiengine::TakeSentMessages();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(Text(sent[0].message), "C0 07 00");
}

TEST_F(MidiPlaybackTest, TransposingWhilePlayingEndsTheSoundingNotesAndMovesTheNext) {
  PlayListEntry* object =
      MovieWithFile(Smf(0, 480, {TrackBytes().At(0, {0x90, 60, 90}).At(960, {0x80, 60, 0}).At(960, {0x90, 62, 90}).End()}), 2);
  ASSERT_TRUE(object);
  Start(0);
  Play(5);
  midiengine::TakeSentMessages();
  HandleMidiObjectCommand(movie_, object, MidiObjectCommand{kMidiCommandTranspose, movie_, 5.7});
  Play(2);
  std::vector<std::string> got;
  for (const SentMessage& m : midiengine::TakeSentMessages()) got.push_back(Text(m.message));
  EXPECT_EQ(got, (std::vector<std::string>{"80 3C 00"}));
  EXPECT_EQ(object->ple_Transpose, 5);
  EXPECT_EQ(object->ple_ChannelMap->cm_Transpose[3], 5);
  Play(2 * kRate / kBlock);
  got.clear();
  for (const SentMessage& m : midiengine::TakeSentMessages()) got.push_back(Text(m.message));
  // The note-off of 60 goes out transposed as well; 62 plays as 67 and ends
  // with the object.
  EXPECT_EQ(got, (std::vector<std::string>{"80 41 00", "90 43 5A", "80 43 00"}));
}

TEST_F(MidiPlaybackTest, TheLoudestVelocityShowsOnTheTracksMeterAtMostEvery100Ms) {
  ASSERT_TRUE(MovieWithFile(FourBarFile(), 9));
  PlayUnit unit;
  unit.pu_Project = movie_;
  ResetPlaybackEvents();
  Start(0);
  for (int i = 0; i < 2 * kRate / kBlock; ++i) PlayMovieMidiBlock(movie_, &unit, kBlock);
  std::vector<MeterEvent> meters(PlaybackEvents().meters.begin(), PlaybackEvents().meters.end());
  ResetPlaybackEvents();
  ASSERT_GE(meters.size(), 8u);
  for (size_t i = 0; i < meters.size(); ++i) {
    EXPECT_EQ(meters[i].me_Left, 100 * 256) << i;
    EXPECT_EQ(meters[i].me_Right, 100 * 256) << i;
    EXPECT_EQ(meters[i].me_TrackIndex, 0) << i;
    if (i) EXPECT_GE(meters[i].me_Time - meters[i - 1].me_Time, kRate / 10) << i;
  }
}

TEST_F(MidiPlaybackTest, TheBlockRendererAndThePlayUnitsReachMidiThroughTheirServices) {
  ASSERT_TRUE(MovieWithFile(FourBarFile(), 9));
  InstallMidiPlaybackServices();
  peers::PrepareMidiTracks(movie_, true);
  EXPECT_TRUE(peers::IsMidiPlaying());
  peers::StartMidiClock();
  Play(3);
  EXPECT_FALSE(midiengine::TakeSentMessages().empty());
  // A loop wrap: note-offs at the wrap, then the play position at the loop start.
  AudioRelocateMidiOutput(movie_, 2 * kBlock, 100);
  EXPECT_EQ(Midi().playPosition, 100);
  peers::StopMidiPlayback();
  EXPECT_FALSE(peers::IsMidiPlaying());
}

// A movie of MIDI objects alone whose device does not open refuses the
// playback; with its device it plays.
TEST_F(MidiPlaybackTest, APieceOfMidiObjectsAloneIsRefusedWhenItsDeviceDoesNotOpen) {
  ASSERT_TRUE(MovieWithFile(FourBarFile(), 9));
  InstallMidiPlaybackServices();
  ProgramSettings.MidiPlayDevice = 7;
  EXPECT_FALSE(peers::PrepareMidiTracks(movie_, true));
  EXPECT_FALSE(peers::IsMidiPlaying());
  ProgramSettings.MidiPlayDevice = 0;
  EXPECT_TRUE(peers::PrepareMidiTracks(movie_, true));
  EXPECT_TRUE(peers::IsMidiPlaying());
  peers::StopMidiPlayback();
}

// A machine that had no MIDI device at start-up: a movie of MIDI objects
// alone is refused with message 3999; beside a sound the sound plays and
// MIDI stays silent without a word.
TEST_F(MidiPlaybackTest, WithoutMidiHardwareAPieceOfMidiAloneIsRefusedAndTheUserTold) {
  ASSERT_TRUE(MovieWithFile(FourBarFile(), 9));
  Midi().noHardware = true;
  {
    ScriptedRequesters requesters;
    EXPECT_EQ(PrepareMidiPlayback(movie_, false), 0);
    EXPECT_FALSE(Midi().playing);
    ASSERT_EQ(requesters.Shown().size(), 1u);
    EXPECT_EQ(requesters.Shown()[0].text, "No MIDI device is available: the MIDI objects of the movie cannot be played.");
  }
  std::vector<int16_t> tone(static_cast<size_t>(kRate) * 2, 1000);
  SampleInfo* sound = NewSource("tone", tone, 2);
  ASSERT_NE(sound, nullptr);
  AddObject(0, 9 * kRate, kRate, sound, 0);
  ScriptedRequesters requesters;
  EXPECT_EQ(PrepareMidiPlayback(movie_, false), 1);
  EXPECT_FALSE(Midi().playing);
  EXPECT_TRUE(requesters.Shown().empty());
  Midi().noHardware = false;
}

// Other instances are counted among the top-level windows by the start of
// their titles, without regard to case; child windows do not count.
TEST_F(MidiPlaybackTest, InstancesAreCountedByTheirWindowTitles) {
  JxSetScreens({RECT{0, 0, 1280, 1024}});
  std::vector<HWND> windows;
  for (const char* title : {"Brevalon - holiday.vip", "BREVALON AUDIO - take.wav", "brevalon", "My Brevalon",
                            "Breva", ""}) {
    windows.push_back(CreateWindowEx(0, AfxRegisterWndClass(0), title, WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                     nullptr, nullptr, nullptr));
    ASSERT_NE(windows.back(), nullptr);
  }
  HWND child = CreateWindowEx(0, AfxRegisterWndClass(0), "Brevalon child", WS_CHILD, 0, 0, 50, 50, windows[0],
                              nullptr, nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(CountWindowsWithTitlePrefix("Brevalon"), 3);
  EXPECT_EQ(CountWindowsWithTitlePrefix("brevalon audio"), 1);
  EXPECT_EQ(CountWindowsWithTitlePrefix("Nothing"), 0);
  for (HWND window : windows) DestroyWindow(window);
  EXPECT_EQ(CountWindowsWithTitlePrefix("Brevalon"), 0);
}

// A device that does not open is named in the message; an index no device
// has shows nothing.
TEST_F(MidiPlaybackTest, ADeviceThatDoesNotOpenIsNamedToTheUser) {
  ScriptedRequesters requesters;
  ReportMidiDeviceError(0);
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_NE(requesters.Shown()[0].text.find("'Recording device 1'"), std::string::npos) << requesters.Shown()[0].text;
  requesters.Clear();
  ReportMidiDeviceError(1);
  ReportMidiDeviceError(-1);  // an input device: none is counted
  EXPECT_TRUE(requesters.Shown().empty());
}

TEST_F(MidiPlaybackTest, AFilePreviewChasesTheStateOnlyWhenItStartsLater) {
  ASSERT_TRUE(MovieWithFile(FourBarFile(), 9));
  ProjektInfo* midi = reinterpret_cast<ProjektInfo*>(GetHead(&movie_->pi_MidiProjectList));
  const size_t events = static_cast<size_t>(MidiEventCount(midi));
  // From the start: the piece as it is, nothing chased.
  PlayMidiProjectPreview(midi, 0, -1);
  EXPECT_TRUE(Midi().playing);
  midiengine::StepMidiClock(9000);
  std::vector<SentMessage> sent = midiengine::TakeSentMessages();
  EXPECT_EQ(sent.size(), events);
  StopMidiPlayback(nullptr);
  midiengine::TakeSentMessages();
  // From 3.15 s: each channel's controllers in order, then its program, at
  // time 0; then the piece from there.
  PlayMidiProjectPreview(midi, 3 * kRate + 3 * kRate / 20, -1);
  midiengine::StepMidiClock(1);
  sent = midiengine::TakeSentMessages();
  ASSERT_GE(sent.size(), 20u);
  std::vector<std::string> first;
  for (size_t i = 0; i < 5; ++i) {
    first.push_back(Text(sent[i].message));
    EXPECT_EQ(sent[i].stampMs, 0);
  }
  EXPECT_EQ(first, (std::vector<std::string>{"B0 00 01", "B0 07 46", "B0 0A 40", "B0 20 02", "C0 0A 00"}));
  midiengine::StepMidiClock(200);
  sent = midiengine::TakeSentMessages();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(Text(sent[0].message).substr(0, 2), "93");
  EXPECT_EQ(sent[0].stampMs, 100);
}

// Whatever a device has been sent has its note-off and its sustain release
// by the end: the channel/note pairs still sounding, and the channels whose
// pedal is still down.
std::vector<std::string> LeftSounding(const std::vector<SentMessage>& sent) {
  std::map<std::pair<int, int>, int> notes;
  std::map<int, bool> pedal;
  for (const SentMessage& m : sent) {
    const int kind = m.message[0] & 0xF0, channel = m.message[0] & 0x0F;
    if (kind == 0x90 && m.message[2] > 0) ++notes[{channel, m.message[1]}];
    if (kind == 0x80 || (kind == 0x90 && m.message[2] == 0)) notes[{channel, m.message[1]}] = 0;
    if (kind == 0xB0 && m.message[1] == 64) pedal[channel] = m.message[2] >= 64;
  }
  std::vector<std::string> left;
  for (const auto& [key, count] : notes)
    if (count > 0) left.push_back("note " + std::to_string(key.first) + "/" + std::to_string(key.second));
  for (const auto& [channel, down] : pedal)
    if (down) left.push_back("pedal " + std::to_string(channel));
  return left;
}

// A file preview stopped while its notes sound (or a new preview started
// over it) leaves none of them sounding, wherever it stops; its notes due
// at the stop still go out, none after their note-off.
TEST_F(MidiPlaybackTest, AFilePreviewStoppedWhileNotesSoundLeavesNoneSounding) {
  TrackBytes track;
  track.At(0, {0xB0, 64, 127});  // the pedal down from the start
  for (uint32_t beat = 0; beat < 8; ++beat) {
    track.At(beat * 480, {0x90, static_cast<uint8_t>(60 + beat), 100});
    track.At(beat * 480 + 1, {0x91, static_cast<uint8_t>(40 + beat), 90});
    track.At(beat * 480 + 470, {0x80, static_cast<uint8_t>(60 + beat), 0});
    track.At(beat * 480 + 479, {0x81, static_cast<uint8_t>(40 + beat), 0});
  }
  ASSERT_TRUE(MovieWithFile(Smf(0, 480, {track.End()}), 5));
  ProjektInfo* midi = reinterpret_cast<ProjektInfo*>(GetHead(&movie_->pi_MidiProjectList));
  struct Case {
    const char* what;
    int32_t stepMs;
  };
  const Case cases[] = {
      {"at the start, nothing sent yet", 0},
      {"inside the first notes", 120},
      {"a millisecond before the next beat", 499},
      {"on the next beat", 500},
      {"two milliseconds after it", 502},
      {"within the last notes", 3700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayMidiProjectPreview(midi, 0, -1);
    midiengine::StepMidiClock(c.stepMs);
    StopMidiPlayback(nullptr);
    const std::vector<SentMessage> sent = midiengine::TakeSentMessages();
    EXPECT_EQ(LeftSounding(sent), std::vector<std::string>{});
    for (const SentMessage& m : sent) EXPECT_LE(m.stampMs, c.stepMs + 20) << Text(m.message);
  }
  // A preview started over a running one ends the first one's notes first.
  PlayMidiProjectPreview(midi, 0, -1);
  midiengine::StepMidiClock(120);
  PlayMidiProjectPreview(midi, 0, -1);
  std::vector<SentMessage> sent = midiengine::TakeSentMessages();
  EXPECT_EQ(LeftSounding(sent), std::vector<std::string>{});
  StopMidiPlayback(nullptr);
  midiengine::TakeSentMessages();
}

TEST_F(MidiPlaybackTest, AMidiFileOpenedForAMovieHoldsItsEventsAndPlays) {
  ASSERT_TRUE(NewMovie(1, 10 * kRate));
  InstallMidiServices();
  const std::filesystem::path path = folder_ / "dropped.mid";
  miditest::WriteBytes(path, FourBarFile());
  ProjektInfo* media = OpenStreamMediaProjekt(path.string().c_str(), 48, movie_);
  ASSERT_NE(media, nullptr);
  EXPECT_TRUE(IsMidiProject(media));
  EXPECT_GT(MidiEventCount(media), 100);
  EXPECT_EQ(media->pi_Size, 8 * kRate);  // four bars of 2 s
  // The file preview of the mixer area plays a MIDI file as well.
  EXPECT_TRUE(PlayMidiFilePreview(path.string().c_str()));
  EXPECT_TRUE(IsMidiPreviewRunning(path.string().c_str()));
  EXPECT_FALSE(IsMidiPreviewRunning("other.mid"));
  midiengine::StepMidiClock(100);
  EXPECT_FALSE(midiengine::TakeSentMessages().empty());
  StopMidiPlayback(nullptr);
  EXPECT_FALSE(IsMidiPreviewRunning(path.string().c_str()));
  EXPECT_FALSE(PlayMidiFilePreview((folder_ / "none.mid").string().c_str()));
  DeleteProjekt(media);
}

// A MIDI file added to a movie beside a sound takes its place on its track
// for the length of the piece, and the block renderer of the play unit plays
// its notes in step with the sound: each message at the movie time of its
// event.
TEST_F(MidiPlaybackTest, AMidiFileAddedToAMovieBesideASoundPlaysInStepWithTheBlocks) {
  ASSERT_TRUE(NewMovie(2, 10 * kRate));
  // The file road as the program has it: the media formats recognise the
  // file, MIDI reads its events.
  struct Restore {
    ImportControllerServices import = SetImportControllerServices({});
    SampleDecoderServices decoder = SetSampleDecoderServices({});
    ~Restore() {
      SetImportControllerServices(import);
      SetSampleDecoderServices(decoder);
      ForgetFileTypeCache();
    }
  } restore;
  SetImportControllerServices(restore.import);
  SetSampleDecoderServices(restore.decoder);
  InstallFormatServices();
  ForgetFileTypeCache();
  InstallMidiServices();
  Track(0)->si_Volume = Track(1)->si_Volume = 32767;
  std::vector<int16_t> tone(static_cast<size_t>(10 * kRate) * 2);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>(8000 * std::sin(static_cast<double>(i / 2) * 0.06));
  SampleInfo* sound = NewSource("tone", tone, 2);
  ASSERT_NE(sound, nullptr);
  AddObject(0, 0, 10 * kRate, sound, 0);
  const std::filesystem::path path = folder_ / "dropped.mid";
  miditest::WriteBytes(path, FourBarFile());
  PlayListEntry* object = AddFileToArrangement(path.string().c_str(), path.string().c_str(), 1, 0, movie_, 2,
                                               IsInsertableFileType(GetInsertFileType(path.string().c_str())), 0,
                                               0, -1);
  ASSERT_NE(object, nullptr);
  ProjektInfo* midi = object->ple_SourceProjekt;
  ASSERT_TRUE(IsMidiProject(midi));
  EXPECT_GT(MidiEventCount(midi), 100);
  EXPECT_EQ(object->ple_StartZeit, 0);
  EXPECT_EQ(object->ple_EndZeit, 8 * kRate);  // four bars of 2 s
  EXPECT_TRUE(ProjectHasMidiObjects(movie_, false));

  peers::PrepareMidiTracks(movie_, true);
  ASSERT_TRUE(peers::IsMidiPlaying());
  peers::StartMidiClock();
  PlayUnit unit;
  ASSERT_TRUE(PrepareUnitWithoutDevice(&unit, movie_, 0, 9 * kRate, kBlock, 0));
  int64_t engine = 0;
  int loud = 0;
  for (int b = 0; b < 9 * kRate / kBlock; ++b) {
    ASSERT_EQ(RenderArrangementBlock(&unit, true, -1), 1);
    const auto* out = reinterpret_cast<const int16_t*>(unit.pu_Buffer);
    for (int32_t i = 0; i < kBlock; ++i) loud += std::abs(out[2 * i]) > 1000 ? 1 : 0;
    const int64_t target = static_cast<int64_t>(Midi().clockMs);
    midiengine::StepMidiClock(target - engine);
    engine = target;
  }
  EXPECT_GT(loud, 9 * kRate / 4);  // the sound plays along
  peers::StopMidiPlayback();
  const std::vector<SentMessage> sent = midiengine::TakeSentMessages();
  std::vector<std::pair<int64_t, std::string>> notes, expected;
  for (const SentMessage& m : sent)
    if ((m.message[0] & 0xF0) == 0x90) notes.push_back({m.stampMs, Text(m.message)});
  const MidiEvent* events = MidiEventsOf(midi);
  for (int32_t i = 0; i < MidiEventCount(midi); ++i)
    if ((events[i].me_Message[0] & 0xF0) == 0x90)
      expected.push_back({events[i].me_Seconds * 1000 + events[i].me_Milliseconds, Text(events[i].me_Message)});
  ASSERT_EQ(notes.size(), expected.size());
  for (size_t i = 0; i < notes.size(); ++i) {
    EXPECT_NEAR(static_cast<double>(notes[i].first), static_cast<double>(expected[i].first), 1.0) << i;
    EXPECT_EQ(notes[i].second, expected[i].second) << i;
  }
  // Nothing sounds after the stop: every note-on has its note-off.
  std::map<std::pair<int, int>, int> sounding;
  for (const SentMessage& m : sent) {
    const int kind = m.message[0] & 0xF0;
    const auto key = std::make_pair(m.message[0] & 0x0F, static_cast<int>(m.message[1]));
    if (kind == 0x90 && m.message[2] > 0) ++sounding[key];
    if (kind == 0x80 || (kind == 0x90 && m.message[2] == 0)) --sounding[key];
  }
  for (const auto& [key, count] : sounding) EXPECT_LE(count, 0) << key.first << "/" << key.second;
  // The movie first, whose object holds the MIDI file's project.
  FreeProjectMixer(movie_);
  DeleteProjektAndTexts(movie_);
  movie_ = nullptr;
  DeleteProjekt(midi);
}

// The onsets of a rendered wave file (ms): after at least 80 ms below a
// fortieth of the peak, the first sample above it, when a quarter of the
// peak follows within 20 ms.
std::vector<double> Onsets(const std::vector<int16_t>& stereo, int rate) {
  int peak = 1;
  for (int16_t v : stereo) peak = std::max(peak, std::abs(static_cast<int>(v)));
  std::vector<double> onsets;
  int quietRun = rate;
  int64_t candidate = -1;
  for (size_t i = 0; i + 1 < stereo.size(); i += 2) {
    const int64_t frame = static_cast<int64_t>(i / 2);
    const int level = std::max(std::abs(static_cast<int>(stereo[i])), std::abs(static_cast<int>(stereo[i + 1])));
    if (candidate < 0 && quietRun >= rate * 80 / 1000 && level >= peak / 40) candidate = frame;
    if (candidate >= 0) {
      if (level > peak / 4) {
        onsets.push_back(static_cast<double>(candidate) * 1000.0 / rate);
        candidate = -1;
      } else if (frame - candidate > rate / 50) {
        candidate = -1;
      }
    }
    quietRun = level < peak / 40 ? quietRun + 1 : 0;
  }
  return onsets;
}

// The left channel's energy at `hz` over [fromMs, toMs) (Goertzel).
double EnergyAt(const std::vector<int16_t>& stereo, int rate, double hz, int fromMs, int toMs) {
  const size_t from = static_cast<size_t>(fromMs) * static_cast<size_t>(rate) / 1000;
  const size_t to = std::min(stereo.size() / 2, static_cast<size_t>(toMs) * static_cast<size_t>(rate) / 1000);
  const double k = 2.0 * std::cos(2.0 * M_PI * hz / rate);
  double s1 = 0, s2 = 0;
  for (size_t i = from; i < to; ++i) {
    const double s0 = stereo[2 * i] / 32768.0 + k * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return (s1 * s1 + s2 * s2 - k * s1 * s2) / static_cast<double>(std::max<size_t>(1, to - from));
}

// The pitch (MIDI note) of the strongest semitone between notes 36 and 96.
int StrongestNote(const std::vector<int16_t>& stereo, int rate, int fromMs, int toMs) {
  int best = -1;
  double bestEnergy = 0;
  for (int note = 36; note <= 96; ++note) {
    const double energy = EnergyAt(stereo, rate, 440.0 * std::pow(2.0, (note - 69) / 12.0), fromMs, toMs);
    if (energy > bestEnergy) {
      bestEnergy = energy;
      best = note;
    }
  }
  return best;
}

class MidiRenderTest : public MidiPlaybackTest {
 protected:
  static constexpr int kRenderRate = 44100;

  // Plays the file as the movie's MIDI object through FluidSynth into a wave
  // file and returns its 16-bit stereo samples, read from the file's chunks:
  // "fmt " (channels at 2, rate at 4, bits at 14 of its data) and "data".
  std::vector<int16_t> Render(const Bytes& file, int32_t seconds) {
    const std::string font = midiengine::DefaultSoundFont();
    if (font.empty()) return {};
    const std::filesystem::path wave = folder_ / "render.wav";
    EXPECT_TRUE(midiengine::StartMidiRender(wave.string().c_str(), font.c_str(), kRenderRate));
    Midi() = MidiGlobals{};
    EXPECT_EQ(InitMidi(), 1);
    EXPECT_NE(MovieWithFile(file, seconds), nullptr);
    Start(0);
    Play(seconds * kRate / kBlock);
    StopMidiPlayback(movie_);
    midiengine::FinishMidiRender();
    midiengine::UseRecordingDevices(1);
    const std::vector<uint8_t> bytes = jxtest::ReadFileBytes(wave);
    EXPECT_GT(bytes.size(), 44u);
    if (bytes.size() < 44) return {};
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 12), "WAVE");
    auto le = [&](size_t at, int n) {
      uint32_t v = 0;
      for (int k = n - 1; k >= 0; --k) v = v << 8 | bytes[at + static_cast<size_t>(k)];
      return v;
    };
    std::vector<int16_t> samples;
    for (size_t at = 12; at + 8 <= bytes.size();) {
      const std::string id(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 4);
      const uint32_t size = le(at + 4, 4);
      if (id == "fmt ") {
        EXPECT_EQ(le(at + 10, 2), 2u);
        EXPECT_EQ(le(at + 12, 4), static_cast<uint32_t>(kRenderRate));
        EXPECT_EQ(le(at + 22, 2), 16u);
      } else if (id == "data") {
        samples.resize(std::min<size_t>(size, bytes.size() - at - 8) / 2);
        std::memcpy(samples.data(), bytes.data() + at + 8, samples.size() * 2);
      }
      at += 8 + size + (size & 1);
    }
    return samples;
  }
};

TEST_F(MidiRenderTest, TheSynthesizerRendersTheScheduledNotesWhereTheSchedulePutThem) {
  if (midiengine::DefaultSoundFont().empty()) GTEST_SKIP() << "no General MIDI sound font";
  // Closed hi-hats on the drum channel at 0.5 s, 1.0 s, 1.25 s and 2.0 s.
  TrackBytes track;
  for (uint32_t tick : {480u, 960u, 1200u, 1920u}) {
    track.At(tick, {0x99, 42, 127});
    track.At(tick + 24, {0x89, 42, 0});
  }
  const std::vector<int16_t> samples = Render(Smf(0, 480, {track.End()}), 3);
  ASSERT_GT(samples.size(), 2u * kRenderRate * 2);
  const std::vector<double> onsets = Onsets(samples, kRenderRate);
  ASSERT_EQ(onsets.size(), 4u);
  const double want[] = {500, 1000, 1250, 2000};
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(onsets[i], want[i], 3.0) << i;
}

// A flute plays A4 (440 Hz) from 0.5 s and E5 (659 Hz) from 1.5 s, each for
// 0.75 s: while each sounds its fundamental is the strongest semitone and
// stands far above the silence before the first.
TEST_F(MidiRenderTest, EachNoteSoundsAtItsPitchWhileItPlays) {
  if (midiengine::DefaultSoundFont().empty()) GTEST_SKIP() << "no General MIDI sound font";
  TrackBytes track;
  track.At(0, {0xC0, 73});  // flute
  track.At(480, {0x90, 69, 110}).At(1200, {0x80, 69, 0});
  track.At(1440, {0x90, 76, 110}).At(2160, {0x80, 76, 0});
  const std::vector<int16_t> samples = Render(Smf(0, 480, {track.End()}), 3);
  ASSERT_GT(samples.size(), 2u * kRenderRate * 2);
  EXPECT_EQ(StrongestNote(samples, kRenderRate, 700, 1150), 69);
  EXPECT_EQ(StrongestNote(samples, kRenderRate, 1700, 2150), 76);
  const double a4 = EnergyAt(samples, kRenderRate, 440.0, 700, 1150);
  const double e5 = EnergyAt(samples, kRenderRate, 659.255, 1700, 2150);
  const double before = EnergyAt(samples, kRenderRate, 440.0, 0, 450);
  EXPECT_GT(a4, 1000 * before + 1e-6);
  // While A4 sounds E5 is weak, and the other way round.
  EXPECT_GT(a4, 20 * EnergyAt(samples, kRenderRate, 659.255, 700, 1150));
  EXPECT_GT(e5, 20 * EnergyAt(samples, kRenderRate, 440.0, 1700, 2150));
}

}  // namespace
}  // namespace audiotest
