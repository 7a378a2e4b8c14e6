// Video description side files (".AVD"): a RIFF "ZYLO" form beside a media
// file that keeps what was learnt about its video, so that opening it again
// needs no new analysis: the stream settings record ("vdpr"), the scene and
// commercial markers (LIST "crss" of "crsr"), the frame analysis (LIST
// "fran") and the programme information of a recording (LIST "epgi").
// Every part is optional; a reader restores what the file holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/Marker.h"

// The stream settings record's fixed part; a private block may follow it.
constexpr size_t kStreamSettingsRecordSize = 1472;
// Where the record keeps its private block size (unsigned 64-bit).
constexpr size_t kStreamSettingsPrivateSizeOffset = 1456;
constexpr size_t kSceneCutInfoSize = kMarkerSceneCutInfoSize;
// The texts of the programme information: title first, channel last.
constexpr int32_t kEpgTextCount = 11;
constexpr size_t kEpgTextLimit = 4000;
constexpr size_t kEpgTimeSize = 24;

struct FrameStateEvent {
  int32_t Type;
  int32_t Frame;
};

struct BlackSegment {
  int32_t Start;
  int32_t End;
  uint32_t Flags;
};

struct FrameAnalysisInfo {
  float Threshold = 0.0f;
  int32_t Mode = 0;
  int32_t HasBlackBars = 0;
  int32_t StartOffsetMs = 0;
  std::vector<FrameStateEvent> Events;         // in file order
  std::vector<BlackSegment> BlackSegments;     // sorted by start
};

struct EpgProgrammeInfo {
  std::string Texts[kEpgTextCount];
  uint8_t Time[kEpgTimeSize] = {};
  // The programme picture as a packed DIB (120 x 90), in memory only.
  std::vector<uint8_t> Picture;
};

// One marker of a media file: SCENE, COMM START or COMM END.
struct VideoDescriptionMarker {
  int32_t StartSample = 0;
  int32_t Type = MARKER_SCENE;
  char Name[kMarkerNameSize] = {};
  uint32_t Flags = 0;
  int32_t Group = 0;
  bool HasSceneCut = false;
  uint32_t SceneCut[kSceneCutInfoSize / 4] = {};
};

struct VideoDescription {
  bool HasStreamSettings = false;
  std::vector<uint8_t> StreamSettings;  // kStreamSettingsRecordSize bytes as stored
  std::vector<uint8_t> PrivateData;     // the private block, its size stored in the record
  std::vector<VideoDescriptionMarker> Markers;
  bool HasFrameAnalysis = false;
  FrameAnalysisInfo FrameAnalysis;
  bool HasProgrammeInfo = false;
  EpgProgrammeInfo ProgrammeInfo;
};

// The marker types a description file keeps.
bool IsVideoDescriptionMarkerType(int32_t type);

// Writes the file crash-safely (new file, renamed over the old one).
bool WriteVideoDescriptionFile(const char* path, const VideoDescription& description);
// Reads a description file; false (out untouched) when the file is missing
// or is not a "ZYLO" form. Damaged parts are skipped, never read outside
// their chunk.
bool ReadVideoDescriptionFile(const char* path, VideoDescription* out);
// The programme information alone (LIST "epgi"); false when there is none.
bool ReadRecordingProgrammeInfo(EpgProgrammeInfo* out, const char* path);
