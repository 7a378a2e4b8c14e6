// What the document's command families share: walking a movie's tracks and
// objects, the refresh after an edit, the draw-mode lock, and the forwards
// into features that are reached through their registration point
// (FeatureForwards.h).
#pragma once

#include <cstdint>

#include "app/document/DocCommandTable.h"
#include "app/document/commands/FeatureForwards.h"
#include "model/records/Lookups.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

namespace cmds {

// Source kind flags of an object's media.
constexpr uint32_t kKindAudio = 0x3;
constexpr uint32_t kKindMidi = 0x8;
constexpr uint32_t kKindVideo = 0x10;
constexpr uint32_t kKindPicture = 0x2000;
constexpr uint32_t kKindTitle = 0x10000;
constexpr uint32_t kKindVisual = 0x12010;
constexpr uint32_t kKindAudioLike = 0x23;
constexpr uint32_t kKindSoundOrMidi = 0x2b;

ProjektInfo* DocProjekt(CBex4Doc& doc);
bool IsDrawModeLocked(const ProjektInfo* projekt);
bool IsSelected(const PlayListEntry* object);

// Visits every track (in list order, with its index) and every object.
template <class Fn>
void ForEachTrack(ProjektInfo* projekt, Fn fn);
template <class Fn>
void ForEachObject(ProjektInfo* projekt, Fn fn);

int32_t TrackCount(ProjektInfo* projekt);
SampleInfo* TrackAt(ProjektInfo* projekt, int32_t index);

// The colour dialog over the main frame, with the custom colours the program
// keeps for its run; starting from *colour when preselect, else from black.
// True with *colour set when the user pressed OK.
bool ChooseColourWithDialog(uint32_t* colour, bool preselect);

// After an edit: the views redrawn, an undo step, and for edits that change
// the movie's length the disc fill level.
void RedrawAndUndo(ProjektInfo* projekt, bool fillLevel = false);
// The main frame's disc fill level display (nothing without a frame).
void RefreshDiscFillLevel();
// The media explorer marks the files that the movie uses.
void MarkFilesUsedInProject(ProjektInfo* projekt);

// A forward: the command goes to the feature's registration point with the
// document's project; the item is enabled only while the feature can run it.
template <FeatureArea A>
void Forward(CBex4Doc& doc, UINT id) {
  features::Run(A, id, DocProjekt(doc));
}
template <FeatureArea A>
void ForwardUpdate(CBex4Doc& doc, CCmdUI* ui);
// Enabled as ForwardUpdate, and checked as the feature says.
template <FeatureArea A>
void ForwardCheckUpdate(CBex4Doc& doc, CCmdUI* ui);
// The command's own rule, and disabled while the feature cannot run it.
template <FeatureArea A, DocUpdate R>
void ForwardRuleUpdate(CBex4Doc& doc, CCmdUI* ui);

// Does nothing: for commands whose handler is empty.
void NoEffect(CBex4Doc& doc, UINT id);

}  // namespace cmds

#include "app/document/commands/CommandHelpers.inl"
