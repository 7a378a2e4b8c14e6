// The program's information record of music files (the "pirv" chunk of a
// wave file, or the same record from an Ogg Vorbis file) and small helpers
// of the chunk files.
#pragma once

#include <cstdint>

struct ProjektInfo;

// The record as it stands in the file: 176 bytes, read into a cleared record
// (a shorter chunk leaves the rest zero).
constexpr int32_t kWaveInfoRecordSize = 176;
// Byte offsets of its fields, as the file has them.
constexpr int32_t kWaveInfoTempo1 = 16;    // double
constexpr int32_t kWaveInfoText1 = 34;     // 30 characters
constexpr int32_t kWaveInfoText2 = 64;
constexpr int32_t kWaveInfoText3 = 94;
constexpr int32_t kWaveInfoTempo2 = 128;   // double
constexpr int32_t kWaveInfoTempoText = 136;
constexpr int32_t kWaveInfoTempo3 = 168;   // double
constexpr int32_t kWaveInfoTextSize = 30;

// A tempo the program accepts: 2 to 480 beats per minute inclusive.
bool IsValidInfoRecordTempo(double bpm);

// Copies a "pirv" record (kWaveInfoRecordSize bytes) into the project: the
// tempo fix-up of records that carry only the first tempo, the record
// itself, the key named by a one-letter first text, and the key variant from
// the last character of the media file's base name.
void CopyInfoRecordIntoProject(ProjektInfo* projekt, const uint8_t* record, const char* mediaFileName);

// A copy of text in typed memory (type 12) stored at *target (null when the
// allocation fails); the bytes copied with the terminator. Nothing without a
// text.
int32_t DuplicateString(char** target, const char* text);
