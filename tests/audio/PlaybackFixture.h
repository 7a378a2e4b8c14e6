// A movie played through the play units on the virtual sound device: the
// test moves the device's clock, pumps the buffer-done messages as the main
// frame would and collects the playback events and the main frame's
// messages.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#include "audio/MovieFixture.h"
#include "audio/TestWindowClass.h"
#include "audio/playback/DirectSoundOutput.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/PlaybackClock.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/playback/PlaybackOutputServices.h"
#include "audio/playback/WaveOutFeed.h"
#include "audio/preview/SmartPreviewObject.h"
#include "core/events/PlaybackEvent.h"
#include "core/log/PlaybackValues.h"
#include "core/settings/ProgramSettings.h"
#include "platform/media/AudioDevice.h"
#include "platform/ui/Input.h"
#include "platform/ui/User.h"

namespace audiotest {

struct PlaybackRecord {
  std::vector<int32_t> events;
  int32_t onceEndMessages = 0;
  int32_t stopCommands = 0;
  // Read by the looping output's timer thread.
  std::atomic<bool> foreground{false};
  void Clear() {
    events.clear();
    onceEndMessages = 0;
    stopCommands = 0;
    foreground = false;
  }
};
inline PlaybackRecord& Record() {
  static PlaybackRecord record;
  return record;
}

inline LRESULT PlaybackFrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case MM_WOM_DONE: return OnWaveOutDone(wParam, lParam);
    case WM_PLAYBACK_ONCE_END: ++Record().onceEndMessages; return 0;
    case WM_COMMAND:
      // The main frame's stop command.
      if (LOWORD(wParam) == ID_TRANSPORT_STOP) {
        ++Record().stopCommands;
        StopPlayback(65);
      }
      return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

class PlaybackTest : public MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    Record().Clear();
    UseTestWindowClass("JxPlaybackTestFrame", PlaybackFrameProc);
    frame_ = CreateWindow("JxPlaybackTestFrame", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                          nullptr, nullptr);
    ASSERT_TRUE(frame_);
    static HWND frame;
    frame = frame_;
    PlaybackOutputServices hooks;
    hooks.mainFrame = [] { return frame; };
    hooks.isOwnProcessInForeground = [] { return Record().foreground.load(); };
    savedHooks_ = SetPlaybackOutputServices(hooks);
    playbackEvents_ =
        events::OnPlaybackEvent().Subscribe([](const PlaybackEvent& e) { Record().events.push_back(e.event); });
    savedSettings_ = {InitialSettings.studioBuffer, ProgramSettings.StudioBufferDirectSound,
                      ProgramSettings.PlayBufferNumber, ProgramSettings.TestBuffer1, ProgramSettings.TestBuffer2};
    JxVirtualAudio::Enable(true);
    SetAbortFlag(0);
  }
  void TearDown() override {
    StopPlayback(3);
    Pump();
    CloseAllPlayUnits();
    Pump();
    PlayUnits[0].pu_UseDirectSound = false;
    PlaybackToggleState = 0;
    PlaybackSpaceArmed = 0;
    JxInputKey(VK_SPACE, false);
    JxInputKey(VK_ESCAPE, false);
    JxVirtualAudio::Enable(false);
    SetPlaybackOutputServices(savedHooks_);
    playbackEvents_.Reset();
    InitialSettings.studioBuffer = savedSettings_[0];
    ProgramSettings.StudioBufferDirectSound = savedSettings_[1];
    ProgramSettings.PlayBufferNumber = savedSettings_[2];
    ProgramSettings.TestBuffer1 = savedSettings_[3];
    ProgramSettings.TestBuffer2 = savedSettings_[4];
    for (ProjektInfo* media : media_) FreeProjectMixer(media);
    // Playback's keys made the program's smart preview object, which lives as
    // long as the program: it goes with the test, so that the next one
    // starts without it (and without the sound pool catalogue it holds).
    DeleteSmartPreviewObject();
    DestroyWindow(frame_);
    SetAbortFlag(0);
    MovieTest::TearDown();
  }

  static void Pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }

  // The device plays `ms` milliseconds in steps; between steps the main
  // frame handles its messages and delivers the due events.
  static void Run(uint32_t ms, uint32_t step = 5) {
    for (uint32_t done = 0; done < ms; done += step) {
      JxVirtualAudio::Advance(step);
      Pump();
      if (PlaybackIsPlaying) DeliverPlaybackEvents(&PlayUnits[0], true);
    }
  }

  // Runs until playback has stopped; false when it still plays after `ms`.
  static bool RunUntilStopped(uint32_t ms) {
    for (uint32_t done = 0; done < ms && PlaybackIsPlaying; done += 5) Run(5);
    return !PlaybackIsPlaying;
  }

  // Frame f of the tone: never 0, so that where it starts can be found.
  static int16_t Tone(int32_t f, int32_t channel) {
    const double v = 9000.0 * std::sin(f * 0.031 + channel) + (channel ? -3001 : 3001);
    return static_cast<int16_t>(v);
  }

  // A movie of `frames` with one stereo tone object over all of it.
  ProjektInfo* ToneMovie(int32_t frames, int32_t tracks = 1) {
    if (!NewMovie(tracks, frames)) return nullptr;
    std::vector<int16_t> samples;
    for (int32_t f = 0; f < frames; ++f)
      for (int32_t c = 0; c < 2; ++c) samples.push_back(Tone(f, c));
    SampleInfo* source = NewSource("tone", samples, 2);
    if (!source) return nullptr;
    for (int32_t t = 0; t < tracks; ++t) AddObject(t, 0, frames, source, 0);
    movie_->pi_RangeInfo.ri_Left = 0;
    movie_->pi_RangeInfo.ri_Right = frames;
    return movie_;
  }

  // The mixdown of [start, end) as 16-bit stereo values.
  std::vector<int16_t> Mixdown(int32_t start, int32_t end) {
    const std::filesystem::path file = folder_ / "reference.wav";
    EXPECT_EQ(1, RenderMovieRangeToWave(movie_, file.string().c_str(), start, end, end - start, false, false, 0));
    return ReadWaveSamples(file);
  }

  // The recorded values from the first frame that is not silence.
  static std::vector<int16_t> FromFirstSound(const std::vector<uint8_t>& bytes) {
    std::vector<int16_t> values(bytes.size() / 2);
    if (!values.empty()) std::memcpy(values.data(), bytes.data(), values.size() * 2);
    size_t first = 0;
    while (first + 1 < values.size() && values[first] == 0 && values[first + 1] == 0) first += 2;
    return std::vector<int16_t>(values.begin() + static_cast<long>(first), values.end());
  }

  static void SmallBuffers(int32_t frames, int32_t count) {
    InitialSettings.studioBuffer = frames;
    ProgramSettings.StudioBufferDirectSound = frames;
    ProgramSettings.PlayBufferNumber = count;
  }

  HWND frame_ = nullptr;

 private:
  PlaybackOutputServices savedHooks_;
  events::Subscription playbackEvents_;
  std::vector<int32_t> savedSettings_;
};

}  // namespace audiotest
