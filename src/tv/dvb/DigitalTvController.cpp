/*
 * Lends the capture engine's calls to the embedded receiver controller, m_Receiver, and looks
 * after the channel page. The page's pointer is kept in the receiver, but this class creates,
 * closes and deletes the page, so the pointer must be cleared whenever the page goes. The services
 * at the end let the engine make such a controller and recognise one by its class.
 */
#include "tv/dvb/DigitalTvController.h"

#include "capture/capturebase/CaptureBase.h"
#include "capture/common/CaptureTvServices.h"
#include "tv/dvb/DigitalTvInstall.h"
#include "tv/dvb/DvbChannelPages.h"
#include "tv/dvb/LnbDialog.h"

CDigitalTvController::CDigitalTvController(const char* name, IUnknown* outer, HRESULT* result)
    : CDirectShowController(name, outer, result) {}

// The page goes before the receiver is shut down. Its pointer is cleared first, so the receiver no
// longer holds a page that is being destroyed.
CDigitalTvController::~CDigitalTvController() {
  if (CChannelPropertyPage_DVB* page = m_Receiver.ChannelPage()) {
    m_Receiver.SetChannelPage(nullptr);
    if (page->GetSafeHwnd()) page->DestroyWindow();
    delete page;
  }
  m_Receiver.Shutdown();
}

HRESULT CDigitalTvController::TuneDigitalEntry(CHANNEL_LIST_ENTRY* entry) {
  const HRESULT hr = m_Receiver.Tune(entry);
  // The page follows a successful tune; after a failure it keeps showing the former channel.
  if (SUCCEEDED(hr))
    if (CChannelPropertyPage_DVB* page = m_Receiver.ChannelPage(); page && page->GetSafeHwnd())
      page->OnChannelSelected(entry);
  return hr;
}

HRESULT CDigitalTvController::DigitalScanStep(JXScanState* record) {
  CBDACaptureCtrl::TuningState state;
  // The query writes its count of new programs through a pointer. The count is dropped here; the
  // record gets the state alone.
  int32_t found = 0;
  state.newPrograms = &found;
  const HRESULT hr = m_Receiver.GetTuningState(&state, 1);
  if (record) record->state = state.state;
  return hr;
}

HRESULT CDigitalTvController::ShowDigitalChannelPage(JXChannelPageRequest* request) {
  CChannelPropertyPage_DVB* page = m_Receiver.ChannelPage();
  // Closing succeeds even when no page is open.
  if (request->destroy) {
    m_Receiver.SetChannelPage(nullptr);
    if (page) {
      if (page->GetSafeHwnd()) page->DestroyWindow();
      delete page;
    }
    return S_OK;
  }
  // A page that is already open stays as it is, and the request's rectangle is not applied to it.
  if (page && page->GetSafeHwnd()) return S_OK;
  // A page object whose window is gone cannot be shown again, so it is replaced. Deleting null
  // does nothing.
  delete page;
  m_Receiver.SetChannelPage(nullptr);
  page = CreateDvbChannelPage(m_Receiver.m_eNetType, Tuner(), request->parent);
  if (!page) return E_FAIL;
  m_Receiver.SetChannelPage(page);
  // MoveWindow takes a width and a height, not the far corner: left 10 and right 110 give 100.
  page->MoveWindow(request->left, request->top, request->right - request->left, request->bottom - request->top, TRUE);
  page->ShowWindow(SW_SHOW);
  return S_OK;
}

HRESULT CDigitalTvController::Initialize(const JXVideoDevice* device) {
  if (!device || !device->moniker) return E_POINTER;
  return m_Receiver.Initialize(device->moniker);
}

HRESULT CDigitalTvController::Shutdown() { return m_Receiver.Shutdown(); }

HRESULT CDigitalTvController::SetAudioDevice(IMoniker*) { return S_OK; }

HRESULT CDigitalTvController::BuildPreviewGraph(DWORD flags) { return m_Receiver.BuildPreviewGraph(flags); }

HRESULT CDigitalTvController::TearDownPreviewGraph() { return m_Receiver.StopPreview(); }

HRESULT CDigitalTvController::GetDvbNetworkType(int32_t* type) {
  if (!type) return E_POINTER;
  *type = m_Receiver.m_eNetType;
  return S_OK;
}

// The result of the switch is not passed on; the caller gets S_OK in either case.
HRESULT CDigitalTvController::SetChannel(LONG index) {
  m_Receiver.SwitchChannel(static_cast<int>(index), false);
  return S_OK;
}

HRESULT CDigitalTvController::SetChannelMap(CChannelMap* map) {
  // The map knows the device by this controller's tuner interface.
  return m_Receiver.AttachChannelMap(map, Tuner());
}

HRESULT CDigitalTvController::StartScan() { return m_Receiver.StartScan(); }

HRESULT CDigitalTvController::StopScan() { return m_Receiver.StopScan(); }

HRESULT CDigitalTvController::ShowPropertyDialog(HWND parent) {
  if (RunLnbDialog(&m_Receiver, CWnd::FromHandle(parent))) m_Receiver.SwitchChannel(0, true);
  return 0;
}

void InstallDigitalTvControllerServices() {
  CaptureTvServiceSlot().Update([](CaptureTvServices& s) {
    s.createDigitalTvController = []() -> IUnknown* {
      HRESULT result = S_OK;
      auto* controller = new (std::nothrow) CDigitalTvController(nullptr, nullptr, &result);
      if (!controller) return nullptr;
      // The reference handed to the caller.
      controller->AddRef();
      // The pointer goes out as the CJXUnknown base, and the check below casts back through the
      // same base. Both casts must name the same one.
      return static_cast<CJXUnknown*>(controller);
    };
    s.isDigitalTvController = [](IUnknown* controller) {
      return dynamic_cast<CDigitalTvController*>(static_cast<CJXUnknown*>(controller)) != nullptr;
    };
  });
}
