// Getting a person's work back after the program did not end properly.
//
// Each automatic backup the auto-save writes is noted at once in section
// "Recovery" of the program profile ("count", "movie%d" the movie's file,
// "backup%d" its backup, "unsaved%d" 1 for a movie never saved, "kept%d" 1
// for a backup the user keeps for later). A movie never saved has its copies
// in the recovery folder of the program's home ("Recovery", the owner's only).
// An ordinary end, after the user answered the close's questions, forgets the
// notes (and deletes the copies of the recovery folder they name), except
// those kept for later; after a crash or a kill they are still there, and the
// next start offers every backup that is newer than its movie: open it, keep
// it for later or discard it. A backup the user opens comes back under its
// movie's name with its changes unsaved: Save writes them into the movie's own
// file, or, for a movie never saved, asks for a name as its first save does.
#pragma once

#include <string>
#include <vector>

struct ProjektInfo;

struct MovieBackupNote {
  std::string movie;
  std::string backup;
  bool unsaved = false;
  bool kept = false;
};

constexpr const char* kRecoverySection = "Recovery";
constexpr const char* kRecoveryFolderName = "Recovery";
// "Backups of changed movies were found..." and its buttons.
constexpr unsigned kIdsRecoveryQuestion = 7441;
constexpr unsigned kIdsRecoveryOpen = 7442;
constexpr unsigned kIdsRecoveryDiscard = 7443;
constexpr unsigned kIdsRecoveryKeep = 7444;
// "%s (never saved)": how the question names a movie never saved.
constexpr unsigned kIdsRecoveryNeverSaved = 7445;

std::vector<MovieBackupNote> ReadMovieBackupNotes();
// Notes (or renews) the movie's backup; `unsaved` for a movie never saved.
void NoteMovieBackup(const std::string& movie, const std::string& backup, bool unsaved = false);
// Forgets every note but those kept for later; the recovery folder's copies
// they name are deleted.
void ForgetMovieBackupNotes();
// A movie never saved, `folder` and `name` what it was called, now saved
// under a name: its work is in its own file, so the copies of it the recovery
// folder holds for this run go, with their notes (a copy kept for later from
// an earlier run stays).
void ForgetNeverSavedMovieCopies(const char* folder, const char* name);
// An end that keeps the notes (the end on a signal, whose changed movies got
// their backup just before); the next ordinary close forgets them again.
void KeepMovieBackupNotesAtExit(bool keep);
bool MovieBackupNotesKeptAtExit();

// The recovery folder, made (mode 0700) when it is not there; empty when it
// cannot be had as a folder of the user's own.
std::string MovieRecoveryFolder();
// The file in the recovery folder that takes the copies of a movie never
// saved: the same for that movie all the run long, a new name (the title and
// "_BAK<n>.LR_") for each movie, never a copy an earlier run left. Empty
// without a recovery folder.
std::string RecoveryCopyPathFor(const ProjektInfo* movie);

// The notes whose backup exists and is newer than its movie.
std::vector<MovieBackupNote> MovieBackupsWorthOffering();
// Asks about each backup worth offering (question 7441: open, discard, keep
// for later); an opened one comes back as its movie, a discarded one is
// deleted, one kept stays noted for the next start. Notes of backups not
// worth offering are forgotten. The questions stop when an end signal came;
// what was not answered stays noted. Returns the count of backups opened.
int OfferMovieBackups();
// Opens a backup as the movie it was made of (changed, not yet saved; with
// `unsaved`, as a movie that has no file yet).
ProjektInfo* OpenMovieBackupAs(const std::string& backup, const std::string& movie, bool unsaved = false);
