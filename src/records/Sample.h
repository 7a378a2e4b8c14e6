// Tracks and media data: one record, two roles. In a movie a SampleInfo is a
// track holding objects, views and mixer state; in a media project it holds
// the sample data itself (memory blocks, or a file read through pages) with
// up to two levels of waveform overview.
#pragma once

#include <cstdint>

#include "records/MinNode.h"
#include "records/GraphicFlagSet.h"
#include "platform/win/Mmio.h"
#include "platform/win/WinTypes.h"

struct ProjektInfo;
struct PageEntry;   // a page of the sample page cache
struct VPointer;    // a virtual sample pointer

constexpr int32_t kSampleNameSize = 260;
constexpr int32_t kTrackNameSize = 30;
constexpr int32_t kViewsPerProjekt = 3;
// The memory size of every page and the largest memory length of a block.
constexpr int32_t MemBlockSize = 32768;

// Sample flags (creation parameters; kept as the sample kind without 0x4).
constexpr uint32_t SF_MEMORY = 0x1;            // data in memory
constexpr uint32_t SF_FILE = 0x2;              // data in a file
constexpr uint32_t SF_EXISTING = 0x4;          // with SF_FILE: open an existing file
constexpr uint32_t SF_MIDI = 0x8;              // no length of its own
constexpr uint32_t SF_VIDEO = 0x10;
constexpr uint32_t SF_WAVE = 0x20;             // wave file with a RIFF header
constexpr uint32_t SF_MONO = 0x40;
constexpr uint32_t SF_STEREO = 0x80;
constexpr uint32_t SF_PAIR_LEFT = 0x800;
constexpr uint32_t SF_PAIR_RIGHT = 0x1000;
constexpr uint32_t SF_PICTURE = 0x2000;
constexpr uint32_t SF_VFX = 0x4000;            // source with video effect data
constexpr uint32_t SF_TITLE = 0x10000;
constexpr uint32_t SF_MOVIE = 0x8000000;       // tracks of movies carry 0x8000080
constexpr uint32_t SF_WAVE_EXISTS = 0x10000000;  // with SF_WAVE: opened, not created
constexpr uint32_t SF_DECODED = 0x20000000;    // data come through a decoding reader
constexpr uint32_t SF_MOVIE_TRACK = SF_MOVIE | SF_STEREO;
// Bits that are not part of the mode.
constexpr uint32_t SF_NOT_MODE = 0x20 | 0x40 | 0x80 | 0x200 | 0x800 | 0x1000 | 0x20000000;
constexpr uint32_t SAMPLE_MODE_MEMORY = 1;
constexpr uint32_t SAMPLE_MODE_NEW_FILE = 2;
constexpr uint32_t SAMPLE_MODE_EXISTING_FILE = 6;

// Source kinds of objects: masks over the sample kind of the source track.
constexpr uint32_t KIND_AUDIO = 0x23;
constexpr uint32_t KIND_SOUND = 0x2B;
constexpr uint32_t KIND_VISUAL = 0x2010;
constexpr uint32_t KIND_VISUAL_TITLE = 0x12010;
constexpr uint32_t KIND_PICTURE_LIKE = 0x12000;

// si_TrackFlags.
constexpr uint32_t TRACK_MUTE = 0x1;
constexpr uint32_t TRACK_SOLO = 0x4;
constexpr uint32_t TRACK_SOLO_SILENCED = 0x10;
constexpr uint32_t TRACK_LOCKED = 0x40;
constexpr uint32_t TRACK_LAYOUT_MARK = 0x100;  // a track the movie's layout names
constexpr uint32_t TRACK_FADE_OUT = 0x1000;
constexpr uint32_t TRACK_DEFAULT_FLAGS = 0x3000;
constexpr uint32_t TRACK_NO_FILE_DATA = 0x20000;
// si_Flags2.
constexpr uint32_t SI2_SAVED_MUTE = 0x2;
constexpr uint32_t SI2_OVERVIEW_MISSING = 0x40;

// The per-track, per-view geometry and zoom record; the views own its meaning.
struct SampleInfoView {
  int32_t siv_Left;
  int32_t siv_Top;
  int32_t siv_Width;
  int32_t siv_Height;  // above 0: the track is shown in this view
  int32_t siv_StartSample;  // visible span
  int32_t siv_EndSample;
  int32_t siv_DrawnStartSample;  // span last drawn
  int32_t siv_DrawnEndSample;
  int32_t siv_Active;
  uint32_t siv_Flags;  // 0x2 the visible span changed
  int32_t siv_TopValue;
  int32_t siv_BottomValue;
  int32_t siv_DrawnTopValue;
  int32_t siv_DrawnBottomValue;
  int32_t siv_Margin;
  int32_t siv_Origin;
  int32_t siv_ViewIndex;
  int32_t siv_Level;
  uint32_t siv_LevelFlags;
  int32_t siv_ForceRedraw;
};
constexpr uint32_t SIV_SPAN_CHANGED = 0x2;

// One block of a sample's data: in memory for a RAM sample, in the sample's
// file (brought in through a page) for a disk sample.
struct BlockEntry {
  MinNode be_Node;
  uint8_t* be_Data;     // RAM memory, or the memory of the page holding the block
  int32_t be_Length;    // bytes of memory data, at most MemBlockSize
  uint32_t be_Start;    // first element
  uint32_t be_End;      // end element (exclusive)
  uint32_t be_Flags;
  PageEntry* be_Page;   // the page that last held the block
  int64_t be_PhysStart; // byte positions in the file, in memory format
  int64_t be_PhysEnd;
};
constexpr uint32_t BE_IN_MEMORY = 0x1;
constexpr uint32_t BE_NOT_IN_FILE = 0x4;

// The file record of a file sample (memory type 9).
struct WaveFormatRecord {
  uint16_t wFormatTag;
  uint16_t nChannels;
  uint32_t nSamplesPerSec;
  uint32_t nAvgBytesPerSec;
  uint16_t nBlockAlign;
  uint16_t wBitsPerSample;
};
struct FileSampleRecord {
  char fsi_Name[kSampleNameSize];
  HMMIO fsi_File;
  int64_t fsi_Position;     // current position
  int64_t fsi_DataOffset;   // where the sample data begin in the file
  MMCKINFO fsi_RiffChunk;
  MMCKINFO fsi_FmtChunk;
  MMCKINFO fsi_DataChunk;
  WaveFormatRecord fsi_Format;
  uint64_t fsi_LastWriteTime;
  uint8_t* fsi_ExtraChunks;  // written back unchanged when the wave is finished
  int32_t fsi_ExtraChunksSize;
  // A sample without file data of its own: the state of the decoding reader.
  void* fsi_ReaderState;
  intptr_t fsi_ReaderValue;
};

// The mixer's channel record of a track (the mixer owns its meaning).
struct MixChannelRecord {
  uint32_t mc_State;   // 0x1 linked, 0x2 muted, 0x4 soloed, 0x40 audible, 0x800 chain in use
  int32_t mc_Volume;   // 32767 unity
  int32_t mc_Pan;
  int32_t mc_Reserved;
  float mc_EqGain[3];
  void* mc_EqFilters[3];
  void* mc_PlugInChain;
  void* mc_PlugInBuffers;
  int32_t mc_MixerIndex;
};

// Temporary data of a track; GetTrackTempData hands out the embedded record.
struct TrackTempEmbedded {
  void* tte_Owner;
  int32_t tte_Values[4];
};
struct TrackTempData {
  int32_t ttd_Value;  // -1
  int32_t si_ObjectsChanged;
  int32_t si_ObjectsMoved;
  int32_t ttd_Value2;  // 4
  void* ttd_Link;      // the address of ttd_Embedded once handed out
  TrackTempEmbedded ttd_Embedded;
};

struct SampleInfo {
  MinNode si_MinNode;
  MinList si_BlockEntryList;
  int32_t si_Blocks;
  int64_t si_Length;             // elements (frames x channels)
  int32_t si_BytesPerElement;    // in memory: 1, 2 or 4
  int32_t si_FileBytesPerElement;  // in the file: 1, 2, 3 or 4
  int32_t si_Bits;
  int32_t si_MinValue;
  int32_t si_MaxValue;
  uint32_t si_Kind;              // sample flags without 0x4
  int32_t si_SampleRate;
  int32_t si_Channels;
  int32_t si_OverviewLevel;      // 0 sample, 1 and 2 its overviews
  int32_t si_Users;
  MinList si_PointerList;
  int32_t si_Pointers;
  SampleInfo* si_Overview;
  SampleInfoView si_View[kViewsPerProjekt];
  void* si_TempBitmap[kViewsPerProjekt];
  void* si_TempDC;
  uint32_t si_Flags2;
  FileSampleRecord* si_Extension;
  MinList si_PlayListEntryList;
  int32_t si_PlayListEntries;
  MinList si_TempPlayListEntryList;
  int32_t si_TempPlayListEntries;
  MinList si_CutPointEntryList;
  int32_t si_CutPointEntries;
  char si_TrackName[kTrackNameSize];
  uint32_t si_TrackFlags;
  // Mixer and display members.
  int32_t si_OutputPeakLevel;
  int32_t si_OutputPeakLevelRight;
  void* si_PeakMeter;
  void* si_MixerPeakMeters;
  char si_RecordName[kSampleNameSize];
  void* si_TempRubberPoints;
  int32_t si_Bandpass[4];
  RECT si_BigCursorRect;
  void* si_TrackSnapShots;
  void* si_ZoomTrackSnapShots;
  int32_t si_Volume;       // 32767 unity
  int32_t si_Pan;
  int32_t si_AuxSend1;
  int32_t si_AuxSend2;
  uint32_t si_MixState;
  uint32_t si_MixerFlags;
  int32_t si_EnvelopeMin;
  int32_t si_EnvelopeMax;
  uint32_t si_TrackVideoFlags;  // 0x1 video hidden, 0x4 solo
  int32_t si_TrackIndex;
  uint8_t si_MixBytes[4];  // 255 each
  MixChannelRecord si_MixChannel;
  void* si_VfxInstance;
  GraphicFlagSet si_RFXActive;
  TrackTempData si_TrackTempDataStruct;
  int32_t si_Value;
  int32_t si_Key;  // the 32-bit key a track is found by (FindTrackByKey)
  void* si_OwnedBlock;
  uint32_t si_DrawFlags;   // the views' redraw state of the track
  // Set while a single-object preview plays: the video engine draws only the
  // track's objects with PLEV_OBJECT_PREVIEW. The flag it replaced is kept.
  int32_t si_PreviewFlag;
  int32_t si_SavedPreviewFlag;
  int32_t si_CursorX[kViewsPerProjekt];  // x + 1 of the cursor line last drawn per view, 0 none
  // Recording into the track: the channels it takes (8 mono, 4 stereo, 0
  // not chosen) and, when set, the recording it is already assigned to.
  int32_t si_RecordChannel;
  int32_t si_RecordAssignment;
};

// Creation parameters of a sample; the first part of NewProjektParams.
struct SampleParams {
  int32_t sp_Length;   // frames
  int32_t sp_Bits;
  uint32_t sp_Flags;
  char sp_Name[kSampleNameSize];
  void* sp_Reference1;   // decoding reader state (SF_DECODED)
  intptr_t sp_Reference2;
};

inline uint32_t SampleMode(uint32_t flags) { return flags & ~SF_NOT_MODE; }
