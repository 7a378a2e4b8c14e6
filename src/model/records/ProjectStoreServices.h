// What the model asks of the project files: the project loader and saver,
// virtual projects, the video description file and the chunks written to
// wave files. Without them a project file does not open, nothing is saved (a
// save answers 0), and wave files are written with their sound only. (The
// chunks kept from a wave file, `pi_RiffSample`, and the file records of
// objects, `ple_FileRecords`, are freed and copied as attachments of those
// records: model/records/RecordAttachments.h.)
#pragma once

#include <cstdint>
#include <optional>

#include "core/system/ServiceSlot.h"

class CFileType;
struct PlayListEntry;
struct ProjektInfo;

struct ProjectStoreServices {
  int32_t (*saveProjekt)(ProjektInfo* projekt) = nullptr;
  void (*loadVideoDescriptionFile)(ProjektInfo* projekt) = nullptr;
  // The project loader and saver; the loader hands media files to the
  // model's OpenMediaFileAsProjekt.
  ProjektInfo* (*loadProjectFile)(const char* path, int32_t mode, ProjektInfo* parent, uint32_t options, uint32_t highOptions, int32_t streamOption, float bpm, const CFileType* type) = nullptr;
  bool (*saveVirtualProject)(ProjektInfo* movie, int32_t flags) = nullptr;
  bool (*writeWaveInfoChunks)(ProjektInfo* projekt, void* file) = nullptr;
};

// The installed set; installers change it through Update or Exchange.
ServiceSlot<ProjectStoreServices>& ProjectStoreServiceSlot();

namespace projectfiles {

inline int32_t SaveProjekt(ProjektInfo* projekt) {
  auto* call = ProjectStoreServiceSlot().Get().saveProjekt;
  return call ? call(projekt) : 0;
}

inline void LoadVideoDescriptionFile(ProjektInfo* projekt) {
  if (auto* call = ProjectStoreServiceSlot().Get().loadVideoDescriptionFile) call(projekt);
}

inline ProjektInfo* LoadProjectFile(const char* path, int32_t mode, ProjektInfo* parent, uint32_t options, uint32_t highOptions, int32_t streamOption, float bpm, const CFileType* type) {
  auto* call = ProjectStoreServiceSlot().Get().loadProjectFile;
  return call ? call(path, mode, parent, options, highOptions, streamOption, bpm, type) : nullptr;
}

inline bool SaveVirtualProject(ProjektInfo* movie, int32_t flags) {
  auto* call = ProjectStoreServiceSlot().Get().saveVirtualProject;
  return call ? call(movie, flags) : false;
}

inline bool WriteWaveInfoChunks(ProjektInfo* projekt, void* file) {
  auto* call = ProjectStoreServiceSlot().Get().writeWaveInfoChunks;
  return call ? call(projekt, file) : true;
}

// The loader where a caller has its own way without project files (it opens
// the file as media): empty without them.
inline std::optional<ProjektInfo*> TryLoadProjectFile(const char* path, int32_t mode, ProjektInfo* parent,
                                                      uint32_t options, uint32_t highOptions,
                                                      int32_t streamOption, float bpm, const CFileType* type) {
  if (auto* call = ProjectStoreServiceSlot().Get().loadProjectFile)
    return call(path, mode, parent, options, highOptions, streamOption, bpm, type);
  return std::nullopt;
}

// The save where a caller tells "no project files" from a failed save:
// empty without them.
inline std::optional<int32_t> TrySaveProjekt(ProjektInfo* projekt) {
  if (auto* call = ProjectStoreServiceSlot().Get().saveProjekt) return call(projekt);
  return std::nullopt;
}

}  // namespace projectfiles
