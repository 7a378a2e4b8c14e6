// The readers of media projects: a video or picture file used in a movie is a
// media project whose reader (an IJXVideoStream from the import controller)
// delivers its frames. Opening, reopening and closing those readers, their
// duration, and the aspect ratio and frame rate the engine, the views and
// the export ask of a media project.
#pragma once

#include <cstdint>

#include "formats/video/VideoStream.h"

struct PlayListEntry;
struct ProjektInfo;

// Open flags that stand for the setting "Realtime Precision".
constexpr DWORD MEDIA_READER_FLAGS_FROM_SETTINGS = 0xFFFFFFFFu;
// Reopen flags: the reader reads its frames anew (a new frame table).
constexpr DWORD MEDIA_READER_REOPEN_TABLE = 0x10000;
// Reopen flag added for disc-maker owners.
constexpr DWORD MEDIA_READER_DISC_MAKER = 0x3000;
// Flags of ReopenReadersOfVIP: adjust the flags from the stream settings.
constexpr DWORD MEDIA_REOPEN_FROM_SETTINGS = 0x10;
// Open flag of the duration probe.
constexpr DWORD MEDIA_READER_PROBE = 0x4000;
// Information-block bits (vsi_Mask) read here.
constexpr DWORD MEDIA_INFO_SOURCE_RECT = 0x4;
constexpr DWORD MEDIA_INFO_FRAME_RATE = 0x8;
constexpr DWORD MEDIA_INFO_ASPECT = 0x200;
constexpr DWORD MEDIA_INFO_DISPLAY_RECT = 0x400;

// The project's reader, when it has one (no reference added).
IJXVideoStream* GetProjectReader(ProjektInfo* project);
// The reader's 608-byte information block; false without reader or when the
// reader fails.
bool ReadProjectReaderInfo(ProjektInfo* project, VideoStreamInfo* info);

// Stops the reader and closes the project's ordinary drawing handle.
void StopProjectReader(ProjektInfo* project);
// Stops, closes and releases the reader; the member is cleared.
void ReleaseProjectReader(ProjektInfo* project);
// Opens the file in the project's reader (for frames in `subtype`), starts it
// and reads its information; the render size becomes the source rectangle's.
// False (the reader closed again) when opening, starting or describing fails.
bool OpenProjectReader(ProjektInfo* owner, ProjektInfo* project, const char* file, DWORD flags, const GUID* subtype,
                       void* extra);
// During a time-shift recording the reader is given the recorder's export
// module, so that it follows the file still being written.
void PassRecorderExportToReader(IJXVideoStream* reader);
// A new reader for the file through the import controller, opened for RGB24;
// the project length grows to the media's duration.
bool OpenMediaReader(ProjektInfo* owner, ProjektInfo* project, const char* file, int32_t fileType, DWORD flags,
                     void* extra);
// A new video media project for the file (one track, the owner's rate, else
// the active project's, else 48000 Hz) with its reader and frame table; null
// (nothing left open) when the reader cannot be opened.
ProjektInfo* OpenMediaFileProject(const char* file, ProjektInfo* owner, DWORD flags, int32_t fileType, void* extra);
// Stops and closes the reader, then opens the file in it again.
bool ReopenMediaProjectReader(ProjektInfo* owner, ProjektInfo* project, const char* file, DWORD flags,
                              const GUID* subtype);
// Reopens the readers of the media projects the arrangement uses (those whose
// media kind is in typeMask; -1 all); files of the slide folder and of
// "Plugins" folders are skipped. True when at least one project matched.
bool ReopenReadersOfVIP(ProjektInfo* arrangement, DWORD flags, DWORD typeMask);
bool ReopenAllMediaReaders(DWORD flags, DWORD typeMask);
// The file's duration in milliseconds through a temporary reader; -1 when
// no reader opens it. `info` (may be null) gets the information block's
// frame rate and display aspect ratio.
int64_t GetMediaFileDuration(const char* file, int32_t fileType, double info[2]);
// The duration at the project's rate (else the active project's), rounded
// up; slide and "Plugins" files snap to whole frames. 0 when unreadable.
int32_t GetMediaFileLengthSamples(const char* file, ProjektInfo* project, int32_t fileType);
int32_t GetMediaFileLength(const char* file, ProjektInfo* project);
// Writes the description file when stream settings can be made from the
// reader (null: the project's): the project's, or without a project, the
// file's own through a stand-in project that keeps what it already holds.
void SaveReaderDescription(ProjektInfo* project, const char* file, IJXVideoStream* reader);
// Hands the stored settings (may be null) to the reader and opens the file;
// on success and when asked, files of a known type other than the
// description module's get their description written. The reader's result.
HRESULT OpenReaderWithSettings(IJXVideoStream* reader, const void* settings, const char* file, const GUID* subtype,
                               DWORD flags, ProjektInfo* owner, int32_t fileType, bool writeDescription);
// Opens the file in the project's reader with the project's stream
// settings, then keeps the project's description in step.
HRESULT InitReaderWithDescription(ProjektInfo* project, const char* file, DWORD flags, const GUID* subtype);
// Opens and starts a reader for the project; a project without settings of
// its own hands the reader those of the file's description, and a file
// without one gets a description from the reader. The result of opening.
HRESULT InitReaderForProject(IJXVideoStream* reader, const char* file, ProjektInfo* project, DWORD flags,
                             const GUID* subtype);
// Command 35092: reopens the object's reader for a new frame table, forgets
// its stream settings and writes its description file again.
bool RecreateFrameTable(PlayListEntry* object);
// Opens the reader of a video object's media project on its file again and,
// when capture makes stream settings from the reopened stream, writes the
// description file again. False for objects of other kinds.
bool ReloadVideoObjectSource(ProjektInfo* project, PlayListEntry* object);

// 4/3 for the video sizes 720 × 480, 720 × 576, 360 × 288 and 352 × 288.
bool FindAspectRatioForResolution(int32_t width, int32_t height, double* aspect);
// GetProjectAspectRatio (declared with the geometry, video/geometry/AspectRatio.h)
// answers the cached value, else this calculation; 0 when unknown.
double CalculateProjectAspectRatio(ProjektInfo* project);
// The cached frame rate, else the reader's (cached when it reports one).
double GetProjectFrameRate(ProjektInfo* project);
double CalculateProjectFrameRate(ProjektInfo* project);
