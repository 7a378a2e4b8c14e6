// The capture controller of analog and generic capture devices (capture
// cards, USB grabbers, web cameras, TV cards): the capture dialog and the
// capture engine get it from the factory, hand it a device and drive it:
// formats and capabilities, the video standard, the sound device and its
// preview with the level meters, the driver text, snapshots, and taking
// every filter out again. The operations are declared in the order of the
// controller's operation table; the slot numbers stand beside them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "capture/capturebase/CaptureBase.h"
#include "capture/capturebase/JXUnknown.h"
#include "capture/capturebase/RecordItem.h"
#include "capture/capturebase/SnapShot.h"
#include "capture/dscapturectrl/AnalogTuner.h"
#include "capture/dscapturectrl/StatisticsFilter.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "video/engine/RenderTypes.h"

// What a JXV recording produces, and the video port's subtypes.
JX_DEFINE_GUID(MEDIASUBTYPE_JXVCapture, 0xAFA28FD6, 0x006B, 0x49B9, 0xB6, 0x75, 0xE7, 0xE4, 0xAB, 0x39, 0xCB, 0xF9);
JX_DEFINE_GUID(MEDIASUBTYPE_VPVideo, 0x5A9B6A40, 0x1A22, 0x11D1, 0xBA, 0xD9, 0x00, 0x60, 0x97, 0x44, 0x11, 0x1A);
JX_DEFINE_GUID(MEDIASUBTYPE_VPVBI, 0x5A9B6A41, 0x1A22, 0x11D1, 0xBA, 0xD9, 0x00, 0x60, 0x97, 0x44, 0x11, 0x1A);
JX_DEFINE_GUID(IID_IJXTuner, 0x68B768F8, 0x1A1B, 0x4563, 0x80, 0xCA, 0xC0, 0xF4, 0xC7, 0x0B, 0x2D, 0x0C);
// Answers the controller object itself (no reference), so that a controller
// made above capture (digital TV) is known by its class.
JX_DEFINE_GUID(IID_CDirectShowController, 0x4A1F0C27, 0x93B5, 0x4E6D, 0xA2, 0x08, 0x5C, 0x7E, 0x31, 0xD9, 0x64, 0xB0);

// The format of a pin: the format block in the 112-byte form, the pin's
// capabilities and its media type (whose format block, when set, belongs to
// the record).
struct CaptureFormat {
  VIDEOINFOHEADER2 header;
  VIDEO_STREAM_CONFIG_CAPS caps;
  AM_MEDIA_TYPE mediaType;
};

// Which pin a format operation reads.
constexpr int32_t kCapturePin = 2;
constexpr int32_t kPreviewPin = 1;
constexpr int32_t kVideoOutputPin = 0x8000;

// Property-page flags of the capability block (its first word).
constexpr DWORD kPagesFilter = 1;
constexpr DWORD kPagesCapturePin = 2;
constexpr DWORD kPagesCrossbar = 4;
constexpr DWORD kPagesSecondCrossbar = 8;
constexpr DWORD kPagesTuner = 16;

// The size and rate of the current preset (the preset table fills it).
struct CapturePresetFormat {
  double framesPerSecond = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// Exporter kinds of the presets (the kind of the exporter's export
// information).
constexpr int32_t kPresetKindJxv = 1024;
constexpr int32_t kPresetKindMpegMux = 8192;
constexpr int32_t kPresetKindMpegProxy = 0x2000000;

// One named recording quality of the preset table. The low byte of the id
// names the stored choice and the settings key (34 to 45 JXV, 46 to 49
// MPEG; 45 the user-defined JXV preset).
struct CCapturePresetData {
  int32_t kind = 0;
  int32_t id = 0;
  std::string name;
  int32_t width = -1;
  int32_t height = -1;
  double frameRate = -1.0;
  int32_t sampleRate = -1;
  int32_t nameStringId = 0;
};

// The capture flags of a record item.
constexpr DWORD kCaptureFlagPreview = 1;
constexpr DWORD kCaptureFlagHearSound = 2;
constexpr DWORD kCaptureFlagRecordSound = 4;

// Kinds of the usage minutes (GetUsageMinutes, AddUsageMinutes).
constexpr int32_t kUsageRecorderNormal = 0;
constexpr int32_t kUsageRecorderTimeshift = 1;
constexpr int32_t kUsageRecorderPreview = 2;
constexpr int32_t kUsageCaptureRecord = 3;
constexpr int32_t kUsageCapturePreview = 4;

struct IJXCaptureWriterControl;
class CJpegVideoExport;

// The record a caller registers its status callback with: word 1 the mode,
// word 13 the callback (the record carries a pointer, so it is larger than
// its 56 bytes on this machine).
constexpr DWORD kCaptureModeNoPresetSettings = 35190;
struct CaptureStatusRegistration {
  DWORD size;
  DWORD mode;
  DWORD reserved[11];
  void* callback;
};

class CDirectShowController : public CCaptureControllerBase, public CJXUnknown, public CSnapShot {
 public:
  CDirectShowController(const char* name, IUnknown* outer, HRESULT* result);
  ~CDirectShowController() override;

  // 0-2
  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override { return CJXUnknown::AddRef(); }
  ULONG Release() override { return CJXUnknown::Release(); }
  // 5: the status callback (an IJXUserInterfaceCallback for the meters),
  // directly or in a registration record (E_POINTER without one; the mode
  // kCaptureModeNoPresetSettings keeps the exporter settings out of the
  // presets).
  virtual HRESULT SetStatusCallback(IJXUserInterfaceCallback* callback);
  virtual HRESULT SetStatusCallback(const CaptureStatusRegistration* record);
  // 6: binds the device, makes the capture filter the graph's clock, sets
  // the country's video standard, reads the capabilities and builds the
  // preset table (with the MPEG presets when the device's flag word has
  // 0x10). A device that cannot be bound leaves the name empty.
  virtual HRESULT Initialize(const JXVideoDevice* device);
  // 7
  virtual HRESULT Shutdown();
  // The device's own dialogs: flags 1 its property pages, else 2 its format
  // page; E_FAIL for neither.
  virtual HRESULT ShowDeviceDialog(HWND parent, DWORD flags);
  // The MPEG-2 hardware encoder's export module, null when it is not
  // installed.
  static IJXVideoExport* CreateHwMpegEncoderExporter();
  // 8-10 forward to the base.
  HRESULT EnumerateDevices(int32_t* count, DWORD flags) { return CCaptureControllerBase::EnumerateDevices(count, flags); }
  // 13: flags 2 also build the sound preview, 0x40 leave out the snapshot
  // branch. 14: the callers do not act on its answer.
  virtual HRESULT BuildPreviewGraph(DWORD flags);
  virtual HRESULT TearDownPreviewGraph();
  // 15: the record graph for the item (its file names and capture flags):
  // the device's video through the statistics filter into the writer, which
  // hands every frame to the record exporter, the sound beside it.
  virtual HRESULT BuildRecordGraph(IJXRecordItem* item);
  // 16, 17
  virtual void GetVideoStatistics(CaptureStatistics* record);
  virtual void GetAudioStatistics(CaptureStatistics* record);
  // 19
  virtual int32_t IsDigitalTvController() { return 0; }
  // What the tuner interface of a digital TV controller answers itself: the
  // channel map's entry tuned, the channel search's state (0 idle, 2 running).
  virtual HRESULT TuneDigitalEntry(CHANNEL_LIST_ENTRY*) { return E_NOTIMPL; }
  virtual int32_t DigitalScanState() { return 0; }
  // One step of a digital receiver's channel search (the next transponder
  // tuned and scanned) and its channel page.
  virtual HRESULT DigitalScanStep(JXScanState*) { return E_NOTIMPL; }
  virtual HRESULT ShowDigitalChannelPage(JXChannelPageRequest*) { return E_NOTIMPL; }
  // 22
  virtual HRESULT GetDvbNetworkType(int32_t* type);
  // 39
  virtual void SetJxvQuality(int32_t value) { m_nJxvQuality = value; }
  // 44: a sound moniker, or kAudioFromVideoDevice.
  virtual HRESULT SetAudioDevice(IMoniker* device);
  // 45: the callers do not act on its answer.
  virtual HRESULT TearDownRecordGraph();
  // 49-52
  virtual int32_t IsPreviewRunning();
  virtual int32_t IsAudioPreviewRunning();
  virtual int32_t IsPreviewPinConnected();
  virtual int32_t VideoDeviceHasAudioPin();
  // 54
  virtual CaptureFormat* GetCaptureFormat(CaptureFormat* record, int32_t which);
  // 57: the media subtype the recording produces (GUID_NULL: none known).
  virtual GUID* GetRecordSubtype(GUID* subtype);
  // 58
  virtual HRESULT SetVideoStandard(LONG standard);
  // 60
  virtual HRESULT SetCaptureFormat(CaptureFormat record, int32_t which, int32_t reserved, GUID subtype);
  // 63, 64: 1 when found (out, when given, gets the entry).
  virtual int32_t FindNearestCaptureFormat(LONG rateNumerator, LONG rateDenominator, LONG width, LONG height,
                                           GUID majorType, GUID subtype, int32_t pin, CaptureFormat* out);
  virtual int32_t FindExactCaptureFormat(LONG rateNumerator, LONG rateDenominator, LONG width, LONG height,
                                         GUID majorType, GUID subtype, int32_t pin, CaptureFormat* out);
  // 65
  virtual int32_t SelectCaptureSubtype(GUID subtype);
  // 66
  virtual HRESULT SetVideoOutputOptions(void* a, int32_t b, int32_t c, int32_t d, int32_t e);
  // 67
  virtual HRESULT BuildAudioPreview();
  // 74: on success outMode holds the mode with a reference.
  virtual HRESULT ConnectVideoOutput(IUnknown** outMode, LONG modeKind, IGraphBuilder* graph, IPin* pin,
                                     const GUID* subtype, const RECT* rect, double aspect, BOOL direct);
  // 75: the capture setting's mode kind, then the default renderer (5).
  virtual HRESULT GetVideoOutputModes(std::vector<LONG>* list);
  // 76, 77
  virtual int32_t BuildCaptureCapabilities();
  virtual int32_t BuildPreviewCapabilities();
  // 78
  virtual HRESULT ApplyStoredCaptureFormat(const CaptureFormat& record);
  // 79
  virtual HRESULT RemoveFilterStuff();
  // 80: always 0.
  virtual HRESULT RemovePreviewRenderers();

  // --- Recording ---
  // Stops the JXV writer's frame timing, then the graph.
  HRESULT Stop() override;
  // Closes the record exporter's file and detaches it from the writer.
  HRESULT EndRecordOutput();
  // What the capture dialog, the capture engine and the recorder ask while a
  // recording runs; E_POINTER without a record exporter unless said.
  HRESULT GetRecordPartCount(LONG* count);
  HRESULT GetRecordPartInfo(LONG index, ULONGLONG* value, LPSTR name);
  HRESULT GetRecordFileCount(LONG* count);
  // The name of a written file (index 0 the video file without splitter).
  HRESULT GetRecordFileName(LONG index, std::string* name);
  std::string GetVideoFileName() const { return m_strVideoFileName; }
  // E_FAIL while a JXV recording holds no video or no sound frame yet.
  HRESULT CheckJxvProgress();
  HRESULT GetDroppedFrameCount(LONGLONG* count);
  LONGLONG GetSyncDroppedFrames();
  LONGLONG GetSyncInsertedFrames();
  // The JXV writer's average disk use in percent and its frame count since
  // the last call (both reset by reading); E_FAIL unless recording JXV.
  HRESULT GetJxvDiskUse(int32_t* percent, int32_t* count);

  // --- Recording counters and the sound rate correction ---
  HRESULT GetRecordCounters(LONGLONG* videoBytes, LONGLONG* droppedFrames);
  HRESULT AdjustVideoStart();
  HRESULT PollVideoStartAdjustment();
  void CalculateCorrectAudioSampleRateAndVideoFrameRate();
  void StoreJxvStatistics();
  void ReadCorrectAudioSampleRateFromINI();
  // The stored measured rate of the sound device at a nominal rate, 0 none.
  double GetCorrectSampleRate(int32_t rate);
  // For the JXV writer: a new array (the caller frees it with delete[]).
  int32_t BuildCorrectedRates(double** out, const double* rates, int32_t count);
  void StoreCorrectedRates(const double* corrected, const double* rates, int32_t count, LONGLONG recordLength);
  void StoreCorrectSampleRate(int32_t rate, double value, LONGLONG recordLength);
  // The INI section of a sound device and nominal rate ("%s | %d", brackets
  // as "_").
  static std::string SampleRateSection(const std::string& device, int32_t rate);
  static int32_t GetUsageMinutes(const char* section, int32_t kind);
  static void AddUsageMinutes(const char* section, int32_t kind, int32_t minutes);
  void GetVideoFormat(int32_t* width, int32_t* height, double* rate);
  // The sound rate correction switches ("JitterCorrection": 1 the sound
  // rate, 2 the frame rate).
  void SetJitterCorrection(int32_t flags) { m_nRateCorrectionFlags = static_cast<DWORD>(flags); }
  int32_t GetJitterCorrection() const { return static_cast<int32_t>(m_nRateCorrectionFlags); }

  // --- The preset table ---
  virtual HRESULT BuildPresetTable(BOOL withMpeg);
  virtual HRESULT GetPresetCount(int32_t* count);
  virtual HRESULT GetPresetName(int32_t index, std::string* name);
  virtual HRESULT FindPresetById(int32_t id, int32_t* index);
  virtual HRESULT GetCurrentPreset(int32_t* index);
  virtual HRESULT GetDefaultPreset(int32_t* index);
  virtual HRESULT SelectPresetAndApply(int32_t index);
  virtual HRESULT GetExportInfo(VideoStreamInfo* info);
  virtual bool AddMpegPreset(int32_t id, int32_t nameStringId, IUnknown* module, bool adaptToDevice);
  int32_t GetPresetId(int32_t index);
  int32_t GetPresetKind(int32_t index);
  int32_t FindBestPreset(int32_t kind, LONG rateNumerator, LONG rateDenominator, LONG height, LONG width);
  bool AdaptMpegSettingsToDevice(IUnknown* module, VideoStreamInfo* info);
  const std::vector<CCapturePresetData>& Presets() const { return m_aPresets; }

  // --- Preset selection, storage and the exporter ---
  // "Software\<CompanyName>\<InternalName>\Capture"; E_FAIL without names.
  static HRESULT GetCaptureRegistryKey(std::string* key);
  // The capture key + "\VCREngine" for the recorder, else "\ACapture".
  static HRESULT GetPresetRegistryKey(std::string* key);
  static HRESULT GetPresetSettingsKey(std::string* key, int32_t id);
  static HRESULT DeleteCaptureRegistryKey();
  virtual HRESULT SelectPreset(int32_t index);
  virtual HRESULT AdoptCaptureFormat(const CaptureFormat& format);
  virtual HRESULT ShowExportSettingsDialog(HWND parent);
  virtual HRESULT ApplyPresetFormat();
  virtual HRESULT ConfigurePresetExporter();
  virtual HRESULT SavePresetChoice();
  virtual HRESULT LoadPresetChoice(int32_t* index);
  virtual HRESULT SavePresetSettings();
  virtual HRESULT LoadPresetSettings();
  virtual HRESULT ConfigureExporter(const CCapturePresetData& preset);
  virtual HRESULT QueryExporterSettingsState();
  IJXVideoExport* RecordExporter() const { return m_pRecordExporter; }

  // --- Recording estimates ---
  // Kilobytes per second.
  virtual LONGLONG GetDataRate();
  virtual HRESULT CheckDiskCapacity(double seconds, BYTE silent);
  virtual int32_t IsRecording();
  virtual int32_t HasRecordedData();
  LONGLONG GetRecordedFrameTableSize();

  // The subtypes the preview tries on the capture pin for the current
  // preset's kind; 0 without a current preset.
  int32_t BuildSubtypeList(std::vector<GUID>* list);
  // 1 when the pin offers MPEG-2 video, program or transport streams; takes
  // over one reference of the pin.
  static int32_t HasMpeg2Output(IPin* pin);
  // The snapshot branch (frame grabber and null renderer) on the pin itself,
  // or with insertTee behind a smart tee put between the pin and its peer.
  HRESULT SetUpSnapshot(IPin* pin, BOOL insertTee);
  // A video output mode of the monitors' DirectShow kinds for the graph:
  // rate 0 takes the country's default rate, an aspect outside 0.1 to 10
  // is 4/3, a null subtype YUY2.
  virtual HRESULT CreateDirectShowVideoMode(IJxVideoMode** mode, IGraphBuilder* graph, const RECT* rect,
                                            double framesPerSecond, double aspect, const GUID* subtype, LONG kind);

  // Crossbars and input selection (Crossbar.cpp): connector types as
  // PhysConn_*; the selections answer 1 when routed.
  IAMCrossbar* GetVideoCrossbar();
  IAMCrossbar* GetAudioCrossbar();
  virtual BYTE CountCrossbarInputs(LONG type);
  virtual int32_t SelectVideoInput(LONG type, LONG reserved);
  virtual int32_t SelectAudioInput(LONG type);
  LONG GetCurrentVideoInputType();
  LONG GetCurrentAudioInputType(LONG fallback);
  int32_t NextInputOrChannel();
  int32_t PreviousInputOrChannel();
  virtual HRESULT SetChannelMap(CChannelMap* map);
  // The analog tuner and the channel scan (AnalogTuner.cpp).
  virtual IAMTVTuner* GetTVTuner();
  virtual HRESULT SetChannel(LONG channel);
  HRESULT GetChannelRange(LONG* minimum, LONG* maximum);
  HRESULT GetChannel(LONG* channel);
  HRESULT GetCountryCode(LONG* code);
  HRESULT SetCountryCode(LONG code);
  HRESULT GetTuningSpace(LONG* space);
  HRESULT SetTuningSpace(LONG space);
  HRESULT GetTunerInputType(LONG* type);
  HRESULT SetTunerInputType(LONG type);
  int32_t CheckSignal(BOOL fineTune);
  virtual HRESULT StartScan();
  virtual HRESULT StopScan();
  HRESULT RemoveSelectedChannel();
  // A new channel of the tuner (-1: its lowest) under the device's entry,
  // with the tuner's own frequency for it.
  HRESULT AddChannel(LONG channel);
  HRESULT FillDeviceEntry(CHANNEL_LIST_ENTRY* entry);
  HRESULT FineTuneChannel(CHANNEL_LIST_ENTRY* entry, LONG steps);
  // The tuner interface (IID_IJXTuner) of this controller, no reference.
  IJXTuner* Tuner();
  CAnalogTunerState m_Tuner;

  // The factory takes over a controller made elsewhere at the count 0.
  void DropReferenceWithoutRelease() { --m_lRefCount; }

  // Not in the table.
  HRESULT SetVideoWindowRect(const RECT* rect);
  HRESULT SetVideoWindow(HWND window, const RECT* rect);
  LONG GetVideoStandard();
  void FreeCaptureCapabilities();
  void FreePreviewCapabilities();
  int32_t FindCaptureFormat(LONG rateNumerator, LONG rateDenominator, LONG width, LONG height, GUID majorType,
                            GUID subtype, int32_t which, CaptureFormat* record);
  static int32_t IsUsableCaptureFormat(CaptureFormat record);
  static int32_t IsMpegSubtype(GUID subtype);
  void StoreFormatBlock(const AM_MEDIA_TYPE& type);
  static void CopyFormatBlock(CaptureFormat* record, const AM_MEDIA_TYPE& type);
  static void FreeCaptureFormat(CaptureFormat* record);
  void ReadDriverInfo(const std::string& deviceInstancePath);
  std::string GetDriverInfoText() const { return m_strDriverInfo; }
  int32_t UpdatePropertyPageFlags();
  HRESULT ShowTunerPage(HWND parent);
  HRESULT ShowVideoSourcePage(HWND parent);
  HRESULT ShowAudioSourcePage(HWND parent);
  HRESULT AddAudioRenderer();
  // The snapshot branch's frame grabber and renderer into the preview.
  HRESULT AddSnapShotBranch();

  // The size and rate of the current preset; without a preset table the
  // index points at no preset until SetCurrentPresetKind makes one.
  void SetCurrentPresetFormat(const CapturePresetFormat& format) {
    m_PendingPresetFormat = format;
    if (!m_aPresets.empty()) {
      m_aPresets[0].frameRate = format.framesPerSecond;
      m_aPresets[0].width = format.width;
      m_aPresets[0].height = format.height;
    }
    m_nCurrentPreset = 0;
  }
  // A preset of the kind as the current one (kinds 1024 JXV, 0x2000000
  // MPEG through the export proxy).
  void SetCurrentPresetKind(DWORD kind) {
    if (m_aPresets.empty()) {
      CCapturePresetData preset;
      preset.frameRate = m_PendingPresetFormat.framesPerSecond;
      preset.width = m_PendingPresetFormat.width;
      preset.height = m_PendingPresetFormat.height;
      m_aPresets.push_back(preset);
    }
    m_aPresets[0].kind = static_cast<int32_t>(kind);
    m_nCurrentPreset = 0;
  }
  IUnknown* VideoOutput() const { return m_pVideoOutput; }
  IBaseFilter* SnapshotTee() const { return m_pFilterSlot[2]; }
  IBaseFilter* VideoStatisticsFilter() const { return m_pFilterSlot[3]; }
  const CaptureFormat& CurrentCaptureFormat() const { return m_CaptureFormat; }
  int32_t CaptureFormatCount() const { return m_nCaptureFormatCount; }
  const CaptureFormat* CaptureFormats() const { return m_pCaptureFormats; }
  IPin* AudioCapturePin() const { return m_pAudioCapturePin; }
  IPin* AudioInputPin() const { return m_pAudioInputPin; }
  IPin* AudioPreviewPin() const { return m_pAudioPreviewPin; }
  IBaseFilter* AudioCaptureFilter() const { return m_pAudioCaptureFilter; }
  IBaseFilter* AudioRenderer() const { return m_pFilterSlot[1]; }
  const std::string& AudioDeviceName() const { return m_strAudioDeviceName; }
  const std::string& VideoDeviceName() const { return m_strVideoDeviceName; }
  bool AudioDeviceIsKsCapture() const { return m_bAudioDeviceIsKsCapture; }
  int32_t AudioFromVideoDevice() const { return m_nAudioFromVideoDevice; }
  DWORD PropertyPageFlags() const;

 protected:
  IBaseFilter*& DVCodec() { return m_pFilterSlot[0]; }
  IBaseFilter*& AudioRendererSlot() { return m_pFilterSlot[1]; }
  IBaseFilter*& VideoSmartTee() { return m_pFilterSlot[2]; }
  IBaseFilter*& VideoStatistics() { return m_pFilterSlot[3]; }
  IBaseFilter*& AudioStatistics() { return m_pFilterSlot[4]; }
  int32_t IsGraphRunning();
  const CCapturePresetData* CurrentPreset() const {
    return m_nCurrentPreset >= 0 && m_nCurrentPreset < static_cast<int32_t>(m_aPresets.size())
               ? &m_aPresets[m_nCurrentPreset]
               : nullptr;
  }
  // The JXV writer when it is the record exporter, else null.
  CJpegVideoExport* JxvWriter() const;
  bool IsJxvRecording();
  // The timing records of the statistics filters (zero without them); false
  // when a filter or its timing is missing.
  bool ReadTiming(IBaseFilter* filter, struct CaptureTimingRecord* record);
  void ReleaseRecordExporter();
  // The sound branch of the record graph.
  void BuildSoundPath(DWORD captureFlags, const VideoStreamInfo& info);
  // The peak sub-file writer as the sink of the audio statistics filter,
  // when it takes the filter's connection type.
  void AttachPeakSink();
  // The hardware encoder card's controller records its YUY2 pictures and
  // leaves out the first-generation builder's fallback.
  virtual bool IsWinPvrController() const { return false; }

  DWORD m_bSkipPresetSettings = 0;
  IBaseFilter* m_pAudioSmartTee = nullptr;
  std::string m_strDeviceInstance;
  std::string m_strDriverInfo;
  IBaseFilter* m_pAudioCaptureFilter = nullptr;
  IPin* m_pAudioCapturePin = nullptr;
  IPin* m_pAudioInputPin = nullptr;
  IPin* m_pAudioPreviewPin = nullptr;
  IBaseFilter* m_pCaptureWriter = nullptr;
  CaptureFormat* m_pCaptureFormats = nullptr;
  int32_t m_nCaptureFormatCount = 0;
  CaptureFormat* m_pPreviewFormats = nullptr;
  int32_t m_nPreviewFormatCount = 0;
  CaptureFormat m_CaptureFormat{};
  int32_t m_nJxvQuality = 0;
  int32_t m_nCurrentPreset = -1;
  int32_t m_nDefaultPreset = -1;
  std::vector<CCapturePresetData> m_aPresets;
  CapturePresetFormat m_PendingPresetFormat;
  IJXVideoExport* m_pRecordExporter = nullptr;
  IJXCaptureWriterControl* m_pCaptureWriterControl = nullptr;
  // The capture pin's count of the pictures the device dropped, while a
  // recording's graph stands.
  IAMDroppedFrames* m_pDroppedFrames = nullptr;
  IJXRecordItem* m_pRecordItem = nullptr;
  WAVEFORMATEX m_AudioFormat{};
  std::string m_strSoundFileName;
  std::string m_strVideoFileName;
  double m_dVideoFrameRate = 0;
  double m_dMeasuredVideoFrameRate = 0;
  DWORD m_dwOffsetTimerStart = 0;
  // The sound rate correction of a recording, cleared with each preview.
  int32_t m_AudioRecordFrequency = 0;
  double m_dCorrectedWaveFrequency = 0;
  int32_t m_bVideoStartAdjusted = 0;
  int32_t m_nOffsetFrames = 0;
  DWORD m_nRateCorrectionFlags = 3;
  bool m_bAudioDeviceIsKsCapture = false;
  std::string m_strVideoDeviceName;
  std::string m_strAudioDeviceName;

 private:
  int32_t BuildCapabilities(IPin* pin, CaptureFormat** list, int32_t* count);

 protected:
  // The steps of Initialize the device families share: both capability
  // lists freed before the device is bound, the graph's clock taken from
  // the capture filter after it, and the name of the bound device.
  HRESULT BindForInitialize(const JXVideoDevice* device);
  void TakeDeviceClock();
  void RebuildCapabilities();
  void FinishInitialize(const JXVideoDevice* device, HRESULT bound);
  int32_t ProbeVfwCapabilities();
};

// The process-wide flag the factory sets: 1 when the last controller was
// made for the video recorder's capture engine, 0 for the capture dialog.
extern int32_t g_bVideoRecorderController;
