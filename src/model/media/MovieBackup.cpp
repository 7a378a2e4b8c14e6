/*
 * Copies a movie and the media it uses into one folder and points their records there. The
 * interactive entries ask for the folder and hand each movie to BackupProjektTo, which switches
 * the sample data folder for that time and calls MoveProjectToFolder. The steps run in
 * MbMoveProjectToFolder, which registers folder changes and new files in a BackupJournal before it
 * makes them. If a step fails, the journal is undone; if all succeed, the records keep the new
 * folder and the program works on with the copies.
 */
#include "model/media/MovieBackup.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "records/Ranges.h"
#include "core/files/CopyNames.h"
#include "core/files/Drives.h"
#include "core/files/FileCopy.h"
#include "core/files/NameRules.h"
#include "core/files/Paths.h"
#include "core/files/ProgramFolders.h"
#include "core/memory/ProgramBase.h"
#include "core/text/ResString.h"
#include "core/system/Requesters.h"
#include "model/media/MediaProjekts.h"
#include "model/edit/ProjektCopy.h"
#include "model/media/ProjectFileServices.h"
#include "model/media/SampleData.h"
#include "model/records/ProjektFunctions.h"
#include "platform/win/Files.h"
#include "model/records/ProjectStoreServices.h"

namespace {

// pi_CreateFlags bits that decide what a backup does with a media project.
constexpr uint32_t kBackupWriteSampleData = 0x1;
constexpr uint32_t kBackupCopyProjekt = 0x2;
constexpr uint32_t kBackupCopyFile = 0x8;
constexpr uint32_t kBackupCopyVideo = 0x10;
constexpr uint32_t kBackupCopySharedFile = 0x2000;

bool MbExists(const char* path) { return GetPathAttributes(path) != 0; }

// What a backup changed, so that a failure can take it back.
class BackupJournal {
 public:
  // The movie's folder is saved here, before the first SetFolder, so the movie needs no entry in
  // folders_.
  explicit BackupJournal(ProjektInfo* movie) : movie_(movie) {
    std::memcpy(movieFolder_, movie->pi_DirName, sizeof(movieFolder_));
  }

  // Only the first folder seen for a media project is kept. A project redirected twice would
  // otherwise be recorded with the target as its old folder, and Undo would leave it there.
  void SetFolder(ProjektInfo* projekt, const char* folder) {
    if (projekt != movie_) {
      bool known = false;
      for (const auto& entry : folders_) known = known || entry.projekt == projekt;
      if (!known) folders_.push_back({projekt, std::string(projekt->pi_DirName)});
    }
    std::snprintf(projekt->pi_DirName, sizeof(projekt->pi_DirName), "%s", folder);
  }

  // Called before a file is written; a file that was there before is not
  // the backup's to remove.
  void WillWrite(const char* path) {
    // This must run before the write: afterwards the file exists and would no longer count as
    // created by the backup.
    if (!MbExists(path)) created_.emplace_back(path);
  }

  // Files go in reverse order of creation, then the folder names return. The movie's folder is put
  // back even if it was not changed.
  void Undo() {
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) DeleteFile(it->c_str());
    for (const auto& entry : folders_)
      std::snprintf(entry.projekt->pi_DirName, sizeof(entry.projekt->pi_DirName), "%s", entry.folder.c_str());
    std::memcpy(movie_->pi_DirName, movieFolder_, sizeof(movieFolder_));
  }

 private:
  struct FolderEntry {
    ProjektInfo* projekt;
    std::string folder;
  };
  ProjektInfo* movie_;
  char movieFolder_[MAX_PATH];
  std::vector<FolderEntry> folders_;
  std::vector<std::string> created_;
};

std::string MbJoin(const char* folder, const char* name) {
  char path[MAX_PATH] = {};
  BuildPath(path, folder, name);
  return path;
}

bool MbSaveMovie(ProjektInfo* movie) {
  return projectfiles::SaveVirtualProject(movie, 0);
}

// The media projects of the program's list, in list order.
std::vector<ProjektInfo*> MbMediaProjekts() {
  std::vector<ProjektInfo*> list;
  // Without a program base there is no list, and callers get an empty vector instead of a null
  // access.
  if (!SampleBase) return list;
  for (ProjektInfo* media : NodesOf<ProjektInfo>(&SampleBase->sb_ProjektList, &SampleBase->sb_ProjektCount))
    list.push_back(media);
  return list;
}

// The source path has to be built before SetFolder overwrites pi_DirName. The record already
// points to the target when the copy starts, so a failed copy relies on the caller to run Undo.
bool MbCopyInto(BackupJournal& journal, ProjektInfo* media, const char* target) {
  const std::string from = MbJoin(media->pi_DirName, media->pi_FileName);
  const std::string to = MbJoin(target, media->pi_FileName);
  journal.SetFolder(media, target);
  // Source and target are the same file, so there is nothing to copy, and copying would write the
  // file over itself. Case is ignored, as in Windows file names.
  if (strcasecmp(from.c_str(), to.c_str()) == 0) return true;
  journal.WillWrite(to.c_str());
  return CopyFileWithProgress(to.c_str(), from.c_str(), COPY_SEQUENTIAL_SCAN, 0) != 0;
}

// CompareFolders works on local copies, so nothing it does to its arguments can reach a project's
// pi_DirName.
bool MbFoldersDiffer(const char* a, const char* b) {
  char left[MAX_PATH];
  char right[MAX_PATH];
  std::snprintf(left, sizeof(left), "%s", a);
  std::snprintf(right, sizeof(right), "%s", b);
  return CompareFolders(left, right) != 0;
}

// The movie is saved twice: as the _ORIG copy while the media records still name their old
// folders, and under its own name at the end, when they name the target. False leaves everything
// half done for the caller's Undo.
bool MbMoveProjectToFolder(ProjektInfo* movie, const char* target, BackupJournal& journal) {
  journal.SetFolder(movie, target);
  // The movie as it was, beside the backup: name_ORIG.ext.
  char name[MAX_PATH];
  std::snprintf(name, sizeof(name), "%s", movie->pi_FileName);
  char origName[MAX_PATH + 16];
  // The suffix goes before the last dot: "my.film.ext" becomes "my.film_ORIG.ext", and "film"
  // becomes "film_ORIG".
  const char* dot = std::strrchr(name, '.');
  if (dot)
    std::snprintf(origName, sizeof(origName), "%.*s_ORIG%s", static_cast<int>(dot - name), name, dot);
  else
    std::snprintf(origName, sizeof(origName), "%s_ORIG", name);
  SetProjektFileName(movie, origName);
  journal.WillWrite(MbJoin(target, origName).c_str());
  const bool savedOrig = MbSaveMovie(movie);
  // The journal does not track names, so the real name returns before the result is tested; a
  // failed save would otherwise leave the movie named _ORIG.
  SetProjektFileName(movie, name);
  if (!savedOrig) return false;

  // The positions in this snapshot are passed on as list positions to IsFileOfEarlierMediaProjekt,
  // so it must stay unfiltered and in list order.
  const std::vector<ProjektInfo*> media = MbMediaProjekts();
  for (ProjektInfo* projekt : media) {
    if (!IsMediaProjektUsedInProjekt(movie, projekt) || !(projekt->pi_CreateFlags & kBackupWriteSampleData)) continue;
    journal.SetFolder(projekt, target);
    const std::string path = MbJoin(target, projekt->pi_FileName);
    journal.WillWrite(path.c_str());
    if (!SaveMediaProjektFile(path.c_str(), projekt)) return false;
  }
  for (size_t index = 0; index < media.size(); ++index) {
    ProjektInfo* projekt = media[index];
    if (!IsMediaProjektUsedInProjekt(movie, projekt)) continue;
    const uint32_t flags = projekt->pi_CreateFlags;
    // A media file the backup cannot copy makes the backup incomplete: it fails.
    if ((flags & kBackupCopyFile) && !MbCopyInto(journal, projekt, target)) return false;
    if (flags & kBackupCopySharedFile) {
      if (!IsFileOfEarlierMediaProjekt(movie, projekt, static_cast<int32_t>(index)) &&
          !MbCopyInto(journal, projekt, target))
        return false;
      // This matters for a project whose file was not copied here; after a copy it repeats what
      // MbCopyInto has set.
      journal.SetFolder(projekt, target);
    }
    if (flags & kBackupCopyVideo) {
      char avd[MAX_PATH] = {};
      // The description file is looked up beside the old media file, so its name must be found
      // before MbCopyInto changes the folder. A video without one is copied alone, but failing to
      // copy an existing one fails the backup.
      const std::string oldPath = MbJoin(projekt->pi_DirName, projekt->pi_FileName);
      const bool hasAvd = GetAVDFileNameService(avd, oldPath.c_str(), 1) && MbExists(avd);
      if (!MbCopyInto(journal, projekt, target)) return false;
      if (hasAvd) {
        char avdName[MAX_PATH] = {};
        GetFileNameOfPath(avd, avdName);
        const std::string to = MbJoin(target, avdName);
        journal.WillWrite(to.c_str());
        if (!CopyFileWithProgress(to.c_str(), avd, COPY_SEQUENTIAL_SCAN, 0)) return false;
      }
    }
  }
  int32_t toCopy = 0;
  for (ProjektInfo* projekt : media)
    if ((projekt->pi_CreateFlags & kBackupCopyProjekt) && MbFoldersDiffer(projekt->pi_DirName, target)) ++toCopy;
  // Each pass copies at most one project and then fetches the list anew, so no walk continues over
  // a list the copy may have changed. The count taken beforehand bounds the passes: two projects
  // outside the target mean at most two copies.
  for (int32_t i = 0; i < toCopy; ++i) {
    for (ProjektInfo* projekt : MbMediaProjekts()) {
      if (!(projekt->pi_CreateFlags & kBackupCopyProjekt) || !MbFoldersDiffer(projekt->pi_DirName, target)) continue;
      if (!CopyProjektWithDiskCheck(projekt, MbJoin(target, projekt->pi_FileName).c_str())) return false;
      break;
    }
  }
  journal.SetFolder(movie, target);
  journal.WillWrite(MbJoin(target, movie->pi_FileName).c_str());
  if (!MbSaveMovie(movie)) return false;
  // The movie counts as unchanged only once its final save has succeeded.
  SetProjektChangeCount(movie, 0);
  return true;
}

}  // namespace

// The position doubles as the node count of the walk: index 3 compares with projects 0, 1 and 2,
// and index 0 with none. An index outside the list or a project that is not media gives false.
bool IsFileOfEarlierMediaProjekt(ProjektInfo* movie, ProjektInfo* media, int32_t index) {
  if (!media || !SampleBase || index < 0 || index >= SampleBase->sb_ProjektCount || media->pi_Type != PROJEKT_MEDIA)
    return false;
  for (ProjektInfo* earlier : NodesOf<ProjektInfo>(&SampleBase->sb_ProjektList, &index)) {
    if (IsMediaProjektUsedInProjekt(movie, earlier) && strcasecmp(earlier->pi_FileName, media->pi_FileName) == 0 &&
        strcasecmp(earlier->pi_DirName, media->pi_DirName) == 0)
      return true;
  }
  return false;
}

int32_t MoveProjectToFolder(ProjektInfo* movie, const char* folder) {
  if (!movie || !folder || movie->pi_Type != PROJEKT_MOVIE) return 0;
  BackupJournal journal(movie);
  if (MbMoveProjectToFolder(movie, folder, journal)) return 1;
  journal.Undo();
  return 0;
}

HRESULT BackupProjektTo(ProjektInfo* movie, const CString& folder) {
  char dataFolder[MAX_PATH] = {};
  // The current folder must be read before it is replaced below; it is set back on both branches,
  // including the refusal of a CD-ROM path.
  GetProgramFolder(kFolderSampleData, nullptr, dataFolder, MAX_PATH, 0);
  HRESULT result = E_FAIL;
  if (IsCDROMPath(folder)) {
    char text[1024];
    std::snprintf(text, sizeof(text), GetResString(1645), static_cast<const char*>(folder));
    ShowMessage(text);
  } else {
    SetProgramFolder(kFolderSampleData, nullptr, folder);
    result = MoveProjectToFolder(movie, folder) ? S_OK : E_FAIL;
  }
  SetProgramFolder(kFolderSampleData, nullptr, dataFolder);
  return result;
}

HRESULT BackupMovieInteractive(ProjektInfo* movie) {
  char folder[MAX_PATH] = {};
  if (!ChooseCopyFolder(2706, 1626, folder)) return E_FAIL;
  // Counted after the choice, so a cancelled dialog does not count as a use.
  CountModuleUse("FilmBackupInVerzeichnis");
  return BackupProjektTo(movie, CString(folder));
}

HRESULT BackupDiscProjectInteractive() {
  const CopyNameServices& s = GetCopyNameServices();
  // The disc project is saved first, so that the file copied below is current. Without the save
  // service, or when saving fails, no folder is asked for.
  if (!s.saveDiscProjekt || !s.saveDiscProjekt()) return E_FAIL;
  char folder[MAX_PATH] = {};
  if (!ChooseCopyFolder(2706, 1626, folder)) return E_FAIL;
  CountModuleUse("ProjektBackupInVerzeichnis");
  HRESULT result = S_OK;
  if (s.discProjektPath && s.discProjektPath()) {
    char name[MAX_PATH] = {};
    GetFileNameOfPath(s.discProjektPath(), name);
    char target[MAX_PATH] = {};
    BuildPath(target, folder, name);
    // A failure here or in one of the movies is remembered, but the remaining movies are still
    // backed up.
    if (!CopyFileWithProgress(target, s.discProjektPath(), COPY_SEQUENTIAL_SCAN, 0)) result = E_FAIL;
  }
  const int32_t count = s.openMovieCount && s.openMovieAt ? s.openMovieCount() : 0;
  for (int32_t i = 0; i < count; ++i)
    if (BackupProjektTo(s.openMovieAt(i), CString(folder)) != S_OK) result = E_FAIL;
  return result;
}
