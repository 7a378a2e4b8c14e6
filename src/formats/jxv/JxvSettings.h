// The JXV settings record (136 bytes) and the records a JXV file is made of.
// The file layout itself is described in docs/file-formats.md, "JXV video
// files".
#pragma once

#include "platform/win/WinTypes.h"

#include <cstdint>
#include <vector>

// Documented size of JxvSettingsRecord, the value of its size word.
constexpr DWORD kJxvSettingsRecordSize = 136;
constexpr DWORD kJxvSettingsVersion = 1;

// Picture formats the frames were coded from (js_SourceFormat).
constexpr DWORD JXV_SOURCE_RGB = 0;
constexpr DWORD JXV_SOURCE_YUY2 = 1;

struct JxvSettingsRecord {
  DWORD js_Size;              // 0: 136
  DWORD js_Version;           // 4: 1
  LONG js_Width;              // 8: picture width in pixels
  LONG js_Height;             // 12: picture height in pixels
  double js_FrameRate;        // 16: frames per second
  double js_AspectRatio;      // 24: picture aspect ratio, width / height
  LONG js_Quality;            // 32: JPEG quality, 1 to 100
  DWORD js_SourceFormat;      // 36: JXV_SOURCE_*
  LONG js_FieldOrder;         // 40: 0 progressive, 1 and 2 the field orders
  WORD js_AudioFormatTag;     // 44: 1 PCM, 0 no sound
  WORD js_AudioChannels;      // 46
  DWORD js_AudioSampleRate;   // 48: Hz
  DWORD js_AudioBytesPerSec;  // 52
  WORD js_AudioBlockAlign;    // 56: bytes per sample frame
  WORD js_AudioBits;          // 58
  DWORD js_TimingFlags;       // 60: the frame timing flags of the recording
  ULONGLONG js_MaxFileSize;   // 64: split size in bytes, 0 for none
  BYTE js_Reserved[64];       // 72: zero
};

// Fills the record with the defaults: 720 x 576 at 25 frames per second,
// aspect 4:3, quality 85, no sound.
void InitJxvSettingsRecord(JxvSettingsRecord* record);

// The record field by field, little-endian, into 136 bytes; and back. Parse
// refuses a record whose size word is not 136.
void StoreJxvSettingsRecord(const JxvSettingsRecord& record, BYTE out[kJxvSettingsRecordSize]);
bool LoadJxvSettingsRecord(const BYTE* data, size_t size, JxvSettingsRecord* record);

// Kinds of frames in the frame table.
constexpr DWORD JXV_FRAME_VIDEO = 1;
constexpr DWORD JXV_FRAME_AUDIO = 2;

// One entry of the frame table: where the frame's chunk header lies in the
// file, the size of its data and its kind. In the file each entry is 16
// bytes: offset (64-bit), size (32-bit), kind (32-bit).
struct JxvFrameEntry {
  ULONGLONG fe_Offset;
  DWORD fe_Size;
  DWORD fe_Kind;
};
constexpr size_t kJxvFrameEntryBytes = 16;

// Container identifiers: 8 bytes each.
namespace jxv {
constexpr char kFormId[] = "JXRIFF64";
constexpr char kFormType[] = "JXVVIDEO";
constexpr char kListId[] = "JXLIST64";
constexpr char kMovieListType[] = "JXVMOVIE";
constexpr char kHeaderId[] = "JXVHEADR";
constexpr char kVideoFrameId[] = "VIDFRAME";
constexpr char kAudioFrameId[] = "AUDFRAME";
constexpr char kIndexId[] = "JXVINDEX";
constexpr size_t kIdBytes = 8;
constexpr size_t kChunkHeaderBytes = 16;  // id and 64-bit size
// Offsets fixed by the layout: the form size, the header chunk's data, the
// movie list's size and its first frame chunk.
constexpr uint64_t kFormSizeOffset = 8;
constexpr uint64_t kHeaderDataOffset = 24 + kChunkHeaderBytes;
constexpr uint64_t kMovieListOffset = kHeaderDataOffset + kJxvSettingsRecordSize;
constexpr uint64_t kMovieListSizeOffset = kMovieListOffset + 8;
constexpr uint64_t kFirstFrameOffset = kMovieListOffset + kChunkHeaderBytes + kIdBytes;
static_assert(kHeaderDataOffset == 40 && kMovieListOffset == 176 && kFirstFrameOffset == 200,
              "the documented offsets of the settings, the movie list and the first frame");
// Offset of the sample rate inside the settings record.
constexpr uint64_t kSampleRateFieldOffset = 48;

// Chunk data is padded with zeros to a multiple of 8 bytes.
inline uint64_t Padded(uint64_t size) { return (size + 7) & ~uint64_t{7}; }

inline void JxvPutLe16(BYTE* p, uint16_t v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
}
inline void JxvPutLe32(BYTE* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}
inline void JxvPutLe64(BYTE* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}
inline uint16_t JxvGetLe16(const BYTE* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t JxvGetLe32(const BYTE* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
inline uint64_t JxvGetLe64(const BYTE* p) { return uint64_t{JxvGetLe32(p)} | (uint64_t{JxvGetLe32(p + 4)} << 32); }
}  // namespace jxv
