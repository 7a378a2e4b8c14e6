#include "model/edit/RateConversion.h"

#include <algorithm>
#include <cmath>

#include "core/samples/SamplePages.h"
#include "core/text/ResString.h"
#include "records/Sample.h"

namespace {

constexpr const char* kRateSource = "BLOCK";
constexpr int64_t kRateOne = int64_t{1} << kRateFractionBits;
constexpr int32_t kRateProgressText = 1545;
constexpr int32_t kStretchProgressText = 1610;

// A reading position on a source track. Reads beyond the end give the
// channel's value of the last frame, so a stereo tail never mixes channels
// and the pointer is never pushed against the end.
template <typename T>
class RateSourceCursor {
 public:
  RateSourceCursor(SampleInfo* sample, int32_t channels)
      : length_(sample->si_Length), channels_(channels) {
    pointer_ = CreateVPointer(sample, 0, VP_READ, sizeof(T), kRateSource, __LINE__);
    if (!pointer_) return;
    // The last frame's values, read without stepping against the end.
    int64_t lastFrame = std::max<int64_t>(0, length_ - channels_);
    MovePointer(pointer_, static_cast<int32_t>(lastFrame));
    for (int64_t e = lastFrame, c = 0; c < channels_; ++c) {
      last_[c] = *reinterpret_cast<const T*>(pointer_->vp_Current);
      if (++e < length_) VPointerAdvance(pointer_);
    }
    if (channels_ == 2 && length_ < 2) last_[1] = last_[0];
    MovePointer(pointer_, 0);
  }
  ~RateSourceCursor() {
    if (pointer_) FreeVPointer(pointer_, kRateSource, __LINE__);
  }
  RateSourceCursor(const RateSourceCursor&) = delete;
  RateSourceCursor& operator=(const RateSourceCursor&) = delete;

  bool Valid() const { return pointer_ != nullptr; }
  VPointer* Pointer() const { return pointer_; }

  T Read() {
    if (position_ >= length_) return last_[(position_++) % channels_];
    ++position_;
    if (position_ == length_) {  // the last element: no step against the end
      return *reinterpret_cast<const T*>(pointer_->vp_Current);
    }
    return Take();
  }

  void Seek(int64_t position) {
    position_ = position < 0 ? 0 : position;
    if (position_ < length_) MovePointer(pointer_, static_cast<int32_t>(position_));
  }

 private:
  T Take() {
    T value = *reinterpret_cast<const T*>(pointer_->vp_Current);
    VPointerAdvance(pointer_);
    return value;
  }

  VPointer* pointer_ = nullptr;
  int64_t length_;
  int32_t channels_;
  int64_t position_ = 0;
  T last_[2] = {0, 0};
};

// The destination, written element by element up to its length.
template <typename T>
class RateDestinationCursor {
 public:
  RateDestinationCursor(SampleInfo* sample, uint32_t mode) : length_(sample->si_Length) {
    pointer_ = CreateVPointer(sample, 0, mode, sizeof(T), kRateSource, __LINE__);
  }
  ~RateDestinationCursor() {
    if (pointer_) FreeVPointer(pointer_, kRateSource, __LINE__);
  }
  RateDestinationCursor(const RateDestinationCursor&) = delete;
  RateDestinationCursor& operator=(const RateDestinationCursor&) = delete;

  bool Valid() const { return pointer_ != nullptr; }
  VPointer* Pointer() const { return pointer_; }
  int64_t Position() const { return position_; }

  void Write(T value) {
    if (position_ >= length_) return;
    *reinterpret_cast<T*>(pointer_->vp_Current) = value;
    if (++position_ < length_) VPointerAdvance(pointer_);
  }

  void Seek(int64_t position) {
    position_ = position < 0 ? 0 : position;
    if (position_ < length_) MovePointer(pointer_, static_cast<int32_t>(position_));
  }

 private:
  VPointer* pointer_ = nullptr;
  int64_t length_;
  int64_t position_ = 0;
};

inline int32_t TrackChannels(const SampleInfo* sample) { return sample->si_Channels == 2 ? 2 : 1; }

template <typename T>
void ConvertRateOf(SampleInfo* source, SampleInfo* destination, int32_t trackIndex, int32_t trackCount,
                   double factor) {
  if (!source || !destination || !(factor > 0.0)) return;
  RateDestinationCursor<T> out(destination, VP_WRITE | VP_OVERVIEW);
  if (!out.Valid()) return;
  RateSourceCursor<T> in(source, TrackChannels(source));
  if (!in.Valid()) return;
  InitProgressDisplay(&in.Pointer()->vp_Progress, 0, static_cast<int32_t>(source->si_Length),
                      GetResStringOrDefault(kRateProgressText, "Resampling..."), trackIndex, trackCount, 2);
  const int32_t channels = TrackChannels(source);
  const int64_t step = static_cast<int64_t>(static_cast<double>(kRateOne) / factor);
  int32_t previous[2] = {0, 0};
  int32_t next[2] = {0, 0};
  for (int32_t c = 0; c < channels; ++c) previous[c] = in.Read();
  for (int32_t c = 0; c < channels; ++c) next[c] = in.Read();
  // Output frame k lies at source position k / factor: interpolate, then
  // step on; every destination frame is written.
  const int64_t frames = destination->si_Length / channels;
  int64_t fraction = 0;
  for (int64_t k = 0; k < frames; ++k) {
    const int64_t weight = fraction >> 5;  // 15 bits
    for (int32_t c = 0; c < channels; ++c)
      out.Write(static_cast<T>(previous[c] + ((int64_t{next[c] - previous[c]} * weight) >> 15)));
    fraction += step;
    while (fraction >= kRateOne) {
      for (int32_t c = 0; c < channels; ++c) {
        previous[c] = next[c];
        next[c] = in.Read();
      }
      fraction -= kRateOne;
    }
  }
}

template <typename T>
void CrossfadeOf(VPointer* fadeOut, VPointer* fadeIn, VPointer* destination, int32_t count) {
  if (!fadeOut || !fadeIn || !destination || count <= 0) return;
  uint32_t out = 0x80000000u;
  uint32_t in = 0;
  const uint32_t step = 0x80000000u / static_cast<uint32_t>(count);
  for (int32_t i = 0; i < count; ++i) {
    int64_t a = *reinterpret_cast<const T*>(fadeOut->vp_Current);
    int64_t b = *reinterpret_cast<const T*>(fadeIn->vp_Current);
    VPointerAdvance(fadeOut);
    VPointerAdvance(fadeIn);
    *reinterpret_cast<T*>(destination->vp_Current) =
        static_cast<T>((b * (in >> 16) + a * (out >> 16)) >> 15);
    VPointerAdvance(destination);
    out -= step;
    in += step;
  }
}

// The crossfade of the stretch over the bounded cursors.
template <typename T>
void StretchCrossfade(RateSourceCursor<T>& fadeOut, RateSourceCursor<T>& fadeIn, RateDestinationCursor<T>& out,
                      int64_t count) {
  if (count <= 0) return;
  uint32_t weightOut = 0x80000000u;
  uint32_t weightIn = 0;
  const uint32_t step = static_cast<uint32_t>(0x80000000ull / static_cast<uint64_t>(count));
  for (int64_t i = 0; i < count; ++i) {
    int64_t a = fadeOut.Read();
    int64_t b = fadeIn.Read();
    out.Write(static_cast<T>((b * (weightIn >> 16) + a * (weightOut >> 16)) >> 15));
    weightOut -= step;
    weightIn += step;
  }
}

template <typename T>
void StretchOf(SampleInfo* source, SampleInfo* destination, int32_t trackIndex, int32_t trackCount, double factor) {
  if (!source || !destination || !(factor > 0.0) || factor > kStretchFactorLimit) return;
  RateDestinationCursor<T> out(destination, VP_WRITE);
  if (!out.Valid()) return;
  const int32_t channels = TrackChannels(source);
  RateSourceCursor<T> first(source, channels);
  if (!first.Valid()) return;
  RateSourceCursor<T> second(source, channels);
  if (!second.Valid()) return;
  InitProgressDisplay(&first.Pointer()->vp_Progress, 0, static_cast<int32_t>(source->si_Length),
                      GetResStringOrDefault(kStretchProgressText, "Time stretching..."), trackIndex, trackCount, 2);

  const int64_t sourceLength = source->si_Length;
  int64_t outputLength = static_cast<int64_t>(std::floor(factor * static_cast<double>(sourceLength)));
  outputLength = std::min(outputLength, destination->si_Length);
  if (channels == 2) outputLength &= ~int64_t{1};
  const int64_t crossfade = int64_t{kStretchCrossfadeFrames} * channels;
  const int64_t g = static_cast<int64_t>(std::floor(factor * static_cast<double>(kRateOne)));
  const int64_t fractionMask = kRateOne - 1;
  auto even = [channels](int64_t n) { return channels == 2 ? n & ~int64_t{1} : n; };

  int64_t in = 0;  // the first pointer's position
  auto copyUnit = [&] {
    for (int32_t c = 0; c < channels; ++c) out.Write(first.Read());
    in += channels;
  };

  if (g <= kRateOne) {
    // Shortening: drop material, spliced with a crossfade once enough is due.
    const int64_t excess =
        static_cast<int64_t>(std::ceil(static_cast<double>(kRateOne) / factor)) - kRateOne;
    int64_t skip = 0;  // 20-bit fixed point; the whole part is the pending skip m
    while (out.Position() < outputLength && in < sourceLength) {
      int64_t m = skip >> kRateFractionBits;
      if (m <= crossfade) {
        copyUnit();
        skip += excess * channels;
        continue;
      }
      m = std::min({m, outputLength - out.Position(), (sourceLength - in) / 2});
      m = even(m);
      if (m <= 0) {
        skip &= fractionMask;
        continue;
      }
      second.Seek(in + m);
      StretchCrossfade(first, second, out, m);
      in += 2 * m;
      first.Seek(in);
      skip = (skip & fractionMask) + excess * m;
    }
  } else {
    // Lengthening: play material twice, spliced with a crossfade.
    const int64_t excess = g - kRateOne;
    int64_t repeat = 0;
    while (out.Position() < outputLength && in < sourceLength) {
      int64_t l = repeat >> kRateFractionBits;
      if (l <= crossfade) {
        copyUnit();
        repeat += excess * channels;
        continue;
      }
      l = std::min({l, outputLength - out.Position(), in, sourceLength - in});
      l = even(l);
      if (l <= 0) {
        repeat &= fractionMask;
        continue;
      }
      second.Seek(in - l);
      StretchCrossfade(first, second, out, l);
      first.Seek(in);
      repeat -= l << kRateFractionBits;
    }
  }

  // The input ran out first: the last crossfade length of the source blends
  // into material that ends exactly at the source end.
  if (out.Position() < outputLength) {
    int64_t position = even(std::max<int64_t>(0, out.Position() - crossfade));
    out.Seek(position);
    const int64_t remaining = outputLength - position;
    const int64_t fade = std::min(crossfade, remaining);
    first.Seek(even(std::max<int64_t>(0, sourceLength - fade)));
    second.Seek(even(std::max<int64_t>(0, sourceLength - remaining)));
    StretchCrossfade(first, second, out, fade);
    for (int64_t i = fade; i < remaining; ++i) out.Write(second.Read());
  }
}

}  // namespace

void ConvertRateShort(SampleInfo* source, SampleInfo* destination, int32_t trackIndex, int32_t trackCount,
                      double factor) {
  ConvertRateOf<int16_t>(source, destination, trackIndex, trackCount, factor);
}
void ConvertRateByte(SampleInfo* source, SampleInfo* destination, int32_t trackIndex, int32_t trackCount,
                     double factor) {
  ConvertRateOf<int8_t>(source, destination, trackIndex, trackCount, factor);
}
void StretchShort(SampleInfo* source, SampleInfo* destination, int32_t trackIndex, int32_t trackCount,
                  double factor) {
  StretchOf<int16_t>(source, destination, trackIndex, trackCount, factor);
}
void StretchByte(SampleInfo* source, SampleInfo* destination, int32_t trackIndex, int32_t trackCount, double factor) {
  StretchOf<int8_t>(source, destination, trackIndex, trackCount, factor);
}
void CrossfadeShort(VPointer* fadeOut, VPointer* fadeIn, VPointer* destination, int32_t count) {
  CrossfadeOf<int16_t>(fadeOut, fadeIn, destination, count);
}
void CrossfadeByte(VPointer* fadeOut, VPointer* fadeIn, VPointer* destination, int32_t count) {
  CrossfadeOf<int8_t>(fadeOut, fadeIn, destination, count);
}
