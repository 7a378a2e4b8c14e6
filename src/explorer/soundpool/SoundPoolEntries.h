// What objects of the movie ask about the soundpool loop they play: which
// catalogue answers now, whether the loop is a harmony variant of a harmonic
// instrument, and which variant. The harmony mark is PLE2_SOUNDPOOL_HARMONY
// of ple_Flags2.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CSoundPoolInfoInterface;
struct PlayListEntry;

// The catalogue soundpool questions go to: the open song wizard's, else the
// explorer's configuration where it is a catalogue, else the program's
// shared one while it lives, else null.
CSoundPoolInfoInterface* GetActiveSoundPoolInfo();
// The song wizard makes its catalogue known while its panel is open and
// clears it (null) when the panel goes.
void SetSongWizardSoundPool(CSoundPoolInfoInterface* catalogue);
CSoundPoolInfoInterface* SongWizardSoundPoolInfo();

// Where a loop lies in a catalogue.
struct SoundPoolSampleLocation {
  int32_t style = 0;
  int32_t instrument = 0;
  int32_t set = 0;
  int32_t variant = 0;
};
// 1 when the catalogue holds the object's file (out says where), 0 when it
// does not; -1 without a catalogue or an object, out zeroed.
int32_t LocateEntrySample(CSoundPoolInfoInterface* catalogue, PlayListEntry* entry, SoundPoolSampleLocation* out);
// Marks the object as a harmony variant when the active catalogue holds its
// file under an instrument with harmonies; a marked object stays marked.
void MarkEntryHarmonyVariant(PlayListEntry* entry);
bool EntryHasHarmonyVariant(PlayListEntry* entry);
// The variant its file name gives a marked object; -1 for any other.
int32_t GetEntryHarmonyVariant(PlayListEntry* entry);

// The instrument name patterns of the sample's soundpool ("*" wildcards):
// those with harmony variants and those without.
bool GetInstrumentsWithHarmonies(const std::string& samplePath, const std::string& label,
                                 std::vector<std::string>* patterns);
bool GetInstrumentsWithoutHarmonies(const std::string& samplePath, const std::string& label,
                                    std::vector<std::string>* patterns);
