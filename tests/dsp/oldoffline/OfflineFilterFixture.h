// Memory samples for the offline spectral filter's tests (mono or
// interleaved stereo, 16-bit or float) and a clean filter state per test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "audio/MovieFixture.h"
#include "core/samples/SamplePages.h"
#include "dsp/oldoffline/OfflineFilterCurves.h"
#include "records/Sample.h"

namespace offlinetest {

class OfflineFilterTest : public audiotest::MovieTest {
 protected:
  void SetUp() override {
    audiotest::MovieTest::SetUp();
    savedSettings_ = OfflineFilterSettings();
    OfflineFilterCurves() = FilterCurveStore{};
  }
  void TearDown() override {
    OfflineFilterSettings() = savedSettings_;
    OfflineFilterCurves() = FilterCurveStore{};
    audiotest::MovieTest::TearDown();
  }
  // A memory sample of `frames` frames; stereo samples interleave.
  SampleInfo* NewSample(int32_t frames, int32_t bits, bool stereo = false) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_FileName = "memory.wav";
    params.npp_DirName = "";
    params.npp_SampleRate = audiotest::kRate;
    params.npp_Sample.sp_Length = frames;
    params.npp_Sample.sp_Bits = bits;
    params.npp_Sample.sp_Flags = SF_MEMORY | (stereo ? SF_STEREO : 0u);
    ProjektInfo* media = CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
    if (!media) return nullptr;
    media_.push_back(media);
    return reinterpret_cast<SampleInfo*>(media->pi_SampleInfoList.mlh_Head);
  }
  template <class T>
  static void Put(SampleInfo* sample, const std::vector<T>& values) {
    VPointer* p = CreateVPointer(sample, 0, VP_WRITE, sizeof(T), __FILE__, __LINE__);
    for (T v : values) {
      *VPointerData<T>(p) = v;
      VPointerAdvance(p);
    }
    FreeVPointer(p, __FILE__, __LINE__);
  }
  template <class T>
  static std::vector<T> Get(SampleInfo* sample) {
    std::vector<T> values;
    VPointer* p = CreateVPointer(sample, 0, VP_READ, sizeof(T), __FILE__, __LINE__);
    for (int64_t i = 0; i < sample->si_Length; ++i) {
      values.push_back(*VPointerData<T>(p));
      VPointerAdvance(p);
    }
    FreeVPointer(p, __FILE__, __LINE__);
    return values;
  }
  // Curves prepared at N.
  static void PrepareAt(int32_t N) {
    OfflineFilterSettings().Resolution = N;
    PrepareFilterCurves();
  }

 private:
  SpectralFilterSettings savedSettings_;
};

}  // namespace offlinetest
