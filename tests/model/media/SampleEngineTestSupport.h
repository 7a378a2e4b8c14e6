// Media projects with RAM or disk tracks for the sample engine's tests, and
// helpers to fill and read their tracks through pointers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/services/InstallServices.h"
#include "core/memory/DitherTable.h"
#include "core/memory/ProgramBase.h"
#include "core/samples/SamplePages.h"
#include "model/media/SampleEngineServices.h"
#include "support/ModelServiceSets.h"
#include "model/records/ProjektFunctions.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "support/TestSupport.h"

namespace samplestest {

// Every test runs with a fresh program base (two pages), the engine's
// services installed and no dither, so 24-bit round trips are exact.
class SampleEngineTest : public testing::Test {
 protected:
  void SetUp() override {
    savedServices_ = CurrentModelServiceSets();
    savedBaseServices_ = SetProgramBaseServices({});
    SetProgramBaseServices(savedBaseServices_);
    InstallServices(kSampleEngineServices);
    ASSERT_EQ(InitProgramBase(), 1);
    savedDither_ = DitherType;
    DitherType = 1;
  }
  void TearDown() override {
    for (ProjektInfo* projekt : projekts_) DeleteProjekt(projekt);
    projekts_.clear();
    FreeProgramBase();
    DitherType = savedDither_;
    ExchangeModelServiceSets(savedServices_);
    SetProgramBaseServices(savedBaseServices_);
  }

  // A media project of `tracks` tracks of `frames` frames each. flags:
  // SF_MEMORY or SF_FILE, with SF_STEREO for interleaved stereo tracks.
  ProjektInfo* MakeMediaProjekt(int32_t tracks, int32_t frames, int32_t bits, uint32_t flags,
                                const std::string& name = "media.HDP", bool overviews = false) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    folder_ = jxtest::ScratchDir("samples-" + std::to_string(projekts_.size())).string();
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_TrackCount = tracks;
    params.npp_DirName = folder_.c_str();
    params.npp_FileName = name.c_str();
    params.npp_SampleRate = 48000;
    params.npp_Sample.sp_Length = frames;
    params.npp_Sample.sp_Bits = bits;
    params.npp_Sample.sp_Flags = flags;
    ProjektInfo* projekt = CreateProjekt(&params, overviews ? 0 : CPF_NO_OVERVIEWS);
    if (projekt) projekts_.push_back(projekt);
    return projekt;
  }

  static SampleInfo* Track(ProjektInfo* projekt, int32_t index = 0) {
    MinNode* node = projekt->pi_SampleInfoList.mlh_Head;
    for (int32_t i = 0; node && node->mln_Succ && i < index; ++i) node = node->mln_Succ;
    return node && node->mln_Succ ? TrackOfNode(node) : nullptr;
  }

  std::string folder_;

 private:
  std::vector<ProjektInfo*> projekts_;
  ModelServiceSets savedServices_;
  ProgramBaseServices savedBaseServices_;
  int32_t savedDither_ = 3;
};

// Writes values[i] as element i through a writing pointer of the sample's
// width (floats as floats, integers as 8- or 16-bit values).
inline void FillTrack(SampleInfo* track, const std::vector<float>& values, uint32_t mode = VP_WRITE) {
  VPointer* pointer = CreateSampleVPointer(track, 0, mode, __FILE__, __LINE__);
  ASSERT_NE(pointer, nullptr);
  for (float value : values) WriteVPointerSample(pointer, value);
  FreeVPointer(pointer, __FILE__, __LINE__);
}

inline std::vector<float> ReadTrack(SampleInfo* track, int64_t count = -1) {
  if (count < 0) count = track->si_Length;
  std::vector<float> values;
  VPointer* pointer = CreateSampleVPointer(track, 0, VP_READ, __FILE__, __LINE__);
  if (!pointer) return values;
  for (int64_t i = 0; i < count; ++i) values.push_back(ReadVPointerSampleAsFloat(pointer));
  FreeVPointer(pointer, __FILE__, __LINE__);
  return values;
}

inline std::vector<float> Ramp(int64_t count, int32_t modulo, float scale = 1.0f) {
  std::vector<float> values(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i)
    values[static_cast<size_t>(i)] = static_cast<float>(static_cast<int32_t>(i % modulo) - modulo / 2) * scale;
  return values;
}

}  // namespace samplestest
