// The cache settings as stored, the presets, the beep, the status text and
// the cache benchmark's run and report.
#include "video/cache/FrameCacheSettings.h"

#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "platform/win/Profile.h"
#include "support/ScopedValue.h"
#include "video/cache/CacheTestSupport.h"
#include "video/diag/PerfTimers.h"

namespace {

using cachetest::CacheTest;
using cachetest::kFrame;

TEST_F(CacheTest, EveryCacheSettingRoundTripsThroughTheProgramSettings) {
  ReadFrameCacheSettings();
  FrameCacheSettings& s = GetFrameCacheSettings();
  // The defaults of a fresh home.
  EXPECT_EQ(1, s.noUseDynamicFrameCacheMemoryManagement);
  EXPECT_EQ(-1, s.memCpyIndex);
  EXPECT_EQ(18, s.timeWindowFlags);
  EXPECT_EQ(2, s.dynamicFrameCacheSize);
  EXPECT_EQ(0, s.debugMarkFrames);
  struct Case {
    const char* section;
    const char* key;
    // A pointer to member lets one table drive the writing, the look into the INI and the reading
    // back; a new setting needs just one more row.
    int32_t FrameCacheSettings::*member;
    int32_t value;
  } cases[] = {
      {"Video", "UseDynamicFrameCache", &FrameCacheSettings::useDynamicFrameCache, 1},
      {"Video", "MaxFrameCaches", &FrameCacheSettings::maxFrameCaches, 45},
      {"Video", "NumberOfPreLoadFrames", &FrameCacheSettings::numberOfPreLoadFrames, 17},
      {"Video", "NumberOfReLoadFrames", &FrameCacheSettings::numberOfReLoadFrames, 4},
      {"Video", "DVBMaxFrameCaches", &FrameCacheSettings::dvbMaxFrameCaches, 25},
      {"Video", "DVBNumberOfPreLoadFrames", &FrameCacheSettings::dvbNumberOfPreLoadFrames, 3},
      {"Video", "UseDynamicInFrameCache", &FrameCacheSettings::useDynamicInFrameCache, 1},
      {"Video", "InFrameBlockSize", &FrameCacheSettings::inFrameBlockSize, 21},
      {"Video", "NoUseDynamicFrameCacheMemoryManagement", &FrameCacheSettings::noUseDynamicFrameCacheMemoryManagement,
       0},
      {"Video", "CursorDrawMode", &FrameCacheSettings::cursorDrawMode, 2},
      {"Video", "UseMultiMediaTimerForVideoPlayback", &FrameCacheSettings::useMultiMediaTimerForVideoPlayback, 1},
      {"Special", "DebugMarkFrames", &FrameCacheSettings::debugMarkFrames, 0x19},
      {"Special", "MemCpyIndex", &FrameCacheSettings::memCpyIndex, 3},
      {"Colors", "TimeWindowFlags", &FrameCacheSettings::timeWindowFlags, 0x11},
      {"Video", "DynamicFrameCacheSize", &FrameCacheSettings::dynamicFrameCacheSize, 1},
  };
  for (const Case& c : cases) s.*c.member = c.value;
  WriteFrameCacheSettings();
  // In the program's INI, where the settings store keeps them.
  const std::string ini = CProgramProfile().IniPath();
  for (const Case& c : cases) {
    // The fallback -99 is no value in the table, so a key that was not written cannot pass for a
    // stored one.
    EXPECT_EQ(c.value, static_cast<int32_t>(GetPrivateProfileInt(c.section, c.key, -99, ini.c_str()))) << c.key;
    // Overwrites the setting in memory, so the later comparison can succeed only if reading really
    // fetches it again.
    s.*c.member = -7;
  }
  ReadFrameCacheSettings();
  for (const Case& c : cases) EXPECT_EQ(c.value, s.*c.member) << c.key;
  // The fixture's TearDown restores the settings in memory and not the INI. The default copy
  // method -1 is therefore written back here and loaded, in place of the 3 from the table.
  ASSERT_TRUE(WritePrivateProfileString("Special", "MemCpyIndex", "-1", ini.c_str()));
  ReadFrameCacheSettings();
}

TEST_F(CacheTest, PresetsSetTheCacheKeysAndASlowProcessorGetsNoInCache) {
  struct Case {
    int32_t preset;
    int32_t speed;
    // The preset number that is stored, followed by the expected out-cache switch, the maximum of
    // cached frames and the in-cache switch. Preset 2 at speed 999999 is lowered to 1, and the
    // unknown preset 7 is stored as given but acts like 0.
    int32_t stored, out, max, in;
  } cases[] = {
      {0, 2000000, 0, 0, 30, 0},
      {1, 2000000, 1, 1, 50, 0},
      {2, 2000000, 2, 1, 50, 1},
      {2, 999999, 1, 1, 50, 0},
      {7, 2000000, 7, 0, 30, 0},
  };
  // The speed the program measured at start-up.
  jxtest::ScopedValue<int32_t> speed(ProgramSettings.ProcessorSpeed);
  for (const Case& c : cases) {
    speed.Set(c.speed);
    // A local set of settings, filled with values no preset uses, so the last three checks show
    // that each preset overwrites them.
    FrameCacheSettings s;
    s.maxFrameCaches = 95;
    s.numberOfPreLoadFrames = 3;
    s.inFrameBlockSize = 4;
    SetPlaybackCachePreset(&s, c.preset);
    EXPECT_EQ(c.stored, s.dynamicFrameCacheSize) << c.preset << " " << c.speed;
    EXPECT_EQ(c.out, s.useDynamicFrameCache);
    EXPECT_EQ(c.out, s.useMultiMediaTimerForVideoPlayback);
    EXPECT_EQ(c.max, s.maxFrameCaches);
    EXPECT_EQ(c.in, s.useDynamicInFrameCache);
    EXPECT_EQ(10, s.numberOfPreLoadFrames);
    EXPECT_EQ(2, s.numberOfReLoadFrames);
    EXPECT_EQ(11, s.inFrameBlockSize);
  }
}

// Without bit 0x01 the choice is 0, as for 18 (0x12). With it, 0x08 gives choice 2 even when 0x04
// is set too (0x0D), 0x04 alone gives 1, and neither of them gives 3.
TEST_F(CacheTest, TheTimeDisplayChoiceReadsAndWritesItsBits) {
  struct Case {
    int32_t flags;
    int32_t choice;
  } reads[] = {{18, 0}, {0x11, 3}, {0x05, 1}, {0x0D, 2}, {0x09, 2}, {0x01, 3}};
  for (const Case& c : reads) EXPECT_EQ(c.choice, TimeWindowChoiceFromFlags(c.flags)) << c.flags;
  // Only the bits in 0x1D belong to the choice; the others pass through. 0x5D with choice 1
  // becomes 0x45, keeping 0x40, and 0x1F with choice 0 keeps just 0x02.
  EXPECT_EQ(0x40 | 0x05, TimeWindowFlagsFromChoice(0x40 | 0x1D, 1));
  EXPECT_EQ(0x09, TimeWindowFlagsFromChoice(0x10, 2));
  EXPECT_EQ(0x11, TimeWindowFlagsFromChoice(0x0D, 3));
  EXPECT_EQ(0x02, TimeWindowFlagsFromChoice(0x1F, 0));
}

TEST_F(CacheTest, TheBeepGoesToTheMainFrameOnlyWithItsSwitchOn) {
  WNDCLASS wc{};
  // A window class stays registered for the whole process, so a repeated run of the test must not
  // register it again.
  if (!GetClassInfo(nullptr, "CacheBeepFrame", &wc)) {
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "CacheBeepFrame";
    RegisterClass(&wc);
  }
  BeepOnCacheFault(1000, 100);  // no main frame, switch off
  stage_.mainFrame =
      CreateWindowEx(0, "CacheBeepFrame", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  MSG m;
  BeepOnCacheFault(1000, 100);
  // The window exists now but the switch is still off, so nothing may be waiting in its queue.
  EXPECT_FALSE(PeekMessage(&m, stage_.mainFrame, 0, 0, PM_REMOVE));
  GetFrameCacheSettings().beepOnCacheFaults = 1;
  BeepOnCacheFault(880, 50);
  // The beep is posted and not sent: it waits in the queue with the frequency in wParam and the
  // duration in lParam.
  ASSERT_TRUE(PeekMessage(&m, stage_.mainFrame, 0, 0, PM_REMOVE));
  EXPECT_EQ(kCacheFaultBeepMessage, m.message);
  EXPECT_EQ(880u, m.wParam);
  EXPECT_EQ(50, m.lParam);
  // Without a sound output the answer is logged.
  AnswerCacheFaultBeep(880, 50);
  EXPECT_NE(std::string::npos, Log().find("Cache fault beep 880 Hz 50 ms"));
  JxDestroyThreadWindows();
}

TEST_F(CacheTest, TheStatusTextNamesTheOutputsAndEstimatesTheMemory) {
  // With both caches switched off the frame counts do not matter.
  EXPECT_EQ(0, EstimateCacheMemoryMB(false, 11, false, 10, 720, 576));
  // (2 × 11 + 5 × 10) frames of 720 × 576 × 3 bytes.
  EXPECT_EQ(static_cast<int32_t>((72LL * 720 * 576 * 3) >> 20), EstimateCacheMemoryMB(true, 11, true, 10, 720, 576));
  struct Case {
    int precision;
    // The values are matched whole and not as bits: 6 is "half" although 4 is "quarter", and 16
    // has no name.
    const char* name;
  } names[] = {{0, "unknown"}, {1, "full"}, {6, "half"}, {4, "quarter"}, {8, "small"}, {16, "unknown"}};
  jxtest::ScopedValue<int32_t> precision(ProgramSettings.RealtimePrecision);
  jxtest::ScopedValue<int32_t> output(ProgramSettings.VideoOptimizationMode);
  jxtest::ScopedValue<int32_t> vbi(ProgramSettings.UseVBIWaitForVideoPlayback);
  for (const Case& c : names) {
    precision.Set(c.precision);
    char name[16];
    GetRealtimePrecisionName(name);
    EXPECT_STREQ(c.name, name);
  }
  precision.Set(8);
  output.Set(2);
  vbi.Set(1);
  GetFrameCacheSettings().useMultiMediaTimerForVideoPlayback = 1;
  // The settings above appear in the text as "small", "DirectDraw Overlay" and "VBI wait: ON". At
  // 100 × 100 a frame takes 30,000 bytes, so even 5 × 2 of them stay below one megabyte and the
  // estimate is cut to 0. The expected text stops before the amount of available memory, which
  // differs between machines.
  std::string text = BuildCachePerformanceStatus(false, 0, true, 2, 100, 100);
  EXPECT_EQ(0u, text.find("Sound: Wave  \tHiPrio Timer: ON  \tFLAG_AVI_PRIO: off\nDrawing: DirectDraw Overlay  \tVBI "
                          "wait: ON\tVideo Reader res: small\n\nUsing the settings above, Caches need at the current "
                          "image resolution up to 0 MB of system memory while playback, available "))
      << text;
  EXPECT_GT(AvailablePhysicalMemoryMB(), 0);
}

TEST_F(CacheTest, TheBenchmarkRendersAThousandFramesAndReportsTheirTime) {
  EXPECT_EQ("Duration: 40000 ms\nAverage per Frame 40 ms\nPercent Realtime 100", FormatFrameCacheBenchmark(40000));
  // The run has 1000 frames, which last 40000 ms at 25 frames per second. Both divisions round
  // down: 999 / 1000 gives 0 ms, and 999 × 100 / 40000 gives 2 percent. A smaller percentage means
  // a faster run.
  EXPECT_EQ("Duration: 999 ms\nAverage per Frame 0 ms\nPercent Realtime 2", FormatFrameCacheBenchmark(999));
  stage_.playUnitState = -1;  // the benchmark makes the cache active itself
  // Every render reads its source frame (none comes from the in-frame cache).
  GetFrameCacheSettings().useDynamicInFrameCache = 0;
  // Values that are easy to recognise: the benchmark must leave the movie's range as it found it.
  Movie()->pi_RangeInfo.ri_Left = 5;
  Movie()->pi_RangeInfo.ri_Right = 9;
  ScriptedRequesters requesters;
  // A non-zero last argument is handed back as the result and no requester appears; with 0,
  // further down, the report is shown and the user's answer is returned.
  EXPECT_EQ(7, RunFrameCacheBenchmark(Movie(), 0, 7));
  const std::vector<int32_t> rendered = Rendered();
  EXPECT_EQ(1000u, rendered.size());
  // The benchmark advances by 1764 samples, not by kFrame's 1920, so its thousandth position is
  // 1764 × 999 = 1762236.
  EXPECT_EQ(1764 * 999, rendered.back());
  EXPECT_EQ(1000, GetLastFrameCacheBenchmarkFrames());
  EXPECT_FALSE(IsFrameCacheBenchmarkRunning());
  EXPECT_EQ(5, Movie()->pi_RangeInfo.ri_Left);
  EXPECT_EQ(9, Movie()->pi_RangeInfo.ri_Right);
  // Purged as it went: five frames stay.
  EXPECT_EQ(5, FrameCaches().sb_OutFrameCount);
  EXPECT_TRUE(requesters.Shown().empty());
  // The answer must be queued before the run that shows the report.
  requesters.QueueAnswer(IDOK);
  EXPECT_EQ(IDOK, RunFrameCacheBenchmark(Movie(), 0, 0));
  ASSERT_EQ(1u, requesters.Shown().size());
  // The expected text is made from the time the benchmark itself recorded, so the check holds on a
  // machine of any speed.
  EXPECT_EQ(FormatFrameCacheBenchmark(static_cast<uint32_t>(GetLastFrameCacheBenchmarkMs())),
            requesters.Shown()[0].text);
}

TEST_F(CacheTest, TheCopyMethodBenchmarkRunsEveryMethodAndRestoresTheChoice) {
  stage_.playUnitState = -1;
  // A choice other than the default -1, so that restoring it can be told from a reset.
  GetFrameCacheSettings().memCpyIndex = 2;
  RegisterStaticPerformanceTimers();
  // Empties the message box log, so the single entry expected below is the one from this run.
  JxClearMessageBoxLog();
  GetFrameCacheSettings().useDynamicInFrameCache = 0;
  std::string text = RunCopyMethodBenchmark(Movie());
  // Six copy methods with 1000 frames each. The in-frame cache has to be off, or later methods
  // could be served from it without reading the source.
  EXPECT_EQ(6000u, Rendered().size());
  EXPECT_EQ(2, GetFrameCacheSettings().memCpyIndex);
  EXPECT_EQ(0u, text.find("memcpy\t\t\treader\t\tin cache\t\tengine\t\tout cache\t\tframe\t\t\n\nKORVA Intel:\t\t "));
  for (const char* label : {"\nAMD: \t\t\t ", "\nmemcpy(): \t\t ", "\nMMX NoCache 16: \t\t ", "\nMMX NoCache 16 Pre: \t ",
                            "\nSSE C-Linux: \t\t "})
    EXPECT_NE(std::string::npos, text.find(label)) << label;
  ASSERT_EQ(1u, JxMessageBoxLog().size());
  // The report is both returned and shown, with the same text.
  EXPECT_EQ(text, JxMessageBoxLog()[0].text);
  FreeAllPerformanceTimers();
}

}  // namespace
