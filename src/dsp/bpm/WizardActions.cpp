/*
 * Turns the tempo analysis held in the shared BPM dialog state into lasting changes to a media
 * file and to the movie that plays it. First the beats are computed by a silent run of the
 * preview's tracker and written to the media as bar and quarter markers; splitting, stretching,
 * resampling and mixing down then read those markers back instead of the analysis.
 * ApplyWizardResult picks the action from bs_Flags, so the markers have to be in the media before
 * it runs. The helpers pass positions, tempo, split range and mixed object to each other through
 * the same state, which makes their order matter.
 */
#include "dsp/bpm/WizardActions.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "audio/output/BlockRenderer.h"
#include "audio/output/TrackMixing.h"
#include "audiofx/audioeffect/TempoParameters.h"
#include "core/system/Requesters.h"
#include "core/system/WaitWindow.h"
#include "core/text/ResString.h"
#include "core/text/TimeFormat.h"
#include "dsp/bpm/BpmDialogState.h"
#include "dsp/bpm/LoopFinderDialog.h"
#include "dsp/bpm/PlaybackBeatTracker.h"
#include "model/edit/BeatMarkers.h"
#include "model/edit/BlockOperations.h"
#include "model/edit/SplitDelete.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/edit/TempoVolume.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "model/records/Undo.h"
#include "model/records/ViewServices.h"
#include "model/services/ProjektSizeTempo.h"
#include "model/services/Traversal.h"
#include "dsp/tempo/TempoCore.h"
#include "gui/layout/BexFileDialog.h"
#include "records/Marker.h"
#include "records/MinNode.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace {

constexpr UINT kStrRatio = 1737;
constexpr uint32_t kPieceMark = 0x2000000;  // ple_Flags2: a piece of a split at bars
constexpr uint32_t kTempoSet = 0x800;       // ple_Flags: the object's tempo is known
constexpr uint32_t kTempoFileFlag = 0x1000;  // pi_Flags: the file carries tempo information
constexpr uint32_t kColoured = 0x1000;       // ple_Flags: the piece carries the split's colours
constexpr int32_t kEditingSnap = 6;          // the views' snap kind of edits

}  // namespace

// Fills bs_BarPositions with one entry per beat, bars and plain beats alike, and returns their
// number. With `withKinds` a parallel list holds 3 for a bar and 2 for another beat. Both lists
// are emptied before the result is tested, so a result without tracker or tempo leaves them empty
// and sets the status to not locked. Null media leaves them as they were.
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
  // An end that does not lie after the start counts as unset, and the range then runs to the end
  // of the media.
  const int32_t end = r.ar_AnalysisEnd > start ? std::min(r.ar_AnalysisEnd, media->pi_Size) : media->pi_Size;
  // The preview's tracker, run silently over the range.
  PlaybackBeatTracker tracker;
  // Muted, because only the beat list the tracker gathers while filling its buffers is wanted; the
  // samples themselves are dropped.
  tracker.mute = true;
  tracker.previewGain = 1.0f;
  tracker.Start(media, start, r.ar_Tempo);
  // On the phase the user chose instead of the candidate's own, as the
  // preview played it.
  const BPMCandidate* candidate = nullptr;
  const int32_t slot = ChosenPhaseSlot(&candidate);
  if (slot > 0) tracker.FollowPhase(candidate, s.bs_CandidateOrigin, slot);
  // Two values per sample position of a block. The same buffer serves each block, and the last
  // block is shortened so that the run stops exactly at `end`.
  std::vector<int16_t> buffer(2 * kBpmAnalysisBlock);
  for (int32_t at = start; at < end; at += kBpmAnalysisBlock)
    tracker.FillBuffer(buffer.data(), std::min(kBpmAnalysisBlock, end - at));
  int32_t number = 0;
  for (const TempoPreviewBeat& b : tracker.Beats()) {
    // The remainder of a negative number is negative in C++, so 4 is added before the second % 4.
    // With ar_BarStartBeat 2, beat 0 gives -2, then 2, no bar; beat 2 gives 0, a bar; beat 6 is
    // the next one.
    const bool bar = ((number++ - r.ar_BarStartBeat) % 4 + 4) % 4 == 0;
    s.bs_BarPositions.push_back(b.tb_Position);
    if (withKinds) s.bs_BarKinds.push_back(bar ? 3 : 2);
  }
  return static_cast<int32_t>(s.bs_BarPositions.size());
}

// Replaces the media's bar and quarter markers by freshly computed ones and returns how many were
// added. The old markers go first, so when no beats can be computed the media ends up without a
// raster and the result is 0.
int32_t WriteBeatRasterToSample(ProjektInfo* media) {
  if (!media) return 0;
  RemoveDspMarkersInRange(media, 0, media->pi_Size, false, DME_BAR | DME_QUARTER);
  const BPMDialogState& s = GetBPMDialogState();
  if (ComputeBarPositions(media, true) == 0 || s.bs_BarPositions.size() != s.bs_BarKinds.size()) return 0;
  int32_t written = 0, last = -1;
  for (size_t i = 0; i < s.bs_BarPositions.size(); ++i) {
    const int32_t p = s.bs_BarPositions[i];
    // Markers are written in strictly rising order; a beat at or before the last one written is
    // skipped. `last` moves on only when a marker was really added, so a refused position does not
    // block the next.
    if (written > 0 && p <= last) continue;
    // A bar line is a beat too and gets both flags, so code that looks for quarters finds it as
    // well.
    const uint32_t flags = s.bs_BarKinds[i] == 3 ? (DME_BAR | DME_QUARTER) : DME_QUARTER;
    if (AddDspMarker(media, p, flags)) ++written, last = p;
  }
  return written;
}

// Reads the bar markers back from the media into bs_BarPositions, this time bars only, without the
// beats between them. Markers that do not rise are left out. A negative `maximum` means no limit;
// the limit is tested after adding, so 0 still yields one position. bs_BarKinds is not touched and
// does not match the list afterwards.
bool CopyBarPositionsFromPhysicalProject(ProjektInfo* media, int32_t maximum) {
  BPMDialogState& s = GetBPMDialogState();
  s.bs_BarPositions.clear();
  if (!media) return false;
  int64_t last = -1;
  // The list ends in a tail node without a successor, so the loop tests mln_Succ and does not
  // treat that node as a marker.
  for (MinNode* n = media->pi_DspMarkerList.mlh_Head; n && n->mln_Succ; n = n->mln_Succ) {
    const auto* m = reinterpret_cast<const DspMarkerEntry*>(n);
    if (!(m->dme_Flags & DME_BAR) || static_cast<int64_t>(m->dme_Position) <= last) continue;
    s.bs_BarPositions.push_back(static_cast<int32_t>(m->dme_Position));
    last = m->dme_Position;
    if (maximum >= 0 && static_cast<int32_t>(s.bs_BarPositions.size()) >= maximum) break;
  }
  return !s.bs_BarPositions.empty();
}

// The first bar in list order, in samples of the media; -1 without media or bar markers, since 0
// is a valid position.
int32_t GetFirstBarPosition(ProjektInfo* media) {
  if (!media) return -1;
  for (MinNode* n = media->pi_DspMarkerList.mlh_Head; n && n->mln_Succ; n = n->mln_Succ) {
    const auto* m = reinterpret_cast<const DspMarkerEntry*>(n);
    if (m->dme_Flags & DME_BAR) return static_cast<int32_t>(m->dme_Position);
  }
  return -1;
}

namespace {

// A colour with each channel moved by `by`, within 0 .. 255.
uint32_t ShiftColour(uint32_t colour, int by) {
  // Only the three low bytes are handled, and the top byte of the result is 0. Clamping each
  // channel keeps a carry out of its neighbour: 0xE0 moved by 64 gives 255, 0x20 moved by -64
  // gives 0.
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int c = std::clamp(static_cast<int>((colour >> shift) & 0xFF) + by, 0, 255);
    out |= static_cast<uint32_t>(c) << shift;
  }
  return out;
}

// The colour `i` of `n` steps on the way from `from` to `to`, channel by channel in whole numbers.
// A channel going from 64 to 192 is 64 + 128 * 1 / 4 = 96 at step 1 of 4. `n` must not be 0; the
// caller tests that.
uint32_t BlendColour(uint32_t from, uint32_t to, int32_t i, int32_t n) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = static_cast<int>((from >> shift) & 0xFF), b = static_cast<int>((to >> shift) & 0xFF);
    out |= static_cast<uint32_t>(std::clamp(a + (b - a) * i / n, 0, 255)) << shift;
  }
  return out;
}

// Takes the selection from the objects of every track. The split works on what is selected, so
// leftovers elsewhere would be cut along with the intended object.
void DeselectAll(ProjektInfo* movie) {
  for (MinNode* t = movie->pi_SampleInfoList.mlh_Head; t && t->mln_Succ; t = t->mln_Succ)
    for (MinNode* o = reinterpret_cast<SampleInfo*>(t)->si_PlayListEntryList.mlh_Head; o && o->mln_Succ;
         o = o->mln_Succ)
      reinterpret_cast<PlayListEntry*>(o)->ple_Flags &= ~PLE_SELECTED;
}

// The piece before the selected one on its track, or null.
PlayListEntry* PieceBefore(PlayListEntry* right) {
  // The node before the first piece is the list's own header, which has no predecessor; that tells
  // it from a real piece and gives null.
  auto* left = right ? reinterpret_cast<PlayListEntry*>(right->ple_MinNode.mln_Pred) : nullptr;
  return left && left->ple_MinNode.mln_Pred ? left : nullptr;
}

}  // namespace

// Acts only on a movie whose raster kind is 1, so a second call changes nothing. When no raster
// length can be worked out, the old pi_RasterLength stays.
void SwitchMovieToBarRaster(ProjektInfo* movie) {
  if (!movie || movie->pi_RasterKind != 1) return;
  movie->pi_BarMeasures[1] = 4;
  movie->pi_GridSwitch = 1;
  movie->pi_RasterOn = 1;
  movie->pi_TimeFormat = TIMEFORMAT_BARS;
  movie->pi_RasterKind = 2;
  // The raster steps now follow the movie's beat.
  if (const std::optional<double> length = views::RasterLengthInSamples(movie, -1)) movie->pi_RasterLength = *length;
  UpdateBpmAndRasterTexts(movie);
}

// Cuts the object at the media's bar markers and returns true when at least one cut was made. It
// also leaves the range of the pieces in bs_SplitStart and bs_SplitEnd, which the mixdown uses.
// False comes back before the movie is touched when an argument is missing, the user declines the
// ratio question or the media has no bars.
bool SplitObjectAtBars(ProjektInfo* media, ProjektInfo* movie, PlayListEntry* object, double tempo, bool colours) {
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
  DeselectAll(movie);
  object->ple_Flags |= PLE_SELECTED;
  // One byte longer than the name field and zeroed, so the copy is terminated even when the name
  // fills its field. The copy is the base for numbering the pieces, whatever happens to the
  // objects' own names.
  char name[kObjectNameSize + 1] = {};
  std::memcpy(name, object->ple_Name, kObjectNameSize);
  // Added to a media position, `m` gives the movie position. An object at 100000 in the movie that
  // plays from media sample 20000 has m = 80000, so a bar at 30000 falls at 110000.
  const int32_t m = object->ple_StartZeit - object->ple_StartSample;
  // Kept from before the first cut, because cutting changes the objects while the loop still
  // compares each bar with the end of the whole object.
  const int32_t objectEnd = object->ple_EndZeit;
  const bool firstOnly = (s.bs_Flags & BPMS_FIRST_PART_ONLY) != 0;
  // From the first bar at or after the media's start marker.
  const int32_t startMarker = GetStartMarkerPos(media);
  size_t from = 0;
  while (from < s.bs_BarPositions.size() && s.bs_BarPositions[from] < startMarker) ++from;
  // With every bar before the start marker, the split begins at the first bar after all.
  if (from == s.bs_BarPositions.size()) from = 0;
  int32_t last = object->ple_StartZeit, cuts = 0, group = 0;
  // The index of the bar looked at last, whether or not it was cut; the colouring below uses it to
  // find how far along the bars the split came.
  size_t ended = from;
  PlayListEntry *right = nullptr, *left = nullptr, *firstPiece = nullptr, *lastPiece = nullptr;
  for (size_t i = from; i < s.bs_BarPositions.size(); ++i) {
    const int32_t p = s.bs_BarPositions[i] + m;
    ended = i;
    // Cuts need room on both sides: bars on or outside the object's edges, at or before the
    // previous cut's bar, or past the movie's end are passed over.
    if (p <= object->ple_StartZeit || p >= objectEnd || p <= last || p >= movie->pi_Size) continue;
    // The cut lands on the movie's editing grid nearest the bar, as the
    // user's own cuts do; the pieces still join without a gap.
    const auto cut = static_cast<int32_t>(std::lround(views::SnapPositionInActiveView(movie, p, 0.5, kEditingSnap)));
    // A split that cuts nothing is not counted, so piece numbers stay without gaps.
    if (SplitSelectedObjectsAt(movie, cut) <= 0) continue;
    ++cuts;
    // The right piece keeps the selection; the left one is the piece before it.
    right = FindFirstTempoObject(movie);
    if (!right) break;
    left = PieceBefore(right);
    if (left) {
      if (firstOnly && !firstPiece) firstPiece = left;
      left->ple_Flags2 |= kPieceMark;
      // A piece must not repeat its section, or it would run on past the bar it was cut at.
      left->ple_Flags &= ~PLE_LOOPED;
    } else if (cuts > 1) {
      // Only the first cut may lack a piece to its left; later ones follow an earlier cut, so a
      // missing neighbour ends the loop.
      break;
    }
    const std::string piece = SplitPieceName(name, cuts);
    std::snprintf(right->ple_Name, sizeof right->ple_Name, "%s", piece.c_str());
    if (firstOnly) lastPiece = right;
    right->ple_Flags2 |= kPieceMark;
    // The pieces form one group; later pieces inherit it through the split.
    if (cuts == 1) {
      // One new group id for the first two pieces; the previous id is saved before it is
      // overwritten.
      group = GetFreeGroupId();
      for (PlayListEntry* o : {right, left})
        if (o) o->ple_SavedGroupId = o->ple_GroupId, o->ple_GroupId = group;
    }
    // The bar's own position, not the snapped cut, so the next bar is compared with unrounded
    // values.
    last = p;
  }
  // A piece that plays past the end of its media ends there.
  if (right && right->ple_EndSample > media->pi_Size) {
    // The media's end in movie samples. After a cut there the selected piece is the part beyond
    // the media, so `right` steps back to the piece before it and may become null.
    const int32_t p = media->pi_Size + m;
    if (p > last && p < movie->pi_Size && SplitSelectedObjectsAt(movie, p) > 0) right = PieceBefore(FindFirstTempoObject(movie));
  }
  if (right) {
    if (colours) {
      const uint32_t dark = ShiftColour(s.bs_Colour1, -64), light = ShiftColour(s.bs_Colour1, 64);
      right->ple_Color = s.bs_Colour1;
      right->ple_FrameColor = s.bs_Colour2;
      right->ple_Flags |= kColoured;
      // The number of steps between the first and the last bar used. Nine bars give n = 8, and a
      // loop that reached the last one blends 8 of 8, the full light shade. A single bar gives 0,
      // and the blend is skipped because it divides by n.
      const int32_t n = static_cast<int32_t>(s.bs_BarPositions.size() - from) - 1;
      if (left && n > 0) left->ple_Color = BlendColour(dark, light, static_cast<int32_t>(ended - from), n);
    }
    s.bs_SplitEnd = right->ple_EndZeit;
    right->ple_Flags &= ~(PLE_SELECTED | PLE_LOOPED);
    right->ple_Flags |= kTempoSet;
  }
  s.bs_SplitStart = object->ple_StartZeit;
  // For the first-part-only choice the first piece is left as the only selected one; otherwise the
  // last piece has just lost its selection above.
  if (firstOnly && firstPiece && lastPiece) {
    DeselectAll(movie);
    firstPiece->ple_Flags |= PLE_SELECTED;
  }
  SwitchMovieToBarRaster(movie);
  views::RedrawProjektViews(movie, 1);
  return cuts > 0;
}

namespace {

double ResultTempo() { return GetBPMDialogState().bs_TempoTaken; }

// Stops the shared preview tracker under its lock. ComputeBarPositions runs an instance of its own
// and needs no lock.
void StopWizardPreview() {
  if (GetBPMDialogState().bs_Previewing) {
    std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
    GetPlaybackBeatTracker().Stop();
  }
}

// Stretch (flags 277) or resample (269) the object from its tempo to the
// movie's; the object then starts on the nearest bar line.
constexpr uint32_t kStretchFlags = 277, kResampleFlags = 269;
// "File name for MIX file..." and its HD project filter.
constexpr int kStrMixFileTitle = 1524, kStrMixFileFilter = 1515;
// The tempo effect's algorithm 8, by its flag.
constexpr int32_t kLongStretchAlgorithm = 0x800;
// Stores the tempo ratio in the object, stretches it by the factor read back, then moves it onto a
// bar line. False means that media, movie or tempo was missing. When the ratio is not accepted the
// call ends early with true, before the object is stretched or moved, though the preview has been
// stopped.
bool ChangeObjectTempo(PlayListEntry* object, ProjektInfo* movie, uint32_t flags) {
  BPMDialogState& s = GetBPMDialogState();
  ProjektInfo* media = object ? object->ple_SourceProjekt : nullptr;
  const double tempo = ResultTempo();
  if (!media || !movie || tempo == 0.0) return false;
  StopWizardPreview();
  // The point of the media that is to land on a bar line: its first bar marker, or the analysis's
  // reference position when it has none.
  int32_t a = GetFirstBarPosition(media);
  if (a < 0) a = s.bs_Result.ar_RefPosition;
  // A movie tempo of 1 or less is taken as 1, which keeps the ratio above zero. A movie at 120 and
  // an object at 100 give 1.2.
  const double movieTempo = movie->pi_BPM > 1.0 ? movie->pi_BPM : 1.0;
  if (!SetPlayListEntryTSPSResParams(object, static_cast<float>(movieTempo / tempo), 0.0f, flags, movie)) return true;
  const float f = GetPlayListEntryTempoFactor(object, 256, movie);
  StretchObjectToTempo(movie, object, f, 0);
  object->ple_BPM = static_cast<float>(movie->pi_BPM);
  object->ple_Flags |= kTempoSet;
  // A long stretched object without an algorithm of its own gets the one
  // made for whole songs.
  if (flags == kStretchFlags && afx::GetPlayListEntryTSPSResAlgorithm(object, 512) == 0 &&
      media->pi_Size / std::max(1, media->pi_Periods) > 15)
    afx::SetPlayListEntryTSPSResAlgorithm(object, kLongStretchAlgorithm, 0);
  s.bs_SampleRate = std::max(1, media->pi_Periods);
  // Where that point lies in the movie after the change. With a = 44100, f = 1.2 and an object at
  // 100000 playing from sample 0, it is 36750 + 100000 = 136750. A factor of 0 or less leaves `a`
  // undivided.
  const double at = (f > 0.0f ? a / f : a) + object->ple_StartZeit - object->ple_StartSample;
  const int32_t d = FindNearestBarOffset(media, movie, static_cast<int32_t>(at), movie->pi_BPM, nullptr, nullptr);
  if (d != 0) MoveObjectInMovie(object, d, true);
  CreateUndoProjekt(movie);
  views::RedrawProjektViews(movie, 1);
  IncProjektChangeCount(movie);
  ClearBPMStateFlags(BPMS_RESTORE_TEMPO_FACTOR);
  return true;
}

}  // namespace

// Writes the raster and, unless it is temporary, saves the media. The return value is false on
// every path, so the outcome shows in the markers and in the media's flags. Media without a track
// is left alone.
bool WriteWizardResultToSample(ProjektInfo* media) {
  if (!media || !media->pi_SampleInfoList.mlh_Head || !media->pi_SampleInfoList.mlh_Head->mln_Succ) return false;
  WriteBeatRasterToSample(media);
  // When the continue flag was cleared, the quarter markers are taken out again and nothing is
  // saved.
  if (TempoCoreContinueFlag().load() == 0) {
    RemoveDspMarkersInRange(media, 0, media->pi_Size, false, DME_QUARTER);
    return false;
  }
  const uint32_t flags = GetBPMDialogState().bs_Flags;
  // A temporary raster stays unsaved; ApplyWizardResult removes its quarter markers once the
  // action has used them.
  if (flags & BPMS_TEMPORARY_RASTER) return false;
  shell::SaveNewMediaProjekt(media, false);
  if (flags & (BPMS_ACTION_FILE_ONLY | BPMS_MARK_TEMPO_FILE)) media->pi_Flags |= kTempoFileFlag;
  return false;
}

// The opposite of ChangeObjectTempo: the object keeps its speed and the movie takes over its
// tempo. The media's tempo is set first, then the movie is adapted.
bool ApplyBPMToMovie(PlayListEntry* object, ProjektInfo* movie) {
  ProjektInfo* media = object ? object->ple_SourceProjekt : nullptr;
  const double tempo = ResultTempo();
  if (!media || !movie || tempo == 0.0) return false;
  media->pi_BPM = tempo;
  // The tempo record is written only when it differs by a millionth or more, so an equal tempo
  // causes no needless change.
  if (std::fabs(GetProjectBPM(&media->pi_PiRv, 0) - tempo) >= 1e-6) SetProjectBPM(&media->pi_PiRv, tempo, false);
  // A ratio of 1 undoes an earlier stretch, since the movie is about to run at the object's own
  // tempo.
  SetPlayListEntryTSPSResParams(object, 1.0f, 0.0f, 5, movie);
  media->pi_BPMAdaptRealtime = 0.0;
  media->pi_BPMInitial = 0.0;
  media->pi_BPMMultipleToVIP = 1.0;
  // Three outcomes: 0 completes the change with undo, redraw and change count; E_FAIL makes the
  // call fail; another value skips those steps but still counts as success.
  const int32_t adapted = AdaptProjektToTempo(movie, tempo, 0.0, object);
  if (adapted == 0) {
    // An initial tempo below 2 is treated as not set yet, and one that is set is kept.
    // AdaptObjectToMovieTempo and ApplyWizardResult use the same test.
    if (movie->pi_BPMInitial < 2.0) movie->pi_BPMInitial = tempo;
    CreateUndoProjekt(movie);
    views::RedrawProjektViews(movie, 1);
    IncProjektChangeCount(movie);
  } else if (adapted == static_cast<int32_t>(E_FAIL)) {
    return false;
  }
  ClearBPMStateFlags(BPMS_RESTORE_TEMPO_FACTOR);
  return true;
}

bool StretchObjectToMovieTempo(PlayListEntry* object, ProjektInfo* movie) {
  return ChangeObjectTempo(object, movie, kStretchFlags);
}

bool ResampleObjectToMovieTempo(PlayListEntry* object, ProjektInfo* movie) {
  return ChangeObjectTempo(object, movie, kResampleFlags);
}

// Splits the object at its bars, then renders the pieces into one new media file that replaces
// them. The new object is handed over in bs_MixdownObject; the return value is false on every
// path. Failing to find a track or a target name leaves the pieces as the split made them.
bool MixdownObjectAtBars(PlayListEntry* object, ProjektInfo* movie) {
  BPMDialogState& s = GetBPMDialogState();
  SetBPMStateFlags(BPMS_BOX_2261);
  ClearBPMStateFlags(BPMS_BOX_2263 | BPMS_BOX_2264 | BPMS_SPLIT_SETS_MOVIE_TEMPO);
  ProjektInfo* media = object ? object->ple_SourceProjekt : nullptr;
  SampleInfo* track = movie && object ? GetTrackOfObject(movie, object) : nullptr;
  if (!SplitObjectAtBars(media, movie, object, ResultTempo())) return false;
  // The pieces are mixed into one new media file in the movie's folder:
  // the media's name, else "MIXTS.HDP", with the first free number of 0 .. 99.
  std::string base = media->pi_FileName[0] ? media->pi_FileName : "MIXTS.HDP";
  // The folder goes before the extension, so a dot in a folder name cannot cut the path short:
  // "my.songs/Loop.wav" becomes "Loop.wav", then "Loop", and the first candidate is "Loop0.HDP".
  if (const size_t slash = base.find_last_of("/\\"); slash != std::string::npos) base.erase(0, slash + 1);
  if (const size_t dot = base.rfind('.'); dot != std::string::npos) base.erase(dot);
  std::string folder = movie->pi_DirName;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  std::string target;
  for (int32_t n = 0; n <= 99 && target.empty(); ++n) {
    const std::string candidate = folder + base + std::to_string(n) + ".HDP";
    std::error_code error;
    // Both the project and the WAV of a number must be free. The error code keeps the test from
    // throwing; a path that cannot be examined counts as free.
    if (!std::filesystem::exists(candidate, error) &&
        !std::filesystem::exists(candidate.substr(0, candidate.size() - 4) + ".WAV", error))
      target = candidate;
  }
  if (track && target.empty()) {
    // Every number taken: the user names the file.
    char path[MAX_PATH] = {}, where[MAX_PATH] = {}, name[MAX_PATH] = {};
    std::snprintf(where, sizeof where, "%s", folder.c_str());
    std::snprintf(name, sizeof name, "%s.HDP", base.c_str());
    if (ShowFileDialog(path, kStrMixFileTitle, where, name, kStrMixFileFilter, kFileDialogForceSave) == 1 && path[0]) {
      target = path;
      // A dot counts as the start of an extension only after the last slash, so "my.mix/take"
      // becomes "my.mix/take.HDP" and "take.wav" becomes "take.HDP".
      const size_t slash = target.find_last_of('/'), dot = target.rfind('.');
      if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) target.erase(dot);
      target += ".HDP";
    }
  }
  if (track && !target.empty()) {
    StopWizardPreview();
    const int32_t index = GetTrackIndex(movie, track);
    s.bs_MixdownTarget = target;
    // Only the object's track is heard in the mix, so only its pieces give
    // way to the mixed object; every track's switches come back after.
    constexpr uint32_t kSwitches = TRACKFLAG_SOLO_EXCLUDED | TRACKFLAG_SOLO | TRACKFLAG_MUTED;
    std::vector<std::pair<SampleInfo*, uint32_t>> switches;
    for (MinNode* t = movie->pi_SampleInfoList.mlh_Head; t && t->mln_Succ; t = t->mln_Succ) {
      auto* other = reinterpret_cast<SampleInfo*>(t);
      // Only the three switches changed here are kept, so restoring them later leaves the track's
      // other flags as the mixdown set them.
      switches.emplace_back(other, other->si_TrackFlags & kSwitches);
      other->si_TrackFlags = (other->si_TrackFlags | TRACKFLAG_SOLO_EXCLUDED) & ~TRACKFLAG_SOLO;
    }
    // After the loop, because that has excluded this track along with the others.
    track->si_TrackFlags = (track->si_TrackFlags & ~(TRACKFLAG_SOLO_EXCLUDED | TRACKFLAG_MUTED)) | TRACKFLAG_SOLO;
    // The movie's range and its start and end markers show the mixed span
    // while it renders, and come back after.
    const RangeInfo range = movie->pi_RangeInfo;
    movie->pi_RangeInfo.ri_Left = s.bs_SplitStart;
    movie->pi_RangeInfo.ri_Right = s.bs_SplitEnd;
    std::vector<std::pair<const char*, int32_t>> markers;
    for (const auto& [name, at] : {std::pair{"S", s.bs_SplitStart}, std::pair{"E", s.bs_SplitEnd}})
      if (MarkerListEntry* marker = FindCursorEntryByName(movie, name)) {
        // Only markers that exist are moved and remembered. They are kept by name and looked up
        // again afterwards, so no marker pointer has to outlive the mixdown.
        markers.emplace_back(name, marker->mle_StartSample);
        marker->mle_StartSample = at;
      }
    movie->pi_PlaySwitches &= ~0x40u;
    const int32_t mixed = MixdownToFile(movie, target.c_str(), MIXDOWN_REPLACE, s.bs_SplitStart, s.bs_SplitEnd, index);
    // Range, markers and switches are restored before the result is examined, so a failed mixdown
    // leaves them as they were too.
    for (const auto& [name, at] : markers)
      if (MarkerListEntry* marker = FindCursorEntryByName(movie, name)) marker->mle_StartSample = at;
    movie->pi_RangeInfo = range;
    for (const auto& [other, kept] : switches) other->si_TrackFlags = (other->si_TrackFlags & ~kSwitches) | kept;
    if (mixed == 1) {
      for (MinNode* o = track->si_PlayListEntryList.mlh_Head; o && o->mln_Succ; o = o->mln_Succ) {
        auto* mixed = reinterpret_cast<PlayListEntry*>(o);
        // An object at the split's start may also be its first piece; the mixed one differs by
        // having another source than the split media.
        if (mixed->ple_StartZeit == s.bs_SplitStart && mixed->ple_SourceProjekt != media) s.bs_MixdownObject = mixed;
      }
    }
    s.bs_MixdownTarget.clear();
    if (ProjektInfo* mix = s.bs_MixdownObject ? s.bs_MixdownObject->ple_SourceProjekt : nullptr) {
      // The mix was rendered from the movie, so its media gets the movie's tempo and starts
      // without earlier adaptations.
      mix->pi_BPM = movie->pi_BPM;
      SetProjectBPM(&mix->pi_PiRv, movie->pi_BPM, false);
      mix->pi_BPMAdaptRealtime = 0.0;
      mix->pi_BPMInitial = 0.0;
      mix->pi_BPMMultipleToVIP = 1.0;
    }
  }
  ClearBPMStateFlags(BPMS_RESTORE_TEMPO_FACTOR);
  return false;
}

// One way only, tried in the order stretch, resample, mixdown, when several flags are set. With
// none of them set nothing happens and the result is false.
bool AdaptObjectToMovieTempo(PlayListEntry* object, ProjektInfo* movie) {
  const uint32_t flags = GetBPMDialogState().bs_Flags;
  bool done = false;
  if (flags & BPMS_ADAPT_STRETCH)
    done = StretchObjectToMovieTempo(object, movie);
  else if (flags & BPMS_ADAPT_RESAMPLE)
    done = ResampleObjectToMovieTempo(object, movie);
  else if (flags & BPMS_ADAPT_MIXDOWN)
    done = MixdownObjectAtBars(object, movie);
  if (done && movie && movie->pi_BPMInitial < 2.0) movie->pi_BPMInitial = movie->pi_BPM;
  return done;
}

// Runs the chosen action between setting and clearing BPMS_ACTION_RUNS. Splitting takes precedence
// over adapting. bs_MixdownObject is cleared first, so that afterwards it can only name an object
// mixed in this run.
void ApplyWizardResult(PlayListEntry* object, ProjektInfo* movie) {
  BPMDialogState& s = GetBPMDialogState();
  ProjektInfo* media = object ? object->ple_SourceProjekt : nullptr;
  if (!object || !movie || !media) return;
  s.bs_MixdownObject = nullptr;
  SetBPMStateFlags(BPMS_ACTION_RUNS);
  const double tempo = ResultTempo();
  if (IsValidBPM(tempo)) SetProjectBPM(&media->pi_PiRv, tempo, false);
  if (s.bs_Flags & BPMS_ACTION_SPLIT) {
    ScopedWaitWindow wait(GetResString(3389));
    // Without markers there is nothing to cut at, and the movie's tempo stays untouched as well.
    if (HasQDspMarkers(media, 1)) {
      // The movie's tempo comes before the split, because SplitObjectAtBars compares the result
      // with it and snaps the cuts to the movie's grid.
      if (s.bs_Flags & BPMS_SPLIT_SETS_MOVIE_TEMPO)
        ApplyBPMToMovie(object, movie);
      else if (movie->pi_BPMInitial < 2.0)
        movie->pi_BPMInitial = movie->pi_BPM;
      if (SplitObjectAtBars(media, movie, object, tempo, true)) ClearBPMStateFlags(BPMS_RESTORE_TEMPO_FACTOR);
    }
  } else if (s.bs_Flags & BPMS_ACTION_ADAPT) {
    ScopedWaitWindow wait(GetResString(3389));
    if (s.bs_Flags & BPMS_ADAPT_SETS_MOVIE_TEMPO)
      ApplyBPMToMovie(object, movie);
    else if (s.bs_Flags & BPMS_ADAPT_OBJECT)
      AdaptObjectToMovieTempo(object, movie);
  }
  // Last, since both splitting and adapting read the bar markers from the media.
  if (s.bs_Flags & BPMS_TEMPORARY_RASTER) {
    RemoveDspMarkersInRange(media, 0, media->pi_Size, false, DME_QUARTER);
    ClearBPMStateFlags(BPMS_TEMPORARY_RASTER);
  }
  ClearBPMStateFlags(BPMS_ACTION_RUNS);
}
