#include "disc/cdrburn/BurnContent.h"

#include <strings.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "audio/output/BlockRenderer.h"
#include "core/memory/ProgramBase.h"
#include "core/system/Requesters.h"
#include "disc/cdrburn/Burner.h"
#include "disc/discmaker/DiscObjects.h"
#include "model/dialogs/ModelUiHelpers.h"
#include "model/records/Lookups.h"
#include "model/records/PlaybackServices.h"

namespace jx::disc {

namespace {

constexpr long kAudioCdEditModeString = 3628;

std::string ProgramTemp() {
  std::string folder = SampleBase && SampleBase->sb_TempDirectory[0] ? SampleBase->sb_TempDirectory : "/tmp";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}


}  // namespace

std::string GetPathNamePart(const char* path) {
  std::string text = path ? path : "";
  const size_t slash = text.find_last_of("/\\");
  return slash == std::string::npos ? text : text.substr(slash + 1);
}

std::string ChooseAudioCdWaveName(const ProjektInfo* movie, const std::string& folder,
                                  const std::vector<std::string>& chosen) {
  std::string base = movie && movie->pi_FileName[0] ? FileBaseName(movie->pi_FileName) : std::string();
  if (base.empty()) base = "audio";
  for (int n = 0; n < 10000; ++n) {
    const std::string candidate = folder + "/" + base + (n > 0 ? "_" + std::to_string(n) : std::string()) + ".wav";
    if (FileExists(candidate)) continue;
    bool taken = false;
    for (const std::string& c : chosen) taken = taken || strcasecmp(c.c_str(), candidate.c_str()) == 0;
    if (!taken) return candidate;
  }
  return {};
}

bool BurnAudioCd(bool checkEditModes) {
  ProjektInfo* active = nullptr;
  if (SampleBase)
    for (MinNode* node = GetHead(&SampleBase->sb_PLProjektList); node && node->mln_Succ; node = GetSucc(node))
      if (playback::IsPlaying(reinterpret_cast<ProjektInfo*>(node))) active = reinterpret_cast<ProjektInfo*>(node);
  if (active) playback::StopPlaybackAndSetCursor(active, true);

  std::vector<ProjektInfo*> movies;
  modelui::CollectProjekts(modelui::IsTimelineMode, &movies);
  if (movies.empty()) return false;
  if (checkEditModes) {
    std::vector<ProjektInfo*> all;
    modelui::CollectProjekts(nullptr, &all);
    if (all.size() != movies.size()) {
      ShowMessageById(kAudioCdEditModeString, RequesterBox::kIconError);
      return false;
    }
  }
  const std::string folder = ProgramTemp();
  std::vector<std::string> waves;
  for (ProjektInfo* movie : movies) {
    std::string name = ChooseAudioCdWaveName(movie, folder, waves);
    if (name.empty()) return false;
    waves.push_back(name);
  }
  BurnFileList list;
  for (size_t i = movies.size(); i-- > 0;) {
    const int32_t end = GetEndOfLastObject(movies[i], false);
    if (end <= 0) return false;
    if (MixdownToFile(movies[i], waves[i].c_str(), 1, 0, end, -1) != 1) return false;
    list.AddFront(waves[i].c_str());
  }
  return BurnFileListWithSwitches(&list, kBurnAudioCd);
}

bool BurnMovieExportsAsPhotoCd(int32_t kind, void** movies, int32_t count) {
  if (!movies || count <= 0 || (kind != 1 && kind != 2)) return false;
  return false;
}

int32_t CBBurnSlidesOrPictures(int32_t kind, void** movies, int32_t count) {
  if (!movies || count <= 0) return 3;
  // Slide shows and picture discs are not prepared yet: the library is told
  // that nothing was burned.
  return 1;
}

int32_t CBBurnPhotoCd(int32_t kind, void** movies, int32_t count) {
  if (!movies || count <= 0) return 3;
  return BurnMovieExportsAsPhotoCd(kind, movies, count) ? 0 : 1;
}

}  // namespace jx::disc
