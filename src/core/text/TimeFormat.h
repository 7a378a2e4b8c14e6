// Conversions between samples, milliseconds, frames and bars, and the time
// texts that the user sees and types in each project's time display format.
#pragma once

#include <cstdint>
#include <string>

// Time display formats (the code each project keeps).
constexpr int32_t TIMEFORMAT_SAMPLES = 1;
constexpr int32_t TIMEFORMAT_MILLISECONDS = 2;
constexpr int32_t TIMEFORMAT_SMPTE = 3;
constexpr int32_t TIMEFORMAT_BARS = 6;
constexpr int32_t TIMEFORMAT_CD = 7;
constexpr int32_t TIMEFORMAT_SMPTE_9 = 9;
constexpr int32_t TIMEFORMAT_FEET40 = 10;
constexpr int32_t TIMEFORMAT_FEET16 = 11;
constexpr int32_t TIMEFORMAT_SMPTE24 = 12;
constexpr int32_t TIMEFORMAT_SMPTE25 = 13;
constexpr int32_t TIMEFORMAT_SMPTE30DF = 14;
constexpr int32_t TIMEFORMAT_SMPTE2997 = 15;
constexpr int32_t TIMEFORMAT_SMPTE30 = 16;
constexpr int32_t TIMEFORMAT_HMS = 18;
constexpr int32_t TIMEFORMAT_SMPTE100 = 19;
constexpr int32_t TIMEFORMAT_FRAMES = 20;

// Room every time text fits in; callers pass buffers of at least this size.
constexpr int kTimeTextSize = 64;

// The project fields the conversions read. The model fills one from its
// project record (pi_Periods, pi_FrameRate, pi_BPM, the ticks per beat,
// pi_BarMeasures, the time display format, the kind and, for a media project
// with video, the frame rate of its reader).
struct ProjectTimeInfo {
  int32_t periods = 0;          // samples per second; 0: no sample rate
  double frameRate = 0.0;       // 0: not known
  double bpm = 120.0;
  int32_t ticksPerBeat = 96;
  int32_t barMeasures[2] = {4, 4};  // beats per bar, beat unit
  int32_t timeFormat = TIMEFORMAT_BARS;
  int32_t kind = 2;             // 1 media project, 2 movie
  double readerFrameRate = 0.0; // frame rate of a media project's video reader; 0: none
};

// Program-wide time code settings: the standard of section "Sync" (2 = 30,
// 3 = 30 drop frame, 4 = 25, 5 = 24, 6 = 29.97 frames per second) and the
// offset in milliseconds of the recording clock.
extern int32_t SyncSMPTEType;
extern int32_t SyncTimeOffset;

// The frame and sample rate without a project: those of the active project,
// else the defaults. The application shell registers its source at start-up.
using CurrentRateFunction = double (*)();
void SetCurrentProjectRateSources(CurrentRateFunction frameRate, CurrentRateFunction sampleRate);
double GetCurrentFrameRate();
double GetCurrentSampleRate();

// Rounding of model positions: mode 0 truncates, 1 rounds up, other modes
// half away from zero; saturates at the 32-bit range.
int32_t RoundPositionToLong(double value, double mode);

// Numbers.
int FormatNumberGrouped(int32_t value, char* out);
int FormatNumberGrouped64(int64_t value, char* out);
// outSize (may be null) receives the number shown, in its unit.
int FormatByteSize(int64_t value, double* outSize, char* out, float threshold, int decimals);
std::string FormatDuration(int32_t seconds, bool forceHours);

// Conversions.
double MsToSamples(double rate, double ms);
double ProjectMsToSamples(const ProjectTimeInfo* project, double ms);
double SamplesToMs(double rate, double samples);
double ProjectSamplesToMs(const ProjectTimeInfo* project, double samples);
// As above, but 0 without project (milliseconds to samples).
double RecordMsToSamples(const ProjectTimeInfo* project, double ms);
// Samples to milliseconds at the project's rate; 0 without project or rate.
double SamplesToMsForObject(const ProjectTimeInfo* project, double samples);
double ScaleByRatio(double a, double b, double c);
double ScaleByInverseRatio(double a, double b, double c);
double FramesToSamples(const ProjectTimeInfo* project, double frames);
int32_t FramesToSamplesRounded(const ProjectTimeInfo* project, double frames);
double SamplesToFrames(const ProjectTimeInfo* project, double samples);
int32_t SamplesToFramesRounded(const ProjectTimeInfo* project, double samples);
double FramesForMs(double frameRate, double ms);
double MsToFrames(const ProjectTimeInfo* project, double ms);
double BarsToSamples(int32_t count, double bpm, int32_t rate, int32_t beatsPerBar);
double BarsToSamplesEx(double count, double bpm, int32_t rate, int32_t beatsPerBar);
int32_t FramesPerSecondForType(const ProjectTimeInfo* project, int32_t code);
int32_t SnapToFrameGridWithRate(int32_t sampleRate, int32_t position, double frameRate, double rounding);

// Positions to text and back.
int FormatPositionByTimeFormat(const ProjectTimeInfo* project, int32_t samples, char* out, int32_t flags, bool suffix);
int FormatPositionByType(int32_t code, const ProjectTimeInfo* project, int32_t samples, char* out, int32_t flags,
                         bool suffix, int32_t sampleRate);
int32_t ParsePositionByType(int32_t code, const ProjectTimeInfo* project, const char* text, int32_t flags,
                            int32_t sampleRate);
int FormatTimePosition(const ProjectTimeInfo* project, int32_t samples, char* out, int32_t flags, int32_t code);
void PositionToHMSF(const ProjectTimeInfo* project, int32_t samples, int32_t* hours, int32_t* minutes,
                    int32_t* seconds, int32_t* frames);
void SetTimeFormatField(ProjectTimeInfo* project, int32_t code);
// Stores the code; code 3 becomes the format of the time code standard. The
// caller redraws the project's track area when its grid is on.
void SetProjectTimeFormat(ProjectTimeInfo* project, int32_t code);
int32_t EnsureBarMeasures(ProjectTimeInfo* project);

// The single formatters and parsers.
int FormatMilliseconds(double rate, int32_t samples, char* out, bool suffix);
int FormatFramesGrouped(const ProjectTimeInfo* project, int32_t samples, char* out);
int FormatSmpte(const ProjectTimeInfo* project, double position, char* out, int32_t flags, int32_t code);
int FormatBarsBeatsTicks(const ProjectTimeInfo* project, int64_t position, char* out, int32_t flags,
                         int32_t sampleRate);
int FormatCdTime(double rate, int32_t samples, char* out);
int FormatFeetFrames(const ProjectTimeInfo* project, int32_t samples, char* out, bool sixteenPerFoot);
int FormatSyncTime(double rate, int32_t samples, char* out, bool noOffset);

struct SmpteFields {
  uint8_t hours = 0;
  uint8_t minutes = 0;
  uint8_t seconds = 0;
  uint16_t frames = 0;
};
SmpteFields MsToSmpte(double ms, int32_t standard, bool round);

struct BarsBeatsTicks {
  int32_t bars = 0;
  int32_t beats = 0;
  int32_t ticks = 0;
};
BarsBeatsTicks SplitBarsBeatsTicks(const ProjectTimeInfo* project, int64_t position, int32_t flags,
                                   int32_t sampleRate);

int32_t ParseSmpte(const ProjectTimeInfo* project, const char* text, int32_t flags, int32_t code);
int32_t ParseBarsBeatsTicks(const ProjectTimeInfo* project, const char* text, bool zeroBased, int32_t sampleRate);
int32_t ParseCdTime(const ProjectTimeInfo* project, const char* text);
int32_t ParseFeetFrames(const ProjectTimeInfo* project, const char* text, bool sixteenPerFoot);
int32_t ParseSyncTime(double rate, const char* text, int32_t flags);
int32_t ParseSampleCount(const char* text);
int32_t ParseMilliseconds(double rate, const char* text);
int32_t ParseProjectMilliseconds(const ProjectTimeInfo* project, const char* text);
