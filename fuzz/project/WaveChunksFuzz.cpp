// Feeds arbitrary bytes as a wave file to the wave-chunk readers: the
// extra chunks into a media project, the file properties texts and the
// DSP markers of an HD project.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "core/memory/ProgramBase.h"
#include "model/records/ProjektFunctions.h"
#include "project/wave/WaveChunks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Set up once per process; if it fails, every later run returns at once too.
  static const bool ready = InitProgramBase() == 1;
  if (!ready) return 0;
  static const std::string dir = "/tmp";
  static const std::string name = "jx_fuzz_wave_" + std::to_string(static_cast<long>(getpid())) + "3.hdp";
  const std::string path = dir + "/" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  NewProjektParams params;
  // Must come before the assignments below, since it is handed the whole structure and could
  // overwrite them.
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_FileName = name.c_str();
  params.npp_DirName = dir.c_str();
  params.npp_Sample.sp_Flags = SF_MEMORY;
  // The sample length is fixed at 16 whatever the input holds; the fuzzed bytes reach the project
  // only through the readers below.
  params.npp_Sample.sp_Length = 16;
  ProjektInfo* projekt = CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
  if (!projekt) return 0;
  // If the file does not open, only these two readers are skipped; the marker reader further down
  // still runs.
  if (HMMIO file = mmioOpen(path.c_str(), nullptr, MMIO_READ)) {
    ReadWaveExtraChunks(projekt, file, path.c_str());
    WaveFileInfoTexts texts;
    ReadWaveFileInfo(&texts, file, path.c_str());
    mmioClose(file, 0);
  }
  // ReadDspMarkerChunks takes no path, so the record itself has to name the file first.
  std::strncpy(projekt->pi_DirName, dir.c_str(), sizeof(projekt->pi_DirName) - 1);
  std::strncpy(projekt->pi_FileName, name.c_str(), sizeof(projekt->pi_FileName) - 1);
  ReadDspMarkerChunks(projekt, 0);
  // Comes before DeleteProjekt because it still needs the project record.
  FreeRiffSampleInfo(projekt);
  DeleteProjekt(projekt);
  return 0;
}
