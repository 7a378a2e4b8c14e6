// Playback of movies, media projects and previews through the play units on
// the virtual sound device: buffer counts and sizes per output style, the
// sound handed to the device against the mixdown, the clock and the play
// cursor, the playback events, the keys, underruns and a stalled device.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "audio/PlaybackFixture.h"
#include "audio/playback/WaveOutFeed.h"
#include "core/samples/Progress.h"
#include "core/events/ProjectChanged.h"
#include "model/records/MixerServices.h"
#include "model/records/RecordAttachments.h"
#include "support/ScopedAttachmentKinds.h"
#include "support/ScopedServiceSet.h"
#include "support/ScopedValue.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/playback/PlaybackInstall.h"
#include "audio/playback/PlaybackPeerServices.h"
#include "audio/output/AudioServices.h"
#include "audio/output/BlockRenderer.h"
#include "audio/output/MixerStrips.h"
#include "audio/output/TrackMixing.h"
#include "audio/playback/VideoClock.h"
#include "audio/preview/PreviewServices.h"
#include "core/memory/ProgramBase.h"
#include "core/samples/SamplePages.h"
#include "core/system/Requesters.h"
#include "model/records/Markers.h"
#include "model/records/Objects.h"
#include "model/records/Samples.h"
#include "model/records/ViewServices.h"
#include "model/services/ProjektSizeTempo.h"
#include "core/memory/TypedMemory.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/cache/FrameCache.h"
#include "video/cache/FrameCacheServices.h"
#include "video/cache/FrameCacheSettings.h"
#include "video/diag/PerfTimers.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/engine/EngineServices.h"
#include "video/engine/FrameSources.h"
#include "video/engine/GraphicBuffers.h"
#include "video/geometry/AspectRatio.h"
#include "video/geometry/Placement.h"
#include "video/media/FrameReaderThread.h"

namespace audiotest {
namespace {

// The settings' temporary folder set to `folder` for one test.
class TempDirectoryIn {
 public:
  explicit TempDirectoryIn(const std::string& folder) : saved_(ProgramSettings.TempDirectory) {
    std::snprintf(ProgramSettings.TempDirectory, sizeof ProgramSettings.TempDirectory, "%s", folder.c_str());
  }
  ~TempDirectoryIn() {
    std::snprintf(ProgramSettings.TempDirectory, sizeof ProgramSettings.TempDirectory, "%s", saved_.c_str());
  }
  TempDirectoryIn(const TempDirectoryIn&) = delete;
  TempDirectoryIn& operator=(const TempDirectoryIn&) = delete;

 private:
  std::string saved_;
};

// The sound device's speaker configuration, given back when this goes.
class SpeakerConfigKept {
 public:
  SpeakerConfigKept() : saved_(JxVirtualAudio::SpeakerConfig()) {}
  ~SpeakerConfigKept() { JxVirtualAudio::SetSpeakerConfig(saved_); }
  SpeakerConfigKept(const SpeakerConfigKept&) = delete;
  SpeakerConfigKept& operator=(const SpeakerConfigKept&) = delete;

 private:
  DWORD saved_;
};

// 's' start, 'e' end, 'r' running ones stopped, 't' those of a track stopped
std::vector<std::pair<char, uint32_t>> effectCalls;
std::vector<SampleInfo*> silencedTracks;

// The movie's effect chains around playback: started when the unit is
// primed, the running ones stopped where the range starts and at every loop
// (there keeping the objects' state), those of a muted track in every block
// (keeping their state), all stopped with playback. A mixdown asked for
// while the movie plays ends playback and closes the device first.
TEST_F(PlaybackTest, TheEffectChainsFollowPlaybackAndItsLoopsAndAMixdownEndsIt) {
  ASSERT_TRUE(ToneMovie(24000, 2));
  Track(1)->si_TrackFlags |= TRACKFLAG_MUTED;
  silencedTracks.clear();
  AudioServices services;
  services.startEffectChains = [](ProjektInfo*, uint32_t flags) { effectCalls.emplace_back('s', flags); };
  services.stopEffectChains = [](ProjektInfo*, uint32_t flags) { effectCalls.emplace_back('e', flags); };
  services.stopRunningEffects = [](ProjektInfo*, SampleInfo* track, uint32_t flags) {
    effectCalls.emplace_back(track ? 't' : 'r', flags);
    if (track) silencedTracks.push_back(track);
    return 0;
  };
  SetAudioServices(services);
  effectCalls.clear();
  movie_->pi_RangeInfo.ri_Left = 2000;
  movie_->pi_RangeInfo.ri_Right = 6000;  // a loop shorter than a buffer
  SmallBuffers(4800, 4);
  EnableWaveOutOutput();
  ASSERT_EQ(1, StartPlayback(movie_, 0, 0));
  Run(300);
  ASSERT_TRUE(PlaybackIsPlaying);
  ASSERT_GE(effectCalls.size(), 4u);
  EXPECT_EQ(std::make_pair('s', 1u), effectCalls[0]);
  EXPECT_EQ(std::make_pair('r', 0u), effectCalls[1]);
  int32_t loops = 0, silenced = 0;
  for (size_t i = 2; i < effectCalls.size(); ++i) {
    EXPECT_EQ(8u, effectCalls[i].second) << i;
    (effectCalls[i].first == 't' ? silenced : loops) += 1;
  }
  EXPECT_GE(loops, 2);
  EXPECT_GE(silenced, 2);
  for (SampleInfo* track : silencedTracks) EXPECT_EQ(Track(1), track);

  effectCalls.clear();
  const auto file = folder_ / "while-playing.WAV";
  ASSERT_EQ(1, MixdownToFile(movie_, file.c_str(), MIXDOWN_RENDER_ONLY, 2000, 6000, -1));
  EXPECT_FALSE(PlaybackIsPlaying);
  EXPECT_EQ(nullptr, PlayUnits[0].pu_hWaveOut);
  EXPECT_EQ(PLAYBACK_EVENT_STOPPED, Record().events.back());
  // Playback's chains end, then the mixdown's run for its render of one
  // block, in which the muted track's stay stopped.
  EXPECT_EQ((std::vector<std::pair<char, uint32_t>>{{'e', 1}, {'s', 0}, {'t', 8}, {'e', 0}}), effectCalls);
  EXPECT_EQ(4000u * 2, ReadWaveSamples(file).size());
}

TEST_F(PlaybackTest, BufferCountsAndSizesPerOutputStyle) {
  struct Case {
    const char* name;
    bool directSound;
    bool media;
    bool stereoMedia;
    int32_t buffers, frames, channels, bufferBytes, queued;
  } cases[] = {
      {"movie through wave-out", false, false, false, 6, 32768, 2, 131072, 6},
      {"movie through the looping output", true, false, false, 1, 8192, 2, 32768, 1},
      {"mono media project through wave-out", false, true, false, 6, 4096, 1, 8192, 6},
      {"stereo media project through wave-out", false, true, true, 6, 4096, 2, 16384, 6},
  };
  ASSERT_TRUE(ToneMovie(48000));
  std::vector<int16_t> mono(48000, 1000), stereo(96000, 1000);
  NewSource("mono", mono, 1);
  ProjektInfo* monoMedia = media_.back();
  NewSource("stereo", stereo, 2);
  ProjektInfo* stereoMedia = media_.back();
  for (ProjektInfo* media : {monoMedia, stereoMedia}) {
    InitProjectMixer(media);
    media->pi_RangeInfo.ri_Left = 0;
    media->pi_RangeInfo.ri_Right = media->pi_Size;
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramSettings.PlayBufferNumber = 0;  // the default
    if (c.directSound)
      EnableDirectSoundOutput();
    else
      EnableWaveOutOutput();
    ProgramSettings.PlayBufferNumber = c.directSound ? 1 : 0;
    ProjektInfo* project = !c.media ? movie_ : c.stereoMedia ? stereoMedia : monoMedia;
    ASSERT_EQ(1, StartPlayback(project, 1, 0));
    PlayUnit& unit = PlayUnits[0];
    EXPECT_EQ(PU_STATE_PRIMED, unit.pu_State.load());
    EXPECT_EQ(c.buffers, unit.pu_BufferCount);
    EXPECT_EQ(c.frames, unit.pu_BlockLength);
    EXPECT_EQ(c.channels, unit.pu_Channels);
    EXPECT_EQ(c.bufferBytes, unit.pu_BufferLength);
    EXPECT_EQ(c.queued, unit.pu_QueuedBuffers);
    if (c.directSound) {
      EXPECT_EQ(c.bufferBytes, unit.pu_DSBufferSize);
      EXPECT_TRUE(unit.pu_pDSBSecondary);
    } else {
      // Primed buffers wait on the paused device.
      Run(50);
      MMTIME time{};
      time.wType = TIME_SAMPLES;
      ASSERT_EQ(MMSYSERR_NOERROR, waveOutGetPosition(unit.pu_hWaveOut, &time, sizeof(time)));
      EXPECT_EQ(0u, time.u.sample);
      for (int32_t i = 0; i < c.buffers; ++i) EXPECT_TRUE(unit.pu_WaveHeader[i]->dwFlags & WHDR_INQUEUE);
    }
    // A primed unit starts on request.
    EXPECT_EQ(1, StartPlayUnit(&unit, true));
    EXPECT_EQ(PU_STATE_RUNNING, unit.pu_State.load());
    StopPlayback(3);
    CloseAllPlayUnits();
    Pump();
  }
}

TEST_F(PlaybackTest, WhatTheDeviceGetsIsTheMixdownOfTheRangeForEitherOutput) {
  ASSERT_TRUE(ToneMovie(24000));
  // The second range ends exactly with a block of either output.
  for (int32_t right : {13900, 11600})
  for (bool directSound : {false, true}) {
    SCOPED_TRACE(directSound ? "looping output" : "wave-out");
    SCOPED_TRACE(right);
    movie_->pi_RangeInfo.ri_Left = 2000;
    movie_->pi_RangeInfo.ri_Right = right;
    const std::vector<int16_t> reference = Mixdown(2000, right);
    ASSERT_EQ(2u * (right - 2000), reference.size());
    Record().Clear();
    SmallBuffers(4800, 4);
    if (directSound) EnableDirectSoundOutput(); else EnableWaveOutOutput();
    SmallBuffers(4800, directSound ? 1 : 4);
    movie_->pi_PlaySwitches |= PLAY_LOOP_OFF;
    JxVirtualAudio::StartRecording();
    ASSERT_EQ(1, StartPlayback(movie_, 0, 0));
    EXPECT_TRUE(RunUntilStopped(3000));
    const std::vector<int16_t> played = FromFirstSound(JxVirtualAudio::Recording());
    ASSERT_GE(played.size(), reference.size());
    EXPECT_TRUE(std::equal(reference.begin(), reference.end(), played.begin()));
    // Starting, playing (from the command and from the unit), stopped; the
    // end of play-once reaches the main frame.
    EXPECT_EQ((std::vector<int32_t>{PLAYBACK_EVENT_STARTING, PLAYBACK_EVENT_PLAYING, PLAYBACK_EVENT_PLAYING,
                                    PLAYBACK_EVENT_STOPPED}),
              Record().events);
    EXPECT_EQ(1, Record().onceEndMessages);
    EXPECT_EQ(-1, GetPlayPosition(movie_));
    CloseAllPlayUnits();
    Pump();
  }
}

// A movie closed after it played is no longer the play unit's: a stop at the
// cursor afterwards (which takes the unit's movie when given none) finds no
// movie instead of the freed one.
TEST_F(PlaybackTest, AMovieClosedAfterItPlayedIsNoLongerThePlayUnitsMovie) {
  const jxtest::ScopedAttachmentKinds<ProjektInfo> kinds;
  InstallMovieMixerAttachment();
  ASSERT_TRUE(ToneMovie(9600));
  SmallBuffers(4800, 4);
  EnableWaveOutOutput();
  movie_->pi_PlaySwitches |= PLAY_LOOP_OFF;
  ASSERT_EQ(1, StartPlayback(movie_, 0, 0));
  EXPECT_TRUE(RunUntilStopped(3000));
  EXPECT_EQ(movie_, PlayUnits[0].pu_Project);
  DeleteProjektAndTexts(std::exchange(movie_, nullptr));
  EXPECT_EQ(nullptr, PlayUnits[0].pu_Project);
  StopPlaybackAndSetCursor(nullptr, false);
}

// A movie that records its playback keeps what wave-out played in the
// real-time wave file, unless the program option 0x20000 keeps wave-out
// out of it.
TEST_F(PlaybackTest, TheRealtimeWaveFileTakesWaveOutPlaybackUnlessTheOptionSaysNo) {
  ASSERT_TRUE(ToneMovie(24000));
  const TempDirectoryIn temp(folder_.string());
  const uint32_t savedFlags = InitialSettings.flags;
  const jxtest::ScopedValue<uint32_t> flags(InitialSettings.flags);
  movie_->pi_Flags |= 0x800;  // record the playback
  movie_->pi_PlaySwitches |= PLAY_LOOP_OFF;
  for (bool keptOut : {false, true}) {
    SCOPED_TRACE(keptOut);
    std::filesystem::remove(folder_ / kRealtimeWaveName);
    InitialSettings.flags = keptOut ? (savedFlags | kFlagsNoRealtimeWaveFromWaveOut)
                                    : (savedFlags & ~kFlagsNoRealtimeWaveFromWaveOut);
    EnableWaveOutOutput();
    SmallBuffers(4800, 4);
    ASSERT_EQ(1, StartPlayback(movie_, 0, 0));
    EXPECT_TRUE(RunUntilStopped(3000));
    CloseAllPlayUnits();
    Pump();
    const std::vector<int16_t> kept = ReadWaveSamples(folder_ / kRealtimeWaveName);
    if (keptOut)
      EXPECT_TRUE(kept.empty()) << kept.size();
    else
      EXPECT_GE(kept.size(), 2u * 24000);
  }
}

// A direct start plays the movie that records its playback without making
// the real-time wave file; the next start without it makes the file again.
TEST_F(PlaybackTest, ADirectStartPlaysWithoutTheRealtimeWaveFile) {
  ASSERT_TRUE(ToneMovie(24000));
  const TempDirectoryIn temp(folder_.string());
  movie_->pi_Flags |= 0x800;  // record the playback
  movie_->pi_PlaySwitches |= PLAY_LOOP_OFF;
  for (bool direct : {true, false}) {
    SCOPED_TRACE(direct);
    std::filesystem::remove(folder_ / kRealtimeWaveName);
    EnableWaveOutOutput();
    SmallBuffers(4800, 4);
    {
      const jxtest::ScopedValue<bool> start(PlaybackDirectStart, direct);
      ASSERT_EQ(1, StartPlayback(movie_, 0, 0));
    }
    EXPECT_TRUE(PlaybackIsPlaying.load());
    EXPECT_TRUE(RunUntilStopped(3000));
    CloseAllPlayUnits();
    Pump();
    EXPECT_EQ(!direct, std::filesystem::exists(folder_ / kRealtimeWaveName));
  }
}

int32_t workMode = 0;
std::vector<int32_t> viewScrolls;

// The looping output ends a play-once range when the clock passes the last
// sample handed over; in the record screen (work screen 0) the START marker
// and the view then go back to the movie's start, in the other screens they
// stay.
TEST_F(PlaybackTest, APlayOnceEndOnTheLoopingOutputReturnsToTheStartInTheRecordScreen) {
  ASSERT_TRUE(ToneMovie(24000));
  SetCursorEntry(movie_, nullptr, MARKER_START, 5000);
  MarkerListEntry* start = FindCursorEntry(movie_, MARKER_START, nullptr);
  ASSERT_TRUE(start);
  const jxtest::ScopedServiceSet savedPreview(PreviewServiceSlot());
  const jxtest::ScopedServiceSet savedViews(ViewServiceSlot());
  PreviewServiceSlot().Update([](PreviewServices& s) { s.mainFrameWorkMode = [] { return workMode; }; });
  ViewServiceSlot().Update(
      [](ViewServices& s) { s.scrollActiveView = [](ProjektInfo*, int32_t position) { viewScrolls.push_back(position); }; });
  struct Case {
    int32_t screen;
    int32_t startMarker;
    std::vector<int32_t> scrolls;
  } cases[] = {{0, 0, {0}}, {1, 5000, {}}, {2, 5000, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    workMode = c.screen;
    viewScrolls.clear();
    MoveCursorEntry(movie_, start, 5000, -1, 0, nullptr);
    movie_->pi_RangeInfo.ri_Left = 2000;
    movie_->pi_RangeInfo.ri_Right = 11600;
    movie_->pi_PlaySwitches |= PLAY_LOOP_OFF;
    SmallBuffers(4800, 1);
    EnableDirectSoundOutput();
    ASSERT_EQ(1, StartPlayback(movie_, 0, 0));
    EXPECT_TRUE(RunUntilStopped(3000));
    EXPECT_EQ(c.startMarker, GetStartMarkerPos(movie_));
    EXPECT_EQ(c.scrolls, viewScrolls);
    CloseAllPlayUnits();
    Pump();
  }
}

TEST_F(PlaybackTest, TheClockNeverGoesBackAndTheCursorFollowsIt) {
  ASSERT_TRUE(ToneMovie(48000));
  SmallBuffers(4800, 4);
  movie_->pi_PlaySwitches &= ~PLAY_LOOP_OFF;
  ASSERT_EQ(1, StartPlayback(movie_, 0, 0));
  int64_t lastTime = 0;
  int32_t lastPosition = -1;
  int32_t wraps = 0;
  for (int32_t step = 0; step < 300; ++step) {
    Run(5);
    const int64_t t = GetPlayTimeSamples();
    ASSERT_GE(t, lastTime);
    lastTime = t;
    const int32_t position = PlayUnits[0].pu_PlayPosition;
    if (position < lastPosition) {
      // Only the loop back to the range start moves the cursor back.
      EXPECT_GT(lastPosition, 47000);
      EXPECT_LT(position, 1000);
      ++wraps;
    } else if (lastPosition >= 0 && t < 47000) {
      // Before the loop the cursor shows what is being heard.
      EXPECT_NEAR(static_cast<double>(t), position, 600.0);
    }
    lastPosition = position;
  }
  EXPECT_EQ(1, wraps);
  // A synchronisation that would move the clock back leaves it where it was.
  const int64_t before = GetPlayTimeSamples();
  SyncPlaybackClock(before / 2, 48000);
  EXPECT_EQ(before, GetPlayTimeSamples());
}

TEST_F(PlaybackTest, BuffersThatAllRanDryCountAsAnUnderrunAndBytePositionsAreFrames) {
  ASSERT_TRUE(ToneMovie(48000));
  SmallBuffers(4800, 4);
  JxVirtualAudio::SetReportsBytesOnly(true);
  ASSERT_EQ(1, StartPlayback(movie_, 0, 0));
  Run(200);
  EXPECT_EQ(0, PlayUnits[0].pu_UnderrunCount);
  // Every buffer plays out before the main frame gets to refill one.
  JxVirtualAudio::Advance(420);
  Pump();
  EXPECT_EQ(1, PlayUnits[0].pu_UnderrunCount);
  EXPECT_EQ(4, PlayUnits[0].pu_MaxDoneBuffers);
  // The device said bytes: the clock was synchronised in frames.
  EXPECT_EQ(PlaybackClock().lastDevicePosition.load(), 6 * 4800);
}

TEST_F(PlaybackTest, SpaceHeldAtTheStartStopsOnlyAfterItWasReleasedAndEscapeOnlyInTheForeground) {
  ASSERT_TRUE(ToneMovie(48000));
  SmallBuffers(4800, 4);
  Record().foreground = false;
  ASSERT_EQ(1, StartPlayback(movie_, 0, 0));
  JxInputKey(VK_ESCAPE, true);
  Run(300);
  EXPECT_TRUE(PlaybackIsPlaying) << "Escape while another program is in front";
  JxInputKey(VK_ESCAPE, false);
  StopPlayback(3);
  Pump();

  Record().foreground = true;
  JxInputKey(VK_SPACE, true);  // the press that starts playback
  ASSERT_EQ(1, StartPlayback(movie_, 0, 0));
  Run(300);
  EXPECT_TRUE(PlaybackIsPlaying);
  JxInputKey(VK_SPACE, false);
  Run(150);
  EXPECT_TRUE(PlaybackIsPlaying);
  JxInputKey(VK_SPACE, true);
  Run(150);
  EXPECT_FALSE(PlaybackIsPlaying);
  EXPECT_EQ(2, PlaybackToggleState.load());
  // The toggle command of the same key press does not start it again; it
  // shows the picture at the cursor.
  static int32_t renders;
  renders = 0;
  VideoOutputServices output = GetVideoOutputServices();
  const VideoOutputServices savedOutput = output;
  output.discMakerPreview = [](VideoOutputTarget*) { ++renders; return false; };
  SetVideoOutputServices(output);
  TogglePlayback(movie_);
  EXPECT_FALSE(PlaybackIsPlaying);
  EXPECT_EQ(0, PlaybackToggleState.load());
  EXPECT_EQ(1, renders);
  SetVideoOutputServices(savedOutput);
  JxInputKey(VK_SPACE, false);
}

TEST_F(PlaybackTest, AStalledLoopingOutputStopsAsFrozenAndOffersWaveOut) {
  ASSERT_TRUE(ToneMovie(48000));
  EnableDirectSoundOutput();
  ProgramSettings.StudioBufferDirectSound = 4800;
  ASSERT_EQ(1, StartPlayback(movie_, 0, 0));
  Run(300);
  ASSERT_TRUE(PlaybackIsPlaying);
  EXPECT_EQ(0, Record().stopCommands);
  JxVirtualAudio::SetStalled(true);
  JxVirtualAudio::SetCallDelay(2500);
  Run(60, 1);
  EXPECT_EQ(DS_FROZEN | DS_STOP_ESCAPE, PlayUnits[0].pu_DSFlags.load());
  EXPECT_EQ(1, Record().stopCommands);
  EXPECT_FALSE(PlayUnits[0].pu_pDSBSecondary);
  // The stop command that follows asks whether to play through wave-out.
  ScriptedRequesters requesters;
  requesters.QueueAnswer(RequesterBox::kIdOk);
  StopPlaybackAndSetCursor(movie_, false);
  ASSERT_EQ(1u, requesters.Shown().size());
  EXPECT_FALSE(PlayUnits[0].pu_UseDirectSound);
  EXPECT_EQ(4, ProgramSettings.PlayBufferNumber);
}

// Escape or Space on the looping output stops it from its timer, which
// shows the picture at the cursor itself; the stop command it posts is then
// handled on the main frame as any other.
TEST_F(PlaybackTest, AKeyStopOnTheLoopingOutputShowsThePictureFromItsTimer) {
  struct Case {
    const char* name;
    int key;
    int32_t reason;
    int32_t toggleState;
  };
  const Case cases[] = {
      {"Escape", VK_ESCAPE, DS_STOP_ESCAPE, 0},
      {"Space", VK_SPACE, DS_STOP_SPACE, 2},
  };
  ASSERT_TRUE(ToneMovie(48000));
  movie_->pi_RangeInfo.ri_Left = 4800;
  static int32_t renders;
  renders = 0;  // a repeated run counts afresh
  const jxtest::ScopedServiceSet savedOutput(VideoOutputServiceSlot());
  VideoOutputServices output = savedOutput.Saved();
  output.discMakerPreview = [](VideoOutputTarget*) { ++renders; return false; };
  SetVideoOutputServices(output);
  const jxtest::ScopedValue<uint32_t> flags(InitialSettings.flags);
  InitialSettings.flags &= ~kFlagsVideoFollowsAudio;  // no pictures while it plays
  Record().foreground = true;
  EnableDirectSoundOutput();
  ProgramSettings.StudioBufferDirectSound = 4800;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(1, StartPlayback(movie_, 0, 0));
    Run(200);
    ASSERT_TRUE(PlaybackIsPlaying);
    renders = 0;
    Record().stopCommands = 0;
    JxInputKey(c.key, true);
    for (int i = 0; i < 20 && !PlayUnits[0].pu_DSFlags.load(); ++i) JxVirtualAudio::Advance(2);
    EXPECT_EQ(c.reason, PlayUnits[0].pu_DSFlags.load());
    EXPECT_EQ(c.toggleState, PlaybackToggleState.load());
    EXPECT_FALSE(PlayUnits[0].pu_pDSBSecondary);
    EXPECT_EQ(1, renders) << "drawn by the timer, before the stop command is handled";
    EXPECT_EQ(0, Record().stopCommands);
    JxVirtualAudio::Advance(20);
    Pump();
    EXPECT_EQ(1, Record().stopCommands);
    EXPECT_FALSE(PlaybackIsPlaying);
    EXPECT_EQ(1, renders);
    JxInputKey(c.key, false);
    PlaybackToggleState = 0;
    CloseAllPlayUnits();
    Pump();
  }
}

// The looping output names its speakers by the device's configuration
// (another value keeps the text it had), falls back to the primary driver
// when the listed device cannot be opened, and puts a write position that
// lies outside its buffer back to the buffer's start.
TEST_F(PlaybackTest, TheLoopingOutputNamesItsSpeakersAndFallsBackToThePrimaryDriver) {
  ASSERT_TRUE(ToneMovie(48000));
  EnableDirectSoundOutput();
  ProgramSettings.StudioBufferDirectSound = 4800;
  const struct {
    DWORD config;
    const char* text;
  } cases[] = {
      {DSSPEAKER_HEADPHONE, "Audioausgabe über Kopfhörer"}, {DSSPEAKER_MONO, "Audioausgabe ist Mono"},
      {DSSPEAKER_QUAD, "Audioausgabe zu Quadrophonie"},     {DSSPEAKER_STEREO, "Audioausgabe ist Stereo"},
      {DSSPEAKER_SURROUND, "Audioausgabe zu Surround-Lautsprechern"},
      {DSSPEAKER_SURROUND + 1, "Audioausgabe zu Surround-Lautsprechern"},
  };
  {
    const SpeakerConfigKept speakers;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.config);
      JxVirtualAudio::SetSpeakerConfig(c.config);
      ASSERT_EQ(1, StartPlayback(movie_, 0, 0));
      EXPECT_STREQ(c.text, PlayUnits[0].pu_DSSpeakerText);
      StopPlayback(3);
      CloseAllPlayUnits();
    }
  }

  ASSERT_GE(DirectSoundDeviceCount, 1);
  {
    const jxtest::ScopedValue<DirectSoundDevice> listed(DirectSoundDevices[0]);
    DirectSoundDevices[0].guid = GUID{0x1234, 0x5678, 0x9ABC, {1, 2, 3, 4, 5, 6, 7, 8}};
    DirectSoundDevices[0].description.clear();
    ASSERT_EQ(1, StartPlayback(movie_, 0, 0));
    EXPECT_TRUE(PlayUnits[0].pu_DSPrimaryDriver);
    EXPECT_TRUE(IsEqualGUID(GUID{}, PlayUnits[0].pu_DSGuid));
    EXPECT_STREQ("primary sound-driver", PlayUnits[0].pu_DSName);
    EXPECT_EQ(0, std::strncmp("free HW-memory: ", PlayUnits[0].pu_DSCapsText, 16));
  }
  Run(100);
  const int32_t size = PlayUnits[0].pu_DSBufferSize;
  PlayUnits[0].pu_LastWritePosition = size + 400;
  const int64_t rendered = PlayUnits[0].pu_RenderedSamples;
  Run(100);
  EXPECT_TRUE(PlaybackIsPlaying);
  EXPECT_GE(PlayUnits[0].pu_LastWritePosition, 0);
  EXPECT_LT(PlayUnits[0].pu_LastWritePosition, size);
  EXPECT_GT(PlayUnits[0].pu_RenderedSamples, rendered);
}

// What each failure code of the looping output tells the user.
TEST_F(PlaybackTest, TheLoopingOutputsFailuresAreShownInTheirOwnWords) {
  const struct {
    uint32_t code;
    const char* text;
  } cases[] = {
      {0x80004002u, "DirectSound Error:\nNo interface"},
      {0x80004005u, "DirectSound Error:\nGeneric error"},
      {0x80040110u, "DirectSound Error:\nNo aggregation"},
      {0x8007000Eu, "DirectSound Error:\nOut of memory"},
      {0x80070057u, "DirectSound Error:\nInvalid parameter"},
      {0x8878000Au, "The Direct Sound Device cannot be opened. It is already used."},
      {0x8878001Eu, "DirectSound Error:\nControl not available"},
      {0x88780032u, "DirectSound Error:\nInvalid call"},
      {0x88780046u, "DirectSound Error:\nNo priority level"},
      {0x88780078u, "DirectSound Error:\nNo driver"},
      {0x88780096u, "DirectSound Error:\nBuffer lost"},
      {0x88780001u, "DirectSound Error:\nDirectSound Create failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ScriptedRequesters requesters;
    ShowDirectSoundError(static_cast<HRESULT>(c.code));
    ASSERT_EQ(1u, requesters.Shown().size());
    EXPECT_EQ(c.text, requesters.Shown()[0].text);
  }
}

TEST_F(PlaybackTest, ATwoFilePreviewPlaysBothFilesInterleavedAndStops) {
  std::vector<int16_t> left(5000), right(5000);
  for (int32_t i = 0; i < 5000; ++i) {
    left[i] = static_cast<int16_t>(i + 1);
    right[i] = static_cast<int16_t>(-i - 1);
  }
  std::FILE* files[2] = {std::tmpfile(), std::tmpfile()};
  std::fwrite(left.data(), 2, left.size(), files[0]);
  std::fwrite(right.data(), 2, right.size(), files[1]);
  std::rewind(files[0]);
  std::rewind(files[1]);
  JxVirtualAudio::StartRecording();
  ASSERT_EQ(1, StartPreviewPlayback(nullptr, frame_, PLAY_MODE_FILES, 2, 16, files, 2, 48000, 10000, nullptr));
  EXPECT_TRUE(RunUntilStopped(3000));
  const std::vector<int16_t> played = FromFirstSound(JxVirtualAudio::Recording());
  ASSERT_GE(played.size(), 10000u);
  for (int32_t i = 0; i < 5000; ++i) {
    ASSERT_EQ(left[i], played[2 * i]) << i;
    ASSERT_EQ(right[i], played[2 * i + 1]) << i;
  }
  for (size_t i = 10000; i < played.size(); ++i) ASSERT_EQ(0, played[i]) << i;
  EXPECT_EQ(0, PlayUnits[0].pu_PreviewBytesLeft);
  EXPECT_EQ(PLAYBACK_EVENT_STOPPED, Record().events.back());
}


}  // namespace
}  // namespace audiotest

namespace audiotest {
namespace {

// Whoever took note of the start (the smart preview, the mixer) learns that
// nothing plays: a start that fails after event 5 sends event 6.
TEST_F(PlaybackTest, AStartThatFailsAfterItsAnnouncementAnnouncesTheStop) {
  ASSERT_TRUE(ToneMovie(4800));
  movie_->pi_Size = 0;  // nothing to play: the unit is not prepared
  EXPECT_EQ(0, StartPlayback(movie_, 0, 0));
  EXPECT_FALSE(PlaybackIsPlaying);
  EXPECT_EQ((std::vector<int32_t>{PLAYBACK_EVENT_STARTING, PLAYBACK_EVENT_STOPPED}), Record().events);
}

// A start whose priming fails (the movie's sound cannot be rendered) leaves
// nothing playing and the play toggle as it found it: the next Play starts
// playback instead of stopping what never played.
TEST_F(PlaybackTest, AStartWhosePrimingFailsLeavesTheNextPlayToStartPlayback) {
  ASSERT_TRUE(ToneMovie(48000));
  ASSERT_EQ(0, PlaybackToggleState.load());
  FreeProjectMixer(movie_);
  EXPECT_EQ(0, StartPlayback(movie_, 0, 0));
  EXPECT_FALSE(PlaybackIsPlaying);
  EXPECT_EQ(0, PlaybackToggleState.load());
  InitProjectMixer(movie_);
  TogglePlayback(movie_);
  EXPECT_TRUE(PlaybackIsPlaying) << "the Play after the failed start did nothing";
  EXPECT_EQ(1, PlaybackToggleState.load());
  StopPlayback(3);
  Pump();
}

// A primed start that does not come about is answered once, whoever drops
// it: the listeners hear one stop after the start (the frame reader goes on)
// and the screen saver is given back; a second drop and a drop of a unit never primed say nothing,
// and a priming that fails inside the start is answered by the start alone.
TEST_F(PlaybackTest, ADroppedPrimedStartIsAnsweredOnceAndADropWithoutAPrimeSaysNothing) {
  ASSERT_TRUE(ToneMovie(48000));
  static bool awake;
  awake = false;
  const jxtest::ScopedServiceSet peers(PlaybackPeerServiceSlot());
  PlaybackPeerServiceSlot().Update([](PlaybackPeerServices& s) { s.keepDisplayAwake = [](bool on) { awake = on; }; });
  const std::vector<int32_t> answered{PLAYBACK_EVENT_STARTING, PLAYBACK_EVENT_STOPPED};
  Record().Clear();
  DropPrimedPlayUnit(&PlayUnits[0]);
  EXPECT_TRUE(Record().events.empty()) << "nothing was primed";
  ASSERT_EQ(1, StartPlayback(movie_, 1, 0));
  EXPECT_TRUE(awake);
  EXPECT_TRUE(GetCacheThread().IsPaused());
  EXPECT_EQ(PU_STATE_PRIMED, PlayUnits[0].pu_State.load());
  DropPrimedPlayUnit(&PlayUnits[0]);
  EXPECT_FALSE(awake);
  EXPECT_FALSE(GetCacheThread().IsPaused()) << "the frame reader's background work waits for a playback";
  EXPECT_EQ(answered, Record().events);
  EXPECT_EQ(0, PlaybackToggleState.load());
  awake = true;
  DropPrimedPlayUnit(&PlayUnits[0]);
  EXPECT_EQ(answered, Record().events) << "a second drop";
  EXPECT_TRUE(awake) << "a second drop";
  Record().Clear();
  FreeProjectMixer(movie_);
  EXPECT_EQ(0, StartPlayback(movie_, 1, 0));
  EXPECT_EQ(answered, Record().events) << "a priming that fails";
  InitProjectMixer(movie_);
}

int32_t viewRedraws = 0;

// While the sound plays the frame reader's background work waits; at the
// stop it goes on, the frames rendered ahead are dropped and views that
// followed the cursor are drawn whole again.
TEST_F(PlaybackTest, TheFrameReaderWaitsWhilePlayingAndFollowingViewsAreRedrawnAtTheStop) {
  ASSERT_TRUE(ToneMovie(48000));
  SmallBuffers(4800, 4);
  const jxtest::ScopedValue<int32_t> cacheOn(GetFrameCacheSettings().useDynamicFrameCache, 1);
  // The caches take frames of the movie that plays, as the installed playback tells them.
  const jxtest::ScopedServiceSet savedCache(FrameCacheServiceSlot());
  FrameCacheServiceSlot().Update([](FrameCacheServices& s) {
    s.playUnitState = [](ProjektInfo*) { return PlayUnits[0].pu_State.load(); };
  });
  events::Subscription redraws = events::OnProjectChanged().Subscribe([](const ProjectChanged& change) {
    if (change.what == ProjectChange::Views) ++viewRedraws;
  });
  const jxtest::ScopedValue<uint32_t> savedFlags(InitialSettings.flags);
  for (uint32_t flags : {0x1u, 0x0u}) {
    SCOPED_TRACE(flags);
    InitialSettings.flags = flags;
    viewRedraws = 0;
    ASSERT_EQ(1, StartPlayback(movie_, 0, 0));
    Run(100);
    EXPECT_TRUE(GetCacheThread().IsPaused());
    EXPECT_EQ(0, viewRedraws);
    BITMAPINFOHEADER* frame = CreateLpbi(16, 16, 24, MEMTYPE_FRAME_CACHE);
    ASSERT_TRUE(PutOutFrameIntoCache(movie_, frame, 0));
    FreeLpbiBlock(frame, MEMTYPE_FRAME_CACHE);
    ASSERT_EQ(1, FrameCaches().sb_OutFrameCount);
    StopPlayback(3);
    EXPECT_FALSE(GetCacheThread().IsPaused());
    EXPECT_EQ(flags ? 1 : 0, viewRedraws);
    EXPECT_EQ(0, FrameCaches().sb_OutFrameCount);
  }
}

// Samples edited in the page cache reach their file before playback, the
// mixdown or the export read the file back.
TEST_F(PlaybackTest, EditedSamplesAreWrittenToTheirFileBeforeTheyAreRendered) {
  ASSERT_TRUE(ToneMovie(24000));
  PlayListEntry* object = reinterpret_cast<PlayListEntry*>(Track(0)->si_PlayListEntryList.mlh_Head);
  SampleInfo* source = object->ple_SourceSample;
  const std::filesystem::path file = folder_ / "tone.WAV";
  const auto stored = [&] {
    const std::vector<uint8_t> bytes = jxtest::ReadFileBytes(file);
    std::vector<int16_t> values(4);
    std::memcpy(values.data(), bytes.data() + 44, 8);
    return values;
  };
  const std::vector<std::pair<const char*, std::function<void()>>> renders = {
      {"playback", [&] { ASSERT_EQ(1, StartPlayback(movie_, 1, 0)); }},
      {"mixdown", [&] { Mixdown(0, 4800); }},
      {"export", [&] { PlayUnit unit; ASSERT_TRUE(PrepareUnitForExport(&unit, movie_, 0, 4800, 0)); }},
  };
  int16_t edit = 1000;
  for (const auto& [name, render] : renders) {
    SCOPED_TRACE(name);
    const std::vector<int16_t> edited = {edit, static_cast<int16_t>(-edit), static_cast<int16_t>(edit + 1), 7};
    VPointer* pointer = CreateSampleVPointer(source, 0, VP_WRITE, __FILE__, __LINE__);
    ASSERT_NE(nullptr, pointer);
    for (int16_t value : edited) WriteVPointerSample(pointer, value);
    FreeVPointer(pointer, __FILE__, __LINE__);
    ASSERT_NE(edited, stored());
    render();
    EXPECT_EQ(edited, stored());
    StopPlayback(3);
    CloseAllPlayUnits();
    edit += 1000;
  }
}

std::vector<std::pair<int32_t, int32_t>> rangeMoves;

// The spectral editor's play toggle plays the range once, after first
// taking the whole movie as the range when asked (through the views when
// they are there); the next toggle stops it.
TEST_F(PlaybackTest, TheRangePlayToggleCanFirstTakeTheWholeMovie) {
  ASSERT_TRUE(ToneMovie(24000));
  SmallBuffers(4800, 4);
  struct Case {
    const char* name;
    bool adjust;
    bool views;
    int32_t left, right;
    std::vector<std::pair<int32_t, int32_t>> moves;
  };
  const Case cases[] = {
      {"the range as it is", false, false, 2000, 6000, {}},
      {"the whole movie", true, false, 0, 24000, {}},
      {"asked of the views", true, true, 2000, 6000, {{RANGE_MODE_WHOLE_PROJECT, 0}}},
  };
  const PlaybackOutputServices saved = GetPlaybackOutputServices();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlaybackOutputServices hooks = saved;
    if (c.views) hooks.moveRangeInfo = [](ProjektInfo*, int32_t mode, int32_t amount) { rangeMoves.emplace_back(mode, amount); };
    SetPlaybackOutputServices(hooks);
    rangeMoves.clear();
    Record().Clear();
    movie_->pi_RangeInfo.ri_Left = 2000;
    movie_->pi_RangeInfo.ri_Right = 6000;
    movie_->pi_PlaySwitches = 0x41;
    ToggleRangePlayOnce(movie_, c.adjust);
    ASSERT_TRUE(PlaybackIsPlaying);
    EXPECT_EQ(0x08u, movie_->pi_PlaySwitches);
    EXPECT_EQ(c.left, movie_->pi_RangeInfo.ri_Left);
    EXPECT_EQ(c.right, movie_->pi_RangeInfo.ri_Right);
    EXPECT_EQ(c.moves, rangeMoves);
    EXPECT_TRUE(RunUntilStopped(3000)) << "played once";
    EXPECT_EQ(1, Record().onceEndMessages);
    ToggleRangePlayOnce(movie_, c.adjust);
    ASSERT_TRUE(PlaybackIsPlaying);
    ToggleRangePlayOnce(movie_, c.adjust);
    EXPECT_FALSE(PlaybackIsPlaying);
    CloseAllPlayUnits();
    Pump();
  }
  SetPlaybackOutputServices(saved);
}

std::vector<int32_t> shownPositions;

// The picture of what is heard: the cursor redraw shows each new frame once;
// with the looping output and the picture following the sound's clock its
// timer draws the frames instead, keeping up with the sound.
TEST_F(PlaybackTest, ThePictureOfWhatIsHeardComesOncePerFrameFromTheCursorOrTheLoopingOutputsTimer) {
  ASSERT_TRUE(ToneMovie(96000));
  movie_->pi_FrameRate = 25;  // 1920 samples a frame
  struct Case {
    const char* name;
    bool directSound;
    uint32_t flags;
    bool byCursor;
  };
  const Case cases[] = {
      {"wave-out", false, kFlagsVideoFollowsAudio, true},
      {"looping output, the picture on the sound's clock", true, kFlagsVideoFollowsAudio, false},
      {"looping output", true, 0, true},
  };
  const PlaybackOutputServices saved = GetPlaybackOutputServices();
  PlaybackOutputServices hooks = saved;
  hooks.showPlaybackFrame = [](ProjektInfo*, int32_t position) { shownPositions.push_back(position); };
  SetPlaybackOutputServices(hooks);
  const jxtest::ScopedValue<uint32_t> savedFlags(InitialSettings.flags);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InitialSettings.flags = c.flags;
    shownPositions.clear();
    SmallBuffers(4800, 4);
    if (c.directSound) EnableDirectSoundOutput(); else EnableWaveOutOutput();
    SmallBuffers(4800, c.directSound ? 1 : 4);
    ASSERT_EQ(1, StartPlayback(movie_, 0, 0));
    Run(800);
    ASSERT_TRUE(PlaybackIsPlaying);
    const int64_t heard = GetPlayTimeSamples() / 1920;
    if (c.byCursor) {
      ASSERT_GE(shownPositions.size(), 15u);
      std::vector<int32_t> frames;
      for (int32_t p : shownPositions) frames.push_back((SnapToFrameGridRounded(movie_, p, 0.5) + 960) / 1920);
      for (size_t i = 1; i < frames.size(); ++i) EXPECT_GT(frames[i], frames[i - 1]) << i;
    } else {
      EXPECT_TRUE(shownPositions.empty());
    }
    EXPECT_NEAR(static_cast<double>(heard), GetLastFrameNumber(), 1.0);
    StopPlayback(3);
    CloseAllPlayUnits();
    Pump();
  }
  SetPlaybackOutputServices(saved);
  EnableWaveOutOutput();
}

// With the picture off the sound's clock, the cursor's frames give way while
// wave-out has more than one buffer waiting for its refill; the frame
// number still follows.
TEST_F(PlaybackTest, CursorFramesWaitWhileTheDeviceWaitsForMoreThanOneBuffer) {
  ASSERT_TRUE(ToneMovie(96000));
  movie_->pi_FrameRate = 25;
  const PlaybackOutputServices saved = GetPlaybackOutputServices();
  PlaybackOutputServices hooks = saved;
  hooks.showPlaybackFrame = [](ProjektInfo*, int32_t position) { shownPositions.push_back(position); };
  SetPlaybackOutputServices(hooks);
  const jxtest::ScopedValue<uint32_t> savedFlags(InitialSettings.flags);
  for (uint32_t flags : {0u, kFlagsVideoFollowsAudio}) {
    SCOPED_TRACE(flags);
    InitialSettings.flags = flags;
    EnableWaveOutOutput();
    SmallBuffers(4800, 4);
    ASSERT_EQ(1, StartPlayback(movie_, 0, 0));
    Run(150);
    // Two buffers come back before the first of them is refilled.
    JxVirtualAudio::Advance(150);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, MM_WOM_DONE, MM_WOM_DONE, PM_REMOVE));
    DispatchMessage(&msg);
    EXPECT_EQ(2, PlaybackReturnedBuffers.load());
    shownPositions.clear();
    const int32_t frameBefore = GetLastFrameNumber();
    DeliverPlaybackEvents(&PlayUnits[0], true);
    EXPECT_GT(GetLastFrameNumber(), frameBefore);
    EXPECT_EQ(flags ? 1u : 0u, shownPositions.size());
    Run(150);
    EXPECT_EQ(1, PlaybackReturnedBuffers.load());
    EXPECT_FALSE(shownPositions.empty());
    StopPlayback(3);
    CloseAllPlayUnits();
    Pump();
  }
  SetPlaybackOutputServices(saved);
}

// With the multimedia timer chosen for the video, that timer shows the
// frame of what wave-out plays and moves the play position there; its ticks
// and drawings are timed by their stopwatches. The idle look-ahead renders
// the coming frames into the out-frame cache under its own stopwatch, made
// on first use, and with play once it does not wrap to the range start.
TEST_F(PlaybackTest, TheVideoClockAndTheLookAheadShowAndRenderTheFramesOfWhatIsHeard) {
  ASSERT_TRUE(ToneMovie(96000));
  movie_->pi_FrameRate = 25;  // 1920 samples a frame
  FrameCacheSettings& cache = GetFrameCacheSettings();
  const jxtest::ScopedValue<FrameCacheSettings> savedCache(cache);
  const jxtest::ScopedValue<uint32_t> savedFlags(InitialSettings.flags);
  InitialSettings.flags |= kFlagsVideoFollowsAudio;
  ASSERT_TRUE(RegisterTableTimer(&PT_TimeFuncVideo));
  ASSERT_TRUE(RegisterTableTimer(&PT_DrawCacheFrame));
  EnableWaveOutOutput();
  SmallBuffers(4800, 4);

  cache.useMultiMediaTimerForVideoPlayback = 1;
  cache.videoTimerPeriod = 10;
  ASSERT_EQ(1, StartPlayback(movie_, 0, 0));
  ASSERT_TRUE(IsVideoClockTimerRunning());
  // Only the timer moves the play position: no events are delivered.
  for (int i = 0; i < 160; ++i) {
    JxVirtualAudio::Advance(5);
    Pump();
  }
  ASSERT_TRUE(PlaybackIsPlaying);
  const int64_t heard = GetPlayTimeSamples();
  EXPECT_NEAR(static_cast<double>(heard), PlayUnits[0].pu_PlayPosition, 4800.0);
  EXPECT_NEAR(heard / 1920.0, GetLastFrameNumber(), 1.5);
  EXPECT_GE(PT_TimeFuncVideo->GetSampleCount(), 70);
  EXPECT_GE(PT_DrawCacheFrame->GetSampleCount(), 15);
  EXPECT_LE(PT_DrawCacheFrame->GetSampleCount(), 22);
  StopPlayback(3);
  EXPECT_FALSE(IsVideoClockTimerRunning()) << "the picture's clock stops with the sound";
  ASSERT_EQ(1, StartPlayback(movie_, 0, 0));
  EXPECT_TRUE(IsVideoClockTimerRunning()) << "and starts with it again";
  StopPlayback(3);
  CloseAllPlayUnits();
  Pump();
  EXPECT_FALSE(IsVideoClockTimerRunning());

  cache.useMultiMediaTimerForVideoPlayback = 0;
  cache.useDynamicFrameCache = 1;
  cache.maxFrameCaches = 30;
  cache.numberOfReLoadFrames = 7;
  // The look-ahead renders through the render core into an output surface of
  // the test; a rendered frame is one whose source frame the render reads.
  static std::vector<int32_t> renderedFrames;
  struct ReaderBack {
    VideoFrameReader reader;
    ~ReaderBack() { SetVideoFrameReader(reader); }
  } const savedReader{
      SetVideoFrameReader([](ProjektInfo*, int32_t local, int32_t, PlayListEntry*) -> IJXVideoFrame* {
        renderedFrames.push_back(local / 1920);
        return CreateVideoFrame(16, 16, 24, false, MEMTYPE_GRAPHICS);
      })};
  static HDC surfaceDc = CreateCompatibleDC(nullptr);
  HBITMAP surface = CreateCompatibleBitmap(surfaceDc, 16, 16);
  HGDIOBJ oldSurface = SelectObject(surfaceDc, surface);
  static CGraphicBuffers buffers;
  const jxtest::ScopedServiceSet savedOutput(VideoOutputServiceSlot());
  VideoOutputServices output = GetVideoOutputServices();
  output.discMakerPreview = [](VideoOutputTarget* target) {
    target->dc = surfaceDc;
    target->rect = RECT{0, 0, 16, 16};
    target->buffers = &buffers;
    return true;
  };
  SetVideoOutputServices(output);
  ProjektInfo media{};
  media.pi_Type = PROJEKT_MEDIA;
  media.pi_Res[0] = media.pi_Res[1] = 16;
  media.pi_AspectRatio = 1.0;
  SampleParams params;
  InitSampleParams(&params);
  params.sp_Flags = SF_MOVIE_TRACK;
  params.sp_Length = 10;
  SampleInfo* video = CreateSample(nullptr, &params, nullptr, false);
  ASSERT_NE(nullptr, video);
  video->si_Kind = MEDIA_KIND_VIDEO;
  video->si_Channels = 1;
  video->si_Length = 96000;
  PlayListEntry* object = AddObject(0, 0, 96000, video, 0);
  object->ple_SourceProjekt = &media;
  object->ple_VideoMixFlags = VMF_STAMP;
  ResetPLESizePosition(object);
  // The look-ahead goes by the switches the movie was started with, as the
  // sound does: a start "once" whose switch is given back after it (as the
  // recorder starts its recordings) still ends at the range's end.
  struct Case {
    const char* name;
    uint32_t once;
    uint32_t onceAfterStart;
    std::vector<int32_t> frames;
  };
  // The range holds frames 0 to 10; the look-ahead starts at frame 5.
  const Case cases[] = {{"looping", 0, 0, {5, 6, 7, 8, 9, 10, 0}},
                        {"play once", PLAY_LOOP_OFF, PLAY_LOOP_OFF, {5, 6, 7, 8, 9, 10}},
                        {"started once, looping after", PLAY_LOOP_OFF, 0, {5, 6, 7, 8, 9, 10}},
                        {"started looping, once after", 0, PLAY_LOOP_OFF, {5, 6, 7, 8, 9, 10, 0}}};
  movie_->pi_RangeInfo.ri_Right = 10 * 1920;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreeAllPerformanceTimers();
    movie_->pi_PlaySwitches = (movie_->pi_PlaySwitches & ~PLAY_LOOP_OFF) | c.once;
    ASSERT_EQ(1, StartPlayback(movie_, 0, 0));
    movie_->pi_PlaySwitches = (movie_->pi_PlaySwitches & ~PLAY_LOOP_OFF) | c.onceAfterStart;
    ClearOutFrameCache();
    renderedFrames.clear();
    SetLastFrameNumber(5, true);
    PrepCacheFrame(&PlayUnits[0]);
    EXPECT_EQ(c.frames, renderedFrames);
    ASSERT_TRUE(PT_PrepCacheFrame);
    EXPECT_EQ(static_cast<int32_t>(c.frames.size()), PT_PrepCacheFrame->GetSampleCount());
    StopPlayback(3);
    CloseAllPlayUnits();
    Pump();
  }
  ClearOutFrameCache();
  RemoveNode(&object->ple_MinNode, &Track(0)->si_PlayListEntries);
  FreePlayListEntry(object);
  DeleteSample(nullptr, video);
  SelectObject(surfaceDc, oldSurface);
  DeleteObject(surface);
  FreeAllPerformanceTimers();
}

// Stopping sets the START marker where playback was heard, or keeps it;
// the END marker of the same group follows it, except when stopping at the
// cursor (the smart preview's pause).
TEST_F(PlaybackTest, StoppingAtTheCursorMovesTheStartMarkerWithoutItsEndMarker) {
  ASSERT_TRUE(ToneMovie(96000));
  movie_->pi_TimeFormat = 6;
  int viewStandIn = 0;
  movie_->pi_BexView = &viewStandIn;  // the movie is shown in a view
  SetCursorEntry(movie_, nullptr, MARKER_START, 2000);
  SetCursorEntry(movie_, nullptr, MARKER_END, 40000);
  MarkerListEntry* start = FindCursorEntry(movie_, MARKER_START, nullptr);
  MarkerListEntry* end = FindCursorEntry(movie_, MARKER_END, nullptr);
  ASSERT_TRUE(start && end);
  struct Case {
    const char* name;
    void (*stop)(ProjektInfo*);
    bool startMoves;
    bool endFollows;
  };
  const Case cases[] = {
      {"stop and set the cursor", [](ProjektInfo* p) { StopPlaybackAndSetCursor(p, false); }, true, true},
      {"stop keeping the cursor", [](ProjektInfo* p) { StopPlaybackAndSetCursor(p, true); }, false, false},
      {"stop at the cursor", StopPlaybackAtCursor, true, false},
  };
  SmallBuffers(4800, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MoveCursorEntry(movie_, start, 2000, -1, MCE_NO_LINKED_MOVE, nullptr);
    MoveCursorEntry(movie_, end, 40000, -1, MCE_NO_GROUPING, nullptr);
    start->mle_Group = end->mle_Group = 1;
    movie_->pi_RangeInfo.ri_Left = 2000;
    movie_->pi_RangeInfo.ri_Right = 40000;
    ASSERT_EQ(1, StartPlayback(movie_, 0, 0));
    Run(300);
    const int32_t heard = PlayUnits[0].pu_PlayPosition;
    ASSERT_GT(heard, 4000);
    c.stop(movie_);
    EXPECT_FALSE(PlaybackIsPlaying);
    EXPECT_EQ(c.startMoves ? heard : 2000, GetStartMarkerPos(movie_));
    EXPECT_EQ(c.endFollows ? 40000 + heard - 2000 : 40000, end->mle_StartSample);
    Pump();
  }
  movie_->pi_BexView = nullptr;
}

// Looped play from a position, or from the START marker: the range starts
// there and playback loops; the same command stops it.
TEST_F(PlaybackTest, PlayingFromAPositionOrTheStartMarkerLoopsFromThere) {
  ASSERT_TRUE(ToneMovie(48000));
  SmallBuffers(4800, 4);
  SetCursorEntry(movie_, nullptr, MARKER_START, 30000);
  struct Case {
    int32_t position;
    int32_t left;
  } cases[] = {{12000, 12000}, {-1, 30000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    movie_->pi_RangeInfo.ri_Left = 0;
    movie_->pi_RangeInfo.ri_Right = 40000;
    movie_->pi_PlaySwitches = 0x48;
    StartPlaybackFrom(movie_, c.position);
    ASSERT_TRUE(PlaybackIsPlaying);
    EXPECT_EQ(c.left, movie_->pi_RangeInfo.ri_Left);
    EXPECT_EQ(0u, movie_->pi_PlaySwitches & 0x48u);
    Run(300);
    EXPECT_GE(PlayUnits[0].pu_PlayPosition, c.left);
    StartPlaybackFrom(movie_, c.position);
    EXPECT_FALSE(PlaybackIsPlaying);
    CloseAllPlayUnits();
    Pump();
  }
}

}  // namespace
}  // namespace audiotest

namespace audiotest {
namespace {

struct PrimingDisplay {
  std::vector<std::string> texts;
  std::vector<int32_t> positions;
  int32_t ends = 0;
};
PrimingDisplay g_priming;

// While playback primes its buffers the main window's progress display shows
// "Preloading... " with one step a buffer, and is cleared when it is primed.
TEST_F(PlaybackTest, PrimingShowsPreloadingWithAStepABufferInTheMainProgress) {
  ASSERT_TRUE(ToneMovie(48000));
  EnableWaveOutOutput();
  ProgramSettings.PlayBufferNumber = 0;
  g_priming = {};
  ProgressDisplayServices display;
  display.showProgressText = [](const char* text, int32_t, int32_t, int32_t) { g_priming.texts.emplace_back(text); };
  display.drawProgressPosition = [](const ProgressState* state) { g_priming.positions.push_back(state->ps_Current); };
  display.clearProgressDisplay = [] { ++g_priming.ends; };
  {
    const jxtest::ScopedServiceSet saved(ProgressDisplayServiceSlot());
    SetProgressDisplayServices(display);
    ASSERT_EQ(1, StartPlayback(movie_, 1, 0));
  }
  const int32_t buffers = PlayUnits[0].pu_BufferCount;
  StopPlayback(3);
  CloseAllPlayUnits();
  Pump();
  EXPECT_EQ(std::vector<std::string>{"Preloading... "}, g_priming.texts);
  std::vector<int32_t> steps;
  for (int32_t i = 1; i <= buffers; ++i) steps.push_back(i);
  EXPECT_EQ(steps, g_priming.positions);
  EXPECT_EQ(1, g_priming.ends);
}

}  // namespace
}  // namespace audiotest
