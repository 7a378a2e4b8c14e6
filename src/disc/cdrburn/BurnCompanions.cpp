// The companions of the media files of a burn job: what the program keeps
// beside a media file (its HD project, sound and index files, its
// description file) goes on the disc with it.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/files/NameRules.h"
#include "core/files/SortStringArray.h"
#include "core/text/ResString.h"
#include "disc/cdrburn/Burner.h"
#include "gui/legacy/requester/Requesters.h"
#include "model/media/ImportFileInfo.h"
#include "model/records/Samples.h"
#include "platform/mfc/WinApp.h"
#include "project/load/ProjectFiles.h"
#include "project/names/ProjectFinder.h"
#include "project/names/SideFileNames.h"

namespace jx::disc {

namespace {

constexpr UINT kIncludeQuestionString = 2525, kYesButton = 1647, kOnlySelectedButton = 2527;
// The key under which the user's silenced answer is kept.
constexpr const char* kIncludeQuestionKey = "BurnProjectFiles";
// The file types that have companions: sound read as a wave or through a
// decoder, and media read through an import module.
constexpr int32_t kWaveType = 40, kDecodedType = 53, kMediaType = 45;
// A saved object names its media file with the media reference a movie keeps.
constexpr int32_t kObjectFileType = 103;

bool BcExists(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

std::string BcIndexFile(const std::string& path) {
  char index[MAX_PATH] = {};
  SetSampleHFileExtension(path.c_str(), 0, index, false);
  return index;
}

// The sound of an HD project: the wave it names when that is there, else the
// wave beside it, as the project files open it.
std::string BcProjectSound(const char* project) {
  char names[kHDProjectNameFields][MAX_PATH];
  if (ReadHDProjectNames(project, names) && BcExists(names[0])) return names[0];
  char wave[MAX_PATH] = {};
  std::snprintf(wave, sizeof wave, "%s", project);
  SetExtensionWAV(wave, true);
  return wave;
}

// The type a burned file is walked by: the media types as the import knows
// them, and an object file by its first chunk.
int32_t BcFileType(const char* path) {
  const int32_t type = GetFileType(path);
  if (type == 0 && FindProjectChunkType(path) == mmioFOURCC('S', 'O', 'B', 'J')) return kObjectFileType;
  return type;
}

// The media file an object file names (empty when it names none).
std::string ReadObjectFileMediaName(const std::string& path) {
  CSortStringArray media;
  ReadProjectMediaFiles(path.c_str(), nullptr, &media);
  return media.GetSize() > 0 ? std::string(media[0].GetString()) : std::string();
}

class BcWalk {
 public:
  BcWalk(BurnFileList* list, bool ask) : list_(list), ask_(ask) {}

  // The user's answer, asked at the first companion.
  bool Include() {
    if (ask_ && !asked_) {
      asked_ = true;
      include_ = AskIncludeProjectFiles();
    }
    return include_;
  }
  // A companion the burner could not find would fail the whole burn.
  void Add(const std::string& path) {
    if (BcExists(path)) list_->AddFront(path.c_str());
  }

  void Sound(const std::string& path) {
    char project[MAX_PATH] = {};
    std::snprintf(project, sizeof project, "%s", path.c_str());
    SetExtensionHDP(project, true);
    if (!BcExists(project) || !Include()) return;
    Add(project);
    Add(BcIndexFile(path));
  }

  void Media(const std::string& path) {
    char description[MAX_PATH] = {};
    const bool hasDescription = GetAVDFileName(description, path.c_str(), 1) && BcExists(description);
    char project[MAX_PATH] = {};
    const bool hasProject = CProjectFinder(path.c_str()).FindProjectOfMedia(project, 0, 0) == 0 && BcExists(project);
    if (!hasDescription && !hasProject) return;
    if (!Include()) return;
    if (hasDescription) Add(description);
    if (hasProject) {
      const std::string sound = BcProjectSound(project);
      Add(sound);
      Add(project);
      Add(BcIndexFile(sound));
    }
  }

  // An object file takes its media file along with the media's HD project,
  // its sound and index file, without asking.
  void ObjectFile(const std::string& path) {
    const std::string media = ReadObjectFileMediaName(path);
    if (media.empty()) return;
    Add(media);
    char project[MAX_PATH] = {};
    if (CProjectFinder(media.c_str()).FindProjectOfMedia(project, 0, 0) != 0 || !BcExists(project)) {
      std::snprintf(project, sizeof project, "%s", media.c_str());
      SetExtensionHDP(project, true);
      if (!BcExists(project)) return;
    }
    char names[kHDProjectNameFields][MAX_PATH];
    const std::string sound = ReadHDProjectNames(project, names) ? names[0] : "";
    if (sound.empty()) return;
    Add(sound);
    Add(project);
    Add(BcIndexFile(sound));
  }

 private:
  BurnFileList* list_;
  bool ask_;
  bool asked_ = false;
  bool include_ = true;
};

}  // namespace

bool AskIncludeProjectFiles() {
  const std::string text = GetResString(kIncludeQuestionString);
  return Req::AskThreeChoicesOnce(text.c_str(), kYesButton, 0, kOnlySelectedButton, kIncludeQuestionKey,
                                  AfxGetMainWnd()) == Req::kFirstChoice;
}

void AddCompanionFiles(BurnFileList* list, bool ask) {
  if (!list) return;
  BcWalk walk(list, ask);
  // The entries as they were: what the walk adds is not visited.
  const std::vector<std::string> entries = list->Entries();
  for (const std::string& entry : entries) {
    switch (BcFileType(entry.c_str())) {
      case kWaveType:
      case kDecodedType: walk.Sound(entry); break;
      case kMediaType: walk.Media(entry); break;
      case kObjectFileType: walk.ObjectFile(entry); break;
      default: break;
    }
  }
}

}  // namespace jx::disc
