// Curve files of the dynamic effects pinned byte by byte, a file whose
// count disagrees with its length refused, and a recording of slider
// positions laid out over the object's source range.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "model/objects/EffectTable.h"
#include "model/objects/RubberBands.h"
#include "records/Envelope.h"
#include "support/TestSupport.h"
#include "titles/dynamicfx/CurveFiles.h"
#include "video/engine/EngineFixture.h"

namespace {

// The fixture puts one video object, samples 0 to 48000, on a fresh movie. The tests write curve
// files as raw bytes, load them into that object's effect 0 and read the curve back with Points.
// Saved files are read with Bytes and compared with an image that CurveFile builds independently
// of the code under test. The recording test skips files and checks how times and slider positions
// turn into points.
class CurveFilesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    movie_ = NewMovie(1);
    object_ = AddVideo(Track(movie_, 0), 0, 48000, FlatMedia(1, 2, 3));
  }
  // Gives the points in list order with their stored positions, not converted to source samples.
  // An object without a band for this effect yields an empty vector. The list ends at a tail node
  // whose mln_Succ is null; that node is no point and must not be cast.
  static std::vector<std::pair<int32_t, int32_t>> Points(PlayListEntry* o, int32_t id) {
    std::vector<std::pair<int32_t, int32_t>> out;
    RubberBand* band = FindRubberBand(o, id, false);
    for (MinNode* n = band ? band->rb_PointList.mlh_Head : nullptr; n && n->mln_Succ; n = n->mln_Succ) {
      auto* p = reinterpret_cast<RubberPoint*>(n);
      out.emplace_back(p->rp_Position, p->rp_Value);
    }
    return out;
  }
  // Binary mode keeps line-end bytes as they are. A file that can't be opened reads as empty, so
  // the comparison fails instead of crashing.
  static std::vector<uint8_t> Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  ProjektInfo* movie_ = nullptr;
  PlayListEntry* object_ = nullptr;
};

// Least significant byte first whatever the host's order: 0x01020304 becomes 04 03 02 01.
std::vector<uint8_t> Le32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

// Lays out a 20-byte header (four letters, then 1, id, flags and count) and 8 bytes per point. The
// count is written as passed, not taken from the points, so a test can make the two disagree.
// Negative values go out in two's complement: -32768 is 00 80 FF FF.
std::vector<uint8_t> CurveFile(int32_t id, uint32_t flags, uint32_t count,
                               const std::vector<std::pair<int32_t, int32_t>>& points) {
  std::vector<uint8_t> b = {'M', 'O', 'K', ' '};
  for (uint32_t v : {1u, static_cast<uint32_t>(id), flags, count}) {
    const auto w = Le32(v);
    b.insert(b.end(), w.begin(), w.end());
  }
  for (const auto& [position, value] : points) {
    for (uint32_t v : {static_cast<uint32_t>(position), static_cast<uint32_t>(value)}) {
      const auto w = Le32(v);
      b.insert(b.end(), w.begin(), w.end());
    }
  }
  return b;
}

TEST_F(CurveFilesTest, ACurveRoundTripsByBytes) {
  const auto folder = jxtest::ScratchDir("curves");
  const std::vector<std::pair<int32_t, int32_t>> points = {{0, -32768}, {12000, 5}, {48000, 32767}};
  jxtest::WriteFileBytes(folder / "in.MOK", CurveFile(0, 0, 3, points));
  ASSERT_TRUE(LoadCurveFile(object_, 0, true, (folder / "in.MOK").string()));
  EXPECT_EQ(Points(object_, 0), points);
  EXPECT_TRUE(FindRubberBand(object_, 0, false)->rb_Flags & RB_KEEP_RELATIVE);
  ASSERT_TRUE(SaveCurveFile(object_, 0, (folder / "out.MOK").string()));
  // The flags field is 1 here though the loaded file had 0: it reflects the band's state after
  // loading with true, not the bytes read.
  EXPECT_EQ(Bytes(folder / "out.MOK"), CurveFile(0, 1, 3, points));
}

TEST_F(CurveFilesTest, AFileWhoseCountDisagreesWithItsLengthIsRefused) {
  const auto folder = jxtest::ScratchDir("curves");
  // This point must survive the refused loads, so a load may not clear the curve before it has
  // accepted the file.
  AddRubberPoint(object_, 0, 100, 7, 0, false);
  const auto before = Points(object_, 0);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> extra = CurveFile(0, 0, 1, {{5, 6}});
  extra.push_back(0);
  std::vector<uint8_t> magic = CurveFile(0, 0, 0, {});
  magic[0] = 'X';
  // One point makes 28 bytes, while a count of 2 needs 36. The huge count comes with a bare
  // 20-byte header; reserving room for it before comparing lengths would ask for about 34 GB.
  const Case cases[] = {{"count above the points", CurveFile(0, 0, 2, {{5, 6}})},
                        {"count below the points", CurveFile(0, 0, 1, {{5, 6}, {7, 8}})},
                        {"a byte too many", extra},
                        {"huge count", CurveFile(0, 0, 0xFFFFFFFFu, {})},
                        {"short header", {'M', 'O', 'K', ' ', 1, 0}},
                        {"not a curve file", magic}};
  for (const Case& c : cases) {
    jxtest::WriteFileBytes(folder / "bad.MOK", c.bytes);
    EXPECT_FALSE(LoadCurveFile(object_, 0, false, (folder / "bad.MOK").string())) << c.what;
    EXPECT_EQ(Points(object_, 0), before) << c.what;
  }
  EXPECT_FALSE(LoadCurveFile(object_, 0, false, (folder / "missing.MOK").string()));
}

TEST_F(CurveFilesTest, ARecordingBecomesPointsProportionalToItsTimes) {
  AddRubberPoint(object_, 0, 20000, 1, 0, false);
  // The times span 1000, so the points fall at 0, 1/10, 3/10, 6/10 and all of the source range. A
  // slider position p becomes the value 32767 - p: 0 gives 32767 and 65535 gives -32768.
  LayOutCurveRecording(object_, 0, {1000, 1100, 1300, 1600, 2000}, {0, 32767, 65535, 32767, 0});
  const auto points = Points(object_, 0);
  ASSERT_EQ(points.size(), 5u) << "the earlier point goes";
  const int32_t length = object_->ple_EndSample - object_->ple_StartSample;
  const int32_t expected[] = {0, length / 10, length * 3 / 10, length * 6 / 10, length};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(points[i].first, object_->ple_StartSample + expected[i]) << i;
  EXPECT_EQ(points[0].second, 32767);
  EXPECT_EQ(points[1].second, 0);
  EXPECT_EQ(points[2].second, -32768);
}

}  // namespace
