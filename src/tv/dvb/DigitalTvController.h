// The capture engine's controller of a digital TV receiver: the capture
// factory makes it for a DVB tuner; it lends the engine's calls (open the
// device, preview, the channel map, the channel search) to the receiver's
// own controller, which builds and tunes the receiver's graph.
#pragma once

#include <memory>

#include "capture/dscapturectrl/DirectShowController.h"
#include "tv/dvb/BdaCaptureController.h"

class CDigitalTvController : public CDirectShowController {
 public:
  CDigitalTvController(const char* name, IUnknown* outer, HRESULT* result);
  ~CDigitalTvController() override;

  HRESULT Initialize(const JXVideoDevice* device) override;
  HRESULT Shutdown() override;
  // The receiver's sound comes in its own stream: no sound device is bound.
  HRESULT SetAudioDevice(IMoniker* device) override;
  HRESULT BuildPreviewGraph(DWORD flags) override;
  HRESULT TearDownPreviewGraph() override;
  int32_t IsDigitalTvController() override { return 1; }
  // An open channel page shows the tuned channel.
  HRESULT TuneDigitalEntry(CHANNEL_LIST_ENTRY* entry) override;
  int32_t DigitalScanState() override { return m_Receiver.ScanState(); }
  HRESULT DigitalScanStep(JXScanState* record) override;
  // The page of the receiver's network type in the request's rectangle, or
  // (destroy) the open page closed.
  HRESULT ShowDigitalChannelPage(JXChannelPageRequest* request) override;
  HRESULT GetDvbNetworkType(int32_t* type) override;
  // The receiver's channel order: the item of that index is tuned.
  HRESULT SetChannel(LONG index) override;
  int32_t IsRecording() override { return m_Receiver.IsCapturing(); }
  int32_t HasRecordedData() override { return m_Receiver.HasRecordedData(); }
  HRESULT SetChannelMap(CChannelMap* map) override;
  HRESULT StartScan() override;
  HRESULT StopScan() override;
  // The LNB configuration; on OK the current channel is tuned anew.
  HRESULT ShowPropertyDialog(HWND parent) override;

  CBDACaptureCtrl& Receiver() { return m_Receiver; }

 private:
  CBDACaptureCtrl m_Receiver;
};
