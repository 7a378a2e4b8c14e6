/*
 * Copies the saved disc project and its movies into one flat folder, and brings such a folder back
 * as an open disc project. The backup saves first, so that the copied project file matches the
 * open state, and stops at the first file that cannot be copied. The restore checks its source
 * before it creates anything, copies the files into a fresh temporary folder and loads the project
 * from there; a failure after that point removes the folder again.
 */
#include "disc/discmaker/OnDiscBackup.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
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

// A folder "Backup00" to "Backup99" of the temporary folder that is not there yet.
bool ObFreeBackupFolder(fs::path* out) {
  const fs::path base = DiscTempFolder();
  std::error_code error;
  for (int n = 0; n < 100; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "Backup%02d", n);
    // Creation answers true only when this call made the folder, so a name taken between the check
    // and the creation is passed over for the next number.
    if (!fs::exists(base / name, error) && fs::create_directories(base / name, error)) {
      *out = base / name;
      return true;
    }
  }
  return false;
}

}  // namespace

int32_t RestoreOnDiscEditing(int32_t fromDisc) {
  const std::string source = DiscState().backupSourcePath;
  if (source.empty() || !IsDiscMakerLoaded()) return 1;
  const fs::path backup = fromDisc ? fs::path(source) / kOnDiscBackupFolder : fs::path(source);
  const fs::path contentList = backup / kOnDiscContentList;
  std::error_code error;
  if (!fs::is_regular_file(contentList, error)) {
    DiscLog("DiskMaker: no OnDisc editing content list in %s", backup.c_str());
    return 1;
  }
  // The backup's plain files; links and folders on the disc are not followed.
  std::vector<fs::path> files;
  std::string project;
  for (fs::directory_iterator it(backup, error), end; !error && it != end; it.increment(error)) {
    if (it->symlink_status(error).type() != fs::file_type::regular) continue;
    files.push_back(it->path());
    const std::string name = it->path().filename().string();
    // The extension matches in either case, and of several projects the lowest name in byte order
    // wins, whatever order the directory lists them in: A.DIP is taken before B.dip.
    if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".DIP") == 0 && (project.empty() || name < project))
      project = name;
  }
  fs::path folder;
  if (project.empty() || !ObFreeBackupFolder(&folder)) {
    DiscLog("DiskMaker: no disc project to restore from %s", backup.c_str());
    return 1;
  }
  // The folder is noted before any file goes in; giveUp takes back both the folder and the note.
  NoteOwnBackupFolder(folder.string());
  auto giveUp = [&folder]() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    auto& own = DiscState().ownBackupFolders;
    own.erase(std::remove(own.begin(), own.end(), folder.string()), own.end());
    return 1;
  };
  for (const fs::path& file : files) {
    if (!ObCopyInto(file, folder)) return giveUp();
    // Copies from a read-only disc become the user's to change and remove.
    fs::permissions(folder / file.filename(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                    error);
  }
  // The content list is read from the backup itself, not from its copy in the new folder.
  if (!LoadDiscProjekt(false, (folder / project).c_str(), 0x4, contentList.c_str(), nullptr)) return giveUp();
  return kOnDiscRestored;
}

bool MakeOnDiscEditingBackup(const char* path, int32_t /*mode*/) {
  ProjektInfo* disc = GetDiscProjekt();
  auto movies = DiscExport<GetDiscMoviesFn>("GetDiscMovies");
  if (!disc || !IsDiscMakerLoaded() || !movies || !path || !*path) return false;
  char saved[MAX_PATH] = {};
  if (SaveDiscProjekt(disc, false, saved) != 1 || !saved[0]) return false;
  const fs::path folder = fs::path(path).lexically_normal();
  std::error_code error;
  // The result is not looked at, as it is also false for a folder that exists already; the check
  // after it decides.
  fs::create_directories(folder, error);
  if (!fs::is_directory(folder, error)) return false;
  const DiscHandle handle = GetDiscHandle(disc);
  // The first call passes no list and only gets the count; the second fills the list.
  const int32_t count = movies(handle, nullptr, 0);
  std::vector<void*> list(count > 0 ? count : 0);
  if (count > 0) movies(handle, list.data(), count);
  for (void* movie : list) {
    // Each pointer is checked against the loaded projects before anything is read through it.
    if (!IsLoadedProjekt(movie)) return false;
    const auto* projekt = static_cast<const ProjektInfo*>(movie);
    fs::path file = fs::path(projekt->pi_DirName) / projekt->pi_FileName;
    if (!ObCopyInto(file, folder)) return false;
  }
  const fs::path project = saved;
  if (!ObCopyInto(project, folder)) return false;
  fs::path actions = project;
  actions.replace_extension(".dipaction");
  // A missing action file is no failure, but one that exists must be copied.
  if (fs::is_regular_file(actions, error) && !ObCopyInto(actions, folder)) return false;
  return true;
}

}  // namespace jx::disc
