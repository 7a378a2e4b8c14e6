// What the spectral benchmarks share: a stereo 16-bit memory track of the
// program's sample engine, filled from interleaved values, and the same
// values as a wave file for the programs they are compared with.
#pragma once

#include "../BenchWave.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/memory/ProgramBase.h"
#include "core/samples/SamplePages.h"
#include "model/media/SampleEngineServices.h"
#include "model/records/ProjektFunctions.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace dspbench {

// A new stereo memory track of `frames` frames (the program base is brought
// up first); null when it cannot be made.
inline SampleInfo* NewStereoMemoryTrack(int32_t frames, int32_t rate) {
  InstallSampleEngineServices();
  InitProgramBase();
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_FileName = "bench.wav";
  params.npp_DirName = "";
  params.npp_SampleRate = rate;
  params.npp_Sample.sp_Length = frames;
  params.npp_Sample.sp_Bits = 16;
  params.npp_Sample.sp_Flags = SF_MEMORY | SF_STEREO;
  ProjektInfo* media = CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
  return media ? reinterpret_cast<SampleInfo*>(media->pi_SampleInfoList.mlh_Head) : nullptr;
}

inline void FillTrack(SampleInfo* track, const std::vector<int16_t>& s) {
  VPointer* p = CreateShortPointer(track, 0, VP_WRITE, __FILE__, __LINE__);
  for (int16_t v : s) {
    *VPointerData<int16_t>(p) = v;
    VPointerAdvance(p);
  }
  FreeVPointer(p, __FILE__, __LINE__);
}

// The values as a stereo wave file in the temporary folder (kept while it
// has the right size).
inline std::filesystem::path StereoWaveFile(const char* name, const std::vector<int16_t>& s, int32_t rate) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
  std::error_code error;
  if (std::filesystem::exists(path, error) && std::filesystem::file_size(path, error) == s.size() * 2 + 44)
    return path;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  WriteBenchWaveHeader(file, rate, static_cast<uint32_t>(s.size() * 2));
  std::fwrite(s.data(), 2, s.size(), file);
  std::fclose(file);
  return path;
}

}  // namespace dspbench
