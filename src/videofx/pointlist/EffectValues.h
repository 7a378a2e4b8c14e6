// The effect values of objects: the static effect table, the names and
// texts of the 107 effect ids, the static value of an effect and its
// default, the effective value an effect uses at a movie position (static
// plus envelope, clamped), the video mix flags and the effect classes the
// effect pipeline and the engine ask about.
//
// The ids are those of model/objects/EffectTable.h, whose table ("rfxInfo")
// holds the envelope rows; the static rows ("sfxInfo") are here. Switching a
// static effect on and off is SFXSetActive/SFXSetPassive of
// model/objects/StaticEffects.h, envelopes RFXSetActive/RFXSetPassive of
// model/objects/RubberBands.h.
#pragma once

#include <cstdint>
#include <string>

#include "core/files/NameRules.h"
#include "model/objects/EffectTable.h"
#include "model/objects/StaticEffects.h"
#include "records/GraphicFlagSet.h"
#include "video/engine/RenderTypes.h"

struct PlayListEntry;
struct SampleInfo;

// An effect value: 16 bits signed held in 32; -26215 is the scale 1.0.
constexpr int32_t kEffectValueMin = -32768;
constexpr int32_t kEffectValueMax = 32767;
constexpr int32_t kEffectScaleOne = -26215;
// The fallback that tells a caller that no default exists.
constexpr int32_t kNoEffectDefault = 2147483647;

constexpr int32_t ClampEffectValue(int64_t value) {
  return value < kEffectValueMin ? kEffectValueMin : value > kEffectValueMax ? kEffectValueMax
                                                                              : static_cast<int32_t>(value);
}

// ------------------------------------------------------------------ tables

// Heading ids of the static table besides those of EffectTable.h.
constexpr int32_t kEffectHeadingColourEffects = 204;
constexpr int32_t kEffectHeadingSymmetry = 205;
constexpr int32_t kEffectHeadingContour = 206;
constexpr int32_t kEffectHeadingPlaySpeed = 207;

struct StaticEffectRow {
  int32_t parentId;      // -1 for the headings
  int32_t id;            // heading id or effect id
  int32_t labelId;       // string table; -1 no label
  int32_t defaultValue;
};
constexpr int32_t kStaticEffectTableRows = 83;
extern const StaticEffectRow sfxInfo[kStaticEffectTableRows];

int GetStaticEffectTableSize();
// The first static row with this id, or -1.
int FindStaticEffectTableRow(int32_t id);

// "UNDEFINED" outside 0..106.
const char* GetEffectIdName(int32_t id);
// -2 for an id outside 0..106; 0 or -1 for an id without text.
int32_t GetEffectDisplayStringId(int32_t id);
// Empty for ids without text and strings the string table lacks.
std::string GetEffectDisplayName(int32_t id);

// The row's default, or `fallback` with a warning in the trace log.
int32_t SFXGetDefaultValue(int32_t id, int32_t fallback);
int32_t RFXGetDefaultValue(int32_t id, int32_t fallback);

// -------------------------------------------------------- values of objects

// The value in use: the default while the effect is off (0 without a static
// row), the stored value while it is on; *differs (may be null) tells that
// a default exists and the stored value is not it.
int32_t SFXGetValue(const PlayListEntry* object, int32_t id, bool* differs = nullptr);
bool SFXValueDiffersFromDefault(const PlayListEntry* object, int32_t id);
// Off when the stored value is the default, on otherwise (ids with a default).
void SFXActivateByValue(PlayListEntry* object, int32_t id);
// Stores the value (the cached pictures of a picture object go when it
// changes); then, with activateByValue, SFXActivateByValue.
void SFXSetValue(PlayListEntry* object, int32_t id, int32_t value, bool activateByValue);

// The envelope's value at a movie position while the key-framed effect is on,
// else 0.
int32_t RFXGetValueAt(const PlayListEntry* object, int32_t id, int32_t position);
// What an effect uses at a movie position: the static value (0 when the
// static effect is off) plus the envelope's value (0 when the key-framed
// effect is off), clamped to -32768..32767. 0 for a null object or an id
// outside 0..106.
int32_t GetEffectiveValue(const PlayListEntry* object, int32_t id, int32_t position);

// ----------------------------------------------------------- video mix flags

// Word 0 (the key modes GRAPHIC_ALPHA_KEYING, GRAPHIC_GREEN_BOX,
// GRAPHIC_BLUE_BOX, GRAPHIC_BLACK_KEYING and GRAPHIC_WHITE_KEYING are those of
// core/files/NameRules.h) and word 2.
constexpr uint32_t GRAPHIC_SOLID = 0x400;
constexpr uint32_t GRAPHIC_COLOR_KEYING = 0x1000;
constexpr uint32_t GRAPHIC_RELIEF = 0x2000000;
constexpr uint32_t GRAPHIC_ADD_MIX = 0x4000000;
constexpr uint32_t GRAPHIC2_GHOST = 0x1000;
constexpr uint32_t GRAPHIC2_WATER = 0x2000;
constexpr uint32_t kMixFlagsWord0 = 0x66007C00;
constexpr uint32_t kMixFlagsWord2 = 0x3000;

// Masks *flag to the mix bits of word `index` and accepts exactly one mode
// of that word (word 1 has none); a refusal is logged and makes *flag 0.
bool CheckVideoMixFlag(int32_t index, uint32_t* flag);
// words: the three mix words. On acceptance clears the mix bits of words 0
// and 2 and sets the flag; on refusal changes nothing.
bool SetVideoMixFlag(uint32_t words[3], int32_t index, uint32_t flag);
// The mode's key (empty without one), display string id (-1) and text.
const char* GetVideoMixModeKey(const uint32_t words[3]);
int32_t GetVideoMixModeStringId(const uint32_t words[3]);
std::string GetVideoMixModeDisplayName(const uint32_t words[3]);

// ------------------------------------------------------------ effect classes

// PictureSourceEffects, PlacementEffects, PixelEffects and their tests
// IsPictureSourceEffect, IsPlacementEffect, IsPixelEffect are those of
// model/objects/StaticEffects.h.
const GraphicFlagSet& SizeEffects();
const GraphicFlagSet& DistortionEffects();
// Pixel effects without the distortion effects and without 77.
const GraphicFlagSet& PlainPixelEffects();
// Pixel effects; without 77 when the render flags hold 4.
GraphicFlagSet PixelEffectsForMode(uint32_t renderFlags);

// Object predicates; all false for a null object.
bool SFXIsActiveForOutput(const PlayListEntry* object, int32_t id);
bool SFXIsActiveForMode(const PlayListEntry* object, int32_t id, uint32_t renderFlags);
bool IsSelectiveDeinterlaceDue(const PlayListEntry* object, uint32_t renderFlags, int32_t frameHeight);
bool IsEffectOnStaticOrKeyed(const PlayListEntry* object, int32_t id);
bool HasRotationXY(const PlayListEntry* object);
bool Needs3DPlacement(const PlayListEntry* object);
bool HasKeyedSize(const PlayListEntry* object);
bool HasKeyedPlacement(const PlayListEntry* object);
bool IsInFadeZone(const PlayListEntry* object, int32_t position);
bool IsLevelFadeAllowed(const PlayListEntry* object, uint32_t renderFlags);
bool IsLevelAllowed(const PlayListEntry* object, uint32_t renderFlags);
bool NeedsVideoLevel(const PlayListEntry* object, const SampleInfo* track, int32_t position, uint32_t renderFlags);
bool NeedsSourceVideoLevel(const PlayListEntry* object, int32_t fadePosition, uint32_t renderFlags);
bool NeedsObjectVideoEffects(const PlayListEntry* object, const SampleInfo* track, int32_t position,
                             uint32_t renderFlags);
bool NeedsPixelWork(const PlayListEntry* object, int32_t position, int32_t fadePosition, uint32_t renderFlags);
bool HasDistortionEffects(const PlayListEntry* object);
bool HasPlainPixelEffects(const PlayListEntry* object);

// ------------------------------------------------------------------- texts

// Two spaces and the label of each effect that is on (static first).
std::string ListActiveEffectNames(const PlayListEntry* object);
// prefix + name + separator for each effect of the set, in id order.
std::string DescribeEffectSet(const GraphicFlagSet& set, uint32_t gammaTypeBits, uint32_t presetFlags,
                              bool settingsApply, const std::string& prefix, const std::string& separator);
