// The settings of the frame caches, the presets applied at start-up, the
// beep on a cache fault, the settings dialog's status text and the two
// benchmarks (one run of the cache path, one run per frame copy method).
#pragma once

#include <cstdint>
#include <string>

struct ProjektInfo;

// Program settings, section "Video" unless noted.
struct FrameCacheSettings {
  int32_t useDynamicFrameCache = 0;                    // "UseDynamicFrameCache"
  int32_t maxFrameCaches = 30;                         // "MaxFrameCaches"
  int32_t numberOfPreLoadFrames = 10;                  // "NumberOfPreLoadFrames"
  int32_t numberOfReLoadFrames = 2;                    // "NumberOfReLoadFrames"
  int32_t dvbMaxFrameCaches = 10;                      // "DVBMaxFrameCaches"
  int32_t dvbNumberOfPreLoadFrames = 10;               // "DVBNumberOfPreLoadFrames"
  int32_t useDynamicInFrameCache = 0;                  // "UseDynamicInFrameCache"
  int32_t inFrameBlockSize = 11;                       // "InFrameBlockSize"
  int32_t noUseDynamicFrameCacheMemoryManagement = 1;  // "NoUseDynamicFrameCacheMemoryManagement"
  int32_t cursorDrawMode = 0;                          // "CursorDrawMode": 0 standard, 1 after each frame, 2 timer
  int32_t useMultiMediaTimerForVideoPlayback = 0;      // "UseMultiMediaTimerForVideoPlayback"
  int32_t debugMarkFrames = 0;                         // "Special" "DebugMarkFrames"
  int32_t memCpyIndex = -1;                            // "Special" "MemCpyIndex"
  int32_t timeWindowFlags = 18;                        // "Colors" "TimeWindowFlags"
  int32_t dynamicFrameCacheSize = 2;                   // "DynamicFrameCacheSize": the preset last applied
  // Kept in memory only.
  int32_t videoTimerPeriod = 2;                        // milliseconds of the video clock timer
  int32_t beepOnCacheFaults = 0;                       // "Use Beep Function For Cache Faults"
};

FrameCacheSettings& GetFrameCacheSettings();
void ReadFrameCacheSettings();
void WriteFrameCacheSettings();

// "DebugMarkFrames" bits.
constexpr int32_t DEBUGMARK_OUTCACHE_FRAMES = 0x1;
constexpr int32_t DEBUGMARK_COLORED_BARS = 0x2;
constexpr int32_t DEBUGMARK_ASPECT_BORDERS = 0x4;
constexpr int32_t DEBUGMARK_EXPORT_TIMESTAMP = 0x8;
constexpr int32_t DEBUGMARK_PRINT_OPTIMIZATION = 0x10;

// "TimeWindowFlags": bit 0 on; bit 2 top, bit 3 middle, bit 4 bottom.
// The time display's choice: 0 disabled, 1 top, 2 middle, 3 bottom.
int32_t TimeWindowChoiceFromFlags(int32_t flags);
int32_t TimeWindowFlagsFromChoice(int32_t flags, int32_t choice);

// Applies a cache preset (0, 1 or 2); see the settings it sets in the .cpp.
void SetPlaybackCachePreset(FrameCacheSettings* settings, int32_t preset);

// The message the main frame answers with a tone (wParam frequency, lParam
// milliseconds).
constexpr unsigned kCacheFaultBeepMessage = 1200;
// With the beep switch on and a main frame, posts the beep to it.
void BeepOnCacheFault(int32_t frequency, int32_t milliseconds);
// The main frame's answer: the sound output's tone, or a logged no-op.
void AnswerCacheFaultBeep(int32_t frequency, int32_t milliseconds);

// "unknown", or "full", "half", "quarter", "small" for the first of the
// bits 1, 2, 4, 8 of "Video Settings" "Realtime Precision".
void GetRealtimePrecisionName(char* buffer);
// The kind the video is drawn with: the monitor's output type once it has
// one, else the setting "VideoOptimizationMode".
int32_t CurrentDrawingKind();
// The status text's name of a drawing kind; "(unknown)" outside the six.
const char* GetDrawingKindName(int32_t kind);
// Megabytes the caches need at a render size, as the dialog estimates.
int32_t EstimateCacheMemoryMB(bool inCache, int32_t blockSize, bool outCache, int32_t outItemIndex, int32_t width,
                              int32_t height);
// Available physical memory in megabytes.
int32_t AvailablePhysicalMemoryMB();
// The settings dialog's status text for the given choices.
std::string BuildCachePerformanceStatus(bool inCache, int32_t blockSize, bool outCache, int32_t outItemIndex,
                                        int32_t width, int32_t height);

// Benchmarks (commands 34270 and 34308). The cache run renders 1000 frames
// of 1764 samples from the movie's start; it stops early while Escape is
// down. Returns the message box's answer when it reports, else `quiet`.
int RunFrameCacheBenchmark(ProjektInfo* project, int32_t round, int quiet);
// The figures of the last cache run: elapsed milliseconds, frames rendered.
int32_t GetLastFrameCacheBenchmarkMs();
int32_t GetLastFrameCacheBenchmarkFrames();
// The report text of a finished run.
std::string FormatFrameCacheBenchmark(uint32_t durationMs);
// One run per copy method, reported in one table; returns that text.
std::string RunCopyMethodBenchmark(ProjektInfo* project);
