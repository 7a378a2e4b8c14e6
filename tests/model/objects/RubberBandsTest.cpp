/*
 * Tests the effect envelopes of arrangement objects: evaluation between points, point editing,
 * effect switches, copying, merging and rescaling after an edit. An object's envelope holds its
 * points ordered by source position, while evaluation takes arrangement time, so the start values
 * of a test object fix how the two map to each other. The fixture installs editing services that
 * write to a log, and a subscription counts redraws in the same log. Both reach it through one
 * global pointer, which has to be set before a test body runs and stay set until services and
 * subscription are gone.
 */
#include <vector>

#include "core/events/ProjectChanged.h"
#include "model/objects/ArrangementFixture.h"
#include "model/objects/EffectTable.h"
#include "model/objects/ObjectEditServices.h"
#include "model/objects/RubberBands.h"
#include "model/objects/TrackObjectLists.h"

namespace rubber_bands_test {

constexpr uint32_t kSoundKind = SF_WAVE;

// Keeps the calls in the order they arrive. Tests compare whole vectors, so an extra, missing or
// swapped call fails them.
struct ServiceLog {
  std::vector<std::pair<int32_t, bool>> audioEffects;
  std::vector<int32_t> flushedQualities;
  int32_t redraws = 0;
};
// The callbacks have no captures and find the log of the running test here; it is null between
// tests.
ServiceLog* gLog = nullptr;

class RubberBandsTest : public ArrangementTest {
 protected:
  void SetUp() override {
    ArrangementTest::SetUp();
    gLog = &log_;
    ObjectEditServices services;
    services.setObjectAudioEffectEnabled = [](PlayListEntry*, int32_t type, bool on) {
      gLog->audioEffects.push_back({type, on});
    };
    services.flushPictureObjectCache = [](PlayListEntry*, int32_t quality) { gLog->flushedQualities.push_back(quality); };
    // The previous services are kept so that TearDown can put them back; otherwise later calls
    // would still go to this log.
    saved_ = SetObjectEditServices(services);
    // The views hear the tracks in sight drawn again.
    redraws_ = events::OnProjectChanged().Subscribe([](const ProjectChanged& change) {
      if (change.what == ProjectChange::VisibleTracks) ++gLog->redraws;
    });
  }
  void TearDown() override {
    // The order matters: the subscription ends and the services go back before gLog becomes null,
    // because the callbacks use it unchecked.
    redraws_.Reset();
    // Frees the envelopes of the fixture's loose objects. The volume toggle test, whose object
    // sits on a track, frees its list itself.
    for (PlayListEntry* object : loose_) FreeRubberBandList(object);
    SetObjectEditServices(saved_);
    gLog = nullptr;
    ArrangementTest::TearDown();
  }

  // A sound object at times [1000, 3000] over the source range [0, 2000].
  PlayListEntry* SoundObject(int32_t sourceStart = 0) {
    return LooseObject(1000, 3000, sourceStart, NewSource(kSoundKind, 100000));
  }

  // Reads an envelope as (position, value) pairs without creating it, so a missing envelope and
  // one without points give the same empty result.
  static std::vector<std::pair<int32_t, int32_t>> Points(PlayListEntry* object, int32_t id) {
    std::vector<std::pair<int32_t, int32_t>> points;
    RubberBand* band = FindRubberBand(object, id, false);
    if (!band) return points;
    for (MinNode* n = GetHead(&band->rb_PointList); n; n = GetSucc(n)) {
      // The cast relies on the list node standing at the start of RubberPoint.
      auto* p = reinterpret_cast<RubberPoint*>(n);
      points.push_back({p->rp_Position, p->rp_Value});
    }
    return points;
  }

  ServiceLog log_;
  ObjectEditServices saved_;
  events::Subscription redraws_;
};

TEST_F(RubberBandsTest, LinearEnvelopeIsEvaluatedBeforeBetweenAtAndAfterItsPoints) {
  PlayListEntry* object = SoundObject();
  RubberBand* band = FindRubberBand(object, RFX_VOLUME, true);
  // Positions count in the source, which starts at 0 here, so position 200 belongs to time 1200.
  InsertRubberPoint(band, 200, -32768, 0);
  InsertRubberPoint(band, 1200, 32767, 0);
  InsertRubberPoint(band, 1500, 0, 0);  // a step at 1500: 0, then 1000
  InsertRubberPoint(band, 1500, 1000, 0);
  InsertRubberPoint(band, 1800, 4000, 0);
  struct Case {
    int32_t time;
    int32_t value;
  };
  // Rounding applies to the amount added to the left point's value, not to the sum: at 1700 the
  // result is -32768 + 32768 = 0, while the exact sum of -0.5 rounded away from zero would give
  // -1.
  const Case cases[] = {
      {999, 0},       // just before the object
      {3001, 0},      // just after it
      {1000, -32768}, // before the first point
      {1200, -32768}, // on the first point
      {1700, 0},      // halfway: 65535 / 2 = 32767.5 rounds up
      {1450, -16384}, // a quarter: 16383.75 rounds to 16384
      {2200, 32767},
      {2350, 16383},  // halfway down from 32767 to 0: -16383.5 rounds away from zero
      {2500, 0},      // on the step: the first of its points
      {2650, 2500},   // after the step the line starts from its second point
      {2800, 4000},
      {3000, 4000},   // after the last point
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, GetRubberBandValueAt(object, c.time, RFX_VOLUME)) << c.time;
  EXPECT_EQ(0, GetRubberBandValueAt(object, 2000, RFX_DISTORTION));  // no envelope
  ResetRubberBand(object, RFX_VOLUME);
  EXPECT_EQ(0, GetRubberBandValueAt(object, 2000, RFX_VOLUME));  // no points
  EXPECT_EQ(0, GetRubberBandValueAt(nullptr, 2000, RFX_VOLUME));
}

TEST_F(RubberBandsTest, SplineEnvelopeFollowsTheNaturalCubicThroughItsPoints) {
  PlayListEntry* object = SoundObject();
  RubberBand* band = FindRubberBand(object, RFX_VOLUME, true);
  // The curve is chosen for the whole envelope by this flag; without it time 1250 would give 5000,
  // the value on the straight line.
  band->rb_Flags |= RB_SPLINE;
  InsertRubberPoint(band, 0, 0, 0);
  InsertRubberPoint(band, 500, 10000, 0);
  InsertRubberPoint(band, 1000, 0, 0);
  // Second derivative at the middle point: -0.12; at a quarter the curve
  // lies 0.045 * 500^2 / 6 = 1875 above the straight line.
  EXPECT_EQ(6875, GetRubberBandValueAt(object, 1250, RFX_VOLUME));
  EXPECT_EQ(6875, GetRubberBandValueAt(object, 1750, RFX_VOLUME));
  EXPECT_EQ(10000, GetRubberBandValueAt(object, 1500, RFX_VOLUME));
  EXPECT_EQ(0, GetRubberBandValueAt(object, 2500, RFX_VOLUME));  // after the last point
  // Two points only: the spline is the straight line.
  PlayListEntry* two = SoundObject();
  RubberBand* line = FindRubberBand(two, RFX_VOLUME, true);
  line->rb_Flags |= RB_SPLINE;
  InsertRubberPoint(line, 0, 0, 0);
  InsertRubberPoint(line, 1000, 1000, 0);
  // A natural spline has second derivative 0 at both ends, so without an inner point nothing bends
  // the curve.
  EXPECT_EQ(250, GetRubberBandValueAt(two, 1250, RFX_VOLUME));
}

TEST_F(RubberBandsTest, PositionsAreStoredUnstretchedWithTheUserTempoFactor) {
  PlayListEntry* object = SoundObject();
  factors_[object] = 2.0;
  // The last argument asks for conversion to unstretched positions: 500 * 2.0 = 1000 is stored.
  // The relative place is 500 / 2000 = 0.25 of the source range.
  RubberPoint* point = AddRubberPoint(object, RFX_VOLUME, 500, 100, 0, true);
  ASSERT_NE(nullptr, point);
  EXPECT_EQ(1000, point->rp_Position);
  EXPECT_DOUBLE_EQ(0.25, point->rp_RelativePosition);
  AddRubberPoint(object, RFX_VOLUME, 3000, 300, 0, false);  // stored as given: source 1500
  // Time 2000 is source position 1000, unstretched 2000. That is halfway between the points at
  // 1000 and 3000, so 100 and 300 give 200.
  EXPECT_EQ(200, GetRubberBandValueAt(object, 2000, RFX_VOLUME));
}

TEST_F(RubberBandsTest, InsertKeepsOrderAndAtMostTwoPointsAPosition) {
  PlayListEntry* object = SoundObject();
  RubberBand* band = FindRubberBand(object, RFX_VOLUME, true);
  InsertRubberPoint(band, 500, 1, 0);
  InsertRubberPoint(band, 100, 2, 0);
  InsertRubberPoint(band, 900, 3, 0);
  InsertRubberPoint(band, 500, 4, 0);
  // The second point at 500 made a step. This third one takes the place of the second, so value 4
  // is gone, while value 1 still leads into the step.
  InsertRubberPoint(band, 500, 5, 0);
  using P = std::pair<int32_t, int32_t>;
  EXPECT_EQ((std::vector<P>{{100, 2}, {500, 1}, {500, 5}, {900, 3}}), Points(object, RFX_VOLUME));
  EXPECT_EQ(4, band->rb_Points);
}

TEST_F(RubberBandsTest, DeletingARangeIncludesTheEndThatComesFirst) {
  using P = std::pair<int32_t, int32_t>;
  struct Case {
    // The from end belongs to the range whichever way round the two are given, and the to end is
    // left out.
    int32_t from, to;
    std::vector<P> left;
  };
  const Case cases[] = {
      {100, 300, {{300, 3}, {400, 4}}},           // [100, 300)
      {300, 100, {{100, 1}, {400, 4}}},           // (100, 300]
      {250, 250, {{100, 1}, {200, 2}, {300, 3}, {400, 4}}},
  };
  for (const Case& c : cases) {
    PlayListEntry* object = SoundObject();
    for (int32_t i = 1; i <= 4; ++i) AddRubberPoint(object, RFX_VOLUME, i * 100, i, 0, true);
    DeletePointsInRange(object, RFX_VOLUME, c.from, c.to);
    EXPECT_EQ(c.left, Points(object, RFX_VOLUME)) << c.from << ".." << c.to;
  }
}

TEST_F(RubberBandsTest, SetPointValueTakesANearPointAndSwitchesTheEffectOn) {
  PlayListEntry* object = SoundObject(1000);  // source starts at 1000
  // The default value is stored as a point but leaves the effect off; the different value 100
  // below switches it on.
  EXPECT_TRUE(SetPointValueAt(object, RFX_VOLUME, 1500, 32767));  // source 1500; the default value
  EXPECT_FALSE(RFXIsActive(object, RFX_VOLUME));
  // The reused point keeps its position 1500 and takes just the new value.
  EXPECT_TRUE(SetPointValueAt(object, RFX_VOLUME, 1550, 100));  // 50 away: the same point
  EXPECT_TRUE(RFXIsActive(object, RFX_VOLUME));
  EXPECT_TRUE(SetPointValueAt(object, RFX_VOLUME, 1551, 200));  // 51 away: a new point
  using P = std::pair<int32_t, int32_t>;
  EXPECT_EQ((std::vector<P>{{1500, 100}, {1551, 200}}), Points(object, RFX_VOLUME));
  // The distance has to be smaller than the given reach: the point at 1500 is 25 away from 1525,
  // so 26 finds it and 25 does not.
  EXPECT_EQ(1500, FindPointNear(object, RFX_VOLUME, 1525, 26)->rp_Position);
  EXPECT_EQ(nullptr, FindPointNear(object, RFX_VOLUME, 1525, 25));
  EXPECT_EQ(1551, FindNearestPoint(FindRubberBand(object, RFX_VOLUME, false), 1540)->rp_Position);
}

TEST_F(RubberBandsTest, PointValuesAndInversionStayInRange) {
  struct Case {
    int32_t value, delta, result;
  };
  // Adding stops at -32767 on the lower side, although a point can hold -32768 as the one stored
  // further down does: -32000 - 1000 = -33000 ends at -32767.
  const Case cases[] = {{32000, 1000, 32767}, {-32000, -1000, -32767}, {10, -20, -10}};
  PlayListEntry* object = SoundObject();
  for (const Case& c : cases) {
    RubberPoint* point = AddRubberPoint(object, RFX_VOLUME, 0, c.value, 0, true);
    AddToPointValue(object, point, c.delta);
    EXPECT_EQ(c.result, point->rp_Value);
  }
  PlayListEntry* other = SoundObject();
  EXPECT_EQ(32767, GetFirstPointValue(other, RFX_VOLUME));  // the table's default
  EXPECT_EQ(-32768, GetLastPointValue(other, RFX_LENSE));
  AddRubberPoint(other, RFX_LENSE, 0, -32768, 0, true);
  AddRubberPoint(other, RFX_LENSE, 10, 500, 0, true);
  // Negating -32768 gives 32768, one above the largest value, so the result is held at 32767,
  // while 500 becomes -500 without a limit.
  InvertRubberBand(other, RFX_LENSE);
  EXPECT_EQ(32767, GetFirstPointValue(other, RFX_LENSE));
  EXPECT_EQ(-500, GetLastPointValue(other, RFX_LENSE));
}

TEST_F(RubberBandsTest, SwitchesKeepTheirRulesBetweenEffects) {
  PlayListEntry* object = LooseObject(0, 1000, 0, NewSource(SF_VIDEO));
  EXPECT_FALSE(RFXIsActive(object, FX_3D_VIDEO_LEFT));  // no envelopes at all
  // Switching an effect on creates its envelope if there is none, which is why five envelopes are
  // counted further down.
  for (int32_t id = FX_3D_VIDEO_LEFT; id <= FX_3D_VIDEO_BOT; ++id) RFXSetActive(object, id);
  EXPECT_TRUE(RFXIsActive(object, FX_3D_VIDEO_TOP));
  // The rule works in one direction: rotation switches the 3D video effects off, but switching one
  // of those on again leaves rotation on.
  RFXSetActive(object, FX_ROTATION_Y);
  for (int32_t id = FX_3D_VIDEO_LEFT; id <= FX_3D_VIDEO_BOT; ++id) EXPECT_FALSE(RFXIsActive(object, id)) << id;
  RFXSetActive(object, FX_3D_VIDEO_LEFT);
  EXPECT_TRUE(RFXIsActive(object, FX_ROTATION_Y));
  EXPECT_FALSE(RFXIsActive(object, 107));
  EXPECT_FALSE(RFXIsActive(object, -1));
  // Envelopes stay until the inactive ones are released.
  EXPECT_EQ(5, object->ple_RubberBands);
  // Switching off does not free anything. This separate step drops the three envelopes whose
  // effects are off and keeps rotation and the left one.
  ReleaseInactiveRubberBands(object);
  EXPECT_EQ(2, object->ple_RubberBands);
  // Picture-kind sources drop cached pictures: geometry 5, colours 4.
  PlayListEntry* picture = LooseObject(0, 1000, 0, NewSource(SF_PICTURE));
  RFXSetActive(picture, RFX_X_POSITION);
  RFXSetActive(picture, 12);
  RFXSetActive(picture, RFX_VOLUME);
  // The exact list also shows what does not flush: the volume effect, and the switches made on the
  // video object above.
  EXPECT_EQ((std::vector<int32_t>{5, 4}), log_.flushedQualities);
}

TEST_F(RubberBandsTest, SurroundEffectFollowsTheThreePositionEnvelopesOfSound) {
  PlayListEntry* object = SoundObject();
  RFXSetActive(object, FX_3D_XPOSITION);
  RFXSetActive(object, FX_3D_YPOSITION);
  // Two envelopes going on are reported twice, but two going off are reported once, since the
  // sound effect stays on as long as one of the position envelopes needs it.
  RFXSetPassive(object, FX_3D_XPOSITION);
  RFXSetPassive(object, FX_3D_YPOSITION);
  using E = std::pair<int32_t, bool>;
  EXPECT_EQ((std::vector<E>{{244, true}, {244, true}, {244, false}}), log_.audioEffects);
}

TEST_F(RubberBandsTest, CopiesCarryPointsAndSwitches) {
  PlayListEntry* source = SoundObject();
  AddRubberPoint(source, RFX_VOLUME, 100, 7, RP_SELECTED, true);
  RFXSetActive(source, RFX_VOLUME);
  AddRubberPoint(source, RFX_DISTORTION, 200, 9, 0, true);  // envelope, not switched on
  // This overwrites the envelope's flags after the effect was switched on. The copy still reports
  // the effect as on, so the switch is not kept in rb_Flags.
  FindRubberBand(source, RFX_VOLUME, false)->rb_Flags = RB_SPLINE;

  PlayListEntry* all = SoundObject();
  AddRubberPoint(all, RFX_LENSE, 1, 1, 0, true);  // replaced by the copy
  // The copy replaces what the target had. Both envelopes of the source arrive, and the switches
  // come with them, so just volume is on.
  ASSERT_TRUE(CopyRubberBands(all, source, false));
  EXPECT_EQ(2, all->ple_RubberBands);
  EXPECT_TRUE(RFXIsActive(all, RFX_VOLUME));
  EXPECT_FALSE(RFXIsActive(all, RFX_DISTORTION));
  EXPECT_EQ(RB_SPLINE, FindRubberBand(all, RFX_VOLUME, false)->rb_Flags);
  EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{200, 9}}), Points(all, RFX_DISTORTION));
  EXPECT_EQ(nullptr, FindRubberBand(all, RFX_LENSE, false));

  PlayListEntry* active = SoundObject();
  // With true as the last argument, envelopes whose effect is off stay behind, so distortion is
  // not copied.
  ASSERT_TRUE(CopyRubberBands(active, source, true));
  EXPECT_EQ(1, active->ple_RubberBands);
  EXPECT_EQ(RP_SELECTED, GetFirstSelectedPoint(active, RFX_VOLUME)->rp_Flags);

  // Lists: replace by id, copy all.
  MinList list;
  int32_t count = 0;
  // This list belongs to no object, so its count is carried beside it and its envelopes have to be
  // freed before it goes out of scope.
  InitList(&list, &count);
  ASSERT_TRUE(CopyRubberBandList(&list, &count, &source->ple_RubberBandList, source->ple_RubberBands));
  EXPECT_EQ(2, count);
  // An envelope of the same id is replaced rather than added, so the count stays 2. An id that the
  // source list does not hold gives false.
  ASSERT_TRUE(CopyRubberBandById(&list, &count, &source->ple_RubberBandList, source->ple_RubberBands, RFX_VOLUME));
  EXPECT_EQ(2, count);
  EXPECT_FALSE(CopyRubberBandById(&list, &count, &source->ple_RubberBandList, source->ple_RubberBands, RFX_LENSE));
  FreeRubberBandsInList(&list, &count);
  EXPECT_EQ(0, count);
}

TEST_F(RubberBandsTest, MergedEnvelopeHoldsEveryPointAtItsArrangementTime) {
  PlayListEntry* object = SoundObject(500);  // time 1000 is source 500
  AddRubberPoint(object, RFX_VOLUME, 900, 1, 0, true);
  AddRubberPoint(object, RFX_DISTORTION, 700, 2, 0, true);
  AddRubberPoint(object, RFX_VOLUME, 600, 3, 0, true);
  const int32_t ids[] = {RFX_VOLUME, RFX_DISTORTION, RFX_LENSE};
  // Time is position - 500 + 1000, so 600, 700 and 900 become 1100, 1200 and 1400, sorted by time
  // whichever envelope they came from. The id without an envelope adds nothing.
  RubberBand* merged = MergeRubberBands(object, ids, 3);
  ASSERT_NE(nullptr, merged);
  // The merged envelope stands for no single effect. It hangs on no object either, so the caller
  // has to free it.
  EXPECT_EQ(-1, merged->rb_EffectId);
  std::vector<std::pair<int32_t, int32_t>> points;
  for (MinNode* n = GetHead(&merged->rb_PointList); n; n = GetSucc(n))
    points.push_back({reinterpret_cast<RubberPoint*>(n)->rp_Position, reinterpret_cast<RubberPoint*>(n)->rp_Value});
  EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{1100, 3}, {1200, 2}, {1400, 1}}), points);
  FreeRubberBand(merged);
  const int32_t none[] = {RFX_LENSE};
  EXPECT_EQ(nullptr, MergeRubberBands(object, none, 1));
}

TEST_F(RubberBandsTest, PointsFollowTheObjectWhenItsSourceRangeChanges) {
  // The reference is the object before the edit: source [1000, 3000].
  PlayListEntry* before = LooseObject(0, 2000, 1000, NewSource(kSoundKind, 100000));
  PlayListEntry* object = LooseObject(0, 3000, 500, NewSource(kSoundKind, 100000));  // source [500, 3500]
  // The middle of the reference is 2000. Position 1900 is 900 behind the start and goes to 500 +
  // 900 = 1400; 2100 is 900 before the end and goes to 3500 - 900 = 2600.
  for (int32_t position : {1100, 1900, 2100, 2900}) AddRubberPoint(object, RFX_VOLUME, position, 0, 0, true);
  RubberBand* band = FindRubberBand(object, RFX_VOLUME, false);
  // The first half keeps its distance to the start, the second to the end.
  ScaleRubberBandsToObject(object, before, RB_SCALE_EDGES);
  using P = std::pair<int32_t, int32_t>;
  EXPECT_EQ((std::vector<P>{{600, 0}, {1400, 0}, {2600, 0}, {3400, 0}}), Points(object, RFX_VOLUME));

  // Relative places: only envelopes that keep them.
  ScaleRubberBandsToObject(object, nullptr, RB_SCALE_RELATIVE);
  EXPECT_EQ(600, Points(object, RFX_VOLUME)[0].first);
  // Relative mode passes over an envelope until it carries this mark, hence the unchanged 600
  // above.
  SetRubberBandKeepsRelative(object, RFX_VOLUME);
  for (MinNode* n = GetHead(&band->rb_PointList); n; n = GetSucc(n))
    reinterpret_cast<RubberPoint*>(n)->rp_RelativePosition = 0.5;
  ScaleRubberBandsToObject(object, nullptr, RB_SCALE_RELATIVE);
  EXPECT_EQ(2000, Points(object, RFX_VOLUME)[0].first);  // 500 + 3000 / 2

  // Nothing for mode 0 or an empty source range.
  ScaleRubberBandsToObject(object, before, 0);
  EXPECT_EQ(2000, Points(object, RFX_VOLUME)[0].first);
}

TEST_F(RubberBandsTest, WithoutAReferenceEdgeAndStartModesFollowTheEnvelopeRange) {
  // Object times [0, 3000] over source [500, 3500]; the object stands as its
  // own reference (half 0), so only a moved envelope range moves points.
  struct Case {
    int32_t mode, envelopeStart, envelopeEnd;
    std::vector<int32_t> expected;
  };
  // With -1 for both ends no envelope range is set and the points stay. The range 200..2800
  // against the object's 0..3000 shifts the start by 200 and the end by -200: edge mode turns 500
  // into 700 and 1000 into 800, while start mode adds 200 to each point.
  const Case cases[] = {
      {RB_SCALE_EDGES, -1, -1, {500, 1000, 3000}},
      {RB_SCALE_EDGES, 200, 2800, {700, 800, 2800}},  // the start point to the start, the others to the end
      {RB_SCALE_START, -1, -1, {500, 1000, 3000}},
      {RB_SCALE_START, 200, 2800, {700, 1200, 3200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " range " << c.envelopeStart);
    PlayListEntry* object = LooseObject(0, 3000, 500, NewSource(kSoundKind, 100000));
    object->ple_EnvelopeStartZeit = c.envelopeStart;
    object->ple_EnvelopeEndZeit = c.envelopeEnd;
    for (int32_t position : {500, 1000, 3000}) AddRubberPoint(object, RFX_VOLUME, position, 0, 0, true);
    ScaleRubberBandsToObject(object, nullptr, c.mode);
    std::vector<int32_t> positions;
    for (const auto& point : Points(object, RFX_VOLUME)) positions.push_back(point.first);
    EXPECT_EQ(c.expected, positions);
    if (c.mode == RB_SCALE_EDGES && c.envelopeStart >= 0) {
      // A point kept at the end gets its relative place in the envelope range [700, 3300].
      auto* second = reinterpret_cast<RubberPoint*>(GetSucc(GetHead(&FindRubberBand(object, RFX_VOLUME, false)->rb_PointList)));
      // The source start 500 plus 200 and 2800 gives that range, and the second point now lies at
      // 800: (800 - 700) / 2600.
      EXPECT_DOUBLE_EQ(100.0 / 2600.0, second->rp_RelativePosition);
    }
  }
}

TEST_F(RubberBandsTest, LengthRescaleAndShiftKeepDistancesToTheEdges) {
  PlayListEntry* object = SoundObject();
  // The old range has its middle at 1500: 1400 keeps its 400 to the start, and 1600 keeps its 400
  // to the end and becomes 3000 - 400 = 2600.
  for (int32_t position : {1100, 1400, 1600, 1900}) AddRubberPoint(object, RFX_VOLUME, position, 0, 0, true);
  // Old range [1000, 2000] becomes [1000, 3000].
  RescaleRubberBandsForLength(&object->ple_RubberBandList, 1000, 2000, 1.0, 1000, 3000, 1.0);
  using P = std::pair<int32_t, int32_t>;
  EXPECT_EQ((std::vector<P>{{1100, 0}, {1400, 0}, {2600, 0}, {2900, 0}}), Points(object, RFX_VOLUME));
  // Positions are taken relative to the old origin, stretched and set from the new origin: (1100 -
  // 1000) * 2.0 + 0 = 200.
  ShiftRubberBandPositions(&object->ple_RubberBandList, 1000, 1.0, 0, 2.0);
  EXPECT_EQ((std::vector<P>{{200, 0}, {800, 0}, {3200, 0}, {3800, 0}}), Points(object, RFX_VOLUME));
  ScaleObjectRubberBandPositions(object, 0.5);
  EXPECT_EQ((std::vector<P>{{100, 0}, {400, 0}, {1600, 0}, {1900, 0}}), Points(object, RFX_VOLUME));
  // Envelopes that keep relative places are not scaled.
  SetRubberBandKeepsRelative(object, RFX_VOLUME);
  ScaleObjectRubberBandPositions(object, 0.5);
  EXPECT_EQ(100, Points(object, RFX_VOLUME)[0].first);
}

TEST_F(RubberBandsTest, VolumeEnvelopeToggleCyclesShowAndSwitch) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* object = AddObject(Track(movie, 0), 0, 1000, NewSource(kSoundKind));
  object->ple_Flags |= PLE_SELECTED;
  SetCurrentObject(movie, object, false);
  // From off and hidden the toggle goes to on and shown, and the next one goes back to off and
  // hidden.
  ToggleVolumeRubberBand(movie);
  EXPECT_TRUE(RFXIsActive(object, RFX_VOLUME));
  EXPECT_EQ(RFX_VOLUME, object->ple_ShownRubberBand);
  ToggleVolumeRubberBand(movie);
  EXPECT_FALSE(RFXIsActive(object, RFX_VOLUME));
  EXPECT_EQ(-1, object->ple_ShownRubberBand);
  RFXSetActive(object, RFX_VOLUME);
  ToggleVolumeRubberBand(movie);  // on but hidden: shown
  EXPECT_TRUE(RFXIsActive(object, RFX_VOLUME));
  EXPECT_EQ(RFX_VOLUME, object->ple_ShownRubberBand);
  EXPECT_TRUE(object->ple_Flags & PLE_CHANGED);
  // Each toggle asks for one redraw; choosing the current object and switching the effect directly
  // ask for none.
  EXPECT_EQ(3, log_.redraws);
  FreeRubberBandList(object);
}

}  // namespace rubber_bands_test
