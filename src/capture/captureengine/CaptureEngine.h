// The video recorder's capture engine: it opens the capture device named in
// the settings (the controller factory makes its controller), finds its
// sound device, routes the sound card's mixer between TV sound, line input
// and the program's own playback, runs the preview, records into
// time-stamped files with a record item for the planned recording and one
// for each run, takes still pictures and answers the recorder and the
// programme guide about its tuner. The channel map, the recorder window and
// the guide are reached through CaptureTvServices; without them the engine
// tunes the tuner's own channel numbers.
//
// Used on the user-interface thread, except SetMode (the level meters' peak
// report), which the record graph calls on its streaming thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "capture/capturebase/JXUnknown.h"
#include "capture/capturebase/RecordItem.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "platform/media/dshow/DeviceEnumerator.h"
#include "platform/media/dshow/DShow.h"
#include "records/ChannelList.h"

class CComboBox;
class CDirectShowController;
class CMixer;
struct CChannelMap;
struct ProjektInfo;

// The settings section of the recorder's engine.
constexpr const char* kCaptureEngineSection = "VCR";
// Capture start flags beyond those of the record item.
constexpr DWORD kCaptureFlagRecordPreset = 0x100;
// Preview flags the engine and the recorder pass.
constexpr DWORD kEnginePreviewFlags = 0xC1;
// Crossbar input types the engine keeps.
constexpr LONG kEngineVideoTuner = 1;
constexpr LONG kEngineVideoComposite = 2;
constexpr LONG kEngineVideoSVideo = 3;
constexpr LONG kEngineAudioTuner = 4096;
constexpr LONG kEngineAudioLine = 4097;
// The mixer modes: the engine sets the mixer, the user mixes by hand, the
// mixer is left alone.
constexpr uint8_t kSoundMixByEngine = 0;
constexpr uint8_t kSoundMixManual = 1;
constexpr uint8_t kSoundMixUntouched = 2;
// The play and record level the engine sets the card's lines to.
constexpr int kEngineLineLevel = 85;

// The global capture settings record the engine reads and writes.
TSettings& CaptureEngineSettings();
// The controller the open engine drives (no reference), or null.
CDirectShowController* CurrentCaptureController();

// The list of record items, newest first, one reference each.
class CCaptureFileManager {
 public:
  CCaptureFileManager() = default;
  virtual ~CCaptureFileManager();
  CCaptureFileManager(const CCaptureFileManager&) = delete;
  CCaptureFileManager& operator=(const CCaptureFileManager&) = delete;
  // Takes over one reference.
  void AddRecordItem(IJXRecordItem* item);
  // Removes the item and releases the list's reference.
  void RemoveRecordItem(IJXRecordItem* item);
  const std::list<IJXRecordItem*>& RecordItems() const { return m_RecordItems; }

 private:
  std::list<IJXRecordItem*> m_RecordItems;
};

class CCaptureEngine : public IJXUserInterfaceCallback, public CJXUnknown, public CCaptureFileManager {
 public:
  CCaptureEngine();
  ~CCaptureEngine() override;

  // IJXUserInterfaceCallback: the count of CJXUnknown; only SetMode answers.
  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override { return CJXUnknown::AddRef(); }
  ULONG Release() override { return CJXUnknown::Release(); }
  HRESULT SetStatusText(LPCSTR, DWORD) override { return E_NOTIMPL; }
  HRESULT OpenProgress(LPCSTR, LONG, LONG) override { return E_NOTIMPL; }
  HRESULT SetProgressPos(LONG) override { return E_NOTIMPL; }
  HRESULT CloseProgress() override { return E_NOTIMPL; }
  HRESULT CloseUI() override { return E_NOTIMPL; }
  HRESULT CheckContinue() override { return E_NOTIMPL; }
  HRESULT ReportMessage(LPCSTR, DWORD) override { return E_NOTIMPL; }
  // The peak record (kPeakModeCode, 12 bytes) becomes the two levels.
  HRESULT SetMode(DWORD flags, void* value, DWORD size) override;

  // --- Devices and preview ---
  virtual void SetLevels(int32_t left, int32_t right);
  // The sound devices, or the video input devices and then the digital
  // network tuners, by name; the one named `selection` is selected.
  virtual void FillDeviceList(CComboBox* list, const char* selection, bool audio);
  virtual void CloseDevice();
  virtual void StartPreview(DWORD flags);
  virtual bool IsRecordingActive();
  virtual bool HasVideoOutput();
  virtual bool HasSoundOutput();
  virtual void StopCapture();
  virtual HRESULT StartCapture(DWORD flags);
  virtual int32_t SelectDefaultPreset();
  virtual void UseRecordPreset();
  virtual void RestoreSavedPreset();
  virtual int32_t SelectPresetByIndex(int32_t index);
  virtual HRESULT CaptureStillImage(const std::string& fileName);
  // The current channel with the tuner input, else the negated input type.
  virtual LONG GetTunerChannelOrInput();
  virtual BYTE CountVideoInputs();
  virtual BYTE CountAudioInputs();
  virtual int32_t NextInputOrChannel();
  virtual int32_t PreviousInputOrChannel();
  // The controller's property pages for the preview's owner window; a
  // Video-for-Windows device is stopped around its source page.
  virtual void ShowAudioSourcePage();
  virtual void ShowTunerPage();
  virtual void ShowVideoSourcePage();
  // The device's own dialogs for the preview's owner window: its settings
  // (a Video-for-Windows device stopped around them) and its capture format
  // (the graph stopped around it).
  virtual void ShowDeviceSettingsDialog();
  virtual void ShowCaptureFormatDialog();
  // The advanced capture dialog, or a digital receiver's own settings; then
  // the format, the inputs and the preview follow what was chosen there.
  virtual void ShowAdvancedSettings();
  virtual int32_t SetPlayVolume(int volume);
  virtual bool IsPlaybackThroughMovie();
  virtual std::string GetFormatDescription();
  virtual void UpdateFormatInfo(VIDEOINFOHEADER2* out);

  // False when the device could not be opened (the user was told).
  bool OpenDevice(bool warn);
  void ReleaseDevice();
  // A moniker with one reference, or null.
  IMoniker* FindVideoDevice(const std::string& name);
  // A moniker with one reference, kAudioFromVideoDevice, or null.
  IMoniker* FindAudioDevice(const std::string& name);
  IMoniker* FindDevice(const std::string& name, const GUID& category);
  HRESULT CreateController(const std::string& videoDeviceName);
  HRESULT StopAndTearDown();
  bool IsDigitalTvSource();
  bool HasTvTuner();

  // --- Settings, sound routing and the tuner ---
  void LoadSettings(const char* section);
  void LoadTunerSettings(const char* section);
  void SaveSettings(const char* section);
  void SaveTunerSettings(const char* section);
  void ApplyDeviceSettings(const TSettings* settings, const char* section);
  void RouteSoundForDevice();
  int32_t RouteTunerAudio(bool on);
  int32_t ListenThroughLineInput();
  int32_t SetRecordLevel(int level);
  int32_t SetSoundMute(int32_t state);
  void EnableManualSoundMix(uint8_t mode);
  // Every recording source of the mixer with its packed line number as item
  // data; 1 without mixer.
  int32_t FillRecordSourceCombo(CComboBox* combo);
  std::string GetRecordSourceName() const;
  int32_t SelectRecordSource(const char* name);
  std::string GetInputDescription();
  int32_t SelectCompositeInput(LONG value);
  int32_t SelectSVideoInput(LONG value);
  void SelectTunerVideoInput();
  HRESULT SetTunerChannel(LONG channel);
  // 1 with the name, 0 without controller or buffer.
  int32_t GetTunerCountryName(std::string* name);
  HRESULT GetChannelRange(LONG* minimum, LONG* maximum);
  int32_t CheckSignal(BOOL fineTune);
  HRESULT GetTunerInputType(LONG* type);
  HRESULT SetTunerInputType(LONG type);
  HRESULT GetDvbNetworkType(int32_t* type);
  // Finishes the controller's correction of the video start.
  HRESULT AdjustVideoStartForController();

  // --- Recordings, still images and file names ---
  void AbortCapture();
  // The first time-stamped name ("%d-%m-%Y_%H%M-%S") from now on that no
  // open movie and no file of the folder begins with; with waitFirst the
  // stamp of the next second at least. Never sleeps: a taken stamp steps on
  // by a second.
  std::string MakeTimeStampedName(const std::string& path, bool avoidOpenMovies, bool avoidExistingFiles,
                                  bool waitFirst = false, bool nameOnly = false);
  void MakeCaptureFileNames(std::string* videoName, std::string* soundName);
  // The folder, or the capture folder when it is empty, with a trailing "/".
  std::string GetRecordingFolder(const std::string& folder);
  void SetRecordingProject(ProjektInfo* movie);
  // The clock the names are stamped with (seconds since 1970).
  void SetClock(time_t (*clock)()) { m_pClock = clock; }

  // What the recorder and its tests read.
  CDirectShowController* Controller() const { return m_pController; }
  CMixer* Mixer() const { return m_pMixer.get(); }
  const std::string& CaptureFile() const { return m_strCaptureFile; }
  void SetCaptureFile(const std::string& file) { m_strCaptureFile = file; }
  IJXRecordItem* RunItem() const { return m_pRunItem; }
  // Takes over one reference (null: none).
  void SetPlannedItem(IJXRecordItem* item);
  IJXRecordItem* PlannedItem() const { return m_pPlannedItem; }
  bool IsCapturing() const { return m_bCapturing; }
  bool IsPreviewing() const { return m_bPreviewing; }
  int32_t LevelLeft() const { return m_nLevelLeft.load(); }
  int32_t LevelRight() const { return m_nLevelRight.load(); }
  bool SoundFromVideoDevice() const;
  LONG VideoInput() const { return m_nVideoInput; }
  LONG AudioInput() const { return m_nAudioInput; }
  uint8_t ManualSoundMix() const { return m_nManualSoundMix; }
  uint8_t PlayVolume() const { return m_nPlayVolume; }
  uint8_t RecVolume() const { return m_nRecVolume; }
  int32_t CurrentPreset() const { return m_nCurrentPreset; }
  int32_t DefaultPreset() const { return m_nDefaultPreset; }
  CChannelMap* ChannelMap() const { return m_pChannelMap; }
  void SetSilent(bool silent) { m_bSilent = silent; }

  HWND m_hPreviewOwner = nullptr;
  RECT m_rcPreview{};

 private:
  std::string TimeStamp(time_t when) const;
  bool IsStampTaken(const std::string& folder, const std::string& stamp, bool avoidOpenMovies,
                    bool avoidExistingFiles) const;
  void ClearRunStates() { m_bCapturing = m_bPreviewing = false; }
  void ShowConnectFailure();
  void DeleteRecordFiles(const std::string& recordFile);
  bool ManualMixerInCharge() const;
  // A start time the engine's own planned items point at, kept as long as
  // the engine and its record list.
  double* KeepTime(double seconds) {
    m_Times.push_back(std::make_unique<double>(seconds));
    return m_Times.back().get();
  }

  std::string m_strCaptureFile;
  std::atomic<int32_t> m_nLevelLeft{0};
  std::atomic<int32_t> m_nLevelRight{0};
  std::string m_szSettingsSection = kCaptureEngineSection;
  CDirectShowController* m_pController = nullptr;
  int32_t m_nQuality = 0;
  uint64_t m_nFreeDiskBytes = 0;
  bool m_bCapturing = false;
  bool m_bPreviewing = false;
  ProjektInfo* m_pRecordingProject = nullptr;
  IJXRecordItem* m_pRunItem = nullptr;
  IJXRecordItem* m_pPlannedItem = nullptr;
  int32_t m_nDefaultPreset = -1;
  int32_t m_nSavedPreset = -1;
  int32_t m_nCurrentPreset = -1;
  LONG m_nVideoInput = kEngineVideoTuner;
  LONG m_nAudioInput = kEngineAudioTuner;
  bool m_bSilent = false;
  IMoniker* m_pVideoMoniker = nullptr;
  IMoniker* m_pAudioMoniker = nullptr;
  VIDEOINFOHEADER2 m_FormatInfo{};
  LONGLONG m_nDataRate = 0;
  std::unique_ptr<CMixer> m_pMixer;
  std::unique_ptr<CMixer> m_pManualMixer;
  uint8_t m_nManualSoundMix = kSoundMixByEngine;
  uint8_t m_nPlayVolume = 255;
  int32_t m_nMuteState = 0;
  uint8_t m_nRecVolume = 50;
  bool m_bScheduled = false;
  CChannelMap* m_pChannelMap = nullptr;
  bool m_bGuideFlag = false;
  time_t (*m_pClock)() = nullptr;
  std::list<std::unique_ptr<double>> m_Times;
};
