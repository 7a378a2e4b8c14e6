// The DV output module: writes a movie as a DV file in AVI form (the
// pictures as a DV stream, the sound as a second PCM stream) for PAL (720 x
// 576, 25 frames a second) or NTSC (720 x 480, 29.97), 4:3 or 16:9, so that
// it can be copied back to a DV camcorder. With smart rendering it also takes
// already compressed DV frames of unchanged material and merges them into
// the stream without re-encoding. Every finished file is kept as a
// SourceVideoStream in the module's list, from which the result is played
// out to a camcorder.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "export/dv/DvPipeline.h"
#include "export/dv/SourceVideoStream.h"
#include "formats/jxv/ExportModuleInterfaces.h"

// DV flags (also the module flags of VideoStreamInfo).
constexpr DWORD DVF_NO_SOUND = 0x04;
constexpr DWORD DVF_SMART_RENDER = 0x08;
constexpr DWORD DVF_REFERENCES = 0x10;
constexpr DWORD DVF_OUTPUT = 0x20;  // play out to the camcorder after rendering
constexpr DWORD DVF_NTSC = 0x40;
constexpr DWORD DVF_WIDE = 0x100;   // 16:9

// Module option: two pictures per DV frame (the module joins them row by row).
constexpr DWORD DV_OPTION_FIELD_PAIRS = 0x2000;

// The settings exchanged through IJXStatus (12 bytes).
struct DvExportSettings {
  DWORD des_Kind;   // 8
  DWORD des_Size;   // 12
  DWORD des_Flags;  // DVF_*
};
static_assert(sizeof(DvExportSettings) == 12, "DvExportSettings is 12 bytes");
constexpr DWORD kDvExportSettingsKind = 8;
constexpr DWORD kDvExportSettingsSize = 12;

// The encoder format (20 bytes): format, resolution, video format, module
// options, DV flags.
struct DvEncoderFormat {
  DWORD def_Format;
  DWORD def_Resolution;
  DWORD def_VideoFormat;
  DWORD def_ModuleOptions;
  DWORD def_Flags;
};
static_assert(sizeof(DvEncoderFormat) == 20, "DvEncoderFormat is 20 bytes");

// Configure's `extra` when it carries an encoder format.
struct DvConfigureExtra {
  const void* dce_Data;
  DWORD dce_Size;
};

// Parameter 27 of IJXParameter: play out after rendering (type 13, 4 bytes).
constexpr DWORD PAI_DV_PLAYOUT = 27;
constexpr DWORD PAI_TYPE_BOOL = 13;

// Status change mode: back to the defaults; low byte 0x34: output on.
constexpr DWORD DV_STATUS_DEFAULTS = 0x100000;
constexpr DWORD DV_STATUS_OUTPUT = 0x34;

// The smart copier's frame-buffer description, handed over as the
// pass-through source: the frames come one by one through WriteCompressed.
struct DvFrameBufferInfo {
  LONG dfb_Buffers;
  LONG dfb_BufferSize;
  LONG dfb_Alignment;
  LONG dfb_Prefix;
};
static_assert(sizeof(DvFrameBufferInfo) == 16, "DvFrameBufferInfo is 16 bytes");

// The DV frame object of a compressed segment (csr_DvFrame).
struct DvFrameSample {
  const BYTE* dfs_Data;
  DWORD dfs_Size;
};

class C1394Export : public IJXVideoExport,
                    public IJXStatus,
                    public IJXExportSettings,
                    public IJXCompressedVideoExport,
                    public IJXParameter,
                    public IJXVideoExportList {
 public:
  C1394Export();
  virtual ~C1394Export();
  C1394Export(const C1394Export&) = delete;
  C1394Export& operator=(const C1394Export&) = delete;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // IJXVideoExport
  HRESULT Configure(void* data, DWORD dataSize, DWORD silent, DWORD moduleOptions, void* extra) override;
  HRESULT SetAudioFormat(const WAVEFORMATEX* format, DWORD reserved) override;
  HRESULT GetExportInfo(VideoStreamInfo* info, DWORD reserved) override;
  HRESULT InitWriter(LPCSTR fileName, const BITMAPINFOHEADER* picture, LONGLONG frameCount,
                     const WAVEFORMATEX* audioFormat, DWORD moduleOptions) override;
  HRESULT EndWriting() override;
  HRESULT WriteVideoFrame(DWORD unit, LONGLONG position, const BITMAPINFOHEADER* frame, DWORD* written,
                          DWORD options) override;
  HRESULT WriteAudioBuffer(DWORD unit, LONGLONG position, const void* samples, DWORD count, DWORD* written,
                           DWORD options) override;
  HRESULT WriteProprietaryData(DWORD unit, LONGLONG position, const void* data, DWORD size, DWORD kind) override;
  HRESULT PreviewResult() override;

  // IJXStatus
  HRESULT GetStatusData(void* data, DWORD* size, DWORD flags) override;
  HRESULT SetStatusData(const void* data, DWORD size, DWORD reserved, DWORD mode) override;
  HRESULT SetStatusRecord(void* record) override;

  // IJXExportSettings
  HRESULT DoWithSettings(ExportSettingsRecord* record, DWORD code) override;
  HRESULT ShowSettingsDialog(HWND parent, void* data, DWORD size, DWORD options) override;

  // IJXCompressedVideoExport
  HRESULT WriteCompressed(const CompressedSegmentRecord* segment, DWORD* written) override;
  HRESULT CheckReaderCompatibility(IUnknown* reader, DWORD options) override;
  HRESULT SetReferenceSource(DWORD kind, void* value, DWORD size) override;
  HRESULT EndCompressed() override;

  // IJXParameter
  HRESULT GetParameter(DWORD id, DWORD* type, void* value, DWORD* size, DWORD reserved) override;
  HRESULT SetParameter(DWORD id, DWORD type, const void* value, DWORD size, DWORD reserved) override;

  // The files written (list kind 0).
  HRESULT GetCount(DWORD kind, DWORD* count) override;
  HRESULT GetEntry(DWORD kind, DWORD index, SourceVideoStream* record) override;

  DWORD GetFlags() const { return m_settings.des_Flags; }
  DWORD GetModuleOptions() const { return m_moduleOptions; }

 private:
  void SetDefaults();
  void ApplyReferenceRule();
  double FrameRate() const;
  LONG Height() const { return (m_settings.des_Flags & DVF_NTSC) ? 480 : 576; }
  DWORD ReportBytes();
  HRESULT Deliver(const BITMAPINFOHEADER* picture);
  HRESULT DeliverSound(const void* samples, DWORD count);

  std::atomic<LONG> m_refs{1};
  DvExportSettings m_settings{};
  DWORD m_moduleOptions = 0;
  std::unique_ptr<DvEncoderFormat> m_encoderFormat;
  std::unique_ptr<CDvPipeline> m_pipeline;
  void* m_passThrough = nullptr;  // not owned
  LONGLONG m_frames = 0;
  LONGLONG m_reported = 0;
  int m_toggle = 0;
  std::vector<BYTE> m_pairPicture;
  std::vector<BYTE> m_pairSound;
  DWORD m_pairSoundCount = 0;
  bool m_withSound = false;
  WAVEFORMATEX m_soundFormat{};
  std::string m_fileName;
  std::vector<SourceVideoStream> m_list;
};

// The DV output module with its defaults and one reference; null when memory
// runs out.
IJXVideoExport* Create1394Export();

// The DV export settings dialog on `flags`; true (flags updated) on OK.
bool RunDvExportDialog(DWORD* flags);
