// Musical cut adjustment: the cuts between the objects of a movie's first
// track move, within five seconds and the room the objects leave, onto the
// nearest beat mark of the movie's audio objects (marks of the strong kind
// preferred).
#pragma once

#include <cstdint>
#include <vector>

struct ProjektInfo;
struct PlayListEntry;

// Beat mark status bits of a media project's DSP markers.
constexpr uint32_t MUSIC_MARK_BEAT = 0x01;
constexpr uint32_t MUSIC_MARK_STRONG = 0x20;

struct MusicMark {
  int32_t position;  // arrangement samples
  uint32_t status;
};
// Sorted by position; equal positions keep the order they were added in.
using MusicMarkList = std::vector<MusicMark>;

bool BuildMusicMarkList(MusicMarkList* list, ProjektInfo* movie, uint32_t mask);
int32_t NearestMusicMark(const MusicMarkList& list, int32_t position, int32_t lower, int32_t upper);
void PossibleCutShift(ProjektInfo* movie, PlayListEntry* left, PlayListEntry* right, int32_t* amount);
void ShiftCut(ProjektInfo* movie, PlayListEntry* left, PlayListEntry* right, int32_t amount);

// What a run did (also shown to the user).
enum class MusicalCutResult { kNoCuts, kChanged, kAlreadyOnMarks, kNothingInRange, kNoMarks };
MusicalCutResult AdjustCutsToMusic(ProjektInfo* movie);
// Without beat marks: the first sound object between the start and end
// markers is offered to the tempo detection's assistant ("Open Assistant"),
// and the cuts are adjusted again when it found beats.
MusicalCutResult OfferTempoAssistant(ProjektInfo* movie);
