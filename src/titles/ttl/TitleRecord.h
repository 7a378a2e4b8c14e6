// The title record of a title object: 136 bytes of 34 little-endian words,
// the look of a title (its rich text and the settings of shadow, outline,
// 3D depth and high resolution). Project files keep it as the chunk "titl"
// and its text as the chunk "ttxt". The title's position is no part of it:
// it is kept in the object's static effect values 6 (x) and 7 (y).
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/WinTypes.h"

struct PlayListEntry;
struct ProjektInfo;

inline constexpr uint32_t kTitleRecordSize = 136;

// Flag bits of tr_Flags.
inline constexpr uint32_t kTitleShadow = 0x00000100;
inline constexpr uint32_t kTitleOutline = 0x00000200;
inline constexpr uint32_t kTitle3D = 0x00000400;
inline constexpr uint32_t kTitleHighResolution = 0x00000800;
inline constexpr uint32_t kTitleAskLargeRender = 0x04000000;
inline constexpr uint32_t kTitleLargeRenderChosen = 0x08000000;
inline constexpr uint32_t kTitleUserText = 0x10000000;
inline constexpr uint32_t kTitleFromFileInfo = 0x20000000;
inline constexpr uint32_t kTitleInEditor = 0x40000000;
inline constexpr uint32_t kTitleEmpty = 0x80000000;

// The title background bits of ple_VideoMixFlags (VMF_BLACK_BOX,
// VMF_WHITE_BOX) and the smooth-edges bit of ple_Flags.
inline constexpr uint32_t kTitleBlackBackground = 0x2000;
inline constexpr uint32_t kTitleWhiteBackground = 0x4000;
inline constexpr uint32_t kTitleSmoothEdges = 0x80000000;

// ple_TitleScrollFlags: the title's motion.
inline constexpr uint8_t kTitleMovesHorizontally = 0x10;
inline constexpr uint8_t kTitleMovesVertically = 0x20;

// The static effect values that hold the position, in units of 1/65534
// around the centre.
inline constexpr int32_t kTitlePosXEffect = 6;
inline constexpr int32_t kTitlePosYEffect = 7;

// The record in memory. In files the text pointer's slot (offset 4) is a
// 32-bit zero: the file form is written and read field by field
// (WriteTitleChunk, ReadTitleChunk), never as this struct.
struct TitleObjectRecord {
  uint32_t tr_Size = kTitleRecordSize;
  char* tr_Text = nullptr;  // RTF as the rich edit control writes it, memory type 25
  uint32_t tr_TextLength = 0;
  uint32_t tr_StreamPos = 0;
  uint32_t tr_Reserved16 = 0;
  uint32_t tr_Reserved20 = 0;
  int32_t tr_CreateHeight = 240;
  int32_t tr_CreateWidth = 320;
  uint32_t tr_Reserved32 = 0;
  uint32_t tr_Reserved36 = 0;
  uint32_t tr_Flags = 0;
  uint32_t tr_Reserved44 = 0;
  uint32_t tr_Reserved48 = 0;
  int32_t tr_MotionStepX = 0;
  int32_t tr_MotionStepY = 0;
  float tr_OldPosX = 0.5f;
  float tr_OldPosY = 0.5f;
  uint32_t tr_Reserved68[8] = {};  // offsets 68 to 96
  COLORREF tr_ShadowColor = 0;
  int32_t tr_ShadowOffsetY = 0;
  int32_t tr_ShadowOffsetX = 0;
  COLORREF tr_OutlineColor = 0;
  int32_t tr_OutlineWidth = 0;
  int32_t tr_OutlineSolid = 0;
  COLORREF tr_3DColor = 0;
  int32_t tr_3DOffsetY = 0;
  int32_t tr_3DOffsetX = 0;
};

// The 32-bit word of the file form at a word index (0 to 33; word 1 is the
// pointer slot, 0) and its setter (word 1 is ignored).
uint32_t GetTitleRecordWord(const TitleObjectRecord& record, int index);
void SetTitleRecordWord(TitleObjectRecord* record, int index, uint32_t value);

// The content of a "titl" chunk: 136 bytes at their offsets.
std::string WriteTitleChunk(const TitleObjectRecord& record);
// Takes at most 136 bytes of a chunk over the record: words past a shorter
// chunk's end keep what the record holds (the creation defaults of a new
// record). The text pointer and length stay as they are.
void ReadTitleChunk(const void* data, size_t size, TitleObjectRecord* record);
// The "ttxt" chunk is the text's bytes; this takes them as the record's text.
bool SetTitleText(TitleObjectRecord* record, const void* text, size_t length);

// The monitor size new records take (240 × 320 until a monitor was sized).
void SetTitleMonitorSize(int32_t width, int32_t height);
// The video monitor's size as last set.
SIZE GetTitleMonitorSize();

// The title record hung on an object (the attachment kind "title record",
// made, copied and freed with the object).
void InstallTitleRecordAttachment();
TitleObjectRecord* GetTitleRecord(const PlayListEntry* object);

// 1 when a fresh record (the old one freed) hangs on the object.
int CreateTitleRecord(PlayListEntry* object);
void FreeTitleRecord(PlayListEntry* object);

// The position of the title's centre, 0.5 the frame's centre.
double GetTitlePosX(const PlayListEntry* object);
double GetTitlePosY(const PlayListEntry* object);
void SetTitlePosX(PlayListEntry* object, float x);
void SetTitlePosY(PlayListEntry* object, float y);

// Streams a rich edit control's text out as RTF into the record (made when
// missing), replacing the old text; the characters written.
LONG SaveRichEditToTitle(PlayListEntry* object, HWND edit);
// Streams the record's text into the control as RTF.
void LoadTitleIntoRichEdit(PlayListEntry* object, HWND edit);
// The one hidden rich edit control all title text work goes through (made
// on first use; UI thread only), and the same with the object's text in it.
HWND GetMainTitleRichEdit();
HWND LoadTitleIntoMainRichEdit(PlayListEntry* object);

// A new record for the target (its pointer taken as a shallow copy of the
// source's and not freed): text, words 3 to 12, the position and the effect
// words 25 to 33 come from the source.
void CopyTitleRecord(PlayListEntry* target, const PlayListEntry* source);

// Replaces the control's text keeping its formatting: as a whole, or line
// by line (each existing line keeps its own character format; the rest of
// the text replaces everything from the control's last line on). An
// alignment the text carried is given to every paragraph afterwards.
void SetTitleTextKeepFormat(HWND edit, const char* text, bool perLine);
// The title to change for an object: the object when it is a title, else
// the title of its group (null without one). The movie may be null.
PlayListEntry* FindTitleToChange(ProjektInfo* movie, PlayListEntry* object);
// The text of the object's title (FindTitleToChange) from a string in which
// each backslash and "n" starts a new line; its cached pictures are dropped.
void SetTitleTextFromString(ProjektInfo* movie, PlayListEntry* object, const char* text, bool perLine);

// What an upload of a title tells of its text: the plain text, the face
// name, the size (the whole text's character height / 10), "BOLD" for a
// weight of 700 or more else "NORMAL", "TRUE" or "FALSE" for the shadow,
// the shadow's and the text's colour.
struct TitleTextInfo {
  std::string text;
  std::string faceName;
  int32_t fontSize = 0;
  std::string weight;
  std::string shadow;
  COLORREF shadowColour = 0;
  COLORREF textColour = 0;
};
// 1 with the info filled, 0 for an object that is no title.
int GetTitleTextInfo(PlayListEntry* object, TitleTextInfo* info);
