/*
 * Converts positions between samples, milliseconds, frames and bars, writes them as display text
 * and reads typed text back. FormatPositionByType and ParsePositionByType choose a formatter or
 * parser by format code and work on a copy of the project, so a sample rate given for one call
 * leaves the caller's record alone. Formatters fill the caller's buffer and return the length;
 * parsers split the text from its right end, so short texts still name the small units. Formatter
 * and parser of one format share constants and fallbacks and must change together. The sync
 * settings and the two rate sources are plain globals without a lock.
 */
#include "core/text/TimeFormat.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/text/ResString.h"

// Read by FormatSyncTime, ParseSyncTime and SetProjectTimeFormat. FormatSmpte ignores it and goes
// by the format code. The start value stands for 25 frames per second, the same as the fallback of
// GetCurrentFrameRate.
int32_t SyncSMPTEType = 4;
// Added by FormatSyncTime and subtracted by ParseSyncTime, unless their arguments turn it off.
int32_t SyncTimeOffset = 0;

namespace {

// Both stay null until SetCurrentProjectRateSources is called; until then the getters answer with
// fixed defaults.
CurrentRateFunction currentFrameRateSource = nullptr;
CurrentRateFunction currentSampleRateSource = nullptr;

// The 0 for a missing project makes FormatFeetFrames write 0+00 instead of dividing by it.
double TimeFormatProjectRate(const ProjectTimeInfo* project) { return project ? project->periods : 0; }

// The frame rate of a project: its own, else that of its video.
double ProjectFrameRateOf(const ProjectTimeInfo* project) {
  // The project must not be null; callers test it first. A rate of 0 means unknown, so the search
  // goes on to the video and at last to the current frame rate.
  if (project->frameRate > 0) return project->frameRate;
  if (project->readerFrameRate > 0) return project->readerFrameRate;
  return GetCurrentFrameRate();
}

// Declared apart from the definition because GCC does not accept the attribute after the parameter
// list of a definition. It lets the compiler check arguments against the format.
int WriteTimeText(char* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Writes at most kTimeTextSize bytes, so the buffer must have that room. Returns the length really
// stored.
int WriteTimeText(char* out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(out, kTimeTextSize, format, args);
  va_end(args);
  // A failed conversion leaves an empty text, so the caller never reads an unfinished buffer.
  if (n < 0) {
    out[0] = '\0';
    return 0;
  }
  // vsnprintf returns the length the full text would have had. For a clipped text the stored
  // length is 63, one less than the room, because of the closing null.
  return n < kTimeTextSize ? n : kTimeTextSize - 1;
}

// The numeric fields of a time text from the right, split at any of the
// separators: fields[0] is the last field.
std::vector<long> TimeTextFieldsFromRight(const char* text, const char* separators) {
  std::vector<long> fields;
  // The separator put in front gives the leftmost field one too, so the loop treats all fields
  // alike: "1:02:03" becomes ":1:02:03" and yields 3, 2, 1. The text must not be null and the
  // separators must not be empty.
  std::string all = std::string(1, separators[0]) + text;
  size_t end = all.size();
  while (end > 0) {
    size_t sep = all.find_last_of(separators, end - 1);
    if (sep == std::string::npos) break;
    // strtol stops at the next separator, so the text needs no cutting. An empty field or one
    // without a number counts as 0.
    fields.push_back(std::strtol(all.c_str() + sep + 1, nullptr, 10));
    end = sep;
  }
  return fields;
}

// Typed texts may name any number: positions saturate at the 32-bit range.
int32_t SaturatedPosition(double value) {
  // Only NaN differs from itself. It and values outside the range must be caught before the cast,
  // which is undefined for them.
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// Fields the user left out count as 0, so "5" alone is a valid time code of five frames.
long TimeTextField(const std::vector<long>& fields, size_t index) { return index < fields.size() ? fields[index] : 0; }

int32_t BeatsPerBarOf(const ProjectTimeInfo* project) {
  return project && project->barMeasures[0] > 0 ? project->barMeasures[0] : 4;
}

int32_t BeatUnitOf(const ProjectTimeInfo* project) {
  return project && project->barMeasures[1] > 0 ? project->barMeasures[1] : 4;
}

// The two fallbacks differ: 384 ticks without a project, 96 for a project that holds no usable
// count. ParsePositionByType relies on the null case.
int32_t TicksPerBeatOf(const ProjectTimeInfo* project) {
  if (!project) return 384;
  return project->ticksPerBeat > 0 ? project->ticksPerBeat : 96;
}

// A rate given by the caller wins over the project's. The result is never 0, so
// SplitBarsBeatsTicks can divide by it.
double BarsRateOf(const ProjectTimeInfo* project, int32_t sampleRate) {
  if (sampleRate) return sampleRate;
  if (project && project->periods) return project->periods;
  return 44100;
}

// A tempo of 1 or less counts as unset and becomes 120, which also keeps the divisions by the
// tempo away from zero.
double BarsTempoOf(const ProjectTimeInfo* project) { return project && project->bpm > 1 ? project->bpm : 120.0; }

}  // namespace

// Passing null for a source brings back its default, 25 frames or 48000 samples per second.
void SetCurrentProjectRateSources(CurrentRateFunction frameRate, CurrentRateFunction sampleRate) {
  currentFrameRateSource = frameRate;
  currentSampleRateSource = sampleRate;
}

// Asks the source anew on each call, so the result follows a change of the active project as soon
// as the source does.
double GetCurrentFrameRate() {
  return currentFrameRateSource ? currentFrameRateSource() : 25.0;
}

double GetCurrentSampleRate() { return currentSampleRateSource ? currentSampleRateSource() : 48000.0; }

int32_t RoundPositionToLong(double value, double mode) {
  // The range is tested before rounding and again after it, as rounding can reach the limit:
  // 2147483646.7 in the half-away mode becomes 2147483647.
  if (value >= 2147483647.0) return INT32_MAX;
  if (value < -2147483648.0) return INT32_MIN;
  double r;
  // The small addition hides floating-point noise: 24.9999999 truncates to 25, not 24. Mode 1 adds
  // slightly less than one for the same reason, so 29.97 gives 30 but 25.0000001 stays 25.
  if (mode == 0.0)
    r = std::trunc(value + 1e-6);
  else if (mode == 1.0)
    r = std::trunc(value + 0.999999);
  else
    r = value < 0 ? std::trunc(value - 0.5) : std::trunc(value + 0.5);
  if (r >= 2147483647.0) return INT32_MAX;
  if (r < -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(r);
}

// ---- numbers

int FormatNumberGrouped(int32_t value, char* out) {
  // The buffer gets no length check here and must have the room the header asks for. Lower groups
  // are padded with zeros: 1000005 becomes "1.000.005". ParseSampleCount skips the dots and reads
  // the number back.
  if (!out) return 0;
  long v = value;
  if (v >= 1000000000L)
    return std::sprintf(out, "%ld.%03ld.%03ld.%03ld", v / 1000000000L, v / 1000000L % 1000, v / 1000 % 1000, v % 1000);
  if (v >= 1000000L) return std::sprintf(out, "%ld.%03ld.%03ld", v / 1000000L, v / 1000 % 1000, v % 1000);
  if (v >= 1000L) return std::sprintf(out, "%ld.%03ld", v / 1000, v % 1000);
  return std::sprintf(out, "%ld", v);
}

int FormatNumberGrouped64(int64_t value, char* out) {
  if (!out) return 0;
  // int64_t may be long or long long depending on the platform; the copy makes the type match
  // %lld.
  long long v = value;
  if (v >= 1000000000000LL)
    return std::sprintf(out, "%lld.%03lld.%03lld.%03lld.%03lld", v / 1000000000000LL, v / 1000000000LL % 1000,
                        v / 1000000LL % 1000, v / 1000 % 1000, v % 1000);
  if (v >= 1000000000LL)
    return std::sprintf(out, "%lld.%03lld.%03lld.%03lld", v / 1000000000LL, v / 1000000LL % 1000, v / 1000 % 1000,
                        v % 1000);
  if (v >= 1000000LL) return std::sprintf(out, "%lld.%03lld.%03lld", v / 1000000LL, v / 1000 % 1000, v % 1000);
  if (v >= 1000LL) return std::sprintf(out, "%lld.%03lld", v / 1000, v % 1000);
  return std::sprintf(out, "%lld", v);
}

// Picks the unit by size: below 2 MB in KB, below 2 GB in MB, above that in GB. So 1536 bytes is
// 1.5 KB and 2097152 bytes is 2 MB. A negative size is shown as 0 KB. Returns -1 without a buffer,
// and then outSize is not written either.
int FormatByteSize(int64_t value, double* outSize, char* out, float threshold, int decimals) {
  if (!out) return -1;
  double size;
  std::string unit;
  if (value < 0) {
    size = 0;
    unit = GetResStringOrDefault(7181, "KB");
  } else if (value < 0x200000) {
    size = static_cast<double>(value) / 1024.0;
    unit = GetResStringOrDefault(7181, "KB");
  } else if (value < 0x80000000LL) {
    // The integer division drops the part below one KB before the floating-point step; the GB
    // branch drops the part below one MB in the same way.
    size = static_cast<double>(value / 1024) / 1024.0;
    unit = GetResStringOrDefault(7182, "MB");
  } else {
    size = static_cast<double>(value / 0x100000) / 1024.0;
    unit = GetResStringOrDefault(7183, "GB");
  }
  if (outSize) *outSize = size;
  if (decimals < 0) decimals = 0;
  // Large numbers lose one decimal: with threshold 100 and 2 decimals, 150 MB is written as "150.0
  // MB", while 15 MB stays "15.00 MB".
  if (threshold > 0 && size >= threshold && decimals > 0) --decimals;
  char format[32];
  // Builds the real format first: 2 decimals give "%.2f %s", which the next call fills with size
  // and unit.
  if (std::snprintf(format, sizeof format, "%%.%ldf %%s", static_cast<long>(decimals)) <= 0) return -1;
  return WriteTimeText(out, format, size, unit.c_str());
}

std::string FormatDuration(int32_t seconds, bool forceHours) {
  auto part = [](int value) {
    char text[16];
    std::snprintf(text, sizeof text, value < 10 ? "0%i" : "%i", value);
    return std::string(text);
  };
  // Hours wrap after a day, so 90000 seconds show as 01:00:00. Below one hour the hours are left
  // out unless forced: 65 seconds give 01:05, or 00:01:05 with forceHours.
  int hours = seconds / 3600 % 24, minutes = seconds / 60 % 60, secs = seconds % 60;
  if (forceHours || seconds >= 3600) return part(hours) + ":" + part(minutes) + ":" + part(secs);
  return part(minutes) + ":" + part(secs);
}

// ---- conversions

double MsToSamples(double rate, double ms) { return rate == 0 ? 1 : rate * ms * 0.001; }

double ProjectMsToSamples(const ProjectTimeInfo* project, double ms) {
  return project ? MsToSamples(project->periods, ms) : 1;
}

double SamplesToMs(double rate, double samples) { return rate == 0 ? 0 : samples * 1000.0 / rate; }

double ProjectSamplesToMs(const ProjectTimeInfo* project, double samples) {
  return project ? SamplesToMs(project->periods, samples) : 0;
}

double RecordMsToSamples(const ProjectTimeInfo* project, double ms) {
  return project ? project->periods * ms * 0.001 : 0;
}

// Callers pass a project; a missing one gives 0 instead of a crash.
double SamplesToMsForObject(const ProjectTimeInfo* project, double samples) {
  return project ? SamplesToMs(project->periods, samples) : 0;
}

// The divisor b must not be 0; FramesToSamples tests it. With rate 48000, 25 frames per second and
// 10 frames the result is 19200.
double ScaleByRatio(double a, double b, double c) { return a * c / b; }

// Reverses ScaleByRatio for the same a and b: 19200 / 48000 * 25 is 10 again. Here a must not be
// 0.
double ScaleByInverseRatio(double a, double b, double c) { return c / a * b; }

double FramesToSamples(const ProjectTimeInfo* project, double frames) {
  double rate = project ? project->periods : GetCurrentSampleRate();
  double frameRate = project ? ProjectFrameRateOf(project) : GetCurrentFrameRate();
  if (frameRate == 0) return 0;
  return ScaleByRatio(rate, frameRate, frames);
}

// Rounds up so that the sample lies inside the frame, while SamplesToFramesRounded truncates. At
// 44100 Hz and 24 frames per second frame 1 starts at 1837.5; sample 1838 reads back as frame 1,
// but 1837 would read back as frame 0.
int32_t FramesToSamplesRounded(const ProjectTimeInfo* project, double frames) {
  return RoundPositionToLong(FramesToSamples(project, frames), 1.0);
}

double SamplesToFrames(const ProjectTimeInfo* project, double samples) {
  double rate = project ? project->periods : GetCurrentSampleRate();
  double frameRate = project ? ProjectFrameRateOf(project) : GetCurrentFrameRate();
  if (rate == 0) return 0;
  return ScaleByInverseRatio(rate, frameRate, samples);
}

int32_t SamplesToFramesRounded(const ProjectTimeInfo* project, double samples) {
  return RoundPositionToLong(SamplesToFrames(project, samples), 0.0);
}

double FramesForMs(double frameRate, double ms) { return frameRate * ms * 0.001; }

// Returns -1 when no frame rate applies. Kind 2 may fall back to the current frame rate; other
// kinds count only with the rate of their video reader.
double MsToFrames(const ProjectTimeInfo* project, double ms) {
  if (!project) return -1;
  if (project->kind == 2) return FramesForMs(ProjectFrameRateOf(project), ms);
  if (project->readerFrameRate > 0) return FramesForMs(project->readerFrameRate, ms);
  return -1;
}

// Each beat is taken as a quarter note, as no beat unit is passed. Two bars of 4 beats at 120 bpm
// and 44100 Hz are 176400 samples. The cast comes first so that the product is formed in floating
// point and cannot overflow 32 bits.
double BarsToSamples(int32_t count, double bpm, int32_t rate, int32_t beatsPerBar) {
  if (beatsPerBar == 0) beatsPerBar = 4;
  if (bpm < 2) bpm = 120;
  return static_cast<double>(count) * rate * beatsPerBar * 60.0 / bpm;
}

// Takes parts of a bar and has other limits than BarsToSamples: a tempo of 1.5 is used here but
// replaced by 120 there, and a rate below 1 becomes 44100.
double BarsToSamplesEx(double count, double bpm, int32_t rate, int32_t beatsPerBar) {
  if (beatsPerBar <= 0) beatsPerBar = 4;
  if (bpm < 1) bpm = 120;
  if (rate < 1) rate = 44100;
  return count * rate * beatsPerBar * 60.0 / bpm;
}

// Rounds up to the whole count that the frame field runs through, so 29.97 gives 30. Apart from
// the code for 100 per second, the rate comes from the project and not from the code.
int32_t FramesPerSecondForType(const ProjectTimeInfo* project, int32_t code) {
  if (code == TIMEFORMAT_SMPTE100) return 100;
  return RoundPositionToLong(project ? ProjectFrameRateOf(project) : GetCurrentFrameRate(), 1.0);
}

// Moves a position to a frame start: down, or up when rounding is 1 or more. At 48000 Hz and 25
// frames per second a frame has 1920 samples, so 5000 becomes 3840 or 5760. Without a usable rate
// the result is -1.
int32_t SnapToFrameGridWithRate(int32_t sampleRate, int32_t position, double frameRate, double rounding) {
  if (sampleRate <= 0 || frameRate <= 0) return -1;
  double frames = static_cast<double>(position) * frameRate / sampleRate;
  // The tiny tolerance keeps a position that is already on the grid from slipping to the
  // neighbouring frame through floating-point noise.
  double frame = rounding >= 1.0 ? std::ceil(frames - 1e-9) : std::floor(frames + 1e-9);
  return RoundPositionToLong(frame * sampleRate / frameRate, 0.5);
}

// ---- formatters

int FormatMilliseconds(double rate, int32_t samples, char* out, bool suffix) {
  double ms = rate == 0 ? 0 : std::trunc(samples * 1000.0 / rate + 0.5);
  // Low rates can push the milliseconds past 32 bits, so the value is saturated before it is
  // grouped.
  int n = FormatNumberGrouped(SaturatedPosition(ms), out);
  if (suffix) {
    std::strcat(out, " ms");
    n += 3;
  }
  return n;
}

int FormatFramesGrouped(const ProjectTimeInfo* project, int32_t samples, char* out) {
  return FormatNumberGrouped(static_cast<int32_t>(std::trunc(SamplesToFrames(project, samples))), out);
}

// Uses the standard numbers of SyncSMPTEType, not the time format codes. An unknown standard
// returns all zeros.
SmpteFields MsToSmpte(double ms, int32_t standard, bool round) {
  SmpteFields fields;
  int fps;
  switch (standard) {
    case 4: fps = 25; break;
    case 5: fps = 24; break;
    case 2: case 3: case 6: fps = 30; break;
    default: return fields;
  }
  if (standard == 6) ms *= 0.999;
  // Without rounding a small tolerance remains, so a position a hair before a frame start still
  // counts as that frame.
  double r = round ? 0.5 : 0.001;
  long totalSeconds = static_cast<long>(ms / 1000.0);
  long hours = totalSeconds / 3600, minutes = totalSeconds / 60 % 60, seconds = totalSeconds % 60;
  double rest = ms - static_cast<double>(totalSeconds) * 1000.0;
  long frames = static_cast<long>(rest / (1000.0 / fps) + r);
  // Rounding may reach the full frame count. The frame stays at the last one instead of carrying
  // into the seconds: 999 ms at 25 gives 25 after rounding and is held at 24.
  if (frames > fps - 1) frames = fps - 1;
  if (standard == 3) {
    // Drop frame: count the frames inside the ten-minute block, skipping
    // frames 0 and 1 of every minute but the first.
    long blockMinutes = minutes / 10 * 10;
    double blockMs = ms - static_cast<double>(hours) * 3600000.0 - static_cast<double>(blockMinutes) * 60000.0;
    long n = static_cast<long>(r + blockMs * 0.999 * 0.03);
    // Frame counts at which minutes 1 to 9 of the block begin: 1800 frames in the first minute,
    // 1798 in each later one. Each start passed adds the two skipped numbers. At 60070 ms n is
    // 1800, becomes 1802 and splits into 00:01:00:02.
    static const long kMinuteStarts[] = {1800, 3598, 5396, 7194, 8992, 10790, 12588, 14386, 16184};
    long skipped = 0;
    for (long start : kMinuteStarts)
      if (n >= start) skipped += 2;
    n += skipped;
    minutes = blockMinutes + n / 1800;
    frames = n % 30;
    seconds = n / 30 % 60;
    // Rounding at the end of a block can bring n to 17982, which with 18 skipped numbers is 18000,
    // ten full minutes. After the block at minute 50 this must carry into the hours.
    if (minutes >= 60) {
      hours += minutes / 60;
      minutes %= 60;
    }
  }
  // Wraps at one day, which also keeps the hours within their 8-bit field.
  hours %= 24;
  fields.hours = static_cast<uint8_t>(hours);
  fields.minutes = static_cast<uint8_t>(minutes);
  fields.seconds = static_cast<uint8_t>(seconds);
  fields.frames = static_cast<uint16_t>(frames);
  return fields;
}

int FormatSmpte(const ProjectTimeInfo* project, double position, char* out, int32_t flags, int32_t code) {
  if (!project || !out) return 0;
  if (code == 0) code = project->timeFormat;
  // Flag 0x10 wins over 0x2, and both override the code passed in or stored in the project.
  if (flags & 0x10)
    code = TIMEFORMAT_SMPTE100;
  else if (flags & 0x2)
    code = TIMEFORMAT_HMS;
  if (!project->periods) return WriteTimeText(out, "%s", "00:00:00:00");
  double rate = project->periods;
  int32_t f = FramesPerSecondForType(project, code);
  // Shows the frame that contains the position by going back to its start. A result of -1 means
  // there is no grid, and the position is used as it is.
  int32_t snapped = SnapToFrameGridWithRate(project->periods, RoundPositionToLong(position, 0.0), f, 0.0);
  if (snapped >= 0) position = snapped;
  double ms = position * 1000.0 / rate;
  // Slows the clock so that counting 30 frames per shown second matches 29.97 per real second.
  // ParseSmpte multiplies by 1.001001, the inverse.
  if (code == TIMEFORMAT_SMPTE2997) ms *= 0.999;
  long S = static_cast<long>(ms / 1000.0);
  long F = static_cast<long>((ms / 1000.0 - static_cast<double>(S)) * f + 1e-6);
  long H = S / 3600, M = S / 60 % 60;
  S %= 60;
  if (code == TIMEFORMAT_HMS) return WriteTimeText(out, "%02ld:%02ld:%02ld", H, M, S);
  // Drop-frame numbering cannot be had by plain division, so MsToSmpte replaces all four fields.
  if (code == TIMEFORMAT_SMPTE30DF) {
    SmpteFields fields = MsToSmpte(ms, 3, false);
    H = fields.hours;
    M = fields.minutes;
    S = fields.seconds;
    F = fields.frames;
  }
  const bool wideFrames = f >= 1000;
  // Flag 0x4 asks for all four fields, which PositionToHMSF needs; 0x8 asks for the shortest form
  // and cancels it. At 25 frames per second 65.4 seconds give "01:05:10", or "00:01:05:10" with
  // 0x4; 5.4 seconds with 0x8 give "05:10".
  if (H > 9 || ((flags & 0x4) && !(flags & 0x8)))
    return WriteTimeText(out, wideFrames ? "%02ld:%02ld:%02ld:%03ld" : "%02ld:%02ld:%02ld:%02ld", H, M, S, F);
  if (H > 0) return WriteTimeText(out, wideFrames ? "%01ld:%02ld:%02ld:%03ld" : "%01ld:%02ld:%02ld:%02ld", H, M, S, F);
  if (M <= 0 && (flags & 0x8)) return WriteTimeText(out, wideFrames ? "%02ld:%03ld" : "%02ld:%02ld", S, F);
  return WriteTimeText(out, wideFrames ? "%02ld:%02ld:%03ld" : "%02ld:%02ld:%02ld", M, S, F);
}

// Bars and beats use the project's beats per bar and beat unit, the same
// measures that ParseBarsBeatsTicks reads, so a 3/4 or 6/8 text reads back
// as the position it was made from. Ticks count quarter-note ticks.
BarsBeatsTicks SplitBarsBeatsTicks(const ProjectTimeInfo* project, int64_t position, int32_t flags,
                                   int32_t sampleRate) {
  // At 44100 Hz, 120 bpm, 4/4 and 96 ticks, position 121275 is 2750 ms: one bar of 2000 ms and a
  // rest of 750 ms. The rest is 144 ticks, one beat and 48 ticks, shown one-based as bar 2, beat
  // 2, tick 48.
  BarsBeatsTicks result;
  double rate = BarsRateOf(project, sampleRate);
  double bpm = BarsTempoOf(project);
  int32_t ticksPerQuarter = TicksPerBeatOf(project);
  int32_t beatsPerBar = BeatsPerBarOf(project);
  int32_t unit = BeatUnitOf(project);
  double beatMs = 60000.0 / bpm * 4.0 / unit;
  double ms = static_cast<double>(position) * 1000.0 / rate;
  int64_t bars = static_cast<int64_t>(ms / (beatsPerBar * beatMs));
  double rest = ms - static_cast<double>(bars) * beatsPerBar * beatMs;
  // Ticks of one beat of the unit; kept whole for the usual units.
  int64_t ticksPerBeat = static_cast<int64_t>(ticksPerQuarter) * 4 / unit;
  // A very small beat unit can divide down to 0 ticks; at least 1 is needed for the divisions
  // below.
  if (ticksPerBeat <= 0) ticksPerBeat = 1;
  int64_t t = static_cast<int64_t>(rest * ticksPerQuarter * bpm / 60000.0 + 0.5);
  int64_t beat = t / ticksPerBeat;
  int64_t tick = t % ticksPerBeat;
  // Rounding to the nearest tick can complete the bar: in the same 4/4 example a rest of 1999.9 ms
  // gives 384 ticks, beat 4, which must become beat 0 of the next bar.
  if (beat >= beatsPerBar) {
    bars += beat / beatsPerBar;
    beat %= beatsPerBar;
  }
  // Flag 0x1 asks for counting from zero. Ticks start at zero either way.
  if (!(flags & 0x1)) {
    ++bars;
    ++beat;
  }
  result.bars = static_cast<int32_t>(bars);
  result.beats = static_cast<int32_t>(beat);
  result.ticks = static_cast<int32_t>(tick);
  return result;
}

int FormatBarsBeatsTicks(const ProjectTimeInfo* project, int64_t position, char* out, int32_t flags,
                         int32_t sampleRate) {
  if (!out) return 0;
  int n = 0;
  // The sign is written first and the split works on the magnitude, so the remainders are not
  // negative.
  if (position < 0) {
    out[n++] = '-';
    position = -position;
  }
  BarsBeatsTicks split = SplitBarsBeatsTicks(project, position, flags, sampleRate);
  return n + std::snprintf(out + n, kTimeTextSize - n, "%03ld:%02ld:%03ld", static_cast<long>(split.bars),
                           static_cast<long>(split.beats), static_cast<long>(split.ticks));
}

int FormatCdTime(double rate, int32_t samples, char* out) {
  if (!out) return 0;
  if (rate == 0) return WriteTimeText(out, "%s", "00:00:00");
  long ms = static_cast<long>(samples * 1000.0 / rate + 0.5);
  long cdFrames = static_cast<long>(samples * 75.0 / rate) % 75;
  // There is no hours field, so minutes run on past 59: 3725 seconds give "62:05:00". The last
  // field counts 75 frames per second.
  return WriteTimeText(out, "%02ld:%02ld:%02ld", ms / 60000, ms / 1000 % 60, cdFrames);
}

int FormatFeetFrames(const ProjectTimeInfo* project, int32_t samples, char* out, bool sixteenPerFoot) {
  if (!out) return 0;
  double rate = TimeFormatProjectRate(project);
  int k = sixteenPerFoot ? 16 : 40;
  // 0.015 frames per millisecond is the inverse of the 66.67 ms in ParseFeetFrames; change both
  // together. Ten seconds are 150 frames: "3+30" with 40 per foot, "9+06" with 16.
  int n = rate == 0 ? 0 : static_cast<int>(samples * 1000.0 / rate * 0.015 + 0.5);
  int feet = n / k, frames = n % k;
  if (feet < 1000) return WriteTimeText(out, "%d+%02d", feet, frames);
  return WriteTimeText(out, "%d.%03d+%02d", feet / 1000, feet % 1000, frames);
}

int FormatSyncTime(double rate, int32_t samples, char* out, bool noOffset) {
  if (!out) return 0;
  if (rate == 0) return WriteTimeText(out, "%s", "00:00:00:00");
  // Half a sample is added so that a position on a frame start is not cut down to the frame
  // before.
  double ms = (samples + 0.5) * 1000.0 / rate;
  if (SyncSMPTEType == 6) ms *= 0.999;
  // The offset comes after the 29.97 scaling; ParseSyncTime undoes the two steps in reverse order.
  if (!noOffset) ms += SyncTimeOffset;
  double f = GetCurrentFrameRate();
  long S = static_cast<long>(ms / 1000.0);
  long F = static_cast<long>(f * (ms / 1000.0 - static_cast<double>(S)));
  return WriteTimeText(out, f == 1000 ? "%02ld:%02ld:%02ld:%03ld" : "%02ld:%02ld:%02ld:%02ld", S / 3600, S / 60 % 60,
                       S % 60, F);
}

// ---- dispatch

int FormatPositionByType(int32_t code, const ProjectTimeInfo* project, int32_t samples, char* out, int32_t flags,
                         bool suffix, int32_t sampleRate) {
  if (!project || !out) return 0;
  // The copy takes the caller's sample rate for this call only.
  ProjectTimeInfo call = *project;
  if (sampleRate) call.periods = sampleRate;
  // A code without a formatter then returns 0 with an empty text instead of old buffer contents.
  out[0] = '\0';
  switch (code) {
    case TIMEFORMAT_SAMPLES: return FormatNumberGrouped(samples, out);
    case TIMEFORMAT_MILLISECONDS: return FormatMilliseconds(call.periods, samples, out, suffix);
    case 3: case 9: case 12: case 13: case 14: case 15: case 16: case 18: case 19:
      return FormatSmpte(&call, samples, out, flags, code);
    // The rate argument is 0 because the copy already holds any rate given by the caller.
    case TIMEFORMAT_BARS: return FormatBarsBeatsTicks(&call, samples, out, flags & 0x1, 0);
    case TIMEFORMAT_CD: return FormatCdTime(call.periods, samples, out);
    case TIMEFORMAT_FEET40: return FormatFeetFrames(&call, samples, out, false);
    case TIMEFORMAT_FEET16: return FormatFeetFrames(&call, samples, out, true);
    case TIMEFORMAT_FRAMES: return FormatFramesGrouped(&call, samples, out);
    default: return 0;
  }
}

int FormatPositionByTimeFormat(const ProjectTimeInfo* project, int32_t samples, char* out, int32_t flags,
                               bool suffix) {
  if (!project || !out) return 0;
  if (project->timeFormat == TIMEFORMAT_BARS) return FormatBarsBeatsTicks(project, samples, out, flags, 0);
  if (project->timeFormat == TIMEFORMAT_SMPTE100) {
    out[0] = '\0';  // offered by code only
    return 0;
  }
  return FormatPositionByType(project->timeFormat, project, samples, out, flags, suffix, 0);
}

int FormatTimePosition(const ProjectTimeInfo* project, int32_t samples, char* out, int32_t flags, int32_t code) {
  return FormatSmpte(project, samples, out, flags, code);
}

// Reads the numbers back from the formatted text, so they agree with what is displayed. On failure
// all four are -1; a project in the hours, minutes and seconds format ends there too, since its
// text has three fields.
void PositionToHMSF(const ProjectTimeInfo* project, int32_t samples, int32_t* hours, int32_t* minutes,
                    int32_t* seconds, int32_t* frames) {
  if (!hours || !minutes || !seconds || !frames) return;
  *hours = *minutes = *seconds = *frames = -1;
  if (!project || !project->periods || project->frameRate == 0) return;
  char text[kTimeTextSize];
  if (FormatTimePosition(project, samples, text, 0x4, 0) <= 0) return;
  int h, m, s, f;
  if (std::sscanf(text, "%d:%d:%d:%d", &h, &m, &s, &f) != 4) return;
  *hours = h;
  *minutes = m;
  *seconds = s;
  *frames = f;
}

// Stores the code as given, without the translation that SetProjectTimeFormat does for code 3.
void SetTimeFormatField(ProjectTimeInfo* project, int32_t code) {
  if (project) project->timeFormat = code;
}

void SetProjectTimeFormat(ProjectTimeInfo* project, int32_t code) {
  if (!project) return;
  if (code == TIMEFORMAT_SMPTE) {
    switch (SyncSMPTEType) {
      case 2: project->timeFormat = TIMEFORMAT_SMPTE30; break;
      case 4: project->timeFormat = TIMEFORMAT_SMPTE25; break;
      case 5: project->timeFormat = TIMEFORMAT_SMPTE24; break;
      case 6: project->timeFormat = TIMEFORMAT_SMPTE2997; break;
      default: break;  // drop frame leaves the stored format as it is
    }
    return;
  }
  project->timeFormat = code;
}

// Repairs only measures that are zero or negative and keeps the others. The result tells just
// whether there was a project, 4 or 0; it is not the beats per bar.
int32_t EnsureBarMeasures(ProjectTimeInfo* project) {
  if (!project) return 0;
  for (int32_t& measure : project->barMeasures)
    if (measure <= 0) measure = 4;
  return 4;
}

// ---- parsers

int32_t ParseSmpte(const ProjectTimeInfo* project, const char* text, int32_t flags, int32_t code) {
  if (!project || !text) return 0;
  if (code == 0) code = project->timeFormat;
  if (flags & 0x2) code = TIMEFORMAT_HMS;
  std::vector<long> fields = TimeTextFieldsFromRight(text, ":");
  // The index moves on with each field read. Without frames the last field is the seconds, so all
  // the others shift by one.
  size_t i = 0;
  long frames = code == TIMEFORMAT_HMS ? 0 : TimeTextField(fields, i++);
  long seconds = TimeTextField(fields, i++), minutes = TimeTextField(fields, i++), hours = TimeTextField(fields, i++);
  double f = FramesPerSecondForType(project, code);
  // "1:05:10" at 25 frames per second is 400 + 5000 + 60000 = 65400 ms, which is 3139200 samples
  // at 48000 Hz.
  double ms = (f > 0 ? frames * 1000.0 / f : 0) + seconds * 1000.0 + minutes * 60000.0 + hours * 3600000.0;
  if (code == TIMEFORMAT_SMPTE30DF || code == TIMEFORMAT_SMPTE2997) ms *= 1.001001;
  return SaturatedPosition(project->periods * ms * 0.001 + 0.5);
}

int32_t ParseBarsBeatsTicks(const ProjectTimeInfo* project, const char* text, bool zeroBased, int32_t sampleRate) {
  if (!text) return 0;
  double rate = BarsRateOf(project, sampleRate);
  double bpm = BarsTempoOf(project);
  double ticksPerBeat = TicksPerBeatOf(project);
  double beatsPerBar = BeatsPerBarOf(project), unit = BeatUnitOf(project);
  std::vector<long> fields = TimeTextFieldsFromRight(text, ":");
  long ticks = TimeTextField(fields, 0), beat = TimeTextField(fields, 1), bar = TimeTextField(fields, 2);
  // Ticks divide a quarter note and need no scaling by the beat unit, while beats and bars do.
  // With the values used in SplitBarsBeatsTicks "2:2:48" is 250 + 500 + 2000 ms and returns to
  // 121275.
  double ms = ticks * 60000.0 / ticksPerBeat / bpm;
  ms += (zeroBased ? beat : beat - 1) * 60000.0 / bpm * 4.0 / unit;
  ms += beatsPerBar * (zeroBased ? bar : bar - 1) * 60000.0 / bpm * 4.0 / unit;
  double samples = std::trunc(rate * ms * 0.001 + 0.5);
  // One-based texts with a bar or beat of 0 can fall before the start; they are held at position
  // 0.
  return samples < 0 ? 0 : RoundPositionToLong(samples, 0.0);
}

int32_t ParseCdTime(const ProjectTimeInfo* project, const char* text) {
  if (!project || !text) return 0;
  std::vector<long> fields = TimeTextFieldsFromRight(text, ":");
  // Also accepts a fourth field from the right as hours, though FormatCdTime writes only three.
  double ms = TimeTextField(fields, 0) * 1000.0 / 75.0 + TimeTextField(fields, 1) * 1000.0 + TimeTextField(fields, 2) * 60000.0 +
              TimeTextField(fields, 3) * 3600000.0;
  return SaturatedPosition(project->periods * ms * 0.001 + 0.5);
}

int32_t ParseFeetFrames(const ProjectTimeInfo* project, const char* text, bool sixteenPerFoot) {
  if (!project || !text) return 0;
  int k = sixteenPerFoot ? 16 : 40;
  // The dot is the thousands mark of the feet: "1.002+05" splits into 5, 2 and 1, which is 1002
  // feet and 5 frames.
  std::vector<long> fields = TimeTextFieldsFromRight(text, "+.");
  double feet = TimeTextField(fields, 1) + TimeTextField(fields, 2) * 1000.0;
  double ms = (TimeTextField(fields, 0) + k * feet) * 66.66666666666667;
  return SaturatedPosition(ProjectMsToSamples(project, ms));
}

int32_t ParseSyncTime(double rate, const char* text, int32_t flags) {
  if (!text) return 0;
  std::vector<long> fields = TimeTextFieldsFromRight(text, ":");
  double f = GetCurrentFrameRate();
  double ms = (f > 0 ? TimeTextField(fields, 0) * 1000.0 / f : 0) + TimeTextField(fields, 1) * 1000.0 +
              TimeTextField(fields, 2) * 60000.0 + TimeTextField(fields, 3) * 3600000.0;
  // Flag 0x2 leaves the offset out, to match a text made with noOffset.
  if (!(flags & 0x2)) ms -= SyncTimeOffset;
  if (SyncSMPTEType == 6) ms *= 1.001001;
  return SaturatedPosition(rate * ms * 0.001);
}

int32_t ParseSampleCount(const char* text) {
  if (!text) return 0;
  int64_t value = 0;
  // Takes digits only, so grouping dots and a unit are skipped: "1.234 ms" gives 1234. Growth
  // stops once the value reaches the 32-bit limit, so the 64-bit sum cannot overflow on long
  // input.
  for (const char* p = text; *p; ++p)
    if (*p >= '0' && *p <= '9' && value < INT32_MAX) value = value * 10 + (*p - '0');
  return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

int32_t ParseMilliseconds(double rate, const char* text) {
  return SaturatedPosition(ParseSampleCount(text) * rate * 0.001);
}

int32_t ParseProjectMilliseconds(const ProjectTimeInfo* project, const char* text) {
  return project ? ParseMilliseconds(project->periods, text) : 0;
}

int32_t ParsePositionByType(int32_t code, const ProjectTimeInfo* project, const char* text, int32_t flags,
                            int32_t sampleRate) {
  if (!text) return 0;
  ProjectTimeInfo call = project ? *project : ProjectTimeInfo{};
  if (sampleRate) call.periods = sampleRate;
  // A sample rate alone is enough for most formats: the default record then stands in for the
  // project, and its unknown frame rate leads to the current one. With neither, the parsers get
  // null and return 0.
  const ProjectTimeInfo* p = project || sampleRate ? &call : nullptr;
  switch (code) {
    case TIMEFORMAT_SAMPLES: return ParseSampleCount(text);
    case TIMEFORMAT_MILLISECONDS: return ParseProjectMilliseconds(p, text);
    case 3: case 9: case 12: case 13: case 14: case 15: case 16: case 18: case 19:
      return ParseSmpte(p, text, flags, code);
    // Passes null rather than the default record when there is no project, because the tick count
    // is then 384 and not the record's 96.
    case TIMEFORMAT_BARS: return ParseBarsBeatsTicks(project ? &call : nullptr, text, flags & 0x1, sampleRate);
    case TIMEFORMAT_CD: return ParseCdTime(p, text);
    case TIMEFORMAT_FEET40: return ParseFeetFrames(p, text, false);
    case TIMEFORMAT_FEET16: return ParseFeetFrames(p, text, true);
    default: return 0;
  }
}
