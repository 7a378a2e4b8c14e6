// Decoding an MP3 file into a numbered wave file beside it.
#pragma once

#include "platform/win/WinTypes.h"

struct ProjektInfo;

// The result of DecodeAudioFileToWav; empty (not done, no path) when no
// decoding was tried.
struct DecodeAudioResult {
  bool dar_Done;             // the decoding into the wave file ran
  HRESULT dar_Result;        // and its result: S_OK, or why it failed
  char dar_WavPath[MAX_PATH];
};

// When `path` has the extension ".MP3" (any case) and the MP3 reader reads it
// with a length above 0: the length and the sample rate (48000 when the file
// gives none) become the import file information's, and the sound is decoded
// into "<path without extension>NNN.WAV", NNN the first of "000" to "999"
// that names no file yet (song.mp3 gives song000.WAV, then song001.WAV). A
// wave file that could not be written whole is removed. The project is the
// one the file is decoded for; no reader options are kept in projects, so
// the reader decodes with its defaults. Returns `result` (null for null).
DecodeAudioResult* DecodeAudioFileToWav(DecodeAudioResult* result, const char* path, ProjektInfo* projekt);
