// Fitting a disc by its video bit rate: the rate that fills the room left on
// the disc, once for a full re-encode ("Render") and once with the smart
// rendered parts copied ("Smart"), the better of the two by a quality loss
// with a credit for smart rendering; and the simpler total bit rate at which
// everything fits.
#pragma once

#include <cstdint>
#include <string>

namespace jx::disc {

// Messages of the adaption (string ids).
inline constexpr uint32_t kMsgBitrateFits = 5112;
inline constexpr uint32_t kMsgBitrateCannotFit = 5113;
inline constexpr int32_t kDefaultSmartRenderCredit = 10;

struct BitrateFigures {
  // The encoder's video bit rates and the audio bit rate (bits a second).
  uint32_t current = 0, reference = 0, minimum = 0, maximum = 0, audio = 0;
  // The disc: bytes used, its capacity, the bytes that are neither movies nor menus.
  int64_t used = 0, capacity = 0, fixed = 0;
  // Playing time of everything, and of the smart-rendered parts with their bytes.
  double wholeSeconds = 0.0, smartSeconds = 0.0;
  int64_t smartBytes = 0;
  // The configured lower limit (0: none) and smart render credit in percent.
  uint32_t limitSetting = 0;
  bool ignoreLimit = false;
  int32_t creditSetting = kDefaultSmartRenderCredit;
};

enum class BitrateCandidate { kNone, kRender, kSmart };

struct BitrateChoice {
  int32_t result = 1;          // 0 a rate was chosen, 1 nothing changes
  BitrateCandidate candidate = BitrateCandidate::kNone;
  uint32_t bitrate = 0;        // the chosen video bit rate
  uint32_t message = 0;        // the message to show, 0 none
  bool lowQuality = false;     // the rate lies below the quality mark
  bool failed = false;         // no playing time: a failure (E_FAIL)
  std::string log;             // what was decided, for the log
};

// (minimum + 2 × reference) / 3 in unsigned 32-bit arithmetic.
uint32_t QualityMark(uint32_t minimum, uint32_t reference);
// A candidate rate rounded to the nearest thousand (halves away from zero).
int64_t RoundBitrateToThousands(int64_t value);

// The choice for the figures. Every candidate is looked at; one out of range
// (0 or less, below the lower limit, the minimum, above the maximum) is passed
// over, not the end of the search.
BitrateChoice ChooseAdaptedBitrate(const BitrateFigures& figures);

// The total bit rate at which everything fits, for the Windows Media dialog:
// 1 nothing needs to change, 0 a new total was written, -1 nothing fits (the
// message tells which), -2 the figures are not usable.
struct FittingFigures {
  uint32_t video = 0, minimum = 0, maximum = 0, audio = 0;
  int64_t used = 0, capacity = 0, fixed = 0;
  double seconds = 0.0;  // movies and menus
};
int32_t ComputeFittingTotalBitrate(const FittingFigures& figures, uint32_t* total, uint32_t* message);

}  // namespace jx::disc
