#include "dsp/bpm/WizardActions.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/system/Requesters.h"
#include "dsp/bpm/BpmDialogState.h"
#include "dsp/bpm/LoopFinderDialog.h"
#include "dsp/bpm/PlaybackBeatTracker.h"
#include "model/edit/BeatMarkers.h"
#include "model/edit/SplitDelete.h"
#include "records/Marker.h"
#include "records/MinNode.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace {

constexpr UINT kStrRatio = 1737;
constexpr uint32_t kPieceMark = 0x2000000;  // ple_Flags2: a piece of a split at bars
constexpr uint32_t kTempoSet = 0x800;       // ple_Flags: the object's tempo is known

}  // namespace

int32_t ComputeBarPositions(ProjektInfo* media, bool withKinds) {
  BPMDialogState& s = GetBPMDialogState();
  if (!media) return 0;
  s.bs_BarPositions.clear();
  s.bs_BarKinds.clear();
  BPMAnalysisResult& r = s.bs_Result;
  if (r.ar_Tracker == kBeatNone || r.ar_Tempo <= 0.0f) {
    r.ar_Status = BPM_STATUS_NOT_LOCKED;
    return 0;
  }
  const int32_t start = std::clamp(r.ar_AnalysisStart, 0, media->pi_Size);
  const int32_t end = r.ar_AnalysisEnd > start ? std::min(r.ar_AnalysisEnd, media->pi_Size) : media->pi_Size;
  // The preview's tracker, run silently over the range.
  PlaybackBeatTracker tracker;
  tracker.mute = true;
  tracker.previewGain = 1.0f;
  tracker.Start(media, start, r.ar_Tempo);
  std::vector<int16_t> buffer(2 * kBpmAnalysisBlock);
  for (int32_t at = start; at < end; at += kBpmAnalysisBlock)
    tracker.FillBuffer(buffer.data(), std::min(kBpmAnalysisBlock, end - at));
  int32_t number = 0;
  for (const TempoPreviewBeat& b : tracker.Beats()) {
    const bool bar = ((number++ - r.ar_BarStartBeat) % 4 + 4) % 4 == 0;
    s.bs_BarPositions.push_back(b.tb_Position);
    if (withKinds) s.bs_BarKinds.push_back(bar ? 3 : 2);
  }
  return static_cast<int32_t>(s.bs_BarPositions.size());
}

int32_t WriteBeatRasterToSample(ProjektInfo* media) {
  if (!media) return 0;
  RemoveDspMarkersInRange(media, 0, media->pi_Size, false, DME_BAR | DME_QUARTER);
  const BPMDialogState& s = GetBPMDialogState();
  if (ComputeBarPositions(media, true) == 0 || s.bs_BarPositions.size() != s.bs_BarKinds.size()) return 0;
  int32_t written = 0, last = -1;
  for (size_t i = 0; i < s.bs_BarPositions.size(); ++i) {
    const int32_t p = s.bs_BarPositions[i];
    if (written > 0 && p <= last) continue;
    const uint32_t flags = s.bs_BarKinds[i] == 3 ? (DME_BAR | DME_QUARTER) : DME_QUARTER;
    if (AddDspMarker(media, p, flags)) ++written, last = p;
  }
  return written;
}

bool CopyBarPositionsFromPhysicalProject(ProjektInfo* media, int32_t maximum) {
  BPMDialogState& s = GetBPMDialogState();
  s.bs_BarPositions.clear();
  if (!media) return false;
  int64_t last = -1;
  for (MinNode* n = media->pi_DspMarkerList.mlh_Head; n && n->mln_Succ; n = n->mln_Succ) {
    const auto* m = reinterpret_cast<const DspMarkerEntry*>(n);
    if (!(m->dme_Flags & DME_BAR) || static_cast<int64_t>(m->dme_Position) <= last) continue;
    s.bs_BarPositions.push_back(static_cast<int32_t>(m->dme_Position));
    last = m->dme_Position;
    if (maximum >= 0 && static_cast<int32_t>(s.bs_BarPositions.size()) >= maximum) break;
  }
  return !s.bs_BarPositions.empty();
}

int32_t GetFirstBarPosition(ProjektInfo* media) {
  if (!media) return -1;
  for (MinNode* n = media->pi_DspMarkerList.mlh_Head; n && n->mln_Succ; n = n->mln_Succ) {
    const auto* m = reinterpret_cast<const DspMarkerEntry*>(n);
    if (m->dme_Flags & DME_BAR) return static_cast<int32_t>(m->dme_Position);
  }
  return -1;
}

bool SplitObjectAtBars(ProjektInfo* media, ProjektInfo* movie, PlayListEntry* object, double tempo) {
  BPMDialogState& s = GetBPMDialogState();
  s.bs_SampleRate = media ? std::max(1, media->pi_Periods) : 44100;
  if (!media || !movie || !object || tempo <= 0.0) return false;
  if (NeedsTempoRatioQuestion(tempo, movie->pi_BPM, s.bs_Flags) &&
      ShowMessageById(kStrRatio, RequesterBox::kOkCancel | RequesterBox::kDefaultButton2) != RequesterBox::kIdOk)
    return false;
  s.bs_BeatsPerBar = 4;
  // A media file without a raster has nothing to split at: that is a
  // failure, not a split.
  if (!CopyBarPositionsFromPhysicalProject(media, -1)) return false;
  for (MinNode* t = movie->pi_SampleInfoList.mlh_Head; t && t->mln_Succ; t = t->mln_Succ)
    for (MinNode* o = reinterpret_cast<SampleInfo*>(t)->si_PlayListEntryList.mlh_Head; o && o->mln_Succ;
         o = o->mln_Succ)
      reinterpret_cast<PlayListEntry*>(o)->ple_Flags &= ~PLE_SELECTED;
  object->ple_Flags |= PLE_SELECTED;
  char name[kObjectNameSize + 1] = {};
  std::memcpy(name, object->ple_Name, kObjectNameSize);
  const int32_t m = object->ple_StartZeit - object->ple_StartSample;
  const int32_t objectEnd = object->ple_EndZeit;
  int32_t last = object->ple_StartZeit, cuts = 0;
  PlayListEntry* right = nullptr;
  for (int32_t bar : s.bs_BarPositions) {
    const int32_t p = bar + m;
    if (p <= object->ple_StartZeit || p >= objectEnd || p <= last || p >= movie->pi_Size) continue;
    if (SplitSelectedObjectsAt(movie, p) <= 0) continue;
    ++cuts;
    // The right piece keeps the selection; the left one is the piece before it.
    right = FindFirstTempoObject(movie);
    if (!right) break;
    if (auto* left = reinterpret_cast<PlayListEntry*>(right->ple_MinNode.mln_Pred); left && left->ple_MinNode.mln_Pred) {
      left->ple_Flags2 |= kPieceMark;
      left->ple_Flags &= ~PLE_LOOPED;
    }
    const std::string piece = SplitPieceName(name, cuts);
    std::snprintf(right->ple_Name, sizeof right->ple_Name, "%s", piece.c_str());
    right->ple_Flags2 |= kPieceMark;
    last = p;
  }
  if (right) {
    right->ple_Flags &= ~(PLE_SELECTED | PLE_LOOPED);
    right->ple_Flags |= kTempoSet;
  }
  return cuts > 0;
}
