/*
 * Checks the reduced copies of a track, called overviews, in which each value is the largest
 * magnitude of 128 elements of one channel. A second overview is built from the first in the same
 * way, so one of its values covers 16384 frames. The tests fill tracks with known patterns, let a
 * writing pointer, a page function or an update call build the overviews, and read them back with
 * ReadTrack. Overviews are often filled with a marker value first, so that untouched entries can
 * be told from computed ones.
 */
#include <gtest/gtest.h>

#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "model/media/SampleEngineTestSupport.h"
#include "model/media/WaveformOverview.h"
#include "support/ScopedValue.h"

namespace {

using samplestest::FillTrack;
using samplestest::ReadTrack;

class WaveformOverviewTest : public samplestest::SampleEngineTest {};


TEST(OverviewPeakTest, GroupValues) {
  const int16_t shorts[] = {5, -32768, 100};
  EXPECT_EQ(PeakShort(shorts, 3), 32767);
  const int16_t zeros[] = {0, 0};
  EXPECT_EQ(PeakShort(zeros, 2), 0);
  const int8_t bytes[] = {-128, 3};
  EXPECT_EQ(PeakByte(bytes, 2), 127);
  const float floats[] = {0.25f, -1.5f};
  EXPECT_EQ(PeakFloat(floats, 2), 1.5f);
  const int16_t positive[] = {-7, 12};
  EXPECT_EQ(PeakShort(positive, 2), 12);
}

TEST_F(WaveformOverviewTest, WritingPointerBuildsTheOverviewOfEachBlock) {
  ProjektInfo* projekt = MakeMediaProjekt(1, 40000, 16, SF_MEMORY, "media.HDP", true);
  ASSERT_NE(projekt, nullptr);
  SampleInfo* track = Track(projekt);
  ASSERT_NE(track->si_Overview, nullptr);
  // 40000 / 128 is 312.5, so there are 312 entries and 64 elements left over.
  ASSERT_EQ(track->si_Overview->si_Length, 40000 / 128);
  std::vector<float> values(40000, 0.0f);
  // Each group of 128 has one magnitude with alternating sign, so entry k must be k % 50. The 64
  // leftover elements have magnitude 12 and would raise the last entry above its 11 if they were
  // counted in.
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>((i / 128) % 50) * (i % 2 ? -1 : 1);
  FillTrack(track, values, VP_WRITE | VP_OVERVIEW);
  std::vector<float> overview = ReadTrack(track->si_Overview);
  // The partial group at the end (64 elements) has no value of its own and
  // leaves the last whole group's value alone.
  for (size_t k = 0; k < overview.size(); ++k) EXPECT_EQ(overview[k], static_cast<float>(k % 50)) << k;
}

// Unlike the leftover in the mono test, a last group that is only partly filled does get a value
// here: frames 384 to 499 give 499. Left and right are reduced separately, and the right side's
// negative samples count by magnitude.
TEST_F(WaveformOverviewTest, StereoBlockOfFiveHundredFramesGivesFourPairs) {
  ProjektInfo* projekt = MakeMediaProjekt(1, 1024, 16, SF_MEMORY | SF_STEREO, "media.HDP", true);
  ASSERT_NE(projekt, nullptr);
  SampleInfo* track = Track(projekt);
  SampleInfo* overview = track->si_Overview;
  ASSERT_NE(overview, nullptr);
  ASSERT_EQ(overview->si_Channels, 2);
  // A peak can't be negative, so -1 marks the entries that were never written.
  FillTrack(overview, std::vector<float>(overview->si_Length, -1.0f));
  std::vector<int16_t> block(1002, 0);
  for (int f = 0; f < 500; ++f) {
    block[2 * f] = static_cast<int16_t>(f);
    block[2 * f + 1] = static_cast<int16_t>(-f);
  }
  block[1000] = 30000;  // beyond the block: never read
  // The count is in elements, not frames: 1000 elements are 500 stereo frames.
  PageOverviewShortStereo(track, 0, 1000, block.data());
  std::vector<float> values = ReadTrack(overview);
  EXPECT_EQ((std::vector<float>(values.begin(), values.begin() + 10)),
            (std::vector<float>{127, 127, 255, 255, 383, 383, 499, 499, -1, -1}));
}

// The page start is changed by hand to provoke the error. The call must return 0 with exactly one
// requester, and the overview must keep its marker of 5.
TEST_F(WaveformOverviewTest, MisalignedDiskPageShowsTheErrorAndWritesNothing) {
  ProjektInfo* projekt = MakeMediaProjekt(1, 40000, 16, SF_FILE, "media.HDP", true);
  ASSERT_NE(projekt, nullptr);
  SampleInfo* track = Track(projekt);
  ASSERT_NE(track->si_Overview, nullptr);
  FillTrack(track->si_Overview, std::vector<float>(track->si_Overview->si_Length, 5.0f));
  VPointer* pointer = CreateShortPointer(track, 0, VP_WRITE | VP_OVERVIEW, __FILE__, __LINE__);
  ASSERT_NE(pointer, nullptr);
  // 40000 is not a multiple of 128, so the page would begin in the middle of a group.
  pointer->vp_Block->be_Page->pe_PhysStart = 40000;
  ScriptedRequesters boxes;
  EXPECT_EQ(BuildSubSampleForPage(pointer), 0);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(boxes.Shown()[0].text.find("PE->pe_PhysStart not aligned in BuildSubSampleForPage"), std::string::npos);
  // The true start is put back before the pointer is freed, and VP_OVERVIEW is taken out of the
  // mode so that the release isn't asked for an overview that would overwrite the marker.
  pointer->vp_Block->be_Page->pe_PhysStart = 0;
  pointer->vp_Mode = VP_WRITE;
  FreeVPointer(pointer, __FILE__, __LINE__);
  EXPECT_EQ(ReadTrack(track->si_Overview, 1)[0], 5.0f);
}

// With bit 0x4 set the update still returns 1 but leaves the overview alone, so the return value
// doesn't tell whether anything was rebuilt.
TEST_F(WaveformOverviewTest, DrawModeBitTwoSuppressesRebuilds) {
  ProjektInfo* projekt = MakeMediaProjekt(1, 4096, 16, SF_MEMORY, "media.HDP", true);
  ASSERT_NE(projekt, nullptr);
  SampleInfo* track = Track(projekt);
  FillTrack(track, std::vector<float>(4096, 77.0f));
  // Zeroed after the track is filled, so a later 77 can only come from the update.
  FillTrack(track->si_Overview, std::vector<float>(32, 0.0f));
  jxtest::ScopedValue drawMode(ProgramSettings.DrawModeArranger, 0x4);
  EXPECT_EQ(UpdateSampleOverview(track, 0, 4096, 0), 1);
  EXPECT_EQ(ReadTrack(track->si_Overview)[0], 0.0f);
  ProgramSettings.DrawModeArranger = 0;
  EXPECT_EQ(UpdateSampleOverview(track, 0, 4096, 0), 1);
  EXPECT_EQ(ReadTrack(track->si_Overview), std::vector<float>(32, 77.0f));
}

// Only the first half of 65536 frames is updated: 32768 / 128 = 256 pairs, or 512 entries, in the
// first level and 32768 / 16384 = 2 pairs in the second. What lies beyond must stay zero.
TEST_F(WaveformOverviewTest, StereoProjectRangeRebuildsBothLevels) {
  ProjektInfo* projekt = MakeMediaProjekt(2, 65536, 16, SF_MEMORY | SF_STEREO, "media.HDP", true);
  ASSERT_NE(projekt, nullptr);
  for (int t = 0; t < 2; ++t) {
    SampleInfo* track = Track(projekt, t);
    ASSERT_NE(track->si_Overview, nullptr);
    ASSERT_NE(track->si_Overview->si_Overview, nullptr);
    std::vector<float> values(131072);
    // The left value differs by track, 200 or 201, so a mix-up of the two tracks would show.
    for (size_t i = 0; i < values.size(); ++i) values[i] = (i % 2) ? -300.0f : 200.0f + t;
    FillTrack(track, values);
    FillTrack(track->si_Overview, std::vector<float>(track->si_Overview->si_Length, 0.0f));
    FillTrack(track->si_Overview->si_Overview,
              std::vector<float>(track->si_Overview->si_Overview->si_Length, 0.0f));
  }
  EXPECT_EQ(UpdateProjektOverviewRange(projekt, 0, 32768), 1);
  for (int t = 0; t < 2; ++t) {
    SampleInfo* track = Track(projekt, t);
    std::vector<float> first = ReadTrack(track->si_Overview);
    for (size_t k = 0; k < first.size(); ++k)
      EXPECT_EQ(first[k], k < 512 ? ((k % 2) ? 300.0f : 200.0f + t) : 0.0f) << k;
    std::vector<float> second = ReadTrack(track->si_Overview->si_Overview);
    EXPECT_EQ(second, (std::vector<float>{200.0f + t, 300.0f, 200.0f + t, 300.0f, 0, 0, 0, 0}));
  }
  EXPECT_EQ(UpdateProjektOverviewRange(nullptr, 0, 1), 0);
}

// Each overview is read in the element type of its track: the integer types limit their lowest
// value to 127 or 32767, and floats keep 0.75. The 16384 elements give 128 entries in the first
// level and a single one in the second.
TEST_F(WaveformOverviewTest, FloatAndByteTracksKeepTheirOwnElementType) {
  struct Case {
    int32_t bits;
    float value;
    float expected;
  };
  for (const Case& c : {Case{8, -128.0f, 127.0f}, Case{32, -0.75f, 0.75f}, Case{16, -32768.0f, 32767.0f}}) {
    ProjektInfo* projekt = MakeMediaProjekt(1, 16384, c.bits, SF_FILE, "m" + std::to_string(c.bits) + ".HDP", true);
    ASSERT_NE(projekt, nullptr);
    SampleInfo* track = Track(projekt);
    FillTrack(track, std::vector<float>(16384, c.value), VP_WRITE | VP_OVERVIEW);
    EXPECT_EQ(ReadTrack(track->si_Overview), std::vector<float>(128, c.expected)) << c.bits;
    // The first level is checked before this call, while it is still the work of the writing
    // pointer alone.
    EXPECT_EQ(UpdateProjektOverview(projekt, 0), 1);
    EXPECT_EQ(ReadTrack(track->si_Overview->si_Overview), std::vector<float>(1, c.expected)) << c.bits;
  }
}

}  // namespace
