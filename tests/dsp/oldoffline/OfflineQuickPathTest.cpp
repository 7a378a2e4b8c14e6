// The quick overlap-add path of the offline filter (methods 0, 1 and 2) on a
// stereo sample: the channel it writes, and what it reads in each input mode.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dsp/oldoffline/OfflineFilter.h"
#include "dsp/oldoffline/OfflineFilterCurves.h"
#include "dsp/oldoffline/OfflineFilterFixture.h"

namespace offlinetest {
namespace {

using OfflineQuickPathTest = OfflineFilterTest;

// With flat curves: input mode 1 writes the mean of both channels into the
// channel at the filter offset, mode 2 gives that channel back as it was;
// the other channel and everything outside the range stay.
TEST_F(OfflineQuickPathTest, FlatCurvesWriteTheChannelOrTheMeanOfBothIntoTheOffsetChannel) {
  const int32_t N = 512, frames = 12000, start = 2000, length = 6000;
  std::vector<int16_t> pcm(2 * static_cast<size_t>(frames));
  for (int32_t t = 0; t < frames; ++t) {
    pcm[2 * t] = static_cast<int16_t>(std::lrint(7000.0 * std::sin(2 * M_PI * 440.0 * t / 48000.0)));
    pcm[2 * t + 1] = static_cast<int16_t>(std::lrint(5000.0 * std::sin(2 * M_PI * 3100.0 * t / 48000.0)));
  }
  struct Case {
    int32_t inputMode, method, offset;
  };
  for (const Case c : {Case{1, 0, 0}, Case{1, 1, 1}, Case{1, 2, 0}, Case{2, 1, 1}, Case{2, 2, 0}}) {
    SCOPED_TRACE(testing::Message() << "mode " << c.inputMode << " method " << c.method << " offset " << c.offset);
    OfflineFilterCurves() = FilterCurveStore{};
    PrepareAt(N);
    OfflineFilterSettings().Filter_Precision = c.method;
    OfflineFilterRunState().InputMode = c.inputMode;
    SampleInfo* s = NewSample(frames, 16, true);
    ASSERT_NE(s, nullptr);
    Put(s, pcm);
    ASSERT_EQ(RunOfflineSpectralFilter(OFFLINE_FILTER_PROCESS, s, nullptr, start, length, 0, frames, 2, 0, c.offset),
              1);
    const std::vector<int16_t> out = Get<int16_t>(s);
    int32_t worst = 0, otherChanged = 0, outsideChanged = 0;
    for (int32_t t = 0; t < frames; ++t) {
      const int32_t mine = 2 * t + c.offset, other = 2 * t + 1 - c.offset;
      otherChanged += out[other] != pcm[other];
      if (t < start || t >= start + length) {
        outsideChanged += out[mine] != pcm[mine];
        continue;
      }
      const double wanted = c.inputMode == 1 ? 0.5 * (pcm[2 * t] + pcm[2 * t + 1]) : pcm[mine];
      worst = std::max(worst, static_cast<int32_t>(std::ceil(std::fabs(out[mine] - wanted))));
    }
    EXPECT_LE(worst, 1);
    EXPECT_EQ(otherChanged, 0);
    EXPECT_EQ(outsideChanged, 0);
  }
}

}  // namespace
}  // namespace offlinetest
