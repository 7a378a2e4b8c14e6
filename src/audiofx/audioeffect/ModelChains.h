// The effect chains every movie and every object owns: two master chains of
// a movie (the first over the mixed tracks, the second over the finished
// bus) and two object chains (the first over the object's source, the
// second over the finished object). Their default rows fix which effects
// each holds and in which order; here they are made, checked against their
// rows, searched, shared and unshared, and an object's chains are rendered
// into a copy of its media.
//
// An object keeps its array in `ple_AudioFXChains` / `ple_AudioFXChainCount`;
// a movie's array is kept here by the movie, made and freed with it through
// the "master audio effects" attachment. Each entry holds one reference on
// its chain.
#pragma once

#include <cstdint>
#include <string>

class CAudioEffect;
struct MarkerListEntry;
struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

inline constexpr int32_t kChainRowSize = 12;
// Zero-terminated default rows of the four chains.
inline constexpr int32_t kMasterChainRows[2][kChainRowSize] = {{84, 101, 102, 171}, {24, 40, 190}};
inline constexpr int32_t kObjectChainRows[2][kChainRowSize] = {{156, 150, 15, 193, 203, 120, 60, 84, 101, 171},
                                                                {24, 40, 191}};
inline constexpr char kMasterAudioEffectsAttachment[] = "master audio effects";
int32_t ChainRowLength(const int32_t* row);

// Every type of the default rows that no class registered yet gets the null
// effect under its own type id (so that a chain keeps its place and is saved
// as it is). Called again after more classes were registered, it changes
// only what is still unregistered.
void InstallChainRowPlaceholders();

// The arrays (none when absent or empty).
CAudioEffect** GetMasterChainArray(ProjektInfo* projekt, int32_t* count);
CAudioEffect** GetObjectChainArray(PlayListEntry* object, int32_t* count);
// One chain of the array, or null.
CAudioEffect* GetMasterChain(ProjektInfo* projekt, int32_t index);
CAudioEffect* GetObjectChain(PlayListEntry* object, int32_t index);

// Always replaces both master chains by chains of the rows.
bool InitMasterAudioFX(ProjektInfo* projekt);
void FreeMasterAudioFX(ProjektInfo* projekt);
// Frees the chains and the movie's record of them (the movie is freed).
void DropMasterAudioFX(ProjektInfo* projekt);
// DropMasterAudioFX of every movie that holds a record (the chain services
// are taken out: no movie freed after that frees its chains).
void DropEveryMasterAudioFX();
// n -1: chains of the object rows; 0: empty chains; n > 0: both chains of
// the first n ids of `types`.
bool InitObjectAudioFX(PlayListEntry* object, const int32_t* types, int32_t n);
void FreeObjectAudioFX(PlayListEntry* object);
// Closes every set entry and frees the array.
void CloseEffectArray(CAudioEffect** array, int32_t count);
// DuplicateEffect(flags) of every entry; null when one fails (or is empty).
CAudioEffect** DuplicateEffectArray(CAudioEffect** array, int32_t count, uint32_t flags);
// Puts a chain into an array entry (closing the one before), under the
// audio engine's lock; `chain` passes its reference.
void SetMasterChain(ProjektInfo* projekt, int32_t index, CAudioEffect* chain);
void SetObjectChain(PlayListEntry* object, int32_t index, CAudioEffect* chain);

// The chains hold exactly their rows' members in row order (made when
// missing); whether the array exists.
bool ValidateMasterAudioFX(ProjektInfo* projekt);
bool ValidateObjectAudioFX(PlayListEntry* object);
int32_t KeepMasterConfigurationMembers(ProjektInfo* projekt);
int32_t KeepObjectConfigurationMembers(PlayListEntry* object);
// The members left; 0 without chains, -1 without an object.
int32_t RemoveUnusedObjectEffects(PlayListEntry* object);
int32_t CountObjectChainMembers(PlayListEntry* object);

bool IsEffectInChain(CAudioEffect* chain, CAudioEffect* effect, uint32_t flags);
// The first object of the movie one of whose chains holds the effect.
PlayListEntry* FindObjectOwningEffect(CAudioEffect* effect, ProjektInfo* projekt, uint32_t flags);
bool ChainHasActiveReverbOrEcho(CAudioEffect* chain);
// Appends "  EQ", "  ECHO" … for the switched-on visible members.
void BuildObjectEffectLabel(PlayListEntry* object, std::string* text);
bool RestartChainIfRequested(CAudioEffect* effect);
void ResetAndSwitchOffEffect(CAudioEffect* effect);
// Chains shared with a copy (use count above 1) become the object's own.
bool UnshareObjectChains(PlayListEntry* object);

// Marker kinds handed to effects: 1 "Beat", 2 "Data end", 4 "Loop end",
// 8 "Bar", 16 "Quar", 32 a marker with flag 0x4000 (its own name); 0 others.
int32_t GetMarkerKind(const char* name, uint32_t flags);
const char* GetMarkerKindName(int32_t kind, const char* ownName);

void SetAudioProcessingActive();
void ClearAudioProcessingActive();
bool IsAudioProcessingActive();

// An object's slot effects being applied into its media (set and cleared
// around the apply), and the product of the tempo factors of the speed
// effects the apply leaves out, which the render reads: 1.0 outside an apply.
void SetApplyInProgress(bool active);
bool IsApplyInProgress();
void SetTempoCompensationFactor(double factor);
double TempoCompensationFactor();

// Renders the object's chains into a new copy of its media (the offline
// process of the object effects): nothing unless the movie is an
// arrangement that holds the object and the object has chains; an object of
// another movie changes nothing, selection marks included.
void ApplyObjectAudioFX(ProjektInfo* projekt, PlayListEntry* object, bool reset);
bool ApplyObjectAudioFXToMedia(ProjektInfo* media, PlayListEntry* object);
// The frames written into the track.
int64_t RenderObjectIntoTrack(SampleInfo* track, int64_t start, int32_t sampleRate, PlayListEntry* object,
                              int64_t sourcePosition, int64_t length);
// One block of `size` bytes through the object's chains: the size, 0 past
// the end, -1 on failure.
int32_t RenderObjectBlock(PlayListEntry* object, int64_t position, int32_t inputFormat, int32_t processingFormat,
                          void* buffer, int32_t size);
void ResetObjectAfterApply(PlayListEntry* object, ProjektInfo* projekt, bool useTempoFactor, bool noRedraw);
