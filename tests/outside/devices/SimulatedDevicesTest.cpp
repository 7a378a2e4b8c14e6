// Simulated capture devices listed by the system device enumerator, opened
// and run through a capture graph, fed by a real file.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "outside/devices/UdevNames.h"
#include "outside/devices/sim/SimulatedDevices.h"
#include "outside/devices/sim/SimulatedTvCard.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/DeviceEnumerator.h"
#include "platform/media/dshow/FilterBase.h"
#include "platform/media/dshow/GraphHelpers.h"
#include "support/Deadline.h"

namespace {

// Counts the pictures and bytes that reach the sample grabber. The counters are atomic because the
// graph may deliver samples on a thread other than the one that waits for them.
class CountingCallback : public ISampleGrabberCB {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (riid == IID_IUnknown || riid == IID_ISampleGrabberCB) {
      *object = static_cast<ISampleGrabberCB*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The counts are fixed because the object lives on the test's stack and must not be destroyed by
  // a Release. The test has to withdraw it from the grabber before it goes out of scope.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT SampleCB(double, IMediaSample* sample) override {
    // The bytes are added before the sample is counted, so a test that has seen the fourth sample
    // also sees the bytes of all four.
    bytes += sample->GetActualDataLength();
    ++samples;
    return S_OK;
  }
  // Not used: the tests pass 0 to SetCallback, which chooses SampleCB.
  HRESULT BufferCB(double, BYTE*, LONG) override { return S_OK; }
  std::atomic<int> samples{0};
  std::atomic<long> bytes{0};
};

class SimulatedDevices : public testing::Test {
 protected:
  // COM is started before the classes are registered, and the device source in place is saved
  // before the simulated one replaces it.
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    JxRegisterGraphKitClasses();
    // JXSTUDIO_HOME must be set before the test runs, since a std::string can't be made from the
    // null that getenv would return.
    folder_ = std::string(std::getenv("JXSTUDIO_HOME")) + "/devices";
    std::filesystem::create_directories(folder_);
    // Setting a source returns the one before it. TearDown puts that one back, so later tests in
    // the same process don't see the simulated devices.
    before_ = JxSetCaptureDeviceSource(nullptr);
    InstallSimulatedDevices();
  }
  void TearDown() override {
    JxSetCaptureDeviceSource(before_);
    unsetenv(kDeviceSimulationVariable);
    CoUninitialize();
  }
  // The temporary stream is closed at the end of the statement, so the file is complete before a
  // device is looked for. A file of the same name is overwritten.
  void Write(const std::string& name, const std::string& text) { std::ofstream(folder_ + "/" + name) << text; }
  std::vector<std::string> Names(const GUID& category) {
    std::vector<std::string> names;
    JxComPtr<ICreateDevEnum> devices;
    EXPECT_EQ(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                               devices.ReceiveVoid()),
              S_OK);
    JxComPtr<IEnumMoniker> monikers;
    // An empty category is answered with S_FALSE, which is a success code with no enumerator.
    // SUCCEEDED would let it through to the loop with a null pointer, so the result is compared
    // with S_OK.
    if (devices->CreateClassEnumerator(category, monikers.Receive(), 0) != S_OK) return names;
    IMoniker* moniker = nullptr;
    // Each moniker comes with a reference that is held in a raw pointer, so the loop releases it
    // by hand before it asks for the next one.
    while (monikers->Next(1, &moniker, nullptr) == S_OK) {
      JxComPtr<IPropertyBag> bag;
      moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.ReceiveVoid());
      VARIANT value;
      VariantInit(&value);
      bag->Read(u"FriendlyName", &value, nullptr);
      // The name is copied into a std::string before VariantClear frees the BSTR.
      names.push_back(JxUtf8FromBstr(value.bstrVal));
      VariantClear(&value);
      moniker->Release();
    }
    return names;
  }
  std::string folder_;
  JxCaptureDeviceSource before_ = nullptr;
};

TEST_F(SimulatedDevices, TheEnumeratorListsTheDevicesTheFolderDescribes) {
  EXPECT_TRUE(Names(CLSID_VideoInputDeviceCategory).empty());  // no folder named: no device
  Write("tape.dv", std::string(144000 * 3, '\x1f'));
  Write("camcorder.ini", "[Device]\nCategory=video\nFriendlyName=Simulated DV Camcorder\nBus=firewire\n"
                         "Vendor=0080\nProduct=1234\nSpecifier=00a02d\nVersion=10001\nMedia=interleaved/dvsd\n"
                         "Source=tape.dv\n");
  Write("webcam.ini", "[Device]\nCategory=video\nFriendlyName=Simulated Camera\nBus=usb\nVendor=1822\n"
                      "Product=3202\nInterface=00\nMedia=video/yuy2\nWidth=8\nHeight=2\nSource=tape.dv\n");
  // The file named as Source is never written, and the device must then be left out: neither
  // expected list below has its name.
  Write("lost.ini", "[Device]\nCategory=video\nFriendlyName=Without Its File\nSource=missing.dv\n");
  Write("mic.ini", "[Device]\nCategory=audio\nFriendlyName=Simulated Line In\nMedia=audio/pcm\nSource=tape.dv\n");
  // The variable is set only now, after the check without it and after the descriptions are
  // written.
  setenv(kDeviceSimulationVariable, folder_.c_str(), 1);
  // The comparison includes the order, so the camcorder must come before the camera. The
  // microphone is sorted out by its Category and shows up in the audio list alone.
  EXPECT_EQ(Names(CLSID_VideoInputDeviceCategory),
            (std::vector<std::string>{"Simulated DV Camcorder", "Simulated Camera"}));
  EXPECT_EQ(Names(CLSID_AudioInputDeviceCategory), (std::vector<std::string>{"Simulated Line In"}));
  EXPECT_TRUE(Names(KSCATEGORY_BDA_NETWORK_TUNER).empty());

  const std::vector<JxCaptureDevice> devices = JxListCaptureDevices(CLSID_VideoInputDeviceCategory);
  ASSERT_EQ(devices.size(), 2u);
  // rfind with position 0 returns 0 only when the text starts with the prefix; the rest of the
  // path is left open. Vendor=1822, Product=3202 and Interface=00 become vid_1822&pid_3202&mi_00.
  EXPECT_EQ(devices[1].displayName.rfind("@device:pnp:\\\\?\\usb#vid_1822&pid_3202&mi_00#", 0), 0u)
      << devices[1].displayName;
  // On the firewire bus the same two keys give another shape: Vendor=0080 and Product=1234 become
  // avc#0080&1234.
  EXPECT_EQ(devices[0].displayName.rfind("@device:pnp:\\\\?\\avc#0080&1234#", 0), 0u) << devices[0].displayName;
}

TEST_F(SimulatedDevices, ADeviceRunsThroughACaptureGraphAndPreviewsThroughASmartTee) {
  // Four frames of 8 x 2 YUY2.
  Write("frames.yuv", std::string(8 * 2 * 2 * 4, '\x40'));
  // Without Loop the stream ends after the four frames, which the wait for EC_COMPLETE below
  // needs. At 100 frames a second that takes about 40 ms.
  Write("webcam.ini", "[Device]\nCategory=video\nFriendlyName=Simulated Camera\nMedia=video/yuy2\nWidth=8\n"
                      "Height=2\nFrameRate=100\nSource=frames.yuv\n");
  setenv(kDeviceSimulationVariable, folder_.c_str(), 1);
  const std::vector<JxCaptureDevice> devices = JxListCaptureDevices(CLSID_VideoInputDeviceCategory);
  ASSERT_EQ(devices.size(), 1u);
  JxComPtr<IMoniker> moniker;
  moniker.Attach(JxCreateDeviceMoniker(devices[0]));
  JxComPtr<IBaseFilter> camera;
  ASSERT_EQ(moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, camera.ReceiveVoid()), S_OK);

  JxComPtr<ICaptureGraphBuilder2> builder;
  ASSERT_EQ(CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER, IID_ICaptureGraphBuilder2,
                             builder.ReceiveVoid()),
            S_OK);
  JxComPtr<IGraphBuilder> graph;
  // No graph was handed to the builder, so it creates one here. The camera has to be added to it
  // before a stream can be rendered from it.
  ASSERT_EQ(builder->GetFiltergraph(graph.Receive()), S_OK);
  ASSERT_EQ(graph->AddFilter(camera.Get(), u"Camera"), S_OK);
  JxComPtr<IBaseFilter> grabber;
  JxComPtr<ISampleGrabber> grab;
  ASSERT_EQ(CreateAndAddFilter(graph.Get(), CLSID_SampleGrabber, grabber.Receive(), u"Grabber", grab.ReceiveVoid(),
                               IID_ISampleGrabber),
            S_OK);
  CountingCallback callback;
  // The callback is set before the graph runs, so that the first frame is counted too.
  grab->SetCallback(&callback, 0);
  // The camera has a capture pin only: the preview goes through a smart tee.
  ASSERT_EQ(builder->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, camera.Get(), nullptr, grabber.Get()), S_OK);
  // The test adds no tee itself, so finding one under this name shows that RenderStream put it in.
  JxComPtr<IBaseFilter> tee;
  EXPECT_EQ(graph->FindFilterByName(u"Smart Tee", tee.Receive()), S_OK);
  JxComPtr<IPin> capture;
  // With FALSE for "unconnected" the pin is found although it is in use. The same search with TRUE
  // must fail, because the camera's only capture pin now leads to the tee.
  ASSERT_EQ(builder->FindPin(camera.Get(), PINDIR_OUTPUT, &PIN_CATEGORY_CAPTURE, nullptr, FALSE, 0, capture.Receive()),
            S_OK);
  EXPECT_EQ(builder->FindPin(camera.Get(), PINDIR_OUTPUT, &PIN_CATEGORY_CAPTURE, nullptr, TRUE, 0, capture.Receive()),
            E_FAIL);  // connected now
  JxComPtr<IMediaEventEx> events;
  graph->QueryInterface(IID_IMediaEventEx, events.ReceiveVoid());
  JxComPtr<IMediaControl> control;
  graph->QueryInterface(IID_IMediaControl, control.ReceiveVoid());
  ASSERT_EQ(control->Run(), S_OK);
  // Waiting for exactly 4 works because the file holds four frames and is not looped, so the count
  // can't run past it.
  EXPECT_TRUE(jxtest::WaitFor("four frames", [&] { return callback.samples.load() == 4; }));
  // The end of the file ends the stream: the grabber tells the graph.
  bool complete = false;
  // GetEvent takes events off the queue and, with a timeout of 0, returns at once when there are
  // none. The flag therefore lives outside the lambda: an EC_COMPLETE seen in one round would be
  // gone in the next.
  EXPECT_TRUE(jxtest::WaitFor("the end of the stream", [&] {
    LONG code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    while (events->GetEvent(&code, &p1, &p2, 0) == S_OK) complete = complete || code == EC_COMPLETE;
    return complete;
  }));
  control->Stop();
  // Four frames of 8 x 2 pixels at 2 bytes each are 128 bytes. The total is read after Stop, when
  // no more samples come in.
  EXPECT_EQ(callback.bytes.load(), 8 * 2 * 2 * 4);
  // The callback is declared after the graph and the grabber and so is destroyed before them.
  // Without this call the grabber would be left with a pointer to a dead object.
  grab->SetCallback(nullptr, 0);
  JxComPtr<IKsPropertySet> none;
  // Stopping doesn't disconnect the pins, so the search still gets from the camera through the tee
  // to the grabber.
  EXPECT_EQ(builder->FindInterface(&LOOK_DOWNSTREAM_ONLY, nullptr, camera.Get(), IID_ISampleGrabber, none.ReceiveVoid()),
            S_OK);  // the grabber, downstream
}

// Remembers the first byte of the last picture.
class FirstByteCallback : public ISampleGrabberCB {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    *object = riid == IID_IUnknown || riid == IID_ISampleGrabberCB ? static_cast<ISampleGrabberCB*>(this) : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  // Fixed counts for the same reason as in CountingCallback: the object is on the stack.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT SampleCB(double, IMediaSample* sample) override {
    BYTE* data = nullptr;
    // If the sample gives no data, the byte of the picture before it stays.
    if (SUCCEEDED(sample->GetPointer(&data)) && data) first = data[0];
    return S_OK;
  }
  HRESULT BufferCB(double, BYTE*, LONG) override { return S_OK; }
  // A byte is 0 to 255, so -1 means that no picture has come yet.
  std::atomic<int> first{-1};
};

TEST_F(SimulatedDevices, ATvCardShowsTheStationItsTunerReceivesAndItsOwnPicturesOnTheOtherInputs) {
  // Each file repeats a single byte, so the first byte of a picture tells where it came from: 0x40
  // is the card's own file and 0x60 the station's.
  Write("own.yuv", std::string(8 * 2 * 2 * 4, '\x40'));
  Write("news.yuv", std::string(8 * 2 * 2 * 4, '\x60'));
  // The three channels cover three cases: 2 has a signal and its own file, 3 a signal without a
  // file, and 4 no entry at all. Loop=1 keeps pictures coming for as long as the test switches.
  Write("card.ini", "[Device]\nCategory=video\nFriendlyName=Simulated TV Card\nMedia=video/yuy2\nWidth=8\n"
                    "Height=2\nFrameRate=100\nLoop=1\nSource=own.yuv\nInputs=tuner,composite\n"
                    "AudioInputs=tuner,line\nChannels=2-4\nChannel2=signal news.yuv\nChannel3=signal\n");
  setenv(kDeviceSimulationVariable, folder_.c_str(), 1);
  const std::vector<JxCaptureDevice> devices = JxListCaptureDevices(CLSID_VideoInputDeviceCategory);
  ASSERT_EQ(devices.size(), 1u);
  JxComPtr<IMoniker> moniker;
  moniker.Attach(JxCreateDeviceMoniker(devices[0]));
  JxComPtr<IBaseFilter> card;
  ASSERT_EQ(moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, card.ReceiveVoid()), S_OK);
  JxComPtr<ICaptureGraphBuilder2> builder;
  ASSERT_EQ(CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER, IID_ICaptureGraphBuilder2,
                             builder.ReceiveVoid()),
            S_OK);
  JxComPtr<IGraphBuilder> graph;
  ASSERT_EQ(builder->GetFiltergraph(graph.Receive()), S_OK);
  ASSERT_EQ(graph->AddFilter(card.Get(), u"Card"), S_OK);
  JxComPtr<IBaseFilter> grabber;
  JxComPtr<ISampleGrabber> grab;
  ASSERT_EQ(CreateAndAddFilter(graph.Get(), CLSID_SampleGrabber, grabber.Receive(), u"Grabber", grab.ReceiveVoid(),
                               IID_ISampleGrabber),
            S_OK);
  FirstByteCallback callback;
  grab->SetCallback(&callback, 0);
  ASSERT_EQ(builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, card.Get(), nullptr, grabber.Get()), S_OK);
  // The crossbar and the tuner stand before the card's capture filter.
  JxComPtr<IAMTVTuner> tuner;
  // Tuner and crossbar are reached from the card's capture filter by searching upstream, so the
  // test never adds them to the graph itself.
  ASSERT_EQ(builder->FindInterface(&LOOK_UPSTREAM_ONLY, nullptr, card.Get(), IID_IAMTVTuner, tuner.ReceiveVoid()), S_OK);
  JxComPtr<IAMCrossbar> crossbar;
  ASSERT_EQ(builder->FindInterface(&PIN_CATEGORY_CAPTURE, nullptr, card.Get(), IID_IAMCrossbar, crossbar.ReceiveVoid()),
            S_OK);
  JxComPtr<IMediaControl> control;
  graph->QueryInterface(IID_IMediaControl, control.ReceiveVoid());
  ASSERT_EQ(control->Run(), S_OK);
  // No channel has been set yet, so the tuner must start on channel 2, the lowest of the range
  // 2-4, with the crossbar on the tuner input.
  EXPECT_TRUE(jxtest::WaitFor("the station on channel 2", [&] { return callback.first.load() == 0x60; }));
  // The two -1 values ask for the default video and audio subchannels.
  ASSERT_EQ(tuner->put_Channel(4, -1, -1), S_OK);
  // A YUY2 picture starts with a brightness byte, and 16 is black in video range.
  EXPECT_TRUE(jxtest::WaitFor("black without a station", [&] { return callback.first.load() == 16; }));
  // The steps are ordered so that the expected byte changes each time: 0x60, 16, 0x40, 0x60, 0x40.
  // A wait therefore can't be met by a picture left over from the step before.
  ASSERT_EQ(tuner->put_Channel(3, -1, -1), S_OK);
  EXPECT_TRUE(jxtest::WaitFor("a station with the card's own pictures", [&] { return callback.first.load() == 0x40; }));
  // Channel 3 and the composite input both show 0x40. Going back to channel 2 first makes the
  // switch of the crossbar visible.
  ASSERT_EQ(tuner->put_Channel(2, -1, -1), S_OK);
  EXPECT_TRUE(jxtest::WaitFor("the station again", [&] { return callback.first.load() == 0x60; }));
  // Output 0 is the video output, and input 1 is the second entry of Inputs=tuner,composite.
  ASSERT_EQ(crossbar->Route(0, 1), S_OK);  // composite
  EXPECT_TRUE(jxtest::WaitFor("the composite input", [&] { return callback.first.load() == 0x40; }));
  control->Stop();
  grab->SetCallback(nullptr, 0);
}

// Works on records filled in by hand, so it needs neither the fixture nor a device.
TEST(UdevNames, BusRecordsGiveTheDevicePathShapes) {
  UdevRecord pci;
  pci.sysPath = "/sys/devices/pci0000:00/0000:00:1e.0/0000:05:02.0/video4linux/video1";
  pci.bus = "pci";
  pci.vendorId = "4444";
  pci.modelId = "0016";
  pci.pciSubsystem = "88010070";
  // The slashes of sysPath become '#', and one more '#' parts the path from the identifiers, hence
  // the double one before "sys". Only the start is compared.
  EXPECT_EQ(DeviceDisplayName(pci, "{65E8773D-8F56-11D0-A3B9-00A0C9223196}").rfind(
                "@device:pnp:\\\\?\\pci#ven_4444&dev_0016&subsys_88010070##sys#devices#pci0000:00#", 0),
            0u);
  // The instance has the same identifiers in upper case, but keeps the slashes of the path.
  EXPECT_EQ(DeviceInstanceOf(pci).rfind("PCI\\VEN_4444&DEV_0016&SUBSYS_88010070\\/sys/devices/", 0), 0u);
  // Turning the record into properties and back must keep what the instance is built from: the
  // bus, the three identifiers and the path.
  const UdevRecord back = UdevRecordFromProperties(UdevProperties(pci));
  EXPECT_EQ(DeviceInstanceOf(back), DeviceInstanceOf(pci));
}

}  // namespace
