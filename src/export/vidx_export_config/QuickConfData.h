// The quick configuration record: what the export configurator hands the
// quick export dialog, and what the dialog gives back.
#pragma once

#include <cstdint>

#include "formats/jxv/ExportModuleInterfaces.h"
#include "platform/win/WinTypes.h"

struct ProjektInfo;

// Play-out kinds: what happens with the written files.
constexpr DWORD kPlayOutNone = 0;
constexpr DWORD kPlayOutDvCamera = 1;
constexpr DWORD kPlayOutInfrared = 2;
constexpr DWORD kPlayOutBluetooth = 4;
constexpr DWORD kPlayOutEmail = 8;
constexpr DWORD kPlayOutTransfer1 = 16;
constexpr DWORD kPlayOutTransfer2 = 32;
constexpr DWORD kPlayOutTransfer3 = 64;
constexpr DWORD kPlayOutHdMpeg = 128;
constexpr DWORD kPlayOutOther = 256;
inline bool IsTransferPlayOut(DWORD kind) { return kind == 16 || kind == 32 || kind == 64; }

struct SExportQuickConfData {
  ProjektInfo* movie;
  IJXVideoExport* module;
  DWORD filterStringId;
  char fileName[260];
  char defaultExtension[256];
  char title[260];
  char skinFile[260];
  char presetFile[260];
  char lastPreset[260];
  BOOL overwrite;
  DWORD exportRange;  // 0 the movie, 1 the markers' range, 2 fixed by the caller
  BOOL shutDown;
  DWORD targetCode;
  DWORD optionsLow;
  DWORD optionsHigh;
  DWORD restrictions;  // EXPORT_DIALOG_*
  DWORD playOut;
  DWORD playOutAtCall;
  DWORD allowedPlayOut;
  char playOutDestination[260];
  BOOL antiFlicker;
  const void* defaultSettings;
  DWORD defaultSettingsSize;

  void SetDefaultExtension(const char* text);
  void SetTitle(const char* text);
  void SetPlayOutDestination(const char* text);
};
