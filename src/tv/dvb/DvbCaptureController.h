// What a DVB device can receive and shows, kept by the DVB capture
// controller: the scanned transponders with their programmes and streams,
// the channel order and favourites lists, the networks of the device's kind
// and the transponder list of the chosen one, the current tuning record, and
// the device's channel list file ("ChannelList%d.dat", an archive beginning
// with "JXArchive" and version 259).
//
// The network and transponder files are read through their own paths; the
// program's profile path, which other threads read, is never pointed at
// them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/Unknown.h"
#include "records/ChannelList.h"
#include "tv/dvb/DvbTypes.h"
#include "tv/dvb/EpgInterface.h"

struct CChannelMap;

// Network types.
constexpr int32_t kDvbNetworkNone = 0;
constexpr int32_t kDvbNetworkCable = 1;
constexpr int32_t kDvbNetworkSatellite = 2;
constexpr int32_t kDvbNetworkTerrestrial = 3;

struct DVB_TUNING {
  int32_t nNetworkType = 0;
  int32_t lFrequency = 0;
  int32_t nInnerFec = 0;
  int32_t nInnerFecRate = 0;
  int32_t nModulation = 0;
  int32_t nOuterFec = 0;
  int32_t nOuterFecRate = 0;
  int32_t lSymbolRate = 0;
  int32_t lAzimuth = 0;
  int32_t lElevation = 0;
  int32_t lOrbitalPosition = 0;
  int32_t nPolarisation = 0;
  uint8_t bWestPosition = 0;
  int32_t nBandwidth = 0;
  int32_t nGuard = 0;
  int32_t nHAlpha = 0;
  int32_t nMode = 0;
  int32_t nSpectralInversion = 0;
  int32_t lLowOscillator = 0;
  int32_t lHighOscillator = 0;
  int32_t lLnbSwitch = 0;
  int16_t wReserved = 0;
  int32_t nReserved1 = 0;
  int32_t nReserved2 = 0;
  int32_t nReserved3 = 0;
  int32_t nVideoPid = 0;
  int32_t nAudioPid = 0;
  int32_t lLnbRange = 0;
  int32_t nOnid = 0;
  int32_t nTsid = 0;
  int32_t nSid = 0;
  int32_t nReserved4 = 0;
};

// One scanned transponder: its tuning fields and its programmes.
struct DVB_STREAM_INFO : DVB_TUNING {
  std::vector<std::unique_ptr<DVB_PROGRAM>> Programs;
};

struct DVB_SIMPLE_LIST {
  int32_t nTransponder = 0;
  int32_t nProgram = 0;
};

// One line of a transponder file.
struct TRANSPONDER_INFO {
  int32_t lFrequency = 0;
  int32_t lSymbolRate = 0;
  int32_t nInversion = 0;
  int32_t nBandwidth = 0;
  int32_t nModulation = 0;
  int32_t nPolarisation = 0;
  int32_t nFecRate = 0;
};

constexpr uint16_t kChannelListVersion = 259;

class CDVBCaptureController : public CEPGInterface {
 public:
  CDVBCaptureController();
  ~CDVBCaptureController() override = default;
  CDVBCaptureController(const CDVBCaptureController&) = delete;
  CDVBCaptureController& operator=(const CDVBCaptureController&) = delete;

  void ClearStreams();
  bool GetProgram(DVB_PROGRAM** out, int transponder, int program) const;
  bool GetOrderProgram(DVB_PROGRAM** out, int index) const;
  bool GetFavouriteProgram(DVB_PROGRAM** out, int index) const;
  int GetProgramCount() const;
  // Of the channel order's item: its sound and picture streams, and whether
  // it is scrambled (its free CA mode); 0 for an index naming no programme.
  int GetAudioStreamCount(int index) const;
  int GetVideoStreamCount(int index) const;
  int IsScrambled(int index) const;
  int GetTransponderCount() const { return static_cast<int>(m_Transponders.size()); }
  void GetTuning(DVB_TUNING* out) const;
  void SetTuning(const DVB_TUNING& tuning, bool toAll);
  // The LNB values of one satellite input (its oscillators, switch frequency
  // and spectral inversion) into the tuning record and into the transponders
  // of the satellite on that input (lLnbRange); those of other inputs keep
  // theirs. The number of transponders changed.
  int SetLnbOfInput(const DVB_TUNING& tuning);
  int SortChannelOrder();

  // The channel list file.
  void LoadSettings();
  void SaveSettings();

  // Networks and transponders of the device's kind.
  std::vector<std::string> ReadNetworkNames();
  void LoadNetworkList(int index);
  int NextTransponder();
  bool NextLnb();
  // The four satellites that come with a ready-made channel list, and that
  // list put in place of the device's own (which is then read).
  static bool IsValidSatelliteDefault(int index) { return index >= 0 && index <= 3; }
  bool LoadDefaultSatelliteList(int index);

  // The current programme's sound tracks into a combo box ("Audio %d", " (AC3)"
  // for Dolby Digital; the PID as item data), its own track selected.
  void FillAudioTrackList(HWND combo);
  // The channels of the current device whose names begin like the text
  // (either way round, without regard to case) into a list box, the entry as
  // item data; the list's item count.
  int FindChannelsByPrefix(const char* text, HWND list);
  DVB_PROGRAM* CurrentProgram() const;

  // The device's part of the channel map: the map and the tuner interface
  // its device entry is bound to.
  void SetChannelMap(CChannelMap* map, IUnknown* tuner) {
    m_pChannelMap = map;
    m_pTunerInterface = tuner;
  }
  CChannelMap* ChannelMap() const { return m_pChannelMap; }
  IUnknown* TunerInterface() const { return m_pTunerInterface; }
  // Rebuilds the device's channels: the favourites folder, a bouquet folder
  // per provider and a channel per programme.
  HRESULT BuildChannelTree(bool sort, bool inOrder);
  // Makes the entry's programme (null: the current channel) a favourite,
  // with a copy in the favourites folder, or no longer one; 1 when it now is.
  int ToggleFavourite(CHANNEL_LIST_ENTRY* entry);
  // Turns the guide request of the entry's programme (null: the current
  // channel) on or off on every channel of it; the new flag (0 or 2).
  int ToggleEpgRequest(CHANNEL_LIST_ENTRY* entry);
  int GetServiceIdOfEntry(const CHANNEL_LIST_ENTRY* entry) const;
  // The scanned transponder's programmes that are free and have sound as
  // channels of the device: each under the bouquet of its provider (one
  // bouquet per provider name over every transponder); E_FAIL without the
  // channel map or the device's entry.
  HRESULT AddChannelsOfTransponder(int transponder);
  // Whether a scan gives the programme a channel: free, with sound.
  static bool IsReceivable(const DVB_PROGRAM& p);
  CHANNEL_LIST_ENTRY* FindChannelByServiceId(int serviceId);
  // The programme a channel number names (transponder << 16 | programme).
  DVB_PROGRAM* ProgramOfChannel(int32_t channel) const;

  static bool IsVideoStream(const DVB_SERVICE& s) { return s.nStreamType == 1 || s.nStreamType == 2; }
  static bool IsAudioStream(const DVB_SERVICE& s) { return s.nStreamType == 3 || s.nStreamType == 4 || s.nKind == 2; }
  static bool IsTvProgram(const DVB_PROGRAM& p);

  std::vector<std::unique_ptr<DVB_STREAM_INFO>> m_Streams;
  std::vector<DVB_SIMPLE_LIST> m_ChannelOrder;
  std::vector<DVB_SIMPLE_LIST> m_Favourites;
  int32_t m_nActiveTransponder = -1;
  int32_t m_nActiveProgram = -1;
  DVB_TUNING m_Tuning;
  int32_t m_nLnb2 = -1, m_nLnb3 = -1, m_nLnb4 = -1;
  int32_t m_nGraphMode = 0;
  int32_t m_nDvbtModulation = 21;
  int32_t m_bSortOnBuild = 0;
  std::string m_szArchive;
  uint16_t m_wArchiveVersion = kChannelListVersion;
  int32_t m_nGraphState = 0;
  std::vector<TRANSPONDER_INFO> m_Transponders;
  int32_t m_nNetwork = -1;
  int32_t m_nTransponderIndex = -1;
  int32_t m_eNetType = kDvbNetworkNone;  // the device record's network type

 private:
  std::string NetworkFile() const;
  CHANNEL_LIST_ENTRY* MakeChannel(const DVB_PROGRAM& program, int32_t channel, uint32_t flags) const;

  CChannelMap* m_pChannelMap = nullptr;
  IUnknown* m_pTunerInterface = nullptr;
};
