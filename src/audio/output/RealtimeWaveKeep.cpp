// What becomes of a finished real-time wave file: the user keeps it under a
// name of their own, loads it into the movie, or deletes it. Whatever the
// answers, a recording is lost only when the user deletes it: a cancelled
// name, a declined overwrite or a failed move leave it as it was made.
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "audio/output/AudioEngine.h"
#include "audio/output/AudioServices.h"
#include "audio/output/BlockRenderer.h"
#include "core/log/Logger.h"
#include "core/system/Requesters.h"
#include "model/insert/FileKinds.h"
#include "model/insert/ImportMedia.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "model/records/Undo.h"
#include "records/Projekt.h"

namespace {

// The buttons of the question, as string-table texts.
constexpr int kButtonSaveFile = 7390;
constexpr int kButtonLoadIntoMovie = 7391;
constexpr int kButtonDelete = 1580;
// What AskThreeChoices answers for each of them.
constexpr int kAnswerSaveFile = 1;
constexpr int kAnswerLoadIntoMovie = 2;
constexpr int kAnswerDelete = 5;

std::string lastSavedFolder;

bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string WithoutExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
}

// A media project reads the file: one opened from it, or one kept under
// that name (as a recording loaded before is).
bool IsLoadedMedia(const std::string& path) {
  if (FindMediaProjektBySourcePath(path.c_str(), nullptr)) return true;
  const size_t slash = path.find_last_of('/');
  const std::string folder = FolderOf(path);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_DirName = folder.c_str();
  params.npp_FileName = name.c_str();
  return FindLoadedMediaProjekt(&params) != nullptr;
}

// The wave loaded as a media project and imported into the active movie,
// offered the position where the recording began.
void LoadIntoMovie(const std::string& path, int32_t position, int32_t frames, int32_t rate) {
  const size_t slash = path.find_last_of('/');
  ProjektInfo* media = OpenRenderedWave(FolderOf(path), slash == std::string::npos ? path : path.substr(slash + 1),
                                        frames, rate, 120.0);
  if (!media) {
    TraceLog("%s(%ld) Real-time wave: cannot load %s\n", "OUTPUT", static_cast<long>(__LINE__), path.c_str());
    return;
  }
  // It names its wave, so that a later recording is not moved over it.
  std::snprintf(media->pi_SourceFileName, sizeof(media->pi_SourceFileName), "%s", path.c_str());
  std::snprintf(media->pi_OriginalFileNameForHDP, sizeof(media->pi_OriginalFileNameForHDP), "%s", path.c_str());
  SetHasProjektFile(media, true);
  ProjektInfo* movie = shell::GetActiveProjekt();
  if (!movie || movie->pi_Type != PROJEKT_MOVIE) return;
  const int32_t track = GetTargetTrackForFile(movie, path.c_str());
  const uint32_t importFlags = (AudioOptionFlags & AUDIO_OPTION_IMPORT_WITH_TEMPO) ? 0x9000 : 0x1000;
  if (ImportMediaFile(media, track, position, movie, INSERT_REDRAW, 0, IMPORT_POSITION_GIVEN | importFlags))
    CreateUndoProjekt(movie);
}

}  // namespace

const char* const kKeepRealtimeWaveQuestion = "The play session was successfully saved !\nDo you want to keep the file:";
const char* const kKeepPartialRealtimeWaveQuestion =
    "The drive filled up: the play session was saved up to that point.\nDo you want to keep the file:";

void KeepRealtimeWave(const std::string& recording, bool complete, int32_t position, int32_t frames, int32_t rate) {
  const int choice = AskThreeChoices(complete ? kKeepRealtimeWaveQuestion : kKeepPartialRealtimeWaveQuestion,
                                     kButtonSaveFile, kButtonLoadIntoMovie, kButtonDelete, 0);
  if (choice == kAnswerDelete) {
    std::remove(recording.c_str());
    return;
  }
  if (choice != kAnswerSaveFile && choice != kAnswerLoadIntoMovie) return;
  std::string name = lastSavedFolder.empty() ? FolderOf(recording) : lastSavedFolder;
  if (!AudioShowFileDialog("File name for wave file", kWaveFileFilter, &name) || name.empty()) return;
  name = WithoutExtension(name);
  std::string target = name + ".WAV";
  if (IsLoadedMedia(target)) {
    // A loaded file keeps its sound: the recording takes the first free number.
    target.clear();
    for (int32_t number = 1; number <= 1000 && target.empty(); ++number) {
      // The same extension as every sample file of the program: on a
      // case-sensitive file system the media project opens only that.
      const std::string candidate = name + std::to_string(number) + ".WAV";
      if (!Exists(candidate) && !IsLoadedMedia(candidate)) target = candidate;
    }
    if (target.empty()) return;
  } else if (Exists(target) && !AudioConfirmOverwrite(target.c_str())) {
    return;
  }
  if (std::rename(recording.c_str(), target.c_str()) != 0) {
    TraceLog("%s(%ld) Cannot rename file \n%s\n into \n%s\n!\n", "OUTPUT", static_cast<long>(__LINE__),
             recording.c_str(), target.c_str());
    return;
  }
  lastSavedFolder = FolderOf(target);
  if (choice == kAnswerLoadIntoMovie) LoadIntoMovie(target, position, frames, rate);
}
