/*
 * Pins down the texts and numbers that sample positions turn into, and the way back from them.
 * Small helpers build a project with round rates and run one formatter into a buffer of
 * kTimeTextSize characters, so that tables of code, position and expected text can be walked in a
 * loop. Formatters are held against fixed texts; parsers are fed both formatted and typed texts,
 * within a tolerance where the text is coarser than a sample. SyncTimeOffset and SyncSMPTEType are
 * shared globals, so a test that depends on one sets it before its calls.
 */
#include "core/text/TimeFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The expected values below rest on these defaults: a frame is 48000 / 25 = 1920 samples, a beat
// at 120 BPM is 24000 samples and a tick is 24000 / 96 = 250 samples. Changing one of them shifts
// nearly every table.
ProjectTimeInfo TimeTestProject(int32_t rate = 48000, double fps = 25.0) {
  ProjectTimeInfo project;
  project.periods = rate;
  project.frameRate = fps;
  project.bpm = 120.0;
  project.ticksPerBeat = 96;
  return project;
}

std::string TimeTestGrouped(int32_t value) {
  char text[kTimeTextSize];
  FormatNumberGrouped(value, text);
  return text;
}

std::string TimeTestByType(int32_t code, const ProjectTimeInfo& project, int32_t samples, int32_t flags = 0,
                   bool suffix = false) {
  // The buffer starts with a known word, so a formatter that writes nothing is told apart from one
  // that writes an empty text, as code 17 must.
  char text[kTimeTextSize] = "unchanged";
  FormatPositionByType(code, &project, samples, text, flags, suffix, 0);
  return text;
}

}  // namespace

TEST(TimeFormatTest, NumbersAreGroupedByThousands) {
  EXPECT_EQ("999", TimeTestGrouped(999));
  EXPECT_EQ("1.000", TimeTestGrouped(1000));
  EXPECT_EQ("1.000.000", TimeTestGrouped(1000000));
  EXPECT_EQ("1.234.567", TimeTestGrouped(1234567));
  EXPECT_EQ("2.147.483.647", TimeTestGrouped(INT32_MAX));
  char text[kTimeTextSize];
  FormatNumberGrouped64(1234567890123LL, text);
  EXPECT_STREQ("1.234.567.890.123", text);
}

TEST(TimeFormatTest, ByteSizesAndDurations) {
  char text[kTimeTextSize];
  double shown = 0;
  FormatByteSize(1536, &shown, text, 0, 2);
  EXPECT_STREQ("1.50 KB", text);
  EXPECT_DOUBLE_EQ(1.5, shown);
  FormatByteSize(3 * 1048576, nullptr, text, 0, 2);
  EXPECT_STREQ("3.00 MB", text);
  // The LL suffix is needed: 5 << 30 does not fit a 32-bit int.
  FormatByteSize(5LL << 30, nullptr, text, 0, 1);
  EXPECT_STREQ("5.0 GB", text);
  // A negative size is shown as zero instead of with a minus sign.
  FormatByteSize(-7, nullptr, text, 0, 0);
  EXPECT_STREQ("0 KB", text);
  FormatByteSize(1536, nullptr, text, 1.0f, 2);  // at the threshold: one decimal fewer
  EXPECT_STREQ("1.5 KB", text);
  EXPECT_EQ(-1, FormatByteSize(1, nullptr, nullptr, 0, 2));
  // Hours appear when asked for or when there are some: 65 s gives 01:05, while 7209 s is 2 h and
  // 9 s and shows them even with false.
  EXPECT_EQ("01:05", FormatDuration(65, false));
  EXPECT_EQ("00:01:05", FormatDuration(65, true));
  EXPECT_EQ("02:00:09", FormatDuration(7209, false));
}

TEST(TimeFormatTest, ConversionsAndTheirNeutralResults) {
  ProjectTimeInfo project = TimeTestProject();
  EXPECT_DOUBLE_EQ(48000.0, ProjectMsToSamples(&project, 1000));
  // Without a rate or a project the neutral result differs by function: 1 for these two, but 0 for
  // SamplesToMs and RecordMsToSamples. Callers can rely on either, so the values must not be made
  // alike.
  EXPECT_DOUBLE_EQ(1.0, MsToSamples(0, 1000));
  EXPECT_DOUBLE_EQ(1.0, ProjectMsToSamples(nullptr, 1000));
  EXPECT_DOUBLE_EQ(0.0, SamplesToMs(0, 1000));
  EXPECT_DOUBLE_EQ(500.0, ProjectSamplesToMs(&project, 24000));
  EXPECT_DOUBLE_EQ(0.0, RecordMsToSamples(nullptr, 1000));
  EXPECT_DOUBLE_EQ(480.0, RecordMsToSamples(&project, 10));
  EXPECT_DOUBLE_EQ(500.0, SamplesToMsForObject(&project, 24000));
  EXPECT_DOUBLE_EQ(0.0, SamplesToMsForObject(nullptr, 24000));
  EXPECT_DOUBLE_EQ(1920.0, FramesToSamples(&project, 1));
  EXPECT_DOUBLE_EQ(2.5, SamplesToFrames(&project, 4800));
  // The two rounded forms differ at the edge: 2.5 frames becomes 2, while 1.0005 frames, which is
  // 1920.96 samples, becomes 1921.
  EXPECT_EQ(2, SamplesToFramesRounded(&project, 4800));
  EXPECT_EQ(1921, FramesToSamplesRounded(&project, 1.0005));
  EXPECT_DOUBLE_EQ(88200.0, BarsToSamples(1, 120, 44100, 4));
  EXPECT_DOUBLE_EQ(88200.0, BarsToSamples(1, 1, 44100, 0));  // BPM below 2 means 120, 0 beats 4
  // The unusable 0.5, 0 and -1 are replaced as well: the result is that of 120 BPM, 44100 Hz and
  // four beats, 2 s or 88200 samples.
  EXPECT_DOUBLE_EQ(88200.0, BarsToSamplesEx(1.0, 0.5, 0, -1));
  EXPECT_DOUBLE_EQ(-1.0, MsToFrames(nullptr, 1000));
  EXPECT_DOUBLE_EQ(25.0, MsToFrames(&project, 1000));
  // With kind 1 the rate comes from readerFrameRate. While that is not set the result is -1,
  // although frameRate still holds 25.
  project.kind = 1;
  EXPECT_DOUBLE_EQ(-1.0, MsToFrames(&project, 1000));
  project.readerFrameRate = 30.0;
  EXPECT_DOUBLE_EQ(30.0, MsToFrames(&project, 1000));
}

TEST(TimeFormatTest, TimeCodeTextsFollowHoursAndFlags) {
  ProjectTimeInfo project = TimeTestProject();
  // With flags 0, code 3 leaves out the hours while they are zero: 61 s and 3 frames is 01:01:03,
  // whereas 3723 s and 4 frames is 1:02:03:04. Flag 0x4 forces four fields, and 0x2 drops the
  // frames. Code 19 counts hundredths, 480 samples each, and code 7 counts 75ths of a second.
  struct Case {
    int32_t code;
    int32_t samples;
    int32_t flags;
    const char* text;
  } cases[] = {
      {3, 0, 0, "00:00:00"},
      {3, 0, 0x4, "00:00:00:00"},
      {3, 0, 0x8, "00:00"},
      {3, 48000 * 61 + 1920 * 3, 0, "01:01:03"},
      {3, 48000 * 3723 + 1920 * 4, 0, "1:02:03:04"},
      {3, 48000 * 3723 + 1920 * 4, 0x2, "01:02:03"},
      {18, 48000 * 3723, 0, "01:02:03"},
      {19, 48000 * 5 + 480 * 7, 0, "00:05:07"},
      {3, 48000 * 5 + 1919, 0, "00:05:00"},  // moved down to the frame grid
      {7, 44100 * 150 + 44100 * 74 / 75, 0, "02:30:74"},
      {1, 1234567, 0, "1.234.567"},
      {2, 48000 * 12 + 16560, 0, "12.345"},
      {20, 1920 * 1234, 0, "1.234"},
      {11, 48000 * 10, 0, "9+06"},
      {10, 48000 * 100, 0, "37+20"},
      {17, 5, 0, ""},
  };
  for (const Case& c : cases) {
    // Each case works on its own copy, so the 44100 Hz set for code 7 does not reach the rows
    // after it.
    ProjectTimeInfo call = project;
    if (c.code == 7) call.periods = 44100;
    EXPECT_EQ(c.text, TimeTestByType(c.code, call, c.samples, c.flags)) << "code " << c.code << " samples " << c.samples;
  }
  EXPECT_EQ("12.345 ms", TimeTestByType(2, project, 48000 * 12 + 16560, 0, true));
  ProjectTimeInfo noRate = project;
  noRate.periods = 0;
  // With no rate there is nothing to divide by; the text is a full row of zeros with all four
  // fields, even with flags 0.
  EXPECT_EQ("00:00:00:00", TimeTestByType(3, noRate, 1000));
  char text[kTimeTextSize] = "x";
  EXPECT_EQ(0, FormatPositionByType(3, nullptr, 0, text, 0, false, 0));
  EXPECT_STREQ("x", text);
}

TEST(TimeFormatTest, DropFrameFieldsSkipTheFirstFramesOfEachMinute) {
  // Drop frame skips the labels 00 and 01 in each minute but every tenth. At about 29.97 frames a
  // second, 60061 ms is frame 1800, labelled 1:00:02 instead of 1:00:00. After ten minutes 9 * 2 =
  // 18 labels were skipped, so frame 17982 reads 10:00:00.
  struct Case {
    double ms;
    int minutes, seconds, frames;
  } cases[] = {{59999, 0, 59, 28}, {60061, 1, 0, 2}, {600000, 10, 0, 0}};
  for (const Case& c : cases) {
    SmpteFields fields = MsToSmpte(c.ms, 3, false);
    EXPECT_EQ(0, fields.hours) << c.ms;
    EXPECT_EQ(c.minutes, fields.minutes) << c.ms;
    EXPECT_EQ(c.seconds, fields.seconds) << c.ms;
    EXPECT_EQ(c.frames, fields.frames) << c.ms;
  }
  // At 25 frames a second a frame lasts 40 ms, so the extra 160 ms are 4 frames.
  SmpteFields pal = MsToSmpte(3723000 + 160, 4, false);
  EXPECT_EQ(1, pal.hours);
  EXPECT_EQ(2, pal.minutes);
  EXPECT_EQ(3, pal.seconds);
  EXPECT_EQ(4, pal.frames);
}

TEST(TimeFormatTest, BarsBeatsTicksStartAtOneUnlessZeroBased) {
  ProjectTimeInfo project = TimeTestProject();
  EXPECT_EQ("001:01:000", TimeTestByType(6, project, 0));
  EXPECT_EQ("000:00:000", TimeTestByType(6, project, 0, 0x1));
  // One 4/4 bar at 120 BPM is 2 s; a beat 0.5 s; a tick 1/96 of it.
  EXPECT_EQ("002:02:048", TimeTestByType(6, project, 48000 * 2 + 24000 + 12000));
  char text[kTimeTextSize];
  // A negative position gets the fields of its positive counterpart with a minus in front, so the
  // numbering from one is kept.
  FormatBarsBeatsTicks(&project, -(48000 * 2), text, 0, 0);
  EXPECT_STREQ("-002:01:000", text);
  FormatBarsBeatsTicks(nullptr, 44100 * 2, text, 0, 0);  // 4/4, 384 ticks, 44100 Hz
  EXPECT_STREQ("002:01:000", text);
}

TEST(TimeFormatTest, BarsBeatsTicksRoundTripInEveryMeasure) {
  // Formatting uses the project's beats per bar as parsing does.
  const int32_t measures[][2] = {{4, 4}, {3, 4}, {6, 8}, {5, 4}, {2, 2}};
  // 1000 and 24000 lie on the 250-sample tick grid, others such as 48000 * 3 + 77 lie between
  // ticks and test the rounding.
  const int32_t positions[] = {0, 1000, 24000, 48000 * 3 + 77, 48000 * 61 + 12345, 9999999};
  for (const auto& m : measures) {
    ProjectTimeInfo project = TimeTestProject();
    project.barMeasures[0] = m[0];
    project.barMeasures[1] = m[1];
    for (int32_t position : positions) {
      for (int32_t flags : {0, 1}) {
        std::string text = TimeTestByType(6, project, position, flags);
        int32_t back = ParsePositionByType(6, &project, text.c_str(), flags, 0);
        // A tick at 120 BPM and 96 ticks a quarter is 250 samples at 48 kHz.
        EXPECT_NEAR(position, back, 125) << m[0] << "/" << m[1] << " " << text;
        // Reading may move the position to the nearest tick, but the text must then stay the same,
        // or a value shown and read repeatedly would creep.
        EXPECT_EQ(text, TimeTestByType(6, project, back, flags)) << m[0] << "/" << m[1];
      }
    }
  }
  ProjectTimeInfo waltz = TimeTestProject();
  waltz.barMeasures[0] = 3;
  EXPECT_EQ("002:01:000", TimeTestByType(6, waltz, 48000 * 3 / 2));
}

TEST(TimeFormatTest, ParsersReadWhatTheFormattersWrite) {
  ProjectTimeInfo project = TimeTestProject();
  struct Case {
    int32_t code;
    int32_t samples;
  } cases[] = {{1, 1234567}, {2, 48000 * 12 + 16560}, {3, 48000 * 3723 + 1920 * 4}, {13, 48000 * 61 + 1920 * 24},
               {18, 48000 * 3723}, {7, 48000 * 150 + 640 * 74}, {11, 48000 * 10}, {10, 48000 * 100},
               {19, 48000 * 5 + 480 * 7}};
  for (const Case& c : cases) {
    std::string text = TimeTestByType(c.code, project, c.samples);
    int32_t back = ParsePositionByType(c.code, &project, text.c_str(), 0, 0);
    // Codes 10 and 11 write a coarser text, so the way back may miss by 1600 samples, a thirtieth
    // of a second. The others must return within one sample.
    EXPECT_NEAR(c.samples, back, c.code == 10 || c.code == 11 ? 1600 : 1) << "code " << c.code << " " << text;
  }
  // Codes 20 and 17 are not read back: the result is 0, even for the text code 20 itself writes.
  EXPECT_EQ(0, ParsePositionByType(20, &project, "1.234", 0, 0));
  EXPECT_EQ(0, ParsePositionByType(17, &project, "12", 0, 0));
  EXPECT_EQ(1234567, ParseSampleCount("1.234.567"));
  // Typed texts of any size saturate instead of wrapping.
  EXPECT_EQ(INT32_MAX, ParsePositionByType(3, &project, "99999999999999999999:00:00:00", 0, 0));
  EXPECT_EQ(INT32_MAX, ParsePositionByType(2, &project, "99999999999999", 0, 0));
  EXPECT_EQ(INT32_MAX, ParsePositionByType(10, &project, "999999999.999+99", 0, 0));
  EXPECT_EQ(INT32_MIN, ParsePositionByType(7, &project, "-99999999:00:00", 0, 0));
  EXPECT_EQ(480, ParseMilliseconds(48000, "10 ms"));
  EXPECT_EQ(0, ParseBarsBeatsTicks(&project, "000:00:000", false, 0));  // before bar 1: 0
  EXPECT_EQ(96000, ParseBarsBeatsTicks(&project, "002:01:000", false, 0));
}

TEST(TimeFormatTest, RecordingClockAddsAndRemovesTheOffset) {
  // The offset is in milliseconds: 61 s shows as 00:01:02:00 with it. The true argument, and flag
  // 0x2 when parsing, leave it out of the sum.
  SyncTimeOffset = 1000;
  char text[kTimeTextSize];
  FormatSyncTime(48000, 48000 * 61, text, false);
  EXPECT_STREQ("00:01:02:00", text);
  FormatSyncTime(48000, 48000 * 61, text, true);
  EXPECT_STREQ("00:01:01:00", text);
  EXPECT_EQ(48000 * 61, ParseSyncTime(48000, "00:01:02:00", 0));
  EXPECT_EQ(48000 * 62, ParseSyncTime(48000, "00:01:02:00", 0x2));
  // The offset is a global, so it is put back to 0 before later tests can see it.
  SyncTimeOffset = 0;
  FormatSyncTime(0, 5, text, false);
  EXPECT_STREQ("00:00:00:00", text);
}

TEST(TimeFormatTest, TimeFormatSettersAndBarMeasures) {
  ProjectTimeInfo project = TimeTestProject();
  const int32_t standards[][2] = {{2, 16}, {4, 13}, {5, 12}, {6, 15}};
  for (const auto& s : standards) {
    // Format 3 is swapped for the one that belongs to the current SyncSMPTEType; other formats,
    // such as 7 below, are stored as given.
    SyncSMPTEType = s[0];
    SetProjectTimeFormat(&project, 3);
    EXPECT_EQ(s[1], project.timeFormat);
  }
  SyncSMPTEType = 3;
  SetProjectTimeFormat(&project, 3);
  EXPECT_EQ(15, project.timeFormat);  // drop frame leaves it
  SetProjectTimeFormat(&project, 7);
  EXPECT_EQ(7, project.timeFormat);
  SyncSMPTEType = 4;
  // This setter stores 3 as it is, although type 4 would turn it into 13 in SetProjectTimeFormat.
  SetTimeFormatField(&project, 3);
  EXPECT_EQ(3, project.timeFormat);
  project.barMeasures[0] = 0;
  project.barMeasures[1] = -2;
  EXPECT_EQ(4, EnsureBarMeasures(&project));
  EXPECT_EQ(4, project.barMeasures[0]);
  EXPECT_EQ(4, project.barMeasures[1]);
  EXPECT_EQ(0, EnsureBarMeasures(nullptr));
  int32_t h, m, s, f;
  PositionToHMSF(&project, 48000 * 3723 + 1920 * 4, &h, &m, &s, &f);
  EXPECT_EQ(1, h);
  EXPECT_EQ(2, m);
  EXPECT_EQ(3, s);
  EXPECT_EQ(4, f);
  project.periods = 0;
  PositionToHMSF(&project, 5, &h, &m, &s, &f);
  // Without a rate the fields are set to -1, which a real position of 5 samples could not give.
  EXPECT_EQ(-1, h);
  EXPECT_EQ(-1, f);
}

TEST(TimeFormatTest, RoundingSaturatesAndFollowsTheMode) {
  EXPECT_EQ(INT32_MAX, RoundPositionToLong(3e9, 0.5));
  EXPECT_EQ(INT32_MIN, RoundPositionToLong(-3e9, 0.5));
  // The second argument acts as an amount added to the magnitude before the fraction is cut: 2.5 +
  // 0.5 gives 3, 2.4999 + 0.5 gives 2, 2.1 + 1.0 gives 3, and 2.9 + 0.0 gives 2. Negative values
  // mirror this, so -2.5 gives -3.
  EXPECT_EQ(3, RoundPositionToLong(2.5, 0.5));
  EXPECT_EQ(2, RoundPositionToLong(2.4999, 0.5));
  EXPECT_EQ(-3, RoundPositionToLong(-2.5, 0.5));
  EXPECT_EQ(3, RoundPositionToLong(2.1, 1.0));
  EXPECT_EQ(2, RoundPositionToLong(2.9, 0.0));
}
