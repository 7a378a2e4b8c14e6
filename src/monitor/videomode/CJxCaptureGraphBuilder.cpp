/*
 * Wraps the graph kit's capture graph builder in a reference-counted COM object and adds rendering
 * straight into a video mode. A wrapper starts without an inner builder;
 * CreateCaptureGraphBuilderWrapper has CreateInner make one before it hands the object out, and
 * without one the forwarding calls return an error code. In the first class the older interface's
 * operations go directly to m_pInner and the added ones ask Inner2 for the newer interface on each
 * call. RenderToVideoMode holds the fallback from input filter to renderer filter that both
 * classes share.
 */
#include "monitor/videomode/CJxCaptureGraphBuilder.h"

#include <new>

#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "video/engine/RenderTypes.h"

CJxCaptureGraphBuilder::~CJxCaptureGraphBuilder() { ReleaseInner(); }

HRESULT CJxCaptureGraphBuilder::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  // ICaptureGraphBuilder2 is not answered here, so a plain wrapper returns E_NOINTERFACE for it
  // even when its inner builder has that interface.
  if (riid == IID_IUnknown || riid == IID_IJxCaptureGraphBuilder || riid == IID_ICaptureGraphBuilder) {
    *object = static_cast<IJxCaptureGraphBuilder*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CJxCaptureGraphBuilder::AddRef() { return static_cast<ULONG>(++m_cRef); }

ULONG CJxCaptureGraphBuilder::Release() {
  // The decision rests on the value the atomic decrement returns. Reading m_cRef a second time
  // could let two threads both see zero, and after the delete only the local may be used.
  const LONG left = --m_cRef;
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT CJxCaptureGraphBuilder::CreateInner() {
  // The old builder goes first, so a repeated call leaks no reference; if the creation then fails,
  // the wrapper is left empty.
  ReleaseInner();
  return CoCreateInstance(CLSID_CaptureGraphBuilder, nullptr, CLSCTX_INPROC_SERVER, IID_ICaptureGraphBuilder,
                          reinterpret_cast<void**>(&m_pInner));
}

// E_FAIL only says that there was nothing to release; the destructor and CreateInner ignore it.
// Clearing the pointer keeps a second call from releasing the builder twice.
HRESULT CJxCaptureGraphBuilder::ReleaseInner() {
  if (!m_pInner) return E_FAIL;
  m_pInner->Release();
  m_pInner = nullptr;
  return S_OK;
}

// The query adds a reference that belongs to the caller. The callers take it over with Attach,
// which adds none of its own, so it is given back when their local pointer goes out of scope.
ICaptureGraphBuilder2* CJxCaptureGraphBuilder::Inner2() const {
  ICaptureGraphBuilder2* inner = nullptr;
  if (m_pInner && FAILED(m_pInner->QueryInterface(IID_ICaptureGraphBuilder2, reinterpret_cast<void**>(&inner))))
    inner = nullptr;
  return inner;
}

// Without an inner builder this and FindInterface answer E_FAIL, while GetFiltergraph and
// RenderStream answer E_UNEXPECTED; a caller that compares codes has to know both.
HRESULT CJxCaptureGraphBuilder::SetFiltergraph(IGraphBuilder* graph) {
  return m_pInner ? m_pInner->SetFiltergraph(graph) : E_FAIL;
}

HRESULT CJxCaptureGraphBuilder::GetFiltergraph(IGraphBuilder** graph) {
  return m_pInner ? m_pInner->GetFiltergraph(graph) : E_UNEXPECTED;
}

HRESULT CJxCaptureGraphBuilder::FindInterface(const GUID* category, IBaseFilter* filter, REFIID riid, void** out) {
  return m_pInner ? m_pInner->FindInterface(category, filter, riid, out) : E_FAIL;
}

HRESULT CJxCaptureGraphBuilder::RenderStream(const GUID* category, IUnknown* source, IBaseFilter* intermediate,
                                             IBaseFilter* sink) {
  return m_pInner ? m_pInner->RenderStream(category, source, intermediate, sink) : E_UNEXPECTED;
}

// The older builder of the kit has only its four operations; the others go
// through the builder's second face.
HRESULT CJxCaptureGraphBuilder::SetOutputFileName(const GUID* type, LPCOLESTR file, IBaseFilter** multiplexer,
                                                  IFileSinkFilter** sink) {
  JxComPtr<ICaptureGraphBuilder2> inner;
  inner.Attach(Inner2());
  return inner ? inner->SetOutputFileName(type, file, multiplexer, sink) : E_UNEXPECTED;
}

HRESULT CJxCaptureGraphBuilder::ControlStream(const GUID* category, IBaseFilter* filter, REFERENCE_TIME* start,
                                              REFERENCE_TIME* stop, WORD startCookie, WORD stopCookie) {
  JxComPtr<ICaptureGraphBuilder2> inner;
  inner.Attach(Inner2());
  // The newer interface also takes a stream type, which this signature lacks, so null is passed in
  // its place.
  return inner ? inner->ControlStream(category, nullptr, filter, start, stop, startCookie, stopCookie)
               : E_UNEXPECTED;
}

HRESULT CJxCaptureGraphBuilder::AllocCapFile(LPCOLESTR file, DWORDLONG size) {
  JxComPtr<ICaptureGraphBuilder2> inner;
  inner.Attach(Inner2());
  return inner ? inner->AllocCapFile(file, size) : E_UNEXPECTED;
}

HRESULT CJxCaptureGraphBuilder::CopyCaptureFile(LPOLESTR oldFile, LPOLESTR newFile, int allowEscAbort,
                                                IUnknown* callback) {
  JxComPtr<ICaptureGraphBuilder2> inner;
  inner.Attach(Inner2());
  return inner ? inner->CopyCaptureFile(oldFile, newFile, allowEscAbort, callback) : E_UNEXPECTED;
}

namespace {

// The mode's input filter, then its renderer filter, each handed to render;
// the last result (or the first failing query) is the answer.
template <class Render>
HRESULT RenderToVideoMode(IUnknown* videoMode, Render render) {
  JxComPtr<IJxDShowVideoMode> mode;
  HRESULT hr = videoMode->QueryInterface(IID_IJxDShowVideoMode, mode.ReceiveVoid());
  if (FAILED(hr)) return hr;
  // Guards the calls below against a query that reports success without delivering a pointer.
  if (!mode) return E_NOINTERFACE;
  JxComPtr<IBaseFilter> input;
  hr = mode->GetInputFilter(input.Receive());
  // A failure to get the input filter and a failure to render into it end alike: hr is negative
  // and the renderer filter gets its turn. Any success code, S_FALSE included, ends the search
  // here.
  if (SUCCEEDED(hr)) hr = render(input.Get(), false);
  if (SUCCEEDED(hr)) return hr;
  JxComPtr<IBaseFilter> renderer;
  hr = mode->GetRendererFilter(renderer.Receive());
  if (FAILED(hr)) return hr;
  // The flag tells the callback that this is the second attempt. Its result replaces the error of
  // the first, which the caller never sees.
  return render(renderer.Get(), true);
}

}  // namespace

HRESULT CJxCaptureGraphBuilder::RenderStreamToVideoMode(const GUID* category, IUnknown* source,
                                                        IBaseFilter* compressor, IUnknown* videoMode) {
  if (!videoMode) return E_POINTER;
  if (!m_pInner) return E_UNEXPECTED;
  // Both attempts make the same call and differ only in the sink, so the flag is left unnamed. The
  // lambda captures by reference, which is fine because it runs before this method returns.
  return RenderToVideoMode(videoMode, [&](IBaseFilter* filter, bool) {
    return m_pInner->RenderStream(category, source, compressor, filter);
  });
}

// --- The second builder ------------------------------------------------------

HRESULT CJxCaptureGraphBuilder2::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  // Only the two newer interfaces get the second base's pointer. IUnknown falls through to the
  // first class, so that either face yields the same IUnknown pointer, as COM identity demands.
  if (riid == IID_ICaptureGraphBuilder2 || riid == IID_IJxCaptureGraphBuilder2) {
    *object = static_cast<IJxCaptureGraphBuilder2*>(this);
    AddRef();
    return S_OK;
  }
  return CJxCaptureGraphBuilder::QueryInterface(riid, object);
}

HRESULT CJxCaptureGraphBuilder2::CreateInner() {
  ReleaseInner();
  // The newer kit class is created but asked for its older interface, since m_pInner has that type
  // in both wrappers; Inner2 fetches the newer one when needed.
  return CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER, IID_ICaptureGraphBuilder,
                          reinterpret_cast<void**>(&m_pInner));
}

// Expands to a whole method body, with the argument pasted behind the arrow. It declares a local
// and returns, so it has to stand alone in its method.
#define JX_FORWARD2(call)                  \
  JxComPtr<ICaptureGraphBuilder2> inner;   \
  inner.Attach(Inner2());                  \
  return inner ? inner->call : E_UNEXPECTED

HRESULT CJxCaptureGraphBuilder2::SetFiltergraph(IGraphBuilder* graph) { JX_FORWARD2(SetFiltergraph(graph)); }
HRESULT CJxCaptureGraphBuilder2::GetFiltergraph(IGraphBuilder** graph) { JX_FORWARD2(GetFiltergraph(graph)); }
HRESULT CJxCaptureGraphBuilder2::SetOutputFileName(const GUID* type, LPCOLESTR file, IBaseFilter** multiplexer,
                                                   IFileSinkFilter** sink) {
  JX_FORWARD2(SetOutputFileName(type, file, multiplexer, sink));
}
HRESULT CJxCaptureGraphBuilder2::AllocCapFile(LPCOLESTR file, DWORDLONG size) { JX_FORWARD2(AllocCapFile(file, size)); }
HRESULT CJxCaptureGraphBuilder2::CopyCaptureFile(LPOLESTR oldFile, LPOLESTR newFile, int allowEscAbort,
                                                 IUnknown* callback) {
  JX_FORWARD2(CopyCaptureFile(oldFile, newFile, allowEscAbort, callback));
}
HRESULT CJxCaptureGraphBuilder2::FindInterface(const GUID* category, const GUID* type, IBaseFilter* filter,
                                               REFIID riid, void** out) {
  JX_FORWARD2(FindInterface(category, type, filter, riid, out));
}
HRESULT CJxCaptureGraphBuilder2::RenderStream(const GUID* category, const GUID* type, IUnknown* source,
                                              IBaseFilter* intermediate, IBaseFilter* sink) {
  JX_FORWARD2(RenderStream(category, type, source, intermediate, sink));
}
HRESULT CJxCaptureGraphBuilder2::ControlStream(const GUID* category, const GUID* type, IBaseFilter* filter,
                                               REFERENCE_TIME* start, REFERENCE_TIME* stop, WORD startCookie,
                                               WORD stopCookie) {
  JX_FORWARD2(ControlStream(category, type, filter, start, stop, startCookie, stopCookie));
}
HRESULT CJxCaptureGraphBuilder2::FindPin(IUnknown* source, PIN_DIRECTION direction, const GUID* category,
                                         const GUID* type, BOOL unconnected, int index, IPin** pin) {
  JX_FORWARD2(FindPin(source, direction, category, type, unconnected, index, pin));
}
#undef JX_FORWARD2

HRESULT CJxCaptureGraphBuilder2::RenderStreamToVideoMode(const GUID* category, const GUID* type, IUnknown* source,
                                                         IBaseFilter* compressor, IUnknown* videoMode) {
  if (!videoMode) return E_POINTER;
  if (!m_pInner) return E_UNEXPECTED;
  return RenderToVideoMode(videoMode, [&](IBaseFilter* filter, bool second) -> HRESULT {
    // The input filter is tried through the older interface, which has no stream type; type
    // therefore matters only in the second attempt, on the renderer filter.
    if (!second) return m_pInner->RenderStream(category, source, compressor, filter);
    JxComPtr<ICaptureGraphBuilder2> inner;
    inner.Attach(Inner2());
    return inner ? inner->RenderStream(category, type, source, compressor, filter) : E_UNEXPECTED;
  });
}

HRESULT CreateCaptureGraphBuilderWrapper(IJxCaptureGraphBuilder** builder, IJxCaptureGraphBuilder2** builder2) {
  if (!builder) return E_POINTER;
  // Whether builder2 is null picks the class, so the caller's choice of arguments decides which
  // kit builder CreateInner makes.
  CJxCaptureGraphBuilder* made =
      builder2 ? new (std::nothrow) CJxCaptureGraphBuilder2() : new (std::nothrow) CJxCaptureGraphBuilder();
  if (!made) return E_FAIL;
  HRESULT hr = made->CreateInner();
  if (SUCCEEDED(hr)) {
    *builder = made;
    // The count runs 1 from construction, 2 here and 3 after the query for builder2; the final
    // Release leaves one reference for each pointer handed out. If CreateInner failed, that
    // Release takes it from 1 to 0 and deletes the wrapper, with the caller's pointers not
    // written.
    made->AddRef();
    if (builder2) hr = made->QueryInterface(IID_IJxCaptureGraphBuilder2, reinterpret_cast<void**>(builder2));
    if (FAILED(hr)) {
      (*builder)->Release();
      *builder = nullptr;
    }
  }
  made->Release();
  return hr;
}
