// A program base with a movie of tracks whose objects play wave files
// through media projects, built with the model's own functions, and the
// helpers to write source waves and read rendered ones back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/AudioTestSupport.h"
#include "audio/output/AudioServices.h"
#include "audio/output/BlockRenderer.h"
#include "audio/output/MixBuffers.h"
#include "audio/output/MixerStrips.h"
#include "audio/output/PeakMeters.h"
#include "audio/playback/PlayUnitOps.h"
#include "core/files/ProgramFolders.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "model/media/SampleEngineServices.h"
#include "model/objects/RubberBands.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "platform/ui/User.h"
#include "project/wave/WaveChunks.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "support/TestSupport.h"
#include "video/paint/VideoPaint.h"

namespace audiotest {

constexpr int32_t kRate = 48000;

inline void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A 16-bit PCM wave file of interleaved samples.
inline void WriteWave(const std::filesystem::path& file, const std::vector<int16_t>& samples, int channels) {
  std::vector<uint8_t> bytes;
  const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
  PutLe(bytes, data + 36, 4);
  bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLe(bytes, 16, 4);
  PutLe(bytes, 1, 2);
  PutLe(bytes, channels, 2);
  PutLe(bytes, kRate, 4);
  PutLe(bytes, kRate * channels * 2, 4);
  PutLe(bytes, channels * 2, 2);
  PutLe(bytes, 16, 2);
  bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
  PutLe(bytes, data, 4);
  const auto* raw = reinterpret_cast<const uint8_t*>(samples.data());
  bytes.insert(bytes.end(), raw, raw + data);
  jxtest::WriteFileBytes(file, bytes);
}

// The samples of a 16-bit wave file the renderer wrote, read from the
// documented offsets: the data chunk follows a 16-byte "fmt " chunk.
inline std::vector<int16_t> ReadWaveSamples(const std::filesystem::path& file) {
  const std::vector<uint8_t> bytes = jxtest::ReadFileBytes(file);
  if (bytes.size() < 44) return {};
  const uint32_t size = bytes[40] | (bytes[41] << 8) | (bytes[42] << 16) | (uint32_t(bytes[43]) << 24);
  std::vector<int16_t> samples(size / 2);
  if (size > 0 && bytes.size() >= 44 + size) std::memcpy(samples.data(), bytes.data() + 44, size);
  return samples;
}

// The program's project files free a project's wave texts with it; a test
// without them does so before it deletes the project.
inline void DeleteProjektAndTexts(ProjektInfo* projekt) {
  FreeRiffSampleInfo(projekt);
  DeleteProjekt(projekt);
}

class MovieTest : public AudioEngineState {
 protected:
  void SetUp() override {
    AudioEngineState::SetUp();
    InstallSampleEngineServices();
    ASSERT_EQ(1, InitProgramBase());
    savedAudio_ = SetAudioServices({});
    savedBlock_ = MixdownBlockLength;
    folder_ = jxtest::ScratchDir("audio");
    // What the movie renders into new media (applied effects, offline
    // processes) lands in the test's own folder, never in the current one.
    GetProgramFolder(kFolderSampleData, nullptr, savedDataFolder_, MAX_PATH, 0);
    SetProgramFolder(kFolderSampleData, nullptr, (folder_.string() + "/").c_str());
    AudioEngineFormat = AUDIO_FORMAT_FLOAT;
    ResetPlaybackEvents();
    // No movie of an earlier test is playback's current project: a new
    // movie made at its address would be taken for it.
    ClearCurrentProject();
  }
  void TearDown() override {
    // A test that played leaves its play units open: closed here, the
    // device's buffers come back through the messages handled after it.
    CloseAllPlayUnits();
    for (MSG msg; PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);) DispatchMessage(&msg);
    // The drawing handles a painted frame opened on a project go with it,
    // as the program's media frames give them back when a project goes.
    if (movie_) ReleaseProjectDrawDib(movie_);
    for (ProjektInfo* media : media_) ReleaseProjectDrawDib(media);
    if (movie_) {
      FreeProjectMixer(movie_);
      DeleteProjektAndTexts(movie_);
    }
    for (ProjektInfo* media : media_) DeleteProjektAndTexts(media);
    // The wave texts of the projects the test left loaded go too, as the
    // program's project files would free them with the projects.
    if (ProgramBase* base = SampleBase) {
      for (ProjektInfo* p : ProjektsIn(&base->sb_ProjektList)) FreeRiffSampleInfo(p);
      for (ProjektInfo* p : ProjektsIn(&base->sb_PLProjektList)) FreeRiffSampleInfo(p);
    }
    ClearCurrentProject();
    FreeProgramBase();
    FreeAudioBlockBuffers();
    ResetPlaybackEvents();
    SetAudioServices(savedAudio_);
    MixdownBlockLength = savedBlock_;
    SetProgramFolder(kFolderSampleData, nullptr, savedDataFolder_);
    AudioEngineState::TearDown();
  }

  ProjektInfo* NewMovie(int32_t tracks, int32_t size) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_TrackCount = tracks;
    params.npp_FileName = "movie.vip";
    params.npp_DirName = "";
    params.npp_SampleRate = kRate;
    params.npp_Sample.sp_Length = size;
    movie_ = CreateProjekt(&params, 0);
    if (!movie_) return nullptr;
    movie_->pi_Periods = kRate;
    movie_->pi_Size = size;
    InitProjectMixer(movie_);
    for (int32_t i = 0; i < tracks; ++i) Track(i)->si_TrackFlags = TRACK_DEFAULT_FLAGS;
    return movie_;
  }

  SampleInfo* Track(int32_t index) {
    MinNode* node = movie_->pi_SampleInfoList.mlh_Head;
    for (int32_t i = 0; i < index; ++i) node = node->mln_Succ;
    return reinterpret_cast<SampleInfo*>(node);
  }

  // A media project reading a wave file of these samples; its first track.
  SampleInfo* NewSource(const std::string& name, const std::vector<int16_t>& samples, int channels) {
    const std::filesystem::path file = folder_ / (name + ".WAV");
    WriteWave(file, samples, channels);
    NewProjektParams params;
    InitNewProjektParams(&params);
    const std::string dir = folder_.string() + "/";
    const std::string hdp = name + ".HDP";
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_DirName = dir.c_str();
    params.npp_FileName = hdp.c_str();
    params.npp_SampleRate = kRate;
    params.npp_Sample.sp_Length = static_cast<int32_t>(samples.size() / channels);
    params.npp_Sample.sp_Bits = 16;
    params.npp_Sample.sp_Flags = SF_FILE | SF_EXISTING | SF_WAVE | (channels == 2 ? SF_STEREO : 0);
    ProjektInfo* media = CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
    if (!media) return nullptr;
    media_.push_back(media);
    return reinterpret_cast<SampleInfo*>(media->pi_SampleInfoList.mlh_Head);
  }

  // An object of `length` frames at `start` playing the source from
  // `sourceStart`, appended to the track.
  PlayListEntry* AddObject(int32_t track, int32_t start, int32_t length, SampleInfo* source, int32_t sourceStart) {
    PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
    object->ple_StartZeit = start;
    object->ple_EndZeit = object->ple_TempEndZeit = start + length;
    object->ple_StartSample = object->ple_OrigStartSample = sourceStart;
    object->ple_EndSample = object->ple_OrigEndSample = sourceStart + length;
    object->ple_SourceSample = source;
    object->ple_Volume = 65535;
    LockSample(source);
    SampleInfo* t = Track(track);
    AddTail(&t->si_PlayListEntryList, &object->ple_MinNode, &t->si_PlayListEntries);
    return object;
  }

  std::filesystem::path folder_;
  char savedDataFolder_[MAX_PATH] = {};
  ProjektInfo* movie_ = nullptr;
  std::vector<ProjektInfo*> media_;

 private:
  AudioServices savedAudio_;
  int32_t savedBlock_ = 0;
};

}  // namespace audiotest
