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
#include "capture/capturebase/SnapShot.h"
#include "capture/dscapturectrl/StatisticsFilter.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "video/engine/RenderTypes.h"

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

class CDirectShowController : public CCaptureControllerBase, public CJXUnknown, public CSnapShot {
 public:
  CDirectShowController(const char* name, IUnknown* outer, HRESULT* result);
  ~CDirectShowController() override;

  // 0-2
  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override { return CJXUnknown::AddRef(); }
  ULONG Release() override { return CJXUnknown::Release(); }
  // 5: the status callback (an IJXUserInterfaceCallback for the meters).
  virtual HRESULT SetStatusCallback(IJXUserInterfaceCallback* callback);
  // 6: binds the device, reads its format and capabilities.
  virtual HRESULT Initialize(const JXVideoDevice* device);
  // 7
  virtual HRESULT Shutdown();
  // 8-10 forward to the base.
  HRESULT EnumerateDevices(int32_t* count, DWORD flags) { return CCaptureControllerBase::EnumerateDevices(count, flags); }
  // 13: flags 2 also build the sound preview, 0x40 leave out the snapshot
  // branch. 14: the callers do not act on its answer.
  virtual HRESULT BuildPreviewGraph(DWORD flags);
  virtual HRESULT TearDownPreviewGraph();
  // 16, 17
  virtual void GetVideoStatistics(CaptureStatistics* record);
  virtual void GetAudioStatistics(CaptureStatistics* record);
  // 19
  virtual int32_t IsDigitalTvController() { return 0; }
  // 22
  virtual HRESULT GetDvbNetworkType(int32_t* type);
  // 39
  virtual void SetJxvQuality(int32_t value) { m_nJxvQuality = value; }
  // 44: a sound moniker, or kAudioFromVideoDevice.
  virtual HRESULT SetAudioDevice(IMoniker* device);
  // 49-52
  virtual int32_t IsPreviewRunning();
  virtual int32_t IsAudioPreviewRunning();
  virtual int32_t IsPreviewPinConnected();
  virtual int32_t VideoDeviceHasAudioPin();
  // 54
  virtual CaptureFormat* GetCaptureFormat(CaptureFormat* record, int32_t which);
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

  // What the tests and the preset code look at.
  void SetCurrentPresetFormat(const CapturePresetFormat& format) {
    m_PresetFormat = format;
    m_nCurrentPreset = 0;
  }
  // A preset of the kind as the current one (kinds 1024 JXV, 0x2000000
  // MPEG through the export proxy).
  void SetCurrentPresetKind(DWORD kind) {
    m_nCurrentPresetKind = kind;
    m_nPresetCount = 1;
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
  CapturePresetFormat m_PresetFormat;
  DWORD m_nCurrentPresetKind = 0;
  // The sound rate correction of a recording, cleared with each preview.
  int32_t m_AudioRecordFrequency = 0;
  double m_dCorrectedWaveFrequency = 0;
  int32_t m_bVideoStartAdjusted = 0;
  int32_t m_nOffsetFrames = 0;
  int32_t m_nPresetCount = 0;
  DWORD m_nRateCorrectionFlags = 3;
  bool m_bAudioDeviceIsKsCapture = false;
  std::string m_strVideoDeviceName;
  std::string m_strAudioDeviceName;

 private:
  int32_t BuildCapabilities(IPin* pin, CaptureFormat** list, int32_t* count);
  int32_t ProbeVfwCapabilities();
};

// The process-wide flag the factory sets: 1 when the last controller was
// made for the video recorder's capture engine, 0 for the capture dialog.
extern int32_t g_bVideoRecorderController;
