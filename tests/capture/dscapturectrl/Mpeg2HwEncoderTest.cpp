// The USB MPEG-2 encoder's controller on a simulated encoder that carries the
// OEM's device path: the factory's choice, the five presets, the encoder's
// programming as the device logs it (with the V4L2 controls each write
// stands for), the format read back by standard and size index, the
// user-specific preset, the pages, the statistics, and the stream itself:
// previewed through the demultiplexer and the decoders, and recorded as it
// comes through the stream writer into an MPEG file.
#include <gtest/gtest.h>

#include <linux/videodev2.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "../capturebase/SimulatedCaptureFixture.h"
#include "capture/capturebase/RecordItem.h"
#include "capture/common/DeviceIdentification.h"
#include "capture/dscapturectrl/ControllerFactory.h"
#include "capture/dscapturectrl/Mpeg2HwEncoderController.h"
#include "capture/filters/CaptureWriter.h"
#include "capture/filters/MpegDecoders.h"
#include "formats/support/FfmpegTool.h"
#include "outside/devices/sim/SimulatedDevices.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/FilterBase.h"
#include "platform/media/dshow/GraphHelpers.h"
#include "support/Deadline.h"

namespace {

using capturefix::SimulatedCaptureTest;
using capturefix::SteppedClock;

// Runs the encoder controller against a simulated USB encoder whose log shows each property write.
// The fixture describes the device, opens a controller subclass on it and closes everything again,
// so a test just selects presets, builds a graph and looks at the result. The subclass replaces
// the monitor's video modes by scripted ones with a counting renderer, so decoded pictures can be
// checked without a screen. Graph runs take their time from a clock that the test moves forward.
// Recordings are compared byte by byte with the stream the device played.
JX_DEFINE_GUID(CLSID_TestEncoderRenderer, 0x6A0D5E21, 0x2A7B, 0x4F3C, 0x8E, 0x21, 0x6B, 0x90, 0x3D, 0x4A, 0x56, 0x01);

// A program stream as the encoder makes it at one picture size.
std::string EncodedStream(int width, int height, int kbits) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  return readerfix::FfmpegFixture(
      "encoder" + size + ".mpg",
      {"-f", "lavfi", "-i", "testsrc2=size=" + size + ":rate=25", "-f", "lavfi", "-i",
       "sine=frequency=440:sample_rate=48000", "-t", "3", "-c:v", "mpeg2video", "-b:v", std::to_string(kbits) + "k",
       "-g", "15", "-bf", "2", "-c:a", "mp2", "-b:a", "192k", "-ar", "48000", "-ac", "2", "-f", "vob"});
}

// Reads until the end iterator, which the empty braces stand for; a missing file gives an empty
// vector.
std::vector<BYTE> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// The renderer of a scripted video output mode: takes YUY2 and counts.
class CCountingRenderer : public CJxBaseFilter {
 public:
  // The RGB24 switch is off by default, so a renderer normally forces the decoder to deliver YUY2.
  // One test turns it on to accept a decoder that has nothing else.
  explicit CCountingRenderer(bool takesRgb = false) : CJxBaseFilter(CLSID_TestEncoderRenderer), takesRgb_(takesRgb) {
    input_ = AddPin(PINDIR_INPUT, u"Input");
  }
  bool CheckMediaType(CJxPin*, const AM_MEDIA_TYPE& type) override {
    return type.majortype == MEDIATYPE_Video &&
           (type.subtype == MEDIASUBTYPE_YUY2 || (takesRgb_ && type.subtype == MEDIASUBTYPE_RGB24));
  }
  // Answers GUID_NULL while unconnected, so a test can tell "no connection" from a wrong subtype.
  GUID ConnectedSubtype() const { return input_->IsConnected() ? input_->ConnectionType().Get().subtype : GUID_NULL; }
  HRESULT ReceiveSample(CJxPin*, IMediaSample* sample) override {
    // The size is stored before the frame is counted, so a test that waits for a number of frames
    // then finds a size already filled in. Both are atomic since samples arrive while the test is
    // polling.
    bytes = sample->GetActualDataLength();
    ++frames;
    return S_OK;
  }
  std::atomic<int> frames{0};
  std::atomic<LONG> bytes{0};

 private:
  const bool takesRgb_;
  CJxPin* input_ = nullptr;
};

// One object with one count behind two interfaces. It keeps its own reference to the renderer
// beside the graph's, so the renderer can still be queried after it has been taken out of the
// graph. The graph itself is held by a plain pointer without a reference and must outlive the
// calls that use it.
class CScriptedMode : public IJxVideoMode, public IJxDShowVideoMode {
 public:
  explicit CScriptedMode(IGraphBuilder* graph, bool takesRgb = false) : graph_(graph) {
    renderer_ = new CCountingRenderer(takesRgb);
    graph_->AddFilter(renderer_, u"Scripted Video Renderer");
  }
  HRESULT QueryInterface(REFIID riid, void** object) override {
    // Both interfaces inherit IUnknown, so a request for IUnknown is answered with the same base
    // every time; a bare cast would be ambiguous.
    if (riid == IID_IJxVideoMode || riid == IID_IUnknown) *object = static_cast<IJxVideoMode*>(this);
    else if (riid == IID_IJxDShowVideoMode) *object = static_cast<IJxDShowVideoMode*>(this);
    else *object = nullptr;
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++count_; }
  ULONG Release() override {
    const ULONG left = --count_;
    // The last release gives up the renderer reference taken in the constructor before the object
    // deletes itself. The count is copied to a local first, because the member is gone after the
    // delete.
    if (left == 0) {
      renderer_->Release();
      delete this;
    }
    return left;
  }
  HRESULT Initialize(const VideoModeParams*, DWORD, IJxVideoModeLock*) override { return S_OK; }
  HRESULT Close(DWORD flags) override {
    // Closing goes in two stages chosen by the flag: 2 unhooks the renderer's pins and leaves it
    // in the graph, 1 takes it out.
    if (flags == 2) DisconnectFilterPins(graph_, renderer_);
    if (flags == 1) RemoveFilterFromGraph(graph_, renderer_);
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
  HRESULT Connect(DWORD) override { return S_OK; }
  CCountingRenderer* Renderer() const { return renderer_; }

 private:
  IGraphBuilder* graph_;
  CCountingRenderer* renderer_;
  ULONG count_ = 1;
};

// The encoder's controller with the monitors' video modes scripted.
class CTestEncoderController : public CMPEG2HWEncoderController {
 public:
  CTestEncoderController() : CMPEG2HWEncoderController(nullptr, nullptr, nullptr) {}
  HRESULT CreateDirectShowVideoMode(IJxVideoMode** mode, IGraphBuilder* graph, const RECT* rect, double, double,
                                    const GUID*, LONG) override {
    if (rect) lastRect = *rect;
    // The mode starts with a count of 1, and that reference passes to the caller. The RGB24 switch
    // is read at this moment, so it has to be set before the graph is built.
    last = new CScriptedMode(graph, renderersTakeRgb);
    *mode = last;
    return S_OK;
  }
  // Each attempt to connect the decoded pictures to a video mode.
  struct Attempt {
    LONG kind;
    bool direct;
    HRESULT result;
  };
  HRESULT ConnectVideoOutput(IUnknown** outMode, LONG modeKind, IGraphBuilder* graph, IPin* pin, const GUID* subtype,
                             const RECT* rect, double aspect, BOOL direct) override {
    const HRESULT hr =
        CMPEG2HWEncoderController::ConnectVideoOutput(outMode, modeKind, graph, pin, subtype, rect, aspect, direct);
    // Logged after the real attempt, so the result is known and the entries stand in the order in
    // which the attempts ended.
    attempts.push_back({modeKind, direct != FALSE, hr});
    return hr;
  }
  RECT lastRect{};
  CScriptedMode* last = nullptr;
  bool renderersTakeRgb = false;
  std::vector<Attempt> attempts;
};

// A video decoder that offers its pictures as RGB24 only.
class CRgbOnlyDecoder : public CJxBaseFilter {
 public:
  CRgbOnlyDecoder() : CJxBaseFilter(CLSID_JxMpeg2VideoDecoder) {
    input_ = AddPin(PINDIR_INPUT, u"In");
    output_ = AddPin(PINDIR_OUTPUT, u"Out");
  }
  bool CheckMediaType(CJxPin* pin, const AM_MEDIA_TYPE& type) override {
    if (pin == input_) return type.majortype == MEDIATYPE_Video && type.subtype == MEDIASUBTYPE_MPEG2_VIDEO;
    // The output accepts nothing until the input is connected, as a decoder cannot know its
    // pictures before it knows its stream.
    return input_->IsConnected() && type.subtype == MEDIASUBTYPE_RGB24;
  }
  std::vector<JxMediaType> PinMediaTypes(const CJxPin* pin, const std::vector<JxMediaType>& own) const override {
    // The input keeps the types it was given. The output offers one type, RGB24 at 720 x 576, and
    // none at all before the input is connected, which makes a direct YUY2 connection impossible.
    if (pin != output_) return own;
    if (!input_->IsConnected()) return {};
    JxMediaType type(MEDIATYPE_Video, MEDIASUBTYPE_RGB24, FORMAT_VideoInfo);
    VIDEOINFOHEADER info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 720;
    info.bmiHeader.biHeight = 576;
    info.bmiHeader.biBitCount = 24;
    type.SetFormat(&info, sizeof info);
    return {type};
  }

 private:
  CJxPin* input_ = nullptr;
  CJxPin* output_ = nullptr;
};
// The new filter starts with one reference and QueryInterface adds the caller's, so the Release
// leaves exactly that one. If QueryInterface fails, the same Release destroys the filter.
HRESULT CreateRgbOnlyDecoder(REFIID riid, void** object) {
  auto* filter = new CRgbOnlyDecoder();
  const HRESULT hr = filter->QueryInterface(riid, object);
  filter->Release();
  return hr;
}

// What the device logged, as "NAME=value" (the picture size as
// "format=WxH") of every V4L2 setting, and the raw writes.
std::vector<std::string> LoggedControls() {
  std::vector<std::string> out;
  for (const SimulatedEncoderWrite& write : SimulatedEncoderWrites())
    for (const V4l2EncoderSetting& s : write.settings)
      out.push_back(V4l2EncoderSettingName(s) + "=" +
                    (s.control ? std::to_string(s.value) : std::to_string(s.width) + "x" + std::to_string(s.height)));
  return out;
}

// Searches backwards, because the same property is written again with every preset and the latest
// value is the one in force. An empty answer means that the property was not written since the log
// was cleared.
std::optional<SimulatedEncoderWrite> LastWrite(DWORD property) {
  const std::vector<SimulatedEncoderWrite> writes = SimulatedEncoderWrites();
  for (auto it = writes.rbegin(); it != writes.rend(); ++it)
    if (it->property == property) return *it;
  return std::nullopt;
}

class Mpeg2HwEncoder : public SimulatedCaptureTest {
 protected:
  // Stored capture settings are deleted so that the preset chosen on opening does not depend on an
  // earlier test. The log is shared by the process and has to be emptied too.
  void SetUp() override {
    SimulatedCaptureTest::SetUp();
    CDirectShowController::DeleteCaptureRegistryKey();
    ClearSimulatedEncoderWrites();
  }
  // The controller has to be closed before the base class clears away the simulated device it is
  // using.
  void TearDown() override {
    Close();
    CDirectShowController::DeleteCaptureRegistryKey();
    SimulatedCaptureTest::TearDown();
  }
  // The OEM's encoder: PAL (0x10) or NTSC (0x1) decoding.
  void DescribeEncoder(const char* standard) {
    Provide(EncodedStream(720, 576, 6000), "s720.mpg");
    Provide(EncodedStream(352, 288, 3000), "s352.mpg");
    Describe("encoder", std::string("[Device]\nCategory=video\nFriendlyName=USB MPEG Encoder\nBus=usb\n") +
                            "Vendor=2c4a\nProduct=0400\nInterface=00\nMedia=stream/mpeg2ps\nEncoder=1\n"
                            "Standards=0x80011\nStandard=" + standard +
                            "\nFrameRate=25\nLoop=1\nSource=s720.mpg\nStream0=s720.mpg\nStream2=s352.mpg\n");
  }
  // Checks that the factory would pick the encoder's controller, but then opens the test's
  // subclass instead, so that the video modes are scripted. It uses EXPECT and an early return
  // because the fatal assertions of the test library work in void functions only.
  HRESULT Open() {
    const std::vector<JxCaptureDevice> devices = JxListCaptureDevices(CLSID_VideoInputDeviceCategory);
    EXPECT_EQ(devices.size(), 1u);
    if (devices.empty()) return E_FAIL;
    moniker_ = JxCreateDeviceMoniker(devices[0]);
    EXPECT_EQ(ControllerKind(CreateKind()), CaptureControllerKind::Mpeg2HwEncoder);
    controller_ = new CTestEncoderController();
    controller_->AddRef();
    JXVideoDevice device{};
    device.size = kJXVideoDeviceSize;
    device.kind = GetCaptureDeviceFlags(moniker_);
    device.moniker = moniker_;
    return controller_->Initialize(&device);
  }
  // The factory's controller for the device, made and given up again.
  CDirectShowController* CreateKind() {
    factoryMade_ = CreateCaptureController(moniker_, 0);
    factoryMade_->AddRef();
    return factoryMade_;
  }
  // Copes with an Open() that failed halfway, since every pointer is checked first, and with a
  // second call, since every pointer is cleared. The graph is stopped before Shutdown takes it
  // apart, and the moniker goes last.
  void Close() {
    if (controller_) {
      controller_->Stop();
      controller_->Shutdown();
      EXPECT_EQ(controller_->Release(), 0u);
      controller_ = nullptr;
    }
    if (factoryMade_) factoryMade_->Release();
    factoryMade_ = nullptr;
    if (moniker_) moniker_->Release();
    moniker_ = nullptr;
  }
  // SelectPreset takes a position in the list, while the tests know the code in the low byte of
  // the preset id. The answer is -1 when no preset has that code.
  int32_t IndexOfCode(int32_t code) {
    for (size_t i = 0; i < controller_->Presets().size(); ++i)
      if ((controller_->Presets()[i].id & 0xFF) == code) return static_cast<int32_t>(i);
    return -1;
  }
  CTestEncoderController* controller_ = nullptr;
  CDirectShowController* factoryMade_ = nullptr;
  IMoniker* moniker_ = nullptr;
};

// Covers the state right after opening: the names and order of the presets, DVD Standard as the
// default, and the writes that program it.
TEST_F(Mpeg2HwEncoder, TheEncoderOpensWithItsFivePresetsAndIsProgrammedForDvdStandard) {
  DescribeEncoder("0x10");
  ASSERT_EQ(Open(), S_OK);
  EXPECT_EQ(controller_->VideoDeviceName(), "USB MPEG Encoder");
  std::vector<std::pair<int32_t, std::string>> presets;
  for (const CCapturePresetData& p : controller_->Presets()) presets.emplace_back(p.id & 0xFF, p.name);
  EXPECT_EQ(presets, (std::vector<std::pair<int32_t, std::string>>{{48, "MPEG: SVCD"},
                                                                   {73, "MPEG: DVD Longplay"},
                                                                   {74, "MPEG: DVD Standard"},
                                                                   {75, "MPEG: DVD HQ"},
                                                                   {49, "MPEG: User specific..."}}));
  int32_t current = -1;
  ASSERT_EQ(controller_->GetCurrentPreset(&current), S_OK);
  EXPECT_EQ(current, IndexOfCode(74));
  ASSERT_NE(controller_->RecordExporter(), nullptr);
  // What the device was given, as V4L2 controls; the mode byte (10) has no
  // counterpart and is logged alone.
  const std::vector<std::string> expected = {
      "V4L2_CID_MPEG_AUDIO_SAMPLING_FREQ=" + std::to_string(V4L2_MPEG_AUDIO_SAMPLING_FREQ_48000),
      "format=720x576",
      "V4L2_CID_MPEG_STREAM_TYPE=" + std::to_string(V4L2_MPEG_STREAM_TYPE_MPEG2_DVD),
      "V4L2_CID_MPEG_VIDEO_GOP_SIZE=15",
      "V4L2_CID_MPEG_VIDEO_B_FRAMES=2",
      "V4L2_CID_MPEG_VIDEO_BITRATE=5999400"};
  // Opening may log more than the final programming, so everything except the last six entries is
  // cut off. The size check before it keeps the erase from starting in front of the list. The bit
  // rate is 2222 * 2700 = 5999400.
  std::vector<std::string> logged = LoggedControls();
  ASSERT_GE(logged.size(), expected.size());
  logged.erase(logged.begin(), logged.end() - static_cast<std::ptrdiff_t>(expected.size()));
  EXPECT_EQ(logged, expected);
  const std::optional<SimulatedEncoderWrite> mode = LastWrite(kEncoderPropertyMode);
  ASSERT_TRUE(mode.has_value());
  EXPECT_EQ(mode->data, std::vector<BYTE>{10});
  EXPECT_TRUE(mode->settings.empty());
}

// Compares the raw bytes that each preset sends. Numbers are written with the low byte first, so
// size index 2 is sent as 2, 0, 0, 0.
TEST_F(Mpeg2HwEncoder, EachPresetProgramsItsStreamKindSizeIndexAndBitRate) {
  DescribeEncoder("0x10");
  ASSERT_EQ(Open(), S_OK);
  struct Case {
    int32_t code;
    uint32_t kind, sizeIndex, units;  // units: the bit rate in 2700 bit/s
    uint32_t sampleIndex;
  };
  // The encoder takes the bit rate in whole units of 2700 bit/s, cut down: 6000000 / 2700 is
  // 2222.2, so 2222. The round numbers beside the rows are therefore the asked rates, slightly
  // above those sent.
  const Case cases[] = {
      {48, 12, 1, 925, 0},   // 2,500,000; SVCD sound at 44100
      {73, 10, 2, 1111, 1},  // 3,000,000
      {74, 10, 0, 2222, 1},  // 6,000,000
      {75, 10, 0, 2962, 1},  // 8,000,000
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Emptied in every round, so that the last write of a property is this preset's own and a
    // property left out shows up as a missing value.
    ClearSimulatedEncoderWrites();
    ASSERT_EQ(controller_->SelectPreset(IndexOfCode(c.code)), S_OK);
    const std::optional<SimulatedEncoderWrite> kind = LastWrite(kEncoderPropertyStreamKind);
    const std::optional<SimulatedEncoderWrite> size = LastWrite(kEncoderPropertySizeIndex);
    const std::optional<SimulatedEncoderWrite> rate = LastWrite(kEncoderPropertyBitRate);
    const std::optional<SimulatedEncoderWrite> sound = LastWrite(kEncoderPropertySampleRate);
    const std::optional<SimulatedEncoderWrite> gop = LastWrite(kEncoderPropertyGop);
    ASSERT_TRUE(kind && size && rate && sound && gop);
    EXPECT_EQ(kind->data, (std::vector<BYTE>{static_cast<BYTE>(c.kind), 0, 0, 0}));
    EXPECT_EQ(size->data, (std::vector<BYTE>{static_cast<BYTE>(c.sizeIndex), 0, 0, 0}));
    EXPECT_EQ(sound->data, (std::vector<BYTE>{static_cast<BYTE>(c.sampleIndex), 0, 0, 0}));
    // The group length of 15 pictures is followed by 3, the distance between reference pictures,
    // which the device logs as 2 B frames.
    EXPECT_EQ(gop->data, (std::vector<BYTE>{15, 0, 0, 0, 3, 0, 0, 0}));
    // The bit-rate record: zero, the rate as 16 bits, then as 32 bits.
    const BYTE lo = static_cast<BYTE>(c.units & 0xFF), hi = static_cast<BYTE>(c.units >> 8);
    // With 2222 units, 0x08AE, the low byte is 0xAE and the high byte 0x08. The record then reads
    // 0, 0, 0, 0, AE, 08, AE, 08, 0, 0.
    EXPECT_EQ(rate->data, (std::vector<BYTE>{0, 0, 0, 0, lo, hi, lo, hi, 0, 0}));
  }
  // The user-specific preset writes nothing; it takes the encoder's own
  // format, here what DVD HQ left.
  ClearSimulatedEncoderWrites();
  const int32_t user = IndexOfCode(kEncoderPresetUser);
  controller_->SelectPreset(user);
  EXPECT_TRUE(SimulatedEncoderWrites().empty());
  // S_OK for the user-specific preset and 1 for the others tells whether the encoder's settings
  // can be edited for the current preset.
  EXPECT_EQ(controller_->QueryExporterSettingsState(), S_OK);
  controller_->SelectPreset(IndexOfCode(kEncoderPresetLongplay));
  EXPECT_EQ(controller_->QueryExporterSettingsState(), 1);
}

// The encoder stores an index, not a size, so the controller has to work out the picture from the
// index together with the current standard. The same index 2 means 240 lines for NTSC-M and 288
// for PAL-B.
TEST_F(Mpeg2HwEncoder, TheEncodersPictureSizeFollowsTheStandardAndTheSizeIndex) {
  DescribeEncoder("0x10");
  ASSERT_EQ(Open(), S_OK);
  controller_->SelectPreset(IndexOfCode(kEncoderPresetLongplay));  // size index 2
  struct Case {
    LONG standard;
    LONG width, height;
    REFERENCE_TIME duration;
  };
  // Just the PAL-B row has the 25-frame interval of 400000. For SECAM_L the lookup gives no size,
  // 0 x 0, together with the 29.97-frame interval.
  const Case cases[] = {
      {AnalogVideo_NTSC_M, 352, 240, 333667},
      {AnalogVideo_PAL_B, 352, 288, 400000},
      {AnalogVideo_SECAM_L, 0, 0, 333667},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.standard);
    ASSERT_EQ(controller_->SetVideoStandard(c.standard), S_OK);
    CCapturePresetData preset;
    CaptureFormat format{};
    // The flags name the parts to read from the device. The preset is filled beside the format, so
    // both have to agree on the width.
    controller_->ReadEncoderFormat(&format, kEncoderReadSize | kEncoderReadBitRate | kEncoderReadSampleRate, &preset);
    EXPECT_EQ(format.header.bmiHeader.biWidth, c.width);
    EXPECT_EQ(format.header.bmiHeader.biHeight, c.height);
    EXPECT_EQ(format.header.AvgTimePerFrame, c.duration);
    EXPECT_EQ(format.header.dwBitRate, 1111u * 2700u);
    EXPECT_EQ(preset.width, c.width);
    EXPECT_EQ(preset.sampleRate, 48000);
    EXPECT_DOUBLE_EQ(preset.frameRate, c.standard == AnalogVideo_PAL_B ? 25.0 : 30000.0 / 1001.0);
  }
}

// The first half uses a controller without a device, where each call has to fail or leave its
// record at zero; the second half repeats some of them on the opened encoder.
TEST_F(Mpeg2HwEncoder, PagesStatisticsAndWhatNeedsADevice) {
  auto* bare = new CMPEG2HWEncoderController(nullptr, nullptr, nullptr);
  bare->AddRef();
  EXPECT_EQ(bare->QueryExporterSettingsState(), 1);  // no exporter
  CaptureFormat format{};
  bare->ReadEncoderFormat(&format, kEncoderReadSize, nullptr);
  EXPECT_EQ(format.header.bmiHeader.biWidth, 0);
  EXPECT_EQ(bare->SetCaptureFormat(format, kCapturePin, 0, GUID_NULL), E_FAIL);
  EXPECT_EQ(bare->SetAudioDevice(nullptr), E_FAIL);
  EXPECT_EQ(bare->SelectPreset(0), E_INVALIDARG);
  EXPECT_EQ(bare->Release(), 0u);

  DescribeEncoder("0x10");
  ASSERT_EQ(Open(), S_OK);
  // A made-up handle: being non-null is all that the dialog call needs here. A null parent is
  // refused for the same flag.
  const HWND parent = reinterpret_cast<HWND>(0x42);
  EXPECT_EQ(controller_->ShowDeviceDialog(parent, kEncoderPagesFlag), E_FAIL);
  EXPECT_EQ(controller_->ShowDeviceDialog(parent, 1), S_OK);
  EXPECT_EQ(controller_->ShowDeviceDialog(nullptr, 1), E_FAIL);
  CaptureStatistics untouched;
  // The record is filled with a recognisable pattern and compared afterwards, which shows that the
  // sound statistics are left alone entirely. Zeros would not tell "untouched" from "set to 0".
  // The video statistics do overwrite it, with zeros while nothing is recorded.
  std::memset(&untouched, 0x5A, sizeof untouched);
  CaptureStatistics record = untouched;
  controller_->GetAudioStatistics(&record);
  EXPECT_EQ(std::memcmp(&record, &untouched, sizeof record), 0);
  controller_->GetVideoStatistics(&record);  // not recording
  EXPECT_EQ(record.streamTime, 0);
  EXPECT_EQ(record.frames, 0);
  // The sound comes in the stream.
  EXPECT_EQ(controller_->SetAudioDevice(nullptr), S_OK);
  EXPECT_EQ(controller_->AudioDeviceName(), "USB MPEG Encoder");
}

// Checks the chain from the capture filter through the demultiplexer to both decoders, then lets
// it run until pictures arrive. The video rectangle is the size of the default preset, 720 x 576.
TEST_F(Mpeg2HwEncoder, ThePreviewSplitsTheStreamAndDecodesItsPictures) {
  DescribeEncoder("0x10");
  ASSERT_EQ(Open(), S_OK);
  ASSERT_EQ(controller_->BuildPreviewGraph(2), S_OK);
  ASSERT_NE(controller_->last, nullptr);
  EXPECT_EQ(controller_->lastRect.right, 720);
  EXPECT_EQ(controller_->lastRect.bottom, 576);
  ASSERT_NE(controller_->Demultiplexer(), nullptr);
  EXPECT_TRUE(IsFilterConnectedTo(controller_->CaptureFilter(), controller_->Demultiplexer()));
  EXPECT_TRUE(IsFilterConnectedTo(controller_->Demultiplexer(), controller_->VideoDecoder()));
  EXPECT_TRUE(IsFilterConnectedTo(controller_->Demultiplexer(), controller_->AudioDecoder()));
  EXPECT_TRUE(IsFilterConnectedTo(controller_->AudioDecoder(), controller_->AudioRenderer()));
  SteppedClock clock;
  JxComPtr<IMediaFilter> timing;
  ASSERT_EQ(controller_->Graph()->QueryInterface(IID_IMediaFilter, timing.ReceiveVoid()), S_OK);
  // The clock has to be set before Run. It stands still until the test moves it, so the amount of
  // stream delivered does not depend on the speed of the machine.
  ASSERT_EQ(timing->SetSyncSource(&clock), S_OK);
  ASSERT_EQ(controller_->Run(), S_OK);
  CCountingRenderer* renderer = controller_->last->Renderer();
  // Clock units are 100 ns, so 20000000 is two seconds, 50 pictures at 25 a second. Waiting for 10
  // leaves room for the decoder's delay.
  clock.now += 20000000;  // two seconds of the stream
  EXPECT_TRUE(jxtest::WaitFor("decoded pictures", [&] { return renderer->frames >= 10; },
                              [&] { return std::to_string(renderer->frames.load()); }));
  // YUY2 takes 2 bytes a pixel, so a full picture has 829440 bytes.
  EXPECT_EQ(renderer->bytes, 720 * 576 * 2);
  controller_->Stop();
  // The clock is a local object, so the graph has to let go of it before the test ends, and after
  // Stop, when nothing is waiting on it.
  timing->SetSyncSource(nullptr);
  EXPECT_EQ(controller_->TearDownPreviewGraph(), S_OK);
  EXPECT_EQ(controller_->Demultiplexer(), nullptr);
  EXPECT_EQ(controller_->VideoDecoder(), nullptr);
}

// The controller first tries every video mode with a direct connection and starts over with an
// intelligent one, which may accept another subtype. A decoder limited to RGB24 makes the whole
// first pass fail.
TEST_F(Mpeg2HwEncoder, ADecoderWithoutYuy2PicturesIsConnectedByTheSecondPass) {
  DescribeEncoder("0x10");
  ASSERT_EQ(Open(), S_OK);
  // Replaces the registered decoder class for one build of the graph.
  JxRegisterComClass(CLSID_JxMpeg2VideoDecoder, CreateRgbOnlyDecoder);
  controller_->renderersTakeRgb = true;
  controller_->attempts.clear();
  const HRESULT built = controller_->BuildPreviewGraph(0x40);
  // Registers the regular decoders again before the result is checked, because a failing ASSERT
  // leaves the test at once and the replacement would stay for the tests that follow.
  JxRegisterMpegDecoderClasses();
  ASSERT_EQ(built, S_OK);
  // Every mode failed directly, for every subtype tried; the first mode of
  // the intelligent pass took the pictures as they come.
  ASSERT_GE(controller_->attempts.size(), 3u);
  std::vector<LONG> directKinds;
  // Goes up to the attempt before the last one; i + 1 is compared so that an empty list cannot
  // wrap the unsigned size.
  for (size_t i = 0; i + 1 < controller_->attempts.size(); ++i) {
    const auto& a = controller_->attempts[i];
    EXPECT_TRUE(a.direct) << i;
    EXPECT_EQ(a.result, E_FAIL) << i;
    directKinds.push_back(a.kind);
  }
  const auto& last = controller_->attempts.back();
  EXPECT_FALSE(last.direct);
  EXPECT_EQ(last.result, S_OK);
  // The second pass starts again from the first mode kind, and it succeeds there, so no further
  // attempt follows. Kind 5 has to be among the kinds tried directly before that.
  EXPECT_EQ(last.kind, directKinds.front());
  EXPECT_NE(std::find(directKinds.begin(), directKinds.end(), 5), directKinds.end());
  ASSERT_NE(controller_->last, nullptr);
  EXPECT_EQ(controller_->last->Renderer()->ConnectedSubtype(), MEDIASUBTYPE_RGB24);
  EXPECT_TRUE(IsFilterConnectedTo(controller_->VideoDecoder(), controller_->last->Renderer()));
}

// Records twice with one controller, so the second round also shows that tearing down the first
// recording leaves nothing in the way.
TEST_F(Mpeg2HwEncoder, ARecordingIsTheDevicesStreamAsItCameWrittenIntoAnMpegFile) {
  DescribeEncoder("0x10");
  ASSERT_EQ(Open(), S_OK);
  // Each preset's picture size is the stream the encoder makes for it.
  struct Case {
    int32_t code;
    const char* source;
    const char* width;
    const char* height;
    size_t leastBytes;  // two seconds at the preset's bit rate, nearly
  };
  // At 6000000 bit/s two seconds are about 1500000 bytes, and at 3000000 about 750000. The limits
  // lie a third below that, since the real stream does not keep exactly to its rate.
  const Case cases[] = {
      {kEncoderPresetStandard, "s720.mpg", "720", "576", 1000000},
      {kEncoderPresetLongplay, "s352.mpg", "352", "288", 500000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ASSERT_EQ(controller_->SelectPreset(IndexOfCode(c.code)), S_OK);
    auto* item = new RecordItem();
    item->AddRef();
    // The name is asked for with ".avi" and the controller changes the extension: take74.avi
    // becomes take74.mpg. The code in the name keeps the two recordings apart.
    std::snprintf(item->rib_FileName, sizeof item->rib_FileName, "%s/take%d.avi", folder_.c_str(), c.code);
    ASSERT_EQ(controller_->BuildRecordGraph(item), S_OK);
    // The tee feeds the writer and the preview at once, so the stream reaches the file without
    // passing through the demultiplexer.
    EXPECT_TRUE(IsFilterConnectedTo(controller_->RecordTee(), controller_->StreamWriter()));
    EXPECT_TRUE(IsFilterConnectedTo(controller_->RecordTee(), controller_->Demultiplexer()));
    SteppedClock clock;
    JxComPtr<IMediaFilter> timing;
    ASSERT_EQ(controller_->Graph()->QueryInterface(IID_IMediaFilter, timing.ReceiveVoid()), S_OK);
    ASSERT_EQ(timing->SetSyncSource(&clock), S_OK);
    ASSERT_EQ(controller_->Run(), S_OK);
    // Two seconds: 50 pieces of the preset's rate.
    clock.now += 20000000 - 1;
    JxComPtr<IJXCaptureWriterControl> writer;
    ASSERT_EQ(controller_->StreamWriter()->QueryInterface(IID_IJXCaptureWriterControl, writer.ReceiveVoid()), S_OK);
    LONGLONG pieces = 0;
    EXPECT_TRUE(jxtest::WaitFor("the stream's pieces", [&] {
      writer->GetWrittenCounts(&pieces, nullptr);
      return pieces >= 50;
    }));
    controller_->Stop();
    timing->SetSyncSource(nullptr);
    // The name and the byte count are read while the writer is still in place; the teardown below
    // ends the recording.
    const std::string file = controller_->GetVideoFileName();
    EXPECT_EQ(file, folder_ + "/take" + std::to_string(c.code) + ".mpg");
    LONGLONG bytes = 0;
    writer->GetVideoBytes(&bytes, 0);
    // Drops the test's own reference before the output is ended, so that it does not keep the
    // writer alive through the teardown.
    writer = nullptr;
    EXPECT_EQ(controller_->EndRecordOutput(), S_OK);
    controller_->TearDownRecordGraph();
    item->Release();
    // The file holds the stream's bytes as the device sent them.
    const std::vector<BYTE> written = ReadAll(file);
    const std::vector<BYTE> source = ReadAll(folder_ + "/" + c.source);
    ASSERT_EQ(static_cast<LONGLONG>(written.size()), bytes);
    ASSERT_GT(written.size(), c.leastBytes);
    // Has to hold before the comparison below, which takes its length from the recording and would
    // otherwise read past the end of the source. It also makes sure that the device had not yet
    // started the file over.
    ASSERT_LE(written.size(), source.size());
    EXPECT_TRUE(std::equal(written.begin(), written.end(), source.begin()));
    using readerfix::FfprobeStream;
    // An independent reader has to recognise the recording too: the picture size is the preset's,
    // and the sound is still the original MP2 at 48000.
    EXPECT_EQ(FfprobeStream(file, "v:0", "stream=codec_name,width,height"),
              (std::vector<std::string>{"mpeg2video", c.width, c.height}));
    EXPECT_EQ(FfprobeStream(file, "a:0", "stream=codec_name,sample_rate"), (std::vector<std::string>{"mp2", "48000"}));
  }
}

}  // namespace

namespace {

// The folder does not exist, so the writer cannot open its file. The build has to fail as a whole,
// take back the tee and the writer it had started with, and not create the folder. The fixture
// then closes the controller as usual, which shows that it is still usable after the failure.
TEST_F(Mpeg2HwEncoder, ARecordingWhoseFileCannotBeOpenedFailsWithoutAWriterLeft) {
  DescribeEncoder("0x10");
  ASSERT_EQ(Open(), S_OK);
  auto* item = new RecordItem();
  item->AddRef();
  std::snprintf(item->rib_FileName, sizeof item->rib_FileName, "%s/no such folder/take.avi", folder_.c_str());
  EXPECT_TRUE(FAILED(controller_->BuildRecordGraph(item)));
  EXPECT_EQ(controller_->StreamWriter(), nullptr);
  EXPECT_EQ(controller_->RecordTee(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/no such folder"));
  // The test holds its own reference to the item and gives it up here, whether or not the build
  // succeeded.
  item->Release();
}

}  // namespace
