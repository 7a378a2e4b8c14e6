// What capture asks of digital TV, the video recorder and the programme
// guide, which lie above it: the digital TV controller, the channel map the
// capture engine owns, the analog channel page, the country names, the
// recorder window and the guide. Each subsystem fills its members at
// start-up (InstallTvServices). Empty, a digital TV device is listed but
// does not open ("digital TV is not available"), the engine has no channel
// map (it tunes the tuner's own channel numbers), there is no recorder
// window (a channel scan answers E_FAIL) and no guide.
#pragma once

#include <cstdint>

#include "core/system/ServiceSlot.h"
#include "platform/com/Unknown.h"
#include "records/ChannelList.h"

struct CChannelMap;
class CWnd;

struct CaptureTvServices {
  // Digital TV: the controller of a digital TV receiver (one reference), or
  // null; whether a controller is one of digital TV's.
  IUnknown* (*createDigitalTvController)() = nullptr;
  bool (*isDigitalTvController)(IUnknown* controller) = nullptr;
  // Digital TV: the channel map the capture engine makes, owns and deletes.
  CChannelMap* (*createChannelMap)() = nullptr;
  void (*deleteChannelMap)(CChannelMap* map) = nullptr;
  HRESULT (*attachDevice)(CChannelMap* map, IUnknown* tuner, TSettings* settings) = nullptr;
  CHANNEL_LIST_ENTRY* (*addChannelEntry)(CChannelMap* map, CHANNEL_LIST_ENTRY* entry, CHANNEL_LIST_ENTRY* device,
                                         int32_t flag) = nullptr;
  HRESULT (*deleteSelectedChannel)(CChannelMap* map) = nullptr;
  CHANNEL_LIST_ENTRY* (*findDeviceEntry)(CChannelMap* map, IUnknown* tuner) = nullptr;
  CHANNEL_LIST_ENTRY* (*refreshCurrentChannel)(CChannelMap* map) = nullptr;
  void (*refreshChannelListWindow)(CChannelMap* map) = nullptr;
  HRESULT (*saveChannels)(CChannelMap* map) = nullptr;
  HRESULT (*unregisterTuner)(CChannelMap* map, IUnknown* tuner) = nullptr;
  // Digital TV: the analog channel page of a tuner in a parent window, and
  // a channel entry shown on it.
  CWnd* (*createAnalogChannelPage)(IUnknown* tuner, CWnd* parent) = nullptr;
  void (*showAnalogChannelEntry)(CWnd* page, CHANNEL_LIST_ENTRY* entry) = nullptr;
  // Digital TV: the country table: a code's name (128 bytes), the user's
  // standard, code and name, the norm warning.
  bool (*getCountryName)(const int* code, char* name) = nullptr;
  bool (*getCountryTvStandard)(int* standards, int* code, char* name) = nullptr;
  void (*showCountryStandardWarning)() = nullptr;
  // Video recorder: its window, whether it is the active one, its picture
  // mode (0 normal, 1 trimmed, 2 letterbox) and whether its capture engine
  // holds a recording.
  CWnd* (*recorderWindow)() = nullptr;
  bool (*isRecorderWindowActive)() = nullptr;
  int32_t (*recorderPictureMode)() = nullptr;
  bool (*recorderHoldsRecording)() = nullptr;
  // Programme guide: the capture engine's channel map handed to the guide.
  void (*setGuideChannelMap)(CChannelMap* map) = nullptr;
};

ServiceSlot<CaptureTvServices>& CaptureTvServiceSlot();

namespace capturetv {

// False and an empty name without digital TV.
bool GetCountryName(const int* code, char* name);
// False (standards 0, code 0, empty name) without digital TV.
bool GetCountryTvStandard(int* standards, int* code, char* name);
bool HasDigitalTv();

}  // namespace capturetv
