// A DirectShow video mode's renderer found, connected to and closed through
// the graph helpers.
#include <gtest/gtest.h>

#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/FilterBase.h"
#include "platform/media/dshow/GraphHelpers.h"
#include "video/engine/VideoModeGraph.h"

namespace {

// Drives the graph helpers on a filter graph of two one-pin filters, with a fake video mode that
// hands out the input filter as its renderer. The helpers get the mode as an interface pointer,
// ask it for its DirectShow side and reach the renderer's pin through it. The mode counts connects
// and keeps the flags of the last close, which shows what the helpers told it. The steps build on
// each other: the pin is found free, then connected, then the mode is disconnected and removed.
JX_DEFINE_GUID(CLSID_ModeTestFilter, 0x3E5F0A21, 0x6C7B, 0x4D88, 0x9B, 0x12, 0x70, 0x4A, 0x11, 0xE2, 0x5C, 0x90);

// One pin per filter, input or output by the constructor's argument. Both directions offer the
// same RGB32 video type, so an output and an input filter can agree on a connection.
class CModeTestFilter : public CJxBaseFilter {
 public:
  explicit CModeTestFilter(PIN_DIRECTION direction) : CJxBaseFilter(CLSID_ModeTestFilter) {
    AddPin(direction, direction == PINDIR_INPUT ? u"Input" : u"Output")
        ->AddMediaType(JxMediaType(MEDIATYPE_Video, MEDIASUBTYPE_RGB32));
  }
};

// Lives on the test's stack, so AddRef and Release return fixed numbers and delete nothing. The
// renderer is borrowed without a reference and must outlive the mode.
class FakeVideoMode : public IJxVideoMode, public IJxDShowVideoMode {
 public:
  explicit FakeVideoMode(IBaseFilter* renderer) : renderer_(renderer) {}
  HRESULT QueryInterface(REFIID riid, void** object) override {
    // With dshow off the object denies its DirectShow interface. IUnknown is answered through the
    // IJxVideoMode base, so its identity stays the same; a refused query sets the pointer to null,
    // as COM requires.
    if (riid == IID_IJxDShowVideoMode && dshow) *object = static_cast<IJxDShowVideoMode*>(this);
    else if (riid == IID_IUnknown || riid == IID_IJxVideoMode) *object = static_cast<IJxVideoMode*>(this);
    else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    return S_OK;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT Initialize(const VideoModeParams*, DWORD, IJxVideoModeLock*) override { return S_OK; }
  HRESULT Close(DWORD flags) override {
    closed = flags;
    return S_OK;
  }
  HRESULT Command(DWORD) override { return S_OK; }
  HRESULT GetCapabilities(VideoModeCapabilities*) override { return E_NOTIMPL; }
  HRESULT GetParams(VideoModeParams*) override { return E_NOTIMPL; }
  HRESULT SetParams(const VideoModeParams*) override { return E_NOTIMPL; }
  HRESULT GetDeinterlaceModeName(REFGUID, char*, DWORD) override { return E_NOTIMPL; }
  HRESULT GetGraph(VideoModeCreationData*) override { return E_NOTIMPL; }
  HRESULT SetGraph(const VideoModeCreationData*) override { return E_NOTIMPL; }
  HRESULT GetRendererFilter(IBaseFilter** filter) override { return GetInputFilter(filter); }
  HRESULT GetMediaType(AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
  HRESULT CheckVideoWindowOwner(DWORD) override { return S_OK; }
  HRESULT GetInputFilter(IBaseFilter** filter) override {
    *filter = renderer_;
    // The caller receives a reference of its own and has to release it.
    renderer_->AddRef();
    return S_OK;
  }
  HRESULT Connect(DWORD) override {
    ++connected;
    return S_OK;
  }
  bool dshow = true;
  DWORD closed = 0;
  int connected = 0;

 private:
  IBaseFilter* renderer_;
};

TEST(VideoModeGraph, TheModesRendererIsFoundConnectedAndClosed) {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  JxRegisterGraphKitClasses();
  {
    // The block ends before CoUninitialize, so the smart pointers release graph, filters and pin
    // while COM is still up.
    JxComPtr<IGraphBuilder> graph;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               graph.ReceiveVoid()),
              S_OK);
    JxComPtr<IBaseFilter> source, renderer;
    source.Attach(new CModeTestFilter(PINDIR_OUTPUT));
    renderer.Attach(new CModeTestFilter(PINDIR_INPUT));
    graph->AddFilter(source.Get(), u"Source");
    graph->AddFilter(renderer.Get(), u"Renderer");
    FakeVideoMode mode(renderer.Get());
    // Both bases derive from IUnknown, so the conversion has to name one of them.
    IUnknown* asUnknown = static_cast<IJxVideoMode*>(&mode);
    JxComPtr<IPin> pin;
    // 0 means a free input pin was found; once connected, the same call answers 1 further down.
    EXPECT_EQ(FindRendererInputPin(asUnknown, pin.Receive(), TRUE), 0);
    EXPECT_TRUE(pin);
    EXPECT_EQ(FindRendererInputPin(nullptr, pin.Receive(), TRUE), E_POINTER);
    EXPECT_EQ(ConnectFilterToRendererInput(graph.Get(), source.Get(), asUnknown, nullptr, TRUE), S_OK);
    EXPECT_EQ(mode.connected, 1);
    EXPECT_EQ(FindRendererInputPin(asUnknown, pin.Receive(), TRUE), 1);  // connected now
    // Disconnecting closes the mode with 2 and removing it closes with 1; the checks of closed
    // tell the two apart.
    EXPECT_EQ(DisconnectVideoMode(graph.Get(), &mode), S_OK);
    EXPECT_EQ(mode.closed, 2u);
    EXPECT_EQ(RemoveVideoModeFromGraph(graph.Get(), &mode), S_OK);
    EXPECT_EQ(mode.closed, 1u);
    EXPECT_EQ(RemoveVideoModeFromGraph(nullptr, &mode), E_POINTER);
    mode.dshow = false;  // not a DirectShow mode: the query's error
    EXPECT_EQ(FindRendererInputPin(asUnknown, pin.Receive(), FALSE), E_NOINTERFACE);
    EXPECT_EQ(ConnectFilterToRendererInput(graph.Get(), source.Get(), nullptr, nullptr, TRUE), E_POINTER);
    // Breaks what connection the source still has before the pointers let go.
    DisconnectFilterPins(graph.Get(), source.Get());
  }
  CoUninitialize();
}

}  // namespace
