/*
 * Extracts a video's sound into one or more wave files and ties them to projects. The name of the
 * sound project is worked out first, and the wave names derive from it. The decoding reader is
 * then copied out range by range. A single wave file leads to a sound project, loaded or passed
 * in, which is filled in and saved; several lead to none. The video's project is updated in both
 * cases, but only after all steps that can fail the import.
 */
#include "formats/services/VideoSoundImport.h"

#include "formats/audio/AudioReaders.h"
#include "records/Projekt.h"
#include "project/names/SideFileNames.h"
#include "model/records/ProjectStoreServices.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The loader's option for sound read from a media file, and its tempo.
constexpr uint32_t kVideoSoundLoadOptions = 0x40;
constexpr float kVideoSoundLoadTempo = 120.0f;

void VideoSoundCopyPath(char (&field)[kProjektPathSize], const std::string& text) {
  // Text longer than the field is cut, and the field stays zero-terminated.
  std::snprintf(field, sizeof field, "%s", text.c_str());
}

// "<folder>/<title>_<ext>.HDP" for the video.
bool VideoSoundProjectName(std::string& hdp, const char* videoPath, const char* folder) {
  char name[MAX_PATH] = {};
  if (!MakeBackupFileName(name, videoPath, 0, 0)) return false;
  hdp = name;
  if (folder && *folder) {
    // Only the file name is kept when a folder is given: "/a/clip_avi.HDP" with folder "/snd"
    // becomes "/snd/clip_avi.HDP".
    const size_t slash = hdp.find_last_of("/\\");
    std::string dir = folder;
    if (dir.back() != '/' && dir.back() != '\\') dir += '/';
    hdp = dir + (slash == std::string::npos ? hdp : hdp.substr(slash + 1));
  }
  return hdp.size() < MAX_PATH;
}

// The wave file of part n (from 0) beside the project.
std::string VideoSoundPartName(const std::string& hdp, int part) {
  // Relies on the name ending in a four-character extension. "clip_avi.HDP" gives "clip_avi.WAV"
  // for part 0 and "clip_avi_001.WAV" for part 1.
  std::string base = hdp.substr(0, hdp.size() - 4);  // without ".HDP"
  if (part > 0) {
    char number[16];
    std::snprintf(number, sizeof number, "_%03d", part);
    base += number;
  }
  return base + ".WAV";
}

// The saver of media projects: only a modified project is written; success
// resets its change count.
void VideoSoundSaveIfModified(ProjektInfo* projekt) {
  if (!(projekt->pi_StateFlags & PS_MODIFIED)) return;
  // After a failed save the project stays marked as modified, so a later save still has something
  // to write.
  if (!projectfiles::SaveProjekt(projekt)) return;
  projekt->pi_StateFlags &= ~PS_MODIFIED;
  projekt->pi_ChangeCount = 0;
}

}  // namespace

int32_t ImportVideoSoundToHDP(const char* videoPath, int32_t, int32_t, ProjektInfo* movie, ProjektInfo* videoProjekt,
                              ProjektInfo** soundProjekt, int32_t, const char* folder, ProjektInfo* existing) {
  return ImportVideoSoundToHDPInParts(videoPath, movie, videoProjekt, soundProjekt, folder, existing,
                                      JX_VIDEO_SOUND_PART_BYTES);
}

int32_t ImportVideoSoundToHDPInParts(const char* videoPath, ProjektInfo* movie, ProjektInfo* videoProjekt,
                                     ProjektInfo** soundProjekt, const char* folder, ProjektInfo* existing,
                                     int64_t partBytes) {
  if (soundProjekt) *soundProjekt = nullptr;
  std::string hdp;
  if (!soundProjekt || !videoPath || !*videoPath || partBytes <= 0 || !VideoSoundProjectName(hdp, videoPath, folder))
    return JX_VIDEO_SOUND_FAILED;

  IJXVovorAudioReader* reader = JxCreateDecodingReader();
  if (!reader) return JX_VIDEO_SOUND_FAILED;
  JXAudioInfo info{};
  info.cbSize = JX_AUDIOINFO_SIZE;
  // A zero block size would divide by zero below, and a part smaller than one frame would give 0
  // frames per part, so the loop would never advance.
  if (FAILED(reader->Open(videoPath, 0, 0, nullptr)) || FAILED(reader->GetAudioInfo(&info)) ||
      info.dwBlockAlign == 0 || info.llLength <= 0 || partBytes < info.dwBlockAlign) {
    reader->Release();
    return JX_VIDEO_SOUND_FAILED;
  }
  // Rounds down so that no part splits a sample frame: 10 bytes with 4-byte frames give 2 frames,
  // or 8 bytes.
  const LONGLONG framesPerPart = partBytes / info.dwBlockAlign;
  std::vector<std::string> written;
  bool ok = true;
  for (LONGLONG first = 0; ok && first < info.llLength; first += framesPerPart) {
    // The count of finished files is the part number, so names run on without gaps.
    const std::string wav = VideoSoundPartName(hdp, static_cast<int>(written.size()));
    ok = wav.size() < MAX_PATH &&
         JxWriteReaderRangeToWavFile(reader, wav.c_str(), first, framesPerPart * info.dwBlockAlign) == S_OK;
    if (ok) written.push_back(wav);
  }
  reader->Release();

  ProjektInfo* sound = nullptr;
  if (ok && written.size() == 1) {
    // An existing project takes the place of the loader; the wave file has been written all the
    // same.
    sound = existing;
    if (!sound)
      sound = projectfiles::LoadProjectFile(written[0].c_str(), 0, movie, kVideoSoundLoadOptions, 0, 0,
                                            kVideoSoundLoadTempo, nullptr);
    ok = sound != nullptr;
  }
  if (!ok) {
    // Also reached when the loader fails, so a finished wave file is removed too.
    for (const std::string& wav : written) DeleteFile(wav.c_str());
    return JX_VIDEO_SOUND_FAILED;
  }

  if (videoProjekt) {
    // The length is above 0, so at least one part was written and the first element exists. With
    // several parts, the video's project names the first.
    VideoSoundCopyPath(videoProjekt->pi_RecordedAudioFilePath, written[0]);
    videoProjekt->pi_OldRangeInfo = videoProjekt->pi_RangeInfo;
    videoProjekt->pi_Flags |= PF_SPLIT_PART;
  }
  if (!sound) return JX_VIDEO_SOUND_IN_PARTS;

  const size_t slash = hdp.find_last_of("/\\");
  VideoSoundCopyPath(sound->pi_DirName, slash == std::string::npos ? std::string() : hdp.substr(0, slash + 1));
  VideoSoundCopyPath(sound->pi_FileName, slash == std::string::npos ? hdp : hdp.substr(slash + 1));
  VideoSoundCopyPath(sound->pi_OriginalFileNameForHDP, written[0]);
  VideoSoundCopyPath(sound->pi_SourceFileName, videoPath);
  VideoSoundCopyPath(sound->pi_ParentVideoFilePath, videoPath);
  sound->pi_Flags |= PF_EXTRACTED_AUDIO;
  // The saver skips a project without this flag, so it must be set before the call.
  sound->pi_StateFlags |= PS_MODIFIED;
  ++sound->pi_ChangeCount;
  VideoSoundSaveIfModified(sound);
  *soundProjekt = sound;
  return JX_VIDEO_SOUND_IMPORTED;
}
