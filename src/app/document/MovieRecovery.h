// Getting a person's work back after the program did not end properly.
//
// Each automatic backup the auto-save writes is noted at once in section
// "Recovery" of the program profile ("count", "movie%d" the movie's file,
// "backup%d" its backup). An ordinary end, after the user answered the close's
// questions, forgets the notes; after a crash or a kill they are still there,
// and the next start offers every backup that is newer than its movie. A
// backup the user takes opens under its movie's name with its changes unsaved,
// so that Save writes them into the movie's own file.
#pragma once

#include <string>
#include <vector>

struct ProjektInfo;

struct MovieBackupNote {
  std::string movie;
  std::string backup;
};

constexpr const char* kRecoverySection = "Recovery";
// "Backups of changed movies were found..." and its buttons.
constexpr unsigned kIdsRecoveryQuestion = 7441;
constexpr unsigned kIdsRecoveryOpen = 7442;
constexpr unsigned kIdsRecoveryNo = 1940;

std::vector<MovieBackupNote> ReadMovieBackupNotes();
// Notes (or renews) the movie's backup.
void NoteMovieBackup(const std::string& movie, const std::string& backup);
void ForgetMovieBackupNotes();
// An end that keeps the notes (the end on a signal, whose changed movies got
// their backup just before); the next ordinary close forgets them again.
void KeepMovieBackupNotesAtExit(bool keep);
bool MovieBackupNotesKeptAtExit();

// The notes whose backup exists and is newer than its movie.
std::vector<MovieBackupNote> MovieBackupsWorthOffering();
// Asks about each backup worth offering (question 7441); an accepted one
// opens as its movie. The notes are forgotten afterwards. Returns the count
// of backups opened.
int OfferMovieBackups();
// Opens a backup as the movie it was made of (changed, not yet saved).
ProjektInfo* OpenMovieBackupAs(const std::string& backup, const std::string& movie);
