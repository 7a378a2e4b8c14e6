// The effect description table: the effects that can follow an envelope, in
// the order the effect dialogs list them, under a small tree of headings,
// with the text and the neutral value of each.
#pragma once

#include <cstdint>

// Effect ids (0..106) under the names of the effect name list, shared by the
// static effects of objects and their envelopes.
constexpr int32_t RFX_VOLUME = 0;
constexpr int32_t RFX_FILTER_SOFT = 1;
constexpr int32_t RFX_FILTER_HARD = 2;
constexpr int32_t RFX_DISTORTION = 3;
constexpr int32_t RFX_AUX1 = 4;
constexpr int32_t RFX_AUX2 = 5;
constexpr int32_t RFX_X_POSITION = 6;
constexpr int32_t RFX_Y_POSITION = 7;
constexpr int32_t RFX_Z_POSITION = 8;
constexpr int32_t RFX_WIDTH = 9;
constexpr int32_t RFX_HEIGHT = 10;
constexpr int32_t RFX_ROTATION_Z = 11;
constexpr int32_t RFX_BRIGHTNESS = 12;
constexpr int32_t RFX_SATURATION = 13;
constexpr int32_t RFX_COLOR_ANGLE = 14;
constexpr int32_t RFX_CONTRAST = 15;
constexpr int32_t RFX_WHIRLPOOL = 16;
constexpr int32_t RFX_FISHEYE = 17;
constexpr int32_t RFX_LENSE = 18;
constexpr int32_t RFX_BLUR = 19;
constexpr int32_t RFX_SAND = 20;
constexpr int32_t RFX_ERODE = 21;
constexpr int32_t RFX_DILATE = 22;
constexpr int32_t RFX_EMBOSS = 23;
constexpr int32_t RFX_MOSAIK = 24;
constexpr int32_t RFX_SOLARIZE = 25;
constexpr int32_t RFX_SHARPEN = 26;
constexpr int32_t RFX_POSTERIZE = 27;
constexpr int32_t RFX_BLEND = 28;
constexpr int32_t FX_INVERSE = 29;
constexpr int32_t FX_DIGITIZE1 = 30;  // its envelope is shown as "Panorama"
constexpr int32_t FX_DIGITIZE2 = 31;
constexpr int32_t FX_DIGITIZE3 = 32;
constexpr int32_t FX_FALSE_COL1 = 33;
constexpr int32_t FX_FALSE_COL2 = 34;
constexpr int32_t FX_FALSE_COL3 = 35;
constexpr int32_t FX_RAINBOW = 36;
constexpr int32_t FX_CHROME = 37;
constexpr int32_t FX_FIRE = 38;
constexpr int32_t FX_NEON = 39;
constexpr int32_t FX_NOVA = 40;
constexpr int32_t FX_MERCURY = 41;
constexpr int32_t FX_SYM_VERT = 42;
constexpr int32_t FX_SYM_HORIZ = 43;
constexpr int32_t FX_SYM_BOTH = 44;
constexpr int32_t FX_MIRROR_VERT = 45;
constexpr int32_t FX_MIRROR_HORIZ = 46;
constexpr int32_t RFX_VIDEO_LEVEL = 47;
constexpr int32_t FX_CONTOUR_3X3 = 48;
constexpr int32_t FX_CONTOUR_5X5 = 49;
constexpr int32_t FX_CONTOUR_HORIZ = 50;
constexpr int32_t FX_CONTOUR_VERT = 51;
constexpr int32_t FX_STROP_FOUR = 52;
constexpr int32_t FX_STROP_TWO = 53;
constexpr int32_t FX_STROP_ONE = 54;
constexpr int32_t FX_STROP_HALF = 55;
constexpr int32_t FX_SPEED_HALF = 56;
constexpr int32_t FX_SPEED_DOUBLE = 57;
constexpr int32_t FX_REVERSE = 58;
constexpr int32_t FX_ECHO = 59;
constexpr int32_t FX_ECHO_BLUE = 60;
constexpr int32_t FX_UNDEFINED_61 = 61;  // named "UNDEFINED"
constexpr int32_t FX_PALETTE = 62;
constexpr int32_t FX_SPEED = 63;
constexpr int32_t FX_MOTIONDETECT = 64;
constexpr int32_t RFX_RED = 65;
constexpr int32_t RFX_GREEN = 66;
constexpr int32_t RFX_BLUE = 67;
constexpr int32_t RFX_COLOR_MASK = 68;
constexpr int32_t FX_3D_XPOSITION = 69;
constexpr int32_t FX_3D_YPOSITION = 70;
constexpr int32_t FX_3D_ZPOSITION = 71;
constexpr int32_t FX_NOISE = 72;
constexpr int32_t FX_MEDIAN = 73;
constexpr int32_t FX_SEL_BLUR = 74;
constexpr int32_t FX_GAMMA_TYPE = 75;
constexpr int32_t FX_BRIGHT_GAMMA = 76;
constexpr int32_t FX_DEINTERLACE_SEL = 77;
constexpr int32_t RFX_CLRCORR_ANGLE = 78;
constexpr int32_t RFX_CLRCORR_LEVEL = 79;
constexpr int32_t RFX_NO_WAGGLE_X = 80;
constexpr int32_t RFX_NO_WAGGLE_Y = 81;
constexpr int32_t RFX_NO_WAGGLE_WIDTH = 82;
constexpr int32_t RFX_NO_WAGGLE_HEIGHT = 83;
constexpr int32_t RFX_ANTI_CROPPING = 84;
constexpr int32_t FX_COLOR_COMPRESSION = 85;
constexpr int32_t FX_CROP = 86;
constexpr int32_t FX_CROP_TOP = 87;
constexpr int32_t FX_CROP_RIGHT = 88;
constexpr int32_t FX_CROP_BOTTOM = 89;
constexpr int32_t FX_RED_EYE_FILTER = 90;
constexpr int32_t RFX_PLANE_PROJECTION = 91;
constexpr int32_t FX_COLOR_RED_AUTO_EXPOSURE = 92;
constexpr int32_t FX_COLOR_GREEN_AUTO_COLOR = 93;
constexpr int32_t FX_COLOR_BLUE_AUTO_COLOR = 94;
constexpr int32_t FX_WHITE_BALANCE = 95;
constexpr int32_t RFX_PITCH = 96;
constexpr int32_t RFX_PITCH2 = 97;
constexpr int32_t RFX_PITCH_HARM_1 = 98;
constexpr int32_t RFX_PITCH_HARM_2 = 99;
constexpr int32_t RFX_PITCH_HARM_3 = 100;
constexpr int32_t FX_3D_VIDEO_LEFT = 101;
constexpr int32_t FX_3D_VIDEO_TOP = 102;
constexpr int32_t FX_3D_VIDEO_RIGHT = 103;
constexpr int32_t FX_3D_VIDEO_BOT = 104;
constexpr int32_t FX_ROTATION_X = 105;
constexpr int32_t FX_ROTATION_Y = 106;
constexpr int32_t kLastEffectId = 106;

// Heading ids of the table.
constexpr int32_t kEffectHeadingSizePosition = 200;
constexpr int32_t kEffectHeadingColour = 201;
constexpr int32_t kEffectHeading2D = 202;
constexpr int32_t kEffectHeadingBlend = 203;
constexpr int32_t kEffectHeadingAudio = 209;
constexpr int32_t kEffectHeadingVideo = 210;

struct EffectTableRow {
  int32_t parentId;      // -1 for the two top headings
  int32_t id;            // heading id or effect id
  int32_t textId;        // string table
  int32_t colour;        // unused by the program
  int32_t defaultValue;  // value of an envelope without points
};

constexpr int32_t kEffectTableRows = 43;
extern const EffectTableRow rfxInfo[kEffectTableRows];

int GetEffectTableSize();
// The first row with this id; 0 (the "Audio" heading) when none has it.
int FindEffectTableRow(int id);
// The id column of a row; callers pass rows below GetEffectTableSize().
int GetEffectTableRowId(int row);
// The default column of the first row with this id; 0 when none has it.
int GetEffectDefaultValue(int id);
// Whether the effect dialogs list a row for an object: sound sources see
// the rows outside the "Video" tree, all others those outside "Audio".
bool IsEffectTableRowShown(int row, bool soundSource);
