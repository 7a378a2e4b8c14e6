// Model change notifications: the model does not know its windows; code
// that changes a marker, an object or a project calls one of these with a
// type, and the dispatcher decides which parts of the program follow.
#pragma once

#include <cstdint>

struct ProjektInfo;
struct PlayListEntry;
struct MarkerListEntry;

int NotifyCursorEntryChanged(ProjektInfo* projekt, MarkerListEntry* marker, int32_t type);
int NotifyObjectEvent(ProjektInfo* projekt, PlayListEntry* object, int32_t type);
int NotifyObjectChanged(ProjektInfo* projekt, ProjektInfo* other, int32_t type, int32_t kind);
// A MIDI object moved over from `source` (its MIDI project one of the
// source's) takes a MIDI project of its own in `target`: the target's of the
// same file, else a copy made by the MIDI playback; false when it has none.
bool RegisterMovedMidiObject(ProjektInfo* target, ProjektInfo* source, PlayListEntry* object);
void NotifySelectedObjectsCopied(ProjektInfo* projekt);
