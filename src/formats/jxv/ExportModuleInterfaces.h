// The interfaces and records through which the export engine drives an
// export module. The JXV writer is such a module and lives below the export
// engine, so the declarations it implements are kept here, where both see
// them.
#pragma once

#include "video/bitmaps/LpbiLayout.h"
#include "platform/com/Unknown.h"

#include "formats/audio/WaveFormat.h"
#include "platform/win/WinTypes.h"

JX_DEFINE_GUID(IID_IJXVideoExport, 0xE36E358A, 0x8028, 0x4B86, 0x83, 0xC1, 0xBF, 0x12, 0x33, 0x7D, 0x57, 0xE2);
JX_DEFINE_GUID(IID_IJXStatus, 0x8D69F388, 0x7DC9, 0x4DAA, 0x9A, 0x35, 0xA5, 0xCC, 0x3E, 0x30, 0x98, 0x87);
JX_DEFINE_GUID(IID_IJXExportSettings, 0xAA622C93, 0xC338, 0x4F90, 0x91, 0x9D, 0x04, 0x93, 0xC3, 0x1F, 0x12, 0x36);
JX_DEFINE_GUID(IID_IJXExportFileSplitter, 0x476148B4, 0xE1F1, 0x45E9, 0x9F, 0xB2, 0xA9, 0xC8, 0x84, 0x42, 0xEF, 0x02);

// The format description a module gives through GetExportInfo (608 bytes).
struct VideoStreamInfo {
  DWORD vsi_Size;            // 0: 608
  DWORD vsi_Mask;            // 4: VSI_* fields wanted / filled
  DWORD vsi_Kind;            // 8: format kind
  DWORD vsi_Flags;           // 12: module flags
  RECT vsi_Frame;            // 16
  RECT vsi_Frame2;           // 32
  double vsi_FrameRate;      // 48
  double vsi_AspectRatio;    // 56
  // 64: one word read by the stream kind: the MPEG sub-kind for the MPEG
  // reader's kind 0x2000 (VIDS_KIND_WINDOWSMEDIA), the field order for every
  // other stream and for export modules.
  union {
    LONG vsi_FieldOrder;
    LONG vsi_SubKind;
  };
  char vsi_Name[512];        // 68
  char vsi_Extension[6];     // 580
  WORD vsi_AudioFormatTag;   // 586
  WORD vsi_AudioChannels;    // 588
  WORD vsi_Reserved1;        // 590
  DWORD vsi_AudioSampleRate; // 592
  DWORD vsi_AudioBytesPerSec;// 596
  WORD vsi_AudioBlockAlign;  // 600
  WORD vsi_AudioBits;        // 602
  DWORD vsi_Reserved2;       // 604
};
static_assert(sizeof(VideoStreamInfo) == 608, "VideoStreamInfo is 608 bytes");
static_assert(offsetof(VideoStreamInfo, vsi_FrameRate) == 48 && offsetof(VideoStreamInfo, vsi_Extension) == 580 &&
                  offsetof(VideoStreamInfo, vsi_AudioSampleRate) == 592,
              "VideoStreamInfo offsets are a binary contract");
constexpr DWORD kVideoStreamInfoSize = 608;

constexpr DWORD VSI_KIND = 0x1;
constexpr DWORD VSI_FLAGS = 0x2;
constexpr DWORD VSI_FRAME = 0x4;
constexpr DWORD VSI_FRAMERATE = 0x8;
constexpr DWORD VSI_FIELDORDER = 0x10;
constexpr DWORD VSI_AUDIO = 0x40;
constexpr DWORD VSI_NAME = 0x80;
constexpr DWORD VSI_EXTENSION = 0x100;
constexpr DWORD VSI_ASPECT = 0x200;

// The settings record of DoWithSettings (64 bytes).
struct ExportSettingsRecord {
  DWORD esr_Size;           // 0: 64
  LONG esr_Width;           // 4
  LONG esr_Height;          // 8
  LONG esr_Interlace;       // 12
  double esr_AspectRatio;   // 16
  double esr_FrameRate;     // 24
  DWORD esr_Mode;           // 32
  DWORD esr_Norm;           // 36
  DWORD esr_Reserved[2];    // 40
  DWORD esr_FlagState;      // 48
  DWORD esr_SwitchableFlags;// 52
  DWORD esr_FixedSettings;  // 56
  DWORD esr_Answered;       // 60
};
static_assert(sizeof(ExportSettingsRecord) == 64, "ExportSettingsRecord is 64 bytes");
constexpr DWORD kExportSettingsRecordSize = 64;

// Setting kinds and operations of DoWithSettings.
constexpr DWORD ESK_SIZE = 0x100;
constexpr DWORD ESK_FRAMERATE = 0x200;
constexpr DWORD ESK_ASPECT = 0x400;
constexpr DWORD ESK_MODE = 0x800;
constexpr DWORD ESK_INTERLACE = 0x1000;
constexpr DWORD ESK_CAPABILITIES = 0x2000;
constexpr DWORD ESK_NORM = 0x4000;
constexpr DWORD ESO_QUERY = 0x01;
constexpr DWORD ESO_CLOSING_CHECK = 0x02;
constexpr DWORD ESO_CORRECT = 0x04;
constexpr DWORD ESO_READ = 0x08;
constexpr DWORD ESO_SET = 0x10;

// Module options of InitWriter and the write calls.
constexpr DWORD EXPORT_OPTION_VIDEO_ANALYSIS = 0x40000;
constexpr DWORD EXPORT_OPTION_AUDIO_ANALYSIS = 0x80000;

// Units of the write calls.
constexpr DWORD EXPORT_UNIT_MILLISECONDS = 2;
constexpr DWORD EXPORT_UNIT_SAMPLES = 4;
constexpr DWORD EXPORT_UNIT_FRAMES = 5;

constexpr HRESULT VID_E_EXP_USER_CANCEL = static_cast<HRESULT>(0x80040006u);
constexpr HRESULT VID_E_EXP_DISK_FULL = static_cast<HRESULT>(0x80040007u);

struct IJXVideoExport : IUnknown {
  virtual HRESULT Configure(void* data, DWORD dataSize, DWORD silent, DWORD moduleOptions, void* extra) = 0;
  virtual HRESULT SetAudioFormat(const WAVEFORMATEX* format, DWORD reserved) = 0;
  virtual HRESULT GetExportInfo(VideoStreamInfo* info, DWORD reserved) = 0;
  virtual HRESULT InitWriter(LPCSTR fileName, const BITMAPINFOHEADER* picture, LONGLONG frameCount,
                             const WAVEFORMATEX* audioFormat, DWORD moduleOptions) = 0;
  virtual HRESULT EndWriting() = 0;
  virtual HRESULT WriteVideoFrame(DWORD unit, LONGLONG position, const BITMAPINFOHEADER* frame, DWORD* written,
                                  DWORD options) = 0;
  virtual HRESULT WriteAudioBuffer(DWORD unit, LONGLONG position, const void* samples, DWORD count, DWORD* written,
                                   DWORD options) = 0;
  virtual HRESULT WriteProprietaryData(DWORD unit, LONGLONG position, const void* data, DWORD size, DWORD kind) = 0;
  virtual HRESULT PreviewResult() = 0;
};

struct IJXStatus : IUnknown {
  // size: a 64-bit size as two 32-bit words, low word first.
  virtual HRESULT GetStatusData(void* data, DWORD* size, DWORD flags) = 0;
  virtual HRESULT SetStatusData(const void* data, DWORD sizeLow, DWORD sizeHigh, DWORD flags) = 0;
  virtual HRESULT SetStatusRecord(void* record) = 0;
};

struct IJXExportSettings : IUnknown {
  virtual HRESULT DoWithSettings(ExportSettingsRecord* record, DWORD code) = 0;
  virtual HRESULT ShowSettingsDialog(HWND parent, void* data, DWORD size, DWORD options) = 0;
};

struct IJXExportFileSplitter : IUnknown {
  virtual HRESULT SetMaxFileSize(DWORD sizeLow, DWORD sizeHigh, DWORD options) = 0;
  virtual HRESULT ClearFiles() = 0;
  virtual HRESULT QueryMaxFileSize(ULONGLONG* size) = 0;
  virtual HRESULT SplitFile() = 0;
  virtual HRESULT GetFileCount(LONG* count) = 0;
  virtual HRESULT GetFile(LONG index, ULONGLONG* value, LPSTR name, DWORD* length) = 0;
};
