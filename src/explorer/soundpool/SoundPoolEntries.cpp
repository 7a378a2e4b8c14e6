/*
 * Decides which soundpool catalogue answers for an object of the movie, looks the object's source
 * file up in it and keeps the outcome as a flag on the object. The wizard's catalogue is held in a
 * file-wide pointer that is borrowed, not owned, so it has to be cleared before that catalogue
 * goes. Once the flag is set, the variant is read from the file name alone, without a catalogue.
 */
#include "explorer/soundpool/SoundPoolEntries.h"

#include "audio/preview/SoundPoolInfo.h"
#include "explorer/entry/ExplorerEntry.h"
#include "explorer/soundpool/SoundPoolTables.h"
#include "model/dialogs/SoundpoolLoops.h"
#include "records/PlayListEntry.h"

#include <filesystem>

namespace {
CSoundPoolInfoInterface* g_songWizardCatalogue = nullptr;
}  // namespace

void SetSongWizardSoundPool(CSoundPoolInfoInterface* catalogue) { g_songWizardCatalogue = catalogue; }

CSoundPoolInfoInterface* SongWizardSoundPoolInfo() { return g_songWizardCatalogue; }

CSoundPoolInfoInterface* GetActiveSoundPoolInfo() {
  if (g_songWizardCatalogue) return g_songWizardCatalogue;
  if (CSoundPoolInfoInterface* explorer = ExplorerGetSoundPoolInfo()) return explorer;
  return GetCDSoundPoolCatalogue();
}

int32_t LocateEntrySample(CSoundPoolInfoInterface* catalogue, PlayListEntry* entry, SoundPoolSampleLocation* out) {
  SoundPoolSampleLocation found;
  if (!catalogue || !entry) {
    if (out) *out = found;
    return -1;
  }
  const bool located =
      catalogue->LocateSampleFile(entry->ple_SourceFileName, &found.style, &found.instrument, &found.set, &found.variant);
  // Fields that an unsuccessful search may have filled are replaced by zeros.
  if (out) *out = located ? found : SoundPoolSampleLocation{};
  return located ? 1 : 0;
}

void MarkEntryHarmonyVariant(PlayListEntry* entry) {
  if (!entry || (entry->ple_Flags2 & PLE2_SOUNDPOOL_HARMONY)) return;
  CSoundPoolInfoInterface* catalogue = GetActiveSoundPoolInfo();
  SoundPoolSampleLocation at;
  // The comparison with 1 is needed because -1 would count as true; a null catalogue gives -1, so
  // the second call cannot run on null.
  if (LocateEntrySample(catalogue, entry, &at) == 1 && catalogue->IsHarmonicInstrument(at.style, at.instrument))
    entry->ple_Flags2 |= PLE2_SOUNDPOOL_HARMONY;
}

bool EntryHasHarmonyVariant(PlayListEntry* entry) { return entry && (entry->ple_Flags2 & PLE2_SOUNDPOOL_HARMONY); }

int32_t GetEntryHarmonyVariant(PlayListEntry* entry) {
  if (!EntryHasHarmonyVariant(entry)) return -1;
  std::string base;
  int32_t variant = -1;
  // "Bass3.ogg" gives 3; a marked "…intro" or "…end" gives -1, the same answer as an unmarked
  // object.
  ParseSampleFileName(std::filesystem::path(entry->ple_SourceFileName).stem().string(), &base, &variant);
  return variant;
}

bool GetInstrumentsWithHarmonies(const std::string& samplePath, const std::string& label,
                                 std::vector<std::string>* patterns) {
  return ReadInstrumentPatternList(samplePath, label, patterns, "InstrumentsWithHarmonies");
}

bool GetInstrumentsWithoutHarmonies(const std::string& samplePath, const std::string& label,
                                    std::vector<std::string>* patterns) {
  return ReadInstrumentPatternList(samplePath, label, patterns, "InstrumentsWithoutHarmonies");
}
