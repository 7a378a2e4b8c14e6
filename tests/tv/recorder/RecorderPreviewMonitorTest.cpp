// The recorder's preview monitor: a video output mode only while a movie
// plays, a timeshift runs or digital television shows; its parameters
// cropped by the stretch setting; below the recorder's bars; the picture
// black in the window's background while it has no mode.
#include <gtest/gtest.h>

#include <QImage>

#include "RecorderFixture.h"
#include "core/settings/ProgramSettings.h"
#include "platform/win/StringTable.h"
#include "monitor/ddraw/CDirectDrawWindow.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "platform/media/dshow/FilterBase.h"
#include "tv/recorder/RecorderPreviewMonitor.h"
#include "tv/recorder/VideoRecorder.h"

namespace {

using namespace recordertest;

class RecorderPreviewMonitorTest : public RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    savedStretch_ = ProgramSettings.VidRecStretchFlags;
    savedKind_ = ProgramSettings.VideoOptimizationModeCapture;
    savedOutput_ = GetVideoOutputType();
    SetVideoOutputType(VIDEOMODE_KIND_VFW);
  }
  void TearDown() override {
    monitor_.reset();
    ProgramSettings.VidRecStretchFlags = savedStretch_;
    ProgramSettings.VideoOptimizationModeCapture = savedKind_;
    SetVideoOutputType(savedOutput_);
    RecorderTest::TearDown();
  }
  // The monitor over the recorder's video area, made without
  // WS_CLIPSIBLINGS, in a class whose background is dark red.
  CRecorderPreviewMonitor* MakeMonitor(CRecorder* recorder) {
    monitor_ = std::make_unique<CRecorderPreviewMonitor>();
    RECT video{};
    recorder->GetVideoRect(&video);
    static HBRUSH background = ::CreateSolidBrush(RGB(90, 0, 0));
    EXPECT_TRUE(monitor_->CreateEx(0, AfxRegisterWndClass(0, nullptr, background), "", WS_CHILD | WS_VISIBLE,
                                   video.left, video.top, video.right - video.left, video.bottom - video.top,
                                   recorder->m_hWnd, nullptr));
    return monitor_.get();
  }

  std::unique_ptr<CRecorderPreviewMonitor> monitor_;
  int32_t savedStretch_ = 0, savedKind_ = 4;
  LONG savedOutput_ = VIDEOMODE_KIND_VFW;
};

// Live analog television has no mode of the monitor: making, releasing and
// placing one fail, the monitor's own request to make one is answered
// without a mode, and it paints its background. A timeshift and digital
// television may own one.
TEST_F(RecorderPreviewMonitorTest, AModeOnlyWhileTheRecorderPlaysTimeshiftsOrShowsDigitalTelevision) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_EQ(RECSTATE_ANALOG_LIVE, recorder->GetRecorderState());
  CRecorderPreviewMonitor* monitor = MakeMonitor(recorder);
  EXPECT_EQ(recorder, monitor->Recorder());
  EXPECT_EQ(1, ::SendMessage(monitor->m_hWnd, WM_PREVIEW_MONITOR_CREATE_MODE, 0, 0));
  JxPumpMessages();
  EXPECT_EQ(nullptr, monitor->PeekVideoMode());
  EXPECT_EQ(E_FAIL, monitor->CreateVideoMode(VIDEOMODE_KIND_VFW));
  EXPECT_EQ(E_FAIL, monitor->ApplyWindowParams());
  EXPECT_EQ(E_FAIL, monitor->ReleaseVideoMode());
  EXPECT_EQ(nullptr, monitor->GetVideoModeSlot());
  HDC dc = ::GetDC(monitor->m_hWnd);
  EXPECT_FALSE(monitor->PaintMonitor(dc));
  ::ReleaseDC(monitor->m_hWnd, dc);
  const QImage pixels = JxReadWindowPixels(monitor->m_hWnd, true);
  ASSERT_FALSE(pixels.isNull());
  EXPECT_EQ(0x5A0000u, pixels.pixel(pixels.width() / 2, pixels.height() / 2) & 0xFFFFFFu);

  Click(ID_RECORDER_TIMESHIFT);
  ASSERT_EQ(RECSTATE_TIMESHIFT, recorder->GetRecorderState());
  ASSERT_EQ(S_OK, monitor->CreateVideoMode(VIDEOMODE_KIND_VFW));
  ASSERT_NE(nullptr, monitor->PeekVideoMode());
  ASSERT_NE(nullptr, monitor->GetVideoModeSlot());
  EXPECT_EQ(monitor->PeekVideoMode(), *monitor->GetVideoModeSlot());
  EXPECT_GE(monitor->ApplyWindowParams(), 0);
  EXPECT_GE(monitor->ReleaseVideoMode(), 0);
  EXPECT_EQ(nullptr, monitor->PeekVideoMode());
  monitor_.reset();
  CloseVideoRecorderWindow();

  UseReceiver(2);
  recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_EQ(RECSTATE_DIGITAL_LIVE, recorder->GetRecorderState());
  monitor = MakeMonitor(recorder);
  ASSERT_EQ(S_OK, monitor->CreateVideoMode(VIDEOMODE_KIND_VFW));
  EXPECT_NE(nullptr, monitor->PeekVideoMode());
  EXPECT_GE(monitor->ReleaseVideoMode(), 0);
}

// The monitor lies below the recorder's bars, clipped by them.
TEST_F(RecorderPreviewMonitorTest, TheMonitorStaysBelowTheRecordersBars) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  CRecorderPreviewMonitor* monitor = MakeMonitor(recorder);
  EXPECT_NE(0, ::GetWindowLong(monitor->m_hWnd, GWL_STYLE) & WS_CLIPSIBLINGS);
  EXPECT_EQ(monitor->m_hWnd, ::GetWindow(::GetWindow(recorder->m_hWnd, GW_CHILD), GW_HWNDLAST));
  ASSERT_NE(recorder->Container(), nullptr);
  EXPECT_NE(monitor->m_hWnd, ::GetWindow(recorder->m_hWnd, GW_CHILD));
}

// The recorder makes its monitor once, at the picture's place below its
// bars; it stays hidden while the window paints the picture itself. A
// stretch of digital television makes the monitor's mode anew at the new
// place.
TEST_F(RecorderPreviewMonitorTest, TheRecorderMakesItsMonitorAtThePicturesPlace) {
  ProgramSettings.VidRecStretchFlags = 0;
  ProgramSettings.VideoOptimizationModeCapture = VIDEOMODE_KIND_VFW;
  UseReceiver(2);
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  CRecorderPreviewMonitor* monitor = recorder->PreviewMonitor();
  ASSERT_NE(monitor, nullptr);
  EXPECT_EQ(monitor, recorder->CreatePreviewMonitor()) << "made once";
  EXPECT_EQ(recorder, monitor->Recorder());
  EXPECT_FALSE(::IsWindowVisible(monitor->m_hWnd));
  EXPECT_NE(0, ::GetWindowLong(monitor->m_hWnd, GWL_STYLE) & WS_CLIPSIBLINGS);
  EXPECT_EQ(monitor->m_hWnd, ::GetWindow(::GetWindow(recorder->m_hWnd, GW_CHILD), GW_HWNDLAST));
  const auto atPlace = [&](const RECT& place) {
    RECT r{};
    ::GetWindowRect(monitor->m_hWnd, &r);
    POINT corner{r.left, r.top};
    ::ScreenToClient(recorder->m_hWnd, &corner);
    const RECT at{corner.x, corner.y, corner.x + r.right - r.left, corner.y + r.bottom - r.top};
    return ::EqualRect(&at, &place) != FALSE;
  };
  const RECT picture = recorder->GetPictureRect();
  EXPECT_TRUE(atPlace(picture));
  EXPECT_EQ(nullptr, monitor->PeekVideoMode()) << "no mode by itself";
  ASSERT_EQ(RECSTATE_DIGITAL_LIVE, recorder->GetRecorderState());
  // Without a mode the picture is the window's: the commands toggle, and
  // the monitor goes to the new place.
  recorder->ToggleStretchMode(2);
  ASSERT_EQ(2, ProgramSettings.VidRecStretchFlags);
  const RECT wide = recorder->GetPictureRect();
  EXPECT_FALSE(::EqualRect(&picture, &wide));
  EXPECT_TRUE(atPlace(wide));
  recorder->ToggleStretchMode(2);
  EXPECT_EQ(0, ProgramSettings.VidRecStretchFlags);
  EXPECT_TRUE(atPlace(picture));
  // The window's size changes move it along.
  RECT outer{};
  ::GetWindowRect(recorder->m_hWnd, &outer);
  ::SetWindowPos(recorder->m_hWnd, nullptr, 0, 0, outer.right - outer.left + 80, outer.bottom - outer.top + 60,
                 SWP_NOMOVE | SWP_NOZORDER);
  JxPumpMessages();
  const RECT grown = recorder->GetPictureRect();
  EXPECT_TRUE(atPlace(grown));
}

// Stretching crops the picture of the overlay mode only: while another
// output mode shows the picture, the menu's stretch commands tell the user
// which mode to choose and change nothing; without a mode they toggle.
TEST_F(RecorderPreviewMonitorTest, StretchingWithAnotherOutputModeNamesTheOverlayModeAndChangesNothing) {
  ProgramSettings.VidRecStretchFlags = 0;
  UseReceiver(2);
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_EQ(RECSTATE_DIGITAL_LIVE, recorder->GetRecorderState());
  CRecorderPreviewMonitor* monitor = MakeMonitor(recorder);
  ASSERT_EQ(S_OK, monitor->CreateVideoMode(VIDEOMODE_KIND_VFW));
  IJxVideoMode* current = nullptr;
  ASSERT_GE(GetCurrentVideoMode(&current), 0);
  ASSERT_EQ(monitor->PeekVideoMode(), current);
  VideoModeParams params{};
  params.cbSize = VIDEOMODE_PARAMS_SIZE;
  params.dwMask = VMP_ALL;
  EXPECT_GE(current->GetParams(&params), 0);
  EXPECT_EQ(VIDEOMODE_KIND_VFW, params.nKind);
  current->Release();
  for (int mode : {2, 1}) {
    recorder->ToggleStretchMode(mode);
    EXPECT_EQ(0, ProgramSettings.VidRecStretchFlags) << mode;
  }
  // The hint names the overlay mode in both places.
  std::string overlay;
  JxLoadString(5197, overlay);
  ASSERT_FALSE(overlay.empty());
  const std::string text = CRecorder::StretchModeHintText();
  EXPECT_EQ(0u, text.find("Stretching the video recorder playback does not work in mode: - '" + overlay + "'!"))
      << text;
  EXPECT_NE(std::string::npos, text.find("please select the playback mode '" + overlay + "'")) << text;
  EXPECT_EQ(std::string::npos, text.find("%s"));
  // Without a mode of its own the picture comes as the recorder draws it,
  // and the commands toggle.
  EXPECT_GE(monitor->ReleaseVideoMode(), 0);
  monitor_.reset();
  // The recorder's own monitor takes its turn again and makes its mode.
  ASSERT_NE(recorder->PreviewMonitor(), nullptr);
  EXPECT_NE(nullptr, recorder->PreviewMonitor()->PeekVideoMode());
  EXPECT_GE(recorder->PreviewMonitor()->ReleaseVideoMode(), 0);
  recorder->ToggleStretchMode(2);
  EXPECT_EQ(2, ProgramSettings.VidRecStretchFlags);
  recorder->ToggleStretchMode(1);
  EXPECT_EQ(0, ProgramSettings.VidRecStretchFlags);
}

// The capture controller's video output mode as a device hands it out: a
// renderer mode whose input filter's first pin was connected from an
// upstream pin with the given subtype, and whose parameters keep the kind,
// usage and property flags.
class FakeCaptureMode : public IJxVideoMode, public IJxDShowVideoMode {
 public:
  FakeCaptureMode(LONG kind, LONG usage, const GUID& subtype) : kind_(kind), usage_(usage) {
    upstream_ = new CJxBaseFilter(GUID_NULL);
    renderer_ = new CJxBaseFilter(GUID_NULL);
    CJxPin* out = upstream_->AddPin(PINDIR_OUTPUT, u"Out");
    CJxPin* in = renderer_->AddPin(PINDIR_INPUT, u"In");
    const JxMediaType type(MEDIATYPE_Video, subtype);
    out->AddMediaType(type);
    EXPECT_EQ(S_OK, out->Connect(in, &type.Get()));
  }
  ~FakeCaptureMode() {
    upstream_->Pins()[0]->Disconnect();
    renderer_->Pins()[0]->Disconnect();
    upstream_->Release();
    renderer_->Release();
  }
  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (IsEqualIID(riid, IID_IJxVideoMode) || IsEqualIID(riid, IID_IUnknown))
      *out = static_cast<IJxVideoMode*>(this);
    else if (IsEqualIID(riid, IID_IJxDShowVideoMode))
      *out = static_cast<IJxDShowVideoMode*>(this);
    else
      return *out = nullptr, E_NOINTERFACE;
    return S_OK;
  }
  // Owned by the test.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT Initialize(const VideoModeParams*, DWORD, IJxVideoModeLock*) override { return S_OK; }
  HRESULT Close(DWORD) override { return S_OK; }
  HRESULT Command(DWORD) override { return S_OK; }
  HRESULT GetCapabilities(VideoModeCapabilities*) override { return E_NOTIMPL; }
  HRESULT GetParams(VideoModeParams* params) override {
    if (!params || params->cbSize != VIDEOMODE_PARAMS_SIZE) return E_INVALIDARG;
    asked = params->dwMask;
    if (params->dwMask & VMP_KIND) params->nKind = kind_;
    if (params->dwMask & VMP_USAGE) params->nUsage = usage_;
    if (params->dwMask & VMP_PROPERTY_FLAGS) params->dwPropertyFlags = flags;
    return S_OK;
  }
  HRESULT SetParams(const VideoModeParams* params) override {
    if (!params || params->cbSize != VIDEOMODE_PARAMS_SIZE) return E_INVALIDARG;
    if (params->dwMask & VMP_PROPERTY_FLAGS) flags = params->dwPropertyFlags;
    setWhileMonitorHadMode = monitor && monitor->PeekVideoMode();
    ++sets;
    return S_OK;
  }
  HRESULT GetDeinterlaceModeName(REFGUID, char*, DWORD) override { return E_NOTIMPL; }
  HRESULT GetGraph(VideoModeCreationData*) override { return E_NOTIMPL; }
  HRESULT SetGraph(const VideoModeCreationData*) override { return E_NOTIMPL; }
  HRESULT GetInputFilter(IBaseFilter** filter) override {
    renderer_->AddRef();
    *filter = renderer_;
    return S_OK;
  }
  HRESULT GetRendererFilter(IBaseFilter** filter) override { return GetInputFilter(filter); }
  HRESULT Connect(DWORD) override { return S_OK; }
  HRESULT GetMediaType(AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
  HRESULT CheckVideoWindowOwner(DWORD) override { return S_OK; }

  DWORD asked = 0;
  DWORD flags = 0x40;
  int sets = 0;
  bool setWhileMonitorHadMode = false;
  CRecorderPreviewMonitor* monitor = nullptr;

 private:
  LONG kind_, usage_;
  CJxBaseFilter* upstream_ = nullptr;
  CJxBaseFilter* renderer_ = nullptr;
};

// A simulated analog device whose capture controller keeps that mode.
class CaptureWithMode : public CSimulatedRecorderCapture {
 public:
  CaptureWithMode(std::string source, IJxVideoMode* mode) : CSimulatedRecorderCapture(std::move(source), 0), mode_(mode) {}
  IJxVideoMode** VideoModeHolder() override { return &mode_; }

 private:
  IJxVideoMode* mode_;
};

struct CaptureModeCase {
  const char* name;
  LONG kind;
  LONG usage;
  bool videoPort;
  bool told;      // the capture's mode gets the flag 0x200000
  LONG timeshiftKind;  // the kind of the monitor's own parameters in a timeshift
};

class RecorderPreviewMonitorCaptureMode : public RecorderPreviewMonitorTest,
                                          public testing::WithParamInterface<CaptureModeCase> {};

// Live and recording, the monitor hands out the capture controller's mode;
// in a timeshift its own. Before the timeshift's mode is made, a capture
// overlay is told of it; beside an overlay fed by the video port the
// timeshift shows in the standard mode, else in the configured kind.
TEST_P(RecorderPreviewMonitorCaptureMode, TheCaptureControllersModeLiveAndBesideATimeshift) {
  const CaptureModeCase& c = GetParam();
  FakeCaptureMode capture(c.kind, c.usage, c.videoPort ? MEDIASUBTYPE_VPVideo : MEDIASUBTYPE_YUY2);
  const std::string source = source_;
  SetRecorderCaptureFactory([source, &capture] { return std::make_unique<CaptureWithMode>(source, &capture); });
  ProgramSettings.VideoOptimizationModeCapture = VIDEOMODE_KIND_DDRAW_BLIT;
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_EQ(RECSTATE_ANALOG_LIVE, recorder->GetRecorderState());
  CRecorderPreviewMonitor* monitor = recorder->PreviewMonitor();
  ASSERT_NE(monitor, nullptr);
  capture.monitor = monitor;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round ? "recording" : "live");
    IJxVideoMode** slot = monitor->GetVideoModeSlot();
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(static_cast<IJxVideoMode*>(&capture), *slot);
    EXPECT_EQ(monitor->CaptureModeSlot(), slot);
    IJxVideoMode* current = nullptr;
    ASSERT_GE(GetCurrentVideoMode(&current), 0);
    EXPECT_EQ(static_cast<IJxVideoMode*>(&capture), current);
    if (current) current->Release();
    EXPECT_EQ(E_FAIL, monitor->CreateVideoMode(VIDEOMODE_KIND_VFW));
    if (round == 0) {
      Click(ID_RECORDER_RECORD);
      ASSERT_EQ(RECSTATE_ANALOG_RECORD, recorder->GetRecorderState());
    }
  }
  Click(ID_RECORDER_RECORD);
  ASSERT_EQ(RECSTATE_ANALOG_LIVE, recorder->GetRecorderState());
  EXPECT_EQ(0, capture.sets) << "live and recording leave the capture's mode alone";

  Click(ID_RECORDER_TIMESHIFT);
  ASSERT_EQ(RECSTATE_TIMESHIFT, recorder->GetRecorderState());
  EXPECT_EQ(monitor->OwnModeSlot(), monitor->GetVideoModeSlot());
  if (monitor->PeekVideoMode()) ASSERT_GE(monitor->ReleaseVideoMode(), 0);
  capture.flags = 0x40;
  capture.sets = 0;
  ASSERT_EQ(S_OK, monitor->CreateVideoMode(VIDEOMODE_KIND_CONFIGURED));
  EXPECT_NE(nullptr, monitor->PeekVideoMode());
  EXPECT_EQ(VMP_KIND | VMP_USAGE | VMP_PROPERTY_FLAGS, capture.asked) << "the fields asked for";
  if (c.told) {
    EXPECT_EQ(1, capture.sets);
    EXPECT_EQ(0x40u | 0x200000u, capture.flags);
    EXPECT_FALSE(capture.setWhileMonitorHadMode) << "told before the monitor's mode is made";
  } else {
    EXPECT_EQ(0, capture.sets);
    EXPECT_EQ(0x40u, capture.flags);
  }
  VideoModeParams own{};
  ASSERT_GE(monitor->GetVideoModeParams(&own, nullptr, VIDEOMODE_KIND_CONFIGURED), 0);
  EXPECT_EQ(c.timeshiftKind, own.nKind);
  IJxVideoMode* current = nullptr;
  ASSERT_GE(GetCurrentVideoMode(&current), 0);
  EXPECT_EQ(monitor->PeekVideoMode(), current);
  if (current) current->Release();
  Click(ID_RECORDER_TIMESHIFT);
  capture.monitor = nullptr;
  CloseVideoRecorderWindow();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RecorderPreviewMonitorCaptureMode,
    testing::Values(CaptureModeCase{"OverlayOnTheVideoPort", VIDEOMODE_KIND_OVERLAY_MIXER, 1, true, true, VIDEOMODE_KIND_VFW},
                    CaptureModeCase{"OverlayOfAStream", VIDEOMODE_KIND_OVERLAY_MIXER, 1, false, true, VIDEOMODE_KIND_DDRAW_BLIT},
                    CaptureModeCase{"OverlayForPlayback", VIDEOMODE_KIND_OVERLAY_MIXER, 2, true, false, VIDEOMODE_KIND_DDRAW_BLIT},
                    CaptureModeCase{"DefaultRenderer", VIDEOMODE_KIND_DEFAULT_RENDERER, 1, true, false, VIDEOMODE_KIND_DDRAW_BLIT}),
    [](const testing::TestParamInfo<CaptureModeCase>& info) { return std::string(info.param.name); });

// While the media pages make the monitor's mode anew, its picture is the
// whole frame without deinterlacing whatever the stretch setting says; a
// mode made otherwise is cropped by it.
TEST_F(RecorderPreviewMonitorTest, TheMediaPagesModeIsMadeUncroppedAndWithoutDeinterlacing) {
  ProgramSettings.VidRecMCStartMode = 3;
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_EQ(RECSTATE_PLAYBACK, recorder->GetRecorderState());
  CRecorderPreviewMonitor* monitor = recorder->PreviewMonitor();
  ASSERT_NE(monitor, nullptr);
  const int32_t savedMrc = ProgramSettings.VideoOptimizationModeMRC;
  ProgramSettings.VideoOptimizationModeMRC = VIDEOMODE_KIND_VFW;
  ProgramSettings.VideoOptimizationModeCapture = VIDEOMODE_KIND_VFW;
  ProgramSettings.VidRecStretchFlags = 2;
  const auto modeParams = [&] {
    VideoModeParams p{};
    p.cbSize = VIDEOMODE_PARAMS_SIZE;
    p.dwMask = VMP_ALL;
    EXPECT_NE(nullptr, monitor->PeekVideoMode());
    if (monitor->PeekVideoMode()) EXPECT_GE(monitor->PeekVideoMode()->GetParams(&p), 0);
    return p;
  };
  recorder->EnsureVideoMode();
  EXPECT_FALSE(recorder->IsSwitchingVideoMode());
  VideoModeParams made = modeParams();
  EXPECT_TRUE(::EqualRect(&made.rcSourceCrop, &made.rcSource)) << "the whole frame";
  EXPECT_EQ(GUID_NULL, made.guidDeinterlaceMode);
  ASSERT_GT(made.rcSource.bottom, 16);
  // Made by the monitor itself, the stretch setting crops it.
  ASSERT_GE(monitor->ReleaseVideoMode(), 0);
  ASSERT_EQ(S_OK, monitor->CreateVideoMode(VIDEOMODE_KIND_CONFIGURED));
  made = modeParams();
  EXPECT_EQ(made.rcSource.bottom / 8, made.rcSourceCrop.top);
  EXPECT_EQ(made.rcSource.bottom - made.rcSource.bottom / 8, made.rcSourceCrop.bottom);
  ProgramSettings.VideoOptimizationModeMRC = savedMrc;
}

struct StretchCase {
  int32_t stretch;
  LONG cut;  // at the top and the bottom of the whole frame; -1 an eighth of its height
  bool sixteenByNine;
};

class RecorderPreviewMonitorStretch : public RecorderPreviewMonitorTest,
                                      public testing::WithParamInterface<StretchCase> {};

// The stretch setting crops the picture: "Remove border distortions" 4
// lines at the top and the bottom, "Force 16:9" an eighth of the height at
// each and the proportions 16:9. The configured kind is the capture's.
TEST_P(RecorderPreviewMonitorStretch, TheParametersCropThePictureByTheStretchSetting) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  CRecorderPreviewMonitor* monitor = MakeMonitor(recorder);
  EXPECT_EQ(E_POINTER, monitor->GetVideoModeParams(nullptr, nullptr, VIDEOMODE_KIND_VFW));
  ProgramSettings.VidRecStretchFlags = 0;
  VideoModeParams whole{};
  ASSERT_GE(monitor->GetVideoModeParams(&whole, nullptr, VIDEOMODE_KIND_VFW), 0);
  ASSERT_GT(whole.rcSourceCrop.bottom - whole.rcSourceCrop.top, 16);

  ProgramSettings.VidRecStretchFlags = GetParam().stretch;
  ProgramSettings.VideoOptimizationModeCapture = VIDEOMODE_KIND_DDRAW_BLIT;
  VideoModeParams p{};
  VideoModeCreationData creation{};
  ASSERT_GE(monitor->GetVideoModeParams(&p, &creation, VIDEOMODE_KIND_CONFIGURED), 0);
  EXPECT_EQ(VIDEOMODE_KIND_DDRAW_BLIT, p.nKind);
  RECT client{};
  ::GetClientRect(monitor->m_hWnd, &client);
  EXPECT_EQ(client.right, p.rcDest.right);
  EXPECT_EQ(client.bottom, p.rcDest.bottom);
  const LONG height = whole.rcSourceCrop.bottom - whole.rcSourceCrop.top;
  const LONG cut = GetParam().cut < 0 ? height / 8 : GetParam().cut;
  EXPECT_EQ(whole.rcSourceCrop.top + cut, p.rcSourceCrop.top);
  EXPECT_EQ(whole.rcSourceCrop.bottom - cut, p.rcSourceCrop.bottom);
  EXPECT_EQ(whole.rcSourceCrop.left, p.rcSourceCrop.left);
  EXPECT_EQ(whole.rcSourceCrop.right, p.rcSourceCrop.right);
  EXPECT_EQ(whole.rcSource.bottom, p.rcSource.bottom) << "the second rectangle stays the whole frame";
  if (GetParam().sixteenByNine)
    EXPECT_DOUBLE_EQ(16.0 / 9.0, p.dAspectRatio);
  else
    EXPECT_DOUBLE_EQ(whole.dAspectRatio, p.dAspectRatio);
}

INSTANTIATE_TEST_SUITE_P(Modes, RecorderPreviewMonitorStretch,
                         testing::Values(StretchCase{0, 0, false}, StretchCase{1, 4, false},
                                         StretchCase{2, -1, true}));

}  // namespace
