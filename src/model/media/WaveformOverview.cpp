/*
 * Reduces sample data to display peaks: one overview value stands for up to kOverviewFactor
 * elements of a channel, and an overview can be reduced again in the same way. Two routes share
 * OverviewGroupPeak. The page route, entered through BuildSubSampleForPage, reduces a block
 * already in memory; the range route, entered through UpdateSampleOverview, reads the sample
 * through a pointer. Both write through a second pointer on si_Overview, and element size and
 * channel count pick the template instance. The projekt functions run the range route over the
 * tracks; the second level is read from the first, so the first must be current.
 */
#include "model/media/WaveformOverview.h"

#include <algorithm>
#include <type_traits>

#include "core/memory/DiagnosticOutput.h"
#include "core/samples/SamplePages.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

namespace {

constexpr const char* kOverviewSource = "WaveformOverview.cpp";
constexpr int32_t kOverviewProgressText = 1551;  // "Calculating display data"

// The group value: the greater of the largest value and the negated
// smallest, the latter limited; both start from 0.
template <typename T, typename L>
inline L OverviewGroupPeak(const T* values, int32_t count, int32_t step, L limit, bool limited) {
  // Starting from 0 keeps the result from ever being negative, and an empty group gives 0. The
  // values 5, -9, 3 give high 5 and low -9, so the peak is 9.
  L high = 0;
  L low = 0;
  for (int32_t i = 0; i < count; ++i) {
    // A step of 2 picks one channel out of interleaved frames; the caller shifts the start by one
    // for the right channel.
    L value = static_cast<L>(values[i * step]);
    if (value > high) high = value;
    if (value < low) low = value;
  }
  L negated = -low;
  // The most negative integer has no positive counterpart in its own type: -128 negates to 128,
  // which the limit 127 brings back into int8_t range.
  if (limited && negated > limit) negated = limit;
  return negated > high ? negated : high;
}

// Stores first and advances afterwards, so successive calls fill the overview in order.
template <typename T>
inline void StoreOverviewValue(VPointer* pointer, T value) {
  *reinterpret_cast<T*>(pointer->vp_Current) = value;
  VPointerAdvance(pointer);
}

template <typename T>
VPointer* CreateOverviewWriter(SampleInfo* overview, int32_t address) {
  if constexpr (sizeof(T) == 1)
    return CreateBytePointer(overview, address, VP_WRITE, kOverviewSource, __LINE__);
  else if constexpr (sizeof(T) == 2)
    return CreateShortPointer(overview, address, VP_WRITE, kOverviewSource, __LINE__);
  else
    return CreateFloatPointer(overview, address, VP_WRITE, kOverviewSource, __LINE__);
}

// Integer peaks are computed in int32_t, so that negating -128 or -32768 cannot overflow before
// the limit is applied.
template <typename T>
using PeakType = std::conditional_t<std::is_floating_point_v<T>, float, int32_t>;

// Page level: a block in memory, written through a pointer on the overview.
template <typename T>
void PageOverviewOf(SampleInfo* sample, int32_t overviewAddress, int32_t count, const T* data, bool stereo,
                    PeakType<T> limit, bool limited) {
  SampleInfo* overview = sample ? sample->si_Overview : nullptr;
  // A sample without an overview is no error: there is simply nothing to fill.
  if (!overview || overview->si_Length <= 0 || !data) return;
  VPointer* writer = CreateOverviewWriter<T>(overview, overviewAddress);
  if (!writer) return;
  // The overview holds whole groups only: a partial group at the sample's
  // end would overwrite the last value.
  const int64_t room = overview->si_Length - overviewAddress;
  if (!stereo) {
    if (int64_t{count} > room * kOverviewFactor) count = static_cast<int32_t>(room * kOverviewFactor);
    for (int32_t remaining = count; remaining > 0;) {
      int32_t group = std::min(kOverviewFactor, remaining);
      StoreOverviewValue<T>(writer, static_cast<T>(OverviewGroupPeak(data, group, 1, limit, limited)));
      data += group;
      remaining -= group;
    }
  } else {
    // The mono bound holds here too: a full stereo group covers 2 * kOverviewFactor elements and
    // fills two overview values.
    if (int64_t{count} > room * kOverviewFactor) count = static_cast<int32_t>(room * kOverviewFactor);
    for (int32_t remaining = count / 2; remaining > 0;) {
      int32_t frames = std::min(kOverviewFactor, remaining);
      StoreOverviewValue<T>(writer, static_cast<T>(OverviewGroupPeak(data, frames, 2, limit, limited)));
      StoreOverviewValue<T>(writer, static_cast<T>(OverviewGroupPeak(data + 1, frames, 2, limit, limited)));
      data += 2 * frames;
      remaining -= frames;
    }
  }
  FreeVPointer(writer, kOverviewSource, __LINE__);
}

// The value is copied before the advance, which changes vp_Current.
template <typename T>
inline T ReadThroughPointer(VPointer* pointer) {
  T value = *reinterpret_cast<const T*>(pointer->vp_Current);
  VPointerAdvance(pointer);
  return value;
}

template <typename T>
VPointer* CreateRangeReader(SampleInfo* sample, int64_t first) {
  if constexpr (sizeof(T) == 1)
    return CreateBytePointer(sample, static_cast<int32_t>(first), VP_READ, kOverviewSource, __LINE__);
  else if constexpr (sizeof(T) == 2)
    return CreateShortPointer(sample, static_cast<int32_t>(first), VP_READ, kOverviewSource, __LINE__);
  else
    return CreateFloatPointer(sample, static_cast<int32_t>(first), VP_READ, kOverviewSource, __LINE__);
}

// Range level: the sample read through one pointer, the overview written
// through another.
template <typename T>
void RebuildOverviewOf(SampleInfo* sample, int64_t first, int64_t count, int32_t progress, bool stereo,
                       bool limitedMono) {
  SampleInfo* overview = sample ? sample->si_Overview : nullptr;
  if (!overview || overview->si_Length <= 0) return;
  if (first < 0 || first >= sample->si_Length) return;
  // The range is cut at the sample's end: with 1000 elements, first 900 and count 200 leave 100.
  if (first + count > sample->si_Length) count = sample->si_Length - first;
  if (count <= 0) return;
  using P = PeakType<T>;
  const P limit = static_cast<P>(sample->si_MaxValue);
  int64_t overviewAddress = first / kOverviewFactor;
  // Frames start at even addresses with the left value, in the sample as in the overview, so both
  // positions are rounded down: 7 becomes 6. Otherwise left and right would change places.
  if (stereo) {
    first &= ~int64_t{1};
    overviewAddress &= ~int64_t{1};
  }
  VPointer* reader = CreateRangeReader<T>(sample, first);
  if (!reader) return;
  VPointer* writer = CreateOverviewWriter<T>(overview, static_cast<int32_t>(overviewAddress));
  if (!writer) {
    // The reader already exists at this point and has to be released on this way out as well.
    FreeVPointer(reader, kOverviewSource, __LINE__);
    return;
  }
  if (progress)
    StartProgressOnBar(&reader->vp_Progress, static_cast<int32_t>(first), static_cast<int32_t>(first + count),
                       kOverviewProgressText, 1, 1, 0);
  int64_t changed = 0;
  // Sized for the larger case, a stereo group of kOverviewFactor frames with two elements each.
  T group[2 * kOverviewFactor];
  // A group that lies in the page's run is read in place; one that crosses
  // a page edge is gathered element by element.
  auto takeGroup = [&](int32_t elements) -> const T* {
    if (VPointerRun(reader) >= elements) return VPointerData<T>(reader);
    for (int32_t i = 0; i < elements; ++i) group[i] = ReadThroughPointer<T>(reader);
    // Null tells the caller that the values are in group and that the reader has already moved
    // past them. A group read in place leaves the reader where it was.
    return nullptr;
  };
  if (!stereo) {
    for (int64_t remaining = count; remaining > 0; remaining -= kOverviewFactor) {
      int32_t n = static_cast<int32_t>(std::min<int64_t>(remaining, kOverviewFactor));
      const T* inPlace = takeGroup(n);
      T value = static_cast<T>(OverviewGroupPeak(inPlace ? inPlace : group, n, 1, limit, limitedMono));
      // Skips only after the peak has been taken from the run, and only for a group read in place;
      // a gathered one would otherwise be skipped twice.
      if (inPlace) VPointerSkip(reader, n);
      // The old overview value must be compared before the store replaces it; the count feeds only
      // the trace at the end.
      if (*reinterpret_cast<const T*>(writer->vp_Current) != value) ++changed;
      StoreOverviewValue<T>(writer, value);
    }
  } else {
    for (int64_t frames = count / 2; frames > 0;) {
      int32_t n = static_cast<int32_t>(std::min<int64_t>(frames, kOverviewFactor));
      const T* inPlace = takeGroup(2 * n);
      const T* values = inPlace ? inPlace : group;
      T left = static_cast<T>(OverviewGroupPeak(values, n, 2, limit, true));
      T right = static_cast<T>(OverviewGroupPeak(values + 1, n, 2, limit, true));
      if (inPlace) VPointerSkip(reader, 2 * n);
      StoreOverviewValue<T>(writer, left);
      StoreOverviewValue<T>(writer, right);
      frames -= n;
    }
  }
  FreeVPointer(writer, kOverviewSource, __LINE__);
  FreeVPointer(reader, kOverviewSource, __LINE__);
  if (std::is_same_v<T, int16_t> && !stereo && changed)
    DiagnosticTrace("%ld Unteschiede bei SubType %ld\n", static_cast<long>(changed),
             static_cast<long>(sample->si_OverviewLevel));
}

bool OverviewsSuppressed() {
  return (ProgramSettings.DrawModeArranger & kDrawModeNoOverviews);
}

// A sample without an overview counts as mono here, which is harmless because PageOverviewOf then
// returns at once.
inline bool IsStereoOverview(const SampleInfo* sample) {
  return sample->si_Overview && sample->si_Overview->si_Channels == 2;
}

}  // namespace

int32_t PeakByte(const int8_t* values, int32_t count) { return OverviewGroupPeak(values, count, 1, 127, true); }
int32_t PeakShort(const int16_t* values, int32_t count) { return OverviewGroupPeak(values, count, 1, 32767, true); }
// Floats are not limited here, so the 0.0f goes unused: a lowest value of -1.5 gives 1.5.
float PeakFloat(const float* values, int32_t count) { return OverviewGroupPeak(values, count, 1, 0.0f, false); }

void PageOverviewByte(SampleInfo* sample, int32_t address, int32_t count, const int8_t* data) {
  PageOverviewOf(sample, address, count, data, false, 127, true);
}
void PageOverviewByteStereo(SampleInfo* sample, int32_t address, int32_t count, const int8_t* data) {
  // The fallback only avoids reading through a null sample; PageOverviewOf returns for one before
  // the limit matters.
  PageOverviewOf(sample, address, count, data, true, sample ? sample->si_MaxValue : 127, true);
}
void PageOverviewShort(SampleInfo* sample, int32_t address, int32_t count, const int16_t* data) {
  PageOverviewOf(sample, address, count, data, false, 32767, true);
}
void PageOverviewShortStereo(SampleInfo* sample, int32_t address, int32_t count, const int16_t* data) {
  PageOverviewOf(sample, address, count, data, true, sample ? sample->si_MaxValue : 32767, true);
}
void PageOverviewFloat(SampleInfo* sample, int32_t address, int32_t count, const float* data) {
  PageOverviewOf(sample, address, count, data, false, 0.0f, false);
}
// Unlike the mono form, this one limits negated lows to si_MaxValue; positive highs pass
// unchanged.
void PageOverviewFloatStereo(SampleInfo* sample, int32_t address, int32_t count, const float* data) {
  PageOverviewOf(sample, address, count, data, true, sample ? static_cast<float>(sample->si_MaxValue) : 0.0f, true);
}

void RebuildOverviewByte(SampleInfo* sample, int64_t first, int64_t count, int32_t progress) {
  RebuildOverviewOf<int8_t>(sample, first, count, progress, false, true);
}
void RebuildOverviewByteStereo(SampleInfo* sample, int64_t first, int64_t count, int32_t progress) {
  RebuildOverviewOf<int8_t>(sample, first, count, progress, true, true);
}
void RebuildOverviewShort(SampleInfo* sample, int64_t first, int64_t count, int32_t progress) {
  RebuildOverviewOf<int16_t>(sample, first, count, progress, false, true);
}
void RebuildOverviewShortStereo(SampleInfo* sample, int64_t first, int64_t count, int32_t progress) {
  RebuildOverviewOf<int16_t>(sample, first, count, progress, true, true);
}
void RebuildOverviewFloat(SampleInfo* sample, int64_t first, int64_t count, int32_t progress) {
  RebuildOverviewOf<float>(sample, first, count, progress, false, false);
}
void RebuildOverviewFloatStereo(SampleInfo* sample, int64_t first, int64_t count, int32_t progress) {
  RebuildOverviewOf<float>(sample, first, count, progress, true, true);
}

// Page-level entry, installed as the buildSubSampleForPage service. Returns 0 only for a null
// pointer or a misaligned page; having nothing to build still counts as success with 1.
int32_t BuildSubSampleForPage(VPointer* pointer) {
  if (!pointer) {
    ShowInternalError("No BP in BuildSubSampleForPage", kOverviewSource, __LINE__);
    return 0;
  }
  BlockEntry* block = pointer->vp_Block;
  if (!(pointer->vp_Mode & VP_OVERVIEW) || !block) return 1;
  const uint8_t* data;
  int64_t physStart;
  // The samples are either held by the block itself or in its cached page; a block with neither is
  // left alone.
  if (block->be_Flags & BE_IN_MEMORY) {
    data = block->be_Data;
    physStart = block->be_PhysStart;
  } else {
    PageEntry* page = block->be_Page;
    if (!page) return 1;
    data = page->pe_Memory;
    physStart = page->pe_PhysStart;
  }
  if (static_cast<uint32_t>(physStart) % static_cast<uint32_t>(MemBlockSize) != 0) {
    ShowInternalError("PE->pe_PhysStart not aligned in BuildSubSampleForPage", kOverviewSource, __LINE__);
    return 0;
  }
  SampleInfo* sample = pointer->vp_Sample;
  // The overview address comes from the block's logical start, while physStart serves the
  // alignment check alone. A block starting at 3 * kOverviewFactor writes from overview address 3.
  const int32_t address = static_cast<int32_t>(block->be_Start / kOverviewFactor);
  const int32_t count = static_cast<int32_t>(block->be_End - block->be_Start);
  const bool stereo = IsStereoOverview(sample);
  switch (sample->si_BytesPerElement) {
    case 1: {
      auto* values = reinterpret_cast<const int8_t*>(data);
      stereo ? PageOverviewByteStereo(sample, address, count, values) : PageOverviewByte(sample, address, count, values);
      break;
    }
    case 2: {
      auto* values = reinterpret_cast<const int16_t*>(data);
      stereo ? PageOverviewShortStereo(sample, address, count, values)
             : PageOverviewShort(sample, address, count, values);
      break;
    }
    case 4: {
      auto* values = reinterpret_cast<const float*>(data);
      stereo ? PageOverviewFloatStereo(sample, address, count, values)
             : PageOverviewFloat(sample, address, count, values);
      break;
    }
    // Other element sizes get no overview, and the call still reports success.
    default: break;
  }
  return 1;
}

// Takes first and count in elements, not frames, and rebuilds only the level directly below the
// given sample. Returns 1 even when overviews are suppressed or nothing was rebuilt.
int32_t UpdateSampleOverview(SampleInfo* sample, int64_t first, int64_t count, int32_t progress) {
  if (!sample || OverviewsSuppressed() || (sample->si_Flags2 & SI2_OVERVIEW_MISSING)) return 1;
  const bool stereo = sample->si_Channels == 2;
  switch (sample->si_BytesPerElement) {
    case 1:
      stereo ? RebuildOverviewByteStereo(sample, first, count, progress)
             : RebuildOverviewByte(sample, first, count, progress);
      break;
    case 2:
      stereo ? RebuildOverviewShortStereo(sample, first, count, progress)
             : RebuildOverviewShort(sample, first, count, progress);
      break;
    case 4:
      stereo ? RebuildOverviewFloatStereo(sample, first, count, progress)
             : RebuildOverviewFloat(sample, first, count, progress);
      break;
    default: break;
  }
  return 1;
}

int32_t UpdateProjektOverviewRange(ProjektInfo* projekt, int32_t first, int32_t count) {
  if (!projekt) return 0;
  // Widened before the doubling below, so that large stereo positions do not overflow 32 bits.
  int64_t from = first;
  int64_t length = count;
  SampleInfo* head = FirstTrack(projekt);
  // Callers pass frames, and stereo tracks hold two elements per frame: first 100 and count 50
  // become 200 and 100. The first track decides for all of them.
  if (head && (head->si_Kind & SF_STEREO)) {
    from *= 2;
    length *= 2;
  }
  for (SampleInfo* track : TracksOf(projekt)) {
    UpdateSampleOverview(track, from, length, 1);
    // The second level reads the values the call above has just written, so the order matters; its
    // range shrinks by the same factor.
    if (track->si_Overview)
      UpdateSampleOverview(track->si_Overview, from / kOverviewFactor, length / kOverviewFactor, 1);
  }
  return 1;
}

// Rebuilds only the second level, over its whole length, from the first-level overviews as they
// stand. The sample data is not read, so a stale first level has to be updated beforehand.
int32_t UpdateProjektOverview(ProjektInfo* projekt, int32_t progress) {
  if (!projekt) return 0;
  for (SampleInfo* track : TracksOf(projekt)) {
    if (track->si_Overview) UpdateSampleOverview(track->si_Overview, 0, track->si_Overview->si_Length, progress);
  }
  return projekt->pi_SampleInfos;
}
