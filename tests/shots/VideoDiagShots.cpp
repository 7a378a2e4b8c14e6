// Shots of the video engine's diagnostic windows: the performance monitor with
// its figures, the engine options, the frame cache monitor with cached frames
// plotted, and the frame cache settings.
#include "Shots.h"

#include "core/DialogScript.h"
#include "core/memory/TypedMemory.h"
#include "core/system/CpuFeatures.h"
#include "platform/win/Time.h"
#include "model/records/ShellServices.h"
#include "records/Projekt.h"
#include "support/Deadline.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/cache/FrameCache.h"
#include "video/cache/FrameCacheMonitor.h"
#include "video/cache/FrameCacheServices.h"
#include "video/cache/FrameCacheSettings.h"
#include "video/cache/FrameCacheSettingsDialog.h"
#include "video/diag/PerfTimers.h"
#include "video/diag/PerformanceDialog.h"
#include "video/diag/VideoEngineOptions.h"

#include <chrono>

namespace shots {
namespace {

// Returns once the clock has moved on by at least `span`, so that a stage
// timed around it measures more than nothing.
void LetTimePass(std::chrono::milliseconds span) {
  const auto until = std::chrono::steady_clock::now() + span;
  jxtest::PollUntil([until] { return std::chrono::steady_clock::now() >= until; });
}

// A few frames measured, so that the figures are not all zero.
void MeasureFrames() {
  RegisterStaticPerformanceTimers();
  for (int frame = 0; frame < 3; ++frame) {
    StartFrameTimer();
    StartPerformanceTimer(&PT_GetVideoFrame, false, false);
    LetTimePass(std::chrono::milliseconds(2));
    StopPerformanceTimer(&PT_GetVideoFrame, false);
    StartPerformanceTimer(&PT_Mix, false, false);
    LetTimePass(std::chrono::milliseconds(1));
    StopPerformanceTimer(&PT_Mix, false);
    StopFrameTimer();
  }
}

void PerformanceMonitorShot(ShotFixture& f, ShotRun& run) {
  MeasureFrames();
  ShowPerformanceDialog(&f.owner);
  CPerformanceDialog* dialog = GetPerformanceDialog();
  ASSERT_NE(nullptr, dialog);
  dialog->SetBaseTime(timeGetTime() - 40);
  dialog->FillList();
  run.Grab(dialog->m_hWnd);
  dialog->Close();  // as the user closes it: the next program start leaves it closed
  FreeAllPerformanceTimers();
}

void EngineOptionsShot(ShotFixture& f, ShotRun& run) {
  RegisterStaticPerformanceTimers();
  const int32_t sse2 = CpuFeatures.sse2Present;
  CpuFeatures.sse2Present = 1;
  SetVideoEngineFlags(VIDENG_FLAGS_DEFAULT | VIDENG_FLAG_HQ_SUBPIXEL_DYN_SIZE_POS);
  ShowPerformanceDialog(&f.owner);
  CPerformanceDialog* dialog = GetPerformanceDialog();
  ASSERT_NE(nullptr, dialog);
  dialogtest::Click(dialog->m_hWnd, kPerfOptionsId);
  ASSERT_NE(nullptr, dialog->GetOptionsDialog());
  run.Grab(dialog->GetOptionsDialog()->m_hWnd);
  dialog->Close();  // as the user closes it: the next program start leaves it closed
  FreeAllPerformanceTimers();
  CpuFeatures.sse2Present = sse2;
  SetVideoEngineFlags(VIDENG_FLAGS_DEFAULT);
}

ProjektInfo* g_shotMovie = nullptr;

void FrameCacheMonitorShot(ShotFixture&, ShotRun& run) {
  ProjektInfo movie{};
  movie.pi_Periods = 48000;
  movie.pi_FrameRate = 25.0;
  movie.pi_Type = 2;
  movie.pi_Size = 60 * 48000;  // a minute long
  g_shotMovie = &movie;
  FrameCacheSettings before = GetFrameCacheSettings();
  GetFrameCacheSettings().useDynamicFrameCache = 1;
  GetFrameCacheSettings().useDynamicInFrameCache = 1;
  FrameCacheServices old = FrameCacheServiceSlot().Update(
      [](FrameCacheServices& set) {
        set.playUnitState = [](ProjektInfo*) { return PLAYUNIT_STATE_RUNNING; };
        // Two seconds of sound written ahead of the play clock at frame 125.
        set.playbackFigures = [](ProjektInfo*, CachePlaybackFigures* figures) {
          figures->writtenSamples = 125 * 1920 + 96000;
          figures->playTimeSamples = 125 * 1920;
          figures->directSound = true;
          figures->devicePosition = 125 * 1920;
          figures->playbackStartMs = timeGetTime() - 5000;
          figures->pendingBlocks = 3;
          for (int i = 0; i < 3; ++i) figures->pendingPositions[i] = (127 + 4 * i) * 1920;
          return true;
        };
      });
  ShellServices shellBefore = ShellServiceSlot().Update(
      [](ShellServices& set) { set.getActiveProjekt = [] { return g_shotMovie; }; });
  ShowFrameCacheWindow();
  CDynamicFrameCache* window = GetFrameCacheWindow();
  ASSERT_NE(nullptr, window);
  BITMAPINFOHEADER* frame = CreateLpbi(32, 18, 24, MEMTYPE_FRAME_CACHE);
  ASSERT_NE(nullptr, frame);
  FrameCaches().sb_RenderCount = 0;
  for (int f = 120; f < 150; ++f) {
    ++FrameCaches().sb_RenderCount;
    PutOutFrameIntoCache(&movie, frame, f * 1920);
  }
  int owner = 0;
  for (int f = 118; f < 140; ++f) PutInFrameIntoCache(&movie, &owner, frame, f * 1920, f * 1920, 0);
  FreeLpbiBlock(frame, MEMTYPE_FRAME_CACHE);
  // Six seconds of playback in the time strip: at each tick of 40 ms the
  // tick's mark, a frame rendered and a source frame read (a slow read in
  // every tenth tick).
  const DWORD start = window->GetTimeStripStart();
  for (DWORD tick = 0; tick < 150; ++tick) {
    const DWORD at = start + tick * 40;
    MarkCacheTimeSpan(0xC800C8, at, at + 1);
    MarkCacheTimeSpan(0xFF0000, at + 2, at + 12);
    MarkCacheTimeSpan(tick % 10 == 9 ? 0x00FF00 : 0x00FFFF, at + 13, at + (tick % 10 == 9 ? 38 : 17));
    MarkCacheTimeSpan(0xFF6400, at + 18, at + 20);
  }
  DrawFrameCacheWindow(125);
  run.Grab(window->m_hWnd);
  window->Close();  // as the user closes it: the next program start leaves it closed
  ClearOutFrameCache();
  ClearInFrameCache();
  FrameCacheServiceSlot().Update([&](FrameCacheServices& set) { set = old; });
  ShellServiceSlot().Update([&](ShellServices& set) { set = shellBefore; });
  GetFrameCacheSettings() = before;
  g_shotMovie = nullptr;
}

// Opened from the movie window as the program does: the movie, at its
// television size, is the active one.
void FrameCacheSettingsShot(ShotFixture& f, ShotRun& run) {
  g_shotMovie = f.movie;
  ShellServices shellBefore =
      ShellServiceSlot().Update([](ShellServices& set) { set.getActiveProjekt = [] { return g_shotMovie; }; });
  FrameCacheSettings before = GetFrameCacheSettings();
  FrameCacheSettings& s = GetFrameCacheSettings();
  s.useDynamicFrameCache = 1;
  s.useDynamicInFrameCache = 1;
  s.maxFrameCaches = 50;
  s.inFrameBlockSize = 11;
  s.memCpyIndex = 2;
  s.timeWindowFlags = 0x11;
  dialogtest::ModalScript script([&](HWND dialog) {
    run.Grab(dialog);
    dialogtest::Click(dialog, IDCANCEL);
  });
  EditFrameCacheSettings();
  GetFrameCacheSettings() = before;
  ShellServiceSlot().Update([&](ShellServices& set) { set = shellBefore; });
  g_shotMovie = nullptr;
}

std::vector<Shot> VideoDiagShotTable() {
  return {
      {"video-performance-monitor", "Video performance monitor: the timer tree with the figures of three frames",
       PerformanceMonitorShot},
      {"video-engine-options", "Video engine options: defaults with high-quality dynamic size and position",
       EngineOptionsShot},
      {"frame-cache-monitor", "Frame cache monitor of a minute's movie: 30 rendered frames ahead, 22 source "
       "frames, six seconds of playback in the time strip",
       FrameCacheMonitorShot},
      {"frame-cache-settings", "Dynamic frame cache settings with the memory estimate of the active movie's frames", FrameCacheSettingsShot},
  };
}

const ShotGroup kVideoDiagShots("60-video-diag", VideoDiagShotTable);

}  // namespace
}  // namespace shots
