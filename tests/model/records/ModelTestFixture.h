// A program base with movies, tracks and objects built through the model's
// own functions, for the record and service tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/memory/ProgramBase.h"
#include "core/system/Requesters.h"
#include "support/ModelServiceSets.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "records/Ranges.h"

class ModelTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(1, InitProgramBase());
    SampleBase->sb_EditMode = 0;  // timeline
    savedServices_ = ExchangeModelServiceSets(ModelServiceSets{});
  }
  void TearDown() override {
    // Movies go first: their objects hold tracks of the media projects.
    std::stable_partition(projekts_.begin(), projekts_.end(),
                          [](const ProjektInfo* p) { return p->pi_Type != PROJEKT_MOVIE; });
    for (auto it = projekts_.rbegin(); it != projekts_.rend(); ++it) DeleteProjekt(*it);
    projekts_.clear();
    for (SampleInfo* sample : sources_) DeleteSample(nullptr, sample);
    sources_.clear();
    ExchangeModelServiceSets(savedServices_);
    FreeProgramBase();
  }

  // A movie with `tracks` tracks, kept for the tear-down.
  ProjektInfo* NewMovie(int32_t tracks, const char* name = "movie.vip") {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_TrackCount = tracks;
    params.npp_FileName = name;
    params.npp_DirName = "";
    params.npp_Sample.sp_Length = 48000;
    ProjektInfo* movie = CreateProjekt(&params, 0);
    if (movie) projekts_.push_back(movie);
    return movie;
  }

  // A media project of memory samples, kept for the tear-down.
  ProjektInfo* NewMedia(uint32_t sampleFlags, int32_t frames, const char* name = "media.wav", uint32_t kindFlags = 0,
                        int32_t tracks = 1) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_TrackCount = tracks;
    params.npp_FileName = name;
    params.npp_DirName = "";
    params.npp_Flags = kindFlags;
    params.npp_Sample.sp_Flags = sampleFlags;
    params.npp_Sample.sp_Length = frames;
    ProjektInfo* media = CreateProjekt(&params, CPF_NO_OVERVIEWS);
    if (media) projekts_.push_back(media);
    return media;
  }

  // A source track of the given kind without data, kept for the tear-down.
  SampleInfo* NewSource(uint32_t kind) {
    SampleParams params;
    InitSampleParams(&params);
    params.sp_Flags = SF_MOVIE_TRACK;  // no data of its own
    params.sp_Length = 1000;
    SampleInfo* sample = CreateSample(nullptr, &params, nullptr, false);
    if (sample) sample->si_Kind = kind;
    if (sample) sources_.push_back(sample);
    return sample;
  }

  static SampleInfo* Track(ProjektInfo* projekt, int32_t index) {
    return TrackOfNode(GetNthNode(&projekt->pi_SampleInfoList, projekt->pi_SampleInfos, index));
  }

  // An object on a track, appended in list order, using `source` when given.
  static PlayListEntry* AddObject(SampleInfo* track, int32_t start, int32_t end, SampleInfo* source = nullptr,
                                  ProjektInfo* sourceProjekt = nullptr, const char* name = "") {
    PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
    object->ple_StartZeit = start;
    object->ple_EndZeit = end;
    object->ple_TempEndZeit = end;
    object->ple_SourceSample = source;
    object->ple_SourceProjekt = sourceProjekt;
    std::strncpy(object->ple_Name, name, sizeof(object->ple_Name) - 1);
    LockSample(source);
    AddTail(&track->si_PlayListEntryList, &object->ple_MinNode, &track->si_PlayListEntries);
    return object;
  }

  std::vector<ProjektInfo*> projekts_;
  std::vector<SampleInfo*> sources_;
  ModelServiceSets savedServices_;
};
