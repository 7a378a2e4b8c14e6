// Movies and style arrangements for the soundtrack generator's tests: the
// model's import fixture with the audio engine's state, loop waves of one
// constant value each, and a style arrangement of 125 BPM at 44.1 kHz with
// its emotion markers, "SO"/"SV"/"D" tracks and grouped loop objects.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/document/DocumentHelpers.h"
#include "app/document/ProjektLife.h"
#include "audio/AudioTestSupport.h"
#include "audio/output/AudioEngine.h"
#include "audio/output/MixerStrips.h"
#include "audio/output/PeakMeters.h"
#include "core/files/ProgramFolders.h"
#include "model/insert/AddFile.h"
#include "model/insert/ImportMedia.h"
#include "model/insert/ImportFixture.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "model/records/Undo.h"
#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "support/TestSupport.h"
#include "wizards/soundtrack/ECAEngine.h"
#include "wizards/soundtrack/ECARecords.h"
#include "wizards/soundtrack/ECAWrapper.h"

namespace soundtracktest {

constexpr int32_t kStyleRate = 44100;
constexpr int32_t kStyleBeat = 21168;  // samples of a beat at 125 BPM

inline void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A 16-bit stereo wave of `frames` frames of the one value.
inline void WriteConstantWave(const std::string& path, int32_t frames, int16_t value, int32_t rate = kStyleRate) {
  std::vector<uint8_t> bytes;
  const uint32_t data = static_cast<uint32_t>(frames) * 4;
  bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
  PutLe(bytes, data + 36, 4);
  bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLe(bytes, 16, 4);
  PutLe(bytes, 1, 2);
  PutLe(bytes, 2, 2);
  PutLe(bytes, static_cast<uint32_t>(rate), 4);
  PutLe(bytes, static_cast<uint32_t>(rate) * 4, 4);
  PutLe(bytes, 4, 2);
  PutLe(bytes, 16, 2);
  bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
  PutLe(bytes, data, 4);
  for (int32_t f = 0; f < frames * 2; ++f) PutLe(bytes, static_cast<uint16_t>(value), 2);
  jxtest::WriteFileBytes(path, bytes);
}

// The left samples of a 16-bit stereo wave with a 16-byte "fmt " chunk:
// the data chunk's size at offset 40, its samples from offset 44.
inline std::vector<int16_t> ReadLeftSamples(const std::string& path) {
  const std::vector<uint8_t> bytes = jxtest::ReadFileBytes(path);
  std::vector<int16_t> out;
  if (bytes.size() < 44) return out;
  const uint32_t size = bytes[40] | (bytes[41] << 8) | (bytes[42] << 16) | (uint32_t(bytes[43]) << 24);
  for (size_t at = 44; at + 3 < bytes.size() && at < 44 + size; at += 4)
    out.push_back(static_cast<int16_t>(bytes[at] | (bytes[at + 1] << 8)));
  return out;
}

class SoundtrackMovieTest : public importtest::ImportTest {
 protected:
  void SetUp() override {
    importtest::ImportTest::SetUp();
    savedFormat_ = AudioEngineFormat;
    savedDither_ = DitherType;
    AudioEngineFormat = AUDIO_FORMAT_FLOAT;
    DitherType = 1;
    PlaybackRate = 1.0;
    ResetPlaybackEvents();
    hd_ = folder_ + "/hd/";
    std::filesystem::create_directories(hd_);
    SetProgramFolder(kFolderSampleData, nullptr, hd_.c_str());
    SeedECARandom(4321);
    // The generator shows the movie afresh and closes the media projects it
    // no longer uses (before its waves are deleted) as the program does.
    ShellServiceSlot().Update([](ShellServices& s) {
      s.resetProjektDisplay = ResetProjektDisplay;
      s.closeAllProjekts = [] { CloseAllProjekts(); };
    });
  }
  void TearDown() override {
    ShellServiceSlot().Update([](ShellServices& s) {
      s.resetProjektDisplay = nullptr;
      s.closeAllProjekts = nullptr;
    });
    CECAEngine::DeleteInstance();
    delete wrapper_;
    wrapper_ = nullptr;
    for (ProjektInfo* p : mixers_) FreeProjectMixer(p);
    importtest::ImportTest::TearDown();
    AudioEngineFormat = savedFormat_;
    DitherType = savedDither_;
  }

  // A movie of `tracks` tracks at the rate (44.1 kHz unless told), `seconds`
  // long, with its mixer.
  ProjektInfo* Movie(int32_t tracks, int32_t seconds, int32_t rate = kStyleRate) {
    ProjektInfo* movie = NewMovie(tracks, rate);
    movie->pi_Periods = rate;
    movie->pi_Size = seconds * rate;
    InitProjectMixer(movie);
    mixers_.push_back(movie);
    movie->pi_RangeInfo.ri_Left = 0;
    movie->pi_RangeInfo.ri_Right = movie->pi_Size;
    AddStartEndMarkersAtRange(movie);  // a movie's START and END markers
    CreateUndoProjekt(movie);          // as every loaded movie has its current step
    return movie;
  }

  struct Loop {
    int32_t track, startBeat, beats, group;
    int16_t value;
  };
  // The style arrangement "calm.vip": tracks SO_Piano, SV_Piano, D_Drums;
  // markers at the beats given with their names; the loops as objects.
  ProjektInfo* StyleArrangement(const std::vector<std::pair<int32_t, std::string>>& markers,
                                const std::vector<Loop>& loops, const char* name = "calm.vip") {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_TrackCount = 3;
    params.npp_FileName = name;
    params.npp_DirName = folder_.c_str();
    params.npp_SampleRate = kStyleRate;
    params.npp_BPM = 125;
    params.npp_Sample.sp_Length = 8 * kStyleRate;
    ProjektInfo* style = CreateProjekt(&params, 0);
    style->pi_Periods = kStyleRate;
    style->pi_BPM = 125;
    style->pi_DrawMode = 0;
    const char* names[] = {"SO_Piano", "SV_Piano", "D_Drums"};
    int i = 0;
    for (MinNode* n = GetHead(&style->pi_SampleInfoList); n && i < 3; n = GetSucc(n), ++i)
      std::snprintf(reinterpret_cast<SampleInfo*>(n)->si_TrackName, kTrackNameSize, "%s", names[i]);
    int n = 0;
    for (const Loop& l : loops) {
      const std::string wave = Path("loop" + std::to_string(n++) + ".wav");
      WriteConstantWave(wave, l.beats * kStyleBeat, l.value);
      PlayListEntry* o = AddFileToArrangement(wave.c_str(), wave.c_str(), l.track, l.startBeat * kStyleBeat, style, 2,
                                              true, 0,
                                              ADD_NO_REDRAW | ADD_QUIET | ADD_NO_ADAPT | IMPORT_POSITION_GIVEN | IMPORT_TRACK_AS_GIVEN, -1);
      EXPECT_NE(nullptr, o) << wave;
      if (o) o->ple_GroupId = l.group;
    }
    for (const auto& [beat, text] : markers) {
      CursorPosition at{beat * kStyleBeat, text.c_str()};
      MarkerListEntry* m = NewCursorEntry(style, MARKER_EMOTION, &at, nullptr);
      std::snprintf(m->mle_Name, kMarkerNameSize, "%s", text.c_str());
    }
    return style;
  }

  // The engine on a wrapper of the movie, with a style of these emotions.
  CECAEngine* Engine(ProjektInfo* movie, const std::vector<std::string>& emotions, const std::string& vip,
                     const char* styleName = "Calm") {
    wrapper_ = new CECAWrapper(movie);
    CECAEngine* engine = CECAEngine::GetInstance();
    engine->SetInterfaces(wrapper_, wrapper_);
    SECAStyle copy;
    copy.tempo = 125;
    std::snprintf(copy.name, sizeof copy.name, "%s", styleName);
    for (size_t i = 0; i < emotions.size(); ++i) {
      auto* e = new SECAEmotion();
      e->index = static_cast<int16_t>(i);
      std::snprintf(e->name, sizeof e->name, "%s", emotions[i].c_str());
      std::snprintf(e->displayName, sizeof e->displayName, "%s", emotions[i].c_str());
      copy.emotions.push_back(e);
    }
    engine->SelectStyle(&copy, vip.c_str());
    return engine;
  }

  // Emotion markers in the movie at these seconds (the last one closes).
  void Mark(int32_t emotion, int32_t fromSecond, int32_t toSecond, int32_t rate = kStyleRate) {
    const short index = static_cast<short>(emotion);
    wrapper_->PlaceEmotionMarker(&index, fromSecond * rate, toSecond * rate, fromSecond * rate);
  }

  std::string hd_;
  CECAWrapper* wrapper_ = nullptr;
  std::vector<ProjektInfo*> mixers_;
  int32_t savedFormat_ = 0, savedDither_ = 0;
};

}  // namespace soundtracktest
