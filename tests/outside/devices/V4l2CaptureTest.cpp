// The Video4Linux picture capture filter on a simulated node: the node's
// formats, sizes and intervals as the capture pin's stream configuration,
// the format set on the node, the pictures it fills delivered through a
// graph as a DIB holds them, the video decoder's standards, and an
// unplugged camera ending with the device-lost event.
#include <gtest/gtest.h>

#include <linux/videodev2.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "outside/devices/sim/SimulatedDevices.h"
#include "outside/devices/sim/SimulatedV4l2Node.h"
#include "outside/devices/v4l2/V4l2CaptureDevice.h"
#include "outside/devices/v4l2/V4l2EncoderDevice.h"
#include "outside/jpeg/JpegCodec.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/DeviceEnumerator.h"
#include "platform/media/dshow/FilterBase.h"
#include "platform/media/dshow/GraphHelpers.h"
#include "support/Deadline.h"

namespace {

// Keeps a copy of every picture and its start time.
class KeepingCallback : public ISampleGrabberCB {
 public:
  // The object pointer is cleared for an interface that is not held, so a caller never reads a
  // stale one. No reference is counted on success, since the object's life does not hang on a
  // count.
  HRESULT QueryInterface(REFIID riid, void** object) override {
    *object = riid == IID_IUnknown || riid == IID_ISampleGrabberCB ? static_cast<ISampleGrabberCB*>(this) : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  // The callback is a local variable of a test, so references are not counted and Release never
  // deletes it. It must therefore outlive the grabber's use of it, which is why Record takes it
  // back out of the grabber before it returns.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  // The sample and its bytes belong to the graph and may be used again after this call, so the
  // bytes are copied here. The vectors are written while the test's own thread waits, hence the
  // lock around both of them.
  HRESULT SampleCB(double, IMediaSample* sample) override {
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    REFERENCE_TIME start = 0, end = 0;
    sample->GetTime(&start, &end);
    std::lock_guard<std::mutex> guard(lock);
    // The actual data length counts, not the size of the buffer: a Motion-JPEG picture can be much
    // shorter than the buffer that carries it, and the tests compare whole vectors.
    pictures.emplace_back(data, data + sample->GetActualDataLength());
    starts.push_back(start);
    // The count is set last, after both vectors have grown. A test polling it without the lock can
    // thus rely on finding that many pictures and starts once it takes the lock.
    count = static_cast<int>(pictures.size());
    return S_OK;
  }
  // Record registers the callback with method 0, which selects SampleCB, so this one only has to
  // exist.
  HRESULT BufferCB(double, BYTE*, LONG) override { return S_OK; }
  std::mutex lock;
  std::vector<std::vector<BYTE>> pictures;
  std::vector<REFERENCE_TIME> starts;
  // Atomic so that Record can poll it without taking the lock the streaming side needs.
  std::atomic<int> count{0};
};

// Each test writes its source bytes, opens the camera through Camera, and then looks at the pin's
// configuration or runs a graph with Record. The filter is kept in camera_ between these steps, so
// one filter can go through several graphs in turn.
class V4l2Capture : public testing::Test {
 protected:
  // JXSTUDIO_HOME must be set, as a std::string cannot be made from a null pointer. The present
  // device source is taken out and remembered before the simulated devices are installed, so that
  // the listing in Camera finds the one simulated camera and no others.
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    JxRegisterGraphKitClasses();
    folder_ = std::string(std::getenv("JXSTUDIO_HOME")) + "/v4l2";
    std::filesystem::create_directories(folder_);
    before_ = JxSetCaptureDeviceSource(nullptr);
    InstallSimulatedDevices();
  }
  // The camera is released here and not left to the fixture's destructor, which runs after
  // TearDown and so after CoUninitialize. The source from before SetUp is put back and the
  // simulation variable removed, so later tests see the devices they would have seen without this
  // one.
  void TearDown() override {
    camera_.Release();
    JxSetCaptureDeviceSource(before_);
    unsetenv(kDeviceSimulationVariable);
    CoUninitialize();
  }
  // The stream is a temporary, so the file is written out and closed by the end of the statement;
  // whoever opens it next reads all of it. An existing file of that name is replaced, which lets a
  // test write frames.raw several times.
  void Write(const std::string& name, const std::string& text) { std::ofstream(folder_ + "/" + name) << text; }
  // The camera the INI describes, through the enumerator as the capture
  // controllers find it.
  IBaseFilter* Camera(const std::string& ini) {
    // The test's own text is appended to the [Device] section, so it is a list of Key=value lines,
    // each ended by a newline. Source names the file the tests fill with Write before they come
    // here.
    Write("camera.ini", "[Device]\nCategory=video\nFriendlyName=Simulated Web Camera\nV4l2=1\nSource=frames.raw\n" + ini);
    setenv(kDeviceSimulationVariable, folder_.c_str(), 1);
    const std::vector<JxCaptureDevice> devices = JxListCaptureDevices(CLSID_VideoInputDeviceCategory);
    EXPECT_EQ(devices.size(), 1u);
    // A null return makes the ASSERT_TRUE around the call in each test stop it there, instead of
    // going on without a camera.
    if (devices.empty()) return nullptr;
    EXPECT_EQ(devices[0].friendlyName, "Simulated Web Camera");
    JxComPtr<IMoniker> moniker;
    moniker.Attach(JxCreateDeviceMoniker(devices[0]));
    EXPECT_EQ(moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, camera_.ReceiveVoid()), S_OK);
    // The pointer is borrowed: camera_ holds the reference. A test that opens a second camera
    // releases camera_ first.
    return camera_.Get();
  }
  // Gives an empty pointer when the pin or its interface is missing, which is why the tests check
  // the result before using it. The pin itself is let go here; the returned interface keeps its
  // own reference.
  JxComPtr<IAMStreamConfig> Config() {
    JxComPtr<IPin> pin;
    EXPECT_EQ(FindPinByName(camera_.Get(), pin.Receive(), u"Capture"), S_OK);
    JxComPtr<IAMStreamConfig> config;
    if (pin) pin->QueryInterface(IID_IAMStreamConfig, config.ReceiveVoid());
    return config;
  }
  // Runs the camera into a sample grabber until `pictures` came.
  void Record(KeepingCallback* callback, int pictures, std::vector<std::pair<LONG, LONG_PTR>>* events = nullptr) {
    // A fatal check in this method ends only Record and not the test that called it. The tests
    // therefore check for themselves that enough pictures came before they index into them.
    JxComPtr<ICaptureGraphBuilder2> builder;
    ASSERT_EQ(CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER, IID_ICaptureGraphBuilder2,
                               builder.ReceiveVoid()),
              S_OK);
    JxComPtr<IGraphBuilder> graph;
    ASSERT_EQ(builder->GetFiltergraph(graph.Receive()), S_OK);
    ASSERT_EQ(graph->AddFilter(camera_.Get(), u"Camera"), S_OK);
    JxComPtr<IBaseFilter> grabber;
    JxComPtr<ISampleGrabber> grab;
    ASSERT_EQ(CreateAndAddFilter(graph.Get(), CLSID_SampleGrabber, grabber.Receive(), u"Grabber",
                                 grab.ReceiveVoid(), IID_ISampleGrabber),
              S_OK);
    // Method 0 asks for SampleCB, which gets the media sample with its times, where BufferCB would
    // get only bytes. It is set before the graph runs so that the first picture is kept too.
    grab->SetCallback(callback, 0);
    ASSERT_EQ(builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, camera_.Get(), nullptr, grabber.Get()),
              S_OK);
    JxComPtr<IMediaControl> control;
    graph->QueryInterface(IID_IMediaControl, control.ReceiveVoid());
    JxComPtr<IMediaEventEx> eventQueue;
    graph->QueryInterface(IID_IMediaEventEx, eventQueue.ReceiveVoid());
    ASSERT_EQ(control->Run(), S_OK);
    // With an event list given, the wait is for the device-lost event and the number of pictures
    // is not looked at. Without one, the wait is for the number of pictures and the events stay in
    // the queue.
    if (events) {
      EXPECT_TRUE(jxtest::WaitFor("the device-lost event", [&] {
        // Each poll empties the queue with a timeout of 0, then searches everything gathered so
        // far. The events stay in the caller's list, so the test can count them and look at their
        // first parameter.
        LONG code = 0;
        LONG_PTR p1 = 0, p2 = 0;
        while (eventQueue->GetEvent(&code, &p1, &p2, 0) == S_OK) events->emplace_back(code, p1);
        for (const auto& [c, p] : *events)
          if (c == EC_DEVICE_LOST) return true;
        return false;
      }));
    } else {
      // This check is not fatal, so after a wait that timed out the code still goes on to stop the
      // graph. More pictures than asked for may arrive before the stop, so callers compare with
      // "at least".
      EXPECT_TRUE(jxtest::WaitFor("the pictures", [&] { return callback->count.load() >= pictures; }));
    }
    // The format stays while the graph runs.
    JxComPtr<IAMStreamConfig> config = Config();
    // The very format in use is offered back, so a refusal can only be due to the running graph
    // and not to the format. GetFormat allocates the type, and the caller frees it with
    // DeleteMediaType.
    AM_MEDIA_TYPE* now = nullptr;
    ASSERT_EQ(config->GetFormat(&now), S_OK);
    EXPECT_EQ(config->SetFormat(now), VFW_E_NOT_STOPPED);
    DeleteMediaType(now);
    // The graph is stopped first, so that no picture is on its way when the callback is taken out.
    // The camera is then removed from the graph, which leaves the same filter free to join the new
    // graph of a second Record.
    control->Stop();
    grab->SetCallback(nullptr, 0);
    graph->RemoveFilter(camera_.Get());
  }
  std::string folder_;
  // The source that was installed before the test, kept only to be put back in TearDown.
  JxCaptureDeviceSource before_ = nullptr;
  JxComPtr<IBaseFilter> camera_;
};

// Four formats go in and four capabilities come out, though not the same four: the RGB565 one is
// dropped, and the Motion-JPEG one counts twice, as it comes and decoded. Intervals are in units
// of 100 ns, so 30 a second is 10,000,000 / 30 = 333333, 15 is 666666, and 5 is 2000000. No graph
// runs here, so the bytes of the pictures do not matter.
TEST_F(V4l2Capture, TheNodesFormatsSizesAndIntervalsAreTheCapturePinsConfiguration) {
  Write("frames.raw", std::string(640 * 480 * 2, '\x10'));
  // RGB565 is a format no capture graph takes: it is left out.
  ASSERT_TRUE(Camera("Formats=640x480@30,15/YUYV;160x120-640x480+16x8@5-30/UYVY;320x240@30/RGBP;"
                     "1280x720@10/MJPG\nStandards=0x11\n"));
  JxComPtr<IAMStreamConfig> config = Config();
  ASSERT_TRUE(config);
  int count = 0, size = 0;
  ASSERT_EQ(config->GetNumberOfCapabilities(&count, &size), S_OK);
  ASSERT_EQ(count, 4);
  EXPECT_EQ(size, static_cast<int>(sizeof(VIDEO_STREAM_CONFIG_CAPS)));
  // One row for each capability, in the order in which the pin must list them. The granularity is
  // 0 where the node has a single size, and the step of the range (16 x 8) where it has many.
  struct Expected {
    const GUID* subtype;
    LONG minWidth, minHeight, maxWidth, maxHeight;
    int granularityX, granularityY;
    LONGLONG minInterval, maxInterval;
    WORD bitCount;
    DWORD sizeImage;
  };
  // For the UYVY range the image size is that of the largest picture, 640 x 480 x 2 bytes. The
  // compressed Motion-JPEG entry states the size of a 24-bit picture, 1280 x 720 x 3.
  const Expected expected[] = {
      {&MEDIASUBTYPE_YUY2, 640, 480, 640, 480, 0, 0, 333333, 666666, 16, 640 * 480 * 2},
      {&MEDIASUBTYPE_UYVY, 160, 120, 640, 480, 16, 8, 333333, 2000000, 16, 640 * 480 * 2},
      {&MEDIASUBTYPE_MJPG, 1280, 720, 1280, 720, 0, 0, 1000000, 1000000, 24, 1280 * 720 * 3},
      // The Motion-JPEG pictures decoded.
      {&MEDIASUBTYPE_RGB24, 1280, 720, 1280, 720, 0, 0, 1000000, 1000000, 24, 1280 * 720 * 3},
  };
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    AM_MEDIA_TYPE* type = nullptr;
    VIDEO_STREAM_CONFIG_CAPS caps{};
    ASSERT_EQ(config->GetStreamCaps(i, &type, reinterpret_cast<BYTE*>(&caps)), S_OK);
    const Expected& e = expected[i];
    EXPECT_TRUE(type->majortype == MEDIATYPE_Video);
    EXPECT_TRUE(type->subtype == *e.subtype);
    ASSERT_TRUE(type->formattype == FORMAT_VideoInfo);
    // The cast holds only because the format type was checked just before with a fatal check;
    // another block type would have another layout.
    const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(type->pbFormat);
    // The media type that goes with a range states its largest size and, further down, its
    // shortest interval. The smallest size and the longest interval are found only in the
    // capability structure.
    EXPECT_EQ(info->bmiHeader.biWidth, e.maxWidth);
    EXPECT_EQ(info->bmiHeader.biHeight, e.maxHeight);
    EXPECT_EQ(info->bmiHeader.biBitCount, e.bitCount);
    EXPECT_EQ(info->bmiHeader.biSizeImage, e.sizeImage);
    EXPECT_EQ(info->AvgTimePerFrame, e.minInterval);
    EXPECT_EQ(caps.MinOutputSize.cx, e.minWidth);
    EXPECT_EQ(caps.MinOutputSize.cy, e.minHeight);
    EXPECT_EQ(caps.MaxOutputSize.cx, e.maxWidth);
    EXPECT_EQ(caps.MaxOutputSize.cy, e.maxHeight);
    EXPECT_EQ(caps.OutputGranularityX, e.granularityX);
    EXPECT_EQ(caps.OutputGranularityY, e.granularityY);
    EXPECT_EQ(caps.MinFrameInterval, e.minInterval);
    EXPECT_EQ(caps.MaxFrameInterval, e.maxInterval);
    // The standards belong to the node and not to a format, so each capability repeats the value
    // from the Standards line.
    EXPECT_EQ(caps.VideoStandard, 0x11u);
    DeleteMediaType(type);
  }
  AM_MEDIA_TYPE* type = nullptr;
  // Index 3 is the last valid one, so the missing structure is the reason for E_POINTER. Index 4
  // is one past the end and gives S_FALSE, which lets a caller walk the list until it gets
  // something other than S_OK.
  EXPECT_EQ(config->GetStreamCaps(3, &type, nullptr), E_POINTER);
  VIDEO_STREAM_CONFIG_CAPS caps{};
  EXPECT_EQ(config->GetStreamCaps(4, &type, reinterpret_cast<BYTE*>(&caps)), S_FALSE);
  // The node's own format at the start: its first size and rate.
  ASSERT_EQ(config->GetFormat(&type), S_OK);
  EXPECT_TRUE(type->subtype == MEDIASUBTYPE_YUY2);
  EXPECT_EQ(reinterpret_cast<const VIDEOINFOHEADER*>(type->pbFormat)->bmiHeader.biWidth, 640);
  EXPECT_EQ(reinterpret_cast<const VIDEOINFOHEADER*>(type->pbFormat)->AvgTimePerFrame, 333333);
  DeleteMediaType(type);
}

// A size inside a range must lie on its steps: (320 - 160) / 16 = 10 and (240 - 120) / 8 = 15 are
// whole, while (330 - 160) / 16 = 10.625 is not. The interval must lie between the shortest and
// the longest one that the capability states, but need not be one the node runs at.
TEST_F(V4l2Capture, AFormatIsSetOnTheNodeWhenACapabilityCoversItsSizeAndRate) {
  Write("frames.raw", std::string(640 * 480 * 2, '\x10'));
  ASSERT_TRUE(Camera("Formats=640x480@30,15/YUYV;160x120-640x480+16x8@5-30/UYVY\n"));
  JxComPtr<IAMStreamConfig> config = Config();
  ASSERT_TRUE(config);
  // Builds a type with only the fields a caller has to state. The image size stays 0, so the size
  // that GetFormat reports later must have been worked out by the filter.
  auto typeOf = [](const GUID& subtype, LONG width, LONG height, REFERENCE_TIME interval) {
    JxMediaType type(MEDIATYPE_Video, subtype, FORMAT_VideoInfo);
    VIDEOINFOHEADER info{};
    info.AvgTimePerFrame = interval;
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biBitCount = 16;
    type.SetFormat(&info, sizeof info);
    return type;
  };
  struct Case {
    const char* name;
    const GUID* subtype;
    LONG width, height;
    REFERENCE_TIME asked;
    HRESULT result;
    REFERENCE_TIME got;  // what the node runs at then
  };
  // The cases run in order on one filter and the order matters. The case without a rate expects
  // 666666 because the case before it left the node at 15 a second. There, the asked 500000 lies
  // between 333333 and 666666 and is a little closer to the latter.
  const Case cases[] = {
      {"a size in the range's steps at 10 a second", &MEDIASUBTYPE_UYVY, 320, 240, 1000000, S_OK, 1000000},
      {"the range's smallest size at its slowest rate", &MEDIASUBTYPE_UYVY, 160, 120, 2000000, S_OK, 2000000},
      {"between the steps", &MEDIASUBTYPE_UYVY, 330, 240, 1000000, VFW_E_TYPE_NOT_ACCEPTED, 0},
      {"above the range's rates", &MEDIASUBTYPE_UYVY, 320, 240, 100000, VFW_E_TYPE_NOT_ACCEPTED, 0},
      {"a subtype the node has not at that size", &MEDIASUBTYPE_YUY2, 320, 240, 333333, VFW_E_TYPE_NOT_ACCEPTED, 0},
      {"20 a second between 30 and 15: the node takes its nearest", &MEDIASUBTYPE_YUY2, 640, 480, 500000, S_OK,
       666666},
      {"no rate: the node keeps its own", &MEDIASUBTYPE_YUY2, 640, 480, 0, S_OK, 666666},
      {"a subtype no node has", &MEDIASUBTYPE_RGB32, 640, 480, 333333, VFW_E_TYPE_NOT_ACCEPTED, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JxMediaType asked = typeOf(*c.subtype, c.width, c.height, c.asked);
    EXPECT_EQ(config->SetFormat(&asked.Get()), c.result);
    // After a refusal only the result code is checked, so the last field of those rows is not
    // read.
    if (c.result != S_OK) continue;
    AM_MEDIA_TYPE* now = nullptr;
    ASSERT_EQ(config->GetFormat(&now), S_OK);
    EXPECT_TRUE(now->subtype == *c.subtype);
    const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(now->pbFormat);
    EXPECT_EQ(info->bmiHeader.biWidth, c.width);
    EXPECT_EQ(info->bmiHeader.biHeight, c.height);
    // Both subtypes that succeed here hold two bytes a pixel, so 640 x 480 gives 614400.
    EXPECT_EQ(info->bmiHeader.biSizeImage, static_cast<DWORD>(c.width * c.height * 2));
    EXPECT_EQ(info->AvgTimePerFrame, c.got);
    DeleteMediaType(now);
  }
  // The major type and subtype are ones the node has; only the kind of format block is wrong,
  // which must be enough for a refusal.
  JxMediaType wrongBlock(MEDIATYPE_Video, MEDIASUBTYPE_YUY2, FORMAT_DvInfo);
  EXPECT_EQ(config->SetFormat(&wrongBlock.Get()), VFW_E_TYPE_NOT_ACCEPTED);
  EXPECT_EQ(config->SetFormat(nullptr), E_POINTER);
}

TEST_F(V4l2Capture, ThePicturesTheNodeFillsComeThroughTheGraphInTheirOrderAndFromTheStartAgain) {
  // Three pictures of 8 x 2 YUYV, each of its own bytes.
  std::string frames;
  // Each picture is 8 x 2 x 2 = 32 bytes of a single value, so the first byte tells which of the
  // three it is, and a picture cut at the wrong offset would show two values.
  for (char c : {'\x21', '\x42', '\x63'}) frames += std::string(8 * 2 * 2, c);
  Write("frames.raw", frames);
  ASSERT_TRUE(Camera("Formats=8x2@100/YUYV\n"));
  KeepingCallback callback;
  // Five are asked for although the source holds three, so that the simulated node has to begin
  // again at the first picture.
  Record(&callback, 5);
  std::lock_guard<std::mutex> guard(callback.lock);
  ASSERT_GE(callback.pictures.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // The index wraps with the source: picture 4 is compared with the byte at (4 % 3) * 32 = 32,
    // the first of the second picture. The start times must go on rising across the wrap.
    EXPECT_EQ(callback.pictures[i], std::vector<BYTE>(32, static_cast<BYTE>(frames[(i % 3) * 32])));
    if (i > 0) {
      EXPECT_GT(callback.starts[i], callback.starts[i - 1]);
    }
  }
}

TEST_F(V4l2Capture, RgbPicturesComeBottomUpInTheOrderOfADibWithTheirRowsPadded) {
  // 2 x 2 in the node's R, G, B order, top row first.
  const std::string top = "\x01\x02\x03\x04\x05\x06", bottom = "\x11\x12\x13\x14\x15\x16";
  // The bytes differ from each other, so a swap of rows, of pixels or of colours would each give
  // another result. None is 0, because a string made from a literal ends at its first zero byte.
  Write("frames.raw", top + bottom);
  ASSERT_TRUE(Camera("Formats=2x2@100/RGB3\n"));
  KeepingCallback callback;
  // A row holds 2 x 3 = 6 bytes, and rows of a DIB begin at multiples of 4, so each takes 8 and
  // the picture 16.
  Record(&callback, 1);
  std::lock_guard<std::mutex> guard(callback.lock);
  ASSERT_FALSE(callback.pictures.empty());
  // Rows of 6 bytes padded to 8, the bottom row first, B, G, R.
  EXPECT_EQ(callback.pictures[0], (std::vector<BYTE>{0x13, 0x12, 0x11, 0x16, 0x15, 0x14, 0, 0,  //
                                                     0x03, 0x02, 0x01, 0x06, 0x05, 0x04, 0, 0}));
}

// A camera that gives Motion-JPEG: its pictures come decoded as a DIB (also
// pictures without their Huffman tables, as cameras send them), or as they
// come when the graph asks for Motion-JPEG.
TEST_F(V4l2Capture, MotionJpegPicturesComeDecodedAsADibUnlessTheGraphAsksForThemAsTheyCome) {
  // A row is 64 x 3 = 192 bytes, already a multiple of 4. The DIB therefore has no padding and can
  // be compared byte for byte in length with the picture that was encoded.
  constexpr int kWidth = 64, kHeight = 48;
  std::vector<std::vector<BYTE>> pictures;  // top-down B, G, R rows
  std::vector<std::vector<BYTE>> jpegs;
  std::string frames;
  for (int n = 0; n < 3; ++n) {
    // Blue grows to the right (up to 63 x 4 = 252), green downwards (up to 47 x 5 = 235), and red
    // is 60, 140 or 220 by picture. Mirrored rows, swapped colours or pictures out of order would
    // all show, while the smooth slopes lose little in the encoding.
    std::vector<BYTE> bgr(static_cast<size_t>(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        BYTE* p = &bgr[(static_cast<size_t>(y) * kWidth + x) * 3];
        p[0] = static_cast<BYTE>(x * 4);
        p[1] = static_cast<BYTE>(y * 5);
        p[2] = static_cast<BYTE>(60 + n * 80);
      }
    std::vector<BYTE> jpeg;
    CJpegEncoder encoder;
    ASSERT_TRUE(encoder.Encode(bgr.data(), kWidth * 3, kWidth, kHeight, JpegPixelLayout::Bgr24, 95, jpeg));
    if (n == 1) {
      // Without its Huffman tables: the standard ones hold.
      for (size_t at = 2; at + 4 <= jpeg.size();) {
        // The walk starts at 2, behind the two-byte start marker. A segment is 0xFF, its code, and
        // a two-byte length, high byte first, that counts itself but not the marker; a length of
        // 418 thus makes a segment of 420 bytes.
        ASSERT_EQ(jpeg[at], 0xFF);
        const size_t length = static_cast<size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3];
        // The walk ends at the start of the scan, since the compressed data behind it has no
        // segments with lengths. After a table is erased the position stays, because the next
        // segment has moved up to it; otherwise it steps over the segment.
        if (jpeg[at + 1] == 0xDA) break;
        if (jpeg[at + 1] == 0xC4) jpeg.erase(jpeg.begin() + static_cast<std::ptrdiff_t>(at),
                                             jpeg.begin() + static_cast<std::ptrdiff_t>(at + 2 + length));
        else at += 2 + length;
      }
    }
    // The pictures stand one after the other, with nothing to tell their lengths but the JPEG data
    // itself. The bytes are appended before the vector is moved into jpegs, as it is empty
    // afterwards.
    frames.append(jpeg.begin(), jpeg.end());
    jpegs.push_back(std::move(jpeg));
    pictures.push_back(std::move(bgr));
  }
  Write("frames.raw", frames);
  ASSERT_TRUE(Camera("Formats=64x48@100/MJPG\n"));
  JxComPtr<IAMStreamConfig> config = Config();
  ASSERT_TRUE(config);
  AM_MEDIA_TYPE* now = nullptr;
  ASSERT_EQ(config->GetFormat(&now), S_OK);
  EXPECT_TRUE(now->subtype == MEDIASUBTYPE_RGB24);  // decoded from the start
  DeleteMediaType(now);
  KeepingCallback callback;
  Record(&callback, 3);
  {
    // The guard lives in a block of its own, so the lock is let go before the second recording
    // begins.
    std::lock_guard<std::mutex> guard(callback.lock);
    ASSERT_GE(callback.pictures.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const std::vector<BYTE>& dib = callback.pictures[i];
      ASSERT_EQ(dib.size(), pictures[i].size());
      // Bottom-up: the DIB's last row is the picture's first.
      double error = 0;
      for (int y = 0; y < kHeight; ++y)
        for (size_t b = 0; b < static_cast<size_t>(kWidth) * 3; ++b) {
          // Row y of the picture is row 47 - y of the DIB: the first row is looked for at offset
          // 47 x 192 = 9024. Both sides are in B, G, R order, so only the rows are turned round.
          const double d = static_cast<double>(dib[static_cast<size_t>(kHeight - 1 - y) * kWidth * 3 + b]) -
                           pictures[i][static_cast<size_t>(y) * kWidth * 3 + b];
          error += d * d;
        }
      // The encoding loses a little, so the pictures are compared by their mean squared error. 35
      // dB stands for an error of about 20.6, or some 4.5 steps a byte, which a picture with wrong
      // rows or colours misses by far. The lower bound of 1e-9 keeps the division defined if the
      // two are equal.
      const double psnr = 10.0 * std::log10(255.0 * 255.0 / std::max(1e-9, error / static_cast<double>(dib.size())));
      EXPECT_GT(psnr, 35.0);
    }
  }
  // Asked for as they come, the node's JPEG pictures are handed on.
  JxMediaType asked(MEDIATYPE_Video, MEDIASUBTYPE_MJPG, FORMAT_VideoInfo);
  // No interval is given, so the node keeps the rate it has.
  VIDEOINFOHEADER info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kWidth;
  info.bmiHeader.biHeight = kHeight;
  asked.SetFormat(&info, sizeof info);
  ASSERT_EQ(config->SetFormat(&asked.Get()), S_OK);
  // A fresh callback, since the first one still holds the decoded pictures.
  KeepingCallback raw;
  Record(&raw, 1);
  std::lock_guard<std::mutex> guard(raw.lock);
  ASSERT_FALSE(raw.pictures.empty());
  // Which of the three comes first after the restart is left open. What counts is that the bytes
  // equal one of the source pictures exactly, also the one without its tables, which must not have
  // had them put back.
  EXPECT_NE(std::find(jpegs.begin(), jpegs.end(), raw.pictures[0]), jpegs.end());
}

// NV12 and grey pictures, which no capture graph takes, come as I420: the
// luma rows as the node gives them, NV12's interleaved chroma taken apart
// into the U and the V plane, grey with neutral chroma. Where the node gives
// I420 of that size itself, only its own is offered.
TEST_F(V4l2Capture, Nv12AndGreyPicturesComeAsI420) {
  // 8 x 4 pixels make 32 luma bytes and, at half the width and half the height, 8 bytes for each
  // chroma plane.
  constexpr size_t kWidth = 8, kHeight = 4;
  struct Case {
    const char* format;
    bool nv12;
  };
  for (const Case& c : {Case{"NV12", true}, Case{"GREY", false}}) {
    SCOPED_TRACE(c.format);
    // The filter of the round before is let go before its source file is written anew and another
    // camera is opened.
    camera_.Release();
    std::string node;
    std::vector<BYTE> luma, u, v;
    // The values run from 16 to 16 + 7 x 31 = 233, so each luma byte is different and none
    // overflows.
    for (size_t i = 0; i < kWidth * kHeight; ++i) luma.push_back(static_cast<BYTE>(16 + 7 * i));
    node.append(luma.begin(), luma.end());
    for (size_t i = 0; i < kWidth / 2 * kHeight / 2; ++i) {
      // U rises from 40 to 61 and V falls from 220 to 185, so the two planes cannot be mistaken
      // for each other. For the grey picture 128 is only what is expected; the node's file holds
      // no chroma at all.
      u.push_back(c.nv12 ? static_cast<BYTE>(40 + 3 * i) : 128);
      v.push_back(c.nv12 ? static_cast<BYTE>(220 - 5 * i) : 128);
      if (c.nv12) node.append({static_cast<char>(u.back()), static_cast<char>(v.back())});
    }
    Write("frames.raw", node);
    ASSERT_TRUE(Camera(std::string("Formats=8x4@100/") + c.format + "\n"));
    JxComPtr<IAMStreamConfig> config = Config();
    ASSERT_TRUE(config);
    int count = 0, size = 0;
    ASSERT_EQ(config->GetNumberOfCapabilities(&count, &size), S_OK);
    // The node's format is offered once, converted. It is not listed in its own form as well,
    // unlike Motion-JPEG.
    EXPECT_EQ(count, 1);
    AM_MEDIA_TYPE* now = nullptr;
    ASSERT_EQ(config->GetFormat(&now), S_OK);
    EXPECT_TRUE(now->subtype == MEDIASUBTYPE_I420);
    EXPECT_EQ(now->lSampleSize, kWidth * kHeight * 3 / 2);
    DeleteMediaType(now);
    KeepingCallback callback;
    Record(&callback, 1);
    std::lock_guard<std::mutex> guard(callback.lock);
    ASSERT_FALSE(callback.pictures.empty());
    // The expected order is all of Y, then U, then V: 32 + 8 + 8 = 48 bytes, the sample size
    // checked above.
    std::vector<BYTE> expected = luma;
    expected.insert(expected.end(), u.begin(), u.end());
    expected.insert(expected.end(), v.begin(), v.end());
    EXPECT_EQ(callback.pictures[0], expected);
  }
  camera_.Release();
  Write("frames.raw", std::string(kWidth * kHeight * 3 / 2, '\x40'));
  // NV12 at 8x4 would also come out as I420 at 8x4. The node's own YU12 takes that place although
  // it is listed later, so what is left out must not depend on the order of the list.
  ASSERT_TRUE(Camera("Formats=8x4@100/NV12;8x4@100/YU12;16x8@100/GREY\n"));
  JxComPtr<IAMStreamConfig> config = Config();
  ASSERT_TRUE(config);
  int count = 0, size = 0;
  ASSERT_EQ(config->GetNumberOfCapabilities(&count, &size), S_OK);
  EXPECT_EQ(count, 2);  // the node's own I420 at 8x4, grey's at 16x8
}

// Raw Bayer pictures come as RGB24 rows of a DIB, each pixel's missing
// colours taken from its neighbours: a picture of one colour in each of the
// four cell orders comes out as that colour everywhere, edges and all; the
// node's own RGB at that size is offered instead.
TEST_F(V4l2Capture, BayerPicturesComeAsRgbRows) {
  // The three colours are well apart, so a cell order read wrongly, or a neighbour of the wrong
  // colour taken, changes the result.
  constexpr size_t kWidth = 6, kHeight = 4;
  constexpr BYTE kRed = 200, kGreen = 100, kBlue = 30;
  struct Case {
    const char* format;
    BYTE cell[4];  // the values of the 2x2 cell's sites, top row first
  };
  const Case cases[] = {{"BA81", {kBlue, kGreen, kGreen, kRed}},
                        {"GBRG", {kGreen, kBlue, kRed, kGreen}},
                        {"GRBG", {kGreen, kRed, kBlue, kGreen}},
                        {"RGGB", {kRed, kGreen, kGreen, kBlue}}};
  // One colour over the whole picture makes the expected value the same at every pixel, including
  // corners and edges, where some neighbours are missing. It says nothing about which way up the
  // rows are; the picture of two colours further down tests that.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    camera_.Release();
    std::string node;
    for (size_t y = 0; y < kHeight; ++y)
      for (size_t x = 0; x < kWidth; ++x) node.push_back(static_cast<char>(c.cell[(y & 1) * 2 + (x & 1)]));
    Write("frames.raw", node);
    ASSERT_TRUE(Camera(std::string("Formats=6x4@100/") + c.format + "\n"));
    JxComPtr<IAMStreamConfig> config = Config();
    ASSERT_TRUE(config);
    AM_MEDIA_TYPE* now = nullptr;
    ASSERT_EQ(config->GetFormat(&now), S_OK);
    EXPECT_TRUE(now->subtype == MEDIASUBTYPE_RGB24);
    DeleteMediaType(now);
    KeepingCallback callback;
    Record(&callback, 1);
    std::lock_guard<std::mutex> guard(callback.lock);
    ASSERT_FALSE(callback.pictures.empty());
    const std::vector<BYTE>& dib = callback.pictures[0];
    // Rounds 6 x 3 = 18 bytes up to the next multiple of 4, which is 20, so the picture has 80
    // bytes. The padding is counted in the size but its content is not compared.
    const size_t row = (kWidth * 3 + 3) & ~size_t{3};
    ASSERT_EQ(dib.size(), row * kHeight);
    for (size_t y = 0; y < kHeight; ++y)
      for (size_t x = 0; x < kWidth; ++x) {
        const BYTE* p = &dib[y * row + 3 * x];
        EXPECT_EQ((std::vector<BYTE>{p[0], p[1], p[2]}), (std::vector<BYTE>{kBlue, kGreen, kRed})) << x << "," << y;
      }
  }
  // Bottom-up: a picture red above and blue below (RGGB) has its blue rows
  // first; the rows at the seam mix the two.
  {
    camera_.Release();
    std::string node;
    for (size_t y = 0; y < kHeight; ++y)
      for (size_t x = 0; x < kWidth; ++x) {
        // In RGGB order site 0 is red and site 3 is blue. The upper two rows have 250 at red sites
        // only, the lower two at blue sites only, and the green sites are 0 throughout.
        const bool top = y < kHeight / 2;
        const int site = static_cast<int>((y & 1) * 2 + (x & 1));
        node.push_back(static_cast<char>(site == 0 ? (top ? 250 : 0) : site == 3 ? (top ? 0 : 250) : 0));
      }
    Write("frames.raw", node);
    ASSERT_TRUE(Camera("Formats=6x4@100/RGGB\n"));
    KeepingCallback callback;
    Record(&callback, 1);
    std::lock_guard<std::mutex> guard(callback.lock);
    ASSERT_FALSE(callback.pictures.empty());
    const std::vector<BYTE>& dib = callback.pictures[0];
    const size_t row = (kWidth * 3 + 3) & ~size_t{3};
    EXPECT_EQ((std::vector<BYTE>{dib[0], dib[1], dib[2]}), (std::vector<BYTE>{250, 0, 0}));  // the bottom row: blue
    // The last row in memory is the top of the picture and starts at 3 x 20 = 60. Only the
    // outermost rows are compared, since the two in the middle take colours from across the seam.
    const BYTE* top = &dib[(kHeight - 1) * row];
    EXPECT_EQ((std::vector<BYTE>{top[0], top[1], top[2]}), (std::vector<BYTE>{0, 0, 250}));  // the top row: red
  }
  camera_.Release();
  Write("frames.raw", std::string(kWidth * kHeight * 3, '\x40'));
  // Both formats would come out as RGB24 at 6x4, so just one capability is left.
  ASSERT_TRUE(Camera("Formats=6x4@100/RGGB;6x4@100/BGR3\n"));
  JxComPtr<IAMStreamConfig> config = Config();
  ASSERT_TRUE(config);
  int count = 0, size = 0;
  ASSERT_EQ(config->GetNumberOfCapabilities(&count, &size), S_OK);
  EXPECT_EQ(count, 1);
}

// 10- and 12-bit Bayer pictures (two bytes a site, little-endian) come as
// RGB24 like 8-bit ones, each colour rounded to its top 8 bits; bits above
// the site's depth are not the picture's.
TEST_F(V4l2Capture, TenAndTwelveBitBayerPicturesComeAsRgbRows) {
  constexpr size_t kWidth = 4, kHeight = 4;
  // The cell repeats over the picture as in the 8-bit test, so one expected colour holds for every
  // pixel.
  struct Case {
    const char* format;
    int bits;
    int cell[4];      // the sites' values, top row first
    BYTE bgr[3];      // what every pixel comes out as
  };
  // The odd values test the rounding. 122 in 10 bits is 30.5 and becomes 31, 801 is 200.25 and
  // becomes 200, and 1023 is 255.75, which must stop at 255 instead of wrapping to 0. In 12 bits
  // 488 is 30.5 and becomes 31, while 3207 is about 200.4 and becomes 200. The value with 0xFC00
  // has all the bits above its ten set; they must be masked off to leave 400.
  const Case cases[] = {
      {"BG10", 10, {30 << 2, 100 << 2, 100 << 2, 200 << 2}, {30, 100, 200}},
      {"GB10", 10, {(100 << 2) | 0xFC00, 30 << 2, 200 << 2, 100 << 2}, {30, 100, 200}},
      {"BA10", 10, {100 << 2, (200 << 2) + 1, (30 << 2) + 2, 100 << 2}, {31, 100, 200}},
      {"RG10", 10, {1023, 0, 0, 2}, {1, 0, 255}},
      {"BG12", 12, {30 << 4, 100 << 4, 100 << 4, 200 << 4}, {30, 100, 200}},
      {"GB12", 12, {100 << 4, 30 << 4, 200 << 4, 100 << 4}, {30, 100, 200}},
      {"BA12", 12, {100 << 4, (200 << 4) + 7, (30 << 4) + 8, 100 << 4}, {31, 100, 200}},
      {"RG12", 12, {4095, 0, 0, 4095}, {255, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    camera_.Release();
    std::string node;
    for (size_t y = 0; y < kHeight; ++y)
      for (size_t x = 0; x < kWidth; ++x) {
        const int value = c.cell[(y & 1) * 2 + (x & 1)];
        // The low byte goes first: 400 | 0xFC00 is 0xFD90 and is written as 0x90, then 0xFD.
        node.push_back(static_cast<char>(value & 0xFF));
        node.push_back(static_cast<char>((value >> 8) & 0xFF));
      }
    Write("frames.raw", node);
    ASSERT_TRUE(Camera(std::string("Formats=4x4@100/") + c.format + "\n"));
    JxComPtr<IAMStreamConfig> config = Config();
    ASSERT_TRUE(config);
    AM_MEDIA_TYPE* now = nullptr;
    ASSERT_EQ(config->GetFormat(&now), S_OK);
    EXPECT_TRUE(now->subtype == MEDIASUBTYPE_RGB24);
    // A row of 4 x 3 = 12 bytes needs no padding, so the picture is 48 bytes and the pixel offsets
    // below need no row stride.
    EXPECT_EQ(now->lSampleSize, kWidth * 3 * kHeight);
    DeleteMediaType(now);
    KeepingCallback callback;
    Record(&callback, 1);
    std::lock_guard<std::mutex> guard(callback.lock);
    ASSERT_FALSE(callback.pictures.empty());
    const std::vector<BYTE>& dib = callback.pictures[0];
    ASSERT_EQ(dib.size(), kWidth * 3 * kHeight);
    for (size_t y = 0; y < kHeight; ++y)
      for (size_t x = 0; x < kWidth; ++x) {
        const BYTE* p = &dib[(y * kWidth + x) * 3];
        EXPECT_EQ((std::vector<BYTE>{p[0], p[1], p[2]}), (std::vector<BYTE>{c.bgr[0], c.bgr[1], c.bgr[2]}))
            << x << "," << y;
      }
  }
}

// Packed 10-bit Bayer pictures: four sites in five bytes, their high bits
// first, then their low two bits each.
TEST_F(V4l2Capture, PackedTenBitBayerPicturesComeAsRgbRows) {
  constexpr size_t kWidth = 4, kHeight = 4;
  struct Case {
    const char* format;
    int cell[4];  // the sites' values, top row first
  } cases[] = {
      {"pBAA", {(30 << 2) + 3, 100 << 2, 100 << 2, (200 << 2) + 1}},
      {"pGAA", {100 << 2, (30 << 2) + 3, (200 << 2) + 1, 100 << 2}},
      {"pgAA", {100 << 2, (200 << 2) + 1, (30 << 2) + 3, 100 << 2}},
      {"pRAA", {(200 << 2) + 1, 100 << 2, 100 << 2, (30 << 2) + 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    camera_.Release();
    std::string node;
    for (size_t y = 0; y < kHeight; ++y) {
      // One byte gathers the low bits of the four sites in a row, so it begins at 0 for each row
      // and is written behind them. A row is 5 bytes and the picture 20.
      int low = 0;
      for (size_t x = 0; x < kWidth; ++x) {
        const int value = c.cell[(y & 1) * 2 + (x & 1)];
        node.push_back(static_cast<char>(value >> 2));
        // Site x has its two bits at position 2x, the first site lowest. The first row of pBAA is
        // 123, 400, 123, 400: the high bytes are 30, 100, 30, 100 and the fifth is 3 | 3 << 4 =
        // 0x33.
        low |= (value & 3) << (2 * x);
      }
      node.push_back(static_cast<char>(low));
    }
    Write("frames.raw", node);
    ASSERT_TRUE(Camera(std::string("Formats=4x4@100/") + c.format + "\n"));
    KeepingCallback callback;
    Record(&callback, 1);
    std::lock_guard<std::mutex> guard(callback.lock);
    ASSERT_FALSE(callback.pictures.empty());
    const std::vector<BYTE>& dib = callback.pictures[0];
    ASSERT_EQ(dib.size(), kWidth * 3 * kHeight);
    // 123 is 30.75 in 8 bits and 801 is 200.25: each rounded.
    for (size_t at = 0; at < dib.size(); at += 3)
      EXPECT_EQ((std::vector<BYTE>{dib[at], dib[at + 1], dib[at + 2]}), (std::vector<BYTE>{31, 100, 200})) << at / 3;
  }
}

// A simulated camera that skips buffer numbers where a driver had no room
// for a picture (in its first stream only), marks one buffer broken, and
// has a few controls of each kind the property page shows.
class DroppingNode : public V4l2Node {
 public:
  // Takes over the inner node, which does the streaming. The controls stand out of the order of
  // their ids on purpose-free ground for the lookup: the query below picks by id and not by place.
  // The heading, the disabled saturation and the 64-bit gamma are kinds the filter must leave out,
  // so six of the nine remain.
  explicit DroppingNode(std::unique_ptr<V4l2Node> inner) : inner_(std::move(inner)) {
    controls_ = {
        {V4L2_CID_CAMERA_CLASS, V4L2_CTRL_TYPE_CTRL_CLASS, "Camera Controls", 0, 0, 0, 0, 0, 0},
        {V4L2_CID_BRIGHTNESS, V4L2_CTRL_TYPE_INTEGER, "Brightness", 0, 255, 1, 128, 0, 128},
        {V4L2_CID_CONTRAST, V4L2_CTRL_TYPE_INTEGER, "Contrast", -10, 10, 2, 0, 0, 0},
        {V4L2_CID_SATURATION, V4L2_CTRL_TYPE_INTEGER, "Saturation", 0, 100, 1, 50, V4L2_CTRL_FLAG_DISABLED, 50},
        {V4L2_CID_AUTO_WHITE_BALANCE, V4L2_CTRL_TYPE_BOOLEAN, "White Balance, Automatic", 0, 1, 1, 1, 0, 1},
        {V4L2_CID_POWER_LINE_FREQUENCY, V4L2_CTRL_TYPE_MENU, "Power Line Frequency", 0, 2, 1, 1, 0, 1},
        {V4L2_CID_EXPOSURE, V4L2_CTRL_TYPE_INTEGER, "Exposure", 1, 5000, 1, 100, V4L2_CTRL_FLAG_READ_ONLY, 100},
        {V4L2_CID_HUE, V4L2_CTRL_TYPE_INTEGER, "Hue", -180, 180, 1, 0, V4L2_CTRL_FLAG_GRABBED, 0},
        {V4L2_CID_GAMMA, V4L2_CTRL_TYPE_INTEGER64, "Gamma", 0, 10, 1, 1, 0, 1},
    };
  }
  // Answers as an ioctl does: 0, or -1 with the reason in errno. Requests that concern neither the
  // stream's numbering nor the controls go to the inner node unchanged.
  int Ioctl(unsigned long request, void* argument) override {
    switch (request) {
      case VIDIOC_STREAMON:
        // The buffer numbering begins again with each start of the stream, and the stream count
        // decides whether numbers are skipped at all.
        ++streams_;
        taken_ = 0;
        return inner_->Ioctl(request, argument);
      case VIDIOC_DQBUF: {
        // A failure is passed on before anything is counted, with the errno the inner node left,
        // so an empty queue or a lost camera looks the same as without this class.
        if (inner_->Ioctl(request, argument) != 0) return -1;
        auto* buffer = static_cast<v4l2_buffer*>(argument);
        const uint32_t n = taken_++;
        // In the first stream buffers 0 to 6 get the numbers 0, 1, 5, 6, 8, 9 and 10. Later
        // streams keep the numbers the inner node gave.
        if (streams_ == 1) {
          // Numbers 2, 3 and 4, then 7 never come; the one numbered 9 is broken.
          buffer->sequence = n + (n >= 2 ? 3 : 0) + (n >= 4 ? 1 : 0);
          if (buffer->sequence == 9) buffer->flags |= V4L2_BUF_FLAG_ERROR;
        }
        return 0;
      }
      case VIDIOC_QUERYCTRL: {
        auto* query = static_cast<v4l2_queryctrl*>(argument);
        // The flag is set inside the id itself, so it has to be taken off before the id is
        // compared with those in the table.
        const bool next = (query->id & V4L2_CTRL_FLAG_NEXT_CTRL) != 0;
        if (next && oldDriver) {  // it knows no such id
          errno = EINVAL;
          return -1;
        }
        const uint32_t id = query->id & ~V4L2_CTRL_FLAG_NEXT_CTRL;
        // With the flag, the control of the next id up, as a driver lists them.
        const Control* found = nullptr;
        // With the flag, the smallest id above the given one wins, so the order of the table does
        // not matter: after brightness comes contrast. Without it, only an exact match counts.
        for (const Control& c : controls_)
          if (next ? c.id > id && (!found || c.id < found->id) : c.id == id) found = &c;
        if (found) {
          const Control& c = *found;
          *query = {};
          // The id goes back without the flag, so the caller can add the flag again and ask for
          // the next one. Clearing the structure beforehand leaves no old values in the fields
          // that are not set here.
          query->id = c.id;
          query->type = c.type;
          std::snprintf(reinterpret_cast<char*>(query->name), sizeof query->name, "%s", c.name);
          query->minimum = c.minimum;
          query->maximum = c.maximum;
          query->step = c.step;
          query->default_value = c.defaultValue;
          query->flags = c.flags;
          return 0;
        }
        // No such control, or none above the given id; for a caller listing them, this is the end
        // of the list.
        errno = EINVAL;
        return -1;
      }
      case VIDIOC_QUERYMENU: {
        auto* entry = static_cast<v4l2_querymenu*>(argument);
        static const char* const kNames[] = {"Disabled", "50 Hz", "60 Hz"};
        // The check on the index also keeps the lookup inside the three names.
        if (entry->id != V4L2_CID_POWER_LINE_FREQUENCY || entry->index > 2) {
          errno = EINVAL;
          return -1;
        }
        std::snprintf(reinterpret_cast<char*>(entry->name), sizeof entry->name, "%s", kNames[entry->index]);
        return 0;
      }
      case VIDIOC_G_CTRL:
      case VIDIOC_S_CTRL: {
        auto* control = static_cast<v4l2_control*>(argument);
        // Neither the range nor the flags are looked at here. A refusal of a value outside the
        // range, or of a read-only or busy control, therefore has to come from the filter.
        for (Control& c : controls_) {
          if (c.id != control->id) continue;
          if (request == VIDIOC_G_CTRL) {
            control->value = c.value;
          } else if (c.id == V4L2_CID_BRIGHTNESS && control->value == 13) {
            // 13 lies within the range of brightness, so this is the one value that passes the
            // filter's checks and is then refused by the node.
            errno = EIO;  // the camera would not take it
            return -1;
          } else {
            c.value = control->value;
          }
          return 0;
        }
        errno = EINVAL;
        return -1;
      }
      default: return inner_->Ioctl(request, argument);
    }
  }
  void* Map(size_t length, uint32_t offset) override { return inner_->Map(length, offset); }
  void Unmap(void* address, size_t length) override { inner_->Unmap(address, length); }
  int WaitReady(int timeoutMs) override { return inner_->WaitReady(timeoutMs); }

  // The initialisers in this file rely on the order of these fields; the last one, value, is the
  // control's present setting, which S_CTRL changes.
  struct Control {
    uint32_t id, type;
    const char* name;
    int32_t minimum, maximum, step, defaultValue;
    uint32_t flags;
    int32_t value;
  };
  // Public, so that a test can add controls before the filter uses the node, and look at the
  // values that reached it.
  std::vector<Control> controls_;
  bool oldDriver = false;  // lists no controls one after the other

 private:
  std::unique_ptr<V4l2Node> inner_;
  int streams_ = 0;
  uint32_t taken_ = 0;
};

// These tests hand the filter a node of their own making instead of finding a camera through the
// enumerator, so they can reach into the node while the filter uses it.
class V4l2CaptureCounts : public V4l2Capture {
 protected:
  // The filter on a dropping node over a simulated 8x2 YUYV camera; `node`
  // (when given) is the node it uses.
  void Open(DroppingNode** node = nullptr, bool oldDriver = false,
            std::vector<DroppingNode::Control> more = {}) {
    Write("frames.raw", std::string(8 * 2 * 2, '\x33'));
    SimulatedV4l2Description d;
    d.card = "Dropping Camera";
    d.formats = "8x2@100/YUYV";
    d.source = folder_ + "/frames.raw";
    // The lambda holds the locals and arguments of Open by reference, so it may run only while
    // Open does.
    ASSERT_EQ(CreateV4l2CaptureFilter(
                  [&] {
                    auto made = std::make_unique<DroppingNode>(OpenSimulatedV4l2Node(d));
                    made->oldDriver = oldDriver;
                    made->controls_.insert(made->controls_.end(), more.begin(), more.end());
                    // The filter owns the node; the test gets a plain pointer that holds only as
                    // long as the filter keeps that node.
                    if (node) *node = made.get();
                    return made;
                  },
                  camera_.Receive()),
              S_OK);
  }
  // The interface is asked of the pin once and used across several runs, so the counts behind it
  // must start again at each run and not only in a new filter.
  JxComPtr<IAMDroppedFrames> Counts() {
    JxComPtr<IPin> pin;
    EXPECT_EQ(FindPinByName(camera_.Get(), pin.Receive(), u"Capture"), S_OK);
    JxComPtr<IAMDroppedFrames> counts;
    if (pin) EXPECT_EQ(pin->QueryInterface(IID_IAMDroppedFrames, counts.ReceiveVoid()), S_OK);
    return counts;
  }
};

// The capture pin counts the buffer numbers the node skipped, and a buffer
// it marked broken, as dropped pictures, keeps their numbers, and counts
// the pictures it delivered and their mean size; each run counts afresh.
TEST_F(V4l2CaptureCounts, TheCapturePinCountsThePicturesTheNodeSkippedAsDropped) {
  Open();
  ASSERT_TRUE(camera_);
  JxComPtr<IAMDroppedFrames> counts = Counts();
  ASSERT_TRUE(counts);
  // Set to -1 so that a call that succeeds without writing its result is noticed, as 0 is what is
  // expected first.
  LONG dropped = -1, delivered = -1, bytes = -1;
  EXPECT_EQ(counts->GetNumDropped(&dropped), S_OK);
  EXPECT_EQ(counts->GetNumNotDropped(&delivered), S_OK);
  EXPECT_EQ(counts->GetAverageFrameSize(&bytes), S_OK);
  EXPECT_EQ(dropped, 0);
  EXPECT_EQ(delivered, 0);
  EXPECT_EQ(bytes, 0);
  {
    KeepingCallback callback;
    // Eight delivered pictures take the node past all its gaps: the numbers are 0, 1, 5, 6, 8, 10,
    // 11 and 12, with the broken 9 in between. That makes four skipped and one broken, five
    // dropped in all.
    Record(&callback, 8);
    ASSERT_EQ(counts->GetNumDropped(&dropped), S_OK);
    ASSERT_EQ(counts->GetNumNotDropped(&delivered), S_OK);
    EXPECT_EQ(dropped, 5);
    // Record has stopped the graph by now, so the two counts can be compared exactly, even if more
    // than eight pictures came.
    EXPECT_EQ(delivered, callback.count.load());
    EXPECT_EQ(counts->GetAverageFrameSize(&bytes), S_OK);
    EXPECT_EQ(bytes, 8 * 2 * 2);
    LONG numbers[8] = {}, copied = 0;
    ASSERT_EQ(counts->GetDroppedInfo(8, numbers, &copied), S_OK);
    EXPECT_EQ(std::vector<LONG>(numbers, numbers + copied), (std::vector<LONG>{2, 3, 4, 7, 9}));
    // With room for two, the first two numbers are given and the copied count says 2, not the five
    // there are.
    ASSERT_EQ(counts->GetDroppedInfo(2, numbers, &copied), S_OK);
    EXPECT_EQ(std::vector<LONG>(numbers, numbers + copied), (std::vector<LONG>{2, 3}));
    EXPECT_EQ(counts->GetDroppedInfo(0, numbers, &copied), E_INVALIDARG);
    EXPECT_EQ(counts->GetDroppedInfo(8, nullptr, &copied), E_POINTER);
    EXPECT_EQ(counts->GetNumDropped(nullptr), E_POINTER);
  }
  // The second run skips nothing.
  KeepingCallback callback;
  // For the node this is the second stream, which it leaves unchanged. The 0 dropped pictures then
  // show that the five of the first run were forgotten.
  Record(&callback, 3);
  ASSERT_EQ(counts->GetNumDropped(&dropped), S_OK);
  ASSERT_EQ(counts->GetNumNotDropped(&delivered), S_OK);
  EXPECT_EQ(dropped, 0);
  EXPECT_EQ(delivered, callback.count.load());
}

// The device's controls as the property page reads them: the driver's list
// without the disabled ones, the headings and the kinds the page has no
// field for; values read and set on the node, refused outside the range or
// between steps, on read-only and busy controls, and when the node
// refuses; the menu entries' names.
TEST_F(V4l2CaptureCounts, TheDevicesControlsAreReadAndSetOnTheNode) {
  DroppingNode* node = nullptr;
  Open(&node);
  ASSERT_TRUE(camera_ && node);
  JxComPtr<IJxDeviceControls> controls;
  ASSERT_EQ(camera_->QueryInterface(IID_IJxDeviceControls, controls.ReceiveVoid()), S_OK);
  LONG count = 0;
  ASSERT_EQ(controls->GetControlCount(&count), S_OK);
  struct Expected {
    uint32_t id;
    LONG kind;
    const char* name;
    LONG minimum, maximum, step, defaultValue;
    DWORD flags;
  };
  const Expected expected[] = {
      {V4L2_CID_BRIGHTNESS, JxDeviceControl_Integer, "Brightness", 0, 255, 1, 128, 0},
      {V4L2_CID_CONTRAST, JxDeviceControl_Integer, "Contrast", -10, 10, 2, 0, 0},
      {V4L2_CID_HUE, JxDeviceControl_Integer, "Hue", -180, 180, 1, 0, JxDeviceControl_Busy},
      {V4L2_CID_AUTO_WHITE_BALANCE, JxDeviceControl_Boolean, "White Balance, Automatic", 0, 1, 1, 1, 0},
      {V4L2_CID_POWER_LINE_FREQUENCY, JxDeviceControl_Menu, "Power Line Frequency", 0, 2, 1, 1, 0},
      {V4L2_CID_EXPOSURE, JxDeviceControl_Integer, "Exposure", 1, 5000, 1, 100, JxDeviceControl_ReadOnly},
  };
  // In the driver's order of ids (the node lists them by id).
  std::vector<Expected> sorted(std::begin(expected), std::end(expected));
  // The expected rows are not quite in the order of their ids (exposure has a lower id than the
  // power line frequency), while the node hands out its controls strictly by id.
  std::sort(sorted.begin(), sorted.end(), [](const Expected& a, const Expected& b) { return a.id < b.id; });
  ASSERT_EQ(count, static_cast<LONG>(sorted.size()));
  for (LONG i = 0; i < count; ++i) {
    const Expected& e = sorted[static_cast<size_t>(i)];
    SCOPED_TRACE(e.name);
    JxDeviceControlInfo info;
    ASSERT_EQ(controls->GetControlInfo(i, &info), S_OK);
    EXPECT_EQ(info.id, static_cast<LONG>(e.id));
    EXPECT_EQ(info.kind, e.kind);
    EXPECT_STREQ(info.name, e.name);
    EXPECT_EQ((std::vector<LONG>{info.minimum, info.maximum, info.step, info.defaultValue}),
              (std::vector<LONG>{e.minimum, e.maximum, e.step, e.defaultValue}));
    EXPECT_EQ(info.flags, e.flags);
  }
  JxDeviceControlInfo past;
  // One past the end and a negative index are treated alike: no error, but S_FALSE.
  EXPECT_EQ(controls->GetControlInfo(count, &past), S_FALSE);
  EXPECT_EQ(controls->GetControlInfo(-1, &past), S_FALSE);

  LONG value = 0;
  EXPECT_EQ(controls->GetValue(V4L2_CID_BRIGHTNESS, &value), S_OK);
  EXPECT_EQ(value, 128);
  EXPECT_EQ(controls->SetValue(V4L2_CID_BRIGHTNESS, 200), S_OK);
  EXPECT_EQ(controls->GetValue(V4L2_CID_BRIGHTNESS, &value), S_OK);
  EXPECT_EQ(value, 200);
  struct Refused {
    uint32_t id;
    LONG value;
    HRESULT answer;
  };
  // Contrast counts in steps of 2 from -10, so 3 is 13 above the minimum and falls between two
  // steps. The disabled and the 64-bit control are refused like unknown ones. Only the last row
  // gets as far as the node, whose refusal comes back as E_FAIL.
  const Refused refused[] = {
      {V4L2_CID_BRIGHTNESS, 256, E_INVALIDARG},  {V4L2_CID_BRIGHTNESS, -1, E_INVALIDARG},
      {V4L2_CID_CONTRAST, 3, E_INVALIDARG},      {V4L2_CID_AUTO_WHITE_BALANCE, 2, E_INVALIDARG},
      {V4L2_CID_EXPOSURE, 200, E_ACCESSDENIED},  {V4L2_CID_HUE, 10, E_ACCESSDENIED},
      {V4L2_CID_SATURATION, 60, E_INVALIDARG},   {V4L2_CID_GAMMA, 2, E_INVALIDARG},
      {V4L2_CID_BRIGHTNESS, 13, E_FAIL},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(testing::Message() << std::hex << r.id << " " << std::dec << r.value);
    EXPECT_EQ(controls->SetValue(static_cast<LONG>(r.id), r.value), r.answer);
  }
  // The 200 set before still stands, so none of the refused values changed the control, the one
  // the node turned down included.
  EXPECT_EQ(controls->GetValue(V4L2_CID_BRIGHTNESS, &value), S_OK);
  EXPECT_EQ(value, 200);
  // -4 is 6 above the minimum of -10, three whole steps, so a negative value on a step is taken.
  EXPECT_EQ(controls->SetValue(V4L2_CID_CONTRAST, -4), S_OK);
  EXPECT_EQ(controls->SetValue(V4L2_CID_POWER_LINE_FREQUENCY, 2), S_OK);
  // Read from the node's own table and not through the filter, so a value that was merely
  // remembered by the filter would not pass.
  for (const DroppingNode::Control& c : node->controls_) {
    if (c.id == V4L2_CID_CONTRAST) EXPECT_EQ(c.value, -4);
    if (c.id == V4L2_CID_POWER_LINE_FREQUENCY) EXPECT_EQ(c.value, 2);
    if (c.id == V4L2_CID_EXPOSURE) EXPECT_EQ(c.value, 100);
  }
  EXPECT_EQ(controls->GetValue(V4L2_CID_SATURATION, &value), E_INVALIDARG);
  EXPECT_EQ(controls->GetValue(V4L2_CID_BRIGHTNESS, nullptr), E_POINTER);

  char name[8];
  EXPECT_EQ(controls->GetMenuEntry(V4L2_CID_POWER_LINE_FREQUENCY, 1, name, sizeof name), S_OK);
  EXPECT_STREQ(name, "50 Hz");
  // Room for 4 characters holds three and the closing zero; a name too long is cut and still
  // counts as success.
  EXPECT_EQ(controls->GetMenuEntry(V4L2_CID_POWER_LINE_FREQUENCY, 0, name, 4), S_OK);
  EXPECT_STREQ(name, "Dis");  // cut to the room given
  EXPECT_EQ(controls->GetMenuEntry(V4L2_CID_POWER_LINE_FREQUENCY, 3, name, sizeof name), E_INVALIDARG);
  EXPECT_EQ(controls->GetMenuEntry(V4L2_CID_BRIGHTNESS, 0, name, sizeof name), E_INVALIDARG);
}

// A driver too old to list its controls one after the other: each user
// control id is asked for in turn, then its private ones until the first
// it lacks.
TEST_F(V4l2CaptureCounts, AnOldDriversControlsAreFoundIdByIdWithItsPrivateOnes) {
  DroppingNode* node = nullptr;
  // The private controls lie at the base, at base + 1 and at base + 3. The search stops at the
  // missing base + 2, so the one behind the gap must not appear.
  Open(&node, true,
       {{V4L2_CID_PRIVATE_BASE, V4L2_CTRL_TYPE_BOOLEAN, "Noise Filter", 0, 1, 1, 0, 0, 1},
        {V4L2_CID_PRIVATE_BASE + 1, V4L2_CTRL_TYPE_INTEGER, "Sharpness Boost", 0, 9, 1, 3, 0, 3},
        {V4L2_CID_PRIVATE_BASE + 3, V4L2_CTRL_TYPE_INTEGER, "After A Gap", 0, 9, 1, 3, 0, 3}});
  ASSERT_TRUE(camera_ && node);
  JxComPtr<IJxDeviceControls> controls;
  ASSERT_EQ(camera_->QueryInterface(IID_IJxDeviceControls, controls.ReceiveVoid()), S_OK);
  LONG count = 0;
  ASSERT_EQ(controls->GetControlCount(&count), S_OK);
  std::vector<std::string> names;
  for (LONG i = 0; i < count; ++i) {
    JxDeviceControlInfo info;
    ASSERT_EQ(controls->GetControlInfo(i, &info), S_OK);
    names.push_back(info.name);
  }
  // The six user controls come in the order of their ids, followed by the two private ones in
  // front of the gap, although this node refuses every request for a next control.
  EXPECT_EQ(names, (std::vector<std::string>{"Brightness", "Contrast", "Hue", "White Balance, Automatic",
                                             "Exposure", "Power Line Frequency", "Noise Filter", "Sharpness Boost"}));
  LONG value = 0;
  // A control found by this search must be just as usable as a listed one, so a private one is set
  // and read back.
  EXPECT_EQ(controls->SetValue(static_cast<LONG>(V4L2_CID_PRIVATE_BASE + 1), 7), S_OK);
  EXPECT_EQ(controls->GetValue(static_cast<LONG>(V4L2_CID_PRIVATE_BASE + 1), &value), S_OK);
  EXPECT_EQ(value, 7);
}

TEST_F(V4l2Capture, AnUnpluggedCameraEndsItsGraphWithTheDeviceLostEvent) {
  Write("frames.raw", std::string(8 * 2 * 2, '\x21'));
  ASSERT_TRUE(Camera("Formats=8x2@100/YUYV\nLoseAfterFrames=3\n"));
  KeepingCallback callback;
  std::vector<std::pair<LONG, LONG_PTR>> events;
  // The 0 pictures play no part here, as Record waits for the event when it is given a list.
  Record(&callback, 0, &events);
  // Exactly three: the pictures filled before the loss are still delivered, and none comes after
  // it.
  EXPECT_EQ(callback.count.load(), 3);
  int lost = 0;
  for (const auto& [code, param] : events) {
    if (code != EC_DEVICE_LOST) continue;
    ++lost;
    // The first parameter of the event is the pointer of the filter whose device was lost, by
    // which an application with several devices can tell them apart.
    EXPECT_EQ(param, reinterpret_cast<LONG_PTR>(camera_.Get()));
  }
  EXPECT_EQ(lost, 1);
}

TEST_F(V4l2Capture, TheVideoDecoderOffersTheNodesStandardsAndSetsThem) {
  Write("frames.raw", std::string(720 * 576 * 2, '\x10'));
  ASSERT_TRUE(Camera("Formats=720x576@25/YUYV\nStandards=0x11\n"));
  JxComPtr<IAMAnalogVideoDecoder> decoder;
  ASSERT_EQ(camera_->QueryInterface(IID_IAMAnalogVideoDecoder, decoder.ReceiveVoid()), S_OK);
  LONG standards = 0, standard = 0;
  EXPECT_EQ(decoder->get_AvailableTVFormats(&standards), S_OK);
  // 0x11 is made up of PAL B (0x10) and NTSC M (0x01). The node starts out with PAL B, as the next
  // check shows.
  EXPECT_EQ(standards, AnalogVideo_PAL_B | AnalogVideo_NTSC_M);
  EXPECT_EQ(decoder->get_TVFormat(&standard), S_OK);
  EXPECT_EQ(standard, AnalogVideo_PAL_B);
  EXPECT_EQ(decoder->put_TVFormat(AnalogVideo_NTSC_M), S_OK);
  EXPECT_EQ(decoder->get_TVFormat(&standard), S_OK);
  EXPECT_EQ(standard, AnalogVideo_NTSC_M);
  // This standard is not among those the node offers, so it is refused.
  EXPECT_EQ(decoder->put_TVFormat(AnalogVideo_SECAM_L), E_INVALIDARG);
  EXPECT_EQ(decoder->get_TVFormat(nullptr), E_POINTER);
}

TEST_F(V4l2Capture, AWebCameraHasNoVideoDecoderAndNoCrossbar) {
  Write("frames.raw", std::string(8 * 2 * 2, '\x10'));
  ASSERT_TRUE(Camera("Formats=8x2@30/YUYV\n"));
  JxComPtr<IAMAnalogVideoDecoder> decoder;
  // With neither standards nor inputs in the description, the interfaces are absent altogether, so
  // a caller learns from the query alone that there is nothing to set.
  EXPECT_EQ(camera_->QueryInterface(IID_IAMAnalogVideoDecoder, decoder.ReceiveVoid()), E_NOINTERFACE);
  JxComPtr<IJxUpstreamFilters> upstream;
  EXPECT_EQ(camera_->QueryInterface(IID_IJxUpstreamFilters, upstream.ReceiveVoid()), E_NOINTERFACE);
}

// A TV card's picture node: its inputs are the crossbar before it, which
// routes them on the node itself.
TEST_F(V4l2Capture, ATvCardsInputsAreItsCrossbarRoutedOnItsNode) {
  Write("frames.raw", std::string(720 * 576 * 2, '\x10'));
  ASSERT_TRUE(Camera("Formats=720x576@25/YUYV\nStandards=0x10\nInputs=tuner,composite,svideo\n"
                     "AudioInputs=tuner,line\n"));
  JxComPtr<IJxUpstreamFilters> upstream;
  ASSERT_EQ(camera_->QueryInterface(IID_IJxUpstreamFilters, upstream.ReceiveVoid()), S_OK);
  JxComPtr<IBaseFilter> filter, again, none;
  // Asked for twice, since a second crossbar object would be a second owner of the routing; both
  // calls must give the same one.
  ASSERT_EQ(upstream->GetUpstreamFilter(0, filter.Receive()), S_OK);
  ASSERT_EQ(upstream->GetUpstreamFilter(0, again.Receive()), S_OK);
  EXPECT_EQ(filter.Get(), again.Get());  // one crossbar
  EXPECT_EQ(upstream->GetUpstreamFilter(1, none.Receive()), S_FALSE);
  JxComPtr<IAMCrossbar> crossbar;
  ASSERT_EQ(filter->QueryInterface(IID_IAMCrossbar, crossbar.ReceiveVoid()), S_OK);
  LONG outputs = 0, inputs = 0;
  ASSERT_EQ(crossbar->get_PinCounts(&outputs, &inputs), S_OK);
  // Output 0 leads to the video decoder and output 1 to the sound. The inputs are numbered
  // through, the three for the picture first, so the sound inputs are 3 and 4.
  EXPECT_EQ(outputs, 2);
  ASSERT_EQ(inputs, 5);
  const LONG types[] = {PhysConn_Video_Tuner, PhysConn_Video_Composite, PhysConn_Video_SVideo, PhysConn_Audio_Tuner,
                        PhysConn_Audio_Line};
  for (LONG i = 0; i < inputs; ++i) {
    LONG related = 0, type = 0;
    EXPECT_EQ(crossbar->get_CrossbarPinInfo(TRUE, i, &related, &type), S_OK);
    EXPECT_EQ(type, types[i]) << i;
  }
  EXPECT_EQ(crossbar->CanRoute(0, 3), S_FALSE);  // a sound input to the video decoder
  // The output comes first, then the input: S-Video (2) to the picture output, and the line input
  // (4) to the sound output. Each route is read back after both are set, so the second must not
  // undo the first.
  EXPECT_EQ(crossbar->Route(0, 2), S_OK);
  EXPECT_EQ(crossbar->Route(1, 4), S_OK);
  LONG routed = -1;
  EXPECT_EQ(crossbar->get_IsRoutedTo(0, &routed), S_OK);
  EXPECT_EQ(routed, 2);
  EXPECT_EQ(crossbar->get_IsRoutedTo(1, &routed), S_OK);
  EXPECT_EQ(routed, 4);
  // The capture filter's own node has the input: its decoder reads the
  // standard on it as before.
  JxComPtr<IAMAnalogVideoDecoder> decoder;
  ASSERT_EQ(camera_->QueryInterface(IID_IAMAnalogVideoDecoder, decoder.ReceiveVoid()), S_OK);
  LONG standard = 0;
  EXPECT_EQ(decoder->get_TVFormat(&standard), S_OK);
  EXPECT_EQ(standard, AnalogVideo_PAL_B);
}

TEST(V4l2CaptureNodes, ANodeThatIsNoPictureDeviceGivesNoFilter) {
  // Begins as a pointer that is not null, so the check below shows that a failed call really
  // clears it.
  IBaseFilter* filter = reinterpret_cast<IBaseFilter*>(1);
  EXPECT_EQ(CreateV4l2CaptureFilter([] { return OpenV4l2Node("/dev/null"); }, &filter), E_FAIL);
  EXPECT_EQ(filter, nullptr);
  // The two failures differ: /dev/null can be opened but answers no Video4Linux request, while
  // this path does not exist at all. Both give the same result, as does a missing opener.
  EXPECT_EQ(CreateV4l2CaptureFilter([] { return OpenV4l2Node("/dev/no-such-video"); }, &filter), E_FAIL);
  EXPECT_EQ(CreateV4l2CaptureFilter(nullptr, &filter), E_FAIL);
  EXPECT_EQ(CreateV4l2CaptureFilter([] { return OpenV4l2Node("/dev/null"); }, nullptr), E_POINTER);
  // Grey has no entry of its own here, although a node that gives it is still offered with its
  // pictures converted to I420.
  EXPECT_EQ(FindV4l2PictureFormat(v4l2_fourcc('G', 'R', 'E', 'Y')), nullptr);
  ASSERT_NE(FindV4l2PictureFormat(v4l2_fourcc('Y', 'U', 'Y', 'V')), nullptr);
  EXPECT_TRUE(*FindV4l2PictureFormat(v4l2_fourcc('Y', 'U', 'Y', 'V'))->subtype == MEDIASUBTYPE_YUY2);
}

// The nodes are looked for at each listing, after the devices of the source
// installed before; installed twice, the source does not list itself again.
void AddOneTestDevice(std::vector<JxCaptureDevice>* devices) {
  // Stands in for a source installed earlier. Its device is easy to tell by name from those the
  // nodes add.
  JxCaptureDevice device;
  device.category = CLSID_VideoInputDeviceCategory;
  device.friendlyName = "From The Source Before";
  device.displayName = "@device:sw:before";
  devices->push_back(device);
}

TEST(V4l2CaptureNodes, EachListingLooksForTheNodesAfterTheSourceBefore) {
  // The earlier source is remembered and put back at the end, as this test does not use the
  // fixture that would do it.
  const JxCaptureDeviceSource saved = JxSetCaptureDeviceSource(AddOneTestDevice);
  InstallV4l2Devices();
  InstallV4l2Devices();
  std::vector<std::string> names;
  for (const JxCaptureDevice& device : JxListCaptureDevices(CLSID_VideoInputDeviceCategory))
    names.push_back(device.friendlyName);
  // This machine has no Video4Linux node: the other source's device alone.
  const size_t nodes = ListV4l2CaptureDevices().size() + ListV4l2EncoderDevices().size();
  // Written so that it also holds on a machine that has nodes. Had the second install chained the
  // source to itself, its devices would be listed more than once and the number would be too high.
  ASSERT_EQ(names.size(), 1 + nodes);
  EXPECT_EQ(names[0], "From The Source Before");
  JxSetCaptureDeviceSource(saved);
}

}  // namespace
