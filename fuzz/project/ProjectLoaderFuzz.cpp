// Feeds arbitrary bytes to the project loader as a movie, an HD or memory
// project file, and to the header readers; whatever loads is released again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "core/memory/ProgramBase.h"
#include "core/system/Requesters.h"
#include "support/ModelServiceSets.h"
#include "records/PlayListEntry.h"
#include "model/records/ProjektFunctions.h"
#include "project/load/ProjectFiles.h"
#include "project/load/ProjectRecords.h"

namespace {

void ReleaseLoadedProjects() {
  while (SampleBase->sb_PLProjektCount > 0)
    DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_PLProjektList)));
  while (SampleBase->sb_ProjektCount > 0)
    DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_ProjektList)));
}

bool PrepareLoader() {
  if (InitProgramBase() != 1) return false;
  SetRequesterPresenter([](const RequesterRequest&) { return 1; });
  InstallProjectFileServices();
  ModelServiceSets services = CurrentModelServiceSets();
  // Loads must not write: a media project released here is not saved.
  services.projectFiles.saveProjekt = nullptr;
  ExchangeModelServiceSets(services);
  // Media files named by the input are not opened: a fuzzed name must not
  // reach the disk.
  SetMediaFileOpener([](const char*, int32_t, ProjektInfo*, bool, int32_t, uint32_t, int32_t) -> ProjektInfo* {
    return nullptr;
  });
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = PrepareLoader();
  if (!ready) return 0;
  static const std::string path = "/tmp/jx_fuzz_project_" + std::to_string(static_cast<long>(getpid())) + ".LRF";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  LoadMovieFile(path.c_str(), 1, 0, nullptr, 0);
  ReleaseLoadedProjects();
  LoadProjectFromFile(path.c_str(), nullptr, 0, nullptr, 0, 0, 1, 0, nullptr);
  ReleaseLoadedProjects();
  ReadHDProjectField(path.c_str(), nullptr, 1, nullptr);
  ReadProjectFileSampleRate(path.c_str());
  return 0;
}
