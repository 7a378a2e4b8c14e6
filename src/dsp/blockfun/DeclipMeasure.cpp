/*
 * Derives a clipping level in dB from the peak of the declipper's material. MeasureClippingLevelDb
 * chooses an object of the active project, first by looking for the effect in the objects' chains,
 * and SourcePeak then scans the part of the source sample that the object uses. The level
 * therefore comes from the source, not from the output of an effect.
 */
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "arranger/view/MovieServices.h"
#include "audiofx/audioeffect/AudioEffect.h"
#include "audiofx/audioeffect/ModelChains.h"
#include "core/samples/SamplePages.h"
#include "dsp/blockfun/DeclipEngine.h"
#include "dsp/blockfun/ObjectOfEffect.h"
#include "model/records/Markers.h"
#include "model/records/ShellServices.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {

// Members of kind 2 and above are searched as chains themselves. The test against chain stops
// endless recursion if the list names its own chain, and the loop ends through found, not a
// return, so that the list is unlocked.
bool ChainHolds(CAudioEffect* chain, CAudioEffect* effect) {
  if (!chain) return false;
  if (chain == effect) return true;
  bool found = false;
  chain->LockEffectList();
  for (CAudioEffect* m = chain->FindFirstEff(0, 0); m && !found; m = chain->FindNextEff(0, 0))
    found = m == effect || (m != chain && m->GetEffectKind() >= 2 && ChainHolds(m, effect));
  chain->UnlockEffectList();
  return found;
}

// A negative index or one past the last track gives null.
SampleInfo* TrackAt(ProjektInfo* projekt, int32_t index) {
  int32_t i = 0;
  for (SampleInfo* track : TracksOf(projekt))
    if (i++ == index) return track;
  return nullptr;
}

// The largest magnitude between two frames, as a fraction of full scale.
double SourcePeak(SampleInfo* source, int64_t from, int64_t to) {
  if (!source || to <= from) return 0.0;
  const int32_t channels = source->si_Channels == 2 ? 2 : 1;
  const bool isFloat = source->si_Bits == 32;
  if (source->si_Bits != 16 && !isFloat) return 0.0;
  // Positions count single values: frames 100 to 200 of a stereo source are values 200 to 399.
  // si_Length is compared in that unit.
  const int64_t first = from * channels;
  const int64_t last = std::min<int64_t>(to * channels, source->si_Length);
  if (last <= first) return 0.0;
  VPointer* p = isFloat ? CreateFloatPointer(source, static_cast<int32_t>(first), VP_READ, __FILE__, __LINE__)
                        : CreateShortPointer(source, static_cast<int32_t>(first), VP_READ, __FILE__, __LINE__);
  if (!p) return 0.0;
  double peak = 0.0;
  for (int64_t i = first; i < last; ++i) {
    // abs works on an int here, so -32768 gives 32768 and a peak of exactly 1.
    const double v = isFloat ? std::fabs(*VPointerData<float>(p)) : std::abs(*VPointerData<int16_t>(p)) / 32768.0;
    if (v > peak) peak = v;
    VPointerAdvance(p);
  }
  FreeVPointer(p, __FILE__, __LINE__);
  return peak;
}

}  // namespace

PlayListEntry* FindObjectWithEffect(ProjektInfo* projekt, CAudioEffect* effect) {
  if (!projekt || !effect) return nullptr;
  for (SampleInfo* track : TracksOf(projekt)) {
    for (PlayListEntry* object : NodesOf<PlayListEntry>(&track->si_PlayListEntryList, &track->si_PlayListEntries)) {
      int32_t count = 0;
      CAudioEffect** chains = GetObjectChainArray(object, &count);
      for (int32_t i = 0; chains && i < count; ++i)
        if (ChainHolds(chains[i], effect)) return object;
    }
  }
  return nullptr;
}

float MeasureClippingLevelDb(CAudioEffect* declipper) {
  ProjektInfo* projekt = shell::GetActiveProjekt();
  if (!projekt) return -200.0f;
  const int32_t trackIndex = GetContextTrackIndex(projekt);
  PlayListEntry* object = FindObjectWithEffect(projekt, declipper);
  if (!object && trackIndex >= 0) object = GetObjectByIndex(projekt, trackIndex, GetStartMarkerPos(projekt));
  if (!object) {
    SampleInfo* track = TrackAt(projekt, trackIndex < 0 ? 0 : trackIndex);
    if (!track) return -200.0f;
    for (PlayListEntry* o : NodesOf<PlayListEntry>(&track->si_PlayListEntryList, &track->si_PlayListEntries)) {
      object = o;
      break;
    }
  }
  if (!object) return -200.0f;
  const double peak = SourcePeak(object->ple_SourceSample, object->ple_StartSample, object->ple_EndSample);
  // Also reached for an unsupported bit depth or an empty range, and keeps log10 away from 0.
  if (peak <= 0.0) return -200.0f;
  // A run needs samples strictly above the threshold, so the level must lie a little under the
  // peak. A peak of 0.5 gives about -6.12 dB, which as clipping level means a threshold near 16197
  // against a peak of 16384.
  return static_cast<float>(20.0 * std::log10(peak) - 0.1);
}
