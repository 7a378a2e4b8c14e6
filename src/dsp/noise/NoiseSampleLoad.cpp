/*
 * Opens noise sample wave files as media projects, brings them to another rate through copies kept
 * on disk, and gives a sample the mixer that playback needs. LoadSampleProject and
 * GetResampledNoiseSample call each other: a project at the wrong rate is handed over, and its
 * copy is then loaded with rate 0, which ends the recursion. A successful resample closes the
 * project it was given, so the caller goes on with the returned pointer. InstallNoiseSampleMixers
 * registers the callback that frees the mixers PlayNoiseSampleProject sets up.
 */
#include "dsp/noise/NoiseSampleLoad.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "audio/output/MixerStrips.h"
#include "audio/playback/PlaybackInstall.h"
#include "audiofx/audioeffect/AudioEffect.h"
#include "audiofx/kernels/DialogPlayback.h"
#include "audiofx/proc/OfflineAudio.h"
#include "dsp/effects/SpectralEffects.h"
#include "dsp/noise/NoiseSampleStore.h"
#include "model/edit/OfflineProcessing.h"
#include "model/media/SampleData.h"
#include "model/records/ProjectStoreServices.h"
#include "model/records/RecordAttachments.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "records/Projekt.h"
#include "records/Sample.h"

ProjektInfo* LoadSampleProject(const char* path, const void*, bool flag, int32_t rate, void*) {
  if (!path || !*path) return nullptr;
  ProjektInfo* projekt = projectfiles::LoadProjectFile(path, 5, nullptr, flag ? 8u : 0u, 0, -1, 120.0f, nullptr);
  if (!projekt || rate <= 0) return projekt;
  if (projekt->pi_Periods > 0 && projekt->pi_Periods != rate) return GetResampledNoiseSample(projekt, rate);
  return projekt;
}

bool GetNoiseSampleFilePath(const ProjektInfo* sample, char* path, int32_t size) {
  if (!sample || !path || size <= 0) return false;
  std::string file = sample->pi_SourceFileName;
  // The two parts are joined as they stand, so pi_DirName has to bring its own trailing separator.
  if (file.empty()) file = std::string(sample->pi_DirName) + sample->pi_FileName;
  // An equal length fails too, as the terminating zero needs a byte: a buffer of 260 takes at most
  // 259 characters.
  if (file.empty() || static_cast<int32_t>(file.size()) >= size) return false;
  std::memcpy(path, file.c_str(), file.size() + 1);
  return true;
}

ProjektInfo* GetResampledNoiseSample(ProjektInfo* sample, int32_t rate) {
  if (!sample || rate <= 0 || sample->pi_Periods <= 0) return nullptr;
  char file[kProjektPathSize] = {};
  if (!GetNoiseSampleFilePath(sample, file, sizeof(file))) return nullptr;
  const std::string copy = ResampledNoiseSamplePath(file, rate);
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(copy).parent_path(), error);
  ProjektInfo* result = nullptr;
  if (std::filesystem::is_regular_file(copy, error)) {
    result = LoadSampleProject(copy.c_str(), nullptr, false, 0, nullptr);
  } else {
    // New rate over old, hence also the growth in frames: 22050 to 44100 gives 2, and 1000 frames
    // get a length of 2001 below, one of them spare.
    const double factor = static_cast<double>(rate) / sample->pi_Periods;
    auto* first = reinterpret_cast<SampleInfo*>(sample->pi_SampleInfoList.mlh_Head);
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_TrackCount = sample->pi_SampleInfos;
    params.npp_SampleRate = rate;
    params.npp_FileName = "resampled.wav";
    params.npp_DirName = "";
    params.npp_Flags = NPP_NOT_LISTED;
    params.npp_Sample.sp_Bits = first ? first->si_Bits : 16;
    params.npp_Sample.sp_Flags = SF_MEMORY | (first && first->si_Channels == 2 ? SF_STEREO : 0u);
    params.npp_Sample.sp_Length = static_cast<int32_t>(std::trunc(factor * sample->pi_Size + 1));
    ProjektInfo* target = CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
    if (target) {
      AudioProcessParams process{nullptr, kProcessResample, static_cast<float>(factor), rate};
      // The rate change has to succeed before the copy is saved. The target only serves to write
      // the file: it is deleted either way, and the result is opened afresh from disk.
      if (ApplyTempoChangeToObject(sample, target, &process, true) && SaveMediaProjektFile(copy.c_str(), target) != 0)
        result = LoadSampleProject(copy.c_str(), nullptr, false, 0, nullptr);
      DeleteProjekt(target);
    }
  }
  // Closed only once the copy is open, so after a null result the sample is still valid.
  if (result) shell::CloseOrDeleteProjekt(sample);
  return result;
}

void PlayNoiseSampleProject(ProjektInfo* sample, int32_t flag) {
  if (!sample) return;
  if (sample->pi_Type == PROJEKT_MEDIA && !GetMixMaster(sample)) InitProjectMixer(sample);
  TogglePlaybackFromDialog(sample, flag);
}

void InstallNoiseSampleMixers() {
  AttachmentKind<ProjektInfo> mixer;
  mixer.name = "noise sample mixer";
  // Also clears the play units that last played the sample.
  mixer.free = [](ProjektInfo* projekt) {
    if (projekt->pi_Type == PROJEKT_MEDIA && GetMixMaster(projekt)) FreeMovieMixer(projekt);
  };
  RegisterAttachmentKind(mixer);
}

void WriteDefaultNoiseSampleAdditions(CAudioEffect* effect) {
  if (!dynamic_cast<CVirtualDenoiser*>(effect)) return;
  float values[kAdditionKeys];
  // Values follow the table's order, not the parameter numbers: values[2] holds parameter 28 and
  // values[3] parameter 26.
  for (int32_t i = 0; i < kAdditionKeys; ++i)
    values[i] = effect->GetParameterValueById(kNoiseSampleAdditionKeys[i].parameter);
  WriteNoiseSampleAdditions(NoiseSampleStorePath("Default", ".nsa"), values);
}
