#include "app/document/MovieRecovery.h"

#include "app/application/EndSignals.h"
#include "app/document/CBex4Doc.h"
#include "core/memory/ProgramBase.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/settings/ProgramProfile.h"
#include "gui/legacy/requester/Requesters.h"
#include "model/insert/InsertServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ViewServices.h"
#include "model/services/Traversal.h"
#include "platform/win/Folders.h"
#include "platform/win/Profile.h"
#include "platform/win/StringTable.h"
#include "project/names/ProjectFileName.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<bool> g_keepAtExit{false};

// The recovery copies of this run's movies never saved, by the movie's
// folder and name (user-interface thread only): two movies of one name in
// different folders each keep their own copy.
std::map<std::string, std::string>& RecoveryCopies() {
  static std::map<std::string, std::string> copies;
  return copies;
}

// A movie's place in RecoveryCopies(), named as the copies' notes name it.
std::string RecoveryCopyKey(const char* folder, const char* name) {
  char movie[2 * kProjektPathSize] = {};
  BuildPath(movie, folder, name);
  return std::filesystem::path(movie).lexically_normal().string();
}

// The program's profile; a plain one of the home folder without the application.
template <typename F>
auto WithProfile(F f) {
  CProgramProfile fallback;
  return f(GetProgramProfile() ? *GetProgramProfile() : fallback);
}

void WriteNotes(const std::vector<MovieBackupNote>& notes) {
  WithProfile([&](CProgramProfile& profile) {
    WritePrivateProfileString(kRecoverySection, nullptr, nullptr, profile.IniPath().c_str());
    if (notes.empty()) return 0;
    for (size_t i = 0; i < notes.size(); ++i) {
      const std::string n = std::to_string(i);
      profile.WriteIniString(kRecoverySection, ("movie" + n).c_str(), notes[i].movie.c_str(), nullptr);
      profile.WriteIniString(kRecoverySection, ("backup" + n).c_str(), notes[i].backup.c_str(), nullptr);
      if (notes[i].unsaved) profile.WriteIniInt(kRecoverySection, ("unsaved" + n).c_str(), 1, nullptr);
      if (notes[i].kept) profile.WriteIniInt(kRecoverySection, ("kept" + n).c_str(), 1, nullptr);
    }
    profile.WriteIniInt(kRecoverySection, "count", static_cast<int>(notes.size()), nullptr);
    return 0;
  });
}

bool ModifiedAt(const std::string& path, timespec* at) {
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *at = st.st_mtim;
  return true;
}

bool Newer(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

std::string TimeText(const timespec& at) {
  std::tm local{};
  const time_t seconds = at.tv_sec;
  localtime_r(&seconds, &local);
  char text[64] = {};
  // Day first, as the program's other dates stand (the object properties,
  // the recording dates).
  std::strftime(text, sizeof text, "%d.%m.%Y %H:%M", &local);
  return text;
}

std::string Formatted(unsigned id, const char* fallback, const std::string& first, const std::string& second = {}) {
  std::string format;
  if (!JxLoadString(id, format)) format = fallback;
  std::vector<char> text(format.size() + first.size() + second.size() + 128, '\0');
  std::snprintf(text.data(), text.size(), format.c_str(), first.c_str(), second.c_str());
  return text.data();
}

std::string FormatQuestion(const MovieBackupNote& note, const timespec& at) {
  const std::string movie =
      note.unsaved ? Formatted(kIdsRecoveryNeverSaved, "%s", std::filesystem::path(note.movie).filename().string())
                   : note.movie;
  return Formatted(kIdsRecoveryQuestion, "%s\n%s", movie, TimeText(at));
}

// Whether the file lies in the recovery folder (the copies of movies never
// saved, which only the program reads).
bool InRecoveryFolder(const std::string& path) {
  const std::string folder = JxHomeDir() + "/" + kRecoveryFolderName;
  std::error_code error;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return std::filesystem::equivalent(parent, folder, error);
}

void DeleteRecoveryCopy(const std::string& path) {
  if (InRecoveryFolder(path)) std::remove(path.c_str());
}

// The open movie read from that file.
ProjektInfo* OpenMovieOfFile(const std::string& path) {
  if (!SampleBase) return nullptr;
  std::error_code error;
  const std::filesystem::path wanted = std::filesystem::weakly_canonical(path, error);
  for (ProjektInfo* movie : NodeRange<ProjektInfo>(&SampleBase->sb_PLProjektList, &SampleBase->sb_PLProjektCount)) {
    char joined[2 * kProjektPathSize] = {};
    BuildPath(joined, movie->pi_DirName, movie->pi_FileName);
    if (std::filesystem::weakly_canonical(joined, error) == wanted) return movie;
  }
  return nullptr;
}

}  // namespace

std::vector<MovieBackupNote> ReadMovieBackupNotes() {
  return WithProfile([](CProgramProfile& profile) {
    std::vector<MovieBackupNote> notes;
    const int count = profile.ReadIniInt(kRecoverySection, "count", 0);
    for (int i = 0; i < count && i < 100; ++i) {
      const std::string n = std::to_string(i);
      MovieBackupNote note;
      note.movie = static_cast<const char*>(profile.ReadIniString(kRecoverySection, ("movie" + n).c_str(), ""));
      note.backup = static_cast<const char*>(profile.ReadIniString(kRecoverySection, ("backup" + n).c_str(), ""));
      note.unsaved = profile.ReadIniInt(kRecoverySection, ("unsaved" + n).c_str(), 0) != 0;
      note.kept = profile.ReadIniInt(kRecoverySection, ("kept" + n).c_str(), 0) != 0;
      if (!note.movie.empty() && !note.backup.empty()) notes.push_back(note);
    }
    return notes;
  });
}

void NoteMovieBackup(const std::string& movie, const std::string& backup, bool unsaved) {
  std::vector<MovieBackupNote> notes = ReadMovieBackupNotes();
  bool found = false;
  for (MovieBackupNote& note : notes)
    if (note.movie == movie && note.unsaved == unsaved && !note.kept) {
      note.backup = backup;
      found = true;
    }
  if (!found) notes.push_back({movie, backup, unsaved, false});
  WriteNotes(notes);
}

void ForgetMovieBackupNotes() {
  const bool noted = WithProfile([](CProgramProfile& profile) {
    return profile.ReadIniInt(kRecoverySection, "count", -1) != -1;
  });
  if (!noted) return;
  std::vector<MovieBackupNote> kept;
  for (const MovieBackupNote& note : ReadMovieBackupNotes()) {
    if (note.kept)
      kept.push_back(note);
    else
      DeleteRecoveryCopy(note.backup);
  }
  WriteNotes(kept);
}

void ForgetNeverSavedMovieCopies(const char* folder, const char* name) {
  const std::filesystem::path named = RecoveryCopyKey(folder, name);
  RecoveryCopies().erase(named.string());
  const std::vector<MovieBackupNote> notes = ReadMovieBackupNotes();
  std::vector<MovieBackupNote> remaining;
  for (const MovieBackupNote& note : notes) {
    if (note.unsaved && !note.kept && std::filesystem::path(note.movie).lexically_normal() == named)
      DeleteRecoveryCopy(note.backup);
    else
      remaining.push_back(note);
  }
  if (remaining.size() != notes.size()) WriteNotes(remaining);
}

void KeepMovieBackupNotesAtExit(bool keep) { g_keepAtExit.store(keep); }
bool MovieBackupNotesKeptAtExit() { return g_keepAtExit.load(); }

std::string MovieRecoveryFolder() {
  const std::string folder = JxHomeDir() + "/" + kRecoveryFolderName;
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
  // Only a real folder of the user's own takes copies of their work.
  struct stat st;
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return std::string();
  if ((st.st_mode & 0777) != 0700 && chmod(folder.c_str(), 0700) != 0) return std::string();
  return folder;
}

std::string RecoveryCopyPathFor(const ProjektInfo* movie) {
  if (!movie) return std::string();
  const std::string name = movie->pi_FileName;
  const std::string key = RecoveryCopyKey(movie->pi_DirName, movie->pi_FileName);
  if (auto found = RecoveryCopies().find(key); found != RecoveryCopies().end()) return found->second;
  const std::string folder = MovieRecoveryFolder();
  if (folder.empty()) return std::string();
  std::string title = CProjectFileName(name.c_str()).GetTitle();
  if (title.empty()) title = "Movie";
  for (int n = 0; n < 1000; ++n) {
    const std::string path = folder + "/" + title + "_BAK" + std::to_string(n) + ".LR_";
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) continue;
    bool taken = false;
    for (const auto& [movieName, copy] : RecoveryCopies()) taken = taken || copy == path;
    if (taken) continue;
    RecoveryCopies()[key] = path;
    return path;
  }
  return std::string();
}

std::vector<MovieBackupNote> MovieBackupsWorthOffering() {
  std::vector<MovieBackupNote> worth;
  for (const MovieBackupNote& note : ReadMovieBackupNotes()) {
    timespec backupAt{}, movieAt{};
    if (!ModifiedAt(note.backup, &backupAt)) continue;
    // A movie never saved has no file to compare with (one of that name is
    // somebody else's).
    if (!note.unsaved && ModifiedAt(note.movie, &movieAt) && !Newer(backupAt, movieAt)) continue;
    worth.push_back(note);
  }
  return worth;
}

ProjektInfo* OpenMovieBackupAs(const std::string& backup, const std::string& movie, bool unsaved) {
  // As the recent list and the explorer open a movie: a lone untouched movie
  // (the start's first) gives way to it.
  const InsertServices& services = GetInsertServices();
  if (!services.openProjekt || !services.openProjekt(backup.c_str(), true)) return nullptr;
  ProjektInfo* opened = OpenMovieOfFile(backup);
  if (!opened) return nullptr;
  char folder[kProjektPathSize] = {};
  char name[kProjektPathSize] = {};
  SplitFolderAndFileName(movie.c_str(), folder, name);
  SetProjektFileName(opened, name);
  std::snprintf(opened->pi_DirName, sizeof opened->pi_DirName, "%s", folder);
  // A movie never saved still has no file: its first save asks for a name.
  opened->pi_HasProjektFile = unsaved ? 0 : 1;
  // Its next automatic copies go where it came from.
  if (unsaved && InRecoveryFolder(backup)) RecoveryCopies()[RecoveryCopyKey(folder, name)] = backup;
  // The backup's changes are not in the movie's file yet.
  IncProjektChangeCount(opened);
  BuildProjectInfoText(opened);
  views::UpdateProjektInfoText(opened, 0);
  // Its window is named as the movie, not as the backup it was read from.
  if (CBex4Doc* document = FindDocumentOfProjekt(opened)) {
    document->SetPathName(unsaved ? "" : movie.c_str(), FALSE);
    document->SetTitle(name);
  }
  return opened;
}

int OfferMovieBackups() {
  const std::vector<MovieBackupNote> worth = MovieBackupsWorthOffering();
  std::vector<MovieBackupNote> remaining;
  int opened = 0;
  for (const MovieBackupNote& note : worth) {
    // An end signal ends the start-up: what is not answered stays for the next one.
    if (CaughtEndSignal()) {
      remaining.push_back(note);
      continue;
    }
    timespec at{};
    ModifiedAt(note.backup, &at);
    TraceLog("Recovery: backup %s of %s offered\n", note.backup.c_str(), note.movie.c_str());
    const int answer =
        Req::AskThreeChoices(FormatQuestion(note, at).c_str(), kIdsRecoveryOpen, kIdsRecoveryKeep, kIdsRecoveryDiscard, 0);
    if (CaughtEndSignal() || answer == Req::kLastChoice) {
      MovieBackupNote kept = note;
      kept.kept = kept.kept || !CaughtEndSignal();
      remaining.push_back(kept);
      TraceLog("Recovery: backup %s kept\n", note.backup.c_str());
    } else if (answer == Req::kMiddleChoice) {
      std::remove(note.backup.c_str());
      TraceLog("Recovery: backup %s discarded\n", note.backup.c_str());
    } else if (OpenMovieBackupAs(note.backup, note.movie, note.unsaved)) {
      ++opened;
      // The copy of a movie never saved stays noted until that movie's next
      // copy or an ordinary end: it holds the work until then.
      if (note.unsaved) remaining.push_back({note.movie, note.backup, true, false});
      TraceLog("Recovery: backup %s opened\n", note.backup.c_str());
    } else {
      Req::ShowMessage(Formatted(1485, "%s", note.backup).c_str());
      remaining.push_back(note);
    }
  }
  // Notes of backups not worth offering go; the recovery folder's stale copies with them.
  for (const MovieBackupNote& note : ReadMovieBackupNotes()) {
    bool offered = false;
    for (const MovieBackupNote& w : worth) offered = offered || (w.movie == note.movie && w.backup == note.backup);
    if (!offered) DeleteRecoveryCopy(note.backup);
  }
  WriteNotes(remaining);
  return opened;
}
