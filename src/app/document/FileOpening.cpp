/*
 * Opens a file the user picked and tells them when that fails. OpenFileFromDialog gets a path from
 * the dialog and hands it to OpenFileByKind, which decides by the name: project kinds go to the
 * openProjekt service, other files into the active movie. Failures end in SayCannotOpen, which
 * logs the path and shows the message.
 */
#include "app/document/FileOpening.h"

#include "core/files/ProgramFolders.h"
#include "core/log/Logger.h"
#include "gui/layout/BexFileDialog.h"
#include "gui/legacy/requester/Requesters.h"
#include "model/insert/ExplorerAdd.h"
#include "model/insert/InsertServices.h"
#include "model/records/ShellServices.h"
#include "platform/win/StringTable.h"
#include "project/names/ProjectFileName.h"
#include "records/Projekt.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// As the recent list adds a file: at the end of its track, asking nothing more.
constexpr uint32_t kOpenAddFlags = 0x81000;
constexpr unsigned kIdsCannotOpenFile = 1485;  // "Cannot open file\n %s\n"

void SayCannotOpen(const char* path) {
  std::string format;
  if (!JxLoadString(kIdsCannotOpenFile, format)) format = "%s";
  // Sized for the format and the whole path, so a long path is not cut: "%s" with a path of 10
  // characters gets 2 + 10 + 16 = 28 bytes.
  std::vector<char> text(format.size() + std::strlen(path) + 16, '\0');
  std::snprintf(text.data(), text.size(), format.c_str(), path);
  LogPrintf(1, "Open: cannot open %s", path);
  Req::ShowMessage(text.data());
}

bool IsPlainFile(const char* path) {
  struct stat st;
  // stat follows links, so a link to a regular file passes; a folder does not.
  return path && *path && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool OpenFileByKind(const char* path) {
  if (!IsPlainFile(path)) {
    SayCannotOpen(path ? path : "");
    return false;
  }
  const CProjectFileName name(path);
  bool opened = false;
  if (name.IsMovieFile() || name.IsAlbumOrPlayList()) {
    const InsertServices& services = GetInsertServices();
    // The service may be unset; the file then counts as not opened.
    opened = services.openProjekt && services.openProjekt(path, true);
  } else if (shell::GetActiveProjekt()) {
    // Without an active movie nothing is tried and the file is reported as not opened.
    opened = AddExplorerFileToArrangement(path, -1, kOpenAddFlags) != 0;
  }
  if (!opened) SayCannotOpen(path);
  return opened;
}

bool OpenFileFromDialog() {
  ProjektInfo* active = shell::GetActiveProjekt();
  char folder[MAX_PATH] = {};
  GetProgramFolder(kFolderMovie, active, folder, sizeof folder, 0);
  char chosen[MAX_PATH] = {};
  if (!ShowFileDialog(chosen, static_cast<int>(kIdsOpenFileTitle), folder, nullptr,
                      static_cast<int>(kIdsOpenFileFilter), kFileDialogForceOpen))
    return false;
  // Set before the open, so the folder is kept even when the file itself cannot be opened.
  SetProgramFolderPath(kFolderMovie, active, folder, nullptr);
  return OpenFileByKind(chosen);
}
