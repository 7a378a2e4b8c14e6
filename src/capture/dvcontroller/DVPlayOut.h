// The DV play-out controller: the DV camcorder controller turned around.
// Instead of a capture graph it adds to the camcorder's graph a video
// source and a sound source, which the live player feeds sample by sample,
// and the DV multiplexer, whose output goes straight into the camcorder's
// DV input. It can start the camcorder's recording so that the stream lands
// on tape; the tape transport, ATN and time code stay those of the
// controller.
#pragma once

#include "capture/dvcontroller/DVController.h"
#include "capture/dvcontroller/PlayOutFilters.h"

// The caller's progress text sink.
struct IDVStatusText {
  virtual ~IDVStatusText() = default;
  virtual void SetText(const char* text) = 0;
};

class CDVPlayOut : public CDVController {
 public:
  CDVPlayOut(const char* name, IUnknown* outer, HRESULT* result);
  ~CDVPlayOut() override;

  HRESULT Initialize(const JXVideoDeviceRequest* request) override;
  HRESULT Uninitialize() override;

  HRESULT BuildPlayOutFilters();
  // Wires the play-out graph once the stream formats are known; without
  // both sound arguments only the video goes out.
  HRESULT ConnectPlayOut(IDVStatusText* status, const ALLOCATOR_PROPERTIES* videoAllocator,
                         const AM_MEDIA_TYPE* videoType, const ALLOCATOR_PROPERTIES* audioAllocator,
                         const AM_MEDIA_TYPE* audioType);
  HRESULT DeliverVideoSample(DWORD flag, IMediaSample* sample);
  HRESULT DeliverAudio(const BYTE* data, LONG frames);
  HRESULT DisconnectPlayOut();
  // Pauses the graph, starts the tape's recording, waits the time and runs
  // the graph.
  // Sends on at once every frame the multiplexer still holds for want of
  // a few samples of sound (completed with silence); before the tape starts
  // or stops recording.
  HRESULT FlushMultiplexer();
  HRESULT StartRecordToTape(DWORD milliseconds);
  // Whether the graph told that the camcorder went away (looks at the
  // graph's events without waiting; once told, stays true until the next
  // Initialize).
  bool DeviceLost();

  IBaseFilter* MultiSource() const { return m_pMultiSource; }
  IBaseFilter* WavSource() const { return m_pWavSource; }
  IBaseFilter* DVMux() const { return m_pDVMux; }

 private:
  IBaseFilter* m_pMultiSource = nullptr;
  IBaseFilter* m_pWavSource = nullptr;
  IRZMultiSourceInput* m_pMultiSourceInput = nullptr;
  IRZWavSourceInput* m_pWavSourceInput = nullptr;
  IBaseFilter* m_pDVMux = nullptr;
  bool m_deviceLost = false;
};
