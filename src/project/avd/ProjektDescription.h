// A media project's video description side file (".AVD"): what the project
// holds of it in memory, and its reading and writing.
//
// In memory: pi_ExifData points at the stream settings record
// (kStreamSettingsRecordSize bytes, malloc family) as the file holds it,
// except that the 8-byte word at 1464 holds the address of its private
// block (malloc family; its size in the word at 1456). pi_FrameAnalysisInfo
// points at a FrameAnalysisInfo and pi_EPGInfo at an EpgProgrammeInfo (made
// with new). The Free* functions below release them. The scene and
// commercial markers are the project's markers of those types, their
// scene-cut info (kSceneCutInfoSize bytes, malloc family) at
// mle_SceneCutInfo.
#pragma once

#include <cstdint>
#include <string>

#include "project/avd/VideoDescription.h"

struct ProjektInfo;

// The media file's description file into the project: the stream settings
// (when the project has none yet), the scene and commercial markers (those
// of the project are replaced), the frame analysis and the programme
// information. A missing or unreadable file leaves the project as it is.
// The two further arguments are not used.
void LoadVideoDescriptionFile(ProjektInfo* projekt, void* file = nullptr, void* settings = nullptr);
// Writes the media file's description file from the project; nothing for a
// project without a media file name. The two further arguments are not used.
void SaveVideoDescriptionFile(ProjektInfo* projekt, void* file = nullptr, void* settings = nullptr);

// The description file's path of a media project ("" when it has no media
// file): beside pi_SourceFileName, else beside its own file.
std::string GetProjektDescriptionPath(const ProjektInfo* projekt);

void FreeProjektStreamSettings(ProjektInfo* projekt);
// The stream settings record of the media file's description file, made as
// a project holds it, or null; freed with FreeStreamSettingsRecord.
void* LoadStreamSettingsRecord(const char* mediaPath);
void FreeStreamSettingsRecord(void* record);
void FreeProjektFrameAnalysis(ProjektInfo* projekt);
void FreeProjektEpgInfo(ProjektInfo* projekt);

// Fills the project store services' loadVideoDescriptionFile and the
// lookups' saveVideoDescriptionFile, and registers the project kinds of the
// records a description holds where their owners have not.
void InstallVideoDescriptionServices();
