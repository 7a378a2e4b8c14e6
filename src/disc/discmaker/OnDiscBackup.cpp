#include "disc/discmaker/OnDiscBackup.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "disc/discmaker/DiscMakerState.h"
#include "disc/discmaker/DiscProjekt.h"
#include "model/records/Lookups.h"
#include "outside/discmaker/DiscMakerApi.h"
#include "platform/win/WinTypes.h"

namespace jx::disc {

namespace {

namespace fs = std::filesystem;

bool ObCopyInto(const fs::path& file, const fs::path& folder) {
  std::error_code error;
  fs::copy_file(file, folder / file.filename(), fs::copy_options::overwrite_existing, error);
  if (error) DiscLog("DiskMaker: backup of %s failed: %s", file.c_str(), error.message().c_str());
  return !error;
}

}  // namespace

bool MakeOnDiscEditingBackup(const char* path, int32_t /*mode*/) {
  ProjektInfo* disc = GetDiscProjekt();
  auto movies = DiscExport<GetDiscMoviesFn>("GetDiscMovies");
  if (!disc || !IsDiscMakerLoaded() || !movies || !path || !*path) return false;
  char saved[MAX_PATH] = {};
  if (SaveDiscProjekt(disc, false, saved) != 1 || !saved[0]) return false;
  const fs::path folder = fs::path(path).lexically_normal();
  std::error_code error;
  fs::create_directories(folder, error);
  if (!fs::is_directory(folder, error)) return false;
  const DiscHandle handle = GetDiscHandle(disc);
  const int32_t count = movies(handle, nullptr, 0);
  std::vector<void*> list(count > 0 ? count : 0);
  if (count > 0) movies(handle, list.data(), count);
  for (void* movie : list) {
    if (!IsLoadedProjekt(movie)) return false;
    const auto* projekt = static_cast<const ProjektInfo*>(movie);
    fs::path file = fs::path(projekt->pi_DirName) / projekt->pi_FileName;
    if (!ObCopyInto(file, folder)) return false;
  }
  const fs::path project = saved;
  if (!ObCopyInto(project, folder)) return false;
  fs::path actions = project;
  actions.replace_extension(".dipaction");
  if (fs::is_regular_file(actions, error) && !ObCopyInto(actions, folder)) return false;
  return true;
}

}  // namespace jx::disc
