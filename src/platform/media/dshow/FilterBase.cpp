/*
 * Provides the common ground of DirectShow filters: media types that own their format block, pins
 * that agree on a type and hold the connection, a filter base with state, clock and graph, and a
 * sample in plain memory. An output pin's Connect proposes types, each side asks its filter, and
 * both then store peer and type. Samples go from Deliver to the peer's Receive and on to the
 * filter owning that pin. A filter owns its pins, and they share its reference count. The locks
 * are not recursive, so the filter's hooks are called after a pin has released its own.
 */
#include "platform/media/dshow/FilterBase.h"

#include <algorithm>
#include <cstring>

#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"

// --- Media types -------------------------------------------------------------

void FreeMediaType(AM_MEDIA_TYPE& type) {
  // Frees what the structure points to but not the structure itself. Pointers and size are reset,
  // so a second call is harmless.
  if (type.cbFormat != 0 || type.pbFormat) CoTaskMemFree(type.pbFormat);
  type.cbFormat = 0;
  type.pbFormat = nullptr;
  if (type.pUnk) {
    type.pUnk->Release();
    type.pUnk = nullptr;
  }
}

// For types allocated as a whole in task memory, such as those from CreateMediaType; one on the
// stack or inside an object takes FreeMediaType instead.
void DeleteMediaType(AM_MEDIA_TYPE* type) {
  if (!type) return;
  FreeMediaType(*type);
  CoTaskMemFree(type);
}

// Makes a deep copy: the format block is duplicated and pUnk gains a reference. The target's old
// contents are overwritten without being freed, so a target that owns something must be freed
// first, as operator= does.
HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source) {
  if (!target || !source) return E_POINTER;
  *target = *source;
  if (source->cbFormat != 0 && source->pbFormat) {
    target->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(source->cbFormat));
    if (!target->pbFormat) {
      // The structure copy above brought over the source's size and pUnk, to which the target has
      // no claim yet. Clearing them keeps a later FreeMediaType from releasing a reference that
      // was not taken.
      target->cbFormat = 0;
      target->pUnk = nullptr;
      return E_OUTOFMEMORY;
    }
    std::memcpy(target->pbFormat, source->pbFormat, source->cbFormat);
  } else {
    // A size without a block, or a block of size zero, becomes a plain empty format, so the target
    // does not share the source's pointer.
    target->pbFormat = nullptr;
    target->cbFormat = 0;
  }
  if (target->pUnk) target->pUnk->AddRef();
  return S_OK;
}

AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* source) {
  if (!source) return nullptr;
  auto* type = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
  if (!type) return nullptr;
  if (FAILED(CopyMediaType(type, source))) {
    // A failed copy leaves nothing owned by the new type, so freeing the bare structure is enough.
    CoTaskMemFree(type);
    return nullptr;
  }
  return type;
}

// Frees nothing, so it suits a structure that owns no format block or pUnk. The result has null
// GUIDs and describes samples of a fixed size of one byte.
void JxMediaType::Clear() {
  std::memset(&type_, 0, sizeof type_);
  type_.bFixedSizeSamples = TRUE;
  type_.lSampleSize = 1;
}

JxMediaType::JxMediaType(const GUID& major, const GUID& sub, const GUID& format) {
  Clear();
  type_.majortype = major;
  type_.subtype = sub;
  type_.formattype = format;
}

JxMediaType& JxMediaType::operator=(const JxMediaType& other) {
  // Without this test, assigning an object to itself would free the format block and then copy
  // from it.
  if (this == &other) return *this;
  FreeMediaType(type_);
  CopyMediaType(&type_, &other.type_);
  return *this;
}

void JxMediaType::SetFormat(const void* block, ULONG size) {
  CoTaskMemFree(type_.pbFormat);
  type_.pbFormat = nullptr;
  // The size is set again only after the block has been allocated and filled, so when memory runs
  // out the type has an empty format rather than a size without a block.
  type_.cbFormat = 0;
  if (!block || size == 0) return;
  type_.pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(size));
  if (!type_.pbFormat) return;
  std::memcpy(type_.pbFormat, block, size);
  type_.cbFormat = size;
}

// Compares one way: a GUID_NULL in this type is a wildcard, one in the other type is not. A
// pattern with a major type and a null subtype therefore takes each subtype of that major type, if
// the format type also fits.
bool JxMediaType::Matches(const AM_MEDIA_TYPE& other) const {
  return (type_.majortype == GUID_NULL || type_.majortype == other.majortype) &&
         (type_.subtype == GUID_NULL || type_.subtype == other.subtype) &&
         (type_.formattype == GUID_NULL || type_.formattype == other.formattype);
}

LPWSTR JxTaskMemString(const std::u16string& text) {
  // One unit more for the terminator: a text of 2 units takes 3 * 2 = 6 bytes. The caller frees it
  // with CoTaskMemFree.
  auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(WCHAR)));
  if (copy) std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  return copy;
}

std::u16string JxWideString(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

// --- Enumerators ---------------------------------------------------------------

namespace {

// Gives the enumerator a separate copy to hand out for each item, which the receiver frees with
// DeleteMediaType.
AM_MEDIA_TYPE* CopyOfType(const JxMediaType& type) { return CreateMediaType(&type.Get()); }
using CPinEnumerator = CJxListEnumerator<IEnumPins, JxComPtr<IPin>, IPin, IID_IEnumPins, JxAddRefOf<IPin>>;
using CTypeEnumerator = CJxListEnumerator<IEnumMediaTypes, JxMediaType, AM_MEDIA_TYPE, IID_IEnumMediaTypes, CopyOfType>;

}  // namespace

// --- Pins ------------------------------------------------------------------------

CJxPin::CJxPin(CJxBaseFilter* filter, PIN_DIRECTION direction, const std::u16string& name, const std::u16string& id)
    : filter_(filter), direction_(direction), name_(name), id_(id.empty() ? name : id) {}

// A pin still connected holds a reference on its peer, which is given back here.
CJxPin::~CJxPin() {
  if (peer_) peer_->Release();
}

void CJxPin::AddMediaType(const JxMediaType& type) {
  std::lock_guard<std::mutex> guard(lock_);
  types_.push_back(type);
}

void CJxPin::ClearMediaTypes() {
  std::lock_guard<std::mutex> guard(lock_);
  types_.clear();
}

void CJxPin::SetCategory(const GUID& category) {
  std::lock_guard<std::mutex> guard(lock_);
  category_ = category;
  hasCategory_ = true;
}

bool CJxPin::IsConnected() const {
  std::lock_guard<std::mutex> guard(lock_);
  return peer_ != nullptr;
}

// Returns the pointer without a reference; ConnectedTo is the variant that adds one.
IPin* CJxPin::Peer() const {
  std::lock_guard<std::mutex> guard(lock_);
  return peer_;
}

JxMediaType CJxPin::ConnectionType() const {
  std::lock_guard<std::mutex> guard(lock_);
  return connection_;
}

// The pin's own list is copied under the lock and then passed to the filter, which has the last
// word on the types offered. The filter is called unlocked, so it may use the pin's methods.
std::vector<JxMediaType> CJxPin::MediaTypes() const {
  std::vector<JxMediaType> own;
  {
    std::lock_guard<std::mutex> guard(lock_);
    own = types_;
  }
  return filter_->PinMediaTypes(this, own);
}

bool CJxPin::AcceptsByDefault(const AM_MEDIA_TYPE& type) const {
  const std::vector<JxMediaType> types = MediaTypes();
  // Without any listed type an input pin takes everything and an output pin nothing.
  if (types.empty()) return direction_ == PINDIR_INPUT;
  return std::any_of(types.begin(), types.end(), [&](const JxMediaType& t) { return t.Matches(type); });
}

// IMemInputPin is given by input pins alone, and IKsPropertySet only once SetCategory has been
// called.
HRESULT CJxPin::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IPin) {
    *object = static_cast<IPin*>(this);
  } else if (riid == IID_IMemInputPin && direction_ == PINDIR_INPUT) {
    *object = static_cast<IMemInputPin*>(this);
  } else if (riid == IID_IKsPropertySet && hasCategory_) {
    *object = static_cast<IKsPropertySet*>(this);
  } else {
    // Further interfaces of the pin are its filter's to give (one reference).
    return filter_->QueryPinInterface(this, riid, object);
  }
  AddRef();
  return S_OK;
}

// The pin has no count of its own: a reference to it keeps the whole filter alive, and with it the
// other pins.
ULONG CJxPin::AddRef() { return filter_->AddRef(); }
ULONG CJxPin::Release() { return filter_->Release(); }

// The last step on both sides of a connection. The pin must be unconnected, since an earlier peer
// would be overwritten without a Release.
void CJxPin::SetConnection(IPin* peer, const AM_MEDIA_TYPE& type) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    peer_ = peer;
    peer_->AddRef();
    connection_ = JxMediaType(type);
  }
  // Outside the lock, because a filter that asks the pin for its peer or type here would otherwise
  // block on it.
  filter_->OnPinConnected(this);
}

HRESULT CJxPin::TryConnect(IPin* receivePin, const AM_MEDIA_TYPE& type) {
  if (!filter_->CheckMediaType(this, type)) return VFW_E_TYPE_NOT_ACCEPTED;
  // The receiving pin stores its side first. If it refuses, this pin has changed nothing and
  // Connect can go on to the next type.
  const HRESULT hr = receivePin->ReceiveConnection(this, &type);
  if (FAILED(hr)) return hr;
  SetConnection(receivePin, type);
  return S_OK;
}

// Must be called on the output pin; the input pin takes its part through ReceiveConnection.
HRESULT CJxPin::Connect(IPin* receivePin, const AM_MEDIA_TYPE* type) {
  if (!receivePin) return E_POINTER;
  if (direction_ != PINDIR_OUTPUT) return E_UNEXPECTED;
  if (IsConnected()) return VFW_E_ALREADY_CONNECTED;
  // Starts as the wrong direction, so a pin that reports success without writing a value is
  // refused.
  PIN_DIRECTION other = PINDIR_OUTPUT;
  if (FAILED(receivePin->QueryDirection(&other)) || other != PINDIR_INPUT) return VFW_E_INVALIDDIRECTION;
  // A complete type is tried alone; a partial one (or none) chooses among
  // the types both pins offer, this pin's first.
  if (type && type->majortype != GUID_NULL && type->subtype != GUID_NULL) return TryConnect(receivePin, *type);
  JxMediaType pattern = type ? JxMediaType(*type) : JxMediaType();
  for (const JxMediaType& candidate : MediaTypes()) {
    // A partial type works as a filter on the candidates. The first one both sides accept ends the
    // search.
    if (type && !pattern.Matches(candidate.Get())) continue;
    if (SUCCEEDED(TryConnect(receivePin, candidate.Get()))) return S_OK;
  }
  // None of this pin's own types fitted, so the other pin's are tried in its order.
  JxComPtr<IEnumMediaTypes> offers;
  if (SUCCEEDED(receivePin->EnumMediaTypes(offers.Receive())) && offers) {
    AM_MEDIA_TYPE* offered = nullptr;
    while (offers->Next(1, &offered, nullptr) == S_OK) {
      const bool usable = (!type || pattern.Matches(*offered)) && offered->majortype != GUID_NULL &&
                          SUCCEEDED(TryConnect(receivePin, *offered));
      // Freed before the return, since TryConnect keeps a copy of its own and does not take over
      // the offered type.
      DeleteMediaType(offered);
      if (usable) return S_OK;
    }
  }
  return VFW_E_NO_ACCEPTABLE_TYPES;
}

// Called by the connecting output pin. It stores this side only; the connector records its own
// after S_OK.
HRESULT CJxPin::ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) {
  if (!connector || !type) return E_POINTER;
  if (direction_ != PINDIR_INPUT) return E_UNEXPECTED;
  if (IsConnected()) return VFW_E_ALREADY_CONNECTED;
  PIN_DIRECTION other = PINDIR_INPUT;
  if (FAILED(connector->QueryDirection(&other)) || other != PINDIR_OUTPUT) return VFW_E_INVALIDDIRECTION;
  if (!filter_->CheckMediaType(this, *type)) return VFW_E_TYPE_NOT_ACCEPTED;
  SetConnection(connector, *type);
  return S_OK;
}

// Ends this side of the connection only; the peer needs its own call. S_FALSE means there was
// nothing to end.
HRESULT CJxPin::Disconnect() {
  IPin* peer = nullptr;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Taking the pointer out under the lock means that of two simultaneous calls just one gets the
    // peer and releases it.
    peer = std::exchange(peer_, nullptr);
    connection_ = JxMediaType();
  }
  if (!peer) return S_FALSE;
  filter_->OnPinDisconnected(this);
  // Comes last and unlocked, so the peer is still alive while the filter handles the
  // disconnection.
  peer->Release();
  return S_OK;
}

HRESULT CJxPin::ConnectedTo(IPin** pin) {
  if (!pin) return E_POINTER;
  std::lock_guard<std::mutex> guard(lock_);
  *pin = peer_;
  if (!peer_) return VFW_E_NOT_CONNECTED;
  // Added while the lock is held, so that a Disconnect on another thread cannot release the peer
  // before the caller has its reference.
  peer_->AddRef();
  return S_OK;
}

HRESULT CJxPin::ConnectionMediaType(AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  std::lock_guard<std::mutex> guard(lock_);
  if (!peer_) {
    // An unconnected pin still leaves a zeroed structure, on which FreeMediaType does no harm.
    std::memset(type, 0, sizeof *type);
    return VFW_E_NOT_CONNECTED;
  }
  return CopyMediaType(type, &connection_.Get());
}

HRESULT CJxPin::QueryPinInfo(PIN_INFO* info) {
  if (!info) return E_POINTER;
  std::memset(info, 0, sizeof *info);
  info->pFilter = filter_;
  // The caller owns this reference and has to release info->pFilter.
  filter_->AddRef();
  info->dir = direction_;
  // A longer name is cut to leave room for the terminator, which the memset above has already
  // written.
  const size_t n = std::min<size_t>(name_.size(), MAX_PIN_NAME - 1);
  std::copy_n(name_.begin(), n, info->achName);
  return S_OK;
}

HRESULT CJxPin::QueryDirection(PIN_DIRECTION* direction) {
  if (!direction) return E_POINTER;
  *direction = direction_;
  return S_OK;
}

HRESULT CJxPin::QueryId(LPWSTR* id) {
  if (!id) return E_POINTER;
  *id = JxTaskMemString(id_);
  return *id ? S_OK : E_OUTOFMEMORY;
}

// A refusal is S_FALSE, which SUCCEEDED() lets through, so callers must compare with S_OK.
HRESULT CJxPin::QueryAccept(const AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  return filter_->CheckMediaType(this, *type) ? S_OK : S_FALSE;
}

HRESULT CJxPin::EnumMediaTypes(IEnumMediaTypes** types) {
  if (!types) return E_POINTER;
  *types = new CTypeEnumerator(MediaTypes());
  return S_OK;
}

HRESULT CJxPin::EndOfStream() {
  if (direction_ != PINDIR_INPUT) return E_UNEXPECTED;
  return filter_->ReceiveEndOfStream(this);
}

HRESULT CJxPin::Receive(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  // Paused and running filters take samples; a stopped one refuses them before its handler is
  // reached.
  if (filter_->State() == State_Stopped) return VFW_E_WRONG_STATE;
  return filter_->ReceiveSample(this, sample);
}

// Sends the sample on the calling thread and returns the receiver's answer. Without a connection
// the result is S_FALSE, not an error.
HRESULT CJxPin::Deliver(IMediaSample* sample) {
  // The reference held here keeps the peer alive during the call, even if another thread
  // disconnects the pin meanwhile.
  JxComPtr<IPin> peer;
  if (FAILED(ConnectedTo(peer.Receive()))) return S_FALSE;
  JxComPtr<IMemInputPin> input;
  if (FAILED(peer.QueryInterface(IID_IMemInputPin, &input))) return E_NOINTERFACE;
  return input->Receive(sample);
}

HRESULT CJxPin::DeliverEndOfStream() {
  JxComPtr<IPin> peer;
  if (FAILED(ConnectedTo(peer.Receive()))) return S_FALSE;
  return peer->EndOfStream();
}

HRESULT CJxPin::Set(REFGUID, DWORD, void*, DWORD, void*, DWORD) { return E_PROP_ID_UNSUPPORTED; }

// The pin category is the one property that can be read. The buffer must hold at least a GUID, 16
// bytes; in a larger one the rest stays untouched.
HRESULT CJxPin::Get(REFGUID set, DWORD id, void*, DWORD, void* data, DWORD dataSize, DWORD* returned) {
  if (!(set == AMPROPSETID_Pin)) return E_PROP_SET_UNSUPPORTED;
  if (id != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
  if (!data) return E_POINTER;
  if (dataSize < sizeof(GUID)) return E_UNEXPECTED;
  std::lock_guard<std::mutex> guard(lock_);
  std::memcpy(data, &category_, sizeof(GUID));
  if (returned) *returned = sizeof(GUID);
  return S_OK;
}

HRESULT CJxPin::QuerySupported(REFGUID set, DWORD id, DWORD* support) {
  if (!(set == AMPROPSETID_Pin)) return E_PROP_SET_UNSUPPORTED;
  if (id != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
  if (support) *support = KSPROPERTY_SUPPORT_GET;
  return S_OK;
}

// --- Filters ---------------------------------------------------------------------

CJxBaseFilter::CJxBaseFilter(const CLSID& classId) : classId_(classId) {}

CJxBaseFilter::~CJxBaseFilter() {
  if (clock_) clock_->Release();
}

HRESULT CJxBaseFilter::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IBaseFilter) *object = static_cast<IBaseFilter*>(this);
  else if (riid == IID_IMediaFilter) *object = static_cast<IMediaFilter*>(this);
  else if (riid == IID_IPersist) *object = static_cast<IPersist*>(this);
  else return QueryOther(riid, object);
  AddRef();
  return S_OK;
}

ULONG CJxBaseFilter::AddRef() { return ++references_; }

ULONG CJxBaseFilter::Release() {
  // Deleting the filter also destroys its pins, so a pointer to a pin is dead after the last
  // Release.
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT CJxBaseFilter::GetClassID(CLSID* classId) {
  if (!classId) return E_POINTER;
  *classId = classId_;
  return S_OK;
}

// Stop, Pause and Run share one pattern: the exchange sets the new state and yields the old one in
// a single step, so OnStateChange runs once per real change. A second Stop in a row does nothing
// and still returns S_OK.
HRESULT CJxBaseFilter::Stop() {
  const FILTER_STATE before = state_.exchange(State_Stopped);
  if (before != State_Stopped) OnStateChange(before, State_Stopped);
  return S_OK;
}

HRESULT CJxBaseFilter::Pause() {
  const FILTER_STATE before = state_.exchange(State_Paused);
  if (before != State_Paused) OnStateChange(before, State_Paused);
  return S_OK;
}

// The start time is not used here. A stopped filter goes straight to running, so OnStateChange can
// see State_Stopped as the state before, without a pause in between.
HRESULT CJxBaseFilter::Run(REFERENCE_TIME) {
  const FILTER_STATE before = state_.exchange(State_Running);
  if (before != State_Running) OnStateChange(before, State_Running);
  return S_OK;
}

HRESULT CJxBaseFilter::GetState(DWORD, FILTER_STATE* state) {
  if (!state) return E_POINTER;
  *state = state_.load();
  return S_OK;
}

HRESULT CJxBaseFilter::SetSyncSource(IReferenceClock* clock) {
  std::lock_guard<std::mutex> guard(lock_);
  // The new clock is referenced before the old one is released; otherwise setting the same clock
  // again could destroy it in between.
  if (clock) clock->AddRef();
  if (clock_) clock_->Release();
  clock_ = clock;
  return S_OK;
}

// Without a clock this succeeds with a null pointer. A clock that is returned carries a reference
// for the caller.
HRESULT CJxBaseFilter::GetSyncSource(IReferenceClock** clock) {
  if (!clock) return E_POINTER;
  std::lock_guard<std::mutex> guard(lock_);
  *clock = clock_;
  if (clock_) clock_->AddRef();
  return S_OK;
}

HRESULT CJxBaseFilter::EnumPins(IEnumPins** pins) {
  if (!pins) return E_POINTER;
  std::vector<JxComPtr<IPin>> list;
  for (CJxPin* pin : Pins()) list.emplace_back(static_cast<IPin*>(pin));
  *pins = new CPinEnumerator(std::move(list));
  return S_OK;
}

// Searches by id, not by the displayed name; the two agree for a pin made with an empty id.
HRESULT CJxBaseFilter::FindPin(LPCWSTR id, IPin** pin) {
  if (!id || !pin) return E_POINTER;
  *pin = nullptr;
  const std::u16string wanted(id);
  for (CJxPin* candidate : Pins()) {
    LPWSTR own = nullptr;
    candidate->QueryId(&own);
    const bool match = own && wanted == own;
    // The id is a task memory copy made for each candidate, so it is freed whether it matched or
    // not.
    CoTaskMemFree(own);
    if (match) {
      *pin = candidate;
      candidate->AddRef();
      return S_OK;
    }
  }
  return VFW_E_NOT_FOUND;
}

HRESULT CJxBaseFilter::QueryFilterInfo(FILTER_INFO* info) {
  if (!info) return E_POINTER;
  std::memset(info, 0, sizeof *info);
  std::lock_guard<std::mutex> guard(lock_);
  const size_t n = std::min<size_t>(name_.size(), MAX_FILTER_NAME - 1);
  std::copy_n(name_.begin(), n, info->achName);
  info->pGraph = graph_;
  // The caller must release info->pGraph when it is not null.
  if (graph_) graph_->AddRef();
  return S_OK;
}

HRESULT CJxBaseFilter::JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) {
  std::lock_guard<std::mutex> guard(lock_);
  graph_ = graph;  // no reference: the graph holds the filter
  // Leaving the graph, with a null pointer, also drops the name the graph had given.
  name_ = graph ? JxWideString(name) : std::u16string();
  return S_OK;
}

HRESULT CJxBaseFilter::QueryVendorInfo(LPWSTR*) { return E_NOTIMPL; }

CJxPin* CJxBaseFilter::AddPin(PIN_DIRECTION direction, const std::u16string& name, const std::u16string& id) {
  std::lock_guard<std::mutex> guard(lock_);
  pins_.push_back(std::make_unique<CJxPin>(this, direction, name, id));
  // The filter keeps ownership. Each pin is allocated separately, so the returned pointer stays
  // valid when the vector grows.
  return pins_.back().get();
}

// Copies the pointers under the lock, so callers can walk the list and call into the pins without
// holding it. The pointers carry no reference and rely on the filter staying alive.
std::vector<CJxPin*> CJxBaseFilter::Pins() const {
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<CJxPin*> list;
  for (const auto& pin : pins_) list.push_back(pin.get());
  return list;
}

IFilterGraph* CJxBaseFilter::Graph() const {
  std::lock_guard<std::mutex> guard(lock_);
  return graph_;
}

// Returns false when the filter is in no graph, the graph offers no event sink, or the sink
// refuses the event.
bool CJxBaseFilter::NotifyEvent(LONG code, LONG_PTR param1, LONG_PTR param2) {
  IFilterGraph* graph = Graph();
  if (!graph) return false;
  JxComPtr<IMediaEventSink> sink;
  if (FAILED(graph->QueryInterface(IID_IMediaEventSink, sink.ReceiveVoid())) || !sink) return false;
  return SUCCEEDED(sink->Notify(code, param1, param2));
}

// --- Samples ---------------------------------------------------------------------

CJxMediaSample::CJxMediaSample(LONG size) : data_(static_cast<size_t>(std::max<LONG>(size, 0))), length_(size) {}

HRESULT CJxMediaSample::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IMediaSample) {
    *object = static_cast<IMediaSample*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CJxMediaSample::AddRef() { return ++references_; }

ULONG CJxMediaSample::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

// The pointer leads into the sample's own buffer and is valid only while the caller holds a
// reference to the sample.
HRESULT CJxMediaSample::GetPointer(BYTE** buffer) {
  if (!buffer) return E_POINTER;
  *buffer = data_.data();
  return S_OK;
}

// The capacity of the buffer; GetActualDataLength tells how much of it is in use.
LONG CJxMediaSample::GetSize() { return static_cast<LONG>(data_.size()); }

HRESULT CJxMediaSample::GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) {
  // The outputs are left untouched when the sample has no time.
  if (!timed_) return VFW_E_NOT_FOUND;
  if (start) *start = start_;
  if (end) *end = end_;
  return S_OK;
}

// A null start removes the time. A start without an end gets the shortest span: start 1000 gives
// end 1001.
HRESULT CJxMediaSample::SetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) {
  timed_ = start != nullptr;
  start_ = start ? *start : 0;
  end_ = end ? *end : start_ + 1;
  return S_OK;
}

LONG CJxMediaSample::GetActualDataLength() { return length_; }

HRESULT CJxMediaSample::SetActualDataLength(LONG length) {
  // The length may be zero up to the whole buffer: with 4096 bytes, 4096 is accepted and 4097
  // refused, and a refusal keeps the earlier length.
  if (length < 0 || static_cast<size_t>(length) > data_.size()) return E_INVALIDARG;
  length_ = length;
  return S_OK;
}
