// Burn jobs handed to the burner program: finding the program (only in the
// program folder), its switches, the exchange file with the list of files,
// the hand-over to a running burner, and the hidden temporary folders of the
// burn preparations that are removed at the next exit or start.
//
// The burner is started with an argument vector. A path or title that holds
// a double quote or a line break is refused with a message: the burner reads
// quoted switches and one path a line.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "disc/cdrburn/BurnFileList.h"

namespace jx::disc {

// The program's temporary folder (the disc and export work folder), without
// its final separator; the user's temporary folder when none is set.
std::string ProgramTempFolder();

// Switch flags of AppendBurnerSwitches.
constexpr uint32_t kBurnVip = 1, kBurnBackup = 4, kBurnAudioCd = 8, kBurnFotoCd = 16, kBurnSkipOptions = 128,
                   kBurnDisableJukebox = 256, kBurnDiskTemp = 4096, kBurnCdCopy = 8192;
// The message of a refused path or title.
constexpr long kRefusedBurnTextString = 7446;

// The burner's file name at position 0, 1, 2 of the search (by the language
// of the program's version for position 0).
std::string GetBurnerProgramNameForLanguage(int index, uint16_t language);
std::string GetBurnerProgramName(int index);
// The absolute path of the burner in the program folder's "zidur" folder, or
// null; once found it is kept.
const char* GetBurnerProgramPath();
// Tests: forget the path found.
void ResetBurnerProgramPath();

void AppendBurnerSwitches(std::vector<std::string>& args, uint32_t flags);
// Whether a text may go to the burner (no double quote, no line break).
bool IsBurnerText(const std::string& text);

// Prepares and starts a burn job; true when the burner started or a running
// one took the job. kind 2 and 4 give the disc title "Backup CD".
bool RunBurnerProgram(BurnFileList* list, const std::vector<std::string>& switches, int kind);
bool BurnFileListWithSwitches(BurnFileList* list, uint32_t flags);
void SetBurnPeerReadyFlag();

// The program's own files that belong to the media files of the list (the
// HD project and index file of a sound file; the description file, the HD
// project with its sound and index file of a video), so that the burned media
// open again as the program left them. They go to the front of the list and
// are not visited again; only files that exist are added. With `ask` the
// user is asked once, at the first one found, whether they go with the
// files, and the answer holds for the rest of the list.
void AddCompanionFiles(BurnFileList* list, bool ask);
// That question, which the user may silence; true for "Yes".
bool AskIncludeProjectFiles();

// The document commands.
bool StartBurnerProgram();
bool BurnDiscImageAgain();
bool CopyDisc();
bool BackupProgramToDisc();
// The disc shrinker does not exist here: its command is disabled and does nothing.
bool CanShrinkDisc();
bool ShrinkDisc();

// The hidden folders the burn preparations made ("~zidur_temp..."), kept in
// "tempdata.log" in the program's data folder.
void SetTempFolderList(const std::vector<std::string>& folders);
const std::vector<std::string>& GetTempFolderList();
std::string TempFolderLogPath();
void SaveTempFolderLog();
void LoadTempFolderLog();
void CleanTempFolders();
// Whether a folder path names one of the preparations' own folders.
bool IsOwnTempFolderName(const std::string& folder);

// How the burner is started (tests record the vector); the default spawns it.
using BurnerLauncher = std::function<bool(const std::vector<std::string>& argv)>;
BurnerLauncher SetBurnerLauncher(BurnerLauncher launcher);
// The argument vector of the last start and the exchange file it named.
const std::vector<std::string>& LastBurnerArguments();
const std::string& LastExchangeFile();
// Waits for the last burner process the default launcher started; its exit
// code, or -1. A watched image burn that failed is told as it ends.
int WaitForLastBurner();
// A burn job that writes the image `image`: started as RunBurnerProgram
// starts it; a burner of ours is watched from the UI thread until it ends,
// and when it ends without success the user is told so, with the last thing
// the burner said. True when the job was started or handed over.
bool RunBurnerProgramForImage(BurnFileList* list, const std::vector<std::string>& switches,
                              const std::string& image);
int BurnerStartCount();
// Every other burner of ours (a burn to a drive, a copy, a backup, an image
// burned again) is watched from the UI thread too: when it ends with exit
// code 0 the program hears that a burn succeeded (the disc host's
// `burnSucceeded`); a failure is the burner's own to tell. How many are
// watched now.
int WatchedBurnCount();
// At the program's end the burners still watched are let go: an image
// burn's log goes (the burner writes on into it unseen) and no end is told.
void ForgetImageBurnWatch();

}  // namespace jx::disc
