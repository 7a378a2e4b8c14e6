// The stream settings record (1472 bytes) that describes how a media file's
// video is read, the DV recording options kept for the program's run, the
// DV-to-MPEG settings of the capture engine module and the free disk space.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/com/Guid.h"
#include "platform/com/Unknown.h"

struct IJXVideoStream;
struct IJXStatus;
struct ProjektInfo;

// The same layout in memory and in the "vdpr" chunk, little-endian; in
// memory the eight bytes at 1464 hold the private block's address.
struct StreamSettingsRecord {
  uint32_t reserved0;
  uint32_t recordSize;        // 1472 once SetStreamKind* classified it
  uint8_t reserved8[40];
  GUID readerClassId;         // 48
  uint8_t reserved64[256];
  uint32_t recordingFlags;    // 320: 1 from tape, 0x10 several part files
  uint32_t streamClass;       // 324: 1, 2 or 4
  uint32_t formatClass;       // 328: 1 or 8
  uint8_t reserved332[512];
  uint32_t recordingOptions;  // 844: DVRecordOptions
  char fileName[260];         // 848
  char tapeLabel[256];        // 1108
  int32_t firstTapePosition;  // 1364
  int32_t lastTapePosition;   // 1368
  uint8_t reserved1372[84];
  uint64_t privateSize;       // 1456
  uint8_t* privateData;       // 1464 (malloc family)
};
static_assert(sizeof(StreamSettingsRecord) == 1472, "the stream settings record is 1472 bytes");
static_assert(offsetof(StreamSettingsRecord, readerClassId) == 48 && offsetof(StreamSettingsRecord, recordingFlags) == 320 &&
                  offsetof(StreamSettingsRecord, recordingOptions) == 844 &&
                  offsetof(StreamSettingsRecord, fileName) == 848 && offsetof(StreamSettingsRecord, tapeLabel) == 1108 &&
                  offsetof(StreamSettingsRecord, firstTapePosition) == 1364 &&
                  offsetof(StreamSettingsRecord, privateSize) == 1456 &&
                  offsetof(StreamSettingsRecord, privateData) == 1464,
              "the stream settings record's offsets are a file format");

// The MPEG reader (the AVI reader is CLSID_JXAviReader of the formats).
JX_DEFINE_GUID(CLSID_JxMpegReader, 0x56D398DF, 0xF37D, 0x4D6D, 0x94, 0xCC, 0x8B, 0x3E, 0xA3, 0x6C, 0x3A, 0x39);

// DVRecordOptions.
constexpr uint32_t DVREC_VIDEO_PREVIEW = 0x1;
constexpr uint32_t DVREC_AUDIO_PREVIEW = 0x2;
constexpr uint32_t DVREC_SEPARATE_SOUND = 0x4;
constexpr uint32_t DVREC_SCENE_DETECTION = 0x8;
constexpr uint32_t DVREC_REFINE_SCENES = 0x10;
constexpr uint32_t DVREC_START_DEVICE = 0x20;

// The free bytes available to the caller on the drive of the path; 0 on
// failure or for an empty path.
uint64_t GetDiskFreeBytes(const char* path);

// Makes the record at *record when there is none (classifying the stream)
// and takes a larger private block from the stream; false for a null
// pointer. The record is freed with FreeExportSettingsFromStream (or as a
// media project's).
bool CreateExportSettingsFromStream(StreamSettingsRecord** record, IJXVideoStream* stream);
StreamSettingsRecord* SetStreamKind1(StreamSettingsRecord* record);
StreamSettingsRecord* SetStreamKind2(StreamSettingsRecord* record);
StreamSettingsRecord* SetStreamKind4(StreamSettingsRecord* record);

// The tape data of a recording (the capture command's record item).
struct RecordingTapeData {
  std::string fileName;
  std::string tapeLabel;
  int32_t start = 0;
  int32_t stop = 0;
  int32_t partFiles = 1;
  uint32_t options = 0;
};
void StoreRecordingInfo(const RecordingTapeData* recording, ProjektInfo* media);

// Hands the record's private block and the project's size and tempo back
// to the stream through its IJXStatus.
HRESULT ApplyStreamSettingsBlob(IUnknown* stream, ProjektInfo* project, StreamSettingsRecord* record);
// The user interface object a stream reports its status to: the settings'
// global one (none until they give it).
void* GetStatusUserInterface();
void FreeStreamSettingsData(StreamSettingsRecord* record);
void FreeExportSettingsFromStream(StreamSettingsRecord** record);
// The record's two option words: the format class, then the stream class.
bool StreamSettingsOptionWords(const StreamSettingsRecord* record, uint32_t words[2]);

// The five DV options kept for the program's run.
void SetDVRecordOptions(uint32_t options);
uint32_t GetDVRecordOptions();
void SaveDVRecordSettings(const char* captureFile, const char* recordPath, const char* tapeLabel);
// True (after message 125) when one of the 24 lettered part names exists.
bool AnyLetteredFileExists(const char* videoPath);

// The DV-to-MPEG settings of the capture engine module: the registry value
// of "Software\<company>\<internal name>\DV2MPEGSettings". A stored block
// goes to the module only when its size is the one the module asks for.
std::string DV2MPEGSettingsKey();
bool LoadDV2MPEGSettings(IJXStatus* engine);
bool SaveDV2MPEGSettings(IJXStatus* engine);

// A media project's stream settings record (`pi_ExifData`) is freed with
// the project: registers the project kind "capture settings".
void InstallStreamSettingsAttachment();
// Fills the media readers' stream settings members (and registers the kind).
void InstallStreamSettingsServices();
