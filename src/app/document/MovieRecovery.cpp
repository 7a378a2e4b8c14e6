#include "app/document/MovieRecovery.h"

#include "core/memory/ProgramBase.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/settings/ProgramProfile.h"
#include "gui/legacy/requester/Requesters.h"
#include "model/insert/InsertServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ViewServices.h"
#include "model/services/Traversal.h"
#include "platform/win/Profile.h"
#include "platform/win/StringTable.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>

namespace {

std::atomic<bool> g_keepAtExit{false};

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
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

std::string FormatQuestion(const MovieBackupNote& note, const timespec& at) {
  std::string format;
  if (!JxLoadString(kIdsRecoveryQuestion, format)) format = "%s\n%s";
  std::vector<char> text(format.size() + note.movie.size() + 128, '\0');
  std::snprintf(text.data(), text.size(), format.c_str(), note.movie.c_str(), TimeText(at).c_str());
  return text.data();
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
      if (!note.movie.empty() && !note.backup.empty()) notes.push_back(note);
    }
    return notes;
  });
}

void NoteMovieBackup(const std::string& movie, const std::string& backup) {
  std::vector<MovieBackupNote> notes = ReadMovieBackupNotes();
  bool found = false;
  for (MovieBackupNote& note : notes)
    if (note.movie == movie) {
      note.backup = backup;
      found = true;
    }
  if (!found) notes.push_back({movie, backup});
  WriteNotes(notes);
}

void ForgetMovieBackupNotes() {
  WithProfile([](CProgramProfile& profile) {
    if (profile.ReadIniInt(kRecoverySection, "count", -1) != -1)
      WritePrivateProfileString(kRecoverySection, nullptr, nullptr, profile.IniPath().c_str());
    return 0;
  });
}

void KeepMovieBackupNotesAtExit(bool keep) { g_keepAtExit.store(keep); }
bool MovieBackupNotesKeptAtExit() { return g_keepAtExit.load(); }

std::vector<MovieBackupNote> MovieBackupsWorthOffering() {
  std::vector<MovieBackupNote> worth;
  for (const MovieBackupNote& note : ReadMovieBackupNotes()) {
    timespec backupAt{}, movieAt{};
    if (!ModifiedAt(note.backup, &backupAt)) continue;
    if (ModifiedAt(note.movie, &movieAt) && !Newer(backupAt, movieAt)) continue;
    worth.push_back(note);
  }
  return worth;
}

ProjektInfo* OpenMovieBackupAs(const std::string& backup, const std::string& movie) {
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
  opened->pi_HasProjektFile = 1;
  // The backup's changes are not in the movie's file yet.
  IncProjektChangeCount(opened);
  BuildProjectInfoText(opened);
  views::UpdateProjektInfoText(opened, 0);
  return opened;
}

int OfferMovieBackups() {
  const std::vector<MovieBackupNote> worth = MovieBackupsWorthOffering();
  int opened = 0;
  for (const MovieBackupNote& note : worth) {
    timespec at{};
    ModifiedAt(note.backup, &at);
    TraceLog("Recovery: backup %s of %s offered\n", note.backup.c_str(), note.movie.c_str());
    if (Req::AskTwoChoices(FormatQuestion(note, at).c_str(), kIdsRecoveryOpen, kIdsRecoveryNo) != 1) continue;
    if (OpenMovieBackupAs(note.backup, note.movie)) {
      ++opened;
    } else {
      std::string format;
      if (!JxLoadString(1485, format)) format = "%s";
      std::vector<char> text(format.size() + note.backup.size() + 16, '\0');
      std::snprintf(text.data(), text.size(), format.c_str(), note.backup.c_str());
      Req::ShowMessage(text.data());
    }
  }
  ForgetMovieBackupNotes();
  return opened;
}
