// What the arrangement model asks of the media formats: frames and stream
// information through a media project's reader, the decoding reader of
// decoded tracks, tag texts of objects, and the registration that puts the
// import controller and these readers behind the model's registration
// points.
#pragma once

#include <cstdint>

#include "formats/video/VideoStream.h"

struct ProjektInfo;
struct SampleInfo;
struct PlayListEntry;

// A media project's reader is the IJXVideoStream held (one reference) in its
// pi_MediaReader; a decoded track's reader is the IJXVovorAudioReader held
// (one reference) in its file record's fsi_ReaderState.

// The media project and object forms; the reader forms are in
// formats/video/FrameAccess.h and formats/import/Recognisers.h.
// The frame of the project's reader at `timeMs` (one reference in *frame).
// E_POINTER without project or out pointer, E_INVALIDARG without reader; the
// caller's file and line name the request in diagnostics.
HRESULT GetObjectVideoFrame(ProjektInfo* projekt, int64_t timeMs, IJXVideoFrame** frame, int32_t flags,
                            const char* file, long line);
// The same for the source media project of an arrangement object.
HRESULT GetObjectVideoFrame(PlayListEntry* object, int64_t timeMs, IJXVideoFrame** frame, int32_t flags,
                            const char* file, long line);

// The media kind of the reader's 608-byte information block; 0 without
// project or reader, or when the reader fails.
int32_t GetSourceMediaKind(ProjektInfo* projekt);

// How a video's sound is read: -1 when the video's reader delivers no usable
// sound, 1 when it does; 0 for a null project or one without a reader. (The
// answer 2, sound through the loader's high option, belongs to readers that
// need it; none of ours does.)
int32_t GetVideoSoundMode(ProjektInfo* projekt, int32_t option);

// Playback of the object ended: the reader behind it ends its frame reading.
void ResetObjectPlaybackState(PlayListEntry* object);
// Reading of the object's source ended (the reader's stop operation).
void EndSourceRead(PlayListEntry* object);

// Opens the decoding reader for a decoded track's file and keeps it in the
// track's file record, releasing one held before; 1 on success, 0 on
// failure. With a project whose track length the file contradicts, the
// track takes the file's length.
int32_t OpenSampleDecoder(ProjektInfo* projekt, SampleInfo* sample, const char* name, void* reserved);
// (Reading goes through ReadSampleDecoder of formats/audio/AudioReaders.h.)
// Releases the reader a track's file record holds and clears it.
void ReleaseFileReaderState(SampleInfo* track);

// When the file ends in an ID3 version 1 tag: the object's file info texts
// become the tag's title (file name text), artist (artist text) and album
// (title text). Nothing when the file cannot be read or has no such tag.
void ReadId3v1TagIntoObject(const char* path, PlayListEntry* object);

// 1 when the project's media file is of a kind of the audio format table
// whose bit is set in the selected-format mask, else 0 (also for a null
// project, one without a file name, or without the import controller). The
// media file is the project's source file, else its original file, else its
// own file.
int MatchesSelectedFormat(const ProjektInfo* projekt);

// Start-up: makes the import controller and fills the model's registration
// points (import controller services, sample decoder, reader release).
void InstallFormatServices();
