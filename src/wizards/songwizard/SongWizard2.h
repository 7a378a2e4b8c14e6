// The song wizard's rules that stand without its panel: the instrument
// choice it keeps per soundpool and style in the program settings, the
// length of a song's middle part in bars, the numeric length field, and the
// unique range names that copying ranges into another movie needs.
#pragma once

#include "model/edit/ViewsAfterEdit.h"  // MakeRangeNameUnique
#include <cstdint>
#include <string>
#include <vector>

struct ProjektInfo;

// The settings section of the instrument choice.
constexpr const char* kSongWizardSection = "SongWizard";
// The most bars a song has.
constexpr int32_t kSongWizardMaxBars = 1800;
// The longest value of one soundpool's choice.
constexpr size_t kSongWizardTableSize = 1023;

// The choice a soundpool starts with ("style:instrument,...;" entries).
std::string SongWizardDefaultTable(const std::string& poolName);
// The entries of a stored value, each with its ";" (a rest without one last).
std::vector<std::string> SplitStyleInstrumentTable(const std::string& value);
// The stored table of the soundpool (its default when none is stored);
// false for a soundpool without a name.
bool ReadStyleInstrumentTable(const std::string& poolName, std::vector<std::string>* entries);
// The style's entry first, its older entries dropped; written back.
void SaveInstrumentChoice(const std::string& poolName, const std::string& style,
                          const std::vector<std::string>& instruments);
// The instruments the table's entry for the style names (empty without one).
std::vector<std::string> RestoreInstrumentChoice(const std::vector<std::string>& entries, const std::string& style);

// The middle part in bars for a song of `seconds` at `tempo` with intro and
// end parts of `introBars` and `endBars`: the wanted length less both parts,
// on a multiple of 4, at least 4, the whole at most 1800 bars. The song's
// length in seconds goes to *outSeconds when it is not 0. 0 without a tempo.
int32_t ComputeMiddleLength(double tempo, int32_t seconds, int32_t introBars, int32_t endBars, int32_t* outSeconds);

// The length field's text kept a number of at most 9 digits; *corrections
// counts what was taken away (for the caret).
std::string FilterNumberText(const std::string& text, int* corrections);

