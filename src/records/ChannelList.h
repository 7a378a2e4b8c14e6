// The channel map's plain records that capture and digital TV both read:
// one entry of the tree of TV sources (devices, bouquet folders, channels,
// the favourites folder) and the capture settings row of a device (the
// layout of the channel map file's "devc" chunk, 1976 bytes).
#pragma once

#include <cstddef>
#include <cstdint>

// Kinds of an entry.
constexpr int32_t ENTRY_KIND_BLANK = 0;
constexpr int32_t ENTRY_KIND_DEVICE = 2;
constexpr int32_t ENTRY_KIND_BOUQUET = 3;
constexpr int32_t ENTRY_KIND_CHANNEL = 4;
constexpr int32_t ENTRY_KIND_FAVOURITES = 5;

// Flags of dwFlags (the input entries are the words 1 and 2 as a whole).
constexpr uint32_t ENTRY_INPUT_SVHS = 1;
constexpr uint32_t ENTRY_INPUT_COMPOSITE = 2;
constexpr uint32_t ENTRY_ACTIVE = 0x10000;
constexpr uint32_t ENTRY_FAVOURITE = 0x20000;
constexpr uint32_t ENTRY_EPG = 0x40000;
constexpr uint32_t ENTRY_RADIO = 0x80000;
constexpr uint32_t ENTRY_SORTED = 0x100000;
constexpr uint32_t ENTRY_CAN_FAVOURITE = 0x200000;
constexpr uint32_t ENTRY_CAN_EPG = 0x400000;

// Channel numbers of the analog inputs.
constexpr int32_t kSVideoInputChannel = 10002;
constexpr int32_t kCompositeInputChannel = 10012;

struct CHANNEL_LIST_ENTRY {
  int32_t nType;
  uint32_t dwFlags;
  char szName[260];
  int32_t nDeviceId;  // device entries
  int32_t nChannel;   // channel entries (a DVB channel: transponder << 16 | programme)
  int32_t nLogo;
  // Device entries: the controller's tuner interface or null; analog
  // channels: the tuning frequency in Hz (0: the tuner's own). Never saved.
  intptr_t pBinding;
  CHANNEL_LIST_ENTRY* pPrev;
  CHANNEL_LIST_ENTRY* pNext;
  CHANNEL_LIST_ENTRY* pParent;
  CHANNEL_LIST_ENTRY* pFirstChild;
};

// The channel key: the device id in the high 8 bits, the channel in the low 24.
constexpr uint32_t MakeChannelKey(int32_t device, int32_t channel) {
  return (static_cast<uint32_t>(device) << 24) | (static_cast<uint32_t>(channel) & 0xFFFFFFu);
}

struct TSettings {
  int32_t nId;                   // 0: device id
  char szVideoDriver[260];       // 4: "VideoDriver"
  char szAudioDriver[260];       // 264: "AudioDriver"
  char szDeviceDescription[1024];  // 524: "DeviceDescription"
  char szTVInputLine[128];       // 1548: "TVInputLine"
  int32_t nX;                    // 1676: "X"
  int32_t nY;                    // 1680: "Y"
  uint8_t reserved1684[4];
  double dFrameRate;             // 1688: "FRAMERATE"
  int32_t nQuality;              // 1696: "QUALITY"
  int32_t nTimeLimit;            // 1700: "TIMELIMIT"
  uint32_t dwFlags;              // 1704: "FLAGS"
  char szChannelListFile[260];   // 1708: the device's channel list file
  int32_t nAntiInterlace;        // 1968: "AntiInterLace"
  uint8_t reserved1972[4];
};
static_assert(sizeof(TSettings) == 1976, "a capture settings row is 1976 bytes");
static_assert(offsetof(TSettings, dFrameRate) == 1688 && offsetof(TSettings, szChannelListFile) == 1708 &&
                  offsetof(TSettings, nAntiInterlace) == 1968,
              "the capture settings row's offsets are a file format");
