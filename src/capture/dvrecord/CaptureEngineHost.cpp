/*
 * Gives the capture engine module access to the camcorders through reference-counted interfaces.
 * CEngineHost lists the DV and HDV devices once, when it is made, and OpenDevice turns an index of
 * that list into a CEngineDevice. A device drives the tape directly and builds one filter graph on
 * first need, in which a smart tee feeds both a frame grabber and an optional preview branch.
 * Frames reach the caller's sink on a streaming thread, so the sink is guarded by a mutex. The
 * graph is stopped to change the preview and runs again afterwards while a consumer remains.
 */
#include "capture/dvrecord/CaptureEngineHost.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "capture/capturebase/SnapShot.h"
#include "capture/common/DeviceIdentification.h"
#include "capture/dvcontroller/DVController.h"
#include "capture/dvcontroller/DVFilters.h"
#include "capture/filters/DvDecoders.h"
#include "capture/filters/MpegDecoders.h"
#include "capture/filters/SoundRenderer.h"
#include "formats/video/FrameAccess.h"
#include "monitor/videomode/VideoModeFactory.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/DeviceEnumerator.h"
#include "platform/media/dshow/ExtDevice.h"
#include "platform/media/dshow/GraphHelpers.h"
#include "video/engine/VideoModeGraph.h"

namespace {

// The transport commands and the camcorder's modes.
constexpr std::pair<LONG, LONG> kEngineTransportModes[] = {
    {kDVStop, ED_MODE_STOP},           {kDVPlay, ED_MODE_PLAY},       {kDVPause, ED_MODE_FREEZE},
    {kDVFastForward, ED_MODE_FF},      {kDVRewind, ED_MODE_REW},      {kDVRecord, ED_MODE_RECORD},
    {kDVRecordPause, ED_MODE_RECORD_FREEZE}, {kDVStepForward, ED_MODE_STEP_FWD}, {kDVStepBack, ED_MODE_STEP_REV},
};

// The count starts at 1, so a new object already belongs to its creator, who must not add a
// reference for itself.
template <class Interface>
class CRefCounted : public Interface {
 public:
  // Release deletes through this base, so the destructor has to be virtual for the derived class's
  // clean-up to run.
  virtual ~CRefCounted() = default;
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    // The result is kept in a local because the members are gone after the delete.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  // Answers for IUnknown and the one interface of the class. A success adds a reference the caller
  // must release; an unknown id sets the pointer to null.
  HRESULT Answer(REFIID riid, const IID& own, void** object) {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == own) {
      *object = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }

 private:
  std::atomic<ULONG> references_{1};
};

// One opened camcorder with one graph and two independent users of it, the frame sink and the
// preview. Starting or stopping one must leave the other working, which is why the methods check
// preview_ and Sink() before they stop or run the graph.
class CEngineDevice : public CRefCounted<IJXCaptureEngineDevice> {
 public:
  // The pointer takes its own reference to the camcorder; an HDV one gives
  // a transport stream instead of DV frames.
  CEngineDevice(IBaseFilter* camera, bool hdv) : camera_(camera), hdv_(hdv), frames_(this) {
    // Both interfaces are optional. Where the camcorder lacks one, its pointer stays empty and the
    // methods that need it return E_FAIL, or 0 for IsTapePlaying.
    camera_->QueryInterface(IID_IAMExtTransport, transport_.ReceiveVoid());
    camera_->QueryInterface(IID_IAMTimecodeReader, timecode_.ReceiveVoid());
  }
  ~CEngineDevice() override {
    // The preview goes first: StopFrames leaves the graph running while preview_ is set, so the
    // other order would not stop it for good.
    StopPreview();
    StopFrames();
    // The grabber does not keep frames_ alive by counting, so it must forget the callback before
    // this object's memory goes.
    if (grab_) grab_->SetCallback(nullptr, 0);
    if (graph_) graph_->RemoveFilter(camera_.Get());
  }
  HRESULT QueryInterface(REFIID riid, void** object) override {
    return Answer(riid, IID_IJXCaptureEngineDevice, object);
  }

  HRESULT SetTransportMode(LONG command) override {
    if (!transport_) return E_FAIL;
    for (const auto& [dv, mode] : kEngineTransportModes)
      if (dv == command) return transport_->put_Mode(mode);
    return E_INVALIDARG;
  }
  HRESULT GetAtn(DWORD* atn) override {
    if (!atn) return E_POINTER;
    if (!timecode_) return E_FAIL;
    TIMECODE_SAMPLE sample{};
    sample.dwFlags = ED_DEVCAP_ATN_READ;
    const HRESULT hr = timecode_->GetTimecode(&sample);
    // The reader's number is doubled, so 1500 is returned as 3000. On failure the caller's value
    // is left as it was.
    if (SUCCEEDED(hr)) *atn = sample.timecode.dwFrames * 2;
    return hr;
  }
  // For 0x012345 the three number bytes are sent as 0x45, 0x23, 0x01. Bits above the lowest 24 are
  // dropped.
  HRESULT SeekToAtn(DWORD atn) override {
    if (!transport_) return E_FAIL;
    // The raw AV/C search: control, tape subunit, absolute track number,
    // search, the ATN's three low bytes least significant first.
    BYTE command[8] = {0x00, 0x20, 0x52, 0x20, static_cast<BYTE>(atn & 0xFF), static_cast<BYTE>(atn >> 8 & 0xFF),
                       static_cast<BYTE>(atn >> 16 & 0xFF), 0xFF};
    LONG length = sizeof command;
    return transport_->GetTransportVovorParameters(ED_RAW_EXT_DEV_CMD, &length, command);
  }
  HRESULT GetTimecode(int32_t* hours, int32_t* minutes, int32_t* seconds, int32_t* frames) override {
    if (!timecode_) return E_FAIL;
    TIMECODE_SAMPLE sample{};
    sample.dwFlags = ED_DEVCAP_TIMECODE_READ;
    const HRESULT hr = timecode_->GetTimecode(&sample);
    if (FAILED(hr)) return hr;
    const DWORD bcd = sample.timecode.dwFrames;
    int32_t* parts[] = {hours, minutes, seconds, frames};
    // The highest byte holds the hours and the lowest the frames: 0x01233512 is split into 0x01,
    // 0x23, 0x35 and 0x12. A caller may pass null for a part it does not want.
    for (int i = 0; i < 4; ++i)
      if (parts[i]) *parts[i] = DVTimecodeByteValue(static_cast<BYTE>(bcd >> (24 - 8 * i)));
    return hr;
  }
  int32_t IsTapePlaying() override {
    LONG mode = 0;
    if (!transport_ || FAILED(transport_->get_Mode(&mode))) return 0;
    // A tape in record pause counts as playing too, but one that is recording does not.
    return mode == ED_MODE_PLAY || mode == ED_MODE_RECORD_FREEZE ? 1 : 0;
  }
  HRESULT StartFrames(IJXDVFrameSink* sink) override {
    if (!sink) return E_POINTER;
    // The former sink is let go before anything can fail, so after an error no sink is set.
    StopFrames();
    HRESULT hr = BuildGraph();
    if (FAILED(hr)) return hr;
    {
      // The sink is in place before the graph runs, so the first sample already finds it. The lock
      // is needed because a preview may have the graph running already.
      std::lock_guard<std::mutex> guard(sinkLock_);
      sink->AddRef();
      sink_ = sink;
    }
    hr = control_->Run();
    if (FAILED(hr)) StopFrames();
    return hr;
  }
  HRESULT StopFrames() override {
    // The grabber's callback calls the sink holding sinkLock_: once it is
    // cleared no call runs any more. Without the preview nothing else needs
    // the graph.
    if (control_ && !preview_) control_->Stop();
    std::lock_guard<std::mutex> guard(sinkLock_);
    // With the preview still on, the graph goes on and SampleCB drops the frames because it finds
    // no sink.
    if (sink_) sink_->Release();
    sink_ = nullptr;
    return S_OK;
  }
  // The preview branch: the tee's preview output through the DV splitter
  // and decoder (an HDV camcorder's stream through the HDV decoder) into the
  // default renderer, placed in the window, and the sound into the sound
  // renderer when it is to be heard.
  HRESULT StartPreview(HWND owner, const RECT* rect, DWORD options) override {
    if (!owner || !rect) return E_POINTER;
    StopPreview();
    HRESULT hr = BuildGraph();
    if (FAILED(hr)) return hr;
    // The graph may be running for a recording, and the branch is put in while it is stopped.
    control_->Stop();
    hr = BuildPreview(owner, *rect, options);
    // A half-built branch is taken out again, which leaves the recording part of the graph as it
    // was.
    if (FAILED(hr)) RemovePreview();
    else preview_ = true;
    // The frames of a recording go on either way.
    if (preview_ || Sink()) {
      const HRESULT run = control_->Run();
      // An error from building the preview is kept even when the graph then runs for the
      // recording, so the caller still learns that there is no picture.
      if (SUCCEEDED(hr)) hr = run;
    }
    return hr;
  }
  HRESULT TakeSnapShot(const char* fileName) override {
    if (!fileName) return E_POINTER;
    if (!preview_ || !snapshot_.HasGrabber()) return E_FAIL;
    return snapshot_.TakeSnapShot(fileName);
  }
  HRESULT StopPreview() override {
    if (!preview_) return S_OK;
    control_->Stop();
    RemovePreview();
    preview_ = false;
    // Stopping the graph also interrupted a recording's frames, so it is started again when a sink
    // is set.
    if (Sink()) control_->Run();
    return S_OK;
  }
  // Empties the event queue without waiting. Once a loss has been seen the answer stays 1 for the
  // life of the device. Before the graph is built there are no events and the answer is 0.
  int32_t IsLost() override {
    if (events_) {
      LONG code = 0;
      LONG_PTR p1 = 0, p2 = 0;
      while (events_->GetEvent(&code, &p1, &p2, 0) == S_OK) {
        if (code == EC_DEVICE_LOST) lost_ = true;
        // Parameters of an event can own memory, so they are freed for each one, also for those of
        // no interest here.
        events_->FreeEventParams(code, p1, p2);
      }
    }
    return lost_ ? 1 : 0;
  }

 private:
  // The grabber's callback: it lives as long as the device, which takes
  // it out of the grabber before it goes.
  class Frames : public ISampleGrabberCB {
   public:
    explicit Frames(CEngineDevice* device) : device_(device) {}
    HRESULT QueryInterface(REFIID riid, void** object) override {
      *object = riid == IID_IUnknown || riid == IID_ISampleGrabberCB ? static_cast<ISampleGrabberCB*>(this) : nullptr;
      return *object ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    // Runs on the graph's streaming thread and holds sinkLock_ during the sink's call. The sink
    // must therefore not call StartFrames or StopFrames from OnDVFrame, as the mutex is not
    // recursive. The data belongs to the sample, so the sink has to copy what it needs after
    // returning.
    HRESULT SampleCB(double, IMediaSample* sample) override {
      BYTE* data = nullptr;
      if (FAILED(sample->GetPointer(&data)) || !data) return S_OK;
      REFERENCE_TIME start = 0, end = 0;
      sample->GetTime(&start, &end);
      std::lock_guard<std::mutex> guard(device_->sinkLock_);
      if (device_->sink_) device_->sink_->OnDVFrame(data, static_cast<DWORD>(sample->GetActualDataLength()), start);
      return S_OK;
    }
    HRESULT BufferCB(double, BYTE*, LONG) override { return S_OK; }

   private:
    CEngineDevice* device_;
  };

  bool Sink() {
    std::lock_guard<std::mutex> guard(sinkLock_);
    return sink_ != nullptr;
  }
  // HDV pictures are 16:9: in the dialog's 4:3 place they keep their shape,
  // centred, with bars above and below.
  static RECT WideInside(const RECT& rect) {
    const LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
    // An empty place, or one that is already 16:9, is used unchanged.
    if (width <= 0 || height <= 0 || width * 9 == height * 16) return rect;
    RECT wide = rect;
    // A place of 720 x 576 gives 6480 < 9216, so the picture is 405 high and starts 85 below the
    // top. A place wider than 16:9, such as 1000 x 450, gets a picture 800 wide with 100 free on
    // each side.
    if (width * 9 < height * 16) {
      const LONG shown = width * 9 / 16;
      wide.top = rect.top + (height - shown) / 2;
      wide.bottom = wide.top + shown;
    } else {
      const LONG shown = height * 16 / 9;
      wide.left = rect.left + (width - shown) / 2;
      wide.right = wide.left + shown;
    }
    return wide;
  }
  // Expects a stopped graph. It returns at the first error and leaves what it has added so far for
  // RemovePreview.
  HRESULT BuildPreview(HWND owner, const RECT& rect, DWORD options) {
    HRESULT hr = S_OK;
    if (hdv_) {
      if (FAILED(hr = CreateAndAddFilter(graph_.Get(), CLSID_JxHdvPreviewDecoder, decoder_.Receive(), u"HDV Decoder")))
        return hr;
    } else {
      if (FAILED(hr = CreateAndAddFilter(graph_.Get(), CLSID_DVSplitter, splitter_.Receive(), u"DVSplitter Preview")))
        return hr;
      if (FAILED(hr = CreateAndAddFilter(graph_.Get(), CLSID_DVVideoCodec, decoder_.Receive(), u"DVVideoCodec")))
        return hr;
    }
    // The snapshot takes the picture the preview shows.
    if (FAILED(hr = CreateAndAddRegModuleFilter(graph_.Get(), "FrameGrab", CLSID_JXFrameGrab, frameGrab_.Receive(),
                                                u"FrameGrab Filter")))
      return hr;
    snapshot_.SetGrabber(frameGrab_.Get(), nullptr);
    SetDVDecoderResolution(decoder_.Get(), (options & kEnginePreviewFullSize) ? 1 : 2);
    if (FAILED(hr = CDVController::CreateGraphVideoMode(graph_.Get(), mode_.Receive())) || !mode_)
      return FAILED(hr) ? hr : E_FAIL;
    // The place first: the mode takes its window when the renderer is
    // connected.
    VideoModeParams place{};
    place.cbSize = VIDEOMODE_PARAMS_SIZE;
    place.dwMask = VMP_WINDOW | VMP_DEST;
    place.hWnd = owner;
    place.rcDest = hdv_ ? WideInside(rect) : rect;
    if (FAILED(hr = mode_->SetParams(&place))) return hr;
    // The helpers answer 1 for a pin they do not find.
    IBaseFilter* first = hdv_ ? decoder_.Get() : splitter_.Get();
    // The chain runs from the tee through the splitter (DV only), the decoder and the frame
    // grabber to the renderer. Results are compared with S_OK because 1 is not a failure code to
    // FAILED; it is turned into E_FAIL here.
    if ((hr = ConnectPinIdToFilter(graph_.Get(), tee_.Get(), u"Preview", first, FALSE, nullptr)) != S_OK ||
        (!hdv_ && (hr = ConnectFilters(graph_.Get(), splitter_.Get(), decoder_.Get(), nullptr, TRUE)) != S_OK) ||
        (hr = ConnectFilters(graph_.Get(), decoder_.Get(), frameGrab_.Get(), nullptr, FALSE)) != S_OK ||
        (hr = ConnectFilterToRendererInput(graph_.Get(), frameGrab_.Get(), mode_.Get(), nullptr, FALSE)) != S_OK)
      return FAILED(hr) ? hr : E_FAIL;
    if (!(options & kEnginePreviewSound)) return S_OK;
    // Failing to create the sound renderer fails the whole preview, unlike failing to connect it
    // below.
    if (FAILED(hr = CreateAndAddFilter(graph_.Get(), CLSID_DSoundRender, sound_.Receive(), u"DSoundRender")))
      return hr;
    // A tape without sound still shows its pictures.
    ConnectFilters(graph_.Get(), first, sound_.Get(), nullptr, TRUE);
    return S_OK;
  }
  // Works on a branch that is only partly built, since it checks what exists before taking it out
  // of the graph. It does not stop the graph: its callers have done so.
  void RemovePreview() {
    if (mode_) {
      DisconnectVideoMode(graph_.Get(), mode_.Get());
      RemoveVideoModeFromGraph(graph_.Get(), mode_.Get());
      mode_.Release();
    }
    snapshot_.SetGrabber(nullptr, nullptr);
    for (JxComPtr<IBaseFilter>* filter : {&sound_, &frameGrab_, &decoder_, &splitter_}) {
      if (*filter) RemoveFilterFromGraph(graph_.Get(), filter->Get());
      filter->Release();
    }
  }

  // The camcorder's capture pin into the smart tee, whose capture output
  // feeds the grabber, on the camcorder's clock.
  HRESULT BuildGraph() {
    // The graph is built once and then kept, with or without a preview.
    if (graph_) return S_OK;
    JxComPtr<ICaptureGraphBuilder2> builder;
    HRESULT hr = CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_ICaptureGraphBuilder2, builder.ReceiveVoid());
    if (FAILED(hr)) return hr;
    JxComPtr<IGraphBuilder> graph;
    if (FAILED(hr = builder->GetFiltergraph(graph.Receive()))) return hr;
    if (FAILED(hr = graph->AddFilter(camera_.Get(), u"DV Camcorder"))) return hr;
    JxComPtr<IBaseFilter> grabber;
    JxComPtr<ISampleGrabber> grab;
    if (FAILED(hr = CreateAndAddFilter(graph.Get(), CLSID_SampleGrabber, grabber.Receive(), u"DV Frames",
                                       grab.ReceiveVoid(), IID_ISampleGrabber)))
      return hr;
    // Method 0 makes the grabber call SampleCB, which carries the sample with its times, and not
    // BufferCB.
    grab->SetCallback(&frames_, 0);
    JxComPtr<IBaseFilter> tee;
    if (FAILED(hr = CreateAndAddFilter(graph.Get(), CLSID_SmartTee, tee.Receive(), u"DV Smart Tee"))) return hr;
    if (FAILED(hr = builder->RenderStream(&PIN_CATEGORY_CAPTURE, nullptr, camera_.Get(), nullptr, tee.Get())))
      return hr;
    if ((hr = ConnectPinIdToFilter(graph.Get(), tee.Get(), u"Capture", grabber.Get(), TRUE, nullptr)) != S_OK)
      return FAILED(hr) ? hr : E_FAIL;
    SetGraphClockFromFilter(graph.Get(), camera_.Get());
    graph->QueryInterface(IID_IMediaControl, control_.ReceiveVoid());
    graph->QueryInterface(IID_IMediaEventEx, events_.ReceiveVoid());
    if (!control_) return E_FAIL;
    // The members are set only when everything has succeeded, so a failed attempt leaves graph_
    // empty and the next call starts afresh. A set graph_ also means that control_ is set, which
    // is why StartPreview uses it unchecked.
    graph_ = graph;
    grab_ = grab;
    tee_ = tee;
    return S_OK;
  }

  JxComPtr<IBaseFilter> camera_;
  bool hdv_ = false;
  JxComPtr<IAMExtTransport> transport_;
  JxComPtr<IAMTimecodeReader> timecode_;
  JxComPtr<IGraphBuilder> graph_;
  JxComPtr<ISampleGrabber> grab_;
  JxComPtr<IMediaControl> control_;
  JxComPtr<IMediaEventEx> events_;
  JxComPtr<IBaseFilter> tee_;
  // The preview branch while it shows.
  JxComPtr<IBaseFilter> splitter_, decoder_, frameGrab_, sound_;
  CSnapShot snapshot_;
  JxComPtr<IJxVideoMode> mode_;
  // True only while a complete preview branch is in the graph.
  bool preview_ = false;
  Frames frames_;
  std::mutex sinkLock_;
  // Holds a reference of its own while set. It is read and changed under sinkLock_.
  IJXDVFrameSink* sink_ = nullptr;
  bool lost_ = false;
};

// An HDV camcorder: its capture pin gives an MPEG-2 transport stream.
bool IsHDVCamcorder(IMoniker* moniker) {
  // Only the major type and subtype are filled in; the rest of the pattern stays zero.
  AM_MEDIA_TYPE pattern{};
  pattern.majortype = MEDIATYPE_Stream;
  pattern.subtype = MEDIASUBTYPE_MPEG2_TRANSPORT;
  return DeviceOffersMediaType(moniker, pattern);
}

// The list is a snapshot: a camcorder plugged in later does not appear, and an index keeps its
// meaning for the life of the host.
class CEngineHost : public CRefCounted<IJXCaptureEngineHost> {
 public:
  CEngineHost() {
    // The preview's DV splitter and decoder, as the DV controller has them,
    // the HDV decoder and the frame grabber.
    JxRegisterDvFilterClasses();
    JxRegisterMpegDecoderClasses();
    JxRegisterFrameGrabClass();
    JxRegisterSoundRendererClass();
    for (const JxCaptureDevice& device : JxListCaptureDevices(CLSID_VideoInputDeviceCategory)) {
      JxComPtr<IMoniker> moniker;
      moniker.Attach(JxCreateDeviceMoniker(device));
      if (!moniker) continue;
      // kinds_ and devices_ must grow together, as one index serves both. Other devices are left
      // out and shift the numbers: a webcam, a DV and an HDV camcorder give index 0 for DV and 1
      // for HDV.
      if (IsDVDevice(moniker.Get())) kinds_.push_back(kEngineDeviceDV);
      else if (IsHDVCamcorder(moniker.Get())) kinds_.push_back(kEngineDeviceHDV);
      else continue;
      devices_.push_back(device);
    }
  }
  HRESULT QueryInterface(REFIID riid, void** object) override { return Answer(riid, IID_IJXCaptureEngineHost, object); }
  HRESULT GetDeviceCount(int32_t* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<int32_t>(devices_.size());
    return S_OK;
  }
  HRESULT GetDeviceName(int32_t index, char* name, DWORD size) override {
    if (!name || size == 0) return E_POINTER;
    if (index < 0 || index >= static_cast<int32_t>(devices_.size())) return E_INVALIDARG;
    // A name longer than the buffer is cut off, and the call still succeeds.
    std::snprintf(name, size, "%s", devices_[static_cast<size_t>(index)].friendlyName.c_str());
    return S_OK;
  }
  HRESULT OpenDevice(int32_t index, IJXCaptureEngineDevice** device) override {
    if (!device) return E_POINTER;
    *device = nullptr;
    if (index < 0 || index >= static_cast<int32_t>(devices_.size())) return E_INVALIDARG;
    const JxCaptureDevice& entry = devices_[static_cast<size_t>(index)];
    if (!entry.createFilter) return E_FAIL;
    JxComPtr<IBaseFilter> camera;
    const HRESULT hr = entry.createFilter(camera.Receive());
    // A success without a filter is treated as a failure too. The new device takes its own
    // reference to the camcorder, so the local one can end here, and the caller owns the device's
    // first reference.
    if (FAILED(hr) || !camera) return FAILED(hr) ? hr : E_FAIL;
    *device = new (std::nothrow) CEngineDevice(camera.Get(), kinds_[static_cast<size_t>(index)] == kEngineDeviceHDV);
    return *device ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT GetDeviceKind(int32_t index, DWORD* kind) override {
    if (!kind) return E_POINTER;
    if (index < 0 || index >= static_cast<int32_t>(kinds_.size())) return E_INVALIDARG;
    *kind = kinds_[static_cast<size_t>(index)];
    return S_OK;
  }
  HRESULT ReadRecordingStamp(const BYTE* frame, DWORD size, LONGLONG* seconds) override {
    if (!frame || !seconds) return E_POINTER;
    int64_t stamp = 0;
    // A frame without a stamp gives S_FALSE and leaves the result unset. SUCCEEDED is true for
    // that value, so callers have to compare with S_OK.
    if (!ReadDvRecordingStamp(frame, size, &stamp)) return S_FALSE;
    *seconds = stamp;
    return S_OK;
  }

 private:
  std::vector<JxCaptureDevice> devices_;
  std::vector<DWORD> kinds_;
};

}  // namespace

// The caller owns the one reference the host starts with. The result is null when there is no
// memory for the object, so it has to be checked.
IJXCaptureEngineHost* CreateCaptureEngineHost() { return new (std::nothrow) CEngineHost(); }
