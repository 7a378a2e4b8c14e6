#include "arranger/view/MovieLoading.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "arranger/view/CBex4View.h"
#include "arranger/view/DrawModes.h"
#include "audio/playback/PlaybackCommands.h"
#include "core/events/ProjectChanged.h"
#include "core/files/NameRules.h"
#include "core/files/Paths.h"
#include "core/files/ProgramFolders.h"
#include "core/log/Logger.h"
#include "core/memory/ProgramBase.h"
#include "gui/layout/BexFileDialog.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/PlaybackServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "model/services/Notifications.h"
#include "platform/mfc/Document.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/Volumes.h"
#include "project/load/LoadSupport.h"
#include "project/load/ProjectFiles.h"
#include "project/names/FileType.h"
#include "project/names/ProjectFileName.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {

constexpr int kLoadMovieTitle = 1525;       // "Load movie..."
constexpr int kMovieFilter = 3781;          // movies, albums, all files
constexpr int kMovieBackupFilter = 2698;    // "Movie backups (*.lr_)|*.lr_|All files (*.*)|*.*||": the auto-save's copies
constexpr int kOtherMovieFilter = 2710;
// The event a freshly loaded movie tells its listeners.
constexpr int32_t kEventMovieLoaded = 24;

const MovieLoadServices& Services() { return MovieLoadServiceSlot().Get(); }

ProjektInfo* DiscTakesOnlyOne(int32_t ask) {
  return Services().askAddSecondMovieToDisc ? Services().askAddSecondMovieToDisc(ask) : nullptr;
}

// The open movies, copied: closing one changes the list.
std::vector<ProjektInfo*> OpenMovies() {
  std::vector<ProjektInfo*> movies;
  if (SampleBase)
    for (ProjektInfo* p : NodesOf<ProjektInfo>(&SampleBase->sb_PLProjektList, &SampleBase->sb_PLProjektCount))
      movies.push_back(p);
  return movies;
}

CFrameWnd* FrameOf(ProjektInfo* projekt) { return dynamic_cast<CFrameWnd*>(static_cast<CWnd*>(projekt->pi_Frame)); }

// Whether the movie's window may close (its document asks about unsaved
// changes); a movie without a view may always.
bool MayClose(ProjektInfo* projekt) {
  CBex4View* view = GetProjektView(projekt);
  CDocument* document = view ? view->GetDocument() : nullptr;
  if (!document) return true;
  return document->CanCloseFrame(FrameOf(projekt)) != FALSE;
}

void CloseMovie(ProjektInfo* projekt) {
  if (CFrameWnd* frame = FrameOf(projekt); frame && frame->GetSafeHwnd())
    frame->SendMessage(WM_CLOSE);
  else
    DeleteProjekt(projekt);
}

// Only a movie, its backup or an album that is there loads as a movie: any
// other file (a media file would open as a media project, which its own cache
// owns) is said so before anything closes, and the open movies stay.
bool RefusedAsMovie(const char* path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    ShowProjectFileMessage(kMsgCannotOpenFile, path);
    return true;
  }
  const CProjectFileName name(path);
  if (name.IsMovieFile() || name.IsAlbumOrPlayList() || IsMovieFileContent(path)) return false;
  ShowProjectFileMessage(kMsgUnknownFormat, path);
  return true;
}

// After a load: the aspect check, the window, and the updates a new movie brings.
ProjektInfo* FinishLoad(ProjektInfo* movie) {
  if (!movie) return nullptr;
  if (Services().checkDiscAspect && !Services().checkDiscAspect(movie)) {
    shell::CloseOrDeleteProjekt(movie);
    return nullptr;
  }
  if (Services().showMovie && !GetProjektView(movie) && !Services().showMovie(movie)) {
    DeleteProjekt(movie);
    return nullptr;
  }
  if (CBex4View* view = GetProjektView(movie)) view->OnUpdate(nullptr, 0, nullptr);
  if (auto* mark = GetArrangementServices().explorerMarkFilesUsedInProject) mark(movie);
  ReapplyInterfaceMode();
  PublishProjectChanged({movie, ProjectChange::Loaded});
  NotifyObjectChanged(movie, nullptr, kEventMovieLoaded, 0);
  return movie;
}

}  // namespace

ServiceSlot<MovieLoadServices>& MovieLoadServiceSlot() {
  static ServiceSlot<MovieLoadServices> slot;
  return slot;
}

ProjektInfo* LoadProjektInteractive(uint32_t flags, const char* path) {
  ProjektInfo* active = shell::GetActiveProjekt();
  char folder[MAX_PATH] = {};
  GetProgramFolder(kFolderMovie, active, folder, sizeof(folder), 0);
  const bool closeOthers = !(flags & kLoadMovieKeepOthers);
  if (closeOthers && DiscTakesOnlyOne(0)) {
    for (ProjektInfo* open : OpenMovies()) {
      if (playback::IsPlaying(open)) return nullptr;
      if (!MayClose(open)) return nullptr;
      // Closing it later asks nothing more.
      SetProjektChangeCount(open, 0);
    }
  }
  char chosen[MAX_PATH] = {};
  if (path && *path) {
    std::snprintf(chosen, sizeof(chosen), "%s", path);
  } else {
    const int filter = (flags & kLoadMovieOtherFilter) ? kOtherMovieFilter
                       : (flags & kLoadMovieBackups)  ? kMovieBackupFilter
                                                      : kMovieFilter;
    if (!ShowFileDialog(chosen, kLoadMovieTitle, folder, nullptr, filter, kFileDialogForceOpen)) return nullptr;
    SetProgramFolderPath(kFolderMovie, active, folder, nullptr);
  }
  SetExtensionLRF(chosen, false);
  if (RefusedAsMovie(chosen)) return nullptr;
  if (closeOthers && DiscTakesOnlyOne((flags & kLoadMovieDoNotAsk) ? 0 : 1)) {
    for (ProjektInfo* open : OpenMovies()) CloseMovie(open);
  }
  CFileType type;
  type.SetFromPath(chosen);
  return FinishLoad(LoadProjectFileDefault(chosen, &type));
}

ProjektInfo* LoadProjektFromCommand(uint32_t flags) {
  ProjektInfo* active = shell::GetActiveProjekt();
  if (active && playback::IsPlaying(active)) StopPlayback(1);
  if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd()) main->SetFocus();
  return LoadProjektInteractive(flags, nullptr);
}

ProjektInfo* OpenProjekt(const char* path, const CFileType* type, bool closeOthers) {
  if (!path || !*path) return nullptr;
  if (RefusedAsMovie(path)) return nullptr;
  if (closeOthers && DiscTakesOnlyOne(1)) {
    for (ProjektInfo* open : OpenMovies()) {
      if (playback::IsPlaying(open)) StopPlayback(1);
      if (!MayClose(open)) return nullptr;
      SetProjektChangeCount(open, 0);
      CloseMovie(open);
    }
  }
  // The movie folder is the file's while it loads.
  ProjektInfo* active = shell::GetActiveProjekt();
  char kept[MAX_PATH] = {};
  GetProgramFolder(kFolderMovie, active, kept, sizeof(kept), 0);
  char folder[MAX_PATH] = {};
  char name[MAX_PATH] = {};
  SplitFolderAndFileName(path, folder, name);
  SetProgramFolder(kFolderMovie, active, folder);
  ProjektInfo* movie = LoadProjectFileDefault(path, type);
  SetProgramFolder(kFolderMovie, active, kept);
  return FinishLoad(movie);
}

void SetVolumeNameFromCd(ProjektInfo* movie) {
  if (!movie) return;
  // There are no drive letters: the folder itself tells its volume.
  std::string root = movie->pi_DirName;
  if (root.empty() || GetDriveType(root.c_str()) != DRIVE_CDROM) {
    SampleInfo* first = FirstTrack(movie);
    root.clear();
    if (first && (first->si_Kind & SF_FILE) && movie->pi_SourceFileName[0]) {
      char folder[MAX_PATH] = {};
      char name[MAX_PATH] = {};
      SplitFolderAndFileName(movie->pi_SourceFileName, folder, name);
      if (folder[0] && GetDriveType(folder) == DRIVE_CDROM) root = folder;
    }
    if (root.empty()) return;
  }
  char volume[MAX_PATH] = {};
  if (!GetVolumeInformation(root.c_str(), volume, sizeof(volume), nullptr, nullptr, nullptr, nullptr, 0)) return;
  TraceLog("VolumeName%s\n", volume);
  // The record keeps a short name: longer labels are cut, never overrun.
  std::snprintf(movie->pi_VolumeName, sizeof(movie->pi_VolumeName), "%s", volume);
}
