// The thin layer through which sample data, project and media files are read
// and written: counted handles over the multimedia file I/O, numbered
// messages for short transfers, checked delete and rename.
//
// Positions and sizes are 64-bit: video files past 4 GiB are normal. A failed
// open never touches the file's attributes: a read-only file stays read-only
// and the open fails.
#pragma once

#include "platform/win/Mmio.h"
#include "platform/win/WinTypes.h"

// Open flags (those of the multimedia I/O).
constexpr DWORD kOpenRead = 0x0;
constexpr DWORD kOpenReadWrite = 0x2;
constexpr DWORD kOpenDelete = 0x200;
constexpr DWORD kOpenDenyNone = 0x40;
constexpr DWORD kOpenExist = 0x4000;

// Seek modes of SeekFileHandle.
constexpr int kSeekFromStart = 1;
constexpr int kSeekFromCurrent = 2;
constexpr int kSeekFromEnd = 3;

// The open sample data file of a project: its name, its handle, the length
// of its header and whether it is read-only.
struct ProjektSampleFile {
  char psf_Name[MAX_PATH] = {};
  HMMIO psf_Handle = nullptr;
  LONGLONG psf_HeaderLength = 0;
  BOOL psf_ReadOnly = FALSE;
};

HMMIO OpenFileHandle(const char* name, DWORD flags, BOOL report);
MMRESULT CloseFileHandle(HMMIO handle);
// The new position, or -1 when the seek fails; 0 for an unknown mode.
LONGLONG SeekFileHandle(HMMIO handle, LONGLONG offset, int mode);
LONG ReadFileHandle(HMMIO handle, void* buffer, LONG count, const char* name, BOOL report);
LONG WriteFileHandle(HMMIO handle, const void* data, LONG count, const char* name, BOOL report);
int DeleteFileChecked(const char* name, BOOL report);
int RenameFileChecked(const char* oldName, const char* newName);
bool DeleteFileAndCompanions(const char* path);
LONGLONG GetFileLengthByName(const char* name);
LONGLONG GetFileSizeByName(const char* name);
bool IsEmptyFile(const char* name);
LONGLONG ReopenFileHandle(ProjektSampleFile* file, LONGLONG length, const char* path);
// Writes into an open sample file behind its header: read-only files
// pretend success; otherwise writes at offset + header length.
LONG WriteSampleFileData(ProjektSampleFile* file, const void* data, LONGLONG offset, LONG count, BOOL report);
// The same for a track's open sample file (the file record of its
// extension), read-only when the track's project holds its data read-only.
// 0 without a track or file record; -1 when the position cannot be reached.
// The fourth argument is not used.
struct SampleInfo;
LONG WriteProjectSampleData(SampleInfo* track, const void* data, LONGLONG offset, LONG unused, LONG count,
                            BOOL report);

// Handles opened through OpenFileHandle and not yet closed.
LONG GetOpenFileHandleCount();
