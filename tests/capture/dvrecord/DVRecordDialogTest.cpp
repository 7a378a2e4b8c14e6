// The DV recording dialog on the simulated camcorder, driven by clicks: it
// lists the camcorder, records the tape until it ends and stops by itself,
// shows the statistics, lists the recording with its first frame's picture
// (the list's Delete key removes it with its file), stops a capture when
// the target drive runs low and ends a batch whose camcorder is lost.
#include "DVRecordFixture.h"

#include <QImage>

#include <atomic>
#include <cmath>
#include <cstring>

#include "capture/dvrecord/CaptureCommand.h"
#include "capture/dvrecord/DVRecordList.h"
#include "capture/dvrecord/StreamSettings.h"
#include "capture/filters/SoundRenderer.h"
#include "core/system/Requesters.h"
#include "monitor/videomode/JxVideoRendererFilter.h"
#include "outside/devices/sim/VirtualTape.h"
#include "outside/jpeg/JpegCodec.h"
#include "support/SkinnedCaption.h"
#include "video/engine/RenderTypes.h"

namespace {

using namespace dvrecfix;

// Statistics the test sets: the time and the frame count the dialog shows.
class FixedStatistics : public IDVStreamStatistics {
 public:
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetStreamStatistics(DVStreamStatisticsRecord* record) override {
    *record = DVStreamStatisticsRecord{};
    record->counter1 = static_cast<DWORD>(time);
    record->counter2 = static_cast<DWORD>(time >> 32);
    record->countA = 5u << 20;
    record->countB = frames;
    return S_OK;
  }
  std::atomic<ULONGLONG> time{0};
  std::atomic<ULONGLONG> frames{0};
};

uint64_t g_freeBytes = 0;

double Psnr(const BYTE* a, const BYTE* b, size_t size) {
  double sum = 0;
  for (size_t i = 0; i < size; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  const double mse = sum / static_cast<double>(size);
  return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// How close a 24-bit picture (rows top-down) comes to the nearest of the
// tape's frames, each of the same size.
double BestMatch(const std::vector<BYTE>& picture, const std::vector<BYTE>& frames) {
  double best = 0;
  for (size_t at = 0; picture.size() > 0 && at + picture.size() <= frames.size(); at += picture.size())
    best = std::max(best, Psnr(picture.data(), frames.data() + at, picture.size()));
  return best;
}

class DVRecordDialog : public DVRecordTest {
 protected:
  void SetUp() override {
    DVRecordTest::SetUp();
    beforeFree_ = CDVRecord::SetFreeBytesReader(nullptr);
  }
  void TearDown() override {
    dialog_.reset();
    if (controller_) controller_->Release();
    CDVRecord::SetFreeBytesReader(beforeFree_);
    DVRecordTest::TearDown();
  }
  HWND Open(UINT command = kCommandDVRecording, const char* skin = "CDVRecord.ini") {
    HRESULT result = E_FAIL;
    auto* dv = new CDVController(nullptr, nullptr, &result);
    dv->AddRef();
    dv->SetSleep([](DWORD) {});
    controller_ = dv;
    CaptureDialogSetup setup;
    const std::string title = CaptureCommandTitle(command);
    setup.title = title.c_str();
    setup.skinFile = skin;
    setup.origin = command;
    dialog_ = std::make_unique<CDVRecord>(kCaptureDialogKindDV, dv, 0, &setup, nullptr);
    EXPECT_TRUE(dialog_->Create(kCaptureDialogKindDV, nullptr));
    dialog_->ShowWindow(SW_SHOW);
    JxPumpMessages();
    Speed(dv);
    return dialog_->GetSafeHwnd();
  }
  CDVController* controller_ = nullptr;
  std::unique_ptr<CDVRecord> dialog_;
  CDVRecord::FreeBytesReader beforeFree_ = nullptr;
};

// Each recording dialog, as its capture command opens it, and the record
// list show one caption: the skin's band with the dialog's title, which the
// user drags the window by; no platform caption bar stands above it.
TEST_F(DVRecordDialog, EachRecordingDialogShowsOneCaptionTheSkinsWithItsTitle) {
  MakeTape(2);
  struct Case {
    UINT command;
    const char* skin;
    const char* title;
  };
  const Case cases[] = {
      {kCommandDVRecording, "CDVRecord.ini", "DV recording"},
      {kCommandDVAsMpeg, "CDVRecord_DV2MPEG.ini", "Record DV as MPEG"},
      {kCommandHDVRecording, "CDVRecord_HDV.ini", "HDV recording"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skin);
    ASSERT_NE(Open(c.command, c.skin), nullptr);
    jxtest::ExpectOneSkinnedCaption(*dialog_, c.title);
    dialog_->DestroyWindow();
    dialog_.reset();
    controller_->Release();
    controller_ = nullptr;
  }
  SCOPED_TRACE("the record list");
  CDVRecordList list(nullptr, nullptr);
  ASSERT_TRUE(list.Create(dvrec::kRecordListTemplate, nullptr));
  list.ShowWindow(SW_SHOW);
  JxPumpMessages();
  jxtest::ExpectOneSkinnedCaption(list, "Recording list");
  list.DestroyWindow();
}

// Each recording dialog's "x" is the small close box in the right corner of
// the caption band, clear of the device list below it.
TEST_F(DVRecordDialog, TheCloseBoxStandsInTheCaptionBandsCorner) {
  MakeTape(2);
  for (const char* skin : {"CDVRecord.ini", "CDVRecord_DV2MPEG.ini", "CDVRecord_HDV.ini"}) {
    SCOPED_TRACE(skin);
    ASSERT_NE(Open(kCommandDVRecording, skin), nullptr);
    jxtest::ExpectCloseBoxInTheCaptionCorner(*dialog_, dvrec::kClose);
    dialog_->DestroyWindow();
    dialog_.reset();
    controller_->Release();
    controller_ = nullptr;
  }
}

TEST_F(DVRecordDialog, RecordsTheTapeUntilItEndsAndListsTheRecording) {
  const std::vector<uint8_t> tape = MakeTape(8);
  ASSERT_EQ(tape.size(), 200u * kDvPalFrameBytes);
  HWND w = Open();
  ASSERT_NE(w, nullptr);
  HWND box = GetDlgItem(w, dvrec::kDeviceBox);
  ASSERT_EQ(SendMessage(box, CB_GETCOUNT, 0, 0), 1);
  char device[128] = {};
  SendMessage(box, CB_GETLBTEXT, static_cast<WPARAM>(SendMessage(box, CB_GETCURSEL, 0, 0)),
              reinterpret_cast<LPARAM>(device));
  EXPECT_STREQ(device, "DV Camcorder");
  EXPECT_EQ(Text(w, dvrec::kVideoStandard), "PAL");
  EXPECT_EQ(Text(w, dvrec::kNameEdit), "Record");
  EXPECT_TRUE(dialog_->HasTransport());
  EXPECT_TRUE(Enabled(w, dvrec::kRecord));
  EXPECT_FALSE(Enabled(w, dvrec::kStop));
  EXPECT_TRUE(Enabled(w, dvrec::kMarkStart));

  SetWindowText(GetDlgItem(w, dvrec::kNameEdit), "Holiday");
  Click(w, dvrec::kAutoStart);
  Click(w, dvrec::kRecord);
  EXPECT_TRUE(Enabled(w, dvrec::kStop));
  EXPECT_FALSE(Enabled(w, dvrec::kRecord));
  EXPECT_FALSE(Enabled(w, dvrec::kTapePlay));
  // The tape ends: the dialog stops by itself and gives the controls back.
  ASSERT_TRUE(UpdateUntil(w, [&] { return dialog_->AutoStopped(); }));
  EXPECT_TRUE(Enabled(w, dvrec::kRecord));
  EXPECT_FALSE(Enabled(w, dvrec::kStop));

  ASSERT_EQ(dialog_->GetRecordItemCount(), 1);
  RecordItem* recording = nullptr;
  ASSERT_TRUE(dialog_->GetRecordItem(0, &recording));
  EXPECT_FALSE(dialog_->GetRecordItem(1, &recording));
  EXPECT_TRUE(dialog_->IsRecordItemFinished(recording));
  const std::string video = recordings_ + "/Holiday.AVI";
  EXPECT_STREQ(recording->rib_FileName, video.c_str());
  ASSERT_EQ(recording->Files().size(), 1u);
  const std::string copy = Path("copy.dv");
  ASSERT_TRUE(readerfix::RunFfmpeg({"-i", video, "-map", "0:v", "-c", "copy", "-f", "rawvideo", copy}));
  EXPECT_TRUE(ReadAll(copy) == tape);
  // The next recording gets a free name.
  EXPECT_EQ(Text(w, dvrec::kNameEdit), "Holiday1");

  // The record list holds the recording with the picture of its first frame.
  CDVRecordList* list = dialog_->RecordListWindow();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->ListBox().GetCount(), 1);
  CString line;
  list->ListBox().GetText(0, line);
  EXPECT_STREQ(line.GetString(), "Holiday");
  ASSERT_EQ(list->ListBox().ImageCount(), 1);
  const std::vector<uint32_t>* picture = list->ListBox().Image(0);
  ASSERT_NE(picture, nullptr);
  EXPECT_NE((*picture)[0] & 0xFFFFFF, (*picture)[24 + 18 * 48] & 0xFFFFFF);  // testsrc2 is not flat

  // The Delete key on its line removes the recording with its file.
  list->ListBox().SetCaretIndex(0);
  SendMessage(list->ListBox().GetSafeHwnd(), WM_KEYDOWN, VK_DELETE, 0);
  JxPumpMessages();
  EXPECT_EQ(list->ListBox().GetCount(), 0);
  EXPECT_EQ(dialog_->GetRecordItemCount(), 0);
  EXPECT_FALSE(std::filesystem::exists(video));
}

TEST_F(DVRecordDialog, ARecordingWithItsPreviewAndASeparateSoundKeepsTheTapeAndTheSoundsPeaks) {
  const std::vector<uint8_t> tape = MakeTape(8);
  HWND w = Open();
  ASSERT_NE(w, nullptr);
  auto check = [&](int id) {
    if (SendMessage(GetDlgItem(w, id), BM_GETCHECK, 0, 0) != BST_CHECKED) Click(w, id);
    ASSERT_EQ(SendMessage(GetDlgItem(w, id), BM_GETCHECK, 0, 0), BST_CHECKED) << id;
  };
  check(dvrec::kVideoPreview);
  check(dvrec::kAudioPreview);
  check(dvrec::kRecordAudio);
  SetWindowText(GetDlgItem(w, dvrec::kNameEdit), "Seen");
  Click(w, dvrec::kAutoStart);
  Click(w, dvrec::kRecord);
  ASSERT_TRUE(UpdateUntil(w, [&] { return dialog_->AutoStopped(); }));
  ASSERT_EQ(dialog_->GetRecordItemCount(), 1);
  RecordItem* recording = nullptr;
  ASSERT_TRUE(dialog_->GetRecordItem(0, &recording));
  const std::string video = recordings_ + "/Seen.AVI";
  const std::string copy = Path("seen.dv");
  ASSERT_TRUE(readerfix::RunFfmpeg({"-i", video, "-map", "0:v", "-c", "copy", "-f", "rawvideo", copy}));
  EXPECT_TRUE(ReadAll(copy) == tape);
  // One DV file keeps the sound; its peaks lie beside it, 200 frames of
  // 1920 stereo samples in blocks of 128.
  EXPECT_EQ(recording->rib_CaptureFlags & DVREC_SEPARATE_SOUND, 0u);
  EXPECT_FALSE(std::filesystem::exists(recordings_ + "/Seen.WAV"));
  ASSERT_TRUE(std::filesystem::exists(recordings_ + "/Seen.H0"));
  EXPECT_EQ(std::filesystem::file_size(recordings_ + "/Seen.H0"), 200u * 1920 / 128 * 4);
}

TEST_F(DVRecordDialog, StatusShowsTheStatisticsAndStopsAtTheTapeEndOnlyAfterEnoughFrames) {
  MakeTape(2);
  HWND w = Open();
  ASSERT_NE(w, nullptr);
  Click(w, dvrec::kRecord);  // record pause: no frame comes
  ASSERT_EQ(controller_->IsIdle(), 0);
  FixedStatistics statistics;
  controller_->SetStatisticsSources(&statistics, nullptr);
  statistics.time = 366100000000ull;
  statistics.frames = 150;
  SendMessage(w, dvrec::kStatusMessage, 0, 0);
  EXPECT_EQ(Text(w, dvrec::kTotalTime), "10hr : 10min : 10s");
  EXPECT_EQ(Text(w, dvrec::kVideoBytes), "5 MB");
  EXPECT_EQ(Text(w, dvrec::kFrameCount), "150 / 0 dropped");
  // The tape stops: at 150 frames that is no end yet, at 151 it is.
  controller_->SetTransportMode(kDVStop);
  SendMessage(w, dvrec::kStatusMessage, 0, 0);
  EXPECT_EQ(controller_->IsIdle(), 0);
  EXPECT_FALSE(dialog_->AutoStopped());
  statistics.frames = 151;
  SendMessage(w, dvrec::kStatusMessage, 0, 0);
  EXPECT_TRUE(dialog_->AutoStopped());
  EXPECT_EQ(controller_->IsIdle(), 1);
  controller_->SetStatisticsSources(nullptr, nullptr);
}

// Before the first capture the camcorder gives no statistics: the figures
// read as those of an empty recording, as the engine's dialogs show them;
// once a capture has given figures they stay after its statistics are gone.
TEST_F(DVRecordDialog, BeforeAnyCaptureTheFiguresReadAsAnEmptyRecordingAndACapturesLastFiguresStay) {
  MakeTape(2);
  HWND w = Open();
  ASSERT_NE(w, nullptr);
  SendMessage(w, dvrec::kStatusMessage, 0, 0);
  auto figures = [&] {
    return std::vector<std::string>{Text(w, dvrec::kTotalTime), Text(w, dvrec::kTotalBytes),
                                    Text(w, dvrec::kFrameCount), Text(w, dvrec::kSoundBytes),
                                    Text(w, dvrec::kVideoBytes)};
  };
  EXPECT_EQ(figures(), (std::vector<std::string>{"0hr : 0min : 0s", "0 MB", "0 / 0 dropped", "0 MB", "0 MB"}));
  FixedStatistics statistics;
  statistics.time = 620000000ull;
  statistics.frames = 40;
  controller_->SetStatisticsSources(&statistics, nullptr);
  SendMessage(w, dvrec::kStatusMessage, 0, 0);
  const std::vector<std::string> captured{"0hr : 1min : 2s", "5 MB", "40 / 0 dropped", "0 MB", "5 MB"};
  EXPECT_EQ(figures(), captured);
  controller_->SetStatisticsSources(nullptr, nullptr);
  SendMessage(w, dvrec::kStatusMessage, 0, 0);
  EXPECT_EQ(figures(), captured);
}

TEST_F(DVRecordDialog, ALowTargetDriveStopsTheCaptureWithItsMessage) {
  MakeTape(2);
  HWND w = Open();
  ASSERT_NE(w, nullptr);
  CDVRecord::SetFreeBytesReader([](const char*) { return g_freeBytes; });
  g_freeBytes = 131072000;
  Click(w, dvrec::kRecord);
  ASSERT_EQ(controller_->IsIdle(), 0);
  ScriptedRequesters requesters;
  SendMessage(w, dvrec::kStatusMessage, 0, 0);
  EXPECT_EQ(controller_->IsIdle(), 0);
  EXPECT_EQ(Text(w, dvrec::kFreeSpace), "125 MB");
  EXPECT_TRUE(requesters.Shown().empty());
  g_freeBytes = 131071999;
  SendMessage(w, dvrec::kStatusMessage, 0, 0);
  EXPECT_EQ(controller_->IsIdle(), 1);
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_EQ(requesters.Shown()[0].text.rfind("Low hard disc space! Recording successfully finished!", 0), 0u);
  EXPECT_TRUE(Enabled(w, dvrec::kRecord));
}

TEST_F(DVRecordDialog, APlannedRangeIsRecordedByTheBatchAndItsEntryGetsItsPicture) {
  const std::vector<uint8_t> tape = MakeTape(2);
  HWND w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(controller_->SeekToAtn(20), S_OK);
  SetWindowText(GetDlgItem(w, dvrec::kNameEdit), "Range");
  Click(w, dvrec::kMarkStart);
  CDVRecordList* list = dialog_->RecordListWindow();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->IsWindowVisible());
  ASSERT_EQ(controller_->SeekToAtn(60), S_OK);
  Click(w, dvrec::kMarkEnd);
  // The end mark names the next range anew.
  EXPECT_EQ(Text(w, dvrec::kNameEdit), "Range1");
  JxPumpMessages();
  ASSERT_EQ(list->ListBox().GetCount(), 1);
  EXPECT_EQ(list->ListBox().ImageCount(), 0);
  Click(w, dvrec::kRecord);
  EXPECT_FALSE(Enabled(w, dvrec::kRecord));
  ASSERT_TRUE(UpdateUntil(w, [&] { return Enabled(w, dvrec::kRecord); }));
  RecordItem* recording = nullptr;
  ASSERT_TRUE(dialog_->GetRecordItem(0, &recording));
  EXPECT_TRUE(dialog_->IsRecordItemFinished(recording));
  ASSERT_EQ(recording->Files().size(), 1u);
  // Tape positions 20 to 60 are frames 10 to 29.
  const std::string copy = Path("range.dv");
  ASSERT_TRUE(readerfix::RunFfmpeg(
      {"-i", recording->Files().front()->Path(), "-map", "0:v", "-c", "copy", "-f", "rawvideo", copy}));
  const std::vector<uint8_t> frames = ReadAll(copy);
  EXPECT_TRUE(frames == std::vector<uint8_t>(tape.begin() + 10 * kDvPalFrameBytes, tape.begin() + 30 * kDvPalFrameBytes));
  EXPECT_EQ(list->ListBox().ImageCount(), 1);
  EXPECT_EQ(list->ListBox().Entries().front()->image, 0);
}

TEST_F(DVRecordDialog, ACamcorderLostInAPlannedRangeEndsTheBatchWithItsMessage) {
  MakeTape(4);
  std::ofstream(devices_ + "/camcorder.ini", std::ios::app) << "LoseAfterFrames=15\n";
  HWND w = Open();
  ASSERT_NE(w, nullptr);
  ScriptedRequesters requesters;
  ASSERT_EQ(controller_->SeekToAtn(20), S_OK);
  SetWindowText(GetDlgItem(w, dvrec::kNameEdit), "Lost");
  Click(w, dvrec::kMarkStart);
  ASSERT_EQ(controller_->SeekToAtn(180), S_OK);
  Click(w, dvrec::kMarkEnd);
  Click(w, dvrec::kRecord);
  EXPECT_FALSE(Enabled(w, dvrec::kRecord));
  // The batch ends: the dialog can record again and says why.
  ASSERT_TRUE(UpdateUntil(w, [&] { return Enabled(w, dvrec::kRecord); }));
  bool told = false;
  for (const auto& shown : requesters.Shown())
    told = told || shown.text.find("There is no capture device.") != std::string::npos;
  EXPECT_TRUE(told);
  EXPECT_EQ(controller_->IsIdle(), 1);
}

TEST_F(DVRecordDialog, WithTheSoundPreviewTheTapesSoundIsHeard) {
  MakeTape(4);
  HWND w = Open();
  ASSERT_NE(w, nullptr);
  if (SendMessage(GetDlgItem(w, dvrec::kAudioPreview), BM_GETCHECK, 0, 0) != BST_CHECKED) Click(w, dvrec::kAudioPreview);
  ASSERT_EQ(SendMessage(GetDlgItem(w, dvrec::kAudioPreview), BM_GETCHECK, 0, 0), BST_CHECKED);
  JxComPtr<IBaseFilter> renderer;
  ASSERT_EQ(controller_->Graph()->FindFilterByName(u"DSoundRender", renderer.Receive()), S_OK);
  JxComPtr<IJxSoundRendererCounts> counts;
  ASSERT_EQ(renderer->QueryInterface(IID_IJxSoundRendererCounts, counts.ReceiveVoid()), S_OK);
  Click(w, dvrec::kTapePlay);
  // Each frame's sound whole (1920 stereo samples at 48 kHz): played, or
  // left out while the output is busy.
  constexpr LONGLONG kFrameSound = 1920 * 4;
  LONGLONG played = 0, dropped = 0;
  EXPECT_TRUE(jxtest::WaitFor("ten frames of sound", [&] {
    JxPumpMessages();
    counts->GetCounts(&played, &dropped);
    return played + dropped >= 10 * kFrameSound;
  }));
  EXPECT_GT(played, 0);
  EXPECT_EQ((played + dropped) % kFrameSound, 0);
  // The picture shows beside it.
  ASSERT_NE(controller_->PreviewVideoMode(), nullptr);
  JxComPtr<IJxDShowVideoMode> dshow;
  ASSERT_EQ(controller_->PreviewVideoMode()->QueryInterface(IID_IJxDShowVideoMode, dshow.ReceiveVoid()), S_OK);
  JxComPtr<IBaseFilter> pictures;
  ASSERT_EQ(dshow->GetRendererFilter(pictures.Receive()), S_OK);
  auto* shown = dynamic_cast<CJxVideoRendererFilter*>(pictures.Get());
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(jxtest::WaitFor("three pictures shown", [&] {
    JxPumpMessages();
    return shown->FramesShown() >= 3;
  }));
  // Without the sound preview there is no sound renderer.
  Click(w, dvrec::kAudioPreview);
  JxComPtr<IBaseFilter> none;
  EXPECT_NE(controller_->Graph()->FindFilterByName(u"DSoundRender", none.Receive()), S_OK);
}

TEST_F(DVRecordDialog, ThePreviewShowsTheTapeAndTheSnapshotIsItsPicture) {
  MakeTape(4);
  // The tape's pictures at the preview's half size, top-down BGR.
  const std::string half = Path("half.bgr");
  ASSERT_TRUE(readerfix::RunFfmpeg(
      {"-i", devices_ + "/tape.dv", "-vf", "scale=360:288", "-pix_fmt", "bgr24", "-f", "rawvideo", half}));
  const std::vector<BYTE> frames = ReadAll(half);
  constexpr LONG kWidth = 360, kHeight = 288;
  ASSERT_EQ(frames.size() % (kWidth * kHeight * 3), 0u);

  HWND w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(Enabled(w, dvrec::kSnapshot));
  ASSERT_NE(controller_->PreviewVideoMode(), nullptr);
  JxComPtr<IJxVideoMode> mode;
  ASSERT_EQ(controller_->PreviewVideoMode()->QueryInterface(IID_IJxVideoMode, mode.ReceiveVoid()), S_OK);
  JxComPtr<IJxDShowVideoMode> dshow;
  ASSERT_EQ(mode->QueryInterface(IID_IJxDShowVideoMode, dshow.ReceiveVoid()), S_OK);
  JxComPtr<IBaseFilter> rendererFilter;
  ASSERT_EQ(dshow->GetRendererFilter(rendererFilter.Receive()), S_OK);
  auto* renderer = dynamic_cast<CJxVideoRendererFilter*>(rendererFilter.Get());
  ASSERT_NE(renderer, nullptr);

  Click(w, dvrec::kTapePlay);
  ASSERT_TRUE(jxtest::WaitFor("three pictures shown", [&] {
    JxPumpMessages();
    return renderer->FramesShown() >= 3;
  }));
  LONG width = 0, height = 0;
  const std::vector<BYTE> shown = renderer->LastPicture(&width, &height);
  ASSERT_EQ(width, kWidth);
  ASSERT_EQ(height, kHeight);
  std::vector<BYTE> bgr(static_cast<size_t>(kWidth) * kHeight * 3);
  for (size_t i = 0; i < static_cast<size_t>(kWidth) * kHeight; ++i) std::memcpy(&bgr[3 * i], &shown[4 * i], 3);
  EXPECT_GT(BestMatch(bgr, frames), 28.0) << "the picture is one of the tape's";

  // The dialog shows it in its preview place, one pixel for one.
  VideoModeParams place{};
  place.cbSize = VIDEOMODE_PARAMS_SIZE;
  place.dwMask = VMP_WINDOW | VMP_DEST;
  ASSERT_EQ(mode->GetParams(&place), S_OK);
  EXPECT_EQ(place.hWnd, w);
  ASSERT_EQ(place.rcDest.right - place.rcDest.left, kWidth);
  ASSERT_EQ(place.rcDest.bottom - place.rcDest.top, kHeight);
  // The tape plays on: the window is read between two looks at the
  // renderer's picture that agree, so that both show the same frame.
  QImage pixels;
  int wrong = -1;
  EXPECT_TRUE(jxtest::WaitFor("the window showing the renderer's picture", [&] {
    JxPumpMessages();
    const std::vector<BYTE> before = renderer->LastPicture(&width, &height);
    pixels = JxReadWindowPixels(w, true);
    const std::vector<BYTE> painted = renderer->LastPicture(&width, &height);
    if (before != painted) return false;
    wrong = 0;
    for (int y = 0; y < kHeight; y += 9)
      for (int x = 0; x < kWidth; x += 9) {
        const BYTE* p = &painted[(static_cast<size_t>(y) * kWidth + x) * 4];
        const QRgb q = pixels.pixel(place.rcDest.left + x, place.rcDest.top + y);
        if (std::abs(qRed(q) - p[2]) > 1 || std::abs(qGreen(q) - p[1]) > 1 || std::abs(qBlue(q) - p[0]) > 1) ++wrong;
      }
    return wrong == 0;
  })) << wrong << " of the sampled pixels differ";
  if (const char* shot = std::getenv("JX_DV_PREVIEW_SHOT")) pixels.save(shot);

  // On a busy machine the four seconds of tape may have played out by now:
  // it is wound back and played again before each look that needs pictures.
  const std::shared_ptr<CVirtualTape> tape = CurrentVirtualTape();
  ASSERT_NE(tape, nullptr);
  auto playFromTheStart = [&] {
    Click(w, dvrec::kTapeStop);
    Click(w, dvrec::kTapeRewind);
    EXPECT_TRUE(jxtest::WaitFor("the tape wound back", [&] {
      JxPumpMessages();
      return tape->Position() == 0 && tape->Mode() != ED_MODE_REW;
    })) << "the tape at " << tape->Position() << " in mode " << tape->Mode();
    Click(w, dvrec::kTapePlay);
  };
  playFromTheStart();
  const int shownBefore = renderer->FramesShown();
  EXPECT_TRUE(jxtest::WaitFor("the tape playing again", [&] {
    JxPumpMessages();
    return renderer->FramesShown() > shownBefore;
  }));
  // "Snapshot!": a JPEG of the picture joins the recordings.
  Click(w, dvrec::kSnapshot);
  ASSERT_EQ(dialog_->GetRecordItemCount(), 1);
  RecordItem* still = nullptr;
  ASSERT_TRUE(dialog_->GetRecordItem(0, &still));
  ASSERT_EQ(still->Files().size(), 1u);
  const std::vector<BYTE> jpeg = ReadAll(still->Files().front()->Path());
  CJpegDecoder decoder;
  int jpegWidth = 0, jpegHeight = 0;
  ASSERT_TRUE(decoder.ReadSize(jpeg.data(), jpeg.size(), &jpegWidth, &jpegHeight));
  ASSERT_EQ(jpegWidth, kWidth);
  ASSERT_EQ(jpegHeight, kHeight);
  std::vector<BYTE> decoded(static_cast<size_t>(kWidth) * kHeight * 3);
  ASSERT_TRUE(decoder.DecodeBgr24(jpeg.data(), jpeg.size(), decoded.data(), kWidth * 3, kWidth, kHeight));
  EXPECT_GT(BestMatch(decoded, frames), 25.0) << "the snapshot is one of the tape's pictures";

  // "Original size...": the preview again, its pictures the tape's full size.
  playFromTheStart();
  Click(w, dvrec::kOriginalSize);
  ASSERT_NE(controller_->PreviewVideoMode(), nullptr);
  JxComPtr<IJxDShowVideoMode> full;
  ASSERT_EQ(controller_->PreviewVideoMode()->QueryInterface(IID_IJxDShowVideoMode, full.ReceiveVoid()), S_OK);
  JxComPtr<IBaseFilter> fullFilter;
  ASSERT_EQ(full->GetRendererFilter(fullFilter.Receive()), S_OK);
  auto* fullRenderer = dynamic_cast<CJxVideoRendererFilter*>(fullFilter.Get());
  ASSERT_NE(fullRenderer, nullptr);
  // The renderer stays the preview's: its next pictures are the full ones.
  EXPECT_TRUE(jxtest::WaitFor("a picture at full size", [&] {
    JxPumpMessages();
    fullRenderer->LastPicture(&width, &height);
    return width == 720 && height == 576;
  })) << width << " x " << height;
  Click(w, dvrec::kTapeStop);
}

}  // namespace
