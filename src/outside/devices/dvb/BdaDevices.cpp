/*
 * Offers each DVB adapter as a tuner filter and a receiver filter, and supplies the network
 * providers that tune them. A tune request goes from the provider over its connected pin to the
 * tuner, which translates it for the frontend; packets arrive in the frontend's callback and leave
 * the tuner's output pin as media samples. The device key in the format block of the transport
 * type pairs a tuner with its receiver.
 */
#include "outside/devices/dvb/BdaDevices.h"

#include <atomic>
#include <mutex>

#include "outside/devices/UdevNames.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/FilterBase.h"

namespace {

// 0 means that the class is no provider, and CheckMediaType refuses it. The other results double
// as bit numbers in the frontend's DeliverySystems mask.
int32_t NetworkTypeOfProvider(const GUID& provider) {
  if (provider == CLSID_DVBCNetworkProvider) return kDvbSystemCable;
  if (provider == CLSID_DVBSNetworkProvider) return kDvbSystemSatellite;
  if (provider == CLSID_DVBTNetworkProvider) return kDvbSystemTerrestrial;
  return 0;
}

// The transport stream of one receiver: its format block is the device key.
JxMediaType TransportType(const std::string& key) {
  JxMediaType type(MEDIATYPE_Stream, MEDIASUBTYPE_MPEG2_TRANSPORT, FORMAT_None);
  type.SetFormat(key.data(), static_cast<ULONG>(key.size()));
  return type;
}

// The sizes are compared first, so std::equal stays within the format block. "adapter0" and
// "adapter1" are equally long and differ only in the last byte.
bool SameKey(const AM_MEDIA_TYPE& type, const std::string& key) {
  return type.majortype == MEDIATYPE_Stream && type.subtype == MEDIASUBTYPE_MPEG2_TRANSPORT &&
         type.cbFormat == key.size() && (key.empty() || std::equal(key.begin(), key.end(), type.pbFormat));
}

class CBdaTuner : public CJxBaseFilter, public IJxBdaTuner {
 public:
  CBdaTuner(std::shared_ptr<DvbFrontend> frontend, const std::string& key)
      : CJxBaseFilter(GUID_NULL), frontend_(std::move(frontend)) {
    input_ = AddPin(PINDIR_INPUT, u"Input0");
    output_ = AddPin(PINDIR_OUTPUT, u"MPEG2 Transport");
    output_->AddMediaType(TransportType(key));
  }
  // The stream callback holds a bare this and the shared frontend can outlive the filter, so the
  // stream is stopped here.
  ~CBdaTuner() override { frontend_->StopStream(); }

  // Both bases bring the IUnknown methods; forwarding them to CJxBaseFilter gives the object one
  // reference count.
  HRESULT QueryInterface(REFIID riid, void** object) override { return CJxBaseFilter::QueryInterface(riid, object); }
  ULONG AddRef() override { return CJxBaseFilter::AddRef(); }
  ULONG Release() override { return CJxBaseFilter::Release(); }

  bool CheckMediaType(CJxPin* pin, const AM_MEDIA_TYPE& type) override {
    if (pin == input_) {
      const int32_t network = NetworkTypeOfProvider(type.subtype);
      return type.majortype == MEDIATYPE_BdaNetwork && network != 0 &&
             (frontend_->DeliverySystems() & (1u << network)) != 0;
    }
    return CJxBaseFilter::CheckMediaType(pin, type);
  }

  void OnStateChange(FILTER_STATE before, FILTER_STATE now) override {
    if (now == State_Running && before != State_Running) {
      // Cleared before the stream starts, as the callback may come at once; a new run can then
      // report a loss again.
      lostReported_ = false;
      frontend_->StartStream([this](const uint8_t* packets, size_t count) {
        // A removed device: the graph hears of it once.
        if (!packets) {
          if (!lostReported_.exchange(true))
            NotifyEvent(EC_DEVICE_LOST, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this)), 0);
          return;
        }
        if (!output_->IsConnected()) return;
        // count is in transport packets of 188 bytes: 7 packets make a sample of 1316 bytes. The
        // reference from new is given up after Deliver, so a receiver that keeps the sample needs
        // its own.
        auto* sample = new CJxMediaSample(static_cast<LONG>(count * 188));
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        std::copy(packets, packets + count * 188, data);
        sample->SetActualDataLength(static_cast<LONG>(count * 188));
        output_->Deliver(sample);
        sample->Release();
      });
    } else if (now == State_Stopped) {
      frontend_->StopStream();
    }
  }

  HRESULT Tune(const JxDvbTuneRequest* r) override {
    if (!r) return E_POINTER;
    DvbTuneParameters t;
    t.deliverySystem = r->networkType;
    // Negative numbers become 0 before the cast; -1 would otherwise turn into 4294967295.
    t.frequencyKHz = r->frequencyKHz > 0 ? static_cast<uint32_t>(r->frequencyKHz) : 0;
    t.symbolRate = r->symbolRate > 0 ? static_cast<uint32_t>(r->symbolRate) : 0;
    t.modulation = r->modulation;
    t.inversion = r->spectralInversion;
    t.bandwidthMHz = r->bandwidth;
    t.polarisation = r->polarisation;
    t.lowOscillatorKHz = static_cast<uint32_t>(r->lowOscillator > 0 ? r->lowOscillator : 0);
    t.highOscillatorKHz = static_cast<uint32_t>(r->highOscillator > 0 ? r->highOscillator : 0);
    t.lnbSwitchKHz = static_cast<uint32_t>(r->lnbSwitch > 0 ? r->lnbSwitch : 0);
    {
      std::lock_guard<std::mutex> hold(lock_);
      t.lnbInput = range_;
    }
    const bool running = State() == State_Running;
    // A running stream is stopped for the tuning and started again whether or not the tuning
    // succeeded. The restart goes through OnStateChange, which also clears lostReported_.
    if (running) frontend_->StopStream();
    const HRESULT hr = TuneWithLnb(*frontend_, t);
    if (running) OnStateChange(State_Stopped, State_Running);
    return hr;
  }
  // Takes effect at the next Tune; it does not retune by itself.
  HRESULT put_Range(ULONG range) override {
    std::lock_guard<std::mutex> hold(lock_);
    range_ = static_cast<int32_t>(range);
    return S_OK;
  }
  // Each signal getter reads the status anew, so quality, strength and lock can belong to
  // different moments.
  HRESULT get_SignalQuality(LONG* quality) override {
    if (!quality) return E_POINTER;
    *quality = frontend_->ReadStatus().quality;
    return S_OK;
  }
  HRESULT get_SignalStrength(LONG* strength) override {
    if (!strength) return E_POINTER;
    *strength = frontend_->ReadStatus().strength;
    return S_OK;
  }
  HRESULT get_SignalLocked(BOOL* locked) override {
    if (!locked) return E_POINTER;
    *locked = frontend_->ReadStatus().locked ? TRUE : FALSE;
    return S_OK;
  }

 protected:
  HRESULT QueryOther(REFIID riid, void** object) override {
    if (riid == IID_IJxBdaTuner) {
      *object = static_cast<IJxBdaTuner*>(this);
      CJxBaseFilter::AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }

 private:
  std::shared_ptr<DvbFrontend> frontend_;
  CJxPin* input_ = nullptr;
  CJxPin* output_ = nullptr;
  std::mutex lock_;
  int32_t range_ = -1;
  std::atomic<bool> lostReported_{false};
};

// Accepts only the transport type with its own key, so with two adapters a receiver does not take
// the other adapter's stream.
class CBdaReceiver : public CJxPassThroughFilter {
 public:
  explicit CBdaReceiver(std::string key) : CJxPassThroughFilter(GUID_NULL), key_(std::move(key)) {}

 protected:
  bool AcceptsInput(const AM_MEDIA_TYPE& type) override { return SameKey(type, key_); }

 private:
  std::string key_;
};

// Keeps the last request and sends it once both the request and the connection are there, in
// either order. The tuner is looked up through the pin each time, so no pointer to it can go stale
// after a reconnection.
class CNetworkProvider : public CJxBaseFilter, public IJxScanningTuner {
 public:
  explicit CNetworkProvider(const CLSID& classId) : CJxBaseFilter(classId) {
    output_ = AddPin(PINDIR_OUTPUT, u"Antenna Out");
    // The class ID serves as the subtype, from which the tuner's CheckMediaType derives the
    // network type.
    output_->AddMediaType(JxMediaType(MEDIATYPE_BdaNetwork, classId));
    request_.networkType = NetworkTypeOfProvider(classId);
  }
  HRESULT QueryInterface(REFIID riid, void** object) override { return CJxBaseFilter::QueryInterface(riid, object); }
  ULONG AddRef() override { return CJxBaseFilter::AddRef(); }
  ULONG Release() override { return CJxBaseFilter::Release(); }

  void OnPinConnected(CJxPin*) override { TuneConnected(); }

  HRESULT put_TuneRequest(const JxDvbTuneRequest* request) override {
    if (!request) return E_POINTER;
    {
      std::lock_guard<std::mutex> hold(lock_);
      request_ = *request;
      held_ = true;
    }
    // The lock must be released by now: TuneConnected takes it again, and locking a std::mutex
    // twice in one thread can deadlock. The request stays stored even if the tuning fails.
    return output_->IsConnected() ? TuneConnected() : S_OK;
  }
  HRESULT get_TuneRequest(JxDvbTuneRequest* request) override {
    if (!request) return E_POINTER;
    std::lock_guard<std::mutex> hold(lock_);
    *request = request_;
    // S_FALSE tells the caller that no request has been put yet.
    return held_ ? S_OK : S_FALSE;
  }
  HRESULT get_SignalStrength(LONG* strength) override {
    if (!strength) return E_POINTER;
    *strength = 0;
    JxComPtr<IJxBdaTuner> tuner = Tuner();
    return tuner ? tuner->get_SignalStrength(strength) : E_FAIL;
  }

 protected:
  HRESULT QueryOther(REFIID riid, void** object) override {
    if (riid == IID_IJxScanningTuner) {
      *object = static_cast<IJxScanningTuner*>(this);
      CJxBaseFilter::AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }

 private:
  // Null when the pin is unconnected or the filter behind it has no IJxBdaTuner. QueryPinInfo
  // returns a reference in pFilter that has to be released here; the tuner returned holds its own.
  JxComPtr<IJxBdaTuner> Tuner() const {
    JxComPtr<IJxBdaTuner> tuner;
    IPin* peer = output_->Peer();
    if (!peer) return tuner;
    PIN_INFO info{};
    if (SUCCEEDED(peer->QueryPinInfo(&info)) && info.pFilter) {
      info.pFilter->QueryInterface(IID_IJxBdaTuner, tuner.ReceiveVoid());
      info.pFilter->Release();
    }
    return tuner;
  }
  // Having no request yet is no error. The request is copied so that lock_ is free while the tuner
  // works.
  HRESULT TuneConnected() {
    JxDvbTuneRequest request;
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (!held_) return S_OK;
      request = request_;
    }
    JxComPtr<IJxBdaTuner> tuner = Tuner();
    return tuner ? tuner->Tune(&request) : E_FAIL;
  }

  CJxPin* output_ = nullptr;
  std::mutex lock_;
  JxDvbTuneRequest request_;
  bool held_ = false;
};

// The creator's parameters do not include the class ID, so it is a template argument. Release
// gives up the reference from new, which destroys the provider if QueryInterface failed.
template <const CLSID& Class>
HRESULT CreateProvider(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  auto* provider = new CNetworkProvider(Class);
  const HRESULT hr = provider->QueryInterface(riid, object);
  provider->Release();
  return hr;
}

}  // namespace

void JxRegisterBdaClasses() {
  JxRegisterComClass(CLSID_DVBCNetworkProvider, CreateProvider<CLSID_DVBCNetworkProvider>);
  JxRegisterComClass(CLSID_DVBSNetworkProvider, CreateProvider<CLSID_DVBSNetworkProvider>);
  JxRegisterComClass(CLSID_DVBTNetworkProvider, CreateProvider<CLSID_DVBTNetworkProvider>);
}

void AppendDvbDevices(std::vector<JxCaptureDevice>* devices, const std::string& friendlyName, const std::string& key,
                      const std::string& sysPath, std::function<std::shared_ptr<DvbFrontend>()> openFrontend) {
  if (!devices) return;
  JxCaptureDevice tuner;
  tuner.category = KSCATEGORY_BDA_NETWORK_TUNER;
  tuner.friendlyName = friendlyName;
  tuner.displayName = "@device:pnp:\\\\?\\dvb#" + key + "#tuner";
  UdevRecord udev;
  udev.sysPath = sysPath;
  udev.subsystem = "dvb";
  udev.bus = "usb";
  tuner.properties = UdevProperties(udev);
  tuner.properties.emplace_back("DevicePath", key);
  // The frontend is opened when a filter is created, not when the device is listed, so a failure
  // shows only then, as E_FAIL. The captures are copies because the lambda outlives this call.
  tuner.createFilter = [openFrontend, key](IBaseFilter** filter) -> HRESULT {
    if (!filter) return E_POINTER;
    std::shared_ptr<DvbFrontend> frontend = openFrontend();
    if (!frontend) return E_FAIL;
    *filter = new CBdaTuner(std::move(frontend), key);
    return S_OK;
  };
  devices->push_back(tuner);
  JxCaptureDevice receiver;
  receiver.category = KSCATEGORY_BDA_RECEIVER_COMPONENT;
  receiver.friendlyName = friendlyName + " Capture";
  receiver.displayName = "@device:pnp:\\\\?\\dvb#" + key + "#receiver";
  receiver.properties.emplace_back("DevicePath", key);
  receiver.createFilter = [key](IBaseFilter** filter) -> HRESULT {
    if (!filter) return E_POINTER;
    *filter = new CBdaReceiver(key);
    return S_OK;
  };
  devices->push_back(receiver);
}

// The adapters are listed once, at this call, and only frontend 0 of each is offered.
void InstallLinuxDvbDevices() {
  std::vector<JxCaptureDevice> devices;
  for (const auto& [adapter, name] : ListLinuxDvbAdapters()) {
    // Before C++20 a lambda cannot capture a structured binding, hence the plain copy.
    const int a = adapter;
    AppendDvbDevices(&devices, name, "adapter" + std::to_string(a),
                     "/sys/class/dvb/dvb" + std::to_string(a) + ".frontend0",
                     [a]() -> std::shared_ptr<DvbFrontend> { return OpenLinuxDvbFrontend(a, 0); });
  }
  for (const JxCaptureDevice& device : devices) JxAddCaptureDevice(device);
}
