// An object's own effect chains as the renderer reaches them: a first chain
// that pulls the source through the tempo fill hears exactly the object's
// source (or as much more as it asks for), with the fill's markers; a second
// chain gets the finished object; a chain that rings on is heard for 220500
// samples past the object's end and no longer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "audio/ThreeObjectMovie.h"
#include "audio/output/AudioEngine.h"
#include "audio/output/AudioServices.h"
#include "audio/output/BlockRenderer.h"
#include "audio/output/MasterChains.h"
#include "audio/output/ObjectChains.h"

namespace audiotest {
namespace {

constexpr int32_t kStart = 1000, kLength = 20000, kOffset = 300;

// A chain of the effect framework, as the renderer sees it through its
// services: mode 0 passes its input on, mode 1 plays it at twice the speed
// (it pulls two frames for each it gives), mode 2 passes it on and then, once
// the data has ended, keeps sounding (a constant level, as a long echo).
struct FakeChain {
  int mode = 0;
  bool ringsOn = false;
  bool post = false;  // a second chain that silences the object
  ObjectFillRequest request{};
  std::vector<float> input;
  bool dataEnded = false;
  int32_t calls = 0, tailQuestions = 0, stops = 0, postCalls = 0;
  std::vector<std::string> firstMarkers;
};
FakeChain fake;

int32_t RunChain(PlayListEntry*, void* destination, int32_t bytes, int32_t position, int32_t input, int32_t output,
                 ObjectFillOwner* owner, int32_t (*fill)(ObjectFillRequest*)) {
  if (input != CHAIN_FORMAT_FLOAT_STEREO || output != CHAIN_FORMAT_FLOAT_STEREO) return -1;
  ObjectFillRequest& r = fake.request;
  if (!(r.ofr_State & FILL_STARTED)) r.ofr_FillPosition = position;
  const bool first = fake.calls++ == 0;
  const int32_t frames = bytes / 8;
  const int32_t pulled = fake.mode == 1 ? 2 * frames : frames;
  fake.input.assign(2 * static_cast<size_t>(pulled), 0.0f);
  r.ofr_OwnerKind = FILL_OWNER_OBJECT;
  r.ofr_Owner = owner;
  r.ofr_Format = input;
  r.ofr_Destination = fake.input.data();
  r.ofr_Bytes = pulled * 8;
  if (fill(&r) != 1) return -1;
  if (first)
    for (const TempoMarker& m : r.ofr_Markers) fake.firstMarkers.emplace_back(m.tm_Text);
  auto* out = static_cast<float*>(destination);
  int32_t endsAt = fake.dataEnded ? 0 : pulled;
  for (const TempoMarker& m : r.ofr_Markers)
    if (std::string(m.tm_Text) == "Data end") endsAt = std::min(endsAt, m.tm_Position);
  for (int32_t f = 0; f < frames; ++f) {
    const int32_t from = fake.mode == 1 ? 2 * f : f;
    for (int c = 0; c < 2; ++c) out[2 * f + c] = fake.input[2 * from + c];
    if (fake.mode == 2 && from >= endsAt) out[2 * f] = out[2 * f + 1] = 0.125f;
  }
  if (endsAt < pulled) fake.dataEnded = true;
  return 1;
}

AudioServices FakeServices() {
  AudioServices services;
  services.objectChainInfo = [](PlayListEntry*, int32_t chain, int32_t* rate, bool* takesInt16) {
    if (chain == 1) return fake.post;
    *rate = 0;
    *takesInt16 = false;
    return true;
  };
  services.runObjectSourceChain = RunChain;
  services.runObjectPostChain = [](PlayListEntry*, int32_t, void* frames, int32_t bytes) {
    ++fake.postCalls;
    std::memset(frames, 0, static_cast<size_t>(bytes));
  };
  services.objectChainRingsOn = [](PlayListEntry*) {
    ++fake.tailQuestions;
    return fake.ringsOn;
  };
  services.stopObjectChainsLocally = [](PlayListEntry*) { ++fake.stops; };
  return services;
}

class ObjectChainTest : public MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    fake = FakeChain{};
    MixdownBlockLength = 3000;
  }

  // One stereo object playing its source from kOffset on.
  void BuildMovie(int32_t movieFrames) {
    ASSERT_TRUE(NewMovie(1, movieFrames));
    source_ = Signal(kOffset + 2 * kLength + 10, 2, 440, 9000, 1);
    SampleInfo* s = NewSource("s", source_, 2);
    ASSERT_TRUE(s);
    object_ = AddObject(0, kStart, kLength, s, kOffset);
    object_->ple_SourceProjekt = media_.back();
    object_->ple_StartOffset = kOffset;
    object_->ple_EndOffset = kOffset + kLength;
    object_->ple_Flags2 |= 0x2000000;  // a remix object
  }

  std::vector<int16_t> Render(const char* name) {
    const auto file = folder_ / name;
    if (MixdownToFile(movie_, file.c_str(), MIXDOWN_RENDER_ONLY, 0, movie_->pi_Size, -1) != 1) return {};
    return ReadWaveSamples(file);
  }

  std::vector<int16_t> source_;
  PlayListEntry* object_ = nullptr;
};

TEST_F(ObjectChainTest, AFirstChainThatPullsTheTempoFillHearsTheObjectsSource) {
  BuildMovie(32000);
  const std::vector<int16_t> direct = Render("direct.WAV");
  ASSERT_EQ(2u * 32000, direct.size());
  SetAudioServices(FakeServices());
  EXPECT_EQ(direct, Render("chain.WAV"));
  EXPECT_GT(fake.calls, 6);
  // The first fill tells the time-stretch what the object is.
  const std::vector<std::string> info{"LEN_F_" + std::to_string(media_.back()->pi_Size), "RMX",
                                      "LEN_O_" + std::to_string(kLength)};
  EXPECT_EQ(info, fake.firstMarkers);
  EXPECT_EQ(1, fake.stops) << "the chains stop once, where the object has finished";
}

TEST_F(ObjectChainTest, AChainCanTakeMoreSourceThanItGivesOut) {
  BuildMovie(32000);
  fake.mode = 1;
  SetAudioServices(FakeServices());
  const std::vector<int16_t> fast = Render("fast.WAV");
  ASSERT_EQ(2u * 32000, fast.size());
  // At twice the speed the object's frame k is the source's frame 2k; its
  // source ends halfway through the object, silence after that.
  for (int32_t k : {0, 1, 2999, 3000, 7001, kLength / 2 - 1}) {
    SCOPED_TRACE(k);
    for (int c = 0; c < 2; ++c) {
      const int32_t want = source_[2 * (kOffset + 2 * k) + c];
      EXPECT_NEAR(want, fast[2 * (kStart + k) + c], 1);
    }
  }
  for (int32_t k : {kLength / 2 + 5, kLength - 1}) EXPECT_EQ(0, fast[2 * (kStart + k)]) << k;
}

// A loop shorter than the fill repeats within it; every wrap brings a "Loop
// end" and a "Beat" marker at its frame, divided by the pitch factor once the
// fill has started; the look-ahead only counts on.
TEST_F(ObjectChainTest, TheTempoFillMarksEveryLoopEndAndRefusesForeignRequests) {
  BuildMovie(32000);
  object_->ple_Flags |= PLE_LOOPED;
  object_->ple_OrigLoopStart = kOffset;
  object_->ple_OrigLoopEnd = kOffset + 1000;
  ObjectFillOwner owner{nullptr, movie_, Track(0), object_, 1};
  std::vector<int16_t> values(2 * 2500);
  ObjectFillRequest r{};
  r.ofr_OwnerKind = FILL_OWNER_OBJECT;
  r.ofr_Owner = &owner;
  r.ofr_Format = CHAIN_FORMAT_INT16_STEREO;
  r.ofr_Destination = values.data();
  r.ofr_Bytes = 2500 * 4;
  r.ofr_FillPosition = kStart;
  r.ofr_LookAhead = 600;
  ASSERT_EQ(1, ObjectTempoFill(&r));
  std::vector<std::pair<std::string, int32_t>> wraps;
  for (const TempoMarker& m : r.ofr_Markers)
    if (m.tm_Value != -2) wraps.emplace_back(m.tm_Text, m.tm_Position);
  const std::vector<std::pair<std::string, int32_t>> want{
      {"Loop end", 1000}, {"Beat", 1000}, {"Loop end", 2000}, {"Beat", 2000}, {"Loop end", 3000}, {"Beat", 3000}};
  EXPECT_EQ(want, wraps);
  // The loop's frames, repeated.
  for (int32_t f : {0, 999, 1000, 2499})
    EXPECT_EQ(source_[2 * (kOffset + f % 1000)], values[2 * f]) << f;
  EXPECT_EQ(kOffset + 500, r.ofr_SourcePosition);
  EXPECT_EQ(kStart + 2500, r.ofr_FillPosition);

  r.ofr_Pitch = 2.0;
  r.ofr_LookAhead = 0;
  ASSERT_EQ(1, ObjectTempoFill(&r));
  ASSERT_EQ(6u, r.ofr_Markers.size()) << "no information markers after the first fill";
  EXPECT_EQ(250, r.ofr_Markers[0].tm_Position) << "frame 500 at pitch 2";
  EXPECT_EQ(750, r.ofr_Markers[2].tm_Position);
  EXPECT_EQ(1250, r.ofr_Markers[4].tm_Position) << "a wrap at the fill's last frame";

  ObjectFillRequest foreign = r;
  foreign.ofr_OwnerKind = 0;
  EXPECT_EQ(0, ObjectTempoFill(&foreign));
  ObjectFillRequest badFormat = r;
  badFormat.ofr_Format = 5;
  EXPECT_EQ(-1, ObjectTempoFill(&badFormat));
  EXPECT_EQ(1, ObjectTempoFillEntry(&foreign)) << "the chains' entry always answers 1";
}

// A chain that rings on is heard past the object's end for 220500 samples,
// then cut; asked about its tail again after every second of sound. Without
// the ringing the object ends at its end.
TEST_F(ObjectChainTest, AChainThatRingsOnIsHeardFor220500SamplesPastTheEnd) {
  const int32_t end = kStart + kLength;
  BuildMovie(end + EffectTailSamples + 9000);
  SetAudioServices(FakeServices());
  fake.mode = 2;
  for (bool rings : {false, true}) {
    SCOPED_TRACE(rings);
    fake = FakeChain{};
    fake.mode = 2;
    fake.ringsOn = rings;
    const std::vector<int16_t> out = Render(rings ? "tail.WAV" : "notail.WAV");
    ASSERT_EQ(2u * movie_->pi_Size, out.size());
    EXPECT_NEAR(source_[2 * (kOffset + 10)], out[2 * (kStart + 10)], 1) << "the object itself";
    const int16_t level = static_cast<int16_t>(0.125 * 32767.99609375 + 0.5);
    for (int32_t t : {end, end + 1, end + 100000, end + EffectTailSamples - 1})
      EXPECT_EQ(rings ? level : 0, out[2 * t]) << t;
    for (int32_t t : {end + EffectTailSamples, end + EffectTailSamples + 8000}) EXPECT_EQ(0, out[2 * t]) << t;
    // Asked at the start and then once a second of sound (44100 samples).
    const int32_t seconds = movie_->pi_Size / 44100;
    EXPECT_GE(fake.tailQuestions, seconds);
    EXPECT_LE(fake.tailQuestions, seconds + 2);
  }
}

TEST_F(ObjectChainTest, TheSecondChainGetsTheFinishedObject) {
  BuildMovie(32000);
  fake.post = true;
  SetAudioServices(FakeServices());
  const std::vector<int16_t> out = Render("post.WAV");
  ASSERT_EQ(2u * 32000, out.size());
  EXPECT_EQ(std::vector<int16_t>(2 * 32000, 0), out);
  EXPECT_GT(fake.postCalls, 6);
}

}  // namespace
}  // namespace audiotest
