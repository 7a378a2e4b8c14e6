// The plug-in chains of objects, tracks, the master and the two auxiliary
// buses of a movie: the menu that puts a plug-in into a slot, the mixer's
// slot commands (mute, edit, remove) and names, starting and stopping the
// chains with playback, closing them with their owners, and copying an
// object's chain. An object keeps its chain beside its record, a track in
// its mixer channel, the master and the buses beside the movie.
#pragma once

#include <cstdint>

#include "platform/ui/Menus.h"

struct ProjektInfo;
struct PlayListEntry;
struct SampleInfo;

namespace dxp {

class FilterGraph;

// The slots (made on first use for objects and movies).
FilterGraph** ObjectPlugInChainSlot(PlayListEntry* object);
FilterGraph** TrackPlugInChainSlot(SampleInfo* track);
// 0 the master, 1 and 2 the auxiliary buses.
FilterGraph** MasterPlugInChainSlot(ProjektInfo* movie, int32_t which);
// The chain in the slot, or null; never makes a slot.
FilterGraph* ObjectPlugInChain(const PlayListEntry* object);
FilterGraph* MasterPlugInChain(const ProjektInfo* movie, int32_t which);

// The plug-in popup menu for a slot at (x, y) on the screen, its current
// plug-in checked; the chosen command goes to `window` (the main window
// without one) as WM_COMMAND. Flag 0x1000 of the target type word leaves the
// plug-ins out; its low 8 bits are the target type.
void ShowPlugInMenu(ProjektInfo* projekt, HWND window, int x, int y, FilterGraph** slot, uint32_t targetType,
                    const char* currentName, uint32_t trackFlags);
// Menu commands (50000 the built-in reverb, 50001 "no effect", 50002 + i the
// catalogue's plug-in i) for the menu target.
int32_t HandlePlugInMenuCommand(ProjektInfo* projekt, uint32_t id);
// The mixer's choice for a track, an object or (both null) the master: the
// plug-in at `position` is replaced by the chosen one.
int32_t ApplyPlugInMenuChoice(ProjektInfo* projekt, SampleInfo* track, PlayListEntry* object, uint32_t id,
                              int32_t position);
int32_t InsertPlugInIntoSlot(ProjektInfo* projekt, FilterGraph** slot, int32_t slotKind, int32_t index,
                             int32_t position);
int32_t RemovePlugInFromSlot(ProjektInfo* projekt, FilterGraph** slot, int32_t slotKind, int32_t position);

// Slot commands: 1 is it bypassed, 2 toggle mute, 4 un-mute and edit, 8 remove.
constexpr int32_t kSlotQuery = 1, kSlotToggleMute = 2, kSlotEdit = 4, kSlotRemove = 8;
int32_t ObjectSlotCommand(ProjektInfo* projekt, PlayListEntry* object, int32_t position, int32_t type);
int32_t TrackSlotCommand(ProjektInfo* projekt, SampleInfo* track, int32_t position, int32_t type, uint32_t flags);
int32_t MasterSlotCommand(ProjektInfo* projekt, int32_t position, int32_t type);
// The plug-in's name ("no effect" for none; flag 0x200000: the short name,
// or nothing for none).
void TrackSlotName(ProjektInfo* projekt, SampleInfo* track, int32_t position, char* text, int32_t length,
                   uint32_t flags);
void MasterSlotName(ProjektInfo* projekt, int32_t position, char* text, int32_t length, uint32_t flags);

// The built-in reverb of the auxiliary slots (target types 3 and 6).
void SwitchOnBuiltInReverb(ProjektInfo* projekt, int32_t type);
bool IsSlotActive(ProjektInfo* projekt, int32_t slotId, FilterGraph* chain, int32_t type);

// Playback.
// An object's chain starts: the chains of the objects of its track that end
// at or before its start stop (they are heard no more).
void StopEarlierObjectChains(ProjektInfo* projekt, PlayListEntry* object);
// The chains of the movie's tracks, master and buses start, and those of its
// objects unless an object's state bits 0, 1 or 3 hold its chain back (an
// object's plug-in chosen, edited or heard again releases them).
void StartProjectChains(ProjektInfo* projekt);
void StopProjectChains(ProjektInfo* projekt);
void CloseProjectChains(ProjektInfo* projekt, bool keepObjectChains);
// A slot given up by its owner: an empty chain closes, an open chain dialog
// keeps its place in the chain and goes. 0 without a slot or a chain.
int32_t ReleaseChainSlot(FilterGraph** slot);

// Fills the services this host provides; the uninstall empties them.
void InstallPlugInHostServices();
void UninstallPlugInHostServices();

}  // namespace dxp
