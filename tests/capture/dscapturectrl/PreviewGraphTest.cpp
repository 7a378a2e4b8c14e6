// The capture preview on simulated devices: the search over subtypes and
// video output modes as the scripted modes answer it, the picture reaching
// the preview renderer, the snapshot branch beside it (behind a smart tee,
// or directly on a free capture pin) writing the frame the camera sent, the
// deinterlace setting after a build, and taking the preview apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "../capturebase/SimulatedCaptureFixture.h"
#include "ControllerFixture.h"
#include "StubExporter.h"
#include "capture/capturebase/RecordItem.h"
#include "capture/filters/CaptureWriter.h"
#include "capture/common/CaptureInstall.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "formats/support/FfmpegTool.h"
#include "capture/filters/DvDecoders.h"
#include "capture/dscapturectrl/StatisticsFilter.h"
#include "core/files/CopyNames.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "outside/jpeg/JpegCodec.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/FilterBase.h"
#include "platform/media/dshow/GraphHelpers.h"
#include "support/Deadline.h"
#include "monitor/ddraw/VideoWindowPresenter.h"
#include "monitor/graphics/CPreviewMonitor.h"
#include "platform/mfc/Wnd.h"
#include "monitor/videomode/JxVideoRendererFilter.h"
#include "monitor/videomode/JxVideoSourceFilter.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include <QImage>
#include <cstdlib>

namespace {

using capturefix::kHeight;
using capturefix::kWidth;

// These two class ids are never used to create an object. The filters below are made with new and
// carry the ids, so that CountOfClass and ClassOfPeerFilter can recognise them in a graph.
JX_DEFINE_GUID(CLSID_TestPreviewRenderer, 0x1C0D5E11, 0x2A7B, 0x4F3C, 0x8E, 0x21, 0x6B, 0x90, 0x3D, 0x4A, 0x55, 0x01);
JX_DEFINE_GUID(CLSID_TestPreviewSource, 0x1C0D5E12, 0x2A7B, 0x4F3C, 0x8E, 0x21, 0x6B, 0x90, 0x3D, 0x4A, 0x55, 0x02);
// The tests compare these two subtypes with what the controller hands to the mode it creates, so
// their values have to equal the ones the controller uses.
JX_DEFINE_GUID(TEST_SUBTYPE_Overlay, 0xE436EB7F, 0x524F, 0x11CE, 0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
JX_DEFINE_GUID(TEST_SUBTYPE_VPVideo, 0x5A9B6A40, 0x1A22, 0x11D1, 0xBA, 0xD9, 0x00, 0x60, 0x97, 0x44, 0x11, 0x1A);

// A file that cannot be opened gives an empty vector and no error. The loops over frames then run
// zero times, and the caller's check on the result fails instead.
std::vector<BYTE> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// Peak signal-to-noise ratio over size bytes, which must not be zero. The bytes are widened to int
// before the subtraction, so negative differences do not wrap. Identical buffers have a mean
// square error of 0 and answer 99 in place of a division by zero. If every byte is off by 5, the
// error is 25 and the result is 10 * log10(65025 / 25), about 34 dB.
double Psnr(const BYTE* a, const BYTE* b, size_t size) {
  double sum = 0;
  for (size_t i = 0; i < size; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  const double mse = sum / static_cast<double>(size);
  return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// The renderer of a scripted video output mode: takes video of the subtypes
// it is given and keeps the last frame.
class CScriptedRenderer : public CJxBaseFilter {
 public:
  // The accepted subtypes are fixed for the life of the renderer, and an empty list makes it
  // refuse every connection.
  explicit CScriptedRenderer(std::vector<GUID> accepts)
      : CJxBaseFilter(CLSID_TestPreviewRenderer), accepts_(std::move(accepts)) {
    input_ = AddPin(PINDIR_INPUT, u"Input");
  }
  // This answer scripts the search. A pin whose video subtype is in the list connects directly;
  // other types are refused, and the controller has to try another subtype, another mode or a
  // converter.
  bool CheckMediaType(CJxPin*, const AM_MEDIA_TYPE& type) override {
    return type.majortype == MEDIATYPE_Video &&
           std::find(accepts_.begin(), accepts_.end(), type.subtype) != accepts_.end();
  }
  // The bytes are copied because the sample's buffer can be filled again once this returns. The
  // lock keeps a test from reading the vector while it is being replaced.
  HRESULT ReceiveSample(CJxPin*, IMediaSample* sample) override {
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    std::lock_guard<std::mutex> guard(lock_);
    last_.assign(data, data + sample->GetActualDataLength());
    // Counted after the copy, so a test that has seen the count rise finds a picture in last_.
    ++frames;
    return S_OK;
  }
  // Returns a copy made under the lock, so the caller can compare it at leisure while the graph
  // goes on delivering.
  std::vector<BYTE> LastFrame() {
    std::lock_guard<std::mutex> guard(lock_);
    return last_;
  }
  CJxPin* Input() const { return input_; }
  // Atomic because the waiting tests poll it without taking the lock.
  std::atomic<int> frames{0};

 private:
  std::vector<GUID> accepts_;
  CJxPin* input_ = nullptr;
  std::mutex lock_;
  std::vector<BYTE> last_;
};

// A DirectShow video output mode whose renderer is a scripted one; it enters
// its renderer in the graph when it is made, as the monitor's modes do.
class CScriptedMode : public IJxVideoMode, public IJxDShowVideoMode {
 public:
  // The reference from new belongs to the mode until its last Release, and the graph takes one of
  // its own when the filter is added. The graph pointer is borrowed, so the graph has to outlive
  // any call to Close with 1 or 2.
  CScriptedMode(IGraphBuilder* graph, std::vector<GUID> accepts) : graph_(graph) {
    renderer_ = new CScriptedRenderer(std::move(accepts));
    graph_->AddFilter(renderer_, u"Scripted Video Renderer");
  }
  HRESULT QueryInterface(REFIID riid, void** object) override {
    // Both bases derive from IUnknown, so a plain conversion would be ambiguous. IUnknown is
    // answered through IJxVideoMode each time, which gives the object one identity.
    if (riid == IID_IJxVideoMode || riid == IID_IUnknown) *object = static_cast<IJxVideoMode*>(this);
    else if (riid == IID_IJxDShowVideoMode) *object = static_cast<IJxDShowVideoMode*>(this);
    else *object = nullptr;
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++count_; }
  ULONG Release() override {
    // The new count is kept in a local because the member is gone once the object has deleted
    // itself.
    const ULONG left = --count_;
    if (left == 0) {
      renderer_->Release();
      delete this;
    }
    return left;
  }
  HRESULT Initialize(const VideoModeParams*, DWORD, IJxVideoModeLock*) override { return S_OK; }
  // Flag 2 unplugs the renderer's pins and flag 1 takes the filter out of the graph. Each flag is
  // noted in order, even one that does nothing here, so a test can check the sequence the
  // controller used.
  HRESULT Close(DWORD flags) override {
    closes.push_back(flags);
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
  // The scripted renderer is both the first and the last filter of this mode, so both getters hand
  // out the same object.
  HRESULT GetRendererFilter(IBaseFilter** filter) override { return GetInputFilter(filter); }
  HRESULT GetMediaType(AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
  HRESULT CheckVideoWindowOwner(DWORD) override { return S_OK; }
  HRESULT GetInputFilter(IBaseFilter** filter) override {
    *filter = renderer_;
    // The caller receives a reference of its own and has to release it.
    renderer_->AddRef();
    return S_OK;
  }
  // Connects no pins. It only notes that the controller went on to this step after its search.
  HRESULT Connect(DWORD) override {
    started = true;
    return S_OK;
  }
  CScriptedRenderer* Renderer() const { return renderer_; }
  std::vector<DWORD> closes;
  bool started = false;

 private:
  IGraphBuilder* graph_;
  CScriptedRenderer* renderer_;
  // Starts at 1 for the reference that CreateDirectShowVideoMode hands to its caller.
  ULONG count_ = 1;
};

// One attempt of the search: the mode kind and the subtype handed on.
struct Attempt {
  LONG kind;
  GUID subtype;
};

// Runs the controller's own search and graph building, but replaces the step that makes a video
// output mode, so each attempt is recorded and answered by a scripted renderer. The setters reach
// state that a card or a dialog would otherwise supply.
class CPreviewController : public CDirectShowController {
 public:
  CPreviewController() : CDirectShowController(nullptr, nullptr, nullptr) {}
  HRESULT CreateDirectShowVideoMode(IJxVideoMode** mode, IGraphBuilder* graph, const RECT* rect, double, double,
                                    const GUID* subtype, LONG kind) override {
    // Noted before the mode exists, so refused attempts are in the list as well. The subtype must
    // not be null here.
    attempts.push_back({kind, *subtype});
    // Without a rectangle the value of an earlier call stays in lastRect.
    if (rect) lastRect = *rect;
    // Each attempt enters a new renderer in the graph. The controller has to take the refused ones
    // out again, which the tests check by counting filters of this class.
    auto* made = new CScriptedMode(graph, accepts);
    *mode = made;
    // A borrowed pointer. A test that wants to look at the mode after the tear-down has to add a
    // reference first.
    last = made;
    return S_OK;
  }
  void SetDeviceKind(DWORD kind) { m_nDeviceKind = kind; }
  // Exchanges the controller's counted reference; null just gives the old one back. The old pin is
  // released before the new one is added, so passing the pin already held relies on the caller
  // having its own reference, as the tests do.
  void SetPreviewPin(IPin* pin) {
    if (m_pPreviewPin) m_pPreviewPin->Release();
    m_pPreviewPin = pin;
    if (pin) pin->AddRef();
  }
  // Takes over the caller's reference without adding one, and does not release a mode that was
  // there before.
  void SetVideoOutput(IUnknown* mode) { m_pVideoOutput = mode; }
  // The exporter stays the caller's.
  void UseExporter(IJXVideoExport* exporter) { m_pRecordExporter = exporter; }
  RECT lastRect{};
  void AdoptGrabber(IBaseFilter* grab, IBaseFilter* renderer) { SetGrabber(grab, renderer); }
  // Copied into each renderer as it is made, so a test has to set it before building. A later
  // change does not reach a renderer that already exists.
  std::vector<GUID> accepts{MEDIASUBTYPE_YUY2};
  std::vector<Attempt> attempts;
  CScriptedMode* last = nullptr;  // the newest mode (owned by the controller or released)
};

// A second source pin in the graph standing in for a card's video-port or
// preview pin (it offers the overlay and video-port subtypes).
class CPreviewSource : public CJxBaseFilter {
 public:
  CPreviewSource() : CJxBaseFilter(CLSID_TestPreviewSource) {
    // The pin offers types but this class delivers no samples, so a picture in a snapshot can only
    // have come from the camera's capture pin.
    CJxPin* pin = AddPin(PINDIR_OUTPUT, u"Preview");
    pin->SetCategory(PIN_CATEGORY_PREVIEW);
    pin->AddMediaType(JxMediaType(MEDIATYPE_Video, TEST_SUBTYPE_Overlay));
    pin->AddMediaType(JxMediaType(MEDIATYPE_Video, TEST_SUBTYPE_VPVideo));
  }
};

// The card's preview pin in the controller's graph, as the controller's
// preview pin.
JxComPtr<IPin> AddPreviewPin(CPreviewController* controller) {
  JxComPtr<IBaseFilter> card;
  // Attach takes over the reference from new. When the function returns, the graph's own reference
  // keeps the filter alive.
  card.Attach(new CPreviewSource());
  JxComPtr<IPin> pin;
  // FindUnconnectedPin answers 0 on success. If either step fails, the result is an empty pointer,
  // which the callers assert against before they build.
  if (FAILED(controller->Graph()->AddFilter(card.Get(), u"Preview Card")) ||
      FindUnconnectedPin(card.Get(), pin.Receive()) != 0)
    return JxComPtr<IPin>();
  // From here the controller and the caller each hold a reference. The tests give the controller's
  // back with SetPreviewPin(nullptr) before they shut it down.
  controller->SetPreviewPin(pin.Get());
  return pin;
}

std::vector<JxComPtr<IBaseFilter>> FiltersOf(IGraphBuilder* graph) {
  std::vector<JxComPtr<IBaseFilter>> filters;
  JxComPtr<IEnumFilters> list;
  // A missing graph counts as an empty one, so CountOfClass answers 0 for it.
  if (!graph || FAILED(graph->EnumFilters(list.Receive()))) return filters;
  IBaseFilter* filter = nullptr;
  while (list->Next(1, &filter, nullptr) == S_OK) {
    JxComPtr<IBaseFilter> held;
    // Next returns the filter with a reference already added, so it is attached and not copied;
    // copying would leak one for each filter.
    held.Attach(filter);
    filters.push_back(std::move(held));
  }
  return filters;
}

// Several filters of one class are counted separately, which is how a renderer left over from a
// refused attempt shows up.
int CountOfClass(IGraphBuilder* graph, const CLSID& classId) {
  int count = 0;
  for (auto& filter : FiltersOf(graph)) {
    CLSID id{};
    filter->GetClassID(&id);
    if (id == classId) ++count;
  }
  return count;
}

// True as soon as one pin has a peer. The loop still goes on to the end, and each pin is released
// in its own round.
bool HasConnectedPin(IBaseFilter* filter) {
  JxComPtr<IEnumPins> pins;
  filter->EnumPins(pins.Receive());
  IPin* pin = nullptr;
  bool connected = false;
  while (pins->Next(1, &pin, nullptr) == S_OK) {
    JxComPtr<IPin> peer;
    if (SUCCEEDED(pin->ConnectedTo(peer.Receive())) && peer) connected = true;
    pin->Release();
  }
  return connected;
}

// Answers GUID_NULL for a null pin and for an unconnected one, so comparing with GUID_NULL tells
// whether a pin is still free.
CLSID ClassOfPeerFilter(IPin* pin) {
  CLSID id = GUID_NULL;
  JxComPtr<IPin> peer;
  if (!pin || FAILED(pin->ConnectedTo(peer.Receive())) || !peer) return id;
  PIN_INFO info{};
  peer->QueryPinInfo(&info);
  // QueryPinInfo hands out the filter with a reference added, which has to be given back after its
  // class id is read.
  if (info.pFilter) {
    info.pFilter->GetClassID(&id);
    info.pFilter->Release();
  }
  return id;
}

// Gives the tests a bound controller, an ordered way to shut it down and a measure for the stills.
// The deinterlace setting and the QX150 entry outlive a single test, so they are reset around each
// one.
class PreviewGraph : public capturefix::SimulatedCaptureTest {
 protected:
  void SetUp() override {
    SimulatedCaptureTest::SetUp();
    // BuildPreviewGraph writes this entry. A value left by an earlier test would satisfy the check
    // for 129 or break the check that nothing was written.
    ProgramSettings.VideoModeSettings.erase("Capture_DeinterlaceFlags");
  }
  void TearDown() override {
    ProgramSettings.VideoModeSettings.erase("Capture_DeinterlaceFlags");
    // One test sets this entry to 1, which would keep later builds from writing the deinterlace
    // setting.
    WriteProgramIniInt("VideoCapture", "QX150", 0);
    SimulatedCaptureTest::TearDown();
  }
  // A camera of ten moving pictures, bound, with a JXV preset current.
  CPreviewController* Open(int64_t presetKind = 1024, const std::string& extra = "") {
    // A test may open several controllers in the same folder, as the one on preset kinds does, so
    // the pictures are written once and used again.
    if (!std::filesystem::exists(folder_ + "/camera.yuv")) Provide(capturefix::CameraFrames(10), "camera.yuv");
    DescribeCamera("camera", "Simulated Camera", extra);
    auto* controller = new CPreviewController();
    capturefix::BindFirstVideoDevice(controller);
    controller->SetCurrentPresetFormat({30, kWidth, kHeight});  // an index without a preset behind it
    // A negative kind leaves the controller without a current preset kind. The parameter is 64
    // bits wide so that -1 stays apart from the DWORD kinds.
    if (presetKind >= 0) controller->SetCurrentPresetKind(static_cast<DWORD>(presetKind));
    return controller;
  }
  void Close(CPreviewController* controller) {
    // The graph is stopped before the controller lets go of its parts. The last Release has to
    // reach 0, so a reference to the controller leaked anywhere in a test shows up here.
    controller->Stop();
    EXPECT_EQ(controller->Shutdown(), S_OK);
    EXPECT_EQ(controller->Release(), 0u);
  }
  // The still against the camera's ten pictures: the best match in dB.
  double BestMatchOfSnapshot(const std::string& file) {
    // The still is a JPEG and was converted from YUV, so it cannot be compared byte for byte.
    // Which of the ten pictures was caught depends on timing, so each is tried and the closest
    // counts.
    const std::vector<BYTE> jpeg = ReadAll(file);
    CJpegDecoder decoder;
    int width = 0, height = 0;
    // An unreadable still or one of another size answers 0 dB, which fails the callers' limit of
    // 25.
    if (!decoder.ReadSize(jpeg.data(), jpeg.size(), &width, &height) || width != kWidth || height != kHeight) return 0;
    // Three bytes a pixel with no padding between rows, the same layout as the reference frames,
    // so one Psnr call covers a whole picture.
    std::vector<BYTE> decoded(static_cast<size_t>(kWidth) * kHeight * 3);
    if (!decoder.DecodeBgr24(jpeg.data(), jpeg.size(), decoded.data(), kWidth * 3, kWidth, kHeight)) return 0;
    const std::vector<BYTE> frames = ReadAll(capturefix::CameraFramesBgr(10));
    double best = 0;
    for (size_t at = 0; at + decoded.size() <= frames.size(); at += decoded.size())
      best = std::max(best, Psnr(decoded.data(), frames.data() + at, decoded.size()));
    return best;
  }
};

TEST_F(PreviewGraph, ACameraShowsItsPictureInTheRendererAndTheSnapshotIsAFrameItSent) {
  CPreviewController* controller = Open();
  ASSERT_EQ(controller->BuildPreviewGraph(0), S_OK);
  // The capture setting's mode first (4 by default), connected directly.
  ASSERT_EQ(controller->attempts.size(), 1u);
  EXPECT_EQ(controller->attempts[0].kind, ProgramSettings.VideoOptimizationModeCapture);
  EXPECT_EQ(controller->attempts[0].subtype, MEDIASUBTYPE_YUY2);
  CScriptedMode* mode = controller->last;
  // The cast picks the same base that QueryInterface and CreateDirectShowVideoMode use; the
  // pointer to the whole object would not convert to IUnknown unambiguously.
  ASSERT_EQ(controller->VideoOutput(), static_cast<IJxVideoMode*>(mode));
  EXPECT_TRUE(mode->started);
  // The capture pin feeds the tee; its outputs the renderer and the grabber,
  // which feeds the null renderer.
  ASSERT_NE(controller->SnapshotTee(), nullptr);
  EXPECT_EQ(ClassOfPeerFilter(controller->CapturePin()), CLSID_SmartTee);
  EXPECT_EQ(ClassOfPeerFilter(mode->Renderer()->Input()), CLSID_SmartTee);
  ASSERT_NE(controller->Grabber(), nullptr);
  EXPECT_TRUE(IsFilterConnectedTo(controller->Grabber(), controller->GrabberRenderer()));
  EXPECT_EQ(ProgramSettings.VideoModeSettings["Capture_DeinterlaceFlags"], "129");

  ASSERT_EQ(controller->Run(), S_OK);
  ASSERT_TRUE(jxtest::WaitFor("three frames in the renderer", [&] { return mode->Renderer()->frames.load() >= 3; }));
  const std::vector<BYTE> shown = mode->Renderer()->LastFrame();
  const std::vector<BYTE> sent = ReadAll(capturefix::CameraFrames(10));
  // YUY2 packs two bytes for each pixel.
  const size_t frameSize = static_cast<size_t>(kWidth) * kHeight * 2;
  ASSERT_EQ(shown.size(), frameSize);
  bool isAFrameSent = false;
  // Nothing between the camera and this renderer converts the picture, so it has to equal one of
  // the ten frames exactly.
  for (size_t at = 0; at + frameSize <= sent.size(); at += frameSize)
    isAFrameSent = isAFrameSent || std::memcmp(shown.data(), sent.data() + at, frameSize) == 0;
  EXPECT_TRUE(isAFrameSent);
  const std::string still = folder_ + "/still.jpg";
  // Taken while the graph runs, since the grabber needs a frame to pass through it.
  EXPECT_EQ(controller->TakeSnapShot(still.c_str()), S_OK);
  controller->Stop();
  // 25 dB corresponds to a mean square error of about 206, or roughly 14 levels a byte. That
  // leaves room for the colour conversion and the JPEG loss.
  EXPECT_GT(BestMatchOfSnapshot(still), 25.0);

  // Taken apart: the renderer closed with 2 then 1, the branches out of the
  // graph, the device still in it.
  mode->AddRef();
  // The reference added just before keeps the mode alive after the controller drops its own, so
  // its list of closes can still be read.
  EXPECT_EQ(controller->TearDownPreviewGraph(), S_OK);
  EXPECT_EQ(mode->closes, (std::vector<DWORD>{2, 1}));
  mode->Release();
  EXPECT_EQ(controller->VideoOutput(), nullptr);
  EXPECT_EQ(controller->SnapshotTee(), nullptr);
  EXPECT_EQ(controller->Grabber(), nullptr);
  EXPECT_EQ(FiltersOf(controller->Graph()).size(), 1u);
  Close(controller);
}

// A USB sound-and-picture grabber: the preview's pictures pass the
// statistics filter "Statistics AVI" on their way to the renderer, and the
// tear-down takes it out again.
TEST_F(PreviewGraph, AUsbSoundGrabbersPicturesPassTheStatisticsFilter) {
  // These ids are the difference from the camera of the first test, whose capture pin went
  // straight to the tee. With them the controller puts the statistics filter in.
  CPreviewController* controller = Open(1024, "Vendor=2c4a\nProduct=0031\n");
  ASSERT_EQ(controller->BuildPreviewGraph(0), S_OK);
  ASSERT_EQ(CountOfClass(controller->Graph(), CLSID_JXStatisticsAvi), 1);
  JxComPtr<IBaseFilter> statistics;
  ASSERT_EQ(controller->Graph()->FindFilterByName(u"Statistics AVI", statistics.Receive()), S_OK);
  // The filter sits right behind the capture pin, ahead of any tee, so the pictures for both the
  // renderer and the snapshot pass through it.
  EXPECT_EQ(ClassOfPeerFilter(controller->CapturePin()), CLSID_JXStatisticsAvi);
  CScriptedMode* mode = controller->last;
  ASSERT_NE(mode, nullptr);
  ASSERT_EQ(controller->Run(), S_OK);
  ASSERT_TRUE(jxtest::WaitFor("three frames in the renderer", [&] { return mode->Renderer()->frames.load() >= 3; }));
  controller->Stop();
  EXPECT_EQ(controller->TearDownPreviewGraph(), S_OK);
  EXPECT_EQ(CountOfClass(controller->Graph(), CLSID_JXStatisticsAvi), 0);
  Close(controller);
}

// A DV camcorder's capture pin offers DV: the preview decodes it through
// "DVVideoCodec", whose output feeds the renderer chain; the tear-down
// leaves the decoder in the graph for the recording.
TEST_F(PreviewGraph, ADvCamcordersPreviewGoesThroughTheDvDecoder) {
  // One second at 25 frames a second, so 25 DV frames without sound.
  Provide(readerfix::FfmpegFixture("preview-tape.dv",
                                   {"-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25", "-t", "1", "-c:v", "dvvideo",
                                    "-pix_fmt", "yuv420p", "-an", "-f", "dv"}),
          "tape.dv");
  Describe("camcorder", "[Device]\nCategory=video\nFriendlyName=DV Camcorder\nBus=firewire\nMedia=video/dvsd\n"
                        "Tape=1\nSource=tape.dv\nFrameRate=25\n");
  // Open is not used because it would describe the YUV camera; this device reads the tape file
  // instead.
  auto* controller = new CPreviewController();
  capturefix::BindFirstVideoDevice(controller);
  controller->SetCurrentPresetKind(1024);
  // The scripted renderer takes the whole list of renderer subtypes here, so the test does not
  // depend on which one the decoder settles on.
  controller->accepts = RendererSubtypes();
  ASSERT_EQ(controller->BuildPreviewGraph(0), S_OK);
  ASSERT_EQ(CountOfClass(controller->Graph(), CLSID_DVVideoCodec), 1);
  JxComPtr<IBaseFilter> decoder;
  ASSERT_EQ(controller->Graph()->FindFilterByName(u"DVVideoCodec", decoder.Receive()), S_OK);
  EXPECT_EQ(ClassOfPeerFilter(controller->CapturePin()), CLSID_DVVideoCodec);
  // The decoder's picture goes on (through the snapshot tee) to the renderer.
  CScriptedMode* mode = controller->last;
  ASSERT_NE(mode, nullptr);
  JxComPtr<IPin> fed;
  ASSERT_EQ(mode->Renderer()->Input()->ConnectedTo(fed.Receive()), S_OK);
  PIN_INFO info{};
  fed->QueryPinInfo(&info);
  ASSERT_NE(info.pFilter, nullptr);
  CLSID feeding{};
  info.pFilter->GetClassID(&feeding);
  // The decoder pointer holds its own reference, so comparing addresses is valid. The comparison
  // comes before the reference from QueryPinInfo is given back.
  const bool direct = info.pFilter == decoder.Get();
  info.pFilter->Release();
  // Either route is accepted: the decoder feeding the renderer itself, or a tee between them. In
  // the second case the next check makes sure the decoder is what feeds the tee.
  EXPECT_TRUE(direct || feeding == CLSID_SmartTee);
  if (feeding == CLSID_SmartTee) EXPECT_TRUE(IsFilterConnectedTo(decoder.Get(), controller->SnapshotTee()));
  EXPECT_EQ(controller->TearDownPreviewGraph(), S_OK);
  EXPECT_EQ(CountOfClass(controller->Graph(), CLSID_DVVideoCodec), 1);
  Close(controller);
}

// A Video4Linux web camera (the real picture capture filter on a simulated
// node) is previewed like any camera: its pictures reach the renderer and
// the snapshot.
TEST_F(PreviewGraph, AVideo4LinuxCameraShowsThePicturesItsNodeFillsAndItsSnapshotIsOneOfThem) {
  CPreviewController* controller =
      Open(1024, "V4l2=1\nFormats=" + std::to_string(kWidth) + "x" + std::to_string(kHeight) + "@30/YUYV;" +
                     std::to_string(kWidth) + "x" + std::to_string(kHeight) + "@30/MJPG\n");
  ASSERT_GE(controller->CaptureFormatCount(), 1);
  // The node lists YUYV ahead of MJPG, so the first format has to be YUY2, which the renderer
  // accepts by default.
  EXPECT_TRUE(controller->CaptureFormats()[0].mediaType.subtype == MEDIASUBTYPE_YUY2);
  ASSERT_EQ(controller->BuildPreviewGraph(0), S_OK);
  CScriptedMode* mode = controller->last;
  ASSERT_NE(mode, nullptr);
  ASSERT_EQ(controller->Run(), S_OK);
  ASSERT_TRUE(jxtest::WaitFor("three frames in the renderer", [&] { return mode->Renderer()->frames.load() >= 3; }));
  const std::vector<BYTE> shown = mode->Renderer()->LastFrame();
  const std::vector<BYTE> sent = ReadAll(capturefix::CameraFrames(10));
  // YUYV on the node and YUY2 in the graph have the same byte order, so the frames can be compared
  // unchanged.
  const size_t frameSize = static_cast<size_t>(kWidth) * kHeight * 2;
  ASSERT_EQ(shown.size(), frameSize);
  bool isAFrameSent = false;
  for (size_t at = 0; at + frameSize <= sent.size(); at += frameSize)
    isAFrameSent = isAFrameSent || std::memcmp(shown.data(), sent.data() + at, frameSize) == 0;
  EXPECT_TRUE(isAFrameSent);
  const std::string still = folder_ + "/still.jpg";
  EXPECT_EQ(controller->TakeSnapShot(still.c_str()), S_OK);
  controller->Stop();
  EXPECT_GT(BestMatchOfSnapshot(still), 25.0);
  EXPECT_EQ(controller->TearDownPreviewGraph(), S_OK);
  Close(controller);
}

TEST_F(PreviewGraph, BothModesFailingDirectlyThePreviewIsBuiltInPassOneWithNoFailedRendererLeft) {
  CPreviewController* controller = Open();
  controller->accepts = {MEDIASUBTYPE_RGB24};  // the camera gives YUY2: only a converter reaches it
  ASSERT_EQ(controller->BuildPreviewGraph(0x40), S_OK);
  // Pass 0: four subtypes with both modes, all direct and refused; pass 1:
  // the first mode through the converter.
  ASSERT_EQ(controller->attempts.size(), 9u);
  // The kinds alternate within each subtype: attempts 0 and 1 are the first subtype with both
  // modes, 2 and 3 the next, up to 7 for the fourth.
  for (size_t i = 0; i < 8; ++i)
    EXPECT_EQ(controller->attempts[i].kind, i % 2 == 0 ? ProgramSettings.VideoOptimizationModeCapture : 5) << i;
  EXPECT_EQ(controller->attempts[8].kind, ProgramSettings.VideoOptimizationModeCapture);
  // Nine renderers were entered in the graph, one for each attempt. The eight refused ones must
  // have been taken out again.
  EXPECT_EQ(CountOfClass(controller->Graph(), CLSID_TestPreviewRenderer), 1);
  // Looks beyond the renderers: a converter tried and then abandoned would stand in the graph
  // without a connection.
  for (auto& filter : FiltersOf(controller->Graph())) EXPECT_TRUE(HasConnectedPin(filter.Get()));
  EXPECT_EQ(controller->Grabber(), nullptr);  // 0x40: no snapshot branch
  EXPECT_EQ(controller->SnapshotTee(), nullptr);
  Close(controller);
}

TEST_F(PreviewGraph, AVideoPortCardRendersItsPreviewPinWithTheOverlaySubtypeAndGrabsOnTheFreeCapturePin) {
  CPreviewController* controller = Open();
  controller->accepts = {TEST_SUBTYPE_Overlay};
  // With this device kind the preview pin is tried first, so a single attempt is enough. Without
  // it the capture pin comes first, as the second-stage test shows.
  controller->SetDeviceKind(0x70);
  JxComPtr<IPin> previewPin = AddPreviewPin(controller);
  ASSERT_NE(previewPin.Get(), nullptr);

  ASSERT_EQ(controller->BuildPreviewGraph(0), S_OK);
  ASSERT_EQ(controller->attempts.size(), 1u);
  EXPECT_EQ(controller->attempts[0].subtype, TEST_SUBTYPE_Overlay);
  EXPECT_EQ(ClassOfPeerFilter(previewPin.Get()), CLSID_TestPreviewRenderer);
  // No tee: the grab branch hangs on the capture pin itself.
  EXPECT_EQ(controller->SnapshotTee(), nullptr);
  ASSERT_NE(controller->Grabber(), nullptr);
  // Checks that the capture pin is in use, but not by which class, since the grabber need not be
  // its direct neighbour.
  EXPECT_NE(ClassOfPeerFilter(controller->CapturePin()), GUID_NULL);
  ASSERT_EQ(controller->Run(), S_OK);
  const std::string still = folder_ + "/direct.jpg";
  // The preview pin's source sends nothing, so this picture has to come over the capture pin.
  EXPECT_EQ(controller->TakeSnapShot(still.c_str()), S_OK);
  controller->Stop();
  EXPECT_GT(BestMatchOfSnapshot(still), 25.0);
  controller->SetPreviewPin(nullptr);
  Close(controller);
}

// The recording's exporter: the camera's size and rate as a JXV file.
class CameraExporter : public capturefix::StubExporter {
 public:
  // Fills in just the fields set here; the rest of the structure stays as the caller passed it.
  HRESULT GetExportInfo(VideoStreamInfo* info, DWORD) override {
    info->vsi_Kind = kPresetKindJxv;
    info->vsi_Frame = RECT{0, 0, kWidth, kHeight};
    info->vsi_FrameRate = 30;
    std::snprintf(info->vsi_Extension, sizeof info->vsi_Extension, "jxv");
    return S_OK;
  }
};

TEST_F(PreviewGraph, AVideoPortCardRecordsThroughTheWritersVideoPinAndPreviewsOnItsPreviewPin) {
  CPreviewController* controller = Open();
  controller->accepts = {TEST_SUBTYPE_Overlay};
  controller->SetDeviceKind(0x70);
  JxComPtr<IPin> previewPin = AddPreviewPin(controller);
  ASSERT_NE(previewPin.Get(), nullptr);
  // An area of 320 by 240 at (10, 20). The controller should hand it on when it creates the mode,
  // which the left edge of 10 and the bottom edge of 260 confirm further down.
  const RECT window{10, 20, 330, 260};
  controller->SetVideoWindowRect(&window);
  // Lives on the stack and is borrowed by the controller, so it has to be taken away again before
  // the test returns.
  CameraExporter exporter;
  controller->UseExporter(&exporter);
  auto* item = new RecordItem();
  // The test's own reference keeps the item alive through building and taking apart, and is given
  // back at the very end.
  item->AddRef();
  std::snprintf(item->rib_FileName, sizeof item->rib_FileName, "%s/port.avi", folder_.c_str());
  item->rib_CaptureFlags = 0;  // the video port previews all the same
  ASSERT_EQ(controller->BuildRecordGraph(item), S_OK);
  // Capture pin, statistics filter, the writer's "Video" pin.
  EXPECT_EQ(ClassOfPeerFilter(controller->CapturePin()), CLSID_JXStatisticsAvi);
  JxComPtr<IPin> statisticsOut;
  // Follows the chain from the statistics filter's output, because the capture pin's peer shows
  // only the first link.
  ASSERT_EQ(FindOutputPin(controller->VideoStatisticsFilter(), statisticsOut.Receive()), 0);
  EXPECT_EQ(ClassOfPeerFilter(statisticsOut.Get()), CLSID_JXCaptureWriter);
  JxComPtr<IPin> writerIn;
  ASSERT_EQ(statisticsOut->ConnectedTo(writerIn.Receive()), S_OK);
  PIN_INFO info{};
  writerIn->QueryPinInfo(&info);
  // The pin name was copied into the structure, so it can still be read after the filter's
  // reference has gone.
  if (info.pFilter) info.pFilter->Release();
  EXPECT_EQ(std::u16string(info.achName), u"Video");
  // The preview pin goes to the renderer with the overlay subtype inside the window.
  EXPECT_EQ(ClassOfPeerFilter(previewPin.Get()), CLSID_TestPreviewRenderer);
  ASSERT_FALSE(controller->attempts.empty());
  // Looks at the newest attempt, so the test does not depend on how many came before it.
  EXPECT_EQ(controller->attempts.back().subtype, TEST_SUBTYPE_Overlay);
  EXPECT_EQ(controller->lastRect.left, 10);
  EXPECT_EQ(controller->lastRect.bottom, 260);
  EXPECT_EQ(controller->SnapshotTee(), nullptr);  // no tee on a video port
  // The graph is taken apart first and the output is ended next; the exporter stays set until both
  // are done.
  controller->TearDownRecordGraph();
  controller->EndRecordOutput();
  controller->UseExporter(nullptr);
  controller->SetPreviewPin(nullptr);
  Close(controller);
  item->Release();
}

TEST_F(PreviewGraph, WithoutTheFrameGrabberTheTeeIsRemovedAndThePinFeedsTheRendererAgain) {
  CPreviewController* controller = Open();
  // Built without a snapshot branch, so the capture pin feeds the renderer directly and
  // SetUpSnapshot can be tried on its own afterwards.
  ASSERT_EQ(controller->BuildPreviewGraph(0x40), S_OK);
  CScriptedMode* mode = controller->last;
  // With its class out of the table the grabber cannot be created. SetUpSnapshot then has to undo
  // what it changed and restore the old connection.
  JxUnregisterComClass(CLSID_JXFrameGrab);
  EXPECT_EQ(controller->SetUpSnapshot(controller->CapturePin(), TRUE), E_FAIL);
  // Registered again straight after the call, because the class table is shared by the process and
  // other tests need the grabber.
  JxRegisterFrameGrabClass();
  EXPECT_EQ(controller->SnapshotTee(), nullptr);
  EXPECT_EQ(CountOfClass(controller->Graph(), CLSID_SmartTee), 0);
  EXPECT_EQ(ClassOfPeerFilter(controller->CapturePin()), CLSID_TestPreviewRenderer);
  Close(controller);
}

struct SubtypeCase {
  const char* name;
  int64_t presetKind;  // -1: no current preset
  // The value BuildSubtypeList should return. It says whether there was a preset to judge by, not
  // whether the list has entries: the hardware kind answers 1 with an empty list.
  int32_t answer;
  std::vector<GUID> subtypes;
};

TEST_F(PreviewGraph, ThePresetKindChoosesTheSubtypesAndWithoutAnyTheSearchFails) {
  const std::vector<SubtypeCase> cases = {
      {"no preset", -1, 0, {}},
      {"MPEG-2 hardware kind", 0x10000, 1, {}},
      {"JXV", 1024, 1, {MEDIASUBTYPE_YUY2, MEDIASUBTYPE_YV12, MEDIASUBTYPE_I420, MEDIASUBTYPE_RGB24}},
      {"MPEG through the proxy", 0x2000000, 1, {MEDIASUBTYPE_YV12, MEDIASUBTYPE_YUY2, MEDIASUBTYPE_RGB24}},
  };
  for (const SubtypeCase& c : cases) {
    SCOPED_TRACE(c.name);
    CPreviewController* controller = Open(c.presetKind);
    // Starts with an entry that none of the cases expects, so a list that is appended to and not
    // replaced shows up.
    std::vector<GUID> list{MEDIASUBTYPE_MJPG};
    EXPECT_EQ(controller->BuildSubtypeList(&list), c.answer);
    EXPECT_EQ(list, c.subtypes);
    // With no subtype to try, the build has to fail before any mode is created.
    if (c.subtypes.empty()) {
      EXPECT_EQ(controller->BuildPreviewGraph(0), E_FAIL);
      EXPECT_TRUE(controller->attempts.empty());
      EXPECT_EQ(controller->VideoOutput(), nullptr);
    }
    Close(controller);
  }
  auto* bare = new CPreviewController();
  // This controller does not go through BindFirstVideoDevice, so the test takes the reference that
  // the final Release gives back.
  bare->AddRef();
  EXPECT_EQ(bare->BuildPreviewGraph(0), E_FAIL);
  std::vector<LONG> modes;
  EXPECT_EQ(bare->GetVideoOutputModes(nullptr), E_POINTER);
  EXPECT_EQ(bare->GetVideoOutputModes(&modes), S_OK);
  // The order matters: the configured mode comes first and 5 second, the same order in which the
  // search tries them for a subtype.
  EXPECT_EQ(modes, (std::vector<LONG>{ProgramSettings.VideoOptimizationModeCapture, 5}));
  EXPECT_EQ(bare->Release(), 0u);
}

TEST_F(PreviewGraph, WithQX150SetTheDeinterlaceSettingIsLeftAsItWas) {
  // Has to be written before the preview is built, since that is when the deinterlace setting
  // would be stored.
  WriteProgramIniInt("VideoCapture", "QX150", 1);
  CPreviewController* controller = Open();
  ASSERT_EQ(controller->BuildPreviewGraph(0x40), S_OK);
  // Uses count because operator[] would insert the entry and so create what the test says is
  // absent.
  EXPECT_EQ(ProgramSettings.VideoModeSettings.count("Capture_DeinterlaceFlags"), 0u);
  Close(controller);
}

TEST_F(PreviewGraph, TearingDownWithoutAGraphReleasesTheModeAndTheSnapshotFiltersAndClosesNothing) {
  auto* owner = new CPreviewController();
  CPreviewController& controller = *owner;
  controller.AddRef();
  // A graph the controller knows nothing about. The mode needs one for its renderer, while the
  // controller itself stays without a graph.
  JxComPtr<IGraphBuilder> elsewhere;
  ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                             elsewhere.ReceiveVoid()),
            S_OK);
  auto* mode = new CScriptedMode(elsewhere.Get(), {MEDIASUBTYPE_YUY2});
  // The mode now has two references: the first goes to the controller with SetVideoOutput, and
  // this one stays with the test.
  mode->AddRef();
  controller.SetVideoOutput(static_cast<IJxVideoMode*>(mode));
  JxComPtr<IBaseFilter> grab, sink;
  ASSERT_EQ(CoCreateInstance(CLSID_JXFrameGrab, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, grab.ReceiveVoid()),
            S_OK);
  ASSERT_EQ(CoCreateInstance(CLSID_NullRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, sink.ReceiveVoid()),
            S_OK);
  // The two filters are in no graph, so the tear-down can only let go of them. The test's pointers
  // keep their own references.
  controller.AdoptGrabber(grab.Get(), sink.Get());
  EXPECT_EQ(controller.TearDownPreviewGraph(), S_OK);
  // Disconnecting and removing need a graph, so without one the controller must not call Close at
  // all.
  EXPECT_TRUE(mode->closes.empty());
  EXPECT_EQ(controller.VideoOutput(), nullptr);
  EXPECT_EQ(controller.Grabber(), nullptr);
  EXPECT_EQ(mode->Release(), 0u);  // the controller's reference went with the tear-down
  EXPECT_EQ(FiltersOf(elsewhere.Get()).size(), 1u);  // its renderer: nothing was taken out
  EXPECT_EQ(controller.Release(), 0u);
}

}  // namespace

namespace {

TEST_F(PreviewGraph, AnMpeg2CapturePinRendersThePreviewPinWithTheOverlaySubtype) {
  Provide(capturefix::CameraFrames(10), "camera.yuv");
  // The capture pin delivers MPEG-2 and not raw pictures, so the preview pin is used from the
  // first attempt even though no device kind was set.
  DescribeCamera("camera", "Simulated Encoder Card", "Media=video/mpeg2\n");
  auto* controller = new CPreviewController();
  capturefix::BindFirstVideoDevice(controller);
  controller->SetCurrentPresetFormat({30, kWidth, kHeight});
  controller->SetCurrentPresetKind(1024);
  controller->accepts = {TEST_SUBTYPE_Overlay};
  JxComPtr<IPin> previewPin = AddPreviewPin(controller);
  ASSERT_NE(previewPin.Get(), nullptr);
  ASSERT_EQ(controller->BuildPreviewGraph(0x40), S_OK);
  ASSERT_EQ(controller->attempts.size(), 1u);
  EXPECT_EQ(controller->attempts[0].subtype, TEST_SUBTYPE_Overlay);
  EXPECT_EQ(ClassOfPeerFilter(previewPin.Get()), CLSID_TestPreviewRenderer);
  // The capture pin is left free; the preview does not touch it.
  EXPECT_EQ(ClassOfPeerFilter(controller->CapturePin()), GUID_NULL);
  controller->SetPreviewPin(nullptr);
  controller->Stop();
  EXPECT_EQ(controller->Shutdown(), S_OK);
  EXPECT_EQ(controller->Release(), 0u);
}

}  // namespace

namespace {

TEST(CaptureFilterClasses, TheStatisticsFiltersAndTheFrameGrabberAreInTheClassTableAfterStartUp) {
  // The classes are taken out first, so that finding them later proves InstallCaptureServices
  // entered them and not an earlier test.
  for (const CLSID* id : {&CLSID_JXStatisticsAvi, &CLSID_JXStatisticsWave, &CLSID_JXFrameGrab}) JxUnregisterComClass(*id);
  // This test runs without the capture fixture, so it starts COM itself and ends it at the bottom.
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  InstallCaptureServices();
  for (const CLSID* id : {&CLSID_JXStatisticsAvi, &CLSID_JXStatisticsWave, &CLSID_JXFrameGrab}) {
    EXPECT_TRUE(JxIsComClassRegistered(*id));
    // Declared inside the loop, so each filter is released before CoUninitialize.
    JxComPtr<IBaseFilter> filter;
    EXPECT_EQ(CoCreateInstance(*id, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, filter.ReceiveVoid()), S_OK);
  }
  CoUninitialize();
}

}  // namespace

namespace {

// The counting lambda captures nothing, so the names it receives are kept here. Cleared before
// each case.
std::vector<std::string> g_counted;

TEST_F(PreviewGraph, AFailedVmr9OrOverlayConnectionIsCountedAndLeavesNoRendererBehind) {
  CopyNameServices services = GetCopyNameServices();
  // The lambda is called on the spot. It starts from the services now in place and changes the
  // counter alone, and the set it replaces is kept to be put back at the end.
  const CopyNameServices before = SetCopyNameServices([&] {
    services.countModuleUse = [](const char* name) { g_counted.emplace_back(name); };
    return services;
  }());
  struct Case {
    LONG kind;
    std::vector<std::string> counted;
  };
  // Kinds 3 and 4 each report one name for a failed connection; kind 5 fails without reporting.
  const std::vector<Case> cases = {{3, {"DSHOW_VMR9_CaptureconnectionError"}},
                                   {4, {"DSHOW_OVERLAY_CaptureconnectionError"}},
                                   {5, {}}};
  CPreviewController* controller = Open();
  controller->accepts = {MEDIASUBTYPE_RGB24};  // a direct connection from the YUY2 pin is refused
  // Taken before the first attempt. The count has to be the same after each failure, or a renderer
  // was left behind.
  const size_t filters = FiltersOf(controller->Graph()).size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    g_counted.clear();
    IUnknown* mode = nullptr;
    // The last argument asks for a direct connection. With a converter allowed this pair would
    // connect, as the test of pass one shows.
    EXPECT_LT(controller->ConnectVideoOutput(&mode, c.kind, controller->Graph(), controller->CapturePin(),
                                             &MEDIASUBTYPE_YUY2, nullptr, 4.0 / 3.0, TRUE),
              0);
    EXPECT_EQ(mode, nullptr);
    EXPECT_EQ(g_counted, c.counted);
    EXPECT_EQ(FiltersOf(controller->Graph()).size(), filters);
  }
  IUnknown* mode = nullptr;
  // Each of the three calls lacks one required pointer: the pin, the subtype, then the place for
  // the result. The null rectangle is not the cause, since the loop above got as far as a
  // connection attempt with one too.
  EXPECT_EQ(controller->ConnectVideoOutput(&mode, 5, controller->Graph(), nullptr, &MEDIASUBTYPE_YUY2, nullptr, 1, 1),
            E_POINTER);
  EXPECT_EQ(controller->ConnectVideoOutput(&mode, 5, controller->Graph(), controller->CapturePin(), nullptr, nullptr,
                                           1, 1),
            E_POINTER);
  EXPECT_EQ(controller->ConnectVideoOutput(nullptr, 5, controller->Graph(), controller->CapturePin(),
                                           &MEDIASUBTYPE_YUY2, nullptr, 1, 1),
            E_POINTER);
  SetCopyNameServices(before);
  Close(controller);
}

TEST_F(PreviewGraph, WhenNoModeTakesTheCapturePinTheSecondStageRendersThePreviewPin) {
  CPreviewController* controller = Open();
  // The capture pin never offers this subtype, so its attempts fail whichever mode is tried.
  controller->accepts = {TEST_SUBTYPE_Overlay};
  JxComPtr<IPin> previewPin = AddPreviewPin(controller);
  ASSERT_NE(previewPin.Get(), nullptr);
  ASSERT_EQ(controller->BuildPreviewGraph(0), S_OK);
  // Four subtypes with two modes make eight attempts in the direct pass; a ninth shows that the
  // pass with converters was tried as well.
  ASSERT_GT(controller->attempts.size(), 8u);  // both passes on the capture pin first
  EXPECT_EQ(controller->attempts[0].subtype, MEDIASUBTYPE_YUY2);
  EXPECT_EQ(controller->attempts.back().subtype, TEST_SUBTYPE_Overlay);
  EXPECT_EQ(ClassOfPeerFilter(previewPin.Get()), CLSID_TestPreviewRenderer);
  // The refused renderers from both passes are gone, and the one on the preview pin remains.
  EXPECT_EQ(CountOfClass(controller->Graph(), CLSID_TestPreviewRenderer), 1);
  // The grabber takes no overlay: its branch is taken out again and the
  // preview pin feeds the renderer as before.
  EXPECT_EQ(controller->Grabber(), nullptr);
  EXPECT_EQ(controller->SnapshotTee(), nullptr);
  controller->SetPreviewPin(nullptr);
  Close(controller);
}

}  // namespace

namespace {

// A window whose WM_PAINT paints black and then the video windows in it.
LRESULT PreviewOwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    // Black goes down first, because filling after PresentVideoWindow would cover the picture.
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    PresentVideoWindow(hwnd, dc);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Leaves the creation of modes as the base class has it, so the monitor's own renderers are built
// and not scripted ones.
class CRendererPreviewController : public CDirectShowController {
 public:
  CRendererPreviewController() : CDirectShowController(nullptr, nullptr, nullptr) {}
};

// The simulated camera through the monitor's own renderer kinds (the
// default renderer; the mixing renderer and the overlay mixer behind the
// connector): the moving picture shows in the owner window, the snapshot is
// a frame it sent, and tearing down leaves the device alone in the graph.
class PreviewThroughKind : public PreviewGraph, public testing::WithParamInterface<LONG> {};

TEST_P(PreviewThroughKind, TheCamerasMovingPictureShowsInItsWindowAndASnapshotIsTaken) {
  JxUsePresenter(JxPresenterKind::Null);
  JxRegisterVideoRendererClasses();
  JxRegisterVideoModeFilterClasses();
  // The setting is shared by the whole program, so it is kept here and put back at the end of the
  // test.
  const LONG savedKind = ProgramSettings.VideoOptimizationModeCapture;
  // The search begins with this mode, so the parameter decides which renderer is tried first.
  ProgramSettings.VideoOptimizationModeCapture = GetParam();
  WNDCLASSEX wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = PreviewOwnerProc;
  wc.lpszClassName = "JxTestPreviewOwner";
  // The result is not looked at: the test runs once for each kind, and the class may already be
  // registered by an earlier run.
  RegisterClassEx(&wc);
  // The client area is 40 pixels larger than the picture each way, leaving a border of 20 when the
  // picture is placed at (20, 20).
  HWND dialog = CreateWindowEx(0, "JxTestPreviewOwner", "preview", WS_POPUP | WS_VISIBLE, 40, 40, kWidth + 40,
                               kHeight + 40, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(dialog, nullptr);
  // The dialog's preview monitor, which leaves its window to the capture
  // preview's mode.
  CPreviewMonitor monitor;
  monitor.SetCreationMode(2);
  ASSERT_TRUE(monitor.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 0, 0, kWidth + 40, kHeight + 40,
                               dialog, nullptr));
  HWND window = monitor.m_hWnd;

  if (!std::filesystem::exists(folder_ + "/camera.yuv")) Provide(capturefix::CameraFrames(10), "camera.yuv");
  DescribeCamera("camera", "Simulated Camera");
  // Open is not used because it creates the controller with scripted modes.
  auto* controller = new CRendererPreviewController();
  capturefix::BindFirstVideoDevice(controller);
  controller->SetCurrentPresetFormat({30, kWidth, kHeight});
  controller->SetCurrentPresetKind(1024);
  ASSERT_EQ(controller->BuildPreviewGraph(0), S_OK);
  JxComPtr<IJxVideoMode> mode;
  ASSERT_NE(controller->VideoOutput(), nullptr);
  ASSERT_EQ(controller->VideoOutput()->QueryInterface(IID_IJxVideoMode, mode.ReceiveVoid()), S_OK);
  VideoModeParams kind{};
  kind.cbSize = VIDEOMODE_PARAMS_SIZE;
  // The mask selects the fields to be filled in, so the kind and the source rectangle may be read
  // afterwards.
  kind.dwMask = VMP_KIND | VMP_SOURCE;
  ASSERT_EQ(mode->GetParams(&kind), S_OK);
  // Shows which mode of the search connected: it has to be the kind under test.
  EXPECT_EQ(kind.nKind, GetParam());
  EXPECT_EQ(kind.rcSource.right, kWidth);  // from the type the pin offers
  EXPECT_EQ(kind.rcSource.bottom, kHeight);
  JxComPtr<IJxDShowVideoMode> dshow;
  ASSERT_EQ(mode->QueryInterface(IID_IJxDShowVideoMode, dshow.ReceiveVoid()), S_OK);
  JxComPtr<IBaseFilter> rendererFilter;
  ASSERT_EQ(dshow->GetRendererFilter(rendererFilter.Receive()), S_OK);
  // Borrowed from rendererFilter and valid while that pointer or the graph holds the filter. The
  // cast gives access to the frame count and the last picture.
  auto* renderer = dynamic_cast<CJxVideoRendererFilter*>(rendererFilter.Get());
  ASSERT_NE(renderer, nullptr);

  VideoModeParams place{};
  place.cbSize = VIDEOMODE_PARAMS_SIZE;
  place.dwMask = VMP_WINDOW | VMP_DEST;
  place.hWnd = window;
  // Set off from the corner, so that a picture drawn at the origin would fail the pixel comparison
  // below.
  place.rcDest = RECT{20, 20, 20 + kWidth, 20 + kHeight};
  ASSERT_EQ(mode->SetParams(&place), S_OK);

  ASSERT_EQ(controller->Run(), S_OK);
  ASSERT_TRUE(jxtest::WaitFor("three frames shown", [&] { return renderer->FramesShown() >= 3; }));
  // Each picture shown is one the camera sent, after its trip through YUV.
  const std::vector<BYTE> frames = ReadAll(capturefix::CameraFramesBgr(10));
  const size_t frameBytes = static_cast<size_t>(kWidth) * kHeight * 3;
  // Finds the camera frame closest to a picture and its index. The picture must hold four bytes
  // for each pixel of the camera's size. The index is written only when a match above 0 dB is
  // found.
  auto bestMatch = [&](const std::vector<BYTE>& picture, size_t* index) {
    std::vector<BYTE> bgr(frameBytes);
    // Drops the fourth byte of each pixel: pixel 2, for example, moves from bytes 8 to 10 into
    // bytes 6 to 8.
    for (size_t i = 0; i < static_cast<size_t>(kWidth) * kHeight; ++i)
      std::memcpy(&bgr[3 * i], &picture[4 * i], 3);
    double best = 0;
    for (size_t at = 0; at + frameBytes <= frames.size(); at += frameBytes) {
      const double db = Psnr(bgr.data(), frames.data() + at, frameBytes);
      if (db > best) {
        best = db;
        *index = at / frameBytes;
      }
    }
    return best;
  };
  LONG w = 0, h = 0;
  std::vector<BYTE> first = renderer->LastPicture(&w, &h);
  ASSERT_EQ(w, kWidth);
  ASSERT_EQ(h, kHeight);
  size_t firstIndex = 0, laterIndex = 0;
  // A tighter limit than for the JPEG still: 35 dB is a mean square error of about 21, or some 4.5
  // levels a byte.
  EXPECT_GT(bestMatch(first, &firstIndex), 35.0);
  // The picture moves: a later picture is another of the camera's frames.
  // (The camera's ten frames go round, so on a busy machine the picture two
  // frames on can be the same one again.)
  const LONG shownBefore = renderer->FramesShown();
  double laterMatch = 0;
  EXPECT_TRUE(jxtest::WaitFor("another of the camera's frames shown", [&] {
    // Cheap test first: without a new picture there is no point in comparing against ten frames.
    if (renderer->FramesShown() < shownBefore + 1) return false;
    const std::vector<BYTE> later = renderer->LastPicture(&w, &h);
    laterMatch = bestMatch(later, &laterIndex);
    return laterIndex != firstIndex;
  }));
  // A damaged picture could also land on another index, so the later one has to match its frame
  // just as well.
  EXPECT_GT(laterMatch, 35.0);

  // The window shows the picture at its destination, one pixel for one. The
  // camera runs on: the window is read between two looks at the renderer's
  // picture that agree, so that both show the same frame.
  QImage pixels;
  // Still -1 after the wait means that the two looks never agreed and no pixel was compared; any
  // other value is the count of the last comparison.
  int wrong = -1;
  EXPECT_TRUE(jxtest::WaitFor("the window showing the renderer's picture", [&] {
    // Lets the window handle its pending paint messages before its pixels are read.
    JxPumpMessages();
    const std::vector<BYTE> before = renderer->LastPicture(&w, &h);
    pixels = JxReadWindowPixels(window, true);
    const std::vector<BYTE> shown = renderer->LastPicture(&w, &h);
    // The renderer moved on while the window was being read, so this round proves nothing and the
    // wait tries again.
    if (before != shown) return false;
    wrong = 0;
    // Samples each seventh pixel in both directions. The sample at x = 7, y = 0 is read from byte
    // 28 of the picture and from point (27, 20) of the window.
    for (int y = 0; y < kHeight; y += 7)
      for (int x = 0; x < kWidth; x += 7) {
        const BYTE* p = &shown[(static_cast<size_t>(y) * kWidth + x) * 4];
        const QRgb q = pixels.pixel(20 + x, 20 + y);
        // The picture stores blue first, then green and red. A difference of one level in a
        // channel is tolerated.
        if (std::abs(qRed(q) - p[2]) > 1 || std::abs(qGreen(q) - p[1]) > 1 || std::abs(qBlue(q) - p[0]) > 1) ++wrong;
      }
    return wrong == 0;
  })) << wrong << " of the sampled pixels differ";
  EXPECT_EQ(pixels.pixel(5, 5) & 0xFFFFFFu, 0u);  // the monitor's black around the picture
  // The monitor was told to leave the window alone, so it must not have made a mode of its own.
  EXPECT_EQ(monitor.PeekVideoMode(), nullptr);
  // If the variable names a file, the window's picture is saved there for looking at; the result
  // of the test does not depend on it.
  if (const char* shots = std::getenv("JX_PREVIEW_SHOT")) pixels.save(shots);

  const std::string still = folder_ + "/still.jpg";
  EXPECT_EQ(controller->TakeSnapShot(still.c_str()), S_OK);
  controller->Stop();
  EXPECT_GT(BestMatchOfSnapshot(still), 25.0);

  // The test's references go first, so that the tear-down can drop the last ones to the mode and
  // its renderer. The raw renderer pointer must not be used from here on.
  rendererFilter = JxComPtr<IBaseFilter>();
  dshow = JxComPtr<IJxDShowVideoMode>();
  mode = JxComPtr<IJxVideoMode>();
  EXPECT_EQ(controller->TearDownPreviewGraph(), S_OK);
  EXPECT_EQ(controller->VideoOutput(), nullptr);
  // What remains is the capture device.
  EXPECT_EQ(FiltersOf(controller->Graph()).size(), 1u);
  controller->Stop();
  EXPECT_EQ(controller->Shutdown(), S_OK);
  EXPECT_EQ(controller->Release(), 0u);
  // The child window goes before its parent, and before the monitor object leaves the stack.
  monitor.DestroyWindow();
  DestroyWindow(dialog);
  JxPumpMessages();
  // Drops the temporary window objects MFC makes for handles, so none is left pointing at a window
  // just destroyed.
  CWnd::DeleteTempMap();
  ProgramSettings.VideoOptimizationModeCapture = savedKind;
}

// Repeats just the parameterised test, once for each renderer kind; the tests written for
// PreviewGraph itself still run once.
INSTANTIATE_TEST_SUITE_P(Kinds, PreviewThroughKind,
                         testing::Values(VIDEOMODE_KIND_DEFAULT_RENDERER, VIDEOMODE_KIND_VMR9,
                                         VIDEOMODE_KIND_OVERLAY_MIXER));

}  // namespace
