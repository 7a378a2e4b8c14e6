// The analog TV tuner of a capture controller as the TV channel map and the
// analog channel page reach it: tuning to channel map entries, the channel
// scan run step by step, and the page. The controller's crossbar, tuner and
// scan operations are members of CDirectShowController (Crossbar.cpp,
// AnalogTuner.cpp); their state lives here.
#pragma once

#include <cstdint>

#include "platform/com/Unknown.h"
#include "platform/media/dshow/DShow.h"
#include "records/ChannelList.h"

class CDirectShowController;
class CWnd;
struct CChannelMap;

// The scan state record: 20 bytes, the size first.
constexpr uint32_t kScanStateSize = 20;
struct JXScanState {
  uint32_t size = kScanStateSize;
  float progress = 0;  // percent
  int32_t state = 0;   // in: the mode (1 start, 3 stop); out: the scan state
  uint32_t reserved[2] = {};
};
static_assert(sizeof(JXScanState) == kScanStateSize, "the scan state record is 20 bytes");

constexpr int32_t kScanModeStart = 1;
constexpr int32_t kScanModeStop = 3;
constexpr int16_t kScanIdle = 0;
constexpr int16_t kScanRunning = 2;
constexpr int16_t kScanFineTune = 0x1;

struct JXChannelPageRequest {
  CWnd* parent = nullptr;
  BOOL destroy = FALSE;
  LONG left = 0, top = 0, right = 0, bottom = 0;
  CHANNEL_LIST_ENTRY* entry = nullptr;
};

struct IJXTuner : IUnknown {
  virtual HRESULT Tune(CHANNEL_LIST_ENTRY* entry) = 0;
  virtual HRESULT SetScanState(JXScanState* record, LONG value) = 0;
  virtual HRESULT GetTuningState(JXScanState* record, LONG step) = 0;
  virtual HRESULT ShowChannelPage(JXChannelPageRequest* request) = 0;
};

// The tuner's settling waits (200 ms per fine-search step, 500 ms per
// scanned channel) go through this; tests make them instant.
using TunerSettleWait = void (*)(DWORD milliseconds);
TunerSettleWait SetTunerSettleWait(TunerSettleWait wait);

class CJXTunerInterface : public IJXTuner {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT Tune(CHANNEL_LIST_ENTRY* entry) override;
  HRESULT SetScanState(JXScanState* record, LONG value) override;
  HRESULT GetTuningState(JXScanState* record, LONG step) override;
  HRESULT ShowChannelPage(JXChannelPageRequest* request) override;

  CDirectShowController* m_pOwner = nullptr;
};

struct CAnalogTunerState {
  CJXTunerInterface m_JXTuner;
  // The published input pseudo channels and the channel map.
  int32_t m_nInputChannelCount = 0;
  CChannelMap* m_pChannelMap = nullptr;
  CWnd* m_pChannelPage = nullptr;
  int16_t m_nScanState = kScanIdle;
  int16_t m_nScanFlags = 0;
  LONG m_nChannelMin = -1;
  LONG m_nChannelMax = -1;
  LONG m_nScanChannel = 0;
  LONG m_nScanFirstChannel = 0;
  LONG m_nTunerMinFrequency = -1;
  LONG m_nTunerMaxFrequency = -1;
  LONG m_nLowerFrequencyBound = -1;
  LONG m_nVideoFrequency = -1;
  LONG m_nNextChannelFrequency = -1;
  LONG m_nTuningGranularity = -1;
  LONG m_nSearchFrequency = -1;
};

// The 200 ms steps of a fine search from `frequency` between the last
// channel found (`lowerBound`) and the next channel: the first and the end
// (excluded) of the frequencies tried.
void FineSearchRange(LONG frequency, LONG lowerBound, LONG nextChannel, LONG granularity, LONG* first, LONG* end);
// The scan's progress after `scanned` channels of the range, in percent.
float ScanProgress(LONG scannedChannel, LONG minimum, LONG maximum);
