// Size estimation, bit-rate adaption, the content format record and the
// destination file list, from worked figures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "disc/discmaker/BitrateAdaption.h"
#include "disc/discmaker/ContentFormat.h"
#include "disc/discmaker/DestinationFileList.h"
#include "disc/discmaker/DiscSizes.h"

namespace {

using namespace jx::disc;

// Sizes are in bytes and movie lengths in samples at the rate passed beside them, while a smart
// part's file length is given in milliseconds. A size that cannot be worked out is answered as -1.
TEST(DiscSizes, OverheadFactorEstimatesAndCapacities) {
  struct Factor {
    int64_t a, b;
    double factor;
    int64_t expected;
  };
  // A factor takes the place of 1.08 only inside a range: 1.5 and 2.16 are applied to 100 × 10,
  // while -1, 1.0 and 2.5 all give 1080. So 2.16 still counts and 1.0 no longer does.
  for (const Factor& f : {Factor{100, 10, -1, 1080}, Factor{100, 10, 1.5, 1500}, Factor{100, 10, 2.5, 1080},
                          Factor{100, 10, 1.0, 1080}, Factor{100, 10, 2.16, 2160}})
    EXPECT_EQ(ApplyOverheadFactor(f.a, f.b, f.factor), f.expected) << f.factor;
  // 60 s at 48 kHz, 6,000,000 + 224,000 bit/s.
  EXPECT_EQ(DiscBytesPerSecond(6000000, 224000), 778000);
  // 778,000 bytes a second × 60 seconds × 1.08 = 50,414,400.
  EXPECT_EQ(PlainMovieEstimate(778000, 60 * 48000, 48000), 50414400);
  // 30,000 samples are 0.625 s and count as a full second; cutting the fraction off would give 0.
  EXPECT_EQ(MovieWholeSeconds(30000, 48000), 1);
  EXPECT_EQ(PlainMovieEstimate(-1, 48000, 48000), -1);
  EXPECT_EQ(PlainMovieEstimate(778000, 48000, 0), -1);
  // A smart part as long as its 10-second file, and one twice as long.
  EXPECT_NEAR(SmartPartFactor(10, 10000), 1.08 - 10 / 10.5 * 0.08, 1e-12);
  // The formula yields 1.08 - 20 / 10.5 × 0.08, about 0.928, and returns it unclamped.
  // ApplyOverheadFactor is what keeps such a factor from making the estimate smaller than the raw
  // data.
  EXPECT_LT(SmartPartFactor(20, 10000), 1.0);
  EXPECT_EQ(ApplyOverheadFactor(1000, 20, SmartPartFactor(20, 10000)), 21600);  // falls back to 1.08
  EXPECT_EQ(FileBytesPerSecond(10000000, 10000), 1000000u);
  // HD 1080: two hours in 64 bits; no rate.
  EXPECT_EQ(EstimateHdSize(int64_t{7200} * 48000, 48000, kHd1080BytesPerSecond), 10800000000LL);
  EXPECT_EQ(EstimateHdSize(48000, 0, kHd720BytesPerSecond), -1);

  struct Capacity {
    uint32_t type;
    int64_t size, expected;
  };
  // A size that does not suit its type is replaced by a default: 4,700,000,000 for types 0, 9 and
  // 10, and 681,574,400 for types 2 and 3. The size 1,047,527,424 is accepted unchanged for both
  // type 0 and type 1.
  for (const Capacity& c : {Capacity{0, 0, 4700000000LL}, Capacity{0, 8500000000LL, 8500000000LL},
                            Capacity{10, 700000000, 4700000000LL}, Capacity{1, 700000000, 700000000},
                            Capacity{2, 2000000000LL, 681574400}, Capacity{3, 104857599, 681574400},
                            Capacity{8, 700000000, 700000000}, Capacity{9, 20000000000LL, 4700000000LL},
                            Capacity{0, 1047527424, 1047527424}, Capacity{1, 1047527424, 1047527424}}) {
    int64_t capacity = 0;
    ASSERT_TRUE(CapacityOfDiscType(c.type, c.size, &capacity)) << c.type;
    EXPECT_EQ(capacity, c.expected) << c.type << " " << c.size;
  }
  // The 5 is a marker: an unknown type must answer false without touching the caller's value.
  int64_t capacity = 5;
  EXPECT_FALSE(CapacityOfDiscType(6, 0, &capacity));
  EXPECT_EQ(capacity, 5);
}

// Rates are in bit/s and sizes in bytes. The capacity less the fixed data leaves 4,500,000,000
// bytes, the figure the worked rates below start from, so a change here moves their expected
// values too.
BitrateFigures DvdFigures() {
  BitrateFigures f;
  f.current = 6000000;
  f.reference = 6000000;
  f.minimum = 2000000;
  f.maximum = 9800000;
  f.audio = 224000;
  f.used = 6000000000LL;
  f.capacity = 4700000000LL;
  f.fixed = 200000000;
  f.wholeSeconds = 7200;
  return f;
}

TEST(BitrateAdaption, ChoosesTheRateThatFillsTheDisc) {
  // Render = trunc(4,500,000,000 / 1.08 / 7,200 × 8 − 224,000) = 4,405,629.
  BitrateChoice c = ChooseAdaptedBitrate(DvdFigures());
  EXPECT_EQ(c.result, 0);
  EXPECT_EQ(c.candidate, BitrateCandidate::kRender);
  EXPECT_EQ(c.bitrate, 4406000u);
  EXPECT_TRUE(c.lowQuality);  // below (2 + 12) / 3 Mbit/s
  // With no limit configured, the minimum itself is logged as the limit.
  EXPECT_NE(c.log.find("BrVideoCalc[Render]=4406000 (Limit=2000000, Min=2000000, Max=9800000)"), std::string::npos);

  struct Case {
    const char* what;
    int64_t used, capacity, fixed;
    int32_t result;
    uint32_t message;
  };
  // In the last case 100,000,000 bytes remain: / 1.08 / 7,200 × 8 is about 102,880 bit/s, less
  // than the audio alone needs, so the video rate comes out negative. The used size must exceed
  // the capacity before any rate is looked for, as the first case shows.
  for (const Case& k : {Case{"fits", 4000000000LL, 4700000000LL, 0, 1, kMsgBitrateFits},
                        Case{"no room beside the fixed data", 6000000000LL, 4700000000LL, 4700000000LL, 1,
                             kMsgBitrateCannotFit},
                        Case{"even the lowest rate is too much", 60000000000LL, 4700000000LL, 4600000000LL, 1,
                             kMsgBitrateCannotFit}}) {
    BitrateFigures f = DvdFigures();
    f.used = k.used;
    f.capacity = k.capacity;
    f.fixed = k.fixed;
    const BitrateChoice choice = ChooseAdaptedBitrate(f);
    EXPECT_EQ(choice.result, k.result) << k.what;
    EXPECT_EQ(choice.message, k.message) << k.what;
    EXPECT_EQ(choice.candidate, BitrateCandidate::kNone) << k.what;
  }
  BitrateFigures none = DvdFigures();
  // The length is a divisor in every rate, so zero seconds is reported through failed and not as a
  // result of 1.
  none.wholeSeconds = 0;
  EXPECT_TRUE(ChooseAdaptedBitrate(none).failed);
}

TEST(BitrateAdaption, EveryCandidateIsTriedAndTheSmartCreditDecides) {
  // Render lies below the minimum, but copying the smart parts leaves enough
  // room for the rest: Smart is chosen.
  BitrateFigures f = DvdFigures();
  // Render gives 4,500,000,000 / 1.08 / 20,000 × 8 − 224,000 = 1,442,666, under the minimum of
  // 2,000,000. Only 20,000 − 16,000 = 4,000 seconds are left to encode for Smart.
  f.wholeSeconds = 20000;
  f.smartSeconds = 16000;
  f.smartBytes = 1000000000;
  BitrateChoice c = ChooseAdaptedBitrate(f);
  EXPECT_EQ(c.result, 0);
  EXPECT_EQ(c.candidate, BitrateCandidate::kSmart);
  // (4,500,000,000 − 1,000,000,000) / 1.08 / 4,000 × 8 − 224,000 = 6,257,481.
  EXPECT_EQ(c.bitrate, 6257000u);

  // Both at or above the quality mark: losses 0.1 (Render, with the credit)
  // and 0 (Smart).
  f = DvdFigures();
  // With both figures at 300,000 the quality mark is 300,000 as well. Render reaches 4,405,629 and
  // Smart (2,500,000,000 bytes over 3,600 seconds) about 4,920,032, so neither is ruled out and
  // the losses decide.
  f.minimum = 300000;
  f.reference = 300000;
  f.smartSeconds = 3600;
  f.smartBytes = 2000000000;
  c = ChooseAdaptedBitrate(f);
  EXPECT_EQ(c.candidate, BitrateCandidate::kSmart);
  // A credit of 0 lets Render win on an equal loss; an out-of-range credit counts as 10.
  f.creditSetting = 0;
  EXPECT_EQ(ChooseAdaptedBitrate(f).candidate, BitrateCandidate::kRender);
  f.creditSetting = 101;
  EXPECT_EQ(ChooseAdaptedBitrate(f).candidate, BitrateCandidate::kSmart);

  // The configured limit counts only strictly between minimum and maximum
  // and unless it is ignored.
  f = DvdFigures();
  // Render's 4,405,629 lies under this limit though above the minimum, so no rate is chosen.
  f.limitSetting = 5000000;
  EXPECT_EQ(ChooseAdaptedBitrate(f).result, 1);
  f.ignoreLimit = true;
  EXPECT_EQ(ChooseAdaptedBitrate(f).bitrate, 4406000u);
  f.ignoreLimit = false;
  f.limitSetting = 9800000;  // not below the maximum: the minimum holds
  EXPECT_EQ(ChooseAdaptedBitrate(f).bitrate, 4406000u);
}

TEST(BitrateAdaption, CandidatesRoundToTheNearestThousandKeepingTheirSign) {
  // Halves go away from zero (1500 becomes 2000), and a negative candidate is rounded by its
  // magnitude: -4600 becomes -5000, not -4000.
  const int64_t cases[][2] = {{4405629, 4406000}, {4405499, 4405000}, {-4600, -5000}, {-400, 0}, {0, 0}, {1500, 2000}};
  for (const auto& c : cases) EXPECT_EQ(RoundBitrateToThousands(c[0]), c[1]) << c[0];
  // (2,000,000 + 2 × 6,000,000) / 3 = 4,666,666.67, with the fraction cut off.
  EXPECT_EQ(QualityMark(2000000, 6000000), 4666666u);
}

TEST(BitrateAdaption, TheFittingTotalForWindowsMedia) {
  FittingFigures f;
  f.video = 19808000;
  f.minimum = 300000;
  f.maximum = 20000000;
  f.audio = 192000;
  f.used = 9000000000LL;
  f.capacity = 4700000000LL;
  f.seconds = 3600;
  // The total covers video and audio: 19,808,000 + 192,000. It is passed in as the present rate
  // and overwritten with the fitting one.
  uint32_t total = 20000000, message = 0;
  ASSERT_EQ(ComputeFittingTotalBitrate(f, &total, &message), 0);
  // 4,700,000,000 / 1.08 / 3,600 × 8 − 192,000 = 9,478,781 for the video. Unlike the adapted rate
  // above, it is not rounded to thousands.
  EXPECT_EQ(total, 9478781u + 192000u);
  // The maximum bounds the video share alone; the audio is added after the clamp, hence 8,192,000.
  f.maximum = 8000000;
  total = 20000000;
  ASSERT_EQ(ComputeFittingTotalBitrate(f, &total, &message), 0);
  EXPECT_EQ(total, 8192000u);
  total = 1000000;  // fits as it is
  EXPECT_EQ(ComputeFittingTotalBitrate(f, &total, &message), 1);
  EXPECT_EQ(message, kMsgBitrateFits);
  EXPECT_EQ(total, 1000000u);
  // The 9,478,781 that would fit is now under the minimum.
  f.minimum = 10000000;
  total = 20000000;
  EXPECT_EQ(ComputeFittingTotalBitrate(f, &total, &message), -1);
  EXPECT_EQ(message, kMsgBitrateCannotFit);
  f.seconds = 0.4;  // rounds to no second
  EXPECT_EQ(ComputeFittingTotalBitrate(f, &total, &message), -2);
}

// Zeroed except for the size word, which FillContentFormat checks before it writes anything.
ContentFormat Empty() {
  ContentFormat r{};
  r.cbSize = jx::discmaker::kContentFormatSize;
  return r;
}

ContentFormatSource Dvd() {
  ContentFormatSource s;
  s.width = 720;
  s.height = 576;
  s.aspect = 1.3333333333333333;
  s.vbr = 0;
  s.codec = 2;
  s.audioChannels = 2;
  s.audioSampleRate = 48000;
  return s;
}

// Reads by byte offset and not by field name, so a field that moves within the record fails the
// test. The copy avoids reading through a misaligned or wrongly typed pointer; the offset is not
// checked against the record's size.
uint32_t Word(const ContentFormat& r, size_t offset) {
  uint32_t v = 0;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(&r) + offset, 4);
  return v;
}

TEST(ContentFormat, TheDvdAndTheGenericPartAtTheirOffsets) {
  ContentFormat r = Empty();
  std::string log;
  ASSERT_TRUE(FillContentFormat(&r, Dvd(), false, &log));
  // aspect 4:3, size class 0, variable, audio format 2, stereo, no 96 kHz, DVD part.
  EXPECT_EQ(Word(r, 4), 1u);
  EXPECT_EQ(Word(r, 8), 0u);
  EXPECT_EQ(Word(r, 12), 1u);
  EXPECT_EQ(Word(r, 16), 2u);
  EXPECT_EQ(Word(r, 20), 2u);
  EXPECT_EQ(Word(r, 24), 0u);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&r)[40], 0);

  ContentFormatSource svcd = Dvd();
  svcd.discType = 2;
  // The same record is filled a second time, so the byte at 40 has to switch from the DVD part to
  // the generic one.
  ASSERT_TRUE(FillContentFormat(&r, svcd, false, &log));
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&r)[40], 1);
  EXPECT_EQ(Word(r, 44), 1u);  // MPEG
  EXPECT_EQ(Word(r, 64), 720u);
  EXPECT_EQ(Word(r, 68), 576u);
  float aspect = 0;
  std::memcpy(&aspect, reinterpret_cast<const uint8_t*>(&r) + 56, 4);
  EXPECT_FLOAT_EQ(aspect, 1.3333333f);
  EXPECT_EQ(Word(r, 72), 2u);
  // The ratio is stored as a float, so the expected value is that float widened; 4.0 / 3.0 as a
  // double would differ in the last digits.
  EXPECT_DOUBLE_EQ(AspectRatioOfContentFormat(&r), static_cast<double>(aspect));
}

TEST(ContentFormat, SizesCodecsAndKeptAspect) {
  struct Case {
    const char* what;
    uint32_t discType;
    int32_t width, height;
    uint32_t codec;
    bool ok;
    uint32_t sizeClass;
    const char* logged;
  };
  const Case cases[] = {
      {"704 wide", 0, 704, 480, 2, true, 1, nullptr},
      {"352 full", 3, 352, 576, 2, true, 2, nullptr},
      {"352 half", 0, 352, 240, 3, true, 3, nullptr},
      {"no standard size", 0, 640, 480, 2, true, 0, "no standard size (640x480) -> set fsDvdFull"},
      {"no codec on a DVD", 0, 720, 576, 0, false, 0, "Filling MPEG content settings failed!"},
      {"no codec on a VCD", 1, 352, 288, 0, true, 0, "AC_UNKNOWN -> genAudioFormat = AF_NONE"},
      {"codec 1", 1, 352, 288, 1, false, 0, "unknown audioformat"},
  };
  for (const Case& c : cases) {
    ContentFormat r = Empty();
    ContentFormatSource s = Dvd();
    s.discType = c.discType;
    s.width = c.width;
    s.height = c.height;
    s.codec = c.codec;
    std::string log;
    EXPECT_EQ(FillContentFormat(&r, s, false, &log), c.ok) << c.what;
    // The size class belongs to the DVD part and means nothing once generic is set.
    if (c.ok && !r.generic) EXPECT_EQ(r.dvdFrameSize, c.sizeClass) << c.what;
    if (c.ok && c.discType == 1 && c.codec == 0) EXPECT_EQ(r.genAudioFormat, 1u);
    if (c.logged) EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << ": " << log;
  }
  // A record of 84 bytes is refused and left as it was.
  ContentFormat wrong = Empty();
  wrong.cbSize = 84;
  // A marker value that shows whether the refused call wrote to the record.
  wrong.dvdAspect = 7;
  EXPECT_FALSE(FillContentFormat(&wrong, Dvd(), false, nullptr));
  EXPECT_EQ(wrong.dvdAspect, 7u);
  // Menus keep the 16:9 the record described, whatever the exporter says.
  ContentFormat wide = Empty();
  wide.dvdAspect = 0;
  // Gives the record something besides its size word. The bare record below also has a dvdAspect
  // of 0, yet reads as 4:3.
  wide.dvdAudioChannels = 2;
  ASSERT_TRUE(FillContentFormat(&wide, Dvd(), true, nullptr));
  EXPECT_EQ(wide.dvdAspect, 0u);
  // Only a size word: 4:3.
  const ContentFormat bare = Empty();
  EXPECT_DOUBLE_EQ(AspectRatioOfContentFormat(&bare), 4.0 / 3.0);
  EXPECT_DOUBLE_EQ(AspectRatioOfContentFormat(nullptr), 4.0 / 3.0);
}

TEST(DestinationFileList, FilesOfTheSameFolderGoByName) {
  char list[jx::discmaker::kConvertFileListSize];
  ASSERT_TRUE(BuildDestinationFileList({"/d/a/one.mpg", "/d/a/two.mpg", "/d/b/three.mpg"}, list));
  // The literal's own final zero is the closing empty entry, so sizeof counts 13 + 8 + 15 + 1 = 37
  // bytes.
  const char expected[] = "/d/a/one.mpg\0two.mpg\0/d/b/three.mpg\0";
  EXPECT_EQ(std::memcmp(list, expected, sizeof expected), 0);
  EXPECT_EQ(list[sizeof expected], 0);  // the closing empty entry

  // 2,047 bytes with their zeros fit (the closing zero is byte 2,048); 2,048 do not.
  const std::string first = "/x/" + std::string(1000, 'a');
  // 1,003 + 1 bytes and 1,042 + 1 bytes make 2,047. The folders differ, so neither path is
  // shortened.
  ASSERT_TRUE(BuildDestinationFileList({first, std::string("/y/") + std::string(1039, 'b')}, list));
  EXPECT_EQ(list[2046], 0);
  EXPECT_EQ(list[2047], 0);
  EXPECT_FALSE(BuildDestinationFileList({first, std::string("/y/") + std::string(1040, 'b')}, list));
  // A refused list is left empty, not half filled.
  EXPECT_EQ(list[0], 0);
  // The second path has no name after its folder, and an empty entry would end the list early for
  // a reader.
  EXPECT_FALSE(BuildDestinationFileList({"/x/a.mpg", "/x/"}, list));  // an empty entry
}

}  // namespace
