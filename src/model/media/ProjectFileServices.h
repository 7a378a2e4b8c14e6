// What the model's media projects ask of the project files (filled by
// InstallProjectFileReaders of project/load): the loader of HD and memory
// project files, the chunks of a wave file beyond its sound (texts, markers,
// tempo) and the DSP markers of an HD project, and the names of the side
// files beside a media file. Without the project files a project file does
// not open, a wave file brings only its sound, and no side file is named.
#pragma once

#include <cstdint>

#include "core/system/ServiceSlot.h"
#include "platform/win/WinTypes.h"

struct ProjektInfo;

struct ProjectFileServices {
  ProjektInfo* (*loadProjectFromFile)(const char* path, HMMIO file, int32_t switchValue, ProjektInfo* parent,
                                      int32_t a, int32_t b, int32_t c, uint32_t options, void* extra) = nullptr;
  int32_t (*readHDProjectField)(const char* path, HMMIO file, int32_t selector, void* extra) = nullptr;
  int32_t (*readWaveExtraChunks)(ProjektInfo* projekt, HMMIO file, const char* path) = nullptr;
  bool (*makeBackupFileName)(char* output, const char* path, int variant, int flag) = nullptr;
  bool (*getAVDFileName)(char* output, const char* mediaPath, int variant) = nullptr;
  int32_t (*readDspMarkerChunks)(ProjektInfo* projekt, int32_t report) = nullptr;
};

ServiceSlot<ProjectFileServices>& ProjectFileServiceSlot();

// The DSP markers of an HD project's file into its project; 1 when read.
inline int32_t ReadDspMarkerChunksService(ProjektInfo* projekt, int32_t report) {
  const ProjectFileServices& s = ProjectFileServiceSlot().Get();
  return s.readDspMarkerChunks ? s.readDspMarkerChunks(projekt, report) : 0;
}
// An HD ("SHDP") or memory ("SRAP") project file; null when it cannot be read.
inline ProjektInfo* LoadProjectFromFileService(const char* path, HMMIO file, int32_t switchValue,
                                                ProjektInfo* parent, int32_t a, int32_t b, int32_t c,
                                                uint32_t options, void* extra) {
  const ProjectFileServices& s = ProjectFileServiceSlot().Get();
  return s.loadProjectFromFile ? s.loadProjectFromFile(path, file, switchValue, parent, a, b, c, options, extra)
                               : nullptr;
}
// Selector 1 the track count, 2 the sample flags; 0 when unreadable.
inline int32_t ReadHDProjectFieldService(const char* path, HMMIO file, int32_t selector, void* extra) {
  const ProjectFileServices& s = ProjectFileServiceSlot().Get();
  return s.readHDProjectField ? s.readHDProjectField(path, file, selector, extra) : 0;
}
// The texts, markers and tempo chunks of a wave file into its project.
inline int32_t ReadWaveExtraChunksService(ProjektInfo* projekt, HMMIO file, const char* path) {
  const ProjectFileServices& s = ProjectFileServiceSlot().Get();
  return s.readWaveExtraChunks ? s.readWaveExtraChunks(projekt, file, path) : 0;
}
// The HD project name of a media file read through a decoder (output:
// MAX_PATH bytes, empty when there is none).
inline bool MakeBackupFileNameService(char* output, const char* path, int variant, int flag) {
  const ProjectFileServices& s = ProjectFileServiceSlot().Get();
  if (s.makeBackupFileName) return s.makeBackupFileName(output, path, variant, flag);
  if (output) output[0] = '\0';
  return false;
}
// The description file (".AVD") of a media file (output: MAX_PATH bytes).
inline bool GetAVDFileNameService(char* output, const char* mediaPath, int variant) {
  const ProjectFileServices& s = ProjectFileServiceSlot().Get();
  if (s.getAVDFileName) return s.getAVDFileName(output, mediaPath, variant);
  if (output) output[0] = '\0';
  return false;
}
