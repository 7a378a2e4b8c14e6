// A program base with movies, tracks and objects built through the model's
// own functions, with a tempo-factor and reverse-play double standing in for
// the audio and video effect chains.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "core/memory/EditModes.h"
#include "core/memory/ProgramBase.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/Markers.h"
#include "support/ModelServiceSets.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "model/records/Undo.h"
#include "records/Ranges.h"

class ArrangementTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(1, InitProgramBase());
    SampleBase->sb_EditMode = 0;
    savedMouseMode_ = CurrentMouseMode;
    CurrentMouseMode = EDITMODE_SINGLE;
    factors_.clear();
    ModelServiceSets model;
    model.mixer.setTSPSResParams = [](PlayListEntry* object, double factor, double, int32_t) { factors_[object] = factor; };
    savedModel_ = ExchangeModelServiceSets(model);
    ArrangementServices arrangement;
    // One stretch factor an object; no sample-rate adaption.
    arrangement.getTempoFactor = [](PlayListEntry* object, uint32_t flags, ProjektInfo*) -> float {
      if (flags & TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION) return 1.0f;
      auto it = factors_.find(object);
      return it == factors_.end() ? 1.0f : static_cast<float>(it->second);
    };
    // Reverse play travels with copies of the object, as its effect does.
    arrangement.isStaticEffectActive = [](PlayListEntry* object, int32_t id) {
      return id == FX_REVERSE && object->ple_EffectValues[FX_REVERSE] == kReversedMark;
    };
    savedArrangement_ = SetArrangementServices(arrangement);
  }
  void TearDown() override {
    for (PlayListEntry* object : loose_) {
      UnLockSample(object->ple_SourceSample);
      FreePlayListEntry(object);
    }
    loose_.clear();
    // Movies go first: their objects hold tracks of the media projects.
    std::stable_partition(projekts_.begin(), projekts_.end(),
                          [](const ProjektInfo* p) { return p->pi_Type != PROJEKT_MOVIE; });
    for (auto it = projekts_.rbegin(); it != projekts_.rend(); ++it) DeleteProjekt(*it);
    projekts_.clear();
    for (SampleInfo* sample : sources_) DeleteSample(nullptr, sample);
    sources_.clear();
    ExchangeModelServiceSets(savedModel_);
    SetArrangementServices(savedArrangement_);
    CurrentMouseMode = savedMouseMode_;
    FreeProgramBase();
  }

  ProjektInfo* NewMovie(int32_t tracks) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_TrackCount = tracks;
    params.npp_FileName = "movie.vip";
    params.npp_DirName = "";
    params.npp_Sample.sp_Length = 48000;
    ProjektInfo* movie = CreateProjekt(&params, 0);
    if (movie) projekts_.push_back(movie);
    return movie;
  }

  // A source track of the given kind and length in frames, without data.
  SampleInfo* NewSource(uint32_t kind, int64_t frames = 1000) {
    SampleParams params;
    InitSampleParams(&params);
    params.sp_Flags = SF_MOVIE_TRACK;
    params.sp_Length = 10;
    SampleInfo* sample = CreateSample(nullptr, &params, nullptr, false);
    if (!sample) return nullptr;
    sample->si_Kind = kind;
    sample->si_Channels = 1;
    sample->si_Length = frames;
    sources_.push_back(sample);
    return sample;
  }

  static SampleInfo* Track(ProjektInfo* projekt, int32_t index) {
    return TrackOfNode(GetNthNode(&projekt->pi_SampleInfoList, projekt->pi_SampleInfos, index));
  }

  // A free-standing object (not on a track) the test owns.
  PlayListEntry* LooseObject(int32_t start, int32_t end, int32_t sourceStart, SampleInfo* source) {
    PlayListEntry* object = MakeObject(start, end, sourceStart, source);
    loose_.push_back(object);
    return object;
  }

  static PlayListEntry* MakeObject(int32_t start, int32_t end, int32_t sourceStart, SampleInfo* source) {
    PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
    object->ple_StartZeit = start;
    object->ple_EndZeit = end;
    object->ple_TempEndZeit = end;  // as the views draw it
    object->ple_StartSample = object->ple_OrigStartSample = sourceStart;
    object->ple_EndSample = object->ple_OrigEndSample = sourceStart + (end - start);
    object->ple_SourceSample = source;
    LockSample(source);
    return object;
  }

  // An object appended to a track.
  static PlayListEntry* AddObject(SampleInfo* track, int32_t start, int32_t end, SampleInfo* source,
                                  int32_t sourceStart = 0) {
    PlayListEntry* object = MakeObject(start, end, sourceStart, source);
    AddTail(&track->si_PlayListEntryList, &object->ple_MinNode, &track->si_PlayListEntries);
    return object;
  }

  static inline std::map<PlayListEntry*, double> factors_;
  static constexpr int32_t kReversedMark = 0x5EED;
  static void Reverse(PlayListEntry* object) { object->ple_EffectValues[FX_REVERSE] = kReversedMark; }

  // A START and an END marker.
  static void AddRangeMarkers(ProjektInfo* projekt, int32_t left, int32_t right) {
    CursorPosition start{left, nullptr};
    CursorPosition end{right, nullptr};
    NewCursorEntry(projekt, MARKER_START, &start, nullptr);
    NewCursorEntry(projekt, MARKER_END, &end, nullptr);
  }

  std::vector<ProjektInfo*> projekts_;
  std::vector<SampleInfo*> sources_;
  std::vector<PlayListEntry*> loose_;
  ModelServiceSets savedModel_;
  ArrangementServices savedArrangement_;
  uint32_t savedMouseMode_ = 0;
};
