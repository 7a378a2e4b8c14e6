// Rules for the name part of a file: extensions, the characters a file name
// may hold, names derived from other names and the video key mode a media
// file's name asks for.
#pragma once

#include "platform/mfc/String.h"
#include "platform/win/WinTypes.h"

#include <string>

// Video key modes (the mixing flags of a video object).
constexpr DWORD GRAPHIC_ALPHA_KEYING = 0x40000000;
constexpr DWORD GRAPHIC_GREEN_BOX = 0x20000000;
constexpr DWORD GRAPHIC_BLUE_BOX = 0x800;
constexpr DWORD GRAPHIC_BLACK_KEYING = 0x2000;
constexpr DWORD GRAPHIC_WHITE_KEYING = 0x4000;

// --- Extensions -------------------------------------------------------------
// The path buffers are MAX_PATH bytes.
void ChangeFileExtension(char* path, const char* extension, bool force);
CString ChangeFileExtensionString(const char* path, const char* extension);
void RemoveFileExtension(char* output, const char* path);
bool HasFileExtension(const char* path, const char* extension);
CString MakeLRFExtensionString();
HRESULT ApplyExportFileExtension(char* path, int bufferSize, const char* extension);
void MergeNumericExtension(char* path);

void SetExtensionHDP(char* path, bool force);
void SetExtensionRAP(char* path, bool force);
void SetExtensionWAV(char* path, bool force);
void SetExtensionMID(char* path, bool force);
void SetExtensionLRF(char* path, bool force);
void SetExtensionDIP(char* path, bool force);
void SetExtensionMPG(char* path, bool force);
void SetExtensionAVI(char* path, bool force);
void SetExtensionBMP(char* path, bool force);
void SetExtensionJPG(char* path, bool force);
void SetExtensionWMV(char* path, bool force);
void SetExtensionTAK(char* path, bool force);
void SetExtensionWX(char* path, bool force);
void SetExtensionVOB(char* path, bool force);

// --- Characters and texts ---------------------------------------------------
bool IsInvalidFileNameChar(char c);
void RemoveInvalidFileNameChars(char* text);
int MapFileNameChars(char* text);
void MakeLowerAscii(char* text);
bool IsZeroText(const char* text);
const char* TailOfLength(const char* text, int count);

// --- Derived names ----------------------------------------------------------
bool ParseDvdTitleSetName(const char* path, long* titleSet, long* part);
// "_%04lX%04lX" from the file's creation (birth) time and size; the output
// holds at least 10 bytes.
void MakeFileStampSuffix(char* output, const char* filePath);
DWORD GetKeyModeFromFileName(const char* path);
