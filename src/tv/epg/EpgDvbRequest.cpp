// The guide's DVB request: the digital tuner collects the guide data of the
// channel it is on; a 50 ms timer on the user-interface thread follows its
// progress, takes the events into the store and ends the request when the
// tuner reports it complete, at 100 %, or when the progress has not moved
// for 164 ticks. The tuner is the digital TV receiver the recorder window's
// capture engine has open; each step asks for it again.
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "capture/captureengine/CaptureEngine.h"
#include "core/log/Logger.h"
#include "platform/mfc/Time.h"
#include "platform/ui/User.h"
#include "records/ChannelList.h"
#include "tv/channels/ChannelMap.h"
#include "tv/dvb/DigitalTvController.h"
#include "tv/dvb/EpgInterface.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/EpgDialog.h"
#include "tv/epg/RecorderClock.h"
#include "tv/recorder/EngineRecorderCapture.h"
#include "tv/recorder/VideoRecorder.h"

namespace {

constexpr UINT_PTR kDvbRequestTimer = 2049;
constexpr UINT kDvbRequestTickMs = 50;
constexpr unsigned kReadingString = 5573;

void DvbRequestTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  if (CJXEPG* guide = g_pEPG) guide->OnDvbRequestTick();
}

// The receiver of the digital TV controller that the recorder window's
// capture engine drives; null without the window, without a device or for
// an analog one.
CBDACaptureCtrl* RecorderDigitalReceiver() {
  CRecorder* recorder = GetRecorderWindow();
  auto* capture = recorder ? dynamic_cast<CEngineRecorderCapture*>(recorder->Capture()) : nullptr;
  if (!capture) return nullptr;
  auto* digital = dynamic_cast<CDigitalTvController*>(capture->Engine().Controller());
  return digital ? &digital->Receiver() : nullptr;
}

}  // namespace

void CJXEPG::SetDvbSource(CEPGInterface* epg, std::function<CHANNEL_LIST_ENTRY*(int)> channelOfService) {
  dvbEpg_ = epg;
  dvbChannelOfService_ = std::move(channelOfService);
}

CEPGInterface* CJXEPG::DvbSource() const {
  if (dvbEpg_) return dvbEpg_;
  CBDACaptureCtrl* receiver = RecorderDigitalReceiver();
  return receiver ? receiver->GetEPGInterface() : nullptr;
}

CHANNEL_LIST_ENTRY* CJXEPG::DvbChannelOfService(int serviceId) const {
  if (dvbEpg_) return dvbChannelOfService_ ? dvbChannelOfService_(serviceId) : nullptr;
  CBDACaptureCtrl* receiver = RecorderDigitalReceiver();
  return receiver ? receiver->FindChannelByServiceId(serviceId) : nullptr;
}

void CJXEPG::SetChannelMap(CChannelMap* map) {
  std::lock_guard<std::mutex> hold(mapLock_);
  channelMap_ = map;
}

DWORD CJXEPG::GetChannelKey(const CHANNEL_LIST_ENTRY* channel) const {
  return channelMap_ && channel ? channelMap_->GetChannelKey(channel) : 0;
}

bool CJXEPG::HasCurrentChannelEvents() const {
  if (!channelMap_) return false;
  const DWORD key = GetChannelKey(channelMap_->RefreshCurrentChannel());
  if (key == 0) return false;
  std::lock_guard<std::mutex> hold(lock_);
  EPGChannelEntry* channel = FindChannelLocked(0, key);
  return channel && !channel->Events.empty();
}

EPGChannelEntry* CJXEPG::FindCurrentChannel(const EPGDayEntry* day) const {
  return FindCurrentChannel(day, CChannelMap::GetRecorderTunerKind(), IsEPGDialogWindow());
}

EPGChannelEntry* CJXEPG::FindCurrentChannel(const EPGDayEntry* day, unsigned tunerKind, bool timerDialogShown) const {
  if (!day || !channelMap_) return nullptr;
  CHANNEL_LIST_ENTRY* current = channelMap_->RefreshCurrentChannel();
  if (!current) return nullptr;
  const bool byTableName = tunerKind == kTunerKindAnalog && timerDialogShown;
  std::lock_guard<std::mutex> hold(lock_);
  for (const auto& channel : day->Channels) {
    const DWORD key = channel->ChannelKey;
    if (key == 0) continue;
    if (CChannelMap::GetDeviceIdOfKey(key) == kGuideDeviceIdOfKey253) {
      if (!byTableName) continue;
      char name[256] = {};
      if (GetTableChannelName(name, sizeof name, CChannelMap::GetChannelNumberOfKey(key)) &&
          std::strcmp(name, current->szName) == 0)
        return channel.get();
    } else if (channelMap_->FindChannelByKey(key, 0) == current) {
      return channel.get();
    }
  }
  return nullptr;
}

bool CJXEPG::RequestDvbEPG(bool strict, int days) {
  if (StartDvbEPGRequest(strict, days)) return true;
  // A request already running keeps its state.
  if (!RequestRunning) EndRequest();
  return false;
}

bool CJXEPG::StartDvbEPGRequest(bool strict, int days) {
  if (RequestRunning) return false;
  StopLoadThread();
  SetChannelFlags(kEpgChannelInRequest);
  CEPGInterface* epg = DvbSource();
  if (!epg) return false;
  // Until the end of the last day asked for, from now.
  const time_t now = JxRecorderNow().GetTime();
  time_t until = now + static_cast<time_t>(days) * 86400;
  struct tm local {};
  localtime_r(&until, &local);
  until -= local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  const BOOL requested = epg->RequestEPGInfo(now, until);
  if (strict && !requested) return false;
  epg->SetFirstEvent();
  dvbRequestSource_ = epg;
  g_pEPG = this;
  RequestRunning = true;
  SetStatusTextById(kReadingString);
  dvbTimer_ = SetTimer(nullptr, kDvbRequestTimer, kDvbRequestTickMs, DvbRequestTimerProc);
  return true;
}

void CJXEPG::OnDvbRequestTick() {
  if (dvbTimer_) KillTimer(nullptr, dvbTimer_);
  dvbTimer_ = 0;
  auto finish = [this] {
    StopDvbEPGRequest();
    SaveDayFiles();
    EndRequest();
  };
  // Another device than the one asked (the recorder reopened its device)
  // knows nothing of the request.
  CEPGInterface* epg = DvbSource();
  if (!epg || epg != dvbRequestSource_ || StopRequested) return finish();
  if (!RequestRunning) return;
  int progress = 0;
  // The tuner answers whether its collection is complete.
  const BOOL complete = epg->GetEPGRequestState(&progress);
  Progress = progress;
  if (progress) CollectDvbEvents();
  if (complete || progress >= 100) {
    TraceLog("GetEPGRequestState: %d - %d\n", static_cast<int>(complete), progress);
    epg->GetEvents(this);
    return finish();
  }
  if (StallTicks >= kDvbStallTicks) {
    epg->SaveEpgTable();
    epg->GetEvents(this);
    return finish();
  }
  StallTicks = progress == LastProgress ? StallTicks + 1 : 0;
  LastProgress = progress;
  dvbTimer_ = SetTimer(nullptr, kDvbRequestTimer, kDvbRequestTickMs, DvbRequestTimerProc);
}

bool CJXEPG::CollectDvbEvents() {
  CEPGInterface* epg = DvbSource();
  if (!epg || !channelMap_) return false;
  CHANNEL_LIST_ENTRY* current = channelMap_->RefreshCurrentChannel();
  const std::string name = current && current->szName[0] ? current->szName : "...";
  const DWORD key = GetChannelKey(current);
  if (key == 0) return false;
  bool filed = false;
  for (;;) {
    auto entry = std::make_unique<EventListEntry>();
    if (!epg->GetNextEvent(entry->Event.get())) break;
    if (InsertEvent(name.c_str(), key, entry.get(), -1)) {
      entry.release();
      filed = true;
    }
  }
  return filed;
}

bool CJXEPG::StopDvbEPGRequest() {
  CEPGInterface* epg = DvbSource();
  if (!epg || epg != dvbRequestSource_) return false;
  epg->SaveEpgTable();
  CollectDvbEvents();
  EndRequest();
  return true;
}

bool CJXEPG::StopDvbEPGRequestIfReady() {
  if (!HasCurrentChannelEvents()) return false;
  StopRequested = true;
  return true;
}

void CJXEPG::LoadStoredDvbEvents() {
  CEPGInterface* epg = DvbSource();
  if (LoadRunning || RequestRunning || !epg) return;
  SetChannelFlags(kEpgChannelInRequest);
  RequestRunning = true;
  epg->GetEvents(this);
  EndRequest();
}

void CJXEPG::AddDvbEvent(TJXEvent* event, int serviceId) {
  if (!event) return;
  SetChannelFlags(kEpgChannelInRequest);
  auto entry = std::make_unique<EventListEntry>();
  entry->Event.reset(event);
  CHANNEL_LIST_ENTRY* channel = DvbChannelOfService(serviceId);
  const std::string name = channel ? channel->szName : "";
  if (InsertEvent(name.c_str(), GetChannelKey(channel), entry.get(), -1)) entry.release();
}
