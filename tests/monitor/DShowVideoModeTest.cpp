// The renderer kinds' common part through the doors their callers use: the
// helper window on its own thread, the capture graph builders that take a
// video mode where a renderer is expected, and the default renderer made by
// the factory into a caller's graph, fed by a source filter and shown in a
// window.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "monitor/ddraw/VideoWindowPresenter.h"
#include "monitor/services/MonitorServices.h"
#include "monitor/videomode/CJxCaptureGraphBuilder.h"
#include "monitor/videomode/CJxDShowOverlayVideoMode.h"
#include "monitor/videomode/CJxDShowVMR9VideoMode.h"
#include "monitor/videomode/CJxDShowVideoModeBase.h"
#include "monitor/videomode/CJxVideoModeHelperWindow.h"
#include "monitor/videomode/JxVideoRendererFilter.h"
#include "monitor/videomode/JxVideoSourceFilter.h"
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

// Both test filters are made with new in this file, so these ids are not looked up by
// CoCreateInstance here. They give the filters a class identity distinct from the renderer's, and
// differ from one another in the last byte.
JX_DEFINE_GUID(CLSID_TestYuy2Source, 0x3B1F7E20, 0x6C44, 0x4D2A, 0x9A, 0x51, 0x0E, 0x7D, 0x22, 0x6F, 0x13, 0x01);
JX_DEFINE_GUID(CLSID_TestRefusingInput, 0x3B1F7E20, 0x6C44, 0x4D2A, 0x9A, 0x51, 0x0E, 0x7D, 0x22, 0x6F, 0x13, 0x02);

// 64 × 48 is a 4:3 picture, in step with the aspect ratio of the parameter blocks below. The width
// is even, as YUY2 needs because two pixels share one U and one V, and a 24-bit row takes 64 × 3 =
// 192 bytes, a multiple of 4, so it carries no padding.
constexpr LONG kW = 64;
constexpr LONG kH = 48;

// A source of YUY2 pictures of one flat colour, delivered when asked.
class CYuy2Source : public CJxBaseFilter {
 public:
  // Offers one media type on the single output pin. The header has to agree with what Send later
  // delivers: 16 bits a pixel, 64 × 48 × 2 = 6144 bytes a picture. A change of size or subtype
  // here needs the same change in Send.
  CYuy2Source() : CJxBaseFilter(CLSID_TestYuy2Source) {
    out_ = AddPin(PINDIR_OUTPUT, u"Out");
    JxMediaType type(MEDIATYPE_Video, MEDIASUBTYPE_YUY2, FORMAT_VideoInfo);
    VIDEOINFOHEADER v{};
    v.rcSource = v.rcTarget = RECT{0, 0, kW, kH};
    // In units of 100 ns: 400000 is 40 ms, or 25 pictures a second, the same rate as dFrameRate in
    // CaptureBlock.
    v.AvgTimePerFrame = 400000;
    v.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    v.bmiHeader.biWidth = kW;
    v.bmiHeader.biHeight = kH;
    v.bmiHeader.biPlanes = 1;
    v.bmiHeader.biBitCount = 16;
    // A subtype GUID derived from a FOURCC carries that code in Data1, so the header's compression
    // and the subtype cannot drift apart.
    v.bmiHeader.biCompression = MEDIASUBTYPE_YUY2.Data1;
    v.bmiHeader.biSizeImage = kW * kH * 2;
    type.SetFormat(&v, sizeof v);
    out_->AddMediaType(type);
  }
  // Fills one sample with the colour, pushes it through the output pin and returns what the
  // delivery gave, so a caller sees a refusal from downstream. The pin has to be connected before
  // this is called for the picture to reach a renderer.
  HRESULT Send(BYTE y, BYTE u, BYTE v) {
    CJxMediaSample* sample = new CJxMediaSample(kW * kH * 2);
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    // Four bytes, Y U Y V, stand for two pixels, hence half as many steps as pixels: 64 × 48 / 2 =
    // 1536, the last one writing bytes 6140 to 6143 of the 6144. Both Y bytes get the same value,
    // which keeps the colour flat.
    for (LONG i = 0; i < kW * kH / 2; ++i) {
      data[4 * i] = y;
      data[4 * i + 1] = u;
      data[4 * i + 2] = y;
      data[4 * i + 3] = v;
    }
    sample->SetActualDataLength(kW * kH * 2);
    const HRESULT hr = out_->Deliver(sample);
    // Gives up the reference held since creation, whether or not the delivery succeeded. The
    // result is kept in hr first so that this release is reached on failure too.
    sample->Release();
    return hr;
  }
  CJxPin* Out() const { return out_; }

 private:
  // Set once from AddPin in the constructor; this class does not release it.
  CJxPin* out_;
};

// A renderer-kind mode of a test: its input filter takes nothing, its
// renderer takes YUY2.
class CTwoFilterMode : public IJxDShowVideoMode {
 public:
  // The empty subtype list is what makes the input filter refuse a connection, so a builder that
  // tries it first has to go on to the renderer. Both filters are created here with a reference
  // that the mode keeps until its destructor.
  CTwoFilterMode()
      : input_(new CJxVideoRendererFilter(CLSID_TestRefusingInput, {})),
        renderer_(new CJxVideoRendererFilter(CLSID_VideoRenderer, {MEDIASUBTYPE_YUY2})) {}
  // Gives back the creation references. Those taken by a graph or handed out by the getters are
  // separate, so the test removes both filters from its graph before the mode goes out of scope.
  ~CTwoFilterMode() {
    input_->Release();
    renderer_->Release();
  }
  HRESULT QueryInterface(REFIID riid, void** object) override {
    // Answers for IUnknown and the video mode interface alone; an unknown id clears the out
    // pointer before failing, as COM requires.
    if (riid != IID_IUnknown && riid != IID_IJxDShowVideoMode) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = this;
    // No reference is counted for the returned pointer, since the mode is a local variable of the
    // test and its lifetime is that of the scope.
    return S_OK;
  }
  // Constant counts: the object lives on the stack, so a Release must not delete it, however many
  // references a builder takes and gives back.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetGraph(VideoModeCreationData*) override { return E_NOTIMPL; }
  HRESULT SetGraph(const VideoModeCreationData*) override { return E_NOTIMPL; }
  HRESULT GetInputFilter(IBaseFilter** filter) override {
    *filter = input_;
    // The caller owns the pointer it receives and releases it, so it needs a reference of its own
    // beside the one held by the mode. GetRendererFilter follows the same rule.
    input_->AddRef();
    return S_OK;
  }
  HRESULT GetRendererFilter(IBaseFilter** filter) override {
    *filter = renderer_;
    renderer_->AddRef();
    return S_OK;
  }
  // Succeeds for whatever it is given, which leaves the outcome of the builder test to the pins of
  // the two filters.
  HRESULT Connect(DWORD) override { return S_OK; }
  HRESULT GetMediaType(AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
  HRESULT CheckVideoWindowOwner(DWORD) override { return S_OK; }
  // Public so that the test can add the filters to a graph and look at their pins without going
  // through the getters, which would hand out references to be released.
  CJxVideoRendererFilter* input_;
  CJxVideoRendererFilter* renderer_;
};

// A window whose WM_PAINT paints black and then the video windows in it.
LRESULT PresentingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // BeginPaint and EndPaint validate the update region; without them WM_PAINT would be sent again
  // and again and pumping the messages would not come to an end. The message is answered here and
  // does not reach DefWindowProc.
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    // Black goes down before the video, or it would cover the picture. The tests rely on it: a
    // pixel outside the destination, or inside it while the video window is hidden, has to read 0.
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    PresentVideoWindow(hwnd, dc);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Makes the owner window in which the tests look for the picture. A plain WS_POPUP has no border
// or caption, so its client area is the whole w × h and a destination rectangle can be compared
// with window pixels without an offset.
HWND MakePresentingWindow(int x, int y, int w, int h) {
  // A static initialiser runs once in the process. Registering the same class name a second time
  // would fail, and several tests call this function.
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

// The block of a 25 pictures a second YUY2 capture preview. dwMask names the fields that are
// filled in; window and destination are left out, because Attach supplies them later and the media
// type test expects the aspect of a mode without a destination. Tests copy the block and change
// one field to get a variant.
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

// Gives each test a fresh filter graph that plays the part of the caller's graph. Tests that need
// something to look at make window_ themselves; modes are locals of the test body, so they are
// gone by the time TearDown destroys the window.
class RendererModes : public testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    // One display, with a work area 40 rows shorter than the screen. Both rectangles start at 0,0,
    // which is where the temporary owner window is expected later.
    JxSetScreens({RECT{0, 0, 1280, 1024}}, {RECT{0, 0, 1280, 984}});
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // The registrations come before the first CoCreateInstance, which finds a class by its id and
    // would fail for one not yet registered.
    JxRegisterGraphKitClasses();
    JxRegisterVideoRendererClasses();
    JxRegisterVideoModeFilterClasses();
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               graph_.ReceiveVoid()),
              S_OK);
  }
  void TearDown() override {
    // The messages are pumped after the window is destroyed, so that what is still queued is dealt
    // with inside this test and not in the next one. graph_ is released later still, with the
    // fixture object.
    if (window_) DestroyWindow(window_);
    JxPumpMessages();
  }
  // The default renderer made by the factory into the test's graph.
  JxComPtr<IJxVideoMode> MakeRenderer(VideoModeParams params = CaptureBlock()) {
    // The graph is lent as a plain pointer that graph_ keeps alive. A failed creation is reported
    // here without stopping the test and gives an empty pointer back, so callers check the mode
    // before they use it. The parameters come by value, which lets a test pass a changed copy.
    VideoModeCreationData creation;
    creation.hasGraph = 1;
    creation.graph = graph_.Get();
    JxComPtr<IJxVideoMode> mode;
    EXPECT_EQ(CreateDShowVideoMode(&params, &creation, mode.Receive(), nullptr, 0), S_OK);
    return mode;
  }
  static JxComPtr<IJxDShowVideoMode> DShow(IJxVideoMode* mode) {
    // The query's result is not looked at: a mode without the interface gives an empty pointer.
    // The returned pointer owns a reference, so a call chained on the temporary is good until the
    // end of that statement.
    JxComPtr<IJxDShowVideoMode> dshow;
    mode->QueryInterface(IID_IJxDShowVideoMode, dshow.ReceiveVoid());
    return dshow;
  }
  static JxComPtr<IVideoWindow> VideoWindowOf(IGraphBuilder* graph) {
    // An empty result is an answer too: once the mode is closed, the tests expect the graph to
    // offer no video window any more.
    JxComPtr<IVideoWindow> video;
    graph->QueryInterface(IID_IVideoWindow, video.ReceiveVoid());
    return video;
  }
  int FilterCount() {
    JxComPtr<IEnumFilters> list;
    graph_->EnumFilters(list.Receive());
    int n = 0;
    IBaseFilter* f = nullptr;
    // Next hands out one filter with a reference, released at once because only the number
    // matters. The fetched count may be null since a single item is asked for.
    while (list->Next(1, &f, nullptr) == S_OK) {
      ++n;
      f->Release();
    }
    return n;
  }
  // Places the video in window_. The mask limits the call to window and destination, so the mode's
  // other parameters stay as they are. A failed assertion leaves this helper alone; the calling
  // test goes on.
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
// Holds the helper thread inside WatchingProc while true. The test sets it before posting the
// message; set afterwards, the handler could already have run through without waiting.
std::atomic<bool> g_block{false};
// The helper thread's answer that it has reached the wait. Tests wait for it before they call
// Destroy, so that the thread is known to be busy and not just about to be.
std::atomic<bool> g_blocked{false};
WNDPROC g_previous = nullptr;

// Put in place of a helper window's procedure to observe the thread that serves it. One message
// reports the thread and answers 77; the other keeps the thread busy until the test lets it go.
// Both are numbered from WM_USER, so they do not collide with system messages.
LRESULT WatchingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER + 7) {
    // Recorded inside the handler, since this is the only place that shows which thread runs it.
    // The return value of 77 tells the handler's answer from the 0 that default processing gives
    // for such a message.
    g_handledOn = GetCurrentThreadId();
    return 77;
  }
  if (msg == WM_USER + 8) {
    g_blocked = true;
    while (g_block.load()) std::this_thread::yield();
    g_blocked = false;
    return 0;
  }
  // Everything but the two test messages goes to the procedure that was in place before, so the
  // window otherwise behaves as it did.
  return CallWindowProc(g_previous, hwnd, msg, wParam, lParam);
}

// Takes one helper object through its whole life: Destroy with nothing made, Create, a refused
// second Create, a message served, Destroy, and Create again.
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
  // Cleared first so that an earlier value cannot pass for this one. SendMessage to a window of
  // another thread returns after the handler has answered, so the id can be read on the next line
  // without waiting.
  g_handledOn = 0;
  EXPECT_EQ(SendMessage(window, WM_USER + 7, 0, 0), 77);
  EXPECT_EQ(g_handledOn.load(), helper.GetThreadId());

  // Kept from before Destroy, to be compared with the id of the thread that the later Create
  // starts.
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
  // A repeating alphabet instead of one letter, so that a title shifted or put together wrongly
  // would show. The last character kept is number 1022 counted from 0, and 1022 % 26 = 8 makes it
  // an 'i'.
  for (size_t i = 0; i < title.size(); ++i) title[i] = static_cast<char>('a' + i % 26);
  ASSERT_TRUE(helper.Create(0, title.c_str(), WS_POPUP, RECT{0, 0, 0, 0}, nullptr));
  EXPECT_EQ(std::string(helper.GetTitle()), title.substr(0, 1023));
  // Larger than 1023 characters and the terminator, so a cut found in the window's text was made
  // by the helper and not by this buffer.
  std::vector<char> text(4096);
  GetWindowText(helper.GetHwnd(), text.data(), static_cast<int>(text.size()));
  EXPECT_EQ(std::string(text.data()), title.substr(0, 1023));
}

// Destroy is called while the helper thread sits in a handler and cannot take up the request to
// stop. It returns true all the same and leaves the thread alone; the object refuses a new window
// until that thread has ended.
TEST(VideoModeHelperWindow, AThreadThatDoesNotStopIsLeftRunningAndEndsByItselfLater) {
  JxUsePresenter(JxPresenterKind::Null);
  CJxVideoModeHelperWindow helper;
  ASSERT_TRUE(helper.Create(0, "JxVideoMode DestroyHelper", WS_POPUP, RECT{0, 0, 0, 0}, nullptr));
  const HWND window = helper.GetHwnd();
  g_previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchingProc)));
  // The order matters: raise the flag, post without waiting, then wait until the handler says it
  // is held. SendMessage in place of PostMessage would block this test in the very wait it has to
  // end.
  g_block = true;
  PostMessage(window, WM_USER + 8, 0, 0);
  ASSERT_TRUE(jxtest::WaitFor("the helper thread busy", [] { return g_blocked.load(); }));
  EXPECT_TRUE(helper.Destroy());
  // Not killed: still running, and a new window is refused meanwhile.
  EXPECT_TRUE(helper.IsThreadRunning());
  EXPECT_FALSE(helper.Create(0, "again", WS_POPUP, RECT{0, 0, 0, 0}, nullptr));
  // Lets the handler return. The thread then acts on the earlier stop without a second Destroy,
  // which the wait below confirms before the window is checked.
  g_block = false;
  ASSERT_TRUE(jxtest::WaitFor("the helper thread ended", [&] { return !helper.IsThreadRunning(); }));
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(helper.Create(0, "again", WS_POPUP, RECT{0, 0, 0, 0}, nullptr));
}

TEST(VideoModeHelperWindow, AWindowThatCannotBeMadeFailsCreate) {
  JxUsePresenter(JxPresenterKind::Null);
  // Makes a handle that is known to be stale: a window of a built-in class, created and at once
  // destroyed.
  HWND gone = CreateWindowEx(0, "STATIC", "gone", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(gone, nullptr);
  DestroyWindow(gone);
  CJxVideoModeHelperWindow helper;
  // A WS_CHILD window needs a living parent, so the creation fails on the helper thread. Create
  // has to report it and leave neither a window nor a running thread, after which Destroy finds
  // nothing to stop and succeeds.
  EXPECT_FALSE(helper.Create(0, "JxVideoMode DestroyHelper", WS_CHILD, RECT{0, 0, 5, 5}, gone));
  EXPECT_EQ(helper.GetHwnd(), nullptr);
  EXPECT_TRUE(helper.Destroy());
  EXPECT_FALSE(helper.IsThreadRunning());
}

// --- Capture graph builders --------------------------------------------------

TEST_F(RendererModes, TheBuildersTakeAVideoModeAndFallBackFromItsInputFilterToItsRenderer) {
  EXPECT_EQ(CreateCaptureGraphBuilderWrapper(nullptr, nullptr), E_POINTER);
  // Runs twice, with the first builder alone and with the second one beside it. Each pass has its
  // own graph, builders and source, so connections from one pass cannot help the other.
  for (const bool second : {false, true}) {
    SCOPED_TRACE(second ? "second builder" : "first builder");
    JxComPtr<IGraphBuilder> graph;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               graph.ReceiveVoid()),
              S_OK);
    JxComPtr<IJxCaptureGraphBuilder> builder;
    JxComPtr<IJxCaptureGraphBuilder2> builder2;
    // A null second argument means that the second builder is not wanted. The query below shows
    // the effect: the object then denies ICaptureGraphBuilder2 instead of offering a face with
    // nothing behind it.
    ASSERT_EQ(CreateCaptureGraphBuilderWrapper(builder.Receive(), second ? builder2.Receive() : nullptr), S_OK);
    ASSERT_EQ(builder->SetFiltergraph(graph.Get()), S_OK);
    JxComPtr<ICaptureGraphBuilder2> face;
    EXPECT_EQ(builder->QueryInterface(IID_ICaptureGraphBuilder2, face.ReceiveVoid()),
              second ? S_OK : E_NOINTERFACE);

    JxComPtr<IBaseFilter> source;
    // Attach takes over the reference that came with new and adds none, so the pointer's own
    // release is the one that balances the creation.
    source.Attach(new CYuy2Source());
    // Declared after the graph and the source, so it is destroyed before them at the end of the
    // pass. That is why its filters are taken out of the graph further down.
    CTwoFilterMode mode;
    ASSERT_EQ(graph->AddFilter(source.Get(), u"Source"), S_OK);
    ASSERT_EQ(graph->AddFilter(mode.input_, u"Input"), S_OK);
    ASSERT_EQ(graph->AddFilter(mode.renderer_, u"Renderer"), S_OK);
    // A sink that is no video mode: the query's failure.
    EXPECT_EQ(builder->RenderStreamToVideoMode(nullptr, source.Get(), nullptr, source.Get()), E_NOINTERFACE);
    EXPECT_EQ(builder->RenderStreamToVideoMode(nullptr, source.Get(), nullptr, nullptr), E_POINTER);
    // The second builder's call also takes a media type; the first one's has no such argument. The
    // same fallback is expected from both: the input filter refuses, so the renderer of the mode
    // is tried.
    const HRESULT hr = second ? builder2->RenderStreamToVideoMode(nullptr, &MEDIATYPE_Video, source.Get(), nullptr,
                                                                  &mode)
                              : builder->RenderStreamToVideoMode(nullptr, source.Get(), nullptr, &mode);
    EXPECT_EQ(hr, S_OK);
    // The return code alone would not tell which filter was used. The input filter without a
    // connection and the renderer with one show that the fallback was taken.
    EXPECT_FALSE(mode.input_->InputPin()->IsConnected());
    EXPECT_TRUE(mode.renderer_->InputPin()->IsConnected());
    // The link is undone first, so that the renderer leaves the graph without a connection to the
    // source.
    DisconnectFilterPins(graph.Get(), mode.renderer_);
    graph->RemoveFilter(mode.input_);
    graph->RemoveFilter(mode.renderer_);

    // Without an inner builder nothing is forwarded.
    auto* wrapper = static_cast<CJxCaptureGraphBuilder*>(builder.Get());
    // The first call drops the inner builder, the second finds none and fails. From here to
    // CreateInner the wrapper stands alone, and the calls between them pin the code each one gives
    // in that state.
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
    // The new inner builder knows nothing of the earlier graph, so the graph is set again; its
    // success shows that the wrapper forwards once more.
    EXPECT_EQ(wrapper->CreateInner(), S_OK);
    EXPECT_EQ(builder->SetFiltergraph(graph.Get()), S_OK);
  }
}

// --- The default renderer -----------------------------------------------------

TEST_F(RendererModes, TheDefaultRendererJoinsTheCallersGraphAndAnswersItsQuestions) {
  // Follows the default renderer from joining the caller's graph to leaving it. The number of
  // filters in the graph is the measure: 1 while the mode lives, still 1 after a refused Close, 0
  // once its last reference is gone.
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
  // GetGraph hands out a counted reference, which the test gives back itself because the structure
  // holds a plain pointer.
  asked.graph->Release();

  EXPECT_EQ(mode->Close(0), E_UNEXPECTED);
  EXPECT_EQ(FilterCount(), 1);

  // A list is read in two calls. Without an array the call reports the number of entries in
  // nCount; with an array of that size it fills it. Here the first call gives 1, which stays in
  // nCount as the size for the second.
  VideoModeCapabilities caps{VIDEOMODE_CAPS_SIZE, 0x3, 0, nullptr, 0};
  ASSERT_EQ(mode->GetCapabilities(&caps), S_OK);
  EXPECT_EQ(caps.dwCaps, 2u);
  EXPECT_EQ(caps.nCount, 1u);
  GUID subtype = GUID_NULL;
  caps.pGuids = &subtype;
  ASSERT_EQ(mode->GetCapabilities(&caps), S_OK);
  EXPECT_EQ(subtype, MEDIASUBTYPE_RGB24);
  // The bit that asks for deinterlace modes. This renderer has none and fails, where the playback
  // kinds below return a list.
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

// The first renderer mode makes the program's destroy helper; the main
// frame's close stops it, and the next mode makes it again.
TEST_F(RendererModes, TheDestroyHelperIsMadeByTheFirstModeAndStoppedWhenTheMainFrameCloses) {
  JxComPtr<IJxVideoMode> mode = MakeRenderer();
  ASSERT_TRUE(mode);
  // Kept for the check after the stop, when GetHwnd no longer gives it: the object forgetting the
  // handle does not by itself prove that the window is gone.
  HWND helper = VideoModeDestroyHelper().GetHwnd();
  ASSERT_NE(helper, nullptr);
  char title[64] = {};
  GetWindowText(helper, title, sizeof title);
  EXPECT_STREQ(title, "JxVideoMode DestroyHelper");
  // The mode is closed and dropped before the helper is stopped, so no renderer mode is alive when
  // its window goes.
  EXPECT_EQ(mode->Close(31), S_OK);
  mode = nullptr;
  StopVideoModeDestroyHelper();
  EXPECT_EQ(VideoModeDestroyHelper().GetHwnd(), nullptr);
  EXPECT_FALSE(IsWindow(helper));
  StopVideoModeDestroyHelper();  // without a window: nothing to stop
  JxComPtr<IJxVideoMode> next = MakeRenderer();
  ASSERT_TRUE(next);
  EXPECT_NE(VideoModeDestroyHelper().GetHwnd(), nullptr);
  EXPECT_EQ(next->Close(31), S_OK);
}

TEST_F(RendererModes, TheDefaultRendererCannotPlayBack) {
  // The usage is the one field changed from the block that MakeRenderer creates successfully, so
  // the refusal can be put down to it. The failed creation must leave the out pointer empty and no
  // filter behind in the caller's graph.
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

// Checks the media type byte by byte and not through the structure, so that a shifted field in the
// declaration is noticed as well. The format block is 72 bytes of video information followed by
// the 40-byte bitmap header, 112 in all.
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
    // Copied instead of read through a cast pointer, which would break the aliasing rules.
    std::memcpy(&v, type.pbFormat + at, 4);
    return v;
  };
  EXPECT_EQ(dword(8), static_cast<DWORD>(kW));    // rcSource.right
  EXPECT_EQ(dword(12), static_cast<DWORD>(kH));   // rcSource.bottom
  // Rate × bits a pixel × pixels: 25 × 16 × 48 × 64 = 1228800 bits a second.
  EXPECT_EQ(dword(32), 25u * 16u * kH * kW);      // dwBitRate
  LONGLONG perFrame;
  std::memcpy(&perFrame, type.pbFormat + 40, 8);
  // The time of one picture in units of 100 ns: 10000000 / 25 = 400000.
  EXPECT_EQ(perFrame, 400000);
  EXPECT_EQ(dword(48), 129u);                     // dwInterlaceFlags
  EXPECT_EQ(dword(56), 4u);                       // no destination: 4 by 3
  EXPECT_EQ(dword(60), 3u);
  EXPECT_EQ(dword(72), 40u);                      // biSize
  EXPECT_EQ(dword(76), static_cast<DWORD>(kW));
  EXPECT_EQ(dword(88), MEDIASUBTYPE_YUY2.Data1);  // biCompression
  EXPECT_EQ(dword(92), static_cast<DWORD>(kW * kH * 2));
  // Frees the format block that came with the type, so it has to follow the last read through
  // pbFormat.
  FreeMediaType(type);

  VideoModeParams p{};
  p.cbSize = VIDEOMODE_PARAMS_SIZE;
  p.dwMask = VMP_SUBTYPE;
  p.guidSubtype = MEDIASUBTYPE_MJPG;
  // The mode accepts the subtype; it is the description that fails afterwards, since no media type
  // can be made for it.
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
  // The source is added and linked to the renderer, then the mode is connected, and the window is
  // attached last.
  ASSERT_EQ(graph_->AddFilter(source.Get(), u"Source"), S_OK);
  JxComPtr<IBaseFilter> renderer;
  DShow(mode.Get())->GetRendererFilter(renderer.Receive());
  ASSERT_EQ(ConnectFilters(graph_.Get(), source.Get(), renderer.Get(), nullptr, TRUE), S_OK);
  ASSERT_EQ(DShow(mode.Get())->Connect(0), S_OK);
  // Twice the picture in both directions: 128 × 96 at 20,10, ending at 148,106 and so inside the
  // 200 × 150 window. Its centre is at 20 + 64, 10 + 48, the pixel read below.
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
  // Lets the owner window handle its WM_PAINT before its pixels are read; the picture would
  // otherwise not be in them yet.
  JxPumpMessages();
  QImage pixels = JxReadWindowPixels(window_, true);
  const QRgb inside = pixels.pixel(20 + kW, 10 + kH);
  // The conversion from studio range YUV rounds, so a margin of a few levels is left around pure
  // 255, 0, 0.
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
  // Starts as the opposite of what is expected, so that a call which leaves it untouched cannot
  // pass.
  LONG visible = OATRUE;
  video->get_Visible(&visible);
  EXPECT_EQ(visible, OAFALSE);
  // Asks for a full repaint, in which the window lays down black and then presents the video
  // windows it has. A black centre therefore means that the hidden one was left out.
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
  // The failure is how the call says that the video is not in its proper owner at present. The
  // move itself is read from the video window's owner, and repeating the call after the window is
  // shown again brings it back.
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
  // The one filter left is the test's source: closing removes what the mode brought in and leaves
  // the caller's own filter alone.
  EXPECT_EQ(FilterCount(), 1);
}

}  // namespace

namespace {

// Modes here are created without a graph from the caller, so the filters they use do not turn up
// in graph_. Frames go in through PaintVideo, and the effect is read from the renderer's own
// counters and last picture, or from the window's pixels.
class PlaybackModes : public RendererModes {
 protected:
  // A playback mode of the kind for the test's window, as a monitor makes
  // it (connected, attached, running).
  JxComPtr<IJxVideoMode> MakePlayback(LONG kind, RECT dest = RECT{0, 0, 200, 150}) {
    VideoModeParams p{};
    EXPECT_EQ(BuildVideoModeParams(&p, window_, &dest, kind, nullptr, 0, VIDEOMODE_USAGE_PLAYBACK), S_OK);
    // The builder's defaults are replaced to fit the 64 × 48 frames. Keep-aspect is cleared so
    // that the picture fills the destination, and without a pfnGetFrame callback the frames are
    // those which a test passes in.
    p.rcSource = p.rcSourceCrop = RECT{0, 0, kW, kH};
    p.nLineWidth = kW;
    p.dAspectRatio = 4.0 / 3.0;
    p.dwPropertyFlags &= ~VIDEOMODE_KEEP_ASPECT;
    p.pfnGetFrame = nullptr;
    JxComPtr<IJxVideoMode> mode;
    EXPECT_EQ(CreateDShowVideoMode(&p, nullptr, mode.Receive(), nullptr, 0), S_OK);
    return mode;
  }
  static JxComPtr<IJxPlaybackVideoMode> Playback(IJxVideoMode* mode) {
    JxComPtr<IJxPlaybackVideoMode> playback;
    mode->QueryInterface(IID_IJxPlaybackVideoMode, playback.ReceiveVoid());
    return playback;
  }
  static CJxVideoRendererFilter* RendererOf(IJxVideoMode* mode) {
    // The local reference ends on return, so the pointer is a borrowed one, good while the mode
    // lives. It is null when the renderer is of another class.
    JxComPtr<IBaseFilter> renderer;
    DShow(mode)->GetRendererFilter(renderer.Receive());
    return dynamic_cast<CJxVideoRendererFilter*>(renderer.Get());
  }
  static LONG SamplesSent(IJxVideoMode* mode) {
    // Gives -1 when there is nothing to count: the mode is not of this base class, has no source
    // filter, or its source lacks the interface. The conditions are tested in that order, since
    // each one relies on the one before.
    auto* base = dynamic_cast<CJxDShowPlaybackCaptureVideoModeBase*>(mode);
    JxComPtr<IRZVideoSource> source;
    if (!base || !base->SourceFilter() ||
        FAILED(base->SourceFilter()->QueryInterface(IID_IRZVideoSource, source.ReceiveVoid())))
      return -1;
    LONG n = 0;
    source->GetSampleCount(&n);
    return n;
  }
  // A 24-bit frame whose pixels vary smoothly across it.
  static std::vector<uint8_t> Gradient(LONG w, LONG h) {
    // Rows of a bitmap are padded to a multiple of 4 bytes. 64 pixels take 192 and need nothing;
    // 10 pixels take 30 and are rounded up to 32.
    const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
    std::vector<uint8_t> frame(sizeof(BITMAPINFOHEADER) + stride * h);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(frame.data());
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = w;
    header->biHeight = h;
    header->biPlanes = 1;
    header->biBitCount = 24;
    header->biSizeImage = static_cast<DWORD>(stride * h);
    uint8_t* bits = frame.data() + sizeof(BITMAPINFOHEADER);
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x) {
        uint8_t* p = bits + stride * y + 3 * x;
        // At 64 × 48 the values stay in a byte: blue 40 to 229, green 60 to 154, red 90 to 200.
        // The 128 × 96 frame wraps around, for example 40 + 3 × 127 = 421, which does not matter
        // where only its size is examined. Row 0 in memory is the bottom row of the picture.
        p[0] = static_cast<uint8_t>(40 + 3 * x);
        p[1] = static_cast<uint8_t>(60 + 2 * y);
        p[2] = static_cast<uint8_t>(200 - x - y);
      }
    return frame;
  }
};

// Kinds 3 and 4 take the program's frames: each painted frame reaches the
// renderer, and what it shows is the frame after its trip through the
// connected subtype, within a few levels.
TEST_F(PlaybackModes, BothKindsShowThePaintedFrameWithinAFewLevels) {
  window_ = MakePresentingWindow(50, 50, 200, 150);
  for (LONG kind : {VIDEOMODE_KIND_VMR9, VIDEOMODE_KIND_OVERLAY_MIXER}) {
    SCOPED_TRACE(kind);
    // A destination of exactly the frame's size, so nothing is stretched and a pixel of the window
    // can be compared with the same pixel of the picture.
    JxComPtr<IJxVideoMode> mode = MakePlayback(kind, RECT{0, 0, kW, kH});
    ASSERT_TRUE(mode);
    CJxVideoRendererFilter* renderer = RendererOf(mode.Get());
    ASSERT_NE(renderer, nullptr);
    // Connected and running, it showed black first.
    EXPECT_GE(renderer->FramesShown(), 1);
    std::vector<uint8_t> frame = Gradient(kW, kH);
    ASSERT_EQ(Playback(mode.Get())->PaintVideo(reinterpret_cast<BITMAPINFOHEADER*>(frame.data()), 4.0 / 3.0, 0),
              S_OK);
    LONG w = 0, h = 0;
    const std::vector<BYTE> shown = renderer->LastPicture(&w, &h);
    ASSERT_EQ(w, kW);
    ASSERT_EQ(h, kH);
    const size_t stride = (static_cast<size_t>(kW) * 3 + 3) & ~size_t{3};
    int worst = 0;
    for (LONG y = 0; y < kH; ++y)
      for (LONG x = 0; x < kW; ++x) {
        // The frame is stored bottom row first and the renderer's picture top row first, so row y
        // is found at 47 - y in the frame.
        const uint8_t* want = frame.data() + sizeof(BITMAPINFOHEADER) + stride * (kH - 1 - y) + 3 * x;
        const BYTE* got = &shown[(static_cast<size_t>(y) * kW + x) * 4];
        // Blue, green and red are compared; the fourth byte of a shown pixel carries no colour.
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(want[c]) - int(got[c])));
      }
    // YUY2 halves the colour's resolution; the gradient moves 3 levels a
    // pixel, so two neighbours differ by up to 6 and rounding adds 2.
    EXPECT_LE(worst, 8);
    // The owner window shows it.
    JxPumpMessages();
    const QImage pixels = JxReadWindowPixels(window_, true);
    const BYTE* centre = &shown[(static_cast<size_t>(kH / 2) * kW + kW / 2) * 4];
    // The picture's bytes are blue, green, red, and are put together as 0xRRGGBB to match the
    // window's pixel with its alpha masked off.
    EXPECT_EQ(pixels.pixel(kW / 2, kH / 2) & 0xFFFFFFu,
              (uint32_t(centre[2]) << 16) | (uint32_t(centre[1]) << 8) | centre[0]);
  }
}

TEST_F(PlaybackModes, AHiddenOwnerDropsTheFrameAndTheCallSucceeds) {
  window_ = MakePresentingWindow(50, 50, 200, 150);
  JxComPtr<IJxVideoMode> mode = MakePlayback(VIDEOMODE_KIND_VMR9);
  ASSERT_TRUE(mode);
  std::vector<uint8_t> frame = Gradient(kW, kH);
  const LONG before = SamplesSent(mode.Get());
  // The black picture shown when the mode started has already been counted, so the number is
  // compared with this value and not with 0.
  ASSERT_GE(before, 1);
  ShowWindow(window_, SW_HIDE);
  // Without the owner check: the hidden owner keeps the video window.
  EXPECT_EQ(Playback(mode.Get())->PaintVideo(reinterpret_cast<BITMAPINFOHEADER*>(frame.data()), 4.0 / 3.0, 0), S_OK);
  EXPECT_EQ(SamplesSent(mode.Get()), before);
  ShowWindow(window_, SW_SHOW);
  EXPECT_EQ(Playback(mode.Get())->PaintVideo(reinterpret_cast<BITMAPINFOHEADER*>(frame.data()), 4.0 / 3.0, 0), S_OK);
  // One more and not two: the frame painted while the owner was hidden was dropped, not kept for
  // later.
  EXPECT_EQ(SamplesSent(mode.Get()), before + 1);
}

// The last argument of PrepareFormat decides: with 0 a frame of another size is refused and the
// connection left alone, with 1 the mode reconnects for it and answers S_FALSE. PaintVideo itself
// does not adapt, so the same larger frame fails before the reconnection and succeeds after it.
TEST_F(PlaybackModes, AFrameOfAnotherSizeIsRefusedOrTheModeReconnectsForIt) {
  window_ = MakePresentingWindow(50, 50, 200, 150);
  JxComPtr<IJxVideoMode> mode = MakePlayback(VIDEOMODE_KIND_VMR9);
  JxComPtr<IJxPlaybackVideoMode> playback = Playback(mode.Get());
  CJxVideoRendererFilter* renderer = RendererOf(mode.Get());
  std::vector<uint8_t> fits = Gradient(kW, kH);
  std::vector<uint8_t> larger = Gradient(2 * kW, 2 * kH);
  auto header = [](std::vector<uint8_t>& f) { return reinterpret_cast<BITMAPINFOHEADER*>(f.data()); };
  EXPECT_EQ(playback->PrepareFormat(header(fits), 4.0 / 3.0, 0), S_OK);
  // The baseline for telling a refusal, which leaves the count as it is, from a reconnection,
  // which raises it by one.
  const LONG connections = renderer->Connections();
  EXPECT_EQ(playback->PrepareFormat(header(larger), 4.0 / 3.0, 0), E_FAIL);
  EXPECT_EQ(renderer->Connections(), connections);
  EXPECT_EQ(playback->PaintVideo(header(larger), 4.0 / 3.0, 0), E_FAIL);
  EXPECT_EQ(playback->PrepareFormat(header(larger), 4.0 / 3.0, 1), S_FALSE);
  EXPECT_EQ(renderer->Connections(), connections + 1);
  ASSERT_EQ(playback->PaintVideo(header(larger), 4.0 / 3.0, 0), S_OK);
  LONG w = 0, h = 0;
  renderer->LastPicture(&w, &h);
  EXPECT_EQ(w, 2 * kW);
  EXPECT_EQ(h, 2 * kH);
  // The information names YUY2 whatever is connected.
  PlaybackVideoModeInfo info{};
  ASSERT_EQ(playback->GetInfo(&info, 0), S_OK);
  EXPECT_EQ(info.cbSize, 32u);
  EXPECT_EQ(info.nWidth, 2 * kW);
  EXPECT_EQ(info.dwFourcc, FOURCC_YUY2);
  JxComPtr<IJxVideoMode> overlay = MakePlayback(VIDEOMODE_KIND_OVERLAY_MIXER);
  ASSERT_EQ(Playback(overlay.Get())->GetInfo(&info, 0), S_OK);
  EXPECT_EQ(info.dwFourcc, FOURCC_YUY2);
}

TEST_F(PlaybackModes, BlankShowsBlackAndARefreshWhileDisabledPaintsNothing) {
  window_ = MakePresentingWindow(50, 50, 200, 150);
  JxComPtr<IJxVideoMode> mode = MakePlayback(VIDEOMODE_KIND_VMR9);
  CJxVideoRendererFilter* renderer = RendererOf(mode.Get());
  std::vector<uint8_t> frame = Gradient(kW, kH);
  Playback(mode.Get())->PaintVideo(reinterpret_cast<BITMAPINFOHEADER*>(frame.data()), 4.0 / 3.0, 0);
  EXPECT_EQ(mode->Command(8), S_OK);
  LONG w = 0, h = 0;
  std::vector<BYTE> shown = renderer->LastPicture(&w, &h);
  // Also makes sure there is a picture at all; in an empty one the count below would find nothing
  // lit and pass.
  ASSERT_EQ(w, kW);
  int lit = 0;
  // Steps over four bytes a pixel and counts those with a colour above 20, which leaves room for
  // the rounding of black on its way through YUV.
  for (size_t i = 0; i < shown.size(); i += 4) lit += shown[i] > 20 || shown[i + 1] > 20 || shown[i + 2] > 20;
  EXPECT_EQ(lit, 0);
  const LONG frames = renderer->FramesShown();
  // The command still reports success with refreshing disabled; that nothing was painted shows in
  // the unchanged number of frames.
  Playback(mode.Get())->EnableRefresh(FALSE);
  EXPECT_EQ(mode->Command(1), S_OK);
  EXPECT_EQ(renderer->FramesShown(), frames);
}

// Reconnecting is what costs, so the renderer's connection count is the measure. Where a
// reconnection is expected the check raises the expected number with ++connections; where it
// compares with plain connections, none may have happened.
TEST_F(PlaybackModes, TheDeinterlaceModeAndTheAspectReconnectOnlyWhenTheyChange) {
  window_ = MakePresentingWindow(50, 50, 200, 150);
  JxComPtr<IJxVideoMode> mode = MakePlayback(VIDEOMODE_KIND_OVERLAY_MIXER);
  CJxVideoRendererFilter* renderer = RendererOf(mode.Get());
  auto block = [](DWORD mask) {
    VideoModeParams p{};
    p.cbSize = VIDEOMODE_PARAMS_SIZE;
    p.dwMask = mask;
    return p;
  };
  VideoModeParams get = block(VMP_DEINTERLACE_MODE | VMP_DEINTERLACE_FLAGS | VMP_ASPECT | VMP_PROPERTY_FLAGS);
  // The standard mode first, then none.
  VideoModeParams standard = block(VMP_DEINTERLACE_MODE | VMP_DEINTERLACE_FLAGS);
  standard.guidDeinterlaceMode = JX_DEINTERLACE_STANDARD;
  standard.dwDeinterlaceFlags = 129;
  LONG connections = renderer->Connections();
  ASSERT_EQ(mode->SetParams(&standard), S_OK);
  EXPECT_EQ(renderer->Connections(), ++connections);
  mode->GetParams(&get);
  EXPECT_EQ(get.guidDeinterlaceMode, JX_DEINTERLACE_STANDARD);
  EXPECT_EQ(get.dwDeinterlaceFlags, 129u);

  VideoModeParams none = block(VMP_DEINTERLACE_MODE | VMP_DEINTERLACE_FLAGS);
  none.guidDeinterlaceMode = GUID_NULL;
  // Without a deinterlace mode the flags are brought down to 128, whatever was asked. 133 is
  // chosen so that the change can be seen, in the caller's block as well as in what GetParams
  // returns.
  none.dwDeinterlaceFlags = 133;
  ASSERT_EQ(mode->SetParams(&none), S_OK);
  EXPECT_EQ(none.dwDeinterlaceFlags, 128u);  // the caller's block too
  EXPECT_EQ(renderer->Connections(), ++connections);
  mode->GetParams(&get);
  EXPECT_EQ(get.dwDeinterlaceFlags, 128u);

  // The same again with the same aspect: nothing to reconnect.
  VideoModeParams again = none;
  again.dwMask |= VMP_ASPECT | VMP_PROPERTY_FLAGS;
  // The values come from what the mode last reported, and the copied block already holds 128, so
  // nothing in this call differs from the mode's state.
  again.dAspectRatio = get.dAspectRatio;
  again.dwPropertyFlags = get.dwPropertyFlags;
  ASSERT_EQ(mode->SetParams(&again), S_OK);
  EXPECT_EQ(renderer->Connections(), connections);
  // A mode the overlay mixer does not know (the mixing renderer's yadif) is
  // ignored.
  VideoModeParams unknown = block(VMP_DEINTERLACE_MODE);
  unknown.guidDeinterlaceMode = JX_DEINTERLACE_YADIF;
  ASSERT_EQ(mode->SetParams(&unknown), S_OK);
  EXPECT_EQ(renderer->Connections(), connections);
  mode->GetParams(&get);
  EXPECT_EQ(get.guidDeinterlaceMode, GUID_NULL);
  // Another property bit alone does not reconnect; the keep-aspect bit does.
  VideoModeParams other = block(VMP_ASPECT | VMP_PROPERTY_FLAGS);
  other.dAspectRatio = get.dAspectRatio;
  // Flips one bit other than keep-aspect. The next block then flips keep-aspect on top of it, so
  // the two calls differ in that bit alone and the reconnection can be put down to it.
  other.dwPropertyFlags = get.dwPropertyFlags ^ 0x1;
  ASSERT_EQ(mode->SetParams(&other), S_OK);
  EXPECT_EQ(renderer->Connections(), connections);
  VideoModeParams keep = other;
  keep.dwPropertyFlags ^= VIDEOMODE_KEEP_ASPECT;
  ASSERT_EQ(mode->SetParams(&keep), S_OK);
  EXPECT_EQ(renderer->Connections(), ++connections);
  // It still shows what it is given.
  std::vector<uint8_t> frame = Gradient(kW, kH);
  EXPECT_EQ(Playback(mode.Get())->PaintVideo(reinterpret_cast<BITMAPINFOHEADER*>(frame.data()), 4.0 / 3.0, 0),
            S_OK);
}

TEST_F(PlaybackModes, CapabilitiesComeFromOneProbeAndAWrongCountCopiesNothing) {
  for (LONG kind : {VIDEOMODE_KIND_VMR9, VIDEOMODE_KIND_OVERLAY_MIXER}) {
    SCOPED_TRACE(kind);
    VideoModeParams p{};
    p.cbSize = VIDEOMODE_PARAMS_SIZE;
    p.dwMask = VMP_KIND | VMP_USAGE;
    p.nKind = kind;
    p.nUsage = VIDEOMODE_USAGE_PLAYBACK;
    JxComPtr<IJxVideoMode> mode;
    // Created without initialising, so the mode has no graph yet and is free to probe which
    // subtypes connect. The end of the test shows the contrast with a mode that has one.
    ASSERT_EQ(CreateDShowVideoMode(&p, nullptr, mode.Receive(), nullptr, VIDEOMODE_CREATE_UNINITIALISED), S_OK);
    VideoModeCapabilities caps{VIDEOMODE_CAPS_SIZE, 0x3, 0, nullptr, 0};
    ASSERT_EQ(mode->GetCapabilities(&caps), S_OK);
    // 79 is 0x4F and 111 is 0x6F: the two kinds differ in the bit 0x20.
    EXPECT_EQ(caps.dwCaps, kind == VIDEOMODE_KIND_VMR9 ? 79u : 111u);
    ASSERT_EQ(caps.nCount, 2u);
    // Read after the first query has probed. The same number after the list is fetched shows that
    // the second answer did not probe again.
    const int probes = DShowSubtypeProbeCount();
    GUID list[3] = {GUID_NULL, GUID_NULL, GUID_NULL};
    caps.dwMask = 0x1;
    caps.pGuids = list;
    // One more than the two entries there are. The count has to match exactly, even where the
    // array would be large enough, and on a mismatch the array is left as it was.
    caps.nCount = 3;
    EXPECT_EQ(mode->GetCapabilities(&caps), E_FAIL);
    EXPECT_EQ(list[0], GUID_NULL);
    caps.nCount = 2;
    ASSERT_EQ(mode->GetCapabilities(&caps), S_OK);
    if (kind == VIDEOMODE_KIND_VMR9) {
      EXPECT_EQ(list[0], MEDIASUBTYPE_YUY2);
      EXPECT_EQ(list[1], MEDIASUBTYPE_YV12);
    } else {
      EXPECT_EQ(list[0], MEDIASUBTYPE_RGB24);
      EXPECT_EQ(list[1], MEDIASUBTYPE_YUY2);
    }
    EXPECT_EQ(DShowSubtypeProbeCount(), probes);  // from the cache
    // Deinterlace modes and their names.
    caps.dwMask = 0x4;
    caps.pGuids = nullptr;
    ASSERT_EQ(mode->GetCapabilities(&caps), S_OK);
    ASSERT_EQ(caps.nCount, kind == VIDEOMODE_KIND_VMR9 ? 4u : 1u);
    // Four entries, the larger of the two counts asserted above, so the array fits both kinds.
    GUID modes[4] = {};
    caps.pGuids = modes;
    ASSERT_EQ(mode->GetCapabilities(&caps), S_OK);
    EXPECT_EQ(modes[0], JX_DEINTERLACE_STANDARD);
    list[0] = modes[0];
    char name[64] = {};
    ASSERT_EQ(mode->GetDeinterlaceModeName(list[0], name, sizeof name), S_OK);
    EXPECT_STREQ(name, kind == VIDEOMODE_KIND_VMR9 ? "BOBLine Replicate" : "Standard de-interlacing");
    if (kind == VIDEOMODE_KIND_VMR9) {
      // yadif, bwdif and weave by their technologies.
      const char* names[] = {"PixelAdaptive", "FieldAdaptive", "Unknown"};
      // Entry 0 has been checked already, so the names for entries 1 to 3 are found at i - 1.
      for (int i = 1; i < 4; ++i) {
        ASSERT_EQ(mode->GetDeinterlaceModeName(modes[i], name, sizeof name), S_OK);
        EXPECT_STREQ(name, names[i - 1]);
      }
    }
    // Room for four characters and the terminator: the name is cut to fit, "BOBLine Replicate" to
    // "BOBL", and the call still succeeds.
    char cut[5] = {};
    ASSERT_EQ(mode->GetDeinterlaceModeName(list[0], cut, sizeof cut), S_OK);
    EXPECT_STREQ(cut, kind == VIDEOMODE_KIND_VMR9 ? "BOBL" : "Stan");
  }
  // A mode that has its graph does not probe.
  window_ = MakePresentingWindow(50, 50, 200, 150);
  JxComPtr<IJxVideoMode> made = MakePlayback(VIDEOMODE_KIND_VMR9);
  std::vector<GUID> found;
  EXPECT_EQ(dynamic_cast<CJxDShowPlaybackCaptureVideoModeBase*>(made.Get())
                ->EnumerateSupportedSubtypes({MEDIASUBTYPE_YUY2}, &found),
            E_FAIL);
  EXPECT_TRUE(found.empty());
}

// A capture preview through the overlay mixer with the overlay subtype: no
// connector, the capture pin goes to the mixer itself.
TEST_F(PlaybackModes, TheOverlaySubtypeConnectsTheCapturePinToTheMixerDirectly) {
  VideoModeParams p = CaptureBlock();
  p.nKind = VIDEOMODE_KIND_OVERLAY_MIXER;
  p.guidSubtype = MEDIASUBTYPE_Overlay;
  VideoModeCreationData creation;
  creation.hasGraph = 1;
  creation.graph = graph_.Get();
  JxComPtr<IJxVideoMode> mode;
  ASSERT_EQ(CreateDShowVideoMode(&p, &creation, mode.Receive(), nullptr, 0), S_OK);
  EXPECT_EQ(FilterCount(), 2);  // renderer and mixer
  auto* overlay = dynamic_cast<CJxDShowOverlayVideoMode*>(mode.Get());
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->ConnectorFilter(), nullptr);
  JxComPtr<IBaseFilter> input;
  ASSERT_EQ(DShow(mode.Get())->GetInputFilter(input.Receive()), S_OK);
  EXPECT_EQ(input.Get(), overlay->OverlayMixer());

  // With YUY2 the connector heads the chain; the camera's pin feeds it.
  JxComPtr<IJxVideoMode> chained;
  // The mode above is still alive with its two filters in graph_, so the second one is given a
  // graph of its own. The other parameters are reused unchanged, which leaves the subtype as the
  // reason for the different chain.
  p.guidSubtype = MEDIASUBTYPE_YUY2;
  JxComPtr<IGraphBuilder> second;
  ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                             second.ReceiveVoid()),
            S_OK);
  creation.graph = second.Get();
  ASSERT_EQ(CreateDShowVideoMode(&p, &creation, chained.Receive(), nullptr, 0), S_OK);
  JxComPtr<CYuy2Source> source;
  source.Attach(new CYuy2Source());
  ASSERT_EQ(second->AddFilter(source.Get(), u"Source"), S_OK);
  JxComPtr<IBaseFilter> head;
  ASSERT_EQ(DShow(chained.Get())->GetInputFilter(head.Receive()), S_OK);
  CLSID id{};
  head->GetClassID(&id);
  EXPECT_EQ(id, CLSID_VMR9Connector);
  // The source is linked to the head of the chain first, and Connect then links what lies behind
  // it. IsOutputReady confirms that the chain holds through to the renderer.
  ASSERT_EQ(ConnectFilters(second.Get(), source.Get(), head.Get(), nullptr, TRUE), S_OK);
  ASSERT_EQ(DShow(chained.Get())->Connect(0), S_OK);
  EXPECT_TRUE(dynamic_cast<CJxDShowVideoModeBase*>(chained.Get())->IsOutputReady());
}

}  // namespace

namespace {

// The playback modes in a window smaller than the frame: what the window
// shows of a grey ramp across it rises from column to column, as the ramp
// does, with no column darker than both its neighbours (a window's default
// stretch merged the dropped columns bit by bit: 31 and 32 gave a black line).
class PlaybackModesShrunk : public PlaybackModes, public testing::WithParamInterface<LONG> {};

// Shrinks a 320 × 240 ramp into a window 223 rows high. Keep-aspect is not cleared here, unlike in
// MakePlayback, so the picture is 223 × 4 / 3, rounded to 297 columns, with (352 - 297) / 2 = 27
// black ones to its left. 320 columns into 297 means that some have to be merged or dropped.
TEST_P(PlaybackModesShrunk, AGreyRampShrunkIntoTheWindowRisesWithoutDarkLines) {
  constexpr LONG w = 320, h = 240;
  window_ = MakePresentingWindow(50, 50, 352, 223);
  VideoModeParams p{};
  RECT dest{0, 0, 352, 223};
  ASSERT_EQ(BuildVideoModeParams(&p, window_, &dest, GetParam(), nullptr, 0, VIDEOMODE_USAGE_PLAYBACK), S_OK);
  p.rcSource = p.rcSourceCrop = RECT{0, 0, w, h};
  p.nLineWidth = w;
  p.dAspectRatio = 4.0 / 3.0;
  p.pfnGetFrame = nullptr;
  JxComPtr<IJxVideoMode> mode;
  ASSERT_EQ(CreateDShowVideoMode(&p, nullptr, mode.Receive(), nullptr, 0), S_OK);
  const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
  std::vector<uint8_t> frame(sizeof(BITMAPINFOHEADER) + stride * h);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(frame.data());
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = w;
  header->biHeight = h;
  header->biPlanes = 1;
  header->biBitCount = 24;
  header->biSizeImage = static_cast<DWORD>(stride * h);
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) {
      uint8_t* px = frame.data() + sizeof(BITMAPINFOHEADER) + stride * y + 3 * x;
      // Runs from 0 in the first column to 319 × 255 / 319 = 255 in the last. The rows are alike,
      // so their bottom-up order plays no part here.
      px[0] = px[1] = px[2] = static_cast<uint8_t>(x * 255 / (w - 1));
    }
  ASSERT_EQ(Playback(mode.Get())->PaintVideo(header, 4.0 / 3.0, 0), S_OK);
  JxPumpMessages();
  const QImage shown = JxReadWindowPixels(window_, true);
  ASSERT_EQ(shown.width(), 352);
  // The picture: 4:3 at the window's height, in its middle.
  const int fitted = static_cast<int>(223 * 4.0 / 3.0 + 0.5), left = (352 - fitted) / 2;
  for (int y : {40, 111, 200}) {
    SCOPED_TRACE(y);
    std::string dark;
    // Starts and stops two columns inside the picture, at 29 and 321, so that both neighbours
    // still lie in it and the black beside the picture is not taken for a dark line.
    for (int x = left + 2; x < left + fitted - 2; ++x) {
      const int before = qRed(shown.pixel(x - 1, y)), here = qRed(shown.pixel(x, y)), after = qRed(shown.pixel(x + 1, y));
      // A column counts as dark when it is more than 2 levels below both neighbours, which lets
      // rounding pass. With 31 and 32 merged to 0 the drop is about 30. The picture is grey, so
      // one channel is enough.
      if (here + 2 < before && here + 2 < after)
        dark += std::to_string(x) + ": " + std::to_string(before) + "," + std::to_string(here) + "," +
                std::to_string(after) + "; ";
    }
    EXPECT_EQ("", dark) << "columns darker than both neighbours";
    // The ramp from black to white, as the frame has it.
    EXPECT_LE(qRed(shown.pixel(left + 1, y)), 12);
    EXPECT_GE(qRed(shown.pixel(left + fitted - 2, y)), 240);
    // Half way across, the ramp stands near 160 × 255 / 319 = 127. The margin of 12 levels is
    // about 14 columns at this width, so a small offset passes but a wrongly scaled picture does
    // not.
    EXPECT_NEAR(qRed(shown.pixel(left + fitted / 2, y)), 128, 12);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlaybackModesShrunk, testing::Values(VIDEOMODE_KIND_VMR9, VIDEOMODE_KIND_OVERLAY_MIXER),
                         [](const testing::TestParamInfo<LONG>& info) {
                           // Names the two instances in the test report, where they would
                           // otherwise appear as 0 and 1. The names have to be unique and made of
                           // letters, digits or underscores.
                           return info.param == VIDEOMODE_KIND_VMR9 ? std::string("MixingRenderer")
                                                                    : std::string("OverlayMixer");
                         });

}  // namespace
