// The capture graph builders: pins found by direction, category and type,
// interfaces found on a filter, its pins or the filters around it, and
// streams rendered through an intermediate filter into a sink (a preview
// asked of a filter without a preview pin goes through a smart tee).
#include <algorithm>
#include <deque>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/FilterBase.h"
#include "platform/media/dshow/GraphKitClasses.h"

namespace {

// A pin without IKsPropertySet, or one whose category read fails, counts as having no category, so
// a search by category passes over it instead of failing.
bool PinHasCategory(IPin* pin, const GUID& category) {
  JxComPtr<IKsPropertySet> properties;
  if (FAILED(pin->QueryInterface(IID_IKsPropertySet, properties.ReceiveVoid())) || !properties) return false;
  GUID found = GUID_NULL;
  DWORD returned = 0;
  return SUCCEEDED(properties->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &found, sizeof found,
                                   &returned)) &&
         found == category;
}

// Only the major type is compared. The types are those the pin lists, so one whose enumerator
// yields nothing matches no major type.
bool PinOffersMajor(IPin* pin, const GUID& major) {
  JxComPtr<IEnumMediaTypes> types;
  if (FAILED(pin->EnumMediaTypes(types.Receive())) || !types) return false;
  AM_MEDIA_TYPE* type = nullptr;
  bool found = false;
  // Testing found first stops the loop before another type is fetched; each type that was fetched
  // is freed below, matching or not.
  while (!found && types->Next(1, &type, nullptr) == S_OK) {
    found = type->majortype == major;
    DeleteMediaType(type);
  }
  return found;
}

// One object serves both builder interfaces. SetFiltergraph and GetFiltergraph have the same
// signature in each, so a single override answers both, while the shorter FindInterface and
// RenderStream of the older interface forward with a null type.
class CCaptureGraphBuilder : public ICaptureGraphBuilder2, public ICaptureGraphBuilder {
 public:
  ~CCaptureGraphBuilder() override {
    if (graph_) graph_->Release();
  }
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    // IUnknown is reached through both bases, so it must be given through one fixed cast: COM
    // identity needs the same pointer for each such query. The casts also pick the right vtable
    // for the caller.
    if (riid == IID_IUnknown || riid == IID_ICaptureGraphBuilder2) *object = static_cast<ICaptureGraphBuilder2*>(this);
    else if (riid == IID_ICaptureGraphBuilder) *object = static_cast<ICaptureGraphBuilder*>(this);
    else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    // The count is kept in a local because the member is gone once delete has run.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // The graph can be set once only. This also fails with E_UNEXPECTED after GetFiltergraph or
  // RenderStream has made a graph of its own.
  HRESULT SetFiltergraph(IGraphBuilder* graph) override {
    if (!graph) return E_POINTER;
    if (graph_) return E_UNEXPECTED;
    graph_ = graph;
    graph_->AddRef();
    return S_OK;
  }
  HRESULT GetFiltergraph(IGraphBuilder** graph) override {
    if (!graph) return E_POINTER;
    if (!graph_) {
      HRESULT hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                    reinterpret_cast<void**>(&graph_));
      if (FAILED(hr)) return hr;
    }
    *graph = graph_;
    // The builder keeps the reference from creation or SetFiltergraph, and this one belongs to the
    // caller: a graph made here leaves with two.
    graph_->AddRef();
    return S_OK;
  }
  HRESULT SetOutputFileName(const GUID*, LPCOLESTR, IBaseFilter** multiplexer, IFileSinkFilter** sink) override {
    if (multiplexer) *multiplexer = nullptr;
    if (sink) *sink = nullptr;
    return E_NOTIMPL;
  }

  // Searches from near to far and stops at the first hit: the filter, its pins, then the filters
  // connected around it. Category and type narrow only the filter's own pins; the filter itself
  // and the filters around it are asked regardless. A LOOK_ direction as category skips the filter
  // and its pins and walks one way.
  HRESULT FindInterface(const GUID* category, const GUID* type, IBaseFilter* filter, REFIID riid,
                        void** out) override {
    if (!filter || !out) return E_POINTER;
    *out = nullptr;
    const bool upOnly = category && *category == LOOK_UPSTREAM_ONLY;
    const bool downOnly = category && *category == LOOK_DOWNSTREAM_ONLY;
    const GUID* pinCategory = upOnly || downOnly ? nullptr : category;
    if (!upOnly && !downOnly && SUCCEEDED(filter->QueryInterface(riid, out))) return S_OK;
    // Its pins (of the category and type, when given).
    if (!upOnly && !downOnly) {
      bool found = false;
      // PinsOf hands over a reference with each pin, so the loop runs to the end even after a hit,
      // to release the rest.
      for (IPin* pin : PinsOf(filter)) {
        const bool counts = (!pinCategory || PinHasCategory(pin, *pinCategory)) && (!type || PinOffersMajor(pin, *type));
        if (!found && counts) found = SUCCEEDED(pin->QueryInterface(riid, out));
        pin->Release();
      }
      if (found) return S_OK;
    }
    // Then the filters around it: downstream first, then upstream.
    for (const PIN_DIRECTION direction : {PINDIR_OUTPUT, PINDIR_INPUT}) {
      if ((upOnly && direction == PINDIR_OUTPUT) || (downOnly && direction == PINDIR_INPUT)) continue;
      // Breadth-first walk: nearer filters are asked before farther ones. The seen list keeps a
      // filter reached by two branches, or by a loop, from being queued twice.
      std::deque<JxComPtr<IBaseFilter>> queue{JxComPtr<IBaseFilter>(filter)};
      std::vector<JxComPtr<IBaseFilter>> seen{JxComPtr<IBaseFilter>(filter)};
      while (!queue.empty()) {
        JxComPtr<IBaseFilter> current = queue.front();
        queue.pop_front();
        for (IPin* pin : PinsOf(current.Get())) {
          PIN_DIRECTION d = PINDIR_INPUT;
          pin->QueryDirection(&d);
          JxComPtr<IPin> peer;
          PIN_INFO info{};
          if (d == direction && SUCCEEDED(pin->ConnectedTo(peer.Receive())) && SUCCEEDED(peer->QueryPinInfo(&info)) &&
              info.pFilter) {
            JxComPtr<IBaseFilter> next;
            // QueryPinInfo returned the filter with a reference for the caller; Attach takes that
            // one over.
            next.Attach(info.pFilter);
            const bool known = std::any_of(seen.begin(), seen.end(), [&](const JxComPtr<IBaseFilter>& f) {
              return f.Get() == next.Get();
            });
            if (!known) {
              seen.push_back(next);
              queue.push_back(next);
            }
          }
          pin->Release();
        }
        if (direction == PINDIR_INPUT) {
          // The device's own filters before it.
          JxComPtr<IJxUpstreamFilters> upstream;
          if (SUCCEEDED(current->QueryInterface(IID_IJxUpstreamFilters, upstream.ReceiveVoid())) && upstream) {
            // Past the last index the result is S_FALSE, which SUCCEEDED would accept, hence the
            // test against S_OK.
            for (LONG i = 0;; ++i) {
              JxComPtr<IBaseFilter> next;
              if (upstream->GetUpstreamFilter(i, next.Receive()) != S_OK || !next) break;
              if (std::none_of(seen.begin(), seen.end(), [&](const auto& f) { return f.Get() == next.Get(); })) {
                seen.push_back(next);
                queue.push_back(next);
              }
            }
          }
        }
        // The starting filter is left out: it was already asked above, or a LOOK_ direction
        // excludes it.
        if (current.Get() != filter && SUCCEEDED(current->QueryInterface(riid, out))) return S_OK;
      }
    }
    return E_NOINTERFACE;
  }
  HRESULT FindInterface(const GUID* category, IBaseFilter* filter, REFIID riid, void** out) override {
    return FindInterface(category, nullptr, filter, riid, out);
  }

  // Finds an unconnected output pin on the source, passes it through the intermediate filter if
  // there is one, then connects it to the sink or lets the graph render it. The variable from
  // holds the current end of the chain as it moves on.
  HRESULT RenderStream(const GUID* category, const GUID* type, IUnknown* source, IBaseFilter* intermediate,
                       IBaseFilter* sink) override {
    if (!source) return E_POINTER;
    JxComPtr<IGraphBuilder> graph;
    HRESULT hr = GetFiltergraph(graph.Receive());
    if (FAILED(hr)) return hr;
    JxComPtr<IPin> from;
    hr = FindPin(source, PINDIR_OUTPUT, category, type, TRUE, 0, from.Receive());
    if (FAILED(hr) && category && *category == PIN_CATEGORY_PREVIEW) {
      // No preview pin: the capture pin through a smart tee's preview.
      JxComPtr<IPin> capture;
      if (FAILED(FindPin(source, PINDIR_OUTPUT, &PIN_CATEGORY_CAPTURE, type, TRUE, 0, capture.Receive())))
        return E_FAIL;
      JxComPtr<IBaseFilter> tee;
      hr = CoCreateInstance(CLSID_SmartTee, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, tee.ReceiveVoid());
      if (FAILED(hr) || FAILED(hr = graph->AddFilter(tee.Get(), u"Smart Tee"))) return hr;
      JxComPtr<IPin> teeIn;
      FindPin(tee.Get(), PINDIR_INPUT, nullptr, nullptr, TRUE, 0, teeIn.Receive());
      // When the tee has no free input, hr still holds the success of AddFilter, so the return
      // below substitutes E_FAIL.
      if (!teeIn || FAILED(hr = graph->ConnectDirect(capture.Get(), teeIn.Get(), nullptr))) {
        graph->RemoveFilter(tee.Get());
        return FAILED(hr) ? hr : E_FAIL;
      }
      hr = FindPin(tee.Get(), PINDIR_OUTPUT, &PIN_CATEGORY_PREVIEW, nullptr, TRUE, 0, from.Receive());
    }
    if (FAILED(hr)) return E_FAIL;
    if (intermediate) {
      JxComPtr<IPin> in;
      if (FAILED(FindPin(intermediate, PINDIR_INPUT, nullptr, nullptr, TRUE, 0, in.Receive()))) return E_FAIL;
      if (FAILED(hr = graph->Connect(from.Get(), in.Get()))) return hr;
      // With neither a free output nor a sink, the stream simply ends in the intermediate filter,
      // which counts as success.
      if (FAILED(FindPin(intermediate, PINDIR_OUTPUT, nullptr, nullptr, TRUE, 0, from.Receive())))
        return sink ? E_FAIL : S_OK;
    }
    if (!sink) return graph->Render(from.Get());
    JxComPtr<IPin> in;
    if (FAILED(FindPin(sink, PINDIR_INPUT, nullptr, nullptr, TRUE, 0, in.Receive()))) return E_FAIL;
    return graph->Connect(from.Get(), in.Get());
  }
  HRESULT RenderStream(const GUID* category, IUnknown* source, IBaseFilter* intermediate, IBaseFilter* sink) override {
    return RenderStream(category, nullptr, source, intermediate, sink);
  }

  HRESULT ControlStream(const GUID*, const GUID*, IBaseFilter*, REFERENCE_TIME*, REFERENCE_TIME*, WORD, WORD) override {
    return E_NOTIMPL;
  }
  HRESULT AllocCapFile(LPCOLESTR, DWORDLONG) override { return E_NOTIMPL; }
  HRESULT CopyCaptureFile(LPOLESTR, LPOLESTR, int, IUnknown*) override { return E_NOTIMPL; }

  HRESULT FindPin(IUnknown* source, PIN_DIRECTION direction, const GUID* category, const GUID* type,
                  BOOL unconnected, int index, IPin** pin) override {
    if (!source || !pin) return E_POINTER;
    *pin = nullptr;
    // A pin itself counts when it fits.
    JxComPtr<IPin> given;
    if (SUCCEEDED(source->QueryInterface(IID_IPin, given.ReceiveVoid())) && given) {
      if (index == 0 && Fits(given.Get(), direction, category, type, unconnected)) {
        *pin = given.Detach();
        return S_OK;
      }
      // A source that is itself a pin is the sole candidate; the other pins of its filter are not
      // tried.
      return E_FAIL;
    }
    JxComPtr<IBaseFilter> filter;
    if (FAILED(source->QueryInterface(IID_IBaseFilter, filter.ReceiveVoid())) || !filter) return E_NOINTERFACE;
    int seen = 0;
    IPin* found = nullptr;
    for (IPin* candidate : PinsOf(filter.Get())) {
      // The counter moves only for pins that fit. With index 1 and pins output, input, output, the
      // first output raises it to 1, the input leaves it alone, and the second output is taken.
      if (!found && Fits(candidate, direction, category, type, unconnected) && seen++ == index) {
        found = candidate;
        // Skips the release, so the reference from PinsOf passes to the caller.
        continue;
      }
      candidate->Release();
    }
    if (!found) return E_FAIL;
    *pin = found;
    return S_OK;
  }

 private:
  // With unconnected FALSE, connected and free pins both fit; it does not ask for a connected one.
  static bool Fits(IPin* pin, PIN_DIRECTION direction, const GUID* category, const GUID* type, BOOL unconnected) {
    PIN_DIRECTION d = PINDIR_INPUT;
    if (FAILED(pin->QueryDirection(&d)) || d != direction) return false;
    if (unconnected) {
      JxComPtr<IPin> peer;
      if (SUCCEEDED(pin->ConnectedTo(peer.Receive()))) return false;
    }
    if (category && !PinHasCategory(pin, *category)) return false;
    if (type && !PinOffersMajor(pin, *type)) return false;
    return true;
  }
  // Each returned pin carries a reference the caller must release. A filter that cannot list its
  // pins gives an empty vector.
  static std::vector<IPin*> PinsOf(IBaseFilter* filter) {
    std::vector<IPin*> pins;
    JxComPtr<IEnumPins> list;
    if (FAILED(filter->EnumPins(list.Receive())) || !list) return pins;
    IPin* pin = nullptr;
    while (list->Next(1, &pin, nullptr) == S_OK) pins.push_back(pin);
    return pins;
  }

  std::atomic<ULONG> references_{1};
  IGraphBuilder* graph_ = nullptr;
};

}  // namespace

HRESULT JxCreateCaptureGraphBuilder(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  auto* builder = new CCaptureGraphBuilder;
  const HRESULT hr = builder->QueryInterface(riid, object);
  // The object starts with one reference and a successful query adds a second, so this leaves the
  // caller's alone. After a failed query it drops the last one and deletes the builder.
  builder->Release();
  return hr;
}
