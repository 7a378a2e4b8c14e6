// The controller of the OEM's USB capture device that encodes MPEG-2 itself:
// the device delivers a program stream instead of pictures and sound. The
// controller programs the encoder (picture size, bit rate, sound rate) from
// five MPEG presets through the encoder's property set; its preview splits
// the stream with the MPEG-2 demultiplexer and decodes it, and a recording
// hands the stream as it comes, through a tee, to the stream writer and the
// record exporter behind it.
#pragma once

#include <cstdint>

#include "capture/dscapturectrl/DirectShowController.h"

// The preset codes (the low byte of a preset's id) of the encoder.
constexpr int32_t kEncoderPresetSvcd = 48;
constexpr int32_t kEncoderPresetLongplay = 73;
constexpr int32_t kEncoderPresetStandard = 74;
constexpr int32_t kEncoderPresetHighQuality = 75;
constexpr int32_t kEncoderPresetUser = 49;

// ReadEncoderFormat's flags.
constexpr DWORD kEncoderReadSize = 1;
constexpr DWORD kEncoderReadSampleRate = 4;
constexpr DWORD kEncoderReadBitRate = 8;

// ShowDeviceDialog's flag for the encoder's own pages.
constexpr DWORD kEncoderPagesFlag = 0x40;

// BuildPreviewGraph's flag: the record tee before the demultiplexer.
constexpr DWORD kPreviewRecordTee = 0x80000;

class CMPEG2HWEncoderController : public CDirectShowController {
 public:
  CMPEG2HWEncoderController(const char* name, IUnknown* outer, HRESULT* result);
  ~CMPEG2HWEncoderController() override;

  HRESULT Initialize(const JXVideoDevice* device) override;
  HRESULT Shutdown() override;
  HRESULT ShowDeviceDialog(HWND parent, DWORD flags) override;
  HRESULT ShowPropertyDialog(HWND parent) override;
  // flags 2 the sound path, 0x40 no snapshot branch, kPreviewRecordTee.
  HRESULT BuildPreviewGraph(DWORD flags) override;
  HRESULT TearDownPreviewGraph() override;
  HRESULT BuildRecordGraph(IJXRecordItem* item) override;
  HRESULT TearDownRecordGraph() override;
  // Elapsed time and frames from the recording's start.
  void GetVideoStatistics(CaptureStatistics* record) override;
  void GetAudioStatistics(CaptureStatistics*) override {}
  // The five MPEG presets; flag ignored.
  HRESULT BuildPresetTable(BOOL withMpeg) override;
  // 0 only for the user-specific preset with an exporter.
  HRESULT QueryExporterSettingsState() override;
  // The sound comes in the stream: only the renderer is added.
  HRESULT SetAudioDevice(IMoniker* device) override;
  // Always the export capture proxy with the MPEG exporter.
  HRESULT SelectPreset(int32_t index) override;
  // The capture pin: the encoder's picture size.
  CaptureFormat* GetCaptureFormat(CaptureFormat* record, int32_t which) override;
  HRESULT ShowExportSettingsDialog(HWND) override { return 1; }
  // Programs the encoder from the current preset (the arguments are not
  // read).
  HRESULT SetCaptureFormat(CaptureFormat record, int32_t which, int32_t reserved, GUID subtype) override;
  HRESULT ConfigureExporter(const CCapturePresetData& preset) override;
  HRESULT ConnectVideoOutput(IUnknown** outMode, LONG modeKind, IGraphBuilder* graph, IPin* pin, const GUID* subtype,
                             const RECT* rect, double aspect, BOOL direct) override;

  // The encoder's format: flags kEncoderRead*; the preset, when given,
  // takes the size and rates. All zero without the property set or when a
  // requested read fails.
  virtual CaptureFormat* ReadEncoderFormat(CaptureFormat* record, DWORD flags, CCapturePresetData* preset);
  // Page kind 0 the device's pages, 64 the encoder's.
  virtual HRESULT ShowEncoderPropertyPages(HWND parent, int32_t kind);
  // The audio decoder to the audio renderer.
  HRESULT BuildAudioPath();

  IBaseFilter* Demultiplexer() const { return m_pDemux; }
  IBaseFilter* VideoDecoder() const { return m_pVideoDecoder; }
  IBaseFilter* AudioDecoder() const { return m_pAudioDecoder; }
  IBaseFilter* RecordTee() const { return m_pRecordTee; }
  IBaseFilter* StreamWriter() const { return m_pCaptureWriter; }

 private:
  HRESULT LoadDemux(bool withTee);
  HRESULT AddDecoders();
  void AddEncoderPreset(int32_t code, int32_t nameStringId, IJXVideoExport* exporter);
  // The exporter's settings block from the preset (the encoder's format).
  void CopyPresetToExporterSettings(const CCapturePresetData& preset);
  bool IsUserPresetCurrent() const;

  IBaseFilter* m_pDemux = nullptr;
  IBaseFilter* m_pVideoDecoder = nullptr;
  IBaseFilter* m_pAudioDecoder = nullptr;
  IBaseFilter* m_pRecordTee = nullptr;
  IPin* m_pDemuxVideoPin = nullptr;
  IPin* m_pDemuxAudioPin = nullptr;
  // Whether the exporter took the current preset's format.
  bool m_bExporterTookPreset = false;
  DWORD m_dwRecordStart = 0;
};
