// The style arrangement's naming conventions, the beat and rate conversions
// and the engine's random source.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "wizards/soundtrack/ECAHistory.h"
#include "wizards/soundtrack/ECARecords.h"

namespace {

// Checks the rules by which names in a style arrangement are read, the conversions between
// samples, beats and sample rates, the seeded random source and the history ring. Most tests put a
// table or a few fixed numbers through free functions and compare the results. The random source
// keeps its state between calls, so the tests that rely on it seed it first. The ring tests push
// pointers to local ints and read them back newest first.
TEST(SoundtrackConventions, TrackNamesGiveKindAndInstrument) {
  const struct {
    const char* name;
    int32_t kind;
    const char* instrument;
  } cases[] = {
      {"Bass SO_Piano", kECATrackSO, "Piano"}, {"SO_Strings", kECATrackSO, "Strings"},
      {"SV_Piano", kECATrackSV, "Piano"},      {"Drums D_", kECATrackD, ""},
      {"D_Kit", kECATrackD, "Kit"},            {"Pads", 0, ""},
      {"SO Piano", 0, ""},                     {"SOV_Piano", 0, ""},
  };
  for (const auto& c : cases) {
    std::string instrument;
    EXPECT_EQ(c.kind, ParseStyleTrackName(c.name, &instrument)) << c.name;
    // The instrument is compared just for names that carry a kind. The tag needs its underscore,
    // so "SO Piano" gives 0, and it may follow other words, as in "Bass SO_Piano".
    if (c.kind) EXPECT_EQ(c.instrument, instrument) << c.name;
  }
}

TEST(SoundtrackConventions, EmotionMarkerNamesAreRead) {
  // A comma inside the braces makes a header, even in "e{Calm,}"; without one the marker closes
  // the emotion. A number right after the name is read as the minimum length, so "e{Calm,16}" has
  // an empty sequence and no maximum.
  const struct {
    const char* text;
    ECAMarkerKind kind;
    const char* name;
    const char* sequence;
    int32_t minLength, maxLength;
    const char* suffix;
  } cases[] = {
      {"e{Happy,ABAC,16,64}intro", ECAMarkerKind::Header, "Happy", "ABAC", 16, 64, "intro"},
      {"e{Calm}", ECAMarkerKind::Closing, "Calm", "", 0, 0, ""},
      {"e{Calm}B", ECAMarkerKind::Closing, "Calm", "", 0, 0, "B"},
      {"e{Calm,}B", ECAMarkerKind::Header, "Calm", "", 0, 0, "B"},
      {"e{Calm,12,48}", ECAMarkerKind::Header, "Calm", "", 12, 48, ""},
      {"e{Calm,16}", ECAMarkerKind::Header, "Calm", "", 16, 0, ""},
      {"e{Calm,AB}outro", ECAMarkerKind::Header, "Calm", "AB", 0, 0, "outro"},
      {"e{Calm,AB,8,32,A}", ECAMarkerKind::Header, "Calm", "AB", 8, 32, "A"},
      {"B", ECAMarkerKind::Plain, "", "", 0, 0, "B"},
      {"outro", ECAMarkerKind::Plain, "", "", 0, 0, "outro"},
  };
  for (const auto& c : cases) {
    ECAMarkerName parsed;
    ASSERT_TRUE(ParseEmotionMarkerName(c.text, &parsed)) << c.text;
    EXPECT_EQ(c.kind, parsed.kind) << c.text;
    EXPECT_STREQ(c.name, parsed.name) << c.text;
    EXPECT_STREQ(c.sequence, parsed.sequence) << c.text;
    EXPECT_EQ(c.minLength, parsed.minLength) << c.text;
    EXPECT_EQ(c.maxLength, parsed.maxLength) << c.text;
    EXPECT_STREQ(c.suffix, parsed.suffix) << c.text;
  }
  ECAMarkerName parsed;
  // Braces without an emotion name are refused, whereas text without braces is accepted above as a
  // plain marker.
  EXPECT_FALSE(ParseEmotionMarkerName("e{}", &parsed));
  // Case is ignored, but the whole suffix has to match, so a trailing digit is enough to fail.
  EXPECT_TRUE(IsIntroOrOutroSuffix("Intro"));
  EXPECT_FALSE(IsIntroOrOutroSuffix("intro2"));
}

TEST(SoundtrackConventions, BeatsAndRates) {
  // 125 BPM at 44.1 kHz: a beat is 21168 samples.
  EXPECT_FLOAT_EQ(1.0f, BeatsBetween(125, 44100, 0, 21168));
  EXPECT_FLOAT_EQ(16.0f, BeatsBetween(125, 44100, 21168, 21168 * 17));
  // An end before the start gives 0 beats rather than a negative count; a zero tempo or a zero
  // rate also gives 0 instead of a division by zero.
  EXPECT_EQ(0.0f, BeatsBetween(125, 44100, 5000, 100));
  EXPECT_EQ(0.0f, BeatsBetween(0, 44100, 0, 100));
  EXPECT_EQ(0.0f, BeatsBetween(125, 0, 0, 100));
  EXPECT_EQ(44100, UserToStyleSamples(44100, 48000, 48000));
  EXPECT_EQ(48000, StyleToUserSamples(44100, 48000, 44100));
  EXPECT_EQ(2, UserToStyleSamples(44100, 48000, 2));  // 1.8375 rounds up
  EXPECT_EQ(-5, StyleToUserSamples(44100, 48000, -5));
  // With no style rate there is no ratio to apply, and the position comes back unchanged.
  EXPECT_EQ(777, StyleToUserSamples(0, 48000, 777));
}

TEST(SoundtrackConventions, RandomStaysInItsRangeAndRepeatsWithTheSeed) {
  SeedECARandom(7);
  std::vector<int32_t> first;
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(0, RandomInRange(0, 0));
    // The bounds are given high before low and still mean the range 1 to 3, both ends included.
    const int32_t v = RandomInRange(3, 1);
    EXPECT_GE(v, 1);
    EXPECT_LE(v, 3);
    first.push_back(RandomInRange(0, 100));
  }
  SeedECARandom(7);
  // The replay repeats the two unused draws in the same order, so each compared draw comes from
  // the same place in the sequence as in the first loop.
  for (int i = 0; i < 200; ++i) {
    RandomInRange(0, 0);
    RandomInRange(3, 1);
    EXPECT_EQ(first[static_cast<size_t>(i)], RandomInRange(0, 100));
  }
  bool low = false, high = false;
  for (int i = 0; i < 500; ++i) {
    const int32_t v = RandomInRange(0, 2);
    low = low || v == 0;
    high = high || v == 2;
  }
  EXPECT_TRUE(low && high) << "both ends are drawn";
}

// Compares values, not addresses, and treats a null on either side as different. This lets an
// equal int stored elsewhere match an entry in the ring.
bool SameInt(const int* a, const int* b) { return a && b && *a == *b; }

TEST(SoundtrackHistory, ResizeKeepsTheNewestInOrder) {
  ECAHistory<int, SameInt> ring(20);
  int values[12];
  for (int i = 0; i < 12; ++i) {
    values[i] = i;
    ring.Push(&values[i]);
  }
  bool lost = false;
  // Twelve entries go into five places, so 0 to 6 are dropped and the flag reports the loss.
  EXPECT_TRUE(ring.Resize(5, &lost));
  EXPECT_TRUE(lost);
  EXPECT_EQ(5, ring.Filled());
  std::vector<int> kept;
  for (const auto& e : ring.NewestFirst()) kept.push_back(*e.item);
  EXPECT_EQ((std::vector<int>{11, 10, 9, 8, 7}), kept);
  // The ring is full: the next push drops the oldest.
  int more = 12;
  ring.Push(&more);
  kept.clear();
  for (const auto& e : ring.NewestFirst()) kept.push_back(*e.item);
  EXPECT_EQ((std::vector<int>{12, 11, 10, 9, 8}), kept);
  // Asking for the present size, or for no places at all, returns false.
  EXPECT_FALSE(ring.Resize(5));
  EXPECT_FALSE(ring.Resize(0));
}

TEST(SoundtrackHistory, RememberCountsAndMovesToTheNewest) {
  ECAHistory<int, SameInt> ring(4);
  int a = 1, b = 2, c = 3, again = 1;
  ring.Push(&a);
  ring.Push(&b);
  ring.Push(&c);
  // The equal value lies at another address, yet the old entry is found: it moves from oldest to
  // newest with a use count of 2, and the ring still holds three entries.
  ring.Remember(&again);
  const auto entries = ring.NewestFirst();
  ASSERT_EQ(3u, entries.size());
  EXPECT_EQ(1, *entries[0].item);
  EXPECT_EQ(2, entries[0].uses);
  EXPECT_EQ(3, *entries[1].item);
  EXPECT_EQ(2, *entries[2].item);
  // Reading back stops at the oldest entry.
  EXPECT_TRUE(ring.ReadLatest());
  EXPECT_TRUE(ring.ReadPrevious());
  EXPECT_TRUE(ring.ReadPrevious());
  EXPECT_FALSE(ring.ReadPrevious());
  int d = 4;
  // The replacement does not take over the old entry's place, which was the oldest; it becomes the
  // newest and starts with one use.
  EXPECT_TRUE(ring.Replace(&b, &d));
  EXPECT_EQ(4, *ring.NewestFirst()[0].item);
  EXPECT_EQ(1, ring.NewestFirst()[0].uses);
  EXPECT_FALSE(ring.Contains(&b));
}

}  // namespace
