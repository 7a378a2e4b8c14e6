// The capture controller's analog TV tuner: channels, country and tuning
// space, the signal check with its fine search, the channel scan run one
// channel per step, tuning to channel map entries and the analog channel
// page.
#include "capture/dscapturectrl/AnalogTuner.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "capture/common/CaptureTvServices.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "core/memory/DiagnosticOutput.h"
#include "platform/com/ComPtr.h"
#include "platform/media/dshow/GraphHelpers.h"
#include "platform/mfc/Wnd.h"

namespace {

void SleepFor(DWORD milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// The wait used between tuning and measuring, replaceable through SetTunerSettleWait. It is atomic
// so that it can be exchanged while another thread tunes.
std::atomic<TunerSettleWait> g_settle{SleepFor};

void Settle(DWORD milliseconds) { g_settle.load()(milliseconds); }

// Values of ModeCaps::strategy, compared as whole numbers: the first decides which status field
// ReadIndicator reads, the second which tuning flag SetFrequency sends.
constexpr DWORD kStrategyPll = 1;
constexpr DWORD kStrategyDriverTunes = 4;
constexpr DWORD kTuneExact = 1;
constexpr DWORD kTuneFine = 2;

// What the tuner can do in its mode: the frequency range, both ends included, and the step between
// frequencies that the fine search moves by.
struct ModeCaps {
  LONG minimum = 0, maximum = 0, granularity = 0;
  DWORD strategy = 0;
};

// Reads a 32-bit field at a byte offset of a raw property record. memcpy avoids alignment and
// aliasing trouble; the caller must keep at + 4 within the record, as offset 52 does in one of 56
// bytes.
LONG Field(const BYTE* record, size_t at) {
  LONG value = 0;
  std::memcpy(&value, record + at, 4);
  return value;
}

void PutField(BYTE* record, size_t at, LONG value) { std::memcpy(record + at, &value, 4); }

// The filter comes back with a reference that the caller must release, which is why the callers
// Attach it instead of assigning it. A null tuner gives null.
IBaseFilter* FilterOf(IAMTVTuner* tuner) {
  IBaseFilter* filter = nullptr;
  if (tuner) tuner->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&filter));
  return filter;
}

HRESULT ReadModeCaps(IAMTVTuner* tuner, ModeCaps* caps) {
  JxComPtr<IBaseFilter> filter;
  filter.Attach(FilterOf(tuner));
  BYTE record[56] = {};
  const HRESULT hr = GetTunerModeCaps(filter.Get(), record);
  // On failure *caps keeps what it held, so callers test the result before using it.
  if (FAILED(hr)) return hr;
  caps->minimum = Field(record, 32);
  caps->maximum = Field(record, 36);
  caps->granularity = Field(record, 40);
  caps->strategy = static_cast<DWORD>(Field(record, 52));
  return S_OK;
}

// Sets the frequency through the tuner's property set when it is within
// the tuner's range; S_FALSE when it is not.
HRESULT SetFrequency(IAMTVTuner* tuner, const ModeCaps& caps, LONG frequency) {
  // S_FALSE is a success code to FAILED(), so CheckSignal does not end its search at a frequency
  // outside the range.
  if (frequency < caps.minimum || frequency > caps.maximum) return S_FALSE;
  JxComPtr<IBaseFilter> filter;
  filter.Attach(FilterOf(tuner));
  BYTE record[56] = {};
  PutField(record, 24, frequency);
  PutField(record, 32, caps.strategy == kStrategyDriverTunes ? kTuneFine : kTuneExact);
  PutField(record, 36, AMTUNER_SUBCHAN_DEFAULT);
  PutField(record, 40, AMTUNER_SUBCHAN_DEFAULT);
  return SetTunerFrequency(filter.Get(), record);
}

// The PLL offset with the PLL strategy, else the signal strength.
HRESULT ReadIndicator(IAMTVTuner* tuner, const ModeCaps& caps, LONG* indicator) {
  JxComPtr<IBaseFilter> filter;
  filter.Attach(FilterOf(tuner));
  BYTE record[40] = {};
  const HRESULT hr = GetTunerStatus(filter.Get(), record);
  if (FAILED(hr)) return hr;
  *indicator = caps.strategy == kStrategyPll ? Field(record, 28) : Field(record, 32);
  return S_OK;
}

// The program's TV functions that the capture code calls through pointers. A pointer may be unset,
// so it is tested before each call.
CaptureTvServices Tv() { return CaptureTvServiceSlot().Get(); }

bool HasRecorderWindow() {
  const CaptureTvServices tv = Tv();
  return tv.recorderWindow && tv.recorderWindow();
}

// What the recorder's engine does to show the tuner: tuner sound, tuner
// picture.
void RouteTuner(CDirectShowController* c) {
  c->SelectAudioInput(PhysConn_Audio_Tuner);
  c->SelectVideoInput(PhysConn_Video_Tuner, 0);
}

}  // namespace

// Returns the wait used until now so that the caller can put it back; null brings back the real
// sleep.
TunerSettleWait SetTunerSettleWait(TunerSettleWait wait) { return g_settle.exchange(wait ? wait : SleepFor); }

// Searches up to half way to each neighbouring channel, at most 7 steps a side, from *first up to
// but not including *end. Frequency 1000 with bound 800, next channel 1100 and granularity 10
// gives 10 steps down, cut to 7, and 5 up: 930 to 1050. A neighbour on the wrong side counts as 0
// steps. The granularity must not be 0.
void FineSearchRange(LONG frequency, LONG lowerBound, LONG nextChannel, LONG granularity, LONG* first, LONG* end) {
  const double g = granularity;
  const LONG lower = std::min<LONG>(7, static_cast<LONG>((frequency - static_cast<double>(lowerBound)) / g * 0.5));
  const LONG upper = std::min<LONG>(7, static_cast<LONG>((nextChannel - static_cast<double>(frequency)) / g * 0.5));
  *first = frequency - granularity * std::max<LONG>(0, lower);
  *end = frequency + granularity * std::max<LONG>(0, upper);
}

// Both ends of the range count: in channels 1 to 4, channel 1 done is 25 percent and channel 4 is
// 100. An empty range is finished at once, which also keeps the division from meeting 0.
float ScanProgress(LONG scannedChannel, LONG minimum, LONG maximum) {
  if (maximum < minimum) return 100.0f;
  const double done = static_cast<double>(scannedChannel - minimum + 1) / (maximum - minimum + 1) * 100.0;
  return static_cast<float>(std::clamp(done, 0.0, 100.0));
}

// ------------------------------------------------------- controller members

IJXTuner* CDirectShowController::Tuner() {
  // The tuner interface is a member of the controller, so the pointer is good as long as the
  // controller lives. The owner is set on each request because the interface forwards its work to
  // it.
  m_Tuner.m_JXTuner.m_pOwner = this;
  return &m_Tuner.m_JXTuner;
}

// Looks upstream of the capture filter for the tuner. The caller owns the reference returned; null
// means that no graph is built or that the device has no tuner.
IAMTVTuner* CDirectShowController::GetTVTuner() {
  if (!m_pCaptureGraphBuilder || !m_pCaptureFilter) return nullptr;
  IAMTVTuner* tuner = nullptr;
  if (FAILED(m_pCaptureGraphBuilder->FindInterface(&LOOK_UPSTREAM_ONLY, m_pCaptureFilter, IID_IAMTVTuner,
                                                   reinterpret_cast<void**>(&tuner))))
    return nullptr;
  return tuner;
}

HRESULT CDirectShowController::SetChannel(LONG channel) {
  // 0 stands for no channel and is refused before the tuner is touched.
  if (channel == 0) return E_FAIL;
  JxComPtr<IAMTVTuner> tuner;
  tuner.Attach(GetTVTuner());
  if (!tuner) return E_FAIL;
  tuner->put_Mode(AMTUNER_MODE_TV);
  return tuner->put_Channel(channel, AMTUNER_SUBCHAN_DEFAULT, AMTUNER_SUBCHAN_DEFAULT);
}

HRESULT CDirectShowController::GetChannelRange(LONG* minimum, LONG* maximum) {
  if (!minimum || !maximum) return E_FAIL;
  // -1 marks a bound as unknown. StartScan fills the two, and from then on they answer without
  // asking the tuner or checking the video input, until ShowChannelPage sets them back to -1.
  if (m_Tuner.m_nChannelMin != -1 && m_Tuner.m_nChannelMax != -1) {
    *minimum = m_Tuner.m_nChannelMin;
    *maximum = m_Tuner.m_nChannelMax;
    return S_OK;
  }
  if (GetCurrentVideoInputType() != PhysConn_Video_Tuner) return E_FAIL;
  JxComPtr<IAMTVTuner> tuner;
  tuner.Attach(GetTVTuner());
  if (!tuner) return E_FAIL;
  tuner->put_Mode(AMTUNER_MODE_TV);
  return tuner->ChannelMinMax(minimum, maximum);
}

namespace {

// The tuner, when the routed video input is the tuner's.
IAMTVTuner* RoutedTuner(CDirectShowController* c) {
  // GetChannel, GetCountryCode and GetTuningSpace come through here and fail while another input
  // is shown. Their setters call GetTVTuner directly and so work with any input routed.
  if (c->GetCurrentVideoInputType() != PhysConn_Video_Tuner) return nullptr;
  return c->GetTVTuner();
}

}  // namespace

HRESULT CDirectShowController::GetChannel(LONG* channel) {
  if (!channel) return E_FAIL;
  JxComPtr<IAMTVTuner> tuner;
  tuner.Attach(RoutedTuner(this));
  if (!tuner) return E_FAIL;
  // The interface demands both subchannels as well; they are not needed here.
  LONG video = 0, audio = 0;
  return tuner->get_Channel(channel, &video, &audio);
}

HRESULT CDirectShowController::GetCountryCode(LONG* code) {
  if (!code) return E_FAIL;
  JxComPtr<IAMTVTuner> tuner;
  tuner.Attach(RoutedTuner(this));
  return tuner ? tuner->get_CountryCode(code) : E_FAIL;
}

HRESULT CDirectShowController::SetCountryCode(LONG code) {
  if (code == 0) return E_FAIL;
  JxComPtr<IAMTVTuner> tuner;
  tuner.Attach(GetTVTuner());
  return tuner ? tuner->put_CountryCode(code) : E_FAIL;
}

HRESULT CDirectShowController::GetTuningSpace(LONG* space) {
  if (!space) return E_FAIL;
  JxComPtr<IAMTVTuner> tuner;
  tuner.Attach(RoutedTuner(this));
  return tuner ? tuner->get_TuningSpace(space) : E_FAIL;
}

HRESULT CDirectShowController::SetTuningSpace(LONG space) {
  if (space == 0) return E_FAIL;
  JxComPtr<IAMTVTuner> tuner;
  tuner.Attach(GetTVTuner());
  return tuner ? tuner->put_TuningSpace(space) : E_FAIL;
}

HRESULT CDirectShowController::GetTunerInputType(LONG* type) {
  if (!type) return E_FAIL;
  JxComPtr<IAMTVTuner> tuner;
  tuner.Attach(GetTVTuner());
  return tuner ? tuner->get_InputType(0, type) : E_FAIL;
}

HRESULT CDirectShowController::SetTunerInputType(LONG type) {
  JxComPtr<IAMTVTuner> tuner;
  tuner.Attach(GetTVTuner());
  if (!tuner) return E_FAIL;
  tuner->put_Mode(AMTUNER_MODE_TV);
  return tuner->put_InputType(0, type);
}

// Tells whether the channel just set has a signal, 1 or 0, and leaves its frequency in
// m_nVideoFrequency. With fineTune it tries harder in turn: the driver's AutoTune, the channel's
// own frequency set through the property set, then the frequencies around it. AutoTune and the
// neighbour search work on m_nScanChannel, so that must be the channel tuned.
int32_t CDirectShowController::CheckSignal(BOOL fineTune) {
  JxComPtr<IAMTVTuner> tuner;
  tuner.Attach(GetTVTuner());
  if (!tuner) return 0;
  CAnalogTunerState& t = m_Tuner;
  // Below every value the tuner reports, so a SignalPresent call that fails without writing ends
  // at the range test below as no signal.
  LONG signal = -2;
  tuner->SignalPresent(&signal);
  // Read before any verdict, because GetTuningState uses the frequency as the next channel's lower
  // bound even when nothing is found here.
  tuner->get_VideoFrequency(&t.m_nVideoFrequency);
  if (signal == AMTUNER_SIGNALPRESENT) {
    DiagnosticTrace("\tsignal is present\n");
    return 1;
  }
  // Both "no signal" and "cannot measure the strength" go on to the fine search; smaller values do
  // not.
  if (signal < AMTUNER_HASNOSIGNALSTRENGTH) return 0;
  DiagnosticTrace("\tno signal present [%d]\n", static_cast<int>(signal));
  if (!fineTune) return 0;
  DiagnosticTrace("\ttry finetuning\n");
  DiagnosticTrace("\t\tuse AutoTune function\n");
  LONG found = 0;
  if (SUCCEEDED(tuner->AutoTune(t.m_nScanChannel, &found)) && found) {
    tuner->StoreAutoTune();
    // AutoTune may have moved the frequency, so it is read again for the channel's entry.
    tuner->get_VideoFrequency(&t.m_nVideoFrequency);
    DiagnosticTrace("\t\tchannel found with AutoTune\n");
    return 1;
  }
  DiagnosticTrace("\t\tuse IKSProperty check base frequency\n");
  ModeCaps caps;
  if (FAILED(ReadModeCaps(tuner.Get(), &caps))) return 0;
  if (FAILED(SetFrequency(tuner.Get(), caps, t.m_nVideoFrequency))) return 0;
  LONG indicator = 0;
  if (FAILED(ReadIndicator(tuner.Get(), caps, &indicator))) return 0;
  if (indicator != 0) {
    DiagnosticTrace("\t\ttry video frequency %d - TunerStatus.SignalStrength = %d\n",
                    static_cast<int>(t.m_nVideoFrequency), static_cast<int>(indicator));
    return 1;
  }
  DiagnosticTrace("\t\tuse IKSProperty check neighbour frequencies\n");
  // The next channel is tuned briefly just to learn its frequency, the upper limit of the search,
  // and then the scanned channel is set again.
  tuner->put_Channel(t.m_nScanChannel + 1, AMTUNER_SUBCHAN_DEFAULT, AMTUNER_SUBCHAN_DEFAULT);
  tuner->get_VideoFrequency(&t.m_nNextChannelFrequency);
  tuner->put_Channel(t.m_nScanChannel, AMTUNER_SUBCHAN_DEFAULT, AMTUNER_SUBCHAN_DEFAULT);
  const LONG g = t.m_nTuningGranularity;
  // The granularity is -1 unless StartScan ran with kScanFineTune. A value of 0 or less would
  // divide by zero in FineSearchRange or keep the loop below from moving forward.
  if (g <= 0) return 0;
  LONG first = 0, end = 0;
  FineSearchRange(t.m_nVideoFrequency, t.m_nLowerFrequencyBound, t.m_nNextChannelFrequency, g, &first, &end);
  // At most 7 steps down and 7 up, so 14 tries, with 200 ms of waiting each: up to 2.8 seconds for
  // a channel without a signal.
  for (LONG s = first; s < end; s += g) {
    t.m_nSearchFrequency = s;
    Settle(200);
    if (FAILED(SetFrequency(tuner.Get(), caps, s))) return 0;
    indicator = 0;
    if (FAILED(ReadIndicator(tuner.Get(), caps, &indicator))) return 0;
    if (indicator != 0) {
      DiagnosticTrace("\t\ttry video frequency %d - TunerStatus.SignalStrength = %d\n", static_cast<int>(s),
                      static_cast<int>(indicator));
      // Keeps the frequency that worked, so that the channel's entry stores it in place of the
      // channel's standard one.
      t.m_nVideoFrequency = s;
      return 1;
    }
  }
  return 0;
}

// Prepares a scan but tunes nothing; GetTuningState then does one channel per call. m_nScanFlags
// must be set before, as SetScanState does.
HRESULT CDirectShowController::StartScan() {
  if (!HasRecorderWindow()) return E_FAIL;
  // Comes before the range is asked for, since GetChannelRange fails on an unknown range unless
  // the tuner is the routed video input.
  RouteTuner(this);
  CAnalogTunerState& t = m_Tuner;
  LONG minimum = 0, maximum = 0;
  HRESULT hr = GetChannelRange(&minimum, &maximum);
  if (FAILED(hr)) return hr;
  t.m_nChannelMin = minimum;
  t.m_nChannelMax = maximum;
  t.m_nTunerMinFrequency = t.m_nTunerMaxFrequency = t.m_nLowerFrequencyBound = -1;
  t.m_nVideoFrequency = t.m_nNextChannelFrequency = t.m_nTuningGranularity = t.m_nSearchFrequency = -1;
  t.m_nScanChannel = minimum;
  if (t.m_nScanFlags & kScanFineTune) {
    JxComPtr<IAMTVTuner> tuner;
    tuner.Attach(RoutedTuner(this));
    if (!tuner) return E_FAIL;
    ModeCaps caps;
    if (FAILED(hr = ReadModeCaps(tuner.Get(), &caps))) return hr;
    t.m_nTunerMinFrequency = caps.minimum;
    t.m_nTunerMaxFrequency = caps.maximum;
    // The first channel has no scanned neighbour below it, so its search is limited by the tuner's
    // lowest frequency.
    t.m_nLowerFrequencyBound = caps.minimum;
    t.m_nTuningGranularity = caps.granularity;
  }
  t.m_nScanFirstChannel = minimum;
  // Set last, so that a start which failed above does not leave the scan marked as running.
  t.m_nScanState = kScanRunning;
  return S_OK;
}

HRESULT CDirectShowController::StopScan() {
  m_Tuner.m_nScanState = kScanIdle;
  const CaptureTvServices tv = Tv();
  // The channels found so far are saved even when the scan is stopped half way.
  if (m_Tuner.m_pChannelMap && tv.saveChannels) tv.saveChannels(m_Tuner.m_pChannelMap);
  return S_OK;
}

HRESULT CDirectShowController::RemoveSelectedChannel() {
  const CaptureTvServices tv = Tv();
  if (!m_Tuner.m_pChannelMap || !tv.deleteSelectedChannel) return E_FAIL;
  return tv.deleteSelectedChannel(m_Tuner.m_pChannelMap);
}

HRESULT CDirectShowController::FillDeviceEntry(CHANNEL_LIST_ENTRY* entry) {
  if (!entry) return E_FAIL;
  std::memset(entry->szName, 0, sizeof entry->szName);
  // One byte less than the field is copied, so the zero left by memset ends even a name that was
  // cut.
  std::strncpy(entry->szName, m_strVideoDeviceName.c_str(), sizeof entry->szName - 1);
  // In a device entry pBinding holds the tuner's interface pointer, in a channel entry a
  // frequency. No reference is taken, so the entry must not be used to reach a controller that is
  // gone.
  entry->pBinding = reinterpret_cast<intptr_t>(static_cast<IUnknown*>(Tuner()));
  return S_OK;
}

HRESULT CDirectShowController::FineTuneChannel(CHANNEL_LIST_ENTRY* entry, LONG steps) {
  if (!entry) return E_FAIL;
  // The channel is set first, so that a frequency read back from the tuner below belongs to this
  // entry's channel.
  HRESULT hr = SetChannel(entry->nChannel);
  JxComPtr<IAMTVTuner> tuner;
  tuner.Attach(GetTVTuner());
  if (!tuner) return E_FAIL;
  ModeCaps caps;
  if (FAILED(hr = ReadModeCaps(tuner.Get(), &caps))) return hr;
  // An entry that keeps no frequency of its own starts from the channel's.
  LONG frequency = static_cast<LONG>(entry->pBinding);
  if (frequency == 0) tuner->get_VideoFrequency(&frequency);
  // The steps are signed: from 1000 with granularity 10, -2 steps give 980.
  const LONG moved = frequency + steps * caps.granularity;
  hr = SetFrequency(tuner.Get(), caps, moved);
  entry->pBinding = moved;
  return hr;
}

// -------------------------------------------------------------- scan steps

namespace {

// Files a channel under its device in the channel map. A frequency of 0 means that none is known
// yet, and Tune fills it in when the channel is first shown.
HRESULT AddScannedChannel(CDirectShowController* c, LONG channel, LONG frequency) {
  const CaptureTvServices tv = Tv();
  CChannelMap* map = c->m_Tuner.m_pChannelMap;
  CHANNEL_LIST_ENTRY* device = tv.findDeviceEntry && map ? tv.findDeviceEntry(map, c->Tuner()) : nullptr;
  if (!device || !tv.addChannelEntry) return E_FAIL;
  auto* entry = new CHANNEL_LIST_ENTRY{};
  entry->nType = ENTRY_KIND_CHANNEL;
  entry->dwFlags = ENTRY_ACTIVE;
  entry->nChannel = channel;
  entry->pBinding = frequency;
  // The map answers with the entry it holds for this channel. If that is the new one, the map
  // keeps it and it is linked in below; otherwise it was not taken up and is deleted here.
  CHANNEL_LIST_ENTRY* taken = tv.addChannelEntry(map, entry, device, 0);
  if (taken == entry) {
    DiagnosticTrace("Add Channel: %s\n", entry->szName);
    entry->pParent = device;
    if (!device->pFirstChild) {
      device->pFirstChild = entry;
    } else {
      // Appended behind the device's last child, so the channels stand in the order in which they
      // were found.
      CHANNEL_LIST_ENTRY* last = device->pFirstChild;
      while (last->pNext) last = last->pNext;
      last->pNext = entry;
      entry->pPrev = last;
    }
  } else {
    delete entry;
  }
  if (tv.refreshChannelListWindow) tv.refreshChannelListWindow(map);
  return S_OK;
}

}  // namespace

HRESULT CDirectShowController::AddChannel(LONG channel) {
  // A negative channel asks for the first one of the tuner's range.
  if (channel < 0) {
    LONG minimum = 0, maximum = 0;
    if (FAILED(GetChannelRange(&minimum, &maximum))) return E_FAIL;
    channel = minimum;
  }
  return AddScannedChannel(this, channel, 0);
}

// The interface lives inside the controller, so it shares the controller's identity and reference
// count and has no lifetime of its own.
HRESULT CJXTunerInterface::QueryInterface(REFIID riid, void** object) { return m_pOwner->QueryInterface(riid, object); }
ULONG CJXTunerInterface::AddRef() { return m_pOwner->AddRef(); }
ULONG CJXTunerInterface::Release() { return m_pOwner->Release(); }

// record->state carries the order here, start or stop, not a result. A start is accepted from idle
// and a stop while running; other values change nothing and return S_OK.
HRESULT CJXTunerInterface::SetScanState(JXScanState* record, LONG value) {
  if (!record || record->size != kScanStateSize) return E_FAIL;
  CAnalogTunerState& t = m_pOwner->m_Tuner;
  const bool digital = m_pOwner->IsDigitalTvController() != 0;
  const int16_t state = digital ? static_cast<int16_t>(m_pOwner->DigitalScanState()) : t.m_nScanState;
  if (record->state == kScanModeStart) {
    if (state != kScanIdle) return E_FAIL;
    // Stored before StartScan, which reads the fine tuning flag from it.
    t.m_nScanFlags = static_cast<int16_t>(value);
    // A scan that cannot start says so.
    return m_pOwner->StartScan();
  }
  if (record->state == kScanModeStop) {
    if (state != kScanRunning) return E_FAIL;
    t.m_nScanFlags = static_cast<int16_t>(value);
    m_pOwner->StopScan();
  }
  return S_OK;
}

// Reports the scan's state and, with step 1, also scans one channel, so the caller's repeated
// calls drive the scan. For channels 2 to 4 three steps report about 33, 67 and 100 percent. A
// further step tunes nothing and reports 100 again; the state stays running until SetScanState
// stops it.
HRESULT CJXTunerInterface::GetTuningState(JXScanState* record, LONG step) {
  if (!record || record->size != kScanStateSize) return E_FAIL;
  if (m_pOwner->IsDigitalTvController()) {
    record->state = m_pOwner->DigitalScanState();
    // One step tunes the next transponder and reads its tables.
    return step == 1 ? m_pOwner->DigitalScanStep(record) : S_OK;
  }
  CAnalogTunerState& t = m_pOwner->m_Tuner;
  record->state = t.m_nScanState;
  if (t.m_nScanState != kScanRunning || step != 1) return S_OK;
  record->progress = 100.0f;
  if (t.m_nScanChannel <= t.m_nChannelMax && t.m_nChannelMax >= t.m_nChannelMin) {
    m_pOwner->SetChannel(t.m_nScanChannel);
    DiagnosticTrace("\tGetTuningState: set TV Tuner Channel: %d\n", static_cast<int>(t.m_nScanChannel));
    // The tuner gets half a second to lock on the new channel before the signal is judged.
    Settle(500);
    if (m_pOwner->CheckSignal((t.m_nScanFlags & kScanFineTune) != 0))
      AddScannedChannel(m_pOwner, t.m_nScanChannel, t.m_nVideoFrequency);
    // The next channel's fine search goes down no further than half way to this one.
    t.m_nLowerFrequencyBound = t.m_nVideoFrequency;
    // The share of the range's channels done.
    record->progress = ScanProgress(t.m_nScanChannel, t.m_nChannelMin, t.m_nChannelMax);
    ++t.m_nScanChannel;
  }
  return S_OK;
}

HRESULT CJXTunerInterface::Tune(CHANNEL_LIST_ENTRY* entry) {
  if (m_pOwner->IsDigitalTvController()) return m_pOwner->TuneDigitalEntry(entry);
  CAnalogTunerState& t = m_pOwner->m_Tuner;
  // Refused during a scan, because tuning would pull the tuner away from the channel being
  // checked.
  if (!entry || t.m_nScanState != kScanIdle || !HasRecorderWindow()) return E_FAIL;
  const uint32_t input = entry->dwFlags & 0xFFFF;
  if (input == ENTRY_INPUT_SVHS || input == ENTRY_INPUT_COMPOSITE) {
    const bool sVideo = input == ENTRY_INPUT_SVHS;
    // The low byte of the channel number tells which of several like inputs is meant: 17 is the
    // first S-Video input (ordinal 0) and 28 the second composite one (ordinal 1).
    const LONG ordinal = (entry->nChannel & 0xFF) - (sVideo ? 17 : 27);
    m_pOwner->SelectAudioInput(PhysConn_Audio_Line);
    m_pOwner->SelectVideoInput(sVideo ? PhysConn_Video_SVideo : PhysConn_Video_Composite, ordinal);
  } else {
    RouteTuner(m_pOwner);
    if (SUCCEEDED(m_pOwner->SetChannel(entry->nChannel))) {
      JxComPtr<IAMTVTuner> tuner;
      tuner.Attach(m_pOwner->GetTVTuner());
      if (tuner) {
        // A frequency kept in the entry, from fine tuning or a scan, overrides the channel's
        // standard one. An entry without one takes over the frequency the tuner chose.
        if (entry->pBinding != 0) {
          ModeCaps caps;
          if (SUCCEEDED(ReadModeCaps(tuner.Get(), &caps))) SetFrequency(tuner.Get(), caps, static_cast<LONG>(entry->pBinding));
        } else {
          LONG frequency = 0;
          if (SUCCEEDED(tuner->get_VideoFrequency(&frequency))) entry->pBinding = frequency;
        }
      }
    }
  }
  const CaptureTvServices tv = Tv();
  if (t.m_pChannelPage && tv.showAnalogChannelEntry) tv.showAnalogChannelEntry(t.m_pChannelPage, entry);
  return S_OK;
}

HRESULT CJXTunerInterface::ShowChannelPage(JXChannelPageRequest* request) {
  if (m_pOwner->IsDigitalTvController()) return request ? m_pOwner->ShowDigitalChannelPage(request) : E_FAIL;
  CAnalogTunerState& t = m_pOwner->m_Tuner;
  // Forgets the known range on each call for the page, so that it is asked from the tuner again.
  t.m_nChannelMin = t.m_nChannelMax = -1;
  if (!request) return E_FAIL;
  if (request->destroy) {
    if (t.m_pChannelPage) {
      t.m_pChannelPage->DestroyWindow();
      delete t.m_pChannelPage;
    }
    t.m_pChannelPage = nullptr;
    return S_OK;
  }
  if (t.m_pChannelPage) {
    // A page whose window is still there is kept as it is. If the window is gone, just the object
    // is left over; it is deleted and a new page is made.
    if (t.m_pChannelPage->GetSafeHwnd()) return S_OK;
    delete t.m_pChannelPage;
    t.m_pChannelPage = nullptr;
  }
  if (!HasRecorderWindow()) return E_FAIL;
  RouteTuner(m_pOwner);
  const CaptureTvServices tv = Tv();
  CWnd* page = tv.createAnalogChannelPage ? tv.createAnalogChannelPage(m_pOwner->Tuner(), request->parent) : nullptr;
  if (!page) return E_FAIL;
  page->MoveWindow(request->left, request->top, request->right - request->left, request->bottom - request->top, TRUE);
  page->ShowWindow(SW_SHOW);
  if (tv.showAnalogChannelEntry) tv.showAnalogChannelEntry(page, request->entry);
  // From here on the state owns the page, until a request with `destroy` set ends it or a later
  // call finds its window gone.
  t.m_pChannelPage = page;
  return S_OK;
}
