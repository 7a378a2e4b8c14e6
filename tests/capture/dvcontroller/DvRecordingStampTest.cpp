// The recording date of a DV frame, which finds the scenes of a tape: read
// from a real DV frame, and from nothing else. An HDV camcorder hands the
// recording pieces of an MPEG-2 transport stream; their bytes, read as DIF
// blocks, held "dates" that jumped at random and cut an eight-second HDV
// recording into 74 scenes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "DvTapeFixture.h"
#include "capture/dvcontroller/DVFilters.h"
#include "formats/support/FfmpegTool.h"

namespace {

constexpr size_t kPalFrame = 144000;
constexpr size_t kHdvPiece = 188 * 64;

TEST(DvRecordingStamp, ADvFrameHasItsDateAndTimeAndATransportStreamPieceHasNone) {
  const std::vector<uint8_t> tape = dvfix::ReadAll(dvfix::DvTape(true));
  ASSERT_GE(tape.size(), 2 * kPalFrame);
  int64_t first = -1, second = -1;
  ASSERT_TRUE(ReadDvRecordingStamp(tape.data(), kPalFrame, &first));
  ASSERT_TRUE(ReadDvRecordingStamp(tape.data() + kPalFrame, kPalFrame, &second));
  // The frames of one recording: the same second or the next.
  EXPECT_GE(second, first);
  EXPECT_LE(second, first + 1);

  // A cut-off frame or one that does not open with its header block.
  int64_t stamp = 7;
  EXPECT_FALSE(ReadDvRecordingStamp(tape.data(), kPalFrame - 80, &stamp));
  EXPECT_FALSE(ReadDvRecordingStamp(tape.data() + 80, kPalFrame, &stamp));
  EXPECT_EQ(stamp, 7);

  // Every piece of an HDV tape, as the camcorder hands them to a recording.
  const std::string hdv = readerfix::FfmpegFixture(
      "stamp-hdv.m2t", {"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25", "-t", "8", "-c:v", "mpeg2video", "-b:v",
                        "2M", "-f", "mpegts"});
  const std::vector<uint8_t> stream = dvfix::ReadAll(hdv);
  ASSERT_GT(stream.size(), 100 * kHdvPiece);
  int dated = 0;
  for (size_t at = 0; at + kHdvPiece <= stream.size(); at += kHdvPiece)
    if (ReadDvRecordingStamp(stream.data() + at, kHdvPiece, &stamp)) ++dated;
  EXPECT_EQ(dated, 0);
  // Nor does a stretch of it as long as a PAL frame.
  EXPECT_FALSE(ReadDvRecordingStamp(stream.data(), kPalFrame, &stamp));
}

}  // namespace
