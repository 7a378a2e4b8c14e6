// Loops of a sound pool: a sound pool names the variations of one loop with
// a digit at the end ("Drums1" ... "Drums7"); an object whose file belongs
// to a full set (1, 2 and 3 present in the media explorer's list) is marked
// for the harmony check when it is inserted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/system/ServiceSlot.h"

struct PlayListEntry;

// What the check asks of the media explorer and the sound pool catalogue;
// without them no file counts as a sound pool loop.
struct SoundpoolLoopServices {
  // The full paths the media explorer's file list shows, in list order.
  void (*explorerFileList)(std::vector<std::string>* files) = nullptr;
  // The folder patterns ('*' wildcards) of "InstrumentsWithoutHarmonies"
  // for the file's sound pool; false when it has none.
  bool (*instrumentsWithoutHarmonies)(const char* file, std::vector<std::string>* patterns) = nullptr;
  // Whether the object's sample has an entry in its sound pool's harmony table.
  bool (*checkHarmonyEntry)(PlayListEntry* object) = nullptr;
};
ServiceSlot<SoundpoolLoopServices>& SoundpoolLoopServiceSlot();

// Bit of ple_Flags2: the object is a sound pool loop, checked for its harmony.
constexpr uint32_t PLE2_SOUNDPOOL_HARMONY = 0x800;

bool IsSoundpoolLoopFile(PlayListEntry* object);
void MarkSoundpoolHarmony(PlayListEntry* object);
// The keying mode the source file's name asks for ("..._green", "...alpha"),
// given to the object; title objects keep theirs.
void ApplyKeyFromFileName(PlayListEntry* object);
// What an object of a file gets when it is inserted: its key from the file
// name, then the sound pool mark. The file name is not needed.
void PrepareInsertedObject(PlayListEntry* object, const char* fileName);
// Forgets the excluded folders read for the last sound pool (tests).
void ResetSoundpoolLoopCache();
