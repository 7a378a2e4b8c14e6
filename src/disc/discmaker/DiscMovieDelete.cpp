/*
 * Deletes one movie file and, after a second question, the media files it names. DeleteMovieFile
 * runs its refusals first, then asks, collects the deletable media while the movie can still be
 * read, deletes the movie and asks again about the collected list. Paths are compared through
 * SameFile, so two spellings of one file count as one. The deletion flag stands apart from this
 * path: DiscProjektDeletion raises and restores it, and a caller has to test Active() before it
 * calls DeleteMovieFile.
 */
#include "disc/discmaker/DiscMovieDelete.h"
#include "core/files/Paths.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/files/FileHandles.h"
#include "core/files/SortStringArray.h"
#include "core/memory/ProgramBase.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "disc/discmaker/DiscMakerState.h"
#include "model/records/Lookups.h"
#include "platform/win/Volumes.h"
#include "project/load/ProjectFiles.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

namespace jx::disc {

namespace fs = std::filesystem;

namespace {

constexpr int kTextMovieOnCd = 334;
constexpr int kTextMovieInUse = 333;
constexpr int kTextDeleteFile = 5346;
constexpr int kTextDeleteFiles = 5345;
constexpr int kButtonDelete = 1580;
constexpr int kButtonCancel = 1583;
constexpr int kButtonYes = 1647;
constexpr int kButtonNo = 1940;

bool g_deleting = false;

// The error_code form reports a missing or unreadable path as false instead of throwing.
bool IsFile(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::is_regular_file(path, error);
}

// Equal text matches even when nothing exists at that path. Differing text needs two existing
// regular files, which equivalent compares by identity, so a link or a detour such as a/../b
// matches too. Empty paths match nothing, which keeps unset name fields of the records from
// matching.
bool SameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code error;
  return a == b || (IsFile(a) && IsFile(b) && fs::equivalent(a, b, error));
}

bool OnCd(const std::string& path) {
  const std::string folder = PathFolderPart(path);
  return !folder.empty() && GetDriveType(folder.c_str()) == DRIVE_CDROM;
}

// One text with "%s" or "%ld" put in.
std::string WithName(int id, const char* fallback, const std::string& name) {
  // The name is inserted as plain text and not through printf, so a percent sign in it stays as it
  // is. "Delete %s?" with a.LRF gives "Delete a.LRF?".
  const std::string format = GetResStringOrDefault(id, fallback);
  const size_t at = format.find("%s");
  return at == std::string::npos ? format : format.substr(0, at) + name + format.substr(at + 2);
}
std::string WithCount(int id, const char* fallback, size_t count) {
  const std::string format = GetResStringOrDefault(id, fallback);
  const size_t at = format.find("%ld");
  return at == std::string::npos ? format : format.substr(0, at) + std::to_string(count) + format.substr(at + 3);
}

// Whether a loaded movie or media project is the file or uses it.
bool UsedByLoadedProjekt(const std::string& file) {
  if (!SampleBase) return false;
  for (ProjektInfo* media : NodesOf<ProjektInfo>(&SampleBase->sb_ProjektList, &SampleBase->sb_ProjektCount)) {
    if (SameFile(media->pi_SourceFileName, file) || SameFile(media->pi_OriginalFileNameForHDP, file)) return true;
    if (SameFile(std::string(media->pi_DirName) + media->pi_FileName, file)) return true;
  }
  for (ProjektInfo* movie : NodesOf<ProjektInfo>(&SampleBase->sb_PLProjektList, &SampleBase->sb_PLProjektCount)) {
    // A separator is added only to a folder that is not empty; otherwise a bare file name would
    // turn into a path at the root.
    std::string folder = movie->pi_DirName;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    if (SameFile(folder + movie->pi_FileName, file)) return true;
    for (SampleInfo* track : TracksOf(movie))
      for (PlayListEntry* o : NodesOf<PlayListEntry>(&track->si_PlayListEntryList, &track->si_PlayListEntries))
        if (SameFile(o->ple_SourceFileName, file)) return true;
  }
  return false;
}

// The media files the movie file names that exist and that nothing loaded
// holds, each once.
std::vector<std::string> DeletableMediaFiles(const std::string& movie) {
  CSortStringArray paths;
  ReadProjectMediaFiles(movie.c_str(), nullptr, &paths);
  std::vector<std::string> files;
  for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
    std::string file = paths[i].GetString();
    bool seen = false;
    // Each candidate is compared with the files already kept, so one file named in two ways is
    // listed, counted and deleted once.
    for (const std::string& kept : files) seen = seen || SameFile(kept, file);
    if (seen || !IsFile(file) || SameFile(file, movie)) continue;
    if (UsedByLoadedProjekt(file) || OnCd(file)) {
      DiscLog("DiskMaker: %s is in use or on a CD and stays", file.c_str());
      continue;
    }
    files.push_back(std::move(file));
  }
  return files;
}

}  // namespace

// Keeping the earlier value lets these objects nest: an inner one puts back true, and the
// outermost one puts back false.
DiscProjektDeletion::DiscProjektDeletion() : previous_(g_deleting) { g_deleting = true; }
DiscProjektDeletion::~DiscProjektDeletion() { g_deleting = previous_; }
bool DiscProjektDeletion::Active() { return g_deleting; }

// A result of 1 does not say that the file is gone: it is also returned when the user cancels or
// the delete fails.
int32_t DeleteMovieFile(const char* path) {
  if (!path || !*path) return 0;
  const std::string movie = path;
  if (!IsFile(movie) || !IsMovieFileContent(movie.c_str())) {
    DiscLog("DiskMaker: %s is no movie file and is not deleted", movie.c_str());
    return 0;
  }
  if (OnCd(movie)) {
    ShowMessage(GetResStringOrDefault(kTextMovieOnCd, "The movie lies on a CD and cannot be deleted."));
    return 0;
  }
  const std::string folder = PathFolderPart(movie);
  const std::string name = PathNamePart(movie);
  if (FindLoadedProjekt(name.c_str(), folder.c_str(), 3, nullptr) || UsedByLoadedProjekt(movie)) {
    ShowMessage(GetResStringOrDefault(kTextMovieInUse, "Cannot delete the movie because it is in use."));
    return 0;
  }
  const std::string question = WithName(kTextDeleteFile, "Are you sure you want to delete the file %s?", name);
  if (AskTwoChoices(question.c_str(), kButtonDelete, kButtonCancel) != 1) return 1;
  // What the movie uses is read before the movie goes.
  const std::vector<std::string> media = DeletableMediaFiles(movie);
  // If the movie stays, its media files stay as well, because it still needs them.
  if (!DeleteFileChecked(movie.c_str(), TRUE)) return 1;
  if (media.empty()) return 1;
  std::string list = WithCount(kTextDeleteFiles, "Do you really want to delete the %ld files?", media.size());
  list += "\n";
  for (const std::string& file : media) list += "\n" + file;
  if (AskTwoChoices(list.c_str(), kButtonYes, kButtonNo) != 1) return 1;
  for (const std::string& file : media) DeleteFileChecked(file.c_str(), TRUE);
  return 1;
}

}  // namespace jx::disc
