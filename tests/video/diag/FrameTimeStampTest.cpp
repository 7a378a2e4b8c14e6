// The time stamp text of exported frames.
#include "video/diag/FrameTimeStamp.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>

#include "core/memory/TypedMemory.h"
#include "records/Projekt.h"
#include "video/bitmaps/LpbiLayout.h"

namespace {

TEST(FrameTimeStamp, NamesTheFrameItsTimeTheGivenTimeAndTheValue) {
  auto movie = std::make_unique<ProjektInfo>();
  movie->pi_Periods = 48000;
  movie->pi_FrameRate = 25.0;
  movie->pi_Type = 2;
  const std::string text = FormatFrameTimeStamp(movie.get(), 250, 12000, 3.25);
  // Frame 250 is 10 s in, the given time 12 s.
  EXPECT_TRUE(std::regex_match(text, std::regex(R"(000250-\S*10\S*  \S*12\S*    3\.2)"))) << text;
  EXPECT_EQ("", FormatFrameTimeStamp(nullptr, 1, 1, 1.0));
  // Without an active project the frame is left as it is.
  BITMAPINFOHEADER* frame = CreateLpbi(64, 56, 24, MEMTYPE_FRAME_CACHE);
  ASSERT_NE(nullptr, frame);
  std::fill(GetLpbiBits(frame), GetLpbiBits(frame) + GetLpbiImageSize(frame), 0x40);
  MarkFrameTimeStamp(frame, 250, 12000, 3.25);
  for (DWORD i = 0; i < GetLpbiImageSize(frame); ++i) ASSERT_EQ(0x40, GetLpbiBits(frame)[i]);
  FreeLpbiBlock(frame, MEMTYPE_FRAME_CACHE);
}

}  // namespace
