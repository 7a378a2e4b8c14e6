// File recognisers of the import modules.
#pragma once

#include "formats/video/VideoStream.h"

#include <cstddef>

// The head of a MIDI file: "MThd", or a RIFF file of form "RMID".
bool IsMidiFileHeader(const BYTE* head, size_t length);
bool IsMidiFile(const char* path);
// Extension tests.
bool IsVisFile(const char* path);
bool IsVideoPluginFile(const char* path);  // ".vfx"; nothing is loaded to tell
// ".wmv", ".wma" or ".asf" that holds a Windows Media (ASF) stream the reader opens.
bool IsWindowsMediaFile(const char* path);
// ".mp3" that holds MPEG audio FFmpeg decodes.
bool IsMp3File(const char* path);
// FFmpeg opens the file and finds a sound stream of at least one channel it decodes.
bool HasAudioTrack(const char* path);
// The media kind (VIDS_KIND_*) of a reader's stream; 0 without reader or on failure.
DWORD GetSourceMediaKind(IJXVideoStream* reader);

// Lower-case extension without the dot ("" when none).
const char* JxFileExtension(const char* path, char* buffer, size_t size);

// The program file's fixed version record (52 bytes, the usual layout).
struct VS_FIXEDFILEINFO {
  DWORD dwSignature;  // 0xFEEF04BD
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52, "the fixed version record is 52 bytes");

// Copies the program file's fixed version record; false (out untouched)
// when the program file carries no version block.
bool GetProgramFixedFileInfo(VS_FIXEDFILEINFO* out);
