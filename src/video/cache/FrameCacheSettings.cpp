/*
 * Keeps the one settings record of the frame caches and acts on it. A table of keys drives both
 * loading and saving, and loading also puts the chosen frame copy method into force. The presets
 * rewrite part of the record and drop the cached frames of the active movie, while the status text
 * combines the record, the playback state and a memory estimate. The benchmarks render a fixed
 * stretch of a project through the caches; the copy method comparison repeats that run once per
 * method and reads the shared performance timers after each.
 */
#include "video/cache/FrameCacheSettings.h"

#include <sys/sysinfo.h>

#include <cstdio>
#include <cstring>

#include "core/log/Logger.h"
#include "core/samples/Progress.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "model/records/PlaybackServices.h"
#include "model/records/ShellServices.h"
#include "platform/ui/User.h"
#include "platform/win/Time.h"
#include "records/Projekt.h"
#include "video/bitmaps/LpbiDraw.h"
#include "video/cache/FrameCache.h"
#include "video/cache/FrameCacheMonitor.h"
#include "video/cache/FrameCacheServices.h"
#include "video/diag/PerfTimers.h"
#include "video/engine/EngineServices.h"
#include "video/engine/RenderEntry.h"

namespace frame_cache_settings_detail {

// One stored setting: where it lives in the ini file, which int32_t of the record it fills and the
// value used when the key is absent. The pointer to member lets a single loop serve every row, so
// a new stored setting needs only a field and a row. A field without a row, such as
// videoTimerPeriod, starts from its initialiser at each program start.
struct Key {
  const char* section;
  const char* name;
  int32_t FrameCacheSettings::*member;
  int32_t fallback;
};

// Every stored key with its default.
const Key kKeys[] = {
    {"Video", "UseDynamicFrameCache", &FrameCacheSettings::useDynamicFrameCache, 0},
    {"Video", "MaxFrameCaches", &FrameCacheSettings::maxFrameCaches, 30},
    {"Video", "NumberOfPreLoadFrames", &FrameCacheSettings::numberOfPreLoadFrames, 10},
    {"Video", "NumberOfReLoadFrames", &FrameCacheSettings::numberOfReLoadFrames, 2},
    {"Video", "DVBMaxFrameCaches", &FrameCacheSettings::dvbMaxFrameCaches, 10},
    {"Video", "DVBNumberOfPreLoadFrames", &FrameCacheSettings::dvbNumberOfPreLoadFrames, 10},
    {"Video", "UseDynamicInFrameCache", &FrameCacheSettings::useDynamicInFrameCache, 0},
    {"Video", "InFrameBlockSize", &FrameCacheSettings::inFrameBlockSize, 11},
    {"Video", "NoUseDynamicFrameCacheMemoryManagement", &FrameCacheSettings::noUseDynamicFrameCacheMemoryManagement,
     1},
    {"Video", "CursorDrawMode", &FrameCacheSettings::cursorDrawMode, 0},
    {"Video", "UseMultiMediaTimerForVideoPlayback", &FrameCacheSettings::useMultiMediaTimerForVideoPlayback, 0},
    {"Special", "DebugMarkFrames", &FrameCacheSettings::debugMarkFrames, 0},
    {"Special", "MemCpyIndex", &FrameCacheSettings::memCpyIndex, -1},
    {"Colors", "TimeWindowFlags", &FrameCacheSettings::timeWindowFlags, 18},
    {"Video", "DynamicFrameCacheSize", &FrameCacheSettings::dynamicFrameCacheSize, 2},
};

// Both stay 0 until a cache run has finished, and a run without a project leaves them as they
// were.
int32_t g_lastBenchmarkMs = 0;
int32_t g_lastBenchmarkFrames = 0;

// 1000 frames of 1764 samples: 40 seconds of a 44100 Hz movie at 25 frames.
constexpr int32_t kBenchmarkStep = 1764;
// Must stay a whole multiple of the step: 1764000 / 1764 gives the 1000 frames by which the report
// divides.
constexpr int32_t kBenchmarkLength = 1764000;
// The display names of the two renderer kinds in the string table.
constexpr int kOverlayMixerName = 5197;
constexpr int kStandardRendererName = 5276;

}  // namespace frame_cache_settings_detail

using namespace frame_cache_settings_detail;

// The record is built on the first call, and callers share it by reference, so a change is seen at
// once everywhere but reaches the ini file only through WriteFrameCacheSettings.
FrameCacheSettings& GetFrameCacheSettings() {
  static FrameCacheSettings settings;
  return settings;
}

void ReadFrameCacheSettings() {
  FrameCacheSettings& s = GetFrameCacheSettings();
  for (const Key& key : kKeys) s.*key.member = ReadProgramIniInt(key.section, key.name, key.fallback);
  // Loading the number alone changes nothing for the copy routine; it has to be told. The default
  // of -1 is passed on as it is.
  SetCopyMemoryMethod(s.memCpyIndex);
}

void WriteFrameCacheSettings() {
  const FrameCacheSettings& s = GetFrameCacheSettings();
  for (const Key& key : kKeys) WriteProgramIniInt(key.section, key.name, s.*key.member);
}

// The test order decides when several position bits are set: 0x0D has top and middle and gives 2.
// With the on bit clear the position is ignored, so the default 18 (0x12) gives 0 although its
// bottom bit is set. On without top or middle counts as bottom.
int32_t TimeWindowChoiceFromFlags(int32_t flags) {
  if (!(flags & 0x1)) return 0;
  if (flags & 0x8) return 2;
  if (flags & 0x4) return 1;
  return 3;
}

int32_t TimeWindowFlagsFromChoice(int32_t flags, int32_t choice) {
  // Only the on bit and the three position bits are replaced; the others survive. For flags 18 and
  // choice 2, 0x12 becomes 0x02 here and 0x0B on return, which TimeWindowChoiceFromFlags reads as
  // 2 again. Choice 0, or one outside the list, leaves the display off with no position.
  flags &= ~(0x1 | 0x4 | 0x8 | 0x10);
  switch (choice) {
    case 1: return flags | 0x1 | 0x4;
    case 2: return flags | 0x1 | 0x8;
    case 3: return flags | 0x1 | 0x10;
    default: return flags;
  }
}

// Changes the given record but does not save it. Playback of the active project is stopped before
// the first field changes, so the cache sizes do not shift under a running playback. Preset 0
// turns both caches off, 1 turns on the out-frame cache with 50 frames, and 2 adds the in-frame
// cache.
void SetPlaybackCachePreset(FrameCacheSettings* settings, int32_t preset) {
  if (!settings) return;
  ProjektInfo* project = shell::GetActiveProjekt();
  if (project && frame_cache::IsPlaybackRunning()) playback::StopPlaybackAndSetCursor(project, true);
  // The slower processor gets preset 1, and the lowered number is also what dynamicFrameCacheSize
  // remembers at the end.
  if (preset == 2 && ProgramSettings.ProcessorSpeed < 1000000) preset = 1;
  settings->useDynamicFrameCache = 0;
  settings->maxFrameCaches = 30;
  settings->numberOfPreLoadFrames = 10;
  settings->numberOfReLoadFrames = 2;
  settings->useDynamicInFrameCache = 0;
  settings->inFrameBlockSize = 11;
  if (preset == 1 || preset == 2) {
    settings->useDynamicFrameCache = 1;
    settings->maxFrameCaches = 50;
  }
  if (preset == 2) settings->useDynamicInFrameCache = 1;
  // The timer and the AVI priority follow the out-frame cache, so both must be set after the
  // preset has decided it.
  settings->useMultiMediaTimerForVideoPlayback = settings->useDynamicFrameCache;
  frame_cache::SetAviPriority(settings->useDynamicFrameCache != 0);
  if (project) ClearFrameCaches(project);
  settings->dynamicFrameCacheSize = preset;
}

void BeepOnCacheFault(int32_t frequency, int32_t milliseconds) {
  if (!GetFrameCacheSettings().beepOnCacheFaults) return;
  HWND main = frame_cache::MainFrame();
  if (!main) return;
  // Posted rather than sent, so the code that met the fault does not wait for the tone to be
  // answered.
  PostMessage(main, kCacheFaultBeepMessage, static_cast<WPARAM>(frequency), static_cast<LPARAM>(milliseconds));
}

void AnswerCacheFaultBeep(int32_t frequency, int32_t milliseconds) {
  if (auto* tone = FrameCacheServiceSlot().Get().playTone) {
    tone(frequency, milliseconds);
    return;
  }
  TraceLog("Cache fault beep %d Hz %d ms: no sound output\n", static_cast<int>(frequency),
           static_cast<int>(milliseconds));
}

// The buffer needs at least 8 bytes, for "unknown" or "quarter" with the terminator. The lowest
// set bit wins: 6 gives "half".
void GetRealtimePrecisionName(char* buffer) {
  std::strcpy(buffer, "unknown");
  const auto precision = static_cast<uint32_t>(ProgramSettings.RealtimePrecision);
  if (precision & 1) std::strcpy(buffer, "full");
  else if (precision & 2) std::strcpy(buffer, "half");
  else if (precision & 4) std::strcpy(buffer, "quarter");
  else if (precision & 8) std::strcpy(buffer, "small");
}

int32_t CurrentDrawingKind() {
  // The monitor's output type is the kind it draws with: the setting's, or
  // the standard one when the setting's kind could not be made.
  if (auto* type = GetVideoOutputServices().getVideoOutputType) {
    const auto kind = static_cast<int32_t>(type());
    // Kind 0 is a real kind, so only a negative type falls back to the setting.
    if (kind >= 0) return kind;
  }
  return ProgramSettings.VideoOptimizationMode;
}

const char* GetDrawingKindName(int32_t kind) {
  switch (kind) {
    case 0: return "VideoForWindows";
    case 1: return "DirectDraw Blit";
    case 2: return "DirectDraw Overlay";
    case 3: return "VideoMixingRenderer9";
    // The two renderer kinds by the names the program settings list them.
    case 4: return GetResStringOrDefault(kOverlayMixerName, "DirectShow (Overlay Mixer)");
    case 5: return GetResStringOrDefault(kStandardRendererName, "Standard Renderer");
    default: return "(unknown)";
  }
}

// Counts three bytes per pixel, two blocks of frames for the in-frame cache and five frames per
// list step for the out-frame cache, since outItemIndex is a combo index and not a frame count.
// Block size 11 and index 6 at 720 x 576 make 22 + 30 = 52 frames, or 64696320 bytes, reported as
// 61 MB because the shift rounds down.
int32_t EstimateCacheMemoryMB(bool inCache, int32_t blockSize, bool outCache, int32_t outItemIndex, int32_t width,
                              int32_t height) {
  const int64_t frames = (inCache ? 2 * static_cast<int64_t>(blockSize) : 0) +
                         (outCache ? 5 * static_cast<int64_t>(outItemIndex) : 0);
  // The 64-bit frame count comes first so that the whole product is computed in 64 bits. A zero or
  // negative side gives 0.
  const int64_t bytes = frames * (width > 0 ? width : 0) * (height > 0 ? height : 0) * 3;
  return static_cast<int32_t>(bytes >> 20);
}

int32_t AvailablePhysicalMemoryMB() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  // The kernel reports freeram in units of mem_unit bytes, so it must be scaled; a unit of 0 is
  // taken as single bytes.
  const uint64_t bytes = static_cast<uint64_t>(info.freeram) * (info.mem_unit ? info.mem_unit : 1);
  return static_cast<int32_t>(bytes >> 20);
}

// The arguments carry the dialog's current choices, while the timer, the VBI wait and the
// precision come from the settings in force. Without a playback service the status keeps its
// defaults and reads "Wave" and "off".
std::string BuildCachePerformanceStatus(bool inCache, int32_t blockSize, bool outCache, int32_t outItemIndex,
                                        int32_t width, int32_t height) {
  const CachePlaybackStatus playback = frame_cache::PlaybackStatus();
  const char* drawing = GetDrawingKindName(CurrentDrawingKind());
  char precision[16];
  GetRealtimePrecisionName(precision);
  char text[512];
  std::snprintf(text, sizeof text,
                "Sound: %s  \tHiPrio Timer: %s  \tFLAG_AVI_PRIO: %s\nDrawing: %s  \tVBI wait: %s\tVideo Reader res: "
                "%s\n\nUsing the settings above, Caches need at the current image resolution up to %ld MB of system "
                "memory while playback, available %ld MB.",
                playback.directSound ? "DirectSound" : "Wave",
                GetFrameCacheSettings().useMultiMediaTimerForVideoPlayback ? "ON" : "off",
                playback.aviPriority ? "ON" : "off", drawing,
                ProgramSettings.UseVBIWaitForVideoPlayback ? "ON" : "off", precision,
                static_cast<long>(EstimateCacheMemoryMB(inCache, blockSize, outCache, outItemIndex, width, height)),
                static_cast<long>(AvailablePhysicalMemoryMB()));
  return text;
}

// The divisors are the 1000 frames and the 40000 ms of movie time of a full run. A percentage
// below 100 is faster than realtime: 20000 ms gives 20 ms per frame and 50 percent.
std::string FormatFrameCacheBenchmark(uint32_t durationMs) {
  char text[160];
  std::snprintf(text, sizeof text, "Duration: %ld ms\nAverage per Frame %ld ms\nPercent Realtime %d",
                static_cast<long>(durationMs), static_cast<long>(durationMs / 1000u),
                static_cast<int>(durationMs * 100u / 40000u));
  return text;
}

int32_t GetLastFrameCacheBenchmarkMs() { return g_lastBenchmarkMs; }
int32_t GetLastFrameCacheBenchmarkFrames() { return g_lastBenchmarkFrames; }

int RunFrameCacheBenchmark(ProjektInfo* project, int32_t round, int quiet) {
  if (!project) return quiet;
  SetFrameCacheBenchmarkRunning(true);
  FrameCaches().sb_CacheFlags = CACHEFLAG_PRELOAD_BEGUN;
  // The project's own range is replaced for the run and must be put back after the loop, which
  // Escape also reaches.
  const int32_t left = project->pi_RangeInfo.ri_Left, right = project->pi_RangeInfo.ri_Right;
  project->pi_RangeInfo.ri_Left = 0;
  project->pi_RangeInfo.ri_Right = kBenchmarkLength;
  StartProgress(0, kBenchmarkLength, 1544, 0, 0, 0);
  const DWORD start = timeGetTime();
  int32_t frames = 0;
  // The high bit of GetAsyncKeyState tells that the key is down at this moment, so Escape is
  // noticed between two frames.
  for (int32_t offset = 0; offset < kBenchmarkLength && !(GetAsyncKeyState(VK_ESCAPE) & 0x8000);
       offset += kBenchmarkStep) {
    SetProgress(offset + round * kBenchmarkLength, 0);
    DrawRealTimeBMPandAVI(project, offset, 0);
    DrawFrameCacheWindow(-1);
    PurgeInFrameCache(project, offset);
    PurgeOutFrameCache(project);
    ++frames;
  }
  // Unsigned subtraction keeps the duration right even if timeGetTime wraps during the run.
  const uint32_t duration = timeGetTime() - start;
  EndProgress();
  project->pi_RangeInfo.ri_Left = left;
  project->pi_RangeInfo.ri_Right = right;
  g_lastBenchmarkMs = static_cast<int32_t>(duration);
  g_lastBenchmarkFrames = frames;
  int result = quiet;
  if (!quiet) result = ShowMessage(FormatFrameCacheBenchmark(duration).c_str());
  SetFrameCacheBenchmarkRunning(false);
  return result;
}

std::string RunCopyMethodBenchmark(ProjektInfo* project) {
  static const char* const kLabels[6] = {"KORVA Intel:\t\t", "AMD: \t\t\t", "memcpy(): \t\t",
                                         "MMX NoCache 16: \t\t", "MMX NoCache 16 Pre: \t", "SSE C-Linux: \t\t"};
  // Pointers to the timer variables, not to the timers, because a timer may be missing and is
  // looked up anew at each use. The report picks its columns by these indices, so a change of
  // order here must be followed there.
  CStopWatch** const watched[5] = {&PT_OneFrame, &PT_OutCacheBitmapCopy2Cache, &PT_InCacheBitmapCopy2Cache,
                                   &PT_BitmapCopy, &PT_Memcpy};
  FrameCacheSettings& settings = GetFrameCacheSettings();
  const int32_t remembered = settings.memCpyIndex;
  double averages[6][5] = {};
  for (int method = 0; method < 6; ++method) {
    {
      // The inner block releases the timer lock before the run starts, so the lock is held only
      // for the reset and later for reading the averages.
      std::lock_guard<std::recursive_mutex> hold(PerformanceTimerLock());
      for (CStopWatch** variable : watched)
        if (*variable) (*variable)->Reset();
    }
    settings.memCpyIndex = method;
    SetCopyMemoryMethod(method);
    // The quiet flag of 1 suppresses the message box of each run. Escape ends only the current
    // method's run; the loop then goes on to the next method.
    RunFrameCacheBenchmark(project, method, 1);
    std::lock_guard<std::recursive_mutex> hold(PerformanceTimerLock());
    for (int i = 0; i < 5; ++i) averages[method][i] = *watched[i] ? (*watched[i])->GetAverageMs() : 0.0;
  }
  // The comparison must leave the user's method in force, both in the record and in the copy
  // routine, even when it is -1.
  settings.memCpyIndex = remembered;
  SetCopyMemoryMethod(remembered);
  std::string text = "memcpy\t\t\treader\t\tin cache\t\tengine\t\tout cache\t\tframe\t\t\n\n";
  for (int method = 0; method < 6; ++method) {
    char line[200];
    // reader, in cache (halved), engine, out cache, frame
    std::snprintf(line, sizeof line, "%s %6.3lf ms\t %6.3lf ms\t %6.3lf ms\t %6.3lf ms\t %6.3lf ms\n", kLabels[method],
                  averages[method][3], averages[method][2] * 0.5, averages[method][4], averages[method][1],
                  averages[method][0]);
    text += line;
  }
  MessageBox(nullptr, text.c_str(), "", MB_OK);
  return text;
}
