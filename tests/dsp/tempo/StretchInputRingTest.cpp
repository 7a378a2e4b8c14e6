// The input ring through its reads, with a chain that numbers its frames.
#include "dsp/tempo/StretchInputRing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dsp/tempo/StretchDiagnosticsRecorder.h"

namespace tempotest {
namespace {

// A chain whose frame k holds k on the left and -k on the right; markers
// queued for a chain position are handed over with the block holding it.
struct NumberedChain {
  // One entry for each call of Fill, in frames, so a test can tell frames pulled from the chain
  // from those the ring still held.
  std::vector<int32_t> pulls;
  // Fill only reads this list: a marker stays queued and would be handed over again if its
  // position were pulled twice.
  std::vector<std::pair<int32_t, TempoMarker>> pending;  // absolute position, marker
  StretchChainSource source;

  // The source points back to this object, so the chain has to stay where it was built; in a copy
  // scs_Context would still name the original.
  NumberedChain() {
    source.scs_Fill = &Fill;
    source.scs_Context = this;
  }
  // The marker is zeroed and one character is left free, so the text stays terminated. The value
  // -2 doubles as the sign for an information marker.
  void Queue(int32_t position, const char* text, int32_t value = -1) {
    TempoMarker marker{};
    std::strncpy(marker.tm_Text, text, kTempoMarkerTextSize - 1);
    marker.tm_Position = position;
    marker.tm_Position2 = -1;
    marker.tm_Value = value;
    if (value == -2) marker.tm_Flags = TEMPO_MARKER_INFORMATION;
    pending.emplace_back(position, marker);
  }
  static int32_t Fill(void* context, void* destination, int32_t bytes, int32_t position) {
    auto* chain = static_cast<NumberedChain*>(context);
    const int32_t frames = bytes / 8;
    chain->pulls.push_back(frames);
    auto* out = static_cast<float*>(destination);
    for (int32_t f = 0; f < frames; ++f) {
      out[2 * f] = static_cast<float>(position + f);
      out[2 * f + 1] = -static_cast<float>(position + f);
    }
    for (const auto& [at, marker] : chain->pending)
      if (at >= position && at < position + frames) {
        TempoMarker relative = marker;
        // Positions are handed over relative to the block: 350 in a block pulled from 300 becomes
        // 50. The range is half open, so a marker on a border goes with the later block only.
        relative.tm_Position = at - position;
        chain->source.scs_Markers.push_back(relative);
      }
    return 1;
  }
  int32_t Pulled() const {
    int32_t total = 0;
    for (int32_t p : pulls) total += p;
    return total;
  }
};

class StretchInputRingTest : public ::testing::Test {
 protected:
  void SetUp() override { ConstructStretchInputRing(&ring_, STRETCH_RING_FLOAT, 0, 1000); }
  void TearDown() override { FreeStretchInputRing(&ring_); }
  std::vector<float> Read(int32_t position, int32_t frames) {
    // Samples a read leaves alone stay at -1, which the tests of refused reads look for.
    std::vector<float> out(2 * frames, -1.0f);
    StretchSourceReader reader{&ring_, &chain_.source};
    ReadStretchInputRing(out.data(), position, frames, &reader);
    return out;
  }
  StretchInputRing ring_;
  NumberedChain chain_;
};

TEST_F(StretchInputRingTest, ReadsPullOnlyWhatIsMissing) {
  ASSERT_EQ(ring_.sir_Size, 1000);
  std::vector<float> out = Read(0, 300);
  EXPECT_EQ(chain_.Pulled(), 300);
  EXPECT_EQ(out[2 * 299], 299.0f);
  // Frames 100 to 299 are still held, so only 300 to 399 are pulled: 300 + 100 = 400.
  out = Read(100, 300);
  EXPECT_EQ(chain_.Pulled(), 400);
  EXPECT_EQ(out[0], 100.0f);
  EXPECT_EQ(out[2 * 299 + 1], -399.0f);
}

TEST_F(StretchInputRingTest, WrappedRingReadsFromItsOldestFrame) {
  StretchReports reports;
  for (int32_t end = 500; end <= 2500; end += 500) Read(end - 500, 500);
  EXPECT_EQ(ring_.sir_OldestFrame, 1500);
  // After 2500 frames a ring of 1000 holds 1500 to 2499. Frame 1000 is gone, so the read reports
  // it and starts at 1500 instead.
  std::vector<float> out = Read(1000, 300);
  EXPECT_EQ(reports.Count("Ringbuffermaterial zu wenig am Anfang"), 1);
  EXPECT_EQ(out[0], 1500.0f);
  EXPECT_EQ(out[2 * 299], 1799.0f);
  // Frames that sit across the buffer's end come out in order.
  out = Read(1900, 400);
  for (int32_t f = 0; f < 400; ++f) ASSERT_EQ(out[2 * f], 1900.0f + f) << f;
}

TEST_F(StretchInputRingTest, ReadLargerThanTheRingReturnsNothing) {
  StretchReports reports;
  // A request as long as the ring itself is already refused, before anything is pulled.
  std::vector<float> out = Read(0, 1000);
  EXPECT_EQ(reports.Count("Man will mehr lesen als im Ringbuffer vorhanden ist"), 1);
  EXPECT_EQ(chain_.Pulled(), 0);
  for (float v : out) ASSERT_EQ(v, -1.0f);
  // Also when the frames are held except for a few: a read never spans more than the ring.
  Read(0, 900);
  out = Read(0, 1200);
  EXPECT_EQ(reports.Count("Man will mehr lesen als im Ringbuffer vorhanden ist"), 2);
  for (float v : out) ASSERT_EQ(v, -1.0f);
}

TEST_F(StretchInputRingTest, PullsOfNothingOrTheWholeRingAreRefused) {
  StretchReports reports;
  // A pull of 0 frames gets the report worded "< 0", and one of exactly the ring's size gets the
  // other.
  FillStretchInputRingFloat(&ring_, 0, &chain_.source, 0, 0);
  FillStretchInputRingFloat(&ring_, 1000, &chain_.source, 0, 0);
  EXPECT_EQ(reports.Count("RB Anforderung < 0"), 1);
  EXPECT_EQ(reports.Count("RB Anforderung > RBSize"), 1);
  EXPECT_EQ(ring_.sir_TotalWritten, 0);
}

TEST_F(StretchInputRingTest, SixteenBitRingConvertsToFloat) {
  // SetUp has already built a float ring here; it is freed before the record is constructed anew,
  // and TearDown frees the 16-bit one.
  FreeStretchInputRing(&ring_);
  ConstructStretchInputRing(&ring_, STRETCH_RING_INT16, 0, 1000);
  chain_.source.scs_Fill = [](void*, void* destination, int32_t bytes, int32_t position) {
    auto* out = static_cast<int16_t*>(destination);
    for (int32_t f = 0; f < bytes / 4; ++f) out[2 * f] = out[2 * f + 1] = static_cast<int16_t>(position + f);
    return 1;
  };
  // The conversion does not scale: the integer 10 comes out as 10.0, not as 10 / 32768.
  std::vector<float> out = Read(10, 20);
  EXPECT_EQ(out[0], 10.0f);
  EXPECT_EQ(out[2 * 19 + 1], 29.0f);
}

TEST_F(StretchInputRingTest, MarkerSuctionFillsBeatsDataEndAndInformation) {
  std::vector<int32_t> beats(8, 0), quarters(8, 0);
  StretchMarkerState engine;
  // The engine state only borrows the vectors' memory, so they have to outlive the reads.
  engine.sms_Beats = beats.data();
  engine.sms_Quarters = quarters.data();
  engine.sms_Capacity = 8;
  ring_.sir_Markers = &engine;
  chain_.source.scs_SegmentCount = 1;
  chain_.Queue(0, "BPM_W_123.5", -2);
  chain_.Queue(0, "LEN_F_44100", -2);
  chain_.Queue(0, "BPM_A_900", -2);  // not a tempo: kept out
  chain_.Queue(120, "Beat");
  chain_.Queue(150, "beat");
  // Two markers share position 150, yet the beat list gets 150 once: 120, 150, 350.
  chain_.Queue(150, "Beat 1");
  chain_.Queue(160, "Quar");
  chain_.Queue(350, "Beat");
  chain_.Queue(420, "Data end");
  StretchReports reports;
  Read(0, 300);
  // Only 300 to 499 are pulled here, so the earlier markers are not handed over again.
  Read(200, 300);
  EXPECT_TRUE(reports.Texts().empty());
  EXPECT_EQ(engine.sms_BeatWrite, 3);
  EXPECT_EQ(beats[0], 120);
  EXPECT_EQ(beats[1], 150);
  EXPECT_EQ(beats[2], 350);
  EXPECT_EQ(quarters[0], 160);
  EXPECT_EQ(ring_.sir_DataEnd, 420);
  EXPECT_DOUBLE_EQ(engine.sms_InfoTempo, 123.5);
  EXPECT_EQ(engine.sms_TempoWritten, 1);
  EXPECT_EQ(engine.sms_TempoAnalysed, 1);
  EXPECT_EQ(engine.sms_InfoLength, 44100);
  // A block that does not follow the last one is reported.
  SuckBlockMarkers(&ring_, &chain_.source, 9000, 10);
  EXPECT_EQ(reports.Count("Markersaugfunktion Startpos Diskontuninität"), 1);
}

TEST_F(StretchInputRingTest, PointersWrapAtTheBufferEnds) {
  StretchReports reports;
  float* p = ring_.sir_BufferFloat + 2 * ring_.sir_Size;
  WrapRingPointerFloat(&ring_, &p);
  EXPECT_EQ(p, ring_.sir_BufferFloat);
  // Stepping back from the start gives the position behind the last frame, not the last frame
  // itself.
  StepBackRingPointerFloat(&ring_, &p);
  EXPECT_EQ(p, ring_.sir_BufferFloat + 2 * ring_.sir_Size);
  EXPECT_TRUE(reports.Texts().empty());
}

}  // namespace
}  // namespace tempotest
