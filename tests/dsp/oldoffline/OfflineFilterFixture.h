// Memory samples for the offline spectral filter's tests (mono or
// interleaved stereo, 16-bit or float) and a clean filter state per test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "audio/MovieFixture.h"
#include "dsp/fftengine/MemoryTrack.h"
#include "dsp/oldoffline/OfflineFilter.h"
#include "dsp/oldoffline/OfflineFilterCurves.h"
#include "records/Sample.h"

namespace offlinetest {

class OfflineFilterTest : public audiotest::MovieTest {
 protected:
  // The filter's settings, curves and run state are the module's: each test
  // starts from the same ones and gives them back, whatever it ran.
  void SetUp() override {
    audiotest::MovieTest::SetUp();
    savedSettings_ = OfflineFilterSettings();
    savedRun_ = OfflineFilterRunState();
    OfflineFilterCurves() = FilterCurveStore{};
  }
  void TearDown() override {
    OfflineFilterSettings() = savedSettings_;
    OfflineFilterRunState() = savedRun_;
    OfflineFilterCurves() = FilterCurveStore{};
    audiotest::MovieTest::TearDown();
  }
  // A memory sample of `frames` frames; stereo samples interleave.
  SampleInfo* NewSample(int32_t frames, int32_t bits, bool stereo = false) {
    return dsptest::NewMemorySample(frames, bits, audiotest::kRate, stereo, &media_);
  }
  template <class T>
  static void Put(SampleInfo* sample, const std::vector<T>& values) {
    dsptest::PutTrackValues(sample, values);
  }
  template <class T>
  static std::vector<T> Get(SampleInfo* sample) {
    return dsptest::GetTrackValues<T>(sample);
  }
  // Curves prepared at N.
  static void PrepareAt(int32_t N) {
    OfflineFilterSettings().Resolution = N;
    PrepareFilterCurves();
  }

 private:
  SpectralFilterSettings savedSettings_;
  OfflineFilterRun savedRun_{};
};

}  // namespace offlinetest
