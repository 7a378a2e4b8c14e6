// DV recordings into a movie: each recorded file (part) becomes an object
// after the movie's last video, its scenes scene markers of its media
// project; the separate sound file goes to the second track, linked with
// the video objects; with the options the commercials are cut, the scenes
// are saved as takes and the objects kept and split at the scenes or taken
// off the movie, and chapter markers are set over the recording.
#pragma once

#include <cstdint>

#include "capture/capturebase/RecordItem.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"

// DVRecordOptions bits the import reads.
constexpr uint32_t kDVOptionSeparateSound = 0x4;
constexpr uint32_t kDVOptionScenesDetected = 0x8;
constexpr uint32_t kDVOptionScenesAsTakes = 0x200;
constexpr uint32_t kDVOptionScenesAsObjects = 0x400;
constexpr uint32_t kDVOptionRemoveCommercials = 0x800;
constexpr uint32_t kDVOptionChapterMarkers = 0x1000;
// The audio and video capture dialog's scene recognition after the import.
constexpr uint32_t kDVOptionRecogniseScenes = 0x4000;
constexpr uint32_t kDVOptionRecogniseScenesLater = 0x40000;
constexpr uint32_t kDVOptionSingleFile = 0x10000;
// The object flags of a recorded video file, with separate sound from a
// single-file capture, and of the separate sound file.
constexpr uint32_t kRecordedVideoObjectFlags = 0x402004;
constexpr uint32_t kRecordedVideoWithSoundObjectFlags = 0x40A004;
constexpr uint32_t kRecordedSoundObjectFlags = 0x2004;

// False only without recording or project; *added tells whether an object
// came.
bool ImportRecording(RecordItem* recording, ProjektInfo* project, bool* added, uint32_t extraFlags);
void ImportSceneMarkers(ProjektInfo* project, ProjektInfo* media, CPhysFile* part);
void SetChapterMarkersForRange(ProjektInfo* project, int32_t first, int32_t last);
// The largest end among the project's video objects, 0 without.
int32_t GetVideoEndPosition(ProjektInfo* project);

// How the import adds a file (AddFileToArrangement; tests watch it).
using RecordingAddFile = PlayListEntry* (*)(const char* path, const char* tempoReferencePath, int32_t track,
                                            int32_t position, ProjektInfo* projekt, int32_t insertOptions,
                                            bool insertable, uint32_t objectStateFlags, uint32_t flags,
                                            int32_t streamOption);
RecordingAddFile SetRecordingAddFile(RecordingAddFile addFile);
