/*
 * Wraps soundpool functions as plain callbacks and puts them into three service slots, through
 * which lower libraries reach them. InstallSoundPoolServices has to run before those libraries can
 * use them. The variation callbacks ask the shared CD catalogue afresh on each call, not the
 * wizard's, and answer false, 0 or an empty string while there is none.
 */
#include "explorer/soundpool/SoundPoolServices.h"

#include "arranger/dialogs/SoundPoolVariations.h"
#include "audio/preview/PreviewServices.h"
#include "audio/preview/SoundPoolInfo.h"
#include "explorer/soundpool/SoundPoolCatalogue.h"
#include "explorer/soundpool/SoundPoolEntries.h"
#include "explorer/soundpool/SoundPoolTables.h"
#include "model/dialogs/SoundpoolLoops.h"

#include <cstdio>

namespace {

bool TempoFile(const char* samplePath, char* file, int32_t size) {
  if (!samplePath || !*samplePath || !file || size <= 0) return false;
  const std::string path = GetBPMInfPath(samplePath, false);
  // A length equal to size is refused too, since the terminator needs a place: a 260-byte buffer
  // takes 259 characters. Failing here avoids handing out a path cut short.
  if (static_cast<int32_t>(path.size()) >= size) return false;
  std::snprintf(file, static_cast<size_t>(size), "%s", path.c_str());
  return true;
}

CSoundPoolInfoInterface* CreateCatalogue() { return new CGlobalCDSoundPoolInfo(); }

void DestroyCatalogue(CSoundPoolInfoInterface* catalogue) {
  // The cast is unchecked, so the pointer must come from CreateCatalogue or be of the same class.
  delete static_cast<CGlobalCDSoundPoolInfo*>(catalogue);
}

bool WithoutHarmonies(const char* file, std::vector<std::string>* patterns) {
  // The empty label makes the lookup read the volume label of the disc that holds the file.
  return file && patterns && GetInstrumentsWithoutHarmonies(file, std::string(), patterns);
}

bool CheckEntry(PlayListEntry* object) { return CheckSoundpoolHarmonyEntry(object); }

bool Locate(const char* path, int32_t* style, int32_t* instrument, int32_t* set, int32_t* variant) {
  CSoundPoolInfoInterface* catalogue = GetCDSoundPoolCatalogue();
  // Without a catalogue the four outputs are left untouched.
  return catalogue && catalogue->LocateSampleFile(path, style, instrument, set, variant);
}

int32_t VariantCount(int32_t style, int32_t instrument, int32_t set) {
  CSoundPoolInfoInterface* catalogue = GetCDSoundPoolCatalogue();
  return catalogue ? catalogue->GetSetVariantCount(style, instrument, set) : 0;
}

std::string VariantFileName(int32_t style, int32_t instrument, int32_t set, int32_t variant) {
  CSoundPoolInfoInterface* catalogue = GetCDSoundPoolCatalogue();
  return catalogue ? catalogue->GetVariantFilePath(style, instrument, set, variant, nullptr) : std::string();
}

}  // namespace

void InstallSoundPoolServices() {
  PreviewServiceSlot().Update([](PreviewServices& set) {
    set.soundPoolTempoFile = TempoFile;
    set.createCDSoundPoolCatalogue = CreateCatalogue;
    set.destroyCDSoundPoolCatalogue = DestroyCatalogue;
  });
  SoundpoolLoopServiceSlot().Update([](SoundpoolLoopServices& set) {
    set.instrumentsWithoutHarmonies = WithoutHarmonies;
    set.checkHarmonyEntry = CheckEntry;
  });
  SoundPoolVariantServiceSlot().Update([](SoundPoolVariantServices& variants) {
    variants.locate = Locate;
    variants.variantCount = VariantCount;
    variants.variantFileName = VariantFileName;
  });
}
