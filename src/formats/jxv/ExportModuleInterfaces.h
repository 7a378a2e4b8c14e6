// The interfaces and records through which the export engine drives an
// export module. The JXV writer is such a module and lives below the export
// engine, so the declarations it implements are kept here, where both see
// them; the export library includes this header.
//
// Method order, argument order, identifiers, record sizes and offsets are a
// binary contract shared with the module libraries. 64-bit positions travel
// as two 32-bit halves, low half first, where a method names them so.
// Records of 32-bit fields keep their documented layout; where a record
// carries an object pointer, the pointer is 8 bytes wide here and sits in
// the 8-byte slot that ends where the documented 4-byte field ended or at
// its own offset when that is already aligned, so that the documented size
// stays (records with pointers pass only between modules of one process).
#pragma once

#include "video/bitmaps/LpbiLayout.h"
#include "platform/com/Unknown.h"

#include "formats/audio/WaveFormat.h"
#include "platform/win/WinTypes.h"

JX_DEFINE_GUID(IID_IJXVideoExport, 0xE36E358A, 0x8028, 0x4B86, 0x83, 0xC1, 0xBF, 0x12, 0x33, 0x7D, 0x57, 0xE2);
JX_DEFINE_GUID(IID_IJXStatus, 0x8D69F388, 0x7DC9, 0x4DAA, 0x9A, 0x35, 0xA5, 0xCC, 0x3E, 0x30, 0x98, 0x87);
JX_DEFINE_GUID(IID_IJXExportSettings, 0xAA622C93, 0xC338, 0x4F90, 0x91, 0x9D, 0x04, 0x93, 0xC3, 0x1F, 0x12, 0x36);
JX_DEFINE_GUID(IID_IJXExportFileSplitter, 0x476148B4, 0xE1F1, 0x45E9, 0x9F, 0xB2, 0xA9, 0xC8, 0x84, 0x42, 0xEF, 0x02);
JX_DEFINE_GUID(IID_IJXBitrateInfoAndControl, 0x92DBCB6F, 0x6275, 0x4925, 0xA8, 0xFB, 0xD4, 0x06, 0x0C, 0xBD, 0x54, 0xD8);
JX_DEFINE_GUID(IID_IJXParameter, 0xA1AD26B3, 0x77B5, 0x48B1, 0xB6, 0x08, 0x09, 0x88, 0x0D, 0xF8, 0x12, 0x51);
JX_DEFINE_GUID(IID_IJXCompressedVideoExport, 0x5D54E97F, 0xF1B2, 0x4D0D, 0xA0, 0x10, 0x93, 0xBB, 0x2C, 0x65, 0x4E, 0x51);
JX_DEFINE_GUID(IID_IJXDp4SmartCopyVideoExport, 0xBFC9DDFD, 0x1E71, 0x4DFC, 0x8F, 0x93, 0x5D, 0x0E, 0x45, 0x72, 0xEC, 0x92);
JX_DEFINE_GUID(IID_IJXExportSegmentList, 0x853FD027, 0xE76F, 0x4BC0, 0xA8, 0xEF, 0x4E, 0xE5, 0xFB, 0x3F, 0xB3, 0xF2);
JX_DEFINE_GUID(IID_IJXStillFrameExport, 0xCBFD8D53, 0x4699, 0x4830, 0xBF, 0xCE, 0x7D, 0x7F, 0x63, 0x8F, 0xED, 0xA3);
JX_DEFINE_GUID(IID_IJXExportFrameBuffer, 0x04BE6A46, 0x8D00, 0x4532, 0xA2, 0xC3, 0x35, 0x97, 0x5C, 0xF2, 0x83, 0x00);
JX_DEFINE_GUID(IID_IJXUserInterfaceCallback, 0xCED48C11, 0x2DEA, 0x406B, 0xAB, 0x3D, 0x3A, 0x68, 0x8D, 0x76, 0xA7, 0xA9);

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
constexpr DWORD VSI_ALL = 0xFFFFFFFFu;

// Format kinds (vsi_Kind) the engine tells apart.
constexpr DWORD EXPORT_KIND_LIMITED_FILE = 0x1;     // files limited to kLimitedKindMaxFileSize bytes
constexpr DWORD EXPORT_KIND_DV = 0x8;               // DV: the smart copy paths, never previewed
constexpr DWORD EXPORT_KIND_NO_BROWSER_1 = 0x20000; // never revealed in the file browser
constexpr DWORD EXPORT_KIND_NO_BROWSER_2 = 0x100000;
constexpr DWORD EXPORT_KIND_WAVE = 0x800000;        // wave files, limited to kLimitedKindMaxFileSize bytes
constexpr DWORD EXPORT_KIND_MPEG2_DISC = 0x2000000; // MPEG-2 for discs: whole-file smart copy
constexpr ULONGLONG kLimitedKindMaxFileSize = 2000000000ull;

// Module flags (vsi_Flags) the engine reads.
constexpr DWORD EXPORT_FLAG_AUDIO_ONLY = 0x2;
constexpr DWORD EXPORT_FLAG_VIDEO_ONLY = 0x4;
constexpr DWORD EXPORT_FLAG_DV_SMART_COPY = 0x8;
constexpr DWORD EXPORT_FLAG_DV_SPLIT_REFERENCES = 0x10;
constexpr DWORD EXPORT_FLAG_VIDEO_ANALYSIS = 0x200;
constexpr DWORD EXPORT_FLAG_AUDIO_ANALYSIS = 0x400;
constexpr DWORD EXPORT_FLAG_STILL_FRAMES = 0x1000;
constexpr DWORD EXPORT_FLAG_OWN_PROGRESS = 0x8000;
constexpr DWORD EXPORT_FLAG_OPTION_100 = 0x40000;
constexpr DWORD EXPORT_FLAG_SINGLE_FRAME = 0x100000;

// The audio part of a description is valid when channels, tag, rate, bytes
// per second and block align are all non-zero.
inline bool IsValidExportAudio(const VideoStreamInfo& info) {
  return info.vsi_AudioChannels && info.vsi_AudioFormatTag && info.vsi_AudioSampleRate &&
         info.vsi_AudioBytesPerSec && info.vsi_AudioBlockAlign;
}
// A picture export needs a frame rate of 0.00001 to 100 and an aspect ratio
// of 0.1 to 10.
inline bool IsValidExportFrameRate(double rate) { return rate >= 0.00001 && rate <= 100.0; }
inline bool IsValidExportAspectRatio(double ratio) { return ratio >= 0.1 && ratio <= 10.0; }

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
static_assert(offsetof(ExportSettingsRecord, esr_Width) == 4 && offsetof(ExportSettingsRecord, esr_Height) == 8 &&
                  offsetof(ExportSettingsRecord, esr_Interlace) == 12 &&
                  offsetof(ExportSettingsRecord, esr_AspectRatio) == 16 &&
                  offsetof(ExportSettingsRecord, esr_FrameRate) == 24 && offsetof(ExportSettingsRecord, esr_Mode) == 32 &&
                  offsetof(ExportSettingsRecord, esr_Norm) == 36 && offsetof(ExportSettingsRecord, esr_FlagState) == 48 &&
                  offsetof(ExportSettingsRecord, esr_SwitchableFlags) == 52 &&
                  offsetof(ExportSettingsRecord, esr_FixedSettings) == 56 &&
                  offsetof(ExportSettingsRecord, esr_Answered) == 60,
              "ExportSettingsRecord offsets are a binary contract");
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
// The codes the engine uses.
constexpr DWORD ESC_QUERY_ASPECT = ESK_ASPECT | ESO_QUERY;          // 1025
constexpr DWORD ESC_SET_ASPECT = ESK_ASPECT | ESO_SET;              // 1040
constexpr DWORD ESC_SET_INTERLACE = ESK_INTERLACE | ESO_SET;        // 4112
constexpr DWORD ESC_READ_CAPABILITIES = ESK_CAPABILITIES | ESO_QUERY; // 8193
constexpr DWORD ESC_SWITCH_FLAGS = ESK_CAPABILITIES | ESO_SET;      // 0x2010
// Capability words (esr_FlagState, esr_SwitchableFlags, esr_FixedSettings).
constexpr DWORD ESF_AUTO_ASPECT = 0x400;
constexpr DWORD ESF_FIXED_NO_DIALOG = 0x100000;
constexpr DWORD ESF_FIXED_SIZE = 0x200000;
constexpr DWORD ESF_FIXED_FRAMERATE = 0x400000;
constexpr DWORD ESF_FIXED_ASPECT = 0x800000;
constexpr DWORD ESF_FIXED_MEDIA_KIND = 0x1000000;
constexpr DWORD ESF_FIXED_INTERLACE = 0x2000000;
// Video norms of ESK_NORM.
constexpr DWORD ESN_PAL = 1;
constexpr DWORD ESN_NTSC = 2;

// Module options of InitWriter and the write calls.
constexpr DWORD EXPORT_OPTION_STATUS = 0x20000;  // the module will be given the status record
constexpr DWORD EXPORT_OPTION_VIDEO_ANALYSIS = 0x40000;
constexpr DWORD EXPORT_OPTION_AUDIO_ANALYSIS = 0x80000;
// The size of a movie record that Configure takes as "adapt to this movie".
constexpr DWORD kConfigureMovieDataSize = 19144;
// The size of a WAVEFORMATEX that Configure takes as "use this format".
constexpr DWORD kConfigureWaveFormatSize = 18;

// Units of the write calls.
constexpr DWORD EXPORT_UNIT_MILLISECONDS = 2;
constexpr DWORD EXPORT_UNIT_SAMPLES = 4;
constexpr DWORD EXPORT_UNIT_FRAMES = 5;

// The export's result codes (facility 4).
constexpr HRESULT VID_E_EXP_USER_CANCEL = static_cast<HRESULT>(0x80040006u);
constexpr HRESULT VID_E_EXP_DISK_FULL = static_cast<HRESULT>(0x80040007u);
constexpr HRESULT VID_E_EXP_SMART_RENDER = static_cast<HRESULT>(0x80040009u);
constexpr HRESULT VID_E_EXP_VIP_NO_51 = static_cast<HRESULT>(0x8004000Bu);
constexpr HRESULT VID_E_EXP_CODE_0C = static_cast<HRESULT>(0x8004000Cu);
constexpr HRESULT VID_E_EXP_CODE_0F = static_cast<HRESULT>(0x8004000Fu);
constexpr HRESULT VID_E_EXP_CODE_10 = static_cast<HRESULT>(0x80040010u);

// Encoder parameters of IJXParameter: ids and their value type codes.
constexpr DWORD PAI_ENC_DISKTYPE = 16;                   // type 7, 32-bit disc type
constexpr DWORD PAI_ENC_ACTIVE_MPEG_GOP_COPY_TEMP = 22;  // type 4, 32-bit
constexpr DWORD PAI_ENC_MPEG_DP4_GOP_COPY_SET = 35;      // type 5, 32-bit
constexpr DWORD PAI_TYPE_TEXT = 1;
constexpr DWORD PAI_TYPE_RECORD = 3;
constexpr DWORD PAI_TYPE_NUMBER = 4;
constexpr DWORD PAI_TYPE_CODE = 5;
constexpr DWORD PAI_TYPE_DISKTYPE = 7;
constexpr DWORD PAI_TYPE_REQUESTER = 10;

struct IJXUserInterfaceCallback;

// The status record given to IJXStatus::SetStatusRecord (56 bytes, zeroed):
// offset 4 holds 28, the engine's progress sink closes the record.
struct ExportStatusRecord {
  DWORD esr_Reserved0;                         // 0
  DWORD esr_Kind;                              // 4: kExportStatusRecordKind
  BYTE esr_Reserved[40];                       // 8
  IJXUserInterfaceCallback* esr_UserInterface; // 48 (documented as the 4-byte field at 52)
};
static_assert(sizeof(ExportStatusRecord) == 56, "ExportStatusRecord is 56 bytes");
static_assert(offsetof(ExportStatusRecord, esr_Kind) == 4 && offsetof(ExportStatusRecord, esr_UserInterface) == 48,
              "ExportStatusRecord offsets");
constexpr DWORD kExportStatusRecordSize = 56;
constexpr DWORD kExportStatusRecordKind = 28;

// One frame of compressed material for IJXCompressedVideoExport (48 bytes).
struct CompressedSegmentRecord {
  DWORD csr_Size;              // 0: 48
  DWORD csr_Kind;              // 4: CSR_KIND_*
  DWORD csr_Zero;              // 8
  DWORD csr_Unit;              // 12: EXPORT_UNIT_FRAMES
  LONGLONG csr_FirstFrame;     // 16
  LONGLONG csr_LastFrame;      // 24: the same frame
  LPCSTR csr_FileName;         // 32: the source, with the first frame of a segment only
  void* csr_DvFrame;           // 40 (documented at 36): the smart copier's frame object
};
static_assert(sizeof(CompressedSegmentRecord) == 48, "CompressedSegmentRecord is 48 bytes");
static_assert(offsetof(CompressedSegmentRecord, csr_Unit) == 12 &&
                  offsetof(CompressedSegmentRecord, csr_FirstFrame) == 16 &&
                  offsetof(CompressedSegmentRecord, csr_LastFrame) == 24 &&
                  offsetof(CompressedSegmentRecord, csr_FileName) == 32,
              "CompressedSegmentRecord offsets");
constexpr DWORD kCompressedSegmentRecordSize = 48;
constexpr DWORD CSR_KIND_MPEG2_COPY = 1;
constexpr DWORD CSR_KIND_DV_SMART_COPY = 66;
// SetReferenceSource's kind for the smart copier's reference object.
constexpr DWORD EXPORT_REFERENCE_DV_COPIER = 2;
// IJXExportSegmentList::Close at the start of every export.
constexpr DWORD EXPORT_SEGMENTS_RESET = 0x4000;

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

// 1 from Configure or ShowSettingsDialog: the user cancelled.
constexpr HRESULT EXPORT_S_USER_CANCELLED = 1;
// 1 from the still-frame calls and WriteCompressed: take the frame the
// ordinary way.
constexpr HRESULT EXPORT_S_NOT_TAKEN = 1;

struct IJXExportFileSplitter : IUnknown {
  virtual HRESULT SetMaxFileSize(DWORD sizeLow, DWORD sizeHigh, DWORD options) = 0;
  virtual HRESULT ClearFiles() = 0;
  virtual HRESULT QueryMaxFileSize(ULONGLONG* size) = 0;
  virtual HRESULT SplitFile() = 0;
  virtual HRESULT GetFileCount(LONG* count) = 0;
  virtual HRESULT GetFile(LONG index, ULONGLONG* value, LPSTR name, DWORD* length) = 0;
};

struct IJXBitrateInfoAndControl : IUnknown {
  // kind 1 audio, 2 video, 3 the expected average of the whole result; every
  // pointer may be null.
  virtual HRESULT GetBitrate(DWORD* value, DWORD* defaultValue, DWORD* minimum, DWORD* maximum, DWORD kind) = 0;
  virtual HRESULT SetBitrate(const DWORD* value, DWORD kind) = 0;
};

struct IJXParameter : IUnknown {
  // With a null value: answers the type and the size needed.
  virtual HRESULT GetParameter(DWORD id, DWORD* type, void* value, DWORD* size, DWORD reserved) = 0;
  virtual HRESULT SetParameter(DWORD id, DWORD type, const void* value, DWORD size, DWORD reserved) = 0;
};

struct IJXCompressedVideoExport : IUnknown {
  virtual HRESULT WriteCompressed(const CompressedSegmentRecord* segment, DWORD* written) = 0;
  virtual HRESULT CheckReaderCompatibility(IUnknown* reader, DWORD options) = 0;
  virtual HRESULT SetReferenceSource(DWORD kind, void* value, DWORD size) = 0;
  virtual HRESULT EndCompressed() = 0;
};

struct IJXDp4SmartCopyVideoExport : IUnknown {
  virtual HRESULT OpenDp4SmartCopy(DWORD audioType, DWORD reserved) = 0;
  // Frame numbers of the source file, inclusive.
  virtual HRESULT AddDp4SmartCopySegment(LPCSTR fileName, LONG firstFrame, DWORD reserved1, LONG lastFrame,
                                         DWORD reserved2, DWORD reserved3) = 0;
  virtual HRESULT CloseDp4SmartCopy() = 0;
};

struct IJXExportSegmentList : IUnknown {
  virtual HRESULT Open(void* record, DWORD reserved) = 0;
  // One 112-byte segment record.
  virtual HRESULT AddSegment(const void* record, DWORD reserved) = 0;
  virtual HRESULT Close(DWORD options) = 0;
};

struct IJXStillFrameExport : IUnknown {
  virtual HRESULT WriteStillFrame(DWORD unit, LONGLONG frameCount, const BITMAPINFOHEADER* frame, DWORD reserved) = 0;
  virtual HRESULT RepeatStillFrame(DWORD unit, LONGLONG position, DWORD* written, DWORD options) = 0;
};

struct IJXExportFrameBuffer : IUnknown {
  virtual HRESULT GetFrameBuffer(void** buffer, DWORD size, DWORD reserved) = 0;
};

// SetMode flags of IJXUserInterfaceCallback.
constexpr DWORD SET_CONTINUE_RESULT = 0x10;  // value: a 4-byte code
constexpr DWORD SET_PROGRESS_SCALE = 0x20;   // value: an 8-byte double
constexpr DWORD GET_CONTINUE_RESULT = 0x80;  // value: receives the 4-byte code

// The progress and message sink of long operations (exports, the frame
// reader's background work), in slot order.
struct IJXUserInterfaceCallback : IUnknown {
  virtual HRESULT SetStatusText(LPCSTR text, DWORD level) = 0;
  virtual HRESULT OpenProgress(LPCSTR text, LONG rangeStart, LONG rangeEnd) = 0;
  // At or above 0 a position; below 0 an advance by its magnitude times the
  // progress scale.
  virtual HRESULT SetProgressPos(LONG position) = 0;
  virtual HRESULT CloseProgress() = 0;
  virtual HRESULT CloseUI() = 0;
  // 0 continue, 1 the user cancelled, negative: abort with that code.
  virtual HRESULT CheckContinue() = 0;
  virtual HRESULT ReportMessage(LPCSTR text, DWORD kind) = 0;
  virtual HRESULT SetMode(DWORD flags, void* value, DWORD size) = 0;
};
