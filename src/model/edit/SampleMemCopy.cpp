/*
 * Copies ranges of sample elements between tracks, page run by page run, and carries the copy down
 * the chain of overview tracks. CopyAllLevels clamps the range, takes the element width from the
 * source and hands each level to CopyRunsForward or CopyRunsBackward. The direction matters when
 * both ranges overlap in one track: forward suits a destination below the source, backward one
 * above it. The Byte and Short entry points go straight to a run copier, so they touch one level
 * and clamp nothing. The project copy pairs the tracks of two projects in list order and adds up
 * whether each pair was copied completely.
 */
#include "model/edit/SampleMemCopy.h"

#include <algorithm>
#include <cstring>

#include "core/log/Logger.h"
#include "core/samples/SamplePages.h"
#include "model/media/WaveformOverview.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

namespace {

constexpr const char* kMemCopyUnit = "SampleMemCopy.cpp";

// vp_PageEnd is exclusive, so a pointer standing on it has 0 elements left.
int64_t ElementsLeftForward(const VPointer* pointer) {
  return (pointer->vp_PageEnd - pointer->vp_Current) / pointer->vp_Width;
}

// Counts the current element too: 6 bytes above the page start at width 2 gives 6 / 2 + 1 = 4. One
// element below the page start gives 0.
int64_t ElementsLeftBackward(const VPointer* pointer) {
  return (pointer->vp_Current - pointer->vp_PageStart) / pointer->vp_Width + 1;
}

// Positions are computed in 64 bits but handed to CreateVPointer as int32_t; this check keeps the
// cast from wrapping.
bool AddressFits(int64_t address) { return address >= 0 && address <= INT32_MAX; }

// One run between two block edges is one memory move; pages are only taken
// at block edges.
// Both return the elements copied.
int64_t CopyRunsForward(SampleInfo* src, SampleInfo* dst, int64_t srcStart, int64_t dstStart, int64_t length,
                        int32_t textId, int32_t width) {
  if (length <= 0 || !AddressFits(srcStart) || !AddressFits(dstStart)) return 0;
  VPointer* reader = CreateVPointer(src, static_cast<int32_t>(srcStart), VP_READ, width, kMemCopyUnit, __LINE__);
  if (!reader) {
    if (width == 2) TraceLog("Kein CreateShortPointer in CopySampleMemDownShort\n");
    return 0;
  }
  VPointer* writer = CreateVPointer(dst, static_cast<int32_t>(dstStart), VP_WRITE, width, kMemCopyUnit, __LINE__);
  if (!writer) {
    FreeVPointer(reader, kMemCopyUnit, __LINE__);
    return 0;
  }
  StartProgressOnBar(&writer->vp_Progress, static_cast<int32_t>(dstStart), static_cast<int32_t>(dstStart + length),
                     textId, 0, 0, 0);
  int64_t left = length;
  while (left > 0) {
    // The run ends at whichever comes first: the end of the range, the reader's page or the
    // writer's page. The two page edges need not coincide.
    const int64_t run = std::min({left, ElementsLeftForward(reader), ElementsLeftForward(writer)});
    // An empty run would leave `left` unchanged and loop forever, so the copy ends here with a
    // short count.
    if (run <= 0) break;
    std::memmove(writer->vp_Current, reader->vp_Current, static_cast<size_t>(run * width));
    reader->vp_Current += run * width;
    writer->vp_Current += run * width;
    left -= run;
    // Leaves before the page steps, so that no page beyond the range is requested when the range
    // ends exactly on a page edge.
    if (left <= 0) break;
    if (reader->vp_Current >= reader->vp_PageEnd && !NextPage(reader)) break;
    if (writer->vp_Current >= writer->vp_PageEnd && !NextPage(writer)) break;
  }
  FreeVPointer(writer, kMemCopyUnit, __LINE__);
  FreeVPointer(reader, kMemCopyUnit, __LINE__);
  return length - left;
}

int64_t CopyRunsBackward(SampleInfo* src, SampleInfo* dst, int64_t srcStart, int64_t dstStart, int64_t length,
                         int32_t textId, int32_t width) {
  // Both ends are checked: a negative start plus the length could still give a valid last element.
  if (length <= 0 || !AddressFits(srcStart + length - 1) || !AddressFits(dstStart + length - 1) || srcStart < 0 ||
      dstStart < 0)
    return 0;
  // The pointers start on the last element of the range, not behind it: start 100 and length 50
  // give 149.
  VPointer* reader =
      CreateVPointer(src, static_cast<int32_t>(srcStart + length - 1), VP_READ, width, kMemCopyUnit, __LINE__);
  if (!reader) return 0;
  VPointer* writer =
      CreateVPointer(dst, static_cast<int32_t>(dstStart + length - 1), VP_WRITE, width, kMemCopyUnit, __LINE__);
  if (!writer) {
    FreeVPointer(reader, kMemCopyUnit, __LINE__);
    return 0;
  }
  // The progress range is given from high to low, as the writer moves towards dstStart.
  StartProgressOnBar(&writer->vp_Progress, static_cast<int32_t>(dstStart + length), static_cast<int32_t>(dstStart),
                     textId, 0, 0, 0);
  int64_t left = length;
  while (left > 0) {
    const int64_t run = std::min({left, ElementsLeftBackward(reader), ElementsLeftBackward(writer)});
    if (run <= 0) break;
    // The run includes the current element, so its block begins run - 1 elements lower: 4 elements
    // of width 2 begin 6 bytes back and span 8 bytes.
    const int64_t back = (run - 1) * width;
    std::memmove(writer->vp_Current - back, reader->vp_Current - back, static_cast<size_t>(run * width));
    // Afterwards the pointer stands one element below the copied block, which may be below
    // vp_PageStart; that is the sign for PrevPage.
    reader->vp_Current -= run * width;
    writer->vp_Current -= run * width;
    left -= run;
    if (left <= 0) break;
    if (reader->vp_Current < reader->vp_PageStart && !PrevPage(reader)) break;
    if (writer->vp_Current < writer->vp_PageStart && !PrevPage(writer)) break;
  }
  // Leave both pointers on an element of their page before they go.
  if (reader->vp_Current < reader->vp_PageStart) reader->vp_Current = reader->vp_PageStart;
  if (writer->vp_Current < writer->vp_PageStart) writer->vp_Current = writer->vp_PageStart;
  FreeVPointer(writer, kMemCopyUnit, __LINE__);
  FreeVPointer(reader, kMemCopyUnit, __LINE__);
  return length - left;
}

// Shortens the length to what both tracks hold: start 900 and length 200 in a track of 1000 leave
// 100. A start beyond the end makes the length negative, which the caller has to test.
void ClampCopyLength(const SampleInfo* src, const SampleInfo* dst, int64_t srcStart, int64_t dstStart,
                     int64_t* length) {
  if (srcStart + *length > src->si_Length) *length = src->si_Length - srcStart;
  if (dstStart + *length > dst->si_Length) *length = dst->si_Length - dstStart;
}

// `copied` (optional) gets the elements of the data itself that were copied.
SampleInfo* CopyAllLevels(SampleInfo* src, SampleInfo* dst, int64_t srcStart, int64_t dstStart, int64_t length,
                          int32_t textId, bool forward, int64_t* copied = nullptr) {
  // Set before the first return, so a missing track also reports 0.
  if (copied) *copied = 0;
  if (!src || !dst) return nullptr;
  SampleInfo* result = dst;
  for (bool top = true;; top = false) {
    // Clamped anew on each level against that level's own track lengths; a shortened length also
    // carries over to the levels below.
    ClampCopyLength(src, dst, srcStart, dstStart, &length);
    if (length > 0 && srcStart >= 0 && dstStart >= 0) {
      // 24- and 32-bit tracks hold floats of 4 bytes in memory; they are
      // copied as well, or a range edit would leave stale data behind.
      const int32_t width = src->si_BytesPerElement;
      // With any other width this level is left untouched and `copied` stays 0, but the walk
      // through the overviews goes on.
      if (width == 1 || width == 2 || width == 4) {
        const int64_t done = forward ? CopyRunsForward(src, dst, srcStart, dstStart, length, textId, width)
                                     : CopyRunsBackward(src, dst, srcStart, dstStart, length, textId, width);
        // Overview levels hold fewer elements, so only the top level's count can be compared with
        // the requested length.
        if (top && copied) *copied = done;
      }
    }
    src = src->si_Overview;
    // The source chain decides the depth. If the destination chain ends sooner the result is null,
    // although the levels before it have already been copied.
    if (!src) return result;
    dst = dst->si_Overview;
    if (!dst) return nullptr;
    srcStart /= kOverviewFactor;
    dstStart /= kOverviewFactor;
    // A length below kOverviewFactor becomes 0 here, and the length test then skips the copy on
    // the next level.
    length /= kOverviewFactor;
  }
}

}  // namespace

// A non-null result tells that the destination has every overview level of the source, not that
// the whole range was copied.
SampleInfo* CopySampleMemDown(SampleInfo* src, SampleInfo* dst, int64_t srcStart, int64_t dstStart, int64_t length,
                              int32_t textId) {
  return CopyAllLevels(src, dst, srcStart, dstStart, length, textId, true);
}

// Works from the last element down. Moving elements 0 to 9 up by 2 within a track writes element 9
// to 11 first, so 8 and 9 are read before they are overwritten.
SampleInfo* CopySampleMemUp(SampleInfo* src, SampleInfo* dst, int64_t srcStart, int64_t dstStart, int64_t length,
                            int32_t textId) {
  return CopyAllLevels(src, dst, srcStart, dstStart, length, textId, false);
}

void CopySampleMemDownByte(SampleInfo* src, SampleInfo* dst, int64_t srcStart, int64_t dstStart, int64_t length,
                           int32_t textId) {
  CopyRunsForward(src, dst, srcStart, dstStart, length, textId, 1);
}

void CopySampleMemDownShort(SampleInfo* src, SampleInfo* dst, int64_t srcStart, int64_t dstStart, int64_t length,
                            int32_t textId) {
  CopyRunsForward(src, dst, srcStart, dstStart, length, textId, 2);
}

void CopySampleMemUpByte(SampleInfo* src, SampleInfo* dst, int64_t srcStart, int64_t dstStart, int64_t length,
                         int32_t textId) {
  CopyRunsBackward(src, dst, srcStart, dstStart, length, textId, 1);
}

void CopySampleMemUpShort(SampleInfo* src, SampleInfo* dst, int64_t srcStart, int64_t dstStart, int64_t length,
                          int32_t textId) {
  CopyRunsBackward(src, dst, srcStart, dstStart, length, textId, 2);
}

// Positions and length are in frames. With a stereo first track, start 1000 and length 500 become
// elements 2000 and 1000.
int32_t CopySampleRangeBetweenProjekts(ProjektInfo* src, ProjektInfo* dst, int32_t srcStart, int32_t length,
                                       int32_t dstStart, int32_t textId) {
  if (!src || !dst) return 0;
  auto* first = FirstTrack(src);
  // The source's first track sets the channel count for all pairs, on the destination side too;
  // without a usable count it is 1.
  const int64_t channels = first && first->si_Channels > 0 ? first->si_Channels : 1;
  MinNode* from = GetHead(&src->pi_SampleInfoList);
  MinNode* to = GetHead(&dst->pi_SampleInfoList);
  // Done only when every track pair took the whole range.
  int32_t pairs = 0;
  bool whole = true;
  for (int32_t i = 0; from && to && i < src->pi_SampleInfos && i < dst->pi_SampleInfos;
       ++i, from = GetSucc(from), to = GetSucc(to), ++pairs) {
    int64_t copied = 0;
    CopyAllLevels(TrackOfNode(from), TrackOfNode(to), srcStart * channels, dstStart * channels,
                  int64_t{length} * channels, textId, true, &copied);
    // A range cut by the clamp counts as incomplete as well. The remaining pairs are still copied,
    // so a result of 0 does not mean an unchanged destination.
    if (copied != int64_t{length} * channels) whole = false;
  }
  return pairs > 0 && whole ? 1 : 0;
}
