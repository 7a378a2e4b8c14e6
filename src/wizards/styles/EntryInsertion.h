// One style entry applied to one object: a transition after it, an effect
// or overlay file laid onto it, or a new object inserted in front of it, with
// the entry's extra files and text; the object keeps the static effects it
// had, and the entry's tier and weight move on.
#pragma once

#include <cstdint>
#include <vector>

#include "records/PlayListEntry.h"
#include "wizards/styles/VideoStyles.h"

struct ProjektInfo;

// The object inserted for the entry's main file, or null (also for a
// transition and for a refused entry); test flag bit 0 forbids a
// replacement entry.
PlayListEntry* InsertStyleEntry(ProjektInfo* movie, PlayListEntry* object, VideoStyle* style, VideoStyleEntry* entry,
                                uint32_t testFlag);
// True when the object may take the entry, perhaps after a length change or
// with a replacement entry written to `replacement`.
bool FitObjectToEntryLength(VideoStyle* style, VideoStyleEntry* entry, ProjektInfo* movie, PlayListEntry* object,
                            bool noReplace, VideoStyleEntry** replacement);

// Moves every object from the position on by `delta`, on every track but
// the music track (the style's music keeps its place).
void ShiftPictureTracksFrom(ProjektInfo* movie, int32_t from, int32_t delta);

// The objects linked with an object: those sharing its link id, or the
// object alone when it has none (or no other object carries it).
std::vector<PlayListEntry*> LinkedObjectsOf(ProjektInfo* movie, PlayListEntry* object);
// Sets `bits` in the wizard flag word of every object linked with the object.
void SetFlagsOnLinkedObjects(ProjektInfo* movie, PlayListEntry* object, uint32_t bits);
// Gives the media of the linked video and picture objects the movie's
// aspect ratio: of the link group's main objects only unless `all`.
void CopyAspectToLinkedMedia(ProjektInfo* movie, PlayListEntry* object, bool all);
// Every linked object on the first track gets an object id of its own, so
// a file added twice does not bring the same ids twice.
void RenewLinkedObjectIds(ProjektInfo* movie, PlayListEntry* object);

// The static effects an object had before a file was laid onto it.
struct SavedObjectEffects {
  GraphicFlagSet flags;
  int32_t values[kEffectSlotCount];
  bool effect90;
};
void SaveObjectEffectValues(const PlayListEntry* object, SavedObjectEffects* saved);
void RestoreObjectEffectValues(PlayListEntry* object, const SavedObjectEffects& saved);
