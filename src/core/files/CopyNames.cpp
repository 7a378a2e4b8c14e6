/*
 * Works out names for the files copied from disc material and lets the user confirm or change them
 * in a dialog. The dialogs and the use counter are function pointers in one shared service slot,
 * read at each use; a null pointer means the step is left out or counts as cancelled. Both name
 * choosers work on the caller's path buffer: they derive a proposal from the name in it, then
 * repeat the file dialog until the user cancels or settles on a file name.
 */
#include "core/files/CopyNames.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/files/Drives.h"
#include "core/files/FileCopy.h"
#include "core/files/NameRules.h"
#include "core/files/Paths.h"
#include "core/files/ProgramFolders.h"
#include "core/system/ServiceSlot.h"
#include "core/text/ResString.h"
#include "core/system/Requesters.h"
#include "platform/win/Files.h"
#include "platform/win/Profile.h"
#include "platform/win/Volumes.h"

namespace {

constexpr int kAnswerFirst = 1;
constexpr int kAnswerSecond = 2;
constexpr int kAnswerThird = 5;

// GetPathAttributes gives 0 for a path that is not there, so this is true for existing files and
// false for folders.
bool CnExists(const char* path) { return GetPathAttributes(path) != 0 && !IsDirectory(path); }

std::string CnFormat(int id, const char* argument) {
  char text[2048];
  std::snprintf(text, sizeof(text), GetResString(id), argument ? argument : "");
  return text;
}

// The file is removed before its name is taken; a failure is reported.
void CnDeleteWithReport(const char* path) {
  // The caller goes on with the chosen name whether or not the deletion worked.
  if (!DeleteFile(path)) ShowMessage(CnFormat(1500, path).c_str());
}

// OK takes the name, Overwrite deletes the file first, Cancel asks again.
bool CnTakeExisting(int questionId, const char* chosen) {
  // Only the second answer sends the caller back to the dialog. Any other takes the name, and of
  // those only the third deletes the file now.
  const int answer = AskThreeChoices(CnFormat(questionId, chosen).c_str(), 2719, 1583, 1643, 0);
  if (answer == kAnswerSecond) return false;
  if (answer == kAnswerThird) CnDeleteWithReport(chosen);
  return true;
}

}  // namespace

bool ChooseCopyFolder(int titleId, int labelId, char* chosen) {
  auto chooseFolder = CopyNameServiceSlot().Get().chooseFolder;
  if (!chooseFolder) return false;
  char start[MAX_PATH] = {};
  GetProgramFolder(kFolderExport, nullptr, start, MAX_PATH, 0);
  return chooseFolder(titleId, labelId, start, chosen);
}

void CountModuleUse(const char* name) {
  if (auto countModuleUse = CopyNameServiceSlot().Get().countModuleUse) countModuleUse(name);
}

ServiceSlot<CopyNameServices>& CopyNameServiceSlot() {
  // Built on the first call, so code that installs services during static initialisation finds the
  // slot whatever the order of the files.
  static ServiceSlot<CopyNameServices> slot;
  return slot;
}

const CopyNameServices& GetCopyNameServices() { return CopyNameServiceSlot().Get(); }

CopyNameServices SetCopyNameServices(const CopyNameServices& services) {
  return CopyNameServiceSlot().Exchange(services);
}

// The buffer gets the proposed path before any question is asked, so a refusal, a cancelled dialog
// or a missing dialog service all leave that proposal in it. The return value is 0 in each case
// and does not tell them apart.
int32_t ChooseOriginalAudioFileName(char* path, const char* sourceVideo, bool ask, int32_t forceStamp) {
  if (!path) return 0;
  char name[MAX_PATH] = {};
  GetFileNameOfPath(path, name);
  if (char* dot = std::strrchr(name, '.')) *dot = 0;
  long titleSet = 0;
  long part = 0;
  // Title-set files carry the same few names on every video disc, so a suffix made from the source
  // video keeps copies from different discs apart. The test reads `path`, so it must come before
  // BuildPath overwrites it.
  if (ParseDvdTitleSetName(path, &titleSet, &part) || forceStamp == 1) {
    char stamp[32] = {};
    MakeFileStampSuffix(stamp, sourceVideo);
    std::strncat(name, stamp, sizeof(name) - std::strlen(name) - 1);
  }
  char folder[MAX_PATH] = {};
  GetFolderOfPath(path, folder);
  // A bare file name without a folder is placed in the program's sample data folder.
  if (!folder[0]) GetProgramFolder(kFolderSampleData, nullptr, folder, MAX_PATH, 0);
  BuildPath(path, folder, name);
  if (!ask) return 0;
  if (AskTwoChoices(CnFormat(3921, sourceVideo).c_str(), 3923, 3922) == kAnswerFirst) return 0;
  auto showFileDialog = CopyNameServiceSlot().Get().showFileDialog;
  if (!showFileDialog) return 0;
  char chosen[MAX_PATH] = {};
  while (true) {
    if (!showFileDialog(3920, folder, name, 1518, chosen)) return 0;
    char hdp[MAX_PATH];
    std::snprintf(hdp, sizeof(hdp), "%s", chosen);
    ChangeFileExtension(hdp, ".HDP", true);
    // The question comes only when the chosen file and its .HDP companion both exist; if either is
    // missing, the name is taken without asking.
    if (!(CnExists(chosen) && CnExists(hdp)) || CnTakeExisting(3924, chosen)) break;
  }
  std::snprintf(path, MAX_PATH, "%s", chosen);
  return 0;
}

// Unlike the audio chooser, this one leaves vobPath untouched until the user has settled on a
// name.
int32_t ChooseVobCopyFileName(char* vobPath, const char* source) {
  if (!vobPath) return 0;
  long titleSet = 0;
  long part = 0;
  if (!ParseDvdTitleSetName(vobPath, &titleSet, &part)) return 1;
  char folder[MAX_PATH] = {};
  GetFolderOfPath(vobPath, folder);
  // The disc's own description names it; else its volume label. The
  // volume's root stands for the drive.
  const std::string root = source ? GetVolumeRootOfPath(source) : std::string();
  char discName[MAX_PATH] = {};
  if (!root.empty()) {
    // GetVolumeRootOfPath ends its result with a separator, so the file name can be appended
    // directly.
    const std::string description = root + "Content.plv";
    GetPrivateProfileString("DISK", "Name", "", discName, sizeof(discName), description.c_str());
    if (!discName[0]) GetVolumeInformation(root.c_str(), discName, sizeof(discName), nullptr, nullptr, nullptr,
                                           nullptr, 0);
    // A name or label may hold characters that no file name can. If nothing is left after removing
    // them, the branch with the stamp makes the proposal.
    RemoveInvalidFileNameChars(discName);
  }
  char proposal[MAX_PATH] = {};
  if (discName[0]) {
    // Disc name "MOVIE", title set 1 and part 2 give "MOVIE_01_2".
    std::snprintf(proposal, sizeof(proposal), "%s_%02ld_%ld", discName, titleSet, part);
  } else {
    char name[MAX_PATH] = {};
    GetFileNameOfPath(vobPath, name);
    if (char* dot = std::strrchr(name, '.')) *dot = 0;
    char stamp[32] = {};
    MakeFileStampSuffix(stamp, source);
    std::snprintf(proposal, sizeof(proposal), "%s%s", name, stamp);
  }
  if (char* dot = std::strrchr(proposal, '.')) *dot = 0;
  auto showFileDialog = CopyNameServiceSlot().Get().showFileDialog;
  if (!showFileDialog) return 0;
  char chosen[MAX_PATH] = {};
  while (true) {
    if (!showFileDialog(3934, folder, proposal, 3935, chosen)) return 0;
    // The extension is set before the existence check, so that the check and the question concern
    // the name that is really returned.
    ChangeFileExtension(chosen, ".VOB", true);
    if (!CnExists(chosen) || CnTakeExisting(3936, chosen)) break;
  }
  std::snprintf(vobPath, MAX_PATH, "%s", chosen);
  return 1;
}
