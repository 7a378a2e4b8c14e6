// The base classes of the kit's filters (stock filters, device filters,
// test filters): a filter that owns its pins, pins that connect, carry
// samples and name their category, and a plain media sample. A pin counts
// its references on its filter, so a pin handed out keeps its filter alive.
#pragma once

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/media/dshow/DShow.h"

class CJxBaseFilter;

// An owned copy of a media type.
class JxMediaType {
 public:
  JxMediaType() { Clear(); }
  explicit JxMediaType(const AM_MEDIA_TYPE& type) { CopyMediaType(&type_, &type); }
  JxMediaType(const GUID& major, const GUID& sub, const GUID& format = GUID_NULL);
  JxMediaType(const JxMediaType& other) { CopyMediaType(&type_, &other.type_); }
  JxMediaType& operator=(const JxMediaType& other);
  ~JxMediaType() { FreeMediaType(type_); }
  const AM_MEDIA_TYPE& Get() const { return type_; }
  AM_MEDIA_TYPE& Get() { return type_; }
  // The format block replaced by a copy of these bytes.
  void SetFormat(const void* block, ULONG size);
  // Whether every GUID that is set here (major, sub, format) equals the
  // other type's.
  bool Matches(const AM_MEDIA_TYPE& other) const;

 private:
  void Clear();
  AM_MEDIA_TYPE type_;
};

class CJxPin : public IPin, public IMemInputPin, public IKsPropertySet {
 public:
  CJxPin(CJxBaseFilter* filter, PIN_DIRECTION direction, const std::u16string& name, const std::u16string& id);
  virtual ~CJxPin();

  // The types the pin offers (an output) or prefers (an input); an input
  // without types takes any type.
  void AddMediaType(const JxMediaType& type);
  void ClearMediaTypes();
  void SetCategory(const GUID& category);
  PIN_DIRECTION Direction() const { return direction_; }
  const std::u16string& Name() const { return name_; }
  bool IsConnected() const;
  // The peer (no reference added; valid while connected).
  IPin* Peer() const;
  JxMediaType ConnectionType() const;
  // Hands a sample to the connected input pin (S_FALSE when not connected).
  HRESULT Deliver(IMediaSample* sample);
  HRESULT DeliverEndOfStream();
  // The preferred types as the pin offers them now.
  std::vector<JxMediaType> MediaTypes() const;
  bool AcceptsByDefault(const AM_MEDIA_TYPE& type) const;

  // IUnknown: references count on the filter.
  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  // IPin
  HRESULT Connect(IPin* receivePin, const AM_MEDIA_TYPE* type) override;
  HRESULT ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) override;
  HRESULT Disconnect() override;
  HRESULT ConnectedTo(IPin** pin) override;
  HRESULT ConnectionMediaType(AM_MEDIA_TYPE* type) override;
  HRESULT QueryPinInfo(PIN_INFO* info) override;
  HRESULT QueryDirection(PIN_DIRECTION* direction) override;
  HRESULT QueryId(LPWSTR* id) override;
  HRESULT QueryAccept(const AM_MEDIA_TYPE* type) override;
  HRESULT EnumMediaTypes(IEnumMediaTypes** types) override;
  HRESULT EndOfStream() override;
  // IMemInputPin
  HRESULT Receive(IMediaSample* sample) override;
  // IKsPropertySet: the pin category (AMPROPSETID_Pin) when one is set.
  HRESULT Set(REFGUID set, DWORD id, void* instance, DWORD instanceSize, void* data, DWORD dataSize) override;
  HRESULT Get(REFGUID set, DWORD id, void* instance, DWORD instanceSize, void* data, DWORD dataSize,
              DWORD* returned) override;
  HRESULT QuerySupported(REFGUID set, DWORD id, DWORD* support) override;

 private:
  HRESULT TryConnect(IPin* receivePin, const AM_MEDIA_TYPE& type);
  void SetConnection(IPin* peer, const AM_MEDIA_TYPE& type);

  CJxBaseFilter* filter_;
  const PIN_DIRECTION direction_;
  const std::u16string name_;
  const std::u16string id_;
  mutable std::mutex lock_;
  std::vector<JxMediaType> types_;
  GUID category_ = GUID_NULL;
  bool hasCategory_ = false;
  IPin* peer_ = nullptr;  // one reference while connected
  JxMediaType connection_;
};

class CJxBaseFilter : public IBaseFilter {
 public:
  explicit CJxBaseFilter(const CLSID& classId);
  virtual ~CJxBaseFilter();
  CJxBaseFilter(const CJxBaseFilter&) = delete;
  CJxBaseFilter& operator=(const CJxBaseFilter&) = delete;

  // IUnknown; further interfaces through QueryOther.
  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  // IPersist, IMediaFilter
  HRESULT GetClassID(CLSID* classId) override;
  HRESULT Stop() override;
  HRESULT Pause() override;
  HRESULT Run(REFERENCE_TIME start) override;
  HRESULT GetState(DWORD timeoutMs, FILTER_STATE* state) override;
  HRESULT SetSyncSource(IReferenceClock* clock) override;
  HRESULT GetSyncSource(IReferenceClock** clock) override;
  // IBaseFilter
  HRESULT EnumPins(IEnumPins** pins) override;
  HRESULT FindPin(LPCWSTR id, IPin** pin) override;
  HRESULT QueryFilterInfo(FILTER_INFO* info) override;
  HRESULT JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override;
  HRESULT QueryVendorInfo(LPWSTR* info) override;

  // What a filter decides for its pins.
  virtual bool CheckMediaType(CJxPin* pin, const AM_MEDIA_TYPE& type) { return pin->AcceptsByDefault(type); }
  virtual std::vector<JxMediaType> PinMediaTypes(const CJxPin* pin, const std::vector<JxMediaType>& own) const {
    (void)pin;
    return own;
  }
  virtual void OnPinConnected(CJxPin*) {}
  virtual void OnPinDisconnected(CJxPin*) {}
  virtual HRESULT ReceiveSample(CJxPin*, IMediaSample*) { return S_OK; }
  virtual HRESULT ReceiveEndOfStream(CJxPin*) { return S_OK; }
  virtual void OnStateChange(FILTER_STATE, FILTER_STATE) {}
  // An interface of one of its pins beyond IPin, IMemInputPin and
  // IKsPropertySet (a capture pin's IAMStreamConfig), with one reference.
  virtual HRESULT QueryPinInterface(CJxPin*, REFIID, void** object) {
    *object = nullptr;
    return E_NOINTERFACE;
  }

  CJxPin* AddPin(PIN_DIRECTION direction, const std::u16string& name, const std::u16string& id = u"");
  std::vector<CJxPin*> Pins() const;
  FILTER_STATE State() const { return state_.load(); }
  // Tells the graph an event (its IMediaEventSink); false outside a graph.
  bool NotifyEvent(LONG code, LONG_PTR param1, LONG_PTR param2);
  // The graph the filter is in (no reference).
  IFilterGraph* Graph() const;

 protected:
  virtual HRESULT QueryOther(REFIID, void** object) {
    *object = nullptr;
    return E_NOINTERFACE;
  }

 private:
  std::atomic<ULONG> references_{1};
  const CLSID classId_;
  mutable std::mutex lock_;
  std::vector<std::unique_ptr<CJxPin>> pins_;
  std::atomic<FILTER_STATE> state_{State_Stopped};
  IReferenceClock* clock_ = nullptr;
  IFilterGraph* graph_ = nullptr;
  std::u16string name_;
};

// A sample of its own memory.
// A filter with one input and one output that passes every sample on
// unchanged, its output offering what its input was connected with; the
// deriving filter looks at each sample first (OnPassSample) and decides
// which input types it takes (AcceptsInput).
class CJxPassThroughFilter : public CJxBaseFilter {
 public:
  explicit CJxPassThroughFilter(const CLSID& classId) : CJxBaseFilter(classId) {
    input_ = AddPin(PINDIR_INPUT, u"Input");
    output_ = AddPin(PINDIR_OUTPUT, u"Output");
  }
  bool CheckMediaType(CJxPin* pin, const AM_MEDIA_TYPE& type) override {
    if (pin == output_) return input_->IsConnected() && input_->ConnectionType().Matches(type);
    return AcceptsInput(type);
  }
  std::vector<JxMediaType> PinMediaTypes(const CJxPin* pin, const std::vector<JxMediaType>& own) const override {
    if (pin != output_) return own;
    if (!input_->IsConnected()) return {};
    return {input_->ConnectionType()};
  }
  HRESULT ReceiveSample(CJxPin*, IMediaSample* sample) override {
    OnPassSample(sample);
    if (output_->IsConnected()) output_->Deliver(sample);
    return S_OK;
  }
  HRESULT ReceiveEndOfStream(CJxPin*) override { return output_->DeliverEndOfStream(); }

 protected:
  virtual bool AcceptsInput(const AM_MEDIA_TYPE&) { return true; }
  virtual void OnPassSample(IMediaSample*) {}
  CJxPin* Input() const { return input_; }

 private:
  CJxPin* input_ = nullptr;
  CJxPin* output_ = nullptr;
};

class CJxMediaSample : public IMediaSample {
 public:
  explicit CJxMediaSample(LONG size);
  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetPointer(BYTE** buffer) override;
  LONG GetSize() override;
  HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) override;
  HRESULT SetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) override;
  LONG GetActualDataLength() override;
  HRESULT SetActualDataLength(LONG length) override;

 private:
  std::atomic<ULONG> references_{1};
  std::vector<BYTE> data_;
  LONG length_ = 0;
  bool timed_ = false;
  REFERENCE_TIME start_ = 0, end_ = 0;
};

// An enumerator over a list taken when it was made (pins, media types,
// filters, monikers): Make hands out one item (a reference or a copy the
// caller frees), null when it cannot.
template <class Interface, class Item, class Out, const IID& InterfaceId, Out* (*Make)(const Item&)>
class CJxListEnumerator : public Interface {
 public:
  explicit CJxListEnumerator(std::vector<Item> items, size_t position = 0)
      : items_(std::move(items)), position_(position) {}
  virtual ~CJxListEnumerator() = default;
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == InterfaceId) {
      *object = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT Next(ULONG count, Out** out, ULONG* fetched) override {
    if (!out) return E_POINTER;
    ULONG n = 0;
    for (; n < count && position_ < items_.size(); ++position_) {
      out[n] = Make(items_[position_]);
      if (!out[n]) break;
      ++n;
    }
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG count) override {
    position_ = std::min(items_.size(), position_ + count);
    return position_ < items_.size() ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    position_ = 0;
    return S_OK;
  }
  HRESULT Clone(Interface** out) override {
    if (!out) return E_POINTER;
    *out = new CJxListEnumerator(items_, position_);
    return S_OK;
  }

 private:
  std::atomic<ULONG> references_{1};
  std::vector<Item> items_;
  size_t position_;
};

// The item's interface with one more reference.
template <class T>
T* JxAddRefOf(const JxComPtr<T>& item) {
  if (item) item->AddRef();
  return item.Get();
}

// u"text" as a task-memory copy (CoTaskMemFree).
LPWSTR JxTaskMemString(const std::u16string& text);
std::u16string JxWideString(LPCWSTR text);
