// The renderer kinds' common part through the doors their callers use: the
// helper window on its own thread, the capture graph builders that take a
// video mode where a renderer is expected, and the default renderer made by
// the factory into a caller's graph, fed by a source filter and shown in a
// window.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "monitor/ddraw/VideoWindowPresenter.h"
#include "monitor/videomode/CJxCaptureGraphBuilder.h"
#include "monitor/videomode/CJxDShowVideoModeBase.h"
#include "monitor/videomode/CJxVideoModeHelperWindow.h"
#include "monitor/videomode/JxVideoRendererFilter.h"
#include "monitor/videomode/VideoModeFactory.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/FilterBase.h"
#include "platform/media/dshow/GraphHelpers.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "platform/win/Threads.h"
#include "support/Deadline.h"

namespace {

JX_DEFINE_GUID(CLSID_TestYuy2Source, 0x3B1F7E20, 0x6C44, 0x4D2A, 0x9A, 0x51, 0x0E, 0x7D, 0x22, 0x6F, 0x13, 0x01);
JX_DEFINE_GUID(CLSID_TestRefusingInput, 0x3B1F7E20, 0x6C44, 0x4D2A, 0x9A, 0x51, 0x0E, 0x7D, 0x22, 0x6F, 0x13, 0x02);

constexpr LONG kW = 64;
constexpr LONG kH = 48;

// A source of YUY2 pictures of one flat colour, delivered when asked.
class CYuy2Source : public CJxBaseFilter {
 public:
  CYuy2Source() : CJxBaseFilter(CLSID_TestYuy2Source) {
    out_ = AddPin(PINDIR_OUTPUT, u"Out");
    JxMediaType type(MEDIATYPE_Video, MEDIASUBTYPE_YUY2, FORMAT_VideoInfo);
    VIDEOINFOHEADER v{};
    v.rcSource = v.rcTarget = RECT{0, 0, kW, kH};
    v.AvgTimePerFrame = 400000;
    v.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    v.bmiHeader.biWidth = kW;
    v.bmiHeader.biHeight = kH;
    v.bmiHeader.biPlanes = 1;
    v.bmiHeader.biBitCount = 16;
    v.bmiHeader.biCompression = MEDIASUBTYPE_YUY2.Data1;
    v.bmiHeader.biSizeImage = kW * kH * 2;
    type.SetFormat(&v, sizeof v);
    out_->AddMediaType(type);
  }
  HRESULT Send(BYTE y, BYTE u, BYTE v) {
    CJxMediaSample* sample = new CJxMediaSample(kW * kH * 2);
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    for (LONG i = 0; i < kW * kH / 2; ++i) {
      data[4 * i] = y;
      data[4 * i + 1] = u;
      data[4 * i + 2] = y;
      data[4 * i + 3] = v;
    }
    sample->SetActualDataLength(kW * kH * 2);
    const HRESULT hr = out_->Deliver(sample);
    sample->Release();
    return hr;
  }
  CJxPin* Out() const { return out_; }

 private:
  CJxPin* out_;
};

// A renderer-kind mode of a test: its input filter takes nothing, its
// renderer takes YUY2.
class CTwoFilterMode : public IJxDShowVideoMode {
 public:
  CTwoFilterMode()
      : input_(new CJxVideoRendererFilter(CLSID_TestRefusingInput, {})),
        renderer_(new CJxVideoRendererFilter(CLSID_VideoRenderer, {MEDIASUBTYPE_YUY2})) {}
  ~CTwoFilterMode() {
    input_->Release();
    renderer_->Release();
  }
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (riid != IID_IUnknown && riid != IID_IJxDShowVideoMode) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = this;
    return S_OK;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetGraph(VideoModeCreationData*) override { return E_NOTIMPL; }
  HRESULT SetGraph(const VideoModeCreationData*) override { return E_NOTIMPL; }
  HRESULT GetInputFilter(IBaseFilter** filter) override {
    *filter = input_;
    input_->AddRef();
    return S_OK;
  }
  HRESULT GetRendererFilter(IBaseFilter** filter) override {
    *filter = renderer_;
    renderer_->AddRef();
    return S_OK;
  }
  HRESULT Connect(DWORD) override { return S_OK; }
  HRESULT GetMediaType(AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
  HRESULT CheckVideoWindowOwner(DWORD) override { return S_OK; }
  CJxVideoRendererFilter* input_;
  CJxVideoRendererFilter* renderer_;
};

// A window whose WM_PAINT paints black and then the video windows in it.
LRESULT PresentingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    PresentVideoWindow(hwnd, dc);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

HWND MakePresentingWindow(int x, int y, int w, int h) {
  static const bool registered = [] {
    WNDCLASSEX wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = PresentingProc;
    wc.hInstance = nullptr;
    wc.lpszClassName = "JxTestVideoOwner";
    return RegisterClassEx(&wc) != 0;
  }();
  (void)registered;
  return CreateWindowEx(0, "JxTestVideoOwner", "owner", WS_POPUP | WS_VISIBLE, x, y, w, h, nullptr, nullptr,
                        nullptr, nullptr);
}

VideoModeParams CaptureBlock() {
  VideoModeParams p{};
  p.cbSize = VIDEOMODE_PARAMS_SIZE;
  p.dwMask = VMP_KIND | VMP_USAGE | VMP_SETTINGS_USAGE | VMP_SUBTYPE | VMP_SOURCE | VMP_ASPECT | VMP_FRAME_RATE;
  p.nKind = VIDEOMODE_KIND_DEFAULT_RENDERER;
  p.nUsage = VIDEOMODE_USAGE_CAPTURE;
  p.nSettingsUsage = VIDEOMODE_USAGE_CAPTURE;
  p.guidSubtype = MEDIASUBTYPE_YUY2;
  p.rcSource = RECT{0, 0, kW, kH};
  p.dAspectRatio = 4.0 / 3.0;
  p.dFrameRate = 25;
  return p;
}

class RendererModes : public testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxSetScreens({RECT{0, 0, 1280, 1024}}, {RECT{0, 0, 1280, 984}});
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    JxRegisterGraphKitClasses();
    JxRegisterVideoRendererClasses();
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               graph_.ReceiveVoid()),
              S_OK);
  }
  void TearDown() override {
    if (window_) DestroyWindow(window_);
    JxPumpMessages();
  }
  // The default renderer made by the factory into the test's graph.
  JxComPtr<IJxVideoMode> MakeRenderer(VideoModeParams params = CaptureBlock()) {
    VideoModeCreationData creation;
    creation.hasGraph = 1;
    creation.graph = graph_.Get();
    JxComPtr<IJxVideoMode> mode;
    EXPECT_EQ(CreateDShowVideoMode(&params, &creation, mode.Receive(), nullptr, 0), S_OK);
    return mode;
  }
  static JxComPtr<IJxDShowVideoMode> DShow(IJxVideoMode* mode) {
    JxComPtr<IJxDShowVideoMode> dshow;
    mode->QueryInterface(IID_IJxDShowVideoMode, dshow.ReceiveVoid());
    return dshow;
  }
  static JxComPtr<IVideoWindow> VideoWindowOf(IGraphBuilder* graph) {
    JxComPtr<IVideoWindow> video;
    graph->QueryInterface(IID_IVideoWindow, video.ReceiveVoid());
    return video;
  }
  int FilterCount() {
    JxComPtr<IEnumFilters> list;
    graph_->EnumFilters(list.Receive());
    int n = 0;
    IBaseFilter* f = nullptr;
    while (list->Next(1, &f, nullptr) == S_OK) {
      ++n;
      f->Release();
    }
    return n;
  }
  void Attach(IJxVideoMode* mode, const RECT& dest) {
    VideoModeParams p{};
    p.cbSize = VIDEOMODE_PARAMS_SIZE;
    p.dwMask = VMP_WINDOW | VMP_DEST;
    p.hWnd = window_;
    p.rcDest = dest;
    ASSERT_EQ(mode->SetParams(&p), S_OK);
  }
  JxComPtr<IGraphBuilder> graph_;
  HWND window_ = nullptr;
};

// --- Helper window ------------------------------------------------------------

std::atomic<DWORD> g_handledOn{0};
std::atomic<bool> g_block{false};
std::atomic<bool> g_blocked{false};
WNDPROC g_previous = nullptr;

LRESULT WatchingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER + 7) {
    g_handledOn = GetCurrentThreadId();
    return 77;
  }
  if (msg == WM_USER + 8) {
    g_blocked = true;
    while (g_block.load()) std::this_thread::yield();
    g_blocked = false;
    return 0;
  }
  return CallWindowProc(g_previous, hwnd, msg, wParam, lParam);
}

TEST(VideoModeHelperWindow, ItsWindowCarriesTheTitleAndItsMessagesAreHandledOnItsOwnThread) {
  JxUsePresenter(JxPresenterKind::Null);
  CJxVideoModeHelperWindow helper;
  EXPECT_TRUE(helper.Destroy());  // nothing to stop
  ASSERT_TRUE(helper.Create(WS_EX_TOOLWINDOW, "JxVideoMode TemporaryRendererOwner", WS_POPUP, RECT{0, 0, 0, 0},
                            nullptr));
  const HWND window = helper.GetHwnd();
  ASSERT_NE(window, nullptr);
  char text[64] = {};
  GetWindowText(window, text, sizeof text);
  EXPECT_STREQ(text, "JxVideoMode TemporaryRendererOwner");
  EXPECT_NE(helper.GetThreadId(), GetCurrentThreadId());
  // A second window while the first thread runs is refused.
  EXPECT_FALSE(helper.Create(0, "JxVideoMode DestroyHelper", WS_POPUP, RECT{0, 0, 0, 0}, nullptr));

  g_previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchingProc)));
  g_handledOn = 0;
  EXPECT_EQ(SendMessage(window, WM_USER + 7, 0, 0), 77);
  EXPECT_EQ(g_handledOn.load(), helper.GetThreadId());

  const DWORD thread = helper.GetThreadId();
  EXPECT_TRUE(helper.Destroy());
  EXPECT_EQ(helper.GetHwnd(), nullptr);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(helper.IsThreadRunning());
  // It can be made again, on a new thread.
  ASSERT_TRUE(helper.Create(0, "JxVideoMode DestroyHelper", WS_POPUP, RECT{0, 0, 0, 0}, nullptr));
  EXPECT_NE(helper.GetThreadId(), thread);
  GetWindowText(helper.GetHwnd(), text, sizeof text);
  EXPECT_STREQ(text, "JxVideoMode DestroyHelper");
}

TEST(VideoModeHelperWindow, ALongTitleIsCutTo1023Characters) {
  JxUsePresenter(JxPresenterKind::Null);
  CJxVideoModeHelperWindow helper;
  std::string title(2000, 'x');
  for (size_t i = 0; i < title.size(); ++i) title[i] = static_cast<char>('a' + i % 26);
  ASSERT_TRUE(helper.Create(0, title.c_str(), WS_POPUP, RECT{0, 0, 0, 0}, nullptr));
  EXPECT_EQ(std::string(helper.GetTitle()), title.substr(0, 1023));
  std::vector<char> text(4096);
  GetWindowText(helper.GetHwnd(), text.data(), static_cast<int>(text.size()));
  EXPECT_EQ(std::string(text.data()), title.substr(0, 1023));
}

TEST(VideoModeHelperWindow, AThreadThatDoesNotStopIsLeftRunningAndEndsByItselfLater) {
  JxUsePresenter(JxPresenterKind::Null);
  CJxVideoModeHelperWindow helper;
  ASSERT_TRUE(helper.Create(0, "JxVideoMode DestroyHelper", WS_POPUP, RECT{0, 0, 0, 0}, nullptr));
  const HWND window = helper.GetHwnd();
  g_previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchingProc)));
  g_block = true;
  PostMessage(window, WM_USER + 8, 0, 0);
  ASSERT_TRUE(jxtest::WaitFor("the helper thread busy", [] { return g_blocked.load(); }));
  EXPECT_TRUE(helper.Destroy());
  // Not killed: still running, and a new window is refused meanwhile.
  EXPECT_TRUE(helper.IsThreadRunning());
  EXPECT_FALSE(helper.Create(0, "again", WS_POPUP, RECT{0, 0, 0, 0}, nullptr));
  g_block = false;
  ASSERT_TRUE(jxtest::WaitFor("the helper thread ended", [&] { return !helper.IsThreadRunning(); }));
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(helper.Create(0, "again", WS_POPUP, RECT{0, 0, 0, 0}, nullptr));
}

TEST(VideoModeHelperWindow, AWindowThatCannotBeMadeFailsCreate) {
  JxUsePresenter(JxPresenterKind::Null);
  HWND gone = CreateWindowEx(0, "STATIC", "gone", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(gone, nullptr);
  DestroyWindow(gone);
  CJxVideoModeHelperWindow helper;
  EXPECT_FALSE(helper.Create(0, "JxVideoMode DestroyHelper", WS_CHILD, RECT{0, 0, 5, 5}, gone));
  EXPECT_EQ(helper.GetHwnd(), nullptr);
  EXPECT_TRUE(helper.Destroy());
  EXPECT_FALSE(helper.IsThreadRunning());
}

// --- Capture graph builders --------------------------------------------------

TEST_F(RendererModes, TheBuildersTakeAVideoModeAndFallBackFromItsInputFilterToItsRenderer) {
  EXPECT_EQ(CreateCaptureGraphBuilderWrapper(nullptr, nullptr), E_POINTER);
  for (const bool second : {false, true}) {
    SCOPED_TRACE(second ? "second builder" : "first builder");
    JxComPtr<IGraphBuilder> graph;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               graph.ReceiveVoid()),
              S_OK);
    JxComPtr<IJxCaptureGraphBuilder> builder;
    JxComPtr<IJxCaptureGraphBuilder2> builder2;
    ASSERT_EQ(CreateCaptureGraphBuilderWrapper(builder.Receive(), second ? builder2.Receive() : nullptr), S_OK);
    ASSERT_EQ(builder->SetFiltergraph(graph.Get()), S_OK);
    JxComPtr<ICaptureGraphBuilder2> face;
    EXPECT_EQ(builder->QueryInterface(IID_ICaptureGraphBuilder2, face.ReceiveVoid()),
              second ? S_OK : E_NOINTERFACE);

    JxComPtr<IBaseFilter> source;
    source.Attach(new CYuy2Source());
    CTwoFilterMode mode;
    ASSERT_EQ(graph->AddFilter(source.Get(), u"Source"), S_OK);
    ASSERT_EQ(graph->AddFilter(mode.input_, u"Input"), S_OK);
    ASSERT_EQ(graph->AddFilter(mode.renderer_, u"Renderer"), S_OK);
    // A sink that is no video mode: the query's failure.
    EXPECT_EQ(builder->RenderStreamToVideoMode(nullptr, source.Get(), nullptr, source.Get()), E_NOINTERFACE);
    EXPECT_EQ(builder->RenderStreamToVideoMode(nullptr, source.Get(), nullptr, nullptr), E_POINTER);
    const HRESULT hr = second ? builder2->RenderStreamToVideoMode(nullptr, &MEDIATYPE_Video, source.Get(), nullptr,
                                                                  &mode)
                              : builder->RenderStreamToVideoMode(nullptr, source.Get(), nullptr, &mode);
    EXPECT_EQ(hr, S_OK);
    EXPECT_FALSE(mode.input_->InputPin()->IsConnected());
    EXPECT_TRUE(mode.renderer_->InputPin()->IsConnected());
    DisconnectFilterPins(graph.Get(), mode.renderer_);
    graph->RemoveFilter(mode.input_);
    graph->RemoveFilter(mode.renderer_);

    // Without an inner builder nothing is forwarded.
    auto* wrapper = static_cast<CJxCaptureGraphBuilder*>(builder.Get());
    EXPECT_EQ(wrapper->ReleaseInner(), S_OK);
    EXPECT_EQ(wrapper->ReleaseInner(), E_FAIL);
    // The second builder forwards through its second face, which fails as
    // unexpected; the first one's own operations as the caller's failure.
    EXPECT_EQ(builder->SetFiltergraph(graph.Get()), second ? E_UNEXPECTED : E_FAIL);
    EXPECT_EQ(builder->FindInterface(nullptr, source.Get(), IID_IBaseFilter, nullptr), E_FAIL);
    EXPECT_EQ(builder->RenderStream(nullptr, source.Get(), nullptr, nullptr), E_UNEXPECTED);
    EXPECT_EQ(builder->RenderStreamToVideoMode(nullptr, source.Get(), nullptr, &mode), E_UNEXPECTED);
    if (second) {
      IPin* pin = nullptr;
      EXPECT_EQ(builder2->FindPin(source.Get(), PINDIR_OUTPUT, nullptr, nullptr, FALSE, 0, &pin), E_UNEXPECTED);
    }
    EXPECT_EQ(wrapper->CreateInner(), S_OK);
    EXPECT_EQ(builder->SetFiltergraph(graph.Get()), S_OK);
  }
}

// --- The default renderer -----------------------------------------------------

TEST_F(RendererModes, TheDefaultRendererJoinsTheCallersGraphAndAnswersItsQuestions) {
  JxComPtr<IJxVideoMode> mode = MakeRenderer();
  ASSERT_TRUE(mode);
  EXPECT_EQ(FilterCount(), 1);
  JxComPtr<IBaseFilter> renderer;
  JxComPtr<IJxDShowVideoMode> dshow = DShow(mode.Get());
  ASSERT_EQ(dshow->GetRendererFilter(renderer.Receive()), S_OK);
  CLSID id{};
  renderer->GetClassID(&id);
  EXPECT_EQ(id, CLSID_VideoRenderer);
  JxComPtr<IBaseFilter> named;
  EXPECT_EQ(graph_->FindFilterByName(u"Video Renderer", named.Receive()), S_OK);
  EXPECT_EQ(named.Get(), renderer.Get());
  // The caller's graph is handed back, not a graph of the mode's own.
  VideoModeCreationData asked;
  asked.hasGraph = 1;
  ASSERT_EQ(dshow->GetGraph(&asked), S_OK);
  EXPECT_EQ(asked.graph, static_cast<IUnknown*>(graph_.Get()));
  asked.graph->Release();

  EXPECT_EQ(mode->Close(0), E_UNEXPECTED);
  EXPECT_EQ(FilterCount(), 1);

  VideoModeCapabilities caps{VIDEOMODE_CAPS_SIZE, 0x3, 0, nullptr, 0};
  ASSERT_EQ(mode->GetCapabilities(&caps), S_OK);
  EXPECT_EQ(caps.dwCaps, 2u);
  EXPECT_EQ(caps.nCount, 1u);
  GUID subtype = GUID_NULL;
  caps.pGuids = &subtype;
  ASSERT_EQ(mode->GetCapabilities(&caps), S_OK);
  EXPECT_EQ(subtype, MEDIASUBTYPE_RGB24);
  caps.dwMask = 0x4;
  EXPECT_EQ(mode->GetCapabilities(&caps), E_FAIL);

  // The video window is parked far outside every display.
  auto* base = dynamic_cast<CJxDShowVideoModeBase*>(mode.Get());
  ASSERT_NE(base, nullptr);
  RECT parking;
  base->GetParkingRect(&parking);
  EXPECT_EQ(parking.left, 30000);
  EXPECT_EQ(parking.top, 30000);
  EXPECT_NE(base->TemporaryRendererOwner(), nullptr);
  EXPECT_NE(VideoModeDestroyHelper().GetHwnd(), nullptr);

  // Closed for good: out of the caller's graph, which lives on.
  mode = JxComPtr<IJxVideoMode>();
  dshow = JxComPtr<IJxDShowVideoMode>();
  renderer = JxComPtr<IBaseFilter>();
  named = JxComPtr<IBaseFilter>();
  EXPECT_EQ(FilterCount(), 0);
}

TEST_F(RendererModes, TheDefaultRendererCannotPlayBack) {
  VideoModeParams params = CaptureBlock();
  params.nUsage = VIDEOMODE_USAGE_PLAYBACK;
  VideoModeCreationData creation;
  creation.hasGraph = 1;
  creation.graph = graph_.Get();
  JxComPtr<IJxVideoMode> mode;
  EXPECT_EQ(CreateDShowVideoMode(&params, &creation, mode.Receive(), nullptr, 0), E_FAIL);
  EXPECT_FALSE(mode);
  EXPECT_EQ(FilterCount(), 0);
}

TEST_F(RendererModes, TheMediaTypeDescribesTheSourceAndAnUnknownSubtypeFails) {
  JxComPtr<IJxVideoMode> mode = MakeRenderer();
  JxComPtr<IJxDShowVideoMode> dshow = DShow(mode.Get());
  AM_MEDIA_TYPE type{};
  ASSERT_EQ(dshow->GetMediaType(&type), S_OK);
  EXPECT_EQ(type.majortype, MEDIATYPE_Video);
  EXPECT_EQ(type.subtype, MEDIASUBTYPE_YUY2);
  EXPECT_EQ(type.formattype, FORMAT_VideoInfo2);
  ASSERT_EQ(type.cbFormat, 112u);
  // Pinned by offsets of the 112-byte block.
  auto dword = [&](size_t at) {
    DWORD v;
    std::memcpy(&v, type.pbFormat + at, 4);
    return v;
  };
  EXPECT_EQ(dword(8), static_cast<DWORD>(kW));    // rcSource.right
  EXPECT_EQ(dword(12), static_cast<DWORD>(kH));   // rcSource.bottom
  EXPECT_EQ(dword(32), 25u * 16u * kH * kW);      // dwBitRate
  LONGLONG perFrame;
  std::memcpy(&perFrame, type.pbFormat + 40, 8);
  EXPECT_EQ(perFrame, 400000);
  EXPECT_EQ(dword(48), 129u);                     // dwInterlaceFlags
  EXPECT_EQ(dword(56), 4u);                       // no destination: 4 by 3
  EXPECT_EQ(dword(60), 3u);
  EXPECT_EQ(dword(72), 40u);                      // biSize
  EXPECT_EQ(dword(76), static_cast<DWORD>(kW));
  EXPECT_EQ(dword(88), MEDIASUBTYPE_YUY2.Data1);  // biCompression
  EXPECT_EQ(dword(92), static_cast<DWORD>(kW * kH * 2));
  FreeMediaType(type);

  VideoModeParams p{};
  p.cbSize = VIDEOMODE_PARAMS_SIZE;
  p.dwMask = VMP_SUBTYPE;
  p.guidSubtype = MEDIASUBTYPE_MJPG;
  ASSERT_EQ(mode->SetParams(&p), S_OK);
  AM_MEDIA_TYPE none{};
  EXPECT_EQ(dshow->GetMediaType(&none), E_FAIL);
}

// Flat YUY2 pictures from a source reach the owner window's destination,
// converted to the colours they stand for; hidden by the property bit, they
// are not shown.
TEST_F(RendererModes, TheDefaultRendererShowsTheSourcesPictureInItsPlaceInTheOwnerWindow) {
  window_ = MakePresentingWindow(50, 50, 200, 150);
  JxComPtr<IJxVideoMode> mode = MakeRenderer();
  JxComPtr<CYuy2Source> source;
  source.Attach(new CYuy2Source());
  ASSERT_EQ(graph_->AddFilter(source.Get(), u"Source"), S_OK);
  JxComPtr<IBaseFilter> renderer;
  DShow(mode.Get())->GetRendererFilter(renderer.Receive());
  ASSERT_EQ(ConnectFilters(graph_.Get(), source.Get(), renderer.Get(), nullptr, TRUE), S_OK);
  ASSERT_EQ(DShow(mode.Get())->Connect(0), S_OK);
  Attach(mode.Get(), RECT{20, 10, 20 + 2 * kW, 10 + 2 * kH});
  JxComPtr<IVideoWindow> video = VideoWindowOf(graph_.Get());
  ASSERT_TRUE(video);
  OAHWND owner = 0;
  video->get_Owner(&owner);
  EXPECT_EQ(reinterpret_cast<HWND>(owner), window_);
  LONG style = 0;
  video->get_WindowStyle(&style);
  EXPECT_TRUE(style & WS_CHILD);
  EXPECT_FALSE(style & WS_CAPTION);

  auto* base = dynamic_cast<CJxDShowVideoModeBase*>(mode.Get());
  ASSERT_EQ(base->Run(0), E_FAIL);  // only with its bit
  ASSERT_EQ(base->Run(1), S_OK);
  // Y 81, U 90, V 240 is pure red in studio range.
  ASSERT_EQ(source->Send(81, 90, 240), S_OK);
  JxPumpMessages();
  QImage pixels = JxReadWindowPixels(window_, true);
  const QRgb inside = pixels.pixel(20 + kW, 10 + kH);
  EXPECT_GE(qRed(inside), 248);
  EXPECT_LE(qGreen(inside), 8);
  EXPECT_LE(qBlue(inside), 8);
  EXPECT_EQ(pixels.pixel(5, 5) & 0xFFFFFFu, 0u);  // outside the destination: the window's black

  // The hidden bit keeps the video window invisible; clearing it shows it.
  VideoModeParams p{};
  p.cbSize = VIDEOMODE_PARAMS_SIZE;
  p.dwMask = VMP_PROPERTY_FLAGS;
  p.dwPropertyFlags = VIDEOMODE_HIDDEN;
  ASSERT_EQ(mode->SetParams(&p), S_OK);
  LONG visible = OATRUE;
  video->get_Visible(&visible);
  EXPECT_EQ(visible, OAFALSE);
  InvalidateRect(window_, nullptr, TRUE);
  JxPumpMessages();
  pixels = JxReadWindowPixels(window_, true);
  EXPECT_EQ(pixels.pixel(20 + kW, 10 + kH) & 0xFFFFFFu, 0u);
  p.dwPropertyFlags = 0;
  ASSERT_EQ(mode->SetParams(&p), S_OK);
  video->get_Visible(&visible);
  EXPECT_EQ(visible, OATRUE);

  // With its owner hidden the video window moves to the temporary owner, a
  // 1 x 1 window at the work area's corner, and back when it shows again.
  ShowWindow(window_, SW_HIDE);
  EXPECT_EQ(DShow(mode.Get())->CheckVideoWindowOwner(3), E_FAIL);
  video->get_Owner(&owner);
  EXPECT_EQ(reinterpret_cast<HWND>(owner), base->TemporaryRendererOwner());
  RECT at;
  GetWindowRect(base->TemporaryRendererOwner(), &at);
  EXPECT_EQ(at.left, 0);
  EXPECT_EQ(at.top, 0);
  EXPECT_EQ(at.right - at.left, 1);
  ShowWindow(window_, SW_SHOW);
  EXPECT_EQ(DShow(mode.Get())->CheckVideoWindowOwner(3), S_OK);
  video->get_Owner(&owner);
  EXPECT_EQ(reinterpret_cast<HWND>(owner), window_);

  // Closing detaches the window and takes the renderer out of the graph.
  EXPECT_EQ(mode->Close(31), S_OK);
  EXPECT_FALSE(VideoWindowOf(graph_.Get()));
  EXPECT_EQ(FilterCount(), 1);
}

}  // namespace
