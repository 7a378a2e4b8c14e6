// Playback's calls into the subsystems beside it, through a stand-in for
// each: the mixer window, MIDI, capture and the tempo dialogs, the disc
// maker, the effect previews' feeders, the transport shuttle's nudge and the
// shuttle control of the transport panel. Each is reached the way the
// program reaches it: the playback commands, the virtual device's buffers
// and timers, the keys and the mouse wheel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio/PlaybackFixture.h"
#include "audio/output/AudioServices.h"
#include "audio/output/UnifiedOutput.h"
#include "audio/playback/PlaybackClock.h"
#include "audio/playback/PlaybackPeerServices.h"
#include "audio/playback/VideoClock.h"
#include "audio/preview/TransportCommands.h"
#include "core/events/PlayPosition.h"
#include "core/events/PlaybackEvent.h"
#include "model/records/Markers.h"
#include "model/records/ViewServices.h"
#include "support/ScopedServiceSet.h"
#include "support/ScopedValue.h"
#include "video/cache/FrameCacheSettings.h"
#include "video/diag/PerfTimers.h"

namespace audiotest {
namespace {

struct PeerRecord {
  std::vector<std::string> calls;
  std::vector<std::pair<int32_t, int32_t>> captureCursor, tempoCursor, cursorMoves;
  std::vector<std::pair<int64_t, COLORREF>> viewPositions;
  int32_t meterLevels = 0, masterLevels = 0, meterRedraws = 0, fed = 0, lastMode = 0;
  bool midiPlaying = false, captureVisible = true, layoutVisible = false, midiRefuses = false;
  HWND shuttle = nullptr;
};
PeerRecord& Peers() {
  static PeerRecord record;
  return record;
}
void Call(std::string text) { Peers().calls.push_back(std::move(text)); }

PlaybackPeerServices StandIns() {
  PlaybackPeerServices s;
  s.setMixerMeterLevels = [](ProjektInfo*, int32_t track, int32_t, int32_t) {
    ++Peers().meterLevels;
    if (track == -1) ++Peers().masterLevels;
  };
  s.redrawMixerMeters = [](ProjektInfo*) { ++Peers().meterRedraws; };
  s.setMixerStripsPlaying = [](ProjektInfo*, bool on) { Call(on ? "strips playing" : "strips stopped"); };
  s.prepareMidiTracks = [](ProjektInfo*, bool device) {
    Call(device ? "midi tracks, device" : "midi tracks");
    return !Peers().midiRefuses;
  };
  s.startMidiClock = [] { Call("midi clock"); };
  s.stopMidiPlayback = [] { Call("midi stop"); };
  s.isMidiPlaying = [] { return Peers().midiPlaying; };
  s.keepDisplayAwake = [](bool awake) { Call(awake ? "display awake" : "display idle"); };
  s.notifyCaptureDialogStopped = [] { Call("recording dialog stopped"); };
  s.drawCaptureDialogCursor = [](ProjektInfo*, int32_t drawn, int32_t position) {
    if (Peers().captureVisible) Peers().captureCursor.emplace_back(drawn, position);
    return Peers().captureVisible;
  };
  s.drawTempoDialogCursor = [](ProjektInfo*, int32_t drawn, int32_t position) {
    Peers().tempoCursor.emplace_back(drawn, position);
    return true;
  };
  s.isDiscMakerLayoutVisible = [] { return Peers().layoutVisible; };
  s.isShuttleControl = [](HWND window) { return window == Peers().shuttle; };
  return s;
}

class PlaybackPeersTest : public PlaybackTest {
 protected:
  void SetUp() override {
    PlaybackTest::SetUp();
    Peers() = PeerRecord{};
    saved_ = PlaybackPeerServiceSlot().Exchange(StandIns());
    // What only hears of playback subscribes: the play state's events and
    // the cursor's moves with their colour.
    heard_ = events::OnPlaybackEvent().Subscribe([](const PlaybackEvent& e) { Call("event " + std::to_string(e.event)); });
    moved_ = events::OnPlayPosition().Subscribe([](const PlayPosition& p) {
      Peers().cursorMoves.emplace_back(p.drawn, p.position);
      Peers().viewPositions.emplace_back(p.position, p.colour);
    });
  }
  void TearDown() override {
    PlaybackTest::TearDown();
    heard_.Reset();
    moved_.Reset();
    PlaybackPeerServiceSlot().Exchange(saved_);
  }
  static void Clear(PlaybackPeerServices& s) { s = PlaybackPeerServices{}; }
  PlaybackPeerServices saved_;
  events::Subscription heard_, moved_;
};

// A start tells the mixer, MIDI and capture in playback's order and
// publishes the starting and playing events among them, and every way
// playback ends tells them again and publishes the stop: the stop command,
// the end of a play-once range and Escape. The screen saver comes back
// each time, also when the range ended by itself.
TEST_F(PlaybackPeersTest, StartAndEveryKindOfStopReachTheMixerMidiCaptureAndTheSubscribersInOrder) {
  ASSERT_TRUE(ToneMovie(48000));
  SmallBuffers(4800, 4);
  Record().foreground = true;
  const std::vector<std::string> started = {"event 5",      "display awake", "strips playing", "midi tracks, device",
                                            "event 7",      "event 7",       "midi clock"};
  const std::vector<std::string> stopped = {"display idle", "recording dialog stopped", "midi stop", "event 6",
                                            "strips stopped"};
  enum class Stop { Command, RangeEnd, Escape };
  for (Stop how : {Stop::Command, Stop::RangeEnd, Stop::Escape}) {
    SCOPED_TRACE(static_cast<int>(how));
    Peers() = PeerRecord{};
    if (how == Stop::RangeEnd) movie_->pi_PlaySwitches |= PLAY_LOOP_OFF;
    ASSERT_EQ(1, StartPlayback(movie_, 0, 0));
    EXPECT_EQ(started, Peers().calls);
    Peers().calls.clear();
    Run(300);
    ASSERT_TRUE(PlaybackIsPlaying);
    if (how == Stop::Command) StopPlayback(3);
    if (how == Stop::Escape) JxInputKey(VK_ESCAPE, true);
    EXPECT_TRUE(RunUntilStopped(3000));
    JxInputKey(VK_ESCAPE, false);
    EXPECT_EQ(stopped, Peers().calls);
    // The master's levels reached the mixer, which redrew after deliveries.
    EXPECT_GT(Peers().masterLevels, 0);
    EXPECT_GT(Peers().meterRedraws, 0);
    // The subscribers heard each new play position with the cursor's colour.
    ASSERT_FALSE(Peers().viewPositions.empty());
    EXPECT_EQ(GetArrangerCursorColor(), Peers().viewPositions.back().second);
    EXPECT_LE(Peers().meterRedraws, Peers().meterLevels);
    movie_->pi_PlaySwitches &= ~PLAY_LOOP_OFF;
    CloseAllPlayUnits();
    Pump();
  }
}

// A movie whose view mode shows the picture track updates the mixer's strips
// only while its view is there.
TEST_F(PlaybackPeersTest, TheStripsWaitForTheViewOfAMovieThatShowsThePictureTrack) {
  ASSERT_TRUE(ToneMovie(48000));
  const jxtest::ScopedServiceSet savedViews(ViewServiceSlot());
  for (uint64_t flags : {uint64_t{0}, uint64_t{0x40}}) {
    SCOPED_TRACE(flags);
    static uint64_t modeFlags;
    modeFlags = flags;
    ViewServiceSlot().Update([](ViewServices& v) { v.viewModeFlags = [](int32_t) { return modeFlags; }; });
    Peers() = PeerRecord{};
    ASSERT_EQ(1, StartPlayback(movie_, 0, 0));
    StopPlayback(3);
    EXPECT_TRUE(RunUntilStopped(3000));
    const bool updated = std::count(Peers().calls.begin(), Peers().calls.end(), "strips playing") == 1 &&
                         std::count(Peers().calls.begin(), Peers().calls.end(), "strips stopped") == 1;
    EXPECT_EQ(flags == 0, updated) << "no view window here";
    CloseAllPlayUnits();
    Pump();
  }
}

// The end of a play-once range, which the main frame passes on, is published
// and ends nothing of playback's own.
TEST_F(PlaybackPeersTest, TheEndOfAPlayOnceRangeIsPublished) {
  ASSERT_TRUE(ToneMovie(48000));
  NotifyProjektEvent(movie_, PLAYBACK_EVENT_ONCE_END);
  EXPECT_EQ((std::vector<std::string>{"event 28"}), Peers().calls);
}

// A start that fails gives the screen saver back and publishes the stop
// after the start.
TEST_F(PlaybackPeersTest, AFailedStartGivesTheDisplayBackAndPublishesTheStop) {
  ASSERT_TRUE(ToneMovie(48000));
  movie_->pi_Size = 0;  // nothing to play
  EXPECT_EQ(0, StartPlayback(movie_, 0, 0));
  EXPECT_EQ((std::vector<std::string>{"event 5", "display awake", "display idle", "event 6", "strips stopped"}),
            Peers().calls);
}

// MIDI that refuses the playback (its device does not open) leaves nothing
// playing and the start reports the failure.
TEST_F(PlaybackPeersTest, MidiThatRefusesThePlaybackStopsItsStart) {
  ASSERT_TRUE(ToneMovie(48000));
  SmallBuffers(4800, 4);
  Peers().midiRefuses = true;
  EXPECT_EQ(0, StartPlayback(movie_, 0, 0));
  EXPECT_FALSE(PlaybackIsPlaying.load());
  EXPECT_EQ(std::count(Peers().calls.begin(), Peers().calls.end(), "midi clock"), 0);
  Peers() = PeerRecord{};
  EXPECT_EQ(1, StartPlayback(movie_, 0, 0));
  StopPlayback(3);
  EXPECT_TRUE(RunUntilStopped(3000));
}

// A media project's cursor moves in the recording dialog while that is
// shown, else in the tempo dialogs; a movie's in neither. The play
// positions published tell of every stretch the cursor crossed, one after
// the other.
TEST_F(PlaybackPeersTest, AMediaProjectsCursorMovesInTheRecordingDialogElseInTheTempoDialogs) {
  ASSERT_TRUE(ToneMovie(48000));
  std::vector<int16_t> mono(48000, 1000);
  NewSource("mono", mono, 1);
  ProjektInfo* media = media_.back();
  InitProjectMixer(media);
  media->pi_RangeInfo.ri_Left = 0;
  media->pi_RangeInfo.ri_Right = media->pi_Size;
  // The open dialog has the positions of media projects queued.
  AudioServices audio = GetAudioServices();
  const AudioServices savedAudio = audio;
  audio.isPositionWatcherOpen = [] { return true; };
  SetAudioServices(audio);
  const struct {
    const char* name;
    bool movie, captureVisible;
    bool inCapture, inTempo;
  } cases[] = {
      {"recording dialog shown", false, true, true, false},
      {"recording dialog hidden", false, false, false, true},
      {"movie", true, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Peers() = PeerRecord{};
    Peers().captureVisible = c.captureVisible;
    SmallBuffers(4800, 4);
    ASSERT_EQ(1, StartPlayback(c.movie ? movie_ : media, 0, 0));
    Run(400);
    StopPlayback(3);
    Pump();
    EXPECT_EQ(c.inCapture, !Peers().captureCursor.empty());
    EXPECT_EQ(c.inTempo, !Peers().tempoCursor.empty());
    const auto& steps = Peers().cursorMoves;
    ASSERT_GE(steps.size(), 3u);
    if (c.inCapture) EXPECT_EQ(steps, Peers().captureCursor);
    if (c.inTempo) EXPECT_EQ(steps, Peers().tempoCursor);
    EXPECT_EQ(-1, steps.front().first);
    EXPECT_EQ(-1, steps.back().second) << "the stop erases the cursor";
    for (size_t i = 1; i < steps.size(); ++i) EXPECT_EQ(steps[i - 1].second, steps[i].first);
    CloseAllPlayUnits();
    Pump();
  }
  SetAudioServices(savedAudio);
}

// An edit during playback drops the queued buffers so that the new mix is
// heard at once, unless MIDI plays along with them.
TEST_F(PlaybackPeersTest, AnEditDropsTheQueuedBuffersUnlessMidiPlaysAlong) {
  ASSERT_TRUE(ToneMovie(96000));
  for (bool midi : {false, true}) {
    SCOPED_TRACE(midi ? "MIDI plays" : "no MIDI");
    Peers().midiPlaying = midi;
    SmallBuffers(4800, 4);
    ASSERT_EQ(1, StartPlayback(movie_, 0, 0));
    Run(150);
    const int64_t before = PlayUnits[0].pu_RenderedSamples;
    MarkCurrentProjectChanged(movie_);  // what an edit does
    Run(60);
    const int64_t blocks = (PlayUnits[0].pu_RenderedSamples - before) / 4800;
    if (midi)
      EXPECT_LE(blocks, 1);
    else
      EXPECT_GE(blocks, 4);
    StopPlayback(3);
    CloseAllPlayUnits();
    Pump();
  }
}

// The previews of the effects, the spectral effects and the tempo detection
// play what their feeder puts into the buffer; without one they play
// silence.
TEST_F(PlaybackPeersTest, EffectPreviewsPlayWhatTheirFeederGivesElseSilence) {
  const struct {
    int32_t mode;
    bool feeder;
    int16_t heard;
  } cases[] = {{PLAY_MODE_EFFECT_PREVIEW, true, 1234}, {PLAY_MODE_TEMPO_PREVIEW, true, 1234},
               {PLAY_MODE_GATER_PREVIEW, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Peers() = PeerRecord{};
    PlaybackPeerServiceSlot().Update([&c](PlaybackPeerServices& s) {
      s.feedEffectPreview = nullptr;
      if (c.feeder)
        s.feedEffectPreview = [](PlayUnit* unit, int32_t mode) {
          ++Peers().fed;
          Peers().lastMode = mode;
          if (++unit->pu_NextBuffer >= unit->pu_BufferCount) unit->pu_NextBuffer = 0;
          auto* values = reinterpret_cast<int16_t*>(unit->pu_DeviceBuffer[unit->pu_NextBuffer]);
          for (int32_t i = 0; i < unit->pu_BufferLength / 2; ++i) values[i] = 1234;
          return true;
        };
    });
    JxVirtualAudio::StartRecording();
    ASSERT_EQ(1, StartPreviewPlayback(nullptr, frame_, c.mode, 2, 16, nullptr, 0, 44100, 0, nullptr));
    Run(200);
    StopPreviewPlayback();
    const std::vector<uint8_t> bytes = JxVirtualAudio::Recording();
    ASSERT_GE(bytes.size(), 4000u);
    const auto* values = reinterpret_cast<const int16_t*>(bytes.data());
    for (size_t i = 0; i < bytes.size() / 2; i += 97) ASSERT_EQ(c.heard, values[i]) << i;
    EXPECT_EQ(c.feeder ? c.mode : 0, Peers().lastMode);
    EXPECT_EQ(c.feeder, Peers().fed >= 4);
    CloseAllPlayUnits();
    Pump();
  }
}

// While the disc maker's layout is shown, Space is its own: the looping
// output plays on, and stops once the layout is gone.
TEST_F(PlaybackPeersTest, SpaceDoesNotStopTheLoopingOutputWhileTheDiscMakersLayoutIsShown) {
  ASSERT_TRUE(ToneMovie(96000));
  Record().foreground = true;
  EnableDirectSoundOutput();
  ProgramSettings.StudioBufferDirectSound = 4800;
  ASSERT_EQ(1, StartPlayback(movie_, 0, 0));
  Run(100);
  Peers().layoutVisible = true;
  JxInputKey(VK_SPACE, true);
  Run(200);
  EXPECT_TRUE(PlaybackIsPlaying);
  EXPECT_EQ(0, PlayUnits[0].pu_DSFlags.load());
  Peers().layoutVisible = false;
  for (int i = 0; i < 20 && !PlayUnits[0].pu_DSFlags.load(); ++i) JxVirtualAudio::Advance(2);
  EXPECT_EQ(DS_STOP_SPACE, PlayUnits[0].pu_DSFlags.load());
  JxInputKey(VK_SPACE, false);
}

// While the shuttle holds a nudge direction, every video tick of either
// timer moves the START marker one nudge step that way; a jog (position
// mode 8) holds the video ticks and with them the nudge.
TEST_F(PlaybackPeersTest, ANudgeDirectionMovesTheStartMarkerByNudgeStepsFromEitherTimer) {
  ASSERT_TRUE(ToneMovie(960000));
  movie_->pi_FrameRate = 25;
  movie_->pi_RasterOn = 1;
  const double step = GetNudgeStep(movie_, false);
  ASSERT_GT(step, 1.0);
  FrameCacheSettings& cache = GetFrameCacheSettings();
  const jxtest::ScopedValue<FrameCacheSettings> savedCache(cache);
  const jxtest::ScopedValue<uint32_t> savedFlags(InitialSettings.flags);
  const jxtest::ScopedValue<decltype(GetTransportShuttle().positionMode)> positionMode(
      GetTransportShuttle().positionMode);
  InitialSettings.flags |= kFlagsVideoFollowsAudio;
  ASSERT_TRUE(RegisterTableTimer(&PT_TimeFuncVideo));
  ASSERT_TRUE(RegisterTableTimer(&PT_DrawCacheFrame));
  cache.useMultiMediaTimerForVideoPlayback = 1;
  cache.videoTimerPeriod = 10;
  SetCursorEntry(movie_, nullptr, MARKER_START, 480000);
  const struct {
    const char* name;
    bool directSound;
    int32_t direction, positionMode;
    int sign;
  } cases[] = {
      {"video clock forward", false, 1, 0, 1},  {"video clock backward", false, 2, 0, -1},
      {"looping output forward", true, 1, 0, 1}, {"looping output backward", true, 2, 0, -1},
      {"jog", false, 1, 8, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.directSound) {
      EnableDirectSoundOutput();
      ProgramSettings.StudioBufferDirectSound = 4800;
    } else {
      EnableWaveOutOutput();
      SmallBuffers(4800, 4);
    }
    GetTransportShuttle().positionMode = c.positionMode;
    ASSERT_EQ(1, StartPlayback(movie_, 0, 0));
    Run(100);
    const int32_t before = GetStartMarkerPos(movie_);
    PlayUnits[0].pu_DSNudge = c.direction;
    Run(200);
    PlayUnits[0].pu_DSNudge = 0;
    Run(20);
    const int32_t moved = GetStartMarkerPos(movie_) - before;
    Run(100);
    EXPECT_EQ(moved, GetStartMarkerPos(movie_) - before) << "no nudge without a direction";
    EXPECT_EQ(0, std::fmod(moved, step));
    if (c.sign == 0) EXPECT_EQ(0, moved);
    if (c.sign != 0) EXPECT_GE(moved * c.sign / step, 5);
    StopPlayback(3);
    CloseAllPlayUnits();
    Pump();
  }
  FreeAllPerformanceTimers();
}

int32_t shuttleWheels = 0;
LRESULT ShuttleProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_MOUSEWHEEL) {
    ++shuttleWheels;
    return 1;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The wheel turned over the transport panel's shuttle control goes to the
// control, whichever window has the focus; over another window, or without
// a transport panel, it is left to the window that got it.
TEST_F(PlaybackPeersTest, TheWheelOverTheShuttleControlTurnsIt) {
  UseTestWindowClass("JxShuttleControlStandIn", ShuttleProc);
  HWND control = CreateWindow("JxShuttleControlStandIn", "shuttle", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 300, 80,
                              40, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(control);
  ShowWindow(frame_, SW_SHOW);
  SetFocus(frame_);
  const struct {
    const char* name;
    POINT at;
    bool panel;
    bool consumed;
  } cases[] = {
      {"over the control", {320, 320}, true, true},
      {"over the frame", {20, 20}, true, false},
      {"no transport panel", {320, 320}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Peers().shuttle = c.panel ? control : nullptr;
    shuttleWheels = 0;
    JxInputMouseMove(c.at);
    Pump();
    JxInputMouseWheel(c.at, 120);
    MSG msg{};
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_MOUSEWHEEL, WM_MOUSEWHEEL, PM_REMOVE));
    EXPECT_EQ(c.consumed, PreTranslateTransportKeys(&msg));
    EXPECT_EQ(c.consumed ? 1 : 0, shuttleWheels);
    Pump();
  }
  DestroyWindow(control);
}

}  // namespace
}  // namespace audiotest
