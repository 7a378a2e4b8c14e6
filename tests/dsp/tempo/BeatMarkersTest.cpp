// Beat markers of a project and of the blocks the tempo fill hands on.
#include "model/edit/BeatMarkers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "audio/output/ObjectChains.h"
#include "model/objects/ArrangementFixture.h"
#include "model/services/ObjectHelpers.h"
#include "records/Marker.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

namespace tempotest {
namespace {

// Checks how beats are stored and found in three places: a project's cursor entries, its separate
// DSP marker list and the markers of a fill request. Tests that need a project build their own,
// fill it through Cursor or AddDspMarker, call the routine under test and then compare counts or
// read the markers back. The flag word given to AddDspMarker decides whether a beat becomes a DSP
// marker or a cursor, so the later tests watch both stores.
class StretchBeatMarkersTest : public ArrangementTest {
 protected:
  // The assertion returns from this helper alone; a test goes on after a failed insertion, with
  // one cursor fewer than it counts on.
  void Cursor(ProjektInfo* project, int32_t position, const char* name, int32_t type = MARKER_BEAT) {
    CursorPosition where{position, name};
    MarkerListEntry* marker = NewCursorEntry(project, type, &where, nullptr);
    ASSERT_NE(marker, nullptr);
    std::snprintf(marker->mle_Name, sizeof marker->mle_Name, "%s", name);
  }
  // Pairs keep the order of the list and are not sorted here, so a test can also check where
  // AddDspMarker inserts an entry.
  static std::vector<std::pair<uint32_t, uint32_t>> DspMarkers(ProjektInfo* project) {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (DspMarkerEntry* e : NodesOf<DspMarkerEntry>(&project->pi_DspMarkerList, &project->pi_DspMarkers))
      out.emplace_back(e->dme_Position, e->dme_Flags);
    return out;
  }
};

TEST_F(StretchBeatMarkersTest, BeatNamesCountWhateverTheirCase) {
  ProjektInfo* media = NewMovie(1);
  Cursor(media, 100, "Beat");
  Cursor(media, 200, "beat");
  Cursor(media, 300, "BEAT");
  // The whole name has to match: "Beat 1" is left out, which makes the count 3 and not 4.
  Cursor(media, 400, "Beat 1");
  EXPECT_EQ(CountBeatMarkers(media, 0), 3);
  EXPECT_EQ(CountBeatMarkers(media, 2), 3);
  // With 1 as the second argument the same cursors count as none, while 0 and 2 both find them.
  EXPECT_EQ(CountBeatMarkers(media, 1), 0);
  EXPECT_TRUE(HasBeatMarkers(media, 3, 0));
  EXPECT_FALSE(HasBeatMarkers(media, 4, 0));
  EXPECT_FALSE(HasBeatMarkers(media, 3, 1));
  EXPECT_TRUE(HasBeatMarkers(media, 0, 0));  // behaves like 1
  EXPECT_EQ(CountBeatMarkers(nullptr, 0), 0);
}

TEST_F(StretchBeatMarkersTest, BlockMarkerNamesAndValues) {
  ObjectFillRequest block{};
  const std::string name29(29, 'x'), name30(30, 'y'), name40(40, 'z');
  const struct {
    const char* name;
    int32_t value;
    std::string text;
    int32_t storedValue;
    bool information;
  } cases[] = {
      {name29.c_str(), -1, name29, 500, false},
      {name30.c_str(), 7, std::string(29, 'y'), 7, false},
      {name40.c_str(), -5, std::string(29, 'z'), 500, false},
      {nullptr, -1, "Beat", 500, false},
      {"BPM_W_120", -2, "BPM_W_120", -2, true},
  };
  // Names are cut to 29 characters, and a null name becomes "Beat". A negative value is replaced
  // by the position, so -1 and -5 are stored as 500 while 7 stays. The BPM_W_120 row is the
  // exception: it keeps its -2 and carries the information flag.
  for (const auto& c : cases) {
    TempoMarker* marker = AddBeatMarker(&block, 500, c.name, c.value);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(std::string(marker->tm_Text), c.text);
    EXPECT_EQ(marker->tm_Position, 500);
    EXPECT_EQ(marker->tm_Value, c.storedValue) << c.text;
    EXPECT_EQ((marker->tm_Flags & TEMPO_MARKER_INFORMATION) != 0, c.information) << c.text;
  }
  EXPECT_EQ(block.ofr_Markers.size(), 5u);
  EXPECT_EQ(AddBeatMarker(nullptr, 0, "Beat", -1), nullptr);
}

TEST_F(StretchBeatMarkersTest, CopyBeatCursorsMovesTheRangeToTheBlock) {
  ProjektInfo* media = NewMovie(1);
  Cursor(media, 900, "Beat");
  Cursor(media, 1000, "Beat");
  Cursor(media, 1200, "Beat 1");
  Cursor(media, 1499, "BEAT");
  Cursor(media, 1500, "Beat");
  ObjectFillRequest block{};
  // The range is half open: 1000 + 500 ends before 1500. The cursors at 1000 and 1499 land at 0
  // and 499; those at 900 and 1500 lie outside, and "Beat 1" fails on its name.
  EXPECT_EQ(CopyBeatCursorsToBlock(&block, media, 1000, 500, 0, 4), 1);
  ASSERT_EQ(block.ofr_Markers.size(), 2u);
  EXPECT_EQ(block.ofr_Markers[0].tm_Position, 0);
  EXPECT_EQ(block.ofr_Markers[1].tm_Position, 499);
  EXPECT_EQ(block.ofr_Markers[0].tm_Value, 0);
  // Without bit 4, or with the project keeping its beats as DSP markers, nothing is copied.
  ObjectFillRequest other{};
  // The result is 1 even when nothing is copied, so only the marker list tells the cases apart.
  // The same block takes both calls and must still be empty after them.
  EXPECT_EQ(CopyBeatCursorsToBlock(&other, media, 1000, 500, 0, 2), 1);
  media->pi_PiRv.pirv_TsAlgoInfo |= kDspBeatMarkersBit;
  EXPECT_EQ(CopyBeatCursorsToBlock(&other, media, 1000, 500, 0, 4), 1);
  EXPECT_TRUE(other.ofr_Markers.empty());
  EXPECT_EQ(CopyBeatCursorsToBlock(&other, nullptr, 0, 10, 0, 4), 1);
}

TEST_F(StretchBeatMarkersTest, DspMarkersGoWhereTheProjectKeepsBeats) {
  ProjektInfo* media = NewMovie(1);
  EXPECT_TRUE(AddDspMarker(media, 2000, 0));  // flag word 0 is stored as 4
  EXPECT_TRUE(AddDspMarker(media, 2000, DME_QUARTER));
  EXPECT_TRUE(AddDspMarker(media, 1000, DME_BAR | DME_QUARTER));
  const auto markers = DspMarkers(media);
  ASSERT_EQ(markers.size(), 3u);
  EXPECT_EQ(markers[0], std::make_pair(1000u, 3u));
  EXPECT_EQ(markers[1], std::make_pair(2000u, 2u));  // the later one stands first
  EXPECT_EQ(markers[2], std::make_pair(2000u, 4u));
  // Only entries with the quarter bit count: flag words 3 and 2 have it, 4 does not.
  EXPECT_EQ(CountQDspMarkers(media), 2);
  EXPECT_TRUE(HasQDspMarkers(media, 2));
  EXPECT_FALSE(HasQDspMarkers(media, 3));
  // Flags 4 on a project that keeps its beats as cursor entries: a BEAT cursor named "Beat".
  EXPECT_TRUE(AddDspMarker(media, 3000, DME_MARK_B));
  EXPECT_EQ(CountBeatMarkers(media), 1);
  EXPECT_EQ(DspMarkers(media).size(), 3u);
  EXPECT_FALSE(AddDspMarker(nullptr, 0, 0));
}

TEST_F(StretchBeatMarkersTest, RangeRemovalKeepsOtherKinds) {
  ProjektInfo* media = NewMovie(1);
  for (uint32_t position : {100u, 200u, 300u}) {
    AddDspMarker(media, static_cast<int32_t>(position), DME_BAR);
    AddDspMarker(media, static_cast<int32_t>(position), DME_QUARTER);
    AddDspMarker(media, static_cast<int32_t>(position), 0);
  }
  // Both ends belong to the range. Of nine markers, the bar and quarter entries at 100 and 200 go,
  // which leaves three with flag word 4 and the two others at 300.
  EXPECT_TRUE(RemoveDspMarkersInRange(media, 100, 200, false, DME_BAR | DME_QUARTER));
  const auto left = DspMarkers(media);
  ASSERT_EQ(left.size(), 5u);
  for (const auto& [position, flags] : left) EXPECT_TRUE(flags == DME_MARK_B || position == 300u) << position;
  Cursor(media, 150, "Beat");
  Cursor(media, 160, "My Beat");
  Cursor(media, 170, "Bar", MARKER_BPM_BAR);
  // With false as the fourth argument, a request for DME_MARK_B alone removes nothing and returns
  // false.
  EXPECT_FALSE(RemoveDspMarkersInRange(media, 0, 1000, false, DME_MARK_B));
  EXPECT_EQ(media->pi_Cursors >= 3, true);
  const int32_t before = media->pi_Cursors;
  // With true it works on cursors by name: "Beat" and "My Beat" go and "Bar" stays. The DSP
  // markers with the same flag are untouched, hence still five.
  EXPECT_TRUE(RemoveDspMarkersInRange(media, 0, 1000, true, DME_MARK_B));
  EXPECT_EQ(media->pi_Cursors, before - 2);  // names containing "Beat"
  EXPECT_EQ(DspMarkers(media).size(), 5u);
}

}  // namespace
}  // namespace tempotest
