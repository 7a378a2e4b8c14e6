// Binding a device into a controller: the generic initialisation, the two
// device families with their own, the status callback registration and
// the device's dialogs.
#include <algorithm>
#include <cctype>

#include "capture/common/DeviceIdentification.h"
#include "capture/dscapturectrl/ControllerSlots.h"
#include "capture/dscapturectrl/DeviceControllers.h"
#include "core/log/Logger.h"
#include "core/system/Requesters.h"
#include "export/vidx/ModulePool.h"
#include "platform/media/dshow/GraphHelpers.h"

namespace {

using capturectrl::ReleaseAndClear;

std::string Upper(std::string text) {
  // The lambda takes unsigned char because std::toupper is undefined for the negative values that
  // a plain char can hold for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

}  // namespace

// Keeps a plain pointer and takes no reference, so the callback must outlive its registration.
// AttachPeakSink passes it to the level meters, so a callback set after the sound preview was
// built reaches them with the next build.
HRESULT CDirectShowController::SetStatusCallback(IJXUserInterfaceCallback* callback) {
  m_pStatusCallback = callback;
  return S_OK;
}

HRESULT CDirectShowController::SetStatusCallback(const CaptureStatusRegistration* record) {
  if (!record) return E_POINTER;
  m_pStatusCallback = record->callback;
  // The bit is added to those already set, so 1 becomes 3, and a later registration with another
  // mode does not clear it.
  if (record->mode == kCaptureModeNoPresetSettings) m_bSkipPresetSettings |= 2;
  return S_OK;
}

HRESULT CDirectShowController::BindForInitialize(const JXVideoDevice* device) {
  // Both lists go before the bind, so a failed bind cannot leave the previous device's formats
  // behind.
  FreePreviewCapabilities();
  FreeCaptureCapabilities();
  CaptureDeviceSelection selection;
  InitBitmapInfoHeader(&selection);
  selection.flags = kSelectByMoniker;
  selection.moniker = device->moniker;
  const HRESULT hr = BindDevice(&selection);
  if (FAILED(hr)) m_strVideoDeviceName.clear();
  return hr;
}

void CDirectShowController::TakeDeviceClock() {
  if (m_pGraphBuilder && m_pCaptureFilter) SetGraphClockFromFilter(m_pGraphBuilder, m_pCaptureFilter);
}

void CDirectShowController::RebuildCapabilities() {
  BuildPreviewCapabilities();
  BuildCaptureCapabilities();
}

void CDirectShowController::FinishInitialize(const JXVideoDevice* device, HRESULT bound) {
  if (FAILED(bound)) return;
  m_strVideoDeviceName = GetMonikerFriendlyName(device->moniker);
  // The DV output check and the graph's events belong to every bound device.
  CheckDVOutput();
  SetUpMediaEvents();
}

HRESULT CDirectShowController::Initialize(const JXVideoDevice* device) {
  if (!device || !device->moniker) return E_FAIL;
  // The size must match exactly. A record of another layout is refused here, before the
  // controller's state changes.
  if (device->size != kJXVideoDeviceSize) return E_INVALIDARG;
  const HRESULT bound = BindForInitialize(device);
  if (FAILED(bound)) return bound;
  // Another success code, such as S_FALSE, skips this block but still reaches FinishInitialize,
  // which tests with FAILED. The name and the events are then set without new lists or presets.
  if (bound == S_OK) {
    TakeDeviceClock();
    SetVideoStandard(0);
    RebuildCapabilities();
    // One bit of the flag word decides: kind 0x12 asks for the MPEG presets, 0x02 does not.
    BuildPresetTable((device->kind & 0x10) != 0);
  }
  FinishInitialize(device, bound);
  return bound;
}

HRESULT CDirectShowController::ShowDeviceDialog(HWND parent, DWORD flags) {
  // The first bit wins, so flags 3 opens the property dialog and not the format dialog.
  if (flags & 1) return ShowPropertyDialog(parent);
  if (flags & 2) return ShowFormatDialog(parent);
  return E_FAIL;
}

IJXVideoExport* CDirectShowController::CreateHwMpegEncoderExporter() {
  void* object = nullptr;
  if (FAILED(CreateModuleObject(kJxMpegHwEncLibrary, CLSID_JxMpegHwEncExporter, IID_IJXVideoExport, &object,
                                MODULE_FLAG_POOLED | MODULE_FLAG_SET_HOST)))
    return nullptr;
  return static_cast<IJXVideoExport*>(object);
}

// --- The hardware encoder cards ----------------------------------------------------

HRESULT CHauppaugeWinPVR::Initialize(const JXVideoDevice* device) {
  if (!device || !device->moniker) return E_FAIL;
  if (device->size != kJXVideoDeviceSize) return E_INVALIDARG;
  const HRESULT bound = BindForInitialize(device);
  if (FAILED(bound)) return bound;
  if (bound == S_OK) {
    TakeDeviceClock();
    if (!m_pPreviewPin && m_pCapturePin) {
      // Without a preview pin only raw pictures can be previewed.
      m_pCapturePin->AddRef();
      // HasMpeg2Output takes over one reference, which the AddRef above supplies; without it the
      // field's own reference would be used up. A pin with MPEG-2 output ends the initialisation
      // before the device name is set.
      if (HasMpeg2Output(m_pCapturePin)) return E_FAIL;
    } else if (m_pPreviewPin) {
      // Both fields now point at the preview pin, each with its own reference, because each is
      // released separately.
      ReleaseAndClear(m_pCapturePin);
      m_pCapturePin = m_pPreviewPin;
      m_pCapturePin->AddRef();
    }
    RebuildCapabilities();
    // The card scales nothing: each list's first format is only its largest.
    if (m_nPreviewFormatCount > 0) m_pPreviewFormats[0].caps.MinOutputSize = m_pPreviewFormats[0].caps.MaxOutputSize;
    if (m_nCaptureFormatCount > 0) m_pCaptureFormats[0].caps.MinOutputSize = m_pCaptureFormats[0].caps.MaxOutputSize;
    // A converter held from an earlier device leaves the graph before its slot is filled again.
    capturectrl::RemoveAndRelease(m_pGraphBuilder, DVCodec());
    HRESULT made = CreateAndAddFilter(m_pGraphBuilder, CLSID_WinPvrColorConverter, &DVCodec(), u"HauppaugeColorConverter");
    if (FAILED(made))
      made = CreateAndAddFilter(m_pGraphBuilder, CLSID_WinPvrColorConverterOld, &DVCodec(), u"HauppaugeColorConverter");
    if (SUCCEEDED(made) && DVCodec() && m_pCapturePin) {
      JxComPtr<IPin> input;
      FindInputPin(DVCodec(), input.Receive(), TRUE);
      if (input) m_pGraphBuilder->ConnectDirect(m_pCapturePin, input.Get(), nullptr);
      // The preview pin becomes the converter's output, while m_pCapturePin stays the card's own
      // pin. BuildRecordGraph relies on this pair.
      ReleaseAndClear(m_pPreviewPin);
      FindOutputPin(DVCodec(), &m_pPreviewPin);
    }
    SetVideoStandard(0);
    RebuildCapabilities();
    BuildPresetTable((device->kind & 0x10) != 0);
  }
  FinishInitialize(device, bound);
  return bound;
}

HRESULT CHauppaugeWinPVR::BuildRecordGraph(IJXRecordItem* item) {
  // The base builder reads m_pCapturePin, so the converter's output stands in for it during the
  // call. The pointers are borrowed and no reference moves; the field is put back after failure as
  // well as success.
  IPin* capture = m_pCapturePin;
  if (m_pPreviewPin) m_pCapturePin = m_pPreviewPin;
  const HRESULT hr = CDirectShowController::BuildRecordGraph(item);
  m_pCapturePin = capture;
  return hr;
}

// --- The SAA713x and 2388x TV cards ---------------------------------------------------

HRESULT CPhilips713xTuner::Initialize(const JXVideoDevice* device) {
  if (!device || !device->moniker) return E_POINTER;
  if (device->size != kJXVideoDeviceSize) return E_INVALIDARG;
  const HRESULT bound = BindForInitialize(device);
  if (FAILED(bound)) return bound;
  if (bound == S_OK) {
    TakeDeviceClock();
    RebuildCapabilities();
    // Either no format at all or a single one that IsUsableCaptureFormat refuses. Two or more
    // formats count as usable without a closer look.
    const bool unusable =
        m_nCaptureFormatCount == 0 || (m_nCaptureFormatCount == 1 && !IsUsableCaptureFormat(m_pCaptureFormats[0]));
    if (unusable && m_pPreviewPin) {
      ReleaseAndClear(m_pCapturePin);
      m_pCapturePin = m_pPreviewPin;
      m_pCapturePin->AddRef();
    }
    // The capture pin may have changed, so the lists are read again before the check below looks
    // at them.
    RebuildCapabilities();
    if (m_nCaptureFormatCount == 1 && m_pCaptureFormats[0].header.bmiHeader.biWidth == 0 &&
        m_pCaptureFormats[0].header.bmiHeader.biHeight == 0) {
      // A driver that offers one empty format cannot capture: the user is
      // told once, and the initialisation goes on.
      const std::string instance = GetCaptureDeviceInstance(device->moniker);
      ReadDriverInfo(instance);
      // The instance is put in capitals before the search, so kSaa7133BackupDriverCard has to be
      // in capitals to match. The answer selects the message text and nothing else.
      ShowMessageById(Upper(instance).find(kSaa7133BackupDriverCard) != std::string::npos
                          ? kIdsIncompatibleTvCardDriver
                          : kIdsUnsupportedDriver,
                      RequesterBox::kOk);
    }
    SetVideoStandard(0);
    RebuildCapabilities();
    BuildPresetTable((device->kind & 0x10) != 0);
  }
  FinishInitialize(device, bound);
  return bound;
}
