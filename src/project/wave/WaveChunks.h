// The program's further chunks of wave files (and of the "ZYLO" files that
// carry the same chunks): markers as "cue " points with "adtl" labels, the
// loop range as "smpl", the file information texts as LIST "INFO", the tempo
// record "pirv", the DSP markers "dspm" and the play list "plst". Reading
// them into a media project, writing them behind a wave file's data, and the
// small helpers of the music-file side of a project.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/Mmio.h"

struct ProjektInfo;
struct SampleInfo;
struct PiRvRecord;

// The file information texts of a project, in the order of their ids.
constexpr int32_t kRiffInfoTextCount = 9;
// Longest information text kept (characters, without the terminator).
constexpr int32_t kRiffInfoTextLimit = 4095;
// Most entries a "cue ", "dspm" or "plst" chunk may carry; more is refused.
constexpr uint32_t kWaveChunkEntryLimit = 65536;

enum RiffInfoText : int32_t {
  RIT_NAME = 0,       // "INAM"
  RIT_ARTIST = 1,     // "IART"
  RIT_PRODUCT = 2,    // "IPRD" (album)
  RIT_COMMENT = 3,    // "ICMT"
  RIT_COPYRIGHT = 4,  // "ICOP", the rights notice
  RIT_SOFTWARE = 5,   // "ISFT", the creating software
  RIT_DATE = 6,       // "ICRD"
  RIT_GENRE = 7,      // "IGNR"
  RIT_SUBJECT = 8,    // "ISBJ"
};

// The chunk id of an information text (RIT_*), 0 for another index.
FOURCC RiffInfoTextId(int32_t index);

// What a project keeps of its wave file beyond samples, markers and tempo:
// the information texts and the "plst" chunk, which the model has no record
// for and which is written back as it was read. A project points at it with
// pi_RiffSample; made on first use, released with FreeRiffSampleInfo.
struct RiffSampleInfo {
  std::string rsi_Texts[kRiffInfoTextCount];
  std::string rsi_PlayList;  // payload of "plst" as read
};

// The project's record, made when `create` is set (null without a project or
// when it cannot be made).
RiffSampleInfo* GetRiffSampleInfo(ProjektInfo* projekt, bool create);
void FreeRiffSampleInfo(ProjektInfo* projekt);
// An information text of the project ("" when there is none).
const char* GetProjektInfoText(const ProjektInfo* projekt, int32_t index);
void SetProjektInfoText(ProjektInfo* projekt, int32_t index, const char* text);

// Reads the further chunks of the open file into the media project: first
// the colour words and the key word of the tempo record and the project's
// key letter and key variant become -1; then the chunks of the file's
// "WAVE" form (else its "ZYLO" form) are read: "cue " with the LIST "adtl"
// labels (markers), LIST "INFO" (texts), "pirv" (tempo record and key),
// "smpl" (loop range), "dspm" (DSP markers), "plst". A damaged chunk is
// skipped whole and changes nothing. 0 without a project, file or form,
// else 1. The file position afterwards is not defined.
int32_t ReadWaveExtraChunks(ProjektInfo* projekt, HMMIO file, const char* path);

// Writes the program's chunks at the file's current position (inside the
// open RIFF form, after the data chunk): with flag 1 first "smpl" from the
// loop range, "cue " and LIST "adtl" from the markers; then LIST "INFO",
// "pirv", "dspm" and "plst". 1, or the reported mmio error's result (0).
int32_t WriteWaveInfoChunks(ProjektInfo* projekt, HMMIO file, const char* path, int32_t flag);

// A new wave file made from a movie: the creating software and date texts;
// with tempo objects also the project's tempo into its tempo record.
void SetWaveInfoStrings(ProjektInfo* projekt, bool hasTempoObjects);

// The DSP markers of an HD project's file (extension ".hdp" only) into
// pi_DspMarkerList; 1 when a "dspm" chunk was read, else 0. A failed open is
// reported when `report` is set.
int32_t ReadDspMarkerChunks(ProjektInfo* projekt, int32_t report);

// The nine information texts of the source into the target.
void CopyProjektInfoChunks(ProjektInfo* target, const ProjektInfo* source);

// What the file properties dialog shows of a wave file.
struct WaveFileInfoTexts {
  std::string wfi_Name;
  std::string wfi_Copyright;
  std::string wfi_Software;
  std::string wfi_Comment;
  std::string wfi_Key;
  std::string wfi_Tempo;
  std::string wfi_Format;
  std::string wfi_Length;
};
// Fills the texts from an open RIFF WAVE file: 0 when it is not one, else 1.
int32_t ReadWaveFileInfo(WaveFileInfoTexts* info, HMMIO file, const char* path);

// The first track of the project whose key equals `key`; null when none.
SampleInfo* FindTrackByKey(ProjektInfo* projekt, int32_t key);

// Appends a pointer to a heap array (malloc family), growing it; returns the
// array (the old one when growing fails, the count then unchanged).
void** AppendToPointerArray(void** array, int32_t* count, void* pointer);

// Whether the tempo of that selector (0 to 2) of the tempo record is valid.
bool IsValidProjectBPM(const PiRvRecord* tempo, int32_t selector);

// Fills the project store services' writeWaveInfoChunks (flag 1, no path).
void InstallWaveChunkServices();
