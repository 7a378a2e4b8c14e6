/*
 * Hands the television code to the lower libraries as function pointers written into their service
 * slots, so that these can ask for a country's norm or work on a channel map without naming its
 * class. The lambdas capture nothing and keep no state: the map travels as an argument, and
 * whoever creates it holds it until it is passed to the delete call. Each call that takes a map
 * accepts null, answering with a null pointer or E_FAIL, or doing nothing.
 */
#include "tv/services/TvServices.h"

#include "capture/common/CaptureTvServices.h"
#include "core/memory/ProgramBase.h"
#include "tv/channels/AnalogChannelPage.h"
#include "tv/channels/ChannelMap.h"
#include "tv/dvb/DigitalTvInstall.h"
#include "tv/recorder/EngineRecorderCapture.h"
#include "tv/recorder/VideoRecorder.h"
#include "tv/standards/CountryStandards.h"

void InstallTvServices() {
  InstallRecorderServices();
  // The recorder window opens the capture engine's device.
  InstallEngineRecorderCapture();
  // The receiver's filters and those behind it in a digital TV graph, and
  // the DVB adapters of the system.
  InstallDigitalTvClasses();
  InstallDigitalTvControllerServices();
  ProgramBaseServiceSlot().Update([](ProgramBaseServices& base) {
    base.isNtscCountry = tvnorm::IsNtscCountry;
  });
  CaptureTvServiceSlot().Update([](CaptureTvServices& s) {
    s.getCountryName = tvnorm::GetCountryNameByCode;
    s.getCountryTvStandard = tvnorm::GetCountryTvStandard;
    // The null argument makes the warning compare the user's country with the norm the program
    // itself uses.
    s.showCountryStandardWarning = [] { tvnorm::ShowTvSystemWarning(nullptr); };
    s.createChannelMap = []() -> CChannelMap* { return new CChannelMap(); };
    s.deleteChannelMap = [](CChannelMap* map) { delete map; };
    s.attachDevice = [](CChannelMap* map, IUnknown* tuner, TSettings* settings) -> HRESULT {
      // The settings are checked too, because the device description is read from them; a null
      // tuner is passed on.
      if (!map || !settings) return E_FAIL;
      return map->AttachDevice(tuner, settings, settings->szDeviceDescription);
    };
    s.addChannelEntry = [](CChannelMap* map, CHANNEL_LIST_ENTRY* entry, CHANNEL_LIST_ENTRY* device,
                           int32_t flag) -> CHANNEL_LIST_ENTRY* {
      return map ? map->AddEntry(entry, device, flag) : nullptr;
    };
    s.findDeviceEntry = [](CChannelMap* map, IUnknown* tuner) -> CHANNEL_LIST_ENTRY* {
      return map ? map->FindDeviceByTuner(tuner) : nullptr;
    };
    s.refreshCurrentChannel = [](CChannelMap* map) -> CHANNEL_LIST_ENTRY* {
      return map ? map->RefreshCurrentChannel() : nullptr;
    };
    s.refreshChannelListWindow = [](CChannelMap* map) {
      if (map) map->RefreshChannelListWindow();
    };
    s.deleteSelectedChannel = [](CChannelMap* map) -> HRESULT {
      return map ? map->DeleteSelectedEntry(nullptr) : E_FAIL;
    };
    s.createAnalogChannelPage = [](IUnknown* tuner, CWnd* parent) -> CWnd* {
      return CreateAnalogChannelPageOf(tuner, parent);
    };
    s.showAnalogChannelEntry = [](CWnd* page, CHANNEL_LIST_ENTRY* entry) {
      // A null page or one of another class fails the cast and is left alone.
      if (auto* analog = dynamic_cast<CChannelPropertyPage_Analog*>(page)) analog->SetChannel(entry);
    };
    // SaveChannelMap reports success as 0; each other result becomes E_FAIL.
    s.saveChannels = [](CChannelMap* map) -> HRESULT { return map && map->SaveChannelMap() == 0 ? 0 : E_FAIL; };
    s.unregisterTuner = [](CChannelMap* map, IUnknown* tuner) -> HRESULT {
      return map ? map->DetachDevice(tuner) : E_FAIL;
    };
  });
}
