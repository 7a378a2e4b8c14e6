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
// and the pointer is never pushed against the end. The cursor keeps the run
// of the pointer's page in registers and hands it back at each page step.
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
    Load();
  }
  ~RateSourceCursor() {
    if (!pointer_) return;
    Store();
    FreeVPointer(pointer_, kRateSource, __LINE__);
  }
  RateSourceCursor(const RateSourceCursor&) = delete;
  RateSourceCursor& operator=(const RateSourceCursor&) = delete;

  bool Valid() const { return pointer_ != nullptr; }
  VPointer* Pointer() const { return pointer_; }

  T Read() {
    if (position_ >= length_) return last_[(position_++) % channels_];
    ++position_;
    if (position_ == length_) return *current_;  // the last element: no step against the end
    T value = *current_++;
    if (current_ >= end_) Step();
    return value;
  }

  void Seek(int64_t position) {
    position_ = position < 0 ? 0 : position;
    if (position_ < length_) {
      Store();
      MovePointer(pointer_, static_cast<int32_t>(position_));
      Load();
    }
  }

  // Run access: the elements readable in place before a page step and
  // before the last element, and the step over `count` of them, which is
  // what as many Read calls do.
  int64_t Room() const { return std::max<int64_t>(0, std::min<int64_t>(end_ - current_, length_ - position_ - 1)); }
  const T* Data() const { return current_; }
  void Advance(int64_t count) {
    position_ += count;
    current_ += count;
    if (current_ >= end_) Step();
  }

 private:
  void Load() {
    current_ = reinterpret_cast<const T*>(pointer_->vp_Current);
    end_ = reinterpret_cast<const T*>(pointer_->vp_PageEnd);
  }
  void Store() { pointer_->vp_Current = reinterpret_cast<uint8_t*>(const_cast<T*>(current_)); }
  // At the run's end: the next page, as an element step takes it.
  void Step() {
    Store();
    NextPage(pointer_);
    Load();
  }

  VPointer* pointer_ = nullptr;
  const T* current_ = nullptr;
  const T* end_ = nullptr;
  int64_t length_;
  int32_t channels_;
  int64_t position_ = 0;
  T last_[2] = {0, 0};
};

// The destination, written element by element up to its length, with the
// page's run held as the source cursor holds it.
template <typename T>
class RateDestinationCursor {
 public:
  RateDestinationCursor(SampleInfo* sample, uint32_t mode) : length_(sample->si_Length) {
    pointer_ = CreateVPointer(sample, 0, mode, sizeof(T), kRateSource, __LINE__);
    if (pointer_) Load();
  }
  ~RateDestinationCursor() {
    if (!pointer_) return;
    Store();
    FreeVPointer(pointer_, kRateSource, __LINE__);
  }
  RateDestinationCursor(const RateDestinationCursor&) = delete;
  RateDestinationCursor& operator=(const RateDestinationCursor&) = delete;

  bool Valid() const { return pointer_ != nullptr; }
  VPointer* Pointer() const { return pointer_; }
  int64_t Position() const { return position_; }

  void Write(T value) {
    if (position_ >= length_) return;
    *current_ = value;
    if (++position_ < length_ && ++current_ >= end_) Step();
  }

  void Seek(int64_t position) {
    position_ = position < 0 ? 0 : position;
    if (position_ < length_) {
      Store();
      MovePointer(pointer_, static_cast<int32_t>(position_));
      Load();
    }
  }

  // Run access, as the source cursor's: the elements writable in place
  // before a page step and before the last element.
  int64_t Room() const { return std::max<int64_t>(0, std::min<int64_t>(end_ - current_, length_ - position_ - 1)); }
  T* Data() const { return current_; }
  void Advance(int64_t count) {
    position_ += count;
    current_ += count;
    if (current_ >= end_) Step();
  }

 private:
  void Load() {
    current_ = reinterpret_cast<T*>(pointer_->vp_Current);
    end_ = reinterpret_cast<T*>(pointer_->vp_PageEnd);
  }
  void Store() { pointer_->vp_Current = reinterpret_cast<uint8_t*>(current_); }
  void Step() {
    Store();
    NextPage(pointer_);
    Load();
  }

  VPointer* pointer_ = nullptr;
  T* current_ = nullptr;
  T* end_ = nullptr;
  int64_t length_;
  int64_t position_ = 0;
};

inline int32_t TrackChannels(const SampleInfo* sample) { return sample->si_Channels == 2 ? 2 : 1; }

// Output frame k lies at source position k / factor: interpolate, then step
// on; every destination frame is written. Frames go a run at a time while
// both runs have room for them (the source side for the most source frames
// a frame can take), one by one through the cursors at page edges and at
// the ends. The channel count is a constant, so the inner loops unroll.
template <typename T, int32_t Channels>
void InterpolateFrames(RateSourceCursor<T>& in, RateDestinationCursor<T>& out, int64_t frames, int64_t step) {
  int32_t previous[Channels];
  int32_t next[Channels];
  for (int32_t c = 0; c < Channels; ++c) previous[c] = in.Read();
  for (int32_t c = 0; c < Channels; ++c) next[c] = in.Read();
  const int64_t sourceFramesPerFrame = (step >> kRateFractionBits) + 1;
  int64_t fraction = 0;
  for (int64_t k = 0; k < frames;) {
    const int64_t run = std::min({frames - k, out.Room() / Channels, in.Room() / Channels / sourceFramesPerFrame});
    if (run <= 0) {
      const int64_t weight = fraction >> 5;  // 15 bits
      for (int32_t c = 0; c < Channels; ++c)
        out.Write(static_cast<T>(previous[c] + ((int64_t{next[c] - previous[c]} * weight) >> 15)));
      fraction += step;
      while (fraction >= kRateOne) {
        for (int32_t c = 0; c < Channels; ++c) {
          previous[c] = next[c];
          next[c] = in.Read();
        }
        fraction -= kRateOne;
      }
      ++k;
      continue;
    }
    T* d = out.Data();
    const T* s = in.Data();
    const T* const first = s;
    for (int64_t j = 0; j < run; ++j, d += Channels) {
      const int64_t weight = fraction >> 5;
      for (int32_t c = 0; c < Channels; ++c)
        d[c] = static_cast<T>(previous[c] + ((int64_t{next[c] - previous[c]} * weight) >> 15));
      fraction += step;
      while (fraction >= kRateOne) {
        for (int32_t c = 0; c < Channels; ++c) {
          previous[c] = next[c];
          next[c] = s[c];
        }
        s += Channels;
        fraction -= kRateOne;
      }
    }
    out.Advance(run * Channels);
    in.Advance(s - first);
    k += run;
  }
}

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
  const int64_t frames = destination->si_Length / channels;
  if (channels == 2)
    InterpolateFrames<T, 2>(in, out, frames, step);
  else
    InterpolateFrames<T, 1>(in, out, frames, step);
}

template <typename T>
void CrossfadeOf(VPointer* fadeOut, VPointer* fadeIn, VPointer* destination, int32_t count) {
  if (!fadeOut || !fadeIn || !destination || count <= 0) return;
  uint32_t out = 0x80000000u;
  uint32_t in = 0;
  const uint32_t step = 0x80000000u / static_cast<uint32_t>(count);
  // A run at a time: as far as all three pointers reach without a page step.
  for (int32_t left = count; left > 0;) {
    const int32_t n = std::max(
        1, std::min({left, VPointerRun(fadeOut), VPointerRun(fadeIn), VPointerRun(destination)}));
    const T* a = VPointerData<T>(fadeOut);
    const T* b = VPointerData<T>(fadeIn);
    T* d = VPointerData<T>(destination);
    for (int32_t i = 0; i < n; ++i) {
      d[i] = static_cast<T>((int64_t{b[i]} * (in >> 16) + int64_t{a[i]} * (out >> 16)) >> 15);
      out -= step;
      in += step;
    }
    VPointerSkip(fadeOut, n);
    VPointerSkip(fadeIn, n);
    VPointerSkip(destination, n);
    left -= n;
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
