// What every step of a video style run asks: the selected style, the objects
// of the style range, counts of usable entries, the random choice of entries
// and objects, and the bar and beat markers of the music.
#pragma once

#include <cstdint>

#include "core/memory/MinList.h"
#include "wizards/styles/VideoStyles.h"

struct ProjektInfo;
struct PlayListEntry;
struct SampleInfo;

// ple_WizardFlags.
constexpr uint32_t WIZ_HANDLED = 0x04;     // no candidate for random choices
constexpr uint32_t WIZ_INSERT = 0x08;      // a new object goes in front of it
constexpr uint32_t WIZ_EFFECT = 0x10;      // chosen for an effect
constexpr uint32_t WIZ_TARGET = 0x20;      // the target of a positioned entry
constexpr uint32_t WIZ_IN_RANGE = 0x100;   // belongs to the style range
constexpr uint32_t WIZ_END_ALIGNED = 0x200;  // end on the beat, or fixed length
// ple_Flags2 of a transition entry whose change the overlays of the other
// tracks show as well.
constexpr uint32_t PLE2_OVERLAYS_FOLLOW = 0x20000;
// The marks "Apply" clears.
constexpr uint32_t WIZ_RUN_MARKS = WIZ_HANDLED | WIZ_INSERT | WIZ_EFFECT | WIZ_TARGET | WIZ_IN_RANGE | WIZ_END_ALIGNED;

constexpr int32_t kWizardVideoTrack = 0;
constexpr int32_t kWizardTitleTrack = 2;
constexpr int32_t kWizardMusicTrack = 4;

// Marker types of bars and beats.
constexpr int32_t kBarMarker = 7;
constexpr int32_t kBeatMarker = 8;

bool IsWizardTransitionEntry(const PlayListEntry* object);
uint32_t WizardObjectKind(const PlayListEntry* object);
int32_t ObjectLength(const PlayListEntry* object);

// Styles.
VideoStyle* GetSelectedVideoStyle();
bool SelectVideoStyleByName(const char* name);
void ClearStyleFlags(uint32_t bits);

// Objects of the style range.
PlayListEntry* GetFirstWizardObject(ProjektInfo* movie);
PlayListEntry* GetLastWizardObject(ProjektInfo* movie);
PlayListEntry* GetWizardObjectAt(ProjektInfo* movie, int32_t position);
PlayListEntry* GetFirstWizardMusicObject(ProjektInfo* movie);
PlayListEntry* GetLastWizardMusicObject(ProjektInfo* movie);
int32_t CountWizardObjects(ProjektInfo* movie, uint32_t kindMask, int64_t* totalLength);
// Modes of the random object choice.
constexpr int32_t kPickInner = 1;       // not the first or last, not chosen for an insertion
constexpr int32_t kPickNoEffect = 2;    // not chosen for an effect
// A heap array (delete[]) of the objects picked; `count` in: wanted, out: picked.
PlayListEntry** PickRandomObjects(ProjektInfo* movie, SampleInfo* track, int32_t mode, uint32_t kindMask,
                                  int32_t maxLength, int32_t* count);
PlayListEntry* PickRandomObject(ProjektInfo* movie, SampleInfo* track, int32_t mode, uint32_t kindMask,
                                int32_t maxLength);
int32_t MarkPositionedEntryTargets(SampleInfo* track, VideoStyle* style, int32_t type);
int32_t GetMaxEffectCount(ProjektInfo* movie, VideoStyle* style);
// The share of a count, int(max(1, intensity x 0.01 x n)), held within the
// counter's range.
int32_t EffectShareOfCount(int32_t intensity, int32_t count);

// Entries.
bool EntryMatches(const VideoStyleEntry* entry, int32_t type, int32_t tier, int32_t frequency);
bool IsEntryEligible(const VideoStyleEntry* entry, int32_t length, int32_t type, int32_t tier, bool checkLength);
int32_t CountEnabledEntries(VideoStyle* style, int32_t type);
int32_t CountMatchingEntries(VideoStyle* style, int32_t type, int32_t frequency);
int32_t CountEntriesInTier(VideoStyle* style, int32_t type, int32_t tier, int32_t frequency);
int32_t CountEntriesInFirstUsedTier(VideoStyle* style, int32_t type, int32_t* tier, int32_t frequency);
VideoStyleEntry* FindEnabledEntry(VideoStyle* style, int32_t type);
VideoStyleEntry* GetFirstPendingEntry(VideoStyle* style);
int32_t GetAverageEntryMinLength(VideoStyle* style, int32_t type, int32_t frequency, int32_t fallback);
int32_t GetAverageEntryMaxLength(VideoStyle* style, int32_t type, int32_t frequency);
int64_t SumEntryMinLengths(VideoStyle* style, uint32_t flagMask, int32_t fallback);
VideoStyleEntry* PickRandomEntry(VideoStyle* style, int32_t length, int32_t type, bool checkLength);
int32_t GetRandomEntryLength(ProjektInfo* movie, const VideoStyleEntry* entry);
void ResetStyleEntries(VideoStyle* style);
void RaiseEntryWeights(VideoStyle* style);

// Markers of a media project.
int32_t CountBeatsInFirstBar(ProjektInfo* movie, ProjektInfo* media);
int32_t GetAverageBarLength(ProjektInfo* movie, PlayListEntry* music);
int32_t FindNearestBarOrBeat(ProjektInfo* media, int32_t position, int32_t from, int32_t to, bool beatMayWin);
int32_t FindNthMarker(ProjektInfo* media, int32_t from, int32_t to, int32_t n, int32_t type);
int32_t GetTransitionAlignOffset(VideoStyle* style, const VideoStyleEntry* entry, PlayListEntry* object);
// The sound objects of every track in the group (a heap array, delete[];
// null when none), and their volume set to the factor (-1.0: left alone).
PlayListEntry** CollectGroupSoundObjects(ProjektInfo* movie, int32_t groupId, int32_t* count);
void SetGroupSoundVolume(ProjektInfo* movie, int32_t groupId, double factor);
// The factor by which the style range's objects stretch so that the movie
// lasts `target` (the music): fixed objects (WIZ_END_ALIGNED) keep their
// length, the transitions and the insertions still to come are allowed for;
// 0 when nothing may stretch.
double GetStyleFitFactor(ProjektInfo* movie, SampleInfo* track, int64_t target);
// After a music file was added: the media's bar and beat markers made anew,
// from the comments of an Ogg Vorbis file, else from the media's DSP markers
// (bars and beats the tempo analysis found); kept as they were when neither
// has any.
void RefreshMusicBeatMarkers(ProjektInfo* media, const char* path);

// The walk over a style's entries.
#define FOR_EACH_STYLE_ENTRY(style, entry)                                                                  \
  for (VideoStyleEntry* entry = (style) ? reinterpret_cast<VideoStyleEntry*>(GetHead(&(style)->vs_EntryList)) \
                                        : nullptr;                                                          \
       entry; entry = reinterpret_cast<VideoStyleEntry*>(GetSucc(&entry->vse_Node)))
