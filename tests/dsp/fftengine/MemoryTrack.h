// A mono 16-bit memory track holding the given values, in a media project
// the test frees (the movie fixture's media list).
#pragma once

#include <cstdint>
#include <vector>

#include "core/samples/SamplePages.h"
#include "model/records/ProjektFunctions.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace dsptest {

inline SampleInfo* NewMemoryTrack(const std::vector<int16_t>& values, int32_t rate, std::vector<ProjektInfo*>* owned) {
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_FileName = "memory.wav";
  params.npp_DirName = "";
  params.npp_SampleRate = rate;
  params.npp_Sample.sp_Length = static_cast<int32_t>(values.size());
  params.npp_Sample.sp_Bits = 16;
  params.npp_Sample.sp_Flags = SF_MEMORY;
  ProjektInfo* media = CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
  if (!media) return nullptr;
  owned->push_back(media);
  auto* track = reinterpret_cast<SampleInfo*>(media->pi_SampleInfoList.mlh_Head);
  VPointer* p = CreateVPointer(track, 0, VP_WRITE, 2, __FILE__, __LINE__);
  for (int16_t v : values) {
    *VPointerData<int16_t>(p) = v;
    VPointerAdvance(p);
  }
  FreeVPointer(p, __FILE__, __LINE__);
  return track;
}

}  // namespace dsptest
