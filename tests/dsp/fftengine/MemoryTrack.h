// Memory samples for the spectral tests: a media project (which the test
// frees, the movie fixture's media list) with one 8-, 16- or 32-bit track,
// mono or interleaved stereo, and the values written and read element by
// element.
#pragma once

#include <cstdint>
#include <vector>

#include "core/samples/SamplePages.h"
#include "model/records/ProjektFunctions.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace dsptest {

inline SampleInfo* NewMemorySample(int32_t frames, int32_t bits, int32_t rate, bool stereo,
                                   std::vector<ProjektInfo*>* owned) {
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_FileName = "memory.wav";
  params.npp_DirName = "";
  params.npp_SampleRate = rate;
  params.npp_Sample.sp_Length = frames;
  params.npp_Sample.sp_Bits = bits;
  params.npp_Sample.sp_Flags = SF_MEMORY | (stereo ? SF_STEREO : 0u);
  ProjektInfo* media = CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
  if (!media) return nullptr;
  owned->push_back(media);
  return reinterpret_cast<SampleInfo*>(media->pi_SampleInfoList.mlh_Head);
}

template <class T>
void PutTrackValues(SampleInfo* track, const std::vector<T>& values) {
  VPointer* p = CreateVPointer(track, 0, VP_WRITE, sizeof(T), __FILE__, __LINE__);
  for (T v : values) {
    *VPointerData<T>(p) = v;
    VPointerAdvance(p);
  }
  FreeVPointer(p, __FILE__, __LINE__);
}

template <class T>
std::vector<T> GetTrackValues(SampleInfo* track) {
  std::vector<T> values;
  VPointer* p = CreateVPointer(track, 0, VP_READ, sizeof(T), __FILE__, __LINE__);
  for (int64_t i = 0; i < track->si_Length; ++i) {
    values.push_back(*VPointerData<T>(p));
    VPointerAdvance(p);
  }
  FreeVPointer(p, __FILE__, __LINE__);
  return values;
}

// A mono 16-bit memory track holding the given values.
inline SampleInfo* NewMemoryTrack(const std::vector<int16_t>& values, int32_t rate, std::vector<ProjektInfo*>* owned) {
  SampleInfo* track = NewMemorySample(static_cast<int32_t>(values.size()), 16, rate, false, owned);
  if (track) PutTrackValues(track, values);
  return track;
}

}  // namespace dsptest
