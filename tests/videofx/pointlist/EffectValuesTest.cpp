// The effect values of objects: the static table, defaults, the effective
// value (static plus envelope, clamped) at movie positions, the video mix
// flags, the effect classes and what an invalid id does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/log/Logger.h"
#include "model/objects/ArrangementFixture.h"
#include "model/objects/ObjectEditServices.h"
#include "model/objects/RubberBands.h"
#include "model/objects/StaticEffects.h"
#include "model/records/ViewServices.h"
#include "model/services/ProjektSizeTempo.h"
#include "records/Sample.h"
#include "support/TestSupport.h"
#include "videofx/pointlist/EffectValues.h"

namespace {

class EffectValuesTest : public ArrangementTest {
 protected:
  // The envelopes hang on the objects, which the loop still reads, so they are freed before the
  // base class tears down.
  void TearDown() override {
    for (PlayListEntry* object : loose_) FreeRubberBandList(object);
    ArrangementTest::TearDown();
  }
  // A video object at movie times [1000, 3000] over source [0, 2000].
  PlayListEntry* VideoObject(uint32_t kind = SF_VIDEO) { return LooseObject(1000, 3000, 0, NewSource(kind, 100000)); }
};

// The envelope between two points, as the arrangement rounds it.
int32_t Envelope(int32_t p1, int32_t v1, int32_t p2, int32_t v2, int32_t at) {
  // Outside the two points the nearer one's value holds.
  if (at <= p1) return v1;
  if (at >= p2) return v2;
  const double step = static_cast<double>(v2 - v1) * (at - p1) / (p2 - p1);
  // Halves round away from zero on both sides: a step of 10.5 becomes 11 and one of -10.5 becomes
  // -11. Adding 0.5 for both signs would make the latter -10.
  return v1 + static_cast<int32_t>(step < 0 ? std::ceil(step - 0.5) : std::floor(step + 0.5));
}

// Takes 64 bits so that the sum of the static and the envelope value is clamped after the
// addition: 32767 + 32767 is 65534 and ends at 32767.
int32_t Clamp16(int64_t v) { return v < -32768 ? -32768 : v > 32767 ? 32767 : static_cast<int32_t>(v); }

}  // namespace

// Each case gets a fresh object with both values stored, whether or not they are switched on, so
// the switches alone decide what counts. The expected value is the sum of the active parts,
// clamped at the end.
TEST_F(EffectValuesTest, EffectiveValueIsStaticPlusEnvelopeClampedAtEveryPosition) {
  struct Case {
    bool staticOn;
    int32_t staticValue;
    bool keyedOn;
    int32_t v1, v2;  // envelope points at the object's start (1000) and end (3000)
    int32_t position;
  };
  const Case cases[] = {
      {false, 5000, false, 0, 0, 2000},          // neither on: 0 whatever is stored
      {true, 5000, false, -9000, 9000, 2000},    // static only
      {false, 5000, true, -10000, 10000, 1000},  // on the first key frame
      {false, 5000, true, -10000, 10000, 3000},  // on the last
      {false, 0, true, -10000, 10000, 2000},     // half way
      {false, 0, true, -10000, 10000, 1250},
      {false, 0, true, -10000, 10000, 1777},
      {false, 0, true, -10000, 10001, 1001},
      {true, 1200, true, -10000, 10000, 1333},
      {true, 30000, true, -10000, 10000, 2900},   // clamped at the top
      {true, -30000, true, -10000, 10000, 1100},  // clamped at the bottom
      {true, 32767, true, 32767, 32767, 1500},
      {true, -700, true, -10000, 10000, 500},     // before the object: no envelope value
  };
  for (const Case& k : cases) {
    PlayListEntry* object = VideoObject();
    // Written straight into the table, past SFXSetValue, which could switch the effect on or off
    // by itself.
    object->ple_EffectValues[RFX_BRIGHTNESS] = k.staticValue;
    if (k.staticOn) SFXSetActive(object, RFX_BRIGHTNESS);
    // Source positions: the object starts at source 0.
    AddRubberPoint(object, RFX_BRIGHTNESS, 0, k.v1, 0, true);
    // Source position 2000 is movie position 3000, the object's end.
    AddRubberPoint(object, RFX_BRIGHTNESS, 2000, k.v2, 0, true);
    if (k.keyedOn) RFXSetActive(object, RFX_BRIGHTNESS);
    int64_t expected = k.staticOn ? k.staticValue : 0;
    // Static 30000 at 2900 meets an envelope of -10000 + 20000 * 1900 / 2000 = 9000, and 39000 is
    // cut to 32767. At 500 the object has not begun, so the static -700 stands alone.
    if (k.keyedOn && k.position >= 1000 && k.position <= 3000) expected += Envelope(1000, k.v1, 3000, k.v2, k.position);
    EXPECT_EQ(Clamp16(expected), GetEffectiveValue(object, RFX_BRIGHTNESS, k.position))
        << "static " << k.staticOn << " " << k.staticValue << " keyed " << k.keyedOn << " at " << k.position;
  }
  EXPECT_EQ(0, GetEffectiveValue(nullptr, RFX_BRIGHTNESS, 1500));
  // 107 is one past the highest id, 106. Like -1 and a null object it reads as 0.
  EXPECT_EQ(0, GetEffectiveValue(VideoObject(), 107, 1500));
  EXPECT_EQ(0, GetEffectiveValue(VideoObject(), -1, 1500));
}

// The row order is part of what is checked, so a new row means changing this list, the count and
// perhaps the row numbers used below.
TEST_F(EffectValuesTest, StaticTableHoldsItsRowsInOrderWithTheirDefaults) {
  const std::vector<int32_t> ids = {
      200, 201, 204, 202, 205, 206, 207,                              // headings
      6,   7,   8,   9,   10,  11,  86,  87,  88,  89,                // size/position
      12,  13,  14,  15,  65,  66,  67,  47,  76,  79,  85,           // colour control
      29,  30,  31,  32,  33,  34,  35,  36,  37,  38,  39,  40, 41, 62,  // colour effects
      16,  17,  18,  19,  20,  21,  22,  59,  24,  26,  23,  25, 27, 72, 73, 74, 91,  // 2D
      42,  43,  44,  45,  46,  48,  49,  50,  51,                     // symmetry, contour
      52,  53,  54,  55,  56,  57,  58,                               // play speed
      90,  92,  93,  94,  95,  101, 105, 106};
  ASSERT_EQ(83, GetStaticEffectTableSize());
  // Keeps the loop below from reading past the list if the two counts drift apart.
  ASSERT_EQ(ids.size(), 83u);
  for (int row = 0; row < 83; ++row) EXPECT_EQ(ids[row], sfxInfo[row].id) << "row " << row;
  // The seven headings come first. They have no parent and no value of their own.
  for (int row = 0; row < 7; ++row) {
    EXPECT_EQ(-1, sfxInfo[row].parentId);
    EXPECT_EQ(0, sfxInfo[row].defaultValue);
  }
  // A negative half goes down, away from zero; rounding it up would give -26214 and miss the
  // default of the three scale rows below.
  EXPECT_EQ(-26215, RoundDoubleToLong(-26214.5, 0.5)) << "the scale 1.0";
  struct Default {
    int32_t id, value;
  };
  // The fallback 12345 is none of the expected defaults, so a row that is missing would show
  // itself.
  for (Default d : {Default{8, -26215}, Default{9, -26215}, Default{10, -26215}, Default{6, 0}, Default{47, -32768},
                    Default{29, -32768}, Default{36, 0}, Default{62, -32768}, Default{74, -32768}, Default{86, -32768},
                    Default{89, -32768}, Default{106, 0}})
    EXPECT_EQ(d.value, SFXGetDefaultValue(d.id, 12345)) << d.id;
  // No static row: the fallback.
  for (int32_t id : {0, 28, 60, 61, 68, 77, 78, 107, -1}) EXPECT_EQ(kNoEffectDefault, SFXGetDefaultValue(id, kNoEffectDefault)) << id;
  EXPECT_EQ(-1, FindStaticEffectTableRow(28));
  // The first row after the seven headings, 0 to 6.
  EXPECT_EQ(7, FindStaticEffectTableRow(6));
  // The envelope table: row 0 answers for a missing id, and is not taken for it.
  EXPECT_EQ(32767, RFXGetDefaultValue(0, 5));
  // The two tables answer independently: id 47 defaults to 32767 on the envelope but to -32768 in
  // the static table.
  EXPECT_EQ(32767, RFXGetDefaultValue(47, 5));
  EXPECT_EQ(-32768, RFXGetDefaultValue(18, 5));
  // Id 29 has a static default but no envelope one, so the caller's fallback of 5 comes back, as
  // it does for the unknown id 209.
  EXPECT_EQ(5, RFXGetDefaultValue(29, 5));
  EXPECT_EQ(5, RFXGetDefaultValue(209, 5));
  EXPECT_EQ(1989, sfxInfo[FindStaticEffectTableRow(76)].labelId);
  // -1 marks a row without a label.
  EXPECT_EQ(-1, sfxInfo[FindStaticEffectTableRow(94)].labelId);
}

TEST_F(EffectValuesTest, NamesAndTextsOfIds) {
  EXPECT_STREQ("RFX_VOLUME", GetEffectIdName(0));
  EXPECT_STREQ("FX_REVERSE", GetEffectIdName(58));
  // 61 lies within the range of ids but is not assigned, and answers like the numbers outside it.
  EXPECT_STREQ("UNDEFINED", GetEffectIdName(61));
  EXPECT_STREQ("FX_ROTATION_Y", GetEffectIdName(106));
  EXPECT_STREQ("UNDEFINED", GetEffectIdName(107));
  EXPECT_STREQ("UNDEFINED", GetEffectIdName(-3));
  // Ids out of range give -2, which differs from the -1 that stands for a missing label in the
  // static table.
  EXPECT_EQ(-2, GetEffectDisplayStringId(-1));
  EXPECT_EQ(-2, GetEffectDisplayStringId(107));
  EXPECT_EQ("", GetEffectDisplayName(61));
  EXPECT_EQ("", GetEffectDisplayName(69)) << "a number the string table lacks";
  EXPECT_EQ("Brightness", GetEffectDisplayName(RFX_BRIGHTNESS));
  EXPECT_EQ("Kaleidoscope", GetEffectDisplayName(FX_SYM_BOTH));
  EXPECT_EQ("Reverse Play", GetEffectDisplayName(FX_REVERSE));

  PlayListEntry* object = VideoObject();
  SFXSetActive(object, RFX_BRIGHTNESS);
  SFXSetActive(object, FX_CROP);  // no label
  RFXSetActive(object, RFX_BLUR);
  // Static and keyed effects share one list. Two spaces precede each name, and the crop, which has
  // no label, adds neither a name nor spaces.
  EXPECT_EQ("  Brightness  Blur", ListActiveEffectNames(object));

  GraphicFlagSet set{};
  // Four ids give three texts below: the gamma type and the bright gamma are described together,
  // and the text they share depends on the flags passed in.
  for (int32_t id : {RFX_RED, FX_GAMMA_TYPE, FX_BRIGHT_GAMMA, RFX_ANTI_CROPPING}) set.Set(id);
  EXPECT_EQ("Red_bright;Selective medium colors;Anti cropping (inactive due to current movie effect settings);",
            DescribeEffectSet(set, 0x20, 0x2000, false, "", ";"));
  // The same set with other flags gives other wording. The prefix and the separator go around each
  // entry, so the last one ends in a separator too.
  EXPECT_EQ("-Red;-Selective brightness (Gamma);-Anti cropping;", DescribeEffectSet(set, 0, 0, true, "-", ";"));
}

TEST_F(EffectValuesTest, StaticValueAndItsDefault) {
  PlayListEntry* object = VideoObject();
  // Starts as true so that the first call has to write false; a call that left it alone would be
  // caught.
  bool differs = true;
  object->ple_EffectValues[RFX_Z_POSITION] = 100;
  // The stored 100 stays hidden while the effect is off and appears once it is switched on, so
  // switching off loses no value.
  EXPECT_EQ(-26215, SFXGetValue(object, RFX_Z_POSITION, &differs)) << "off: the default";
  EXPECT_FALSE(differs);
  SFXSetActive(object, RFX_Z_POSITION);
  EXPECT_EQ(100, SFXGetValue(object, RFX_Z_POSITION, &differs));
  EXPECT_TRUE(differs);
  EXPECT_EQ(0, SFXGetValue(object, RFX_BLEND)) << "no static row";

  // Equal value, no activation: nothing changes; the default switches it off.
  SFXSetValue(object, RFX_Z_POSITION, 100, false);
  EXPECT_TRUE(SFXIsActive(object, RFX_Z_POSITION));
  // Setting the default switches the effect off even though activation was asked for: an effect at
  // its default has nothing to do.
  SFXSetValue(object, RFX_Z_POSITION, -26215, true);
  EXPECT_FALSE(SFXIsActive(object, RFX_Z_POSITION));
  EXPECT_FALSE(SFXValueDiffersFromDefault(object, RFX_Z_POSITION));
  // A value other than the default, together with the activation flag, switches the effect on.
  SFXSetValue(object, RFX_CONTRAST, 4000, true);
  EXPECT_TRUE(SFXIsActive(object, RFX_CONTRAST));
  EXPECT_EQ(4000, SFXGetValue(object, RFX_CONTRAST));
}

// The calls must neither write beside the tables nor touch other fields. The raw bytes of the
// whole object are compared, so a stray write anywhere inside it shows.
TEST_F(EffectValuesTest, InvalidIdsLeaveTheObjectAsItWas) {
  PlayListEntry* object = VideoObject();
  SFXSetActive(object, RFX_BRIGHTNESS);
  object->ple_EffectValues[RFX_BRIGHTNESS] = 77;
  std::vector<uint8_t> before(sizeof(PlayListEntry));
  std::memcpy(before.data(), object, sizeof(PlayListEntry));
  // 107 follows the last id but would still fit a set of 128 flags, 128 is the first number past
  // such a set, and 1 << 30 would index far outside the object.
  for (int32_t id : {-1, 107, 128, 1 << 30}) {
    SFXSetValue(object, id, 5, true);
    SFXSetActive(object, id);
    SFXSetPassive(object, id);
    SFXActivateByValue(object, id);
    EXPECT_EQ(0, SFXGetValue(object, id)) << id;
    EXPECT_FALSE(IsEffectOnStaticOrKeyed(object, id)) << id;
    // Compared after each id, so a failure names the id that caused it.
    EXPECT_EQ(0, std::memcmp(before.data(), object, sizeof(PlayListEntry))) << "id " << id;
  }
  SFXSetValue(nullptr, RFX_BRIGHTNESS, 5, true);  // no fault
}

// CheckVideoMixFlag reduces a flag to the mode bits its word accepts, in place, and refuses
// anything that doesn't leave exactly one. SetVideoMixFlag applies the same judgement to the words
// of an object.
TEST(VideoMixFlags, OneModeOfAWordIsTakenAndTheOthersCleared) {
  struct Case {
    int32_t index;
    uint32_t flag;
    bool accepted;
    uint32_t masked;  // the flag after the check
  };
  const Case cases[] = {
      {0, GRAPHIC_ALPHA_KEYING, true, GRAPHIC_ALPHA_KEYING},
      {0, GRAPHIC_SOLID | 0x1, true, GRAPHIC_SOLID},  // bits outside the mix bits go
      {0, GRAPHIC_BLUE_BOX | GRAPHIC_GREEN_BOX, false, 0},
      {0, 0x8000, false, 0},                           // the grey picture bit is no mode
      {1, 0x2000, false, 0},                           // word 1 takes nothing
      {2, GRAPHIC2_WATER, true, GRAPHIC2_WATER},
      {2, GRAPHIC_ADD_MIX, false, 0},
      {3, GRAPHIC_SOLID, false, 0},
      {0, 0, false, 0},
  };
  for (const Case& k : cases) {
    // The check overwrites its argument, so it works on a copy and k.flag stays whole for
    // SetVideoMixFlag below.
    uint32_t flag = k.flag;
    EXPECT_EQ(k.accepted, CheckVideoMixFlag(k.index, &flag)) << k.index << " " << std::hex << k.flag;
    EXPECT_EQ(k.masked, flag) << k.index << " " << std::hex << k.flag;
    // Words 0 and 2 each start with a mode plus a bit that is no mode, and word 1 with a foreign
    // bit. This shows both what a new mode clears and what it has to leave.
    uint32_t words[3] = {GRAPHIC_RELIEF | 0x8000, 0x2000, GRAPHIC2_GHOST | 0x1};
    const uint32_t old[3] = {words[0], words[1], words[2]};
    EXPECT_EQ(k.accepted, SetVideoMixFlag(words, k.index, k.flag));
    if (!k.accepted) {
      // A refused flag changes none of the three words, so the old modes survive.
      EXPECT_EQ(0, std::memcmp(old, words, sizeof(words)));
      continue;
    }
    // The other bits stay; the mix bits of words 0 and 2 hold only the new mode.
    EXPECT_EQ(0x8000u | (k.index == 0 ? k.masked : 0), words[0]);
    // Word 1 holds no mix mode and passes through unchanged. Bit 0x1 is dropped from an incoming
    // flag but stays where a word already has it.
    EXPECT_EQ(0x2000u, words[1]);
    EXPECT_EQ(0x1u | (k.index == 2 ? k.masked : 0), words[2]);
  }
  // Several modes can be set at once if the words are filled directly. The lookup then has a fixed
  // precedence: alpha keying wins over both others, and the ghost mode of word 2 over the add mix
  // of word 0.
  uint32_t words[3] = {GRAPHIC_ADD_MIX | GRAPHIC_ALPHA_KEYING, 0, GRAPHIC2_GHOST};
  EXPECT_STREQ("GRAPHIC_ALPHA_KEYING", GetVideoMixModeKey(words));
  EXPECT_EQ(3350, GetVideoMixModeStringId(words));
  words[0] = GRAPHIC_ADD_MIX;
  EXPECT_STREQ("GRAPHIC2_GHOST", GetVideoMixModeKey(words));
  EXPECT_EQ("Ghost", GetVideoMixModeDisplayName(words));
  uint32_t none[3] = {0x8000, 0x2000, 0};
  // Bits that are no mode don't count, so there is an empty key and no string number.
  EXPECT_STREQ("", GetVideoMixModeKey(none));
  EXPECT_EQ(-1, GetVideoMixModeStringId(none));
}

TEST_F(EffectValuesTest, EffectClassesAndWhatAnObjectNeeds) {
  // Counts over the 128 flags of the set, so a class that gains or loses an effect changes its
  // number.
  auto count = [](const GraphicFlagSet& s) {
    int n = 0;
    for (int i = 0; i < 128; ++i) n += s.Test(i);
    return n;
  };
  EXPECT_EQ(61, count(PixelEffects()));
  EXPECT_EQ(18, count(DistortionEffects()));
  // The plain effects are the pixel effects without the 18 distortions and one more, which leaves
  // 42.
  EXPECT_EQ(61 - 18 - 1, count(PlainPixelEffects()));
  // The render mode can take an effect out of the class; with no mode flag it is back in.
  EXPECT_FALSE(PixelEffectsForMode(RENDER_NO_ANTI_FLICKER).Test(FX_DEINTERLACE_SEL));
  EXPECT_TRUE(PixelEffectsForMode(0).Test(FX_DEINTERLACE_SEL));
  EXPECT_TRUE(IsPictureSourceEffect(FX_CROP));
  EXPECT_TRUE(IsPlacementEffect(FX_ROTATION_Y));
  EXPECT_FALSE(IsPixelEffect(RFX_VOLUME));

  PlayListEntry* plain = VideoObject();
  EXPECT_FALSE(NeedsObjectVideoEffects(plain, nullptr, 1500, 0));
  SFXSetActive(plain, RFX_BLEND);
  EXPECT_FALSE(NeedsObjectVideoEffects(plain, nullptr, 1500, 0)) << "blend alone is no work";
  // Saturation is a pixel effect, and switching on its keyed side is enough; no key frame has to
  // exist.
  RFXSetActive(plain, RFX_SATURATION);
  EXPECT_TRUE(NeedsObjectVideoEffects(plain, nullptr, 1500, 0));
  EXPECT_TRUE(NeedsPixelWork(plain, 1500, 1500, 0));
  EXPECT_TRUE(HasPlainPixelEffects(plain));
  EXPECT_FALSE(HasDistortionEffects(plain));

  PlayListEntry* none = VideoObject(SF_VIDEO | SF_VFX);
  SFXSetActive(none, RFX_BRIGHTNESS);
  RFXSetActive(none, RFX_SATURATION);
  // The volume would call for level work as well, yet the kind of source rules out both that and
  // the effects.
  none->ple_Volume = 100;
  EXPECT_FALSE(NeedsObjectVideoEffects(none, nullptr, 1500, 0)) << "a source that takes no effects";
  EXPECT_FALSE(NeedsPixelWork(none, 1500, 1500, 0));

  PlayListEntry* level = VideoObject();
  // 65535 is the full level and needs no work; anything the fade or a lower volume takes off does.
  level->ple_Volume = 65535;
  EXPECT_FALSE(NeedsVideoLevel(level, nullptr, 1500, 0));
  level->ple_Volume = 30000;
  EXPECT_TRUE(NeedsVideoLevel(level, nullptr, 1500, 0));
  EXPECT_FALSE(NeedsVideoLevel(level, nullptr, 1500, RENDER_NO_LEVEL));
  // Back to full volume, so that the fade is the one remaining reason for level work.
  level->ple_Volume = 65535;
  level->ple_TempStartOffset = 200;  // a fade in over [1000, 1200)
  EXPECT_TRUE(NeedsVideoLevel(level, nullptr, 1100, 0));
  EXPECT_FALSE(NeedsVideoLevel(level, nullptr, 1100, RENDER_NO_FADES));
  // The fade's end is exclusive: 1000 + 200 is the first position at full level again.
  EXPECT_FALSE(NeedsVideoLevel(level, nullptr, 1200, 0));

  PlayListEntry* spatial = VideoObject();
  SFXSetActive(spatial, FX_ROTATION_X);
  EXPECT_TRUE(HasRotationXY(spatial));
  EXPECT_TRUE(Needs3DPlacement(spatial));
  // A keyed width counts as a keyed size and as a keyed placement at once.
  RFXSetActive(spatial, RFX_WIDTH);
  EXPECT_TRUE(HasKeyedSize(spatial));
  EXPECT_TRUE(HasKeyedPlacement(spatial));

  PlayListEntry* flicker = VideoObject();
  SFXSetActive(flicker, FX_DEINTERLACE_SEL);
  // Having the effect on is not sufficient: a height of 480 is refused in the plain mode, and at
  // 576 the mode flag refuses it.
  EXPECT_FALSE(IsSelectiveDeinterlaceDue(flicker, 0, 480));
  EXPECT_FALSE(IsSelectiveDeinterlaceDue(flicker, RENDER_NO_ANTI_FLICKER, 576));
}

namespace {

// The recording lambda captures nothing and reaches the running test's vector through this
// pointer. It is set in SetUp and null outside a test.
std::vector<int32_t>* gFlushes = nullptr;

// Switching static effects with the picture flushes recorded and a grid of
// 100 samples in the active view.
class StaticSwitchTest : public EffectValuesTest {
 protected:
  // The services are shared by the whole program, so the old ones are kept and put back in
  // TearDown. gFlushes is set before the recording service is installed, because the lambda uses
  // it without a check.
  void SetUp() override {
    EffectValuesTest::SetUp();
    gFlushes = &flushes_;
    ObjectEditServices edits;
    edits.flushPictureObjectCache = [](PlayListEntry*, int32_t level) { gFlushes->push_back(level); };
    // Returns the services that were in place before, ready to be restored.
    savedEdits_ = SetObjectEditServices(edits);
    savedViews_ = ViewServiceSlot().Get();
    ViewServiceSlot().Update([](ViewServices& views) {
      views.snapPositionInActiveView = [](ProjektInfo*, double position, double rounding, int32_t) {
        // A rounding of 1.0 or more goes up to the next hundred and a smaller one down: 2050
        // becomes 2100 or 2000, while 2000 stays in both directions.
        return rounding >= 1.0 ? std::ceil(position / 100) * 100 : std::floor(position / 100) * 100;
      };
    });
  }
  // The recording service goes first and the pointer after it, so no flush can meet a null vector.
  // The base class then frees the objects with the original services back in place.
  void TearDown() override {
    SetObjectEditServices(savedEdits_);
    ViewServiceSlot().Exchange(savedViews_);
    gFlushes = nullptr;
    EffectValuesTest::TearDown();
  }
  std::vector<int32_t> flushes_;
  ObjectEditServices savedEdits_;
  ViewServices savedViews_;
};

}  // namespace

TEST_F(StaticSwitchTest, SwitchingOnDropsThePicturesItsClassAsksAndClearsTheMonitorsPlacement) {
  struct Case {
    int32_t id;
    uint32_t kind;
    std::vector<int32_t> flushes;
  };
  // The number is the cache level asked for: 2 for work on the source picture, 4 for placement, 5
  // for the other effects. Pictures and titles are flushed; videos are not, and reverse play asks
  // for nothing even on a picture.
  const Case cases[] = {
      {FX_CROP, SF_PICTURE, {2}},          {FX_RED_EYE_FILTER, SF_PICTURE, {2}}, {RFX_X_POSITION, SF_PICTURE, {4}},
      {FX_ROTATION_Y, SF_TITLE, {4}},      {RFX_BRIGHTNESS, SF_PICTURE, {5}},    {FX_ECHO, SF_TITLE, {5}},
      {FX_REVERSE, SF_PICTURE, {}},        {RFX_BRIGHTNESS, SF_VIDEO, {}},       {FX_CROP, SF_VIDEO, {}},
  };
  for (const Case& k : cases) {
    flushes_.clear();
    PlayListEntry* object = VideoObject(k.kind);
    // Set beforehand to see it go. Switching on clears it in every case, also where no pictures
    // are flushed.
    object->ple_Flags |= PLE_AUTO_ZOOMED;
    SFXSetActive(object, k.id);
    EXPECT_TRUE(SFXIsActive(object, k.id));
    EXPECT_EQ(k.flushes, flushes_) << "on: " << k.id << " kind " << std::hex << k.kind;
    EXPECT_FALSE(object->ple_Flags & PLE_AUTO_ZOOMED) << k.id;
    // Already on: nothing at all, not even the placement flag.
    flushes_.clear();
    object->ple_Flags |= PLE_AUTO_ZOOMED;
    SFXSetActive(object, k.id);
    // The effect's state is tested before anything else happens, so a repeated call costs no
    // cached pictures and keeps an automatic placement made since.
    EXPECT_TRUE(flushes_.empty()) << k.id;
    EXPECT_TRUE(object->ple_Flags & PLE_AUTO_ZOOMED) << k.id;
    SFXSetPassive(object, k.id);
    EXPECT_FALSE(SFXIsActive(object, k.id));
    // Switching off changes the picture just as much, so it asks for the same level.
    EXPECT_EQ(k.flushes, flushes_) << "off: " << k.id;
    flushes_.clear();
    SFXSetPassive(object, k.id);
    EXPECT_TRUE(flushes_.empty()) << "already off: " << k.id;
  }
  // A changed value drops the pictures, an equal one does not.
  PlayListEntry* picture = VideoObject(SF_PICTURE);
  flushes_.clear();
  // The contrast is not switched on here, and the first call still flushes. The second finds the
  // same value and does nothing, which leaves one entry.
  SFXSetValue(picture, RFX_CONTRAST, 300, false);
  SFXSetValue(picture, RFX_CONTRAST, 300, false);
  EXPECT_EQ((std::vector<int32_t>{5}), flushes_);
}

TEST_F(StaticSwitchTest, TheCropOfAStillPictureIsMarkedWhileItIsOn) {
  PlayListEntry* picture = VideoObject(SF_PICTURE);
  // A rotation of 1 is there already, so the crop mark has to be added to it and removed again
  // without disturbing it.
  picture->ple_Rotation = 1;
  SFXSetActive(picture, FX_CROP);
  EXPECT_EQ(1u | PLE_ROTATION_CROP, picture->ple_Rotation);
  SFXSetPassive(picture, FX_CROP);
  EXPECT_EQ(1u, picture->ple_Rotation);
  PlayListEntry* video = VideoObject(SF_VIDEO);
  SFXSetActive(video, FX_CROP);
  // On a video the crop is switched on without leaving a mark in the rotation.
  EXPECT_EQ(0u, video->ple_Rotation);
}

// The object moves as a whole and keeps its length. Switching on snaps its end up, switching off
// its start down, so the two steps don't undo each other.
TEST_F(StaticSwitchTest, ReversePlayMovesTheObjectOntoTheGridBothWays) {
  struct Case {
    int32_t start, end;
    int32_t onStart, onEnd;    // after switching on: the end snapped up
    int32_t offStart, offEnd;  // after switching off: the start snapped down
  };
  // From 1030 to 2050 the end goes to 2100, a shift of 50, and the start to 1080. Switching off
  // takes 1080 down to 1000, a shift of -80, and the end to 2020. An object already on the grid
  // stays where it is.
  for (Case k : {Case{1030, 2050, 1080, 2100, 1000, 2020}, Case{1000, 2000, 1000, 2000, 1000, 2000},
                 Case{950, 1999, 951, 2000, 900, 1949}}) {
    PlayListEntry* object = LooseObject(k.start, k.end, 0, NewSource(SF_VIDEO, 100000));
    SFXSetActive(object, FX_REVERSE);
    EXPECT_EQ(k.onStart, object->ple_StartZeit) << k.start;
    EXPECT_EQ(k.onEnd, object->ple_EndZeit) << k.start;
    SFXSetPassive(object, FX_REVERSE);
    EXPECT_EQ(k.offStart, object->ple_StartZeit) << k.start;
    EXPECT_EQ(k.offEnd, object->ple_EndZeit) << k.start;
  }
}

// What the log says of refused ids and mix flags.
TEST_F(EffectValuesTest, RefusedIdsAndFlagsAreLogged) {
  // A file of its own under the test home keeps the search below clear of messages from other
  // tests.
  const std::string logFile = (jxtest::HomeDir() / "effects.log").string();
  GetGlobalLogger()->SetFileName(logFile.c_str());
  // Kept because the level applies to the whole program; it and the default file name are put back
  // before the texts are checked.
  const int32_t level = GetLogLevel();
  SetLogLevel(1);
  PlayListEntry* object = VideoObject();
  SFXSetActive(object, 107);
  SFXSetPassive(object, -1);
  // 200 is a heading of the static table: it has a row but no parameter, so it is refused with a
  // message of its own.
  SFXSetValue(object, 200, 1, false);
  // The missing default is logged and the caller's fallback is still returned. The negative
  // numbers can't be confused with a stored default.
  EXPECT_EQ(-5, SFXGetDefaultValue(RFX_VOLUME, -5));
  EXPECT_EQ(-6, RFXGetDefaultValue(FX_INVERSE, -6));
  uint32_t flag = 0x80000001u;
  EXPECT_FALSE(CheckVideoMixFlag(1, &flag));
  SetLogLevel(0);  // writes what is queued
  const std::string log = jxtest::ReadFileText(logFile);
  SetLogLevel(level);
  GetGlobalLogger()->SetFileName(GetDefaultLogFileName().c_str());
  // The texts are looked up as parts of the log, so times or prefixes around them don't matter,
  // but a change to the wording does.
  for (const char* text : {"SFXSetActive error: invalid effect ID (ListNumber)",
                           "SFXSetPassive error: invalid effect ID (ListNumber)",
                           "SFXSetValue ERROR: invalid effect ID (ListNumber) UNDEFINED = 200, no effect parameter",
                           "SFXGetDefaultValue WARNING: no default value found in sfxInfo for effect ID(ListNumber) "
                           "RFX_VOLUME = 0",
                           "RFXGetDefaultValue WARNING: no default value found in rfxInfo for effect ID(ListNumber) "
                           "FX_INVERSE = 29",
                           "CheckVideoMixFlag ERROR: invalid mix effect ( nIndex = 1, lFlag = 0x80000001L )"})
    EXPECT_NE(std::string::npos, log.find(text)) << text << "\n" << log;
}
