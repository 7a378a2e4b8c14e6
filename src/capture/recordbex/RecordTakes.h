// The targets of a recording and the takes made of it: before the start
// every recorded channel gets a media project of one track (an HD project
// whose WAV file is written, or a RAM project); after the stop the recorded
// span becomes a take ("Take1", "Take2" …) with its marker and range, placed
// into the movie with the recorded time span cleared (punch-in), or it is
// discarded and the projects go back to their length before. Free names
// for recording files.
#pragma once

#include <cstdint>

struct AudioInputUnit;
struct ProjektInfo;
struct PlayListEntry;
struct MarkerListEntry;

// pi_PlaySwitches of a movie: takes recorded into it crossfade with what was
// there.
constexpr uint32_t PLAY_TAKE_CROSSFADE = 0x40000;
// ple_Flags of the pieces around a take: the fade made at the crossfade.
constexpr uint32_t PLE_TAKE_FADE = 0x100;
// ple_Flags of a take's range in its media project when the take went into a
// movie: the range is linked to the movie's take.
constexpr uint32_t PLE_TAKE_LINKED = 0x10000;

// The name the recording dialog keeps for new target projects (a path or a
// name; ".HDP" or ".WAV") and the name of a movie made for the takes.
extern char RecordFileName[260];
extern char RecordArrangementFileName[260];

bool PrepareRecordingTargets(AudioInputUnit* unit, int32_t unused, ProjektInfo* recordingProjekt);
void FinishTake(AudioInputUnit* unit, int32_t keep, int32_t makeUndoStep);
void PunchInClearRange(ProjektInfo* arrangement, int32_t firstTrack, int32_t trackCount, int32_t start,
                       int32_t takeStart, int32_t takeEnd);
int32_t FindHighestTakeNumber(ProjektInfo* projekt);
// The number after a leading "Take" (any case), else 0.
int32_t TakeNumberOfName(const PlayListEntry* entry);
int32_t TakeNumberOfName(const MarkerListEntry* marker);
int32_t TakeNumberOfText(const char* name);
void ShowProjektWindowAfterTake(ProjektInfo* projekt);
// Where a take recorded at a place of a movie goes: the first track of the
// run of tracks, from the one its file would go to, free over the take's
// span; and its position on the second track: the first place from where it
// was recorded at that is free over its length (a take without a place,
// INT_MAX, goes behind the objects of the second track).
int32_t FindTakeTargetTrack(ProjektInfo* arrangement, ProjektInfo* take, int32_t position, int32_t length);
int32_t FindTakePosition(ProjektInfo* arrangement, int32_t position, int32_t length);
// The first free name for a recording into the project's n-th track, left in
// `name` (260 bytes); format flags 2: an HD project (".HDP"), else ".WAV".
void MakeFreeRecordFileName(ProjektInfo* projekt, char* name, int32_t trackNumber, uint32_t formatFlags);
void ResetRecordFileName(ProjektInfo* projekt, char* name, int32_t trackNumber, uint32_t formatFlags);
