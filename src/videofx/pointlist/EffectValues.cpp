/*
 * Answers what each video effect of an object is worth, whether it counts for a given render, and
 * how it is named in texts. A value has two sources, a static slot on the object and an envelope
 * over time; GetEffectiveValue adds them. The id-indexed tables and sfxInfo supply names, labels
 * and defaults, and a static value equal to its default switches the effect off. The predicates
 * combine the activity bits with effect sets, source kind and render flags, so that callers can
 * skip work. Mix modes are kept separately, as exclusive bits in a three-word array.
 */
#include "videofx/pointlist/EffectValues.h"

#include <cstring>

#include "core/log/Logger.h"
#include "model/objects/RubberBands.h"
#include "model/objects/StaticEffects.h"
#include "platform/win/StringTable.h"
#include "records/PlayListEntry.h"
#include "records/Sample.h"
#include "video/media/MediaFrameServices.h"

namespace {

// Both tables below are indexed directly by effect id, so their entries must stay in id order;
// inserting one in the middle would shift the name or text of each later id.
constexpr int32_t kEffectIdCount = kEffectSlotCount;

const char* const kEffectIdNames[kEffectIdCount] = {
    "RFX_VOLUME", "RFX_FILTER_SOFT", "RFX_FILTER_HARD", "RFX_DISTORTION", "RFX_AUX1", "RFX_AUX2",
    "RFX_X_POSITION", "RFX_Y_POSITION", "RFX_Z_POSITION", "RFX_WIDTH", "RFX_HEIGHT", "RFX_ROTATION_Z",
    "RFX_BRIGHTNESS", "RFX_SATURATION", "RFX_COLOR_ANGLE", "RFX_CONTRAST", "RFX_WHIRLPOOL", "RFX_FISHEYE",
    "RFX_LENSE", "RFX_BLUR", "RFX_SAND", "RFX_ERODE", "RFX_DILATE", "RFX_EMBOSS", "RFX_MOSAIK", "RFX_SOLARIZE",
    "RFX_SHARPEN", "RFX_POSTERIZE", "RFX_BLEND", "FX_INVERSE", "FX_DIGITIZE1", "FX_DIGITIZE2", "FX_DIGITIZE3",
    "FX_FALSE_COL1", "FX_FALSE_COL2", "FX_FALSE_COL3", "FX_RAINBOW", "FX_CHROME", "FX_FIRE", "FX_NEON", "FX_NOVA",
    "FX_MERCURY", "FX_SYM_VERT", "FX_SYM_HORIZ", "FX_SYM_BOTH", "FX_MIRROR_VERT", "FX_MIRROR_HORIZ",
    "RFX_VIDEO_LEVEL", "FX_CONTOUR_3X3", "FX_CONTOUR_5X5", "FX_CONTOUR_HORIZ", "FX_CONTOUR_VERT", "FX_STROP_FOUR",
    "FX_STROP_TWO", "FX_STROP_ONE", "FX_STROP_HALF", "FX_SPEED_HALF", "FX_SPEED_DOUBLE", "FX_REVERSE", "FX_ECHO",
    "FX_ECHO_BLUE", "UNDEFINED", "FX_PALETTE", "FX_SPEED", "FX_MOTIONDETECT", "RFX_RED", "RFX_GREEN", "RFX_BLUE",
    "RFX_COLOR_MASK", "FX_3D_XPOSITION", "FX_3D_YPOSITION", "FX_3D_ZPOSITION", "FX_NOISE", "FX_MEDIAN",
    "FX_SEL_BLUR", "FX_GAMMA_TYPE", "FX_BRIGHT_GAMMA", "FX_DEINTERLACE_SEL", "RFX_CLRCORR_ANGLE",
    "RFX_CLRCORR_LEVEL", "RFX_NO_WAGGLE_X", "RFX_NO_WAGGLE_Y", "RFX_NO_WAGGLE_WIDTH", "RFX_NO_WAGGLE_HEIGHT",
    "RFX_ANTI_CROPPING", "FX_COLOR_COMPRESSION", "FX_CROP", "FX_CROP_TOP", "FX_CROP_RIGHT", "FX_CROP_BOTTOM",
    "FX_RED_EYE_FILTER", "RFX_PLANE_PROJECTION", "FX_COLOR_RED_AUTO_EXPOSURE", "FX_COLOR_GREEN_AUTO_COLOR",
    "FX_COLOR_BLUE_AUTO_COLOR", "FX_WHITE_BALANCE", "RFX_PITCH", "RFX_PITCH2", "RFX_PITCH_HARM_1",
    "RFX_PITCH_HARM_2", "RFX_PITCH_HARM_3", "FX_3D_VIDEO_LEFT", "FX_3D_VIDEO_TOP", "FX_3D_VIDEO_RIGHT",
    "FX_3D_VIDEO_BOT", "FX_ROTATION_X", "FX_ROTATION_Y",
};

// The display text of each id in the string table; 0 none.
const int32_t kDisplayStringIds[kEffectIdCount] = {
    1811, 1812, 1813, 1814, 1815, 1816,                    // 0..5
    1817, 1818, 1819, 1820, 1821, 1826,                    // 6..11
    1822, 1823, 1824, 1825,                                // 12..15
    1827, 1828, 1829, 1832, 1830, 1834, 1831, 1833, 1835,  // 16..24
    1836, 1837, 1838, 1839,                                // 25..28
    1843, 1844, 1845, 1846, 1847, 1848, 1849,              // 29..35
    1850, 1851, 1852, 1853, 1854, 1855,                    // 36..41
    1857, 1858, 1859, 1860, 1861,                          // 42..46
    1840,                                                  // 47
    1864, 1865, 1866, 1867,                                // 48..51
    1872, 1873, 1874, 1875, 1876, 1878, 1879,              // 52..58
    1868, 0, 0, 1862, 0, 1884,                             // 59..64
    1869, 1870, 1871, 0,                                   // 65..68
    3957, 3958, 3959,                                      // 69..71
    1881, 1882, 0, 0, 3272, 1885,                          // 72..77
    3308, 3309,                                            // 78, 79
    1886, 1887, 1888, 1889, 1890, 1891, 1892,              // 80..86
    0, 0, 0, 3754, 1893, 1894, 1895, 0, 1896,              // 87..95
    1897, 5295, 5296, 5297, 5298,                          // 96..100
    6096, 0, 0, 0, 2155, 2156,                             // 101..106
};

// Must differ from -1, which some rows pass as their actual label to say they have none; with -1
// here those rows would pick up the display text instead.
constexpr int32_t kLabelFromDisplay = -3;  // the row's label is its id's display text

// The default comes before the label here, the reverse of the row's own field order, so that the
// label can be omitted. Effect(G201, 76, 0, 1989) stores label 1989, while without the last
// argument it would store 3272 from the display table. The id is used as an index unchecked.
StaticEffectRow Effect(int32_t group, int32_t id, int32_t fallbackDefault, int32_t label = kLabelFromDisplay) {
  return {group, id, label == kLabelFromDisplay ? kDisplayStringIds[id] : label, fallbackDefault};
}

}  // namespace

// Short aliases for the table below only; they are undefined again right after it.
#define G200 kEffectHeadingSizePosition
#define G201 kEffectHeadingColour
#define G202 kEffectHeading2D
#define G204 kEffectHeadingColourEffects
#define G205 kEffectHeadingSymmetry
#define G206 kEffectHeadingContour
#define G207 kEffectHeadingPlaySpeed

// Heading rows have group -1 and keep the heading code in the id column; effect rows name their
// heading in the group column. Rows of one group are not all adjacent: id 90 belongs to the colour
// effects but follows the play speed rows, so go by the group column. The default also decides
// activity: id 29 has -32768, so setting it to 0 by value turns it on.
const StaticEffectRow sfxInfo[kStaticEffectTableRows] = {
    {-1, G200, 1807, 0}, {-1, G201, 1808, 0}, {-1, G204, 1842, 0}, {-1, G202, 1809, 0},
    {-1, G205, 1856, 0}, {-1, G206, 1863, 0}, {-1, G207, 1883, 0},
    // Size/Position. The scale 1.0 is -26214.5 rounded half away from zero.
    Effect(G200, 6, 0), Effect(G200, 7, 0), Effect(G200, 8, kEffectScaleOne), Effect(G200, 9, kEffectScaleOne),
    Effect(G200, 10, kEffectScaleOne), Effect(G200, 11, 0), Effect(G200, 86, -32768, -1),
    Effect(G200, 87, -32768, -1), Effect(G200, 88, -32768, -1), Effect(G200, 89, -32768, -1),
    // Color Control.
    Effect(G201, 12, 0), Effect(G201, 13, 0), Effect(G201, 14, 0), Effect(G201, 15, 0), Effect(G201, 65, 0),
    Effect(G201, 66, 0), Effect(G201, 67, 0), Effect(G201, 47, -32768), Effect(G201, 76, 0, 1989),
    Effect(G201, 79, 0), Effect(G201, 85, 0),
    // Color effects.
    Effect(G204, 29, -32768), Effect(G204, 30, -32768), Effect(G204, 31, -32768), Effect(G204, 32, -32768),
    Effect(G204, 33, -32768), Effect(G204, 34, -32768), Effect(G204, 35, -32768), Effect(G204, 36, 0),
    Effect(G204, 37, 0), Effect(G204, 38, 0), Effect(G204, 39, 0), Effect(G204, 40, 0), Effect(G204, 41, 0),
    Effect(G204, 62, -32768),
    // 2D Effects.
    Effect(G202, 16, 0), Effect(G202, 17, 0), Effect(G202, 18, 0), Effect(G202, 19, 0), Effect(G202, 20, 0),
    Effect(G202, 21, 0), Effect(G202, 22, 0), Effect(G202, 59, 0), Effect(G202, 24, 0), Effect(G202, 26, 0),
    Effect(G202, 23, 0), Effect(G202, 25, 0), Effect(G202, 27, 0), Effect(G202, 72, 0), Effect(G202, 73, 0),
    Effect(G202, 74, -32768, 1880), Effect(G202, 91, 0),
    // Symmetry-Effects.
    Effect(G205, 42, 0), Effect(G205, 43, 0), Effect(G205, 44, 0), Effect(G205, 45, 0), Effect(G205, 46, 0),
    // Contour Effects.
    Effect(G206, 48, 0), Effect(G206, 49, 0), Effect(G206, 50, 0), Effect(G206, 51, 0),
    // Play Speed.
    Effect(G207, 52, 0), Effect(G207, 53, 0), Effect(G207, 54, 0), Effect(G207, 55, 0), Effect(G207, 56, 0),
    Effect(G207, 57, 0), Effect(G207, 58, 0),
    // Color effects, later rows.
    Effect(G204, 90, 0), Effect(G204, 92, 0), Effect(G204, 93, 0), Effect(G204, 94, 0, -1), Effect(G204, 95, 0),
    // Size/Position, later rows.
    Effect(G200, 101, 0, -1), Effect(G200, 105, 0, -1), Effect(G200, 106, 0, -1),
};

#undef G200
#undef G201
#undef G202
#undef G204
#undef G205
#undef G206
#undef G207

namespace {

// Guards the id-indexed tables and the object's ple_EffectValues; it must come before any such
// access.
bool ValidId(int32_t id) { return id >= 0 && id < kEffectIdCount; }

// A missing object or source gives 0, so a test for a kind bit simply fails.
uint32_t SourceKind(const PlayListEntry* object) {
  return object && object->ple_SourceSample ? object->ple_SourceSample->si_Kind : 0;
}

// False for a null object, so callers have to test the pointer themselves.
bool TakesNoEffects(const PlayListEntry* object) { return (SourceKind(object) & SF_VFX) != 0; }

GraphicFlagSet SetOf(std::initializer_list<int> ids) {
  GraphicFlagSet set{};
  for (int id : ids) set.Set(id);
  return set;
}

// An effect counts if its static bit or its envelope bit is set; one shared id in either set is
// enough. Null gives false.
bool IntersectsOnOrKeyed(const PlayListEntry* object, const GraphicFlagSet& set) {
  return object && (object->ple_GraphicFlags3.Intersects(set) || object->ple_RFXActive.Intersects(set));
}

// Ids of 0 and below stand for "no text": 0 in the display table, -1 for no mix mode, -2 for a bad
// effect id. They are held back here because the cast to UINT would turn the negative ones into
// huge ids.
std::string LoadTextOrEmpty(int32_t id) {
  std::string text;
  if (id > 0) JxLoadString(static_cast<UINT>(id), text);
  return text;
}

}  // namespace

int GetStaticEffectTableSize() { return kStaticEffectTableRows; }

// Scans from the top and returns the first match. Heading rows are scanned too, so a heading code
// finds its heading; callers that want effects only add ValidId.
int FindStaticEffectTableRow(int32_t id) {
  for (int row = 0; row < kStaticEffectTableRows; ++row)
    if (sfxInfo[row].id == id) return row;
  return -1;
}

// Takes invalid ids as well, which lets the error paths below log the very id they refused.
const char* GetEffectIdName(int32_t id) { return ValidId(id) ? kEffectIdNames[id] : "UNDEFINED"; }

// -2 marks an id out of range, as opposed to 0 for a known id without text; GetEffectDisplayName
// turns both into an empty string.
int32_t GetEffectDisplayStringId(int32_t id) { return ValidId(id) ? kDisplayStringIds[id] : -2; }

std::string GetEffectDisplayName(int32_t id) { return LoadTextOrEmpty(GetEffectDisplayStringId(id)); }

int32_t SFXGetDefaultValue(int32_t id, int32_t fallback) {
  const int row = FindStaticEffectTableRow(id);
  // The id check also refuses a heading code outside the id range, whose row has no effect
  // default.
  if (row >= 0 && ValidId(id)) return sfxInfo[row].defaultValue;
  TraceLog("%s(%ld) SFXGetDefaultValue WARNING: no default value found in sfxInfo for effect ID(ListNumber) %s = "
           "%ld\n",
           __FILE__, static_cast<long>(__LINE__), GetEffectIdName(id), static_cast<long>(id));
  return fallback;
}

int32_t RFXGetDefaultValue(int32_t id, int32_t fallback) {
  const int row = FindEffectTableRow(id);
  // The row found counts only if it really carries this id; otherwise another effect's default
  // could be returned.
  if (ValidId(id) && GetEffectTableRowId(row) == id) return rfxInfo[row].defaultValue;
  TraceLog("%s(%ld) RFXGetDefaultValue WARNING: no default value found in rfxInfo for effect ID(ListNumber) %s = "
           "%ld\n",
           __FILE__, static_cast<long>(__LINE__), GetEffectIdName(id), static_cast<long>(id));
  return fallback;
}

namespace {

// The static row's default without a warning; false when there is none.
bool QuietStaticDefault(int32_t id, int32_t* value) {
  const int row = ValidId(id) ? FindStaticEffectTableRow(id) : -1;
  // On failure the output is left untouched, so callers preset it.
  if (row < 0) return false;
  *value = sfxInfo[row].defaultValue;
  return true;
}

}  // namespace

// The stored slot counts only while the effect is active. A passive id 29 returns its default
// -32768 whatever the slot holds, and differs stays false. An active id without a static row, such
// as 28, returns its slot, but differs stays false because there is nothing to compare with.
int32_t SFXGetValue(const PlayListEntry* object, int32_t id, bool* differs) {
  if (differs) *differs = false;
  if (!object || !ValidId(id)) return 0;
  int32_t fallback = 0;
  const bool hasDefault = QuietStaticDefault(id, &fallback);
  if (!SFXIsActive(object, id)) return hasDefault ? fallback : 0;
  const int32_t value = object->ple_EffectValues[id];
  if (differs && hasDefault) *differs = value != fallback;
  return value;
}

// A passive effect gives false even if its slot holds another value, as SFXGetValue then returns
// the default.
bool SFXValueDiffersFromDefault(const PlayListEntry* object, int32_t id) {
  bool differs = false;
  SFXGetValue(object, id, &differs);
  return differs;
}

// Brings the activity into line with the stored value: equal to the default means passive,
// anything else active. Ids without a static row keep their state, since no neutral value is known
// for them.
void SFXActivateByValue(PlayListEntry* object, int32_t id) {
  int32_t fallback = 0;
  if (!object || !QuietStaticDefault(id, &fallback)) return;
  if (object->ple_EffectValues[id] == fallback)
    SFXSetPassive(object, id);
  else
    SFXSetActive(object, id);
}

void SFXSetValue(PlayListEntry* object, int32_t id, int32_t value, bool activateByValue) {
  if (!object || !ValidId(id)) {
    TraceLog("%s(%ld) SFXSetValue ERROR: invalid effect ID (ListNumber) %s = %ld, no effect parameter for this "
             "effect ID\n",
             __FILE__, static_cast<long>(__LINE__), GetEffectIdName(id), static_cast<long>(id));
    return;
  }
  // Pictures are flushed only on a real change, and after the store, so setting the same value
  // again costs nothing.
  if (object->ple_EffectValues[id] != value) {
    object->ple_EffectValues[id] = value;
    FlushPicturesForStaticEffect(object, id);
  }
  // Has to follow the store, because it reads the slot and not the argument. It also runs for an
  // unchanged value and so corrects an activity bit that no longer fits.
  if (activateByValue) SFXActivateByValue(object, id);
}

// Gives 0 without an active envelope, which lets GetEffectiveValue add the result unconditionally.
// Mind the argument order: the envelope look-up takes the position before the id.
int32_t RFXGetValueAt(const PlayListEntry* object, int32_t id, int32_t position) {
  if (!object || !ValidId(id) || !RFXIsActive(object, id)) return 0;
  // The envelope look-up does not change the object.
  return GetRubberBandValueAt(const_cast<PlayListEntry*>(object), position, id);
}

// A passive static effect contributes 0 here, not its default as in SFXGetValue: for a passive id
// 29 the base is 0, not -32768. The sum is formed in 64 bits so that it cannot overflow before it
// is clamped; 30000 plus an envelope value of 10000 reaches the clamp as 40000.
int32_t GetEffectiveValue(const PlayListEntry* object, int32_t id, int32_t position) {
  if (!object || !ValidId(id)) return 0;
  const int64_t base = SFXIsActive(object, id) ? object->ple_EffectValues[id] : 0;
  return ClampEffectValue(base + RFXGetValueAt(object, id, position));
}

// ----------------------------------------------------------- video mix flags

namespace {

// One mix mode: the index of its word in the three-word flag array, its bit there, and its key and
// text. Only words 0 and 2 occur; word 1 is neither read nor changed by the mix functions.
struct MixMode {
  int32_t word;
  uint32_t bit;
  const char* key;
  int32_t stringId;
};

// In the order of precedence.
const MixMode kMixModes[] = {
    {0, GRAPHIC_ALPHA_KEYING, "GRAPHIC_ALPHA_KEYING", 3350}, {2, GRAPHIC2_GHOST, "GRAPHIC2_GHOST", 3342},
    {2, GRAPHIC2_WATER, "GRAPHIC2_WATER", 3343},             {0, GRAPHIC_RELIEF, "GRAPHIC_RELIEF", 3344},
    {0, GRAPHIC_BLUE_BOX, "GRAPHIC_BLUE_BOX", 3345},         {0, GRAPHIC_GREEN_BOX, "GRAPHIC_GREEN_BOX", 3346},
    {0, GRAPHIC_WHITE_KEYING, "GRAPHIC_WHITE_KEYING", 3347}, {0, GRAPHIC_BLACK_KEYING, "GRAPHIC_BLACK_KEYING", 3348},
    {0, GRAPHIC_COLOR_KEYING, "GRAPHIC_COLOR_KEYING", 3349}, {0, GRAPHIC_SOLID, "GRAPHIC_SOLID", 3351},
    {0, GRAPHIC_ADD_MIX, "GRAPHIC_ADD_MIX", 3352},
};

// If several bits are set, the earlier table entry wins: GRAPHIC2_WATER in word 2 together with
// GRAPHIC_RELIEF in word 0 yields water. Null when no mode is set or there are no words.
const MixMode* FindMixMode(const uint32_t words[3]) {
  if (!words) return nullptr;
  for (const MixMode& mode : kMixModes)
    if (words[mode.word] & mode.bit) return &mode;
  return nullptr;
}

}  // namespace

// The flag is both input and output: on success it holds just the mode bit, on failure 0. Bits
// outside the word's mask are dropped silently.
bool CheckVideoMixFlag(int32_t index, uint32_t* flag) {
  if (!flag) return false;
  // Kept for the log line, as the caller's value is overwritten before the check.
  const uint32_t given = *flag;
  // Any index other than 0 or 2 gets an empty mask, so its flag becomes 0 and matches no mode.
  const uint32_t mask = index == 0 ? kMixFlagsWord0 : index == 2 ? kMixFlagsWord2 : 0;
  *flag = given & mask;
  bool accepted = false;
  // The comparison is for equality, not for a common bit, so no mode at all or two modes at once
  // are refused.
  for (const MixMode& mode : kMixModes)
    if (mode.word == index && *flag == mode.bit) accepted = true;
  if (!accepted) {
    TraceLog("%s(%ld) CheckVideoMixFlag ERROR: invalid mix effect ( nIndex = %ld, lFlag = 0x%08lXL )\n", __FILE__,
             static_cast<long>(__LINE__), static_cast<long>(index), static_cast<unsigned long>(given));
    *flag = 0;
  }
  return accepted;
}

bool SetVideoMixFlag(uint32_t words[3], int32_t index, uint32_t flag) {
  // The check comes before any clearing, so a refused flag leaves the words as they were. It also
  // reduces the local flag to its mode bit and limits the index to 0 or 2.
  if (!words || !CheckVideoMixFlag(index, &flag)) return false;
  // Modes exclude each other across both words, so the old one is cleared in each, wherever the
  // new one goes.
  words[0] &= ~kMixFlagsWord0;
  words[2] &= ~kMixFlagsWord2;
  words[index] |= flag;
  return true;
}

const char* GetVideoMixModeKey(const uint32_t words[3]) {
  const MixMode* mode = FindMixMode(words);
  return mode ? mode->key : "";
}

// -1 for no mode; GetVideoMixModeDisplayName passes it on and gets an empty text.
int32_t GetVideoMixModeStringId(const uint32_t words[3]) {
  const MixMode* mode = FindMixMode(words);
  return mode ? mode->stringId : -1;
}

std::string GetVideoMixModeDisplayName(const uint32_t words[3]) {
  return LoadTextOrEmpty(GetVideoMixModeStringId(words));
}

// ------------------------------------------------------------ effect classes


const GraphicFlagSet& SizeEffects() {
  // Built on the first call and kept until the program ends, so the reference may be held. An
  // envelope on id 8 counts as size too, not only those on 9 and 10.
  static const GraphicFlagSet set = SetOf({9, 10, 8, 82, 83, 84});
  return set;
}



// PlainPixelEffects subtracts this set, so an id added here also moves out of the plain effects.
const GraphicFlagSet& DistortionEffects() {
  static const GraphicFlagSet set = SetOf({22, 21, 20, 18, 17, 16, 91, 59, 42, 43, 44, 45, 46, 24, 26, 72, 73, 19});
  return set;
}

const GraphicFlagSet& PlainPixelEffects() {
  static const GraphicFlagSet set = [] {
    // The subtraction works on a local copy, which leaves the full pixel set intact for the other
    // callers.
    GraphicFlagSet s = PixelEffects();
    s.AndNot(DistortionEffects());
    s.Clear(FX_DEINTERLACE_SEL);
    return s;
  }();
  return set;
}

// Returned by value because it depends on the render flags, and so that a caller can remove
// further ids, as NeedsObjectVideoEffects does.
GraphicFlagSet PixelEffectsForMode(uint32_t renderFlags) {
  GraphicFlagSet set = PixelEffects();
  if (renderFlags & RENDER_NO_ANTI_FLICKER) set.Clear(FX_DEINTERLACE_SEL);
  return set;
}


bool SFXIsActiveForOutput(const PlayListEntry* object, int32_t id) {
  if (!SFXIsActive(object, id)) return false;
  // Selective deinterlacing counts only while the frame cache is bypassed; other effects need just
  // their static activity.
  return id != FX_DEINTERLACE_SEL || mediaframes::IsFrameCacheBypassed();
}

bool SFXIsActiveForMode(const PlayListEntry* object, int32_t id, uint32_t renderFlags) {
  if (id == FX_DEINTERLACE_SEL && (renderFlags & RENDER_NO_ANTI_FLICKER)) return false;
  return SFXIsActiveForOutput(object, id);
}

// Strictly above 480 lines: a frame of 480 is never due, one of 576 goes on to the activity tests.
bool IsSelectiveDeinterlaceDue(const PlayListEntry* object, uint32_t renderFlags, int32_t frameHeight) {
  return frameHeight > 480 && SFXIsActiveForMode(object, FX_DEINTERLACE_SEL, renderFlags);
}

bool IsEffectOnStaticOrKeyed(const PlayListEntry* object, int32_t id) {
  return object && ValidId(id) && (object->ple_GraphicFlags3.Test(id) || object->ple_RFXActive.Test(id));
}

bool HasRotationXY(const PlayListEntry* object) {
  return IsEffectOnStaticOrKeyed(object, FX_ROTATION_X) || IsEffectOnStaticOrKeyed(object, FX_ROTATION_Y);
}

bool Needs3DPlacement(const PlayListEntry* object) {
  if (!object) return false;
  // Only the left id is tested for a static setting. The top, right and bottom ids have no row in
  // sfxInfo, so SFXActivateByValue does not switch them; their envelopes are checked below.
  if (SFXIsActive(object, FX_3D_VIDEO_LEFT)) return true;
  for (int32_t id : {FX_3D_VIDEO_LEFT, FX_3D_VIDEO_TOP, FX_3D_VIDEO_RIGHT, FX_3D_VIDEO_BOT})
    if (RFXIsActive(object, id)) return true;
  return HasRotationXY(object);
}

// Asks for envelopes only: a static size, however large, does not count as keyed.
bool HasKeyedSize(const PlayListEntry* object) {
  return object && !TakesNoEffects(object) && object->ple_RFXActive.Intersects(SizeEffects());
}

bool HasKeyedPlacement(const PlayListEntry* object) {
  // Objects keep no alpha placement mode yet: a source with its own alpha
  // counts only by its envelopes.
  return object && !TakesNoEffects(object) && object->ple_RFXActive.Intersects(PlacementEffects());
}

// With start 1000, fade-in 200, end 5000 and fade-out 300, the zones are 1000..1199 and
// 4701..4999; 4700 and 5000 lie outside. A length of 0 makes its zone empty. The 64-bit values
// keep the sums from overflowing near the ends of the range.
bool IsInFadeZone(const PlayListEntry* object, int32_t position) {
  if (!object) return false;
  const int64_t start = object->ple_StartZeit, in = object->ple_TempStartOffset;
  const int64_t end = object->ple_TempEndZeit, out = object->ple_TempEndOffset;
  return (position >= start && position < start + in) || (position > end - out && position < end);
}

bool IsLevelFadeAllowed(const PlayListEntry* object, uint32_t renderFlags) {
  return object && !(object->ple_MixStateFlags & MIXSTATE_ALPHA_ACTIVE) &&
         !(renderFlags & (RENDER_NO_LEVEL | RENDER_NO_FADES));
}

// RENDER_NO_FADES is not asked here: with that flag alone, volume and level envelopes still apply
// and only the fades drop out, through IsLevelFadeAllowed.
bool IsLevelAllowed(const PlayListEntry* object, uint32_t renderFlags) {
  return object && !(object->ple_MixStateFlags & MIXSTATE_ALPHA_ACTIVE) && !(renderFlags & RENDER_NO_LEVEL) &&
         !TakesNoEffects(object);
}

bool NeedsVideoLevel(const PlayListEntry* object, const SampleInfo* track, int32_t position, uint32_t renderFlags) {
  // Also rules out a null object, which the next line relies on.
  if (!IsLevelAllowed(object, renderFlags)) return false;
  if (object->ple_Volume != kVolumeUnity) return true;
  // A track volume of 32767 asks for no level work, and a missing track is passed over.
  if (track && track->si_Volume != 32767) return true;
  if (IsEffectOnStaticOrKeyed(object, RFX_VIDEO_LEVEL)) return true;
  return IsInFadeZone(object, position) && IsLevelFadeAllowed(object, renderFlags);
}

// Narrower than NeedsVideoLevel: only a level envelope or a fade counts. An object with a changed
// ple_Volume, no envelope and a position outside its fades gives true there and false here.
bool NeedsSourceVideoLevel(const PlayListEntry* object, int32_t fadePosition, uint32_t renderFlags) {
  if (!IsLevelAllowed(object, renderFlags)) return false;
  if (RFXIsActive(object, RFX_VIDEO_LEVEL) && !TakesNoEffects(object)) return true;
  return IsInFadeZone(object, fadePosition) && IsLevelFadeAllowed(object, renderFlags);
}

bool NeedsObjectVideoEffects(const PlayListEntry* object, const SampleInfo* track, int32_t position,
                             uint32_t renderFlags) {
  if (!object || TakesNoEffects(object)) return false;
  GraphicFlagSet set = PixelEffectsForMode(renderFlags);
  // Blend alone must not make the object count as having effects; it is removed from the local set
  // only.
  set.Clear(RFX_BLEND);
  if (IntersectsOnOrKeyed(object, set)) return true;
  return NeedsVideoLevel(object, track, position, renderFlags);
}

bool NeedsPixelWork(const PlayListEntry* object, int32_t, int32_t fadePosition, uint32_t renderFlags) {
  if (!object || TakesNoEffects(object)) return false;
  // Static pixel effects are not considered, only keyed ones, and then the level needs of the
  // source.
  return object->ple_RFXActive.Intersects(PixelEffects()) ||
         NeedsSourceVideoLevel(object, fadePosition, renderFlags);
}

// Goes by the activity bits alone; unlike in NeedsObjectVideoEffects, the source kind plays no
// part. The same holds for HasPlainPixelEffects.
bool HasDistortionEffects(const PlayListEntry* object) { return IntersectsOnOrKeyed(object, DistortionEffects()); }

bool HasPlainPixelEffects(const PlayListEntry* object) { return IntersectsOnOrKeyed(object, PlainPixelEffects()); }

// ------------------------------------------------------------------- texts

std::string ListActiveEffectNames(const PlayListEntry* object) {
  std::string text;
  if (!object) return text;
  for (int32_t id = 0; id < kEffectIdCount; ++id) {
    const int srow = FindStaticEffectTableRow(id);
    // Rows labelled -1, such as 86 to 89, have no static name and fall through to the envelope
    // name.
    if (SFXIsActive(object, id) && srow >= 0 && sfxInfo[srow].labelId > 0) {
      const std::string label = LoadTextOrEmpty(sfxInfo[srow].labelId);
      if (!label.empty()) {
        text += "  " + label;
        // An effect that is both static and keyed is listed once, under its static label.
        continue;
      }
    }
    const int krow = FindEffectTableRow(id);
    // Row 0 is left out by this test. Names are preceded by two spaces, so a text that is not
    // empty starts with them.
    if (RFXIsActive(object, id) && krow > 0) text += "  " + LoadTextOrEmpty(rfxInfo[krow].textId);
  }
  return text;
}

// Works from the set passed in, not from an object. Each id starts with its display name, the
// steps below adjust or blank it, and blank names are skipped at the end.
std::string DescribeEffectSet(const GraphicFlagSet& set, uint32_t gammaTypeBits, uint32_t presetFlags,
                              bool settingsApply, const std::string& prefix, const std::string& separator) {
  std::string text;
  bool gammaDone = false;
  for (int32_t id = 0; id < kEffectIdCount; ++id) {
    if (!set.Test(id)) continue;
    std::string name = GetEffectDisplayName(id);
    // Selective blur has no display text of its own, so it appears only as a prefix to blur or
    // sharpen.
    if ((id == RFX_BLUR || id == RFX_SHARPEN) && set.Test(FX_SEL_BLUR)) name = LoadTextOrEmpty(5488) + " " + name;
    if ((id == RFX_RED || id == RFX_GREEN || id == RFX_BLUE) && (presetFlags & 0x2000)) name += "_bright";
    if (id == FX_GAMMA_TYPE || id == FX_BRIGHT_GAMMA) {
      // The two gamma ids share one entry: whichever comes first in id order writes it, the other
      // is blanked.
      if (gammaDone) {
        name.clear();
      } else {
        gammaDone = true;
        // The name follows these bits and not the id: 0x25 is reduced to 0x20 and picks text 3274,
        // while 0 or 0x40 ends at 3272.
        const uint32_t kind = gammaTypeBits & 0x70;
        name = LoadTextOrEmpty(kind == 0x10 ? 3275 : kind == 0x20 ? 3274 : kind == 0x30 ? 3273 : 3272);
      }
    }
    if (id == RFX_ANTI_CROPPING && !settingsApply) {
      std::string inactive;
      // If the text cannot be loaded, a fixed English one stands in, so the brackets are not left
      // empty.
      if (!JxLoadString(5423, inactive)) {
        inactive = "inactive for current movie effect settings";
        TraceLog("%s(%ld) FAILED to LoadString IDS_INACTIVE_MOVIE_SETTING\n", __FILE__,
                 static_cast<long>(__LINE__));
      }
      name += " (" + inactive + ")";
    }
    // With both ids set, only the entry of the green one remains, so the pair is not named twice.
    if (id == FX_COLOR_RED_AUTO_EXPOSURE && set.Test(FX_COLOR_GREEN_AUTO_COLOR)) name.clear();
    // The separator also follows the last entry; a caller that joins further text has to allow for
    // it.
    if (!name.empty()) text += prefix + name + separator;
  }
  return text;
}
