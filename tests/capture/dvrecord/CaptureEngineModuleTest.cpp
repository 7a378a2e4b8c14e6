// The capture engine module of RegModule: made only from there, answering
// its two interfaces, listing the program's camcorders through the host the
// capture command hands it, and recording the simulated camcorder's tape as
// an MPEG-2 program stream whose pictures and sound ffmpeg reads back.
#include "DVRecordFixture.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <utility>
#include <vector>

#include <QImage>

#include "capture/capturebase/RecordItem.h"
#include "capture/common/CaptureEngineHost.h"
#include "capture/dvcontroller/DVController.h"
#include "capture/dvrecord/CaptureCommand.h"
#include "capture/dvrecord/CaptureEngineHost.h"
#include "capture/dvrecord/DVPostProcessDlg.h"
#include "capture/dvrecord/SceneFinderProxy.h"
#include "capture/dvrecord/StreamSettings.h"
#include "capture/filters/SoundRenderer.h"
#include "export/vidx/ModulePool.h"
#include "monitor/ddraw/VideoWindowPresenter.h"
#include "outside/jpeg/JpegCodec.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/ui/ProgressBarControl.h"
#include "platform/ui/UiTest.h"
#include "platform/win/Folders.h"
#include "support/Deadline.h"

namespace {

using namespace dvrecfix;

// The recording dialog's callback as the module sees it: what it was told,
// in order (OpenProgress as 0 with the frames waiting kept).
class ToldCodes : public IJXUserInterfaceCallback {
 public:
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT SetStatusText(LPCSTR, DWORD) override { return S_OK; }
  HRESULT OpenProgress(LPCSTR, LONG, LONG end) override {
    std::lock_guard<std::mutex> guard(lock_);
    codes_.push_back(0);
    waiting_ = end;
    return S_OK;
  }
  HRESULT SetProgressPos(LONG) override { return S_OK; }
  HRESULT CloseProgress() override { return S_OK; }
  HRESULT CloseUI() override { return S_OK; }
  HRESULT CheckContinue() override { return 0; }
  HRESULT ReportMessage(LPCSTR, DWORD) override { return S_OK; }
  HRESULT SetMode(DWORD code, void*, DWORD) override {
    std::lock_guard<std::mutex> guard(lock_);
    codes_.push_back(code);
    return S_OK;
  }
  std::vector<DWORD> Codes() {
    std::lock_guard<std::mutex> guard(lock_);
    return codes_;
  }
  bool Told(DWORD code) {
    const std::vector<DWORD> codes = Codes();
    return std::find(codes.begin(), codes.end(), code) != codes.end();
  }
  LONG Waiting() {
    std::lock_guard<std::mutex> guard(lock_);
    return waiting_;
  }
  void Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    codes_.clear();
  }

 private:
  std::mutex lock_;
  std::vector<DWORD> codes_;
  LONG waiting_ = 0;
};

// The scene notices the module hands the dialog's sink.
class SceneNotices : public IDANotifyEvent {
 public:
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT Notify(const SceneMarkerInfo* notice) override {
    std::lock_guard<std::mutex> guard(lock_);
    times_.push_back(notice->smi_TimeMs);
    return S_OK;
  }
  std::vector<int64_t> Times() {
    std::lock_guard<std::mutex> guard(lock_);
    return times_;
  }

 private:
  std::mutex lock_;
  std::vector<int64_t> times_;
};

// The sound renderers the graphs make, kept for the test to read their
// counts: the class table makes the real renderer and hands it on.
std::vector<JxComPtr<IBaseFilter>>& MadeSoundRenderers() {
  static std::vector<JxComPtr<IBaseFilter>> made;
  return made;
}
HRESULT MakeWatchedSoundRenderer(REFIID riid, void** object) {
  JxRegisterSoundRendererClass();
  JxComPtr<IBaseFilter> renderer;
  const HRESULT hr = CoCreateInstance(CLSID_DSoundRender, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                      renderer.ReceiveVoid());
  JxRegisterComClass(CLSID_DSoundRender, MakeWatchedSoundRenderer);
  if (FAILED(hr)) return hr;
  MadeSoundRenderers().push_back(renderer);
  return renderer->QueryInterface(riid, object);
}

// A shown window whose painting shows the video windows in it, as the
// recording dialog's does.
HWND PaintedOwner(const char* title, int width, int height) {
  WNDCLASSEX wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (msg != WM_PAINT) return DefWindowProc(hwnd, msg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    PresentVideoWindow(hwnd, dc);
    EndPaint(hwnd, &ps);
    return 0;
  };
  wc.lpszClassName = "JxTestEngineOwner";
  RegisterClassEx(&wc);
  return CreateWindowEx(0, "JxTestEngineOwner", title, WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                        nullptr, nullptr);
}

// The window's pixels inside the place, as 24-bit BGR rows.
std::vector<uint8_t> Shown(HWND window, const RECT& place) {
  const QImage pixels = JxReadWindowPixels(window, true);
  const int width = place.right - place.left, height = place.bottom - place.top;
  std::vector<uint8_t> shown(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const QRgb q = pixels.pixel(place.left + x, place.top + y);
      uint8_t* p = &shown[(static_cast<size_t>(y) * width + x) * 3];
      p[0] = static_cast<uint8_t>(qBlue(q));
      p[1] = static_cast<uint8_t>(qGreen(q));
      p[2] = static_cast<uint8_t>(qRed(q));
    }
  return shown;
}

// The best likeness (PSNR) of a picture among the frames, all its size.
double BestMatch(const std::vector<uint8_t>& picture, const std::vector<uint8_t>& frames) {
  double best = 0;
  if (picture.empty()) return best;
  for (size_t at = 0; at + picture.size() <= frames.size(); at += picture.size())
    best = std::max(best, readerfix::Psnr(picture.data(), frames.data() + at, picture.size()));
  return best;
}

// A snapshot's JPEG as 24-bit BGR rows; empty unless it has the size.
std::vector<uint8_t> Snapshot(const std::string& file, int width, int height) {
  const std::vector<uint8_t> jpeg = ReadAll(file);
  CJpegDecoder decoder;
  int w = 0, h = 0;
  if (!decoder.ReadSize(jpeg.data(), jpeg.size(), &w, &h) || w != width || h != height) {
    ADD_FAILURE() << file << " is " << w << " x " << h;
    return {};
  }
  std::vector<uint8_t> decoded(static_cast<size_t>(width) * height * 3);
  if (!decoder.DecodeBgr24(jpeg.data(), jpeg.size(), decoded.data(), width * 3, width, height)) return {};
  return decoded;
}

int CountPictures(const std::string& file, const std::string& list) {
  if (!readerfix::RunFfmpeg({"-i", file, "-map", "0:v:0", "-f", "framecrc", list})) return -1;
  std::ifstream listed(list);
  int pictures = 0;
  for (std::string line; std::getline(listed, line);) pictures += !line.empty() && line[0] != '#';
  return pictures;
}

class CaptureEngineModule : public DVRecordTest {
 protected:
  void TearDown() override {
    sink_.Release();
    if (status_) status_->Release();
    if (engine_) engine_->Release();
    DVRecordTest::TearDown();
  }
  // The module's controller with its status interface, given the host.
  void Open(bool withHost = true) {
    ASSERT_EQ(CreateModuleObject(kCaptureEngineLibrary, CLSID_JXCaptureEngine, IID_IJXDVController,
                                 reinterpret_cast<void**>(&engine_), 0),
              S_OK);
    ASSERT_NE(engine_, nullptr);
    ASSERT_EQ(engine_->QueryInterface(IID_IJXStatus, reinterpret_cast<void**>(&status_)), S_OK);
    if (!withHost) return;
    IJXCaptureEngineHost* host = CreateCaptureEngineHost();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(status_->SetStatusData(&host, sizeof host, 0, kEngineStatusHost), S_OK);
    host->Release();  // the module keeps its own reference
  }
  HRESULT Select(DWORD index) {
    JXVideoDeviceRequest request{};
    request.size = kCaptureDeviceSelectionSize;
    request.flags = kSelectByIndex;
    request.listIndex = index;
    return engine_->Initialize(&request);
  }
  // The dialog's callback, as the recording dialog hands it.
  void Tell(IJXUserInterfaceCallback* ui) {
    ExportStatusRecord record{};
    record.esr_UserInterface = ui;
    EXPECT_EQ(status_->SetStatusRecord(&record), S_OK);
  }
  RecordItem* Item(const std::string& name, DWORD flags = 0) {
    auto* item = new RecordItem();
    item->AddRef();
    std::snprintf(item->rib_FileName, sizeof item->rib_FileName, "%s", name.c_str());
    item->rib_CaptureFlags = flags;
    return item;
  }
  IJXDVFrameSink* Sink() {
    if (!sink_) engine_->QueryInterface(IID_IJXDVFrameSink, sink_.ReceiveVoid());
    return sink_.Get();
  }
  // Frames first to first + count of the tape, straight into the module.
  void Send(const std::vector<uint8_t>& tape, size_t first, size_t count) {
    const size_t frames = tape.size() / kDvPalFrameBytes;
    for (size_t i = first; i < first + count; ++i)
      ASSERT_EQ(Sink()->OnDVFrame(tape.data() + (i % frames) * kDvPalFrameBytes, kDvPalFrameBytes,
                                  static_cast<LONGLONG>(i) * 400000),
                S_OK);
  }
  struct EngineProgressRead {
    HRESULT hr = E_FAIL;
    DVEngineProgress progress;
  };
  EngineProgressRead Progress() {
    EngineProgressRead read;
    read.hr = status_->GetStatusData(&read.progress, nullptr, 2);
    return read;
  }
  // Outlives the module, which keeps the callback it was given.
  ToldCodes told_;
  JxComPtr<IJXDVFrameSink> sink_;
  IJXDVController* engine_ = nullptr;
  IJXStatus* status_ = nullptr;
};

TEST_F(CaptureEngineModule, IsMadeOnlyFromTheProgramsRegModuleAndAnswersBothInterfaces) {
  Open(false);
  JxComPtr<IUnknown> sink;
  EXPECT_EQ(engine_->QueryInterface(IID_IJXDVFrameSink, sink.ReceiveVoid()), S_OK);
  JxComPtr<IUnknown> none;
  EXPECT_EQ(engine_->QueryInterface(IID_IJXRecordItem, none.ReceiveVoid()), E_NOINTERFACE);
  // The same library anywhere else is refused, and so is a name with a folder.
  const std::string elsewhere = Path("elsewhere");
  std::filesystem::create_directories(elsewhere);
  std::filesystem::copy_file(ModuleLibraryPath(kCaptureEngineLibrary), elsewhere + "/JXCaptureEngine.so",
                             std::filesystem::copy_options::overwrite_existing);
  IJXDVController* other = nullptr;
  EXPECT_TRUE(FAILED(CreatePooledModuleObject((elsewhere + "/JXCaptureEngine.so").c_str(), CLSID_JXCaptureEngine,
                                              IID_IJXDVController, reinterpret_cast<void**>(&other), FALSE)));
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(CreateModuleObject("../RegModule/JXCaptureEngine.so", CLSID_JXCaptureEngine, IID_IJXDVController,
                               reinterpret_cast<void**>(&other), 0),
            E_INVALIDARG);
  // Without the host there is no camcorder.
  int32_t count = 5;
  EXPECT_EQ(engine_->EnumDevices(&count, 0), S_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(Select(0), E_FAIL);
  // The mode the capture command sets is kept; the settings block goes in
  // and out only whole and of its own version.
  const DWORD hdv = 7;
  EXPECT_EQ(status_->SetStatusData(&hdv, sizeof hdv, 0, 5), S_OK);
  DWORD mode = 0;
  EXPECT_EQ(status_->GetStatusData(&mode, nullptr, 5), S_OK);
  EXPECT_EQ(mode, 7u);
  DWORD size = 0;
  ASSERT_EQ(status_->GetStatusData(nullptr, &size, 3), S_OK);
  ASSERT_EQ(size, 16u);
  DWORD block[4] = {};
  ASSERT_EQ(status_->GetStatusData(block, &size, 3), S_OK);
  EXPECT_EQ(block[0], 16u);
  EXPECT_EQ(block[1], 1u);
  block[2] = 8000000;
  EXPECT_EQ(status_->SetStatusData(block, sizeof block, 0, 3), S_OK);
  block[1] = 2;
  EXPECT_EQ(status_->SetStatusData(block, sizeof block, 0, 3), E_INVALIDARG);
  EXPECT_EQ(status_->SetStatusData(block, 12, 0, 3), E_INVALIDARG);
  DWORD kept[4] = {};
  ASSERT_EQ(status_->GetStatusData(kept, &size, 3), S_OK);
  EXPECT_EQ(kept[2], 8000000u);
  // With "Edit after recording" the dialog's options get scene detection.
  DWORD options = 0x400;
  EXPECT_EQ(status_->GetStatusData(&options, nullptr, 9), S_OK);
  EXPECT_EQ(options, 0x408u);
}

TEST_F(CaptureEngineModule, ListsTheCamcordersOfTheHostAsDevicesOfTypeFour) {
  MakeTape(1);
  Open();
  int32_t count = 0;
  ASSERT_EQ(engine_->EnumDevices(&count, 0), S_OK);
  ASSERT_EQ(count, 1);
  JXVideoDevice device{};
  device.size = kJXVideoDeviceSize;
  ASSERT_EQ(engine_->GetDevice(0, &device), S_OK);
  EXPECT_STREQ(device.name, "DV Camcorder");
  // The type word at byte 1032 of the record.
  DWORD type = 0;
  std::memcpy(&type, reinterpret_cast<const BYTE*>(&device) + 1032, sizeof type);
  EXPECT_EQ(type, 4u);
  EXPECT_EQ(engine_->GetDevice(1, &device), E_INVALIDARG);
  device.size = 1039;
  EXPECT_EQ(engine_->GetDevice(0, &device), E_INVALIDARG);
  JXVideoDeviceRequest wrong{};
  wrong.size = 39;
  EXPECT_EQ(engine_->Initialize(&wrong), E_INVALIDARG);
  EXPECT_EQ(Select(1), E_INVALIDARG);
  EXPECT_EQ(Select(0), S_OK);
  BYTE caps[64] = {};
  EXPECT_EQ(engine_->GetDeviceCaps(caps), S_OK);
  DWORD flags = 0, kind = 0;
  double rate = 0;
  std::memcpy(&flags, caps + kDVCapsFlagsOffset, sizeof flags);
  std::memcpy(&rate, caps + kDVCapsFrameRateOffset, sizeof rate);
  std::memcpy(&kind, caps + kDVCapsKindOffset, sizeof kind);
  EXPECT_EQ(flags, kDVCapsHasTransport);
  EXPECT_EQ(rate, 25.0);
  EXPECT_EQ(kind, 4u);  // DV: the recording dialog takes the device
  EXPECT_EQ(engine_->IsIdle(), 1);
  // The tape is wound by its track number and read back by it.
  EXPECT_EQ(engine_->SeekToAtn(20), S_OK);
  DWORD atn = 0;
  EXPECT_TRUE(jxtest::WaitFor("the tape at ATN 20", [&] { return engine_->GetAtn(&atn) == S_OK && atn == 20; }));
  EXPECT_EQ(engine_->Uninitialize(), S_OK);
  EXPECT_EQ(engine_->SeekToAtn(20), E_FAIL);
}

TEST_F(CaptureEngineModule, RecordsTheTapeAsAnMpeg2ProgramStreamWithItsSound) {
  MakeTape(4);
  // The camcorder's clock runs eight times as fast: four seconds of tape in half a second.
  std::ofstream(devices_ + "/camcorder.ini") << "[Device]\nCategory=video\nFriendlyName=DV Camcorder\nBus=firewire\n"
                                                "Media=video/dvsd\nTape=1\nSource=tape.dv\nFrameRate=25\nClockRate=8\n";
  Open();
  int32_t count = 0;
  ASSERT_EQ(engine_->EnumDevices(&count, 0), S_OK);
  ASSERT_EQ(count, 1);
  ASSERT_EQ(Select(0), S_OK);
  auto* item = new RecordItem();
  item->AddRef();
  // The dialog names a DV file; the recording is an MPEG file beside it.
  std::snprintf(item->rib_FileName, sizeof item->rib_FileName, "%s", (recordings_ + "/Tape.AVI").c_str());
  const std::string file = recordings_ + "/Tape.MPG";
  ASSERT_EQ(engine_->StartCapture(item, 0, nullptr), S_OK);
  EXPECT_EQ(engine_->IsIdle(), 0);
  EXPECT_EQ(item->rib_StateFlags & kRecordItemStarted, kRecordItemStarted);
  ASSERT_EQ(engine_->SetTransportMode(kDVPlay), S_OK);
  DVCaptureStatistics statistics{};
  EXPECT_TRUE(jxtest::WaitFor("the whole tape", [&] {
    engine_->GetStatistics(&statistics, nullptr);
    return statistics.blockCount >= 100;
  }));
  // The tape played to its end.
  EXPECT_TRUE(jxtest::WaitFor("the tape's end", [&] { return engine_->IsCaptureFinished() == 1; }));
  DWORD first = 1, last = 0;
  ASSERT_EQ(engine_->StopCapture(&first, &last), S_OK);
  EXPECT_EQ(statistics.blockCount, 100u);
  EXPECT_EQ(statistics.counter1, 100u * 400000);  // four seconds in 100 ns
  EXPECT_EQ(statistics.totalBytes, 100u * kDvPalFrameBytes);
  EXPECT_EQ(first, 0u);
  EXPECT_EQ(last, 198u);  // twice the last frame's index
  EXPECT_EQ(engine_->IsIdle(), 1);
  EXPECT_EQ(item->rib_StateFlags & kRecordItemFinished, kRecordItemFinished);
  ASSERT_EQ(item->Files().size(), 1u);
  EXPECT_EQ(item->Files().front()->Path(), file);
  item->Release();

  EXPECT_EQ(readerfix::FfprobeStream(file, "v:0", "stream=codec_name,width,height,r_frame_rate"),
            (std::vector<std::string>{"mpeg2video", "720", "576", "25/1"}));
  EXPECT_EQ(readerfix::FfprobeStream(file, "a:0", "stream=codec_name,sample_rate,channels"),
            (std::vector<std::string>{"mp2", "48000", "2"}));
  // Every picture came, and pictures 0, 50 and 99 are the tape's.
  const std::string frames = Path("frames.txt");
  ASSERT_TRUE(readerfix::RunFfmpeg({"-i", file, "-map", "0:v:0", "-f", "framecrc", frames}));
  std::ifstream listed(frames);
  int pictures = 0;
  for (std::string line; std::getline(listed, line);) pictures += !line.empty() && line[0] != '#';
  EXPECT_EQ(pictures, 100);
  auto picked = [this](const std::string& from, const std::string& as) {
    const std::string out = Path(as);
    EXPECT_TRUE(readerfix::RunFfmpeg({"-i", from, "-vf", "select=eq(n\\,0)+eq(n\\,50)+eq(n\\,99)", "-fps_mode",
                                      "passthrough", "-pix_fmt", "bgr24", "-f", "rawvideo", out}));
    return ReadAll(out);
  };
  const std::vector<uint8_t> recorded = picked(file, "recorded.bgr"), taped = picked(devices_ + "/tape.dv", "tape.bgr");
  const size_t picture = 720 * 576 * 3;
  ASSERT_EQ(recorded.size(), 3 * picture);
  ASSERT_EQ(taped.size(), 3 * picture);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(readerfix::Psnr(recorded.data() + i * picture, taped.data() + i * picture, picture), 30.0);
  }
  std::vector<int16_t> sound;
  ASSERT_TRUE(readerfix::FfmpegDecodeSamples(file, 2, sound));
  // Four seconds of stereo, give or take the encoder's last frame.
  EXPECT_NEAR(static_cast<double>(sound.size()) / 2 / 48000, 4.0, 0.05);
  EXPECT_EQ(engine_->StopCapture(&first, &last), E_FAIL);  // nothing is recording
}

// Frames that come faster than the encoder takes them: the queue holds its
// few seconds, the rest are dropped and counted (the dialog shows the count),
// and the file holds every frame that was kept.
TEST_F(CaptureEngineModule, FramesTheEncoderCannotKeepUpWithAreDroppedAndCounted) {
  const std::vector<uint8_t> tape = MakeTape(4);
  ASSERT_EQ(tape.size(), 100u * kDvPalFrameBytes);
  Open();
  ASSERT_EQ(Select(0), S_OK);
  auto* item = new RecordItem();
  item->AddRef();
  std::snprintf(item->rib_FileName, sizeof item->rib_FileName, "%s", (recordings_ + "/Burst.AVI").c_str());
  ASSERT_EQ(engine_->StartCapture(item, 0, nullptr), S_OK);
  JxComPtr<IJXDVFrameSink> sink;
  ASSERT_EQ(engine_->QueryInterface(IID_IJXDVFrameSink, sink.ReceiveVoid()), S_OK);
  // Sixteen seconds of tape handed over at once: far more than the encoder
  // takes in the time.
  constexpr uint64_t kSent = 400;
  for (uint64_t i = 0; i < kSent; ++i)
    ASSERT_EQ(sink->OnDVFrame(tape.data() + (i % 100) * kDvPalFrameBytes, kDvPalFrameBytes,
                              static_cast<LONGLONG>(i) * 400000),
              S_OK);
  // A frame larger than any DV frame is no frame of the recording.
  const std::vector<uint8_t> oversized(kDvPalFrameBytes + 1, 0);
  EXPECT_EQ(sink->OnDVFrame(oversized.data(), static_cast<DWORD>(oversized.size()), 0), S_OK);
  DVCaptureStatistics statistics{};
  LONG dropped = -1;
  ASSERT_EQ(engine_->GetStatistics(&statistics, &dropped), S_OK);
  EXPECT_GT(dropped, 0);
  EXPECT_GE(statistics.blockCount, 100u);  // the queue was full before any was dropped
  EXPECT_EQ(statistics.blockCount + static_cast<uint64_t>(dropped), kSent + 1);
  EXPECT_EQ(statistics.totalBytes, statistics.blockCount * kDvPalFrameBytes);
  DWORD first = 1, last = 0;
  ASSERT_EQ(engine_->StopCapture(&first, &last), S_OK);
  ASSERT_EQ(item->Files().size(), 1u);
  const std::string file = item->Files().front()->Path();
  item->Release();
  const std::string frames = Path("burst.txt");
  ASSERT_TRUE(readerfix::RunFfmpeg({"-i", file, "-map", "0:v:0", "-f", "framecrc", frames}));
  std::ifstream listed(frames);
  uint64_t pictures = 0;
  for (std::string line; std::getline(listed, line);) pictures += !line.empty() && line[0] != '#';
  EXPECT_EQ(pictures, statistics.blockCount);
  // The next recording starts with nothing dropped.
  auto* next = new RecordItem();
  next->AddRef();
  std::snprintf(next->rib_FileName, sizeof next->rib_FileName, "%s", (recordings_ + "/Next.AVI").c_str());
  ASSERT_EQ(engine_->StartCapture(next, 0, nullptr), S_OK);
  ASSERT_EQ(engine_->GetStatistics(&statistics, &dropped), S_OK);
  EXPECT_EQ(dropped, 0);
  EXPECT_EQ(statistics.blockCount, 0u);
  EXPECT_EQ(engine_->StopCapture(&first, &last), S_FALSE);  // no frame came: nothing written
  next->Release();
}

// The dialog's window shows the camcorder's pictures at the place it gave,
// at half the tape's size, while the module previews, and the snapshot is
// the picture shown; a recording runs beside it, and the preview ends with
// the camcorder.
TEST_F(CaptureEngineModule, ThePreviewShowsTheCamcordersPicturesInTheWindowAtItsPlace) {
  MakeTape(8);
  const std::string half = Path("half.bgr");
  ASSERT_TRUE(readerfix::RunFfmpeg(
      {"-i", devices_ + "/tape.dv", "-vf", "scale=360:288", "-pix_fmt", "bgr24", "-f", "rawvideo", half}));
  const std::vector<uint8_t> frames = ReadAll(half);
  constexpr int kWidth = 360, kHeight = 288, kLeft = 12, kTop = 8;
  Open();
  ASSERT_EQ(Select(0), S_OK);
  const HWND window = PaintedOwner("DV as MPEG", 400, 320);
  ASSERT_NE(window, nullptr);
  DVVideoWindow place{kDVVideoWindowSize, window, {kLeft, kTop, kLeft + kWidth, kTop + kHeight}, 0, nullptr, 0};
  ASSERT_EQ(engine_->SetVideoWindow(&place), S_OK);
  ASSERT_EQ(engine_->StartPreview(kDVPreviewInOwner, 0), S_OK);
  ASSERT_EQ(engine_->SetTransportMode(kDVPlay), S_OK);
  double best = 0;
  EXPECT_TRUE(jxtest::WaitFor("a tape picture in the window", [&] {
    JxPumpMessages();
    best = std::max(best, BestMatch(Shown(window, place.rect), frames));
    return best > 25.0;
  })) << best;
  // From the tape's start again, so that pictures come however long the
  // look above took.
  ASSERT_EQ(engine_->SetTransportMode(kDVStop), S_OK);
  ASSERT_EQ(engine_->SeekToAtn(0), S_OK);
  DWORD atn = 1;
  EXPECT_TRUE(jxtest::WaitFor("the tape at its start", [&] {
    JxPumpMessages();
    return engine_->GetAtn(&atn) == S_OK && atn == 0;
  }));
  ASSERT_EQ(engine_->SetTransportMode(kDVPlay), S_OK);
  // The snapshot is the picture the preview shows: one of the tape's.
  const std::string still = Path("still.jpg");
  ASSERT_EQ(engine_->TakeSnapShot(still.c_str()), S_OK);
  EXPECT_GT(BestMatch(Snapshot(still, kWidth, kHeight), frames), 25.0);
  // Recorded while it shows.
  auto* item = new RecordItem();
  item->AddRef();
  std::snprintf(item->rib_FileName, sizeof item->rib_FileName, "%s", (recordings_ + "/Shown.AVI").c_str());
  ASSERT_EQ(engine_->StartCapture(item, 0, nullptr), S_OK);
  DVCaptureStatistics statistics{};
  EXPECT_TRUE(jxtest::WaitFor("frames recorded", [&] {
    JxPumpMessages();
    engine_->GetStatistics(&statistics, nullptr);
    return statistics.blockCount >= 5;
  }));
  DWORD first = 0, last = 0;
  EXPECT_EQ(engine_->StopCapture(&first, &last), S_OK);
  EXPECT_EQ(item->Files().size(), 1u);
  item->Release();
  EXPECT_EQ(engine_->StopPreview(), S_OK);
  EXPECT_EQ(engine_->StopPreview(), S_OK);  // again: nothing to stop
  EXPECT_EQ(engine_->TakeSnapShot(still.c_str()), E_FAIL);  // no preview, no picture
  // A window record of another size is not taken.
  place.size = 35;
  EXPECT_EQ(engine_->SetVideoWindow(&place), E_INVALIDARG);
  EXPECT_EQ(engine_->Uninitialize(), S_OK);
  DestroyWindow(window);
}

// Frames still queued when the dialog stops are written after the stop:
// the module opens the dialog's progress, asks it to wait and ticks, and
// tells the end once the file holds every frame and is the item's part.
TEST_F(CaptureEngineModule, FramesQueuedAtTheStopAreWrittenWhileTheDialogWaitsAndTheEndIsTold) {
  const std::vector<uint8_t> tape = MakeTape(4);
  Open();
  ASSERT_EQ(Select(0), S_OK);
  ToldCodes& told = told_;
  Tell(&told);
  RecordItem* item = Item(recordings_ + "/Queued.AVI");
  ASSERT_EQ(engine_->StartCapture(item, 0, nullptr), S_OK);
  Send(tape, 0, 100);  // the queue's whole room at once: the encoder is far behind
  DWORD first = 1, last = 0;
  ASSERT_EQ(engine_->StopCapture(&first, &last), S_OK);
  EXPECT_EQ(first, 0u);
  EXPECT_EQ(last, 198u);
  const std::vector<DWORD> atStop = told.Codes();
  ASSERT_GE(atStop.size(), 3u);
  EXPECT_EQ(std::vector<DWORD>(atStop.begin(), atStop.begin() + 3), (std::vector<DWORD>{0, 1017, 1018}));
  EXPECT_GT(told.Waiting(), 0);
  EXPECT_TRUE(jxtest::WaitFor("the module's end", [&] { return told.Told(1016); }));
  const EngineProgressRead done = Progress();
  EXPECT_EQ(done.hr, S_FALSE);  // nothing left to write
  EXPECT_EQ(done.progress.first, 100);
  EXPECT_EQ(done.progress.second, 100);
  EXPECT_EQ(engine_->IsIdle(), 1);
  EXPECT_FALSE(told.Told(1014));
  EXPECT_FALSE(told.Told(1015));
  EXPECT_EQ(item->rib_StateFlags & kRecordItemFinished, kRecordItemFinished);
  ASSERT_EQ(item->Files().size(), 1u);
  EXPECT_EQ(CountPictures(item->Files().front()->Path(), Path("queued.txt")), 100);
  item->Release();
  EXPECT_EQ(engine_->StopCapture(&first, &last), E_FAIL);  // stopped already
  // The next recording starts once the last is written.
  RecordItem* next = Item(recordings_ + "/Next.AVI");
  EXPECT_EQ(engine_->StartCapture(next, 0, nullptr), S_OK);
  EXPECT_EQ(engine_->StopCapture(&first, &last), S_FALSE);  // no frame: nothing written, nothing to wait for
  next->Release();
}

// A tape whose norm changes: the NTSC pictures that follow its PAL ones are
// written at the recording's size, scaled from their own, whole down to the
// last rows (the scaler reads each picture at the size it has).
TEST_F(CaptureEngineModule, PicturesOfAnotherNormOnTheTapeAreWrittenWholeAtTheRecordingsSize) {
  MakeTape(1);
  const std::vector<uint8_t> pal = ReadAll(readerfix::FfmpegFixture(
      "red-pal-1s.dv", {"-f", "lavfi", "-i", "color=red:size=720x576:rate=25", "-t", "1", "-c:v", "dvvideo",
                        "-pix_fmt", "yuv420p", "-f", "dv"}));
  const std::vector<uint8_t> ntsc = ReadAll(readerfix::FfmpegFixture(
      "blue-ntsc-6.dv", {"-f", "lavfi", "-i", "color=blue:size=720x480:rate=30000/1001", "-frames:v", "6", "-c:v",
                         "dvvideo", "-pix_fmt", "yuv411p", "-f", "dv"}));
  ASSERT_EQ(pal.size(), 25u * kDvPalFrameBytes);
  ASSERT_EQ(ntsc.size(), 6u * kDvNtscFrameBytes);
  Open();
  ASSERT_EQ(Select(0), S_OK);
  Tell(&told_);
  RecordItem* item = Item(recordings_ + "/Norms.AVI");
  ASSERT_EQ(engine_->StartCapture(item, 0, nullptr), S_OK);
  LONGLONG time = 0;
  for (size_t i = 0; i < 25; ++i, time += 400000)
    ASSERT_EQ(Sink()->OnDVFrame(pal.data() + i * kDvPalFrameBytes, kDvPalFrameBytes, time), S_OK);
  for (size_t i = 0; i < 6; ++i, time += 333667)
    ASSERT_EQ(Sink()->OnDVFrame(ntsc.data() + i * kDvNtscFrameBytes, kDvNtscFrameBytes, time), S_OK);
  DWORD first = 0, last = 0;
  ASSERT_EQ(engine_->StopCapture(&first, &last), S_OK);
  // The demuxer reads ahead, so the queue may be empty at the stop: then the
  // stop itself waits for the writer and nothing more is told; else the
  // rest is written in the background until the module tells its end.
  EXPECT_TRUE(jxtest::WaitFor(
      "the recording written",
      [&] { return engine_->IsIdle() == 1 && (!told_.Told(1017) || told_.Told(1016)); },
      [&] {
        std::string codes;
        for (const DWORD code : told_.Codes()) codes += std::to_string(code) + " ";
        return "told " + codes;
      }));
  EXPECT_FALSE(told_.Told(1014));
  ASSERT_EQ(item->Files().size(), 1u);
  const std::string file = item->Files().front()->Path();
  item->Release();
  EXPECT_EQ(CountPictures(file, Path("norms.txt")), 31);
  const std::string lastPicture = Path("last.bgr");
  ASSERT_TRUE(readerfix::RunFfmpeg({"-i", file, "-vf", "select=eq(n\\,30)", "-fps_mode", "passthrough", "-pix_fmt",
                                    "bgr24", "-f", "rawvideo", lastPicture}));
  const std::vector<uint8_t> picture = ReadAll(lastPicture);
  ASSERT_EQ(picture.size(), 720u * 576 * 3);
  std::string wrong;
  for (int y = 0; y < 576 && wrong.size() < 200; y += 5)
    for (const int x : {8, 360, 711}) {
      const uint8_t* p = &picture[(static_cast<size_t>(y) * 720 + x) * 3];
      if (p[0] < 180 || p[1] > 60 || p[2] > 60)
        wrong += std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(p[0]) + "/" +
                 std::to_string(p[1]) + "/" + std::to_string(p[2]) + " ";
    }
  EXPECT_EQ(wrong, "") << "the last picture is blue throughout";
}

// The post-editing window on the module's own progress: while the queued
// frames are written its processed figure and its bar move by the same count,
// and at the end it shows as many frames processed as the file holds.
TEST_F(CaptureEngineModule, ThePostEditingWindowCountsTheFramesTheFileHolds) {
  const std::vector<uint8_t> tape = MakeTape(4);
  Open();
  ASSERT_EQ(Select(0), S_OK);
  Tell(&told_);
  RecordItem* item = Item(recordings_ + "/Counted.AVI");
  ASSERT_EQ(engine_->StartCapture(item, 0, nullptr), S_OK);
  Send(tape, 0, 100);
  DWORD first = 0, last = 0;
  ASSERT_EQ(engine_->StopCapture(&first, &last), S_OK);
  CDVPostProcessDlg dialog(status_, nullptr);
  ASSERT_TRUE(dialog.Create(CDVPostProcessDlg::IDD, nullptr));
  HWND w = dialog.GetSafeHwnd();
  HWND bar = GetDlgItem(w, CDVPostProcessDlg::kProgress);
  auto shown = [w](int id) {
    char text[32] = {};
    GetWindowText(GetDlgItem(w, id), text, sizeof text);
    return std::atoi(text);
  };
  EXPECT_EQ(shown(CDVPostProcessDlg::kReceived), 100);
  const int atOpen = shown(CDVPostProcessDlg::kProcessed);
  EXPECT_EQ(SendMessage(bar, PBM_GETRANGE, FALSE, 0), 100 - atOpen);
  // Each look at the progress, as the window's timer takes it.
  auto look = [&] {
    SendMessage(w, WM_TIMER, CDVPostProcessDlg::kTimer, 0);
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), shown(CDVPostProcessDlg::kProcessed) - atOpen);
  };
  EXPECT_TRUE(jxtest::WaitFor("the module's end", [&] { return told_.Told(1016); }, {}, look));
  look();
  EXPECT_EQ(shown(CDVPostProcessDlg::kReceived), 100);
  EXPECT_EQ(shown(CDVPostProcessDlg::kProcessed), 100);
  EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), SendMessage(bar, PBM_GETRANGE, FALSE, 0));
  ASSERT_EQ(item->Files().size(), 1u);
  EXPECT_EQ(CountPictures(item->Files().front()->Path(), Path("counted.txt")), shown(CDVPostProcessDlg::kProcessed));
  dialog.DestroyWindow();
  item->Release();
}

// "Abort" in the dialog's progress: what is not written yet is dropped, the
// file ends with the pictures written and stays the recording.
TEST_F(CaptureEngineModule, AbortInTheProgressDropsTheFramesNotWrittenYet) {
  const std::vector<uint8_t> tape = MakeTape(4);
  Open();
  ASSERT_EQ(Select(0), S_OK);
  ToldCodes& told = told_;
  Tell(&told);
  RecordItem* item = Item(recordings_ + "/Aborted.AVI");
  ASSERT_EQ(engine_->StartCapture(item, 0, nullptr), S_OK);
  Send(tape, 0, 100);
  DWORD first = 0, last = 0;
  ASSERT_EQ(engine_->StopCapture(&first, &last), S_OK);
  EXPECT_TRUE(jxtest::WaitFor("ten pictures written", [&] { return Progress().progress.second >= 10; }));
  DVEngineProgress abort{};
  abort.cancel = 1;
  ASSERT_EQ(status_->SetStatusData(&abort, sizeof abort, 0, 2), S_OK);
  EXPECT_EQ(engine_->IsIdle(), 1);  // done when the command returns
  const EngineProgressRead done = Progress();
  EXPECT_EQ(done.hr, S_FALSE);
  EXPECT_LT(done.progress.second, 100);
  ASSERT_EQ(item->Files().size(), 1u);
  EXPECT_EQ(CountPictures(item->Files().front()->Path(), Path("aborted.txt")), done.progress.second);
  EXPECT_TRUE(told.Told(1016));
  item->Release();
}

// A recording the module cannot write is told (1014: the dialog stops it
// and says so); one that nears the largest file size of the target drive
// is ended by the module (1015) below that size.
TEST_F(CaptureEngineModule, ARecordingThatCannotBeWrittenOrFillsTheLargestFileIsEndedAndTold) {
  const std::vector<uint8_t> tape = MakeTape(4);
  Open();
  ASSERT_EQ(Select(0), S_OK);
  {
    ToldCodes& told = told_;
    Tell(&told);
    RecordItem* item = Item(recordings_ + "/missing/Lost.AVI");
    ASSERT_EQ(engine_->StartCapture(item, 0, nullptr), S_OK);
    Send(tape, 0, 100);  // enough for the stream's format to be known
    EXPECT_TRUE(jxtest::WaitFor("the write failure told", [&] { return told.Told(1014); }));
    DWORD first = 0, last = 0;
    EXPECT_TRUE(FAILED(engine_->StopCapture(&first, &last)));
    EXPECT_EQ(engine_->IsIdle(), 1);
    EXPECT_TRUE(item->Files().empty());
    EXPECT_FALSE(told.Told(1016));
    item->Release();
  }
  ToldCodes& told = told_;
  told.Clear();
  // Below what the queue and the multiplexer may still need at 6 Mbit/s:
  // the module ends the recording at its first look at the file.
  const uint64_t largest = 5000000;
  ASSERT_EQ(status_->SetStatusData(&largest, sizeof largest, 0, 4), S_OK);
  RecordItem* item = Item(recordings_ + "/Full.AVI");
  ASSERT_EQ(engine_->StartCapture(item, 0, nullptr), S_OK);
  Send(tape, 0, 100);
  EXPECT_TRUE(jxtest::WaitFor("the end told", [&] { return told.Told(1015); }));
  Send(tape, 0, 20);  // taken no more
  DVCaptureStatistics statistics{};
  ASSERT_EQ(engine_->GetStatistics(&statistics, nullptr), S_OK);
  EXPECT_EQ(statistics.blockCount, 100u);
  EXPECT_EQ(engine_->IsCaptureFinished(), 1);
  DWORD first = 0, last = 0;
  EXPECT_EQ(engine_->StopCapture(&first, &last), S_OK);
  EXPECT_TRUE(jxtest::WaitFor("the recording written", [&] { return engine_->IsIdle() == 1; }));
  ASSERT_EQ(item->Files().size(), 1u);
  EXPECT_LT(std::filesystem::file_size(item->Files().front()->Path()), largest);
  EXPECT_FALSE(told.Told(1014)) << ::testing::PrintToString(told.Codes());
  item->Release();
}

// With scene detection in the recording's options, each jump of the tape's
// recording date is a scene notice at its time; without it there is none.
TEST_F(CaptureEngineModule, SceneDetectionTellsTheJumpsOfTheRecordingDate) {
  const std::vector<uint8_t> tape = MakeTape(4, 50);
  Open();
  ASSERT_EQ(Select(0), S_OK);
  SceneNotices notices;
  DVVideoWindow window{kDVVideoWindowSize, nullptr, {0, 0, 0, 0}, 0, &notices, 0};
  ASSERT_EQ(engine_->SetVideoWindow(&window), S_OK);
  for (const DWORD flags : {DVREC_SCENE_DETECTION, 0u}) {
    SCOPED_TRACE(flags);
    const size_t before = notices.Times().size();
    RecordItem* item = Item(recordings_ + "/Scenes" + std::to_string(flags) + ".AVI", flags);
    ASSERT_EQ(engine_->StartCapture(item, 0, nullptr), S_OK);
    Send(tape, 0, 100);
    DWORD first = 0, last = 0;
    EXPECT_EQ(engine_->StopCapture(&first, &last), S_OK);
    item->Release();
    const std::vector<int64_t> times = notices.Times();
    const std::vector<int64_t> added(times.begin() + static_cast<std::ptrdiff_t>(before), times.end());
    // Frame 50 of PAL: two seconds in.
    EXPECT_EQ(added, flags ? std::vector<int64_t>{2000} : std::vector<int64_t>{});
  }
}

// With the sound preview asked for, the tape's sound is heard beside its
// pictures: the camcorder's graph plays it through the sound renderer, each
// frame's sound whole; without it the graph has none.
TEST_F(CaptureEngineModule, ThePreviewPlaysTheTapesSoundWhenItIsAskedFor) {
  MakeTape(8);
  Open();
  ASSERT_EQ(Select(0), S_OK);
  JxRegisterComClass(CLSID_DSoundRender, MakeWatchedSoundRenderer);
  MadeSoundRenderers().clear();
  const HWND window = CreateWindowEx(0, "STATIC", "DV as MPEG", WS_POPUP | WS_VISIBLE, 0, 0, 400, 320, nullptr,
                                     nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  DVVideoWindow place{kDVVideoWindowSize, window, {0, 0, 360, 288}, 0, nullptr, 0};
  ASSERT_EQ(engine_->SetVideoWindow(&place), S_OK);
  ASSERT_EQ(engine_->StartPreview(kDVPreviewInOwner, 0), S_OK);
  EXPECT_TRUE(MadeSoundRenderers().empty());
  ASSERT_EQ(engine_->StartPreview(kDVPreviewInOwner | kDVPreviewSound, 0), S_OK);
  ASSERT_EQ(MadeSoundRenderers().size(), 1u);
  JxComPtr<IJxSoundRendererCounts> counts;
  ASSERT_EQ(MadeSoundRenderers().front()->QueryInterface(IID_IJxSoundRendererCounts, counts.ReceiveVoid()), S_OK);
  ASSERT_EQ(engine_->SetTransportMode(kDVPlay), S_OK);
  // 1920 stereo samples at 48 kHz a frame: played, or left out while the
  // output is busy.
  constexpr LONGLONG kFrameSound = 1920 * 4;
  LONGLONG played = 0, dropped = 0;
  EXPECT_TRUE(jxtest::WaitFor("ten frames of sound", [&] {
    JxPumpMessages();
    counts->GetCounts(&played, &dropped);
    return played + dropped >= 10 * kFrameSound;
  }));
  EXPECT_GT(played, 0);
  EXPECT_EQ((played + dropped) % kFrameSound, 0);
  EXPECT_EQ(engine_->StopPreview(), S_OK);
  counts.Release();
  MadeSoundRenderers().clear();
  JxRegisterSoundRendererClass();
  EXPECT_EQ(engine_->Uninitialize(), S_OK);
  DestroyWindow(window);
}

// In HDV mode the module lists the host's HDV camcorders only (in DV mode
// their DV ones only), and records the tape's MPEG-2 transport stream as it
// comes into an ".M2T" file beside the name the dialog gives: byte for byte
// what the camcorder sent, until the tape's end.
TEST_F(CaptureEngineModule, HdvRecordsTheCamcordersTransportStreamAsItComes) {
  MakeTape(1);
  const std::string stream = devices_ + "/tape.m2t";
  ASSERT_TRUE(readerfix::RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25", "-t", "3", "-c:v",
                                    "mpeg2video", "-b:v", "2M", "-f", "mpegts", stream}));
  // Its pieces are 64 packets a frame time; its clock runs four times as fast.
  std::ofstream(devices_ + "/hdv.ini") << "[Device]\nCategory=video\nFriendlyName=HDV Camcorder\nBus=firewire\n"
                                          "Media=stream/mpeg2ts\nTape=1\nSource=tape.m2t\nFrameRate=25\nClockRate=4\n";
  Open();
  auto names = [this] {
    std::vector<std::string> listed;
    int32_t count = 0;
    EXPECT_EQ(engine_->EnumDevices(&count, 0), S_OK);
    for (int32_t i = 0; i < count; ++i) {
      JXVideoDevice device{};
      device.size = kJXVideoDeviceSize;
      EXPECT_EQ(engine_->GetDevice(i, &device), S_OK);
      listed.push_back(device.name);
    }
    return listed;
  };
  EXPECT_EQ(names(), std::vector<std::string>{"DV Camcorder"});
  const DWORD hdv = 7;
  ASSERT_EQ(status_->SetStatusData(&hdv, sizeof hdv, 0, 5), S_OK);
  EXPECT_EQ(names(), std::vector<std::string>{"HDV Camcorder"});
  EXPECT_EQ(Select(1), E_INVALIDARG);
  ASSERT_EQ(Select(0), S_OK);
  RecordItem* item = Item(recordings_ + "/Tape.AVI");
  ASSERT_EQ(engine_->StartCapture(item, 0, nullptr), S_OK);
  ASSERT_EQ(engine_->SetTransportMode(kDVPlay), S_OK);
  EXPECT_TRUE(jxtest::WaitFor("the tape's end", [&] {
    DVCaptureStatistics statistics{};
    engine_->GetStatistics(&statistics, nullptr);
    return statistics.blockCount > 0 && engine_->IsCaptureFinished() == 1;
  }));
  DWORD first = 1, last = 0;
  ASSERT_EQ(engine_->StopCapture(&first, &last), S_OK);
  EXPECT_EQ(first, 0u);
  ASSERT_EQ(item->Files().size(), 1u);
  const std::string file = item->Files().front()->Path();
  EXPECT_EQ(file, recordings_ + "/Tape.M2T");
  item->Release();
  const std::vector<uint8_t> sent = ReadAll(stream), recorded = ReadAll(file);
  constexpr size_t kPiece = 188 * 64;
  ASSERT_EQ(recorded.size(), sent.size() / kPiece * kPiece);  // every whole piece of the tape
  EXPECT_TRUE(std::equal(recorded.begin(), recorded.end(), sent.begin()));
  // A transport stream lists its stream under its programme as well.
  const std::vector<std::string> probed = readerfix::FfprobeStream(file, "v:0", "stream=codec_name,width,height");
  ASSERT_GE(probed.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(probed.begin(), probed.begin() + 3),
            (std::vector<std::string>{"mpeg2video", "1280", "720"}));
  EXPECT_EQ(engine_->Uninitialize(), S_OK);
}

// An HDV tape's recordings (each with its pictures' clock started afresh)
// are scenes: with scene detection, a notice at the join, timed by the
// first recording's five seconds.
TEST_F(CaptureEngineModule, SceneDetectionTellsWhereAnHdvTapesNextRecordingBegins) {
  MakeTape(1);
  const std::string first = devices_ + "/first.m2t", second = devices_ + "/second.m2t";
  for (const auto& [file, seconds] : {std::pair{first, "5"}, std::pair{second, "3"}})
    ASSERT_TRUE(readerfix::RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25", "-t", seconds, "-c:v",
                                      "mpeg2video", "-b:v", "2M", "-f", "mpegts", file}));
  {
    std::ofstream tape(devices_ + "/tape.m2t", std::ios::binary);
    for (const std::string& file : {first, second}) tape << std::ifstream(file, std::ios::binary).rdbuf();
  }
  std::ofstream(devices_ + "/hdv.ini") << "[Device]\nCategory=video\nFriendlyName=HDV Camcorder\nBus=firewire\n"
                                          "Media=stream/mpeg2ts\nTape=1\nSource=tape.m2t\nFrameRate=25\nClockRate=4\n";
  Open();
  const DWORD hdv = 7;
  ASSERT_EQ(status_->SetStatusData(&hdv, sizeof hdv, 0, 5), S_OK);
  ASSERT_EQ(Select(0), S_OK);
  SceneNotices notices;
  DVVideoWindow window{kDVVideoWindowSize, nullptr, {0, 0, 0, 0}, 0, &notices, 0};
  ASSERT_EQ(engine_->SetVideoWindow(&window), S_OK);
  RecordItem* item = Item(recordings_ + "/Hdv.AVI", DVREC_SCENE_DETECTION);
  ASSERT_EQ(engine_->StartCapture(item, 0, nullptr), S_OK);
  ASSERT_EQ(engine_->SetTransportMode(kDVPlay), S_OK);
  EXPECT_TRUE(jxtest::WaitFor("the tape's end", [&] {
    DVCaptureStatistics statistics{};
    engine_->GetStatistics(&statistics, nullptr);
    return statistics.blockCount > 0 && engine_->IsCaptureFinished() == 1;
  }));
  DWORD at = 0, last = 0;
  EXPECT_EQ(engine_->StopCapture(&at, &last), S_OK);
  item->Release();
  EXPECT_EQ(notices.Times(), std::vector<int64_t>{5000});
  EXPECT_EQ(engine_->Uninitialize(), S_OK);
}

// An HDV camcorder previews as well: the pictures of its transport stream,
// at half their 1280 x 720, in the dialog's window at its 4:3 place with
// their 16:9 shape kept (centred, bars above and below), the snapshot one of
// them, and its MPEG sound heard when it is asked for.
TEST_F(CaptureEngineModule, HdvPreviewShowsTheTapesPicturesTakesItsSnapshotAndPlaysItsSound) {
  const std::string stream = devices_ + "/tape.m2t";
  ASSERT_TRUE(readerfix::RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25", "-f", "lavfi", "-i",
                                    "sine=frequency=440:sample_rate=48000", "-t", "4", "-c:v", "mpeg2video", "-b:v",
                                    "4M", "-c:a", "mp2", "-ac", "2", "-f", "mpegts", stream}));
  const std::string half = Path("hdv-half.bgr");
  ASSERT_TRUE(
      readerfix::RunFfmpeg({"-i", stream, "-vf", "scale=640:360", "-pix_fmt", "bgr24", "-f", "rawvideo", half}));
  const std::vector<uint8_t> frames = ReadAll(half);
  std::ofstream(devices_ + "/hdv.ini") << "[Device]\nCategory=video\nFriendlyName=HDV Camcorder\nBus=firewire\n"
                                          "Media=stream/mpeg2ts\nTape=1\nSource=tape.m2t\nFrameRate=25\n";
  Open();
  const DWORD hdv = 7;
  ASSERT_EQ(status_->SetStatusData(&hdv, sizeof hdv, 0, 5), S_OK);
  ASSERT_EQ(Select(0), S_OK);
  constexpr int kWidth = 640, kHeight = 360, kLeft = 10, kTop = 6;
  const HWND window = PaintedOwner("HDV", 660, 500);
  ASSERT_NE(window, nullptr);
  DVVideoWindow place{kDVVideoWindowSize, window, {kLeft, kTop, kLeft + kWidth, kTop + 480}, 0, nullptr, 0};
  const RECT band{kLeft, kTop + 60, kLeft + kWidth, kTop + 60 + kHeight};
  ASSERT_EQ(engine_->SetVideoWindow(&place), S_OK);
  JxRegisterComClass(CLSID_DSoundRender, MakeWatchedSoundRenderer);
  MadeSoundRenderers().clear();
  ASSERT_EQ(engine_->StartPreview(kDVPreviewInOwner | kDVPreviewSound, 0), S_OK);
  ASSERT_EQ(MadeSoundRenderers().size(), 1u);
  JxComPtr<IJxSoundRendererCounts> counts;
  ASSERT_EQ(MadeSoundRenderers().front()->QueryInterface(IID_IJxSoundRendererCounts, counts.ReceiveVoid()), S_OK);
  ASSERT_EQ(engine_->SetTransportMode(kDVPlay), S_OK);
  double best = 0;
  EXPECT_TRUE(jxtest::WaitFor("a tape picture in the window", [&] {
    JxPumpMessages();
    best = std::max(best, BestMatch(Shown(window, band), frames));
    return best > 25.0;
  })) << best;
  LONGLONG played = 0, dropped = 0;
  EXPECT_TRUE(jxtest::WaitFor("the tape's sound", [&] {
    JxPumpMessages();
    counts->GetCounts(&played, &dropped);
    return played > 0;
  }));
  // From the tape's start again, so that pictures come however long the
  // looks above took.
  ASSERT_EQ(engine_->SetTransportMode(kDVStop), S_OK);
  ASSERT_EQ(engine_->SeekToAtn(0), S_OK);
  DWORD atn = 1;
  EXPECT_TRUE(jxtest::WaitFor("the tape at its start", [&] {
    JxPumpMessages();
    return engine_->GetAtn(&atn) == S_OK && atn == 0;
  }));
  ASSERT_EQ(engine_->SetTransportMode(kDVPlay), S_OK);
  const std::string still = Path("hdv-still.jpg");
  ASSERT_EQ(engine_->TakeSnapShot(still.c_str()), S_OK);
  EXPECT_GT(BestMatch(Snapshot(still, kWidth, kHeight), frames), 25.0);
  EXPECT_EQ(engine_->StopPreview(), S_OK);
  EXPECT_EQ(engine_->TakeSnapShot(still.c_str()), E_FAIL);
  counts.Release();
  MadeSoundRenderers().clear();
  JxRegisterSoundRendererClass();
  EXPECT_EQ(engine_->Uninitialize(), S_OK);
  DestroyWindow(window);
}

}  // namespace
