/*
 * Answers lookup and counting questions about a project by walking its tracks and the objects on
 * each track. The walks share two small visitor helpers, so the index, count and collect functions
 * differ in what their callbacks test. Nearly everything is read-only; clearing the selection is
 * what changes object flags and, if given, the selection state. Failed lookups return null, -1, 0
 * or an empty string depending on the return type, so callers can chain them, as the zoom view
 * getters do with the first visible track.
 */
#include "model/services/Traversal.h"

#include <cstring>
#include <string>
#include <strings.h>

#include "core/memory/ProgramBase.h"
#include "core/text/TimeFormat.h"
#include "model/records/Lookups.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "model/records/ViewServices.h"

namespace {


// Maps a null project and a negative active view to view 0. There is no upper limit here; the
// functions that take the result compare it with kViewsPerProjekt before indexing.
int32_t TraversalActiveView(const ProjektInfo* projekt) {
  return projekt && projekt->pi_ActiveView > 0 ? projekt->pi_ActiveView : 0;
}

// The callback's return value is ignored, so a visitor cannot end the walk early. Visitors that
// need only the first hit keep a flag or a found index and do nothing once it is set.
template <typename F>
void TraversalEachObject(SampleInfo* track, F f) {
  for (PlayListEntry* object : ObjectsOf(track)) f(object);
}

template <typename F>
void TraversalEachTrack(ProjektInfo* projekt, F f) {
  for (SampleInfo* track : TracksOf(projekt)) f(track);
}

// Instrument files whose default length is 16 bars.
const char* const kLongInstrumentNames[] = {"Drums", "Bass", "Strings"};

}  // namespace

// The stored start channel is checked against the current track count because it is used as a
// track index; a value outside that range yields null.
SampleInfo* GetFirstVisibleTrack(ProjektInfo* projekt, int32_t view) {
  if (!projekt || view < 0 || view >= kViewsPerProjekt) return nullptr;
  int32_t index = projekt->pi_VisibleStartChannels[view];
  if (index < 0 || index >= projekt->pi_SampleInfos) return nullptr;
  return GetTrackAtIndex(projekt, index);
}

// Indexing si_View needs no check of its own: a non-null track means the view number has already
// passed the range test.
SampleInfoView* GetZoomView(ProjektInfo* projekt, int32_t view) {
  SampleInfo* track = GetFirstVisibleTrack(projekt, view);
  return track ? &track->si_View[view] : nullptr;
}

SampleInfoView* GetActiveZoomView(ProjektInfo* projekt) { return GetZoomView(projekt, TraversalActiveView(projekt)); }

SampleInfoView* GetTrackViewRecord(SampleInfo* track, int32_t view) {
  // A track whose node lacks a successor or predecessor is not linked into a list, and is treated
  // like a missing track.
  if (!track || !track->si_MinNode.mln_Succ || !track->si_MinNode.mln_Pred) return nullptr;
  if (view < 0 || view >= kViewsPerProjekt) return nullptr;
  return &track->si_View[view];
}

SampleInfoView* GetTrackActiveViewRecord(ProjektInfo* projekt, SampleInfo* track) {
  if (!projekt) return nullptr;
  return GetTrackViewRecord(track, TraversalActiveView(projekt));
}

// The record is that of view 0, whichever view is active.
SampleInfoView* GetTrackViewRecordByIndex(ProjektInfo* projekt, int32_t n) {
  if (!projekt || n < 0 || n >= projekt->pi_SampleInfos) return nullptr;
  SampleInfo* track = GetTrackAtIndex(projekt, n);
  return track ? &track->si_View[0] : nullptr;
}

// Values below 2 pass through unchanged and the rest drop by 3, so 0 and 3 both give 0, 1 and 4
// both give 1, and 5 gives 2. An input of 2 gives -1, which GetTrackViewRecord answers with null.
int32_t PotiNumToViewIndex(int32_t poti) { return poti < 2 ? poti : poti - 3; }

int32_t GetTrackIndex(ProjektInfo* projekt, SampleInfo* track) {
  if (!projekt || !track) return -1;
  int32_t index = 0, found = -1;
  TraversalEachTrack(projekt, [&](SampleInfo* t) {
    if (t == track && found < 0) found = index;
    ++index;
  });
  return found;
}

// Finds the track by comparing pointers with every object in the project, so the cost grows with
// the number of objects. -1 means the object is not on a track of this project.
int32_t GetTrackIndexOfObject(ProjektInfo* projekt, PlayListEntry* object) {
  if (!projekt || !object) return -1;
  int32_t index = 0, found = -1;
  TraversalEachTrack(projekt, [&](SampleInfo* t) {
    TraversalEachObject(t, [&](PlayListEntry* o) {
      if (o == object && found < 0) found = index;
    });
    ++index;
  });
  return found;
}

// Counts only tracks with a height above 0 in this view. With heights 40, 0 and 30 the third track
// has index 1, while the second, being hidden, gives -1.
int32_t GetVisibleTrackIndex(ProjektInfo* projekt, SampleInfo* track, int32_t view) {
  if (!projekt || !track || view < 0 || view >= kViewsPerProjekt) return -1;
  int32_t shown = 0, found = -1;
  TraversalEachTrack(projekt, [&](SampleInfo* t) {
    if (found >= 0) return;
    if (t->si_View[view].siv_Height > 0) {
      if (t == track) found = shown;
      ++shown;
    }
  });
  return found;
}

int32_t GetTrackIndexOfObjectAnyProjekt(PlayListEntry* object) {
  ProjektInfo* movie = GetProjektOfObject(object);
  return movie ? GetTrackIndexOfObject(movie, object) : -1;
}

// Takes the end of the last object in list order, not the largest end on the track, so the result
// depends on the list being kept in time order.
int32_t GetTrackEnd(SampleInfo* track) {
  if (!track || track->si_PlayListEntries <= 0) return 0;
  MinNode* last = track->si_PlayListEntryList.mlh_TailPred;
  // In an empty list the tail pointer leads back to the list head, which must not be read as an
  // object.
  if (!last || last == ListHeadSentinel(&track->si_PlayListEntryList)) return 0;
  PlayListEntry* object = ObjectOfNode(last);
  // A closing placeholder does not count as content, so the object before it supplies the end. A
  // track holding nothing but the placeholder ends at 0.
  if (object->ple_Flags & PLE_PLACEHOLDER_END) {
    MinNode* before = GetPred(last);
    return before ? ObjectOfNode(before)->ple_EndZeit : 0;
  }
  return object->ple_EndZeit;
}

int32_t GetTrackEndByIndex(ProjektInfo* projekt, int32_t n) {
  if (!projekt || n < 0 || n >= projekt->pi_SampleInfos) return 0;
  return GetTrackEnd(GetTrackAtIndex(projekt, n));
}

PlayListEntry* GetLastObjectOfTrack(ProjektInfo* projekt, int32_t n) {
  if (!projekt || n < 0 || n >= projekt->pi_SampleInfos) return nullptr;
  SampleInfo* track = GetTrackAtIndex(projekt, n);
  return LastObject(track);
}

// Audio objects count as visual too when a partner object is found for them through the previous
// track.
bool TrackHasVisualObjects(SampleInfo* track) {
  if (!track) return false;
  bool visual = false;
  TraversalEachObject(track, [&](PlayListEntry* o) {
    if (visual) return;
    uint32_t kind = ObjectKind(o);
    if (kind & (SF_VIDEO | SF_PICTURE | SF_VFX | SF_TITLE)) visual = true;
    else if ((kind & (SF_MEMORY | SF_FILE | SF_WAVE)) && FindPartnerObjectOnPrevTrack(o, track, 7, -1)) visual = true;
  });
  return visual;
}

// Without a track the whole project is counted. The project is required even when a track is
// given; otherwise the result is 0.
int32_t CountObjectsWithAttachmentId(int32_t id, ProjektInfo* projekt, SampleInfo* track) {
  if (!projekt) return 0;
  int32_t count = 0;
  auto countTrack = [&](SampleInfo* t) {
    TraversalEachObject(t, [&](PlayListEntry* o) { count += o->ple_AttachmentId == id; });
  };
  if (track) countTrack(track);
  else TraversalEachTrack(projekt, countTrack);
  return count;
}

// Counts first to size the array, then fills it in track and list order. The caller owns the
// result and must free it with delete[]. When nothing matches, null is returned and the count is
// left untouched, so callers should initialise it or test the pointer first.
PlayListEntry** CollectObjectsWithAttachmentId(int32_t* count, int32_t id, ProjektInfo* projekt, SampleInfo* track) {
  int32_t n = CountObjectsWithAttachmentId(id, projekt, track);
  if (n <= 0) return nullptr;
  auto** objects = new PlayListEntry*[n];
  int32_t filled = 0;
  auto collectTrack = [&](SampleInfo* t) {
    TraversalEachObject(t, [&](PlayListEntry* o) {
      if (o->ple_AttachmentId == id && filled < n) objects[filled++] = o;
    });
  };
  if (track) collectTrack(track);
  else TraversalEachTrack(projekt, collectTrack);
  if (count) *count = filled;
  return objects;
}

namespace {
bool TraversalValidStoredTempo(const ProjektInfo* media) {
  const PiRvRecord& r = media->pi_PiRv;
  // The fraction is in units of 1e-8: integer 120 with fraction 50000000 gives 120.5. A tempo of 0
  // falls below the lower limit and so counts as not stored.
  double bpm = r.pirv_BPM_Fraction != 0 ? r.pirv_BPM_Integer + r.pirv_BPM_Fraction * 1e-8 : r.pirv_BPM_Integer;
  return bpm >= 2.0 && bpm <= 480.0;
}
}  // namespace

int32_t CountTempoObjects(ProjektInfo* projekt) {
  if (!projekt || projekt->pi_Type != PROJEKT_MOVIE) return 0;
  int32_t count = 0;
  TraversalEachTrack(projekt, [&](SampleInfo* t) {
    TraversalEachObject(t, [&](PlayListEntry* o) {
      if (o->ple_Flags & PLE_PLACEHOLDER_END) return;
      uint32_t kind = ObjectKind(o);
      // Audio needs a source project with a tempo from 2 to 480, whereas MIDI objects count
      // without any tempo check.
      if ((kind & (SF_MEMORY | SF_FILE | SF_WAVE)) && o->ple_SourceProjekt && TraversalValidStoredTempo(o->ple_SourceProjekt))
        ++count;
      else if (kind & SF_MIDI)
        ++count;
    });
  });
  return count;
}

// End placeholders are left out, except in a project named smart.prv (in any letter case), where
// they count as well.
int32_t CountProjectObjects(ProjektInfo* projekt) {
  if (!projekt || projekt->pi_Type != PROJEKT_MOVIE) return 0;
  bool smart = strcasecmp(projekt->pi_FileName, "smart.prv") == 0;
  int32_t count = 0;
  TraversalEachTrack(projekt, [&](SampleInfo* t) {
    TraversalEachObject(t, [&](PlayListEntry* o) {
      if (smart || !(o->ple_Flags & PLE_PLACEHOLDER_END)) ++count;
    });
  });
  return count;
}

// The object's own name wins over that of its source project. The result is never null but is a
// borrowed pointer, not a copy, so it must not be freed or kept beyond its owner.
const char* GetPlayListEntryFileName(const PlayListEntry* object) {
  if (!object) return "";
  if (object->ple_SourceFileName[0]) return object->ple_SourceFileName;
  if (object->ple_SourceProjekt && object->ple_SourceProjekt->pi_SourceFileName[0])
    return object->ple_SourceProjekt->pi_SourceFileName;
  return "";
}

void BuildProjectInfoText(ProjektInfo* projekt) {
  if (projekt) views::UpdateProjektInfoText(projekt, 1);
}

// Returns the last object in track order that was selected, or null if none was; its selected flag
// is already cleared by then.
PlayListEntry* ClearObjectSelection(ProjektInfo* projekt, SelectionState* state) {
  if (!projekt || projekt->pi_Type != PROJEKT_MOVIE) return nullptr;
  PlayListEntry* last = nullptr;
  TraversalEachTrack(projekt, [&](SampleInfo* t) {
    TraversalEachObject(t, [&](PlayListEntry* o) {
      // The flag has to be read before it is cleared below, or the previous selection would be
      // lost.
      if (o->ple_Flags & PLE_SELECTED) last = o;
      o->ple_Flags3 &= ~PLE3_CURRENT;
      o->ple_Flags &= ~PLE_SELECTED;
    });
  });
  // Set even when no object had been selected.
  if (state) state->ss_Flags |= SS_GIVEN;
  return last;
}

int32_t GetInstrumentFileLength(const char* path) {
  int32_t bars = 4;
  if (path) {
    std::string name = path;
    // The folder part goes first, so that a dot in a folder name is not taken for the extension:
    // "a.b/Bass" must become "Bass", not "a".
    size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    // Only the last extension is cut. "drums.wav" matches and gives 16 bars, while "Drums.v2.wav"
    // leaves "Drums.v2" and stays at 4, as does a null path.
    if (dot != std::string::npos) name.resize(dot);
    for (const char* special : kLongInstrumentNames)
      if (strcasecmp(name.c_str(), special) == 0) bars = 16;
  }
  return static_cast<int32_t>(BarsToSamples(bars, 120.0, 44100, 4));
}
