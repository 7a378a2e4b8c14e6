// The filter graph, its clock and its intelligent connect.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/DShow.h"
#include "platform/media/dshow/FilterBase.h"
#include "platform/media/dshow/GraphKitClasses.h"
#include "platform/ui/User.h"

namespace {

// Supplies a reference clock and a filter graph that owns filters, connects their pins and runs
// them as one. Filters enter through AddFilter, which gives each a unique name and the graph's
// clock, and leave through RemoveFilter or the graph's destructor, which first undo their
// connections. Connect tries the two pins directly, then with one converter between them. State
// changes walk the filters in an order worked out from their pin connections. Events from the
// graph and its filters go into a queue with its own lock, read by GetEvent and WaitForCompletion.
class CSystemClock : public IReferenceClock {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IReferenceClock) {
      *object = static_cast<IReferenceClock*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    // The count is kept in a local because the member is gone once the object has deleted itself.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT GetTime(REFERENCE_TIME* time) override {
    if (!time) return E_POINTER;
    // Nanoseconds divided by 100 give REFERENCE_TIME units, so one second is 10,000,000. The
    // steady clock never goes back when the system time is changed, and only differences between
    // two readings mean anything.
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    *time = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
    return S_OK;
  }

 private:
  std::atomic<ULONG> references_{1};
};

struct GraphEvent {
  LONG code;
  LONG_PTR param1;
  LONG_PTR param2;
};

using CFilterEnumerator =
    CJxListEnumerator<IEnumFilters, JxComPtr<IBaseFilter>, IBaseFilter, IID_IEnumFilters, JxAddRefOf<IBaseFilter>>;

// Counts its own references and holds one on each filter in its list and one on its clock. Filters
// get a plain pointer back through JoinFilterGraph, which is why they must be told when they
// leave. lock_ is not recursive, so a method that holds it must let go before calling another
// method that takes it.
class CFilterGraph : public IGraphBuilder,
                     public IMediaControl,
                     public IMediaEventEx,
                     public IMediaEventSink,
                     public IMediaSeeking,
                     public IMediaFilter {
 public:
  ~CFilterGraph() override {
    // Every filter leaves, its pins disconnected, so that no pin keeps a
    // filter of this graph alive.
    std::vector<Entry> entries;
    {
      // The list is swapped out so that the calls below run without the lock, while the local
      // entries keep the filters alive until the destructor's body is done.
      std::lock_guard<std::mutex> guard(lock_);
      entries.swap(filters_);
    }
    for (Entry& entry : entries) DisconnectAll(entry.filter.Get());
    // As when a filter is removed: it lets go of the graph's clock, which
    // may be its own (a device that times the graph would hold itself).
    for (Entry& entry : entries) {
      entry.filter->SetSyncSource(nullptr);
      entry.filter->JoinFilterGraph(nullptr, nullptr);
    }
    if (clock_) clock_->Release();
  }

  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    // IUnknown is answered through the IGraphBuilder base whichever interface is asked, since COM
    // compares IUnknown pointers to tell whether two interfaces belong to one object. Each cast
    // matters, as every base has its own address inside the object. The video window is the
    // exception: it belongs to a filter, whose own QueryInterface has already added the reference,
    // so that branch returns before the AddRef below.
    if (riid == IID_IUnknown || riid == IID_IGraphBuilder || riid == IID_IFilterGraph)
      *object = static_cast<IGraphBuilder*>(this);
    else if (riid == IID_IMediaControl) *object = static_cast<IMediaControl*>(this);
    else if (riid == IID_IMediaEventEx || riid == IID_IMediaEvent) *object = static_cast<IMediaEventEx*>(this);
    else if (riid == IID_IMediaEventSink) *object = static_cast<IMediaEventSink*>(this);
    else if (riid == IID_IMediaSeeking) *object = static_cast<IMediaSeeking*>(this);
    else if (riid == IID_IMediaFilter || riid == IID_IPersist) *object = static_cast<IMediaFilter*>(this);
    else if (riid == IID_IVideoWindow) return QueryRendererWindow(object);
    else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  // The video window of the first filter that has one, in the order the
  // filters were added.
  HRESULT QueryRendererWindow(void** object) {
    *object = nullptr;
    // The copies hold references, so a filter removed meanwhile stays alive while it is asked, and
    // the filters are asked without the lock.
    std::vector<JxComPtr<IBaseFilter>> list;
    {
      std::lock_guard<std::mutex> guard(lock_);
      for (const Entry& entry : filters_) list.push_back(entry.filter);
    }
    for (const JxComPtr<IBaseFilter>& filter : list)
      if (SUCCEEDED(filter->QueryInterface(IID_IVideoWindow, object)) && *object) return S_OK;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // --- IFilterGraph / IGraphBuilder
  HRESULT AddFilter(IBaseFilter* filter, LPCWSTR name) override {
    if (!filter) return E_POINTER;
    std::u16string chosen;
    HRESULT result = S_OK;
    {
      std::lock_guard<std::mutex> guard(lock_);
      // The same filter object cannot be added twice, whatever name comes with it.
      for (const Entry& entry : filters_)
        if (entry.filter.Get() == filter) return VFW_E_DUPLICATE_NAME;
      chosen = name && *name ? std::u16string(name) : u"Filter";
      // A name in use gets a number, as the graph's names must differ.
      if (NameInUse(chosen) || !(name && *name)) {
        // Counts up from 1 until a name is free: a second "Converter" becomes "Converter 1", a
        // third "Converter 2". A filter added without a name always gets a number, so the first is
        // "Filter 1". Only a caller that gave a name learns of the change, through a success code
        // that SUCCEEDED accepts but a comparison with S_OK does not.
        for (int i = 1;; ++i) {
          std::string number = " " + std::to_string(i);
          std::u16string candidate = chosen + std::u16string(number.begin(), number.end());
          if (!NameInUse(candidate)) {
            chosen = candidate;
            break;
          }
        }
        if (name && *name) result = 0x00040238;  // VFW_S_DUPLICATE_NAME
      }
      filters_.push_back({JxComPtr<IBaseFilter>(filter), chosen});
    }
    // Called after the lock is released, since a filter may call back into the graph while it
    // joins. By now it is in the list and can be found by its name.
    filter->JoinFilterGraph(this, chosen.c_str());
    if (clock_) filter->SetSyncSource(clock_);
    Notify(EC_GRAPH_CHANGED, 0, 0);
    return result;
  }

  HRESULT RemoveFilter(IBaseFilter* filter) override {
    if (!filter) return E_POINTER;
    // Takes over the list's reference, so that the filter outlives its entry until it has been
    // disconnected and has left the graph.
    JxComPtr<IBaseFilter> removed;
    {
      std::lock_guard<std::mutex> guard(lock_);
      auto it = std::find_if(filters_.begin(), filters_.end(), [&](const Entry& e) { return e.filter.Get() == filter; });
      if (it == filters_.end()) return VFW_E_NOT_FOUND;
      removed = it->filter;
      filters_.erase(it);
    }
    // Pins are disconnected while the filter still has its graph and clock; the clock goes next
    // and the graph last.
    DisconnectAll(filter);
    filter->SetSyncSource(nullptr);
    filter->JoinFilterGraph(nullptr, nullptr);
    Notify(EC_GRAPH_CHANGED, 0, 0);
    return S_OK;
  }

  HRESULT EnumFilters(IEnumFilters** out) override {
    if (!out) return E_POINTER;
    std::vector<JxComPtr<IBaseFilter>> list;
    {
      std::lock_guard<std::mutex> guard(lock_);
      for (const Entry& entry : filters_) list.push_back(entry.filter);
    }
    *out = new CFilterEnumerator(std::move(list));
    return S_OK;
  }

  HRESULT FindFilterByName(LPCWSTR name, IBaseFilter** filter) override {
    if (!name || !filter) return E_POINTER;
    // The lock is held until the reference is added, so the filter cannot be removed and destroyed
    // between being found and being handed out.
    std::lock_guard<std::mutex> guard(lock_);
    for (const Entry& entry : filters_)
      if (entry.name == name) {
        *filter = entry.filter.Get();
        (*filter)->AddRef();
        return S_OK;
      }
    *filter = nullptr;
    return VFW_E_NOT_FOUND;
  }

  HRESULT ConnectDirect(IPin* output, IPin* input, const AM_MEDIA_TYPE* type) override {
    if (!output || !input) return E_POINTER;
    // Both pins must belong to filters of this graph, and the first must be an output. The
    // direction starts as input, so a pin that fails to report one is refused.
    if (!InGraph(output) || !InGraph(input)) return VFW_E_NOT_IN_GRAPH;
    PIN_DIRECTION direction = PINDIR_INPUT;
    output->QueryDirection(&direction);
    if (direction != PINDIR_OUTPUT) return VFW_E_INVALIDDIRECTION;
    const HRESULT hr = output->Connect(input, type);
    if (SUCCEEDED(hr)) Notify(EC_GRAPH_CHANGED, 0, 0);
    return hr;
  }

  HRESULT Reconnect(IPin* pin) override {
    if (!pin) return E_POINTER;
    // Holds the peer through the two Disconnect calls, which may drop the references the
    // connection itself kept.
    JxComPtr<IPin> peer;
    if (FAILED(pin->ConnectedTo(peer.Receive()))) return VFW_E_NOT_CONNECTED;
    // The type is read before disconnecting, because the connection that holds it is about to end.
    // It is a copy owned here, so its format block is freed after the new attempt.
    AM_MEDIA_TYPE type{};
    pin->ConnectionMediaType(&type);
    PIN_DIRECTION direction = PINDIR_INPUT;
    pin->QueryDirection(&direction);
    // The caller may pass either end. For an input pin the peer is the output, and it is the
    // output that has to start the connection.
    IPin* output = direction == PINDIR_OUTPUT ? pin : peer.Get();
    IPin* input = direction == PINDIR_OUTPUT ? peer.Get() : pin;
    output->Disconnect();
    input->Disconnect();
    const HRESULT hr = output->Connect(input, &type);
    FreeMediaType(type);
    return hr;
  }

  HRESULT Disconnect(IPin* pin) override {
    if (!pin) return E_POINTER;
    return pin->Disconnect();
  }

  HRESULT SetDefaultSyncSource() override {
    // The new clock starts with one reference, owned here. SetSyncSource adds the graph's own, so
    // this one is dropped afterwards.
    IReferenceClock* clock = JxCreateSystemClock();
    const HRESULT hr = SetSyncSource(clock);
    clock->Release();
    return hr;
  }

  // Directly first; else through one of the kit's converters.
  HRESULT Connect(IPin* output, IPin* input) override {
    const HRESULT direct = ConnectDirect(output, input, nullptr);
    // A converter cannot cure these failures: a null pin, a pin outside the graph, a wrong
    // direction or a pin already in use. Any other failure is taken as a mismatch worth trying to
    // bridge.
    if (SUCCEEDED(direct) || direct == E_POINTER || direct == VFW_E_NOT_IN_GRAPH || direct == VFW_E_INVALIDDIRECTION ||
        direct == VFW_E_ALREADY_CONNECTED)
      return direct;
    for (const CLSID& converter : JxIntermediateFilterClasses()) {
      JxComPtr<IBaseFilter> filter;
      if (FAILED(CoCreateInstance(converter, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, filter.ReceiveVoid())))
        continue;
      if (FAILED(AddFilter(filter.Get(), u"Converter"))) continue;
      JxComPtr<IPin> in, out;
      // The converter's input is connected before its output, since a filter such as
      // CJxPassThroughFilter has no output type to offer until its input has one. The chain stops
      // at the first step that fails.
      if (SUCCEEDED(FirstPin(filter.Get(), PINDIR_INPUT, in.Receive())) &&
          SUCCEEDED(output->Connect(in.Get(), nullptr)) &&
          SUCCEEDED(FirstPin(filter.Get(), PINDIR_OUTPUT, out.Receive())) &&
          SUCCEEDED(out->Connect(input, nullptr))) {
        Notify(EC_GRAPH_CHANGED, 0, 0);
        return S_OK;
      }
      // Also undoes a half-made link: if the converter took the input but could not reach the far
      // pin, removal disconnects the output pin again, leaving it free for the next converter.
      RemoveFilter(filter.Get());
    }
    return VFW_E_CANNOT_CONNECT;
  }

  // Renders an output pin into a null renderer.
  HRESULT Render(IPin* output) override {
    if (!output) return E_POINTER;
    JxComPtr<IBaseFilter> renderer;
    HRESULT hr = CoCreateInstance(CLSID_NullRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                  renderer.ReceiveVoid());
    if (FAILED(hr)) return hr;
    if (FAILED(hr = AddFilter(renderer.Get(), u"Null Renderer"))) return hr;
    JxComPtr<IPin> in;
    FirstPin(renderer.Get(), PINDIR_INPUT, in.Receive());
    // Goes through Connect, so a converter may end up between the pin and the renderer. If the
    // renderer has no free input, the pin stays null and the call fails with E_FAIL.
    hr = in ? Connect(output, in.Get()) : E_FAIL;
    // A failed attempt leaves no unconnected renderer behind in the graph.
    if (FAILED(hr)) RemoveFilter(renderer.Get());
    return hr;
  }

  // --- IMediaControl and IMediaFilter
  HRESULT Run() override {
    // The filters are timed by the clock, so one is set before the start time is read. An existing
    // clock, chosen by the caller, is kept.
    if (!HasClock()) SetDefaultSyncSource();
    REFERENCE_TIME start = 0;
    {
      std::lock_guard<std::mutex> guard(lock_);
      // The clock's present time becomes the start time, so the stream's time zero is now.
      if (clock_) clock_->GetTime(&start);
    }
    return Run(start);
  }
  // Running and pausing go from the renderers upstream, so that a source,
  // which may deliver as soon as it changes, finds every filter it feeds
  // already in the new state. Stopping goes from the sources downstream: each
  // streaming thread hands its last sample to filters that still take it
  // before it is joined.
  HRESULT Run(REFERENCE_TIME start) override {
    // Every filter is paused (and so takes samples) before any runs.
    const auto filters = InStreamOrder(PINDIR_OUTPUT);
    for (IBaseFilter* filter : filters) {
      FILTER_STATE state = State_Stopped;
      // Only stopped filters are paused; one already running is not taken back to paused when Run
      // is called again.
      if (SUCCEEDED(filter->GetState(0, &state)) && state == State_Stopped) filter->Pause();
    }
    for (IBaseFilter* filter : filters) filter->Run(start);
    state_ = State_Running;
    return S_OK;
  }
  HRESULT Pause() override {
    for (IBaseFilter* filter : InStreamOrder(PINDIR_OUTPUT)) filter->Pause();
    state_ = State_Paused;
    return S_OK;
  }
  HRESULT Stop() override {
    for (IBaseFilter* filter : InStreamOrder(PINDIR_INPUT)) filter->Stop();
    state_ = State_Stopped;
    return S_OK;
  }
  HRESULT GetState(LONG, OAFilterState* state) override {
    if (!state) return E_POINTER;
    *state = state_;
    return S_OK;
  }
  HRESULT StopWhenReady() override { return Stop(); }
  HRESULT GetClassID(CLSID* classId) override {
    if (!classId) return E_POINTER;
    *classId = CLSID_FilterGraph;
    return S_OK;
  }
  HRESULT GetState(DWORD, FILTER_STATE* state) override {
    if (!state) return E_POINTER;
    *state = static_cast<FILTER_STATE>(state_.load());
    return S_OK;
  }
  HRESULT SetSyncSource(IReferenceClock* clock) override {
    {
      std::lock_guard<std::mutex> guard(lock_);
      // The new clock gains its reference before the old one loses its own, so setting the same
      // clock again cannot destroy it. Null is allowed and leaves the graph without a clock.
      if (clock) clock->AddRef();
      if (clock_) clock_->Release();
      clock_ = clock;
    }
    // Runs after the lock is released, as Snapshot takes the same lock.
    for (IBaseFilter* filter : Snapshot()) filter->SetSyncSource(clock);
    Notify(EC_CLOCK_CHANGED, 0, 0);
    return S_OK;
  }
  HRESULT GetSyncSource(IReferenceClock** clock) override {
    if (!clock) return E_POINTER;
    std::lock_guard<std::mutex> guard(lock_);
    *clock = clock_;
    if (clock_) clock_->AddRef();
    return S_OK;
  }

  // --- Events
  HRESULT Notify(LONG code, LONG_PTR param1, LONG_PTR param2) override {
    HWND window = nullptr;
    LONG message = 0;
    LONG_PTR instance = 0;
    {
      std::lock_guard<std::mutex> guard(eventLock_);
      events_.push_back({code, param1, param2});
      // The window settings are copied under the lock that SetNotifyWindow takes, so the message
      // posted below uses a matching set even if they change meanwhile.
      window = window_;
      message = message_;
      instance = instance_;
    }
    eventReady_.notify_all();
    // The message carries only the caller's instance value, not the event. The window fetches
    // events with GetEvent, and should read until the queue is empty, since several may be
    // waiting.
    if (window) PostMessage(window, static_cast<UINT>(message), 0, static_cast<LPARAM>(instance));
    return S_OK;
  }
  HRESULT GetEventHandle(OAEVENT* handle) override {
    if (!handle) return E_POINTER;
    *handle = 0;
    return E_NOTIMPL;
  }
  HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG timeoutMs) override {
    if (!code || !param1 || !param2) return E_POINTER;
    std::unique_lock<std::mutex> guard(eventLock_);
    auto ready = [this] { return !events_.empty(); };
    // INFINITE arrives as -1 in the signed parameter, so it is tested before negative values are
    // clamped to 0, which means a look at the queue without waiting. Both waits recheck the queue,
    // so a spurious wakeup returns nothing.
    if (static_cast<DWORD>(timeoutMs) == INFINITE) eventReady_.wait(guard, ready);
    else if (!eventReady_.wait_for(guard, std::chrono::milliseconds(std::max<LONG>(timeoutMs, 0)), ready)) {
      *code = 0;
      *param1 = *param2 = 0;
      return E_ABORT;
    }
    const GraphEvent event = events_.front();
    events_.pop_front();
    *code = event.code;
    *param1 = event.param1;
    *param2 = event.param2;
    return S_OK;
  }
  HRESULT WaitForCompletion(LONG timeoutMs, LONG* code) override {
    if (!code) return E_POINTER;
    // A fixed deadline, so that unrelated events do not extend the wait: with 500 ms allowed and
    // one such event after 200 ms, the next wait gets 300 ms.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max<LONG>(timeoutMs, 0));
    for (;;) {
      LONG left = static_cast<DWORD>(timeoutMs) == INFINITE
                      ? static_cast<LONG>(INFINITE)
                      : static_cast<LONG>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              end - std::chrono::steady_clock::now())
                                              .count());
      // Past the deadline the wait becomes 0, so events already queued are still examined before
      // the call gives up. Without the clamp, a remainder of -1 would be read as INFINITE.
      if (static_cast<DWORD>(timeoutMs) != INFINITE && left < 0) left = 0;
      LONG_PTR p1 = 0, p2 = 0;
      if (GetEvent(code, &p1, &p2, left) != S_OK) {
        *code = 0;
        return E_ABORT;
      }
      // Other events met on the way are taken off the queue and are not seen by a later GetEvent.
      if (*code == EC_COMPLETE || *code == EC_USERABORT || *code == EC_ERRORABORT) return S_OK;
    }
  }
  HRESULT CancelDefaultHandling(LONG) override { return S_OK; }
  HRESULT RestoreDefaultHandling(LONG) override { return S_OK; }
  HRESULT FreeEventParams(LONG, LONG_PTR, LONG_PTR) override { return S_OK; }
  // A null window ends the messages; events are queued either way.
  HRESULT SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instance) override {
    std::lock_guard<std::mutex> guard(eventLock_);
    window_ = reinterpret_cast<HWND>(window);
    message_ = message;
    instance_ = instance;
    return S_OK;
  }
  HRESULT SetNotifyFlags(LONG flags) override {
    notifyFlags_ = flags;
    return S_OK;
  }
  HRESULT GetNotifyFlags(LONG* flags) override {
    if (!flags) return E_POINTER;
    *flags = notifyFlags_;
    return S_OK;
  }

  // --- Seeking: over the filters that seek, in the chosen format
  HRESULT IsFormatSupported(const GUID* format) override {
    if (!format) return E_POINTER;
    return *format == TIME_FORMAT_MEDIA_TIME || *format == TIME_FORMAT_FRAME ? S_OK : S_FALSE;
  }
  HRESULT SetTimeFormat(const GUID* format) override {
    if (!format) return E_POINTER;
    // Compared with S_OK because an unsupported format gives S_FALSE, which SUCCEEDED would
    // accept.
    if (IsFormatSupported(format) != S_OK) return E_INVALIDARG;
    for (IMediaSeeking* seeking : Seekers()) {
      seeking->SetTimeFormat(format);
      seeking->Release();
    }
    std::lock_guard<std::mutex> guard(lock_);
    timeFormat_ = *format;
    return S_OK;
  }
  HRESULT GetTimeFormat(GUID* format) override {
    if (!format) return E_POINTER;
    std::lock_guard<std::mutex> guard(lock_);
    *format = timeFormat_;
    return S_OK;
  }
  HRESULT GetDuration(LONGLONG* duration) override {
    if (!duration) return E_POINTER;
    *duration = 0;
    for (IMediaSeeking* seeking : Seekers()) {
      LONGLONG one = 0;
      // The longest filter decides: durations of 300 and 500 give 500. A filter that cannot tell
      // its duration is passed over, and a graph with no seeking filter reports 0.
      if (SUCCEEDED(seeking->GetDuration(&one))) *duration = std::max(*duration, one);
      seeking->Release();
    }
    return S_OK;
  }
  HRESULT GetCurrentPosition(LONGLONG* position) override {
    if (!position) return E_POINTER;
    *position = 0;
    return S_OK;
  }

 private:
  struct Entry {
    JxComPtr<IBaseFilter> filter;
    std::u16string name;
  };

  // The caller must hold lock_, so that a name found free is still free when the entry is added.
  bool NameInUse(const std::u16string& name) const {
    return std::any_of(filters_.begin(), filters_.end(), [&](const Entry& e) { return e.name == name; });
  }
  bool HasClock() {
    std::lock_guard<std::mutex> guard(lock_);
    return clock_ != nullptr;
  }
  bool InGraph(IPin* pin) {
    PIN_INFO info{};
    if (FAILED(pin->QueryPinInfo(&info)) || !info.pFilter) return false;
    bool found = false;
    {
      std::lock_guard<std::mutex> guard(lock_);
      found = std::any_of(filters_.begin(), filters_.end(),
                          [&](const Entry& e) { return e.filter.Get() == info.pFilter; });
    }
    // QueryPinInfo hands out the filter with a reference, which has to be returned whether or not
    // the filter was found.
    info.pFilter->Release();
    return found;
  }
  // The filters, each kept alive by the graph while a call runs on them.
  std::vector<IBaseFilter*> Snapshot() {
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<IBaseFilter*> list;
    for (const Entry& entry : filters_) list.push_back(entry.filter.Get());
    return list;
  }
  // The filters, each one after every filter that its connected pins of the
  // direction `toward` lead to: PINDIR_OUTPUT puts the renderers first,
  // PINDIR_INPUT the sources. Filters that no connection orders keep the
  // order they were added in.
  std::vector<IBaseFilter*> InStreamOrder(PIN_DIRECTION toward) {
    const std::vector<IBaseFilter*> filters = Snapshot();
    std::vector<IBaseFilter*> ordered;
    std::vector<bool> seen(filters.size(), false);
    // Depth first; a filter met again (a loop of connections) is not
    // followed twice.
    auto place = [&](auto& self, size_t index) -> void {
      if (seen[index]) return;
      // Marked before its neighbours are followed; otherwise a loop of connections would recurse
      // without end.
      seen[index] = true;
      for (IBaseFilter* next : Neighbours(filters[index], toward)) {
        const auto at = std::find(filters.begin(), filters.end(), next);
        // A neighbour that is not in this graph's list is neither ordered nor followed.
        if (at != filters.end()) self(self, static_cast<size_t>(at - filters.begin()));
      }
      // Placed only after everything it leads to, which is what puts the far end first.
      ordered.push_back(filters[index]);
    };
    for (size_t i = 0; i < filters.size(); ++i) place(place, i);
    return ordered;
  }
  // The filters that the filter's connected pins of one direction lead to
  // (compared by address only; no reference kept).
  static std::vector<IBaseFilter*> Neighbours(IBaseFilter* filter, PIN_DIRECTION toward) {
    std::vector<IBaseFilter*> list;
    JxComPtr<IEnumPins> pins;
    if (FAILED(filter->EnumPins(pins.Receive())) || !pins) return list;
    IPin* pin = nullptr;
    while (pins->Next(1, &pin, nullptr) == S_OK) {
      PIN_DIRECTION direction = PINDIR_INPUT;
      JxComPtr<IPin> peer;
      PIN_INFO info{};
      if (SUCCEEDED(pin->QueryDirection(&direction)) && direction == toward &&
          SUCCEEDED(pin->ConnectedTo(peer.Receive())) && peer && SUCCEEDED(peer->QueryPinInfo(&info)) &&
          info.pFilter) {
        list.push_back(info.pFilter);
        // The reference is returned at once, so the address may only be compared with the graph's
        // own list, never called through. A filter reached by two pins appears twice, which the
        // seen marks absorb.
        info.pFilter->Release();
      }
      pin->Release();
    }
    return list;
  }
  // Each interface in the list carries a reference from QueryInterface, and the caller must
  // release every one.
  std::vector<IMediaSeeking*> Seekers() {
    std::vector<IMediaSeeking*> list;
    for (IBaseFilter* filter : Snapshot()) {
      IMediaSeeking* seeking = nullptr;
      if (SUCCEEDED(filter->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking))) && seeking)
        list.push_back(seeking);
    }
    return list;
  }
  // Finds the first pin of the direction that is not connected, which is recognised by ConnectedTo
  // failing. The reference from the enumerator passes to the caller; pins passed over are
  // released. When none is found the result is null with E_FAIL.
  static HRESULT FirstPin(IBaseFilter* filter, PIN_DIRECTION wanted, IPin** pin) {
    *pin = nullptr;
    JxComPtr<IEnumPins> pins;
    if (FAILED(filter->EnumPins(pins.Receive()))) return E_FAIL;
    IPin* candidate = nullptr;
    while (pins->Next(1, &candidate, nullptr) == S_OK) {
      PIN_DIRECTION direction = PINDIR_INPUT;
      candidate->QueryDirection(&direction);
      JxComPtr<IPin> peer;
      if (direction == wanted && FAILED(candidate->ConnectedTo(peer.Receive()))) {
        *pin = candidate;
        return S_OK;
      }
      candidate->Release();
    }
    return E_FAIL;
  }
  static void DisconnectAll(IBaseFilter* filter) {
    JxComPtr<IEnumPins> pins;
    if (FAILED(filter->EnumPins(pins.Receive()))) return;
    IPin* pin = nullptr;
    while (pins->Next(1, &pin, nullptr) == S_OK) {
      JxComPtr<IPin> peer;
      if (SUCCEEDED(pin->ConnectedTo(peer.Receive()))) {
        // Both ends are told, as each pin keeps its own record of the connection. The local
        // reference keeps the peer alive until both are done.
        peer->Disconnect();
        pin->Disconnect();
      }
      pin->Release();
    }
  }

  std::atomic<ULONG> references_{1};
  std::mutex lock_;
  std::vector<Entry> filters_;
  IReferenceClock* clock_ = nullptr;
  GUID timeFormat_ = TIME_FORMAT_MEDIA_TIME;
  std::atomic<OAFilterState> state_{State_Stopped};
  // Separate from lock_, so a filter can report an event without contending for the filter list.
  std::mutex eventLock_;
  std::condition_variable eventReady_;
  std::deque<GraphEvent> events_;
  HWND window_ = nullptr;
  LONG message_ = 0;
  LONG_PTR instance_ = 0;
  std::atomic<LONG> notifyFlags_{0};
};

}  // namespace

// The caller owns the one reference the clock starts with.
IReferenceClock* JxCreateSystemClock() { return new CSystemClock; }

HRESULT JxCreateFilterGraph(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  auto* graph = new CFilterGraph;
  const HRESULT hr = graph->QueryInterface(riid, object);
  // Drops the reference the graph was created with. After a successful query the caller's is the
  // only one left; after a failed one this destroys the graph.
  graph->Release();
  return hr;
}

HRESULT JxCreateSystemClockObject(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  IReferenceClock* clock = JxCreateSystemClock();
  const HRESULT hr = clock->QueryInterface(riid, object);
  // As with the graph, leaves the caller's reference alone or destroys a clock that lacks the
  // interface asked for.
  clock->Release();
  return hr;
}
