// The store of every TV source the program knows: capture devices, their
// channels (analog tuner channels, the analog inputs, DVB services), bouquet
// folders and the favourites folder, as one tree of entries; one capture
// settings row per device; the current device and channel. The whole map is
// saved in one RIFF file, "devicemanager.dat": a "dmhd" form with the
// version, a "chhd" list of 296-byte "chnl" records and a "dehd" list of
// 1976-byte "devc" rows.
//
// The file's link indices come from outside: each is range-checked, and
// every walk of the tree stops at a cycle and at a depth bound.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/Unknown.h"
#include "records/ChannelList.h"

// A channel record of the file: offsets of the "chnl" data after its form type.
constexpr size_t kChannelRecordSize = 296;
constexpr size_t kSettingsRowSize = sizeof(TSettings);
// How deep a walk up or down the tree goes at most.
constexpr int kMaxChannelTreeDepth = 16;
// The device id whose key byte 253 the guide keeps as a 16-bit device id.
constexpr int kGuideDeviceIdOfKey253 = 65533;

class CDIB;
class CVCRChannelList;

// A channel logo cut from the logo grid: its id, the channel name it
// belongs to and the picture.
struct DVB_LOGO {
  int32_t nId = 0;
  char szName[256] = {};
  std::unique_ptr<CDIB> pDib;
};

struct CChannelMap {
 public:
  // Loads the map from `file` (empty: "devicemanager.dat" in the user's
  // folder) and adds the placeholder row when it holds none.
  explicit CChannelMap(std::string file = std::string());
  // Saves the map, then frees every entry.
  ~CChannelMap();
  CChannelMap(const CChannelMap&) = delete;
  CChannelMap& operator=(const CChannelMap&) = delete;

  int LoadChannelMap();
  int SaveChannelMap();

  // Devices.
  HRESULT AttachDevice(IUnknown* tuner, const TSettings* settings, const char* deviceName);
  int DetachDevice(IUnknown* tuner);
  HRESULT StoreDeviceSettings(CHANNEL_LIST_ENTRY* device, const TSettings* settings);
  std::string GetChannelListFileName(const TSettings* settings);
  int FindSettingsRow(const TSettings* settings) const;
  int GetNextDeviceId() const;
  CHANNEL_LIST_ENTRY* FindDeviceById(int id) const;
  CHANNEL_LIST_ENTRY* FindDeviceByTuner(IUnknown* tuner) const;
  bool DeviceNameExists(const char* name) const;
  CHANNEL_LIST_ENTRY* GetCurrentDevice() const;
  IUnknown* GetCurrentDeviceTuner() const;
  CHANNEL_LIST_ENTRY* GetDeviceOfEntry(const CHANNEL_LIST_ENTRY* entry) const;
  void ResetDeviceCursor() { m_nDeviceCursor = 0; }
  CHANNEL_LIST_ENTRY* GetNextDevice();
  HRESULT ClearDeviceChannels(IUnknown* tuner);
  bool HasNoChannels(bool currentOnly) const;

  // Channels.
  CHANNEL_LIST_ENTRY* AddEntry(CHANNEL_LIST_ENTRY* entry, CHANNEL_LIST_ENTRY* device, int flags);
  CHANNEL_LIST_ENTRY* RefreshCurrentChannel();
  // The entry chosen in the channel list window leaves the map (copied into
  // `copy` first when one is given); E_FAIL without the window, without a
  // chosen entry, or for an input.
  HRESULT DeleteSelectedEntry(CHANNEL_LIST_ENTRY* copy);
  // An entry of the map leaves it while the channel list window is open;
  // the analog inputs, entries with entries below them and entries the map
  // does not hold stay. A favourites copy that was the current channel
  // hands that on to the other channels of its programme.
  HRESULT DeleteEntry(CHANNEL_LIST_ENTRY* entry);
  CHANNEL_LIST_ENTRY* FindActiveChannel() const;
  void ResetChannelCursor() { m_nChannelCursor = 0; }
  CHANNEL_LIST_ENTRY* GetNextChannel(uint32_t mask);
  CHANNEL_LIST_ENTRY* FindChannelByKey(uint32_t key, uint32_t flagsFilter) const;
  uint32_t GetChannelKey(const CHANNEL_LIST_ENTRY* entry) const;
  // The key's high byte; 253 is returned as 65533, the value the guide keeps
  // as a 16-bit device id (-3 where it compares signed).
  static int GetDeviceIdOfKey(uint32_t key);
  static int GetChannelNumberOfKey(uint32_t key) { return static_cast<int>(key & 0xFFFFFF); }
  int IndexOfEntry(const CHANNEL_LIST_ENTRY* entry) const;
  CHANNEL_LIST_ENTRY* EntryAt(int index) const;
  void SortSiblings(CHANNEL_LIST_ENTRY* first, int flags);

  const std::vector<CHANNEL_LIST_ENTRY*>& Entries() const { return m_Entries; }
  const std::vector<TSettings>& Settings() const { return m_Settings; }
  CHANNEL_LIST_ENTRY* Current() const { return m_pCurrent; }
  CHANNEL_LIST_ENTRY* Previous() const { return m_pPrevious; }
  // The current channel becomes the previous one and none is current (its
  // programme is gone).
  void ForgetCurrentChannel() {
    m_pPrevious = m_pCurrent;
    m_pCurrent = nullptr;
  }
  const std::string& FileName() const { return m_szFile; }

  // Logos: the grid picture "Bitmaps/Default/dvblogo.bmp" of the program
  // folder, cut in cells as "Bitmaps/Default/logo.ini" describes.
  void LoadLogos();
  // The key of a grid cell: "ChannelID" and column and row in two digits.
  static std::string LogoKey(int column, int row);
  bool AssignChannelLogo(CHANNEL_LIST_ENTRY* entry);
  CDIB* GetChannelLogo(const CHANNEL_LIST_ENTRY* entry) const;
  const std::vector<DVB_LOGO>& Logos() const { return m_Logos; }

  // Tuning: the entry of the current device becomes the current channel
  // when its tuner takes it (force: even when it already is current).
  HRESULT SelectChannel(CHANNEL_LIST_ENTRY* entry, bool force);
  // The next (previous) sibling of the current channel, the first (last)
  // one after the end of its chain; E_FAIL without a current channel.
  HRESULT NextChannel();
  HRESULT PreviousChannel();
  // Another device becomes the current one (with the recorder window only):
  // the recorder's device opens again with the device's settings row.
  HRESULT ActivateDevice(CHANNEL_LIST_ENTRY* device);
  // The kind of tuner the recorder's device has, as the guide keeps it as a
  // device id (kTunerKind* of tv/epg/EpgDataManager.h): the three DVB kinds
  // by network type, an analog tuner, or none (also without the window).
  static uint16_t GetRecorderTunerKind();

  // The channel list window: shown (made when there is none), brought to the
  // top, or closed; the window hands itself over and withdraws.
  void ShowChannelListWindow(bool show);
  void CloseChannelListWindow();
  void RefreshChannelListWindow();
  void SelectCurrentInWindow();
  HRESULT SetChannelListWindow(CVCRChannelList* window);
  int ForgetChannelListWindow();
  CVCRChannelList* ChannelListWindow() const { return m_pWindow; }

  // A new entry: all zero, empty name.
  static CHANNEL_LIST_ENTRY* NewEntry();

 private:
  int LoadChannels(void* file);
  int LoadDevices(void* file);
  int SaveChannels(void* file);
  int SaveDevices(void* file);
  void SortChain(CHANNEL_LIST_ENTRY* first, int flags, int depth);
  HRESULT StepChannel(bool next);
  void FreeAll();

  CHANNEL_LIST_ENTRY* m_pCurrent = nullptr;
  CHANNEL_LIST_ENTRY* m_pPrevious = nullptr;
  std::string m_szFile;
  uint16_t m_wVersion = 1;
  size_t m_nDeviceCursor = 0;
  size_t m_nChannelCursor = 0;
  std::vector<CHANNEL_LIST_ENTRY*> m_Entries;
  std::vector<TSettings> m_Settings;
  IUnknown* m_pTuner = nullptr;
  CVCRChannelList* m_pWindow = nullptr;
  // A window made by this map and no longer held by it (it withdrew when it
  // was destroyed with its parent); freed with the next window or the map.
  std::unique_ptr<CVCRChannelList> m_pOwnedWindow;
  std::vector<DVB_LOGO> m_Logos;
  std::unique_ptr<CDIB> m_pTvLogo;     // logo id 1
  std::unique_ptr<CDIB> m_pRadioLogo;  // logo id 2
  std::unique_ptr<CDIB> m_pThirdLogo;  // logo ids 3 and 4
};
