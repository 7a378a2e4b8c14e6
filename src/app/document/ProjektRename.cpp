// Renaming a project's files on disk when it is saved under a new name: the
// track files, their overview files and the project file take the new base
// name in the folder they are in. A step that fails takes every step before
// it back, so the project and its files always agree.
#include "app/document/ProjektLife.h"
#include "core/files/Paths.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/document/CBex4Doc.h"
#include "core/files/FileHandles.h"
#include "core/memory/ProgramBase.h"
#include "model/media/MediaProjekts.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ViewServices.h"
#include "platform/win/Mmio.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {

std::string BaseOf(const std::string& name) {
  const std::string file = PathNamePart(name);
  const size_t dot = file.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}
std::string ExtensionOf(const std::string& name) {
  const std::string file = PathNamePart(name);
  const size_t dot = file.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? std::string() : file.substr(dot);
}
// The base of a name the user gave: a project file's extension comes off,
// any other dot belongs to the name.
std::string NewBaseOf(const std::string& name) {
  for (const char* extension : {".LRF", ".HDP", ".RAP"})
    if (strcasecmp(ExtensionOf(name).c_str(), extension) == 0) return BaseOf(name);
  return name;
}
std::string JoinFolder(const char* folder, const std::string& name) {
  std::string path = folder ? folder : "";
  if (!path.empty() && path.back() != '/') path += '/';
  return path + name;
}

bool IsHDProjekt(const ProjektInfo* projekt) { return projekt->pi_CreateFlags & PCF_FILES; }

// What was renamed so far, to be taken back when a later step fails.
class RenameJournal {
 public:
  ~RenameJournal() {
    if (!committed_) Undo();
  }
  void Commit() { committed_ = true; }

  // The file of one sample, when it carries the old base name (a file the
  // project made for itself; a user's own wave keeps its name).
  bool MoveSample(SampleInfo* sample, const std::string& oldBase, const std::string& newBase) {
    FileSampleRecord* record = sample ? sample->si_Extension : nullptr;
    if (!record || (sample->si_TrackFlags & TRACK_NO_FILE_DATA) || !record->fsi_Name[0]) return true;
    const std::string oldName = record->fsi_Name;
    if (strcasecmp(BaseOf(oldName).c_str(), oldBase.c_str()) != 0) return true;
    const std::string newName = PathFolderPart(oldName) + newBase + ExtensionOf(oldName);
    if (newName == oldName) return true;
    if (newName.size() >= sizeof(record->fsi_Name)) return false;
    const bool wasOpen = record->fsi_File != nullptr;
    Close(record);
    if (RenameFileChecked(oldName.c_str(), newName.c_str()) == 0) {
      Reopen(record, wasOpen);
      return false;
    }
    std::snprintf(record->fsi_Name, sizeof(record->fsi_Name), "%s", newName.c_str());
    if (!Reopen(record, wasOpen)) {
      std::rename(newName.c_str(), oldName.c_str());
      std::snprintf(record->fsi_Name, sizeof(record->fsi_Name), "%s", oldName.c_str());
      Reopen(record, wasOpen);
      return false;
    }
    samples_.push_back({record, oldName, wasOpen});
    return true;
  }

  // A track: its sample file and the file of its overview.
  bool MoveTrack(SampleInfo* track, const std::string& oldBase, const std::string& newBase) {
    for (SampleInfo* part = track; part; part = part->si_Overview)
      if (!MoveSample(part, oldBase, newBase)) return false;
    return true;
  }

  // The project file: saved where it is (its tracks' new names in it), then
  // moved to its new name, which the project then carries.
  bool MoveProjektFile(ProjektInfo* projekt, const std::string& newFileName, bool save) {
    const std::string oldFileName = projekt->pi_FileName;
    const std::string oldPath = JoinFolder(projekt->pi_DirName, oldFileName);
    const std::string newPath = JoinFolder(projekt->pi_DirName, newFileName);
    if (newFileName.size() >= sizeof(projekt->pi_FileName) || newPath.size() >= kSampleNameSize) return false;
    bool existed = true;
    const bool hadFile = HasProjektFile(projekt);
    if (save) {
      std::error_code error;
      existed = std::filesystem::exists(oldPath, error);
      if (!SaveProjekt(projekt, 0)) return false;
      if (existed) resave_.insert(projekt);
      if (RenameFileChecked(oldPath.c_str(), newPath.c_str()) == 0) {
        if (!existed) {
          std::remove(oldPath.c_str());
          SetHasProjektFile(projekt, hadFile);
        }
        return false;
      }
    }
    projekts_.push_back({projekt, oldFileName, save ? oldPath : std::string(), newPath, existed, hadFile});
    SetProjektFileName(projekt, newFileName.c_str());
    return true;
  }

 private:
  struct MovedSample {
    FileSampleRecord* record;
    std::string oldName;
    bool wasOpen;
  };
  struct MovedProjekt {
    ProjektInfo* projekt;
    std::string oldFileName, oldPath, newPath;
    // Whether the project file was there before its save here.
    bool existed;
    bool hadFile;
  };

  static void Close(FileSampleRecord* record) {
    if (record->fsi_File) CloseFileHandle(record->fsi_File);
    record->fsi_File = nullptr;
  }
  static bool Reopen(FileSampleRecord* record, bool wasOpen) {
    if (!wasOpen) return true;
    record->fsi_File = OpenFileHandle(record->fsi_Name, MMIO_READWRITE, FALSE);
    return record->fsi_File != nullptr;
  }

  void Undo() {
    for (auto it = projekts_.rbegin(); it != projekts_.rend(); ++it) {
      // A project file first written for the rename goes again.
      if (!it->oldPath.empty())
        it->existed ? std::rename(it->newPath.c_str(), it->oldPath.c_str()) : std::remove(it->newPath.c_str());
      if (!it->existed) SetHasProjektFile(it->projekt, it->hadFile);
      SetProjektFileName(it->projekt, it->oldFileName.c_str());
    }
    for (auto it = samples_.rbegin(); it != samples_.rend(); ++it) {
      const std::string newName = it->record->fsi_Name;
      Close(it->record);
      std::rename(newName.c_str(), it->oldName.c_str());
      std::snprintf(it->record->fsi_Name, sizeof(it->record->fsi_Name), "%s", it->oldName.c_str());
      Reopen(it->record, it->wasOpen);
    }
    // A project file written with the new track names names the old ones again.
    for (ProjektInfo* projekt : resave_) SaveProjekt(projekt, 0);
  }

  std::vector<MovedSample> samples_;
  std::vector<MovedProjekt> projekts_;
  std::set<ProjektInfo*> resave_;
  bool committed_ = false;
};

bool RenameMediaProjekt(RenameJournal& journal, ProjektInfo* media, const std::string& newName) {
  const std::string oldBase = BaseOf(media->pi_FileName), newBase = NewBaseOf(newName);
  for (SampleInfo* track : NodeRange<SampleInfo>(&media->pi_SampleInfoList, &media->pi_SampleInfos))
    if (!journal.MoveTrack(track, oldBase, newBase)) return false;
  const std::string fileName = newBase + (IsHDProjekt(media) ? std::string(".HDP") : ExtensionOf(media->pi_FileName));
  return journal.MoveProjektFile(media, fileName, IsHDProjekt(media));
}

// The media projects a new movie made for itself carry its name at their
// start ("Movie01_rec1"): they follow the movie's new name.
bool RenameNewMovieMedia(RenameJournal& journal, ProjektInfo* movie, const std::string& newName) {
  const std::string oldBase = BaseOf(movie->pi_FileName), newBase = NewBaseOf(newName);
  if (oldBase.empty()) return true;
  std::set<ProjektInfo*> done;
  for (SampleInfo* track : NodeRange<SampleInfo>(&movie->pi_SampleInfoList, &movie->pi_SampleInfos)) {
    for (PlayListEntry* object : NodeRange<PlayListEntry>(&track->si_PlayListEntryList, &track->si_PlayListEntries)) {
      ProjektInfo* media = object->ple_SourceProjekt;
      if (!media || media->pi_Type != PROJEKT_MEDIA || !IsHDProjekt(media) || !done.insert(media).second) continue;
      const std::string mediaName = media->pi_FileName;
      if (strncasecmp(mediaName.c_str(), oldBase.c_str(), oldBase.size()) != 0) continue;
      if (!RenameMediaProjekt(journal, media, newBase + mediaName.substr(oldBase.size()))) return false;
    }
  }
  return true;
}

// The name a new movie gets ("Movie" and its number, ".LRF").
bool IsDefaultNewMovieName(const char* fileName) {
  const std::string name = fileName ? fileName : "";
  const std::string stem = InitialSettings.name;
  if (strcasecmp(ExtensionOf(name).c_str(), ".LRF") != 0) return false;
  const std::string base = BaseOf(name);
  if (base.size() <= stem.size() || strncasecmp(base.c_str(), stem.c_str(), stem.size()) != 0) return false;
  for (size_t i = stem.size(); i < base.size(); ++i)
    if (base[i] < '0' || base[i] > '9') return false;
  return true;
}

void ShowNewName(ProjektInfo* projekt) {
  views::UpdateProjektInfoText(projekt, 0);
  if (CBex4Doc* doc = FindDocumentOfProjekt(projekt)) {
    doc->SetPathName(JoinFolder(projekt->pi_DirName, projekt->pi_FileName).c_str(), FALSE);
    doc->SetTitle(projekt->pi_FileName);
  }
}

}  // namespace

bool IsPlainProjektFileName(const char* name) {
  if (!name || !*name || std::strlen(name) >= kProjektPathSize) return false;
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  for (const char* c = name; *c; ++c)
    if (*c == '/' || *c == '\\' || static_cast<unsigned char>(*c) < 0x20) return false;
  return true;
}

bool RenameTrackFile(SampleInfo* track, const char* newName) {
  if (!track || !IsPlainProjektFileName(newName)) return false;
  FileSampleRecord* record = track->si_Extension;
  if (!record) return true;
  RenameJournal journal;
  if (!journal.MoveTrack(track, BaseOf(record->fsi_Name), NewBaseOf(newName))) return false;
  journal.Commit();
  return true;
}

bool RenameObjectSourceFile(SampleInfo* track, const char* newName) { return RenameTrackFile(track, newName); }

bool RenameMediaProjektFiles(ProjektInfo* media, const char* newName) {
  if (!media || media->pi_Type != PROJEKT_MEDIA || !IsPlainProjektFileName(newName)) return false;
  RenameJournal journal;
  if (!RenameMediaProjekt(journal, media, newName)) return false;
  journal.Commit();
  RefreshProjektsUsingMediaProjekt(media, false);
  return true;
}

bool RenameNewMovieMediaProjekts(ProjektInfo* movie, const char* newName) {
  if (!movie || movie->pi_Type != PROJEKT_MOVIE || !IsPlainProjektFileName(newName)) return false;
  RenameJournal journal;
  if (!RenameNewMovieMedia(journal, movie, newName)) return false;
  journal.Commit();
  return true;
}

bool SaveRenamingNewMovieMediaProjekts(ProjektInfo* movie, const char* newName, const std::function<bool()>& save) {
  if (!movie || movie->pi_Type != PROJEKT_MOVIE || !IsPlainProjektFileName(newName)) return save();
  std::optional<RenameJournal> journal(std::in_place);
  // Renames that fail part-way are taken back at once; the save still runs.
  if (!RenameNewMovieMedia(*journal, movie, newName)) journal.reset();
  const bool saved = save();
  if (journal && saved) journal->Commit();
  return saved;
}

bool RenameArrangementFiles(ProjektInfo* movie, const char* newName) {
  if (!movie || movie->pi_Type != PROJEKT_MOVIE || !IsPlainProjektFileName(newName)) return false;
  RenameJournal journal;
  if (IsDefaultNewMovieName(movie->pi_FileName) && !RenameNewMovieMedia(journal, movie, newName)) return false;
  const std::string oldBase = BaseOf(movie->pi_FileName), newBase = NewBaseOf(newName);
  for (SampleInfo* track : NodeRange<SampleInfo>(&movie->pi_SampleInfoList, &movie->pi_SampleInfos))
    if (!journal.MoveTrack(track, oldBase, newBase)) return false;
  if (!journal.MoveProjektFile(movie, newBase + ".LRF", HasProjektFile(movie))) return false;
  journal.Commit();
  ShowNewName(movie);
  return true;
}
