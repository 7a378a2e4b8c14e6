/*
 * Works out which video bit rate makes an overfull disc fit. ChooseAdaptedBitrate rates two
 * candidates against a quality mark and returns the better one with a log of its decisions, while
 * ComputeFittingTotalBitrate solves for one total rate and writes it to the caller's variable.
 * Both subtract the fixed bytes from the capacity, divide by the overhead factor and the playing
 * time, and take off the audio. They share no state.
 */
#include "disc/discmaker/BitrateAdaption.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "disc/discmaker/DiscSizes.h"

namespace jx::disc {

uint32_t QualityMark(uint32_t minimum, uint32_t reference) {
  // Weights the reference twice: a minimum of 2,000,000 and a reference of 8,000,000 give
  // 18,000,000 / 3 = 6,000,000.
  return static_cast<uint32_t>(minimum + 2u * reference) / 3u;
}

int64_t RoundBitrateToThousands(int64_t value) {
  return static_cast<int64_t>(std::llround(static_cast<double>(value) / 1000.0)) * 1000;
}

namespace {

void Append(std::string& log, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string& log, const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  // A line longer than 255 characters is cut here, not refused.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (!log.empty()) log += '\n';
  log += line;
}

}  // namespace

BitrateChoice ChooseAdaptedBitrate(const BitrateFigures& f) {
  BitrateChoice choice;
  // The configured limit counts only strictly between minimum and maximum; otherwise the minimum
  // takes its place, so a setting of 0 has no effect.
  const bool limitUsable = f.limitSetting > f.minimum && f.limitSetting < f.maximum && !f.ignoreLimit;
  const uint32_t limit = limitUsable ? f.limitSetting : f.minimum;
  const int32_t credit = f.creditSetting < 0 || f.creditSetting > 100 ? kDefaultSmartRenderCredit : f.creditSetting;
  const uint32_t mark = QualityMark(f.minimum, f.reference);

  if (f.used <= f.capacity) {
    Append(choice.log, "RiruZuzidu2 aborted: UsedSizeB <= DiskSpaceB -> OK");
    choice.message = kMsgBitrateFits;
    return choice;
  }
  // Past this test the room is above zero, which the candidate formulas below rely on.
  if (f.capacity <= f.fixed) {
    Append(choice.log, "RiruZuzidu2 aborted: FixDataSize >= DiskSpaceB !");
    choice.message = kMsgBitrateCannotFit;
    return choice;
  }
  if (f.wholeSeconds <= 0.0) {
    Append(choice.log, "0 >= Whole.rsi_TimeS");
    choice.failed = true;
    return choice;
  }
  const double room = static_cast<double>(f.capacity - f.fixed);
  struct Candidate {
    BitrateCandidate which;
    const char* name;
    int64_t value;
  };
  Candidate candidates[2] = {
      {BitrateCandidate::kRender, "Render",
       static_cast<int32_t>(room / kDiscOverheadFactor / f.wholeSeconds * 8.0 - f.audio)},
      {BitrateCandidate::kSmart, "Smart", 0},
  };
  // Smart needs copied parts and some time left to encode, which also keeps the divisor above
  // zero. Otherwise its value stays 0 and the loop passes it over.
  if (f.smartSeconds > 0.0 && f.wholeSeconds > f.smartSeconds)
    candidates[1].value = static_cast<int32_t>((room - static_cast<double>(f.smartBytes)) / kDiscOverheadFactor /
                                                   (f.wholeSeconds - f.smartSeconds) * 8.0 -
                                               f.audio);
  double takenLoss = 0.0;
  for (Candidate& c : candidates) {
    c.value = RoundBitrateToThousands(c.value);
    Append(choice.log, "RiruZuzidu2 aborted: BrVideoCalc[%s]=%lld (Limit=%d, Min=%d, Max=%d)", c.name,
           static_cast<long long>(c.value), static_cast<int32_t>(limit), static_cast<int32_t>(f.minimum),
           static_cast<int32_t>(f.maximum));
    if (c.value <= 0 || c.value < static_cast<int64_t>(limit) || c.value < static_cast<int64_t>(f.minimum) ||
        c.value > static_cast<int64_t>(f.maximum))
      continue;
    const double value = static_cast<double>(c.value);
    // The loss is the share by which a rate misses the mark; a rate above the mark loses nothing.
    // With a mark of 6,000,000 and a credit of 10, Render at 4,500,000 scores 0.25 + 0.10 = 0.35
    // and Smart at 4,200,000 scores 0.30, so Smart wins despite its lower rate. A mark of 0 never
    // divides, since the value is above 0 here.
    double loss = mark >= value ? (mark - value) / mark : 0.0;
    if (c.which == BitrateCandidate::kRender) loss += credit * 0.01;
    // The strict comparison leaves a tie with Render, which comes first.
    if (choice.candidate == BitrateCandidate::kNone || loss < takenLoss) {
      choice.candidate = c.which;
      choice.bitrate = static_cast<uint32_t>(c.value);
      takenLoss = loss;
    }
  }
  if (choice.candidate == BitrateCandidate::kNone) {
    Append(choice.log, "RiruZuzidu2 aborted: no change to press all on this DVD/CD !");
    choice.message = kMsgBitrateCannotFit;
    return choice;
  }
  choice.result = 0;
  choice.lowQuality = choice.bitrate < mark;
  return choice;
}

int32_t ComputeFittingTotalBitrate(const FittingFigures& f, uint32_t* total, uint32_t* message) {
  if (message) *message = 0;
  const uint32_t videoBytes = f.video / 8, audioBytes = f.audio / 8;
  // Rounds to whole seconds, so less than half a second counts as no playing time and ends in -2.
  const int64_t seconds = static_cast<int64_t>(f.seconds + 0.5);
  if (!total || seconds < 1 || videoBytes + audioBytes < 1 || f.used < 1 || f.capacity < 1) return -2;
  const int64_t given = static_cast<int32_t>(*total) / 8;
  const int64_t need = ApplyOverheadFactor(given, seconds, -1) + f.fixed;
  if (need <= f.capacity) {
    if (message) *message = kMsgBitrateFits;
    return 1;
  }
  const double video =
      (static_cast<double>(f.capacity - f.fixed) / static_cast<double>(seconds) / kDiscOverheadFactor - audioBytes) *
      8.0;
  // Below the minimum the caller's total stays as it was.
  if (video < static_cast<double>(f.minimum)) {
    if (message) *message = kMsgBitrateCannotFit;
    return -1;
  }
  // A rate above the maximum is capped, not refused. The audio taken off above is then added back,
  // because the caller wants the total.
  uint32_t fitted = video > static_cast<double>(f.maximum) ? f.maximum : static_cast<uint32_t>(video);
  *total = fitted + f.audio;
  return 0;
}

}  // namespace jx::disc
