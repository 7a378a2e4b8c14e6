#include "tv/dvb/DigitalTvController.h"

#include "capture/capturebase/CaptureBase.h"
#include "capture/common/CaptureTvServices.h"
#include "tv/dvb/DigitalTvInstall.h"
#include "tv/dvb/LnbDialog.h"

CDigitalTvController::CDigitalTvController(const char* name, IUnknown* outer, HRESULT* result)
    : CDirectShowController(name, outer, result) {}

CDigitalTvController::~CDigitalTvController() { m_Receiver.Shutdown(); }

HRESULT CDigitalTvController::Initialize(const JXVideoDevice* device) {
  if (!device || !device->moniker) return E_POINTER;
  return m_Receiver.Initialize(device->moniker);
}

HRESULT CDigitalTvController::Shutdown() { return m_Receiver.Shutdown(); }

HRESULT CDigitalTvController::BuildPreviewGraph(DWORD flags) { return m_Receiver.BuildPreviewGraph(flags); }

HRESULT CDigitalTvController::TearDownPreviewGraph() { return m_Receiver.StopPreview(); }

HRESULT CDigitalTvController::GetDvbNetworkType(int32_t* type) {
  if (!type) return E_POINTER;
  *type = m_Receiver.m_eNetType;
  return S_OK;
}

HRESULT CDigitalTvController::SetChannelMap(CChannelMap* map) {
  // The map knows the device by this controller's tuner interface.
  return m_Receiver.AttachChannelMap(map, Tuner());
}

HRESULT CDigitalTvController::StartScan() { return m_Receiver.StartScan(); }

HRESULT CDigitalTvController::StopScan() { return m_Receiver.StopScan(); }

HRESULT CDigitalTvController::ShowPropertyDialog(HWND) {
  if (RunLnbDialog(&m_Receiver, nullptr)) m_Receiver.SwitchChannel(0, true);
  return 0;
}

void InstallDigitalTvControllerServices() {
  CaptureTvServiceSlot().Update([](CaptureTvServices& s) {
    s.createDigitalTvController = []() -> IUnknown* {
      HRESULT result = S_OK;
      auto* controller = new (std::nothrow) CDigitalTvController(nullptr, nullptr, &result);
      if (!controller) return nullptr;
      controller->AddRef();
      return static_cast<CJXUnknown*>(controller);
    };
    s.isDigitalTvController = [](IUnknown* controller) {
      return dynamic_cast<CDigitalTvController*>(static_cast<CJXUnknown*>(controller)) != nullptr;
    };
  });
}
