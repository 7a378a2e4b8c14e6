// What a DV export produced, for whoever plays it out to a camcorder: each
// written file, or each stretch of a source file or of the rendered file that
// takes part, as a 304-byte record, and the list a module or the smart copier
// answers them through.
#pragma once

#include <cstddef>

#include "platform/win/WinTypes.h"

// One file or stretch (304 bytes, little-endian, copied whole).
struct SourceVideoStream {
  BYTE svs_Reserved0[8];      // 0
  char svs_FileName[260];     // 8, zero-terminated
  DWORD svs_Reserved1;        // 268
  double svs_StartMs;         // 272
  double svs_EndMs;           // 280
  DWORD svs_Kind;             // 288
  DWORD svs_Reserved2;        // 292
  DWORD svs_Flags;            // 296
  DWORD svs_Reserved3;        // 300
};
static_assert(sizeof(SourceVideoStream) == 304, "SourceVideoStream is 304 bytes");
static_assert(offsetof(SourceVideoStream, svs_FileName) == 8 && offsetof(SourceVideoStream, svs_StartMs) == 272 &&
                  offsetof(SourceVideoStream, svs_EndMs) == 280 && offsetof(SourceVideoStream, svs_Kind) == 288 &&
                  offsetof(SourceVideoStream, svs_Flags) == 296,
              "SourceVideoStream offsets");

// Kind and flags of a DV stretch; flag 0x2: the named file carries the sound.
constexpr DWORD SVS_KIND_DV = 2;
constexpr DWORD SVS_FLAG_SOUND = 0x2;
constexpr DWORD SVS_FLAG_DV = 0x8;

// The produced files and stretches. Not an IUnknown: whoever holds the
// concrete object uses it directly.
struct IJXVideoExportList {
  // E_POINTER for a null count; E_FAIL for a kind the list does not have.
  virtual HRESULT GetCount(DWORD kind, DWORD* count) = 0;
  // Copies the index-th record; an index outside the list leaves `record`
  // untouched and answers 0. E_POINTER for a null record.
  virtual HRESULT GetEntry(DWORD kind, DWORD index, SourceVideoStream* record) = 0;

 protected:
  ~IJXVideoExportList() = default;
};
