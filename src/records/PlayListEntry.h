// Objects: one clip on a track of a movie, a stretch of a media project
// placed at a time in the arrangement, with the side records hung on it.
#pragma once

#include <cstdint>

#include "records/EqBand.h"
#include "records/MinNode.h"
#include "records/GraphicFlagSet.h"
#include "platform/win/WinTypes.h"

struct ProjektInfo;
struct SampleInfo;

constexpr int32_t kObjectNameSize = 30;
constexpr int32_t kObjectPathSize = 260;
constexpr int32_t kEffectSlotCount = 107;  // effect ids 0 .. 106
constexpr int32_t kPictureSettingCount = 3;  // after the key ranges

// ple_Flags.
constexpr uint32_t PLE_SELECTED = 0x1;
constexpr uint32_t PLE_SELECTED_2 = 0x2;  // a second selection mark; a duplicate's original loses it with PLE_SELECTED
constexpr uint32_t PLE_GROUP_RENEW = 0x10;
constexpr uint32_t PLE_LOOPED = 0x40;
constexpr uint32_t PLE_OVERLAP_END = 0x80;
constexpr uint32_t PLE_OVERLAP_START = 0x100;
// The monitor placed the picture itself (pan, zoom, movement presets);
// switching a static effect on clears it.
constexpr uint32_t PLE_AUTO_ZOOMED = 0x200;
constexpr uint32_t PLE_WAS_SELECTED = 0x400;
constexpr uint32_t PLE_CHANGED = 0x800;
constexpr uint32_t PLE_MUTED = 0x20000;
constexpr uint32_t PLE_DRAG_MARK = 0x400000;
constexpr uint32_t PLE_PLACEHOLDER_END = 0x2000000;  // skipped by ends, counts and overlaps
// ple_Flags2.
constexpr uint32_t PLE2_TRANSITION = 0x10000;
constexpr uint32_t PLE2_GENERATED = 0x100000;  // placed by the soundtrack generator
// ple_Flags3.
constexpr uint32_t PLE3_PICTURE_OR_VIDEO = 0x400;  // imported picture or plain video material
constexpr uint32_t PLE3_CURRENT = 0x80000;
constexpr uint32_t PLE3_TOUCHING = 0x1000000;
// Video made from a slide show or plug-in file: it takes no dropped picture or
// video and does not count as plain video.
constexpr uint32_t PLE3_SLIDE_OR_PLUGIN = 0x40000000;
constexpr uint32_t PLE3_TITLE = 0x80000000;  // the object shows a title source
// The material bits an import of a picture or video sets anew.
constexpr uint32_t PLE3_MATERIAL_BITS = 0x62007C00;
// ple_ViewFlags.
constexpr uint32_t PLEV_SHOWN_SELECTED = 0x2;
constexpr uint32_t PLEV_NO_PULL = 0x4;
// Drawn by a single-object preview while its track carries the preview flag
// (SampleInfo::si_PreviewFlag).
constexpr uint32_t PLEV_OBJECT_PREVIEW = 0x20;

constexpr int32_t kVolumeUnity = 65535;

// ple_Rotation: the rotation code in bits 0-1 (1 a quarter turn clockwise,
// 2 a half turn, 3 a quarter turn counter-clockwise); 0x1000 is set while the
// crop of a still picture is on.
constexpr uint32_t PLE_ROTATION_MASK = 3;
constexpr uint32_t PLE_ROTATION_CROP = 0x1000;

// ple_MixStateFlags, set by the engine's mixing passes for the current frame.
constexpr uint32_t MIXSTATE_SOLO = 0x20;
constexpr uint32_t MIXSTATE_ALPHA_ACTIVE = 0x40;    // the object's alpha is valid for this frame
constexpr uint32_t MIXSTATE_PREMULTIPLIED = 0x80;   // its colours already carry alpha and volume
// ple_VideoMixFlags.
constexpr uint32_t VMF_STAMP = 0x400;
constexpr uint32_t VMF_BLUE_BOX = 0x800;
constexpr uint32_t VMF_TRANSPARENT = 0x1000;
constexpr uint32_t VMF_BLACK_BOX = 0x2000;
constexpr uint32_t VMF_WHITE_BOX = 0x4000;
constexpr uint32_t VMF_RELIEF = 0x2000000;
constexpr uint32_t VMF_MIX = 0x4000000;
constexpr uint32_t VMF_OWN_ALPHA = 0x10000000;
constexpr uint32_t VMF_GREEN_BOX = 0x20000000;
constexpr uint32_t VMF_ALPHA = 0x40000000;
constexpr uint32_t VMF_KEYS = VMF_BLUE_BOX | VMF_TRANSPARENT | VMF_BLACK_BOX | VMF_WHITE_BOX | VMF_GREEN_BOX;
constexpr uint32_t VMF_MODES = 0x62007C00;  // every mix mode bit
// The colour key of VMF_TRANSPARENT (ple_TransparentRange): the lowest and
// highest level of red, then of green, then of blue, the order the colour
// range and the colour mask of an object keep too.
constexpr int kColourKeyRed = 0;
constexpr int kColourKeyGreen = 2;
constexpr int kColourKeyBlue = 4;
// Whether a pixel's levels lie inside the key's three ranges, each widened
// by `margin` on both sides (a range's two bounds in either order).
constexpr bool ColourKeyHolds(const int32_t range[6], int red, int green, int blue, int margin) {
  const int levels[3] = {red, green, blue};
  const int at[3] = {kColourKeyRed, kColourKeyGreen, kColourKeyBlue};
  for (int c = 0; c < 3; ++c) {
    const int32_t a = range[at[c]], b = range[at[c] + 1];
    const int32_t lo = a < b ? a : b, hi = a < b ? b : a;
    if (levels[c] < lo - margin || levels[c] > hi + margin) return false;
  }
  return true;
}
// ple_VideoMixFlags2.
constexpr uint32_t VMF2_KEEP_ASPECT = 0x80000000;
// ple_VideoWarpFlags.
constexpr uint32_t VWF_GHOST = 0x1000;
constexpr uint32_t VWF_WATER = 0x2000;
constexpr uint32_t VWF_MODES = 0x3000;

// Channel map of a MIDI object (memory type 1).
struct ChannelMap {
  int8_t cm_Transpose[16];
  uint8_t cm_Route[16];
  uint8_t cm_Bytes1[16];   // 255: not set
  uint16_t cm_Words[16];   // 0xFFFF: not set
  uint8_t cm_Bytes2[32];   // 255: not set
  int16_t cm_Values[2];    // -1
  int16_t cm_Value3;
  uint8_t cm_Setting;      // low four bits
  uint8_t cm_Reserved;
};

// Style record of the soundtrack generator (memory type 1).
struct StyleInfo {
  int32_t sti_StyleIndex;  // -1
  int32_t sti_Values[15];
};

// Audio track record (memory type 28).
struct AudioTrackInfo {
  MinNode ati_Node;
  void* ati_Data;
  intptr_t ati_Reference1;
  intptr_t ati_Reference2;
  int32_t ati_Values[5];
};

// Bytes of an object's effect state block.
constexpr int32_t kObjectEffectStateSize = 768;

// Placeholder record, shared between copies and reference counted.
struct PlaceholderRecord {
  int32_t emo_RefCount;
  int32_t emo_Id;
  char* emo_Description;
  int32_t emo_FitMode;  // 1 material to placeholder, 2 placeholder to material
  int32_t emo_Values[2];  // -1
  uint32_t emo_Flags;   // 0x1 keeps being filled
};
constexpr int32_t FIT_MATERIAL_TO_PLACE_HOLDER = 1;
constexpr int32_t FIT_PLACE_HOLDER_TO_MATERIAL = 2;
constexpr uint32_t EMO_KEEPS_FILLING = 0x1;

// The object file side records (kept by the project files).
struct ObjectFileRecord;

// What an object's cached picture was drawn from (the views own its meaning).
struct PleDisplaySnapshot {
  int32_t pds_Width, pds_Height;
  int32_t pds_StartSample, pds_EndSample, pds_StartOffset, pds_EndOffset;
  int32_t pds_StartZeit, pds_TempEndZeit;
  int32_t pds_ViewStart, pds_ViewSpan;  // the visible span it was drawn in
  int32_t pds_Level;
};

struct PlayListEntry {
  MinNode ple_MinNode;
  SampleInfo* ple_SourceSample;     // source track of the media project
  ProjektInfo* ple_SourceProjekt;   // the media project
  int32_t ple_StartSample;
  int32_t ple_EndSample;
  int32_t ple_Loop;
  int32_t ple_LoopStart;
  int32_t ple_LoopEnd;
  int32_t ple_SnapOffset;
  int32_t ple_StartZeit;
  int32_t ple_EndZeit;
  int32_t ple_LowerLimit;   // -30000
  int32_t ple_UpperLimit;   // 30000
  char ple_Name[kObjectNameSize];
  COLORREF ple_FrameColor;
  COLORREF ple_Color;
  char ple_SourceFileName[kObjectPathSize];
  int32_t ple_StartOffset;
  int32_t ple_EndOffset;
  int32_t ple_OrigLoopStart;
  int32_t ple_OrigLoopEnd;
  int32_t ple_OrigStartSample;
  int32_t ple_OrigEndSample;
  uint32_t ple_Flags;
  uint32_t ple_Flags2;
  uint32_t ple_Flags3;
  uint32_t ple_StateFlags;
  int32_t ple_GroupId;
  int32_t ple_SavedGroupId;
  int32_t ple_ObjectId;
  MinList ple_RubberBandList;
  int32_t ple_RubberBands;
  GraphicFlagSet ple_RFXActive;
  int32_t ple_ShownRubberBand;  // -1
  int32_t ple_Volume;           // 0..65535
  uint8_t ple_Switch1;
  uint8_t ple_Switch2;
  float ple_BPM;
  int32_t ple_StoryBoardObjectType;
  int32_t ple_AttachmentId;
  int32_t ple_IsAttachmentOwner;
  int32_t ple_EnvelopeStartZeit;  // -1
  int32_t ple_EnvelopeEndZeit;    // -1
  uint32_t ple_BarPosition;
  // Video mix: the three mix words (VMF_*, the second word's bit 31, VWF_*)
  // set by the video effect dialogs, and the key ranges stored beside them;
  // the project files keep them in this order.
  uint32_t ple_VideoMixFlags;
  uint32_t ple_VideoMixFlags2;    // bit 31: fit to the aspect ratio even when not a picture
  uint32_t ple_VideoWarpFlags;
  int32_t ple_TransparentRange[6];  // the colour key: red min, red max, green min, green max, blue min, blue max
  // The box keys: transparent from, opaque up to (percent).
  int32_t ple_WhiteBoxRange[2];
  int32_t ple_BlackBoxRange[2];
  int32_t ple_BlueBoxRange[2];
  int32_t ple_GreenBoxRange[2];
  int32_t ple_PictureSettings[kPictureSettingCount];
  int32_t ple_PictureSetting12;   // 15
  GraphicFlagSet ple_GraphicFlags3;
  int32_t ple_EffectValues[kEffectSlotCount];
  MinList ple_AudioTrackInfo;
  int32_t ple_AudioTrackInfos;
  void* ple_Pointer1;
  void* ple_Pointer2;
  void* ple_pEffectData;   // first word holds the effect record
  void* ple_Pointer3;
  uint32_t ple_Value3;
  uint8_t* ple_EffectState;  // 768 bytes, memory type 38
  uint32_t ple_ViewFlags;
  float ple_Pan;
  void* ple_AudioFXChains;
  int32_t ple_AudioFXChainCount;
  uint8_t* ple_ExtraBlock;   // 48 bytes
  void* ple_MediaInterface;  // COM interface, never shared by a copy
  void* ple_AudioEngineData;
  char* ple_InfoTitle;
  char* ple_InfoArtist;
  char* ple_InfoFileName;
  int32_t ple_Transpose;
  ChannelMap* ple_ChannelMap;
  StyleInfo* ple_StyleInfo;
  void* ple_DisplayCache;    // memory type 21
  void* ple_TempDC;
  int32_t ple_DisplayIndex[2];
  int32_t ple_TempEndZeit;
  int32_t ple_EndOverlapLength;
  int32_t ple_StartOverlapLength;
  int32_t ple_TempStartOffset;
  int32_t ple_TempEndOffset;
  uint32_t ple_MixStateFlags;
  uint32_t ple_VideoMode;     // video mode word from the source's description
  ObjectFileRecord* ple_FileRecords[2];
  PlaceholderRecord* ple_emo;
  // The rest of the video mix, and the geometry the placement caches or reads.
  int32_t ple_AlphaLumaRange[2];    // lower, upper threshold (percent)
  int32_t ple_ReliefThreshold;
  int32_t ple_ReliefSourceShift;
  int32_t ple_OrigWidth;            // cached source frame size, 0 while unknown
  int32_t ple_OrigHeight;
  uint32_t ple_Rotation;            // bits 0-1 quarter turns
  uint8_t ple_TitleScrollFlags;     // 0x10 crawl, 0x20 roll, 0x40 and 0x80 reverse them
  uint8_t ple_DeinterlaceFlags;     // bits 4-7 deinterlacing method (0 none), bits 0-1 for the deinterlacer
  PleDisplaySnapshot ple_DisplaySnapshot;  // of the display cache, view 0
  int32_t ple_AVOffset;  // samples the audio/video offset dialog moved the sound by in total; 0 none
  uint32_t ple_TailState;  // bit 0: the object's effect chains rang on when last asked
  uint32_t ple_WizardFlags;  // the video style wizard's marks (wizards/styles/StyleQueries.h)
  // The object's three-band peak equaliser: per band its gain in dB (0: the
  // band is off), centre frequency in Hz, quality and a fourth value kept as
  // it was read ("teq1" to "teq3"), and the band filter records the renderer
  // runs, computed from them at the movie's rate.
  float ple_EqBands[3][4];
  EqBand ple_EqBlocks[3];
  // A recorded take's range or object: when the take was recorded (seconds
  // since 1970), the movie track it was meant for and where it lies in the
  // movie. Kept in memory only; no file holds them.
  int64_t ple_TakeTime;
  int32_t ple_TakeTrackIndex;
  int64_t ple_TakePosition;
};
